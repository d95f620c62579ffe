// The pages of the Emulator Setting sheet one by one: the baud rates a device offers, the firmware
// page's fixed and typed cases, and the MCU settings that reach the session.
#include <functional>
#include <string>
#include <tuple>

#include "target/core/tests/TargetTestSupport.h"
#include "target/settings/tests/SettingsTestSupport.h"
#include "target/settings/EmulatorSettingDialog.h"
#include "target/settings/FirmwareLocationPage.h"
#include "target/settings/MemoryExtension.h"
#include "target/settings/SessionSettings.h"

namespace {

// The fixture devices' made-up areas are no firmware places the judge of the device's memory knows:
// a test of the page's own fields goes without it.
class NoPlaceJudge {
public:
    NoPlaceJudge() : m_saved(FirmwarePlaceJudge()) { FirmwarePlaceJudge() = nullptr; }
    ~NoPlaceJudge() { FirmwarePlaceJudge() = m_saved; }

private:
    std::function<std::string(DWORD, DWORD)> m_saved;
};

class SettingsPagesTest : public targettest::TargetTest {
protected:
    int StartUp() { return TheEmulatorSettings()->LoadEmulatorSettings(0); }
    static std::string Session(const char* group, const char* device, const std::string& more = "") {
        return std::string("[CPU_SELECT]\r\nMCU_GROUP=") + group + "\r\nDEVICE=" + device + "\r\n" + more;
    }
    std::string Key(const char* section, const char* key) {
        char text[64] = {0};
        ReadSessionString(section, key, "<none>", text, sizeof text);
        return text;
    }
};

TEST_F(SettingsPagesTest, BaudRatesOfferedByTheDevice) {
    struct Case {
        const char *group, *device, *saved, *shown;
        std::vector<std::string> offered;
    } cases[] = {
        {"B1X-100", "B1X-104", "", "1500000 bps",
         {"9600 bps", "19200 bps", "38400 bps", "57600 bps", "125000 bps", "250000 bps", "500000 bps", "750000 bps",
          "1500000 bps"}},
        {"B1X-100", "B1X-108E", "COMSPEED=6", "250000 bps", // event controller, MCU ID 0x11
         {"9600 bps", "19200 bps", "38400 bps", "57600 bps", "250000 bps", "750000 bps"}},
        {"B1X-100", "B1X-108E", "COMSPEED=4", "57600 bps", {}},
        {"B1X__L", "B1X-L28", "COMSPEED=1", "125000 bps",
         {"125000 bps", "250000 bps", "500000 bps", "1000000 bps", "2000000 bps"}},
        {"B1X-300", "B1X-316", "", "1000000 bps", {}},
    };
    for (const Case& c : cases) {
        WriteSession(Session(c.group, c.device, std::string("[COMMUNI]\r\n") + c.saved + "\r\n"));
        std::string shown;
        std::vector<std::string> offered;
        ui.OnDialog([&](platform::DialogActor& d) {
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 3, 0);
            shown = d.Text(CCommuniClockPage::IDC_SPEED);
            offered = settingstest::ComboItems(d, CCommuniClockPage::IDC_SPEED);
            d.Click(IDCANCEL);
        });
        StartUp();
        EXPECT_EQ(c.shown, shown) << c.device << " " << c.saved;
        if (!c.offered.empty()) {
            EXPECT_EQ(c.offered, offered) << c.device;
        }
    }
}

TEST_F(SettingsPagesTest, ASpeedIndexOutsideTheTableHasNoText) {
    for (int index : {-1, 9})
        EXPECT_STREQ("---", CCommuniClockPage::SpeedText(index)) << index;
}

TEST_F(SettingsPagesTest, OkWritesTheSpeedsWithinTheirLimits) {
    const struct {
        const char *saved, *speed, *program, *data;
    } cases[] = {
        {"", "8", "8", "5"}, // BAUD RATE DATA FLASH 5
        {"COMSPEED=7\r\nCOMSPEED PROGRAM FLASH=3\r\nCOMSPEED DATA FLASH=2\r\n", "7", "3", "2"},
    };
    for (const auto& c : cases) {
        WriteSession(Session("B1X-100", "B1X-104", std::string("[COMMUNI]\r\n") + c.saved));
        ui.OnDialog([](platform::DialogActor& d) { d.Click(IDOK); });
        EXPECT_EQ(0, StartUp());
        EXPECT_EQ(c.speed, Key("COMMUNI", "COMSPEED")) << c.saved;
        EXPECT_EQ(c.program, Key("COMMUNI", "COMSPEED PROGRAM FLASH")) << c.saved;
        EXPECT_EQ(c.data, Key("COMMUNI", "COMSPEED DATA FLASH")) << c.saved;
    }
    // A device of protocol type 1: the processor mode alone.
    EXPECT_EQ("0", Key("MCU_SETTING", "PROCESSOR_MODE"));
    EXPECT_EQ("<none>", Key("MCU_SETTING", "PM13"));
    EXPECT_EQ("<none>", Key("MCU_SETTING", "USE_ECC"));
}

TEST_F(SettingsPagesTest, AFixedFirmwareWritesNoLocation) {
    WriteSession(Session("B1X-100", "B1X-102"));
    bool programEnabled = true;
    ui.OnDialog([&](platform::DialogActor& d) {
        ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        programEnabled = d.Enabled(CFirmwareLocationPage::IDC_PROGRAM);
        EXPECT_EQ("xxxh", d.Text(CFirmwareLocationPage::IDC_SIZE));
        EXPECT_FALSE(d.Visible(CFirmwareLocationPage::IDC_PROGRAM_RANGE));
        EXPECT_FALSE(d.Visible(CFirmwareLocationPage::IDC_WORK_RAM_RANGE));
        d.Click(IDOK);
    });
    EXPECT_EQ(0, StartUp());
    EXPECT_FALSE(programEnabled);
    EXPECT_EQ("<none>", Key("FW_LOCATE", "FWADDRESS"));
    EXPECT_EQ("<none>", Key("WDT", "WDT_USE"));
    // Moving a fixed firmware leaves it where it is, and the move still answers 1.
    const DWORD top = TheDevice().ase1.start;
    EXPECT_EQ(1, ApplyFirmwareLocationShort(0xF8, 0x44, 0));
    EXPECT_EQ(1, ApplyFirmwareLocationLong(0xF8, 0x44, 0));
    EXPECT_EQ(top, TheDevice().ase1.start);
}

