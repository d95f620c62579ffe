/*
 * Holds the process-wide register slots and converts between them and the packed block; both
 * directions take their layout from Place, so they stay each other's inverse.
 */
#include "target/link/RegisterCache.h"

namespace {

// Offset and width of each slot in the block.
struct SlotPlace {
    int offset, width;
};

// Slot 19 lies at 34 + 3 * 2 = 40 and is 2 bytes wide, which fills the 42-byte block exactly.
constexpr SlotPlace Place(int slot) {
    if (slot < kSlotPc) return {slot * 2, 2};
    if (slot == kSlotPc) return {28, 3};
    if (slot == kSlotPc + 1) return {31, 3};
    return {34 + (slot - 16) * 2, 2};
}

} // namespace

DWORD* TheRegisterCache() {
    static DWORD cache[kRegisterSlots];
    return cache;
}

void PackRegisterBlock(const DWORD* slots, BYTE* block) {
    for (int slot = 0; slot < kRegisterSlots; ++slot) {
        const SlotPlace place = Place(slot);
        for (int i = 0; i < place.width; ++i)
            block[place.offset + i] = BYTE(slots[slot] >> (8 * i));
    }
}

void UnpackRegisterBlock(const BYTE* block, DWORD* slots) {
    for (int slot = 0; slot < kRegisterSlots; ++slot) {
        const SlotPlace place = Place(slot);
        DWORD value = 0;
        // Runs from the highest byte down, so the bytes 34 12 become 0x1234.
        for (int i = place.width - 1; i >= 0; --i)
            value = value << 8 | block[place.offset + i];
        slots[slot] = value;
    }
}
