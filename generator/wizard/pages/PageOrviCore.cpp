/*
 * Takes a core choice and up to two hexadecimal memory addresses from the user, checks them and
 * stores them in the project settings. The choice is a combo index: 0 uses neither address field,
 * 1 uses the first and 2 uses both. Entering the page going forward reloads the addresses through
 * the sheet, and DoDataExchange moves the choice and the rawAddress texts between controls and
 * members. Leaving the page runs StoreCore, which reads the controls, checks the fields in use and
 * writes the settings; a failed check keeps the page active.
 */
#include "generator/wizard/pages/PageOrviCore.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/Number.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/StringIds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"

namespace {
enum : UINT {
    IDS_CORE0_NAME = 153,
    IDS_CORE1_NAME = 154,
};

// A prefix without digits reads as an empty field.
} // namespace

BEGIN_MESSAGE_MAP(CPageOrviCore, CPropertyPage)
ON_CBN_SELCHANGE(CPageOrviCore::IDC_CODE, OnSelChangeCode)
END_MESSAGE_MAP()

void CPageOrviCore::DoDataExchange(CDataExchange* dx) {
    DDX_CBIndex(dx, IDC_CODE, m_coreChoice);
    DDX_Text(dx, IDC_CORE0, rawAddress[0]);
    DDV_MaxChars(dx, rawAddress[0], 10);
    DDX_Text(dx, IDC_CORE1, rawAddress[1]);
    DDV_MaxChars(dx, rawAddress[1], 10);
}

BOOL CPageOrviCore::OnInitDialog() {
    BOOL answer = CPropertyPage::OnInitDialog();
    const int edits[] = {IDC_CORE0, IDC_CORE1};
    const int spins[] = {IDC_CORE0_SPIN, IDC_CORE1_SPIN};
    for (int i = 0; i < CountOf(edits); ++i) {
        m_addressEdit[i].SubclassDlgItem(edits[i], this);
        // Without its spin control an edit still works, but gets no buddy and no range.
        if (!m_spin[i].SubclassDlgItem(spins[i], this)) continue;
        m_spin[i].SetBuddy(&m_addressEdit[i]);
        m_spin[i].SetRange32(0, static_cast<int>(0xFFFFFFFFu));
    }
    return answer;
}

BOOL CPageOrviCore::OnSetActive() {
    int active = m_sheet->GetActiveIndex();
    // With the last page at 3 and this one at 4 the choice is reset and the addresses are
    // reloaded. Coming back from page 5 skips this, so the user's entries survive.
    if (m_sheet->m_lastActivePage < active) {
        m_coreChoice = 0;
        if (!m_sheet->ReadOrviCoreAddresses()) {
            m_sheet->AbortWizard();
            return CPropertyPage::OnSetActive();
        }
    }
    m_sheet->m_lastActivePage = active;
    UpdateEnables();
    UpdateData(FALSE);
    return CPropertyPage::OnSetActive();
}

// Works from m_coreChoice and not from the combo, so the member has to be current: OnSelChangeCode
// calls UpdateData(TRUE) first.
void CPageOrviCore::UpdateEnables() {
    for (int id : {IDC_CORE0_LABEL, IDC_CORE0, IDC_CORE0_SPIN})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_coreChoice == 1 || m_coreChoice == 2);
    for (int id : {IDC_CORE1_LABEL, IDC_CORE1, IDC_CORE1_SPIN})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_coreChoice == 2);
}

void CPageOrviCore::OnSelChangeCode() {
    UpdateData(TRUE);
    UpdateEnables();
    for (int core = 0; core < 2; ++core) {
        bool used = core == 0 ? (m_coreChoice == 1 || m_coreChoice == 2) : m_coreChoice == 2;
        if (!used || !rawAddress[core].IsEmpty()) continue;
        // The field takes ten characters, so only the last eight of the default follow the prefix:
        // "0x012345678" becomes "0x12345678".
        rawAddress[core] = "0x" + address[core].Right(8);
        UpdateData(FALSE);
    }
}

// Tests in the order empty, out of range, odd, and reports the first that fails. Only a text that
// passes all three reaches m_checked.
bool CPageOrviCore::CheckAddress(int core, const CString& fieldName) {
    const CString& text = rawAddress[core];
    UINT message = 0;
    if (sx::IsBlankField(text))
        message = IDS_FIELD_EMPTY;
    else if (!IsAddressTextInRange(text))
        message = IDS_FIELD_ILLEGAL;
    else if (IsOddAddressText(text))
        message = IDS_FIELD_ODD;
    if (!message) {
        // The field's ten characters leave at most eight digits, which always pad to nine.
        CString digits = ToHexDigits(text);
        PadAddressText(digits);
        m_checked[core] = "0x" + digits;
        return true;
    }
    CString shown;
    shown.LoadString(message);
    shown.Replace("%1", fieldName);
    AfxMessageBox(shown, MB_OK);
    m_addressEdit[core].SetFocus();
    return false;
}

bool CPageOrviCore::CheckAddresses() {
    CString core0, core1;
    if (!core0.LoadString(IDS_CORE0_NAME) || !core1.LoadString(IDS_CORE1_NAME)) {
        AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return false;
    }
    // Only core 0 is placed, or both.
    return CheckAddress(0, core0) && (m_coreChoice != 2 || CheckAddress(1, core1));
}

bool CPageOrviCore::StoreCore() {
    // Fails when a text is longer than ten characters, before a setting is touched.
    if (!UpdateData(TRUE)) return false;
    CProjectSettings& settings = m_sheet->Settings();
    settings.m_coreCodeFlag = m_coreChoice;
    if ((m_coreChoice == 1 || m_coreChoice == 2) && !CheckAddresses()) return false;
    // Puts the default texts back into the edits and refreshes the default addresses.
    m_sheet->ReadOrviCoreAddresses();
    // A core that is not in use gets its default address. The typed ones come from m_checked,
    // because the call above has already replaced the texts in the edits.
    settings.m_coreMemory0 = m_coreChoice == 1 || m_coreChoice == 2 ? m_checked[0] : address[0];
    settings.m_coreMemory1 = m_coreChoice == 2 ? m_checked[1] : address[1];
    return true;
}

BOOL CPageOrviCore::OnKillActive() {
    if (!StoreCore()) return FALSE;
    return CPropertyPage::OnKillActive();
}
