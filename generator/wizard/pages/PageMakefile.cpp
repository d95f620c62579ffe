/*
 * Turns a makefile into the list of sources for a new project. Browse checks the chosen makefile
 * and starts the parse, whose lines fill the tree and two option stores kept by this page, one per
 * source path and one for the whole makefile. The user may then edit the tree, and Next depends on
 * it holding a file. Nothing of the file list or the converted options reaches the project before
 * the page is left; OnKillActive checks that the listed files exist, stores them and converts the
 * options if the user asked for that.
 */
#include "generator/wizard/pages/PageMakefile.h"

#include "generator/engine/FileSet.h"
#include "generator/engine/FileTree.h"
#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/StringIds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"

namespace {
enum : UINT {
    IDS_MAKEFILE_FILTER = 131,
    IDS_IMPORT_TITLE = 133,
    IDS_MAKEFILE_MISSING = 19011,
    IDS_PARSER_ERROR = 19012,
    IDS_CHANGE_SOURCES = 20001,
};
// Entries are separated by tabs, and each holds a description, TEXT or BIN, and an extension,
// separated by bars. Several extensions may share one description, as SRC, MAR and A30 do with
// "Assembly source file".
const char kFileGroups[] =
    "C source file|TEXT|C\tC++ source file|TEXT|CPP\tAssembly source file|TEXT|SRC\tAssembly source "
    "file|TEXT|MAR\t"
    "Assembly source file|TEXT|ASM\tLibrary file|BIN|LIB\tAbsolute file|BIN|ABS\tRelocatable file|BIN|REL\t"
    "C header file|TEXT|H\tS-Record file|BIN|MOT\tBinary file|BIN|BIN\tAssembly source file|TEXT|A30\t"
    "Assembly source file|TEXT|MS\tAbsolute file|BIN|X30\tConfiguration file|TEXT|CFG\tHex file|TEXT|HEX\t"
    "Assembly source file|TEXT|A74\tRelocatable file|BIN|R74";
} // namespace

BEGIN_MESSAGE_MAP(CPageMakefile, CPropertyPage)
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_START, OnStart)
ON_BN_CLICKED(IDC_ADD, OnAdd)
ON_BN_CLICKED(IDC_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_SHOW_PATH, OnShowPath)
ON_NOTIFY(TVN_SELCHANGEDA, IDC_FILE_TREE, OnTreeSelChanged)
END_MESSAGE_MAP()

void CPageMakefile::DoDataExchange(CDataExchange* dx) {
    DDX_Check(dx, IDC_SHOW_PATH, m_bShowPath);
    DDX_Text(dx, IDC_MAKEFILE_PATH, m_strMakefilePath);
    DDX_Check(dx, IDC_IMPORT_OPTIONS, m_bImportOptions);
}

// The controls start as the members do (empty, unchecked); activating the page shows them again.
BOOL CPageMakefile::OnInitDialog() {
    // The parser is loaded before a control is attached. If that fails, m_tree has no window,
    // which is why UpdateButtons and OnKillActive test m_tree.m_hWnd before using it.
    if (!m_parser.Load(GetGeneratorApp().GetGeneratorFolder())) return FALSE;
    m_browse.SubclassDlgItem(IDC_BROWSE, this);
    m_add.SubclassDlgItem(IDC_ADD, this);
    m_remove.SubclassDlgItem(IDC_REMOVE, this);
    m_tree.SubclassDlgItem(IDC_FILE_TREE, this);
    m_browse.SetBitmap(168);
    m_add.SetBitmap(6002);
    m_remove.SetBitmap(171);
    m_tree.Init("Project", kFileGroups);
    m_tree.SelectItem(m_tree.GetRootItem());
    UpdateStart();
    return TRUE;
}

BOOL CPageMakefile::OnSetActive() {
    m_sheet->m_lastActivePage = m_sheet->GetActiveIndex();
    m_bShowPath = m_sheet->Settings().m_makefileChoice;
    // The first entry exchanges no data after this: the box shows the choice at once, or the next read
    // of the page would take the unchecked box for the project's choice.
    CheckDlgButton(IDC_SHOW_PATH, static_cast<UINT>(m_bShowPath));
    UpdateButtons();
    // The sheet's own Finish button is off while this page is shown; OnKillActive turns it on
    // again once the list is accepted.
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CGeneratorSheet::IDC_OWN_FINISH, 0);
    return CPropertyPage::OnSetActive();
}

void CPageMakefile::UpdateStart() {
    if (CWnd* start = GetDlgItem(IDC_START)) start->EnableWindow(!m_strMakefilePath.IsEmpty());
}

