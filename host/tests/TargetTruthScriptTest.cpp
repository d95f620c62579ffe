// What a user of zorhost sees when the target cannot do what a script line asks, against the
// simulated board: the bytes under a breakpoint are the user's, not stale ones; a download into
// addresses the device does not have fails without a byte count; and a write or read that the
// emulator never answers fails the line; a download right after a step is taken; and Ctrl-C halts a
// target that does not take the first halt.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/ConsoleInput.h"
#include "host/tests/ConsoleBoardSupport.h"
#include "host/tests/ScriptRoadSupport.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Clock.h"
#include "host/tests/TextChecks.h"

namespace {

using namespace hosttest;

// The byte a breakpoint put back is the one the user left there before the go, not the one it found
// when it was set.
TEST(TargetTruthScript, ARemovedBreakpointLeavesTheUsersByte) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "write 0x600 0x55\n"
                                          "break 0x600\n"
                                          "write 0x600 0x00\n"
                                          "go\n"
                                          "halt\n"
                                          "break remove 0\n"
                                          "memory 0x600 4\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ("00000600  00 6F 72 68\n", AnswerTo(out, "memory 0x600 4")) << out;
}

// A program at an address the device does not have: the area message stays, the download fails and
// no byte count is shown.
TEST(TargetTruthScript, ADownloadOutsideTheDeviceFails) {
    const std::string dir = platform::testing::MakeTempDir("high");
    // One S2 record of four bytes at 0x20000.
    platform::testing::WriteFile(dir + "/high.mot", "S208020000112233444B\r\nS804000000FB\r\n");
    int status = -1;
    const std::string line = "download " + dir + "/high.mot";
    const std::string out = RunScript(std::string(kConnect) + kProgram + line + "\necho never\n", status, true);
    EXPECT_NE(0, status) << out;
    const std::string answer = AnswerTo(out, line);
    EXPECT_TRUE(Has(answer, " Memory area error. It is outside the effective address range. \n")) << out;
    EXPECT_TRUE(Has(answer, "download: WriteMemory: 0x8")) << out;
    EXPECT_FALSE(Has(answer, " bytes in ")) << out;
    EXPECT_TRUE(Has(answer, "script stopped at line 9\n")) << out;
    EXPECT_FALSE(Has(out, "never")) << out;
}

// A board of another device than the one the sheet chose fails the boot, and the console says why:
// which device the board holds and which one was chosen, before the connection's failure, not that a
// dialog was cancelled. The board's own device connects.
TEST(TargetTruthScript, AConnectToABoardOfAnotherDeviceNamesBoth) {
    const std::string sheet = "connect\ndialog pick 1003 B1X-300\ndialog pick 1222 ";
    const std::string pages = "\ndialog next\ndialog next\ndialog next\ndialog finish\n";
    int status = -1;
    std::string out = RunScript("board B1X-300 B1X-316\n" + sheet + "B1X-318" + pages + "echo never\n", status, true);
    EXPECT_EQ(1, status) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "dialog finish"),
                    "The emulator's board holds the B1X-316, while the Emulator Setting chose the B1X-318: choose the "
                    "board's device, or connect a board of the B1X-318.\n"
                    "Initialize Tarnex Brindle1X: 0x80004005 (Unspecified failure)\n"))
        << out;
    EXPECT_FALSE(Has(out, "cancelled")) << out;
    out = RunScript("board B1X-300 B1X-316\n" + sheet + "B1X-316" + pages + "quit\n", status, true);
    EXPECT_EQ(0, status) << out;
    EXPECT_FALSE(Has(out, "The emulator's board holds")) << out;
}

// A board of a protocol type 0 device under the sheet's protocol type 1 device (erasing and keeping
// the flash) or event-controller device: the refusal is the line that names both devices and the
// connection's failure, and nothing is said after it (no time-out the link never had).
TEST(TargetTruthScript, ARefusedBoardOfAnotherDeviceSaysNothingAfterTheRefusal) {
    const struct {
        const char* chosen;
        const char* keep; // the sheet's line that keeps the flash, or none
    } cases[] = {{"B1X-104", ""}, {"B1X-104", "dialog check 1223 1\n"}, {"B1X-106M", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + (c.keep[0] ? " keep flash" : " erase"));
        int status = -1;
        const std::string out = RunScript(std::string("board B1X-100 B1X-102\nfails connect\ndialog pick 1003 B1X-100\n"
                                                      "dialog pick 1222 ") +
                                              c.chosen + "\n" + c.keep +
                                              "dialog next\ndialog next\ndialog next\ndialog finish\necho after\nquit\n",
                                          status, true);
        EXPECT_EQ(0, status) << out;
        EXPECT_TRUE(Has(out, std::string("\nThe emulator's board holds the B1X-102, while the Emulator Setting chose "
                                         "the ") +
                                 c.chosen + ": choose the board's device, or connect a board of the " + c.chosen +
                                 ".\nInitialize Tarnex Brindle1X: 0x80004005 (Unspecified failure)\nfails: refused, as "
                                 "expected\n> echo after\n"))
            << out;
        EXPECT_FALSE(Has(out, "timeout")) << out;
    }
}

