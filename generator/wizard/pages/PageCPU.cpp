/*
 * Lets the user pick toolchain version, CPU series and CPU type, and turns the choice into a
 * definition file and a generation plan. Choosing a version stores it, replans the later pages and
 * rebuilds the series list; choosing a series rebuilds the type list. Leaving the page commits the
 * choice: the selection is read, the definition located, and for an import the CPU and SBR address
 * are written into the option sets. For a Vorta import a series entry also names an operating
 * mode, which filters the types and picks the definition. The choice is shared through the sheet's
 * settings and the generator context.
 */
#include "generator/wizard/pages/PageCPU.h"

#include <vector>

#include "generator/engine/CompilerOptionSet.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/Number.h"
#include "generator/engine/OptionList.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/StringIds.h"
#include "generator/engine/TargetCpuList.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/WizardFrame.h"
#include "generator/wizard/pages/OptionPageParts.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/Profile.h"

namespace {
enum : UINT {
    IDC_QUESTION = 8060,
    IDC_HINT = 8042,
    IDC_VERSIONS = 8004,
    IDC_TYPE_LABEL = 1098,
    IDC_SERIES = 1060,
    IDC_TYPES = 1056,
    IDS_GROUP_QUESTION = 147,
    IDS_ILLEGAL_DIRECTORY = 19013,
};


// A word's place is the operating mode number stored in the settings and is also the place of its
// letter in N, A, M, X. Entries are searched for these words, so their spelling must match the
// texts in kOperatingModes.
const char* const kModeWords[] = {"Normal", "Advanced", "Middle", "Maximum"};
// A word's place is the address space number. The words are looked for inside the entry text, so
// none may be part of another: "1M byte" does not occur in "16M byte".
const char* const kSpaceWords[] = {"1M byte", "16M byte", "256M byte", "4G byte"};
static_assert(CountOf(kModeWords) == CountOf(kSpaceWords), "one walk reads both word lists");

// For these kinds the type list stays disabled and nothing is selected in it, so m_cpuType is read
// as empty.
bool IsTypeListLocked(int projectKind) {
    return projectKind == ProjectLibrary || projectKind == ProjectDemonstration || projectKind == ProjectEmptyApplication;
}

} // namespace

// Entry i names the CPU of code row i: the first series in its nine modes in the rows' order, the
// two cores, then the other series with a mode (or none) for each of their rows.
const OperatingModeEntry kOperatingModes[26] = {
    {"V1", "Vorta/V1 Maximum 4G byte"},
    {"V1", "Vorta/V1 Maximum 256M byte"},
    {"V1", "Vorta/V1 Advanced 4G byte"},
    {"V1", "Vorta/V1 Advanced 256M byte"},
    {"V1", "Vorta/V1 Advanced 16M byte"},
    {"V1", "Vorta/V1 Advanced 1M byte"},
    {"V1", "Vorta/V1 Middle 16M byte"},
    {"V1", "Vorta/V1 Middle 1M byte"},
    {"V1", "Vorta/V1 Normal"},
    {"KQ-7", "VortaS/KQ-7"},
    {"WJ2", "Vorta/WJ2"},
    {"V2", "Vorta/V2 Normal"},
    {"V2", "Vorta/V2 Advanced 16M byte"},
    {"V2", "Vorta/V2 Advanced 4G byte"},
    {"V2", "Vorta/V2 Maximum 16M byte"},
    {"V2", "Vorta/V2 Maximum 4G byte"},
    {"V3", "Vorta/V3 Normal"},
    {"V3", "Vorta/V3 Advanced 16M byte"},
    {"V3", "Vorta/V3 Advanced 4G byte"},
    {"V3", "Vorta/V3 Maximum 16M byte"},
    {"V3", "Vorta/V3 Maximum 4G byte"},
    {"V4", "Vorta/V4 Normal"},
    {"V4", "Vorta/V4 Advanced 16M byte"},
    {"V4", "Vorta/V4 Advanced 4G byte"},
    {"V5", "Vorta/V5"},
    {"V6", "Vorta/V6"},
};

BEGIN_MESSAGE_MAP(CPageCPU, CPropertyPage)
ON_LBN_SELCHANGE(IDC_SERIES, OnSeriesChange)
ON_CBN_SELCHANGE(IDC_VERSIONS, OnToolchainVersionChange)
ON_LBN_SELCHANGE(IDC_TYPES, UpdateButtons)
END_MESSAGE_MAP()

CListBox* CPageCPU::SeriesList() {
    return static_cast<CListBox*>(GetDlgItem(IDC_SERIES));
}
CListBox* CPageCPU::TypeList() {
    return static_cast<CListBox*>(GetDlgItem(IDC_TYPES));
}
CComboBox* CPageCPU::VersionList() {
    return static_cast<CComboBox*>(GetDlgItem(IDC_VERSIONS));
}

