/*
 * Runs the dialog that creates a break or edits an existing one, from filling its fields to
 * changing the store. CTBreakManager::ShowSetBreakSheet loads a page, runs the sheet modally and
 * then works from the members the page's checks stored. The chosen kind steers the page: it
 * selects the visible control groups, the size entries and the check that OnKillActive runs. A
 * check reads the controls itself and refuses to leave the page on bad input. After OK an
 * unchanged break is left alone; otherwise the old one makes way and the new values are set.
 */
#include "target/breaks/SetBreakSheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/DialogValue.h"
#include "common/HelpDialog.h"
#include "platform/afx/App.h"
#include "platform/afx/Controls.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"
#include "target/breaks/BreakManager.h"
#include "target/core/EmulatorMemory.h"
#include "target/core/EmulatorCfg.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/settings/DeviceDescription.h"

namespace {

// The result on which CheckPc stops treating the text as a location and evaluates it as a number.
constexpr HRESULT kNotALocation = static_cast<HRESULT>(0x80043040);
constexpr int kTextLimit = 1024;

// These types are offered the two CFG kinds for a new break, and a Quad word size for data and CFG
// data.
bool InGroupA(int type) {
    return type == 50 || type == 51;
}
// For these types a long word or float may be watched at any even address, where the others need a
// multiple of 4. Their register breaks have no Double float, and a new break starts with Byte.
bool InGroupB(int type) {
    for (int t : {100, 101, 102, 150, 151, 152, 200, 201, 202})
        if (type == t) return true;
    return false;
}

// The controls of each group bit, from bit 31 down to bit 19 (0 ends a row).
const UINT kGroups[13][17] = {
    {CSetBrk1::IDC_ADDRESS_LABEL, CSetBrk1::IDC_ADDRESS},
    {CSetBrk1::IDC_START_LABEL, CSetBrk1::IDC_START, CSetBrk1::IDC_END_LABEL, CSetBrk1::IDC_END},
    {1048, 1052, 1064, 1066, 1068, 1070, 1072, 1074, 1049, 1053, 1065, 1067, 1069, 1071, 1073, 1075},
    {CSetBrk1::IDC_REGISTER_LABEL, CSetBrk1::IDC_REGISTER},
    {CSetBrk1::IDC_CYCLE_LABEL, CSetBrk1::IDC_CYCLE},
    {CSetBrk1::IDC_CFG_LABEL, CSetBrk1::IDC_CFG},
    {CSetBrk1::IDC_CFG_START_LABEL, CSetBrk1::IDC_CFG_START, CSetBrk1::IDC_CFG_END_LABEL, CSetBrk1::IDC_CFG_END},
    {CSetBrk1::IDC_COUNT_LABEL, CSetBrk1::IDC_COUNT},
    {CSetBrk1::IDC_TIMES_GROUP, CSetBrk1::IDC_TIMES_VALUE, CSetBrk1::IDC_ALL, CSetBrk1::IDC_TIMES},
    {CSetBrk1::IDC_DATA_LABEL, CSetBrk1::IDC_DATA},
    {CSetBrk1::IDC_SIZE_LABEL, CSetBrk1::IDC_SIZE},
    {CSetBrk1::IDC_ACCESS_LABEL, CSetBrk1::IDC_ACCESS},
    {CSetBrk1::IDC_OPTION_GROUP, CSetBrk1::IDC_EQUAL, CSetBrk1::IDC_NOT_EQUAL},
};

CString HexText(DWORD value) {
    char digits[16];
    FormatRadixNumber(value, digits, 16, 8);
    return CString("H'") + digits;
}

CString PlainHex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "H'%X", static_cast<unsigned>(value));
    return text;
}

} // namespace

// Gives 0 when there is no target configuration or it is of another class; 0 lies in neither type
// group.
int BreakConfigType() {
    auto* cfg = dynamic_cast<CEmulatorCfgBase*>(TheTargetConfig());
    return cfg ? cfg->GetType() : 0;
}

const UINT CSetBrk1::kSequenceLabels[8] = {1048, 1052, 1064, 1066, 1068, 1070, 1072, 1074};
const UINT CSetBrk1::kSequenceEdits[8] = {1049, 1053, 1065, 1067, 1069, 1071, 1073, 1075};
// One mask per BreakKind, in enum order; bit b shows row 31 - b of kGroups. For Break Access,
// 0x40100000 has bits 30 and 20, so rows 1 and 11 appear: the address range and the access.
const DWORD CSetBrk1::kKindMasks[8] = {0x81000000, 0x40100000, 0x80680000, 0x10680000,
                                       0x20000000, 0x08800000, 0x02100000, 0x04680000};
const char* const CSetBrk1::kKindTexts[8] = {"PC Breakpoint", "Break Access",   "Break Data",       "Break Register",
                                             "Break Sequence", "Break Cycle", "Break CFG Access", "Break CFG Data"};

BEGIN_MESSAGE_MAP(CSetBrk1, CPropertyPage)
ON_CBN_SELCHANGE(CSetBrk1::IDC_KIND, OnKindChanged)
ON_CONTROL_RANGE(EN_CHANGE, 1049, 1073, OnSequenceChanged)
ON_CBN_SELCHANGE(CSetBrk1::IDC_REGISTER, OnRegisterChanged)
ON_BN_CLICKED(CSetBrk1::IDC_ALL, OnAll)
ON_BN_CLICKED(CSetBrk1::IDC_TIMES, OnTimes)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CSetBrk1::CSetBrk1() : CPropertyPage(IDD) {}

