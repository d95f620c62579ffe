// A project as the IDE has it generated: RunGenerator with the wizard's answers, Generate into an
// empty project folder, then the queries. The written files are compared with golden files byte
// for byte (banner fields, CR LF line ends, vector sections).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "generator/engine/ExportCall.h"
#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ProjectQueries.h"
#include "generator/engine/ReGenerator.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/resources/ScaffexResources.h"
#include "platform/afx/App.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/testing/TimeZone.h"
#include "platform/win/Clock.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"

namespace {

using platform::testing::BinDir;
using platform::testing::TestDataDir;

using platform::testing::ReadFile;

GenerationFileRecord* Record(const char* base, const char* extension, const char* description,
                             const char* templateName) {
    auto* record = new GenerationFileRecord;
    record->fields[GenerationFileRecord::BaseName] = base;
    record->fields[GenerationFileRecord::Extension] = extension;
    record->fields[GenerationFileRecord::Description] = description;
    record->fields[GenerationFileRecord::Template] = templateName;
    return record;
}

// What the new-project sheet hands over when the user finishes it for a KX-3A application.
int FinishWizard(CGeneratorContext& context, const WizardStart& start, CString& chosenVersion, bool&) {
    context.m_familyKind = start.familyKind;
    context.m_cpuSeries = "KX-3";
    context.m_cpuType = "KX3A";
    context.m_projectDirectory = start.projectDirectory;
    context.m_projectTypeName = start.projectType;
    context.m_projectName = start.projectName;
    context.m_familyName = start.familyName;
    context.m_wizardProjectKind = start.wizardProjectKind;
    context.m_chosenToolchainName = start.toolchainName;
    context.m_chosenToolchainVersion = start.toolchainVersion;
    context.m_generationList = new GenerationFileRecord*[4]{
        Record("resetprg", "c", "Reset Program", "resetprg.c"),
        Record("vecttbl", "src", "Vector Table", "vecttbl.src"),
        Record("sections", "src", "Section Definitions", "sections.src"), nullptr};
    context.m_startupRecord = Record("stacksct", "h", "Setting of Stack area", "0");
    context.m_stackSize = "0x400";
    context.m_stackPointerAddress = "0xFFFFFC00";
    context.m_defaultStackPointerAddress = "0xFFFFFC00";
    context.m_defaultStackSize = "0x400";
    context.m_stackSectionName = "S";
    context.m_vectorFileRecords = new GenerationFileRecord*[1]{Record("vecttbl", "src", "Vector Table", "vecttbl.src")};
    context.m_vectorFilesOwned = 1;
    context.m_vectorFileCount = 1;
    context.m_vectorFlag = 1;
    // The power-on handler's name is longer than the template's: its line grows to take it; the
    // manual reset's shorter one is padded with blanks.
    context.m_vectorList1 = new CStringList;
    context.m_vectorList1->AddTail("_PowerON_Reset_PC");
    context.m_vectorList1->AddTail("_Manual");
    context.m_vectorList2 = new CStringList;
    context.m_vectorList2->AddTail("Power On Reset PC");
    context.m_vectorList2->AddTail("Manual Reset PC");
    context.m_summaryFlag = 1;
    context.m_summaryText = "Project Name : demo\r\nCPU : KX3A\r\n";
    ReadToolchainList(start.toolchainName, start.toolchainVersion, "", start.generatorFolder);
    chosenVersion = start.toolchainVersion;
    return 0;
}

class GenerateProject : public ::testing::Test {
protected:
    void SetUp() override {
        // The queries read the library's own string table, as the exports do in their module state.
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
        setenv("SX_TEST_COMCTL_VERSION", "6.0", 1);
        SetGeneratorSheets(&sheets);
        generatorFolder = platform::ToWindowsPath(BinDir() + "/generator");
        projectUnix = platform::testing::MakeTempDir("project");
        projectFolder = platform::ToWindowsPath(projectUnix);
        FILETIME noon{};
        // Tue, Mar 05, 2024, noon in UTC+9.
        ULONGLONG t = 133540812000000000ull;
        noon.dwLowDateTime = static_cast<DWORD>(t);
        noon.dwHighDateTime = static_cast<DWORD>(t >> 32);
        clock->SetSystemTime(noon);
    }
    void TearDown() override {
        SetGeneratorSheets(nullptr);
        ResetGeneratorState();
        unsetenv("SX_TEST_COMCTL_VERSION");
        platform::RegisterResourceModule(AfxGetResourceHandle(), nullptr);
    }

