#pragma once
// The kinds of a user's step: each is made of engine steps (an engine step in runs one instruction,
// an engine step over runs a call whole to its return), and each is asked at each stop of one of
// them whether the user's step has ended there.
#include <variant>

#include "platform/win/WinTypes.h"

enum class EngineStep { In, Over };

// What one engine step's stop tells a step kind.
struct StepStop {
    DWORD pc;         // where it stopped
    int steppedClass; // the return class of the instruction it ran (ReturnClassOf); carried out here: other
    int cause;        // the break processor's stop cause
};

// Step into: one engine step in, which ends the user's step at its stop, whatever stopped it.
class StepIntoKind {
public:
    static constexpr EngineStep kStep = EngineStep::In;
    bool Ends(const StepStop&, const DWORD*) const { return true; }
};

// Step over: one engine step over, which ends the user's step at its stop, whatever stopped it.
class StepOverKind {
public:
    static constexpr EngineStep kStep = EngineStep::Over;
    bool Ends(const StepStop&, const DWORD*) const { return true; }
};

// Step out: steps over until the routine it began in has returned (a return stepped that left the
// stack it began on above where it stood: an interrupt's handler or a routine stepped into returns
// to where the step out goes on), or until a stop of another cause than a step's end (a breakpoint
// in a routine stepped over, the break key, a reset).
class StepOutKind {
public:
    // Watches the stack the flag register selects, where its pointer stands now.
    static constexpr EngineStep kStep = EngineStep::Over;
    StepOutKind(DWORD flags, DWORD userStack, DWORD interruptStack);
    bool Ends(const StepStop& stop, const DWORD* registerCache) const;

private:
    int m_stackSlot;
    DWORD m_stackAt;
};

// A range step: steps in or over while the PC stays within [low, high]; a step in ends back at the
// first address, a step over at the lower bound.
class RangeStepKind {
public:
    RangeStepKind(DWORD first, DWORD second, bool over);
    bool Within(DWORD pc) const { return m_low <= pc && pc <= m_high; }
    bool Ends(DWORD pc) const { return !Within(pc) || pc == m_end; }
    bool Ends(const StepStop& stop, const DWORD*) const { return Ends(stop.pc); }
    EngineStep Step() const { return m_over ? EngineStep::Over : EngineStep::In; }
    DWORD First() const { return m_first; }

private:
    DWORD m_first, m_low, m_high, m_end;
    bool m_over;
};

// A user's step of any kind.
using UserStepKind = std::variant<StepIntoKind, StepOverKind, StepOutKind, RangeStepKind>;

// The engine step the user's step is made of.
EngineStep EngineStepOf(const UserStepKind& kind);
// Whether the user's step has ended at this stop of one of its engine steps.
bool StepEnds(const UserStepKind& kind, const StepStop& stop, const DWORD* registerCache);
// Whether its engine steps are one run of the run control (a step out: the request is answered once
// and its stop told once) rather than a run each (a range step: each step commits its stop).
inline bool StepsInOneRun(const UserStepKind& kind) {
    return std::holds_alternative<StepOutKind>(kind);
}