// Placing the firmware moves its area, its work RAM block with the stack above it, and the high
// bytes of its vectors; the short form counts work RAM in 10h and blocks of 80h, the long form in
// 100h and blocks of 100h.
TEST_F(SettingsPagesTest, PlacingTheFirmwareMovesItsAreaWorkRamAndVectors) {
    ASSERT_EQ(1, FindCnfFile("B1X-100"));
    ASSERT_EQ(1, LoadDeviceDescription(0)); // B1X-104
    DeviceDescription& d = TheDevice();
    const DWORD size = d.ase1.end - d.ase1.start;
    const DWORD offset = d.firmwareVectorOffset[0];
    EXPECT_EQ(1, ApplyFirmwareLocationShort(0xF8, 0x44, 1));
    EXPECT_EQ(std::vector<DWORD>({0xF800, 0xF800 + size, 0x440, 0x4BF, 0x4C0}),
              std::vector<DWORD>({d.ase1.start, d.ase1.end, d.firm.start, d.firm.end, d.reginiStack}));
    EXPECT_EQ(BYTE((0xF800 + offset) >> 8), d.vect[0][1]);
    EXPECT_EQ(BYTE((0xF800 + offset) >> 16), d.vect[0][2]);
    EXPECT_EQ(1, GetWdtSetting());
    EXPECT_EQ(1, ApplyFirmwareLocationLong(0x1FF0, 0x05, 0));
    EXPECT_EQ(std::vector<DWORD>({0x1FF000, 0x1FF000 + size, 0x500, 0x5FF, 0x600}),
              std::vector<DWORD>({d.ase1.start, d.ase1.end, d.firm.start, d.firm.end, d.reginiStack}));
    EXPECT_EQ(BYTE((0x1FF000 + offset) >> 16), d.vect[0][2]);
    EXPECT_EQ(0, GetWdtSetting());
}

// The saved firmware addresses the page shows: a program address inside the page's range is taken as
// it is where the device has memory for the whole firmware (F8 on the B1X-104, FFF0 on the B1X-316),
// and gives way to the device's own where it has not (FF8, FFF8: past the device's end), as one
// outside the range does; a work-RAM address above its range (B8 on the B1X-104, 2F on the
// B1X-316) is taken.
TEST_F(SettingsPagesTest, SavedFirmwareAddressesAtTheEdgesOfTheirRanges) {
    struct Case {
        const char *group, *device, *program, *workRam;
        const char *shownProgram, *shownWorkRam;
    } cases[] = {
        {"B1X-100", "B1X-104", "F8", "B8", "0F8", "0B8"},   {"B1X-100", "B1X-104", "FF8", "B8", "0F0", "0B8"},
        {"B1X-100", "B1X-104", "FF9", "B9", "0F0", "040"},  {"B1X-100", "B1X-104", "EF", "3F", "0F0", "040"},
        {"B1X-300", "B1X-316", "FFF0", "2F", "FFF0", "2F"}, {"B1X-300", "B1X-316", "FFF8", "2F", "FF00", "2F"},
        {"B1X-300", "B1X-316", "FFF9", "30", "FF00", "04"}, {"B1X-300", "B1X-316", "FEFF", "3", "FF00", "04"},
    };
    for (const Case& c : cases) {
        WriteSession(Session(c.group, c.device,
                             std::string("[FW_LOCATE]\r\nFWADDRESS=") + c.program + "\r\nRAMADDRESS=" + c.workRam +
                                 "\r\n"));
        std::string program, workRam;
        ui.OnDialog([&](platform::DialogActor& d) {
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
            program = d.Text(CFirmwareLocationPage::IDC_PROGRAM);
            workRam = d.Text(CFirmwareLocationPage::IDC_WORK_RAM);
            d.Click(IDCANCEL);
        });
        StartUp();
        EXPECT_EQ(c.shownProgram, program) << c.program;
        EXPECT_EQ(c.shownWorkRam, workRam) << c.workRam;
    }
}

// OK finds the flash block that holds the firmware where the page placed it (beyond the device's
// flash, where no block would, the page takes no place).
TEST_F(SettingsPagesTest, TheFirmwareBlockFollowsTheFirmwareLocation) {
    const struct {
        const char* program;
        DWORD block;
    } cases[] = {{"0F8", 0}, {"0F0", 0}};
    for (const auto& c : cases) {
        WriteSession(Session("B1X-100", "B1X-104"));
        ui.OnDialog([&](platform::DialogActor& d) {
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
            d.Type(CFirmwareLocationPage::IDC_PROGRAM, c.program);
            d.Click(IDOK);
        });
        EXPECT_EQ(0, StartUp()) << c.program;
        EXPECT_EQ(c.block, TheDevice().firmBlockNo) << c.program;
    }
}

