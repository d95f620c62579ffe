/*
 * Lets the user check debugger targets in the new-project wizard and carries the checked names on
 * to the target session model and the debugger option page. On activation the base class runs the
 * page's own preparation, presets the filters from the project's CPU, and then sets the Next
 * button. Leaving the page stores the checks in the model; Next and Finish also have the option
 * page build defaults for that many targets. The derived pages supply the rule for Next, and one
 * adds a list of external debuggers. The generator context and its model must exist before a page
 * is shown.
 */
#include "generator/wizard/pages/PageSelectTarget.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "platform/afx/DataExchange.h"

namespace {
enum { IDC_TARGETS = 1113, IDC_EXTERNAL_DEBUGGERS = 1114, IDC_TYPE_FILTER = 1140, IDC_CPU_FILTER = 1142 };
// The generated-file names page, where Next goes when no target is checked.
constexpr LRESULT kFileNamesPage = 140;

CTargetSessionModel& Model() {
    return *GetGeneratorContext()->m_targetModel;
}
} // namespace

// ---- What both pages do -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTargetSelectionPage, CWizardPage)
ON_LBN_SELCHANGE(IDC_TARGETS, OnTargetChange)
ON_LBN_DBLCLK(IDC_TARGETS, OnTargetChange)
ON_CBN_SELCHANGE(IDC_TYPE_FILTER, OnTypeChange)
ON_CBN_SELCHANGE(IDC_CPU_FILTER, OnCpuChange)
END_MESSAGE_MAP()

CTargetSelectionPage::CTargetSelectionPage(UINT templateId, const CStringArray& targetNames)
    : CWizardPage(templateId) {
    // CStringArray has no copy constructor, so the names are copied here; the page does not depend
    // on the caller's array afterwards.
    m_targetNames.Copy(targetNames);
}

void CTargetSelectionPage::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_TARGETS, m_targets);
    DDX_Control(dx, IDC_TYPE_FILTER, m_typeFilter);
    DDX_Control(dx, IDC_CPU_FILTER, m_cpuFilter);
}

BOOL CTargetSelectionPage::OnInitDialog() {
    BOOL answer = CWizardPage::OnInitDialog();
    // Must follow the base call, whose data exchange attaches the list and both combos to their
    // windows.
    Controls().Initialise(m_targetNames, Model().m_hostTargets);
    return answer;
}

BOOL CTargetSelectionPage::OnSetActive() {
    // When the demonstration defaults cannot be applied, the wizard is aborted and the page's own
    // preparation is skipped.
    if (m_sheet && m_sheet->m_wizardProjectKind == ProjectDemonstration && !ApplyDemonstrationDefaults(*m_sheet)) {
        m_sheet->AbortWizard();
        return CWizardPage::OnSetActive();
    }
    PrepareActivation();
    const CProjectSettings& settings = *GetGeneratorContext()->m_projectSettings;
    TargetFilterControls controls = Controls();
    controls.Preset(settings.GetCpuSeries(), settings.GetCpuType());
    // A combo selection made from code sends no CBN_SELCHANGE, so the type filter's handler is
    // called directly after the preset.
    controls.OnTypeChange();
    UpdateNextButton();
    return CWizardPage::OnSetActive();
}

void CTargetSelectionPage::OnTargetChange() {
    UpdateNextButton();
}

void CTargetSelectionPage::OnTypeChange() {
    Controls().OnTypeChange();
}

void CTargetSelectionPage::OnCpuChange() {
    Controls().OnCpuChange();
}

bool CTargetSelectionPage::HasCheckedTarget() {
    CStringArray checked;
    m_targets.GetCheckedTargets(checked);
    return checked.GetSize() > 0;
}

BOOL CTargetSelectionPage::OnKillActive() {
    CStringArray checked;
    m_targets.GetCheckedTargets(checked);
    // An empty list is stored too, so unchecking everything replaces an earlier selection.
    Model().SelectTargets(checked);
    return CWizardPage::OnKillActive();
}

LRESULT CTargetSelectionPage::OnWizardBack() {
    m_targets.m_checks.SetAll(false);
    return CWizardPage::OnWizardBack();
}

void CTargetSelectionPage::PassTargetsOn(const CStringArray& checked) {
    CPageDebuggerOption& options = *m_sheet->m_pageDebuggerOption;
    // Only the count goes to the option page, which starts again at the first target. Callers
    // check m_sheet first, as it is dereferenced here.
    options.m_currentTarget = 0;
    options.BuildTargetDefaults(static_cast<int>(checked.GetSize()));
    options.m_forwardEntry = 1;
}

