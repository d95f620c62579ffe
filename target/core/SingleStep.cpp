#include "target/core/SingleStep.h"

#include "target/core/CommandEngine.h"

namespace {

constexpr LinkStatusWord kNotBuilt = 0xFFFF;

} // namespace

StepRequest& TheStepRequest() {
    static StepRequest request;
    return request;
}

ReturnFrame& TheReturnFrame() {
    static ReturnFrame frame{0xFFFFFFFF, 0xFFFFFFFF};
    return frame;
}

void ResetStepState() {
    TheStepRequest() = StepRequest{};
    TheReturnFrame() = ReturnFrame{0xFFFFFFFF, 0xFFFFFFFF};
}

int ClassifyInstruction(BYTE, BYTE) {
    return kClassOther;
}

int CCommandEngine::EmulateFlagInstruction(DWORD) {
    return kNotBuilt;
}

int CCommandEngine::StepThroughReturn(int, DWORD) {
    return kNotBuilt;
}

uint16_t CCommandEngine::StepCommand() {
    return kNotBuilt;
}

uint16_t CCommandEngine::StepOverCommand(DWORD) {
    return kNotBuilt;
}

void CCommandEngine::RequestBreak() {}

LinkStatusWord CCommandEngine::PrepareStepAt(DWORD) {
    return kNotBuilt;
}

int CCommandEngine::ClassifyInstructionAt(DWORD, LinkStatusWord& status) {
    status = kNotBuilt;
    return -1;
}

LinkStatusWord CCommandEngine::PrepareStepOver(DWORD, int) {
    return kNotBuilt;
}
