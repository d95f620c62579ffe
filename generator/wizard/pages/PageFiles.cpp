/*
 * Lists the files to be generated and lets the user rename them. The list holds three groups in a
 * fixed order: plan rows, start-up files, then other renameable files. A row carries no link to
 * its record, so on leaving the page ApplyPlanNames walks the same records in the same order as
 * FillPlanRows and counts rows, and ApplyRenameableNames counts from m_firstRenameRow. A change to
 * which records get a row, or to their order, must be made on both sides, or names reach the wrong
 * files.
 */
#include "generator/wizard/pages/PageFiles.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/StringIds.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/engine/WizardRecords.h"
#include "generator/wizard/GeneratorSheet.h"
#include "platform/afx/Resource.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/Crt.h"

#include <vector>

namespace {
enum : UINT {
    IDS_C = 68,
    IDS_H = 69,
    IDS_SRC = 70,
    IDS_EXTENSION = 97,
    IDS_DESCRIPTION = 98,
};
// Compared with the description column, not the file name, so it must match that text exactly,
// including case.
const char kBusControllerRow[] = "Setting of Bus control register";
const char kDefaultType[] = "Default";

// A null record reads as empty text, which lets PlanEntries look at the type of a missing record.
CString Field(const GenerationFileRecord* record, int field) {
    return record ? record->fields[field] : CString();
}
} // namespace

BEGIN_MESSAGE_MAP(CPageFiles, CPropertyPage)
ON_NOTIFY(LVN_BEGINLABELEDITA, IDC_FILE_LIST, OnBeginLabelEdit)
ON_NOTIFY(NM_DBLCLK, IDC_FILE_LIST, OnDoubleClick)
ON_WM_CONTEXTMENU()
ON_COMMAND(ID_RENAME, OnRename)
END_MESSAGE_MAP()

// The page exchanges no data: its list holds the names (RowName), so there is nothing to read or show.
BOOL CPageFiles::OnInitDialog() {
    m_list.SubclassDlgItem(IDC_FILE_LIST, this);
    CString name, extension, description;
    if (!name.LoadString(IDS_FILE_NAME) || !extension.LoadString(IDS_EXTENSION) ||
        !description.LoadString(IDS_DESCRIPTION)) {
        m_sheet->AbortWizard();
        return FALSE;
    }
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, name, LVCFMT_LEFT, 60);
    m_list.InsertColumn(1, extension, LVCFMT_LEFT, 40);
    m_list.InsertColumn(2, description, LVCFMT_LEFT, 290);
    return TRUE;
}

// By the project kind: the wizard's own numbering gives an Empty Application the number of an
// Application (Enhance Version).
bool CPageFiles::IsPlanRowKind() const {
    return IsPlanFileKind(m_sheet->Settings().m_projectKind);
}

BOOL CPageFiles::OnSetActive() {
    // Sending 0 disables Next while this page is shown.
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CGeneratorSheet::IDC_NEXT, 0);
    m_sheet->m_lastActivePage = m_sheet->GetActiveIndex();
    CGeneratorSheet& sheet = *m_sheet;
    bool prepared = true;
    // The demonstration plan never shows the contents, stack and vector pages: their defaults count.
    if (sheet.m_wizardProjectKind == ProjectDemonstration)
        prepared = ApplyDemonstrationDefaults(sheet);
    // Only the plan rows come from the plan: a project without them (a Library, an Empty Application)
    // may have no CPU definition to read a plan from, and Finish reads none for it either.
    prepared = prepared && (!IsPlanRowKind() || sheet.ReadGenerationPlan());
    if (prepared && IsPlanRowKind()) {
        // The table is built only after ReadGenerationPlan has succeeded, and FillPlanRows reads
        // it.
        prepared = sheet.BuildGenerationFileTable() != 0;
        if (prepared) FillPlanRows();
    } else if (prepared) {
        // Rows of an earlier visit would stay beside the new ones.
        m_list.DeleteAllItems();
        m_planRowCount = 0;
    }
    if (!prepared) {
        sheet.AbortWizard();
        return CPropertyPage::OnSetActive();
    }
    // Comes last because the first renameable row is taken from the item count at that moment.
    // Both branches above have emptied the list, so nothing from an earlier visit is counted.
    FillRenameableRows();
    return CPropertyPage::OnSetActive();
}

