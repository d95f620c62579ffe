// The single step by instruction analysis. A step is a run that the first break-condition channel
// ends after one instruction, or, for a call stepped over, a run to a temporary break at its
// return address. Instructions that load the flag register or the interrupt table base are carried
// out here on the register cache, so that no interrupt can come in between; a return from
// interrupt is stepped with the interrupt-enable bit of its frame held off.
#include "target/core/SingleStep.h"

#include <cstring>
#include <utility>

#include "target/core/BreakProcessor.h"
#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/core/EmulatorMemory.h"
#include "target/core/EngineMemory.h"
#include "target/core/GoCommand.h"
#include "target/core/MemoryLockScope.h"
#include "target/core/MemoryCommandSet.h"
#include "target/link/EmulatorLink.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/MonitorResponseReader.h"
#include "target/link/RegisterCache.h"
#include "target/link/RunCommands.h"
#include "target/settings/DeviceDescription.h"

namespace {

constexpr DWORD kNoFrame = 0xFFFFFFFF;
constexpr LinkStatusWord kReset = LinkWord('R', 'S');
constexpr LinkStatusWord kInvalidAddress = LinkWord('P', 'E');

constexpr DWORD kBank1 = 14; // the first register of bank 1

constexpr DWORD kFlagBank = 0x10;
constexpr DWORD kFlagInterrupt = 0x40;
constexpr DWORD kLoadableFlags = 0x70FF;

constexpr BYTE kOpLoadFlags = 0x7A;
constexpr BYTE kOpStoreFlags = 0x7B;
constexpr BYTE kOpIntb = 0xEB;

// The step's return from interrupt met a frame it could not pop: phase 1 held nothing, phase 0 has
// nothing to give back.
bool g_frameNotHeld = false;

DWORD Reg(DWORD number) {
    DWORD value = 0;
    CEmulatorPacket::GetRegister(number, &value);
    return value;
}

void SetReg(DWORD number, DWORD value) {
    CEmulatorPacket::SetRegister(number, &value);
}

LinkStatusWord ReadBytes(CEmulatorPacket& packet, DWORD address, DWORD count, BYTE* out) {
    return packet.ReadMemory(kSizeByte, address, count, out);
}

LinkStatusWord WriteBytes(CEmulatorPacket& packet, DWORD address, DWORD count, const BYTE* in) {
    std::memcpy(CEmulatorPacket::WriteDataBuffer(), in, count);
    return packet.WriteMemory(kSizeByte, address, count, 0);
}

// A 16-bit operand of the flag instructions: its bytes at address and address + 1, both taken
// modulo 0x10000.
LinkStatusWord ReadWord(CEmulatorPacket& packet, DWORD address, DWORD& value) {
    BYTE low = 0, high = 0;
    if (LinkStatusWord word = ReadBytes(packet, address & 0xFFFF, 1, &low)) return word;
    if (LinkStatusWord word = ReadBytes(packet, (address + 1) & 0xFFFF, 1, &high)) return word;
    value = DWORD(high) << 8 | low;
    return 0;
}

LinkStatusWord WriteWord(CEmulatorPacket& packet, DWORD address, DWORD value) {
    const BYTE low = BYTE(value), high = BYTE(value >> 8);
    if (LinkStatusWord word = WriteBytes(packet, address & 0xFFFF, 1, &low)) return word;
    return WriteBytes(packet, (address + 1) & 0xFFFF, 1, &high);
}

// The operand of a flag load or store by the low nibble of its second byte: a register of the
// selected bank (s 0-5) or a memory address; `length` is the instruction's length.
struct FlagOperand {
    bool isRegister;
    DWORD where; // register number or address
    DWORD length;
};

FlagOperand DecodeFlagOperand(const BYTE* code) {
    const DWORD bank = (Reg(kFlagRegister) & kFlagBank) ? kBank1 : 0;
    const int s = code[1] & 0x0F;
    const DWORD disp8 = code[2];
    const DWORD disp16 = DWORD(code[3]) << 8 | code[2];
    const DWORD a0 = Reg(bank + 8), a1 = Reg(bank + 10);
    switch (s) {
    case 6: return {false, a0, 2};
    case 7: return {false, a1, 2};
    case 8: return {false, a0 + disp8, 3};
    case 9: return {false, a1 + disp8, 3};
    case 10: return {false, Reg(kSbRegister) + disp8, 3};
    case 11: return {false, Reg(bank + 12) + DWORD(int32_t(int8_t(code[2]))), 3};
    case 12: return {false, a0 + disp16, 4};
    case 13: return {false, a1 + disp16, 4};
    case 14: return {false, Reg(kSbRegister) + disp16, 4};
    case 15: return {false, disp16, 4};
    default: return {true, bank + DWORD(2 * s), 2};
    }
}

bool IsFlagForm(const BYTE* code, BYTE op) {
    return code[0] == op && (code[1] & 0xF0) == 0xB0;
}

// The step record in a transfer channel: one instruction from the address, interrupts held off
// unless the step option allows them.
void SetStepRecord(EventChannelRecord& record, DWORD address) {
    std::memset(record.field, 0, sizeof record.field);
    record.field[kChannelEnabled] = 1;
    record.field[kChannelAddressKind] = 2;
    record.field[kChannelAddress] = address;
    record.field[kChannelAddressOption] = 4;
    record.field[kChannelDataMask] = 0xFFFFFFFF;
    record.field[kChannelBreakBefore] = 1;
    record.field[kChannelStepInterrupt] = TheStepRequest().interruptOption == 0 ? 2 : 0;
}

void SetPromptState(uint16_t state) {
    if (CMonitorResponseReader* reader = TheResponseReader()) reader->m_promptState = state;
}

// A command begins: its text from the start, the engine busy, a run being started.
void BeginStepCommand() {
    ResetAppendPosition();
    EngineCommandState = kEngineRunning;
    LinkGoMark = 0x80;
}

void ReportFailure(LinkStatusWord status) {
    if (status == 0 || status == kReset) return;
    const int code = MapStatusToMonitorError(status, 0);
    if (IsMonitorError(code)) ReportMonitorError(code);
}

} // namespace

