/*
 * Runs the dialog that asks whether to supply power and at which of two voltages. UpdateControls
 * greys the voltage boxes by the state of the enable box, when the dialog is shown and after each
 * click on it. OnOK copies the controls into the public members and keeps the dialog open until
 * the choice is consistent.
 */
#include "target/link/PowerSupplyDlg.h"

#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"
#include "target/base/TargetMessage.h"
#include "target/settings/DeviceDescription.h"

BEGIN_MESSAGE_MAP(CPowerSupplyDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_ENABLE, OnEnableClicked)
END_MESSAGE_MAP()

CPowerSupplyDlg::CPowerSupplyDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CPowerSupplyDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ENABLE, m_enable);
    DDX_Control(dx, IDC_VOLTAGE_33, m_voltage33);
    DDX_Control(dx, IDC_VOLTAGE_50, m_voltage50);
    DDX_Control(dx, IDC_GROUP, m_group);
    DDX_Check(dx, IDC_ENABLE, m_nEnable);
    DDX_Check(dx, IDC_VOLTAGE_33, m_nVoltage33);
    DDX_Check(dx, IDC_VOLTAGE_50, m_nVoltage50);
}

BOOL CPowerSupplyDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetPreferredMessageOwner(m_hWnd);
    CenterOnIdeMainWindow(this);
    return TRUE;
}

void CPowerSupplyDlg::OnShowWindow(BOOL show, UINT status) {
    CDialog::OnShowWindow(show, status);
    if (show) SetFocus();
    UpdateControls();
}

void CPowerSupplyDlg::OnEnableClicked() {
    UpdateControls();
}

void CPowerSupplyDlg::UpdateControls() {
    // Asks the control itself, since m_nEnable does not follow a click until UpdateData runs.
    if (!m_enable.GetCheck()) {
        m_voltage33.EnableWindow(FALSE);
        m_voltage50.EnableWindow(FALSE);
        m_group.EnableWindow(FALSE);
        return;
    }
    m_voltage33.EnableWindow(TRUE);
    if (TheDevice().powerSupplyDisable5V == 1) {
        // Both the member and the tick are cleared, so a disabled 5 V box cannot carry an earlier
        // choice into OnOK.
        m_nVoltage50 = 0;
        m_voltage50.EnableWindow(FALSE);
        m_voltage50.SetCheck(0);
    } else {
        m_voltage50.EnableWindow(TRUE);
    }
    m_group.EnableWindow(TRUE);
}

void CPowerSupplyDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_nEnable == 1) {
        // The two boxes are ticked independently; equal values mean neither or both, and exactly
        // one is wanted.
        if (m_nVoltage33 == m_nVoltage50) {
            ShowTargetMessage("Select voltage.", MB_OK | MB_ICONWARNING, -1, -1);
            return;
        }
        if (TheDevice().powerSupplyDisable5V == 1 && m_nVoltage50) {
            ShowTargetMessage("Can't select voltage 5V.", MB_OK | MB_ICONWARNING, -1, -1);
            return;
        }
    }
    EndDialog(IDOK);
}
