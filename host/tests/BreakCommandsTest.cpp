// The IDE's breakpoints through zorhost against the simulated board: the console sets, lists,
// disables, enables and removes PC breakpoints by cookie, the target refuses the 256th, cookies are
// never given twice, and the list comes back at the next run; a go stops at an enabled breakpoint
// of the downloaded program and runs past a disabled one, and at the place an edit moved it to. The
// target's breakpoint commands of the command window reach the same list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/tests/ScriptRoadSupport.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

using namespace hosttest;

// The stop reports of the output in their order: the break messages and the PCs shown.
std::vector<std::string> Stops(const std::string& out) {
    std::vector<std::string> stops;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t marker = line.find("+++:");
        const size_t pc = line.find("stopped at ");
        if (marker != std::string::npos) stops.push_back(line.substr(marker));
        if (pc != std::string::npos) stops.push_back(line.substr(pc));
    }
    return stops;
}

class BreakCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveTheList(); }
    void TearDown() override { RemoveTheList(); }
    static void RemoveTheList() { std::filesystem::remove(platform::ToUnixPath("C:\\ZOR\\Breakpoints.lst")); }
};

TEST_F(BreakCommandsTest, SetListDisableEnableAndRemoveByCookie) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) +
                                          "break list\n"
                                          "break 0x4100\n"
                                          "break 0x4200\n"
                                          "break disable 0\n"
                                          "break list\n"
                                          "break disable -1\n"
                                          "break list\n"
                                          "break enable -1\n"
                                          "break remove 0\n"
                                          "break 0x4300\n"
                                          "break list\n"
                                          "quit\n",
                                      status);
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("> break list\nIDE breakpoints: 0\ntarget break list:\n  (empty)\n> break 0x4100\n"
                                          "AddBreakpoint: 0x00000000 (No error)\ncookie 0\n"))
        << out;
    EXPECT_NE(std::string::npos, out.find("cookie 1\n")) << out;
    EXPECT_NE(std::string::npos, out.find("  cookie 0 at 0x00004100 disabled, the IDE's \"H'00004100\"")) << out;
    EXPECT_NE(std::string::npos, out.find("  0 BP #0 disabled at 0x00004100 Stop\n  1 BP #1 enabled at 0x00004200 Stop"))
        << out;
    // -1 changes every breakpoint whose state differs; the removed cookie is not given again.
    EXPECT_NE(std::string::npos, out.find("> break disable -1\nEnableBreakpoint: 0x00000000")) << out;
    EXPECT_NE(std::string::npos, out.find("  cookie 1 at 0x00004200 disabled, the IDE's")) << out;
    EXPECT_NE(std::string::npos, out.find("> break enable -1\nEnableBreakpoint: 0x00000000")) << out;
    EXPECT_NE(std::string::npos, out.find("> break remove 0\nRemoveBreakpoint: 0x00000000")) << out;
    EXPECT_NE(std::string::npos, out.find("> break 0x4300\nAddBreakpoint: 0x00000000 (No error)\ncookie 2\n")) << out;
    EXPECT_NE(std::string::npos, out.find("  0 BP #0 enabled at 0x00004200 Stop\n  1 BP #1 enabled at 0x00004300 Stop"))
        << out;
}

