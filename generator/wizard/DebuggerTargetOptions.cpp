/*
 * Turns a CPU data file and the project settings into the options of a debugger's target list, and
 * carries the user's edits of those options back into the session model. BuildTargetDefaults comes
 * first: it reads the CPU's modes, fills one entry per target in parallel lists and gives the
 * model a parsed option list for each target. ShowTargetOptions then puts one target's list into
 * the two-column control, and StoreShownTarget writes the rows back and advances m_currentTarget.
 * Simulator targets get their text regenerated from a template, while other targets have the
 * values replaced inside their existing text. The mode data, the per-target lists and
 * m_currentTarget are shared by nearly all steps, so m_rules must be set before any of them runs.
 */
#include "generator/wizard/DebuggerTargetOptions.h"

#include <algorithm>
#include <cstdlib>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/OptionText.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/engine/SimulatorTemplate.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/wizard/WizardFrame.h"
#include "platform/afx/UiDriver.h"

namespace {

// CheckCpuMapInformation reaches the sized entries by arithmetic on these positions (3 + width, 8
// + width, 9 + width), so the order is fixed. For example, width 2 gives 3 + 2 = 5,
// "_ADVANCED_256M".
const char* const kSuffixes[CpuModeInfo::kSuffixCount] = {
    "",        "_NORMAL",     "_ADVANCED", "_ADVANCED_1M", "_ADVANCED_16M",  "_ADVANCED_256M", "_ADVANCED_4G",
    "_MIDDLE", "_MIDDLE_1M",  "_MIDDLE_16M", "_MAXIMUM",   "_MAXIMUM_256M", "_MAXIMUM_4G"};
// Indexed by the project's operating mode; the words become part of the key names looked up in the
// CPU data file.
const char* const kModeKeyWords[] = {"NORMAL", "ADVANCED", "MIDDLE", "MAXIMUM"};
// Indexed by the project's address width.
const char* const kSizeWords[] = {"1M", "16M", "256M", "4G"};

// The tables the rows "Endian" to "Divide" are read back through.

template <size_t N> const char* WordAt(const char* const (&words)[N], int index) {
    // An index outside the table gives an empty word instead of reading past the end.
    return index >= 0 && index < static_cast<int>(N) ? words[index] : "";
}

// A row's word in any case: "Enable" typed says what "enable" says.
template <size_t N> int PositionOf(const char* const (&words)[N], const CString& text) {
    // The first match counts, and -1 tells the caller that the text is none of the words.
    for (size_t i = 0; i < N; ++i)
        if (text.CompareNoCase(words[i]) == 0) return static_cast<int>(i);
    return -1;
}

// Unlike PositionOf, this compares exactly, case included, because mode keys and ROM mode names
// are matched as they were read. The first of several equal entries is found.
int PositionIn(const CStringArray& list, const CString& text) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i] == text) return static_cast<int>(i);
    return -1;
}

// A negative index is ignored, and an index past the end enlarges the array, so a target can be
// stored before its list has reached that length.
template <class A, class V> void SetGrow(A& array, int i, V value) {
    if (i >= 0) array.SetAtGrow(i, value);
}

// The entry after the last "\n" of a choice value: the selected index.
int SelectedChoice(const CString& value) {
    // Without a line break ReverseFind gives -1, so the whole value is converted.
    // "disable\nenable\n1" gives 1, and text that does not start with a number gives 0.
    int cut = value.ReverseFind('\n');
    return std::atoi(value.Mid(cut + 1));
}
} // namespace

// The array order is the contract with callers that walk the lists by number. An index out of
// range falls back to the last list, the zeros, so a valid reference is returned in every case.
const CStringArray& TargetSimulatorData::List(int i) const {
    const CStringArray* lists[kListCount] = {&memoryMaps,           &resources,    &simulatorIoValues,
                                             &simulatorIoAddresses, &romModeNames, &zeros};
    return *lists[i >= 0 && i < kListCount ? i : kListCount - 1];
}

void TargetSimulatorData::Clear() {
    for (CStringArray* list : {&memoryMaps, &resources, &simulatorIoValues, &simulatorIoAddresses, &romModeNames, &zeros})
        list->RemoveAll();
    romModeIndexes.RemoveAll();
}

