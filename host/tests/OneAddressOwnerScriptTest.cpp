// What a user of zorhost meets where an address has no memory, or is the emulator's: every command
// judges it by the one test, names the device's one end and the one reason, and a refused request
// (a download among them) leaves registers and memory as they were. A Keep Flash connect shows only
// the user's bytes and keeps the E2 data flash.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/InstalledDevices.h"
#include "host/tests/ScriptRoadSupport.h"
#include "host/tests/TextChecks.h"
#include "platform/testing/TempRoot.h"

namespace {

using namespace hosttest;

// Connects to a board of the device through the Emulator Setting sheet; `sheet` holds further lines
// for its first page.
std::string Connect(const std::string& group, const std::string& device, const std::string& sheet = "") {
    return "board " + group + " " + device + "\nconnect\ndialog pick 1003 " + group + "\ndialog pick 1222 " + device +
           "\n" + sheet + "dialog next\ndialog next\ndialog next\ndialog finish\n";
}

// The Emulator Setting sheet again, with Keep Flash ticked, or the erase of the first connect.
const char kKeepFlash[] = "connect\ndialog check 1223 1\ndialog ok\n";
const char kErase[] = "connect\ndialog check 1082 1\ndialog ok\n";

// B1X-104: its addresses end at 0xFFFF, 0x3000-0x3FFF is a gap, 0x300 an I/O register. No break
// condition is taken there, each refusal says why, and none is listed afterwards; the device's last
// address takes one.
TEST(OneAddressOwnerScript, BreakConditionsAreJudgedAsEveryOtherAddress) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) +
                                          "fails cmd bcs address 3000\n"
                                          "fails cmd bcs address 300\n"
                                          "fails cmd bcs address 10000\n"
                                          "fails cmd bcs address 50000\n"
                                          "cmd bcd\n"
                                          "cmd bcs address FFFF\n"
                                          "cmd bcd\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ(0u, AnswerTo(out, "fails cmd bcs address 3000")
                      .find("Invalid address\n0x00003000 is outside the device's memory (none of its memory areas holds it)\n"))
        << out;
    EXPECT_TRUE(Has(AnswerTo(out, "fails cmd bcs address 300"), "0x00000300 is in the device's I/O registers")) << out;
    for (const char* line : {"fails cmd bcs address 10000", "fails cmd bcs address 50000"})
        EXPECT_TRUE(Has(AnswerTo(out, line), "is outside the device's memory (its addresses end at 0x0000FFFF)")) << out;
    EXPECT_EQ("Break condition: Disable None\nBreak condition: Disable None\n", AnswerTo(out, "cmd bcd")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "cmd bcd", 1), "Address=H'0000ffff")) << out;
}

