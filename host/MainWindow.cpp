#include "host/MainWindow.h"

#include <vector>

namespace host {

MainWindow::MainWindow() {
    AFX_MANAGE_STATE(AfxGetAppModuleState());
    CWinApp* app = AfxGetApp();
    if (!app) {
        m_app = std::make_unique<CWinApp>("ZOR");
        app = m_app.get();
    }
    m_previousMain = app->m_pMainWnd;
    RECT frame = {0, 0, 1024, 768};
    m_window.CreateEx(0, "ZOR2", "ZOR", WS_OVERLAPPEDWINDOW, frame, nullptr, 0);
    m_statusBar.Create(&m_window);
    app->m_pMainWnd = &m_window;
}

MainWindow::~MainWindow() {
    AFX_MANAGE_STATE(AfxGetAppModuleState());
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == &m_window) app->m_pMainWnd = m_previousMain;
    m_window.DestroyWindow();
}

std::vector<HWND> MainWindow::DockedWindows() const {
    std::vector<HWND> out;
    for (CWnd* w = m_window.GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT))
        if (w->m_hWnd != m_statusBar.m_hWnd) out.push_back(w->m_hWnd);
    return out;
}

std::string MainWindow::StatusText() const {
    return m_statusBar.GetPaneText(0).GetString();
}

LRESULT MainWindow::CloseChild(HWND docked, HWND child) {
    return ::SendMessageA(docked, WM_USER + 1, reinterpret_cast<WPARAM>(child), 0);
}

LRESULT MainWindow::ChildCommand(HWND docked, HWND child) {
    return ::SendMessageA(docked, WM_USER + 3, reinterpret_cast<WPARAM>(child), 0);
}

LRESULT MainWindow::RefreshChild(HWND docked, HWND child) {
    return ::SendMessageA(docked, WM_USER + 4, reinterpret_cast<WPARAM>(child), 0);
}

LRESULT MainWindow::SendCommand(HWND window, UINT id) {
    return ::SendMessageA(window, WM_COMMAND, id, 0);
}

CCmdUI MainWindow::UpdateCommand(HWND window, UINT id) {
    CCmdUI state;
    state.m_nID = id;
    if (CWnd* w = CWnd::FromHandlePermanent(window)) state.DoUpdate(w);
    return state;
}

} // namespace host
