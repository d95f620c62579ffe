/*
 * Shows the component's messages in one place: it picks an owner window, builds the caption and
 * chooses between a plain box and one with a help link. Texts given by id are loaded first and
 * then take the same path. The owner handles are atomics shared by all callers, and each choice of
 * an owner may update them.
 */
#include "target/base/TargetMessage.h"

#include <atomic>

#include "common/LinkMessageBox.h"
#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/win/Profile.h"
#include "target/base/EmulatorApp.h"
#include "target/base/TargetAccess.h"
#include "frame/DlgConnection.h"

namespace {
std::atomic<HWND> g_preferredOwner{nullptr};
std::atomic<HWND> g_lastMainWindow{nullptr};
} // namespace

void SetPreferredMessageOwner(HWND owner) {
    g_preferredOwner = owner;
}

void ResetMessageOwners() {
    g_preferredOwner = nullptr;
    g_lastMainWindow = nullptr;
}

HWND GetMessageOwnerWindow() {
    HWND preferred = g_preferredOwner;
    // A recorded dialog may have been destroyed since, so its handle counts only while it still
    // names a window.
    if (preferred && IsWindow(preferred)) return preferred;
    CDlgConnection* connecting = TheTargetConnectDialog();
    if (connecting && connecting->m_hWnd && IsWindow(connecting->m_hWnd)) return connecting->m_hWnd;
    CWinThread* thread = AfxGetThread();
    CWnd* main = thread ? thread->m_pMainWnd : nullptr;
    if (main && main->m_hWnd && IsWindow(main->m_hWnd)) {
        // AfxGetThread answers for the calling thread, so the main window is remembered for later
        // calls from threads that have none.
        g_lastMainWindow = main->m_hWnd;
        g_preferredOwner = nullptr;
        return main->m_hWnd;
    }
    return g_lastMainWindow;
}

int ShowTargetMessage(LPCSTR text, UINT style, int faqIndex, int helpFlag) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    HWND owner = GetMessageOwnerWindow();
    CString caption = "Target";
    if (AfxGetApp() && *GetTargetAppName()) caption = GetTargetAppName();
    if (faqIndex >= 0 && helpFlag >= 0) {
        CString path = GetModuleDirectory() + "FAQ.lst";
        CString key;
        char address[2048] = {0};
        char title[2048] = {0};
        // Index 7 looks up URL00007, then TITLE00007 in the other section. If either is missing or
        // empty, the plain box appears.
        key.Format("URL%05d", faqIndex);
        GetPrivateProfileStringA("URL", key, "", address, sizeof address, path);
        key.Format("TITLE%05d", faqIndex);
        GetPrivateProfileStringA("URL_TITLE", key, "", title, sizeof title, path);
        if (address[0] && title[0]) {
            CLinkMessageBox box(owner ? CWnd::FromHandle(owner) : nullptr, text, caption, style, address, title);
            return static_cast<int>(box.DoModal());
        }
    }
    return MessageBoxA(owner, text, caption, style);
}

int ShowTargetMessageId(UINT stringId, UINT style, int faqIndex, int helpFlag) {
    if (stringId == 0) return 1;
    // Makes the component's own module state current, so that the resource handle below is the
    // component's.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString text;
    platform::LoadResourceString(AfxGetResourceHandle(), stringId, text);
    return ShowTargetMessage(text, style, faqIndex, helpFlag);
}

void CenterOnIdeMainWindow(CWnd* dialog) {
    if (HWND main = FindWindowA("ZOR2", nullptr)) dialog->CenterWindow(CWnd::FromHandle(main));
}
