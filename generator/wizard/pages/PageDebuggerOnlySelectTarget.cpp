/*
 * Lets the user check targets in a list narrowed by a type and a CPU filter, and turns the checks
 * into the session model's chosen targets. OnInitDialog fills the controls from the host target
 * records, and OnSetActive presets the filters from the project settings. Next and Finish are
 * enabled only while a listed target is checked. OnKillActive hands the choice to the model, gives
 * each chosen target its option list and resets the sheet's target index.
 */
#include "generator/wizard/pages/PageDebuggerOnlySelectTarget.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/OptionText.h"
#include "generator/wizard/SheetDebuggerOnly.h"
#include "platform/afx/DataExchange.h"

namespace {
constexpr int kSelectTargetStep = 7;
} // namespace

BEGIN_MESSAGE_MAP(CPageDebuggerOnlySelectTarget, CPropertyPage)
ON_LBN_SELCHANGE(IDC_TARGETS, UpdateButtons)
ON_CBN_SELCHANGE(IDC_TYPE_FILTER, OnTypeChange)
ON_CBN_SELCHANGE(IDC_CPU_FILTER, OnCpuChange)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CPageDebuggerOnlySelectTarget::CPageDebuggerOnlySelectTarget(CSheetDebuggerOnly& sheet)
    : CPropertyPage(IDD), m_sheet(sheet) {}

// The key filter registration refers to this object, so it must not outlive it. OnDestroy removes
// it when the window goes; this covers a page destroyed while its window still exists.
CPageDebuggerOnlySelectTarget::~CPageDebuggerOnlySelectTarget() {
    if (m_hWnd) platform::SetKeyMessageFilter(m_hWnd, nullptr);
}

void CPageDebuggerOnlySelectTarget::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_TARGETS, m_targets);
    DDX_Control(dx, IDC_TYPE_FILTER, m_typeFilter);
    DDX_Control(dx, IDC_CPU_FILTER, m_cpuFilter);
}

BOOL CPageDebuggerOnlySelectTarget::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches the three controls; Controls().Initialise
    // needs them attached.
    BOOL answer = CPropertyPage::OnInitDialog();
    const CPtrArray& records = GetGeneratorContext()->m_targetModel->m_hostTargets;
    CStringArray names;
    // A target with several cores has several records but is to be listed once.
    GetDistinctTargetNames(records, names);
    Controls().Initialise(names, records);
    platform::SetKeyMessageFilter(m_hWnd, this);
    return answer;
}

void CPageDebuggerOnlySelectTarget::OnDestroy() {
    platform::SetKeyMessageFilter(m_hWnd, nullptr);
}

BOOL CPageDebuggerOnlySelectTarget::OnSetActive() {
    SetWizardStepTitle(&m_sheet, kSelectTargetStep);
    const CProjectSettings& settings = *GetGeneratorContext()->m_projectSettings;
    TargetFilterControls controls = Controls();
    controls.Preset(settings.GetCpuSeries(), settings.GetCpuType());
    // Selecting a combo entry by code sends no CBN_SELCHANGE, so the handler is called by hand,
    // after Preset has made the selections.
    controls.OnTypeChange();
    return CPropertyPage::OnSetActive();
}

void CPageDebuggerOnlySelectTarget::OnTypeChange() {
    Controls().OnTypeChange();
}

void CPageDebuggerOnlySelectTarget::OnCpuChange() {
    Controls().OnCpuChange();
}

// Stops at the first checked item. Only state 1 counts, not a mixed state.
void CPageDebuggerOnlySelectTarget::UpdateButtons() {
    bool checked = false;
    for (int i = 0; i < m_targets.GetCount() && !checked; ++i) checked = m_targets.GetCheck(i) == 1;
    EnableWizardNext(&m_sheet, checked ? TRUE : FALSE);
    m_sheet.m_finishButton.EnableWindow(checked ? TRUE : FALSE);
}

// The space key toggles a mark without changing the selection, so no selection change tells of it:
// the buttons follow the marks again as a key is released.
bool CPageDebuggerOnlySelectTarget::FilterKeyMessage(MSG& message) {
    // By the time the key is released the list has handled its press, so GetCheck reports the new
    // mark.
    if (message.message == WM_KEYUP) UpdateButtons();
    return false;
}

BOOL CPageDebuggerOnlySelectTarget::OnKillActive() {
    CTargetSessionModel& model = *GetGeneratorContext()->m_targetModel;
    CStringArray checked;
    m_targets.GetCheckedTargets(checked);
    // Must come before the loop, which reads the chosen targets and their cores from the model.
    model.SelectTargets(checked);
    for (int i = 0; i < model.m_chosenTargets.GetSize(); ++i) {
        const CString& name = model.m_chosenTargets[i];
        // Each core of a target of several takes its own record's options.
        const CString core = CopyStringAt(model.m_cores, i);
        CString text = FindKeyValueLine(name, model.HostTargetOptions(name, core));
        // Replaces the list under this key, so options edited on an earlier pass through the
        // option page start again from the host record.
        model.SetTargetOptionList(CTargetSessionModel::MakeTargetKey(name, core), new CParsedOptionList(text));
    }
    // The option page starts with the first chosen target, wherever an earlier pass left the
    // index.
    m_sheet.m_currentTarget = 0;
    return CPropertyPage::OnKillActive();
}

// Going back from this page also presses Cancel on the sheet, so there is no earlier page to
// return to.
LRESULT CPageDebuggerOnlySelectTarget::OnWizardBack() {
    LRESULT result = CPropertyPage::OnWizardBack();
    m_sheet.PressButton(PSBTN_CANCEL);
    return result;
}
