// The target's commands typed into zorhost's command window by a script, against the simulated
// board: a break condition at address 0 on a channel device, and a memory-extension compare that
// the memory server refuses, after which ordinary memory access reaches the default bank again.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/testing/TempRoot.h"

namespace {

struct Finished {
    int status = -1;
    std::string out;
};

// zorhost on a session file that selects `device` of `group` without the Emulator Setting sheet,
// with the further settings `more`, running `script`.
Finished Zorhost(const std::string& group, const std::string& device, const std::string& more,
                 const std::string& script) {
    const std::string folder = platform::testing::MakeTempDir("commands");
    platform::testing::WriteFile(folder + "/Debug.ini", "[CPU_SELECT]\r\nMCU_GROUP=" + group + "\r\nDEVICE=" + device +
                                                            "\r\nEMUSEL=1\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n" +
                                                            more);
    platform::testing::WriteFile(folder + "/commands.zs", "board " + group + " " + device + "\nconnect\n" + script);
    Finished run;
    run.out = platform::testing::RunCommand(platform::testing::BinDir() + "/zorhost --session " + folder +
                                                "/Debug.ini --script " + folder + "/commands.zs",
                                            run.status);
    return run;
}

// What zorhost said to the n-th script line that is `line` (0 for the first): the text up to the
// next line.
std::string AnswerTo(const std::string& out, const std::string& line, int n = 0) {
    std::istringstream lines(out);
    std::string answer;
    bool inside = false;
    for (std::string text; std::getline(lines, text);) {
        if (text.rfind("> ", 0) == 0) {
            if (inside) return answer;
            inside = text.substr(2) == line && n-- == 0;
        } else if (inside) {
            answer += text + "\n";
        }
    }
    return inside ? answer : "(no line " + line + ")";
}

TEST(TargetCommandRoad, ABreakConditionAtAddressZeroIsTakenOnceOnAChannelDevice) {
    const Finished run = Zorhost("B1X-100", "B1X-104", "",
                                 "cmd bcs address 0\n"
                                 "cmd bcd\n"
                                 "cmd bcs address 0\n");
    EXPECT_EQ("", AnswerTo(run.out, "cmd bcs address 0")) << run.out;
    // ADDRBREAK 4 asks for four items of the store's two.
    EXPECT_EQ("Break condition:Enable Address=H'00000000 pcbefore \nBreak condition:Disable None\nNo Breakcondition\n",
              AnswerTo(run.out, "cmd bcd"))
        << run.out;
    // The address is now held: a second channel does not take it too, and the script stops there.
    EXPECT_EQ(0u, AnswerTo(run.out, "cmd bcs address 0", 1).find("Invalid address\n")) << run.out;
    EXPECT_EQ(1, run.status) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("script stopped at line 5")) << run.out;
}

// The memory-space expansion mode is on through the session file; the data bank register selects
// the bank of the expansion range at 0x40000.
TEST(TargetCommandRoad, ACompareTheServerRefusesLeavesTheDefaultBankSelected) {
    const Finished run = Zorhost("B1X__L", "B1X-L64", "[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\nMEM_SPACE_EXP_MODE=1\r\nPM13=1\r\n",
                                 "cmd mfe 3 1 40000 4000F 33\n"
                                 "cmd mfe 7 0 40000 4000F 77\n"
                                 "memory 0x40000 1\n"
                                 // The end lies below the start: the server refuses before any access.
                                 "cmd mce 3 1 0x200 0x100 0x300\n"
                                 "memory 0x40000 1\n");
    EXPECT_EQ(0, run.status) << run.out;
    const std::string idle = AnswerTo(run.out, "memory 0x40000 1");
    EXPECT_NE(std::string::npos, idle.find("77")) << run.out;
    const std::string compare = AnswerTo(run.out, "cmd mce 3 1 0x200 0x100 0x300");
    EXPECT_EQ(std::string::npos, compare.find("Compare successful")) << run.out;
    // The last line's answer, before the end of the session.
    EXPECT_EQ(0u, AnswerTo(run.out, "memory 0x40000 1", 1).find(idle)) << run.out;
}

} // namespace
