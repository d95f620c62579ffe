#pragma once
// Where the target's firmware will not keep a break instruction: the monitor's own areas, whose
// reads and writes answer "MO", and memory that does not take a write, whose writes answer "BT"
// (the break point is not in RAM). It stands in front of the firmware's command set and hands the
// refusal to it, so that the packet is checked there as every other one and answered with the
// status and the packet's address as error detail.
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "sim/Emulator.h"
#include "sim/FirmwareCommands.h"

namespace sim {

class BreakHardware {
public:
    static constexpr uint16_t kMonitorArea = 0x4D4F; // "MO"
    static constexpr uint16_t kNotRam = 0x4254;      // "BT"

    // Installs itself as the emulator's link handler in front of the one there, which is `firmware`'s
    // (both must outlive it).
    BreakHardware(Emulator& emulator, FirmwareCommands& firmware);

    void AddMonitorArea(uint32_t first, uint32_t last);
    void AddNotRamArea(uint32_t first, uint32_t last);
    // Memory that takes a write without complaint and keeps its bytes: a break code written there
    // reads back as the byte that was there (part of a memory-extension range, for one).
    void AddKeepByteArea(uint32_t first, uint32_t last, MemorySpace& memory);
    // Memory packets answered with a refusal so far.
    size_t Refused();

private:
    std::optional<Bytes> Handle(const Bytes& packet);
    // Passes a memory write on and puts back the bytes of the keep-byte areas.
    std::optional<Bytes> WriteKeepingBytes(const Bytes& packet, uint32_t address, uint32_t count);
    // The refusal for an access of [address, address + count), or 0.
    uint16_t Refusal(uint32_t address, uint32_t count, bool write);

    Emulator::LinkHandler next_;
    FirmwareCommands& firmware_;
    std::mutex mutex_;
    std::vector<std::pair<uint32_t, uint32_t>> monitor_, notRam_, keepByte_;
    MemorySpace* keepMemory_ = nullptr;
    size_t refused_ = 0;
};

} // namespace sim