std::string CarriedByteRefusal(MemoryUse use, DWORD address) {
    return AddressRefusal(use, address, address);
}

StepRequest& TheStepRequest() {
    static StepRequest request;
    return request;
}

ReturnFrame& TheReturnFrame() {
    static ReturnFrame frame{kNoFrame, kNoFrame};
    return frame;
}

void ResetStepState() {
    TheStepRequest() = StepRequest{};
    TheReturnFrame() = ReturnFrame{kNoFrame, kNoFrame};
    g_frameNotHeld = false;
}

int ClassifyInstruction(BYTE first, BYTE second) {
    if (TheDevice().protocolType == 3) {
        const unsigned word = unsigned(first) << 8 | second;
        switch (first) {
        case 0xDD: return 2;
        case 0xCF: return 3;
        case 0xCD: return 4;
        default: break;
        }
        if ((word & 0xF13F) == 0xC11F || (word & 0xF13F) == 0x9001) {
            switch (word & 0x0E00) {
            case 0x000:
            case 0x800: return 2;
            case 0x200: return 3;
            case 0x400: return 4;
            case 0x600: return (word & 0x00C0) == 0x00C0 ? 4 : 5;
            default: return kClassOther;
            }
        }
        switch (first) {
        case 0xFC: return kClassExitFrame;
        case 0xDF: return kClassReturn;
        case 0x9E: return kClassReturnFromInterrupt;
        default: return kClassOther;
        }
    }
    switch (first) {
    case 0xF5: return 3;
    case 0x7D:
        if ((second & 0xF0) == 0x10 || (second & 0xF0) == 0x30) {
            const int n = second & 0x0F;
            return n <= 7 ? 2 : n <= 11 ? 3 : n <= 13 ? 5 : 4;
        }
        return second == 0xF2 ? kClassExitFrame : kClassOther;
    case 0xEF: return 2;
    case 0xF3: return kClassReturn;
    case 0xFB: return kClassReturnFromInterrupt;
    case 0xFD: return 4;
    default: return kClassOther;
    }
}

