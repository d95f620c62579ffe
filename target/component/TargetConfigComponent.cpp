/*
 * Adds a menu, a toolbar and their resources to the IDE through a hidden window, and turns the
 * menu commands into calls on the target's platform settings or the help file. OnConnected creates
 * the window; while it is being created, its OnCreate registers the resources and names the window
 * as the command target. From then on commands arrive through the message map, and the update
 * handlers enable the setting items only when platform settings exist and the target is idle. Both
 * COM objects here have fixed reference counts, so their lifetime does not depend on AddRef and
 * Release.
 */
#include "target/component/TargetConfigComponent.h"

#include "platform/afx/UiDriver.h"
#include "target/base/EmulatorApp.h"
#include "target/core/EmulatorMemory.h"
#include "target/component/EmulatorTarget.h"
#include "target/commands/StatusPages.h"
#include "frame/ComponentApp.h"
#include "frame/UiAddinHelper.h"
#include "target/settings/DeviceDescription.h"
#include "target/core/TargetPlatform.h"

namespace {

// The setting dialogs may open only while the target neither downloads nor runs.
bool TargetIdle() {
    CEmulatorTarget* target = TheEmulatorTarget();
    // With no memory object, or one of another class, the cast gives null; the run control alone
    // then decides.
    auto* memory = dynamic_cast<CEmulatorMemoryBase*>(target->GetMemory());
    if (memory && memory->IsBusy()) return false;
    return !RunControlRunning(target->GetExec());
}

} // namespace

// Two setting items share one update handler. The start/stop item has its own because the device
// must also support the function.
BEGIN_MESSAGE_MAP(CEmulatorWorkspaceClient, CHostDockWnd)
ON_WM_CREATE()
ON_COMMAND(ID_SETUP_SYSTEM, OnSystem)
ON_COMMAND(ID_SETUP_EMULATOR_SETTING, OnEmulatorSetting)
ON_COMMAND(ID_SETUP_START_STOP_FUNCTION, OnStartStopFunction)
ON_COMMAND(ID_HELP_EMULATOR, OnEmulatorHelp)
ON_UPDATE_COMMAND_UI(ID_SETUP_SYSTEM, OnUpdateSetup)
ON_UPDATE_COMMAND_UI(ID_SETUP_EMULATOR_SETTING, OnUpdateSetup)
ON_UPDATE_COMMAND_UI(ID_SETUP_START_STOP_FUNCTION, OnUpdateStartStopFunction)
END_MESSAGE_MAP()

HRESULT CEmulatorWorkspaceClient::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The cast below picks the client base of a class with two bases; a plain reinterpretation of
    // the window pointer would give the wrong address.
    if (riid != IID_IUnknown && riid != IID_IZWorkSpaceClient) return E_NOINTERFACE;
    *ppv = static_cast<IZWorkSpaceClient*>(this);
    return S_OK;
}

int CEmulatorWorkspaceClient::OnCreate(LPCREATESTRUCT cs) {
    // Answering -1 makes Windows give up the window, so nothing is registered for a window that
    // will not exist.
    if (CWnd::OnCreate(cs) == -1) return -1;
    // Without a registrar the window is still created, but adds nothing to the IDE.
    if (m_pRegistrar) {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        // Read after the state switch, since the handle belongs to the current module state. The
        // menu and toolbar must be loaded from this module.
        HINSTANCE module = AfxGetResourceHandle();
        m_pRegistrar->RegisterMenu(module, IDR_WORKSPACE_MENU, m_dwCookie1, &CLSID_TargetConfigComponent);
        // The window handle is already valid while WM_CREATE is handled, so it can be given as the
        // target here.
        m_pRegistrar->RegisterCommandTarget(m_dwCookie1, &CLSID_TargetConfigComponent, m_hWnd);
        m_pRegistrar->RegisterWindowResources(module, m_dwCookie1, &CLSID_TargetConfigComponent);
        m_pRegistrar->RegisterToolbar("{WK_TB00000007_DEBUG}", "Debug", module, IDR_DEBUG_TOOLBAR, 0, m_dwCookie1,
                                      &CLSID_TargetConfigComponent);
    }
    return 0;
}

// The setting dialogs' templates live in this module: a menu command switches to its state first, as
// every entry that the IDE calls does.
void CEmulatorWorkspaceClient::OnSystem() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (CTargetPlatform* settings = TheTargetPlatform()) settings->ShowConfiguration();
}

void CEmulatorWorkspaceClient::OnEmulatorSetting() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (CTargetPlatform* settings = TheTargetPlatform()) settings->ViewEmulatorSetting();
}

void CEmulatorWorkspaceClient::OnStartStopFunction() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (CTargetPlatform* settings = TheTargetPlatform()) settings->ShowStartStopFunction();
}

void CEmulatorWorkspaceClient::OnEmulatorHelp() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The file name is appended directly, so the directory must end with a separator.
    HtmlHelpA(nullptr, GetModuleDirectory() + "Emulator.chm", 0, 0);
}

// Before the first connection there are no settings to show: the items stay disabled rather than
// open nothing.
void CEmulatorWorkspaceClient::OnUpdateSetup(CCmdUI* cmdUI) {
    cmdUI->Enable(TheTargetPlatform() && TargetIdle());
}

void CEmulatorWorkspaceClient::OnUpdateStartStopFunction(CCmdUI* cmdUI) {
    // The order matters: the device description is consulted only once the platform settings
    // exist.
    cmdUI->Enable(TheTargetPlatform() && TheDevice().supportStartStopFunc != 0 && TargetIdle());
}

HRESULT CTargetConfigComponent::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // IUnknown is answered through one fixed base, as COM requires the same pointer for it on each
    // request.
    if (riid == IID_IUnknown || riid == IID_IZRegistryClient)
        *ppv = static_cast<IZRegistryClient*>(this);
    else if (riid == IID_IZComponent || riid == CLSID_TargetConfigComponent)
        *ppv = static_cast<IZComponent*>(this);
    else if (riid == IID_IZErrorReporter)
        *ppv = static_cast<IZErrorReporter*>(this);
    return *ppv ? S_OK : E_NOINTERFACE;
}

HRESULT CTargetConfigComponent::Register(IZRegistrar* registrar) {
    BSTR name = platform::AnsiToBstr("Target Configuration");
    registrar->RegisterComponent(name, 2, CLSID_TargetConfigComponent);
    // The string is freed here after the call; the registrar's answer does not change the result.
    SysFreeString(name);
    return S_OK;
}

HRESULT CTargetConfigComponent::OnConnected() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CComponentApp* app = CComponentApp::GetModuleApp();
    CUiAddinHelper* registrar = app ? app->GetUiRegistrar(m_pHost) : nullptr;
    auto* window = new CEmulatorWorkspaceClient(m_pHost, registrar);
    // Stored before the window is created, so the pointer is already in place when OnCreate runs.
    m_pDockWnd = window;
    return window->CreateHidden() ? S_OK : E_FAIL;
}

CTargetConfigComponent* TheTargetConfigComponent() {
    static CTargetConfigComponent component;
    return &component;
}