bool CPageCPU::IsImport() const {
    return m_sheet->Settings().m_projectKind == ProjectImportMakefile;
}

void CPageCPU::DoDataExchange(CDataExchange* dx) {
    DDX_LBIndex(dx, IDC_SERIES, m_seriesIndex);
    // The type is the selected entry's text; no selection reads as empty.
    CListBox* types = TypeList();
    if (dx->m_bSaveAndValidate) {
        int selected = types ? types->GetCurSel() : LB_ERR;
        if (selected == LB_ERR)
            m_cpuType.Empty();
        else
            types->GetText(selected, m_cpuType);
    } else if (types) {
        // A type that the list does not hold gives -1 here as well, which clears the selection.
        types->SetCurSel(m_cpuType.IsEmpty() ? -1 : types->FindStringExact(-1, m_cpuType));
    }
}

BOOL CPageCPU::OnSetActive() {
    m_sheet->m_coreState = 0;
    int active = m_sheet->GetActiveIndex();
    // The lists are filled anew when the page is reached from a lower index. Coming back from a
    // later page, say from 2 to 0, keeps the lists and the choice made in them.
    if (m_sheet->m_lastActivePage < active) InitialiseSelection();
    m_sheet->m_lastActivePage = active;
    if (IsTesselGroupFamily(m_sheet->Settings().m_familyKind)) {
        CString question, label, hint;
        question.LoadString(IDS_GROUP_QUESTION);
        label.LoadString(IDS_GROUP_LABEL);
        hint.LoadString(IDS_GROUP_HINT);
        SetDlgItemText(IDC_QUESTION, question);
        SetDlgItemText(IDC_TYPE_LABEL, label);
        SetDlgItemText(IDC_HINT, hint);
    }
    // Brings m_seriesIndex and m_cpuType in line with the lists, whether they were just filled or
    // kept.
    UpdateData(TRUE);
    UpdateButtons();
    return CPropertyPage::OnSetActive();
}

// The steps build on each other: the version gives the toolchain, the toolchain gives the profile,
// and PrepareSeries reads the profile to build the series. Sorting works on a copy, so the
// settings keep their own order of versions.
void CPageCPU::InitialiseSelection() {
    CComboBox* versions = VersionList();
    versions->ResetContent();
    CStringArray sorted;
    sorted.Copy(m_sheet->Settings().m_toolchainVersions);
    SortStringArray(sorted, true);
    for (int i = 0; i < sorted.GetSize(); ++i) versions->AddString(sorted[i]);
    versions->SetCurSel(0);
    // Setting the selection from code sends no change notification, so the version is applied by
    // hand.
    ApplyToolchainVersionChoice();
    if (!PrepareSeries()) return;
    CProjectSettings& settings = m_sheet->Settings();
    m_disabled = false;
    // An import preselects the CPU its option sets name; the other cases below start with the
    // first series and a cleared SBR address.
    if ((settings.m_familyKind == FamilyKalyx || settings.m_familyKind == FamilyVorta) && IsImport()) {
        SelectImportedCpu();
        return;
    }
    FillSeriesList();
    SeriesList()->SetCurSel(0);
    m_seriesIndex = 0;
    settings.m_cpuGroupIndex = 0;
    settings.m_sbrMode = 0;
    settings.m_sbrAddress = "H'0";
    ShowCpuTypes(0);
    if (!IsTypeListLocked(settings.m_projectKind)) TypeList()->SetCurSel(0);
    UpdateButtons();
}

// Steps 3 to 6 of the first entry; false when the page ends up disabled (the message shown).
bool CPageCPU::PrepareSeries() {
    CProjectSettings& settings = m_sheet->Settings();
    CString profile = GetProfilePath();
    settings.m_fileSetKind = static_cast<int>(GetPrivateProfileIntA("Generation File Set", "FileSet", 0, profile));
    // A C startup application needs a file set other than 0, and a profile without the key reads
    // as 0. Such a profile ends in the same message as one without CPU data.
    bool usable = !(m_sheet->m_wizardProjectKind == ProjectCStartupApplication && settings.m_fileSetKind == 0);
    // The directory test applies to the Tessel group alone, and a profile without SP_Support
    // counts as one that does not support such names.
    if (usable && IsTesselGroupFamily(settings.m_familyKind) &&
        GetPrivateProfileIntA("Directory Support", "SP_Support", 0, profile) == 0 &&
        HasIllegalNameChar(settings.GetProjectDirectory())) {
        m_disabled = true;
        ShowMessageId(3, IDS_ILLEGAL_DIRECTORY, MB_OK | MB_ICONSTOP, nullptr);
        UpdateButtons();
        return false;
    }
    if (usable && m_sheet->BuildCpuTypeLists()) return true;
    m_disabled = true;
    ShowMessageId(3, IDS_NO_TOOLCHAIN_DATA, MB_OK | MB_ICONSTOP, nullptr);
    ShowNoToolchainData();
    UpdateButtons();
    return false;
}

