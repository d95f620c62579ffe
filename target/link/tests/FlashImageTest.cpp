// The host-side flash image: E2 blocks loaded on demand and written back through the monitor
// protocol, program-flash blocks read in and written back through the firmware's programming
// request, against the simulated firmware.
#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "target/link/tests/PacketTestSupport.h"

namespace {

using linktest::PacketTest;

// A data-flash area of four 1 KB blocks at 0x3000, inside the program flash's range but in no
// program block, and a monitor that serves it from its own bytes.
class FlashTest : public PacketTest {
protected:
    void SetUp() override {
        PacketTest::SetUp();
        DeviceDescription& d = TheDevice();
        d.flas.start = 0x3000;
        d.e2Present = 1;
        DataFlashBlockTable& e2 = TheDataFlashBlockTable();
        e2.ecc = 0;
        e2.start = 0x3000;
        e2.size = 0x400;
        e2.count = 4;
        e2.end = 0x3FFF;
        for (DWORD i = 0; i < 4; ++i) {
            e2.blockStart[i] = 0x3000 + i * 0x400;
            e2.blockEnd[i] = e2.blockStart[i] + 0x3FF;
        }
        PacketNeighbours& n = ThePacketNeighbours();
        n.monitorRead = [this](DWORD a, DWORD size, int unit, BYTE* out, char mode) {
            reads.push_back(a);
            EXPECT_EQ(2, unit);
            EXPECT_EQ('0', mode);
            if (failRead) return 0;
            for (DWORD i = 0; i < size; ++i)
                out[i] = DataFlash(a + i);
            return 1;
        };
        n.monitorErase = [this](DWORD a, DWORD size, char) {
            erases.push_back(a);
            EXPECT_EQ(0x400u, size);
            return failErase ? 0 : 1;
        };
        n.monitorWrite = [this](DWORD a, DWORD size, int, const BYTE* in, char) {
            writes.push_back(a);
            if (failWrite) return 0;
            for (DWORD i = 0; i < size; ++i)
                dataFlash[a + i] = in[i];
            return 1;
        };
    }
    void TearDown() override {
        ResetMemoryExtensionTables();
        PacketTest::TearDown();
    }
    BYTE DataFlash(DWORD a) const {
        auto it = dataFlash.find(a);
        return it == dataFlash.end() ? BYTE(a) : it->second;
    }
    // The output once the short status workers posted `lines` lines that contain "Flash memory".
    std::vector<std::string> Output(size_t lines) {
        for (int i = 0; i < 200 && StatusLines() < lines; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(lines, StatusLines());
        return ide.host.Output();
    }
    size_t StatusLines() {
        size_t n = 0;
        for (const std::string& line : ide.host.Output())
            n += line.find("Flash memory") != std::string::npos;
        return n;
    }

    std::map<DWORD, BYTE> dataFlash;
    std::vector<DWORD> reads, erases, writes;
    bool failRead = false, failErase = false, failWrite = false;
};

TEST_F(FlashTest, AnE2ReadLoadsTheWholeBlockOnceAndAnswers0xFFWhileRunning) {
    std::vector<BYTE> bytes(4);
    EXPECT_EQ(0, Read(kSizeByte, 0x3502, bytes));
    EXPECT_EQ((std::vector<BYTE>{0x02, 0x03, 0x04, 0x05}), bytes);
    EXPECT_EQ(std::vector<DWORD>{0x3400}, reads);
    // The whole block as the monitor gave it.
    EXPECT_EQ(0x01, TheFlashImage().bytes[0x3401]);
    EXPECT_EQ(0xFF, TheFlashImage().bytes[0x37FF]);
    EXPECT_EQ(0, Read(kSizeByte, 0x3400, bytes));
    EXPECT_EQ(1u, reads.size());
    EXPECT_TRUE(Commands().empty());

    bool running = true;
    ThePacketNeighbours().isTargetRunning = [&] { return running; };
    EXPECT_EQ(0, Read(kSizeByte, 0x3802, bytes));
    EXPECT_EQ(std::vector<BYTE>(4, 0xFF), bytes);
    EXPECT_EQ(1u, reads.size());

    running = false;
    failRead = true;
    EXPECT_EQ(kImageFailure, Read(kSizeByte, 0x3802, bytes));
}

TEST_F(FlashTest, AWriteIntoDataFlashWritesBackExactlyItsDirtyBlocks) {
    EXPECT_EQ(0, Write(kSizeByte, 0x3810, {0xAA, 0xBB}));
    EXPECT_EQ(std::vector<DWORD>{0x3BFE}, erases); // the block's last address - 1
    EXPECT_EQ(std::vector<DWORD>{0x3800}, writes);
    EXPECT_EQ(0xAA, DataFlash(0x3810));
    EXPECT_EQ(0xBB, DataFlash(0x3811));
    EXPECT_EQ(0, TheFlashImage().e2Dirty[2]);
    auto lines = Output(2);
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), " Flash memory writing ... "));
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), " Flash memory write end "));
    // Only the E2 blocks: the program flash stays clean and untouched.
    EXPECT_TRUE(Commands().empty());
}