// Picks the records that get a row besides the generation table, in a fixed order; a null slot
// means no row. False means only that the type texts could not be loaded. The answer must be the
// same when the rows are filled and when they are read back, since one more or one fewer entry
// shifts the rows after it.
bool CPageFiles::PlanEntries(const GenerationFileRecord* (&entries)[4]) const {
    CString c, h, src;
    if (!c.LoadString(IDS_C) || !h.LoadString(IDS_H) || !src.LoadString(IDS_SRC)) return false;
    const CGeneratorSheet& sheet = *m_sheet;
    const CPageInitSet& initSet = *sheet.m_pageInitSet;
    const CPageVector& vector = *sheet.m_pageVector;
    const GenerationFileRecord* ioLib = sheet.m_records[CGeneratorSheetData::RecordIoStream];
    const GenerationFileRecord* runtimeLib = sheet.m_records[CGeneratorSheetData::RecordHeap];
    const GenerationFileRecord* rmStartup = sheet.m_records[CGeneratorSheetData::RecordRmStartup];
    const GenerationFileRecord* ioDef = sheet.m_records[CGeneratorSheetData::RecordStack];
    // For toolchain major version 6 this holds only for the Vorta family; from 7 on it holds for
    // every family.
    bool streams = sheet.m_familyKind == FamilyVorta || sheet.m_toolchainMajor > 6;
    entries[0] =
        initSet.useIoLibrary && streams && OffersSizeSetting(ioLib) && HasName(ioLib) ? ioLib : nullptr;
    entries[1] =
        initSet.useHeap && OffersSizeSetting(runtimeLib) && HasName(runtimeLib) ? runtimeLib : nullptr;
    entries[2] = sheet.m_pageRtos->m_nStartupType == 2 && HasName(rmStartup) ? rmStartup : nullptr;
    // In a C start-up project the record gets a row only if its type equals the header type. In
    // other kinds the C or source type is needed, unless templatesExist is set, which admits any
    // type.
    CString type = Field(ioDef, GenerationFileRecord::Extension);
    bool ioDefRow;
    if (sheet.m_wizardProjectKind == ProjectCStartupApplication)
        ioDefRow = type == h;
    else
        ioDefRow = type == c || type == src || vector.templatesExist;
    entries[3] = HasName(ioDef) && ioDefRow ? ioDef : nullptr;
    return true;
}

void CPageFiles::AddRow(int row, const CString& name, const CString& extension, const CString& description) {
    m_list.AddFileItem(row, name);
    m_list.SetItemText(row, 1, extension);
    m_list.SetItemText(row, 2, description);
}

void CPageFiles::FillPlanRows() {
    m_list.DeleteAllItems();
    m_planRowCount = 0;
    const GenerationFileRecord* entries[4] = {};
    // A row per named file only: the start-up rows then follow the plan rows without a gap, as
    // leaving the page reads them.
    std::vector<const GenerationFileRecord*> rows;
    // If the entries cannot be determined no plan rows are added, but the start-up rows still are.
    if (PlanEntries(entries)) {
        // The table ends with a null pointer and may itself be null. Records without a name get no
        // row and are skipped in the same way by ApplyPlanNames.
        for (GenerationFileRecord** r = m_sheet->m_generationTable; r && *r; ++r)
            if (HasName(*r)) rows.push_back(*r);
        for (const GenerationFileRecord* entry : entries)
            if (entry) rows.push_back(entry);
    }
    // AddRow sets texts on items that already exist, so the empty items are inserted first.
    for (size_t i = 0; i < rows.size(); ++i)
        m_list.InsertItem(static_cast<int>(i), "");
    for (const GenerationFileRecord* record : rows)
        AddRow(m_planRowCount++, Field(record, GenerationFileRecord::BaseName),
               Field(record, GenerationFileRecord::Extension),
               Field(record, GenerationFileRecord::Description));
    FillStartupRows();
}

// For the default type, the type and description come from maps keyed by path, with an empty type
// and "Start up file" where there is no entry. Otherwise the type is the path's extension.
void CPageFiles::FillStartupRows() {
    m_mapStartupRows.RemoveAll();
    const CProjectSettings& settings = m_sheet->Settings();
    bool defaultType = settings.GetStartupFileType() == kDefaultType;
    const CString startupFile = "Start up file";
    for (int i = 0; i < settings.m_startupFiles.GetSize(); ++i) {
        const CString& path = settings.m_startupFiles[i];
        char drive[_MAX_DRIVE], folder[_MAX_DIR], name[_MAX_FNAME], extension[_MAX_EXT];
        _splitpath(path, drive, folder, name, extension);
        int row = m_list.InsertItem(m_list.GetItemCount(), "");
        m_list.AddFileItem(row, name);
        CString type, description = startupFile;
        if (defaultType) {
            settings.m_startupTypesByPath.Lookup(path, type);
            if (!settings.m_startupDescriptionsByPath.Lookup(path, description)) description = startupFile;
        } else {
            // Drops the dot: ".SRC" becomes "src", and a path without an extension gives an empty
            // type.
            type = extension[0] == '.' ? extension + 1 : extension;
            type.MakeLower();
        }
        m_list.SetItemText(row, 1, type);
        m_list.SetItemText(row, 2, description);
        CString key;
        // The key is the file's position among the start-up files, from which ApplyPlanNames works
        // out its row.
        key.Format("%d", i);
        m_mapStartupRows.SetAt(key, path);
    }
}