// Next needs at least one file in the tree, and Remove needs a selected file. The kind of the
// selected item is told by its image, so the root and the groups cannot be removed, while a file
// shown as missing can.
void CPageMakefile::UpdateButtons() {
    CStringArray files;
    if (m_tree.m_hWnd) m_tree.GetFiles(files);
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CGeneratorSheet::IDC_NEXT, files.GetSize() > 0);
    bool fileItem = false;
    if (m_tree.m_hWnd)
        if (HTREEITEM selected = m_tree.GetSelectedItem()) {
            int image = 0, selectedImage = 0;
            m_tree.GetItemImage(selected, image, selectedImage);
            fileItem = image == kFileImage || image == kMissingFileImage;
        }
    CWnd* remove = GetDlgItem(IDC_REMOVE);
    // The focus is read before the button is disabled. A disabled button that kept the focus would
    // leave the keyboard without a usable control, so the focus moves to Add.
    bool hadFocus = remove && ::GetFocus() == remove->m_hWnd;
    if (remove) remove->EnableWindow(fileItem);
    if (CWnd* label = GetDlgItem(IDC_REMOVE_LABEL)) label->EnableWindow(fileItem);
    if (!fileItem && hadFocus)
        if (CWnd* add = GetDlgItem(IDC_ADD)) add->SetFocus();
}

// Files sit two levels below the root, under their groups. A tree with empty groups therefore
// counts as having no files.
bool CPageMakefile::TreeHasFiles() const {
    HTREEITEM root = m_tree.GetRootItem();
    for (HTREEITEM group = root ? m_tree.GetChildItem(root) : nullptr; group;
         group = m_tree.GetNextSiblingItem(group))
        if (m_tree.GetChildItem(group)) return true;
    return false;
}

void CPageMakefile::OnBrowse() {
    // Reads the check boxes into the members first, because the UpdateData(FALSE) further down
    // writes the members back and would undo a tick made since the last exchange.
    UpdateData(TRUE);
    CString title = RequiredString(IDS_IMPORT_TITLE);
    CString filter = RequiredString(IDS_MAKEFILE_FILTER);
    // The filter text separates its parts with line breaks, while CFileDialog expects bars.
    filter.Replace('\n', '|');
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, this);
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK) return;
    CString path = dialog.GetPathName();
    // The path box is read-only: refused, the path and Start stay as they were.
    if (GetPathKind(path) != 0) {
        ShowMessageId(2, IDS_MAKEFILE_MISSING, MB_OK, "");
        return;
    }
    // A makefile that is there but cannot be read would list nothing, without a word.
    CFile probe;
    // Opening alone does not prove that the file can be read, so one byte is read as well. An
    // empty makefile passes, since reading zero bytes is no error.
    char first = 0;
    if (!probe.Open(path, CFile::modeRead | CFile::shareDenyNone) || !WorkOnFile(probe, [&first](CFile& file) {
            file.Read(&first, 1);
            return true;
        })) {
        // The error code is taken before the message is built, as later calls could overwrite it.
        const DWORD error = GetLastError();
        ShowMessage(2, "The makefile cannot be read: " + SystemCause(error) + ".\nFile \"" + path + "\"", MB_OK, "");
        return;
    }
    m_strMakefilePath = path;
    UpdateData(FALSE);
    m_sheet->Settings().m_makefileText = path;
    UpdateStart();
    // Choosing a makefile parses it at once; the Start button runs the same step again for the
    // path already chosen.
    OnStart();
}

