#include "generator/engine/TargetSessionModel.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/SimulatorTemplate.h"
#include "generator/engine/ToolchainProfile.h"

namespace {
const char kDefaultSession[] = "DefaultSession";
const char* const kModeNames[] = {"Normal", "Advanced", "Middle", "Maximum"};
const char* const kSizeNames[] = {"1M", "16M", "256M", "4G"};
// The part numbers of the Vorta family's S line; every other Vorta series belongs to its 300 line.
const char* const kVortaSLine[] = {"V1", "V2"};

// "Debug_Kalyx_Simulator" gives "Session_Kalyx_Simulator": the separator stays.
CString SessionNameOf(CString configurationName) {
    configurationName.Replace("Debug_", "Session_");
    return configurationName;
}

template <class A> int SizeOf(const A& array) {
    return static_cast<int>(array.GetSize());
}
} // namespace

CString CopyStringAt(const CStringArray& array, int i) {
    return i >= 0 && i < array.GetSize() ? array[i] : CString();
}

CTargetSessionModel::CTargetSessionModel(CGeneratorContext* owner) : m_owner(owner) {}

CTargetSessionModel::~CTargetSessionModel() {
    CString key;
    void* list = nullptr;
    for (POSITION pos = m_targetMap.GetStartPosition(); pos;) {
        m_targetMap.GetNextAssoc(pos, key, list);
        delete static_cast<CParsedOptionList*>(list);
    }
    m_targetMap.RemoveAll();
}

void CTargetSessionModel::SetTargetOptionList(const CString& key, CParsedOptionList* list) {
    CParsedOptionList* old = FindTargetOptionList(key);
    if (old == list) return;
    delete old;
    m_targetMap.SetAt(key, list);
}

CParsedOptionList* CTargetSessionModel::FindTargetOptionList(const CString& key) const {
    void* list = nullptr;
    return m_targetMap.Lookup(key, list) ? static_cast<CParsedOptionList*>(list) : nullptr;
}

const TargetRecord* CTargetSessionModel::FindHostTarget(const CString& name, const CString& core) const {
    for (INT_PTR i = 0; i < m_hostTargets.GetSize(); ++i) {
        const auto* record = static_cast<const TargetRecord*>(m_hostTargets[i]);
        if (!record || !record->name || name != record->name) continue;
        const CString recordCore = record->kind == 1 && record->core ? record->core : "";
        if (core.IsEmpty() || core == recordCore) return record;
    }
    return nullptr;
}

CString CTargetSessionModel::HostTargetOptions(const CString& name, const CString& core) const {
    const TargetRecord* record = FindHostTarget(name, core);
    return record && record->options ? record->options : "";
}

CString CTargetSessionModel::MakeTargetKey(const CString& name, const CString& core) {
    return core.IsEmpty() ? name : name + "\t" + core;
}

CString CTargetSessionModel::MakeConfigurationName(const CString& targetName, const CString& core) const {
    CString name;
    if (!m_owner || !m_owner->ReadGeneratorSetting("Configuration Name", targetName, name))
        name = core.IsEmpty() ? "Debug_" + targetName : CString("Debug_");
    name += core;
    name = name.Left(32);
    for (char c : {'(', ')', ' ', '\\', ':', ',', ';', '*', '/', '?', '"', '<', '>', '|'})
        name.Replace(c, '_');
    return name;
}

void CTargetSessionModel::SetHostTargets(TargetRecord** targets) {
    m_hostTargets.RemoveAll();
    for (TargetRecord** t = targets; t && *t; ++t)
        m_hostTargets.Add(*t);
}

void CTargetSessionModel::SelectTargets(const CStringArray& tickedNames) {
    m_chosenTargets.RemoveAll();
    m_cores.RemoveAll();
    CStringArray configurations;
    for (int i = 0; i < tickedNames.GetSize(); ++i) {
        for (int h = 0; h < m_hostTargets.GetSize(); ++h) {
            auto* target = static_cast<TargetRecord*>(m_hostTargets[h]);
            if (!target->name || tickedNames[i] != target->name) continue;
            CString core = target->kind == 1 && target->core ? target->core : "";
            m_chosenTargets.Add(tickedNames[i]);
            m_cores.Add(core);
            configurations.Add(MakeConfigurationName(tickedNames[i], core));
            break;
        }
    }
    SetConfigurationNames(configurations);
}

