/*
 * Reads the files a project can generate from two profiles: the toolchain profile gives ids,
 * names, types, descriptions and options, and the CPU definition file gives templates.
 * ReadGenerationPlan checks the required keys, then resolves ids through ReadGenerationFileList or
 * ReadGenerationFile into m_roles and m_records; FinishRecord adds options and exclusion marks.
 * The application has one current profile, which helpers change, so each reader must select its
 * own file before reading. The checks at the end test whether the templates named by the filled
 * records exist on disk.
 */
#include <memory>

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/wizard/GeneratorSheetData.h"
#include "platform/win/Profile.h"

namespace {

const char kPlanSection[] = "Generation Files";

// The toolchain-profile keys of the role lists, in the order of the Role enumeration.
const char* const kRoleKeys[CGeneratorSheetData::RoleCount] = {
    "Default",     "I/O Lib",  "Runtime Lib",   "I/O Def",       "Vector Def",
    "RMC Default", "RMC Heap", "RMC Emulator1", "RMC Emulator2", "Reset"};

// Relies on the RMC roles standing next to each other in the enumeration; RoleReset lies outside
// the range.
bool IsRmcRole(int role) {
    return role >= CGeneratorSheetData::RoleRmcDefault && role <= CGeneratorSheetData::RoleRmcEmulator2;
}

// "-1" is the default handed to the profile reads, so a missing key and an empty one are treated
// alike here.
bool IsUndefined(const CString& value) {
    return value.IsEmpty() || value == "-1";
}

// The Kalyx series whose stack, main and id-10 files have fixed types with newer toolchains.
bool HasForcedTypes(const CString& series) {
    // Only the first six places of the name table count, so its order matters.
    for (int i = 0; i < 6; ++i)
        if (series == kKalyxCpuNames[i]) return true;
    return false;
}

// Compares whole entries, so "1" does not match "10", unlike the exclusion search in FinishRecord.
bool ListHas(const CStringList& list, const CString& id) {
    for (POSITION p = list.GetHeadPosition(); p;)
        if (list.GetNext(p) == id) return true;
    return false;
}

// A null member means that the project kind has no such section; BuildFileOptions then takes no
// option from it.
struct FileOptionSections {
    const char* compiler;
    const char* assembler;
};

FileOptionSections FileOptionSectionsFor(int projectKind) {
    switch (projectKind) {
    case ProjectCppApplication:
        return {"Compiler File Option CMP Only", nullptr};
    case ProjectAssemblyApplication:
        return {nullptr, "Assembler File Option ASM Only"};
    case ProjectDemonstration:
        return {"Compiler File Option Demo", "Assembler File Option Demo"};
    default:
        return {"Compiler File Option", "Assembler File Option"};
    }
}

} // namespace

// The type section and the template section of the CPU definition file for a read mode.
static void ChooseSections(int mode, int projectKind, const CString& filesSection, CString& typeSection,
                           CString& templateSection) {
    // Mode 1 forces the assembler sections and mode 2 the compiler ones, whatever the project
    // kind; mode 0 leaves the choice to the kind. An assembly project read with mode 2 thus gets
    // "Files CMP Only".
    if (mode == 1 || (mode == 0 && projectKind == ProjectAssemblyApplication)) {
        typeSection = "Generation Files ASM Only";
        templateSection = "Files ASM Only";
    } else if (mode == 2 || projectKind == ProjectCppApplication) {
        typeSection = "Generation Files CMP Only";
        templateSection = "Files CMP Only";
    } else {
        typeSection = kPlanSection;
        templateSection = filesSection;
    }
}

