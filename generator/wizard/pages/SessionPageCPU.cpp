/*
 * Lets the user choose a CPU series and type and, for the Vorta family, an operating mode and
 * address space, then records them in the project settings. The lists are filled from the sheet's
 * scanned series. For Vorta, each change of series or type looks up the definition file again and
 * rebuilds the modes, and from the chosen mode the address spaces. The lookups work by moving the
 * path of the shared toolchain profile, which later steps read back, so their order matters.
 * Series and type are stored on leaving, mode and space on Next or Finish.
 */
#include "generator/wizard/pages/SessionPageCPU.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/StringIds.h"
#include "generator/engine/TargetCpuList.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/wizard/SessionSheet.h"
#include "generator/wizard/pages/OptionPageParts.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"

namespace {



// Builds the name of a heap section: the mode's name with the size in brackets, such as "(1M)".
// The mode indexes the name table directly and must be a valid place in it.
CString ModeHeapSection(int mode, const char* size) {
    CString section;
    section.Format("%s(%s)", kOperatingModeNames[mode], size);
    return section;
}
} // namespace

BEGIN_MESSAGE_MAP(CSessionPageCPU, CPropertyPage)
ON_LBN_SELCHANGE(IDC_SERIES, OnSeriesChange)
ON_LBN_SELCHANGE(IDC_TYPES, UpdateControls)
ON_CBN_SELCHANGE(IDC_MODES, UpdateAddressSpaces)
END_MESSAGE_MAP()

void CSessionPageCPU::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_SESSION, m_sessionName);
    DDX_Text(dx, IDC_TARGET, m_targetName);
    DDX_Text(dx, IDC_CORE, m_core);
    DDX_LBIndex(dx, IDC_SERIES, m_seriesIndex);
    DDX_CBIndex(dx, IDC_MODES, m_modeIndex);
    // The type is only ever read from its list (no selection reads as empty): the list is the
    // choice's one place.
    if (!dx->m_bSaveAndValidate) return;
    auto* types = static_cast<CListBox*>(GetDlgItem(IDC_TYPES));
    if (types) types->GetText(types->GetCurSel(), m_cpuType);
}

BOOL CSessionPageCPU::OnInitDialog() {
    BOOL answer = CPropertyPage::OnInitDialog();
    // Shown only; whether each is enabled follows the chosen type's modes when the lists are filled.
    if (m_sheet && m_sheet->m_familyKind == FamilyVorta)
        for (int id : {IDC_MODE_LABEL, IDC_SPACE_LABEL, IDC_MODES, IDC_SPACES})
            if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_SHOW);
    return answer;
}

BOOL CSessionPageCPU::OnSetActive() {
    int active = m_sheet->GetActiveIndex();
    // Returning from a later page skips this, so the lists and the user's choices stay as they
    // were.
    if (m_sheet->m_lastActivePage < active) InitLists();
    m_sheet->m_lastActivePage = active;
    if (IsTesselGroupFamily(m_sheet->m_familyKind)) {
        // The template asks for the session's CPU already; a group takes the place of a type.
        CString label, hint;
        label.LoadString(IDS_GROUP_LABEL);
        hint.LoadString(IDS_GROUP_HINT);
        SetDlgItemText(IDC_TYPE_LABEL, label);
        SetDlgItemText(IDC_HINT, hint);
    }
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CSessionSheet::IDC_BACK, FALSE);
    UpdateData(FALSE);
    return CPropertyPage::OnSetActive();
}

void CSessionPageCPU::InitLists() {
    m_sessionName = m_sheet->m_sessionName;
    m_targetName = m_sheet->m_targetName;
    m_core = m_sheet->m_core;
    UpdateData(FALSE);
    if (!m_sheet->ScanCpuTypes()) {
        ShowMessageId(2, IDS_NO_TOOLCHAIN_DATA, MB_OK, nullptr);
        ShowNoData();
    } else {
        m_noData = false;
        FillSeries();
        // The series list must be filled by now, because the search compares its rows and answers
        // with a row number.
        m_seriesIndex = FindSeriesByTarget(m_targetName);
        static_cast<CListBox*>(GetDlgItem(IDC_SERIES))->SetCurSel(m_seriesIndex);
        CProjectSettings& settings = *GetGeneratorContext()->m_projectSettings;
        // This is a row of the list. ReadSeries later replaces it with the place in the sheet's
        // series, which may differ.
        settings.m_cpuGroupIndex = m_seriesIndex;
        settings.m_sbrMode = 0;
        settings.m_sbrAddress = "H'0";
        FillTypes(m_seriesIndex);
        auto* types = static_cast<CListBox*>(GetDlgItem(IDC_TYPES));
        types->SetCurSel(0);
        m_seriesName = SeriesText(m_seriesIndex);
    }
    UpdateControls();
}