void CTargetSessionModel::SetConfigurationNames(const CStringArray& names) {
    m_configurationNames.Copy(names);
    CStringArray sessions;
    for (int i = 0; i < names.GetSize(); ++i)
        sessions.Add(SessionNameOf(names[i]));
    SetSessionNames(sessions);
}

void CTargetSessionModel::SetSessionNames(const CStringArray& names) {
    m_sessionNames.Copy(names);
    m_initialFlags.RemoveAll();
    for (int i = 0; i < names.GetSize(); ++i)
        m_initialFlags.Add(0);
}

void CTargetSessionModel::SetConfigurationName(int i, const CString& name) {
    if (i >= 0 && i < m_configurationNames.GetSize()) m_configurationNames.SetAt(i, name);
}

void CTargetSessionModel::SetTargetCore(const CString& targetName, const CString& core) {
    for (int i = 0; i < m_chosenTargets.GetSize(); ++i) {
        if (m_chosenTargets[i] != targetName) continue;
        CString oldCore = CopyStringAt(m_cores, i);
        m_cores.SetAtGrow(i, core);
        CString configuration = MakeConfigurationName(targetName, core);
        m_configurationNames.SetAtGrow(i, configuration);
        m_sessionNames.SetAtGrow(i, SessionNameOf(configuration));
        CString oldKey = MakeTargetKey(targetName, oldCore);
        if (CParsedOptionList* list = FindTargetOptionList(oldKey)) {
            m_targetMap.RemoveKey(oldKey);
            SetTargetOptionList(MakeTargetKey(targetName, core), list);
        }
        return;
    }
}

void CTargetSessionModel::GetSessionNames(CStringArray& out) const {
    if (!m_debuggerOnly) out.Add(kDefaultSession);
    for (int i = 0; i < m_sessionNames.GetSize(); ++i)
        out.Add(m_sessionNames[i]);
}

CString CTargetSessionModel::GetInitialSessionName() const {
    int i = GetInitialTarget();
    if (i >= 0) return CopyStringAt(m_sessionNames, i);
    return m_debuggerOnly ? CString() : CString(kDefaultSession);
}

int CTargetSessionModel::FindSessionIndex(const CString& name) const {
    for (int i = 0; i < m_sessionNames.GetSize(); ++i)
        if (m_sessionNames[i] == name) return i;
    return -1;
}

int CTargetSessionModel::GetInitialTarget() const {
    for (int i = 0; i < m_initialFlags.GetSize(); ++i)
        if (m_initialFlags[i]) return i;
    return -1;
}

void CTargetSessionModel::SetInitialTarget(int i, bool on) {
    if (i < 0 || i >= m_chosenTargets.GetSize()) return;
    while (m_initialFlags.GetSize() <= i)
        m_initialFlags.Add(0);
    if (on)
        for (int k = 0; k < m_initialFlags.GetSize(); ++k)
            m_initialFlags.SetAt(k, 0);
    m_initialFlags.SetAt(i, on ? 1 : 0);
}

void CTargetSessionModel::ClearOptionLists() {
    m_detailOptions.RemoveAll();
    m_targetSelections.RemoveAll();
}

void CTargetSessionModel::SetTargetOptions(int i, const CStringArray& values) {
    if (i < 0) return;
    if (i < m_detailOptions.GetCount()) {
        m_detailOptions.GetAt(i)->Copy(values);
        return;
    }
    CStringArray empty;
    while (m_detailOptions.GetCount() < i)
        m_detailOptions.Add(empty);
    m_detailOptions.Add(values);
}

CString CTargetSessionModel::GetTargetOptionValue(int i, int item) const {
    if (i < 0 || i >= m_detailOptions.GetCount()) return CString();
    const CStringArray* values = m_detailOptions.GetAt(i);
    if (item < 0 || item >= values->GetSize()) return "<null>";
    return (*values)[item];
}

int CTargetSessionModel::GetTargetSelectionAt(int i) const {
    return i >= 0 && i < m_targetSelections.GetSize() ? static_cast<int>(m_targetSelections[i]) : -1;
}

