#pragma once
// The profile dialog: one template for both languages, whose rows are relabelled, mapped onto
// different profile slots and partly hidden by the display language.
#include "platform/afx/Dialog.h"
#include "tools/infocard/InfocardResources.h"

class CProfileDlg : public CDialog {
public:
    explicit CProfileDlg(CWnd* parent = nullptr) : CDialog(IDD_PROFILE, parent) {}

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnFieldChanged(UINT editId);
    void UpdateSaveButton();

    DECLARE_MESSAGE_MAP()
};
