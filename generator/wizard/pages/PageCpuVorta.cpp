/*
 * Runs a wizard page that edits CPU options, the SBR address among them, for many option sets at
 * once. On activation it gathers the values of the sets by kind, folds them into one shown value
 * per control, and falls back to the project settings where no set supplied one. Changes to the
 * SBR choice or address recompute which controls are open and whether the user may go on. Leaving
 * the page checks the addresses first and only then writes to the sets and the project settings.
 * The collected rows, selections and texts live from one activation to the next and are rebuilt
 * each time.
 */
#include "generator/wizard/pages/PageCpuVorta.h"

#include <algorithm>

#include "generator/engine/CompilerOptionSet.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/Number.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/StringIds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/OptionPageParts.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"

namespace {
// One flag per check item.
constexpr int kFlagCount = CountOf(kVortaFlagItems);

// The set's field of each check item.
int& FlagField(CCompilerOptionSet& set, int item) {
    // Returns a reference, so that gathering and storing use the same mapping of item to field.
    // The cases must keep the order of kVortaFlagItems; an item from 7 up lands on m_packing.
    switch (item) {
    case 0:
        return set.m_registerParameters;
    case 1:
        return set.m_doubleAsFloat;
    case 2:
        return set.m_structReturn;
    case 3:
        return set.m_longReturn;
    case 4:
        return set.m_exceptions;
    case 5:
        return set.m_rtti;
    case 6:
        return set.m_bitOrder;
    default:
        return set.m_packing;
    }
}

// The hexadecimal digits of an SBR text: after one of the prefixes the text is hexadecimal, without
// one it is decimal, as the address check reads it.
CString HexDigitsOf(const CString& text) {
    // "H'FF00" gives "FF00" by dropping two characters, while "256" is read as decimal and gives
    // "100".
    CString prefix = text.Left(2);
    if (prefix == "H'" || prefix == "h'" || prefix == "0X" || prefix == "0x") return text.Mid(2);
    CString digits;
    digits.Format("%lX", sx::StrToUl(text, nullptr, 10));
    return digits;
}
} // namespace

BEGIN_MESSAGE_MAP(CPageCpuVorta, CPropertyPage)
ON_CBN_SELCHANGE(CPageCpuVorta::IDC_SBR, OnSelChangeSbr)
ON_EN_CHANGE(CPageCpuVorta::IDC_SBR_ADDRESS, OnChangeSbrAddress)
ON_MESSAGE(CPageCpuVorta::WM_REACTIVATE, OnReactivate)
ON_MESSAGE(CPageCpuVorta::WM_RECHECK, OnRecheck)
END_MESSAGE_MAP()

int CPageCpuVorta::ShownFlags() const {
    // A list whose texts did not all load shows the first flags only; the others change nothing.
    return std::min(kFlagCount, m_flags.GetCount());
}

// Only the edit text and the merit index travel through UpdateData. The stack, multiply and SBR
// lists are set and read directly by their selection.
void CPageCpuVorta::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_FLAGS, m_flags);
    DDX_Text(dx, IDC_SBR_ADDRESS, m_sbrText);
    DDX_CBIndex(dx, IDC_MERIT, m_merit);
}

// The base call comes first because its data exchange attaches m_flags, which the lines after it
// use. The three-state style lets an item stand for sets that disagree; OnKillActive leaves such a
// flag as each set has it.
BOOL CPageCpuVorta::OnInitDialog() {
    BOOL answer = CPropertyPage::OnInitDialog();
    m_sbrEdit.SubclassDlgItem(IDC_SBR_ADDRESS, this);
    m_flags.SetCheckStyle(BS_AUTO3STATE);
    AddTemplateCheckItems(m_flags, IDD_ITEM_TEXTS, kVortaFlagItems, kFlagCount);
    return answer;
}

// Takes the project's CPU group, mode and address space, not those of a single set, so every
// address on the page is checked against the same range.
CString CPageCpuVorta::RangeCode() const {
    const CProjectSettings& settings = m_sheet->Settings();
    return SbrRangeCode(settings.m_cpuGroupIndex, settings.m_operatingMode, settings.m_addressSpace);
}

