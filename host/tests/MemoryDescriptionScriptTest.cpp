// What a user of zorhost meets where the device's memory is not plain RAM or program flash: the
// B1X-108E's flash block past its program flash (read, never written), and the B1X-L64 in the memory
// expansion of docs/host-services.md, where a program downloads into the program flash and runs, the
// board's memory beside the chip is written and read back, its read-only end is refused with the
// reason before anything is sent, and a break condition goes into the chip's flash but not into the
// board's memory. Every refusal says why and changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/InstalledDevices.h"
#include "host/tests/ScriptRoadSupport.h"
#include "host/tests/TextChecks.h"
#include "platform/testing/TempRoot.h"

namespace {

using namespace hosttest;

std::string ConnectWith(const std::string& group, const std::string& device, const std::string& mcuPage = "") {
    return "board " + group + " " + device + "\nconnect\ndialog pick 1003 " + group + "\ndialog pick 1222 " + device +
           "\ndialog next\ndialog next\n" + mcuPage + "dialog next\ndialog finish\n";
}

// The MCU setting page in the memory expansion of the session file of docs/host-services.md.
const char kExpansionPage[] = "dialog pick 2685 Memory Expansion Mode\ndialog pick 2686 4MB Mode\n";

// The block 0xFF000-0xFFFFF of the B1X-108E and B1X-106M lies past the program flash: it is read, but
// a write, a fill, a download and a breakpoint are refused with the reason, so that no later go fails
// on a breakpoint that never stood; no program runs there, so a break condition (before an instruction)
// is refused as the program counter is, and so is one in the emulator's firmware area.
TEST(MemoryDescriptionScript, TheFlashBlockPastTheProgramFlashIsReadButNeverWritten) {
    for (const char* device : {"B1X-108E", "B1X-106M"}) {
        SCOPED_TRACE(device);
        const std::string dir = platform::testing::MakeTempDir("past-flash");
        platform::testing::WriteFile(dir + "/vec.mot", S2(0xFFFF0, {0x11, 0x22, 0x33, 0x44}) + "S804000000FB\r\n");
        int status = -1;
        const std::string out = RunScript(ConnectWith("B1X-100", device) +
                                              "memory 0xFFFF0 4\n"
                                              "fails write 0xFF000 0x11\n"
                                              "fails fill 0xFFF00 4 0x11\n"
                                              "fails break 0xFFFFC\n"
                                              "fails download " + dir + "/vec.mot\n"
                                              "break list\n"
                                              "memory 0xFFFF0 4\n"
                                              "fails cmd bcs address FF000\n"
                                              "fails cmd bcs channel 2 address 1F000\n"
                                              "disconnect\n"
                                              "quit\n",
                                          status, true);
        EXPECT_EQ(0, status) << out;
        const std::string before = AnswerTo(out, "memory 0xFFFF0 4");
        EXPECT_EQ(before, AnswerTo(out, "memory 0xFFFF0 4", 1)) << out;
        for (const char* line : {"fails write 0xFF000 0x11", "fails fill 0xFFF00 4 0x11", "fails break 0xFFFFC"})
            EXPECT_TRUE(Has(AnswerTo(out, line), "is flash past the program flash")) << line << "\n" << out;
        EXPECT_TRUE(Has(AnswerTo(out, "fails download " + dir + "/vec.mot"), "0x000FFFF0-0x000FFFF3 is flash past"))
            << out;
        EXPECT_TRUE(Has(AnswerTo(out, "break list"), "(empty)")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "fails cmd bcs address FF000"),
                        "0x000FF000 is flash past the program flash, which holds the option byte and the emulator's "
                        "vectors: no program of the user's runs there"))
            << out;
        EXPECT_TRUE(Has(AnswerTo(out, "fails cmd bcs channel 2 address 1F000"),
                        "0x0001F000 is memory the emulator keeps for itself, where no program of the user's runs"))
            << out;
        EXPECT_FALSE(Has(AnswerTo(out, "disconnect"), "break instruction stays")) << out;
        EXPECT_FALSE(Has(out, "18:Invalid address")) << out;
    }
}

