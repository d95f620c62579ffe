/*
 * Shows one page once per chosen target, with m_sheet.m_currentTarget as the index of the target
 * on view. OnSetActive loads that target's core, configuration name and option rows from the
 * session model, and StoreTarget writes them back and moves the index on. Next and Back return IDD
 * to show the page again for the new index. The base class handler runs only when Next passes the
 * last target, Back leaves the first one, or Finish is pressed.
 */
#include "generator/wizard/pages/PageDebuggerOnlyOption.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/OptionText.h"
#include "generator/wizard/DebuggerTargetOptions.h"
#include "generator/wizard/SheetDebuggerOnly.h"
#include "generator/wizard/pages/TargetOptionPage.h"
#include "platform/afx/UiDriver.h"

namespace {
constexpr int kOptionStep = 8;
} // namespace

CPageDebuggerOnlyOption::CPageDebuggerOnlyOption(CSheetDebuggerOnly& sheet)
    : CTargetOptionPage(IDD, "Value", 0), m_sheet(sheet) {}

// Looked up afresh on each call, because ShowCoreOptions and StoreTarget install new lists under
// the same key. m_targetName and m_core must be set first, as they form the key.
CParsedOptionList* CPageDebuggerOnlyOption::ShownOptions() const {
    return Model().FindTargetOptionList(CTargetSessionModel::MakeTargetKey(m_targetName, m_core));
}

BOOL CPageDebuggerOnlyOption::OnSetActive() {
    SetWizardStepTitle(&m_sheet, kOptionStep);
    CTargetSessionModel& model = Model();
    int shown = m_sheet.m_currentTarget;
    m_targetName = CopyStringAt(model.m_chosenTargets, shown);
    m_core = CopyStringAt(model.m_cores, shown);
    FillCoreCombo(m_cores, model.m_hostTargets, m_targetName, m_core);
    m_configurationName = CopyStringAt(model.m_configurationNames, shown);
    m_lastValidName = m_configurationName;
    // With three chosen targets Next is enabled at index 0 and 1 and disabled at 2.
    EnableWizardNext(&m_sheet, shown != model.m_chosenTargets.GetSize() - 1);
    ShowOptionRows(m_options, ShownOptions());
    // The box takes its state from the model before the next call passes false for this target.
    // StoreTarget passes true again only if the box is still checked.
    m_initialSession.SetCheck(model.GetInitialTarget() == shown ? BST_CHECKED : BST_UNCHECKED);
    model.SetInitialTarget(shown, false);
    UpdateModifyButton();
    UpdateData(FALSE);
    return CTargetOptionPage::OnSetActive();
}

void CPageDebuggerOnlyOption::ShowCoreOptions() {
    // Each core of a target of several has options of its own: the core chosen takes its record's,
    // not those shown for the core before it.
    CTargetSessionModel& model = Model();
    // Without a host record for this pair the list held by the model stays and is simply shown
    // again.
    if (model.FindHostTarget(m_targetName, m_core))
        model.SetTargetOptionList(CTargetSessionModel::MakeTargetKey(m_targetName, m_core),
                                  new CParsedOptionList(FindKeyValueLine(m_targetName,
                                                                         model.HostTargetOptions(m_targetName, m_core))));
    ShowOptionRows(m_options, ShownOptions());
    UpdateModifyButton();
}

void CPageDebuggerOnlyOption::UpdateModifyButton() {
    m_modify.EnableWindow(IsSelectedRowEditable(m_options, ShownOptions()) ? TRUE : FALSE);
}

// Reads the controls into the members first, so m_configurationName is the text on the page. At
// index 2 of four targets, scope 1 ends the comparison at 2, and another scope ends it at 4.
BOOL CPageDebuggerOnlyOption::ValidateConfigurationName(int scope) {
    UpdateData(TRUE);
    const CStringArray& names = Model().m_configurationNames;
    int shown = m_sheet.m_currentTarget;
    if (!IsDuplicateConfigurationName(m_configurationName, names, shown,
                                      scope == 1 ? shown : static_cast<int>(names.GetSize())))
        return TRUE;
    ShowMessageId(2, IDS_DUPLICATE_CONFIGURATION, MB_OK, nullptr);
    return FALSE;
}

BOOL CPageDebuggerOnlyOption::StoreTarget() {
    CTargetSessionModel& model = Model();
    int shown = m_sheet.m_currentTarget;
    CString key = CTargetSessionModel::MakeTargetKey(m_targetName, m_core);
    // Next and Finish have read the page already, checking the name.
    CParsedOptionList* options = model.FindTargetOptionList(key);
    // Kinds and keys come from the stored list, the values from the visible rows, so both must
    // belong to the same target and core. Without a stored list the arrays stay empty. The values
    // read here are not used, since the rows replace them.
    CDWordArray kinds;
    CStringArray keys, values, rows;
    if (options) options->GetItems(kinds, keys, values);
    m_options.GetValues(rows);
    model.SetConfigurationName(shown, m_configurationName);
    CString text = CDebuggerTargetOptions::WriteTargetOptionItems(options ? options->GetOptionString() : CString(),
                                                                  kinds, keys, rows);
    // The new list takes the place of the one options points to, so options must not be used after
    // this call.
    model.SetTargetOptionList(key, new CParsedOptionList(text));
    if (m_initialSession.GetCheck() == BST_CHECKED) model.SetInitialTarget(shown, true);
    // With three targets, storing index 2 leaves the index at 3, one past the end, and returns
    // TRUE.
    m_sheet.m_currentTarget = shown + 1;
    return shown + 1 == model.m_chosenTargets.GetSize() ? TRUE : FALSE;
}

LRESULT CPageDebuggerOnlyOption::OnWizardNext() {
    // Enter presses Next while an in-place editor keeps the focus: the row takes its value first.
    m_options.EndEdit();
    if (!ValidateConfigurationName(1)) return IDD;
    // Kept because StoreTarget moves the index on. For an empty name the index is put back, so IDD
    // shows the same target again, although its values are already in the model.
    int shown = m_sheet.m_currentTarget;
    BOOL last = StoreTarget();
    if (IsConfigurationNameEmpty()) {
        m_sheet.m_currentTarget = shown;
        return IDD;
    }
    if (!last) return IDD;
    return CTargetOptionPage::OnWizardNext();
}

// Does not call StoreTarget: rows changed since the page was shown are not written to the model on
// the way back.
LRESULT CPageDebuggerOnlyOption::OnWizardBack() {
    int shown = m_sheet.m_currentTarget;
    if (IsConfigurationNameEmpty()) {
        Model().SetConfigurationName(shown, m_configurationName);
        return IDD;
    }
    CString first;
    m_cores.GetLBText(0, first); // empty without cores
    if (first != kSingleCore) Model().SetTargetCore(m_targetName, first);
    if (shown == 0) {
        // OnSetActive has disabled Next if this is the only target, so it is enabled again before
        // the page is left.
        EnableWizardNext(&m_sheet, TRUE);
        return CTargetOptionPage::OnWizardBack();
    }
    m_sheet.m_currentTarget = shown - 1;
    return IDD;
}

BOOL CPageDebuggerOnlyOption::OnWizardFinish() {
    // The answer, whether this was the last target, does not matter here: Finish ends the wizard
    // from whichever target is shown.
    StoreTarget();
    return CTargetOptionPage::OnWizardFinish();
}
