#include "platform/win/Handle.h"

#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "platform/win/Error.h"

namespace platform {
namespace {
struct HandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    uintptr_t next = 0x100;
};
HandleTable& Table() {
    static HandleTable* table = new HandleTable; // outlives static destructors of other modules
    return *table;
}
thread_local DWORD lastError = 0;
} // namespace

HANDLE NewHandle(std::shared_ptr<KernelObject> object) {
    auto& t = Table();
    std::lock_guard g(t.lock);
    uintptr_t id = t.next;
    t.next += 4;
    t.objects.emplace(id, std::move(object));
    return reinterpret_cast<HANDLE>(id);
}

std::shared_ptr<KernelObject> FromHandle(HANDLE h) {
    auto& t = Table();
    std::lock_guard g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    return it == t.objects.end() ? nullptr : it->second;
}

size_t OpenHandleCount() {
    auto& t = Table();
    std::lock_guard g(t.lock);
    return t.objects.size();
}

DWORD ErrorFromErrno(int err) {
    switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return ERROR_DISK_FULL;
    default: return ERROR_GEN_FAILURE;
    }
}

} // namespace platform

DWORD GetLastError() { return platform::lastError; }
void SetLastError(DWORD code) { platform::lastError = code; }

BOOL CloseHandle(HANDLE h) {
    std::shared_ptr<platform::KernelObject> object;
    {
        auto& t = platform::Table();
        std::lock_guard g(t.lock);
        auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
        if (it == t.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object = std::move(it->second);
        t.objects.erase(it);
    }
    object->HandleClosed();
    object.reset(); // the object's destructor runs outside the table lock
    return TRUE;
}