void CpuModeInfo::Clear() {
    romModeNames.RemoveAll();
    romModeKeys.RemoveAll();
    defaultModeKey.Empty();
    modeKeys.RemoveAll();
    modeNumbers.RemoveAll();
    // The absent flags return to false here; they carry a meaning only after
    // CheckCpuMapInformation has filled them along with the default modes.
    for (int s = 0; s < kSuffixCount; ++s) {
        defaultModes[s].Empty();
        defaultModeAbsent[s] = false;
    }
}

void TargetCpuSettings::Clear() {
    simulatorIo.RemoveAll();
    operatingModes.RemoveAll();
    addressSpaces.RemoveAll();
    endians.RemoveAll();
    multiply.RemoveAll();
    divide.RemoveAll();
}

CDebuggerTargetOptions::CDebuggerTargetOptions(CEditableListCtrl& list, CButton& modify)
    : m_list(list), m_modify(modify) {}

// The context pointer is dereferenced unchecked, so a generator context must exist before any
// method that reaches settings or model is called.
CGeneratorContext& CDebuggerTargetOptions::Context() const {
    return *GetGeneratorContext();
}

CProjectSettings& CDebuggerTargetOptions::Settings() const {
    return *Context().m_projectSettings;
}

CTargetSessionModel& CDebuggerTargetOptions::Model() const {
    return *Context().m_targetModel;
}

// Both conditions must hold: the family from the sheet's rules and the first CPU group from the
// settings. It decides whether operating mode, endian, address space, multiply and divide are kept
// per target at all.
bool CDebuggerTargetOptions::IsVortaFirstCore() const {
    return m_rules.familyKind == FamilyVorta && Settings().m_cpuGroupIndex == 0;
}

// The first-core rule replaces the project's own series with the first name of the Vorta table, so
// the template lookup does not depend on the series chosen there.
CString CDebuggerTargetOptions::TemplateSeries() const {
    return IsVortaFirstCore() ? CString(kVortaSeriesNames[0]) : Settings().GetCpuSeries();
}

// ---- The CPU data file ----------------------------------------------------------------------

CString CDebuggerTargetOptions::GetCpuFileName() const {
    // The part after the first slash of the CPU type is the file name: "A/B" gives "B". A type of
    // "Other" has no file of its own and takes the shown series name.
    CProjectSettings& settings = Settings();
    CString name = settings.GetCpuType();
    int slash = name.Find('/');
    if (slash >= 0) name = name.Mid(slash + 1);
    CString series = settings.GetCpuSeries();
    series = ShownSeriesName(series);
    if (name == "Other") name = series;
    // The session sheet leaves before the project kind is considered, so its file name depends on
    // the CPU alone.
    if (m_rules.sessionSheet) return name;
    if (m_rules.projectKind == ProjectDemonstration) name.Format("%s Demonstration", series.GetString());
    if (m_rules.projectKind == ProjectEnhancedApplication && name.IsEmpty()) name = series;
    return name;
}

// The folder comes from the series and the file from GetCpuFileName; both pass through the
// profile's macros before they are joined. The path is built anew on each call, so a change of CPU
// or project kind takes effect at the next read.
CString CDebuggerTargetOptions::GetCpuDataFilePath() const {
    CString series = Settings().GetCpuSeries();
    CString name = GetCpuFileName();
    CToolchainProfile& profile = *Context().m_toolchainProfile;
    profile.ApplySeriesFolderMacros(series);
    profile.ApplySeriesFolderMacros(name);
    CString path;
    path.Format("%s\\Hardware\\%s\\%s.dat", Settings().GetGeneratorFolder().GetString(), series.GetString(),
                name.GetString());
    return path;
}

CString CDebuggerTargetOptions::ReadCpuDataValue(const CString& section, const CString& key,
                                                 const CString& fallback) const {
    CString value;
    CIniFileReader reader;
    // A failed read and an empty value are treated alike, so a caller cannot tell a missing key
    // from one without text. Other values are cut to 255 characters.
    if (reader.ReadValue(GetCpuDataFilePath(), section, key, value) != 0 || value.IsEmpty()) return fallback;
    return value.Left(255);
}

// Each comma-separated entry is a name and a key divided by "|": "Mode A|A,Mode B|B" gives the
// names "Mode A", "Mode B" and the keys "A", "B". Both arrays grow together, so one index serves
// both; an absent value adds nothing.
void CDebuggerTargetOptions::ReadRomModes(const CString& value) {
    CStringArray entries;
    if (value != kAbsentCpuValue) SplitString(value, ",", entries);
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        CString rest = entries[i];
        CString name = NextToken(rest, "|");
        m_cpu.romModeNames.Add(name);
        m_cpu.romModeKeys.Add(NextToken(rest, "|"));
    }
}

