// The Emulator Setting sheet driven as a person drives it, as a wizard and as tabs, and the
// start-up that decides whether it is shown.
#include <filesystem>
#include <sstream>

#include "platform/win/Handle.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/settings/EmulatorSettingDialog.h"
#include "target/settings/SessionSettings.h"
#include "target/core/TargetPlatform.h"
#include "target/settings/tests/SettingsTestSupport.h"

namespace {

// The session file's sections and keys in file order, one line each, without blank lines.
std::string Lines(const std::string& text) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) out += line + "\n";
    }
    return out;
}

const char kKnownSession[] = "[CPU_SELECT]\r\nMCU_GROUP=B1X-100\r\nDEVICE=B1X-104\r\nEMUSEL=1\r\n";

class EmulatorSettingSheetTest : public targettest::TargetTest {
protected:
    int StartUp(int alternative = 0) { return TheEmulatorSettings()->LoadEmulatorSettings(alternative); }
    static void Cancel(platform::DialogActor& d) { d.Click(IDCANCEL); }
};

TEST_F(EmulatorSettingSheetTest, ANewSessionIsAWizardWhoseFinishWritesEveryPageInOrder) {
    bool wizard = false, onlyNext = false;
    ui.OnDialog([&](platform::DialogActor& d) {
        wizard = d.Find(ID_WIZNEXT) != nullptr;
        onlyNext = d.Enabled(ID_WIZNEXT) && !d.Enabled(ID_WIZBACK);
        EXPECT_EQ("", d.Text(CEmulatorModePage::IDC_GROUP)); // no group yet
        d.Pick(CEmulatorModePage::IDC_GROUP, "B1X-100");
        d.Pick(CEmulatorModePage::IDC_DEVICE, "B1X-104");
        d.Click(CEmulatorModePage::IDC_MODE_KEEP);
        d.Check(CEmulatorModePage::IDC_POWER, 1);
        d.Click(CEmulatorModePage::IDC_VOLTAGE_33);
        d.Click(ID_WIZNEXT);
        EXPECT_EQ("(MIN : 0F000  -  MAX : FF700)", d.Text(CFirmwareLocationPage::IDC_PROGRAM_RANGE));
        EXPECT_EQ("800h", d.Text(CFirmwareLocationPage::IDC_SIZE));
        d.Type(CFirmwareLocationPage::IDC_PROGRAM, "0F8");
        d.Type(CFirmwareLocationPage::IDC_WORK_RAM, "044");
        d.Check(CFirmwareLocationPage::IDC_WDT, 1);
        d.Click(ID_WIZNEXT);
        d.Click(ID_WIZNEXT);
        d.Pick(CCommuniClockPage::IDC_SPEED, "250000 bps");
        d.Click(ID_WIZFINISH);
    });
    EXPECT_EQ(0, StartUp());
    EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
    EXPECT_TRUE(wizard);
    EXPECT_TRUE(onlyNext);
    EXPECT_EQ("[EMULATOR_SETTING]\nHIDE_DIALOG=0\n[RESET_RELEASE]\nENABLE=0\n"
              "[CPU_SELECT]\nDEVICE=B1X-104\nEMUSEL=1\nMCU_GROUP=B1X-100\n"
              "[POWER_SUPPLY]\nENABLE_POWER_SUPPLY=1\nVOLTAGE_5_0=0\nVOLTAGE_3_3=1\n"
              "[FW_LOCATE]\nFWADDRESS=0f8\nRAMADDRESS=44\n[WDT]\nWDT_USE=1\n[COMMUNI]\nCOMSPEED=5\n",
              Lines(ReadSession()));
    EXPECT_EQ(0, GetSelectedDeviceIndex());
    EXPECT_EQ(kModeKeepFlashAndConnect, GetEmulatorMode());
    EXPECT_EQ(1, ThePowerSupply().enable);
    // The firmware moved with its vectors and work RAM.
    const DeviceDescription& d = TheDevice();
    EXPECT_EQ(0xF800u, d.ase1.start);
    EXPECT_EQ(0xFFFFu, d.ase1.end);
    EXPECT_EQ(0x440u, d.firm.start);
    EXPECT_EQ(0x4C0u, d.reginiStack);
    EXPECT_EQ(0xF9u, d.vect[0][1]);
    EXPECT_EQ(1, GetWdtSetting());
}

TEST_F(EmulatorSettingSheetTest, AnExistingSessionThroughOkWritesEveryPagesApply) {
    WriteSession("[CPU_SELECT]\r\nMCU_GROUP=B1X__L\r\nDEVICE=B1X-L28\r\nEMUSEL=0\r\n"
                 "[EMULATOR_SETTING]\r\nHIDE_DIALOG=0\r\n[WDT]\r\nWDT_USE=1\r\n");
    std::string caption;
    ui.OnDialog([&](platform::DialogActor& d) {
        char text[64] = {};
        GetWindowTextA(d.Window(), text, sizeof text);
        caption = text;
        EXPECT_EQ("B1X/L", d.Text(CEmulatorModePage::IDC_GROUP)); // stored with "__", shown with "/"
        EXPECT_EQ("B1X-L28", d.Text(CEmulatorModePage::IDC_DEVICE));
        d.Check(CEmulatorModePage::IDC_POWER, 1);
        EXPECT_FALSE(d.Enabled(CEmulatorModePage::IDC_VOLTAGE_50)); // only 3.3 V on this device
        d.Click(CEmulatorModePage::IDC_VOLTAGE_33);
        d.Check(CEmulatorSettingDialog::IDC_HIDE, 1);
        d.Click(IDOK);
    });
    EXPECT_EQ(0, StartUp());
    EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
    EXPECT_EQ("Emulator Setting", caption);
    // The watchdog choice the firmware page was not asked to change goes back as it was saved.
    EXPECT_EQ("[CPU_SELECT]\nMCU_GROUP=B1X__L\nDEVICE=B1X-L28\nEMUSEL=0\n[EMULATOR_SETTING]\nHIDE_DIALOG=1\n"
              "[WDT]\nWDT_USE=1\n[FW_LOCATE]\nFWADDRESS=ff0\nRAMADDRESS=40\n"
              "[MCU_SETTING]\nPROCESSOR_MODE=0\nMEM_SPACE_EXP_MODE=0\nPM13=1\nPM10=0\nPRG2=0\nIRON=0\nUSE_ECC=0\n"
              "[COMMUNI]\nCOMSPEED=8\nCOMSPEED PROGRAM FLASH=8\nCOMSPEED DATA FLASH=8\n"
              "[RESET_RELEASE]\nENABLE=0\n[POWER_SUPPLY]\nENABLE_POWER_SUPPLY=1\nVOLTAGE_5_0=0\nVOLTAGE_3_3=1\n",
              Lines(ReadSession()));
    // "Do not show" against the power choice: written as chosen, not used in this session.
    EXPECT_EQ(0, ThePowerSupply().enable);
}

