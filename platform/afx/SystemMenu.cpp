#include "platform/afx/SystemMenu.h"

#include <map>
#include <mutex>

namespace {

struct SystemMenus {
    std::mutex lock;
    std::map<HWND, HMENU> byWindow;
};
SystemMenus& AllSystemMenus() {
    static auto* m = new SystemMenus;
    return *m;
}

HMENU StandardMenu() {
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenuA(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    return m;
}

} // namespace

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    auto& all = AllSystemMenus();
    std::lock_guard g(all.lock);
    // Window handles are never reused, so the menus of windows that are gone can go too.
    for (auto it = all.byWindow.begin(); it != all.byWindow.end();) {
        if (!IsWindow(it->first)) {
            DestroyMenu(it->second);
            it = all.byWindow.erase(it);
        } else {
            ++it;
        }
    }
    if (!IsWindow(hwnd)) return nullptr;
    auto it = all.byWindow.find(hwnd);
    if (revert) {
        if (it != all.byWindow.end()) {
            DestroyMenu(it->second);
            all.byWindow.erase(it);
        }
        return nullptr;
    }
    if (it != all.byWindow.end()) return it->second;
    HMENU m = StandardMenu();
    all.byWindow[hwnd] = m;
    return m;
}

BOOL DrawIcon(HDC, int, int, HICON icon) {
    return icon != nullptr;
}
