// The firmware's masked register write: each item keeps the bits of its mask and sets those of its
// value, a packet is carried out whole or not at all, and a data bank chosen by it is the bank the
// memory commands see.
#include "sim/FirmwareCommands.h"
#include "sim/MaskedRegisterWrite.h"
#include "sim/MemoryExpansion.h"

#include <gtest/gtest.h>

namespace {

struct Item {
    uint32_t address;
    uint16_t mask, value;
    uint8_t letter = 'B';
    uint8_t marker = 0x20;
};

// The packet as the debugger frames it: length, 5A 23, length, mode, the items, 0x81.
sim::Bytes MaskedWrite(uint8_t mode, const std::vector<Item>& items) {
    const uint16_t length = uint16_t(10 * items.size() + 6);
    sim::Bytes p = {uint8_t(length >> 8), uint8_t(length), 0x5A, 0x23,
                    uint8_t(length >> 8), uint8_t(length), mode};
    for (const Item& item : items) {
        for (int i = 0; i < 4; ++i)
            p.push_back(uint8_t(item.address >> (8 * i)));
        p.insert(p.end(), {item.marker, item.letter, uint8_t(item.mask), uint8_t(item.mask >> 8),
                           uint8_t(item.value), uint8_t(item.value >> 8)});
    }
    p.push_back(0x81);
    return p;
}

const sim::Bytes kDone = {0x00, 0x08, 0x5A, 0x23, 0x00, 0x08, 0x00, 0x00, 0xA5, 0x81};
const sim::Bytes kRefused = {0x00, 0x08, 0x5A, 0x23, 0x00, 0x08, 0x50, 0x45, 0xA5, 0x81};

// The handler on a chip of the default layout (registers up to 0x3FF) behind the firmware's
// memory commands, reached through the link.
struct Board {
    sim::Emulator emulator;
    sim::TargetChip chip{emulator, sim::ChipLayout{}};
    sim::FirmwareCommands firmware{emulator, chip};
    sim::MaskedRegisterWrite writes{emulator, chip};
    sim::Emulator::LinkHandler link = emulator.GetLinkHandler();

