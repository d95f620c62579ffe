#pragma once
// The emulator's side of the link packets that carry boot-mode commands to the microcontroller: it
// checks each packet's framing strictly (length, the 0xA5 pad, the closing 0x81, the send count),
// answers one reply per request and plays the microcontroller's boot loader with its flash ID
// code. Attached to an Emulator as its link handler; malformed packets go unanswered and are
// counted, so the host sees a time-out. With the target chip given, its boot loader erases and
// programs the chip's flash by the chip's rules (block erase, programming only erased bits) and
// reports a failed erase or program in the status bits until the status is cleared.
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/Emulator.h"
#include "sim/TargetChip.h"

namespace sim {

class BootRelay {
public:
    // The ID code of an erased device.
    static constexpr std::array<uint8_t, 7> kErasedId = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

    // Installs itself as the emulator's link handler (the emulator and the chip must outlive it).
    explicit BootRelay(Emulator& emulator, TargetChip* chip = nullptr);

    void SetIdCode(const std::array<uint8_t, 7>& code) { Locked()->idCode = code; }
    // The next `count` boot commands (of the command byte `command`, 0: any) answer the status reply
    // 00 02 code 81 instead.
    void ForceStatus(uint8_t code, int count = 1, uint8_t command = 0) {
        auto s = Locked();
        s->forcedStatus = code;
        s->forcedCount = count;
        s->forcedCommand = command;
    }

    // The chip's identity (its device's CHIP ID): the loader answers it to a signature request for a
    // chip identity instead of echoing the one asked for. Without it every identity asked is echoed.
    void SetChipId(uint16_t chip) { Locked()->chipId = chip; }

    // Fault: the status command reports these ID-verified bits (of 0x0C) once the code is verified.
    void SetVerifiedBits(uint8_t bits) { Locked()->verifiedBits = bits; }

    struct State {
        std::array<uint8_t, 7> idCode = kErasedId;
        bool idVerified = false;
        uint8_t verifiedBits = 0x0C;
        int idAttempts = 0;       // 0xF5 commands taken
        uint8_t shortBoot = 0;    // last short boot command (0xEF, 0xDE, 0xAA)
        bool programSummed = false; // a raw program packet was answered with its sum
        uint8_t baudCommand = 0;  // last speed command
        int baudParameter = -1;   // its second byte, when it has one
        uint32_t restartAddress = 0xFFFFFFFF;
        std::vector<uint8_t> program; // last 0xFA download
        size_t rejected = 0;      // malformed packets, dropped
        size_t unknown = 0;       // well framed, command not known: unanswered
        uint8_t forcedStatus = 0;
        int forcedCount = 0;
        uint8_t forcedCommand = 0;
        std::vector<uint8_t> commands; // the command byte of every boot command served, in order
        std::vector<uint32_t> erased;  // the address of each block erase carried out
        uint8_t errors = 0;            // status bits 5 (erase error) and 4 (program error)
        std::optional<uint16_t> chipId; // the chip's identity, where known
    };
    State Snapshot() { return *Locked().state; }

private:
    struct Guard {
        std::unique_lock<std::mutex> lock;
        State* state;
        State* operator->() const { return state; }
    };
    Guard Locked() { return {std::unique_lock(mutex_), &state_}; }
    std::optional<Bytes> Handle(const Bytes& packet);
    std::optional<Bytes> Command(const uint8_t* bytes, uint16_t n, uint16_t m);

    Emulator& emulator_;
    TargetChip* chip_;
    std::mutex mutex_;
    State state_;
    Bytes pendingProgram_; // a raw program packet whose sum the host has not confirmed yet
};

} // namespace sim
