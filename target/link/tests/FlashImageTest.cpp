// The host-side flash image: E2 blocks loaded on demand and written back through the monitor
// protocol, program-flash blocks read in and written back through the firmware's programming
// request, against the simulated firmware.
#include <algorithm>
#include <chrono>
#include <thread>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "sim/FlashWriteProgram.h"
#include "sim/Monitor.h"
#include "target/link/MonitorOperations.h"
#include "target/link/MonitorPacket.h"
#include "target/link/tests/PacketTestSupport.h"

namespace {

using linktest::PacketTest;

// A data-flash area of four 1 KB blocks at 0x3000, inside the program flash's range but in no
// program block, served by the simulated monitor; the device's program blocks served by the
// simulated flash-write program. Both stand in front of the firmware's command set.
class FlashTest : public PacketTest {
protected:
    void SetUp() override {
        PacketTest::SetUp();
        ResetMonitorProtocol();
        ResetLastWriterStatus();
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
        std::vector<sim::FlashWriteProgram::Block> blocks;
        for (DWORD i = 0; i < d.flashBlock; ++i)
            blocks.push_back({d.topTable[i], d.endTable[i]});
        auto hold = device->Lock();
        monitor = std::make_unique<sim::Monitor>(device->Firmware(), sim::Monitor::DataFlash{0x3000, 0x400, 4});
        writer = std::make_unique<sim::FlashWriteProgram>(device->Firmware(), blocks);
    }
    void TearDown() override {
        driver.reset();
        device.reset();
        platform::usb::ResetDevices();
        writer.reset();
        monitor.reset();
        ResetMonitorProtocol();
        ResetMemoryExtensionTables();
        PacketTest::TearDown();
    }
    // The output once the short status workers wrote every line posted: `lines` of them contain
    // "Flash memory" (the fixture's start ended those of earlier tests).
    std::vector<std::string> Output(size_t lines) {
        EXPECT_TRUE(WaitForFlashStatusLines(kFlashStatusLineWaitMs));
        EXPECT_EQ(lines, StatusLines());
        return ide.host.Output();
    }
    size_t StatusLines() {
        size_t n = 0;
        for (const std::string& line : ide.host.Output())
            n += line.find("Flash memory") != std::string::npos;
        return n;
    }
    // A program download into the image, which marks its blocks dirty and writes nothing back.
    void Download(DWORD address, const std::vector<BYTE>& bytes) {
        ThePacketNeighbours().isDownloading = [] { return true; };
        EXPECT_EQ(0, Write(kSizeByte, address, bytes));
        ThePacketNeighbours().isDownloading = nullptr;
    }
    // The flash-write program's block, which the write-back sends raw before erasing.
    void StoreWriteProgram() {
        const BYTE program[4] = {0x10, 0x20, 0x30, 0x40};
        ASSERT_EQ(0, TheEmulatorSession()->Link()->SetDownloadData(0, 4, program));
    }

    std::unique_ptr<sim::Monitor> monitor;
    std::unique_ptr<sim::FlashWriteProgram> writer;
};

TEST_F(FlashTest, AnE2ReadLoadsTheWholeBlockOnceAndAnswers0xFFWhileRunning) {
    monitor->WriteFlash(0x3400, linktest::PacketTest::Ramp(0x400));
    monitor->WriteFlash(0x3800, {0x11, 0x22, 0x33, 0x44});
    std::vector<BYTE> bytes(4);
    EXPECT_EQ(0, Read(kSizeByte, 0x3502, bytes));
    EXPECT_EQ((std::vector<BYTE>{0x02, 0x03, 0x04, 0x05}), bytes);
    // The whole block came into the image, and only that block.
    EXPECT_EQ(0x01, TheFlashImage().bytes[0x3401]);
    EXPECT_EQ(0xFF, TheFlashImage().bytes[0x37FF]);
    EXPECT_EQ(1, TheFlashImage().e2Loaded[1]);
    EXPECT_EQ(0, TheFlashImage().e2Loaded[2]);
    const size_t served = monitor->Snapshot().served.size();
    EXPECT_EQ(0, Read(kSizeByte, 0x3400, bytes));
    EXPECT_EQ(served, monitor->Snapshot().served.size());

    TheRunState().BeginRequest();
    EXPECT_EQ(0, Read(kSizeByte, 0x3800, bytes));
    EXPECT_EQ(std::vector<BYTE>(4, 0xFF), bytes);
    EXPECT_EQ(served, monitor->Snapshot().served.size());
    TheRunState().EndRequest();
    EXPECT_EQ(0, Read(kSizeByte, 0x3800, bytes));
    EXPECT_EQ((std::vector<BYTE>{0x11, 0x22, 0x33, 0x44}), bytes);

    monitor->DropReplies(1);
    platform::ScopedFakeClock clock;
    EXPECT_EQ(kImageFailure, Read(kSizeByte, 0x3C00, bytes));
}

TEST_F(FlashTest, AWriteIntoDataFlashWritesBackExactlyItsDirtyBlocks) {
    EXPECT_EQ(0, Write(kSizeByte, 0x3810, {0xAA, 0xBB}));
    EXPECT_EQ(1, monitor->Snapshot().blockCommands);
    EXPECT_EQ((sim::Bytes{0xAA, 0xBB}), monitor->ReadFlash(0x3810, 2));
    EXPECT_EQ(0, TheFlashImage().e2Dirty[2]);
    auto lines = Output(2);
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), " Flash memory writing ... "));
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), " Flash memory write end "));
    // Only the E2 blocks: the program flash stays clean and untouched; the register set follows.
    ASSERT_EQ(1u, Commands().size());
    EXPECT_EQ(0x5A32, Commands()[0].code);
}

