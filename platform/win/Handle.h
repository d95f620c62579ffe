#pragma once
// Kernel-object handles: every HANDLE the platform gives out names an entry of one process-wide
// table, so a stale or foreign handle is detected instead of dereferenced. Objects are shared
// (a named event opened twice is one object behind two handles).
#include <memory>
#include "platform/win/WinTypes.h"

namespace platform {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // One handle naming the object was closed. The object may live on (a request still in flight
    // holds it), but what the handle held for its opener (a file's share mode) goes now.
    virtual void HandleClosed() {}
};

// Enters an object into the table and answers its new handle (never null or INVALID_HANDLE_VALUE).
HANDLE NewHandle(std::shared_ptr<KernelObject> object);
// The object behind a handle, or null for an unknown handle.
std::shared_ptr<KernelObject> FromHandle(HANDLE h);
template <class T> std::shared_ptr<T> HandleAs(HANDLE h) { return std::dynamic_pointer_cast<T>(FromHandle(h)); }
// Number of open handles (tests check that nothing leaks).
size_t OpenHandleCount();

} // namespace platform

BOOL CloseHandle(HANDLE h);
