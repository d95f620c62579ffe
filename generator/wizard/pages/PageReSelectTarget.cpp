/*
 * Gives each session, a configuration from the target map, a target, a core and option values.
 * ShowSession brings a session's entry from m_map into the lists and option rows; OnTargetChange
 * and StoreRows write changes back to m_map and to the session model. A session that still has its
 * loaded target is shown read-only, marked by m_showsLoaded. m_ready is false while the page fills
 * controls itself, so that list notices are not taken for edits. m_storedValues holds the row
 * values last stored, and comparing the rows with it finds edits that sent no notice.
 */
#include "generator/wizard/pages/PageReSelectTarget.h"

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/OptionText.h"
#include "generator/engine/ReGenTargetMap.h"
#include "generator/engine/SimulatorTemplate.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/wizard/pages/OptionPageParts.h"
#include "generator/wizard/pages/TargetOptionPage.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/UiDriver.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <type_traits>
#include <vector>

namespace {
const char kNone[] = "<none>";
// Indexed by a row's kind, so the order has to follow the TargetOption values.
// WriteReGenTargetOptions skips kinds outside the range before it reads a letter.
const char* const kKindLetters[] = {"I", "X", "S", "C", "F"};
// Indexed by the address space setting plus one: -1 gives "64k" and 3 gives "4G". The names become
// part of keys in the CPU data file.
const char* const kSizeNames[] = {"64k", "1M", "16M", "256M", "4G"};

CProjectSettings& Settings() {
    return *GetGeneratorContext()->m_projectSettings;
}
} // namespace

CPageReSelectTarget::CPageReSelectTarget(CReGenTargetMap& targets) : CPropertyPage(IDD), m_map(targets) {}

void CPageReSelectTarget::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_MODIFY, m_modify);
    DDX_Control(dx, IDC_OPTIONS, m_options);
    DDX_Control(dx, IDC_TARGETS, m_targets);
    DDX_Control(dx, IDC_CORES, m_cores);
    DDX_Control(dx, IDC_SESSIONS, m_sessions);
    DDX_Control(dx, IDC_TYPE_FILTER, m_typeFilter);
    DDX_Control(dx, IDC_CPU_FILTER, m_cpuFilter);
}

BEGIN_MESSAGE_MAP(CPageReSelectTarget, CPropertyPage)
ON_LBN_SELCHANGE(IDC_TARGETS, OnTargetChange)
ON_CBN_SELCHANGE(IDC_CORES, OnTargetChange)
ON_CBN_SELCHANGE(IDC_SESSIONS, OnSessionChange)
ON_CBN_SELCHANGE(IDC_TYPE_FILTER, OnTypeFilterChange)
ON_CBN_SELCHANGE(IDC_CPU_FILTER, OnCpuFilterChange)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_OPTIONS, OnOptionsChanged)
ON_BN_CLICKED(IDC_MODIFY, OnModify)
END_MESSAGE_MAP()

