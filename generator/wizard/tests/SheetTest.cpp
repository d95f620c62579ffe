// The new-project sheet: its page plan for every row of the plan tables, its own buttons, Back and
// the end of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/GeneratorSheet.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"
#include "platform/win/Registry.h"

namespace {
namespace sheet_test {
using platform::DialogActor;
using Ids = std::vector<UINT>;

// Make stores these names in the project settings exactly as spelled, and the sheet looks up the
// toolchain by them. A name without a series in the generator folder gives a sheet with m_failed
// set and no pages, as the test of an unknown toolchain shows.
const char kKalyx[] = "Taldrek Kalyx RISC engine Standard Toolchain";
const char kVorta[] = "Taldrek VortaS,Vorta/300 Standard Toolchain";
const char kTessel[] = "Corvane Tessel Standard Toolchain";
const char kNimbra[] = "Ferrow CCNimbra (Nimbra Family) Standard Toolchain";

// SetUp puts a fresh context in the global slot, Make fills its settings and builds a sheet from
// them, UpdateWizardPages lays out the plan, and Pages turns the result into dialog ids that
// compare directly with a list. The plan depends on the settings and on the context's target model
// as well as on the sheet, so a test that changes either of those must rebuild the pages before it
// looks at them.
class WizardSheet : public ::testing::Test {
protected:
    // The slot has to be filled before Context() is used, because Context() dereferences what the
    // slot holds. The generator folder is the one beside the test binaries, so these tests run on
    // its toolchain data rather than on files they write themselves.
    void SetUp() override {
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
        Context().SetGeneratorFolder(platform::ToWindowsPath(platform::testing::BinDir() + "/generator").c_str());
    }
    void TearDown() override {
        // A script that stopped short proves nothing.
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
        // The sheet goes first, while the context whose settings it was built from still exists.
        // The resource table is withdrawn last, after both are gone.
        sheet.reset();
        ResetGeneratorState();
        platform::RegisterResourceModule(AfxGetResourceHandle(), nullptr);
    }
    CGeneratorContext& Context() { return *GetGeneratorContext(); }
    CProjectSettings& Settings() { return *Context().m_projectSettings; }

    // A sheet for a project of the family of `toolchain`.
    CGeneratorSheet& Make(const char* toolchain, int familyKind, int projectKind, int major,
                          const char* version = "1.0.0") {
        // The settings must be complete before the sheet is constructed: the constructor is not
        // passed the toolchain name, yet it already fails for an unknown one.
        Settings().m_selectedToolchain[1] = toolchain;
        Settings().m_selectedToolchain[2] = version;
        Settings().m_familyKind = familyKind;
        Settings().m_projectKind = projectKind;
        // The new sheet is built before the assignment destroys the previous one, so for a moment
        // both exist. A reference returned by an earlier call to Make, or a page pointer taken
        // from that sheet, dangles from here on.
        sheet = std::make_unique<CGeneratorSheet>(familyKind, Context().m_generatorFolder, targets, sources, nullptr);
        // These two are set after construction, when the CPU page is already in the sheet. They
        // show in the plan once the caller runs UpdateWizardPages.
        sheet->m_wizardProjectKind = GetWizardProjectKind(projectKind);
        sheet->m_toolchainMajor = major;
        return *sheet;
    }
    // Identifies each page by comparing its address with the sheet's own page members. The table
    // is filled anew on every call because a rebuild can replace a page object, as it does with
    // the source generator page.
    Ids Pages() const {
        CGeneratorSheet& s = *sheet;
        const std::pair<CPropertyPage*, UINT> known[] = {
            {s.m_pageCpu.get(), CPageCPU::IDD},
            {s.m_pageOrviCore.get(), CPageOrviCore::IDD},
            {s.m_pageOptionVorta.get(), CPageOptionVorta::IDD},
            {s.m_pageOptionKalyx.get(), CPageOptionKalyx::IDD},
            {s.m_pageInitSet.get(), CPageInitSet::IDD},
            {s.m_pageStack.get(), CPageStack::IDD},
            {s.m_pageVector.get(), CPageVector::IDD},
            {s.m_pageFiles.get(), CPageFiles::IDD},
            {s.m_pageCategory.get(), CPageCategory::IDD},
            {s.m_pageSelectTarget.get(), CPageSelectTarget::IDD},
            {s.m_pageSelectTargetTaldrek.get(), CPageSelectTargetTaldrek::IDD},
            {s.m_pageDebuggerOption.get(), CPageDebuggerOption::IDD},
            {s.m_pageMakefile.get(), CPageMakefile::IDD},
            {s.m_pageRtos.get(), CPageRTOS::IDD},
            {s.m_pageInitSetPellmor.get(), CPageInitSetPellmor::IDD},
            {s.m_pageStackPellmor.get(), CPageStackPellmor::IDD},
            {s.m_pageInitSetIcc.get(), CPageInitSetICC::IDD},
            {s.m_pageCpuVorta.get(), CPageCpuVorta::IDD},
            {s.m_pageSourceFileGenerator.get(), CPageSourceFileGenerator::IDD},
        };
        Ids ids;
        for (int i = 0; i < s.GetPageCount(); ++i) {
            // A page that matches no member keeps the id 0, which is not among the ids below, so a
            // stray page makes the comparison with the expected plan fail instead of being
            // skipped.
            UINT id = 0;
            for (const auto& [page, dialog] : known)
                if (page == s.GetPage(i)) id = dialog;
            ids.push_back(id);
        }
        return ids;
    }

