#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Clock.h"
#include "platform/win/File.h"
#include "platform/win/PathMap.h"
#include "platform/win/Time.h"

namespace {

std::vector<std::string> Items(const CStringArray& array) {
    std::vector<std::string> out;
    for (int i = 0; i < array.GetSize(); ++i)
        out.emplace_back(array[i].GetString());
    return out;
}

std::vector<std::string> Items(const CStringList& list) {
    std::vector<std::string> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.emplace_back(list.GetNext(pos).GetString());
    return out;
}

using V = std::vector<std::string>;

TEST(GeneratorText, NumbersParseAndFormat) {
    EXPECT_EQ(ParseUnsigned("12ab"), 12u);
    EXPECT_EQ(ParseUnsigned("  42"), 42u);
    EXPECT_EQ(ParseUnsigned("x1"), 0u);
    EXPECT_EQ(ParseUnsigned("99999999999"), 0xFFFFFFFFu);
    EXPECT_EQ(ParseHex("H'FF"), 255u);
    EXPECT_EQ(ParseHex("h'FF"), 0u);
    EXPECT_EQ(ParseHex("0x10"), 16u);
    EXPECT_EQ(FormatHex(0x1F, 0), "0000001F");
    EXPECT_EQ(FormatHex(0x1F, 1), "H'0000001F");
    EXPECT_EQ(FormatHex(0x1F, 2), "01F");

    unsigned long value = 99;
    EXPECT_TRUE(ParseAddressValue("h'ff", &value));
    EXPECT_EQ(value, 255u);
    EXPECT_FALSE(ParseAddressValue("12x", &value));
    EXPECT_EQ(value, 12u);
    EXPECT_TRUE(ParseAddressValue("", &value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(ParseAddressValue("H'", &value));
    EXPECT_EQ(value, 0u);

    EXPECT_EQ(ParseDottedVersion("1.2.3"), 0x010203);
    EXPECT_EQ(ParseDottedVersion(""), 0);
    EXPECT_EQ(ParseDottedVersion("1.g"), -1);
    // Anything but hexadecimal digits in a part, even what the number conversion would accept.
    for (const char* invalid : {"1.-1", "1.0x10", "1. 2", "1.+2"})
        EXPECT_EQ(ParseDottedVersion(invalid), -1) << invalid;
    EXPECT_EQ(ParseDottedVersion("A.10"), 0x0A10);
}

TEST(GeneratorText, TokensAndSplits) {
    CString text = "  ab, cd";
    EXPECT_EQ(NextToken(text, ", "), "ab");
    EXPECT_EQ(text, "cd");
    text = ",,,";
    EXPECT_EQ(NextToken(text, ","), "");
    EXPECT_TRUE(text.IsEmpty());

    CStringArray array;
    SplitString(",,,", ",", array);
    EXPECT_EQ(Items(array), V({""}));
    array.RemoveAll();
    SplitString("a,,b", ",", array);
    EXPECT_EQ(Items(array), V({"a", "b"}));

    CStringList list;
    EXPECT_EQ(SplitStringToList("x y", " ", list), 2);

    EXPECT_EQ(Items(*SplitToList("a,,b", ",")), V({"a", "b"}));
    EXPECT_EQ(Items(*SplitToList("a,", ",")), V({"a", ""}));
    EXPECT_EQ(Items(*SplitToList(",a", ",")), V({"a"}));
    EXPECT_EQ(Items(*SplitToList("", ",")), V({""}));
    EXPECT_EQ(Items(*SplitToList("a,b", ",,")), V({"a,b"}));
}

TEST(GeneratorText, QuotedTokens) {
    CStringArray out;
    EXPECT_EQ(SplitQuoted(nullptr, out, " ", 0, '"'), 0);
    EXPECT_EQ(SplitQuoted("x \"a b\" y", out, " ", 0, '"'), 1);
    EXPECT_EQ(Items(out), V({"x", "\"a b\"", "y"}));
    SplitQuoted("\"abc", out, " ", 0, '"');
    EXPECT_EQ(Items(out), V({"\"abc"}));
    SplitQuoted("\"a b", out, " ", 0, '"');
    EXPECT_EQ(Items(out), V({"\"a", "b"}));
    SplitQuoted("k=\"1 2\"\"3\"tail  next", out, " ", 0, '"');
    EXPECT_EQ(Items(out), V({"k=\"1 2\"\"3\"tail", "next"}));
}

TEST(GeneratorText, MultiStringsAndBuffers) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    CopyToMultiString(buffer, "A\nB\n");
    EXPECT_EQ(std::memcmp(buffer, "A\0B\0\0", 5), 0);

    CStringArray array;
    array.Add("first");
    MultiStringToArray("one\0two\0", array);
    EXPECT_EQ(Items(array), V({"first", "one", "two"}));

    char text[] = "a|b|c";
    ReplaceChar(text, '|', '\0');
    EXPECT_EQ(std::memcmp(text, "a\0b\0c", 6), 0);

    char* copy = DuplicateText("dup");
    EXPECT_STREQ(copy, "dup");
    FreeAndClear(&copy);
    EXPECT_EQ(copy, nullptr);
    FreeAndClear(&copy);
    // Texts for the IDE come back through FreeSimpleType, which frees with the C run time.
    std::free(DuplicateText("for the IDE"));
}

TEST(GeneratorText, KeyValueLinesSortingAndNames) {
    EXPECT_EQ(FindKeyValueLine("key", "other=1\nkey=a=b\n"), "a=b");
    EXPECT_EQ(FindKeyValueLine("key", "key\n"), "");
    EXPECT_EQ(FindKeyValueLine("Key", "key=1"), "");

    CStringArray array;
    for (const char* s : {"b", "a", "c", "a"})
        array.Add(s);
    SortStringArray(array, false);
    EXPECT_EQ(Items(array), V({"a", "a", "b", "c"}));
    SortStringArray(array, true);
    EXPECT_EQ(Items(array), V({"c", "b", "a", "a"}));

    EXPECT_FALSE(HasIllegalNameChar("C:\\Work\\Proj_1"));
    EXPECT_TRUE(HasIllegalNameChar("C:\\My Work"));
    EXPECT_TRUE(HasIllegalNameChar("caf\xc3\xa9"));
    EXPECT_FALSE(HasIllegalNameChar(""));
    EXPECT_FALSE(HasIllegalIdentifierChar("Proj_1"));
    EXPECT_TRUE(HasIllegalIdentifierChar("C:Proj"));
}

TEST(GeneratorText, UnescapeCollapsesPairs) {
    ResetUnescapeCache();
    EXPECT_EQ(UnescapeText("a\"\"b", '"'), "a\"b");
    EXPECT_EQ(UnescapeText("a]]b]\"c", ']'), "a]b\"c");
    EXPECT_EQ(UnescapeText("x]y", ']'), "x]y");
    EXPECT_EQ(UnescapeAll("S|V|\"\"q\"\"]]", "\"]"), "S|V|\"q\"]");
    // A second call is answered from the cache with the same result.
    EXPECT_EQ(UnescapeText("a\"\"b", '"'), "a\"b");
}

TEST(GeneratorText, Containers) {
    CStringArrayList lists;
    CStringArray a;
    a.Add("1");
    EXPECT_EQ(lists.Add(a), 1);
    a.Add("2");
    EXPECT_EQ(lists.Add(a), 2);
    EXPECT_EQ(lists.GetAt(0)->GetSize(), 1);
    lists.RemoveAll();
    EXPECT_EQ(lists.GetCount(), 0);

    CBitFlags flags;
    EXPECT_EQ(flags.GetHighestBit(), -1);
    flags.SetBit(40, true);
    EXPECT_EQ(flags.TestBit(40), 1);
    EXPECT_EQ(flags.TestBit(39), 0);
    EXPECT_EQ(flags.TestBit(100), 0);
    EXPECT_EQ(flags.GetHighestBit(), 40);
    EXPECT_EQ(flags.SetAll(false), 4);
    EXPECT_EQ(flags.TestBit(40), 0);
    flags.Clear();
    EXPECT_EQ(flags.GetHighestBit(), -1);
}

TEST(GeneratorPath, SplitAndJoin) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    } cases[] = {
        {"file.c", "", "file", ".c"},
        {"C:\\dir\\sub\\", "C:\\dir\\sub\\", "", ""},
        {"C:\\dir\\file.tar.gz", "C:\\dir\\", "file.tar", ".gz"},
        {"C:\\file", "C:\\", "file", ""},
        {"\\\\server\\share\\x.c", "\\\\server\\share\\", "x", ".c"},
    };
    for (const Case& c : cases) {
        CString folder = "?", name = "?", extension = "?";
        SplitFilePath(c.path, folder, name, extension);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
    CString folder = "keep";
    CString name, extension;
    SplitFilePath("", folder, name, extension);
    EXPECT_EQ(folder, "keep");

    CString path;
    JoinFilePath("C:\\proj", "main", "c", path);
    EXPECT_EQ(path, "C:\\proj\\main.c");
    JoinFilePath(".\\src", "main", ".c", path);
    EXPECT_EQ(path, ".\\src\\main.c");
    JoinFilePath("C:\\proj\\", "main.c", "h", path); // the name has an extension: plain join
    EXPECT_EQ(path, "C:\\proj\\main.c.h");

    EXPECT_EQ(MakeFilePath("C:\\a", "b.ini"), "C:\\a\\b.ini");
    EXPECT_EQ(MakeFilePath("C:\\a/", "b.ini"), "C:\\a/b.ini");
    CString p = "C:\\a";
    EXPECT_TRUE(AppendPathPart(p, "\\b\\..\\c.txt"));
    EXPECT_EQ(p, "C:\\a\\c.txt");
    EXPECT_TRUE(AppendPathPart(p, "D:")); // a bare drive is not a name inside the folder
    EXPECT_EQ(p, "D:");
    // A share's root keeps its backslash, and ".." does not climb above it.
    for (const char* more : {"..\\x.c", "..\\..\\..\\x.c"}) {
        p = "\\\\server\\share\\dir";
        EXPECT_TRUE(AppendPathPart(p, more));
        EXPECT_EQ(p, "\\\\server\\share\\x.c") << more;
    }
    EXPECT_EQ(GetFileNamePart("C:\\a\\c.txt"), "c.txt");
    EXPECT_EQ(RemoveFileSpec("C:\\a\\c.txt"), "C:\\a");
    CString quoted = "\"C:\\a b\"";
    UnquotePath(quoted);
    EXPECT_EQ(quoted, "C:\\a b");
    CString withExt = "C:\\a\\name";
    EXPECT_TRUE(AddExtension(withExt, ".txt"));
    EXPECT_FALSE(AddExtension(withExt, ".bak"));
    EXPECT_EQ(withExt, "C:\\a\\name.txt");
}

// A joined path takes at most 259 characters, as the shell's path buffer holds them with their end;
// "." parts are dropped wherever they stand.
TEST(GeneratorPath, JoinedPathsAreCanonicalAndShorterThanTheShellsLimit) {
    const CString folder = "C:\\" + CString(std::string(250, 'd').c_str()); // 253 characters
    const struct {
        const char* name;
        bool joined;
    } cases[] = {{"x\\abc", true}, {"x\\abcd", false}, {".\\.\\x\\abc", true}, {"x\\.\\abcd", false}};
    for (const auto& c : cases) {
        CString path = folder;
        EXPECT_EQ(c.joined, AppendPathPart(path, c.name)) << c.name;
        EXPECT_EQ(c.joined ? 259 : 253, path.GetLength()) << c.name;
    }
    CString path = "C:\\a\\.";
    EXPECT_TRUE(AppendPathPart(path, ".\\b\\.\\c.txt"));
    EXPECT_EQ(path, "C:\\a\\b\\c.txt");
    path = "C:\\a";
    EXPECT_TRUE(AppendPathPart(path, "b\\.\\.\\c\\."));
    EXPECT_EQ(path, "C:\\a\\b\\c");
}

} // namespace

