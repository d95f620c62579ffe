// The register guard, the firmware's bytes in the flash image and the mode-register brackets,
// against the simulated firmware.
#include <cstring>
#include <functional>
#include <vector>

#include "target/link/RegisterGuard.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/RunOptions.h"
#include "target/link/tests/PacketTestSupport.h"

namespace {

using linktest::PacketTest;
using Command = sim::FirmwareCommands::Command;

struct Access {
    uint16_t code;
    DWORD address;
    BYTE value; // the byte written (writes only)
};

class BracketTest : public PacketTest {
protected:
    // The reads and writes the firmware saw since the last call.
    std::vector<Access> Accesses() {
        std::vector<Access> accesses;
        for (const Command& c : Commands())
            accesses.push_back({c.code, c.address, 0});
        firmware->ClearLog();
        return accesses;
    }
    BYTE TargetByte(DWORD address) { return TargetBytes(address, 1)[0]; }
};

bool operator==(const Access& a, const Access& b) {
    return a.code == b.code && a.address == b.address;
}

TEST_F(BracketTest, TheGuardSavesSetsAndRestoresTheDmaControlRegistersInOrder) {
    DeviceDescription& d = TheDevice();
    d.protocolType = 2;
    d.dmaCon[2] = 0x4C;
    d.dmaSetBitData[2] = 0xFF;
    d.dmaDisableData[2] = 0x01;
    SetTargetBytes(0x2C, {0x80});
    SetTargetBytes(0x3C, {0x00});
    SetTargetBytes(0x4C, {0x00});
    CRegisterGuard guard;
    EXPECT_EQ(0, guard.SaveAndSet());
    EXPECT_EQ(1u, guard.saved);
    EXPECT_EQ((std::vector<Access>{{0x5A11, 0x2C, 0}, {0x5A12, 0x2C, 0}, {0x5A11, 0x3C, 0}, {0x5A12, 0x3C, 0},
                                   {0x5A11, 0x4C, 0}, {0x5A12, 0x4C, 0}}),
              Accesses());
    // Controlled values: SETBIT 01 with DISABLE 00 and a set register gives 1, an idle one 0;
    // DISABLE not 0 with SETBIT not 0 gives 1.
    EXPECT_EQ(1, TargetByte(0x2C));
    EXPECT_EQ(0, TargetByte(0x3C));
    EXPECT_EQ(1, TargetByte(0x4C));

    EXPECT_EQ(0, guard.Restore());
    EXPECT_EQ((std::vector<Access>{{0x5A12, 0x2C, 0}, {0x5A12, 0x3C, 0}, {0x5A12, 0x4C, 0}}), Accesses());
    EXPECT_EQ(0x80, TargetByte(0x2C));
    EXPECT_EQ(0x00, TargetByte(0x4C));
    // A second Restore writes nothing.
    EXPECT_EQ(0, guard.Restore());
    EXPECT_TRUE(Accesses().empty());
}

TEST_F(BracketTest, TheGuardLeavesOtherDevicesAloneAndRestoresOnlyWhatItSaved) {
    CRegisterGuard guard;
    EXPECT_EQ(0, guard.Restore()); // nothing saved
    EXPECT_EQ(0, guard.SaveAndSet()); // protocol type 1
    EXPECT_EQ(0, guard.Restore());
    TheDevice().protocolType = 2;
    TheDevice().swti = 1;
    EXPECT_EQ(0, guard.SaveAndSet());
    EXPECT_EQ(0u, guard.saved);
    EXPECT_TRUE(Accesses().empty());

    // A failing write leaves the first register saved; Restore gives back exactly that one.
    TheDevice().swti = 0;
    SetTargetBytes(0x2C, {0x80});
    firmware->ForceStatus(0x5A12, kLinkVerifyError, 1);
    EXPECT_EQ(kLinkVerifyError, guard.SaveAndSet());
    ASSERT_EQ(1u, guard.SavedRegisters().size());
    Accesses();
    EXPECT_EQ(0, guard.Restore());
    EXPECT_EQ((std::vector<Access>{{0x5A12, 0x2C, 0}}), Accesses());
}

// The image holds the firmware's bytes as the protocol type lays them out.
TEST_F(BracketTest, FirmwareVectorsArePutBackAfterADownloadOverwroteThem) {
    const DeviceDescription& d = TheDevice();
    // Seven ID code places clear of the vectors for every layout.
    TheDevice().setAddr[5] = 0xFFB0;
    for (DWORD type : {1u, 2u, 3u, 4u}) {
        TheDevice().protocolType = type;
        CEmulatorPacket::ResetFlashImage();
        CEmulatorPacket packet;
        EXPECT_EQ(0, packet.WriteFirmwareVectors());
        const BYTE* reset = d.firmResetAddr;
        EXPECT_EQ(reset[0], CEmulatorPacket::ImageByte(d.setAddr[6])) << type;
        EXPECT_EQ(reset[1], CEmulatorPacket::ImageByte(d.setAddr[6] + 1)) << type;
        CEmulatorPacket::ClearDirtyFlags();
        EXPECT_EQ(0, packet.CheckFirmwareVectors()) << type;
        EXPECT_EQ(0, TheFlashImage().dirty[0]) << type;

        // The user's program brings its own reset vector.
        ThePacketNeighbours().isDownloading = [] { return true; };
        std::copy_n("\x00\x90\x00", 3, CEmulatorPacket::WriteDataBuffer());
        EXPECT_EQ(0, packet.WriteMemory(kSizeByte, d.setAddr[6], 3, 0));
        ThePacketNeighbours().isDownloading = nullptr;
        CEmulatorPacket::ClearDirtyFlags();
        EXPECT_EQ(0, packet.CheckFirmwareVectors()) << type;
        EXPECT_EQ(reset[0], CEmulatorPacket::ImageByte(d.setAddr[6])) << type;
        EXPECT_EQ(reset[1], CEmulatorPacket::ImageByte(d.setAddr[6] + 1)) << type;
        EXPECT_EQ(1, TheFlashImage().dirty[0]) << type;
    }
    // None of it reached the target.
    for (const Command& c : Commands())
        EXPECT_NE(0x5A12, c.code);
}

// A Keep Flash connect finds the emulator's bytes in the flash: with no bytes or reset vector the
// session kept, the user's bytes under them are the erased flash's, the reset vector's too, never the
// emulator's own entry.
TEST_F(BracketTest, AKeepFlashConnectWithNothingKeptShowsTheErasedFlashUnderTheEmulatorsBytes) {
    const DeviceDescription& d = TheDevice();
    TheDevice().protocolType = 1;
    const int mode = GetEmulatorMode();
    for (const int connect : {kModeEraseFlashAndConnect, kModeKeepFlashAndConnect}) {
        SCOPED_TRACE(connect);
        SetEmulatorMode(connect);
        CEmulatorPacket::ResetFlashImage();
        ASSERT_FALSE(TheEmulatorBytes().empty());
        for (const EmulatorByte& b : TheEmulatorBytes()) EXPECT_EQ(0xFF, b.user) << std::hex << b.address;
        for (DWORD i = 0; i < 3; ++i) EXPECT_EQ(0xFF, UserImageByte(d.setAddr[6] + i)) << i;
    }
    SetEmulatorMode(mode);
    CEmulatorPacket::ResetFlashImage();
}

// A vector write the emulator refused leaves the emulator's bytes as they were noted before it: the
// bytes it did not write are no emulator's to stand for the user's.
TEST_F(BracketTest, AVectorWriteThatFailedNotesNoBytesOfTheEmulators) {
    TheDevice().protocolType = 1;
    TheDevice().setAddr[4] = 0x700; // the fifth vector in RAM, written through the emulator
    const int nmi = TheGoOption().nmi;
    TheGoOption().nmi = 1; // the fifth vector is not the emulator's when the bytes are noted first
    CEmulatorPacket::ResetFlashImage();
    const std::vector<EmulatorByte> noted = TheEmulatorBytes();
    SetTargetBytes(0x700, {0x12, 0x34, 0x56});
    TheGoOption().nmi = 0;
    firmware->ForceStatus(0x5A12, kLinkRefused);
    CEmulatorPacket packet;
    EXPECT_NE(0, packet.WriteFirmwareVectors());
    EXPECT_EQ(noted, TheEmulatorBytes());
    EXPECT_EQ((std::vector<BYTE>{0x12, 0x34, 0x56}), TargetBytes(0x700, 3));
    TheGoOption().nmi = nmi;
    CEmulatorPacket::ResetFlashImage();
}

// A device file that names no place for the firmware's vectors and ID code (SET ADDR1 to SET
// ADDR6 at 0) gets none of them written into the I/O area at address 0, nor compared there.
TEST_F(BracketTest, VectorsWithoutAPlaceGoNowhere) {
    DeviceDescription& d = TheDevice();
    for (int i = 0; i < 6; ++i)
        d.setAddr[i] = 0;
    for (DWORD type : {0u, 1u, 2u}) {
        SCOPED_TRACE(type);
        d.protocolType = type;
        firmware->ClearLog();
        CEmulatorPacket packet;
        EXPECT_EQ(0, packet.WriteFirmwareVectors());
        EXPECT_EQ(0, packet.CheckFirmwareVectors());
        for (const Command& c : Commands())
            EXPECT_FALSE((c.code == 0x5A12 || c.code == 0x5A11) && c.address < 0x20) << std::hex << c.address;
    }
}

// The first vector takes its four bytes on protocol types 1 and 2, its first three on type 3, and
// its third and fourth bytes on type 4.
TEST_F(BracketTest, TheFirstVectorTakesTheBytesOfItsProtocolType) {
    DeviceDescription& d = TheDevice();
    d.setAddr[5] = 0xFFB0; // the ID code clear of the vector
    const BYTE vector[4] = {0x11, 0x22, 0x33, 0x44};
    std::copy_n(vector, 4, d.vect[0]);
    const DWORD at = d.setAddr[0];
    const struct {
        DWORD type;
        std::vector<BYTE> image;
    } cases[] = {{1, {0x11, 0x22, 0x33, 0x44}},
                 {2, {0x11, 0x22, 0x33, 0x44}},
                 {3, {0x11, 0x22, 0x33, 0x5A}},
                 {4, {0x33, 0x44, 0x5A, 0x5A}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        d.protocolType = c.type;
        CEmulatorPacket::ResetFlashImage();
        std::fill_n(TheFlashImage().bytes + at, 4, BYTE(0x5A));
        CEmulatorPacket packet;
        EXPECT_EQ(0, packet.WriteFirmwareVectors());
        EXPECT_EQ(c.image, std::vector<BYTE>(TheFlashImage().bytes + at, TheFlashImage().bytes + at + 4));
    }
}

// Each vector has a place of its own: a device that names none for the first still gets the others,
// each at its own place; the fifth belongs to protocol types 0 and 1 only.
TEST_F(BracketTest, EachVectorGoesToItsOwnPlaceAndTheFifthToTypesZeroAndOne) {
    DeviceDescription& d = TheDevice();
    const DeviceDescription saved = d;
    d.setAddr[0] = 0;
    d.setAddr[5] = 0xFFB0; // the ID code clear of the vectors
    for (DWORD type : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(type);
        d.protocolType = type;
        CEmulatorPacket::ResetFlashImage();
        firmware->ClearLog();
        CEmulatorPacket packet;
        EXPECT_EQ(0, packet.WriteFirmwareVectors());
        for (const Command& c : Commands()) // the first vector has no place: nothing at address 0
            EXPECT_FALSE(c.code == 0x5A12 && c.address < 0x20) << std::hex << c.address;
        for (int item = 2; item <= 4; ++item)
            EXPECT_EQ(std::vector<BYTE>(d.vect[item - 1], d.vect[item - 1] + 3),
                      std::vector<BYTE>(TheFlashImage().bytes + d.setAddr[item - 1],
                                        TheFlashImage().bytes + d.setAddr[item - 1] + 3))
                << "vector " << item;
        const std::vector<BYTE> fifth(TheFlashImage().bytes + d.setAddr[4], TheFlashImage().bytes + d.setAddr[4] + 3);
        EXPECT_EQ(type <= 1 ? std::vector<BYTE>(d.vect[4], d.vect[4] + 3) : std::vector<BYTE>(3, 0xFF), fifth);
    }
    d = saved;
    CEmulatorPacket::ResetFlashImage();
}

TEST_F(BracketTest, SkippedItemsAreNeitherComparedNorWritten) {
    const DeviceDescription& d = TheDevice();
    CEmulatorPacket packet;
    EXPECT_EQ(0, packet.WriteFirmwareVectors());
    const BYTE idByte = CEmulatorPacket::ImageByte(d.setAddr[5]);
    EXPECT_EQ(0xFF, idByte);
    struct Case {
        const char* what;
        DWORD address;
        std::function<void(bool)> skip;
    } cases[] = {
        {"SET ADDR2 in User mode", d.setAddr[1],
         [](bool on) { ThePacketNeighbours().breakConditionMode = [on] { return on ? 1 : 0; }; }},
        {"ID code in Program Flash mode", d.setAddr[5] + 12,
         [](bool on) { SetEmulatorMode(on ? kModeProgramFlash : kModeEraseFlashAndConnect); }},
        {"fifth vector with Halt refused", d.setAddr[4], [](bool on) { TheGoOption().nmi = on ? 1 : 0; }},
    };
    for (const Case& c : cases) {
        TheFlashImage().bytes[c.address] = 0x12;
        c.skip(true);
        EXPECT_EQ(0, packet.CheckFirmwareVectors()) << c.what;
        EXPECT_EQ(0x12, TheFlashImage().bytes[c.address]) << c.what;
        // Another difference rewrites the rest, still not this one.
        TheFlashImage().bytes[d.setAddr[0]] ^= 0xFF;
        EXPECT_EQ(0, packet.CheckFirmwareVectors()) << c.what;
        EXPECT_EQ(d.vect[0][0], TheFlashImage().bytes[d.setAddr[0]]) << c.what;
        EXPECT_EQ(0x12, TheFlashImage().bytes[c.address]) << c.what;
        c.skip(false);
        EXPECT_EQ(0, packet.CheckFirmwareVectors()) << c.what;
        EXPECT_NE(0x12, TheFlashImage().bytes[c.address]) << c.what;
    }
}

TEST_F(BracketTest, SetResetVectorWritesOnlyAChangedVector) {
    const DWORD at = TheDevice().setAddr[6];
    CEmulatorPacket packet;
    EXPECT_EQ(0, packet.SetResetVector(0x12345));
    EXPECT_EQ(0x45, CEmulatorPacket::ImageByte(at));
    EXPECT_EQ(0x23, CEmulatorPacket::ImageByte(at + 1));
    EXPECT_EQ(0x01, CEmulatorPacket::ImageByte(at + 2));
    EXPECT_EQ(1, TheFlashImage().dirty[0]);
    CEmulatorPacket::ClearDirtyFlags();
    EXPECT_EQ(0, packet.SetResetVector(0x12345));
    EXPECT_EQ(0, TheFlashImage().dirty[0]);
}

TEST_F(BracketTest, TheProcessorModeBracketSetsAndRestoresItsRegisters) {
    DeviceDescription& d = TheDevice();
    d.protectReg = 0x0A;
    d.protectBit = 0x03;
    d.processorMode0Reg = 0x04;
    d.processorModeBit = 0x03;
    d.processorMode1Reg = 0x05;
    d.memAreaExt = 1;
    d.memAreaExtBit = 0x30;
    d.dataBankReg = 0x0B;
    d.dataBankBit = 0x38;
    McuModeRecord& mcu = TheMcuModeRecord();
    mcu.processorMode = 1; // processor mode
    mcu.fourMbSpace = 1; // memory-space expansion
    mcu.dataBank = 5; // data bank
    mcu.dataBankOffset = 0xFF;
    SetTargetBytes(0x04, {0x00, 0x00});
    SetTargetBytes(0x0A, {0x00, 0x00});
    CEmulatorPacket packet;
    EXPECT_EQ(0, packet.BeginProtectRegisterAccess());
    EXPECT_EQ(0x03, TargetByte(0x0A));
    EXPECT_EQ(0x01, TargetByte(0x04));
    EXPECT_EQ(0x30, TargetByte(0x05));
    EXPECT_EQ(5 << 3, TargetByte(0x0B));
    EXPECT_EQ(0, packet.EndProtectRegisterAccess());
    for (DWORD reg : {0x04u, 0x05u, 0x0Au, 0x0Bu})
        EXPECT_EQ(0, TargetByte(reg)) << reg;
    // The data-bank choice served one bracket only.
    EXPECT_EQ(7u, mcu.dataBank);
    EXPECT_EQ(0xFFu, mcu.dataBankOffset);

    // Without a PM1 register PM1 is left alone.
    d.processorMode1Reg = 0xFFFFFFFF;
    Accesses();
    EXPECT_EQ(0, packet.BeginProtectRegisterAccess());
    for (const Access& a : Accesses())
        EXPECT_NE(0x05u, a.address);
    EXPECT_EQ(0, packet.EndProtectRegisterAccess());

    // A protect register whose bits already read 2 is neither written nor put back.
    SetTargetBytes(0x0A, {0x02});
    Accesses();
    EXPECT_EQ(0, packet.BeginProtectRegisterAccess());
    EXPECT_EQ(0, packet.EndProtectRegisterAccess());
    for (const Access& a : Accesses())
        EXPECT_FALSE(a.code == 0x5A12 && a.address == 0x0A);
    EXPECT_EQ(0x02, TargetByte(0x0A));
}

// On the installed devices of the 4 MB mode the bracket sets PM1's 4 MB bits (0x30) beside PM13: the
// PM13 bit of their description is its own bit, not the whole register, so it clears nothing else.
TEST_F(BracketTest, TheInstalledFourMegabyteDevicesKeepTheModeBitsInPm1) {
    for (const char* name : {"B1X-L40", "B1X-L64"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(1, FindCnfFile("B1X__L"));
        int index = 0;
        while (index < GetDeviceCount() && std::strcmp(GetDeviceListName(index), name) != 0)
            ++index;
        ASSERT_EQ(1, LoadDeviceDescription(index));
        McuModeRecord& mcu = TheMcuModeRecord();
        mcu.processorMode = 1; // processor mode
        mcu.fourMbSpace = 1; // memory-space expansion
        mcu.pm13 = 1; // PM13
        SetTargetBytes(0x04, {0x00, 0x00});
        CEmulatorPacket packet;
        EXPECT_EQ(0, packet.BeginProtectRegisterAccess());
        EXPECT_EQ(0x38, TargetByte(0x05));
        EXPECT_EQ(0, packet.EndProtectRegisterAccess());
    }
}

// The bank (shifted left by 3) and the offset bit reach the register's bank and offset bits only:
// a device whose bank bits lie below bit 3 gets none of the bank, and the register's other bits,
// its offset bit among them, stay as they stood.
TEST_F(BracketTest, TheDataBankReachesOnlyItsOwnBitsOfTheRegister) {
    DeviceDescription& d = TheDevice();
    McuModeRecord& mcu = TheMcuModeRecord();
    linktest::DescribeDataBankRegister(d);
    const struct {
        DWORD bankBits, offsetBit, offsetShift, bank, offset;
        BYTE before, during;
    } cases[] = {
        {0x38, 0x04, 2, 7, 0xFF, 0x00, 0x38}, // bank bits 3 to 5, offset bit 2
        {0x38, 0x04, 2, 5, 1, 0xC3, 0xEF},
        {0x07, 0x08, 3, 7, 0xFF, 0x00, 0x00}, // bank bits 0 to 2: the bank falls outside them
        {0x07, 0x08, 3, 7, 0xFF, 0xF8, 0xF8}, // and the offset bit stands
        {0x07, 0x08, 3, 3, 1, 0x05, 0x08},
        {0x07, 0x08, 3, 3, 0, 0xFF, 0xF0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bank bits " << c.bankBits << ", bank " << c.bank << ", offset "
                                          << c.offset << ", register " << int(c.before));
        d.dataBankBit = c.bankBits;
        d.dataBankOffsetBit = c.offsetBit;
        d.dataBankOffsetShift = int(c.offsetShift);
        mcu.dataBank = c.bank;
        mcu.dataBankOffset = c.offset;
        SetTargetBytes(0x0A, {0x02, c.before});
        CEmulatorPacket packet;
        EXPECT_EQ(0, packet.BeginProtectRegisterAccess());
        EXPECT_EQ(c.during, TargetByte(0x0B));
        EXPECT_EQ(0, packet.EndProtectRegisterAccess());
        EXPECT_EQ(c.before, TargetByte(0x0B));
    }
}

// A bracket that moves the data-bank register says so until it puts the register back; one opened
// inside it finds the register moved already and neither hides nor ends the move.
TEST_F(BracketTest, AMovedDataBankStandsUntilItsOwnBracketPutsItBack) {
    DeviceDescription& d = TheDevice();
    McuModeRecord& mcu = TheMcuModeRecord();
    linktest::DescribeDataBankRegister(d);
    d.dataBankBit = 0x38;
    mcu.dataBank = 5;
    SetTargetBytes(0x0A, {0x02, 0x00});
    CEmulatorPacket outer, inner;
    EXPECT_FALSE(DataBankMoved());
    EXPECT_EQ(0, outer.BeginProtectRegisterAccess());
    EXPECT_TRUE(DataBankMoved());
    EXPECT_EQ(0, inner.BeginProtectRegisterAccess());
    EXPECT_TRUE(DataBankMoved());
    EXPECT_EQ(0, inner.EndProtectRegisterAccess());
    EXPECT_TRUE(DataBankMoved());
    EXPECT_EQ(5 << 3, TargetByte(0x0B));
    EXPECT_EQ(0, outer.EndProtectRegisterAccess());
    EXPECT_FALSE(DataBankMoved());
    EXPECT_EQ(0, TargetByte(0x0B));

    // A close that fails part-way ends the move all the same.
    EXPECT_EQ(0, outer.BeginProtectRegisterAccess());
    EXPECT_TRUE(DataBankMoved());
    firmware->ForceStatus(0x5A11, kLinkVerifyError, 1);
    EXPECT_EQ(kLinkVerifyError, outer.EndProtectRegisterAccess());
    EXPECT_FALSE(DataBankMoved());
}

TEST_F(BracketTest, ThePrg2AndIronBracketTouchesOnlyRangesInTheirAreas) {
    DeviceDescription& d = TheDevice();
    linktest::DescribePrg2Area(d);
    d.iron = 1;
    d.ironInf = {1, 0xA000, 0xAFFF};
    d.ironProtectReg = 0x0A;
    d.ironProtectBit = 0x04;
    d.ironReg = 0x31;
    d.ironBit = 0x01;
    TheMcuModeRecord().iron = 0; // IRON clear
    SetTargetBytes(0x30, {0x00, 0xFF});
    CEmulatorPacket packet;
    EXPECT_EQ(0, packet.ApplyModeRegisters(0x8000, 0x8FFF));
    EXPECT_TRUE(Accesses().empty());

    CEmulatorPacket::ModeRegisterRecord records[4];
    EXPECT_EQ(0, packet.ApplyModeRegistersSaved(0x9F00, 0xA0FF, records));
    EXPECT_EQ(0x08, TargetByte(0x30));
    EXPECT_EQ(0xFE, TargetByte(0x31));
    EXPECT_EQ(0x04, TargetByte(0x0A) & 0x04);
    // Closed on another packet object.
    CEmulatorPacket other;
    EXPECT_EQ(0, other.RestoreModeRegistersFrom(records));
    EXPECT_EQ(0x00, TargetByte(0x30));
    EXPECT_EQ(0xFF, TargetByte(0x31));
    EXPECT_EQ(0x00, TargetByte(0x0A) & 0x04);

    // Nothing while a download runs.
    ThePacketNeighbours().isDownloading = [] { return true; };
    Accesses();
    EXPECT_EQ(0, packet.ApplyModeRegisters(0x9000, 0x9000));
    EXPECT_TRUE(Accesses().empty());
}

} // namespace
