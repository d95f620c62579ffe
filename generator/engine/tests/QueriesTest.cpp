// The query exports' answers: build phases, options, files, configurations and debugger targets,
// project types and the target filter, CPU information.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "generator/engine/ExportCall.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/ProjectQueries.h"
#include "generator/engine/ProjectTypes.h"
#include "generator/resources/ScaffexResources.h"
#include "platform/afx/App.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

using platform::testing::WriteFile;

// Holds a context that most queries receive as an argument, a temporary folder for ini files, and
// a scripted user interface whose message boxes can be inspected.
class Queries : public ::testing::Test {
protected:
    void SetUp() override {
        // Icon queries load their bitmaps from this module's resources, so the table has to be
        // registered before the test body.
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
        dir = platform::testing::MakeTempDir("queries");
        folder = platform::ToWindowsPath(dir).c_str();
    }
    void TearDown() override {
        platform::RegisterResourceModule(AfxGetResourceHandle(), nullptr);
        ResetGeneratorState();
    }

    std::string dir;
    CString folder;
    CGeneratorContext context;
    platform::ScriptedUiDriver ui;
};

// Fills pointers with the address of each record and a closing null, so the array needs one slot
// more than there are records. The vector must not grow afterwards, or the addresses would dangle.
std::vector<int> Orders(std::vector<PhaseRecord>& records, void** pointers) {
    for (size_t i = 0; i < records.size(); ++i)
        pointers[i] = &records[i];
    pointers[records.size()] = nullptr;
    return {};
}

TEST_F(Queries, PhasesFromTheProfileAndFromTheToolchain) {
    // The profile lists a single phase, the assembler, and its flag of 0 means disabled.
    WriteFile(dir + "/tc.ini", "[Build Phase Order]\r\nApplication=x|[Phases A]\r\n"
                               "[Phases A]\r\n1=Assembler|0\r\n");
    context.m_familyKind = 2;
    context.m_toolchainProfile->SetToolchainProfilePath(folder + "\\tc.ini");
    std::vector<PhaseRecord> records(3);
    records[0].name = "Compiler";
    records[1].name = "Linker";
    records[2].name = "Assembler";
    void* pointers[4];
    Orders(records, pointers);
    // With no toolchain record the phases come from the profile. The listed assembler takes order
    // 1, and the records it does not mention follow in their own sequence as 2 and 3.
    EXPECT_EQ(GetPhasesBody(context, nullptr, pointers), 0);
    EXPECT_EQ(records[2].order, 1);
    EXPECT_EQ(records[2].enabled, 0);
    EXPECT_EQ(records[0].order, 2);
    EXPECT_EQ(records[1].order, 3);

    // A former-name Kalyx toolchain below 6.0.0 lists the librarian for a library.
    context.m_familyKind = 0;
    // Project kind 3 is a library, which is why the librarian is expected as the last phase.
    context.m_wizardProjectKind = 3;
    ToolchainRecord old{0, "", "Taldrek Kalyx RISC engine Standard Toolchain", "5.1.0", "", "", 0};
    std::vector<PhaseRecord> kalyx(3);
    // The records stand in the reverse of the expected order, so the result can come only from
    // matching names, not from position.
    kalyx[0].name = "Taldrek T Series Librarian";
    kalyx[1].name = "Taldrek Kalyx Assembler";
    kalyx[2].name = "Taldrek Kalyx C/C++ Compiler";
    Orders(kalyx, pointers);
    EXPECT_EQ(GetPhasesBody(context, &old, pointers), 0);
    EXPECT_EQ(kalyx[2].order, 1);
    EXPECT_EQ(kalyx[1].order, 2);
    EXPECT_EQ(kalyx[0].order, 3);
    EXPECT_EQ(kalyx[0].enabled, 1);

    // A listed phase the IDE does not have fails; an unknown toolchain is an internal error.
    ToolchainRecord current{0, "", "Taldrek Kalyx RISC engine Standard Toolchain", "7.1.0", "", "", 0};
    EXPECT_EQ(GetPhasesBody(context, &current, pointers), 1);
    ToolchainRecord other{0, "", "Someone Else", "1.0", "", "", 0};
    EXPECT_EQ(GetPhasesBody(context, &other, pointers), 1);
    // Both failing calls return 1, so the box count tells them apart: of the two, one reports an
    // internal error and the other fails silently.
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Internal Error.\nProject Generator failed to run.");
}