// The order matters: the ROM modes must be read before the default is searched among their keys,
// and the MODE list before CheckCpuMapInformation compares against it. The result indexes
// romModeNames when that list is not empty.
int CDebuggerTargetOptions::ReadCpuDataFile(CString& simulatorIoAddress) {
    m_cpu.Clear();
    CString romModes = ReadCpuDataValue("Simulator", "ROM_MODE", kAbsentCpuValue);
    CString defaultMode = ReadCpuDataValue("Mode", "DEFAULT_MODE", kAbsentCpuValue);
    // Only a Vorta file without a plain DEFAULT_MODE goes by the project's operating mode. With
    // mode 1 and width 1 the key "DEFAULT_MODE_ADVANCED_16M" is tried first and
    // "DEFAULT_MODE_ADVANCED" second; mode 0 has no sized form and goes straight to
    // "DEFAULT_MODE_NORMAL".
    if (m_rules.familyKind == FamilyVorta && defaultMode == kAbsentCpuValue) {
        const CProjectSettings& settings = Settings();
        CString mode = WordAt(kModeKeyWords, settings.m_operatingMode);
        CString suffix;
        if (settings.m_operatingMode != 0) {
            CString sized = mode + "_" + WordAt(kSizeWords, settings.m_addressWidth);
            defaultMode = ReadCpuDataValue("Mode", "DEFAULT_MODE_" + sized, kAbsentCpuValue);
            if (defaultMode != kAbsentCpuValue) suffix = sized;
        }
        if (suffix.IsEmpty()) {
            suffix = mode;
            defaultMode = ReadCpuDataValue("Mode", "DEFAULT_MODE_" + mode, kAbsentCpuValue);
        }
        // The ROM modes are read under the suffix that supplied the default mode, replacing the
        // plain ROM_MODE value, so that default and list describe the same mode.
        romModes = ReadCpuDataValue("Simulator", "ROM_MODE_" + suffix, kAbsentCpuValue);
    }
    m_cpu.defaultModeKey = defaultMode == kAbsentCpuValue ? CString() : defaultMode;
    ReadRomModes(romModes);
    // A default mode that no ROM mode names leaves the first ROM mode.
    int defaultIndex = 0;
    if (defaultMode != kAbsentCpuValue) defaultIndex = std::max(PositionIn(m_cpu.romModeKeys, defaultMode), 0);

    CStringArray modes;
    CString modeList = ReadCpuDataValue("Mode", "MODE", kAbsentCpuValue);
    if (modeList != kAbsentCpuValue) SplitString(modeList, ",", modes);
    for (INT_PTR i = 0; i < modes.GetSize() && modes[i] != kAbsentCpuValue; ++i) {
        // An entry is a mode key and, after the first underscore, the number of its memory map
        // lines: "A_3" gives key "A" and number 3. An entry without an underscore gets 0 and
        // therefore no map lines.
        int cut = modes[i].Find('_');
        m_cpu.modeKeys.Add(cut < 0 ? modes[i] : modes[i].Left(cut));
        m_cpu.modeNumbers.Add(cut < 0 ? 0 : static_cast<DWORD>(std::strtoul(modes[i].Mid(cut + 1), nullptr, 10)));
    }

    // A failed check is only reported: reading goes on, and the caller still receives an index and
    // an address.
    if (!CheckCpuMapInformation()) ShowMessage(2, "Cannot find CPU map information.", MB_OK, nullptr);
    simulatorIoAddress = ReadCpuDataValue("Simulator", "SIMIOADR", kAbsentCpuValue);
    if (simulatorIoAddress == kAbsentCpuValue) simulatorIoAddress = "0x0";
    return defaultIndex;
}

bool CDebuggerTargetOptions::IsDefaultModeListed(int suffix) const {
    // An absent default is rejected before the search, since its stored text is merely empty.
    if (suffix < 0 || suffix >= CpuModeInfo::kSuffixCount || m_cpu.defaultModeAbsent[suffix]) return false;
    return PositionIn(m_cpu.modeKeys, m_cpu.defaultModes[suffix]) >= 0;
}

