// The everyday loop as a person types it at `zorhost --script` on the installed devices: break
// conditions and a breakpoint in one loop, a go after each stop, and every go stops at the next
// stop the program meets, the first condition channel included; a step and the register display
// say what they did.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/tests/InstalledDevices.h"
#include "host/tests/ScriptRoadSupport.h"
#include "host/tests/TextChecks.h"
#include "platform/testing/TempRoot.h"
#include "sim/RunModel.h"

namespace runscript {

using namespace hosttest;

struct Row {
    const char* group; // the description file's name
    const char* shown; // the group as the Emulator Setting sheet shows it
    const char* device;
    int channels; // the conditions the loop takes, one a reached instruction
};
const Row kRows[] = {
    {"B1X-100", "B1X-100", "B1X-102", 2},  {"B1X-100", "B1X-100", "B1X-108E", 5}, {"B1X-300", "B1X-300", "B1X-304", 2},
    {"B1X-300", "B1X-300", "B1X-318", 5},  {"B1X__L", "B1X/L", "B1X-L64", 5},
};

// The loop's instructions in the order a run from its start meets them (InstalledDevices.h).
constexpr unsigned kMet[] = {kCall, kRoutine, kRoutine + 1, kRoutine + 2, kAfterCall};

std::string ConnectTo(const Row& row) {
    return std::string("board ") + row.group + " " + row.device + "\nconnect\ndialog pick 1003 " + row.shown +
           "\ndialog pick 1222 " + row.device + "\ndialog next\ndialog next\ndialog next\ndialog finish\n";
}

// The loop on the device with the routine of the bytes given, downloaded and reset, PC where the
// reset left it.
std::string LoopWithRoutine(const Row& row, const Facts& f, const std::vector<unsigned char>& routine) {
    const std::string dir = platform::testing::MakeTempDir("loop");
    platform::testing::WriteFile(dir + "/loop.mot",
                                 S2(f.base, LoopBytes(f.base)) + S2(f.base + kRoutine, routine) + "S804000000FB\r\n");
    return ConnectTo(row) + "download " + dir + "/loop.mot\nreset\n";
}

// The loop on the device, stopped at its start with nothing set.
std::string LoopAtItsStart(const Row& row, const Facts& f) {
    return LoopWithRoutine(row, f, kRoutineBytes) + "registers PC " + f.At(0) + "\n";
}

// The scripts run side by side (each waits on its board most of the time): each one's exit status
// and what it printed, in order.
std::vector<std::pair<int, std::string>> RunScriptsSideBySide(const std::vector<std::string>& scripts,
                                                              const std::string& environment) {
    std::vector<std::future<std::pair<int, std::string>>> runs;
    for (const std::string& script : scripts)
        runs.push_back(std::async(std::launch::async, [script, environment] {
            int status = -1;
            std::string out = RunScript(script, status, true, environment);
            return std::make_pair(status, out);
        }));
    std::vector<std::pair<int, std::string>> outs;
    for (auto& run : runs)
        outs.push_back(run.get());
    return outs;
}

// What the n-th go and the wait after it said.
std::string Stop(const std::string& out, int n) {
    return AnswerTo(out, "go", n) + AnswerTo(out, "wait", n);
}

// Conditions on channels 1 to n, channel k at the k-th instruction the loop meets counted from the
// second: a go from each stop stops at the next one, channel 1's among them, turn after turn. Then
// one breakpoint beside condition 1: each go from the one stops at the other.
TEST(RunControlScript, EveryGoStopsAtTheNextStopTheLoopMeets) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.device);
        const Facts f(Device{row.group, row.device});
        std::string script = LoopAtItsStart(row, f);
        // Channel 1 where the loop comes second, the others after it in turn, wrapping: the first go
        // stops at the last channel.
        std::vector<int> order; // the channel of each stop, in the order met
        for (int k = 0; k < row.channels; ++k) {
            const int channel = (k + row.channels - 1) % row.channels + 1;
            script += "cmd bcs channel " + std::to_string(channel) + " address " + f.At(kMet[k]) + "\n";
            order.push_back(channel);
        }
        const int goes = 2 * row.channels + 1;
        for (int i = 0; i < goes; ++i)
            script += "go\nwait\n";
        script += "cmd bcd\n";
        // Condition 1 alone, at the routine's second instruction, and a breakpoint after the call.
        for (int channel = row.channels; channel > 1; --channel)
            script += "cmd bcc channel " + std::to_string(channel) + "\n";
        script += "cmd bcs channel 1 address " + f.At(kRoutine + 1) + "\nbreak " + f.At(kAfterCall) + "\n";
        constexpr int kTurns = 5;
        for (int i = 0; i < kTurns; ++i)
            script += "go\nwait\n";
        int status = -1;
        const std::string out = RunScript(script + "quit\n", status, true);
        ASSERT_EQ(0, status) << out;
        for (int i = 0; i < goes; ++i) {
            const int k = i % row.channels;
            const std::string said = Stop(out, i);
            EXPECT_TRUE(Has(said, "stopped at " + f.Pc(kMet[k]))) << "go " << i << ":\n" << said << out;
            EXPECT_TRUE(Has(said, "+++:BREAK CONDITION " + std::to_string(order[size_t(k)]) + "\n"))
                << "go " << i << ":\n" << said;
        }
        EXPECT_TRUE(Has(AnswerTo(out, "cmd bcd"), ": Enable ")) << out;
        for (int i = 0; i < kTurns; ++i) {
            const bool condition = i % 2 == 0;
            const std::string said = Stop(out, goes + i);
            EXPECT_TRUE(Has(said, "stopped at " + f.Pc(condition ? kRoutine + 1 : kAfterCall)))
                << "turn " << i << ":\n" << said << out;
            EXPECT_TRUE(Has(said, condition ? "+++:BREAK CONDITION 1\n" : "+++:BREAK POINT\n")) << "turn " << i << ":\n"
                                                                                                   << said;
        }
    }
}

// A step whose instruction did not run (two zero bytes: the break code) says that the program did
// not move, and names no step end; one that ran says where it went. While the program runs the
// register display says whose values it shows.
TEST(RunControlScript, AStepThatDidNotMoveAndTheRegistersOfARunningProgramSaySo) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "fill 0x500 4 0\n"
                                          "registers PC 0x500\n"
                                          "step into\n"
                                          "registers PC 0x4000\n"
                                          "step into\n"
                                          "go\n"
                                          "registers\n"
                                          "halt\n"
                                          "registers\n"
                                          "quit\n",
                                      status, true);
    ASSERT_EQ(0, status) << out;
    // The target's report comes from its run worker: it may land after the stop line.
    const std::string still = AnswerTo(out, "step into", 0) + AnswerTo(out, "registers PC 0x4000");
    EXPECT_TRUE(Has(still, "stopped at PC=000500: the program did not move\n")) << out;
    EXPECT_TRUE(Has(still, "+++:ILLEGAL INSTRUCTION\n")) << out;
    EXPECT_FALSE(Has(still, "ONE STEP END")) << out;
    const std::string moved = AnswerTo(out, "step into", 1) + AnswerTo(out, "go");
    EXPECT_TRUE(Has(moved, "stopped at PC=004001\n")) << out;
    EXPECT_TRUE(Has(moved, "+++:ONE STEP END\n")) << out;
    EXPECT_FALSE(Has(moved, "did not move")) << out;
    EXPECT_EQ(0u, AnswerTo(out, "registers", 0).find("registers: the program is running: the values of its last stop\n"
                                                     "0R0  ")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "registers", 0), "PC   004001")) << out;
    EXPECT_EQ(0u, AnswerTo(out, "registers", 1).find("0R0  ")) << out;
}

