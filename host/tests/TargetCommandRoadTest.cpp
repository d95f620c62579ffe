// The target's commands typed into zorhost's command window against the simulated board: a break
// condition at address 0 on a channel device, and a memory-extension compare that the memory server
// refuses, after which ordinary memory access reaches the default bank again.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/ConsoleBoardSupport.h"

namespace {

class TargetCommandRoadTest : public hosttest::ConsoleOnBoard {
protected:
    // A board of the device of the installed group, and a session that selects it with `more` lines.
    void PlugGroup(const std::string& group, const std::string& section, const std::string& more) {
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        board = std::make_unique<sim::SimulatedBoard>(device, platform::testing::BinDir() + "/" + group + ".cnf",
                                                      section);
        folder = platform::testing::MakeTempDir("commands");
        session = std::make_unique<Session>();
        host::StandIn& ide = session->ide;
        ide.workspace.workspace = "Work";
        ide.workspace.project = "Proj";
        ide.workspace.projectDirectory = platform::ToWindowsPath(folder);
        ide.workspace.session = "DefaultSession";
        platform::testing::WriteFile(folder + "/DefaultSession.ini",
                                     "[CPU_SELECT]\r\nMCU_GROUP=" + group + "\r\nDEVICE=" + section +
                                         "\r\nEMUSEL=1\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n" + more);
        ASSERT_TRUE(session->console.Load(platform::testing::BinDir() + "/TarnexTessel.dll")) << session->out.str();
    }
};

TEST_F(TargetCommandRoadTest, ABreakConditionAtAddressZeroIsTakenOnceOnAChannelDevice) {
    Plug("B1X-104", "bcs0", 1);
    Line("connect");
    EXPECT_EQ("", Line("cmd bcs address 0"));
    // ADDRBREAK 4 asks for four items of the store's two.
    EXPECT_EQ("Break condition:Enable Address=H'00000000 pcbefore \nBreak condition:Disable None\nNo Breakcondition\n",
              Line("cmd bcd"));
    // The address is now held: a second channel does not take it too.
    EXPECT_EQ(0u, Line("cmd bcs address 0", host::Outcome::Failed).find("Invalid address\n"));
}

// The memory-space expansion mode is on through the session file; the data bank register selects
// the bank of the expansion range at 0x40000.
TEST_F(TargetCommandRoadTest, ACompareTheServerRefusesLeavesTheDefaultBankSelected) {
    PlugGroup("B1X__L", "B1X-L64", "[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\nMEM_SPACE_EXP_MODE=1\r\nPM13=1\r\n");
    Line("connect");
    Line("cmd mfe 3 1 40000 4000F 33");
    Line("cmd mfe 7 0 40000 4000F 77");
    const std::string idle = Line("memory 0x40000 1");
    EXPECT_NE(std::string::npos, idle.find("77")) << idle;
    // The end lies below the start: the server refuses before any access.
    EXPECT_NE("Compare successful\n", Line("cmd mce 3 1 0x200 0x100 0x300"));
    EXPECT_EQ(idle, Line("memory 0x40000 1"));
}

} // namespace
