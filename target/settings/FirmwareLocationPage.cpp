#include "target/settings/FirmwareLocationPage.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "common/ScanFormatted.h"
#include "platform/afx/Controls.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"
#include "target/base/TargetAccess.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettingDialog.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/SessionSettings.h"

namespace {

constexpr const char* kValueWrong = "The value is wrong.\nSet it again.";
constexpr const char* kProgramTemplate = "(MIN : min00  -  MAX : max00)";

CString Hex(LPCSTR format, DWORD value) {
    CString text;
    text.Format(format, value);
    return text;
}

bool AllHexDigits(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// Whether the text lies within the limits, compared as the range texts show them.
bool Within(const CString& text, const CString& lowest, const CString& highest) {
    return text.CompareNoCase(lowest) >= 0 && text.CompareNoCase(highest) <= 0;
}

// A saved place within [lowest, highest], else the lowest (an absent place reads as 0).
unsigned PlaceOrLowest(unsigned place, unsigned lowest, unsigned highest) {
    return place <= highest ? std::max(place, lowest) : lowest;
}

CString PadLeft(CString text, int digits) {
    while (text.GetLength() < digits)
        text = "0" + text;
    return text;
}


// Moves the firmware to `program` x 0x100 and its work RAM to `workRam` x `ramUnit`.
int ApplyFirmwareLocation(int program, int workRam, int wdt, DWORD ramUnit, DWORD ramBlock) {
    DeviceDescription& d = TheDevice();
    if (d.firmSelect != 1) return 1;
    if (static_cast<DWORD>(program) != d.ase1.start / 0x100 || static_cast<DWORD>(workRam) != d.firm.start / ramUnit) {
        d.firm.start = static_cast<DWORD>(workRam) * ramUnit;
        d.firm.end = d.firm.start + ramBlock - 1;
        d.reginiStack = d.firm.start + ramBlock;
        DWORD newTop = static_cast<DWORD>(program) * 0x100;
        d.ase1.end = newTop + (d.ase1.end - d.ase1.start);
        d.ase1.start = newTop;
        BYTE* entries[] = {d.vect[0], d.vect[1],       d.vect[2],     d.vect[3],
                           d.vect[4], d.firmResetAddr, d.firmJumpAddr};
        for (size_t i = 0; i < std::size(entries); ++i) {
            DWORD value = newTop + d.firmwareVectorOffset[i];
            entries[i][1] = static_cast<BYTE>(value >> 8);
            entries[i][2] = static_cast<BYTE>(value >> 16);
        }
    }
    SetWdtSetting(wdt);
    return 1;
}

// Why the firmware cannot be placed at `program` x 0x100, where its area would reach memory the
// device does not have; empty where it can.
std::string FirmwarePlaceRefusal(unsigned program) {
    const DeviceDescription& d = TheDevice();
    const auto& judge = FirmwarePlaceJudge();
    if (!judge) return {};
    const uint64_t start = uint64_t(program) * 0x100, end = start + (d.ase1.end - d.ase1.start);
    return end > 0xFFFFFFFFu ? std::string("the firmware would reach past the address space")
                             : judge(DWORD(start), DWORD(end));
}

} // namespace

std::function<std::string(DWORD start, DWORD end)>& FirmwarePlaceJudge() {
    static std::function<std::string(DWORD, DWORD)> judge;
    return judge;
}

int ApplyFirmwareLocationShort(int program, int workRam, int wdt) {
    return ApplyFirmwareLocation(program, workRam, wdt, 0x10, 0x80);
}

int ApplyFirmwareLocationLong(int program, int workRam, int wdt) {
    return ApplyFirmwareLocation(program, workRam, wdt, 0x100, 0x100);
}

int ApplyKeptFirmwareLocation(int wdt) {
    const DeviceDescription& d = TheDevice();
    // The page's two forms: three digits of the place and of the work RAM in 16-byte units, or (the
    // 24-bit devices) four digits of the place and two of the work RAM in 256-byte units.
    const bool longForm = d.protocolType == 3;
    const DWORD unit = longForm ? 0x100 : 0x10, block = longForm ? 0x100 : 0x80;
    const unsigned ownProgram = d.ase1.start / 0x100, ownWorkRam = d.firm.start / unit;
    auto kept = [&](LPCSTR key, LPCSTR format, unsigned own, unsigned highest, auto refusal) {
        const CString text = ReadSessionText("FW_LOCATE", key);
        if (text.IsEmpty()) return own;
        unsigned value = 0;
        std::string why;
        if (ScanFormatted(text, format, &value) != 1)
            why = "it is no place the Firmware Location page offers";
        else if (value > highest)
            why = "it is past the highest place the Firmware Location page offers";
        else if (value < own)
            // Below the device's own place: the page offers none, and an absent place reads as 0.
            return own;
        else
            why = refusal(value);
        if (why.empty()) return value;
        CString line;
        line.Format("The session's FW_LOCATE %s (\"%s\") is not taken: %s; the device's own place stands, and "
                    "the session keeps the value as it stands.",
                    key, LPCSTR(text), why.c_str());
        WriteTargetOutput(line);
        return own;
    };
    const unsigned program = kept("FWADDRESS", longForm ? "%4x" : "%3x", ownProgram, longForm ? 0xFFF8u : 0xFF8u,
                                  [](unsigned value) { return FirmwarePlaceRefusal(value); });
    // The work RAM's whole block within the user's RAM, as the page offers it.
    const unsigned ramHighest = d.fir2.end >= block - 1 ? (d.fir2.end - (block - 1)) / unit : ownWorkRam;
    const unsigned workRam = kept("RAMADDRESS", longForm ? "%2x" : "%3x", ownWorkRam,
                                  std::max(ownWorkRam, std::min(ramHighest, longForm ? 0xFFu : 0xFFFu)),
                                  [](unsigned) { return std::string(); });
    return ApplyFirmwareLocation(int(program), int(workRam), wdt, unit, block);
}

BEGIN_MESSAGE_MAP(CFirmwareLocationPage, CPropertyPage)
ON_EN_UPDATE(IDC_PROGRAM, OnProgramUpdate)
ON_EN_UPDATE(IDC_WORK_RAM, OnWorkRamUpdate)
ON_WM_SHOWWINDOW()
ON_MESSAGE(PSM_QUERYSIBLINGS, OnQuerySiblings)
END_MESSAGE_MAP()

CFirmwareLocationPage::CFirmwareLocationPage() : CPropertyPage(IDD) {
    m_strProgramRange = kProgramTemplate;
    m_strSize = "xxxh";
    m_strWorkRamRange = IsLongForm() ? "(MIN : 0400  -  MAX : xx00)" : "(MIN : 0400  -  MAX : xx80)";
}

bool CFirmwareLocationPage::IsLongForm() const {
    return TheDevice().protocolType == 3;
}

bool CFirmwareLocationPage::IsForceWizard() const {
    auto* sheet = dynamic_cast<CEmulatorSettingDialog*>(GetSheet());
    return sheet && sheet->IsForceWizard();
}

void CFirmwareLocationPage::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_PROGRAM, m_strProgram);
    DDX_Text(dx, IDC_PROGRAM_RANGE, m_strProgramRange);
    DDX_Check(dx, IDC_WDT, m_nWdt);
    DDX_Text(dx, IDC_WORK_RAM, m_strWorkRam);
    DDX_Text(dx, IDC_WORK_RAM_RANGE, m_strWorkRamRange);
    DDX_Text(dx, IDC_SIZE, m_strSize);
}