// On an event-controller device the break conditions and the events are judged by the same test, and
// past the device's end the refusal names that end rather than the bare "Invalid address".
TEST(OneAddressOwnerScript, TheEventDevicesConditionsAndEventsAreJudgedByTheSameTest) {
    int status = -1;
    const std::string out = RunScript(Connect("B1X-100", "B1X-108E") +
                                          "fails cmd bcs address 2FFFF\n"
                                          "fails cmd bcs address 3000\n"
                                          "fails cmd bcs address 100000\n"
                                          "fails cmd evs eva address 3000 access byte w\n"
                                          "cmd bcd\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    for (const char* line : {"fails cmd bcs address 2FFFF", "fails cmd bcs address 3000", "fails cmd evs eva address 3000 access byte w"})
        EXPECT_TRUE(Has(AnswerTo(out, line), "(none of its memory areas holds it)")) << line << "\n" << out;
    EXPECT_TRUE(Has(AnswerTo(out, "fails cmd bcs address 100000"), "(its addresses end at 0x000FFFFF)")) << out;
    EXPECT_FALSE(Has(AnswerTo(out, "cmd bcd"), "Enable")) << out;
}

// A condition set from the Event column or typed into a break condition's sheet is judged as every
// other address: on the B1X-104 the column's click and the sheet say why (the sheet in its box, which
// stays open until the user gives up); on the B1X-108E the column adds the reason to "Invalid event
// address.", and the event devices' sheet (the B1X-106M's too) says why in its box and stays open, as
// the channel devices' does; nothing is set.
TEST(OneAddressOwnerScript, TheColumnsAndTheConditionSheetsSayWhy) {
    const std::string sheet = "breakitem edit 1 0\ndialog check 1135 0\ndialog type 1001 ";
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) +
                                          "fails column click disassembly 0x3000\n"
                                          "fails column click disassembly 0x300\n" +
                                          sheet + "10000\ndialog ok\ndialog cancel\n"
                                          "cmd bcd\n"
                                          "disconnect\n"
                                          "board B1X-100 B1X-108E\n"
                                          "connect\ndialog pick 1222 B1X-108E\ndialog ok\n"
                                          "fails column click disassembly 0x100000\n" +
                                          sheet +
                                          "3000\ndialog ok\ndialog type 1001 300\ndialog ok\ndialog cancel\n"
                                          "cmd bcd\n"
                                          "disconnect\n"
                                          "board B1X-100 B1X-106M\n"
                                          "connect\ndialog pick 1222 B1X-106M\ndialog ok\n" +
                                          sheet +
                                          "3000\ndialog ok\ndialog cancel\n"
                                          "cmd bcd\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    const std::string invalid = "Invalid event address.\n";
    EXPECT_TRUE(Has(AnswerTo(out, "fails column click disassembly 0x3000"),
                    invalid + "0x00003000 is outside the device's memory (none of its memory areas holds it)\n"))
        << out;
    EXPECT_TRUE(Has(AnswerTo(out, "fails column click disassembly 0x300"),
                    invalid + "0x00000300 is in the device's I/O registers, where no program runs\n"))
        << out;
    EXPECT_TRUE(Has(AnswerTo(out, "dialog ok"), "0x00010000 is outside the device's memory (its addresses end at 0x0000FFFF)"))
        << out;
    EXPECT_EQ("Break condition: Disable None\nBreak condition: Disable None\n", AnswerTo(out, "cmd bcd")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "fails column click disassembly 0x100000"),
                    invalid + "0x00100000 is outside the device's memory (its addresses end at 0x000FFFFF)\n"))
        << out;
    // The sheet's box says why, and the sheet is still open for the next address and for Cancel.
    for (const auto& [answer, said] :
         {std::pair<int, const char*>{2, "0x00003000 is outside the device's memory (none of its memory areas holds it)"},
          {3, "0x00000300 is in the device's I/O registers, where no program runs"},
          {5, "0x00003000 is outside the device's memory (none of its memory areas holds it)"}}) {
        EXPECT_TRUE(Has(AnswerTo(out, "dialog ok", answer), said)) << out;
        EXPECT_FALSE(Has(AnswerTo(out, "dialog ok", answer), invalid)) << "the sheet closed before it refused\n" << out;
    }
    for (int i : {0, 1, 2})
        EXPECT_FALSE(Has(AnswerTo(out, "dialog cancel", i), "no dialog is open")) << out;
    for (int i : {1, 2})
        EXPECT_FALSE(Has(AnswerTo(out, "cmd bcd", i), "Enable")) << out;
}

// The windows that take an address beside the commands, and the register line, judge it as the
// commands do and say why: the start function where no program runs (a gap, an I/O register, the
// emulator's own memory) on the B1X-104, the program counter there, and on the B1X-108E event A in a
// gap and past the window's range. Nothing is set, and each window stays until the user gives up.
TEST(OneAddressOwnerScript, TheWindowsAndTheProgramCounterSayWhy) {
    const std::string startStop = "startstop\ndialog check 1227 1\ndialog type 1001 ";
    const std::string eventWindow = "breakitem edit 2 0\ndialog type 1256 ";
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + "registers\n" + startStop +
                                          "3000\ndialog ok\ndialog type 1001 300\ndialog ok\n"
                                          "dialog type 1001 F000\ndialog ok\ndialog cancel\n"
                                          "fails registers PC 0x300\n"
                                          "fails registers PC 0xF000\n"
                                          "fails registers PC 0x400\n"
                                          "registers\n"
                                          "disconnect\n"
                                          "board B1X-100 B1X-108E\n"
                                          "connect\ndialog pick 1222 B1X-108E\ndialog ok\n" +
                                          eventWindow + "3000\ndialog ok\ndialog type 1256 100000\ndialog ok\n"
                                          "dialog cancel\n"
                                          "breakwindow 2\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    const std::string gap = "0x00003000 is outside the device's memory (none of its memory areas holds it)";
    EXPECT_TRUE(Has(AnswerTo(out, "dialog ok"), gap)) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "dialog ok", 1), "0x00000300 is in the device's I/O registers")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "dialog ok", 2), "0x0000F000 is memory the emulator keeps for itself")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "fails registers PC 0x300"), "I/O registers, where no program runs")) << out;
    for (const char* line : {"fails registers PC 0xF000", "fails registers PC 0x400"})
        EXPECT_TRUE(Has(AnswerTo(out, line), "memory the emulator keeps for itself")) << line << "\n" << out;
    EXPECT_EQ(AnswerTo(out, "registers"), AnswerTo(out, "registers", 1)) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "dialog ok", 4), gap)) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "dialog ok", 5), "0x00100000 is outside the device's memory (its addresses end at"))
        << out;
    EXPECT_FALSE(Has(AnswerTo(out, "breakwindow 2"), "003000")) << out;
}

