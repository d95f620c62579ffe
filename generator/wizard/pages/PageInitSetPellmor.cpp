/*
 * Edits a project's heap, standard I/O, main function and debugger memory areas. TakeFromProject
 * fills the members from the settings, OnSetActive shows them, and leaving the page runs Apply,
 * which writes them back; on Next, CheckFinish checks them first. A change of debugger or ROM size
 * reloads the areas through LoadDebuggerSettings, which also fills the three parallel setting
 * arrays that UpdateControls reads to decide what is enabled. The toolchain definition is read
 * through the application's current profile name, so PointProfileAtDefinition has to run before
 * such reads.
 */
#include "generator/wizard/pages/PageInitSetPellmor.h"

#include <algorithm>
#include <optional>

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/Number.h"
#include "generator/engine/OptionText.h"
#include "generator/engine/StringIds.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/wizard/GeneratorSheet.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"
#include "platform/ide/GeneratorRecords.h"

namespace {
enum : UINT {
    IDS_MAIN_C = 111,
    IDS_MAIN_CPP = 112,
    IDS_MAIN_ASSEMBLY = 113,
    IDS_ASSEMBLY_MAIN_LABEL = 84,
    IDS_DEBUGGER_NONE = 136,
    IDS_STANDARD_IO_UART0 = 143,
    IDS_STANDARD_IO_UART1 = 144,
    IDS_STANDARD_IO = 145,
    IDS_ZERO_HEAP = 19023,
};
// Both tables are indexed by debugger kind minus 1: kind 2 is section DebuggerVostra and string
// 138. Kind 0 means no debugger and has no entry.
const char* const kDebuggerSections[] = {"DebuggerWendro", "DebuggerVostra", "DebuggerVelm"};
const UINT kDebuggerNames[] = {137, 138, 139};

CString Load(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// The on-chip debugger's areas are typed after a shown "0x": hexadecimal digits alone.
bool IsAreaText(const CString& text) {
    // The text is parsed as base 16 without needing a prefix, so FF00 is 65280. The value
    // 0xFFFFFFFF is refused even when it is typed as a proper number.
    return sx::IsNumberText(text, true) && sx::StrToUl(text, nullptr, 16) != 0xFFFFFFFFul;
}

// The profile name belongs to the whole application, so a GetProfileString reads from whatever was
// set last. Without a context or toolchain profile the name stays unchanged.
void PointProfileAtDefinition() {
    CGeneratorContext* context = GetGeneratorContext();
    if (context && context->m_toolchainProfile)
        GetGeneratorApp().SetProfileName(context->m_toolchainProfile->GetProfilePath());
}
} // namespace

BEGIN_MESSAGE_MAP(CPageInitSetPellmor, CPropertyPage)
ON_BN_CLICKED(IDC_USE_HEAP, OnCheckClicked)
ON_BN_CLICKED(IDC_USE_WENDRO, OnCheckClicked)
ON_CBN_SELCHANGE(IDC_DEBUGGER, OnDebuggerChanged)
ON_CBN_SELCHANGE(IDC_ROM_SIZE, OnRomSizeChanged)
END_MESSAGE_MAP()

void CPageInitSetPellmor::DoDataExchange(CDataExchange* dx) {
    // The main, debugger and ROM size lists are not exchanged here: their rows vary with the
    // project, and OnSetActive, Apply and the change handlers work on them directly.
    DDX_Check(dx, IDC_STANDARD_IO, m_bUseStandardIo);
    DDX_Check(dx, IDC_CALC_LIBRARY, m_bUseCalcLibrary);
    DDX_Check(dx, IDC_USE_HEAP, m_bUseHeap);
    DDX_Text(dx, IDC_HEAP_SIZE, m_strHeapSize);
    DDX_Check(dx, IDC_USE_WENDRO, m_bUseWendro);
    DDX_Text(dx, IDC_WENDRO_SIZE, m_strWendroFirmwareSize);
    DDX_Text(dx, IDC_FIRMWARE_ADDRESS, m_strFirmwareAddress);
    DDX_Text(dx, IDC_FIRMWARE_SIZE, m_strFirmwareSize);
    DDX_Text(dx, IDC_WORK_RAM_ADDRESS, m_strWorkRamAddress);
    DDX_Text(dx, IDC_WORK_RAM_SIZE, m_strWorkRamSize);
}

// Nothing is shown before the page is activated: activating it shows the data (OnSetActive).
BOOL CPageInitSetPellmor::OnInitDialog() {
    m_strVostraWorkRamDefault = GetVostraWorkRamDefault();
    return TRUE;
}

// The first host target whose options contain the key decides; if none does, the size is 100.
// Needs a generator context with a target model.
CString CPageInitSetPellmor::GetVostraWorkRamDefault() const {
    const CTargetSessionModel& model = *GetGeneratorContext()->m_targetModel;
    for (int i = 0; i < model.m_hostTargets.GetSize(); ++i) {
        auto* record = static_cast<const TargetRecord*>(model.m_hostTargets[i]);
        CString options = record && record->options ? record->options : "";
        if (options.Find("Vostra_WorkRAMSize") >= 0) return FindKeyValueLine("Vostra_WorkRAMSize", options);
    }
    return "100";
}

// Entry i of the three arrays describes one setting, so they are emptied together.
void CPageInitSetPellmor::ClearSettingItems() {
    m_settingKinds.RemoveAll();
    m_settingKeys.RemoveAll();
    m_settingValues.RemoveAll();
}

void CPageInitSetPellmor::Show(int id, bool show) {
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CPageInitSetPellmor::Enable(int id, bool enable) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

// Gives a debugger section its ROM-specific name: in file set kind 2 a suffix A turns
// DebuggerWendro into DebuggerWendro_A. Otherwise the plain section name is used.
CString CPageInitSetPellmor::SectionSuffix() const {
    const CProjectSettings& settings = m_sheet->Settings();
    if (settings.m_fileSetKind == 2 && !settings.GetSectionSuffix().IsEmpty())
        return "_" + settings.GetSectionSuffix();
    return CString();
}

BOOL CPageInitSetPellmor::OnSetActive() {
    CProjectSettings& settings = m_sheet->Settings();
    CStartupOptionMap& map = settings.m_startup;
    int active = m_sheet->GetActiveIndex();
    // Forward arrival starts from the defaults. This comes before TakeFromProject, which copies
    // the map into the members.
    if (m_sheet->m_lastActivePage < active) settings.RestoreStartupDefaults();
    if (settings.m_fileSetKind == 2) {
        PointProfileAtDefinition();
        m_romTypes.RemoveAll();
        SplitString(GetGeneratorApp().GetProfileString("CPU Information", "ROM_Type", ""), ",", m_romTypes);
        if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_ROM_SIZE))) {
            list->ResetContent();
            // The first type the project's section suffix begins, else the first type.
            std::optional<int> selected;
            CString current = settings.GetSectionSuffix();
            for (int i = 0; i < m_romTypes.GetSize(); ++i) {
                list->AddString(m_romTypes[i]);
                CString head = m_romTypes[i].Left(current.GetLength());
                // The type is cut to the suffix's length and compared without regard to case, so a
                // suffix ab picks the first type beginning with AB; later matches do not replace
                // it.
                if (!selected && !current.IsEmpty() && head.CompareNoCase(current) == 0) selected = i;
            }
            list->SetCurSel(selected.value_or(0));
        }
    }
    m_sheet->m_lastActivePage = active;
    TakeFromProject();
    auto* main = static_cast<CComboBox*>(GetDlgItem(IDC_MAIN_FUNCTION));
    // An assembly application's main is assembly source: the list offers that, not a C one.
    const bool assembly = m_sheet->m_wizardProjectKind == ProjectAssemblyApplication;
    if (main) {
        main->ResetContent();
        main->AddString(Load(assembly ? IDS_MAIN_ASSEMBLY : IDS_MAIN_C));
        if (!assembly && settings.m_familyKind == FamilyOstrel && m_sheet->m_toolchainMajor >= 5)
            main->AddString(Load(IDS_MAIN_CPP));
        main->AddString(Load(IDS_MAIN_NONE));
        if (assembly) SetDlgItemText(IDC_MAIN_LABEL, Load(IDS_ASSEMBLY_MAIN_LABEL));
    }
    FillDebuggerList(m_nDebuggerKind);
    // Settings left from an earlier choice of debugger would make UpdateControls enable memory
    // areas while no debugger is selected.
    if (m_nDebuggerKind == 0) ClearSettingItems();
    if (m_sheet->m_wizardProjectKind == ProjectCStartupApplication) SetStandardIoCaption(m_nDebuggerKind);
    UpdateData(FALSE);
    if (main) {
        int kind = map.m_mainFunctionKind;
        // In an assembly application a kind of 2 or 3 still shows the assembly item: the later
        // SelectString calls find no C or C++ row, and a failed search leaves the selection alone.
        if (assembly && kind != 0) main->SelectString(-1, Load(IDS_MAIN_ASSEMBLY));
        if (kind == 2) main->SelectString(-1, Load(IDS_MAIN_C));
        if (kind == 3) main->SelectString(-1, Load(IDS_MAIN_CPP));
        if (kind == 0) main->SelectString(-1, Load(IDS_MAIN_NONE));
    }
    UpdateControls();
    return CPropertyPage::OnSetActive();
}