int ReturnClassOf(BYTE first, BYTE second) {
    const int c = ClassifyInstruction(first, second);
    if (c == kClassExitFrame || c == kClassReturn || c == kClassReturnFromInterrupt) return c;
    // The 24-bit family runs the returns of the other instruction set too.
    if (first == 0xF3) return kClassReturn;
    if (first == kOpReturnFromInterrupt) return kClassReturnFromInterrupt;
    if (first == 0x7D && second == 0xF2) return kClassExitFrame;
    return kClassOther;
}

namespace {
// A flag word goes to or comes from memory only where the device's memory takes that access: the
// one judge of addresses says so for the load and the store alike (each byte, as the address
// wraps). Why it does not, for a flag load or store at `code`; empty for any other instruction.
std::string FlagWordRefusal(const BYTE* code) {
    const bool load = IsFlagForm(code, kOpLoadFlags);
    if (!load && !IsFlagForm(code, kOpStoreFlags)) return {};
    const FlagOperand operand = DecodeFlagOperand(code);
    if (operand.isRegister) return {};
    for (const DWORD at : {operand.where & 0xFFFF, (operand.where + 1) & 0xFFFF})
        if (std::string why = CarriedByteRefusal(load ? MemoryUse::Read : MemoryUse::Write, at); !why.empty())
            return why;
    return {};
}
} // namespace

LinkStatusWord CCommandEngine::RefuseFlagWordAt(DWORD pc) {
    CEmulatorPacket packet;
    BYTE code[8] = {};
    if (LinkStatusWord word = ReadBytes(packet, pc, sizeof code, code)) return word;
    std::string why = FlagWordRefusal(code);
    if (why.empty()) return 0;
    TheCarriedAccess().refused = std::move(why);
    return kInvalidAddress;
}

int CCommandEngine::EmulateFlagInstruction(DWORD pc) {
    CEmulatorPacket packet;
    BeginStepCommand();
    auto done = [](int answer) {
        EngineCommandState = kEngineDone;
        return answer;
    };
    if (LinkStopMark) return done(0);
    BYTE code[8] = {};
    if (LinkStatusWord word = PrepareStepAt(pc)) return done(word);
    if (LinkStatusWord word = packet.FlushFlashImage()) return done(word);
    if (LinkStatusWord word = ReadBytes(packet, pc, sizeof code, code)) return done(word);
    if (LinkStatusWord word = packet.WriteRegisters(TheRegisterCache())) return done(word);

    DWORD next = 0;
    CarriedAccess& access = TheCarriedAccess();
    access = {};
    if (std::string why = FlagWordRefusal(code); !why.empty()) {
        access.refused = why;
        return done(kInvalidAddress);
    }
    if (IsFlagForm(code, kOpLoadFlags)) {
        const FlagOperand operand = DecodeFlagOperand(code);
        DWORD value = 0;
        if (operand.isRegister)
            value = Reg(operand.where);
        else if (LinkStatusWord word = ReadWord(packet, operand.where, value))
            return done(word);
        if (!operand.isRegister) access = {true, false, operand.where & 0xFFFF, value, 2, {}};
        SetReg(kFlagRegister, value & kLoadableFlags);
        next = pc + operand.length;
    } else if (code[0] == kOpIntb && code[1] == 0x20 && code[3] == 0x00 && code[4] == kOpIntb && code[5] == 0x10) {
        const DWORD high = DWORD(code[2] & 0x0F) << 16;
        // The processor runs the pair as two instructions: a go's condition on the second half stops
        // there, after the first half alone.
        CBreakProcessor* processor = TheBreakProcessor();
        if (processor && processor->GoStopsBefore(pc + 4)) {
            SetReg(kIntbRegister, high + (Reg(kIntbRegister) & 0xFFFF));
            next = pc + 4;
        } else {
            SetReg(kIntbRegister, high + (DWORD(code[7]) << 8) + code[6]);
            next = pc + 8;
        }
    } else if (IsFlagForm(code, kOpStoreFlags)) {
        const FlagOperand operand = DecodeFlagOperand(code);
        const DWORD flags = Reg(kFlagRegister);
        if (operand.isRegister)
            SetReg(operand.where, flags);
        else if (LinkStatusWord word = WriteWord(packet, operand.where, flags))
            return done(word);
        if (!operand.isRegister) access = {true, true, operand.where & 0xFFFF, flags & 0xFFFF, 2, {}};
        next = pc + operand.length;
    } else {
        return done(0);
    }
    SetReg(kPcRegister, next);
    if (LinkStatusWord word = packet.WriteRegisters(TheRegisterCache())) return done(word);
    return done(1);
}

