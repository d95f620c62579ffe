#include "sim/RunModel.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win/Profile.h"
#include "sim/ByteOrder.h"

namespace sim {
namespace {

constexpr uint32_t kStatusRegister = 0x400008;
constexpr uint8_t kForcedBreak = 0x10;
constexpr uint8_t kTargetStopped = 0x20;

constexpr uint8_t kOptionChannel0 = 0x01;
constexpr uint8_t kOptionChannel1 = 0x02;
constexpr uint8_t kOptionOneInstruction = 0x04;

// Offsets of the register block: data and address registers of bank 0 from 0 and of bank 1 from
// 14 (two bytes each), PC and INTB (three bytes each), then USP, ISP, SB and FLG.
constexpr int kPc = 28;
constexpr int kIntb = 31;
constexpr int kUsp = 34;
constexpr int kIsp = 36;
constexpr int kFlg = 40;
constexpr int kSb = 38;
constexpr int kFb0 = 12;
constexpr int kFb1 = 26;
constexpr uint32_t kInterruptEnable = 0x40;
constexpr uint32_t kStackSelect = 0x80;
constexpr uint32_t kBankSelect = 0x10;
constexpr uint32_t kFlagBits = 0x70FF;

int8_t Signed(uint8_t b) {
    return static_cast<int8_t>(b);
}

} // namespace

RunModel::RunModel(Emulator& emulator, TargetChip& chip, Settings settings)
    : emulator_(emulator), chip_(chip), settings_(std::move(settings)), next_(emulator.GetLinkHandler()) {
    if (settings_.addressBreak) unit_.emplace(*settings_.addressBreak);
    emulator.SetLinkHandler([this](const Bytes& packet) { return Handle(packet); });
}

void RunModel::SetWatcher(Watcher* watcher) {
    std::lock_guard hold(mutex_);
    watcher_ = watcher;
}

RunModel::State RunModel::Snapshot() {
    std::lock_guard hold(mutex_);
    NoticeForcedBreak();
    return state_;
}

void RunModel::SetAnswering(bool on) {
    std::lock_guard hold(mutex_);
    state_.answering = on;
}

void RunModel::ReportNextStopAs(uint16_t cause) {
    std::lock_guard hold(mutex_);
    nextCause_ = cause;
}

void RunModel::SetStepLimit(size_t instructions) {
    std::lock_guard hold(mutex_);
    settings_.stepLimit = instructions;
}

bool RunModel::TargetStopped() {
    uint8_t status = 0;
    emulator_.Registers().Read(kStatusRegister, &status, 1);
    return status & kTargetStopped;
}

void RunModel::SetTargetStopped(bool stopped) {
    uint8_t status = 0;
    emulator_.Registers().Read(kStatusRegister, &status, 1);
    status = uint8_t(stopped ? status | kTargetStopped : status & ~(kTargetStopped | kForcedBreak));
    emulator_.Registers().Write(kStatusRegister, &status, 1);
}

void RunModel::NoticeForcedBreak() {
    if (state_.running && TargetStopped()) Stop(kBreakKey, state_.pc);
}

std::optional<Bytes> RunModel::Handle(const Bytes& packet) {
    const bool firmwareCommand = packet.size() >= 6 && packet[2] == 0x5A;
    const uint8_t code = firmwareCommand ? packet[3] : 0;
    if (code != 0x21 && code != 0x22) {
        if (firmwareCommand && code == 0x41) {
            // A CPU reset ends a run without a stop cause.
            std::lock_guard hold(mutex_);
            state_.running = false;
            state_.cause = 0;
            SetTargetStopped(true);
        }
        return next_ ? next_(packet) : std::nullopt;
    }
    std::lock_guard hold(mutex_);
    const size_t length = size_t(packet[0]) << 8 | packet[1];
    const bool lengths = packet.size() == length + 2 && packet[4] == packet[0] && packet[5] == packet[1];
    if (code == 0x21) {
        // Option byte, then channel 0's and channel 1's address where the option names them and
        // 0xFF bytes elsewhere, and 0x81 at offset 15.
        bool framed = lengths && length == 14 && packet[15] == 0x81 &&
                      (packet[6] & ~(kOptionChannel0 | kOptionChannel1 | kOptionOneInstruction)) == 0;
        for (int i = 7; framed && i < 15; ++i) {
            const bool channelByte = i < 11 ? (packet[6] & kOptionChannel0) : (packet[6] & kOptionChannel1);
            framed = channelByte || packet[size_t(i)] == 0xFF;
        }
        if (!framed) {
            ++state_.rejected;
            return std::nullopt;
        }
        if (state_.answering) Start(packet);
        return std::nullopt; // the run command is not answered
    }
    if (!lengths || length != 6 || packet[6] != 0xA5 || packet[7] != 0x81) {
        ++state_.rejected;
        return std::nullopt;
    }
    if (!state_.answering) return std::nullopt;
    ++state_.stopRequests;
    NoticeForcedBreak();
    const uint16_t cause = state_.running ? kStillRunning : state_.cause;
    Bytes reply(32, 0);
    reply[1] = reply[5] = 30;
    reply[2] = 0x5A;
    reply[3] = 0x22;
    reply[6] = uint8_t(cause >> 8);
    reply[7] = uint8_t(cause);
    for (int i = 0; i < 4; ++i)
        reply[8 + size_t(i)] = uint8_t(state_.pc >> (8 * i));
    reply[30] = 0xA5;
    reply[31] = 0x81;
    return reply;
}

void RunModel::Start(const Bytes& packet) {
    const uint8_t option = packet[6];
    RunRecord record{option, Register(kPc, 3), {}};
    exact_.clear();
    if (option & kOptionChannel0) exact_.push_back(Le(&packet[7], 4));
    if (option & kOptionChannel1) exact_.push_back(Le(&packet[11], 4));
    record.channels = exact_;
    armed_.clear();
    if (unit_) unit_->Arm(chip_.Memory());
    accessHit_ = false;
    for (const AddressMatch& unit : settings_.matches) {
        if (unit.gated && !(unit_ && unit_->Enabled())) continue;
        uint8_t enable = 0, address[4] = {};
        chip_.Memory().Read(unit.enableRegister, &enable, 1);
        chip_.Memory().Read(unit.addressRegister, address, size_t(unit.width));
        if (enable & unit.bit) armed_.push_back(Le(address, unit.width));
    }
    state_.runs.push_back(record);
    state_.pc = record.startPc;
    flags_ = Register(kFlg, 2);
    usp_ = Register(kUsp, 2);
    isp_ = Register(kIsp, 2);
    CallHook(settings_.startHook);
    state_.running = true;
    state_.cause = 0;
    state_.executed = 0;
    SetTargetStopped(false);
    if (watcher_) watcher_->RunStarting();
    const bool one = option & kOptionOneInstruction;
    Execute(one ? 1 : settings_.stepLimit, one);
}

void RunModel::Execute(size_t limit, bool oneInstruction) {
    for (size_t i = 0; i < limit; ++i) {
        if (i > 0) {
            for (uint32_t at : armed_)
                if (at == state_.pc) return Stop(kMatchBreak, settings_.matchPcAfterFetch ? state_.pc + 1 : state_.pc);
            for (uint32_t at : exact_)
                if (at == state_.pc) return Stop(kMatchBreak, state_.pc);
            if (watcher_ && watcher_->StopsBefore(state_.pc)) return Stop(kMatchBreak, state_.pc + 1);
        }
        const uint32_t pc = state_.pc;
        const uint8_t opcode = Byte(pc);
        if (!Step()) return;
        ++state_.executed;
        // A data break of the address-break unit stops after the instruction that made the access.
        if (accessHit_) return Stop(kMatchBreak, state_.pc);
        if (watcher_) {
            watcher_->Executed(pc, opcode, state_.pc);
            if (const uint16_t cause = watcher_->TakeStop()) return Stop(cause, state_.pc);
        }
    }
    if (oneInstruction) Stop(kSoftwareBreak, state_.pc);
}

void RunModel::Stop(uint16_t cause, uint32_t pc) {
    state_.running = false;
    state_.cause = nextCause_ ? nextCause_ : cause;
    nextCause_ = 0;
    state_.pc = pc;
    SetRegister(kPc, 3, pc);
    SetRegister(kFlg, 2, flags_);
    SetRegister(kUsp, 2, usp_);
    SetRegister(kIsp, 2, isp_);
    SetTargetStopped(true);
    CallHook(settings_.stopHook);
}

uint8_t RunModel::Byte(uint32_t address) {
    uint8_t b = 0;
    chip_.Memory().Read(address, &b, 1);
    return b;
}

uint32_t RunModel::Register(int offset, int width) {
    return Le(chip_.Registers().data() + offset, width);
}

void RunModel::SetRegister(int offset, int width, uint32_t value) {
    for (int i = 0; i < width; ++i)
        chip_.Registers()[size_t(offset + i)] = uint8_t(value >> (8 * i));
}

uint32_t& RunModel::StackPointer() {
    return (flags_ & kStackSelect) ? usp_ : isp_;
}

void RunModel::NoteAccess(uint32_t address, const uint8_t* bytes, size_t n, bool write) {
    for (size_t i = 0; i < n; ++i) {
        if (unit_ && unit_->Access(address + uint32_t(i), bytes[i], write)) accessHit_ = true;
        if (watcher_) watcher_->Accessed(address + uint32_t(i), bytes[i], write);
    }
}

void RunModel::Push(uint32_t value, int bytes) {
    uint32_t& sp = StackPointer();
    sp = (sp - uint32_t(bytes)) & 0xFFFF;
    if (!chip_.Readable(sp, size_t(bytes))) {
        stackFault_ = true;
        return;
    }
    for (int i = 0; i < bytes; ++i) {
        const uint8_t b = uint8_t(value >> (8 * i));
        chip_.Memory().Write(sp + uint32_t(i), &b, 1);
        NoteAccess(sp + uint32_t(i), &b, 1, true);
    }
}

uint32_t RunModel::Pop(int bytes) {
    uint32_t& sp = StackPointer();
    uint8_t raw[4] = {};
    if (chip_.Readable(sp, size_t(bytes))) {
        chip_.Memory().Read(sp, raw, size_t(bytes));
        NoteAccess(sp, raw, size_t(bytes), false);
    } else {
        stackFault_ = true;
    }
    sp = (sp + uint32_t(bytes)) & 0xFFFF;
    return Le(raw, bytes);
}

// The instruction set: the break code; 0x04 no operation; 0xF5 lo hi call and 0xFD a0 a1 a2 call
// (absolute); 0xEF d call and 0xFE d jump (relative to the next instruction); 0xFC a0 a1 a2 jump;
// 0xF3 return (three bytes popped); 0xFB return from interrupt (PC low and high, FLG low and high
// popped); 0x7A 0xBs load and 0x7B 0xBs store of FLG; 0xEB 0x20 x 0x00 and 0xEB 0x10 y z the high
// and low parts of INTB; the forms of StepForms; on protocol type 3 those of StepFamilyCalls.
bool RunModel::Step() {
    const uint32_t pc = state_.pc;
    // Where the chip has no memory there is no instruction to run: the debugger reads all ones
    // there, and the processor takes it as one it does not know.
    if (!chip_.Readable(pc, 1)) {
        Stop(kIllegal, pc + 1);
        return false;
    }
    const uint8_t op = Byte(pc);
    const uint8_t b1 = Byte(pc + 1), b2 = Byte(pc + 2), b3 = Byte(pc + 3);
    // A stack where the chip has no memory holds nothing: the processor stops at the instruction
    // that pushes or pops there, as at one it cannot run, with its registers as they were (a
    // frame's FB included) and nothing written.
    const uint32_t flagsBefore = flags_, uspBefore = usp_, ispBefore = isp_;
    const auto registersBefore = chip_.Registers();
    stackFault_ = false;
    if (op == settings_.breakCode) {
        Stop(kSoftwareBreak, pc);
        return false;
    }
    uint32_t next = pc + 1;
    switch (op) {
    case 0x04:
        break;
    case 0xF5:
        next = pc + 3;
        Push(next, 3);
        next = uint32_t(b1 | b2 << 8);
        break;
    case 0xFD:
        Push(pc + 4, 3);
        next = uint32_t(b1 | b2 << 8 | b3 << 16);
        break;
    case 0xEF:
        Push(pc + 2, 3);
        next = pc + 2 + uint32_t(int32_t(Signed(b1)));
        break;
    case 0xFE:
        next = pc + 2 + uint32_t(int32_t(Signed(b1)));
        break;
    case 0xFC:
        next = uint32_t(b1 | b2 << 8 | b3 << 16);
        break;
    case 0xF3:
        next = Pop(3);
        break;
    case 0xFB: {
        const uint32_t frame = Pop(4);
        next = frame & 0xFFFF;
        flags_ = ((frame >> 16) & 0xFF) | ((frame >> 24) & 0x7F) << 8;
        break;
    }
    case 0xEB:
        if (b1 == 0x20 && b3 == 0x00) {
            const uint32_t intb = Register(kIntb, 3);
            SetRegister(kIntb, 3, (intb & 0xFFFF) | uint32_t(b2 & 0x0F) << 16);
            next = pc + 4;
            break;
        }
        if (b1 == 0x10) {
            const uint32_t intb = Register(kIntb, 3);
            SetRegister(kIntb, 3, (intb & 0xF0000) | uint32_t(b3) << 8 | b2);
            next = pc + 4;
            break;
        }
        [[fallthrough]];
    default:
        if (!(settings_.familyCalls && StepFamilyCalls(pc, next)) && !StepForms(pc, next)) {
            Stop(kIllegal, pc + 1);
            return false;
        }
    }
    if (stackFault_) {
        flags_ = flagsBefore;
        usp_ = uspBefore;
        isp_ = ispBefore;
        chip_.Registers() = registersBefore;
        Stop(kIllegal, pc + 1);
        return false;
    }
    state_.pc = next & settings_.pcMask;
    return true;
}

// 0xDD d call relative (a signed byte), 0xCF lo hi call relative (a signed 16-bit displacement),
// both from the next instruction; 0xCD a0 a1 a2 call of the 24-bit address; 0xDF return (three
// bytes popped). Calls push their three-byte return address as the common ones do.
bool RunModel::StepFamilyCalls(uint32_t pc, uint32_t& next) {
    const uint8_t b1 = Byte(pc + 1), b2 = Byte(pc + 2), b3 = Byte(pc + 3);
    switch (Byte(pc)) {
    case 0xDD:
        Push(pc + 2, 3);
        next = pc + 2 + uint32_t(int32_t(Signed(b1)));
        return true;
    case 0xCF:
        Push(pc + 3, 3);
        next = pc + 3 + uint32_t(int32_t(static_cast<int16_t>(uint16_t(b1 | b2 << 8))));
        return true;
    case 0xCD:
        Push(pc + 4, 3);
        next = uint32_t(b1 | b2 << 8 | b3 << 16);
        return true;
    case 0xDF:
        next = Pop(3);
        return true;
    default:
        return false;
    }
}

// ---- Further forms: the operand forms of the flag instructions, the calls through a register or
// a pointer, the stack frame, register loads and the software interrupt.

uint32_t RunModel::Word(uint32_t address) {
    const uint8_t bytes[2] = {Byte(address & 0xFFFF), Byte((address + 1) & 0xFFFF)};
    NoteAccess(address & 0xFFFF, bytes, 1, false);
    NoteAccess((address + 1) & 0xFFFF, bytes + 1, 1, false);
    return uint32_t(bytes[0] | bytes[1] << 8);
}

int RunModel::BankRegister(int s) const {
    return ((flags_ & kBankSelect) ? 14 : 0) + 2 * s;
}

// 0x7A 0xBs (load) and 0x7B 0xBs (store) of FLG: s 0-5 a register of the selected bank (2 bytes);
// the word at A0 or A1 (s 6, 7; 2 bytes), at A0, A1, SB plus an unsigned byte or at FB plus a
// signed byte (s 8-11; 3 bytes), at A0, A1 or SB plus a 16-bit displacement or at a 16-bit
// address (s 12-15; 4 bytes). Addresses wrap at 0x10000.
bool RunModel::FlagInstruction(uint32_t pc, bool load, uint32_t& next) {
    const uint8_t b1 = Byte(pc + 1), b2 = Byte(pc + 2), b3 = Byte(pc + 3);
    if ((b1 & 0xF0) != 0xB0) return false;
    const int s = b1 & 0x0F;
    const uint32_t a0 = Register(BankRegister(4), 2), a1 = Register(BankRegister(5), 2);
    const uint32_t sb = Register(kSb, 2), fb = Register((flags_ & kBankSelect) ? kFb1 : kFb0, 2);
    const uint32_t disp16 = uint32_t(b2 | b3 << 8);
    uint32_t at = 0;
    switch (s) {
    case 6: at = a0; break;
    case 7: at = a1; break;
    case 8: at = a0 + b2; break;
    case 9: at = a1 + b2; break;
    case 10: at = sb + b2; break;
    case 11: at = fb + uint32_t(int32_t(Signed(b2))); break;
    case 12: at = a0 + disp16; break;
    case 13: at = a1 + disp16; break;
    case 14: at = sb + disp16; break;
    case 15: at = disp16; break;
    default: break;
    }
    next = pc + (s < 8 ? 2 : s < 12 ? 3 : 4);
    if (s <= 5) {
        if (load)
            flags_ = Register(BankRegister(s), 2) & kFlagBits;
        else
            SetRegister(BankRegister(s), 2, flags_);
    } else if (load) {
        flags_ = Word(at) & kFlagBits;
    } else {
        const uint8_t low = uint8_t(flags_), high = uint8_t(flags_ >> 8);
        chip_.Memory().Write(at & 0xFFFF, &low, 1);
        chip_.Memory().Write((at + 1) & 0xFFFF, &high, 1);
        NoteAccess(at & 0xFFFF, &low, 1, true);
        NoteAccess((at + 1) & 0xFFFF, &high, 1, true);
    }
    return true;
}

// 0x7D 0x1s (s 0-5) call to the address in a register of the selected bank (2 bytes); 0x7D 0x1F
// lo hi call to the 20-bit address stored at a 16-bit address (4 bytes); 0x7D 0xF2 exit from a
// stack frame (SP from FB, FB and the return address popped); 0x7C 0xF2 n entry of a frame of n
// bytes (FB pushed, FB from SP, SP lowered by n); 0xEB 0x30, 0x40, 0x50, 0x60, 0x70 lo hi: FLG, ISP,
// USP, SB or FB loaded with a 16-bit value; 0xEB 0xC0+n: software interrupt n (FLG and the 16-bit
// return address pushed as one frame on the interrupt stack, interrupts and the user stack off,
// the handler's address from the interrupt table at INTB + 4n).
bool RunModel::StepForms(uint32_t pc, uint32_t& next) {
    const uint8_t op = Byte(pc), b1 = Byte(pc + 1), b2 = Byte(pc + 2), b3 = Byte(pc + 3);
    const int fbOffset = (flags_ & kBankSelect) ? kFb1 : kFb0;
    switch (op) {
    case 0x7A:
    case 0x7B:
        return FlagInstruction(pc, op == 0x7A, next);
    case 0x7D:
        if ((b1 & 0xF0) == 0x10 && (b1 & 0x0F) <= 5) {
            Push(pc + 2, 3);
            next = Register(BankRegister(b1 & 0x0F), 2);
            return true;
        }
        if (b1 == 0x1F) {
            const uint32_t at = uint32_t(b2 | b3 << 8);
            Push(pc + 4, 3);
            next = uint32_t(Byte(at) | Byte(at + 1) << 8 | Byte(at + 2) << 16);
            return true;
        }
        if (b1 == 0xF2) {
            StackPointer() = Register(fbOffset, 2);
            SetRegister(fbOffset, 2, Pop(2));
            next = Pop(3);
            return true;
        }
        return false;
    case 0x7C:
        if (b1 != 0xF2) return false;
        Push(Register(fbOffset, 2), 2);
        SetRegister(fbOffset, 2, StackPointer());
        StackPointer() = (StackPointer() - b2) & 0xFFFF;
        next = pc + 3;
        return true;
    case 0xEB: {
        const uint32_t value = uint32_t(b2 | b3 << 8);
        next = pc + 4;
        switch (b1) {
        case 0x30: flags_ = value & kFlagBits; return true;
        case 0x40: isp_ = value; return true;
        case 0x50: usp_ = value; return true;
        case 0x60: SetRegister(kSb, 2, value); return true;
        case 0x70: SetRegister(fbOffset, 2, value); return true;
        default: break;
        }
        if ((b1 & 0xC0) != 0xC0) return false;
        const uint32_t frame = ((pc + 2) & 0xFFFF) | flags_ << 16;
        flags_ &= ~(kInterruptEnable | kStackSelect);
        Push(frame, 4);
        const uint32_t vector = Register(kIntb, 3) + 4 * uint32_t(b1 & 0x3F);
        next = uint32_t(Byte(vector) | Byte(vector + 1) << 8 | Byte(vector + 2) << 16);
        return true;
    }
    default:
        return false;
    }
}

RunModel::Settings RunSettingsFromDescription(const std::string& cnfPath, const std::string& section) {
    auto text = [&](const std::string& key) {
        char value[64] = {};
        GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, cnfPath.c_str());
        return std::string(value);
    };
    RunModel::Settings settings;
    if (std::strtoul(text("PROTOCOL TYPE").c_str(), nullptr, 16) == 3) {
        settings.breakCode = 0x08;
        settings.pcMask = 0xFFFFFF;
        settings.matchPcAfterFetch = false;
        settings.familyCalls = true;
    }
    settings.addressBreak = AddressBreakFromDescription(cnfPath, section);
    const unsigned long channels = std::strtoul(text("ADDRBREAK").c_str(), nullptr, 16);
    for (unsigned long n = 0; n < channels && n < 8; ++n) {
        unsigned enableRegister = 0, bit = 0;
        const std::string enable = text("AIER" + std::to_string(n));
        const std::string address = text("RMAD" + std::to_string(n));
        if (enable.empty() || address.empty() || std::sscanf(enable.c_str(), "%x %x", &enableRegister, &bit) != 2)
            continue;
        settings.matches.push_back({enableRegister, uint8_t(bit), uint32_t(std::strtoul(address.c_str(), nullptr, 16)), 3,
                                    n >= 2 && settings.addressBreak.has_value()});
    }
    ReadFunctionHooks(cnfPath, section, settings);
    return settings;
}

} // namespace sim