// Tries the numbered "Target Filter" settings in turn; each holds a series label, a bar and a
// piece of a target name. With "S1|abc", a target name containing "abc" selects the row that shows
// "S1". The first missing number ends the search with row 0, so a gap in the numbering hides the
// entries behind it.
int CSessionPageCPU::FindSeriesByTarget(const CString& targetName) {
    CGeneratorContext& context = *GetGeneratorContext();
    CString value;
    for (int n = 1;; ++n) {
        CString key;
        key.Format("%d", n);
        if (!context.ReadGeneratorSetting("Target Filter", key, value)) return 0;
        int bar = value.Find('|');
        CString label = bar < 0 ? value : value.Left(bar);
        CString rest = bar < 0 ? CString() : value.Mid(bar + 1);
        UnquotePath(rest);
        if (targetName.Find(rest) < 0) continue;
        auto* series = static_cast<CListBox*>(GetDlgItem(IDC_SERIES));
        for (int i = 0; series && i < series->GetCount(); ++i) {
            CString text;
            series->GetText(i, text);
            if (text == label) return i;
        }
        // The first filter that fits decides: if its label is not in the list, row 0 is taken and
        // no later filter is tried.
        return 0;
    }
}

CString CSessionPageCPU::SeriesText(int index) {
    auto* series = static_cast<CListBox*>(GetDlgItem(IDC_SERIES));
    CString text;
    // No such item reads as empty.
    if (series) series->GetText(index, text);
    return text;
}

// The lists are filled once, on the page's first entry (it is the sheet's first page).
void CSessionPageCPU::FillSeries() {
    auto* series = static_cast<CListBox*>(GetDlgItem(IDC_SERIES));
    for (const auto& record : m_sheet->m_series) {
        // Series without types are left out, so rows and places in m_series can differ: if the
        // first series is empty, row 0 shows a later one. Other methods therefore look a series up
        // by name.
        if (record->types.IsEmpty()) continue;
        series->AddString(ShownSeriesName(record->name));
    }
    UpdateListBoxExtent(series);
}

void CSessionPageCPU::FillTypes(int index) {
    auto* types = static_cast<CListBox*>(GetDlgItem(IDC_TYPES));
    types->ResetContent();
    CString name = SeriesOfShownName(SeriesText(index));
    for (const auto& record : m_sheet->m_series)
        if (record->name == name) {
            FillTypeList(record->types);
            break;
        }
    UpdateListBoxExtent(types);
}

// Adds to the list FillTypes has emptied.
void CSessionPageCPU::FillTypeList(const CStringList& names) {
    CString other;
    if (!other.LoadString(IDS_OTHER)) {
        AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return;
    }
    auto* types = static_cast<CListBox*>(GetDlgItem(IDC_TYPES));
    for (POSITION pos = names.GetHeadPosition(); pos;) {
        CString name = names.GetNext(pos);
        // The entry is held back here because it is added once after the loop; otherwise a source
        // that names it would show it twice.
        if (name != other) types->AddString(name);
    }
    // The list sorts what it is given; "Other" goes last whatever its place in the source.
    types->InsertString(-1, other);
}

void CSessionPageCPU::ShowNoData() {
    // UpdateControls reads this flag and disables both lists, Next and Finish, so the "none" rows
    // cannot be chosen.
    m_noData = true;
    for (int id : {IDC_SERIES, IDC_TYPES})
        static_cast<CListBox*>(GetDlgItem(id))->AddString("none");
}

void CSessionPageCPU::ReadSeries() {
    // The row and the type are read first, since the series name is derived from the row.
    UpdateData(TRUE);
    m_seriesName = SeriesOfShownName(SeriesText(m_seriesIndex));
    StoreSeriesIndex();
}