void CPageCpuVorta::FillMultiplyDivide(int core) {
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MULTIPLY_DIVIDE));
    if (!list) return;
    list->ResetContent();
    // Core 0 offers four entries, core 2 the first two, and other cores none. The string ids must
    // be consecutive from IDS_MULTIPLY_NONE. With an empty list the selection reads as CB_ERR, and
    // OnKillActive then keeps the stored value.
    int count = core == 0 ? 4 : core == 2 ? 2 : 0;
    for (int i = 0; i < count; ++i) {
        CString item;
        item.LoadString(IDS_MULTIPLY_NONE + i);
        list->AddString(item);
    }
}

// Rebuilds the whole page state, since activation can happen repeatedly, also through
// OnReactivate; without the clearing, values of an earlier visit would be folded in again. It also
// turns the address check back on after OnWizardBack switched it off.
BOOL CPageCpuVorta::OnSetActive() {
    m_sheet->m_coreState = 0;
    m_checkEnabled = true;
    m_corrected = false;
    m_warnOnce = true;
    m_cpuRows.clear();
    m_projectCores.clear();
    m_sbrSelections.clear();
    m_sbrTexts.RemoveAll();

    CProjectSettings& settings = m_sheet->Settings();
    std::vector<int> speed, stack, multiply, flags[kFlagCount];
    // Where the option sets are lists nothing is collected, so every control shows the project
    // settings.
    if (!settings.OptionSetsAreLists()) {
        for (int i = 0; i < settings.m_optionSets.GetSize(); ++i) {
            auto& set = *static_cast<CCompilerOptionSet*>(settings.m_optionSets[i]);
            // Selection and text are added together, so that an index names the same set's pair in
            // both lists, as CheckAllSbrAddresses expects.
            auto addSbr = [&] {
                m_sbrSelections.push_back(set.m_sbrModeIndex);
                m_sbrTexts.Add(set.GetSbrValue());
            };
            if (set.m_kind == 0) {
                speed.push_back(set.m_speed);
                addSbr();
            }
            // Kinds 0 and 3 supply stack, flags and multiply choice, and kind 0 alone the speed.
            // Kind 4 adds just its CPU row and SBR, kind 5 just its SBR, and other kinds nothing.
            if (set.m_kind == 0 || set.m_kind == 3) {
                m_cpuRows.push_back(set.m_codeIndex);
                stack.push_back(set.m_stackModel);
                for (int item = 0; item < kFlagCount; ++item)
                    flags[item].push_back(FlagField(set, item));
                multiply.push_back(set.m_modeSuffixIndex);
                addSbr();
            } else if (set.m_kind == 4) {
                m_cpuRows.push_back(set.m_codeIndex);
                addSbr();
            } else if (set.m_kind == 5) {
                addSbr();
            }
        }
    }
    // A nine-character value loses its first character, so "0FFFFFF00" becomes "H'FFFFFF00". The
    // prefix marks the text as hexadecimal; without it HexDigitsOf would read it as decimal.
    for (int i = 0; i < m_sbrTexts.GetSize(); ++i) {
        CString& text = m_sbrTexts[i];
        if (text.GetLength() == 9) text = text.Mid(1);
        text = "H'" + text;
    }
    int foldedSpeed = CombineSelections(speed);
    int foldedStack = CombineSelections(stack);
    int foldedMultiply = CombineSelections(multiply);
    int foldedSbr = CombineSelections(m_sbrSelections);
    int foldedFlags[kFlagCount];
    for (int item = 0; item < kFlagCount; ++item)
        foldedFlags[item] = CombineCheckStates(flags[item]);
    CString foldedText = CombineTexts(m_sbrTexts);

    // The project's core stands in only when no set gave a row, so UpdateControls works from one
    // of the two lists, never both.
    if (m_cpuRows.empty()) m_projectCores.push_back(settings.m_cpuGroupIndex);
    if (m_sbrSelections.empty()) m_sbrSelections.push_back(settings.m_sbrMode);
    // What no set holds comes from the project settings.
    if (foldedStack == kNothingCollected) foldedStack = settings.m_stackModel;
    if (foldedMultiply == kNothingCollected) foldedMultiply = settings.m_multiplyDivide;
    for (int item = 0; item < kFlagCount; ++item)
        if (foldedFlags[item] == kNothingCollected) foldedFlags[item] = settings.m_optionFlags[item];
    if (foldedSbr == kNothingCollected) foldedSbr = settings.m_sbrMode;
    if (foldedSpeed == kNothingCollected) foldedSpeed = settings.m_speed;
    // For texts, "none" plays the part that kNothingCollected plays for the numbers.
    if (foldedText == "none") foldedText = settings.m_sbrAddress;

    // The list must be filled before its selection is set, because filling resets the content.
    FillMultiplyDivide(settings.m_cpuGroupIndex);
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MULTIPLY_DIVIDE)))
        list->SetCurSel(foldedMultiply);
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_STACK))) list->SetCurSel(foldedStack);
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_SBR))) list->SetCurSel(foldedSbr);
    for (int item = 0; item < ShownFlags(); ++item)
        m_flags.SetCheck(item, foldedFlags[item]);
    m_sbrText = foldedText;
    m_textIsDigits = false;
    m_merit = foldedSpeed;
    WriteControls();
    UpdateControls();
    return CPropertyPage::OnSetActive();
}