CString CTargetSessionModel::TypeText() const {
    if (m_cpuType.Find("Other") >= 0) return "Other";
    if (m_projectKind == ProjectDemonstration) return "Demonstration";
    if (m_projectKind == ProjectEnhancedApplication && m_cpuType.IsEmpty()) return "-";
    return m_cpuType;
}

void CTargetSessionModel::ComposeCpuTexts(CString& series, CString& type) const {
    series = m_cpuSeries;
    type = TypeText();
    if (series == "Kalyx-DSP") series = "Kalyx2-DSP";
    if (series.Find("Kalyx") >= 0) return;

    bool sLine = false;
    for (const char* s : kVortaSLine)
        sLine = sLine || series == s;
    CString prefix = sLine ? "VortaS/" : "Vorta/";
    CString composed = prefix + series;
    if (m_operatingMode >= 0 && m_operatingMode < 4) {
        composed += CString(" ") + kModeNames[m_operatingMode];
        if (m_operatingMode != 0 && m_addressSize >= 0 && m_addressSize < 4) {
            CString size;
            size.Format(":%s Byte", kSizeNames[m_addressSize]);
            composed += size;
        }
    }
    if (composed.Find("VortaSX") >= 0) {
        composed.Replace(prefix, "VortaSX/");
        prefix = "VortaSX/";
    }
    series = composed;
    if (!type.IsEmpty() && type != "Other" && type != "Demonstration" && type != "-" && type.Find(prefix) < 0)
        type = prefix + type;
}

CString CTargetSessionModel::ExpandSimulatorValue(int i, int n, const CString& key, const CStringArray& fields,
                                                  const CString& templateFolder, bool& skip) const {
    CString value = fields[2];
    skip = false;
    if (HasPagePlaceholder(value)) {
        // The option pages filled this item and stored the value they showed for it at its position;
        // a ROM mode choice goes out as the one mode chosen.
        if (value.Find("<ROM Mode Initial>") >= 0 && i < m_romModes.GetSize() && m_romModes[i].IsEmpty()) {
            skip = true;
            return CString();
        }
        CString current = GetTargetOptionValue(i, n);
        if (value.Find("<ROM Mode Select>") >= 0) {
            value.Replace("<ROM Mode Select>", "\"" + current + "\"");
            value.Replace("<ROM Mode Initial>", "0");
        }
        for (const char* name : {"<SimIO String>", "<SimIOAdr>", "<ROM Mode Initial>", "<Address Space String>",
                                 "<Operating Mode>", "<Multiple String>", "<Divide String>"})
            value.Replace(name, current);
    }
    if (value.Find("<Copy>") >= 0) {
        if (key == "ROM_MODE" && (m_romModes.IsEmpty() || CopyStringAt(m_romModes, i).IsEmpty())) {
            skip = true;
            return CString();
        }
        value.Replace("<Copy>", GetTargetOptionValue(i, n));
    }
    if (value.Find("<Select>") >= 0) {
        CString choices = value;
        int colon = choices.Find(':');
        if (colon >= 0) choices = choices.Left(colon);
        CStringArray list;
        SplitString(choices, ",", list);
        CString current = GetTargetOptionValue(i, n);
        int index = 0;
        for (int c = 0; c < list.GetSize(); ++c) {
            if (list[c].Find(current) >= 0) {
                index = c;
                break;
            }
        }
        CString number;
        number.Format("%d", index);
        value.Replace("<Select>", number);
    }
    if (value.Find("<CPU Series>") >= 0 && value.Find("<CPU Type>") >= 0) {
        CString series, type;
        ComposeCpuTexts(series, type);
        value.Replace("<CPU Series>", series);
        value.Replace("<CPU Type>", type);
    }
    if (value.Find("<Map>") >= 0) value.Replace("<Map>", CopyStringAt(m_mapTexts, i));
    if (value.Find("<Resource>") >= 0) {
        CString resource = CopyStringAt(m_resourceTexts, i);
        value.Replace("<Resource>", resource);
        if (!resource.IsEmpty() && resource[0] == '"')
            value = LoadQuotedProfileValue(MakeFilePath(templateFolder, "x.sim"), resource);
    }
    auto number = [](long v) {
        CString text;
        text.Format("%ld", v);
        return text;
    };
    auto byteAt = [&](const CByteArray& a) { return i < a.GetSize() ? static_cast<long>(a[i]) : 0L; };
    auto intAt = [&](const CDWordArray& a) {
        return i < a.GetSize() ? static_cast<long>(static_cast<int>(a[i])) : 0L;
    };
    value.Replace("<SimIO>", number(byteAt(m_simulatorIo)));
    value.Replace("<Multiple>", number(byteAt(m_multiply)));
    value.Replace("<Divide>", number(byteAt(m_divide)));
    value.Replace("<Endian>", number(intAt(m_endians)));
    value.Replace("<Address Space>", number(intAt(m_addressSpaces)));
    value.Replace("<MCU Mode>", number(intAt(m_mcuModes)));
    return value;
}