TEST_F(FlashTest, AFailingEraseOrWriteDropsTheE2DirtyFlags) {
    struct Case {
        bool erase;
        const char* text;
    } cases[] = {{true, "Failed to erase the flash rom."}, {false, "Failed to program the flash rom."}};
    for (const Case& c : cases) {
        failErase = c.erase;
        failWrite = !c.erase;
        ui.AnswerBox(IDOK);
        // A download fills two blocks; the write-back then fails.
        ThePacketNeighbours().isDownloading = [] { return true; };
        EXPECT_EQ(0, Write(kSizeByte, 0x33F0, std::vector<BYTE>(0x20, 0x11)));
        ThePacketNeighbours().isDownloading = nullptr;
        CEmulatorPacket packet;
        EXPECT_EQ(kImageFailure, packet.FlushFlashImage()) << c.text;
        ASSERT_FALSE(ui.Boxes().empty());
        EXPECT_EQ(c.text, ui.Boxes().back().text);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(0, TheFlashImage().e2Dirty[i]) << c.text;
    }
    // Each write-back began; none ended.
    Output(2);
}

TEST_F(FlashTest, AProgrammingRequestAnsweredWithStatus0LeavesTheBlocksDirty) {
    ThePacketNeighbours().isDownloading = [] { return true; };
    EXPECT_EQ(0, Write(kSizeByte, 0x9000, {1, 2, 3}));
    ThePacketNeighbours().isDownloading = nullptr;
    firmware->SetProgrammingStatus(0);
    firmware->ClearLog();
    CEmulatorPacket packet;
    EXPECT_EQ(0, packet.FlushFlashImage());
    EXPECT_EQ(1, TheFlashImage().dirty[3]);
    EXPECT_EQ(0, TheFlashImage().writeBack);
    // The work RAM was read, the request sent, nothing written.
    auto commands = Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(0x5A13, commands.back().code);
    for (const auto& c : commands)
        EXPECT_NE(0x5A12, c.code);

    // "RS" ends the write-back with it.
    firmware->ForceStatus(0x5A13, kLinkReset);
    EXPECT_EQ(kLinkReset, packet.FlushFlashImage());
    EXPECT_EQ(1, TheFlashImage().dirty[3]);
    // Writing began twice; it never ended.
    Output(2);
}

TEST_F(FlashTest, ProtocolType2BracketsTheWriteBackWithPrcr) {
    TheDevice().protocolType = 2;
    TheDevice().dmaCon[0] = 0;
    SetTargetBytes(TheDevice().prcrAddr, {0xF5});
    ThePacketNeighbours().isDownloading = [] { return true; };
    EXPECT_EQ(0, Write(kSizeByte, 0x9000, {1}));
    ThePacketNeighbours().isDownloading = nullptr;
    firmware->SetProgrammingStatus(0);
    firmware->ClearLog();
    CEmulatorPacket packet;
    EXPECT_EQ(0, packet.FlushFlashImage());
    // PRCR SET DATA during the write-back, the low four bits after it.
    size_t writes = 0;
    for (const auto& c : Commands())
        writes += c.code == 0x5A12 && c.address == TheDevice().prcrAddr;
    EXPECT_EQ(2u, writes);
    EXPECT_EQ(0x05, TargetBytes(TheDevice().prcrAddr, 1)[0]);
    Output(1);
}

TEST_F(FlashTest, RefreshReadsABlockOnceAndTheBootReadFillsTheWholeImage) {
    SetEmulatorMode(kModeCpuRewrite);
    SetTargetBytes(0x8000, {0x12, 0x34});
    CEmulatorPacket packet;
    EXPECT_EQ(0, packet.RefreshFlashImage(0x8001, 0x8001));
    EXPECT_EQ(0x12, TheFlashImage().bytes[0x8000]);
    EXPECT_EQ(1, TheFlashImage().readIn[3]);
    firmware->ClearLog();
    EXPECT_EQ(0, packet.RefreshFlashImage(0x8000, 0x8FFF));
    EXPECT_TRUE(Commands().empty());
    SetEmulatorMode(kModeEraseFlashAndConnect);

    TheDevice().protocolType = 2;
    SetTargetBytes(0xFFFE, {0xC3, 0xD4});
    EXPECT_EQ(0, packet.ReadFlashIntoImageBoot());
    EXPECT_EQ(0xC3, TheFlashImage().bytes[0xFFFE]);
    EXPECT_EQ(0xD4, TheFlashImage().bytes[0xFFFF]);
    EXPECT_EQ(0x34, TheFlashImage().bytes[0x8001]);
}

} // namespace
