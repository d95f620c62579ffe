#pragma once
// The "Emulator Setting" sheet: group, device, mode, power, firmware location, MCU settings and the
// communication baud rate of a session, as tabs or as a wizard, with a "Do not show this dialog box
// again." check box below the pages; it writes the settings back when the user confirms.
#include "platform/afx/Controls.h"
#include "target/settings/CommuniClockPage.h"
#include "target/settings/EmulatorModePage.h"
#include "target/settings/FirmwareLocationPage.h"
#include "target/settings/McuSettingPage.h"

class CEmulatorSettingDialog : public CPropertySheet {
public:
    enum : UINT { IDC_HIDE = 101 };
    CEmulatorSettingDialog(LPCTSTR caption, CWnd* parent, UINT firstPage);
    ~CEmulatorSettingDialog() override;

    void SetViewOnly(int flag);
    void SetForceWizard(int flag) { m_nForceWizard = flag; }
    int IsForceWizard() const { return m_nForceWizard; }
    // 1 when the settings were accepted and written, 2 when cancelled or rejected.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    CEmulatorModePage m_modePage;
    CFirmwareLocationPage m_firmwarePage;
    CMcuSettingPage m_mcuPage;
    CCommuniClockPage m_clockPage;
    int m_nViewOnly = 0;
    CButton* m_pHideCheck = nullptr;
    int m_nHide = 0;
    int m_nForceWizard = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// Whether the component's own ini keeps the power-supply choice (POWER_SUPPLY SAVE_POWER_SETTING).
bool IsPowerSettingSaved();
// The text of the component's string table.
CString LoadSettingsString(UINT id);