void CFirmwareLocationPage::UpdateEnabling() {
    const DeviceDescription& d = TheDevice();
    bool selectable = d.firmSelect == 1 && !m_nViewOnly;
    GetDlgItem(IDC_PROGRAM)->EnableWindow(selectable && d.firmRomSelect == 1);
    GetDlgItem(IDC_WORK_RAM)->EnableWindow(selectable && d.firmRamSelect == 1);
    // The fields take as many digits as the device's form has: the device picked on the first page
    // after this page was made may have the other form.
    static_cast<CEdit*>(GetDlgItem(IDC_PROGRAM))->LimitText(IsLongForm() ? 4 : 3);
    static_cast<CEdit*>(GetDlgItem(IDC_WORK_RAM))->LimitText(IsLongForm() ? 2 : 3);
    GetDlgItem(IDC_PROGRAM_RANGE)->ShowWindow(d.firmSelect == 1 && d.firmRomSelect == 1 ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_WORK_RAM_RANGE)->ShowWindow(d.firmSelect == 1 && d.firmRamSelect == 1 ? SW_SHOW : SW_HIDE);
    CWnd* wdt = GetDlgItem(IDC_WDT);
    if (d.wdtCheckBoxHide != 1) {
        wdt->ShowWindow(SW_SHOW);
        wdt->EnableWindow(!m_nViewOnly);
    } else {
        wdt->ShowWindow(SW_HIDE);
    }
}

void CFirmwareLocationPage::BuildRangeTexts() {
    const DeviceDescription& d = TheDevice();
    const bool longForm = IsLongForm();
    const LPCSTR digits = longForm ? "%04X" : "%03X";
    const DWORD highestEnd = longForm ? 0xFFFEFF : 0xFFEFF;
    m_strProgramRange = kProgramTemplate;
    m_strProgramRange.Replace("min", Hex(digits, d.defaultFirmwareTop / 0x100));
    m_strProgramRange.Replace("max", Hex(digits, (highestEnd - (d.ase1.end - d.ase1.start)) / 0x100));
    m_strSize = "xxxh";
    m_strSize.Replace("xxx", Hex("%X", d.ase1.end - d.ase1.start + 1));
    m_strWorkRamRange = longForm ? "(MIN : 0400  -  MAX : xx00)" : "(MIN : 0400  -  MAX : xx80)";
    m_strWorkRamRange.Replace("xx", Hex("%02X", (d.fir2.end / 0x100) & 0xFF));
}