// With the error-correcting code on, the data flash is written a byte at a time; without it, a word
// at a time.
TEST_F(FlashTest, TheDataFlashIsWrittenInTheFormOfItsCodeSetting) {
    for (const int ecc : {0, 1}) {
        SCOPED_TRACE(ecc);
        TheDataFlashBlockTable().ecc = ecc;
        const size_t from = monitor->Snapshot().served.size();
        EXPECT_EQ(0, Write(kSizeByte, 0x3810, {0xAA, 0xBB}));
        const auto served = monitor->Snapshot().served;
        std::vector<sim::Bytes> writes;
        for (size_t i = from; i < served.size(); ++i)
            if (served[i][2] == 0x5A && served[i][3] == 0x12) writes.push_back(served[i]);
        ASSERT_FALSE(writes.empty()); // the dirty block, in pieces
        for (const sim::Bytes& w : writes)
            EXPECT_EQ(ecc ? 0x31 : 0x30, w[10]); // the access: bytes with the code, else words
    }
}

// A range that ends on a block's first byte reads that block in, and no block above it.
TEST_F(FlashTest, ARangeEndingOnABlocksFirstByteReadsThatBlockIn) {
    SetEmulatorMode(kModeCpuRewrite); // the user's program may have changed its flash: read it
    const FlashImage& image = TheFlashImage();
    CEmulatorPacket::ResetFlashImage();
    ASSERT_EQ(image.blockLast[1] + 1, image.blockFirst[0]); // block 0 lies above block 1
    const DWORD top = image.blockFirst[1];
    SetTargetBytes(top, {0x5A});
    CEmulatorPacket packet;
    EXPECT_EQ(0, packet.RefreshFlashImage(top - 4, top));
    EXPECT_EQ(1, image.readIn[1]);
    EXPECT_EQ(0x5A, image.bytes[top]);
    EXPECT_EQ(0, image.readIn[0]);
    CEmulatorPacket::ResetFlashImage();
    SetEmulatorMode(kModeEraseFlashAndConnect);
}

TEST_F(FlashTest, TheWriteBacksOwnRegisterWritesStartNoOtherWriteBack) {
    // Protocol type 2 guards its DMA control registers with internal byte writes while E2 blocks
    // are still dirty.
    TheDevice().protocolType = 2;
    SetTargetBytes(0x2C, {0x01});
    EXPECT_EQ(0, Write(kSizeByte, 0x3810, {0xAA}));
    EXPECT_EQ(1, monitor->Snapshot().blockCommands);
    EXPECT_EQ(0x01, TargetBytes(0x2C, 1)[0]);
    Output(2);
}

