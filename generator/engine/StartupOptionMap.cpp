#include "generator/engine/StartupOptionMap.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/Number.h"
#include "generator/engine/OptionText.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/engine/ToolchainProfile.h"
#include "platform/win/Profile.h"

namespace {

struct DefaultRow {
    int standardIo;
    int heapByDefine;
    const char* heapSize;
    int mainFunctionKind;
    int monitorFlag;
    const char* firmwareSpace;
    const char* userStackSize;
    const char* interruptStackSize;
    int startupVariant;
};

const DefaultRow kDefaultRows[4] = {
    {0, 1, "0300H", 2, 0, "0600H", "0300H", "0300H", 0},
    {0, 1, "H'4000", 2, 0, "0600H", "H'1000", "H'1000", 0},
    {0, 1, "", 0, 0, "", "", "", 0},
    {0, 0, "0x300", 2, 0, "0x600", "0x300", "0x300", 0},
};

const char* const kMemoryModelItems[3] = {"[S|MEMORY_MODEL|LARGE]", "[S|MEMORY_MODEL|TINY]",
                                          "[S|MEMORY_MODEL|0_PAGE_ONLY]"};

CString DefineItem(const char* name, const CString& value) {
    CString item;
    item.Format("[S|DEFINE|%s=%s]", name, value.GetString());
    return item;
}

CString FlagDefine(const char* name) {
    CString item;
    item.Format("[S|DEFINE|%s]", name);
    return item;
}

CString PlainItem(const char* key) {
    CString item;
    item.Format("[%s|%s]", key, "1");
    return item;
}

using Reader = void (*)(CStartupOptionMap&, const CString&);
using Writer = CString (*)(const CStartupOptionMap&, const char* key, int toolchainKind);
struct Row {
    const char* key;
    Reader reader;
    Writer writer;
};

CString HeapSizeDefine(const CStartupOptionMap& m, const char* key, int) {
    return m.FileSetKind() != 2 && m.m_heapByDefine ? DefineItem(key, m.m_heapSize) : CString();
}

CString InterruptStackDefine(const CStartupOptionMap& m, const char* key, int) {
    return m.FileSetKind() != 2 ? DefineItem(key, m.m_interruptStackSize) : CString();
}

// Table B: the defines of the "S|DEFINE" item.
const Row kDefineRows[6] = {
    {"__STANDARD_IO__", [](CStartupOptionMap& m, const CString& v) { m.m_standardIo = v == "1"; },
     [](const CStartupOptionMap& m, const char* key, int kind) {
         return kind == ToolchainOstrel ? DefineItem(key, m.m_standardIo ? "1" : "0") : CString();
     }},
    {"__HEAPSIZE__", [](CStartupOptionMap& m, const CString& v) { m.m_heapSize = v; }, HeapSizeDefine},
    {"_KD_", [](CStartupOptionMap& m, const CString& v) { m.m_monitorFlag = v == "1"; },
     [](const CStartupOptionMap& m, const char* key, int kind) {
         return kind == ToolchainTessel && m.m_monitorFlag ? DefineItem(key, "1") : CString();
     }},
    {"_Firmware_space", [](CStartupOptionMap& m, const CString& v) { m.m_firmwareSpace = v; },
     [](const CStartupOptionMap& m, const char* key, int kind) {
         return kind == ToolchainTessel && m.m_monitorFlag ? DefineItem(key, m.m_firmwareSpace) : CString();
     }},
    {"__USTACKSIZE__", [](CStartupOptionMap& m, const CString& v) { m.m_userStackSize = v; },
     [](const CStartupOptionMap& m, const char* key, int) {
         return m.FileSetKind() != 2 ? DefineItem(key, m.m_userStackSize) : CString();
     }},
    {"__ISTACKSIZE__", [](CStartupOptionMap& m, const CString& v) { m.m_interruptStackSize = v; },
     InterruptStackDefine},
};

void ReadDefine(CStartupOptionMap& m, const CString& value) {
    CStringArray parts;
    SplitString(value, "=", parts);
    if (parts.GetSize() != 2) return;
    void* row = nullptr;
    if (m.m_defineReaders.Lookup(parts[0], row)) static_cast<const Row*>(row)->reader(m, parts[1]);
}

CString WriteDefines(const CStartupOptionMap& m, const char*, int kind) {
    CString text;
    if (kind == ToolchainNimbra) return text;
    for (const Row& row : kDefineRows) {
        CString item = row.writer(m, row.key, kind);
        if (!item.IsEmpty()) AppendWithSeparator(text, item, ' ');
    }
    return text;
}

// Table A: the item readers.
const Row kItemRows[3] = {
    {"B|IO", [](CStartupOptionMap& m, const CString& v) { m.m_standardIo = v == "1"; },
     [](const CStartupOptionMap& m, const char* key, int kind) {
         return m.FileSetKind() != 2 && kind != ToolchainOstrel && m.m_standardIo ? PlainItem(key)
                                                                                  : CString();
     }},
    {"B|HEAP", [](CStartupOptionMap& m, const CString& v) { m.m_heapByDefine = v != "1"; },
     [](const CStartupOptionMap& m, const char* key, int) {
         return m.FileSetKind() != 2 && !m.m_heapByDefine ? PlainItem(key) : CString();
     }},
    {"S|DEFINE", ReadDefine, WriteDefines},
};

// Table C: the writers of the C start-up project.
const Row kCStartupRows[8] = {
    {"__STANDARD_IO__", nullptr,
     [](const CStartupOptionMap& m, const char* key, int) {
         return m.FileSetKind() != 2 && m.m_standardIo ? FlagDefine(key) : CString();
     }},
    {"__HEAP__", nullptr,
     [](const CStartupOptionMap& m, const char* key, int) {
         return m.FileSetKind() != 2 && m.m_heapByDefine ? FlagDefine(key) : CString();
     }},
    {"__HEAPSIZE__", nullptr, HeapSizeDefine},
    {"__STACKSIZE__", nullptr,
     [](const CStartupOptionMap& m, const char* key, int) {
         return m.FileSetKind() != 2 ? DefineItem(key, m.m_userStackSize) : CString();
     }},
    {"__ISTACKSIZE__", nullptr, InterruptStackDefine},
    {"__UART0__", nullptr,
     [](const CStartupOptionMap& m, const char* key, int) {
         return (m.m_debuggerKind == 1 || m.m_debuggerKind == 2) && m.m_standardIo ? FlagDefine(key)
                                                                                   : CString();
     }},
    {"VECTOR_ADR", nullptr,
     [](const CStartupOptionMap& m, const char*, int) { return m.VectorAddressDefine(); }},
    {"", nullptr, [](const CStartupOptionMap& m, const char*, int) { return m.DebuggerDefines(); }},
};

CString WithoutHexPrefixes(CString text) {
    for (const char* prefix : {"0x", "0X", "H'", "h'"})
        text.Replace(prefix, "");
    return text;
}

} // namespace