TEST_F(Queries, DefaultOptionsByConfigurationKind) {
    context.m_familyKind = 0;
    // The slots belong to tools: the first answers for the compiler and the third for the linker.
    context.m_debugToolOptions = new ToolOptionRecord{{"-debug", "-dasm", "-dlnk", "", "", ""}};
    context.m_releaseToolOptions = new ToolOptionRecord{{"-release", "", "", "", "", ""}};
    EXPECT_EQ(GetDefaultOptionsText(context, "Taldrek Kalyx C/C++ Compiler", "Release"), "-release");
    // Release alone takes the release options here; other configuration names, such as DebugMore
    // or Simulator, fall back to the debug ones.
    EXPECT_EQ(GetDefaultOptionsText(context, "Taldrek Kalyx C/C++ Compiler", "DebugMore"), "-debug");
    EXPECT_EQ(GetDefaultOptionsText(context, "Taldrek Kalyx C/C++ Compiler", "Simulator"), "-debug");
    // Not a tool of the family: by the words in the name.
    EXPECT_EQ(GetDefaultOptionsText(context, "Some Linker", "Debug"), "-dlnk");
    // A name without a known tool word gives an empty text, not an error.
    EXPECT_EQ(GetDefaultOptionsText(context, "Something", "Debug"), "");
}

TEST_F(Queries, ConfigurationsAndDebuggerTargets) {
    CTargetSessionModel& model = *context.m_targetModel;
    context.m_wizardProjectKind = 4;
    CStringArray names;
    names.Add("Debug_Tarnex");
    names.Add("Debug_C2");
    model.SetConfigurationNames(names);
    // A normal project lists the plain Debug configuration ahead of the session names; a
    // debugger-only project keeps just the sessions.
    EXPECT_EQ(GetConfigurationsText(context), "Debug\nDebug_Tarnex\nDebug_C2");
    model.m_debuggerOnly = 1;
    EXPECT_EQ(GetConfigurationsText(context), "Debug_Tarnex\nDebug_C2");

    // The two arrays are parallel, with a target's name in the first and its core in the second.
    // Row 0 is Tarnex without a core and row 1 is Tarnex with core C2, matching the order of the
    // configuration names set above.
    context.m_textArrays[0].Add("Tarnex");
    context.m_textArrays[0].Add("Tarnex");
    context.m_textArrays[1].Add("");
    context.m_textArrays[1].Add("C2");
    // The two targets differ only in their second field, which decides whether the core name
    // counts.
    TargetRecord cored{0, 1, "Tarnex", "C2", ""};
    TargetRecord plain{0, 0, "Tarnex", "C2", ""};
    TargetRecord* targets[] = {&cored, &plain, nullptr};
    // Answers are positions counted from 1, with 0 for no target. Debug_C2 is row 1, whose name
    // and core match the first target.
    EXPECT_EQ(GetDebuggerTargetIndex(context, "Debug_C2", targets), 1);
    // Row 0 has an empty core, so the first target does not fit; the second does, because its flag
    // is 0 and its C2 is disregarded.
    EXPECT_EQ(GetDebuggerTargetIndex(context, "Debug_Tarnex", targets), 2);
    EXPECT_EQ(GetDebuggerTargetIndex(context, "Release", targets), 0);

    // Emulator options: the page's text and the items of the IDE's option lines.
    model.SetTargetOptionList("Tarnex", new CParsedOptionList("[S|\"A\"|1]"));
    // This type is what the <CPU Type> placeholder in the option line below is replaced with.
    model.m_cpuType = "KX3A";
    TargetRecord withLines{0, 0, "Tarnex", "", "Emulator Option 1=[S|\"CPU\"|<CPU Type>]\n"};
    CString answer;
    EXPECT_TRUE(GetDebuggerTargetOptionsText(context, withLines, answer));
    // The option page's text comes first, then the item from the IDE's lines, separated by a
    // blank.
    EXPECT_EQ(answer, "[S|\"A\"|1] [S|\"CPU\"|KX3A]");
    TargetRecord unknown{0, 0, "Nobody", "", ""};
    // A target missing from the context's name list makes the query return false.
    EXPECT_FALSE(GetDebuggerTargetOptionsText(context, unknown, answer));
    // A simulator has no option page: its items come from its template, none without one.
    context.m_textArrays[0].Add("Kalyx Simulator");
    // The empty core keeps the second array the same length as the first, since both are read by
    // the same index.
    context.m_textArrays[1].Add("");
    TargetRecord simulator{0, 0, "Kalyx Simulator", "", ""};
    // The old text proves that a successful call overwrites the answer even when there is nothing
    // to report.
    answer = "stale";
    EXPECT_TRUE(GetDebuggerTargetOptionsText(context, simulator, answer));
    EXPECT_EQ(answer, "");

    // Download modules only for sessions, and none for a debugger-only project.
    EXPECT_EQ(GetDebuggerDownloadModuleText(context, "Session_C2"), "\n");
    model.m_debuggerOnly = 0;
    EXPECT_EQ(GetDebuggerDownloadModuleText(context, "Session_C2"),
              "$(CONFIGDIR)\\$(PROJECTNAME).abs|Elf/Dwarf2|H'00000000|1\n");
    // An ordinary configuration gets a lone newline, the same answer a debugger-only project gets
    // for a session.
    EXPECT_EQ(GetDebuggerDownloadModuleText(context, "Release"), "\n");
    // This query takes no configuration and returns the same module path, in quotes and without
    // the format and address fields.
    EXPECT_EQ(GetExtDebuggerDownloadModuleText(context), "\"$(CONFIGDIR)\\$(PROJECTNAME).abs\"");
}

