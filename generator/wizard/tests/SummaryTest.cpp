// The project summary: which lines a project kind and family give, the order of sections and the
// CPU notes.
#include <gtest/gtest.h>

#include <string>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "generator/wizard/SummaryText.h"
#include "generator/wizard/pages/SummaryDialog.h"
#include "platform/afx/App.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace summary_test {
using platform::DialogActor;

bool Has(const CString& text, const char* part) {
    return std::string(text.GetString()).find(part) != std::string::npos;
}

class Summary : public sxtest::SheetUiTest {
protected:
    CGeneratorContext& Context() { return *GetGeneratorContext(); }
    // A sheet whose every page counts as shown, so that only the text is built.
    CGeneratorSheet& Make(int family, int projectKind, int major) {
        CProjectSettings& settings = *Context().m_projectSettings;
        settings.m_selectedToolchain[1] = family == FamilyVorta ? "Taldrek VortaS,Vorta/300 Standard Toolchain"
                                                                : "Taldrek Kalyx RISC engine Standard Toolchain";
        settings.m_familyKind = family;
        settings.m_projectKind = projectKind;
        CStringArray none;
        sheet = std::make_unique<CGeneratorSheet>(family, "", none, none, nullptr);
        sheet->m_wizardProjectKind = GetWizardProjectKind(projectKind);
        sheet->m_toolchainMajor = major;
        sheet->m_projectName = "demo";
        sheet->m_projectDirectory = "Z:\\work\\demo";
        sheet->m_toolchainName = settings.m_selectedToolchain[1];
        sheet->m_toolchainVersion = "7.1.0";
        sheet->m_pageCpu->m_seriesName = "Kalyx-DSP";
        sheet->m_pageCpu->m_cpuType = "KD1";
        sheet->SetActivePage(sheet->GetPageCount() - 1);
        for (const char* library : {"base.lib", "dsp_fast.lib", "fixed_dsp.lib"}) {
            sheet->m_pageOptionKalyx->runtimeLibraries.AddTail(library);
            sheet->m_pageOptionVorta->runtimeLibraries.AddTail(library);
        }
        return *sheet;
    }

    // The sheet's stack and heap header, as the summary lists it.
    static constexpr const char* kStackHeaderLines = "    Z:\\work\\demo\\cstartdef.h\r\n        Stack and Heap Sizes\r\n";
    static void UseStackHeader(CGeneratorSheet& s) {
        GenerationFileRecord*& stack = s.m_records[CGeneratorSheetData::RecordStack];
        if (!stack) stack = new GenerationFileRecord;
        stack->fields[GenerationFileRecord::BaseName] = "cstartdef";
        stack->fields[GenerationFileRecord::Extension] = "h";
        stack->fields[GenerationFileRecord::Description] = "Stack and Heap Sizes";
    }

};

TEST_F(Summary, LinesByProjectKindAndFamily) {
    Make(FamilyKalyx, ProjectLibrary, 7);
    CString library = sheet->BuildSummaryText();
    EXPECT_EQ(std::string(library.GetString()).rfind("-------- PROJECT GENERATOR --------\r\nPROJECT NAME :\tdemo\r\n"
                                                      "PROJECT DIRECTORY :\tZ:\\work\\demo\r\n",
                                                      0),
              0u)
        << library;
    EXPECT_TRUE(Has(library, "CPU SERIES :\tKalyx2-DSP\r\nTOOLCHAIN NAME :\t")) << library;
    for (const char* absent : {"CPU TYPE :", "GENERATION FILES :", "LIBRARY NAME :", "START ADDRESS OF SECTION :"})
        EXPECT_FALSE(Has(library, absent)) << absent;
    EXPECT_TRUE(Has(library, "TOOLCHAIN VERSION :\t7.1.0\r\n\r\nDATE & TIME : ")) << library;

    Make(FamilyKalyx, ProjectApplication, 7);
    CString kalyx = sheet->BuildSummaryText();
    EXPECT_TRUE(Has(kalyx, "CPU TYPE :\tKD1\r\n")) << kalyx;
    EXPECT_TRUE(Has(kalyx, "GENERATION FILES :\r\n")) << kalyx;
    // This fixture's CPU has no sections.
    EXPECT_FALSE(Has(kalyx, "START ADDRESS OF SECTION :")) << kalyx;

    // Above Kalyx major version 5 only the DSP libraries are named; Vorta names them up to version 3.
    const char* kAll = "LIBRARY NAME :\tbase.lib, dsp_fast.lib, fixed_dsp.lib\r\n";
    const char* kDsp = "LIBRARY NAME :\tdsp_fast.lib, fixed_dsp.lib\r\n";
    const struct {
        int family;
        int major;
        const char* line;
    } cases[] = {{FamilyKalyx, 5, kAll}, {FamilyKalyx, 6, kDsp}, {FamilyKalyx, 7, kDsp},
                 {FamilyVorta, 3, kAll}, {FamilyVorta, 4, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << " " << c.major);
        Make(c.family, ProjectApplication, c.major);
        CString text = sheet->BuildSummaryText();
        EXPECT_EQ(Has(text, "LIBRARY NAME :"), c.line != nullptr) << text;
        if (c.line) {
            EXPECT_TRUE(Has(text, c.line)) << text;
        }
    }
}