// A routine that holds a break code of its own (no breakpoint of ours there), followed by a byte that
// is not zero: every road onto it stops there and says so. A step at it does not move and names no
// step end, a step out from the routine ends there instead of running on, a step over the call and
// a go stop there, and a go from there stops at once, a breakpoint set on it too. (The 24-bit
// devices, whose break code is 08, meet it in the run-control model.)
TEST(RunControlScript, EveryRoadOntoABreakCodeTheProgramHoldsStopsThere) {
    const Row& row = kRows[2];
    ASSERT_STREQ("B1X-304", row.device);
    const Facts f(Device{row.group, row.device});
    const std::string script = LoopWithRoutine(row, f, {0x04, 0x00, 0x04, 0xF3}) + "registers PC " + f.At(kCall) +
                               "\nstep into\nstep out\nregisters PC " + f.At(kCall) +
                               "\nstep into\nstep into\nstep into\nstep over\nregisters PC " + f.At(kCall) +
                               "\nstep over\nregisters PC " + f.At(0) + "\ngo\nwait\ngo\nwait\nbreak " +
                               f.At(kRoutine + 1) + "\ngo\nwait\nquit\n";
    int status = -1;
    const std::string out = RunScript(script, status, true);
    ASSERT_EQ(0, status) << out;
    const std::string at = "stopped at " + f.Pc(kRoutine + 1);
    const struct {
        const char* line;
        int n;
        std::string said;
    } stops[] = {
        {"step out", 0, at + "\n"},
        {"step into", 3, at + ": the program did not move\n"},
        {"step over", 0, at + ": the program did not move\n"},
        {"step over", 1, at + "\n"},
        {"go", 0, at + "\n"},
        {"go", 1, at + "\n"},
        {"go", 2, at + "\n"},
    };
    for (const auto& stop : stops) {
        // The target's report comes from its run worker: it may land after the stop line.
        const std::string said = std::string(stop.line) == "go" ? Stop(out, stop.n) : AnswerTo(out, stop.line, stop.n);
        EXPECT_TRUE(Has(said, stop.said)) << stop.line << " " << stop.n << ":\n" << out;
        EXPECT_TRUE(Has(said, "+++:ILLEGAL INSTRUCTION\n")) << stop.line << " " << stop.n << ":\n" << out;
        EXPECT_FALSE(Has(said, "STEP END")) << stop.line << " " << stop.n << ":\n" << out;
        EXPECT_FALSE(Has(said, "still running")) << stop.line << " " << stop.n << ":\n" << out;
    }
    // The step onto it ended as steps do.
    const std::string onto = AnswerTo(out, "step into", 2) + AnswerTo(out, "step into", 3);
    EXPECT_TRUE(Has(onto, at + "\n")) << out;
    EXPECT_TRUE(Has(onto, "+++:ONE STEP END\n")) << out;
}

// On the B1X-318 the debugger tells calls and returns by the 24-bit devices' own opcodes, which its
// simulated processor runs: a step over each of their three calls ends after it, and a step out
// from anywhere in a routine ends in its caller, past the calls the routine makes itself.
TEST(RunControlScript, StepOverAndOutOnTheTwentyFourBitDevice) {
    const Row& row = kRows[3];
    ASSERT_STREQ("B1X-318", row.device);
    const Facts f(Device{row.group, row.device});
    const unsigned b = f.base;
    // base: a no-operation, the 24-bit call of base + 0x10, a no-operation (base + 5), a jump back;
    // base + 0x10: a no-operation, the short relative call (base + 0x11) and the 16-bit relative
    // call (base + 0x13) of the routine at base + 0x20, a return (base + 0x16); base + 0x20: a
    // no-operation and a return.
    const std::vector<unsigned char> loop = {0x04, 0xCD, (unsigned char)(b + 0x10), (unsigned char)(b >> 8),
                                             (unsigned char)(b >> 16), 0x04, 0xFE, 0xF8};
    const std::vector<unsigned char> routine = {0x04, 0xDD, 0x0D, 0xCF, 0x0A, 0x00, 0xDF};
    const std::string dir = platform::testing::MakeTempDir("calls");
    platform::testing::WriteFile(dir + "/calls.mot", S2(b, loop) + S2(b + 0x10, routine) +
                                                          S2(b + 0x20, {0x04, 0xDF}) + "S804000000FB\r\n");
    const std::string script = ConnectTo(row) + "download " + dir + "/calls.mot\nreset\nregisters PC " + f.At(0) +
                               "\nstep over\nstep over\nregisters PC " + f.At(1) +
                               "\nstep into\nstep out\nregisters PC " + f.At(1) +
                               "\nstep into\nstep over\nstep over\nstep over\nstep out\nregisters\nquit\n";
    int status = -1;
    const std::string out = RunScript(script, status, true);
    ASSERT_EQ(0, status) << out;
    const struct {
        const char* line;
        int n;
        unsigned at;
    } stops[] = {
        {"step over", 0, 1},    {"step over", 1, 5},    {"step into", 0, 0x10}, {"step out", 0, 5},
        {"step into", 1, 0x10}, {"step over", 2, 0x11}, {"step over", 3, 0x13}, {"step over", 4, 0x16},
        {"step out", 1, 5},
    };
    for (const auto& stop : stops)
        EXPECT_TRUE(Has(AnswerTo(out, stop.line, stop.n), "stopped at " + f.Pc(stop.at) + "\n"))
            << stop.line << " " << stop.n << ":\n" << out;
    // Every call's return address was taken off the stack again.
    const std::string first = AnswerTo(out, "registers PC " + f.At(0)), last = AnswerTo(out, "registers");
    const size_t at = first.find("ISP ");
    ASSERT_NE(std::string::npos, at) << out;
    EXPECT_TRUE(Has(last, first.substr(at, 8))) << out;
}

// A go from a breakpoint whose first instruction, a call, writes a stack byte that an access
// condition watches stops at once, in the routine. What that go found at its start was for it
// alone: the steps after it do not write the breakpoint's code back at each stop (each would cost
// a flash write-back), and a step over the call still ends after it.
TEST(RunControlScript, AGoStoppedByItsFirstInstructionLeavesNothingToTheSteps) {
    const Row& row = kRows[2];
    ASSERT_STREQ("B1X-304", row.device);
    const Facts f(Device{row.group, row.device});
    constexpr int kSteps = 6;
    std::string script = LoopAtItsStart(row, f) + "registers PC " + f.At(kCall) + "\nregisters ISP 0x600\nbreak " +
                         f.At(kCall) + "\ncmd bcs channel 3 address 0x5FF access direction write\ngo\nwait\n"
                         "cmd bcc channel 3\n";
    for (int i = 0; i < kSteps; ++i)
        script += "step into\n";
    script += "step over\nquit\n";
    int status = -1;
    const std::string out = RunScript(script, status, true);
    ASSERT_EQ(0, status) << out;
    const std::string go = AnswerTo(out, "go") + AnswerTo(out, "wait");
    EXPECT_TRUE(Has(go, "stopped at " + f.Pc(kRoutine) + "\n")) << out;
    EXPECT_TRUE(Has(go, "+++:BREAK CONDITION 3\n")) << out;
    // The routine, the instruction after the call, the jump back, the loop's start, the call.
    constexpr unsigned kInto[kSteps] = {kRoutine + 1, kRoutine + 2, kAfterCall, kAfterCall + 1, 0, kCall};
    for (int i = 0; i < kSteps; ++i)
        EXPECT_TRUE(Has(AnswerTo(out, "step into", i), "stopped at " + f.Pc(kInto[i]) + "\n")) << i << ":\n" << out;
    EXPECT_TRUE(Has(AnswerTo(out, "step over"), "stopped at " + f.Pc(kAfterCall) + "\n")) << out;
    // The break code the go's stop put back is taken out once, by the first step over it; the
    // write-back's lines may land late, so a few are allowed, never one for each step.
    const size_t from = out.find("> wait\n");
    ASSERT_NE(std::string::npos, from) << out;
    size_t writes = 0;
    for (size_t at = out.find(" Flash memory writing ... ", from); at != std::string::npos;
         at = out.find(" Flash memory writing ... ", at + 1))
        ++writes;
    EXPECT_LT(writes, 3u) << out;
}