CStartupOptionMap::CStartupOptionMap(CProjectSettings* settings)
    : m_itemReaders(10), m_defineReaders(10), m_settings(settings) {
    for (const Row& row : kItemRows)
        m_itemReaders.SetAt(row.key, const_cast<Row*>(&row));
    for (const Row& row : kDefineRows)
        m_defineReaders.SetAt(row.key, const_cast<Row*>(&row));
}

int CStartupOptionMap::FileSetKind() const {
    return m_settings ? m_settings->m_fileSetKind : 0;
}

int CStartupOptionMap::ProjectKind() const {
    return m_settings ? m_settings->m_projectKind : 0;
}

CString CStartupOptionMap::CpuDefinitionPath() const {
    CGeneratorContext* context = m_settings ? m_settings->Owner() : nullptr;
    return context ? context->m_toolchainProfile->GetProfilePath() : CString();
}

CString CStartupOptionMap::ReadCpuDefinition(const CString& section, const CString& key,
                                             const char* defaultValue) const {
    char buffer[4096] = {};
    GetPrivateProfileStringA(section, key, defaultValue, buffer, sizeof buffer, CpuDefinitionPath());
    return CString(buffer);
}

void CStartupOptionMap::LoadDefaults(int toolchainKind, CString optionText) {
    int rowIndex = toolchainKind == ToolchainOstrel              ? 1
                   : toolchainKind == ToolchainNimbra            ? 2
                   : ProjectKind() == ProjectCStartupApplication ? 3
                                                                 : 0;
    const DefaultRow& row = kDefaultRows[rowIndex];
    m_standardIo = row.standardIo;
    m_heapByDefine = row.heapByDefine;
    m_heapSize = row.heapSize;
    m_mainFunctionKind = row.mainFunctionKind;
    m_monitorFlag = row.monitorFlag;
    m_firmwareSpace = row.firmwareSpace;
    m_userStackSize = row.userStackSize;
    m_interruptStackSize = row.interruptStackSize;
    m_startupVariant = row.startupVariant;
    m_debuggerKind = 0;
    m_firmwareSize.Empty();
    m_firmwareAddress.Empty();
    m_workRamAddress.Empty();
    m_workRamSize.Empty();

    CStringArray items;
    SplitOptionItems(optionText, items);
    for (int i = 0; i < items.GetSize(); ++i) {
        CString item = items[i];
        item.TrimLeft('[');
        item.TrimRight(']');
        CString kind = NextToken(item, "|");
        CString key = NextToken(item, "|");
        key.MakeUpper();
        void* reader = nullptr;
        if (m_itemReaders.Lookup(kind + "|" + key, reader))
            static_cast<const Row*>(reader)->reader(*this, item);
    }

    m_saved.standardIo = m_standardIo;
    m_saved.heapByDefine = m_heapByDefine;
    m_saved.heapSize = m_heapSize;
    m_saved.monitorFlag = m_monitorFlag;
    m_saved.firmwareSpace = m_firmwareSpace;
    m_saved.debuggerKind = m_debuggerKind;
    m_saved.firmwareSize = m_firmwareSize;
    m_saved.firmwareAddress = m_firmwareAddress;
    m_saved.workRamAddress = m_workRamAddress;
    m_saved.workRamSize = m_workRamSize;
    m_saved.userStackSize = m_userStackSize;
    m_saved.interruptStackSize = m_interruptStackSize;
    m_saved.startupVariant = m_startupVariant;
    m_stackChoice = 1;

    if (FileSetKind() == 2) {
        m_sectionSuffixText = ReadCpuDefinition("CPU Information", "ROM_TypeDefault", "");
        if (m_settings) m_settings->m_sectionSuffix = m_sectionSuffixText;
    }
    if (toolchainKind == ToolchainNimbraIar) {
        m_romTop = ReadCpuDefinition("CPU Information", "ROM_TopAddr", "");
        m_ramEnd = ReadCpuDefinition("CPU Information", "RAM_EndAddr", "");
        m_cStack = ReadCpuDefinition("CPU Information", "CSTACK", "0x40");
        m_exprStack = ReadCpuDefinition("CPU Information", "EXPR_STACK", "0x10");
        m_intExprStack = ReadCpuDefinition("CPU Information", "INT_EXPR_STACK", "0x10");
        m_memoryModel =
            static_cast<int>(GetPrivateProfileIntA("CPU Information", "MEM_MODEL", 0, CpuDefinitionPath()));
        const CString* texts[5] = {&m_romTop, &m_ramEnd, &m_cStack, &m_exprStack, &m_intExprStack};
        for (int i = 0; i < 5; ++i)
            m_savedCpuInformation[i] = *texts[i];
        m_savedMemoryModel = m_memoryModel;
    }
}