// A breakpoint keeps its cookie while it exists: a reconnection, whose target numbers its breakpoints
// afresh, changes none, and each cookie still reaches its own breakpoint. A second break at an address
// answers with the breakpoint that stands. While the program runs, a cookie the list does not have and
// one it has are each refused with one line that says why.
TEST_F(BreakCommandsTest, ABreakpointKeepsItsCookieAcrossAReconnection) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "break 0x4100\nbreak 0x4200\nbreak 0x4300\nbreak 0x4400\n"
                                          "break remove 0\nbreak remove 2\n"
                                          // The sheet comes again as one page, the device chosen.
                                          "disconnect\nconnect\ndialog ok\n"
                                          "break list\n"
                                          "break 0x4200\n"
                                          "break disable 3\n"
                                          "break list\n"
                                          "go\n"
                                          "fails break remove 0\n"
                                          "fails break remove 1\n"
                                          "halt\n"
                                          "quit\n",
                                      status);
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("breakpoints reinstated: 2 of 2\n")) << out;
    EXPECT_NE(std::string::npos, AnswerTo(out, "break list").find("  cookie 1 at 0x00004200 enabled")) << out;
    EXPECT_NE(std::string::npos, AnswerTo(out, "break list").find("  cookie 3 at 0x00004400 enabled")) << out;
    EXPECT_EQ("break: a breakpoint stands at 0x00004200 already (enabled)\ncookie 1\n", AnswerTo(out, "break 0x4200", 1));
    const std::string listed = AnswerTo(out, "break list", 1);
    EXPECT_NE(std::string::npos, listed.find("  cookie 1 at 0x00004200 enabled")) << listed;
    EXPECT_NE(std::string::npos, listed.find("  cookie 3 at 0x00004400 disabled")) << listed;
    EXPECT_NE(std::string::npos, listed.find("disabled at 0x00004400")) << "the target's own: " << listed;
    EXPECT_NE(std::string::npos, listed.find("enabled at 0x00004200")) << listed;
    EXPECT_EQ("break: no breakpoint has the cookie 0\nfails: refused, as expected\n", AnswerTo(out, "fails break remove 0"));
    const std::string running = AnswerTo(out, "fails break remove 1");
    EXPECT_EQ(0u, running.find("RemoveBreakpoint: ")) << running;
    EXPECT_NE(std::string::npos, running.find("the program is running: halt first")) << running;
    EXPECT_EQ(2, std::count(running.begin(), running.end(), '\n')) << "one line, then the fails line: " << running;
}

TEST_F(BreakCommandsTest, RefusalsStopTheScript) {
    struct Case {
        const char* line;
        const char* answer;
    } cases[] = {
        // A cookie the IDE's list does not have names no breakpoint: the target is not asked.
        {"break enable 7\n", "> break enable 7\nbreak: no breakpoint has the cookie 7\nscript stopped at line "},
        {"break remove 99\n", "\nbreak: no breakpoint has the cookie 99\n"},
        // A number no cookie can be is read, and refused as one the list does not have.
        {"fails break remove 0x80000000\nfails break remove 99999999999999999999\nbreak disable 0x80000000\n",
         "> fails break remove 0x80000000\nbreak: no breakpoint has the cookie 0x80000000\nfails: refused, as expected\n"
         "> fails break remove 99999999999999999999\nbreak: no breakpoint has the cookie 99999999999999999999\n"
         "fails: refused, as expected\n> break disable 0x80000000\nbreak: no breakpoint has the cookie 0x80000000\n"
         "script stopped at line "},
        // Above the device's last byte (its flash's, below the range the target tells), and in no memory
        // area of it: one text.
        {"break 0x100000\n", " (0x00100000 is outside the device's memory (its addresses end at 0x0000FFFF))\n"},
        {"break 0x1000\n", " (0x00001000 is outside the device's memory (none of its memory areas holds it))\n"},
        // Memory that takes no breakpoint: the data flash, the emulator's own area, the I/O registers.
        // The target's refusal says where and why itself.
        {"break 0x2000\n", "(0x00002000 takes no breakpoint: it is in the data flash or memory the emulator keeps for "
                           "itself; breakpoints go into the program flash and the user's RAM)\nscript stopped at line "},
        {"break 0xF000\n", "(0x0000F000 takes no breakpoint: it is in the data flash"},
        {"break 0x100\n", "(0x00000100 is in the device's I/O registers, where no program runs)\nscript stopped at line "},
        {"wait\n", "wait: the target is not running"},       // nothing was started
        // Refused for all of none, or for a breakpoint that is there (already enabled): the cause
        // the list shows, no word of a missing cookie. (The run keeps its breakpoint list.)
        {"break remove -1\n", "> break remove -1\nbreak: there is no breakpoint\nscript stopped at line "},
        {"break 0x4100\nbreak enable 0\n", "> break enable 0\nbreak: the breakpoint is enabled already\n"
                                           "script stopped at line "},
        {"break 0x4100\nbreak disable -1\nbreak disable -1\n",
         "> break disable -1\nbreak: every breakpoint is disabled already\nscript stopped at line "},
    };
    for (const Case& c : cases) {
        int status = -1;
        const std::string out = RunScript(std::string(kConnect) + c.line + "quit\n", status);
        EXPECT_EQ(1, status) << out;
        EXPECT_NE(std::string::npos, out.find(c.answer)) << out;
    }
    RemoveTheList(); // the last case's breakpoint
    // Without a target: the IDE's list is there, the target's is not; a wrong word is a usage error.
    int status = -1;
    const std::string out = RunScript("break list\nbreak lots\nquit\n", status);
    EXPECT_EQ(1, status) << out;
    EXPECT_NE(std::string::npos, out.find("IDE breakpoints: 0\nbreak list: no target break list")) << out;
    EXPECT_NE(std::string::npos, out.find("> break lots\nusage: break ADDRESS|list")) << out;
}

