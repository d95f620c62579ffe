#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/PathText.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/CodePage.h"
#include "platform/win/PathMap.h"

namespace {

using TextFn = CString (*)(LPCSTR);
using FlagFn = BOOL (*)(LPCSTR);

struct TextCase {
    const char* name;
    TextFn fn;
    const char* input;
    const char* expected;
};

struct FlagCase {
    const char* name;
    FlagFn fn;
    const char* input;
    BOOL expected;
};

const TextCase kTextCases[] = {
    {"GetPathDirectory", GetPathDirectory, "C:\\dir\\file.txt", "C:\\dir"},
    {"GetPathDirectory", GetPathDirectory, "C:\\file.txt", "C:\\"},
    {"GetPathDirectory", GetPathDirectory, "C:\\dir\\", "C:\\dir"},
    {"GetPathDirectory", GetPathDirectory, "\\\\server\\share\\file", "\\\\server\\share"},
    {"GetPathDirectory", GetPathDirectory, "\\\\server\\share", "\\\\server\\"},
    {"GetPathDirectory", GetPathDirectory, "C:\\", ""},
    {"GetPathDirectory", GetPathDirectory, "dir\\file", ""},
    {"GetPathDirectory", GetPathDirectory, "C:file", ""},
    {"GetPathDirectory", GetPathDirectory, "C:/dir/file", ""},
    {"GetPathDirectory", GetPathDirectory, "C:\\a\\..\\b", ""},
    {"GetPathDirectory", GetPathDirectory, "C:\\a\\.\\b", ""},
    {"GetPathDirectory", GetPathDirectory, "C:\\a:b\\c", ""},
    {"GetPathDirectory", GetPathDirectory, nullptr, ""},
    {"GetPathFileName", GetPathFileName, "C:\\dir\\", ""},
    {"GetPathFileName", GetPathFileName, "C:\\dir\\a.txt", "a.txt"},
    {"GetPathFileName", GetPathFileName, "C:name.txt", "name.txt"},
    {"GetPathFileName", GetPathFileName, "name", "name"},
    {"GetPathFileName", GetPathFileName, nullptr, ""},
    {"GetFileBaseName", GetFileBaseName, "C:\\dir\\a.b.c", "a.b"},
    {"GetFileBaseName", GetFileBaseName, ".hlp", ""},
    {"GetFileBaseName", GetFileBaseName, "C:\\dir\\", ""},
    {"GetFileBaseName", GetFileBaseName, "C:\\d.x\\file", "file"},
    {"RemoveFileExtension", RemoveFileExtension, "C:\\d.x\\file", "C:\\d.x\\file"},
    {"RemoveFileExtension", RemoveFileExtension, "C:\\dir\\a.b", "C:\\dir\\a"},
    {"RemoveFileExtension", RemoveFileExtension, ".b", ""},
    {"GetFileExtension", GetFileExtension, "file.", ""},
    {"GetFileExtension", GetFileExtension, ".hlp", "hlp"},
    {"GetFileExtension", GetFileExtension, "C:\\d.x\\file", ""},
    {"GetFileExtension", GetFileExtension, "C:\\d\\a.b.TXT", "TXT"},
    {"GetFileExtension", GetFileExtension, "file", ""},
};

const FlagCase kFlagCases[] = {
    {"IsRootPath", IsRootPath, "C:\\", 1},
    {"IsRootPath", IsRootPath, "\\\\server\\", 1},
    {"IsRootPath", IsRootPath, "abc", 1},
    {"IsRootPath", IsRootPath, "C:\\x", 0},
    {"IsRootPath", IsRootPath, "\\\\server\\share", 0},
    {"IsUncPath", IsUncPath, "\\\\\\x", 0},
    {"IsUncPath", IsUncPath, "\\\\s\\x", 1},
    {"IsUncPath", IsUncPath, "\\\\server", 0},
    {"IsDrivePath", IsDrivePath, "C:\\", 1},
    {"IsDrivePath", IsDrivePath, "c:\\dir", 1},
    {"IsDrivePath", IsDrivePath, "C:", 0},
    {"IsDrivePath", IsDrivePath, "C:dir\\x", 0},
    {"IsDrivePath", IsDrivePath, "1:\\dir", 0},
    {"IsDrivePath", IsDrivePath, nullptr, 0},
    {"IsValidPathText", IsValidPathText, "C:\\a:b", 0},
    {"IsValidPathText", IsValidPathText, "C:\\a\\b", 1},
    {"IsValidPathText", IsValidPathText, "a|b", 0},
    {"IsValidPathText", IsValidPathText, "", 0},
    {"IsValidPathText", IsValidPathText, nullptr, 0},
    {"HasInvalidPathChars", HasInvalidPathChars, "a?b", 1},
    {"HasInvalidPathChars", HasInvalidPathChars, "a\"b", 1},
    {"HasInvalidPathChars", HasInvalidPathChars, "C:\\a b", 0},
    {"IsValidFullPath", IsValidFullPath, "C:\\a", 1},
    {"IsValidFullPath", IsValidFullPath, "C:\\a\\", 1},
    {"IsValidFullPath", IsValidFullPath, "C:\\\\", 0},
    {"IsValidFullPath", IsValidFullPath, "\\\\server\\share", 1},
    {"IsValidFullPath", IsValidFullPath, "\\\\server\\", 0},
    {"IsValidFullPath", IsValidFullPath, "C:\\a\\..", 0},
    {"IsValidFullPath", IsValidFullPath, nullptr, 0},
    {"IsCanonicalFullPath", IsCanonicalFullPath, "C:\\a\\b", 1},
    {"IsCanonicalFullPath", IsCanonicalFullPath, "C:\\a\\.\\b", 0},
    {"IsCanonicalFullPath", IsCanonicalFullPath, "a\\b", 0},
};

TEST(PathText, TextTable) {
    for (const TextCase& c : kTextCases)
        EXPECT_EQ(c.fn(c.input), CString(c.expected)) << c.name << "(" << (c.input ? c.input : "null") << ")";
}

TEST(PathText, FlagTable) {
    for (const FlagCase& c : kFlagCases)
        EXPECT_EQ(c.fn(c.input), c.expected) << c.name << "(" << (c.input ? c.input : "null") << ")";
}

TEST(PathText, AppendPath) {
    struct {
        const char* folder;
        const char* name;
        const char* expected;
    } cases[] = {
        {"C:\\dir\\", "\\x", "C:\\dir\\x"},
        {"C:\\dir\\", "\\", "C:\\dir\\"},
        {"C:\\dir", "x", "C:\\dir\\x"},
        {"", "x", "\\x"},
        {"C:", "x", "C:\\x"},
        {"C:\\dir", "", "C:\\dir\\"},
        {"C:\\dir\\", "x", "C:\\dir\\x"},
        {"C:\\dir", "\\x", "C:\\dir\\x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppendPath(c.folder, c.name), CString(c.expected)) << c.folder << " + " << c.name;
}

TEST(PathText, Splits) {
    CString a("keep"), b("keep");
    EXPECT_TRUE(SplitDrivePath("C:\\dir\\x", a, b));
    EXPECT_EQ(a, CString("C"));
    EXPECT_EQ(b, CString("dir\\x"));
    b = "keep";
    EXPECT_TRUE(SplitDrivePath("D:\\", a, b));
    EXPECT_EQ(a, CString("D"));
    EXPECT_EQ(b, CString("keep")); // the prefix alone leaves the rest untouched

    EXPECT_TRUE(SplitUncPath("\\\\srv\\share\\x", a, b));
    EXPECT_EQ(a, CString("srv"));
    EXPECT_EQ(b, CString("share\\x"));
    EXPECT_TRUE(SplitUncPath("\\\\srv\\", a, b));
    EXPECT_EQ(b, CString(""));
    a = b = "keep";
    EXPECT_FALSE(SplitUncPath("C:\\x", a, b));
    EXPECT_EQ(a, CString("keep"));

    CString parent("keep"), name("keep");
    EXPECT_FALSE(SplitPath("C:\\", parent, name));
    EXPECT_FALSE(SplitPath("dir\\x", parent, name));
    EXPECT_EQ(parent, CString("keep"));
    EXPECT_TRUE(SplitPath("\\\\srv\\share", parent, name));
    EXPECT_EQ(parent, CString("\\\\srv\\"));
    EXPECT_EQ(name, CString("share"));
    EXPECT_TRUE(SplitPath("c:\\a\\b\\", parent, name));
    EXPECT_EQ(parent, CString("c:\\a\\b"));
    EXPECT_EQ(name, CString(""));

    EXPECT_EQ(FindNthBackslash("a\\b\\c", 2), FindLastBackslash("a\\b\\c"));
    EXPECT_EQ(FindNthBackslash(nullptr, 1), nullptr);
    EXPECT_EQ(FindLastBackslash(nullptr), nullptr);
}

TEST(PathText, FullPathLimit) {
    // The full-path conversion fills a buffer of 260 bytes, terminator included.
    std::string path = "C:\\" + std::string(256, 'a');
    EXPECT_TRUE(IsValidFullPath(path.c_str()));
    path += "bb";
    EXPECT_FALSE(IsValidFullPath(path.c_str()));
    CString full("keep");
    EXPECT_TRUE(GetFullPath("C:\\a\\..\\b", full));
    EXPECT_EQ(full, CString("C:\\b"));
    full = "keep";
    EXPECT_FALSE(GetFullPath("a\\b", full));
    EXPECT_EQ(full, CString("keep"));
}

class PathText932 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::SetCodePage(932)); }
    void TearDown() override { platform::SetCodePage(CP_UTF8); }
};

