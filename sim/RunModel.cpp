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

// The decode table. Addresses and displacements are least significant byte first; a relative
// displacement counts from the instruction after it. Calls push their three-byte return address.
const std::vector<RunModel::InstructionForm>& RunModel::InstructionForms() {
    static const std::vector<InstructionForm> forms = {
        {"04", 0x04, 0x00, 0xFF, -1, false, &RunModel::NoOperation},
        {"FD a0 a1 a2", 0xFD, 0x00, 0xFF, -1, false, &RunModel::CallAbsolute24},
        {"F5 lo hi", 0xF5, 0x00, 0xFF, -1, false, &RunModel::CallAbsolute16},
        {"EF d", 0xEF, 0x00, 0xFF, -1, false, &RunModel::CallRelative},
        {"FE d", 0xFE, 0x00, 0xFF, -1, false, &RunModel::JumpRelative},
        {"FC a0 a1 a2", 0xFC, 0x00, 0xFF, -1, false, &RunModel::JumpAbsolute},
        {"F3", 0xF3, 0x00, 0xFF, -1, false, &RunModel::Return},
        {"FB", 0xFB, 0x00, 0xFF, -1, false, &RunModel::ReturnFromInterrupt},
        {"EB C0+n", 0xEB, 0xC0, 0xFF, -1, false, &RunModel::SoftwareInterrupt},
        {"EB 20 x 00", 0xEB, 0x20, 0x20, 0x00, false, &RunModel::InterruptTableHigh},
        {"EB 10 y z", 0xEB, 0x10, 0x10, -1, false, &RunModel::InterruptTableLow},
        {"EB 30 lo hi", 0xEB, 0x30, 0x30, -1, false, &RunModel::LoadRegister},
        {"EB 40 lo hi", 0xEB, 0x40, 0x40, -1, false, &RunModel::LoadRegister},
        {"EB 50 lo hi", 0xEB, 0x50, 0x50, -1, false, &RunModel::LoadRegister},
        {"EB 60 lo hi", 0xEB, 0x60, 0x60, -1, false, &RunModel::LoadRegister},
        {"EB 70 lo hi", 0xEB, 0x70, 0x70, -1, false, &RunModel::LoadRegister},
        {"7A Bs", 0x7A, 0xB0, 0xBF, -1, false, &RunModel::LoadFlags},
        {"7B Bs", 0x7B, 0xB0, 0xBF, -1, false, &RunModel::StoreFlags},
        {"7D 1s", 0x7D, 0x10, 0x15, -1, false, &RunModel::CallThroughRegister},
        {"7D 1F lo hi", 0x7D, 0x1F, 0x1F, -1, false, &RunModel::CallThroughPointer},
        {"7D F2", 0x7D, 0xF2, 0xF2, -1, false, &RunModel::ExitFrame},
        {"7C F2 n", 0x7C, 0xF2, 0xF2, -1, false, &RunModel::EnterFrame},
        {"DD d", 0xDD, 0x00, 0xFF, -1, true, &RunModel::FamilyCallRelative8},
        {"CF lo hi", 0xCF, 0x00, 0xFF, -1, true, &RunModel::FamilyCallRelative16},
        {"CD a0 a1 a2", 0xCD, 0x00, 0xFF, -1, true, &RunModel::FamilyCallAbsolute},
        {"DF", 0xDF, 0x00, 0xFF, -1, true, &RunModel::Return},
    };
    return forms;
}

const RunModel::InstructionForm* RunModel::FormOf(uint8_t first, uint8_t second, uint8_t fourth, bool familyCalls) {
    for (const InstructionForm& form : InstructionForms())
        if (form.first == first && second >= form.secondFirst && second <= form.secondLast &&
            (form.fourth < 0 || form.fourth == fourth) && (familyCalls || !form.familyOnly))
            return &form;
    return nullptr;
}