    int Run(const char* projectType = "Application") {
        static ToolchainRecord kalyx{0, "", "Taldrek Kalyx RISC engine Standard Toolchain", "7.1.0", "Z:\\tc", "", 0};
        static ToolchainRecord* toolchains[] = {&kalyx, nullptr};
        int position = -1;
        std::string help = generatorFolder + "\\Scaffex.hlp";
        int result = RunGeneratorBody("KALYX RISC ENGINE", kalyx.name, projectType, "demo", projectFolder.c_str(),
                                      generatorFolder.c_str(), help.c_str(), nullptr, toolchains, nullptr, nullptr,
                                      &position);
        if (result == 0) {
            EXPECT_EQ(position, std::string(projectType) == "C/C++ Application" ? -1 : 1);
        }
        return result;
    }

    GeneratorSheets sheets{FinishWizard, nullptr};
    std::string generatorFolder, projectFolder, projectUnix;
    platform::testing::ScopedTimeZone zone;
    platform::ScopedFakeClock clock;
    platform::ScriptedUiDriver ui;
};

TEST_F(GenerateProject, WritesTheFilesOfTheGoldenProject) {
    ASSERT_EQ(Run(), 0);
    ASSERT_EQ(GenerateBody(), 0);
    EXPECT_TRUE(ui.Boxes().empty());
    for (const char* name : {"resetprg.c", "vecttbl.src", "sections.src", "stacksct.h", "demo.pgs", "Readme.txt"}) {
        SCOPED_TRACE(name);
        std::string written = ReadFile(projectUnix + "/" + name);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written, ReadFile(TestDataDir() + "/golden/" + name));
    }

    // The queries answer from the run.
    CGeneratorContext& context = *GetGeneratorContext();
    EXPECT_EQ(GetConfigurationsText(context), "Debug\nRelease");
    CString files = GetProjectFileList(context);
    CString dir = projectFolder.c_str();
    EXPECT_EQ(files, dir + "\\resetprg.c|1\n" + dir + "\\vecttbl.src|1\n" + dir + "\\sections.src|1\n");
    EXPECT_EQ(GetCpuInformationText(&context), "KX-3\nKX3A\n");
    EXPECT_EQ(GetSessionsText(context), "DefaultSession");
    CString setup;
    EXPECT_EQ(GetSetupFileBody(&context, setup), 0);
    EXPECT_EQ(setup, "$(PROJDIR)\\demo.pgs");
}

// An existing file is replaced only when the user answers Yes to the question.
TEST_F(GenerateProject, AsksBeforeReplacingAnExistingFile) {
    platform::testing::WriteFile(projectUnix + "/resetprg.c", "kept\r\n");
    platform::testing::WriteFile(projectUnix + "/stacksct.h", "kept too\r\n");
    ASSERT_EQ(Run(), 0);
    ui.AnswerBox(IDNO).AnswerBox(IDYES);
    ASSERT_EQ(GenerateBody(), 0);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Confirm File Replace");
    EXPECT_EQ(ui.Boxes()[0].text, "This folder already contains a file named 'resetprg.c'. Would you like replace.");
    EXPECT_EQ(ui.Boxes()[1].text, "This folder already contains a file named 'stacksct.h'. Would you like replace.");
    EXPECT_EQ(ReadFile(projectUnix + "/resetprg.c"), "kept\r\n");
    EXPECT_EQ(ReadFile(projectUnix + "/stacksct.h"), ReadFile(TestDataDir() + "/golden/stacksct.h"));
}