TEST_F(Queries, ExternalDebuggerOfTheGroupFamilies) {
    CAddonLibrary& addon = *context.m_addonLibrary;
    addon.m_debuggerNames.Add("Probe");
    // The locations have one entry more than the names: index 0 belongs to "none", so the first
    // debugger's path is at index 1.
    addon.m_debuggerLocations.Add("");
    addon.m_debuggerLocations.Add("Z:\\probe.exe");
    context.m_familyKind = 2;
    EXPECT_EQ(GetExtDebuggerTypeValue(context), 0); // "none"
    context.m_targetModel->m_externalDebugger = 1;
    // The value returned is not the index of the choice: selecting entry 1 is reported as 3.
    EXPECT_EQ(GetExtDebuggerTypeValue(context), 3);
    EXPECT_EQ(GetExtDebuggerLocationText(context), "Z:\\probe.exe");
    EXPECT_EQ(GetExtDebuggerDownloadModuleText(context), "");
    // The chosen debugger is still set, yet family 0 reports 0, so the family is checked as well
    // as the choice.
    context.m_familyKind = 0;
    EXPECT_EQ(GetExtDebuggerTypeValue(context), 0);
}

TEST_F(Queries, FilesOptionsAndGroups) {
    context.m_familyKind = 0;
    context.m_projectDirectory = "Z:\\p";
    // The list is an array of record pointers ended by null, so it has one slot more than there
    // are files.
    context.m_generationList = new GenerationFileRecord*[3]{new GenerationFileRecord, new GenerationFileRecord, nullptr};
    GenerationFileRecord& main = *context.m_generationList[0];
    // Field 0 is the file name without extension and field 1 is the extension; the path is
    // completed with the project directory.
    main.fields[0] = "main";
    main.fields[1] = "c";
    main.fields[GenerationFileRecord::DebugOptions] = "-own";
    main.fields[GenerationFileRecord::ReleaseExclusion] = "excluded";
    GenerationFileRecord& header = *context.m_generationList[1];
    header.fields[0] = "main";
    header.fields[1] = "h";
    context.m_debugToolOptions = new ToolOptionRecord{{"-debug", "", "", "", "", ""}};
    context.m_releaseToolOptions = new ToolOptionRecord{{"", "", "", "", "", ""}};

    // The header is in the generation list but is left out, so just main.c is returned.
    EXPECT_EQ(GetProjectFileList(context), "Z:\\p\\main.c|1\n");
    // The path matches although its case differs, and the file's own options are appended to the
    // tool's default after a blank.
    EXPECT_EQ(GetFileOptionsText(context, "z:\\P\\MAIN.C", "Taldrek Kalyx C/C++ Compiler", "Debug"),
              "-debug -own");
    // No record and an empty default: no options.
    EXPECT_EQ(GetFileOptionsText(context, "Z:\\p\\other.c", "Taldrek Kalyx C/C++ Compiler", "Release"), "\t");

    const char* files[] = {"Z:\\p\\main.c", "Z:\\p\\x.c", nullptr};
    // Output slots run parallel to the input files, without a closing null. A file that has no
    // record, such as x.c, leaves its slot null.
    const char* out[2] = {nullptr, nullptr};
    EXPECT_EQ(GetExcludedFilesBody(context, "Taldrek Kalyx C/C++ Compiler", "Release", files, out), 0);
    EXPECT_STREQ(out[0], "excluded");
    EXPECT_EQ(out[1], nullptr);

    EXPECT_EQ(GetFileExtensionsText(context), "C source file|TEXT|c\nC header file|TEXT|h\n"
                                              "Assembly source file|TEXT|src\nAssembly include file|TEXT|inc");
    // The application, its arguments and its starting file are separated by bars; a group without
    // an application gives an empty text.
    EXPECT_EQ(GetApplicationForFileGroupText(context, "Library file"),
              "T Series Librarian Interface|$(FILEDIR)|$(FILELEAF)");
    EXPECT_EQ(GetApplicationForFileGroupText(context, "C source file"), "");
    // With a Corvane toolchain name at major version 7, the mappings must not contain a tool name
    // with Taldrek in it.
    context.m_chosenToolchainName = "Corvane Kalyx RISC engine Standard Toolchain";
    context.m_toolchainMajor = 7;
    EXPECT_EQ(GetFileMappingsText(context).Find("Taldrek"), -1);
    EXPECT_EQ(GetTagText(), "Corvane Project Generator");

    context.m_familyKind = 2;
    // Family 2 returns success even for the unknown tool x.
    EXPECT_EQ(GetExcludedFilesBody(context, "x", "Release", files, out), 0);
}

