/*
 * Runs the event dialogs by moving values from constructor arguments into controls and back.
 * OnInitDialog fills lists whose item data carry the stored codes, then puts the address, mask and
 * data texts in place; edits to an address or its mask bits recompute the range line through
 * UpdateRange. OnOK collects the controls into the members first, then evaluates addresses and
 * data through the host's expression service, and reaches CDialog::OnOK after every check has
 * passed. HasEventB, FillTypeList and TakeType are the hooks by which the derived dialog drops
 * event B and folds a radio choice into the trace type.
 */
#include "target/events/EventSettingDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/afx/Controls.h"
#include "platform/com/BStr.h"
#include "platform/ide/Services.h"
#include "target/core/EmulatorMemory.h"
#include "target/events/EventConditionPage.h"

namespace {

// Null for a missing host or a failed lookup, so callers must test the result before evaluating
// anything.
IZExpressionService* ExpressionService(IZComponentHost* host) {
    void* face = nullptr;
    if (!host || FAILED(host->GetService(IID_IZExpressionService, &face))) return nullptr;
    return static_cast<IZExpressionService*>(face);
}

// The limit of 15 keeps the shifts in UpdateRange and OnOK within the 16-bit mask: at 15 bits the
// mask is still 0x8000, so its top bit stays set for the sign extension. Typed text such as "20"
// becomes 15 and "-3" becomes 0.
int ClampMaskBits(int bits) {
    return std::clamp(bits, 0, 15);
}

// strncpy writes no terminator when it cuts a long text, so the buffer is cleared first and the
// copy stops two bytes short of the end; those bytes stay zero.
void CopySymbol(EventCondition& event, const CString& text) {
    std::memset(event.symbol, 0, sizeof event.symbol);
    std::strncpy(event.symbol, text, sizeof event.symbol - 2);
}

} // namespace

// Typing, picking from the list and leaving the box all lead to the same recomputation, as does a
// change of the mask bits, so the range line follows either input.
BEGIN_MESSAGE_MAP(CEventSettingDlg, CDialog)
ON_CBN_EDITCHANGE(CEventSettingDlg::IDC_ADDRESS_A, OnAddressAChanged)
ON_CBN_SELENDOK(CEventSettingDlg::IDC_ADDRESS_A, OnAddressAChanged)
ON_CBN_KILLFOCUS(CEventSettingDlg::IDC_ADDRESS_A, OnAddressAChanged)
ON_EN_CHANGE(CEventSettingDlg::IDC_MASK_BITS_A, OnAddressAChanged)
ON_CBN_EDITCHANGE(CEventSettingDlg::IDC_ADDRESS_B, OnAddressBChanged)
ON_CBN_SELENDOK(CEventSettingDlg::IDC_ADDRESS_B, OnAddressBChanged)
ON_CBN_KILLFOCUS(CEventSettingDlg::IDC_ADDRESS_B, OnAddressBChanged)
ON_EN_CHANGE(CEventSettingDlg::IDC_MASK_BITS_B, OnAddressBChanged)
ON_CBN_SELCHANGE(CEventSettingDlg::IDC_TYPE, OnTypeChanged)
END_MESSAGE_MAP()

CEventSettingDlg::CEventSettingDlg(CWnd* parent, IZComponentHost* host, const EventCondition& eventA,
                                   const EventCondition& eventB, int combination, int type, int start, int stop,
                                   int pickUp, int traceFullBreak)
    : CEventSettingDlg(IDD, parent, host, eventA, eventB, combination, type, start, stop, pickUp, traceFullBreak) {}

