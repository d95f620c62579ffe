#include "tools/install/DriverServiceController.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"

namespace drvguard {
namespace {

constexpr int kMaxDrivers = 10;
constexpr size_t kMaxNameLength = 15; // the name's 16-byte buffer

void PrintSyntaxError() {
    std::printf("Error: Invalid syntax.\n");
}

// A driver name fits its buffer, names a file of the drivers folder, never a path out of it, and is
// a name the service table can keep (which services run is kept by name).
bool ValidDriverName(const char* name) {
    size_t n = std::strlen(name);
    return n > 0 && n <= kMaxNameLength && !std::strpbrk(name, "\\/:") && platform::StorableServiceName(name);
}

} // namespace

void PrintControllerBanner() {
    std::printf(" Emulator Service Controoller\n");
    std::printf(" Copyright (C) 2000 Corvane Corporation.\n");
    std::printf(" All rights reserved.\n");
    std::printf(" 28-Jul-2000 V1.00\n");
}

void PrintControllerUsage() {
    std::printf(" drvguard option driver_name[ driver_name ... ]\n");
    std::printf("  <option>      :\n");
    std::printf("                 create : Device service start\n");
    std::printf("                 delete : Device service stop\n");
    std::printf("  <driver_name> :\n");
    std::printf("                 Driver name (Max 10)\n");
}

void CreateDriverService(SC_HANDLE manager, const char* name) {
    std::printf("%s creating service.\n", name);
    std::string path = std::string("%SystemRoot%\\system32\\drivers\\") + name + ".sys";
    SC_HANDLE service =
        CreateServiceA(manager, name, name, SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER, SERVICE_AUTO_START,
                       SERVICE_ERROR_NORMAL, path.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!service) {
        std::printf("Unable to create %s service (0x%02x).\n", name, static_cast<unsigned>(GetLastError()));
        return;
    }
    CloseServiceHandle(service);
    service = OpenServiceA(manager, name, SERVICE_ALL_ACCESS);
    if (service && StartServiceA(service, 0, nullptr)) {
        std::printf("%s service started successfully.\n", name);
    } else {
        std::printf("Unable to start %s service for Driver (0x%02x).\n", name,
                    static_cast<unsigned>(GetLastError()));
        std::printf("Deleting %s service for Driver\n", name);
        if (service) DeleteService(service);
    }
    if (service) CloseServiceHandle(service);
}

void DeleteDriverService(SC_HANDLE manager, const char* name) {
    std::printf("%s deleting existing service.\n", name);
    SC_HANDLE service = OpenServiceA(manager, name, SERVICE_ALL_ACCESS);
    if (!service) {
        std::printf("Unable to drlete %s service (0x%02x).\n", name, static_cast<unsigned>(GetLastError()));
        return;
    }
    // A driver that runs or is about to (an even state) is stopped first; without an answer to
    // the query nothing is known to run, so no stop is sent.
    SERVICE_STATUS status{};
    if (ControlService(service, SERVICE_CONTROL_INTERROGATE, &status) && status.dwCurrentState % 2 == 0) {
        // A driver that could not be stopped still runs: it is not deleted, and the failure is said.
        if (!ControlService(service, SERVICE_CONTROL_STOP, &status)) {
            std::printf("Unable to drlete %s service (0x%02x).\n", name, static_cast<unsigned>(GetLastError()));
            CloseServiceHandle(service);
            return;
        }
        Sleep(5000);
    }
    if (DeleteService(service))
        std::printf("%s service deleted.\n", name);
    else
        std::printf("Unable to drlete %s service (0x%02x).\n", name, static_cast<unsigned>(GetLastError()));
    CloseServiceHandle(service);
}

int RunDriverServiceCommand(int argc, const char* const* argv) {
    int args = argc - 1;
    if (args == 1) {
        if (lstrcmpiA(argv[1], "version") == 0)
            PrintControllerBanner();
        else if (lstrcmpiA(argv[1], "help") == 0)
            PrintControllerUsage();
        else
            PrintSyntaxError();
        return 0;
    }
    if (args < 2 || args - 1 > kMaxDrivers) {
        PrintSyntaxError();
        return 0;
    }
    bool create = lstrcmpiA(argv[1], "create") == 0;
    bool remove = lstrcmpiA(argv[1], "delete") == 0;
    if (!create && !remove) {
        PrintSyntaxError();
        return 0;
    }
    for (int i = 2; i < argc; ++i)
        if (!ValidDriverName(argv[i])) {
            PrintSyntaxError();
            return 0;
        }
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    for (int i = 2; i < argc; ++i) {
        if (create)
            CreateDriverService(manager, argv[i]);
        else
            DeleteDriverService(manager, argv[i]);
    }
    if (manager) CloseServiceHandle(manager);
    return 0;
}

} // namespace drvguard