CString CFirmwareLocationPage::ProgramLimit(bool highest) const {
    const bool longForm = IsLongForm();
    return m_strProgramRange.Mid(highest ? (longForm ? 24 : 23) : 7, longForm ? 4 : 3);
}

CString CFirmwareLocationPage::WorkRamLimit(bool highest) const {
    return m_strWorkRamRange.Mid(highest ? 22 : 7, IsLongForm() ? 2 : 3);
}

void CFirmwareLocationPage::Load() {
    DeviceDescription& d = TheDevice();
    if (d.firmSelect != 1) return;
    const bool longForm = IsLongForm();
    int program = 0;
    if (d.firmRomSelect == 1) {
        unsigned value = 0;
        ScanFormatted(ReadSessionText("FW_LOCATE", "FWADDRESS"), longForm ? "%4x" : "%3x", &value);
        program = static_cast<int>(
            PlaceOrLowest(value & 0xFFFF, d.ase1.start / 0x100, longForm ? 0xFFF8u : 0xFF8u));
        // A kept place where the device has no memory would fail every connect: the lowest instead.
        if (!FirmwarePlaceRefusal(unsigned(program)).empty()) program = static_cast<int>(d.ase1.start / 0x100);
    } else {
        d.ase1.start = d.defaultFirmwareTop;
        program = static_cast<int>(d.defaultFirmwareTop / 0x100);
    }
    const DWORD unit = longForm ? 0x100 : 0x10;
    const DWORD block = longForm ? 0xFF : 0x7F;
    int workRam = 0;
    if (d.firmRamSelect == 1 || longForm) {
        unsigned value = 0;
        ScanFormatted(ReadSessionText("FW_LOCATE", "RAMADDRESS"), longForm ? "%2x" : "%3x", &value);
        workRam = static_cast<int>(PlaceOrLowest(value, d.firm.start / unit, (d.fir2.end - block) / unit));
    } else {
        d.firm.start = d.firmRamTopAsRead;
        workRam = static_cast<int>(d.firm.start / unit);
    }
    unsigned wdt = 0;
    ScanFormatted(ReadSessionText("WDT", "WDT_USE"), "%x", &wdt);
    m_nWdt = static_cast<int>(wdt);
    BuildRangeTexts();
    m_strProgram = Hex(longForm ? "%04X" : "%03X", static_cast<DWORD>(program));
    m_strWorkRam = Hex(longForm ? "%02X" : "%03X", static_cast<DWORD>(workRam));
    UpdateData(FALSE);
}

void CFirmwareLocationPage::ReloadDevice() {
    const DeviceDescription& d = TheDevice();
    if (m_strLastDevice != d.deviceName) {
        m_strLastDevice = d.deviceName;
        if (d.firmSelect == 1) {
            // The device picked shows the place it keeps (its own where it keeps none); in a new
            // session's wizard a place typed that this device offers too stays.
            const CString typedProgram = m_strProgram, typedWorkRam = m_strWorkRam;
            Load();
            if (!IsLongForm()) {
                if (Within(typedProgram, ProgramLimit(false), ProgramLimit(true)) && d.firmRomSelect == 1 &&
                    IsForceWizard())
                    m_strProgram = typedProgram;
                if (Within(typedWorkRam, WorkRamLimit(false), WorkRamLimit(true)) && d.firmRamSelect == 1 &&
                    IsForceWizard())
                    m_strWorkRam = typedWorkRam;
                m_nWdt = 0;
            }
        }
    }
    UpdateData(FALSE);
}

// Only the mode page asks, while it is the one shown: this page's enabling follows as it shows again.
LRESULT CFirmwareLocationPage::OnQuerySiblings(WPARAM, LPARAM) {
    if (m_hWnd) ReloadDevice();
    return 0;
}

BOOL CFirmwareLocationPage::OnInitDialog() {
    const BOOL result = CPropertyPage::OnInitDialog();
    UpdateEnabling();
    Load();
    return result;
}

// Typing takes only the edited field: the page's own exchange writes the fields into their controls,
// and taking every control back in the middle of it would undo the fields not yet written.
void CFirmwareLocationPage::CheckTyping(UINT id, CString& text) {
    GetDlgItem(id)->GetWindowText(text);
    int n = text.GetLength();
    if (n >= 1 && n <= 3 && !std::isxdigit(static_cast<unsigned char>(text[n - 1]))) {
        AfxMessageBox("Set the hexadecimal number.", MB_OK);
        text.Empty();
        GetDlgItem(id)->SetWindowText(text);
    }
}