namespace {

TEST(GeneratorFiles, TextFilesSectionsAndHandReadValues) {
    std::string dir = platform::testing::MakeTempDir("files");
    platform::testing::WriteFile(dir + "/a.txt", "one\r\ntwo\nthree");
    platform::testing::WriteFile(
        dir + "/cpu.dat", "[OTHER]\r\nKey=0\r\n[CPU Data]\r\n Key=blank\r\nKey = spaced\r\nKEY=found\r\n"
                          "[Next]\r\nLater=1\r\n");
    std::string big = "[Big]\r\n";
    for (int i = 0; i < 2000; ++i)
        big += "key" + std::to_string(i) + "=" + std::string(20, 'v') + "\r\n";
    platform::testing::WriteFile(dir + "/big.ini", big + "[Small]\r\n 1=a\r\n;comment\r\n2=b\r\n");
    auto win = [&](const char* name) { return CString(platform::ToWindowsPath(dir + "/" + name).c_str()); };

    CString text = "unchanged";
    EXPECT_EQ(ReadTextFile(win("missing.txt"), text), 1);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(ReadTextFile(win("a.txt"), text), 0);
    EXPECT_EQ(text, "one\ntwo\nthree\n");

    CIniFileReader reader;
    CString value;
    EXPECT_EQ(reader.ReadValue(win("cpu.dat"), "cpu data", "key", value), 0);
    EXPECT_EQ(value, "found");
    EXPECT_EQ(reader.ReadValue(win("cpu.dat"), "CPU Data", "Later", value), 4);
    EXPECT_EQ(reader.ReadValue(win("cpu.dat"), "Nowhere", "Key", value), 4);
    EXPECT_EQ(reader.ReadValue(win("missing.dat"), "CPU Data", "Key", value), 1);
    EXPECT_EQ(reader.ReadValue(win("cpu.dat"), "", "Key", value), 5);

    CStringArray lines;
    lines.Add("stale");
    EXPECT_FALSE(ReadProfileSection(win("big.ini"), "Big", lines));
    EXPECT_EQ(lines.GetSize(), 0);
    EXPECT_TRUE(ReadProfileSection(win("big.ini"), "Small", lines));
    ASSERT_EQ(lines.GetSize(), 2);
    EXPECT_EQ(lines[0], "1=a");
    CProfileSectionReader numbered;
    EXPECT_TRUE(numbered.ReadNumberedSection(win("big.ini"), "Small", lines));
    EXPECT_EQ(lines[1], "b");

    CStringArray files;
    platform::testing::WriteFile(dir + "/sub/x.pgd", "");
    EXPECT_TRUE(ListFiles(files, win("*.txt"), 0xFFFFFFFFu, false));
    ASSERT_EQ(files.GetSize(), 1);
    EXPECT_EQ(files[0], "a.txt");
    EXPECT_FALSE(ListFiles(files, win("nothing\\*.*"), 0xFFFFFFFFu, false));
    EXPECT_EQ(GetPathKind(win("sub")), 2);
    EXPECT_EQ(GetPathKind(win("a.txt")), 0);
    EXPECT_EQ(GetPathKind(win("none")), 1);
}

// Local times in a zone nine hours east of UTC, whatever the machine's zone is.
class NineHoursEast : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        if (tz) oldTz_ = tz;
        setenv("TZ", "JST-9", 1);
        tzset();
    }
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", oldTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static FILETIME Utc(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
        SYSTEMTIME st{};
        st.wYear = year;
        st.wMonth = month;
        st.wDay = day;
        st.wHour = hour;
        st.wMinute = minute;
        st.wSecond = second;
        FILETIME ft{};
        EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
        return ft;
    }

