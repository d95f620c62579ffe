// The debugger-only wizard: its target page's buttons and titles, the option page stepping through
// the chosen targets with their cores, configuration names, options and initial session, the
// summary and what a confirmed run leaves in the generator context.
#include <gtest/gtest.h>

#include <string>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/OptionText.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/SheetDebuggerOnly.h"
#include "generator/wizard/tests/SheetFixture.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/afx/App.h"
#include "platform/afx/InputActions.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace debugger_only_wizard_test {
using platform::DialogActor;

enum { IDC_TARGETS = 1113, IDC_TYPE_FILTER = 1140, IDC_CPU_FILTER = 1142, IDC_CONFIGURATION = 1115, IDC_TARGET_NAME = 1114, IDC_OPTIONS = 1118, IDC_MODIFY = 1120,
       IDC_INITIAL = 8062, IDC_CORES = 8063, IDC_NEXT = 12324, IDC_BACK = 12323, IDC_FINISH = 1999 };

std::string Title(DialogActor& d) {
    char text[128] = {};
    GetWindowTextA(d.Window(), text, sizeof text);
    return text;
}

class DebuggerOnlyWizard : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
        CTargetSessionModel& model = Model();
        model.m_debuggerOnly = 1;
        model.m_debuggerOnlyTexts[0] = "probe";
        model.m_debuggerOnlyTexts[1] = "Z:\\work\\probe";
        for (TargetRecord* record : {&tarnex, &dual0, &dual1, &orvi}) model.m_hostTargets.Add(record);
    }
    void TearDown() override {
        // A script that stopped short proves nothing.
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
        ResetGeneratorState();
        platform::RegisterResourceModule(AfxGetResourceHandle(), nullptr);
    }
    CGeneratorContext& Context() { return *GetGeneratorContext(); }
    CTargetSessionModel& Model() { return *Context().m_targetModel; }
    CString OptionText(const CString& name, const CString& core) {
        CParsedOptionList* list = Model().FindTargetOptionList(CTargetSessionModel::MakeTargetKey(name, core));
        return list ? list->GetOptionString() : CString("<none>");
    }
    // Runs the wizard with the script on its sheet; the summary is confirmed with OK.
    int Run(const std::function<void(DialogActor&)>& script) {
        ui.OnDialog(script);
        return RunDebuggerOnlyWizard(Context(), nullptr);
    }
    void ConfirmSummary(std::string* text = nullptr) {
        ui.OnDialog(130, [text](DialogActor& s) {
            if (text) *text = s.Text(1008);
            s.Check(1081, 1);
            s.Click(IDOK);
        });
    }

    TargetRecord tarnex{0, 0, "Tarnex", nullptr,
                        "Tarnex=[I|\"Speed\"|4] [X|\"Base\"|0x0] [F|\"Kind\"|E1]\nTarget CPU (Tarnex) 1=E=KX3A"};
    TargetRecord dual0{0, 1, "Tarnex Dual", "CPU0", "Tarnex Dual=[C|\"Break\"|\"Hardware\",\"Software\":1]"};
    TargetRecord dual1{0, 1, "Tarnex Dual", "CPU1", "Tarnex Dual=[C|\"Break\"|\"Hardware\",\"Software\":0]"};
    TargetRecord orvi{0, 0, "Orvi Probe", nullptr, nullptr};
    platform::ScriptedUiDriver ui;
};