// Library and debugger-only (9) projects generate no files: their summary reads no generation plan,
// which this fixture cannot give, while a project with files gets no summary without it.
TEST_F(Summary, OnlyProjectsWithFilesReadTheGenerationPlan) {
    for (int family : {FamilyKalyx, FamilyTessel}) {
        for (int kind : {int(ProjectLibrary), 9, int(ProjectApplication)}) {
            SCOPED_TRACE(testing::Message() << family << "/" << kind);
            CGeneratorSheet& s = Make(family, ProjectApplication, 7);
            s.m_wizardProjectKind = kind;
            // The files page is still to come.
            s.AddPage(s.m_pageFiles.get());
            s.SetActivePage(s.GetPageCount() - 2);
            EXPECT_EQ(s.BuildSummaryText().IsEmpty(), kind == ProjectApplication);
        }
    }
}

// The start-up files are named as they will lie in the project folder; one that is not there is left out.
TEST_F(Summary, StartupFilesThatExistAreListed) {
    std::string folder = platform::testing::MakeTempDir("startup");
    platform::testing::WriteFile(folder + "/oskstart.c", "\n");
    Make(FamilyKalyx, ProjectApplication, 7);
    CProjectSettings& settings = *Context().m_projectSettings;
    settings.m_startupFileNames.SetAt(platform::ToWindowsPath(folder + "/oskstart.c").c_str(), "start");
    settings.m_startupFileNames.SetAt(platform::ToWindowsPath(folder + "/gone.c").c_str(), "gone");
    CString text = sheet->BuildSummaryText();
    EXPECT_TRUE(Has(text, "START UP FILES :\r\n    Z:\\work\\demo\\start.c\r\n")) << text;
    EXPECT_FALSE(Has(text, "gone")) << text;
}

// The Kalyx and Vorta families name a CPU type, the Tessel group a CPU group.
TEST_F(Summary, TheCpuLineNamesATypeOrAGroupByFamily) {
    for (auto [family, line] : {std::pair{FamilyKalyx, "\r\nCPU TYPE :\tKD1\r\n"},
                                {FamilyVorta, "\r\nCPU TYPE :\tKD1\r\n"},
                                {FamilyTessel, "\r\nCPU GROUP :\tKD1\r\n"}}) {
        SCOPED_TRACE(family);
        Make(family, ProjectApplication, 7);
        sheet->m_wizardProjectKind = 9;
        CString text = sheet->BuildSummaryText();
        EXPECT_TRUE(Has(text, line)) << text;
    }
}

// An Application (Enhance Version) names its CPU type only when one was chosen.
TEST_F(Summary, AnEnhancedApplicationNamesOnlyAChosenCpuType) {
    for (const char* type : {"KD1", ""}) {
        SCOPED_TRACE(type);
        Make(FamilyKalyx, ProjectApplication, 7);
        sheet->m_wizardProjectKind = 9;
        sheet->m_pageCpu->m_cpuType = type;
        CString text = sheet->BuildSummaryText();
        EXPECT_EQ(Has(text, "CPU TYPE :"), *type != 0) << text;
    }
}