// The session of docs/host-services.md: the B1X-L64, and the B1X-L40 alike, in the memory expansion,
// 4MB mode. A program in the program flash downloads and runs, and so does one in the board's memory at 0x10000 (to a
// breakpoint there: the firmware holds the bank the program runs in, where the download and the
// break code go); the board's memory above the flash is written and read back, but no instruction
// is fetched past 0xFFFFF: no breakpoint or PC there; the board's read-only end takes no write nor
// breakpoint; a break condition, typed or clicked in the Event column, goes into the chip's flash but
// not into the board's memory. A memory-extension command's bank is the bank it reaches: bytes put
// into bank 3 stand there, away from the program's bank 7.
TEST(MemoryDescriptionScript, TheL64InTheMemoryExpansionDownloadsAndRunsAProgram) {
    for (const char* name : {"B1X-L64", "B1X-L40"}) {
        SCOPED_TRACE(name);
        const Device device{"B1X__L", name};
        const Facts facts(device);
        ASSERT_EQ(0x80000u, facts.base);
        const std::string dir = platform::testing::MakeTempDir("l64");
        platform::testing::WriteFile(dir + "/loop.mot", Program(facts));
        platform::testing::WriteFile(dir + "/board.mot", S2(0x10000, LoopBytes(0x10000)) +
                                                             S2(0x10000 + kRoutine, kRoutineBytes) +
                                                             "S804000000FB\r\n");
        int status = -1;
        const std::string out = RunScript(ConnectWith("B1X/L", name, kExpansionPage) +
                                              "memory 0xFF000 4\n"
                                              "download " + dir + "/loop.mot\n"
                                              "memory 0x80000 8\n"
                                              "reset\n"
                                              "break 0x80005\n"
                                              "go\n"
                                              "wait\n"
                                              "break remove 0\n"
                                              "download " + dir + "/board.mot\n"
                                              "registers PC 0x10000\n"
                                              "break 0x10005\n"
                                              "go\n"
                                              "wait\n"
                                              "break remove 1\n"
                                              "cmd mfe 3 0 10000 10003 5A\n"
                                              "cmd mde 3 0 10000 4\n"
                                              "cmd mde 7 0 10000 4\n"
                                              "write 0xC0000 0x04\n"
                                              "memory 0xC0000 1\n"
                                              "write 0x100000 0x11 0x22\n"
                                              "memory 0x100000 2\n"
                                              "write 0x10000 0x04 0x04\n"
                                              "memory 0x10000 2\n"
                                              "fails write 0x7FF00 0x11\n"
                                              "memory 0x7FF00 1\n"
                                              "fails break 0x7FF00\n"
                                              "fails break 0x100000\n"
                                              "fails registers PC 0x200000\n"
                                              "column click disassembly 0xC0000\n"
                                              "fails column click disassembly 0x10000\n"
                                              "cmd bcs address 80000\n"
                                              "fails cmd bcs address 200000\n"
                                              "cmd bcd\n"
                                              "quit\n",
                                          status, true);
        EXPECT_EQ(0, status) << out;
        // The firmware's first bytes (its reset entry) are its own: the download's patches lie elsewhere.
        EXPECT_TRUE(Has(AnswerTo(out, "memory 0xFF000 4"), "000FF000  1C 29 36 43")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "memory 0x80000 8"), "04 FD 10 00 08 04 FE F8")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "wait"), "stopped at PC=080005")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "wait", 1), "stopped at PC=010005")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "cmd mde 3 0 10000 4"), "00010000  5A 5A 5A 5A")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "cmd mde 7 0 10000 4"), "00010000  04 FD 10 00")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "memory 0xC0000 1"), " 04")) << out;
        for (const char* line : {"fails break 0x100000", "fails registers PC 0x200000"})
            EXPECT_TRUE(
                Has(AnswerTo(out, line), "past the processor's program counter, which reaches 0x000FFFFF"))
                << out;
        EXPECT_TRUE(Has(AnswerTo(out, "memory 0x100000 2"), "11 22")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "memory 0x10000 2"), "04 04")) << out;
        EXPECT_TRUE(
            Has(AnswerTo(out, "fails write 0x7FF00 0x11"), "0x0007FF00 is read-only memory of the board"))
            << out;
        EXPECT_FALSE(Has(AnswerTo(out, "memory 0x7FF00 1"), "11")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "fails break 0x7FF00"), "0x0007FF00 is read-only memory of the board"))
            << out;
        EXPECT_TRUE(
            Has(AnswerTo(out, "fails cmd bcs address 200000"), "0x00200000 is past the processor's program counter"))
            << out;
        EXPECT_TRUE(Has(AnswerTo(out, "cmd bcd"), "Address=H'00080000")) << out;
        // The Event column's click asks the judge of the command window's conditions.
        EXPECT_EQ("marks: enabled\n", AnswerTo(out, "column click disassembly 0xC0000")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "fails column click disassembly 0x10000"),
                        "Invalid event address.\n0x00010000 is in the expansion's memory"))
            << out;
        EXPECT_TRUE(Has(AnswerTo(out, "cmd bcd"), "Address=H'000c0000")) << out;
        EXPECT_FALSE(Has(out, "18:Invalid address")) << out;
        EXPECT_FALSE(Has(out, "break codes")) << out;
    }
}