// The address texts start as the events' symbols; an empty one is replaced in OnInitDialog, once
// the address format is known. The labels take pointers to the combo members, so both belong to
// this object's lifetime.
CEventSettingDlg::CEventSettingDlg(UINT templateId, CWnd* parent, IZComponentHost* host, const EventCondition& eventA,
                                   const EventCondition& eventB, int combination, int type, int start, int stop,
                                   int pickUp, int traceFullBreak)
    : CDialog(templateId, parent), m_eventA(eventA), m_eventB(eventB), m_strAddressA(eventA.symbol),
      m_strAddressB(eventB.symbol), m_nMaskBitsA(eventA.maskBits), m_nMaskBitsB(eventB.maskBits),
      m_bTraceFullBreak(traceFullBreak), m_nCombination(combination), m_nType(type), m_nStart(start), m_nStop(stop),
      m_nPickUp(pickUp), m_pHost(host), m_comboA(host), m_comboB(host), m_labelA(host, &m_comboA),
      m_labelB(host, &m_comboB) {}

BOOL CEventSettingDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The format has to be read before the addresses are turned into text below, and UpdateRange
    // uses it again for its limits.
    ReadAddressFormat(m_pHost, m_addressFormat);
    if (m_strAddressA.IsEmpty()) m_strAddressA.Format(m_addressFormat, m_eventA.address);
    if (m_strAddressB.IsEmpty()) m_strAddressB.Format(m_addressFormat, m_eventB.address);

    // Size 1 shows two digits, any other size four. With size 1, data 0x1234 is shown as "34" and
    // a mask of 0xFFFF is cut to 0xFF, which counts as full.
    const bool byte = m_eventA.size == 1;
    const unsigned full = byte ? 0xFF : 0xFFFF;
    const unsigned mask = m_eventA.dataMask & full;
    m_strData.Format(byte ? "%02X" : "%04X", unsigned(m_eventA.data) & full);
    m_strDataMask.Format(byte ? "%02X" : "%04X", mask);
    // A zero mask means the data is not compared, so both fields stay blank; a full mask leaves
    // just the mask field blank. OnOK reads blanks back the same way: no data gives mask 0, data
    // without a mask gives 0xFFFF.
    if (mask == 0) m_strData.Empty();
    if (mask == 0 || mask == full) m_strDataMask.Empty();

    m_comboA.SubclassDlgItem(IDC_ADDRESS_A, this);
    m_labelA.SubclassDlgItem(IDC_LABEL_A, this);
    if (HasEventB()) {
        m_comboB.SubclassDlgItem(IDC_ADDRESS_B, this);
        m_labelB.SubclassDlgItem(IDC_LABEL_B, this);
    }

    // The numbers are the codes kept in m_nCombination, m_nStart and m_nStop, not list positions.
    // Changing one here changes the meaning of stored settings.
    const auto events = {std::pair<const char*, int>{"Event A", 4}, {"Event A or B", 5}, {"Event A and B", 6},
                         {"Event B -> A", 7}};
    const std::pair<const char*, int> eventA[] = {{"Event A", 4}};
    // Fill empties the list and adds the entries particular to it, so it must run before the event
    // entries are appended. Without event B the list gets "Event A" alone.
    auto fillWithEvents = [&](UINT id, std::initializer_list<std::pair<const char*, int>> head) {
        Fill(id, head);
        auto* combo = static_cast<CComboBox*>(GetDlgItem(int(id)));
        if (HasEventB()) {
            for (const auto& [text, value] : events)
                combo->SetItemData(combo->AddString(text), DWORD_PTR(value));
        } else {
            for (const auto& [text, value] : eventA)
                combo->SetItemData(combo->AddString(text), DWORD_PTR(value));
        }
    };
    const auto sizes = {std::pair<const char*, int>{"Not specify", 0}, {"BYTE", 1}, {"WORD", 2}};
    const auto accesses = {std::pair<const char*, int>{"R/W", 0}, {"READ", 1}, {"WRITE", 2}};
    Fill(IDC_SIZE_A, sizes);
    Fill(IDC_ACCESS_A, accesses);
    Select(IDC_SIZE_A, m_eventA.size);
    Select(IDC_ACCESS_A, m_eventA.access);
    if (HasEventB()) {
        Fill(IDC_SIZE_B, sizes);
        Fill(IDC_ACCESS_B, accesses);
        Select(IDC_SIZE_B, m_eventB.size);
        Select(IDC_ACCESS_B, m_eventB.access);
        Fill(IDC_PICK_UP, {{"Event A", 0}, {"Event A or B", 1}});
        Select(IDC_PICK_UP, m_nPickUp);
    }
    fillWithEvents(IDC_BREAK, {{"None", 0}});
    fillWithEvents(IDC_START, {{"Go", 0}});
    fillWithEvents(IDC_STOP, {{"Break", 0}, {"Trace FULL", 2}});
    // A stored code without an entry, such as 5 in the dialog without event B, leaves the list
    // unselected; SelectedValue then hands the same 5 back on OK.
    Select(IDC_BREAK, m_nCombination);
    Select(IDC_START, m_nStart);
    Select(IDC_STOP, m_nStop);
    FillTypeList();
    CheckDlgButton(int(IDC_TRACE_FULL_BREAK), m_bTraceFullBreak ? BST_CHECKED : BST_UNCHECKED);

    // The spin range matches ClampMaskBits, but the field can also be typed into, so its text is
    // clamped again wherever it is read.
    for (UINT id : {IDC_SPIN_A, IDC_SPIN_B})
        if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(int(id)))) spin->SetRange(0, 15);
    SetDlgItemInt(int(IDC_MASK_BITS_A), UINT(m_nMaskBitsA), FALSE);
    if (HasEventB()) SetDlgItemInt(int(IDC_MASK_BITS_B), UINT(m_nMaskBitsB), FALSE);
    SetDlgItemText(int(IDC_DATA), m_strData);
    SetDlgItemText(int(IDC_DATA_MASK), m_strDataMask);

    // The address is written after the recent entries are loaded, so that it is what the box shows
    // whatever the loading leaves there.
    m_comboA.FillFromMru(0);
    m_comboA.SetWindowText(m_strAddressA);
    if (HasEventB()) {
        m_comboB.FillFromMru(0);
        m_comboB.SetWindowText(m_strAddressB);
    }
    UpdatePickUp();
    // UpdateRange reads the controls rather than the members, so it runs once the address and mask
    // bits are both in place.
    UpdateRange(0);
    if (HasEventB()) UpdateRange(1);
    return TRUE;
}