// The path is Browse's own (its box is read-only), and the boxes are read where they count.
void CPageMakefile::OnStart() {
    if (m_strMakefilePath.IsEmpty()) return;
    // A new parse replaces the whole tree, including files added by hand, so the user is asked
    // first and Cancel is the default button.
    if (TreeHasFiles() && ShowMessageId(2, IDS_CHANGE_SOURCES, MB_OKCANCEL | MB_DEFBUTTON2, "") == IDCANCEL) return;
    CString folder = RemoveFileSpec(m_strMakefilePath);
    CProjectSettings& settings = m_sheet->Settings();
    CStringArray lines;
    if (m_parser.ParseMakefile(settings.GetToolchainName(), m_strMakefilePath, lines)) {
        // The old options are dropped after a successful parse. When parsing fails, the tree and
        // both option stores stay as they were.
        m_fileOptions.RemoveAll();
        m_globalOptions.RemoveAll();
        CStringArray files;
        CMapStringToString names;
        // A project holds one file of a name: a second source of the name in another folder is left
        // out, and the user is told which.
        CString leftOut;
        for (int i = 0; i < lines.GetSize(); ++i) {
            const CString& line = lines[i];
            // A line starting with ">" is an option line of the makefile as a whole and is kept
            // without that mark. Any other line is a source, with its own options after the first
            // bar: "a.c|x" gives the file "a.c" and the options "x", and "a.c" alone gives empty
            // options.
            if (line.Left(1) == ">") {
                m_globalOptions.Add(line.Mid(1));
                continue;
            }
            int bar = line.Find('|');
            CString file = bar < 0 ? line : line.Left(bar);
            // A line without a file name (an empty one between the parser's separators) names no source.
            if (file.IsEmpty()) continue;
            CString path = folder;
            AppendPathPart(path, file);
            CString name = GetFileNamePart(path);
            // Names are compared without case, so "Main.C" and "main.c" count as one name.
            name.MakeLower();
            CString seen;
            if (names.Lookup(name, seen)) {
                // The first line of a name wins, with its options. The same path listed again is
                // skipped silently; a different path is reported to the user.
                if (seen.CompareNoCase(path) != 0) leftOut += "\n\"" + path + "\" (beside \"" + seen + "\")";
                continue;
            }
            names.SetAt(name, path);
            files.Add(path);
            m_fileOptions.SetAt(path, bar < 0 ? CString() : line.Mid(bar + 1));
        }
        m_tree.RemoveAll();
        m_tree.AddFiles(files);
        // Applies the full path choice to the items just added and reads the boxes on the way.
        OnShowPath();
        if (!leftOut.IsEmpty())
            ShowMessage(2,
                        "The makefile names more than one source file of one name; a project holds one file of a "
                        "name, so these are not listed:" +
                            leftOut,
                        MB_OK, "");
    } else {
        CString text;
        text.LoadString(IDS_PARSER_ERROR);
        // After a failed parse the first returned line, if there is one, holds the parser's
        // detail, with tabs where the message needs line breaks.
        if (lines.GetSize() > 0) {
            CString detail = lines[0];
            detail.Replace('\t', '\n');
            text += "\n\n" + detail;
        }
        ShowMessage(2, text, MB_OK, "");
    }
    UpdateButtons();
}

// Files added here get no entry in m_fileOptions, as they come from no makefile line.
void CPageMakefile::OnAdd() {
    CString title = RequiredString(IDS_ADD_TITLE);
    CString filter = RequiredString(IsTesselGroupFamily(m_sheet->Settings().m_familyKind) ? IDS_TESSEL_GROUP_FILTER
                                                                                    : IDS_PROJECT_FILTER);
    filter.Replace('\n', '|');
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT, filter, this);
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK) return;
    CStringArray files;
    for (POSITION p = dialog.GetStartPosition(); p;)
        files.Add(dialog.GetNextPathName(p));
    m_tree.AddFiles(files);
    UpdateButtons();
}

// The file's entry in m_fileOptions stays behind. OnKillActive passes the files still in the tree
// along with the options.
void CPageMakefile::OnRemove() {
    m_tree.RemoveSelected();
}

// The choice is also kept in the project settings, from which OnSetActive restores it when the
// page is entered again.
void CPageMakefile::OnShowPath() {
    UpdateData(TRUE);
    m_tree.ShowFullPaths(m_bShowPath == 1);
    m_sheet->Settings().m_makefileChoice = m_bShowPath;
}

void CPageMakefile::OnTreeSelChanged(NMHDR*, LRESULT*) {
    UpdateButtons();
}

BOOL CPageMakefile::OnKillActive() {
    CProjectSettings& settings = m_sheet->Settings();
    // A source that is not there would be left out of the project without a word: the page is not
    // left until each listed source is there or removed from the list.
    CStringArray listed;
    if (m_tree.m_hWnd) m_tree.GetFiles(listed);
    CString missing;
    for (int i = 0; i < listed.GetSize(); ++i)
        if (GetPathKind(listed[i]) != 0) missing += "\n\"" + listed[i] + "\"";
    if (!missing.IsEmpty()) {
        ShowMessage(2, "These source files are not there (or are no files):" + missing +
                           "\nPut them back, or remove them from the list.",
                    MB_OK, "");
        return FALSE;
    }
    // The project's list is replaced from here on; a refusal above leaves the earlier list
    // untouched.
    settings.m_makefileList.RemoveAll();
    if (m_tree.m_hWnd) m_tree.GetFiles(settings.m_makefileList);
    UpdateData(TRUE);
    COptionParserLibrary* options = GetGeneratorContext()->m_optionParserLibrary.get();
    if (options) {
        // Options from an earlier visit are removed whether or not new ones are imported, so
        // clearing the import box and leaving the page again takes them out.
        options->RemoveFileOptions();
        if (m_bImportOptions)
            options->ConvertImportedOptions(settings.GetToolchainName(), settings.m_makefileList,
                                            m_fileOptions, m_globalOptions);
    }
    if (settings.m_familyKind == FamilyVorta) settings.BuildCompilerOptionSets();
    if (settings.m_familyKind == FamilyKalyx) settings.BuildOptionLists();
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CGeneratorSheet::IDC_OWN_FINISH, TRUE);
    return CPropertyPage::OnKillActive();
}