// Typed places are taken up to the edges of the ranges the page shows, both included.
TEST_F(SettingsPagesTest, TypedFirmwarePlacesAtTheEdgesOfTheirRanges) {
    const int kProgram = CFirmwareLocationPage::IDC_PROGRAM, kWorkRam = CFirmwareLocationPage::IDC_WORK_RAM;
    const struct {
        const char *program, *workRam;
        int refused; // the field that takes the focus with its text selected; 0 when taken
    } cases[] = {
        {"0F0", "040", 0},        {"0F8", "0B8", 0},        {"0EF", "040", kProgram},
        {"FF8", "040", kProgram}, {"0F0", "03F", kWorkRam}, {"0F0", "0B9", kWorkRam},
        // Inside the page's limits, but the firmware would lie past the device's flash (0xFFFF).
        {"FF7", "0B8", kProgram}, {"100", "040", kProgram},
    };
    for (const auto& c : cases) {
        WriteSession(Session("B1X-100", "B1X-104"));
        const size_t boxes = ui.Boxes().size();
        bool rangesShown = false;
        ui.OnDialog([&](platform::DialogActor& d) {
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
            rangesShown = d.Visible(CFirmwareLocationPage::IDC_PROGRAM_RANGE) &&
                          d.Visible(CFirmwareLocationPage::IDC_WORK_RAM_RANGE);
            EXPECT_EQ("(MIN : 0400  -  MAX : 0B80)", d.Text(CFirmwareLocationPage::IDC_WORK_RAM_RANGE));
            d.Type(CFirmwareLocationPage::IDC_PROGRAM, c.program);
            d.Type(CFirmwareLocationPage::IDC_WORK_RAM, c.workRam);
            d.Click(IDOK);
            if (ui.Boxes().size() > boxes) {
                EXPECT_EQ(d.Find(c.refused), ::GetFocus()) << c.program << " " << c.workRam;
                const DWORD selection = DWORD(::SendMessageA(d.Find(c.refused), EM_GETSEL, 0, 0));
                EXPECT_EQ(0u, LOWORD(selection));
                EXPECT_EQ(3u, HIWORD(selection));
                d.Click(IDCANCEL);
            }
        });
        const bool taken = c.refused == 0;
        EXPECT_EQ(taken ? 0 : -1, StartUp()) << c.program << " " << c.workRam;
        EXPECT_TRUE(rangesShown);
        EXPECT_EQ(taken ? boxes : boxes + 1, ui.Boxes().size()) << c.program << " " << c.workRam;
    }
}

// The firmware fields the device lets the user place are offered, also after Program Flash took
// them away and a debug mode gave them back; a fixed program place shows the device's own top.
TEST_F(SettingsPagesTest, TheFirmwareFieldsOfferWhatTheDeviceLetsBePlaced) {
    const NoPlaceJudge unjudged;
    UseFixtureFolder("fixture");
    const struct {
        const char* device;
        bool program;
        const char* shownProgram;
    } cases[] = {{"FIXIN", false, "13F"}, {"MOVIN", true, "13F"}};
    for (const auto& c : cases) {
        WriteSession(Session("EDGE", c.device));
        std::vector<bool> offered; // program field, its range, work-RAM field, its range; at first and again
        std::string program;
        ui.OnDialog([&](platform::DialogActor& d) {
            auto look = [&] {
                ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
                offered.insert(offered.end(), {d.Enabled(CFirmwareLocationPage::IDC_PROGRAM),
                                               d.Visible(CFirmwareLocationPage::IDC_PROGRAM_RANGE),
                                               d.Enabled(CFirmwareLocationPage::IDC_WORK_RAM),
                                               d.Visible(CFirmwareLocationPage::IDC_WORK_RAM_RANGE)});
                ::SendMessageA(d.Window(), PSM_SETCURSEL, 0, 0);
            };
            look();
            program = d.Text(CFirmwareLocationPage::IDC_PROGRAM);
            d.Click(CEmulatorModePage::IDC_MODE_PROGRAM);
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 0, 0);
            d.Click(CEmulatorModePage::IDC_MODE_ERASE);
            look();
            d.Click(IDCANCEL);
        });
        StartUp();
        const std::vector<bool> expected = {c.program, c.program, true, true};
        std::vector<bool> twice = expected;
        twice.insert(twice.end(), expected.begin(), expected.end());
        EXPECT_EQ(twice, offered) << c.device;
        EXPECT_EQ(c.shownProgram, program) << c.device;
    }
}

// An emptied field is refused and gets its text back; one with a non-digit before its last character
// (typing looks at the last) is refused as it stands. The refused field takes the focus.
TEST_F(SettingsPagesTest, EmptyOrNonDigitFirmwareTextsAreRefused) {
    const int kProgram = CFirmwareLocationPage::IDC_PROGRAM, kWorkRam = CFirmwareLocationPage::IDC_WORK_RAM;
    const struct {
        int field;
        const char *typed, *after;
    } cases[] = {{kProgram, "", "0F0"}, {kProgram, "G12", "G12"}, {kWorkRam, "", "040"}, {kWorkRam, "G12", "G12"}};
    for (const auto& c : cases) {
        WriteSession(Session("B1X-100", "B1X-104"));
        const size_t boxes = ui.Boxes().size();
        std::string after;
        bool open = false, focused = false;
        ui.OnDialog([&](platform::DialogActor& d) {
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
            d.Type(c.field, c.typed);
            d.Click(IDOK);
            open = d.IsOpen();
            focused = d.Find(c.field) == ::GetFocus();
            after = d.Text(c.field);
            d.Click(IDCANCEL);
        });
        StartUp();
        EXPECT_TRUE(open) << c.field << " " << c.typed;
        EXPECT_TRUE(focused) << c.field << " " << c.typed;
        EXPECT_EQ(c.after, after) << c.field << " " << c.typed;
        ASSERT_EQ(boxes + 1, ui.Boxes().size()) << c.field << " " << c.typed;
        EXPECT_EQ("The value is wrong.\nSet it again.", ui.Boxes().back().text);
    }
}

// A firmware without the watchdog choice (protocol type 1, no firmware information) hides the box,
// and OK writes the firmware's place but no watchdog choice.
TEST_F(SettingsPagesTest, AFirmwareWithoutTheWatchdogChoiceWritesNone) {
    const NoPlaceJudge unjudged;
    UseFixtureFolder("fixture");
    WriteSession(Session("EDGE", "NOWDT"));
    bool shown = true;
    ui.OnDialog([&](platform::DialogActor& d) {
        ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        shown = d.Visible(CFirmwareLocationPage::IDC_WDT);
        d.Click(IDOK);
    });
    EXPECT_EQ(0, StartUp());
    EXPECT_FALSE(shown);
    EXPECT_EQ("0f0", Key("FW_LOCATE", "FWADDRESS"));
    EXPECT_EQ("<none>", Key("WDT", "WDT_USE"));
}

