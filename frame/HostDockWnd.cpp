/*
 * Runs a hidden window that owns a set of data windows and acts on the messages that name them.
 * Such a message carries a window handle in wParam, which DataWindowOf turns back into an object
 * before the handler acts on it. The constructor fetches the host's services and two owner
 * cookies; OnDestroy unregisters what was registered under them, and the destructor gives the
 * cookies back. DestroyAll takes the children down before the window itself.
 */
#include "frame/HostDockWnd.h"

#include <algorithm>

#include "platform/afx/App.h"
#include "platform/ide/DataManagerBase.h"
#include "frame/HostForward.h"
#include "frame/UiAddinHelper.h"

BEGIN_MESSAGE_MAP(CHostDockWnd, CWnd)
ON_WM_DESTROY()
ON_MESSAGE(WM_DOCK_CHILD_CLOSED, OnChildClosedMessage)
ON_MESSAGE(WM_DOCK_CHILD_COMMAND, OnChildCommandMessage)
ON_MESSAGE(WM_DOCK_CHILD_REFRESH, OnChildRefreshMessage)
END_MESSAGE_MAP()

CHostDockWnd::CHostDockWnd(IZComponentHost* host, CUiAddinHelper* registrar)
    : m_pHost(host), m_pRegistrar(registrar) {
    if (m_pHost) {
        m_pDebugger = frame::fwd::ServiceOf<IZDebuggerService>(host, IID_IZDebuggerService);
        m_pService52 = frame::fwd::ServiceOf<IUnknown>(host, IID_IZHostService52);
        m_pProject = frame::fwd::ServiceOf<IZProjectService>(host, IID_IZProjectService);
        m_pDataManagerBase = frame::fwd::ServiceOf<IZDataManagerBase>(host, IID_IZDataManagerBase);
        m_pDataManager = frame::fwd::ServiceOf<IZDataManager>(host, IID_IZDataManager);
        m_pService53 = frame::fwd::ServiceOf<IUnknown>(host, IID_IZHostService53);
    }
    // The cookies act as two further owner ids beside the window's own address; OnDestroy
    // unregisters all three.
    if (m_pRegistrar) {
        m_pRegistrar->NewOwnerCookie(&m_dwCookie1);
        m_pRegistrar->NewOwnerCookie(&m_dwCookie2);
    }
}

CHostDockWnd::~CHostDockWnd() {
    if (m_pRegistrar) {
        m_pRegistrar->FreeOwnerCookie(&m_dwCookie1);
        m_pRegistrar->FreeOwnerCookie(&m_dwCookie2);
    }
    m_pHost = nullptr;
    m_pDebugger = nullptr;
    m_pService52 = nullptr;
    m_pProject = nullptr;
    m_pDataManagerBase = nullptr;
    m_pDataManager = nullptr;
    m_pService53 = nullptr;
    m_pRegistrar = nullptr;
}

void CHostDockWnd::DestroyChildren() {
    for (CEcxInstanceDataCtrl* child : m_children) {
        // The UI is unregistered and the control destroyed while the object still exists; delete
        // comes last.
        child->UnregisterUi();
        child->DestroyCtrl();
        delete child;
    }
    m_children.clear();
}

void CHostDockWnd::RefreshChildren() {
    for (CEcxInstanceDataCtrl* child : m_children) child->RefreshData();
}

BOOL CHostDockWnd::CreateHidden() {
    // Switches MFC to this module's state until the scope ends, so that the calls below work with
    // this module's application data.
    AFX_MANAGE_STATE(AfxGetAppModuleState());
    RECT empty = {0, 0, 0, 0};
    // WS_CHILD without WS_VISIBLE, and an empty rectangle, keep the window off the screen.
    return Create(nullptr, nullptr, WS_CHILD, empty, AfxGetMainWnd(), 1);
}

void CHostDockWnd::DestroyAll() {
    DestroyChildren();
    AFX_MANAGE_STATE(AfxGetAppModuleState());
    DestroyWindow();
}

// Gives null for a handle that has no permanent CWnd and for a window of another class, so callers
// must test the result.
CEcxInstanceDataCtrl* CHostDockWnd::DataWindowOf(WPARAM handle) {
    return dynamic_cast<CEcxInstanceDataCtrl*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(handle)));
}

LRESULT CHostDockWnd::OnChildClosed(WPARAM child, LPARAM) {
    CEcxInstanceDataCtrl* window = DataWindowOf(child);
    // Only a child of this window is closed here: a data window of another docked window stays
    // with the window that owns it (deleting it here would leave that window a freed pointer).
    auto it = std::find(m_children.begin(), m_children.end(), window);
    if (!window || it == m_children.end()) return 1;
    // Taken out of the list before the teardown, so that nothing running during it can find the
    // dying child there.
    m_children.erase(it);
    window->UnregisterUi();
    window->DestroyCtrl();
    delete window;
    return 1;
}

LRESULT CHostDockWnd::OnChildCommand(WPARAM child, LPARAM) {
    if (CEcxInstanceDataCtrl* window = DataWindowOf(child)) window->OnCommand39533();
    return 1;
}

// Appends to pairs without clearing it. If A and B name each other and only B has flag 1, visiting
// A adds (A, B) and visiting B adds nothing, so the pair appears once.
void CHostDockWnd::CollectPairs(std::list<std::pair<CEcxInstanceDataCtrl*, CEcxInstanceDataCtrl*>>& pairs) const {
    auto inList = [&](CEcxInstanceDataCtrl* w) {
        return std::find(m_children.begin(), m_children.end(), w) != m_children.end();
    };
    for (CEcxInstanceDataCtrl* child : m_children) {
        CEcxInstanceDataCtrl* partner = child->GetPartner();
        if (!partner || !inList(partner) || partner->GetPartner() != child) continue;
        if (child->TestFlags(1) || !partner->TestFlags(1)) continue; // the second window has flag 1
        pairs.emplace_back(child, partner);
    }
}

void CHostDockWnd::OnDestroy() {
    CWnd::OnDestroy();
    if (!m_pRegistrar) return;
    m_pRegistrar->UnregisterOwner(reinterpret_cast<ULONG_PTR>(this));
    m_pRegistrar->UnregisterOwner(m_dwCookie1);
    m_pRegistrar->UnregisterOwner(m_dwCookie2);
}

LRESULT CHostDockWnd::OnChildClosedMessage(WPARAM wParam, LPARAM lParam) {
    return OnChildClosed(wParam, lParam);
}

LRESULT CHostDockWnd::OnChildCommandMessage(WPARAM wParam, LPARAM lParam) {
    return OnChildCommand(wParam, lParam);
}

// Like OnChildCommand, this acts on any data window, not just a child of this one.
LRESULT CHostDockWnd::OnChildRefreshMessage(WPARAM wParam, LPARAM) {
    if (CEcxInstanceDataCtrl* window = DataWindowOf(wParam)) window->RefreshData();
    return 1;
}
