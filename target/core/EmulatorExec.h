#pragma once
// The run-control handler of the family: the register layout the IDE's register buffer follows.
// Runs, steps, resets and halts answer "not possible now" until the run control stands behind them.
#include "target/frame/TargetExec.h"

struct RegisterDescriptor {
    char name[16];
    DWORD size;
    DWORD id;
};

class CEmulatorExec : public CTargetExec2 {
public:
    static constexpr int kRegisterCount = 20;
    static constexpr int kProgramCounterIndex = 14;
    static constexpr int kFlagIndex = 19;
    static constexpr int kStackPointerIndex = 16;
    static const RegisterDescriptor kRegisters[kRegisterCount];

    explicit CEmulatorExec(IZComponentHost* host);

    HRESULT Reset() override;
    HRESULT Go() override;
    HRESULT StepInCount(LONG count, LONG mode) override;
    HRESULT StepOverCount(LONG count, LONG mode) override;
    HRESULT StepOutCount(LONG count, LONG mode) override;
    HRESULT StepIn() override;
    HRESULT StepOver() override;
    HRESULT StepOut() override;
    HRESULT Halt() override;
    HRESULT ResetGo() override;
    HRESULT GoToAddresses(LONG flags, VARIANT* addresses, LONG count, LONG mode) override;
    DWORD GetProgramCounter() override;
};
