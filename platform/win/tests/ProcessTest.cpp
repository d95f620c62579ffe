// Starting programs, environment variables, the process token and the system locale.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/testing/TempRoot.h"
#include "platform/win/Error.h"
#include "platform/win/Handle.h"
#include "platform/win/LocaleInfo.h"
#include "platform/win/PathMap.h"
#include "platform/win/Process.h"

namespace {

std::string StartAndRead(const std::string& commandLine, const std::string& out) {
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
        return "not started";
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    for (int i = 0; i < 500 && access(out.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text = platform::testing::ReadFile(out);
    unlink(out.c_str());
    return text;
}

// Arguments are split by the Windows rules, and no shell sees them.
TEST(CreateProcess, SplitsTheCommandLineByWindowsRules) {
    std::string dir = platform::testing::MakeTempDir("proc");
    std::string out = dir + "/args.txt";
    std::string script = dir + "/args.sh";
    platform::testing::WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + out +
                                             ".tmp'\nmv '" + out + ".tmp' '" + out + "'\n");
    chmod(script.c_str(), 0755);
    std::string program = std::string(1, '"').append(platform::ToWindowsPath(script)).append("\" ");
    const struct {
        const char* args;
        const char* expected;
    } cases[] = {
        {"a b", "[a]\n[b]\n"},
        {"\"a b\" c", "[a b]\n[c]\n"},
        {"a\\\\\"b c\"", "[a\\b c]\n"},
        {"a\\\"b", "[a\"b]\n"},
        {"a\\b $HOME;ls", "[a\\b]\n[$HOME;ls]\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, StartAndRead(std::string(program).append(c.args), out)) << c.args;
}

TEST(CreateProcess, FailsForWhatCannotRun) {
    std::string dir = platform::testing::MakeTempDir("proc2");
    char missing[] = "Z:\\no\\such\\program";
    PROCESS_INFORMATION info{};
    EXPECT_FALSE(CreateProcessA(nullptr, missing, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    std::string plain = dir + "/plain";
    platform::testing::WriteFile(plain, "text");
    std::string line = platform::ToWindowsPath(plain);
    EXPECT_FALSE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
}

TEST(Environment, VariablesReportTheSizeNeeded) {
    SetEnvironmentVariableA("ZOR_PROCESS_TEST", "abcdef");
    char small[4];
    EXPECT_EQ(7u, GetEnvironmentVariableA("ZOR_PROCESS_TEST", small, sizeof small));
    char enough[16];
    EXPECT_EQ(6u, GetEnvironmentVariableA("ZOR_PROCESS_TEST", enough, sizeof enough));
    EXPECT_STREQ("abcdef", enough);
    SetEnvironmentVariableA("ZOR_PROCESS_TEST", nullptr);
    EXPECT_EQ(0u, GetEnvironmentVariableA("ZOR_PROCESS_TEST", enough, sizeof enough));
}

TEST(Token, TheUserAndTheAdministratorsAlias) {
    platform::SetTokenUserForTests("carol", true);
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD size = 0;
    EXPECT_FALSE(GetTokenInformation(token, TokenGroups, nullptr, 0, &size));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    std::vector<char> block(size);
    ASSERT_TRUE(GetTokenInformation(token, TokenGroups, block.data(), size, &size));
    auto* groups = reinterpret_cast<TOKEN_GROUPS*>(block.data());
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, 32, 544, 0, 0, 0, 0, 0, 0, &admins));
    ASSERT_EQ(2u, groups->GroupCount);
    EXPECT_TRUE(EqualSid((&groups->Groups[0])[1].Sid, admins));
    EXPECT_FALSE(EqualSid(groups->Groups[0].Sid, admins));
    char name[64], domain[64];
    DWORD n = sizeof name, d = sizeof domain;
    SID_NAME_USE use;
    ASSERT_TRUE(LookupAccountSidA(nullptr, admins, name, &n, domain, &d, &use));
    EXPECT_STREQ("Administrators", name);
    FreeSid(admins);
    CloseHandle(token);
    platform::ResetTokenUser();
}

TEST(LocaleInfo, TheSystemLanguageFollowsTheSetting) {
    char text[8];
    EXPECT_EQ(5, GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTLANGUAGE, text, sizeof text));
    EXPECT_STREQ("0409", text);
    platform::SetSystemLocale(0x0411);
    GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTLANGUAGE, text, sizeof text);
    EXPECT_STREQ("0411", text);
    platform::SetSystemLocale(0x0409);
    EXPECT_EQ(0, GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTLANGUAGE, text, 3));
}

} // namespace