// One end and one reason on every command: past the end the device's last address, in a gap the
// gap's own text (also for a range that runs on past the end), and the emulator's areas by name.
TEST(OneAddressOwnerScript, EveryCommandNamesTheOneEndAndTheOneReason) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "fails memory 0x1000000 4\n"
                                          "fails compare 0x1000000 0x1000003 0x600\n"
                                          "fails search 0xE000 0x10FFF 0xFF\n"
                                          "fails search 0x2000 0x3FFF 0xFF\n"
                                          "fails compare 0xFFF0 0x1000F 0x600\n"
                                          "fails registers PC 0x100500\n"
                                          "fails registers PC 0x20000\n"
                                          "fails fill 0xEFF0 0x20 0x11\n"
                                          "fails write 0xEFFE 1 2 3 4\n"
                                          "fails copy 0x600 0x61F 0xEFF0\n"
                                          "fails write 0x3FE 1 2 3 4\n"
                                          "fails break 0x20000\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    const std::string end = "(its addresses end at 0x0000FFFF)";
    for (const char* line : {"fails memory 0x1000000 4", "fails compare 0x1000000 0x1000003 0x600",
                             "fails search 0xE000 0x10FFF 0xFF", "fails compare 0xFFF0 0x1000F 0x600",
                             "fails registers PC 0x100500", "fails registers PC 0x20000", "fails break 0x20000"}) {
        EXPECT_TRUE(Has(AnswerTo(out, line), end)) << line << "\n" << out;
        EXPECT_FALSE(Has(AnswerTo(out, line), "address space")) << line << "\n" << out;
        EXPECT_FALSE(Has(AnswerTo(out, line), "found at")) << line << "\n" << out;
        EXPECT_FALSE(Has(AnswerTo(out, line), "first difference")) << line << "\n" << out;
    }
    EXPECT_TRUE(Has(AnswerTo(out, "fails search 0x2000 0x3FFF 0xFF"), "(none of its memory areas holds it)")) << out;
    for (const char* line : {"fails fill 0xEFF0 0x20 0x11", "fails write 0xEFFE 1 2 3 4", "fails copy 0x600 0x61F 0xEFF0",
                             "fails write 0x3FE 1 2 3 4"})
        EXPECT_TRUE(Has(AnswerTo(out, line), "is memory the emulator keeps for itself, which takes no write or download"))
            << line << "\n" << out;
    // Past the end as in a gap: the box, and the refusal's own text of where and why.
    EXPECT_TRUE(Has(AnswerTo(out, "fails break 0x20000"), "(0x00020000 is outside the device's memory")) << out;
}

// B1X-102: 0x800 lies in a gap below the end, which a range that runs on past the end names as such.
TEST(OneAddressOwnerScript, AGapBelowTheEndIsNamedAsAGap) {
    int status = -1;
    const std::string out = RunScript(Connect("B1X-100", "B1X-102") +
                                          "fails memory 0x600 0x100000\n"
                                          "fails break 0x800\n"
                                          "fails break 0x20000\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    const std::string range = AnswerTo(out, "fails memory 0x600 0x100000");
    EXPECT_TRUE(Has(range, "(none of its memory areas holds it)")) << out;
    EXPECT_TRUE(Has(range, "(its addresses end at 0x0000FFFF)")) << out;
    // One face for both refusals: the refusal's own text of where and why.
    for (const char* line : {"fails break 0x800", "fails break 0x20000"})
        EXPECT_TRUE(Has(AnswerTo(out, line), "is outside the device's memory")) << line << "\n" << out;
}

// A download with a record in the gap, made while the program stands at a breakpoint: refused with
// the record named, it resets nothing (the PC and the stack stay) and writes nothing. An overlapping
// download counts the bytes it wrote once.
TEST(OneAddressOwnerScript, ARefusedDownloadChangesNothingAndAnOverlapCountsEachByteOnce) {
    const std::string dir = platform::testing::MakeTempDir("owner");
    platform::testing::WriteFile(dir + "/gap.mot", "S1072FFE1122334421\r\nS9030000FC\r\n");
    platform::testing::WriteFile(dir + "/overlap.mot",
                                 "S10706001122334448\r\nS10706025566778836\r\nS9030000FC\r\n");
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "break 0x4010\n"
                                          "go\n"
                                          "wait\n"
                                          "registers\n"
                                          "memory 0x2FF0 16\n"
                                          "fails download " + dir + "/gap.mot\n"
                                          "registers\n"
                                          "memory 0x2FF0 16\n"
                                          "download " + dir + "/overlap.mot\n"
                                          "memory 0x600 6\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    const std::string refused = AnswerTo(out, "fails download " + dir + "/gap.mot");
    EXPECT_FALSE(Has(refused, "RESET CPU")) << out;
    EXPECT_TRUE(Has(refused, "line 1")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "registers"), "PC   004010")) << out;
    EXPECT_EQ(AnswerTo(out, "registers"), AnswerTo(out, "registers", 1)) << out;
    EXPECT_EQ(AnswerTo(out, "memory 0x2FF0 16"), AnswerTo(out, "memory 0x2FF0 16", 1)) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "download " + dir + "/overlap.mot"), "download: 6 bytes in 1 range: 00000600-00000605"))
        << out;
    EXPECT_EQ("00000600  11 22 55 66 77 88\n", AnswerTo(out, "memory 0x600 6")) << out;
}

