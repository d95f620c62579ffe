// The Vorta option page's Next and mode choice against the installed toolchain: which CPU definition
// each core reads, what Next stores, the range a custom SBR address is held to, and what the page does
// when a definition, the generation plan or a text it needs is missing.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/afx/InputActions.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace vorta_option_page_test {
using platform::DialogActor;
using Texts = std::vector<std::string>;

enum : int { IDC_SBR = 1008, IDC_MODE = 1061, IDC_SPACE = 1062, IDC_FLAGS = 1313, IDC_SBR_ADDRESS = 8002 };
enum : UINT { IDS_OTHER = 100 };
const char kInternalError[] = "Internal Error.\nProject Generator failed to run.";

class VortaOptionPage : public sxtest::SheetUiTest {
protected:
    void TearDown() override {
        SheetUiTest::TearDown();
        ResetToolchainSelection();
    }
    // The option page of a V1-20 project (an Application unless told) on core `core`, after a blank
    // page and before another; the toolchain is the one installed in `folder`.
    CGeneratorSheet& Make(int core, const std::string& folder, int kind = ProjectApplication) {
        CGeneratorSheet& s = NewSheet(FamilyVorta, GetWizardProjectKind(kind));
        Settings().m_projectKind = kind;
        Settings().m_cpuGroupIndex = core;
        Settings().m_definitionVariant = 1 | 4 | 8;
        s.m_pageCpu->m_seriesName = "V1";
        s.m_pageCpu->m_cpuType = "V1-20";
        s.m_projectName = "demo";
        CString installed = platform::ToWindowsPath(folder).c_str();
        EXPECT_EQ(ReadToolchainList(Settings().m_selectedToolchain[1], "6.2.0", "", installed), 0);
        GetGeneratorContext()->SetGeneratorFolder(installed);
        EXPECT_EQ(s.BuildCpuTypeLists(), 1);
        first.SetSheet(&s);
        blank.SetSheet(&s);
        s.AddPage(&first);
        s.m_lastActivePage = -1;
        return s;
    }
    // Shows the page entered forward; the sheet plans its own pages when it opens, so they go first.
    void Enter(CGeneratorSheet& s) {
        while (s.GetPageCount() > 1) s.RemovePage(s.GetPageCount() - 1);
        s.AddPage(s.m_pageOptionVorta.get());
        s.AddPage(&blank);
        s.SetActivePage(1);
    }
    // Shows the page, runs the script on it, presses Next and cancels; the page Next led to.
    CPropertyPage* PressNext(CGeneratorSheet& s, const std::function<void(DialogActor&)>& script = {}) {
        CPropertyPage* after = nullptr;
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            if (script) script(d);
            d.Click(CGeneratorSheet::IDC_NEXT);
            after = s.GetActivePage();
            d.Click(IDCANCEL);
        });
        s.DoModal();
        return after;
    }
    std::string Installed() const { return platform::testing::BinDir() + "/generator"; }
    std::string Definition() const {
        std::string path = GetGeneratorContext()->m_toolchainProfile->GetProfilePath().GetString();
        return path.substr(path.rfind('\\') + 1);
    }
    void UseDefinition(const char* name) {
        GetGeneratorContext()->m_toolchainProfile->ExpandSeriesFolder(
            platform::ToWindowsPath(Installed() + "/Taldrek/Vorta/Profile/V1/" + name).c_str());
    }

    sxtest::BlankPage first, blank;
};

// Next on cores 0 and 3 to 5 reads the definition of the mode shown (core 2 one for every mode); the
// other cores go on with the definition chosen before.
TEST_F(VortaOptionPage, NextKeepsTheChosenDefinitionOnCoresWithoutModeDefinitions) {
    const struct {
        int core;
        const char* definition;
    } cases[] = {{0, "V1-20N.pgd"}, {3, "V1-20N.pgd"}, {4, "V1-20N.pgd"}, {5, "V1-20N.pgd"},
                 {1, "V1d.pgd"},    {6, "V1d.pgd"},    {7, "V1d.pgd"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.core);
        CGeneratorSheet& s = Make(c.core, Installed());
        UseDefinition("V1d.pgd");
        EXPECT_EQ(PressNext(s, [](DialogActor& d) { EXPECT_EQ(d.Text(IDC_MODE), "Normal"); }), &blank);
        EXPECT_EQ(Definition(), c.definition);
        EXPECT_EQ(BoxTexts(), Texts{});
        sheet.reset();
    }
}

