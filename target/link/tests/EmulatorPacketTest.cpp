// Firmware command packets and memory transfer against the built driver and the simulated
// firmware: splits at the area map and the packet limits, byte order, the image, refusals and the
// reply statuses.
#include <algorithm>
#include <cstring>
#include <string>

#include "target/link/tests/PacketTestSupport.h"

namespace {

using linktest::PacketTest;
using Command = sim::FirmwareCommands::Command;

struct Piece {
    DWORD address;
    DWORD count;
};

std::vector<Piece> Pieces(const std::vector<Command>& commands, uint16_t code) {
    std::vector<Piece> pieces;
    for (const Command& c : commands)
        if (c.code == code) pieces.push_back({c.address, c.count});
    return pieces;
}

bool operator==(const Piece& a, const Piece& b) {
    return a.address == b.address && a.count == b.count;
}

TEST_F(PacketTest, ReadsSplitAtTheAreaMapAndThePacketLimit) {
    struct Case {
        DWORD address, count;
        std::vector<Piece> packets; // the rest comes from the image
    } cases[] = {
        {0x400, 300, {{0x400, 128}, {0x480, 128}, {0x500, 44}}},
        // Across the RAM span's end into the image.
        {0xBF0, 0x20, {{0xBF0, 16}}},
        // Data flash is read on the target, program flash from the image.
        {0x1FF0, 0x20, {{0x2000, 16}}},
        {0x2FF8, 0x10, {{0x2FF8, 8}}},
        // Under the user clock the range splits at the listed range [0x10, 0x1F].
        {0x08, 0x20, {{0x08, 8}, {0x10, 16}, {0x20, 8}}},
    };
    for (const Case& c : cases) {
        firmware->ClearLog();
        std::vector<BYTE> bytes(c.count, 0xEE);
        EXPECT_EQ(0, Read(kSizeByte, c.address, bytes)) << std::hex << c.address;
        auto packets = Pieces(Commands(), 0x5A11);
        ASSERT_EQ(c.packets.size(), packets.size()) << std::hex << c.address;
        for (size_t i = 0; i < packets.size(); ++i) {
            EXPECT_TRUE(c.packets[i] == packets[i]) << std::hex << c.address << " " << packets[i].address;
        }
    }
    // The listed range goes with the special-access option byte, the others with the blank.
    firmware->ClearLog();
    std::vector<BYTE> bytes(0x20);
    Read(kSizeByte, 0x08, bytes);
    auto commands = Commands();
    ASSERT_EQ(3u, commands.size());
    EXPECT_EQ(0x4220, commands[0].access);
    EXPECT_EQ(0x4201, commands[1].access);
    EXPECT_EQ(0x4220, commands[2].access);
}

TEST_F(PacketTest, ReadsTakeTargetBytesAndImageBytesInPlace) {
    SetTargetBytes(0xBF8, Ramp(8, 0x10));
    TheFlashImage().bytes[0xC00] = 0x5A;
    std::vector<BYTE> bytes(9);
    EXPECT_EQ(0, Read(kSizeByte, 0xBF8, bytes));
    EXPECT_EQ((std::vector<BYTE>{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x5A}), bytes);

    // Above MAX ADDR and the firmware area: 0xFF bytes, no packet.
    firmware->ClearLog();
    std::vector<BYTE> high(16, 0);
    EXPECT_EQ(0, Read(kSizeByte, 0x100000, high));
    EXPECT_EQ(std::vector<BYTE>(16, 0xFF), high);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(PacketTest, UnitsTravelLeastSignificantByteFirst) {
    struct Case {
        WORD code;
        std::vector<BYTE> caller, target;
    } cases[] = {
        {kSizeByte, {0x12, 0x34, 0x56}, {0x12, 0x34, 0x56}},
        {kSizeWord, {0x12, 0x34, 0x56, 0x78}, {0x34, 0x12, 0x78, 0x56}},
        {kSizeThree, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
        {kSizeThreeRaw, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {kSizeLong, {1, 2, 3, 4}, {4, 3, 2, 1}},
        {kSizeDouble, {1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(0, Write(c.code, 0x600, c.caller)) << std::hex << c.code;
        EXPECT_EQ(c.target, TargetBytes(0x600, c.target.size())) << std::hex << c.code;
        std::vector<BYTE> back(c.caller.size());
        EXPECT_EQ(0, Read(c.code, 0x600, back));
        EXPECT_EQ(c.caller, back) << std::hex << c.code;
        EXPECT_EQ(c.code, Commands().back().access);
    }
    // The image keeps target order too.
    EXPECT_EQ(0, Write(kSizeWord, 0x8000, {0x12, 0x34}));
    EXPECT_EQ(0x34, TheFlashImage().bytes[0x8000]);
    EXPECT_EQ(0x12, TheFlashImage().bytes[0x8001]);
}

TEST_F(PacketTest, WritesGoOutInPacketsOfAtMost64BytesWithTheirPad) {
    EXPECT_EQ(0, Write(kSizeByte, 0x700, {0xA1, 0xA2, 0xA3}, 1));
    const BYTE* p = CEmulatorPacket::RequestBuffer();
    const std::vector<BYTE> three(p, p + 22);
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x14, 0x5A, 0x12, 0x00, 0x14, 0x00, 0x07, 0x00, 0x00, 0x20, 0x42, 0x03,
                                 0x00, 0x01, 0x00, 0xA1, 0xA2, 0xA3, 0x00, 0xA5, 0x81}),
              three);

    firmware->ClearLog();
    auto bytes = Ramp(100, 1);
    EXPECT_EQ(0, Write(kSizeByte, 0x800, bytes));
    EXPECT_TRUE((Pieces(Commands(), 0x5A12) == std::vector<Piece>{{0x800, 64}, {0x840, 36}}));
    EXPECT_EQ(bytes, TargetBytes(0x800, 100));
    EXPECT_EQ(0u, firmware->Rejected());
}

TEST_F(PacketTest, WritesOutsideTheAllowedAreasAreRefused) {
    const std::string error = " Memory area error. It is outside the effective address range. ";
    std::string warning;
    ThePacketNeighbours().setWarningText = [&](LPCSTR text) { warning = text; };
    struct Case {
        DWORD address;
        size_t count;
        bool download;
        LinkStatusWord result;
        bool warns;
        bool iio2 = false; // a second I/O area right after the RAM, at 0xC00 to 0xCFF
    } cases[] = {
        {0x0A, 2, true, kLinkRefused, true},  // PRCR: one byte only during a download
        {0x0A, 1, true, 0, false},
        {0x2C, 1, true, 0, false},            // a DMA control register
        {0x20, 1, true, kLinkRefused, true},  // an unlisted register
        {0x00, 1, true, kLinkRefused, true},  // no CM0 key: byte 0 is no listed register
        {0x3F0, 0x20, false, kLinkRefused, false}, // runs out of the registers
        {0xBF0, 0x20, false, kLinkRefused, false}, // runs out of RAM
        {0xBF0, 0x20, true, kLinkRefused, false},  // a download running out of RAM into no memory
        {0xBF0, 0x20, true, kLinkRefused, true, true}, // a download running out of RAM into I/O registers
        {0xC00, 1, true, kLinkRefused, true, true},    // a download into the second I/O area
        {0xC00, 1, false, kLinkRefused, false},    // between RAM and program flash
        {0x10000, 1, false, kLinkRefused, true},   // beyond the program flash
    };
    // A device file without the CM0 key (read as 0) lists no register at 0.
    TheDevice().cm0Addr = 0;
    for (const Case& c : cases) {
        TheDevice().iio2 = c.iio2 ? AddressTriple{1, 0xC00, 0xCFF} : AddressTriple{};
        ThePacketNeighbours().isDownloading = [&] { return c.download; };
        warning.clear();
        const size_t lines = ide.host.Output().size();
        firmware->ClearLog();
        EXPECT_EQ(c.result, Write(kSizeByte, c.address, std::vector<BYTE>(c.count, 0))) << std::hex << c.address;
        if (c.result) {
            EXPECT_TRUE(Commands().empty()) << std::hex << c.address;
            ASSERT_EQ(lines + 1, ide.host.Output().size());
            EXPECT_EQ(error, ide.host.Output().back());
        } else {
            EXPECT_EQ(1u, Commands().size());
        }
        EXPECT_EQ(c.warns ? error : std::string(), warning) << std::hex << c.address;
    }
}

TEST_F(PacketTest, AWriteOrFillRefusedInPartChangesNothing) {
    // Each range is judged whole before a byte is written: its allowed part (RAM on the target,
    // program flash in the image) reads the same after the refusal, and no block is marked dirty.
    struct Case {
        DWORD first, last;
        bool fill;
    } cases[] = {
        {0xFFF8, 0x10007, false}, // a write running from the program flash past its end
        {0xFF00, 0x1007F, true},  // a fill of several chunks doing the same
        {0x800, 0xC7F, true},     // a fill of several chunks running out of RAM
    };
    CEmulatorPacket::ResetFlashImage();
    for (const Case& c : cases) {
        const DWORD n = c.last - c.first + 1;
        std::vector<BYTE> before(n), after(n);
        ASSERT_EQ(0, Read(kSizeByte, c.first, before));
        firmware->ClearLog();
        DWORD record[3] = {c.first, c.last, 0};
        CEmulatorPacket packet;
        EXPECT_EQ(kLinkRefused, c.fill ? packet.FillMemory(kSizeByte, 0, 0x5A, 0, record)
                                       : Write(kSizeByte, c.first, std::vector<BYTE>(n, 0x5A)))
            << std::hex << c.first;
        EXPECT_TRUE(Commands().empty()) << std::hex << c.first;
        ASSERT_EQ(0, Read(kSizeByte, c.first, after));
        EXPECT_EQ(before, after) << std::hex << c.first;
        for (int i = 0; i < kFlashTableSize; ++i)
            EXPECT_EQ(0, TheFlashImage().dirty[i]) << std::hex << c.first << " block " << i;
    }
}

TEST_F(PacketTest, ProgramFlashModeLeavesTheTargetAlone) {
    SetEmulatorMode(kModeProgramFlash);
    // No firmware runs to read the target's memory: the read is refused, and the flash reads from
    // the image.
    std::vector<BYTE> bytes(4, 0xEE);
    EXPECT_EQ(kProgramFlashModeRead, Read(kSizeByte, 0x600, bytes));
    TheFlashImage().bytes[0x9000] = 0x5C;
    EXPECT_EQ(0, Read(kSizeByte, 0x9000, bytes));
    EXPECT_EQ(0x5C, bytes[0]);
    EXPECT_EQ(0, Write(kSizeByte, 0x600, {1, 2}));
    EXPECT_EQ(0, Write(kSizeByte, 0x9000, {1, 2}));
    EXPECT_EQ(2, TheFlashImage().bytes[0x9001]);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(std::vector<BYTE>(2, 0), TargetBytes(0x600, 2));

    // Debugging of CPU rewrite mode reads program flash on the target.
    SetEmulatorMode(kModeCpuRewrite);
    SetTargetBytes(0x9000, {0x77});
    std::vector<BYTE> one(1);
    EXPECT_EQ(0, Read(kSizeByte, 0x9000, one));
    EXPECT_EQ(0x77, one[0]);
    SetEmulatorMode(kModeEraseFlashAndConnect);
}

TEST_F(PacketTest, AUserResetVectorInTheImageIsRemembered) {
    const DWORD vector = TheDevice().setAddr[6];
    EXPECT_EQ(0, Write(kSizeByte, vector, {0x00, 0x90, 0x00}));
    EXPECT_EQ(0x9000u, TheUserResetAddress());
    EXPECT_NE(std::string::npos, ReadSession().find("RESET=9000"));
    // The firmware's own entry is not the user's.
    TheUserResetAddress() = 0;
    const BYTE* firm = TheDevice().firmResetAddr;
    EXPECT_EQ(0, Write(kSizeByte, vector, {firm[0], firm[1], firm[2]}));
    EXPECT_EQ(0u, TheUserResetAddress());
}

TEST_F(PacketTest, FillsRepeatThePatternAcrossChunksAndAreas) {
    DWORD record[3] = {0x400, 0x4FF, 0};
    CEmulatorPacket packet;
    EXPECT_EQ(0, packet.FillMemory(kSizeWord, 0, 0x1234, 0, record));
    // Chunks of 128 bytes, each in two write packets.
    EXPECT_TRUE((Pieces(Commands(), 0x5A12) == std::vector<Piece>{{0x400, 64}, {0x440, 64}, {0x480, 64}, {0x4C0, 64}}));
    auto bytes = TargetBytes(0x400, 256);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        EXPECT_EQ(0x34, bytes[i]);
        EXPECT_EQ(0x12, bytes[i + 1]);
    }
    // A 3-byte pattern keeps its phase across the 128-byte chunks; flash fills go to the image.
    DWORD flash[3] = {0x9000, 0x90FF, 0};
    EXPECT_EQ(0, packet.FillMemory(kSizeThreeRaw, 0, 0xC0B0A0, 0, flash));
    for (DWORD i = 0; i < 0x100; ++i)
        ASSERT_EQ(BYTE(0xA0 + 0x10 * (i % 3)), TheFlashImage().bytes[0x9000 + i]) << i;
    EXPECT_EQ(1, TheFlashImage().dirty[3]);
    // A fill that runs out of RAM is refused.
    DWORD out[3] = {0xB80, 0xC7F, 0};
    EXPECT_EQ(kLinkRefused, packet.FillMemory(kSizeByte, 0, 0, 0, out));
}

TEST_F(PacketTest, AFailedFillReportsTheAddressAndTheValueFound) {
    SetTargetBytes(0x480, {0xAB, 0xCD});
    firmware->ForceStatus(0x5A12, kLinkVerifyError, 2);
    DWORD record[3] = {0x400, 0x4FF, 0};
    CEmulatorPacket packet;
    // The first chunk's write fails; the firmware names the chunk's address.
    EXPECT_EQ(kLinkVerifyError, packet.FillMemory(kSizeWord, 1, 0x5555, 0, record));
    EXPECT_EQ(0x400u, record[0]);
    EXPECT_EQ(0x5555u, record[1]);
    EXPECT_EQ(0u, record[2]);
    record[0] = 0x480;
    record[1] = 0x4FF;
    EXPECT_EQ(kLinkVerifyError, packet.FillMemory(kSizeWord, 1, 0x5555, 0, record));
    EXPECT_EQ(0x480u, record[0]);
    EXPECT_EQ(0xCDABu, record[2]);
}

TEST_F(PacketTest, ReplyStatusesEndTheTransfer) {
    // A refusal ends the read with its status, the chunks already read stay read.
    SetTargetBytes(0x400, Ramp(128, 1));
    std::vector<BYTE> bytes(200, 0);
    {
        firmware->ForceStatus(0x5A11, kLinkRefused, 1);
        firmware->ClearLog();
        EXPECT_EQ(kLinkRefused, Read(kSizeByte, 0x400, bytes));
        EXPECT_EQ(1u, Commands().size());
        CEmulatorPacket packet;
        DWORD detail = 0;
        packet.reply = CEmulatorPacket::ReplyBuffer();
        EXPECT_EQ(0x400u, packet.GetErrorDetail());
        packet.errorDetail = 0x400;
        packet.GetReplyField(kCmdRead, &detail, nullptr);
        EXPECT_EQ(0x400u, detail);
    }

    // "RS": the register cache is reset and status 0x22 reported, unless the program runs.
    int resets = 0;
    std::vector<int> reported;
    ThePacketNeighbours().resetCpuRegisters = [&] { ++resets; };
    ThePacketNeighbours().reportRunStatus = [&](int code) { reported.push_back(code); };
    firmware->ForceStatus(0x5A12, kLinkReset, 1);
    EXPECT_EQ(kLinkReset, Write(kSizeByte, 0x400, {1}));
    EXPECT_EQ(1, resets);
    EXPECT_EQ(std::vector<int>{0x22}, reported);
    TheRunState().ProgramStarted();
    firmware->ForceStatus(0x5A12, kLinkReset, 1);
    EXPECT_EQ(kLinkReset, Write(kSizeByte, 0x400, {1}));
    EXPECT_EQ(1, resets);
    EXPECT_FALSE(TheEmulatorSession()->Status().IsLinkDown());

    // "BI" latches the communication time-out: nothing more is sent.
    firmware->ForceStatus(0x5A11, kLinkBreak, 1);
    EXPECT_EQ(kLinkBreak, Read(kSizeByte, 0x400, bytes));
    EXPECT_TRUE(TheEmulatorSession()->Status().IsLinkDown());
    firmware->ClearLog();
    EXPECT_EQ(kLinkTimeout, Read(kSizeByte, 0x400, bytes));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(PacketTest, NothingLandsOutsideTheCallersBufferOrTheImage) {
    // A reply with more data than asked fills only the bytes asked for.
    firmware->PadReadReplies(64);
    std::vector<BYTE> bytes(3);
    EXPECT_EQ(0, Read(kSizeByte, 0x400, bytes));
    firmware->PadReadReplies(0);
    // The image holds a 24-bit address space: flash at its top keeps what is written. A device
    // whose flash reached beyond it would have image reads there answer 0xFF and image writes
    // refused (a write said done would be lost).
    TheDevice().maxAddr = 0x1FFFFFF;
    TheDevice().flas.end = 0x1FFFFFF;
    std::vector<BYTE> high(8, 0);
    EXPECT_EQ(0, Write(kSizeByte, 0xFFFFF8, Ramp(8)));
    EXPECT_EQ(0, Read(kSizeByte, 0xFFFFF8, high));
    EXPECT_EQ(Ramp(8), high);
    EXPECT_EQ(0, Read(kSizeByte, 0x1000010, high));
    EXPECT_EQ(std::vector<BYTE>(8, 0xFF), high);
    EXPECT_EQ(kLinkRefused, Write(kSizeByte, 0x1000000, Ramp(8)));
}

TEST_F(PacketTest, AMissingReplyIsATimeOut) {
    firmware->DropReplies(1);
    std::vector<BYTE> bytes(4);
    {
        platform::ScopedFakeClock clock;
        EXPECT_EQ(kLinkTimeout, Read(kSizeByte, 0x400, bytes));
    }
    EXPECT_TRUE(TheEmulatorSession()->Status().IsLinkDown());
}

TEST_F(PacketTest, IdentityRegistersAndReset) {
    CEmulatorPacket packet;
    char id[16] = {};
    EXPECT_EQ(0, packet.ReadFirmwareId(id));
    EXPECT_STREQ(sim::FirmwareCommands::kIdentity, id);
    DWORD second = 0;
    packet.GetReplyField(kCmdIdentity, nullptr, &second);
    EXPECT_EQ(0x0100u, second);

    BYTE block[kRegisterBlockSize];
    for (int i = 0; i < kRegisterBlockSize; ++i)
        block[i] = BYTE(i * 3);
    EXPECT_EQ(0, packet.WriteRegisterBlock(block));
    BYTE back[kRegisterBlockSize] = {};
    EXPECT_EQ(0, packet.ReadRegisterBlock(back));
    EXPECT_EQ(0, std::memcmp(block, back, sizeof block));
    EXPECT_EQ(0, packet.ResetCpuCommand());
    EXPECT_EQ(1, chip->Resets());
    EXPECT_EQ(0, packet.ReadRegisterBlock(back));
    EXPECT_EQ(0, back[3]);

    EXPECT_EQ(kPacketNotSent, packet.SendCommand(0x5A220006));
    EXPECT_EQ(0u, firmware->Rejected());
}

} // namespace

namespace {

using linktest::PacketTest;

// A memory-extension area [0x1000, 0x1FFF] of an event-controller device of protocol type 2 in
// processor mode 1.
class MemoryExtensionTest : public PacketTest {
protected:
    void SetUp() override {
        PacketTest::SetUp();
        DeviceDescription& d = TheDevice();
        d.protocolType = 2;
        d.swti = 1;
        d.memExtMode = 1;
        d.memAreaExt = 1;
        McuModeRecord& mcu = TheMcuModeRecord();
        mcu.processorMode = 1;
        mcu.fourMbSpace = 1;
        mcu.rangeCount = 1;
        mcu.rangeStart[0] = 0x1000;
        mcu.rangeEnd[0] = 0x1FFF;
    }
    sim::ChipLayout Layout() override {
        sim::ChipLayout layout = PacketTest::Layout();
        layout.extraAreas.push_back({0x1000, 0x1FFF});
        return layout;
    }
    void TearDown() override {
        ResetMemoryExtensionTables();
        PacketTest::TearDown();
    }
};

TEST_F(MemoryExtensionTest, TheOptionByteFollowsTheAreaAndTheRunningFlag) {
    struct Case {
        bool running;
        DWORD memSpaceExpansion;
        uint16_t read, write;
    } cases[] = {
        {false, 1, 0x4201, 0x4201},
        {true, 1, 0x4200, 0x4220},
        {true, 0, 0x4220, 0x4220},
    };
    for (const Case& c : cases) {
        c.running ? TheRunState().BeginRequest() : TheRunState().EndRequest();
        TheMcuModeRecord().fourMbSpace = c.memSpaceExpansion;
        firmware->ClearLog();
        std::vector<BYTE> bytes(4);
        // Below the program flash, the area is reached on the target.
        EXPECT_EQ(0, Read(kSizeByte, 0x1100, bytes));
        EXPECT_EQ(0, Write(kSizeByte, 0x1100, {1, 2}));
        auto commands = Commands();
        ASSERT_EQ(2u, commands.size());
        EXPECT_EQ(c.read, commands[0].access) << c.running << c.memSpaceExpansion;
        EXPECT_EQ(c.write, commands[1].access) << c.running << c.memSpaceExpansion;
    }
    // Without processor mode 1 the area is not the target's: the write is refused.
    TheMcuModeRecord().processorMode = 0;
    EXPECT_EQ(kLinkRefused, Write(kSizeByte, 0x1100, {1}));
}

// A read that runs from the image into the open expansion is one answer: the bytes below the
// expansion from the image, every byte of the expansion from the board, its first one included.
TEST_F(MemoryExtensionTest, AReadCrossingIntoTheExpansionTakesItsFirstByteFromTheBoard) {
    SetTargetBytes(0x1000, Ramp(16, 0x40));
    for (DWORD a = 0xFF0; a < 0x1010; ++a)
        TheFlashImage().bytes[a] = 0x5A;
    firmware->ClearLog();
    std::vector<BYTE> bytes(32, 0xEE);
    ASSERT_EQ(0, Read(kSizeByte, 0xFF0, bytes));
    std::vector<BYTE> expected(16, 0x5A);
    for (BYTE b : Ramp(16, 0x40))
        expected.push_back(b);
    EXPECT_EQ(expected, bytes);
    EXPECT_TRUE((std::vector<Piece>{{0x1000, 16}}) == Pieces(Commands(), 0x5A11));
}

TEST_F(PacketTest, KeepFlashModeCopiesDataFlashReadsIntoTheImage) {
    TheDevice().protocolType = 2;
    SetTargetBytes(0x2100, {0x5A, 0xA5});
    std::vector<BYTE> bytes(2);
    EXPECT_EQ(0, Read(kSizeByte, 0x2100, bytes));
    EXPECT_EQ(0xFF, TheFlashImage().bytes[0x2100]);
    SetEmulatorMode(kModeKeepFlashAndConnect);
    EXPECT_EQ(0, Read(kSizeByte, 0x2100, bytes));
    EXPECT_EQ(0x5A, TheFlashImage().bytes[0x2100]);
    EXPECT_EQ(0xA5, TheFlashImage().bytes[0x2101]);
    // The RAM's last byte is no data flash: its read leaves the image as it was.
    const DeviceDescription& d = TheDevice();
    const DWORD ramEnd = std::max(d.firm.end, d.fir2.end);
    SetTargetBytes(ramEnd, {0x5A});
    std::vector<BYTE> last(1);
    EXPECT_EQ(0, Read(kSizeByte, ramEnd, last));
    EXPECT_EQ(0x5A, last[0]);
    EXPECT_EQ(0xFF, TheFlashImage().bytes[ramEnd]);
    SetEmulatorMode(kModeEraseFlashAndConnect);
}

} // namespace
