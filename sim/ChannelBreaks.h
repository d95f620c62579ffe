#pragma once
// The address-break unit of a four-channel microcontroller: a control register (REG ABRC), an
// address register (REG BAR) and a data register (REG BDR), read from the chip at each run start.
// Its enable bit lets the address-match units of the third and fourth channel fire; with a
// direction it also watches the program's data accesses at the address (the low 4, 8 or 12
// address bits left out by the mask option, the accessed byte compared with the data register's
// low byte when the data bit is set), and the run stops after the instruction that made the
// access. A control byte with a reserved bit set arms nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/Emulator.h"

namespace sim {

class ChannelBreaks {
public:
    struct Registers {
        uint32_t control = 0;
        uint32_t address = 0;
        uint32_t data = 0;
        int width = 3; // bytes of the address and data registers
    };

    static constexpr uint8_t kEnable = 0x01;
    static constexpr uint8_t kCompareData = 0x04;
    static constexpr uint8_t kReserved = 0x0A;
    static constexpr uint8_t kMaskBits = 0x30;
    static constexpr uint8_t kRead = 0x40;
    static constexpr uint8_t kWrite = 0x80;

    explicit ChannelBreaks(Registers registers) : registers_(registers) {}

    // Takes the unit's settings from the chip's registers.
    void Arm(const MemorySpace& memory);
    bool Enabled() const { return enabled_; }
    // One byte the program read or wrote: true when the armed condition matches it.
    bool Access(uint32_t address, uint8_t value, bool write) const;
    // Run starts whose control byte was refused.
    size_t Refused() const { return refused_; }

private:
    Registers registers_;
    bool enabled_ = false;
    uint8_t control_ = 0;
    uint32_t address_ = 0;
    uint8_t data_ = 0;
    size_t refused_ = 0;
};

// The unit of one device section (HWBREAK 1 with REG ABRC, REG BAR and REG BDR), or none.
std::optional<ChannelBreaks::Registers> AddressBreakFromDescription(const std::string& cnfPath,
                                                                   const std::string& section);

} // namespace sim
