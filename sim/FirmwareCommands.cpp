/*
 * Answers the 0x5Axx commands that arrive over the emulator's link by working on a simulated
 * chip's memory and registers. Handle is the entry point: it takes the lock, checks the frame and
 * gives a well-formed packet to Execute, which checks the fields, logs the command, applies a
 * forced status and only then carries the command out. Packets of another kind fall through to the
 * handler installed earlier, except for one block after an accepted programming request. The
 * setters change the same state under the same mutex, so they can be called while packets are
 * being served.
 */
#include "sim/FirmwareCommands.h"
#include "sim/ByteOrder.h"

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstring>

namespace sim {
namespace {

constexpr uint16_t kRefused = 0x5045; // "PE"

// L, code, L, status (little-endian), error detail, data, then 0xA5 0x81.
Bytes Reply(uint16_t code, uint16_t status, uint32_t detail, const uint8_t* data, size_t n, size_t at = 12) {
    // The length is also the index of the trailer, and the packet is two bytes longer. It never
    // falls below 12, so status and detail fit without data: no data gives 14 bytes in all, 128
    // bytes at offset 12 give length 140 and 142 bytes.
    const size_t length = std::max<size_t>(12, at + n);
    Bytes out(length + 2, 0);
    out[0] = out[4] = uint8_t(length >> 8);
    out[1] = out[5] = uint8_t(length);
    out[2] = uint8_t(code >> 8);
    out[3] = uint8_t(code);
    out[6] = uint8_t(status);
    out[7] = uint8_t(status >> 8);
    for (int i = 0; i < 4; ++i)
        out[8 + size_t(i)] = uint8_t(detail >> (8 * i));
    // Data placed at offset 8 overwrites the detail field, as in the identity and register
    // replies. With n of 0 the pointer may be null.
    if (n) std::memcpy(&out[at], data, n);
    out[length] = 0xA5;
    out[length + 1] = 0x81;
    return out;
}

bool KnownUnit(uint8_t letter) {
    // strchr also finds the string's terminating zero, so a zero letter needs its own test.
    return std::strchr("BWA3LD", letter) != nullptr && letter != 0;
}
bool KnownOption(uint8_t option) {
    return option == 0x20 || option == 0x01 || option == 0x00;
}

} // namespace

FirmwareCommands::FirmwareCommands(Emulator& emulator, TargetChip& chip)
    : next_(emulator.GetLinkHandler()), emulator_(emulator), chip_(chip) {
    // The initializer list has already saved the earlier handler in next_. The lambda holds this,
    // so the object must stay in place while the handler is installed.
    emulator.SetLinkHandler([this](const Bytes& packet) { return Handle(packet); });
}

std::vector<FirmwareCommands::Command> FirmwareCommands::Commands() {
    std::lock_guard hold(mutex_);
    return state_.commands;
}
void FirmwareCommands::ClearLog() {
    std::lock_guard hold(mutex_);
    state_.commands.clear();
}
size_t FirmwareCommands::Rejected() {
    std::lock_guard hold(mutex_);
    return state_.rejected;
}
void FirmwareCommands::SetLogging(bool on) {
    std::lock_guard hold(mutex_);
    state_.logging = on;
}
void FirmwareCommands::DropReplies(int packets) {
    std::lock_guard hold(mutex_);
    state_.noReply = packets;
}
void FirmwareCommands::ForceStatus(uint16_t code, uint16_t status, int packets, int after, int32_t detailShift) {
    std::lock_guard hold(mutex_);
    // Replaces an earlier entry for the same code, together with its remaining counts.
    state_.forced[code] = {status, packets, after, detailShift};
}
void FirmwareCommands::SetProgrammingStatus(uint16_t status) {
    std::lock_guard hold(mutex_);
    state_.programmingStatus = status;
}

void FirmwareCommands::HoldNextProgrammingReply() {
    std::lock_guard hold(mutex_);
    state_.holdProgramming = true;
}

void FirmwareCommands::PadReadReplies(size_t bytes) {
    std::lock_guard hold(mutex_);
    state_.padReads = bytes;
}

void FirmwareCommands::ShortenReadReplies(size_t bytes) {
    std::lock_guard hold(mutex_);
    state_.shortReads = bytes;
}

int FirmwareCommands::ProgramBlocks() {
    std::lock_guard hold(mutex_);
    return state_.programBlocks;
}

std::optional<Bytes> FirmwareCommands::Handle(const Bytes& packet) {
    if (packet.size() < 6 || packet[2] != 0x5A) {
        {
            std::lock_guard hold(mutex_);
            if (state_.takesProgram) {
                state_.takesProgram = false;
                ++state_.programBlocks;
                return Bytes{0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x02, 0xA5, 0x81};
            }
        }
        // Runs with the mutex released, so the other handler can call this object's public methods
        // without a deadlock.
        return next_ ? next_(packet) : std::nullopt;
    }
    std::lock_guard hold(mutex_);
    const uint16_t length = Be16(packet.data());
    const uint16_t code = Be16(&packet[2]);
    // The size test makes the indexes below valid: once the size equals length + 2, the last two
    // bytes stand at length and length + 1.
    bool framed = packet.size() == size_t(length) + 2 && Be16(&packet[4]) == length;
    if (framed) {
        if (code == 0x5A21)
            framed = length == 14 && packet[15] == 0x81 && packet[14] == 0xFF;
        else
            framed = packet[length] == 0xA5 && packet[size_t(length) + 1] == 0x81;
    }
    if (!framed) {
        ++state_.rejected;
        return std::nullopt;
    }
    std::optional<Bytes> answer = Execute(packet, code, length);
    // Only a command that has an answer uses up a drop. It has already taken effect by now, so a
    // write is done although the host hears nothing.
    if (answer && state_.noReply > 0) {
        --state_.noReply;
        return std::nullopt;
    }
    return answer;
}

// Handle holds mutex_ during this call, so nothing in here may use the public methods, which would
// lock it again.
std::optional<Bytes> FirmwareCommands::Execute(const Bytes& packet, uint16_t code, uint16_t length) {
    const uint8_t* p = packet.data();
    auto reject = [&]() -> std::optional<Bytes> {
        ++state_.rejected;
        return std::nullopt;
    };
    Command logged{code, 0, 0, 0, 0, 0};
    // An empty result means the command runs as usual. With after 2 and packets 1, two commands
    // pass, the third gets the status and the entry is erased. The cases call this before their
    // effects, so a forced command changes nothing on the chip.
    auto forced = [&](uint32_t detail) -> std::optional<Bytes> {
        auto it = state_.forced.find(code);
        if (it == state_.forced.end()) return std::nullopt;
        if (it->second.after > 0) {
            --it->second.after;
            return std::nullopt;
        }
        const uint16_t status = it->second.status;
        // Unsigned arithmetic wraps, so a shift of -1 turns 0x1000 into 0x0FFF.
        detail += uint32_t(it->second.detailShift);
        if (--it->second.packets <= 0) state_.forced.erase(it);
        return Reply(code, status, detail, nullptr, 0);
    };
    auto log = [&] {
        if (state_.logging) state_.commands.push_back(logged);
    };
    switch (code) {
    case 0x5A01: {
        if (length != 6) return reject();
        log();
        if (auto f = forced(0)) return f;
        uint8_t body[14];
        std::memcpy(body, identity_[0] ? identity_ : kIdentity, 12);
        body[12] = uint8_t(state_.identityValue);
        body[13] = uint8_t(state_.identityValue >> 8);
        return Reply(code, 0, 0, body, sizeof body, 8);
    }
    case 0x5A11: {
        if (length != 14) return reject();
        logged.address = Le32(p + 6);
        logged.count = Le16(p + 10);
        logged.access = Le16(p + 12);
        if (logged.count == 0 || logged.count > 128 || !KnownUnit(uint8_t(logged.access >> 8)) ||
            !KnownOption(uint8_t(logged.access)))
            return reject();
        log();
        if (auto f = forced(logged.address)) return f;
        if (!chip_.Readable(logged.address, logged.count)) return Reply(code, kRefused, logged.address, nullptr, 0);
        Bytes bytes(logged.count + state_.padReads, 0xEE);
        chip_.Memory().Read(logged.address, bytes.data(), logged.count);
        // With a count of 16, padReads 4 and shortReads 6, the 20 bytes are cut to 14. The min
        // keeps the subtraction from going below zero.
        bytes.resize(bytes.size() - std::min(bytes.size(), state_.shortReads));
        return Reply(code, 0, 0, bytes.data(), bytes.size());
    }
    case 0x5A12: {
        if (length < 18) return reject();
        logged.address = Le32(p + 6);
        logged.access = Le16(p + 10);
        logged.count = Le16(p + 12);
        logged.verify = Le16(p + 14);
        const size_t n = logged.count;
        // Odd data carries one zero pad byte: for n of 3 the length must be 20 and p[19] must be
        // 0. The length test comes before the pad test, so p[16 + n] is read only inside the
        // packet.
        if (n == 0 || n > 64 || length != 16 + n + (n & 1) || ((n & 1) && p[16 + n] != 0) ||
            !KnownUnit(uint8_t(logged.access >> 8)) || !KnownOption(uint8_t(logged.access)) || logged.verify > 1)
            return reject();
        log();
        if (auto f = forced(logged.address)) return f;
        if (!chip_.Reachable(logged.address, n)) return Reply(code, kRefused, logged.address, nullptr, 0);
        chip_.Memory().Write(logged.address, p + 16, n);
        return Reply(code, 0, 0, nullptr, 0);
    }
    case 0x5A13:
        if (length != 6) return reject();
        log();
        if (auto f = forced(0)) return f;
        // A status other than 1 also withdraws the expectation left by an earlier request.
        state_.takesProgram = state_.programmingStatus == 1;
        if (std::exchange(state_.holdProgramming, false)) emulator_.HoldReply();
        return Reply(code, state_.programmingStatus, 0, nullptr, 0);
    case 0x5A21:
        logged.runOption = p[6];
        // A run packet that passes is as silent as a rejected one, but it is logged and not
        // counted as rejected. Forced statuses do not apply to it.
        for (int i = 7; i < 14; ++i)
            if (p[i] != 0xFF) return reject();
        log();
        return std::nullopt; // run: the host reads no reply
    case 0x5A31: {
        if (length != 6) return reject();
        log();
        if (auto f = forced(0)) return f;
        return Reply(code, 0, 0, chip_.Registers().data(), TargetChip::kRegisterBlock, 8);
    }
    case 0x5A32:
        if (length != 48) return reject();
        log();
        if (auto f = forced(0)) return f;
        std::memcpy(chip_.Registers().data(), p + 6, TargetChip::kRegisterBlock);
        return Reply(code, 0, 0, nullptr, 0);
    case 0x5A41:
        if (length != 6) return reject();
        log();
        if (auto f = forced(0)) return f;
        chip_.ResetCpu();
        return Reply(code, 0, 0, nullptr, 0);
    default:
        return reject();
    }
}

void FirmwareCommands::SetIdentity(const char* text, uint16_t value) {
    std::lock_guard g(mutex_);
    // Pads short text with blanks and cuts long text, so all 12 bytes copied into the identity
    // reply are set; the thirteenth holds the terminator.
    std::snprintf(identity_, sizeof identity_, "%-12.12s", text);
    state_.identityValue = value;
}

} // namespace sim