TEST_F(FlashTest, AFailingEraseOrWriteDropsTheE2DirtyFlags) {
    struct Case {
        bool erase;
        const char* text;
    } cases[] = {{true, "Failed to erase the flash rom."}, {false, "Failed to program the flash rom."}};
    // The download bracket loads the E2 image first, before the faults count the monitor's commands.
    ASSERT_EQ(0, CEmulatorPacket().RefreshFlashImage(0x3000, 0x3FFF));
    for (const Case& c : cases) {
        // Block commands erase the two blocks; the memory writes follow them.
        monitor->ForceStatusWord(0x4E47, 1, c.erase ? 0 : 2);
        ui.AnswerBox(IDOK);
        // A download fills two blocks; the write-back then fails.
        Download(0x33F0, std::vector<BYTE>(0x20, 0x11));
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
    Download(0x9000, {1, 2, 3});
    firmware->SetProgrammingStatus(0);
    firmware->ClearLog();
    CEmulatorPacket packet;
    EXPECT_EQ(0, packet.FlushFlashImage());
    EXPECT_EQ(1, TheFlashImage().dirty[3]);
    EXPECT_EQ(0, TheFlashImage().writeBack);
    // The work RAM was read, the request sent, nothing written; then the register set.
    auto commands = Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(0x5A32, commands.back().code);
    EXPECT_EQ(0x5A13, commands[commands.size() - 2].code);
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
    Download(0x9000, {1});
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

// A write-back that the emulator ends with "RS" (it reset the target) puts the user's work RAM and
// the protect register's low bits back as every other way out does.
TEST_F(FlashTest, AWriteBackEndedByAResetPutsTheWorkRamAndPrcrBack) {
    const DeviceDescription& d = TheDevice();
    TheDevice().protocolType = 2;
    TheDevice().dmaCon[0] = 0;
    SetTargetBytes(d.prcrAddr, {0xF5});
    SetTargetBytes(d.flproTop, {0x12, 0x34});
    Download(0x9000, {1});
    firmware->ClearLog();
    firmware->ForceStatus(0x5A13, kLinkReset);
    CEmulatorPacket packet;
    EXPECT_EQ(kLinkReset, packet.FlushFlashImage());
    bool ramWritten = false, afterRequest = false;
    for (const auto& c : Commands()) {
        afterRequest = afterRequest || c.code == 0x5A13;
        ramWritten = ramWritten || (afterRequest && c.code == 0x5A12 && c.address == d.flproTop);
    }
    EXPECT_TRUE(ramWritten);
    EXPECT_EQ((std::vector<BYTE>{0x12, 0x34}), TargetBytes(d.flproTop, 2));
    EXPECT_EQ(0x05, TargetBytes(d.prcrAddr, 1)[0]);
    Output(1);
}

// A device file that names no PRCR (its address 0) gets no protect-register bracket: the write-back
// writes the flash and nothing into the first bytes of the I/O area.
TEST_F(FlashTest, AWriteBackWithoutAPrcrWritesNothingAtAddressZero) {
    DeviceDescription& d = TheDevice();
    const DWORD prcr = d.prcrAddr;
    d.protocolType = 2;
    d.dmaCon[0] = 0;
    d.prcrAddr = 0;
    SetTargetBytes(0, {0xA5, 0x5A});
    Download(0x9000, {1});
    firmware->SetProgrammingStatus(0);
    firmware->ClearLog();
    CEmulatorPacket packet;
    EXPECT_EQ(0, packet.FlushFlashImage());
    for (const auto& c : Commands())
        EXPECT_FALSE(c.code == 0x5A12 && c.address < 2) << std::hex << c.address;
    EXPECT_EQ((std::vector<BYTE>{0xA5, 0x5A}), TargetBytes(0, 2));
    d.prcrAddr = prcr;
    Output(1);
}

// A PRCR that cannot be read has no bits to put back: the write-back fails before it writes PRCR or
// the flash, and the block stays dirty.
TEST_F(FlashTest, AWriteBackWhosePrcrCannotBeReadFailsAndWritesNothing) {
    const DeviceDescription& d = TheDevice();
    TheDevice().protocolType = 2;
    TheDevice().dmaCon[0] = 0;
    SetTargetBytes(d.prcrAddr, {0xF5});
    CEmulatorPacket packet;
    // The reads of the write-back that come before the PRCR's.
    Download(0x9000, {1});
    firmware->SetProgrammingStatus(0);
    firmware->ClearLog();
    ASSERT_EQ(0, packet.FlushFlashImage());
    int before = 0;
    for (const auto& c : Commands()) {
        if (c.code != 0x5A11) continue;
        if (c.address == d.prcrAddr) break;
        ++before;
    }
    SetTargetBytes(d.prcrAddr, {0xF5});
    Download(0x9000, {2});
    firmware->ClearLog();
    firmware->ForceStatus(0x5A11, kLinkRefused, 1, before);
    EXPECT_EQ(kLinkRefused, packet.FlushFlashImage());
    for (const auto& c : Commands())
        EXPECT_FALSE(c.code == 0x5A12 && c.address == d.prcrAddr);
    EXPECT_EQ(0xF5, TargetBytes(d.prcrAddr, 1)[0]);
    EXPECT_EQ(1, TheFlashImage().dirty[3]);
    Output(1);
}

// A work RAM that cannot be saved ends the write-back before the programming request: the protect
// register, opened by then, gets its bits back, and the block stays dirty.
TEST_F(FlashTest, AWriteBackWhoseWorkRamCannotBeSavedPutsPrcrBack) {
    const DeviceDescription& d = TheDevice();
    TheDevice().protocolType = 2;
    TheDevice().dmaCon[0] = 0;
    SetTargetBytes(d.prcrAddr, {0xF5});
    Download(0x9000, {1});
    firmware->ClearLog();
    // The write-back's reads up to the PRCR's; the next one is the work RAM's.
    firmware->ForceStatus(0x5A11, kLinkRefused, 1, 1);
    CEmulatorPacket packet;
    EXPECT_EQ(kLinkRefused, packet.FlushFlashImage());
    const std::vector<sim::FirmwareCommands::Command> commands = Commands();
    ASSERT_FALSE(commands.empty());
    size_t reads = 0;
    for (const auto& c : commands) {
        reads += c.code == 0x5A11;
        EXPECT_NE(0x5A13, c.code) << "no programming request";
    }
    EXPECT_EQ(d.prcrAddr, std::find_if(commands.begin(), commands.end(), [](const auto& c) {
                              return c.code == 0x5A11;
                          })->address) << "PRCR was read first";
    EXPECT_EQ(2u, reads);
    EXPECT_EQ(0x05, TargetBytes(d.prcrAddr, 1)[0]);
    EXPECT_EQ(1, TheFlashImage().dirty[3]);
    Output(1);
}

// A refresh that cannot read a block in reports it, though the block after it and the E2 area read
// in, and leaves it to be read again; a bracket that could not select the bank reads nothing.
TEST_F(FlashTest, ARefreshReportsABlockItCouldNotReadIn) {
    SetEmulatorMode(kModeCpuRewrite);
    SetTargetBytes(0x2000, {0x5A});
    FlashImage& image = TheFlashImage();
    CEmulatorPacket packet;
    // The bracket's own reads come before the block's.
    firmware->ClearLog();
    ASSERT_EQ(0, packet.RefreshFlashImage(0x2000, 0x2000));
    int bracketReads = 0;
    for (const auto& c : Commands()) {
        if (c.code != 0x5A11) continue;
        if (c.address == 0x2000) break;
        ++bracketReads;
    }
    const struct {
        const char* what;
        int after;
    } cases[] = {{"bracket refused", 0}, {"block read refused", bracketReads}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(image.readIn, 0, sizeof image.readIn);
        std::memset(image.e2Loaded, 0, sizeof image.e2Loaded);
        image.bytes[0x2000] = 0xFF;
        firmware->ForceStatus(0x5A11, kLinkRefused, 1, c.after);
        EXPECT_EQ(kLinkRefused, packet.RefreshFlashImage(0x2000, 0x3FFF));
        EXPECT_EQ(0, image.readIn[5]);
        EXPECT_EQ(0xFF, image.bytes[0x2000]);
        EXPECT_EQ(1, image.readIn[6]);
        EXPECT_EQ(1, image.e2Loaded[3]);
    }
    SetEmulatorMode(kModeEraseFlashAndConnect);
}

// The write-back writes whole blocks. A write into an E2 block loads the block first, so the bytes
// around the write keep the target's contents. A block the image cannot hold takes no write or
// fill: an E2 block that cannot be loaded, or in CPU rewrite mode a data-flash block not read in
// since the program ran; neither the image, its flags nor the target change.
TEST_F(FlashTest, AWriteGoesIntoTheImageOnlyOverTheTargetsOwnBytes) {
    TheDevice().flas.start = 0x2000; // the data flash in the flash's span
    monitor->WriteFlash(0x3800, Ramp(0x400));
    EXPECT_EQ(0, Write(kSizeByte, 0x3810, {0xAA, 0xBB}));
    sim::Bytes kept = Ramp(0x400);
    kept[0x10] = 0xAA;
    kept[0x11] = 0xBB;
    EXPECT_EQ(kept, monitor->ReadFlash(0x3800, 0x400));
    Output(2);

    monitor->WriteFlash(0x3C00, {0x11});
    SetTargetBytes(0x2000, {0x11});
    platform::ScopedFakeClock clock;
    FlashImage& image = TheFlashImage();
    const struct {
        const char* what;
        DWORD address;
        bool cpuRewrite, fill, running;
    } cases[] = {{"E2 write", 0x3C00, false, false, false},
                 {"E2 fill", 0x3C00, false, true, false},
                 {"E2 write while the target runs", 0x3C00, false, false, true},
                 {"data-flash write", 0x2000, true, false, false},
                 {"data-flash fill", 0x2000, true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetEmulatorMode(c.cpuRewrite ? kModeCpuRewrite : kModeEraseFlashAndConnect);
        // A running target loads nothing into the image; else the monitor's read goes unanswered.
        c.running ? TheRunState().BeginRequest() : TheRunState().EndRequest();
        if (!c.cpuRewrite && !c.running) monitor->DropReplies(1);
        CEmulatorPacket::WriteDataBuffer()[0] = 0x22;
        CEmulatorPacket packet;
        DWORD record[3] = {c.address, c.address, 0};
        EXPECT_EQ(kImageFailure, c.fill ? packet.FillMemory(kSizeByte, 0, 0x22, 0, record)
                                        : packet.WriteMemory(kSizeByte, c.address, 1, 0));
        EXPECT_EQ(0xFF, image.bytes[c.address]);
        EXPECT_EQ(0, image.e2Dirty[3]);
        EXPECT_EQ(0, image.dirty[5]);
        EXPECT_EQ(c.cpuRewrite ? TargetBytes(0x2000, 1) : monitor->ReadFlash(0x3C00, 1), sim::Bytes{0x11});
        TheRunState().EndRequest();
    }
    SetEmulatorMode(kModeEraseFlashAndConnect);
}

// A block whose end lies beyond the image (a device file's table) is not read in: its bytes have no
// room there and would land on the block table that follows the image.
TEST_F(FlashTest, ARefreshLeavesABlockThatEndsBeyondTheImage) {
    SetEmulatorMode(kModeCpuRewrite);
    FlashImage& image = TheFlashImage();
    const DWORD first = kFlashImageSize - 0x10;
    image.blockFirst[0] = first;
    image.blockLast[0] = kFlashImageSize;
    image.readIn[0] = 0;
    EXPECT_EQ(0, CEmulatorPacket().RefreshFlashImage(first, kFlashImageSize));
    EXPECT_EQ(0, image.readIn[0]);
    EXPECT_EQ(first, image.blockFirst[0]);
    CEmulatorPacket::ResetFlashImage();
    SetEmulatorMode(kModeEraseFlashAndConnect);
}

TEST_F(FlashTest, RefreshReadsABlockOnceAndTheBootReadFillsTheWholeImage) {
    SetEmulatorMode(kModeCpuRewrite);
    SetTargetBytes(0x8000, {0x12, 0x34});
    const DWORD last = TheFlashImage().blockLast[3];
    SetTargetBytes(last, {0x56});
    CEmulatorPacket packet;
    EXPECT_EQ(0, packet.RefreshFlashImage(0x8001, 0x8001));
    EXPECT_EQ(0x12, TheFlashImage().bytes[0x8000]);
    EXPECT_EQ(0x56, TheFlashImage().bytes[last]) << "the block's last byte is read too";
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

namespace {

using linktest::PacketTest;

TEST_F(FlashTest, AWriteBackErasesAndProgramsExactlyTheDirtyBlocks) {
    StoreWriteProgram();
    SetTargetBytes(0x400, Ramp(0x80, 0x40));
    Download(0x9000, {1, 2, 3});
    firmware->ClearLog();
    CEmulatorPacket packet;
    EXPECT_EQ(0, packet.FlushFlashImage());
    auto state = writer->Snapshot();
    EXPECT_EQ(std::vector<uint32_t>{0x8000}, state.erased);
    EXPECT_EQ(std::vector<uint32_t>{0x9000}, state.records); // blank records are skipped
    EXPECT_EQ((sim::Bytes{1, 2, 3}), writer->ReadFlash(0x9000, 3));
    EXPECT_EQ(1, state.ends);
    EXPECT_EQ(1, firmware->ProgramBlocks());
    EXPECT_EQ(0, TheFlashImage().dirty[3]);
    // The work RAM went back as it was read.
    EXPECT_EQ(Ramp(0x80, 0x40), TargetBytes(0x400, 0x80));
    size_t restored = 0;
    for (const auto& c : Commands())
        restored += c.code == 0x5A12 && c.address == 0x400;
    EXPECT_EQ(1u, restored);
    Output(2);

    // Nothing dirty: only the register set is sent.
    firmware->ClearLog();
    EXPECT_EQ(0, packet.FlushFlashImage());
    ASSERT_EQ(1u, Commands().size());
    EXPECT_EQ(0x5A32, Commands()[0].code);
}

TEST_F(FlashTest, LinkedBlocksAreWrittenTogether) {
    DeviceDescription& d = TheDevice();
    d.firmLinkedBlock[0] = 1;
    d.firmLinkedBlock[1] = 4;
    d.firmBlockNo = 0;
    StoreWriteProgram();
    for (DWORD address : {0x4010u, 0xF900u}) {
        Download(address, {0x5A});
        CEmulatorPacket packet;
        EXPECT_EQ(0, packet.FlushFlashImage()) << std::hex << address;
    }
    auto erased = writer->Snapshot().erased;
    EXPECT_EQ((std::vector<uint32_t>{0xF000, 0x4000, 0xF000, 0x4000}), erased);
    EXPECT_EQ((sim::Bytes{0x5A}), writer->ReadFlash(0x4010, 1));
    EXPECT_EQ((sim::Bytes{0x5A}), writer->ReadFlash(0xF900, 1));
    Output(4);
}

TEST_F(FlashTest, AFailingEraseLeavesTheBlocksDirty) {
    StoreWriteProgram();
    Download(0x9000, {1});
    writer->EraseErrors(1);
    ui.AnswerBox(IDOK);
    CEmulatorPacket packet;
    EXPECT_EQ(kEraseError, packet.FlushFlashImage());
    EXPECT_EQ(1, TheFlashImage().dirty[3]);
    EXPECT_TRUE(writer->Snapshot().records.empty());
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("Flash memory erase error !\nChange device", ui.Boxes().back().text);
    Output(1);
}

// A write-back that fails once the work RAM was saved puts the user's bytes back there, where the
// flash-write program and the firmware worked; on protocol type 2 the protect register gets its
// bits back too.
TEST_F(FlashTest, AFailingWriteBackPutsTheWorkRamAndPrcrBack) {
    const DeviceDescription& d = TheDevice();
    const struct {
        const char* what;
        std::function<void()> fault;
    } cases[] = {
        {"erase refused", [this] { writer->EraseErrors(1); }},
        {"programming refused", [this] { writer->WriteErrors(1); }},
        {"request refused", [this] { firmware->ForceStatus(0x5A13, 0x33); }},
    };
    StoreWriteProgram();
    for (const int type : {1, 2}) {
        TheDevice().protocolType = DWORD(type);
        TheDevice().dmaCon[0] = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", protocol type " + std::to_string(type));
            SetTargetBytes(0x400, Ramp(0x80, 0x40));
            SetTargetBytes(d.prcrAddr, {0xF5});
            Download(0x9000, {1, 2, 3});
            c.fault();
            firmware->ClearLog();
            CEmulatorPacket packet;
            EXPECT_NE(0, packet.FlushFlashImage());
            EXPECT_EQ(1, TheFlashImage().dirty[3]);
            size_t restored = 0;
            for (const auto& command : Commands())
                restored += command.code == 0x5A12 && command.address == 0x400;
            EXPECT_EQ(1u, restored) << "the saved work RAM is written back";
            EXPECT_EQ(Ramp(0x80, 0x40), TargetBytes(0x400, 0x80));
            if (type == 2) {
                EXPECT_EQ(0x05, TargetBytes(d.prcrAddr, 1)[0]);
            }
        }
    }
}

// The flash-write program's kilobyte from its top passes the end of a small RAM: only the RAM is
// saved and put back, down to a top on the RAM's last byte. A work RAM that cannot be put back fails
// the write-back, though the flash took the program.
TEST_F(FlashTest, TheWorkRamIsKeptAsFarAsTheRamGoesAndARefusedRestoreFails) {
    DeviceDescription& d = TheDevice();
    d.protocolType = 0;
    d.dmaCon[0] = 0;
    d.firm = {1, 0x400, 0x47F};
    d.fir2 = {1, 0x400, 0x7FF};
    for (DWORD top : {0x500u, 0x7FFu}) {
        SCOPED_TRACE(::testing::Message() << "top " << std::hex << top);
        d.flproTop = top;
        StoreWriteProgram();
        SetTargetBytes(top, Ramp(0x800 - top, 0x20));
        Download(0x9000, {BYTE(top >> 4), 2, 3});
        firmware->ClearLog();
        {
            CEmulatorPacket packet;
            EXPECT_EQ(0, packet.FlushFlashImage());
        }
        DWORD restoredFrom = 0xFFFFFFFF, restoredTo = 0;
        for (const auto& command : Commands()) {
            if (command.code != 0x5A11 && command.code != 0x5A12) continue;
            EXPECT_LE(command.address + command.count, 0x800u) << std::hex << command.code << " at " << command.address;
            if (command.code == 0x5A12) {
                restoredFrom = std::min<DWORD>(restoredFrom, command.address);
                restoredTo = std::max<DWORD>(restoredTo, command.address + command.count);
            }
        }
        EXPECT_EQ(0x400u, restoredFrom);
        EXPECT_EQ(0x800u, restoredTo);
        for (const std::string& line : ide.host.Output())
            EXPECT_EQ(std::string::npos, line.find("Memory area error")) << line;
        EXPECT_EQ(Ramp(0x800 - top, 0x20), TargetBytes(top, 0x800 - top));
    }

    Download(0x9000, {4, 5, 6});
    firmware->ForceStatus(0x5A12, 0x33);
    CEmulatorPacket packet;
    EXPECT_NE(0, packet.FlushFlashImage());
    EXPECT_EQ((std::vector<BYTE>{4, 5, 6}), writer->ReadFlash(0x9000, 3));
}

TEST_F(FlashTest, ProgramFlashModeProgramsOnceAndReportsItsSum) {
    SetEmulatorMode(kModeProgramFlash);
    CEmulatorPacket packet;
    // A clean image shows nothing.
    EXPECT_EQ(0, packet.ProgramFlashAndVerify());
    EXPECT_TRUE(ui.Boxes().empty());

    Download(0x9000, {1, 2, 3});
    // The ID code is read back from its seven places in the vector table.
    const DWORD idPlaces[7] = {0, 4, 12, 16, 20, 24, 28};
    for (int k = 0; k < 7; ++k)
        Download(TheDevice().setAddr[5] + idPlaces[k], {BYTE(0xA1 + k)});
    DWORD sum = 0;
    const FlashImage& image = TheFlashImage();
    for (DWORD i = 0; i < TheDevice().flashBlock; ++i)
        for (DWORD a = image.blockFirst[i]; a <= image.blockLast[i]; ++a)
            sum += image.bytes[a];
    for (DWORD a = 0x3000; a <= 0x3FFF; ++a)
        sum += 0xFF; // the erased data flash
    char text[128];
    std::snprintf(text, sizeof text, "Flash memory writing OK.\nChecksum = H'%08X\nID code=H'A1A2A3A4A5A6A7",
                  unsigned(sum));
    ui.AnswerBox(IDOK);
    EXPECT_EQ(0, packet.ProgramFlashAndVerify());
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ(text, ui.Boxes().back().text);
    EXPECT_EQ((sim::Bytes{1, 2, 3}), writer->ReadFlash(0x9000, 3));
    EXPECT_EQ(0, image.dirty[3]);

    // Flash that does not read back as the image is reported and fails.
    Download(0x9000, {0x00});
    ui.AnswerBox(IDOK);
    monitor->WriteFlash(0x3000, {0x00});
    EXPECT_EQ(kImageFailure, packet.ProgramFlashAndVerify());
    ASSERT_EQ(2u, ui.Boxes().size());
    EXPECT_EQ("Flash memory writing NG.\nChecksum is wrong.", ui.Boxes().back().text);
    SetEmulatorMode(kModeEraseFlashAndConnect);
}

// A data-flash erase or write refused in Program Flash mode fails the programming before the program
// flash is written, and leaves the data flash in read mode. A refused write fails by the status
// poll's time limit, which the poll itself moves on.
TEST_F(FlashTest, ProgramFlashModeLeavesTheDataFlashInReadModeAfterARefusal) {
    platform::ScopedFakeClock clock;
    monitor->OnStatusPoll([&clock] { clock->Advance(10000); });
    SetEmulatorMode(kModeProgramFlash);
    CEmulatorPacket packet;
    for (bool erase : {true, false}) {
        SCOPED_TRACE(erase ? "erase refused" : "write refused");
        Download(0x3400, {1, 2});
        monitor->FailErase(erase);
        monitor->FailProgram(!erase);
        EXPECT_EQ(kImageFailure, packet.ProgramFlashAndVerify());
        EXPECT_EQ(0x01, monitor->Snapshot().mode);
        EXPECT_TRUE(writer->Snapshot().records.empty());
    }
    monitor->FailProgram(false);
    SetEmulatorMode(kModeEraseFlashAndConnect);
    Output(2);
}

// A Program Flash step refused before the report fails the programming and says NG, never OK: the
// data flash's erase, or the read of the ID code that the report would show.
TEST_F(FlashTest, ProgramFlashModeWithARefusedStepSaysNgAndFails) {
    SetEmulatorMode(kModeProgramFlash);
    const struct {
        const char* what;
        std::function<void()> refuse;
    } cases[] = {
        {"data-flash erase", [this] { monitor->FailErase(true); }},
        // Without program blocks the ID code's page is the only page read.
        {"ID code read",
         [this] {
             TheDevice().flashBlock = 0;
             writer->RefusePageReads(1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Download(0x3400, {1, 2});
        c.refuse();
        const size_t boxes = ui.Boxes().size();
        CEmulatorPacket packet;
        EXPECT_NE(0, packet.ProgramFlashAndVerify());
        EXPECT_EQ(boxes + 1, ui.Boxes().size());
        if (ui.Boxes().size() > boxes) {
            EXPECT_EQ("Flash memory writing NG.", ui.Boxes().back().text);
        }
        monitor->FailErase(false);
    }
    SetEmulatorMode(kModeEraseFlashAndConnect);
}

// Programming that the flash-write program refuses fails with its status and says NG, never OK; the
// image is read back from the chip, so that a read shows what the chip holds, not the refused bytes.
TEST_F(FlashTest, ProgramFlashModeThatCannotProgramSaysNgAndFails) {
    SetEmulatorMode(kModeProgramFlash);
    CEmulatorPacket packet;
    Download(0x9000, {1, 2, 3});
    writer->WriteErrors(100);
    EXPECT_NE(0, packet.ProgramFlashAndVerify());
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_EQ("Flash memory writing NG.", ui.Boxes().back().text);
    for (const auto& box : ui.Boxes())
        EXPECT_EQ(std::string::npos, box.text.find("writing OK")) << box.text;
    EXPECT_EQ(writer->ReadFlash(0x9000, 3), sim::Bytes(TheFlashImage().bytes + 0x9000, TheFlashImage().bytes + 0x9003));
    EXPECT_NE((sim::Bytes{1, 2, 3}), writer->ReadFlash(0x9000, 3));
    EXPECT_EQ(0, TheFlashImage().dirty[3]) << "the image is what the chip holds";
    SetEmulatorMode(kModeEraseFlashAndConnect);
}

// When the target lets its host go, a status line being written finishes first and the lines still
// waiting are dropped: none reaches the host once the end has returned.
TEST_F(FlashTest, TheStatusLinesEndWithTheHost) {
    targettest::HeldStatusLine line(ide.host);
    ASSERT_TRUE(line.Writing());
    // The first line is being written when the end comes; it goes on once the second is dropped.
    std::thread release([&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!FlashStatusLinesDropped() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        line.Release();
    });
    EndFlashStatusLines(0);
    const std::vector<std::string> atTheEnd = ide.host.Output();
    release.join();
    EXPECT_TRUE(WaitForFlashStatusLines(kFlashStatusLineWaitMs));
    EXPECT_EQ((std::vector<std::string>{" Flash memory writing ... "}), atTheEnd);
    EXPECT_EQ(atTheEnd, ide.host.Output()) << "a line written after the end";
}

// In CPU rewrite mode the run start puts the firmware's vectors into the flash: where they stand
// already nothing is marked for a write-back; where the program changed one it is written again.
TEST_F(FlashTest, ARunStartWritesBackOnlyVectorsThatChanged) {
    SetEmulatorMode(kModeCpuRewrite);
    CEmulatorPacket::ResetFlashImage();
    FlashImage& image = TheFlashImage();
    auto dirtyBlocks = [&image] {
        return std::count_if(image.dirty, image.dirty + kFlashTableSize, [](BYTE b) { return b != 0; });
    };
    CEmulatorPacket packet;
    ASSERT_EQ(0, packet.CheckFirmwareVectors());
    ASSERT_NE(0, dirtyBlocks());
    // Written back: the flash holds what the image holds, and the program ran.
    SetTargetBytes(0xFF00, sim::Bytes(image.bytes + 0xFF00, image.bytes + 0x10000));
    CEmulatorPacket::ClearDirtyFlags();
    std::memset(image.readIn, 0, sizeof image.readIn);
    ASSERT_EQ(0, packet.CheckFirmwareVectors());
    EXPECT_EQ(0, dirtyBlocks());
    const DWORD vector = TheDevice().setAddr[1];
    SetTargetBytes(vector, {BYTE(~TargetBytes(vector, 1)[0])});
    ASSERT_EQ(0, packet.CheckFirmwareVectors());
    EXPECT_EQ(1, dirtyBlocks());
    CEmulatorPacket::ResetFlashImage();
    SetEmulatorMode(kModeEraseFlashAndConnect);
}

} // namespace
