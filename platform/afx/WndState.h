#pragma once
// Internal to the window layer: the record behind an HWND and the class procedures.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/Wnd.h"

namespace platform {

struct ControlData {
    virtual ~ControlData() = default;
};

using ClassProc = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct Window {
    HWND hwnd = nullptr;
    std::string cls; // canonical class name
    ClassProc proc = nullptr;
    CWnd* (*makeWrapper)() = nullptr;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    RECT rect{}; // in the parent's client coordinates (screen for top-level windows)
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> children; // in creation (z and tab) order
    HFONT font = nullptr;
    HICON icon = nullptr;
    bool zoomed = false;
    CWnd* attached = nullptr;
    std::unique_ptr<CWnd> wrapper;
    std::unique_ptr<ControlData> data;
    LONG_PTR userData = 0;
    std::thread::id thread;
    DWORD threadId = 0; // the creating thread's Windows id
    bool destroying = false;
};

Window* WindowOf(HWND hwnd);
// The whole text of a window as it answers WM_GETTEXT.
std::string WindowText(HWND hwnd);
// The text of item `index` of a list box or a combo box; empty for no such item.
std::string ListItemText(HWND list, int index);
template <class T> T* DataOf(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    return w ? dynamic_cast<T*>(w->data.get()) : nullptr;
}
// `makeWrapper` makes the class library object that stands for a window of the class when nobody
// attached one (CWnd::FromHandle), so that casting GetDlgItem's answer to the control's class is sound.
void RegisterClassProc(const char* name, ClassProc proc, CWnd* (*makeWrapper)() = nullptr);
// The generic default handling of a message (text, font, help and cursor forwarding...).
LRESULT DefaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The dialog class procedure ("#32770").
LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Sends a control's WM_COMMAND notification to its parent.
LRESULT NotifyParent(HWND control, UINT code);
// Sends a WM_NOTIFY with the header filled in to the control's parent.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code);
// Registers the class procedures of the controls (called once, from the window layer).
void RegisterControlClasses();
// Creates a window; `attach` becomes its CWnd before WM_CREATE.
HWND CreateWindowImpl(DWORD exStyle, const char* cls, const char* text, DWORD style, RECT rect, HWND parent,
                      UINT id, LPVOID param, CWnd* attach);
// Text comparison of list controls (ignores case, as the controls do).
int CompareItemText(const std::string& a, const std::string& b);

} // namespace platform
