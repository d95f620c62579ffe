#include "target/core/EmulatorExec.h"

#include "target/core/EmulatorTarget.h"

namespace {
// "Ready" for the first state.
const UINT kStateTexts[] = {0};
} // namespace

// The ids of "0A1" and "1A1" are those of "0R1" and "1R1".
const RegisterDescriptor CEmulatorExec::kRegisters[kRegisterCount] = {
    {"0R0", 2, 0},   {"0R1", 2, 1},   {"0R2", 2, 2},   {"0R3", 2, 3},  {"0A0", 2, 4},  {"0A1", 2, 1},  {"0FB", 2, 6},
    {"1R0", 2, 7},   {"1R1", 2, 8},   {"1R2", 2, 9},   {"1R3", 2, 10}, {"1A0", 2, 11}, {"1A1", 2, 8},  {"1FB", 2, 13},
    {"PC", 3, 14},   {"INTB", 3, 15}, {"USP", 2, 16},  {"ISP", 2, 17}, {"SB", 2, 18},  {"FLG", 2, 19},
};

CEmulatorExec::CEmulatorExec(IZComponentHost* host) : CTargetExec2(kStateTexts, 1, host) {}

HRESULT CEmulatorExec::Reset() {
    return kTargetErrNotNow;
}
HRESULT CEmulatorExec::Go() {
    return kTargetErrNotNow;
}
HRESULT CEmulatorExec::StepInCount(LONG, LONG) {
    return kTargetErrNotNow;
}
HRESULT CEmulatorExec::StepOverCount(LONG, LONG) {
    return kTargetErrNotNow;
}
HRESULT CEmulatorExec::StepOutCount(LONG, LONG) {
    return kTargetErrNotNow;
}
HRESULT CEmulatorExec::StepIn() {
    return kTargetErrNotNow;
}
HRESULT CEmulatorExec::StepOver() {
    return kTargetErrNotNow;
}
HRESULT CEmulatorExec::StepOut() {
    return kTargetErrNotNow;
}
HRESULT CEmulatorExec::Halt() {
    return kTargetErrNotNow;
}
HRESULT CEmulatorExec::ResetGo() {
    return kTargetErrNotNow;
}
HRESULT CEmulatorExec::GoToAddresses(LONG, VARIANT*, LONG, LONG) {
    return kTargetErrNotNow;
}
DWORD CEmulatorExec::GetProgramCounter() {
    return 0;
}