// The definition read at Next is named after the series for the CPU type "Other" and for a
// Demonstration (with a "d").
TEST_F(VortaOptionPage, OtherCpusAndDemonstrationsReadTheSeriesDefinition) {
    std::string root = platform::testing::MakeTempDir("vorta");
    std::filesystem::copy(Installed(), root, std::filesystem::copy_options::recursive);
    std::string series = root + "/Taldrek/Vorta/Profile/V1/";
    std::filesystem::copy_file(series + "V1-20N.pgd", series + "V1N.pgd");
    const struct {
        const char* cpuType;
        int kind, core;
        const char* definition;
    } cases[] = {{"Other", ProjectApplication, 0, "V1N.pgd"}, {"V1-20", ProjectDemonstration, 2, "V1d.pgd"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        CGeneratorSheet& s = Make(c.core, root, c.kind);
        s.m_pageCpu->m_cpuType = c.cpuType;
        EXPECT_EQ(PressNext(s), &blank);
        EXPECT_EQ(Definition(), c.definition);
        sheet.reset();
    }
}

// Next stores each check item as 1 when checked and 0 when not.
TEST_F(VortaOptionPage, NextStoresTheCheckedItems) {
    CGeneratorSheet& s = Make(3, Installed(), ProjectEnhancedApplication);
    EXPECT_EQ(PressNext(s, [](DialogActor& d) {
                  for (int item : {1, 4, 7}) platform::ClickCheckBox(d, IDC_FLAGS, item);
              }),
              &blank);
    EXPECT_EQ(std::vector<int>(std::begin(Settings().m_optionFlags), std::end(Settings().m_optionFlags)),
              (std::vector<int>{0, 1, 0, 0, 1, 0, 0, 1}));
}

// Entered forward again, the page shows every check item at its default, cleared.
TEST_F(VortaOptionPage, EnteredForwardAgainTheItemsAreCleared) {
    CGeneratorSheet& s = Make(3, Installed(), ProjectEnhancedApplication);
    std::vector<int> checks;
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        for (int item : {1, 4}) platform::ClickCheckBox(d, IDC_FLAGS, item);
        d.Click(CGeneratorSheet::IDC_BACK);
        d.Click(CGeneratorSheet::IDC_NEXT);
        ASSERT_EQ(s.GetActivePage(), s.m_pageOptionVorta.get());
        auto* flags = static_cast<CCheckListBox*>(d.Control(IDC_FLAGS));
        for (int item = 0; item < flags->GetCount(); ++item) checks.push_back(flags->GetCheck(item));
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(checks, std::vector<int>(8, 0));
}

// An SBR address put in longer than the field takes is refused at Next.
TEST_F(VortaOptionPage, NextRefusesAnSbrAddressLongerThanTenCharacters) {
    CGeneratorSheet& s = Make(0, Installed(), ProjectEnhancedApplication);
    EXPECT_EQ(PressNext(s, [](DialogActor& d) { d.Control(IDC_SBR_ADDRESS)->SetWindowText("H'0000FF0000"); }),
              s.m_pageOptionVorta.get());
    EXPECT_EQ(ui.Boxes().size(), 1u);
}

// A generation plan the toolchain does not describe keeps the user on the page.
TEST_F(VortaOptionPage, NextWithAnUnreadablePlanIsAnInternalError) {
    CGeneratorSheet& s = Make(6, Installed());
    UseDefinition("V1-20N.pgd");
    std::string folder = platform::testing::MakeTempDir("plan");
    platform::testing::WriteFile(folder + "/tc.ini", "[Generation Files]\r\n");
    s.m_profilePath = platform::ToWindowsPath(folder + "/tc.ini").c_str();
    EXPECT_EQ(PressNext(s), s.m_pageOptionVorta.get());
    EXPECT_EQ(BoxTexts(), Texts{kInternalError});
}

// An Application lists the spaces whose heap the mode's definition describes; a definition that
// describes none is an internal error, with nothing listed.
TEST_F(VortaOptionPage, AModesDefinitionWithoutAnyHeapListsNoSpace) {
    std::string root = platform::testing::MakeTempDir("vorta");
    std::filesystem::copy(Installed(), root, std::filesystem::copy_options::recursive);
    platform::testing::WriteFile(root + "/Taldrek/Vorta/Profile/V1/V1-20A.pgd", "[CPU Type Data]\r\nName=V1-20\r\n");
    CGeneratorSheet& s = Make(0, root);
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        EXPECT_EQ(BoxTexts(), Texts{});
        d.Pick(IDC_MODE, "Advanced");
        EXPECT_EQ(sxtest::ComboItems(d, IDC_SPACE), Texts{});
        EXPECT_TRUE(d.Enabled(IDC_SPACE));
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(BoxTexts(), Texts{kInternalError});
}

// Without the "Other" text the page cannot name a definition: a mode other than Normal lists no space,
// and Next keeps the user on the page.
TEST_F(VortaOptionPage, WithoutTheOtherTextNoSpaceIsListedAndNextStays) {
    CGeneratorSheet& s = Make(3, Installed(), ProjectEnhancedApplication);
    sxtest::ResourcesWithout texts(IDS_OTHER);
    // Advanced is the only mode, chosen as the page opens.
    Settings().m_definitionVariant = 3;
    CPropertyPage* after = nullptr;
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        EXPECT_EQ(sxtest::ComboItems(d, IDC_MODE), Texts{"Advanced"});
        EXPECT_EQ(sxtest::ComboItems(d, IDC_SPACE), Texts{});
        EXPECT_EQ(BoxTexts(), Texts{kInternalError});
        d.Click(CGeneratorSheet::IDC_NEXT);
        after = s.GetActivePage();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(after, s.m_pageOptionVorta.get());
    EXPECT_EQ(BoxTexts(), Texts(2, kInternalError));
}

// Each mode's range ends at its own highest address: Normal at H'FF00 whatever space the page last
// showed, the others at the top of the chosen space. The top itself is taken, one step beyond it is
// refused with the range.
TEST_F(VortaOptionPage, TheCustomAddressIsHeldToTheRangeOfTheModeAndSpace) {
    const struct {
        const char* mode;
        const char* space; // nullptr: Normal has none
        const char* address;
        const char* refusal; // nullptr: taken
    } cases[] = {
        {"Normal", nullptr, "H'FF00", nullptr},
        {"Normal", nullptr, "H'10000", "Please enter an integer between 0 and FF00."},
        {"Advanced", "1M byte", "H'FFF00", nullptr},
        {"Advanced", "1M byte", "H'100000", "Please enter an integer between 0 and FFF00."},
        {"Advanced", "16M byte", "H'1000000", "Please enter an integer between 0 and FFFF00."},
        {"Maximum", "256M byte", "H'10000000", "Please enter an integer between 0 and FFFFF00."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.address);
        // An Enhanced Application on core 0, the only core with an SBR range.
        CGeneratorSheet& s = Make(0, Installed(), ProjectEnhancedApplication);
        size_t shown = BoxTexts().size();
        CPropertyPage* after = PressNext(s, [&](DialogActor& d) {
            // A space of another mode is shown first, so Normal cannot borrow the one it needs.
            d.Pick(IDC_MODE, "Maximum");
            d.Pick(IDC_MODE, c.mode);
            if (c.space) d.Pick(IDC_SPACE, c.space);
            d.Pick(IDC_SBR, "Custom");
            d.Control(IDC_SBR_ADDRESS)->SetWindowText(c.address);
        });
        EXPECT_EQ(after, c.refusal ? static_cast<CPropertyPage*>(s.m_pageOptionVorta.get()) : &blank);
        Texts boxes = BoxTexts();
        EXPECT_EQ(Texts(boxes.begin() + static_cast<std::ptrdiff_t>(shown), boxes.end()),
                  c.refusal ? Texts{c.refusal} : Texts{});
        if (!c.refusal) {
            EXPECT_EQ(Settings().m_sbrAddress, c.address);
        }
        sheet.reset();
    }
}

// Default chosen again after a custom address puts the default address back, and Next stores it.
TEST_F(VortaOptionPage, DefaultAgainPutsTheDefaultSbrAddressBack) {
    CGeneratorSheet& s = Make(0, Installed(), ProjectEnhancedApplication);
    std::string before, after;
    PressNext(s, [&](DialogActor& d) {
        before = d.Text(IDC_SBR_ADDRESS);
        d.Pick(IDC_SBR, "Custom");
        d.Control(IDC_SBR_ADDRESS)->SetWindowText("H'1000");
        d.Pick(IDC_SBR, "Default");
        after = d.Text(IDC_SBR_ADDRESS);
    });
    EXPECT_NE(before, "H'1000");
    EXPECT_EQ(after, before);
    EXPECT_EQ(Settings().m_sbrAddress, before.c_str());
    EXPECT_EQ(Settings().m_sbrMode, 0);
}

} // namespace vorta_option_page_test
} // namespace