// On the B1X-108E, two gos with the branch trace on: the first calls the routine and stops at its
// breakpoint; the second, from there, runs the routine's flag store alone (the debugger carries it
// out itself) and stops on the condition where it led, with no branch taken. Its trace is its own:
// no row of the go before.
TEST(RunControlScript, AGoThatTakesNoBranchShowsNoBranchOfTheGoBefore) {
    const Row& row = kRows[1];
    ASSERT_STREQ("B1X-108E", row.device);
    const Facts f(Device{row.group, row.device});
    int status = -1;
    const std::string out =
        RunScript(LoopWithRoutine(row, f, {0x7B, 0xB0, 0x04, 0xF3}) + "registers PC " + f.At(0) +
                      "\nregisters ISP 0x600\ncmd et type br\nbreak " + f.At(kRoutine) + "\ngo\nwait\ntrace\n"
                      "cmd bcs channel 1 address " + Hex(f.base + kRoutine + 2) + "\ngo\nwait\ntrace\nquit\n",
                  status, true);
    ASSERT_EQ(0, status) << out;
    EXPECT_TRUE(Has(Stop(out, 0), "stopped at " + f.Pc(kRoutine) + "\n")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "trace", 0), "CALL " + Hex(f.base + kRoutine, 5))) << out;
    EXPECT_TRUE(Has(Stop(out, 1), "+++:BREAK CONDITION 1\nstopped at " + f.Pc(kRoutine + 2) + "\n")) << out;
    const std::string second = AnswerTo(out, "trace", 1);
    EXPECT_TRUE(Has(second, "[Trace] 0 of ")) << out;
    EXPECT_FALSE(Has(second, "BRANCH")) << out;
    EXPECT_FALSE(Has(second, "DESTINATION")) << out;
}

} // namespace runscript

namespace runscript {

// The instructions the debugger carries out itself at a step or a go's first instruction (a flag
// load or store through a register, the interrupt table's base in two halves) in a loop: at the base
// a no-operation, the instruction at base + 1, a no-operation after it and a jump back to the base.
struct Carried {
    const char* what;
    std::vector<unsigned char> bytes;
};
const Carried kCarried[] = {
    {"flag store", {0x7B, 0xB0}},
    {"flag load", {0x7A, 0xB1}},
    {"interrupt table base", {0xEB, 0x20, 0x00, 0x00, 0xEB, 0x10, 0x00, 0x00}},
};

// A go from a stop on an instruction carried out here goes on from where it led with every stop in
// place: a condition on the next instruction stops it there, and the go after that comes round to
// the stop on the carried instruction again, turn after turn; the same with a condition in place of
// the breakpoint. On each device kind, each instruction.
TEST(RunControlScript, AGoFromAnInstructionCarriedOutHereMeetsTheNextStop) {
    constexpr int kGoes = 4;
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const Row& row = kRows[i];
        const Carried& carried = kCarried[i % std::size(kCarried)];
        SCOPED_TRACE(std::string(row.device) + ", " + carried.what);
        const Facts f(Device{row.group, row.device});
        const unsigned next = 1 + unsigned(carried.bytes.size());
        std::vector<unsigned char> loop = {0x04};
        loop.insert(loop.end(), carried.bytes.begin(), carried.bytes.end());
        loop.push_back(0x04);
        loop.push_back(0xFE);
        loop.push_back((unsigned char)(-int(next + 3)));
        const std::string dir = platform::testing::MakeTempDir("carried");
        platform::testing::WriteFile(dir + "/carried.mot", S2(f.base, loop) + "S804000000FB\r\n");
        std::string script = ConnectTo(row) + "download " + dir + "/carried.mot\nreset\nregisters PC " + f.At(0) +
                             "\nbreak " + f.At(1) + "\ncmd bcs channel 1 address " + f.At(next) + "\n";
        for (int g = 0; g < kGoes; ++g)
            script += "go\nwait\n";
        script += "break remove -1\nregisters PC " + f.At(0) + "\ncmd bcs channel 2 address " + f.At(1) + "\n";
        for (int g = 0; g < kGoes; ++g)
            script += "go\nwait\n";
        int status = -1;
        const std::string out = RunScript(script + "quit\n", status, true);
        ASSERT_EQ(0, status) << out;
        for (int g = 0; g < 2 * kGoes; ++g) {
            const bool atCarried = g % 2 == 0;
            const std::string said = Stop(out, g);
            const std::string cause = !atCarried ? "+++:BREAK CONDITION 1\n"
                                      : g < kGoes ? "+++:BREAK POINT\n"
                                                  : "+++:BREAK CONDITION 2\n";
            EXPECT_TRUE(Has(said, "stopped at " + f.Pc(atCarried ? 1 : next) + "\n")) << "go " << g << ":\n" << out;
            EXPECT_TRUE(Has(said, cause)) << "go " << g << ":\n" << said;
        }
    }
}

// The demonstration loads the interrupt table base by a pair of instructions at 0x8004 that the
// debugger carries out as one: a go from a stop on its first half meets a condition on its second
// half (0x8008), as the processor, which runs them one by one, meets it.
TEST(RunControlScript, AGoFromTheTableBasePairsFirstHalfMeetsAConditionOnItsSecond) {
    const Row rows[] = {{"B1X-100", "B1X-100", "B1X-104", 0}, {"B1X-300", "B1X-300", "B1X-304", 0}};
    std::vector<std::string> scripts;
    for (const Row& row : rows)
        scripts.push_back(ConnectTo(row) + "download RunDemo.mot\nreset\ncmd bcs channel 1 address 0x8008\n"
                                           "break 0x8004\ngo\nwait\ngo\nwait\nquit\n");
    const auto outs = RunScriptsSideBySide(scripts, "ZOR_STOP_WAIT_MS=1500 ");
    for (size_t i = 0; i < outs.size(); ++i) {
        SCOPED_TRACE(rows[i].device);
        const auto& [status, out] = outs[i];
        EXPECT_EQ(0, status) << out;
        EXPECT_TRUE(Has(Stop(out, 0), "stopped at PC=008004\n")) << out;
        EXPECT_TRUE(Has(Stop(out, 1), "+++:BREAK CONDITION 1\nstopped at PC=008008\n")) << out;
    }
}

