// The new-project target pages as they open: the filters preset to the project's CPU narrow the list
// at once, and the Tessel group's page shows the external debugger the project chose.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "generator/engine/AddonLibrary.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetFixture.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/afx/InputActions.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace target_selection_page_test {
using platform::DialogActor;
using Texts = std::vector<std::string>;

enum : int { IDC_TARGETS = 1113, IDC_EXTERNAL_DEBUGGERS = 1114, IDC_TYPE_FILTER = 1140, IDC_CPU_FILTER = 1142 };

// Tests call Make once the project settings they need are in place, queue a script with
// ui.OnDialog, then call DoModal, which blocks while the script runs against the open page.
// Scripts end by clicking Cancel so that DoModal can return.
class TargetSelectionPage : public sxtest::SheetUiTest {
protected:
    // A sheet of the family showing `page` first, over the two host targets.
    CGeneratorSheet& Make(int family, CPropertyPage* (*page)(CGeneratorSheet&)) {
        // The toolchain name has to agree with the family set below, so both are derived from the
        // same argument.
        Settings().m_selectedToolchain[1] = family == FamilyKalyx ? "Taldrek Kalyx RISC engine Standard Toolchain"
                                                                  : "Corvane Tessel Standard Toolchain";
        Settings().m_familyKind = family;
        Settings().m_projectKind = ProjectApplication;
        CStringArray names, none;
        // The array's last slot is the null terminator, so the loop skips it rather than reading a
        // name through it.
        for (TargetRecord* record : records)
            if (record) names.Add(record->name);
        // The model receives the fixture's own null-terminated array, so a test may still change a
        // record, as with emulator.options, before it calls Make.
        GetGeneratorContext()->m_targetModel->SetHostTargets(records);
        // Assigning here replaces the sheet of an earlier Make call, so a reference or page
        // obtained from that one must not be used afterwards.
        sheet = std::make_unique<CGeneratorSheet>(family, "", names, none, nullptr);
        sheet->m_wizardProjectKind = ProjectApplication;
        sheet->m_toolchainMajor = 7;
        while (sheet->GetPageCount() > 0) sheet->RemovePage(0);
        // The page is looked up now because it belongs to the sheet just built. With the other
        // pages removed it lands at index 0, where tests fetch it with GetPage(0).
        sheet->AddPage(page(*sheet));
        sheet->m_lastActivePage = 0;
        return *sheet;
    }

    TargetRecord emulator{0, 0, "Tarnex Emulator", nullptr, nullptr};
    TargetRecord probe{0, 0, "Orvi Probe", nullptr, nullptr};
    TargetRecord* records[3] = {&emulator, &probe, nullptr};
};

// Passed to Make as a function, since the page pointer does not exist until Make has constructed
// its sheet.
CPropertyPage* TaldrekPage(CGeneratorSheet& s) {
    return s.m_pageSelectTargetTaldrek.get();
}
CPropertyPage* TesselPage(CGeneratorSheet& s) {
    return s.m_pageSelectTarget.get();
}

// The type filter starts at the project's CPU series and the list shows its targets only.
TEST_F(TargetSelectionPage, TheProjectsSeriesNarrowsTheListAsThePageOpens) {
    std::string folder = platform::testing::MakeTempDir("targets");
    // Each entry pairs a filter name with text found in target names: "KX-3" keeps "Tarnex
    // Emulator" and "Probe" keeps "Orvi Probe".
    platform::testing::WriteFile(folder + "/PG.ini", "[Target Filter]\r\n1=KX-3|Tarnex\r\n2=Probe|Orvi\r\n");
    GetGeneratorContext()->SetGeneratorFolder(platform::ToWindowsPath(folder).c_str());
    // Set before the page opens, because the preset filter is what this test checks; nothing in
    // the script picks one.
    Settings().m_cpuSeries = "KX-3";
    CGeneratorSheet& s = Make(FamilyKalyx, TaldrekPage);
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_EQ(d.Text(IDC_TYPE_FILTER), "KX-3");
        EXPECT_EQ(sxtest::ListItems(d.Find(IDC_TARGETS), false), Texts{"Tarnex Emulator"});
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(s.DoModal(), IDCANCEL);
}