    uint8_t Byte(uint32_t address) {
        uint8_t b = 0;
        chip.Memory().Read(address, &b, 1);
        return b;
    }
    void SetByte(uint32_t address, uint8_t b) { chip.Memory().Write(address, &b, 1); }
};

TEST(MaskedRegisterWrite, EachItemKeepsTheBitsOfItsMaskAndSetsThoseOfItsValue) {
    Board board;
    board.SetByte(0x0B, 0x96); // bank 2 (bits 3-5), with bits outside the bank field set
    board.SetByte(0x2C, 0xFF);
    board.SetByte(0x3C, 0x00);
    // The data bank as the debugger sends it (NOT the bank bits, bank 7), then two registers of one
    // packet: one loses all but bit 0, one gains bit 4.
    ASSERT_EQ(kDone, board.link(MaskedWrite(0, {{0x0B, 0xC7, 0x38}})));
    EXPECT_EQ(0xBE, board.Byte(0x0B));
    ASSERT_EQ(kDone, board.link(MaskedWrite(1, {{0x2C, 0x01, 0x00}, {0x3C, 0x11, 0x10}})));
    EXPECT_EQ(0x01, board.Byte(0x2C));
    EXPECT_EQ(0x10, board.Byte(0x3C));

    const sim::MaskedRegisterWrite::State state = board.writes.Snapshot();
    ASSERT_EQ(2u, state.writes.size());
    EXPECT_EQ(1, state.writes[1].mode);
    ASSERT_EQ(2u, state.writes[1].items.size());
    EXPECT_EQ(0x3Cu, state.writes[1].items[1].address);
    EXPECT_EQ(0x11, state.writes[1].items[1].mask);
    EXPECT_EQ(0x10, state.writes[1].items[1].value);
    EXPECT_EQ(0u, state.rejected + state.refused);
}

// A packet it cannot carry out whole changes no register, its good first item included: malformed
// ones go unanswered, an address past the registers is refused.
TEST(MaskedRegisterWrite, APacketItCannotCarryOutWholeChangesNothing) {
    const Item good = {0x0B, 0xC7, 0x38};
    auto cut = [](sim::Bytes p) {
        p.erase(p.end() - 2);
        return p;
    };
    auto unclosed = [](sim::Bytes p) {
        p.back() = 0x80;
        return p;
    };
    auto longer = [](sim::Bytes p) {
        p[1] = uint8_t(p[1] + 1);
        p[5] = uint8_t(p[5] + 1);
        p.insert(p.end() - 1, 0x00);
        return p;
    };
    const struct Case {
        const char* what;
        sim::Bytes packet;
        bool refused;
    } cases[] = {
        {"an item cut short", cut(MaskedWrite(0, {good, good})), false},
        {"no closing byte", unclosed(MaskedWrite(0, {good})), false},
        {"a byte past the items", longer(MaskedWrite(0, {good})), false},
        {"a word register", MaskedWrite(0, {good, {0x2C, 0x01, 0x00, 'W'}}), false},
        {"an item without its marker", MaskedWrite(0, {good, {0x2C, 0x01, 0x00, 'B', 0x00}}), false},
        {"a value wider than the byte", MaskedWrite(0, {good, {0x2C, 0x01, 0x100}}), false},
        {"a mask wider than the byte", MaskedWrite(0, {good, {0x2C, 0x1FF, 0x00}}), false},
        {"a mode the firmware does not know", MaskedWrite(2, {good}), false},
        {"an address past the registers", MaskedWrite(0, {good, {0x400, 0x00, 0x55}}), true},
        {"an address far past them", MaskedWrite(1, {good, {0xFFFFFFFF, 0x00, 0x55}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board board;
        board.SetByte(0x0B, 0x10);
        board.SetByte(0x2C, 0xFF);
        board.SetByte(0x400, 0xAA);
        const std::optional<sim::Bytes> reply = board.link(c.packet);
        if (c.refused)
            EXPECT_EQ(kRefused, reply);
        else
            EXPECT_FALSE(reply);
        EXPECT_EQ(0x10, board.Byte(0x0B));
        EXPECT_EQ(0xFF, board.Byte(0x2C));
        EXPECT_EQ(0xAA, board.Byte(0x400));
        const sim::MaskedRegisterWrite::State state = board.writes.Snapshot();
        EXPECT_TRUE(state.writes.empty());
        EXPECT_EQ(c.refused ? 0u : 1u, state.rejected);
        EXPECT_EQ(c.refused ? 1u : 0u, state.refused);
    }
}

// The data bank the write chooses is the bank a memory command into the expansion's range shows.
TEST(MaskedRegisterWrite, TheBankItChoosesIsTheBankTheMemoryCommandsSee) {
    Board board;
    constexpr uint32_t kRange = 0x600;
    sim::MemoryExpansion expansion(board.emulator, board.chip.Memory(), 0x0B, 0x38, 0x04,
                                   {{kRange, kRange + 0xFF}});
    sim::Emulator::LinkHandler link = board.emulator.GetLinkHandler();
    auto write = [&](uint8_t value) {
        sim::Bytes p = {0x00,
                        0x12,
                        0x5A,
                        0x12,
                        0x00,
                        0x12,
                        uint8_t(kRange),
                        uint8_t(kRange >> 8),
                        0,
                        0,
                        0x20,
                        'B',
                        0x01,
                        0x00,
                        0x00,
                        0x00,
                        value,
                        0x00,
                        0xA5,
                        0x81};
        ASSERT_TRUE(link(p));
    };
    auto read = [&]() -> int {
        const sim::Bytes p = {0x00, 0x0E, 0x5A, 0x11, 0x00, 0x0E, uint8_t(kRange), uint8_t(kRange >> 8), 0, 0,
                              0x01, 0x00, 0x20, 'B',  0xA5, 0x81};
        const std::optional<sim::Bytes> reply = link(p);
        return reply && reply->size() > 12 ? (*reply)[12] : -1;
    };
    board.SetByte(0x0B, 0x38); // bank 7
    write(0x77);
    board.SetByte(0x0B, 0x10); // bank 2
    write(0x22);
    ASSERT_EQ(kDone, link(MaskedWrite(0, {{0x0B, 0xC7, 0x38}})));
    EXPECT_EQ(7u, expansion.Current().bank);
    EXPECT_EQ(0x77, read());
}

} // namespace
