/*
 * Gives data windows a common base: the constructor collects host services and two owner cookies,
 * and the message handlers do the painting, sizing, help and docking work. The docking commands
 * act on the parent window, not on this one, and go through the registrar. Host, registrar and
 * parent may each be absent, in which case the steps that need them are skipped. UnregisterUi has
 * to run while the cookies are still held, since the destructor gives them back.
 */
#include "frame/EcxInstanceDataCtrl.h"

#include "platform/afx/App.h"
#include "platform/afx/UiDriver.h"
#include "platform/ide/DataManagerBase.h"
#include "frame/FrameUtil.h"
#include "frame/UiAddinHelper.h"

BEGIN_MESSAGE_MAP(CEcxInstanceDataCtrl, CWnd)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_HELPINFO()
ON_COMMAND(ID_DOCK_COMMAND_39532, OnCommand39532)
ON_UPDATE_COMMAND_UI(ID_DOCK_COMMAND_39532, OnUpdateCommand39532)
ON_COMMAND(ID_DOCK_COMMAND_39533, OnCommand39533)
ON_UPDATE_COMMAND_UI(ID_DOCK_COMMAND_39533, OnUpdateCommand39533)
END_MESSAGE_MAP()

CEcxInstanceDataCtrl::CEcxInstanceDataCtrl(IZComponentHost* host, CUiAddinHelper* registrar, DWORD flags)
    : m_dwFlags(flags), m_pHost(host), m_pRegistrar(registrar) {
    if (m_pHost) {
        // The pointer is cleared before each request so that a service the host does not supply
        // ends up null instead of repeating the one before it.
        void* p = nullptr;
        m_pHost->QueryInterface(IID_IZHostObjectEx, &p);
        m_pHostInterface = static_cast<IUnknown*>(p);
        p = nullptr;
        m_pHost->GetService(IID_IZDebuggerService, &p);
        m_pDebugger = static_cast<IZDebuggerService*>(p);
        p = nullptr;
        m_pHost->GetService(IID_IZHostService52, &p);
        m_pService52 = static_cast<IUnknown*>(p);
        p = nullptr;
        m_pHost->GetService(IID_IZDataManagerBase, &p);
        m_pDataManager = static_cast<IZDataManagerBase*>(p);
        p = nullptr;
        m_pHost->GetService(IID_IZHostService53, &p);
        m_pService53 = static_cast<IUnknown*>(p);
    }
    if (m_pRegistrar) {
        m_pRegistrar->NewOwnerCookie(&m_dwCookie1);
        m_pRegistrar->NewOwnerCookie(&m_dwCookie2);
    }
}

CEcxInstanceDataCtrl::~CEcxInstanceDataCtrl() {
    if (m_pRegistrar) {
        m_pRegistrar->FreeOwnerCookie(&m_dwCookie1);
        m_pRegistrar->FreeOwnerCookie(&m_dwCookie2);
    }
}

// With flags 5, mask 4 and on false, the result is 1; bits outside the mask keep their value. The
// object is returned so that calls can be chained.
CEcxInstanceDataCtrl* CEcxInstanceDataCtrl::SetFlags(DWORD mask, bool on) {
    m_dwFlags = on ? (m_dwFlags | mask) : (m_dwFlags & ~mask);
    return this;
}

CEcxInstanceDataCtrl* CEcxInstanceDataCtrl::SetFlagsValue(DWORD value) {
    m_dwFlags = value;
    return this;
}

void CEcxInstanceDataCtrl::UnregisterUi() {
    if (!m_pRegistrar) return;
    // Entries can be registered under three owners: the address of this object and the two
    // cookies. All three must be removed.
    m_pRegistrar->UnregisterOwner(reinterpret_cast<ULONG_PTR>(this));
    m_pRegistrar->UnregisterOwner(m_dwCookie1);
    m_pRegistrar->UnregisterOwner(m_dwCookie2);
}

