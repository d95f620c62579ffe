#include "generator/wizard/pages/SummaryDialog.h"

#include "generator/engine/GeneratorMessage.h"
#include "platform/afx/DataExchange.h"

BEGIN_MESSAGE_MAP(CSummaryDialog, CDialog)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

void CSummaryDialog::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_SUMMARY, m_summaryEdit);
    DDX_Text(dx, IDC_SUMMARY, m_summaryText);
    DDX_Check(dx, IDC_WRITE_README, m_writeReadme);
}

BOOL CSummaryDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The summary's lines are a caption and a value separated by a tab: one stop lines them up.
    int stop = 96;
    m_summaryEdit.SendMessage(EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
    return TRUE;
}

BOOL CSummaryDialog::OnHelpInfo(HELPINFO* info) {
    return ShowContextHelp(info);
}