TEST_F(BreakCommandsTest, The256thIsRefusedAndTheListReturnsAtTheNextRun) {
    std::string script = kConnect;
    for (int i = 0; i < 256; ++i)
        script += "break " + std::to_string(0x4000 + 2 * i) + "\n";
    script += "quit\n";
    int status = -1;
    std::string out = RunScript(script, status);
    EXPECT_EQ(1, status);
    EXPECT_NE(std::string::npos, out.find("cookie 254\n")) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    EXPECT_NE(std::string::npos, out.find("> break 16894\nAddBreakpoint: 0x80042023 (Table full)"))
        << out.substr(out.size() - 2000);

    out = RunScript(std::string(kConnect) + "break disable 3\nquit\n", status);
    EXPECT_NE(std::string::npos, out.find("breakpoints reinstated: 255 of 255")) << out.substr(0, 3000);
    // The disabled one comes back disabled, the others enabled, with new cookies.
    out = RunScript(std::string(kConnect) + "break list\nquit\n", status);
    EXPECT_EQ(0, status);
    EXPECT_NE(std::string::npos, out.find("  3 BP #3 disabled at 0x00004006 Stop")) << out.substr(0, 4000);
    EXPECT_NE(std::string::npos, out.find("  4 BP #4 enabled at 0x00004008 Stop")) << out.substr(0, 4000);
}

// A breakpoint the device does not take at the connect stays in the IDE's list, said so, with a
// cookie of its own: it is saved and given again at the next connect; -1 disables, enables and removes it
// with the others (with none held by the target, without asking the target).
TEST_F(BreakCommandsTest, ABreakpointTheTargetRefusesAtTheConnectStaysInTheList) {
    const std::string file = platform::ToUnixPath("C:\\ZOR\\Breakpoints.lst");
    const std::string refused = "00100000 {5E1F0A42-7C3B-4D19-A2E8-3B6C9D04F117} 1 H'00100000\n";
    const std::string taken = "00004100 {5E1F0A42-7C3B-4D19-A2E8-3B6C9D04F117} 0 H'00004100\n";
    platform::testing::WriteFile(file, taken + refused);
    int status = -1;
    std::string out = RunScript(std::string(kConnect) + "break list\nquit\n", status);
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("breakpoints reinstated: 1 of 2\n"
                                          "breakpoint at 0x00100000 kept in the IDE's list, not in the target\n"))
        << out;
    EXPECT_NE(std::string::npos, out.find("  cookie 1 at 0x00100000 enabled, the IDE's \"H'00100000\", not in the target\n"))
        << out;
    EXPECT_NE(std::string::npos, out.find("  0 BP #0 disabled at 0x00004100 Stop\n")) << out;
    EXPECT_EQ(taken + refused, platform::testing::ReadFile(file));

    // Again at the next connect; -1 reaches it too.
    out = RunScript(std::string(kConnect) + "break disable -1\nbreak list\nbreak enable -1\nbreak list\n"
                                            "break remove -1\nbreak list\nquit\n",
                    status);
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("breakpoints reinstated: 1 of 2\n")) << out;
    EXPECT_NE(std::string::npos, out.find("  cookie 1 at 0x00100000 disabled, the IDE's")) << out;
    EXPECT_NE(std::string::npos, out.find("  cookie 1 at 0x00100000 enabled, the IDE's")) << out;
    EXPECT_NE(std::string::npos, out.find("> break remove -1\nRemoveBreakpoint: 0x00000000 (No error)\n"
                                          "> break list\nIDE breakpoints: 0\n"))
        << out;
    EXPECT_EQ("", platform::testing::ReadFile(file));

    // Held by the list alone.
    platform::testing::WriteFile(file, refused);
    out = RunScript(std::string(kConnect) + "break disable -1\nbreak disable -1\nbreak remove -1\nbreak list\nquit\n",
                    status);
    EXPECT_EQ(1, status) << out;
    EXPECT_NE(std::string::npos, out.find("breakpoints reinstated: 0 of 1\n")) << out;
    EXPECT_NE(std::string::npos, out.find("> break disable -1\nEnableBreakpoint: 0x00000000 (No error)\n"
                                          "> break disable -1\nbreak: every breakpoint is disabled already\n"))
        << out;
    out = RunScript(std::string(kConnect) + "break remove -1\nbreak list\nquit\n", status);
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("> break remove -1\nRemoveBreakpoint: 0x00000000 (No error)\n"
                                          "> break list\nIDE breakpoints: 0\n"))
        << out;
}

