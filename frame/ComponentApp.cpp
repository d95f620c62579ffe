#include "frame/ComponentApp.h"

#include "platform/win/Mbstring.h"
#include "platform/win/Module.h"
#include "frame/UiAddinHelper.h"

namespace {
// The module-wide application pointer: each library that links the frame has its own.
CComponentApp* g_pModuleApp = nullptr;
} // namespace

CComponentApp::CComponentApp(const ComponentTableEntry* table) : m_manager(table), m_pUiRegistrar(nullptr) {
    g_pModuleApp = this;
}

CComponentApp::~CComponentApp() {
    if (g_pModuleApp == this) g_pModuleApp = nullptr;
    delete m_pUiRegistrar;
    m_pUiRegistrar = nullptr;
}

CUiAddinHelper* CComponentApp::GetUiRegistrar(IZComponentHost* host) {
    // The registrar holds the services of the host it was made with: a library that outlives its
    // host (loaded again by a later host of the same process) must not hand the next host those.
    // The retired one stays until the application goes, as windows may still point at it.
    if (m_pUiRegistrar && host && host != m_pUiRegistrarHost) {
        m_retiredRegistrars.emplace_back(m_pUiRegistrar);
        m_pUiRegistrar = nullptr;
    }
    if (!m_pUiRegistrar && host) {
        m_pUiRegistrar = new CUiAddinHelper(host);
        m_pUiRegistrarHost = host;
    }
    return m_pUiRegistrar;
}

CComponentApp* CComponentApp::GetModuleApp() {
    return g_pModuleApp;
}

BOOL CComponentApp::InitInstance() {
    if (!m_pszHelpFilePath) {
        // As the class library does: the module's own path with the extension ".HLP".
        char path[MAX_PATH] = {0};
        GetModuleFileNameA(m_hInstance, path, MAX_PATH);
        m_strHelpPath = path;
        int dot = m_strHelpPath.ReverseFind('.');
        if (dot > m_strHelpPath.ReverseFind('\\')) m_strHelpPath = m_strHelpPath.Left(dot);
        m_strHelpPath += ".HLP";
        m_pszHelpFilePath = m_strHelpPath;
    }
    if (m_pszHelpFilePath) {
        char* path = const_cast<char*>(m_pszHelpFilePath);
        char* last = _tcsrchr(path, '\\'); // a trail byte 0x5C is not a backslash
        if (last) last[1] = '\0';
    }
    return CWinApp::InitInstance();
}

HRESULT ComponentLibraryRegister(IZRegistrar* registrar) {
    CComponentApp* app = CComponentApp::GetModuleApp();
    if (!app) return E_UNEXPECTED;
    return app->GetManager().RegisterAll(registrar);
}

HRESULT ComponentQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    CComponentApp* app = CComponentApp::GetModuleApp();
    if (!app) {
        *ppv = nullptr;
        return E_UNEXPECTED;
    }
    return app->GetManager().QueryInterface(riid, ppv);
}
