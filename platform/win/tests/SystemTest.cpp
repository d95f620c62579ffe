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

TEST(System, VirtualAllocHandsOutZeroedPagesAndTakesThemBack) {
    const SIZE_T size = (1u << 20) + 3;
    BYTE* block = static_cast<BYTE*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[size - 1], 0);
    std::memset(block, 0xA5, size);
    EXPECT_EQ(block[size - 1], 0xA5);
    EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));

    // The forms it does not carry out are refused, and nothing is handed out.
    struct Case {
        const char* what;
        LPVOID address;
        SIZE_T bytes;
        DWORD type, protect;
    } cases[] = {
        {"no size", nullptr, 0, MEM_COMMIT, PAGE_READWRITE},
        {"reserve only", nullptr, 4096, MEM_RESERVE, PAGE_READWRITE},
        {"an address of the caller's", block, 4096, MEM_COMMIT, PAGE_READWRITE},
        {"another protection", nullptr, 4096, MEM_COMMIT, 0x40},
        {"past the address space", nullptr, SIZE_MAX, MEM_COMMIT, PAGE_READWRITE},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(VirtualAlloc(c.address, c.bytes, c.type, c.protect), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << c.what;
    }
    EXPECT_FALSE(VirtualFree(nullptr, 0, MEM_RELEASE));
    EXPECT_FALSE(VirtualFree(block + 1, 0, MEM_RELEASE));
}
