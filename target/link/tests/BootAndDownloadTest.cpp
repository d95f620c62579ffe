// The boot and download sequences of an event-controller device against the simulated emulator:
// its boot loader takes the flash-write program, the program erases, writes and reads the simulated
// target's flash, the firmware answers its identity, and the monitor serves the E2 data flash and
// the masked register writes. Every emulator mode, then the fault roads, each ending the sequence.
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/TempRoot.h"
#include "platform/win/Clock.h"
#include "sim/EmulatorRegisters.h"
#include "sim/FlashWriteProgram.h"
#include "sim/MaskedRegisterWrite.h"
#include "sim/MemoryExpansion.h"
#include "sim/Monitor.h"
#include "sim/SimulatedBoard.h"
#include "target/link/MonitorControl.h"
#include "target/link/BootSequence.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/MonitorOperations.h"
#include "target/link/MonitorPacket.h"
#include "target/link/Vostra_AdaptorRewrite.h"
#include "target/link/tests/LinkTestSupport.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/MemoryExtension.h"

namespace {

using Lines = std::vector<std::string>;

constexpr UINT kLinkBoxTemplate = 303;
constexpr int kLinkBoxText = 1285;
constexpr DWORD kE2First = 0x3000;
constexpr DWORD kE2Block = 0x100;
constexpr uint8_t kSendIdCode = 0xF5;
constexpr uint16_t kRegisterWrite = 0x8008; // the emulator's register write command
constexpr uint16_t kCpuReset = 0x5A41;      // the firmware's CPU reset, the debug-mode reset of these devices

const Lines kWriterLine = {" Downloading Flash memory write program"};
const Lines kEraseAndWrite = {" Downloading Flash memory write program", " Downloading firmware file",
                              " Flash memory erasing ... ",              " Flash memory erasing ... OK",
                              " Flash memory writing ... ",              " Flash memory writing ... OK"};
const Lines kReadEraseAndWrite = {" Downloading Flash memory write program",
                                  " Downloading firmware file",
                                  " Flash memory reading ... ",
                                  " Flash memory reading ... OK",
                                  " Flash memory erasing ... ",
                                  " Flash memory erasing ... OK",
                                  " Flash memory writing ... ",
                                  " Flash memory writing ... OK"};

class BootAndDownloadTest : public linktest::LinkTest {
public:
    void SetUp() override {
        LinkTest::SetUp();
        // The boot's waits pass on a clock of the test's own.
        fakeTime = std::make_unique<platform::ScopedFakeClock>();
        ResetFirmwareDownloadLatch();
        ResetMonitorProtocol();
        ResetLastWriterStatus();
        ResetMemoryExtensionTables();
        ResetPacketLayer();
        // The installation's event-controller device.
        ASSERT_EQ(1, FindCnfFile("B1X-100"));
        ASSERT_EQ(1, LoadDeviceDescription(2));
        ASSERT_STREQ("B1X-108E", GetSelectedDeviceName());
        DeviceDescription& d = TheDevice();
        // The simulated firmware's identity.
        std::strcpy(d.firmId, sim::FirmwareCommands::kIdentity);
        d.chipId[1] = 0x00;

        platform::usb::ResetDevices();
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        {
            auto hold = device->Lock();
            sim::ChipLayout layout;
            layout.ramEnd = d.fir2.end;
            for (DWORD i = 0; i < d.flashBlock; ++i)
                layout.flashBlocks.push_back({d.topTable[i], d.endTable[i]});
            chip = std::make_unique<sim::TargetChip>(device->Firmware(), layout);
            relay = std::make_unique<sim::BootRelay>(device->Firmware(), chip.get());
            registers = std::make_unique<sim::EmulatorRegisters>(device->Firmware());
            registers->Set({.userPower = true});
            firmware = std::make_unique<sim::FirmwareCommands>(device->Firmware(), *chip);
            maskedWrites = std::make_unique<sim::MaskedRegisterWrite>(device->Firmware(), *chip);
            monitor = std::make_unique<sim::Monitor>(device->Firmware(), sim::Monitor::DataFlash{kE2First, kE2Block, 4});
            writer = std::make_unique<sim::FlashWriteProgram>(device->Firmware(), *chip);
        }
        driver = std::make_unique<CUleDrvInterface>(linktest::WirelanePath().c_str());
        ASSERT_TRUE(driver->IsBound());
        Connect();

        CEmulatorPacket::ResetFlashImage();
        std::memset(TheResetVectorHolder(), 0, 4);
        TheMonitorControl() = new CMonitorControl;
        Attach(true);
    }
    void TearDown() override {
        StopIntercepting();
        TheBootConnection() = BootConnection{};
        ThePacketNeighbours() = PacketNeighbours{};
        TheRunState().Reset();
        driver.reset();
        device.reset();
        platform::usb::ResetDevices();
        expansion.reset();
        writer.reset();
        monitor.reset();
        maskedWrites.reset();
        firmware.reset();
        chip.reset();
        registers.reset();
        relay.reset();
        ResetPacketLayer();
        ResetMonitorProtocol();
        ResetMemoryExtensionTables();
        SetEmulatorMode(0);
        fakeTime.reset();
        LinkTest::TearDown();
    }

