/*
 * Drives one wizard page whose choices depend on each other: the allowed modes fill the mode list,
 * the chosen mode fills the address space list, and both decide the default SBR address. Entering
 * the page from an earlier one resets everything, while returning from a later one keeps what was
 * chosen. Leaving it runs CheckAndStore, which gathers the controls and hands them to Store.
 * ApplyUnseenDefaults reaches the same Store without any window, so code on that path cannot rely
 * on controls. Store selects the definition file before reading the generation plan, and writes
 * mode and width before the SBR check, because each later step reads what the earlier one set.
 */
#include "generator/wizard/pages/PageOptionVorta.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/StringIds.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/OptionPageParts.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"

namespace {
// The values index the mode names and the mode letters and enter the library number arithmetic, so
// their order must not change.
enum Mode { Normal, Advanced, Middle, Maximum };
// Positions in the address space names; the offers array in OfferedAddressSpaces follows the same
// order.
enum Space { Space1M, Space16M, Space256M, Space4G };

// The old toolchains' run-time libraries: two parallel tables for cores 3 to 5 (eight names, by
// merit, mode and parameter registers) and for cores 6 and 7 (four names, by merit and parameter
// registers).
const char* const kVortaLibraryStems[2][2] = {{"vrlib_a", "vrcpp_a"}, {"vrlib_b", "vrcpp_b"}};

// The place of the list's chosen text among the names; `fallback` when nothing is chosen (no item
// has a text) or the text is none of them.
template <size_t N> int ChosenName(const CComboBox* list, const char* const (&names)[N], int fallback) {
    CString text;
    if (list) list->GetLBText(list->GetCurSel(), text);
    return PlaceAmong(names, text, fallback);
}
} // namespace

// Setting a combo's selection from code sends no CBN_SELCHANGE, so OnSetActive calls
// OnOptionChanged itself after filling the lists.
BEGIN_MESSAGE_MAP(CPageOptionVorta, CPropertyPage)
ON_CBN_SELCHANGE(CPageOptionVorta::IDC_MODE, OnModeChanged)
ON_CBN_SELCHANGE(CPageOptionVorta::IDC_SPACE, OnOptionChanged)
ON_CBN_SELCHANGE(CPageOptionVorta::IDC_MERIT, OnOptionChanged)
ON_BN_CLICKED(CPageOptionVorta::IDC_PARAMETER_REGISTERS, OnOptionChanged)
ON_CBN_SELCHANGE(CPageOptionVorta::IDC_SBR, OnSbrChanged)
END_MESSAGE_MAP()

void CPageOptionVorta::DoDataExchange(CDataExchange* dx) {
    // The mode, address space, multiply/divide and SBR combos are not exchanged here: UpdateData
    // does not touch them, and they are read and set through Combo.
    DDX_Control(dx, IDC_FLAGS, m_flags);
    DDX_CBIndex(dx, IDC_MERIT, m_merit);
    DDX_Text(dx, IDC_LIBRARIES, m_libraryText);
    DDX_Text(dx, IDC_LIBRARY_CAPTION, m_libraryCaption);
    DDX_Check(dx, IDC_PARAMETER_REGISTERS, m_parameterRegisters);
    DDX_CBIndex(dx, IDC_STACK, m_stack);
    DDX_Text(dx, IDC_SBR_ADDRESS, m_sbrText);
    // The length check belongs directly after the exchange of the field it checks. When it fails,
    // UpdateData(TRUE) returns false and CheckAndStore stops there.
    DDV_MaxChars(dx, m_sbrText, 10);
}

// The cast is unchecked, so the id must be that of a combo box. The result is null when the dialog
// has no such control, which callers test.
CComboBox* CPageOptionVorta::Combo(int id) const {
    return static_cast<CComboBox*>(GetDlgItem(id));
}

bool CPageOptionVorta::HasLibraryList() const {
    int kind = m_sheet->Settings().m_projectKind;
    return kind != ProjectAssemblyApplication && kind != ProjectLibrary;
}

