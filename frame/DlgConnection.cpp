/*
 * Runs a modal wait around a connection worker: opening the dialog starts the worker, and closing
 * is refused until the worker has called SetFinished. The worker must do that before
 * EndConnectThread, whose WM_CLOSE would otherwise be ignored.
 */
#include "frame/DlgConnection.h"

#include "platform/win/Thread.h"
#include "frame/FrameModule.h"
#include "frame/Target.h"

CDlgConnection::CDlgConnection(UINT templateId, CTarget* target, CWnd* parent)
    : CDialog(templateId, parent), m_nResult(0), m_bFinished(FALSE), m_pTarget(target) {}

CDlgConnection::CDlgConnection(LPCTSTR templateName, CTarget* target, CWnd* parent)
    : CDialog(templateName, parent), m_nResult(0), m_bFinished(FALSE), m_pTarget(target) {}

BEGIN_MESSAGE_MAP(CDlgConnection, CDialog)
ON_WM_CLOSE()
END_MESSAGE_MAP()

void CDlgConnection::SetFinished(int result) {
    // The result goes first, because the flag is what lets the dialog close.
    m_nResult = result;
    m_bFinished = 1;
}

BOOL CDlgConnection::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pTarget->BeginConnectThread(this);
    return TRUE;
}

void CDlgConnection::OnCancel() {
    if (m_bFinished) CDialog::OnCancel();
}

void CDlgConnection::OnClose() {
    CFrameModuleScope scope;
    if (m_bFinished) CDialog::OnClose();
}

void CDlgConnection::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
}

void CTarget::EndConnectThread() {
    // SendMessage returns only when the dialog's thread has handled the message, so the worker
    // does not end before that.
    if (m_pConnectDlg) m_pConnectDlg->SendMessage(WM_CLOSE);
    ExitThread(0);
}
