/*
 * Shows the handler names beside their vectors and takes renamed handlers back. Entering from an
 * earlier page reloads the defaults through the sheet, while returning from a later one keeps the
 * names as they were left. The symbols and descriptions lists fill the control, and Apply copies
 * its first column back into symbols, noting whether a name differed.
 */
#include "generator/wizard/pages/PageVector.h"

#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/StringIds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "platform/afx/DataExchange.h"

namespace {
enum : UINT { IDS_VECTOR = 95 };
}

BEGIN_MESSAGE_MAP(CPageVector, CPropertyPage)
ON_BN_CLICKED(IDC_VECTOR_FILES, OnVectorFiles)
END_MESSAGE_MAP()

void CPageVector::DoDataExchange(CDataExchange* dx) {
    DDX_Check(dx, IDC_VECTOR_FILES, templatesExist);
}

BOOL CPageVector::OnInitDialog() {
    BOOL answer = CPropertyPage::OnInitDialog();
    CString handler, vector;
    if (!handler.LoadString(IDS_HANDLER) || !vector.LoadString(IDS_VECTOR)) {
        m_sheet->AbortWizard();
        return FALSE;
    }
    // Newer Vorta toolchains take the CPU's own handler names in C projects.
    bool fixedNames = m_sheet->m_toolchainMajor > 3 && m_sheet->m_familyKind == FamilyVorta &&
                      m_sheet->m_wizardProjectKind != ProjectAssemblyApplication;
    // The dialog holds two list controls, and only the chosen one is attached to m_list, so the
    // other methods need not know which it is. Major version 4 with a Vorta C project gets the
    // fixed list; major version 3 gets the editable one.
    int shown = fixedNames ? IDC_FIXED_LIST : IDC_EDITABLE_LIST;
    int hidden = fixedNames ? IDC_EDITABLE_LIST : IDC_FIXED_LIST;
    m_list.SubclassDlgItem(shown, this);
    m_list.ShowWindow(SW_SHOW);
    if (CWnd* other = GetDlgItem(hidden)) other->ShowWindow(SW_HIDE);
    m_list.InsertColumn(0, handler, LVCFMT_LEFT, 100);
    m_list.InsertColumn(1, vector, LVCFMT_LEFT, 300);
    templatesExist = BST_CHECKED;
    return answer;
}

int CPageVector::ResetDefaults() {
    templatesExist = BST_CHECKED;
    m_bVectorFilesOffered = TRUE;
    handlersEdited = 0;
    int offered = 0;
    // A failed query returns 0 with the box still ticked. A query that succeeds but offers no
    // templates only clears the box, and the vector files are read all the same.
    if (!m_sheet->CheckVectorTemplates(offered)) return 0;
    m_bVectorFilesOffered = offered ? TRUE : FALSE;
    templatesExist = offered ? BST_CHECKED : BST_UNCHECKED;
    return m_sheet->ReadVectorFiles();
}

void CPageVector::FillList() {
    m_list.DeleteAllItems();
    // Each handler comes with its vector: the defaults are read in pairs and an edit renames only.
    POSITION vector = descriptions.GetHeadPosition();
    int row = 0;
    // Only the handler position ends the loop, so descriptions must hold at least as many entries
    // as symbols.
    for (POSITION handler = symbols.GetHeadPosition(); handler; ++row) {
        int item = m_list.InsertItem(row, symbols.GetNext(handler));
        m_list.SetItemText(item, 1, descriptions.GetNext(vector));
    }
}

BOOL CPageVector::OnSetActive() {
    int active = m_sheet->GetActiveIndex();
    if (m_sheet->m_lastActivePage < active) {
        handlersEdited = 0;
        if (!ResetDefaults()) {
            m_sheet->AbortWizard();
            return CPropertyPage::OnSetActive();
        }
    }
    m_sheet->m_lastActivePage = active;
    FillList();
    UpdateData(FALSE);
    if (CWnd* check = GetDlgItem(IDC_VECTOR_FILES)) check->EnableWindow(m_bVectorFilesOffered != 0);
    // This reads the check box back into templatesExist, so UpdateData(FALSE) has to come first or
    // the old tick would replace the default.
    OnVectorFiles();
    return CPropertyPage::OnSetActive();
}

void CPageVector::OnVectorFiles() {
    UpdateData(TRUE);
    m_list.EnableWindow(templatesExist != 0);
    if (CWnd* label = GetDlgItem(IDC_HANDLERS_LABEL)) label->EnableWindow(templatesExist != 0);
}

bool CPageVector::Apply() {
    if (m_hWnd) UpdateData(TRUE);
    // A page that was never opened has no list, and symbols keeps the names it holds.
    if (!m_list.m_hWnd) return true;
    CStringList shown;
    CGeneratorSheetData::CopyListColumn(m_list, 0, shown);
    POSITION now = shown.GetHeadPosition(), before = symbols.GetHeadPosition();
    // The comparison needs the old names, so it runs before symbols is overwritten. The flag is
    // only set here: a name changed, stored and later changed back still counts as edited until
    // the defaults are reloaded.
    while (now && before)
        if (shown.GetNext(now) != symbols.GetNext(before)) handlersEdited = 1;
    CGeneratorSheetData::CopyListColumn(m_list, 0, symbols);
    return true;
}

LRESULT CPageVector::OnWizardNext() {
    Apply();
    return CPropertyPage::OnWizardNext();
}

BOOL CPageVector::OnKillActive() {
    Apply();
    return CPropertyPage::OnKillActive();
}
