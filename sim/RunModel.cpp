#include "sim/RunModel.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win/Profile.h"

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
constexpr uint32_t kStackSelect = 0x80;
constexpr uint32_t kBankSelect = 0x10;
constexpr uint32_t kFlagBits = 0x70FF;

uint32_t Le(const uint8_t* p, int n) {
    uint32_t value = 0;
    for (int i = n - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

int8_t Signed(uint8_t b) {
    return static_cast<int8_t>(b);
}

} // namespace

RunModel::RunModel(Emulator& emulator, TargetChip& chip, Settings settings)
    : emulator_(emulator), chip_(chip), settings_(std::move(settings)), next_(emulator.GetLinkHandler()) {
    emulator.SetLinkHandler([this](const Bytes& packet) { return Handle(packet); });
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
    for (const AddressMatch& unit : settings_.matches) {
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
    state_.running = true;
    state_.cause = 0;
    state_.executed = 0;
    SetTargetStopped(false);
    const bool one = option & kOptionOneInstruction;
    Execute(one ? 1 : settings_.stepLimit, one);
}

void RunModel::Execute(size_t limit, bool oneInstruction) {
    for (size_t i = 0; i < limit; ++i) {
        if (i > 0) {
            for (uint32_t at : armed_)
                // The address match is taken after the instruction's first byte was fetched.
                if (at == state_.pc) return Stop(kMatchBreak, state_.pc + 1);
            for (uint32_t at : exact_)
                if (at == state_.pc) return Stop(kMatchBreak, state_.pc);
        }
        if (!Step()) return;
        ++state_.executed;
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

void RunModel::Push(uint32_t value, int bytes) {
    uint32_t& sp = StackPointer();
    sp = (sp - uint32_t(bytes)) & 0xFFFF;
    for (int i = 0; i < bytes; ++i) {
        const uint8_t b = uint8_t(value >> (8 * i));
        chip_.Memory().Write(sp + uint32_t(i), &b, 1);
    }
}

uint32_t RunModel::Pop(int bytes) {
    uint32_t& sp = StackPointer();
    uint8_t raw[4] = {};
    chip_.Memory().Read(sp, raw, size_t(bytes));
    sp = (sp + uint32_t(bytes)) & 0xFFFF;
    return Le(raw, bytes);
}

// The instruction set: the break code; 0x04 no operation; 0xF5 lo hi call and 0xFD a0 a1 a2 call
// (absolute); 0xEF d call and 0xFE d jump (relative to the next instruction); 0xFC a0 a1 a2 jump;
// 0xF3 return (three bytes popped); 0xFB return from interrupt (PC low and high, FLG low and high
// popped); 0x7A 0xBs load and 0x7B 0xBs store of FLG (s 0-5 a register of the selected bank,
// s 15 the word at a 16-bit address; the other forms only advance, by 2, 3 or 4 bytes); 0xEB 0x20
// x 0x00 and 0xEB 0x10 y z the high and low parts of INTB.
bool RunModel::Step() {
    const uint32_t pc = state_.pc;
    const uint8_t op = Byte(pc);
    const uint8_t b1 = Byte(pc + 1), b2 = Byte(pc + 2), b3 = Byte(pc + 3);
    if (op == settings_.breakCode) {
        Stop(kSoftwareBreak, pc);
        return false;
    }
    auto flagForm = [&](uint8_t second, uint32_t& next) {
        const int s = second & 0x0F;
        next = pc + (s < 8 ? 2 : s < 12 ? 3 : 4);
        return s;
    };
    auto bankRegister = [&](int s) { return ((flags_ & kBankSelect) ? 14 : 0) + 2 * s; };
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
    case 0x7A:
    case 0x7B: {
        if ((b1 & 0xF0) != 0xB0) {
            Stop(kIllegal, pc + 1);
            return false;
        }
        const int s = flagForm(b1, next);
        if (s <= 5) {
            const int offset = bankRegister(s);
            if (op == 0x7A)
                flags_ = Register(offset, 2) & kFlagBits;
            else
                SetRegister(offset, 2, flags_);
        } else if (s == 15) {
            const uint32_t at = uint32_t(b2 | b3 << 8);
            if (op == 0x7A) {
                flags_ = (Byte(at) | Byte(at + 1) << 8) & kFlagBits;
            } else {
                const uint8_t bytes[2] = {uint8_t(flags_), uint8_t(flags_ >> 8)};
                chip_.Memory().Write(at, bytes, 2);
            }
        }
        break;
    }
    case 0xEB: {
        const uint32_t intb = Register(kIntb, 3);
        if (b1 == 0x20 && b3 == 0x00)
            SetRegister(kIntb, 3, (intb & 0xFFFF) | uint32_t(b2 & 0x0F) << 16);
        else if (b1 == 0x10)
            SetRegister(kIntb, 3, (intb & 0xF0000) | uint32_t(b3) << 8 | b2);
        else {
            Stop(kIllegal, pc + 1);
            return false;
        }
        next = pc + 4;
        break;
    }
    default:
        Stop(kIllegal, pc + 1);
        return false;
    }
    state_.pc = next & 0xFFFFF;
    return true;
}

RunModel::Settings RunSettingsFromDescription(const std::string& cnfPath, const std::string& section) {
    auto text = [&](const std::string& key) {
        char value[64] = {};
        GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, cnfPath.c_str());
        return std::string(value);
    };
    RunModel::Settings settings;
    if (std::strtoul(text("PROTOCOL TYPE").c_str(), nullptr, 16) == 3) settings.breakCode = 0x08;
    const unsigned long channels = std::strtoul(text("ADDRBREAK").c_str(), nullptr, 16);
    for (unsigned long n = 0; n < channels && n < 8; ++n) {
        unsigned enableRegister = 0, bit = 0;
        const std::string enable = text("AIER" + std::to_string(n));
        const std::string address = text("RMAD" + std::to_string(n));
        if (enable.empty() || address.empty() || std::sscanf(enable.c_str(), "%x %x", &enableRegister, &bit) != 2)
            continue;
        settings.matches.push_back({enableRegister, uint8_t(bit), uint32_t(std::strtoul(address.c_str(), nullptr, 16)), 3});
    }
    return settings;
}

} // namespace sim
