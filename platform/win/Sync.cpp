#include "platform/win/Sync.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

#include "platform/win/Clock.h"
#include "platform/win/ThreadState.h"

namespace platform {

constexpr DWORD kPending = 0xFFFFFFFEu;

// One thread's wait: the objects it waits for and, once satisfied, its result.
struct WaitBlock {
    ThreadState* thread;
    std::vector<Waitable*> objects;
    bool all;
    DWORD result = kPending;
};

// All with KernelMutex() held.
struct WaitOps {
    static bool TrySatisfy(WaitBlock& w) {
        DWORD tid = w.thread->id;
        if (!w.all) {
            for (size_t i = 0; i < w.objects.size(); ++i) {
                if (!w.objects[i]->IsSignaledFor(tid)) continue;
                bool abandoned = w.objects[i]->Acquire(tid);
                w.result = (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + static_cast<DWORD>(i);
                return true;
            }
            return false;
        }
        for (Waitable* o : w.objects)
            if (!o->IsSignaledFor(tid)) return false;
        w.result = WAIT_OBJECT_0;
        for (size_t i = 0; i < w.objects.size(); ++i)
            if (w.objects[i]->Acquire(tid) && w.result == WAIT_OBJECT_0)
                w.result = WAIT_ABANDONED_0 + static_cast<DWORD>(i);
        return true;
    }
    static void Attach(WaitBlock& w) {
        for (Waitable* o : w.objects)
            o->waiters_.push_back(&w);
    }
    static void Detach(WaitBlock& w) {
        for (Waitable* o : w.objects) {
            auto& list = o->waiters_;
            list.erase(std::remove(list.begin(), list.end(), &w), list.end());
        }
    }
    static void Signal(Waitable& o) {
        if (o.waiters_.empty()) return;
        auto waiters = o.waiters_; // satisfied waits leave the list while we walk it
        for (WaitBlock* w : waiters) {
            if (w->result != kPending || !o.IsSignaledFor(w->thread->id)) continue;
            if (TrySatisfy(*w)) {
                Detach(*w);
                WakeThread(*w->thread);
            }
        }
    }
};

Waitable::~Waitable() = default;

void Waitable::Signaled() {
    WaitOps::Signal(*this);
    NoteActivity();
}

bool Event::Acquire(DWORD) {
    if (!manual_) signaled_ = false;
    return false;
}

void Event::Set() {
    signaled_ = true;
    Signaled();
}

void Event::Pulse() {
    signaled_ = true;
    Signaled();
    signaled_ = false;
}

bool Mutex::Acquire(DWORD threadId) {
    if (owner_ == threadId) {
        ++count_;
    } else {
        owner_ = threadId;
        count_ = 1;
        if (ThreadState* t = FindThread(threadId)) t->owned.push_back(weak_from_this());
    }
    bool abandoned = abandoned_;
    abandoned_ = false;
    return abandoned;
}

bool Mutex::Release(DWORD threadId) {
    if (owner_ != threadId || owner_ == 0) return false;
    if (--count_ == 0) {
        owner_ = 0;
        if (ThreadState* t = FindThread(threadId)) {
            auto& owned = t->owned;
            owned.erase(std::remove_if(owned.begin(), owned.end(),
                                       [this](const std::weak_ptr<Mutex>& m) {
                                           auto p = m.lock();
                                           return !p || p.get() == this;
                                       }),
                        owned.end());
        }
        Signaled();
    }
    return true;
}

void Mutex::Abandon() {
    owner_ = 0;
    count_ = 0;
    abandoned_ = true;
    Signaled();
}

bool Semaphore::Acquire(DWORD) {
    --count_;
    return false;
}

bool Semaphore::Release(LONG count, LONG* previous) {
    if (count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (count > max_ - count_) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return false;
    }
    if (previous) *previous = count_;
    count_ += count;
    Signaled();
    return true;
}

void AbandonOwnedMutexes(ThreadState& t) {
    auto owned = std::move(t.owned);
    t.owned.clear();
    for (auto& weak : owned)
        if (auto m = weak.lock(); m && m->Owner() == t.id) m->Abandon();
}

namespace {

// The process-wide namespace of named objects. KernelMutex() held.
struct NameTable {
    std::unordered_map<std::string, std::weak_ptr<Waitable>> names;
    size_t sweepAt = 64;
};
NameTable& Names() {
    static NameTable* table = new NameTable;
    return *table;
}

std::string ObjectName(LPCSTR name) {
    if (std::strncmp(name, "Global\\", 7) == 0) return name + 7;
    if (std::strncmp(name, "Local\\", 6) == 0) return name + 6;
    return name;
}

std::weak_ptr<Waitable>& NameSlot(const std::string& key) {
    auto& t = Names();
    if (t.names.size() >= t.sweepAt) {
        std::erase_if(t.names, [](const auto& entry) { return entry.second.expired(); });
        t.sweepAt = std::max<size_t>(64, t.names.size() * 2);
    }
    return t.names[key];
}

// CreateXxx: a new object, or the existing one of that name (ERROR_ALREADY_EXISTS).
template <class T, class Make> HANDLE CreateNamed(LPCSTR name, Make make) {
    if (!name || !*name) {
        std::shared_ptr<T> created;
        {
            std::lock_guard g(KernelMutex());
            created = make();
        }
        HANDLE h = NewHandle(created);
        SetLastError(ERROR_SUCCESS);
        return h;
    }
    if (std::strlen(name) > MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    std::shared_ptr<Waitable> existing;
    std::shared_ptr<T> created;
    {
        std::lock_guard g(KernelMutex());
        auto& slot = NameSlot(ObjectName(name));
        existing = slot.lock();
        if (!existing) {
            created = make();
            slot = created;
        }
    }
    if (created) {
        HANDLE h = NewHandle(created);
        SetLastError(ERROR_SUCCESS);
        return h;
    }
    auto typed = std::dynamic_pointer_cast<T>(existing);
    if (!typed) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HANDLE h = NewHandle(typed);
    SetLastError(ERROR_ALREADY_EXISTS);
    return h;
}

template <class T> HANDLE OpenNamed(LPCSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<Waitable> existing;
    {
        std::lock_guard g(KernelMutex());
        auto& names = Names().names;
        auto it = names.find(ObjectName(name));
        if (it != names.end()) existing = it->second.lock();
    }
    if (!existing) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    auto typed = std::dynamic_pointer_cast<T>(existing);
    if (!typed) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return NewHandle(typed);
}

DWORD Wait(const HANDLE* handles, DWORD count, bool all, DWORD ms) {
    if (!handles || count == 0 || count > MAXIMUM_WAIT_OBJECTS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // Held across the wait so no object can go while it is waited on; released after the lock.
    std::vector<std::shared_ptr<Waitable>> objects;
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        auto o = HandleAs<Waitable>(handles[i]);
        if (!o) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        if (all && std::find(objects.begin(), objects.end(), o) != objects.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(o));
    }
    auto clock = GetClock();
    ThreadState& self = CurrentThread();
    WaitBlock w{&self, {}, all};
    for (auto& o : objects)
        w.objects.push_back(o.get());

    std::unique_lock lock(KernelMutex());
    if (WaitOps::TrySatisfy(w)) {
        NoteActivity();
        return w.result;
    }
    if (ms == 0) return WAIT_TIMEOUT;
    WaitOps::Attach(w);
    clock->Block(
        lock, self.cv, [&w] { return w.result != kPending; }, DeadlineAfter(*clock, ms));
    if (w.result != kPending) return w.result;
    WaitOps::Detach(w);
    return WAIT_TIMEOUT;
}

// Runs `op` on the object behind `h` under the kernel lock; ERROR_INVALID_HANDLE when `h` names
// no object of type T.
template <class T, class Op> BOOL WithObject(HANDLE h, Op op) {
    auto object = HandleAs<T>(h);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard g(KernelMutex());
    return op(*object) ? TRUE : FALSE;
}

} // namespace
} // namespace platform

using platform::KernelMutex;

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
    return platform::CreateNamed<platform::Event>(
        name, [&] { return std::make_shared<platform::Event>(manualReset != FALSE, initialState != FALSE); });
}

HANDLE OpenEventA(DWORD, BOOL, LPCSTR name) {
    return platform::OpenNamed<platform::Event>(name);
}

BOOL SetEvent(HANDLE h) {
    return platform::WithObject<platform::Event>(h, [](platform::Event& e) {
        e.Set();
        return true;
    });
}

BOOL ResetEvent(HANDLE h) {
    return platform::WithObject<platform::Event>(h, [](platform::Event& e) {
        e.Reset();
        return true;
    });
}

BOOL PulseEvent(HANDLE h) {
    return platform::WithObject<platform::Event>(h, [](platform::Event& e) {
        e.Pulse();
        return true;
    });
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
    DWORD self = platform::CurrentThread().id;
    return platform::CreateNamed<platform::Mutex>(name, [&] {
        auto m = std::make_shared<platform::Mutex>();
        if (initialOwner) m->Acquire(self);
        return m;
    });
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name) {
    return platform::OpenNamed<platform::Mutex>(name);
}

BOOL ReleaseMutex(HANDLE h) {
    DWORD self = platform::CurrentThread().id;
    return platform::WithObject<platform::Mutex>(h, [self](platform::Mutex& m) {
        if (m.Release(self)) return true;
        SetLastError(ERROR_NOT_OWNER);
        return false;
    });
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name) {
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::CreateNamed<platform::Semaphore>(
        name, [&] { return std::make_shared<platform::Semaphore>(initialCount, maximumCount); });
}

BOOL ReleaseSemaphore(HANDLE h, LONG releaseCount, LPLONG previousCount) {
    return platform::WithObject<platform::Semaphore>(
        h, [&](platform::Semaphore& s) { return s.Release(releaseCount, previousCount); });
}

DWORD WaitForSingleObject(HANDLE h, DWORD ms) {
    return platform::Wait(&h, 1, false, ms);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms) {
    return platform::Wait(handles, count, waitAll != FALSE, ms);
}

// ---- critical sections

namespace {
std::recursive_mutex& CsLock(LPCRITICAL_SECTION cs) {
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(cs->Lock));
}
static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::Lock));
static_assert(alignof(std::recursive_mutex) <= 16);
} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
    new (cs->Lock) std::recursive_mutex;
    cs->RecursionCount = 0;
    cs->OwningThread = 0;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) {
    CsLock(cs).lock();
    __atomic_store_n(&cs->OwningThread, platform::CurrentThread().id, __ATOMIC_RELAXED);
    ++cs->RecursionCount;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
    if (!CsLock(cs).try_lock()) return FALSE;
    __atomic_store_n(&cs->OwningThread, platform::CurrentThread().id, __ATOMIC_RELAXED);
    ++cs->RecursionCount;
    return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
    // Leaving a section the thread does not hold would corrupt the lock; it is ignored.
    if (__atomic_load_n(&cs->OwningThread, __ATOMIC_RELAXED) != platform::CurrentThread().id) return;
    if (--cs->RecursionCount == 0) __atomic_store_n(&cs->OwningThread, 0u, __ATOMIC_RELAXED);
    CsLock(cs).unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
    CsLock(cs).~recursive_mutex();
    cs->RecursionCount = 0;
    cs->OwningThread = 0;
}
