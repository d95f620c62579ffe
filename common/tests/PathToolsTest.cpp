#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/PathTools.h"
#include "common/tests/ListItems.h"
#include "platform/win/CodePage.h"

namespace {

using listitems::Fill;
using listitems::Items;
using listitems::Strings;

TEST(PathTools, TrailingSeparators) {
    CString s("C:\\dir");
    AddTrailingBackslash(s);
    EXPECT_EQ(s, CString("C:\\dir\\"));
    AddTrailingBackslash(s);
    EXPECT_EQ(s, CString("C:\\dir\\"));
    CString e;
    AddTrailingBackslash(e);
    EXPECT_EQ(e, CString("\\"));
    RemoveTrailingBackslash(s);
    EXPECT_EQ(s, CString("C:\\dir"));
    RemoveTrailingBackslash(s);
    EXPECT_EQ(s, CString("C:\\dir"));
    char buf[] = "C:\\x\\";
    CutTrailingBackslash(buf);
    EXPECT_STREQ(buf, "C:\\x");
    EXPECT_EQ(WithoutTrailingBackslash("a\\\\"), CString("a\\"));
    EXPECT_EQ(RemoveQuotes("\"C:\\a b\""), CString("C:\\a b"));
    EXPECT_EQ(ToBackslashes("C:/a/b"), CString("C:\\a\\b"));
}

TEST(PathTools, ValidityTests) {
    EXPECT_TRUE(IsDriveSpec("c:"));
    EXPECT_FALSE(IsDriveSpec("c:\\"));
    EXPECT_FALSE(IsDriveSpec("1:"));
    EXPECT_TRUE(IsValidBaseName("name"));
    EXPECT_TRUE(IsValidBaseName("my name"));
    EXPECT_FALSE(IsValidBaseNameNoSpaces("my name"));
    EXPECT_FALSE(IsValidBaseName("a.b"));
    EXPECT_FALSE(IsValidBaseName("a\\b"));
    EXPECT_FALSE(IsValidBaseName(""));
    EXPECT_FALSE(IsValidBaseName(nullptr));
    EXPECT_TRUE(IsValidFolderPath("C:\\"));
    EXPECT_TRUE(IsValidFolderPath("C:\\dir"));
    EXPECT_FALSE(IsValidFolderPath("C:\\dir\\"));
    EXPECT_FALSE(IsValidFolderPath("C:\\a\\..\\b"));
    EXPECT_FALSE(IsValidFolderPath("dir"));
    // A folder path may be as long as the system's paths: MAX_PATH with the terminating zero.
    const std::string longest = "C:\\" + std::string(128, 'a') + "\\" + std::string(MAX_PATH - 133, 'b');
    ASSERT_EQ(size_t(MAX_PATH - 1), longest.size());
    EXPECT_TRUE(IsValidFolderPath(longest.c_str()));
    EXPECT_FALSE(IsValidFolderPath((longest + "b").c_str()));
    EXPECT_TRUE(IsUsableFolderPath("C:\\dir\\"));
    EXPECT_TRUE(IsUsableFolderPath("C:\\"));
    EXPECT_FALSE(IsUsableFolderPath("C:"));
    EXPECT_FALSE(IsUsableFolderPath("C:\\a|b"));
    EXPECT_TRUE(PathsEqualNoCase("C:\\Dir", "c:\\dIR"));
}

TEST(PathTools, Splitting) {
    CString folder("keep"), name("keep");
    EXPECT_FALSE(SplitFolderAndName("name", folder, name));
    EXPECT_EQ(folder, CString("keep"));
    EXPECT_TRUE(SplitFolderAndName("C:\\name", folder, name));
    EXPECT_EQ(folder, CString("C:\\"));
    EXPECT_EQ(name, CString("name"));
    EXPECT_TRUE(SplitFolderAndName("C:\\a\\name", folder));
    EXPECT_EQ(folder, CString("C:\\a"));
    EXPECT_TRUE(SplitFolderAndName("\\\\x", folder, name));
    EXPECT_EQ(folder, CString("\\\\"));

    CString drive, dir, base, ext;
    EXPECT_TRUE(SplitFullPathParts("C:\\a\\b\\f.txt", &drive, &dir, &base, &ext));
    EXPECT_EQ(drive, CString("C:"));
    EXPECT_EQ(dir, CString("\\a\\b\\"));
    EXPECT_EQ(base, CString("f"));
    EXPECT_EQ(ext, CString(".txt"));
    EXPECT_FALSE(SplitFullPathParts("f.txt", &drive, nullptr, nullptr, nullptr));

    CString root;
    CStringArray parts;
    EXPECT_TRUE(SplitPathComponents("C:\\a\\b\\f.txt", root, parts));
    EXPECT_EQ(root, CString("C:\\"));
    EXPECT_EQ(Items(parts), (std::vector<std::string>{"a", "b", "f.txt"}));
    CStringArray none;
    EXPECT_FALSE(SplitPathComponents("ab\\cd", root, none));
    EXPECT_EQ(none.GetSize(), 0);

    CStringArray folders;
    SplitPathReversed("\\\\srv\\share\\a\\f.txt", name, folders, root);
    EXPECT_EQ(name, CString("f.txt"));
    EXPECT_EQ(Items(folders), (std::vector<std::string>{"a", "share"}));
    EXPECT_EQ(root, CString("\\\\srv\\"));

    EXPECT_TRUE(FindPathRoot("C:\\a\\b", root));
    EXPECT_EQ(root, CString("C:\\"));
    EXPECT_FALSE(FindPathRoot("ab\\cd", root));
}

TEST(PathTools, SplitPathToList) {
    CStringList list;
    SplitPathToList("C:\\a\\b", list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"C:", "a", "b"}));
    SplitPathToList("\\\\server\\x", list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"\\\\server", "x"}));
    SplitPathToList("a\\\\b\\", list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "\\b"}));
    SplitPathToList(nullptr, list);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(PathTools, NormalizePath) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\a\\..\\b\\.\\c", "C:\\b\\c"}, {"C:", "C:\\"}, {"C:\\a\\b\\..\\..\\c", "C:\\c"},
        {"C:\\a\\.\\b", "C:\\a\\b"},        {"", ""},       {"\\\\srv\\x\\..\\y", "\\\\srv\\y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizePath(c.in), CString(c.out)) << c.in;
}