// Gives 1 when the plan was read and 0 at the first required key or record that is missing. A plan
// read earlier is freed first, so it is gone even when the new read fails.
int CGeneratorSheetData::ReadGenerationPlan() {
    return UnlessOutOfMemory([&] {
        CProjectSettings* settings = Settings();
        if (settings) settings->ReadStartupFileSets();
        if (m_planRead) FreePlan();

        CGeneratorApp& app = GetGeneratorApp();
        app.SetProfileName(m_profilePath);
        int kind = m_wizardProjectKind;

        // A role without files keeps a null list, which readList below takes as success.
        std::unique_ptr<CStringList> ids[RoleCount];
        for (int role = 0; role < RoleCount; ++role) {
            bool rmc = IsRmcRole(role);
            // The defaults differ on purpose of the checks below: a missing RMC key reads as "0",
            // no files, while any other missing role key reads as "-1" and ends the plan.
            CString value = app.GetProfileString(kPlanSection, kRoleKeys[role], rmc ? "0" : "-1");
            // Only the C start-up project uses the RMC roles, so their keys are overruled for
            // other kinds.
            if (rmc && kind != ProjectCStartupApplication) value = "0";
            if (!rmc && value == "-1") return 0;
            if (value.IsEmpty() || value == "0") continue;
            ids[role] = SplitToList(value, ",");
        }

        // These keys must be present but may be empty: "-1" is refused below, while an empty value
        // means that there is no such file.
        CString hwSetup = app.GetProfileString(kPlanSection, "HW Setup Source", "-1");
        CString main = app.GetProfileString(kPlanSection, "Main", "-1");
        CString ioStream = app.GetProfileString(kPlanSection, "I/O Stream", "-1");
        CString heap = app.GetProfileString(kPlanSection, "Heap Size", "-1");
        CString stack = app.GetProfileString(kPlanSection, "Stack Size", "-1");
        // The RMC key steps in only for a stack key that is present and empty; a missing one keeps
        // "-1" and fails below.
        if (stack.IsEmpty() && kind == ProjectCStartupApplication) {
            CString rmcStack = app.GetProfileString(kPlanSection, "RMC Stack Size", "");
            if (!rmcStack.IsEmpty()) stack = rmcStack;
        }
        CString debugExclusions = app.GetProfileString("Exclude Files", "Debug", "-1");
        CString releaseExclusions = app.GetProfileString("Exclude Files", "Release", "-1");
        for (const CString* value : {&hwSetup, &main, &ioStream, &heap, &stack, &debugExclusions, &releaseExclusions})
            if (*value == "-1") return 0;

        // Set before the records are allocated, so the next call frees them even if a later step
        // here returns 0.
        m_planRead = true;
        for (int role = 0; role < RoleCount; ++role)
            m_roles[role].resize(ids[role] ? ids[role]->GetCount() : 0);
        // Every single record exists from here on and stays blank when its id is empty or not
        // read.
        for (GenerationFileRecord*& record : m_records)
            record = new GenerationFileRecord;

        // The results of this read and of the calculation read are not checked: a failure leaves
        // that record blank and the plan goes on.
        CString rmStartup = app.GetProfileString(kPlanSection, "RMStartUp", "");
        if (kind == ProjectApplication && !rmStartup.IsEmpty())
            ReadGenerationFile(rmStartup, debugExclusions, releaseExclusions, *m_records[RecordRmStartup], 0);
        if (m_familyKind == FamilyNimbra) {
            // A failed read above leaves the definition file selected, so the toolchain profile is
            // chosen again.
            app.SetProfileName(m_profilePath);
            CString calculation = app.GetProfileString(kPlanSection, "Calculation", "-1");
            ReadGenerationFile(calculation, debugExclusions, releaseExclusions, *m_records[RecordCalculation], 0);
        }

        auto readList = [&](int role) {
            return !ids[role] || ReadGenerationFileList(*ids[role], debugExclusions, releaseExclusions, m_roles[role]);
        };
        // An empty id counts as success and leaves the record blank.
        auto readSingle = [&](const CString& id, int record) {
            return id.IsEmpty() || ReadGenerationFile(id, debugExclusions, releaseExclusions, *m_records[record], 0);
        };
        if (!readList(RoleDefault) || !readList(RoleIoLib) || !readSingle(ioStream, RecordIoStream) ||
            !readList(RoleRuntimeLib) || !readSingle(heap, RecordHeap))
            return 0;
        for (int role : {RoleIoDef, RoleVectorDef, RoleRmcDefault, RoleRmcHeap, RoleRmcEmulator1, RoleRmcEmulator2,
                         RoleReset})
            if (!readList(role)) return 0;

        if (!hwSetup.IsEmpty()) {
            // With the id "3" this looks up the template under "Asm 3" but name, type and
            // description under "3", the same keys the C record uses further down.
            if (!ReadGenerationFile("Asm " + hwSetup, debugExclusions, releaseExclusions,
                                    *m_records[RecordHwSetupAsm], 0))
                return 0;
            CString src;
            if (!src.LoadString(70)) return 0;
            // Both hardware setup records read the same type key, so the assembler one gets its
            // extension from the string table instead. This must follow the read, which would
            // overwrite it.
            m_records[RecordHwSetupAsm]->fields[GenerationFileRecord::Extension] = src;
            if (!ReadGenerationFile(hwSetup, debugExclusions, releaseExclusions, *m_records[RecordHwSetupC], 0))
                return 0;
        }
        int fileSetKind = settings ? settings->m_fileSetKind : 0;
        // The range test depends on the order of the family enumeration. Families in it with file
        // set kind 0 get no stack file, even when the profile names one.
        bool stackless = fileSetKind == 0 && m_familyKind >= FamilyTessel && m_familyKind <= FamilyNimbra;
        if (!stack.IsEmpty() && !stackless &&
            !ReadGenerationFile(stack, debugExclusions, releaseExclusions, *m_records[RecordStack], 0))
            return 0;

        // No main file is a valid plan; the record stays blank.
        if (main.IsEmpty()) return 1;
        GenerationFileRecord& record = *m_records[RecordMain];
        CString typeSection, templateSection;
        ChooseSections(0, kind, FilesSection(), typeSection, templateSection);
        app.SetProfileName(m_profilePath);
        // The main file is named after the project, not after a profile entry, which is why its
        // record is put together here and not by ReadGenerationFile.
        record.fields[GenerationFileRecord::BaseName] = m_projectName;
        // With main kind 3 the C++ type key is required; there is no step back to the plain type
        // as in the other readers.
        CString type = MainFunctionKind() == 3 ? app.GetProfileString(typeSection, "TypeCPP " + main, "-1")
                                               : app.GetProfileString(typeSection, "Type " + main, "-1");
        CString description = app.GetProfileString(kPlanSection, "Description " + main, "-1");
        app.SetProfileName(DefinitionPath());
        // A demonstration project keeps its main template under its own key, so id "2" is looked
        // up as "Demo 2".
        CString templateName = kind == ProjectDemonstration ? app.GetProfileString(FilesSection(), "Demo " + main, "-1")
                                                            : app.GetProfileString(templateSection, main, "-1");
        if (IsUndefined(type) || IsUndefined(description) || IsUndefined(templateName)) return 0;
        record.fields[GenerationFileRecord::Extension] = type;
        record.fields[GenerationFileRecord::Description] = description;
        record.fields[GenerationFileRecord::Template] = templateName;
        FinishRecord(record, main, debugExclusions, releaseExclusions);
        return 1;
    });
}

