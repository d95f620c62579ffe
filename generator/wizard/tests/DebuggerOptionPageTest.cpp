// The debugger option page of the new-project wizard on a sheet of the test's own.
#include <gtest/gtest.h>

#include <string>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"

namespace {
namespace debugger_option_page_test {
using platform::DialogActor;

using DebuggerOptionPage = sxtest::SheetUiTest;

// A Demonstration shows no start-up, stack or vector page: the option page takes their defaults as
// it opens, and without the CPU's data to take them from the wizard ends as failed.
TEST_F(DebuggerOptionPage, ADemonstrationWithoutCpuDataEndsTheWizard) {
    CGeneratorSheet& s = NewSheet(FamilyKalyx, ProjectDemonstration);
    s.AddPage(s.m_pageDebuggerOption.get());
    ui.OnDialog([&](DialogActor& d) {
        if (IsWindowVisible(d.Window())) d.Click(IDCANCEL);
    });
    EXPECT_EQ(s.DoModal(), CGeneratorSheet::kAborted);
}

// The targets' defaults follow the sheet: the simulator's I/O row starts as the start-up page's I/O
// library choice, the first Vorta core brings its CPU settings, and the model learns the project kind.
TEST_F(DebuggerOptionPage, TheTargetDefaultsFollowTheSheet) {
    const struct {
        int family, kind, io;
    } cases[] = {{FamilyKalyx, ProjectApplication, 0}, {FamilyKalyx, ProjectApplication, 1},
                 {FamilyVorta, ProjectDemonstration, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << " " << c.kind << " " << c.io);
        CGeneratorSheet& s = NewSheet(c.family, c.kind);
        Settings().m_cpuGroupIndex = 0;
        s.m_pageInitSet->useIoLibrary = c.io;
        CDebuggerTargetOptions& options = s.m_pageDebuggerOption->m_targetOptions;
        s.m_pageDebuggerOption->BuildTargetDefaults(2);
        const CStringArray& values = options.m_simulator.simulatorIoValues;
        ASSERT_EQ(values.GetSize(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(values[i], c.io ? "enable" : "disable") << i;
        EXPECT_EQ(options.m_cpuSettings.operatingModes.GetSize(), c.family == FamilyVorta ? 2 : 0);
        options.CopyCpuSettingsToModel();
        EXPECT_EQ(GetGeneratorContext()->m_targetModel->m_projectKind, c.kind);
    }
}

// A configuration name takes up to 32 characters; the field keeps no more.
TEST_F(DebuggerOptionPage, AConfigurationNameKeepsThirtyTwoCharacters) {
    CGeneratorSheet& s = NewSheet(FamilyKalyx, ProjectApplication);
    s.AddPage(s.m_pageDebuggerOption.get());
    ui.OnDialog([&](DialogActor& d) {
        d.Type(1115, std::string(33, 'n'));
        EXPECT_EQ(d.Text(1115), std::string(32, 'n'));
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

// The option list titles its value column "Setting"; Finish stores the configuration name shown for
// the target in the model.
TEST_F(DebuggerOptionPage, FinishStoresTheShownConfigurationName) {
    CGeneratorSheet& s = NewSheet(FamilyKalyx, ProjectApplication);
    CTargetSessionModel& model = *GetGeneratorContext()->m_targetModel;
    model.m_chosenTargets.Add("Tarnex");
    model.m_cores.Add("");
    model.m_configurationNames.Add("Tarnex");
    s.AddPage(s.m_pageDebuggerOption.get());
    ui.OnDialog([&](DialogActor& d) {
        CPageDebuggerOption& page = *s.m_pageDebuggerOption;
        EXPECT_EQ(d.Text(1115), "Tarnex");
        for (int column : {0, 1})
            EXPECT_EQ(sxtest::ColumnTitle(page.m_options, column), column == 0 ? "Item" : "Setting") << column;
        d.Type(1115, "Mine");
        // The sheet's Finish reads the page's fields before the page finishes.
        page.UpdateData(TRUE);
        EXPECT_TRUE(page.OnWizardFinish());
        d.Click(IDCANCEL);
    });
    s.DoModal();
    ASSERT_EQ(model.m_configurationNames.GetSize(), 1);
    EXPECT_EQ(model.m_configurationNames[0], "Mine");
}

} // namespace debugger_option_page_test
} // namespace
