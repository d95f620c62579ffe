// The target platform's values and texts, and the Configuration sheet with its General page as a
// person uses it once a connection stands.
#include <algorithm>
#include <filesystem>

#include "platform/win/Module.h"
#include "target/core/EngineMemory.h"
#include "target/core/tests/BoardTestSupport.h"
#include "target/core/tests/TargetTestSupport.h"
#include "frame/HostEvent.h"
#include "target/link/EmulatorLink.h"
#include "target/core/ConfigurationSheet.h"
#include "target/core/TargetPlatform.h"
#include "target/settings/tests/SettingsTestSupport.h"

namespace {

// The identifier the status page event is expected to carry in its guidArg when the sheet changes
// the emulation mode.
const GUID kPlatformPage = platform::GuidOf("{DCAFAA1E-3C57-40F2-8F74-AF51A83B32CE}");

// Each test builds its own platform with MakePlatform and drives it directly or through the sheet.
// The platform lives in the global that TheTargetPlatform() returns, and the fixture owns it:
// MakePlatform overwrites the pointer without deleting, so a test that makes a second platform
// first deletes the old one and sets the pointer to null.
class TargetPlatformTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        // The session mark starts at 0, so a later 1 can only come from what the test did.
        TheEmulatorTarget()->SetSessionModified(0);
    }
    void TearDown() override {
        // A test may already have deleted the platform and left null here, which delete accepts.
        // The platform goes before the base fixture takes down its own state.
        delete TheTargetPlatform();
        TheTargetPlatform() = nullptr;
        TargetTest::TearDown();
    }
    // A platform made from a device file of one section "DEV" with these lines.
    CTargetPlatform& MakePlatform(const std::string& mainLines, const std::string& deviceLines) {
        std::string dir = platform::testing::MakeTempDir("platform");
        // The main lines land in the header section because they come before [DEV], and the device
        // lines end the [DEV] section. Both are joined in as they are, so each line passed in must
        // bring its own line end.
        platform::testing::WriteFile(dir + "/DEV.cnf", "[Tarnex ZOR4 TARGET]\r\n" + mainLines +
                                                           "[DEV]\r\nDEVICE NAME=B1X-104\r\nCPU TYPE=B1X\r\n" +
                                                           deviceLines);
        // The path and the list must be in place before the description is loaded, and the
        // description before the platform is made, because the platform's values come from the
        // loaded device. Index 0 is the list's only entry.
        SetDeviceFilePath(platform::ToWindowsPath(dir + "/DEV.cnf").c_str());
        SetDeviceList("DEV");
        LoadDeviceDescription(0);
        TheTargetPlatform() = new CTargetPlatform;
        // An ASSERT cannot be used here: it returns without a value, and this function returns a
        // reference.
        EXPECT_EQ(0, TheTargetPlatform()->Init());
        return *TheTargetPlatform();
    }
    std::vector<host::EventRecord> Events() { return ide.host.Events(); }
};

// Each case builds a fresh platform, so a value left out, left empty or out of range shows its
// default and not the value of the case before.
TEST_F(TargetPlatformTest, ValuesOfTheDeviceFileWithTheirDefaults) {
    // A status time of zero, below zero or empty gives 500, while 1 is already accepted as it
    // stands. FLASH TOP is read as hexadecimal, so 0000F000 gives 0xF000. A family name of
    // nineteen letters comes back whole; one of twenty, A to T, loses its first two and comes back
    // as the eighteen from C to T.
    const struct {
        const char* main;
        const char* device;
        int statusTime, programSend;
        DWORD flashTop;
        const char* family;
    } cases[] = {
        {"", "", 500, 1, 0xE000, ""},
        {"STATUS TIME=0\r\nFAMILY NAME=Brindle1X\r\n", "PRG SEND=0\r\nFLASH TOP=0000F000\r\n", 500, 0, 0xF000,
         "Brindle1X"},
        {"STATUS TIME=-20\r\n", "", 500, 1, 0xE000, ""},
        {"STATUS TIME=1\r\n", "", 1, 1, 0xE000, ""},
        {"STATUS TIME=250\r\n", "", 250, 1, 0xE000, ""},
        {"STATUS TIME=\r\n", "PRG SEND=\r\nFLASH TOP=\r\n", 500, 1, 0xE000, ""},
        // The file's reader gives the tail of a value too long for nineteen characters.
        {"FAMILY NAME=ABCDEFGHIJKLMNOPQRS\r\n", "", 500, 1, 0xE000, "ABCDEFGHIJKLMNOPQRS"},
        {"FAMILY NAME=ABCDEFGHIJKLMNOPQRST\r\n", "", 500, 1, 0xE000, "CDEFGHIJKLMNOPQRST"},
    };
    for (const auto& c : cases) {
        // Names the case in a failure, since the checks below are the same for each one.
        SCOPED_TRACE(std::string(c.main) + c.device);
        CTargetPlatform& p = MakePlatform(c.main, c.device);
        EXPECT_EQ(c.statusTime, p.GetStatusTime());
        EXPECT_EQ(c.programSend, p.GetProgramSend());
        EXPECT_EQ(c.flashTop, p.GetFlashTop());
        char text[64] = {};
        p.GetFamilyName(text);
        EXPECT_STREQ(c.family, text);
        // MakePlatform would otherwise overwrite the pointer in the next round and leak this
        // platform.
        delete TheTargetPlatform();
        TheTargetPlatform() = nullptr;
    }
}

