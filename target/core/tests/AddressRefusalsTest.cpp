// The judge's answers for the roads beside the memory server: the stretches of a range where the
// device has no memory, named with their reasons, and where a program counter cannot stand.
#include <gtest/gtest.h>

#include <string>

#include "target/core/AddressRefusals.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/MemoryAreaMap.h"
#include "target/settings/MemoryExtension.h"

namespace {

class AddressRefusalsTest : public ::testing::Test {
protected:
    // The B1X-104's areas: I/O registers, RAM with the emulator's work RAM at its start, a gap up to
    // the data flash, program flash in blocks with a gap (0x3000-0x3FFF), the firmware in the top
    // block, and a memory map that reaches past the flash.
    void SetUp() override {
        savedDevice = TheDevice();
        savedMcu = TheMcuModeRecord();
        TheMemoryAreaMap().RemoveAll();
        DeviceDescription& d = TheDevice();
        d = DeviceDescription{};
        d.protocolType = 1;
        d.maxAddr = 0xFFFFF;
        d.iio1 = {1, 0x0000, 0x03FF};
        d.firm = {1, 0x0400, 0x047F};
        d.fir2 = {1, 0x0400, 0x0BFF};
        d.flas = {1, 0x2000, 0xFFFF};
        d.datf = {1, 0x2000, 0x2FFF};
        d.ase1 = {1, 0xF000, 0xF7FF};
        const DWORD tops[] = {0xF000, 0xE000, 0xC000, 0x8000, 0x4000, 0x2000, 0x2800};
        const DWORD ends[] = {0xFFFF, 0xEFFF, 0xDFFF, 0xBFFF, 0x7FFF, 0x27FF, 0x2FFF};
        d.flashBlock = 7;
        for (int i = 0; i < 7; ++i) {
            d.topTable[i] = tops[i];
            d.endTable[i] = ends[i];
        }
        TheMcuModeRecord() = McuModeRecord{};
    }
    void TearDown() override {
        TheDevice() = savedDevice;
        TheMcuModeRecord() = savedMcu;
    }
    DeviceDescription savedDevice;
    McuModeRecord savedMcu;
};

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first << "-" << c.last);
        EXPECT_EQ(c.text, OutsideDeviceRangeText(c.first, c.last));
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