private:
    bool hadTz_ = false;
    std::string oldTz_;
};

TEST_F(NineHoursEast, CurrentDateTimeIsLocalShortDateAndTime) {
    platform::ScopedFakeClock clock;
    struct Case {
        FILETIME utc;
        const char* expected;
    } cases[] = {
        {Utc(2024, 3, 5, 6, 7, 8), "3/5/2024 3:07:08 PM"},
        {Utc(2024, 12, 31, 15, 0, 9), "1/1/2025 12:00:09 AM"}, // the local day has already turned
    };
    for (const Case& c : cases) {
        clock->SetSystemTime(c.utc);
        EXPECT_EQ(FormatCurrentDateTime(), c.expected);
    }
}

TEST_F(NineHoursEast, ListFilesWithDetails) {
    std::string dir = platform::testing::MakeTempDir("details");
    auto win = [&](const std::string& name) {
        return CString(platform::ToWindowsPath(dir + "/" + name).c_str());
    };
    struct File {
        const char* name;
        size_t size;
        FILETIME written;
        const char* expected;
    } files[] = {
        {"small.c", 532, Utc(2024, 3, 5, 6, 7, 8), "small.c\t532 bytes\t2024/3/5 15:07"},
        {"empty.c", 0, Utc(2023, 12, 31, 15, 4, 0), "empty.c\t0 bytes\t2024/1/1 0:04"},
        {"big.c", 1331, Utc(2024, 10, 9, 0, 0, 0), "big.c\t1.29 KB\t2024/10/9 9:00"},
    };
    for (const File& f : files) {
        platform::testing::WriteFile(dir + "/" + f.name, std::string(f.size, 'x'));
        HANDLE h = CreateFileA(win(f.name), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &f.written));
        CloseHandle(h);
    }
    CStringArray out;
    ASSERT_TRUE(ListFiles(out, win("*.c"), 0xFFFFFFFFu, true));
    std::vector<std::string> listed = Items(out);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (V{files[2].expected, files[1].expected, files[0].expected}));

    // Attributes outside the allowed set keep an entry out, with or without details.
    out.RemoveAll();
    EXPECT_TRUE(ListFiles(out, win("*.c"), FILE_ATTRIBUTE_DIRECTORY, true));
    EXPECT_EQ(out.GetSize(), 0);
}

} // namespace
