// The Vorta option page's custom SBR address at Next: the range it is held to follows the mode and,
// outside Normal mode, the address space chosen on the page.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
using platform::DialogActor;
using Texts = std::vector<std::string>;

enum : int { IDC_SBR = 1008, IDC_MODE = 1061, IDC_SPACE = 1062, IDC_SBR_ADDRESS = 8002 };

class VortaSbrRange : public sxtest::SheetUiTest {
protected:
    void TearDown() override {
        SheetUiTest::TearDown();
        ResetToolchainSelection();
    }
    // The option page of a V1-20 Enhanced Application on core 0 (the only core with an SBR range),
    // after a blank page and before another, with the installed toolchain.
    CGeneratorSheet& Make() {
        CGeneratorSheet& s = NewSheet(FamilyVorta, GetWizardProjectKind(ProjectEnhancedApplication));
        Settings().m_projectKind = ProjectEnhancedApplication;
        Settings().m_cpuGroupIndex = 0;
        Settings().m_definitionVariant = 1 | 4 | 8;
        s.m_pageCpu->m_seriesName = "V1";
        s.m_pageCpu->m_cpuType = "V1-20";
        s.m_projectName = "demo";
        CString installed = platform::ToWindowsPath(platform::testing::BinDir() + "/generator").c_str();
        EXPECT_EQ(ReadToolchainList(Settings().m_selectedToolchain[1], "6.2.0", "", installed), 0);
        GetGeneratorContext()->SetGeneratorFolder(installed);
        EXPECT_EQ(s.BuildCpuTypeLists(), 1);
        first.SetSheet(&s);
        blank.SetSheet(&s);
        s.AddPage(&first);
        s.m_lastActivePage = -1;
        return s;
    }
    // Shows the page entered forward, runs the script on it, presses Next and cancels; the page Next
    // led to.
    CPropertyPage* PressNext(CGeneratorSheet& s, const std::function<void(DialogActor&)>& script) {
        CPropertyPage* after = nullptr;
        ui.OnDialog([&](DialogActor& d) {
            while (s.GetPageCount() > 1) s.RemovePage(s.GetPageCount() - 1);
            s.AddPage(s.m_pageOptionVorta.get());
            s.AddPage(&blank);
            s.SetActivePage(1);
            script(d);
            d.Click(CGeneratorSheet::IDC_NEXT);
            after = s.GetActivePage();
            d.Click(IDCANCEL);
        });
        s.DoModal();
        return after;
    }

    sxtest::BlankPage first, blank;
};

// Each mode's range ends at its own highest address: Normal at H'FF00 whatever space the page last
// showed, the others at the top of the chosen space. The top itself is taken, one step beyond it is
// refused with the range.
TEST_F(VortaSbrRange, TheCustomAddressIsHeldToTheRangeOfTheModeAndSpace) {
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
        CGeneratorSheet& s = Make();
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

} // namespace
