#pragma once
// A dialog whose controls have context help: F1 over a control opens a pop-up topic of the WinHelp
// file named after the component's file and lying beside it.
#include "platform/afx/Dialog.h"

class CDlgWithHelp : public CDialog {
public:
    explicit CDlgWithHelp(UINT templateId, CWnd* parent = nullptr);
    ~CDlgWithHelp() override;

    // The help context of a control: 0x80000000 + dialog id * 0x10000 + control id (modulo 2^32).
    static DWORD HelpContext(DWORD helpId, int controlId);

protected:
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

    DWORD m_nHelpId;
};

// The pop-up topic of a control from the help file named after the module beside it; FALSE (nothing
// shown) when that file does not exist.
BOOL ShowModuleHelpPopup(CWnd* window, DWORD helpId, int controlId);