// A go from a stop on a flag store the debugger carries out itself (to 0x500, then a flag load
// from there and a jump back): the store's own access meets the event or the access condition as it
// would on the target (the address-break unit leaves out the low 4 bits for m1 and watches only the
// direction given), so the go stops after it, or goes on to the load that ends it. A step of the
// store ends as a step of any instruction does: the target arms no break for a step.
TEST(RunControlScript, TheAccessOfAnInstructionCarriedOutHereMeetsTheBreaks) {
    struct Case {
        const Row& row;
        const char* lines;
        const char* cause;
        unsigned stop;
    };
    const Case cases[] = {
        {kRows[1], "cmd evs eva address 0x500 access byte w\ncmd eb mode eva\n", "+++:EVENT BREAK\n", 5},
        {kRows[1],
         "cmd evs evb address 0x500 access byte w\ncmd evs eva address 0x500 access byte r\ncmd eb mode seq\n",
         "+++:EVENT BREAK\n", 9},
        {kRows[2], "cmd bcs channel 3 address 0x500 access\n", "+++:BREAK CONDITION 3\n", 5},
        {kRows[2], "cmd bcs channel 3 address 0x50F access m1\n", "+++:BREAK CONDITION 3\n", 5},
        {kRows[2], "cmd bcs channel 3 address 0x500 access direction read\n", "+++:BREAK CONDITION 3\n", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row.device) + ": " + c.lines);
        const Facts f(Device{c.row.group, c.row.device});
        const std::string dir = platform::testing::MakeTempDir("carriedaccess");
        platform::testing::WriteFile(dir + "/access.mot",
                                     S2(f.base, {0x04, 0x7B, 0xBF, 0x00, 0x05, 0x7A, 0xBF, 0x00, 0x05, 0x04, 0xFE, 0xF4}) +
                                         "S804000000FB\r\n");
        int status = -1;
        const std::string out = RunScript(ConnectTo(c.row) + "download " + dir + "/access.mot\nreset\n" + c.lines +
                                              "registers PC " + f.At(0) + "\nbreak " + f.At(1) +
                                              "\ngo\nwait\ngo\nwait\nregisters PC " + f.At(1) +
                                              "\nstep into\nregisters PC " + f.At(1) + "\nstep over\nquit\n",
                                          status, true);
        ASSERT_EQ(0, status) << out;
        EXPECT_TRUE(Has(Stop(out, 0), "+++:BREAK POINT\nstopped at " + f.Pc(1) + "\n")) << out;
        EXPECT_TRUE(Has(Stop(out, 1), std::string(c.cause) + "stopped at " + f.Pc(c.stop) + "\n")) << out;
        // Answered when it started, its cause told when it stopped: as every step.
        for (const char* step : {"into", "over"})
            EXPECT_TRUE(Has(AnswerTo(out, std::string("step ") + step),
                            std::string(step[0] == 'i' ? "StepIn" : "StepOver") +
                                ": 0x00000000 (No error)\n+++:ONE STEP END\nstopped at " + f.Pc(5) + "\n"))
                << out;
    }
}

} // namespace runscript

namespace runscript {

// What a device's break hardware cannot stop the program for is refused with the reason, and
// nothing is listed for it: an access condition on the B1X-104 and the B1X-L64 (their break registers
// match program fetches alone), and on the B1X-304 an access condition named for a channel other than the
// third, and a program-fetch condition in the fourth channel beside the data break point of the third, in
// either order (the unit serves one of the two).
TEST(RunControlScript, ConditionsTheBreakHardwareCannotServeAreRefusedWithTheReason) {
    const Row b104{"B1X-100", "B1X-100", "B1X-104", 2};
    const Row& b304 = kRows[2];
    ASSERT_STREQ("B1X-304", b304.device);
    const Facts f(Device{b304.group, b304.device});
    int status = -1;
    std::string out;
    for (const Row& row : {b104, kRows[4]}) {
        SCOPED_TRACE(row.device);
        out = RunScript(ConnectTo(row) + "fails cmd bcs channel 1 address 0x47F access\ncmd bcd\nquit\n", status, true);
        ASSERT_EQ(0, status) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "fails cmd bcs channel 1 address 0x47F access"),
                        "This device's break conditions stop only before an instruction (pcbefore).\n"))
            << out;
        EXPECT_FALSE(Has(AnswerTo(out, "cmd bcd"), "Enable")) << out;
    }
    const std::string fourth = "cmd bcs channel 4 address " + f.At(kAfterCall);
    const std::string third = "cmd bcs channel 3 address 0x5FF access";
    const std::string elsewhere = "cmd bcs channel 1 address 0x5FF access direction write";
    out = RunScript(ConnectTo(b304) + "fails " + elsewhere + "\n" + third + "\nfails " + fourth +
                        "\ncmd bcd\ncmd bcc channel 3\n" + fourth + "\nfails " + third + "\ncmd bcd\nquit\n",
                    status, true);
    ASSERT_EQ(0, status) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "fails " + elsewhere),
                    "Invalid condition\nThis device's access conditions (access, data, direction) stand in channel 3 "
                    "alone.\n"))
        << out;
    EXPECT_TRUE(Has(AnswerTo(out, "fails " + fourth), "Too many event points.\nThe data break point is already set up.\n"))
        << out;
    EXPECT_TRUE(Has(AnswerTo(out, "fails " + third), "Too many event points.\nThe fourth channel holds a condition.\n"))
        << out;
    for (int n = 0; n < 2; ++n) {
        const std::string bcd = AnswerTo(out, "cmd bcd", n);
        EXPECT_FALSE(Has(bcd, "Impossible setup: Enable")) << out;
        size_t enabled = 0;
        for (size_t at = bcd.find(": Enable"); at != std::string::npos; at = bcd.find(": Enable", at + 1))
            ++enabled;
        EXPECT_EQ(1u, enabled) << out;
    }
}

// A go without breaks runs past the breakpoints an earlier go left in the program (until a halt,
// which it names), and a normal go after it stops at them again.
TEST(RunControlScript, AGoWithoutBreaksPassesTheCodesAnEarlierGoLeft) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "break 0x4004\ngo\nwait\ncmd go_option eml_mode no_break\n"
                                          "registers PC 0x4000\ngo\nhalt\ncmd go_option eml_mode normal\n"
                                          "registers PC 0x4000\ngo\nwait\nquit\n",
                                      status, true);
    ASSERT_EQ(0, status) << out;
    EXPECT_TRUE(Has(Stop(out, 0), "stopped at PC=004004\n")) << out;
    const std::string halted = AnswerTo(out, "go", 1) + AnswerTo(out, "halt");
    EXPECT_TRUE(Has(halted, "+++:BREAK KEY\n")) << out;
    EXPECT_FALSE(Has(halted, "ILLEGAL INSTRUCTION")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "go", 2) + AnswerTo(out, "wait", 1), "stopped at PC=004004\n")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "go", 2) + AnswerTo(out, "wait", 1), "+++:BREAK POINT\n")) << out;
}

// A step out that runs on, or a step over of a call that does not return, shows the program
// running in the status bar; halted, it stops for the halt and says so, as a go does, not as the
// step under way would have ended.
TEST(RunControlScript, AHaltedStepOutStopsForTheHalt) {
    for (const char* road : {"fails step out\n", "write 0x4010 0xFE 0xFE\nregisters PC 0x4001\nfails step over\n"}) {
        SCOPED_TRACE(road);
        int status = -1;
        const std::string out = RunScript(std::string(kConnect) + kProgram + road + "statusbar\nhalt\nstatusbar\nquit\n",
                                          status, true, "ZOR_STOP_WAIT_MS=1500 ");
        ASSERT_EQ(0, status) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "statusbar", 0), "RUNNING")) << out;
        const std::string halted = AnswerTo(out, "statusbar", 0) + AnswerTo(out, "halt");
        EXPECT_TRUE(Has(halted, "+++:BREAK KEY\n")) << out;
        EXPECT_FALSE(Has(halted, "STEP END")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "statusbar", 1), "+++:BREAK KEY")) << out;
    }
}

