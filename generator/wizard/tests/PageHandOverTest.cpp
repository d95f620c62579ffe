// What the CPU page records for later pages: the chosen version's toolchain profile, a Tessel
// makefile import's commit; and the debugger option page's cell texts set by message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/OptionText.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/wizard/tests/SheetFixture.h"
#include "generator/wizard/tests/SheetUiTest.h"

namespace {
namespace page_hand_over_test {
using platform::DialogActor;

enum : int { IDC_VERSIONS = 8004, IDC_SERIES = 1060 };

class PageHandOver : public sxtest::SheetUiTest {
protected:
    void TearDown() override {
        SheetUiTest::TearDown();
        ResetToolchainSelection();
    }
    // The toolchain's versions, each with its row in the generator folder's PG.ini.
    void UseVersions(const char* toolchain, const std::vector<std::string>& versions, const std::string& folder) {
        keptVersions = versions;
        records.clear();
        for (const std::string& version : keptVersions)
            records.push_back(ToolchainRecord{0, "", toolchain, version.c_str(), "Z:\\tc", "", 0});
        pointers.clear();
        for (ToolchainRecord& r : records) pointers.push_back(&r);
        pointers.push_back(nullptr);
        CProjectSettings& settings = Settings();
        settings.SetToolchainRecords(pointers.data());
        settings.m_toolchainVersions.RemoveAll();
        for (const std::string& version : versions) settings.m_toolchainVersions.Add(version.c_str());
        settings.m_generatorFolder = sxtest::Win(folder);
        GetGeneratorContext()->SetGeneratorFolder(sxtest::Win(folder));
    }
    // Opens the sheet on the CPU page, behind a page of its own.
    void Open(CGeneratorSheet& s, const std::function<void(DialogActor&)>& script) {
        first.SetSheet(&s);
        s.AddPage(&first);
        s.AddPage(s.m_pageCpu.get());
        ui.OnDialog([&](DialogActor& d) {
            s.SetActivePage(s.m_pageCpu.get());
            ASSERT_EQ(s.GetActivePage(), s.m_pageCpu.get());
            script(d);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
    static std::string ToolchainProfile() {
        return GetGeneratorContext()->m_toolchainProfile->GetToolchainProfilePath().GetString();
    }

    // The records point into these texts.
    std::vector<std::string> keptVersions;
    std::vector<ToolchainRecord> records;
    std::vector<ToolchainRecord*> pointers;
    sxtest::BlankPage first;
};

// Each version has a profile of its own: the one of the version chosen is the one later pages read
// their phase options and build order from.
TEST_F(PageHandOver, TheChosenVersionsProfileIsRecorded) {
    std::string root = platform::testing::MakeTempDir("cpuversions");
    std::string rows = "[PGT Version]\r\nVersion=1.0\r\n[Toolchain]\r\n";
    const std::vector<std::string> versions = {"8.0", "9.0"};
    for (size_t i = 0; i < versions.size(); ++i) {
        std::string n = std::to_string(i + 1);
        rows += "Toolchain Name " + n + "=" + sxtest::kKalyxToolchain + "\r\nToolchain Version " + n + "=" +
                versions[i] + "\r\nProfile Folder " + n + "=Profile\r\nProfile Name " + n + "=tc" + versions[i] +
                ".ini\r\nGenerate File Folder " + n + "=Template\r\n";
        platform::testing::WriteFile(root + "/Profile/tc" + versions[i] + ".ini", "[KX-1]\r\nNumber=1\r\n1=K1A\r\n");
    }
    platform::testing::WriteFile(root + "/PG.ini", rows);
    platform::testing::WriteFile(root + "/Profile/K1A.pgd", "");
    platform::testing::WriteFile(root + "/Template/.keep", "");
    UseVersions(sxtest::kKalyxToolchain, versions, root);
    auto profileOf = [&](const std::string& version) {
        return std::string(sxtest::Win(root + "/Profile/tc" + version + ".ini").GetString());
    };
    Open(NewSheet(FamilyKalyx, ProjectApplication), [&](DialogActor& d) {
        // Byte-wise descending: 9.0 is chosen as the page opens.
        EXPECT_EQ(d.Text(IDC_VERSIONS), "9.0");
        EXPECT_EQ(ToolchainProfile(), profileOf("9.0"));
        d.Pick(IDC_VERSIONS, "8.0");
        EXPECT_EQ(ToolchainProfile(), profileOf("8.0"));
        d.Pick(IDC_VERSIONS, "9.0");
        EXPECT_EQ(ToolchainProfile(), profileOf("9.0"));
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

// A Tessel makefile import takes its CPU group from the page alone: the choice is committed and Next
// leaves the page.
TEST_F(PageHandOver, ATesselImportCommitsItsChoice) {
    const char tessel[] = "Corvane Tessel Standard Toolchain";
    UseVersions(tessel, {"1.0.0"}, platform::testing::BinDir() + "/generator");
    CGeneratorSheet& s = NewSheet(FamilyTessel, ProjectImportMakefile, 1);
    Open(s, [&](DialogActor& d) {
        ASSERT_GE(SendMessageA(d.Find(IDC_SERIES), LB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(s.m_pageCpu->CommitSelection(), 1);
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_NE(s.GetActivePage(), s.m_pageCpu.get());
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

// The in-place editor hands a cell's new text to the option page by message: row in the high word,
// column in the low word.
TEST_F(PageHandOver, TheDebuggerOptionPageTakesACellTextByMessage) {
    CGeneratorSheet& s = NewSheet(FamilyKalyx, ProjectApplication);
    CTargetSessionModel& model = *GetGeneratorContext()->m_targetModel;
    model.m_chosenTargets.Add("Tarnex");
    model.m_cores.Add("");
    model.m_configurationNames.Add("Tarnex");
    model.SetTargetOptionList(CTargetSessionModel::MakeTargetKey("Tarnex", ""),
                              new CParsedOptionList("[I|\"Baud\"|9600] [S|\"Port\"|COM1]"));
    first.SetSheet(&s);
    s.AddPage(&first);
    s.AddPage(s.m_pageDebuggerOption.get());
    ui.OnDialog([&](DialogActor& d) {
        s.SetActivePage(s.m_pageDebuggerOption.get());
        CPageDebuggerOption& page = *s.m_pageDebuggerOption;
        ASSERT_EQ(s.GetActivePage(), &page);
        ASSERT_EQ(page.m_options.GetItemCount(), 2);
        SendMessageA(page.GetSafeHwnd(), WM_USER + 18, MAKEWPARAM(1, 1), reinterpret_cast<LPARAM>("COM2"));
        EXPECT_EQ(page.m_options.GetItemText(1, 1), "COM2");
        EXPECT_EQ(page.m_options.GetItemText(0, 1), "9600");
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

} // namespace page_hand_over_test
} // namespace
