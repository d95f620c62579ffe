// Running and stopping through zorhost against the simulated board, as a user scripts it: step out
// leaves the routine it was started in, each stop names its real cause, and a reset or a download
// is refused while the program runs; and the boards of the devices the sheet offers connect.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/tests/InstalledDevices.h"
#include "host/tests/ScriptRoadSupport.h"
#include "host/tests/TextChecks.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

using namespace hosttest;

class RunStopScriptTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::remove(platform::ToUnixPath("C:\\ZOR\\Breakpoints.lst")); }
    void TearDown() override { SetUp(); }
};

TEST_F(RunStopScriptTest, StepOutEndsBehindTheCallOfTheRoutine) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "step into\n"
                                          "step over\n"
                                          "reset\n"
                                          "step into\n"
                                          "step into\n"
                                          "registers\n"
                                          "step out\n"
                                          "quit\n",
                                      status);
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ(0u, AnswerTo(out, "step into", 0).find("StepIn: 0x00000000 (No error)\n")) << out;
    EXPECT_NE(std::string::npos, AnswerTo(out, "step into", 0).find("stopped at PC=004001\n")) << out;
    // Step over runs the call at 0x4001 whole.
    EXPECT_EQ(0u, AnswerTo(out, "step over").find("StepOver: 0x00000000 (No error)\n")) << out;
    EXPECT_NE(std::string::npos, AnswerTo(out, "step over").find("stopped at PC=004004\n")) << out;
    EXPECT_NE(std::string::npos, AnswerTo(out, "step into", 2).find("stopped at PC=004010\n")) << out;
    // In the routine: the PC at its start, the call's return address of three bytes on the stack.
    EXPECT_EQ("0R0  0000   0R1  0000   0R2  0000   0R3  0000   0A0  0000   0A1  0000   0FB  0000\n"
              "1R0  0000   1R1  0000   1R2  0000   1R3  0000   1A0  0000   1A1  0000   1FB  0000\n"
              "PC   004010   INTB 000000   USP  0000   ISP  047D   SB   0000   FLG  0000\n",
              AnswerTo(out, "registers"));
    const std::string stepOut = AnswerTo(out, "step out");
    EXPECT_NE(std::string::npos, stepOut.find("004004")) << out;
    EXPECT_EQ(std::string::npos, stepOut.find("004011")) << out;
}

// The register window's change reaches the target: a program without a reset vector (the installed
// start/stop program) starts where the PC is set, and a value the register cannot hold changes nothing.
TEST_F(RunStopScriptTest, ARegisterChangedAsTheRegisterWindowDoesIsWhereTheProgramRuns) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) +
                                          "download StartStop.mot\n"
                                          "reset\n"
                                          "registers pc 0x500\n"
                                          "fails registers PC 0x100000000\n"
                                          "registers FLG 0x5\n"
                                          "step into\n"
                                          "step into\n"
                                          "registers\n"
                                          "quit\n",
                                      status);
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ("registers: PC takes 0 to 0xFFFFFF, not 0x100000000\nfails: refused, as expected\n",
              AnswerTo(out, "fails registers PC 0x100000000"));
    EXPECT_NE(std::string::npos, AnswerTo(out, "registers pc 0x500").find("PC   000500")) << out;
    EXPECT_NE(std::string::npos, AnswerTo(out, "step into", 0).find("stopped at PC=000501\n")) << out;
    EXPECT_NE(std::string::npos, AnswerTo(out, "step into", 1).find("stopped at PC=000502\n")) << out;
    // The registers after the steps are the target's: the flags it was given stand.
    EXPECT_NE(std::string::npos, AnswerTo(out, "registers").find("PC   000502")) << out;
    EXPECT_NE(std::string::npos, AnswerTo(out, "registers").find("FLG  0005")) << out;
}

