/*
 * Keeps the processor-mode settings of the MCU in the session's MCU_SETTING section and lets the
 * user edit them on a property page. ReadMcuSettings and WriteMcuSettings are the way in and out,
 * and the device description decides which values count. The page loads its fields in the
 * constructor, fills the controls from them when the dialog opens, and writes them back on OK.
 * When a sibling query announces another device, the fields are read again and the controls
 * rebuilt. The check boxes reach the fields through the data exchange, the two lists through their
 * selection handlers.
 */
#include "target/settings/McuSettingPage.h"

#include "platform/afx/Controls.h"
#include "platform/afx/DataExchange.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/SessionSettings.h"

namespace {

// Stores the value as bare hexadecimal digits, so 10 would be written as "a".
void WriteHex(LPCSTR key, int value) {
    CString text;
    text.Format("%x", static_cast<unsigned>(value));
    WriteSessionString("MCU_SETTING", key, text);
}

// ECC depends on this flag alone and not on the protocol type, which is why it is read and written
// outside the protocolType 2 blocks.
bool HasE2Ecc() {
    return TheDevice().e2Present == 1;
}

// The area that needs processor-mode bits: the optional second program ROM of the device.
bool IsInModeRegisterRange(DWORD first, DWORD last) {
    const DeviceDescription& d = TheDevice();
    // Both ranges include their last address, so sharing a single byte counts as overlap: an area
    // ending at 0x10000 meets a ROM starting at 0x10000, one ending at 0xFFFF does not.
    return d.prg2Rom == 1 && !(last < d.prg2Inf.start || d.prg2Inf.end < first);
}

// Goes by the data value and not the index, so the order of the entries does not matter. Without a
// match the current selection stands.
void SelectByData(CComboBox* list, DWORD data) {
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetItemData(i) == data) {
            list->SetCurSel(i);
            return;
        }
}

// Can be called repeatedly without making duplicates; an entry already there keeps the data it
// has.
void EnsureEntry(CComboBox* list, LPCSTR text, DWORD data) {
    if (list->FindStringExact(-1, text) >= 0) return;
    int index = list->AddString(text);
    list->SetItemData(index, data);
}

} // namespace

// Every output is set, whatever the device: a setting the device lacks gets its default and its
// key in the session is not consulted. PM13 is the one whose default is 1.
void ReadMcuSettings(int& processorMode, int& expansion, int& pm13, int& pm10, int& prg2, int& iron, int& useEcc,
                     bool forStartUp) {
    const DeviceDescription& d = TheDevice();
    processorMode = 0;
    expansion = 0;
    pm13 = 1;
    pm10 = prg2 = iron = useEcc = 0;
    processorMode = ReadSessionInt("MCU_SETTING", "PROCESSOR_MODE", 0);
    if (d.protocolType == 2) {
        if (d.memAreaExt == 1) expansion = ReadSessionInt("MCU_SETTING", "MEM_SPACE_EXP_MODE", 0);
        if (d.internalRsv == 1) pm13 = ReadSessionInt("MCU_SETTING", "PM13", 1);
        if (d.cs2 == 1) pm10 = ReadSessionInt("MCU_SETTING", "PM10", 0);
        if (d.prg2Rom == 1) prg2 = ReadSessionInt("MCU_SETTING", "PRG2", 0);
        if (d.iron == 1) iron = ReadSessionInt("MCU_SETTING", "IRON", 0);
    }
    if (HasE2Ecc()) useEcc = ReadSessionInt("MCU_SETTING", "USE_ECC", 0);
    // Flash programming needs fixed values, whatever the session keeps. They replace only the
    // caller's copies, after the reading, and ECC keeps the value read. The page passes false and
    // so shows the kept settings even in this mode.
    if (forStartUp && GetEmulatorMode() == kModeProgramFlash) {
        processorMode = 0;
        if (d.protocolType == 2) {
            if (d.memAreaExt == 1) expansion = 0;
            if (d.internalRsv == 1) pm13 = 1;
            if (d.cs2 == 1) pm10 = 1;
            if (d.prg2Rom == 1) prg2 = 0;
            if (d.iron == 1) iron = 1;
        }
    }
}