// The work-RAM range shows the page of the FIR2 area's end by its low two digits.
TEST_F(SettingsPagesTest, TheWorkRamRangeShowsTheLowDigitsOfTheAreasLastPage) {
    const std::string dir = platform::testing::MakeTempDir("fir2");
    platform::testing::WriteFile(dir + "/G.cnf", "[Tarnex ZOR4 TARGET]\r\nFILE VERSION=2.00\r\nCPU NAME=D\r\n"
                                                 "[D]\r\nCPU TYPE=B1X\r\nPROTOCOL TYPE=2\r\nFIRM SELECT=1\r\n"
                                                 "ASE1 INF=1 0F000 0F7FF\r\nFIRM INF=1 00400 0047F\r\n"
                                                 "FIR2 INF=1 00000 12FFF\r\n");
    targettest::UseComponentFolder(dir);
    WriteSession(Session("G", "D"));
    std::string range;
    ui.OnDialog([&](platform::DialogActor& d) {
        ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        range = d.Text(CFirmwareLocationPage::IDC_WORK_RAM_RANGE);
        d.Click(IDCANCEL);
    });
    StartUp();
    EXPECT_EQ("(MIN : 0400  -  MAX : 2F80)", range);
}

// The firmware fields of the short form take three digits each.
TEST_F(SettingsPagesTest, TheShortFormTakesThreeDigits) {
    WriteSession(Session("B1X-100", "B1X-104"));
    std::string program, workRam;
    ui.OnDialog([&](platform::DialogActor& d) {
        ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        d.Type(CFirmwareLocationPage::IDC_PROGRAM, "0F80");
        d.Type(CFirmwareLocationPage::IDC_WORK_RAM, "0448");
        program = d.Text(CFirmwareLocationPage::IDC_PROGRAM);
        workRam = d.Text(CFirmwareLocationPage::IDC_WORK_RAM);
        d.Click(IDCANCEL);
    });
    StartUp();
    EXPECT_EQ("0F8", program);
    EXPECT_EQ("044", workRam);
}

// The processor mode and memory space of a device chosen on the sheet are stored as the page shows
// them, though the sheet opened on a device without either.
TEST_F(SettingsPagesTest, TheMemorySpaceOfADeviceChosenOnTheSheet) {
    WriteSession(Session("B1X-100", "B1X-104")); // single-chip mode only
    ui.OnDialog([&](platform::DialogActor& d) {
        d.Pick(CEmulatorModePage::IDC_GROUP, "B1X/L");
        d.Pick(CEmulatorModePage::IDC_DEVICE, "B1X-L40");
        ::SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
        d.Pick(CMcuSettingPage::IDC_PROCESSOR_MODE, "Memory Expansion Mode");
        d.Pick(CMcuSettingPage::IDC_EXPANSION, "4MB Mode");
        d.Click(IDOK);
    });
    EXPECT_EQ(0, StartUp());
    EXPECT_EQ("1", Key("MCU_SETTING", "PROCESSOR_MODE"));
    EXPECT_EQ("1", Key("MCU_SETTING", "MEM_SPACE_EXP_MODE"));
}

// A non-digit typed as one of the first three characters empties the field at once; a fourth (the
// long form's program field) is left to the check on leaving the page.
TEST_F(SettingsPagesTest, TypingANonDigitEmptiesTheField) {
    const struct {
        const char *group, *device;
        UINT field;
        const char *typed, *kept;
    } cases[] = {
        {"B1X-100", "B1X-104", CFirmwareLocationPage::IDC_PROGRAM, "G", ""},
        {"B1X-100", "B1X-104", CFirmwareLocationPage::IDC_WORK_RAM, "G", ""},
        {"B1X-100", "B1X-104", CFirmwareLocationPage::IDC_PROGRAM, "12G", ""},
        {"B1X-300", "B1X-316", CFirmwareLocationPage::IDC_PROGRAM, "FF0G", "FF0G"},
    };
    for (const auto& c : cases) {
        WriteSession(Session(c.group, c.device));
        std::string after = "unset";
        const size_t boxes = ui.Boxes().size();
        ui.OnDialog([&](platform::DialogActor& d) {
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
            d.Type(c.field, c.typed);
            after = d.Text(c.field);
            d.Click(IDCANCEL);
        });
        StartUp();
        EXPECT_EQ(c.kept, after) << c.typed;
        if (*c.kept) {
            EXPECT_EQ(boxes, ui.Boxes().size()) << c.typed;
        } else {
            ASSERT_EQ(boxes + 1, ui.Boxes().size()) << c.typed;
            EXPECT_EQ("Set the hexadecimal number.", ui.Boxes().back().text);
        }
    }
}

TEST_F(SettingsPagesTest, ProgramFlashDisablesTheFirmwareFieldsAndTheProcessorMode) {
    WriteSession(Session("B1X__L", "B1X-L28", "[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\n"));
    bool program = true, workRam = true, wdt = true, mode = true;
    ui.OnDialog([&](platform::DialogActor& d) {
        // Running after exit is offered in program mode while the emulator gives no power, whichever
        // is chosen first.
        EXPECT_FALSE(d.Enabled(CEmulatorModePage::IDC_RUN_AFTER_EXIT));
        d.Check(CEmulatorModePage::IDC_POWER, 1);
        d.Click(CEmulatorModePage::IDC_MODE_PROGRAM);
        EXPECT_FALSE(d.Enabled(CEmulatorModePage::IDC_RUN_AFTER_EXIT));
        d.Check(CEmulatorModePage::IDC_POWER, 0);
        EXPECT_TRUE(d.Enabled(CEmulatorModePage::IDC_RUN_AFTER_EXIT));
        d.Click(CEmulatorModePage::IDC_MODE_KEEP);
        EXPECT_FALSE(d.Enabled(CEmulatorModePage::IDC_RUN_AFTER_EXIT));
        d.Click(CEmulatorModePage::IDC_MODE_PROGRAM);
        EXPECT_TRUE(d.Enabled(CEmulatorModePage::IDC_RUN_AFTER_EXIT));
        d.Check(CEmulatorModePage::IDC_POWER, 1);
        EXPECT_FALSE(d.Enabled(CEmulatorModePage::IDC_RUN_AFTER_EXIT));
        d.Check(CEmulatorModePage::IDC_POWER, 0);
        d.Check(CEmulatorModePage::IDC_RUN_AFTER_EXIT, 1);
        ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        program = d.Enabled(CFirmwareLocationPage::IDC_PROGRAM);
        workRam = d.Enabled(CFirmwareLocationPage::IDC_WORK_RAM);
        wdt = d.Enabled(CFirmwareLocationPage::IDC_WDT);
        ::SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
        mode = d.Enabled(CMcuSettingPage::IDC_PROCESSOR_MODE);
        EXPECT_EQ("Single-Chip Mode", d.Text(CMcuSettingPage::IDC_PROCESSOR_MODE));
        d.Click(IDOK);
    });
    EXPECT_EQ(0, StartUp());
    EXPECT_FALSE(program);
    EXPECT_FALSE(workRam);
    EXPECT_FALSE(wdt);
    EXPECT_FALSE(mode);
    EXPECT_EQ(kModeProgramFlash, GetEmulatorMode());
    EXPECT_EQ("1", Key("RESET_RELEASE", "ENABLE"));
}

