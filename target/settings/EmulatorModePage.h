#pragma once
// First page of the Emulator Setting sheet: MCU group, device, emulation mode, power supply and
// whether the user program runs on after the debugger ends.
#include "platform/afx/Controls.h"
#include "platform/afx/PropertySheet.h"

class CEmulatorModePage : public CPropertyPage {
public:
    enum { IDD = 292 };
    enum : UINT {
        IDC_GROUP = 1003,
        IDC_DEVICE = 1222,
        IDC_MODE_ERASE = 1082,
        IDC_MODE_KEEP = 1223,
        IDC_MODE_PROGRAM = 1224,
        IDC_MODE_REWRITE = 1225,
        IDC_RUN_AFTER_EXIT = 1252,
        IDC_POWER = 1227,
        IDC_VOLTAGE_33 = 1228,
        IDC_VOLTAGE_50 = 1229,
    };

    CEmulatorModePage();
    void SetViewOnly(int flag) { m_nViewOnly = flag; }
    int IsViewOnly() const { return m_nViewOnly; }

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    int m_nViewOnly = 0;
    CString m_strGroup; // the file-name form: "/" written "__"
    CString m_strDevice;
    CButton m_power;
    CComboBox m_group;
    // Both from the start-up's state as the sheet is created.
    int m_nDevice = 0;
    int m_nMode = 0;
    int m_nPower = 0;
    int m_nVoltage33 = 0;
    int m_nVoltage50 = 0;
    CButton m_voltage33;
    CButton m_voltage50;
    int m_nRunAfterExit = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void FillGroupList();
    void SelectGroup(LPCSTR preferredDevice);
    void UpdatePowerControls();
    afx_msg void OnDeviceChanged();
    afx_msg void OnGroupChosen();
    afx_msg void OnPowerClicked();
    afx_msg void OnModeClicked();
    afx_msg LRESULT OnQuerySiblings(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()
};