BOOL CPageOptionVorta::OnInitDialog() {
    BOOL answer = CPropertyPage::OnInitDialog();
    CString caption;
    if (!caption.LoadString(IDS_RUNTIME_CAPTION)) {
        m_sheet->AbortWizard();
        return FALSE;
    }
    // The caption member stays empty for a project without a library list, and the controls that
    // matter to the library choice are disabled instead.
    if (HasLibraryList()) {
        m_libraryCaption = caption;
    } else {
        for (int id : {IDC_PARAMETER_REGISTERS, IDC_MERIT_LABEL, IDC_MERIT})
            if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
    }
    // Subclassing needs the existing control window, so it comes after the base class has
    // initialised the dialog.
    m_sbrEdit.SubclassDlgItem(IDC_SBR_ADDRESS, this);
    AddTemplateCheckItems(m_flags, IDD_ITEM_TEXTS, kVortaFlagItems, CountOf(kVortaFlagItems));
    return answer;
}

BOOL CPageOptionVorta::OnSetActive() {
    // OnWizardBack switches the SBR check off; every new visit switches it on again.
    m_checkEnabled = true;
    CGeneratorApp& app = GetGeneratorApp();
    if (HMODULE regmesh = app.GetRegmeshModule()) m_regmesh.FreeOption(regmesh);
    app.m_text1.Empty();
    CProjectSettings& settings = m_sheet->Settings();
    // These projects cannot go on from here: a library with any toolchain, an enhanced application
    // up to major version 4. With version 5 the enhanced application keeps its Next button.
    if (settings.m_projectKind == ProjectLibrary ||
        (settings.m_projectKind == ProjectEnhancedApplication && m_sheet->m_toolchainMajor <= 4))
        m_sheet->SendMessage(WM_ENABLE_WIZARD_BUTTON, CGeneratorSheet::IDC_NEXT, FALSE);
    int active = m_sheet->GetActiveIndex();
    // A lower last index means the user came forward: from page 2 to 3 the choices are reset, from
    // 4 back to 3 they stay. The order inside matters, as ResetDefaults sets the allowed modes
    // that FillOperatingModes lists, and FillAddressSpaces reads the mode selected there.
    if (m_sheet->m_lastActivePage < active) {
        ResetDefaults();
        UpdateData(FALSE);
        FillOperatingModes();
        FillAddressSpaces();
    }
    m_sheet->m_lastActivePage = active;
    // The controls are written with the SBR controls below.
    OnOptionChanged();
    // The list may hold fewer than eight items, so both limits are tested.
    for (int item = 0; item < 8 && item < m_flags.GetCount(); ++item)
        m_flags.SetCheck(item, m_flagBytes[item]);
    UpdateControls();
    if (CComboBox* sbr = Combo(IDC_SBR)) sbr->SetCurSel(settings.m_sbrMode);
    // An empty stored address is shown as a hexadecimal zero.
    m_sbrText = settings.m_sbrAddress.IsEmpty() ? CString("H'0") : settings.m_sbrAddress;
    UpdateSbrControls();
    return CPropertyPage::OnSetActive();
}

// Runs with or without a window, hence the test of m_hWnd before the mode combo is touched.
void CPageOptionVorta::ResetDefaults() {
    CProjectSettings& settings = m_sheet->Settings();
    m_operatingMode = Normal;
    m_addressWidth = 1;
    m_merit = 0;
    if (CComboBox* mode = m_hWnd ? Combo(IDC_MODE) : nullptr) mode->SetCurSel(0);
    m_parameterRegisters = 0;
    m_stack = 1;
    for (BYTE& flag : m_flagBytes)
        flag = 0;
    m_allowedModes = settings.m_definitionVariant;
    const std::vector<int> allowed = AllowedOperatingModes(m_allowedModes);
    // The first allowed mode is the default, matching the first list entry that FillOperatingModes
    // selects. With no allowed mode it stays Normal.
    if (!allowed.empty()) m_operatingMode = allowed.front();
    // The pick computes from merit, mode and parameter registers, so it must follow their
    // assignment above.
    if (m_sheet->m_toolchainMajor <= 3 && HasLibraryList()) PickRuntimeLibraries();
    settings.m_operatingMode = m_operatingMode;
    StoreChoices(settings);
    m_sbrText =
        CProjectSettings::GetDefaultSbrAddress(settings.m_cpuGroupIndex, m_operatingMode, m_addressWidth);
    settings.m_sbrMode = 0;
    settings.m_sbrAddress = m_sbrText;
    settings.m_multiplyDivide = 0;
}

