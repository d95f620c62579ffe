#include "sim/EmulatorRegisters.h"

namespace sim {

namespace {
constexpr uint32_t kHandshake = 0x400004;
constexpr uint32_t kStatus = 0x400008;
constexpr uint32_t kMcuId = 0x40001C;
constexpr uint32_t kResetRequest = 0x400020;
constexpr uint32_t kDivider = 0x400024;
constexpr uint32_t kProgramFlash = 0x400028;
constexpr uint32_t kSupplySelect = 0xFFFF00;
constexpr uint16_t kWriteRegisters = 0x8008; // the command that writes the registers
} // namespace

EmulatorRegisters::EmulatorRegisters(Emulator& emulator) : emulator_(emulator) {
    // The target supply starts switched off (the emulator's memory reads 0xFF where unwritten).
    const uint8_t off[2] = {};
    emulator_.Memory().Write(kSupplySelect, off, 2);
    emulator_.Memory().Write(0xFFFE14, off, 2);
    emulator_.SetWriteObserver([this] { Derive(); });
    Derive();
}

void EmulatorRegisters::Set(const Settings& settings) {
    settings_ = settings;
    Derive();
}

void EmulatorRegisters::Derive() {
    MemorySpace& r = emulator_.Registers();
    // Only the reply to the refused request fails; the next write is answered as usual.
    if (refusing_) emulator_.ClearStatus(kWriteRegisters);
    refusing_ = false;
    uint8_t handshake[2], status[2], supply = 0;
    r.Read(kHandshake, handshake, 2);
    r.Read(kStatus, status, 2);
    emulator_.Memory().Read(kSupplySelect, &supply, 1);

    // The acknowledge follows the request.
    const bool request = handshake[1] & 0x20;
    handshake[1] = uint8_t((handshake[1] & ~0x10) | (request && settings_.acknowledges ? 0x10 : 0));
    // A forced break stops the target; the stop stays.
    if ((status[0] & 0x10) && settings_.forcedBreakStops) status[0] |= 0x20;
    status[0] = uint8_t((status[0] & ~0x04) | (settings_.resetPinLow ? 0 : 0x04));
    const bool powered = settings_.userPower || ((supply & 0x03) && settings_.powersUp);
    status[1] = uint8_t((status[1] & ~0x11) | (powered ? 0x01 : 0) | (settings_.connectorOff ? 0x10 : 0));
    r.Write(kHandshake, handshake, 2);
    r.Write(kStatus, status, 2);

    uint8_t word[4];
    r.Read(kMcuId, word, 4);
    seen_.mcuId = word[3];
    r.Read(kResetRequest, word, 4);
    if (word[0] | word[1]) {
        seen_.resetRequests.push_back(uint16_t(word[0] << 8 | word[1]));
        if (settings_.refusedReset && seen_.resetRequests.back() == settings_.refusedReset) {
            emulator_.SetStatus(kWriteRegisters, 1);
            refusing_ = true;
        }
        const uint8_t clear[4] = {};
        r.Write(kResetRequest, clear, 4);
    }
    r.Read(kDivider, word, 4);
    seen_.divider = word[1];
    r.Read(kProgramFlash, word, 4);
    seen_.programFlashMode = word[1] == 0x01;
}

} // namespace sim
