#include "common/HelpDialog.h"

#include "common/PathText.h"
#include "platform/afx/App.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/Module.h"

BEGIN_MESSAGE_MAP(CDlgWithHelp, CDialog)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDlgWithHelp::CDlgWithHelp(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_nHelpId(templateId) {}

CDlgWithHelp::~CDlgWithHelp() = default;

DWORD CDlgWithHelp::HelpContext(DWORD helpId, int controlId) {
    return 0x80000000u + helpId * 0x10000u + static_cast<DWORD>(controlId);
}

BOOL CDlgWithHelp::OnHelpInfo(HELPINFO* info) {
    return ShowModuleHelpPopup(this, m_nHelpId, info ? info->iCtrlId : 0);
}

BOOL ShowModuleHelpPopup(CWnd* window, DWORD helpId, int controlId) {
    char path[1000] = {0};
    GetModuleFileNameA(AfxGetInstanceHandle(), path, sizeof path);
    if (!path[0]) return FALSE;
    CString file = GetFileBaseName(path) + ".hlp";
    CString help = AppendPath(GetPathDirectory(path), file);
    if (!FileExists(help)) return FALSE;
    DWORD context = CDlgWithHelp::HelpContext(helpId, controlId);
    CWinApp* app = AfxGetApp();
    if (!app) {
        // Without an application object there is no help path to swap: name the file directly.
        ::WinHelpA(window->m_hWnd, help, HELP_CONTEXTPOPUP, context);
        return TRUE;
    }
    LPCTSTR previous = app->m_pszHelpFilePath;
    app->m_pszHelpFilePath = help;
    window->WinHelp(context, HELP_CONTEXTPOPUP);
    app->m_pszHelpFilePath = previous;
    return TRUE;
}
