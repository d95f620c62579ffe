#include "sim/BootRelay.h"
#include "sim/ByteOrder.h"

#include <algorithm>

namespace sim {

namespace {

Bytes Status(uint8_t code) {
    return {0x00, 0x02, code, 0x81};
}

// m answer bytes, the pad where the length would be odd, the closing byte.
Bytes Answer(const uint8_t* data, size_t m) {
    Bytes reply(data, data + m);
    if ((m + 1) % 2) reply.push_back(0xA5);
    reply.push_back(0x81);
    const size_t length = reply.size();
    reply.insert(reply.begin(), {uint8_t(length >> 8), uint8_t(length)});
    return reply;
}

constexpr uint8_t kPositive = 0x06;
// Device ID check: the loader answers the bytes after the command; a request for the two bytes of a
// chip's identity a known chip answers with its own.
constexpr uint8_t kSignature = 0xC0;
constexpr uint8_t kSumCheckError = 0x91;
constexpr uint8_t kSumRefused = 0x15; // the host's answer to a program sum that does not match
constexpr char kVersion[9] = "BLD 1.00";
constexpr uint8_t kEraseConfirm = 0xD0;
constexpr uint8_t kFlashEraseError = 0xA1; // the answer of a boot whose erase failed
constexpr uint8_t kEraseFailed = 0x20;
constexpr uint8_t kProgramFailed = 0x10;

} // namespace

BootRelay::BootRelay(Emulator& emulator, TargetChip* chip) : emulator_(emulator), chip_(chip) {
    emulator_.SetLinkHandler([this](const Bytes& packet) { return Handle(packet); });
}

std::optional<Bytes> BootRelay::Handle(const Bytes& packet) {
    std::lock_guard hold(mutex_);
    const size_t size = packet.size();
    const uint16_t length = size >= 2 ? Be16(packet.data()) : 0;
    if (size < 4 || size != size_t(length) + 2 || length % 2 || packet.back() != 0x81) {
        ++state_.rejected;
        return std::nullopt;
    }
    if (length == 2) { // short boot command
        const uint8_t command = packet[2];
        if (command == kSignature) return packet; // the device ID check of protocol type 0: an echo
        if (state_.programSummed && (command == kPositive || command == kSumRefused)) {
            // The host's verdict on the sum of the program it sent: taken, or dropped.
            state_.programSummed = false;
            if (command == kPositive) state_.program = pendingProgram_;
            pendingProgram_.clear();
            return Status(command);
        }
        if (command != 0xEF && command != 0xDE && command != 0xAA) {
            ++state_.unknown;
            return std::nullopt;
        }
        state_.shortBoot = command;
        state_.idVerified = true;
        // The boots for Erase Flash and Connect and for Program Flash erase the chip's flash (the link
        // takes the erased ID code after them); the boot keeping the flash keeps it.
        if (chip_ && command != 0xDE)
            for (size_t block = 0; block < chip_->Layout().flashBlocks.size(); ++block)
                if (!chip_->EraseBlock(int(block))) return Status(kFlashEraseError);
        return Status(kPositive);
    }
    if (size < 8) {
        ++state_.rejected;
        return std::nullopt;
    }
    const uint16_t n = Be16(&packet[2]);
    const uint16_t m = Be16(&packet[4]);
    const bool padded = n % 2 == 0;
    const bool relay =
        n != 0 && size_t(length) == 4u + n + (padded ? 2u : 1u) && (!padded || packet[size - 2] == 0xA5);
    if (state_.shortBoot != 0 && !state_.programSummed && !relay) {
        // After a short boot the loader of protocol type 0 takes the flash-write program as one raw
        // packet and answers the 16-bit sum of its bytes, for the host to confirm.
        uint16_t sum = 0;
        for (size_t i = 2; i < size; ++i)
            sum = uint16_t(sum + packet[i]);
        pendingProgram_.assign(packet.begin() + 2, packet.end() - 1);
        state_.programSummed = true;
        state_.commands.push_back(0xFA);
        return Bytes{0x00, 0x04, uint8_t(sum), uint8_t(sum >> 8), 0x81};
    }
    if (!relay) {
        ++state_.rejected;
        return std::nullopt;
    }
    if (state_.forcedCount > 0 && (state_.forcedCommand == 0 || state_.forcedCommand == packet[6])) {
        --state_.forcedCount;
        return Status(state_.forcedStatus);
    }
    std::optional<Bytes> reply = Command(&packet[6], n, m);
    if (reply) state_.commands.push_back(packet[6]);
    return reply;
}

std::optional<Bytes> BootRelay::Command(const uint8_t* c, uint16_t n, uint16_t m) {
    auto unknown = [&]() -> std::optional<Bytes> {
        ++state_.unknown;
        return std::nullopt;
    };
    switch (c[0]) {
    case 0x70: { // status: ready, and the ID check state
        if (n != 1 || m != 2) return unknown();
        const uint8_t status[2] = {uint8_t(0x80 | state_.errors), uint8_t(state_.idVerified ? state_.verifiedBits : 0x00)};
        return Answer(status, 2);
    }
    case 0xF5: // ID code: three address bytes, the length 7, the code
        if (n != 12 || m != 0 || c[4] != 0x07) return unknown();
        ++state_.idAttempts;
        state_.idVerified = std::equal(c + 5, c + 12, state_.idCode.begin());
        return Status(kPositive);
    case 0xFB:
        if (n != 1 || m != 8) return unknown();
        return Answer(reinterpret_cast<const uint8_t*>(kVersion), 8);
    case 0xFA: { // program download: count (little-endian), sum, data
        if (n < 4 || m != 0) return unknown();
        const size_t k = size_t(c[1] | c[2] << 8);
        if (k + 4 != n) return unknown();
        uint8_t sum = 0;
        for (size_t i = 0; i < k; ++i)
            sum = uint8_t(sum + c[4 + i]);
        if (sum != c[3]) return Status(kSumCheckError);
        state_.program.assign(c + 4, c + 4 + k);
        return Status(kPositive);
    }
    case 0x29:
        if (n != 4 || m != 0) return unknown();
        state_.restartAddress = uint32_t(c[1] | c[2] << 8 | c[3] << 16);
        return Status(kPositive);
    case 0xFF: { // page read
        if (n != 3 || m != 256) return unknown();
        uint8_t page[256];
        emulator_.TargetMemory().Read(uint32_t(c[1] << 8 | c[2] << 16), page, sizeof page);
        return Answer(page, sizeof page);
    }
    case 0x41: { // page program
        if (n != 259 || m != 0) return unknown();
        const uint32_t address = uint32_t(c[1] << 8 | c[2] << 16);
        if (!chip_)
            emulator_.TargetMemory().Write(address, c + 3, 256);
        else if (!chip_->Program(address, c + 3, 256))
            state_.errors |= kProgramFailed;
        return Status(kPositive);
    }
    case 0x20: { // block erase of the block that holds the page address, with its confirmation
        if (n != 4 || m != 0 || c[3] != kEraseConfirm) return unknown();
        const uint32_t address = uint32_t(c[1] << 8 | c[2] << 16);
        const int block = chip_ ? chip_->BlockOf(address) : -1;
        if (block < 0 || !chip_->EraseBlock(block))
            state_.errors |= kEraseFailed;
        else
            state_.erased.push_back(address);
        return Status(kPositive);
    }
    case kSignature:
        if (n < 2 || m != n - 1) return unknown();
        // Asked for a chip's two-byte identity, the loader of a known chip answers its own.
        if (state_.chipId && n == 3) {
            const uint8_t own[2] = {uint8_t(*state_.chipId >> 8), uint8_t(*state_.chipId)};
            return Answer(own, 2);
        }
        return Answer(c + 1, m);
    case 0x50: // clear status
        if (n != 1 || m != 0) return unknown();
        state_.errors = 0;
        return Status(kPositive);
    case 0x75:
        if (n != 1 || m != 0) return unknown();
        return Status(kPositive);
    default:
        if (c[0] >= 0xB0 && c[0] <= 0xB8 && m == 1 && n <= 2) {
            state_.baudCommand = c[0];
            state_.baudParameter = n == 2 ? c[1] : -1;
            return Answer(c, 1);
        }
        return unknown();
    }
}

} // namespace sim