    // The connection's side: the Connecting dialog (when `dialog`) and the target platform.
    void Attach(bool dialog) {
        BootConnection& c = TheBootConnection();
        c = BootConnection{};
        if (dialog) {
            c.appendStatusLine = [this](LPCSTR text) { lines.emplace_back(text); };
            c.cancelRequested = [this] { return cancel; };
        }
        c.clearPendingFlag = [this] { ++pendingCleared; };
    }
    // Runs `look` on every link packet before the simulated emulator takes it; `look` answering
    // true drops the packet unanswered.
    void Intercept(std::function<bool(const sim::Bytes&)> look) {
        auto hold = device->Lock();
        sim::Emulator& emulator = device->Firmware();
        if (!passOn) passOn = emulator.GetLinkHandler();
        emulator.SetLinkHandler([this, look](const sim::Bytes& packet) -> std::optional<sim::Bytes> {
            if (look(packet)) return std::nullopt;
            return passOn(packet);
        });
    }
    void StopIntercepting() {
        auto hold = device->Lock();
        if (passOn) device->Firmware().SetLinkHandler(passOn);
        passOn = nullptr;
    }
    static bool IsIdentityRequest(const sim::Bytes& packet) {
        return packet.size() > 3 && packet[2] == 0x5A && packet[3] == 0x01;
    }
    // The emulator takes register writes again and no packet is intercepted.
    void AcceptRegisterWrites() {
        StopIntercepting();
        auto hold = device->Lock();
        device->Firmware().SetStatus(kRegisterWrite, 0);
    }
    // The ID code prompt that comes next is cancelled.
    void CancelIdCodePrompt() {
        ui.OnDialog([](platform::DialogActor& d) { d.Click(IDCANCEL); });
    }
    // The next message with a help link is read and closed.
    void ExpectLinkedMessage() {
        ui.OnDialog(kLinkBoxTemplate, [this](platform::DialogActor& d) {
            linked.push_back(d.Text(kLinkBoxText));
            d.Click(IDOK);
        });
    }
    Lines Plain(size_t from = 0) {
        Lines texts;
        for (size_t i = from; i < ui.Boxes().size(); ++i)
            texts.push_back(ui.Boxes()[i].text);
        return texts;
    }
    // The device as one of protocol type 2 with the memory expansion, its data-bank register at 0x0B
    // with the bank bits given, in the expansion's 4MB mode.
    DeviceDescription& ProtocolType2InThe4MBMode(DWORD bankBits) {
        DeviceDescription& d = TheDevice();
        d.protocolType = 2;
        d.memAreaExt = 1;
        d.dataBankReg = 0x0B;
        d.dataBankBit = bankBits;
        TheMcuModeRecord().processorMode = 1;
        TheMcuModeRecord().fourMbSpace = 1;
        return d;
    }
    std::vector<BYTE> ChipBytes(DWORD address, size_t n) {
        std::vector<BYTE> bytes(n);
        auto hold = device->Lock();
        chip->Memory().Read(address, bytes.data(), n);
        return bytes;
    }
    void SetChipBytes(DWORD address, const std::vector<BYTE>& bytes) {
        auto hold = device->Lock();
        chip->Memory().Write(address, bytes.data(), bytes.size());
    }
    std::vector<BYTE> ImageBytes(DWORD address, size_t n) {
        const BYTE* image = TheFlashImage().bytes + address;
        return std::vector<BYTE>(image, image + n);
    }
    int Boots() { return relay->Snapshot().idAttempts; }
    DWORD JumpAddress() {
        const BYTE* a = TheDevice().firmJumpAddr;
        return DWORD(a[0]) | DWORD(a[1]) << 8 | DWORD(a[2]) << 16 | DWORD(a[3]) << 24;
    }
    // An E2 data flash of four blocks at 0x3000 on the device.
    void WithDataFlash() {
        TheDevice().e2Present = 1;
        DataFlashBlockTable& e2 = TheDataFlashBlockTable();
        e2.ecc = 0;
        e2.start = kE2First;
        e2.size = kE2Block;
        e2.count = 4;
        e2.end = kE2First + 4 * kE2Block - 1;
        for (DWORD i = 0; i < 4; ++i) {
            e2.blockStart[i] = kE2First + i * kE2Block;
            e2.blockEnd[i] = e2.blockStart[i] + kE2Block - 1;
        }
    }

