#include <gtest/gtest.h>

#include <string>

#include "common/SystemUtil.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/CodePage.h"
#include "platform/win/PathMap.h"

namespace {

TEST(SystemUtil, ThePlatformIsWindowsNT) {
    EXPECT_TRUE(IsWindowsNT());
}

TEST(SystemUtil, MbcsFileFindJoinsWithOneBackslash) {
    std::string dir = platform::testing::MakeTempDir("find");
    platform::testing::WriteFile(dir + "/a.c", "x");
    std::string win = platform::ToWindowsPath(dir);
    CMbcsFileFind finder;
    ASSERT_TRUE(finder.FindFile((win + "\\*.c").c_str()));
    finder.FindNextFile();
    EXPECT_EQ(finder.GetFilePath(), CString((win + "\\a.c").c_str()));
}

TEST(SystemUtil, MbcsFileFindKeepsAFolderEndingInATrailByte) {
    ASSERT_TRUE(platform::SetCodePage(932));
    const std::string hyo = "\x95\x5C"; // its trail byte is a backslash
    std::string dir = platform::testing::MakeTempDir("find932") + "/" + hyo;
    platform::testing::WriteFile(dir + "/a.c", "x");
    std::string win = platform::ToWindowsPath(dir);
    CMbcsFileFind finder;
    EXPECT_TRUE(finder.FindFile((win + "\\*.c").c_str()));
    finder.FindNextFile();
    EXPECT_EQ(finder.GetFilePath(), CString((win + "\\a.c").c_str()));
    platform::SetCodePage(CP_UTF8);
}

} // namespace
