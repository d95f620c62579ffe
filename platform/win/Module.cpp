#include "platform/win/Module.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <string>
#include <type_traits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/afx/App.h"
#include "platform/win/PathMap.h"

namespace {

thread_local std::string lastLoadError;

std::string ExecutablePath() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    return std::string(buf, static_cast<size_t>(n));
}

std::string FolderOf(const std::string& unixPath) {
    size_t slash = unixPath.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : unixPath.substr(0, slash);
}

// Runs f with the loader's list of objects held still: dl_iterate_phdr holds the lock that
// dlopen and dlclose take to change that list.
template <class F> void UnderLoaderLock(F&& f) {
    using Fn = std::remove_reference_t<F>;
    dl_iterate_phdr(
        [](dl_phdr_info*, size_t, void* data) -> int {
            (*static_cast<Fn*>(data))();
            return 1;
        },
        &f);
}

bool IsLoaded(HMODULE module) {
    bool found = false;
    UnderLoaderLock([&] {
        for (link_map* m = _r_debug.r_map; m && !found; m = m->l_next)
            found = reinterpret_cast<HMODULE>(m) == module;
    });
    return found;
}

std::mutex programPathLock;
std::string programPath; // where the executable answers it lies; empty: where it does

std::string UnixPathOf(const link_map* m) {
    if (!m->l_name || !*m->l_name) {
        std::lock_guard<std::mutex> hold(programPathLock);
        return programPath.empty() ? ExecutablePath() : programPath;
    }
    return m->l_name;
}

// The file name a module request means: ".dll" added when there is no extension.
std::string WithExtension(const std::string& name) {
    const char* lastSep = nullptr;
    const char* lastDot = nullptr;
    const char* last = nullptr;
    for (const char* p = name.c_str(); *p; p = CharNextA(p)) {
        if (*p == '\\' || *p == '/')
            lastSep = p;
        else if (*p == '.')
            lastDot = p;
        last = p;
    }
    if (last && *last == '.') return name.substr(0, name.size() - 1);
    if (!lastDot || (lastSep && lastDot < lastSep)) return name + ".dll";
    return name;
}

bool HasFolder(const std::string& name) {
    for (const char* p = name.c_str(); *p; p = CharNextA(p))
        if (*p == '\\' || *p == '/' || *p == ':') return true;
    return false;
}

bool IsFile(const std::string& unixPath) {
    struct stat st;
    return stat(unixPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

HMODULE Open(const std::string& unixPath) {
    void* h = dlopen(unixPath.c_str(), RTLD_NOW | RTLD_LOCAL | platform::KeepMappedFlag());
    if (!h) {
        const char* e = dlerror();
        lastLoadError = e ? e : "";
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    // A library's application object starts once it is loaded; its refusal fails the load.
    if (!platform::InitializeModuleApplication(static_cast<HMODULE>(h))) {
        dlclose(h);
        lastLoadError = "initialisation failed: " + unixPath;
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    return static_cast<HMODULE>(h);
}

} // namespace

namespace platform {

int KeepMappedFlag() {
    static const int flag = std::getenv("ZOR_KEEP_LIBRARIES") ? RTLD_NODELETE : 0;
    return flag;
}

HMODULE ModuleFromAddress(const void* address) {
    Dl_info info;
    link_map* map = nullptr;
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map) return nullptr;
    return reinterpret_cast<HMODULE>(map);
}

HMODULE LoadModuleFrom(const char* name, const std::string& callerFolder) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string file = WithExtension(name);
    if (HasFolder(file)) {
        std::string upath = ToUnixPath(file.c_str());
        if (upath.empty() || !IsFile(upath)) {
            lastLoadError = "not found: " + file;
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        return Open(upath);
    }
    std::vector<std::string> folders;
    if (!callerFolder.empty()) folders.push_back(ToWindowsPath(callerFolder));
    folders.push_back(ToWindowsPath(FolderOf(ExecutablePath())));
    folders.push_back(CurrentDirectory());
    folders.push_back(SystemDirectory());
    folders.push_back(WindowsDirectory());
    for (const std::string& folder : folders) {
        std::string win = folder + (folder.back() == '\\' ? "" : "\\") + file;
        std::string upath = ToUnixPath(win.c_str());
        if (!upath.empty() && IsFile(upath)) return Open(upath);
    }
    lastLoadError = "not found: " + file;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

std::string LastLoadError() {
    return lastLoadError;
}

void SetProgramPath(const std::string& unixPath) {
    std::lock_guard<std::mutex> hold(programPathLock);
    programPath = unixPath;
}

} // namespace platform

__attribute__((noinline)) HMODULE LoadLibraryA(LPCSTR name) {
    std::string callerFolder;
    if (HMODULE caller = platform::ModuleFromAddress(__builtin_return_address(0)))
        callerFolder = FolderOf(UnixPathOf(reinterpret_cast<link_map*>(caller)));
    return platform::LoadModuleFrom(name, callerFolder);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    if (!module) module = GetModuleHandleA(nullptr);
    if (!name || reinterpret_cast<uintptr_t>(name) < 0x10000 || !IsLoaded(module)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* sym = dlsym(module, name);
    if (!sym || platform::ModuleFromAddress(sym) != module) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return sym;
}

BOOL FreeLibrary(HMODULE module) {
    if (!module || !IsLoaded(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    dlclose(module);
    return TRUE;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    if (!module) module = GetModuleHandleA(nullptr);
    if (!IsLoaded(module)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    std::string path = platform::ToWindowsPath(UnixPathOf(reinterpret_cast<link_map*>(module)));
    if (size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() + 1 > size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

HMODULE GetModuleHandleA(LPCSTR name) {
    if (!name) return reinterpret_cast<HMODULE>(_r_debug.r_map);
    std::string file = WithExtension(name);
    bool byPath = HasFolder(file);
    std::string wanted = byPath ? platform::ToUnixPath(file.c_str()) : file;
    std::vector<std::pair<link_map*, std::string>> loaded;
    UnderLoaderLock([&] {
        for (link_map* m = _r_debug.r_map; m; m = m->l_next)
            loaded.emplace_back(m, m->l_name ? m->l_name : "");
    });
    for (auto& [m, name] : loaded) {
        std::string path = name.empty() ? ExecutablePath() : name;
        if (byPath) {
            if (path == wanted) return reinterpret_cast<HMODULE>(m);
        } else {
            size_t slash = path.find_last_of('/');
            std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
            if (platform::SameNameNoCase(base.c_str(), wanted.c_str())) return reinterpret_cast<HMODULE>(m);
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}