    std::shared_ptr<sim::EmulatorDevice> device;
    std::unique_ptr<sim::BootRelay> relay;
    std::unique_ptr<sim::EmulatorRegisters> registers;
    std::unique_ptr<sim::TargetChip> chip;
    std::unique_ptr<sim::FirmwareCommands> firmware;
    std::unique_ptr<sim::MaskedRegisterWrite> maskedWrites;
    std::unique_ptr<sim::Monitor> monitor;
    std::unique_ptr<sim::FlashWriteProgram> writer;
    std::unique_ptr<sim::MemoryExpansion> expansion;
    sim::Emulator::LinkHandler passOn;
    std::unique_ptr<platform::ScopedFakeClock> fakeTime;
    Lines lines;
    Lines linked;
    bool cancel = false;
    int pendingCleared = 0;
};

sim::Bytes Ramp(size_t n, uint8_t seed) {
    sim::Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

int RunMode(int mode) {
    SetEmulatorMode(mode);
    switch (mode) {
    case kModeKeepFlashAndConnect:
        return BootAndDownloadFirmware(0);
    case kModeProgramFlash:
        return BootAndEraseFlash();
    default:
        return BootAndDownloadFirmware(1);
    }
}

TEST_F(BootAndDownloadTest, EveryEmulatorModeBootsAndLeavesTheFirmwareRunning) {
    const DeviceDescription& d = TheDevice();
    const DWORD top = d.ase1.start;
    // A user byte in a block the firmware does not need, and the user's reset vector.
    const DWORD user = d.topTable[3];
    WriteSession("[USER_DATA]\r\nRESET=1F2345\r\n");
    struct Case {
        int mode;
        Lines lines;
        bool firmware;   // the firmware is in flash and started
        BYTE userByte;   // what the user's block holds afterwards
    } cases[] = {
        {kModeEraseFlashAndConnect, kEraseAndWrite, true, 0xFF},
        {kModeKeepFlashAndConnect, kReadEraseAndWrite, true, 0x5C},
        {kModeProgramFlash, {" Downloading Flash memory write program", " Flash memory erasing ... ",
                             " Flash memory erasing ... OK"}, false, 0xFF},
        {kModeCpuRewrite, kEraseAndWrite, true, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        lines.clear();
        CEmulatorPacket::ResetFlashImage();
        {
            auto hold = device->Lock();
            chip->EraseBlock(chip->BlockOf(user));
            chip->Program(user, std::vector<BYTE>{0x5C}.data(), 1);
        }
        // The reset vector holds an emulator's entry, as a chip an emulator run left: a Keep Flash
        // connect takes the session's kept vector only over such a chip.
        if (ChipBytes(d.setAddr[6], 3) == std::vector<BYTE>(3, 0xFF)) {
            auto hold = device->Lock();
            chip->Program(d.setAddr[6], std::vector<BYTE>{0x00, 0xF0, 0x00}.data(), 3);
        }
        writer->WriteFlash(top, sim::Bytes(16, 0xFF)); // not yet the firmware
        const int pending = pendingCleared;
        const int boots = Boots();
        const sim::FlashWriteProgram::State before = writer->Snapshot();

        ASSERT_EQ(1, RunMode(c.mode));
        EXPECT_EQ(c.lines, lines);
        EXPECT_EQ(boots + 1, Boots());
        // The flash-write program went through the boot loader from its file, in one block.
        EXPECT_EQ(64u, relay->Snapshot().program.size());
        EXPECT_EQ(c.userByte, ChipBytes(user, 1)[0]);
        const sim::FlashWriteProgram::State after = writer->Snapshot();
        if (c.firmware) {
            // The installed firmware's first bytes, relocated to the firmware area, in flash and image.
            EXPECT_EQ((std::vector<BYTE>{0x15, 0x22, 0x2F}), ChipBytes(top, 3));
            // Patched: the work-RAM address and the write RAM.
            EXPECT_EQ((std::vector<BYTE>{0x00, 0x08}), ChipBytes(top + 0x30, 2));
            EXPECT_EQ((std::vector<BYTE>{0x00, 0x04}), ChipBytes(top + 0x34, 2));
            EXPECT_EQ(ChipBytes(top, 0x800), ImageBytes(top, 0x800));
            EXPECT_EQ(JumpAddress(), after.jump);
            EXPECT_EQ(pending + 1, pendingCleared);
        } else {
            // Program Flash mode: every block erased, nothing started.
            EXPECT_EQ(before.erased.size() + d.flashBlock, after.erased.size());
            EXPECT_EQ(before.jump, after.jump);
            EXPECT_EQ(pending, pendingCleared);
        }
    }
    // Keep Flash and Connect restored the user's reset vector (three bytes for protocol type 1).
    EXPECT_EQ(0x1F2345u, TheUserResetAddress());
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_TRUE(ui.Dialogs().empty());
    EXPECT_EQ(0u, relay->Snapshot().rejected);
    EXPECT_EQ(0u, relay->Snapshot().unknown);
    EXPECT_EQ(0u, firmware->Rejected());
}

TEST_F(BootAndDownloadTest, KeepingFlashWritesOnlyTheBlocksTheFirmwareNeeds) {
    SetEmulatorMode(kModeKeepFlashAndConnect);
    ASSERT_EQ(1, BootAndDownloadFirmware(0));
    // The reset vector's block and the firmware's block, nothing else.
    std::vector<uint32_t> erased = writer->Snapshot().erased;
    std::sort(erased.begin(), erased.end());
    EXPECT_EQ((std::vector<uint32_t>{0x8000, 0x18000}), erased);
}

TEST_F(BootAndDownloadTest, AnOptionByteThatDiffersErasesItsBlockAndBootsAgain) {
    const std::string file = m_sessionFolder + "/protect.ini";
    struct Case {
        const char* entry;
        int boots;
        bool optionBlockErased;
    } cases[] = {
        {"000FFFDB C0 C0", 1, false}, // the erased byte already holds it
        {"000FFFDB 80 C0", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        platform::testing::WriteFile(file, std::string("[P]\r\nMEMORY PROTECT0=") + c.entry + "\r\n");
        TheProtectedRegisterList().Load("P", platform::ToWindowsPath(file).c_str());
        lines.clear();
        const int boots = Boots();
        const size_t erased = writer->Snapshot().erased.size();
        ASSERT_EQ(1, BootAndDownloadFirmware(1));
        EXPECT_EQ(boots + c.boots, Boots());
        const std::vector<uint32_t> after = writer->Snapshot().erased;
        // The whole flash is erased afterwards in either case; the option block first only here.
        EXPECT_EQ(c.optionBlockErased, after.at(erased) == 0xFF000);
        EXPECT_EQ(kEraseAndWrite, lines);
    }
    TheProtectedRegisterList().Load("NONE", platform::ToWindowsPath(file).c_str());
}

TEST_F(BootAndDownloadTest, EachFaultEndsTheSequenceWithItsMessage) {
    const uint16_t refused = LinkWord('P', 'E');
    struct Case {
        const char* name;
        int mode;
        std::function<void(BootAndDownloadTest&)> fault;
        Lines plain;      // messages without a help link
        Lines linked;     // messages with the help link of FAQ entry 0
        const char* lastLine;
    } cases[] = {
        {"cancelled", 0, [](BootAndDownloadTest& t) { t.cancel = true; }, {"Boot Canceled !"}, {}, nullptr},
        {"erase error at the boot", 0, [](BootAndDownloadTest& t) { t.relay->ForceStatus(161, 1, kSendIdCode); },
         {}, {"Flash memory erase error !\nChange device"}, nullptr},
        {"erase error at the Program Flash boot", 2,
         [](BootAndDownloadTest& t) { t.relay->ForceStatus(161, 1, kSendIdCode); }, {}, {"Boot Failed !"}, nullptr},
        {"ID code prompt cancelled", 1,
         [](BootAndDownloadTest& t) {
             t.relay->SetIdCode({1, 2, 3, 4, 5, 6, 7});
             t.CancelIdCodePrompt();
         },
         {}, {"ID code error !"}, nullptr},
        {"no flash-write program", 0, [](BootAndDownloadTest&) { std::strcpy(TheDevice().flibName, "NONE.mot"); },
         {"Error downloading Flash memory write program"}, {}, " Downloading Flash memory write program"},
        {"refused erase", 0, [](BootAndDownloadTest& t) { t.writer->EraseErrors(1); },
         {"Error downloading firmware file"}, {}, " Flash memory erasing ... NG"},
        {"refused erase keeping flash", 1, [](BootAndDownloadTest& t) { t.writer->EraseErrors(1); },
         {"Error downloading firmware file"}, {}, " Flash memory erasing ... NG"},
        {"refused erase in Program Flash mode", 2, [](BootAndDownloadTest& t) { t.writer->EraseErrors(1); },
         {"Error erasing flash memory"}, {}, " Flash memory erasing ... NG"},
        {"refused program", 0, [](BootAndDownloadTest& t) { t.writer->WriteErrors(1); },
         {"Error downloading firmware file"}, {}, " Flash memory writing ... NG"},
        {"four sum errors", 3, [](BootAndDownloadTest& t) { t.writer->SumErrors(4); },
         {"Error downloading firmware file"}, {}, " Flash memory writing ... NG"},
        {"no reply to a read", 1, [](BootAndDownloadTest& t) { t.writer->DropReplies(1); },
         {"Error downloading firmware file"}, {}, " Flash memory reading ... NG"},
        {"refused debug-mode reset", 0, [&](BootAndDownloadTest& t) { t.firmware->ForceStatus(kCpuReset, refused); },
         {"Error resetting cpu"}, {}, " Flash memory writing ... OK"},
        {"refused register write", 3, [&](BootAndDownloadTest& t) { t.firmware->ForceStatus(0x5A32, refused); },
         {"Error initialization of the debugger"}, {}, " Flash memory writing ... OK"},
    };
    const std::string flib = TheDevice().flibName;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a fresh link: a time-out latched by the last one is cleared by the boot.
        lines.clear();
        linked.clear();
        cancel = false;
        std::strcpy(TheDevice().flibName, flib.c_str());
        SetEmulatorMode(c.mode);
        c.fault(*this);
        for (size_t i = 0; i < c.linked.size(); ++i)
            ExpectLinkedMessage();
        const size_t shown = ui.Boxes().size();
        EXPECT_EQ(0, RunMode(c.mode));
        EXPECT_EQ(c.plain, Plain(shown));
        EXPECT_EQ(c.linked, linked);
        if (c.lastLine) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(c.lastLine, lines.back());
        } else {
            EXPECT_TRUE(lines.empty());
        }
        relay->ForceStatus(0, 0);
        relay->SetIdCode(sim::BootRelay::kErasedId);
        AcceptRegisterWrites();
        firmware->ForceStatus(0x5A32, 0, 0);
        writer->EraseErrors(0);
        writer->WriteErrors(0);
        writer->SumErrors(0);
    }
    EXPECT_EQ(0u, ui.PendingScripts());
    EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(BootAndDownloadTest, AnIdentityThatAnswersLateFailsTheCheck) {
    // The firmware takes longer than 2000 ms to answer its identity.
    Intercept([this](const sim::Bytes& packet) {
        if (IsIdentityRequest(packet)) (*fakeTime)->Advance(2001);
        return false;
    });
    EXPECT_EQ(0, BootAndDownloadFirmware(1));
    EXPECT_EQ((Lines{"Error checking firmware version"}), Plain());
    EXPECT_EQ(kEraseAndWrite, lines);
    EXPECT_EQ(0, pendingCleared);
    StopIntercepting();
}

TEST_F(BootAndDownloadTest, WithoutTheConnectionsObjectsNothingRuns) {
    TheBootConnection() = BootConnection{};
    EXPECT_EQ(0, BootAndDownloadFirmware(1));
    EXPECT_EQ(0, BootAndEraseFlash());
    EXPECT_EQ((Lines{"Failed !", "Failed !"}), Plain());
    // Without the target platform the firmware sequences stop silently.
    Attach(true);
    TheBootConnection().clearPendingFlag = nullptr;
    EXPECT_EQ(0, BootAndDownloadFirmware(1));
    EXPECT_EQ(0, DownloadFirmwareNoBoot());
    EXPECT_EQ(2u, ui.Boxes().size());
    EXPECT_EQ(0, Boots());
}

TEST_F(BootAndDownloadTest, AReconnectionStartsTheFirmwareAlreadyInFlash) {
    ASSERT_EQ(1, BootAndDownloadFirmware(1));
    const size_t records = writer->Snapshot().records.size();
    const size_t erased = writer->Snapshot().erased.size();
    for (bool dialog : {true, false}) {
        SCOPED_TRACE(dialog);
        Attach(dialog);
        lines.clear();
        const int pending = pendingCleared;
        ASSERT_EQ(1, DownloadFirmwareNoBoot());
        EXPECT_EQ(dialog ? (Lines{" Downloading Flash memory write program", " Downloading firmware file"}) : Lines{},
                  lines);
        EXPECT_EQ(records, writer->Snapshot().records.size());
        EXPECT_EQ(erased, writer->Snapshot().erased.size());
        EXPECT_EQ(JumpAddress(), writer->Snapshot().jump);
        EXPECT_EQ(pending + 1, pendingCleared);
    }

    // Failures answer 0; only the debug-mode reset says so.
    firmware->ForceStatus(0x5A01, LinkWord('P', 'E'));
    EXPECT_EQ(0, DownloadFirmwareNoBoot());
    EXPECT_TRUE(ui.Boxes().empty());
    firmware->ForceStatus(kCpuReset, LinkWord('P', 'E'));
    EXPECT_EQ(0, DownloadFirmwareNoBoot());
    EXPECT_EQ((Lines{"Error resetting cpu"}), Plain());
    firmware->ForceStatus(0x5A32, LinkWord('P', 'E'));
    EXPECT_EQ(0, DownloadFirmwareNoBoot());
    EXPECT_EQ(1u, ui.Boxes().size());
}

TEST_F(BootAndDownloadTest, TheDataFlashIsReadWhenKeptAndErasedOtherwise) {
    WithDataFlash();
    const sim::Bytes contents = Ramp(kE2Block, 3);
    monitor->WriteFlash(kE2First + kE2Block, contents);
    FlashImage& image = TheFlashImage();
    image.e2Dirty[1] = 1;

    SetEmulatorMode(kModeKeepFlashAndConnect);
    ASSERT_EQ(1, BootAndDownloadFirmware(0));
    EXPECT_EQ(" E2 Data Flash memory reading ... ", lines.at(0));
    EXPECT_EQ(" E2 Data Flash memory reading ... OK", lines.at(1));
    EXPECT_EQ(contents, ImageBytes(kE2First + kE2Block, kE2Block));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(1, image.e2Loaded[i]) << i;
        EXPECT_EQ(0, image.e2Dirty[i]) << i;
    }

    for (int mode : {kModeEraseFlashAndConnect, kModeProgramFlash}) {
        SCOPED_TRACE(mode);
        lines.clear();
        monitor->WriteFlash(kE2First + kE2Block, contents);
        image.e2Dirty[2] = 1;
        ASSERT_EQ(1, RunMode(mode));
        EXPECT_EQ(" E2 Data Flash memory erasing ... ", lines.at(0));
        EXPECT_EQ(" E2 Data Flash memory erasing ... OK", lines.at(1));
        EXPECT_EQ(sim::Bytes(4 * kE2Block, 0xFF), monitor->ReadFlash(kE2First, 4 * kE2Block));
        EXPECT_EQ(std::vector<BYTE>(4 * kE2Block, 0xFF), ImageBytes(kE2First, 4 * kE2Block));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(0, image.e2Loaded[i]) << i;
            EXPECT_EQ(0, image.e2Dirty[i]) << i;
        }
    }

    // A failing block ends the sequence at once, with the NG line and no message.
    struct Case {
        int mode;
        const char* ng;
    } cases[] = {{kModeEraseFlashAndConnect, " E2 Data Flash memory erasing ... NG"},
                 {kModeKeepFlashAndConnect, " E2 Data Flash memory reading ... NG"}};
    monitor->FailErase(true);
    // The first E2 read goes unanswered.
    Intercept([dropped = false](const sim::Bytes& packet) mutable {
        const bool drop = !dropped && packet.size() > 6 && packet[6] == 0xC3;
        dropped = dropped || drop;
        return drop;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        lines.clear();
        const size_t records = writer->Snapshot().records.size();
        EXPECT_EQ(0, RunMode(c.mode));
        ASSERT_EQ(2u, lines.size());
        EXPECT_EQ(c.ng, lines[1]);
        EXPECT_EQ(records, writer->Snapshot().records.size());
    }
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(BootAndDownloadTest, ProtocolType2SetsTheDataBankAndStopsTheDmaChannels) {
    DeviceDescription& d = ProtocolType2InThe4MBMode(0x30);
    const DWORD dma[5] = {0x2C, 0x3C, 0, 0x5C, 0};
    std::copy(std::begin(dma), std::end(dma), d.dmaCon);
    d.dmaSetBitData[0] = 0x01;
    d.dmaDisableData[0] = 0x00;
    d.dmaSetBitData[1] = 0x11;
    d.dmaDisableData[1] = 0x10;
    McuModeRecord& mcu = TheMcuModeRecord();
    SetChipBytes(0x0B, {0x45});
    SetChipBytes(0x2C, {0xFF});
    SetChipBytes(0x3C, {0xEE});
    SetChipBytes(0x5C, {0xAB});

    ASSERT_EQ(1, BootAndDownloadFirmware(1));
    auto writes = maskedWrites->Snapshot().writes;
    ASSERT_EQ(2u, writes.size());
    EXPECT_EQ(0, writes[0].mode);
    ASSERT_EQ(1u, writes[0].items.size());
    const sim::MaskedRegisterWrite::Item bank = writes[0].items[0];
    EXPECT_EQ(0x0Bu, bank.address);
    EXPECT_EQ('B', bank.letter);
    EXPECT_EQ(0xCF, bank.mask);
    EXPECT_EQ(7 << 4, bank.value);
    // The channels up to the first without a register; the one after it is not sent.
    EXPECT_EQ(1, writes[1].mode);
    ASSERT_EQ(2u, writes[1].items.size());
    EXPECT_EQ(0x3Cu, writes[1].items[1].address);
    EXPECT_EQ(0x11, writes[1].items[1].mask);
    EXPECT_EQ(0x10, writes[1].items[1].value);
    // The registers hold what the writes made of them: the bank field's bits set, the rest kept;
    // each channel keeps the bits of its mask and takes those of its value.
    EXPECT_EQ((std::vector<BYTE>{0x75}), ChipBytes(0x0B, 1));
    EXPECT_EQ((std::vector<BYTE>{0x01}), ChipBytes(0x2C, 1));
    EXPECT_EQ((std::vector<BYTE>{0x10}), ChipBytes(0x3C, 1));
    EXPECT_EQ((std::vector<BYTE>{0xAB}), ChipBytes(0x5C, 1));

    // Without the memory extension the bank stays; without channels nothing goes out; a bank
    // register without bits and a refused write fail.
    mcu.fourMbSpace = 0;
    EXPECT_EQ(1, SetDataBankRegister());
    d.dmaCon[0] = 0;
    EXPECT_EQ(1, WriteDmaControlRegisters());
    EXPECT_EQ(2u, maskedWrites->Snapshot().writes.size());
    mcu.fourMbSpace = 1;
    d.dataBankBit = 0x100;
    EXPECT_EQ(0, SetDataBankRegister());
    d.protocolType = 1;
    EXPECT_EQ(0, SetDataBankRegister());
    EXPECT_EQ(0, WriteDmaControlRegisters());

    // A masked write the board refuses (a register it does not have) or leaves unanswered fails
    // the debugger's set-up.
    d.protocolType = 2;
    d.dataBankBit = 0x30;
    d.dataBankReg = 0x400;
    EXPECT_EQ(0, SetDataBankRegister());
    d.dataBankReg = 0x0B;
    Intercept([](const sim::Bytes& p) { return p.size() > 3 && p[2] == 0x5A && p[3] == 0x23; });
    EXPECT_EQ(0, SetDataBankRegister());
    EXPECT_EQ(2u, maskedWrites->Snapshot().writes.size());
}

// A protocol type 2 device in the memory expansion's 4MB mode whose data-bank register selects
// another bank when the debugger connects: after the connect the memory commands reach bank 7,
// where the program's instructions lie.
TEST_F(BootAndDownloadTest, AfterTheConnectInThe4MBModeTheMemoryCommandsSeeBank7) {
    DeviceDescription& d = ProtocolType2InThe4MBMode(0x38);
    std::fill(std::begin(d.dmaCon), std::end(d.dmaCon), 0);
    // Banks behind a stretch of the RAM; bank 7 and bank 2 hold different bytes there, and the
    // register is left at bank 2.
    constexpr DWORD kBanked = 0x1800;
    auto write = [&](BYTE value) {
        const sim::Bytes p = {0x00, 0x12, 0x5A, 0x12, 0x00, 0x12, BYTE(kBanked), BYTE(kBanked >> 8), 0, 0,
                              0x20, 'B', 0x01, 0x00, 0x00, 0x00, value, 0x00, 0xA5, 0x81};
        ASSERT_TRUE(device->Firmware().GetLinkHandler()(p));
    };
    {
        auto hold = device->Lock();
        const std::vector<std::pair<uint32_t, uint32_t>> ranges = {{kBanked, kBanked + 0xFF}};
        expansion = std::make_unique<sim::MemoryExpansion>(device->Firmware(), chip->Memory(), 0x0B, 0x38,
                                                           0x04, ranges);
        const BYTE bank7 = 0x38 | 0x81, bank2 = 0x10 | 0x81; // bits outside the bank field set
        chip->Memory().Write(0x0B, &bank7, 1);
        write(0x77);
        chip->Memory().Write(0x0B, &bank2, 1);
        write(0x22);
    }

    ASSERT_EQ(1, BootAndDownloadFirmware(1));
    EXPECT_EQ(7u, expansion->Current().bank);
    EXPECT_EQ((std::vector<BYTE>{0xB9}), ChipBytes(0x0B, 1));
    BYTE seen = 0;
    CEmulatorPacket packet;
    ASSERT_EQ(0, packet.ReadMemory(kSizeByte, kBanked, 1, &seen));
    EXPECT_EQ(0x77, seen);
}

// The session's firmware downloads go to the link slot of the device's protocol type: the
// flash-write program for types 0 and 1, the boot loader's pages for the others; the monitor
// control's downloads leave the flash image clean only when they succeeded.
TEST_F(BootAndDownloadTest, DownloadsGoThroughTheSlotOfTheProtocolTypeAndCleanTheImageOnSuccess) {
    DeviceDescription& d = TheDevice();
    CEmulatorSession& session = *TheEmulatorSession();
    CMonitorControl& control = *TheMonitorControl();
    const DWORD top = d.ase1.start;
    for (DWORD type : {1u, 2u}) {
        SCOPED_TRACE(type);
        d.protocolType = type;
        writer->WriteFlash(top, sim::Bytes(16, 0x00)); // programmed: the download must erase first
        const size_t records = writer->Snapshot().records.size();
        const size_t pages = relay->Snapshot().commands.size();
        CEmulatorPacket::MarkDirty(d.topTable[3], d.topTable[3]);
        ASSERT_EQ(0, control.DownloadFirmware(0));
        EXPECT_EQ((std::vector<BYTE>{0x15, 0x22, 0x2F}), ChipBytes(top, 3));
        const std::vector<uint8_t> commands = relay->Snapshot().commands;
        const bool byPages = std::count(commands.begin() + long(pages), commands.end(), 0x41) > 0;
        EXPECT_EQ(type == 2, byPages);
        EXPECT_EQ(type == 2, std::count(commands.begin() + long(pages), commands.end(), 0x20) > 0);
        EXPECT_EQ(type == 1, writer->Snapshot().records.size() > records);
        for (DWORD i = 0; i < d.flashBlock; ++i)
            EXPECT_EQ(0, TheFlashImage().dirty[i]) << i;
        EXPECT_FALSE(session.Status().IsLinkDown());
    }
    EXPECT_EQ(0u, relay->Snapshot().unknown);
    EXPECT_EQ(0u, relay->Snapshot().rejected);

    // A refused erase or page write: the download fails, the image stays dirty and the session
    // disconnected. A refused first page also keeps the pages after it, the flash's last one
    // included, from being written, whose answer would otherwise stand for the whole download.
    struct Case {
        DWORD type;
        LinkStatusWord refusal;
        std::function<void(BootAndDownloadTest&)> fault;
    } cases[] = {
        {1, kEraseError, [](BootAndDownloadTest& t) { t.writer->EraseErrors(1); }},
        {2, kEraseError, [](BootAndDownloadTest& t) {
             auto hold = t.device->Lock();
             t.chip->FailErase(true);
         }},
        {2, kWriteError, [](BootAndDownloadTest& t) { t.relay->ForceStatus(BYTE(kWriteError), 1, 0x41); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        d.protocolType = c.type;
        session.Status().SetConnected(TRUE);
        c.fault(*this);
        CEmulatorPacket::MarkDirty(d.topTable[3], d.topTable[3]);
        ui.AnswerBox(IDOK);
        EXPECT_EQ(c.refusal, control.DownloadFirmware(0));
        EXPECT_EQ(1, TheFlashImage().dirty[3]);
        EXPECT_TRUE(session.Status().IsLinkDown());
        auto hold = device->Lock();
        chip->FailErase(false);
    }

    // The flash-write program's download: only protocol types 0 and 1 start it.
    session.Status().SetConnected(TRUE);
    d.protocolType = 1;
    CEmulatorPacket::MarkDirty(d.topTable[3], d.topTable[3]);
    ASSERT_EQ(0, control.DownloadFlashWriteProgram());
    EXPECT_EQ(0, TheFlashImage().dirty[3]);
    d.protocolType = 2;
    CEmulatorPacket::MarkDirty(d.topTable[3], d.topTable[3]);
    ui.AnswerBox(IDOK);
    EXPECT_EQ(kNotForProtocol, control.DownloadFlashWriteProgram());
    EXPECT_EQ(1, TheFlashImage().dirty[3]);
}

// The boot loader's block erase against the simulated chip: the whole-flash erase with the lock
// bit released first, the keep-flash erase of the reset vector's and the firmware's blocks, a
// failed erase reported by the status bits, and a command without its confirmation left unanswered.
TEST_F(BootAndDownloadTest, TheBootLoaderErasesBlocksByItsStatusBits) {
    DeviceDescription& d = TheDevice();
    d.protocolType = 2;
    d.lockBit = 1;
    CEmulatorLink& link = *TheEmulatorSession()->Link();
    const size_t from = relay->Snapshot().commands.size();
    ASSERT_EQ(0, link.BootEraseFlash());
    const std::vector<uint8_t> commands = relay->Snapshot().commands;
    ASSERT_GE(commands.size(), from + 2);
    EXPECT_EQ(0x75, commands[from]);
    EXPECT_EQ(0x50, commands[from + 1]);
    EXPECT_EQ((std::vector<uint32_t>{0x7F00, 0xFF00, 0x17F00, 0x1FF00, 0xFFF00}), relay->Snapshot().erased);
    {
        auto hold = device->Lock();
        EXPECT_EQ((std::vector<int>{3, 2, 1, 0, 4}), chip->Erased());
        chip->ClearFlashLog();
    }

    // Keeping flash: the first block past the reset vector, which also holds the firmware.
    ASSERT_EQ(0, link.KeepFlashBootErase());
    {
        auto hold = device->Lock();
        EXPECT_EQ((std::vector<int>{0}), chip->Erased());
        chip->FailErase(true);
    }
    // A failed erase sets the status's erase bit: 161, without a message.
    EXPECT_EQ(kEraseError, link.BootEraseFlash());
    EXPECT_EQ(kEraseError, link.KeepFlashBootErase());
    EXPECT_TRUE(ui.Boxes().empty());
    {
        auto hold = device->Lock();
        chip->FailErase(false);
    }
    // The status clear before the next erase forgets the failure.
    EXPECT_EQ(0, link.KeepFlashBootErase());

    // An erase without its confirmation byte, or of a page outside the flash, as a device takes it.
    auto send = [&](std::vector<uint8_t> command) {
        auto hold = device->Lock();
        return device->Firmware().GetLinkHandler()(command);
    };
    const size_t unknown = relay->Snapshot().unknown;
    EXPECT_FALSE(send({0x00, 0x0A, 0x00, 0x04, 0x00, 0x00, 0x20, 0xF0, 0x01, 0xFF, 0xA5, 0x81}));
    EXPECT_EQ(unknown + 1, relay->Snapshot().unknown);
    EXPECT_TRUE(send({0x00, 0x0A, 0x00, 0x04, 0x00, 0x00, 0x20, 0x00, 0x05, 0xD0, 0xA5, 0x81}));
    const std::optional<sim::Bytes> status = send({0x00, 0x06, 0x00, 0x01, 0x00, 0x02, 0x70, 0x81});
    ASSERT_TRUE(status);
    EXPECT_EQ(0xA0, (*status)[2]); // ready, erase error
}

} // namespace

namespace {

// Every simulated board carries out the masked write on its chip's registers, whatever else it
// serves: a plain board, one whose monitor serves an E2 data flash, one with the memory expansion,
// where the bank the write chooses is the bank the memory commands see.
TEST(MaskedWriteOnEveryBoard, TheBoardOfEachDeviceKindSetsTheRegister) {
    const struct Case {
        const char* file;
        const char* section;
        bool dataFlash, expansion;
    } cases[] = {{"B1X-100", "B1X-104", false, false},
                 {"B1X__L", "B1X-L28", true, false},
                 {"B1X__L", "B1X-L40", false, true}};
    const sim::Bytes bank7 = {0x00, 0x10, 0x5A, 0x23, 0x00, 0x10, 0x00, 0x0B, 0x00, 0x00, 0x00,
                              0x20, 'B',  0xC7, 0x00, 0x38, 0x00, 0x81};
    const sim::Bytes done = {0x00, 0x08, 0x5A, 0x23, 0x00, 0x08, 0x00, 0x00, 0xA5, 0x81};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        auto device = std::make_shared<sim::EmulatorDevice>();
        sim::SimulatedBoard board(device, platform::testing::BinDir() + "/" + c.file + ".cnf", c.section);
        auto hold = device->Lock();
        EXPECT_EQ(c.dataFlash, board.DataFlashMonitor() != nullptr);
        EXPECT_EQ(c.expansion, board.Expansion() != nullptr);
        const uint8_t before = 0x91; // bank 2, with bits outside the bank field set
        board.Chip().Memory().Write(0x0B, &before, 1);
        EXPECT_EQ(done, device->Firmware().GetLinkHandler()(bank7));
        uint8_t after = 0;
        board.Chip().Memory().Read(0x0B, &after, 1);
        EXPECT_EQ(0xB9, after);
        if (board.Expansion()) {
            EXPECT_EQ(7u, board.Expansion()->Current().bank);
        }
        EXPECT_EQ(1u, board.MaskedWrites().Snapshot().writes.size());
    }
}

} // namespace
