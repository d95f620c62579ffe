#pragma once
// Thread message queues. A thread gets its queue on its first queue call (GetMessage,
// PeekMessage, PostQuitMessage), as on Windows; posting to a thread without one fails with
// ERROR_INVALID_THREAD_ID. Messages carry a window handle so that the window layer can post its
// own messages into the same queues (platform::PostToThread).
#include <deque>

#include "platform/win/Error.h"
#include "platform/win/WinTypes.h"

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;

#define WM_NULL 0x0000
#define WM_QUIT 0x0012
#define WM_USER 0x0400
#define WM_APP 0x8000
#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u
#define PM_NOYIELD 0x0002u

namespace platform {

struct ThreadState;

class MessageQueue {
public:
    explicit MessageQueue(ThreadState& owner) : owner_(owner) {}
    // All with KernelMutex() held.
    void Post(const MSG& msg);
    void PostQuit(int exitCode, DWORD time);
    // The oldest message that passes the filter: `window` null takes every message, (HWND)-1
    // only thread messages (no window), any other value that window's; `first`..`last` is the
    // range of message numbers (0..0: all). WM_QUIT passes every filter; the quit that
    // PostQuitMessage asked for comes only when no posted message passes.
    bool Take(MSG* out, HWND window, UINT first, UINT last, bool remove);
    void Clear();

private:
    ThreadState& owner_;
    std::deque<MSG> messages_;
    bool quit_ = false;
    int quitCode_ = 0;
    DWORD quitTime_ = 0;
};

// Appends `msg` to the queue of thread `threadId`. False (ERROR_INVALID_THREAD_ID) when the
// thread is unknown, has ended or has no queue yet.
bool PostToThread(DWORD threadId, const MSG& msg);
// Empties every thread's queue and forgets pending quits (tests).
void ResetMessageQueues();

} // namespace platform

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Blocks until a message passes the filter: nonzero for it, 0 for WM_QUIT, -1 on failure.
BOOL GetMessageA(LPMSG msg, HWND window, UINT first, UINT last);
BOOL PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT removeFlags);
void PostQuitMessage(int exitCode);

inline BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostThreadMessageA(threadId, message, wParam, lParam);
}
inline BOOL GetMessage(LPMSG msg, HWND window, UINT first, UINT last) {
    return GetMessageA(msg, window, first, last);
}
inline BOOL PeekMessage(LPMSG msg, HWND window, UINT first, UINT last, UINT removeFlags) {
    return PeekMessageA(msg, window, first, last, removeFlags);
}
