// The re-generation sheet's target page: which sessions may be given a target, the targets and
// cores it offers, and what a choice or an edited option row writes into the target map and model.
#include <gtest/gtest.h>

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/ReGenTargetMap.h"
#include "generator/engine/ReGenerator.h"
#include "generator/engine/RunReGenSheet.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/pages/PageReSelectTarget.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace re_select_target_page_test {
using platform::DialogActor;

const char kEmulator[] = "Tarnex Emulator";
const char kEmulatorOptions[] = "Tarnex Emulator=[C|\"Endian\"|\"Big\",\"Little\":0] [X|\"Base\"|0x0] "
                                "[F|\"Kind\"|E1]\nother=1\n";

class ReSelectTargetPage : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
    }
    void TearDown() override {
        // A script that stopped short proves nothing.
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
        ResetGeneratorState();
        platform::RegisterResourceModule(AfxGetResourceHandle(), nullptr);
    }
    CReGenTargetMap& Map() { return *GetGeneratorContext()->m_reGenTargetMap; }
    CTargetSessionModel& Model() { return *GetGeneratorContext()->m_targetModel; }

    // Shows the page over the records in a sheet and runs the script on it.
    void Run(ConfigurationRecord** records, const std::function<void(CPageReSelectTarget&, DialogActor&)>& script) {
        Map().LoadTargets(records);
        std::unique_ptr<CPropertyPage> page(MakeReSelectTargetPage(Map()));
        auto& target = static_cast<CPageReSelectTarget&>(*page);
        CPropertySheet sheet("Edit");
        sheet.AddPage(page.get());
        ui.OnDialog([&](DialogActor& d) {
            script(target, d);
            d.Click(IDCANCEL);
        });
        sheet.DoModal();
        EXPECT_TRUE(ui.Errors().empty());
    }
    // Shows the page in the re-generation sheet and runs the script on it, which ends the sheet; a
    // summary, when one is expected, is confirmed. Answers the sheet's result.
    int RunInSheet(ConfigurationRecord** records,
                   const std::function<void(CPageReSelectTarget&, DialogActor&)>& script, bool summary) {
        Map().LoadTargets(records);
        std::unique_ptr<CPropertyPage> page(MakeReSelectTargetPage(Map()));
        CReGenerator working;
        CRunReGenSheet sheet(&working, &Map(), page.get(), "Edit", nullptr, 0);
        ui.OnDialog([&](DialogActor& d) { script(static_cast<CPageReSelectTarget&>(*page), d); });
        if (summary) ui.OnDialog(157, [](DialogActor& d) { d.Click(IDOK); });
        sheet.DoModal();
        return sheet.Result();
    }
    // Makes a choice in the open in-place drop-down list of the option rows.
    static bool ChooseInEditor(CPageReSelectTarget& page, int choice) {
        CInPlaceCombo* combo = page.m_options.InPlaceCombo();
        if (!combo) return false;
        combo->SetCurSel(choice);
        SendMessageA(page.m_options.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(combo->GetDlgCtrlID(), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
        return true;
    }
    static bool Visible(DialogActor& d, int id) { return d.Control(id) && d.Control(id)->IsWindowVisible(); }
    static std::vector<std::string> Items(CListBox& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetText(i, text);
            out.push_back(text.GetString());
        }
        return out;
    }

    ConfigurationRecord withoutTarget{0, "Release", 0, "<none>", nullptr, nullptr};
    ConfigurationRecord core0{0, "Debug", 1, kEmulator, "core0", kEmulatorOptions};
    ConfigurationRecord core1{0, "Trace", 1, kEmulator, "core1", kEmulatorOptions};
    ConfigurationRecord single{0, "Probe", 0, "Orvi Probe", nullptr, "Orvi Probe=[I|\"Speed\"|4]\n"};
    ConfigurationRecord keyed{0, "Keyed", 0, "Orvi Probe", nullptr,
                              "Orvi Probe=probe=[I|\"Speed\"|4] [S|\"Name\"|\"orvi\"]\n"};
    platform::ScriptedUiDriver ui;
};

// A session that has a target shows it chosen, with its core, the rows of the options the project
// keeps for it (read only) and the notice that it has it; a session without one shows the controls
// alone. Every control stays, so that the target can be replaced or taken back.
TEST_F(ReSelectTargetPage, ASessionShowsTheTargetItHasWithTheNotice) {
    struct Case {
        ConfigurationRecord* first;
        bool has;
        std::string target, core;
        std::vector<std::string> rows;
    } cases[] = {{&withoutTarget, false, "<none>", "<single core>", {}},
                 {&core0, true, kEmulator, "core0", {"Endian=Big", "Base=0x0", "Kind=E1"}},
                 {&keyed, true, "Orvi Probe", "<single core>", {"Speed=4", "Name=orvi"}}};
    for (const Case& c : cases) {
        ConfigurationRecord* records[] = {c.first, &core1, nullptr};
        Run(records, [&](CPageReSelectTarget& page, DialogActor& d) {
            std::vector<std::string> rows;
            for (int row = 0; row < page.m_options.GetItemCount(); ++row)
                rows.push_back(std::string(page.m_options.GetItemText(row, 0)) + "=" +
                               page.m_options.GetItemText(row, 1).GetString());
            EXPECT_EQ(rows, c.rows) << c.first->configuration;
            CString shown;
            if (page.m_targets.GetCurSel() >= 0) page.m_targets.GetText(page.m_targets.GetCurSel(), shown);
            EXPECT_EQ(std::string(shown.GetString()), c.target) << c.first->configuration;
            EXPECT_EQ(d.Text(1152), c.core) << c.first->configuration;
            EXPECT_EQ(Visible(d, 1000), c.has) << c.first->configuration;
            EXPECT_EQ(page.m_options.IsWindowEnabled() != FALSE, !c.has) << c.first->configuration;
            EXPECT_EQ(d.Enabled(1148), false) << c.first->configuration;
            for (int id : {1125, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149, 1150, 1151, 1152})
                EXPECT_TRUE(Visible(d, id)) << c.first->configuration << " " << id;
        });
        EXPECT_FALSE(Map().IsChanged());
    }
}

