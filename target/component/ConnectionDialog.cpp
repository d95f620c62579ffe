/*
 * Accumulates the connection's status text in one string that the status control mirrors. Cancel
 * only raises an atomic flag for the worker to poll; the window stays open.
 */
#include "target/component/ConnectionDialog.h"

CDlgConnectionProgress*& TheConnectingDialog() {
    static CDlgConnectionProgress* dialog = nullptr;
    return dialog;
}

BEGIN_MESSAGE_MAP(CDlgConnectionProgress, CDlgConnection)
ON_BN_CLICKED(CDlgConnectionProgress::IDC_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CDlgConnectionProgress::CDlgConnectionProgress(CTarget* target) : CDlgConnection(IDD, target) {}

BOOL CDlgConnectionProgress::OnInitDialog() {
    // Reset before the base call, so a dialog object run a second time does not start out
    // cancelled.
    m_bCancelRequested = false;
    CDlgConnection::OnInitDialog();
    auto* animation = static_cast<CAnimateCtrl*>(GetDlgItem(IDC_ANIMATION));
    if (animation) {
        animation->Open(IDR_ANIMATION);
        animation->Play(0, UINT(-1), UINT(-1));
    }
    return TRUE;
}

void CDlgConnectionProgress::PlayAnimation(bool play) {
    auto* animation = static_cast<CAnimateCtrl*>(GetDlgItem(IDC_ANIMATION));
    if (!animation) return;
    if (play)
        animation->Play(0, UINT(-1), UINT(-1));
    else
        animation->Stop();
}

void CDlgConnectionProgress::AppendStatusLine(LPCSTR text) {
    CString line = text ? text : "";
    m_strStatus += line;
    // "a" becomes "a\r\n" while "a\n" stays as it is; null or empty text adds a blank line.
    // Testing for empty first keeps the index from becoming -1.
    if (line.IsEmpty() || line[line.GetLength() - 1] != '\n') m_strStatus += "\r\n";
    if (CWnd* status = GetDlgItem(IDC_STATUS)) status->SetWindowText(m_strStatus);
}

void CDlgConnectionProgress::OnCancelButton() {
    m_bCancelRequested = true;
}
