// The judge's answers for the roads beside the memory server: the stretches of a range where the
// device has no memory, named with their reasons, and where a program counter cannot stand.
#include <gtest/gtest.h>

#include <string>

#include "target/core/AddressRefusals.h"
#include "target/core/tests/SmallDeviceTest.h"

namespace {

class AddressRefusalsTest : public SmallDeviceTest {};

// A range names only the stretches outside, each with its reason, and the reason once where all
// share it; a range wholly outside is named whole.
TEST_F(AddressRefusalsTest, ARangeNamesOnlyTheStretchesOutsideWithTheirReasons) {
    const struct {
        DWORD first, last;
        const char* text;
    } cases[] = {
        {0x600, 0xBFF, ""},
        {0xF000, 0xFFFF, ""},
        {0x3000, 0x3000, "0x00003000 is outside the device's memory (none of its memory areas holds it)"},
        {0x10000, 0x1FFFF, "0x00010000-0x0001FFFF is outside the device's memory (its addresses end at 0x0000FFFF)"},
        {0x2FF0, 0x400F,
         "0x00002FF0-0x0000400F runs outside the device's memory at 0x00003000-0x00003FFF (none of its memory areas "
         "holds it)"},
        {0x600, 0x100000,
         "0x00000600-0x00100000 runs outside the device's memory at 0x00000C00-0x00001FFF, 0x00003000-0x00003FFF "
         "(none of its memory areas holds it), 0x00010000-0x00100000 (its addresses end at 0x0000FFFF)"},
        {0xFFF0, 0x1000F,
         "0x0000FFF0-0x0001000F runs outside the device's memory at 0x00010000-0x0001000F (its addresses end at "
         "0x0000FFFF)"},
        // The device's last byte and the byte after it; the last bytes of the address space.
        {0xFFFF, 0xFFFF, ""},
        {0xFFFF, 0x10000,
         "0x0000FFFF-0x00010000 runs outside the device's memory at 0x00010000 (its addresses end at 0x0000FFFF)"},
        {0xFFFFFFFF, 0xFFFFFFFF, "0xFFFFFFFF is outside the device's memory (its addresses end at 0x0000FFFF)"},
        {0xFFFFFFFE, 0xFFFFFFFF,
         "0xFFFFFFFE-0xFFFFFFFF is outside the device's memory (its addresses end at 0x0000FFFF)"},
        {0x2FFF, 0x3000,
         "0x00002FFF-0x00003000 runs outside the device's memory at 0x00003000 (none of its memory areas holds it)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first << "-" << c.last);
        EXPECT_EQ(c.text, AddressRefusal(MemoryUse::Read, c.first, c.last));
    }
}

// A program runs from memory an instruction is fetched from: not an I/O register, and not the
// emulator's own firmware and work RAM, which the user's RAM and flash surround.
TEST_F(AddressRefusalsTest, AProgramCounterStandsOnlyWhereAProgramRuns) {
    const struct {
        DWORD address;
        const char* said; // empty: taken
    } cases[] = {
        {0x0480, ""},
        {0x4000, ""},
        {0xEFFF, ""},
        {0xF800, ""},
        {0x0300, "0x00000300 is in the device's I/O registers, where no program runs"},
        {0x0400, "0x00000400 is memory the emulator keeps for itself, where no program of the user's runs"},
        {0xF000, "0x0000F000 is memory the emulator keeps for itself, where no program of the user's runs"},
        {0xF7FF, "0x0000F7FF is memory the emulator keeps for itself, where no program of the user's runs"},
        {0x3000, "0x00003000 is outside the device's memory (none of its memory areas holds it)"},
        {0x10000, "0x00010000 is outside the device's memory (its addresses end at 0x0000FFFF)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.said, ProgramCounterRefusal(c.address)) << std::hex << c.address;
}

} // namespace
