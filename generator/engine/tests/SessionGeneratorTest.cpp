// Adding a debug session: the context the flow builds, what it hands to the session sheet and what
// it takes back, with a stand-in for the wizard's session sheet.
#include <gtest/gtest.h>

#include "generator/engine/ExportCall.h"
#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/ProjectQueries.h"
#include "generator/engine/SessionGenerator.h"
#include "generator/engine/TargetSessionModel.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

// The flow creates the sheet itself through the factory, so a test never holds the instance. The
// static members bridge that gap: the factory fills seen, a test sets result and failReading
// before Run, and GetAnswers returns the project and family names from seen.
struct StandInSheet : ISessionSheet {
    static inline SessionSheetStart seen;
    // The flow takes 0 as a finished sheet; the cancelled case uses -1, which Run then returns.
    static inline int result = 0;
    static inline bool failReading = false;
    int DoModal() override { return result; }
    void GetAnswers(SessionSheetAnswers& answers) const override {
        answers.familyKind = 0;
        answers.cpuType = "KX3A";
        answers.cpuSeries = "KX3";
        answers.projectName = seen.projectName;
        answers.familyName = seen.familyName;
        // Each list gets one text carrying its own index, list0 to list5, so a check on the text
        // shows which list ended up in which place.
        for (int i = 0; i < 6; ++i)
            answers.optionLists[i].Add(CString("list") + char('0' + i));
        // Thrown after every answer is filled in, so the flow has to discard a complete set of
        // answers, not an empty one.
        if (failReading) AfxThrowMemoryException();
    }
};

// Copies field by field because start is only borrowed for the call. Copy replaces the names kept
// from an earlier run instead of appending, so the count stays that of the latest run.
ISessionSheet* MakeStandIn(CGeneratorContext&, const SessionSheetStart& start) {
    StandInSheet::seen.targetName = start.targetName;
    StandInSheet::seen.coreName = start.coreName;
    StandInSheet::seen.sessionName = start.sessionName;
    StandInSheet::seen.projectName = start.projectName;
    StandInSheet::seen.familyName = start.familyName;
    StandInSheet::seen.sourceGeneratorNames.Copy(start.sourceGeneratorNames);
    return new StandInSheet;
}

const GeneratorSheets kSheets{.makeSessionSheet = MakeStandIn};

class SessionGenerator : public ::testing::Test {
protected:
    void SetUp() override {
        SetGeneratorSheets(&kSheets);
        StandInSheet::result = 0;
        StandInSheet::failReading = false;
    }
    // Also runs after a test that has already reset the body, so a second reset must be harmless.
    void TearDown() override {
        ResetSessionGeneratorBody();
        SetGeneratorSheets(nullptr);
        ResetGeneratorState();
    }
    // The toolchain and generator records live only until this returns, yet tests read the context
    // afterwards, so nothing they check may point into them. The null entry ends the generator
    // list, leaving one name for the sheet.
    int Run(const char* family, const std::string& help, const TargetRecord* target) {
        ToolchainRecord toolchain{0, "", "Taldrek Kalyx RISC engine Standard Toolchain", "7.1.0", "Z:\\tools", "", 1};
        SourceGeneratorRecord generator{0, "Regmaker", 0, 0, 1, nullptr};
        SourceGeneratorRecord* generators[] = {&generator, nullptr};
        return RunSessionGeneratorBody(family, "SessionKX", "demo", "Z:\\work\\demo", generatorFolder.c_str(),
                                       help.c_str(), nullptr, target, generators, &toolchain);
    }
    std::string generatorFolder = platform::ToWindowsPath(platform::testing::BinDir() + "/generator");
    // Built from generatorFolder, so it must stay declared after it.
    std::string help = generatorFolder + "\\Scaffex.hlp";
    // A core name is set here on purpose: the empty core the sheet sees then shows that the flow
    // dropped it.
    TargetRecord target{0, 0, "Tarnex Emulator", "core1", "Tarnex Emulator=-x\n"};
    platform::ScriptedUiDriver ui;
};

