// Running and stopping through zorhost against the simulated board, as a user scripts it: step out
// leaves the routine it was started in, each stop names its real cause, and a reset is refused
// while the program runs; and the boards of the devices the sheet offers connect.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

// Connects through the Emulator Setting sheet as a person would.
const char kConnect[] = "connect\n"
                        "dialog pick 1003 B1X-100\n"
                        "dialog next\n"
                        "dialog next\n"
                        "dialog next\n"
                        "dialog finish\n";

// The installed demonstration program and the CPU reset to its entry (0x4000): a no-operation, a
// call of the routine at 0x4010 (whose last instruction returns), a no-operation at 0x4004 and a
// jump back.
const char kProgram[] = "download DemoB1X.mot\n"
                        "reset\n";

std::string RunScript(const std::string& text, int& status) {
    const std::string dir = platform::testing::MakeTempDir("runstop");
    platform::testing::WriteFile(dir + "/runstop.zs", text);
    return platform::testing::RunCommand(platform::testing::BinDir() + "/zorhost --script " + dir + "/runstop.zs",
                                         status);
}

// What the console said for each command line of the script, by the line.
std::vector<std::pair<std::string, std::string>> Answers(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> answers;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("> ", 0) == 0)
            answers.push_back({line.substr(2), ""});
        else if (!answers.empty())
            answers.back().second += line + "\n";
    }
    return answers;
}

// The answer to the n-th line that is `command` (0 for the first).
std::string AnswerTo(const std::string& out, const std::string& command, int n = 0) {
    for (const auto& [line, answer] : Answers(out))
        if (line == command && n-- == 0) return answer;
    return "(no line " + command + ")";
}

class RunStopScriptTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::remove(platform::ToUnixPath("C:\\ZOR\\Breakpoints.lst")); }
    void TearDown() override { SetUp(); }
};

TEST_F(RunStopScriptTest, StepOutEndsBehindTheCallOfTheRoutine) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "step into\n"
                                          "step into\n"
                                          "step out\n"
                                          "quit\n",
                                      status);
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, AnswerTo(out, "step into", 0).find("004001")) << out;
    EXPECT_NE(std::string::npos, AnswerTo(out, "step into", 1).find("004010")) << out;
    const std::string stepOut = AnswerTo(out, "step out");
    EXPECT_NE(std::string::npos, stepOut.find("004004")) << out;
    EXPECT_EQ(std::string::npos, stepOut.find("004011")) << out;
}

// A go from a breakpoint's address runs on to the next breakpoint, which it names, whether the PC
// got there by a step or by the reset.
TEST_F(RunStopScriptTest, AGoFromABreakpointNamesTheBreakpointItStopsAt) {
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
                                          "quit\n",
                                      status);
    EXPECT_EQ(0, status) << out;
    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        // A go in a script runs on; wait shows where the run stopped and why.
        const std::string go = AnswerTo(out, "go", n) + AnswerTo(out, "wait", n);
        EXPECT_NE(std::string::npos, go.find("+++:BREAK POINT")) << out;
        EXPECT_EQ(std::string::npos, go.find("BREAK CONDITION")) << out;
        EXPECT_NE(std::string::npos, go.find("004004")) << out;
    }
}

TEST_F(RunStopScriptTest, AResetWhileTheProgramRunsIsRefused) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "go\n"
                                          "reset\n"
                                          "quit\n",
                                      status);
    // The refusal fails the script's line (and ends the script); the CPU was not reset.
    EXPECT_NE(0, status) << out;
    const std::string reset = AnswerTo(out, "reset", 1);
    EXPECT_NE(std::string::npos, reset.find("Reset: 0x80042001")) << out;
    EXPECT_EQ(std::string::npos, reset.find("RESET CPU")) << out;
    EXPECT_EQ(std::string::npos, reset.find("reset: PC=")) << out;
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

} // namespace