CEcxInstanceDataCtrl* CEcxInstanceDataCtrl::SetPartner(CEcxInstanceDataCtrl* partner) {
    m_pPartner = partner;
    return this;
}

BOOL CEcxInstanceDataCtrl::CreateAsChild(HWND parent, HWND owner) {
    // The application's module state is made current until the method returns.
    AFX_MANAGE_STATE(AfxGetAppModuleState());
    RECT empty = {0, 0, 0, 0};
    // The window starts with an empty rectangle and gets its real size later.
    BOOL created = Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, empty, CWnd::FromHandle(parent), 1);
    // With a null owner, MFC falls back to the parent as the owner.
    if (created) SetOwner(owner ? CWnd::FromHandle(owner) : nullptr);
    return created;
}

void CEcxInstanceDataCtrl::DestroyCtrl() {
    AFX_MANAGE_STATE(AfxGetAppModuleState());
    DestroyWindow();
}

void CEcxInstanceDataCtrl::RequestParentMode256() {
    CWnd* parent = GetParent();
    if (m_pRegistrar && parent) m_pRegistrar->Slot16(parent->GetSafeHwnd(), 256);
}

// Only the part that needs painting (the clip box) is filled.
BOOL CEcxInstanceDataCtrl::OnEraseBkgnd(CDC* dc) {
    if (!dc) return TRUE;
    RECT box;
    dc->GetClipBox(&box);
    // This is a system brush, so it must not be deleted; only the old brush is put back below.
    HGDIOBJ old = dc->SelectObject(static_cast<HGDIOBJ>(GetSysColorBrush(COLOR_WINDOW)));
    dc->PatBlt(box.left, box.top, box.right - box.left, box.bottom - box.top, PATCOPY);
    if (old) dc->SelectObject(old);
    return TRUE;
}

void CEcxInstanceDataCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // GW_CHILD yields the child at the top of the Z order; any others keep their size.
    if (CWnd* child = GetWindow(GW_CHILD)) {
        RECT client;
        GetClientRect(&client);
        child->SetWindowPos(nullptr, 0, 0, client.right - client.left, client.bottom - client.top, SWP_SHOWWINDOW);
    }
}

BOOL CEcxInstanceDataCtrl::OnHelpInfo(HELPINFO*) {
    // A negative key state means that the key is down. Shift+F1 starts the context-help mode,
    // while F1 alone opens the topic that the derived class names.
    if (GetKeyState(VK_F1) < 0 && GetKeyState(VK_SHIFT) < 0) {
        PostMessage(WM_SYSCOMMAND, SC_CONTEXTHELP);
        return TRUE;
    }
    return ShowHelpFile(m_hWnd, GetHelpTopic(), HH_HELP_CONTEXT, GetHelpContextId()) != nullptr;
}

void CEcxInstanceDataCtrl::OnCommand39532() {
    CWnd* parent = GetParent();
    if (m_pRegistrar && parent) m_pRegistrar->Slot16(parent->GetSafeHwnd(), 32);
}

void CEcxInstanceDataCtrl::OnUpdateCommand39532(CCmdUI* cmd) {
    CWnd* parent = GetParent();
    if (!m_pRegistrar || !parent) return;
    int state = 0;
    m_pRegistrar->Slot17(parent->GetSafeHwnd(), &state);
    cmd->Enable(TRUE);
    // The check mark is missing only when bit 0x8 is set and bit 0x10 is clear: state 0x8 gives 0,
    // while 0, 0x10 and 0x18 give 1.
    cmd->SetCheck((state & 0x10) || !(state & 0x8) ? 1 : 0);
}

void CEcxInstanceDataCtrl::OnCommand39533() {
    CWnd* parent = GetParent();
    if (m_pRegistrar && parent) m_pRegistrar->Slot16(parent->GetSafeHwnd(), 1);
}

void CEcxInstanceDataCtrl::OnUpdateCommand39533(CCmdUI* cmd) {
    cmd->Enable(TRUE);
}
