#pragma once
// The service control manager over a file-backed service table. A service's configuration lives
// where Windows keeps it, in the registry under HKEY_LOCAL_MACHINE
// "SYSTEM\CurrentControlSet\Services\<name>" (Type, Start, ErrorControl, ImagePath, DisplayName,
// DeleteFlag); whether it runs is kept in "C:\services.ini" of the platform root, so that one
// process sees what another started. Nothing is executed: starting a service checks that its image
// file exists (ImagePath with %SystemRoot% expanded to the Windows folder, or a path relative to
// it) and marks it running. DeleteService marks a service for deletion; it is removed once it is
// stopped and this process holds no handle to it. Only the local machine is served.
#include "platform/win/Error.h"
#include "platform/win/WinTypes.h"

struct SC_HANDLE__;
typedef SC_HANDLE__* SC_HANDLE;

#define SC_MANAGER_CONNECT 0x0001
#define SC_MANAGER_CREATE_SERVICE 0x0002
#define SC_MANAGER_ENUMERATE_SERVICE 0x0004
#define SC_MANAGER_ALL_ACCESS 0xF003F
#define SERVICE_QUERY_STATUS 0x0004
#define SERVICE_START 0x0010
#define SERVICE_STOP 0x0020
#define SERVICE_INTERROGATE 0x0080
#define SERVICE_ALL_ACCESS 0xF01FF
#define DELETE 0x00010000

#define SERVICE_KERNEL_DRIVER 0x00000001
#define SERVICE_FILE_SYSTEM_DRIVER 0x00000002
#define SERVICE_WIN32_OWN_PROCESS 0x00000010
#define SERVICE_WIN32_SHARE_PROCESS 0x00000020
#define SERVICE_BOOT_START 0x00000000
#define SERVICE_SYSTEM_START 0x00000001
#define SERVICE_AUTO_START 0x00000002
#define SERVICE_DEMAND_START 0x00000003
#define SERVICE_DISABLED 0x00000004
#define SERVICE_ERROR_IGNORE 0x00000000
#define SERVICE_ERROR_NORMAL 0x00000001

#define SERVICE_CONTROL_STOP 0x00000001
#define SERVICE_CONTROL_PAUSE 0x00000002
#define SERVICE_CONTROL_CONTINUE 0x00000003
#define SERVICE_CONTROL_INTERROGATE 0x00000004

#define SERVICE_STOPPED 0x00000001
#define SERVICE_START_PENDING 0x00000002
#define SERVICE_STOP_PENDING 0x00000003
#define SERVICE_RUNNING 0x00000004
#define SERVICE_CONTINUE_PENDING 0x00000005
#define SERVICE_PAUSE_PENDING 0x00000006
#define SERVICE_PAUSED 0x00000007
#define SERVICE_ACCEPT_STOP 0x00000001

#define ERROR_INVALID_SERVICE_CONTROL 1052L
#define ERROR_INVALID_SERVICE_ACCOUNT 1057L
#define ERROR_SERVICE_DISABLED 1058L
#define RPC_S_SERVER_UNAVAILABLE 1722L

typedef struct _SERVICE_STATUS {
    DWORD dwServiceType;
    DWORD dwCurrentState;
    DWORD dwControlsAccepted;
    DWORD dwWin32ExitCode;
    DWORD dwServiceSpecificExitCode;
    DWORD dwCheckPoint;
    DWORD dwWaitHint;
} SERVICE_STATUS, *LPSERVICE_STATUS;

SC_HANDLE OpenSCManagerA(LPCSTR machine, LPCSTR database, DWORD access);
SC_HANDLE CreateServiceA(SC_HANDLE manager, LPCSTR name, LPCSTR displayName, DWORD access, DWORD type,
                         DWORD start, DWORD errorControl, LPCSTR binaryPath, LPCSTR loadOrderGroup,
                         LPDWORD tagId, LPCSTR dependencies, LPCSTR account, LPCSTR password);
SC_HANDLE OpenServiceA(SC_HANDLE manager, LPCSTR name, DWORD access);
BOOL StartServiceA(SC_HANDLE service, DWORD argc, LPCSTR* argv);
// INTERROGATE and STOP; a service that is not running answers ERROR_SERVICE_NOT_ACTIVE with its
// status (stopped) filled in.
BOOL ControlService(SC_HANDLE service, DWORD control, LPSERVICE_STATUS status);
BOOL QueryServiceStatus(SC_HANDLE service, LPSERVICE_STATUS status);
BOOL DeleteService(SC_HANDLE service);
BOOL CloseServiceHandle(SC_HANDLE handle);

inline SC_HANDLE OpenSCManager(LPCSTR machine, LPCSTR database, DWORD access) {
    return OpenSCManagerA(machine, database, access);
}
inline SC_HANDLE CreateService(SC_HANDLE manager, LPCSTR name, LPCSTR displayName, DWORD access, DWORD type,
                               DWORD start, DWORD errorControl, LPCSTR binaryPath, LPCSTR loadOrderGroup,
                               LPDWORD tagId, LPCSTR dependencies, LPCSTR account, LPCSTR password) {
    return CreateServiceA(manager, name, displayName, access, type, start, errorControl, binaryPath,
                          loadOrderGroup, tagId, dependencies, account, password);
}
inline SC_HANDLE OpenService(SC_HANDLE manager, LPCSTR name, DWORD access) {
    return OpenServiceA(manager, name, access);
}
inline BOOL StartService(SC_HANDLE service, DWORD argc, LPCSTR* argv) {
    return StartServiceA(service, argc, argv);
}

namespace platform {
// The registry key that holds the services.
inline constexpr char kServicesKey[] = "SYSTEM\\CurrentControlSet\\Services";
// Whether the table can hold a service of this name: which services run is kept in a profile file,
// whose keys hold no '=' or line end, begin with no ';' or '[' and lose blanks at their ends. A
// service name of any other form is refused (ERROR_INVALID_NAME).
bool StorableServiceName(const char* name);
// For tests: closes every service handle (the table itself lives in the registry and the root).
void ResetServiceHandles();
} // namespace platform