// A wait for a program that runs on without a breakpoint gives up after its time (here the 300 ms a
// script may set instead of 10 s), and says so. What the running target prints meanwhile (its flash
// writing, say) may come before. Ten waits take 3 s with the script's time and 100 s without it, so
// the bound holds however slowly a loaded machine runs the rest of the script.
TEST_F(RunStopScriptTest, AWaitForAProgramThatNeverStopsGivesUp) {
    int status = -1;
    std::string script = std::string(kConnect) + kProgram + "go\n";
    for (int i = 0; i < 9; ++i) script += "fails wait\n";
    script += "wait\n";
    const auto start = std::chrono::steady_clock::now();
    const std::string out = RunScript(script, status, true, "ZOR_STOP_WAIT_MS=300 ");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_NE(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("wait: the target did not stop\nscript stopped at line 19\n")) << out;
    EXPECT_LT(took, std::chrono::seconds(60)) << out;
}

// A go from a breakpoint's address runs on to the next breakpoint, which it names, whether the PC
// got there by a step or by the reset; and a later go that passes where such a go's first
// instruction ended is not stopped there (by a break condition no one set).
TEST_F(RunStopScriptTest, AGoNamesTheBreakpointItStopsAt) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "break 0x4000\n"
                                          "break 0x4004\n"
                                          "go\n"
                                          "wait\n"
                                          "reset\n"
                                          "step into\n"
                                          "break 0x4001\n"
                                          "go\n"
                                          "wait\n"
                                          "break remove 0\n"
                                          "break remove 2\n"
                                          "reset\n"
                                          "go\n"
                                          "wait\n"
                                          "quit\n",
                                      status);
    EXPECT_EQ(0, status) << out;
    for (int n : {0, 1, 2}) {
        SCOPED_TRACE(n);
        const std::string stop = AnswerTo(out, "wait", n);
        EXPECT_NE(std::string::npos, stop.find("+++:BREAK POINT")) << out;
        EXPECT_EQ(std::string::npos, stop.find("BREAK CONDITION")) << out;
        EXPECT_NE(std::string::npos, stop.find("004004")) << out;
    }
}

// A halt typed just after a go whose program stops at once at its breakpoint, before the run control
// took that stop: the halt shows the breakpoint's stop, not the break key, and the fill after it is
// done (the halt left nothing standing that would skip it).
TEST_F(RunStopScriptTest, AHaltAfterTheProgramStoppedAtItsBreakpointShowsThatStop) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "break 0x4004\n"
                                          "go\n"
                                          "halt\n"
                                          "fill 0x600 4 0x55\n"
                                          "memory 0x600 4\n"
                                          "quit\n",
                                      status);
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ(std::string::npos, out.find("BREAK KEY")) << out;
    EXPECT_NE(std::string::npos, out.find("+++:BREAK POINT")) << out;
    // The stop came for its own reason, not the halt's, whichever came first: the halt says so.
    EXPECT_NE(std::string::npos, AnswerTo(out, "halt").find("halt: the program had stopped already, at PC=004004\n"))
        << out;
    EXPECT_EQ("FillMemory: 0x00000000 (No error)\n", AnswerTo(out, "fill 0x600 4 0x55")) << out;
    EXPECT_EQ("00000600  55 55 55 55\n", AnswerTo(out, "memory 0x600 4")) << out;
}

// Every road that writes the flash image back (a download, a go after a write into flash, with a
// start routine set and from a breakpoint, a reset, a disconnect, a connect that keeps the flash,
// quit) says "writing" and then its end, once each.
TEST_F(RunStopScriptTest, EachFlashWriteBackSaysItsEndOnce) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "write 0xFE00 0x12\n"
                                          "startstop\n"
                                          "dialog check 1227 1\n"
                                          "dialog type 1001 0x4010\n"
                                          "dialog ok\n"
                                          "break 0x4004\n"
                                          "go\n"
                                          "wait\n"
                                          "go\n"
                                          "wait\n"
                                          "write 0xFE01 0x12\n"
                                          "reset\n"
                                          "break remove -1\n"
                                          "go\n"
                                          "halt\n"
                                          "write 0xFE02 0x12\n"
                                          "disconnect\n"
                                          "connect\n"
                                          "dialog click 1223\n"
                                          "dialog ok\n"
                                          "write 0xFE03 0x12\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    std::istringstream lines(out);
    int open = 0, ends = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line == " Flash memory writing ... ") {
            EXPECT_EQ(0, open) << "a write-back began inside another\n" << out;
            open = 1;
        } else if (line == " Flash memory write end ") {
            EXPECT_EQ(1, open) << "an end without its write-back\n" << out;
            open = 0;
            ++ends;
        }
    }
    EXPECT_EQ(0, open) << out;
    EXPECT_GE(ends, 4) << out;
}

