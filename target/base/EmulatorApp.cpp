/*
 * Ties the component's application object to the shared lookup of the module folder. The
 * constructor records the object and registers a callback, through which the free
 * GetModuleDirectory is meant to reach the object's virtual method. The destructor withdraws both.
 */
#include "target/base/EmulatorApp.h"

#include "common/ModuleDirectory.h"
#include "platform/win/Crt.h"
#include "platform/win/Module.h"

namespace {
CEmulatorAppBase* g_pEmulatorApp = nullptr;

CString AppModuleDirectory() {
    return g_pEmulatorApp ? g_pEmulatorApp->GetModuleDirectory() : CString();
}
} // namespace

CEmulatorAppBase::CEmulatorAppBase(const ComponentTableEntry* table) : CComponentApp(table) {
    g_pEmulatorApp = this;
    SetModuleDirectorySource(&AppModuleDirectory);
}

CEmulatorAppBase::~CEmulatorAppBase() {
    // A later object may have taken over the registration; it must survive the end of an earlier
    // one.
    if (g_pEmulatorApp == this) {
        SetModuleDirectorySource(nullptr);
        g_pEmulatorApp = nullptr;
    }
}

BOOL CEmulatorAppBase::InitInstance() {
    return CComponentApp::InitInstance();
}

CString CEmulatorAppBase::GetModuleDirectory() {
    static CString directory;
    char path[MAX_PATH] = {0};
    char drive[_MAX_DRIVE] = {0}, folder[_MAX_DIR] = {0};
    GetModuleFileNameA(GetModuleHandleA(GetModuleFileName()), path, MAX_PATH);
    // The folder part keeps its trailing backslash, so callers append a file name directly.
    _splitpath(path, drive, folder, nullptr, nullptr);
    directory = CString(drive) + folder;
    return directory;
}

CString GetModuleDirectory() {
    return GetComponentModuleDirectory();
}

LPCSTR GetTargetAppName() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    LPCSTR name = AfxGetAppName();
    return name ? name : "";
}
