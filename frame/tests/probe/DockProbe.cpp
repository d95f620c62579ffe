// A component library for the tests of the docked windows: one component on the component base
// whose docked window holds two data windows and registers its menu, command target, resource
// module and toolbar with the IDE, as the component's workspace window does.
#include "platform/afx/Resource.h"
#include "frame/ComponentApp.h"
#include "frame/ComponentBase.h"
#include "frame/HostDockWnd.h"
#include "frame/UiAddinHelper.h"

namespace {

constexpr CLSID kProbe = platform::GuidOf("{7CD18B11-9125-4488-9173-944AE11F85D1}");

// MF_END closes a level: Above ends More, Step ends Debug and Last ends the menu. Above has an id
// outside the range the registrar sends, so a reader must honour the end mark even on an entry it
// leaves out.
const platform::ResMenuItem kMenuItems[] = {
    {0, "&Debug", MF_POPUP},
    {0x7001, "&Go", 0},
    {0x6FFF, "Below", 0},
    {0, "&More", MF_POPUP},
    {0x7100, "Inner", 0},
    {0xF000, "Above", MF_END},
    {0x7002, "", 0},
    {0x7003, "&Step", MF_END},
    {0xEFFF, "&Last", MF_END},
};
const platform::ResMenu kMenus[] = {{3088, kMenuItems}};
const UINT kButtons[] = {32772, 0, 32773};
const platform::ResToolbar kToolbars[] = {{205, 16, 15, kButtons}};
const platform::ResourceTable kResources{.menus = kMenus, .toolbars = kToolbars};

class ProbeData : public CEcxInstanceDataCtrl {
public:
    using CEcxInstanceDataCtrl::CEcxInstanceDataCtrl;
    // A refresh shows in the host's log as a call of the registrar's slot 27.
    bool RefreshData() override {
        // The registrar may be null, and the refresh then leaves no trace but still succeeds.
        if (m_pRegistrar) m_pRegistrar->Slot27("refresh");
        return true;
    }
};

class ProbeDockWnd : public CHostDockWnd {
public:
    using CHostDockWnd::CHostDockWnd;
    // Needs the window to exist, since m_hWnd becomes the parent. The partners are taken from the
    // front and back of m_children, which is right only if the list was empty before.
    void MakeChildren() {
        for (int i = 0; i < 2; ++i) {
            auto* child = new ProbeData(m_pHost, m_pRegistrar, i == 1 ? 1 : 0);
            child->CreateAsChild(m_hWnd, nullptr);
            AddChild(child);
        }
        CEcxInstanceDataCtrl* first = m_children.front();
        CEcxInstanceDataCtrl* second = m_children.back();
        first->SetPartner(second);
        second->SetPartner(first);
    }
    // Everything is registered under m_dwCookie1, so one withdrawal by that owner can take back
    // all four. The command target needs a valid m_hWnd.
    void RegisterUi() {
        if (!m_pRegistrar) return;
        // This yields the library's own module only while its module state is active, which
        // OnConnected sees to.
        HINSTANCE module = AfxGetResourceHandle();
        m_pRegistrar->RegisterMenu(module, 3088, m_dwCookie1, &kProbe);
        m_pRegistrar->RegisterCommandTarget(m_dwCookie1, &kProbe, m_hWnd);
        m_pRegistrar->RegisterWindowResources(module, m_dwCookie1, &kProbe);
        m_pRegistrar->RegisterToolbar("{WK_TB00000007_DEBUG}", "Debug", module, 205, 0, m_dwCookie1, &kProbe);
    }
};

class ProbeComponent : public CComponentBase {
public:
    // The component has several interface bases, so each answer needs its own cast. IUnknown goes
    // through IZRegistryClient so that it gives the same pointer each time.
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IZRegistryClient)
            *ppv = static_cast<IZRegistryClient*>(this);
        else if (riid == IID_IZComponent)
            *ppv = static_cast<IZComponent*>(this);
        else if (riid == IID_IZErrorReporter)
            *ppv = static_cast<IZErrorReporter*>(this);
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    // The component is a global object, so the counts are fixed and Release must not delete it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT Register(IZRegistrar* registrar) override {
        BSTR name = platform::AnsiToBstr("Dock Probe");
        registrar->RegisterComponent(name, 2, kProbe);
        SysFreeString(name);
        return S_OK;
    }
    HRESULT OnEvent(const GUID*) override { return S_OK; }
    HRESULT OnConnected() override {
        // Must come first: the application lookup and the resource handle below depend on the
        // current module state.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CUiAddinHelper* registrar = CComponentApp::GetModuleApp()->GetUiRegistrar(m_pHost);
        auto* window = new ProbeDockWnd(m_pHost, registrar);
        // Stored before creation is tried, so the member is set even when CreateHidden fails.
        m_pDockWnd = window;
        if (!window->CreateHidden()) return E_FAIL;
        window->MakeChildren();
        window->RegisterUi();
        return S_OK;
    }
};

// These globals are built in order of declaration: the component, the table that points to it,
// then the application that takes the table.
ProbeComponent g_component;
const ComponentTableEntry g_table[] = {{&kProbe, static_cast<IZRegistryClient*>(&g_component)},
                                       {nullptr, nullptr}};

class CDockProbeApp : public CComponentApp {
public:
    CDockProbeApp() : CComponentApp(g_table) {}
};
CDockProbeApp g_app;

} // namespace

ZOR_DEFINE_RESOURCE_TABLE(kResources)

ZOR_EXPORT HRESULT LibraryRegister(IZRegistrar* registrar) {
    return ComponentLibraryRegister(registrar);
}
ZOR_EXPORT HRESULT QueryInterface(REFIID riid, void** ppv) {
    return ComponentQueryInterface(riid, ppv);
}