// Opens a control as soon as one collected row or core supports it. It reads the SBR list's
// current selection and m_sbrText, so both must be up to date before the call.
void CPageCpuVorta::UpdateControls() {
    // Major version 4 and up shows the SBR controls and the flag list; 3 and below shows the
    // parameter register and library controls in their place.
    bool current = m_sheet->m_toolchainMajor > 3;
    for (int id : {IDC_SBR_LABEL, IDC_SBR, IDC_SBR_ADDRESS, IDC_FLAGS})
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(current ? SW_SHOW : SW_HIDE);
    for (int id : {IDC_PARAMETER_REGISTERS, IDC_LIBRARY_CAPTION, IDC_LIBRARIES})
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(current ? SW_HIDE : SW_SHOW);

    auto* sbr = static_cast<CComboBox*>(GetDlgItem(IDC_SBR));
    int shown = sbr ? sbr->GetCurSel() : CB_ERR;
    bool multiply = false, sbrGroup = false, sbrEdit = false, item3 = false;
    // The SBR edit is open for the custom choice, or without a choice for a set whose own is custom.
    auto editOpen = [&](size_t i) {
        return shown == kCustomSelection || (shown < 0 && i < m_sbrSelections.size() && m_sbrSelections[i] == kCustomSelection);
    };
    // Rows 0 to 8 open multiply and SBR, row 10 multiply alone, rows 24 and 25 flag item 3. The
    // loop after this one grants the same by core: 0, 2, and 6 or 7.
    for (size_t i = 0; i < m_cpuRows.size(); ++i) {
        int row = m_cpuRows[i];
        if (row == 24 || row == 25) item3 = true;
        if (row >= 0 && row <= 8) {
            sbrGroup = multiply = true;
            sbrEdit = sbrEdit || editOpen(i);
        }
        if (row == 10) multiply = true;
    }
    for (size_t i = 0; i < m_projectCores.size(); ++i) {
        int core = m_projectCores[i];
        if (core == 6 || core == 7) item3 = true;
        if (core == 0) {
            sbrGroup = multiply = true;
            sbrEdit = sbrEdit || editOpen(i);
        }
        if (core == 2) multiply = true;
    }
    // Item 3 is the long-return flag. The count is tested because the list may hold fewer items
    // than expected.
    if (m_flags.GetCount() > 3) m_flags.Enable(3, item3);
    for (int id : {IDC_MULTIPLY_LABEL, IDC_MULTIPLY_DIVIDE})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(multiply);
    for (int id : {IDC_SBR_LABEL, IDC_SBR})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(sbrGroup);
    if (CWnd* control = GetDlgItem(IDC_SBR_ADDRESS)) control->EnableWindow(sbrEdit);

    // Next and the own Finish button need a page after this one and a non-empty SBR text, so
    // clearing the edit blocks both at once.
    bool last = m_sheet->GetPageIndex(this) == m_sheet->GetPageCount() - 1;
    BOOL go = !last && !m_sbrText.IsEmpty();
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CGeneratorSheet::IDC_NEXT, go);
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CGeneratorSheet::IDC_OWN_FINISH, go);
}