TEST(PathTools, FolderRelations) {
    EXPECT_TRUE(PathContainsFolder("C:\\Proj\\src\\a.c", "c:\\proj"));
    EXPECT_FALSE(PathContainsFolder("C:\\Project\\a.c", "C:\\Proj"));
    EXPECT_TRUE(IsPathInFolder("C:\\Proj\\src\\a.c", "C:\\PROJ\\"));
    EXPECT_FALSE(IsPathInFolder("C:\\Project\\a.c", "C:\\Proj"));
    EXPECT_FALSE(IsPathInFolder("a.c", "C:\\Proj"));

    CString rest("keep");
    EXPECT_TRUE(GetPathBelowFolder("C:\\Proj\\Src\\A.c", "c:\\proj", rest));
    EXPECT_EQ(rest, CString("src\\a.c"));
    EXPECT_TRUE(GetPathBelowFolder("C:\\Proj", "C:\\proj", rest));
    EXPECT_EQ(rest, CString(""));
    EXPECT_FALSE(GetPathBelowFolder("C:\\Project\\a.c", "C:\\Proj", rest)); // a longer name is no sub-folder
    EXPECT_FALSE(GetPathBelowFolder("D:\\Proj\\a.c", "C:\\Proj", rest));

    CString out;
    EXPECT_TRUE(RebasePath("C:\\Proj\\src\\a.c", "C:\\Proj", "D:\\New", out));
    EXPECT_EQ(out, CString("D:\\New\\src\\a.c"));
    EXPECT_FALSE(RebasePath("E:\\x", "C:\\Proj", "D:\\New", out));
    EXPECT_EQ(out, CString("E:\\x"));

    EXPECT_EQ(ReplacePathPart("C:\\Proj\\Src\\A.c", "c:\\proj\\", "D:\\New\\"), CString("D:\\New\\Src\\A.c"));
    EXPECT_EQ(ReplacePathPart("X:\\Top\\Proj\\A.c", "proj", "New"), CString("x:\\top\\New\\a.c"));
    EXPECT_EQ(ReplacePathPart("X:\\A.c", "proj", "New"), CString("X:\\A.c"));

    EXPECT_EQ(ReplaceFolderInPath("C:\\Project\\a.c", "C:\\Proj", "D:\\New", out), 1);
    EXPECT_EQ(ReplaceFolderInPath("C:\\Proj\\a.c", "C:\\Proj", "D:\\New", out), 0);
    EXPECT_EQ(out, CString("D:\\New\\a.c"));

    CStringList in, replaced;
    Fill(in, {"C:\\Proj\\a.c", "C:\\Other\\b.c"});
    ReplaceFolderInList("C:\\Proj", "D:\\New", in, replaced);
    EXPECT_EQ(Items(replaced), (std::vector<std::string>{"D:\\New\\a.c", "C:\\Other\\b.c"}));

    CMapStringToString mapIn, mapOut;
    mapIn.SetAt("a", "C:\\Proj\\a.c");
    mapIn.SetAt("b", "C:\\Other\\b.c");
    EXPECT_EQ(ReplaceFolderInMap("C:\\Proj", "D:\\New", mapIn, mapOut), 0);
    CString value;
    ASSERT_TRUE(mapOut.Lookup("a", value));
    EXPECT_EQ(value, CString("D:\\New\\a.c"));
    ASSERT_TRUE(mapOut.Lookup("b", value));
    EXPECT_EQ(value, CString("C:\\Other\\b.c"));
}