// A fresh root: the erased flash shows erased vector bytes after a Keep Flash connect too. Then the
// user's program and vector bytes, an erasing connect and a Keep Flash connect: the erased flash's
// bytes again, never the old program's, and the reset does not land in the old program.
TEST(OneAddressOwnerScript, AKeepFlashConnectShowsOnlyTheUsersBytes) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) +
                                          "memory 0xFFE4 4\n"
                                          "memory 0xFFFC 4\n"
                                          "disconnect\n" + kKeepFlash +
                                          "memory 0xFFE4 4\n"
                                          "memory 0xFFFC 4\n" + kProgram +
                                          "write 0xFFE4 0x11 0x22 0x33\n"
                                          "write 0xFFFC 0x10 0x40 0x00\n"
                                          "go\n"
                                          "halt\n"
                                          "disconnect\n" + kErase +
                                          "disconnect\n" + kKeepFlash +
                                          "memory 0xFFE4 4\n"
                                          "memory 0xFFFC 4\n"
                                          "reset\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ("0000FFE4  FF FF FF FF\n", AnswerTo(out, "memory 0xFFE4 4", n)) << n << "\n" << out;
        EXPECT_EQ("0000FFFC  FF FF FF FF\n", AnswerTo(out, "memory 0xFFFC 4", n)) << n << "\n" << out;
    }
    EXPECT_FALSE(Has(AnswerTo(out, "reset"), "PC=004010")) << out;
}

// B1X-L28: bytes written into its E2 data flash while stopped stay through a disconnect and a Keep
// Flash connect; an erasing connect erases them.
TEST(OneAddressOwnerScript, TheE2DataFlashIsKeptWithTheFlash) {
    int status = -1;
    const std::string out = RunScript(Connect("B1X/L", "B1X-L28") +
                                          "write 0x3000 0x12 0x34\n"
                                          "disconnect\n" + kKeepFlash +
                                          "memory 0x3000 2\n"
                                          "disconnect\n" + kErase +
                                          "memory 0x3000 2\n"
                                          "fails break 0x3000\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ("00003000  12 34\n", AnswerTo(out, "memory 0x3000 2")) << out;
    EXPECT_EQ("00003000  FF FF\n", AnswerTo(out, "memory 0x3000 2", 1)) << out;
    // Memory the device has that takes no breakpoint says why.
    EXPECT_TRUE(Has(AnswerTo(out, "fails break 0x3000"), "takes no breakpoint")) << out;
}

// The command window's breakpoint commands on the B1X-104 say why an address takes no breakpoint,
// in the words every road gives, where the box alone said "Invalid address value."; nothing is set.
// A clear there finds nothing to clear and says so.
TEST(OneAddressOwnerScript, TheCommandWindowsBreakpointCommandsSayWhy) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) +
                                          "fails cmd bp 3000\n"
                                          "fails cmd bp 10000\n"
                                          "fails cmd bp 300\n"
                                          "fails cmd bp F000\n"
                                          "cmd bc 3000\n"
                                          "fails cmd be 10000 enable\n"
                                          "break list\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    const std::string gap = "Invalid address\n0x00003000 is outside the device's memory (none of its memory areas holds it)\n";
    EXPECT_TRUE(Has(AnswerTo(out, "fails cmd bp 3000"), gap)) << out;
    EXPECT_FALSE(Has(AnswerTo(out, "fails cmd bp 3000"), "Invalid address value")) << out;
    // Clearing where nothing can stand is true and no failure.
    EXPECT_TRUE(Has(AnswerTo(out, "cmd bc 3000"), "No Break")) << out;
    for (const char* line : {"fails cmd bp 10000", "fails cmd be 10000 enable"})
        EXPECT_TRUE(Has(AnswerTo(out, line), "(its addresses end at 0x0000FFFF)")) << line << "\n" << out;
    EXPECT_TRUE(Has(AnswerTo(out, "fails cmd bp 300"), "in the device's I/O registers")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "fails cmd bp F000"), "memory the emulator keeps for itself")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "break list"), "IDE breakpoints: 0")) << out;
}

