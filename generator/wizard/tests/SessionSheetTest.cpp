// The new-session wizard: its title and results, the CPU page's lists, preselection and the Vorta
// family's modes and address spaces, and the option page's rows and what Finish stores.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <functional>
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
namespace session_sheet_test {
using platform::DialogActor;
using Texts = std::vector<std::string>;
using sxtest::Win;

// The series, type, mode and space controls are on the CPU page, and the options list and Modify
// are on the option page. The remaining three are sheet buttons. The enumerators convert to int
// when passed to the driver, but a braced list that mixes them with IDCANCEL needs them cast to
// int first, because its element type is deduced.
enum : int {
    IDC_SERIES = 1060,
    IDC_TYPES = 1056,
    IDC_MODES = 1061,
    IDC_SPACES = 1062,
    IDC_OPTIONS = 1147,
    IDC_MODIFY = 1148,
    IDC_FINISH = 1000,
    IDC_BACK = 12323,
    IDC_NEXT = 12324,
};

// The combo flag must match the control. List boxes and combo boxes answer different messages, so
// a wrong flag would ask the control something it does not understand.
Texts Items(HWND list, bool combo) {
    return sxtest::ListItems(list, combo);
}

// Gives the text of the chosen item. With nothing chosen the control answers -1, which fails the
// range check and becomes an empty string. That is why a case can expect "" for a disabled
// address-space list.
std::string Selected(HWND list, bool combo) {
    int at = static_cast<int>(SendMessageA(list, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
    Texts texts = Items(list, combo);
    return at >= 0 && at < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(at)] : std::string();
}

// The types of KX-3 are deliberately out of order, with "Other" first, so the expected KX3A, KX3F,
// Other shows that the page arranges them itself. KX-5 names a type but has no Number line, which
// makes it the series that must stay out of the list.
const char kKalyxProfile[] = "[KX-3]\r\nNumber=3\r\n1=Other\r\n2=KX3F\r\n3=KX3A\r\n"
                             "[KX-4]\r\nNumber=1\r\n1=KX4A\r\n"
                             "[KX-5]\r\n1=KX5A\r\n";
// The words in angle brackets are placeholders filled in from the CPU data: <SimIOAdr> is listed
// as the SIMIOADR value, and the ROM mode row takes its choices from ROM_MODE. The Clock row is
// plain text and needs no data, so 20MHz comes through as written.
const char kTemplate[] = "[Settings]\r\n"
                         "1=I/O\t[S|\"Simulator I/O\"|<SimIO String>]\r\n"
                         "2=Address\t[X|\"I/O address\"|<SimIOAdr>]\r\n"
                         "3=ROM\t[C|\"ROM mode\"|<ROM Mode Select>:<ROM Mode Initial>]\r\n"
                         "4=Clock\t[S|\"Clock\"|\"20MHz\"]\r\n";

// Runs the real wizard against a small toolchain written under root. A test writes the profile
// files, picks a target, builds the sheet with Make and drives it with Run. The sheet stays alive
// after it closes, so its result, its option page and the lists behind that page can still be
// read.
class SessionSheet : public sxtest::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
    }
    void TearDown() override {
        // A script that stopped short proves nothing.
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
        // The sheet is destroyed before the base fixture tears down, while the context and
        // settings it was built on are still in place.
        sheet.reset();
        SheetFixture::TearDown();
    }
    // A Kalyx project's toolchain and CPU definitions; targetFilter lines go to PG.ini.
    void UseKalyx(const std::string& targetFilter = "") {
        // The toolchain has to be in place before the filter is written, because the filter text
        // names the toolchain the settings have selected.
        UseToolchain(FamilyKalyx, kKalyxProfile);
        AppendTargetFilter(targetFilter);
        // KX5A gets a definition file like the others, so its series is left out because of its
        // missing count and not because of a missing file.
        for (const char* type : {"KX3A", "KX3F", "KX4A", "KX5A"})
            Write(std::string("Profile/") + type + ".pgd", "[CPU Type Data]\r\n");
        // This is the definition of the series itself. Other.pgd exists beside it, so a test that
        // picks "Other" can tell which of the two files was taken.
        Write("Profile/KX-3.pgd", "[CPU Type Data]\r\n");
        Write("Profile/Other.pgd", "[CPU Type Data]\r\n");
        Settings().m_generatorFolder = Win(root);
    }
    // The KX3A's CPU data and simulator template.
    void WriteData() {
        // The letter after the bar ties the sections together: Single|S is the mode that
        // DEFAULT_MODE=S, MODE=S_1 and MAP_S_00 refer to, so its memory map is m0. A further ROM
        // mode needs its own letter in MODE and in the memory map section.
        Write("Hardware/KX-3/KX3A.dat", "[Simulator]\r\nROM_MODE=Single|S\r\nSIMIOADR=0x00FFFF00\r\n"
                                        "[Mode]\r\nDEFAULT_MODE=S\r\nMODE=S_1\r\n[Memory MAP]\r\nMAP_S_00=m0\r\n");
        Write("Hardware/KX-3/KX3A.sim", kTemplate);
    }
    // Despite its name this writes a whole PG.ini, with the version and toolchain sections
    // repeated ahead of the filter lines. Empty input returns early and leaves the PG.ini from
    // UseToolchain as it was.
    void AppendTargetFilter(const std::string& lines) {
        if (lines.empty()) return;
        std::string pg = root + "/PG.ini";
        std::string text = "[PGT Version]\r\nVersion=1.0\r\n[Toolchain]\r\nToolchain Name 1=" +
                           std::string(Settings().GetToolchainName()) +
                           "\r\nToolchain Version 1=7.1.0\r\nProfile Folder 1=Profile\r\nProfile Name 1=tc.ini\r\n"
                           "Generate File Folder 1=Template\r\n[Target Filter]\r\n" +
                           lines;
        platform::testing::WriteFile(pg, text);
    }
    // The session's target, chosen as the session flow chooses it.
    void UseTarget(TargetRecord& record) {
        // The model is given an array of pointers whose second slot stays null. The array is a
        // fixture member, so it outlives the sheet run. The host's targets are handed over first
        // because the selection that follows is made by name among them.
        records[0] = &record;
        Model().SetHostTargets(records);
        CStringArray names;
        names.Add(record.name);
        Model().SelectTargets(names);
    }
    // The new sheet is built before the assignment destroys the previous one, so in a loop two
    // sheets exist for a moment. A reference kept from an earlier Make is dangling after the next.
    CSessionSheet& Make(int family, const char* target, const char* core = "") {
        sheet = std::make_unique<CSessionSheet>(family, "Session1", Win(root), target, core, CStringArray(), nullptr);
        return *sheet;
    }
    // DoModal blocks until the sheet closes, so the script has to be registered first. If the
    // script leaves the sheet open, it is cancelled here and the run ends with -1 instead of
    // waiting forever. The handler holds the script by reference and therefore serves just the
    // DoModal made within this call.
    int Run(const std::function<void(DialogActor&)>& script) {
        ui.OnDialog([&](DialogActor& d) {
            script(d);
            if (d.IsOpen() && IsWindowVisible(d.Window())) d.Click(IDCANCEL);
        });
        sheet->DoModal();
        // Errors are reported here so that they show up next to the run that caused them. The
        // check in TearDown also covers the tests that call DoModal themselves.
        for (const std::string& error : ui.Errors())
            ADD_FAILURE() << error;
        return sheet->m_result;
    }
    std::string Title(DialogActor& d) {
        char text[256] = "";
        GetWindowTextA(d.Window(), text, sizeof text);
        return text;
    }
    CTargetSessionModel& Model() { return *Context().m_targetModel; }
    CString OptionText(const char* key) {
        const CParsedOptionList* list = Model().FindTargetOptionList(key);
        return list ? list->GetOptionString() : CString("<none>");
    }
    // Picks a choice in the in-place editor of the option list's row.
    void Choose(DialogActor& d, int row, int choice) {
        // Modify acts on the selected row, so the click on the row comes first.
        d.ClickItem(IDC_OPTIONS, row);
        d.Click(IDC_MODIFY);
        // Only rows edited through a combo box can be used here. The assertion leaves just this
        // helper, so after a failure the calling script still goes on to its next step.
        CInPlaceCombo* combo = sheet->m_pageOption->m_list.InPlaceCombo();
        ASSERT_NE(combo, nullptr);
        combo->SetCurSel(choice);
        // SetCurSel changes the selection without telling the parent window. The list takes over
        // the new choice on CBN_SELCHANGE, so the notification is sent by hand, as if the user had
        // picked the item.
        SendMessageA(sheet->m_pageOption->m_list.GetSafeHwnd(), WM_COMMAND,
                     MAKEWPARAM(combo->GetDlgCtrlID(), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    }

    TargetRecord* records[2] = {nullptr, nullptr};
    // The six options become rows 0 to 5 of the list: Baud, Base, Port, Endian, Kind and Simulator
    // I/O. The record names a core, but its kind is 0, so the model drops the core and the options
    // are found under "Tarnex Dual" alone.
    TargetRecord emulator{0, 0, "Tarnex Dual", "CPU1",
                          "Tarnex Dual=[I|\"Baud\"|9600] [X|\"Base\"|0x0] [S|\"Port\"|COM1] "
                          "[C|\"Endian\"|\"Big\",\"Little\":0] [F|\"Kind\"|E1] [S|\"Simulator I/O\"|on]\n"};
    // This record has no option text of its own, so the rows a test sees for it come from the
    // CPU's .sim template.
    TargetRecord simulator{0, 0, "Tarnex Simulator", "", ""};
    std::unique_ptr<CSessionSheet> sheet;
    platform::ScriptedUiDriver ui;
};

TEST_F(SessionSheet, TitleButtonsAndResults) {
    UseKalyx();
    UseTarget(emulator);
    struct Case {
        const char* name;
        int button;
        int result;
    } cases[] = {{"cancel", IDCANCEL, -1}, {"back on the first page", IDC_BACK, -1}, {"finish", IDC_FINISH, 0}};
    for (const Case& c : cases) {
        Make(FamilyKalyx, "Tarnex Dual", "CPU1");
        int result = Run([&](DialogActor& d) {
            EXPECT_EQ(Title(d), "New Project-1/2-New Session - Select CPU") << c.name;
            EXPECT_FALSE(d.Enabled(IDC_BACK)) << c.name;
            EXPECT_TRUE(d.Enabled(IDC_NEXT)) << c.name;
            EXPECT_EQ(d.Text(8030), "Session1");
            // The CPU page shows the core here when the sheet was made with one. The option page
            // has a control with the same number that shows the target's name.
            EXPECT_EQ(d.Text(8033), "CPU1");
            // Back is disabled on the first page; its command still leaves as a cancel.
            SendMessageA(d.Window(), WM_COMMAND, static_cast<WPARAM>(c.button), 0);
        });
        EXPECT_EQ(result, c.result) << c.name;
    }
    // Next goes to the option page, whose title follows.
    Make(FamilyKalyx, "Tarnex Dual", "CPU1");
    Run([&](DialogActor& d) {
        d.Click(IDC_NEXT);
        EXPECT_EQ(Title(d), "New Project-2/2-New Session - Target options");
        // Back, Next, Finish and Cancel from left to right.
        int left = -1;
        // Positions are compared in screen coordinates. Starting from -1 lets the first button
        // stand at the very edge, since 0 is still greater.
        for (int button : {int(IDC_BACK), int(IDC_NEXT), int(IDC_FINISH), IDCANCEL}) {
            RECT place{};
            GetWindowRect(GetDlgItem(d.Window(), button), &place);
            EXPECT_GT(place.left, left) << button;
            left = place.left;
        }
        EXPECT_TRUE(d.Enabled(IDC_BACK));
        EXPECT_FALSE(d.Enabled(IDC_NEXT));
        EXPECT_NE(GetWindowLongA(d.Window(), GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0);
        for (int column : {0, 1})
            EXPECT_EQ(sxtest::ColumnTitle(sheet->m_pageOption->m_list, column), column == 0 ? "Item" : "Setting");
        // The option page names the session's target.
        HWND page = reinterpret_cast<HWND>(SendMessageA(d.Window(), PSM_GETCURRENTPAGEHWND, 0, 0));
        // Control 8033 exists on the CPU page too, so the text is read from the window of the page
        // now showing and not through the sheet.
        char target[64] = {};
        GetDlgItemTextA(page, 8033, target, sizeof target);
        EXPECT_STREQ(target, "Tarnex Dual");
    });
}

TEST_F(SessionSheet, AMissingButtonTextEndsTheSheetAsFailed) {
    UseKalyx();
    // Text 102 is missing for as long as this object lives.
    sxtest::ResourcesWithout texts(102);
    Make(FamilyKalyx, "Tarnex");
    ui.OnDialog([](DialogActor& d) {
        if (IsWindowVisible(d.Window())) d.Click(IDCANCEL);
    });
    // DoModal is called directly because Run gives back m_result and drops this return value. The
    // abort shows in both places, as kAborted here and as 1 in m_result, which differs from the -1
    // of a cancel.
    EXPECT_EQ(sheet->DoModal(), CSessionSheet::kAborted);
    EXPECT_EQ(sheet->m_result, 1);
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_EQ(ui.Boxes().back().text, "Internal Error.\nProject Generator failed to run.");
    // The local above goes away when the test body ends, before TearDown runs. Destroying the
    // sheet here keeps it from outliving the altered resources.
    sheet.reset();
}

TEST_F(SessionSheet, CpuListsAndTheTargetsSeries) {
    // The first filter names no series and no target of the cases.
    UseKalyx("1=|Nothing\r\n2=KX-2|Nothing\r\n3=KX-4|Dual\r\n4=KX-3|Tarnex\r\n");
    struct Case {
        const char* target;
        const char* series;
    } cases[] = {{"Tarnex Dual", "KX-4"}, {"Tarnex", "KX-3"}, {"Other Probe", "KX-3"}};
    for (const Case& c : cases) {
        Make(FamilyKalyx, c.target);
        Run([&](DialogActor& d) {
            // A series without CPU types is not listed; "Other" always comes last.
            EXPECT_EQ(Items(d.Find(IDC_SERIES), false), (Texts{"KX-3", "KX-4"})) << c.target;
            EXPECT_EQ(Selected(d.Find(IDC_SERIES), false), c.series) << c.target;
            if (std::string(c.series) == "KX-3") {
                EXPECT_EQ(Items(d.Find(IDC_TYPES), false), (Texts{"KX3A", "KX3F", "Other"}));
                EXPECT_EQ(Selected(d.Find(IDC_TYPES), false), "KX3A");
                // Another series lists its own types, the first chosen.
                d.Pick(IDC_SERIES, "KX-4");
                // The profile gives KX-4 the single type KX4A. The page adds "Other" on its own,
                // so a series gets that entry whether or not its list names it.
                EXPECT_EQ(Items(d.Find(IDC_TYPES), false), (Texts{"KX4A", "Other"}));
                EXPECT_EQ(Selected(d.Find(IDC_TYPES), false), "KX4A");
            }
        });
    }
    // Leaving the page stores the choice; "Other" takes the series' definition.
    Make(FamilyKalyx, "Tarnex");
    Run([&](DialogActor& d) {
        d.Pick(IDC_TYPES, "Other");
        d.Click(IDC_NEXT);
    });
    // The script stopped on the option page and Run then cancelled the sheet. The choice was
    // stored by Next, and cancelling does not take it back.
    EXPECT_EQ(Settings().m_cpuSeries, "KX-3");
    EXPECT_EQ(Settings().m_cpuType, "Other");
    EXPECT_EQ(Context().m_toolchainProfile->GetProfilePath(), Win(root) + "\\Profile\\KX-3.pgd");
}

// A Tessel group session asks for a CPU group, not a series.
TEST_F(SessionSheet, TesselSessionAsksForTheCpuGroup) {
    // The groups are the profile's series folders.
    UseToolchain(FamilyTessel, "[CPU Type]\r\nGetDirectoryStruct=1\r\n");
    // With GetDirectoryStruct=1 the profile holds no type lists. The folder name KX-3 becomes the
    // group and the file name KX3A becomes its type.
    Write("Profile/KX-3/KX3A.pgd", "[CPU Type Data]\r\n");
    Make(FamilyTessel, "Tarnex");
    Run([&](DialogActor& d) {
        EXPECT_EQ(d.Text(8061), "Which CPU do you want to use for this session?");
        EXPECT_EQ(d.Text(1098), "CPU Group:");
        const std::string hint = d.Text(8042);
        EXPECT_TRUE(hint.starts_with("If there is no CPU group to be selected, select the \"CPU Group\" that a "
                                     "similar to hardware "))
            << hint;
        EXPECT_TRUE(hint.ends_with(" or select \"Other\".")) << hint;
        d.Click(IDC_FINISH);
    });
    // The group's own definition, in the group's folder, is the one the session goes on with.
    EXPECT_EQ(Context().m_toolchainProfile->GetProfilePath(), Win(root) + "\\Profile\\KX-3\\KX3A.pgd");
    // The script picked nothing, so Finish took the first group together with the type its
    // definition file is named after.
    EXPECT_EQ(Settings().m_cpuSeries, "KX-3");
    EXPECT_EQ(Settings().m_cpuType, "KX3A");
}

TEST_F(SessionSheet, CpuTypesThatCannotBeFoundLeaveOnlyCancel) {
    // The series counts three types but has no entry 2. The gap costs the toolchain its CPU data
    // as a whole, so KX3A is not offered either and both lists show "none".
    UseToolchain(FamilyKalyx, "[KX-3]\r\nNumber=3\r\n1=KX3A\r\n3=KX3F\r\n");
    Make(FamilyKalyx, "Tarnex");
    Run([&](DialogActor& d) {
        EXPECT_EQ(Items(d.Find(IDC_SERIES), false), (Texts{"none"}));
        EXPECT_EQ(Items(d.Find(IDC_TYPES), false), (Texts{"none"}));
        EXPECT_FALSE(d.Enabled(IDC_SERIES));
        EXPECT_FALSE(d.Enabled(IDC_NEXT));
        EXPECT_FALSE(d.Enabled(IDC_FINISH));
    });
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_EQ(ui.Boxes().front().text, "The data holder of the selected\ntoolchain was not detected.");
    EXPECT_EQ(ui.Boxes().front().caption, "WARNING");
}

TEST_F(SessionSheet, VortaModesAndAddressSpaces) {
    UseToolchain(FamilyVorta, "[V1]\r\nNumber=1\r\n1=V1-20\r\n");
    Settings().m_generatorFolder = Win(root);
    // A file entry starts with the suffix letter and a colon, and the rest is the file's content.
    // A heap size in [CPU Type Data] stands for the 16M space of the Advanced mode, while the
    // other sizes have sections of their own. Advanced starts on 16M when that is offered, and
    // Maximum starts on 4G in the cases here.
    struct Case {
        const char* name;
        std::vector<std::string> files; // definition files of V1-20, with their heap sections
        Texts modes;
        const char* pick;
        Texts spaces;
        const char* space;
    } cases[] = {
        {"advanced only", {"A:[CPU Type Data]\r\nHeap Size=1\r\n[Advanced(1M)]\r\nHeap Size=1\r\n"},
         {"Advanced"}, "Advanced", {"1M byte", "16M byte"}, "16M byte"},
        {"maximum", {"N:[CPU Type Data]\r\nHeap Size=1\r\n", "X:[Maximum(256M)]\r\nHeap Size=1\r\n[Maximum(4G)]\r\nHeap Size=1\r\n"},
         {"Normal", "Maximum"}, "Maximum", {"256M byte", "4G byte"}, "4G byte"},
        {"normal", {"N:[CPU Type Data]\r\nHeap Size=1\r\n", "A:[CPU Type Data]\r\nHeap Size=1\r\n"},
         {"Normal", "Advanced"}, "Normal", {}, ""},
        // Without 1M the list starts at the 16M byte space, which stays chosen.
        {"advanced without 1M", {"A:[CPU Type Data]\r\nHeap Size=1\r\n[Advanced(256M)]\r\nHeap Size=1\r\n"},
         {"Advanced"}, "Advanced", {"16M byte", "256M byte"}, "16M byte"},
        {"advanced 256M only", {"A:[Advanced(256M)]\r\nHeap Size=1\r\n"}, {"Advanced"}, "Advanced", {"256M byte"},
         "256M byte"},
        // The last of the four sizes alone is enough.
        {"4G only", {"N:[CPU Information]\r\nName=V1-20\r\n", "X:[Maximum(4G)]\r\nHeap Size=1\r\n"},
         {"Normal", "Maximum"}, "Maximum", {"4G byte"}, "4G byte"},
    };
    // The order matters, because a name's position is the number the settings and the model store:
    // "16M byte" is 1 and "Maximum" is 3. An empty or unknown name gives -1, the value for no
    // choice.
    const Texts spaceNames = {"1M byte", "16M byte", "256M byte", "4G byte"};
    const Texts modeNames = {"Normal", "Advanced", "Middle", "Maximum"};
    auto indexOf = [](const Texts& names, const std::string& name) {
        auto at = std::find(names.begin(), names.end(), name);
        return at == names.end() ? -1 : static_cast<int>(at - names.begin());
    };
    for (const Case& c : cases) {
        // Files left over from the case before would add modes to this one, so the four variants
        // are removed first. Removing one that does not exist does no harm.
        for (const char* suffix : {"N", "A", "M", "X"})
            std::remove((root + "/Profile/V1-20" + suffix + ".pgd").c_str());
        for (const std::string& file : c.files)
            Write("Profile/V1-20" + file.substr(0, 1) + ".pgd", file.substr(2));
        Make(FamilyVorta, "Tarnex");
        Run([&](DialogActor& d) {
            // Choosing the type again fills the lists anew.
            d.Pick(IDC_TYPES, "V1-20");
            EXPECT_TRUE(d.Visible(IDC_MODES)) << c.name;
            EXPECT_EQ(Items(d.Find(IDC_MODES), true), c.modes) << c.name;
            d.Pick(IDC_MODES, c.pick);
            EXPECT_EQ(Items(d.Find(IDC_SPACES), true), c.spaces) << c.name;
            EXPECT_EQ(Selected(d.Find(IDC_SPACES), true), c.space) << c.name;
            EXPECT_EQ(d.Enabled(IDC_SPACES), !c.spaces.empty()) << c.name;
            // Next is what stores the mode and the space. The cancel that follows on the option
            // page leaves them in place for the checks below.
            d.Click(IDC_NEXT);
        });
        int space = indexOf(spaceNames, c.space);
        EXPECT_EQ(Settings().m_addressSpace, space) << c.name;
        // The width has no value for "no space". Normal stores -1 as its space but 1 as its width,
        // the same width as 16M, while 4G gives 3 for both.
        EXPECT_EQ(Settings().m_addressWidth, space < 0 ? 1 : space) << c.name;
        EXPECT_EQ(Model().m_addressSize, space) << c.name;
        EXPECT_EQ(Model().m_operatingMode, indexOf(modeNames, c.pick)) << c.name;
    }
}

// A type with a definition of its own besides the mode variants has no modes to choose.
TEST_F(SessionSheet, APlainVortaDefinitionOffersNoModes) {
    UseToolchain(FamilyVorta, "[V1]\r\nNumber=1\r\n1=V1-20\r\n");
    Settings().m_generatorFolder = Win(root);
    Write("Profile/V1-20.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n");
    Write("Profile/V1-20A.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n");
    Make(FamilyVorta, "Tarnex");
    Run([&](DialogActor& d) {
        d.Pick(IDC_TYPES, "V1-20");
        // The A variant alone would list "Advanced", as the cases above show. The plain V1-20.pgd
        // beside it is what empties the list.
        EXPECT_EQ(Items(d.Find(IDC_MODES), true), Texts{});
        EXPECT_FALSE(d.Enabled(IDC_MODES));
        d.Click(IDC_NEXT);
    });
    EXPECT_EQ(Settings().m_definitionVariant, 0);
    // No mode is -1, which is different from Normal, whose number is 0.
    EXPECT_EQ(Model().m_operatingMode, -1);
    EXPECT_EQ(Context().m_toolchainProfile->GetProfilePath(), Win(root) + "\\Profile\\V1-20.pgd");
}

TEST_F(SessionSheet, SimulatorIoIsAChoiceThatReachesTheSheetAndTemplate) {
    UseKalyx();
    // Of these two files just the template stays as written, because KX3A.dat is written again
    // below with the second ROM mode.
    WriteData();
    // A second ROM mode with a memory map of its own.
    Write("Hardware/KX-3/KX3A.dat", "[Simulator]\r\nROM_MODE=Single|S,Expanded|E\r\nSIMIOADR=0x00FFFF00\r\n"
                                    "RESOURCE_E=TMR0\r\n[Mode]\r\nDEFAULT_MODE=S\r\nMODE=S_1,E_1\r\n"
                                    "[Memory MAP]\r\nMAP_S_00=m0\r\nMAP_E_00=e0\r\n");
    UseTarget(simulator);
    Settings().m_cpuSeries = "KX-3";
    Make(FamilyKalyx, "Tarnex Simulator");
    int result = Run([&](DialogActor& d) {
        d.Click(IDC_NEXT);
        CEditableListCtrl& list = sheet->m_pageOption->m_list;
        ASSERT_EQ(list.GetItemCount(), 4);
        EXPECT_EQ(list.GetItemText(0, 0), "Simulator I/O");
        EXPECT_EQ(list.GetItemText(0, 1), "disable");
        Choose(d, 0, 1);
        EXPECT_EQ(list.GetItemText(0, 1), "enable");
        // Choice 1 is Expanded|E. Its letter E leads to MAP_E_00=e0 and RESOURCE_E=TMR0, the
        // values expected in the target's lists after Finish.
        Choose(d, 2, 1);
        EXPECT_EQ(list.GetItemText(2, 1), "Expanded");
        d.Click(IDC_FINISH);
        // The target's option values follow the rows.
        EXPECT_EQ(Model().GetTargetOptionValue(0, 2), "Expanded");
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sheet->m_simulatorIo, 1);
    // The option text holds the word chosen, as every other page writes it.
    EXPECT_EQ(OptionText("Tarnex Simulator"), "[S|\"Simulator I/O\"|enable] [X|\"I/O address\"|0x00FFFF00] "
                                              "[C|\"ROM mode\"|\"Single\",\"Expanded\":1] [S|\"Clock\"|20MHz]");
    const TargetSimulatorData& lists = sheet->m_pageOption->m_options.m_simulator;
    // The lists run in parallel with one entry per target, so index 0 is the session's target in
    // each list checked below.
    ASSERT_EQ(lists.simulatorIoValues.GetSize(), 1);
    EXPECT_EQ(lists.simulatorIoValues[0], "enable");
    EXPECT_EQ(lists.simulatorIoAddresses[0], "0x00FFFF00");
    // The chosen ROM mode, its memory map and resource.
    EXPECT_EQ(lists.memoryMaps[0], "e0");
    EXPECT_EQ(lists.resources[0], "TMR0");
    EXPECT_EQ(lists.romModeNames[0], "Expanded");
    // The model's CPU settings take the choice too.
    ASSERT_EQ(Model().m_simulatorIo.GetSize(), 1);
    EXPECT_EQ(Model().m_simulatorIo[0], 1);
}

// The Vorta family's first core: the simulator's mode rows are read back into the target's lists.
TEST_F(SessionSheet, VortaFirstCoreModeRowsReachTheModel) {
    UseToolchain(FamilyVorta, "[V1]\r\nNumber=1\r\n1=V1-20\r\n");
    Settings().m_generatorFolder = Win(root);
    Write("Profile/V1-20A.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n[Advanced(1M)]\r\nHeap Size=1\r\n");
    Write("Hardware/V1/V1-20.sim", "[Settings]\r\n"
                                   "1=I/O\t[S|\"Simulator I/O\"|<SimIO String>]\r\n"
                                   "2=Address\t[X|\"I/O address\"|<SimIOAdr>]\r\n"
                                   "3=Endian\t[C|\"Endian\"|\"Big\",\"Little\":0]\r\n"
                                   "4=Mode\t[S|\"Operating mode\"|<Operating Mode>]\r\n"
                                   "5=Space\t[S|\"Address space\"|\"<Address Space String>\"]\r\n"
                                   "6=Divide\t[S|\"Divide\"|<Divide String>]\r\n");
    UseTarget(simulator);
    Make(FamilyVorta, "Tarnex Simulator");
    int result = Run([&](DialogActor& d) {
        d.Click(IDC_NEXT);
        CEditableListCtrl& list = sheet->m_pageOption->m_list;
        ASSERT_EQ(list.GetItemCount(), 6);
        // The CPU page was passed without a pick. V1-20 has just the A variant, so the mode is
        // Advanced, and with both 1M and 16M on offer the space starts on 16M.
        EXPECT_EQ(list.GetItemText(3, 1), "Advanced");
        EXPECT_EQ(list.GetItemText(4, 1), "16M Byte");
        Choose(d, 2, 1);
        d.Click(IDC_FINISH);
    });
    EXPECT_EQ(result, 0);
    CTargetSessionModel& model = Model();
    // Finish rebuilds the defaults: each list still holds one entry for the one target.
    for (INT_PTR size : {model.m_endians.GetSize(), model.m_mcuModes.GetSize(), model.m_addressSpaces.GetSize(),
                         model.m_multiply.GetSize(), model.m_divide.GetSize()})
        ASSERT_EQ(size, 1);
    EXPECT_EQ(model.m_endians[0], 1u);
    EXPECT_EQ(model.m_mcuModes[0], 1u);
    // The 16M space is 2 in this list, while the session settings and m_addressSize number the
    // same space 1. The two numberings must not be mixed.
    EXPECT_EQ(model.m_addressSpaces[0], 2u);
    EXPECT_EQ(model.m_divide[0], 0);
}

TEST_F(SessionSheet, EditedEmulatorOptionsAndBack) {
    UseKalyx();
    UseTarget(emulator);
    Make(FamilyKalyx, "Tarnex Dual", "");
    int result = Run([&](DialogActor& d) {
        d.Click(IDC_NEXT);
        CEditableListCtrl& list = sheet->m_pageOption->m_list;
        ASSERT_EQ(list.GetItemCount(), 6);
        // A fixed row cannot be modified; a double click opens the editor like Modify.
        d.ClickItem(IDC_OPTIONS, 4);
        // Row 4 is Kind, the record's F option.
        EXPECT_FALSE(d.Enabled(IDC_MODIFY));
        d.ClickItem(IDC_OPTIONS, 1);
        EXPECT_TRUE(d.Enabled(IDC_MODIFY));
        d.DoubleClickItem(IDC_OPTIONS, 1);
        CInPlaceEdit* edit = list.InPlaceEdit();
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText("1a");
        // Moving the focus away closes the editor and commits its text. The hexadecimal row then
        // shows the number as eight upper-case digits, so "1a" becomes 0x0000001A.
        SetFocus(list.GetSafeHwnd());
        EXPECT_EQ(list.GetItemText(1, 1), "0x0000001A");

        // Back empties the page's lists; forward again the target's options are listed anew.
        d.Click(IDC_BACK);
        EXPECT_EQ(list.GetItemCount(), 0);
        EXPECT_TRUE(sheet->m_pageOption->m_options.m_simulator.memoryMaps.IsEmpty());
        d.Click(IDC_NEXT);
        EXPECT_EQ(list.GetItemCount(), 6);
        // The edit made before Back is gone, because the rows are built again from the target's
        // stored options, which just Finish replaces. The record's "on" for Simulator I/O is
        // listed as "disable".
        EXPECT_EQ(list.GetItemText(1, 1), "0x0");
        EXPECT_EQ(list.GetItemText(5, 1), "disable");
        // A cell's text set by message: row in the high word, column in the low word.
        SendMessageA(sheet->m_pageOption->GetSafeHwnd(), WM_USER + 18, MAKEWPARAM(1, 2),
                     reinterpret_cast<LPARAM>("Big endian"));
        // MAKEWPARAM takes the low word first, so (1, 2) means column 1 of row 2, the Port row.
        // Just the displayed text changes: the option text stored at Finish still holds COM1.
        EXPECT_EQ(list.GetItemText(2, 1), "Big endian");
        Choose(d, 3, 1);
        d.Click(IDC_FINISH);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sheet->m_simulatorIo, 0);
    EXPECT_EQ(OptionText("Tarnex Dual"), "[I|\"Baud\"|9600] [X|\"Base\"|0x0] [S|\"Port\"|\"COM1\"] "
                                         "[C|\"Endian\"|\"Big\",\"Little\":1] [F|\"Kind\"|E1] "
                                         "[S|\"Simulator I/O\"|\"disable\",\"enable\":0]");
}

TEST_F(SessionSheet, FinishOnTheCpuPagePreparesTheTarget) {
    UseKalyx();
    UseTarget(emulator);
    Make(FamilyKalyx, "Tarnex Dual", "");
    EXPECT_EQ(Run([&](DialogActor& d) { d.Click(IDC_FINISH); }), 0);
    // The option page was not opened, so the record's text arrives unchanged, with COM1 unquoted
    // and Simulator I/O still "on". Going through the page rewrites both, as the test above
    // expects.
    EXPECT_EQ(OptionText("Tarnex Dual"), "[I|\"Baud\"|9600] [X|\"Base\"|0x0] [S|\"Port\"|COM1] "
                                         "[C|\"Endian\"|\"Big\",\"Little\":0] [F|\"Kind\"|E1] "
                                         "[S|\"Simulator I/O\"|on]");
    // The target's lists are filled even though the page was not shown, so code that runs after
    // Finish can rely on an entry for the target.
    EXPECT_EQ(sheet->m_pageOption->m_options.m_simulator.zeros.GetSize(), 1);
    EXPECT_EQ(Settings().m_cpuType, "KX3A");
}

// The engine runs the sheet through the seam: a finished run answers 0 and hands over the chosen CPU,
// the start's names and folders and the target's six lists; a cancelled one answers -1, and a
// toolchain without a series list answers 1 without opening a sheet.
TEST_F(SessionSheet, TheEnginesSheetHandsOverTheFinishedRun) {
    UseKalyx();
    UseTarget(emulator);
    SessionSheetStart start;
    start.familyKind = FamilyKalyx;
    start.sessionName = "Session1";
    start.generatorFolder = Win(root);
    start.targetName = "Tarnex Dual";
    start.familyName = "KALYX RISC ENGINE";
    start.projectName = "demo";
    start.projectDirectory = "Z:\\work\\demo";
    for (int button : {int(IDC_FINISH), IDCANCEL}) {
        SCOPED_TRACE(button);
        // This sheet comes from the engine's factory and is owned here, so the fixture's own sheet
        // stays empty. DoModal gives the run's result directly, where the tests above read it from
        // m_result.
        std::unique_ptr<ISessionSheet> run(MakeSessionSheet(Context(), start));
        ui.OnDialog([&](DialogActor& d) { d.Click(button); });
        ASSERT_EQ(run->DoModal(), button == IDC_FINISH ? 0 : -1);
        // Answers are read after a finished run only, so the cancelled pass ends here.
        if (button != IDC_FINISH) continue;
        SessionSheetAnswers answers;
        run->GetAnswers(answers);
        EXPECT_EQ(answers.familyKind, FamilyKalyx);
        EXPECT_EQ(answers.cpuSeries, "KX-3");
        EXPECT_EQ(answers.cpuType, "KX3A");
        EXPECT_EQ(answers.folder, Win(root));
        EXPECT_EQ(answers.projectDirectory, "Z:\\work\\demo");
        EXPECT_EQ(answers.projectName, "demo");
        EXPECT_EQ(answers.familyName, "KALYX RISC ENGINE");
        for (int i = 0; i < TargetSimulatorData::kListCount; ++i)
            ASSERT_EQ(answers.optionLists[i].GetSize(), 1) << i;
        EXPECT_EQ(answers.optionLists[5][0], "0");
    }
    // This comes last because it changes the settings for whatever runs after it in this test.
    Settings().m_selectedToolchain[1] = "No such toolchain";
    // The handler is there to catch a sheet that should not open. Cancelling it lets the test fail
    // and end instead of hanging in DoModal.
    ui.OnDialog([](DialogActor& d) {
        ADD_FAILURE() << "a sheet opened";
        d.Click(IDCANCEL);
    });
    std::unique_ptr<ISessionSheet> none(MakeSessionSheet(Context(), start));
    EXPECT_EQ(none->DoModal(), 1);
}

} // namespace session_sheet_test
} // namespace
