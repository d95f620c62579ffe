#pragma once
// The single step by instruction analysis: what the run control hands the command engine before a
// step, the return-frame record of a step through a return from interrupt, and the instruction
// classes that decide between a one-instruction run and a run to a temporary break.
#include <string>

#include "platform/win/WinTypes.h"
#include "target/settings/DeviceMemory.h"

// The step request (process-wide, filled by the run control before each step).
struct StepRequest {
    DWORD pc;           // where the step starts
    DWORD kind;         // cleared by the run control
    DWORD flags;        // cleared by the run control
    DWORD stopAddress;  // cleared by the run control
    DWORD returnAddress; // cleared by the run control
    DWORD count;        // 1: the break processing reports a normal step end
    int interruptOption; // 0: interrupts held off during a step, else allowed
    // The step stopped before its instruction ran (a break code there, or an instruction that cannot
    // run: a return whose stack lies where no memory is): set by the break processing.
    bool held = false;
};
StepRequest& TheStepRequest();

// The frame of a return from interrupt whose interrupt-enable bit is held off for one step:
// the stack address of the frame and the flag value it held, both 0xFFFFFFFF when none is saved.
struct ReturnFrame {
    DWORD stack;
    DWORD flags;
    bool Saved() const { return stack != 0xFFFFFFFF || flags != 0xFFFFFFFF; }
};
ReturnFrame& TheReturnFrame();

// Instruction classes: 2 to 5 a subroutine call of that many bytes, 6 the exit from a stack
// frame, 7 a return from subroutine, 8 a return from interrupt, 0 anything else.
enum InstructionClass : int {
    kClassOther = 0,
    kClassExitFrame = 6,
    kClassReturn = 7,
    kClassReturnFromInterrupt = 8,
};
inline bool IsCallClass(int c) {
    return c >= 2 && c <= 5;
}
// By the device's protocol type; the two bytes in the order they lie in memory.
int ClassifyInstruction(BYTE first, BYTE second);

// The return class (exit from a frame, return, return from interrupt) of the two bytes under either
// instruction set the processor runs, else kClassOther.
int ReturnClassOf(BYTE first, BYTE second);

// The opcode of a return from interrupt.
inline constexpr BYTE kOpReturnFromInterrupt = 0xFB;

// The step request and the return-frame record back to their load-time values (a connect, tests).
void ResetStepState();

// The one judge of every byte an instruction carried out here reads or writes (the flag word's
// load and store, the frame a stepped return pops): why the device's memory refuses that access
// there, or empty.
std::string CarriedByteRefusal(MemoryUse use, DWORD address);