void CPageInitSetPellmor::SetStandardIoCaption(int kind) {
    UINT caption = kind == 0 ? IDS_STANDARD_IO_UART1 : kind == 3 ? IDS_STANDARD_IO : IDS_STANDARD_IO_UART0;
    SetDlgItemText(IDC_STANDARD_IO, Load(caption));
}

void CPageInitSetPellmor::FillDebuggerList(int kind) {
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_DEBUGGER));
    if (!list) return;
    list->ResetContent();
    list->AddString(Load(IDS_DEBUGGER_NONE));
    PointProfileAtDefinition();
    CString suffix = SectionSuffix();
    CGeneratorApp& app = GetGeneratorApp();
    // A debugger is listed only if its section, suffix included, has a Support entry that is not
    // empty. Rows therefore shift: with Vostra alone supported, kind 2 stands at row 1, so choices
    // are found by text and not by row.
    for (int i = 0; i < 3; ++i)
        if (!app.GetProfileString(CString(kDebuggerSections[i]) + suffix, "Support", "").IsEmpty())
            list->AddString(Load(kDebuggerNames[i]));
    // The project's debugger where the list offers it, else "none", the first item.
    int found = kind >= 1 && kind <= 3 ? list->FindStringExact(-1, Load(kDebuggerNames[kind - 1])) : 0;
    list->SetCurSel(std::max(found, 0));
}