// Changes m_cpu as well as checking it: a ROM mode key missing from the MODE list is emptied and a
// zero is inserted at its position. With MODE "A_3,B_2" and ROM mode keys X, A, B the numbers
// become 0, 3, 2, in line with the ROM modes. It should run once per read, because the emptied
// keys would fail again and insert further zeros.
bool CDebuggerTargetOptions::CheckRomModeKeys() {
    bool passed = true;
    for (INT_PTR i = 0; i < m_cpu.romModeKeys.GetSize(); ++i) {
        if (PositionIn(m_cpu.modeKeys, m_cpu.romModeKeys[i]) >= 0) continue;
        // The MODE numbers are looked up by ROM mode position: an unknown key gets none.
        m_cpu.modeNumbers.InsertAt(static_cast<int>(i), static_cast<DWORD>(0));
        m_cpu.romModeKeys[i].Empty();
        passed = false;
    }
    return passed;
}

bool CDebuggerTargetOptions::CheckCpuMapInformation() {
    // All thirteen defaults are loaded before any test, because the tests below pick them by
    // suffix position.
    for (int s = 0; s < CpuModeInfo::kSuffixCount; ++s) {
        CString value = ReadCpuDataValue("Mode", CString("DEFAULT_MODE") + kSuffixes[s], kAbsentCpuValue);
        m_cpu.defaultModeAbsent[s] = value == kAbsentCpuValue;
        m_cpu.defaultModes[s] = m_cpu.defaultModeAbsent[s] ? CString() : value;
    }
    const CProjectSettings& settings = Settings();
    bool vorta = settings.m_familyKind == FamilyVorta;
    // The low two bits of the variant select which defaults are demanded. Other families get
    // variant 0 and mode -1, so they pass through the first branch alone and skip the middle and
    // maximum tests.
    int a = vorta ? settings.m_definitionVariant & 3 : 0;
    int m = vorta ? settings.m_operatingMode : -1;
    int w = vorta ? settings.m_addressWidth : 0;
    const bool* absent = m_cpu.defaultModeAbsent;
    auto listed = [this](int s) { return IsDefaultModeListed(s); };
    // "_ADVANCED" or its sized form, "_MIDDLE" or its sized form, "_MAXIMUM" or its sized form.
    auto eitherMissing = [&](int plain, int sized) { return !listed(plain) && !listed(sized); };
    bool failed = false;
    // The evaluation stops at the first failure, so the ROM mode keys are checked and adjusted
    // only when the plain default mode is present.
    if (a == 0)
        failed = absent[0] || !CheckRomModeKeys() || !listed(0);
    else if (a == 1 && (m == 0 || m == 1))
        failed = !listed(1) || eitherMissing(2, 3 + w);
    else if (a == 2 && m == 0)
        failed = !listed(1);
    else if (a == 3 && m == 1)
        failed = eitherMissing(2, 3 + w);
    // Middle mode accepts widths 0 and 1, maximum mode widths 2 and 3. Width 1 in middle mode
    // looks at 8 + 1 = 9, "_MIDDLE_16M"; width 2 in maximum mode at 9 + 2 = 11, "_MAXIMUM_256M".
    // Either the plain or the sized default is enough.
    if (m == 2 && (w == 0 || w == 1) && eitherMissing(7, 8 + w)) failed = true;
    if (m == 3 && (w == 2 || w == 3) && eitherMissing(10, 9 + w)) failed = true;
    return !failed;
}

// A Vorta project takes the mode from the CPU's default key, whichever target is current. Other
// families use the ROM mode index stored for m_currentTarget, so callers set that member to the
// target they mean before calling.
void CDebuggerTargetOptions::ReadMemoryMapAndResource(CString& memoryMap, CString& resource) const {
    int g = 0;
    CString key;
    if (Settings().m_familyKind == FamilyVorta) {
        int at = PositionIn(m_cpu.modeKeys, m_cpu.defaultModeKey);
        if (at >= 0) {
            g = at;
            key = m_cpu.modeKeys[at];
        }
    } else {
        if (m_currentTarget >= 0 && m_currentTarget < m_simulator.romModeIndexes.GetSize())
            g = static_cast<int>(m_simulator.romModeIndexes[m_currentTarget]);
        // Without ROM modes the default mode's key is used, together with the first MODE number.
        if (m_cpu.romModeKeys.IsEmpty())
            key = m_cpu.defaultModeKey;
        else if (g >= 0 && g < m_cpu.romModeKeys.GetSize())
            key = m_cpu.romModeKeys[g];
    }
    int n = g >= 0 && g < m_cpu.modeNumbers.GetSize() ? static_cast<int>(m_cpu.modeNumbers[g]) : 0;
    memoryMap.Empty();
    // The number stored for the mode limits the lines read. Key "A" with number 2 asks for
    // "MAP_A_00" and "MAP_A_01" and joins their values with a space; the first missing line ends
    // the map, even if later ones exist.
    for (int line = 0; line < n; ++line) {
        CString name;
        name.Format("MAP_%s_%02d", key.GetString(), line);
        CString value = ReadCpuDataValue("Memory MAP", name, kAbsentCpuValue);
        if (value == kAbsentCpuValue) break;
        AppendWithSeparator(memoryMap, value, ' ');
    }
    resource = ReadCpuDataValue("Simulator", "RESOURCE_" + key, kAbsentCpuValue);
    if (resource == kAbsentCpuValue)
        resource.Empty();
    else if (resource[0] == '"')
        resource = LoadQuotedProfileValue(GetCpuDataFilePath(), resource);
}