// A reset or a download while the program runs would stop it behind the user's back: both are
// refused, and the program runs on until it is halted. What the running target refuses says so,
// and what to do.
TEST_F(RunStopScriptTest, AResetOrADownloadWhileTheProgramRunsIsRefused) {
    const std::string halt = "the program is running: halt first (halt, or Ctrl-C at the console)\n";
    const struct {
        const char* line;
        int n; // the line's answer after the program's own download and reset
        std::string refusal;
    } cases[] = {
        {"reset", 1, "Reset: 0x80042001 (Not currently available): " + halt},
        {"download DemoB1X.mot", 1, "download: NotifyDownload: 0x80042001 (Not currently available): " + halt},
        {"break 0x4004", 0, "AddBreakpoint: 0x80042001 (Not currently available): " + halt},
        // The target's box comes after the console's line, and the result after the box.
        {"fill 0x600 4 0", 0,
         "fill: " + halt + "[TARNEXTESSEL] Not currently available\n  (ok; default ok)\n"
                           "FillMemory: 0x80042001 (Not currently available)\n"},
        {"go", 1, "Go: "},
        {"step into", 0, "StepIn: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        int status = -1;
        const std::string out = RunScript(std::string(kConnect) + kProgram + "go\n" + c.line + "\nquit\n", status);
        // The refusal fails the script's line (and ends the script); nothing stopped the program.
        EXPECT_NE(0, status) << out;
        const std::string answer = AnswerTo(out, c.line, c.n);
        EXPECT_EQ(0u, answer.find(c.refusal)) << out;
        EXPECT_NE(std::string::npos, answer.find(halt)) << out;
        EXPECT_EQ(std::string::npos, answer.find("RESET CPU")) << out;
        EXPECT_EQ(std::string::npos, answer.find("reset: PC=")) << out;
        // The program is halted only when the script ends.
        EXPECT_EQ(std::string::npos, answer.substr(0, answer.find("script stopped")).find("+++")) << out;
    }
}

// A reset after an erasing connect takes the vector the chip holds as every reset takes its vector:
// erased flash (all ones) on the B1X-102, where the device has no memory, and 0, in the I/O
// registers, on the devices whose vector the debugger keeps from a download. Each device says where
// it points and what to do. There is no instruction there: a step does not move and names no
// step end, and a step out ends there. A reset to a program's vector is an ordinary one.
TEST_F(RunStopScriptTest, AResetToAnErasedVectorSaysWhereItPointsOnEveryDevice) {
    // One device of each vector kind and width: the erased vector, a kept one on the 16-bit, the
    // 24-bit and the L devices.
    std::vector<Device> devices;
    for (const Device& d : InstalledDevices())
        if (d.name == "B1X-104" || d.name == "B1X-102" || d.name == "B1X-318" || d.name == "B1X-L64") devices.push_back(d);
    ASSERT_EQ(4u, devices.size());
    for (size_t i = 0; i < devices.size(); ++i) {
        const Device& d = devices[i];
        SCOPED_TRACE(d.name);
        std::string shown = d.group;
        if (const size_t at = shown.find("__"); at != std::string::npos) shown.replace(at, 2, "/");
        // The first device also steps from there, then takes a program and resets to its vector.
        const bool first = i == 0;
        // The B1X-102 also goes from there: it stops where its PC stood, one past its memory, and says so.
        const bool erased = d.name == "B1X-102";
        int status = -1;
        const std::string out =
            RunScript("board " + d.group + " " + d.name + "\nconnect\ndialog pick 1003 " + shown + "\ndialog pick 1222 " +
                          d.name + "\ndialog next\ndialog next\ndialog next\ndialog finish\nreset\n" +
                          (erased ? "go\nwait\n" : "") +
                          (first ? "step into\nstep out\ndownload RunDemo.mot\nreset\n" : "") + "quit\n",
                      status, true);
        ASSERT_EQ(0, status) << out;
        const std::string pc = d.name == "B1X-102" ? "0x0FFFFF" : "0x000000";
        const std::string said = AnswerTo(out, "reset");
        EXPECT_TRUE(Has(said, "The reset vector points to " + pc + ", where no program runs: ")) << out;
        EXPECT_TRUE(Has(said, "; set the PC with \"registers PC\" before a go or a step\n")) << out;
        if (erased) {
            EXPECT_TRUE(Has(AnswerTo(out, "wait"), "stopped at PC=0FFFFF\n")) << out;
        }
        if (!first) continue;
        // The target's report comes from its run worker: it may land after the stop line.
        const std::string steps[] = {AnswerTo(out, "step into") + AnswerTo(out, "step out"),
                                     AnswerTo(out, "step out") + AnswerTo(out, "download RunDemo.mot")};
        for (const std::string& stepped : steps) {
            EXPECT_TRUE(Has(stepped, ": the program did not move\n")) << out;
            EXPECT_TRUE(Has(stepped, "+++:ILLEGAL INSTRUCTION\n")) << out;
            EXPECT_FALSE(Has(stepped, "STEP END")) << out;
        }
        const std::string programmed = AnswerTo(out, "reset", 1);
        EXPECT_TRUE(Has(programmed, "reset: PC=")) << out;
        EXPECT_FALSE(Has(programmed, "where no program runs")) << out;
    }
}

// The devices whose boards failed to connect: the group named as the sheet shows it, the E2 data
// flash of the B1X/L group, the flash-write program of protocol type 0.
TEST_F(RunStopScriptTest, TheBoardsOfTheOfferedDevicesConnect) {
    const struct {
        const char* group;
        const char* device;
    } cases[] = {{"B1X/L", "B1X-L28"}, {"B1X-100", "B1X-102"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        int status = -1;
        const std::string out = RunScript(std::string("board ") + c.group + " " + c.device +
                                              "\n"
                                              "connect\n"
                                              "dialog pick 1003 " +
                                              c.group + "\ndialog pick 1222 " + c.device +
                                              "\n"
                                              "dialog next\n"
                                              "dialog next\n"
                                              "dialog next\n"
                                              "dialog finish\n"
                                              "memory 0x600 4\n"
                                              "quit\n",
                                          status);
        EXPECT_EQ(0, status) << out;
        EXPECT_NE(std::string::npos, AnswerTo(out, std::string("board ") + c.group + " " + c.device)
                                         .find(std::string("board: ") + c.device + " of " + c.group))
            << out;
        EXPECT_NE(std::string::npos, out.find("Initialize Tarnex Brindle1X: 0x00000000")) << out;
    }
}

// A script written with CR-LF line ends, and blanks after its lines, connects as any other: the
// dialog lines lose them before the dialog reads its words.
TEST_F(RunStopScriptTest, AScriptWithCrLfLineEndsAndTrailingBlanksConnects) {
    std::string script;
    for (char c : std::string(kConnect) + "memory 0x600 2\n")
        script += c == '\n' ? std::string(" \r\n") : std::string(1, c);
    int status = -1;
    const std::string out = RunScript(script, status);
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("Initialize Tarnex Brindle1X: 0x00000000 (No error)")) << out;
    EXPECT_NE(std::string::npos, out.find("00000600  ")) << out;
}

// A dialog line that cannot be done fails the script there, says what the open dialog has, and the
// dialog is cancelled: nothing goes on with a choice that was not made.
TEST_F(RunStopScriptTest, AFailingDialogLineStopsTheScriptAndSaysWhatTheDialogHas) {
    const std::string connected = std::string(kConnect) + "disconnect\nconnect\n";
    const struct {
        std::string script;
        std::string said;
        int line;
    } cases[] = {
        {"connect\ndialog pick 1003 NOPE\n", "  control 1003 has no item NOPE (its items: B1X-100, ", 2},
        {"connect\ndialog click 9999\n", "  no control 9999\n", 2},
        {"connect\ndialog frob\n", "  no dialog command frob (commands: show, ", 2},
        {"connect\ndialog type 1003 B1X-100\n", "  control 1003 is a drop-down list: pick one of its items (", 2},
        {"connect\ndialog page 9\n", "  this sheet has no page 9 (its pages: 0 to ", 2},
        // Once its choices are kept the sheet opens with OK and Cancel, not as a wizard.
        {connected + "dialog next\n", "  this sheet has no Next button (its buttons: OK, Cancel", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        int status = -1;
        const std::string out = RunScript(c.script + "dialog finish\necho never\n", status);
        EXPECT_EQ(1, status) << out;
        EXPECT_NE(std::string::npos, out.find(c.said)) << out;
        EXPECT_NE(std::string::npos, out.find("connect: cancelled (Tarnex Brindle1X is not connected)\n")) << out;
        EXPECT_NE(std::string::npos, out.find("script stopped at line " + std::to_string(c.line) + "\n")) << out;
        EXPECT_EQ(std::string::npos, out.find("never")) << out;
    }
}

// What fails says its cause, not a bare "Unspecified failure".
TEST_F(RunStopScriptTest, AFailureSaysItsCause) {
    const struct {
        std::string script;
        std::string line;
        std::string answer;
    } cases[] = {
        // Said before any sheet opens, with the names on offer.
        {"", "connect NoSuchTarget", "connect: no target NoSuchTarget (the targets: Tarnex Brindle1X)\n"},
        {"connect\n", "dialog cancel", "connect: cancelled (Tarnex Brindle1X is not connected)\n"},
        // A step out of the program's top level runs on: it says so, and how to stop it.
        {std::string(kConnect) + kProgram, "step out",
         "StepOut: 0x00000000 (No error)\nStepOut: the program is still running (halt, or Ctrl-C at the console, "
         "stops it)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        int status = -1;
        const std::string out =
            RunScript(c.script + c.line + "\necho never\n", status);
        EXPECT_EQ(1, status) << out;
        EXPECT_EQ(0u, AnswerTo(out, c.line).find(c.answer)) << out;
        EXPECT_EQ(std::string::npos, out.find("Unspecified failure")) << out;
        EXPECT_EQ(std::string::npos, out.find("never")) << out;
    }
    int status = -1;
    const std::string out = RunScript("connect NoSuchTarget\n", status);
    EXPECT_EQ(std::string::npos, out.find("[dialog]")) << out;
}

// What cannot be done now is refused with the reason, and the script stops there: a board of a
// device its group's file lacks (named by the file, each "/" of the group as "__"), a board while a
// target is connected, a halt of a program that does not run.
TEST_F(RunStopScriptTest, ABoardOrAHaltThatCannotBeDoneNowIsRefused) {
    const struct {
        std::string script;
        std::string line;
        std::string answer;
    } cases[] = {
        {"", "board B1X-100 B1X-999", "board: no device B1X-999 in B1X-100.cnf\n"},
        {"", "board B1X/L//M B1X-999", "board: no group B1X/L//M is installed (no file B1X__L____M.cnf)\n"},
        // The sheet does not offer a group of an earlier description format.
        {"", "board B1X-OLD B1X-001",
         "board: B1X-OLD.cnf has the description format version 1.00, which is not supported\n"},
        {kConnect, "board B1X-100 B1X-104", "board: disconnect first\n"},
        {kConnect, "halt", "halt: the target is not running\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        int status = -1;
        const std::string out = RunScript(c.script + c.line + "\necho never\n", status);
        EXPECT_EQ(1, status) << out;
        EXPECT_EQ(0u, AnswerTo(out, c.line).find(c.answer + "script stopped at line ")) << out;
    }
    // Without the simulated emulator (ZOR_USB=none) there is no board to put a device on.
    const std::string dir = platform::testing::MakeTempDir("nosimulator");
    platform::testing::WriteFile(dir + "/road.zs", "board B1X-100 B1X-104\necho never\n");
    int status = -1;
    const std::string out = platform::testing::RunCommand(
        "ZOR_USB=none " + platform::testing::ShellWord(platform::testing::BinDir() + "/zorhost") + " --script " +
            platform::testing::ShellWord(dir + "/road.zs"),
        status);
    EXPECT_EQ(1, status) << out;
    EXPECT_EQ(0u, AnswerTo(out, "board B1X-100 B1X-104")
                      .find("board: the USB stand-in has no simulator\nscript stopped at line 1\n"))
        << out;
}

} // namespace