TEST(PathTools, RebasePathByComponents) {
    CString out;
    EXPECT_EQ(RebasePathByComponents("C:\\P", "c:\\p", "D:\\Q", out), 0);
    EXPECT_EQ(out, CString("D:\\Q"));
    RebasePathByComponents("C:\\P", "C:\\P\\x.c", "D:\\Q", out);
    EXPECT_EQ(out, CString("D:\\Q\\x.c"));
    // Shared trailing component "src": B's part below A's parent follows C's parent.
    RebasePathByComponents("C:\\proj\\src", "C:\\proj\\inc\\x.h", "D:\\new\\src", out);
    EXPECT_EQ(out, CString("D:\\new\\inc\\x.h"));
}

TEST(PathTools, ResolveRelativePath) {
    struct {
        const char* rel;
        const char* base;
        BOOL ok;
        const char* out;
    } cases[] = {
        {"..\\x", "C:\\a\\b", 1, "C:\\a\\x"},  {"\\x", "C:\\a\\b", 1, "C:\\x"},
        {".\\x\\", "C:\\a", 1, "C:\\a\\x\\"},  {"..\\..\\..\\x", "C:\\a", 1, "C:\\x"},
        {"x\\\\y", "C:\\a", 1, "C:\\a\\x\\y"}, {"..", "\\\\srv\\s\\d", 1, "\\\\srv\\s"},
        {"C:\\x", "C:\\a", 0, "keep"},         {"x", "C:\\a\\", 0, "keep"},
        {"x|y", "C:\\a", 0, "keep"},           {"", "C:\\a", 0, "keep"},
    };
    for (const auto& c : cases) {
        CString out("keep");
        EXPECT_EQ(ResolveRelativePath(c.rel, c.base, out), c.ok) << c.rel << " onto " << c.base;
        EXPECT_EQ(out, CString(c.out)) << c.rel << " onto " << c.base;
    }
}