TEST_F(PathText932, TrailByteBackslashNeverSplitsAPath) {
    const std::string hyo = "\x95\x5C"; // trail byte 0x5C
    std::string file = "C:\\dir\\" + hyo;
    EXPECT_EQ(GetPathFileName(file.c_str()), CString(hyo.c_str()));
    EXPECT_EQ(GetPathDirectory(file.c_str()), CString("C:\\dir"));
    std::string folder = "C:\\" + hyo;
    EXPECT_EQ(GetPathDirectory((folder + "\\f.txt").c_str()), CString(folder.c_str()));
    EXPECT_EQ(AppendPath(folder.c_str(), "x"), CString((folder + "\\x").c_str()));
    EXPECT_EQ(GetFileBaseName((folder + "\\" + hyo + ".txt").c_str()), CString(hyo.c_str()));
    EXPECT_EQ(GetFileExtension(("C:\\a." + hyo).c_str()), CString(hyo.c_str()));
    EXPECT_FALSE(IsRootPath(("\\\\" + hyo + "x").c_str()));
    EXPECT_EQ(FindLastBackslash(hyo.c_str()), nullptr);
    EXPECT_TRUE(IsValidFullPath(file.c_str()));
    // A path ending in the double-byte character still counts as ending without a separator.
    CString parent, name;
    EXPECT_TRUE(SplitPath(folder.c_str(), parent, name));
    EXPECT_EQ(parent, CString("C:\\"));
    EXPECT_EQ(name, CString(hyo.c_str()));
}

