/*
 * Lets the user choose the communication speed between emulator and MCU, and keeps the choice in
 * the session settings. A speed is handled as an index from 0 to 8; the device decides which table
 * turns it into text and which indexes are offered. Reload reads the device's limits and the saved
 * speeds, then fills the list, both when the page opens and when a sibling page asks. The chosen
 * index is taken from the list on OK or on the wizard's Finish; OK saves it at once, while after
 * Finish SaveComSpeed has to be called.
 */
#include "target/settings/CommuniClockPage.h"

#include <algorithm>
#include <cstring>

#include "platform/afx/DataExchange.h"
#include "target/base/ProfileReader.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/SessionSettings.h"

namespace {

// Marks an index the device does not offer; Reload leaves such entries out of the list.
constexpr const char* kNo = "---";

// The texts of the speed indexes, by device kind.
constexpr int kSpeedCount = 9;
// The position in a table is the saved index, so entries must not be moved or removed. The same
// index can mean different rates: 7 is 750000 bps here and 1000000 bps in the next table.
const char* const kProtocol1[kSpeedCount] = {"9600 bps",   "19200 bps",  "38400 bps",
                                             "57600 bps",  "125000 bps", "250000 bps",
                                             "500000 bps", "750000 bps", "1500000 bps"};
const char* const kOtherProtocol[kSpeedCount] = {
    kNo, kNo, kNo, kNo, "125000 bps", "250000 bps", "500000 bps", "1000000 bps", "2000000 bps"};
const char* const kEventB[kSpeedCount] = {"9600 bps",   "19200 bps", "38400 bps",  "57600 bps", kNo,
                                          "250000 bps", kNo,         "750000 bps", kNo};
const char* const kEventC[kSpeedCount] = {"9600 bps",   "19200 bps",  "38400 bps",  "57600 bps", kNo,
                                          "250000 bps", "500000 bps", "750000 bps", kNo};
const char* const kEventD[kSpeedCount] = {"9600 bps",   "19200 bps",  "38400 bps", "57600 bps", kNo,
                                          "250000 bps", "500000 bps", kNo,         kNo};
const char* const kEventOther[kSpeedCount] = {"9600 bps",   "19200 bps",  "38400 bps",  "57600 bps",  kNo,
                                              "250000 bps", "500000 bps", "750000 bps", "1500000 bps"};

// The event controller test comes first, so protocolType counts for other devices only. An event
// controller with mcuId 0x11, for instance, gets kEventB.
const char* const* SpeedTable() {
    const DeviceDescription& d = TheDevice();
    if (IsEventControllerDevice()) {
        switch (d.mcuId) {
        case 0x0B:
        case 0x11:
        case 0x12: return kEventB;
        case 0x0C: return kEventC;
        case 0x0D: return kEventD;
        default: return kEventOther;
        }
    }
    return d.protocolType == 1 ? kProtocol1 : kOtherProtocol;
}

} // namespace

BEGIN_MESSAGE_MAP(CCommuniClockPage, CPropertyPage)
ON_MESSAGE(PSM_QUERYSIBLINGS, OnQuerySiblings)
END_MESSAGE_MAP()

CCommuniClockPage::CCommuniClockPage() : CPropertyPage(IDD) {}

// An index outside 0 to 8, such as the -1 of an empty selection, gives "---" and never reaches the
// table.
LPCSTR CCommuniClockPage::SpeedText(int index) {
    return index >= 0 && index < kSpeedCount ? SpeedTable()[index] : kNo;
}

void CCommuniClockPage::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_SPEED, m_list);
}

void CCommuniClockPage::Reload() {
    LPCSTR file = GetDeviceFilePath();
    m_nHighest = ReadIniInt(kMainSection, "BAUD RATE", 6, file);
    m_nProgramHighest = m_nHighest;
    // A device file without a data flash limit falls back to the general one.
    m_nDataHighest = ReadIniInt(kMainSection, "BAUD RATE DATA FLASH", m_nHighest, file);
    // The default of 8 is the top index, so a session with nothing saved ends up at the device's
    // highest speed: with a limit of 6, min(8, 6) = 6.
    const int saved = ReadSessionInt("COMMUNI", "COMSPEED", 8);
    m_nProgramSpeed = std::min(ReadSessionInt("COMMUNI", "COMSPEED PROGRAM FLASH", saved), m_nProgramHighest);
    m_nDataSpeed = std::min(ReadSessionInt("COMMUNI", "COMSPEED DATA FLASH", saved), m_nDataHighest);
    // The lower bound turns a saved -1 into 0.
    m_nSpeed = std::max(std::min(saved, m_nHighest), 0);
    // The speeds above are then up to date even if the page has no window yet; only the list has
    // to wait.
    if (!m_list.m_hWnd) return;
    m_list.ResetContent();
    // The highest speed offered up to the saved one is chosen, else the first offered (so an event
    // controller, which offers no index 4, gets index 3 for a saved 4).
    int chosen = 0;
    // A limit above 8 in the device file must not lead past the end of the table.
    const int last = std::min(m_nHighest, kSpeedCount - 1);
    for (int i = 0; i <= last; ++i) {
        LPCSTR text = SpeedText(i);
        if (std::strcmp(text, kNo) == 0) continue;
        int entry = m_list.AddString(text);
        // Skipped indexes make list position and speed index differ: with kOtherProtocol the first
        // entry added stands for index 4. The item data keeps the real index for TakeSelection.
        m_list.SetItemData(entry, static_cast<DWORD_PTR>(i));
        if (i <= m_nSpeed) chosen = entry;
    }
    m_list.SetCurSel(chosen);
}

// Only the mode page asks, after every device change.
LRESULT CCommuniClockPage::OnQuerySiblings(WPARAM, LPARAM) {
    Reload();
    // Zero lets the property sheet pass the query on to the remaining pages.
    return 0;
}

BOOL CCommuniClockPage::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches m_list; before it, Reload would find no
    // window and leave the list empty.
    const BOOL result = CPropertyPage::OnInitDialog();
    Reload();
    if (m_nViewOnly) m_list.EnableWindow(FALSE);
    return result;
}

void CCommuniClockPage::TakeSelection() {
    // Without a choice the list answers its error value, -1.
    m_nSpeed = static_cast<int>(m_list.GetItemData(m_list.GetCurSel()));
}

void CCommuniClockPage::OnOK() {
    if (!m_nViewOnly) {
        TakeSelection();
        CString text;
        text.Format("%d", m_nSpeed);
        WriteSessionString("COMMUNI", "COMSPEED", text);
        // The list does not change the program and data flash speeds; they are written back as
        // Reload limited them.
        text.Format("%d", m_nProgramSpeed);
        WriteSessionString("COMMUNI", "COMSPEED PROGRAM FLASH", text);
        text.Format("%d", m_nDataSpeed);
        WriteSessionString("COMMUNI", "COMSPEED DATA FLASH", text);
    }
}

BOOL CCommuniClockPage::OnSetActive() {
    if (GetSheet()->IsWizard()) GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CPropertyPage::OnSetActive();
}

BOOL CCommuniClockPage::OnWizardFinish() {
    // Finish stores the choice in m_nSpeed without writing it to the session.
    if (!m_nViewOnly) TakeSelection();
    return TRUE;
}

// Writes the general speed alone, from m_nSpeed, so the selection must have been taken before.
void CCommuniClockPage::SaveComSpeed() {
    if (m_nViewOnly) return;
    CString text;
    text.Format("%d", m_nSpeed);
    WriteSessionString("COMMUNI", "COMSPEED", text);
}