// The session chosen in the list is the one a target is given: the others keep theirs, one that had
// a target shows it with the notice, and one given a target here shows it again as it was left, so
// that it can still be changed or taken back.
TEST_F(ReSelectTargetPage, TheChosenSessionIsTheOneGivenATarget) {
    ConfigurationRecord other{0, "Other", 0, "<none>", nullptr, nullptr};
    ConfigurationRecord* records[] = {&core0, &withoutTarget, &other, &core1, &single, nullptr};
    auto entry = [&](const char* session) {
        CString target, core, option;
        int selectable = 0;
        EXPECT_TRUE(Map().GetEntry(session, target, core, selectable, option)) << session;
        return std::string(target.GetString()) + "|" + core.GetString() + "|" + option.GetString();
    };
    std::string summary;
    Map().LoadTargets(records);
    std::unique_ptr<CPropertyPage> made(MakeReSelectTargetPage(Map()));
    auto& page = static_cast<CPageReSelectTarget&>(*made);
    CReGenerator working;
    CRunReGenSheet sheet(&working, &Map(), made.get(), "Edit", nullptr, 0);
    ui.OnDialog([&](DialogActor& d) {
        // The first session has its target: the notice beside it.
        EXPECT_TRUE(Visible(d, 1000));
        d.Pick(1141, "Release");
        EXPECT_FALSE(Visible(d, 1000));
        EXPECT_TRUE(Visible(d, 1143));
        d.Pick(1143, kEmulator);
        d.Pick(1152, "core1");
        d.ClickItem(1147, 0).Click(1148);
        ASSERT_TRUE(ChooseInEditor(page, 1));
        d.Pick(1141, "Other");
        EXPECT_EQ(page.m_targets.GetCurSel(), 0);
        EXPECT_EQ(page.m_options.GetItemCount(), 0);
        d.Pick(1143, "Orvi Probe");
        EXPECT_EQ(entry("Debug"), std::string(kEmulator) + "|core0|[C|\"Endian\"|\"Big\",\"Little\":0] "
                                                          "[X|\"Base\"|0x0] [F|\"Kind\"|E1]");
        // The edit left open in Release was stored when the session changed.
        EXPECT_EQ(entry("Release"), std::string(kEmulator) + "|core1|[C|\"Endian\"|\"Big\",\"Little\":1] "
                                                            "[X|\"Base\"|0x0] [F|\"Kind\"|E1]");
        EXPECT_EQ(entry("Other"), "Orvi Probe||[I|\"Speed\"|4]");
        // Release again: its target, core and edited row as left.
        d.Pick(1141, "Release");
        EXPECT_FALSE(Visible(d, 1000));
        CString shown;
        page.m_targets.GetText(page.m_targets.GetCurSel(), shown);
        EXPECT_EQ(shown, kEmulator);
        EXPECT_EQ(d.Text(1152), "core1");
        ASSERT_EQ(page.m_options.GetItemCount(), 3);
        EXPECT_EQ(page.m_options.GetItemText(0, 1), "Little");
        EXPECT_EQ(Model().GetTargetOptionValue(0, 0), "Little");
        // Other taken back to none; Release keeps its target.
        d.Pick(1141, "Other");
        d.Pick(1143, "<none>");
        d.Pick(1141, "Debug");
        EXPECT_TRUE(Visible(d, 1000));
        EXPECT_EQ(d.Text(1152), "core0");
        d.Click(IDOK);
    });
    ui.OnDialog(157, [&](DialogActor& d) {
        summary = d.Text(1137);
        d.Click(IDOK);
    });
    sheet.DoModal();
    EXPECT_EQ(sheet.Result(), 1);
    EXPECT_EQ(entry("Other"), "<none>||");
    EXPECT_TRUE(Map().IsChanged());
    EXPECT_NE(summary.find("Release : Tarnex Emulator (core1)"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("Other :"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("Debug :"), std::string::npos) << summary;
}

// A target chosen and then taken back changes nothing: OK ends the sheet without a summary.
TEST_F(ReSelectTargetPage, ATargetTakenBackIsNoChange) {
    ConfigurationRecord other{0, "Other", 0, "<none>", nullptr, nullptr};
    ConfigurationRecord* records[] = {&withoutTarget, &other, &core0, &single, nullptr};
    EXPECT_EQ(RunInSheet(
                  records,
                  [](CPageReSelectTarget&, DialogActor& d) {
                      d.Pick(1141, "Other");
                      d.Pick(1143, kEmulator);
                      d.Pick(1141, "Release");
                      d.Pick(1143, "Orvi Probe");
                      d.Pick(1143, "<none>");
                      d.Pick(1141, "Other");
                      d.Pick(1143, "<none>");
                      d.Click(IDOK);
                  },
                  false),
              2);
    EXPECT_FALSE(Map().IsChanged());
}

// A target the project gave a session can be taken back or replaced, and chosen again: the session then
// has it as the project keeps it, its options untouched, and nothing is changed.
TEST_F(ReSelectTargetPage, ATargetTheSessionHadIsTakenBackReplacedOrKept) {
    ConfigurationRecord* records[] = {&core0, &single, &withoutTarget, &core1, nullptr};
    auto entry = [&](const char* session) {
        CString target, core, option;
        int selectable = 0;
        EXPECT_TRUE(Map().GetEntry(session, target, core, selectable, option)) << session;
        return std::string(target.GetString()) + "|" + core.GetString() + "|" + option.GetString();
    };
    // Replaced by another core, then chosen again as it was: no change, no summary.
    EXPECT_EQ(RunInSheet(
                  records,
                  [](CPageReSelectTarget& page, DialogActor& d) {
                      d.Pick(1152, "core1");
                      EXPECT_FALSE(Visible(d, 1000));
                      EXPECT_TRUE(page.m_options.IsWindowEnabled());
                      d.Pick(1152, "core0");
                      EXPECT_TRUE(Visible(d, 1000));
                      EXPECT_FALSE(page.m_options.IsWindowEnabled());
                      d.Pick(1141, "Probe").Pick(1143, "<none>").Pick(1143, "Orvi Probe");
                      d.Click(IDOK);
                  },
                  false),
              2);
    EXPECT_FALSE(Map().IsChanged());
    EXPECT_EQ(entry("Debug"), std::string(kEmulator) + "|core0|[C|\"Endian\"|\"Big\",\"Little\":0] "
                                                      "[X|\"Base\"|0x0] [F|\"Kind\"|E1]");
    EXPECT_EQ(entry("Probe"), "Orvi Probe||[I|\"Speed\"|4]");
    ResetGeneratorState();
    GeneratorContextSlot() = new CGeneratorContext;
    GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());

    // Debug taken back, Probe given the emulator: the summary names both, and the edit answers them;
    // Release, given a target and "<none>" again, keeps having none.
    std::string summary;
    ui.OnDialog(157, [&](DialogActor& d) {
        summary = d.Text(1137);
        d.Click(IDOK);
    });
    EXPECT_EQ(RunInSheet(
                  records,
                  [](CPageReSelectTarget&, DialogActor& d) {
                      d.Pick(1143, "<none>");
                      d.Pick(1141, "Probe").Pick(1143, kEmulator);
                      d.Pick(1141, "Release").Pick(1143, "Orvi Probe").Pick(1143, "<none>");
                      d.Pick(1141, "Debug");
                      EXPECT_FALSE(Visible(d, 1000));
                      d.Click(IDOK);
                  },
                  false),
              1);
    EXPECT_TRUE(Map().IsChanged());
    EXPECT_NE(summary.find("Debug : <none>"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Probe : Tarnex Emulator (core0)"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("Release :"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("Trace :"), std::string::npos) << summary;
    TargetRecord emulator0{0, 1, kEmulator, "core0", kEmulatorOptions}, probe{0, 0, "Orvi Probe", nullptr, ""};
    TargetRecord* targets[] = {&emulator0, &probe, nullptr};
    int index = -2;
    EXPECT_EQ(GetReDebuggerTargetBody(*GetGeneratorContext(), "Debug", targets, index), 0);
    EXPECT_EQ(index, 0);
    index = -2;
    EXPECT_EQ(GetReDebuggerTargetBody(*GetGeneratorContext(), "Probe", targets, index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(GetReDebuggerTargetBody(*GetGeneratorContext(), "Release", targets, index), -1);
}

// Without any configuration the page has no session to show and offers only "<none>".
TEST_F(ReSelectTargetPage, NoConfigurationsLeaveTheListsEmpty) {
    ConfigurationRecord* records[] = {nullptr};
    bool shown = false;
    Run(records, [&](CPageReSelectTarget& page, DialogActor&) {
        shown = true;
        EXPECT_EQ(page.m_sessions.GetCount(), 0);
        EXPECT_EQ(Items(page.m_targets), std::vector<std::string>{"<none>"});
    });
    EXPECT_TRUE(shown);
}

TEST_F(ReSelectTargetPage, ChoosingATargetAndCoreStoresItForTheSession) {
    // A second session of the emulator's first core: the core is listed once.
    ConfigurationRecord again{0, "Debug2", 1, kEmulator, "core0", kEmulatorOptions};
    // The second core's record has options of its own.
    std::string secondOptions = kEmulatorOptions;
    secondOptions.replace(secondOptions.find("|E1]"), 4, "|E2]");
    ConfigurationRecord second{0, "Trace", 1, kEmulator, "core1", secondOptions.c_str()};
    ConfigurationRecord* records[] = {&withoutTarget, &core0, &second, &again, &single, nullptr};
    // What a model held before is replaced.
    CTargetSessionModel& held = Model();
    for (CByteArray* slots : {&held.m_simulatorIo, &held.m_multiply, &held.m_divide}) slots->Add(1);
    for (CDWordArray* slots : {&held.m_mcuModes, &held.m_addressSpaces, &held.m_endians}) slots->Add(1);
    for (CStringArray* slots : {&held.m_mapTexts, &held.m_resourceTexts, &held.m_romModes}) slots->Add("held");
    Run(records, [&](CPageReSelectTarget& page, DialogActor& d) {
        // The model holds one slot, at its default, per target setting.
        CTargetSessionModel& model = Model();
        for (const CByteArray* slots : {&model.m_simulatorIo, &model.m_multiply, &model.m_divide}) {
            ASSERT_EQ(slots->GetSize(), 1);
            EXPECT_EQ((*slots)[0], 0);
        }
        for (const CDWordArray* slots : {&model.m_mcuModes, &model.m_addressSpaces, &model.m_endians}) {
            ASSERT_EQ(slots->GetSize(), 1);
            EXPECT_EQ((*slots)[0], 0u);
        }
        for (const CStringArray* slots : {&model.m_mapTexts, &model.m_resourceTexts, &model.m_romModes}) {
            ASSERT_EQ(slots->GetSize(), 1);
            EXPECT_EQ((*slots)[0], "");
        }
        EXPECT_EQ(page.m_sessions.GetCount(), 5);
        EXPECT_EQ(page.m_sessions.GetCurSel(), 0);
        EXPECT_EQ(Items(page.m_targets), (std::vector<std::string>{"<none>", "Orvi Probe", kEmulator}));
        EXPECT_EQ(page.m_targets.GetCurSel(), 0);
        // Before a target is chosen the core list holds its single-core entry.
        ASSERT_EQ(page.m_cores.GetCount(), 1);
        CString single;
        page.m_cores.GetLBText(0, single);
        EXPECT_EQ(single, "<single core>");
        EXPECT_EQ(d.Text(1152), "<single core>");
        for (int column : {0, 1})
            EXPECT_EQ(sxtest::ColumnTitle(page.m_options, column), column == 0 ? "Item" : "Value") << column;
        // The option rows are chosen whole and shown in a grid.
        const DWORD grid = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
        EXPECT_EQ(page.m_options.GetExtendedStyle() & grid, grid);
        d.Pick(1143, kEmulator);
        ASSERT_EQ(page.m_cores.GetCount(), 2);
        CString target, core, option;
        int selectable = 0;
        ASSERT_TRUE(Map().GetEntry("Release", target, core, selectable, option));
        EXPECT_EQ(target, kEmulator);
        EXPECT_EQ(core, "core0");
        EXPECT_EQ(selectable, 1);
        EXPECT_EQ(option, "[C|\"Endian\"|\"Big\",\"Little\":0] [X|\"Base\"|0x0] [F|\"Kind\"|E1]");
        ASSERT_EQ(page.m_options.GetItemCount(), 3);
        EXPECT_EQ(page.m_options.GetItemText(0, 1), "Big");
        EXPECT_EQ(Model().GetTargetOptionValue(0, 2), "E1");
        // One value and one row index for each row shown.
        EXPECT_EQ(Model().m_targetSelections.GetSize(), 3);

        d.Pick(1152, "core1");
        ASSERT_TRUE(Map().GetEntry("Release", target, core, selectable, option));
        EXPECT_EQ(core, "core1");
        EXPECT_EQ(option, "[C|\"Endian\"|\"Big\",\"Little\":0] [X|\"Base\"|0x0] [F|\"Kind\"|E2]");

        // A target without cores offers "<single core>" and stores no core.
        d.Pick(1143, "Orvi Probe");
        EXPECT_EQ(page.m_cores.GetCount(), 1);
        ASSERT_TRUE(Map().GetEntry("Release", target, core, selectable, option));
        EXPECT_EQ(target, "Orvi Probe");
        EXPECT_EQ(core, "");
        EXPECT_EQ(option, "[I|\"Speed\"|4]");
        EXPECT_TRUE(Map().IsChanged());
        // Its one row is a number, edited as text: nothing of the emulator's choice row is left.
        ASSERT_EQ(page.m_options.GetItemCount(), 1);
        ASSERT_TRUE(page.m_options.EditRow(0));
        ASSERT_NE(page.m_options.InPlaceEdit(), nullptr);
        EXPECT_TRUE(page.m_options.InPlaceEdit()->IsWindowVisible());
        page.m_options.SetFocus();

        d.Pick(1143, "<none>");
        ASSERT_TRUE(Map().GetEntry("Release", target, core, selectable, option));
        EXPECT_EQ(target, "<none>");
        EXPECT_EQ(core, "");
        EXPECT_FALSE(Map().IsChanged());
        CStringArray names, targets, cores;
        Map().GetLists(names, targets, cores);
        ASSERT_EQ(targets.GetSize(), 5);
        EXPECT_EQ(targets[0], "<none>");
        EXPECT_EQ(cores[0], "");
        ASSERT_EQ(names.GetSize(), 5);
        EXPECT_EQ(names[0], "Release");
        EXPECT_EQ(names[4], "Probe");
    });
}

TEST_F(ReSelectTargetPage, EditedRowsAreWrittenBackIntoTheEntryAndModel) {
    ConfigurationRecord* records[] = {&withoutTarget, &core0, &single, nullptr};
    Run(records, [&](CPageReSelectTarget& page, DialogActor& d) {
        // The rows of a target chosen before leave nothing behind.
        d.Pick(1143, "Orvi Probe");
        d.Pick(1143, kEmulator);
        // A fixed row cannot be modified; a choice row can.
        d.ClickItem(1147, 2);
        EXPECT_FALSE(page.m_modify.IsWindowEnabled());
        d.ClickItem(1147, 0);
        EXPECT_TRUE(page.m_modify.IsWindowEnabled());
        // The same target picked again keeps its rows and drops the row chosen; rows edited after it
        // are still written back.
        d.Pick(1143, kEmulator);
        EXPECT_EQ(page.m_options.GetItemCount(), 3);
        EXPECT_EQ(page.m_options.GetNextItem(-1, LVNI_SELECTED), -1);
        EXPECT_FALSE(page.m_modify.IsWindowEnabled());
        d.ClickItem(1147, 0);
        d.Click(1148);
        ASSERT_TRUE(ChooseInEditor(page, 1));
        EXPECT_EQ(page.m_options.GetItemText(0, 1), "Little");
        d.ClickItem(1147, 1); // the list changes: the page stores what it shows
        CString target, core, option;
        int selectable = 0;
        ASSERT_TRUE(Map().GetEntry("Release", target, core, selectable, option));
        EXPECT_EQ(option, "[C|\"Endian\"|\"Big\",\"Little\":1] [X|\"Base\"|0x0] [F|\"Kind\"|E1]");
        EXPECT_EQ(target, kEmulator);
        EXPECT_EQ(core, "core0");
        // The session still counts as one that had no target: shown again, it offers the target controls.
        EXPECT_EQ(selectable, 1);
        EXPECT_EQ(Model().GetTargetOptionValue(0, 0), "Little");
        // Another target's rows start without a chosen row, so Modify closes.
        d.ClickItem(1147, 0);
        ASSERT_TRUE(page.m_modify.IsWindowEnabled());
        d.Pick(1143, "Orvi Probe");
        EXPECT_FALSE(page.m_modify.IsWindowEnabled());
    });
}

// A text row is written back quoted and a number row as it is, beside the row edited.
TEST_F(ReSelectTargetPage, TextRowsAreWrittenBackQuoted) {
    ConfigurationRecord port{0, "Port", 0, "Port Probe", nullptr,
                             "Port Probe=[S|\"Port\"|COM1] [C|\"Endian\"|\"Big\",\"Little\":0] [I|\"Speed\"|4]\n"};
    ConfigurationRecord* records[] = {&withoutTarget, &port, nullptr};
    Run(records, [&](CPageReSelectTarget& page, DialogActor& d) {
        d.Pick(1143, "Port Probe");
        d.ClickItem(1147, 1);
        d.Click(1148);
        ASSERT_TRUE(ChooseInEditor(page, 1));
        d.ClickItem(1147, 0);
        CString target, core, option;
        int selectable = 0;
        ASSERT_TRUE(Map().GetEntry("Release", target, core, selectable, option));
        EXPECT_EQ(option, "[S|\"Port\"|\"COM1\"] [C|\"Endian\"|\"Big\",\"Little\":1] [I|\"Speed\"|4]");
    });
}

// The re-generation sheet reads the target map and the model as soon as OK is pressed: a value still
// in its in-place editor, or committed to the list without a change of the list's selection, must
// reach them then; Cancel stores nothing more.
TEST_F(ReSelectTargetPage, AnEditFollowedDirectlyByOkIsStored) {
    enum End { Ok, Enter, Cancel };
    using Edit = std::function<void(CPageReSelectTarget&, DialogActor&)>;
    const Edit typeBase = [](CPageReSelectTarget&, DialogActor& d) {
        d.ClickItem(1147, 1).Click(1148).Type(19998, "1a");
    };
    const Edit chooseLittle = [](CPageReSelectTarget& page, DialogActor& d) {
        d.ClickItem(1147, 0).Click(1148);
        ASSERT_TRUE(ChooseInEditor(page, 1));
    };
    const Edit pickCore = [](CPageReSelectTarget&, DialogActor& d) { d.Pick(1152, "core1"); };
    const char picked[] = "[C|\"Endian\"|\"Big\",\"Little\":0] [X|\"Base\"|0x0] [F|\"Kind\"|E1]";
    const char typed[] = "[C|\"Endian\"|\"Big\",\"Little\":0] [X|\"Base\"|0x0000001A] [F|\"Kind\"|E1]";
    const char chosen[] = "[C|\"Endian\"|\"Big\",\"Little\":1] [X|\"Base\"|0x0] [F|\"Kind\"|E1]";
    using Texts = std::vector<std::string>;
    const struct {
        const char* name;
        const Edit& edit;
        End end;
        const char *option, *core;
        Texts values; // the model's option values of the target
    } cases[] = {
        {"typed value, OK", typeBase, Ok, typed, "core0", Texts{"Big", "0x0000001A", "E1"}},
        {"typed value, Enter", typeBase, Enter, typed, "core0", Texts{"Big", "0x0000001A", "E1"}},
        {"choice, OK", chooseLittle, Ok, chosen, "core0", Texts{"Little", "0x0", "E1"}},
        {"core, OK", pickCore, Ok, picked, "core1", Texts{"Big", "0x0", "E1"}},
        {"typed value, Cancel", typeBase, Cancel, picked, "core0", Texts{"Big", "0x0", "E1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigurationRecord* records[] = {&withoutTarget, &core0, &core1, nullptr};
        int result = RunInSheet(
            records,
            [&](CPageReSelectTarget& page, DialogActor& d) {
                d.Pick(1143, kEmulator);
                c.edit(page, d);
                if (c.end == Enter)
                    sxtest::PressKeepingFocus(d, IDOK);
                else
                    d.Click(c.end == Ok ? IDOK : IDCANCEL);
            },
            c.end != Cancel);
        EXPECT_EQ(result, c.end == Cancel ? 2 : 1);
        CString target, core, option;
        int selectable = 0;
        ASSERT_TRUE(Map().GetEntry("Release", target, core, selectable, option));
        EXPECT_EQ(target, kEmulator);
        EXPECT_EQ(core, c.core);
        EXPECT_EQ(std::string(option.GetString()), c.option);
        EXPECT_TRUE(Map().IsChanged());
        CStringArray names, targets, cores;
        Map().GetLists(names, targets, cores);
        ASSERT_EQ(cores.GetSize(), 3);
        EXPECT_EQ(cores[0], c.core);
        std::vector<std::string> values;
        for (int i = 0; i < 3; ++i)
            values.push_back(Model().GetTargetOptionValue(0, i).GetString());
        EXPECT_EQ(values, c.values);
    }
}

// OK without an edit stores nothing: a session that has its target keeps its entry, with or without
// option rows shown, and the sheet closes as cancelled.
TEST_F(ReSelectTargetPage, OkWithoutAnEditKeepsTheEntries) {
    for (ConfigurationRecord* first : {&core0, &keyed}) {
        SCOPED_TRACE(first->configuration);
        ConfigurationRecord* records[] = {first, &withoutTarget, nullptr};
        EXPECT_EQ(RunInSheet(
                      records, [](CPageReSelectTarget&, DialogActor& d) { d.Click(IDOK); }, false),
                  2);
        EXPECT_FALSE(Map().IsChanged());
        CString target, core, option;
        int selectable = 0;
        ASSERT_TRUE(Map().GetEntry(first->configuration, target, core, selectable, option));
        EXPECT_EQ(std::string(target.GetString()), first->target);
        EXPECT_EQ(std::string(core.GetString()), first->core ? first->core : "");
        EXPECT_EQ(selectable, 0);
    }
}

// The project's CPU and a generator folder with PG.ini's filters, a CPU data file and a simulator
// template of the pages' form.
// Picking the chosen target again only drops the row chosen: the page's own change of the list is
// not stored, and the session keeps the options stored last.
TEST_F(ReSelectTargetPage, PickingTheSameTargetAgainStoresNothing) {
    ConfigurationRecord* records[] = {&withoutTarget, &core0, nullptr};
    Run(records, [&](CPageReSelectTarget& page, DialogActor& d) {
        d.Pick(1143, kEmulator);
        d.ClickItem(1147, 0);
        d.Click(1148);
        ASSERT_TRUE(ChooseInEditor(page, 1));
        d.Pick(1143, kEmulator);
        CString target, core, option;
        int selectable = 0;
        ASSERT_TRUE(Map().GetEntry("Release", target, core, selectable, option));
        EXPECT_EQ(option, "[C|\"Endian\"|\"Big\",\"Little\":0] [X|\"Base\"|0x0] [F|\"Kind\"|E1]");
    });
}

class ReSelectTargetFilters : public ReSelectTargetPage {
protected:
    void SetUp() override {
        ReSelectTargetPage::SetUp();
        root = platform::testing::MakeTempDir("reselect");
        CGeneratorContext& context = *GetGeneratorContext();
        context.SetGeneratorFolder(platform::ToWindowsPath(root).c_str());
        CProjectSettings& settings = *context.m_projectSettings;
        settings.m_generatorFolder = platform::ToWindowsPath(root).c_str();
        settings.m_cpuSeries = "KX-3";
        settings.m_cpuType = "KX3A";
        Write("PG.ini", "[Target Filter]\r\n1=KX-3|Tarnex\r\n2=Probe|Orvi\r\n"
                        "[Target CPU Filter]\r\n1=KX-3=KX3A|KX3F\r\n");
        Write("Hardware/KX-3/KX3A.dat", "[Simulator]\nROM_MODE=Single-chip mode|SINGLE,Expanded mode|EXPAND\n"
                                        "SIMIOADR=0x00FFFF00\nRESOURCE_SINGLE=TMR0\nRESOURCE_EXPAND=\"ext.txt\"\n"
                                        "[Mode]\nDEFAULT_MODE=SINGLE\nMODE=SINGLE_1,EXPAND_2,*\n"
                                        "[Memory MAP]\nMAP_SINGLE_00=ROM\nMAP_EXPAND_00=ROM\nMAP_EXPAND_01=EXT\n");
        Write("Hardware/KX-3/KX3A.sim", "[Settings]\r\n1=I/O\t[S|\"Simulator I/O\"|<SimIO String>]\r\n"
                                        "2=Address\t[X|\"Simulator I/O address\"|<SimIOAdr>]\r\n"
                                        "3=ROM\t[C|\"On-chip ROM mode\"|<ROM Mode Select>:<ROM Mode Initial>]\r\n"
                                        "4=Endian\t[C|\"Endian\"|\"Big\",\"Little\":1]\r\n"
                                        "5=Multiplier\t[S|\"Multiplier\"|<Multiple String>]\r\n"
                                        "6=Divider\t[S|\"Divider\"|<Divide String>]\r\n");
    }
    void Write(const std::string& relative, const std::string& text) {
        platform::testing::WriteFile(root + "/" + relative, text);
    }

    std::string root;
    ConfigurationRecord simulator{0, "Sim", 0, "Tarnex Simulator", nullptr, nullptr};
};

TEST_F(ReSelectTargetFilters, TheFiltersNarrowTheTargetsAndKeepTheChosenOne) {
    core0.options = "Tarnex Emulator=[I|\"N\"|1]\nTarget CPU (Tarnex Emulator) 1=KX-3=KX3F\n";
    ConfigurationRecord* records[] = {&withoutTarget, &core0, &single, nullptr};
    Run(records, [&](CPageReSelectTarget& page, DialogActor& d) {
        // The project's series and CPU are preselected: the emulator serves another CPU.
        EXPECT_EQ(d.Text(1145), "KX-3");
        EXPECT_EQ(d.Text(1150), "KX3A");
        EXPECT_EQ(Items(page.m_targets), (std::vector<std::string>{"<none>"}));
        d.Pick(1150, "All CPUs");
        EXPECT_EQ(Items(page.m_targets), (std::vector<std::string>{"<none>", kEmulator}));
        // The first CPU narrows them again.
        d.Pick(1150, "KX3A");
        EXPECT_EQ(Items(page.m_targets), (std::vector<std::string>{"<none>"}));
        d.Pick(1150, "All CPUs");
        d.Pick(1143, kEmulator);
        d.Pick(1145, "All Targets");
        EXPECT_EQ(Items(page.m_targets), (std::vector<std::string>{"<none>", "Orvi Probe", kEmulator}));
        EXPECT_EQ(page.m_targets.GetCurSel(), 2);
        d.Pick(1145, "Probe");
        EXPECT_EQ(Items(page.m_targets), (std::vector<std::string>{"<none>", "Orvi Probe"}));
        EXPECT_EQ(page.m_targets.GetCurSel(), -1);
        // The CPU filter offers the CPUs of the type chosen.
        EXPECT_EQ(sxtest::ComboItems(d, 1150), std::vector<std::string>{"All CPUs"});
        d.Pick(1145, "KX-3");
        EXPECT_EQ(sxtest::ComboItems(d, 1150), (std::vector<std::string>{"KX3A", "KX3F", "All CPUs"}));
    });
}

TEST_F(ReSelectTargetFilters, ASimulatorTakesItsRowsAndMemoryMapFromTheCpuData) {
    // The project's multiply/divide choice: bit 0 the multiplier, bit 1 the divider.
    GetGeneratorContext()->m_projectSettings->m_multiplyDivide = 1;
    ConfigurationRecord* records[] = {&withoutTarget, &simulator, nullptr};
    Run(records, [&](CPageReSelectTarget& page, DialogActor& d) {
        d.Pick(1143, "Tarnex Simulator");
        ASSERT_EQ(page.m_options.GetItemCount(), 6);
        EXPECT_EQ(Model().m_targetSelections.GetSize(), 6);
        EXPECT_EQ(page.m_options.GetItemText(0, 1), "disable");
        EXPECT_EQ(page.m_options.GetItemText(1, 1), "0x00FFFF00");
        EXPECT_EQ(page.m_options.GetItemText(2, 1), "Single-chip mode");
        EXPECT_EQ(page.m_options.GetItemText(4, 1), "enable");
        EXPECT_EQ(page.m_options.GetItemText(5, 1), "disable");
        CTargetSessionModel& model = Model();
        ASSERT_EQ(model.m_simulatorIo.GetSize(), 1);
        EXPECT_EQ(model.m_simulatorIo[0], 0);
        EXPECT_EQ(model.m_romModes[0], "Single-chip mode");
        EXPECT_EQ(model.m_endians[0], 1u);
        EXPECT_EQ(model.m_mapTexts[0], "ROM");
        EXPECT_EQ(model.m_resourceTexts[0], "TMR0");
        EXPECT_TRUE(model.m_mcuModes.IsEmpty());
        CString target, core, option;
        int selectable = 0;
        ASSERT_TRUE(Map().GetEntry("Release", target, core, selectable, option));
        EXPECT_EQ(target, "Tarnex Simulator");

        // Another ROM mode: the model gets that mode's memory map and resource.
        d.ClickItem(1147, 2);
        d.Click(1148);
        ASSERT_TRUE(ChooseInEditor(page, 1));
        d.ClickItem(1147, 3);
        EXPECT_EQ(model.m_romModes[0], "Expanded mode");
        EXPECT_EQ(model.m_mapTexts[0], "ROM EXT");
        EXPECT_EQ(model.m_resourceTexts[0], "\"ext.txt\"");
        // Back to the first mode: its own map again.
        d.ClickItem(1147, 2);
        d.Click(1148);
        ASSERT_TRUE(ChooseInEditor(page, 0));
        d.ClickItem(1147, 3);
        EXPECT_EQ(model.m_romModes[0], "Single-chip mode");
        EXPECT_EQ(model.m_mapTexts[0], "ROM");
        // Another target and back: the rows are those of the simulator alone.
        d.Pick(1143, "<none>");
        EXPECT_EQ(page.m_options.GetItemCount(), 0);
        d.Pick(1143, "Tarnex Simulator");
        EXPECT_EQ(page.m_options.GetItemCount(), 6);
        EXPECT_TRUE(ui.Boxes().empty());
    });
}

// Another ROM mode chosen and OK pressed at once: the model gets that mode's memory map and resource.
TEST_F(ReSelectTargetFilters, ARomModeChosenDirectlyBeforeOkTakesItsMemoryMap) {
    ConfigurationRecord* records[] = {&withoutTarget, &simulator, nullptr};
    EXPECT_EQ(RunInSheet(
                  records,
                  [&](CPageReSelectTarget& page, DialogActor& d) {
                      d.Pick(1143, "Tarnex Simulator");
                      d.ClickItem(1147, 2).Click(1148);
                      ASSERT_TRUE(ChooseInEditor(page, 1));
                      sxtest::PressKeepingFocus(d, IDOK);
                  },
                  true),
              1);
    CTargetSessionModel& model = Model();
    EXPECT_EQ(std::string(model.m_romModes[0].GetString()), "Expanded mode");
    EXPECT_EQ(std::string(model.m_mapTexts[0].GetString()), "ROM EXT");
    EXPECT_EQ(std::string(model.m_resourceTexts[0].GetString()), "\"ext.txt\"");
}

// The simulator's rows show the project's choices: its simulator I/O, operating mode ("Not Support"
// counts as Normal), address space, multiplier and divider; the model gets the project's CPU and kind.
TEST_F(ReSelectTargetFilters, TheSimulatorRowsShowTheProjectsChoices) {
    Write("Hardware/KX-3/KX3A.sim", "[Settings]\r\n1=I/O\t[S|\"Simulator I/O\"|<SimIO String>]\r\n"
                                    "2=Mode\t[S|\"Operating mode\"|<Operating Mode>]\r\n"
                                    "3=Space\t[S|\"Address space\"|\"<Address Space String>\"]\r\n"
                                    "4=Multiplier\t[S|\"Multiple\"|<Multiple String>]\r\n"
                                    "5=Divider\t[S|\"Divide\"|<Divide String>]\r\n");
    CProjectSettings& settings = *GetGeneratorContext()->m_projectSettings;
    settings.m_projectKind = ProjectLibrary;
    const struct {
        int simulatorIo;
        const char* modeName;
        int addressSpace, multiplyDivide;
        std::vector<std::string> shown;
        // The model's simulator I/O, operating mode, address space, multiplier and divider.
        std::vector<DWORD> stored;
    } cases[] = {
        {1, "Maximum", 3, 2, {"enable", "Maximum", "4G Byte", "disable", "enable"}, {1, 3, 4, 0, 1}},
        {0, "Not Support", 0, 3, {"disable", "Normal", "1M Byte", "enable", "enable"}, {0, 0, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modeName);
        settings.m_simulatorIo = c.simulatorIo;
        settings.m_operatingModeName = c.modeName;
        settings.m_addressSpace = c.addressSpace;
        settings.m_multiplyDivide = c.multiplyDivide;
        ConfigurationRecord* records[] = {&withoutTarget, &simulator, nullptr};
        Run(records, [&](CPageReSelectTarget& page, DialogActor& d) {
            EXPECT_EQ(std::string(Model().m_cpuSeries.GetString()), "KX-3");
            EXPECT_EQ(std::string(Model().m_cpuType.GetString()), "KX3A");
            EXPECT_EQ(Model().m_projectKind, ProjectLibrary);
            d.Pick(1143, "Tarnex Simulator");
            std::vector<std::string> shown;
            for (int row = 0; row < page.m_options.GetItemCount(); ++row)
                shown.push_back(page.m_options.GetItemText(row, 1).GetString());
            EXPECT_EQ(shown, c.shown);
            const CTargetSessionModel& model = Model();
            for (const CByteArray* slots : {&model.m_simulatorIo, &model.m_multiply, &model.m_divide})
                ASSERT_EQ(slots->GetSize(), 1);
            for (const CDWordArray* slots : {&model.m_mcuModes, &model.m_addressSpaces})
                ASSERT_EQ(slots->GetSize(), 1);
            EXPECT_EQ((std::vector<DWORD>{model.m_simulatorIo[0], model.m_mcuModes[0], model.m_addressSpaces[0],
                                          model.m_multiply[0], model.m_divide[0]}),
                      c.stored);
        });
    }
}

// A CPU without ROM modes takes the memory map of its default mode.
TEST_F(ReSelectTargetFilters, WithoutRomModesTheDefaultModesMapIsTaken) {
    Write("Hardware/KX-3/KX3A.dat", "[Simulator]\nSIMIOADR=0x00FFFF00\nRESOURCE_SINGLE=TMR0\n"
                                    "[Mode]\nDEFAULT_MODE=SINGLE\nMODE=SINGLE_2\n"
                                    "[Memory MAP]\nMAP_SINGLE_00=ROM\nMAP_SINGLE_01=RAM\n");
    ConfigurationRecord* records[] = {&withoutTarget, &simulator, nullptr};
    Run(records, [&](CPageReSelectTarget&, DialogActor& d) {
        d.Pick(1143, "Tarnex Simulator");
        EXPECT_EQ(Model().m_mapTexts[0], "ROM RAM");
        EXPECT_EQ(Model().m_resourceTexts[0], "TMR0");
    });
}

// Without a plain default, the operating mode's entries for the address space come before those of
// the mode alone.
TEST_F(ReSelectTargetFilters, TheOperatingModeAndAddressSpaceChooseTheRomModes) {
    const struct {
        const char* name;
        const char* data;
        const char* romMode;
        int space = 0; // the project's address space: -1 is 64k, 0 is 1M
    } cases[] = {
        {"sized", "[Simulator]\nROM_MODE_MAX_1M=Wide mode|WIDE\nROM_MODE_MAX=Narrow mode|NARROW\n"
                  "[Mode]\nDEFAULT_MODE_MAX_1M=WIDE\nDEFAULT_MODE_MAX=NARROW\n", "Wide mode"},
        {"smallest size", "[Simulator]\nROM_MODE_MAX_64k=Small mode|SMALL\nROM_MODE_MAX=Narrow mode|NARROW\n"
                          "[Mode]\nDEFAULT_MODE_MAX_64k=SMALL\nDEFAULT_MODE_MAX=NARROW\n", "Small mode", -1},
        {"mode alone", "[Simulator]\nROM_MODE_MAX=Narrow mode|NARROW\n[Mode]\nDEFAULT_MODE_MAX=NARROW\n",
         "Narrow mode"},
    };
    CProjectSettings& settings = *GetGeneratorContext()->m_projectSettings;
    settings.m_operatingModeName = "Max";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.m_addressSpace = c.space;
        Write("Hardware/KX-3/KX3A.dat", c.data);
        ConfigurationRecord* records[] = {&withoutTarget, &simulator, nullptr};
        Run(records, [&](CPageReSelectTarget& page, DialogActor& d) {
            d.Pick(1143, "Tarnex Simulator");
            ASSERT_EQ(page.m_options.GetItemCount(), 6);
            EXPECT_EQ(std::string(page.m_options.GetItemText(2, 1).GetString()), c.romMode);
            EXPECT_EQ(std::string(Model().m_romModes[0].GetString()), c.romMode);
        });
    }
}

// The CPU data file is the project's CPU type's (after a group's "/"; the series' own for "Other"). A
// value is cut at 255 characters; a map stops at its first missing line or at the mode's count of
// lines; the Normal mode has entries of its own, and a Kalyx series takes the plain entries alone; an
// address space without a size name takes the mode's entries.
TEST_F(ReSelectTargetFilters, TheCpuDataIsReadForTheProjectsCpuAndMode) {
    const std::string longAddress = "0x" + std::string(300, 'F');
    const struct {
        const char* name;
        const char *series, *type, *mode, *file, *data;
        const char *romMode, *map;
        std::string address;
        int space = 0; // the project's address space: 4 is past the size names of the mode entries
    } cases[] = {
        {"group type", "KX-3", "Group/KX3B", "Max", "KX3B",
         "[Simulator]\nSIMIOADR=0x00ABCD00\n[Mode]\nDEFAULT_MODE=ONE\n"
         "MODE=ONE_4\n[Memory MAP]\nMAP_ONE_00=ROM\nMAP_ONE_01=RAM\nMAP_ONE_03=EXT\n",
         "", "ROM RAM", "0x00ABCD00"},
        {"other", "KX-3", "Other", "Max", "KX-3",
         "[Simulator]\nSIMIOADR=*\n[Mode]\nDEFAULT_MODE=ONE\nMODE=ONE_1\n"
         "[Memory MAP]\nMAP_ONE_00=FLASH\n",
         "", "FLASH", "0x0"},
        {"normal mode", "KX-3", "KX3B", "Normal", "KX3B",
         "[Simulator]\nROM_MODE_NORMAL=Plain mode|PLAIN\n"
         "[Mode]\nDEFAULT_MODE_NORMAL=PLAIN\nMODE=PLAIN_1\n[Memory MAP]\nMAP_PLAIN_00=FLASH\nMAP_PLAIN_01=EXTRA\n",
         "Plain mode", "FLASH", "0x0"},
        {"kalyx series", "Kalyx-2", "KX3B", "Normal", "KX3B",
         "[Simulator]\nROM_MODE_NORMAL=Plain mode|PLAIN\n"
         "[Mode]\nDEFAULT_MODE_NORMAL=PLAIN\nMODE=PLAIN_1\n[Memory MAP]\nMAP_PLAIN_00=FLASH\n",
         "", "", "0x0"},
        {"long value", "KX-3", "KX3B", "Max", "KX3B", nullptr, "", "", longAddress.substr(0, 255)},
        {"space past the size names", "KX-3", "KX3B", "Max", "KX3B",
         "[Simulator]\nROM_MODE_MAX=Narrow mode|NARROW\n[Mode]\nDEFAULT_MODE_MAX=NARROW\n", "Narrow mode", "",
         "0x0", 4},
    };
    CProjectSettings& settings = *GetGeneratorContext()->m_projectSettings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.m_cpuSeries = c.series;
        settings.m_cpuType = c.type;
        settings.m_operatingModeName = c.mode;
        settings.m_addressSpace = c.space;
        std::string data = c.data ? c.data : "[Simulator]\nSIMIOADR=" + longAddress + "\n";
        Write(std::string("Hardware/") + c.series + "/" + c.file + ".dat", data);
        Write(std::string("Hardware/") + c.series + "/Default.sim",
              "[Settings]\r\n1=Address\t[X|\"Simulator I/O address\"|<SimIOAdr>]\r\n"
              "2=ROM\t[C|\"On-chip ROM mode\"|<ROM Mode Select>:<ROM Mode Initial>]\r\n");
        ConfigurationRecord* records[] = {&withoutTarget, &simulator, nullptr};
        Run(records, [&](CPageReSelectTarget& page, DialogActor& d) {
            d.Pick(1143, "Tarnex Simulator");
            std::vector<std::string> shown;
            for (int row = 0; row < page.m_options.GetItemCount(); ++row)
                shown.push_back(page.m_options.GetItemText(row, 1).GetString());
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown[0], c.address);
            const CStringArray& romModes = Model().m_romModes;
            EXPECT_EQ(std::string(romModes.IsEmpty() ? "" : romModes[0].GetString()), c.romMode);
            EXPECT_EQ(std::string(Model().m_mapTexts[0].GetString()), c.map);
        });
        EXPECT_TRUE(ui.Boxes().empty());
    }
}

TEST_F(ReSelectTargetFilters, AMissingCpuDataFileIsReportedOncePerChange) {
    GetGeneratorContext()->m_projectSettings->m_cpuType = "KX3Z";
    ConfigurationRecord* records[] = {&withoutTarget, &simulator, nullptr};
    Run(records, [&](CPageReSelectTarget&, DialogActor& d) {
        d.Pick(1143, "Tarnex Simulator");
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text, "Cannot find CPU map information.");
        EXPECT_EQ(ui.Boxes()[0].caption, "WARNING");
        d.Pick(1143, "<none>");
        d.Pick(1143, "Tarnex Simulator");
        EXPECT_EQ(ui.Boxes().size(), 2u);
    });
}

} // namespace re_select_target_page_test
} // namespace