void CStartupOptionMap::RestoreDefaults() {
    m_standardIo = m_saved.standardIo;
    m_heapByDefine = m_saved.heapByDefine;
    m_heapSize = m_saved.heapSize;
    m_monitorFlag = m_saved.monitorFlag;
    m_firmwareSpace = m_saved.firmwareSpace;
    m_debuggerKind = m_saved.debuggerKind;
    m_firmwareSize = m_saved.firmwareSize;
    m_firmwareAddress = m_saved.firmwareAddress;
    m_workRamAddress = m_saved.workRamAddress;
    m_workRamSize = m_saved.workRamSize;
    m_mainFunctionKind = 2;
    m_startupVariant = m_saved.startupVariant;
    if (m_settings) m_settings->m_sectionSuffix = m_sectionSuffixText;
    m_memoryModel = m_savedMemoryModel;
    CString* texts[5] = {&m_romTop, &m_ramEnd, &m_cStack, &m_exprStack, &m_intExprStack};
    for (int i = 0; i < 5; ++i)
        *texts[i] = m_savedCpuInformation[i];
}

void CStartupOptionMap::RestoreStackDefaults() {
    m_stackChoice = 1;
    m_userStackSize = m_saved.userStackSize;
    m_interruptStackSize = m_saved.interruptStackSize;
}