CString CTargetSessionModel::BuildTargetOptions(int i) const {
    if (!m_owner) return CString();
    CString path = FindSimulatorTemplate(m_owner->m_generatorFolder, m_cpuSeries, m_cpuType);
    if (path.IsEmpty()) return CString();
    CStringArray lines;
    CProfileSectionReader reader;
    reader.ReadNumberedSection(path, "Settings", lines);
    CString folder = RemoveFileSpec(path);
    CString result;
    int n = 0;
    for (int l = 0; l < lines.GetSize(); ++l) {
        CString line = SimulatorTemplateItem(lines[l]);
        if (line.GetLength() < 2) continue;
        CStringArray fields;
        SplitString(line.Mid(1, line.GetLength() - 2), "|", fields);
        while (fields.GetSize() < 3)
            fields.Add(CString());
        bool skip = false;
        CString value = ExpandSimulatorValue(i, n, fields[1], fields, folder, skip);
        if (skip) continue;
        CString item;
        item.Format("[%s|%s|%s]", fields[0].GetString(), fields[1].GetString(), value.GetString());
        AppendWithSeparator(result, item, ' ');
        ++n;
    }
    return result;
}

CString CTargetSessionModel::BuildEmulatorOptions(const CString& optionLines) const {
    const CProjectSettings* settings = m_owner ? m_owner->m_projectSettings.get() : nullptr;
    CString result;
    for (int n = 1;; ++n) {
        CString key;
        key.Format("Emulator Option %d", n);
        CString value = FindKeyValueLine(key, optionLines);
        if (value.IsEmpty()) break;
        if (value.GetLength() < 2) continue;
        CStringArray fields;
        SplitString(value.Mid(1, value.GetLength() - 2), "|", fields);
        while (fields.GetSize() < 3)
            fields.Add(CString());
        CString item = fields[2];
        bool dropped = false;
        auto place = [&](const char* name, const CString& replacement) {
            if (item.Find(name) < 0) return;
            if (replacement.IsEmpty()) dropped = true;
            item.Replace(name, replacement);
        };
        place("<CPU Series>", m_cpuSeries);
        place("<CPU Type>", TypeText());
        place("<ROM Size>", settings ? settings->GetSectionSuffix() : CString());
        CString emulator;
        int debuggerKind = settings ? settings->m_startup.m_debuggerKind : 0;
        if (debuggerKind >= 1 && debuggerKind <= 3) emulator.LoadString(136 + debuggerKind);
        place("<Emulator>", emulator);
        auto pair = [](const CString& a, const CString& b) {
            CString text;
            if (!a.IsEmpty() && !b.IsEmpty()) text.Format("0x%s,0x%s", a.GetString(), b.GetString());
            return text;
        };
        place("<Firmware>", settings ? pair(settings->GetFirmwareAddress(), settings->GetFirmwareSize()) : CString());
        place("<Work RAM>", settings ? pair(settings->GetWorkRamAddress(), settings->GetWorkRamSize()) : CString());
        if (dropped) continue;
        CString formatted;
        formatted.Format("[%s|%s|%s]", fields[0].GetString(), fields[1].GetString(), item.GetString());
        AppendWithSeparator(result, formatted, ' ');
    }
    return result;
}