// The version is stored before the pages are planned, because the plan compares the major number
// and asks for the Orvi core by version. With nothing selected the version is empty and the major
// number 0.
void CPageCPU::ApplyToolchainVersionChoice() {
    CString version;
    CComboBox* versions = VersionList();
    int selected = versions->GetCurSel();
    if (selected != CB_ERR) versions->GetLBText(selected, version);
    SelectToolchainVersion(version);
    m_sheet->UpdateWizardPages();
}

void CPageCPU::SelectToolchainVersion(const CString& version) {
    // The major number is the digits before the first dot; the reading stops there.
    int major = sx::AtoI(version);
    m_sheet->m_toolchainVersion = version;
    m_sheet->m_toolchainMajor = major;
    CGeneratorContext& context = m_sheet->Context();
    context.m_toolchainMajor = major;
    CProjectSettings& settings = m_sheet->Settings();
    settings.SelectToolchain(version);
    // The arguments are read back from the settings, so SelectToolchain has to run first. The
    // profile path is set only when the list was read with result 0.
    if (ReadToolchainList(settings.GetToolchainName(), settings.GetToolchainVersion(), settings.GetToolchainFolder(),
                          settings.GetGeneratorFolder()) == 0)
        context.m_toolchainProfile->SetToolchainProfilePath(GetProfilePath());
}

void CPageCPU::OnToolchainVersionChange() {
    ApplyToolchainVersionChoice();
    if (!PrepareSeries()) return;
    // Opens the page again when the version chosen before had no usable data. The imported CPU is
    // not looked up again here: the first series is selected for imports too.
    m_disabled = false;
    FillSeriesList();
    SeriesList()->SetCurSel(0);
    m_seriesIndex = 0;
    ShowCpuTypes(0);
    // Filling the type list enables it: a locked list is locked again, without a choice.
    if (TypeList()->IsWindowEnabled() && !IsTypeListLocked(m_sheet->Settings().m_projectKind))
        TypeList()->SetCurSel(0);
    UpdateButtons();
}

void CPageCPU::FillSeriesList() {
    CListBox* series = SeriesList();
    series->ResetContent();
    bool vortaImport = m_sheet->Settings().m_familyKind == FamilyVorta && IsImport();
    for (size_t i = 0; i < m_sheet->m_series.size(); ++i) {
        CpuSeriesRecord* record = m_sheet->m_series[i].get();
        // Series without types are left out, so a place in the list can differ from the place in
        // m_series; StoreSeriesIndex finds the latter by name.
        if (record->types.IsEmpty()) continue;
        if (vortaImport) {
            FillOperatingModes(record->name);
        } else {
            series->AddString(ShownSeriesName(record->name));
        }
    }
    UpdateEmptyListBox(series);
}

// Adds the entries of one series whose mode at least one of its types can make; the search stops
// at the first such type. The address space is not tested, so the two Maximum entries of V1 appear
// or stay out together. A series without a record adds nothing.
void CPageCPU::FillOperatingModes(const CString& name) {
    CListBox* series = SeriesList();
    const CpuSeriesRecord* record = nullptr;
    for (const auto& candidate : m_sheet->m_series)
        if (candidate->name == name) record = candidate.get();
    for (const OperatingModeEntry& entry : kOperatingModes) {
        if (name != entry.series) continue;
        bool made = false;
        for (POSITION pos = record ? record->types.GetHeadPosition() : nullptr; pos && !made;)
            made = DefinesMode(name, record->types.GetNext(pos), ModeOfEntry(entry.text));
        if (made) series->AddString(entry.text);
    }
}

// The match is on the whole text: "Vorta/V1 Normal" gives 8 and "Vorta/WJ2" gives 10.
// ApplyImportedCpu stores this row as the code index of the option sets.
int CPageCPU::ImportedCpuRow(const CString& entry) {
    // The entry's place in the whole operating-mode table, not in the list, which holds only what
    // the installed data can make.
    for (int i = 0; i < CountOf(kOperatingModes); ++i)
        if (entry == kOperatingModes[i].text) return i;
    return -1;
}

CString CPageCPU::ShownEntry() {
    CString entry;
    const int chosen = SeriesList() ? SeriesList()->GetCurSel() : LB_ERR;
    if (chosen != LB_ERR) SeriesList()->GetText(chosen, entry);
    return entry;
}

// "Vorta/V2 Advanced 4G byte" gives 1. An entry that names no mode, such as "Vorta/V5", or an
// empty one gives -1, which the callers take as no restriction.
int CPageCPU::ModeOfEntry(const CString& entry) {
    for (int i = 0; i < CountOf(kModeWords); ++i)
        if (entry.Find(kModeWords[i]) != -1) return i;
    return -1;
}