// Completes a record whose other fields are set. BuildFileOptions leaves the toolchain profile
// selected, so a caller that goes on with the definition file must select it again.
void CGeneratorSheetData::FinishRecord(GenerationFileRecord& record, const CString& id, const CString& debugExclusions,
                                       const CString& releaseExclusions) {
    record.fields[GenerationFileRecord::DebugOptions] = BuildFileOptions(id, "Debug");
    record.fields[GenerationFileRecord::ReleaseOptions] = BuildFileOptions(id, "Release");
    // A plain substring search, as the exclusion lists have always been read: "10" also excludes "1".
    record.excludedFromDebug = debugExclusions.Find(id) >= 0 ? 1 : 0;
    record.excludedFromRelease = releaseExclusions.Find(id) >= 0 ? 1 : 0;
    // The exclusion is kept twice, as a number and as text in the field array, and both must
    // agree.
    record.fields[GenerationFileRecord::DebugExclusion] = record.excludedFromDebug ? "1" : "";
    record.fields[GenerationFileRecord::ReleaseExclusion] = record.excludedFromRelease ? "1" : "";
}

// Fills one record per id, in list order, and stops with false at the first id that lacks a
// required key; records before it stay filled.
bool CGeneratorSheetData::ReadGenerationFileList(const CStringList& ids, CString debugExclusions,
                                                 CString releaseExclusions, std::vector<GenerationFileRecord>& records) {
    CGeneratorApp& app = GetGeneratorApp();
    const CProjectSettings* settings = Settings();
    int kind = m_wizardProjectKind;
    int mainKind = MainFunctionKind();
    CString typeSection, templateSection;
    ChooseSections(0, kind, FilesSection(), typeSection, templateSection);
    size_t index = 0;
    for (POSITION p = ids.GetHeadPosition(); p; ++index) {
        CString id = ids.GetNext(p);
        // Grows a vector shorter than the id list. The reference is taken afterwards, because
        // growing may move the records.
        if (index >= records.size()) records.resize(index + 1);
        GenerationFileRecord& record = records[index];

        app.SetProfileName(m_profilePath);
        CString name = app.GetProfileString(kPlanSection, id, "-1");
        if (IsUndefined(name)) return false;
        // "*" means that the file is named after its template: the path is read from the
        // definition file and its name part becomes the base name. The direct call leaves the
        // current profile alone, so the type is still read from the toolchain profile. The buffer
        // holds 255 characters; a longer path is cut.
        if (name == "*") {
            char buffer[256] = {};
            GetPrivateProfileStringA(FilesSection(), id, "-1", buffer, sizeof buffer, DefinitionPath());
            if (CString(buffer) == "-1") return false;
            CString folder, extension;
            SplitFilePathCopy(buffer, folder, name, extension);
        }
        CString type = app.GetProfileString(typeSection, "Type " + id, "-1");
        if (IsUndefined(type)) return false;
        // The C++ type wins when there is one; otherwise the plain type stays.
        if (mainKind == 3) {
            CString cppType = app.GetProfileString(typeSection, "TypeCPP " + id, "-1");
            if (!IsUndefined(cppType)) type = cppType;
        }
        // Applies from major version 6 on and comes after the C++ choice, so ids 4 and 5 become
        // "c" even with main kind 3.
        if (m_familyKind == FamilyKalyx && m_toolchainMajor > 5 && settings && HasForcedTypes(settings->m_cpuSeries)) {
            if (id == "4" || id == "5") type = "c";
            if (id == "10") type = "h";
        }
        CString description = app.GetProfileString(kPlanSection, "Description " + id, "-1");
        if (IsUndefined(description)) return false;

        app.SetProfileName(DefinitionPath());
        CString templateName = app.GetProfileString(templateSection, id, "-1");
        if (IsUndefined(templateName)) return false;
        // The template of id 1 comes in variants told apart by a suffix, built in this order. Main
        // kind 0 with the I/O library and hardware setup 2 turns "start" into "start.cih"; main
        // kind 3 with neither gives "start.p". Main kind 1 adds no language part.
        if (kind != ProjectAssemblyApplication && kind != ProjectLibrary && id == "1") {
            if (mainKind == 0 || mainKind == 2) templateName += ".c";
            if (mainKind == 3) templateName += ".p";
            if (m_initSetValues && m_initSetValues->useIoLibrary) templateName += "i";
            if (m_initSetValues && (m_initSetValues->hardwareSetup == 1 || m_initSetValues->hardwareSetup == 2))
                templateName += "h";
        }
        // Stored only after all keys were found, so a failing id leaves its record as it was.
        record.fields[GenerationFileRecord::BaseName] = name;
        record.fields[GenerationFileRecord::Extension] = type;
        record.fields[GenerationFileRecord::Description] = description;
        record.fields[GenerationFileRecord::Template] = templateName;
        FinishRecord(record, id, debugExclusions, releaseExclusions);
    }
    return true;
}