TEST_F(SettingsPagesTest, McuSettingsOfAProtocolType2Device) {
    ASSERT_EQ(1, FindCnfFile("B1X__L"));
    ASSERT_EQ(1, LoadDeviceDescription(0));
    struct Case {
        int mode, expansion, pm13, iron;
        const char* ironWritten;
    } cases[] = {{0, 0, 1, 1, "1"}, {0, 0, 0, 1, "0"}, {1, 1, 1, 1, "0"}, {1, 0, 1, 1, "1"}};
    for (const Case& c : cases) {
        WriteMcuSettings(c.mode, c.expansion, c.pm13, 0, 0, c.iron, 1);
        EXPECT_EQ(c.ironWritten, Key("MCU_SETTING", "IRON")) << c.mode << c.expansion << c.pm13;
    }
    EXPECT_EQ("1", Key("MCU_SETTING", "USE_ECC"));

    int mode, expansion, pm13, pm10, prg2, iron, ecc;
    // The memory space is read only for a device that has the choice (the B1X-L40, not the B1X-L28).
    WriteSession("[MCU_SETTING]\r\nMEM_SPACE_EXP_MODE=1\r\n");
    for (const auto& [index, space] : {std::pair{0, 0}, std::pair{1, 1}}) {
        ASSERT_EQ(1, LoadDeviceDescription(index));
        ReadMcuSettings(mode, expansion, pm13, pm10, prg2, iron, ecc, false);
        EXPECT_EQ(space, expansion) << index;
    }
    ASSERT_EQ(1, LoadDeviceDescription(0));

    WriteSession("");
    ReadMcuSettings(mode, expansion, pm13, pm10, prg2, iron, ecc, false);
    EXPECT_EQ(1, pm13); // a session without MCU_SETTING: PM13 alone is set
    EXPECT_EQ(0, pm10 + prg2 + iron + ecc + mode + expansion);
    WriteSession("[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\nMEM_SPACE_EXP_MODE=1\r\nPM13=0\r\nPM10=0\r\nIRON=0\r\nPRG2=1\r\n");
    SetEmulatorMode(kModeProgramFlash);
    ReadMcuSettings(mode, expansion, pm13, pm10, prg2, iron, ecc, true);
    EXPECT_EQ(std::vector<int>({0, 0, 1, 1, 0, 1}), std::vector<int>({mode, expansion, pm13, pm10, prg2, iron}));
    ReadMcuSettings(mode, expansion, pm13, pm10, prg2, iron, ecc, false); // the page reads what is saved
    EXPECT_EQ(std::vector<int>({1, 0, 0, 0, 1, 0}), std::vector<int>({mode, expansion, pm13, pm10, prg2, iron}));
    ASSERT_EQ(1, LoadDeviceDescription(1)); // the B1X-L40 has the memory space
    ReadMcuSettings(mode, expansion, pm13, pm10, prg2, iron, ecc, true);
    EXPECT_EQ(0, expansion);
    ReadMcuSettings(mode, expansion, pm13, pm10, prg2, iron, ecc, false);
    EXPECT_EQ(1, expansion);
    ASSERT_EQ(1, LoadDeviceDescription(0));
    WriteSession("[MCU_SETTING]\r\nPM13=0\r\nPM10=1\r\nIRON=1\r\n");
    ReadMcuSettings(mode, expansion, pm13, pm10, prg2, iron, ecc, false);
    EXPECT_EQ(std::vector<int>({0, 0, 0, 1, 0, 1}), std::vector<int>({mode, expansion, pm13, pm10, prg2, iron}));
}

TEST_F(SettingsPagesTest, ADeviceWithoutPowerSupplyClearsThePowerChoice) {
    WriteSession(Session("B1X-100", "B1X-102", "[POWER_SUPPLY]\r\nENABLE_POWER_SUPPLY=1\r\nVOLTAGE_3_3=1\r\n"));
    bool powerEnabled = true;
    ui.OnDialog([&](platform::DialogActor& d) {
        powerEnabled = d.Enabled(CEmulatorModePage::IDC_POWER);
        d.Click(IDOK);
    });
    EXPECT_EQ(0, StartUp());
    EXPECT_FALSE(powerEnabled);
    EXPECT_TRUE(ui.Boxes().empty()); // no "Select voltage."
}