void CPageOptionVorta::StoreChoices(CProjectSettings& settings) const {
    settings.m_addressWidth = m_addressWidth;
    settings.m_registerParameters = m_parameterRegisters;
    settings.m_speed = m_merit;
    settings.m_stackModel = m_stack;
    for (int i = 0; i < 8; ++i)
        settings.m_optionFlags[i] = m_flagBytes[i];
}

void CPageOptionVorta::FillOperatingModes() {
    CComboBox* modes = Combo(IDC_MODE);
    if (!modes) return;
    modes->ResetContent();
    for (int mode : AllowedOperatingModes(m_allowedModes))
        modes->AddString(kOperatingModeNames[mode]);
    // Without an allowed mode the combo is disabled. CheckAndStore later reads that state as "no
    // mode offered", so enabling it elsewhere would change what the target model receives.
    bool any = modes->GetCount() > 0;
    modes->EnableWindow(any);
    if (CWnd* label = GetDlgItem(IDC_MODE_LABEL)) label->EnableWindow(any);
    if (any) modes->SetCurSel(0);
}

// Goes by text because the list holds just the allowed modes: in a list of Advanced and Maximum,
// Maximum is at position 1 but its value is 3.
int CPageOptionVorta::ReadOperatingMode() const {
    return ChosenName(Combo(IDC_MODE), kOperatingModeNames, Normal);
}

int CPageOptionVorta::ReadAddressSpace(int fallback) const {
    return ChosenName(Combo(IDC_SPACE), kAddressSpaceNames, fallback);
}

// The profile folder is joined without a separator, so it must already end with one. For a series
// S with series folders, a demonstration project without mode letter gives S\Sd.pgd below that
// folder.
CString CPageOptionVorta::ModeDefinitionPath(int mode, bool withMode) const {
    CProjectSettings& settings = m_sheet->Settings();
    const CPageCPU& cpu = *m_sheet->m_pageCpu;
    CString other;
    other.LoadString(IDS_OTHER);
    CString core = cpu.m_seriesName;
    CString folder = GetProfileFolder();
    if (m_sheet->m_seriesFolderStructure) folder += core + "\\";
    // A demonstration takes the series name plus "d". Other projects use the CPU type, or the
    // series name when the type is the "other" entry.
    CString name = settings.m_projectKind == ProjectDemonstration
                       ? core + "d"
                       : (cpu.m_cpuType == other ? core : cpu.m_cpuType);
    if (withMode) name += kOperatingModeLetters[mode];
    return folder + name + ".pgd";
}

// Library, Empty Application and Application (Enhance Version) projects generate no file from a CPU
// definition: the CPU page looks for none, and the page reads none.
bool CPageOptionVorta::UsesModeDefinition() const {
    int kind = m_sheet->Settings().m_projectKind;
    return kind != ProjectLibrary && kind != ProjectEmptyApplication && kind != ProjectEnhancedApplication;
}

// A CPU whose definition the CPU page found without a mode letter (a demonstration board's, say) has
// that one definition for every mode; core 2 never has a letter.
bool CPageOptionVorta::IsDefinitionPerMode(int core) const {
    return core != 2 && m_sheet->Settings().m_definitionVariant != 0;
}

// This has side effects beyond the path: filling the address space list for a mode other than
// Normal also comes through here, so a mere mode change already restores those defaults.
void CPageOptionVorta::SelectModeDefinition(int mode, bool withMode) {
    CProjectSettings& settings = m_sheet->Settings();
    m_sheet->Context().m_toolchainProfile->ExpandSeriesFolder(ModeDefinitionPath(mode, withMode));
    settings.RestoreStartupDefaults();
    settings.RestoreSectionDefaults();
}