void CPageCpuVorta::OnSelChangeSbr() {
    // Fetches the controls first, because WriteControls at the end writes every exchanged field
    // back and would otherwise undo a merit the user has just picked.
    UpdateData(TRUE);
    auto* sbr = static_cast<CComboBox*>(GetDlgItem(IDC_SBR));
    // A custom choice keeps the text as typed; any other replaces it with the default address. In
    // mode 0 the address space plays no part and -1 is passed.
    if (!sbr || sbr->GetCurSel() != kCustomSelection) {
        const CProjectSettings& settings = m_sheet->Settings();
        int mode = settings.m_operatingMode;
        m_sbrText = CProjectSettings::GetDefaultSbrAddress(settings.m_cpuGroupIndex, mode,
                                                           mode == 0 ? -1 : settings.m_addressSpace);
        m_textIsDigits = false;
    }
    UpdateControls();
    WriteControls();
}

void CPageCpuVorta::OnChangeSbrAddress() {
    // Writing the controls changes the edit too: only what the user types counts here.
    if (m_writing) return;
    m_textIsDigits = false;
    UpdateData(TRUE);
    UpdateControls();
}

// The edit sends its change notice while UpdateData is still running, so raising m_writing around
// the call is enough for OnChangeSbrAddress to ignore it.
void CPageCpuVorta::WriteControls() {
    m_writing = true;
    UpdateData(FALSE);
    m_writing = false;
}

// On success the text is replaced by the checked digits without a prefix; with checking off it
// stays untouched and passes. A correction is shown in the edit, but the message appears once per
// activation.
bool CPageCpuVorta::CheckSbrAddress(CString& text) {
    if (!m_checkEnabled) return true;
    CString digits;
    bool corrected = false;
    bool accepted = CheckSbrDigits(m_sheet->Settings(), RangeCode(), text, digits, corrected);
    if (corrected) m_corrected = true;
    if (!accepted) return false;
    text = digits;
    if (corrected) {
        if (m_warnOnce) {
            ShowMessageId(2, IDS_SBR_CORRECTED, MB_ICONEXCLAMATION, nullptr);
            m_warnOnce = false;
        }
        m_sbrText = digits;
        WriteControls();
        // Must follow the write: the edit now holds bare hexadecimal digits, and OnKillActive
        // would otherwise take "100" for decimal.
        m_textIsDigits = true;
    }
    return true;
}

// Spreads the shown choice and text over the collected entries, then checks those with the custom
// choice. No shown choice or an empty text leaves each entry its own. The size test covers the
// project's fallback selection, which has no text beside it.
bool CPageCpuVorta::CheckAllSbrAddresses() {
    auto* sbr = static_cast<CComboBox*>(GetDlgItem(IDC_SBR));
    int shown = sbr ? sbr->GetCurSel() : CB_ERR;
    // A shown choice holds for every set.
    if (shown != CB_ERR)
        for (int& selection : m_sbrSelections)
            selection = shown;
    if (!m_sbrText.IsEmpty())
        for (int i = 0; i < m_sbrTexts.GetSize(); ++i)
            m_sbrTexts[i] = m_sbrText;
    for (size_t i = 0; i < m_sbrSelections.size(); ++i) {
        if (m_sbrSelections[i] != kCustomSelection || static_cast<int>(i) >= m_sbrTexts.GetSize()) continue;
        if (!CheckSbrAddress(m_sbrTexts[static_cast<int>(i)])) return false;
    }
    return true;
}