CSetBrk1::~CSetBrk1() = default;

void CSetBrk1::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_CBIndex(dx, IDC_KIND, m_nTypeIndex);
    DDX_Text(dx, IDC_ADDRESS, m_strAddress);
    DDX_Text(dx, IDC_START, m_strStartAddress);
    DDX_Text(dx, IDC_END, m_strEndAddress);
    DDX_Text(dx, IDC_CFG, m_strCfgNumber);
    DDX_Text(dx, IDC_CFG_START, m_strStartCfg);
    DDX_Text(dx, IDC_CFG_END, m_strEndCfg);
    DDX_CBIndex(dx, IDC_REGISTER, m_nRegisterIndex);
    DDX_Text(dx, IDC_CYCLE, m_strCycle);
    DDX_Text(dx, IDC_COUNT, m_strCount);
    DDX_Text(dx, IDC_TIMES_VALUE, m_strTimes);
    DDX_Radio(dx, IDC_ALL, m_nAllOrTimes);
    DDX_CBIndex(dx, IDC_SIZE, m_nSizeIndex);
    DDX_Text(dx, IDC_DATA, m_strData);
    DDX_CBIndex(dx, IDC_ACCESS, m_nAccessIndex);
    // FillData's -1 leaves both buttons clear here, and OnKindChanged then checks Not equal.
    DDX_Radio(dx, IDC_EQUAL, m_nEqualOrNot);
    for (int i = 0; i < 8; ++i)
        DDX_Text(dx, int(kSequenceEdits[i]), m_strSeqAddress[i]);
}

BOOL CSetBrk1::OnInitDialog() {
    // The template's list entries.
    auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_KIND));
    auto* access = static_cast<CComboBox*>(GetDlgItem(IDC_ACCESS));
    kinds->AddString("");
    for (const char* text : {"Read", "Write", "Read/Write"})
        access->AddString(text);
    // The base call loads the members into the controls through DoDataExchange, so the access list
    // must already hold its entries for m_nAccessIndex to select one.
    CPropertyPage::OnInitDialog();

    kinds->ResetContent();
    for (int kind = 0; kind < 8; ++kind)
        if (m_bKindAvailable[kind] == 1) kinds->AddString(kKindTexts[kind]);
    kinds->SetCurSel(0);
    auto* registers = static_cast<CComboBox*>(GetDlgItem(IDC_REGISTER));
    m_nRegisterIndex = registers->FindString(-1, m_szRegisterName);
    if (m_nRegisterIndex >= 0) registers->SetCurSel(m_nRegisterIndex);
    registers->SetWindowText(m_szRegisterName);
    // Must come last: it reads the selected kind and the register text set above.
    OnKindChanged();
    return TRUE;
}

// Counts the available kinds up to the selected position. With only kinds 0, 2 and 5 available,
// position 1 gives kind 2, Break Data. No selection (-1) matches nothing and gives 0, the PC kind.
WORD CSetBrk1::SelectedKind() const {
    const int selected = static_cast<CComboBox*>(GetDlgItem(IDC_KIND))->GetCurSel();
    int position = 0;
    for (WORD kind = 0; kind < 8; ++kind) {
        if (m_bKindAvailable[kind] != 1) continue;
        if (position++ == selected) return kind;
    }
    return 0;
}

