#include "platform/afx/Timer.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/win/Sync.h"
#include "platform/win/Thread.h"

namespace {

// Shared by the table and the timer's thread: the event lives until both let go of it.
struct Timer {
    HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~Timer() { CloseHandle(stop); }
};

struct Timers {
    std::mutex lock;
    std::map<std::pair<HWND, UINT_PTR>, std::shared_ptr<Timer>> table;
};

Timers& AllTimers() {
    static Timers* t = new Timers;
    return *t;
}

void EndTimer(const std::shared_ptr<Timer>& timer) {
    SetEvent(timer->stop);
}

struct Ticker {
    HWND hwnd;
    UINT_PTR id;
    DWORD period;
    TIMERPROC proc;
    std::shared_ptr<Timer> timer;
};

DWORD WINAPI Tick(LPVOID parameter) {
    std::unique_ptr<Ticker> t(static_cast<Ticker*>(parameter));
    while (WaitForSingleObject(t->timer->stop, t->period) == WAIT_TIMEOUT) {
        if (!IsWindow(t->hwnd)) break;
        PostMessageA(t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc));
    }
    return 0;
}

} // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (!hwnd || !IsWindow(hwnd) || id == 0) return 0;
    auto timer = std::make_shared<Timer>();
    DWORD period = elapse ? elapse : 1;
    // Started by the platform's threads, so that a test can join a timer left running.
    auto ticker = std::make_unique<Ticker>(Ticker{hwnd, id, period, proc, timer});
    HANDLE thread = CreateThread(nullptr, 0, Tick, ticker.get(), 0, nullptr);
    if (!thread) return 0;
    ticker.release();
    CloseHandle(thread);
    {
        auto& t = AllTimers();
        std::lock_guard g(t.lock);
        auto& slot = t.table[{hwnd, id}];
        if (slot) EndTimer(slot); // the same id restarts the timer
        slot = timer;
    }
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    std::shared_ptr<Timer> timer;
    {
        auto& t = AllTimers();
        std::lock_guard g(t.lock);
        auto it = t.table.find({hwnd, id});
        if (it == t.table.end()) return FALSE;
        timer = it->second;
        t.table.erase(it);
    }
    EndTimer(timer);
    return TRUE;
}