class FileExistsTest : public ::testing::Test {
protected:
    void SetUp() override {
        unixDir = platform::testing::MakeTempDir("exists");
        winDir = platform::ToWindowsPath(unixDir);
    }
    void TearDown() override { platform::ResetPathState(); }
    std::string unixDir, winDir;
};

TEST_F(FileExistsTest, FilesFoldersAndReadOnly) {
    platform::testing::WriteFile(unixDir + "/rw.txt", "x");
    platform::testing::WriteFile(unixDir + "/ro.txt", "x");
    ASSERT_EQ(chmod((unixDir + "/ro.txt").c_str(), 0444), 0);

    BOOL mayWrite = -1;
    EXPECT_TRUE(FileExists((winDir + "\\rw.txt").c_str(), &mayWrite));
    EXPECT_EQ(mayWrite, 1);
    EXPECT_TRUE(FileExists((winDir + "\\RW.TXT").c_str(), &mayWrite)); // names are case-insensitive
    EXPECT_TRUE(FileExists((winDir + "\\ro.txt").c_str(), &mayWrite));
    EXPECT_EQ(mayWrite, 0);
    EXPECT_FALSE(FileExists((winDir + "\\missing.txt").c_str(), &mayWrite));
    EXPECT_EQ(mayWrite, 1);
    EXPECT_FALSE(FileExists(winDir.c_str(), &mayWrite));
    EXPECT_EQ(mayWrite, 0);
    EXPECT_FALSE(FileExists("C:\\a\\..\\b", &mayWrite)); // not canonical, not relative either
    EXPECT_EQ(mayWrite, 0);
    EXPECT_TRUE(FileExists((winDir + "\\rw.txt").c_str()));
}

TEST_F(FileExistsTest, RelativeNamesUseTheCurrentDirectory) {
    platform::testing::WriteFile(unixDir + "/here.txt", "x");
    ASSERT_TRUE(platform::SetCurrentDir(winDir.c_str()));
    EXPECT_EQ(GetCurrentDir(), CString(winDir.c_str()));
    EXPECT_TRUE(FileExists("here.txt"));
    EXPECT_FALSE(FileExists("gone.txt"));
}

TEST_F(FileExistsTest, OverlongPathIsNeverValid) {
    // 261 characters naming an existing file.
    std::string name(261 - winDir.size() - 1, 'f');
    if (name.size() < 256) {
        platform::testing::WriteFile(unixDir + "/" + name, "x");
        EXPECT_FALSE(FileExists((winDir + "\\" + name).c_str()));
    }
}

} // namespace