// The value is attached at the index AddString returns, which keeps text and code paired even if
// the list box sorts its entries.
void CEventSettingDlg::Fill(UINT id, std::initializer_list<std::pair<const char*, int>> items) {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(int(id)));
    combo->ResetContent();
    for (const auto& [text, value] : items)
        combo->SetItemData(combo->AddString(text), DWORD_PTR(value));
}

// Searches by item data because codes and positions differ: "Data Trace" has code 2 but is the
// second entry. Clearing the selection first keeps an unknown code from leaving an old choice
// standing.
void CEventSettingDlg::Select(UINT id, int value) {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(int(id)));
    combo->SetCurSel(-1);
    for (int i = 0; i < combo->GetCount(); ++i)
        if (int(combo->GetItemData(i)) == value) {
            combo->SetCurSel(i);
            return;
        }
}

// Callers on OK pass the current member as the fallback, so a missing control or an empty
// selection leaves the setting as it was.
int CEventSettingDlg::SelectedValue(UINT id, int fallback) const {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(int(id)));
    if (!combo) return fallback;
    const int index = combo->GetCurSel();
    return index < 0 ? fallback : int(combo->GetItemData(index));
}

void CEventSettingDlg::FillTypeList() {
    Fill(IDC_TYPE, {{"Branch Trace", 0}, {"Data Trace", 2}});
    Select(IDC_TYPE, m_nType);
}