// Goes by the shown name, since the rows vary with what FillDebuggerList could offer. Strings 137
// to 139 therefore have to read Wendro, Vostra and Velm exactly; another text gives 0.
int CPageInitSetPellmor::GetSelectedDebugger() const {
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_DEBUGGER));
    CString text; // no choice reads as empty
    if (list) list->GetLBText(list->GetCurSel(), text);
    if (text == "Velm") return 3;
    if (text == "Vostra") return 2;
    if (text == "Wendro") return 1;
    return 0;
}

// Changes the members and the two address lists but does not write the size fields, so the caller
// follows with UpdateData(FALSE). A kind outside 1 to 3 reads the section DebuggerNone.
void CPageInitSetPellmor::LoadDebuggerSettings(int kind) {
    PointProfileAtDefinition();
    CString section = kind >= 1 && kind <= 3 ? kDebuggerSections[kind - 1] : "DebuggerNone";
    section += SectionSuffix();
    // Emptied first so that an area the new section does not mention ends up empty instead of
    // keeping the last debugger's value.
    m_strFirmwareAddress.Empty();
    m_strFirmwareSize.Empty();
    m_strWorkRamAddress.Empty();
    m_strWorkRamSize.Empty();
    auto* firmware = static_cast<CComboBox*>(GetDlgItem(IDC_FIRMWARE_ADDRESS));
    auto* workRam = static_cast<CComboBox*>(GetDlgItem(IDC_WORK_RAM_ADDRESS));
    if (firmware) firmware->ResetContent();
    if (workRam) workRam->ResetContent();
    ClearSettingItems();
    CParsedOptionList items(GetGeneratorApp().GetProfileString(section, "DebuggerSetting", ""));
    items.GetItems(m_settingKinds, m_settingKeys, m_settingValues);
    for (int i = 0; i < m_settingKeys.GetSize(); ++i) {
        const CString& key = m_settingKeys[i];
        const CString& value = m_settingValues[i];
        // The two lines below fall back to the work RAM for any other key, so list and text may be
        // used only where address is true.
        bool address = key == "FirmAddress" || key == "RAMAddress";
        CComboBox* list = key == "FirmAddress" ? firmware : workRam;
        CString& text = key == "FirmAddress" ? m_strFirmwareAddress : m_strWorkRamAddress;
        if (m_settingKinds[i] == TargetOptionChoice) {
            if (!address) continue;
            CStringArray parts;
            SplitString(value, "\n", parts);
            if (parts.GetSize() == 0) continue;
            int chosen = atoi(parts[parts.GetSize() - 1]);
            for (int p = 0; p + 1 < parts.GetSize(); ++p)
                if (list) list->AddString(parts[p]);
            if (chosen >= 0 && chosen + 1 < parts.GetSize()) text = parts[chosen];
            if (list) list->SetCurSel(chosen);
        } else if (address) {
            text = value;
            if (list) list->SetCurSel(list->AddString(value));
        } else if (key == "FirmSize") {
            m_strFirmwareSize = value;
        } else if (key == "RAMSize") {
            // For Vostra the size comes from the host targets' options, read in OnInitDialog, and
            // replaces the one in the definition.
            m_strWorkRamSize = kind == 2 ? m_strVostraWorkRamDefault : value;
        }
    }
}