// A saved line that is no breakpoint is said on the console's own output before the first command,
// sets nothing, and stays in the file with the breakpoints this run saves.
TEST_F(BreakCommandsTest, ADamagedLineOfTheListIsSaidAndKept) {
    const std::string file = platform::ToUnixPath("C:\\ZOR\\Breakpoints.lst");
    const std::string damaged = "4x00 {5E1F0A42-7C3B-4D19-A2E8-3B6C9D04F117} 1 mistyped";
    platform::testing::WriteFile(file, damaged + "\n");
    const std::string dir = platform::testing::MakeTempDir("script");
    platform::testing::WriteFile(dir + "/road.zs", std::string(kConnect) + "break list\nbreak 0x4100\nquit\n");
    int status = -1;
    // Only the console's own output is read; what goes to the error stream stays in the test's folder.
    const std::string out = platform::testing::RunCommand(
        platform::testing::ShellWord(platform::testing::BinDir() + "/zorhost") + " --script " +
            platform::testing::ShellWord(dir + "/road.zs") + " 2>" + platform::testing::ShellWord(dir + "/errors"),
        status, false);
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("zorhost: Breakpoints.lst line 1: the address is not hexadecimal; no "
                                          "breakpoint is set from it, and the file keeps it as it stands\n"))
        << out;
    EXPECT_LT(out.find("Breakpoints.lst line 1"), out.find("> connect")) << out;
    EXPECT_NE(std::string::npos, out.find("IDE breakpoints: 0\n")) << out;
    EXPECT_EQ("00004100 {5E1F0A42-7C3B-4D19-A2E8-3B6C9D04F117} 1 H'00004100\n" + damaged + "\n",
              platform::testing::ReadFile(file));
}

// A breakpoint list that cannot be written at the end of the run is said, and fails the run.
TEST_F(BreakCommandsTest, AListThatCannotBeSavedFailsTheRun) {
    const std::string file = platform::ToUnixPath("C:\\ZOR\\Breakpoints.lst");
    // A folder in the file's place.
    std::filesystem::create_directories(file);
    int status = -1;
    std::string out = RunScript(std::string(kConnect) + "break 0x4100\nquit\n", status);
    std::filesystem::remove(file);
    EXPECT_EQ(1, status) << out;
    EXPECT_NE(std::string::npos, out.find("zorhost: cannot save the breakpoints to " + file +
                                          " (it could not be read whole and is kept as it stands)\n"))
        << out;

    // Written, the same run ends well and its list comes back.
    out = RunScript(std::string(kConnect) + "break 0x4100\nquit\n", status);
    EXPECT_EQ(0, status) << out;
    out = RunScript(std::string(kConnect) + "break list\nquit\n", status);
    EXPECT_NE(std::string::npos, out.find("  0 BP #0 enabled at 0x00004100 Stop")) << out;
}

// Go stops at an enabled breakpoint and shows the PC there; disabled (by its cookie or by -1) the
// program runs past it until it is halted; enabled again it stops the next go.
TEST_F(BreakCommandsTest, GoStopsAtAnEnabledBreakpointAndRunsPastADisabledOne) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "break 0x4004\n"
                                          "go\n"
                                          "wait\n"
                                          "break disable 0\n"
                                          "go\n"
                                          "halt\n"
                                          "break enable 0\n"
                                          "go\n"
                                          "wait\n"
                                          "break disable -1\n"
                                          "go\n"
                                          "halt\n"
                                          "break enable -1\n"
                                          "go\n"
                                          "wait\n"
                                          "quit\n",
                                      status);
    EXPECT_EQ(0, status) << out;
    std::vector<std::string> stops = Stops(out);
    // A halt stops wherever the loop stands: only its break key counts.
    for (size_t i = 1; i < stops.size(); ++i)
        if (stops[i - 1] == "+++:BREAK KEY") stops[i] = "stopped at (halted)";
    const std::vector<std::string> expected = {
        "+++:BREAK POINT", "stopped at PC=004004", "+++:BREAK KEY", "stopped at (halted)",
        "+++:BREAK POINT", "stopped at PC=004004", "+++:BREAK KEY", "stopped at (halted)",
        "+++:BREAK POINT", "stopped at PC=004004",
    };
    EXPECT_EQ(expected, stops) << out;
}

