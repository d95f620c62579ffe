#include "platform/win/Message.h"

#include "platform/win/Clock.h"
#include "platform/win/ThreadState.h"

namespace platform {
namespace {

const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

bool Passes(const MSG& m, HWND window, UINT first, UINT last) {
    if (m.message == WM_QUIT) return true;
    if (window == kThreadMessagesOnly) {
        if (m.hwnd) return false;
    } else if (window && m.hwnd != window) {
        return false;
    }
    return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
}

// The calling thread's queue, made on first use. KernelMutex() held.
MessageQueue& OwnQueue(ThreadState& self) {
    if (!self.queue) self.queue = std::make_unique<MessageQueue>(self);
    return *self.queue;
}

} // namespace

void MessageQueue::Post(const MSG& msg) {
    messages_.push_back(msg);
    WakeThread(owner_);
}

void MessageQueue::PostQuit(int exitCode, DWORD time) {
    quit_ = true;
    quitCode_ = exitCode;
    quitTime_ = time;
    WakeThread(owner_);
}

bool MessageQueue::Take(MSG* out, HWND window, UINT first, UINT last, bool remove) {
    for (auto it = messages_.begin(); it != messages_.end(); ++it) {
        if (!Passes(*it, window, first, last)) continue;
        *out = *it;
        if (remove) messages_.erase(it);
        return true;
    }
    if (!quit_) return false;
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<LONG_PTR>(quitCode_)), 0, quitTime_, {0, 0}};
    if (remove) quit_ = false;
    return true;
}

void MessageQueue::Clear() {
    messages_.clear();
    quit_ = false;
}

bool PostToThread(DWORD threadId, const MSG& msg) {
    std::lock_guard g(KernelMutex());
    ThreadState* t = FindThread(threadId);
    if (!t || !t->queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return false;
    }
    t->queue->Post(msg);
    return true;
}

void ResetMessageQueues() {
    std::lock_guard g(KernelMutex());
    ForEachThread([](ThreadState& t) {
        if (t.queue) t.queue->Clear();
    });
}

} // namespace platform

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    return platform::PostToThread(threadId, MSG{nullptr, message, wParam, lParam, GetTickCount(), {0, 0}})
               ? TRUE
               : FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND window, UINT first, UINT last) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    auto clock = platform::GetClock();
    auto& self = platform::CurrentThread();
    std::unique_lock lock(platform::KernelMutex());
    auto& queue = platform::OwnQueue(self);
    clock->Block(
        lock, self.cv, [&] { return queue.Take(msg, window, first, last, true); }, platform::kNoDeadline);
    return msg->message == WM_QUIT ? 0 : 1;
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT removeFlags) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& self = platform::CurrentThread();
    std::lock_guard g(platform::KernelMutex());
    return platform::OwnQueue(self).Take(msg, window, first, last, (removeFlags & PM_REMOVE) != 0) ? TRUE
                                                                                                   : FALSE;
}

void PostQuitMessage(int exitCode) {
    DWORD now = GetTickCount();
    auto& self = platform::CurrentThread();
    std::lock_guard g(platform::KernelMutex());
    platform::OwnQueue(self).PostQuit(exitCode, now);
}
