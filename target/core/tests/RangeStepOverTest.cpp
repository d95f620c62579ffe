// A range step over takes the range it is given, whatever range an earlier range step left behind.
#include "target/core/tests/RunTestSupport.h"

namespace {
namespace range_step_over_test {

using namespace runtest;

class RangeStepOverTest : public RunTest {
protected:
    void RangeStepToStop(HRESULT (IZTExec2::*call)(LONG, LONG), DWORD first, DWORD second) {
        const size_t stops = Count(HostEventRunStopped);
        ASSERT_EQ(S_OK, (exec->*call)(LONG(first), LONG(second)));
        ASSERT_TRUE(WaitForStops(stops + 1));
    }
};

TEST_F(RangeStepOverTest, AStepOverUsesItsOwnRangeAfterAStepInsRange) {
    // A step in held at the loop by a range of that one address.
    Load(kLoop);
    RangeStepToStop(&IZTExec2::StepInCount, kLoop, kLoop);
    ASSERT_EQ(kLoop, Pc());
    // From the start the step over stays in its range over the call and leaves it at the loop;
    // the step in's range would end it after the first instruction.
    Load(kStart);
    RangeStepToStop(&IZTExec2::StepOverCount, kStart, kAfterCall + 1);
    EXPECT_EQ(kLoop, Pc());
}

} // namespace range_step_over_test
} // namespace