void CFirmwareLocationPage::OnProgramUpdate() {
    CheckTyping(IDC_PROGRAM, m_strProgram);
}

void CFirmwareLocationPage::OnWorkRamUpdate() {
    CheckTyping(IDC_WORK_RAM, m_strWorkRam);
}

void CFirmwareLocationPage::OnShowWindow(BOOL, UINT) {
    if (m_nViewOnly) return;
    m_strProgramRestore = m_strProgram;
    m_strWorkRamRestore = m_strWorkRam;
    UpdateEnabling();
    // Programming the flash runs no firmware of the user's choosing.
    if (GetEmulatorMode() == kModeProgramFlash) {
        for (UINT id : {IDC_WDT, IDC_PROGRAM, IDC_WORK_RAM})
            GetDlgItem(id)->EnableWindow(FALSE);
    }
}

bool CFirmwareLocationPage::Refuse(UINT id, bool restore, CString& text, const CString& restoreText, bool told) {
    if (!told) AfxMessageBox(kValueWrong, MB_OK);
    if (restore) {
        text = restoreText;
        UpdateData(FALSE);
    }
    CEdit* edit = static_cast<CEdit*>(GetDlgItem(id));
    edit->SetSel(0, -1);
    edit->SetFocus();
    return false;
}

BOOL CFirmwareLocationPage::OnKillActive() {
    if (m_nViewOnly) return TRUE;
    if (TheDevice().firmSelect == 1) {
        UpdateData(TRUE);
        const bool longForm = IsLongForm();
        if (m_strProgram.IsEmpty()) return Refuse(IDC_PROGRAM, true, m_strProgram, m_strProgramRestore);
        // Every character must be a digit of the address: typing checks only the last one.
        if (!AllHexDigits(m_strProgram)) return Refuse(IDC_PROGRAM, false, m_strProgram, m_strProgramRestore);
        if (!Within(PadLeft(m_strProgram, longForm ? 4 : 3), ProgramLimit(false), ProgramLimit(true)))
            return Refuse(IDC_PROGRAM, false, m_strProgram, m_strProgramRestore);
        // Within the page's limits the device may still have no memory there (a gap, or past its end).
        unsigned program = 0;
        ScanFormatted(m_strProgram, longForm ? "%4x" : "%3x", &program);
        if (const std::string why = FirmwarePlaceRefusal(program); !why.empty()) {
            AfxMessageBox(("The value is wrong: the firmware's area " + why + ".\nSet it again.").c_str(), MB_OK);
            return Refuse(IDC_PROGRAM, false, m_strProgram, m_strProgramRestore, true);
        }
        if (m_strWorkRam.IsEmpty()) return Refuse(IDC_WORK_RAM, true, m_strWorkRam, m_strWorkRamRestore);
        if (!AllHexDigits(m_strWorkRam)) return Refuse(IDC_WORK_RAM, false, m_strWorkRam, m_strWorkRamRestore);
        if (!Within(PadLeft(m_strWorkRam, longForm ? 2 : 3), WorkRamLimit(false), WorkRamLimit(true)))
            return Refuse(IDC_WORK_RAM, false, m_strWorkRam, m_strWorkRamRestore);
    }
    return CPropertyPage::OnKillActive();
}

void CFirmwareLocationPage::Save() {
    const DeviceDescription& d = TheDevice();
    if (d.firmSelect == 1) {
        const bool longForm = IsLongForm();
        unsigned program = 0, workRam = 0;
        ScanFormatted(m_strProgram, longForm ? "%4x" : "%3x", &program);
        ScanFormatted(m_strWorkRam, longForm ? "%2x" : "%3x", &workRam);
        if (longForm)
            ApplyFirmwareLocationLong(static_cast<int>(program), static_cast<int>(workRam), m_nWdt);
        else
            ApplyFirmwareLocationShort(static_cast<int>(program), static_cast<int>(workRam), m_nWdt);
        if (!m_nViewOnly) {
            WriteSessionString("FW_LOCATE", "FWADDRESS", Hex(longForm ? "%04x" : "%03x", program));
            WriteSessionString("FW_LOCATE", "RAMADDRESS", Hex("%02x", workRam));
            if (d.wdtCheckBoxHide != 1) WriteSessionString("WDT", "WDT_USE", Hex("%x", static_cast<DWORD>(m_nWdt)));
        }
    }
    FindFirmwareBlock();
}

void CFirmwareLocationPage::SaveLocation() {
    if (!m_nViewOnly) Save();
}

void CFirmwareLocationPage::OnOK() {
    if (!m_nViewOnly) Save();
}

BOOL CFirmwareLocationPage::OnSetActive() {
    if (GetSheet()->IsWizard()) GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}
