// What a user of zorhost finds in target memory after a disconnect and a Keep Flash connect, after
// a download over a breakpoint, and after a download that does not fit the device: the bytes the
// user left, never a break code the debugger wrote, an old byte, or part of a refused program.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/tests/ConsoleBoardSupport.h"
#include "host/tests/ScriptRoadSupport.h"
#include "platform/ide/TargetServers.h"
#include "platform/testing/TempRoot.h"

namespace {

using namespace hosttest;
using hosttest::ConsoleOnBoard;

// The Emulator Setting sheet again: it keeps the choices of the first connect and opens with OK
// and Cancel; Keep Flash is ticked.
const char kConnectKeepingFlash[] = "connect\n"
                                    "dialog check 1223 1\n"
                                    "dialog ok\n";

// A connection whose Configuration sheet sets the flash synchronisation, with the program.
std::string WithFlashSync(const char* setting) {
    return std::string(kConnect) + "menu System...\ndialog pick 1027 " + setting + "\ndialog ok\n" + kProgram;
}

// Breakpoints in flash (on the program's loop) and in RAM that a run put into memory, and bytes
// written after the run into a flash block that holds no breakpoint: after a disconnect and a new
// connection that keeps the flash, memory holds the program and the user's bytes, and a later run
// goes round the loop rather than stopping at a break code no breakpoint lists. The flash bytes are
// written at the disconnect whatever the flash synchronisation setting (which says what a stop does).
TEST(KeptMemoryScript, ADisconnectLeavesNoBreakCodeAndKeepsTheFlashWrites) {
    for (const char* setting : {"Disable", "PC to flash memory"}) {
        SCOPED_TRACE(setting);
        int status = -1;
        const std::string out = RunScript(WithFlashSync(setting) +
                                              "write 0x600 0x55\n"
                                              "break 0x4004\n"
                                              "break 0x600\n"
                                              "go\n"
                                              "wait\n"
                                              "write 0xC000 0x12 0x34\n"
                                              "disconnect\n" +
                                              kConnectKeepingFlash +
                                              "break remove -1\n"
                                              "memory 0x4000 8\n"
                                              "memory 0x600 1\n"
                                              "memory 0xC000 2\n"
                                              "reset\n"
                                              "go\n"
                                              "halt\n"
                                              "quit\n",
                                          status, true);
        EXPECT_EQ(0, status) << out;
        EXPECT_EQ("00004000  04 F5 10 40 04 FE F9 FF\n", AnswerTo(out, "memory 0x4000 8")) << out;
        EXPECT_EQ("00000600  55\n", AnswerTo(out, "memory 0x600 1")) << out;
        EXPECT_EQ("0000C000  12 34\n", AnswerTo(out, "memory 0xC000 2")) << out;
        EXPECT_EQ(std::string::npos, AnswerTo(out, "disconnect").find("keeps its old contents")) << out;
        EXPECT_EQ(std::string::npos, out.find("ILLEGAL INSTRUCTION")) << out;
    }
}

// A disconnect while the program runs halts it first, then takes the break codes out and writes
// the flash written while it ran: a Keep Flash connect finds the user's bytes in RAM and flash, and
// nothing is said to stay behind.
TEST(KeptMemoryScript, ADisconnectWhileTheProgramRunsHaltsItFirst) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "write 0x600 0x55\n"
                                          "write 0x4100 0x66\n"
                                          "break 0x600\n"
                                          "break 0x4100\n"
                                          "go\n"
                                          "write 0x5000 0x01\n"
                                          "disconnect\n" +
                                          kConnectKeepingFlash +
                                          "break remove -1\n"
                                          "memory 0x600 1\n"
                                          "memory 0x4100 1\n"
                                          "memory 0x5000 1\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    const std::string disconnect = AnswerTo(out, "disconnect");
    EXPECT_EQ(std::string::npos, disconnect.find("stays in target memory")) << out;
    EXPECT_EQ(std::string::npos, disconnect.find("keeps its old contents")) << out;
    EXPECT_EQ("00000600  55\n", AnswerTo(out, "memory 0x600 1")) << out;
    EXPECT_EQ("00004100  66\n", AnswerTo(out, "memory 0x4100 1")) << out;
    EXPECT_EQ("00005000  01\n", AnswerTo(out, "memory 0x5000 1")) << out;
}