// On the B1X-108E, "B then A" met partly by the first instruction of a go from a breakpoint: the
// call there writes the stack byte event B watches, the routine's return reads it (event A), and the
// go stops for the event, as it does from a start without a breakpoint. The branch trace of such a
// go holds its first branch.
TEST(RunControlScript, AGoFromABreakpointIsOneRunToTheEventUnitAndTheTrace) {
    const Row& row = kRows[1];
    ASSERT_STREQ("B1X-108E", row.device);
    const Facts f(Device{row.group, row.device});
    int status = -1;
    const std::string out = RunScript(LoopAtItsStart(row, f) + "registers ISP 0x600\nbreak " + f.At(kCall) +
                                          "\ncmd evs evb address 0x5FF access byte w\n"
                                          "cmd evs eva address 0x5FF access byte r\ncmd eb mode seq\n"
                                          "go\nwait\ngo\nwait\ncmd eb mode none\nbreak remove -1\nbreak " +
                                          f.At(kAfterCall + 1) + "\ncmd et type br\ngo\nwait\ngo\nwait\ntrace\nquit\n",
                                      status, true);
    ASSERT_EQ(0, status) << out;
    EXPECT_TRUE(Has(Stop(out, 0), "stopped at " + f.Pc(kCall) + "\n")) << out;
    EXPECT_TRUE(Has(Stop(out, 1), "stopped at " + f.Pc(kAfterCall) + "\n")) << out;
    EXPECT_TRUE(Has(Stop(out, 1), "+++:EVENT BREAK\n")) << out;
    // From the jump back: the jump is the trace's first branch, then the call.
    const std::string trace = AnswerTo(out, "trace");
    const size_t jump = trace.find("JMP " + Hex(f.base, 5));
    EXPECT_NE(std::string::npos, jump) << out;
    EXPECT_LT(jump, trace.find("CALL " + Hex(f.base + kRoutine, 5))) << out;
}

} // namespace runscript

namespace runscript {

// A step of an instruction that ran and came back to itself (a jump to itself) ended as steps do: it
// is not one that did not move.
TEST(RunControlScript, AStepOfAJumpToItselfMoved) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + "fill 0x500 2 0xFE\nregisters PC 0x500\nstep into\nquit\n",
                                      status, true);
    ASSERT_EQ(0, status) << out;
    const std::string jump = AnswerTo(out, "step into") + AnswerTo(out, "quit");
    EXPECT_TRUE(Has(jump, "stopped at PC=000500\n")) << out;
    EXPECT_FALSE(Has(jump, "did not move")) << out;
    EXPECT_TRUE(Has(jump, "+++:ONE STEP END\n")) << out;
}

} // namespace runscript

namespace runscript {

// Conditions set, disabled, enabled and cleared, over and over, while a step out runs on (from a
// jump to itself, where only a halt ends it): the step out keeps running, and the halt stops it for
// the halt.
TEST(RunControlScript, ConditionsChangedWhileAStepOutRunsLeaveItRunning) {
    for (const Row& row : {kRows[0], kRows[4]}) {
        SCOPED_TRACE(row.device);
        std::string lines = ConnectTo(row) + "fill 0x500 2 0xFE\nregisters PC 0x500\nfails step out\n";
        for (int i = 0; i < 8; ++i)
            lines += "cmd bcs channel 1 address 0x501\ncmd bce disable channel 1\ncmd bce enable channel 1\n"
                     "cmd bcc channel 1\n";
        int status = -1;
        const std::string out = RunScript(lines + "statusbar\nhalt\nstatusbar\nquit\n", status, true);
        ASSERT_EQ(0, status) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "statusbar", 0), "RUNNING")) << out;
        const std::string halted = AnswerTo(out, "statusbar", 0) + AnswerTo(out, "halt");
        EXPECT_TRUE(Has(halted, "+++:BREAK KEY\n")) << out;
        EXPECT_FALSE(Has(halted, "stopped already")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "statusbar", 1), "+++:BREAK KEY")) << out;
    }
}

// A step out from the loop's start runs on, stepping over the call (a run to its return address)
// turn after turn: a condition set and enabled where the loop goes meanwhile waits for the next go,
// which stops there.
TEST(RunControlScript, AConditionWhereAStepOutGoesWaitsForTheNextGo) {
    for (const Row& row : {kRows[0], kRows[4]}) {
        SCOPED_TRACE(row.device);
        const Facts f(Device{row.group, row.device});
        std::string lines = LoopAtItsStart(row, f) + "fails step out\n";
        for (int i = 0; i < 6; ++i)
            lines += "cmd bcs channel 1 address " + f.At(kRoutine) +
                     "\ncmd bce disable channel 1\ncmd bce enable channel 1\n";
        int status = -1;
        const std::string out = RunScript(lines + "halt\ngo\nwait\nquit\n", status, true);
        ASSERT_EQ(0, status) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "halt"), "+++:BREAK KEY\n")) << out;
        EXPECT_FALSE(Has(AnswerTo(out, "halt"), "stopped already")) << out;
        EXPECT_TRUE(Has(Stop(out, 0), "stopped at " + f.Pc(kRoutine) + "\n")) << out;
        EXPECT_TRUE(Has(Stop(out, 0), "+++:BREAK CONDITION 1\n")) << out;
    }
}

} // namespace runscript

namespace runscript {

// A stack where the device has no memory holds nothing (the B1X-102's RAM ends at 0x7FF): the call
// that would push there does not run, a step of it and a go to it stop there for it, with the stack
// pointer as it was; with the stack in RAM the same call runs. The return that would read its address
// from there does not run either: a step over it and a step out of its routine stop at it for that,
// not as a routine's end, on each device with such a place.
TEST(RunControlScript, ACallWhoseStackLiesWhereNoMemoryIsStopsThere) {
    const Row& row = kRows[0];
    ASSERT_STREQ("B1X-102", row.device);
    const Facts f(Device{row.group, row.device});
    int status = -1;
    const std::string out =
        RunScript(LoopAtItsStart(row, f) + "registers ISP 0xA00\nstep into\nstep into\nregisters\nregisters PC " +
                      f.At(0) + "\ngo\nwait\nregisters ISP 0x800\nregisters PC " + f.At(kCall) + "\nstep into\nquit\n",
                  status, true);
    ASSERT_EQ(0, status) << out;
    const std::string call = AnswerTo(out, "step into", 1);
    EXPECT_TRUE(Has(call, "stopped at " + f.Pc(kCall) + ": the program did not move\n")) << out;
    EXPECT_TRUE(Has(call, "+++:ILLEGAL INSTRUCTION\n")) << out;
    EXPECT_FALSE(Has(call, "STEP END")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "registers", 0), "ISP  0A00")) << out;
    EXPECT_TRUE(Has(Stop(out, 0), "stopped at " + f.Pc(kCall) + "\n")) << out;
    EXPECT_TRUE(Has(Stop(out, 0), "+++:ILLEGAL INSTRUCTION\n")) << out;
    const std::string inRam = AnswerTo(out, "step into", 2);
    EXPECT_TRUE(Has(inRam, "stopped at " + f.Pc(kRoutine) + "\n")) << out;
    EXPECT_TRUE(Has(inRam, "+++:ONE STEP END\n")) << out;

    struct NoMemory {
        Row row;
        const char* stack; // a stack pointer where the device has no memory, as typed and as shown
        const char* shown;
    };
    const NoMemory places[] = {{kRows[0], "0xA00", "ISP  0A00"},
                               {{"B1X-100", "B1X-100", "B1X-104", 0}, "0x1800", "ISP  1800"},
                               {kRows[1], "0x3000", "ISP  3000"},
                               {kRows[2], "0x3000", "ISP  3000"},
                               {kRows[3], "0x3000", "ISP  3000"}};
    std::vector<std::string> scripts;
    std::vector<Facts> facts;
    for (const NoMemory& place : places) {
        facts.emplace_back(Device{place.row.group, place.row.device});
        const Facts& g = facts.back();
        scripts.push_back(LoopAtItsStart(place.row, g) + "registers ISP " + place.stack + "\nregisters PC " +
                          g.At(kRoutine + 2) + "\nstep over\nregisters PC " + g.At(kRoutine) +
                          "\nstep out\nregisters\nquit\n");
    }
    const auto outs = RunScriptsSideBySide(scripts, "");
    for (size_t i = 0; i < outs.size(); ++i) {
        SCOPED_TRACE(places[i].row.device);
        const auto& [code, text] = outs[i];
        ASSERT_EQ(0, code) << text;
        const std::string over = AnswerTo(text, "step over");
        EXPECT_TRUE(Has(over, "+++:ILLEGAL INSTRUCTION\n")) << text;
        EXPECT_TRUE(Has(over, "stopped at " + facts[i].Pc(kRoutine + 2) + ": the program did not move\n")) << text;
        const std::string stepOut = AnswerTo(text, "step out");
        EXPECT_TRUE(Has(stepOut, "+++:ILLEGAL INSTRUCTION\n")) << text;
        EXPECT_TRUE(Has(stepOut, "stopped at " + facts[i].Pc(kRoutine + 2) + "\n")) << text;
        EXPECT_FALSE(Has(over + stepOut, "SUBROUTINE END")) << text;
        EXPECT_TRUE(Has(AnswerTo(text, "registers"), places[i].shown)) << text;
    }
}