BOOL CPageReSelectTarget::OnInitDialog() {
    m_ready = false;
    BOOL answer = CPropertyPage::OnInitDialog();
    CGeneratorContext* context = GetGeneratorContext();
    m_model = context ? context->m_targetModel.get() : nullptr;
    ConfigurationRecord* const* records = m_map.Records();

    // The sessions are the configurations the IDE handed in; each starts without a target.
    CStringArray names;
    // The array ends with a null pointer. A record without a configuration name still adds an
    // empty one, so that session and record indexes stay equal.
    for (ConfigurationRecord* const* r = records; r && *r; ++r)
        names.Add((*r)->configuration ? (*r)->configuration : "");
    if (m_model) m_model->SetSessionNames(names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        m_sessions.AddString(names[i]);
        m_sessionNames.Add(names[i]);
        // Each session starts with the target it has, which the page shows and lets the user replace.
        CString target, core;
        m_map.GetLoadedEntry(names[i], target, core);
        m_sessionTargets.Add(target);
        m_sessionCores.Add(core);
        // These two lists keep the state at the start for IsLoadedTarget to compare with, while
        // the two above follow the user's choices.
        m_loadedTargets.Add(target);
        m_loadedCores.Add(core);
    }
    m_sessions.SetCurSel(0);
    // One empty row list for each session; OnSessionChange fills a session's list when the user
    // leaves it.
    m_sessionRows.assign(static_cast<size_t>(names.GetSize()), {});

    // "<none>", then every distinct target the IDE offers, with its option lines.
    CStringArray targetNames;
    CDWordArray data;
    targetNames.Add(kNone);
    m_targetOptionLines.Add("");
    data.Add(0);
    for (ConfigurationRecord* const* r = records; r && *r; ++r) {
        CString name = (*r)->target ? (*r)->target : "";
        bool known = false;
        for (INT_PTR i = 0; i < targetNames.GetSize() && !known; ++i)
            known = targetNames[i] == name;
        // A target with several cores has several records but is listed once, with the options of
        // its first record. OptionLinesOf finds the text for a particular core.
        if (known || name.IsEmpty()) continue;
        targetNames.Add(name);
        data.Add(static_cast<DWORD>(m_targetOptionLines.Add((*r)->options ? (*r)->options : "")));
    }
    CStringArray always;
    always.Add(kNone);
    m_targets.SetFilterTexts(always);
    m_targets.FillFiltered(targetNames, data);
    m_targetNames.Copy(targetNames);
    m_cores.AddString(kSingleCore);
    m_cores.SetCurSel(0);

    // The filters and the CPUs of every record the IDE handed in.
    std::vector<TargetRecord> hostRecords;
    std::vector<TargetCpuRecord> cpuRecords;
    for (ConfigurationRecord* const* r = records; r && *r; ++r) {
        hostRecords.push_back(TargetRecord{0, (*r)->kind, (*r)->target, (*r)->core, (*r)->options});
        cpuRecords.push_back(TargetCpuRecord{(*r)->target, (*r)->options});
    }
    CPtrArray recordList;
    // The addresses are taken only now that the vector is complete: a further push_back could move
    // the records and leave the pointers dangling.
    for (TargetRecord& record : hostRecords) recordList.Add(&record);
    m_typeFilter.Build();
    m_targets.SetTargets(cpuRecords.data(), static_cast<int>(cpuRecords.size()));
    m_cpuFilter.Build(recordList);

    m_session = names.GetSize() > 0 ? names[0] : CString();
    m_target = kNone;
    m_core = kSingleCore;
    if (context) {
        const CProjectSettings& settings = *context->m_projectSettings;
        // The series is selected first, as it decides which CPUs the second filter holds;
        // RefillTargets below then reads both filters.
        m_typeFilter.SelectByText(settings.GetCpuSeries());
        m_cpuFilter.FillForLabel(settings.GetCpuSeries());
        m_cpuFilter.SelectByText(settings.GetCpuType());
    }

    AddListViewExStyle(&m_options, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    InsertTwoColumns(&m_options, "Item", "Value");

    CString target, core, option;
    int selectable = 0;
    // Without an entry for the first session the page stays unfilled. m_ready is still false here,
    // so notices from the list store nothing.
    if (!m_map.GetEntry(m_session, target, core, selectable, option)) return FALSE;
    RefillTargets();
    m_targets.SetCurSel(0);
    m_map.SetLists(m_sessionNames, m_sessionTargets, m_sessionCores);

    // The page describes one target at a time, so each of these lists gets exactly one entry, and
    // later stores write to index 0. A model implies a context, which is why the context is not
    // tested again below.
    if (m_model) {
        m_model->m_mapTexts.RemoveAll();
        m_model->m_mapTexts.Add("");
        m_model->m_resourceTexts.RemoveAll();
        m_model->m_resourceTexts.Add("");
        m_model->m_romModes.RemoveAll();
        m_model->m_romModes.Add("");
        m_model->m_simulatorIo.RemoveAll();
        m_model->m_simulatorIo.Add(0);
        m_model->m_multiply.RemoveAll();
        m_model->m_multiply.Add(0);
        m_model->m_divide.RemoveAll();
        m_model->m_divide.Add(0);
        for (CDWordArray* list : {&m_model->m_mcuModes, &m_model->m_addressSpaces, &m_model->m_endians}) {
            list->RemoveAll();
            list->Add(0);
        }
        const CProjectSettings& settings = *context->m_projectSettings;
        m_model->m_cpuSeries = settings.GetCpuSeries();
        m_model->m_cpuType = settings.GetCpuType();
        m_model->m_projectKind = settings.m_projectKind;
    }
    ShowSession(0);
    return answer;
}

// Tells whether the choice is the one the session came with. kSingleCore and an empty core mean
// the same, and the loaded lists hold the empty form, so the argument is converted before
// comparing. A session that came without a target never matches.
bool CPageReSelectTarget::IsLoadedTarget(int session, const CString& target, const CString& core) const {
    if (session < 0 || session >= m_loadedTargets.GetSize() || m_loadedTargets[session].IsEmpty()) return false;
    return target == m_loadedTargets[session] && (core == kSingleCore ? CString() : core) == m_loadedCores[session];
}

// Needs a valid session index and a caller that has set m_ready to false, since filling the rows
// makes the list send notices.
void CPageReSelectTarget::ShowLoadedTarget(int session) {
    CString target, core, option;
    int flag = 0;
    // Only the option text is used from the entry; target and core come from the loaded lists.
    m_map.GetEntry(m_sessionNames[session], target, core, flag, option);
    m_target = m_loadedTargets[session];
    m_core = m_loadedCores[session].IsEmpty() ? CString(kSingleCore) : m_loadedCores[session];
    // A target that the filters hide is not found, and the index -1 then clears the selection
    // while m_target keeps the name.
    m_targets.SetCurSel(m_targets.FindStringExact(-1, m_target));
    FillCores(m_target);
    int listedCore = m_cores.FindStringExact(-1, m_core);
    if (listedCore >= 0) m_cores.SetCurSel(listedCore);
    // The rows of the options the project keeps for it.
    ShowReGenTargetOptions(option, false);
    m_showsLoaded = true;
    // Comes last, because notices sent while the rows were filled can enable the Modify button
    // again.
    ShowTargetControls(FALSE);
}

void CPageReSelectTarget::ShowTargetControls(BOOL selectable) {
    // A session that has a target shows it among the others, so that it can be replaced or taken back;
    // its options are the project's, which the page does not edit: the notice says so.
    if (CWnd* notice = GetDlgItem(IDC_NOTICE)) notice->ShowWindow(selectable ? SW_HIDE : SW_SHOW);
    m_options.EnableWindow(selectable);
    if (selectable)
        UpdateModifyButton();
    else
        m_modify.EnableWindow(FALSE);
}

// Only records of kind 1 count as having a core. With records for the cores "A" and "B" of one
// target, "B" finds the second, while an empty core or kSingleCore takes the first. No match gives
// an empty text.
CString CPageReSelectTarget::OptionLinesOf(const CString& target, const CString& core) const {
    // Each core of a target of several has its own record, with its own options.
    const CString wanted = core == kSingleCore ? CString() : core;
    for (ConfigurationRecord* const* r = m_map.Records(); r && *r; ++r) {
        if (!(*r)->target || target != (*r)->target) continue;
        const CString recordCore = (*r)->kind == 1 && (*r)->core ? (*r)->core : "";
        if (wanted.IsEmpty() || wanted == recordCore) return (*r)->options ? (*r)->options : "";
    }
    return CString();
}

void CPageReSelectTarget::OnSessionChange() {
    int index = m_sessions.GetCurSel();
    if (index < 0 || index >= m_sessionNames.GetSize() || m_sessionNames[index] == m_session) return;
    // The session left keeps an edit still open, and its rows as shown for when it is chosen again.
    m_options.EndEdit();
    if (m_ready && !m_showsLoaded && RowsChangedSinceStored()) StoreRows();
    // m_session still names the session being left. Its values come from m_storedValues, which the
    // line above has just brought up to date if a row had changed.
    for (INT_PTR i = 0; i < m_sessionNames.GetSize(); ++i)
        if (m_sessionNames[i] == m_session && static_cast<size_t>(i) < m_sessionRows.size())
            m_sessionRows[static_cast<size_t>(i)].assign(m_storedValues.GetData(),
                                                         m_storedValues.GetData() + m_storedValues.GetSize());
    ShowSession(index);
}

// Needs an index within m_sessionNames. It takes one of three ways: the loaded target read-only,
// no target with empty rows, or a target chosen on this page with the user's values laid over the
// target's own.
void CPageReSelectTarget::ShowSession(int index) {
    m_ready = false;
    // Lets the message about missing CPU data appear once more for the session now shown.
    m_cpuDataReported = false;
    m_session = m_sessionNames[index];
    m_showsLoaded = false;
    CString target, core, option;
    int selectable = 0;
    if (!m_map.GetEntry(m_session, target, core, selectable, option)) selectable = 0;
    if (!target.IsEmpty() && target != kNone && IsLoadedTarget(index, target, core)) {
        ShowLoadedTarget(index);
        m_ready = true;
        return;
    }
    // A target chosen on this page in this edit shows as it was left.
    bool chosen = !target.IsEmpty() && target != kNone;
    m_target = chosen ? target : CString(kNone);
    m_core = chosen && !core.IsEmpty() ? core : CString(kSingleCore);
    m_targets.SetCurSel(m_targets.FindStringExact(-1, m_target));
    FillCores(m_target);
    int listedCore = m_cores.FindStringExact(-1, m_core);
    if (listedCore >= 0) m_cores.SetCurSel(listedCore);
    if (!chosen) {
        ShowReGenTargetOptions(target.IsEmpty() || target == kNone ? CString() : option, false);
    } else {
        ShowReGenTargetOptions(CString(), true);
        // The rows as the user left them in this session, over the target's own.
        const std::vector<CString>& left = m_sessionRows[static_cast<size_t>(index)];
        bool edited = false;
        // Saved values are matched with rows by position, so they are used only if the counts
        // agree. Saved "a", "b", "c" over the rows "a", "x", "c" rewrites just the middle row and
        // marks the session as edited.
        if (static_cast<int>(left.size()) == m_options.GetItemCount())
            for (int row = 0; row < m_options.GetItemCount(); ++row)
                if (m_options.GetItemText(row, 1) != left[static_cast<size_t>(row)]) {
                    m_options.SetItemText(row, 1, left[static_cast<size_t>(row)]);
                    edited = true;
                }
        // Edited rows go to the map and the model. Unedited ones leave the map's entry as it is,
        // but the model has a single target's data and must be filled again for this session.
        if (edited) {
            StoreRows();
        } else if (IsSimulatorTarget(m_target)) {
            StoreReGenSimulatorRows();
        } else {
            StoreShownValues();
        }
    }
    ShowTargetControls(TRUE);
    m_ready = true;
}

// Modify needs a row that is both selected and focused, and whose kind is not TargetOptionF.
void CPageReSelectTarget::UpdateModifyButton() {
    int row = GetSelectedListItem(&m_options);
    bool editable = row >= 0 && (m_options.GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED) != 0 &&
                    row < m_rowKinds.GetSize() && m_rowKinds[row] != TargetOptionF;
    m_modify.EnableWindow(editable ? TRUE : FALSE);
}

CString CPageReSelectTarget::SelectedTarget() const {
    int item = m_targets.GetCurSel();
    CString name;
    if (item >= 0) m_targets.GetText(item, name);
    return name;
}

// Gives the map's form of the core: empty for kSingleCore as well as for no selection.
CString CPageReSelectTarget::SelectedCore() const {
    int item = m_cores.GetCurSel();
    CString core;
    if (item >= 0) m_cores.GetLBText(item, core);
    return core == kSingleCore ? CString() : core;
}

// Lists each core of the target once, as FindStringExact ignores case. A target without cores gets
// kSingleCore, so index 0 exists for the selection.
void CPageReSelectTarget::FillCores(const CString& target) {
    m_cores.ResetContent();
    for (ConfigurationRecord* const* r = m_map.Records(); r && *r; ++r)
        if ((*r)->kind == 1 && (*r)->target && target == (*r)->target && (*r)->core &&
            m_cores.FindStringExact(-1, (*r)->core) < 0)
            m_cores.AddString((*r)->core);
    if (m_cores.GetCount() == 0) m_cores.AddString(kSingleCore);
    m_cores.SetCurSel(0);
}

// Serves both the target list and the core combo. It records the choice for the session, then
// either restores the loaded entry or builds new rows and stores them in the model and the map.
void CPageReSelectTarget::OnTargetChange() {
    m_ready = false;
    m_cpuDataReported = false;
    CString target = SelectedTarget();
    // Has to come before SelectedCore, which would otherwise read a core of the previous target.
    if (target != m_target) FillCores(target);
    CString core = SelectedCore();
    // m_core can hold no core as an empty text or as kSingleCore; both have to compare equal with
    // the empty form SelectedCore gives.
    CString rememberedCore = m_core == kSingleCore ? CString() : m_core;
    if (target == m_target && core == rememberedCore) {
        int row = GetSelectedListItem(&m_options);
        // The list's change notice closes Modify.
        if (row >= 0) m_options.SetItemState(row, 0, LVIS_SELECTED);
        // Rows edited from now on are written back again.
        m_ready = true;
        return;
    }
    int session = m_sessions.GetCurSel();
    if (session >= 0 && session < m_sessionTargets.GetSize()) {
        m_sessionTargets[session] = target;
        m_sessionCores[session] = core;
    }
    m_map.SetLists(m_sessionNames, m_sessionTargets, m_sessionCores);
    // The target the session had, chosen again: the session keeps it as the project has it.
    if (IsLoadedTarget(session, target, core)) {
        m_map.RestoreEntry(m_session);
        ShowLoadedTarget(session);
        m_ready = true;
        return;
    }
    m_showsLoaded = false;
    ShowTargetControls(TRUE);
    // Set before the rows are built, because ShowReGenTargetOptions finds the target's options
    // through these two members.
    m_target = target;
    m_core = core;
    bool simulator = IsSimulatorTarget(target);
    // ShowReGenTargetOptions looks up its own text when its second argument is true. This one is
    // needed for the map's entry at the end.
    CString text = simulator ? FillReGenSimulatorTemplate() : FindKeyValueLine(target, OptionLinesOf(target, core));
    ShowReGenTargetOptions(text, true);
    UpdateModifyButton();
    m_ready = true;
    // Both ways read the values from the list, so they have to follow the filling of the rows.
    if (simulator)
        StoreReGenSimulatorRows();
    else
        StoreShownValues();
    m_map.SetEntry(m_session, m_target, m_core, 1, text);
}

// Builds the simulator's option text from the project settings and the CPU data file. It also
// changes state: the model, if there is one, gets the row positions and the values of target 0,
// and ReadReGenCpuData refreshes the mode tables and the memory map.
CString CPageReSelectTarget::FillReGenSimulatorTemplate() {
    CString address, defaultRomMode;
    CStringArray romModes;
    ReadReGenCpuData(address, romModes, defaultRomMode);
    const CProjectSettings& settings = Settings();
    CString modeText = settings.m_operatingModeName == "Not Support" ? CString() : settings.m_operatingModeName;
    // No mode, or one the simulator does not know, is Normal.
    int mode = PlaceAmong(kOperatingModeWords, modeText, 0);
    CDWordArray rows;
    CStringArray noValues, values;
    // The two lowest bits of m_multiplyDivide are passed as separate flags: 1 sets the first, 2
    // the second and 3 both.
    CString text = FillSimulatorTemplate(settings.m_generatorFolder, SimulatorIoText(settings.m_simulatorIo != 0),
                                         address, romModes, defaultRomMode, settings.GetCpuSeries(),
                                         settings.GetCpuType(), mode,
                                         (settings.m_multiplyDivide & 1) != 0, (settings.m_multiplyDivide & 2) != 0,
                                         settings.m_addressSpace + 1, rows, noValues, values);
    if (m_model) {
        m_model->m_targetSelections.Copy(rows);
        m_model->SetTargetOptions(0, values);
    }
    return text;
}

void CPageReSelectTarget::RefillTargets() {
    CStringArray fragments;
    m_typeFilter.GetFilterTexts(fragments);
    CString cpu;
    m_cpuFilter.GetSelectedCpu(cpu);
    m_targets.Fill(fragments, cpu);
}

void CPageReSelectTarget::OnTypeFilterChange() {
    int selected = m_typeFilter.GetCurSel();
    if (selected < 0) return;
    CString label;
    m_typeFilter.GetLBText(selected, label);
    // The CPU list has to follow the new type first, since RefillTargets reads the CPU selected in
    // it.
    m_cpuFilter.FillForLabel(label);
    RefillTargets();
    // Refilling loses the selection. If the session's target is filtered out the result is -1,
    // which selects nothing, and m_target stays as it was.
    int listed = m_targets.FindStringExact(-1, m_target);
    m_targets.SetCurSel(listed);
}

void CPageReSelectTarget::OnCpuFilterChange() {
    if (m_cpuFilter.GetCurSel() < 0) return;
    RefillTargets();
}

// Reads one value from the data file of the project's CPU. The series "S1" with the type "S1/T2"
// leads to "Hardware\S1\T2.dat" in the generator folder, and the type "Other" uses the series as
// the file name too.
CString CPageReSelectTarget::ReadReGenCpuValue(const CString& section, const CString& key, const CString& fallback) {
    const CProjectSettings& settings = Settings();
    CString type = settings.GetCpuType();
    int slash = type.Find('/');
    if (slash >= 0) type = type.Mid(slash + 1);
    if (type == "Other") type = settings.m_cpuSeries;
    CString path;
    path.Format("%s\\Hardware\\%s\\%s.dat", settings.m_generatorFolder.GetString(), settings.m_cpuSeries.GetString(),
                type.GetString());
    // One refill reads many keys, so the flag keeps the message from coming up for each of them.
    // The read is still tried and ends in the fallback if it fails.
    if (GetPathKind(path) != 0 && !m_cpuDataReported) {
        ShowMessage(2, "Cannot find CPU map information.", MB_OK, nullptr);
        m_cpuDataReported = true;
    }
    CString value;
    CIniFileReader reader;
    // A failed read, an empty value and the absent marker all give the fallback. Callers that pass
    // kAbsentCpuValue therefore need just one comparison to see that there is no value.
    if (reader.ReadValue(path, section, key, value) != 0 || value.IsEmpty() || value == kAbsentCpuValue) return fallback;
    return value.Left(255);
}

void CPageReSelectTarget::ReadReGenCpuData(CString& simulatorIoAddress, CStringArray& romModeNames,
                                           CString& defaultRomMode) {
    const CProjectSettings& settings = Settings();
    int size = settings.m_addressSpace + 1;
    // A size outside 0 to 4 gives an empty name instead of reading past the table.
    CString sizeName = size >= 0 && size < 5 ? kSizeNames[size] : "";
    CString romModes = ReadReGenCpuValue("Simulator", "ROM_MODE", kAbsentCpuValue);
    CString defaultMode = ReadReGenCpuValue("Mode", "DEFAULT_MODE", kAbsentCpuValue);
    // Each read starts its mode keys afresh.
    CStringArray keys;
    m_romModeNames.RemoveAll();
    // The narrower keys are tried only if the plain default mode is absent and the series is not a
    // Kalyx one. For the mode "Advanced" and the size "16M" the order is
    // "DEFAULT_MODE_Advanced_16M", then "DEFAULT_MODE_Advanced"; "Normal" has its own key without
    // a size.
    if (settings.m_cpuSeries.Find("Kalyx") < 0 && defaultMode == kAbsentCpuValue) {
        // Profile keys match whatever their case: the mode's name stands in them as it is.
        CString mode = settings.m_operatingModeName;
        CString key;
        if (mode != "Normal") {
            key.Format("%s_%s", mode.GetString(), sizeName.GetString());
            defaultMode = ReadReGenCpuValue("Mode", "DEFAULT_MODE_" + key, kAbsentCpuValue);
            romModes = ReadReGenCpuValue("Simulator", "ROM_MODE_" + key, kAbsentCpuValue);
            if (defaultMode == kAbsentCpuValue) {
                defaultMode = ReadReGenCpuValue("Mode", "DEFAULT_MODE_" + mode, kAbsentCpuValue);
                romModes = ReadReGenCpuValue("Simulator", "ROM_MODE_" + mode, kAbsentCpuValue);
            }
        } else {
            defaultMode = ReadReGenCpuValue("Mode", "DEFAULT_MODE_NORMAL", kAbsentCpuValue);
            romModes = ReadReGenCpuValue("Simulator", "ROM_MODE_NORMAL", kAbsentCpuValue);
        }
    }
    std::optional<int> defaultIndex;
    defaultRomMode.Empty();
    if (romModes != kAbsentCpuValue) {
        CStringArray entries;
        SplitString(romModes, ",", entries);
        // An entry is "name|key", and names and keys are added together so that an index fits both
        // lists. From "One|1,Two|2" with the default "2" come the index 1 and the name "Two".
        for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
            CString rest = entries[i];
            CString name = NextToken(rest, "|");
            CString modeKey = NextToken(rest, "|");
            m_romModeNames.Add(name);
            keys.Add(modeKey);
            if (modeKey == defaultMode) {
                defaultIndex = static_cast<int>(i);
                defaultRomMode = name;
            }
        }
    } else {
        // Without a ROM mode list the default mode is the only key and there are no names.
        // StoreRows sees the single key and leaves the memory map alone.
        keys.Add(defaultMode);
        defaultIndex = 0;
    }
    m_modeKeys.Copy(keys);
    CStringArray numbers, modes;
    // Runs parallel to m_modeKeys. A key that the "MODE" value does not mention keeps an empty
    // number, which ReadReGenMemoryMap takes as zero lines.
    numbers.SetSize(m_modeKeys.GetSize());
    SplitString(ReadReGenCpuValue("Mode", "MODE", kAbsentCpuValue), ",", modes);
    for (INT_PTR i = 0; i < modes.GetSize(); ++i) {
        // "KEY_N": the mode's key, then its number (none without the "_").
        CString modeKey = modes[i].SpanExcluding("_");
        for (INT_PTR k = 0; k < m_modeKeys.GetSize(); ++k)
            if (m_modeKeys[k] == modeKey) numbers[k] = modes[i].Mid(modeKey.GetLength() + 1);
    }
    m_modeNumbers.Copy(numbers);
    simulatorIoAddress = ReadReGenCpuValue("Simulator", "SIMIOADR", "0x0");
    romModeNames.Copy(m_romModeNames);
    m_defaultRomMode = defaultIndex;
    ReadReGenMemoryMap(defaultMode, defaultIndex ? m_modeNumbers[*defaultIndex] : CString());
}

