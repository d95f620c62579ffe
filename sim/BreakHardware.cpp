#include "sim/BreakHardware.h"

namespace sim {
namespace {

uint32_t Field(const Bytes& p, size_t at, int bytes, bool bigEndian) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        const size_t index = bigEndian ? at + size_t(i) : at + size_t(bytes - 1 - i);
        value = value << 8 | p[index];
    }
    return value;
}

bool Overlaps(const std::vector<std::pair<uint32_t, uint32_t>>& areas, uint32_t first, uint32_t last) {
    for (const auto& [low, high] : areas)
        if (first <= high && last >= low) return true;
    return false;
}

} // namespace

BreakHardware::BreakHardware(Emulator& emulator, FirmwareCommands& firmware)
    : next_(emulator.GetLinkHandler()), firmware_(firmware) {
    emulator.SetLinkHandler([this](const Bytes& packet) { return Handle(packet); });
}

void BreakHardware::AddMonitorArea(uint32_t first, uint32_t last) {
    std::lock_guard hold(mutex_);
    monitor_.push_back({first, last});
}

void BreakHardware::AddNotRamArea(uint32_t first, uint32_t last) {
    std::lock_guard hold(mutex_);
    notRam_.push_back({first, last});
}

void BreakHardware::AddKeepByteArea(uint32_t first, uint32_t last, MemorySpace& memory) {
    std::lock_guard hold(mutex_);
    keepByte_.push_back({first, last});
    keepMemory_ = &memory;
}

size_t BreakHardware::Refused() {
    std::lock_guard hold(mutex_);
    return refused_;
}

uint16_t BreakHardware::Refusal(uint32_t address, uint32_t count, bool write) {
    if (count == 0) return 0;
    const uint32_t last = address + count - 1;
    std::lock_guard hold(mutex_);
    uint16_t status = 0;
    if (Overlaps(monitor_, address, last))
        status = kMonitorArea;
    else if (write && Overlaps(notRam_, address, last))
        status = kNotRam;
    if (status) ++refused_;
    return status;
}

std::optional<Bytes> BreakHardware::Handle(const Bytes& packet) {
    // Only packets whose two length fields agree are looked at; the firmware checks the rest.
    if (packet.size() >= 14 && Field(packet, 0, 2, true) + 2 == packet.size() &&
        Field(packet, 4, 2, true) == Field(packet, 0, 2, true)) {
        const uint16_t code = uint16_t(Field(packet, 2, 2, true));
        const uint32_t address = Field(packet, 6, 4, false);
        uint16_t status = 0;
        if (code == 0x5A11)
            status = Refusal(address, Field(packet, 10, 2, false), false);
        else if (code == 0x5A12 && packet.size() >= 16)
            status = Refusal(address, Field(packet, 12, 2, false), true);
        if (status) firmware_.ForceStatus(code, status, 1);
        if (code == 0x5A12 && !status && packet.size() >= 16) return WriteKeepingBytes(packet, address,
                                                                                        Field(packet, 12, 2, false));
    }
    return next_ ? next_(packet) : std::nullopt;
}

std::optional<Bytes> BreakHardware::WriteKeepingBytes(const Bytes& packet, uint32_t address, uint32_t count) {
    std::vector<std::pair<uint32_t, uint8_t>> kept;
    {
        std::lock_guard hold(mutex_);
        for (uint32_t i = 0; keepMemory_ && i < count; ++i) {
            const uint32_t a = address + i;
            if (!Overlaps(keepByte_, a, a)) continue;
            uint8_t byte = 0;
            keepMemory_->Read(a, &byte, 1);
            kept.push_back({a, byte});
        }
    }
    std::optional<Bytes> answer = next_ ? next_(packet) : std::nullopt;
    for (const auto& [a, byte] : kept)
        keepMemory_->Write(a, &byte, 1);
    return answer;
}

} // namespace sim