// What a folder holds: each file's name with its content, a folder's name with "/".
std::map<std::string, std::string> Listing(const std::string& folder) {
    std::map<std::string, std::string> held;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        held[entry.path().filename().string()] = entry.is_directory() ? "/" : ReadFile(entry.path().string());
    return held;
}

// The generation writes every file of the project or none. A file it cannot write (read-only, or a
// folder in its place), whatever the road that writes it, is named in one box with its cause before
// any file is written, and the folder keeps what it held; a write that fails half-way (the disk is
// full) puts back every file written before it. A file the user keeps by answering No is no failure
// (above).
TEST_F(GenerateProject, AFileThatCannotBeWrittenFailsTheRunBeforeAnyIsWritten) {
    const char* const files[] = {"resetprg.c",  // a template copied and bannered
                                 "stacksct.h",  // written from scratch
                                 "startup.src", // a start-up file copied as it is
                                 "main.c",      // a file of the copy list
                                 "demo.pgs",    // the setup file
                                 "Readme.txt"};
    // A run that also copies a start-up file and a file of the copy list.
    auto run = [&] {
        ASSERT_EQ(Run(), 0);
        CProjectSettings& settings = *GetGeneratorContext()->m_projectSettings;
        settings.m_startupFileNames.SetAt(GetGenerateFileFolder() + "sections.src", "startup");
        CStringList copies;
        copies.AddTail("COPY\t" + GetGenerateFileFolder() + "main.c");
        settings.m_generationFiles.AddFiles(copies, 0, projectFolder.c_str());
    };
    const std::string failure = "An error occurred when a file was generated.\nCheck the system environment.\nFile \"";
    for (const char* name : files) {
        for (const bool folder : {false, true}) {
            SCOPED_TRACE(std::string(name) + (folder ? " (a folder)" : " (read-only)"));
            projectUnix = platform::testing::MakeTempDir("readonly");
            projectFolder = platform::ToWindowsPath(projectUnix);
            const std::string path = projectUnix + "/" + name;
            if (folder) {
                std::filesystem::create_directory(path);
            } else {
                platform::testing::WriteFile(path, "kept\r\n");
                std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                             std::filesystem::perm_options::remove);
            }
            run();
            ui.AnswerBox(IDYES); // replace the file there
            const size_t before = ui.Boxes().size();
            const auto held = Listing(projectUnix);
            EXPECT_EQ(GenerateBody(), 1);
            EXPECT_EQ(Listing(projectUnix), held);
            // The question (a folder is not asked about, the setup file is rewritten without one),
            // then the one box, which names the file and why.
            const bool asked = !folder && std::string(name) != "demo.pgs";
            ASSERT_EQ(ui.Boxes().size(), before + (asked ? 2 : 1));
            if (asked) {
                EXPECT_EQ(ui.Boxes()[before].caption, "Confirm File Replace");
            }
            EXPECT_EQ(ui.Boxes().back().text,
                      failure + projectFolder + "\\" + name + "\"\n" +
                          (folder ? "It is a folder, not a file" : "It cannot be written (read-only)") +
                          ": nothing in the project was changed.");
            ResetGeneratorState();
        }
    }

    // The disk fills while the summary is written, after every other file of the project: the file
    // replaced gets back what it held, the files made are gone.
    projectUnix = platform::testing::MakeTempDir("full");
    projectFolder = platform::ToWindowsPath(projectUnix);
    platform::testing::WriteFile(projectUnix + "/resetprg.c", "kept\r\n");
    run();
    GetGeneratorContext()->m_summaryText = CString(std::string(64 * 1024, 's').c_str());
    ui.AnswerBox(IDYES);
    const size_t before = ui.Boxes().size();
    const auto held = Listing(projectUnix);
    {
        platform::testing::FileSizeLimit limit(32 * 1024);
        EXPECT_EQ(GenerateBody(), 1);
    }
    EXPECT_EQ(Listing(projectUnix), held);
    ASSERT_EQ(ui.Boxes().size(), before + 2);
    EXPECT_EQ(ui.Boxes().back().text,
              failure + projectFolder + "\\Readme.txt\"\nIt could not be written: There is not enough space on the disk: nothing in the project was changed.");
}

