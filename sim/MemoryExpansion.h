#pragma once
// The memory-space expansion of a device whose description sets MEM AREA EXT: behind its expansion
// ranges lie several banks of memory, and the bank bits and the offset bit of the data-bank register
// select which of them the ranges show to the firmware's memory commands. Each part of a range that
// was ever reached is kept per selection and put in place when another selection is reached.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "sim/Emulator.h"

namespace sim {

class MemoryExpansion {
public:
    struct Selection {
        uint32_t bank;
        uint32_t offsetBit;
        bool operator==(const Selection&) const = default;
    };

    // Installs itself as the emulator's link handler in front of the one there; `memory` is the
    // target's memory that the firmware reads and writes (both must outlive it).
    MemoryExpansion(Emulator& emulator, MemorySpace& memory, uint32_t dataBankRegister, uint8_t bankBits,
                    uint8_t offsetBit, std::vector<std::pair<uint32_t, uint32_t>> ranges);

    // The firmware of a device in the 4 MB mode is told, in two bytes of its own image at `negOffset`
    // and `bitOffset` from its start, which bits of the data-bank register to clear and which to set
    // while it serves the debugger (bank 7, where the program's instructions lie). It sets them when
    // it starts, at the identity request the debugger sends first; bytes that clear nothing and set
    // nothing leave the register as it is. It lies where the debugger put it: its start is its entry,
    // the reset vector at `resetVector` (three bytes, low byte first), less `entryOffset`, wherever
    // the settings moved it.
    struct FirmwareBankBits {
        uint32_t resetVector, entryOffset, negOffset, bitOffset;
    };
    void SetFirmwareBankBits(FirmwareBankBits bits);
    // A run sees the memory of the selection the data-bank register makes as it starts, whichever
    // selection a memory command showed last.
    void ShowRegisterSelection();

    // The selection the data-bank register makes now.
    Selection Current();
    // The selection of each memory command that reached the ranges, in order.
    std::vector<Selection> Accesses();
    void ClearAccesses();

private:
    std::optional<Bytes> Handle(const Bytes& packet);
    void ApplyFirmwareBankBits();
    bool InRanges(uint32_t first, uint32_t last) const;
    uint8_t Key();
    // Puts the memory of the register's selection behind the ranges.
    void Select(uint8_t key);

    Emulator::LinkHandler next_;
    MemorySpace& memory_;
    uint32_t register_;
    uint8_t bankBits_;
    uint8_t offsetBit_;
    std::vector<std::pair<uint32_t, uint32_t>> ranges_;
    std::mutex mutex_;
    std::optional<uint8_t> shown_;         // the selection the ranges show
    std::map<uint8_t, MemorySpace> banks_; // the others' pages, by register key
    std::set<uint32_t> pages_;             // pages of the ranges ever reached
    std::vector<Selection> accesses_;
    std::optional<FirmwareBankBits> firmwareBits_;
};

} // namespace sim
