#pragma once
// The module-wide state of a run start: the run state letter of the last run, what was found at
// the program counter when it started, the go addresses that the run control, the command engine
// and the break processing hand to the next run, and the byte remembered for a temporary break.
// Beside it the command engine's plain flags that the link's run and stop exchanges read.
#include <cstdint>

#include "platform/win/WinTypes.h"

inline constexpr BYTE kRunGo = 'H';       // go, and a run resumed after a pause
inline constexpr BYTE kRunStepInto = 'L'; // one instruction
inline constexpr BYTE kRunStepOver = 'P'; // step over

// The run command's option byte: run one instruction and stop.
inline constexpr BYTE kRunOneInstruction = 0x04;

// Register number that names all twenty slots of the register cache.
inline constexpr DWORD kAllRegisters = 0x1000;

struct GoAddress {
    int flag;
    DWORD address;
};

struct RunStartState {
    BYTE runState;
    DWORD startPc;
    WORD startWord; // the first two bytes at the start PC, big-endian; not read for a go
    int runStarted;
    GoAddress goAddress; // for 'H'
    GoAddress stepAddress; // for 'L' and 'P'
    uint16_t pendingByteFlag;
    DWORD pendingAddress;
    // Set by the go whose start holds a breakpoint or a condition, for its next run alone: that run
    // is the program's first instruction, after which the break processing goes on with every stop.
    BYTE firstInstructionAlone;
};
RunStartState& TheRunStartState();
// The bits of the processor's program counter: 20, or 24 on protocol type 3. The register cache
// keeps the PC the processor holds, also one past the device's memory (where a run stopped there).
DWORD ProgramCounterMask();
// The target runs a go whose break hardware holds the break conditions: not a user's step in any of
// its engine runs (a step out or over is one step made of many, some of them runs to a return
// address), nor the run of a call stepped over (those carry the step's own record), nor a run that
// has already stopped. Only such a run takes conditions changed while it runs; the others take them
// at the next go.
bool RunTakesBreakConditions();

// Flags of the command engine, written by the engine, read by the link's run and stop exchanges.
extern volatile uint16_t EngineSteppingWord;
extern volatile BYTE EngineSteppingByte;
extern volatile BYTE EnginePendingBreak; // 1: a break has been requested
extern volatile uint16_t EngineReturnStep; // a step through a return from interrupt is under way

// Clears the run-start state and the engine flags above (a connect, tests).
void ResetRunStartState();