// Tells from the definition files whether a type can run in a mode. Mode 1 needs the file with the
// letter A; mode 0 accepts the one with N or the one without a letter; -1 accepts any of the five.
bool CPageCPU::DefinesMode(const CString& series, const CString& type, int mode) {
    static const char* const kLetters[] = {"N", "A", "M", "X"};
    static_assert(CountOf(kLetters) == CountOf(kModeWords), "a letter for each mode");
    CString other;
    other.LoadString(IDS_OTHER);
    CString folder = GetProfileFolder();
    if (m_sheet->m_seriesFolderStructure) folder += series + "\\";
    // "Other" has no definition of its own name and stands for the one named after the series.
    const CString base = folder + (type == other ? series : type);
    CToolchainProfile& profile = *m_sheet->Context().m_toolchainProfile;
    // The path is taken by value, so applying the macros to it leaves the caller's string alone.
    auto exists = [&profile](CString path) {
        profile.ApplySeriesFolderMacros(path);
        return PathExists(path);
    };
    // A definition without a mode letter is a normal-mode CPU's: its options name the normal mode.
    if ((mode <= 0) && exists(base + ".pgd")) return true;
    if (mode >= 0) return exists(base + kLetters[mode] + ".pgd");
    for (const char* letter : kLetters)
        if (exists(base + letter + ".pgd")) return true;
    return false;
}

void CPageCPU::GetSeriesText(int index, CString& text) {
    CListBox* series = SeriesList();
    if (!series) return;
    series->GetText(index, text); // empty for no entry
    if (!IsImport()) return;
    text = text.SpanExcluding(" ");
    // The longest prefix goes first: with "Vorta" tried first, "VortaS/KQ-7" would become "S/KQ-7"
    // instead of "KQ-7". "Vorta/V1 Maximum 4G byte" has already been cut to "Vorta/V1" and ends as
    // "V1".
    for (const char* word : {"VortaS/", "Vorta/", "Vorta"}) text.Replace(word, "");
}

void CPageCPU::ShowCpuTypes(int index) {
    CListBox* types = TypeList();
    types->ResetContent();
    CString name;
    GetSeriesText(index, name);
    name = SeriesOfShownName(name);
    for (size_t i = 0; i < m_sheet->m_series.size(); ++i) {
        CpuSeriesRecord* record = m_sheet->m_series[i].get();
        if (record->name != name) continue;
        CStringArray list;
        // A Vorta import's entry names a mode: only the types defined for it are offered.
        CString entry;
        if (m_sheet->Settings().m_familyKind == FamilyVorta && IsImport() && index >= 0)
            SeriesList()->GetText(index, entry);
        // Outside a Vorta import the entry is still empty here, so the mode is -1 and the series'
        // types are all offered.
        const int mode = ModeOfEntry(entry);
        for (POSITION pos = record->types.GetHeadPosition(); pos;) {
            const CString type = record->types.GetNext(pos);
            if (mode < 0 || DefinesMode(name, type, mode)) list.Add(type);
        }
        // "Other" takes the series' own definition, which must make the entry's mode too.
        CString other;
        other.LoadString(IDS_OTHER);
        FillCpuTypeList(*types, list, mode < 0 || DefinesMode(name, other, mode));
        break;
    }
    UpdateEmptyListBox(types);
}

// Adds to the list ShowCpuTypes has emptied.
void CPageCPU::FillCpuTypeList(CListBox& list, const CStringArray& types, bool withOther) {
    CString other;
    if (!other.LoadString(IDS_OTHER)) {
        AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return;
    }
    // "Other" is skipped in the walk, so it appears at most once and only when the caller allows
    // it.
    for (int i = 0; i < types.GetSize(); ++i)
        if (types[i] != other) list.AddString(types[i]);
    if (withOther) list.AddString(other);
}

// The word is for display only: the callers have set m_disabled, and UpdateButtons then disables
// both lists.
void CPageCPU::ShowNoToolchainData() {
    SeriesList()->ResetContent();
    TypeList()->ResetContent();
    SeriesList()->AddString("none");
    TypeList()->AddString("none");
}

void CPageCPU::OnSeriesChange() {
    // An import's entries of one series differ in their mode, which decides the types offered: the
    // type list follows the entry, not only the series.
    auto chosen = [this] {
        CString text;
        GetSeriesText(m_seriesIndex, text);
        CString entry;
        if (IsImport() && m_seriesIndex >= 0 && SeriesList()) SeriesList()->GetText(m_seriesIndex, entry);
        return text + "\n" + entry;
    };
    // Taken before the new selection is read, while m_seriesIndex still holds the old one.
    // Choosing the same entry again then keeps the type already picked, while going from "Vorta/V2
    // Normal" to "Vorta/V2 Advanced 16M byte" refills the types although the series is the same.
    const CString before = chosen();
    ReadSeriesSelection();
    const CString after = chosen();
    if (before != after) {
        ShowCpuTypes(m_seriesIndex);
        if (!IsTypeListLocked(m_sheet->Settings().m_projectKind)) TypeList()->SetCurSel(0);
    }
    UpdateButtons();
}

