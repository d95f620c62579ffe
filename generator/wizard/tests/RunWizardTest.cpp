// Runs of the new-project wizard as the generator's RunGenerator starts them, on the installed
// toolchains, driven through its pages by the scripted driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "generator/engine/CompilerOptionSet.h"
#include "generator/engine/ExportCall.h"
#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/OptionList.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/SummaryDialog.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/afx/InputActions.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace run_wizard_test {
using platform::DialogActor;

const char kKalyx[] = "Taldrek Kalyx RISC engine Standard Toolchain";
const char kKalyxFamily[] = "KALYX RISC ENGINE";

class RunWizard : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
        setenv("SX_TEST_COMCTL_VERSION", "6.0", 1);
        RegisterWizardSheets();
        generatorFolder = platform::ToWindowsPath(platform::testing::BinDir() + "/generator");
        projectFolder = platform::ToWindowsPath(platform::testing::MakeTempDir("project"));
        // The IDE's project-types query names the generator's folder before any run.
        GetGeneratorApp().SetGeneratorFolder(generatorFolder.c_str());
    }
    void TearDown() override { sxtest::EndWizardRun(ui); }
    int Run(const char* family, const char* toolchain, const char* version, const char* projectType,
            TargetRecord** targets = nullptr) {
        static ToolchainRecord record{};
        record = ToolchainRecord{0, "", toolchain, version, toolchainFolder.c_str(), "", 0};
        static ToolchainRecord* toolchains[] = {&record, nullptr};
        std::string help = generatorFolder + "\\Scaffex.hlp";
        int position = -1;
        return RunGeneratorBody(family, toolchain, projectType, "demo", projectFolder.c_str(), generatorFolder.c_str(),
                                help.c_str(), nullptr, toolchains, targets, nullptr, &position);
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : ui.Boxes()) texts.push_back(box.text);
        return texts;
    }
    // A makefile of the given lines, the answer to the file dialog of the import page. Drive Z: names
    // the Unix root, where the make-rule parser finds the makefile.
    // A makefile and the sources it names (the page is left only with each of them there).
    void AnswerMakefile(const std::string& lines) {
        const std::string folder = platform::testing::MakeTempDir("make");
        std::string makefile = folder + "/app.mak";
        platform::testing::WriteFile(makefile, lines);
        for (size_t at = 0; at < lines.size();) {
            const size_t end = lines.find('\n', at);
            platform::testing::WriteFile(folder + "/" + lines.substr(at, lines.find('|', at) - at), "");
            at = end == std::string::npos ? lines.size() : end + 1;
        }
        std::string chosen = "Z:" + makefile;
        std::replace(chosen.begin(), chosen.end(), '/', '\\');
        ui.AnswerFile(chosen);
    }

    std::string generatorFolder, projectFolder;
    std::string toolchainFolder = "Z:\\tc";
    platform::ScriptedUiDriver ui;
};

// The title counts the pages the plan holds from the first page on: a makefile import opens on its
// own page, before the CPU page has planned anything.
TEST_F(RunWizard, BackOnTheFirstPageCancelsAndDropsTheContext) {
    const struct {
        const char* projectType;
        const char* title;
    } cases[] = {{"Application", "New Project-1/9-Select Target CPU.Toolchain version"},
                 {"Import Makefile", "New Project-1/6-Import Makefile"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.projectType);
        std::string title;
        ui.OnDialog([&](DialogActor& d) {
            char text[256] = "";
            GetWindowTextA(d.Window(), text, sizeof text);
            title = text;
            d.Click(CGeneratorSheet::IDC_BACK);
        });
        EXPECT_EQ(Run(kKalyxFamily, kKalyx, "7.1.0", c.projectType), -1);
        EXPECT_EQ(GetGeneratorContext(), nullptr);
        EXPECT_TRUE(ui.Errors().empty());
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
        EXPECT_EQ(title, c.title);
    }
}

} // namespace run_wizard_test
} // namespace

namespace {
namespace run_wizard_test {
CGeneratorSheet& SheetOf(DialogActor& d) {
    return *static_cast<CGeneratorSheet*>(CWnd::FromHandle(d.Window()));
}

TEST_F(RunWizard, OwnButtonsFollowTheEnableMessage) {
    ui.OnDialog([&](DialogActor& d) {
        CGeneratorSheet& sheet = SheetOf(d);
        EXPECT_TRUE(d.Visible(CGeneratorSheet::IDC_FINISH));
        EXPECT_EQ(sheet.SendMessage(WM_ENABLE_WIZARD_BUTTON, 12325, 0), 1);
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_FINISH));
        sheet.SendMessage(WM_ENABLE_WIZARD_BUTTON, 12325, 1);
        EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_FINISH));
        // The Finish button's own id is no button of the message.
        EXPECT_EQ(sheet.SendMessage(WM_ENABLE_WIZARD_BUTTON, 1000, 0), 1);
        EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_FINISH));
        sheet.SendMessage(WM_ENABLE_WIZARD_BUTTON, 12324, 0);
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        sheet.SendMessage(WM_ENABLE_WIZARD_BUTTON, 12323, 0);
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_BACK));
        // The sheet's own texts, and Finish between Next and Cancel.
        EXPECT_EQ(d.Text(CGeneratorSheet::IDC_BACK), "< Back");
        EXPECT_EQ(d.Text(CGeneratorSheet::IDC_NEXT), "Next >");
        EXPECT_EQ(d.Text(IDCANCEL), "Cancel");
        EXPECT_EQ(d.Text(CGeneratorSheet::IDC_FINISH), "Finish");
        RECT back{}, next{}, finish{}, cancel{};
        GetWindowRect(GetDlgItem(d.Window(), CGeneratorSheet::IDC_BACK), &back);
        GetWindowRect(GetDlgItem(d.Window(), CGeneratorSheet::IDC_NEXT), &next);
        GetWindowRect(GetDlgItem(d.Window(), CGeneratorSheet::IDC_FINISH), &finish);
        GetWindowRect(GetDlgItem(d.Window(), IDCANCEL), &cancel);
        EXPECT_LT(next.left, finish.left);
        EXPECT_LT(finish.left, cancel.left);
        // Back sits one dialog unit from Next; Finish and Cancel keep four units, and Cancel eight
        // from the sheet's right edge. All four take Back's row and size.
        RECT frame{};
        GetWindowRect(d.Window(), &frame);
        int unit = LOWORD(GetDialogBaseUnits()) / 4;
        EXPECT_EQ(next.left - back.right, unit);
        EXPECT_EQ(finish.left - next.right, 4 * unit);
        EXPECT_EQ(cancel.left - finish.right, 4 * unit);
        EXPECT_EQ(frame.right - cancel.right, 8 * unit);
        for (const RECT* button : {&next, &finish, &cancel}) {
            EXPECT_EQ(button->top, back.top);
            EXPECT_EQ(button->right - button->left, back.right - back.left);
            EXPECT_EQ(button->bottom - button->top, back.bottom - back.top);
        }
        // The tab order starts a group at Back; the sheet has context help.
        auto style = [&](int id) { return GetWindowLongA(GetDlgItem(d.Window(), id), GWL_STYLE); };
        EXPECT_EQ(style(CGeneratorSheet::IDC_BACK) & (WS_GROUP | WS_TABSTOP), WS_GROUP | WS_TABSTOP);
        for (int id : {int(CGeneratorSheet::IDC_NEXT), int(CGeneratorSheet::IDC_FINISH), IDCANCEL})
            EXPECT_EQ(style(id) & (WS_GROUP | WS_TABSTOP), WS_TABSTOP) << id;
        EXPECT_NE(GetWindowLongA(d.Window(), GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run(kKalyxFamily, kKalyx, "7.1.0", "Application"), -1);
    EXPECT_EQ(GetGeneratorContext(), nullptr);
}