// Within protocolType 2 the five keys are written without asking whether the device has each
// feature; ReadMcuSettings does that filtering when it reads them back.
void WriteMcuSettings(int processorMode, int expansion, int pm13, int pm10, int prg2, int iron, int useEcc) {
    WriteHex("PROCESSOR_MODE", processorMode);
    if (TheDevice().protocolType == 2) {
        WriteHex("MEM_SPACE_EXP_MODE", expansion);
        WriteHex("PM13", pm13);
        WriteHex("PM10", pm10);
        WriteHex("PRG2", prg2);
        // IRON is stored as 0 when PM13 is off, or when memory expansion and the 4MB space are
        // chosen together. With pm13 = 1 and iron = 1, mode 1 with expansion 1 stores 0, while
        // mode 1 with expansion 0 stores 1. The field on the page is not changed.
        WriteHex("IRON", pm13 == 0 || (processorMode == 1 && expansion == 1) ? 0 : iron);
    }
    if (HasE2Ecc()) WriteHex("USE_ECC", useEcc);
}

BEGIN_MESSAGE_MAP(CMcuSettingPage, CPropertyPage)
ON_CBN_SELENDOK(IDC_PROCESSOR_MODE, OnProcessorModeChosen)
ON_CBN_SELENDOK(IDC_EXPANSION, OnExpansionChosen)
ON_WM_SHOWWINDOW()
ON_MESSAGE(PSM_QUERYSIBLINGS, OnQuerySiblings)
END_MESSAGE_MAP()

CMcuSettingPage::CMcuSettingPage() : CPropertyPage(IDD) {
    ReadMcuSettings(m_nProcessorMode, m_nExpansion, m_nPm13, m_nPm10, m_nPrg2, m_nIron, m_nUseEcc, false);
}

// The two lists are absent here: OnProcessorModeChosen and OnExpansionChosen keep their fields
// current, so a new list needs a handler of its own.
void CMcuSettingPage::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_DEVICE_NAME, m_strDevice);
    DDX_Check(dx, IDC_PM10, m_nPm10);
    DDX_Check(dx, IDC_PM13, m_nPm13);
    DDX_Check(dx, IDC_PRG2, m_nPrg2);
    DDX_Check(dx, IDC_IRON, m_nIron);
    DDX_Check(dx, IDC_USE_ECC, m_nUseEcc);
}

// These flags are a copy, so this must run again after the device changes and before the controls
// are shown or enabled by them.
void CMcuSettingPage::CopyCapabilities() {
    const DeviceDescription& d = TheDevice();
    m_strDevice = d.deviceName;
    m_bHasExpansion = d.memAreaExt == 1;
    m_bHasPm13 = d.internalRsv == 1;
    m_bHasPm10 = d.cs2 == 1;
    m_bHasPrg2 = d.prg2Rom == 1;
    m_bHasIron = d.iron == 1;
    m_bHasEcc = HasE2Ecc();
}