// An imported makefile's project lists the source files it names that exist, each on its own line.
TEST_F(Summary, AnImportListsTheMakefilesExistingSources) {
    std::string folder = platform::testing::MakeTempDir("sources");
    platform::testing::WriteFile(folder + "/main.c", "\n");
    platform::testing::WriteFile(folder + "/util.c", "\n");
    Make(FamilyKalyx, ProjectImportMakefile, 7);
    CProjectSettings& settings = *Context().m_projectSettings;
    std::string main = platform::ToWindowsPath(folder + "/main.c"), util = platform::ToWindowsPath(folder + "/util.c");
    for (const std::string& file : {main, platform::ToWindowsPath(folder + "/gone.c"), util})
        settings.m_makefileList.Add(file.c_str());
    CString text = sheet->BuildSummaryText();
    EXPECT_TRUE(Has(text, ("SOURCE FILES :\r\n    " + main + "\r\n    " + util + "\r\n").c_str())) << text;
    EXPECT_FALSE(Has(text, "gone")) << text;
    // Another project kind has no such list.
    Make(FamilyKalyx, ProjectApplication, 7);
    Context().m_projectSettings->m_makefileList.Add(main.c_str());
    EXPECT_FALSE(Has(sheet->BuildSummaryText(), "SOURCE FILES :"));
}

// A CPU the generator does not describe (core state 2) has no stack defaults to read: its summary is
// built all the same, while a described CPU whose defaults cannot be read gets none.
TEST_F(Summary, AnUndescribedCpuNeedsNoStackDefaults) {
    for (int coreState : {2, 0}) {
        SCOPED_TRACE(coreState);
        CGeneratorSheet& s = Make(FamilyVorta, ProjectApplication, 4);
        // Only the stack page is still to come; this fixture has no CPU definition to read it from.
        s.RemovePage(s.m_pageStack.get());
        s.AddPage(s.m_pageStack.get());
        s.SetActivePage(s.GetPageCount() - 2);
        s.m_coreState = coreState;
        EXPECT_EQ(s.BuildSummaryText().IsEmpty(), coreState != 2);
    }
    // A Demonstration takes every default it never shows, the stack's too: without them, no summary.
    CGeneratorSheet& demo = Make(FamilyVorta, ProjectApplication, 4);
    demo.m_wizardProjectKind = ProjectDemonstration;
    demo.m_coreState = 2;
    EXPECT_TRUE(demo.BuildSummaryText().IsEmpty());
}

// The start-up and vector pages not yet shown give the summary their defaults; without a CPU
// definition to read them from (this fixture has none), there is no summary.
TEST_F(Summary, UnseenStartupOrVectorPagesWithoutDefaultsLeaveNoSummary) {
    for (int which : {0, 1}) {
        SCOPED_TRACE(which);
        CGeneratorSheet& s = Make(FamilyVorta, ProjectApplication, 4);
        CPropertyPage* page = which == 0 ? static_cast<CPropertyPage*>(s.m_pageInitSet.get()) : s.m_pageVector.get();
        s.AddPage(page);
        s.SetActivePage(s.GetPageCount() - 2);
        EXPECT_TRUE(s.BuildSummaryText().IsEmpty());
        // Once shown, the page's own values stand.
        s.SetActivePage(s.GetPageCount() - 1);
        EXPECT_FALSE(s.BuildSummaryText().IsEmpty());
    }
}

// A CPU page not yet shown (an import's comes after the makefile page) gives the summary its default
// choice; with no toolchain version to take it from, there is no summary in either family group.
TEST_F(Summary, AnUnseenCpuPageWithoutADefaultChoiceLeavesNoSummary) {
    for (int family : {FamilyKalyx, FamilyTessel}) {
        SCOPED_TRACE(family);
        CGeneratorSheet& s = Make(family, ProjectImportMakefile, 7);
        Context().m_projectSettings->m_toolchainVersions.RemoveAll();
        s.SetActivePage(0);
        EXPECT_TRUE(s.BuildSummaryText().IsEmpty());
        s.SetActivePage(1);
        EXPECT_FALSE(s.BuildSummaryText().IsEmpty());
    }
}

