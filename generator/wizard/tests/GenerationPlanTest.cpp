/*
 * Checks how the wizard's sheet turns a toolchain profile and a CPU definition, both INI text,
 * into a generation plan: lists of file records per role, and single records such as the main
 * program, stack and heap. PlanProfile builds the profile from default keys plus a test's changes,
 * and kDefinition gives the template of each file id. The fixture's Read installs both, sets the
 * project kind and reads the plan, giving 1 for success and 0 for failure. Role and Field then
 * inspect the records. Tests that vary the start-up page choices or call BuildFileOptions do these
 * steps by hand, because Read resets the I/O library choice.
 */
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "generator/engine/ProjectSettings.h"
#include "generator/wizard/tests/SheetFixture.h"

namespace {
namespace generation_plan_test {

using Keys = std::map<std::string, std::string>;

// The role keys of a plan that reads; a case replaces or removes ("<none>") some of them.
std::string PlanProfile(const Keys& changes, const std::string& more = "") {
    // The values are file ids, separated by commas where a role lists several. "0" gives a role
    // without records, and an empty value is a key that is present but names no file; both let the
    // plan read, while a missing "Reset" or "Stack Size" fails it.
    Keys keys = {{"Default", "1,3"}, {"I/O Lib", "0"},   {"Runtime Lib", "7"},     {"I/O Def", ""},
                 {"Vector Def", "2"}, {"Reset", "0"},     {"HW Setup Source", ""}, {"Main", "5"},
                 {"I/O Stream", ""},  {"Heap Size", "8"}, {"Stack Size", "4"}};
    // A change may also bring a key that has no default, such as "RMC Default" or "RMStartUp"; it
    // then joins the same section.
    for (const auto& [key, value] : changes)
        keys[key] = value;
    std::string text = "[Generation Files]\r\n";
    for (const auto& [key, value] : keys)
        if (value != "<none>") text += key + "=" + value + "\r\n";
    // Id 6 has no entry, and ids 9, 10 and 20 have no assembler-only type; cases below rely on the
    // gap at 6. An id added here also needs a template in kDefinition before a role can list it.
    text += "1=resetprg\r\nDescription 1=Reset Program\r\nType 1=c\r\n"
            "2=vecttbl\r\nDescription 2=Vector Table\r\nType 2=src\r\n"
            "3=*\r\nDescription 3=Sections\r\nType 3=src\r\n"
            "4=stacksct\r\nDescription 4=Stack\r\nType 4=h\r\n"
            "5=main\r\nDescription 5=Main Program\r\nType 5=c\r\nTypeCPP 5=cpp\r\n"
            "7=lowlvl\r\nDescription 7=Low level\r\nType 7=c\r\n"
            "8=heap\r\nDescription 8=Heap\r\nType 8=h\r\n"
            "9=reset\r\nDescription 9=Reset vectors\r\nType 9=src\r\n"
            "10=hwsetup\r\nDescription 10=Hardware setup\r\nType 10=c\r\n"
            "20=rmc\r\nDescription 20=Monitor start-up\r\nType 20=c\r\n"
            "[Generation Files ASM Only]\r\nType 1=src\r\nType 5=src\r\nType 3=src\r\nType 2=src\r\nType 4=inc\r\n"
            "Type 7=src\r\nType 8=inc\r\n";
    // "Exclude Files" names a section, yet as a change it works as a switch: its mere presence
    // leaves out the default section, so that a test can go without one or pass its own in the
    // extra text.
    if (changes.find("Exclude Files") == changes.end()) text += "[Exclude Files]\r\nDebug=\r\nRelease=\r\n";
    // The extra text follows whichever section came last, so it has to begin with its own section
    // header or its keys would land in the wrong section.
    return text + more;
}

// Templates by id. Id 1 stands without an extension in the first section because the reader
// completes it from the main function and start-up choices; "1" for id 4 names no template file;
// id 10 has a second, assembler template under "Asm 10". The folders in ids 2 and 3 show that a
// template may lie below the template folder.
const char kDefinition[] =
    "[Files]\r\n1=resetprg\r\n2=vect\\vecttbl.src\r\n3=sub\\sections.src\r\n4=1\r\n5=main.c\r\n7=lowlvl.c\r\n"
    "8=heap.h\r\n9=reset.src\r\n10=hwsetup.c\r\nAsm 10=hwsetup.src\r\n20=rmc.c\r\n"
    "[Files ASM Only]\r\n1=resetprg.src\r\n2=vecttbl.src\r\n3=sections.src\r\n4=stacksct.inc\r\n5=main.src\r\n"
    "7=lowlvl.src\r\n8=heap.inc\r\n";

// The sheet comes from the base fixture, and a test may call Read repeatedly on it, as the
// table-driven ones do, since a read starts from an empty plan.
class GenerationPlan : public sxtest::SheetFixture {
protected:
    // Installs the profile and definition before the sheet is asked to read them. The I/O library
    // choice is forced to 0 so that id 1's template gets no "i" variant; the other start-up
    // choices keep what the test or an earlier step left in them.
    int Read(const std::string& profile, int kind = ProjectApplication, const std::string& definition = kDefinition,
             int family = FamilyKalyx) {
        UseToolchain(family, profile);
        UseDefinition("KX3A.pgd", definition);
        sheet.m_wizardProjectKind = kind;
        sheet.m_projectName = "demo";
        initSet.useIoLibrary = 0;
        sheet.m_initSetValues = &initSet;
        return sheet.ReadGenerationPlan();
    }
    // Uses at(), so a role with fewer records than expected throws and fails the test instead of
    // reading past the end.
    const GenerationFileRecord& Role(int role, size_t i) { return sheet.m_roles[role].at(i); }
    std::string Field(const GenerationFileRecord& r, int field) { return r.fields[field].GetString(); }