// The breakpoint window's edit opens the "Set Break" sheet on the item: a new address there moves
// the breakpoint, in the IDE's list too, and the go stops at the new place.
TEST_F(BreakCommandsTest, AnItemEditedInTheSetBreakSheetMovesTheStop) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "break 0x4004\n"
                                          "breakitem edit 0 0\n"
                                          "dialog type 1002 H'00004001\n"
                                          "dialog ok\n"
                                          "break list\n"
                                          "go\n"
                                          "wait\n"
                                          "quit\n",
                                      status);
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ((std::vector<std::string>{"+++:BREAK POINT", "stopped at PC=004001"}), Stops(out)) << out;
    EXPECT_EQ(std::string::npos, out.find("0x00004004")) << out;
}

// The IDE's breakpoint of one session is set again at the next one, where the go stops at it.
TEST_F(BreakCommandsTest, ABreakpointOfTheLastSessionStopsTheGo) {
    int status = -1;
    std::string out = RunScript(std::string(kConnect) + "break 0x4004\nquit\n", status);
    ASSERT_EQ(0, status) << out;
    out = RunScript(std::string(kConnect) + kProgram + "go\nwait\nquit\n", status);
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("breakpoints reinstated: 1 of 1")) << out;
    EXPECT_EQ((std::vector<std::string>{"+++:BREAK POINT", "stopped at PC=004004"}), Stops(out)) << out;
}

// The target's own commands typed into the command window: bp reaches the IDE's list and the go
// stops there, be disables one, bd lists them through the IDE's breakpoint list, bc removes them;
// while the program runs the listing answers and a change is refused.
TEST_F(BreakCommandsTest, TheTargetsBreakpointCommandsInTheCommandWindow) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "cmd bp 0x4100\n"
                                          "cmd bp 0x4004\n"
                                          "cmd be 0x4100 d\n"
                                          "break list\n"
                                          "cmd bd\n"
                                          "go\n"
                                          "wait\n"
                                          "cmd bc 0x4100\n"
                                          "cmd bd\n"
                                          "cmd bc\n"
                                          "go\n"
                                          "cmd bd\n"
                                          "cmd bp 0x4004\n"
                                          "halt\n",
                                      status);
    // The refusal ends the script.
    EXPECT_EQ(1, status) << out;
    EXPECT_NE(std::string::npos, out.find("IDE breakpoints: 2\n  cookie 0 at 0x00004100 disabled, the target's \"")) << out;
    EXPECT_NE(std::string::npos, out.find("  cookie 1 at 0x00004004 enabled, the target's \"")) << out;
    EXPECT_NE(std::string::npos, out.find("> cmd bd\nH'00004004 Enable\nH'00004100 Disable\n> go")) << out;
    EXPECT_NE(std::string::npos, out.find("stopped at PC=004004")) << out;
    EXPECT_NE(std::string::npos, out.find("> cmd bc 0x4100\n> cmd bd\nH'00004004 Enable\n> cmd bc\n> go")) << out;
    // While the program runs the listing still answers (the emulator's messages may come between);
    // a change is refused.
    const size_t running = out.find("> cmd bc\n> go");
    ASSERT_NE(std::string::npos, running) << out;
    const size_t listed = out.find("No Break\n", running);
    EXPECT_NE(std::string::npos, listed) << out;
    const size_t typed = out.find("> cmd bp 0x4004\n", running);
    ASSERT_NE(std::string::npos, typed) << out;
    const size_t refused = out.find("Not currently available: the program is running; halt it first\n", typed);
    EXPECT_NE(std::string::npos, refused) << out;
    EXPECT_LT(listed, refused) << out;
    EXPECT_EQ(std::string::npos, out.find("> halt")) << out;
}

} // namespace