// Reads one file into a record and changes the record only when all four values are found. An id
// text without a blank is used whole, since Find then gives -1 and Mid starts at 0.
bool CGeneratorSheetData::ReadGenerationFile(const CString& idText, CString debugExclusions, CString releaseExclusions,
                                             GenerationFileRecord& record, int mode) {
    CGeneratorApp& app = GetGeneratorApp();
    // An id text may name its id after a word and a blank ("Asm 3").
    CString id = idText.Mid(idText.Find(' ') + 1);
    CString typeSection, templateSection;
    ChooseSections(mode, m_wizardProjectKind, FilesSection(), typeSection, templateSection);

    app.SetProfileName(m_profilePath);
    CString name = app.GetProfileString(kPlanSection, id, "-1");
    CString type = app.GetProfileString(typeSection, "Type " + id, "-1");
    if (MainFunctionKind() == 3) {
        CString cppType = app.GetProfileString(typeSection, "TypeCPP " + id, "-1");
        if (!IsUndefined(cppType)) type = cppType;
    }
    CString description = app.GetProfileString(kPlanSection, "Description " + id, "-1");
    app.SetProfileName(DefinitionPath());
    // Looked up under the full id text, not the bare id, so "Asm 3" and "3" can share a name and
    // still have different templates.
    CString templateName = app.GetProfileString(templateSection, idText, "-1");
    if (IsUndefined(name) || IsUndefined(type) || IsUndefined(description) || IsUndefined(templateName)) return false;
    record.fields[GenerationFileRecord::BaseName] = name;
    record.fields[GenerationFileRecord::Extension] = type;
    record.fields[GenerationFileRecord::Description] = description;
    record.fields[GenerationFileRecord::Template] = templateName;
    FinishRecord(record, id, debugExclusions, releaseExclusions);
    return true;
}