TEST_F(TargetPlatformTest, TextsOfTheRunOptions) {
    CTargetPlatform& p = MakePlatform("", "");
    // The speed is set to something other than the second number of the parsed text, 3, so the
    // checks can tell a kept speed from a parsed one. The text holds mode, speed, NMI and break
    // mode in that order, and Format writes the kept 4 in second place.
    TheGoOption().speed = 4;
    TheGoOption().Parse("1 3 0 1");
    EXPECT_EQ(1, TheGoOption().mode);
    EXPECT_EQ(0, TheGoOption().nmi);
    EXPECT_EQ(1, TheGoOption().breakMode);
    EXPECT_EQ(4, TheGoOption().speed); // not taken from the session
    EXPECT_EQ("1 4 0 1", std::string(TheGoOption().Format()));
    char text[64] = {};
    // The platform reads the mode from the shared go option, so this is the text of the mode 1
    // parsed above.
    p.GetEmulationModeText(text);
    EXPECT_STREQ("No Break", text);
    // The table is shifted by one to hold the modes just outside the range: entry 0 is for mode -1
    // and entry 6 for mode 5, both of which give an empty text.
    const char* const modes[] = {"",
                                 "Normal",
                                 "No Break",
                                 "Sequential break Condition 2-1",
                                 "Sequential break Condition 3-2-1",
                                 "Sequential break Condition 4-3-2-1",
                                 ""};
    for (int mode = -1; mode <= 5; ++mode)
        EXPECT_STREQ(modes[mode + 1], CGoOption::GetModeText(mode)) << mode;
    CStepOption step;
    step.Parse("1");
    EXPECT_EQ(1, step.value);
    EXPECT_EQ("1", std::string(step.Format()));
    // 3723004 ms is 3600000 for one hour, 120000 for two minutes, 3000 for three seconds and 4
    // left over.
    LastRunTimeMs() = 3723004;
    EXPECT_STREQ("0001h002min003s004ms", p.GetRunTimeText());
    // The hours run on past 24 and are not turned into days.
    LastRunTimeMs() = 212400001; // 59 hours and a millisecond
    EXPECT_STREQ("0059h000min000s001ms", p.GetRunTimeText());
    // The arguments are mode, speed, clock, NMI and break mode. The clock choice and the link's
    // interface clock are numbered differently: choice 2 goes with 3 in the run values.
    p.SetGoOption(0, 1, 2, 0, 0);
    EXPECT_EQ(3, TheRunValues().interfaceClock);
}