TEST_F(EmulatorSettingSheetTest, RefusedInputKeepsThePage) {
    WriteSession("[CPU_SELECT]\r\nMCU_GROUP=B1X-300\r\nDEVICE=B1X-316\r\n");
    ui.OnDialog([&](platform::DialogActor& d) {
        ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        d.Type(CFirmwareLocationPage::IDC_PROGRAM, "FF0G"); // typing looks at short texts only
        d.Click(IDOK);
        EXPECT_TRUE(d.IsOpen());
        d.Type(CFirmwareLocationPage::IDC_PROGRAM, "");
        d.Click(IDOK);
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ("FF00", d.Text(CFirmwareLocationPage::IDC_PROGRAM)); // the emptied text comes back
        d.Type(CFirmwareLocationPage::IDC_PROGRAM, "0100"); // below the range
        d.Click(IDOK);
        EXPECT_TRUE(d.IsOpen());
        d.Type(CFirmwareLocationPage::IDC_PROGRAM, "FF105"); // four digits are taken
        EXPECT_EQ("FF10", d.Text(CFirmwareLocationPage::IDC_PROGRAM));
        d.Type(CFirmwareLocationPage::IDC_WORK_RAM, "051"); // and two of the work RAM's
        EXPECT_EQ("05", d.Text(CFirmwareLocationPage::IDC_WORK_RAM));
        d.Click(IDOK);
    });
    EXPECT_EQ(0, StartUp());
    ASSERT_EQ(3u, ui.Boxes().size());
    for (const auto& box : ui.Boxes())
        EXPECT_EQ("The value is wrong.\nSet it again.", box.text);
    char text[16];
    ReadSessionString("FW_LOCATE", "FWADDRESS", "", text, sizeof text);
    EXPECT_STREQ("ff10", text);
    EXPECT_EQ(0xFF1000u, TheDevice().ase1.start);
    EXPECT_EQ(0x500u, TheDevice().firm.start); // in units of 100h
}