LRESULT CTargetSelectionPage::OnWizardNext() {
    CStringArray checked;
    m_targets.GetCheckedTargets(checked);
    // A non-zero result names the page to jump to. With nothing checked, this method neither
    // re-plans the pages nor builds option defaults.
    if (checked.GetSize() == 0) return kFileNamesPage;
    // Stored before the next two steps, so re-planning and building defaults run with the new
    // selection in the model.
    Model().SelectTargets(checked);
    ReplanPages();
    if (m_sheet) PassTargetsOn(checked);
    return CWizardPage::OnWizardNext();
}

BOOL CTargetSelectionPage::OnWizardFinish() {
    // The sheet's Finish left the page before the summary: the checked targets are chosen already.
    CStringArray checked;
    m_targets.GetCheckedTargets(checked);
    if (checked.GetSize() > 0 && m_sheet) PassTargetsOn(checked);
    return CWizardPage::OnWizardFinish();
}

// ---- The Tessel group's page ------------------------------------------------------------------

CPageSelectTarget::CPageSelectTarget(const CStringArray& targetNames) : CTargetSelectionPage(IDD, targetNames) {}

void CPageSelectTarget::DoDataExchange(CDataExchange* dx) {
    CTargetSelectionPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_EXTERNAL_DEBUGGERS, m_externalDebuggers);
    DDX_LBIndex(dx, IDC_EXTERNAL_DEBUGGERS, m_externalDebugger);
}

void CPageSelectTarget::PrepareActivation() {
    CGeneratorContext& context = *GetGeneratorContext();
    CProjectSettings& settings = *context.m_projectSettings;
    if (settings.m_familyKind == FamilyNimbra)
        context.m_addonLibrary->LoadRtosAndDebuggers(context.m_generatorFolder, settings.GetToolchainName());
    // The list is refilled on each activation; without the reset the names would appear twice on a
    // second visit.
    m_externalDebuggers.ResetContent();
    const CStringArray& debuggers = context.m_addonLibrary->m_debuggerNames;
    for (INT_PTR i = 0; i < debuggers.GetSize(); ++i) m_externalDebuggers.AddString(debuggers[i]);
    m_externalDebugger = Model().m_externalDebugger;
    // Selects the row, so it must follow the filling: an index cannot be selected in an empty list
    // box.
    UpdateData(FALSE);
}

void CPageSelectTarget::UpdateNextButton() {
    if (!m_sheet) return;
    // With an enhanced application and nothing checked, Next is disabled. Another project kind
    // with a toolchain other than Nimbra's keeps it enabled with no checks, and Next then takes
    // the jump to the file names page.
    bool needsTarget = m_sheet->Settings().m_projectKind == ProjectEnhancedApplication ||
                       GetToolchainKind(m_sheet->Settings().GetToolchainName()) == ToolchainNimbra;
    BOOL enable = !needsTarget || HasCheckedTarget() ? TRUE : FALSE;
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CGeneratorSheet::IDC_NEXT, enable);
}

BOOL CPageSelectTarget::OnKillActive() {
    // Reads the list box's index into m_externalDebugger; without it the index from activation
    // would be stored again. The base page's version is bypassed, so the targets are stored here
    // as well.
    UpdateData(TRUE);
    CStringArray checked;
    m_targets.GetCheckedTargets(checked);
    Model().SelectTargets(checked);
    Model().m_externalDebugger = m_externalDebugger;
    return CWizardPage::OnKillActive();
}

LRESULT CPageSelectTarget::OnWizardBack() {
    m_targets.m_checks.SetAll(false);
    // The external debugger returns to the first row, not to no selection.
    m_externalDebuggers.SetCurSel(0);
    return CWizardPage::OnWizardBack();
}

void CPageSelectTarget::ReplanPages() {
    if (m_sheet) m_sheet->UpdateWizardPages();
}

// ---- The Kalyx and Vorta families' page -------------------------------------------------------

CPageSelectTargetTaldrek::CPageSelectTargetTaldrek(const CStringArray& targetNames)
    : CTargetSelectionPage(IDD, targetNames) {}

void CPageSelectTargetTaldrek::UpdateNextButton() {
    if (!m_sheet) return;
    BOOL enable = TRUE;
    // A target is required only for an enhanced application with no generation files: with 0 files
    // and no check Next is disabled, with 1 file it is enabled.
    if (m_sheet->Settings().m_generationFiles.GetCount() == 0 &&
        m_sheet->Settings().m_projectKind == ProjectEnhancedApplication)
        enable = HasCheckedTarget() ? TRUE : FALSE;
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CGeneratorSheet::IDC_NEXT, enable);
}