void CSessionPageCPU::StoreSeriesIndex() {
    CProjectSettings& settings = *GetGeneratorContext()->m_projectSettings;
    for (size_t i = 0; i < m_sheet->m_series.size(); ++i)
        if (m_sheet->m_series[i]->name == m_seriesName) {
            settings.m_cpuGroupIndex = static_cast<int>(i);
            return;
        }
    // A name not found among the sheet's series falls back to the list row.
    settings.m_cpuGroupIndex = m_seriesIndex;
}

void CSessionPageCPU::OnSeriesChange() {
    // m_seriesIndex still holds the previous row until ReadSeries updates it. Comparing the texts
    // lets a click on the same series keep the chosen type, while a new series starts at its first
    // type.
    CString before = SeriesText(m_seriesIndex);
    ReadSeries();
    if (SeriesText(m_seriesIndex) != before) {
        FillTypes(m_seriesIndex);
        static_cast<CListBox*>(GetDlgItem(IDC_TYPES))->SetCurSel(0);
    }
    UpdateControls();
}

void CSessionPageCPU::UpdateControls() {
    BOOL usable = m_noData ? FALSE : TRUE;
    GetDlgItem(IDC_SERIES)->EnableWindow(usable);
    GetDlgItem(IDC_TYPES)->EnableWindow(usable);
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CSessionSheet::IDC_NEXT, usable);
    m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CSessionSheet::IDC_OWN_FINISH, usable);
    // The other families have no modes to fill; their series and type are read again in
    // OnKillActive.
    if (m_sheet->m_familyKind != FamilyVorta) return;
    // Each step uses the one before: the series and type name the definition, the definition gives
    // the mode mask, the mask fills the mode list, and the selected mode decides the address
    // spaces. A new type therefore also resets the mode.
    ReadSeries();
    InitModes();
    FillModes();
    UpdateAddressSpaces();
}

CString CSessionPageCPU::DefinitionFolder() const {
    CString folder = GetProfileFolder();
    // The parts are joined without adding a separator in front, so the profile folder has to end
    // with a backslash: "P\" and series "S" give "P\S\".
    if (m_sheet->m_seriesFolderStructure) folder += m_seriesName + "\\";
    return folder;
}

CString CSessionPageCPU::DefinitionName(const CString& other) const {
    // The type "Other" has no definition of its own and uses the one named after its series.
    return m_cpuType == other ? m_seriesName : m_cpuType;
}

// Finds the definition file for the chosen series and type and leaves the profile's path on it;
// for Vorta it also sets m_definitionVariant. Callers depend on these effects as much as on the
// answer. Only the Kalyx and Vorta branches test that a file exists.
BOOL CSessionPageCPU::FindCpuDefinition() {
    CString other;
    if (!other.LoadString(IDS_OTHER)) {
        AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return FALSE;
    }
    CGeneratorContext& context = *GetGeneratorContext();
    CProjectSettings& settings = *context.m_projectSettings;
    CToolchainProfile& profile = *context.m_toolchainProfile;
    int family = m_sheet->m_familyKind;
    CString path;
    if (IsTesselGroupFamily(family)) {
        settings.GetDefinitionFilePath(m_seriesName, m_cpuType, other, path);
        profile.ExpandSeriesFolder(path);
        return TRUE;
    }
    CString base = DefinitionFolder() + DefinitionName(other);
    // A candidate is looked for where the profile's series-folder names lead.
    auto expanded = [&profile](const CString& candidate) {
        // Expanding changes the profile itself, and the result is read back from it, so every
        // trial moves the current path.
        profile.ExpandSeriesFolder(candidate);
        return profile.GetProfilePath();
    };
    if (family == FamilyKalyx) {
        path = expanded(base + ".pgd");
        if (!PathExists(path)) return FALSE;
    } else if (family == FamilyVorta) {
        // Zero stands for a plain definition without mode variants, and a value from an earlier
        // type must not survive.
        settings.m_definitionVariant = 0;
        CString plain = expanded(base + ".pgd");
        CString variants[4];
        bool found[4] = {};
        for (int i = 0; i < 4; ++i) {
            variants[i].Format("%s%s.pgd", base.GetString(), kOperatingModeLetters[i]);
            variants[i] = expanded(variants[i]);
            found[i] = PathExists(variants[i]);
        }
        bool hasPlain = PathExists(plain);
        if (!hasPlain && !found[0] && !found[1] && !found[2] && !found[3]) {
            AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
            return FALSE;
        }
        // A plain definition wins over the mode variants, even when some of them exist too.
        if (hasPlain) {
            path = plain;
        } else {
            // The first two variants share a code and are not separate bits: both give 1, only the
            // first 2, only the second 3, neither 0. The third adds 4 and the fourth 8, so the
            // first and third together give 2 + 4 = 6.
            int mask = found[0] ? (found[1] ? 1 : 2) : (found[1] ? 3 : 0);
            if (found[2]) mask += 4;
            if (found[3]) mask += 8;
            settings.m_definitionVariant = mask;
            // Counting down lets the lowest variant found win: with the second and fourth present,
            // the path is the second's.
            for (int i = 3; i >= 0; --i)
                if (found[i]) path = variants[i];
            settings.m_multiplyDivide = 0;
        }
    } else {
        path = base + ".pgd";
    }
    // The trials above left the profile on the last candidate tried, so it is pointed at the
    // chosen file once more.
    profile.ExpandSeriesFolder(path);
    return TRUE;
}