// The IDE is given every source the project is built from, whatever the family's assembler calls
// its files; headers and other files are not sources.
TEST_F(Queries, EverySourceOfAProjectIsGivenToTheIde) {
    context.m_familyKind = 2;
    context.m_wizardProjectKind = 2;
    context.m_projectDirectory = "Z:\\p";
    // Eight files, of which the h and the inc are not sources, leaving six expected rows in
    // generation order. The extensions a30, s31 and src cover the assembler spellings.
    const char* const made[][2] = {{"ncrt0", "a30"}, {"p", "a30"}, {"cstartdef", "h"}, {"cstartup", "s31"},
                                   {"reset", "src"}, {"p2", "c"},  {"lib", "cpp"},     {"sect", "inc"}};
    const int count = static_cast<int>(std::size(made));
    // The extra slot holds the null that ends the list.
    context.m_generationList = new GenerationFileRecord*[count + 1];
    for (int i = 0; i < count; ++i) {
        context.m_generationList[i] = new GenerationFileRecord;
        context.m_generationList[i]->fields[0] = made[i][0];
        context.m_generationList[i]->fields[1] = made[i][1];
    }
    context.m_generationList[count] = nullptr;
    EXPECT_EQ(GetProjectFileList(context), "Z:\\p\\ncrt0.a30|1\nZ:\\p\\p.a30|1\nZ:\\p\\cstartup.s31|1\n"
                                           "Z:\\p\\reset.src|1\nZ:\\p\\p2.c|1\nZ:\\p\\lib.cpp|1\n");
    // A library and an empty application or an import list none of the generator's.
    for (int kind : {3, 9}) {
        context.m_wizardProjectKind = kind;
        // An empty list is a single newline, although the generation records from above are still
        // in the context.
        EXPECT_EQ(GetProjectFileList(context), "\n") << kind;
    }
}