// The renameable files follow the other rows, one row each in their order.
void CPageFiles::FillRenameableRows() {
    m_renameItems.RemoveAll();
    CStringArray names, extensions, descriptions;
    m_sheet->Settings().m_generationFiles.GetRenameableFiles(m_renameItems, names, extensions, descriptions);
    // Everything listed so far belongs to the other groups. With five rows present the first
    // renameable file is row 5, and ApplyRenameableNames reads it there.
    m_firstRenameRow = m_list.GetItemCount();
    for (int i = 0; i < m_renameItems.GetSize(); ++i)
        AddRow(m_list.InsertItem(m_firstRenameRow + i, ""), names[i], extensions[i], descriptions[i]);
}

CString CPageFiles::RowName(int row) const {
    return m_list.GetFileName(row);
}

bool CPageFiles::ApplyPlanNames() {
    const GenerationFileRecord* entries[4] = {};
    // The entries are settled before any name is written back, so a rename cannot change which
    // records are counted.
    if (!PlanEntries(entries)) return false;
    int row = 0;
    // The row advances only for a named record, matching the rows FillPlanRows made.
    for (GenerationFileRecord** r = m_sheet->m_generationTable; r && *r; ++r)
        if (HasName(*r)) (*r)->fields[GenerationFileRecord::BaseName] = RowName(row++);
    for (const GenerationFileRecord* entry : entries)
        if (entry)
            const_cast<GenerationFileRecord*>(entry)->fields[GenerationFileRecord::BaseName] = RowName(row++);
    CProjectSettings& settings = m_sheet->Settings();
    // The map is not walked in row order, so each row is worked out from the key. After the loops
    // above, row is the number of plan rows: with three of them, key "1" reads row 4.
    for (POSITION p = m_mapStartupRows.GetStartPosition(); p;) {
        CString key, path;
        m_mapStartupRows.GetNextAssoc(p, key, path);
        settings.m_startupFileNames.SetAt(path, RowName(row + atoi(key)));
    }
    return true;
}

void CPageFiles::ApplyRenameableNames() {
    CStringArray names;
    for (int i = 0; i < m_renameItems.GetSize(); ++i) names.Add(RowName(m_firstRenameRow + i));
    RenameGenerationFiles(m_renameItems, names);
}

// Returning FALSE keeps the page active. Project kinds without plan rows have only renameable rows
// to read back.
BOOL CPageFiles::OnKillActive() {
    if (IsPlanRowKind() && !ApplyPlanNames()) return FALSE;
    ApplyRenameableNames();
    return CPropertyPage::OnKillActive();
}

LRESULT CPageFiles::OnWizardBack() {
    m_sheet->Settings().RefreshStartupFileNames();
    if (!m_bTargetPagesAdded) return CPropertyPage::OnWizardBack();
    int chosen = static_cast<int>(GetGeneratorContext()->m_targetModel->m_chosenTargets.GetSize());
    // Without a chosen target the debugger option page has nothing to show, so Back jumps to the
    // stored page instead.
    if (chosen == 0) return m_nBackPageId;
    CPageDebuggerOption& options = *m_sheet->m_pageDebuggerOption;
    // Going forward left this index one past the end. With two chosen targets it becomes 1, so
    // Back shows the last target again.
    options.m_currentTarget = chosen - 1;
    options.m_forwardEntry = 0;
    return CPropertyPage::OnWizardBack();
}

void CPageFiles::OnBeginLabelEdit(NMHDR*, LRESULT* result) {
    // A nonzero result cancels the edit. The list sends this notification for EditLabel too, so
    // the rule also covers renaming by double-click or from the menu.
    int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
    // The bus controller's row keeps its name.
    *result = selected >= 0 && m_list.GetItemText(selected, 2) == kBusControllerRow;
}

void CPageFiles::OnDoubleClick(NMHDR*, LRESULT*) {
    OnRename();
}

void CPageFiles::OnContextMenu(CWnd*, CPoint point) {
    CMenu menu;
    if (!menu.LoadMenu(IDM_FILE_MENU)) return;
    // Only a submenu can be tracked as a popup, hence the first submenu rather than the loaded
    // menu. The local menu object lives until tracking has ended.
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CPageFiles::OnRename() {
    // Both an empty and a multiple selection are refused, since one label is edited at a time.
    if (m_list.GetSelectedCount() != 1) {
        ShowMessageId(2, IDS_SELECT_ONE, MB_OK, "");
        return;
    }
    m_list.EditLabel(m_list.GetNextItem(-1, LVNI_SELECTED));
}
