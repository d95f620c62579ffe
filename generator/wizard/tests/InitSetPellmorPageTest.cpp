// The Tessel group's start-up contents page: the debugger list and settings of the CPU definition,
// the controls it enables, the heap check and the values it writes into the start-up option map.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/ide/GeneratorRecords.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace init_set_pellmor_page_test {
using platform::DialogActor;

using sxtest::ComboItems;

class GroupStartupPage : public sxtest::SheetUiTest {
protected:
    // A sheet showing the page first, entered as if with Back, over a CPU definition of the test.
    CGeneratorSheet& Make(int kind, const std::string& definition, int family = FamilyTessel) {
        std::string path = platform::testing::MakeTempDir("group") + "/T16A.pgd";
        platform::testing::WriteFile(path, definition);
        GetGeneratorContext()->m_toolchainProfile->ExpandSeriesFolder(platform::ToWindowsPath(path).c_str());
        NewSheet(family, kind).AddPage(sheet->m_pageInitSetPellmor.get());
        sheet->m_lastActivePage = 0;
        return *sheet;
    }
    // A toolchain profile that names a calculation library file, or none.
    void GiveProfile(CGeneratorSheet& s, bool calculationFile) {
        std::string path = platform::testing::MakeTempDir("groupprofile") + "/Nimbra.ini";
        platform::testing::WriteFile(path, calculationFile ? "[Generation Files]\r\nCalculation=9\r\n9=calc\r\n"
                                                           : "[Generation Files]\r\n9=calc\r\n");
        s.m_profilePath = platform::ToWindowsPath(path).c_str();
    }
    // The sheet's page plan has replaced the pages after the first one when it opened.
    void FollowWithStackPage(CGeneratorSheet& s) {
        while (s.GetPageCount() > 1)
            s.RemovePage(1);
        s.AddPage(s.m_pageStackPellmor.get());
    }
};

const char kVostraOnly[] = "[DebuggerVostra]\r\nSupport=1\r\n"
                           "DebuggerSetting=[C|FirmAddress|F0000,F8000,FC000:1] [S|FirmSize|800] "
                           "[S|RAMAddress|400] [S|RAMSize|200]\r\n"
                           "[DebuggerWendro]\r\nSupport=\r\n";

TEST_F(GroupStartupPage, CStartupProjectsTakeTheDebuggersTheDefinitionSupports) {
    CGeneratorSheet& s = Make(ProjectCStartupApplication, kVostraOnly);
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_EQ(ComboItems(d, 8037), (std::vector<std::string>{"None", "Vostra"}));
        EXPECT_EQ(d.Text(8009), "Use Standard I/O Library (UART1)");
        EXPECT_FALSE(d.Enabled(8022));
        EXPECT_FALSE(d.Visible(8018));
        d.Pick(8037, "Vostra");
        EXPECT_EQ(d.Text(8009), "Use Standard I/O Library (UART0)");
        EXPECT_EQ(ComboItems(d, 8022), (std::vector<std::string>{"F0000", "F8000", "FC000"}));
        EXPECT_EQ(d.Text(8022), "F8000");
        // Every setting the debugger names opens its field and the field's label.
        for (int id : {8021, 8022, 8039, 8025, 8023, 8024, 8040, 8026})
            EXPECT_TRUE(d.Enabled(id)) << id;
        EXPECT_EQ(d.Text(8025), "800");
        EXPECT_EQ(d.Text(8024), "400");
        // The work RAM size of the Vostra debugger comes from the host's targets, "100" without one.
        EXPECT_EQ(d.Text(8026), "100");
        CPageInitSetPellmor& page = *s.m_pageInitSetPellmor;
        // Shown again with no debugger in the project, the page opens none of the last one's fields.
        Settings().m_startup.m_debuggerKind = 0;
        static_cast<CPropertyPage&>(page).OnSetActive();
        EXPECT_EQ(d.Text(8037), "None");
        for (int id : {8022, 8025, 8024, 8026})
            EXPECT_FALSE(d.Enabled(id)) << id;
        // Another debugger starts from empty values, the address too.
        d.Pick(8037, "Vostra");
        d.Pick(8037, "None");
        for (const CString* value : {&page.m_strFirmwareAddress, &page.m_strFirmwareSize,
                                     &page.m_strWorkRamAddress, &page.m_strWorkRamSize})
            EXPECT_TRUE(value->IsEmpty()) << value->GetString();
        d.Pick(8037, "Vostra");
        d.Pick(8022, "FC000");
        s.m_pageInitSetPellmor->Apply();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    const CStartupOptionMap& map = Settings().m_startup;
    EXPECT_EQ(map.m_debuggerKind, 2);
    EXPECT_EQ(std::string(Settings().GetFirmwareAddress().GetString()), "FC000");
    EXPECT_EQ(std::string(Settings().GetWorkRamSize().GetString()), "100");
}