// B1X-L28 with its program running: every command that reaches the E2 data flash is refused, each
// with its reason, and the bytes stored there before the run are there once it stops.
TEST(OneAddressOwnerScript, TheE2DataFlashIsRefusedOnEveryRoadWhileTheProgramRuns) {
    const std::string dir = platform::testing::MakeTempDir("owner-e2");
    const Facts facts(Device{"B1X__L", "B1X-L28"});
    platform::testing::WriteFile(dir + "/loop.mot", Program(facts));
    int status = -1;
    const std::string out = RunScript(Connect("B1X/L", "B1X-L28") +
                                          "write 0x3000 0x12 0x34\n"
                                          "download " + dir + "/loop.mot\n"
                                          "reset\n"
                                          "go\n"
                                          "fails memory 0x3000 2\n"
                                          "fails search 0x3000 0x30FF 0x12\n"
                                          "fails compare 0x3000 0x3001 0x600\n"
                                          "fails write 0x3000 0x56\n"
                                          "fails fill 0x3000 2 0x56\n"
                                          "fails copy 0x600 0x601 0x3000\n"
                                          "fails cmd bp 3000\n"
                                          "halt\n"
                                          "memory 0x3000 2\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    for (const char* line : {"fails memory 0x3000 2", "fails search 0x3000 0x30FF 0x12", "fails compare 0x3000 0x3001 0x600",
                             "fails cmd bp 3000"})
        EXPECT_TRUE(Has(AnswerTo(out, line), "Not currently available")) << line << "\n" << out;
    for (const char* line : {"fails write 0x3000 0x56", "fails fill 0x3000 2 0x56", "fails copy 0x600 0x601 0x3000"})
        EXPECT_TRUE(Has(AnswerTo(out, line), "The E2 data flash area can not be changed while program is runnning."))
            << line << "\n" << out;
    EXPECT_EQ("00003000  12 34\n", AnswerTo(out, "memory 0x3000 2")) << out;
}

// A download on the B1X-102 whose record lies in the firmware's area, or runs from the end of its RAM
// into the gap above it, is refused whole before anything is written, with a line that names the
// record's bytes and why; nothing says the program went into the RAM, and the RAM stays as it was.
TEST(OneAddressOwnerScript, ADownloadIntoTheFirmwareOrAcrossTheRamsEndIsRefusedWithWhy) {
    const std::string dir = platform::testing::MakeTempDir("refused-download");
    platform::testing::WriteFile(dir + "/firmware.mot", "S107F8001122334456\r\nS9030000FC\r\n");
    platform::testing::WriteFile(dir + "/across.mot", "S11307F8101112131415161718191A1B1C1D1E1F75\r\nS9030000FC\r\n");
    int status = -1;
    const std::string out = RunScript(Connect("B1X-100", "B1X-102") + "write 0x7F8 1 2 3 4 5 6 7 8\n"
                                          "memory 0xF800 4\n"
                                          "fails download " + dir + "/firmware.mot\n"
                                          "memory 0xF800 4\n"
                                          "fails download " + dir + "/across.mot\n"
                                          "memory 0x7F8 8\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    const std::string firmware = AnswerTo(out, "fails download " + dir + "/firmware.mot");
    EXPECT_TRUE(Has(firmware, "0x0000F800-0x0000F803 is memory the emulator keeps for itself, which takes no write or "
                              "download"))
        << out;
    EXPECT_EQ(AnswerTo(out, "memory 0xF800 4"), AnswerTo(out, "memory 0xF800 4", 1)) << out;
    const std::string across = AnswerTo(out, "fails download " + dir + "/across.mot");
    EXPECT_TRUE(Has(across, "0x000007F8-0x00000807 runs outside the device's memory at 0x00000800-0x00000807 (none of "
                            "its memory areas holds it)"))
        << out;
    EXPECT_FALSE(Has(across, "RAM area")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "memory 0x7F8 8"), "01 02 03 04 05 06 07 08")) << out;
}

} // namespace