// Each toolchain of PG.ini lets its own family offer what it can make: a C source start-up project
// from a profile with a generation file set, a Tessel-group application of the enhanced version with
// the outside compiler. Every toolchain kind is named, each alone in PG.ini.
TEST_F(Queries, EachToolchainMakesTheTypesOfItsOwnFamily) {
    // Each row pairs a family key with a toolchain label; the query needs both to agree before it
    // returns any types.
    const struct {
        const char* family;
        const char* label;
    } families[] = {
        {"KALYX RISC ENGINE", "Taldrek Kalyx Standard"}, {"VortaS,Vorta/300", "Taldrek VortaS,Vorta/300 Standard"},
        {"Tessel", "Corvane Tessel Standard"},           {"Tessel/80,Quorra", "Corvane Quorra Standard"},
        {"Ostrel", "Corvane Ostrel Standard"},           {"Zephral/100", "Corvane Zephral/100 Standard"},
        {"Nimbra Family", "Corvane Nimbra Family Standard"},
    };
    // Nine toolchains serve seven families, because Brindle also builds for Tessel and Ferrow also
    // builds for Nimbra Family.
    const struct {
        const char* toolchain;
        const char* family; // the family it builds for
    } toolchains[] = {
        {"Taldrek Kalyx RISC engine Standard Toolchain", "KALYX RISC ENGINE"},
        {"Taldrek VortaS,Vorta/300 Standard Toolchain", "VortaS,Vorta/300"},
        {"Corvane Tessel Standard Toolchain", "Tessel"},
        {"Corvane Quorra Standard Toolchain", "Tessel/80,Quorra"},
        {"Corvane Ostrel Standard Toolchain", "Ostrel"},
        {"Corvane Zephral/100 Standard Toolchain", "Zephral/100"},
        {"Corvane Brindle Standard Toolchain", "Tessel"},
        {"Corvane Nimbra Family Standard Toolchain", "Nimbra Family"},
        {"Ferrow CCNimbra (Nimbra Family) Standard Toolchain", "Nimbra Family"},
    };
    // The start-up type depends on the profile having a generation file set. One file is enough,
    // as every PG.ini written below points to this same profile.
    WriteFile(dir + "/P/profile.ini", "[Generation File Set]\r\nFileSet=2\r\n");
    int on = 1, off = 0;
    for (const auto& t : toolchains) {
        // PG.ini is replaced on each pass, so exactly one toolchain is listed while the families
        // are queried.
        WriteFile(dir + "/PG.ini", std::string("[Standard project type]\r\n1=Application\r\n"
                                               "2=C source startup Application\r\n3=Application (Enhance Version)\r\n"
                                               "[Toolchain]\r\nToolchain Name 1=") +
                                       t.toolchain + "\r\nProfile Folder 1=P\r\nProfile Name 1=profile.ini\r\n");
        // Comparing with 0 tests for a name that begins with Ferrow, not for one that merely
        // contains it.
        const bool outsideCompiler = std::string(t.toolchain).find("Ferrow") == 0;
        for (const auto& f : families) {
            // Adds the toolchain and family to failure messages, since the same checks run for 63
            // combinations.
            SCOPED_TRACE(std::string(t.toolchain) + " / " + f.family);
            CString answer;
            ASSERT_EQ(GetSupportedProjectTypesText(f.family, f.label, folder, &on, &off, answer), 0);
            const bool own = std::string(f.family) == t.family;
            const bool group = std::string(f.family) != "KALYX RISC ENGINE" && std::string(f.family) != "VortaS,Vorta/300";
            // The start-up type must appear exactly when the listed toolchain builds for the
            // queried family.
            EXPECT_EQ(answer.Find("C source startup Application\n") >= 0, own) << answer.GetString();
            // The two families outside the group get the enhanced type with every toolchain.
            // Inside the group it needs the family's own outside compiler: Ferrow gives it to
            // Nimbra Family but not to Tessel, and the Corvane Nimbra toolchain gives it to
            // neither.
            EXPECT_EQ(answer.Find("Application (Enhance Version)\n") >= 0, !group || (own && outsideCompiler))
                << answer.GetString();
        }
    }
}

