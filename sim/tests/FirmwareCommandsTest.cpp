// The firmware's memory read: the count it takes, checked at its edge.
#include "sim/FirmwareCommands.h"

#include <gtest/gtest.h>

namespace {

// A read command (0x5A11) of `count` bytes at `address`, bytes of unit "B", framed as the host does.
sim::Bytes ReadCommand(uint32_t address, uint16_t count) {
    sim::Bytes p = {0x00, 14, 0x5A, 0x11, 0x00, 14};
    for (int i = 0; i < 4; ++i) p.push_back(uint8_t(address >> (8 * i)));
    p.push_back(uint8_t(count));
    p.push_back(uint8_t(count >> 8));
    p.push_back(0x00);
    p.push_back('B');
    p.push_back(0xA5);
    p.push_back(0x81);
    return p;
}

TEST(FirmwareCommands, AReadTakesAtMost128Bytes) {
    sim::Emulator emulator;
    sim::TargetChip chip{emulator, sim::ChipLayout{}};
    sim::FirmwareCommands firmware(emulator, chip);
    auto link = emulator.GetLinkHandler();
    const uint32_t ram = sim::ChipLayout{}.ramStart;

    std::optional<sim::Bytes> reply = link(ReadCommand(ram, 128));
    ASSERT_TRUE(reply);
    EXPECT_EQ(12u + 128u + 2u, reply->size()); // header, the bytes, the trailer
    EXPECT_EQ(0u, firmware.Rejected());

    EXPECT_FALSE(link(ReadCommand(ram, 129))); // unanswered: the host sees a time-out
    EXPECT_EQ(1u, firmware.Rejected());
    EXPECT_FALSE(link(ReadCommand(ram, 0)));
    EXPECT_EQ(2u, firmware.Rejected());
}

} // namespace
