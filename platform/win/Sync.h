#pragma once
// Events, mutexes, semaphores, waits, critical sections and interlocked operations, with the
// Windows semantics: auto-reset events release one waiter, wait-any answers the lowest signalled
// index, wait-all takes every object at once, mutexes are owned by a thread (recursively) and are
// abandoned when that thread ends, and named objects share one process-wide namespace (names
// are case-sensitive; "Global\" and "Local\" prefixes name the same object).
//
// Every state change and every wait runs under platform::KernelMutex(), so SetEvent and the
// other signalling calls may be made from any thread (device pumps, I/O completion). Timed waits
// go through platform::Clock (see Clock.h).
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/Clock.h"
#include "platform/win/Error.h"
#include "platform/win/Handle.h"
#include "platform/win/WinTypes.h"

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

#ifndef SYNCHRONIZE
#define SYNCHRONIZE 0x00100000u
#endif
#define EVENT_MODIFY_STATE 0x0002u
#define EVENT_ALL_ACCESS 0x1F0003u
#define MUTEX_MODIFY_STATE 0x0001u
#define MUTEX_ALL_ACCESS 0x1F0001u
#define SEMAPHORE_MODIFY_STATE 0x0002u
#define SEMAPHORE_ALL_ACCESS 0x1F0003u

namespace platform {

struct WaitBlock;

// A kernel object that WaitForSingleObject/WaitForMultipleObjects can wait on. Other platform
// code derives its own (a process, a device) from it: answer IsSignaledFor and, when the object
// may have become signalled, call Signaled() with KernelMutex() held. The hooks run under that
// lock: they must not call SetEvent, waits or anything else that takes it.
class Waitable : public KernelObject {
public:
    ~Waitable() override;
    // Both run with KernelMutex() held.
    virtual bool IsSignaledFor(DWORD threadId) const = 0;
    // A wait of thread `threadId` has been satisfied by this object: take what the wait takes
    // (an auto-reset event resets, a semaphore counts down, a mutex is owned). Answers true when
    // the object was an abandoned mutex.
    virtual bool Acquire(DWORD threadId) {
        (void)threadId;
        return false;
    }

protected:
    // Satisfies the waits on this object that can now end, oldest first. KernelMutex() held.
    void Signaled();

private:
    friend struct WaitOps;
    std::vector<WaitBlock*> waiters_;
};

class Event : public Waitable {
public:
    Event(bool manualReset, bool initialState) : manual_(manualReset), signaled_(initialState) {}
    bool IsSignaledFor(DWORD) const override { return signaled_; }
    bool Acquire(DWORD) override;
    // KernelMutex() held.
    void Set();
    void Reset() { signaled_ = false; }
    void Pulse();

private:
    bool manual_;
    bool signaled_;
};

class Mutex : public Waitable, public std::enable_shared_from_this<Mutex> {
public:
    bool IsSignaledFor(DWORD threadId) const override { return owner_ == 0 || owner_ == threadId; }
    bool Acquire(DWORD threadId) override;
    // KernelMutex() held. False when `threadId` does not own it.
    bool Release(DWORD threadId);
    // The owning thread ended.
    void Abandon();
    DWORD Owner() const { return owner_; }

private:
    DWORD owner_ = 0;
    DWORD count_ = 0;
    bool abandoned_ = false;
};

class Semaphore : public Waitable {
public:
    Semaphore(LONG initial, LONG maximum) : count_(initial), max_(maximum) {}
    bool IsSignaledFor(DWORD) const override { return count_ > 0; }
    bool Acquire(DWORD) override;
    // KernelMutex() held.
    bool Release(LONG count, LONG* previous);

private:
    LONG count_;
    LONG max_;
};

} // namespace platform

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCSTR name);
HANDLE OpenEventA(DWORD access, BOOL inherit, LPCSTR name);
BOOL SetEvent(HANDLE h);
BOOL ResetEvent(HANDLE h);
BOOL PulseEvent(HANDLE h);

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCSTR name);
HANDLE OpenMutexA(DWORD access, BOOL inherit, LPCSTR name);
BOOL ReleaseMutex(HANDLE h);

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES security, LONG initialCount, LONG maximumCount, LPCSTR name);
BOOL ReleaseSemaphore(HANDLE h, LONG releaseCount, LPLONG previousCount);

DWORD WaitForSingleObject(HANDLE h, DWORD ms);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms);

inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES s, BOOL manualReset, BOOL initialState, LPCSTR name) {
    return CreateEventA(s, manualReset, initialState, name);
}
inline HANDLE OpenEvent(DWORD access, BOOL inherit, LPCSTR name) {
    return OpenEventA(access, inherit, name);
}
inline HANDLE CreateMutex(LPSECURITY_ATTRIBUTES s, BOOL initialOwner, LPCSTR name) {
    return CreateMutexA(s, initialOwner, name);
}
inline HANDLE OpenMutex(DWORD access, BOOL inherit, LPCSTR name) {
    return OpenMutexA(access, inherit, name);
}
inline HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES s, LONG initialCount, LONG maximumCount, LPCSTR name) {
    return CreateSemaphoreA(s, initialCount, maximumCount, name);
}

// Critical sections: recursive, owned by a thread. The lock lives inside the structure, so one
// that is never deleted leaks nothing.
typedef struct _RTL_CRITICAL_SECTION {
    alignas(16) unsigned char Lock[64];
    LONG RecursionCount; // kept for inspection: entries of the owning thread
    DWORD OwningThread;  // Windows thread id of the owner, 0 when free
} CRITICAL_SECTION, *LPCRITICAL_SECTION, *PCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION cs);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);

inline LONG InterlockedIncrement(LONG volatile* p) {
    return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(LONG volatile* p) {
    return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(LONG volatile* p, LONG value) {
    return __atomic_exchange_n(p, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(LONG volatile* p, LONG value) {
    return __atomic_fetch_add(p, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG volatile* p, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
inline PVOID InterlockedExchangePointer(PVOID volatile* p, PVOID value) {
    return __atomic_exchange_n(p, value, __ATOMIC_SEQ_CST);
}
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* p, PVOID exchange, PVOID comparand) {
    __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
