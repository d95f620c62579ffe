// The firmware's memory commands at the edges of what they reach: the count a read takes, a write
// that runs out of RAM, the memory expansion's ranges, and the boot loader's program sum.
#include "sim/BootRelay.h"
#include "sim/FirmwareCommands.h"
#include "sim/MemoryExpansion.h"

#include <gtest/gtest.h>

#include <cstring>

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

// A write command (0x5A12) of `data` at `address`, bytes of unit "B", framed as the host does.
sim::Bytes WriteCommand(uint32_t address, const sim::Bytes& data) {
    const uint16_t n = uint16_t(data.size());
    const uint16_t length = uint16_t(16 + n + (n & 1));
    sim::Bytes p = {uint8_t(length >> 8), uint8_t(length), 0x5A, 0x12, uint8_t(length >> 8), uint8_t(length)};
    for (int i = 0; i < 4; ++i) p.push_back(uint8_t(address >> (8 * i)));
    p.insert(p.end(), {0x00, 'B', uint8_t(n), uint8_t(n >> 8), 0x00, 0x00});
    p.insert(p.end(), data.begin(), data.end());
    if (n & 1) p.push_back(0x00);
    p.push_back(0xA5);
    p.push_back(0x81);
    return p;
}

// A write must lie in one reachable area: one that starts in RAM and runs past its end is refused
// whole.
TEST(FirmwareCommands, AWriteRunningOutOfRamIsRefused) {
    sim::Emulator emulator;
    sim::TargetChip chip{emulator, sim::ChipLayout{}};
    sim::FirmwareCommands firmware(emulator, chip);
    auto link = emulator.GetLinkHandler();
    const uint32_t end = sim::ChipLayout{}.ramEnd;
    const struct {
        uint32_t address;
        bool written;
    } cases[] = {{end - 1, true}, {end, false}, {end - 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const uint8_t before[3] = {0x11, 0x22, 0x33};
        chip.Memory().Write(end - 2, before, 3);
        const sim::Bytes data = c.address == end - 2 ? sim::Bytes{1, 2, 3, 4} : sim::Bytes{1, 2};
        ASSERT_TRUE(link(WriteCommand(c.address, data)));
        uint8_t after[3] = {};
        chip.Memory().Read(end - 2, after, 3);
        EXPECT_EQ(c.written, std::memcmp(before, after, 3) != 0);
    }
    EXPECT_EQ(0u, firmware.Rejected());
}

// A memory command that starts on a range's last byte reaches the range: the bank the register
// selects is put in place; one that starts after it reaches none.
TEST(MemoryExpansion, AnAccessFromARangesLastByteSwitchesTheBank) {
    sim::Emulator emulator;
    sim::MemorySpace& memory = emulator.TargetMemory();
    sim::MemoryExpansion expansion(emulator, memory, 0x10, 0x03, 0x04, {{0x8000, 0x8FFF}});
    auto link = emulator.GetLinkHandler();
    auto bank = [&](uint8_t b) { memory.Write(0x10, &b, 1); };
    auto at = [&](uint32_t a) {
        uint8_t v = 0;
        memory.Read(a, &v, 1);
        return v;
    };
    bank(1);
    link(ReadCommand(0x8FFF, 1));
    const uint8_t mark = 0xAA;
    memory.Write(0x8FFF, &mark, 1);
    bank(2);
    link(ReadCommand(0x9000, 1));
    EXPECT_EQ(0xAA, at(0x8FFF)) << "an access beyond the range switches nothing";
    link(ReadCommand(0x8FFF, 2));
    EXPECT_NE(0xAA, at(0x8FFF));
    bank(1);
    link(ReadCommand(0x8FFF, 1));
    EXPECT_EQ(0xAA, at(0x8FFF));
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 1}), [&] {
        std::vector<uint32_t> banks;
        for (const auto& s : expansion.Accesses()) banks.push_back(s.bank);
        return banks;
    }());
}

// After a short boot the loader answers the flash-write program's sum; it keeps the program only
// when the host confirms the sum.
TEST(BootRelay, AProgramWhoseSumTheHostRefusedIsNotTaken) {
    sim::Emulator emulator;
    sim::BootRelay relay(emulator);
    auto link = emulator.GetLinkHandler();
    ASSERT_TRUE(link({0x00, 0x02, 0xEF, 0x81}));
    const sim::Bytes program = {0x00, 0x06, 0x11, 0x22, 0x33, 0x44, 0x55, 0x81};
    const std::optional<sim::Bytes> sum = link(program);
    ASSERT_TRUE(sum);
    EXPECT_EQ((sim::Bytes{0x00, 0x04, 0x80, 0x01, 0x81}), *sum); // the 16-bit sum, low byte first
    ASSERT_TRUE(link({0x00, 0x02, 0x15, 0x81})); // refused
    EXPECT_TRUE(relay.Snapshot().program.empty());
    ASSERT_TRUE(link(program));
    ASSERT_TRUE(link({0x00, 0x02, 0x06, 0x81})); // confirmed
    EXPECT_EQ((std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55}), relay.Snapshot().program);
}

} // namespace
