// A write of a memory-extension range in processor mode 1 opens the protect-register bracket of
// protocol types 2 and 3, and closes it again once the write is made: the protect register holds
// its old value afterwards, and the next such write opens the bracket anew. A read opens it where
// it meets a range.
#include <vector>

#include "target/link/tests/MemoryTestSupport.h"

namespace {

using Bytes = std::vector<BYTE>;

class MemExtWriteBracketTest : public linktest::MemoryTest {
protected:
    // A protocol type 2 device with its protect register at 0x0A; in processor mode 1 (`mode1`)
    // the bracket puts that mode into the register at 0x04 for the access.
    DeviceDescription& BracketDevice(bool mode1 = true) {
        DeviceDescription& d = TheDevice();
        d.protocolType = 2;
        d.protectReg = 0x0A;
        d.protectBit = 0x02;
        d.processorMode0Reg = 0x04;
        d.processorModeBit = 0x03;
        TheMcuModeRecord().processorMode = mode1 ? 1 : 0;
        return d;
    }
    // The writes of the protect register since the log was cleared: two for a bracket opened and closed.
    size_t ProtectWrites() {
        size_t writes = 0;
        for (const auto& c : Commands())
            writes += c.code == 0x5A12 && c.address == TheDevice().protectReg;
        return writes;
    }
    // The memory-extension ranges of the MCU setting, each from its first to its last address.
    void MemExtRanges(const std::vector<std::pair<DWORD, DWORD>>& ranges) {
        McuModeRecord& mcu = TheMcuModeRecord();
        mcu.rangeCount = DWORD(ranges.size());
        for (size_t i = 0; i < ranges.size(); ++i) {
            mcu.rangeStart[i] = ranges[i].first;
            mcu.rangeEnd[i] = ranges[i].second;
        }
    }
};

TEST_F(MemExtWriteBracketTest, AMadeWriteClosesTheBracketItOpened) {
    DeviceDescription& d = BracketDevice();
    MemExtRanges({{0x500, 0x5FF}});
    SetTargetBytes(d.protectReg, {0x40});
    SetTargetBytes(d.processorMode0Reg, {0x80});

    for (const BYTE fill : {BYTE(0x11), BYTE(0x22)}) {
        SCOPED_TRACE(int(fill));
        const Bytes data(8, fill);
        firmware->ClearLog();
        engine->WriteMemoryCommand(0x500, data.data(), 1, 8, 0);
        EXPECT_EQ(0, ResponseStatus());
        EXPECT_EQ(data, TargetBytes(0x500, 8));
        EXPECT_EQ(2u, ProtectWrites()) << "opened and closed";
        EXPECT_EQ(Bytes{0x40}, TargetBytes(d.protectReg, 1)) << "the old values are back";
        EXPECT_EQ(Bytes{0x80}, TargetBytes(d.processorMode0Reg, 1));
    }
}

// A read in processor mode 1 opens the bracket when it shares an address with one of the
// memory-extension ranges, each from its own first to its own last address (a read that starts on a
// range's last byte or holds a whole range included), and reads elsewhere without it.
TEST_F(MemExtWriteBracketTest, AReadOpensTheBracketOnlyWhereItMeetsARange) {
    BracketDevice();
    MemExtRanges({{0x500, 0x5FF}, {0x700, 0x7FF}});
    const struct {
        DWORD start, end;
        bool bracket;
    } cases[] = {{0x480, 0x4FF, false}, {0x4F0, 0x500, true},  {0x5F0, 0x60F, true},
                 {0x5FF, 0x60F, true},  {0x4F0, 0x60F, true},  {0x600, 0x6FF, false},
                 {0x7F0, 0x7FF, true},  {0x800, 0x80F, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.start << "-" << c.end);
        firmware->ClearLog();
        engine->ReadMemoryCommand(c.start, c.end - c.start + 1, 1, 0);
        EXPECT_EQ(0, ResponseStatus());
        EXPECT_EQ(c.bracket ? 2u : 0u, ProtectWrites());
    }
}

// On protocol type 2 the MCU setting PM10 makes a read that meets the data flash (its first or its
// last byte included) open the bracket too, without memory extension.
TEST_F(MemExtWriteBracketTest, AReadOfTheDataFlashOpensTheBracketUnderPm10) {
    DeviceDescription& d = BracketDevice(false);
    d.datf = {1, 0x700, 0x7FF};
    McuModeRecord& mcu = TheMcuModeRecord();
    const struct {
        DWORD pm10, prg2, start;
        bool bracket;
    } cases[] = {{1, 0, 0x7F0, true},  {1, 0, 0x7FF, true},  {1, 0, 0x800, false},
                 {1, 0, 0x6F1, true},  {1, 0, 0x6F0, false}, {0, 1, 0x7F0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "PM10 " << c.pm10 << " at " << std::hex << c.start);
        mcu.pm10 = c.pm10;
        mcu.prg2 = c.prg2;
        firmware->ClearLog();
        engine->ReadMemoryCommand(c.start, 16, 1, 0);
        EXPECT_EQ(0, ResponseStatus());
        EXPECT_EQ(c.bracket ? 2u : 0u, ProtectWrites());
    }
}

// A fill of a memory-extension range whose bracket cannot be closed again fails as a whole, though
// its bytes were written: the caller must not take the protect register for restored.
TEST_F(MemExtWriteBracketTest, AFillWhoseBracketCannotBeClosedFails) {
    BracketDevice();
    MemExtRanges({{0x500, 0x5FF}});
    const BYTE one = 0x5A;
    // The bracket reads the protect and processor-mode registers to open, the protect register to close.
    for (const bool closes : {true, false}) {
        SCOPED_TRACE(closes);
        SetTargetBytes(0x500, Bytes(8, 0));
        if (!closes) firmware->ForceStatus(0x5A11, kLinkRefused, 1, 2);
        EXPECT_EQ(closes ? 0 : 1, engine->FillCommand(0x500, 0x507, &one, 1, 0));
        EXPECT_EQ(Bytes(8, 0x5A), TargetBytes(0x500, 8));
    }
}

// A bracket that cannot be opened (the processor-mode register does not read) fails the write before
// any byte goes out, and puts back what it changed on the way: the protect register it set holds
// its old value again.
TEST_F(MemExtWriteBracketTest, ABracketThatCannotOpenIsPutBack) {
    DeviceDescription& d = BracketDevice();
    MemExtRanges({{0x500, 0x5FF}});
    SetTargetBytes(d.protectReg, {0x40});
    SetTargetBytes(d.processorMode0Reg, {0x80});
    SetTargetBytes(0x500, Bytes(8, 0));
    firmware->ForceStatus(0x5A11, kLinkRefused, 1, 1); // the read after the protect register's
    const Bytes data(8, 0x33);
    engine->WriteMemoryCommand(0x500, data.data(), 1, 8, 0);
    EXPECT_NE(0, ResponseStatus());
    EXPECT_EQ(Bytes(8, 0), TargetBytes(0x500, 8));
    EXPECT_EQ(Bytes{0x40}, TargetBytes(d.protectReg, 1));
    EXPECT_EQ(Bytes{0x80}, TargetBytes(d.processorMode0Reg, 1));
}

// A write of the PRG2 area sets its mode register as the processor mode asks, and puts it back.
TEST_F(MemExtWriteBracketTest, AWriteOfThePrg2AreaPutsItsModeRegisterBack) {
    linktest::DescribePrg2Area(TheDevice());
    SetTargetBytes(0x30, {0x00});
    const Bytes code{0xA1, 0xA2, 0xA3, 0xA4};
    firmware->ClearLog();
    engine->WriteMemoryCommand(0x9000, code.data(), 1, 4, 0);
    EXPECT_EQ(0, ResponseStatus());
    EXPECT_EQ(code, ImageBytes(0x9000, 4));
    size_t modeWrites = 0;
    for (const auto& c : Commands())
        modeWrites += c.code == 0x5A12 && c.address == 0x30;
    EXPECT_EQ(2u, modeWrites) << "set and put back";
    EXPECT_EQ(0x00, TargetBytes(0x30, 1)[0]);
}

// Where the protect register cannot be read again to put the PRG2 mode register back, nothing is
// written blind over either register.
TEST_F(MemExtWriteBracketTest, APrg2RegisterIsNotPutBackBlind) {
    linktest::DescribePrg2Area(TheDevice());
    SetTargetBytes(0x30, {0x00});
    SetTargetBytes(0x0A, {0x00});
    const Bytes code{0xA1};
    auto registerWrites = [this] {
        size_t writes = 0;
        for (const auto& c : Commands())
            writes += c.code == 0x5A12 && (c.address == 0x30 || c.address == 0x0A);
        return writes;
    };
    // Which read is the protect register's as the mode register is put back: the last of it.
    firmware->ClearLog();
    engine->WriteMemoryCommand(0x9000, code.data(), 1, 1, 0);
    ASSERT_EQ(0, ResponseStatus());
    const size_t madeWrites = registerWrites();
    int reads = 0, restoreRead = -1;
    for (const auto& c : Commands()) {
        if (c.code != 0x5A11) continue;
        if (c.address == 0x0A) restoreRead = reads;
        ++reads;
    }
    ASSERT_GE(restoreRead, 1);
    firmware->ClearLog();
    firmware->ForceStatus(0x5A11, kLinkRefused, 1, restoreRead);
    engine->WriteMemoryCommand(0x9000, code.data(), 1, 1, 0);
    EXPECT_EQ(madeWrites - 2, registerWrites()) << "set, not put back";
}

} // namespace