// The I/O-register library names its files itself, so they cannot be checked before the run: the
// folder is kept as it was and put back with every other file, when the library fails on one of its
// files (a folder in its place) and when a file after it fails; its files join a run that succeeds.
TEST_F(GenerateProject, TheIoRegisterLibrarysFilesAreWrittenAllOrNothing) {
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string plugin = program;
    plugin = plugin.substr(0, plugin.rfind('\\')) + "\\sx_plugins\\regmesh\\Regmesh.dll";
    // The run asks the library for its files between the list's first file and the rest.
    auto run = [&](const char* folder) {
        projectUnix = platform::testing::MakeTempDir(folder);
        projectFolder = platform::ToWindowsPath(projectUnix);
        ASSERT_EQ(Run(), 0);
        HMODULE module = LoadLibraryA(plugin.c_str());
        ASSERT_NE(module, nullptr);
        GetGeneratorApp().SetRegmeshModule(module);
        CGeneratorContext& context = *GetGeneratorContext();
        GenerationFileRecord** list = context.m_generationList;
        context.m_generationList = new GenerationFileRecord*[5]{
            list[0], Record("Init_bsc", "c", "Setting of Bus control register", ""), list[1], list[2], nullptr};
        delete[] list;
    };
    const std::string failure = "An error occurred when a file was generated.\nCheck the system environment.\nFile \"";

    run("regmesh");
    ASSERT_EQ(GenerateBody(), 0);
    EXPECT_TRUE(ui.Boxes().empty());
    for (const char* name : {"iobsc.h", "iobsc.c", "resetprg.c", "sections.src", "demo.pgs"})
        EXPECT_TRUE(std::filesystem::exists(projectUnix + "/" + name)) << name;
    ResetGeneratorState();

    // The library writes its header, then fails on the folder in the place of its source.
    run("regmesh-fails");
    std::filesystem::create_directory(projectUnix + "/iobsc.c");
    platform::testing::WriteFile(projectUnix + "/iobsc.c/mine.c", "mine\r\n");
    auto held = Listing(projectUnix);
    EXPECT_EQ(GenerateBody(), 1);
    EXPECT_EQ(Listing(projectUnix), held);
    EXPECT_EQ(ReadFile(projectUnix + "/iobsc.c/mine.c"), "mine\r\n");
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, failure + projectFolder +
                                      "\"\nThe I/O-register library could not write its files into this folder: "
                                      "nothing in the project was changed.");
    ResetGeneratorState();

    // The library writes over a file of the user's; the disk fills after it, while the summary is
    // written: the user's file gets back what it held, the library's new one is gone.
    run("regmesh-late");
    platform::testing::WriteFile(projectUnix + "/iobsc.h", "the user's\r\n");
    GetGeneratorContext()->m_summaryText = CString(std::string(64 * 1024, 's').c_str());
    held = Listing(projectUnix);
    {
        platform::testing::FileSizeLimit limit(32 * 1024);
        EXPECT_EQ(GenerateBody(), 1);
    }
    EXPECT_EQ(Listing(projectUnix), held);
    EXPECT_EQ(ui.Boxes().back().text,
              failure + projectFolder + "\\Readme.txt\"\nIt could not be written: There is not enough space on the disk: nothing in the project was changed.");
}