// The installed demonstration runs on every device whose program flash holds it: its steps reach the
// routine through the call and the handler through the software interrupt, a step out from the
// handler ends where it returns, one from the main loop and a go run until the halt.
TEST(RunControlScript, TheInstalledDemonstrationRunsOnEveryDeviceThatHoldsIt) {
    const Row rows[] = {{"B1X-100", "B1X-100", "B1X-104", 0},
                        {"B1X-100", "B1X-100", "B1X-102", 0},
                        {"B1X-100", "B1X-100", "B1X-108E", 0},
                        {"B1X-100", "B1X-100", "B1X-106M", 0},
                        {"B1X-300", "B1X-300", "B1X-304", 0}};
    std::vector<std::string> scripts;
    for (const Row& row : rows) {
        std::string lines = ConnectTo(row) + "download RunDemo.mot\nreset\n";
        for (int i = 0; i < 10; ++i)
            lines += "step into\n";
        scripts.push_back(lines + "registers\nstep out\nfails step out\nhalt\ngo\nhalt\nquit\n");
    }
    const auto outs = RunScriptsSideBySide(scripts, "ZOR_STOP_WAIT_MS=1500 ");
    for (size_t i = 0; i < outs.size(); ++i) {
        SCOPED_TRACE(rows[i].device);
        const auto& [status, out] = outs[i];
        EXPECT_EQ(0, status) << out;
        // 0x8012 the call, 0x8030 the routine, 0x8016 the software interrupt, 0x8040 its handler.
        EXPECT_TRUE(Has(AnswerTo(out, "step into", 4), "stopped at PC=008030\n")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "step into", 9), "stopped at PC=008040\n")) << out;
        EXPECT_FALSE(Has(out, "ILLEGAL INSTRUCTION")) << out;
        EXPECT_FALSE(Has(out, "did not move")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "registers"), "ISP  07FC")) << out;
        // A step out from the handler ends where it returns to; one from the main loop runs on,
        // past the handler's return to the loop, until the halt.
        EXPECT_TRUE(Has(AnswerTo(out, "step out"), "stopped at PC=008018\n")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "fails step out"), "still running")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "fails step out") + AnswerTo(out, "halt"), "+++:BREAK KEY\n")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "halt", 1), "+++:BREAK KEY\n")) << out;
    }
}

} // namespace runscript

namespace runscript {

// A step out ends when the routine it started in returns, on every device and in both emulation
// modes: a software interrupt's handler that returns to the routine, or a routine of the common
// calls that the 24-bit devices step into, does not end it. The loop calls a routine (base + 0x10)
// that takes a software interrupt (where the program lies below 0x10000, as the interrupt's frame
// keeps a 16-bit return address) and calls a routine of its own by the common call before its
// return. From the routine's start the step out ends behind the loop's call with the
// stack as before the call; from the loop's start it runs on until the halt.
TEST(RunControlScript, AStepOutEndsWhereItsOwnRoutineReturns) {
    const std::vector<Device> devices = InstalledDevices();
    std::vector<std::string> scripts;
    for (const Device& d : devices) {
        const Facts f(d);
        const unsigned b = f.base;
        auto address = [](unsigned a) {
            return std::vector<unsigned char>{(unsigned char)(a), (unsigned char)(a >> 8), (unsigned char)(a >> 16)};
        };
        std::vector<unsigned char> routine = {0x04};
        if (b + 0x50 < 0x10000) routine.insert(routine.end(), {0xEB, 0xC1});
        routine.push_back(0xFD);
        for (unsigned char x : address(b + 0x20)) routine.push_back(x);
        routine.insert(routine.end(), {0x04, 0xF3});
        std::vector<unsigned char> vector = address(b + 0x30);
        vector.push_back(0);
        std::string shown = d.group;
        if (const size_t at = shown.find("__"); at != std::string::npos) shown.replace(at, 2, "/");
        const std::string dir = platform::testing::MakeTempDir("stepout");
        platform::testing::WriteFile(dir + "/out.mot", S2(b, LoopBytes(b)) + S2(b + kRoutine, routine) +
                                                           S2(b + 0x20, {0x04, 0xF3}) + S2(b + 0x30, {0x04, 0xFB}) +
                                                           S2(b + 0x44, vector) + "S804000000FB\r\n");
        std::string lines = "board " + d.group + " " + d.name + "\nconnect\ndialog pick 1003 " + shown +
                            "\ndialog pick 1222 " + d.name +
                            "\ndialog next\ndialog next\ndialog next\ndialog finish\ndownload " + dir + "/out.mot\n";
        for (const char* mode : {"normal", "no_break"})
            lines += std::string("reset\ncmd go_option eml_mode ") + mode + "\nregisters INTB " + f.At(0x40) +
                     "\nregisters PC " + f.At(0) + "\nstep into\nstep into\nstep out\nregisters\nfails step out\nhalt\n";
        scripts.push_back(lines + "quit\n");
    }
    const auto outs = RunScriptsSideBySide(scripts, "ZOR_STOP_WAIT_MS=500 ");
    for (size_t i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(devices[i].name);
        const Facts f(devices[i]);
        const auto& [status, out] = outs[i];
        EXPECT_EQ(0, status) << out;
        for (int n = 0; n < 2; ++n) {
            SCOPED_TRACE(n == 0 ? "normal" : "no break");
            const std::string ended = AnswerTo(out, "step out", n) + AnswerTo(out, "registers", n);
            EXPECT_TRUE(Has(ended, "stopped at " + f.Pc(kAfterCall) + "\n")) << out;
            EXPECT_TRUE(Has(ended, "STEP END\n") || Has(ended, "+++:SUBROUTINE END\n")) << out;
            const std::string before = AnswerTo(out, "registers PC " + f.At(0), n);
            const size_t isp = before.find("ISP ");
            if (isp == std::string::npos) continue;
            EXPECT_TRUE(Has(AnswerTo(out, "registers", n), before.substr(isp, 9))) << out;
            EXPECT_TRUE(Has(AnswerTo(out, "fails step out", n), "still running")) << out;
            const std::string halted = AnswerTo(out, "fails step out", n) + AnswerTo(out, "halt", n);
            EXPECT_TRUE(Has(halted, "+++:BREAK KEY\n")) << out;
            EXPECT_FALSE(Has(halted, "END\n")) << out;
        }
    }
}

} // namespace runscript

