// Finish of a Tessel-group run: a confirmed summary turns the start-up page's choices into the
// project's phase options; a summary that cannot be built ends the wizard.
#include <gtest/gtest.h>

#include <cstdlib>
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
using platform::DialogActor;

enum { IDC_STANDARD_IO = 8009, IDC_DEBUGGER = 8037 };
const char kTessel[] = "Corvane Tessel Standard Toolchain";

class TesselFinish : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
        setenv("SX_TEST_COMCTL_VERSION", "6.0", 1);
        RegisterWizardSheets();
        generatorFolder = platform::ToWindowsPath(platform::testing::BinDir() + "/generator");
        GetGeneratorApp().SetGeneratorFolder(generatorFolder.c_str());
    }
    void TearDown() override {
        // A script that stopped short proves nothing.
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
        SetGeneratorSheets(nullptr);
        ResetGeneratorState();
        ResetToolchainSelection();
        unsetenv("SX_TEST_COMCTL_VERSION");
        platform::RegisterResourceModule(AfxGetResourceHandle(), nullptr);
    }
    // A C start-up project: on the start-up page standard I/O and the Vostra debugger are chosen, then
    // Finish; the summary is answered with button.
    int RunChoosingVostra(int button) {
        ui.OnDialog([&](DialogActor& d) {
            d.Click(CGeneratorSheet::IDC_NEXT);
            d.Check(IDC_STANDARD_IO, 1);
            d.Pick(IDC_DEBUGGER, "Vostra");
            d.Click(CGeneratorSheet::IDC_FINISH);
            if (d.IsOpen() && IsWindowVisible(d.Window())) d.Click(IDCANCEL);
        });
        ui.OnDialog(CSummaryDialog::IDD, [button](DialogActor& d) { d.Click(button); });
        static ToolchainRecord record{};
        record = ToolchainRecord{0, "", kTessel, "1.0.0", "Z:\\tc", "", 0};
        static ToolchainRecord* toolchains[] = {&record, nullptr};
        std::string help = generatorFolder + "\\Scaffex.hlp";
        int position = -1;
        return RunGeneratorBody("Tessel", kTessel, "C source startup Application", "demo", "C:\\TesselProject",
                                generatorFolder.c_str(), help.c_str(), nullptr, toolchains, nullptr, nullptr,
                                &position);
    }
    std::string Phase(int phase) {
        return GetGeneratorContext()->m_projectSettings->GetPhaseOption(phase).GetString();
    }

    std::string generatorFolder;
    platform::ScriptedUiDriver ui;
};

// The CPU's file set (2) keeps the standard I/O and stack defines out; the Vostra debugger brings
// its UART, its own define and the work RAM size (100 without a host target naming one), and the
// linker its firmware area and work RAM at the page's addresses.
TEST_F(TesselFinish, AConfirmedSummaryAddsTheStartupEntries) {
    ASSERT_EQ(RunChoosingVostra(IDOK), 0);
    EXPECT_EQ(Phase(PhaseCompiler), "[S|DEFINE|__UART0__] [S|DEFINE|__VOSTRA__] [S|DEFINE|__WORK_RAM__=0x100]");
    EXPECT_EQ(Phase(PhaseLinker), "[S|SECTION_ORDER|\",FirmArea_FE=F8000,FirmRam_NE=400\"]");
    EXPECT_EQ(Phase(PhaseAssembler), "");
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

} // namespace