// Collects the map lines of one mode into m_memoryMap, separated by blanks. The key "5" with the
// number "3" reads "MAP_5_00" to "MAP_5_02" and stops early at the first absent line. An empty
// number leaves the map empty, but the resource text is still read.
void CPageReSelectTarget::ReadReGenMemoryMap(const CString& modeKey, const CString& modeNumber) {
    m_memoryMap.Empty();
    int lines = std::atoi(modeNumber);
    for (int n = 0; n < lines; ++n) {
        CString key;
        key.Format("MAP_%s_%02d", modeKey.GetString(), n);
        CString line = ReadReGenCpuValue("Memory MAP", key, kAbsentCpuValue);
        if (line == kAbsentCpuValue) break;
        m_memoryMap += line + " ";
    }
    m_memoryMap.TrimRight(' ');
    m_resource = ReadReGenCpuValue("Simulator", "RESOURCE_" + modeKey, "");
}

// Translates the simulator's rows, found by name, into the model's lists, where a value is the
// position of the shown word in its table. The lists are emptied first, so a missing row leaves no
// value of an earlier target behind. m_memoryMap and m_resource are taken as they are and must
// already fit the mode shown.
void CPageReSelectTarget::StoreReGenSimulatorRows() {
    if (!m_model) return;
    CTargetSessionModel& model = *m_model;
    for (CByteArray* list : {&model.m_simulatorIo, &model.m_multiply, &model.m_divide}) list->RemoveAll();
    for (CDWordArray* list : {&model.m_endians, &model.m_mcuModes, &model.m_addressSpaces}) list->RemoveAll();
    model.m_romModes.RemoveAll();
    for (int row = 0; row < m_options.GetItemCount(); ++row) {
        CString name = m_options.GetItemText(row, 0);
        CString shown = m_options.GetItemText(row, 1);
        // A shown text that is none of the words leaves the list empty.
        auto store = [&](auto& list, const auto& words) {
            const auto* at = std::find(std::begin(words), std::end(words), shown);
            if (at != std::end(words))
                list.SetAtGrow(0, static_cast<std::remove_reference_t<decltype(list[0])>>(at - std::begin(words)));
        };
        if (name == "Simulator I/O")
            if (std::optional<bool> on = ReadSimulatorIoText(shown)) model.m_simulatorIo.SetAtGrow(0, *on ? 1 : 0);
        if (name == "On-chip ROM mode") model.m_romModes.SetAtGrow(0, shown);
        if (name == "Endian") store(model.m_endians, kEndianWords);
        if (name == "Operating mode") store(model.m_mcuModes, kOperatingModeWords);
        if (name == "Address space") store(model.m_addressSpaces, kAddressSpaceWords);
        if (name == "Multiple") store(model.m_multiply, kSwitchWords);
        if (name == "Divide") store(model.m_divide, kSwitchWords);
    }
    model.m_mapTexts.SetAtGrow(0, m_memoryMap);
    model.m_resourceTexts.SetAtGrow(0, m_resource);
}