// A family's option page not yet shown takes its defaults back before the summary; once shown, the
// user's choices stand.
TEST_F(Summary, AnUnseenOptionPageTakesItsDefaultsBack) {
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        CGeneratorSheet& kalyx = Make(FamilyKalyx, ProjectLibrary, 7);
        kalyx.AddPage(kalyx.m_pageOptionKalyx.get());
        kalyx.SetActivePage(kalyx.GetPageCount() - (shown ? 1 : 2));
        kalyx.m_pageOptionKalyx->m_endian = 1;
        kalyx.BuildSummaryText();
        EXPECT_EQ(kalyx.m_pageOptionKalyx->m_endian, shown ? 1 : 0);

        CGeneratorSheet& vorta = Make(FamilyVorta, ProjectLibrary, 4);
        vorta.AddPage(vorta.m_pageOptionVorta.get());
        vorta.SetActivePage(vorta.GetPageCount() - (shown ? 1 : 2));
        vorta.m_pageOptionVorta->m_stack = 0;
        vorta.BuildSummaryText();
        EXPECT_EQ(vorta.m_pageOptionVorta->m_stack, shown ? 0 : 1);
    }
}

// The category page gives its defaults only while it is still to come: once shown, the user's
// categories stand.
TEST_F(Summary, TheCategoryPageTakesItsDefaultsOnlyUnseen) {
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        CGeneratorSheet& s = Make(FamilyKalyx, ProjectLibrary, 7);
        s.AddPage(s.m_pageCategory.get());
        s.SetActivePage(s.GetPageCount() - (shown ? 1 : 2));
        s.m_pageCategory->categories[0] = 0;
        s.m_pageCategory->categories[5] = 1;
        ASSERT_FALSE(s.BuildSummaryText().IsEmpty());
        EXPECT_EQ(s.m_pageCategory->categories[0], shown ? 0 : 1);
        EXPECT_EQ(s.m_pageCategory->categories[5], shown ? 1 : 0);
    }
}

// The Nimbra family's own toolchain (kind 7) reads the generation plan again for every summary, even
// after the files page was shown: without a plan (this fixture has none) there is no summary.
TEST_F(Summary, TheNimbraToolchainReadsThePlanEvenAfterTheFilesPage) {
    const struct {
        const char* toolchain;
        bool summary;
    } cases[] = {{"Corvane Tessel Standard Toolchain", true},
                 {"Corvane Nimbra Family Standard Toolchain", false},
                 {"Ferrow CCNimbra (Nimbra Family) Standard Toolchain", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toolchain);
        CGeneratorSheet& s = Make(FamilyNimbra, ProjectApplication, 1);
        Context().m_projectSettings->m_selectedToolchain[1] = c.toolchain;
        EXPECT_EQ(!s.BuildSummaryText().IsEmpty(), c.summary);
    }
}

