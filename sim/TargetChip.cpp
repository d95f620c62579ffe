#include "sim/TargetChip.h"

namespace sim {

TargetChip::TargetChip(Emulator& emulator, ChipLayout layout) : memory_(emulator.TargetMemory()), layout_(std::move(layout)) {
    for (auto [first, last] : layout_.flashBlocks)
        memory_.Fill(first, size_t(last - first) + 1, 0xFF);
}

bool TargetChip::Reachable(uint32_t address, size_t n) const {
    if (n == 0) return false;
    const uint64_t last = uint64_t(address) + n - 1;
    auto within = [&](uint64_t first, uint64_t end) { return address >= first && last <= end; };
    if (within(0, layout_.sfrEnd) || within(layout_.ramStart, layout_.ramEnd)) return true;
    for (auto [first, end] : layout_.extraAreas)
        if (within(first, end)) return true;
    return false;
}

bool TargetChip::InFlash(uint32_t address, size_t n) const {
    const int block = BlockOf(address);
    return n && block >= 0 && uint64_t(address) + n - 1 <= layout_.flashBlocks[size_t(block)].second;
}

int TargetChip::BlockOf(uint32_t address) const {
    for (size_t i = 0; i < layout_.flashBlocks.size(); ++i)
        if (address >= layout_.flashBlocks[i].first && address <= layout_.flashBlocks[i].second) return int(i);
    return -1;
}

void TargetChip::ResetCpu() {
    registers_.fill(0);
    ++resets_;
}

} // namespace sim
