/*
 * Runs the built Drvguard program against the test's platform root and compares its whole standard
 * output, then looks at the outcome from the test process through the registry and the service
 * manager. Tool and test therefore share one service table and one drivers folder, and a driver
 * file has to be in place before a create that is meant to succeed. The last test calls the
 * deletion routine in this process instead, because the file size limit it depends on is set here.
 */
#include <chrono>
#include <gtest/gtest.h>
#include <string>

#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"
#include "platform/win/Registry.h"
#include "platform/win/Service.h"
#include "tools/install/DriverServiceController.h"
#include "tools/testing/ToolRun.h"

namespace {

using tooltest::RunTool;

// Any failure to open the key counts as absence, so a true answer is the stronger evidence.
bool ServiceExists(const std::string& name) {
    HKEY key = nullptr;
    std::string path = std::string(platform::kServicesKey) + "\\" + name;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// The status starts zeroed, so a service that cannot be opened gives 0, which is none of the
// SERVICE_ states (SERVICE_STOPPED is 1). A comparison with SERVICE_RUNNING thus fails for a
// missing service too.
DWORD StateOf(const std::string& name) {
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE service = OpenServiceA(manager, name.c_str(), SERVICE_QUERY_STATUS);
    SERVICE_STATUS status{};
    if (service) QueryServiceStatus(service, &status);
    if (service) CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return status.dwCurrentState;
}

// A driver file in the system's drivers folder, so that a start can succeed.
void InstallDriverFile(const std::string& name) {
    std::string path = "C:\\WINDOWS\\system32\\drivers\\" + name + ".sys";
    // The create test expects a running service from this content, so the word "driver" is enough
    // for a start.
    platform::testing::WriteFile(platform::ToUnixPath(path.c_str()), "driver");
}

TEST(Drvguard, VersionAndHelpPrintTheirTexts) {
    EXPECT_EQ(
        RunTool("Drvguard", "version"),
        " Emulator Service Controoller\n Copyright (C) 2000 Corvane Corporation.\n All rights reserved.\n"
        " 28-Jul-2000 V1.00\n");
    EXPECT_EQ(
        RunTool("Drvguard", "HELP"),
        " drvguard option driver_name[ driver_name ... ]\n  <option>      :\n"
        "                 create : Device service start\n                 delete : Device service stop\n"
        "  <driver_name> :\n                 Driver name (Max 10)\n");
}

TEST(Drvguard, RefusesWhatItCannotDoAndChangesNothing) {
    // The arguments pass through a shell after the C++ compiler: the four backslashes in the
    // source are two in the string and one when the tool sees them. The single quotes likewise
    // belong to the shell and keep an empty name, a semicolon or an outer blank inside one
    // argument.
    const char* cases[] = {
        "",                                          // no argument
        "create",                                    // an option without names
        "start Qdrv",                                // another option word
        "create d1 d2 d3 d4 d5 d6 d7 d8 d9 d10 d11", // eleven names
        "create ..\\\\..\\\\evil",                   // a path out of the drivers folder
        "create sub/drv",
        "create c:drv",
        "create ''",               // an empty name
        "create Abcdefghijklmnop", // 16 characters
        "version extra",
        // Names the table of running services could not keep as they are.
        "create A=B", "create ';x'", "create '[x]'", "create ' x'", "create 'x '",
    };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        EXPECT_EQ(RunTool("Drvguard", args), "Error: Invalid syntax.\n");
    }
    // d1 is valid by itself, so its absence shows that the count of eleven was refused before the
    // first name was acted on.
    EXPECT_FALSE(ServiceExists("d1"));
    EXPECT_FALSE(ServiceExists("Abcdefghijklmnop"));
}

TEST(Drvguard, CreateStartsTheDriverAndRefusesAnExistingService) {
    InstallDriverFile("Qdrv");
    // The capital in "Create" is deliberate input: option words are accepted in either case, as
    // with "HELP" above.
    EXPECT_EQ(RunTool("Drvguard", "Create Qdrv"),
              "Qdrv creating service.\nQdrv service started successfully.\n");
    ASSERT_TRUE(ServiceExists("Qdrv"));
    EXPECT_EQ(StateOf("Qdrv"), static_cast<DWORD>(SERVICE_RUNNING));
    // 0x431 is 1073, ERROR_SERVICE_EXISTS. The running service is left alone, as the deletion that
    // follows still finds it.
    EXPECT_EQ(RunTool("Drvguard", "create Qdrv"),
              "Qdrv creating service.\nUnable to create Qdrv service (0x431).\n");

    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunTool("Drvguard", "delete Qdrv"), "Qdrv deleting existing service.\nQdrv service deleted.\n");
    // Deleting a running driver must take at least five seconds. Only this lower bound is checked,
    // on a steady clock that changes to the system time cannot disturb.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(ServiceExists("Qdrv"));
}