// A flash byte written while the program runs is kept through the stop, also where the stop reads
// the flash into the debugger; it goes into the flash at the next write-back.
TEST(KeptMemoryScript, AFlashWriteWhileTheProgramRunsIsKeptThroughTheStop) {
    for (const char* setting : {"Flash memory to PC", "PC to flash memory, Flash memory to PC"}) {
        SCOPED_TRACE(setting);
        int status = -1;
        const std::string out = RunScript(WithFlashSync(setting) +
                                              "go\n"
                                              "write 0x5000 0x01\n"
                                              "halt\n"
                                              "memory 0x5000 1\n"
                                              "disconnect\n" +
                                              kConnectKeepingFlash + "memory 0x5000 1\nquit\n",
                                          status, true);
        EXPECT_EQ(0, status) << out;
        EXPECT_EQ("00005000  01\n", AnswerTo(out, "memory 0x5000 1")) << out;
        EXPECT_EQ("00005000  01\n", AnswerTo(out, "memory 0x5000 1", 1)) << out;
    }
}

// Every breakpoint removed from the breakpoint window while the program runs: the removal fails
// (and the script stops there), as the removal of one does, rather than answering success over
// breakpoints the IDE still lists.
TEST(KeptMemoryScript, RemovingEveryBreakpointWhileTheProgramRunsFailsTheScript) {
    for (const char* removal : {"breakitem remove 0 -1", "cmd bc"}) {
        SCOPED_TRACE(removal);
        int status = -1;
        const std::string out = RunScript(std::string(kConnect) + kProgram +
                                              "break 0x600\n"
                                              "break 0x4100\n"
                                              "go\n" +
                                              removal + "\necho never\n",
                                          status, true);
        EXPECT_EQ(1, status) << out;
        EXPECT_EQ(std::string::npos, out.find("never")) << out;
        const std::string answer = AnswerTo(out, removal);
        EXPECT_EQ(std::string::npos, answer.substr(0, answer.find("script stopped")).find("No error")) << out;
    }
}

// A download is a new program: where it puts the break code's own value under a breakpoint that a
// run inserted, that value stays when the breakpoint goes, in RAM and in flash.
TEST(KeptMemoryScript, ADownloadOverAStandingBreakCodeKeepsTheDownloadedByte) {
    const std::string dir = platform::testing::MakeTempDir("zero");
    // 00 at 0x600 and at 0x5000.
    platform::testing::WriteFile(dir + "/zero.mot", "S104060000F5\r\nS104500000AB\r\nS9030000FC\r\n");
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "write 0x600 0x55\n"
                                          "write 0x5000 0x55\n"
                                          "break 0x600\n"
                                          "break 0x5000\n"
                                          "go\n"
                                          "halt\n"
                                          "download " +
                                          dir +
                                          "/zero.mot\n"
                                          "break remove -1\n"
                                          "memory 0x600 1\n"
                                          "memory 0x5000 1\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ("00000600  00\n", AnswerTo(out, "memory 0x600 1")) << out;
    EXPECT_EQ("00005000  00\n", AnswerTo(out, "memory 0x5000 1")) << out;
}

// A program part of which lies outside the device is refused whole: its records inside the device
// (RAM, and the flash with the reset vector) are not written either, and a script stops there.
const char kStraddling[] = "S10507001122C0\r\n"
                           "S113FFF0AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA5D\r\n"
                           "S214010000AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA4A\r\n"
                           "S9030000FC\r\n";

TEST(KeptMemoryScript, AProgramThatDoesNotFitTheDeviceStopsTheScript) {
    const std::string dir = platform::testing::MakeTempDir("straddle");
    platform::testing::WriteFile(dir + "/straddle.mot", kStraddling);
    int status = -1;
    const std::string line = "download " + dir + "/straddle.mot";
    const std::string out =
        RunScript(std::string(kConnect) + kProgram + line + "\necho never\n", status, true);
    EXPECT_NE(0, status) << out;
    EXPECT_NE(std::string::npos, AnswerTo(out, line).find("Memory area error")) << out;
    EXPECT_EQ(std::string::npos, AnswerTo(out, line).find(" bytes in ")) << out;
    EXPECT_EQ(std::string::npos, out.find("never")) << out;
}

