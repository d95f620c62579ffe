/*
 * Turns the role lists and single records filled by ReadGenerationPlan into one flat,
 * null-terminated table of the files to generate, filtered by project kind, toolchain and page
 * choices. BuildGenerationFileTable gathers heap copies in a local vector, so the plan's own
 * records stay untouched, and sets the table members only after all allocations have succeeded.
 * The order of its append steps is the order of the table.
 */
#include <algorithm>
#include <new>

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/wizard/GeneratorSheetData.h"

namespace {
// A template field of "1" marks a record without a template. Trailing blanks are ignored, so "1 "
// counts as well, while an empty field does not.
bool HasNoTemplate(const GenerationFileRecord& record) {
    CString templateName = record.fields[GenerationFileRecord::Template];
    templateName.TrimRight();
    return templateName == "1";
}
} // namespace

// Other kinds make BuildGenerationFileTable return 1 at once, leaving any earlier table in place.
bool IsPlanFileKind(int projectKind) {
    switch (projectKind) {
    case ProjectApplication:
    case ProjectCppApplication:
    case ProjectAssemblyApplication:
    case ProjectDemonstration:
    case ProjectCStartupApplication:
    case ProjectEnhancedApplication:
        return true;
    default:
        return false;
    }
}

bool OffersSizeSetting(const GenerationFileRecord* record) {
    return record && !HasNoTemplate(*record);
}

// Stores a fresh heap copy, so table entries can be deleted without touching the role lists.
void CGeneratorSheetData::AppendRecord(std::vector<GenerationFileRecord*>& table, const GenerationFileRecord* record) {
    if (!record || HasNoTemplate(*record)) return;
    table.push_back(new GenerationFileRecord(*record));
}

void CGeneratorSheetData::AppendRecords(std::vector<GenerationFileRecord*>& table,
                                        const std::vector<GenerationFileRecord>& role) {
    for (const GenerationFileRecord& record : role)
        AppendRecord(table, &record);
}

// Returns 0 only when memory runs out; a kind that takes no table is a success.
int CGeneratorSheetData::BuildGenerationFileTable() {
    const CProjectSettings* settings = Settings();
    int kind = settings ? settings->m_projectKind : -1;
    if (!IsPlanFileKind(kind)) return 1;
    if (m_tableBuilt) FreeGenerationTable();

    std::vector<GenerationFileRecord*> table;
    try {
        CGeneratorApp& app = GetGeneratorApp();
        app.SetProfileName(DefinitionPath());
        CString stdioFile = app.GetProfileString("CPU Information", "OutPut_STDIOFile", "");

        // Default values stand in when there is no such page, so the tests below need no null
        // checks.
        const InitSetPageValues none;
        const InitSetPageValues& initSet = m_initSetValues ? *m_initSetValues : none;
        bool vectorTemplates = m_vectorValues && m_vectorValues->templatesExist;
        bool handlersEdited = m_vectorValues && m_vectorValues->handlersEdited;
        const CStartupOptionMap& startup = settings->m_startup;

        if (IsBusControllerSetupChosen()) {
            GenerationFileRecord bus;
            bus.fields[GenerationFileRecord::BaseName] = "Init_bsc";
            bus.fields[GenerationFileRecord::Extension] = "c";
            bus.fields[GenerationFileRecord::Description] = "Setting of Bus control register";
            table.push_back(new GenerationFileRecord(bus));
        }
        AppendRecords(table, m_roles[RoleDefault]);
        if (initSet.useIoLibrary) AppendRecords(table, m_roles[RoleIoLib]);
        if (initSet.useHeap) AppendRecords(table, m_roles[RoleRuntimeLib]);
        if (initSet.ioDefinitionFiles) AppendRecords(table, m_roles[RoleIoDef]);
        if (vectorTemplates) {
            // Vorta toolchains after major version 3 take no "vect\\" or "vecttbl\\" template here.
            bool dropTables = m_familyKind == FamilyVorta && m_toolchainMajor > 3 && kind != ProjectAssemblyApplication;
            for (const GenerationFileRecord& record : m_roles[RoleVectorDef]) {
                // Find matches anywhere in the path: with major version 4 and a C project
                // "vect\\a.c" is skipped, while "other\\a.c" stays.
                const CString& templateName = record.fields[GenerationFileRecord::Template];
                if (dropTables && (templateName.Find("vect\\") >= 0 || templateName.Find("vecttbl\\") >= 0)) continue;
                AppendRecord(table, &record);
            }
        }
        // The reset files need the vector templates too, and drop out once the handlers were
        // edited.
        if (vectorTemplates && !handlersEdited) AppendRecords(table, m_roles[RoleReset]);
        AppendRecords(table, m_roles[RoleRmcDefault]);
        if (startup.m_heapByDefine) AppendRecords(table, m_roles[RoleRmcHeap]);
        int debugger = startup.m_debuggerKind;
        // Each debugger of the start-up page (kinds 1 to 3) brings the monitor files of the first emulator role.
        if (debugger != 0) AppendRecords(table, m_roles[RoleRmcEmulator1]);
        if (startup.m_standardIo && (stdioFile == "NO_OnChipDebuger_OK" || debugger != 0))
            AppendRecords(table, m_roles[RoleRmcEmulator2]);
        // Value 1 takes the assembler file and 2 the C file; other values add neither.
        if (initSet.hardwareSetup == 1) AppendRecord(table, m_records[RecordHwSetupAsm]);
        if (initSet.hardwareSetup == 2) AppendRecord(table, m_records[RecordHwSetupC]);
        if (startup.m_mainFunctionKind != 0) AppendRecord(table, m_records[RecordMain]);

        // The vector is passed by value, so the closing null goes into the copy: five records give
        // six slots, yet the count taken below is 5.
        m_generationTable = MakeRecordList(table);
    } catch (const std::bad_alloc&) {
        // The list is assigned last, so on failure the local vector still owns the copies.
        for (GenerationFileRecord* record : table)
            delete record;
        return 0;
    }
    m_generationTableCount = static_cast<int>(table.size());
    m_tableBuilt = true;
    return 1;
}

// The caller owns the returned array, which comes from new[], and the records it points to.
GenerationFileRecord** CGeneratorSheetData::MakeRecordList(std::vector<GenerationFileRecord*> records) {
    records.push_back(nullptr);
    auto* list = new GenerationFileRecord*[records.size()];
    std::copy(records.begin(), records.end(), list);
    return list;
}