bool CPageOptionVorta::OfferedAddressSpaces(int mode, std::vector<int>& spaces, int& selected) {
    spaces.clear();
    selected = 0;
    SelectModeDefinition(mode, true);
    CProjectSettings& settings = m_sheet->Settings();
    // Without a definition file the spaces follow from mode and core alone. Advanced on core 5
    // gives 1M and 16M, on other cores all four; Middle gives 1M and 16M, Maximum 256M and 4G.
    // Normal gives none and so returns false. Position 1 exists in every non-empty case.
    if (!UsesModeDefinition()) {
        if (mode == Advanced || mode == Middle) spaces.insert(spaces.end(), {Space1M, Space16M});
        if ((mode == Advanced && settings.m_cpuGroupIndex != 5) || mode == Maximum)
            spaces.insert(spaces.end(), {Space256M, Space4G});
        selected = 1;
        return !spaces.empty();
    }
    CGeneratorApp& app = GetGeneratorApp();
    // The profile functions read the file currently named in the application, so the name is
    // swapped for the queries and put back after them. A return added in between would leave the
    // application on the definition file.
    CString kept = app.GetProfileName();
    app.SetProfileName(m_sheet->Context().m_toolchainProfile->GetProfilePath());
    const char* modeName = kOperatingModeNames[mode];
    // A space counts as offered when its section has a non-empty "Heap Size". The 16M space has no
    // section named after the mode and is looked up in the general section, chosen by a null
    // format.
    auto offered = [&](const char* format) {
        CString section = "CPU Type Data";
        if (format) section.Format(format, modeName);
        return !app.GetProfileString(section, "Heap Size", "").IsEmpty();
    };
    bool lowSpaces = mode != Maximum, highSpaces = mode == Advanced || mode == Maximum;
    bool space1M = lowSpaces && offered("%s(1M)");
    bool space16M = lowSpaces && offered(nullptr);
    bool space256M = highSpaces && offered("%s(256M)");
    bool space4G = highSpaces && offered("%s(4G)");
    app.SetProfileName(kept);
    const bool offers[] = {space1M, space16M, space256M, space4G};
    for (int i = 0; i < CountOf(offers); ++i)
        if (offers[i]) spaces.push_back(i);
    // The selection is a position in the list, not a space value. Advanced with 1M, 16M and 256M
    // selects position 1, which is 16M; with just 16M and 4G it selects position 0, again 16M.
    bool second = (space1M && space16M) || (mode == Maximum && space256M && space4G);
    selected = second ? 1 : 0;
    return !spaces.empty();
}

// The lists only: whoever reads the page's values next reads its controls first.
void CPageOptionVorta::FillAddressSpaces() {
    // Read from the combo and not from m_operatingMode, which still holds the former mode when
    // OnModeChanged calls this.
    int mode = ReadOperatingMode();
    CComboBox* spaces = Combo(IDC_SPACE);
    if (!spaces) return;
    spaces->ResetContent();
    bool normal = mode == Normal;
    spaces->EnableWindow(!normal);
    if (CWnd* label = GetDlgItem(IDC_SPACE_LABEL)) label->EnableWindow(!normal);
    // The Normal mode has no address space to choose: the list stays empty and disabled, and no
    // definition file is selected.
    if (normal) return;
    CString other;
    if (!other.LoadString(IDS_OTHER)) {
        AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return;
    }
    std::vector<int> offered;
    int selected = 0;
    if (!OfferedAddressSpaces(mode, offered, selected)) {
        AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return;
    }
    for (int space : offered)
        spaces->AddString(kAddressSpaceNames[space]);
    spaces->SetCurSel(selected);
}