TEST_F(DebuggerOnlyWizard, FinishOnTheTargetPageFollowsTheChecksAndLeavesTheChosenTargets) {
    std::string summary;
    int result = Run([&](DialogActor& d) {
        EXPECT_EQ(Title(d), "New Project -Step 7");
        EXPECT_FALSE(d.Enabled(IDC_NEXT));
        EXPECT_FALSE(d.Enabled(IDC_FINISH));
        EXPECT_TRUE(d.Enabled(IDC_BACK));
        // Sorted: "Orvi Probe", "Tarnex", "Tarnex Dual".
        platform::ClickCheckBox(d, IDC_TARGETS, 2);
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        EXPECT_TRUE(d.Enabled(IDC_FINISH));
        platform::ClickCheckBox(d, IDC_TARGETS, 2);
        EXPECT_FALSE(d.Enabled(IDC_NEXT));
        EXPECT_FALSE(d.Enabled(IDC_FINISH));
        static_cast<CListBox*>(d.Control(IDC_TARGETS))->SetCurSel(2);
        platform::PressKey(d, IDC_TARGETS, VK_SPACE);
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        EXPECT_TRUE(d.Enabled(IDC_FINISH));
        platform::ClickCheckBox(d, IDC_TARGETS, 0);

        // Cancel in the summary keeps the wizard as it was.
        ui.OnDialog(130, [](DialogActor& s) { s.Click(IDCANCEL); });
        d.Click(IDC_FINISH);
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(Title(d), "New Project -Step 7");
        EXPECT_TRUE(d.Enabled(IDC_FINISH));

        ConfirmSummary(&summary);
        d.Click(IDC_FINISH);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ui.Errors().empty());
    CGeneratorContext& context = Context();
    EXPECT_EQ(context.m_wizardProjectKind, 9);
    ASSERT_EQ(context.m_textArrays[0].GetSize(), 2);
    EXPECT_EQ(context.m_textArrays[0][0], "Orvi Probe");
    EXPECT_EQ(context.m_textArrays[0][1], "Tarnex Dual");
    EXPECT_EQ(context.m_textArrays[1][1], "CPU0");
    EXPECT_EQ(context.m_projectDirectory, "Z:\\work\\probe");
    EXPECT_EQ(context.m_summaryFlag, 1);
    EXPECT_EQ(std::string(context.m_summaryText.GetString()), summary);
    EXPECT_EQ(summary.rfind("-------- PROJECT GENERATOR --------\r\nPROJECT NAME :\tprobe\r\n"
                            "PROJECT DIRECTORY :\tZ:\\work\\probe\r\nSELECT TARGET :\r\n    Orvi Probe\r\n"
                            "    Tarnex Dual (CPU0)\r\nDATE & TIME : ",
                            0),
              0u)
        << summary;
    // Each core takes its own record's options, not another core's of the name.
    EXPECT_EQ(OptionText("Tarnex Dual", "CPU0"), "[C|\"Break\"|\"Hardware\",\"Software\":1]");
}

// The filters of the generator's PG.ini narrow the target list: a type by its name fragments, a CPU
// by the CPUs a target names (a target that names none stays).
TEST_F(DebuggerOnlyWizard, TheTypeAndCpuFiltersNarrowTheTargets) {
    std::string root = platform::testing::MakeTempDir("dbgfilters");
    platform::testing::WriteFile(root + "/PG.ini", "[Target Filter]\r\n1=Tarnex boards|Tarnex\r\n2=Probes|Orvi\r\n"
                                                   "[Target CPU Filter]\r\n1=Tarnex boards=KX3A|KX3F\r\n");
    Context().SetGeneratorFolder(platform::ToWindowsPath(root).c_str());
    using Texts = std::vector<std::string>;
    Run([&](DialogActor& d) {
        auto targets = [&] { return sxtest::ListItems(d.Find(IDC_TARGETS), false); };
        EXPECT_EQ(sxtest::ComboItems(d, IDC_TYPE_FILTER), (Texts{"Tarnex boards", "Probes", "All Targets"}));
        EXPECT_EQ(d.Text(IDC_TYPE_FILTER), "All Targets");
        EXPECT_EQ(targets(), (Texts{"Orvi Probe", "Tarnex", "Tarnex Dual"}));
        d.Pick(IDC_TYPE_FILTER, "Tarnex boards");
        EXPECT_EQ(targets(), (Texts{"Tarnex", "Tarnex Dual"}));
        EXPECT_EQ(sxtest::ComboItems(d, IDC_CPU_FILTER), (Texts{"KX3A", "KX3F", "All CPUs"}));
        EXPECT_EQ(d.Text(IDC_CPU_FILTER), "All CPUs");
        d.Pick(IDC_CPU_FILTER, "KX3F");
        EXPECT_EQ(targets(), (Texts{"Tarnex Dual"}));
        d.Pick(IDC_TYPE_FILTER, "Probes");
        EXPECT_EQ(targets(), (Texts{"Orvi Probe"}));
        EXPECT_EQ(sxtest::ComboItems(d, IDC_CPU_FILTER), (Texts{"All CPUs"}));
        d.Click(IDCANCEL);
    });
    // The page opens with the project's series and CPU as its filters, the list narrowed by them.
    Context().m_projectSettings->m_cpuSeries = "Tarnex boards";
    Context().m_projectSettings->m_cpuType = "KX3F";
    Run([&](DialogActor& d) {
        EXPECT_EQ(d.Text(IDC_TYPE_FILTER), "Tarnex boards");
        EXPECT_EQ(d.Text(IDC_CPU_FILTER), "KX3F");
        EXPECT_EQ(sxtest::ListItems(d.Find(IDC_TARGETS), false), (Texts{"Tarnex Dual"}));
        d.Click(IDCANCEL);
    });
}

// Next compares the configuration name only with the targets before the one shown; Finish with all.
TEST_F(DebuggerOnlyWizard, NextComparesTheNameWithTheEarlierTargetsOnly) {
    Run([&](DialogActor& d) {
        platform::ClickCheckBox(d, IDC_TARGETS, 1); // Tarnex
        platform::ClickCheckBox(d, IDC_TARGETS, 2); // Tarnex Dual
        d.Click(IDC_NEXT);
        ASSERT_EQ(Model().m_configurationNames.GetSize(), 2);
        std::string second = Model().m_configurationNames[1].GetString();
        d.Type(IDC_CONFIGURATION, second.c_str());
        d.Click(IDC_NEXT);
        EXPECT_EQ(d.Text(IDC_TARGET_NAME), "Tarnex Dual");
        EXPECT_TRUE(ui.Boxes().empty());
        d.Click(IDC_FINISH);
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes().back().text,
                  "The Configuration name is duplicative.\nInput another Configuration name in the field.");
        d.Click(IDCANCEL);
    });
}

