// A memory read pauses the target's run around itself only while the program runs; a read while it
// is stopped leaves the run's suspend and resume alone.
#include <string>
#include <vector>

#include "target/link/tests/MemoryTestSupport.h"

namespace {

using StoppedReadTest = linktest::MemoryTest;

TEST_F(StoppedReadTest, AReadPausesTheRunOnlyWhileTheProgramRuns) {
    std::vector<std::string> log;
    const std::vector<std::string> paused{"suspend", "resume"};
    TheRunPauseHooks().suspend = [&] { log.push_back("suspend"); };
    TheRunPauseHooks().resume = [&] { log.push_back("resume"); };
    bool running = false;
    ThePacketNeighbours().isUserProgramRunning = [&] { return running; };
    SetTargetBytes(0x600, {0x11, 0x22, 0x33, 0x44});
    for (const bool run : {false, true}) {
        SCOPED_TRACE(run);
        running = run;
        log.clear();
        DWORD address = 0x600;
        DWORD failing = 0;
        std::vector<BYTE> read(4, 0);
        EXPECT_EQ(0, CMemoryCommandSet().ReadRange(address, 4, read.data(), failing, 0, 1));
        EXPECT_EQ((std::vector<BYTE>{0x11, 0x22, 0x33, 0x44}), read);
        EXPECT_EQ(run ? paused : std::vector<std::string>(), log);
        EXPECT_EQ(0, RunPauseFlag);
    }
    ThePacketNeighbours().isUserProgramRunning = nullptr;
}

} // namespace