// Rebuilds the rows, either from the given text or, with fromList true, from the options of
// m_target and m_core, in which case the text is ignored. The rows start with the target's own
// values, so edits of the user have to be laid over them afterwards.
void CPageReSelectTarget::ShowReGenTargetOptions(const CString& text, bool fromList) {
    // The row records and the list's items go together, or a second target's rows follow the first's.
    m_options.DeleteRows();
    m_options.DeleteAllItems();
    m_rowKinds.RemoveAll();
    // A key in front of the items ("probe=[...]") is passed over; the items of a text without one are
    // shown as they are.
    int eq = text.Find('=');
    int item = text.Find('[');
    // An "=" behind the first "[" belongs to an item, so a text such as [S|"k"|"a=b"] is kept
    // whole.
    CString shown = eq >= 0 && (item < 0 || eq < item) ? text.Mid(eq + 1) : text;
    if (fromList)
        shown = IsSimulatorTarget(m_target) ? FillReGenSimulatorTemplate()
                                            : FindKeyValueLine(m_target, OptionLinesOf(m_target, m_core));
    CParsedOptionList parsed(shown);
    CDWordArray kinds;
    CStringArray keys, values;
    parsed.GetItems(kinds, keys, values);
    for (INT_PTR i = 0; i < kinds.GetSize(); ++i) {
        m_options.AddRow(static_cast<int>(kinds[i]), keys[i], values[i]);
        m_rowKinds.Add(kinds[i]);
    }
    // Kept for WriteReGenTargetOptions, which needs the complete choices of an item, while a row
    // shows just the selected one.
    m_shownText = shown;
    // Rows just built show what the entry holds, or what the target change stores next.
    NoteStoredRows();
}