// Called from OnOK; an override that does not read the pick-up list leaves m_nPickUp at the value
// it was constructed with.
void CEventSettingDlg::TakeType() {
    m_nType = SelectedValue(IDC_TYPE, m_nType);
    m_nPickUp = SelectedValue(IDC_PICK_UP, m_nPickUp);
}

// The pick-up choice is open for a data trace (2) and greyed for a branch trace (0). No selection
// counts as 0, and a template without the control is tolerated.
void CEventSettingDlg::UpdatePickUp() {
    if (CWnd* pickUp = GetDlgItem(int(IDC_PICK_UP))) pickUp->EnableWindow(SelectedValue(IDC_TYPE, 0) != 0);
}

void CEventSettingDlg::OnTypeChanged() {
    UpdatePickUp();
}

void CEventSettingDlg::OnAddressAChanged() {
    UpdateRange(0);
}

void CEventSettingDlg::OnAddressBChanged() {
    UpdateRange(1);
}

// The address is written on success alone. A missing service or text that does not evaluate
// returns false with `refusal` untouched, which is how TakeAddress tells those cases from an
// address that evaluated but cannot hold an event.
bool CEventSettingDlg::EvaluateAddress(const CString& text, unsigned& address, std::string* refusal) const {
    IZExpressionService* service = ExpressionService(m_pHost);
    if (!service) return false;
    BSTR expression = platform::AnsiToBstr(text);
    DWORD value = 0;
    const HRESULT hr = service->EvaluateAddress(expression, &value);
    SysFreeString(expression);
    if (FAILED(hr)) return false;
    // An address where no event can stand: the one text of the event commands, which refuse it the
    // same way.
    const std::string why = EventAddressRefusal(value);
    if (!why.empty()) {
        if (refusal) *refusal = why;
        return false;
    }
    address = value;
    return true;
}

// Text that does not evaluate gets no message, just the focus. The box is shown before Refuse so
// that the focus ends up in the field after it closes.
bool CEventSettingDlg::TakeAddress(const CString& text, UINT id, unsigned& address) {
    std::string why;
    if (EvaluateAddress(text, address, &why)) return true;
    if (!why.empty()) AfxMessageBox(why.c_str(), MB_ICONWARNING);
    Refuse(id);
    return false;
}

void CEventSettingDlg::UpdateRange(int event) {
    CUiSelComboBox& combo = event == 0 ? m_comboA : m_comboB;
    CString text;
    // A picked entry is read from the list itself, since the edit part may still hold the earlier
    // text while the selection notice is handled.
    const int selected = combo.GetCurSel();
    if (selected >= 0)
        combo.GetLBText(selected, text);
    else
        combo.GetWindowText(text);
    CString bitsText;
    GetDlgItemText(int(event == 0 ? IDC_MASK_BITS_A : IDC_MASK_BITS_B), bitsText);
    const int bits = ClampMaskBits(int(std::strtol(bitsText, nullptr, 10)));
    CString range;
    unsigned address = 0;
    // With 0 mask bits the range would be a single address, so none is shown. No refusal is asked
    // for here: half-typed text simply blanks the line instead of raising a message.
    if (!text.IsEmpty() && bits != 0 && EvaluateAddress(text, address)) {
        // The cast through int16_t extends the sign so that address bits above 15 survive. With 4
        // bits the mask is 0xFFF0, then 0xFFFFFFF0, and address 0x012345 gives 012340 to 01234F in
        // the default format.
        const unsigned mask = unsigned(int32_t(int16_t(uint16_t((0xFFFFu >> bits) << bits))));
        CString low, high;
        low.Format(m_addressFormat, address & mask);
        high.Format(m_addressFormat, address | ~mask);
        range.Format("(%s <= (addr) <= %s)", LPCSTR(low), LPCSTR(high));
    }
    (event == 0 ? m_strRangeA : m_strRangeB) = range;
    SetDlgItemText(int(event == 0 ? IDC_RANGE_A : IDC_RANGE_B), range);
}