void CPageInitSetPellmor::OnDebuggerChanged() {
    // Typed values are read into the members first; otherwise the UpdateData(FALSE) below would
    // overwrite them with older ones. LoadDebuggerSettings then replaces only the memory areas.
    UpdateData(TRUE);
    m_nDebuggerKind = GetSelectedDebugger();
    LoadDebuggerSettings(m_nDebuggerKind);
    SetStandardIoCaption(m_nDebuggerKind);
    UpdateData(FALSE);
    UpdateControls();
}

void CPageInitSetPellmor::OnRomSizeChanged() {
    CProjectSettings& settings = m_sheet->Settings();
    if (settings.m_fileSetKind == 2) {
        auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_ROM_SIZE));
        int selected = list ? list->GetCurSel() : -1;
        if (selected < 0) selected = 0;
        // Stored before OnDebuggerChanged, because SectionSuffix builds the section name from it.
        if (selected < m_romTypes.GetSize()) settings.m_sectionSuffix = m_romTypes[selected];
    }
    OnDebuggerChanged();
}

void CPageInitSetPellmor::OnCheckClicked() {
    // UpdateControls looks at the members, not the check boxes, so they are read first.
    UpdateData(TRUE);
    UpdateControls();
}

// The calculation library is a file the toolchain profile names ("Generation Files"/"Calculation");
// a profile without one makes nothing of the choice, so it is not offered.
bool CPageInitSetPellmor::ProfileMakesCalculationFile() const {
    CGeneratorApp& app = GetGeneratorApp();
    // The profile name is switched to the sheet's profile for one read and then put back, since
    // other reads go through the same name.
    const CString before = app.GetProfileName();
    app.SetProfileName(m_sheet->m_profilePath);
    // The default -1 stands for a missing entry, so an absent entry, an empty one and an explicit
    // -1 all count as no file.
    const CString id = app.GetProfileString("Generation Files", "Calculation", "-1");
    app.SetProfileName(before);
    return !m_sheet->m_profilePath.IsEmpty() && !id.IsEmpty() && id != "-1";
}

