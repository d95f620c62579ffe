// The firmware's memory commands at the edges of what they reach: the count a read takes, a write
// that runs out of RAM, the memory expansion's ranges, and the boot loader's program sum.
#include "sim/BootRelay.h"
#include "sim/FirmwareCommands.h"
#include "sim/MemoryExpansion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

namespace {

// The firmware's memory commands on a chip of the default layout, reached through the link.
struct FirmwareOnChip {
    sim::Emulator emulator;
    sim::TargetChip chip{emulator, sim::ChipLayout{}};
    sim::FirmwareCommands firmware{emulator, chip};
    sim::Emulator::LinkHandler link = emulator.GetLinkHandler(); // after the firmware took the link
};

// A memory command's head (its code and length, twice) and the address in memory order.
sim::Bytes CommandHead(uint8_t code, uint16_t length, uint32_t address) {
    sim::Bytes p = {uint8_t(length >> 8), uint8_t(length), 0x5A, code, uint8_t(length >> 8), uint8_t(length)};
    for (int i = 0; i < 4; ++i) p.push_back(uint8_t(address >> (8 * i)));
    return p;
}

// The trailer the host ends each frame with.
sim::Bytes& Trailed(sim::Bytes& p) {
    p.insert(p.end(), {0xA5, 0x81});
    return p;
}

// A read command (0x5A11) of `count` bytes at `address`, bytes of unit "B", framed as the host does.
sim::Bytes ReadCommand(uint32_t address, uint16_t count) {
    sim::Bytes p = CommandHead(0x11, 14, address);
    p.insert(p.end(), {uint8_t(count), uint8_t(count >> 8), 0x00, 'B'});
    return Trailed(p);
}

TEST(FirmwareCommands, AReadTakesAtMost128Bytes) {
    FirmwareOnChip board;
    const uint32_t ram = sim::ChipLayout{}.ramStart;

    std::optional<sim::Bytes> reply = board.link(ReadCommand(ram, 128));
    ASSERT_TRUE(reply);
    EXPECT_EQ(12u + 128u + 2u, reply->size()); // header, the bytes, the trailer
    EXPECT_EQ(0u, board.firmware.Rejected());

    EXPECT_FALSE(board.link(ReadCommand(ram, 129))); // unanswered: the host sees a time-out
    EXPECT_EQ(1u, board.firmware.Rejected());
    EXPECT_FALSE(board.link(ReadCommand(ram, 0)));
    EXPECT_EQ(2u, board.firmware.Rejected());
}

// A write command (0x5A12) of `data` at `address`, bytes of unit "B", framed as the host does.
sim::Bytes WriteCommand(uint32_t address, const sim::Bytes& data) {
    const uint16_t n = uint16_t(data.size());
    sim::Bytes p = CommandHead(0x12, uint16_t(16 + n + (n & 1)), address);
    p.insert(p.end(), {0x00, 'B', uint8_t(n), uint8_t(n >> 8), 0x00, 0x00});
    p.insert(p.end(), data.begin(), data.end());
    if (n & 1) p.push_back(0x00);
    return Trailed(p);
}

// A write must lie in one reachable area: one that starts in RAM and runs past its end is refused
// whole.
TEST(FirmwareCommands, AWriteRunningOutOfRamIsRefused) {
    FirmwareOnChip board;
    const uint32_t end = sim::ChipLayout{}.ramEnd;
    const struct {
        uint32_t address;
        bool written;
    } cases[] = {{end - 1, true}, {end, false}, {end - 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const uint8_t before[3] = {0x11, 0x22, 0x33};
        board.chip.Memory().Write(end - 2, before, 3);
        const sim::Bytes data = c.address == end - 2 ? sim::Bytes{1, 2, 3, 4} : sim::Bytes{1, 2};
        ASSERT_TRUE(board.link(WriteCommand(c.address, data)));
        uint8_t after[3] = {};
        board.chip.Memory().Read(end - 2, after, 3);
        EXPECT_EQ(c.written, std::memcmp(before, after, 3) != 0);
    }
    EXPECT_EQ(0u, board.firmware.Rejected());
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

// The firmware, told by two bytes of its image which bank bits to hold, sets them when it starts (at
// the identity request); bytes that clear and set nothing leave the register. It reads them where it
// lies, its reset entry less the entry's offset, also when the settings moved it (bytes left at the
// old place count for nothing). A run then sees the bank the register selects, whichever a memory
// command showed last.
TEST(MemoryExpansion, TheFirmwareHoldsTheBankItsImageNamesAndARunSeesTheRegistersBank) {
    const struct {
        uint32_t top;
        uint8_t keep, set, selected;
    } cases[] = {{0xF000, 0xC7, 0x38, 0x38}, {0xF000, 0xFF, 0x00, 0x00}, {0xF400, 0xC7, 0x38, 0x38}};
    for (const auto& c : cases) {
        sim::Emulator emulator;
        sim::MemorySpace& memory = emulator.TargetMemory();
        sim::MemoryExpansion expansion(emulator, memory, 0x0B, 0x38, 0x04, {{0x10000, 0x1FFFF}});
        expansion.SetFirmwareBankBits({0xFFFFC, 0x10, 0x5A, 0x5B});
        const uint32_t entry = c.top + 0x10;
        const uint8_t vector[3] = {uint8_t(entry), uint8_t(entry >> 8), uint8_t(entry >> 16)};
        memory.Write(0xFFFFC, vector, 3);
        const uint8_t stale[2] = {0x00, 0x3C};
        memory.Write(0xF05A, stale, 2);
        memory.Write(c.top + 0x5A, &c.keep, 1);
        memory.Write(c.top + 0x5B, &c.set, 1);
        auto link = emulator.GetLinkHandler();
        link(CommandHead(0x01, 6, 0));
        uint8_t reg = 0xFF;
        memory.Read(0x0B, &reg, 1);
        EXPECT_EQ(c.selected, reg) << std::hex << c.top;
        // A program in the register's bank; another bank shown by a memory command; then the run.
        link(ReadCommand(0x10000, 1));
        const uint8_t code = 0x04;
        memory.Write(0x10000, &code, 1);
        const uint8_t other = uint8_t(c.selected ^ 0x08);
        memory.Write(0x0B, &other, 1);
        link(ReadCommand(0x10000, 1));
        memory.Write(0x0B, &c.selected, 1);
        expansion.ShowRegisterSelection();
        uint8_t fetched = 0;
        memory.Read(0x10000, &fetched, 1);
        EXPECT_EQ(0x04, fetched);
    }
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