// The sheet's own Finish takes Next's place; Back and Next move left by a button and a gap, so
// that the four buttons stand in a row with equal gaps, each with the wizard's own text.
TEST_F(DebuggerOnlyWizard, ItsOwnFinishStandsBetweenNextAndCancel) {
    Run([&](DialogActor& d) {
        RECT back{}, next{}, finish{}, cancel{}, standardFinish{};
        for (auto [id, place] : {std::pair{int(IDC_BACK), &back}, {int(IDC_NEXT), &next}, {int(IDC_FINISH), &finish},
                                 {IDCANCEL, &cancel}, {int(ID_WIZFINISH), &standardFinish}})
            GetWindowRect(GetDlgItem(d.Window(), id), place);
        EXPECT_EQ(finish.left, standardFinish.left);
        EXPECT_EQ(finish.top, standardFinish.top);
        EXPECT_EQ(finish.right, standardFinish.right);
        int gap = cancel.left - finish.right;
        EXPECT_GT(gap, 0);
        EXPECT_EQ(finish.left - next.right, gap);
        EXPECT_EQ(next.left - back.right, gap);
        for (const RECT* button : {&back, &next}) {
            EXPECT_EQ(button->top, finish.top);
            EXPECT_EQ(button->right - button->left, finish.right - finish.left);
            EXPECT_EQ(button->bottom - button->top, finish.bottom - finish.top);
        }
        EXPECT_EQ(d.Text(IDC_BACK), "< Back");
        EXPECT_EQ(d.Text(IDC_NEXT), "Next >");
        EXPECT_EQ(d.Text(IDC_FINISH), "Finish");
        EXPECT_EQ(d.Text(ID_WIZFINISH), "Finish");
        EXPECT_EQ(d.Text(IDCANCEL), "Cancel");
        EXPECT_NE(GetWindowLongA(d.Window(), GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0);
        d.Click(IDCANCEL);
    });
}

// The buttons' texts are the resources' words.
TEST_F(DebuggerOnlyWizard, ButtonTextsComeFromTheResources) {
    std::vector<platform::ResString> strings;
    for (const platform::ResString& text : sxres::Table().strings)
        if (text.id != 22) strings.push_back(text);
    strings.push_back({22, "Done"});
    platform::ResourceTable table = sxres::Table();
    table.strings = strings;
    platform::RegisterResourceModule(AfxGetResourceHandle(), &table);
    Run([&](DialogActor& d) {
        EXPECT_EQ(d.Text(IDC_FINISH), "Done");
        EXPECT_EQ(d.Text(ID_WIZFINISH), "Done");
        d.Click(IDCANCEL);
    });
    platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
}

TEST_F(DebuggerOnlyWizard, BackOnTheTargetPageCancels) {
    int result = Run([](DialogActor& d) {
        platform::ClickCheckBox(d, IDC_TARGETS, 1);
        d.Click(IDC_BACK);
        d.Pump();
        EXPECT_FALSE(IsWindowVisible(d.Window())); // ended
    });
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(ui.Errors().empty());
    EXPECT_EQ(Context().m_wizardProjectKind, 0);
}

TEST_F(DebuggerOnlyWizard, TheOptionPageStepsThroughTheTargetsAndStoresTheirSettings) {
    int result = Run([&](DialogActor& d) {
        platform::ClickCheckBox(d, IDC_TARGETS, 1); // Tarnex
        platform::ClickCheckBox(d, IDC_TARGETS, 2); // Tarnex Dual
        d.Click(IDC_NEXT);
        EXPECT_EQ(Title(d), "New Project -Step 8");
        EXPECT_EQ(d.Text(IDC_TARGET_NAME), "Tarnex");
        EXPECT_EQ(d.Text(IDC_CONFIGURATION), "Debug_Tarnex");
        EXPECT_EQ(d.Text(IDC_CORES), "<single core>");
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        auto* options = static_cast<CListCtrl*>(d.Control(IDC_OPTIONS));
        ASSERT_NE(options, nullptr);
        for (int column : {0, 1})
            EXPECT_EQ(sxtest::ColumnTitle(*options, column), column == 0 ? "Item" : "Value") << column;

        // Back with an empty name keeps the target shown, and the name for it.
        size_t boxes = ui.Boxes().size();
        d.Type(IDC_CONFIGURATION, "");
        d.Click(IDC_BACK);
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        EXPECT_EQ(ui.Boxes().back().text, "The Configuration name field is empty.\nInput a Configuration name in the field.");
        EXPECT_EQ(Title(d), "New Project -Step 8");
        EXPECT_EQ(Model().m_configurationNames[0], "");
        d.Type(IDC_CONFIGURATION, "Debug_Tarnex");

        // A forbidden character brings the last valid name back.
        boxes = ui.Boxes().size();
        d.Type(IDC_CONFIGURATION, "Probe(1)");
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        EXPECT_EQ(ui.Boxes().back().caption, "WARNING");
        EXPECT_EQ(ui.Boxes().back().text.rfind("A configuration name cannot contain", 0), 0u);
        EXPECT_EQ(d.Text(IDC_CONFIGURATION), "Debug_Tarnex");

        // A fixed row cannot be modified; an X row can, and its edit is stored with the target.
        d.ClickItem(IDC_OPTIONS, 2);
        EXPECT_FALSE(d.Enabled(IDC_MODIFY));
        d.ClickItem(IDC_OPTIONS, 1);
        EXPECT_TRUE(d.Enabled(IDC_MODIFY));
        auto& list = *static_cast<CEditableListCtrl*>(d.Control(IDC_OPTIONS));
        ASSERT_TRUE(list.EditRow(1));
        list.InPlaceEdit()->SetWindowText("1a");
        list.SetFocus();
        d.Type(IDC_CONFIGURATION, "Shared");
        d.Check(IDC_INITIAL, 1);

        // An empty name keeps the target shown.
        d.Type(IDC_CONFIGURATION, "");
        boxes = ui.Boxes().size();
        d.Click(IDC_NEXT);
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        EXPECT_EQ(ui.Boxes().back().text, "The Configuration name field is empty.\nInput a Configuration name in the field.");
        EXPECT_EQ(ui.Boxes().back().caption, "WARNING");
        EXPECT_EQ(d.Text(IDC_TARGET_NAME), "Tarnex");
        d.Type(IDC_CONFIGURATION, "Shared");
        d.Check(IDC_INITIAL, 1);
        d.ClickItem(IDC_OPTIONS, 1);
        d.Click(IDC_NEXT);

        // The second target: its cores, Next disabled on the last target.
        EXPECT_EQ(Title(d), "New Project -Step 8");
        EXPECT_EQ(d.Text(IDC_TARGET_NAME), "Tarnex Dual");
        EXPECT_TRUE(d.Enabled(IDC_OPTIONS)); // its one row
        EXPECT_EQ(d.Text(IDC_CORES), "CPU0");
        EXPECT_FALSE(d.Enabled(IDC_NEXT));
        EXPECT_FALSE(d.Enabled(IDC_MODIFY)); // no row chosen yet
        EXPECT_EQ(static_cast<CButton*>(d.Control(IDC_INITIAL))->GetCheck(), BST_UNCHECKED);
        d.Pick(IDC_CORES, "CPU1");
        EXPECT_EQ(d.Text(IDC_CONFIGURATION), "Debug_CPU1");
        EXPECT_EQ(Model().m_cores[1], "CPU1");
        EXPECT_EQ(OptionText("Tarnex Dual", "CPU0"), "<none>");
        EXPECT_EQ(OptionText("Tarnex Dual", "CPU1"), "[C|\"Break\"|\"Hardware\",\"Software\":0]");
        // The rows are those of the target shown: the first row is a choice now, edited with the list.
        ASSERT_TRUE(list.EditRow(0));
        ASSERT_NE(list.InPlaceCombo(), nullptr);
        EXPECT_TRUE(list.InPlaceCombo()->IsWindowVisible());
        list.SetFocus();

        // Finish compares the name with every other target.
        d.Type(IDC_CONFIGURATION, "Shared");
        boxes = ui.Boxes().size();
        d.Click(IDC_FINISH);
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        EXPECT_EQ(ui.Boxes().back().text,
                  "The Configuration name is duplicative.\nInput another Configuration name in the field.");
        EXPECT_TRUE(d.IsOpen());
        // The page is shown again with the name the target has.
        EXPECT_EQ(d.Text(IDC_TARGET_NAME), "Tarnex Dual");
        EXPECT_EQ(d.Text(IDC_CONFIGURATION), "Debug_CPU1");

        // Back shows the first target again with what was stored; Back there returns to the
        // target page with Next enabled.
        d.Type(IDC_CONFIGURATION, "Second");
        d.Click(IDC_BACK);
        EXPECT_EQ(d.Text(IDC_TARGET_NAME), "Tarnex");
        EXPECT_EQ(d.Text(IDC_CONFIGURATION), "Shared");
        EXPECT_EQ(list.GetItemText(1, 1), "0x0000001A");
        EXPECT_EQ(static_cast<CButton*>(d.Control(IDC_INITIAL))->GetCheck(), BST_CHECKED);
        d.Click(IDC_NEXT);
        EXPECT_EQ(d.Text(IDC_TARGET_NAME), "Tarnex Dual");
        // Back went through the first core again.
        EXPECT_EQ(d.Text(IDC_CORES), "CPU0");
        d.Type(IDC_CONFIGURATION, "Second");
        d.Check(IDC_INITIAL, 1);
        ConfirmSummary();
        d.Click(IDC_FINISH);
    });
    EXPECT_EQ(result, 0);
    CTargetSessionModel& model = Model();
    ASSERT_EQ(model.m_configurationNames.GetSize(), 2);
    EXPECT_EQ(model.m_configurationNames[0], "Shared");
    EXPECT_EQ(model.m_configurationNames[1], "Second");
    // Storing the second target's mark cleared the first's.
    EXPECT_EQ(model.GetInitialTarget(), 1);
    EXPECT_EQ(model.m_initialFlags[0], 0u);
    EXPECT_EQ(OptionText("Tarnex", ""), "[I|\"Speed\"|4] [X|\"Base\"|0x0000001A] [F|\"Kind\"|E1]");
}

// The initial-session box is taken when the target is left with Next; showing the target drops the mark
// until then, so Back from it leaves no initial session.
TEST_F(DebuggerOnlyWizard, BackDropsTheShownTargetsInitialSession) {
    int result = Run([&](DialogActor& d) {
        platform::ClickCheckBox(d, IDC_TARGETS, 1);
        platform::ClickCheckBox(d, IDC_TARGETS, 2);
        d.Click(IDC_NEXT);
        d.Check(IDC_INITIAL, 1);
        d.Click(IDC_NEXT);
        EXPECT_EQ(Model().GetInitialTarget(), 0);
        d.Click(IDC_BACK);
        EXPECT_EQ(d.Text(IDC_TARGET_NAME), "Tarnex");
        EXPECT_EQ(static_cast<CButton*>(d.Control(IDC_INITIAL))->GetCheck(), BST_CHECKED);
        EXPECT_EQ(Model().GetInitialTarget(), -1);
        d.Click(IDC_BACK);
        EXPECT_EQ(Title(d), "New Project -Step 7");
        EXPECT_EQ(Model().GetInitialTarget(), -1);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(result, -1);
}

// A value still in its in-place editor when Next or Finish is pressed is stored with the target.
TEST_F(DebuggerOnlyWizard, AnEditStillOpenAtNextOrFinishIsStored) {
    int result = Run([&](DialogActor& d) {
        platform::ClickCheckBox(d, IDC_TARGETS, 1);
        platform::ClickCheckBox(d, IDC_TARGETS, 2);
        d.Click(IDC_NEXT);
        d.ClickItem(IDC_OPTIONS, 1).Click(IDC_MODIFY).Type(19998, "1a");
        sxtest::PressKeepingFocus(d, IDC_NEXT);
        EXPECT_EQ(OptionText("Tarnex", ""), "[I|\"Speed\"|4] [X|\"Base\"|0x0000001A] [F|\"Kind\"|E1]");
        d.Click(IDC_BACK);
        d.ClickItem(IDC_OPTIONS, 1).Click(IDC_MODIFY).Type(19998, "2b");
        ConfirmSummary();
        sxtest::PressKeepingFocus(d, IDC_FINISH);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(OptionText("Tarnex", ""), "[I|\"Speed\"|4] [X|\"Base\"|0x0000002B] [F|\"Kind\"|E1]");
}

TEST_F(DebuggerOnlyWizard, GoingBackToTheTargetPageAndForwardRebuildsTheDefaults) {
    Run([&](DialogActor& d) {
        platform::ClickCheckBox(d, IDC_TARGETS, 1);
        d.Click(IDC_NEXT);
        auto& list = *static_cast<CEditableListCtrl*>(d.Control(IDC_OPTIONS));
        ASSERT_TRUE(list.EditRow(0));
        list.InPlaceEdit()->SetWindowText("9");
        list.SetFocus();
        d.Click(IDC_BACK);
        EXPECT_EQ(Title(d), "New Project -Step 7");
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        d.Click(IDC_NEXT);
        EXPECT_EQ(list.GetItemText(0, 1), "4");
        d.Close();
    });
    EXPECT_EQ(OptionText("Tarnex", ""), "[I|\"Speed\"|4] [X|\"Base\"|0x0] [F|\"Kind\"|E1]");
}

} // namespace debugger_only_wizard_test
} // namespace