// The devices whose program flash lies at the top of a 24-bit address space hold a program: it
// reads back after its download and after a Keep Flash connect, runs from its reset vector to its
// loop, and a byte written into the flash afterwards is kept too.
TEST(KeptMemoryScript, TheHighFlashDevicesKeepAndRunTheirProgram) {
    const std::string dir = platform::testing::MakeTempDir("high");
    // NOP NOP BRA-to-itself at 0xF00000, four bytes of RAM at 0x600, the reset vector at 0xFFFFFC.
    platform::testing::WriteFile(dir + "/high.mot", "S208F000000404FEFE03\r\n"
                                                    "S2080006001122334447\r\n"
                                                    "S207FFFFFC0000F00E\r\n"
                                                    "S804F000000B\r\n");
    for (const std::string device : {"B1X-316", "B1X-318"}) {
        SCOPED_TRACE(device);
        int status = -1;
        const std::string out = RunScript("board B1X-300 " + device +
                                              "\n"
                                              "connect\n"
                                              "dialog pick 1003 B1X-300\n"
                                              "dialog pick 1222 " +
                                              device +
                                              "\n"
                                              "dialog next\n"
                                              "dialog next\n"
                                              "dialog next\n"
                                              "dialog finish\n"
                                              "download " +
                                              dir +
                                              "/high.mot\n"
                                              "memory 0xF00000 4\n"
                                              "reset\n"
                                              "go\n"
                                              "halt\n"
                                              "write 0xF00010 0x12 0x34\n"
                                              "disconnect\n" +
                                              kConnectKeepingFlash +
                                              "memory 0xF00000 4\n"
                                              "memory 0xF00010 2\n"
                                              "memory 0x600 4\n"
                                              "quit\n",
                                          status, true);
        EXPECT_EQ(0, status) << out;
        EXPECT_EQ("00F00000  04 04 FE FE\n", AnswerTo(out, "memory 0xF00000 4")) << out;
        EXPECT_NE(std::string::npos, AnswerTo(out, "reset").find("PC=F00000")) << out;
        EXPECT_NE(std::string::npos, AnswerTo(out, "halt").find("PC=F00002")) << out;
        EXPECT_EQ("00F00000  04 04 FE FE\n", AnswerTo(out, "memory 0xF00000 4", 1)) << out;
        EXPECT_EQ("00F00010  12 34\n", AnswerTo(out, "memory 0xF00010 2")) << out;
        EXPECT_EQ("00000600  11 22 33 44\n", AnswerTo(out, "memory 0x600 4")) << out;
    }
}

class KeptMemoryConsoleTest : public ConsoleOnBoard {};

// Quit while the program runs: the program is halted before the target exits, and the chip holds
// the user's bytes where the breakpoints stood and the flash byte written while it ran.
TEST_F(KeptMemoryConsoleTest, AQuitWhileTheProgramRunsLeavesTheUsersBytesOnTheChip) {
    Plug("B1X-104", "quit", 0);
    Line("connect");
    Line("download " + platform::testing::BinDir() + "/DemoB1X.mot");
    Line("reset");
    Line("write 0x600 0x55");
    Line("write 0x4100 0x66");
    Line("break 0x600");
    Line("break 0x4100");
    Line("go");
    Line("write 0x5000 0x01");
    const std::string said = Line("quit", host::Outcome::End);
    EXPECT_EQ(std::string::npos, said.find("stays in target memory")) << said;
    const std::vector<std::string> output = session->ide.host.Output();
    for (const std::string& line : output)
        EXPECT_EQ(std::string::npos, line.find("stays in target memory")) << line;
    BYTE bytes[3] = {};
    {
        auto hold = device->Lock();
        board->Chip().Memory().Read(0x600, &bytes[0], 1);
        board->Chip().Memory().Read(0x4100, &bytes[1], 1);
        board->Chip().Memory().Read(0x5000, &bytes[2], 1);
    }
    EXPECT_EQ(0x55, bytes[0]);
    EXPECT_EQ(0x66, bytes[1]);
    EXPECT_EQ(0x01, bytes[2]);
}

