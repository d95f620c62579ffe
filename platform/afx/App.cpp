#include "platform/afx/App.h"
#include "platform/win/CodePage.h"
#include "platform/win/Mbstring.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/afx/Resource.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/Module.h"

namespace {

struct ModuleStates {
    std::mutex lock;
    std::map<HINSTANCE, std::unique_ptr<AFX_MODULE_STATE>> states;
};

ModuleStates& States() {
    static auto* s = new ModuleStates;
    return *s;
}

AFX_MODULE_STATE* StateOfModule(HINSTANCE module) {
    auto& s = States();
    std::lock_guard<std::mutex> g(s.lock);
    auto& st = s.states[module];
    if (!st) {
        st = std::make_unique<AFX_MODULE_STATE>();
        st->m_hCurrentInstanceHandle = module;
        st->m_hCurrentResourceHandle = module;
    }
    return st.get();
}

thread_local AFX_MODULE_STATE* t_state = nullptr;

} // namespace

namespace platform {

HINSTANCE ModuleHandleOfAddress(const void* address) {
    return ModuleFromAddress(address);
}

void ResetModuleStates() {
    auto& s = States();
    std::lock_guard<std::mutex> g(s.lock);
    for (auto& [h, st] : s.states)
        st->m_hCurrentResourceHandle = st->m_hCurrentInstanceHandle;
    t_state = nullptr;
}

BOOL InitializeModuleApplication(HMODULE module) {
    AFX_MODULE_STATE* state = nullptr;
    {
        auto& s = States();
        std::lock_guard<std::mutex> g(s.lock);
        auto it = s.states.find(module);
        if (it == s.states.end()) return TRUE;
        state = it->second.get();
        if (!state->m_pCurrentWinApp || state->m_bAppInitialized) return TRUE;
        state->m_bAppInitialized = true;
    }
    AFX_MAINTAIN_STATE switched(state);
    return state->m_pCurrentWinApp->InitInstance();
}

void AppWinHelp(HWND hwnd, DWORD_PTR data, UINT cmd) {
    CWinApp* app = AfxGetApp();
    ::WinHelpA(hwnd, app ? app->m_pszHelpFilePath : nullptr, cmd, data);
}

} // namespace platform

AFX_MODULE_STATE* AfxGetAppModuleState() {
    return StateOfModule(GetModuleHandleA(nullptr));
}

AFX_MODULE_STATE* AfxGetModuleState() {
    return t_state ? t_state : AfxGetAppModuleState();
}

AFX_MODULE_STATE* AfxGetStaticModuleState() {
    return StateOfModule(platform::ModuleFromAddress(__builtin_return_address(0)));
}

AFX_MAINTAIN_STATE::AFX_MAINTAIN_STATE(AFX_MODULE_STATE* state) : m_previous(t_state) {
    t_state = state;
}
AFX_MAINTAIN_STATE::~AFX_MAINTAIN_STATE() {
    t_state = m_previous;
}

CWinApp::CWinApp(LPCTSTR appName) {
    // The application object belongs to the module whose code constructs it.
    m_state = StateOfModule(platform::ModuleFromAddress(__builtin_return_address(0)));
    m_state->m_pCurrentWinApp = this;
    m_state->m_bAppInitialized = false;
    m_hInstance = m_state->m_hCurrentInstanceHandle;
    if (appName) {
        m_pszAppName = appName;
    } else {
        // One name per module: every library loaded into the process has its own application.
        static std::mutex namesLock;
        static std::map<AFX_MODULE_STATE*, std::unique_ptr<char[]>> names;
        char* name = nullptr;
        {
            std::lock_guard<std::mutex> hold(namesLock);
            std::unique_ptr<char[]>& slot = names[m_state];
            if (!slot) slot = std::make_unique<char[]>(MAX_PATH);
            name = slot.get();
        }
        char path[MAX_PATH] = {0};
        GetModuleFileNameA(m_hInstance, path, MAX_PATH);
        const char* base = path;
        for (const char* p = path; *p; ++p)
            if (*p == '\\' || *p == '/') base = p + 1;
        lstrcpynA(name, base, MAX_PATH);
        if (char* dot = std::strrchr(name, '.')) *dot = 0;
        m_pszAppName = name;
    }
    m_state->m_lpszCurrentAppName = m_pszAppName;
    // The class library's start values: the module's name, its help file (".HLP" in place of the
    // extension) and its profile (the name with ".INI").
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(m_hInstance, path, MAX_PATH);
    if (path[0]) {
        CString full = path;
        int slash = full.ReverseFind('\\');
        int dot = full.ReverseFind('.');
        CString stem = dot > slash ? full.Left(dot) : full;
        m_strExeName = stem.Mid(slash + 1);
        m_strHelpPath = stem + ".HLP";
        m_strProfileName = m_strExeName + ".INI";
        m_pszExeName = m_strExeName;
        m_pszHelpFilePath = m_strHelpPath;
        m_pszProfileName = m_strProfileName;
    }
}

CWinApp::~CWinApp() {
    if (m_state->m_pCurrentWinApp == this) {
        m_state->m_pCurrentWinApp = nullptr;
        m_state->m_lpszCurrentAppName = nullptr;
    }
}

void CWinApp::WinHelp(DWORD_PTR data, UINT cmd) {
    CWnd* main = AfxGetMainWnd();
    if (main && main->m_hWnd)
        main->WinHelp(data, cmd);
    else
        ::WinHelpA(nullptr, m_pszHelpFilePath, cmd, data);
}

int CWinApp::DoMessageBox(LPCTSTR prompt, UINT type, UINT helpId) {
    return platform::ShowMessageBox(nullptr, prompt, m_pszAppName, type, helpId, true);
}

HICON CWinApp::LoadIcon(UINT id) const {
    return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
}
HCURSOR CWinApp::LoadCursor(UINT id) const {
    return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
}

CWinApp* AfxGetApp() {
    return AfxGetModuleState()->m_pCurrentWinApp;
}

LPCTSTR AfxGetAppName() {
    return AfxGetModuleState()->m_lpszCurrentAppName;
}

HINSTANCE AfxGetInstanceHandle() {
    return AfxGetModuleState()->m_hCurrentInstanceHandle;
}

HINSTANCE AfxGetResourceHandle() {
    return AfxGetModuleState()->m_hCurrentResourceHandle;
}

void AfxSetResourceHandle(HINSTANCE resource) {
    AfxGetModuleState()->m_hCurrentResourceHandle = resource;
}

CWinThread* AfxGetThread() {
    return AfxGetApp();
}

CWnd* AfxGetMainWnd() {
    CWinThread* t = AfxGetThread();
    return t ? t->GetMainWnd() : nullptr;
}

HINSTANCE AfxFindResourceHandle(LPCTSTR name, LPCTSTR type) {
    HINSTANCE res = AfxGetResourceHandle();
    if (FindResourceA(res, name, type)) return res;
    HINSTANCE app = AfxGetInstanceHandle();
    if (FindResourceA(app, name, type)) return app;
    return res;
}
