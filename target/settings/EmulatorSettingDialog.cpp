/*
 * Runs the settings sheet and carries a session's choices between its ini, the pages and the
 * global settings. OnCreate puts the stored values into the mode page before that page's controls
 * exist, OnInitDialog visits the pages and adds the check box below them, and OnDestroy takes the
 * state of that box. DoModal writes the results once the sheet has closed, which works because the
 * pages are members whose fields outlive their windows.
 */
#include "target/settings/EmulatorSettingDialog.h"

#include <algorithm>

#include "platform/afx/App.h"
#include "platform/afx/Font.h"
#include "platform/afx/Resource.h"
#include "platform/win/File.h"
#include "platform/win/Profile.h"
#include "target/base/ProfileReader.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/SessionSettings.h"

namespace {

// A non-empty decimal text of the session into `value`.
void ReadSessionFlag(LPCSTR section, LPCSTR key, int& value) {
    const CString text = ReadSessionText(section, key);
    // An empty text leaves the caller's value alone, while a text that is no number gives 0.
    if (!text.IsEmpty()) value = std::atoi(text);
}

void WriteSessionDecimal(LPCSTR section, LPCSTR key, int value) {
    CString text;
    text.Format("%d", value);
    WriteSessionString(section, key, text);
}

} // namespace

CString LoadSettingsString(UINT id) {
    // Makes this module's state current for the scope, so that the resource handle below is its
    // own and not the application's.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString text;
    platform::LoadResourceString(AfxGetResourceHandle(), id, text);
    return text;
}