TEST_F(EmulatorSettingSheetTest, ModePageRefusesAnEmptyChoiceAndAMissingVoltage) {
    WriteSession("[CPU_SELECT]\r\nMCU_GROUP=NOPE\r\n");
    ui.OnDialog([&](platform::DialogActor& d) {
        EXPECT_EQ("", d.Text(CEmulatorModePage::IDC_GROUP)); // a group without a file
        d.Click(IDOK);
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Find(CEmulatorModePage::IDC_GROUP), ::GetFocus()); // where the choice is missing
        d.Pick(CEmulatorModePage::IDC_GROUP, "B1X-100");
        EXPECT_EQ("B1X-104", d.Text(CEmulatorModePage::IDC_DEVICE));
        d.Check(CEmulatorModePage::IDC_POWER, 1);
        d.Click(IDOK);
        EXPECT_TRUE(d.IsOpen());
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(-1, StartUp());
    ASSERT_EQ(2u, ui.Boxes().size());
    EXPECT_EQ("Please select MCU group and device.", ui.Boxes()[0].text);
    EXPECT_EQ("ERROR", ui.Boxes()[0].caption);
    EXPECT_EQ("Select voltage.", ui.Boxes()[1].text);
    EXPECT_EQ(-1, GetSelectedDeviceIndex());
}

// A saved device the group does not list leaves the device field empty: OK is refused.
TEST_F(EmulatorSettingSheetTest, ModePageRefusesAGroupWithoutADevice) {
    WriteSession("[CPU_SELECT]\r\nMCU_GROUP=B1X-100\r\nDEVICE=B1X-999\r\n");
    ui.OnDialog([&](platform::DialogActor& d) {
        EXPECT_EQ("B1X-100", d.Text(CEmulatorModePage::IDC_GROUP));
        EXPECT_EQ("", d.Text(CEmulatorModePage::IDC_DEVICE));
        d.Click(IDOK);
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Find(CEmulatorModePage::IDC_DEVICE), ::GetFocus()); // where the choice is missing
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(-1, StartUp());
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("Please select MCU group and device.", ui.Boxes()[0].text);
    EXPECT_EQ("ERROR", ui.Boxes()[0].caption);
}

// A group whose file is gone since the list was built leaves the device list of the file read
// before; OK judges that file, here one of another version: refused, the group list takes the focus.
TEST_F(EmulatorSettingSheetTest, ModePageRefusesAGroupFileGoneSinceTheListWasBuilt) {
    const std::string dir = platform::testing::MakeTempDir("component");
    const std::string device = "[D]\r\nCPU TYPE=Brindle1X\r\nPROTOCOL TYPE=1\r\n";
    platform::testing::WriteFile(dir + "/OLD.cnf",
                                 "[Tarnex ZOR4 TARGET]\r\nFILE VERSION=1.00\r\nCPU NAME=D\r\n" + device);
    platform::testing::WriteFile(dir + "/NEW.cnf",
                                 "[Tarnex ZOR4 TARGET]\r\nFILE VERSION=2.00\r\nCPU NAME=D\r\n" + device);
    targettest::UseComponentFolder(dir);
    WriteSession("[CPU_SELECT]\r\nMCU_GROUP=OLD\r\nDEVICE=D\r\n");
    ui.OnDialog([&](platform::DialogActor& d) {
        EXPECT_EQ(std::vector<std::string>({"NEW"}),
                  settingstest::ComboItems(d, CEmulatorModePage::IDC_GROUP));
        std::filesystem::remove(dir + "/NEW.cnf");
        d.Pick(CEmulatorModePage::IDC_GROUP, "NEW");
        EXPECT_EQ("D", d.Text(CEmulatorModePage::IDC_DEVICE));
        d.Click(IDOK);
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Find(CEmulatorModePage::IDC_GROUP), ::GetFocus());
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(-1, StartUp());
    ASSERT_EQ(2u, ui.Boxes().size()); // on the choice and on OK
    for (const auto& box : ui.Boxes())
        EXPECT_EQ("Doesn't correspond to the selected configuration file.", box.text);
}

// A device of the other form picked in the sheet: its fields take the digits of its own form, not of
// the session's device.
TEST_F(EmulatorSettingSheetTest, AnotherDevicesFieldsTakeTheDigitsOfItsForm) {
    const struct {
        const char *session, *group, *device, *typedPlace, *place, *typedRam, *ram, *kept;
        DWORD top;
    } cases[] = {{"[CPU_SELECT]\r\nMCU_GROUP=B1X-100\r\nDEVICE=B1X-104\r\n", "B1X-300", "B1X-316", "FF40", "FF40", "10",
                  "10", "ff40", 0xFF4000},
                 {"[CPU_SELECT]\r\nMCU_GROUP=B1X-300\r\nDEVICE=B1X-316\r\n", "B1X-100", "B1X-104", "0F85", "0F8",
                  "0441", "044", "0f8", 0xF800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        WriteSession(c.session);
        ui.OnDialog([&](platform::DialogActor& d) {
            d.Pick(CEmulatorModePage::IDC_GROUP, c.group);
            d.Pick(CEmulatorModePage::IDC_DEVICE, c.device);
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
            d.Type(CFirmwareLocationPage::IDC_PROGRAM, c.typedPlace);
            d.Type(CFirmwareLocationPage::IDC_WORK_RAM, c.typedRam);
            EXPECT_EQ(c.place, d.Text(CFirmwareLocationPage::IDC_PROGRAM));
            EXPECT_EQ(c.ram, d.Text(CFirmwareLocationPage::IDC_WORK_RAM));
            d.Click(IDOK);
        });
        EXPECT_EQ(0, StartUp());
        char text[16] = {};
        ReadSessionString("FW_LOCATE", "FWADDRESS", "", text, sizeof text);
        EXPECT_STREQ(c.kept, text);
        EXPECT_EQ(c.top, TheDevice().ase1.start);
    }
}

// The wizard's Finish writes the MCU settings of the devices that have them (protocol types 2 and 3).
TEST_F(EmulatorSettingSheetTest, TheWizardsFinishWritesTheMcuSettingsOfProtocolTypes2And3) {
    const struct {
        const char *group, *device;
        bool written;
        const char* program;
    } cases[] = {{"B1X/L", "B1X-L28", true, "ff0"},
                 {"B1X-300", "B1X-316", true, "ff00"},
                 {"B1X-100", "B1X-104", false, "0f0"}};
    for (const auto& c : cases) {
        std::filesystem::remove(SessionFile());
        ui.OnDialog([&](platform::DialogActor& d) {
            d.Pick(CEmulatorModePage::IDC_GROUP, c.group);
            d.Pick(CEmulatorModePage::IDC_DEVICE, c.device);
            for (int page = 0; page < 3; ++page)
                d.Click(ID_WIZNEXT);
            d.Click(ID_WIZFINISH);
        });
        EXPECT_EQ(0, StartUp()) << c.device;
        EXPECT_EQ(c.written, ReadSession().find("[MCU_SETTING]") != std::string::npos) << c.device;
        char program[16] = {0};
        ReadSessionString("FW_LOCATE", "FWADDRESS", "", program, sizeof program);
        EXPECT_STREQ(c.program, program) << c.device; // in the short and the long form
    }
}

// The pages the sheet made for the device it opened on follow the device picked on the first page:
// the Firmware Location page takes the four digits of a B1X-300 device's place, and the MCU setting
// page lets a B1X-L40's PM13 be cleared.
TEST_F(EmulatorSettingSheetTest, TheLaterPagesFollowTheDevicePickedOnTheFirst) {
    const struct {
        const char *group, *device, *place;
        bool clearPm13;
        const char *section, *key, *saved;
    } cases[] = {{"B1X-300", "B1X-316", "FF04", false, "FW_LOCATE", "FWADDRESS", "ff04"},
                 {"B1X/L", "B1X-L40", "FF4", true, "MCU_SETTING", "PM13", "0"}};
    for (const auto& c : cases) {
        WriteSession(std::string(kKnownSession) + "[EMULATOR_SETTING]\r\nHIDE_DIALOG=0\r\n");
        ui.OnDialog([&](platform::DialogActor& d) {
            d.Pick(CEmulatorModePage::IDC_GROUP, c.group).Pick(CEmulatorModePage::IDC_DEVICE, c.device);
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
            d.Type(CFirmwareLocationPage::IDC_PROGRAM, c.place);
            EXPECT_EQ(c.place, d.Text(CFirmwareLocationPage::IDC_PROGRAM)) << c.device;
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
            if (c.clearPm13) d.Check(CMcuSettingPage::IDC_PM13, 0);
            d.Click(IDOK);
        });
        EXPECT_EQ(0, StartUp()) << c.device;
        EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
        char saved[16] = {0};
        ReadSessionString(c.section, c.key, "", saved, sizeof saved);
        EXPECT_STREQ(c.saved, saved) << c.device;
    }
}

TEST_F(EmulatorSettingSheetTest, GroupListOffersOnlyCurrentGroupFiles) {
    WriteSession(kKnownSession);
    std::vector<std::string> groups;
    ui.OnDialog([&](platform::DialogActor& d) {
        groups = settingstest::ComboItems(d, CEmulatorModePage::IDC_GROUP);
        d.Pick(CEmulatorModePage::IDC_DEVICE, "B1X-102");
        d.Pick(CEmulatorModePage::IDC_GROUP, "B1X-100"); // the group lists the device: it stays
        EXPECT_EQ("B1X-102", d.Text(CEmulatorModePage::IDC_DEVICE));
        d.Pick(CEmulatorModePage::IDC_GROUP, "B1X-300"); // the device is not listed there
        EXPECT_EQ("B1X-316", d.Text(CEmulatorModePage::IDC_DEVICE));
        d.Click(IDCANCEL);
    });
    const size_t open = platform::OpenHandleCount();
    StartUp();
    EXPECT_EQ(std::vector<std::string>({"B1X-100", "B1X-300", "B1X/L"}), groups);
    EXPECT_EQ(open, platform::OpenHandleCount()); // the search of the group files is closed
}

TEST_F(EmulatorSettingSheetTest, ReadOnlySheetWritesTwoKeys) {
    WriteSession(std::string(kKnownSession) + "[RESET_RELEASE]\r\nENABLE=1\r\n");
    ASSERT_EQ(1, FindCnfFile("B1X-100"));
    LoadDeviceDescription(0);
    SetSelectedDeviceIndex(0);
    TheDevice().firm.start = 0x480; // where the start-up placed the work RAM
    std::string before = ReadSession();
    std::string caption;
    ui.OnDialog([&](platform::DialogActor& d) {
        char text[64] = {};
        GetWindowTextA(d.Window(), text, sizeof text);
        caption = text;
        EXPECT_FALSE(d.Enabled(CEmulatorModePage::IDC_GROUP));
        EXPECT_FALSE(d.Enabled(CEmulatorModePage::IDC_DEVICE));
        EXPECT_FALSE(d.Enabled(CEmulatorModePage::IDC_MODE_ERASE));
        EXPECT_TRUE(d.Enabled(CEmulatorSettingDialog::IDC_HIDE));
        EXPECT_EQ(BST_CHECKED, static_cast<CButton*>(d.Control(CEmulatorModePage::IDC_RUN_AFTER_EXIT))->GetCheck());
        ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        EXPECT_FALSE(d.Enabled(CFirmwareLocationPage::IDC_PROGRAM));
        EXPECT_FALSE(d.Enabled(CFirmwareLocationPage::IDC_WORK_RAM));
        EXPECT_TRUE(d.Visible(CFirmwareLocationPage::IDC_PROGRAM_RANGE));
        EXPECT_TRUE(d.Visible(CFirmwareLocationPage::IDC_WORK_RAM_RANGE));
        d.Check(CEmulatorSettingDialog::IDC_HIDE, 1);
        d.Click(IDOK);
    });
    // The menu's "Emulator Setting..." shows the sheet read-only.
    EXPECT_EQ(0, CTargetPlatform().ViewEmulatorSetting());
    EXPECT_EQ("Emulator Setting", caption);
    EXPECT_EQ(Lines(before) + "[EMULATOR_SETTING]\nHIDE_DIALOG=1\n", Lines(ReadSession())); // ENABLE kept
    EXPECT_EQ(0x480u, TheDevice().firm.start) << "the device is not read again";
}

// A fixed firmware shows no ranges, in the read-only sheet too: a fixed place no program range, a
// fixed firmware neither range. The watchdog box shows only where the firmware offers it.
TEST_F(EmulatorSettingSheetTest, ReadOnlySheetShowsTheRangesThatCanBeChosen) {
    const struct {
        bool fixture;
        const char *group, *device;
        int index;
        bool program, workRam, wdt;
    } cases[] = {{false, "B1X-100", "B1X-102", 1, false, false, false}, {true, "EDGE", "FIXIN", 4, false, true, true}};
    for (const auto& c : cases) {
        if (c.fixture) UseFixtureFolder("fixture");
        WriteSession(std::string("[CPU_SELECT]\r\nMCU_GROUP=") + c.group + "\r\nDEVICE=" + c.device + "\r\n");
        ASSERT_EQ(1, FindCnfFile(c.group));
        ASSERT_EQ(1, LoadDeviceDescription(c.index));
        SetSelectedDeviceIndex(c.index);
        bool program = !c.program, workRam = !c.workRam, wdt = !c.wdt;
        ui.OnDialog([&](platform::DialogActor& d) {
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
            program = d.Visible(CFirmwareLocationPage::IDC_PROGRAM_RANGE);
            workRam = d.Visible(CFirmwareLocationPage::IDC_WORK_RAM_RANGE);
            wdt = d.Visible(CFirmwareLocationPage::IDC_WDT);
            d.Click(IDCANCEL);
        });
        CTargetPlatform().ViewEmulatorSetting();
        EXPECT_EQ(c.program, program) << c.device;
        EXPECT_EQ(c.workRam, workRam) << c.device;
        EXPECT_EQ(c.wdt, wdt) << c.device;
    }
}

// The read-only sheet lets nothing be chosen: every choice of every page is disabled, for a device
// with every MCU bit, for one with the memory space and for one without any. The MCU page shows the
// bits the device has.
TEST_F(EmulatorSettingSheetTest, ReadOnlySheetLetsNothingBeChosen) {
    const std::vector<std::pair<int, std::vector<int>>> pages = {
        {0,
         {CEmulatorModePage::IDC_GROUP, CEmulatorModePage::IDC_DEVICE, CEmulatorModePage::IDC_MODE_ERASE,
          CEmulatorModePage::IDC_MODE_KEEP, CEmulatorModePage::IDC_MODE_PROGRAM, CEmulatorModePage::IDC_MODE_REWRITE,
          CEmulatorModePage::IDC_POWER, CEmulatorModePage::IDC_VOLTAGE_33, CEmulatorModePage::IDC_VOLTAGE_50}},
        {1, {CFirmwareLocationPage::IDC_PROGRAM, CFirmwareLocationPage::IDC_WORK_RAM, CFirmwareLocationPage::IDC_WDT}},
        {2,
         {CMcuSettingPage::IDC_PROCESSOR_MODE, CMcuSettingPage::IDC_EXPANSION, CMcuSettingPage::IDC_PM13,
          CMcuSettingPage::IDC_PM10, CMcuSettingPage::IDC_PRG2, CMcuSettingPage::IDC_IRON,
          CMcuSettingPage::IDC_USE_ECC}},
        {3, {CCommuniClockPage::IDC_SPEED}},
    };
    const int mcuBits[] = {CMcuSettingPage::IDC_EXPANSION_LABEL,
                           CMcuSettingPage::IDC_EXPANSION,
                           CMcuSettingPage::IDC_PM13,
                           CMcuSettingPage::IDC_PM10,
                           CMcuSettingPage::IDC_PRG2,
                           CMcuSettingPage::IDC_IRON,
                           CMcuSettingPage::IDC_USE_ECC};
    const struct {
        const char *group, *device;
        int index;
        std::vector<bool> bitsShown;
    } cases[] = {{"B1X__L", "B1X-L28", 0, {false, false, true, true, true, true, true}},
                 {"B1X__L", "B1X-L40", 1, {true, true, true, false, false, false, false}},
                 {"B1X-100", "B1X-102", 1, {false, false, false, false, false, false, false}}};
    for (const auto& c : cases) {
        WriteSession(std::string("[CPU_SELECT]\r\nMCU_GROUP=") + c.group + "\r\nDEVICE=" + c.device +
                     "\r\n[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\n");
        ASSERT_EQ(1, FindCnfFile(c.group));
        ASSERT_EQ(1, LoadDeviceDescription(c.index));
        SetSelectedDeviceIndex(c.index);
        std::vector<std::pair<int, int>> enabled;
        std::vector<bool> bitsShown;
        ui.OnDialog([&](platform::DialogActor& d) {
            for (const auto& [page, controls] : pages) {
                ::SendMessageA(d.Window(), PSM_SETCURSEL, WPARAM(page), 0);
                for (int id : controls)
                    if (d.Enabled(id)) enabled.emplace_back(page, id);
            }
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
            for (int id : mcuBits)
                bitsShown.push_back(d.Visible(id));
            d.Click(IDCANCEL);
        });
        CTargetPlatform().ViewEmulatorSetting();
        EXPECT_TRUE(enabled.empty()) << c.device << ": " << ::testing::PrintToString(enabled);
        EXPECT_EQ(c.bitsShown, bitsShown) << c.device;
    }
}

// The read-only sheet shows the saved processor mode and memory space of the device.
TEST_F(EmulatorSettingSheetTest, ReadOnlySheetShowsTheSavedMcuSettings) {
    const struct {
        const char *saved, *mode, *space;
    } cases[] = {{"PROCESSOR_MODE=1\r\nMEM_SPACE_EXP_MODE=1\r\n", "Memory Expansion Mode", "4MB Mode"},
                 {"PROCESSOR_MODE=0\r\nMEM_SPACE_EXP_MODE=0\r\n", "Single-Chip Mode", "Normal Mode"}};
    for (const auto& c : cases) {
        WriteSession(std::string("[CPU_SELECT]\r\nMCU_GROUP=B1X__L\r\nDEVICE=B1X-L40\r\n[MCU_SETTING]\r\n") + c.saved);
        ASSERT_EQ(1, FindCnfFile("B1X__L"));
        ASSERT_EQ(1, LoadDeviceDescription(1));
        SetSelectedDeviceIndex(1);
        std::string mode, space;
        ui.OnDialog([&](platform::DialogActor& d) {
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
            mode = d.Text(CMcuSettingPage::IDC_PROCESSOR_MODE);
            space = d.Text(CMcuSettingPage::IDC_EXPANSION);
            d.Click(IDCANCEL);
        });
        CTargetPlatform().ViewEmulatorSetting();
        EXPECT_EQ(c.mode, mode);
        EXPECT_EQ(c.space, space);
    }
}

// The saved firmware places are taken within their ranges; outside them the device's own hold.
TEST_F(EmulatorSettingSheetTest, StartUpSkipsTheSheetForAHiddenSession) {
    const struct {
        const char *program, *workRam;
        DWORD firmware, firmwareRam;
    } cases[] = {
        {"FFF", "3F", 0xF000, 0x400}, // above 0xFF8, below the device's work RAM
        {"0F8", "48", 0xF800, 0x480},
        {"0F0", "48", 0xF000, 0x480}, // the work RAM moves alone
        {"FF8", "40", 0xF000, 0x400}, // the highest place, where the B1X-104 has no memory: its own
        {"FF9", "40", 0xF000, 0x400},
    };
    for (const auto& c : cases) {
        WriteSession(std::string(kKnownSession) + "[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n[FW_LOCATE]\r\nFWADDRESS=" +
                     c.program + "\r\nRAMADDRESS=" + c.workRam + "\r\n");
        EXPECT_EQ(0, StartUp());
        EXPECT_EQ(0, GetSelectedDeviceIndex());
        EXPECT_EQ(kModeKeepFlashAndConnect, GetEmulatorMode());
        EXPECT_EQ(c.firmware, TheDevice().ase1.start) << c.program;
        EXPECT_EQ(c.firmwareRam, TheDevice().firm.start) << c.workRam;
        // The vectors, the reset and the jump entry move with the firmware, each at its offset.
        const DeviceDescription& d = TheDevice();
        const BYTE* entries[] = {d.vect[0], d.vect[1],        d.vect[2],     d.vect[3],
                                 d.vect[4], d.firmResetAddr, d.firmJumpAddr};
        const DWORD offsets[] = {0x100, 0x104, 0x108, 0x10C, 0x110, 0, 0x40};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(BYTE((c.firmware + offsets[i]) >> 8), entries[i][1]) << c.program << " " << i;
            EXPECT_EQ(BYTE((c.firmware + offsets[i]) >> 16), entries[i][2]) << c.program << " " << i;
        }
        EXPECT_FALSE(TheMemoryAreaMap().Areas().empty());
    }
    EXPECT_TRUE(ui.Dialogs().empty());
}

// The 24-bit devices keep their places in the page's other form (four digits of the place, two of the
// work RAM in 256-byte units): the hidden start-up reads that form, so a place the page offers moves
// the firmware. A kept value the page does not offer is named and the device's own place stands; the
// file keeps it.
TEST_F(EmulatorSettingSheetTest, StartUpReadsTheLongFormOfTheFirmwarePlace) {
    const struct {
        const char *program, *workRam;
        DWORD firmware, firmwareRam;
        const char* named;
    } cases[] = {
        {"FF10", "08", 0xFF1000, 0x800, nullptr},
        {"ff04", "04", 0xFF0400, 0x400, nullptr},
        {"FFF9", "08", 0xFF0000, 0x800, "FW_LOCATE FWADDRESS (\"FFF9\") is not taken"},
        {"Z10", "08", 0xFF0000, 0x800, "FW_LOCATE FWADDRESS (\"Z10\") is not taken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string kept = std::string("[CPU_SELECT]\r\nMCU_GROUP=B1X-300\r\nDEVICE=B1X-316\r\nEMUSEL=1\r\n"
                                             "[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n[FW_LOCATE]\r\nFWADDRESS=") +
                                 c.program + "\r\nRAMADDRESS=" + c.workRam + "\r\n";
        WriteSession(kept);
        const size_t before = ide.host.Output().size();
        EXPECT_EQ(0, StartUp());
        EXPECT_EQ(c.firmware, TheDevice().ase1.start);
        EXPECT_EQ(c.firmwareRam, TheDevice().firm.start);
        const std::vector<std::string> output = ide.host.Output();
        std::string said;
        for (size_t i = before; i < output.size(); ++i)
            said += output[i];
        if (c.named)
            EXPECT_NE(std::string::npos, said.find(c.named)) << said;
        else
            EXPECT_EQ(std::string::npos, said.find("FW_LOCATE")) << said;
        char text[16] = {};
        ReadSessionString("FW_LOCATE", "FWADDRESS", "", text, sizeof text);
        EXPECT_STREQ(c.program, text);
    }
}

TEST_F(EmulatorSettingSheetTest, StartUpShowsTheSheetWhenAskedOrNeeded) {
    struct Case {
        std::string session;
        bool ctrl;
    } cases[] = {
        {std::string(kKnownSession) + "[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n", true},
        {"[CPU_SELECT]\r\nMCU_GROUP=B1X-100\r\nDEVICE=b1x-104\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n", false},
        {"[CPU_SELECT]\r\nMCU_GROUP=B1X-100\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n", false}, // no device
    };
    for (const Case& c : cases) {
        WriteSession(c.session);
        ui.SetKeyDown(VK_CONTROL, c.ctrl);
        ui.OnDialog(Cancel);
        EXPECT_EQ(-1, StartUp());
        EXPECT_EQ(0, ReadSessionInt("EMULATOR_SETTING", "HIDE_DIALOG", 9)); // reset even though cancelled
        EXPECT_EQ(-1, GetSelectedDeviceIndex());
        EXPECT_EQ(0, GetEmulatorMode());
    }
    ui.SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(3u, ui.Dialogs().size());
}

// B1X-100.cnf lists B1X-104 alone as its alternative list: where the IDE's target name differs from
// LIBRARY NAME, the saved device is looked for in that list only.
TEST_F(EmulatorSettingSheetTest, TheAlternativeListNarrowsTheDevicesOffered) {
    struct Case {
        const char* device;
        int alternative;
        int result, count;
    } cases[] = {
        {"B1X-104", 1, 0, 1},
        {"B1X-102", 1, -1, 0}, // not in the alternative list: the sheet opens
        {"B1X-102", 0, 0, 4},
    };
    for (const Case& c : cases) {
        WriteSession(std::string("[CPU_SELECT]\r\nMCU_GROUP=B1X-100\r\nDEVICE=") + c.device +
                     "\r\nEMUSEL=1\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n");
        if (c.result != 0) ui.OnDialog(Cancel);
        EXPECT_EQ(c.result, StartUp(c.alternative)) << c.device << " " << c.alternative;
        if (c.result == 0) {
            EXPECT_EQ(c.count, GetDeviceCount()) << c.device << " " << c.alternative;
            EXPECT_STREQ(c.device, GetSelectedDeviceName());
        } else {
            EXPECT_EQ(-1, GetSelectedDeviceIndex());
        }
    }
    EXPECT_EQ(1u, ui.Dialogs().size());
}

// The alternative list is read into 1024 characters: of a list that does not fit, the reader
// gives its tail, two characters at a time. A list of 1024 characters loses its first two.
TEST_F(EmulatorSettingSheetTest, TheAlternativeListIsReadInto1024Characters) {
    std::string names = "ABCUT ";
    for (int i = 0; i < 50; ++i)
        names += "LONGDEVICENAME" + std::to_string(10000 + i) + " ";
    names += std::string(18, 'Z');
    ASSERT_EQ(1024u, names.size());
    const std::string dir = platform::testing::MakeTempDir("altlist");
    platform::testing::WriteFile(dir + "/G.cnf", "[Tarnex ZOR4 TARGET]\r\nFILE VERSION=2.00\r\nCPU NAME=ABCUT\r\n"
                                                 "CPU NAME_L=" + names + "\r\n[CUT]\r\nCPU TYPE=B1X\r\n");
    targettest::UseComponentFolder(dir);
    WriteSession("[CPU_SELECT]\r\nMCU_GROUP=G\r\nDEVICE=CUT\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n");
    EXPECT_EQ(0, StartUp(1));
    EXPECT_TRUE(ui.Dialogs().empty());
    EXPECT_EQ(52, GetDeviceCount());
    EXPECT_STREQ("CUT", GetSelectedDeviceName());
}

// The saved mode of a hidden start-up, by its low byte; a mode beyond the four is the first. The
// programming modes have no start and stop functions.
TEST_F(EmulatorSettingSheetTest, TheSavedModeOfAHiddenStartUp) {
    const struct {
        const char* saved;
        int mode, startStop;
    } cases[] = {{"1", 1, 1}, {"2", 2, 0}, {"3", 3, 0}, {"4", 0, 1}, {"7", 0, 1}, {"257", 1, 1}, {"258", 2, 0}};
    for (const auto& c : cases) {
        WriteSession(std::string("[CPU_SELECT]\r\nMCU_GROUP=B1X-100\r\nDEVICE=B1X-104\r\nEMUSEL=") + c.saved +
                     "\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n");
        EXPECT_EQ(0, StartUp()) << c.saved;
        EXPECT_EQ(c.mode, GetEmulatorMode()) << c.saved;
        EXPECT_EQ(c.startStop, TheDevice().supportStartStopFunc) << c.saved;
    }
    EXPECT_TRUE(ui.Dialogs().empty());
}

// A hidden start-up takes the saved firmware top, WDT choice and voltages.
TEST_F(EmulatorSettingSheetTest, AHiddenStartUpTakesTheSavedFirmwareTopAndWdt) {
    WriteSession(std::string(kKnownSession) +
                 "[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n[FW_LOCATE]\r\nASE1TOP=00F800\r\n[WDT]\r\nWDT_USE=1\r\n"
                 "[POWER_SUPPLY]\r\nVOLTAGE_5_0=1\r\nVOLTAGE_3_3=2\r\n");
    EXPECT_EQ(0, StartUp());
    EXPECT_EQ(0xF800u, TheDevice().ase1.start);
    EXPECT_EQ(1, GetWdtSetting());
    EXPECT_EQ(1, ThePowerSupply().voltage5);
    EXPECT_EQ(2, ThePowerSupply().voltage33);
}

// A hidden start-up places the firmware where the session saved it, up to the highest program
// place FF8; a place below the device's own, or above FF8, gives way to the device's own.
TEST_F(EmulatorSettingSheetTest, AHiddenStartUpTakesTheSavedPlacesWithinTheirRanges) {
    const struct {
        const char* saved;
        DWORD top, workRam;
    } cases[] = {
        // The highest places, where the B1X-104 has no memory (nor user RAM): its own.
        {"FWADDRESS=FF8\r\nRAMADDRESS=FFF\r\n", 0xF000, 0x400},
        {"FWADDRESS=0F8\r\nRAMADDRESS=0B8\r\n", 0xF800, 0xB80},
        {"FWADDRESS=0F0\r\nRAMADDRESS=040\r\n", 0xF000, 0x400},
        {"FWADDRESS=FF9\r\nRAMADDRESS=03F\r\n", 0xF000, 0x400},
        {"FWADDRESS=0EF\r\nRAMADDRESS=XYZ\r\n", 0xF000, 0x400},
    };
    for (const auto& c : cases) {
        WriteSession(std::string(kKnownSession) + "[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n[FW_LOCATE]\r\n" +
                     c.saved);
        ResetDeviceDescription();
        EXPECT_EQ(0, StartUp()) << c.saved;
        EXPECT_EQ(c.top, TheDevice().ase1.start) << c.saved;
        EXPECT_EQ(c.workRam, TheDevice().firm.start) << c.saved;
    }
    EXPECT_TRUE(ui.Dialogs().empty());
}

// A hidden start-up of a fixed firmware looks for its flash block again, whichever the device file
// names.
TEST_F(EmulatorSettingSheetTest, AHiddenStartUpFindsTheBlockOfAFixedFirmware) {
    const std::string dir = platform::testing::MakeTempDir("fixed");
    platform::testing::WriteFile(dir + "/G.cnf",
                                 "[Tarnex ZOR4 TARGET]\r\nFILE VERSION=2.00\r\nCPU NAME=D\r\n"
                                 "[D]\r\nCPU TYPE=B1X\r\nPROTOCOL TYPE=1\r\nFIRMBLOCKNO=5\r\n"
                                 "FLASHBLOCK=2\r\nTOP TABLE0=0C000\r\nEND TABLE0=0DFFF\r\n"
                                 "TOP TABLE1=0E000\r\nEND TABLE1=0FFFF\r\nASE1 INF=1 0F000 0F7FF\r\n");
    targettest::UseComponentFolder(dir);
    WriteSession("[CPU_SELECT]\r\nMCU_GROUP=G\r\nDEVICE=D\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n");
    EXPECT_EQ(0, StartUp());
    EXPECT_TRUE(ui.Dialogs().empty());
    EXPECT_EQ(1u, TheDevice().firmBlockNo);
}

TEST_F(EmulatorSettingSheetTest, ANewSessionIsSeededFromTheProjectAndOpensAsWizard) {
    ide.sessionData.texts[{"Work", "Proj", "DefaultSession"}] =
        "[CPUTYPE|B1X10][ROM_SIZE|64K][EMULATOR|Vostra][FIRMWARE|F800][WORK_RAM|440]";
    bool wizard = false;
    std::string device;
    ui.OnDialog([&](platform::DialogActor& d) {
        wizard = d.Find(ID_WIZNEXT) != nullptr;
        device = d.Text(CEmulatorModePage::IDC_DEVICE);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(-1, StartUp());
    EXPECT_TRUE(wizard);
    EXPECT_EQ("B1X-104", device);
    EXPECT_EQ("[CPU_SELECT]\nMCU_GROUP=B1X-100\nDEVICE=B1X-104\n[FW_LOCATE]\nFWADDRESS=F8\nRAMADDRESS=44\n",
              Lines(ReadSession()));
}

// The project's firmware location stays when the device is picked again in the wizard, up to the
// highest place where the device has memory for the firmware; a place past its flash gives way to
// the device's own.
TEST_F(EmulatorSettingSheetTest, TheProjectsFirmwareLocationStaysWithinTheRanges) {
    const struct {
        const char *firmware, *workRam, *program, *shownWorkRam;
    } cases[] = {
        {"F800", "440", "0F8", "044"},
        {"FF700", "B80", "0F0", "0B8"}, // the highest places of the page's ranges: past the flash
    };
    for (const auto& c : cases) {
        std::filesystem::remove(SessionFile());
        ide.sessionData.texts[{"Work", "Proj", "DefaultSession"}] =
            std::string("[CPUTYPE|B1X10][ROM_SIZE|64K][EMULATOR|Vostra][FIRMWARE|") + c.firmware + "][WORK_RAM|" +
            c.workRam + "]";
        std::string program, workRam;
        ui.OnDialog([&](platform::DialogActor& d) {
            d.Pick(CEmulatorModePage::IDC_DEVICE, "B1X-104");
            d.Click(ID_WIZNEXT);
            program = d.Text(CFirmwareLocationPage::IDC_PROGRAM);
            workRam = d.Text(CFirmwareLocationPage::IDC_WORK_RAM);
            d.Click(IDCANCEL);
        });
        StartUp();
        EXPECT_TRUE(ui.Boxes().empty()) << c.firmware;
        EXPECT_EQ(c.program, program) << c.firmware;
        EXPECT_EQ(c.shownWorkRam, workRam) << c.workRam;
    }
    // A place typed within the ranges stays when another device is picked, as far as that device's
    // ranges reach: the lowest work RAM on a device of the same ranges, not one above a smaller range.
    for (const auto& [device, typed] : {std::pair{"B1X-106M", "040"}, std::pair{"B1X-104", "1F0"}}) {
        std::filesystem::remove(SessionFile());
        ide.sessionData.texts[{"Work", "Proj", "DefaultSession"}] =
            "[CPUTYPE|B1X10][ROM_SIZE|128K][EMULATOR|Vostra][FIRMWARE|1F000][WORK_RAM|800]";
        std::string workRam;
        ui.OnDialog([&, device = device, typed = typed](platform::DialogActor& d) {
            d.Click(ID_WIZNEXT);
            d.Type(CFirmwareLocationPage::IDC_WORK_RAM, typed);
            d.Click(ID_WIZBACK);
            d.Pick(CEmulatorModePage::IDC_DEVICE, device);
            d.Click(ID_WIZNEXT);
            workRam = d.Text(CFirmwareLocationPage::IDC_WORK_RAM);
            d.Click(IDCANCEL);
        });
        StartUp();
        EXPECT_TRUE(ui.Boxes().empty()) << device;
        EXPECT_EQ("040", workRam) << device; // the B1X-104's own work RAM
    }
}

// The component's own ini file decides whether the power choice is kept in the session and whether
// the start-up lists the memory map on the output window.
TEST_F(EmulatorSettingSheetTest, TheComponentsIniKeepsThePowerChoiceAndListsTheMap) {
    const struct {
        const char *savePower, *listMap;
        int keptPower;
        std::vector<std::string> listed;
        int shownPower;
        const char* written; // ENABLE_POWER_SUPPLY after an OK with the box left clear
    } cases[] = {
        {"ENABLE", "DISABLE", 1, {}, BST_CHECKED, "0"},
        {"DISABLE", "ENABLE", 0, {"00 : 000000 -- 0003FF = SFR", "01 : 00C000 -- 00FFFF = Flash"}, BST_UNCHECKED,
         "<none>"},
    };
    for (const auto& c : cases) {
        const std::string dir = platform::testing::MakeTempDir("component");
        platform::testing::WriteFile(dir + "/G.cnf", "[Tarnex ZOR4 TARGET]\r\nFILE VERSION=2.00\r\nCPU NAME=D\r\n"
                                                     "[D]\r\nCPU TYPE=Brindle1X\r\nPROTOCOL TYPE=1\r\nDEVICE NAME=D\r\n"
                                                     "POWERSUPPLY=1\r\nMAX ADDR=0FFFF\r\nIIO1 INF=1 00000 003FF\r\nFLASHBLOCK=1\r\n"
                                                     "TOP TABLE0=0C000\r\nEND TABLE0=0FFFF\r\n");
        platform::testing::WriteFile(dir + "/TarnexTessel.ini", std::string("[POWER_SUPPLY]\r\nSAVE_POWER_SETTING=") +
                                                                    c.savePower + "\r\n[DEBUG]\r\nDISP_MEMORY_MAP=" +
                                                                    c.listMap + "\r\n");
        targettest::UseComponentFolder(dir);
        const std::string session = "[CPU_SELECT]\r\nMCU_GROUP=G\r\nDEVICE=D\r\n[POWER_SUPPLY]\r\nVOLTAGE_3_3=1\r\n";
        WriteSession(session + "ENABLE_POWER_SUPPLY=1\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n");
        ThePowerSupply() = {};
        const size_t before = ide.host.Output().size();
        EXPECT_EQ(0, StartUp()) << c.savePower;
        EXPECT_EQ(c.keptPower, ThePowerSupply().enable) << c.savePower;
        EXPECT_EQ(1, ThePowerSupply().voltage33) << c.savePower;
        const std::vector<std::string> output = ide.host.Output();
        EXPECT_EQ(c.listed, std::vector<std::string>(output.begin() + long(before), output.end())) << c.listMap;

        // The sheet shows the saved choice only where it is kept; cancelled, the start-up keeps it alone.
        WriteSession(session + "ENABLE_POWER_SUPPLY=1\r\n");
        ThePowerSupply() = {};
        int shown = -1;
        ui.OnDialog([&](platform::DialogActor& d) {
            shown = static_cast<CButton*>(d.Control(CEmulatorModePage::IDC_POWER))->GetCheck();
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(-1, StartUp()) << c.savePower;
        EXPECT_EQ(c.shownPower, shown) << c.savePower;
        EXPECT_EQ(c.keptPower, ThePowerSupply().enable) << c.savePower;
        WriteSession(session);
        ui.OnDialog([](platform::DialogActor& d) { d.Click(IDOK); });
        EXPECT_EQ(0, StartUp()) << c.savePower;
        char text[16] = {};
        ReadSessionString("POWER_SUPPLY", "ENABLE_POWER_SUPPLY", "<none>", text, sizeof text);
        EXPECT_STREQ(c.written, text) << c.savePower;
    }
}

// A session whose group file is gone opens the sheet again in the first mode, even where the
// module's own file, read in its place, lists its device.
TEST_F(EmulatorSettingSheetTest, AGroupFileGoneOpensTheSheetInTheFirstMode) {
    UseFixtureFolder("fixture");
    WriteSession("[CPU_SELECT]\r\nMCU_GROUP=GONE\r\nDEVICE=APPDEV\r\nEMUSEL=1\r\n"
                 "[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n");
    int erase = -1;
    ui.OnDialog([&](platform::DialogActor& d) {
        erase = static_cast<CButton*>(d.Control(CEmulatorModePage::IDC_MODE_ERASE))->GetCheck();
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(-1, StartUp());
    EXPECT_EQ(1u, ui.Dialogs().size());
    EXPECT_EQ(BST_CHECKED, erase);
    EXPECT_EQ(0, ReadSessionInt("EMULATOR_SETTING", "HIDE_DIALOG", 9));
    EXPECT_STREQ("appdev.sys", TheDevice().firmName);
}

TEST_F(EmulatorSettingSheetTest, BothEventFlagsRejectTheSheet) {
    UseFixtureFolder("fixture");
    WriteSession("[CPU_SELECT]\r\nMCU_GROUP=EDGE\r\nDEVICE=BOTH\r\n");
    ui.OnDialog([&](platform::DialogActor& d) { d.Click(IDOK); });
    EXPECT_EQ(-1, StartUp());
    char text[16] = {0};
    ReadSessionString("RESET_RELEASE", "ENABLE", "absent", text, sizeof text);
    EXPECT_STREQ("absent", text);
}

// The sheet answers 1 when its settings are taken, 2 when it is cancelled or its device is refused.
TEST_F(EmulatorSettingSheetTest, TheSheetsAnswer) {
    const struct {
        bool fixture;
        const char *group, *device;
        int index, button;
        INT_PTR answer;
    } cases[] = {{false, "B1X-100", "B1X-104", 0, IDOK, 1},
                 {false, "B1X-100", "B1X-104", 0, IDCANCEL, 2},
                 {true, "EDGE", "BOTH", 1, IDOK, 2}};
    for (const auto& c : cases) {
        if (c.fixture) UseFixtureFolder("fixture");
        WriteSession(std::string("[CPU_SELECT]\r\nMCU_GROUP=") + c.group + "\r\nDEVICE=" + c.device + "\r\n");
        ASSERT_EQ(1, FindCnfFile(c.group));
        ASSERT_EQ(1, LoadDeviceDescription(c.index));
        SetSelectedDeviceIndex(c.index);
        ui.OnDialog([&](platform::DialogActor& d) { d.Click(c.button); });
        CEmulatorSettingDialog sheet(LoadSettingsString(2691), nullptr, 0);
        EXPECT_EQ(c.answer, sheet.DoModal()) << c.device << " " << c.button;
    }
}

// The sheet's texts come from the component's resources, whatever module state its caller runs in.
TEST_F(EmulatorSettingSheetTest, TextsAreLoadedUnderTheComponentsModuleState) {
    AFX_MODULE_STATE ideState;
    AFX_MAINTAIN_STATE asked(&ideState);
    EXPECT_EQ("Emulator Setting", std::string(LoadSettingsString(2691)));
    // The start-up shows the sheet with the component's pages.
    WriteSession(kKnownSession);
    std::string mode;
    ui.OnDialog([&](platform::DialogActor& d) {
        mode = d.Text(CEmulatorModePage::IDC_MODE_KEEP);
        d.Click(IDOK);
    });
    EXPECT_EQ(0, StartUp());
    EXPECT_FALSE(mode.empty());
}

TEST_F(EmulatorSettingSheetTest, TheHideBoxSitsBelowThePagesAtItsDistances) {
    WriteSession(std::string(kKnownSession) + "[EMULATOR_SETTING]\r\nHIDE_DIALOG=0\r\n");
    CRect client, box;
    CSize text;
    int checked = -1;
    bool sheetsFont = false;
    ui.OnDialog([&](platform::DialogActor& d) {
        CWnd* sheet = CWnd::FromHandle(d.Window());
        sheet->GetClientRect(&client);
        CWnd* hide = d.Control(CEmulatorSettingDialog::IDC_HIDE);
        hide->GetWindowRect(&box);
        sheet->ScreenToClient(&box);
        CClientDC dc(sheet);
        dc.SelectObject(sheet->GetFont());
        text = dc.GetTextExtent(LoadSettingsString(2690));
        checked = static_cast<CButton*>(hide)->GetCheck();
        sheetsFont = sheet->GetFont() && hide->SendMessage(WM_GETFONT) == sheet->SendMessage(WM_GETFONT);
        d.Click(IDCANCEL);
    });
    StartUp();
    EXPECT_TRUE(sheetsFont);
    EXPECT_EQ(client.right - 7, box.right);
    EXPECT_EQ(client.bottom - 3, box.bottom);
    // The caption and, before it, 18 pixels for the check mark (the system's mark is narrower).
    ASSERT_LT(text.cy, 18);
    EXPECT_EQ(text.cx + 18, box.Width());
    EXPECT_EQ(18, box.Height());
    EXPECT_EQ(BST_UNCHECKED, checked);

    // A session that hides the sheet at start-up shows it from the menu with the box checked.
    WriteSession(std::string(kKnownSession) + "[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n");
    ASSERT_EQ(0, StartUp());
    ui.OnDialog([&](platform::DialogActor& d) {
        checked = static_cast<CButton*>(d.Control(CEmulatorSettingDialog::IDC_HIDE))->GetCheck();
        d.Click(IDCANCEL);
    });
    CTargetPlatform().ViewEmulatorSetting();
    EXPECT_EQ(BST_CHECKED, checked);
}

} // namespace
