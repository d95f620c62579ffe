#pragma once
// The stand-in IDE's main window: the parent of the components' docked windows. While it lives it
// is the main window of the program's application object (one is made when the program has none).
// The IDE's messages to docked windows and their children are sent through it.
#include <memory>

#include "platform/afx/App.h"
#include "platform/afx/CmdUI.h"
#include "platform/afx/Controls.h"

namespace host {

class MainWindow {
public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    CWnd& Window() { return m_window; }
    HWND Handle() const { return m_window.m_hWnd; }
    // The text of the status bar's message pane (pane 0), where the components put their news.
    std::string StatusText() const;

    // The docked windows the components made under the main window (the status bar is not one).
    std::vector<HWND> DockedWindows() const;
    // The docked window's requests about one of its children: close, carry out its command,
    // refresh (WM_USER+1, +3, +4 with the child's handle).
    LRESULT CloseChild(HWND docked, HWND child);
    LRESULT ChildCommand(HWND docked, HWND child);
    LRESULT RefreshChild(HWND docked, HWND child);
    // A command of the window menu for docked windows (39532, 39533) sent to a window, and the
    // state its update handler gives the command.
    LRESULT SendCommand(HWND window, UINT id);
    CCmdUI UpdateCommand(HWND window, UINT id);

private:
    CWnd m_window;
    CStatusBar m_statusBar;
    std::unique_ptr<CWinApp> m_app;
    CWnd* m_previousMain = nullptr;
};

} // namespace host
