/*
 * Edits the project's RTOS choice and its list of start-up files through controls that narrow one
 * another. The target type's filter texts decide which RTOS names FillRtosList offers, the RTOS
 * decides which start-up types OnRtosChanged offers, and the type decides which files
 * OnStartupTypeChanged puts into the tree. The tree is what Apply stores in the settings.
 * m_userFiles keeps the list of the type "USER" apart, so that it outlives a switch to another
 * type. For the project kinds named in FixedStartup the start-up part is disabled.
 */
#include "generator/wizard/pages/PageRTOS.h"

#include <algorithm>
#include <iterator>

#include "generator/engine/AddonLibrary.h"
#include "generator/engine/FileTree.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/ProjectQueries.h"
#include "generator/engine/StringIds.h"
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"

namespace {
enum : UINT {
    IDS_OSTREL_FILTER = 203,
};
// The order follows TypeCLinkage to TypeUser, so a position here is the type's index. The texts
// are also the keys passed to GetRtosFileTypes and the values Apply stores, so changing a spelling
// changes what is looked up and saved.
const char* const kStartupTypes[] = {"Default C Linkege", "Default Assembly Linkege", "Default", "USER"};
} // namespace

BEGIN_MESSAGE_MAP(CPageRTOS, CPropertyPage)
ON_CBN_SELCHANGE(IDC_TARGET_TYPE, OnTargetTypeChanged)
ON_CBN_SELCHANGE(IDC_RTOS, OnRtosChanged)
ON_CBN_SELCHANGE(IDC_STARTUP_TYPE, OnStartupTypeChanged)
ON_NOTIFY(TVN_SELCHANGEDA, IDC_FILE_TREE, OnTreeSelChanged)
ON_BN_CLICKED(IDC_ADD, OnAdd)
ON_BN_CLICKED(IDC_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_SHOW_PATH, OnShowPath)
END_MESSAGE_MAP()

CProjectSettings& CPageRTOS::Settings() const {
    return *GetGeneratorContext()->m_projectSettings;
}

// Only the check box goes through data exchange. The combos are read and set directly by
// SelectedText and SelectText, whatever UpdateData does.
void CPageRTOS::DoDataExchange(CDataExchange* dx) {
    DDX_Check(dx, IDC_SHOW_PATH, m_bShowPath);
}

BOOL CPageRTOS::OnInitDialog() {
    BOOL answer = CPropertyPage::OnInitDialog();
    m_targetType.SubclassDlgItem(IDC_TARGET_TYPE, this);
    m_targetType.Build();
    m_add.SubclassDlgItem(IDC_ADD, this);
    m_remove.SubclassDlgItem(IDC_REMOVE, this);
    m_tree.SubclassDlgItem(IDC_FILE_TREE, this);
    m_add.SetBitmap(6002);
    m_remove.SetBitmap(171);
    CString groups = GetFileExtensionsText(*GetGeneratorContext());
    // The pairs go first; replacing the single line feeds first would leave a stray carriage
    // return in front of each tab.
    groups.Replace("\r\n", "\t");
    groups.Replace('\n', '\t');
    groups += "\tConfiguration file|TEXT|CFG";
    m_tree.Init("Project", groups);
    m_tree.SelectItem(m_tree.GetRootItem());
    UpdateData(FALSE);
    return answer;
}

// Gives an empty text when the control is missing or nothing is selected, which equals none of the
// start-up type names.
CString CPageRTOS::SelectedText(int id) const {
    auto* list = static_cast<CComboBox*>(GetDlgItem(id));
    CString text;
    if (list && list->GetCurSel() >= 0) list->GetLBText(list->GetCurSel(), text);
    return text;
}

// In an empty list index 0 does not exist either, so nothing gets selected.
void CPageRTOS::SelectText(int id, const CString& text) {
    auto* list = static_cast<CComboBox*>(GetDlgItem(id));
    // The first entry that matches regardless of case, else the first entry.
    if (list) list->SetCurSel(std::max(list->FindStringExact(-1, text), 0));
}

bool CPageRTOS::FixedStartup() const {
    int kind = Settings().m_projectKind;
    return kind == ProjectLibrary || kind == ProjectEmptyApplication || kind == ProjectImportMakefile;
}

// The order of the steps matters: the library is loaded before FillRtosList reads its names, and
// the target type is selected before its filters are asked for. m_userFiles is filled before
// OnRtosChanged, which rebuilds the tree from it when the type is "USER".
BOOL CPageRTOS::OnSetActive() {
    CGeneratorContext& context = *GetGeneratorContext();
    CProjectSettings& settings = Settings();
    if (context.m_addonLibrary)
        context.m_addonLibrary->LoadRtosAndDebuggers(context.m_generatorFolder, settings.GetToolchainName());
    m_targetType.SelectByText(settings.m_rtosTexts[0]);
    FillRtosList();
    SelectText(IDC_RTOS, settings.GetRtosName());
    SelectText(IDC_STARTUP_TYPE, settings.GetStartupFileType());
    m_userFiles.RemoveAll();
    if (GetStartupTypeIndex() == TypeUser) m_userFiles.Copy(settings.m_startupFiles);
    m_bShowPath = settings.m_rtosNumber;
    UpdateData(FALSE);
    OnRtosChanged();
    m_tree.ShowFullPaths(m_bShowPath == 1);
    return CPropertyPage::OnSetActive();
}