TEST_F(SessionGenerator, FinishedSheetLeavesTheSessionContext) {
    ASSERT_EQ(Run("KALYX RISC ENGINE", help, &target), 0);
    EXPECT_EQ(StandInSheet::seen.targetName, "Tarnex Emulator");
    EXPECT_EQ(StandInSheet::seen.coreName, ""); // a kind-0 target hands no core
    EXPECT_EQ(StandInSheet::seen.sessionName, "SessionKX");
    ASSERT_EQ(StandInSheet::seen.sourceGeneratorNames.GetSize(), 1);
    CGeneratorContext* context = GetGeneratorContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->m_cpuType, "KX3A");
    EXPECT_EQ(context->m_textArrays[0].GetSize(), 1);
    EXPECT_EQ(context->m_textArrays[0][0], "Tarnex Emulator");
    // The sheet's lists land two places further on in the context: list 0 in array 2, list 4 in
    // array 6.
    EXPECT_EQ(context->m_textArrays[2][0], "list0");
    EXPECT_EQ(context->m_textArrays[6][0], "list4");
    // The memory maps, resources and ROM mode names feed the simulator's items; the configuration
    // keeps the target's name.
    CTargetSessionModel& model = *context->m_targetModel;
    EXPECT_EQ(model.m_mapTexts[0], "list0");
    EXPECT_EQ(model.m_resourceTexts[0], "list1");
    EXPECT_EQ(model.m_romModes[0], "list4");
    ASSERT_EQ(model.m_configurationNames.GetSize(), 1);
    // The target's space becomes an underscore behind the Debug_ prefix.
    EXPECT_EQ(model.m_configurationNames[0], "Debug_Tarnex_Emulator");
    // Without an initial target chosen on the sheet's option page, the default session starts.
    EXPECT_EQ(context->m_targetModel->GetInitialSessionName(), "DefaultSession");
    EXPECT_EQ(GetSessionsText(*context), "DefaultSession\nSessionKX");
    // Keep this last, as context and model must not be used once the reset has run.
    EXPECT_EQ(ResetSessionGeneratorBody(), 0);
    EXPECT_EQ(GetGeneratorContext(), nullptr);
}

// The cases run without a reset between them, so each failed run has to clear its own context
// before the next starts.
TEST_F(SessionGenerator, FailuresLeaveNoContext) {
    struct Case {
        const char* name;
        const char* family;
        bool noUi;
        int sheetResult;
        bool failReading;
        int expected;
    };
    const Case cases[] = {
        {"sheet cancelled", "KALYX RISC ENGINE", false, -1, false, -1},
        {"answers cannot be read", "KALYX RISC ENGINE", false, 0, true, 1},
        {"unknown family", "NO SUCH FAMILY", false, 0, false, -1},
        {"no resource library", "KALYX RISC ENGINE", true, 0, false, 1},
    };
    for (const Case& c : cases) {
        StandInSheet::result = c.sheetResult;
        StandInSheet::failReading = c.failReading;
        // Only the help path changes to an empty folder, while the generator folder stays the
        // same, so the missing library follows from the help file's location.
        std::string where = c.noUi ? platform::ToWindowsPath(platform::testing::MakeTempDir("noui")) + "\\PG.hlp" : help;
        // The driver keeps boxes from earlier cases, so the check is for exactly one more than
        // before.
        size_t boxes = ui.Boxes().size();
        EXPECT_EQ(Run(c.family, where, &target), c.expected) << c.name;
        EXPECT_EQ(GetGeneratorContext(), nullptr) << c.name;
        if (c.noUi) {
            ASSERT_EQ(ui.Boxes().size(), boxes + 1);
            EXPECT_EQ(ui.Boxes().back().text, "Can not load resource dll");
        }
    }
}

} // namespace