TEST_F(SettingsPagesTest, McuSettingsPickedOnThePage) {
    struct Case {
        const char* device;
        bool fourMegabytes, backToSingleChip;
        const char* written;
    } cases[] = {
        {"B1X-L28", false, false, "PROCESSOR_MODE=1 MEM_SPACE_EXP_MODE=0 PM13=0 PM10=1 PRG2=1 IRON=0 USE_ECC=1"},
        {"B1X-L40", true, false, "PROCESSOR_MODE=1 MEM_SPACE_EXP_MODE=1 PM13=1 PM10=0 PRG2=0 IRON=0"},
        {"B1X-L40", false, true, "PROCESSOR_MODE=0 MEM_SPACE_EXP_MODE=0 PM13=1 PM10=0 PRG2=0 IRON=0"},
    };
    for (const Case& c : cases) {
        WriteSession(Session("B1X__L", c.device));
        ui.OnDialog([&](platform::DialogActor& d) {
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
            EXPECT_FALSE(d.Enabled(CMcuSettingPage::IDC_EXPANSION));
            d.Pick(CMcuSettingPage::IDC_PROCESSOR_MODE, "Memory Expansion Mode");
            // The memory space is chosen only in the expansion mode, on a device that has it.
            EXPECT_EQ(c.fourMegabytes || c.backToSingleChip, d.Enabled(CMcuSettingPage::IDC_EXPANSION)) << c.device;
            if (c.backToSingleChip) {
                d.Pick(CMcuSettingPage::IDC_EXPANSION, "4MB Mode");
                d.Pick(CMcuSettingPage::IDC_EXPANSION, "Normal Mode"); // a choice taken back
                d.Pick(CMcuSettingPage::IDC_PROCESSOR_MODE, "Single-Chip Mode");
                EXPECT_FALSE(d.Enabled(CMcuSettingPage::IDC_EXPANSION));
            } else if (c.fourMegabytes) {
                EXPECT_TRUE(d.Visible(CMcuSettingPage::IDC_EXPANSION));
                d.Pick(CMcuSettingPage::IDC_EXPANSION, "4MB Mode");
                EXPECT_FALSE(d.Visible(CMcuSettingPage::IDC_PM10)); // the device has no PM10 bit
            } else {
                EXPECT_FALSE(d.Visible(CMcuSettingPage::IDC_EXPANSION));
                d.Check(CMcuSettingPage::IDC_PM13, 0);
                d.Check(CMcuSettingPage::IDC_PM10, 1);
                d.Check(CMcuSettingPage::IDC_PRG2, 1);
                d.Check(CMcuSettingPage::IDC_IRON, 1); // stored as 0 while PM13 is clear
                d.Check(CMcuSettingPage::IDC_USE_ECC, 1);
            }
            d.Click(IDOK);
        });
        EXPECT_EQ(0, StartUp()) << c.device;
        std::string written;
        for (const char* key : {"PROCESSOR_MODE", "MEM_SPACE_EXP_MODE", "PM13", "PM10", "PRG2", "IRON", "USE_ECC"}) {
            std::string value = Key("MCU_SETTING", key);
            if (value != "<none>") written += std::string(written.empty() ? "" : " ") + key + "=" + value;
        }
        EXPECT_EQ(c.written, written) << c.device;
        EXPECT_EQ(c.backToSingleChip ? 0u : 1u, TheMcuModeRecord().processorMode) << c.device;
    }
}

// A device picked on the mode page shows the MCU setting it keeps: one that keeps none the defaults,
// PM13 alone set in the single-chip mode; the device picked again its own. OK writes what the page
// shows, whether or not the page is seen again, and the other device's setting is not written over.
TEST_F(SettingsPagesTest, ADevicePickedAgainShowsTheMcuSettingItKeeps) {
    const UINT boxes[] = {CMcuSettingPage::IDC_PM13, CMcuSettingPage::IDC_PM10, CMcuSettingPage::IDC_PRG2,
                          CMcuSettingPage::IDC_IRON, CMcuSettingPage::IDC_USE_ECC};
    for (bool seenAgain : {false, true}) {
        WriteSession(Session("B1X__L", "B1X-L28",
                             "[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\nPM13=0\r\nPM10=1\r\nPRG2=1\r\nIRON=1\r\n"
                             "USE_ECC=1\r\n"));
        std::vector<int> before, other, after;
        std::string otherMode, mode;
        auto checks = [&](platform::DialogActor& d) {
            std::vector<int> states;
            for (UINT id : boxes)
                states.push_back(static_cast<CButton*>(d.Control(int(id)))->GetCheck());
            return states;
        };
        ui.OnDialog([&](platform::DialogActor& d) {
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
            before = checks(d);
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 0, 0);
            d.Pick(CEmulatorModePage::IDC_DEVICE, "B1X-L40");
            if (seenAgain) {
                ::SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
                other = checks(d);
                otherMode = d.Text(CMcuSettingPage::IDC_PROCESSOR_MODE);
                ::SendMessageA(d.Window(), PSM_SETCURSEL, 0, 0);
            }
            d.Pick(CEmulatorModePage::IDC_DEVICE, "B1X-L28");
            if (seenAgain) {
                ::SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
                after = checks(d);
                mode = d.Text(CMcuSettingPage::IDC_PROCESSOR_MODE);
            }
            d.Click(IDOK);
        });
        EXPECT_EQ(0, StartUp()) << seenAgain;
        EXPECT_EQ(std::vector<int>({0, 1, 1, 1, 1}), before) << seenAgain;
        if (seenAgain) {
            EXPECT_EQ(std::vector<int>({1, 0, 0, 0, 0}), other);
            EXPECT_EQ("Single-Chip Mode", otherMode);
            EXPECT_EQ(before, after);
            EXPECT_EQ("Memory Expansion Mode", mode);
        }
        std::string written;
        for (const char* key : {"PROCESSOR_MODE", "PM13", "PM10", "PRG2", "IRON", "USE_ECC"})
            written += std::string(written.empty() ? "" : " ") + key + "=" + Key("MCU_SETTING", key);
        // The IRON bit goes with PM13 set only.
        EXPECT_EQ("PROCESSOR_MODE=1 PM13=0 PM10=1 PRG2=1 IRON=0 USE_ECC=1", written) << seenAgain;
        EXPECT_EQ("<none>", Key("MCU_SETTING B1X-L40", "PROCESSOR_MODE")) << seenAgain;
    }
}

