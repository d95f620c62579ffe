#include "platform/win/Thread.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <list>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/win/Clock.h"
#include "platform/win/Message.h"
#include "platform/win/ThreadState.h"

namespace platform {
namespace {

// Live threads by id. KernelMutex() held.
std::unordered_map<DWORD, ThreadState*>& Registry() {
    static auto* registry = new std::unordered_map<DWORD, ThreadState*>;
    return *registry;
}

std::atomic<DWORD> nextId{0x400};

struct CurrentHolder {
    std::shared_ptr<ThreadState> state;
    ~CurrentHolder() {
        if (state) EndCurrentThread();
    }
};
thread_local CurrentHolder current;

// KernelMutex() held.
void EndThreadLocked(ThreadState& t) {
    if (t.ended) return;
    t.ended = true;
    AbandonOwnedMutexes(t);
    Registry().erase(t.id);
    t.queue.reset();
}

const HANDLE kCurrentThreadPseudo = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

class ThreadObject : public Waitable {
public:
    explicit ThreadObject(std::shared_ptr<ThreadState> s, DWORD suspend)
        : state(std::move(s)), suspendCount(suspend) {}
    bool IsSignaledFor(DWORD) const override { return ended; }
    // KernelMutex() held.
    void End(DWORD code) {
        exitCode = code;
        ended = true;
        Signaled();
    }

    std::shared_ptr<ThreadState> state;
    // Guarded by KernelMutex().
    DWORD suspendCount;
    DWORD exitCode = STILL_ACTIVE;
    bool ended = false;
};

struct ThreadExitSignal {
    DWORD code;
};

// Threads started by CreateThread, kept until joined.
struct Runner {
    std::thread thread;
    bool finished = false;
};
struct ThreadTable {
    std::mutex lock;
    std::condition_variable cv;
    std::list<Runner> runners;
    size_t running = 0;
};
ThreadTable& Threads() {
    static auto* table = new ThreadTable;
    return *table;
}

// Takes the threads that have finished and whose std::thread is in place. Table lock held.
void TakeFinished(ThreadTable& table, std::vector<std::thread>& out) {
    for (auto it = table.runners.begin(); it != table.runners.end();) {
        if (it->finished && it->thread.joinable()) {
            out.push_back(std::move(it->thread));
            it = table.runners.erase(it);
        } else {
            ++it;
        }
    }
}

void ReapFinished() {
    std::vector<std::thread> done;
    {
        auto& table = Threads();
        std::lock_guard g(table.lock);
        TakeFinished(table, done);
    }
    for (auto& t : done)
        t.join();
}

void Run(const std::shared_ptr<ThreadObject>& object, LPTHREAD_START_ROUTINE start, LPVOID parameter,
         std::list<Runner>::iterator runner) {
    AdoptThread(object->state);
    {
        std::unique_lock lock(KernelMutex());
        while (object->suspendCount)
            object->state->cv.wait(lock);
    }
    SetLastError(ERROR_SUCCESS);
    DWORD code;
    try {
        code = start(parameter);
    } catch (const ThreadExitSignal& exit) {
        code = exit.code;
    }
    {
        std::lock_guard g(KernelMutex());
        // Mutexes are abandoned before the handle is signalled, as a waiter may look at them.
        EndThreadLocked(*object->state);
        object->End(code);
    }
    auto& table = Threads();
    std::lock_guard g(table.lock);
    runner->finished = true;
    --table.running;
    table.cv.notify_all();
}

std::shared_ptr<ThreadObject> ThreadOf(HANDLE h) {
    auto object = HandleAs<ThreadObject>(h);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

} // namespace

ThreadState::~ThreadState() = default;

ThreadState& CurrentThread() {
    if (!current.state) current.state = NewThreadState();
    return *current.state;
}

std::shared_ptr<ThreadState> NewThreadState() {
    auto state = std::make_shared<ThreadState>();
    state->id = nextId.fetch_add(4);
    std::lock_guard g(KernelMutex());
    Registry()[state->id] = state.get();
    return state;
}

void AdoptThread(std::shared_ptr<ThreadState> state) {
    current.state = std::move(state);
}

void EndCurrentThread() {
    if (!current.state) return;
    std::lock_guard g(KernelMutex());
    EndThreadLocked(*current.state);
}

ThreadState* FindThread(DWORD id) {
    auto& registry = Registry();
    auto it = registry.find(id);
    return it == registry.end() ? nullptr : it->second;
}

void ForEachThread(const std::function<void(ThreadState&)>& fn) {
    for (auto& entry : Registry())
        fn(*entry.second);
}

void WakeThread(ThreadState& t) {
    t.cv.notify_all();
    NoteActivity();
}

bool JoinAllThreads(DWORD limitMs) {
    auto& table = Threads();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        std::vector<std::thread> done;
        bool allEnded;
        {
            std::unique_lock lock(table.lock);
            allEnded = table.cv.wait_until(lock, deadline, [&] { return table.running == 0; });
            TakeFinished(table, done);
        }
        for (auto& t : done)
            t.join();
        std::lock_guard g(table.lock);
        if (table.runners.empty()) return true;
        if (!allEnded && table.running) return false;
        if (done.empty()) std::this_thread::yield(); // a creator is still storing its std::thread
    }
}

size_t RunningThreadCount() {
    auto& table = Threads();
    std::lock_guard g(table.lock);
    return table.running;
}

} // namespace platform