TEST(PathTools, MakeRelativePath) {
    struct {
        const char* target;
        const char* base;
        int levels;
        int result;
        const char* out;
    } cases[] = {
        {"C:\\a\\b\\f.txt", "C:\\a\\b", 2, 0, "f.txt"},
        {"C:\\a\\f.txt", "C:\\a\\b\\c", 2, 0, "..\\..\\f.txt"},
        {"C:\\a\\f.txt", "C:\\a\\b\\c", 1, 1, ""},
        {"C:\\a\\x\\f.txt", "C:\\a\\b", 2, 0, "..\\x\\f.txt"},
        {"C:\\a\\b\\c\\d\\f.txt", "C:\\a\\b", 2, 0, "c\\d\\f.txt"},
        {"D:\\x\\f.txt", "C:\\a", 3, 1, ""},
        {"C:\\a\\f.txt\\", "C:\\a", 1, 0, "f.txt"},
        {"f.txt", "C:\\a", 1, 1, "keep"},
    };
    for (const auto& c : cases) {
        CString out("keep");
        EXPECT_EQ(MakeRelativePath(c.target, c.base, out, c.levels), c.result)
            << c.target << " from " << c.base;
        EXPECT_EQ(out, CString(c.out)) << c.target << " from " << c.base;
    }
}

TEST(PathTools, Extensions) {
    EXPECT_FALSE(HasExtension("file."));
    EXPECT_TRUE(HasExtension("file.c"));
    EXPECT_FALSE(HasExtension("C:\\d.x\\file"));
    CString out;
    EXPECT_EQ(AddDefaultExtension("file", "ext", out), 0);
    EXPECT_EQ(out, CString("file.ext"));
    EXPECT_EQ(AddDefaultExtension("file.txt", "ext", out), 1);
    EXPECT_EQ(out, CString("file.txt"));
    EXPECT_EQ(AddDefaultExtension("file.", "ext", out), 0);
    EXPECT_EQ(out, CString("file.ext"));
    EXPECT_EQ(AddDefaultExtension("C:\\d.x\\file", "ext"), CString("C:\\d.x\\file.ext"));

    EXPECT_TRUE(IsLongPathName("C:\\dir\\abcdefghi.txt"));
    EXPECT_FALSE(IsLongPathName("C:\\dir\\abcdefgh.txt"));
    EXPECT_TRUE(IsLongPathName("C:\\dir\\a.html"));
    EXPECT_TRUE(IsLongPathName("\"C:\\my dir\\a.c\""));
    EXPECT_TRUE(IsLongPathName("C:\\abcdefghi\\a.c"));
    EXPECT_TRUE(IsLongPathName("C:\\abc.def\\a.c"));
    EXPECT_FALSE(IsLongPathName("C:\\abc.de\\x\\a.c"));
    EXPECT_FALSE(IsLongPathName(""));
}