namespace runscript {

// A new connection has stopped nowhere yet: after a go halted, a disconnect and a Keep Flash connect,
// neither the status bar nor the Platform page shows the stop of the connection before.
TEST(RunControlScript, ANewConnectionShowsNoStopOfTheOneBefore) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "go\nhalt\nstatusbar\nstatus platform\ndisconnect\nconnect\n"
                                          "dialog check 1223 1\ndialog ok\nstatusbar\nstatus platform\nquit\n",
                                      status, true);
    ASSERT_EQ(0, status) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "statusbar", 0), "+++:BREAK KEY")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "status platform", 0), "+++:BREAK KEY")) << out;
    EXPECT_EQ("status bar: \n", AnswerTo(out, "statusbar", 1)) << out;
    EXPECT_FALSE(Has(AnswerTo(out, "status platform", 1), "+++:")) << out;
}

} // namespace runscript

namespace runscript {

// A return from interrupt whose stack lies where the device has no memory does not run, whichever
// step meets it: the program stops at it, the program counter and the flag register as they were
// (the step's hold on the frame's interrupt bit is undone, not loaded). With its frame in RAM it
// returns to where the frame points.
TEST(RunControlScript, AReturnFromInterruptWhoseStackHasNoMemoryDoesNotRun) {
    const Row b104{"B1X-100", "B1X-100", "B1X-104", 2};
    // The B1X-102's frame runs across the end of its RAM (0x7FF).
    const std::pair<Row, const char*> cases[] = {{b104, "0x3000"}, {kRows[2], "0x3000"}, {kRows[0], "0x7FE"}};
    for (const auto& [row, stack] : cases) {
        SCOPED_TRACE(row.device);
        int status = -1;
        const std::string out =
            RunScript(ConnectTo(row) + "fill 0x500 1 0xFB\nregisters PC 0x500\nregisters ISP " + stack + "\nstep into\n"
                                       "step over\nstep out\nregisters\nfill 0x600 4 0x05\nregisters ISP 0x600\n"
                                       "step into\nquit\n",
                      status, true);
        ASSERT_EQ(0, status) << out;
        for (const char* step : {"step into", "step over", "step out"}) {
            const std::string said = AnswerTo(out, step);
            EXPECT_TRUE(Has(said, "+++:ILLEGAL INSTRUCTION\n")) << step << "\n" << out;
            EXPECT_TRUE(Has(said, "stopped at PC=000500: the program did not move\n")) << step << "\n" << out;
        }
        const std::string registers = AnswerTo(out, "registers");
        EXPECT_TRUE(Has(registers, "PC   000500 ")) << out;
        EXPECT_TRUE(Has(registers, "FLG  0000")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "step into", 1), "stopped at PC=000505\n")) << out;
    }
}

} // namespace runscript

namespace runscript {

// A flag word loaded from or stored to where the device has no memory (0x3000 on these devices) is
// refused alike for the step and the go from a stop, with the address judge's reason, and nothing
// changes: the PC and the flag register stay as they were. A refused step or go stopped nowhere, so
// no stop is told for it, not even the one before.
TEST(RunControlScript, AFlagWordWhereNoMemoryIsIsRefusedWithWhy) {
    const Row rows[] = {kRows[0], kRows[2], kRows[3]};
    std::vector<std::string> scripts;
    for (const Row& row : rows) {
        const Facts f(Device{row.group, row.device});
        scripts.push_back(ConnectTo(row) + "write " + f.At(0) +
                          " 0x04 0x7A 0xBF 0x00 0x30 0x7B 0xBF 0x00 0x30 0x04\nregisters PC " + f.At(0) +
                          "\nstep into\nfails step into\nregisters\nregisters PC " + f.At(5) +
                          "\nfails step into\nbreak " + f.At(5) + "\nfails go\nregisters\nquit\n");
    }
    const auto outs = RunScriptsSideBySide(scripts, "");
    for (size_t i = 0; i < outs.size(); ++i) {
        SCOPED_TRACE(rows[i].device);
        const Facts f(Device{rows[i].group, rows[i].device});
        const auto& [status, out] = outs[i];
        ASSERT_EQ(0, status) << out;
        const std::string why = "0x00003000 is outside the device's memory";
        for (const std::string& refused : {AnswerTo(out, "fails step into", 0), AnswerTo(out, "fails step into", 1),
                                           AnswerTo(out, "fails go")}) {
            EXPECT_TRUE(Has(refused, why)) << out;
            EXPECT_FALSE(Has(refused, "+++:")) << out;
        }
        EXPECT_TRUE(Has(AnswerTo(out, "registers", 0), "PC   " + f.Pc(1).substr(3) + " ")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "registers", 0), "FLG  0000")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "registers", 1), "PC   " + f.Pc(5).substr(3) + " ")) << out;
        EXPECT_TRUE(Has(AnswerTo(out, "registers", 1), "FLG  0000")) << out;
    }
}

// The same flag word met by a go that runs into it does not run either: the go stops at it with an
// illegal instruction, nothing stored, and a go from there is refused with why. A software interrupt
// whose vector lies where no memory is stops the go in the same way.
TEST(RunControlScript, AGoIntoAFlagWordOrAVectorWhereNoMemoryIsStopsThere) {
    int status = -1;
    const std::string out = RunScript(ConnectTo(kRows[0]) +
                                          "write 0x500 0x04 0x7B 0xBF 0x00 0x30 0x04 0xFE 0xFE\nregisters PC 0x500\n"
                                          "go\nwait\nfails go\nwrite 0x510 0xEB 0xC1 0xFE 0xFE\nregisters PC 0x510\n"
                                          "registers INTB 0x3000\ngo\nwait\nquit\n",
                                      status, true);
    ASSERT_EQ(0, status) << out;
    for (const char* pc : {"000501", "000510"}) {
        const int n = pc == std::string("000501") ? 0 : 1;
        const std::string stop = Stop(out, n);
        EXPECT_TRUE(Has(stop, "+++:ILLEGAL INSTRUCTION")) << out;
        EXPECT_TRUE(Has(stop, std::string("stopped at PC=") + pc + "\n")) << out;
    }
    // A go from that stop, where no break stands, is refused as a step or a go from a break there is.
    EXPECT_TRUE(Has(AnswerTo(out, "fails go"), "0x00003000 is outside the device's memory")) << out;
}

// A step out whose later step meets such a flag word was answered when it began: it ends there, its
// stop said as the target could not go on, with the refusal's reason in the output and the status
// bar, not as a step that ended as asked.
TEST(RunControlScript, AStepOutEndedByARefusedFlagWordSaysWhy) {
    int status = -1;
    const std::string out = RunScript(ConnectTo(kRows[0]) +
                                          "write 0x500 0xFD 0x10 0x05 0x00 0xFE 0xFE\n"
                                          "write 0x510 0x04 0x04 0x7B 0xBF 0x00 0x30 0xF3\n"
                                          "registers PC 0x500\nstep into\nstep into\nfails step out\nstatusbar\nquit\n",
                                      status, true);
    ASSERT_EQ(0, status) << out;
    const std::string why = "0x00003000 is outside the device's memory";
    const std::string stepOut = AnswerTo(out, "fails step out");
    EXPECT_TRUE(Has(stepOut, why)) << out;
    EXPECT_TRUE(Has(stepOut, "StepOut: stopped at PC=000512: the target could not go on\n")) << out;
    EXPECT_FALSE(Has(stepOut, "ONE STEP END")) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "statusbar"), why)) << out;
}

} // namespace runscript

