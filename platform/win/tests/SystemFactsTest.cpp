#include <gtest/gtest.h>
#include <string>

#include "platform/win/Error.h"
#include "platform/win/File.h"
#include "platform/win/Locale.h"
#include "platform/win/Profile.h"
#include "platform/win/SystemFacts.h"

namespace {

class SystemFacts : public ::testing::Test {
protected:
    void TearDown() override { DeleteFileA(platform::kPlatformSettingFile); }
    void Set(const char* section, const char* key, const char* value) {
        WritePrivateProfileStringA(section, key, value, platform::kPlatformSettingFile);
    }
};

TEST_F(SystemFacts, WindowsLikeDefaults) {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    ASSERT_TRUE(GetVersionExA(&v));
    EXPECT_EQ(v.dwMajorVersion, 5u);
    EXPECT_EQ(v.dwMinorVersion, 1u);
    EXPECT_EQ(v.dwBuildNumber, 2600u);
    EXPECT_EQ(v.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_STREQ(v.szCSDVersion, "");
    EXPECT_EQ(GetVersion(), 5u | (1u << 8) | (2600u << 16));
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwProcessorType, static_cast<DWORD>(PROCESSOR_INTEL_PENTIUM));
    EXPECT_GE(info.dwNumberOfProcessors, 1u);
    MEMORYSTATUS memory{};
    GlobalMemoryStatus(&memory);
    EXPECT_GT(memory.dwTotalPhys, 0u);
    char country[64];
    EXPECT_EQ(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGCOUNTRY, country, sizeof country), 14);
    EXPECT_STREQ(country, "United States");
}

TEST_F(SystemFacts, TheSettingDescribesAnotherMachine) {
    Set("Version", "Platform", "1");
    Set("Version", "Major", "4");
    Set("Version", "Minor", "10");
    Set("Version", "Build", "67766222");
    Set("Version", "CSDVersion", " A ");
    Set("System", "ProcessorType", "486");
    Set("System", "TotalPhys", "1073741824");
    Set("Locale", "Country", "Japan");
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    ASSERT_TRUE(GetVersionExA(&v));
    EXPECT_EQ(v.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_WINDOWS));
    EXPECT_EQ(v.dwMinorVersion, 10u);
    EXPECT_EQ(v.dwBuildNumber, 67766222u);
    EXPECT_STREQ(v.szCSDVersion, "A"); // the profile rules trim the blanks
    EXPECT_EQ(GetVersion(), 4u | (10u << 8) | ((0x8000u | (67766222u & 0x7FFF)) << 16));
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwProcessorType, 486u);
    MEMORYSTATUS memory{};
    GlobalMemoryStatus(&memory);
    EXPECT_EQ(memory.dwTotalPhys, 1073741824u);
    char country[64];
    EXPECT_EQ(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGCOUNTRY, country, sizeof country), 6);
    EXPECT_STREQ(country, "Japan");
}

TEST_F(SystemFacts, LocaleInfoBufferRules) {
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, nullptr, 0), 14);
    char small[4] = "xyz";
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, small, sizeof small), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    char buf[64];
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x2, buf, sizeof buf), 0); // a type the platform lacks
}

} // namespace
