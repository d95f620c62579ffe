#pragma once
// The emulator's control registers as the link uses them: the handshake request and acknowledge,
// the forced break and the target-stopped bit, the target supply and its voltage bit, the
// user-system connector, the reset pin, the MCU id, reset requests and the communication divider.
// Attached to an Emulator as its write observer; the status bits are derived after every write.
#include <cstdint>
#include <mutex>
#include <vector>

#include "sim/Emulator.h"

namespace sim {

class EmulatorRegisters {
public:
    // Installs itself on the emulator (which must outlive it) and derives the bits at once.
    explicit EmulatorRegisters(Emulator& emulator);

    struct Settings {
        bool connectorOff = false;  // the user-system connector is off
        bool userPower = false;     // the user's own supply powers the target
        bool powersUp = true;       // false: the target never shows a voltage from the emulator's supply
        bool resetPinLow = false;
        bool acknowledges = true;   // false: the handshake acknowledge never follows the request
        bool forcedBreakStops = true; // false: a forced break never shows the target stopped
        uint16_t refusedReset = 0;    // a reset request of this code (not 0) is answered as failed
    };
    // Changes the settings (take the device's lock first when it is attached).
    void Set(const Settings& settings);

    struct Seen {
        uint8_t mcuId = 0;
        std::vector<uint16_t> resetRequests;
        uint8_t divider = 0;
        bool programFlashMode = false;
    };
    const Seen& Observed() const { return seen_; }

private:
    void Derive();
    Emulator& emulator_;
    Settings settings_;
    Seen seen_;
    bool refusing_ = false; // the reply to the register write being answered fails
};

} // namespace sim