namespace runscript {

// The calls of the processor's decode table, each an instance calling the routine at `routine` from
// `at` (empty where the device cannot hold it: a 16-bit address, register or pointer where the
// program lies past 0x10000, the 24-bit family's own calls elsewhere), and the line that sets what
// it calls through ("%p" the pointer's place, at + 0x30; "%s" the routine's address).
struct CallForm {
    const char* syntax;
    std::vector<unsigned char> (*bytes)(unsigned at, unsigned routine, bool family);
    const char* setup; // a line, "%s" the routine's address
};
std::vector<unsigned char> Le(unsigned value, int n) {
    std::vector<unsigned char> bytes;
    for (int i = 0; i < n; ++i)
        bytes.push_back((unsigned char)(value >> (8 * i)));
    return bytes;
}
std::vector<unsigned char> With(unsigned char op, std::vector<unsigned char> rest) {
    rest.insert(rest.begin(), op);
    return rest;
}
const CallForm kCallForms[] = {
    {"FD a0 a1 a2", [](unsigned, unsigned r, bool) { return With(0xFD, Le(r, 3)); }, ""},
    {"F5 lo hi", [](unsigned, unsigned r, bool) { return r < 0x10000 ? With(0xF5, Le(r, 2)) : std::vector<unsigned char>{}; }, ""},
    {"EF d", [](unsigned a, unsigned r, bool) { return With(0xEF, Le(r - a - 2, 1)); }, ""},
    {"7D 1s", [](unsigned, unsigned r, bool) { return r < 0x10000 ? std::vector<unsigned char>{0x7D, 0x12} : std::vector<unsigned char>{}; },
     "registers 0R2 %s"},
    {"7D 1F lo hi",
     [](unsigned a, unsigned r, bool) {
         return r < 0x10000 ? With(0x7D, With(0x1F, Le(a + 0x30, 2))) : std::vector<unsigned char>{};
     },
     "write 0x%p %s"},
    {"DD d", [](unsigned a, unsigned r, bool f) { return f ? With(0xDD, Le(r - a - 2, 1)) : std::vector<unsigned char>{}; }, ""},
    {"CF lo hi", [](unsigned a, unsigned r, bool f) { return f ? With(0xCF, Le(r - a - 3, 2)) : std::vector<unsigned char>{}; }, ""},
    {"CD a0 a1 a2", [](unsigned, unsigned r, bool f) { return f ? With(0xCD, Le(r, 3)) : std::vector<unsigned char>{}; }, ""},
};
// The forms of the table that call nothing.
const std::set<std::string> kNotCalls = {"04", "FE d", "FC a0 a1 a2", "F3", "FB", "EB C0+n", "EB 20 x 00", "EB 10 y z",
                                         "EB 30 lo hi", "EB 40 lo hi", "EB 50 lo hi", "EB 60 lo hi", "EB 70 lo hi",
                                         "7A Bs", "7B Bs", "7D F2", "7C F2 n", "DF"};

// A step over any call of the processor, on every device that holds it, ends at its return as the
// routine's end, with a breakpoint standing at the return or not: the calls of every length agree
// (the 24-bit family steps into the common calls, which end as one step at the routine).
// A form the decode table gains is a call here or named as none, or this fails.
TEST(RunControlScript, AStepOverOfEveryCallEndsAsTheRoutinesEnd) {
    for (const sim::RunModel::InstructionForm& form : sim::RunModel::InstructionForms())
        EXPECT_TRUE(kNotCalls.count(form.syntax) ||
                    std::any_of(std::begin(kCallForms), std::end(kCallForms),
                                [&](const CallForm& c) { return form.syntax == std::string(c.syntax); }))
            << form.syntax << " of the decode table is neither a call of this census nor named as none";
    const std::vector<Device> devices = InstalledDevices();
    std::vector<std::string> scripts;
    struct Expected {
        std::string syntax, cause;
        unsigned end;
    };
    std::vector<std::vector<Expected>> steps(devices.size());
    for (size_t d = 0; d < devices.size(); ++d) {
        const Facts f(devices[d]);
        const bool family = sim::RunSettingsFromDescription(f.file, devices[d].name).familyCalls;
        const unsigned routine = f.base + 0x40;
        std::string shown = devices[d].group;
        if (const size_t at = shown.find("__"); at != std::string::npos) shown.replace(at, 2, "/");
        const std::string dir = platform::testing::MakeTempDir("calls");
        std::string lines = "board " + devices[d].group + " " + devices[d].name + "\nconnect\ndialog pick 1003 " + shown +
                            "\ndialog pick 1222 " + devices[d].name + "\ndialog next\ndialog next\ndialog next\ndialog finish\n";
        int n = 0;
        for (const CallForm& c : kCallForms) {
            const std::vector<unsigned char> call = c.bytes(f.base, routine, family);
            if (call.empty()) continue;
            const std::string file = dir + "/call" + std::to_string(n++) + ".mot";
            platform::testing::WriteFile(file, S2(f.base, call) + S2(f.base + unsigned(call.size()), {0x04, 0xFE, 0xFE}) +
                                                   S2(routine, {0x04, 0xF3}) + "S804000000FB\r\n");
            const unsigned back = f.base + unsigned(call.size());
            std::string setup = c.setup;
            const std::vector<unsigned char> r = Le(routine, 3);
            if (const size_t at = setup.find("%p"); at != std::string::npos) setup.replace(at, 2, Hex(f.base + 0x30));
            if (const size_t at = setup.find("%s"); at != std::string::npos)
                setup.replace(at, 2, std::string(c.syntax) == "7D 1F lo hi" ? "0x" + Hex(r[0]) + " 0x" + Hex(r[1]) + " 0x" + Hex(r[2])
                                                                            : "0x" + Hex(routine));
            lines += "download " + file + "\n" + (setup.empty() ? "" : setup + "\n") + "registers PC " + f.At(0) +
                     "\nstep over\nbreak 0x" + Hex(back) + "\nregisters PC " + f.At(0) + "\nstep over\nbreak remove -1\n";
            // The 24-bit family steps over its own calls; the common ones it steps into.
            const bool own = !family || c.syntax[0] == 'D' || c.syntax[0] == 'C';
            steps[d].push_back({c.syntax, own ? "SUBROUTINE END" : "ONE STEP END", own ? back : routine});
        }
        scripts.push_back(lines + "quit\n");
    }
    const auto outs = RunScriptsSideBySide(scripts, "");
    for (size_t d = 0; d < devices.size(); ++d) {
        SCOPED_TRACE(devices[d].name);
        const Facts f(devices[d]);
        const auto& [status, out] = outs[d];
        ASSERT_EQ(0, status) << out;
        for (size_t i = 0; i < steps[d].size(); ++i) {
            SCOPED_TRACE(steps[d][i].syntax);
            for (int withBreak = 0; withBreak < 2; ++withBreak) {
                const std::string said = AnswerTo(out, "step over", int(2 * i) + withBreak);
                EXPECT_TRUE(Has(said, "+++:" + steps[d][i].cause + "\n")) << (withBreak ? "breakpoint at the return\n" : "") << said;
                EXPECT_TRUE(Has(said, "stopped at PC=" + Hex(steps[d][i].end, f.pcDigits) + "\n")) << said;
            }
        }
    }
}

} // namespace runscript