void CEventSettingDlg::Refuse(UINT id) {
    CWnd* control = GetDlgItem(int(id));
    GotoDlgCtrl(control);
    // An edit control is selected directly; other controls are sent the combo box message, where
    // start 0 and end -1 cover the whole text.
    if (auto* edit = dynamic_cast<CEdit*>(control))
        edit->SetSel(0, -1);
    else
        control->SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

// Members are overwritten before the checks run, so after a refusal they may already hold new
// values; they are a consistent result only once the dialog has closed with OK. Each refusal
// returns early and thereby keeps the window open.
void CEventSettingDlg::OnOK() {
    CString bits;
    GetDlgItemText(int(IDC_MASK_BITS_A), bits);
    m_nMaskBitsA = ClampMaskBits(int(std::strtol(bits, nullptr, 10)));
    m_eventA.maskBits = m_nMaskBitsA;
    if (HasEventB()) {
        GetDlgItemText(int(IDC_MASK_BITS_B), bits);
        m_nMaskBitsB = ClampMaskBits(int(std::strtol(bits, nullptr, 10)));
        m_eventB.maskBits = m_nMaskBitsB;
    }
    m_eventA.access = SelectedValue(IDC_ACCESS_A, m_eventA.access);
    m_eventA.size = SelectedValue(IDC_SIZE_A, m_eventA.size);
    if (HasEventB()) {
        m_eventB.access = SelectedValue(IDC_ACCESS_B, m_eventB.access);
        m_eventB.size = SelectedValue(IDC_SIZE_B, m_eventB.size);
    }
    m_nCombination = SelectedValue(IDC_BREAK, m_nCombination);
    m_nStart = SelectedValue(IDC_START, m_nStart);
    m_nStop = SelectedValue(IDC_STOP, m_nStop);
    TakeType();
    m_bTraceFullBreak = IsDlgButtonChecked(int(IDC_TRACE_FULL_BREAK)) == BST_CHECKED ? 1 : 0;
    m_comboA.GetWindowText(m_strAddressA);
    if (HasEventB()) m_comboB.GetWindowText(m_strAddressB);
    GetDlgItemText(int(IDC_DATA), m_strData);
    GetDlgItemText(int(IDC_DATA_MASK), m_strDataMask);

    if (IZExpressionService* service = ExpressionService(m_pHost)) {
        unsigned address = 0;
        if (!TakeAddress(m_strAddressA, IDC_ADDRESS_A, address)) return;
        // Clears the masked low bits, giving the lower limit UpdateRange displays: 0x012345 with 4
        // bits is stored as 0x012340. With 0 bits the subtraction yields 0 and the address is
        // unchanged.
        m_eventA.address = address & ~((1u << m_eventA.maskBits) - 1);
        if (HasEventB()) {
            if (!TakeAddress(m_strAddressB, IDC_ADDRESS_B, address)) return;
            m_eventB.address = address & ~((1u << m_eventB.maskBits) - 1);
        }
        // Event A can carry a data comparison; event B has no data fields in this window and is
        // marked as address only.
        m_eventA.addressOnly = 0;
        m_eventB.addressOnly = 1;

        if (!m_strData.IsEmpty()) {
            DWORD value = 0;
            BSTR text = platform::AnsiToBstr(m_strData);
            const HRESULT hr = service->EvaluateLong(text, 16, &value);
            SysFreeString(text);
            // The limit depends on the size read above: 1FF is refused for BYTE but accepted for
            // WORD or an unspecified size.
            if (FAILED(hr) || (m_eventA.size == 1 && value > 0xFF)) return Refuse(IDC_DATA);
            // The test sees the address after masking, so 0x1001 with one mask bit has become
            // 0x1000 and passes, while with no mask bits it is refused at the size field.
            if (m_eventA.size == 2 && (m_eventA.address & 1)) return Refuse(IDC_SIZE_A);
            if (value > 0xFFFF) return Refuse(IDC_DATA);
            m_eventA.data = uint16_t(value);
            if (!m_strDataMask.IsEmpty()) {
                text = platform::AnsiToBstr(m_strDataMask);
                const HRESULT maskResult = service->EvaluateLong(text, 16, &value);
                SysFreeString(text);
                if (FAILED(maskResult)) return Refuse(IDC_DATA_MASK);
                m_eventA.dataMask = uint16_t(value);
                // A zero mask compares nothing, so the data is zeroed to match the state an empty
                // data field produces.
                if (m_eventA.dataMask == 0) m_eventA.data = 0;
            } else {
                // The full 16 bits are stored for a byte too; OnInitDialog cuts the mask to the
                // size, so the field is blank again at the next opening.
                m_eventA.dataMask = 0xFFFF;
            }
        } else {
            // Without data, anything typed in the mask field is ignored.
            m_eventA.data = 0;
            m_eventA.dataMask = 0;
        }
    }
    // The symbol keeps the text as typed, not the masked address, so the next opening shows the
    // user's expression. Refused addresses have returned before this point and do not enter the
    // recent list.
    CopySymbol(m_eventA, m_strAddressA);
    m_comboA.AddToMru();
    if (HasEventB()) {
        CopySymbol(m_eventB, m_strAddressB);
        m_comboB.AddToMru();
    }
    CDialog::OnOK();
}

// ---- The second kind

BEGIN_MESSAGE_MAP(CEventSettingDlgEx, CEventSettingDlg)
ON_CBN_SELCHANGE(CEventSettingDlg::IDC_TYPE, OnTypeChangedEx)
END_MESSAGE_MAP()

CEventSettingDlgEx::CEventSettingDlgEx(CWnd* parent, IZComponentHost* host, const EventCondition& eventA,
                                       int combination, int type, int start, int stop, int pickUp, int traceFullBreak)
    : CEventSettingDlg(IDD, parent, host, eventA, EventCondition{}, combination, type, start, stop, pickUp,
                       traceFullBreak),
      m_bSourceOnly(type == 1 ? 1 : 0) {}

// The base call fills the type list through the virtual FillTypeList, which OnTypeChangedEx then
// reads to set the radio buttons' state.
BOOL CEventSettingDlgEx::OnInitDialog() {
    CEventSettingDlg::OnInitDialog();
    CheckRadioButton(int(IDC_SOURCE_AND_DESTINATION), int(IDC_SOURCE_ONLY),
                     int(m_bSourceOnly ? IDC_SOURCE_ONLY : IDC_SOURCE_AND_DESTINATION));
    OnTypeChangedEx();
    return TRUE;
}

// Type 1 has no entry of its own: it is shown as "Branch Trace", with the source-only radio button
// carrying the difference.
void CEventSettingDlgEx::FillTypeList() {
    Fill(IDC_TYPE, {{"Branch Trace", 0}, {"Data Trace", 2}});
    Select(IDC_TYPE, m_nType == 1 ? 0 : m_nType);
}

// This map entry is found before the base's for the same notice and handles it in its place. The
// fallback of -1 disables both radio buttons when nothing is selected.
void CEventSettingDlgEx::OnTypeChangedEx() {
    const BOOL branch = SelectedValue(IDC_TYPE, -1) == 0;
    GetDlgItem(int(IDC_SOURCE_AND_DESTINATION))->EnableWindow(branch);
    GetDlgItem(int(IDC_SOURCE_ONLY))->EnableWindow(branch);
}

// Reverses the split made on opening: "Branch Trace" with source only becomes type 1. A data trace
// stays 2 even if the disabled source-only button is still checked.
void CEventSettingDlgEx::TakeType() {
    m_nType = SelectedValue(IDC_TYPE, m_nType);
    m_bSourceOnly = IsDlgButtonChecked(int(IDC_SOURCE_ONLY)) == BST_CHECKED ? 1 : 0;
    if (m_nType == 0 && m_bSourceOnly) m_nType = 1;
}