// A page that cannot prepare itself.
class FailingPage : public CWizardPage {
public:
    FailingPage() : CWizardPage(CPageFiles::IDD) {}

protected:
    bool Reinitialise() override { return false; }
};

TEST_F(RunWizard, AFailingPageEndsTheWizardWithMessage73) {
    GeneratorContextSlot() = new CGeneratorContext;
    GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
    GetGeneratorContext()->m_projectSettings->m_selectedToolchain[1] = kKalyx;
    CStringArray none;
    CGeneratorSheet sheet(0, "", none, none, nullptr);
    FailingPage failing;
    failing.SetSheet(&sheet);
    while (sheet.GetPageCount() > 0) sheet.RemovePage(0);
    sheet.AddPage(&failing);
    ui.OnDialog([&](DialogActor&) { ADD_FAILURE() << "the wizard stayed open"; });
    EXPECT_EQ(sheet.DoModal(), CGeneratorSheet::kAborted);
    EXPECT_EQ(sheet.m_result, 1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Internal Error.\nProject Generator failed to run."});
    sheet.RemovePage(&failing);
}

TEST_F(RunWizard, DuplicateFileNamesKeepTheWizardOpen) {
    std::string a = platform::testing::MakeTempDir("a"), b = platform::testing::MakeTempDir("b");
    platform::testing::WriteFile(a + "/start.c", "");
    platform::testing::WriteFile(b + "/start.c", "");
    bool summaryShown = false;
    ui.OnDialog([&](DialogActor& d) {
        CProjectSettings& settings = *GetGeneratorContext()->m_projectSettings;
        CStringArray files;
        files.Add(platform::ToWindowsPath(a + "/start.c").c_str());
        files.Add(platform::ToWindowsPath(b + "/start.c").c_str());
        settings.SetStartupFiles(files);
        d.Click(CGeneratorSheet::IDC_FINISH);
        EXPECT_TRUE(d.IsOpen());
        // The names are mended on the file names page.
        EXPECT_EQ(SheetOf(d).GetActivePage(), SheetOf(d).m_pageFiles.get());
        // Finish there again, with a plan file renamed: the page stays as the user left it.
        auto* list = static_cast<CListCtrl*>(d.Control(CPageFiles::IDC_FILE_LIST));
        d.ClickItem(CPageFiles::IDC_FILE_LIST, 0);
        d.EditLabel(CPageFiles::IDC_FILE_LIST, 0, "start");
        d.Click(CGeneratorSheet::IDC_FINISH);
        EXPECT_EQ(SheetOf(d).GetActivePage(), SheetOf(d).m_pageFiles.get());
        EXPECT_EQ(list->GetItemText(0, 0), "start");
        d.Click(IDCANCEL);
    });
    ui.OnDialog([&](DialogActor& d) {
        summaryShown = true;
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run(kKalyxFamily, kKalyx, "7.1.0", "Application"), -1);
    EXPECT_FALSE(summaryShown);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    for (const auto& box : ui.Boxes())
        EXPECT_EQ(box.text.rfind("Multiple files have been registered as", 0), 0u) << box.text;
}

TEST_F(RunWizard, BackUndoesTheDataOfThePageLeft) {
    ui.OnDialog([&](DialogActor& d) {
        CGeneratorSheet& sheet = SheetOf(d);
        CProjectSettings& settings = *GetGeneratorContext()->m_projectSettings;
        // The third series offers the endian choice.
        d.PickIndex(1060, 2).Click(CGeneratorSheet::IDC_NEXT);
        ASSERT_EQ(sheet.GetActivePage(), sheet.m_pageOptionKalyx.get());
        d.Pick(1057, "Little");
        d.Click(CGeneratorSheet::IDC_BACK);
        EXPECT_EQ(sheet.GetActivePage(), sheet.m_pageCpu.get());
        // The Kalyx option page's choices go back to the option lists of the toolchain.
        ASSERT_TRUE(settings.OptionSetsAreLists());
        ASSERT_GT(settings.GetOptionSetCount(), 0);
        for (int i = 0; i < settings.GetOptionSetCount(); ++i)
            EXPECT_EQ(static_cast<COptionList*>(settings.m_optionSets[i])->m_endian, 0);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run(kKalyxFamily, kKalyx, "7.1.0", "Application"), -1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
}

// A makefile import preselects the series entry that the CPU of the imported options names. A CPU
// whose series the toolchain's data does not hold, or files naming different CPUs, select nothing,
// and Next waits for the user's choice.
TEST_F(RunWizard, AnImportedCpuIndexSelectsItsSeriesEntry) {
    // The option parser of the toolchain's folder takes a command line's options as written.
    toolchainFolder = platform::ToWindowsPath(platform::testing::BinDir() + "/toolchains/vorta");
    const struct {
        const char* firstCpu;
        const char* secondCpu;
        int selected; // the series list's entry, -1 for none
        const char* text;
    } cases[] = {{"VortaV1X:32", "VortaV1X:32", 0, "Vorta/V1 Maximum 4G byte"},
                 {"VortaV1A:24", "VortaV1A:24", 4, "Vorta/V1 Advanced 16M byte"},
                 {"VortaV2N", "VortaV2N", 7, "Vorta/V2 Normal"},
                 {"VortaV3N", "VortaV3N", -1, ""},
                 {"VortaV1X:32", "VortaV2N", -1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.firstCpu) + " " + c.secondCpu);
        AnswerMakefile(std::string("a.c|vtcc [S|CPU|") + c.firstCpu + "]\nb.c|vtcc [S|CPU|" + c.secondCpu + "]\n");
        bool reached = false;
        ui.OnDialog([&](DialogActor& d) {
            CGeneratorSheet& sheet = SheetOf(d);
            ASSERT_EQ(sheet.GetActivePage(), sheet.m_pageMakefile.get());
            d.Check(6007, 1).Click(1064).Click(CGeneratorSheet::IDC_NEXT);
            ASSERT_EQ(sheet.GetActivePage(), sheet.m_pageCpu.get());
            EXPECT_EQ(SendMessageA(d.Find(1060), LB_GETCURSEL, 0, 0), c.selected);
            EXPECT_EQ(sheet.m_pageCpu->m_seriesIndex, c.selected);
            if (c.selected >= 0) {
                char text[128] = "";
                SendMessageA(d.Find(1060), LB_GETTEXT, static_cast<WPARAM>(c.selected), reinterpret_cast<LPARAM>(text));
                EXPECT_STREQ(text, c.text);
                EXPECT_EQ(SendMessageA(d.Find(1056), LB_GETCURSEL, 0, 0), 0);
            }
            EXPECT_EQ(d.Enabled(CGeneratorSheet::IDC_NEXT), c.selected >= 0);
            reached = true;
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(Run("VortaS,Vorta/300", "Taldrek VortaS,Vorta/300 Standard Toolchain", "6.2.0", "Import Makefile"), -1);
        EXPECT_TRUE(reached);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    }
}

// The entries offered are those the installed data makes: the first series' modes that have a
// definition, the KQ-7 (which has no operating modes) once a definition of it is installed. The
// entry the imported CPU's row names (the first series' middle mode, which no definition makes) is
// not offered, and nothing is chosen for the user.
TEST_F(RunWizard, AnImportedEntryNoDefinitionMakesIsNotOffered) {
    toolchainFolder = platform::ToWindowsPath(platform::testing::BinDir() + "/toolchains/vorta");
    std::string copy = platform::testing::MakeTempDir("kq7");
    std::filesystem::copy(platform::testing::BinDir() + "/generator", copy, std::filesystem::copy_options::recursive);
    platform::testing::WriteFile(copy + "/Taldrek/Vorta/Profile/KQ-7/KQ7-1X.pgd", "[CPU Type Data]\r\n");
    generatorFolder = platform::ToWindowsPath(copy);
    GetGeneratorApp().SetGeneratorFolder(generatorFolder.c_str());
    AnswerMakefile("a.c|vtcc [S|CPU|VortaV1M:24]\n");
    ui.OnDialog([&](DialogActor& d) {
        CGeneratorSheet& sheet = SheetOf(d);
        d.Click(1064).Check(6007, 1).Click(CGeneratorSheet::IDC_NEXT);
        ASSERT_EQ(sheet.GetActivePage(), sheet.m_pageCpu.get());
        std::vector<std::string> shown;
        for (int i = 0; i < static_cast<int>(SendMessageA(d.Find(1060), LB_GETCOUNT, 0, 0)); ++i) {
            char text[128] = "";
            SendMessageA(d.Find(1060), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            shown.push_back(text);
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"Vorta/V1 Maximum 4G byte", "Vorta/V1 Maximum 256M byte",
                                                   "Vorta/V1 Advanced 4G byte", "Vorta/V1 Advanced 256M byte",
                                                   "Vorta/V1 Advanced 16M byte", "Vorta/V1 Advanced 1M byte",
                                                   "Vorta/V1 Normal", "VortaS/KQ-7", "Vorta/V2 Normal"}));
        EXPECT_EQ(SendMessageA(d.Find(1060), LB_GETCURSEL, 0, 0), -1);
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run("VortaS,Vorta/300", "Taldrek VortaS,Vorta/300 Standard Toolchain", "6.2.0", "Import Makefile"), -1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

// The CPU page of an import offers the operating modes the installed data defines a CPU for: the V2's
// normal-mode definition alone gives no advanced entry. With an advanced definition beside it, leaving
// the page takes the entry's series, operating mode and address space, gives the option sets the
// entry's row of the whole CPU table (not its place in the shorter list) and makes the project from
// that mode's definition.
TEST_F(RunWizard, AnImportedCpuEntryGivesTheSeriesModeAndSpace) {
    toolchainFolder = platform::ToWindowsPath(platform::testing::BinDir() + "/toolchains/vorta");
    auto entries = [](DialogActor& d) {
        std::vector<std::string> shown;
        for (int i = 0; i < static_cast<int>(SendMessageA(d.Find(1060), LB_GETCOUNT, 0, 0)); ++i) {
            char text[128] = "";
            SendMessageA(d.Find(1060), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            shown.push_back(text);
        }
        return shown;
    };
    AnswerMakefile("a.c|vtcc [S|CPU|VortaV2N]\n");
    ui.OnDialog([&](DialogActor& d) {
        d.Click(1064).Check(6007, 1).Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(entries(d).back(), "Vorta/V2 Normal");
        EXPECT_EQ(entries(d).size(), 8u); // the first series in seven modes, the V2 in one
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run("VortaS,Vorta/300", "Taldrek VortaS,Vorta/300 Standard Toolchain", "6.2.0", "Import Makefile"), -1);

    const std::string copy = platform::testing::MakeTempDir("v2a");
    std::filesystem::copy(platform::testing::BinDir() + "/generator", copy, std::filesystem::copy_options::recursive);
    const std::string profile = copy + "/Taldrek/Vorta/Profile/V2/";
    std::string advanced = platform::testing::ReadFile(profile + "V2-10N.pgd");
    for (size_t at = advanced.find("VortaV2N"); at != std::string::npos; at = advanced.find("VortaV2N", at))
        advanced.replace(at, 8, "VortaV2A");
    platform::testing::WriteFile(profile + "V2-10A.pgd", advanced);
    generatorFolder = platform::ToWindowsPath(copy);
    GetGeneratorApp().SetGeneratorFolder(generatorFolder.c_str());
    const struct {
        const char* entry;
        int row, mode, space;
    } cases[] = {{"Vorta/V2 Advanced 16M byte", 12, 1, 1}, {"Vorta/V2 Advanced 4G byte", 13, 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        AnswerMakefile("a.c|vtcc [S|CPU|VortaV2N]\nb.c|vtcc [S|CPU|VortaV2N]\n");
        ui.OnDialog([&](DialogActor& d) {
            CGeneratorSheet& sheet = SheetOf(d);
            // The import box is read as the page is left.
            d.Click(1064).Check(6007, 1).Click(CGeneratorSheet::IDC_NEXT);
            ASSERT_EQ(sheet.GetActivePage(), sheet.m_pageCpu.get());
            d.Pick(1060, c.entry);
            d.Pick(1056, "V2-10");
            d.Click(CGeneratorSheet::IDC_NEXT);
            EXPECT_NE(sheet.GetActivePage(), sheet.m_pageCpu.get());
            const CProjectSettings& settings = sheet.Settings();
            EXPECT_EQ(settings.m_cpuGroupIndex, 3); // V2
            EXPECT_EQ(settings.m_operatingMode, c.mode);
            EXPECT_EQ(settings.m_addressSpace, c.space);
            const CTargetSessionModel& model = *GetGeneratorContext()->m_targetModel;
            EXPECT_EQ(model.m_operatingMode, c.mode);
            EXPECT_EQ(model.m_addressSize, c.space);
            ASSERT_EQ(settings.m_optionSets.GetSize(), 2);
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(static_cast<CCompilerOptionSet*>(settings.m_optionSets[i])->m_codeIndex, c.row);
            const std::string definition = GetGeneratorContext()->m_toolchainProfile->GetProfilePath().GetString();
            EXPECT_EQ(definition.substr(definition.find_last_of('\\') + 1), "V2-10A.pgd");
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(Run("VortaS,Vorta/300", "Taldrek VortaS,Vorta/300 Standard Toolchain", "6.2.0", "Import Makefile"), -1);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    }
}

// A Kalyx import whose files name no CPU chooses none; the series chosen then is the CPU of the
// project's option lists.
TEST_F(RunWizard, AKalyxImportTakesTheSeriesChosen) {
    toolchainFolder = platform::ToWindowsPath(platform::testing::BinDir() + "/toolchains/vorta");
    AnswerMakefile("a.c|kxcc [S|ENDIAN|BIG]\n");
    ui.OnDialog([&](DialogActor& d) {
        CGeneratorSheet& sheet = SheetOf(d);
        d.Click(1064).Check(6007, 1).Click(CGeneratorSheet::IDC_NEXT);
        ASSERT_EQ(sheet.GetActivePage(), sheet.m_pageCpu.get());
        EXPECT_EQ(SendMessageA(d.Find(1060), LB_GETCURSEL, 0, 0), -1);
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        d.Pick(1060, "KX-3");
        // Finish from here: the option lists take the CPU's place among the Kalyx series, and the
        // run-time library follows it.
        ui.OnDialog(CSummaryDialog::IDD, [&](DialogActor& summary) {
            for (int i = 0; i < sheet.Settings().m_optionSets.GetSize(); ++i)
                EXPECT_EQ(static_cast<COptionList*>(sheet.Settings().m_optionSets[i])->m_cpu, 5) << i;
            EXPECT_NE(summary.Text(1008).find("LIBRARY NAME :\tkxdsp5_0.lib\r\n"), std::string::npos);
            summary.Click(IDCANCEL);
        });
        d.Click(CGeneratorSheet::IDC_FINISH);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run(kKalyxFamily, kKalyx, "7.1.0", "Import Makefile"), -1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

// A summary built before the CPU page was shown takes the first CPU and the option sets its family's
// option page works on: compiler sets for the Vorta family, lists for the Kalyx family.
TEST_F(RunWizard, ASummaryBeforeTheCpuPageBuildsTheFamilysOptionSets) {
    const struct {
        const char* family;
        const char* toolchain;
        const char* version;
        bool lists;
    } cases[] = {{kKalyxFamily, kKalyx, "7.1.0", true},
                 {"VortaS,Vorta/300", "Taldrek VortaS,Vorta/300 Standard Toolchain", "6.2.0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        bool reached = false;
        ui.OnDialog([&](DialogActor& d) {
            CGeneratorSheet& sheet = SheetOf(d);
            CProjectSettings& settings = *GetGeneratorContext()->m_projectSettings;
            ASSERT_TRUE(sheet.IsPageNotYetShown(sheet.m_pageCpu.get()));
            if (c.lists)
                settings.BuildCompilerOptionSets();
            else
                settings.BuildOptionLists();
            sheet.BuildSummaryText();
            EXPECT_EQ(settings.OptionSetsAreLists(), c.lists);
            EXPECT_FALSE(sheet.m_pageCpu->m_cpuType.IsEmpty());
            reached = true;
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(Run(c.family, c.toolchain, c.version, "Import Makefile"), -1);
        EXPECT_TRUE(reached);
    }
}

// The start-up page, first entered, offers its defaults: a C main function for an Application, and no
// hardware setup where the data has no source for it.
TEST_F(RunWizard, TheStartupPageArrivesWithItsDefaults) {
    bool reached = false;
    ui.OnDialog([&](DialogActor& d) {
        CGeneratorSheet& sheet = SheetOf(d);
        for (int i = 0; i < 8 && sheet.GetActivePage() != sheet.m_pageInitSet.get(); ++i)
            d.Click(CGeneratorSheet::IDC_NEXT);
        ASSERT_EQ(sheet.GetActivePage(), sheet.m_pageInitSet.get());
        auto* main = static_cast<CComboBox*>(d.Control(1029));
        CString text;
        if (main->GetCurSel() >= 0) main->GetLBText(main->GetCurSel(), text);
        EXPECT_EQ(text, "C source file");
        // The installed data has no hardware setup sources.
        EXPECT_EQ(static_cast<CComboBox*>(d.Control(1091))->GetCount(), 0);
        EXPECT_FALSE(d.Enabled(1091));
        reached = true;
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run(kKalyxFamily, kKalyx, "7.1.0", "Application"), -1);
    EXPECT_TRUE(reached);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

TEST_F(RunWizard, SummaryCancelReturnsToThePageAndAClearedBoxWritesNoReadme) {
    bool stayed = false;
    ui.OnDialog([&](DialogActor& d) {
        CGeneratorSheet& sheet = SheetOf(d);
        d.Click(CGeneratorSheet::IDC_FINISH);
        stayed = d.IsOpen() && sheet.GetActivePage() == sheet.m_pageCpu.get();
        d.Click(CGeneratorSheet::IDC_FINISH);
    });
    ui.OnDialog(CSummaryDialog::IDD, [&](DialogActor& d) { d.Click(IDCANCEL); });
    ui.OnDialog(CSummaryDialog::IDD, [&](DialogActor& d) { d.Check(1081, 0).Click(IDOK); });
    ASSERT_EQ(Run(kKalyxFamily, kKalyx, "7.1.0", "Application"), 0);
    EXPECT_TRUE(stayed);
    ASSERT_NE(GetGeneratorContext(), nullptr);
    EXPECT_EQ(GetGeneratorContext()->m_summaryFlag, 0);
}

TEST_F(RunWizard, FinishOnTheCpuPageCompletesTheLaterPagesAndHandsTheRunOver) {
    std::string summary;
    ui.OnDialog([&](DialogActor& d) { d.Click(CGeneratorSheet::IDC_FINISH); });
    ui.OnDialog([&](DialogActor& d) {
        summary = d.Text(1008);
        d.Check(1081, 1).Click(IDOK);
    });
    ASSERT_EQ(Run(kKalyxFamily, kKalyx, "7.1.0", "Application"), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    CGeneratorContext* context = GetGeneratorContext();
    ASSERT_NE(context, nullptr);
    // The first series with CPU types and its first type.
    std::string series = context->m_cpuSeries.GetString();
    EXPECT_FALSE(series.empty());
    for (std::string line : {std::string("-------- PROJECT GENERATOR --------\r\nPROJECT NAME :\tdemo\r\n"),
                             "CPU SERIES :\t" + series + "\r\nCPU TYPE :\t", std::string("TOOLCHAIN VERSION :\t7.1.0\r\n"),
                             std::string("GENERATION FILES :\r\n"), std::string("START ADDRESS OF SECTION :\r\n"),
                             std::string("\r\nDATE & TIME : ")})
        EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;
    EXPECT_EQ(context->m_summaryFlag, 1);
    EXPECT_EQ(std::string(context->m_summaryText.GetString()), summary);
    EXPECT_NE(context->m_generationList, nullptr);
    EXPECT_NE(context->m_macroSymbolRecord, nullptr);
    // The tool options of both builds, each with its library's output path.
    for (const ToolOptionRecord* options : {context->m_releaseToolOptions, context->m_debugToolOptions}) {
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(std::string(options->options[5].Left(14).GetString()), "[S|OUTPUTPATH|");
    }
    // The vector handlers the page offered, with their descriptions.
    ASSERT_NE(context->m_vectorList1, nullptr);
    ASSERT_NE(context->m_vectorList2, nullptr);
    EXPECT_GT(context->m_vectorList1->GetCount(), 0);
    EXPECT_EQ(context->m_vectorList2->GetCount(), context->m_vectorList1->GetCount());
    // A header stack file with vector files offered: the stack pointer address is written "0x" and digits.
    EXPECT_EQ(context->m_stackPointerAddress.Left(2), "0x");
}

} // namespace run_wizard_test
} // namespace

namespace {
namespace run_wizard_test {
enum { IDC_TARGETS = 1113, IDC_TYPE = 1140, IDC_CONFIGURATION = 1115, IDC_TARGET_NAME = 1114, IDC_INITIAL = 8062,
       IDC_CORES = 8063, kOptionRows = 1118, kModify = 1120 };

// The target page and the debugger option page of a Kalyx Application.
class TargetPages : public RunWizard {
protected:
    // A Kalyx project (an Application unless told) whose script starts on the target page.
    int Run(const std::function<void(CGeneratorSheet&, DialogActor&)>& script, const char* projectType = "Application") {
        return RunTo(&CGeneratorSheet::m_pageSelectTargetTaldrek, script, kKalyxFamily, kKalyx, "7.1.0", projectType);
    }
    // A Tessel Application whose script starts on the Tessel group's target page.
    int RunTessel(const std::function<void(CGeneratorSheet&, DialogActor&)>& script) {
        // The Tessel toolchain takes only letters, digits and "_" in the project folder; nothing is generated.
        projectFolder = "C:\\TesselProject";
        return RunTo(&CGeneratorSheet::m_pageSelectTarget, script, "Tessel", "Corvane Tessel Standard Toolchain",
                     "1.0.0", "Application");
    }
    template <class Page>
    int RunTo(std::unique_ptr<Page> CGeneratorSheet::*page, const std::function<void(CGeneratorSheet&, DialogActor&)>& script,
              const char* family, const char* toolchain, const char* version, const char* projectType) {
        ui.OnDialog([&](DialogActor& d) {
            CGeneratorSheet& sheet = SheetOf(d);
            for (int i = 0; i < 12 && sheet.GetActivePage() != (sheet.*page).get(); ++i)
                d.Click(CGeneratorSheet::IDC_NEXT);
            ASSERT_EQ(sheet.GetActivePage(), (sheet.*page).get());
            script(sheet, d);
            // A finished run closes as soon as the script returns.
            if (d.IsOpen() && sheet.m_result == 1) d.Click(IDCANCEL);
        });
        TargetRecord* targets[] = {&tarnex, &simulator, &dual0, &dual1, &tarnex, nullptr};
        return RunWizard::Run(family, toolchain, version, projectType, targets);
    }
    CTargetSessionModel& Model() { return *GetGeneratorContext()->m_targetModel; }
    size_t Boxes() const { return ui.Boxes().size(); }
    std::string LastBox() const { return ui.Boxes().empty() ? std::string() : ui.Boxes().back().text; }

    TargetRecord tarnex{0, 0, "Tarnex", nullptr, "Tarnex=[I|\"Speed\"|4] [F|\"Kind\"|E1]"};
    TargetRecord simulator{0, 0, "Tarnex Simulator", nullptr, nullptr};
    TargetRecord dual0{0, 1, "Tarnex Dual", "CPU0", "Tarnex Dual=[C|\"Break\"|\"Hardware\",\"Software\":1]"};
    TargetRecord dual1{0, 1, "Tarnex Dual", "CPU1", "Tarnex Dual=[C|\"Break\"|\"Hardware\",\"Software\":0]"};
};

TEST_F(TargetPages, NextWithoutACheckedTargetSkipsTheOptionPage) {
    Run([&](CGeneratorSheet& sheet, DialogActor& d) {
        // A name the host gives twice is listed once, in sorted order.
        EXPECT_EQ(static_cast<CListBox*>(d.Control(IDC_TARGETS))->GetCount(), 3);
        EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(sheet.GetActivePage(), sheet.m_pageFiles.get());
        sheet.SetActivePage(sheet.m_pageSelectTargetTaldrek.get());
        ASSERT_EQ(sheet.GetActivePage(), sheet.m_pageSelectTargetTaldrek.get());
        platform::ClickCheckBox(d, IDC_TARGETS, 0);
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(sheet.GetActivePage(), sheet.m_pageDebuggerOption.get());
        EXPECT_EQ(d.Text(IDC_TARGET_NAME), "Tarnex");
    });
}

TEST_F(TargetPages, BackClearsEveryCheckMarkAlsoOfHiddenTargets) {
    Run([&](CGeneratorSheet& sheet, DialogActor& d) {
        platform::ClickCheckBox(d, IDC_TARGETS, 0);
        platform::ClickCheckBox(d, IDC_TARGETS, 2);
        CTargetCheckList& list = sheet.m_pageSelectTargetTaldrek->m_targets;
        list.Refill(CStringArray(), "no such CPU");
        list.m_cpuMap["Tarnex"] = "KX3A";
        CStringArray checked;
        list.GetCheckedTargets(checked);
        EXPECT_EQ(checked.GetSize(), 2);
        d.Click(CGeneratorSheet::IDC_BACK);
        list.GetCheckedTargets(checked);
        EXPECT_EQ(checked.GetSize(), 0);
    });
}

TEST_F(TargetPages, TheOptionPageStepsThroughTheChosenTargets) {
    Run([&](CGeneratorSheet& sheet, DialogActor& d) {
        platform::ClickCheckBox(d, IDC_TARGETS, 0); // Tarnex
        platform::ClickCheckBox(d, IDC_TARGETS, 1); // Tarnex Dual
        d.Click(CGeneratorSheet::IDC_NEXT);
        CPageDebuggerOption& page = *sheet.m_pageDebuggerOption;
        ASSERT_EQ(sheet.GetActivePage(), &page);
        EXPECT_EQ(page.m_currentTarget, 0);
        EXPECT_EQ(d.Text(IDC_TARGET_NAME), "Tarnex");
        EXPECT_EQ(d.Text(IDC_CORES), "<single core>");

        struct Refused {
            const char* name;
            const char* message;
        } refused[] = {
            {"Debug", "The Configuration name is duplicative.\nInput another Configuration name in the field."},
            {"RELEASE", "The Configuration name is duplicative.\nInput another Configuration name in the field."},
            {"", "The Configuration name field is empty.\nInput a Configuration name in the field."},
        };
        for (const Refused& r : refused) {
            d.Type(IDC_CONFIGURATION, r.name);
            size_t before = Boxes();
            d.Click(CGeneratorSheet::IDC_NEXT);
            EXPECT_EQ(Boxes(), before + 1) << r.name;
            EXPECT_EQ(LastBox(), r.message) << r.name;
            EXPECT_EQ(d.Text(IDC_TARGET_NAME), "Tarnex") << r.name;
            EXPECT_EQ(page.m_currentTarget, 0) << r.name;
        }
        // A blank is refused as it is typed.
        d.Type(IDC_CONFIGURATION, "First");
        d.Type(IDC_CONFIGURATION, "a b");
        EXPECT_EQ(d.Text(IDC_CONFIGURATION), "First");
        d.Check(IDC_INITIAL, 1);
        d.Click(CGeneratorSheet::IDC_NEXT);

        EXPECT_EQ(d.Text(IDC_TARGET_NAME), "Tarnex Dual");
        EXPECT_EQ(page.m_currentTarget, 1);
        EXPECT_TRUE(d.Enabled(kOptionRows)); // its one row
        // The first target's session starts first, not this one's.
        EXPECT_EQ(static_cast<CButton*>(d.Control(IDC_INITIAL))->GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(d.Text(IDC_CORES), "CPU0");
        d.Pick(IDC_CORES, "CPU1");
        EXPECT_EQ(d.Text(IDC_CONFIGURATION), "Debug_CPU1");
        EXPECT_EQ(Model().m_cores[1], "CPU1");
        // The first core of the list can be chosen again.
        d.Pick(IDC_CORES, "CPU0");
        EXPECT_EQ(d.Text(IDC_CONFIGURATION), "Debug_CPU0");
        EXPECT_EQ(Model().m_cores[1], "CPU0");
        d.Pick(IDC_CORES, "CPU1");
        // The core shown chosen again keeps the name typed for it.
        d.Type(IDC_CONFIGURATION, "Mine");
        d.Pick(IDC_CORES, "CPU1");
        EXPECT_EQ(d.Text(IDC_CONFIGURATION), "Mine");
        // The same name as the first target is refused on Next.
        d.Type(IDC_CONFIGURATION, "First");
        size_t before = Boxes();
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(Boxes(), before + 1);
        EXPECT_EQ(page.m_currentTarget, 1);

        // Back shows the first target with what it stored; Back goes back to the first core.
        d.Click(CGeneratorSheet::IDC_BACK);
        EXPECT_EQ(Model().m_cores[1], "CPU0");
        EXPECT_EQ(d.Text(IDC_TARGET_NAME), "Tarnex");
        EXPECT_EQ(d.Text(IDC_CONFIGURATION), "First");
        EXPECT_EQ(static_cast<CButton*>(d.Control(IDC_INITIAL))->GetCheck(), BST_CHECKED);
        d.Click(CGeneratorSheet::IDC_NEXT);
        d.Type(IDC_CONFIGURATION, "Second");
        d.Check(IDC_INITIAL, 1);
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(sheet.GetActivePage(), sheet.m_pageFiles.get());
        EXPECT_EQ(Model().GetInitialTarget(), 1);
        EXPECT_EQ(Model().m_configurationNames[0], "First");
        EXPECT_EQ(Model().m_configurationNames[1], "Second");
        // Each target's rows are written back as their own kinds, not as the target shown before.
        const CParsedOptionList* dual =
            Model().FindTargetOptionList(CTargetSessionModel::MakeTargetKey("Tarnex Dual", "CPU0"));
        ASSERT_NE(dual, nullptr);
        EXPECT_EQ(dual->GetOptionString(), "[C|\"Break\"|\"Hardware\",\"Software\":1]");

        // Back from the first target leaves the page and empties its lists.
        d.Click(CGeneratorSheet::IDC_BACK);
        ASSERT_EQ(sheet.GetActivePage(), &page);
        page.m_currentTarget = 0;
        page.OnSetActive();
        d.Click(CGeneratorSheet::IDC_BACK);
        EXPECT_EQ(sheet.GetActivePage(), sheet.m_pageSelectTargetTaldrek.get());
        EXPECT_EQ(page.m_targetOptions.m_simulator.List(0).GetSize(), 0);
    });
}

// Next checks the name shown against the targets before it only: a later target's name is free
// until that target is shown.
TEST_F(TargetPages, NextRefusesOnlyTheNamesOfEarlierTargets) {
    Run([&](CGeneratorSheet& sheet, DialogActor& d) {
        platform::ClickCheckBox(d, IDC_TARGETS, 0); // Tarnex
        platform::ClickCheckBox(d, IDC_TARGETS, 1); // Tarnex Dual
        d.Click(CGeneratorSheet::IDC_NEXT);
        CPageDebuggerOption& page = *sheet.m_pageDebuggerOption;
        ASSERT_EQ(Model().m_configurationNames.GetSize(), 2);
        const std::string second = Model().m_configurationNames[1].GetString();
        d.Type(IDC_CONFIGURATION, second.c_str());
        size_t before = Boxes();
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(Boxes(), before);
        EXPECT_EQ(page.m_currentTarget, 1);
        EXPECT_EQ(d.Text(IDC_CONFIGURATION), second);
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(Boxes(), before + 1);
        EXPECT_EQ(LastBox(), "The Configuration name is duplicative.\nInput another Configuration name in the field.");
        EXPECT_EQ(page.m_currentTarget, 1);
    });
}

// An Enhanced Application needs a target, and its option page is the last page: Next leads on to
// each later target only.
TEST_F(TargetPages, AnEnhancedApplicationNeedsATargetAndEndsOnTheLastTargetsOptions) {
    Run(
        [&](CGeneratorSheet& sheet, DialogActor& d) {
            EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT));
            platform::ClickCheckBox(d, IDC_TARGETS, 0);
            EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_NEXT));
            platform::ClickCheckBox(d, IDC_TARGETS, 1);
            d.Click(CGeneratorSheet::IDC_NEXT);
            ASSERT_EQ(sheet.GetActivePage(), sheet.m_pageDebuggerOption.get());
            EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_NEXT));
            d.Click(CGeneratorSheet::IDC_NEXT);
            EXPECT_EQ(sheet.m_pageDebuggerOption->m_currentTarget, 1);
            EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        },
        "Application (Enhance Version)");
}

// An Assembly Application of the Kalyx family goes on past its last target's options: Next stays.
TEST_F(TargetPages, AKalyxAssemblyApplicationGoesOnPastTheLastTarget) {
    Run(
        [&](CGeneratorSheet& sheet, DialogActor& d) {
            platform::ClickCheckBox(d, IDC_TARGETS, 0);
            platform::ClickCheckBox(d, IDC_TARGETS, 1);
            d.Click(CGeneratorSheet::IDC_NEXT);
            ASSERT_EQ(sheet.GetActivePage(), sheet.m_pageDebuggerOption.get());
            d.Click(CGeneratorSheet::IDC_NEXT);
            EXPECT_EQ(sheet.m_pageDebuggerOption->m_currentTarget, 1);
            EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        },
        "Assembly Application");
}

// The initial-session box is taken when the page is left with Next; Back from the target shown
// drops it.
TEST_F(TargetPages, BackDropsTheShownTargetsInitialSession) {
    Run([&](CGeneratorSheet& sheet, DialogActor& d) {
        platform::ClickCheckBox(d, IDC_TARGETS, 0);
        platform::ClickCheckBox(d, IDC_TARGETS, 1);
        d.Click(CGeneratorSheet::IDC_NEXT);
        d.Check(IDC_INITIAL, 1);
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(Model().GetInitialTarget(), 0);
        d.Click(CGeneratorSheet::IDC_BACK);
        EXPECT_EQ(static_cast<CButton*>(d.Control(IDC_INITIAL))->GetCheck(), BST_CHECKED);
        d.Click(CGeneratorSheet::IDC_BACK);
        EXPECT_EQ(sheet.GetActivePage(), sheet.m_pageSelectTargetTaldrek.get());
        EXPECT_EQ(Model().GetInitialTarget(), -1);
    });
}

// Back with an empty configuration name stays on the target shown, with a word.
TEST_F(TargetPages, BackWithAnEmptyNameStaysOnTheTarget) {
    Run([&](CGeneratorSheet& sheet, DialogActor& d) {
        platform::ClickCheckBox(d, IDC_TARGETS, 0);
        d.Click(CGeneratorSheet::IDC_NEXT);
        d.Type(IDC_CONFIGURATION, "");
        size_t before = Boxes();
        d.Click(CGeneratorSheet::IDC_BACK);
        EXPECT_EQ(sheet.GetActivePage(), sheet.m_pageDebuggerOption.get());
        EXPECT_EQ(Boxes(), before + 1);
        EXPECT_EQ(LastBox(), "The Configuration name field is empty.\nInput a Configuration name in the field.");
        EXPECT_EQ(Model().m_configurationNames[0], "");
    });
}

// A row of the option page is edited in place from Modify or a double click on it.
TEST_F(TargetPages, ModifyAndADoubleClickEditTheChosenRow) {
    Run([&](CGeneratorSheet& sheet, DialogActor& d) {
        platform::ClickCheckBox(d, IDC_TARGETS, 0);
        d.Click(CGeneratorSheet::IDC_NEXT);
        CEditableListCtrl& rows = sheet.m_pageDebuggerOption->m_options;
        ASSERT_EQ(rows.GetItemCount(), 2);
        // Whole rows are chosen, in a grid.
        const DWORD grid = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
        EXPECT_EQ(rows.GetExtendedStyle() & grid, grid);
        auto editing = [&rows] { return rows.InPlaceEdit() && rows.InPlaceEdit()->IsWindowVisible(); };
        d.ClickItem(kOptionRows, 0);
        EXPECT_FALSE(editing());
        d.Click(kModify);
        EXPECT_TRUE(editing());
        rows.SetFocus();
        EXPECT_FALSE(editing());
        d.DoubleClickItem(kOptionRows, 0);
        EXPECT_TRUE(editing());
        rows.SetFocus();
    });
}

// A value still in its in-place editor when Next or Finish is pressed is stored with the target.
TEST_F(TargetPages, AnEditStillOpenAtNextOrFinishIsStored) {
    for (int button : {CGeneratorSheet::IDC_NEXT, CGeneratorSheet::IDC_FINISH}) {
        SCOPED_TRACE(button);
        Run([&](CGeneratorSheet&, DialogActor& d) {
            platform::ClickCheckBox(d, IDC_TARGETS, 0);
            d.Click(CGeneratorSheet::IDC_NEXT);
            d.ClickItem(kOptionRows, 0).Click(kModify).Type(19998, "9");
            if (button == CGeneratorSheet::IDC_FINISH)
                ui.OnDialog(CSummaryDialog::IDD, [](DialogActor& summary) { summary.Click(IDOK); });
            sxtest::PressKeepingFocus(d, button);
            const CParsedOptionList* options =
                Model().FindTargetOptionList(CTargetSessionModel::MakeTargetKey("Tarnex", ""));
            ASSERT_NE(options, nullptr);
            EXPECT_EQ(options->GetOptionString(), "[I|\"Speed\"|9] [F|\"Kind\"|E1]");
        });
    }
}

// Finish on the option page takes the shown target's initial-session box as Next does.
TEST_F(TargetPages, FinishOnTheOptionPageTakesTheInitialSessionBox) {
    for (int checked : {1, 0}) {
        SCOPED_TRACE(checked);
        Run([&](CGeneratorSheet& sheet, DialogActor& d) {
            platform::ClickCheckBox(d, IDC_TARGETS, 0);
            d.Click(CGeneratorSheet::IDC_NEXT);
            ASSERT_EQ(sheet.GetActivePage(), sheet.m_pageDebuggerOption.get());
            d.Check(IDC_INITIAL, checked);
            ui.OnDialog(CSummaryDialog::IDD, [](DialogActor& summary) { summary.Click(IDOK); });
            d.Click(CGeneratorSheet::IDC_FINISH);
            EXPECT_EQ(sheet.m_result, 0);
            EXPECT_EQ(Model().GetInitialTarget(), checked ? 0 : -1);
        });
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
        // The run hands over the chosen target, its core and its five simulator lists.
        const CStringArray* texts = GetGeneratorContext()->m_textArrays;
        ASSERT_EQ(texts[0].GetSize(), 1);
        EXPECT_EQ(texts[0][0], "Tarnex");
        ASSERT_EQ(texts[1].GetSize(), 1);
        EXPECT_EQ(texts[1][0], "");
        for (int i = 2; i < 7; ++i)
            EXPECT_EQ(texts[i].GetSize(), 1) << i;
    }
}

TEST_F(TargetPages, ADemonstrationArrivesWithTheDefaultsOfThePagesItSkips) {
    Run(
        [&](CGeneratorSheet& sheet, DialogActor& d) {
            ASSERT_NE(sheet.m_stackValues, nullptr);
            EXPECT_FALSE(sheet.m_stackValues->stackPointer.IsEmpty());
            EXPECT_FALSE(sheet.m_stackValues->stackStart.IsEmpty());
            EXPECT_EQ(sheet.m_pageVector->templatesExist, 1);
            // Its plan has no category page: the summary gives the categories their defaults.
            ui.OnDialog(CSummaryDialog::IDD, [&](DialogActor& box) { box.Click(IDOK); });
            d.Click(CGeneratorSheet::IDC_FINISH);
            EXPECT_EQ(sheet.m_result, 0);
            EXPECT_EQ(sheet.m_pageCategory->categories[0], 1);
        },
        "Demonstration");
}

TEST_F(TargetPages, TesselPageOffersTheExternalDebuggers) {
    CGeneratorContext* seen = nullptr;
    int result = RunTessel([&](CGeneratorSheet& sheet, DialogActor& d) {
        seen = GetGeneratorContext();
        CStringArray& names = seen->m_addonLibrary->m_debuggerNames;
        names.RemoveAll();
        for (const char* name : {"none", "Probe A", "Probe B"}) names.Add(name);
        CPageSelectTarget& page = *sheet.m_pageSelectTarget;
        page.OnSetActive();
        auto& debuggers = *static_cast<CListBox*>(d.Control(IDC_TARGET_NAME));
        ASSERT_EQ(debuggers.GetCount(), 3);
        CString text;
        debuggers.GetText(2, text);
        EXPECT_EQ(text, "Probe B");
        // An Application of a Tessel toolchain needs no target to go on.
        EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_NEXT));

        // The choice survives leaving forward and coming back.
        d.Pick(IDC_TARGET_NAME, "Probe B");
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(Model().m_externalDebugger, 2);
        sheet.SetActivePage(&page);
        ASSERT_EQ(sheet.GetActivePage(), &page);
        EXPECT_EQ(debuggers.GetCurSel(), 2);

        // "Application (Enhance Version)" and the toolchain kind 7 hold Next until a target is checked.
        struct Case {
            const char* name;
            int projectKind;
            const char* toolchain;
        } cases[] = {
            {"enhanced application", ProjectEnhancedApplication, "Corvane Tessel Standard Toolchain"},
            {"toolchain kind 7", ProjectApplication, "Corvane Nimbra Family Standard Toolchain"},
        };
        int kind = sheet.Settings().m_projectKind;
        CString toolchain = sheet.Settings().m_selectedToolchain[1];
        for (const Case& c : cases) {
            sheet.Settings().m_projectKind = c.projectKind;
            sheet.Settings().m_selectedToolchain[1] = c.toolchain;
            page.OnSetActive();
            EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT)) << c.name;
            platform::ClickCheckBox(d, IDC_TARGETS, 0);
            EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_NEXT)) << c.name;
            platform::ClickCheckBox(d, IDC_TARGETS, 0);
            EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT)) << c.name;
        }
        sheet.Settings().m_projectKind = kind;
        sheet.Settings().m_selectedToolchain[1] = toolchain;

        // Back selects "none".
        d.Click(CGeneratorSheet::IDC_BACK);
        EXPECT_EQ(debuggers.GetCurSel(), 0);
    });
    EXPECT_NE(seen, nullptr) << result << " " << (BoxTexts().empty() ? "" : BoxTexts().front());
}

// Next with a checked target plans the debugger option page after the Tessel target page; the Nimbra
// family's page reloads the external debuggers of its toolchain each time it opens.
TEST_F(TargetPages, TesselNextWithATargetPlansTheOptionPage) {
    RunTessel([&](CGeneratorSheet& sheet, DialogActor& d) {
        CPageSelectTarget& page = *sheet.m_pageSelectTarget;
        CStringArray& names = GetGeneratorContext()->m_addonLibrary->m_debuggerNames;
        names.RemoveAll();
        names.Add("Stale Probe");
        sheet.Settings().m_familyKind = FamilyNimbra;
        page.OnSetActive();
        auto& debuggers = *static_cast<CListBox*>(d.Control(IDC_TARGET_NAME));
        std::vector<std::string> shown;
        for (int i = 0; i < debuggers.GetCount(); ++i) {
            CString text;
            debuggers.GetText(i, text);
            shown.push_back(text.GetString());
        }
        // The installed extension library offers no debugger of its own for this toolchain.
        EXPECT_EQ(shown, std::vector<std::string>{"none"});
        sheet.Settings().m_familyKind = FamilyTessel;
        platform::ClickCheckBox(d, IDC_TARGETS, 0);
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(sheet.GetActivePage(), sheet.m_pageDebuggerOption.get());
        // The option page knows it was entered forward, at the first target.
        EXPECT_EQ(sheet.m_pageDebuggerOption->m_forwardEntry, 1);
        EXPECT_EQ(sheet.m_pageDebuggerOption->m_currentTarget, 0);
    });
}

// Finish on the option page checks the name shown as Next does; a refused name keeps the wizard open
// on the page.
TEST_F(TargetPages, FinishOnTheOptionPageRefusesAnUnusableConfigurationName) {
    Run([&](CGeneratorSheet& sheet, DialogActor& d) {
        platform::ClickCheckBox(d, IDC_TARGETS, 0);
        d.Click(CGeneratorSheet::IDC_NEXT);
        ASSERT_EQ(sheet.GetActivePage(), sheet.m_pageDebuggerOption.get());
        const std::string stored = d.Text(IDC_CONFIGURATION);
        // A duplicate shows the target again with the name it has; an empty name stays as typed.
        const struct {
            const char* name;
            const char* message;
            std::string shownAfter;
        } refused[] = {
            {"Release", "The Configuration name is duplicative.\nInput another Configuration name in the field.",
             stored},
            {"", "The Configuration name field is empty.\nInput a Configuration name in the field.", ""},
        };
        for (const auto& r : refused) {
            d.Type(IDC_CONFIGURATION, r.name);
            size_t before = Boxes();
            d.Click(CGeneratorSheet::IDC_FINISH);
            ASSERT_TRUE(d.IsOpen()) << r.name;
            EXPECT_EQ(Boxes(), before + 1) << r.name;
            EXPECT_EQ(LastBox(), r.message) << r.name;
            EXPECT_EQ(sheet.GetActivePage(), sheet.m_pageDebuggerOption.get()) << r.name;
            EXPECT_EQ(d.Text(IDC_TARGET_NAME), "Tarnex") << r.name;
            EXPECT_EQ(d.Text(IDC_CONFIGURATION), r.shownAfter) << r.name;
        }
        EXPECT_FALSE(stored.empty());
    });
}

// Finish on the target page takes the targets checked there, with their default options, as Next
// does: the summary names them.
TEST_F(TargetPages, FinishOnTheTargetPageChoosesTheCheckedTargets) {
    std::string summary;
    int forwardEntry = -1;
    Run([&](CGeneratorSheet& sheet, DialogActor& d) {
        platform::ClickCheckBox(d, IDC_TARGETS, 0);
        ui.OnDialog(CSummaryDialog::IDD, [&](DialogActor& box) {
            summary = box.Text(1008);
            box.Click(IDOK);
        });
        d.Click(CGeneratorSheet::IDC_FINISH);
        EXPECT_EQ(sheet.m_result, 0);
        forwardEntry = sheet.m_pageDebuggerOption->m_forwardEntry;
    });
    EXPECT_NE(summary.find("SELECT TARGET :\r\n    Tarnex\r\n"), std::string::npos) << summary;
    EXPECT_EQ(forwardEntry, 1);
    const CParsedOptionList* options = Model().FindTargetOptionList(CTargetSessionModel::MakeTargetKey("Tarnex", ""));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetOptionString(), "[I|\"Speed\"|4] [F|\"Kind\"|E1]");
}

// Finish with no target checked hands no targets to the option page.
TEST_F(TargetPages, FinishWithoutACheckedTargetPassesNoTargetsOn) {
    int forwardEntry = -1;
    Run([&](CGeneratorSheet& sheet, DialogActor& d) {
        ui.OnDialog(CSummaryDialog::IDD, [&](DialogActor& box) { box.Click(IDOK); });
        d.Click(CGeneratorSheet::IDC_FINISH);
        forwardEntry = sheet.m_pageDebuggerOption->m_forwardEntry;
    });
    EXPECT_EQ(forwardEntry, 0);
}

// Finish on the first page of a Tessel project completes the pages not yet shown: the summary names
// the files of the generation plan; cancelling it keeps the wizard open, confirming it ends the run.
TEST_F(RunWizard, FinishOnATesselCpuPageSummarisesThePlannedFiles) {
    projectFolder = "C:\\TesselProject";
    std::string summary;
    bool stayed = false;
    ui.OnDialog([&](DialogActor& d) {
        d.Click(CGeneratorSheet::IDC_FINISH);
        // The cancelled summary leaves the run unfinished, whatever the second Finish does.
        stayed = d.IsOpen() && SheetOf(d).m_result == 1;
        d.Click(CGeneratorSheet::IDC_FINISH);
    });
    ui.OnDialog(CSummaryDialog::IDD, [&](DialogActor& d) {
        summary = d.Text(1008);
        d.Click(IDCANCEL);
    });
    ui.OnDialog(CSummaryDialog::IDD, [&](DialogActor& d) { d.Click(IDOK); });
    EXPECT_EQ(Run("Tessel", "Corvane Tessel Standard Toolchain", "1.0.0", "Application"), 0);
    EXPECT_TRUE(stayed);
    EXPECT_NE(summary.find("GENERATION FILES :\r\n"
                           "    C:\\TesselProject\\ncrt0.a30\r\n        Start-up Program\r\n"
                           "    C:\\TesselProject\\demo.c\r\n        Main Program\r\n"
                           "    C:\\TesselProject\\cstartdef.h\r\n        Stack and Heap Sizes\r\n"),
              std::string::npos)
        << summary;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

// A Tessel project folder with a character its toolchain refuses stops the wizard on its first page.
TEST_F(RunWizard, ATesselProjectFolderWithAnIllegalCharacterStopsOnTheCpuPage) {
    projectFolder = "C:\\Tessel-Project";
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        // The Tessel group's page asks for a CPU group.
        const std::string hint = d.Text(8042);
        EXPECT_TRUE(hint.starts_with("If there is no CPU group to be selected, select the \"CPU Group\" that a "
                                     "similar to hardware "))
            << hint;
        EXPECT_TRUE(hint.ends_with(" or select \"Other\".")) << hint;
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run("Tessel", "Corvane Tessel Standard Toolchain", "1.0.0", "Application"), -1);
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "An illegal character is used in the directory name, use only letters, digits or '_'."});
}

} // namespace run_wizard_test
} // namespace