void CSetBrk1::ShowGroup(int bit, bool show) {
    for (UINT id : kGroups[31 - bit]) {
        if (!id) break;
        CWnd* control = GetDlgItem(int(id));
        control->EnableWindow(show);
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
}

// Rebuilds the page for the selected kind: first the size entries, then each control group by its
// mask bit. CheckData and FillData assume the entry order made here, so a change to the size list
// concerns all three.
void CSetBrk1::OnKindChanged() {
    m_nKind = SelectedKind();
    const int type = BreakConfigType();
    auto* sizes = static_cast<CComboBox*>(GetDlgItem(IDC_SIZE));
    sizes->ResetContent();
    for (const char* text : {"Byte", "Word", "Long word"})
        sizes->AddString(text);
    const bool data = m_nKind == kBreakData, cfgData = m_nKind == kBreakCfgData, reg = m_nKind == kBreakRegister;
    if ((data || cfgData) && InGroupA(type)) sizes->AddString("Quad word");
    if (data || reg) {
        sizes->AddString("Single float");
        sizes->AddString("Double float");
    }
    // A register list never has Quad word, so entry 4 is Double float.
    if (reg && InGroupB(type)) sizes->DeleteString(4);
    sizes->SetCurSel(m_nSizeIndex);
    m_dwControlMask = kKindMasks[m_nKind];
    for (int bit = 31; bit >= 19; --bit) {
        const bool set = (m_dwControlMask >> bit) & 1;
        if (bit == 24) {
            if (!set) ShowGroup(bit, false); // the Count keeps its text for the check
            continue;
        }
        // This also enables every control of a shown group, so the cases below have to close some
        // of them again.
        ShowGroup(bit, set);
        if (!set) continue;
        if (bit == 29) {
            CascadeSequence(0);
        } else if (bit == 28) {
            // Without a register name no size is proposed; it stays blank until OnRegisterChanged
            // or the user picks one.
            if (FieldText(IDC_REGISTER).IsEmpty()) {
                sizes->SetCurSel(-1);
                sizes->SetWindowText("");
            }
        } else if (bit == 23) {
            const bool all = IsDlgButtonChecked(IDC_ALL) == BST_CHECKED;
            CheckDlgButton(all ? IDC_TIMES : IDC_ALL, BST_UNCHECKED);
            CheckDlgButton(all ? IDC_ALL : IDC_TIMES, BST_CHECKED);
            GetDlgItem(IDC_TIMES_VALUE)->EnableWindow(!all);
        } else if (bit == 19) {
            // Anything but a checked Equal becomes Not equal, also when neither button is set.
            const bool equal = IsDlgButtonChecked(IDC_EQUAL) == BST_CHECKED;
            CheckDlgButton(IDC_NOT_EQUAL, equal ? BST_UNCHECKED : BST_CHECKED);
        }
    }
}

// Address k+1 is open only while Address1 to Address k all hold text; closed edits keep their texts.
void CSetBrk1::CascadeSequence(int first) {
    if (first == 0) {
        GetDlgItem(int(kSequenceEdits[0]))->EnableWindow(TRUE);
        for (int k = 1; k < 8; ++k)
            GetDlgItem(int(kSequenceEdits[k]))->EnableWindow(FALSE);
    }
    // With Address1 to Address3 filled, clearing Address2 closes Address3 to Address8, though
    // Address3 keeps its text. Filling Address2 again opens Address3 and, because that still holds
    // text, Address4 as well; the walk then stops at the empty Address4.
    for (int k = first; k < 7; ++k) {
        if (FieldText(kSequenceEdits[k]).IsEmpty()) {
            for (int j = k + 1; j < 8; ++j)
                GetDlgItem(int(kSequenceEdits[j]))->EnableWindow(FALSE);
            return;
        }
        GetDlgItem(int(kSequenceEdits[k + 1]))->EnableWindow(TRUE);
    }
}

void CSetBrk1::OnSequenceChanged(UINT id) {
    // The message range covers other control ids too, so the id is looked up. Address8 is left
    // out, since no edit follows it.
    for (int k = 0; k < 7; ++k)
        if (kSequenceEdits[k] == id) CascadeSequence(k);
}

// Proposes Long word, entry 2, for the chosen register. If a tested flag bit is set the size stays
// as it is; without a host or register service the flags remain 0.
void CSetBrk1::OnRegisterChanged() {
    IZComponentHost* host = TheTargetHost();
    void* service = nullptr;
    DWORD flags = 0;
    if (host && SUCCEEDED(host->GetService(IID_IZRegisterService, &service)) && service)
        static_cast<IZRegisterService*>(service)->GetRegisterFlags(0xFFFF, &flags);
    if (flags & (0x400000 | 0x800000 | 0x1000000 | 0x2000000)) return;
    static_cast<CComboBox*>(GetDlgItem(IDC_SIZE))->SetCurSel(2);
}

void CSetBrk1::OnAll() {
    GetDlgItem(IDC_TIMES_VALUE)->EnableWindow(FALSE);
}

void CSetBrk1::OnTimes() {
    GetDlgItem(IDC_TIMES_VALUE)->EnableWindow(TRUE);
}

BOOL CSetBrk1::OnHelpInfo(HELPINFO* info) {
    return ShowModuleHelpPopup(this, DWORD(m_nHelpContext), info ? info->iCtrlId : 0);
}

// ---- The check when OK is pressed

CString CSetBrk1::FieldText(UINT id) const {
    // Reads the control, not its DDX member, because the checks run before the members are
    // updated.
    char text[kTextLimit + 1] = {};
    GetDlgItemText(int(id), text, kTextLimit + 1);
    return text;
}

// Beeps, puts the focus on the refused field and gives FALSE, so that a check can return the
// result directly and OnKillActive keeps the page.
BOOL CSetBrk1::Refuse(UINT id) {
    MessageBeep(MB_OK);
    GetDlgItem(int(id))->SetFocus();
    return FALSE;
}

BOOL CSetBrk1::RefuseAddress(UINT id, const std::string& why) {
    AfxMessageBox(why.c_str(), MB_ICONEXCLAMATION | MB_OK);
    GetDlgItem(int(id))->SetFocus();
    return FALSE;
}

namespace {

// Where the device has no memory at a byte of the data [address, address + bytes): the text every
// road gives for that range; empty where it has.
std::string DataAddressRefusal(DWORD address, DWORD bytes) {
    // The sum is made in 64 bits so that it cannot wrap, then held at the last address: 0xFFFFFFFC
    // with 8 bytes gives 0x100000003, clipped to 0xFFFFFFFF. bytes must be at least 1.
    const DWORD last = DWORD(std::min<ULONGLONG>(ULONGLONG(address) + bytes - 1, 0xFFFFFFFFull));
    return DeviceHasMemory(address, last) ? std::string() : OutsideDeviceText(address, last);
}

} // namespace

bool CSetBrk1::Evaluate(UINT id, DWORD& value, WORD radix) const {
    return TryEvaluateValue(FieldText(id), value, radix) != FALSE;
}

// On TRUE the page holds a non-empty address list and a count from 1 to 0x3FFF. ShowSetBreakSheet
// frees that list after use; a refusal after resolving frees it here and sets the pointer to null.
BOOL CSetBrk1::CheckPc() {
    // SelectedKind also gives 0 when nothing is selected, so the PC kind can arrive here without
    // being offered.
    if (m_bKindAvailable[kBreakPc] == 0) {
        MessageBeep(MB_OK);
        return FALSE;
    }
    m_pAddressList = nullptr;
    const CString address = FieldText(IDC_ADDRESS);
    DWORD found = 0;
    const HRESULT hr = ResolveAddressList(address, &m_pAddressList, DWORD(m_nFreePcSlots), &found);
    bool valid = SUCCEEDED(hr) && found > 0 && m_pAddressList;
    if (hr == kNotALocation) {
        FreeAddressList(m_pAddressList);
        m_pAddressList = nullptr;
        DWORD value = 0;
        // The text is evaluated with radix 16, and its value becomes a one-node list, so the code
        // below treats both cases alike.
        valid = TryEvaluateValue(address, value, 16) != FALSE;
        if (valid) m_pAddressList = new ADDRESS_NODE{nullptr, nullptr, value};
    }
    if (!valid) {
        AfxMessageBox("Invalid value or symbol: ", MB_ICONEXCLAMATION | MB_OK);
        FreeAddressList(m_pAddressList);
        m_pAddressList = nullptr;
        GetDlgItem(IDC_ADDRESS)->SetFocus();
        return FALSE;
    }
    // Every address the text gave (a symbol may give several) is one a breakpoint can stand at.
    for (const ADDRESS_NODE* node = m_pAddressList; node; node = node->next)
        if (const std::string why = BreakpointAddressRefusal(node->address); !why.empty()) {
            FreeAddressList(m_pAddressList);
            m_pAddressList = nullptr;
            return RefuseAddress(IDC_ADDRESS, why);
        }
    CString count = FieldText(IDC_COUNT);
    if (count.IsEmpty()) count = "1";
    DWORD value = 0;
    if (!TryEvaluateValue(count, value, 10) || value == 0 || value > 0x3FFF) {
        FreeAddressList(m_pAddressList);
        m_pAddressList = nullptr;
        return Refuse(IDC_COUNT);
    }
    m_nPcCount = WORD(value);
    return TRUE;
}

// Compares the entry's text, not its position. Read gives 1 and Write 2; Read/Write and no
// selection both give 0.
WORD AccessCodeOf(CComboBox* list) {
    CString text;
    const int selected = list->GetCurSel();
    if (selected >= 0) list->GetLBText(selected, text);
    return text == "Read" ? 1 : text == "Write" ? 2 : 0;
}

// Serves access and CFG access breaks, which differ in controls and members. The members are
// written only after every check has passed.
BOOL CSetBrk1::CheckAccess(bool cfg) {
    const UINT startId = cfg ? IDC_CFG_START : IDC_START, endId = cfg ? IDC_CFG_END : IDC_END;
    // A CFG number is no address: only the access range is judged by the device's memory.
    DWORD start = 0, end = 0;
    if (!Evaluate(startId, start)) return Refuse(startId);
    if (const std::string why = cfg ? std::string() : EventAddressRefusal(start); !why.empty())
        return RefuseAddress(startId, why);
    // An empty end means a range of one: start 0x1000 alone gives 0x1000 to 0x1000.
    CString endText = FieldText(endId);
    if (endText.IsEmpty()) endText = FieldText(startId);
    if (!TryEvaluateValue(endText, end, 16)) return Refuse(endId);
    if (const std::string why = cfg ? std::string() : EventAddressRefusal(end); !why.empty())
        return RefuseAddress(endId, why);
    if (start > end) return Refuse(endId);
    const WORD code = AccessCodeOf(static_cast<CComboBox*>(GetDlgItem(IDC_ACCESS)));
    (cfg ? m_dwCfgStart : m_dwAccessStart) = start;
    (cfg ? m_dwCfgEnd : m_dwAccessEnd) = end;
    m_nAccessCode = code;
    return TRUE;
}

// Data, register and CFG data breaks: the value by the size entry, the size code and its checks.
BOOL CSetBrk1::CheckData(bool cfg, bool reg) {
    // The order is address or register, data text, size entry, device memory, and the first
    // failure decides which field gets the focus. Apart from m_nRegister nothing is stored until
    // all have passed.
    const int type = BreakConfigType();
    const bool groupA = InGroupA(type), groupB = InGroupB(type);
    DWORD address = 0;
    if (reg) {
        const CString name = FieldText(IDC_REGISTER);
        if (name.IsEmpty()) return Refuse(IDC_REGISTER);
        m_nRegister = WORD(static_cast<CComboBox*>(GetDlgItem(IDC_REGISTER))->FindStringExact(-1, name));
    } else if (cfg) {
        if (!Evaluate(IDC_CFG, address)) return Refuse(IDC_CFG);
    } else if (!Evaluate(IDC_ADDRESS, address)) {
        return Refuse(IDC_ADDRESS);
    }
    // What an entry means depends on the list OnKindChanged built. Data breaks in group A have
    // Quad word at 3 and the floats at 4 and 5; other data breaks and registers have the floats
    // from 3 on. CFG data has no floats, so -2 matches no entry.
    const int entry = static_cast<CComboBox*>(GetDlgItem(IDC_SIZE))->GetCurSel();
    // The float entries: data and register breaks have them, in group A one place further.
    const int singleEntry = cfg ? -2 : (!reg && groupA) ? 4 : 3;
    const CString dataText = FieldText(IDC_DATA);
    DWORD data1 = 0, data2 = 0;
    // A register break may go without a value; it then gets compare code 2 below.
    const bool noData = reg && dataText.IsEmpty();
    if (!noData) {
        if (!cfg && entry == singleEntry) {
            float f = 0;
            if (!EvaluateFloatText(dataText, f)) return Refuse(IDC_DATA);
            std::memcpy(&data1, &f, sizeof data1);
        } else if (!cfg && entry == singleEntry + 1) {
            double d = 0;
            if (!EvaluateDoubleText(dataText, d)) return Refuse(IDC_DATA);
            ULONGLONG bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            // A double is split with its upper half in data1: 1.0 is 0x3FF0000000000000, so data1
            // is 0x3FF00000 and data2 is 0. DataText joins them in the same order.
            data1 = DWORD(bits >> 32);
            data2 = DWORD(bits);
        } else if (!TryEvaluateValue(dataText, data1, 16)) {
            return Refuse(IDC_DATA);
        }
    }
    WORD size = 0;
    const UINT addressId = IDC_ADDRESS;
    const bool addressed = !reg && !cfg;
    // Turns the entry into the size code: the byte count for integers, 20 for Single float, 24 for
    // Double float. Alignment is tested for data breaks only, as register and CFG numbers are no
    // addresses.
    switch (entry) {
    case 0:
        size = 1;
        if (data1 > 0xFF) return Refuse(IDC_DATA);
        break;
    case 1:
        size = 2;
        if (addressed && (address & 1)) return Refuse(addressId);
        if (data1 > 0xFFFF) return Refuse(IDC_DATA);
        break;
    case 2:
        size = 4;
        // Group B needs an even address for 4 bytes, the others a multiple of 4: 0x1002 passes in
        // group B alone.
        if (addressed && groupB && (address & 1)) return Refuse(addressId);
        if (addressed && !groupB && (address & 3)) return Refuse(addressId);
        break;
    default:
        // No selection (-1) lands here too. The limits are the last entry a kind can have: 3 for
        // CFG data, 4 for registers, 5 for data.
        if (entry < 0 || (cfg && entry > 3) || (reg && entry > 4) || entry > 5) return Refuse(IDC_SIZE);
        // Entry 3 is Quad word for CFG data and for group A data; elsewhere it is Single float,
        // which the next branch takes.
        if (cfg || (addressed && groupA && entry == 3)) {
            size = 8;
            if (addressed && (address & 7)) return Refuse(addressId);
        } else if (entry == singleEntry) {
            size = 20;
            if (addressed && groupB && (address & 1)) return Refuse(addressId);
            if (addressed && !groupB && (address & 3)) return Refuse(addressId);
        } else {
            size = 24;
            if (addressed && groupB && (address & 1)) return Refuse(addressId);
            // A double is aligned like 4 bytes but takes 8, so the last aligned address,
            // 0xFFFFFFFC, is refused: its second half would lie past 32 bits.
            if (addressed && !groupB && ((address & 3) || address == 0xFFFFFFFC)) return Refuse(addressId);
        }
        break;
    }
    // Every byte of the value lies where the device has memory (a float is 4 bytes, a double 8).
    const DWORD bytes = size == 20 ? 4 : size == 24 ? 8 : size;
    if (const std::string why = addressed ? DataAddressRefusal(address, bytes) : std::string(); !why.empty())
        return RefuseAddress(addressId, why);
    if (cfg)
        m_dwCfgNumber = address;
    else if (!reg)
        m_dwDataAddress = address;
    m_dwData1 = data1;
    m_dwData2 = data2;
    m_nSizeCode = size;
    const bool equal = IsDlgButtonChecked(IDC_EQUAL) == BST_CHECKED;
    m_nCompareCode = noData ? 2 : equal ? 0 : 1;
    return TRUE;
}

// Collects addresses up to the first empty field and needs at least one. Later fields may still
// hold text, as CascadeSequence closes them without clearing, but that text does not count.
BOOL CSetBrk1::CheckSequence() {
    m_nSequenceCount = 0;
    for (int k = 0; k < 8; ++k) {
        const CString text = FieldText(kSequenceEdits[k]);
        if (text.IsEmpty()) {
            if (k == 0) return Refuse(kSequenceEdits[0]);
            break;
        }
        DWORD value = 0;
        if (!TryEvaluateValue(text, value, 16) || (value & 1)) return Refuse(kSequenceEdits[k]);
        if (const std::string why = BreakpointAddressRefusal(value); !why.empty())
            return RefuseAddress(kSequenceEdits[k], why);
        m_dwSequence[k] = value;
        ++m_nSequenceCount;
    }
    return TRUE;
}

BOOL CSetBrk1::CheckCycle() {
    DWORD cycle = 0;
    if (!Evaluate(IDC_CYCLE, cycle) || cycle == 0) return Refuse(IDC_CYCLE);
    m_dwCycle = cycle;
    // All is stored as 0 times, which is why a typed 0 is refused below. ShowSetBreakSheet turns 0
    // back into All.
    if (IsDlgButtonChecked(IDC_ALL) == BST_CHECKED) {
        m_nTimes = 0;
        return TRUE;
    }
    DWORD times = 0;
    if (!Evaluate(IDC_TIMES_VALUE, times, 10) || times == 0 || times > 0xFFFF) return Refuse(IDC_TIMES_VALUE);
    m_nTimes = WORD(times);
    return TRUE;
}

// The framework calls this when the page is about to be left, also on OK. FALSE keeps the page
// open, so the sheet ends with IDOK only after the selected kind's check has passed.
BOOL CSetBrk1::OnKillActive() {
    m_nKind = SelectedKind();
    BOOL passed = FALSE;
    switch (m_nKind) {
    case kBreakPc:
        passed = CheckPc();
        break;
    case kBreakAccess:
        passed = CheckAccess(false);
        break;
    case kBreakData:
        passed = CheckData(false, false);
        break;
    case kBreakRegister:
        passed = CheckData(false, true);
        break;
    case kBreakSequence:
        passed = CheckSequence();
        break;
    case kBreakCycle:
        passed = CheckCycle();
        break;
    case kBreakCfgAccess:
        passed = CheckAccess(true);
        break;
    default:
        passed = CheckData(true, false);
        break;
    }
    // The base call copies the controls into the DDX members, so it is made only for input that
    // passed.
    return passed ? CPropertyPage::OnKillActive() : FALSE;
}

// ---- The sheet

BEGIN_MESSAGE_MAP(CSetBrk, CPropertySheet)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CSetBrk::CSetBrk() : CPropertySheet("Set Break", nullptr, 0) {}

BOOL CSetBrk::OnInitDialog() {
    BOOL result = CPropertySheet::OnInitDialog();
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    return result;
}

BOOL CSetBrk::OnHelpInfo(HELPINFO* info) {
    return ShowModuleHelpPopup(this, DWORD(m_nHelpContext), info ? info->iCtrlId : 0);
}

// ---- The store's run of the sheet

namespace {

// The page's texts of a break's data words by its size code.
CString DataText(const BreakDataFields& d) {
    if (d.size == 20) {
        float f = 0;
        std::memcpy(&f, &d.data1, sizeof f);
        return FormatFloatValue(f);
    }
    if (d.size == 24) {
        const ULONGLONG bits = (ULONGLONG(d.data1) << 32) | d.data2;
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return FormatDoubleValue(v);
    }
    char text[32];
    // For 8 bytes data2 is the upper half, unlike the double above. With data2 = 1 and data1 = 2
    // the text is H'100000002; the padding keeps the zeros of data1.
    if (d.size == 8 && d.data2 != 0)
        std::snprintf(text, sizeof text, "H'%X%08X", static_cast<unsigned>(d.data2), static_cast<unsigned>(d.data1));
    else
        std::snprintf(text, sizeof text, "H'%X", static_cast<unsigned>(d.data1));
    return text;
}

int AccessIndex(WORD code) {
    return code == 1 ? 0 : code == 2 ? 1 : 2;
}

// Sets size entry, compare button and data text from a stored break. quadListed must agree with
// whether OnKindChanged will list Quad word for this kind and target, because the floats move one
// place with it.
void FillData(CSetBrk1& page, const BreakDataFields& d, bool quadListed, bool reg, bool cfg = false) {
    int index = -1;
    if (reg) {
        index = d.size == 1 ? 0 : d.size == 2 ? 1 : d.size == 20 ? 3 : d.size == 24 ? 4 : 2;
        // Compare code 2 means no value: it shows as Equal with an empty field, from which
        // CheckData makes code 2 again.
        page.m_nEqualOrNot = (d.compare == 0 || d.compare == 2) ? 0 : -1;
        page.m_strData = d.compare == 2 ? CString() : DataText(d);
        return void(page.m_nSizeIndex = index);
    }
    const int floats = quadListed ? 4 : 3;
    switch (d.size) {
    case 1: index = 0; break;
    case 2: index = 1; break;
    case 4: index = 2; break;
    // -1 leaves the size unselected, and CheckData refuses the page until one is picked.
    case 8: index = quadListed ? 3 : -1; break;
    case 20: index = cfg ? -1 : floats; break;
    case 24: index = cfg ? -1 : floats + 1; break;
    default: break;
    }
    page.m_nSizeIndex = index;
    page.m_nEqualOrNot = d.compare == 0 ? 0 : -1;
    page.m_strData = DataText(d);
}

} // namespace

// An index of -1 makes a new break; any other value is a combined index into the kind lists. The
// steps are: fill the page, run the dialog, compare with the old break, take that off, set the new
// one. item must not be read once the old break is off its list.
void CTBreakManager::ShowSetBreakSheet(int index) {
    // The dialog's resources belong to this module, so its state must be current while the sheet
    // is built and run.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSetBrk sheet;
    CSetBrk1 page;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&page);
    page.m_nFreePcSlots = 255 - GetPcBreakCount();
    CStringArray inputFiles, outputFiles;
    for (int i = 0; i < m_recentInputFiles.GetSize(); ++i)
        inputFiles.Add(m_recentInputFiles[i]);
    for (int i = 0; i < m_recentOutputFiles.GetSize(); ++i)
        outputFiles.Add(m_recentOutputFiles[i]);

    const int type = BreakConfigType();
    const bool groupA = InGroupA(type);
    int kind = -1, position = -1;
    const CTBreakContents* item = nullptr;
    BreakActionCarrier carried;
    if (index == -1) {
        const int counts[8] = {GetPcBreakCount(),    GetAccessBreakCount(), GetDataBreakCount(),
                               GetRegisterBreakCount(), GetSequenceBreakCount(), GetCycleBreakCount(),
                               GetCfgAccessBreakCount(), GetCfgDataBreakCount()};
        // The highest number of breaks per kind, in kind order; a kind at its limit is not
        // offered. With one sequence set, 1 < 1 fails and Break Sequence is missing. The last two,
        // the CFG kinds, also need a group A target.
        const int limits[8] = {255, 2, 8, 8, 1, 255, 2, 8};
        for (int k = 0; k < 8; ++k)
            page.m_bKindAvailable[k] = counts[k] < limits[k] && (k < 6 || groupA) ? 1 : 0;
        page.m_nSizeIndex = InGroupB(type) ? 0 : 2;
        page.m_strAddress = "H'00000000";
        page.m_strCount = "D'1";
        page.m_nAccessIndex = 2;
        page.m_nEqualOrNot = 0;
        page.m_nAllOrTimes = 0;
    } else {
        // A PC breakpoint under edit gives up its own slot, so at 255 breakpoints one is still
        // free.
        page.m_nFreePcSlots += 1;
        if (ResolveIndex(index, kind, position)) {
            page.m_bKindAvailable[kind] = 1;
            item = List(kind).GetAt(position);
            // The carrier is not handed to the page: the old break's action goes past the dialog
            // and into the params below.
            CopyActionToPage(item->m_pAction.get(), carried);
        }
        switch (kind) {
        case kBreakPc: {
            const auto* pc = static_cast<const CTBreakPcContents*>(item);
            page.m_strAddress = HexText(pc->m_dwAddress);
            char count[16];
            std::snprintf(count, sizeof count, "D'%u", static_cast<unsigned>(pc->m_dwCount));
            page.m_strCount = count;
            break;
        }
        case kBreakAccess:
        case kBreakCfgAccess: {
            const bool cfg = kind == kBreakCfgAccess;
            const DWORD start = cfg ? static_cast<const CTBreakCfgAccessContents*>(item)->m_dwStart
                                    : static_cast<const CTBreakAccessContents*>(item)->m_dwStart;
            const DWORD end = cfg ? static_cast<const CTBreakCfgAccessContents*>(item)->m_dwEnd
                                  : static_cast<const CTBreakAccessContents*>(item)->m_dwEnd;
            const WORD code = cfg ? static_cast<const CTBreakCfgAccessContents*>(item)->m_wAccess
                                  : static_cast<const CTBreakAccessContents*>(item)->m_wAccess;
            (cfg ? page.m_strStartCfg : page.m_strStartAddress) = HexText(start);
            (cfg ? page.m_strEndCfg : page.m_strEndAddress) = HexText(end);
            page.m_nAccessIndex = AccessIndex(code);
            break;
        }
        case kBreakData: {
            const auto* d = static_cast<const CTBreakDataContents*>(item);
            page.m_strAddress = HexText(d->m_dwAddress);
            FillData(page, d->m_data, groupA, false);
            break;
        }
        case kBreakRegister:
            FillData(page, static_cast<const CTBreakRegisterContents*>(item)->m_data, false, true);
            break;
        case kBreakSequence: {
            // Position 0 will do, because the limit for sequence breaks is one.
            const auto* s = static_cast<const CTBreakSequenceContents*>(List(kBreakSequence).GetAt(0));
            for (int i = 0; i < s->UsedCount(); ++i)
                page.m_strSeqAddress[i] = HexText(s->m_dwAddresses[i]);
            break;
        }
        case kBreakCycle: {
            const auto* c = static_cast<const CTBreakCycleContents*>(item);
            page.m_strCycle = PlainHex(c->m_dwCycle);
            if (c->m_dwTimes == 0) {
                page.m_nAllOrTimes = 0;
            } else {
                char times[16];
                std::snprintf(times, sizeof times, "D'%u", static_cast<unsigned>(c->m_dwTimes));
                page.m_strTimes = times;
            }
            break;
        }
        case kBreakCfgData: {
            const auto* d = static_cast<const CTBreakCfgDataContents*>(item);
            page.m_strCfgNumber = HexText(d->m_dwCfg);
            FillData(page, d->m_data, true, false, true);
            break;
        }
        default:
            break;
        }
    }

    if (sheet.DoModal() != IDOK) return;

    BreakActionParams params;
    params.kind = carried.kind;
    if (carried.kind == kBreakActionFileInput || carried.kind == kBreakActionFileOutput) {
        params.fileName = carried.fileName;
        params.address = carried.address;
        // The carrier holds an index, the params hold bytes: index 2 gives 4. The mask keeps the
        // index inside the table.
        const int sizes[4] = {1, 2, 4, 8};
        params.size = DWORD(sizes[carried.sizeIndex & 3]);
        params.count = carried.count;
        if (carried.kind == kBreakActionFileOutput) params.append = carried.append;
    } else if (carried.kind == kBreakActionInterrupt) {
        params.interruptType1 = carried.interruptType1;
        params.interruptType2 = carried.interruptType2;
        params.priority = carried.priority;
    }

    const int newKind = page.m_nKind;
    // A break confirmed without a change is recognised here and left as it stands, not taken off
    // and set anew. A changed kind or action skips the comparison and counts as a change.
    if (item && newKind == kind && IsSameAction(item->m_pAction.get(), params)) {
        bool same = false;
        switch (kind) {
        case kBreakPc: {
            const auto* pc = static_cast<const CTBreakPcContents*>(item);
            // A text that gives several addresses counts as a change, even if the old address is
            // among them.
            same = page.m_pAddressList && !page.m_pAddressList->next && page.m_pAddressList->address == pc->m_dwAddress &&
                   pc->m_dwCount == page.m_nPcCount;
            break;
        }
        case kBreakAccess: {
            const auto* a = static_cast<const CTBreakAccessContents*>(item);
            same = a->m_dwStart == page.m_dwAccessStart && a->m_dwEnd == page.m_dwAccessEnd && a->m_wAccess == page.m_nAccessCode;
            break;
        }
        case kBreakCfgAccess: {
            const auto* a = static_cast<const CTBreakCfgAccessContents*>(item);
            same = a->m_dwStart == page.m_dwCfgStart && a->m_dwEnd == page.m_dwCfgEnd && a->m_wAccess == page.m_nAccessCode;
            break;
        }
        case kBreakData:
        case kBreakRegister:
        case kBreakCfgData: {
            const BreakDataFields& d = kind == kBreakData       ? static_cast<const CTBreakDataContents*>(item)->m_data
                                       : kind == kBreakRegister ? static_cast<const CTBreakRegisterContents*>(item)->m_data
                                                                : static_cast<const CTBreakCfgDataContents*>(item)->m_data;
            const DWORD key = kind == kBreakData       ? static_cast<const CTBreakDataContents*>(item)->m_dwAddress
                              : kind == kBreakRegister ? static_cast<const CTBreakRegisterContents*>(item)->m_dwRegister
                                                       : static_cast<const CTBreakCfgDataContents*>(item)->m_dwCfg;
            // One comparison serves three kinds: the key is the data address, the register number
            // or the CFG number.
            const DWORD pageKey = kind == kBreakData ? page.m_dwDataAddress
                                  : kind == kBreakRegister ? DWORD(page.m_nRegister) : page.m_dwCfgNumber;
            same = key == pageKey && d.data1 == page.m_dwData1 && d.size == page.m_nSizeCode &&
                   d.compare == page.m_nCompareCode && d.data2 == page.m_dwData2;
            break;
        }
        case kBreakSequence: {
            const auto* s = static_cast<const CTBreakSequenceContents*>(item);
            // Without the count, a sequence with addresses added at its end would match on its old
            // part.
            same = s->m_wCount == page.m_nSequenceCount;
            for (int i = 0; same && i < s->UsedCount(); ++i)
                same = s->m_dwAddresses[i] == page.m_dwSequence[i];
            break;
        }
        case kBreakCycle: {
            const auto* c = static_cast<const CTBreakCycleContents*>(item);
            same = c->m_dwCycle == page.m_dwCycle && c->m_dwTimes == page.m_nTimes;
            break;
        }
        default:
            break;
        }
        if (same) {
            FreeAddressList(page.m_pAddressList);
            return;
        }
    }
    // An edited PC breakpoint stands aside (off the list, still in the IDE's list and the engine's
    // table) while its new form is set, which so finds the room it leaves; it goes once a new form
    // is taken and comes back as it was when every one is refused.
    std::unique_ptr<CTBreakContents> edited;
    // Only a PC breakpoint that stays one can come back. In the other cases the old break is
    // removed before the new one is set.
    if (item && kind == kBreakPc && newKind == kBreakPc)
        edited = m_bp.Detach(position);
    else if (item && kind == kBreakPc)
        m_bp.RemoveAt(position, 1);
    else if (item)
        List(kind).RemoveAt(position);
    switch (newKind) {
    case kBreakPc: {
        bool taken = false;
        // The call stands before the or, so every address is set even after one was taken; the
        // other way round the first success would skip the rest.
        for (ADDRESS_NODE* node = page.m_pAddressList; node; node = node->next)
            taken = SetPcBreak(node->address, page.m_nPcCount, &params) == 1 || taken;
        FreeAddressList(page.m_pAddressList);
        page.m_pAddressList = nullptr;
        // A new form at its own address has taken its place already.
        if (edited && m_bp.FindKey(edited->GetKey()) < 0) {
            // Finds the place by key, so a list in rising order stays so: 0x2000 goes between
            // 0x1000 and 0x3000, at position 1.
            int at = 0;
            while (at < m_bp.GetCount() && m_bp.GetAt(at)->GetKey() < edited->GetKey())
                ++at;
            // RemoveAt works on list positions, so the old form is put back even when it is to be
            // removed. When the new form has the same address this block is skipped, and the
            // detached item is deleted as the method ends.
            m_bp.PutBack(at, std::move(edited));
            if (taken) m_bp.RemoveAt(at, 1);
        }
        break;
    }
    case kBreakAccess:
        SetAccessBreak(page.m_dwAccessStart, page.m_dwAccessEnd, page.m_nAccessCode, &params);
        break;
    case kBreakData:
        SetDataBreak(page.m_dwDataAddress, page.m_dwData1, page.m_nSizeCode, page.m_nCompareCode, page.m_dwData2, &params);
        break;
    case kBreakRegister:
        SetRegisterBreak(page.m_nRegister, page.m_dwData1, page.m_nSizeCode, page.m_nCompareCode, page.m_dwData2,
                         &params);
        break;
    case kBreakSequence:
        SetSequenceBreak(page.m_nSequenceCount, page.m_dwSequence, &params);
        break;
    case kBreakCycle:
        SetCycleBreak(page.m_dwCycle, page.m_nTimes, &params);
        break;
    case kBreakCfgAccess:
        SetCfgAccessBreak(page.m_dwCfgStart, page.m_dwCfgEnd, page.m_nAccessCode, &params);
        break;
    default:
        SetCfgDataBreak(page.m_dwCfgNumber, page.m_dwData1, page.m_nSizeCode, page.m_nCompareCode, page.m_dwData2, &params);
        break;
    }
    // Each list of recent data files keeps its first four entries.
    m_recentInputFiles.RemoveAll();
    // Written back from the copy made before the dialog; a fifth entry and later ones drop out.
    for (int i = 0; i < inputFiles.GetSize() && i < 4; ++i)
        m_recentInputFiles.Add(inputFiles[i]);
    m_recentOutputFiles.RemoveAll();
    for (int i = 0; i < outputFiles.GetSize() && i < 4; ++i)
        m_recentOutputFiles.Add(outputFiles[i]);
}