TEST_F(Queries, LinkageOrderKeepsTheProjectsFiles) {
    // The definition file orders start before Main, but the project has no start file, so that
    // entry must disappear from the answer.
    WriteFile(dir + "/cpu.pgd", "[Linkage File Order]\r\n1=start\r\n2=Main\r\n");
    context.m_toolchainProfile->ExpandSeriesFolder(folder + "\\cpu.pgd");
    context.m_familyKind = 0;
    context.m_projectDirectory = "Z:\\p";
    context.m_generationList = new GenerationFileRecord*[2]{new GenerationFileRecord, nullptr};
    context.m_generationList[0]->fields[0] = "main";
    context.m_generationList[0]->fields[1] = "c";
    // Main matches the project's main despite the capital, and the answer uses the project's
    // spelling, placed in the configuration's folder as an object file.
    EXPECT_EQ(GetLinkageFileOrderText(context, "Debug"), "Z:\\p\\Debug\\main.obj");
}

// The file groups' tools: an application's objects go to the family's linkage editor, a library's
// to the librarian.
TEST_F(Queries, FileMappingsByFamilyAndProjectKind) {
    // Only the last column depends on the project kind: a linkage editor named after the family,
    // or the same librarian for both families.
    const struct {
        int family;
        int wizardKind;
        const char* objectRow;
    } rows[] = {
        {0, 0, "Object file|Taldrek Kalyx Assembler|Taldrek Kalyx IM Knitter"},
        {0, 3, "Object file|Taldrek Kalyx Assembler|Taldrek T Series Librarian"},
        {1, 0, "Object file|Taldrek VortaS,Vorta/300 Assembler|Taldrek VortaS,Vorta/300 IM Knitter"},
        {1, 3, "Object file|Taldrek VortaS,Vorta/300 Assembler|Taldrek T Series Librarian"},
    };
    context.m_toolchainMajor = 3;
    for (const auto& row : rows) {
        context.m_familyKind = row.family;
        context.m_wizardProjectKind = row.wizardKind;
        // The mapping text holds other file groups too, so the expected row is searched for inside
        // it.
        EXPECT_NE(GetFileMappingsText(context).Find(row.objectRow), -1) << row.family << " " << row.wizardKind;
    }
}

TEST_F(Queries, CpuInformation) {
    // The name contains a comma and a blank, which must survive as part of one value.
    WriteFile(dir + "/cpu.pgd", "[CPU Information]\r\nName=KX-3A, 128K\r\n");
    context.m_toolchainProfile->ExpandSeriesFolder(folder + "\\cpu.pgd");
    EXPECT_EQ(GetCpuInformationText(nullptr), "");
    // A context without series, type or project type gives the same empty text as a null context.
    EXPECT_EQ(GetCpuInformationText(&context), "");
    context.m_cpuSeries = "KX-3";
    context.m_cpuType = "KX3A";
    context.m_projectTypeName = "Application";
    // The first line is the series and the second is the name from the definition file, which
    // replaces the type KX3A.
    EXPECT_EQ(GetCpuInformationText(&context), "KX-3\nKX-3A, 128K\n");
    context.m_projectTypeName = "Library";
    // A library is not tied to one CPU, so it reports Other even though a type and a name are
    // available.
    EXPECT_EQ(GetCpuInformationText(&context), "KX-3\nOther\n");
    context.m_projectTypeName = "Application";
    // The word Other is recognised inside a longer type name, and at its beginning in the case
    // below.
    context.m_cpuType = "AnOtherCpu";
    EXPECT_EQ(GetCpuInformationText(&context), "KX-3\nOther\n");
    context.m_cpuType = "Other CPU";
    EXPECT_EQ(GetCpuInformationText(&context), "KX-3\nOther\n");
    // Without a name in the definition file the type stays.
    WriteFile(dir + "/cpu.pgd", "[CPU Information]\r\n");
    context.m_cpuType = "KX3A";
    EXPECT_EQ(GetCpuInformationText(&context), "KX-3\nKX3A\n");
}