// Turns the rows back into option text, one bracketed item for each row, separated by blanks. A
// choice item "speed" with the choices "low" and "high", showing "high", becomes
// [C|"speed"|"low","high":1], where the number is the selected position from zero.
CString CPageReSelectTarget::WriteReGenTargetOptions() const {
    // The choices of each C item, in item order, from the text the rows were built from.
    CParsedOptionList parsed(m_shownText);
    CDWordArray kinds;
    CStringArray keys, values;
    parsed.GetItems(kinds, keys, values);
    CString out;
    // The rows and their kinds are added together.
    for (int row = 0; row < m_rowKinds.GetSize(); ++row) {
        int kind = static_cast<int>(m_rowKinds[row]);
        if (kind < 0 || kind > TargetOptionF) continue;
        CString name = m_options.GetItemText(row, 0);
        CString shown = m_options.GetItemText(row, 1);
        CString value = shown;
        if (kind == TargetOptionString) {
            value = "\"" + shown + "\"";
        } else if (kind == TargetOptionChoice) {
            // The choices as the item keeps them, then the first one that contains the shown text.
            CStringArray choices;
            SplitString(row < values.GetSize() ? values[row] : CString(), "\n", choices);
            // The piece behind the last line feed is not a choice, so it is dropped.
            if (choices.GetSize() > 0) choices.RemoveAt(choices.GetSize() - 1);
            int selected = 0;
            CString list;
            for (INT_PTR c = 0; c < choices.GetSize(); ++c) {
                if (c > 0) list += ",";
                list += "\"" + choices[c] + "\"";
            }
            for (INT_PTR c = 0; c < choices.GetSize(); ++c)
                if (choices[c].Find(shown) >= 0) {
                    selected = static_cast<int>(c);
                    break;
                }
            value.Format("%s:%d", list.GetString(), selected);
        }
        CString item;
        item.Format("[%s|\"%s\"|%s]", kKindLetters[kind], name.GetString(), value.GetString());
        if (!out.IsEmpty()) out += " ";
        out += item;
    }
    return out;
}

