// The step kinds asked at a stop whether the user's step has ended there.
#include <gtest/gtest.h>

#include "target/core/BreakProcessor.h"
#include "target/core/SingleStep.h"
#include "target/core/StepKinds.h"
#include "target/link/RegisterCache.h"

namespace {

// Each row builds a step out that starts with the user stack at 0x300 and the other stack at
// 0x47D, then asks it about one stop. Flag 0x80 selects the user stack as the one watched. A
// return-class step ends the step out only if the watched stack is above its start: 0x480 is above
// 0x47D and ends it, while 0x47D and 0x47A do not. A breakpoint or the break key ends it with the
// stack unmoved.
TEST(StepKindsTest, AStepOutEndsAtAReturnThatLeavesItsStackAboveOrAtAnotherCause) {
    const struct {
        const char* name;
        DWORD flags;    // at the step out's start
        DWORD isp, usp; // after the step
        int stepped;
        int cause;
        bool ends;
    } cases[] = {
        {"a step inside the routine", 0, 0x47D, 0, kClassOther, kCauseOneStepEnd, false},
        {"a call stepped over", 0, 0x47D, 0, 4, kCauseSubroutineEnd, false},
        {"the routine's return", 0, 0x480, 0, kClassReturn, kCauseOneStepEnd, true},
        {"an exit from a frame", 0, 0x480, 0, kClassExitFrame, kCauseOneStepEnd, true},
        {"a return that left the stack where it stood", 0, 0x47D, 0, kClassReturn, kCauseOneStepEnd, false},
        {"a return below where it stood (a nested routine's)", 0, 0x47A, 0, kClassReturnFromInterrupt,
         kCauseOneStepEnd, false},
        {"the other stack moved", 0x80, 0x480, 0x300, kClassReturn, kCauseOneStepEnd, false},
        {"the user stack it watches", 0x80, 0x47D, 0x303, kClassReturn, kCauseOneStepEnd, true},
        {"a breakpoint in a routine stepped over", 0, 0x47D, 0, 4, kCauseBreakPoint, true},
        {"the break key", 0, 0x47D, 0, kClassOther, kCauseBreakKey, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StepOutKind out(c.flags, 0x300, 0x47D);
        DWORD cache[kRegisterSlots] = {};
        cache[kSlotStack] = c.isp;
        cache[kSlotUserStack] = c.usp;
        // The address is 0x500 in every row, so only the step's class, its cause and the two stack
        // slots can change the answer.
        EXPECT_EQ(c.ends, out.Ends(StepStop{0x500, c.stepped, c.cause}, cache));
    }
}

TEST(StepKindsTest, ARangeStepEndsOutsideItsRangeOrAtItsEndAddress) {
    const RangeStepKind in(0x520, 0x510, false), over(0x520, 0x510, true);
    // These addresses lie one below and one above the inclusive range 0x510-0x520, so either kind
    // must end there.
    for (const DWORD pc : {0x50Fu, 0x521u}) {
        EXPECT_TRUE(in.Ends(pc)) << pc;
        EXPECT_TRUE(over.Ends(pc)) << pc;
    }
    EXPECT_TRUE(in.Ends(0x520)) << "a step in ends back at the first address";
    EXPECT_FALSE(in.Ends(0x510));
    EXPECT_TRUE(over.Ends(0x510)) << "a step over ends at the lower bound";
    EXPECT_FALSE(over.Ends(0x520));
    EXPECT_FALSE(in.Ends(0x515));
    // Both bounds count as within, so ending at 0x520 or 0x510 is a rule of its own and not a
    // consequence of leaving the range.
    EXPECT_TRUE(in.Within(0x510) && in.Within(0x520) && !in.Within(0x521));
}

// Every kind is asked at each stop of its engine steps: a step into or over ends at the first stop
// whatever it was; a step out and the range steps only as their own rules say.
TEST(StepKindsTest, EachKindIsAskedAtEachStopOfItsEngineSteps) {
    const DWORD cache[kRegisterSlots] = {};
    // An ordinary step to the middle of the range gives the step out no return and the range steps
    // no bound to end at, so only the plain steps end here.
    const StepStop inside{0x515, kClassOther, kCauseOneStepEnd};
    const struct {
        const char* name;
        UserStepKind kind;
        EngineStep step;
        bool ends;
        bool oneRun;
    } cases[] = {
        {"step into", StepIntoKind{}, EngineStep::In, true, false},
        {"step over", StepOverKind{}, EngineStep::Over, true, false},
        {"step out", StepOutKind(0, 0x300, 0x480), EngineStep::Over, false, true},
        {"range step in", RangeStepKind(0x520, 0x510, false), EngineStep::In, false, false},
        {"range step over", RangeStepKind(0x520, 0x510, true), EngineStep::Over, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.step, EngineStepOf(c.kind));
        EXPECT_EQ(c.ends, StepEnds(c.kind, inside, cache));
        EXPECT_EQ(c.oneRun, StepsInOneRun(c.kind));
    }
}

} // namespace
