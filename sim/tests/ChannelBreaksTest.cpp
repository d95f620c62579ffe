// The address-break unit as the chip's registers program it: direction, mask option and data
// compare decide which of the program's accesses stop it; a control byte with a reserved bit is
// refused and arms nothing.
#include <gtest/gtest.h>

#include "sim/ChannelBreaks.h"

namespace {

constexpr uint32_t kControl = 0x0E, kAddress = 0x20, kData = 0x24;

struct Access {
    uint32_t address;
    uint8_t value;
    bool write;
};

TEST(ChannelBreaks, TheControlByteDecidesWhichAccessesMatch) {
    const struct {
        uint8_t control;
        uint32_t address;
        uint8_t data;
        Access access;
        bool matches;
    } cases[] = {
        {0x81, 0x800, 0, {0x800, 9, true}, true},       // any byte written
        {0x81, 0x800, 0, {0x800, 9, false}, false},     // a read
        {0x41, 0x800, 0, {0x800, 9, false}, true},
        {0xC1, 0x800, 0, {0x800, 9, false}, true},      // either direction
        {0x85, 0x800, 5, {0x800, 5, true}, true},       // the byte compared
        {0x85, 0x800, 5, {0x800, 6, true}, false},
        {0x85, 0x800, 5, {0x801, 5, true}, false},
        {0xA1, 0x800, 0, {0x8FF, 1, true}, true},       // the low 8 bits left out
        {0xA1, 0x800, 0, {0x900, 1, true}, false},
        {0x91, 0x800, 0, {0x80F, 1, true}, true},       // the low 4 bits
        {0x91, 0x800, 0, {0x810, 1, true}, false},
        {0xB1, 0x800, 0, {0xFFF, 1, true}, true},       // the low 12 bits
        {0x80, 0x800, 0, {0x800, 1, true}, false},      // not enabled
        {0x01, 0x800, 0, {0x800, 1, true}, false},      // no direction: the fetch channels only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << int(c.control) << " " << c.access.address);
        sim::MemorySpace memory(0);
        const uint8_t address[3] = {uint8_t(c.address), uint8_t(c.address >> 8), uint8_t(c.address >> 16)};
        memory.Write(kControl, &c.control, 1);
        memory.Write(kAddress, address, 3);
        memory.Write(kData, &c.data, 1);
        sim::ChannelBreaks unit({kControl, kAddress, kData, 3});
        unit.Arm(memory);
        EXPECT_EQ(c.matches, unit.Access(c.access.address, c.access.value, c.access.write));
        EXPECT_EQ(0u, unit.Refused());
    }
}

TEST(ChannelBreaks, AReservedBitArmsNothing) {
    sim::MemorySpace memory(0);
    sim::ChannelBreaks unit({kControl, kAddress, kData, 3});
    for (uint8_t control : {uint8_t(0x83), uint8_t(0x89)}) {
        memory.Write(kControl, &control, 1);
        unit.Arm(memory);
        EXPECT_FALSE(unit.Enabled());
        EXPECT_FALSE(unit.Access(0, 0, true));
    }
    EXPECT_EQ(2u, unit.Refused());
    const uint8_t control = 0x81;
    memory.Write(kControl, &control, 1);
    unit.Arm(memory);
    EXPECT_TRUE(unit.Enabled());
    EXPECT_TRUE(unit.Access(0, 0, true)) << "armed again at the next run start";
}

} // namespace