// ---- Defaults of chosen targets ------------------------------------------------------------

CString CDebuggerTargetOptions::GetDefaultTargetOptions(const CString& targetName, const CString& core) const {
    return FindKeyValueLine(targetName, Model().HostTargetOptions(targetName, core));
}

// Rebuilds the per-target lists from nothing, so values edited earlier are replaced by defaults.
// The CPU file is read once and its map, resource and address are repeated for each target.
void CDebuggerTargetOptions::BuildTargetDefaults(int count) {
    m_simulator.Clear();
    m_cpuSettings.Clear();
    CString simulatorIoAddress;
    int defaultIndex = ReadCpuDataFile(simulatorIoAddress);
    // The indexes must be in place before ReadMemoryMapAndResource, which looks up the ROM mode
    // there.
    for (int i = 0; i < count; ++i)
        m_simulator.romModeIndexes.Add(static_cast<DWORD>(defaultIndex));
    CString memoryMap, resource;
    // The current target is set to 0 just for the lookup, as all targets share the same default
    // index at this point, and is then restored so that the shown page does not move.
    int shown = m_currentTarget;
    m_currentTarget = 0;
    ReadMemoryMapAndResource(memoryMap, resource);
    m_currentTarget = shown;

    CString simulatorIo = SimulatorIoText(m_rules.simulatorIo);
    // The index fits because it is either 0 or a position in romModeKeys, which has the same
    // length as the names.
    CString romMode = m_cpu.romModeNames.IsEmpty() ? CString() : m_cpu.romModeNames[defaultIndex];
    CTargetSessionModel& model = Model();
    m_targetNames.Copy(model.m_chosenTargets);
    m_cores.Copy(model.m_cores);

    CProjectSettings& settings = Settings();
    bool vorta = IsVortaFirstCore();
    int operatingMode = vorta ? settings.m_operatingMode : 0;
    int endian = vorta ? settings.m_cpuSubIndex : 0;
    // The project's value is shifted by one, so 0 remains for targets outside the first-core rule.
    int addressSpace = vorta ? settings.m_addressSpace + 1 : 0;
    // Multiply and divide are separate bits of one setting: 3 switches both on, 2 divide alone.
    bool multiply = vorta && (settings.m_multiplyDivide & 1) != 0;
    bool divide = vorta && (settings.m_multiplyDivide & 2) != 0;
    CString series = TemplateSeries();
    // The old option lists go before the loop stores new ones, so no list of a target that is no
    // longer chosen remains.
    model.ClearOptionLists();

    for (int i = 0; i < count; ++i) {
        m_simulator.memoryMaps.Add(memoryMap);
        m_simulator.resources.Add(resource);
        m_simulator.simulatorIoValues.Add(simulatorIo);
        m_simulator.simulatorIoAddresses.Add(simulatorIoAddress);
        m_simulator.romModeNames.Add(romMode);
        m_simulator.zeros.Add("0");
        m_cpuSettings.simulatorIo.Add(m_rules.simulatorIo ? 1 : 0);
        // Outside the first-core rule these five lists stay empty, and the copies after the loop
        // then empty the model's lists too.
        if (vorta) {
            m_cpuSettings.operatingModes.Add(static_cast<DWORD>(operatingMode));
            m_cpuSettings.endians.Add(static_cast<DWORD>(endian));
            m_cpuSettings.addressSpaces.Add(static_cast<DWORD>(addressSpace));
            m_cpuSettings.multiply.Add(multiply ? 1 : 0);
            m_cpuSettings.divide.Add(divide ? 1 : 0);
        }
        CString name = CopyStringAt(m_targetNames, i);
        CString text;
        // A simulator's text is generated from the template together with its row values; another
        // target's text comes from its host record. Both end up as a parsed list under the key of
        // target name and core.
        if (IsSimulatorTarget(name)) {
            CDWordArray rows;
            CStringArray noValues, values;
            text = FillSimulatorTemplate(settings.GetGeneratorFolder(), simulatorIo, simulatorIoAddress,
                                         m_cpu.romModeNames, romMode, series, GetCpuFileName(), operatingMode,
                                         multiply, divide, addressSpace, rows, noValues, values);
            model.m_targetSelections.Copy(rows);
            model.SetTargetOptions(i, values);
        } else {
            text = GetDefaultTargetOptions(name, CopyStringAt(m_cores, i));
        }
        model.SetTargetOptionList(CTargetSessionModel::MakeTargetKey(name, CopyStringAt(m_cores, i)),
                                  new CParsedOptionList(text));
    }

    model.m_simulatorIo.Copy(m_cpuSettings.simulatorIo);
    model.m_mcuModes.Copy(m_cpuSettings.operatingModes);
    model.m_addressSpaces.Copy(m_cpuSettings.addressSpaces);
    model.m_endians.Copy(m_cpuSettings.endians);
    model.m_multiply.Copy(m_cpuSettings.multiply);
    model.m_divide.Copy(m_cpuSettings.divide);
    model.m_cpuSeries = settings.GetCpuSeries();
    model.m_cpuType = settings.GetCpuType();
    if (!m_rules.sessionSheet) model.m_projectKind = m_rules.projectKind;
}

