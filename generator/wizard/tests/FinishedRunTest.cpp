// Finished runs of the new-project wizard on the installed toolchains: the Tessel group's start-up
// entries and the flags handed over to the generator; a summary that cannot be built ends the wizard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "generator/engine/ExportCall.h"
#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/SummaryDialog.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace finished_run_test {
using platform::DialogActor;

enum { IDC_STANDARD_IO = 8009, IDC_DEBUGGER = 8037, kStartupType = 1010, kUseHeap = 8010, kHeapSize = 8011 };
const char kTessel[] = "Corvane Tessel Standard Toolchain";

class FinishedRun : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
        setenv("SX_TEST_COMCTL_VERSION", "6.0", 1);
        RegisterWizardSheets();
        generatorFolder = platform::ToWindowsPath(platform::testing::BinDir() + "/generator");
        GetGeneratorApp().SetGeneratorFolder(generatorFolder.c_str());
    }
    void TearDown() override { sxtest::EndWizardRun(ui); }
    // Runs the wizard on an installed toolchain; the summary is confirmed.
    int Run(const char* family, const char* toolchain, const char* version, const char* projectType,
            const std::function<void(DialogActor&)>& script) {
        ui.OnDialog([&](DialogActor& d) {
            script(d);
            if (d.IsOpen() && IsWindowVisible(d.Window())) d.Click(IDCANCEL);
        });
        ui.OnDialog(CSummaryDialog::IDD, [](DialogActor& d) { d.Click(IDOK); });
        static ToolchainRecord record{};
        record = ToolchainRecord{0, "", toolchain, version, "Z:\\tc", "", 0};
        static ToolchainRecord* toolchains[] = {&record, nullptr};
        std::string help = generatorFolder + "\\Scaffex.hlp";
        int position = -1;
        return RunGeneratorBody(family, toolchain, projectType, "demo", folder, generatorFolder.c_str(), help.c_str(),
                                nullptr, toolchains, nullptr, nullptr, &position);
    }
    std::string Phase(int phase) {
        return GetGeneratorContext()->m_projectSettings->GetPhaseOption(phase).GetString();
    }

    std::string generatorFolder;
    // The Tessel toolchain takes only letters, digits and "_" in the project folder.
    const char* folder = "C:\\TesselProject";
    platform::ScriptedUiDriver ui;
};

// The CPU's file set (2) keeps the standard I/O and stack defines out; the Vostra debugger brings
// its UART, its own define and the work RAM size (100 without a host target naming one), and the
// linker its firmware area and work RAM at the page's addresses.
TEST_F(FinishedRun, ATesselGroupFinishAddsTheStartupEntries) {
    ASSERT_EQ(Run("Tessel", kTessel, "1.0.0", "C source startup Application",
                  [](DialogActor& d) {
                      d.Click(CGeneratorSheet::IDC_NEXT);
                      d.Check(IDC_STANDARD_IO, 1);
                      d.Pick(IDC_DEBUGGER, "Vostra");
                      d.Click(CGeneratorSheet::IDC_FINISH);
                  }),
              0);
    EXPECT_EQ(Phase(PhaseCompiler), "[S|DEFINE|__UART0__] [S|DEFINE|__VOSTRA__] [S|DEFINE|__WORK_RAM__=0x100]");
    EXPECT_EQ(Phase(PhaseLinker), "[S|SECTION_ORDER|\",FirmArea_FE=F8000,FirmRam_NE=400\"]");
    EXPECT_EQ(Phase(PhaseAssembler), "");
}

// Finish on the Tessel group's start-up page first checks its heap: a heap of size 0 is refused there,
// and the wizard stays open.
TEST_F(FinishedRun, FinishOnTheStartupPageRefusesAnEmptyHeap) {
    bool stayed = false;
    EXPECT_EQ(Run("Tessel", kTessel, "1.0.0", "C source startup Application",
                  [&](DialogActor& d) {
                      d.Click(CGeneratorSheet::IDC_NEXT);
                      d.Check(kUseHeap, 1);
                      d.Type(kHeapSize, "0");
                      d.Click(CGeneratorSheet::IDC_FINISH);
                      stayed = d.IsOpen() && IsWindowVisible(d.Window());
                  }),
              -1);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    CString zeroHeap;
    zeroHeap.LoadString(19023);
    EXPECT_EQ(ui.Boxes()[0].text, zeroHeap.GetString());
}

// What the generator takes over besides the files: the RTOS page's "Default" start-up sets the
// macro-symbol flag; the Kalyx vector page's template files come with the vector flag, owned by the
// context from then on.
TEST_F(FinishedRun, TheRunHandsOverItsFlags) {
    const char* kKalyx = "Taldrek Kalyx RISC engine Standard Toolchain";
    const struct {
        const char* family;
        const char* toolchain;
        const char* version;
        const char* startupType; // picked on the RTOS page; null: Finish on the CPU page
        int macroSymbols;        // -1: not asked
        int vectors;
    } cases[] = {
        {"Tessel", kTessel, "1.0.0", "Default", 1, 0},
        {"Tessel", kTessel, "1.0.0", "USER", 0, 0},
        {"KALYX RISC ENGINE", kKalyx, "7.1.0", nullptr, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + (c.startupType ? c.startupType : ""));
        ASSERT_EQ(Run(c.family, c.toolchain, c.version, "Application",
                      [&](DialogActor& d) {
                          if (c.startupType) {
                              d.Click(CGeneratorSheet::IDC_NEXT);
                              d.Pick(kStartupType, c.startupType);
                          }
                          d.Click(CGeneratorSheet::IDC_FINISH);
                      }),
                  0);
        CGeneratorContext& context = *GetGeneratorContext();
        if (c.macroSymbols >= 0) {
            EXPECT_EQ(context.m_macroSymbolFlag, c.macroSymbols);
        }
        EXPECT_EQ(context.m_vectorFlag, c.vectors);
        EXPECT_EQ(context.m_vectorFilesOwned, c.vectors);
        EXPECT_EQ(context.m_vectorFileCount > 0, c.vectors == 1);
        ResetGeneratorState();
    }
}

// A sheet whose generation files cannot be listed has no summary to show: Finish ends the wizard as
// failed, with the internal error.
class TesselFinishWithoutPlan : public sxtest::SheetUiTest {};

TEST_F(TesselFinishWithoutPlan, AnUnbuildableSummaryAbortsTheWizard) {
    NewSheet(FamilyTessel, ProjectApplication).AddPage(sheet->m_pageInitSetPellmor.get());
    bool summaryShown = false;
    ui.OnDialog([&](DialogActor& d) {
        d.Click(CGeneratorSheet::IDC_FINISH);
        if (d.IsOpen() && IsWindowVisible(d.Window())) d.Click(IDCANCEL);
    });
    ui.OnDialog(CSummaryDialog::IDD, [&](DialogActor& d) {
        summaryShown = true;
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(sheet->DoModal(), CGeneratorSheet::kAborted);
    EXPECT_EQ(sheet->m_result, 1);
    EXPECT_FALSE(summaryShown);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Internal Error.\nProject Generator failed to run."});
}

} // namespace finished_run_test
} // namespace
