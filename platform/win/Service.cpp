#include "platform/win/Service.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/win/CodePage.h"
#include "platform/win/PathMap.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"

namespace {

constexpr char kStateFile[] = "C:\\services.ini";
constexpr char kRunning[] = "Running";

struct ServiceHandle {
    bool manager = false;
    std::string name; // services only
};

struct Table {
    std::mutex lock;
    std::map<uintptr_t, ServiceHandle> handles;
    uintptr_t next = 0x5C000;
};

Table& Handles() {
    static auto* t = new Table;
    return *t;
}

std::string KeyOf(const std::string& name) {
    // Appended in place: the same text made of temporaries ("a" + "b" + name) trips a false bounds
    // warning of the optimised build.
    std::string key(platform::kServicesKey);
    key.reserve(key.size() + 1 + name.size());
    key += '\\';
    key += name;
    return key;
}

bool ValidName(const char* name) {
    if (!name || !*name || std::strlen(name) > 256) return false;
    return !std::strpbrk(name, "\\/") && platform::StorableServiceName(name);
}

bool Exists(const std::string& name) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyOf(name).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    RegCloseKey(k);
    return true;
}

DWORD ReadDword(const std::string& name, const char* value, DWORD fallback) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyOf(name).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return fallback;
    DWORD type = 0, data = 0, size = sizeof data;
    LSTATUS s = RegQueryValueExA(k, value, nullptr, &type, reinterpret_cast<LPBYTE>(&data), &size);
    RegCloseKey(k);
    return s == ERROR_SUCCESS && type == REG_DWORD ? data : fallback;
}

std::string ReadText(const std::string& name, const char* value) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyOf(name).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "";
    char buf[1024] = {0};
    DWORD type = 0, size = sizeof buf - 1;
    LSTATUS s = RegQueryValueExA(k, value, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
    RegCloseKey(k);
    return s == ERROR_SUCCESS ? std::string(buf) : std::string();
}