// A firmware fixed in the PRG2 area, were it by its first or its last byte only, leaves the PRG2 bit
// as it is; a firmware the user can move does not.
TEST_F(SettingsPagesTest, AFixedFirmwareInThePrg2AreaKeepsThePrg2Bit) {
    const NoPlaceJudge unjudged;
    UseFixtureFolder("fixture");
    for (const auto& [device, offered] : {std::pair{"FIXIN", false}, std::pair{"FIXEND", false},
                                          std::pair{"FIXOUT", true}, std::pair{"MOVIN", true}}) {
        WriteSession(Session("EDGE", device));
        bool enabled = !offered;
        ui.OnDialog([&](platform::DialogActor& d) {
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
            enabled = d.Enabled(CMcuSettingPage::IDC_PRG2);
            d.Click(IDCANCEL);
        });
        StartUp();
        EXPECT_TRUE(ui.Boxes().empty()) << device;
        EXPECT_EQ(offered, enabled) << device;
    }
}

// The MCU page shows the bits of the device chosen last on the mode page.
TEST_F(SettingsPagesTest, TheMcuPageFollowsTheDeviceChosen) {
    WriteSession(Session("B1X__L", "B1X-L28"));
    // The B1X-L28 has every bit but the memory space; the B1X-L40 the memory space and PM13 alone.
    const UINT controls[] = {CMcuSettingPage::IDC_EXPANSION_LABEL, CMcuSettingPage::IDC_EXPANSION,
                             CMcuSettingPage::IDC_PM13,            CMcuSettingPage::IDC_PM10,
                             CMcuSettingPage::IDC_PRG2,            CMcuSettingPage::IDC_IRON,
                             CMcuSettingPage::IDC_USE_ECC};
    auto shown = [&](platform::DialogActor& d) {
        std::vector<bool> visible;
        for (UINT id : controls)
            visible.push_back(d.Visible(int(id)));
        return visible;
    };
    std::vector<bool> before, after;
    std::vector<std::string> modes, spaces;
    std::string nameBefore, nameAfter;
    ui.OnDialog([&](platform::DialogActor& d) {
        ::SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
        before = shown(d);
        nameBefore = d.Text(CMcuSettingPage::IDC_DEVICE_NAME);
        ::SendMessageA(d.Window(), PSM_SETCURSEL, 0, 0);
        d.Pick(CEmulatorModePage::IDC_DEVICE, "B1X-L40");
        ::SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
        after = shown(d);
        nameAfter = d.Text(CMcuSettingPage::IDC_DEVICE_NAME);
        modes = settingstest::ComboItems(d, CMcuSettingPage::IDC_PROCESSOR_MODE);
        spaces = settingstest::ComboItems(d, CMcuSettingPage::IDC_EXPANSION);
        d.Click(IDCANCEL);
    });
    StartUp();
    EXPECT_EQ(std::vector<bool>({false, false, true, true, true, true, true}), before);
    EXPECT_EQ("B1XL28FP", nameBefore); // the device's DEVICE NAME
    EXPECT_EQ("B1XL40FP", nameAfter);
    EXPECT_EQ(std::vector<std::string>({"Normal Mode", "4MB Mode"}), spaces); // filled for the device chosen
    EXPECT_EQ(std::vector<bool>({true, true, true, false, false, false, false}), after);
    EXPECT_EQ(std::vector<std::string>({"Single-Chip Mode", "Memory Expansion Mode"}), modes); // each once
}

// The speeds offered follow the device chosen on the mode page.
TEST_F(SettingsPagesTest, TheSpeedsFollowTheDeviceChosen) {
    WriteSession(Session("B1X-100", "B1X-104"));
    std::vector<int> offered;
    ui.OnDialog([&](platform::DialogActor& d) {
        auto count = [&] {
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 3, 0);
            offered.push_back(static_cast<CComboBox*>(d.Control(CCommuniClockPage::IDC_SPEED))->GetCount());
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 0, 0);
        };
        count();
        d.Pick(CEmulatorModePage::IDC_DEVICE, "B1X-108E"); // an event controller without three speeds
        count();
        d.Click(IDCANCEL);
    });
    StartUp();
    EXPECT_EQ(std::vector<int>({9, 6}), offered);
}

// Program Flash hides the MCU bits and disables the firmware fields; a debug mode chosen again shows
// and enables them again.
TEST_F(SettingsPagesTest, TheMcuBitsHiddenForProgramFlashShowAgainInADebugMode) {
    WriteSession(Session("B1X__L", "B1X-L28"));
    auto offered = [](platform::DialogActor& d) {
        std::vector<bool> choices;
        ::SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        for (UINT id : {CFirmwareLocationPage::IDC_PROGRAM, CFirmwareLocationPage::IDC_WORK_RAM,
                        CFirmwareLocationPage::IDC_WDT})
            choices.push_back(d.Enabled(int(id)));
        ::SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
        for (UINT id : {CMcuSettingPage::IDC_PM13, CMcuSettingPage::IDC_PM10, CMcuSettingPage::IDC_PRG2,
                        CMcuSettingPage::IDC_IRON})
            choices.push_back(d.Visible(int(id)));
        ::SendMessageA(d.Window(), PSM_SETCURSEL, 0, 0);
        return choices;
    };
    std::vector<bool> programming, debugging;
    ui.OnDialog([&](platform::DialogActor& d) {
        d.Click(CEmulatorModePage::IDC_MODE_PROGRAM);
        programming = offered(d);
        d.Click(CEmulatorModePage::IDC_MODE_ERASE);
        debugging = offered(d);
        d.Click(IDCANCEL);
    });
    StartUp();
    EXPECT_EQ(std::vector<bool>(7, false), programming);
    EXPECT_EQ(std::vector<bool>(7, true), debugging);
}

