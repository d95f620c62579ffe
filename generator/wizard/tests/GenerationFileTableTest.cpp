/*
 * Checks which generation files BuildGenerationFileTable puts into the sheet's table, and in what
 * order. The fixture gives the sheet records with telling base names, so a list of names shows
 * which groups took part. A test changes the page values, start-up settings, CPU definition or
 * toolchain version, builds the table and reads the names back through Table(). The sheet points
 * at the fixture's page values, so a change there needs no further hand-over before the build.
 */
#include "generator/engine/ProjectSettings.h"
#include "generator/wizard/tests/SheetFixture.h"

namespace {
namespace generation_file_table_test {

using Names = std::vector<std::string>;

// Sets just the base name and the template. The default template lets a record pass where the test
// is not about templates.
GenerationFileRecord Record(const char* name, const char* templateName = "t.c") {
    GenerationFileRecord record;
    record.fields[GenerationFileRecord::BaseName] = name;
    record.fields[GenerationFileRecord::Template] = templateName;
    return record;
}

class GenerationFileTable : public sxtest::SheetFixture {
public:
    void SetUp() override {
        SheetFixture::SetUp();
        UseToolchain(FamilyKalyx, "");
        UseDefinition("KX3A.pgd", "[CPU Information]\r\nOutPut_STDIOFile=\r\n");
        using D = CGeneratorSheetData;
        // The second record is in no expected list: its template name "1  " keeps it out even
        // though its role is always used.
        sheet.m_roles[D::RoleDefault] = {Record("default"), Record("noTemplate", "1  ")};
        sheet.m_roles[D::RoleIoLib] = {Record("iolib")};
        sheet.m_roles[D::RoleRuntimeLib] = {Record("runtime")};
        sheet.m_roles[D::RoleIoDef] = {Record("iodefine")};
        // One template lies in a folder and the other does not; the Vorta test depends on that
        // difference.
        sheet.m_roles[D::RoleVectorDef] = {Record("vectors", "vect\\vecttbl.src"), Record("intprg", "intprg.src")};
        sheet.m_roles[D::RoleReset] = {Record("reset")};
        sheet.m_roles[D::RoleRmcDefault] = {Record("rmc")};
        sheet.m_roles[D::RoleRmcHeap] = {Record("rmcheap")};
        sheet.m_roles[D::RoleRmcEmulator1] = {Record("emu1")};
        sheet.m_roles[D::RoleRmcEmulator2] = {Record("emu2")};
        sheet.m_records[D::RecordHwSetupAsm] = new GenerationFileRecord(Record("hwasm"));
        sheet.m_records[D::RecordHwSetupC] = new GenerationFileRecord(Record("hwc"));
        sheet.m_records[D::RecordMain] = new GenerationFileRecord(Record("main"));
        sheet.m_initSetValues = &initSet;
        sheet.m_vectorValues = &vector;
        // The table is built for this kind; library, empty and makefile projects would skip the
        // work.
        Settings().m_projectKind = ProjectApplication;
        Settings().m_startup.m_mainFunctionKind = 0;
    }
    // Walks the pointer array up to its null end; a table that was never built gives no names. The
    // stored count must leave the end marker out: "default" and "rmc" make 2, not 3.
    Names Table() {
        Names names;
        for (GenerationFileRecord** r = sheet.m_generationTable; r && *r; ++r)
            names.push_back((*r)->fields[GenerationFileRecord::BaseName].GetString());
        EXPECT_EQ(sheet.m_generationTableCount, static_cast<int>(names.size()));
        return names;
    }