// In the debugging of CPU rewrite mode the program flash is the program's, on every device alike: a
// breakpoint there is refused, on the console's and the command window's roads, with where and why
// before anything is written, so the user's byte stays and no later disconnect writes the flash. Also
// on the B1X-L64 in the memory expansion, whose range runs over the chip's flash.
TEST(MemoryDescriptionScript, TheCpuRewriteModeRefusesABreakpointInTheProgramFlashAndKeepsTheByte) {
    const struct {
        Device device;
        const char* mcuPage;
    } rows[] = {{{"B1X-100", "B1X-104"}, ""}, {{"B1X__L", "B1X-L64"}, kExpansionPage}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.device.name);
        const Facts facts(row.device);
        const unsigned at = facts.base + kAfterCall;
        const std::string where = "0x" + Hex(at, 8);
        const std::string group = row.device.group == "B1X__L" ? "B1X/L" : row.device.group;
        const std::string dir = platform::testing::MakeTempDir("rewrite");
        platform::testing::WriteFile(dir + "/loop.mot", Program(facts));
        int status = -1;
        const std::string out = RunScript("board " + group + " " + row.device.name + "\nconnect\ndialog pick 1003 " +
                                              group + "\ndialog pick 1222 " + row.device.name +
                                              "\ndialog check 1225 1\ndialog next\ndialog next\n" + row.mcuPage +
                                              "dialog next\ndialog finish\n"
                                              "download " + dir + "/loop.mot\n"
                                              "memory " + where + " 1\n"
                                              "fails break " + where + "\n"
                                              "fails cmd bp " + where + "\n"
                                              "memory " + where + " 1\n"
                                              "break list\n"
                                              "disconnect\n"
                                              "quit\n",
                                          status, true);
        EXPECT_EQ(0, status) << out;
        const std::string why = where + " is program flash, which the user's program rewrites in \"Debugging of CPU "
                                        "rewrite mode\": the debugger writes no byte and sets no breakpoint there";
        EXPECT_TRUE(Has(AnswerTo(out, "fails break " + where), why)) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "fails cmd bp " + where), why)) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "memory " + where + " 1"), Hex(LoopBytes(facts.base)[kAfterCall], 2))) << out;
        EXPECT_EQ(AnswerTo(out, "memory " + where + " 1"), AnswerTo(out, "memory " + where + " 1", 1)) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "break list"), "(empty)")) << out;
        EXPECT_FALSE(Has(AnswerTo(out, "disconnect"), "Flash memory writing")) << out;
    }
}

