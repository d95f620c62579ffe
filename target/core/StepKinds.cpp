/*
 * Decides at each engine step's stop whether the user's step has ended. A step out compares the
 * stack pointer with the one recorded at its start; a range step compares addresses alone.
 */
#include "target/core/StepKinds.h"

#include <algorithm>
#include <type_traits>

#include "target/core/BreakProcessor.h"
#include "target/core/SingleStep.h"
#include "target/link/RegisterCache.h"

StepOutKind::StepOutKind(DWORD flags, DWORD userStack, DWORD interruptStack)
    : m_stackSlot((flags & kUserStackSelect) ? kSlotUserStack : kSlotStack),
      m_stackAt(((flags & kUserStackSelect) ? userStack : interruptStack) & 0xFFFF) {}

bool StepOutKind::Ends(const StepStop& stop, const DWORD* registerCache) const {
    // Tested before the instruction class, so a breakpoint ends the step out at any stack depth.
    if (stop.cause != kCauseNone && StopReasonOf(stop.cause) != kRunStopStepEnd) return true;
    const int c = stop.steppedClass;
    if (c != kClassExitFrame && c != kClassReturn && c != kClassReturnFromInterrupt) return false;
    // The stack pointers are 16 bits: above means less than half the space above.
    const DWORD above = (registerCache[m_stackSlot] - m_stackAt) & 0xFFFF;
    // From 0xFFFE, a pointer now at 0x0002 gives 4 and counts as above despite the wrap; 0xFFFC
    // gives 0xFFFE and counts as below.
    return above != 0 && above < 0x8000;
}

// With first 0x20 and second 0x10, a step in ends at 0x20, a step over at 0x10.
RangeStepKind::RangeStepKind(DWORD first, DWORD second, bool over)
    : m_first(first), m_low(std::min(first, second)), m_high(std::max(first, second)),
      m_end(over ? std::min(first, second) : first), m_over(over) {}

EngineStep EngineStepOf(const UserStepKind& kind) {
    return std::visit(
        [](const auto& k) {
            if constexpr (std::is_same_v<std::decay_t<decltype(k)>, RangeStepKind>)
                return k.Step();
            else
                return std::decay_t<decltype(k)>::kStep;
        },
        kind);
}

bool StepEnds(const UserStepKind& kind, const StepStop& stop, const DWORD* registerCache) {
    return std::visit([&](const auto& k) { return k.Ends(stop, registerCache); }, kind);
}