TEST_F(Queries, ProjectTypesOfTheGeneratorFolder) {
    // The numbered rows include 3=False, with Library behind it at 4; none of the answers below
    // contain Library.
    WriteFile(dir + "/PG.ini", "[Standard project type]\r\n1=Application\r\n2=Import Makefile\r\n3=False\r\n"
                               "4=Library\r\n[Project type]\r\n1=Kalyx\r\n");
    // The first flag asks for the project types and the second for the debugger-only type.
    int on = 1, off = 0;
    CString answer;
    EXPECT_EQ(GetSupportedProjectTypesText("KALYX RISC ENGINE", "Taldrek Kalyx Standard", folder, &on, &off, answer),
              0);
    // Each type ends in a newline and one more newline closes the list, so an empty list is "\n".
    // Import Makefile is withheld although PG.ini names it.
    EXPECT_EQ(answer, "Application\n\n");
    // An empty file is enough because the query needs only its presence. The next call also uses a
    // Corvane label, and Import Makefile then appears.
    WriteFile(dir + "/Ruleloom.DLL", "");
    EXPECT_EQ(GetSupportedProjectTypesText("KALYX RISC ENGINE", "Corvane Kalyx Standard", folder, &on, &off, answer),
              0);
    EXPECT_EQ(answer, "Application\nImport Makefile\n\n");
    // The label names a different family from the key, so the query fails, as it does for an
    // unknown family key.
    EXPECT_EQ(GetSupportedProjectTypesText("KALYX RISC ENGINE", "Taldrek VortaS,Vorta/300 Standard", folder, &on, &off,
                                           answer),
              1);
    EXPECT_EQ(GetSupportedProjectTypesText("NO FAMILY", "Taldrek Kalyx Standard", folder, &on, &off, answer), 1);
    // With the first flag off the label is not held against the family: x is accepted, and the
    // debugger-only name is built from the [Project type] row.
    EXPECT_EQ(GetSupportedProjectTypesText("KALYX RISC ENGINE", "x", folder, &off, &on, answer), 0);
    EXPECT_EQ(answer, "Debugger only - Kalyx\n\n");
    EXPECT_EQ(GetSupportedProjectTypesText("KALYX RISC ENGINE", "x", folder, &off, &off, answer), 0);
    EXPECT_EQ(answer, "\n");

    unsigned char bits[1024];
    // The size goes in as the buffer's capacity and comes back as the number of bytes of the
    // bitmap, so it must be reset before each call.
    int size = sizeof bits;
    EXPECT_EQ(GetIconBits("Library", "PROJECT_TYPE_SMALL", bits, &size), 0);
    EXPECT_EQ(size, 128);
    size = sizeof bits;
    EXPECT_EQ(GetIconBits("C/C++ Application", "PROJECT_TYPE_MASK_SMALL", bits, &size), 0);
    // A type without a bitmap is not an error; it succeeds with a size of 0.
    EXPECT_EQ(size, 0);
    size = 10;
    // Ten bytes are too few, so the call fails but still reports the 32 it needs, which lets a
    // caller retry with a larger buffer.
    EXPECT_EQ(GetIconBits("Library", "PROJECT_TYPE_MASK_SMALL", bits, &size), 1);
    EXPECT_EQ(size, 32);
    EXPECT_EQ(GetIconBits("Library", "PROJECT_TYPE_LARGE", bits, &size), 1);
}

