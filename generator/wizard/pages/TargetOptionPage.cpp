/*
 * Keeps the configuration name, the core and the option rows of the shown target in step with each
 * other and with the model. A new core is recorded in the page, announced through OnCoreMoved,
 * stored in the model, shown through ShowCoreOptions and finally given a fresh configuration name.
 * Each change of the name is checked, with m_lastValidName as the text to fall back on. The free
 * functions at the end hold no page state and work only on what they are passed.
 */
#include "generator/wizard/pages/TargetOptionPage.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/OptionText.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"
#include "platform/ide/GeneratorRecords.h"

const char kSingleCore[] = "<single core>";

BEGIN_MESSAGE_MAP(CTargetOptionPage, CWizardPage)
ON_BN_CLICKED(IDC_MODIFY, OnModify)
ON_NOTIFY(NM_DBLCLK, IDC_OPTIONS, OnOptionsDoubleClick)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_OPTIONS, OnOptionsChanged)
ON_EN_CHANGE(IDC_CONFIGURATION_NAME, OnConfigurationNameChange)
ON_CBN_SELCHANGE(IDC_CORES, OnCoreChange)
END_MESSAGE_MAP()

CTargetOptionPage::CTargetOptionPage(UINT templateId, const char* valueTitle, int maxNameChars)
    : CWizardPage(templateId), m_valueTitle(valueTitle), m_maxNameChars(maxNameChars) {}

// Looked up through the context on each call; the context must hold a target model by then.
CTargetSessionModel& CTargetOptionPage::Model() const {
    return *GetGeneratorContext()->m_targetModel;
}

void CTargetOptionPage::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_OPTIONS, m_options);
    DDX_Control(dx, IDC_MODIFY, m_modify);
    DDX_Control(dx, IDC_INITIAL_SESSION, m_initialSession);
    DDX_Control(dx, IDC_CORES, m_cores);
    // The target name first: writing the configuration name runs its check, which reads the dialog.
    DDX_Text(dx, IDC_TARGET_NAME, m_targetName);
    DDX_Text(dx, IDC_CONFIGURATION_NAME, m_configurationName);
    // The length check follows the exchange of the same field directly, as DDV routines apply to
    // the control exchanged last.
    if (m_maxNameChars > 0) DDV_MaxChars(dx, m_configurationName, m_maxNameChars);
}

BOOL CTargetOptionPage::OnInitDialog() {
    BOOL answer = CWizardPage::OnInitDialog();
    AddListViewExStyle(&m_options, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    InsertTwoColumns(&m_options, "Item", m_valueTitle);
    return answer;
}

void CTargetOptionPage::OnModify() {
    m_options.EditRow(GetSelectedListItem(&m_options));
}

void CTargetOptionPage::OnOptionsDoubleClick(NMHDR*, LRESULT* result) {
    OnModify();
    *result = 0;
}

void CTargetOptionPage::OnOptionsChanged(NMHDR*, LRESULT* result) {
    UpdateModifyButton();
    *result = 0;
}

// Runs on every edit: with "Debug" accepted, typing "/" gives "Debug/", which is refused and put
// back to "Debug". An empty name passes here, so that the field can be cleared while typing;
// IsConfigurationNameEmpty refuses it.
void CTargetOptionPage::OnConfigurationNameChange() {
    UpdateData(TRUE);
    if (HasForbiddenConfigurationChar(m_configurationName)) {
        ShowMessageId(2, IDS_FORBIDDEN_CONFIGURATION_CHAR, MB_OK, nullptr);
        m_configurationName = m_lastValidName;
        UpdateData(FALSE);
    } else {
        m_lastValidName = m_configurationName;
    }
}

void CTargetOptionPage::OnCoreChange() {
    int selected = m_cores.GetCurSel();
    if (selected < 0) return;
    CString core = CoreOfItem(m_cores, selected);
    // Choosing the same core again must stop here, or the generated name below would replace one
    // the user typed.
    if (core == m_core) return;
    m_core = core;
    OnCoreMoved(core);
    Model().SetTargetCore(m_targetName, core);
    ShowCoreOptions();
    m_configurationName = Model().MakeConfigurationName(m_targetName, core);
    UpdateData(FALSE);
    // Sends the generated name through the same check, which also makes it the new
    // m_lastValidName.
    OnConfigurationNameChange();
}

BOOL CTargetOptionPage::IsConfigurationNameEmpty() {
    UpdateData(TRUE);
    if (!m_configurationName.IsEmpty()) return FALSE;
    ShowMessageId(2, IDS_EMPTY_CONFIGURATION, MB_OK, nullptr);
    return TRUE;
}

void FillCoreCombo(CComboBox& combo, const CPtrArray& records, const CString& target, const CString& core) {
    combo.ResetContent();
    for (INT_PTR r = 0; r < records.GetSize(); ++r) {
        const auto* record = static_cast<const TargetRecord*>(records[r]);
        // Null records and records without a name are skipped. A matching record without a core
        // still adds an empty item, so the placeholder appears only when no record matches.
        if (record && record->kind == 1 && record->name && target == record->name)
            combo.AddString(record->core ? record->core : "");
    }
    if (combo.GetCount() == 0) {
        combo.AddString(kSingleCore);
        combo.SetCurSel(0);
        return;
    }
    // When no item equals core, the loop ends without selecting one.
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString item;
        combo.GetLBText(i, item);
        if (item == core) {
            combo.SetCurSel(i);
            break;
        }
    }
}

CString CoreOfItem(const CComboBox& combo, int item) {
    CString text;
    combo.GetLBText(item, text);
    // Undoes the placeholder of FillCoreCombo, so its text never reaches the model as a core name.
    return text == kSingleCore ? CString() : text;
}

void ShowOptionRows(CEditableListCtrl& list, const CParsedOptionList* options) {
    list.DeleteRows();
    list.DeleteAllItems();
    CDWordArray kinds;
    CStringArray keys, values;
    // Without options the arrays stay empty, which leaves the list empty and disabled.
    if (options) options->GetItems(kinds, keys, values);
    for (INT_PTR i = 0; i < kinds.GetSize(); ++i) list.AddRow(static_cast<int>(kinds[i]), keys[i], values[i]);
    list.EnableWindow(kinds.GetSize() > 0 ? TRUE : FALSE);
}

bool IsSelectedRowEditable(CWnd& list, const CParsedOptionList* options) {
    int row = GetSelectedListItem(&list);
    if (row < 0 || !options) return false;
    CDWordArray kinds;
    CStringArray keys, values;
    options->GetItems(kinds, keys, values);
    // The row number serves as the index of the parsed item, which holds because ShowOptionRows
    // adds the rows in the order GetItems returns them.
    return row < kinds.GetSize() && kinds[row] != TargetOptionF;
}

bool HasForbiddenConfigurationChar(const CString& name) {
    // The space is among them, so "My Config" is refused and "My_Config" passes. A match at the
    // very start gives 0, hence the comparison with >= 0.
    return name.FindOneOf(" \\/:,;*?\"<>|()") >= 0;
}

bool IsDuplicateConfigurationName(const CString& name, const CStringArray& names, int shown, int end) {
    // Both bounds count, as end may exceed the array. With names A, B, A, shown 2 and end 3, index
    // 0 matches and the name is a duplicate.
    for (int i = 0; i < end && i < names.GetSize(); ++i)
        if (i != shown && names[i] == name) return true;
    return false;
}