void CPageInitSetPellmor::UpdateControls() {
    const CProjectSettings& settings = m_sheet->Settings();
    // The start-up type USER or a selected RTOS turns off the standard I/O, heap and Wendro size
    // fields.
    bool usable = settings.GetStartupFileType() != "USER" && !settings.IsRtosSelected();
    Enable(IDC_STANDARD_IO, usable);
    Enable(IDC_USE_HEAP, usable && settings.m_familyKind != FamilyOstrel);
    Enable(IDC_HEAP_LABEL, usable && m_bUseHeap);
    Enable(IDC_HEAP_SIZE, usable && m_bUseHeap);
    if (m_sheet->m_wizardProjectKind == ProjectCStartupApplication) {
        for (int id : {IDC_USE_WENDRO, IDC_WENDRO_SIZE_LABEL, IDC_WENDRO_SIZE})
            Show(id, false);
        // All areas are disabled first; the loop below then enables those that the loaded settings
        // name, so empty arrays leave all of them disabled.
        for (int id :
             {IDC_FIRMWARE_ADDRESS_LABEL, IDC_FIRMWARE_ADDRESS, IDC_FIRMWARE_SIZE_LABEL, IDC_FIRMWARE_SIZE,
              IDC_WORK_RAM_ADDRESS_LABEL, IDC_WORK_RAM_ADDRESS, IDC_WORK_RAM_SIZE_LABEL, IDC_WORK_RAM_SIZE})
            Enable(id, false);
        for (int i = 0; i < m_settingKeys.GetSize(); ++i) {
            const CString& key = m_settingKeys[i];
            // A choice list or a fixed address offers only its own entries.
            BOOL readOnly = m_settingKinds[i] == 3 || m_settingKinds[i] == 4;
            if (key == "FirmAddress" || key == "RAMAddress") {
                bool firmware = key == "FirmAddress";
                Enable(firmware ? IDC_FIRMWARE_ADDRESS_LABEL : IDC_WORK_RAM_ADDRESS_LABEL, true);
                int id = firmware ? IDC_FIRMWARE_ADDRESS : IDC_WORK_RAM_ADDRESS;
                Enable(id, true);
                // Read-only is a state of the edit field inside the combo box, so the message goes
                // to the child window and not to the combo box itself.
                if (CWnd* list = GetDlgItem(id))
                    if (CWnd* edit = list->GetWindow(GW_CHILD))
                        edit->SendMessage(EM_SETREADONLY, readOnly, 0);
            } else if (key == "FirmSize") {
                Enable(IDC_FIRMWARE_SIZE_LABEL, true);
                Enable(IDC_FIRMWARE_SIZE, true);
            } else if (key == "RAMSize") {
                Enable(IDC_WORK_RAM_SIZE_LABEL, true);
                Enable(IDC_WORK_RAM_SIZE, true);
            }
        }
    } else {
        for (int id : {IDC_FIRMWARE_ADDRESS_LABEL, IDC_FIRMWARE_ADDRESS, IDC_FIRMWARE_SIZE_LABEL,
                       IDC_FIRMWARE_SIZE, IDC_WORK_RAM_ADDRESS_LABEL, IDC_WORK_RAM_ADDRESS,
                       IDC_WORK_RAM_SIZE_LABEL, IDC_WORK_RAM_SIZE, IDC_DEBUGGER_LABEL, IDC_DEBUGGER})
            Show(id, false);
        CStringArray series;
        CProjectSettings::GetCpuSeriesList(GetToolchainKind(settings.GetToolchainName()), series);
        // The size is tested first so that a list with fewer than six series is not read past its
        // end.
        bool fifthSeries = series.GetSize() > 5 && settings.GetCpuSeries() == series[5];
        bool wendro = settings.m_familyKind == FamilyTessel && !fifthSeries && settings.m_fileSetKind != 2;
        for (int id : {IDC_USE_WENDRO, IDC_WENDRO_SIZE_LABEL, IDC_WENDRO_SIZE})
            Show(id, wendro);
        if (wendro) {
            Enable(IDC_WENDRO_SIZE_LABEL, usable && m_bUseWendro);
            Enable(IDC_WENDRO_SIZE, usable && m_bUseWendro);
        }
    }
    bool nimbra = settings.m_familyKind == FamilyNimbra;
    if (nimbra)
        for (int id : {IDC_MAIN_FUNCTION, IDC_MAIN_LABEL, IDC_USE_HEAP, IDC_STANDARD_IO, IDC_HEAP_SIZE,
                       IDC_HEAP_LABEL})
            Show(id, false);
    // The C library's standard I/O and heap serve C code: an assembly application has none.
    if (m_sheet->m_wizardProjectKind == ProjectAssemblyApplication)
        for (int id : {IDC_USE_HEAP, IDC_STANDARD_IO, IDC_HEAP_SIZE, IDC_HEAP_LABEL})
            Show(id, false);
    Show(IDC_CALC_LIBRARY, nimbra && ProfileMakesCalculationFile());
    bool romSizes = settings.m_fileSetKind == 2;
    Show(IDC_ROM_SIZE_LABEL, romSizes);
    Show(IDC_ROM_SIZE, romSizes);
    if (romSizes) Enable(IDC_ROM_SIZE, m_romTypes.GetSize() > 0);
}

void CPageInitSetPellmor::TakeFromProject() {
    const CProjectSettings& settings = m_sheet->Settings();
    const CStartupOptionMap& map = settings.m_startup;
    m_bUseStandardIo = map.m_standardIo;
    m_bUseHeap = map.m_heapByDefine;
    m_bUseCalcLibrary = settings.m_calculationLibrary;
    m_strHeapSize = map.GetHeapSize();
    m_bUseWendro = map.m_monitorFlag;
    m_strWendroFirmwareSize = map.GetFirmwareSpace();
    m_nDebuggerKind = map.m_debuggerKind;
    m_strFirmwareSize = settings.GetFirmwareSize();
    m_strFirmwareAddress = settings.GetFirmwareAddress();
    m_strWorkRamAddress = settings.GetWorkRamAddress();
    m_strWorkRamSize = settings.GetWorkRamSize();
}