    // The sheet holds a pointer to this member, not to a local, so the values stay valid through
    // the whole test body.
    InitSetPageValues initSet;
};

TEST_F(GenerationPlan, ResolvesRolesRecordsAndTheirTemplates) {
    ASSERT_EQ(Read(PlanProfile({})), 1);
    EXPECT_TRUE(sheet.m_planRead);
    // "Default=1,3" gives two records in the order of the ids: index 0 is id 1 and index 1 is id
    // 3.
    ASSERT_EQ(sheet.m_roles[CGeneratorSheetData::RoleDefault].size(), 2u);
    const GenerationFileRecord& reset = Role(CGeneratorSheetData::RoleDefault, 0);
    EXPECT_EQ(Field(reset, GenerationFileRecord::BaseName), "resetprg");
    EXPECT_EQ(Field(reset, GenerationFileRecord::Extension), "c");
    EXPECT_EQ(Field(reset, GenerationFileRecord::Description), "Reset Program");
    // Id 1's template gets the variant of the main function (C by default).
    EXPECT_EQ(Field(reset, GenerationFileRecord::Template), "resetprg.c");
    // "*": the name comes from the CPU definition's template, without folder and extension.
    EXPECT_EQ(Field(Role(CGeneratorSheetData::RoleDefault, 1), GenerationFileRecord::BaseName), "sections");
    // Both keys hold "0", which is read as an empty list rather than as a file with the id 0.
    EXPECT_EQ(sheet.m_roles[CGeneratorSheetData::RoleIoLib].size(), 0u);
    EXPECT_EQ(sheet.m_roles[CGeneratorSheetData::RoleReset].size(), 0u);
    EXPECT_EQ(Field(*sheet.m_records[CGeneratorSheetData::RecordHeap], GenerationFileRecord::Template), "heap.h");
    // The "1" is kept in the record as it stands; the template check further down is what treats
    // it as naming no file.
    EXPECT_EQ(Field(*sheet.m_records[CGeneratorSheetData::RecordStack], GenerationFileRecord::Template), "1");
    const GenerationFileRecord& main = *sheet.m_records[CGeneratorSheetData::RecordMain];
    // The main record is named after the project, "demo" from Read, although the profile calls id
    // 5 "main". Its extension and template still come from id 5.
    EXPECT_EQ(Field(main, GenerationFileRecord::BaseName), "demo");
    EXPECT_EQ(Field(main, GenerationFileRecord::Extension), "c");
    EXPECT_EQ(Field(main, GenerationFileRecord::Template), "main.c");
    // A second read starts again from an empty plan.
    ASSERT_EQ(sheet.ReadGenerationPlan(), 1);
    EXPECT_EQ(sheet.m_roles[CGeneratorSheetData::RoleDefault].size(), 2u);
}

// A C/C++ application takes its types and templates from the "CMP Only" sections.
TEST_F(GenerationPlan, ACppApplicationReadsTheCompilerOnlySections) {
    // The main function stays C here, so the "cpp" type can come only from the added section and
    // not from "TypeCPP 5".
    std::string profile = PlanProfile({}, "[Generation Files CMP Only]\r\nType 1=c\r\nType 2=src\r\nType 3=src\r\n"
                                          "Type 4=h\r\nType 5=cpp\r\nType 7=c\r\nType 8=h\r\n");
    std::string definition = std::string(kDefinition) + "[Files CMP Only]\r\n1=resetprg\r\n2=vecttbl.src\r\n"
                                                        "3=sections.src\r\n4=1\r\n5=main_cmp.cpp\r\n7=lowlvl.c\r\n"
                                                        "8=heap.h\r\n";
    ASSERT_EQ(Read(profile, ProjectCppApplication, definition), 1);
    const GenerationFileRecord& main = *sheet.m_records[CGeneratorSheetData::RecordMain];
    EXPECT_EQ(Field(main, GenerationFileRecord::Extension), "cpp");
    EXPECT_EQ(Field(main, GenerationFileRecord::Template), "main_cmp.cpp");
}

// One file read in a mode takes that mode's sections whatever the project kind: the sections of the
// kind in mode 0, the assembler-only ones in mode 1, the compiler-only ones in mode 2.
TEST_F(GenerationPlan, OneFileReadInAModeTakesThatModesSections) {
    // The added sections hold id 5 alone. That is enough because the plan is first read as a plain
    // Application, which does not need them; mode 2 then looks up just this id.
    std::string profile = PlanProfile({}, "[Generation Files CMP Only]\r\nType 5=cpp\r\n");
    std::string definition = std::string(kDefinition) + "[Files CMP Only]\r\n5=main_cmp.cpp\r\n";
    ASSERT_EQ(Read(profile, ProjectApplication, definition), 1);
    const struct {
        int mode;
        const char* type;
        const char* templateName;
    } cases[] = {{0, "c", "main.c"}, {1, "src", "main.src"}, {2, "cpp", "main_cmp.cpp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        GenerationFileRecord record;
        // Whatever profile the application read last: the file is read from the plan's own.
        GetGeneratorApp().SetProfileName("");
        // Read on its own, id 5 keeps the profile's name "main"; the project name replaces it only
        // in the plan's main record.
        ASSERT_TRUE(sheet.ReadGenerationFile("5", "", "", record, c.mode));
        EXPECT_EQ(Field(record, GenerationFileRecord::BaseName), "main");
        EXPECT_EQ(Field(record, GenerationFileRecord::Extension), c.type);
        EXPECT_EQ(Field(record, GenerationFileRecord::Template), c.templateName);
    }
}

TEST_F(GenerationPlan, MissingOrUnresolvedKeysFailThePlan) {
    struct Case {
        const char* name;
        Keys keys;
        int kind;
        int result;
    };
    // Each row changes one thing in a plan that otherwise reads. Id 6 has no profile entry and id
    // 99 appears nowhere, so listing them fails. Id 7 as hardware setup has a C template but no
    // "Asm 7", which fails as well. Only the project kind decides whether "RMC Default=99"
    // matters.
    const Case cases[] = {
        {"Reset missing", {{"Reset", "<none>"}}, ProjectApplication, 0},
        {"Reset none", {{"Reset", "0"}}, ProjectApplication, 1},
        {"Stack Size missing", {{"Stack Size", "<none>"}}, ProjectApplication, 0},
        {"an id without a name", {{"Default", "1,6"}}, ProjectApplication, 0},
        {"RMC keys other than for kind 5 are ignored", {{"RMC Default", "99"}}, ProjectApplication, 1},
        {"kind 5 reads them", {{"RMC Default", "99"}}, ProjectCStartupApplication, 0},
        {"a Demonstration without Demo 5", {}, ProjectDemonstration, 0},
        {"exclusions missing", {{"Exclude Files", ""}}, ProjectApplication, 0},
        {"a hardware setup without its assembler template", {{"HW Setup Source", "7"}}, ProjectApplication, 0},
        {"a stack file without a name", {{"Stack Size", "6"}}, ProjectApplication, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An EXPECT, not an ASSERT, so one wrong row does not hide the results of the rows after
        // it.
        EXPECT_EQ(Read(PlanProfile(c.keys), c.kind), c.result);
    }
    // A listed file whose template the CPU definition does not name.
    std::string definition = kDefinition;
    // Id 7 is listed by the default "Runtime Lib" key, so losing its template must fail the plan.
    // Should the text ever change, find returns npos and erase throws, so the case cannot pass on
    // an unaltered definition.
    definition.erase(definition.find("7=lowlvl.c\r\n"), std::string("7=lowlvl.c\r\n").size());
    EXPECT_EQ(Read(PlanProfile({}), ProjectApplication, definition), 0);
    // A hardware setup whose C template the CPU definition does not name.
    definition = kDefinition;
    // "Asm 10=hwsetup.src" stays in place, so the failure comes from the C template alone.
    definition.erase(definition.find("10=hwsetup.c\r\n"), std::string("10=hwsetup.c\r\n").size());
    EXPECT_EQ(Read(PlanProfile({{"HW Setup Source", "10"}}), ProjectApplication, definition), 0);
}

TEST_F(GenerationPlan, Kind5TakesTheMonitorRolesAndItsStackKey) {
    // With "Stack Size" empty, the stack record has to come from "RMC Stack Size=4", whose entry
    // is named "stacksct".
    ASSERT_EQ(Read(PlanProfile({{"RMC Default", "20"}, {"Stack Size", ""}, {"RMC Stack Size", "4"}}),
                   ProjectCStartupApplication),
              1);
    ASSERT_EQ(sheet.m_roles[CGeneratorSheetData::RoleRmcDefault].size(), 1u);
    EXPECT_EQ(Field(*sheet.m_records[CGeneratorSheetData::RecordStack], GenerationFileRecord::BaseName), "stacksct");
    // The monitor's key stands in only for an empty "Stack Size", and only for kind 5.
    const struct {
        const char* stack;
        int kind;
        const char* read;
    } cases[] = {{"4", ProjectCStartupApplication, "stacksct"}, {"", ProjectApplication, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The kind 5 row has no "RMC Default" key and still reads, so that key is optional, unlike
        // "Stack Size".
        ASSERT_EQ(Read(PlanProfile({{"Stack Size", c.stack}, {"RMC Stack Size", "8"}}), c.kind), 1);
        EXPECT_EQ(Field(*sheet.m_records[CGeneratorSheetData::RecordStack], GenerationFileRecord::BaseName), c.read);
    }
}

// The Tessel group up to the Nimbra writes no stack file of its own with the standard file set.
TEST_F(GenerationPlan, TheTesselGroupReadsNoStackFile) {
    // The profile is the same for the three families and names id 4 as the stack file, so the
    // family alone makes the template "1" or empty. The first element spells out std::pair because
    // the type of the braced ones is taken from it.
    for (auto [family, stackTemplate] : {std::pair{FamilyVorta, "1"}, {FamilyTessel, ""}, {FamilyNimbra, ""}}) {
        SCOPED_TRACE(family);
        ASSERT_EQ(Read(PlanProfile({}), ProjectApplication, kDefinition, family), 1);
        EXPECT_EQ(Field(*sheet.m_records[CGeneratorSheetData::RecordStack], GenerationFileRecord::Template),
                  stackTemplate);
    }
}

// An Application reads the RTOS start-up file; the Nimbra family also the calculation library's,
// whether the start-up file resolved or not.
TEST_F(GenerationPlan, StartupAndCalculationRecords) {
    // The same two keys are present in every row. An empty expectation therefore means that the
    // family or kind ignored the key, or, for id 99, that it did not resolve.
    const struct {
        const char* name;
        int family;
        int kind;
        const char* startupId;
        const char* rmStartup;
        const char* calculation;
    } cases[] = {
        {"Kalyx Application", FamilyKalyx, ProjectApplication, "9", "reset", ""},
        {"Kalyx assembly", FamilyKalyx, ProjectAssemblyApplication, "9", "", ""},
        {"Nimbra Application", FamilyNimbra, ProjectApplication, "9", "reset", "hwsetup"},
        {"Nimbra, start-up file not resolved", FamilyNimbra, ProjectApplication, "99", "", "hwsetup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Id 99 has no entry, yet the plan still gives 1: unlike the files of the roles, an
        // unresolved start-up file leaves its record empty without failing the plan.
        ASSERT_EQ(Read(PlanProfile({{"RMStartUp", c.startupId}, {"Calculation", "10"}}), c.kind, kDefinition, c.family),
                  1);
        EXPECT_EQ(Field(*sheet.m_records[CGeneratorSheetData::RecordRmStartup], GenerationFileRecord::BaseName),
                  c.rmStartup);
        EXPECT_EQ(Field(*sheet.m_records[CGeneratorSheetData::RecordCalculation], GenerationFileRecord::BaseName),
                  c.calculation);
    }
}

// A role or record offers its files when every template it names is in the template folder; "1"
// names none, and a role naming none offers nothing. Only the Kalyx and Vorta families check.
TEST_F(GenerationPlan, TemplatesAreOfferedWhenEveryOneIsThere) {
    ASSERT_EQ(Read(PlanProfile({{"I/O Lib", "7"}, {"HW Setup Source", "10"}})), 1);
    // Empty files are enough, as the check asks whether a template exists. hwsetup.src and the
    // vector table are left out at first.
    for (const char* present : {"lowlvl.c", "hwsetup.c", "main.c"})
        Write(std::string("Template/") + present, "");
    GenerationFileRecord none;
    // The trailing blank is part of the case: "1 " must count as naming no template just as "1"
    // does.
    none.fields[GenerationFileRecord::Template] = "1 ";
    // I/O library: lowlvl.c; run-time library: lowlvl.c and a "1"; I/O definitions: only a "1".
    sheet.m_roles[CGeneratorSheetData::RoleRuntimeLib].push_back(none);
    // The records are changed after the plan was read, so the check must work from the records in
    // the sheet and not from the profile again.
    sheet.m_roles[CGeneratorSheetData::RoleIoDef] = {none};
    // 9 is no valid answer, so a flag that the check fails to write would show up in the
    // comparison.
    int flags[6] = {9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(sheet.CheckStartupTemplates(flags));
    // hwsetup.src is missing; hwsetup.c and main.c are there.
    EXPECT_EQ(std::vector<int>(flags, flags + 6), (std::vector<int>{1, 1, 0, 0, 1, 1}));
    // The definition writes this template as "vect\vecttbl.src", so the check has to look in the
    // subfolder of the template folder.
    Write("Template/vect/vecttbl.src", "");
    int vector = 9;
    ASSERT_TRUE(sheet.CheckVectorTemplates(vector));
    EXPECT_EQ(vector, 1);
    // Removing the file between two calls shows that the folder is looked at anew on each call and
    // that flag 5 belongs to the main program.
    std::remove((root + "/Template/main.c").c_str());
    ASSERT_TRUE(sheet.CheckStartupTemplates(flags));
    EXPECT_EQ(flags[5], 0);

    // The records and files stay as they were; changing the family alone makes both checks return
    // false.
    sheet.m_familyKind = FamilyTessel;
    EXPECT_FALSE(sheet.CheckStartupTemplates(flags));
    EXPECT_FALSE(sheet.CheckVectorTemplates(vector));
}

// A list of ids fills one record each, growing the records it is given.
TEST_F(GenerationPlan, AnIdListGrowsItsRecords) {
    // The plan is read first because files read afterwards are taken from the plan's own profile.
    ASSERT_EQ(Read(PlanProfile({})), 1);
    CStringList ids;
    ids.AddTail("7");
    ids.AddTail("8");
    std::vector<GenerationFileRecord> records;
    // The vector starts empty and gets one record per id, in the order of the list: 7 gives
    // "lowlvl", then 8 gives "heap".
    ASSERT_TRUE(sheet.ReadGenerationFileList(ids, "", "", records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Field(records[0], GenerationFileRecord::BaseName), "lowlvl");
    EXPECT_EQ(Field(records[1], GenerationFileRecord::BaseName), "heap");
}

TEST_F(GenerationPlan, ExclusionsAreMatchedAsSubstrings) {
    // The empty change suppresses the default exclusion section, so the one given here is the only
    // one in the profile.
    std::string profile = PlanProfile({{"Exclude Files", ""}}, "[Exclude Files]\r\nDebug=10\r\nRelease=3,5\r\n");
    ASSERT_EQ(Read(profile), 1);
    const GenerationFileRecord& one = Role(CGeneratorSheetData::RoleDefault, 0);
    // Id "1" is found inside "10" and so counts as excluded from Debug, although it is not listed.
    // Id 2 is not part of "10" and stays in. The file options below compare whole ids instead.
    EXPECT_EQ(one.excludedFromDebug, 1);
    EXPECT_EQ(one.excludedFromRelease, 0);
    // The exclusion is kept twice, as a number and as the text "1" among the fields, and both have
    // to agree.
    EXPECT_EQ(Field(one, GenerationFileRecord::DebugExclusion), "1");
    EXPECT_EQ(Role(CGeneratorSheetData::RoleDefault, 1).excludedFromRelease, 1);
    EXPECT_EQ(Role(CGeneratorSheetData::RoleVectorDef, 0).excludedFromDebug, 0);
    // The main program's record is matched as well.
    const GenerationFileRecord& main = *sheet.m_records[CGeneratorSheetData::RecordMain];
    EXPECT_EQ(main.excludedFromDebug, 0);
    EXPECT_EQ(main.excludedFromRelease, 1);
    EXPECT_EQ(Field(main, GenerationFileRecord::ReleaseExclusion), "1");
}

TEST_F(GenerationPlan, TypesTemplatesAndSectionsFollowProjectKindAndMainFunction) {
    // The main kinds are 0 for none, 1 for assembly, 2 for C and 3 for C++; a hardware setup of -1
    // means that it is not offered.
    struct Case {
        const char* name;
        int kind;
        int mainKind;
        int ioLibrary;
        int hardwareSetup;
        const char* series;
        const char* resetTemplate;
        const char* mainType;
        // Id 4 listed among the default files.
        const char* listedStackType;
        int major = 7;
    };
    // Id 1's template grows by parts: ".c" for a C main or none, ".p" for C++, nothing for
    // assembly, then "i" with the I/O library and "h" with a hardware setup of 1 or 2. No main
    // with both gives "resetprg.cih"; assembly with setup 1 gives "resetprgh". The assembly
    // project takes "resetprg.src" from its own section and adds nothing, though both choices are
    // on.
    const Case cases[] = {
        {"C main", ProjectApplication, 2, 0, -1, "KX-5", "resetprg.c", "c", "h"},
        {"no main", ProjectApplication, 0, 1, 2, "KX-5", "resetprg.cih", "c", "h"},
        {"assembly main", ProjectApplication, 1, 0, 1, "KX-5", "resetprgh", "c", "h"},
        {"C++ main", ProjectApplication, 3, 1, 0, "KX-5", "resetprg.pi", "cpp", "h"},
        {"C++ main of a series with fixed types", ProjectApplication, 3, 0, -1, "KX-1", "resetprg.p", "cpp", "c"},
        {"the last series with fixed types", ProjectApplication, 2, 0, -1, "KX-3", "resetprg.c", "c", "c"},
        {"the first series after them", ProjectApplication, 2, 0, -1, "KX-3A", "resetprg.c", "c", "h"},
        {"fixed types start after major version 5", ProjectApplication, 2, 0, -1, "KX-1", "resetprg.c", "c", "h", 5},
        {"assembly project", ProjectAssemblyApplication, 2, 1, 2, "KX-5", "resetprg.src", "src", "inc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().m_startup.m_mainFunctionKind = c.mainKind;
        Settings().m_cpuSeries = c.series;
        sheet.m_toolchainMajor = c.major;
        // Listing id 4 after id 1 puts the stack file at index 1 of the default role, where its
        // type can be compared with that of the single stack record.
        UseToolchain(FamilyKalyx, PlanProfile({{"Default", "1,4"}}));
        UseDefinition("KX3A.pgd", kDefinition);
        sheet.m_wizardProjectKind = c.kind;
        // Read cannot be used in this loop: it would set the I/O library choice back to 0 and lose
        // the "i" rows.
        initSet.useIoLibrary = c.ioLibrary;
        initSet.hardwareSetup = c.hardwareSetup;
        sheet.m_initSetValues = &initSet;
        ASSERT_EQ(sheet.ReadGenerationPlan(), 1);
        EXPECT_EQ(Field(Role(CGeneratorSheetData::RoleDefault, 0), GenerationFileRecord::Template), c.resetTemplate);
        // The single main record stays "cpp" under a C++ main even for KX-1, whereas the same file
        // listed in a role is forced to C there.
        EXPECT_EQ(Field(*sheet.m_records[CGeneratorSheetData::RecordMain], GenerationFileRecord::Extension), c.mainType);
        EXPECT_EQ(Field(Role(CGeneratorSheetData::RoleDefault, 1), GenerationFileRecord::Extension),
                  c.listedStackType);
        // The single stack record keeps its profile type.
        EXPECT_NE(Field(*sheet.m_records[CGeneratorSheetData::RecordStack], GenerationFileRecord::Extension), "c");
    }
}

// A listed file takes the C++ type of its profile entry under a C++ main function only.
TEST_F(GenerationPlan, AListedFileTakesItsCppTypeUnderACppMain) {
    // The profile gives id 5 both "Type 5=c" and "TypeCPP 5=cpp"; the second applies for main kind
    // 3 and is passed over for 2 and 0.
    for (const auto& [mainKind, type] : {std::pair{3, "cpp"}, std::pair{2, "c"}, std::pair{0, "c"}}) {
        SCOPED_TRACE(mainKind);
        Settings().m_startup.m_mainFunctionKind = mainKind;
        // This series and major version lie outside the fixed types, which would otherwise turn
        // the listed main file into C.
        Settings().m_cpuSeries = "KX-5";
        sheet.m_toolchainMajor = 7;
        UseToolchain(FamilyKalyx, PlanProfile({{"Default", "5"}}));
        UseDefinition("KX3A.pgd", kDefinition);
        sheet.m_wizardProjectKind = ProjectApplication;
        ASSERT_EQ(sheet.ReadGenerationPlan(), 1);
        EXPECT_EQ(Field(Role(CGeneratorSheetData::RoleDefault, 0), GenerationFileRecord::Extension), type);
        // A file read on its own too.
        GenerationFileRecord single;
        ASSERT_TRUE(sheet.ReadGenerationFile("5", "", "", single, 0));
        EXPECT_EQ(Field(single, GenerationFileRecord::Extension), type);
    }
}

// The series with fixed types list the stack and main files (ids 4 and 5) as C, the C++ type of a
// C++ main included, and the hardware setup (id 10) as a header; other files and series keep the
// profile's types.
TEST_F(GenerationPlan, FixedTypesOfTheStackMainAndSetupFiles) {
    // Both rows use a C++ main and major version 7, so the series alone makes the difference: for
    // KX-1 the header type of id 4 and the C++ type of id 5 both become "c", and id 10 changes
    // from "c" to "h". Id 2 is the control that stays "src".
    const struct {
        const char* series;
        std::vector<std::string> types; // ids 2, 4, 5, 10
    } cases[] = {{"KX-1", {"src", "c", "c", "h"}}, {"KX-5", {"src", "h", "cpp", "c"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.series);
        Settings().m_startup.m_mainFunctionKind = 3;
        Settings().m_cpuSeries = c.series;
        sheet.m_toolchainMajor = 7;
        ASSERT_EQ(Read(PlanProfile({{"Default", "2,4,5,10"}})), 1);
        std::vector<std::string> types;
        // The bound must match the four ids listed above; the types are gathered first so that a
        // failure prints the whole row.
        for (size_t i = 0; i < 4; ++i)
            types.push_back(Field(Role(CGeneratorSheetData::RoleDefault, i), GenerationFileRecord::Extension));
        EXPECT_EQ(types, c.types);
    }
}

TEST_F(GenerationPlan, HardwareSetupGivesAnAssemblerAndACRecord) {
    // A single key fills two records: the assembler one takes its template from "Asm 10", the C
    // one from "10".
    ASSERT_EQ(Read(PlanProfile({{"HW Setup Source", "10"}})), 1);
    const GenerationFileRecord& assembler = *sheet.m_records[CGeneratorSheetData::RecordHwSetupAsm];
    EXPECT_EQ(Field(assembler, GenerationFileRecord::Template), "hwsetup.src");
    // The profile types id 10 as "c", so the assembler record must not take its extension from
    // there.
    EXPECT_EQ(Field(assembler, GenerationFileRecord::Extension), "src");
    const GenerationFileRecord& c = *sheet.m_records[CGeneratorSheetData::RecordHwSetupC];
    EXPECT_EQ(Field(c, GenerationFileRecord::Template), "hwsetup.c");
    EXPECT_EQ(Field(c, GenerationFileRecord::Extension), "c");
}

TEST_F(GenerationPlan, DemonstrationTakesItsMainTemplateFromDemo) {
    // The added text opens a second "[Files]" section at the end. Keys are looked up in the first
    // section of a name, so "Demo 5" is not found and the plan fails.
    ASSERT_EQ(Read(PlanProfile({}), ProjectDemonstration, std::string(kDefinition) + "[Files]\r\nDemo 5=demo.c\r\n"),
              0);
    std::string definition = kDefinition;
    // Inserted before id 20, the key falls inside the first "[Files]" section, and its template
    // replaces "main.c" for the main record.
    definition.insert(definition.find("20=rmc.c"), "Demo 5=demo.c\r\n");
    ASSERT_EQ(Read(PlanProfile({}), ProjectDemonstration, definition), 1);
    EXPECT_EQ(Field(*sheet.m_records[CGeneratorSheetData::RecordMain], GenerationFileRecord::Template), "demo.c");
}

TEST_F(GenerationPlan, FileOptionsCollectTheListedDefinesInOrder) {
    // Each "Def" key lists file ids and the matching "Def Option" key holds the define they get.
    // The defines are joined compiler first, then assembler. The empty assembler define is there
    // to show that it adds no empty part between the bars.
    std::string options = "[Compiler File Option]\r\nDef Debug=1,5\r\nDef Option Debug=A\r\n"
                          "I/O Lib Def Debug=1\r\nI/O Lib Def Option Debug=IO\r\n"
                          "Runtime Lib Def Debug=1\r\nRuntime Lib Def Option Debug=RT\r\n"
                          "HW Setup Def Debug=1\r\nHW Setup Def Option Debug=HW\r\n"
                          "Def Release=11\r\nDef Option Release=R\r\n"
                          "[Assembler File Option]\r\nDef Debug=1\r\nDef Option Debug=\r\n"
                          "HW Setup Def Debug=1\r\nHW Setup Def Option Debug=AHW\r\n"
                          "[Assembler File Option ASM Only]\r\nDef Debug=1\r\nDef Option Debug=ASM\r\n";
    struct Case {
        const char* name;
        int kind;
        int ioLibrary;
        int heap;
        int hardwareSetup;
        const char* id;
        const char* configuration;
        const char* expected;
    };
    // In the first row id 1 is listed throughout and gets the whole chain. Id 5 is listed under
    // the plain "Def Debug=1,5" alone, so it gets just A with the same choices on. Id 1 does not
    // match "Def Release=11", and without a define the result is an empty string, not an empty
    // bracket. The assembler project reads its own section and gets ASM alone.
    const Case cases[] = {
        {"every condition", ProjectApplication, 1, 1, 2, "1", "Debug", "[S|DEFINE|A|IO|RT|HW|AHW]"},
        {"plain", ProjectApplication, 0, 0, 0, "1", "Debug", "[S|DEFINE|A]"},
        {"hardware setup not offered", ProjectApplication, 0, 0, -1, "1", "Debug", "[S|DEFINE|A]"},
        {"listed for one id only", ProjectApplication, 1, 1, 1, "5", "Debug", "[S|DEFINE|A]"},
        {"exact ids, not substrings", ProjectApplication, 0, 0, 0, "1", "Release", ""},
        {"assembler project", ProjectAssemblyApplication, 0, 0, 0, "1", "Debug", "[S|DEFINE|ASM]"},
        // A start-up page whose choices were never made offers no hardware setup.
        {"start-up page unset", ProjectApplication, InitSetPageValues().useIoLibrary, InitSetPageValues().useHeap,
         InitSetPageValues().hardwareSetup, "1", "Debug", "[S|DEFINE|A]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No plan is read and no definition installed in this test: the options depend on the
        // profile, the project kind and the start-up choices.
        UseToolchain(FamilyKalyx, PlanProfile({}, options));
        sheet.m_wizardProjectKind = c.kind;
        initSet.useIoLibrary = c.ioLibrary;
        initSet.useHeap = c.heap;
        initSet.hardwareSetup = c.hardwareSetup;
        sheet.m_initSetValues = &initSet;
        EXPECT_EQ(std::string(sheet.BuildFileOptions(c.id, c.configuration).GetString()), c.expected);
    }
}

} // namespace generation_plan_test
} // namespace