// ---- The shown target ----------------------------------------------------------------------

void CDebuggerTargetOptions::ShowTargetOptions(const CString& targetName, const CString& core,
                                               bool simulatorIoChoice) {
    // The control and m_rowKinds are emptied together, because a row number has to mean the same
    // option in both.
    m_list.DeleteRows();
    m_list.DeleteAllItems();
    m_rowKinds.RemoveAll();
    CDWordArray kinds;
    CStringArray keys, values;
    if (const CParsedOptionList* list = Model().FindTargetOptionList(CTargetSessionModel::MakeTargetKey(targetName, core)))
        list->GetItems(kinds, keys, values);
    for (INT_PTR i = 0; i < kinds.GetSize(); ++i) {
        int kind = static_cast<int>(kinds[i]);
        CString value = values[i];
        if (simulatorIoChoice && keys[i] == "Simulator I/O") {
            // The changed kind is recorded in m_rowKinds as well. The trailing 0 is the selected
            // index, so the row starts on "disable" whatever the stored text says.
            kind = TargetOptionChoice;
            value = "disable\nenable\n0";
        }
        m_list.AddRow(kind, keys[i], value);
        m_rowKinds.Add(static_cast<DWORD>(kind));
    }
    m_list.EnableWindow(kinds.GetSize() > 0);
    // The button is switched off first because UpdateModifyButton leaves it untouched when no row
    // is selected.
    m_modify.EnableWindow(FALSE);
    UpdateModifyButton();
}

void CDebuggerTargetOptions::UpdateModifyButton() {
    int row = GetSelectedListItem(&m_list);
    if (row < 0) return;
    // Rows of kind TargetOptionF cannot be modified, nor can a row for which no kind was recorded.
    bool editable = row < m_rowKinds.GetSize() && m_rowKinds[row] != static_cast<DWORD>(TargetOptionF);
    m_modify.EnableWindow(editable ? TRUE : FALSE);
}

LRESULT CDebuggerTargetOptions::SetCellText(WPARAM cell, LPARAM text) {
    m_list.SetItemText(HIWORD(cell), LOWORD(cell), reinterpret_cast<const char*>(text));
    return 0;
}

CString CDebuggerTargetOptions::RowText(const CString& name) const {
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (m_list.GetItemText(row, 0) == name) return m_list.GetItemText(row, 1);
    return CString();
}

