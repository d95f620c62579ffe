/*
 * Runs a modeless progress window: Open creates it, OnInitDialog prepares the bar during that
 * creation, and the position calls do nothing useful until the window exists.
 */
#include "target/link/FirmwareProgressDlg.h"

#include "target/base/TargetMessage.h"

CFirmwareProgressDlg::~CFirmwareProgressDlg() {
    Close();
}

BOOL CFirmwareProgressDlg::Open() {
    if (!Create(IDD, nullptr)) return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CFirmwareProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetPreferredMessageOwner(m_hWnd);
    if (auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS))) bar->SetRange(0, 100);
    CenterOnIdeMainWindow(this);
    return TRUE;
}

void CFirmwareProgressDlg::SetPosition(int percent) {
    if (m_hWnd)
        if (auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS))) bar->SetPos(percent);
}

int CFirmwareProgressDlg::Position() const {
    // -1 means no window or no bar, which keeps it apart from a real position of 0.
    if (!m_hWnd) return -1;
    auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS));
    return bar ? bar->GetPos() : -1;
}

void CFirmwareProgressDlg::Close() {
    if (!m_hWnd) return;
    // Cleared before the window goes, so that no message is given a destroyed owner.
    SetPreferredMessageOwner(nullptr);
    DestroyWindow();
}