void CPageRTOS::OnTargetTypeChanged() {
    FillRtosList();
    OnStartupTypeChanged();
    UpdateButtons();
}

// Offers the names "none" and "" whatever the filters say, and the rest when there are no filters
// or the name contains one of them, with case respected. With the filters "A1" and "B2", "Core-B2"
// is listed and "Core-C3" is not. The earlier choice is selected again if it is still offered,
// else the first entry.
void CPageRTOS::FillRtosList() {
    CString remembered = SelectedText(IDC_RTOS);
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_RTOS));
    if (!list) return;
    list->ResetContent();
    CStringArray filters;
    m_targetType.GetFilterTexts(filters);
    const CAddonLibrary* addon = GetGeneratorContext()->m_addonLibrary.get();
    for (int i = 0; addon && i < addon->m_rtosNames.GetSize(); ++i) {
        const CString& name = addon->m_rtosNames[i];
        bool offered = name == "none" || name.IsEmpty() || filters.GetSize() == 0;
        for (int f = 0; !offered && f < filters.GetSize(); ++f)
            offered = name.Find(filters[f]) >= 0;
        if (offered) list->AddString(name);
    }
    SelectText(IDC_RTOS, remembered);
}

// Rebuilds the start-up types for the selected RTOS. A linkage type is offered only if the library
// has files for it, "Default" only with the RTOS "none", and "USER" in both cases. The old type is
// read before the list is emptied. If it is not offered again the first entry takes its place:
// "Default" turns into "Default C Linkege" when an RTOS with such files is picked.
void CPageRTOS::OnRtosChanged() {
    if (FixedStartup()) return;
    CString remembered = SelectedText(IDC_STARTUP_TYPE);
    auto* types = static_cast<CComboBox*>(GetDlgItem(IDC_STARTUP_TYPE));
    auto* rtos = static_cast<CComboBox*>(GetDlgItem(IDC_RTOS));
    if (types && rtos && rtos->GetCurSel() >= 0) {
        CString name = SelectedText(IDC_RTOS);
        types->ResetContent();
        if (name != "none") {
            const CAddonLibrary* addon = GetGeneratorContext()->m_addonLibrary.get();
            for (int type : {TypeCLinkage, TypeAssemblyLinkage})
                if (addon && !addon->GetRtosFileTypes(name, kStartupTypes[type]).IsEmpty())
                    types->AddString(kStartupTypes[type]);
            types->AddString(kStartupTypes[TypeUser]);
        } else {
            types->AddString(kStartupTypes[TypeDefault]);
            types->AddString(kStartupTypes[TypeUser]);
        }
    }
    SelectText(IDC_STARTUP_TYPE, remembered);
    OnStartupTypeChanged();
    UpdateButtons();
}

// Rebuilds the tree from the source that belongs to the type: the library's files for the linkage
// types, with the configuration files in front, m_userFiles for "USER", and the project's stored
// files for "Default". With no type selected the tree ends up empty.
void CPageRTOS::OnStartupTypeChanged() {
    CString type = SelectedText(IDC_STARTUP_TYPE);
    CStringArray files;
    if (type == kStartupTypes[TypeCLinkage] || type == kStartupTypes[TypeAssemblyLinkage]) {
        const CAddonLibrary* addon = GetGeneratorContext()->m_addonLibrary.get();
        CString rtos = SelectedText(IDC_RTOS);
        if (addon)
            SplitString(addon->GetRtosFileTypes(rtos, "Configuration file") + "|" +
                            addon->GetRtosFileTypes(rtos, type),
                        "|", files);
    } else if (type == kStartupTypes[TypeUser]) {
        // Has to be a copy: AddStartupFiles empties m_userFiles before it reads the tree back into
        // it.
        files.Copy(m_userFiles);
    } else if (type == kStartupTypes[TypeDefault]) {
        files.Copy(Settings().m_startupFiles);
    }
    m_tree.RemoveAll();
    AddStartupFiles(files);
}

// Adds to what the tree already holds, so a caller that wants a fresh list clears the tree first.
// The user's list is then read from the tree and not from the argument, because OnAdd passes just
// the new files.
void CPageRTOS::AddStartupFiles(const CStringArray& files) {
    m_tree.AddFiles(files);
    UpdateButtons();
    if (SelectedText(IDC_STARTUP_TYPE) == kStartupTypes[TypeUser]) {
        m_userFiles.RemoveAll();
        m_tree.GetFiles(m_userFiles);
    }
}

