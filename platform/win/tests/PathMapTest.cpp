#include <filesystem>
#include <gtest/gtest.h>

#include "platform/testing/TempRoot.h"
#include "platform/win/CodePage.h"
#include "platform/win/File.h"
#include "platform/win/PathMap.h"

namespace {

using platform::testing::MakeTempDir;
using platform::testing::WriteFile;

class PathMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir("pathmap");
        win_ = platform::ToWindowsPath(dir_);
        ASSERT_TRUE(platform::SetCurrentDir(win_.c_str()));
    }
    void TearDown() override { platform::ResetPathState(); }
    std::string dir_; // Unix form
    std::string win_; // Windows form
};

TEST_F(PathMapTest, TempFolderLiesOnDriveC) {
    EXPECT_EQ(win_.substr(0, 9), "C:\\work\\p");
    EXPECT_EQ(platform::CurrentDirectory(), win_);
    EXPECT_EQ(platform::ToUnixPath("C:\\WINDOWS"), platform::RootDir() + "/WINDOWS");
}

TEST_F(PathMapTest, FullPathsFollowWindowsRules) {
    std::string parent = win_.substr(0, win_.find_last_of('\\'));
    struct Case {
        const char* input;
        std::string expected;
    } cases[] = {
        {"C:\\a\\..\\b\\.\\c", "C:\\b\\c"},
        {"C:\\dir\\", "C:\\dir\\"},
        {"C:\\", "C:\\"},
        {"C:\\a\\..", "C:\\"},
        {"C:\\a\\..\\..\\x", "C:\\x"},
        {"C:\\a\\\\b", "C:\\a\\b"},
        {"C:/dir/file", "C:\\dir\\file"},
        {"C:\\a\\file.", "C:\\a\\file"},
        {"C:\\a.\\b", "C:\\a\\b"},
        {"c:\\Mixed\\Case", "c:\\Mixed\\Case"},
        {"x.txt", win_ + "\\x.txt"},
        {".\\x\\", win_ + "\\x\\"},
        {"..\\y", parent + "\\y"},
        {"\\top", "C:\\top"},
        {"C:rel", win_ + "\\rel"},
        {"Z:rel", "Z:\\rel"},
        {"/home/me/x", "Z:\\home\\me\\x"},
        {"\\\\server\\share\\x\\..\\y", "\\\\server\\share\\y"},
        {"\\\\.\\QiroUsb0", "\\\\.\\QiroUsb0"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"\\\\server\\share\\", "\\\\server\\share\\"},
        {"\\\\?\\C:\\long\\..\\x", "C:\\x"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::FullWindowsPath(c.input), c.expected) << c.input;
}

TEST_F(PathMapTest, DrivesMapToUnixFolders) {
    EXPECT_EQ(platform::ToUnixPath("Z:\\"), "/");
    EXPECT_EQ(platform::ToUnixPath("Z:\\tmp"), "/tmp");
    EXPECT_EQ(platform::ToUnixPath("/tmp"), "/tmp");
    EXPECT_EQ(platform::ToUnixPath("C:\\"), platform::RootDir());
    EXPECT_EQ(platform::ToUnixPath("rel.txt"), dir_ + "/rel.txt");
    DWORD err = 0;
    EXPECT_EQ(platform::ToUnixPath("D:\\x", &err), "");
    EXPECT_EQ(err, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(platform::ToUnixPath("\\\\server\\share\\x", &err), "");

    EXPECT_EQ(platform::ToWindowsPath(platform::RootDir()), "C:\\");
    EXPECT_EQ(platform::ToWindowsPath(platform::RootDir() + "/a/b"), "C:\\a\\b");
    EXPECT_EQ(platform::ToWindowsPath("/usr/lib/"), "Z:\\usr\\lib");
    EXPECT_EQ(platform::ToWindowsPath("/"), "Z:\\");
}

// Only what lies inside the platform root is on drive C:, not a neighbour whose name starts the same.
TEST_F(PathMapTest, FolderBesideTheRootIsOnDriveZ) {
    std::string beside = platform::RootDir() + "-beside";
    WriteFile(beside + "/f.txt", "x");
    std::string expected = "Z:" + beside + "\\f.txt";
    for (char& c : expected)
        if (c == '/') c = '\\';
    EXPECT_EQ(platform::ToWindowsPath(beside + "/f.txt"), expected);
    EXPECT_EQ(platform::ToUnixPath(expected.c_str()), beside + "/f.txt");
    EXPECT_EQ(platform::ToWindowsPath(platform::RootDir() + "/f.txt"), "C:\\f.txt");
    std::filesystem::remove_all(beside);
}

TEST_F(PathMapTest, NamesResolveCaseInsensitivelyAndNewNamesKeepTheirCase) {
    WriteFile(dir_ + "/MixedCase/File.TXT", "x");
    EXPECT_EQ(platform::ToUnixPath((win_ + "\\mixedcase\\FILE.txt").c_str()), dir_ + "/MixedCase/File.TXT");
    // Only the last name in another case, and the whole path as on disk.
    EXPECT_EQ(platform::ToUnixPath((win_ + "\\MixedCase\\file.txt").c_str()), dir_ + "/MixedCase/File.TXT");
    EXPECT_EQ(platform::ToUnixPath((win_ + "\\MixedCase\\File.TXT").c_str()), dir_ + "/MixedCase/File.TXT");
    EXPECT_EQ(platform::ToUnixPath((win_ + "\\MIXEDCASE\\NewFile.Txt").c_str()),
              dir_ + "/MixedCase/NewFile.Txt");
    EXPECT_EQ(platform::ToUnixPath((win_ + "\\missing\\Deeper").c_str()), dir_ + "/missing/Deeper");

    // Two names that differ only in case: an exact match wins.
    WriteFile(dir_ + "/abc", "lower");
    WriteFile(dir_ + "/ABC", "upper");
    EXPECT_EQ(platform::ToUnixPath((win_ + "\\ABC").c_str()), dir_ + "/ABC");
    EXPECT_EQ(platform::ToUnixPath((win_ + "\\abc").c_str()), dir_ + "/abc");
}

TEST_F(PathMapTest, CurrentDirectoryMustBeAnExistingFolder) {
    WriteFile(dir_ + "/Sub/f.txt", "x");
    EXPECT_TRUE(platform::SetCurrentDir("sub"));
    EXPECT_EQ(platform::CurrentDirectory(), win_ + "\\sub"); // kept as given, as Windows does
    EXPECT_EQ(platform::FullWindowsPath("f.txt"), win_ + "\\sub\\f.txt");
    EXPECT_FALSE(platform::SetCurrentDir("nowhere"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(platform::SetCurrentDir("f.txt"));
    EXPECT_EQ(platform::CurrentDirectory(), win_ + "\\sub");
    EXPECT_TRUE(platform::SetCurrentDir("C:\\"));
    EXPECT_EQ(platform::CurrentDirectory(), "C:\\");
}

// "表" in code page 932 is 0x95 0x5C: its trail byte is a backslash.
TEST_F(PathMapTest, TrailByteIsNeverASeparatorInCodePage932) {
    ASSERT_TRUE(platform::SetCodePage(932));
    std::string hyo = "\x95\x5C";
    EXPECT_EQ(platform::FullWindowsPath(("C:\\d\\" + hyo).c_str()), "C:\\d\\" + hyo);
    EXPECT_EQ(platform::FullWindowsPath(("C:\\d\\" + hyo + "\\..\\e").c_str()), "C:\\d\\e");
    EXPECT_EQ(platform::ToUnixPath((win_ + "\\" + hyo + "x").c_str()), dir_ + "/" + hyo + "x");
    // A double-byte character is compared whole: its trail byte is no letter to fold.
    WriteFile(dir_ + "/\x83\x61", "x");
    EXPECT_EQ(platform::ToUnixPath((win_ + "\\\x83\x41").c_str()), dir_ + "/\x83\x41");
    platform::SetCodePage(CP_UTF8);
}

} // namespace