// Works on items of the form [field|"name"|value]. An item whose name matches a row gets that
// row's value, an item without a row keeps its own, and rows without an item are dropped, so the
// text decides the items and their order.
CString CDebuggerTargetOptions::WriteTargetOptionItems(const CString& text, const CDWordArray& kinds,
                                                       const CStringArray& names, const CStringArray& values) {
    CStringArray items;
    SplitOptionItems(text, items);
    CString written;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CString& item = items[i];
        CStringArray fields;
        // The brackets are cut off before the split; a "|" inside quotes must not divide a field.
        SplitQuoted(item.Mid(1, item.GetLength() - 2), fields, "|", 0, '"');
        // An item may end before its name or value: a missing field reads empty.
        auto field = [&](INT_PTR i) { return i < fields.GetSize() ? fields[i] : CString(); };
        CString key = field(1);
        if (key.GetLength() >= 2 && key[0] == '"' && key[key.GetLength() - 1] == '"')
            key = key.Mid(1, key.GetLength() - 2);
        CString value = field(2);
        // The loop does not stop at a match, so of several rows with the same name the last one
        // supplies the value.
        for (INT_PTR row = 0; row < names.GetSize(); ++row) {
            if (names[row] != key) continue;
            CString rowValue = row < values.GetSize() ? values[row] : CString();
            int kind = row < kinds.GetSize() ? static_cast<int>(kinds[row]) : -1;
            if (kind == TargetOptionString) {
                value = "\"" + rowValue + "\"";
            } else if (kind == TargetOptionChoice) {
                // The last entry is the selected index and the others are the words:
                // "disable\nenable\n1" becomes "disable","enable":1. The list is thus stored in
                // quotes with the index after the colon.
                CStringArray entries;
                SplitString(rowValue, "\n", entries);
                CString choices;
                for (INT_PTR e = 0; e + 1 < entries.GetSize(); ++e)
                    AppendWithSeparator(choices, "\"" + entries[e] + "\"", ',');
                value = choices + ":" + (entries.IsEmpty() ? CString() : entries[entries.GetSize() - 1]);
            } else {
                value = rowValue;
            }
        }
        CString formatted;
        formatted.Format("[%s|\"%s\"|%s]", field(0).GetString(), key.GetString(), value.GetString());
        AppendWithSeparator(written, formatted, ' ');
    }
    return written;
}

// Reads the shown rows into the lists of the current target, so it must run before m_currentTarget
// is advanced. A row that is missing or holds an unknown word gives -1 and leaves the earlier
// setting in place.
void CDebuggerTargetOptions::ReadCpuModeRows() {
    int t = m_currentTarget;
    int endian = PositionOf(kEndianWords, RowText("Endian"));
    int mode = PositionOf(kOperatingModeWords, RowText("Operating mode"));
    int space = PositionOf(kAddressSpaceWords, RowText("Address space"));
    int multiply = PositionOf(kSwitchWords, RowText("Multiple"));
    int divide = PositionOf(kSwitchWords, RowText("Divide"));
    if (endian >= 0) SetGrow(m_cpuSettings.endians, t, static_cast<DWORD>(endian));
    if (mode >= 0) SetGrow(m_cpuSettings.operatingModes, t, static_cast<DWORD>(mode));
    if (space >= 0) SetGrow(m_cpuSettings.addressSpaces, t, static_cast<DWORD>(space));
    if (multiply >= 0) SetGrow(m_cpuSettings.multiply, t, static_cast<BYTE>(multiply));
    if (divide >= 0) SetGrow(m_cpuSettings.divide, t, static_cast<BYTE>(divide));
}

