#pragma once
// The question of the power-up when the target shows no supply voltage: power the target from the
// emulator (3.3 V or 5.0 V) or from the user's own supply.
#include "platform/afx/Controls.h"
#include "platform/afx/Dialog.h"

class CPowerSupplyDlg : public CDialog {
public:
    enum { IDD = 280 };
    enum : UINT { IDC_ENABLE = 1227, IDC_VOLTAGE_33 = 1228, IDC_VOLTAGE_50 = 1229, IDC_GROUP = 1234 };
    explicit CPowerSupplyDlg(CWnd* parent = nullptr);

    int m_nEnable = 0;
    int m_nVoltage33 = 0;
    int m_nVoltage50 = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnEnableClicked();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateControls();
    CButton m_enable, m_voltage33, m_voltage50, m_group;
};