BEGIN_MESSAGE_MAP(CEmulatorSettingDialog, CPropertySheet)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CEmulatorSettingDialog::CEmulatorSettingDialog(LPCTSTR caption, CWnd* parent, UINT firstPage)
    : CPropertySheet(caption, parent, firstPage) {
    // The mode page has to stay first: OnInitDialog returns to index 0, and in a wizard this page
    // offers only the Next button.
    AddPage(&m_modePage);
    AddPage(&m_firmwarePage);
    AddPage(&m_mcuPage);
    AddPage(&m_clockPage);
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

CEmulatorSettingDialog::~CEmulatorSettingDialog() {
    delete m_pHideCheck;
}

void CEmulatorSettingDialog::SetViewOnly(int flag) {
    m_nViewOnly = flag;
    m_modePage.SetViewOnly(flag);
    m_firmwarePage.SetViewOnly(flag);
    m_mcuPage.SetViewOnly(flag);
    m_clockPage.SetViewOnly(flag);
}

int CEmulatorSettingDialog::OnCreate(LPCREATESTRUCT createStruct) {
    if (const int failed = CPropertySheet::OnCreate(createStruct)) return failed;
    // A group whose file is gone is missing from the group list, as the component's own file is:
    // either way the user chooses the group.
    m_modePage.m_strGroup = ReadSessionText("CPU_SELECT", "MCU_GROUP");
    m_modePage.m_nDevice = GetSelectedDeviceIndex();
    m_modePage.m_nMode = GetEmulatorMode();
    // Where the choice is not kept, power starts from the page's default of 0, though the voltages
    // are recalled either way.
    if (IsPowerSettingSaved()) ReadSessionFlag("POWER_SUPPLY", "ENABLE_POWER_SUPPLY", m_modePage.m_nPower);
    ReadSessionFlag("POWER_SUPPLY", "VOLTAGE_5_0", m_modePage.m_nVoltage50);
    ReadSessionFlag("POWER_SUPPLY", "VOLTAGE_3_3", m_modePage.m_nVoltage33);
    ReadSessionFlag("RESET_RELEASE", "ENABLE", m_modePage.m_nRunAfterExit);
    return 0;
}

BOOL CEmulatorSettingDialog::OnInitDialog() {
    BOOL result = CPropertySheet::OnInitDialog();
    // A page's window is created when the page is first activated, so this sets up even the pages
    // the user never opens.
    for (int i = 0, count = GetPageCount(); i != count; ++i)
        SetActivePage(i);
    SetActivePage(0);

    CString caption = LoadSettingsString(2690);
    CSize textSize;
    {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(GetFont());
        textSize = dc.GetTextExtent(caption);
        if (old) dc.SelectObject(old);
    }
    int box = std::max(GetSystemMetrics(SM_CXMENUCHECK) + 2, 18);
    // With a caption of 200 by 13 and a menu check 15 wide, the box is max(17, 18) = 18 and the
    // rectangle 218 by 18.
    CRect rect(0, 0, textSize.cx + box, std::max<int>(textSize.cy, box));
    m_pHideCheck = new CButton;
    m_pHideCheck->Create(caption, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, rect, this, IDC_HIDE);
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + rect.Height() + 3,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    CRect client;
    // Measured only after the sheet has grown, as the box is placed from the new lower right
    // corner: in a client area of 400 by 300, a box of 218 by 18 goes to 175, 279.
    GetClientRect(&client);
    m_pHideCheck->SetWindowPos(nullptr, client.Width() - rect.Width() - 7, client.Height() - rect.Height() - 3, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER);
    m_nHide = ReadSessionInt("EMULATOR_SETTING", "HIDE_DIALOG", 0);
    m_pHideCheck->SetCheck(m_nHide ? BST_CHECKED : BST_UNCHECKED);
    return result;
}

// The box is read as the sheet closes, while its window is still there.
void CEmulatorSettingDialog::OnDestroy() {
    if (m_pHideCheck && m_pHideCheck->m_hWnd) m_nHide = m_pHideCheck->GetCheck() == BST_CHECKED;
}

INT_PTR CEmulatorSettingDialog::DoModal() {
    // Seeding a new session writes to its ini, so a missing ini alone would not tell a first run;
    // LoadEmulatorSettings forces the wizard for that case. The mode must be set before the base
    // class creates the sheet.
    if (!SessionIniExists() || m_nForceWizard == 1) SetWizardMode();
    INT_PTR result = CPropertySheet::DoModal();
    const DeviceDescription& d = TheDevice();
    // The description is the one loaded last, as a rule by the mode page, so a device with both
    // flags is turned down even after OK, with nothing written.
    if (d.swti && d.miniSwti) return 2;
    if (result != IDOK && result != ID_WIZFINISH) return 2;
    WriteSessionDecimal("EMULATOR_SETTING", "HIDE_DIALOG", m_nHide);
    WriteSessionDecimal("RESET_RELEASE", "ENABLE", m_modePage.m_nRunAfterExit);
    // A view-only sheet stores just the two values above; device, mode and power stay as they
    // were.
    if (m_nViewOnly) return 1;
    SetSelectedDeviceIndex(m_modePage.m_nDevice);
    SetEmulatorMode(m_modePage.m_nMode);
    WriteSessionString("CPU_SELECT", "DEVICE", m_modePage.m_strDevice);
    WriteSessionDecimal("CPU_SELECT", "EMUSEL", m_modePage.m_nMode);
    WriteSessionString("CPU_SELECT", "MCU_GROUP", m_modePage.m_strGroup);
    PowerSupplySettings& power = ThePowerSupply();
    power.enable = m_modePage.m_nPower;
    power.voltage5 = m_modePage.m_nVoltage50;
    power.voltage33 = m_modePage.m_nVoltage33;
    if (IsPowerSettingSaved()) WriteSessionDecimal("POWER_SUPPLY", "ENABLE_POWER_SUPPLY", power.enable);
    WriteSessionDecimal("POWER_SUPPLY", "VOLTAGE_5_0", power.voltage5);
    WriteSessionDecimal("POWER_SUPPLY", "VOLTAGE_3_3", power.voltage33);
    // Follows the writes on purpose of order: the ini has the user's choice where it is kept, and
    // only the setting in memory is cleared.
    if (m_nHide == 1) power.enable = 0;
    if (result == ID_WIZFINISH) {
        m_firmwarePage.SaveLocation();
        // These are the protocol types for which LoadEmulatorSettings afterwards loads the
        // memory-extension tables.
        if (d.protocolType == 2 || d.protocolType == 3) m_mcuPage.SaveSettings();
        m_clockPage.SaveComSpeed();
    }
    return 1;
}