// One instruction at the PC: the form the decode table gives it, else it stops the program.
bool RunModel::Step() {
    const uint32_t pc = state_.pc;
    // Where the chip has no memory there is no instruction to run: the debugger reads all ones
    // there, and the processor takes it as one it does not know.
    if (!chip_.Readable(pc, 1)) {
        Stop(kIllegal, pc + 1);
        return false;
    }
    const uint8_t op = Byte(pc);
    // A stack, a flag word or an interrupt vector where the chip has no memory holds nothing: the
    // processor stops at the instruction that reaches there, as at one it cannot run, with its
    // registers as they were (a frame's FB included) and nothing written.
    const uint32_t flagsBefore = flags_, uspBefore = usp_, ispBefore = isp_;
    const auto registersBefore = chip_.Registers();
    stackFault_ = false;
    if (op == settings_.breakCode) {
        Stop(kSoftwareBreak, pc);
        return false;
    }
    const InstructionForm* form = FormOf(op, Byte(pc + 1), Byte(pc + 3), settings_.familyCalls);
    if (!form) {
        Stop(kIllegal, pc + 1);
        return false;
    }
    uint32_t next = pc + 1;
    (this->*form->run)(pc, next);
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

void RunModel::NoOperation(uint32_t, uint32_t&) {}

void RunModel::CallAbsolute16(uint32_t pc, uint32_t& next) {
    Push(pc + 3, 3);
    next = uint32_t(Byte(pc + 1) | Byte(pc + 2) << 8);
}

void RunModel::CallAbsolute24(uint32_t pc, uint32_t& next) {
    Push(pc + 4, 3);
    next = uint32_t(Byte(pc + 1) | Byte(pc + 2) << 8 | Byte(pc + 3) << 16);
}

void RunModel::CallRelative(uint32_t pc, uint32_t& next) {
    Push(pc + 2, 3);
    next = pc + 2 + uint32_t(int32_t(Signed(Byte(pc + 1))));
}

void RunModel::JumpRelative(uint32_t pc, uint32_t& next) {
    next = pc + 2 + uint32_t(int32_t(Signed(Byte(pc + 1))));
}

void RunModel::JumpAbsolute(uint32_t pc, uint32_t& next) {
    next = uint32_t(Byte(pc + 1) | Byte(pc + 2) << 8 | Byte(pc + 3) << 16);
}

// Three bytes popped (the common return and protocol type 3's own).
void RunModel::Return(uint32_t, uint32_t& next) {
    next = Pop(3);
}

// PC low and high, FLG low and high popped.
void RunModel::ReturnFromInterrupt(uint32_t, uint32_t& next) {
    const uint32_t frame = Pop(4);
    next = frame & 0xFFFF;
    flags_ = ((frame >> 16) & 0xFF) | ((frame >> 24) & 0x7F) << 8;
}

// INTB's high part (4 bits) and its low 16 bits, each an instruction of its own.
void RunModel::InterruptTableHigh(uint32_t pc, uint32_t& next) {
    const uint32_t intb = Register(kIntb, 3);
    SetRegister(kIntb, 3, (intb & 0xFFFF) | uint32_t(Byte(pc + 2) & 0x0F) << 16);
    next = pc + 4;
}

void RunModel::InterruptTableLow(uint32_t pc, uint32_t& next) {
    const uint32_t intb = Register(kIntb, 3);
    SetRegister(kIntb, 3, (intb & 0xF0000) | uint32_t(Byte(pc + 3)) << 8 | Byte(pc + 2));
    next = pc + 4;
}

// 0xEB 0x30, 0x40, 0x50, 0x60, 0x70 lo hi: FLG, ISP, USP, SB or FB loaded with the 16-bit value.
void RunModel::LoadRegister(uint32_t pc, uint32_t& next) {
    const uint32_t value = uint32_t(Byte(pc + 2) | Byte(pc + 3) << 8);
    next = pc + 4;
    switch (Byte(pc + 1)) {
    case 0x30: flags_ = value & kFlagBits; break;
    case 0x40: isp_ = value; break;
    case 0x50: usp_ = value; break;
    case 0x60: SetRegister(kSb, 2, value); break;
    default: SetRegister((flags_ & kBankSelect) ? kFb1 : kFb0, 2, value); break;
    }
}

// 0xEB 0xC0+n: FLG and the 16-bit return address pushed as one frame on the interrupt stack,
// interrupts and the user stack off, the handler's address from the interrupt table at INTB + 4n.
void RunModel::SoftwareInterrupt(uint32_t pc, uint32_t& next) {
    const uint32_t vector = Register(kIntb, 3) + 4 * uint32_t(Byte(pc + 1) & 0x3F);
    // A vector where the chip has no memory holds no handler: the instruction does not run, as at a
    // stack there, and the program stops at it.
    if (!chip_.Readable(vector, 3)) {
        stackFault_ = true;
        return;
    }
    const uint32_t frame = ((pc + 2) & 0xFFFF) | flags_ << 16;
    flags_ &= ~(kInterruptEnable | kStackSelect);
    Push(frame, 4);
    next = uint32_t(Byte(vector) | Byte(vector + 1) << 8 | Byte(vector + 2) << 16);
}

void RunModel::LoadFlags(uint32_t pc, uint32_t& next) {
    FlagInstruction(pc, true, next);
}

void RunModel::StoreFlags(uint32_t pc, uint32_t& next) {
    FlagInstruction(pc, false, next);
}

// 0x7D 0x1s (s 0-5): a call to the address in a register of the selected bank.
void RunModel::CallThroughRegister(uint32_t pc, uint32_t& next) {
    Push(pc + 2, 3);
    next = Register(BankRegister(Byte(pc + 1) & 0x0F), 2);
}

// 0x7D 0x1F lo hi: a call to the address stored at a 16-bit address (three bytes read there).
void RunModel::CallThroughPointer(uint32_t pc, uint32_t& next) {
    const uint32_t at = uint32_t(Byte(pc + 2) | Byte(pc + 3) << 8);
    uint8_t target[3] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        target[i] = Byte((at + i) & 0xFFFF);
        NoteAccess((at + i) & 0xFFFF, &target[i], 1, false);
    }
    Push(pc + 4, 3);
    next = Le(target, 3);
}