// One exchange reads both lists; the series name and its stored index are then derived from
// m_seriesIndex, so the three agree after the call.
void CPageCPU::ReadSeriesSelection() {
    UpdateData(TRUE);
    CString name;
    GetSeriesText(m_seriesIndex, name);
    m_seriesName = SeriesOfShownName(name);
    StoreSeriesIndex();
}

// Stores the place in m_series, not in the list: if the first record has no types, the first entry
// shown is stored as 1. The list position is kept only when no record has the name.
void CPageCPU::StoreSeriesIndex() {
    CProjectSettings& settings = m_sheet->Settings();
    for (size_t i = 0; i < m_sheet->m_series.size(); ++i) {
        if (m_sheet->m_series[i]->name == m_seriesName) {
            settings.m_cpuGroupIndex = static_cast<int>(i);
            return;
        }
    }
    settings.m_cpuGroupIndex = m_seriesIndex;
}

void CPageCPU::UpdateButtons() {
    // The page's controls exist only while its window does.
    if (!m_hWnd) return;
    CProjectSettings& settings = m_sheet->Settings();
    SeriesList()->EnableWindow(!m_disabled);
    TypeList()->EnableWindow(!m_disabled && !IsTypeListLocked(settings.m_projectKind));
    bool selected = true;
    bool sbr = true;
    if (IsImport()) {
        selected = SeriesList()->GetCurSel() != LB_ERR && TypeList()->GetCurSel() != LB_ERR;
        // The address check also writes the accepted address into the settings and option sets. A
        // refused address holds back Finish but leaves Next enabled.
        if (settings.m_familyKind == FamilyVorta) sbr = selected && ApplyImportedSbr();
    }
    bool last = m_sheet->GetActiveIndex() == m_sheet->GetPageCount() - 1;
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CGeneratorSheet::IDC_NEXT, !m_disabled && !last && selected);
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CGeneratorSheet::IDC_OWN_FINISH, !m_disabled && selected && sbr);
}

LRESULT CPageCPU::OnWizardNext() {
    CProjectSettings& settings = m_sheet->Settings();
    if (settings.m_familyKind != FamilyKalyx) return CPropertyPage::OnWizardNext();
    int selected = SeriesList()->GetCurSel();
    // 3 and 4 are places in the list as shown, so a change in which series are listed, or in their
    // order, changes which ones count as core capable.
    settings.m_coreCapable = (selected == 3 || selected == 4) ? settings.m_coreGenerator : 0;
    // Returning a page's dialog id makes the wizard jump there, which passes over the core page
    // that may stand between.
    if (settings.m_coreCapable == 0) return CPageOptionKalyx::IDD;
    return CPropertyPage::OnWizardNext();
}

BOOL CPageCPU::OnKillActive() {
    if (!CommitSelection()) {
        // Back still leaves; Next and Finish stay here, with a word also for a missing Kalyx file.
        if (m_sheet->m_goingBack) return CPropertyPage::OnKillActive();
        if (m_commitSilent) AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return FALSE;
    }
    // Without a selected series the settings keep the series and type they had.
    if (SeriesList()->GetCurSel() == LB_ERR) return CPropertyPage::OnKillActive();
    CProjectSettings& settings = m_sheet->Settings();
    GetSeriesText(SeriesList()->GetCurSel(), settings.m_cpuSeries);
    settings.m_cpuSeries = SeriesOfShownName(settings.m_cpuSeries);
    settings.m_cpuType = m_cpuType;
    if (IsImport() && !ApplyImportedCpu()) return FALSE;
    if (settings.GetCpuSeries() == "KQ-7") {
        m_sheet->m_coreState = 1;
        if (settings.GetCpuType() == "Other") {
            // OnSetActive puts the core state back to 0, and it is decided again here each time a
            // KQ-7 is committed. For type "Other" the stack page also loses its values.
            m_sheet->m_coreState = 2;
            m_sheet->m_pageStack->stackSize.Empty();
            m_sheet->m_pageStack->stackPointer.Empty();
            m_sheet->m_pageStack->stackStart.Empty();
        }
    }
    return CPropertyPage::OnKillActive();
}

int CPageCPU::CommitSelection() {
    // Cleared first so that the flag tells of this attempt only; OnKillActive uses it to show a
    // message just where none has been shown.
    m_commitSilent = false;
    ReadSeriesSelection();
    if (!LocateDefinitionFile()) return 0;
    // Has to follow LocateDefinitionFile, which sets the operating mode to 0 when there are only
    // definitions with a mode letter; this call then stores the mode the entry names.
    if (IsImport() && !ApplyImportedCpu()) return 0;
    return 1;
}