void CPageRTOS::UpdateButtons() {
    if (FixedStartup()) {
        for (int id : {IDC_TYPE_LABEL, IDC_STARTUP_TYPE, IDC_FILES_LABEL, IDC_FILE_TREE, IDC_ADD,
                       IDC_ADD_LABEL, IDC_REMOVE, IDC_REMOVE_LABEL, IDC_SHOW_PATH})
            if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
        return;
    }
    bool user = SelectedText(IDC_STARTUP_TYPE) == kStartupTypes[TypeUser];
    bool fileItem = false;
    // The item's image tells a file, present or missing, from the other nodes; Remove is enabled
    // only for a file, and only with the type "USER".
    if (HTREEITEM selected = m_tree.GetSelectedItem()) {
        int image = 0, selectedImage = 0;
        m_tree.GetItemImage(selected, image, selectedImage);
        fileItem = image == kFileImage || image == kMissingFileImage;
    }
    for (int id : {IDC_ADD, IDC_ADD_LABEL})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(user);
    CWnd* remove = GetDlgItem(IDC_REMOVE);
    // Asked before the buttons change: a disabled window that keeps the focus takes no key input,
    // so the focus moves on to Add below.
    bool hadFocus = remove && ::GetFocus() == remove->m_hWnd;
    for (int id : {IDC_REMOVE, IDC_REMOVE_LABEL})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(user && fileItem);
    if (!(user && fileItem) && hadFocus)
        if (CWnd* add = GetDlgItem(IDC_ADD)) add->SetFocus();
}

void CPageRTOS::OnTreeSelChanged(NMHDR*, LRESULT* result) {
    UpdateButtons();
    *result = 0;
}

void CPageRTOS::OnAdd() {
    int family = Settings().m_familyKind;
    UINT filterId = family == FamilyOstrel ? IDS_OSTREL_FILTER
                    : family == FamilyQuorra || family == FamilyZephral || family == FamilyTessel
                        ? IDS_TESSEL_GROUP_FILTER
                        : IDS_PROJECT_FILTER;
    CString title = RequiredString(IDS_ADD_TITLE);
    CString filter = RequiredString(filterId);
    // CFileDialog expects the parts of its filter separated by "|", while the resource text has
    // line feeds.
    filter.Replace('\n', '|');
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT, filter, this);
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK) return;
    CStringArray files;
    for (POSITION p = dialog.GetStartPosition(); p;)
        files.Add(dialog.GetNextPathName(p));
    AddStartupFiles(files);
}

void CPageRTOS::OnRemove() {
    m_tree.RemoveSelected();
    // The user's list follows the tree, so that switching the type away and back keeps the removal.
    if (SelectedText(IDC_STARTUP_TYPE) == kStartupTypes[TypeUser]) {
        m_userFiles.RemoveAll();
        m_tree.GetFiles(m_userFiles);
    }
}

void CPageRTOS::OnShowPath() {
    UpdateData(TRUE);
    m_tree.ShowFullPaths(m_bShowPath == 1);
}

// Compares without regard to case and gives TypeNone (-1) for an empty or unknown text. It also
// records the result in m_nStartupType, which is why Apply calls it and ignores the return value.
int CPageRTOS::GetStartupTypeIndex() {
    CString text = SelectedText(IDC_STARTUP_TYPE);
    const auto* at = std::find_if(std::begin(kStartupTypes), std::end(kStartupTypes),
                                  [&text](const char* type) { return text.CompareNoCase(type) == 0; });
    m_nStartupType =
        at == std::end(kStartupTypes) ? TypeNone : static_cast<int>(at - std::begin(kStartupTypes));
    return m_nStartupType;
}

// Stores the target type's text in any case, but leaves the stored RTOS or start-up type as it was
// when its combo has no selection. The file list is the one the tree shows, whichever type filled
// it.
bool CPageRTOS::Apply() {
    UpdateData(TRUE);
    CProjectSettings& settings = Settings();
    settings.m_rtosTexts[0] = SelectedText(IDC_TARGET_TYPE);
    if (auto* rtos = static_cast<CComboBox*>(GetDlgItem(IDC_RTOS)); rtos && rtos->GetCurSel() >= 0)
        settings.m_rtosTexts[1] = SelectedText(IDC_RTOS);
    if (auto* types = static_cast<CComboBox*>(GetDlgItem(IDC_STARTUP_TYPE)); types && types->GetCurSel() >= 0)
        settings.m_rtosTexts[2] = SelectedText(IDC_STARTUP_TYPE);
    GetStartupTypeIndex();
    CStringArray files;
    m_tree.GetFiles(files);
    settings.SetStartupFiles(files);
    // OnSetActive reads this number back as the state of the check box.
    settings.m_rtosNumber = m_bShowPath;
    return true;
}

LRESULT CPageRTOS::OnWizardNext() {
    // A result of -1 keeps the wizard on this page.
    if (!Apply()) return -1;
    return CPropertyPage::OnWizardNext();
}

BOOL CPageRTOS::OnKillActive() {
    if (!Apply()) return -1;
    return CPropertyPage::OnKillActive();
}
