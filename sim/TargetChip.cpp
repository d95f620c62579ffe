/*
 * Answers address questions about the chip's layout and applies the flash rules on top of memory
 * that belongs to the emulator. Erasing and programming first resolve an address or index to a
 * block, and a refusal leaves both the bytes and the log of touched blocks unchanged. The range
 * checks only consult the layout and never read memory.
 */
#include "sim/TargetChip.h"

#include <algorithm>

namespace sim {

// Building a chip blanks its flash ranges in the emulator's memory, so contents to be kept must be
// written back afterwards.
TargetChip::TargetChip(Emulator& emulator, ChipLayout layout) : memory_(emulator.TargetMemory()), layout_(std::move(layout)) {
    for (auto [first, last] : layout_.flashBlocks)
        memory_.Fill(first, size_t(last - first) + 1, 0xFF);
}

bool TargetChip::Reachable(uint32_t address, size_t n) const {
    if (n == 0) return false;
    // Summed in 64 bits: two bytes at 0xFFFFFFFF end at 0x100000000 instead of wrapping to 0 and
    // passing as low memory.
    const uint64_t last = uint64_t(address) + n - 1;
    auto within = [&](uint64_t first, uint64_t end) { return address >= first && last <= end; };
    if (within(0, layout_.sfrEnd) || within(layout_.ramStart, layout_.ramEnd)) return true;
    for (auto [first, end] : layout_.extraAreas)
        if (within(first, end)) return true;
    return false;
}

bool TargetChip::InFlash(uint32_t address, size_t n) const {
    const int block = BlockOf(address);
    // An access that crosses into the next block fails, even when the blocks adjoin.
    return n && block >= 0 && uint64_t(address) + n - 1 <= layout_.flashBlocks[size_t(block)].second;
}

bool TargetChip::Readable(uint32_t address, size_t n) const {
    if (n == 0) return false;
    const uint64_t last = uint64_t(address) + n - 1;
    std::vector<std::pair<uint64_t, uint64_t>> areas = {{0, layout_.sfrEnd}, {layout_.ramStart, layout_.ramEnd}};
    areas.insert(areas.end(), layout_.extraAreas.begin(), layout_.extraAreas.end());
    areas.insert(areas.end(), layout_.flashBlocks.begin(), layout_.flashBlocks.end());
    // Hops from area to area in whatever order they are listed. With the default layout, 0x20
    // bytes at 0x3F0 go to 0x400, then 0xC00, past the last byte 0x40F; Reachable refuses that
    // same span.
    for (uint64_t at = address; at <= last;) {
        uint64_t next = at;
        for (const auto& [first, end] : areas)
            if (first <= at && at <= end) next = std::max(next, end + 1);
        if (next == at) return false;
        at = next;
    }
    return true;
}

int TargetChip::BlockOf(uint32_t address) const {
    for (size_t i = 0; i < layout_.flashBlocks.size(); ++i)
        if (address >= layout_.flashBlocks[i].first && address <= layout_.flashBlocks[i].second) return int(i);
    return -1;
}

bool TargetChip::EraseBlock(int index) {
    if (failErase_ || index < 0 || size_t(index) >= layout_.flashBlocks.size()) return false;
    auto [first, last] = layout_.flashBlocks[size_t(index)];
    memory_.Fill(first, size_t(last - first) + 1, 0xFF);
    erased_.push_back(index);
    return true;
}

bool TargetChip::Program(uint32_t address, const uint8_t* data, size_t n) {
    if (failProgram_ || !InFlash(address, n)) return false;
    std::vector<uint8_t> now(n);
    memory_.Read(address, now.data(), n);
    // Programming clears bits only: a byte that needs a bit set again needs an erase first.
    for (size_t i = 0; i < n; ++i)
        if ((now[i] & data[i]) != data[i]) return false;
    memory_.Write(address, data, n);
    const int block = BlockOf(address);
    // Only consecutive repeats collapse: blocks 0, 0, 1, 0 are logged as 0, 1, 0.
    if (programmed_.empty() || programmed_.back() != block) programmed_.push_back(block);
    return true;
}

uint32_t TargetChip::FlashSum() const {
    uint32_t sum = 0;
    for (auto [first, last] : layout_.flashBlocks) {
        std::vector<uint8_t> bytes(size_t(last - first) + 1);
        memory_.Read(first, bytes.data(), bytes.size());
        for (uint8_t b : bytes)
            sum += b;
    }
    return sum;
}

// Memory, flash log and fault switches survive a reset.
void TargetChip::ResetCpu() {
    registers_.fill(0);
    ++resets_;
}

} // namespace sim
