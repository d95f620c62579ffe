#include <gtest/gtest.h>

#include <string>

#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"
#include "platform/win/Shell.h"

namespace {

TEST(Shell, DisplayNameIsTheNameOnDisk) {
    std::string dir = platform::testing::MakeTempDir("shell");
    platform::testing::WriteFile(dir + "/MixedCase.Txt", "x");
    std::string win = platform::ToWindowsPath(dir);
    SHFILEINFOA info = {};
    ASSERT_NE(SHGetFileInfoA((win + "\\mixedcase.txt").c_str(), 0, &info, sizeof(info), SHGFI_DISPLAYNAME),
              0u);
    EXPECT_STREQ(info.szDisplayName, "MixedCase.Txt");
    EXPECT_EQ(SHGetFileInfoA((win + "\\missing").c_str(), 0, &info, sizeof(info), SHGFI_DISPLAYNAME), 0u);
}

} // namespace
