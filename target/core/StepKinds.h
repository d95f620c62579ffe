#pragma once
// The kinds of a user's step beside the single step: a step in or over is one engine step and ends
// at its stop; a step out and the range steps are made of many, and each is asked at each stop of an
// engine step whether the user's step has ended there.
#include "platform/win/WinTypes.h"

// What one engine step's stop tells a step kind.
struct StepStop {
    DWORD pc;         // where it stopped
    int steppedClass; // the return class of the instruction it ran (ReturnClassOf); carried out here: other
    int cause;        // the break processor's stop cause
};

// Step out: steps over until the routine it began in has returned (a return stepped that left the
// stack it began on above where it stood: an interrupt's handler or a routine stepped into returns
// to where the step out goes on), or until a stop of another cause than a step's end (a breakpoint
// in a routine stepped over, the break key, a reset).
class StepOutKind {
public:
    // Watches the stack the flag register selects, where its pointer stands now.
    StepOutKind(DWORD flags, DWORD userStack, DWORD interruptStack);
    bool Ends(const StepStop& stop, const DWORD* registerCache) const;

private:
    int m_stackSlot;
    DWORD m_stackAt;
};

// A range step: steps while the PC stays within [low, high]; a step in ends back at the first
// address, a step over at the lower bound.
class RangeStepKind {
public:
    RangeStepKind(DWORD first, DWORD second, bool over);
    bool Within(DWORD pc) const { return m_low <= pc && pc <= m_high; }
    bool Ends(DWORD pc) const { return !Within(pc) || pc == m_end; }
    DWORD First() const { return m_first; }

private:
    DWORD m_first, m_low, m_high, m_end;
};
