#pragma once
// The microcontroller behind the emulator as the firmware's commands reach it: the memory areas of
// its device description (special-function registers, RAM, program flash in blocks, further areas
// the firmware reaches) and its register block. Flash is read here; it is programmed through the
// flash-write program (sim/FlashWriteProgram) or the boot relay.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "sim/Emulator.h"

namespace sim {

struct ChipLayout {
    uint32_t sfrEnd = 0x3FF;
    uint32_t ramStart = 0x400;
    uint32_t ramEnd = 0xBFF;
    std::vector<std::pair<uint32_t, uint32_t>> flashBlocks; // first, last
    // Areas the firmware commands read and write besides registers and RAM (data flash, areas of
    // the memory expansion).
    std::vector<std::pair<uint32_t, uint32_t>> extraAreas;
};

class TargetChip {
public:
    static constexpr size_t kRegisterBlock = 42;

    // The memory is the emulator's target memory (the monitor's serial reads see the same bytes).
    TargetChip(Emulator& emulator, ChipLayout layout);

    const ChipLayout& Layout() const { return layout_; }
    MemorySpace& Memory() { return memory_; }
    // Registers, RAM and the further areas, each access within one area.
    bool Reachable(uint32_t address, size_t n) const;
    bool InFlash(uint32_t address, size_t n) const;
    int BlockOf(uint32_t address) const;

    std::array<uint8_t, kRegisterBlock>& Registers() { return registers_; }
    void ResetCpu();
    int Resets() const { return resets_; }

private:
    MemorySpace& memory_;
    ChipLayout layout_;
    std::array<uint8_t, kRegisterBlock> registers_{};
    int resets_ = 0;
};

} // namespace sim