// Finds the definition file for the series and type, points the profile at it and reads the
// generation plan from there. On the way it records which operating modes the CPU's definitions
// offer. False means the page cannot be committed.
bool CPageCPU::LocateDefinitionFile() {
    CString other;
    if (!other.LoadString(IDS_OTHER)) {
        AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return false;
    }
    CGeneratorContext& context = m_sheet->Context();
    CProjectSettings& settings = m_sheet->Settings();
    CToolchainProfile& profile = *context.m_toolchainProfile;
    int kind = settings.m_projectKind;
    if (IsTesselGroupFamily(settings.m_familyKind)) {
        CString path;
        settings.GetDefinitionFilePath(m_seriesName, m_cpuType, other, path);
        // The startup defaults below come from the profile, so it is pointed at the definition
        // first.
        profile.ExpandSeriesFolder(path);
        settings.m_startup.LoadDefaults(GetToolchainKind(settings.GetToolchainName()), profile.GetDialogSetting());
        if (!IsOutsideKindSet(kind)) return true;
        if (!m_sheet->ReadGenerationPlan()) {
            AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
            return false;
        }
        return true;
    }
    // These kinds have no type to choose, so no file is looked for and the variants follow from
    // the series. The series at place 0 gets 1 + 12 = 13, which AllowedOperatingModes reads as all
    // four modes; places 3, 4 and 5 get 1, Normal and Advanced; the rest get 0.
    if (kind == ProjectLibrary || kind == ProjectEmptyApplication) {
        if (settings.m_familyKind == FamilyVorta) {
            auto named = [this](int series) { return m_seriesName == kVortaSeriesNames[series]; };
            settings.m_definitionVariant = (named(0) || named(3) || named(4) || named(5)) ? 1 : 0;
            if (named(0)) settings.m_definitionVariant += 12;
        }
        settings.m_operatingMode = 0;
        settings.m_sbrMode = 0;
        settings.m_sbrAddress = "H'0";
        return true;
    }
    // A demonstration has its own definition, the series name with "d" added; "Other" uses the
    // series' definition.
    CString base = kind == ProjectDemonstration ? m_seriesName + "d" : (m_cpuType == other ? m_seriesName : m_cpuType);
    CString folder = GetProfileFolder();
    if (m_sheet->m_seriesFolderStructure) folder += m_seriesName + "\\";
    // A candidate is looked for where the series folder leads (the profile's series-folder names).
    auto expanded = [&profile](const CString& candidate) {
        profile.ExpandSeriesFolder(candidate);
        return profile.GetProfilePath();
    };
    CString path;
    if (settings.m_familyKind == FamilyKalyx) {
        path = expanded(folder + base + ".pgd");
        if (!PathExists(path)) {
            // The one failure that shows no message itself; OnKillActive shows it, except when the
            // user is going back.
            m_commitSilent = true;
            return false;
        }
    } else {
        CString plain = expanded(folder + base + ".pgd");
        CString n = expanded(folder + base + "N.pgd");
        CString a = expanded(folder + base + "A.pgd");
        CString m, x;
        m.Format("%s%s%s.pgd", folder.GetString(), base.GetString(), "M");
        x.Format("%s%s%s.pgd", folder.GetString(), base.GetString(), "X");
        m = expanded(m);
        x = expanded(x);
        bool hasPlain = PathExists(plain), hasN = PathExists(n), hasA = PathExists(a), hasM = PathExists(m), hasX = PathExists(x);
        if (!hasPlain && !hasN && !hasA && !hasM && !hasX) {
            AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
            return false;
        }
        // A definition without a mode letter wins over those with one, and variant 0 records that
        // there is no mode to choose.
        if (hasPlain) {
            path = plain;
            settings.m_definitionVariant = 0;
        } else {
            // N with A counts 1, N alone 2, A alone 3; M adds 4 and X adds 8. The path is the
            // first one found in the order N, A, M, X. With A and X present the variant is 3 + 8 =
            // 11 and the path is the A file.
            int variant = 0;
            if (hasN) {
                path = n;
                variant = hasA ? 1 : 2;
            } else if (hasA) {
                path = a;
                variant = 3;
            }
            if (hasM) {
                variant += 4;
                if (path.IsEmpty()) path = m;
            }
            if (hasX) {
                variant += 8;
                if (path.IsEmpty()) path = x;
            }
            settings.m_definitionVariant = variant;
            settings.m_operatingMode = 0;
        }
        // An import runs in the mode its entry names: the CPU is that mode's definition.
        const int mode = IsImport() ? ModeOfEntry(ShownEntry()) : -1;
        // A named mode overrides the first file found. Normal keeps the definition without a
        // letter when there is one and otherwise needs the N file. Both arrays are indexed by
        // mode, so their order must stay N, A, M, X.
        if (mode > 0 || (mode == 0 && !hasPlain)) {
            const bool has[] = {hasN, hasA, hasM, hasX};
            const CString files[] = {n, a, m, x};
            if (!has[mode]) {
                AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
                return false;
            }
            path = files[mode];
        } else if (IsImport() && mode < 0 && !hasPlain) {
            // An entry without a mode takes the mode of the definition found: the CPU's first.
            const std::vector<int> modes = AllowedOperatingModes(settings.m_definitionVariant);
            if (!modes.empty())
                settings.m_operatingMode = context.m_targetModel->m_operatingMode = modes.front();
        }
    }
    // Looking at the candidates left the profile at the last one tried, so it is set to the chosen
    // file before the plan is read.
    profile.ExpandSeriesFolder(path);
    if (!m_sheet->ReadGenerationPlan()) {
        AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return false;
    }
    return true;
}