// The rows' shown values become the option values of the model's only target.
void CPageReSelectTarget::StoreShownValues() {
    if (!m_model) return;
    CStringArray shown;
    // Here row and value position are the same, so the selections become 0, 1, 2 and so on.
    // StoreEditedValues finds its way through this list later.
    m_model->m_targetSelections.RemoveAll();
    for (int row = 0; row < m_options.GetItemCount(); ++row) {
        shown.Add(m_options.GetItemText(row, 1));
        m_model->m_targetSelections.Add(static_cast<DWORD>(row));
    }
    m_model->SetTargetOptions(0, shown);
}

// An edit changes the values at the rows' positions, as the row-index list of the model gives them.
void CPageReSelectTarget::StoreEditedValues() {
    if (!m_model) return;
    CStringArray values;
    // Starts from the stored values, so that those without a row survive the edit. With the
    // selections 0, 2, 5 an edit of row 1 changes the value at position 2.
    if (m_model->m_detailOptions.GetCount() > 0) values.Copy(*m_model->m_detailOptions.GetAt(0));
    for (int row = 0; row < m_options.GetItemCount(); ++row) {
        int at = m_model->GetTargetSelectionAt(row);
        if (at < 0) break;
        if (at < values.GetSize()) values[at] = m_options.GetItemText(row, 1);
    }
    m_model->SetTargetOptions(0, values);
}