void CPageOptionVorta::PickRuntimeLibraries() {
    // Emptied first, so each early return below leaves no library rather than those of the former
    // choice.
    runtimeLibraries.RemoveAll();
    int core = m_sheet->Settings().m_cpuGroupIndex;
    int parameters = m_parameterRegisters == 1 ? 1 : 0;
    // A merit combo without a selection gives -1, which would spoil the number.
    if (m_merit < 0) return;
    const char* const(*stems)[2] = nullptr;
    int index = 0;
    if (core >= 3 && core <= 5) {
        stems = &kVortaLibraryStems[0];
        // Merit counts 1, the mode 2 and parameter registers 4. Merit 1 in Advanced with parameter
        // registers gives 1 + 2 * (1 + 2) = 7, hence vrlib_a7.lib and vrcpp_a7.lib; Middle with
        // parameter registers starts at 8 and is refused.
        index = m_merit + 2 * (m_operatingMode + 2 * parameters);
        // Eight libraries: the higher modes with parameter registers have none.
        if (index >= 8) return;
    } else if (core == 6 || core == 7) {
        stems = &kVortaLibraryStems[1];
        // The mode plays no part for these cores: merit 0 with parameter registers gives number 2,
        // so vrlib_b2.lib and vrcpp_b2.lib.
        index = m_merit + 2 * parameters;
    } else {
        return;
    }
    for (const char* stem : *stems) {
        CString name;
        name.Format("%s%d.lib", stem, index);
        runtimeLibraries.AddTail(name);
    }
}

void CPageOptionVorta::OnModeChanged() {
    // The space list must be refilled first, since OnOptionChanged derives the default SBR address
    // from the space selected in it.
    FillAddressSpaces();
    OnOptionChanged();
}

void CPageOptionVorta::OnOptionChanged() {
    CProjectSettings& settings = m_sheet->Settings();
    if (m_sheet->m_toolchainMajor <= 3 && HasLibraryList()) {
        // Takes in the merit and parameter registers before the pick; the UpdateData(FALSE) below
        // then shows the new library text without undoing other entries.
        UpdateData(TRUE);
        m_operatingMode = ReadOperatingMode();
        PickRuntimeLibraries();
        m_libraryText.Empty();
        for (POSITION p = runtimeLibraries.GetHeadPosition(); p;)
            m_libraryText += runtimeLibraries.GetNext(p) + "\r\n";
        UpdateData(FALSE);
    }
    CComboBox* sbr = Combo(IDC_SBR);
    // With the custom selection the address belongs to the user, so neither the text nor the
    // stored SBR settings are replaced by a default.
    if (sbr && sbr->GetCurSel() == kCustomSelection) return;
    UpdateData(TRUE);
    int mode = ReadOperatingMode();
    // Outside the Normal mode a list without a choice gives the first space.
    int width = mode == Normal ? -1 : ReadAddressSpace(0);
    m_sbrText = CProjectSettings::GetDefaultSbrAddress(settings.m_cpuGroupIndex, mode, width);
    settings.m_sbrMode = 0;
    settings.m_sbrAddress = m_sbrText;
    UpdateData(FALSE);
}

void CPageOptionVorta::OnSbrChanged() {
    // Takes over the typed address first, because UpdateSbrControls writes the members back to the
    // controls. Choosing the custom entry keeps the present text and opens it for editing; any
    // other entry brings back the default.
    UpdateData(TRUE);
    OnOptionChanged();
    UpdateSbrControls();
    UpdateData(FALSE);
}

void CPageOptionVorta::UpdateControls() {
    CProjectSettings& settings = m_sheet->Settings();
    // From version 4 the page shows the flags and SBR controls, before that the parameter
    // registers and library list; the two groups are never visible together.
    bool current = m_sheet->m_toolchainMajor >= 4;
    for (int id : {IDC_FLAGS, IDC_SBR_LABEL, IDC_SBR, IDC_SBR_ADDRESS})
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(current ? SW_SHOW : SW_HIDE);
    for (int id : {IDC_PARAMETER_REGISTERS, IDC_LIBRARY_CAPTION, IDC_LIBRARIES})
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(current ? SW_HIDE : SW_SHOW);
    int core = settings.m_cpuGroupIndex;
    // The item at position 3 can be changed on cores 6 and 7 only.
    m_flags.Enable(3, core == 6 || core == 7);
    bool options = settings.m_projectKind != ProjectAssemblyApplication;
    for (int id : {IDC_FLAGS, IDC_SBR_LABEL, IDC_SBR, IDC_SBR_ADDRESS})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(options);
    bool multiply = core == 0 || core == 2;
    for (int id : {IDC_MULTIPLY_LABEL, IDC_MULTIPLY_DIVIDE})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(multiply);
    if (CComboBox* list = Combo(IDC_MULTIPLY_DIVIDE)) {
        list->ResetContent();
        // Core 0 has four multiply/divide entries, the others two. Their string ids are counted up
        // from the first, so these resources must stay consecutive and in list order.
        int count = core == 0 ? 4 : 2;
        for (int i = 0; i < count; ++i) {
            CString item;
            item.LoadString(IDS_MULTIPLY_NONE + i);
            list->AddString(item);
        }
        list->SetCurSel(settings.m_multiplyDivide);
    }
}

