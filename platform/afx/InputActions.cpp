/*
 * Plays mouse and keyboard input into a dialog by sending messages straight to its controls, then
 * lets the dialog pump what they caused. A key message is first offered to the filters registered
 * per window, from the control upwards. The filter table is shared by all dialogs and guarded by
 * one lock.
 */
#include "platform/afx/InputActions.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/afx/Controls.h"
#include "platform/afx/WndState.h"

namespace platform {
namespace {
std::mutex g_filterLock;
std::map<HWND, KeyMessageFilter*>& Filters() {
    // Allocated once and never freed, so the table is still usable while other static objects are
    // being destroyed.
    static auto* filters = new std::map<HWND, KeyMessageFilter*>;
    return *filters;
}

// The lock is released before the caller uses the filter, so a filter may itself call
// SetKeyMessageFilter. The table doesn't own filters; each must outlive its registration.
KeyMessageFilter* FilterOf(HWND window) {
    std::lock_guard<std::mutex> g(g_filterLock);
    auto found = Filters().find(window);
    return found == Filters().end() ? nullptr : found->second;
}

// The message goes to the filters from the control up to the dialog, then to the control.
void Dispatch(HWND control, HWND top, UINT message, WPARAM wParam) {
    MSG msg{control, message, wParam, 1, 0, {}};
    // The top window is asked too, and ends the climb.
    for (HWND w = control; w; w = w == top ? nullptr : GetParent(w)) {
        KeyMessageFilter* filter = FilterOf(w);
        if (filter && filter->FilterKeyMessage(msg)) return;
    }
    SendMessageA(control, message, wParam, 1);
}
} // namespace

void SetKeyMessageFilter(HWND window, KeyMessageFilter* filter) {
    std::lock_guard<std::mutex> g(g_filterLock);
    if (filter)
        Filters()[window] = filter;
    else
        Filters().erase(window);
}

void ClickCheckBox(DialogActor& dialog, int id, int index) {
    HWND list = dialog.Find(id);
    if (!list) throw std::runtime_error("no control " + std::to_string(id));
    RECT item{};
    if (SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) == LB_ERR)
        throw std::runtime_error("control " + std::to_string(id) + " has no item " + std::to_string(index));
    // The check box is the row's first square: its top left corner is in it.
    LPARAM at = MAKELPARAM(item.left, item.top);
    // The button must go down and up at the same point to make a click.
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    dialog.Pump();
}

void PressKey(DialogActor& dialog, int id, int key) {
    HWND control = dialog.Find(id);
    if (!control) throw std::runtime_error("no control " + std::to_string(id));
    SetFocus(control);
    Dispatch(control, dialog.Window(), WM_KEYDOWN, static_cast<WPARAM>(key));
    // Filtered separately from the key-down: a filter that took that one still sees this one.
    Dispatch(control, dialog.Window(), WM_KEYUP, static_cast<WPARAM>(key));
    dialog.Pump();
}

} // namespace platform
