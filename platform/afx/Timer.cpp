#include "platform/afx/Timer.h"

#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/win/Sync.h"

namespace {

struct Timer {
    HANDLE stop = nullptr;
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

} // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (!hwnd || !IsWindow(hwnd) || id == 0) return 0;
    auto timer = std::make_shared<Timer>();
    timer->stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    {
        auto& t = AllTimers();
        std::lock_guard g(t.lock);
        auto& slot = t.table[{hwnd, id}];
        if (slot) EndTimer(slot); // the same id restarts the timer
        slot = timer;
    }
    DWORD period = elapse ? elapse : 1;
    std::thread([hwnd, id, period, proc, timer] {
        while (WaitForSingleObject(timer->stop, period) == WAIT_TIMEOUT) {
            if (!IsWindow(hwnd)) break;
            PostMessageA(hwnd, WM_TIMER, id, reinterpret_cast<LPARAM>(proc));
        }
        CloseHandle(timer->stop);
    }).detach();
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
