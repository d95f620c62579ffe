// The address space the Vorta option page shows chosen when a mode's definition offers only some of
// the four: the second of the two small spaces only when both are offered.
#include <gtest/gtest.h>

#include <filesystem>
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
namespace vorta_space_choice_test {
using platform::DialogActor;
using Texts = std::vector<std::string>;

enum : int { IDC_MODE = 1061, IDC_SPACE = 1062 };

class VortaSpaceChoice : public sxtest::SheetUiTest {
protected:
    void TearDown() override {
        SheetUiTest::TearDown();
        ResetToolchainSelection();
    }
    // An Application's option page on core 0, its toolchain installed in `folder`, entered forward.
    void Show(const std::string& folder, const std::function<void(DialogActor&)>& script) {
        CGeneratorSheet& s = NewSheet(FamilyVorta, GetWizardProjectKind(ProjectApplication));
        Settings().m_projectKind = ProjectApplication;
        Settings().m_cpuGroupIndex = 0;
        Settings().m_definitionVariant = 1 | 4 | 8;
        s.m_pageCpu->m_seriesName = "V1";
        s.m_pageCpu->m_cpuType = "V1-20";
        CString installed = platform::ToWindowsPath(folder).c_str();
        ASSERT_EQ(ReadToolchainList(Settings().m_selectedToolchain[1], "6.2.0", "", installed), 0);
        GetGeneratorContext()->SetGeneratorFolder(installed);
        ASSERT_EQ(s.BuildCpuTypeLists(), 1);
        first.SetSheet(&s);
        s.AddPage(&first);
        s.m_lastActivePage = -1;
        ui.OnDialog([&](DialogActor& d) {
            // The sheet plans its own pages when it opens, so the page goes in after that.
            while (s.GetPageCount() > 1)
                s.RemovePage(s.GetPageCount() - 1);
            s.AddPage(s.m_pageOptionVorta.get());
            s.SetActivePage(1);
            script(d);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }

    sxtest::BlankPage first;
};

TEST_F(VortaSpaceChoice, OnlyBothSmallSpacesChooseTheSecond) {
    const struct {
        const char* definition; // after the Name line of the mode's CPU data
        Texts spaces;
        const char* chosen;
    } cases[] = {
        {"[Advanced(1M)]\r\nHeap Size=1\r\n[Advanced(4G)]\r\nHeap Size=1\r\n", {"1M byte", "4G byte"}, "1M byte"},
        {"Heap Size=1\r\n[Advanced(256M)]\r\nHeap Size=1\r\n",
         {"16M byte", "256M byte"},
         "16M byte"},
        {"Heap Size=1\r\n[Advanced(1M)]\r\nHeap Size=1\r\n[Advanced(256M)]\r\nHeap Size=1\r\n",
         {"1M byte", "16M byte", "256M byte"},
         "16M byte"},
    };
    const std::string installed = platform::testing::BinDir() + "/generator";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        std::string root = platform::testing::MakeTempDir("vorta");
        std::filesystem::copy(installed, root, std::filesystem::copy_options::recursive);
        platform::testing::WriteFile(root + "/Taldrek/Vorta/Profile/V1/V1-20A.pgd",
                                     std::string("[CPU Type Data]\r\nName=V1-20\r\n") + c.definition);
        Show(root, [&](DialogActor& d) {
            d.Pick(IDC_MODE, "Advanced");
            EXPECT_EQ(sxtest::ComboItems(d, IDC_SPACE), c.spaces);
            auto* spaces = static_cast<CComboBox*>(d.Control(IDC_SPACE));
            CString chosen;
            if (spaces->GetCurSel() >= 0) spaces->GetLBText(spaces->GetCurSel(), chosen);
            EXPECT_EQ(std::string(chosen.GetString()), c.chosen);
        });
        sheet.reset();
    }
    EXPECT_EQ(BoxTexts(), Texts{});
}
} // namespace vorta_space_choice_test
} // namespace