    // Both arrays are handed to the sheet's constructor. Members are destroyed in reverse order,
    // so standing before the sheet they outlive it even if TearDown has not released it.
    CStringArray targets, sources;
    std::unique_ptr<CGeneratorSheet> sheet;
    platform::ScriptedUiDriver ui;
};

// The ids of the pages.
enum : UINT {
    // The expected ids are plain numbers while Pages() reads each class's IDD, so changing a
    // dialog id on one side alone breaks the plans. TargetKV and TargetGroup also appear as the
    // literals 666 and 656 where the tests check the files page's back page.
    Cpu = 135,
    Orvi = 8006,
    OptKalyx = 136,
    OptVorta = 137,
    CpuVorta = 667,
    InitSet = 138,
    Source = 668,
    Category = 652,
    Stack = 141,
    Vector = 142,
    TargetKV = 666,
    Debugger = 658,
    Files = 140,
    Makefile = 662,
    Rtos = 665,
    InitPellmor = 664,
    InitIcc = 8005,
    StackPellmor = 663,
    TargetGroup = 656,
};

// Registers the Orvi core generator expansion for a toolchain version with the add-on library.
void InstallOrviExpansion(const char* version) {
    std::string path = std::string("SOFTWARE\\PELLMOR SEMICONDUCTOR SYSTEMS\\Kalyx_OrviGen_Expansion\\") + version +
                       "\\Tsetup";
    HKEY key = nullptr;
    // A failed ASSERT returns from this helper alone; the calling test records the failure but
    // carries on without the key.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char type[] = "Full";
    // The size includes the terminating null, as REG_SZ data should: "Full" is written as 5 bytes.
    RegSetValueExA(key, "InstallType", 0, REG_SZ, reinterpret_cast<const BYTE*>(type), sizeof type);
    RegCloseKey(key);
}

// The application rows show the thresholds. Kalyx has 6 pages at major version 5, gains Category
// at 6, and gains the target and debugger pages at 7, which makes 9. Vorta takes the same steps at
// 3, 4 and 5. The other rows show which of these pages a project kind leaves out even at the
// higher version; the Assembly plan at 7, for example, has no Category.
TEST_F(WizardSheet, KalyxAndVortaPlansFollowTableAAndTheVersionThresholds) {
    struct Case {
        const char* name;
        const char* toolchain;
        int family;
        int projectKind;
        int major;
        Ids pages;
    } cases[] = {
        {"Kalyx Application 5", kKalyx, 0, ProjectApplication, 5, {Cpu, OptKalyx, InitSet, Stack, Vector, Files}},
        {"Kalyx Application 6", kKalyx, 0, ProjectApplication, 6,
         {Cpu, OptKalyx, InitSet, Category, Stack, Vector, Files}},
        {"Kalyx Application 7", kKalyx, 0, ProjectApplication, 7,
         {Cpu, OptKalyx, InitSet, Category, Stack, Vector, TargetKV, Debugger, Files}},
        {"Kalyx Assembly 7", kKalyx, 0, ProjectAssemblyApplication, 7,
         {Cpu, OptKalyx, InitSet, Stack, Vector, TargetKV, Debugger, Files}},
        {"Kalyx Demonstration 7", kKalyx, 0, ProjectDemonstration, 7, {Cpu, OptKalyx, TargetKV, Debugger, Files}},
        {"Kalyx Empty 7", kKalyx, 0, ProjectEmptyApplication, 7, {Cpu, OptKalyx, TargetKV, Debugger}},
        {"Kalyx Library 7", kKalyx, 0, ProjectLibrary, 7, {Cpu, OptKalyx}},
        // Kinds absent from the table are planned as Application.
        {"Kalyx C source start-up 6", kKalyx, 0, ProjectCStartupApplication, 6,
         {Cpu, OptKalyx, InitSet, Category, Stack, Vector, Files}},
        {"Vorta Application 3", kVorta, 1, ProjectApplication, 3, {Cpu, OptVorta, InitSet, Stack, Vector, Files}},
        {"Vorta Application 4", kVorta, 1, ProjectApplication, 4,
         {Cpu, OptVorta, InitSet, Category, Stack, Vector, Files}},
        {"Vorta Application 5", kVorta, 1, ProjectApplication, 5,
         {Cpu, OptVorta, InitSet, Category, Stack, Vector, TargetKV, Debugger, Files}},
        {"Vorta Import Makefile 5", kVorta, 1, ProjectImportMakefile, 5,
         {Makefile, Cpu, CpuVorta, Category, TargetKV, Debugger}},
        {"Kalyx Import Makefile 7", kKalyx, 0, ProjectImportMakefile, 7,
         {Makefile, Cpu, OptKalyx, Category, TargetKV, Debugger}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.toolchain, c.family, c.projectKind, c.major).UpdateWizardPages();
        EXPECT_EQ(Pages(), c.pages);
        // The back page is set for every plan, including those with no target page or no files
        // page, such as the Library plan.
        EXPECT_EQ(sheet->m_pageFiles->m_nBackPageId, 666);
        bool files = std::find(c.pages.begin(), c.pages.end(), Files) != c.pages.end();
        bool target = std::find(c.pages.begin(), c.pages.end(), TargetKV) != c.pages.end();
        // The flag needs both pages. Kalyx Application 6 has Files but no target page and Kalyx
        // Empty 7 has the target page but no Files, so both expect 0; Kalyx Application 7 has both
        // and expects 1.
        EXPECT_EQ(sheet->m_pageFiles->m_bTargetPagesAdded, files && target ? 1 : 0);
        // A second rebuild from the same page changes nothing.
        sheet->UpdateWizardPages();
        EXPECT_EQ(Pages(), c.pages);
    }
    // None of the rebuilds above may have raised a message box.
    EXPECT_TRUE(ui.Boxes().empty());
}

// The rebuild itself asks for the add-on and records the answer in m_coreGenerator, so the page
// and the flag have to agree after each Kalyx rebuild.
TEST_F(WizardSheet, OrviCorePageFollowsTheAddOnAnswerForKalyxOnly) {
    InstallOrviExpansion("9.3.0.0");
    Make(kKalyx, 0, ProjectApplication, 9, "9.3.0.0").UpdateWizardPages();
    EXPECT_EQ(Pages(), (Ids{Cpu, Orvi, OptKalyx, InitSet, Category, Stack, Vector, TargetKV, Debugger, Files}));
    EXPECT_EQ(Settings().m_coreGenerator, 1);
    Make(kKalyx, 0, ProjectLibrary, 9, "9.3.0.0").UpdateWizardPages();
    EXPECT_EQ(Pages(), (Ids{Cpu, Orvi, OptKalyx}));
    // Another version of the same toolchain has no expansion: no page, and the flag says so.
    Make(kKalyx, 0, ProjectApplication, 9, "9.4.0.0").UpdateWizardPages();
    EXPECT_EQ(Pages(), (Ids{Cpu, OptKalyx, InitSet, Category, Stack, Vector, TargetKV, Debugger, Files}));
    EXPECT_EQ(Settings().m_coreGenerator, 0);
    // The Vorta family neither asks nor touches the flag.
    Settings().m_coreGenerator = 7;
    // The flag was set to 7 because a Kalyx rebuild writes 0 or 1, so a 7 that survives shows
    // nothing was written. The version is the one with the expansion, which leaves the family as
    // the reason for the missing page.
    Make(kVorta, 1, ProjectLibrary, 9, "9.3.0.0").UpdateWizardPages();
    EXPECT_EQ(Pages(), (Ids{Cpu, OptVorta}));
    EXPECT_EQ(Settings().m_coreGenerator, 7);
}

TEST_F(WizardSheet, SourceFileGeneratorsBringTheirPageAndTheFilesPage) {
    SourceGeneratorRecord generator{};
    // The array ends with a null entry, since no count is passed along with it.
    SourceGeneratorRecord* records[] = {&generator, nullptr};
    Settings().m_sourceGenerators.SetRecords(records);
    Make(kKalyx, 0, ProjectLibrary, 7).UpdateWizardPages();
    // A library plan has neither page without a generator. With one it gains the files page, but
    // still not the generator page.
    EXPECT_EQ(Pages(), (Ids{Cpu, OptKalyx, Files}));
    CPageSourceFileGenerator* first = nullptr;
    Make(kKalyx, 0, ProjectApplication, 7).UpdateWizardPages();
    EXPECT_EQ(Pages(), (Ids{Cpu, OptKalyx, InitSet, Source, Category, Stack, Vector, TargetKV, Debugger, Files}));
    first = sheet->m_pageSourceFileGenerator.get();
    // Each rebuild that shows the page makes a new one.
    sheet->UpdateWizardPages();
    EXPECT_NE(sheet->m_pageSourceFileGenerator.get(), first);
    EXPECT_EQ(Pages(), (Ids{Cpu, OptKalyx, InitSet, Source, Category, Stack, Vector, TargetKV, Debugger, Files}));
    // Table C shows no generator page for a makefile import, but the files page stays.
    Make(kKalyx, 0, ProjectImportMakefile, 7).UpdateWizardPages();
    EXPECT_EQ(Pages(), (Ids{Makefile, Cpu, OptKalyx, Category, TargetKV, Debugger, Files}));
    // Every other kind but the debugger-only one shows the generator page.
    for (int kind : {ProjectApplication, ProjectCppApplication, ProjectAssemblyApplication, ProjectLibrary,
                     ProjectDemonstration, ProjectCStartupApplication, ProjectEmptyApplication, ProjectImportMakefile,
                     ProjectEnhancedApplication, ProjectDebuggerOnly}) {
        Make(kKalyx, 0, kind, 7).UpdateWizardPages();
        Ids pages = Pages();
        bool shown = std::find(pages.begin(), pages.end(), Source) != pages.end();
        // The three kinds without the generator page still end with the files page, which the
        // registered record brings to all ten kinds here.
        EXPECT_EQ(shown, kind != ProjectLibrary && kind != ProjectImportMakefile && kind != ProjectDebuggerOnly)
            << kind;
        EXPECT_EQ(pages.back(), Files) << kind;
    }
    // The records are locals of this test, while the settings live until TearDown, which runs
    // after the body has returned. The list is therefore emptied while the records still exist.
    Settings().m_sourceGenerators.SetRecords(nullptr);
}

// No target is chosen while the table runs, so no row lists the debugger page. The RTOS page
// depends on the toolchain as well as the kind: an Application has it for Tessel but not for
// Nimbra.
TEST_F(WizardSheet, TesselGroupPlansFollowTableB) {
    struct Case {
        const char* name;
        const char* toolchain;
        int family;
        int projectKind;
        Ids pages;
        // Compared for plans with a files page and ignored in the others, so the 0 in a row such
        // as Assembly states no expectation.
        BYTE targetPrecedes;
    } cases[] = {
        {"Application", kTessel, 2, ProjectApplication, {Cpu, Rtos, InitPellmor, StackPellmor, TargetGroup, Files}, 1},
        {"Assembly", kTessel, 2, ProjectAssemblyApplication, {Cpu, InitPellmor, TargetGroup}, 0},
        {"Demonstration", kTessel, 2, ProjectDemonstration, {Cpu, Rtos}, 0},
        {"Empty", kTessel, 2, ProjectEmptyApplication, {Cpu, Rtos, TargetGroup}, 0},
        {"Import Makefile", kTessel, 2, ProjectImportMakefile, {Makefile, Cpu, Rtos, TargetGroup}, 0},
        {"Library", kTessel, 2, ProjectLibrary, {Cpu}, 0},
        {"C source start-up", kTessel, 2, ProjectCStartupApplication,
         {Cpu, InitPellmor, StackPellmor, TargetGroup, Files}, 1},
        {"Enhance", kTessel, 2, ProjectEnhancedApplication, {Cpu, InitIcc, TargetGroup, Files}, 1},
        {"Nimbra Application", kNimbra, 6, ProjectApplication, {Cpu, InitPellmor, StackPellmor, TargetGroup, Files}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.toolchain, c.family, c.projectKind, 1).UpdateWizardPages();
        EXPECT_EQ(Pages(), c.pages);
        EXPECT_EQ(sheet->m_pageFiles->m_nBackPageId, 656);
        if (std::find(c.pages.begin(), c.pages.end(), Files) != c.pages.end()) {
            EXPECT_EQ(sheet->m_pageFiles->m_bTargetPagesAdded, c.targetPrecedes);
        }
    }
    // The debugger option page comes once a target has been chosen.
    Context().m_targetModel->m_chosenTargets.Add("Tarnex");
    // This sheet is made after the choice, while the next check rebuilds the same sheet after the
    // choice is undone. Together they show that the plan follows the target model at each rebuild,
    // not a copy taken at construction.
    Make(kTessel, 2, ProjectApplication, 1).UpdateWizardPages();
    EXPECT_EQ(Pages(), (Ids{Cpu, Rtos, InitPellmor, StackPellmor, TargetGroup, Debugger, Files}));
    // and goes again when the choice is undone.
    Context().m_targetModel->m_chosenTargets.RemoveAll();
    sheet->UpdateWizardPages();
    EXPECT_EQ(Pages(), (Ids{Cpu, Rtos, InitPellmor, StackPellmor, TargetGroup, Files}));
}

// Once a target is chosen, each plan that offers the debugger option page brings it after the
// target page; the plans without it stay as they were.
TEST_F(WizardSheet, TesselGroupPlansOfferTheDebuggerPageOnceATargetIsChosen) {
    struct Case {
        const char* name;
        const char* toolchain;
        int family;
        int projectKind;
        Ids pages;
    } cases[] = {
        {"Enhance", kTessel, 2, ProjectEnhancedApplication, {Cpu, InitIcc, TargetGroup, Debugger, Files}},
        {"C source start-up", kTessel, 2, ProjectCStartupApplication,
         {Cpu, InitPellmor, StackPellmor, TargetGroup, Debugger, Files}},
        {"Empty", kTessel, 2, ProjectEmptyApplication, {Cpu, Rtos, TargetGroup, Debugger}},
        {"Library", kTessel, 2, ProjectLibrary, {Cpu}},
    };
    // The choice is kept in the context's target model, not in a sheet, so this one entry holds
    // for all the sheets the loop makes.
    Context().m_targetModel->m_chosenTargets.Add("Tarnex");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.toolchain, c.family, c.projectKind, 1).UpdateWizardPages();
        EXPECT_EQ(Pages(), c.pages);
    }
    Context().m_targetModel->m_chosenTargets.RemoveAll();
}