TEST(Drvguard, TakesUpToTenNames) {
    // No driver files exist for N1 to N10, so each create ends in error 2, file not found, and its
    // service is removed. Ten complete reports in the expected text prove that one failure does
    // not end the run.
    std::string expected;
    for (int i = 1; i <= 10; ++i) {
        std::string n = "N" + std::to_string(i);
        expected += n + " creating service.\nUnable to start " + n + " service for Driver (0x02).\nDeleting " + n +
                    " service for Driver\n";
    }
    EXPECT_EQ(RunTool("Drvguard", "create N1 N2 N3 N4 N5 N6 N7 N8 N9 N10"), expected);
}

// Also for a name of 15 characters, the longest the name's buffer holds (16 are refused above).
TEST(Drvguard, AStartThatFailsRemovesTheServiceAgain) {
    // Declaring the loop variable as std::string converts each literal, which the concatenations
    // below need. Fifteen characters and the terminator make 16 bytes.
    for (const std::string name : {"Nofile", "Abcdefghijklmno"}) {
        EXPECT_EQ(RunTool("Drvguard", "create " + name),
                  name + " creating service.\nUnable to start " + name + " service for Driver (0x02).\n" + "Deleting " +
                      name + " service for Driver\n");
        EXPECT_FALSE(ServiceExists(name));
    }
}

TEST(Drvguard, DeleteReportsWhatFailedAndGoesOnWithTheNextName) {
    InstallDriverFile("Stopped");
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    // The service is created but never started, so the deletion must also succeed when there is
    // nothing to stop.
    SC_HANDLE stopped = CreateServiceA(manager, "Stopped", "Stopped", SERVICE_ALL_ACCESS,
                                       SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                       "%SystemRoot%\\system32\\drivers\\Stopped.sys", nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
    ASSERT_NE(stopped, nullptr);
    // Windows removes a deleted service only once its last handle is closed, so keeping this one
    // would make the later absence check fail.
    CloseServiceHandle(stopped);
    // Already marked for deletion (this process still holds it): the deletion itself fails.
    SC_HANDLE marked = CreateServiceA(manager, "Marked", "Marked", SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
                                      SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, "x.sys", nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
    ASSERT_TRUE(DeleteService(marked));

    // The two failing names come first, so the deletion of Stopped shows that the tool carries on.
    // 0x424 is 1060, no such service, and 0x430 is 1072, already marked for deletion.
    EXPECT_EQ(RunTool("Drvguard", "delete Missing Marked Stopped"),
              "Missing deleting existing service.\nUnable to drlete Missing service (0x424).\n"
              "Marked deleting existing service.\nUnable to drlete Marked service (0x430).\n"
              "Stopped deleting existing service.\nStopped service deleted.\n");
    EXPECT_FALSE(ServiceExists("Stopped"));
    CloseServiceHandle(marked);
    CloseServiceHandle(manager);
    // Closing the last handle completes the deletion that was only pending until now.
    EXPECT_FALSE(ServiceExists("Marked"));
}

// A running driver whose stop cannot be stored (the disk full under the state file, not under the
// service table) still runs: it is not deleted, and the failure is said.
TEST(Drvguard, ADriverThatCannotBeStoppedIsNotSaidDeleted) {
    InstallDriverFile("Held");
    ASSERT_EQ(RunTool("Drvguard", "create Held"), "Held creating service.\nHeld service started successfully.\n");
    // Other sections make the state file much larger than the service table.
    const std::string state = platform::ToUnixPath("C:\\services.ini");
    // The added line alone is 65536 semicolons, a comment in an ini file, so the services already
    // recorded there keep their meaning.
    platform::testing::WriteFile(state, platform::testing::ReadFile(state) + "[Other]\n" + std::string(64 * 1024, ';') + "\n");
    // The limit lies between the two file sizes: with a 3000 byte HKLM.reg it is 7096, enough to
    // rewrite the registry but not the state file. This holds while HKLM.reg stays below about
    // 61440 bytes.
    const size_t room = platform::testing::ReadFile(platform::RootDir() + "/registry/HKLM.reg").size() + 4096;
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    testing::internal::CaptureStdout();
    {
        // The inner block confines the limit to this one call; the stop further down has to store
        // its state again.
        platform::testing::FileSizeLimit limit(room);
        drvguard::DeleteDriverService(manager, "Held");
    }
    const std::string said = testing::internal::GetCapturedStdout();
    CloseServiceHandle(manager);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // that leaves the error number open.
    EXPECT_EQ(said.rfind("Held deleting existing service.\nUnable to drlete Held service (0x", 0), 0u) << said;
    EXPECT_EQ(StateOf("Held"), static_cast<DWORD>(SERVICE_RUNNING));
    // Not marked for deletion: stopped now, it stays until deleted.
    manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE held = OpenServiceA(manager, "Held", SERVICE_ALL_ACCESS);
    SERVICE_STATUS status{};
    EXPECT_TRUE(ControlService(held, SERVICE_CONTROL_STOP, &status));
    EXPECT_TRUE(ServiceExists("Held"));
    // Success here also proves that the failed attempt left no deletion mark, since a marked
    // service would refuse a second deletion.
    EXPECT_TRUE(DeleteService(held));
    CloseServiceHandle(held);
    CloseServiceHandle(manager);
    EXPECT_FALSE(ServiceExists("Held"));
}

} // namespace