void CPageReSelectTarget::OnOptionsChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    // Returns before the button is updated too, since a selected row would otherwise enable Modify
    // for read-only options.
    if (m_showsLoaded) return;
    UpdateModifyButton();
    if (m_ready) StoreRows();
}

void CPageReSelectTarget::StoreRows() {
    // Selecting the row further down makes the list send a change notice. With m_ready still true,
    // OnOptionsChanged would call this method again.
    m_ready = false;
    bool simulator = IsSimulatorTarget(m_target);
    // A simulator's entry gets an empty option text; its values reach the model through the rows
    // instead.
    CString option = simulator ? CString() : WriteReGenTargetOptions();
    if (m_modeKeys.GetSize() > 1) {
        // The memory map follows the ROM mode the rows show; each ROM mode name has its key at its own place.
        std::optional<int> at = m_defaultRomMode;
        for (int row = 0; row < m_options.GetItemCount(); ++row) {
            if (m_options.GetItemText(row, 0).Find("On-chip ROM mode") < 0) continue;
            CString name = m_options.GetItemText(row, 1);
            for (INT_PTR i = 0; i < m_romModeNames.GetSize(); ++i)
                if (m_romModeNames[i] == name) at = static_cast<int>(i);
        }
        // A shown name that is not in the table leaves the default mode in place, and without a
        // default the map read before is kept.
        if (at) ReadReGenMemoryMap(m_modeKeys[*at], m_modeNumbers[*at]);
    }
    // After the map: the model takes the map of the mode the rows show, not the one shown before.
    if (simulator) StoreReGenSimulatorRows();
    int row = GetSelectedListItem(&m_options);
    if (row >= 0) m_options.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    StoreEditedValues();
    // The map takes an empty core for a target without cores, as SelectedCore gives it.
    m_map.SetEntry(m_session, m_target, m_core == kSingleCore ? CString() : m_core, 1, option);
    // From here on the rows count as unchanged, so leaving the session or the page does not store
    // them a second time.
    NoteStoredRows();
    m_ready = true;
}