// A vector file the run makes from a read-only source (a start-up file copied as it is) is the
// project's own: it takes the handlers the user chose, and stays the user's to edit.
TEST_F(GenerateProject, AVectorFileMadeFromAReadOnlySourceTakesTheHandlers) {
    const std::string source = platform::testing::MakeTempDir("vectsource") + "/myvect.src";
    const std::string section = ";<<VECTOR DATA START (POWER ON RESET)>>\r\n\t.data.l\t_Template_Reset_Handler\r\n"
                                ";<<VECTOR DATA END (POWER ON RESET)>>\r\n";
    platform::testing::WriteFile(source, section);
    std::filesystem::permissions(source, std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    ASSERT_EQ(Run(), 0);
    CGeneratorContext& context = *GetGeneratorContext();
    context.m_projectSettings->m_startupFileNames.SetAt(platform::ToWindowsPath(source).c_str(), "myvect");
    context.m_vectorFileRecords[0]->fields[GenerationFileRecord::BaseName] = "myvect";
    ASSERT_EQ(GenerateBody(), 0);
    EXPECT_TRUE(ui.Boxes().empty());
    std::string expected = section;
    expected.replace(expected.find("_Template_Reset_Handler"), 23, "_PowerON_Reset_PC      ");
    EXPECT_EQ(ReadFile(projectUnix + "/myvect.src"), expected);
    EXPECT_NE(std::filesystem::status(projectUnix + "/myvect.src").permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
}

// A name the files page takes but the file system does not (250 letters) is refused before any file
// is written, with that cause, not as a failure of the system.
TEST_F(GenerateProject, ANameTooLongForTheFileSystemIsRefusedWithItsCause) {
    ASSERT_EQ(Run(), 0);
    const std::string name(250, 'n');
    GetGeneratorContext()->m_generationList[0]->fields[GenerationFileRecord::BaseName] = name.c_str();
    EXPECT_EQ(GenerateBody(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(projectUnix));
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "An error occurred when a file was generated.\nCheck the system environment.\nFile \"" +
                                      projectFolder + "\\" + name + ".c\"\nIts name is longer than the file system "
                                      "takes (252 characters; at most 243): nothing in the project was changed.");
}

// Two files that fail in one run: the box names the first, and every file is put back. The vector
// file is copied first; the stack file, whose banner alone is more than the disk takes, fails; then
// the handler, longer than the template's, would make the vector file too big as well.
TEST_F(GenerateProject, OfTwoFilesThatFailTheFirstIsNamed) {
    const std::string source = platform::testing::MakeTempDir("vectsource") + "/myvect.src";
    const std::string section = ";<<VECTOR DATA START (POWER ON RESET)>>\r\n\t.data.l\t_R\r\n"
                                ";<<VECTOR DATA END (POWER ON RESET)>>\r\n";
    platform::testing::WriteFile(source, section);
    ASSERT_EQ(Run(), 0);
    CGeneratorContext& context = *GetGeneratorContext();
    for (GenerationFileRecord** r = context.m_generationList; *r; ++r)
        (*r)->fields[GenerationFileRecord::Template] = "";
    context.m_projectSettings->m_startupFileNames.SetAt(platform::ToWindowsPath(source).c_str(), "myvect");
    context.m_vectorFileRecords[0]->fields[GenerationFileRecord::BaseName] = "myvect";
    {
        platform::testing::FileSizeLimit limit(section.size() + 4);
        EXPECT_EQ(GenerateBody(), 1);
    }
    EXPECT_TRUE(std::filesystem::is_empty(projectUnix));
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "An error occurred when a file was generated.\nCheck the system environment.\nFile \"" +
                                      projectFolder + "\\stacksct.h\"\nIt could not be written: There is not enough space on the disk: "
                                      "nothing in the project was changed.");
}

// A C/C++ application needs no wizard: the run keeps its context and writes no files, and the
// project kind cannot be edited later, so no setup file.
TEST_F(GenerateProject, CppApplicationRunsWithoutWizard) {
    sheets.runWizard = nullptr;
    ASSERT_EQ(Run("C/C++ Application"), 0);
    ASSERT_NE(GetGeneratorContext(), nullptr);
    EXPECT_EQ(GenerateBody(), 0);
    EXPECT_EQ(ReadFile(projectUnix + "/demo.pgs"), "");
    CString setup;
    EXPECT_EQ(GetSetupFileBody(GetGeneratorContext(), setup), 1);
    EXPECT_EQ(ResetGeneratorBody(), 0);
    EXPECT_EQ(GetGeneratorContext(), nullptr);
}

// A wizard that cannot be built, one that throws while its answers are copied, and a cancel:
// no context survives.
TEST_F(GenerateProject, FailedRunsLeaveNoContext) {
    sheets.runWizard = nullptr;
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Internal Error.\nProject Generator failed to run.");
    EXPECT_EQ(GetGeneratorContext(), nullptr);

    sheets.runWizard = [](CGeneratorContext& context, const WizardStart& start, CString& version, bool& failed) {
        FinishWizard(context, start, version, failed);
        throw 1;
        return 0;
    };
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(GetGeneratorContext(), nullptr);

    sheets.runWizard = [](CGeneratorContext&, const WizardStart&, CString&, bool&) { return -1; };
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(GetGeneratorContext(), nullptr);
}

// A debugger-only project of the 32-bit family offers no simulator; one of the group families does.
TEST_F(GenerateProject, DebuggerOnlyRunFiltersSimulators) {
    static int offered = 0;
    sheets.runDebuggerOnly = [](CGeneratorContext& context, HWND) {
        offered = static_cast<int>(context.m_targetModel->m_hostTargets.GetSize());
        return 0;
    };
    TargetRecord emulator{0, 0, "Tarnex", "", ""}, simulator{0, 0, "Kalyx SIMULATOR", "", ""};
    TargetRecord* targets[] = {&emulator, &simulator, nullptr};
    std::string help = generatorFolder + "\\Scaffex.hlp";
    for (const char* family : {"KALYX RISC ENGINE", "Tessel"}) {
        SCOPED_TRACE(family);
        int position = 5;
        ASSERT_EQ(RunGeneratorBody(family, "t", "Debugger only", "demo", projectFolder.c_str(),
                                   generatorFolder.c_str(), help.c_str(), nullptr, nullptr, targets, nullptr, &position),
                  0);
        EXPECT_EQ(position, 0);
        EXPECT_EQ(offered, std::string(family) == "Tessel" ? 2 : 1);
        EXPECT_EQ(GetGeneratorContext()->m_targetModel->m_debuggerOnly, 1);
    }
    sheets.runDebuggerOnly = [](CGeneratorContext&, HWND) { return -1; };
    EXPECT_EQ(RunGeneratorBody("Tessel", "t", "Debugger only", "demo", projectFolder.c_str(), generatorFolder.c_str(),
                               help.c_str(), nullptr, nullptr, targets, nullptr, nullptr),
              -1);
    EXPECT_EQ(GetGeneratorContext(), nullptr);
}

// A toolchain of the Tessel group: its phases and default options come from the installed toolchain
// profile and CPU definition, as the CPU page selects them.
TEST_F(GenerateProject, GroupFamilyAnswersFromTheInstalledProfile) {
    static ToolchainRecord tessel{0, "", "Corvane Tessel Standard Toolchain", "1.0.0", "Z:\\tc", "", 0};
    static ToolchainRecord* toolchains[] = {&tessel, nullptr};
    int position = -1;
    std::string help = generatorFolder + "\\Scaffex.hlp";
    ASSERT_EQ(RunGeneratorBody("Tessel", tessel.name, "C/C++ Application", "demo", projectFolder.c_str(),
                               generatorFolder.c_str(), help.c_str(), nullptr, toolchains, nullptr, nullptr, &position),
              0);
    CGeneratorContext& context = *GetGeneratorContext();
    ASSERT_EQ(ReadToolchainList(tessel.name, tessel.version, "", generatorFolder.c_str()), 0);
    context.m_toolchainProfile->SetToolchainProfilePath(GetProfilePath());
    context.m_toolchainProfile->ExpandSeriesFolder(GetProfileFolder() + "T16\\TS1A.pgd");
    // The toolchain's file set 2: the CPU page takes the CPU's ROM type as the sections' suffix.
    context.m_projectSettings->m_fileSetKind = 2;
    context.m_projectSettings->m_sectionSuffix = "FLASH";

    std::vector<PhaseRecord> records(5);
    const char* names[] = {"Corvane Tessel Linker", "Corvane Tessel Converter", "Corvane Tessel Assembler",
                           "Corvane Tessel Compiler", "Corvane Tessel Configurator"};
    std::vector<void*> pointers;
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].name = names[i];
        pointers.push_back(&records[i]);
    }
    pointers.push_back(nullptr);
    EXPECT_EQ(GetPhasesBody(context, &tessel, pointers.data()), 0);
    EXPECT_EQ(records[3].order, 1);
    EXPECT_EQ(records[2].order, 2);
    EXPECT_EQ(records[0].order, 3);
    EXPECT_EQ(records[1].order, 4);
    EXPECT_EQ(records[1].enabled, 0);
    EXPECT_EQ(records[4].order, 5);

    EXPECT_EQ(GetDefaultOptionsText(context, "Corvane Tessel Linker", "Debug"),
              "[S|\"FORM\"|ABS] [S|\"DEBUG\"|1] [S|\"ORDER\"|program,data]");
    context.m_projectSettings->m_rtosTexts[1] = "OSK";
    EXPECT_EQ(GetDefaultOptionsText(context, "Corvane Tessel Linker", "Release"),
              "[S|\"FORM\"|ABS] [S|\"LIBRARY\"|osk.lib] [S|\"ORDER\"|program,data,os]");
    // Every phase an RTOS project builds keeps its debug information, optimisation and output form.
    EXPECT_EQ(GetDefaultOptionsText(context, "Corvane Tessel Compiler", "Debug").Find("[S|\"DEBUG\"|1]"), 0);
    EXPECT_EQ(GetDefaultOptionsText(context, "Corvane Tessel Compiler", "Release").Find("[S|\"OPTIMIZE\"|2]"), 0);
    EXPECT_EQ(GetDefaultOptionsText(context, "Corvane Tessel Converter", "Release").Find("[S|\"FORM\"|MOT]"), 0);
    EXPECT_EQ(GetFileExtensionsText(context), "C source file|TEXT|c\nC header file|TEXT|h\nAssembly source file|TEXT|a30");
    EXPECT_EQ(GetFileMappingsText(context).Left(59), "Assembly source file|Corvane Tessel Compiler|Corvane Tessel");

    // Every project type the installed profile builds with an RTOS: each phase it switches on has
    // options in Debug and Release, whether the profile keeps an RTOS key of that phase or not.
    int rtosTypes = 0;
    for (int kind = 0; kind < 16; ++kind) {
        const char* type = GetProjectKindName(kind);
        if (!type) continue;
        context.m_projectSettings->m_projectKind = kind;
        for (PhaseRecord& record : records)
            record.order = record.enabled = 0;
        EXPECT_EQ(GetPhasesBody(context, &tessel, pointers.data()), 0) << type;
        bool built = false;
        for (size_t i = 0; i < records.size(); ++i) {
            // A phase the type's list does not switch on is placed after the list's, off.
            if (!records[i].enabled) continue;
            built = true;
            for (const char* configuration : {"Debug", "Release"})
                EXPECT_FALSE(GetDefaultOptionsText(context, names[i], configuration).IsEmpty())
                    << type << ": " << names[i] << " in " << configuration;
        }
        rtosTypes += built ? 1 : 0;
    }
    EXPECT_EQ(rtosTypes, 4);
}

} // namespace