BOOL CSessionPageCPU::OnKillActive() {
    ReadSeries();
    auto* series = static_cast<CListBox*>(GetDlgItem(IDC_SERIES));
    // Without a definition or a selected series, the settings keep their earlier series and type,
    // but the page is still left.
    if (FindCpuDefinition() && series->GetCurSel() != LB_ERR) {
        CProjectSettings& settings = *GetGeneratorContext()->m_projectSettings;
        settings.m_cpuSeries = SeriesText(series->GetCurSel());
        settings.m_cpuType = m_cpuType;
    }
    return CPropertyPage::OnKillActive();
}

LRESULT CSessionPageCPU::OnWizardNext() {
    if (m_sheet->m_familyKind == FamilyVorta) StoreModes();
    return CPropertyPage::OnWizardNext();
}

BOOL CSessionPageCPU::OnWizardFinish() {
    // This points the profile at the CPU's definition, and StoreModes below may move it on to the
    // mode's own file. In the opposite order that move would be undone.
    OnKillActive();
    m_sheet->m_pageOption->PrepareTarget();
    if (m_sheet->m_familyKind == FamilyVorta) StoreModes();
    return CPropertyPage::OnWizardFinish();
}

// ---- Operating mode and address space of the Vorta family ------------------------------------

void CSessionPageCPU::InitModes() {
    // The answer is not tested; what is needed is the variant mask it leaves in the settings, from
    // which the allowed modes follow.
    FindCpuDefinition();
    m_operatingMode = 0;
    m_modeIndex = 0;
    m_addressSpace = 1;
    CProjectSettings& settings = *GetGeneratorContext()->m_projectSettings;
    m_variantMask = settings.m_definitionVariant;
    const std::vector<int> allowed = AllowedOperatingModes(m_variantMask);
    if (!allowed.empty()) m_operatingMode = allowed.front();
    settings.m_operatingMode = m_operatingMode;
    settings.m_addressWidth = 1;
}

void CSessionPageCPU::FillModes() {
    auto* modes = static_cast<CComboBox*>(GetDlgItem(IDC_MODES));
    CWnd* label = GetDlgItem(IDC_MODE_LABEL);
    modes->ResetContent();
    for (int mode : AllowedOperatingModes(m_variantMask))
        modes->AddString(kOperatingModeNames[mode]);
    // A definition that allows no mode leaves the list closed.
    bool enabled = modes->GetCount() > 0;
    modes->EnableWindow(enabled);
    label->EnableWindow(enabled);
    // With no mode allowed nothing is selected, GetModeIndex then reads empty text as mode 0, and
    // the address space list closes as well.
    m_modeIndex = enabled ? 0 : CB_ERR;
    UpdateData(FALSE);
}

void CSessionPageCPU::GetModeIndex() {
    auto* modes = static_cast<CComboBox*>(GetDlgItem(IDC_MODES));
    CString text; // no choice reads as empty
    modes->GetLBText(modes->GetCurSel(), text);
    // The list shows only the allowed modes, so a row is not a mode number: with modes 1 and 3
    // allowed, row 1 is mode 3. The text is looked up in the full name table instead.
    m_operatingMode = PlaceAmong(kOperatingModeNames, text, 0);
}