// On both pages a type or CPU the user picks narrows the list at once; "All Targets" shows every
// target again.
TEST_F(TargetSelectionPage, PickedFiltersNarrowTheListAtOnce) {
    std::string folder = platform::testing::MakeTempDir("targets");
    platform::testing::WriteFile(folder + "/PG.ini", "[Target Filter]\r\n1=KX-3|Tarnex\r\n2=Probe|Orvi\r\n"
                                                     "[Target CPU Filter]\r\n1=KX-3=KX3A\r\n");
    GetGeneratorContext()->SetGeneratorFolder(platform::ToWindowsPath(folder).c_str());
    // KX3F appears nowhere in PG.ini, so the CPU filter can offer it only through this option
    // text, while KX3A comes from the ini section.
    emulator.options = "Target CPU (Tarnex Emulator) 1=KX-3=KX3F";
    for (bool tessel : {false, true}) {
        SCOPED_TRACE(tessel ? "Tessel" : "Taldrek");
        CGeneratorSheet& s = tessel ? Make(FamilyTessel, TesselPage) : Make(FamilyKalyx, TaldrekPage);
        ui.OnDialog([&](DialogActor& d) {
            auto targets = [&] { return sxtest::ListItems(d.Find(IDC_TARGETS), false); };
            EXPECT_EQ(d.Text(IDC_TYPE_FILTER), "All Targets");
            // The expected order is by name, although the records array holds the emulator first.
            // The extra parentheses keep the macro from splitting the braced list at its comma.
            EXPECT_EQ(targets(), (Texts{"Orvi Probe", "Tarnex Emulator"}));
            d.Pick(IDC_TYPE_FILTER, "Probe");
            EXPECT_EQ(targets(), Texts{"Orvi Probe"});
            d.Pick(IDC_TYPE_FILTER, "KX-3");
            EXPECT_EQ(targets(), Texts{"Tarnex Emulator"});
            // The emulator names KX3F only.
            d.Pick(IDC_CPU_FILTER, "KX3A");
            // An empty result still yields one placeholder row, so the comparison is with "No
            // items" and not with an empty list.
            EXPECT_EQ(sxtest::ListItems(d.Find(IDC_TARGETS), false), Texts{"No items"});
            d.Pick(IDC_CPU_FILTER, "KX3F");
            EXPECT_EQ(targets(), Texts{"Tarnex Emulator"});
            // The CPU filter still stands at KX3F here. Orvi Probe names no CPU, so its return
            // shows that "All Targets" lifts that restriction too.
            d.Pick(IDC_TYPE_FILTER, "All Targets");
            EXPECT_EQ(targets(), (Texts{"Orvi Probe", "Tarnex Emulator"}));
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(s.DoModal(), IDCANCEL);
    }
}

// The external debugger the project holds is the one shown.
TEST_F(TargetSelectionPage, TheTesselPageShowsTheProjectsExternalDebugger) {
    CStringArray& debuggers = GetGeneratorContext()->m_addonLibrary->m_debuggerNames;
    debuggers.RemoveAll();
    for (const char* name : {"none", "Probe A", "Probe B"}) debuggers.Add(name);
    // A zero-based index into the names added above: 1 is "Probe A". A nonzero value tells the
    // stored choice apart from a default first entry.
    GetGeneratorContext()->m_targetModel->m_externalDebugger = 1;
    CGeneratorSheet& s = Make(FamilyTessel, TesselPage);
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_EQ(sxtest::ListItems(d.Find(IDC_EXTERNAL_DEBUGGERS), false), (Texts{"none", "Probe A", "Probe B"}));
        // LB_GETCURSEL gives the zero-based selection, or LB_ERR (-1) when nothing is selected.
        EXPECT_EQ(SendMessageA(d.Find(IDC_EXTERNAL_DEBUGGERS), LB_GETCURSEL, 0, 0), 1);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(s.DoModal(), IDCANCEL);
}

// Back forgets the checked targets on both pages, and the Tessel page's external debugger goes back
// to the first entry.
TEST_F(TargetSelectionPage, BackForgetsTheCheckedTargetsAndTheDebugger) {
    CStringArray& debuggers = GetGeneratorContext()->m_addonLibrary->m_debuggerNames;
    debuggers.RemoveAll();
    for (const char* name : {"none", "Probe A"}) debuggers.Add(name);
    for (bool tessel : {false, true}) {
        SCOPED_TRACE(tessel ? "Tessel" : "Taldrek");
        CGeneratorSheet& s = tessel ? Make(FamilyTessel, TesselPage) : Make(FamilyKalyx, TaldrekPage);
        // The unchecked downcast relies on Make leaving the requested page at index 0, and on both
        // pages deriving from CTargetSelectionPage.
        auto& page = static_cast<CTargetSelectionPage&>(*s.GetPage(0));
        CStringArray before, after;
        // Stays -1 in the Taldrek pass, which has no debugger list to read; the last check expects
        // exactly that.
        int debugger = -1;
        ui.OnDialog([&](DialogActor& d) {
            platform::ClickCheckBox(d, IDC_TARGETS, 0);
            page.m_targets.GetCheckedTargets(before);
            // Moves off entry 0 first, otherwise the reset to 0 could not be observed.
            if (tessel) s.m_pageSelectTarget->m_externalDebuggers.SetCurSel(1);
            // Called directly, as a sheet with a single page has no earlier page to go back to.
            page.OnWizardBack();
            page.m_targets.GetCheckedTargets(after);
            if (tessel) debugger = s.m_pageSelectTarget->m_externalDebuggers.GetCurSel();
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(s.DoModal(), IDCANCEL);
        // Proves the click really checked a target, without which the zero count after Back would
        // mean nothing.
        EXPECT_EQ(before.GetSize(), 1);
        EXPECT_EQ(after.GetSize(), 0);
        EXPECT_EQ(debugger, tessel ? 0 : -1);
    }
}

// Leaving either page hands the checked targets to the model, and the Tessel page its debugger.
TEST_F(TargetSelectionPage, LeavingThePageStoresTheCheckedTargets) {
    CStringArray& debuggers = GetGeneratorContext()->m_addonLibrary->m_debuggerNames;
    debuggers.RemoveAll();
    for (const char* name : {"none", "Probe A"}) debuggers.Add(name);
    for (bool tessel : {false, true}) {
        SCOPED_TRACE(tessel ? "Tessel" : "Taldrek");
        CTargetSessionModel& model = *GetGeneratorContext()->m_targetModel;
        // The model outlives each pass of the loop, so the choices are cleared here; otherwise the
        // Tessel pass could succeed on what the Taldrek pass stored.
        model.SelectTargets(CStringArray());
        model.m_externalDebugger = 0;
        CGeneratorSheet& s = tessel ? Make(FamilyTessel, TesselPage) : Make(FamilyKalyx, TaldrekPage);
        auto& page = static_cast<CTargetSelectionPage&>(*s.GetPage(0));
        CStringArray checked;
        ui.OnDialog([&](DialogActor& d) {
            platform::ClickCheckBox(d, IDC_TARGETS, 0);
            page.m_targets.GetCheckedTargets(checked);
            if (tessel) s.m_pageSelectTarget->m_externalDebuggers.SetCurSel(1);
            // Invoked by hand while the dialog is open, so the store is triggered before Cancel
            // closes the sheet.
            page.OnKillActive();
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(s.DoModal(), IDCANCEL);
        // ASSERT rather than EXPECT, because the comparison below reads element 0 of both arrays.
        ASSERT_EQ(checked.GetSize(), 1);
        ASSERT_EQ(model.m_chosenTargets.GetSize(), 1);
        EXPECT_EQ(model.m_chosenTargets[0], checked[0]);
        // The Taldrek pass must leave the 0 set at the top of the loop, while the Tessel pass
        // stores the selected index 1.
        EXPECT_EQ(model.m_externalDebugger, tessel ? 1 : 0);
    }
}

} // namespace target_selection_page_test
} // namespace
