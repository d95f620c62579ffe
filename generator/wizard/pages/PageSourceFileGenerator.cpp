/*
 * Keeps a checkable list of generators in step with a tree of the files their settings name, and
 * writes both back to the project. The list control holds the working state: it is loaded from the
 * project settings on entry, changed by Browse and by the check boxes, and read out again on
 * leaving. Each list change reruns the tree fill, which ends by setting the Browse button and
 * checking the rows. So the tree, the collected lines and the Next and Finish buttons follow the
 * same rows.
 */
#include "generator/wizard/pages/PageSourceFileGenerator.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/ProjectQueries.h"
#include "generator/engine/StringIds.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/UiDriver.h"

namespace {
enum : UINT {
    IDS_SETTING_FILTER = 204,
    IDS_SETTING_TITLE = 205,
    IDS_SETTING_MISSING = 19018,
    IDS_SETTING_EMPTY = 19020,
};
const int kGeneratorFileKind = 668;
} // namespace

BEGIN_MESSAGE_MAP(CPageSourceFileGenerator, CPropertyPage)
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_GENERATOR_LIST, OnItemChanged)
ON_NOTIFY(NM_DBLCLK, IDC_GENERATOR_LIST, OnDoubleClick)
END_MESSAGE_MAP()

BOOL CPageSourceFileGenerator::OnInitDialog() {
    BOOL answer = CPropertyPage::OnInitDialog();
    // The three members have no window until they are attached here, so the style, column, bitmap
    // and tree calls below have to come later.
    m_list.SubclassDlgItem(IDC_GENERATOR_LIST, this);
    m_browse.SubclassDlgItem(IDC_BROWSE, this);
    m_tree.SubclassDlgItem(IDC_FILE_TREE, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES |
                            LVS_EX_FULLROWSELECT);
    // The array is passed without a count, so the null heading marks its end.
    const ProportionalColumn columns[] = {
        {"Generator name", LVCFMT_LEFT, 1}, {"Setting File", LVCFMT_LEFT, 1}, {nullptr, 0, 0}};
    InsertProportionalColumns(&m_list, columns);
    m_browse.SetBitmap(168);
    CString groups = GetFileExtensionsText(*GetGeneratorContext());
    // The pair is replaced before the single newline. The other way round, "A\r\nB" would become
    // "A\r\tB" and keep a stray carriage return in the group text.
    groups.Replace("\r\n", "\t");
    groups.Replace('\n', '\t');
    m_tree.Init("Project", groups);
    m_tree.SelectItem(m_tree.GetRootItem());
    UpdateBrowse();
    return answer;
}

BOOL CPageSourceFileGenerator::OnSetActive() {
    CStringArray names, texts;
    CByteArray enables;
    m_sheet->Settings().m_sourceGenerators.GetLists(names, enables, texts);
    m_list.DeleteAllItems();
    for (int i = 0; i < names.GetSize(); ++i) {
        int row = m_list.InsertItem(i, names[i]);
        m_list.SetItemText(row, 1, texts[i]);
        // Setting a check raises LVN_ITEMCHANGED, so FillTree can run while rows are still being
        // added. The call after the loop builds the tree from the complete list.
        m_list.SetCheck(row, enables[i] != 0);
    }
    FillTree();
    return CPropertyPage::OnSetActive();
}

void CPageSourceFileGenerator::EnableSheetButtons(bool enable) {
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CGeneratorSheet::IDC_NEXT, enable);
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CGeneratorSheet::IDC_OWN_FINISH, enable);
}

bool CPageSourceFileGenerator::Validate(bool showMessages) {
    if (m_list.GetItemCount() == 0) {
        EnableSheetButtons(false);
        return false;
    }
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        // An unchecked generator may lack a setting file; the first checked row without one ends
        // the scan and closes both buttons.
        if (!m_list.GetCheck(i) || !m_list.GetItemText(i, 1).IsEmpty()) continue;
        if (showMessages) ShowMessageId(0, IDS_SETTING_EMPTY, MB_OK, "");
        EnableSheetButtons(false);
        return false;
    }
    EnableSheetButtons(true);
    return true;
}

void CPageSourceFileGenerator::UpdateBrowse() {
    m_browse.EnableWindow(m_list.GetNextItem(-1, LVNI_SELECTED) >= 0);
    // Only the effect on Next and Finish is wanted here. The check stays silent because it runs
    // after every list change, while the user may still be choosing a file.
    Validate(false);
}

void CPageSourceFileGenerator::FillTree() {
    // Both collections are rebuilt from nothing, since this runs on each change; lines left over
    // would reach the project twice in OnKillActive.
    m_generatorLines.RemoveAll();
    m_tree.RemoveAll();
    const CToolchainProfile* profile = GetGeneratorContext()->m_toolchainProfile.get();
    CStringArray files;
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        CString setting = m_list.GetItemText(i, 1);
        if (!m_list.GetCheck(i) || setting.IsEmpty() || !profile) continue;
        CString text;
        profile->ReadNumberedSections(setting, text);
        CStringArray lines;
        SplitString(text, "\n", lines);
        for (int l = 0; l < lines.GetSize(); ++l) {
            m_generatorLines.AddTail(lines[l]);
            CString rest = lines[l];
            // The first field is dropped and the second is the file for the tree: "a\tb.c\tc" adds
            // "b.c". The whole line is kept in m_generatorLines.
            NextToken(rest, "\t");
            files.Add(NextToken(rest, "\t"));
        }
    }
    m_tree.AddFiles(files);
    UpdateBrowse();
}

void CPageSourceFileGenerator::OnBrowse() {
    int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (selected < 0) {
        ShowMessageId(2, IDS_SELECT_ONE, MB_OK, "");
        return;
    }
    CString title = RequiredString(IDS_SETTING_TITLE);
    CString filter = RequiredString(IDS_SETTING_FILTER);
    // The resource text separates its parts with newlines, whereas CFileDialog expects bars.
    filter.Replace('\n', '|');
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, filter, this);
    // The structure keeps only a pointer, so title has to outlive DoModal.
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK) return;
    CString path = dialog.GetPathName();
    // Any kind but 0 is refused with the path in the message, and the row keeps its former setting
    // file.
    if (GetPathKind(path) != 0) {
        CString text;
        text.LoadString(IDS_SETTING_MISSING);
        text.Replace("%1", path);
        ShowMessage(0, text, MB_OK, "");
        return;
    }
    m_list.SetItemText(selected, 1, path);
    FillTree();
}

void CPageSourceFileGenerator::OnItemChanged(NMHDR*, LRESULT* result) {
    FillTree(); // with the Browse button and the sheet's buttons
    *result = 0;
}

void CPageSourceFileGenerator::OnDoubleClick(NMHDR*, LRESULT* result) {
    OnBrowse();
    *result = 0;
}

BOOL CPageSourceFileGenerator::OnKillActive() {
    // A failed check keeps the page active, and nothing has been stored by then.
    if (!Validate(true)) return FALSE;
    CStringArray names, texts;
    CByteArray enables;
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        names.Add(m_list.GetItemText(i, 0));
        enables.Add(m_list.GetCheck(i) ? 1 : 0);
        texts.Add(m_list.GetItemText(i, 1));
    }
    CProjectSettings& settings = m_sheet->Settings();
    settings.m_sourceGenerators.StoreSelections(names, enables, texts);
    // These lines come from the last FillTree, not from the rows just read, so a new way of
    // changing the list must call FillTree too.
    settings.m_generationFiles.AddFiles(m_generatorLines, kGeneratorFileKind, settings.GetProjectDirectory());
    return CPropertyPage::OnKillActive();
}