// A choice of addresses and a fixed address offer only their own entries; a text address may be typed.
TEST_F(GroupStartupPage, OnlyATextAddressCanBeTyped) {
    const struct {
        const char* setting;
        bool readOnly;
    } cases[] = {{"C|FirmAddress|F0000,F8000:1", true}, {"F|FirmAddress|F0000", true}, {"S|FirmAddress|F0000", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        std::string definition = "[DebuggerVostra]\r\nSupport=1\r\nDebuggerSetting=[";
        CGeneratorSheet& s = Make(ProjectCStartupApplication, definition + c.setting + "]\r\n");
        ui.OnDialog([&](DialogActor& d) {
            // The edit field a drop-down list holds.
            HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 0, 10, 10, d.Find(8022), nullptr, nullptr, nullptr);
            d.Pick(8037, "Vostra");
            EXPECT_EQ((GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) != 0, c.readOnly);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

// Each debugger the definition supports is listed and brings the settings of its own section.
TEST_F(GroupStartupPage, EachDebuggerTakesItsOwnSettings) {
    CGeneratorSheet& s = Make(ProjectCStartupApplication,
                              "[DebuggerWendro]\r\nSupport=1\r\nDebuggerSetting=[S|FirmSize|100]\r\n"
                              "[DebuggerVostra]\r\nSupport=1\r\nDebuggerSetting=[S|FirmSize|200]\r\n"
                              "[DebuggerVelm]\r\nSupport=1\r\nDebuggerSetting=[S|FirmSize|300]\r\n");
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_EQ(ComboItems(d, 8037), (std::vector<std::string>{"None", "Wendro", "Vostra", "Velm"}));
        for (auto [debugger, size] : {std::pair{"Wendro", "100"}, {"Vostra", "200"}, {"Velm", "300"}}) {
            d.Pick(8037, debugger);
            EXPECT_EQ(d.Text(8025), size) << debugger;
        }
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

// A choice whose initial entry lies past its entries starts with no address.
TEST_F(GroupStartupPage, AnInitialChoicePastTheEntriesGivesNoAddress) {
    CGeneratorSheet& s = Make(ProjectCStartupApplication, "[DebuggerVostra]\r\nSupport=1\r\n"
                                                          "DebuggerSetting=[C|FirmAddress|F0000,F8000:2]\r\n");
    ui.OnDialog([&](DialogActor& d) {
        d.Pick(8037, "Vostra");
        EXPECT_EQ(ComboItems(d, 8022), (std::vector<std::string>{"F0000", "F8000"}));
        EXPECT_TRUE(s.m_pageInitSetPellmor->m_strFirmwareAddress.IsEmpty());
        // Only the settings named open their fields.
        for (int id : {8021, 8022})
            EXPECT_TRUE(d.Enabled(id)) << id;
        for (int id : {8023, 8024})
            EXPECT_FALSE(d.Enabled(id)) << id;
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

// The page shows the debugger the start-up options hold, each at its place in the list.
TEST_F(GroupStartupPage, TheSavedDebuggerIsSelected) {
    for (int kind : {1, 2, 3, 0}) {
        SCOPED_TRACE(kind);
        CGeneratorSheet& s = Make(ProjectCStartupApplication, "[DebuggerWendro]\r\nSupport=1\r\n"
                                                              "[DebuggerVostra]\r\nSupport=1\r\n"
                                                              "[DebuggerVelm]\r\nSupport=1\r\n");
        Settings().m_startup.m_debuggerKind = kind;
        ui.OnDialog([&](DialogActor& d) {
            EXPECT_EQ(SendMessageA(d.Find(8037), CB_GETCURSEL, 0, 0), kind);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

TEST_F(GroupStartupPage, VostraWorkRamSizeComesFromTheHostTargets) {
    // The key is found wherever it stands in the options, the very first line included.
    for (const char* options : {"Speed=1\nVostra_WorkRAMSize=300\n", "Vostra_WorkRAMSize=300\nSpeed=1\n"}) {
        SCOPED_TRACE(options);
        TargetRecord record{0, 0, "Vostra probe", "", options};
        GetGeneratorContext()->m_targetModel->m_hostTargets.Add(&record);
        CGeneratorSheet& s = Make(ProjectCStartupApplication, kVostraOnly);
        ui.OnDialog([&](DialogActor& d) {
            d.Pick(8037, "Vostra");
            EXPECT_EQ(d.Text(8026), "300");
            d.Click(IDCANCEL);
        });
        s.DoModal();
        GetGeneratorContext()->m_targetModel->m_hostTargets.RemoveAll();
    }
}

// The ROM size list of file set 2 names the section suffix; without ROM types the project keeps its own.
TEST_F(GroupStartupPage, RomSizeChoosesTheSectionSuffix) {
    const struct {
        const char* romTypes;
        const char* picked;
        const char* suffix;
    } cases[] = {{"R1,R2", "R2", "R2"}, {"", nullptr, "KEPT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.romTypes);
        Settings().m_fileSetKind = 2;
        CGeneratorSheet& s = Make(ProjectApplication, std::string(kVostraOnly) + "[CPU Information]\r\nROM_Type=" +
                                                          c.romTypes + "\r\n");
        ui.OnDialog([&](DialogActor& d) {
            // File set 2 shows the list, and no monitor; without ROM types there is no size to choose.
            EXPECT_TRUE(d.Visible(8043));
            EXPECT_TRUE(d.Visible(8044));
            EXPECT_FALSE(d.Visible(8018));
            EXPECT_EQ(d.Enabled(8044), c.picked != nullptr);
            Settings().m_sectionSuffix = "KEPT";
            if (c.picked)
                d.Pick(8044, c.picked);
            else
                s.m_pageInitSetPellmor->SendMessage(WM_COMMAND, MAKEWPARAM(8044, CBN_SELCHANGE),
                                                     reinterpret_cast<LPARAM>(d.Find(8044)));
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(std::string(Settings().m_sectionSuffix.GetString()), c.suffix);
    }
}

// Each ROM size has debugger sections of its own: another size brings its debugger's settings.
TEST_F(GroupStartupPage, AnotherRomSizeBringsItsDebuggersSettings) {
    Settings().m_fileSetKind = 2;
    Settings().m_sectionSuffix = "R1";
    CGeneratorSheet& s = Make(ProjectCStartupApplication,
                              "[DebuggerVostra_R1]\r\nSupport=1\r\nDebuggerSetting=[S|FirmSize|800]\r\n"
                              "[DebuggerVostra_R2]\r\nSupport=1\r\nDebuggerSetting=[S|FirmSize|A00]\r\n"
                              "[CPU Information]\r\nROM_Type=R1,R2\r\n");
    ui.OnDialog([&](DialogActor& d) {
        d.Pick(8037, "Vostra");
        EXPECT_EQ(d.Text(8025), "800");
        d.Pick(8044, "R2");
        EXPECT_EQ(d.Text(8025), "A00");
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

// The ROM size shown is the first that begins with the project's own, case aside; else the first.
TEST_F(GroupStartupPage, TheRomSizeShownIsTheFirstThatBeginsWithTheProjectsOwn) {
    const struct {
        const char* romTypes;
        const char* own;
        const char* shown;
    } cases[] = {{"R1,R1B", "r1", "R1"}, {"R0,R2,R2B", "R2", "R2"}, {"R0,R2", "", "R0"}, {"R0,R2", "X", "R0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.romTypes) + " / " + c.own);
        Settings().m_fileSetKind = 2;
        Settings().m_sectionSuffix = c.own;
        CGeneratorSheet& s = Make(ProjectApplication, std::string(kVostraOnly) + "[CPU Information]\r\nROM_Type=" +
                                                          c.romTypes + "\r\n");
        ui.OnDialog([&](DialogActor& d) {
            EXPECT_EQ(d.Text(8044), c.shown);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

// The main-function list shows the kind the start-up options hold: a C main, a C++ main where the
// toolchain offers one, or none.
TEST_F(GroupStartupPage, MainFunctionShowsTheStoredKind) {
    for (auto [kind, shown] : {std::pair{2, "C source file"}, {3, "C++ source file"}, {0, "None"}}) {
        SCOPED_TRACE(shown);
        CGeneratorSheet& s = Make(ProjectCStartupApplication, kVostraOnly, FamilyOstrel);
        s.m_toolchainMajor = 5;
        Settings().m_startup.m_mainFunctionKind = kind;
        ui.OnDialog([&, shown = shown](DialogActor& d) {
            EXPECT_EQ(d.Text(8012), shown);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
    for (int kind : {2, 0}) {
        SCOPED_TRACE(kind);
        CGeneratorSheet& s = Make(ProjectCStartupApplication, kVostraOnly);
        Settings().m_startup.m_mainFunctionKind = kind;
        ui.OnDialog([&](DialogActor& d) {
            EXPECT_EQ(SendMessageA(d.Find(8012), CB_GETCURSEL, 0, 0), kind == 2 ? 0 : 1);
            // The other entry, once chosen, is the kind stored.
            SendMessageA(d.Find(8012), CB_SETCURSEL, kind == 2 ? 1 : 0, 0);
            s.m_pageInitSetPellmor->Apply();
            EXPECT_EQ(Settings().m_startup.m_mainFunctionKind, kind == 2 ? 0 : 2);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

// An Ostrel toolchain from major version 5 also offers a C++ main function; coming back to the
// page lists the kinds once.
TEST_F(GroupStartupPage, OstrelFromVersionFiveOffersACppMain) {
    for (auto [family, major, cpp] : {std::tuple{FamilyOstrel, 5, true}, {FamilyOstrel, 4, false}, {FamilyTessel, 5, false}}) {
        SCOPED_TRACE(std::to_string(family) + " " + std::to_string(major));
        CGeneratorSheet& s = Make(ProjectCStartupApplication, kVostraOnly, family);
        s.m_toolchainMajor = major;
        std::vector<std::string> mains, again;
        ui.OnDialog([&](DialogActor& d) {
            mains = ComboItems(d, 8012);
            FollowWithStackPage(s);
            s.PressButton(PSBTN_NEXT);
            d.Pump();
            EXPECT_EQ(s.GetActivePage(), s.m_pageStackPellmor.get());
            s.PressButton(PSBTN_BACK);
            d.Pump();
            again = ComboItems(d, 8012);
            d.Click(IDCANCEL);
        });
        s.DoModal();
        std::vector<std::string> expected{"C source file", "None"};
        if (cpp) expected.insert(expected.begin() + 1, "C++ source file");
        EXPECT_EQ(mains, expected);
        EXPECT_EQ(again, expected);
    }
}

// An assembly application's page offers what the type makes: its main in assembly or none, under the
// assembly label, and neither the C library's standard I/O nor its heap; the main chosen is stored as
// an assembly one.
TEST_F(GroupStartupPage, AnAssemblyApplicationIsOfferedAnAssemblyMainOnly) {
    for (int family : {FamilyTessel, FamilyOstrel}) {
        SCOPED_TRACE(family);
        CGeneratorSheet& s = Make(ProjectAssemblyApplication, kVostraOnly, family);
        s.m_toolchainMajor = 5;
        Settings().m_startup.m_mainFunctionKind = 2;
        ui.OnDialog([&](DialogActor& d) {
            EXPECT_EQ(ComboItems(d, 8012), (std::vector<std::string>{"Assembly source file", "None"}));
            EXPECT_EQ(d.Text(8012), "Assembly source file");
            EXPECT_EQ(d.Text(8013), "Generate _main Function");
            for (int id : {8009, 8010, 8011, 8014})
                EXPECT_FALSE(d.Visible(id)) << id;
            s.m_pageInitSetPellmor->Apply();
            EXPECT_EQ(Settings().m_startup.m_mainFunctionKind, 1);
            d.Pick(8012, "None");
            s.m_pageInitSetPellmor->Apply();
            EXPECT_EQ(Settings().m_startup.m_mainFunctionKind, 0);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

TEST_F(GroupStartupPage, HeapOfSizeZeroKeepsThePage) {
    const struct {
        int useHeap;
        const char* size;
        bool refused;
        const char* typed; // typed into the field over the stored size
    } cases[] = {{1, "H'0", true, nullptr},  {1, "0", true, nullptr},   {1, "H'100", false, nullptr},
                 {0, "0", false, nullptr},   {1, "H'100", true, "H'0"}, {1, "H'0", false, "H'20"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        CGeneratorSheet& s = Make(ProjectApplication, "");
        Settings().m_startup.m_heapByDefine = c.useHeap;
        Settings().m_startup.m_heapSize = c.size;
        size_t boxes = ui.Boxes().size();
        CPropertyPage* after = nullptr;
        ui.OnDialog([&](DialogActor& d) {
            FollowWithStackPage(s);
            if (c.typed) d.Type(8011, c.typed);
            s.PressButton(PSBTN_NEXT);
            d.Pump();
            after = s.GetActivePage();
            d.Click(IDCANCEL);
        });
        s.DoModal();
        if (c.refused) {
            ASSERT_EQ(ui.Boxes().size(), boxes + 1);
            EXPECT_EQ(ui.Boxes().back().text, "0 sizes cannot be specified for the heap.");
            EXPECT_EQ(ui.Boxes().back().caption, "WARNING");
            EXPECT_EQ(after, s.m_pageInitSetPellmor.get());
        } else {
            EXPECT_EQ(after, s.m_pageStackPellmor.get());
        }
    }
}

// The heap, the monitor's firmware and the on-chip debugger's areas take numbers only: a text that is no
// number would land in the start-up files and options as it was typed. The debugger's areas are typed
// after a shown "0x": digits alone.
TEST_F(GroupStartupPage, SizesAndAddressesThatAreNoNumberKeepThePage) {
    const struct {
        const char* field;
        int control;
        const char* typed;
        bool refused;
    } cases[] = {
        {"Heap Size", 8011, "12z", true},      {"Heap Size", 8011, "0300H", false},
        {"Heap Size", 8011, "0x300", false},   {"Firmware Size", 8020, "6 00", true},
        {"Firmware Size", 8020, "0600H", false}, {"Firmware Address", 8022, "0xF0000", true},
        {"Firmware Address", 8022, "F000G", true}, {"Firmware Size", 8025, "8z", true},
        {"WorkRAM Address", 8024, "400z", true}, {"WorkRAM Size", 8026, "-200", true},
        {"WorkRAM Size", 8026, "200", false},
        // All bits set is what an unreadable text reads as: no area takes it, the value below is an area.
        {"Firmware Address", 8022, "FFFFFFFF", true}, {"Firmware Size", 8025, "ffffffff", true},
        {"WorkRAM Address", 8024, "FFFFFFFF", true}, {"WorkRAM Size", 8026, "FFFFFFFF", true},
        {"WorkRAM Address", 8024, "FFFFFFFE", false}, {"Firmware Address", 8022, "100000000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        CGeneratorSheet& s = Make(ProjectApplication, "");
        Settings().m_startup.m_heapByDefine = 1;
        Settings().m_startup.m_heapSize = "H'100";
        Settings().m_startup.m_monitorFlag = 1;
        Settings().m_startup.m_firmwareSpace = "0600H";
        size_t boxes = ui.Boxes().size();
        bool passed = true;
        CPropertyPage* after = nullptr;
        ui.OnDialog([&](DialogActor& d) {
            FollowWithStackPage(s);
            d.Control(c.control)->SetWindowText(c.typed);
            passed = s.m_pageInitSetPellmor->CheckFinish(); // what Finish asks of the page
            if (passed) {
                s.PressButton(PSBTN_NEXT);
                d.Pump();
            }
            after = s.GetActivePage();
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(passed, !c.refused);
        if (c.refused) {
            ASSERT_EQ(ui.Boxes().size(), boxes + 1);
            EXPECT_EQ(ui.Boxes().back().text,
                      "The value in the \"" + std::string(c.field) + "\" field is illegal.\nInput the value again.");
            EXPECT_EQ(after, s.m_pageInitSetPellmor.get());
        } else {
            EXPECT_EQ(ui.Boxes().size(), boxes);
            EXPECT_EQ(after, s.m_pageStackPellmor.get());
        }
    }
}

TEST_F(GroupStartupPage, ControlsFollowTheStartupTypeRtosAndFamily) {
    const struct {
        const char* name;
        int family;
        const char* linkage;
        const char* rtos;
        bool usable, calculationShown, wendroShown;
        bool heapBox = usable; // an Ostrel project keeps its heap choice closed
        bool calculationFile = true; // the toolchain profile names one
    } cases[] = {
        {"Tessel", FamilyTessel, "Default", "none", true, false, true},
        {"own start-up files", FamilyTessel, "USER", "none", false, false, true},
        {"real-time OS", FamilyTessel, "Default", "KernelX", false, false, true},
        {"Nimbra", FamilyNimbra, "Default", "none", true, true, false},
        // The calculation library box makes a file only where the profile names one.
        {"Nimbra without a calculation file", FamilyNimbra, "Default", "none", true, false, false, true, false},
        {"Ostrel", FamilyOstrel, "Default", "none", true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGeneratorSheet& s = Make(ProjectApplication, "", c.family);
        GiveProfile(s, c.calculationFile);
        Settings().m_rtosTexts[2] = c.linkage;
        Settings().m_rtosTexts[1] = c.rtos;
        Settings().m_startup.m_heapByDefine = 1;
        Settings().m_startup.m_heapSize = "H'100";
        Settings().m_startup.m_monitorFlag = 1;
        ui.OnDialog([&](DialogActor& d) {
            EXPECT_EQ(d.Visible(8041), c.calculationShown);
            EXPECT_EQ(d.Visible(8018), c.wendroShown);
            // The monitor's size follows its box where the box is shown.
            if (c.wendroShown) {
                EXPECT_EQ(d.Enabled(8019), c.usable);
                EXPECT_EQ(d.Enabled(8020), c.usable);
            }
            EXPECT_FALSE(d.Visible(8037));
            // The ROM size list belongs to file set 2.
            EXPECT_FALSE(d.Visible(8043));
            EXPECT_FALSE(d.Visible(8044));
            if (c.family != FamilyNimbra) {
                EXPECT_EQ(d.Enabled(8009), c.usable);
                EXPECT_EQ(d.Enabled(8010), c.heapBox);
                EXPECT_EQ(d.Enabled(8011), c.usable);
            } else {
                EXPECT_FALSE(d.Visible(8009));
                EXPECT_FALSE(d.Visible(8012));
            }
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

// A Nimbra project's calculation library box shows the stored choice, and the choice changed is stored.
TEST_F(GroupStartupPage, TheCalculationLibraryBoxIsShownAndStored) {
    for (int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        CGeneratorSheet& s = Make(ProjectApplication, "", FamilyNimbra);
        GiveProfile(s, true);
        Settings().m_calculationLibrary = stored;
        ui.OnDialog([&](DialogActor& d) {
            EXPECT_EQ(SendMessageA(d.Find(8041), BM_GETCHECK, 0, 0), stored ? BST_CHECKED : BST_UNCHECKED);
            d.Check(8041, 1 - stored);
            s.m_pageInitSetPellmor->Apply();
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(Settings().m_calculationLibrary, 1 - stored);
    }
}

// A Tessel project on the series' sixth CPU (T16X) offers no monitor program.
TEST_F(GroupStartupPage, TheSixthTesselSeriesOffersNoMonitor) {
    for (auto [series, shown] : {std::pair{"T16X", false}, {"T16L", true}}) {
        SCOPED_TRACE(series);
        CGeneratorSheet& s = Make(ProjectApplication, "");
        Settings().m_cpuSeries = series;
        ui.OnDialog([&, shown = shown](DialogActor& d) {
            EXPECT_EQ(d.Visible(8018), shown);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

// The standard I/O box names the UART the chosen debugger leaves free.
TEST_F(GroupStartupPage, StandardIoNamesTheUartTheDebuggerLeaves) {
    const struct {
        const char* debugger;
        const char* caption;
    } cases[] = {
        {"Wendro", "Use Standard I/O Library (UART0)"},
        {"Vostra", "Use Standard I/O Library (UART0)"},
        {"Velm", "Use Standard I/O Library"},
        {"None", "Use Standard I/O Library (UART1)"},
    };
    CGeneratorSheet& s = Make(ProjectCStartupApplication, "[DebuggerWendro]\r\nSupport=1\r\n[DebuggerVostra]\r\n"
                                                          "Support=1\r\n[DebuggerVelm]\r\nSupport=1\r\n");
    ui.OnDialog([&](DialogActor& d) {
        for (const auto& c : cases) {
            d.Pick(8037, c.debugger);
            EXPECT_EQ(d.Text(8009), c.caption) << c.debugger;
        }
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

// The heap size is open while the heap is chosen, the monitor's size while the monitor is.
TEST_F(GroupStartupPage, EachSizeFollowsItsCheckBox) {
    Settings().m_startup.m_heapByDefine = 1;
    Settings().m_startup.m_monitorFlag = 1;
    CGeneratorSheet& s = Make(ProjectApplication, "");
    ui.OnDialog([&](DialogActor& d) {
        // Each size and its label.
        for (auto [box, size, label] : {std::tuple{8010, 8011, 8014}, {8018, 8020, 8019}}) {
            SCOPED_TRACE(box);
            for (int id : {size, label})
                EXPECT_TRUE(d.Enabled(id)) << id;
            d.Check(box, 0);
            for (int id : {size, label})
                EXPECT_FALSE(d.Enabled(id)) << id;
            d.Check(box, 1);
            for (int id : {size, label})
                EXPECT_TRUE(d.Enabled(id)) << id;
        }
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

// The monitor's firmware size is shown from the start-up options and stored as typed.
TEST_F(GroupStartupPage, TheMonitorSizeIsShownAndStored) {
    Settings().m_startup.m_monitorFlag = 1;
    Settings().m_startup.m_firmwareSpace = "H'1000";
    CGeneratorSheet& s = Make(ProjectApplication, "");
    ui.OnDialog([&](DialogActor& d) {
        EXPECT_EQ(d.Text(8020), "H'1000");
        d.Type(8020, "H'2000");
        s.m_pageInitSetPellmor->Apply();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(Settings().m_startup.GetFirmwareSpace(), "H'2000");
}

} // namespace init_set_pellmor_page_test
} // namespace