void CMcuSettingPage::ShowControl(UINT id, bool show) {
    GetDlgItem(id)->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CMcuSettingPage::EnableControl(UINT id, bool enable) {
    GetDlgItem(id)->EnableWindow(enable);
}

// The PRG2 box is locked only when three things hold: the firmware's place cannot be chosen, its
// area is in use (a nonzero flag), and that area overlaps the second program ROM. Only the
// enabling changes; the tick stays as it was.
void CMcuSettingPage::ApplyPrg2Rule() {
    const DeviceDescription& d = TheDevice();
    bool fixed = d.firmSelect == 0 || (d.firmSelect == 1 && d.firmRomSelect == 0);
    EnableControl(IDC_PRG2, !(fixed && d.ase1.flag != 0 && IsInModeRegisterRange(d.ase1.start, d.ase1.end)));
}

BOOL CMcuSettingPage::OnInitDialog() {
    CopyCapabilities();
    const DeviceDescription& d = TheDevice();
    auto* modes = static_cast<CComboBox*>(GetDlgItem(IDC_PROCESSOR_MODE));
    auto* spaces = static_cast<CComboBox*>(GetDlgItem(IDC_EXPANSION));
    int index = modes->AddString("Single-Chip Mode"); // a new entry's data is 0, the mode's
    // Selected first as the fallback; the kept mode replaces it below if the device offers memory
    // expansion.
    modes->SetCurSel(index);
    if (d.memExtMode == 1) {
        index = modes->AddString("Memory Expansion Mode");
        modes->SetItemData(index, 1);
        if (m_nProcessorMode == 1) modes->SetCurSel(index);
    }
    if (m_bHasExpansion) {
        index = spaces->AddString("Normal Mode"); // data 0, as the mode's
        spaces->SetCurSel(index);
        index = spaces->AddString("4MB Mode");
        spaces->SetItemData(index, 1);
        if (m_nExpansion == 1) spaces->SetCurSel(index);
    }
    if (m_bHasPm13) EnableControl(IDC_PM13, true);
    if (m_bHasPm10) EnableControl(IDC_PM10, true);
    if (m_bHasIron) EnableControl(IDC_IRON, true);
    // The PRG2 box and the memory space list get their enabling each time the page shows, and are
    // disabled below when read-only.
    const BOOL result = CPropertyPage::OnInitDialog(); // the fields into their controls, once the page is filled
    // Must come after the enabling above, which does not look at the read-only flag.
    if (m_nViewOnly) {
        EnableControl(IDC_PROCESSOR_MODE, false);
        if (m_bHasExpansion) EnableControl(IDC_EXPANSION, false);
        if (m_bHasPm13) EnableControl(IDC_PM13, false);
        if (m_bHasPm10) EnableControl(IDC_PM10, false);
        if (m_bHasPrg2) EnableControl(IDC_PRG2, false);
        if (m_bHasIron) EnableControl(IDC_IRON, false);
        if (m_bHasEcc) EnableControl(IDC_USE_ECC, false);
    }
    // A device without the expansion mode gets its list disabled as the page shows (or, read-only,
    // above) with everything else.
    ShowControl(IDC_EXPANSION_LABEL, m_bHasExpansion);
    ShowControl(IDC_EXPANSION, m_bHasExpansion);
    ShowControl(IDC_PM13, m_bHasPm13);
    ShowControl(IDC_PM10, m_bHasPm10);
    ShowControl(IDC_PRG2, m_bHasPrg2);
    ShowControl(IDC_IRON, m_bHasIron);
    ShowControl(IDC_USE_ECC, m_bHasEcc);
    return result;
}

// Fits the controls to the current device and fields. It may run many times on the same window, so
// entries are added only when missing and each control is shown or hidden anew, which also brings
// back what OnShowWindow hid for flash programming.
void CMcuSettingPage::Refresh() {
    CopyCapabilities();
    const DeviceDescription& d = TheDevice();
    auto* modes = static_cast<CComboBox*>(GetDlgItem(IDC_PROCESSOR_MODE));
    auto* spaces = static_cast<CComboBox*>(GetDlgItem(IDC_EXPANSION));
    EnsureEntry(modes, "Single-Chip Mode", 0);
    EnsureEntry(modes, "Memory Expansion Mode", 1);
    SelectByData(modes, static_cast<DWORD>(m_nProcessorMode));
    EnsureEntry(spaces, "Normal Mode", 0);
    EnsureEntry(spaces, "4MB Mode", 1);
    SelectByData(spaces, static_cast<DWORD>(m_nExpansion));
    // Both entries are in the list by now, even for a device with the single-chip mode alone, so
    // the list is set to that mode and locked.
    if (d.memExtMode == 0) {
        SelectByData(modes, 0);
        EnableControl(IDC_PROCESSOR_MODE, false);
    } else {
        EnableControl(IDC_PROCESSOR_MODE, true);
    }
    ShowControl(IDC_EXPANSION_LABEL, m_bHasExpansion);
    ShowControl(IDC_EXPANSION, m_bHasExpansion);
    // The memory space matters only in memory expansion mode, so its list follows the processor
    // mode.
    if (m_bHasExpansion) EnableControl(IDC_EXPANSION, m_nProcessorMode == 1);
    ShowControl(IDC_PM13, m_bHasPm13);
    ShowControl(IDC_PM10, m_bHasPm10);
    ShowControl(IDC_IRON, m_bHasIron);
    ShowControl(IDC_USE_ECC, m_bHasEcc);
    ShowControl(IDC_PRG2, m_bHasPrg2);
    // The boxes were enabled for the device the sheet opened with: a device picked in the sheet has
    // its own bits to set.
    if (!m_nViewOnly) {
        EnableControl(IDC_PM13, m_bHasPm13);
        EnableControl(IDC_PM10, m_bHasPm10);
        EnableControl(IDC_IRON, m_bHasIron);
    }
    if (m_bHasPrg2) ApplyPrg2Rule();
}

// Runs on hiding as well as showing, since the arguments are ignored. In flash programming mode
// only the controls change: selecting by code sends no selection notice, so the fields keep the
// user's settings for a later save.
void CMcuSettingPage::OnShowWindow(BOOL, UINT) {
    if (GetEmulatorMode() == kModeProgramFlash) {
        SelectByData(static_cast<CComboBox*>(GetDlgItem(IDC_PROCESSOR_MODE)), 0);
        EnableControl(IDC_PROCESSOR_MODE, false);
        for (UINT id : {IDC_EXPANSION_LABEL, IDC_EXPANSION, IDC_PM13, IDC_PM10, IDC_PRG2, IDC_IRON})
            ShowControl(id, false);
    } else if (!m_nViewOnly) {
        Refresh();
    }
}

// Overwrites all seven fields, so choices not yet saved for the previous device are lost here.
LRESULT CMcuSettingPage::OnQuerySiblings(WPARAM, LPARAM) {
    // The device picked shows the setting it keeps (the defaults where it keeps none).
    ReadMcuSettings(m_nProcessorMode, m_nExpansion, m_nPm13, m_nPm10, m_nPrg2, m_nIron, m_nUseEcc, false);
    // Only the mode page asks, so this page is not the one shown: it shows the fields as it becomes
    // active again.
    if (m_hWnd) Refresh();
    // Zero lets the sheet pass the query on to the next page; a nonzero result would stop it.
    return 0;
}

void CMcuSettingPage::OnProcessorModeChosen() {
    auto* modes = static_cast<CComboBox*>(GetDlgItem(IDC_PROCESSOR_MODE));
    int selected = modes->GetCurSel();
    if (selected < 0) return;
    if (modes->GetItemData(selected) == 1) {
        m_nProcessorMode = 1;
        if (m_bHasExpansion) EnableControl(IDC_EXPANSION, true);
    } else {
        m_nProcessorMode = 0;
        // The chosen memory space is kept while its list is disabled, so going back to memory
        // expansion restores it. A leftover 1 does not clear IRON on saving, because that rule
        // also asks for processor mode 1.
        EnableControl(IDC_EXPANSION, false);
    }
}

void CMcuSettingPage::OnExpansionChosen() {
    auto* spaces = static_cast<CComboBox*>(GetDlgItem(IDC_EXPANSION));
    // No choice gives the list's error value, which is no mode.
    m_nExpansion = static_cast<int>(m_bHasExpansion && spaces->GetItemData(spaces->GetCurSel()) == 1);
}

// Writes the fields as they stand without reading the check boxes, so the data exchange must have
// taken them in beforehand.
void CMcuSettingPage::SaveSettings() {
    WriteMcuSettings(m_nProcessorMode, m_nExpansion, m_nPm13, m_nPm10, m_nPrg2, m_nIron, m_nUseEcc);
}

void CMcuSettingPage::OnOK() {
    if (!m_nViewOnly) SaveSettings();
}

BOOL CMcuSettingPage::OnSetActive() {
    // The page has neighbours on both sides in the wizard, so Back and Next are set each time it
    // becomes active.
    if (GetSheet()->IsWizard()) GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}
