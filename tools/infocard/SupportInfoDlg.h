#pragma once
// Infocard's main window: the information text built from the user profile, the buttons that save
// it as a registration or support sheet, and the one that opens the profile dialog.
#include "platform/afx/Dialog.h"
#include "tools/infocard/InfocardResources.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
};

class CSupportInfoDlg : public CDialog {
public:
    explicit CSupportInfoDlg(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnMakeRegistrationSheet();
    afx_msg void OnMakeSupportSheet();
    afx_msg void OnEditUserInfo();
    afx_msg void OnInfoTextChanged() {}

    DECLARE_MESSAGE_MAP()

private:
    // Asks for a file and writes the sheet into it; Cancel writes nothing.
    void SaveSheet(const char* proposedFile, const CString& title, bool registration);
    HICON m_hIcon;
};

// For tests: the first paint asks again.
void ResetFirstPaint();
