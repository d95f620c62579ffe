// A memory read pauses the target's run around itself only while the program runs, and only where it
// starts within the firmware's areas; a read while it is stopped leaves the run's suspend and resume alone.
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
    SetTargetBytes(0x600, {0x11, 0x22, 0x33, 0x44});
    for (const bool run : {false, true}) {
        SCOPED_TRACE(run);
        run ? TheRunState().ProgramStarted() : TheRunState().ProgramStopped();
        log.clear();
        DWORD address = 0x600;
        DWORD failing = 0;
        std::vector<BYTE> read(4, 0);
        EXPECT_EQ(0, CMemoryCommandSet().ReadRange(address, 4, read.data(), failing, 0, 1));
        EXPECT_EQ((std::vector<BYTE>{0x11, 0x22, 0x33, 0x44}), read);
        EXPECT_EQ(run ? paused : std::vector<std::string>(), log);
        EXPECT_EQ(0, RunPauseFlag);
    }
    TheRunState().ProgramStopped();
}

// While the program runs, only a read that starts at or below the end of the firmware's areas
// pauses the run: the data flash's end where the device has one, else the later of the two firmware
// areas' ends.
TEST_F(StoppedReadTest, ARunningReadPausesOnlyUpToTheEndOfTheFirmwaresAreas) {
    int suspends = 0;
    TheRunPauseHooks().suspend = [&] { ++suspends; };
    TheRunState().ProgramStarted();
    const struct {
        DWORD firmEnd, fir2End;
        AddressTriple datf;
        DWORD address;
        bool paused;
    } cases[] = {
        {0x5FF, 0x4FF, {0, 0x700, 0x7FF}, 0x5FF, true},  {0x5FF, 0x4FF, {0, 0x700, 0x7FF}, 0x600, false},
        {0x4FF, 0x6FF, {0, 0x700, 0x7FF}, 0x6FF, true},  {0x4FF, 0x6FF, {0, 0x700, 0x7FF}, 0x700, false},
        {0x9FF, 0x9FF, {1, 0x700, 0x7FF}, 0x7FF, true},  {0x9FF, 0x9FF, {1, 0x700, 0x7FF}, 0x800, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.address << " datf " << c.datf.flag);
        DeviceDescription& d = TheDevice();
        d.firm.end = c.firmEnd;
        d.fir2.end = c.fir2End;
        d.datf = c.datf;
        suspends = 0;
        DWORD address = c.address, failing = 0;
        BYTE value = 0;
        EXPECT_EQ(0, CMemoryCommandSet().ReadRange(address, 1, &value, failing, 0, 1));
        EXPECT_EQ(c.paused ? 1 : 0, suspends);
    }
    TheRunState().ProgramStopped();
}

} // namespace