// A write or read that the emulator does not answer fails: neither a success code nor 0xFF bytes
// are shown for it, and a script stops there. The fault is put into the board the console runs on.
class TargetTruthScriptTest : public hosttest::ConsoleOnBoard {
protected:
    void SetUp() override { Plug("B1X-104", "truth", 0); }
    void DropTheNextReply() {
        auto lock = board->Device().Lock();
        board->Firmware().DropReplies(1);
    }
    std::string HostOutput() {
        std::string text;
        for (const std::string& line : session->ide.host.Output())
            text += line + "\n";
        return text;
    }
};

TEST_F(TargetTruthScriptTest, AWriteOrReadThatTimedOutFails) {
    Line("connect");
    std::string said;
    {
        platform::ScopedFakeClock clock;
        DropTheNextReply();
        said = Line("memory 0x600 4", host::Outcome::Failed);
    }
    EXPECT_TRUE(Has(said, "ReadMemory: 0x8")) << said;
    EXPECT_TRUE(Has(said, "(*** 05:Communication timeout error)\n")) << said;
    EXPECT_FALSE(Has(said, "FF FF")) << said;
    EXPECT_TRUE(Has(HostOutput(), "Communication timeout error\n")) << HostOutput();

    // A new connection, and a script whose write times out.
    Line("disconnect");
    Line("connect");
    session->out.str("");
    {
        platform::ScopedFakeClock clock;
        DropTheNextReply();
        std::istringstream script("write 0x600 0x11 0x22\necho never\n");
        EXPECT_EQ(1, session->console.Run(script, true));
    }
    said = session->out.str();
    EXPECT_TRUE(Has(said, "> write 0x600 0x11 0x22\nWriteMemory: 0x8")) << said;
    EXPECT_TRUE(Has(said, "(*** 05:Communication timeout error)\nscript stopped at line 1\n")) << said;
    EXPECT_FALSE(Has(said, "WriteMemory: 0x00000000")) << said;
    EXPECT_FALSE(Has(said, "never")) << said;
}

// A register changed as the register window changes it is the target's at once, not only from the
// next run on: the flash write-back of a disconnect (a byte of flash changed) writes the target's
// registers into the chip with the flash.
TEST_F(TargetTruthScriptTest, ARegisterChangedInTheWindowIsTheTargetsAtOnce) {
    Line("connect");
    Line("download " + platform::testing::BinDir() + "/DemoB1X.mot");
    Line("reset");
    // The chip's register block: the PC (three bytes) at 28 and FLG (two bytes) at 40, low byte first.
    const auto chip = [this](int offset, int width) {
        auto lock = board->Device().Lock();
        unsigned value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = value << 8 | board->Chip().Registers()[size_t(offset + i)];
        return value;
    };
    Line("registers PC 0x4010");
    Line("write 0x5000 0x12");
    Line("disconnect");
    EXPECT_EQ(0x4010u, chip(28, 3));
}

// After a step the console goes on at once (it does not wait out its limit for the run's end), and
// a download right after the stop is taken once the run worker has finished, not refused as if the
// program still ran.
TEST_F(TargetTruthScriptTest, AStepLeavesTheTargetReadyForADownloadAtOnce) {
    Line("connect");
    const std::string download = "download " + platform::testing::BinDir() + "/DemoB1X.mot";
    Line(download);
    Line("reset");
    {
        platform::ScopedFakeClock clock;
        const DWORD before = GetTickCount();
        EXPECT_TRUE(Has(Line("step into"), "stopped at PC=004001\n"));
        EXPECT_LT(GetTickCount() - before, 10000u);
    }
    const std::string said = Line(download);
    EXPECT_TRUE(Has(said, "download: 30 bytes in 4 ranges")) << said;
}

// Ctrl-C while a wait waits for the stop halts as the halt command does: again while the target
// runs on. Here the target never takes the break key; the run control gives the run up at the first
// halt past its deadline, so a console that halted only once would wait on until it gave up itself.
// The run given up never stopped on the target: the wait says so, as the run control's stop says.
TEST_F(TargetTruthScriptTest, CtrlCDuringAWaitHaltsAgainUntilTheRunEnds) {
    Line("connect");
    Line("download " + platform::testing::BinDir() + "/DemoB1X.mot");
    Line("reset");
    Line("go");
    {
        sim::EmulatorRegisters::Settings held;
        held.userPower = true;
        held.forcedBreakStops = false;
        auto lock = board->Device().Lock();
        board->Registers().Set(held);
    }
    int typed[2] = {-1, -1};
    ASSERT_EQ(0, pipe(typed));
    ASSERT_EQ(5, write(typed[1], "wait\n", 5));
    host::ConsoleInput input(typed[0]);
    host::ConsoleInput::CatchInterrupts();
    // Ctrl-C once the console has read the line, so that the wait takes it; then the input ends.
    std::thread person([&typed] {
        int unread = 1;
        while (ioctl(typed[0], FIONREAD, &unread) == 0 && unread > 0)
            std::this_thread::yield();
        std::raise(SIGINT);
        close(typed[1]);
    });
    session->out.str("");
    EXPECT_EQ(0, session->console.Run(input));
    person.join();
    std::signal(SIGINT, SIG_DFL);
    close(typed[0]);
    const std::string said = session->out.str();
    EXPECT_TRUE(Has(said, "> \nwait: the target could not go on: the run ended without a stop")) << said;
    EXPECT_FALSE(Has(said, "did not stop")) << said;
}

} // namespace