// Expects m_currentTarget to have been advanced already and works on the target before it. When
// not moving forward, or with the list disabled because it has no rows, nothing is stored.
void CDebuggerTargetOptions::RefreshSimulatorOptions(bool forward) {
    if (!forward || !m_list.IsWindowEnabled()) return;
    int t = m_currentTarget - 1;
    CStringArray values;
    m_list.GetValues(values);
    CString simulatorIo = values.GetSize() > 0 ? values[0] : CString();
    // The session sheet shows the switch as a choice of "disable" and "enable": the option text holds
    // the word chosen, as every other page writes it, not the choice's index.
    if (m_rules.sessionSheet) simulatorIo = SimulatorIoText(SelectedChoice(simulatorIo) == 1);
    CString address = values.GetSize() > 1 ? values[1] : CString();
    CString romMode;
    // The third row holds the ROM modes as a choice value; its index is checked against the names,
    // and an invalid one leaves the ROM mode empty.
    if (!m_cpu.romModeNames.IsEmpty() && values.GetSize() > 2) {
        int index = SelectedChoice(values[2]);
        if (index >= 0 && index < m_cpu.romModeNames.GetSize()) romMode = m_cpu.romModeNames[index];
    }
    CString memoryMap, resource;
    int shown = m_currentTarget;
    // The lookup goes by m_currentTarget, so it is set back to the stored target for this call;
    // otherwise the map of the next target's mode would be read.
    m_currentTarget = t;
    ReadMemoryMapAndResource(memoryMap, resource);
    m_currentTarget = shown;
    SetGrow(m_simulator.memoryMaps, t, memoryMap);
    SetGrow(m_simulator.resources, t, resource);
    SetGrow(m_simulator.simulatorIoValues, t, simulatorIo);
    SetGrow(m_simulator.simulatorIoAddresses, t, address);
    SetGrow(m_simulator.romModeNames, t, romMode);

    bool vorta = IsVortaFirstCore();
    // A list that does not reach this target yields 0 instead of an access past its end.
    auto at = [t](const auto& list) { return t >= 0 && t < list.GetSize() ? static_cast<int>(list[t]) : 0; };
    int operatingMode = vorta ? at(m_cpuSettings.operatingModes) : 0;
    int addressSpace = vorta ? at(m_cpuSettings.addressSpaces) : 0;
    bool multiply = vorta && at(m_cpuSettings.multiply) != 0;
    bool divide = vorta && at(m_cpuSettings.divide) != 0;
    CDWordArray rows;
    CStringArray newValues;
    // The control's values go in as the existing ones and newValues comes back for the model, so
    // the option text and the row values are renewed from the same input.
    CString text = FillSimulatorTemplate(Settings().GetGeneratorFolder(), simulatorIo, address, m_cpu.romModeNames,
                                         romMode, TemplateSeries(), GetCpuFileName(), operatingMode, multiply, divide,
                                         addressSpace, rows, values, newValues);
    CTargetSessionModel& model = Model();
    model.SetTargetOptions(t, newValues);
    model.SetTargetOptionList(
        CTargetSessionModel::MakeTargetKey(CopyStringAt(m_targetNames, t), CopyStringAt(m_cores, t)),
        new CParsedOptionList(text));
}

void CDebuggerTargetOptions::StoreShownTarget() {
    CString name = CopyStringAt(m_targetNames, m_currentTarget);
    CString core = CopyStringAt(m_cores, m_currentTarget);
    if (IsSimulatorTarget(name)) {
        // The ROM mode index must be stored before the refresh, which picks the memory map and
        // resource by it. A text that is no known ROM mode keeps the former index.
        if (m_list.GetItemCount() > 2 && m_list.GetItemText(2, 0).Find("ROM") >= 0) {
            int at = PositionIn(m_cpu.romModeNames, m_list.GetItemText(2, 1));
            if (at >= 0) SetGrow(m_simulator.romModeIndexes, m_currentTarget, static_cast<DWORD>(at));
        }
        if (IsVortaFirstCore()) ReadCpuModeRows();
        // Advanced before the refresh, which subtracts one again to find the target just edited.
        ++m_currentTarget;
        RefreshSimulatorOptions(true);
        return;
    }
    CStringArray names, values;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        names.Add(m_list.GetItemText(row, 0));
    m_list.GetValues(values);
    CTargetSessionModel& model = Model();
    CString key = CTargetSessionModel::MakeTargetKey(name, core);
    // The stored text is the pattern into which the rows are written, so the new text is completed
    // before the list under this key is replaced. Without a stored list the pattern is empty.
    const CParsedOptionList* current = model.FindTargetOptionList(key);
    CString text = WriteTargetOptionItems(current ? current->GetOptionString() : CString(), m_rowKinds, names, values);
    model.SetTargetOptionList(key, new CParsedOptionList(text));
    ++m_currentTarget;
}

void CDebuggerTargetOptions::CopyCpuSettingsToModel() {
    CTargetSessionModel& model = Model();
    model.m_simulatorIo.Copy(m_cpuSettings.simulatorIo);
    // Outside the first-core rule the model keeps whatever the other five lists hold, in contrast
    // to BuildTargetDefaults, which copies all six.
    if (!IsVortaFirstCore()) return;
    model.m_mcuModes.Copy(m_cpuSettings.operatingModes);
    model.m_addressSpaces.Copy(m_cpuSettings.addressSpaces);
    model.m_endians.Copy(m_cpuSettings.endians);
    model.m_multiply.Copy(m_cpuSettings.multiply);
    model.m_divide.Copy(m_cpuSettings.divide);
}

void CDebuggerTargetOptions::ClearTargetLists() {
    // Only the simulator data goes; the CPU settings, target names and cores remain.
    m_simulator.Clear();
}
