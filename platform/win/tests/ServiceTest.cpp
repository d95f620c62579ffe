#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"
#include "platform/win/Registry.h"
#include "platform/win/Service.h"

namespace {

class Services : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetServiceHandles();
        platform::ResetRegistry();
        manager_ = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        ASSERT_NE(manager_, nullptr);
    }
    void TearDown() override { platform::ResetServiceHandles(); }
    SC_HANDLE Create(const char* name, const char* image) {
        return CreateServiceA(manager_, name, name, SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
                              SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, image, nullptr, nullptr, nullptr,
                              nullptr, nullptr);
    }
    // A file of the Windows folder, e.g. "system32\\drivers\\x.sys".
    void DriverFile(const std::string& relative) {
        platform::testing::WriteFile(platform::ToUnixPath(("C:\\WINDOWS\\" + relative).c_str()), "sys");
    }
    bool KeyExists(const char* name) {
        HKEY k = nullptr;
        std::string path = std::string(platform::kServicesKey) + "\\" + name;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
        RegCloseKey(k);
        return true;
    }
    SC_HANDLE manager_ = nullptr;
};

TEST_F(Services, ALifeFromCreationToRemoval) {
    DriverFile("system32\\drivers\\Life.sys");
    SC_HANDLE s = Create("Life", "%SystemRoot%\\system32\\drivers\\Life.sys");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(KeyExists("Life"));
    SERVICE_STATUS status{};
    EXPECT_FALSE(ControlService(s, SERVICE_CONTROL_INTERROGATE, &status));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_NOT_ACTIVE));
    EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));

    ASSERT_TRUE(StartServiceA(s, 0, nullptr));
    EXPECT_FALSE(StartServiceA(s, 0, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_ALREADY_RUNNING));
    // The state belongs to the table, not to this process's handles.
    platform::ResetServiceHandles();
    manager_ = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    s = OpenServiceA(manager_, "life", SERVICE_ALL_ACCESS);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(ControlService(s, SERVICE_CONTROL_INTERROGATE, &status));
    EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));

    // Marked for deletion while it runs: it stays until stopped and its last handle is closed.
    ASSERT_TRUE(DeleteService(s));
    EXPECT_FALSE(DeleteService(s));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_MARKED_FOR_DELETE));
    EXPECT_EQ(Create("Life", "x.sys"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_MARKED_FOR_DELETE));
    ASSERT_TRUE(ControlService(s, SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_TRUE(KeyExists("Life"));
    EXPECT_TRUE(CloseServiceHandle(s));
    EXPECT_FALSE(KeyExists("Life"));
    EXPECT_FALSE(CloseServiceHandle(s)); // a closed handle is refused
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Services, RefusalsCarryTheWindowsCodes) {
    ASSERT_NE(Create("Twice", "x.sys"), nullptr);
    EXPECT_EQ(Create("Twice", "x.sys"), nullptr);
    EXPECT_EQ(GetLastError(), 0x431u);
    EXPECT_EQ(OpenServiceA(manager_, "Nobody", SERVICE_ALL_ACCESS), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
    EXPECT_EQ(Create("bad\\name", "x.sys"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(OpenSCManagerA("\\\\elsewhere", nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
    EXPECT_EQ(CreateServiceA(nullptr, "N", "N", 0, SERVICE_KERNEL_DRIVER, 0, 0, "x.sys", nullptr, nullptr,
                             nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // A service handle is no manager handle.
    SC_HANDLE s = OpenServiceA(manager_, "Twice", SERVICE_ALL_ACCESS);
    EXPECT_EQ(OpenServiceA(s, "Twice", SERVICE_ALL_ACCESS), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Services, StartLooksForTheImageWhereTheDriverLoaderWould) {
    DriverFile("system32\\drivers\\Here.sys");
    struct Case {
        const char* name;
        const char* image;
        bool starts;
    } cases[] = {
        {"Expanded", "%SystemRoot%\\system32\\drivers\\Here.sys", true},
        {"Rooted", "\\SystemRoot\\System32\\DRIVERS\\here.sys", true},
        {"Relative", "system32\\drivers\\Here.sys", true},
        {"Full", "C:\\WINDOWS\\system32\\drivers\\Here.sys", true},
        {"Missing", "%SystemRoot%\\system32\\drivers\\Missing.sys", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SC_HANDLE s = Create(c.name, c.image);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(StartServiceA(s, 0, nullptr), c.starts ? TRUE : FALSE);
        if (!c.starts) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        }
        CloseServiceHandle(s);
    }
}

// A change of the table that cannot be stored (the disk full) is answered as a failure, and the
// table stays as it was: no service half made, none started or marked for deletion.
TEST_F(Services, ChangesThatCannotBeStoredFail) {
    DriverFile("system32\\drivers\\Full.sys");
    SC_HANDLE first = Create("First", "system32\\drivers\\Full.sys");
    ASSERT_NE(first, nullptr);
    const std::string hive = platform::RootDir() + "/registry/HKLM.reg";
    // Room for the second service's key and its first value, not for the rest.
    const size_t key = std::string("\n[").size() + std::strlen(platform::kServicesKey) + std::string("\\Second]\n").size();
    const size_t room = platform::testing::ReadFile(hive).size() + key + 30;
    {
        platform::testing::FileSizeLimit limit(room);
        SetLastError(0);
        EXPECT_EQ(Create("Second", "system32\\drivers\\Full.sys"), nullptr);
        EXPECT_NE(GetLastError(), 0u);
    }
    EXPECT_FALSE(KeyExists("Second"));
    SERVICE_STATUS status{};
    {
        platform::testing::FileSizeLimit limit(8);
        EXPECT_FALSE(StartServiceA(first, 0, nullptr));
        EXPECT_FALSE(DeleteService(first));
    }
    EXPECT_TRUE(QueryServiceStatus(first, &status));
    EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
    ASSERT_TRUE(StartServiceA(first, 0, nullptr));
    {
        platform::testing::FileSizeLimit limit(8);
        EXPECT_FALSE(ControlService(first, SERVICE_CONTROL_STOP, &status));
    }
    EXPECT_TRUE(QueryServiceStatus(first, &status));
    EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));
    ASSERT_TRUE(ControlService(first, SERVICE_CONTROL_STOP, &status));
    ASSERT_TRUE(DeleteService(first));
    EXPECT_TRUE(CloseServiceHandle(first));
    EXPECT_FALSE(KeyExists("First"));
}

} // namespace
