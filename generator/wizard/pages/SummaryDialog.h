#pragma once
// The summary shown before the project is generated, with the choice of writing it into the project
// folder as "Readme.txt".
#include "platform/afx/Controls.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/String.h"

class CSummaryDialog : public CDialog {
public:
    enum { IDD = 130, IDC_SUMMARY = 1008, IDC_WRITE_README = 1081 };
    explicit CSummaryDialog(CWnd* parent) : CDialog(IDD, parent) {}

    CEdit m_summaryEdit;
    CString m_summaryText;
    int m_writeReadme = 1;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()
};