LSTATUS SetDword(HKEY k, const char* value, DWORD data) {
    return RegSetValueExA(k, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}
LSTATUS SetText(HKEY k, const char* value, DWORD type, const char* text) {
    return RegSetValueExA(k, value, 0, type, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(std::strlen(text) + 1));
}

bool Running(const std::string& name) {
    return GetPrivateProfileIntA(kRunning, name.c_str(), 0, kStateFile) == SERVICE_RUNNING;
}
// False, with the profile's error, when the state could not be stored.
bool SetRunning(const std::string& name, bool running) {
    return WritePrivateProfileStringA(kRunning, name.c_str(), running ? "4" : nullptr, kStateFile) != FALSE;
}

// Deletes a key with everything below it.
void DeleteTree(HKEY parent, const std::string& path) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_ALL_ACCESS, &k) == ERROR_SUCCESS) {
        std::vector<std::string> children;
        char name[256];
        for (DWORD i = 0;; ++i) {
            DWORD n = sizeof name;
            if (RegEnumKeyExA(k, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            children.emplace_back(name);
        }
        RegCloseKey(k);
        for (const std::string& c : children)
            DeleteTree(parent, path + "\\" + c);
    }
    RegDeleteKeyA(parent, path.c_str());
}

// A service marked for deletion goes once it is stopped and nobody here holds a handle to it.
// Called with the table's lock held.
void RemoveIfDone(Table& t, const std::string& name) {
    if (!ReadDword(name, "DeleteFlag", 0) || Running(name)) return;
    for (const auto& [h, e] : t.handles)
        if (!e.manager && lstrcmpiA(e.name.c_str(), name.c_str()) == 0) return;
    DeleteTree(HKEY_LOCAL_MACHINE, KeyOf(name));
    SetRunning(name, false);
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    return s.size() >= n && lstrcmpiA(s.substr(0, n).c_str(), prefix) == 0;
}

// Whether the image file exists: "%SystemRoot%" and a leading "\SystemRoot\" name the Windows
// folder, and a path without a drive is taken from the Windows folder, as the driver loader does.
bool ImageExists(std::string path) {
    std::string windows = platform::WindowsDirectory();
    if (StartsWithNoCase(path, "%SystemRoot%"))
        path = windows + path.substr(12);
    else if (StartsWithNoCase(path, "\\SystemRoot\\"))
        path = windows + path.substr(11);
    else if (path.size() < 2 || path[1] != ':')
        path = windows + (path.empty() || path[0] != '\\' ? "\\" : "") + path;
    std::string unix = platform::ToUnixPath(path.c_str());
    struct stat st;
    return !unix.empty() && stat(unix.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entry of a handle of the kind asked for (manager or service); null with ERROR_INVALID_HANDLE.
ServiceHandle* Need(Table& t, SC_HANDLE h, bool manager) {
    auto it = t.handles.find(reinterpret_cast<uintptr_t>(h));
    if (it == t.handles.end() || it->second.manager != manager) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &it->second;
}

SC_HANDLE NewHandle(Table& t, ServiceHandle e) {
    t.next += 8;
    t.handles[t.next] = std::move(e);
    return reinterpret_cast<SC_HANDLE>(t.next);
}

SERVICE_STATUS StatusOf(const std::string& name) {
    SERVICE_STATUS s{};
    s.dwServiceType = ReadDword(name, "Type", SERVICE_KERNEL_DRIVER);
    bool running = Running(name);
    s.dwCurrentState = running ? SERVICE_RUNNING : SERVICE_STOPPED;
    s.dwControlsAccepted = running ? SERVICE_ACCEPT_STOP : 0;
    return s;
}

} // namespace

namespace platform {
bool StorableServiceName(const char* name) {
    if (!name || !*name || std::strpbrk(name, "=\r\n") || *name == ';' || *name == '[') return false;
    const char last = name[std::strlen(name) - 1];
    return *name != ' ' && *name != '\t' && last != ' ' && last != '\t';
}

void ResetServiceHandles() {
    auto& t = Handles();
    std::lock_guard g(t.lock);
    t.handles.clear();
}
} // namespace platform

SC_HANDLE OpenSCManagerA(LPCSTR machine, LPCSTR, DWORD) {
    if (machine && *machine) {
        SetLastError(RPC_S_SERVER_UNAVAILABLE);
        return nullptr;
    }
    auto& t = Handles();
    std::lock_guard g(t.lock);
    return NewHandle(t, ServiceHandle{true, ""});
}

SC_HANDLE CreateServiceA(SC_HANDLE manager, LPCSTR name, LPCSTR displayName, DWORD, DWORD type, DWORD start,
                         DWORD errorControl, LPCSTR binaryPath, LPCSTR loadOrderGroup, LPDWORD tagId, LPCSTR,
                         LPCSTR, LPCSTR) {
    auto& t = Handles();
    std::lock_guard g(t.lock);
    if (!Need(t, manager, true)) return nullptr;
    if (!ValidName(name) || !binaryPath || !*binaryPath) {
        SetLastError(!ValidName(name) ? ERROR_INVALID_NAME : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (Exists(name)) {
        SetLastError(ReadDword(name, "DeleteFlag", 0) ? ERROR_SERVICE_MARKED_FOR_DELETE
                                                      : ERROR_SERVICE_EXISTS);
        return nullptr;
    }
    HKEY k = nullptr;
    LSTATUS s = RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyOf(name).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_ALL_ACCESS, nullptr, &k, nullptr);
    if (s != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(s));
        return nullptr;
    }
    // A service whose values could not all be stored is not made: its key goes again.
    s = SetDword(k, "Type", type);
    if (s == ERROR_SUCCESS) s = SetDword(k, "Start", start);
    if (s == ERROR_SUCCESS) s = SetDword(k, "ErrorControl", errorControl);
    if (s == ERROR_SUCCESS) s = SetText(k, "ImagePath", REG_EXPAND_SZ, binaryPath);
    if (s == ERROR_SUCCESS) s = SetText(k, "DisplayName", REG_SZ, displayName && *displayName ? displayName : name);
    if (s == ERROR_SUCCESS && loadOrderGroup && *loadOrderGroup) s = SetText(k, "Group", REG_SZ, loadOrderGroup);
    RegCloseKey(k);
    if (s != ERROR_SUCCESS) {
        DeleteTree(HKEY_LOCAL_MACHINE, KeyOf(name));
        SetLastError(static_cast<DWORD>(s));
        return nullptr;
    }
    if (tagId) *tagId = 0;
    SetRunning(name, false);
    return NewHandle(t, ServiceHandle{false, name});
}

SC_HANDLE OpenServiceA(SC_HANDLE manager, LPCSTR name, DWORD) {
    auto& t = Handles();
    std::lock_guard g(t.lock);
    if (!Need(t, manager, true)) return nullptr;
    if (!ValidName(name)) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    if (!Exists(name)) {
        SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
        return nullptr;
    }
    return NewHandle(t, ServiceHandle{false, name});
}

BOOL StartServiceA(SC_HANDLE service, DWORD, LPCSTR*) {
    auto& t = Handles();
    std::lock_guard g(t.lock);
    ServiceHandle* e = Need(t, service, false);
    if (!e) return FALSE;
    DWORD error = ERROR_SUCCESS;
    if (!Exists(e->name))
        error = ERROR_SERVICE_DOES_NOT_EXIST;
    else if (ReadDword(e->name, "DeleteFlag", 0))
        error = ERROR_SERVICE_MARKED_FOR_DELETE;
    else if (ReadDword(e->name, "Start", SERVICE_DEMAND_START) == SERVICE_DISABLED)
        error = ERROR_SERVICE_DISABLED;
    else if (Running(e->name))
        error = ERROR_SERVICE_ALREADY_RUNNING;
    else if (!ImageExists(ReadText(e->name, "ImagePath")))
        error = ERROR_FILE_NOT_FOUND;
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return SetRunning(e->name, true) ? TRUE : FALSE;
}

BOOL ControlService(SC_HANDLE service, DWORD control, LPSERVICE_STATUS status) {
    auto& t = Handles();
    std::lock_guard g(t.lock);
    ServiceHandle* e = Need(t, service, false);
    if (!e) return FALSE;
    if (!status) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string name = e->name;
    if (control != SERVICE_CONTROL_INTERROGATE && control != SERVICE_CONTROL_STOP) {
        SetLastError(ERROR_INVALID_SERVICE_CONTROL);
        return FALSE;
    }
    *status = StatusOf(name);
    if (!Running(name)) {
        SetLastError(ERROR_SERVICE_NOT_ACTIVE);
        return FALSE;
    }
    if (control == SERVICE_CONTROL_STOP) {
        if (!SetRunning(name, false)) return FALSE;
        *status = StatusOf(name);
        RemoveIfDone(t, name);
    }
    return TRUE;
}

BOOL QueryServiceStatus(SC_HANDLE service, LPSERVICE_STATUS status) {
    auto& t = Handles();
    std::lock_guard g(t.lock);
    ServiceHandle* e = Need(t, service, false);
    if (!e) return FALSE;
    if (!status) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *status = StatusOf(e->name);
    return TRUE;
}

BOOL DeleteService(SC_HANDLE service) {
    auto& t = Handles();
    std::lock_guard g(t.lock);
    ServiceHandle* e = Need(t, service, false);
    if (!e) return FALSE;
    if (!Exists(e->name)) {
        SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
        return FALSE;
    }
    if (ReadDword(e->name, "DeleteFlag", 0)) {
        SetLastError(ERROR_SERVICE_MARKED_FOR_DELETE);
        return FALSE;
    }
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyOf(e->name).c_str(), 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const LSTATUS s = SetDword(k, "DeleteFlag", 1);
    RegCloseKey(k);
    if (s != ERROR_SUCCESS) SetLastError(static_cast<DWORD>(s));
    return s == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL CloseServiceHandle(SC_HANDLE handle) {
    auto& t = Handles();
    std::lock_guard g(t.lock);
    auto it = t.handles.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ServiceHandle e = it->second;
    t.handles.erase(it);
    if (!e.manager) RemoveIfDone(t, e.name);
    return TRUE;
}