// Removing every breakpoint while the program runs is refused on each road, as the removal of one
// is: the IDE's list and the target's keep them all, and once stopped they go from both.
TEST_F(KeptMemoryConsoleTest, RemovingEveryBreakpointWhileTheProgramRunsIsRefused) {
    Plug("B1X-104", "removeall", 0);
    Line("connect");
    Line("download " + platform::testing::BinDir() + "/DemoB1X.mot");
    Line("reset");
    Line("break 0x600");
    Line("break 0x4100");
    auto listFace = [this] {
        IUnknown* server = session->ide.host.FindServer(IID_IZBreakListClient);
        void* face = nullptr;
        if (server) server->QueryInterface(IID_IZBreakListClient, &face);
        return static_cast<IZBreakListClient*>(face);
    };
    const struct {
        const char* road;
        std::function<bool()> remove; // true when the removal answered success
    } roads[] = {
        {"breakitem remove 0 -1",
         [this] { return session->console.RunLine("breakitem remove 0 -1") == host::Outcome::Done; }},
        {"cmd bc", [this] { return session->console.RunLine("cmd bc") == host::Outcome::Done; }},
        {"the break list face's RemoveItem(-1)",
         [&] {
             IZBreakListClient* list = listFace();
             return list && list->RemoveItem(-1) == 0;
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        Line("go");
        EXPECT_FALSE(road.remove());
        Line("halt");
        const std::string listed = Line("break list");
        EXPECT_NE(std::string::npos, listed.find("IDE breakpoints: 2\n")) << listed;
        EXPECT_NE(std::string::npos, listed.find("  1 BP")) << listed;
    }
    Line("break remove -1");
    EXPECT_NE(std::string::npos, Line("break list").find("IDE breakpoints: 0\n"));
}

// Requests that run past the end of the program flash, or lie where the device has no memory, are
// refused before their first byte goes and name the part outside: the flash (its vectors among it)
// and RAM stay as they were, in the memory window and, after a disconnect that writes the flash and a
// Keep Flash connect, on the chip.
TEST(KeptMemoryScript, ARequestPastTheFlashsEndChangesNothing) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "memory 0xFFF0 16\n"
                                          "memory 0x600 16\n"
                                          "fails fill 0xFFF0 0x20 0\n"
                                          "fails write 0xFFFE 1 2 3\n"
                                          "fails copy 0x600 0x60F 0xFFF8\n"
                                          "fails copy 0xFFF8 0x10007 0x600\n"
                                          "fails memory 0x3000 4\n"
                                          "fails break 0x3000\n"
                                          "memory 0xFFF0 16\n"
                                          "memory 0x600 16\n"
                                          "disconnect\n" +
                                          kConnectKeepingFlash +
                                          "memory 0xFFF0 16\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    const std::string vectors = AnswerTo(out, "memory 0xFFF0 16"), ram = AnswerTo(out, "memory 0x600 16");
    EXPECT_EQ(vectors, AnswerTo(out, "memory 0xFFF0 16", 1)) << out;
    EXPECT_EQ(vectors, AnswerTo(out, "memory 0xFFF0 16", 2)) << out;
    EXPECT_EQ(ram, AnswerTo(out, "memory 0x600 16", 1)) << out;
    EXPECT_NE(std::string::npos, AnswerTo(out, "fails fill 0xFFF0 0x20 0")
                                     .find("(0x0000FFF0-0x0001000F runs outside the device's memory at "
                                           "0x00010000-0x0001000F (its addresses end at 0x0000FFFF)"))
        << out;
    EXPECT_NE(std::string::npos, AnswerTo(out, "fails copy 0xFFF8 0x10007 0x600")
                                     .find("(0x0000FFF8-0x00010007 runs outside the device's memory at "
                                           "0x00010000-0x00010007"))
        << out;
    EXPECT_NE(std::string::npos,
              AnswerTo(out, "fails break 0x3000")
                  .find("(0x00003000 is outside the device's memory (none of its memory areas holds it))"))
        << out;
}

TEST_F(KeptMemoryConsoleTest, AProgramThatDoesNotFitTheDeviceWritesNothing) {
    Plug("B1X-104", "straddle", 0);
    platform::testing::WriteFile(folder + "/straddle.mot", kStraddling);
    Line("connect");
    Line("download " + platform::testing::BinDir() + "/DemoB1X.mot");
    Line("write 0x700 0x33 0x44");
    const std::string vectors = Line("memory 0xFFF0 16");
    Line("download " + folder + "/straddle.mot", host::Outcome::Failed);
    EXPECT_EQ("00000700  33 44\n", Line("memory 0x700 2"));
    EXPECT_EQ(vectors, Line("memory 0xFFF0 16"));
    // Nor does a run write a part of it into the flash afterwards.
    Line("reset");
    Line("step into");
    EXPECT_EQ(vectors, Line("memory 0xFFF0 16"));
}

} // namespace