void CPageReSelectTarget::NoteStoredRows() {
    m_storedValues.RemoveAll();
    for (int row = 0; row < m_options.GetItemCount(); ++row)
        m_storedValues.Add(m_options.GetItemText(row, 1));
}

// A different number of rows counts as a change and also keeps the loop within m_storedValues.
bool CPageReSelectTarget::RowsChangedSinceStored() const {
    if (m_storedValues.GetSize() != m_options.GetItemCount()) return true;
    for (int row = 0; row < m_options.GetItemCount(); ++row)
        if (m_storedValues[row] != m_options.GetItemText(row, 1)) return true;
    return false;
}

BOOL CPageReSelectTarget::OnKillActive() {
    // The in-place editors commit into the list alone, which tells the page nothing; the sheet reads
    // the map as soon as this returns.
    m_options.EndEdit();
    // Skipped while the rows are not completely filled and for a loaded target, whose options
    // belong to the project.
    if (m_ready && !m_showsLoaded && RowsChangedSinceStored()) StoreRows();
    return CPropertyPage::OnKillActive();
}

void CPageReSelectTarget::OnModify() {
    if (m_showsLoaded) return;
    m_options.EditRow(GetSelectedListItem(&m_options));
}

CPropertyPage* MakeReSelectTargetPage(CReGenTargetMap& targets) {
    // The page is allocated with new and returned as a plain pointer, so its lifetime is up to the
    // caller.
    return new CPageReSelectTarget(targets);
}
