#include "platform/win/System.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <pwd.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/win/Error.h"
#include "platform/win/SystemFacts.h"

namespace {
const char* SystemText(DWORD code) {
    switch (code) {
    case ERROR_SUCCESS: return "The operation completed successfully.";
    case ERROR_INVALID_FUNCTION: return "Incorrect function.";
    case ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND: return "The system cannot find the path specified.";
    case ERROR_TOO_MANY_OPEN_FILES: return "The system cannot open the file.";
    case ERROR_ACCESS_DENIED: return "Access is denied.";
    case ERROR_INVALID_HANDLE: return "The handle is invalid.";
    case ERROR_NOT_ENOUGH_MEMORY: return "Not enough storage is available to process this command.";
    case ERROR_BAD_FORMAT: return "An attempt was made to load a program with an incorrect format.";
    case ERROR_INVALID_DATA: return "The data is invalid.";
    case ERROR_OUTOFMEMORY: return "Not enough storage is available to complete this operation.";
    case ERROR_INVALID_DRIVE: return "The system cannot find the drive specified.";
    case ERROR_NO_MORE_FILES: return "There are no more files.";
    case ERROR_NOT_READY: return "The device is not ready.";
    case ERROR_GEN_FAILURE: return "A device attached to the system is not functioning.";
    case ERROR_SHARING_VIOLATION:
        return "The process cannot access the file because it is being used by another process.";
    case ERROR_HANDLE_EOF: return "Reached the end of the file.";
    case ERROR_DISK_FULL: return "There is not enough space on the disk.";
    case ERROR_NOT_SUPPORTED: return "The request is not supported.";
    case ERROR_FILE_EXISTS: return "The file exists.";
    case ERROR_INVALID_PARAMETER: return "The parameter is incorrect.";
    case ERROR_INSUFFICIENT_BUFFER: return "The data area passed to a system call is too small.";
    case ERROR_INVALID_NAME: return "The filename, directory name, or volume label syntax is incorrect.";
    case ERROR_MOD_NOT_FOUND: return "The specified module could not be found.";
    case ERROR_PROC_NOT_FOUND: return "The specified procedure could not be found.";
    case ERROR_DIR_NOT_EMPTY: return "The directory is not empty.";
    case ERROR_ALREADY_EXISTS: return "Cannot create a file when that file already exists.";
    case ERROR_MORE_DATA: return "More data is available.";
    case ERROR_NO_MORE_ITEMS: return "No more data is available.";
    case ERROR_OPERATION_ABORTED: return "The I/O operation has been aborted because of either a thread exit or an application request.";
    case ERROR_IO_PENDING: return "Overlapped I/O operation is in progress.";
    case ERROR_DEVICE_NOT_CONNECTED: return "The device is not connected.";
    case ERROR_SERVICE_DOES_NOT_EXIST: return "The specified service does not exist as an installed service.";
    case ERROR_SERVICE_ALREADY_RUNNING: return "An instance of the service is already running.";
    case ERROR_SERVICE_NOT_ACTIVE: return "The service has not been started.";
    case ERROR_SERVICE_EXISTS: return "The specified service already exists.";
    case ERROR_TIMEOUT: return "This operation returned because the timeout period expired.";
    default: return nullptr;
    }
}

LPVOID AllocZeroable(UINT flags, SIZE_T bytes, UINT zeroFlag) {
    void* p = std::malloc(bytes ? bytes : 1);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (flags & zeroFlag) std::memset(p, 0, bytes ? bytes : 1);
    return p;
}
} // namespace

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    platform::ReadVersionSetting(*info);
    return TRUE;
}

DWORD GetVersion() {
    OSVERSIONINFOA v{};
    platform::ReadVersionSetting(v);
    DWORD build = v.dwBuildNumber & 0x7FFF;
    if (v.dwPlatformId != VER_PLATFORM_WIN32_NT) build |= 0x8000;
    return (v.dwMajorVersion & 0xFF) | ((v.dwMinorVersion & 0xFF) << 8) | (build << 16);
}

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD, LPSTR buffer, DWORD size, va_list*) {
    std::string text;
    if (flags & FORMAT_MESSAGE_FROM_STRING) {
        text = source ? static_cast<const char*>(source) : "";
    } else if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
        const char* t = SystemText(messageId);
        if (!t) {
            SetLastError(ERROR_MR_MID_NOT_FOUND);
            return 0;
        }
        text = std::string(t) + "\r\n";
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        size_t n = text.size() + 1 > size ? text.size() + 1 : size;
        char* p = static_cast<char*>(LocalAlloc(LPTR, n));
        if (!p) return 0;
        std::memcpy(p, text.c_str(), text.size() + 1);
        *reinterpret_cast<LPSTR*>(buffer) = p;
    } else {
        if (text.size() + 1 > size) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    }
    return static_cast<DWORD>(text.size());
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return AllocZeroable(flags, bytes, LMEM_ZEROINIT); }
HLOCAL LocalFree(HLOCAL mem) {
    std::free(mem);
    return nullptr;
}
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) { return AllocZeroable(flags, bytes, GMEM_ZEROINIT); }
HGLOBAL GlobalFree(HGLOBAL mem) {
    std::free(mem);
    return nullptr;
}
LPVOID GlobalLock(HGLOBAL mem) { return mem; }
BOOL GlobalUnlock(HGLOBAL) { return FALSE; }

namespace {
// A block's first page holds its length, which VirtualFree needs to give the pages back.
SIZE_T PageSize() { return SIZE_T(sysconf(_SC_PAGESIZE)); }
constexpr SIZE_T kHugeBlock = SIZE_T(4) << 20;
} // namespace

LPVOID VirtualAlloc(LPVOID address, SIZE_T bytes, DWORD allocationType, DWORD protect) {
    const SIZE_T page = PageSize();
    if (address || bytes == 0 || !(allocationType & MEM_COMMIT) || (allocationType & ~(MEM_COMMIT | MEM_RESERVE)) ||
        protect != PAGE_READWRITE || bytes > SIZE_MAX - 2 * page) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const SIZE_T length = page + (bytes + page - 1) / page * page;
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A large block is backed by huge pages where the system offers them: the first touch of a
    // 16 MB block then takes a few faults instead of four thousand.
    if (length >= kHugeBlock) madvise(base, length, MADV_HUGEPAGE);
    *static_cast<SIZE_T*>(base) = length;
    return static_cast<char*>(base) + page;
}

BOOL VirtualFree(LPVOID address, SIZE_T bytes, DWORD freeType) {
    if (!address || bytes != 0 || freeType != MEM_RELEASE || reinterpret_cast<uintptr_t>(address) % PageSize()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    char* base = static_cast<char*>(address) - PageSize();
    munmap(base, *reinterpret_cast<SIZE_T*>(base));
    return TRUE;
}

namespace {
BOOL CopyName(const std::string& name, LPSTR buffer, LPDWORD size, bool countTerminator) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!buffer || *size < name.size() + 1) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(countTerminator ? ERROR_INSUFFICIENT_BUFFER : ERROR_MORE_DATA);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size() + (countTerminator ? 1 : 0));
    return TRUE;
}
} // namespace

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::string name(host);
    for (auto& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (name.size() > 15) name.resize(15);
    return CopyName(name, buffer, size, false);
}

BOOL GetUserNameA(LPSTR buffer, LPDWORD size) {
    const passwd* pw = getpwuid(getuid());
    return CopyName(pw ? pw->pw_name : "user", buffer, size, true);
}
