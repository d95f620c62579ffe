// The re-generation sheet's target page: which sessions may be given a target, the targets and
// cores it offers, and what a choice or an edited option row writes into the target map and model.
#include <gtest/gtest.h>

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/ReGenTargetMap.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/pages/PageReSelectTarget.h"
#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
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
    platform::ScriptedUiDriver ui;
};

TEST_F(ReSelectTargetPage, OnlyASessionWithoutTargetShowsTheTargetControls) {
    struct Case {
        ConfigurationRecord* first;
        bool controls;
    } cases[] = {{&withoutTarget, true}, {&core0, false}};
    for (const Case& c : cases) {
        ConfigurationRecord* records[] = {c.first, &core1, nullptr};
        Run(records, [&](CPageReSelectTarget&, DialogActor& d) {
            EXPECT_EQ(Visible(d, 1000), !c.controls) << c.first->configuration;
            for (int id : {1141, 1143, 1147, 1148, 1152, 1145, 1150})
                EXPECT_EQ(Visible(d, id), c.controls) << c.first->configuration << " " << id;
        });
    }
}

TEST_F(ReSelectTargetPage, ChoosingATargetAndCoreStoresItForTheSession) {
    ConfigurationRecord* records[] = {&withoutTarget, &core0, &core1, &single, nullptr};
    Run(records, [&](CPageReSelectTarget& page, DialogActor& d) {
        EXPECT_EQ(Items(page.m_targets), (std::vector<std::string>{"<none>", "Orvi Probe", kEmulator}));
        d.Pick(1143, kEmulator);
        ASSERT_EQ(page.m_cores.GetCount(), 2);
        CString target, core, option;
        int selectable = 0;
        ASSERT_TRUE(Map().GetEntry("Release", target, core, selectable, option));
        EXPECT_EQ(target, kEmulator);
        EXPECT_EQ(core, "core0");
        EXPECT_EQ(option, "[C|\"Endian\"|\"Big\",\"Little\":0] [X|\"Base\"|0x0] [F|\"Kind\"|E1]");
        ASSERT_EQ(page.m_options.GetItemCount(), 3);
        EXPECT_EQ(page.m_options.GetItemText(0, 1), "Big");
        EXPECT_EQ(Model().GetTargetOptionValue(0, 2), "E1");

        d.Pick(1152, "core1");
        ASSERT_TRUE(Map().GetEntry("Release", target, core, selectable, option));
        EXPECT_EQ(core, "core1");

        // A target without cores offers "<single core>" and stores no core.
        d.Pick(1143, "Orvi Probe");
        EXPECT_EQ(page.m_cores.GetCount(), 1);
        ASSERT_TRUE(Map().GetEntry("Release", target, core, selectable, option));
        EXPECT_EQ(target, "Orvi Probe");
        EXPECT_EQ(core, "");
        EXPECT_EQ(option, "[I|\"Speed\"|4]");
        EXPECT_TRUE(Map().IsChanged());

        d.Pick(1143, "<none>");
        ASSERT_TRUE(Map().GetEntry("Release", target, core, selectable, option));
        EXPECT_EQ(target, "<none>");
        EXPECT_EQ(core, "");
        EXPECT_FALSE(Map().IsChanged());
        CStringArray names, targets, cores;
        Map().GetLists(names, targets, cores);
        ASSERT_EQ(targets.GetSize(), 4);
        EXPECT_EQ(targets[0], "<none>");
        EXPECT_EQ(cores[0], "");
    });
}

TEST_F(ReSelectTargetPage, EditedRowsAreWrittenBackIntoTheEntryAndModel) {
    ConfigurationRecord* records[] = {&withoutTarget, &core0, nullptr};
    Run(records, [&](CPageReSelectTarget& page, DialogActor& d) {
        d.Pick(1143, kEmulator);
        // A fixed row cannot be modified; a choice row can.
        d.ClickItem(1147, 2);
        EXPECT_FALSE(page.m_modify.IsWindowEnabled());
        d.ClickItem(1147, 0);
        EXPECT_TRUE(page.m_modify.IsWindowEnabled());
        d.Click(1148);
        CInPlaceCombo* combo = page.m_options.InPlaceCombo();
        ASSERT_NE(combo, nullptr);
        combo->SetCurSel(1);
        SendMessageA(page.m_options.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(combo->GetDlgCtrlID(), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
        EXPECT_EQ(page.m_options.GetItemText(0, 1), "Little");
        d.ClickItem(1147, 1); // the list changes: the page stores what it shows
        CString target, core, option;
        int selectable = 0;
        ASSERT_TRUE(Map().GetEntry("Release", target, core, selectable, option));
        EXPECT_EQ(option, "[C|\"Endian\"|\"Big\",\"Little\":1] [X|\"Base\"|0x0] [F|\"Kind\"|E1]");
        EXPECT_EQ(Model().GetTargetOptionValue(0, 0), "Little");
    });
}

} // namespace
