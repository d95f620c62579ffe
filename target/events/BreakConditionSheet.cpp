/*
 * Gathers the condition pages of one break channel into a sheet and turns them into the channel's
 * command text, description and address. The caption decides the channel, and channel and MMU
 * together decide which pages are shown; the other methods switch on the channel stored at
 * construction. One page, the address page, decides whether the channel has a condition at all,
 * whatever the others hold. GetDescription relies on the text GetMonitorText left behind, so
 * GetMonitorText has to run first.
 */
#include "target/events/BreakConditionSheet.h"

#include <cstdio>
#include <vector>

#include "common/HelpDialog.h"
#include "platform/afx/UiDriver.h"
#include "target/base/ProfileReader.h"
#include "target/settings/DeviceDescription.h"

namespace {

// The device file's [MPU] MMU, read as hexadecimal; anything else counts as no MMU.
bool DeviceHasMmu() {
    char value[512] = "";
    ReadIniString("MPU", "MMU", "", value, sizeof value, GetDeviceFilePath());
    unsigned mmu = 0;
    // Text that does not start with a hexadecimal number makes sscanf return 0, so it is told
    // apart from a number that was read.
    if (!value[0] || std::sscanf(value, "%x", &mmu) != 1) return false;
    return mmu != 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CSetBc, CPropertySheet)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CSetBc::CSetBc(LPCTSTR caption, CWnd* parent, UINT selectPage) : CPropertySheet(caption, parent, selectPage) {
    const bool mmu = DeviceHasMmu();
    CString lower(caption);
    lower.MakeLower();
    // A caption containing "Condition 3" in any case gives mode 2, since modes count from 0. The
    // first match ends the search, and without one the mode keeps its initial value.
    for (int channel = 1; channel <= 8; ++channel) {
        char text[24];
        std::snprintf(text, sizeof text, "condition %d", channel);
        if (lower.Find(text) < 0) continue;
        m_nChannelMode = channel - 1;
        break;
    }
    std::vector<CPropertyPage*> pages;
    switch (m_nChannelMode) {
    case -1:
        break;
    case 0:
        pages = {&m_page1};
        // The order here is the tab order and also the order in which the page texts are joined.
        if (mmu) pages = {&m_page1, &m_page2, &m_page6, &m_page3, &m_page4};
        break;
    case 1:
        pages = {&m_page1};
        if (mmu) pages = {&m_page1, &m_page6, &m_page3};
        break;
    case 2:
        pages = {&m_page2};
        break;
    default:
        pages = {&m_page1};
        break;
    }
    // The sheet stores pointers only, so the pages are its own members and live as long as it
    // does.
    for (CPropertyPage* page : pages)
        AddPage(page);
    m_nPageCount = static_cast<int>(pages.size());
    m_strMonitorText.Empty();
}

CSetBc::~CSetBc() = default;

// The channel of this sheet, not that of the other, selects what is copied. Channels 1 and 2 copy
// their MMU pages even on a device that does not show them.
CSetBc& CSetBc::CopySettingsFrom(const CSetBc& other) {
    switch (m_nChannelMode) {
    case -1:
        break;
    case 0:
        m_page1.CopyFrom(other.m_page1);
        m_page2.CopyFrom(other.m_page2);
        m_page6.CopyFrom(other.m_page6);
        m_page3.CopyFrom(other.m_page3);
        m_page4.CopyFrom(other.m_page4);
        break;
    case 1:
        m_page1.CopyFrom(other.m_page1);
        m_page6.CopyFrom(other.m_page6);
        m_page3.CopyFrom(other.m_page3);
        break;
    case 2:
        m_page2.CopyFrom(other.m_page2);
        break;
    default:
        m_page1.CopyFrom(other.m_page1);
        break;
    }
    return *this;
}

void CSetBc::ResetPages() {
    switch (m_nChannelMode) {
    case -1:
        break;
    case 0:
        m_page1.Reset();
        m_page2.Reset();
        m_page3.Reset();
        break;
    case 1:
        m_page1.Reset();
        m_page6.Reset();
        m_page3.Reset();
        break;
    case 2:
        m_page2.Reset();
        break;
    default:
        m_page1.Reset();
        break;
    }
}

const CSetBcConditionPage& CSetBc::AddressPage() const {
    if (m_nChannelMode == 2) return m_page2;
    return m_page1;
}

// On FALSE the output is left untouched. A masked condition covers a range rather than one
// address, so it is refused on the other channels.
BOOL CSetBc::GetConditionAddress(DWORD* address) const {
    const CSetBcConditionPage& page = AddressPage();
    if (!page.HasCondition()) return FALSE;
    // The second condition page of channel 3 gives its address whatever its mask.
    if (m_nChannelMode != 2 && page.m_nMask != 0) return FALSE;
    *address = page.m_dwAddress;
    return TRUE;
}

HRESULT CSetBc::SetConditionAddress(DWORD address, DWORD) {
    if (m_nChannelMode < 0 || m_nChannelMode > 7) return E_FAIL;
    // Comes before the fields are set, so that a mask, value or direction from an earlier
    // condition cannot narrow the new fetch condition.
    ResetPages();
    // The two page classes are siblings, so one side is cast to their common base to give the
    // expression a single type.
    CSetBcConditionPage& page = m_nChannelMode == 2 ? static_cast<CSetBcConditionPage&>(m_page2) : m_page1;
    page.m_bAddressDontCare = 0;
    page.m_nAddressKind = 1;
    page.m_dwAddress = address;
    return S_OK;
}

BOOL CSetBc::IsConditionAt(DWORD address, DWORD) const {
    // Channel 3 compares the address alone: a reset page holds 0.
    if (m_nChannelMode == 2) return m_page2.m_dwAddress == address;
    return m_page1.HasCondition() && m_page1.m_nMask == 0 && m_page1.m_dwAddress == address;
}

BOOL CSetBc::HasValidCondition() const {
    return AddressPage().HasCondition();
}

// Channel 2 with a fetch at 0x1000, ASID 16 and direction read gives "PC=H'00001000 ASID=H'10 R ",
// trailing space included. The pointer returned stays good until the member next changes.
LPCTSTR CSetBc::GetMonitorText() {
    m_strMonitorText.Empty();
    for (int i = 0; i < GetPageCount(); ++i) {
        // The cast holds because the constructor adds only pages derived from CSetBcPage.
        LPCTSTR text = static_cast<CSetBcPage*>(GetPage(i))->GetMonitorText();
        if (!text || !*text) continue;
        m_strMonitorText += text;
        m_strMonitorText += ' ';
    }
    // Text from the bus, count or ASID page does not count alone: without an address condition the
    // whole channel reads "None".
    if (m_strMonitorText.IsEmpty() || !HasValidCondition()) m_strMonitorText = "None";
    return m_strMonitorText;
}

LPCTSTR CSetBc::GetDescription() {
    m_strDescription.Empty();
    for (int i = 0; i < GetPageCount(); ++i) {
        LPCTSTR text = static_cast<CSetBcPage*>(GetPage(i))->GetDescription();
        if (!text || !*text) continue;
        m_strDescription += text;
        m_strDescription += ' ';
    }
    if (!HasValidCondition()) m_strMonitorText.Empty();
    // An empty monitor text, as after construction or without a valid condition, makes the
    // description "None".
    if (m_strMonitorText.IsEmpty()) m_strDescription = "None";
    return m_strDescription;
}

// Drops leading zeros and supplies H' where no radix prefix is given: 0010 becomes H'10 and D'0010
// becomes D'10. A prefix keeps its letter case. All zeros or an empty text end as a single 0, so
// callers that must reject empty input test for it first.
void CSetBc::NormalizeRadixText(CString& text) {
    CString prefix = "H'";
    CString rest = text;
    if (text.GetLength() >= 2 && text[1] == '\'') {
        const char radix = text[0];
        if (radix == 'D' || radix == 'B' || radix == 'H' || radix == 'd' || radix == 'b' || radix == 'h') {
            prefix = text.Left(2);
            rest = text.Mid(2);
        }
    }
    int zeros = 0;
    while (zeros < rest.GetLength() && rest[zeros] == '0')
        ++zeros;
    rest = rest.Mid(zeros);
    if (rest.IsEmpty()) rest = "0";
    text = prefix + rest;
}

BOOL CSetBc::OnInitDialog() {
    const BOOL result = CPropertySheet::OnInitDialog();
    // This style puts the question-mark button in the title bar; picking a control with it sends
    // WM_HELP, which OnHelpInfo answers.
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    return result;
}

BOOL CSetBc::OnHelpInfo(HELPINFO* info) {
    return ShowModuleHelpPopup(this, m_nHelpId, info ? info->iCtrlId : 0);
}
