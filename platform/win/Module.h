#pragma once
// Modules over the dynamic loader. An HMODULE is the loader's handle of a loaded object. Names keep
// the system's form ("Wirelane.dll" is an ELF shared object of that name); a name without an
// extension gets ".dll", a trailing dot means no extension. A name without a folder is looked for,
// case-insensitively, in the calling module's folder, then the executable's folder, the current
// directory and the Windows folders of the platform root. GetProcAddress finds only the module's
// own exports, not those of the libraries it uses.
#include <string>

#include "platform/win/Error.h"
#include "platform/win/WinTypes.h"

HMODULE LoadLibraryA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// The Windows form of the module's path (null: the executable).
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
// A module already loaded, by file name or path (null: the executable); no reference is taken.
HMODULE GetModuleHandleA(LPCSTR name);

inline HMODULE LoadLibrary(LPCSTR name) {
    return LoadLibraryA(name);
}
inline DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
    return GetModuleFileNameA(module, buffer, size);
}
inline HMODULE GetModuleHandle(LPCSTR name) {
    return GetModuleHandleA(name);
}

namespace platform {
// The module that holds an address (code or data), e.g. a module's own handle; no reference taken.
HMODULE ModuleFromAddress(const void* address);
// LoadLibraryA with the calling module's folder given (a Unix path).
HMODULE LoadModuleFrom(const char* name, const std::string& callerFolder);
// The loader's message for the last failed load on this thread.
std::string LastLoadError();
// The loader's flag that keeps a library mapped after FreeLibrary (RTLD_NODELETE) when the process
// was started with ZOR_KEEP_LIBRARIES set, else 0. A coverage-guided fuzzer reads each library's
// counters after every input, also after the input unloaded the library; the host's tests keep
// the libraries they load mapped, as a zorhost session does.
int KeepMappedFlag();
// The Unix path the executable gives as its own file name (GetModuleFileNameA), so that what a
// program keeps beside itself (its help file) is looked for there; empty: where it lies. Libraries
// are still looked for beside the executable itself.
void SetProgramPath(const std::string& unixPath);
} // namespace platform