// Finish checks the names of the files the run writes; the stack file counts while the vector files
// are written, a handler renamed or not: a start-up file of the same name keeps the wizard open,
// without a summary.
TEST_F(Summary, FinishRefusesAStartupFileNamedAsTheStackFile) {
    for (int handlersEdited : {0, 1}) {
        SCOPED_TRACE(handlersEdited);
        std::string file = platform::testing::MakeTempDir("twice") + "/stacksct.h";
        platform::testing::WriteFile(file, "");
        CGeneratorSheet& s = Make(FamilyKalyx, ProjectLibrary, 7);
        auto* stack = new GenerationFileRecord;
        stack->fields[GenerationFileRecord::BaseName] = "stacksct";
        stack->fields[GenerationFileRecord::Extension] = "h";
        s.m_records[CGeneratorSheetData::RecordStack] = stack;
        s.m_pageVector->templatesExist = 1;
        s.m_pageVector->handlersEdited = handlersEdited;
        CStringArray files;
        files.Add(platform::ToWindowsPath(file).c_str());
        Context().m_projectSettings->SetStartupFiles(files);
        bool stayed = false, summaryShown = false;
        ui.OnDialog([&](DialogActor& d) {
            // No CPU is chosen here: the command comes as the button would send it.
            SendMessageA(d.Window(), WM_COMMAND, CGeneratorSheet::IDC_FINISH, 0);
            stayed = d.IsOpen() && IsWindowVisible(d.Window());
            if (stayed) d.Click(IDCANCEL);
        });
        ui.OnDialog(CSummaryDialog::IDD, [&](DialogActor& d) {
            summaryShown = true;
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_TRUE(stayed);
        EXPECT_FALSE(summaryShown);
        ASSERT_FALSE(BoxTexts().empty());
        EXPECT_EQ(BoxTexts().back(), "Multiple files have been registered as <stacksct.h>.\nChange the file names.");
    }
}

TEST_F(Summary, ChosenTargetsWithAndWithoutCore) {
    Make(FamilyKalyx, ProjectLibrary, 7);
    CTargetSessionModel& model = *Context().m_targetModel;
    model.m_chosenTargets.Add("Tarnex");
    model.m_cores.Add("");
    model.m_chosenTargets.Add("Tarnex Dual");
    model.m_cores.Add("CPU1");
    EXPECT_TRUE(Has(sheet->BuildSummaryText(), "\r\nSELECT TARGET :\r\n    Tarnex\r\n    Tarnex Dual (CPU1)\r\nDATE & TIME : "));
}

TEST_F(Summary, FinishNormalisesTheAddressTexts) {
    struct Case {
        const char* name;
        int family;
        const char* stackType;
        const char* pointer;
        int vectorFiles, handlersEdited;
        const char* expectedPointer;
        const char* expectedStackName;
    } cases[] = {
        {"C stack file", FamilyVorta, "c", "1024", 0, 0, "H'400", "stacksct"},
        {"assembler stack file at 0", FamilyVorta, "src", "H'0", 0, 0, "", ""},
        {"header stack file with vector files", FamilyKalyx, "h", "H'FFFFFC00", 1, 0, "0xFFFFFC00", "stacksct"},
        {"header stack file, handlers changed", FamilyKalyx, "h", "H'FFFFFC00", 1, 1, "0xFFFFFC00", "stacksct"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGeneratorSheet& s = Make(c.family, ProjectApplication, 7);
        auto* stack = new GenerationFileRecord;
        stack->fields[GenerationFileRecord::BaseName] = "stacksct";
        stack->fields[GenerationFileRecord::Extension] = c.stackType;
        s.m_records[CGeneratorSheetData::RecordStack] = stack;
        s.m_pageStack->stackPointer = c.pointer;
        s.m_pageVector->templatesExist = c.vectorFiles;
        s.m_pageVector->handlersEdited = c.handlersEdited;
        s.m_pageInitSet->useHeap = 1;
        s.m_pageInitSet->heapAvailable = 1;
        s.m_pageInitSet->heapSize = "H'800";
        s.m_pageInitSet->useIoLibrary = 0;
        s.m_pageInitSet->ioStreamAvailable = 1;
        s.m_pageInitSet->ioStreamCount = "20";
        ASSERT_TRUE(s.NormaliseAddressTexts());
        EXPECT_EQ(s.m_pageStack->stackPointer, c.expectedPointer);
        EXPECT_EQ(stack->fields[GenerationFileRecord::BaseName], c.expectedStackName);
        EXPECT_EQ(s.m_pageInitSet->heapSize, "0x800");
        // Without the I/O library the stream count stays only for Vorta or above major version 6.
        EXPECT_EQ(s.m_pageInitSet->ioStreamCount, "20");
    }
    CGeneratorSheet& s = Make(FamilyKalyx, ProjectApplication, 6);
    s.m_pageInitSet->ioStreamAvailable = 1;
    s.m_pageInitSet->ioStreamCount = "20";
    s.m_pageInitSet->heapSize = "H'800";
    ASSERT_TRUE(s.NormaliseAddressTexts());
    EXPECT_EQ(s.m_pageInitSet->ioStreamCount, "");
    EXPECT_EQ(s.m_pageInitSet->heapSize, "");
}

// A C or assembler stack file is listed while the stack pointer has a value; any other type while
// the vector files are written, a handler renamed or not.
TEST_F(Summary, StackFileByItsType) {
    struct Case {
        const char* type;
        const char* pointer;
        int templates, edited;
        bool listed;
    } cases[] = {
        {"c", "H'400", 0, 0, true}, {"c", "", 1, 0, false},  {"src", "H'400", 0, 0, true}, {"src", "", 1, 0, false},
        {"h", "", 1, 0, true},      {"h", "", 1, 1, true},  {"h", "H'400", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " '" << c.pointer << "' " << c.templates << c.edited);
        CGeneratorSheet& s = Make(FamilyKalyx, ProjectApplication, 7);
        auto* stack = new GenerationFileRecord;
        stack->fields[GenerationFileRecord::BaseName] = "stacksct";
        stack->fields[GenerationFileRecord::Extension] = c.type;
        stack->fields[GenerationFileRecord::Description] = "Stack";
        s.m_records[CGeneratorSheetData::RecordStack] = stack;
        s.m_pageStack->stackPointer = c.pointer;
        s.m_pageVector->templatesExist = c.templates;
        s.m_pageVector->handlersEdited = c.edited;
        CString text = s.BuildSummaryText();
        std::string line = std::string("    Z:\\work\\demo\\stacksct.") + c.type + "\r\n        Stack\r\n";
        EXPECT_EQ(Has(text, line.c_str()), c.listed) << text;
    }
}

// An installation without the I/O register definition files' template makes a project without them:
// the summary says so, for the kinds that write files; a template that is there says nothing.
TEST_F(Summary, AMissingIoTemplateIsNamed) {
    const struct {
        int kind;
        const char* templateName;
        bool named;
    } cases[] = {{ProjectApplication, "nosuch\\iodefine.h", true},
                 {ProjectLibrary, "nosuch\\iodefine.h", false},
                 {ProjectApplication, "1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << c.templateName);
        CGeneratorSheet& s = Make(FamilyKalyx, c.kind, 7);
        GenerationFileRecord io;
        io.fields[GenerationFileRecord::BaseName] = "iodefine";
        io.fields[GenerationFileRecord::Extension] = "h";
        io.fields[GenerationFileRecord::Template] = c.templateName;
        s.m_roles[CGeneratorSheetData::RoleIoDef] = {io};
        CString text = s.BuildSummaryText();
        EXPECT_EQ(Has(text, "nosuch\\iodefine.h\", is missing: the project gets none.\r\n"), c.named) << text;
    }
}

// The I/O stream file is listed while the toolchain offers it and the I/O library is used (always
// for the Vorta family and above Kalyx major version 6); the heap file while it is used and offered.
TEST_F(Summary, IoStreamAndHeapFilesFollowTheStartupPage) {
    struct Case {
        int family, major, ioLibrary, ioAvailable, heap, heapAvailable;
        bool ioListed, heapListed;
    } cases[] = {
        {FamilyKalyx, 7, 0, 1, 1, 1, true, true},   {FamilyKalyx, 7, 0, 0, 1, 0, false, false},
        {FamilyKalyx, 6, 0, 1, 0, 1, false, false}, {FamilyKalyx, 6, 1, 1, 0, 0, true, false},
        {FamilyVorta, 4, 0, 1, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << " " << c.major << " " << c.ioLibrary << c.ioAvailable
                                        << c.heap << c.heapAvailable);
        CGeneratorSheet& s = Make(c.family, ProjectApplication, c.major);
        for (auto [which, name] : {std::pair{CGeneratorSheetData::RecordIoStream, "lowsrc"},
                                   std::pair{CGeneratorSheetData::RecordHeap, "sbrk"}}) {
            auto* record = new GenerationFileRecord;
            record->fields[GenerationFileRecord::BaseName] = name;
            record->fields[GenerationFileRecord::Extension] = "c";
            record->fields[GenerationFileRecord::Description] = name;
            delete s.m_records[which];
            s.m_records[which] = record;
        }
        s.m_pageInitSet->useIoLibrary = c.ioLibrary;
        s.m_pageInitSet->ioStreamAvailable = c.ioAvailable;
        s.m_pageInitSet->useHeap = c.heap;
        s.m_pageInitSet->heapAvailable = c.heapAvailable;
        CString text = s.BuildSummaryText();
        EXPECT_EQ(Has(text, "demo\\lowsrc.c\r\n        lowsrc\r\n"), c.ioListed) << text;
        EXPECT_EQ(Has(text, "demo\\sbrk.c\r\n        sbrk\r\n"), c.heapListed) << text;
    }
}

// A Tessel-group summary lists the stack and heap header only while the user stack has a size.
TEST_F(Summary, TesselStackHeaderFollowsTheUserStackSize) {
    for (const char* size : {"H'100", ""}) {
        SCOPED_TRACE(size);
        CGeneratorSheet& s = Make(FamilyTessel, ProjectApplication, 1);
        UseStackHeader(s);
        s.m_pageStackPellmor->m_userStackSize = size;
        CString text = s.BuildSummaryText();
        EXPECT_EQ(Has(text, kStackHeaderLines), *size != '\0')
            << text;
    }
}

// A Tessel group start-up page not yet shown takes the start-up defaults back before the summary:
// the ICC page's as well as the group's own page's.
TEST_F(Summary, UnseenStartupPagesTakeTheStartupDefaultsBack) {
    for (bool icc : {true, false}) {
        SCOPED_TRACE(icc);
        CGeneratorSheet& s = Make(FamilyTessel, ProjectLibrary, 1);
        CPropertyPage* page = icc ? static_cast<CPropertyPage*>(s.m_pageInitSetIcc.get()) : s.m_pageInitSetPellmor.get();
        s.AddPage(page);
        s.SetActivePage(s.GetPageCount() - 2);
        CStartupOptionMap& startup = Context().m_projectSettings->m_startup;
        int saved = startup.m_debuggerKind;
        startup.m_debuggerKind = saved + 2;
        EXPECT_FALSE(s.BuildSummaryText().IsEmpty());
        EXPECT_EQ(startup.m_debuggerKind, saved);
    }
}

// The Tessel group's stack page not yet shown takes the stack defaults back before the summary, and
// the stack header is listed by the default user stack, not by a size set before.
TEST_F(Summary, AnUnseenStackPageTakesTheStackDefaultsBack) {
    for (const char* size : {"", "H'200"}) {
        SCOPED_TRACE(size);
        CGeneratorSheet& s = Make(FamilyTessel, ProjectApplication, 1);
        UseStackHeader(s);
        s.AddPage(s.m_pageStackPellmor.get());
        s.SetActivePage(s.GetPageCount() - 2);
        CStartupOptionMap& startup = Context().m_projectSettings->m_startup;
        startup.m_saved.userStackSize = size;
        startup.m_saved.interruptStackSize = "H'80";
        startup.m_stackChoice = 0;
        startup.m_userStackSize = *size ? "" : "H'100";
        startup.m_interruptStackSize = "H'40";
        CString text = s.BuildSummaryText();
        EXPECT_EQ(Has(text, kStackHeaderLines), *size != '\0')
            << text;
        EXPECT_EQ(startup.m_stackChoice, 1);
        EXPECT_EQ(s.m_pageStackPellmor->m_userStackSize, size);
        EXPECT_EQ(s.m_pageStackPellmor->m_interruptStackSize, "H'80");
    }
}

// The RTOS start-up file is listed only with the RTOS page's start-up type 2.
TEST_F(Summary, RtosStartupFileFollowsTheStartupType) {
    for (int type : {2, 1, 3}) {
        SCOPED_TRACE(type);
        CGeneratorSheet& s = Make(FamilyTessel, ProjectApplication, 1);
        GenerationFileRecord*& startup = s.m_records[CGeneratorSheetData::RecordRmStartup];
        if (!startup) startup = new GenerationFileRecord;
        startup->fields[GenerationFileRecord::BaseName] = "rmstart";
        startup->fields[GenerationFileRecord::Extension] = "a30";
        startup->fields[GenerationFileRecord::Description] = "RTOS Start-up";
        s.m_pageRtos->m_nStartupType = type;
        CString text = s.BuildSummaryText();
        EXPECT_EQ(Has(text, "    Z:\\work\\demo\\rmstart.a30\r\n        RTOS Start-up\r\n"), type == 2) << text;
    }
}

// The calculation library's files are listed only while its check box on the start-up page is set.
TEST_F(Summary, CalculationLibraryFilesFollowTheirCheckBox) {
    for (int use : {1, 0}) {
        SCOPED_TRACE(use);
        CGeneratorSheet& s = Make(FamilyTessel, ProjectApplication, 1);
        GenerationFileRecord*& calculation = s.m_records[CGeneratorSheetData::RecordCalculation];
        if (!calculation) calculation = new GenerationFileRecord;
        calculation->fields[GenerationFileRecord::BaseName] = "calclib";
        calculation->fields[GenerationFileRecord::Extension] = "c";
        calculation->fields[GenerationFileRecord::Description] = "Calculation Library";
        s.m_pageInitSetPellmor->m_bUseCalcLibrary = use;
        CString text = s.BuildSummaryText();
        EXPECT_EQ(Has(text, "    Z:\\work\\demo\\calclib.c\r\n        Calculation Library\r\n"), use == 1) << text;
    }
}

// The file type words (68 "c", 69 "h", 70 "src") come from the resources: without them neither the
// summary nor the address texts are made.
TEST_F(Summary, WithoutTheTypeWordsNothingIsMade) {
    const struct {
        UINT missing;
        int family;
        bool summary, normalised;
    } cases[] = {{68, FamilyKalyx, false, false}, {70, FamilyKalyx, false, false},
                 {69, FamilyKalyx, true, true},   {69, FamilyTessel, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.missing << " " << c.family);
        CGeneratorSheet& s = Make(c.family, ProjectApplication, 7);
        std::vector<platform::ResString> strings;
        for (const platform::ResString& text : sxres::Table().strings)
            if (text.id != c.missing) strings.push_back(text);
        platform::ResourceTable table = sxres::Table();
        table.strings = strings;
        platform::RegisterResourceModule(AfxGetResourceHandle(), &table);
        EXPECT_EQ(!s.BuildSummaryText().IsEmpty(), c.summary);
        EXPECT_EQ(s.NormaliseAddressTexts(), c.normalised);
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
    }
}

// The sections of the CPU's layout: the Tessel group lists them in layout order, the other families
// sorted by address; the CPU's notes follow.
TEST_F(Summary, SectionStartAddressesByFamily) {
    std::string definition = platform::testing::MakeTempDir("sections") + "/cpu.pgd";
    platform::testing::WriteFile(definition, "[Section]\r\nB Section=B_1,R_1\r\nB Address=FFFC00\r\nStack Section=S\r\n"
                                             "[CPU Type Data]\r\nSummary 0=Mind the stack\r\n");
    const struct {
        int family;
        const char* lines;
    } cases[] = {{FamilyTessel, "START ADDRESS OF SECTION :\r\n    H'FFFC00\tB_1,R_1\r\n    H'400\tS\r\n"},
                 {FamilyKalyx, "START ADDRESS OF SECTION :\r\n H'400\tS\r\n H'FFFC00\tB_1,R_1\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        CGeneratorSheet& s = Make(c.family, ProjectApplication, 7);
        Context().m_toolchainProfile->ExpandSeriesFolder(platform::ToWindowsPath(definition).c_str());
        s.m_pageStack->stackStart = "400";
        CString text = s.BuildSummaryText();
        EXPECT_TRUE(Has(text, c.lines)) << text;
        EXPECT_TRUE(Has(text, "\r\n* Mind the stack\r\n\r\nDATE & TIME : ")) << text;
    }
}

TEST(SummaryPieces, SectionsAreSortedByTheirHexadecimalStartAddress) {
    CStringArray names, addresses;
    for (const char* name : {"B", "C", "A", "D"}) names.Add(name);
    for (const char* address : {"400", "1000", "0", "400"}) addresses.Add(address);
    CString text;
    FormatSectionStartAddresses(names, addresses, text);
    // Equal addresses keep their order.
    EXPECT_EQ(text, "START ADDRESS OF SECTION :\r\n H'0\tA\r\n H'400\tB\r\n H'400\tD\r\n H'1000\tC\r\n");
    // Addresses written with "0x" are sorted by their value as well.
    names.RemoveAll();
    addresses.RemoveAll();
    for (const char* name : {"P", "R"}) names.Add(name);
    for (const char* address : {"0x2000", "0x400"}) addresses.Add(address);
    text.Empty();
    FormatSectionStartAddresses(names, addresses, text);
    EXPECT_EQ(text, "START ADDRESS OF SECTION :\r\n H'0x400\tR\r\n H'0x2000\tP\r\n");
}

TEST(SummaryPieces, CpuNotesFromTheDefinitionFile) {
    std::string file = platform::testing::MakeTempDir("notes") + "/cpu.pgd";
    platform::testing::WriteFile(file, "[CPU Type Data]\r\nSummary 0=first\r\nSummary 1=\\n\r\nSummary 2=third\r\n"
                                       "Summary 4=never read\r\n");
    CString text = "x\r\n";
    FormatCpuNotes(platform::ToWindowsPath(file).c_str(), text);
    EXPECT_EQ(text, "x\r\n\r\n* first\r\n* \r\n* third\r\n");
    // No first note: nothing at all.
    platform::testing::WriteFile(file, "[CPU Type Data]\r\nSummary 1=second\r\n");
    text = "x\r\n";
    FormatCpuNotes(platform::ToWindowsPath(file).c_str(), text);
    EXPECT_EQ(text, "x\r\n");
}

} // namespace summary_test
} // namespace
