/*
 * Runs the configuration dialog on copies of the run options. The page takes its copies in the
 * constructor, fills its lists whenever data is loaded into the controls, and collects the choices
 * when data is saved. DoModal then writes the page's members back to the caller's records and the
 * shared run values, but only after OK.
 */
#include "target/core/ConfigurationSheet.h"

#include "common/HelpDialog.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"
#include "target/core/TargetPlatform.h"

BEGIN_MESSAGE_MAP(CGeneralPage, CPropertyPage)
ON_BN_CLICKED(CGeneralPage::IDC_NMI_USER, OnNmiUser)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CGeneralPage::CGeneralPage(CConfigurationSheet* sheet, const CGoOption& go, const CStepOption& step)
    : CPropertyPage(IDD), m_nGoMode(go.mode), m_nClock(go.clock), m_nChannel(TheRunValues().channel),
      m_nAddressSpaceMode(TheRunValues().addressSpaceMode), m_nAddressSpaceId(TheRunValues().addressSpaceId),
      m_nAddressSpaceFlag(TheRunValues().addressSpaceFlag), m_nBreakMode(go.breakMode), m_nStepOption(step.value),
      m_nNmi(go.nmi), m_nSpeed(go.speed), m_nFlashSync(GetFlashSyncMode()), m_pSheet(sheet) {}

void CGeneralPage::FillLists() {
    CTargetPlatform* platform = TheTargetPlatform();
    auto combo = [this](UINT id) { return static_cast<CComboBox*>(GetDlgItem(int(id))); };
    if (platform) {
        platform->FillSpeedCombo(combo(IDC_CLOCK));
        platform->FillDeviceCombo(combo(IDC_DEVICE));
        platform->FillBreakModeCombo(combo(IDC_EMULATION_MODE));
        platform->FillStepInterruptCombo(combo(IDC_STEP));
    }
    if (GetEmulatorMode() == kModeCpuRewrite) {
        // No synchronisation while the program rewrites its own flash; cancelling keeps this.
        GetDlgItem(IDC_FLASH_SYNC)->EnableWindow(FALSE);
        m_nFlashSync = 0;
        // This takes effect while the page is being loaded, not on OK as the other settings do.
        SetFlashSyncMode(0);
    } else if (platform) {
        platform->FillFlashSyncCombo(combo(IDC_FLASH_SYNC));
    }
    // For these devices the controls are hidden but not destroyed, because DoDataExchange still
    // transfers values through several of them.
    if (SheetOffersOnlyTheEmulationMode(TheDevice().cpuType)) {
        for (UINT id : {IDC_NMI_LABEL, IDC_NMI_GROUP, IDC_NMI_EMULATOR, IDC_NMI_USER, IDC_STEP, IDC_STEP_LABEL,
                        IDC_BREAK_EMULATOR, IDC_BREAK_USER, IDC_BREAK_GROUP, IDC_BREAK_LABEL, IDC_CLOCK_LABEL,
                        IDC_CLOCK}) {
            CWnd* control = GetDlgItem(int(id));
            if (!control) continue;
            control->ShowWindow(SW_HIDE);
            control->SetWindowText("No Use");
        }
    }
}

void CGeneralPage::DoDataExchange(CDataExchange* dx) {
    // The lists must be filled before the transfers below, which select by index and need the
    // items to be there.
    if (!dx->m_bSaveAndValidate) FillLists();
    int scratch = 0;
    DDX_CBIndex(dx, IDC_EMULATION_MODE, m_nGoMode);
    DDX_CBIndex(dx, IDC_DEVICE, m_nDevice);
    DDX_CBIndex(dx, IDC_STEP, m_nStepOption);
    DDX_Radio(dx, IDC_NMI_EMULATOR, m_nNmi);
    // The choice in this list is read into a local and dropped; m_nClock and m_nSpeed return to
    // the go option with the values they had on opening.
    DDX_CBIndex(dx, IDC_CLOCK, scratch);
    DDX_Radio(dx, IDC_BREAK_EMULATOR, m_nBreakMode);
    DDX_CBIndex(dx, IDC_FLASH_SYNC, m_nFlashSync);
}

void CGeneralPage::OnNmiUser() {
    if (AfxMessageBox("Can not use STOP button and HALT command", MB_YESNO) == IDYES) return;
    // Index 0 is the first button of the radio pair, IDC_NMI_EMULATOR, so declining the warning
    // moves the selection back there.
    m_nNmi = 0;
    UpdateData(FALSE);
}

BOOL CGeneralPage::OnHelpInfo(HELPINFO* info) {
    return ShowModuleHelpPopup(this, DWORD(m_nHelpId), info ? info->iCtrlId : 0);
}

// Both records are read at once to build the page and written again after OK, so the pointers must
// not be null and must outlive the dialog.
CConfigurationSheet::CConfigurationSheet(CGoOption* go, CStepOption* step)
    : CPropertySheet("Configuration", nullptr, 0), m_pGoOption(go), m_pStepOption(step),
      m_pGeneralPage(new CGeneralPage(this, *go, *step)) {
    AddPage(m_pGeneralPage);
}

CConfigurationSheet::~CConfigurationSheet() {
    // The sheet owns the page it allocated. Keeping it until here lets DoModal read the page's
    // members after the window has closed.
    delete m_pGeneralPage;
}

BOOL CConfigurationSheet::OnInitDialog() {
    BOOL result = CPropertySheet::OnInitDialog();
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    return result;
}

INT_PTR CConfigurationSheet::DoModal() {
    // Without an Apply button, OK is the one place where the choices are handed back.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    INT_PTR result = CPropertySheet::DoModal();
    if (result != IDOK) return result;
    const CGeneralPage& page = *m_pGeneralPage;
    m_pGoOption->Set(page.m_nGoMode, page.m_nSpeed, page.m_nClock, page.m_nNmi, page.m_nBreakMode);
    ComponentRunValues& values = TheRunValues();
    values.channel = page.m_nChannel;
    values.addressSpaceMode = page.m_nAddressSpaceMode;
    values.addressSpaceId = page.m_nAddressSpaceId;
    values.addressSpaceFlag = page.m_nAddressSpaceFlag;
    // A list the page could not offer (empty and disabled in the debugging of CPU rewrite mode) holds
    // no choice: what is kept stays.
    if (GetEmulatorMode() != kModeCpuRewrite && page.m_nFlashSync >= kFlashSyncDisable) SetFlashSyncMode(page.m_nFlashSync);
    m_pStepOption->value = page.m_nStepOption;
    return result;
}