// The option pages ask whether the CPU page was the last one entered: only its own index says so.
TEST_F(WizardSheet, TheCpuPageIsEnteredLastOnlyAtItsOwnIndex) {
    // The pages are not rebuilt here: the constructor alone already puts the CPU page at index 0,
    // which the values tried below rely on.
    CGeneratorSheet& s = Make(kKalyx, 0, ProjectApplication, 7);
    ASSERT_EQ(s.GetPageIndex(s.m_pageCpu.get()), 0);
    // A new sheet has entered no page yet.
    EXPECT_FALSE(s.IsCpuPageEnteredLast());
    for (auto [last, entered] : {std::pair{-1, false}, {0, true}, {1, false}}) {
        s.m_lastActivePage = last;
        EXPECT_EQ(s.IsCpuPageEnteredLast(), entered) << last;
    }
    // A sheet without the CPU page never entered it.
    s.RemovePage(s.m_pageCpu.get());
    // GetPageIndex gives -1 for a page that is not in the sheet, and -1 is also the value for no
    // page entered yet. Comparing the two numbers alone would find them equal and answer true, so
    // the missing page has to be ruled out.
    s.m_lastActivePage = -1;
    EXPECT_FALSE(s.IsCpuPageEnteredLast());
}

TEST_F(WizardSheet, AToolchainWithoutSeriesFailsConstruction) {
    // The construction reports the failure through m_failed and leaves a usable object without
    // pages; a caller has to look at the flag before running the sheet.
    Make("No such toolchain", 0, ProjectApplication, 7);
    EXPECT_EQ(sheet->m_failed, 1);
    EXPECT_EQ(sheet->GetPageCount(), 0);
}