// Each project type shows its own image and mask. The bitmaps here differ in height, so the size
// handed over names the bitmap that was loaded.
TEST_F(Queries, EachProjectTypeShowsItsOwnImageAndMask) {
    std::vector<platform::ResBitmap> bitmaps;
    // Every bitmap is 16 pixels wide with one bit per pixel, and its height is the id less 100: id
    // 134 has 34 rows and id 155 has 55, so no two sizes are equal.
    for (UINT id = 134; id <= 155; ++id)
        bitmaps.push_back({id, 16, static_cast<LONG>(id - 100), 1});
    platform::ResourceTable table;
    table.bitmaps = bitmaps;
    // Takes the place of the table registered by SetUp for the rest of this test.
    platform::RegisterResourceModule(AfxGetResourceHandle(), &table);
    // Application, its start-up form and its enhanced form share the pair 134 and 146; C/C++
    // Application has neither image nor mask.
    const struct {
        const char* type;
        int image, mask; // 0: none
    } cases[] = {
        {"Application", 134, 146},
        {"C/C++ Application", 0, 0},
        {"Assembly Application", 144, 147},
        {"Library", 135, 149},
        {"Demonstration", 145, 148},
        {"C source startup Application", 134, 146},
        {"Empty Application", 150, 151},
        {"Debugger only - Kalyx", 152, 153},
        {"Import Makefile", 154, 155},
        {"Application (Enhance Version)", 134, 146},
    };
    // A 16-pixel row of one bit per pixel takes two bytes.
    auto bytes = [](int id) { return id ? 2 * (id - 100) : 0; };
    unsigned char bits[1024];
    for (const auto& c : cases) {
        int size = sizeof bits;
        EXPECT_EQ(GetIconBits(c.type, "PROJECT_TYPE_SMALL", bits, &size), 0) << c.type;
        // For Application the image is 134, so 2 * 34 = 68 bytes are expected; a type without an
        // image expects 0.
        EXPECT_EQ(size, bytes(c.image)) << c.type;
        // The previous call left the image's size here. Without the reset, Application's 92-byte
        // mask would be offered room for only 68.
        size = sizeof bits;
        EXPECT_EQ(GetIconBits(c.type, "PROJECT_TYPE_MASK_SMALL", bits, &size), 0) << c.type;
        EXPECT_EQ(size, bytes(c.mask)) << c.type;
    }
}

TEST_F(Queries, TargetFilterMarksTheTargets) {
    // The filter row gives a word in quotes to look for in target names; here it fits Kalyx
    // Simulator but not Tarnex.
    WriteFile(dir + "/PG.ini", "[Target Filter]\r\n1=Sim|\"Simulator\"\r\n");
    TargetRecord a{0, 0, "Kalyx Simulator", "", ""}, b{0, 0, "Tarnex", "", ""};
    TargetRecord* targets[] = {&a, &b, nullptr};
    // Starting from 7, which is neither answer, shows whether a slot was written: the filter
    // stores 1 for a match and 0 for the rest.
    int selected[2] = {7, 7};
    EXPECT_EQ(GetSupportedTargetsBody(targets, folder, selected), 0);
    EXPECT_EQ(selected[0], 1);
    EXPECT_EQ(selected[1], 0);
    // A run that applied a filter leaves no global context behind.
    EXPECT_EQ(GetGeneratorContext(), nullptr);
    // Without a filter nothing is marked and the context stays for the next run.
    WriteFile(dir + "/PG.ini", "[Target Filter]\r\n");
    selected[0] = selected[1] = 7;
    EXPECT_EQ(GetSupportedTargetsBody(targets, folder, selected), 0);
    // The slots keep their starting value, so a caller has to initialise them before the call.
    EXPECT_EQ(selected[0], 7);
    EXPECT_NE(GetGeneratorContext(), nullptr);
}

} // namespace
