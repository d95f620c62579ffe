// The console's lines once the emulator's cable is pulled: what the target's run control and memory
// server answer for the lost link is shown as they answer it, at once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "host/tests/ConsoleBoardSupport.h"

namespace {

class LostLinkConsole : public hosttest::ConsoleOnBoard {
protected:
    // Connected to a board with the demonstration program downloaded and the CPU reset to it.
    void ConnectWithTheProgram() {
        Plug("B1X-104", "lost link", 1);
        Line("connect");
        Line("download " + platform::testing::BinDir() + "/DemoB1X.mot");
        Line("reset");
    }
};

// A wait for the stop of a program whose emulator was unplugged while it ran ends as soon as the run
// control ended the run on the lost link: it fails as a run that could not go on, and does not wait
// out its time for a stop that never comes.
TEST_F(LostLinkConsole, AWaitAfterTheEmulatorLeftTheRunEndsAtOnceWithTheCause) {
    ConnectWithTheProgram();
    Line("go");
    Line("unplug");
    const auto start = std::chrono::steady_clock::now();
    const std::string said = Line("wait", host::Outcome::Failed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << said;
    EXPECT_NE(std::string::npos, said.find("wait: the target could not go on")) << said;
    EXPECT_EQ(std::string::npos, said.find("stopped at")) << said;
}

} // namespace
