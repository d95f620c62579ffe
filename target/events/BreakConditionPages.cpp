/*
 * Lets the user edit one break condition over several dialog pages and renders each page's share
 * of the channel's command text and description. Loading fills the controls from the public
 * fields, a click regreys controls from the buttons' live state, and saving reads the controls
 * into the fields before page-specific steps check them. A failed check leaves the exchange by
 * exception, so later steps can rely on earlier ones. The text getters read the saved fields, not
 * the controls, and return pointers into strings the page keeps. A page with its settings at their
 * defaults gives empty text, which the sheet leaves out.
 */
#include "target/events/BreakConditionPages.h"

#include <cstdio>
#include <string>

#include "common/DialogValue.h"
#include "common/HelpDialog.h"
#include "common/ValueEvaluation.h"
#include "platform/afx/Controls.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"
#include "platform/com/BStr.h"
#include "platform/ide/Services.h"
#include "target/core/BreakpointTable.h"
#include "target/core/EmulatorMemory.h"
#include "target/base/TargetAccess.h"
#include "target/events/BreakConditionSheet.h"
#include "frame/Target.h"
#include "target/settings/DeviceDescription.h"

namespace {

constexpr UINT kSyntaxError = 51489;

// The format has to hold one unsigned long conversion, such as %lX, because the value goes through
// a variable argument list.
CString Printed(const char* format, unsigned long value) {
    CString text;
    text.Format(format, value);
    return text;
}

// Copies the text into a member before handing out a pointer, because the caller's string is a
// local or temporary that dies on return. The pointer holds until that member next changes.
LPCTSTR Kept(CString& field, const CString& text) {
    field = text;
    return field;
}

const char* const kMaskSuffixes[4] = {"", ";M1", ";M2", ";M3"};

// A mask outside 1 to 3 gives no suffix, so the table is not indexed out of range; mask 2, the
// lower 8 bits, gives ";M2".
CString MaskSuffix(int mask) {
    return mask >= 1 && mask <= 3 ? kMaskSuffixes[mask] : "";
}

} // namespace

// ---- CSetBcPage