bool CPageInitSetPellmor::CheckFinish() {
    if (m_hWnd) UpdateData(TRUE);
    return CheckValues();
}

bool CPageInitSetPellmor::CheckValues() {
    // A text that is no number would land in the start-up files and options as it was typed.
    auto refuse = [this](const CString& field, int control) { return RefuseIllegalValue(*this, field, control); };
    if (m_bUseHeap == 1) {
        // An empty text skips the reading and leaves heap at 0, so it gets the same zero-size
        // message as a typed 0.
        unsigned long heap = 0;
        if (!m_strHeapSize.IsEmpty() && !sx::ReadHexSizeText(m_strHeapSize, heap))
            return refuse(Load(IDS_HEAP_SIZE), IDC_HEAP_SIZE);
        if (heap == 0) {
            ShowMessageId(2, IDS_ZERO_HEAP, MB_OK, "");
            return false;
        }
    }
    unsigned long firmware = 0;
    // An empty size is accepted. The number itself is not used further; what counts is whether the
    // text can be read.
    if (m_bUseWendro == 1 && !m_strWendroFirmwareSize.IsEmpty() &&
        !sx::ReadHexSizeText(m_strWendroFirmwareSize, firmware))
        return refuse("Firmware Size", IDC_WENDRO_SIZE);
    const struct {
        const CString& text;
        const char* field;
        int control;
    } areas[] = {{m_strFirmwareAddress, "Firmware Address", IDC_FIRMWARE_ADDRESS},
                 {m_strFirmwareSize, "Firmware Size", IDC_FIRMWARE_SIZE},
                 {m_strWorkRamAddress, "WorkRAM Address", IDC_WORK_RAM_ADDRESS},
                 {m_strWorkRamSize, "WorkRAM Size", IDC_WORK_RAM_SIZE}};
    // An empty area passes, since a debugger's section need not name all four. The first bad text
    // in the table's order is reported.
    for (const auto& area : areas)
        if (!area.text.IsEmpty() && !IsAreaText(area.text)) return refuse(area.field, area.control);
    return true;
}

void CPageInitSetPellmor::Apply() {
    if (m_hWnd) UpdateData(TRUE);
    CProjectSettings& settings = m_sheet->Settings();
    CStartupOptionMap& map = settings.m_startup;
    map.m_standardIo = m_bUseStandardIo;
    map.m_heapByDefine = m_bUseHeap;
    map.m_heapSize = m_strHeapSize;
    // The kind is found by the row's text because the rows differ between projects: none is row 1
    // in an assembly application but row 2 where C++ is offered. With no selection the stored kind
    // is kept.
    if (auto* main = static_cast<CComboBox*>(GetDlgItem(IDC_MAIN_FUNCTION)); main && main->GetCurSel() >= 0) {
        CString text;
        main->GetLBText(main->GetCurSel(), text);
        if (text == Load(IDS_MAIN_NONE)) map.m_mainFunctionKind = 0;
        if (text == Load(IDS_MAIN_ASSEMBLY)) map.m_mainFunctionKind = 1;
        if (text == Load(IDS_MAIN_C)) map.m_mainFunctionKind = 2;
        if (text == Load(IDS_MAIN_CPP)) map.m_mainFunctionKind = 3;
    }
    map.m_monitorFlag = m_bUseWendro;
    map.m_firmwareSpace = m_strWendroFirmwareSize;
    m_nDebuggerKind = GetSelectedDebugger();
    map.m_debuggerKind = m_nDebuggerKind;
    map.m_firmwareSize = m_strFirmwareSize;
    map.m_firmwareAddress = m_strFirmwareAddress;
    map.m_workRamAddress = m_strWorkRamAddress;
    map.m_workRamSize = m_strWorkRamSize;
    settings.m_calculationLibrary = m_bUseCalcLibrary;
}

// Leaving the page applies the values (OnKillActive).
LRESULT CPageInitSetPellmor::OnWizardNext() {
    if (!CheckFinish()) return IDD; // stays on this page
    return CPropertyPage::OnWizardNext();
}

BOOL CPageInitSetPellmor::OnKillActive() {
    Apply();
    return CPropertyPage::OnKillActive();
}