// Makes a choice without using the lists: the first version whose CPU lists can be built, then the
// first series with types and its first type. The result is whether that CPU's definition was
// found; later versions are not tried after that.
int CPageCPU::ApplyDefaultSelection() {
    CStringArray versions;
    versions.Copy(m_sheet->Settings().m_toolchainVersions);
    SortStringArray(versions, true);
    for (int v = 0; v < versions.GetSize(); ++v) {
        SelectToolchainVersion(versions[v]);
        if (!m_sheet->BuildCpuTypeLists()) continue;
        int position = 0;
        m_seriesName.Empty();
        m_cpuType.Empty();
        for (size_t i = 0; i < m_sheet->m_series.size(); ++i) {
            CpuSeriesRecord* record = m_sheet->m_series[i].get();
            if (record->types.IsEmpty()) continue;
            m_seriesName = record->name;
            m_cpuType = record->types.GetHead();
            position = static_cast<int>(i);
            break;
        }
        m_sheet->Settings().m_cpuGroupIndex = position;
        return LocateDefinitionFile();
    }
    // RunWizardSheet tests this flag before it shows the sheet. An empty version list returns 0
    // without setting it.
    if (versions.GetSize() > 0) m_sheet->m_failed = true;
    return 0;
}

// Preselects the CPU on which the imported option sets of kinds 0, 3 and 4 agree. For Vorta, 11
// and 11 select "Vorta/V2 Normal", while 11 and 12 select nothing and leave the choice to the
// user. Without such sets index 0 is used.
void CPageCPU::SelectImportedCpu() {
    CProjectSettings& settings = m_sheet->Settings();
    CArray<int, int> indices;
    for (int i = 0; i < settings.m_optionSets.GetSize(); ++i) {
        if (settings.OptionSetsAreLists()) {
            auto* set = static_cast<COptionList*>(settings.m_optionSets[i]);
            if (set->m_kind == 0 || set->m_kind == 3 || set->m_kind == 4) indices.Add(set->m_cpu);
        } else {
            auto* set = static_cast<CCompilerOptionSet*>(settings.m_optionSets[i]);
            if (set->m_kind == 0 || set->m_kind == 3 || set->m_kind == 4) indices.Add(set->m_codeIndex);
        }
    }
    FillSeriesList();
    int common = 0;
    if (indices.GetSize() > 0) {
        common = indices[0];
        for (int i = 1; i < indices.GetSize(); ++i)
            if (indices[i] != common) common = -1;
    }
    if (common != -1) {
        CString text;
        if (settings.m_familyKind == FamilyVorta) {
            // An imported CPU index is a place in the whole operating-mode table.
            if (common >= 0 && common < CountOf(kOperatingModes)) text = kOperatingModes[common].text;
        } else if (common >= 0 && common < static_cast<int>(m_sheet->m_series.size())) {
            text = ShownSeriesName(m_sheet->m_series[static_cast<size_t>(common)]->name);
        }
        // The list has to be filled by now. An entry that the installed data cannot make is not in
        // it, and position -1 then clears both selections, which keeps Next and Finish disabled.
        int found = text.IsEmpty() ? LB_ERR : SeriesList()->FindStringExact(-1, text);
        int position = found == LB_ERR ? -1 : found;
        m_seriesIndex = position;
        settings.m_cpuGroupIndex = position;
        settings.m_sbrMode = 0;
        settings.m_sbrAddress = "H'0";
        ShowCpuTypes(position);
        SeriesList()->SetCurSel(position);
        TypeList()->SetCurSel(position >= 0 ? 0 : -1);
    }
    UpdateButtons();
}

