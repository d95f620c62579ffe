/*
 * Shows one target's detail options as Item and Setting rows and carries the edits out on Finish.
 * The rows' defaults, display and storage belong to m_options, which works on this page's list and
 * Modify button, so the message handlers only forward to it or to the list. Activation copies the
 * names from the sheet and fills the rows, and Back drops them again. Finish takes the simulator
 * I/O choice out of the rows first, because the defaults built after it depend on that choice.
 */
#include "generator/wizard/pages/SessionPageOption.h"

#include "generator/engine/SimulatorTemplate.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/wizard/SessionSheet.h"
#include "generator/wizard/pages/OptionPageParts.h"
#include "platform/afx/DataExchange.h"

namespace {
const char kSimulatorIo[] = "Simulator I/O";
} // namespace

BEGIN_MESSAGE_MAP(CSessionPageOption, CPropertyPage)
ON_BN_CLICKED(IDC_MODIFY, OnModify)
ON_NOTIFY(NM_DBLCLK, IDC_OPTIONS, OnDoubleClick)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_OPTIONS, OnItemChanged)
ON_MESSAGE(WM_SET_CELL_TEXT, OnSetCellText)
END_MESSAGE_MAP()

CSessionPageOption::CSessionPageOption() : CSessionPageOption(CStringArray(), CStringArray()) {}

CSessionPageOption::CSessionPageOption(const CStringArray& targetNames, const CStringArray& cores)
    : CPropertyPage(IDD) {
    m_targetNames.Copy(targetNames);
    m_cores.Copy(cores);
    // The rows use this pair for the page's whole life. m_targetName and m_core start equal to it
    // but are only the displayed texts, overwritten from the sheet at each activation.
    m_shownTarget = CopyStringAt(m_targetNames, 0);
    m_shownCore = CopyStringAt(m_cores, 0);
    m_targetName = m_shownTarget;
    m_core = m_shownCore;
}

void CSessionPageOption::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_MODIFY, m_modify);
    DDX_Control(dx, IDC_OPTIONS, m_list);
    DDX_Text(dx, IDC_SESSION, m_sessionName);
    DDX_Text(dx, IDC_TARGET, m_targetName);
    DDX_Text(dx, IDC_CORE, m_core);
}

void CSessionPageOption::BuildTargetDefaults(int count) {
    // Set anew on each call, since the sheet's choices can change between calls. Without a sheet
    // the family is 0 and simulator I/O is off.
    m_options.m_rules.familyKind = m_sheet ? m_sheet->m_familyKind : 0;
    m_options.m_rules.simulatorIo = m_sheet && m_sheet->m_simulatorIo != 0;
    m_options.m_rules.sessionSheet = true;
    m_options.BuildTargetDefaults(count);
}

void CSessionPageOption::PrepareTarget() {
    m_options.m_currentTarget = 0;
    BuildTargetDefaults(1);
}

BOOL CSessionPageOption::OnInitDialog() {
    BOOL answer = CPropertyPage::OnInitDialog();
    PrepareTarget();
    AddListViewExStyle(&m_list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    InsertTwoColumns(&m_list, "Item", "Setting");
    return answer;
}

BOOL CSessionPageOption::OnSetActive() {
    m_sessionName = m_sheet->m_sessionName;
    m_targetName = m_sheet->m_targetName;
    m_core = m_sheet->m_core;
    m_options.ShowTargetOptions(m_shownTarget, m_shownCore, true);
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CSessionSheet::IDC_BACK, TRUE);
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CSessionSheet::IDC_NEXT, FALSE);
    UpdateData(FALSE);
    return CPropertyPage::OnSetActive();
}

LRESULT CSessionPageOption::OnWizardBack() {
    m_list.DeleteAllItems();
    m_options.ClearTargetLists();
    return CPropertyPage::OnWizardBack();
}

BOOL CSessionPageOption::OnWizardFinish() {
    // Enter presses Finish while an in-place editor keeps the focus: the row takes its value first.
    m_list.EndEdit();
    // The row is found by its label, so its position does not matter. A setting that cannot be
    // read counts as off, and without such a row the sheet keeps its value. This must come before
    // BuildTargetDefaults, which reads m_simulatorIo.
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (m_list.GetItemText(row, 0) == kSimulatorIo)
            m_sheet->m_simulatorIo = ReadSimulatorIoText(m_list.GetItemText(row, 1)).value_or(false);
    BuildTargetDefaults(1);
    m_options.StoreShownTarget();
    m_options.CopyCpuSettingsToModel();
    return CPropertyPage::OnWizardFinish();
}

void CSessionPageOption::OnModify() {
    m_list.EditRow(GetSelectedListItem(&m_list));
}

void CSessionPageOption::OnDoubleClick(NMHDR*, LRESULT* result) {
    OnModify();
    *result = 0;
}

void CSessionPageOption::OnItemChanged(NMHDR*, LRESULT* result) {
    m_options.UpdateModifyButton();
    *result = 0;
}

LRESULT CSessionPageOption::OnSetCellText(WPARAM cell, LPARAM text) {
    return m_options.SetCellText(cell, text);
}
