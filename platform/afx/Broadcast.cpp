#include "platform/afx/Broadcast.h"

#include <mutex>

#include "platform/win/Error.h"

namespace {
struct Records {
    std::mutex lock;
    std::vector<platform::BroadcastRecord> list;
};
Records& All() {
    static auto* r = new Records;
    return *r;
}
} // namespace

namespace platform {
std::vector<BroadcastRecord> BroadcastRecords() {
    auto& r = All();
    std::lock_guard g(r.lock);
    return r.list;
}
void ClearBroadcastRecords() {
    auto& r = All();
    std::lock_guard g(r.lock);
    r.list.clear();
}
} // namespace platform

LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                            DWORD_PTR* result) {
    if (result) *result = 0;
    if (hwnd == HWND_BROADCAST) {
        platform::BroadcastRecord rec{msg, wParam, "", flags, timeout};
        if (msg == WM_SETTINGCHANGE && lParam) rec.text = reinterpret_cast<const char*>(lParam);
        auto& r = All();
        std::lock_guard g(r.lock);
        r.list.push_back(rec);
        return TRUE;
    }
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LRESULT answer = SendMessageA(hwnd, msg, wParam, lParam);
    if (result) *result = static_cast<DWORD_PTR>(answer);
    return TRUE;
}