CString CStartupOptionMap::GetAssemblerItems(int toolchainKind) const {
    CString text;
    for (const Row& row : kItemRows) {
        CString item = row.writer(*this, row.key, toolchainKind);
        if (!item.IsEmpty()) AppendWithSeparator(text, item, ' ');
    }
    return text;
}

CString CStartupOptionMap::GetCStartupItems(int toolchainKind) const {
    CString text;
    for (const Row& row : kCStartupRows) {
        CString item = row.writer(*this, row.key, toolchainKind);
        if (!item.IsEmpty()) AppendWithSeparator(text, item, ' ');
    }
    return text;
}

CString CStartupOptionMap::GetDebuggerSectionName(int debuggerKind) const {
    CString section = debuggerKind == 1   ? "DebuggerWendro"
                      : debuggerKind == 2 ? "DebuggerVostra"
                      : debuggerKind == 3 ? "DebuggerVelm"
                                          : "DebuggerNone";
    CString suffix = m_settings ? m_settings->m_sectionSuffix : CString();
    if (FileSetKind() == 2 && !suffix.IsEmpty()) section += "_" + suffix;
    return section;
}

CString CStartupOptionMap::VectorAddressDefine() const {
    if (ProjectKind() != ProjectCStartupApplication) return CString();
    CString value = ReadCpuDefinition(GetDebuggerSectionName(m_debuggerKind), "VECTOR_ADR", "");
    return value.IsEmpty() ? CString() : DefineItem("VECTOR_ADR", value);
}

CString CStartupOptionMap::DebuggerDefines() const {
    if (ProjectKind() != ProjectCStartupApplication) return CString();
    CString text;
    if (m_debuggerKind == 1) {
        AppendWithSeparator(text, FlagDefine("__WENDRO__"), ' ');
    } else if (m_debuggerKind == 2) {
        AppendWithSeparator(text, FlagDefine("__VOSTRA__"), ' ');
        if (!m_settings || m_settings->m_cpuGroupIndex != 5) {
            CString size = m_workRamSize;
            if (size.IsEmpty()) size = ReadCpuDefinition(GetDebuggerSectionName(2), "SystemRAMSize", "100");
            AppendWithSeparator(text, FlagDefine("__WORK_RAM__=0x" + size), ' ');
        }
    } else if (m_debuggerKind == 3) {
        CString toolchain = m_settings ? m_settings->GetToolchainName() : CString();
        if (GetToolchainKind(toolchain) == ToolchainZephral)
            AppendWithSeparator(text, FlagDefine("__VELM__"), ' ');
    }
    return text;
}

CString InsertSectionOrderEntry(const CString& order, const CString& entry) {
    CStringArray entries;
    SplitString(order, ",", entries);
    CString newEntry = entry;
    CString newAddressText = entry.Mid(entry.Find('=') + 1);
    unsigned long newAddress = sx::StrToUl(newAddressText, nullptr, 16);
    int insertAt = entries.GetSize();
    for (int i = 0; i < entries.GetSize(); ++i) {
        int eq = entries[i].Find('=');
        if (eq < 0) continue;
        unsigned long address = sx::StrToUl(entries[i].Mid(eq + 1), nullptr, 16);
        if (address == newAddress) {
            entries.SetAt(i, newEntry + "," + entries[i].Left(eq));
            insertAt = -1;
            break;
        }
        if (address > newAddress && insertAt == entries.GetSize()) insertAt = i;
    }
    if (insertAt >= 0) entries.InsertAt(insertAt, newEntry);
    CString joined;
    for (int i = 0; i < entries.GetSize(); ++i)
        AppendWithSeparator(joined, entries[i], ',');
    return joined;
}