// 0x7D 0xF2: the exit from a stack frame: SP from FB, then FB and the return address popped.
void RunModel::ExitFrame(uint32_t, uint32_t& next) {
    const int fb = (flags_ & kBankSelect) ? kFb1 : kFb0;
    StackPointer() = Register(fb, 2);
    SetRegister(fb, 2, Pop(2));
    next = Pop(3);
}

// 0x7C 0xF2 n: the entry of a frame of n bytes: FB pushed, FB from SP, SP lowered by n.
void RunModel::EnterFrame(uint32_t pc, uint32_t& next) {
    const int fb = (flags_ & kBankSelect) ? kFb1 : kFb0;
    Push(Register(fb, 2), 2);
    SetRegister(fb, 2, StackPointer());
    StackPointer() = (StackPointer() - Byte(pc + 2)) & 0xFFFF;
    next = pc + 3;
}

// Protocol type 3's own calls: relative by a signed byte or a signed 16-bit displacement, and of a
// 24-bit address.
void RunModel::FamilyCallRelative8(uint32_t pc, uint32_t& next) {
    Push(pc + 2, 3);
    next = pc + 2 + uint32_t(int32_t(Signed(Byte(pc + 1))));
}

void RunModel::FamilyCallRelative16(uint32_t pc, uint32_t& next) {
    Push(pc + 3, 3);
    next = pc + 3 + uint32_t(int32_t(static_cast<int16_t>(uint16_t(Byte(pc + 1) | Byte(pc + 2) << 8))));
}

void RunModel::FamilyCallAbsolute(uint32_t pc, uint32_t& next) {
    CallAbsolute24(pc, next);
}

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
void RunModel::FlagInstruction(uint32_t pc, bool load, uint32_t& next) {
    const uint8_t b1 = Byte(pc + 1), b2 = Byte(pc + 2), b3 = Byte(pc + 3);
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
    // A flag word where the chip has no memory is not there to load or store: the instruction does
    // not run, and the program stops at it as at a stack there (the debugger refuses to carry it out
    // from a stop alike).
    if (s > 5 && (!chip_.Readable(at & 0xFFFF, 1) || !chip_.Readable((at + 1) & 0xFFFF, 1))) {
        stackFault_ = true;
        return;
    }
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
