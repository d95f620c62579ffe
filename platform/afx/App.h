#pragma once
// The application object and module state. Every module (the program and each loaded library)
// has its own state: its application object, instance handle and resource handle. Code runs under
// the program's state unless it switches with AFX_MANAGE_STATE(AfxGetStaticModuleState()).
#include "platform/afx/Wnd.h"

class CWinApp;
class CCommandLineInfo;

struct AFX_MODULE_STATE {
    CWinApp* m_pCurrentWinApp = nullptr;
    HINSTANCE m_hCurrentInstanceHandle = nullptr;
    HINSTANCE m_hCurrentResourceHandle = nullptr;
    LPCTSTR m_lpszCurrentAppName = nullptr;
    bool m_bAppInitialized = false;
};

// The state in force on this thread.
AFX_MODULE_STATE* AfxGetModuleState();
// The program's state.
AFX_MODULE_STATE* AfxGetAppModuleState();
// The state of the module that calls this function.
AFX_MODULE_STATE* AfxGetStaticModuleState();

class AFX_MAINTAIN_STATE {
public:
    explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE* state);
    ~AFX_MAINTAIN_STATE();
    AFX_MAINTAIN_STATE(const AFX_MAINTAIN_STATE&) = delete;
    AFX_MAINTAIN_STATE& operator=(const AFX_MAINTAIN_STATE&) = delete;

private:
    AFX_MODULE_STATE* m_previous;
};
typedef AFX_MAINTAIN_STATE AFX_MAINTAIN_STATE2;
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE _ctlState(p);

class CWinThread : public CCmdTarget {
public:
    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance() { return 0; }
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
};

class CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszHelpFilePath = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    HINSTANCE m_hInstance = nullptr;

    // A library's start-up: FALSE makes its load fail.
    BOOL InitInstance() override { return TRUE; }
    virtual void WinHelp(DWORD_PTR data, UINT cmd = HELP_CONTEXT);
    virtual int DoMessageBox(LPCTSTR prompt, UINT type, UINT helpId);
    // The program's parameters, one by one (platform/afx/CommandLine.h).
    void ParseCommandLine(CCommandLineInfo& info);
    BOOL Enable3dControls();
    HCURSOR LoadStandardCursor(LPCTSTR name) const { return ::LoadCursorA(nullptr, name); }
    HICON LoadStandardIcon(LPCTSTR name) const { return ::LoadIconA(nullptr, name); }
    HICON LoadIcon(UINT id) const;
    HCURSOR LoadCursor(UINT id) const;

private:
    AFX_MODULE_STATE* m_state = nullptr;
    CString m_strExeName;
    CString m_strHelpPath;
    CString m_strProfileName;
};

CWinApp* AfxGetApp();
LPCTSTR AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resource);
CWnd* AfxGetMainWnd();
CWinThread* AfxGetThread();
// The module that holds a resource: the current resource module when it does, else the program's.
HINSTANCE AfxFindResourceHandle(LPCTSTR name, LPCTSTR type);

namespace platform {
// WinHelp through the current application's help file (CWnd::WinHelp).
void AppWinHelp(HWND hwnd, DWORD_PTR data, UINT cmd);
// The handle under which the module holding `address` is known.
HINSTANCE ModuleHandleOfAddress(const void* address);
// Puts every module's resource handle back to its instance handle and leaves any switched state.
void ResetModuleStates();
// What the system does for a library once it is loaded (its static objects made): the library's
// application object, if any, runs InitInstance, once, under the library's module state. The
// module layer calls it after a load and fails the load when it answers FALSE.
BOOL InitializeModuleApplication(HMODULE module);
} // namespace platform