CString CStartupOptionMap::GetSectionOrderItem() const {
    CString section = GetDebuggerSectionName(m_debuggerKind);
    CString order = ReadCpuDefinition(section, "SectionOrder", "");
    if (!order.IsEmpty()) order = LoadQuotedProfileValue(CpuDefinitionPath(), order);
    CString ramKey = ReadCpuDefinition(section, "DebuggerRamKey", "");
    CString firmKey = ReadCpuDefinition(section, "DebuggerFirmKey", "");
    CString extra;

    auto addRam = [&](CString address) {
        if (address.IsEmpty()) return;
        if (!ramKey.IsEmpty())
            order = InsertSectionOrderEntry(order, ramKey + "=" + address);
        else
            extra += ",FirmRam_NE=" + address;
    };
    if (m_debuggerKind == 2) {
        CString systemAddress = ReadCpuDefinition(GetDebuggerSectionName(2), "SystemFirmAddress", "");
        CString firmAddress = m_firmwareAddress.IsEmpty() ? systemAddress : m_firmwareAddress;
        if (!firmAddress.IsEmpty()) {
            if (!firmKey.IsEmpty())
                order = InsertSectionOrderEntry(order, firmKey + "=" + firmAddress);
            else
                extra += ",FirmArea_FE=" + firmAddress;
        }
        addRam(m_workRamAddress.IsEmpty() ? systemAddress : m_workRamAddress);
    } else if (m_debuggerKind == 1) {
        addRam(m_workRamAddress);
    }
    if (ramKey.IsEmpty() && firmKey.IsEmpty()) order += extra;
    if (order.IsEmpty()) return CString();
    CString item;
    item.Format("[S|SECTION_ORDER|\"%s\"]", order.GetString());
    return item;
}

CString CStartupOptionMap::GetVectorAddressItem() const {
    CString value = ReadCpuDefinition(GetDebuggerSectionName(m_debuggerKind), "VECTN", "");
    if (value.IsEmpty()) return CString();
    CString item;
    item.Format("[S|VECTORADDRESSINT|%s]", value.GetString());
    return item;
}

void CStartupOptionMap::AddMemoryModelItems() {
    if (!m_settings) return;
    CString memoryItem = kMemoryModelItems[m_memoryModel >= 0 && m_memoryModel < 3 ? m_memoryModel : 0];
    m_settings->AddPhaseOption(PhaseCompiler, memoryItem);
    m_settings->AddPhaseOption(PhaseAssembler, memoryItem);
    CString segment;
    CString raw = ReadCpuDefinition("Option", "SegmentData", "");
    CString expanded = LoadQuotedProfileValue(CpuDefinitionPath(), raw);
    if (expanded != raw) {
        expanded.Replace("%PGD_ROMTOP%", WithoutHexPrefixes(m_romTop));
        expanded.Replace("%PGD_RAMEND%", WithoutHexPrefixes(m_ramEnd));
        expanded.Replace("%PGD_CSTACK%", WithoutHexPrefixes(m_cStack));
        expanded.Replace("%PGD_EXPRSTACK%", WithoutHexPrefixes(m_exprStack));
        expanded.Replace("%PGD_INTEXPRSTACK%", WithoutHexPrefixes(m_intExprStack));
        segment = "[S|Z" + expanded + "] ";
    }
    m_settings->AddPhaseOption(PhaseLinker, ProjectKind() == ProjectEnhancedApplication ? segment + memoryItem
                                                                                        : memoryItem);
    m_settings->AddPhaseOption(PhaseLibrarian, memoryItem);
}
