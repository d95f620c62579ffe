/*
 * Lets the user choose between "Don't care" and one program address for a break condition. The
 * constructor takes the channel's present state, OnInitDialog formats it and leaves only the
 * usable controls enabled, and OnKillActive turns the typed text into a number and refuses
 * addresses where no condition can stop. The caller reads the result with GetAddress, which relies
 * on OnKillActive having stored the evaluated value.
 */
#include "target/events/EventConditionPage.h"

#include <string>

#include "platform/afx/Controls.h"
#include "platform/afx/DataExchange.h"
#include "platform/com/BStr.h"
#include "platform/ide/Services.h"
#include "platform/ide/TargetServers.h"
#include "target/core/EmulatorMemory.h"

// On failure the format is left alone, so the caller's default stays in force. A highest address
// of 0xFFFFFF takes three rounds and gives 6 digits, "%06X"; 0xFFFFFFFF gives "%08X".
int ReadAddressFormat(IZComponentHost* host, CString& format) {
    void* face = nullptr;
    if (!host || FAILED(host->GetService(IID_IZTMemoryRange, &face)) || !face) return -1;
    DWORD low = 0, high = 0;
    static_cast<IZTMemoryRange*>(face)->GetRange(&low, &high);
    int digits = 0;
    for (unsigned rest = high; rest; rest >>= 8)
        digits += 2;
    format.Format("%%0%dX", digits);
    return digits;
}

BEGIN_MESSAGE_MAP(CEventConditionPage, CPropertyPage)
ON_BN_CLICKED(CEventConditionPage::IDC_DONT_CARE, OnDontCareClicked)
END_MESSAGE_MAP()

CEventConditionPage::CEventConditionPage(IZComponentHost* host, int channelSet, unsigned address)
    : CPropertyPage(IDD), m_bDontCare(channelSet == 1 ? 0 : 1), m_address(channelSet == 1 ? address : 0),
      m_pHost(host) {}

// With "Don't care" set, *address is not written.
int CEventConditionPage::GetAddress(unsigned* address) const {
    if (m_bDontCare) return 0;
    *address = m_address;
    return 1;
}

BOOL CEventConditionPage::OnInitDialog() {
    ReadAddressFormat(m_pHost, m_addressFormat);
    // Must precede the base call, which copies the members into the controls. Text already set by
    // the caller is kept.
    if (m_strAddress.IsEmpty()) m_strAddress.Format(m_addressFormat, m_address);
    CPropertyPage::OnInitDialog();
    // Disables everything but the check box; OnDontCareClicked then enables the address controls
    // again if they apply.
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        if (child->GetDlgCtrlID() != int(IDC_DONT_CARE)) child->EnableWindow(FALSE);
    OnDontCareClicked();
    return TRUE;
}

void CEventConditionPage::OnDontCareClicked() {
    // Asks the button itself, because m_bDontCare changes only at the next data exchange.
    const BOOL address = IsDlgButtonChecked(int(IDC_DONT_CARE)) != BST_CHECKED;
    GetDlgItem(int(IDC_KIND_FETCH))->EnableWindow(address);
    GetDlgItem(int(IDC_ADDRESS))->EnableWindow(address);
}

void CEventConditionPage::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, int(IDC_DONT_CARE), m_bDontCare);
    DDX_Radio(dx, int(IDC_KIND_ADDRESS), m_nAddressChoice);
    DDX_Text(dx, int(IDC_ADDRESS), m_strAddress);
    DDX_Check(dx, int(IDC_DATA_DONT_CARE), m_bDataDontCare);
    DDX_Text(dx, int(IDC_VALUE), m_strValue);
    DDX_Radio(dx, int(IDC_LOW_BYTE), m_nByte);
    DDX_Radio(dx, int(IDC_READ_WRITE), m_nReadWrite);
}

BOOL CEventConditionPage::OnKillActive() {
    // The base call brings the controls' contents into the members read below.
    if (!CPropertyPage::OnKillActive()) return FALSE;
    void* face = nullptr;
    // With no expression service the page closes and m_address keeps its earlier value.
    if (m_bDontCare || !m_pHost || FAILED(m_pHost->GetService(IID_IZExpressionService, &face)) || !face)
        return TRUE;
    BSTR text = platform::AnsiToBstr(m_strAddress);
    DWORD value = 0;
    const HRESULT hr = static_cast<IZExpressionService*>(face)->EvaluateAddress(text, &value);
    SysFreeString(text);
    // An address where no condition can stop the program is refused with the text every road gives
    // for it while the sheet stays open: the user corrects it or cancels.
    const std::string why = FAILED(hr) ? std::string() : ConditionAddressRefusal(value);
    if (SUCCEEDED(hr) && why.empty()) {
        m_address = value;
        return TRUE;
    }
    // Text that cannot be evaluated gets no message here, only the focus and selection below.
    if (!why.empty()) AfxMessageBox(why.c_str(), MB_ICONWARNING);
    auto* edit = static_cast<CEdit*>(GetDlgItem(int(IDC_ADDRESS)));
    GotoDlgCtrl(edit);
    edit->SetSel(0, -1);
    return FALSE;
}