void CPageOptionVorta::UpdateSbrControls() {
    // Writes all exchanged members out, so m_sbrText must be up to date before the call.
    UpdateData(FALSE);
    bool core0 = m_sheet->Settings().m_cpuGroupIndex == 0;
    for (int id : {IDC_SBR_LABEL, IDC_SBR})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(core0);
    CComboBox* sbr = Combo(IDC_SBR);
    // The address can be typed only on core 0 with the custom entry selected; otherwise it just
    // displays the value.
    if (CWnd* edit = GetDlgItem(IDC_SBR_ADDRESS))
        edit->EnableWindow(core0 && sbr && sbr->GetCurSel() == kCustomSelection);
}

bool CPageOptionVorta::CheckSbrAddress() {
    if (!m_checkEnabled) return true;
    const CProjectSettings& settings = m_sheet->Settings();
    // The check reads a copy: the page's text changes only by a correction.
    CString digits;
    bool corrected = false;
    // The permitted range comes from the mode and width in the settings, so Store must write these
    // before it calls the check.
    CString code = SbrRangeCode(settings.m_cpuGroupIndex, settings.m_operatingMode, settings.m_addressWidth);
    if (!CheckSbrDigits(settings, code, m_sbrText, digits, corrected)) return false;
    if (corrected) {
        ShowMessageId(2, IDS_SBR_CORRECTED, MB_ICONEXCLAMATION, nullptr);
        m_sbrText = "H'" + digits;
        // ApplyUnseenDefaults can get here before the page has a window.
        if (m_hWnd) UpdateData(FALSE);
    }
    return true;
}

bool CPageOptionVorta::IsControlEnabled(int id) const {
    CWnd* control = GetDlgItem(id);
    return control && control->IsWindowEnabled();
}

// Collects the controls and changes the settings through Store alone. A failed exchange ends it
// before anything is stored.
bool CPageOptionVorta::CheckAndStore() {
    if (!UpdateData(TRUE)) return false;
    int mode = ReadOperatingMode();
    // When the list has no choice the former width is passed on; Store replaces it with 1 in the
    // Normal mode.
    int width = ReadAddressSpace(m_addressWidth);
    // All eight bytes are written: an item missing from the list, or in any check state but 1,
    // becomes 0.
    for (int item = 0; item < 8; ++item)
        m_flagBytes[item] = item < m_flags.GetCount() && m_flags.GetCheck(item) == 1 ? 1 : 0;
    CComboBox* multiply = Combo(IDC_MULTIPLY_DIVIDE);
    CComboBox* sbr = Combo(IDC_SBR);
    return Store(mode, width, multiply ? multiply->GetCurSel() : 0, IsControlEnabled(IDC_MODE),
                 sbr ? sbr->GetCurSel() : 0);
}