// Joins the options that apply to an id in one configuration into a single bracketed define item,
// or gives an empty string when none applies. Options "A" and "B" become "[", kDefineItem, "A|B]".
CString CGeneratorSheetData::BuildFileOptions(const CString& id, const CString& configuration) {
    CGeneratorApp& app = GetGeneratorApp();
    app.SetProfileName(m_profilePath);
    FileOptionSections sections = FileOptionSectionsFor(m_wizardProjectKind);
    bool ioLibrary = m_initSetValues && m_initSetValues->useIoLibrary;
    bool heap = m_initSetValues && m_initSetValues->useHeap;
    int hardwareSetup = m_initSetValues ? m_initSetValues->hardwareSetup : -1;

    // The option of one key pair when the id is listed under the pair's id key.
    auto option = [&](const char* section, const char* prefix) -> CString {
        if (!section) return CString();
        // For the prefix "I/O Lib " and Debug, the ids stand under "I/O Lib Def Debug" and the
        // option under "I/O Lib Def Option Debug". A missing id key reads as "0", which matches no
        // id but "0".
        std::unique_ptr<CStringList> listed =
            SplitToList(app.GetProfileString(section, prefix + CString("Def ") + configuration, "0"), ",");
        if (!ListHas(*listed, id)) return CString();
        return app.GetProfileString(section, prefix + CString("Def Option ") + configuration, "");
    };
    CString joined;
    // Empty options are dropped here, so the result has no doubled separators.
    auto collect = [&](const CString& value) {
        if (!value.IsEmpty()) AppendWithSeparator(joined, value, '|');
    };
    // Compiler options come before assembler ones, and the hardware setup options follow both.
    for (const char* section : {sections.compiler, sections.assembler}) {
        collect(option(section, ""));
        if (ioLibrary) collect(option(section, "I/O Lib "));
        if (heap) collect(option(section, "Runtime Lib "));
    }
    // -1 stands for missing page values and must be ruled out along with 0.
    if (hardwareSetup != 0 && hardwareSetup != -1) {
        collect(option(sections.compiler, "HW Setup "));
        collect(option(sections.assembler, "HW Setup "));
    }
    if (joined.IsEmpty()) return joined;
    return "[" + CString(kDefineItem) + joined + "]";
}

