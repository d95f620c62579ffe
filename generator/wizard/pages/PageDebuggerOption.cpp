/*
 * Shows one page of the new-project wizard once per chosen target. The index m_currentTarget is a
 * reference into m_targetOptions, so the page and the option lists always agree on the target
 * shown. OnSetActive refreshes the page from the session model, and Next and Finish store the
 * target, which moves the index on. CopyCpuSettingsToModel runs once the last target is stored or
 * Finish is pressed. Steps that use the index for the shown target must therefore come before the
 * store.
 */
#include "generator/wizard/pages/PageDebuggerOption.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/OptionPageParts.h"
#include "generator/wizard/pages/TargetOptionPage.h"
#include "platform/afx/UiDriver.h"

namespace {
constexpr int kMaxConfigurationName = 32;
} // namespace

BEGIN_MESSAGE_MAP(CPageDebuggerOption, CTargetOptionPage)
ON_MESSAGE(WM_SET_CELL_TEXT, OnSetCellText)
END_MESSAGE_MAP()

CPageDebuggerOption::CPageDebuggerOption(const CString& targetName, const CString& core)
    : CTargetOptionPage(IDD, "Setting", kMaxConfigurationName) {
    m_targetName = targetName;
    m_core = core;
}

// The rules must be in place before the defaults are built from them. Without a sheet they keep
// the values they had.
void CPageDebuggerOption::BuildTargetDefaults(int count) {
    if (m_sheet) {
        m_targetOptions.m_rules.familyKind = m_sheet->m_familyKind;
        m_targetOptions.m_rules.simulatorIo = m_sheet->m_pageInitSet->useIoLibrary != 0;
        m_targetOptions.m_rules.projectKind = m_sheet->m_wizardProjectKind;
    }
    m_targetOptions.BuildTargetDefaults(count);
}

BOOL CPageDebuggerOption::OnSetActive() {
    // A demonstration project needs its defaults before anything is read from the model. If they
    // cannot be applied the wizard is aborted and the page is left unfilled.
    if (m_sheet && m_sheet->m_wizardProjectKind == ProjectDemonstration && !ApplyDemonstrationDefaults(*m_sheet)) {
        m_sheet->AbortWizard();
        return CTargetOptionPage::OnSetActive();
    }
    CTargetSessionModel& model = Model();
    // m_targetOptions works on its own copies of the names and cores, so they are refreshed at
    // each showing: the choice may have changed on an earlier page.
    m_targetOptions.m_targetNames.Copy(model.m_chosenTargets);
    m_targetOptions.m_cores.Copy(model.m_cores);
    int shown = m_currentTarget;
    m_targetName = CopyStringAt(model.m_chosenTargets, shown);
    m_core = CopyStringAt(model.m_cores, shown);
    FillCoreCombo(m_cores, model.m_hostTargets, m_targetName, m_core);
    m_configurationNames.Copy(model.m_configurationNames);
    m_configurationName = CopyStringAt(m_configurationNames, shown);
    m_lastValidName = m_configurationName;
    // Only for these project kinds does the page switch Next itself. With two targets it sends 1
    // at index 0 and 0 at index 1.
    if (m_sheet && (m_sheet->Settings().m_projectKind == ProjectEnhancedApplication ||
                    (m_sheet->m_familyKind == FamilyNimbra && m_sheet->m_wizardProjectKind == ProjectAssemblyApplication)))
        m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CGeneratorSheet::IDC_NEXT,
                             shown != model.m_chosenTargets.GetSize() - 1);
    m_targetOptions.ShowTargetOptions(m_targetName, m_core, false);
    m_initialSession.SetCheck(model.GetInitialTarget() == shown ? BST_CHECKED : BST_UNCHECKED);
    model.SetInitialTarget(shown, false);
    UpdateData(FALSE);
    return CTargetOptionPage::OnSetActive();
}

void CPageDebuggerOption::UpdateModifyButton() {
    m_targetOptions.UpdateModifyButton();
}

// Keeps the copied core list in step with a core chosen on the page. The index may equal the
// number of targets after the last store, hence the bound.
void CPageDebuggerOption::OnCoreMoved(const CString& core) {
    if (m_currentTarget < m_targetOptions.m_cores.GetSize()) m_targetOptions.m_cores[m_currentTarget] = core;
}

LRESULT CPageDebuggerOption::OnSetCellText(WPARAM cell, LPARAM text) {
    return m_targetOptions.SetCellText(cell, text);
}

bool CPageDebuggerOption::ValidateConfigurationName(int scope) {
    UpdateData(TRUE);
    // Lower case is only for the two reserved names, so "DEBUG" is refused as well. The duplicate
    // check gets the name as typed.
    CString lower = m_configurationName;
    lower.MakeLower();
    const CStringArray& names = Model().m_configurationNames;
    int end = scope == 1 ? m_currentTarget : static_cast<int>(names.GetSize());
    if (lower != "debug" && lower != "release" &&
        !IsDuplicateConfigurationName(m_configurationName, names, m_currentTarget, end))
        return true;
    ShowMessageId(2, IDS_DUPLICATE_CONFIGURATION, MB_OK, nullptr);
    return false;
}

// The page's fields are read already: Next and Finish check the name shown first.
void CPageDebuggerOption::StoreShownTarget() {
    int shown = m_currentTarget;
    // Written before m_targetOptions.StoreShownTarget, which moves m_currentTarget on to the next
    // target.
    Model().SetConfigurationName(shown, m_configurationName);
    m_targetOptions.StoreShownTarget();
}

LRESULT CPageDebuggerOption::OnWizardNext() {
    // Enter presses Next while an in-place editor keeps the focus: the row takes its value first.
    m_options.EndEdit();
    // Returning -1 keeps the wizard on the page, while IDD activates it again for another target.
    if (!ValidateConfigurationName(1)) return -1;
    // Has to precede StoreShownTarget, or the mark would go to the following target.
    if (m_initialSession.GetCheck() == BST_CHECKED) Model().SetInitialTarget(m_currentTarget, true);
    StoreShownTarget();
    if (IsConfigurationNameEmpty()) {
        // Undoes the step StoreShownTarget made, so the index names the target still on view.
        --m_currentTarget;
        return -1;
    }
    // The index has moved on already. With two targets, storing index 0 gives 1 and shows the page
    // again; storing index 1 gives 2 and goes on to leave the page.
    if (m_currentTarget < Model().m_chosenTargets.GetSize()) return IDD;
    m_targetOptions.CopyCpuSettingsToModel();
    return CTargetOptionPage::OnWizardNext();
}

LRESULT CPageDebuggerOption::OnWizardBack() {
    if (IsConfigurationNameEmpty()) {
        Model().SetConfigurationName(m_currentTarget, m_configurationName);
        return IDD;
    }
    CString first;
    m_cores.GetLBText(0, first); // empty without cores
    if (first != kSingleCore) Model().SetTargetCore(m_targetName, first);
    if (m_currentTarget > 0) {
        --m_currentTarget;
        return IDD;
    }
    // Reached only at index 0, where Back leaves the page.
    m_targetOptions.ClearTargetLists();
    return CTargetOptionPage::OnWizardBack();
}

BOOL CPageDebuggerOption::OnWizardFinish() {
    if (m_initialSession.GetCheck() == BST_CHECKED) Model().SetInitialTarget(m_currentTarget, true);
    StoreShownTarget();
    // Follows the store so that the values of the target on view are included.
    m_targetOptions.CopyCpuSettingsToModel();
    return CTargetOptionPage::OnWizardFinish();
}
