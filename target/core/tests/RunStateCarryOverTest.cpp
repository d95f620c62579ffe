// What the run control keeps from before must not leak into what comes next: the state of former
// runs into a new start, the registers of a run into an array the IDE gives afterwards, the
// go-to addresses the device cannot break at into the run's breaks.
#include "target/core/tests/RunTestSupport.h"
#include "target/settings/MemoryExtension.h"

namespace {
namespace run_state_carry_over_test {

using namespace runtest;

class RunStateCarryOverTest : public RunTest {
protected:
    void TearDown() override {
        RunTest::TearDown();
        ResetMemoryExtensionTables();
    }
    // An array the IDE gives in place of the fixture's; the fixture's own is given back at the end.
    ULONGLONG other[20] = {};
};

// The run control met by Exit and Initialise again starts without the state its former runs left:
// a step out ends with its stepping stopped, the new start has nothing stopped.
TEST_F(RunStateCarryOverTest, AnInitialiseAgainDropsTheFormerRunsState) {
    Load(kCall);
    RunToStop(&IZTExec2::StepIn);
    RunToStop(&IZTExec2::StepOut);
    ASSERT_EQ(kAfterCall, Pc());
    ASSERT_TRUE(Exec()->IsStopStepping());

    ASSERT_EQ(S_OK, Exec()->Exit());
    ASSERT_EQ(S_OK, Exec()->Initialise());
    EXPECT_FALSE(Exec()->IsStopStepping());
    RunToStop(&IZTExec2::StepIn);
    EXPECT_EQ(kAfterCall + 1, Pc()) << "the run control runs as before";
}

// An array the IDE gives after a run shows the CPU as a reset leaves it, not the registers the run
// stopped with: the reset vector's PC (where a reset puts it) and the device's initial stack.
TEST_F(RunStateCarryOverTest, AnArrayGivenAfterARunShowsTheResetRegisters) {
    RunToStop(&IZTExec2::StepIn);
    ASSERT_EQ(kCall, Pc());
    ASSERT_NE(TheDevice().reginiStack, DWORD(registers[17]));

    ASSERT_EQ(S_OK, Exec()->SetRegisterBuffer(other));
    EXPECT_EQ(TheDevice().reginiStack, DWORD(other[17]));
    const DWORD givenPc = DWORD(other[kPc]);
    EXPECT_NE(kCall, givenPc);
    ASSERT_EQ(S_OK, exec->Reset());
    EXPECT_EQ(givenPc, DWORD(other[kPc]));
    ASSERT_EQ(S_OK, Target()->SetRegisterBuffer(20, registers));
}

// The go-to addresses get their breaks in their order. On a device of protocol type 2 they end at
// the first address in a memory-extension area: neither it nor those after it stop the run, which
// goes on into the loop. The other types break at each of them.
TEST_F(RunStateCarryOverTest, AGoToAddressInAMemoryExtensionAreaEndsTheBreaksOnProtocolType2) {
    McuModeRecord& mcu = TheMcuModeRecord();
    mcu.rangeCount = 1; // one area, 0x600 to 0x6FF
    mcu.rangeStart[0] = 0x600;
    mcu.rangeEnd[0] = 0x6FF;
    const std::vector<DWORD> targets = {0x600, kAfterCall + 1};

    TheDevice().protocolType = 2;
    Load();
    ASSERT_NO_FATAL_FAILURE(GoToAddresses(targets));
    WaitUntilRunning();
    EXPECT_EQ(kLoop, Runner().pc) << "past the second address";
    Halt();
    EXPECT_EQ(kLoop, Pc());

    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        TheDevice().protocolType = type;
        Load();
        RunToAddresses(targets);
        EXPECT_EQ(kAfterCall + 1, Pc());
    }
}

} // namespace run_state_carry_over_test
} // namespace