BEGIN_MESSAGE_MAP(CSetBcPage, CPropertyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CSetBcPage::CSetBcPage(UINT templateId) : CPropertyPage(templateId), m_nHelpId(templateId) {}

LPCTSTR CSetBcPage::GetMonitorText() {
    return nullptr;
}

LPCTSTR CSetBcPage::GetDescription() {
    return nullptr;
}

void CSetBcPage::Reset() {}

BOOL CSetBcPage::HasCondition() const {
    return FALSE;
}

BOOL CSetBcPage::OnHelpInfo(HELPINFO* info) {
    // Without help information the control id falls back to 0.
    return ShowModuleHelpPopup(this, m_nHelpId, info ? info->iCtrlId : 0);
}

// ---- The condition pages

BEGIN_MESSAGE_MAP(CSetBcConditionPage, CSetBcPage)
ON_BN_CLICKED(CSetBcConditionPage::IDC_ADDRESS_DONT_CARE, OnChoiceClicked)
ON_BN_CLICKED(CSetBcConditionPage::IDC_DATA_DONT_CARE, OnChoiceClicked)
ON_BN_CLICKED(CSetBcConditionPage::IDC_KIND_ADDRESS, OnChoiceClicked)
ON_BN_CLICKED(CSetBcConditionPage::IDC_KIND_FETCH, OnChoiceClicked)
END_MESSAGE_MAP()

CSetBcConditionPage::CSetBcConditionPage() : CSetBcPage(IDD) {}

BOOL CSetBcConditionPage::HasCondition() const {
    return !m_bAddressDontCare;
}

// Goes back to the member defaults, apart from the data value. SaveFields calls this too, so that
// a page switched off keeps no old address, mask or direction.
void CSetBcConditionPage::Reset() {
    // The data value stays as it was.
    m_bAddressDontCare = 1;
    m_bDataDontCare = 1;
    m_nAddressKind = 1;
    m_dwAddress = 0;
    m_nMask = 0;
    m_nDataSize = 0;
    m_nDirection = 0;
    m_strAddress.Empty();
    m_strData.Empty();
}

// Copies the condition only. The monitor text and description are left out because their getters
// rebuild them from these fields on each call.
void CSetBcConditionPage::CopyConditionFrom(const CSetBcConditionPage& other) {
    m_bAddressDontCare = other.m_bAddressDontCare;
    m_bDataDontCare = other.m_bDataDontCare;
    m_nAddressKind = other.m_nAddressKind;
    m_dwAddress = other.m_dwAddress;
    m_nMask = other.m_nMask;
    m_nDataSize = other.m_nDataSize;
    m_dwData = other.m_dwData;
    m_nDirection = other.m_nDirection;
    m_strAddress = other.m_strAddress;
    m_strData = other.m_strData;
}

BOOL CSetBcConditionPage::OnInitDialog() {
    // The mask list's entries come with the template.
    auto* masks = static_cast<CComboBox*>(GetDlgItem(IDC_MASK));
    // The order matches kMaskSuffixes: "Lower 8bit", the third text here, goes with index 2 and
    // ";M2".
    for (const char* text : {"Non user mask", "Lower 4bit", "Lower 8bit", "Lower 12bit"})
        masks->AddString(text);
    // The base call runs the loading exchange, in which DDX_CBIndex selects an entry by m_nMask,
    // so the list has to be filled first.
    CSetBcPage::OnInitDialog();
    UpdateControls();
    return TRUE;
}

void CSetBcConditionPage::OnChoiceClicked() {
    // The call is virtual, so a click on a CSetBc2 page applies that page's own rules.
    UpdateControls();
}

bool CSetBcConditionPage::Checked(UINT id) const {
    // Asks the button rather than the field: a click changes the control at once, the field only
    // at the next saving exchange.
    return IsDlgButtonChecked(int(id)) == BST_CHECKED;
}

// Each id must name a control of the page's template, as the window found is used directly.
void CSetBcConditionPage::Enable(std::initializer_list<UINT> ids, BOOL enable) {
    for (UINT id : ids)
        GetDlgItem(int(id))->EnableWindow(enable);
}

// The plain-address choice is never offered here: a page of that kind shows it checked and
// disabled, and the user can only move to the program-fetch kind.
void CSetBcConditionPage::UpdateControls() {
    // With the address off nothing else on the page applies. The early return keeps the rules
    // below from enabling controls again.
    if (Checked(IDC_ADDRESS_DONT_CARE)) {
        Enable({IDC_KIND_ADDRESS, IDC_KIND_FETCH, IDC_ADDRESS, IDC_MASK, IDC_ADDRESS_LABEL, IDC_MASK_LABEL,
                IDC_DATA_DONT_CARE, IDC_VALUE_LABEL, IDC_VALUE, IDC_LOW_BYTE, IDC_HIGH_BYTE, IDC_WORD,
                IDC_READ_WRITE, IDC_READ, IDC_WRITE},
               FALSE);
        return;
    }
    Enable({IDC_KIND_ADDRESS, IDC_MASK, IDC_MASK_LABEL}, FALSE);
    Enable({IDC_KIND_FETCH, IDC_ADDRESS, IDC_ADDRESS_LABEL}, TRUE);
    // A program fetch takes no data value or direction; the text getters leave both out for this
    // kind as well.
    if (Checked(IDC_KIND_FETCH))
        Enable({IDC_DATA_DONT_CARE, IDC_VALUE, IDC_LOW_BYTE, IDC_HIGH_BYTE, IDC_WORD, IDC_VALUE_LABEL,
                IDC_READ_WRITE, IDC_READ, IDC_WRITE},
               FALSE);
    if (Checked(IDC_KIND_ADDRESS)) {
        Enable({IDC_DATA_DONT_CARE}, TRUE);
        // The value controls follow their own check box, while the direction stays selectable with
        // or without a value.
        Enable({IDC_VALUE_LABEL, IDC_VALUE, IDC_LOW_BYTE, IDC_HIGH_BYTE, IDC_WORD}, !Checked(IDC_DATA_DONT_CARE));
        Enable({IDC_READ_WRITE, IDC_READ, IDC_WRITE}, TRUE);
    }
}

void CSetBcConditionPage::DoDataExchange(CDataExchange* dx) {
    CSetBcPage::DoDataExchange(dx);
    // The numbers are the master copy when loading: both texts are rebuilt from them, so 0x1000
    // shows as H'1000 and 0 as H'0, whatever the strings held before.
    if (!dx->m_bSaveAndValidate) {
        m_strAddress = Printed("H'%01lX", m_dwAddress);
        m_strData = Printed("H'%01lX", m_dwData);
    }
    DDX_Check(dx, IDC_ADDRESS_DONT_CARE, m_bAddressDontCare);
    // DDX_Radio exchanges the position within the button group, so the address button stands for 0
    // and the fetch button for 1.
    DDX_Radio(dx, IDC_KIND_ADDRESS, m_nAddressKind);
    DDX_Text(dx, IDC_ADDRESS, m_strAddress);
    DDX_CBIndex(dx, IDC_MASK, m_nMask);
    DDX_Check(dx, IDC_DATA_DONT_CARE, m_bDataDontCare);
    DDX_Text(dx, IDC_VALUE, m_strData);
    // MFC ties this check to the control exchanged last, so it has to follow the DDX_Text of the
    // value directly.
    DDV_MaxChars(dx, m_strData, kDataTextLimit);
    DDX_Radio(dx, IDC_LOW_BYTE, m_nDataSize);
    DDX_Radio(dx, IDC_READ_WRITE, m_nDirection);
    // Both branches need the exchange finished: SaveFields clears or rejects fields that must
    // already be read, and UpdateControls looks at buttons that must already be set.
    if (dx->m_bSaveAndValidate)
        SaveFields(dx);
    else
        UpdateControls();
}

// Fail throws, so code after a call to this can take the text as present. PrepareEditCtrl comes
// first because it records which control gets the focus back.
void CSetBcConditionPage::SyntaxError(CDataExchange* dx, int id) {
    AfxMessageBox(kSyntaxError, MB_ICONWARNING);
    dx->PrepareEditCtrl(id);
    dx->Fail();
}

// Turns the text into a number, rewrites the text in normal form and asks whether the device can
// break there. Each failure shows a message and leaves through Fail, so the caller's remaining
// steps run only for an accepted address.
void CSetBcConditionPage::CheckAddress(CDataExchange* dx) {
    UpdateControls();
    if (m_strAddress.IsEmpty()) SyntaxError(dx, IDC_ADDRESS);
    DWORD value = 0;
    if (!TryEvaluateValue(m_strAddress, value, 16)) {
        AfxMessageBox(CString("Invalid value or symbol: ") + m_strAddress, MB_ICONWARNING);
        dx->PrepareEditCtrl(IDC_ADDRESS);
        dx->Fail();
    }
    char digits[16];
    FormatRadixNumber(value, digits, 16, 8);
    m_strAddress = digits;
    // Drops leading zeros and adds the radix prefix, so the digits 00001000 become H'1000.
    CSetBc::NormalizeRadixText(m_strAddress);
    // The address is judged as every road judges one: where the device has no memory (and, for a
    // condition before an instruction, none an instruction is fetched from) the box says why.
    const std::string why = m_nAddressKind == 1 ? ConditionAddressRefusal(value) : EventAddressRefusal(value);
    // An empty reason means the address is accepted.
    if (!why.empty()) {
        AfxMessageBox(why.c_str(), MB_ICONWARNING);
        dx->PrepareEditCtrl(IDC_ADDRESS);
        dx->Fail();
    }
    // Assigned last, so a refused address leaves the previous number in place.
    m_dwAddress = value;
}

// The sheet judges the channel's address page, which need not be this one: on channel 1 with an
// MMU, OK on the second condition page still depends on the first. A page outside a CSetBc sheet
// gets the warning too.
void CSetBcConditionPage::OnOK() {
    auto* sheet = dynamic_cast<CSetBc*>(GetSheet());
    if (sheet && sheet->HasValidCondition())
        MarkSessionModified();
    else
        AfxMessageBox("Invalid condition!", MB_ICONWARNING);
}

IZSymbolService* CSetBcConditionPage::GetSymbolService() const {
    IZComponentHost* host = TheTargetHost();
    if (!host) return nullptr;
    void* service = nullptr;
    if (FAILED(host->GetService(IID_IZSymbolService, &service))) return nullptr;
    return static_cast<IZSymbolService*>(service);
}

CString CSetBcConditionPage::SourcePosition() const {
    IZSymbolService* symbols = GetSymbolService();
    if (!symbols) return CString();
    platform::Bstr file;
    DWORD line = 0;
    // S_FALSE is a success code in COM but counts as no position here, so the test is for S_OK
    // itself and not SUCCEEDED.
    if (symbols->GetSourceLine(m_dwAddress, &file, &line) != S_OK) return CString();
    CString name(file.Text().c_str());
    const int slash = name.ReverseFind('\\');
    if (slash >= 0) name = name.Mid(slash + 1);
    CString position;
    position.Format("%s/%u)", static_cast<LPCTSTR>(name), static_cast<unsigned>(line));
    return position;
}

// An access at 0x1000 with mask 2, word value 0x1234 and direction read gives "A=H'00001000;M2
// WD=H'1234 R ". A fetch at the same address without a mask gives "PC=H'00001000", whatever data
// and direction the fields hold.
LPCTSTR CSetBcConditionPage::GetMonitorText() {
    if (m_bAddressDontCare) return Kept(m_strMonitorText, CString());
    CString text = Printed(m_nAddressKind == 1 ? "PC=H'%08lX" : "A=H'%08lX", m_dwAddress);
    text += MaskSuffix(m_nMask);
    if (m_nAddressKind == 0) {
        if (!m_bDataDontCare) {
            // The value is cut to the size compared: 0x1234 prints as LBD=H'34 for the low byte
            // and as WD=H'1234 for a word.
            if (m_nDataSize == 0) text += Printed(" LBD=H'%lX", m_dwData & 0xFF);
            if (m_nDataSize == 1) text += Printed(" HBD=H'%lX", m_dwData & 0xFF);
            if (m_nDataSize == 2) text += Printed(" WD=H'%lX", m_dwData & 0xFFFF);
        }
        if (m_nDirection == 1) text += " R ";
        if (m_nDirection == 2) text += " W ";
    }
    return Kept(m_strMonitorText, text);
}

LPCTSTR CSetBcConditionPage::GetDescription() {
    if (m_bAddressDontCare) return Kept(m_strDescription, CString());
    const CString position = SourcePosition();
    CString text = Printed("Address=H'%08lx", m_dwAddress);
    if (m_nAddressKind == 1) {
        if (!position.IsEmpty()) text += "(" + position;
        text += " pcbefore";
    } else if (DescribesSourceOfAccess() && !position.IsEmpty()) {
        text += "(" + position;
    }
    text += MaskSuffix(m_nMask);
    if (m_nAddressKind == 0) {
        if (!m_bDataDontCare) {
            if (m_nDataSize == 0) text += Printed(" D=H'%lX L-byte", m_dwData & 0xFF);
            if (m_nDataSize == 1) text += Printed(" D=H'%lX H-byte", m_dwData & 0xFF);
            if (m_nDataSize == 2) text += Printed(" Word=H'%lX", m_dwData & 0xFFFF);
        }
        if (m_nDirection == 1) text += " Direction R ";
        if (m_nDirection == 2) text += " Direction W ";
    }
    return Kept(m_strDescription, text);
}

// ---- CSetBc1

CSetBc1::CSetBc1() = default;

CSetBc1& CSetBc1::CopyFrom(const CSetBc1& other) {
    CopyConditionFrom(other);
    return *this;
}

void CSetBc1::SaveFields(CDataExchange* dx) {
    // With address, data and direction all left open there is nothing to keep, so the page returns
    // to its defaults.
    if (m_bAddressDontCare && m_bDataDontCare && m_nDirection == 0) {
        Reset();
        return;
    }
    // A value or direction was chosen without an address, so the address fields get neutral values
    // and those choices stay in the fields.
    if (m_bAddressDontCare) {
        m_dwAddress = 0;
        m_nAddressKind = 0;
        m_nMask = 0;
    } else {
        CheckAddress(dx);
    }
    // The value counts only for an access at a given address. In the other cases it is cleared and
    // the size set to word, so no old value or byte size lingers.
    if (m_bAddressDontCare || m_bDataDontCare || m_nAddressKind == 1) {
        m_dwData = 0;
        m_nDataSize = 2;
        return;
    }
    if (m_strData.IsEmpty()) SyntaxError(dx, IDC_VALUE);
    // The limit passed follows the size: 0xFF for the low or high byte, 0xFFFF for a word.
    ParseValueOrSymbol(dx, IDC_VALUE, m_strData, m_dwData, 0, m_nDataSize <= 1 ? 0xFF : 0xFFFF, 0, 0);
}

// ---- CSetBc2

CSetBc2::CSetBc2() = default;

// The store fields play no part in this page's exchange or texts, but are copied too so that the
// event store finds them in the copy.
CSetBc2& CSetBc2::CopyFrom(const CSetBc2& other) {
    CopyConditionFrom(other);
    m_nStoreValue1 = other.m_nStoreValue1;
    m_nStoreValue2 = other.m_nStoreValue2;
    m_strStoreText1 = other.m_strStoreText1;
    m_strStoreText2 = other.m_strStoreText2;
    return *this;
}

// On a four-channel device the page offers a plain address with a mask and a byte value, unless
// the fourth channel holds a condition; the size stays the low byte.
void CSetBc2::UpdateControls() {
    if (!IsFourChannelDevice()) {
        CSetBcConditionPage::UpdateControls();
        return;
    }
    // The base rule for an address that is off greys everything on this page too, so it is reused.
    if (Checked(IDC_ADDRESS_DONT_CARE)) {
        CSetBcConditionPage::UpdateControls();
        return;
    }
    Enable({IDC_KIND_FETCH, IDC_ADDRESS_LABEL, IDC_ADDRESS}, TRUE);
    Enable({IDC_KIND_ADDRESS}, EmulatorEventTable::edit[3].field[kChannelEnabled] != 1);
    // A greyed button can still be checked, so a page already of the plain-address kind keeps its
    // mask, data and direction controls even while the fourth channel blocks choosing that kind.
    const bool plain = Checked(IDC_KIND_ADDRESS);
    Enable({IDC_MASK_LABEL, IDC_MASK, IDC_DATA_DONT_CARE, IDC_READ_WRITE, IDC_READ, IDC_WRITE}, plain);
    Enable({IDC_VALUE_LABEL, IDC_VALUE}, plain && !Checked(IDC_DATA_DONT_CARE));
    Enable({IDC_LOW_BYTE, IDC_HIGH_BYTE, IDC_WORD}, FALSE);
}

// Each path that completes leaves the size at 0, so after a save this page's value prints as a low
// byte. CheckAddress runs before the fields are tidied, and a refusal there leaves them as
// exchanged.
void CSetBc2::SaveFields(CDataExchange* dx) {
    if (m_bAddressDontCare) {
        Reset();
        return;
    }
    CheckAddress(dx);
    // A fetch has no mask, value or direction, so whatever was set for a plain address before the
    // switch is wiped. GetMonitorText would otherwise still append the mask.
    if (m_nAddressKind == 1) {
        m_nMask = 0;
        m_dwData = 0;
        m_nDataSize = 0;
        m_nDirection = 0;
        m_bDataDontCare = 1;
        return;
    }
    // The mask and direction are kept here, since a plain address can use them without a value.
    if (m_bDataDontCare) {
        m_nDataSize = 0;
        return;
    }
    if (m_strData.IsEmpty()) SyntaxError(dx, IDC_VALUE);
    m_nDataSize = 0;
    ParseValueOrSymbol(dx, IDC_VALUE, m_strData, m_dwData, 0, 0xFF, 0, 0);
}

// ---- CSetBc3

CSetBc3::CSetBc3() : CSetBcPage(IDD) {}

CSetBc3& CSetBc3::CopyFrom(const CSetBc3& other) {
    m_nBusState = other.m_nBusState;
    m_nDirection = other.m_nDirection;
    return *this;
}

void CSetBc3::DoDataExchange(CDataExchange* dx) {
    CSetBcPage::DoDataExchange(dx);
    // The button's position in its group becomes the state the text getters test, so reordering
    // the buttons in the template would change the command sent.
    DDX_Radio(dx, IDC_BUS_ALL, m_nBusState);
    DDX_Radio(dx, IDC_READ_WRITE, m_nDirection);
}

// Direction 1 with bus state 2 gives "R DMA". The space goes in only when both parts exist, and
// bus state 0 adds nothing.
LPCTSTR CSetBc3::GetMonitorText() {
    CString text = m_nDirection == 1 ? "R" : m_nDirection == 2 ? "W" : "";
    const char* bus = m_nBusState == 1 ? "DAT" : m_nBusState == 2 ? "DMA" : nullptr;
    if (bus) text += (text.IsEmpty() ? CString() : CString(" ")) + bus;
    return Kept(m_strMonitorText, text);
}

// Uses the opposite order to the monitor text, bus before direction: "access I-bus direction
// read".
LPCTSTR CSetBc3::GetDescription() {
    CString text = m_nBusState == 1 ? "access L-bus(cpu-data)" : m_nBusState == 2 ? "access I-bus" : "";
    const char* direction = m_nDirection == 1 ? "direction read" : m_nDirection == 2 ? "direction write" : nullptr;
    if (direction) text += (text.IsEmpty() ? CString() : CString(" ")) + direction;
    return Kept(m_strDescription, text);
}

void CSetBc3::Reset() {
    m_nBusState = 0;
    m_nDirection = 0;
}

BOOL CSetBc3::HasCondition() const {
    return m_nBusState != 0 || m_nDirection != 0;
}

// ---- The count and ASID pages

BEGIN_MESSAGE_MAP(CSetBcNumberPage, CSetBcPage)
ON_BN_CLICKED(CSetBcNumberPage::IDC_DONT_CARE, OnDontCareClicked)
END_MESSAGE_MAP()

CSetBcNumberPage::CSetBcNumberPage(UINT templateId, UINT editId, DWORD maximum, const char* shownFormat)
    : CSetBcPage(templateId), m_nEditId(editId), m_dwMaximum(maximum), m_pszShownFormat(shownFormat) {}

BOOL CSetBcNumberPage::HasCondition() const {
    return !m_bDontCare;
}

// Reads the check box itself, so it is right straight after a click, before the field is
// exchanged.
void CSetBcNumberPage::UpdateControls() {
    GetDlgItem(int(m_nEditId))->EnableWindow(IsDlgButtonChecked(IDC_DONT_CARE) != BST_CHECKED);
}

void CSetBcNumberPage::OnDontCareClicked() {
    UpdateControls();
}

BOOL CSetBcNumberPage::OnInitDialog() {
    CSetBcPage::OnInitDialog();
    UpdateControls();
    // Replaces the stored text the base exchange has just shown with one made from the number, in
    // the page's own radix: 16 appears as D'16 on the count page and as H'10 on the ASID page.
    TextField() = Printed(m_pszShownFormat, NumberField());
    SetDlgItemText(int(m_nEditId), TextField());
    return TRUE;
}

void CSetBcNumberPage::DoDataExchange(CDataExchange* dx) {
    CSetBcPage::DoDataExchange(dx);
    DDX_Check(dx, IDC_DONT_CARE, m_bDontCare);
    DDX_Text(dx, int(m_nEditId), TextField());
    // With "Don't care" set the text is not checked and the number keeps its last value.
    if (!dx->m_bSaveAndValidate || m_bDontCare) return;
    // Must come before the normalising, which would turn an empty text into H'0 and hide the
    // missing input.
    if (TextField().IsEmpty()) {
        AfxMessageBox(kSyntaxError, MB_ICONWARNING);
        dx->PrepareEditCtrl(int(m_nEditId));
        dx->Fail();
    }
    // A number typed without a prefix becomes hexadecimal: 10 turns into H'10, which is 16, while
    // D'10 stays decimal.
    CSetBc::NormalizeRadixText(TextField());
    ParseValueOrSymbol(dx, int(m_nEditId), TextField(), NumberField(), 1, m_dwMaximum, 0, 0);
}

// ---- CSetBc4

CSetBc4::CSetBc4() : CSetBcNumberPage(IDD, IDC_COUNT, 4095, "D'%lu") {}

CSetBc4& CSetBc4::CopyFrom(const CSetBc4& other) {
    m_bDontCare = other.m_bDontCare;
    m_dwCount = other.m_dwCount;
    m_strCount = other.m_strCount;
    return *this;
}

// The command takes the count in hexadecimal without a prefix, while the description shows it in
// decimal: 16 gives "COUNT=10" here and "count D'16" there.
LPCTSTR CSetBc4::GetMonitorText() {
    return Kept(m_strMonitorText, m_bDontCare ? CString() : Printed("COUNT=%lX", m_dwCount));
}

LPCTSTR CSetBc4::GetDescription() {
    return Kept(m_strDescription, m_bDontCare ? CString() : Printed("count D'%lu", m_dwCount));
}

void CSetBc4::Reset() {
    m_bDontCare = 1;
    // The count starts from 1, like the member default, not from 0.
    m_dwCount = 1;
    m_strCount.Empty();
}

// ---- CSetBc5

CSetBc5::CSetBc5() : CSetBcPage(IDD) {}

CSetBc5& CSetBc5::CopyFrom(const CSetBc5& other) {
    m_nLdtlb = other.m_nLdtlb;
    m_nIo = other.m_nIo;
    return *this;
}

void CSetBc5::DoDataExchange(CDataExchange* dx) {
    CSetBcPage::DoDataExchange(dx);
    DDX_Radio(dx, IDC_LDTLB_DONT_CARE, m_nLdtlb);
    DDX_Radio(dx, IDC_IO_DONT_CARE, m_nIo);
}

// Each part brings its own trailing space, so both together give "LDTLB IO ". Only the value 1
// adds a part.
LPCTSTR CSetBc5::GetMonitorText() {
    CString text;
    if (m_nLdtlb == 1) text += "LDTLB ";
    if (m_nIo == 1) text += "IO ";
    return Kept(m_strMonitorText, text);
}

LPCTSTR CSetBc5::GetDescription() {
    CString text;
    if (m_nLdtlb == 1) text += " LDTLB break ";
    if (m_nIo == 1) text += " IO break ";
    return Kept(m_strDescription, text);
}

BOOL CSetBc5::HasCondition() const {
    return m_nLdtlb != 0 || m_nIo != 0;
}

// ---- CSetBc6

CSetBc6::CSetBc6() : CSetBcNumberPage(IDD, IDC_ASID, 255, "H'%lx") {}

CSetBc6& CSetBc6::CopyFrom(const CSetBc6& other) {
    m_bDontCare = other.m_bDontCare;
    m_dwAsid = other.m_dwAsid;
    m_strAsid = other.m_strAsid;
    return *this;
}

// An ASID of 16 gives "ASID=H'10", this time with the radix prefix that the count leaves out.
LPCTSTR CSetBc6::GetMonitorText() {
    return Kept(m_strMonitorText, m_bDontCare ? CString() : Printed("ASID=H'%lx", m_dwAsid));
}

LPCTSTR CSetBc6::GetDescription() {
    return Kept(m_strDescription, m_bDontCare ? CString() : Printed(" asid H'%lx", m_dwAsid));
}

void CSetBc6::Reset() {
    m_bDontCare = 1;
    m_dwAsid = 0;
    m_strAsid.Empty();
}