using platform::KernelMutex;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    platform::ReapFinished();
    auto state = platform::NewThreadState();
    auto object = std::make_shared<platform::ThreadObject>(state, (flags & CREATE_SUSPENDED) ? 1u : 0u);
    auto& table = platform::Threads();
    std::list<platform::Runner>::iterator runner;
    {
        std::lock_guard g(table.lock);
        runner = table.runners.emplace(table.runners.end());
        ++table.running;
    }
    try {
        std::thread thread(
            [object, start, parameter, runner] { platform::Run(object, start, parameter, runner); });
        std::lock_guard g(table.lock);
        runner->thread = std::move(thread);
    } catch (const std::system_error&) {
        {
            std::lock_guard g(table.lock);
            table.runners.erase(runner);
            --table.running;
        }
        {
            std::lock_guard g(KernelMutex());
            platform::EndThreadLocked(*state);
        }
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (threadId) *threadId = state->id;
    return platform::NewHandle(object);
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (thread == platform::kCurrentThreadPseudo) {
        *exitCode = STILL_ACTIVE;
        return TRUE;
    }
    auto object = platform::ThreadOf(thread);
    if (!object) return FALSE;
    std::lock_guard g(KernelMutex());
    *exitCode = object->exitCode;
    return TRUE;
}

DWORD GetCurrentThreadId() {
    return platform::CurrentThread().id;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(::getpid());
}

HANDLE GetCurrentThread() {
    return platform::kCurrentThreadPseudo;
}

DWORD ResumeThread(HANDLE thread) {
    auto object = platform::ThreadOf(thread);
    if (!object) return static_cast<DWORD>(-1);
    std::lock_guard g(KernelMutex());
    DWORD previous = object->suspendCount;
    if (previous && --object->suspendCount == 0) platform::WakeThread(*object->state);
    return previous;
}

BOOL TerminateThread(HANDLE, DWORD) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

void ExitThread(DWORD exitCode) {
    throw platform::ThreadExitSignal{exitCode};
}

namespace {
// The state of a thread handle (or of the calling thread); `object` keeps it alive meanwhile.
platform::ThreadState* StateOf(HANDLE thread, std::shared_ptr<platform::ThreadObject>& object) {
    if (thread == platform::kCurrentThreadPseudo) return &platform::CurrentThread();
    object = platform::ThreadOf(thread);
    return object ? object->state.get() : nullptr;
}
} // namespace

BOOL SetThreadPriority(HANDLE thread, int priority) {
    if (priority < THREAD_PRIORITY_IDLE || priority > THREAD_PRIORITY_TIME_CRITICAL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<platform::ThreadObject> object;
    platform::ThreadState* state = StateOf(thread, object);
    if (!state) return FALSE;
    std::lock_guard g(KernelMutex());
    state->priority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread) {
    std::shared_ptr<platform::ThreadObject> object;
    platform::ThreadState* state = StateOf(thread, object);
    if (!state) return THREAD_PRIORITY_ERROR_RETURN;
    std::lock_guard g(KernelMutex());
    return state->priority;
}