// The B1X-L64 in the 4MB mode with its firmware moved on the Firmware Location page (to 0xFF400): the
// firmware holds the program's bank from where it now lies, so a program downloaded below the flash
// lies in the bank a memory-extension command names as bank 7 and runs there; the moved area is the
// emulator's and refuses a write and a breakpoint with the reason, the old place is program flash.
TEST(MemoryDescriptionScript, AMovedFirmwareHoldsTheProgramsBankInTheFourMegabyteMode) {
    const std::string dir = platform::testing::MakeTempDir("moved");
    platform::testing::WriteFile(dir + "/board.mot", S2(0x10000, LoopBytes(0x10000)) +
                                                         S2(0x10000 + kRoutine, kRoutineBytes) + "S804000000FB\r\n");
    int status = -1;
    const std::string out =
        RunScript("board B1X/L B1X-L64\nconnect\ndialog pick 1003 B1X/L\ndialog pick 1222 B1X-L64\n"
                  "dialog next\ndialog type 1001 FF4\ndialog next\n" +
                      std::string(kExpansionPage) +
                      "dialog next\ndialog finish\n"
                      "download " + dir + "/board.mot\n"
                      "cmd mde 7 0 10000 8\n"
                      "registers PC 0x10000\n"
                      "break 0x10005\n"
                      "go\n"
                      "wait\n"
                      "fails write 0xFF400 0x11\n"
                      "fails break 0xFFBFF\n"
                      "write 0xFF000 0x11\n"
                      "memory 0xFF000 1\n"
                      "quit\n",
                  status, true);
    EXPECT_EQ(0, status) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "cmd mde 7 0 10000 8"), "00010000  04 FD 10 00 01 04 FE F8")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "wait"), "stopped at PC=010005")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "fails write 0xFF400 0x11"), "memory the emulator keeps for itself"))
        << out;
    EXPECT_TRUE(Has(AnswerTo(out, "fails break 0xFFBFF"), "memory the emulator keeps for itself")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "memory 0xFF000 1"), "000FF000  11")) << out;
}

// What a refusal says names what was refused and why, once: the box of a breakpoint where the
// B1X-104 has no memory shows the judge's reason under its own lines; a download record in the
// B1X-102's firmware area is named by its line with the reason, and one that runs past its RAM's end
// is refused with an answer whose text says so. A download and a write on the devices
// whose protected registers are I/O registers, which the flash image does not hold (B1X-104, B1X-304),
// report no register as changed by the emulator.
TEST(MemoryDescriptionScript, ARefusalNamesWhatWasRefusedAndWhy) {
    const std::string dir = platform::testing::MakeTempDir("refusals");
    platform::testing::WriteFile(dir + "/firm.mot", "S10780000404040468\r\nS107F8001122334456\r\nS9030000FC\r\n");
    platform::testing::WriteFile(dir + "/straddle.mot", S2(0x7FC, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}) +
                                                         "S804000000FB\r\n");
    const struct {
        const char *group, *device;
        std::string line, said;
    } cases[] = {
        {"B1X-100", "B1X-104", "fails break 0x3000",
         "Invalid address value.\nH'00003000\n0x00003000 is outside the device's memory (none of its memory areas "
         "holds it)\n"},
        {"B1X-100", "B1X-102", "fails download " + dir + "/firm.mot",
         "download: line 2: the record 0x0000F800-0x0000F803 is refused with its run: 0x8004"},
        {"B1X-100", "B1X-102", "fails download " + dir + "/firm.mot",
         "(0x0000F800-0x0000F803 is memory the emulator keeps for itself, which takes no write or download)\n"},
        // The loader's own answer (the code's text) says why, as the console's line does.
        {"B1X-100", "B1X-102", "fails download " + dir + "/straddle.mot",
         "(0x000007FC-0x00000803 runs outside the device's memory at 0x00000800-0x00000803 (none of its memory "
         "areas holds it))\n"},
        {"B1X-300", "B1X-304", "write 0x8000 0x04", "WriteMemory: 0x00000000 (No error)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        int status = -1;
        const std::string out =
            RunScript(ConnectWith(c.group, c.device) + "download RunDemo.mot\n" + c.line + "\nquit\n", status, true);
        EXPECT_EQ(0, status) << out;
        EXPECT_TRUE(Has(AnswerTo(out, c.line), c.said)) << out;
        EXPECT_FALSE(Has(out, "value was changed")) << out;
    }
}

} // namespace