LinkStatusWord CCommandEngine::PrepareStepAt(DWORD address) {
    EmulatorEventTable::transfer[0].field[kChannelEnabled] = 0;
    for (EventChannelRecord& channel : EmulatorEventTable::edit) {
        const DWORD* f = channel.field;
        if (!f[kChannelEnabled] || f[kChannelBreakBefore] != 0) continue;
        const DWORD option = f[kChannelAddressOption];
        if (address >= (f[kChannelAddress] & ~option) && address <= (f[kChannelAddress] | option))
            channel.field[kChannelAtStart] = 1;
    }
    EmulatorEventTable::CopyToTransfer();
    SetStepRecord(EmulatorEventTable::transfer[0], address);

    // The program's own byte goes back under a breakpoint at the step address.
    CBreakpointTable::Key key{address, 0, 0};
    if (BreakpointWriter()->FindBreakpoint(key) != 0) return 0;
    PcBreakEntry& entry = ThePcBreakTable().entries[key.index];
    // Only a break code the writer put in stands over a saved byte; the user's own byte stays.
    if (!entry.inserted) return 0;
    BYTE found = 0;
    if (LinkStatusWord word = ReadTargetByte(address, &found)) return word;
    if (found != BYTE(BreakCode())) return 0;
    const LinkStatusWord word = WriteTargetByte(address, BYTE(entry.replacedByte));
    if (word == 0) entry.inserted = 0;
    return word;
}

uint16_t CCommandEngine::StepCommand() {
    BeginStepCommand();
    LinkStatusWord status = 0;
    if (!LinkStopMark) {
        const DWORD pc = TheStepRequest().pc;
        status = PrepareStepAt(pc);
        if (status == 0) {
            SetPromptState(CMonitorResponseReader::kPromptRunning);
            CEmulatorPacket packet;
            status = packet.StartRun(kRunStepInto);
            if (status) SetPromptState(CMonitorResponseReader::kPromptStopped);
        }
        // A step that did not start left the return from interrupt unexecuted: its frame gets its
        // flag bytes back and the flag register stays as it is.
        if (status) RestoreReturnFrame();
        ReportFailure(status);
    }
    EngineCommandState = kEngineDone;
    return status;
}

int CCommandEngine::ClassifyInstructionAt(DWORD address, LinkStatusWord& status) {
    status = BreakpointWriter()->RemoveInsertedBreaks();
    std::memset(EmulatorEventTable::transfer, 0, sizeof EmulatorEventTable::transfer);
    BYTE code[2] = {};
    if (status == 0) {
        CEmulatorPacket packet;
        status = ReadBytes(packet, address, sizeof code, code);
    }
    return status ? -1 : ClassifyInstruction(code[0], code[1]);
}

LinkStatusWord CCommandEngine::PrepareStepOver(DWORD address, int instructionClass) {
    std::memset(EmulatorEventTable::transfer, 0, sizeof EmulatorEventTable::transfer);
    CEmulatorPacket::SetPendingByteFlag(0);
    if (!IsCallClass(instructionClass)) {
        SetStepRecord(EmulatorEventTable::transfer[0], address);
        return 0;
    }
    // A temporary break at the return address ends the run.
    CEmulatorPacket packet;
    return packet.RememberTargetByte(address + DWORD(instructionClass));
}

uint16_t CCommandEngine::StepOverCommand(DWORD address) {
    BeginStepCommand();
    if (LinkStopMark) {
        EngineCommandState = kEngineDone;
        return 0xFFFF;
    }
    LinkStatusWord status = 0;
    const int instructionClass = ClassifyInstructionAt(address, status);
    if (status == 0) status = PrepareStepOver(address, instructionClass);
    if (status == 0) {
        SetPromptState(CMonitorResponseReader::kPromptRunning);
        CEmulatorPacket packet;
        status = packet.StartRun(kRunStepOver);
        if (status) SetPromptState(CMonitorResponseReader::kPromptStopped);
    }
    if (status) {
        RestoreReturnFrame();
        ReportFailure(status);
    }
    EngineCommandState = kEngineDone;
    return status;
}