// Writes the chosen entry into the settings, the target model and the option sets. False means
// there is no selection or, for Vorta, an entry outside the operating-mode table; other families
// have nothing to apply and succeed.
bool CPageCPU::ApplyImportedCpu() {
    CProjectSettings& settings = m_sheet->Settings();
    int selected = SeriesList() ? SeriesList()->GetCurSel() : LB_ERR;
    if (settings.m_familyKind == FamilyVorta) {
        if (selected == LB_ERR) return false;
        CString name, entry;
        GetSeriesText(selected, name);
        SeriesList()->GetText(selected, entry);
        // From here the group index is a place in kVortaSeriesNames, replacing the place in
        // m_series stored by StoreSeriesIndex; ApplyImportedSbr uses it with that table.
        for (int i = 0; i < CountOf(kVortaSeriesNames); ++i)
            if (name.CompareNoCase(kVortaSeriesNames[i]) == 0) settings.m_cpuGroupIndex = i;
        CTargetSessionModel& model = *m_sheet->Context().m_targetModel;
        for (int i = 0; i < CountOf(kModeWords); ++i) {
            // An entry without a mode or space word leaves the values as they are, so "Vorta/V5"
            // keeps the mode LocateDefinitionFile took from the definition.
            if (entry.Find(kModeWords[i]) != -1) settings.m_operatingMode = model.m_operatingMode = i;
            if (entry.Find(kSpaceWords[i]) != -1) settings.m_addressSpace = model.m_addressSize = i;
        }
        const int row = ImportedCpuRow(entry);
        if (row < 0) return false;
        // OptionSetsAreLists tells which of two types the array holds; the cast is valid only
        // after that test.
        for (int i = 0; i < settings.m_optionSets.GetSize(); ++i)
            if (!settings.OptionSetsAreLists()) static_cast<CCompilerOptionSet*>(settings.m_optionSets[i])->m_codeIndex = row;
        // Comes after the code indices are written, because the default address of a set is looked
        // up by its code index.
        ApplyImportedSbr();
        return true;
    }
    if (settings.m_familyKind == FamilyKalyx) {
        if (selected == LB_ERR) return false;
        CString name;
        GetSeriesText(selected, name);
        // Past the last CPU: a series no Kalyx CPU is named after.
        const int none = CountOf(kKalyxCpuNames);
        int position = none;
        for (int i = 0; i < none; ++i)
            if (name.CompareNoCase(kKalyxCpuNames[i]) == 0) position = i;
        if (position < none) settings.m_cpuGroupIndex = position;
        // A name that is not in the table is stored here as the count of the table, one past the
        // last CPU, while the group index above keeps its value.
        for (int i = 0; i < settings.m_optionSets.GetSize(); ++i)
            if (settings.OptionSetsAreLists()) static_cast<COptionList*>(settings.m_optionSets[i])->m_cpu = position;
        return true;
    }
    return true;
}

// Settles on one SBR address for the whole import. Each address must pass the range check and all
// must have the same value; the sets are written only after that, so a refusal leaves them and the
// settings as they were.
bool CPageCPU::ApplyImportedSbr() {
    CProjectSettings& settings = m_sheet->Settings();
    CStringArray values;
    for (int i = 0; i < settings.m_optionSets.GetSize(); ++i) {
        if (settings.OptionSetsAreLists()) continue;
        auto* set = static_cast<CCompilerOptionSet*>(settings.m_optionSets[i]);
        CString value = set->m_sbrValue;
        // Only a set of kind 1 brings its own address; the others take the default of their CPU
        // code.
        if (set->m_kind != 1) value = CProjectSettings::GetSbrAddressForCpu(CCpuOptionValue::GetCpuCodeName(set->m_codeIndex));
        values.Add("H'" + value);
    }
    // Without compiler option sets, the default for the current series, mode and address space
    // stands in.
    if (values.GetSize() == 0)
        values.Add(CProjectSettings::GetDefaultSbrAddress(settings.m_cpuGroupIndex, settings.m_operatingMode,
                                                          settings.m_addressSpace));
    CString code = settings.m_cpuGroupIndex >= 0 && settings.m_cpuGroupIndex < CountOf(kVortaSeriesNames)
                       ? CString(kVortaSeriesNames[settings.m_cpuGroupIndex])
                       : CString();
    for (int i = 0; i < values.GetSize(); ++i)
        if (!settings.ValidateSbrAddress(values[i], code)) return false;
    int common = 0;
    if (!CProjectSettings::AllSameHexValue(values, common)) return false;
    CString hex;
    // The sets hold bare digits and the settings the same digits with the prefix: 0xFFFF00 becomes
    // "FFFF00" and "H'FFFF00". The loop above adds the prefix again on the next call, so a set's
    // value must stay without it.
    hex.Format("%X", common);
    for (int i = 0; i < settings.m_optionSets.GetSize(); ++i)
        if (!settings.OptionSetsAreLists()) static_cast<CCompilerOptionSet*>(settings.m_optionSets[i])->m_sbrValue = hex;
    settings.m_sbrAddress = "H'" + hex;
    return true;
}
