#pragma once
// What the platform keeps per thread: its Windows thread id, the condition variable every blocking
// wait of the thread sleeps on, its message queue and the mutexes it owns. A record is made for a
// thread on its first platform call (or by CreateThread before the thread starts) and ends with it.
#include <condition_variable>
#include <functional>
#include <memory>
#include <vector>

#include "platform/win/WinTypes.h"

namespace platform {

class MessageQueue;
class Mutex;

struct ThreadState {
    DWORD id = 0;
    // Fields below are guarded by KernelMutex().
    std::condition_variable cv;
    std::unique_ptr<MessageQueue> queue; // made on the thread's first queue call
    std::vector<std::weak_ptr<Mutex>> owned;
    int priority = 0;
    bool ended = false;
    ~ThreadState();
};

// The calling thread's record (made on first use).
ThreadState& CurrentThread();
// A record for a thread not started yet; the thread adopts it with AdoptThread.
std::shared_ptr<ThreadState> NewThreadState();
void AdoptThread(std::shared_ptr<ThreadState> state);
// Ends the calling thread's record: owned mutexes are abandoned, its queue goes. Runs once.
void EndCurrentThread();
// The record of a live thread, or null. KernelMutex() held.
ThreadState* FindThread(DWORD id);
// Every live thread's record. KernelMutex() held.
void ForEachThread(const std::function<void(ThreadState&)>& fn);
// Wakes a thread blocked in a platform wait so it looks at its condition again. KernelMutex() held.
void WakeThread(ThreadState& t);
// Abandons the mutexes the thread still owns. KernelMutex() held.
void AbandonOwnedMutexes(ThreadState& t);
// Counts every change that can end a wait; the fake clock only jumps while it stands still.
void NoteActivity();
uint64_t Activity();

} // namespace platform