// Moves the profile to the definition whose name ends in the mode's letter, then restores the
// project's start-up and section defaults. It does not test that the file exists; StoreModes does
// so afterwards.
void CSessionPageCPU::UseModeDefinition(const CString& other) {
    CGeneratorContext& context = *GetGeneratorContext();
    CString path = DefinitionFolder() + DefinitionName(other) + kOperatingModeLetters[m_operatingMode] + ".pgd";
    context.m_toolchainProfile->ExpandSeriesFolder(path);
    context.m_projectSettings->RestoreStartupDefaults();
    context.m_projectSettings->RestoreSectionDefaults();
}

void CSessionPageCPU::UpdateAddressSpaces() {
    // The type is read already; the mode is read from its list.
    GetModeIndex();
    auto* spaces = static_cast<CComboBox*>(GetDlgItem(IDC_SPACES));
    CWnd* label = GetDlgItem(IDC_SPACE_LABEL);
    spaces->ResetContent();
    BOOL normal = m_operatingMode == 0;
    spaces->EnableWindow(!normal);
    label->EnableWindow(!normal);
    // Mode 0 offers no choice of space: the list stays empty and disabled, and the profile is not
    // moved.
    if (normal) return;
    CString other;
    if (!other.LoadString(IDS_OTHER)) {
        AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return;
    }
    UseModeDefinition(other);
    CGeneratorApp& app = GetGeneratorApp();
    // The section queries below read from this file, so it is set only after UseModeDefinition has
    // moved the path.
    app.SetProfileName(GetGeneratorContext()->m_toolchainProfile->GetProfilePath());
    int mode = m_operatingMode;
    auto has = [&app](const CString& section) { return !app.GetProfileString(section, "Heap Size", "").IsEmpty(); };
    // The entries stand in the order of kAddressSpaceNames, because the loop below uses one index
    // for both. Mode 1 can offer all four, mode 2 the first two and mode 3 the last two, each only
    // if its section has a heap size.
    const bool offered[] = {
        mode != 3 && has(ModeHeapSection(mode, "1M")),
        mode != 3 && has("CPU Type Data"),
        (mode == 1 || mode == 3) && has(ModeHeapSection(mode, "256M")),
        (mode == 1 || mode == 3) && has(ModeHeapSection(mode, "4G")),
    };
    if (!offered[0] && !offered[1] && !offered[2] && !offered[3]) {
        AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return;
    }
    for (int i = 0; i < CountOf(offered); ++i)
        if (offered[i]) spaces->AddString(kAddressSpaceNames[i]);
    // The second row is preselected when the first two spaces are both offered, or in mode 3 when
    // the last two are. Mode 1 with only the last two starts at the first row.
    bool second = (offered[0] && offered[1]) || (mode == 3 && offered[2] && offered[3]);
    spaces->SetCurSel(second ? 1 : 0);
}

void CSessionPageCPU::StoreModes() {
    UpdateData(TRUE);
    GetModeIndex();
    auto* spaces = static_cast<CComboBox*>(GetDlgItem(IDC_SPACES));
    CString text; // no choice reads as empty and keeps the space
    spaces->GetLBText(spaces->GetCurSel(), text);
    m_addressSpace = PlaceAmong(kAddressSpaceNames, text, m_addressSpace);
    bool normal = m_operatingMode == 0;
    if (normal) m_addressSpace = 1;
    CString other;
    if (!other.LoadString(IDS_OTHER)) {
        AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return;
    }
    // For these four series the profile is moved to the mode's file; for the others the path stays
    // where it was.
    for (int i : {0, 3, 4, 5})
        if (m_seriesName == kVortaSeriesNames[i]) UseModeDefinition(other);
    CGeneratorContext& context = *GetGeneratorContext();
    // If the profile's file does not exist, neither the settings nor the target model receive the
    // mode and space.
    if (!PathExists(context.m_toolchainProfile->GetProfilePath())) return;
    CProjectSettings& settings = *context.m_projectSettings;
    // Mode 0 is stored as space -1 here and in the target model, while m_addressWidth gets 1. In
    // another mode, the third space name gives 2 in all three places.
    settings.m_addressSpace = normal ? -1 : m_addressSpace;
    settings.m_operatingMode = m_operatingMode;
    settings.m_addressWidth = m_addressSpace;
    CTargetSessionModel& model = *context.m_targetModel;
    model.m_addressSize = normal ? -1 : m_addressSpace;
    // A disabled mode list means the definition allows no mode, which the model records as -1,
    // while the settings hold 0.
    model.m_operatingMode = GetDlgItem(IDC_MODES)->IsWindowEnabled() ? m_operatingMode : -1;
}