bool CPageOptionVorta::ApplyUnseenDefaults() {
    ResetDefaults();
    int mode = m_operatingMode;
    // Where the page would keep the user (no definition file for the mode), its defaults are all.
    int core = m_sheet->Settings().m_cpuGroupIndex;
    bool moded = core == 0 || core == 2 || core == 3 || core == 4 || core == 5;
    // A path kind other than 0 is taken as no usable definition file. ResetDefaults has already
    // put the defaults into the settings, so leaving here is a success.
    if (UsesModeDefinition() && moded && GetPathKind(ModeDefinitionPath(mode, IsDefinitionPerMode(core))) != 0)
        return true;
    if (mode != Normal && GetPathKind(ModeDefinitionPath(mode, true)) != 0) return true;
    int width = m_addressWidth;
    if (mode != Normal) {
        std::vector<int> offered;
        int selected = 0;
        if (!OfferedAddressSpaces(mode, offered, selected)) return false;
        // Takes the space the page would select at first. The selected position is within the list
        // whenever OfferedAddressSpaces returns true.
        width = offered[static_cast<size_t>(selected)];
    }
    // Normal passes -1 as its width, as OnOptionChanged does, so an unseen page gets the same
    // default address as a visited one.
    m_sbrText = CProjectSettings::GetDefaultSbrAddress(m_sheet->Settings().m_cpuGroupIndex, mode,
                                                       mode == Normal ? -1 : width);
    // With no combo to ask, the list of allowed modes tells whether a mode was offered, and the
    // first multiply/divide and SBR entries are taken.
    return Store(mode, width, 0, !AllowedOperatingModes(m_allowedModes).empty(), 0);
}

bool CPageOptionVorta::Store(int mode, int width, int multiplyDivide, bool modeOffered, int sbrMode) {
    CProjectSettings& settings = m_sheet->Settings();
    // The Normal mode has two forms of "no space": m_addressWidth becomes 1, while m_addressSpace
    // becomes -1.
    m_addressWidth = mode == Normal ? 1 : width;
    CString other;
    if (!other.LoadString(IDS_OTHER)) {
        AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return false;
    }
    int core = settings.m_cpuGroupIndex;
    if (UsesModeDefinition()) {
        // The other cores keep the definition file that is already current, and the checks below
        // apply to that one.
        if (core == 0 || core == 2 || core == 3 || core == 4 || core == 5)
            SelectModeDefinition(mode, IsDefinitionPerMode(core));
        CString definition = m_sheet->Context().m_toolchainProfile->GetProfilePath();
        if (GetPathKind(definition) != 0) return false;
        // The plan is read after the definition file is selected and found present. Up to here a
        // refusal leaves the mode and width in the settings as they were.
        if (!m_sheet->ReadGenerationPlan()) {
            AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
            return false;
        }
    }
    settings.m_multiplyDivide = multiplyDivide;
    m_operatingMode = mode;
    m_addressSpace = mode == Normal ? -1 : m_addressWidth;
    settings.m_addressSpace = m_addressSpace;
    settings.m_operatingMode = mode;
    // In the Normal mode -1 holds for the SBR check only: StoreChoices below writes
    // m_addressWidth, so 1 remains. Moving StoreChoices before the check would change the range
    // used.
    settings.m_addressWidth = mode == Normal ? -1 : m_addressWidth;
    CTargetSessionModel& model = *m_sheet->Context().m_targetModel;
    model.m_addressSize = m_addressSpace;
    // The target model gets -1 when the page had no mode to offer, although the settings then hold
    // Normal.
    model.m_operatingMode = modeOffered ? mode : -1;
    // A refused address leaves the mode, width and target model already written; SBR mode, address
    // and the remaining choices are stored only after it passes.
    if (!CheckSbrAddress()) return false;
    settings.m_sbrMode = sbrMode;
    settings.m_sbrAddress = m_sbrText;
    StoreChoices(settings);
    return true;
}

LRESULT CPageOptionVorta::OnWizardNext() {
    // A result of -1 keeps the wizard on this page. OnKillActive runs the same store, so
    // CheckAndStore must bear being repeated with unchanged controls.
    if (!CheckAndStore()) return -1;
    return CPropertyPage::OnWizardNext();
}

BOOL CPageOptionVorta::OnKillActive() {
    if (!CheckAndStore()) return FALSE;
    return CPropertyPage::OnKillActive();
}

LRESULT CPageOptionVorta::OnWizardBack() {
    // Until the next OnSetActive a store accepts the SBR address unchecked, so an unfinished entry
    // does not hold the user back; the other conditions in Store still apply.
    m_checkEnabled = false;
    return CPropertyPage::OnWizardBack();
}