int CCommandEngine::StepThroughReturn(int phase, DWORD pc) {
    CEmulatorPacket packet;
    BYTE op = 0;
    if (LinkStatusWord word = ReadBytes(packet, pc, 1, &op)) {
        // After a step the record goes empty even when the target no longer answers.
        if (phase == 0) RestoreReturnFrame();
        return word;
    }
    if (op != kOpReturnFromInterrupt) return 0;
    BeginStepCommand();
    auto done = [](int answer) {
        EngineCommandState = kEngineDone;
        return answer;
    };
    if (LinkStopMark) return done(1);
    ReturnFrame& frame = TheReturnFrame();
    DWORD* cache = TheRegisterCache();
    if (phase == 1) {
        if (frame.Saved()) return done(1);
        if (LinkStatusWord word = packet.WriteRegisters(cache)) return done(word);
        if (LinkStatusWord word = packet.ReadRegisters(cache)) return done(word);
        const DWORD stack = Reg((Reg(kFlagRegister) & kUserStackSelect) ? kUspRegister : kIspRegister);
        // A frame the return could not pop (where the device has no memory, or across its end) is not
        // held: the target meets the return as a go meets it, and stops there.
        g_frameNotHeld = false;
        for (DWORD at = stack; at < stack + 4; ++at)
            if (!CarriedByteRefusal(MemoryUse::Read, at).empty()) {
                g_frameNotHeld = true;
                return done(0);
            }
        BYTE bytes[4] = {};
        if (LinkStatusWord word = ReadBytes(packet, stack, 4, bytes)) return done(word);
        const DWORD flags = DWORD(bytes[3] & 0x7F) << 8 | bytes[2];
        bytes[2] = BYTE(bytes[2] & ~kFlagInterrupt);
        if (LinkStatusWord word = WriteBytes(packet, stack, 4, bytes)) return done(word);
        frame = ReturnFrame{stack, flags};
        return done(0);
    }
    // A frame left unheld has nothing to give back.
    if (!frame.Saved()) return done(std::exchange(g_frameNotHeld, false) ? 0 : 1);
    // A return that did not run popped nothing: its frame gets its flag bytes back, and the registers
    // stay as the stop left them (the program counter at the return, the flag register unchanged).
    if (TheStepRequest().held) return done(RestoreReturnFrame());
    // The record is emptied even when the target does not answer, or every later step at a return
    // from interrupt would be refused.
    LinkStatusWord word = packet.ReadRegisters(cache);
    if (word == 0) {
        SetReg(kFlagRegister, frame.flags & kLoadableFlags);
        word = packet.WriteRegisters(cache);
    }
    const LinkStatusWord restored = RestoreReturnFrame();
    return done(word ? word : restored);
}

// The frame's flag bytes as they were before phase 1; the record ends empty in any case.
LinkStatusWord CCommandEngine::RestoreReturnFrame() {
    ReturnFrame& frame = TheReturnFrame();
    if (!frame.Saved()) return 0;
    const BYTE bytes[2] = {BYTE(frame.flags), BYTE((frame.flags >> 8) & 0x7F)};
    CEmulatorPacket packet;
    const LinkStatusWord word = WriteBytes(packet, frame.stack + 2, 2, bytes);
    frame = ReturnFrame{kNoFrame, kNoFrame};
    return word;
}

void CCommandEngine::RequestBreak() {
    // The run worker takes a stop, and ends the run, inside its hold on the memory lock: a halt that
    // looks at the run under the same lock either comes before that poll, which then takes the halt,
    // or finds the run over and leaves the marks alone (left standing, they would stop every later
    // request and run).
    MemoryLockScope scope;
    scope.Hold(true);
    CMonitorResponseReader* reader = TheResponseReader();
    if (reader && reader->m_promptState == CMonitorResponseReader::kPromptRunning) {
        TheRunState().Moving();
        LinkStopMark = 0x80;
        LinkGoMark = 0;
    }
    RunPauseFlag = 0;
    ResetAppendPosition();
}
