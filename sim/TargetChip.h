#pragma once
// The microcontroller behind the emulator: the memory areas of its device description (special
// function registers, RAM, program flash in blocks, further areas the firmware reaches), its
// register block, and the rules of its flash: a block must be erased before it is programmed, and
// programming only clears bits. Faults: a failing erase or program.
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
    // Whether the chip has memory at every byte: a read may run on from one area into the next.
    bool Readable(uint32_t address, size_t n) const;
    int BlockOf(uint32_t address) const;

    // Flash programming; false when refused or made to fail.
    bool EraseBlock(int index);
    bool Program(uint32_t address, const uint8_t* data, size_t n);
    void FailErase(bool on) { failErase_ = on; }
    void FailProgram(bool on) { failProgram_ = on; }
    const std::vector<int>& Erased() const { return erased_; }
    const std::vector<int>& Programmed() const { return programmed_; }
    void ClearFlashLog() {
        erased_.clear();
        programmed_.clear();
    }
    uint32_t FlashSum() const;

    std::array<uint8_t, kRegisterBlock>& Registers() { return registers_; }
    void ResetCpu();
    int Resets() const { return resets_; }

private:
    MemorySpace& memory_;
    ChipLayout layout_;
    std::array<uint8_t, kRegisterBlock> registers_{};
    bool failErase_ = false;
    bool failProgram_ = false;
    std::vector<int> erased_, programmed_;
    int resets_ = 0;
};

} // namespace sim
