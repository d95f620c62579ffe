#pragma once
// The emulator's side of the link packets that carry boot-mode commands to the microcontroller: it
// checks each packet's framing strictly (length, the 0xA5 pad, the closing 0x81, the send count),
// answers one reply per request and plays the microcontroller's boot loader with its flash ID
// code. Attached to an Emulator as its link handler; malformed packets go unanswered and are
// counted, so the host sees a time-out.
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/Emulator.h"

namespace sim {

class BootRelay {
public:
    // The ID code of an erased device.
    static constexpr std::array<uint8_t, 7> kErasedId = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

    // Installs itself as the emulator's link handler (the emulator must outlive it).
    explicit BootRelay(Emulator& emulator);

    void SetIdCode(const std::array<uint8_t, 7>& code) { Locked()->idCode = code; }
    // The next `count` boot commands answer the status reply 00 02 code 81 instead.
    void ForceStatus(uint8_t code, int count = 1) {
        auto s = Locked();
        s->forcedStatus = code;
        s->forcedCount = count;
    }

    struct State {
        std::array<uint8_t, 7> idCode = kErasedId;
        bool idVerified = false;
        int idAttempts = 0;       // 0xF5 commands taken
        uint8_t shortBoot = 0;    // last short boot command (0xEF, 0xDE, 0xAA)
        uint8_t baudCommand = 0;  // last speed command
        int baudParameter = -1;   // its second byte, when it has one
        uint32_t restartAddress = 0xFFFFFFFF;
        std::vector<uint8_t> program; // last 0xFA download
        size_t rejected = 0;      // malformed packets, dropped
        size_t unknown = 0;       // well framed, command not known: unanswered
        uint8_t forcedStatus = 0;
        int forcedCount = 0;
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
    std::mutex mutex_;
    State state_;
};

} // namespace sim
