#include <cstring>
#include <gtest/gtest.h>

#include "platform/win/Error.h"
#include "platform/win/System.h"

namespace {

TEST(System, ReportsWindowsNt) {
    OSVERSIONINFOA info{};
    EXPECT_FALSE(GetVersionExA(&info)); // the size field must be set
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(info.dwMajorVersion, 5u);
}

TEST(System, FormatsSystemMessages) {
    LPSTR text = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                             ERROR_FILE_NOT_FOUND, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "The system cannot find the file specified.\r\n");
    EXPECT_EQ(n, std::strlen(text));
    LocalFree(text);
    char small[8];
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, small, sizeof small, nullptr), 0u);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0xDEAD, 0, small, sizeof small, nullptr), 0u);
}

TEST(System, NamesAnswerTheirSizeWhenTheBufferIsShort) {
    DWORD size = 0;
    EXPECT_FALSE(GetUserNameA(nullptr, &size));
    EXPECT_GT(size, 1u);
    std::string name(size, '\0');
    EXPECT_TRUE(GetUserNameA(name.data(), &size));
}

} // namespace