// The rows below are written before their sheets exist, so each holds a function that picks the
// page from the sheet once it is made. Returning the base class lets pages of different types
// share one column.
CPropertyPage* RtosOf(CGeneratorSheet& s) { return s.m_pageRtos.get(); }
CPropertyPage* GroupStartupOf(CGeneratorSheet& s) { return s.m_pageInitSetPellmor.get(); }
CPropertyPage* GroupStackOf(CGeneratorSheet& s) { return s.m_pageStackPellmor.get(); }
CPropertyPage* IccOf(CGeneratorSheet& s) { return s.m_pageInitSetIcc.get(); }
CPropertyPage* VortaImportOf(CGeneratorSheet& s) { return s.m_pageCpuVorta.get(); }
CPropertyPage* KalyxOptionsOf(CGeneratorSheet& s) { return s.m_pageOptionKalyx.get(); }

// Back undoes what the page it leaves had chosen, also on the first page, where it cancels.
TEST_F(WizardSheet, BackUndoesTheChoicesOfThePageLeft) {
    // In each row, choose changes a setting as the user would have done and undone tells whether
    // it is back at its starting value. The two option rows mirror each other: Vorta import goes
    // from texts to lists and must return to texts, while Kalyx options goes the other way.
    struct Case {
        const char* name;
        const char* toolchain;
        int family;
        int projectKind;
        CPropertyPage* (*page)(CGeneratorSheet&);
        void (*choose)(CProjectSettings&);
        bool (*undone)(const CProjectSettings&);
    } cases[] = {
        {"RTOS", kTessel, 2, ProjectApplication, RtosOf, [](CProjectSettings& p) { p.m_rtosNumber = 3; },
         [](const CProjectSettings& p) { return p.m_rtosNumber == 0; }},
        {"group start-up", kTessel, 2, ProjectApplication, GroupStartupOf,
         [](CProjectSettings& p) { p.m_startup.m_mainFunctionKind = 0; },
         [](const CProjectSettings& p) { return p.m_startup.m_mainFunctionKind == 2; }},
        {"group stack", kTessel, 2, ProjectApplication, GroupStackOf,
         [](CProjectSettings& p) { p.m_startup.m_stackChoice = 0; },
         [](const CProjectSettings& p) { return p.m_startup.m_stackChoice == 1; }},
        {"ICC start-up", kTessel, 2, ProjectEnhancedApplication, IccOf,
         [](CProjectSettings& p) { p.m_startup.m_memoryModel = 1; },
         [](const CProjectSettings& p) { return p.m_startup.m_memoryModel == 0; }},
        // The option pages go back to the sets of the tools' texts, of the kind each page folds.
        {"Vorta import options", kVorta, 1, ProjectImportMakefile, VortaImportOf,
         [](CProjectSettings& p) { p.BuildOptionLists(); },
         [](const CProjectSettings& p) { return !p.OptionSetsAreLists(); }},
        {"Kalyx options", kKalyx, 0, ProjectApplication, KalyxOptionsOf,
         [](CProjectSettings& p) { p.BuildCompilerOptionSets(); },
         [](const CProjectSettings& p) { return p.OptionSetsAreLists(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGeneratorSheet& s = Make(c.toolchain, c.family, c.projectKind, 7);
        while (s.GetPageCount() > 0) s.RemovePage(0);
        // With the sheet emptied first, the page under test is also the first page, so Back both
        // undoes its choice and closes the sheet.
        s.AddPage(c.page(s));
        bool chosen = false;
        ui.OnDialog([&](DialogActor& d) {
            // The choice is made while the sheet is open, so that nothing done on opening can
            // overwrite it before Back is clicked.
            c.choose(Settings());
            // Guards against an empty pass: if the choice had left the setting at its starting
            // value, undone would hold without Back doing anything. For RTOS the number becomes 3,
            // undone is false, and so chosen is true.
            chosen = !c.undone(Settings());
            d.Click(CGeneratorSheet::IDC_BACK);
        });
        s.DoModal();
        EXPECT_TRUE(chosen);
        EXPECT_TRUE(c.undone(Settings()));
        // Back on the first page ends the run with -1, the cancelled result.
        EXPECT_EQ(s.m_result, -1);
    }
}

// The ICC start-up page's choices go back to the profile only when Back leaves that page.
TEST_F(WizardSheet, BackFromAnotherPageKeepsTheIccChoices) {
    // The project kind is the one whose plan contains the ICC page, but the sheet is given the
    // RTOS page instead. The page being left is thus what differs from the ICC row above, where
    // the same memory model of 1 goes back to 0.
    CGeneratorSheet& s = Make(kTessel, 2, ProjectEnhancedApplication, 7);
    while (s.GetPageCount() > 0) s.RemovePage(0);
    s.AddPage(RtosOf(s));
    ui.OnDialog([&](DialogActor& d) {
        Settings().m_startup.m_memoryModel = 1;
        d.Click(CGeneratorSheet::IDC_BACK);
    });
    s.DoModal();
    // Still the 1 set while the sheet was open: leaving the RTOS page resets that page's own
    // choice and not the start-up settings.
    EXPECT_EQ(Settings().m_startup.m_memoryModel, 1);
}

} // namespace sheet_test
} // namespace
