// The new-session wizard's option page for the session's own target: a target that carries a core
// and the Vorta family's mode rows that Finish hands to the target model.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/OptionText.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/SessionSheet.h"
#include "generator/wizard/tests/SheetFixture.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/afx/App.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
namespace session_sheet_target_test {
using platform::DialogActor;
using sxtest::Win;

enum : int { IDC_OPTIONS = 1147, IDC_MODIFY = 1148, IDC_FINISH = 1000, IDC_NEXT = 12324 };

class SessionTarget : public sxtest::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
    }
    void TearDown() override {
        sheet.reset();
        SheetFixture::TearDown();
        platform::RegisterResourceModule(AfxGetResourceHandle(), nullptr);
    }
    CTargetSessionModel& Model() { return *Context().m_targetModel; }
    // The session's target, chosen as the session flow chooses it.
    void UseTarget(TargetRecord& record) {
        records[0] = &record;
        Model().SetHostTargets(records);
        CStringArray names;
        names.Add(record.name);
        Model().SelectTargets(names);
    }
    // Runs a sheet for the target through the script; answers the sheet's result.
    int Run(int family, const char* target, const char* core, const std::function<void(DialogActor&)>& script) {
        sheet = std::make_unique<CSessionSheet>(family, "Session1", Win(root), target, core, CStringArray(), nullptr);
        ui.OnDialog([&](DialogActor& d) {
            script(d);
            if (d.IsOpen() && IsWindowVisible(d.Window())) d.Click(IDCANCEL);
        });
        sheet->DoModal();
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
        return sheet->m_result;
    }
    CEditableListCtrl& List() { return sheet->m_pageOption->m_list; }
    // A Kalyx project whose session target carries its core.
    void UseDualTarget() {
        UseToolchain(FamilyKalyx, "[KX-3]\r\nNumber=1\r\n1=KX3A\r\n");
        Write("Profile/KX3A.pgd", "[CPU Type Data]\r\n");
        Settings().m_generatorFolder = Win(root);
        UseTarget(dual);
    }
    // The options stored for the target and its core.
    std::string DualOptions() {
        const CParsedOptionList* stored = Model().FindTargetOptionList("Tarnex Dual\tCPU1");
        return stored ? stored->GetOptionString().GetString() : "<none>";
    }

    TargetRecord* records[2] = {nullptr, nullptr};
    // Kind 1: the host's target carries its core (the model drops the core of any other kind).
    TargetRecord dual{0, 1, "Tarnex Dual", "CPU1", "Tarnex Dual=[I|\"Baud\"|9600] [X|\"Base\"|0x0]\n"};
    std::unique_ptr<CSessionSheet> sheet;
    platform::ScriptedUiDriver ui;
};

// A target that carries a core keeps its options under the target and the core: the page lists them
// and Finish stores the edited ones there.
TEST_F(SessionTarget, ATargetWithACoreListsAndStoresItsOptions) {
    UseDualTarget();
    int result = Run(FamilyKalyx, "Tarnex Dual", "CPU1", [&](DialogActor& d) {
        d.Click(IDC_NEXT);
        ASSERT_EQ(List().GetItemCount(), 2);
        EXPECT_EQ(List().GetItemText(0, 0), "Baud");
        d.DoubleClickItem(IDC_OPTIONS, 1);
        CInPlaceEdit* edit = List().InPlaceEdit();
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText("1a");
        SetFocus(List().GetSafeHwnd());
        d.Click(IDC_FINISH);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(DualOptions(), "[I|\"Baud\"|9600] [X|\"Base\"|0x0000001A]");
}

// A value still in its in-place editor when Finish is pressed is stored with the target.
TEST_F(SessionTarget, AnEditStillOpenAtFinishIsStored) {
    UseDualTarget();
    int result = Run(FamilyKalyx, "Tarnex Dual", "CPU1", [&](DialogActor& d) {
        d.Click(IDC_NEXT);
        d.ClickItem(IDC_OPTIONS, 1).Click(IDC_MODIFY).Type(19998, "1a");
        sxtest::PressKeepingFocus(d, IDC_FINISH);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(DualOptions(), "[I|\"Baud\"|9600] [X|\"Base\"|0x0000001A]");
}

// On the Vorta family's first core the simulator's operating mode row, as the user leaves it, is the
// mode the target model gets, not the default it was listed with.
TEST_F(SessionTarget, TheVortaOperatingModeRowReachesTheModel) {
    UseToolchain(FamilyVorta, "[V1]\r\nNumber=1\r\n1=V1-20\r\n");
    Settings().m_generatorFolder = Win(root);
    Write("Profile/V1-20A.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n[Advanced(1M)]\r\nHeap Size=1\r\n");
    Write("Hardware/V1/V1-20.sim", "[Settings]\r\n"
                                   "1=I/O\t[S|\"Simulator I/O\"|<SimIO String>]\r\n"
                                   "2=Mode\t[S|\"Operating mode\"|<Operating Mode>]\r\n");
    TargetRecord simulator{0, 0, "Tarnex Simulator", "", ""};
    UseTarget(simulator);
    int result = Run(FamilyVorta, "Tarnex Simulator", "", [&](DialogActor& d) {
        d.Click(IDC_NEXT);
        ASSERT_EQ(List().GetItemCount(), 2);
        EXPECT_EQ(List().GetItemText(1, 1), "Advanced");
        d.DoubleClickItem(IDC_OPTIONS, 1);
        CInPlaceEdit* edit = List().InPlaceEdit();
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText("Maximum");
        SetFocus(List().GetSafeHwnd());
        EXPECT_EQ(List().GetItemText(1, 1), "Maximum");
        d.Click(IDC_FINISH);
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(Model().m_mcuModes.GetSize(), 1);
    EXPECT_EQ(Model().m_mcuModes[0], 3u);
}

} // namespace session_sheet_target_test
} // namespace