    // Public, because the case lambdas reach these through a GenerationFileTable reference, which
    // protected access would refuse inside the derived test class.
    InitSetPageValues initSet;
    VectorPageValues vector;
};

TEST_F(GenerationFileTable, GroupsFollowThePageChoices) {
    struct Case {
        const char* name;
        std::function<void(GenerationFileTable&)> choose;
        Names files;
    };
    const Case cases[] = {
        {"nothing chosen", [](GenerationFileTable&) {}, {"default", "rmc"}},
        {"I/O library, heap, I/O definitions",
         [](GenerationFileTable& t) { t.initSet.useIoLibrary = t.initSet.useHeap = t.initSet.ioDefinitionFiles = 1; },
         {"default", "iolib", "runtime", "iodefine", "rmc"}},
        {"vector templates", [](GenerationFileTable& t) { t.vector.templatesExist = 1; },
         {"default", "vectors", "intprg", "reset", "rmc"}},
        {"vector handlers edited",
         [](GenerationFileTable& t) { t.vector.templatesExist = t.vector.handlersEdited = 1; },
         {"default", "vectors", "intprg", "rmc"}},
        {"heap by define and a debugger",
         [](GenerationFileTable& t) {
             // This heap setting brings "rmcheap", while the page's useHeap brings "runtime";
             // neither stands in for the other.
             t.Settings().m_startup.m_heapByDefine = 1;
             t.Settings().m_startup.m_debuggerKind = 2;
         },
         {"default", "rmc", "rmcheap", "emu1"}},
        {"the first debugger", [](GenerationFileTable& t) { t.Settings().m_startup.m_debuggerKind = 1; },
         {"default", "rmc", "emu1"}},
        {"standard I/O without a debugger", [](GenerationFileTable& t) { t.Settings().m_startup.m_standardIo = 1; },
         {"default", "rmc"}},
        {"standard I/O with a debugger",
         [](GenerationFileTable& t) {
             t.Settings().m_startup.m_standardIo = 1;
             // A debugger alone gives "emu1"; "emu2" needs standard I/O as well.
             t.Settings().m_startup.m_debuggerKind = 3;
         },
         {"default", "rmc", "emu1", "emu2"}},
        {"standard I/O allowed without a debugger",
         [](GenerationFileTable& t) {
             t.Settings().m_startup.m_standardIo = 1;
             // This definition value lets "emu2" in with debugger kind 0, but "emu1" still stays
             // out.
             t.UseDefinition("KX3A.pgd", "[CPU Information]\r\nOutPut_STDIOFile=NO_OnChipDebuger_OK\r\n");
         },
         {"default", "rmc", "emu2"}},
        {"assembler hardware setup and a main function",
         [](GenerationFileTable& t) {
             // 1 takes the assembler record and 2 the C record, never both.
             t.initSet.hardwareSetup = 1;
             t.Settings().m_startup.m_mainFunctionKind = 2;
         },
         {"default", "rmc", "hwasm", "main"}},
        {"C hardware setup by bus controller",
         [](GenerationFileTable& t) {
             t.initSet.hardwareSetup = 2;
             // Adds "Init_bsc", which is none of the fixture's records, ahead of the default
             // group.
             GetGeneratorApp().m_hardwareSetupChoice = "Bus controller setting";
         },
         {"Init_bsc", "default", "rmc", "hwc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so each starts from cleared choices; a leftover one would
        // add its files to the next list.
        initSet = InitSetPageValues();
        vector.templatesExist = vector.handlersEdited = 0;
        CStartupOptionMap& startup = Settings().m_startup;
        startup.m_heapByDefine = startup.m_debuggerKind = startup.m_standardIo = startup.m_mainFunctionKind = 0;
        GetGeneratorApp().m_hardwareSetupChoice.Empty();
        UseDefinition("KX3A.pgd", "[CPU Information]\r\nOutPut_STDIOFile=\r\n");
        // Runs after the resets, since a case may replace the definition just set.
        c.choose(*this);
        ASSERT_EQ(sheet.BuildGenerationFileTable(), 1);
        EXPECT_EQ(Table(), c.files);
    }
}

TEST_F(GenerationFileTable, NewerVortaToolchainsLeaveVectorTemplateFoldersOut) {
    vector.templatesExist = 1;
    sheet.m_familyKind = FamilyVorta;
    // A template in the "vecttbl\" folder, named at the start of the template name.
    sheet.m_roles[CGeneratorSheetData::RoleVectorDef].push_back(Record("tables", "vecttbl\\tables.src"));
    struct Case {
        int major;
        int kind;
        Names files;
    };
    // The first case drops both templates that lie in a folder and keeps "intprg". The other two
    // change one condition each, the project kind or the major version, and get every file back.
    const Case cases[] = {
        {4, ProjectApplication, {"default", "intprg", "reset", "rmc"}},
        {4, ProjectAssemblyApplication, {"default", "vectors", "intprg", "tables", "reset", "rmc"}},
        {3, ProjectApplication, {"default", "vectors", "intprg", "tables", "reset", "rmc"}},
    };
    for (const Case& c : cases) {
        sheet.m_toolchainMajor = c.major;
        Settings().m_projectKind = c.kind;
        ASSERT_EQ(sheet.BuildGenerationFileTable(), 1);
        EXPECT_EQ(Table(), c.files) << c.major << "/" << c.kind;
    }
}

// For these kinds the build reports success yet leaves the table alone, so an earlier result stays
// in place.
TEST_F(GenerationFileTable, LibraryAndEmptyProjectsKeepThePreviousTable) {
    ASSERT_EQ(sheet.BuildGenerationFileTable(), 1);
    GenerationFileRecord** previous = sheet.m_generationTable;
    for (int kind : {ProjectLibrary, ProjectEmptyApplication, ProjectImportMakefile}) {
        Settings().m_projectKind = kind;
        // With the heap chosen, a real rebuild would add "runtime" and show up in the names.
        initSet.useHeap = 1;
        EXPECT_EQ(sheet.BuildGenerationFileTable(), 1);
        EXPECT_EQ(sheet.m_generationTable, previous);
        EXPECT_EQ(Table(), (Names{"default", "rmc"}));
    }
}

} // namespace generation_file_table_test
} // namespace