// What the platform tells the IDE: its names, the device's I/O file, the display limits and the
// options as they were set.
TEST_F(TargetPlatformTest, NamesLimitsAndOptionsForTheIde) {
    CTargetPlatform& p = MakePlatform("", "IO NAME=B1X104.inc\r\n");
    char text[64] = {};
    p.GetPlatformName(text);
    EXPECT_STREQ("Drumil", text);
    // The device name given to the IDE is not the DEVICE NAME of the file, which is B1X-104 here.
    p.GetDeviceName(text);
    EXPECT_STREQ("00", text);
    LPCSTR io = nullptr;
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int value = -1;
    p.GetIoName(&io, &value);
    EXPECT_STREQ("B1X104.inc", io);
    EXPECT_EQ(0, value);
    WORD first = 0, second = 0;
    p.GetDisplayLimits(&first, &second);
    EXPECT_EQ(9, first);
    EXPECT_EQ(80, second);
    // Reads the five options back through the platform. The -1 in each place would show up in the
    // comparison if an output were left unwritten.
    auto goOption = [&p] {
        int go[5] = {-1, -1, -1, -1, -1};
        p.GetGoOption(&go[0], &go[1], &go[2], &go[3], &go[4]);
        return std::vector<int>(std::begin(go), std::end(go));
    };
    auto stepOption = [&p] {
        int step = -1;
        p.GetStepOption(&step);
        return step;
    };
    // Mode, speed, clock, NMI and break condition mode, first as a new process has them, and the
    // interface clock the link reads.
    EXPECT_EQ(std::vector<int>({0, 1, 2, 0, 0}), goOption());
    EXPECT_EQ(0, stepOption());
    EXPECT_EQ(3, TheRunValues().interfaceClock);
    // All five values differ from the defaults checked above, so an option that was dropped or
    // swapped with an unequal one would be noticed.
    p.SetGoOption(1, 5, 3, 1, 1);
    EXPECT_EQ(std::vector<int>({1, 5, 3, 1, 1}), goOption());
    p.SetStepOption(1);
    EXPECT_EQ(1, stepOption());
    // Moved off its default of 3 so that the reset can be seen to restore the run value as well as
    // the go and step options.
    TheRunValues().interfaceClock = 1;
    ResetRunOptions();
    EXPECT_EQ(std::vector<int>({0, 1, 2, 0, 0}), goOption());
    EXPECT_EQ(0, stepOption());
    EXPECT_EQ(3, TheRunValues().interfaceClock);
}

// A connection's platform starts from the defaults, whatever a connection before it set: the
// device's own session brings its values next. The break condition mode is the go option's.
TEST_F(TargetPlatformTest, AConnectionStartsFromTheDefaultOptions) {
    CTargetPlatform& p = MakePlatform("", "");
    p.SetGoOption(1, 5, 3, 1, 1);
    EXPECT_EQ(1, GetBreakConditionMode());
    // The setter and the go option's field are one value: writing 0 here shows in TheGoOption(),
    // just as SetGoOption's last argument showed in the getter.
    SetBreakConditionMode(0);
    EXPECT_EQ(0, TheGoOption().breakMode);
    // Set to 1 again so that the new platform has a break mode to bring back to 0.
    SetBreakConditionMode(1);
    p.SetStepOption(1);
    SetFlashSyncMode(kFlashSyncBoth);
    TheRunValues().addressSpaceFlag = 1;
    // The options live outside the platform object, so deleting it is not what the checks rely on;
    // making the next platform must bring the defaults back.
    delete TheTargetPlatform();
    TheTargetPlatform() = nullptr;
    MakePlatform("", "");
    EXPECT_EQ(CGoOption(), TheGoOption());
    EXPECT_EQ(0, GetBreakConditionMode());
    EXPECT_EQ(0, TheStepOption().value);
    EXPECT_EQ(kFlashSyncDisable, GetFlashSyncMode());
    EXPECT_EQ(0, TheRunValues().addressSpaceFlag);
}