// The voltages are offered while the emulator gives the power, 5 V only on a device that allows it.
TEST_F(SettingsPagesTest, TheVoltagesFollowThePowerBox) {
    for (const auto& [group, device, fiveVolts] :
         {std::tuple{"B1X-100", "B1X-104", true}, std::tuple{"B1X__L", "B1X-L28", false}}) {
        WriteSession(Session(group, device));
        ui.OnDialog([&, device = device, fiveVolts = fiveVolts](platform::DialogActor& d) {
            EXPECT_FALSE(d.Enabled(CEmulatorModePage::IDC_VOLTAGE_33)) << device;
            EXPECT_FALSE(d.Enabled(CEmulatorModePage::IDC_VOLTAGE_50)) << device;
            d.Check(CEmulatorModePage::IDC_POWER, 1);
            EXPECT_TRUE(d.Enabled(CEmulatorModePage::IDC_VOLTAGE_33)) << device;
            EXPECT_EQ(fiveVolts, d.Enabled(CEmulatorModePage::IDC_VOLTAGE_50)) << device;
            d.Check(CEmulatorModePage::IDC_POWER, 0);
            EXPECT_FALSE(d.Enabled(CEmulatorModePage::IDC_VOLTAGE_33)) << device;
            EXPECT_FALSE(d.Enabled(CEmulatorModePage::IDC_VOLTAGE_50)) << device;
            d.Click(IDCANCEL);
        });
        StartUp();
    }
    EXPECT_EQ(2u, ui.Dialogs().size());
}

// Each mode button of the mode page is the emulator mode of its name, kept in the session.
TEST_F(SettingsPagesTest, EachModeButtonIsItsMode) {
    for (const auto& [button, mode] :
         {std::pair{CEmulatorModePage::IDC_MODE_KEEP, kModeKeepFlashAndConnect},
          std::pair{CEmulatorModePage::IDC_MODE_PROGRAM, kModeProgramFlash},
          std::pair{CEmulatorModePage::IDC_MODE_REWRITE, kModeCpuRewrite},
          std::pair{CEmulatorModePage::IDC_MODE_ERASE, kModeEraseFlashAndConnect}}) {
        WriteSession(Session("B1X-100", "B1X-104"));
        ui.OnDialog([button = button](platform::DialogActor& d) {
            d.Click(button);
            d.Click(IDOK);
        });
        EXPECT_EQ(0, StartUp()) << button;
        EXPECT_EQ(mode, GetEmulatorMode()) << button;
        EXPECT_EQ(std::to_string(mode), Key("CPU_SELECT", "EMUSEL")) << button;
    }
}

// The saved voltages show as the page opens; on a device without 5 V, giving the power clears a
// saved 5 V choice, so OK takes 3.3 V alone.
TEST_F(SettingsPagesTest, TheSavedVoltagesAndADeviceWithout5Volts) {
    const struct {
        const char *group, *device, *saved;
        int fiveVoltsShown, fiveVoltsPowered;
        const char *written5, *written33;
    } cases[] = {
        {"B1X-100", "B1X-104", "VOLTAGE_5_0=1\r\nVOLTAGE_3_3=0\r\n", BST_CHECKED, BST_CHECKED, "1", "0"},
        {"B1X__L", "B1X-L28", "VOLTAGE_5_0=1\r\nVOLTAGE_3_3=1\r\n", BST_CHECKED, BST_UNCHECKED, "0", "1"},
    };
    for (const auto& c : cases) {
        WriteSession(Session(c.group, c.device, std::string("[POWER_SUPPLY]\r\n") + c.saved));
        int shown = -1, powered = -1;
        ui.OnDialog([&](platform::DialogActor& d) {
            auto* fiveVolts = static_cast<CButton*>(d.Control(CEmulatorModePage::IDC_VOLTAGE_50));
            shown = fiveVolts->GetCheck();
            d.Check(CEmulatorModePage::IDC_POWER, 1);
            powered = fiveVolts->GetCheck();
            d.Click(IDOK);
        });
        EXPECT_EQ(0, StartUp()) << c.device;
        EXPECT_TRUE(ui.Boxes().empty()) << c.device; // no "Select voltage."
        EXPECT_EQ(c.fiveVoltsShown, shown) << c.device;
        EXPECT_EQ(c.fiveVoltsPowered, powered) << c.device;
        EXPECT_EQ(c.written5, Key("POWER_SUPPLY", "VOLTAGE_5_0")) << c.device;
        EXPECT_EQ(c.written33, Key("POWER_SUPPLY", "VOLTAGE_3_3")) << c.device;
    }
}

// A device without the memory expansion mode shows the single-chip mode, whatever the session saved.
TEST_F(SettingsPagesTest, ADeviceWithoutExpansionModeShowsTheSingleChipMode) {
    WriteSession(Session("B1X-100", "B1X-104", "[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\n"));
    std::string mode;
    bool enabled = true;
    ui.OnDialog([&](platform::DialogActor& d) {
        ::SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
        mode = d.Text(CMcuSettingPage::IDC_PROCESSOR_MODE);
        enabled = d.Enabled(CMcuSettingPage::IDC_PROCESSOR_MODE);
        d.Click(IDCANCEL);
    });
    StartUp();
    EXPECT_EQ("Single-Chip Mode", mode);
    EXPECT_FALSE(enabled);
}

// The group file's highest speed, 6 when it names none; a list left empty stores no speed.
TEST_F(SettingsPagesTest, TheGroupFilesHighestSpeed) {
    UseFixtureFolder("fixture");
    const struct {
        const char *group, *device, *saved;
        std::vector<std::string> offered;
        const char* written;
    } cases[] = {
        {"SLOW", "S2", "COMSPEED=2", {}, "-1"}, // BAUD RATE 3: protocol type 2 offers nothing up to it
        {"EDGE", "BARE", "", {"125000 bps", "250000 bps", "500000 bps"}, "6"},
    };
    for (const auto& c : cases) {
        WriteSession(Session(c.group, c.device, std::string("[COMMUNI]\r\n") + c.saved + "\r\n"));
        std::vector<std::string> offered;
        ui.OnDialog([&](platform::DialogActor& d) {
            ::SendMessageA(d.Window(), PSM_SETCURSEL, 3, 0);
            offered = settingstest::ComboItems(d, CCommuniClockPage::IDC_SPEED);
            d.Click(IDOK);
        });
        EXPECT_EQ(0, StartUp()) << c.device;
        EXPECT_EQ(c.offered, offered) << c.device;
        EXPECT_EQ(c.written, Key("COMMUNI", "COMSPEED")) << c.device;
    }
}

} // namespace