// Answering FALSE keeps the user on the page. All checks that can refuse come before the first
// store, so a refusal leaves sets and settings as they were.
BOOL CPageCpuVorta::OnKillActive() {
    if (!UpdateData(TRUE) || !CheckAllSbrAddresses()) return FALSE;
    auto selection = [this](int id) {
        auto* list = static_cast<CComboBox*>(GetDlgItem(id));
        return list ? list->GetCurSel() : CB_ERR;
    };
    int multiply = selection(IDC_MULTIPLY_DIVIDE);
    int stack = selection(IDC_STACK);
    int merit = selection(IDC_MERIT);
    int sbr = selection(IDC_SBR);
    int states[kFlagCount];
    // Items the list does not show count as mixed, which the stores below skip.
    for (int item = 0; item < kFlagCount; ++item)
        states[item] = item < ShownFlags() ? m_flags.GetCheck(item) : kMixedCheck;

    // A corrected text shows the checked hexadecimal digits; a text typed without a prefix is decimal.
    CString normalised = "H'" + (m_textIsDigits ? m_sbrText : HexDigitsOf(m_sbrText));
    unsigned long value = 0;
    ParseAddressValue(normalised, &value);
    CString eightDigits = FormatHex(value, 0);

    CProjectSettings& settings = m_sheet->Settings();
    // The address the project is to keep is checked before anything is kept: one out of the mode's
    // range keeps the user on the page, with the range said, and changes nothing.
    if (m_checkEnabled && !m_sbrText.IsEmpty()) {
        CString digits;
        bool corrected = false;
        if (!CheckSbrDigits(settings, RangeCode(), normalised, digits, corrected)) return FALSE;
    }
    if (!settings.OptionSetsAreLists()) {
        for (int i = 0; i < settings.m_optionSets.GetSize(); ++i) {
            auto& set = *static_cast<CCompilerOptionSet*>(settings.m_optionSets[i]);
            // CB_ERR means that no single choice is shown, so each set keeps its own value.
            if (merit != CB_ERR) set.m_speed = merit;
            if (stack != CB_ERR) set.m_stackModel = stack;
            if (multiply != CB_ERR) set.m_modeSuffixIndex = multiply;
            if (sbr != CB_ERR) set.m_sbrModeIndex = sbr;
            for (int item = 0; item < kFlagCount; ++item)
                if (states[item] != kMixedCheck) FlagField(set, item) = states[item];
            if (m_sbrText.IsEmpty()) continue;
            if (!m_corrected)
                set.SetSbrValue(eightDigits);
            else if (i < m_sbrTexts.GetSize())
                set.SetSbrValue(m_sbrTexts[i]);
        }
    }
    if (merit != CB_ERR) settings.m_speed = merit;
    if (stack != CB_ERR) settings.m_stackModel = stack;
    if (multiply != CB_ERR) settings.m_multiplyDivide = multiply;
    if (sbr != CB_ERR) settings.m_sbrMode = sbr;
    // The project settings hold flags strictly as 0 or 1, and a mixed state leaves the old value.
    for (int item = 0; item < kFlagCount; ++item)
        if (states[item] != kMixedCheck) settings.m_optionFlags[item] = states[item] == 1 ? 1 : 0;
    if (!m_sbrText.IsEmpty()) {
        // With checking on, this strips the prefix from the text, and with checking off it does
        // not; the next line therefore adds "H'" only where it is missing.
        CheckSbrAddress(normalised);
        settings.m_sbrAddress = normalised.Left(2) == "H'" ? normalised : "H'" + normalised;
    }
    return CPropertyPage::OnKillActive();
}

// Going back must not be held up by a bad address, so the checks are off before the page is left.
// The values are still stored.
LRESULT CPageCpuVorta::OnWizardBack() {
    m_checkEnabled = false;
    return CPropertyPage::OnWizardBack();
}

LRESULT CPageCpuVorta::OnReactivate(WPARAM, LPARAM) {
    return OnSetActive();
}

// Does everything that leaving does, storing included, and answers FALSE when an address is
// refused.
LRESULT CPageCpuVorta::OnRecheck(WPARAM, LPARAM) {
    return OnKillActive();
}