// The choice is a text that may hold more than this entry, hence the substring search.
// BuildGenerationFileTable puts an extra file first when it is found.
bool CGeneratorSheetData::IsBusControllerSetupChosen() const {
    return GetGeneratorApp().m_hardwareSetupChoice.Find("Bus controller") >= 0;
}

namespace {
// The path of the first template an entry names that is not there (empty when none is missing);
// `named` tells whether any entry names a file.
CString FirstMissingTemplate(const std::vector<const GenerationFileRecord*>& records, bool& named) {
    CString folder = GetGenerateFileFolder();
    named = false;
    for (const GenerationFileRecord* record : records) {
        CString templateName = record->fields[GenerationFileRecord::Template];
        templateName.TrimRight();
        // "1" marks an entry without a template, so there is no file to look for and it does not
        // count as named.
        if (templateName == "1") continue;
        named = true;
        // Path kind 0 is taken as an existing file; any other kind counts as missing.
        if (GetPathKind(folder + templateName) != 0) return folder + templateName;
    }
    return CString();
}

// 1 when the template of every entry that names a file exists, 0 at the first missing one or when
// no entry names a file.
int AllTemplatesExist(const std::vector<const GenerationFileRecord*>& records) {
    bool named = false;
    // The call sets `named` before && reads it, so the two operands must keep this order.
    return FirstMissingTemplate(records, named).IsEmpty() && named ? 1 : 0;
}

// The pointers lead into the role's own vector and hold only until that vector is resized.
std::vector<const GenerationFileRecord*> Pointers(const std::vector<GenerationFileRecord>& role) {
    std::vector<const GenerationFileRecord*> records;
    for (const GenerationFileRecord& record : role)
        records.push_back(&record);
    return records;
}
} // namespace

// Fills the flags in the order I/O library, runtime library, I/O definition, assembler setup, C
// setup, main. For other families it returns false and leaves the flags unchanged.
bool CGeneratorSheetData::CheckStartupTemplates(int (&flags)[6]) {
    if (m_familyKind != FamilyKalyx && m_familyKind != FamilyVorta) return false;
    int at = 0;
    for (int role : {RoleIoLib, RoleRuntimeLib, RoleIoDef})
        flags[at++] = AllTemplatesExist(Pointers(m_roles[role]));
    for (int record : {RecordHwSetupAsm, RecordHwSetupC, RecordMain}) {
        // A record that was never created gives an empty list, and so the flag 0.
        std::vector<const GenerationFileRecord*> one;
        if (m_records[record]) one.push_back(m_records[record]);
        flags[at++] = AllTemplatesExist(one);
    }
    return true;
}

// An empty result can also mean that the family is not checked or that no entry names a template.
CString CGeneratorSheetData::MissingIoTemplate() const {
    if (m_familyKind != FamilyKalyx && m_familyKind != FamilyVorta) return CString();
    bool named = false;
    return FirstMissingTemplate(Pointers(m_roles[RoleIoDef]), named);
}

// A vector role without entries sets the flag to 0; for other families the flag is not written at
// all.
bool CGeneratorSheetData::CheckVectorTemplates(int& flag) {
    if (m_familyKind != FamilyKalyx && m_familyKind != FamilyVorta) return false;
    flag = AllTemplatesExist(Pointers(m_roles[RoleVectorDef]));
    return true;
}