// The General page carries a driver group that is never shown: the driver is not chosen there.
TEST_F(TargetPlatformTest, TheGeneralPagesDriverGroupStaysHidden) {
    CTargetPlatform& p = MakePlatform("", "");
    // The handler is registered before ShowConfiguration because it acts while that call has the
    // dialog open. It ends with a click on OK or Cancel, which closes the sheet and lets the call
    // return.
    ui.OnDialog([](platform::DialogActor& d) {
        // The page window is reached as the parent of a control whose id is known; the driver
        // controls are then looked up by caption among its children.
        HWND page = ::GetParent(d.Find(CGeneralPage::IDC_DEVICE));
        int found = 0;
        for (HWND child = ::GetWindow(page, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            char text[64] = {};
            ::GetWindowTextA(child, text, sizeof text);
            const std::string caption = text;
            if (caption != "Driver" && caption != "Driver:" && caption != "C&hange...") continue;
            ++found;
            EXPECT_FALSE(::IsWindowVisible(child)) << caption;
        }
        // Without this count the test would also pass if the captions were not found and no
        // visibility had been checked.
        EXPECT_EQ(3, found);
        d.Click(IDCANCEL);
    });
    p.ShowConfiguration();
    EXPECT_TRUE(ui.Errors().empty()) << ::testing::PrintToString(ui.Errors());
}

// The General page's lists: the speed in baud on a protocol type 1 device and as a clock on the
// others (none for an index outside the table), the break modes, the step and synchronisation choices.
TEST_F(TargetPlatformTest, TheGeneralPagesLists) {
    // The protocol type picks the unit and the speed is an index into the list: index 6 reads
    // 500000 bps on type 1 but 4 MHz on type 3. The leading blanks are part of the expected text.
    // Indexes 7 and -1 lie outside the table and show no speed at all.
    const struct {
        const char* protocol;
        int speed;
        std::vector<std::string> shown;
    } cases[] = {
        {"1", 0, {"  9600 bps"}}, {"1", 6, {"500000 bps"}}, {"2", 0, {"62.5 kHz"}},
        {"3", 6, {"  4 MHz"}},    {"1", 7, {}},             {"2", -1, {}},
    };
    // The lists of the page's controls in their order on the page, those left empty left out.
    auto lists = [](platform::DialogActor& d) {
        std::vector<std::vector<std::string>> found;
        HWND page = ::GetParent(d.Find(CGeneralPage::IDC_DEVICE));
        for (HWND child = ::GetWindow(page, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            // The message goes to every child of the page. One that is not a combo box does not
            // answer with a count, so it is passed over together with the empty lists.
            const LRESULT count = ::SendMessageA(child, CB_GETCOUNT, 0, 0);
            if (count <= 0) continue;
            found.emplace_back();
            for (LRESULT i = 0; i < count; ++i) {
                char text[128] = {};
                ::SendMessageA(child, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
                found.back().push_back(text);
            }
        }
        return found;
    };
    for (const auto& c : cases) {
        CTargetPlatform& p = MakePlatform("", std::string("PROTOCOL TYPE=") + c.protocol + "\r\n");
        // Set after MakePlatform, because making a platform puts the go option back to its
        // defaults.
        TheGoOption().speed = c.speed;
        // The order is that of the controls on the page: device, emulation mode, speed, step,
        // synchronisation. The page offers only two of the five modes that have a text, and spells
        // the second "No break" where the mode text has "No Break".
        std::vector<std::vector<std::string>> expected = {{"B1X-104"}, {"Normal", "No break"}};
        // An empty speed list is left out by the lambda above, so these cases expect four lists
        // instead of five.
        if (!c.shown.empty()) expected.push_back(c.shown);
        expected.push_back({"Disables interrupts during single step execution",
                            "Enables interrupts during single step execution"});
        expected.push_back(
            {"Disable", "PC to flash memory", "Flash memory to PC", "PC to flash memory, Flash memory to PC"});
        ui.OnDialog([&](platform::DialogActor& d) {
            EXPECT_EQ(expected, lists(d)) << c.protocol << " " << c.speed;
            d.Click(IDCANCEL);
        });
        p.ShowConfiguration();
        delete TheTargetPlatform();
        TheTargetPlatform() = nullptr;
    }
}

// Each synchronisation choice of the General page is the mode of its name.
TEST_F(TargetPlatformTest, EachSynchronisationChoiceIsItsMode) {
    CTargetPlatform& p = MakePlatform("", "");
    // Disable comes last on purpose: it is the mode a new platform starts with, so only after
    // another choice does picking it prove anything.
    for (const auto& [text, mode] : {std::pair{"PC to flash memory", kFlashSyncPcToFlash},
                                     std::pair{"Flash memory to PC", kFlashSyncFlashToPc},
                                     std::pair{"PC to flash memory, Flash memory to PC", kFlashSyncBoth},
                                     std::pair{"Disable", kFlashSyncDisable}}) {
        // The text is copied into a capture of its own because a lambda cannot capture a
        // structured binding directly in C++17.
        ui.OnDialog([text = text](platform::DialogActor& d) {
            d.Pick(CGeneralPage::IDC_FLASH_SYNC, text);
            d.Click(IDOK);
        });
        EXPECT_EQ(0, p.ShowConfiguration());
        EXPECT_EQ(mode, GetFlashSyncMode()) << text;
    }
}

// Changing the emulation mode through OK stores the options, marks the session as modified and
// tells the IDE twice: first an event sent at once for the breakpoints, then a posted one for the
// status page.
TEST_F(TargetPlatformTest, NoBreakFromTheSheetPostsTheBreakpointAndPageEvents) {
    CTargetPlatform& p = MakePlatform("", "");
    ui.OnDialog([](platform::DialogActor& d) {
        char caption[64] = {};
        GetWindowTextA(d.Window(), caption, sizeof caption);
        EXPECT_STREQ("Configuration", caption);
        EXPECT_EQ("B1X-104", d.Text(CGeneralPage::IDC_DEVICE));
        d.Pick(CGeneralPage::IDC_EMULATION_MODE, "No break");
        d.Pick(CGeneralPage::IDC_FLASH_SYNC, "Flash memory to PC");
        d.Click(IDOK);
    });
    EXPECT_EQ(0, p.ShowConfiguration());
    EXPECT_TRUE(ui.Errors().empty()) << ::testing::PrintToString(ui.Errors());
    EXPECT_EQ(1, TheGoOption().mode);
    EXPECT_EQ(kFlashSyncFlashToPc, GetFlashSyncMode());
    EXPECT_EQ(1, TheEmulatorTarget()->GetSessionModified());
    const std::vector<host::EventRecord> events = Events();
    // The checks below index into the events, so the test must stop here if there are fewer than
    // two.
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(HostEventBreakpointsChanged, events[0].id);
    EXPECT_FALSE(events[0].posted);
    EXPECT_EQ(HostEventStatusPageChanged, events[1].id);
    EXPECT_TRUE(events[1].posted);
    // Checked before the value is read through it on the next line.
    ASSERT_TRUE(events[1].guidArg);
    EXPECT_EQ(kPlatformPage, *events[1].guidArg);
}

// Unlike a change of the emulation mode, a change of the step option is stored and marks the
// session but raises no event for the IDE.
TEST_F(TargetPlatformTest, TheStepOptionAloneOnlyMarksTheSession) {
    CTargetPlatform& p = MakePlatform("", "");
    ui.OnDialog([](platform::DialogActor& d) {
        d.Pick(CGeneralPage::IDC_STEP, "Enables interrupts during single step execution");
        d.Click(IDOK);
    });
    p.ShowConfiguration();
    EXPECT_EQ(1, TheStepOption().value);
    EXPECT_EQ(0, TheGoOption().mode);
    EXPECT_EQ(1, TheEmulatorTarget()->GetSessionModified());
    EXPECT_TRUE(Events().empty());
}

TEST_F(TargetPlatformTest, CancelChangesNothingButTheRewriteModeResetsTheSynchronisation) {
    CTargetPlatform& p = MakePlatform("", "");
    // A mode other than the default, so that both the untouched value after Cancel and the reset
    // further down can be told apart from a fresh start.
    SetFlashSyncMode(kFlashSyncBoth);
    ui.OnDialog([](platform::DialogActor& d) {
        d.Pick(CGeneralPage::IDC_EMULATION_MODE, "No break");
        d.Click(IDCANCEL);
    });
    p.ShowConfiguration();
    EXPECT_EQ(0, TheGoOption().mode);
    EXPECT_EQ(kFlashSyncBoth, GetFlashSyncMode());
    EXPECT_EQ(0, TheEmulatorTarget()->GetSessionModified());

    // In this mode the synchronisation control is disabled, and showing the sheet sets the mode to
    // Disable even though it is left with Cancel. That takes the value from kFlashSyncBoth, which
    // the first Cancel had kept, to kFlashSyncDisable, without an event.
    SetEmulatorMode(kModeCpuRewrite);
    ui.OnDialog([](platform::DialogActor& d) {
        EXPECT_FALSE(d.Enabled(CGeneralPage::IDC_FLASH_SYNC));
        d.Click(IDCANCEL);
    });
    p.ShowConfiguration();
    EXPECT_EQ(kFlashSyncDisable, GetFlashSyncMode());
    EXPECT_TRUE(Events().empty());
}

TEST_F(TargetPlatformTest, PlainFamiliesOfferDeviceModeAndSynchronisationOnly) {
    CTargetPlatform& p = MakePlatform("", "");
    // Overwritten after the platform is made, since loading the device file has just filled in
    // B1X. The page looks at the CPU type when it is shown.
    std::strcpy(TheDevice().cpuType, "Tessel");
    ui.OnDialog([](platform::DialogActor& d) {
        // The controls a plain family does not offer are hidden and also have their text replaced
        // by "No Use".
        for (int id : {CGeneralPage::IDC_NMI_GROUP, CGeneralPage::IDC_NMI_LABEL, CGeneralPage::IDC_NMI_EMULATOR,
                       CGeneralPage::IDC_NMI_USER, CGeneralPage::IDC_BREAK_GROUP, CGeneralPage::IDC_BREAK_LABEL,
                       CGeneralPage::IDC_BREAK_EMULATOR, CGeneralPage::IDC_BREAK_USER, CGeneralPage::IDC_STEP_LABEL,
                       CGeneralPage::IDC_CLOCK_LABEL}) {
            EXPECT_FALSE(d.Visible(id)) << id;
            EXPECT_EQ("No Use", d.Text(id)) << id;
        }
        // For the two lists only the visibility is checked.
        EXPECT_FALSE(d.Visible(CGeneralPage::IDC_STEP));
        EXPECT_FALSE(d.Visible(CGeneralPage::IDC_CLOCK));
        // No control of the page keeps a text of the choices it does not offer.
        const std::vector<std::string> unoffered = {"NMI",
                                                    "NMI signal",
                                                    "Emu&lator",
                                                    "&User",
                                                    "Break conditions",
                                                    "Breakcondition mode",
                                                    "Emula&tor",
                                                    "Use&r",
                                                    "&Step option",
                                                    "User &interface clock"};
        HWND page = ::GetParent(d.Find(CGeneralPage::IDC_DEVICE));
        // Goes through all children and not just the ids above, so a control without a checked id
        // is caught too. The ampersands belong to the captions as GetWindowText returns them.
        for (HWND child = ::GetWindow(page, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            char text[64] = {};
            ::GetWindowTextA(child, text, sizeof text);
            EXPECT_EQ(0, std::count(unoffered.begin(), unoffered.end(), text)) << text;
        }
        d.Click(IDCANCEL);
    });
    p.ShowConfiguration();
    EXPECT_TRUE(ui.Errors().empty()) << ::testing::PrintToString(ui.Errors());
}

// The sheet has neither Apply nor Help button; F1 over a control of the General page pops up the
// control's help from the help file beside the program.
TEST_F(TargetPlatformTest, TheConfigurationSheetsButtonsAndContextHelp) {
    CTargetPlatform& p = MakePlatform("", "");
    // The help file lies beside the program, which says it lies under the test's own root.
    const platform::testing::ProgramUnderRoot program;
    char module[1000] = {};
    GetModuleFileNameA(AfxGetInstanceHandle(), module, sizeof module);
    // The help file has the program's own path with the extension changed to .hlp.
    std::filesystem::path help = platform::ToUnixPath(module);
    help.replace_extension(".hlp");
    // Stops the test before it writes a file outside the temporary root. A result of 0 from rfind
    // with start position 0 means that the path begins with the root.
    ASSERT_EQ(0u, help.string().rfind(platform::testing::TempRoot() + "/", 0)) << help;
    platform::testing::WriteFile(help.string(), "help");
    // The count checked below must hold only the request made from this sheet.
    platform::ClearHelpRecords();
    ui.OnDialog([](platform::DialogActor& d) {
        EXPECT_FALSE(d.Visible(ID_APPLY_NOW));
        EXPECT_FALSE(d.Visible(IDHELP));
        // This style gives the title bar its question mark button.
        EXPECT_NE(0, GetWindowLongA(d.Window(), GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
        d.Help(CGeneralPage::IDC_DEVICE);
        d.Click(IDCANCEL);
    });
    p.ShowConfiguration();
    // Removed before the ASSERT that follows, which could otherwise end the test and leave the
    // file behind.
    std::filesystem::remove(help);
    ASSERT_EQ(1u, platform::HelpRecords().size());
    EXPECT_EQ(static_cast<UINT>(HELP_CONTEXTPOPUP), platform::HelpRecords()[0].command);
    // The sum comes to 0x80D903EB: 217 is 0xD9 in the upper half and 1003 is 0x3EB in the lower.
    EXPECT_EQ(0x80000000u + 217u * 0x10000u + 1003u, platform::HelpRecords()[0].data);
}

// Giving the break to the user clears the target's break control registers; giving it back, or
// leaving it as it was, writes nothing.
TEST_F(TargetPlatformTest, GivingTheBreakToTheUserClearsTheControlRegisters) {
    CTargetPlatform& p = MakePlatform("", "");
    std::vector<DWORD> writes;
    // Stands in for the target's memory: reads give 0, and writes must carry 0 and have their
    // address recorded. Both return 0 as their status.
    SetTargetByteAccess({[](DWORD, BYTE* value) -> LinkStatusWord {
                             *value = 0;
                             return 0;
                         },
                         [&](DWORD address, BYTE value) -> LinkStatusWord {
                             EXPECT_EQ(0, value);
                             writes.push_back(address);
                             return 0;
                         }});
    // Compared as a whole with the recorded writes, so the six addresses must each be written once
    // and in rising order.
    const std::vector<DWORD> registers = {0xFFC8, 0xFFC9, 0xFFCA, 0xFFCB, 0xFFCC, 0xFFCD};
    // Only the step from 0 to the user is a change to user control. Choosing the user when the
    // break is already there, or giving it back to the emulator, must leave the registers alone.
    const struct {
        int before;
        int button;
        bool cleared;
    } cases[] = {
        {0, CGeneralPage::IDC_BREAK_USER, true},
        {1, CGeneralPage::IDC_BREAK_USER, false},
        {1, CGeneralPage::IDC_BREAK_EMULATOR, false},
    };
    for (const auto& c : cases) {
        // The starting state is put straight into the option, which writes nothing to the target,
        // and the list is then emptied of the case before.
        TheGoOption().breakMode = c.before;
        writes.clear();
        ui.OnDialog([&](platform::DialogActor& d) {
            d.Click(c.button);
            d.Click(IDOK);
        });
        p.ShowConfiguration();
        EXPECT_EQ(c.button == CGeneralPage::IDC_BREAK_USER ? 1 : 0, TheGoOption().breakMode);
        EXPECT_EQ(c.cleared ? registers : std::vector<DWORD>(), writes) << c.before << " " << c.button;
    }
    // The write function holds a reference to the local list, so it must be taken out before the
    // test ends.
    SetTargetByteAccess({});
}

// Choosing the user's NMI brings up a question, and the option changes only when it is answered
// with Yes.
TEST_F(TargetPlatformTest, GivingTheNmiToTheUserAsksFirst) {
    CTargetPlatform& p = MakePlatform("", "");
    // No comes first: it leaves the option at 0, so the second round starts from the same state
    // and the question is asked again.
    for (int answer : {IDNO, IDYES}) {
        ui.AnswerBox(answer);
        ui.OnDialog([](platform::DialogActor& d) {
            d.Click(CGeneralPage::IDC_NMI_USER);
            d.Click(IDOK);
        });
        p.ShowConfiguration();
        EXPECT_EQ(answer == IDYES ? 1 : 0, TheGoOption().nmi) << answer;
    }
    // One question for each round, whatever the answer was.
    ASSERT_EQ(2u, ui.Boxes().size());
    EXPECT_EQ("Can not use STOP button and HALT command", ui.Boxes()[0].text);
}

using ConnectedPlatformTest = targettest::BoardTest;

// Once connected, the NMI given to the user and taken back sets and clears the emulator's control
// bit 7.
TEST_F(ConnectedPlatformTest, TheNmiChoiceReachesTheEmulator) {
    Connect("B1X-100", "B1X-104");
    // The platform comes from the connection here, not from MakePlatform, so its presence is
    // checked before it is used.
    ASSERT_NE(nullptr, TheTargetPlatform());
    std::strcpy(TheDevice().cpuType, "B1X"); // a family whose page offers the NMI
    // Reads the status registers from the simulated device's firmware and not from the option, so
    // the result shows what arrived at the emulator. The bit is in the second of the four bytes.
    auto bit7 = [&] {
        uint8_t status[4] = {};
        device->Firmware().Registers().Read(kRegStatus, status, 4);
        return (status[1] & 0x80) != 0;
    };
    // The bit must start clear, or the first step below would prove nothing.
    ASSERT_FALSE(bit7());
    // The answer lets the change to the user go through; with No the option would stay as it was.
    ui.AnswerBox(IDYES);
    // The order matters: the bit has to be set by the first step before the second can show that
    // it is cleared.
    for (const auto& [button, set] : {std::pair{CGeneralPage::IDC_NMI_USER, true},
                                      std::pair{CGeneralPage::IDC_NMI_EMULATOR, false}}) {
        ui.OnDialog([button = button](platform::DialogActor& d) {
            d.Click(button);
            d.Click(IDOK);
        });
        TheTargetPlatform()->ShowConfiguration();
        EXPECT_EQ(set, bit7()) << button;
    }
}

} // namespace
