// The CPU and toolchain-version page on a generator folder of its own: the version list, the series
// and type lists, where Next leads and which definition file a choice takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "generator/engine/ExportCall.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetFixture.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/afx/App.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"
#include "platform/win/Registry.h"

namespace {
namespace cpu_page_test {
using platform::DialogActor;
using Texts = std::vector<std::string>;

const char kKalyx[] = "Taldrek Kalyx RISC engine Standard Toolchain";
const char kVorta[] = "Taldrek VortaS,Vorta/300 Standard Toolchain";
enum : int { IDC_VERSIONS = 8004, IDC_SERIES = 1060, IDC_TYPES = 1056 };

Texts Items(HWND list, bool combo) {
    return sxtest::ListItems(list, combo);
}

class CpuPage : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
        setenv("SX_TEST_COMCTL_VERSION", "6.0", 1);
        RegisterWizardSheets();
        root = platform::testing::MakeTempDir("cpupage");
        for (const char* library : {"ScaffexUi.dll", "ScaffexAddon.dll"})
            std::filesystem::copy_file(platform::testing::BinDir() + "/generator/" + library, root + "/" + library);
        projectFolder = platform::ToWindowsPath(platform::testing::MakeTempDir("project"));
    }
    void TearDown() override { sxtest::EndWizardRun(ui); }
    void Write(const std::string& relative, const std::string& text) {
        platform::testing::WriteFile(root + "/" + relative, text);
    }
    // PG.ini with one row per version of the toolchain, all on the same profile.
    void Install(const char* toolchain, const std::vector<std::string>& versions, const std::string& profile) {
        std::string rows = "[PGT Version]\r\nVersion=1.0\r\n[Toolchain]\r\n";
        for (size_t i = 0; i < versions.size(); ++i) {
            std::string n = std::to_string(i + 1);
            rows += "Toolchain Name " + n + "=" + toolchain + "\r\nToolchain Version " + n + "=" + versions[i] +
                    "\r\nProfile Folder " + n + "=Profile\r\nProfile Name " + n + "=tc.ini\r\nGenerate File Folder " +
                    n + "=Template\r\n";
        }
        Write("PG.ini", rows);
        Write("Profile/tc.ini", profile);
        Write("Template/.keep", "");
        records.assign(versions.size(), ToolchainRecord{0, "", toolchain, "", "Z:\\tc", "", 0});
        pointers.clear();
        for (ToolchainRecord& r : records) pointers.push_back(&r);
        pointers.push_back(nullptr);
        keptVersions = versions;
    }
    int Run(const char* family, const char* toolchain, const char* projectType) {
        for (size_t i = 0; i < keptVersions.size(); ++i) records[i].version = keptVersions[i].c_str();
        std::string folder = platform::ToWindowsPath(root);
        std::string help = folder + "\\Scaffex.hlp";
        int position = -1;
        return RunGeneratorBody(family, toolchain, projectType, "demo", projectFolder.c_str(), folder.c_str(),
                                help.c_str(), nullptr, pointers.data(), nullptr, nullptr, &position);
    }
    // The installed generator folder with its Tessel toolchain, version 1.0.0.
    const char* InstallTessel() {
        std::filesystem::copy(platform::testing::BinDir() + "/generator", root,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        static const char tessel[] = "Corvane Tessel Standard Toolchain";
        keptVersions = {"1.0.0"};
        records.assign(1, ToolchainRecord{0, "", tessel, "", "Z:\\tc", "", 0});
        pointers = {&records[0], nullptr};
        return tessel;
    }
    static CGeneratorSheet& SheetOf(DialogActor& d) {
        return *static_cast<CGeneratorSheet*>(CWnd::FromHandle(d.Window()));
    }

    std::string root, projectFolder;
    std::vector<std::string> keptVersions;
    std::vector<ToolchainRecord> records;
    std::vector<ToolchainRecord*> pointers;
    platform::ScriptedUiDriver ui;
};

const char kKalyxProfile[] = "[KX-1]\r\nNumber=3\r\n1=Other\r\n2=K1A\r\n3=K1B\r\n"
                             "[KX-1A]\r\nNumber=0\r\n"
                             "[KX-2]\r\n1=K2\r\n"
                             "[KX-2A]\r\nNumber=1\r\n1=K2A\r\n"
                             "[KX-2M]\r\nNumber=1\r\n1=K2M\r\n";

TEST_F(CpuPage, VersionsSeriesAndTypesAsListed) {
    Install(kKalyx, {"10.0", "9.0"}, kKalyxProfile);
    for (const char* file : {"Other", "K1A", "K1B", "K2", "K2A", "K2M"}) Write(std::string("Profile/") + file + ".pgd", "");
    ui.OnDialog([&](DialogActor& d) {
        CGeneratorSheet& sheet = SheetOf(d);
        // Byte-wise descending: 9.0 before 10.0, and 9.0 chosen.
        EXPECT_EQ(Items(d.Find(IDC_VERSIONS), true), (Texts{"9.0", "10.0"}));
        EXPECT_EQ(d.Text(IDC_VERSIONS), "9.0");
        EXPECT_EQ(sheet.m_toolchainMajor, 9);
        // A series without CPU types is not listed; "Other" comes once, last.
        EXPECT_EQ(Items(d.Find(IDC_SERIES), false), (Texts{"KX-1", "KX-1A", "KX-2A", "KX-2M"}));
        EXPECT_EQ(Items(d.Find(IDC_TYPES), false), (Texts{"K1A", "K1B", "Other"}));
        EXPECT_EQ(SendMessageA(d.Find(IDC_TYPES), LB_GETCURSEL, 0, 0), 0);
        // Choosing the same series again keeps the type list and its choice.
        d.PickIndex(IDC_TYPES, 1).PickIndex(IDC_SERIES, 0);
        EXPECT_EQ(SendMessageA(d.Find(IDC_TYPES), LB_GETCURSEL, 0, 0), 1);
        d.PickIndex(IDC_SERIES, 1);
        EXPECT_EQ(Items(d.Find(IDC_TYPES), false), (Texts{"Other"}));
        // The CPU group is the series' place among all series, the unlisted KX-2 counted.
        d.Pick(IDC_SERIES, "KX-2A");
        EXPECT_EQ(sheet.Settings().m_cpuGroupIndex, 3);
        d.PickIndex(IDC_SERIES, 1);
        EXPECT_EQ(SendMessageA(d.Find(IDC_TYPES), LB_GETCURSEL, 0, 0), 0);
        // Another version re-reads the lists.
        d.Pick(IDC_VERSIONS, "10.0");
        EXPECT_EQ(sheet.m_toolchainMajor, 10);
        EXPECT_EQ(Items(d.Find(IDC_SERIES), false), (Texts{"KX-1", "KX-1A", "KX-2A", "KX-2M"}));
        // The first series is chosen again, with its types.
        EXPECT_EQ(SendMessageA(d.Find(IDC_SERIES), LB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(Items(d.Find(IDC_TYPES), false), (Texts{"K1A", "K1B", "Other"}));
        EXPECT_EQ(SendMessageA(d.Find(IDC_TYPES), LB_GETCURSEL, 0, 0), 0);
        // A type chosen and read as the page is left; entered forward again, the page starts over
        // from the first type.
        d.PickIndex(IDC_TYPES, 1);
        sheet.m_pageCpu->UpdateData(TRUE);
        // Shown again as the last page shown (as after a refused Next), the page keeps the choice.
        static_cast<CPropertyPage*>(sheet.m_pageCpu.get())->OnSetActive();
        EXPECT_EQ(SendMessageA(d.Find(IDC_TYPES), LB_GETCURSEL, 0, 0), 1);
        sheet.m_lastActivePage = -1;
        static_cast<CPropertyPage*>(sheet.m_pageCpu.get())->OnSetActive();
        EXPECT_EQ(SendMessageA(d.Find(IDC_TYPES), LB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(sheet.m_pageCpu->m_cpuType, "K1A");
        EXPECT_EQ(Items(d.Find(IDC_VERSIONS), true), (Texts{"9.0", "10.0"}));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run("KALYX RISC ENGINE", kKalyx, "Application"), -1);
    EXPECT_TRUE(ui.Boxes().empty());
}

// A Tessel Library or Empty Application generates no files: its CPU choice is committed without
// reading a generation plan, which an Application cannot do without.
TEST_F(CpuPage, OnlyATesselApplicationNeedsAGenerationPlan) {
    const char* tessel = InstallTessel();
    projectFolder = "C:\\TesselProject";
    for (const char* kind : {"Library", "Empty Application"}) {
        SCOPED_TRACE(kind);
        ui.OnDialog([&](DialogActor& d) {
            // The Tessel group asks for a CPU group.
            EXPECT_EQ(d.Text(8060), "Which CPU do you want to use for this project?");
            EXPECT_EQ(d.Text(1098), "CPU Group:");
            EXPECT_EQ(d.Text(8042).rfind("If there is no CPU group to be selected", 0), 0u);
            EXPECT_EQ(SheetOf(d).m_pageCpu->CommitSelection(), 1);
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(Run("Tessel", tessel, kind), -1);
    }
    EXPECT_TRUE(ui.Boxes().empty());
    // An Application needs its plan: without one the commit fails with message 73.
    std::string profile = root + "/Corvane/Tessel/Profile/Tessel.ini";
    std::string text = platform::testing::ReadFile(profile);
    size_t at = text.find("Default=");
    ASSERT_NE(at, std::string::npos);
    Write("Corvane/Tessel/Profile/Tessel.ini", text.replace(at, 8, "Unused="));
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_EQ(SheetOf(d).m_pageCpu->CommitSelection(), 0);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run("Tessel", tessel, "Application"), -1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Internal Error.\nProject Generator failed to run.");
}

// A Tessel-group project in a folder whose name holds a character other than letters, digits and
// '_' is refused with an error and a disabled page, unless the toolchain's profile supports such
// folders.
TEST_F(CpuPage, ATesselFolderWithAnIllegalCharacterIsRefusedUnlessSupported) {
    const char* tessel = InstallTessel();
    projectFolder = "C:\\Tessel Project";
    const std::string profile = platform::testing::ReadFile(root + "/Corvane/Tessel/Profile/Tessel.ini");
    for (bool supported : {false, true}) {
        SCOPED_TRACE(supported ? "supported" : "not supported");
        Write("Corvane/Tessel/Profile/Tessel.ini",
              profile + (supported ? "\r\n[Directory Support]\r\nSP_Support=1\r\n" : ""));
        size_t boxes = ui.Boxes().size();
        ui.OnDialog([&](DialogActor& d) {
            for (int id : {int(IDC_SERIES), int(CGeneratorSheet::IDC_NEXT)})
                EXPECT_EQ(d.Enabled(id), supported) << id;
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(Run("Tessel", tessel, "Application"), -1);
        ASSERT_EQ(ui.Boxes().size(), boxes + (supported ? 0 : 1));
        if (!supported) {
            EXPECT_EQ(ui.Boxes().back().text,
                      "An illegal character is used in the directory name, use only letters, digits or '_'.");
            EXPECT_EQ(ui.Boxes().back().caption, "ERROR");
        }
    }
}

// A version chosen on the open page is held to the same rule: the version whose profile does not
// support such folders refuses it and disables the page at once.
TEST_F(CpuPage, AVersionWithoutFolderSupportDisablesThePageAtOnce) {
    const char* tessel = InstallTessel();
    projectFolder = "C:\\Tessel Project";
    const std::string profile = platform::testing::ReadFile(root + "/Corvane/Tessel/Profile/Tessel.ini");
    Write("Corvane/Tessel/Profile/TesselSP.ini", profile + "\r\n[Directory Support]\r\nSP_Support=1\r\n");
    std::string rows = platform::testing::ReadFile(root + "/PG.ini");
    rows.replace(rows.find("[Standard project type]"), 0,
                 "Toolchain Name 6=Corvane Tessel Standard Toolchain\r\nToolchain Version 6=2.0.0\r\n"
                 "Profile Folder 6=Corvane\\Tessel\\Profile\r\nProfile Name 6=TesselSP.ini\r\n"
                 "Generate File Folder 6=Corvane\\Tessel\\Template\r\n");
    Write("PG.ini", rows);
    keptVersions = {"1.0.0", "2.0.0"};
    records.assign(2, records[0]);
    pointers = {&records[0], &records[1], nullptr};
    const int controls[] = {IDC_SERIES, CGeneratorSheet::IDC_NEXT, CGeneratorSheet::IDC_FINISH};
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_EQ(d.Text(IDC_VERSIONS), "2.0.0");
        for (int id : controls)
            EXPECT_TRUE(d.Enabled(id)) << id;
        d.Pick(IDC_VERSIONS, "1.0.0");
        for (int id : controls)
            EXPECT_FALSE(d.Enabled(id)) << id;
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run("Tessel", tessel, "Application"), -1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text,
              "An illegal character is used in the directory name, use only letters, digits or '_'.");
}

// Data whose series have no CPU types at all leaves "No items" in both lists.
TEST_F(CpuPage, WithoutAnySeriesBothListsSayNoItems) {
    Install(kKalyx, {"9.0"}, "[KX-2]\r\n1=K2\r\n");
    ui.OnDialog([&](DialogActor& d) {
        for (int id : {IDC_SERIES, IDC_TYPES})
            EXPECT_EQ(Items(d.Find(id), false), (Texts{"No items"})) << id;
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run("KALYX RISC ENGINE", kKalyx, "Application"), -1);
}

// Next is offered while a page follows the CPU page; Finish all the same.
TEST_F(CpuPage, NextNeedsAPageAfterTheCpuPage) {
    Install(kKalyx, {"9.0"}, kKalyxProfile);
    for (const char* file : {"K1A", "K1B"}) Write(std::string("Profile/") + file + ".pgd", "");
    ui.OnDialog([&](DialogActor& d) {
        CGeneratorSheet& sheet = SheetOf(d);
        while (sheet.GetPageCount() > 2) sheet.RemovePage(2);
        d.PickIndex(IDC_TYPES, 1);
        EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        sheet.RemovePage(1);
        d.PickIndex(IDC_TYPES, 0);
        EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_FINISH));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run("KALYX RISC ENGINE", kKalyx, "Application"), -1);
}

TEST_F(CpuPage, NextPassesOverTheOrviCorePageUnlessTheSeriesCarriesTheCore) {
    Install(kKalyx, {"9.3.0.0"}, std::string(kKalyxProfile) + "[KX-3]\r\nNumber=0\r\n[KX-3A]\r\nNumber=0\r\n");
    std::string key = "SOFTWARE\\PELLMOR SEMICONDUCTOR SYSTEMS\\Kalyx_OrviGen_Expansion\\9.3.0.0\\Tsetup";
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(h, "InstallType", 0, REG_SZ, reinterpret_cast<const BYTE*>("Full"), 5);
    RegCloseKey(h);
    for (int series : {2, 3, 4, 5}) {
        SCOPED_TRACE(series);
        ui.OnDialog([&](DialogActor& d) {
            CGeneratorSheet& sheet = SheetOf(d);
            ASSERT_EQ(sheet.GetPage(1), sheet.m_pageOrviCore.get());
            d.PickIndex(IDC_SERIES, series).Click(CGeneratorSheet::IDC_NEXT);
            // List entries 3 and 4 (KX-2M, KX-3) carry the core; the others go straight to the option page.
            bool core = series == 3 || series == 4;
            EXPECT_EQ(sheet.GetActivePage(), core ? static_cast<CPropertyPage*>(sheet.m_pageOrviCore.get())
                                                   : sheet.m_pageOptionKalyx.get());
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(Run("KALYX RISC ENGINE", kKalyx, "Library"), -1);
    }
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(CpuPage, AChoiceWithoutDefinitionFileKeepsTheUserOnThePage) {
    Install(kKalyx, {"7.0"}, kKalyxProfile);
    for (const char* file : {"K1A", "K1B"}) Write(std::string("Profile/") + file + ".pgd", "");
    bool summaryShown = false;
    ui.OnDialog([&](DialogActor& d) {
        CGeneratorSheet& sheet = SheetOf(d);
        // "Other" looks for the series' own file, which is not there.
        d.Pick(IDC_TYPES, "Other").Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(sheet.GetActivePage(), sheet.m_pageCpu.get());
        // Back leaves the page all the same, without a word.
        size_t boxes = ui.Boxes().size();
        sheet.m_goingBack = true;
        EXPECT_TRUE(static_cast<CPropertyPage*>(sheet.m_pageCpu.get())->OnKillActive());
        sheet.m_goingBack = false;
        EXPECT_EQ(ui.Boxes().size(), boxes);
        d.Click(CGeneratorSheet::IDC_FINISH);
        EXPECT_EQ(sheet.GetActivePage(), sheet.m_pageCpu.get());
        d.Click(IDCANCEL);
    });
    ui.OnDialog([&](DialogActor& d) {
        summaryShown = true;
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run("KALYX RISC ENGINE", kKalyx, "Application"), -1);
    EXPECT_FALSE(summaryShown);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].text, "Internal Error.\nProject Generator failed to run.");
}

// The KQ-7's "Other" is a CPU the generator does not describe: leaving the page empties the stack
// values the stack page would offer, the pointer too.
TEST_F(CpuPage, TheKq7sOtherEmptiesTheStackValues) {
    Install(kVorta, {"4.0"}, "[KQ-7]\r\nNumber=1\r\n1=Other\r\n");
    Write("Profile/Other.pgd", "");
    ui.OnDialog([&](DialogActor& d) {
        CGeneratorSheet& sheet = SheetOf(d);
        CPageStack& stack = *sheet.m_pageStack;
        stack.stackSize = "H'100";
        stack.stackPointer = "H'1000";
        stack.stackStart = "H'F00";
        EXPECT_EQ(Items(d.Find(IDC_SERIES), false), (Texts{"KQ-7"}));
        // A Library locks the type list, so the choice is made on the list itself.
        SendMessageA(d.Find(IDC_TYPES), LB_SETCURSEL, 0, 0);
        EXPECT_TRUE(static_cast<CPropertyPage*>(sheet.m_pageCpu.get())->OnKillActive());
        EXPECT_EQ(sheet.m_coreState, 2);
        EXPECT_TRUE(stack.stackSize.IsEmpty());
        EXPECT_TRUE(stack.stackPointer.IsEmpty());
        EXPECT_TRUE(stack.stackStart.IsEmpty());
        // Leaving with no series chosen takes nothing from the lists: the values stay.
        stack.stackSize = "H'100";
        sheet.m_coreState = 0;
        SendMessageA(d.Find(IDC_SERIES), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        EXPECT_TRUE(static_cast<CPropertyPage*>(sheet.m_pageCpu.get())->OnKillActive());
        EXPECT_EQ(sheet.m_coreState, 0);
        EXPECT_EQ(stack.stackSize, "H'100");
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run("VortaS,Vorta/300", kVorta, "Library"), -1);
}

// A Vorta Library or Empty Application reads no definition file: its series alone gives the allowed
// operating modes (normal and, for V1, the advanced and middle ones), and the mode and SBR start over.
TEST_F(CpuPage, AVortaLibraryTakesItsModesFromTheSeries) {
    const std::pair<const char*, int> series[] = {{"V1", 13}, {"KQ-7", 0}, {"WJ2", 0}, {"V2", 1},
                                                  {"V3", 1},  {"V4", 1},   {"V5", 0},  {"V6", 0}};
    std::string profile;
    for (const auto& [name, variant] : series) profile += std::string("[") + name + "]\r\nNumber=1\r\n1=T\r\n";
    Install(kVorta, {"4.0"}, profile);
    for (const char* kind : {"Library", "Empty Application"}) {
        SCOPED_TRACE(kind);
        ui.OnDialog([&](DialogActor& d) {
            CGeneratorSheet& sheet = SheetOf(d);
            CProjectSettings& settings = sheet.Settings();
            for (const auto& [name, variant] : series) {
                SCOPED_TRACE(name);
                d.Pick(IDC_SERIES, name);
                settings.m_definitionVariant = 99;
                settings.m_operatingMode = 2;
                settings.m_sbrMode = 1;
                settings.m_sbrAddress = "H'FF00";
                EXPECT_EQ(sheet.m_pageCpu->CommitSelection(), 1);
                EXPECT_EQ(settings.m_definitionVariant, variant);
                EXPECT_EQ(settings.m_operatingMode, 0);
                EXPECT_EQ(settings.m_sbrMode, 0);
                EXPECT_EQ(settings.m_sbrAddress, "H'0");
            }
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(Run("VortaS,Vorta/300", kVorta, kind), -1);
    }
    EXPECT_TRUE(ui.Boxes().empty());
}

// The fixture holds no generation plan: once the definition file is chosen, the commit ends with
// message 73.
TEST_F(CpuPage, DefinitionFilesByFamilyAndProjectKind) {
    struct Case {
        const char* name;
        const char* toolchain;
        const char* family;
        const char* projectType;
        std::vector<std::string> files;
        std::string chosen;
        int variant;
        const char* profile = "[V1]\r\nNumber=1\r\n1=V1T1\r\n";
    } cases[] = {
        {"A and X", kVorta, "VortaS,Vorta/300", "Application", {"V1T1A.pgd", "V1T1X.pgd"}, "V1T1A.pgd", 11},
        {"N and A", kVorta, "VortaS,Vorta/300", "Application", {"V1T1N.pgd", "V1T1A.pgd"}, "V1T1N.pgd", 1},
        {"N and M", kVorta, "VortaS,Vorta/300", "Application", {"V1T1N.pgd", "V1T1M.pgd"}, "V1T1N.pgd", 6},
        {"plain and X", kVorta, "VortaS,Vorta/300", "Application", {"V1T1.pgd", "V1T1X.pgd"}, "V1T1.pgd", 0},
        // A CPU is listed only with its plain, N or A file: "Other" alone takes the series' M and X files.
        {"M and X", kVorta, "VortaS,Vorta/300", "Application", {"V1M.pgd", "V1X.pgd"}, "V1M.pgd", 12,
         "[V1]\r\nNumber=0\r\n"},
        {"X", kVorta, "VortaS,Vorta/300", "Application", {"V1X.pgd"}, "V1X.pgd", 8, "[V1]\r\nNumber=0\r\n"},
        // Series folders hold their own CPUs' files.
        {"series folder", kVorta, "VortaS,Vorta/300", "Application", {"V1/V1T1.pgd"}, "V1/V1T1.pgd", 0,
         "[CPU Type]\r\nGetDirectoryStruct=1\r\n"},
        {"Demonstration", kVorta, "VortaS,Vorta/300", "Demonstration", {"V1T1.pgd", "V1d.pgd"}, "V1d.pgd", 0},
        // No form of the file at all: the same message.
        {"none", kVorta, "VortaS,Vorta/300", "Application", {}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root + "/Profile");
        Install(c.toolchain, {"4.0"}, c.profile);
        for (const std::string& file : c.files) Write("Profile/" + file, "");
        ui.OnDialog([&](DialogActor& d) {
            CGeneratorSheet& sheet = SheetOf(d);
            EXPECT_EQ(sheet.m_pageCpu->CommitSelection(), 0);
            if (!c.chosen.empty()) {
                CGeneratorContext& context = *GetGeneratorContext();
                EXPECT_EQ(std::string(context.m_toolchainProfile->GetProfilePath().GetString()),
                          platform::ToWindowsPath(root + "/Profile/" + c.chosen));
                EXPECT_EQ(context.m_projectSettings->m_definitionVariant, c.variant);
            }
            d.Click(IDCANCEL);
        });
        size_t boxes = ui.Boxes().size();
        EXPECT_EQ(Run(c.family, c.toolchain, c.projectType), -1);
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        EXPECT_EQ(ui.Boxes().back().text, "Internal Error.\nProject Generator failed to run.");
    }
}

// Without the "Other" text the page can neither list a series' types nor commit a choice: each time
// it says so with message 73, and Next keeps the user on the page.
TEST_F(CpuPage, WithoutTheOtherTextNoTypesAreListedAndNothingIsCommitted) {
    Install(kKalyx, {"9.0"}, kKalyxProfile);
    for (const char* file : {"K1A", "K1B", "K2A"}) Write(std::string("Profile/") + file + ".pgd", "");
    ui.OnDialog([&](DialogActor& d) {
        CGeneratorSheet& sheet = SheetOf(d);
        {
            // The run reads its texts from the resource library first: the test's own table stands in.
            HINSTANCE library = AfxGetResourceHandle();
            AfxSetResourceHandle(AfxGetInstanceHandle());
            sxtest::ResourcesWithout other(100);
            d.Pick(IDC_SERIES, "KX-2A");
            EXPECT_EQ(Items(d.Find(IDC_TYPES), false), (Texts{"No items"}));
            EXPECT_EQ(ui.Boxes().size(), 1u);
            d.Click(CGeneratorSheet::IDC_NEXT);
            EXPECT_EQ(sheet.GetActivePage(), sheet.m_pageCpu.get());
            EXPECT_EQ(ui.Boxes().size(), 2u);
            AfxSetResourceHandle(library);
        }
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run("KALYX RISC ENGINE", kKalyx, "Application"), -1);
    for (const auto& box : ui.Boxes())
        EXPECT_EQ(box.text, "Internal Error.\nProject Generator failed to run.");
}

// Finish before the page was shown takes the first series that has types, of the highest version
// whose CPU data can be read; with no such version the sheet is marked as failed.
TEST_F(CpuPage, TheDefaultChoiceComesFromTheFirstVersionWithCpuData) {
    Install(kKalyx, {"9.0", "8.0"}, "[KX-2]\r\nNumber=1\r\n1=K2\r\n");
    Write("Profile/K2.pgd", "");
    std::string rows = platform::testing::ReadFile(root + "/PG.ini");
    rows.replace(rows.find("Profile Name 1=tc.ini"), 21, "Profile Name 1=missing.ini");
    Write("PG.ini", rows);
    ui.OnDialog([&](DialogActor& d) {
        CGeneratorSheet& sheet = SheetOf(d);
        CPageCPU& page = *sheet.m_pageCpu;
        EXPECT_EQ(page.ApplyDefaultSelection(), 1);
        EXPECT_EQ(sheet.m_toolchainMajor, 8);
        EXPECT_EQ(page.m_seriesName, "KX-2");
        EXPECT_EQ(page.m_cpuType, "K2");
        EXPECT_EQ(sheet.Settings().m_cpuGroupIndex, 2);
        EXPECT_EQ(sheet.m_failed, 0);
        // Data whose series have no types leaves no choice.
        Write("Profile/tc.ini", "[KX-2]\r\n1=K2\r\n");
        EXPECT_EQ(page.ApplyDefaultSelection(), 1);
        EXPECT_EQ(page.m_seriesName, "");
        EXPECT_EQ(page.m_cpuType, "");
        EXPECT_EQ(sheet.Settings().m_cpuGroupIndex, 0);
        std::string none = rows;
        none.replace(none.find("Profile Name 2=tc.ini"), 21, "Profile Name 2=missing.ini");
        Write("PG.ini", none);
        EXPECT_EQ(page.ApplyDefaultSelection(), 0);
        EXPECT_EQ(sheet.m_failed, 1);
        // Without any version there is nothing that failed.
        sheet.m_failed = 0;
        sheet.Settings().m_toolchainVersions.RemoveAll();
        EXPECT_EQ(page.ApplyDefaultSelection(), 0);
        EXPECT_EQ(sheet.m_failed, 0);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run("KALYX RISC ENGINE", kKalyx, "Library"), -1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "The data holder of the selected\ntoolchain was not detected.");
}

// A version whose profile is missing disables the page with a message; going back to a
// version with series enables it again.
TEST_F(CpuPage, AVersionWithoutCpuDataDisablesThePage) {
    Install(kKalyx, {"9.0", "8.0"}, kKalyxProfile);
    for (const char* file : {"Other", "K1A", "K1B", "K2A", "K2M"}) Write(std::string("Profile/") + file + ".pgd", "");
    std::string rows = platform::testing::ReadFile(root + "/PG.ini");
    rows.replace(rows.find("Profile Name 2=tc.ini"), 21, "Profile Name 2=missing.ini");
    Write("PG.ini", rows);
    const int controls[] = {IDC_SERIES, IDC_TYPES, CGeneratorSheet::IDC_NEXT, CGeneratorSheet::IDC_FINISH};
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_NEXT));
        d.Pick(IDC_VERSIONS, "8.0");
        for (int id : controls)
            EXPECT_FALSE(d.Enabled(id)) << id;
        for (int id : {IDC_SERIES, IDC_TYPES})
            EXPECT_EQ(Items(d.Find(id), false), (Texts{"none"})) << id;
        d.Pick(IDC_VERSIONS, "9.0");
        for (int id : controls)
            EXPECT_TRUE(d.Enabled(id)) << id;
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run("KALYX RISC ENGINE", kKalyx, "Application"), -1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "The data holder of the selected\ntoolchain was not detected.");
    EXPECT_EQ(ui.Boxes()[0].caption, "ERROR");
}

// A C start-up project is generated from a file set: a toolchain whose profile names none leaves the
// page disabled with the data message, and the set named is kept for the start-up page.
TEST_F(CpuPage, ACStartupProjectNeedsTheToolchainsFileSet) {
    for (const char* fileSet : {"", "[Generation File Set]\r\nFileSet=2\r\n"}) {
        bool usable = *fileSet != '\0';
        SCOPED_TRACE(usable ? "with a file set" : "without");
        Install(kKalyx, {"9.0"}, std::string(kKalyxProfile) + fileSet);
        for (const char* file : {"K1A", "K1B"}) Write(std::string("Profile/") + file + ".pgd", "");
        ui.OnDialog([&](DialogActor& d) {
            EXPECT_EQ(SheetOf(d).Settings().m_fileSetKind, usable ? 2 : 0);
            for (int id : {int(IDC_SERIES), int(IDC_TYPES), int(CGeneratorSheet::IDC_NEXT), int(CGeneratorSheet::IDC_FINISH)})
                EXPECT_EQ(d.Enabled(id), usable) << id;
            EXPECT_EQ(Items(d.Find(IDC_SERIES), false),
                      usable ? (Texts{"KX-1", "KX-1A", "KX-2A", "KX-2M"}) : (Texts{"none"}));
            d.Click(IDCANCEL);
        });
        size_t boxes = ui.Boxes().size();
        EXPECT_EQ(Run("KALYX RISC ENGINE", kKalyx, "C source startup Application"), -1);
        ASSERT_EQ(ui.Boxes().size(), boxes + (usable ? 0 : 1));
        if (!usable) {
            EXPECT_EQ(ui.Boxes().back().text, "The data holder of the selected\ntoolchain was not detected.");
        }
    }
}

// A Library's type list is locked: another version or series lists its types again, locked and none
// of them chosen.
TEST_F(CpuPage, ALockedTypeListStaysLockedAcrossVersions) {
    Install(kKalyx, {"10.0", "9.0"}, kKalyxProfile);
    for (const char* file : {"K1A", "K1B"}) Write(std::string("Profile/") + file + ".pgd", "");
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_FALSE(d.Enabled(IDC_TYPES));
        EXPECT_EQ(SendMessageA(d.Find(IDC_TYPES), LB_GETCURSEL, 0, 0), LB_ERR);
        d.Pick(IDC_VERSIONS, "10.0");
        EXPECT_EQ(SheetOf(d).m_toolchainMajor, 10);
        EXPECT_EQ(Items(d.Find(IDC_TYPES), false), (Texts{"K1A", "K1B", "Other"}));
        EXPECT_FALSE(d.Enabled(IDC_TYPES));
        EXPECT_EQ(SendMessageA(d.Find(IDC_TYPES), LB_GETCURSEL, 0, 0), LB_ERR);
        // Another series alike.
        d.Pick(IDC_SERIES, "KX-2A");
        EXPECT_EQ(Items(d.Find(IDC_TYPES), false), (Texts{"Other"}));
        EXPECT_EQ(SendMessageA(d.Find(IDC_TYPES), LB_GETCURSEL, 0, 0), LB_ERR);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run("KALYX RISC ENGINE", kKalyx, "Library"), -1);
    EXPECT_TRUE(ui.Boxes().empty());
}

} // namespace cpu_page_test
} // namespace