TEST(PathTools, IsLongPathNameEndsForNetworkPaths) {
    // A network path names nothing here: its server and share are its root, never folder names.
    const struct {
        const char* path;
        BOOL isLong;
    } cases[] = {
        {"\\\\", 0},
        {"\\\\a", 0},
        {"\\\"\\", 0}, // two backslashes once its quote is removed
        {"\\\\srv\\share\\f.txt", 0},
        {"\\\\averylongserver\\averylongshare\\f.txt", 0},
        {"\\\\srv\\share\\abcdefghi\\f.txt", 1},
        {"\\\\srv\\share\\dir\\abcdefghi.txt", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.isLong, IsLongPathName(c.path)) << c.path;
}

TEST(PathTools, CompactPathByFolders) {
    CString out("keep");
    CompactPathByFolders("C:\\a\\b\\c\\d\\f.txt", 1, 1, out);
    EXPECT_EQ(out, CString("C:\\a\\...\\d\\f.txt"));
    CompactPathByFolders("C:\\a\\b\\f.txt", 1, 1, out);
    EXPECT_EQ(out, CString("C:\\a\\b\\f.txt"));
    out = "keep";
    CompactPathByFolders("a\\b\\f.txt", 0, 0, out);
    EXPECT_EQ(out, CString("keep"));
}

TEST(PathTools, CompactPathToWidth) {
    const char* path = "C:\\one\\two\\three\\four\\name.txt"; // 30 bytes
    struct {
        const char* path;
        int budget;
        const char* out;
    } cases[] = {
        {path, 100, "C:\\one\\two\\three\\four\\name.txt"},
        {path, 30, "C:\\one\\...\\three\\four\\name.txt"},
        {path, 28, "C:\\on...\\three\\four\\name.txt"},
        {path, 22, "...three\\four\\name.txt"},
        {path, 10, "...ame.txt"},
        {"C:\\a\\b\\c\\d\\e\\f\\n.t", 20, "C:\\a\\b\\...\\d\\e\\f\\n.t"},
        {"C:\\a\\b\\c\\d\\e\\f\\n.t", 22, "C:\\a\\b\\c\\d\\e\\f\\n.t"},
        {"name.txt", 100, "name.txt"},
        {"name.txt", 8, "name.txt"}, // exactly the budget: whole
        {"name.txt", 7, "....txt"},
        {"a\\long\\name.txt", 10, "...ame.txt"},
    };
    for (const auto& c : cases) {
        CString out;
        CompactPathToWidth(c.path, out, c.budget);
        EXPECT_EQ(out, CString(c.out)) << c.path << " in " << c.budget;
    }
}

TEST(PathTools, CompactPathAlternating) {
    const char* path = "C:\\one\\two\\three\\four\\name.txt";
    struct {
        int budget;
        const char* out;
    } cases[] = {
        {30, "C:\\one\\two\\three\\four\\name.txt"},
        {29, "C:\\one\\...\\four\\name.txt"},
        {20, "C:\\...\\four\\name.txt"},
        {15, "C:\\...\\name.txt"},
        {12, "name.txt"},
        {6, "...txt"},
    };
    for (const auto& c : cases) {
        CString out;
        CompactPathAlternating(path, out, c.budget);
        EXPECT_EQ(out, CString(c.out)) << c.budget;
    }
    CString out("keep");
    CompactPathAlternating(path, out, 3);
    EXPECT_EQ(out, CString("keep"));
}

TEST(PathTools, ListsIgnoringCase) {
    CStringList a, b;
    Fill(a, {"C:\\A.c", "C:\\b.c"});
    EXPECT_FALSE(AddUniqueStringNoCase(a, "c:\\a.C"));
    EXPECT_TRUE(AddUniqueStringNoCase(a, "C:\\c.c"));
    EXPECT_TRUE(StringListContainsNoCase(a, "C:\\B.C"));
    EXPECT_FALSE(StringListContainsNoCase(a, "C:\\d.c"));

    Fill(b, {"c:\\c.c", "c:\\b.c", "C:\\a.c"});
    EXPECT_TRUE(StringListsMatchNoCase(a, b));
    b.AddTail(CString("x"));
    EXPECT_FALSE(StringListsMatchNoCase(a, b));

    CStringList c;
    Fill(c, {"X", "c:\\A.C", "y", "x"});
    MergeStringListNoCase(a, c);
    EXPECT_EQ(Items(a), (std::vector<std::string>{"C:\\A.c", "C:\\b.c", "C:\\c.c", "X", "y", "x"}));
}

class PathTools932 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::SetCodePage(932)); }
    void TearDown() override { platform::SetCodePage(CP_UTF8); }
};

TEST_F(PathTools932, TrailBytesAreNeverSeparators) {
    const std::string hyo = "\x95\x5C";
    CString s((std::string("C:\\") + hyo).c_str());
    AddTrailingBackslash(s);
    EXPECT_EQ(s, CString((std::string("C:\\") + hyo + "\\").c_str()));
    CString t((std::string("C:\\") + hyo).c_str());
    RemoveTrailingBackslash(t);
    EXPECT_EQ(t, CString((std::string("C:\\") + hyo).c_str()));

    CStringList list;
    SplitPathToList((std::string("C:\\") + hyo + "\\x").c_str(), list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"C:", hyo, "x"}));
    EXPECT_TRUE(IsValidFolderPath((std::string("C:\\") + hyo).c_str()));
    // A slash-like trail byte (0x2F never is one in 932, but 0x5C is) stays.
    EXPECT_EQ(ToBackslashes((hyo + "/").c_str()), CString((hyo + "\\").c_str()));
}

} // namespace
