// The memory server against the simulated emulator, on the roads beside its main paths: the
// byte-exact search's block cache, what a refused write leaves behind, a download whose last flush
// fails, a lost link under fill, compare and search, and the writes of the CPU rewrite mode and of
// an E2 data flash.
#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/LinkMessageBox.h"
#include "platform/com/BStr.h"
#include "platform/win/Clock.h"
#include "sim/FlashWriteProgram.h"
#include "sim/Monitor.h"
#include "target/link/MonitorPacket.h"
#include "target/link/tests/MemoryTestSupport.h"

namespace {

using Bytes = std::vector<BYTE>;
constexpr uint16_t kReadPacket = 0x5A11, kWritePacket = 0x5A12;

class MemoryServerRoadsTest : public linktest::MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        server = std::make_unique<CEmulatorMemory>(&ide.host);
    }
    void TearDown() override {
        // A hook a test pointed at its own locals goes with the test, also when an assert ended it.
        TheMemoryServerNeighbours().runReset = nullptr;
        server.reset();
        SetEmulatorMode(kModeEraseFlashAndConnect);
        TheRunState().EndRequest();
        MemoryTest::TearDown();
        writer.reset(); // served the emulator up to its shutdown
        monitor.reset();
        ResetMonitorProtocol();
        ResetMemoryExtensionTables();
    }
    // One 1 KB E2 block at 0x3000, in the gap between two flash blocks, served by the monitor.
    void UseE2DataFlash() {
        DeviceDescription& d = TheDevice();
        d.flas.start = 0x2000;
        d.e2Present = 1;
        d.e2Start = 0x3000;
        d.e2End = 0x33FF;
        DataFlashBlockTable& e2 = TheDataFlashBlockTable();
        e2 = DataFlashBlockTable{};
        e2.start = e2.blockStart[0] = 0x3000;
        e2.end = e2.blockEnd[0] = 0x33FF;
        e2.size = 0x400;
        e2.count = 1;
        ResetMonitorProtocol();
        auto hold = device->Lock();
        monitor = std::make_unique<sim::Monitor>(device->Firmware(), sim::Monitor::DataFlash{0x3000, 0x400, 1});
    }
    // The flash-write program on the emulator, for the flash write-back at a download's end.
    void UseFlashWriteProgram() {
        std::vector<sim::FlashWriteProgram::Block> blocks;
        const DeviceDescription& d = TheDevice();
        for (DWORD i = 0; i < d.flashBlock; ++i)
            blocks.push_back({d.topTable[i], d.endTable[i]});
        {
            auto hold = device->Lock();
            writer = std::make_unique<sim::FlashWriteProgram>(device->Firmware(), blocks);
        }
        const BYTE program[4] = {0x10, 0x20, 0x30, 0x40};
        ASSERT_EQ(0, TheEmulatorSession()->Link()->SetDownloadData(0, 4, program));
    }
    // A protocol type 2 device whose firmware may hold back flash: no flash blocks of its own, the
    // firmware's second internal area up to 0x7FFF and the flash from 0x8000.
    DeviceDescription& UseReservedFlashDevice() {
        TheMemoryAreaMap().RemoveAll();
        DeviceDescription& d = TheDevice();
        d.flashBlock = 0;
        d.protocolType = 2;
        d.internalRsv = 1;
        d.fir2.end = 0x7FFF;
        d.flas.start = 0x8000;
        return d;
    }
    // Where each block the search read started: the engine reads a block in pieces, one after another.
    std::vector<DWORD> BlockStarts() {
        std::vector<DWORD> starts;
        DWORD next = 0;
        for (const auto& c : Commands()) {
            if (c.code != 0x5A11) continue;
            if (starts.empty() || c.address != next) starts.push_back(c.address);
            next = c.address + c.count;
        }
        return starts;
    }

    // What the IDE shows for a failure: the text the error-text service holds for its code.
    std::string ErrorText(HRESULT hr) {
        BSTR text = nullptr;
        std::string shown = SUCCEEDED(ide.errors.GetErrorText(hr, &text)) ? platform::BstrToAnsi(text) : "?";
        SysFreeString(text);
        return shown;
    }

    std::unique_ptr<CEmulatorMemory> server;
    std::unique_ptr<sim::FlashWriteProgram> writer;
    std::unique_ptr<sim::Monitor> monitor;
};

// The search reads a block from the first byte it lacks and keeps the last three blocks read: a
// backward comparison at the range's start reads four one-byte-apart blocks, the fourth dropping
// the first, so the first block's last bytes are read again when the search reaches them.
TEST_F(MemoryServerRoadsTest, TheByteExactSearchKeepsTheLastThreeBlocksItRead) {
    TheDevice().flas.start = 0x2000; // the data flash, read from the target, in the flash's span
    const DWORD s = 0x2000, e = 0x2FFF;
    SetTargetBytes(s, Bytes(e - s + 1, 0xFF));
    SetTargetBytes(s, {0x09, 0x02, 0x03, 0x04}); // matches backward up to the range's first byte
    SetTargetBytes(s + 0x7FF, {0x01});           // the pattern's first byte: the next window is 3 on
    SetTargetBytes(s + 0xF00, {0x01, 0x02, 0x03, 0x04});
    const BYTE pattern[4] = {0x01, 0x02, 0x03, 0x04}, mask[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    firmware->ClearLog();
    DWORD at = 0;
    EXPECT_EQ(S_OK, server->SearchMemoryEx(s, e, 0, 0, 1, 4, pattern, mask, &at));
    EXPECT_EQ(s + 0xF00, at);
    EXPECT_EQ((std::vector<DWORD>{s + 3, s + 2, s + 1, s, s + 0x802}), BlockStarts());
}

// A write the emulator refuses fails, and its failure is taken with its response: the next search
// does not meet it.
TEST_F(MemoryServerRoadsTest, ARefusedWriteLeavesNoFailureBehind) {
    SetTargetBytes(0x800, {0x01, 0xAB, 0xCD, 0x02});
    const Bytes data(4, 0x77);
    firmware->ForceStatus(0x5A12, kLinkRefused);
    EXPECT_TRUE(FAILED(server->WriteMemory(0x600, 0x603, 1, data.data())));
    const BYTE pattern[2] = {0xAB, 0xCD}, mask[2] = {0xFF, 0xFF};
    DWORD at = 0;
    EXPECT_EQ(S_OK, server->SearchMemoryEx(0x800, 0x803, 0, 0, 1, 2, pattern, mask, &at));
    EXPECT_EQ(0x801u, at);
}

// A download whose last gathered records cannot be written fails, and goes no further: the flash is
// not written back from the image. (The emulator refuses the RAM record after the flash record went
// into the image: a refusal part-way, which the download's failure reports.)
TEST_F(MemoryServerRoadsTest, ADownloadWhoseLastFlushFailsGoesNoFurther) {
    UseFlashWriteProgram();
    const DeviceDescription& d = TheDevice();
    const Bytes flash = Ramp(16, 0x40), ram(16, 0x33);
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    EXPECT_EQ(S_OK, server->WriteMemory(0x9000, 0x900F, 1, flash.data()));
    EXPECT_EQ(S_OK, server->WriteMemory(0x600, 0x60F, 1, ram.data()));
    // The refusal meets the RAM record, after the clock settings the download writes first.
    firmware->ForceStatus(0x5A12, kLinkRefused, 1, d.useXinWhileDownload == 1 ? d.xinCount : 0);
    EXPECT_TRUE(FAILED(server->NotifyDownload(VARIANT_FALSE)));
    EXPECT_EQ(0, server->IsBusy());
    EXPECT_EQ(flash, ImageBytes(0x9000, 16)) << "the flash records went into the image first";
    EXPECT_EQ(Bytes(16, 0xFF), writer->ReadFlash(0x9000, 16));
    bool dirty = false;
    for (DWORD i = 0; i < d.flashBlock; ++i)
        dirty = dirty || (d.topTable[i] <= 0x9000 && 0x9000 <= d.endTable[i] && TheFlashImage().dirty[i]);
    EXPECT_TRUE(dirty) << "the image still holds what the flash lacks";
}

// A gathered record whose first area is the emulator's own work RAM is refused: the flush fails.
TEST_F(MemoryServerRoadsTest, AFlushWhoseFirstAreaIsRefusedFails) {
    const Bytes data(16, 0x5A);
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    EXPECT_EQ(S_OK, server->WriteMemory(0x478, 0x487, 1, data.data()));
    EXPECT_TRUE(FAILED(server->WriteMemory(0, 0, 1, nullptr)));
    server->NotifyDownload(VARIANT_FALSE);
}

// Program Flash on an event-controller device with an E2 data flash programs in boot mode, which
// protocol types 0 and 1 cannot: the download's end says so and fails.
TEST_F(MemoryServerRoadsTest, ProgramFlashInBootModeOnAnEarlyProtocolFailsTheDownload) {
    DeviceDescription& d = TheDevice();
    const DeviceDescription saved = d;
    d.swti = 1;
    d.e2Present = 1;
    SetEmulatorMode(kModeProgramFlash);
    for (DWORD protocol : {0u, 1u}) {
        SCOPED_TRACE(protocol);
        d.protocolType = protocol;
        const size_t shown = ui.Boxes().size();
        EXPECT_NE(0, TheCommandEngine()->DownloadFlashWrite());
        ASSERT_EQ(shown + 1, ui.Boxes().size());
        EXPECT_EQ("Flash memory writing NG.", ui.Boxes().back().text);
    }
    d = saved;
}

// A one-byte record is gathered like any other: the next, distant record closes it, and both bytes
// reach the target at the download's end (nothing goes out before the whole program is known to fit).
TEST_F(MemoryServerRoadsTest, ADownloadKeepsOneByteRecords) {
    UseFlashWriteProgram();
    const Bytes code{0x5C}, data{0x3D};
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    EXPECT_EQ(S_OK, server->WriteMemory(0x9000, 0x9000, 1, code.data()));
    EXPECT_EQ(S_OK, server->WriteMemory(0x600, 0x600, 1, data.data()));
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_FALSE));
    EXPECT_EQ(code, ImageBytes(0x9000, 1));
    EXPECT_EQ(data, TargetBytes(0x600, 1));
    EXPECT_EQ(code, writer->ReadFlash(0x9000, 1));
}

// A download record where the device has no memory but the emulator keeps its system area is
// refused as an overlap with that area, not as memory outside the range.
TEST_F(MemoryServerRoadsTest, ADownloadRecordInTheSystemAreaIsRefusedAsAnOverlap) {
    UseFlashWriteProgram();
    TheDevice().bsc1 = {1, 0x1000, 0x10FF};
    const Bytes data(16, 0x33);
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    EXPECT_EQ(S_OK, server->WriteMemory(0x1000, 0x100F, 1, data.data()));
    EXPECT_EQ(HRESULT(0x80042010), server->WriteMemory(0, 0, 1, nullptr));
    EXPECT_EQ("User program area and Tarnex system are overlapped from 00001000h to 0000100Fh.",
              ide.host.Output().back());
    server->NotifyDownload(VARIANT_FALSE);
}

// A write gathered in pieces keeps the failure of an earlier piece: the records in missing memory
// refuse the program, and the flash records after them are not downloaded either.
TEST_F(MemoryServerRoadsTest, AGatheredWriteKeepsTheFailureOfAnEarlierPiece) {
    UseFlashWriteProgram();
    const Bytes data = Ramp(3 * 4096, 0x01);
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    // [0x3000, 0x3FFF] lies between the data flash and the flash; the pieces after it are flash.
    // Each answer says why (the first refused run's reason).
    const std::string why = "0x00003000-0x00003FFF is outside the device's memory (none of its memory areas holds it)";
    EXPECT_EQ(why, ErrorText(server->WriteMemory(0x3000, 0x5FFF, 1, data.data())));
    EXPECT_EQ(why, ErrorText(server->WriteMemory(0, 0, 1, nullptr)));
    server->NotifyDownload(VARIANT_FALSE);
    EXPECT_EQ(Bytes(8192, 0xFF), ImageBytes(0x4000, 8192));
}

// While a recovery holds the target, a read asks nothing of it and fails: the erased bytes it
// leaves are none of the target's. Search and compare read through it and fail the same way.
TEST_F(MemoryServerRoadsTest, AReadWhileTheTargetIsBusyFails) {
    SetTargetBytes(0x600, Ramp(4, 0x40));
    SetTargetBytes(0x700, Ramp(4, 0x40));
    firmware->ClearLog();
    Bytes buffer(4, 0xAA);
    const BYTE pattern[1] = {0xFF}, mask[1] = {0xFF};
    BYTE first = 0, second = 0;
    DWORD at = 0x12345;
    TheEmulatorSession()->Status().SetTargetBusy(TRUE);
    const HRESULT read = server->ReadMemory(0x600, 0x603, 1, buffer.data());
    const HRESULT search = server->SearchMemory(0x600, 0x603, -1, -1, 1, pattern, mask, &at);
    const HRESULT compare = server->CompareMemory(0x600, 0x603, 0x700, 1, &first, &second, &at);
    TheEmulatorSession()->Status().SetTargetBusy(FALSE);
    EXPECT_EQ("Not currently available", ErrorText(read));
    EXPECT_EQ("Not currently available", ErrorText(search));
    EXPECT_EQ("Not currently available", ErrorText(compare));
    EXPECT_EQ(0x12345u, at);
    EXPECT_EQ(0u, PacketsOf(0x5A11));
}

// With the link lost, fill, compare and search say the time-out and fail: none of them answers
// a result it could not have.
TEST_F(MemoryServerRoadsTest, ALostLinkFailsFillCompareAndSearch) {
    const BYTE pattern[2] = {0xAB, 0xCD}, mask[2] = {0xFF, 0xFF};
    BYTE first[2] = {}, second[2] = {};
    const struct {
        const char* call;
        std::function<HRESULT(DWORD*)> run;
    } cases[] = {
        {"fill", [&](DWORD*) { return server->FillMemory(0x600, 0x60F, 1, pattern); }},
        {"compare", [&](DWORD* at) { return server->CompareMemory(0x600, 0x60F, 0x700, 1, first, second, at); }},
        {"search", [&](DWORD* at) { return server->SearchMemoryEx(0x600, 0x60F, 0, 0, 1, 2, pattern, mask, at); }},
        {"plain search", [&](DWORD* at) { return server->SearchMemory(0x600, 0x60F, -1, -1, 2, pattern, mask, at); }},
        {"plain search for FF", [&](DWORD* at) { return server->SearchMemory(0x600, 0x60F, -1, -1, 1, mask, mask, at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const size_t lines = ide.host.Output().size();
        TheEmulatorSession()->Status().SetConnected(FALSE);
        DWORD at = 0x12345;
        const HRESULT hr = c.run(&at);
        TheEmulatorSession()->Status().SetConnected(TRUE);
        EXPECT_EQ("*** 05:Communication timeout error", ErrorText(hr));
        EXPECT_EQ(0x12345u, at);
        ASSERT_EQ(lines + 1, ide.host.Output().size());
        EXPECT_EQ("Communication timeout error", ide.host.Output().back());
    }
}

// A fill whose byte written on its own (the part-unit at its end, or a range shorter than the
// unit) is refused fails, with the bytes before it filled; a search whose read is refused fails.
TEST_F(MemoryServerRoadsTest, APartUnitFillOrASearchTheEmulatorRefusesFails) {
    const BYTE pattern[2] = {0xAB, 0xCD}, mask[2] = {0xFF, 0xFF};
    const struct {
        const char* what;
        DWORD end;
        int after; // packets taken before the refused one
        Bytes left;
    } fills[] = {
        {"the byte after the whole units", 0x604, 1, {0xAB, 0xCD, 0xAB, 0xCD, 0x00}},
        {"a range shorter than the unit", 0x600, 0, {0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : fills) {
        SCOPED_TRACE(c.what);
        SetTargetBytes(0x600, Bytes(5, 0));
        firmware->ForceStatus(0x5A12, kLinkRefused, 1, c.after);
        EXPECT_TRUE(FAILED(server->FillMemory(0x600, c.end, 2, pattern)));
        EXPECT_EQ(c.left, TargetBytes(0x600, 5));
    }
    SetTargetBytes(0x600, {0xAB, 0xCD});
    firmware->ForceStatus(0x5A11, kLinkRefused);
    DWORD at = 0x12345;
    EXPECT_EQ("*** 18:Invalid address", ErrorText(server->SearchMemoryEx(0x600, 0x60F, 0, 0, 1, 2, pattern, mask, &at)));
    EXPECT_EQ(0x12345u, at);
}

// A search or compare whose read the emulator refuses or never answers has searched or compared
// nothing: it fails with the monitor's text, though the bytes it lacks read as erased memory. Two
// ranges that differ in every byte are not called equal, and no 0xFF is found where none is.
TEST_F(MemoryServerRoadsTest, ASearchOrCompareWhoseReadFailsFails) {
    SetTargetBytes(0x600, Ramp(16, 0x10));
    SetTargetBytes(0x700, Ramp(16, 0x80));
    const BYTE ff = 0xFF;
    BYTE first = 0, second = 0;
    const struct {
        const char* what;
        std::function<void()> fault;
        std::string failure;
    } faults[] = {
        {"refused", [&] { firmware->ForceStatus(0x5A11, kLinkRefused); }, "*** 18:Invalid address"},
        {"no reply", [&] { firmware->DropReplies(1); }, "*** 05:Communication timeout error"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        const struct {
            const char* call;
            std::function<HRESULT(DWORD*)> run;
        } calls[] = {
            {"compare", [&](DWORD* at) { return server->CompareMemory(0x600, 0x60F, 0x700, 1, &first, &second, at); }},
            {"search", [&](DWORD* at) { return server->SearchMemory(0x600, 0x60F, -1, -1, 1, &ff, &ff, at); }},
        };
        for (const auto& c : calls) {
            SCOPED_TRACE(c.call);
            DWORD at = 0x12345;
            f.fault();
            HRESULT hr = S_OK;
            {
                platform::ScopedFakeClock clock;
                hr = c.run(&at);
            }
            TheEmulatorSession()->Status().SetConnected(TRUE);
            EXPECT_EQ(f.failure, ErrorText(hr));
            EXPECT_EQ(0x12345u, at);
        }
    }
}

// A compare whose last unit would run past the end of the address space compares no bytes of
// another place: it fails as outside the memory.
TEST_F(MemoryServerRoadsTest, ACompareWhoseUnitWrapsPastTheTopFails) {
    BYTE first[8] = {}, second[8] = {};
    DWORD at = 0x12345;
    firmware->ClearLog();
    EXPECT_EQ(kMemErrArea, server->CompareMemory(0x600, 0x60F, 0xFFFFFFF8, 8, first, second, &at));
    EXPECT_EQ(kMemErrArea, server->CompareMemory(0xFFFFFFFC, 0xFFFFFFFF, 0x600, 8, first, second, &at));
    EXPECT_EQ(0x12345u, at);
    EXPECT_EQ(0u, PacketsOf(0x5A11));
}

// A link lost under a write whose requests all went through still fails it: nothing tells that the
// bytes reached the target. Here the link goes as the write resumes the program it paused.
TEST_F(MemoryServerRoadsTest, ALinkLostUnderAWriteFailsIt) {
    TheRunState().ProgramStarted();
    TheRunPauseHooks().resume = [] { TheEmulatorSession()->Status().SetConnected(FALSE); };
    const Bytes data(4, 0x77);
    const HRESULT hr = server->WriteMemory(0x600, 0x603, 1, data.data());
    TheEmulatorSession()->Status().SetConnected(TRUE);
    TheRunState().ProgramStopped();
    EXPECT_TRUE(FAILED(hr));
}

// A download's end applies the break conditions again, except on an event-controller device, whose
// conditions live in its own channels.
TEST_F(MemoryServerRoadsTest, ADownloadsEndAppliesTheBreakConditionsAgain) {
    UseFlashWriteProgram();
    int applied = 0;
    TheMemoryServerNeighbours().reapplyBreakConditions = [&applied] { ++applied; };
    for (const bool eventDevice : {false, true}) {
        SCOPED_TRACE(eventDevice);
        TheDevice().swti = eventDevice;
        applied = 0;
        EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
        EXPECT_EQ(0, applied);
        EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_FALSE));
        EXPECT_EQ(eventDevice ? 0 : 1, applied);
    }
}

// A download asked for on a lost link tries the link recovery first: it starts once the link is
// back, and is refused with the time-out message when it is not.
TEST_F(MemoryServerRoadsTest, ADownloadOnALostLinkStartsOnlyAfterTheRecovery) {
    UseFlashWriteProgram();
    for (const bool recovers : {true, false}) {
        SCOPED_TRACE(recovers);
        TheEmulatorSession()->Status().SetConnected(FALSE);
        TheMemoryServerNeighbours().recoverLink = [recovers] {
            if (recovers) TheEmulatorSession()->Status().SetConnected(TRUE);
            return BOOL(recovers);
        };
        std::vector<std::string> shown;
        ui.OnDialog(CLinkMessageBox::IDD, [&shown](platform::DialogActor& box) {
            shown.push_back(box.Text(1285));
            box.Click(IDOK);
        });
        EXPECT_EQ(recovers ? "No error" : "*** 05:Communication timeout error",
                  ErrorText(server->NotifyDownload(VARIANT_TRUE)));
        EXPECT_EQ(recovers ? std::vector<std::string>{}
                           : std::vector<std::string>{"Communication timeout error.\nPlease restart Tarnex SYSTEM"},
                  shown);
        EXPECT_EQ(recovers, server->IsBusy() != 0);
        TheEmulatorSession()->Status().SetConnected(TRUE);
        if (recovers) server->NotifyDownload(VARIANT_FALSE);
    }
}

// "Program Flash" mode reaches the flash only: a program's RAM run is refused by itself with its range
// and the mode's reason (never answered as downloaded, nothing written there) while the program's
// flash runs are programmed; a copy from the flash into the RAM and a compare with it name the RAM
// range.
TEST_F(MemoryServerRoadsTest, ProgramFlashModeRefusesTheRamRangeByName) {
    UseFlashWriteProgram();
    SetEmulatorMode(kModeProgramFlash);
    SetTargetBytes(0x600, Bytes(16, 0));
    const std::string why = "0x00000600-0x0000060F is not flash: \"Program Flash\" mode connects in single-chip mode "
                            "and only programs the flash; RAM, I/O and the memory expansion are out of its reach";
    const Bytes flash = Ramp(16, 0x40), ram(16, 0x33);
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    EXPECT_EQ(S_OK, server->WriteMemory(0x9000, 0x900F, 1, flash.data()));
    EXPECT_EQ(S_OK, server->WriteMemory(0x600, 0x60F, 1, ram.data()));
    EXPECT_EQ(why, ErrorText(server->WriteMemory(0, 0, 1, nullptr)));
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_FALSE));
    EXPECT_EQ(flash, writer->ReadFlash(0x9000, 16));
    EXPECT_EQ(why, ErrorText(server->CopyMemory(0x9000, 0x900F, 0x600, 1, 0, 0, 0, 0)));
    BYTE first = 0, second = 0;
    DWORD at = 0;
    EXPECT_EQ(why, ErrorText(server->CompareMemory(0x9000, 0x900F, 0x600, 1, &first, &second, &at)));
    EXPECT_EQ(Bytes(16, 0), TargetBytes(0x600, 16));
}

// A download record in the I/O registers is refused with the registers' range and why, not a bare
// area error; so is a record that runs from the registers into the RAM.
TEST_F(MemoryServerRoadsTest, ADownloadIntoTheIoRegistersSaysWhy) {
    UseFlashWriteProgram();
    const Bytes data(4, 0x33);
    for (DWORD at : {0x3E0u, 0x3FEu}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
        EXPECT_EQ(S_OK, server->WriteMemory(at, at + 3, 1, data.data()));
        char range[32];
        std::snprintf(range, sizeof range, "0x%08X-0x%08X", unsigned(at), unsigned(std::min(at + 3, 0x3FFu)));
        EXPECT_EQ(std::string(range) + " is I/O registers, which take no download but the mode registers the "
                                       "download sets",
                  ErrorText(server->WriteMemory(0, 0, 1, nullptr)));
        server->NotifyDownload(VARIANT_FALSE);
    }
}

// A fill, or a write into the flash, that the mode refuses shows the mode's message with the refused
// range and why, and fails with that range and reason; nothing reaches the target.
TEST_F(MemoryServerRoadsTest, AWriteOrFillInProgramFlashModeNamesTheRangeAndFails) {
    SetEmulatorMode(kModeProgramFlash);
    SetTargetBytes(0x600, Bytes(4, 0));
    const BYTE pattern = 0x5A;
    const Bytes data(4, 0x5A);
    const std::string ram = "0x00000600-0x00000603 is not flash: \"Program Flash\" mode connects in single-chip mode "
                            "and only programs the flash; RAM, I/O and the memory expansion are out of its reach";
    const std::string flash = "0x00009000-0x00009003 is flash, which \"Program Flash\" mode programs only through a "
                              "download: it takes no write or fill";
    const struct {
        const char* road;
        std::function<HRESULT()> request;
        const std::string& why;
    } cases[] = {
        {"fill RAM", [&] { return server->FillMemory(0x600, 0x603, 1, &pattern); }, ram},
        {"write flash", [&] { return server->WriteMemory(0x9000, 0x9003, 1, data.data()); }, flash},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        const size_t boxes = ui.Boxes().size();
        EXPECT_EQ(c.why, ErrorText(c.request()));
        ASSERT_EQ(boxes + 1, ui.Boxes().size());
        EXPECT_EQ("The current emulator mode is \"Program Flash.\"\n" + c.why, ui.Boxes().back().text);
    }
    EXPECT_EQ(Bytes(4, 0), TargetBytes(0x600, 4));
}

// A download switches the PRG2 area's mode register on for its whole length, and its end puts the
// register back as it was.
TEST_F(MemoryServerRoadsTest, ADownloadHoldsThePrg2AreaOpenUntilItsEnd) {
    UseFlashWriteProgram();
    linktest::DescribePrg2Area(TheDevice());
    TheMemoryAreaMap().RemoveAll();
    SetTargetBytes(0x30, {0x00});
    const Bytes data(4, 0x33);
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    EXPECT_EQ(0x08, TargetBytes(0x30, 1)[0]);
    EXPECT_EQ(S_OK, server->WriteMemory(0x600, 0x603, 1, data.data()));
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_FALSE));
    EXPECT_EQ(data, TargetBytes(0x600, 4));
    EXPECT_EQ(0x00, TargetBytes(0x30, 1)[0]);
}

// In the CPU rewrite mode the program may have rewritten its data flash: a download reads it into
// the image as it starts. Memory outside the flash blocks is written as in any other mode.
TEST_F(MemoryServerRoadsTest, TheCpuRewriteModeRefreshesTheDataFlashImageAndWritesRam) {
    UseFlashWriteProgram();
    SetEmulatorMode(kModeCpuRewrite);
    const Bytes data = Ramp(4, 0x40), rewritten = Ramp(4, 0xC0);
    SetTargetBytes(0x2010, rewritten);
    const size_t boxes = ui.Boxes().size();
    EXPECT_EQ(S_OK, server->WriteMemory(0x600, 0x603, 1, data.data()));
    EXPECT_EQ(data, TargetBytes(0x600, 4));
    EXPECT_EQ(boxes, ui.Boxes().size());
    EXPECT_EQ(Bytes(4, 0xFF), ImageBytes(0x2010, 4));
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    EXPECT_EQ(rewritten, ImageBytes(0x2010, 4));
    server->NotifyDownload(VARIANT_FALSE);
}

// A range overlaps the memory-extension ranges the processor mode record counts, and no others.
TEST_F(MemoryServerRoadsTest, OnlyTheCountedMemoryExtensionRangesAreOverlapped) {
    McuModeRecord& mcu = TheMcuModeRecord();
    const McuModeRecord saved = mcu;
    mcu = McuModeRecord{};
    mcu.rangeCount = 1;
    mcu.rangeStart[0] = 0x500;
    mcu.rangeEnd[0] = 0x5FF;
    const struct {
        DWORD start, end;
        int overlaps;
    } cases[] = {{0x4F0, 0x4FF, 0}, {0x4F0, 0x500, 1}, {0x5FF, 0x610, 1}, {0x600, 0x610, 0}, {0x0, 0x10, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.overlaps, CEmulatorMemory::OverlapsMemExtArea(c.start, c.end)) << std::hex << c.start;
    mcu = saved;
}

// In the CPU rewrite mode the program owns its flash: a write or fill into a flash block is refused
// with a box, fails and writes nothing, except in the data flash, which is written.
TEST_F(MemoryServerRoadsTest, TheCpuRewriteModeRefusesWritesIntoTheFlashButTheDataFlash) {
    UseFlashWriteProgram();
    SetEmulatorMode(kModeCpuRewrite);
    DeviceDescription& d = TheDevice();
    d.flas.start = 0x2000; // the data flash in the flash's span
    ASSERT_EQ(1u, d.datf.flag);
    const Bytes data = Ramp(4, 0x40);
    const size_t boxes = ui.Boxes().size();
    EXPECT_EQ(S_OK, server->WriteMemory(d.datf.start, d.datf.start + 3, 1, data.data()));
    EXPECT_EQ(boxes, ui.Boxes().size()) << "the data flash is written";
    EXPECT_EQ(data, ImageBytes(d.datf.start, 4));
    // The refusal names where and why.
    const auto refused = [](const char* where) {
        return std::string(where) + " is program flash, which the user's program rewrites in \"Debugging of CPU "
                                    "rewrite mode\": the debugger writes no byte and sets no breakpoint there";
    };
    EXPECT_EQ(refused("0x00009000-0x00009003"), ErrorText(server->WriteMemory(0x9000, 0x9003, 1, data.data())));
    EXPECT_EQ(boxes + 1, ui.Boxes().size()) << "a flash block is refused";
    EXPECT_EQ(refused("0x00009000-0x00009003"), ErrorText(server->FillMemory(0x9000, 0x9003, 1, data.data())));
    EXPECT_EQ(boxes + 2, ui.Boxes().size());
    EXPECT_NE(data, ImageBytes(0x9000, 4));
    // A block's first and last bytes are the block's; the data flash's are the data flash's.
    for (const DWORD at : {0x4000u, 0x7FFFu, 0x8000u, 0xEFFFu, 0xFFFFu}) {
        SCOPED_TRACE(::testing::Message() << std::hex << at);
        const size_t before = ui.Boxes().size();
        char where[16];
        std::snprintf(where, sizeof where, "0x%08X", unsigned(at));
        EXPECT_EQ(refused(where), ErrorText(server->WriteMemory(at, at, 1, data.data())));
        EXPECT_EQ(before + 1, ui.Boxes().size());
    }
    for (const DWORD at : {d.datf.start, d.datf.end}) {
        SCOPED_TRACE(::testing::Message() << std::hex << at);
        const size_t before = ui.Boxes().size();
        EXPECT_EQ(S_OK, server->WriteMemory(at, at, 1, data.data()));
        EXPECT_EQ(before, ui.Boxes().size());
        EXPECT_EQ(data[0], ImageBytes(at, 1)[0]);
    }
}

// In the CPU rewrite mode a write or fill reads the data flash into the image first: when the
// emulator refuses that read, the request fails with the refusal and nothing is written, neither
// the image nor the target. Once the read goes through, the image around the write, which the
// write-back programs whole, keeps what the program wrote there.
TEST_F(MemoryServerRoadsTest, TheCpuRewriteModeWritesNothingOverADataFlashItCouldNotRead) {
    UseFlashWriteProgram();
    SetEmulatorMode(kModeCpuRewrite);
    TheDevice().flas.start = 0x2000; // the data flash in the flash's span
    const Bytes data = Ramp(4, 0x40), rewritten = Ramp(8, 0xC0);
    SetTargetBytes(0x2010, rewritten);
    for (const bool fill : {false, true}) {
        SCOPED_TRACE(fill ? "fill" : "write");
        firmware->ForceStatus(0x5A11, kLinkRefused);
        const HRESULT hr = fill ? server->FillMemory(0x2010, 0x2013, 1, data.data())
                                : server->WriteMemory(0x2010, 0x2013, 1, data.data());
        EXPECT_EQ("*** 18:Invalid address", ErrorText(hr));
        EXPECT_EQ(rewritten, TargetBytes(0x2010, 8));
        EXPECT_EQ(Bytes(4, 0xFF), ImageBytes(0x2010, 4));
        EXPECT_EQ(0, TheFlashImage().dirty[5]);
    }
    EXPECT_EQ(S_OK, server->WriteMemory(0x2010, 0x2013, 1, data.data()));
    Bytes kept = rewritten;
    std::copy(data.begin(), data.end(), kept.begin());
    EXPECT_EQ(kept, ImageBytes(0x2010, 8));
}

// A download in the CPU rewrite mode whose data flash could not be read in as it started writes
// nothing there and fails.
TEST_F(MemoryServerRoadsTest, ACpuRewriteDownloadOverADataFlashItCouldNotReadFails) {
    UseFlashWriteProgram();
    SetEmulatorMode(kModeCpuRewrite);
    TheDevice().flas.start = 0x2000; // the data flash in the flash's span
    const Bytes data = Ramp(4, 0x40);
    // Every read of the download's start is refused, the data flash's among them.
    firmware->ForceStatus(0x5A11, kLinkRefused, 20);
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    firmware->ForceStatus(0x5A11, kLinkRefused, 0);
    server->WriteMemory(0x2010, 0x2013, 1, data.data());
    EXPECT_TRUE(FAILED(server->NotifyDownload(VARIANT_FALSE)));
    EXPECT_EQ(Bytes(4, 0xFF), ImageBytes(0x2010, 4));
    EXPECT_EQ(0, TheFlashImage().dirty[5]);
}

// While the program runs, the firmware of protocol types 0 and 1 cannot fill: a fill of more than
// one unit says so, fails and fills nothing; a fill of one unit is a plain write, and is made.
TEST_F(MemoryServerRoadsTest, WhileRunningOnlyAOneUnitFillIsMade) {
    TheRunState().BeginRequest();
    const BYTE pattern[2] = {0x5A, 0xA5};
    for (const DWORD units : {1u, 2u}) {
        SCOPED_TRACE(units);
        SetTargetBytes(0x600, Bytes(4, 0));
        const size_t boxes = ui.Boxes().size();
        const HRESULT hr = server->FillMemory(0x600, 0x600 + 2 * units - 1, 2, pattern);
        if (units == 1) {
            EXPECT_EQ(S_OK, hr);
        } else {
            EXPECT_EQ("Not currently available", ErrorText(hr));
        }
        EXPECT_EQ(units == 1 ? (Bytes{0x5A, 0xA5, 0, 0}) : Bytes(4, 0), TargetBytes(0x600, 4));
        ASSERT_EQ(boxes + (units == 1 ? 0 : 1), ui.Boxes().size());
        if (units != 1) {
            EXPECT_EQ("Not currently available", ui.Boxes().back().text);
        }
    }
}

// An E2 data flash is neither written nor read while the program runs: the write says so and fails
// with nothing written; the read fails without a box (its erased bytes would be no target's), and a
// copy from it writes nothing; once stopped it is written and read.
TEST_F(MemoryServerRoadsTest, AnE2DataFlashIsWrittenOnlyWhileTheProgramIsStopped) {
    DeviceDescription& d = TheDevice();
    d.e2Present = 1;
    d.e2Start = 0x600;
    d.e2End = 0x6FF;
    const Bytes data = Ramp(4, 0x40);
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running);
        SetTargetBytes(0x600, Bytes(4, 0));
        running ? TheRunState().BeginRequest() : TheRunState().EndRequest();
        const size_t boxes = ui.Boxes().size();
        const HRESULT hr = server->WriteMemory(0x600, 0x603, 1, data.data());
        if (running) {
            EXPECT_EQ("The E2 data flash area can not be changed while program is runnning.", ErrorText(hr));
        } else {
            EXPECT_EQ(S_OK, hr);
        }
        EXPECT_EQ(running ? Bytes(4, 0) : data, TargetBytes(0x600, 4));
        ASSERT_EQ(boxes + (running ? 1 : 0), ui.Boxes().size());
        if (running) {
            EXPECT_EQ("The E2 data flash area can not be changed while program is runnning.", ui.Boxes().back().text);
        }
        SetTargetBytes(0x600, data);
        SetTargetBytes(0x700, Bytes(4, 0));
        Bytes seen(4, 0xAA);
        const HRESULT read = server->ReadMemory(0x600, 0x603, 1, seen.data());
        const HRESULT copied = server->CopyMemory(0x600, 0x603, 0x700, 1, 0, 0, 0, 0);
        if (running) {
            EXPECT_EQ("Not currently available", ErrorText(read));
            EXPECT_EQ("Not currently available", ErrorText(copied));
        } else {
            EXPECT_EQ(S_OK, read);
            EXPECT_EQ(data, seen);
            EXPECT_EQ(S_OK, copied);
        }
        EXPECT_EQ(running ? Bytes(4, 0) : data, TargetBytes(0x700, 4));
        EXPECT_EQ(boxes + (running ? 1 : 0), ui.Boxes().size());
    }

    // A write that only runs into the data flash is refused whole: not a byte before it is written.
    TheRunState().BeginRequest();
    SetTargetBytes(0x5FE, Bytes(4, 0));
    EXPECT_EQ("The E2 data flash area can not be changed while program is runnning.",
              ErrorText(server->WriteMemory(0x5FE, 0x601, 1, data.data())));
    EXPECT_EQ(Bytes(4, 0), TargetBytes(0x5FE, 4));
    TheRunState().EndRequest();
}

// Before a write or fill into an E2 data flash its blocks come into the image, since the write-back
// writes them whole: when the monitor refuses the read, the request fails and the data flash keeps
// every byte.
TEST_F(MemoryServerRoadsTest, AnE2DataFlashThatCouldNotBeReadIsNotWritten) {
    UseE2DataFlash();
    const Bytes stored = Ramp(0x400), data = Ramp(4, 0x40);
    monitor->WriteFlash(0x3000, stored);
    for (const bool fill : {false, true}) {
        SCOPED_TRACE(fill ? "fill" : "write");
        monitor->ForceStatusWord(kLinkRefused);
        const HRESULT hr = fill ? server->FillMemory(0x3010, 0x3013, 1, data.data())
                                : server->WriteMemory(0x3010, 0x3013, 1, data.data());
        EXPECT_TRUE(FAILED(hr));
        EXPECT_EQ(stored, monitor->ReadFlash(0x3000, 0x400));
        EXPECT_EQ(Bytes(4, 0xFF), ImageBytes(0x3010, 4));
        EXPECT_EQ(0, TheFlashImage().e2Dirty[0]);
    }
}

// An E2 data flash below the program flash (in the gap that its start leaves above the RAM, with
// the memory-extension mode of the devices that have one) is written and filled while stopped, and
// the bytes reach the data flash itself.
TEST_F(MemoryServerRoadsTest, AnE2DataFlashBelowTheProgramFlashIsWrittenWhileStopped) {
    UseE2DataFlash();
    DeviceDescription& d = TheDevice();
    d.flas.start = 0x4000;
    d.memExtMode = 1;
    const Bytes data = Ramp(4, 0x40);
    const BYTE pattern = 0x5A;
    ASSERT_EQ(S_OK, server->WriteMemory(0x3010, 0x3013, 1, data.data()));
    ASSERT_EQ(S_OK, server->FillMemory(0x33FC, 0x33FF, 1, &pattern));
    EXPECT_EQ(data, monitor->ReadFlash(0x3010, 4));
    EXPECT_EQ(Bytes(4, 0x5A), monitor->ReadFlash(0x33FC, 4));
    EXPECT_EQ(Bytes(4, 0xFF), monitor->ReadFlash(0x3014, 4));
}

// On a protocol type 2 device whose MCU settings switch the data flash off (CS2 set, its mode word
// 0) there is no data flash: a write there while the program runs fails as outside the memory,
// where a data flash still switched on says that it cannot be changed while running.
TEST_F(MemoryServerRoadsTest, ADataFlashSwitchedOffIsNoDataFlashWhileRunning) {
    const std::string running = "The data flash area can not be changed while program is running.";
    const struct {
        DWORD cs2, word4;
        HRESULT result;
        bool says;
    } cases[] = {{1, 0, kMemErrArea, false}, {1, 1, E_FAIL, true}, {0, 0, E_FAIL, true}};
    DeviceDescription& d = TheDevice();
    d.protocolType = 2;
    ASSERT_TRUE(d.datf.flag && d.flas.flag);
    TheRunState().BeginRequest();
    const Bytes data = Ramp(4, 0x40);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "CS2 " << c.cs2 << ", word " << c.word4);
        d.cs2 = c.cs2;
        TheMcuModeRecord().pm10 = c.word4;
        const size_t boxes = ui.Boxes().size();
        const HRESULT hr = server->WriteMemory(d.datf.start, d.datf.start + 3, 1, data.data());
        if (c.says) {
            EXPECT_EQ(running, ErrorText(hr));
        } else {
            // Switched off, it is no memory of the device: refused as such, with no box.
            EXPECT_NE(std::string::npos, ErrorText(hr).find("is outside the device's memory")) << ErrorText(hr);
        }
        ASSERT_EQ(boxes + (c.says ? 1 : 0), ui.Boxes().size());
        if (c.says) {
            EXPECT_EQ(running, ui.Boxes().back().text);
        }
    }
}

// The operations the IDE's memory face has but this server does not use answer their fixed values,
// the results the IDE tells apart keep their codes, and the attribute of an address comes from the
// linked memory map.
TEST_F(MemoryServerRoadsTest, TheIdesFixedAnswersResultCodesAndAttributes) {
    EXPECT_EQ(S_OK, server->Slot13(1, 2, 3));
    EXPECT_EQ(S_OK, server->Slot14(1, 2, 3));
    EXPECT_EQ(S_OK, server->Slot21(1, 2, 3));
    EXPECT_EQ(E_FAIL, server->Slot22(1, 2));
    EXPECT_EQ(S_OK, server->Slot23());
    EXPECT_EQ(0, server->Reserved1());
    EXPECT_EQ(0, server->Reserved2());
    EXPECT_EQ(HRESULT(0x80042021), server->Reserved3()); // the IDE's "not found"
    LONG size = 0;
    EXPECT_EQ(S_OK, server->GetMaxTransferSize(&size));
    EXPECT_EQ(1024, size);

    // The result codes the IDE tells apart: a difference, no match, a range outside the memory.
    SetTargetBytes(0x600, {0x01, 0x02});
    SetTargetBytes(0x700, {0x01, 0x03});
    BYTE first[1] = {}, second[1] = {}, pattern[2] = {0x05, 0x06}, mask[2] = {0xFF, 0xFF};
    DWORD at = 0;
    EXPECT_EQ(HRESULT(0x80042020), server->CompareMemory(0x600, 0x601, 0x700, 1, first, second, &at));
    EXPECT_EQ(HRESULT(0x80042021), server->SearchMemoryEx(0x600, 0x601, 0, 0, 1, 2, pattern, mask, &at));
    EXPECT_EQ(HRESULT(0x80042010), server->SearchMemoryEx(0x600, 0x600, 0, 0, 1, 2, pattern, mask, &at));
    // A search whose last skip lands just past the last window ends there, not past the range.
    SetTargetBytes(0x800, {0x00, 0x05, 0x05});
    EXPECT_EQ(HRESULT(0x80042021), server->SearchMemoryEx(0x800, 0x802, 0, 0, 1, 2, pattern, mask, &at));

    EXPECT_EQ(E_FAIL, server->GetAttribute(0x600));
    CTargetMemoryMap map(&ide.host);
    map.AddMapping(0x600, 0x6FF, 7, 0, 0, 0, 0, 0);
    server->SetMemoryMap(&map);
    EXPECT_EQ(7, server->GetAttribute(0x6FF));
    EXPECT_EQ(0, server->GetAttribute(0x700));
    server->SetMemoryMap(nullptr);
}

// Between two flash blocks that do not adjoin there is no memory: the gap above a block reaches
// up to the nearest block above it, whatever the order the device file lists the blocks in.
TEST_F(MemoryServerRoadsTest, TheGapAboveAFlashBlockEndsAtTheNearestBlockAbove) {
    DeviceDescription& d = TheDevice();
    d.flashBlock = 3;
    const DWORD tops[3] = {0x80000, 0x40000, 0x60000}, ends[3] = {0x8FFFF, 0x4FFFF, 0x6FFFF};
    std::copy(std::begin(tops), std::end(tops), d.topTable);
    std::copy(std::begin(ends), std::end(ends), d.endTable);
    // The program flash spans the blocks: none lies past it.
    d.flas = {1, 0x40000, 0x8FFFF};
    TheMemoryAreaMap().RemoveAll();
    const struct {
        DWORD start, end;
        HRESULT result;
    } cases[] = {
        {0x4FFF0, 0x4FFFF, S_OK},        {0x4FFF0, 0x50000, kMemErrArea}, {0x5FFFF, 0x5FFFF, kMemErrArea},
        {0x60000, 0x6000F, S_OK},        {0x6FFFF, 0x6FFFF, S_OK},        {0x70000, 0x70000, kMemErrArea},
        {0x7FFF0, 0x8000F, kMemErrArea}, {0x80000, 0x8000F, S_OK},        {0x4FFF0, 0x8000F, kMemErrArea},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.start << "-" << c.end);
        EXPECT_EQ(c.result, server->CheckReadRange(c.start, c.end));
        EXPECT_EQ(c.result, server->CheckWriteRange(c.start, c.end));
    }
}

// The gap between the RAM's last byte and the flash's first fails, as does a range from the RAM
// across it, up to one that ends on the flash's first byte; the RAM alone and the flash alone pass.
TEST_F(MemoryServerRoadsTest, ARangeAcrossTheGapBelowTheFlashFails) {
    TheMemoryAreaMap().RemoveAll();
    TheDevice().flashBlock = 0; // no gaps between flash blocks: only the one below the flash
    const DWORD flash = TheDevice().flas.start;
    ASSERT_EQ(0x2000u, flash); // the data flash opens the B1X-104's flash area
    const struct {
        DWORD start, end;
        HRESULT result;
    } cases[] = {
        {0xBF0, 0xBFF, S_OK},        {0xBFF, 0xBFF, S_OK},        {0xC00, 0xC00, kMemErrArea},
        {flash - 1, flash - 1, kMemErrArea}, {0xBF0, flash, kMemErrArea}, {0xBFF, flash, kMemErrArea},
        {0xBF0, flash + 0xF, kMemErrArea}, {flash, flash, S_OK},   {flash, flash + 0xF, S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.start << "-" << c.end);
        EXPECT_EQ(c.result, server->CheckReadRange(c.start, c.end));
        EXPECT_EQ(c.result, server->CheckWriteRange(c.start, c.end));
    }
    // A range from the gap into the flash passes when it lies wholly inside an enabled second
    // internal I/O area.
    const struct {
        DWORD flag, start;
        HRESULT result;
    } io[] = {{1, flash - 0x100, S_OK}, {1, flash - 0x101, kMemErrArea}, {0, flash - 0x100, kMemErrArea}};
    for (const auto& c : io) {
        SCOPED_TRACE(::testing::Message() << "flag " << c.flag << std::hex << ", from " << c.start);
        TheDevice().iio2 = {c.flag, flash - 0x100, flash + 0xFF};
        EXPECT_EQ(c.result, server->CheckReadRange(c.start, flash + 0xF));
        EXPECT_EQ(c.result, server->CheckWriteRange(c.start, flash + 0xF));
    }
}

// On a protocol type 2 device without the firmware's reserved flash the RAM ends at 0x3FFF: its
// last byte passes, the next fails.
TEST_F(MemoryServerRoadsTest, WithoutTheReservedFlashTheRamEndsAt0x3FFF) {
    UseReservedFlashDevice().firmLinkedBlock[0] = 0;
    TheMcuModeRecord().pm13 = 0;
    for (const DWORD a : {0x3FFFu, 0x4000u}) {
        const HRESULT expected = a == 0x3FFF ? S_OK : kMemErrArea;
        EXPECT_EQ(expected, server->CheckReadRange(a, a)) << std::hex << a;
        EXPECT_EQ(expected, server->CheckWriteRange(a, a)) << std::hex << a;
    }
}

// While the MCU settings leave the firmware's reserved flash switched on, a protocol type 2 device
// gives the flash from the top of the firmware's linked block up to 0xCFFFF to the firmware: that
// area is refused for reads and writes from its first byte, also when the linked block is block 0.
TEST_F(MemoryServerRoadsTest, TheFirmwaresLinkedFlashBlockIsRefusedFromItsTop) {
    DeviceDescription& d = UseReservedFlashDevice();
    d.maxAddr = 0xFFFFF;
    d.flas.end = 0xFFFFF;
    d.topTable[0] = 0xC0000;
    d.topTable[1] = 0xB0000;
    const struct {
        DWORD linked, block, mcu, address;
        HRESULT result;
    } cases[] = {
        {1, 0, 0, 0xBFFFF, S_OK},       {1, 0, 0, 0xC0000, kMemErrArea}, {1, 0, 0, 0xCFFFF, kMemErrArea},
        {1, 0, 0, 0xD0000, S_OK},       {1, 1, 0, 0xB0000, kMemErrArea}, {1, 1, 0, 0xAFFFF, S_OK},
        {0, 0, 0, 0xC0000, S_OK},       {1, 0, 1, 0xC0000, S_OK}, // not linked, or switched off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "linked " << c.linked << ", block " << c.block << ", mcu " << c.mcu
                                          << std::hex << ", at " << c.address);
        d.firmLinkedBlock[0] = c.linked;
        d.firmLinkedBlock[1] = c.block;
        TheMcuModeRecord().pm13 = c.mcu;
        EXPECT_EQ(c.result, server->CheckReadRange(c.address, c.address));
        EXPECT_EQ(c.result, server->CheckWriteRange(c.address, c.address));
    }
}

// A range that ends inside a unit is read no further than its last byte: the bytes of that last
// part-unit that the range holds are those at their places in the unit order.
TEST_F(MemoryServerRoadsTest, ARangeEndingInsideAUnitIsReadWithinItsBuffer) {
    SetTargetBytes(0x600, {0x11, 0x22, 0x33, 0x44});
    Bytes buffer(3, 0xAA);
    EXPECT_EQ(S_OK, server->ReadMemory(0x600, 0x602, 2, buffer.data()));
    EXPECT_EQ((Bytes{0x22, 0x11, 0xFF}), buffer);
}

using MemoryCommandRoadsTest = linktest::MemoryTest;

// ---- Every range judged whole before anything is read or written

// A match or a difference before the part where the device has no memory is no answer: the range is
// refused before its first byte is read (B1X-104: its addresses end at 0xFFFF, 0x3000-0x3FFF a gap).
TEST_F(MemoryServerRoadsTest, SearchAndCompareOverARangeWithoutMemoryReadNothing) {
    SetTargetBytes(0x600, Bytes(0x20, 0x00));
    const BYTE pattern = 0xFF, mask = 0xFF;
    BYTE first = 0, second = 0;
    const struct {
        const char* what;
        std::function<HRESULT(DWORD&)> call;
    } cases[] = {
        {"search past the end", [&](DWORD& at) { return server->SearchMemory(0xE000, 0x10FFF, -1, -1, 1, &pattern, &mask, &at); }},
        {"search across the gap", [&](DWORD& at) { return server->SearchMemory(0x2000, 0x3FFF, -1, -1, 1, &pattern, &mask, &at); }},
        {"extended search across the gap",
         [&](DWORD& at) { return server->SearchMemoryEx(0x2000, 0x3FFF, -1, -1, 1, 1, &pattern, &mask, &at); }},
        {"compare past the end", [&](DWORD& at) { return server->CompareMemory(0xFFF0, 0x1000F, 0x600, 1, &first, &second, &at); }},
        {"compare whose second range runs into the gap",
         [&](DWORD& at) { return server->CompareMemory(0x600, 0x61F, 0x2FF0, 1, &first, &second, &at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        firmware->ClearLog();
        DWORD at = 0x12345678;
        EXPECT_NE(std::string::npos, ErrorText(c.call(at)).find("outside the device's memory"));
        EXPECT_EQ(0x12345678u, at);
        EXPECT_EQ(0u, PacketsOf(kReadPacket));
    }
    // Inside the device both answer as before.
    DWORD at = 0;
    EXPECT_EQ(S_OK, server->CompareMemory(0x600, 0x60F, 0x610, 1, &first, &second, &at));
    SetTargetBytes(0x608, {0xFF});
    EXPECT_EQ(S_OK, server->SearchMemory(0x600, 0x61F, -1, -1, 1, &pattern, &mask, &at));
    EXPECT_EQ(0x608u, at);
}

// The E2 data flash cannot be read while the program runs: the extended search is refused as a read
// is, rather than search the erased bytes the packets would answer.
TEST_F(MemoryServerRoadsTest, TheExtendedSearchIsRefusedInTheE2DataFlashWhileRunning) {
    DeviceDescription& d = TheDevice();
    d.e2Present = 1;
    d.e2Start = 0x600;
    d.e2End = 0x6FF;
    TheRunState().BeginRequest();
    const BYTE pattern = 0xFF, mask = 0xFF;
    DWORD at = 0;
    firmware->ClearLog();
    const HRESULT hr = server->SearchMemoryEx(0x600, 0x60F, -1, -1, 1, 1, &pattern, &mask, &at);
    EXPECT_EQ("Not currently available", ErrorText(hr));
    EXPECT_EQ(0u, PacketsOf(kReadPacket));
    Bytes seen(4, 0xAA);
    EXPECT_EQ(hr, server->ReadMemory(0x600, 0x603, 1, seen.data()));
}

// A read refused where the device has no memory hands back erased bytes, never what the caller's
// buffer held (a caller that shows them would show old bytes as the target's).
TEST_F(MemoryServerRoadsTest, ARefusedReadHandsBackErasedBytes) {
    for (const DWORD start : {0x3000u, 0xFFFEu}) {
        Bytes seen(4, 0xAA);
        EXPECT_NE(std::string::npos, ErrorText(server->ReadMemory(start, start + 3, 1, seen.data()))
                                         .find("outside the device's memory"));
        EXPECT_EQ(Bytes(4, 0xFF), seen);
    }
}

// Inside a download bracket a copy's writes are gathered, not judged: a destination that runs past
// the device is refused before the source is read, and nothing of it is gathered.
TEST_F(MemoryServerRoadsTest, ACopyInsideADownloadIsJudgedBeforeItsWritesAreGathered) {
    UseFlashWriteProgram(); // the bracket's end writes the flash back: answered, not timed out
    const Bytes ram(16, 0x5A);
    SetTargetBytes(0x600, ram);
    ASSERT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    firmware->ClearLog();
    EXPECT_EQ("0x0000FFF8-0x00010007 runs outside the device's memory at 0x00010000-0x00010007 (its addresses end at "
              "0x0000FFFF)",
              ErrorText(server->CopyMemory(0x600, 0x60F, 0xFFF8, 1, 0, 0, 0, 0)));
    EXPECT_EQ(0u, PacketsOf(kReadPacket));
    EXPECT_EQ(S_OK, server->WriteMemory(0, 0, 1, nullptr)) << "nothing was gathered to refuse";
    server->NotifyDownload(VARIANT_FALSE);
}

// A download that does not fit the device resets no CPU and sets no clock: those wait for the first
// program that passed every test, and an accepted download has them once, before its first write.
TEST_F(MemoryServerRoadsTest, ARefusedDownloadResetsNothingAndAnAcceptedOneResetsOnceFirst) {
    UseFlashWriteProgram(); // the bracket's end writes the flash back: answered, not timed out
    DeviceDescription& d = TheDevice();
    d.useXinWhileDownload = 1;
    d.xinCount = 1;
    d.xin[0] = XinSetting{};
    d.xin[0].address = 0x0006;
    d.xin[0].count = 1;
    d.xin[0].value[0] = 0x08;
    std::vector<std::string> events;
    TheMemoryServerNeighbours().runReset = [&](bool) {
        events.push_back("reset");
        return S_OK;
    };
    SetTargetBytes(0x6, {0x00});
    const Bytes ram(4, 0x33), gap(4, 0x44);
    SetTargetBytes(0x600, Bytes(4, 0));
    ASSERT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    EXPECT_EQ(S_OK, server->WriteMemory(0x600, 0x603, 1, ram.data()));
    EXPECT_EQ(S_OK, server->WriteMemory(0x2FFE, 0x3001, 1, gap.data()));
    EXPECT_EQ("0x00002FFE-0x00003001 runs outside the device's memory at 0x00003000-0x00003001 (none of its memory "
              "areas holds it)",
              ErrorText(server->WriteMemory(0, 0, 1, nullptr)));
    EXPECT_TRUE(FAILED(server->NotifyDownload(VARIANT_FALSE)));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Bytes{0x00}, TargetBytes(0x6, 1)) << "the clock setting stays as it was";
    EXPECT_EQ(Bytes(4, 0), TargetBytes(0x600, 4));

    ASSERT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    firmware->ClearLog();
    EXPECT_EQ(S_OK, server->WriteMemory(0x600, 0x603, 1, ram.data()));
    EXPECT_EQ(S_OK, server->WriteMemory(0x700, 0x703, 1, ram.data()));
    EXPECT_EQ(S_OK, server->WriteMemory(0, 0, 1, nullptr));
    EXPECT_EQ(std::vector<std::string>{"reset"}, events);
    EXPECT_EQ(Bytes{0x08}, TargetBytes(0x6, 1));
    EXPECT_EQ(ram, TargetBytes(0x600, 4));
    // The clock setting goes out before the program's first byte.
    ASSERT_FALSE(Commands().empty());
    EXPECT_EQ(kWritePacket, Commands().front().code);
    EXPECT_EQ(0x6u, Commands().front().address);
    // A download whose writes are flushed again resets nothing and writes no clock setting again.
    firmware->ClearLog();
    SetTargetBytes(0x6, {0x00});
    EXPECT_EQ(S_OK, server->WriteMemory(0x800, 0x803, 1, ram.data()));
    EXPECT_EQ(S_OK, server->WriteMemory(0, 0, 1, nullptr));
    EXPECT_EQ(std::vector<std::string>{"reset"}, events);
    EXPECT_EQ(Bytes{0x00}, TargetBytes(0x6, 1));
    EXPECT_EQ(ram, TargetBytes(0x800, 4));
    for (const auto& command : Commands())
        EXPECT_NE(0x6u, command.address) << "a clock setting at the second flush";
    server->NotifyDownload(VARIANT_FALSE);
}

// Memory the device has but the emulator keeps for itself (its firmware area, its work RAM) is
// refused with that reason, and keeps its bytes.
TEST_F(MemoryServerRoadsTest, TheEmulatorsOwnAreasAreRefusedWithTheirReason) {
    const Bytes data(4, 0x11);
    const BYTE pattern = 0x11;
    const struct {
        const char* what;
        std::function<HRESULT()> call;
        const char* said; // the target's own sentence, naming the part of the area the range reaches
    } cases[] = {
        {"write into the firmware area", [&] { return server->WriteMemory(0xEFFE, 0xF001, 1, data.data()); },
         "0x0000F000-0x0000F001"},
        {"fill into the firmware area", [&] { return server->FillMemory(0xEFF0, 0xF00F, 1, &pattern); },
         "0x0000F000-0x0000F00F"},
        {"copy into the firmware area", [&] { return server->CopyMemory(0x600, 0x61F, 0xEFF0, 1, 0, 0, 0, 0); },
         "0x0000F000-0x0000F00F"},
        {"write into the work RAM", [&] { return server->WriteMemory(0x3FE, 0x401, 1, data.data()); },
         "0x00000400-0x00000401"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        firmware->ClearLog();
        const HRESULT hr = c.call();
        EXPECT_TRUE(FAILED(hr));
        EXPECT_EQ(std::string(c.said) + " is memory the emulator keeps for itself, which takes no write or download",
                  ErrorText(hr));
        EXPECT_EQ(0u, PacketsOf(kWritePacket));
    }
}


// A read never crosses the start or the end of the emulator's system area in one piece.
TEST_F(MemoryCommandRoadsTest, AReadIsCutAtTheEdgesOfTheSystemArea) {
    const struct {
        AddressTriple area;
        std::vector<std::pair<DWORD, DWORD>> pieces; // address, count
    } cases[] = {
        {{1, 0x508, 0x5FF}, {{0x500, 8}, {0x508, 8}}},
        {{1, 0x400, 0x507}, {{0x500, 8}, {0x508, 8}}},
        {{1, 0x50F, 0x5FF}, {{0x500, 15}, {0x50F, 1}}}, // the read's last byte opens the area
        {{1, 0x400, 0x500}, {{0x500, 1}, {0x501, 15}}}, // its first byte closes it
        {{0, 0x508, 0x5FF}, {{0x500, 16}}},
    };
    SetTargetBytes(0x500, Ramp(16, 0x40));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area.start);
        TheDevice().bsc1 = c.area;
        firmware->ClearLog();
        engine->ReadMemoryCommand(0x500, 16, 1, 0);
        EXPECT_EQ(0, ResponseStatus());
        EXPECT_EQ(Ramp(16, 0x40), ResponseData(16));
        std::vector<std::pair<DWORD, DWORD>> pieces;
        for (const auto& command : Commands())
            if (command.code == 0x5A11) pieces.emplace_back(command.address, command.count);
        EXPECT_EQ(c.pieces, pieces);
    }
}

// The engine's reads and writes reach the emulator in the access word of their unit: three bytes
// travel as they are, and a unit of no size the emulator knows goes as bytes.
TEST_F(MemoryCommandRoadsTest, EachUnitSizeReachesTheEmulatorAsItsAccessWord) {
    const struct {
        DWORD unit;
        WORD access;
    } cases[] = {{1, kSizeByte}, {2, kSizeWord}, {3, kSizeThreeRaw}, {4, kSizeLong}, {8, kSizeDouble}, {5, kSizeByte}};
    const Bytes data = Ramp(24, 0x10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        SetTargetBytes(0x500, Bytes(24, 0));
        firmware->ClearLog();
        engine->WriteMemoryCommand(0x500, data.data(), c.unit, 24, 0);
        engine->ReadMemoryCommand(0x500, 24, c.unit, 0);
        EXPECT_EQ(0, ResponseStatus());
        // The unit letter, in the access word's high byte.
        const WORD unit = WORD(c.access & 0xFF00);
        std::vector<std::pair<uint16_t, WORD>> accesses;
        for (const auto& command : Commands())
            accesses.emplace_back(command.code, WORD(command.access & 0xFF00));
        EXPECT_EQ((std::vector<std::pair<uint16_t, WORD>>{{0x5A12, unit}, {0x5A11, unit}}), accesses);
    }
}

// A read whose second piece the emulator refuses answers where it failed and how much it read before.
TEST_F(MemoryCommandRoadsTest, AReadFailingPartWayCountsTheBytesBeforeTheFailure) {
    SetTargetBytes(0x500, Ramp(8, 0x40));
    TheDevice().bsc1 = {1, 0x508, 0x5FF}; // cuts the read in two pieces of 8
    firmware->ForceStatus(0x5A11, kLinkRefused, 1, 1);
    engine->ReadMemoryCommand(0x500, 16, 1, 0);
    EXPECT_EQ(kLinkRefused, ResponseStatus());
    EXPECT_EQ(0x508u, GetResponseField(kResponseLengthOffset));
    EXPECT_EQ(8u, GetResponseField(kResponseCountOffset));
    EXPECT_EQ(Ramp(8, 0x40), ResponseData(8));
}

// A write whose second packet the emulator fails answers where it failed, with the bytes written
// before it, and the value found there: the byte the firmware names, or the start of the write when
// the firmware names a byte outside what was written.
TEST_F(MemoryCommandRoadsTest, AWriteFailingPartWayAnswersWhereItFailed) {
    const struct {
        int32_t named; // the byte the firmware names, from the failing packet's address 0x540
        DWORD at;
        BYTE value;
    } cases[] = {{0, 0x540, 0x77}, {-1, 0x53F, 0x5A}, {63, 0x57F, 0x77}, {64, 0x500, 0x5A}, {-0x41, 0x500, 0x5A}};
    for (const auto& c : cases) {
        SetTargetBytes(0x500, Bytes(128, 0x77));
        const Bytes data(128, 0x5A);
        firmware->ForceStatus(0x5A12, kLinkVerifyError, 1, 1, c.named);
        engine->WriteMemoryCommand(0x500, data.data(), 1, 128, 1);
        EXPECT_EQ(kLinkVerifyError, ResponseStatus()) << c.named;
        EXPECT_EQ(c.at, GetResponseField(kResponseLengthOffset)) << c.named;
        EXPECT_EQ(c.at - 0x500, GetResponseField(kResponseCountOffset)) << c.named;
        EXPECT_EQ(c.value, GetResponseField(kResponseValueOffset)) << c.named;
        EXPECT_EQ(Bytes(64, 0x5A), TargetBytes(0x500, 64)) << c.named;
    }
}

// A fill whose range ends on the first byte of the firmware's area meets that one-byte segment too:
// it is not filled, and the overlap is named.
TEST_F(MemoryCommandRoadsTest, AFillEndingOnTheFirmwaresFirstByteNamesTheOverlap) {
    const BYTE pattern = 0x5A;
    const size_t lines = ide.host.Output().size();
    EXPECT_EQ(0, engine->FillCommand(0xEFF0, 0xF000, &pattern, 1, 0));
    EXPECT_EQ(Bytes(16, 0x5A), ImageBytes(0xEFF0, 16));
    EXPECT_NE(0x5A, ImageBytes(0xF000, 1)[0]);
    const std::vector<std::string>& output = ide.host.Output();
    EXPECT_TRUE(std::any_of(output.begin() + std::ptrdiff_t(lines), output.end(), [](const std::string& line) {
        return line.find("0000F000h to 0000F000h") != std::string::npos;
    })) << ::testing::PrintToString(output);
}

// A fill of a PRG2 area switches its mode register on around the fill, and back off after it.
TEST_F(MemoryCommandRoadsTest, AFillOfAPrg2AreaSwitchesItsModeRegisterAroundIt) {
    linktest::DescribePrg2Area(TheDevice());
    SetTargetBytes(0x30, {0x00});
    TheMemoryAreaMap().RemoveAll();
    const BYTE pattern = 0x5A;
    firmware->ClearLog();
    EXPECT_EQ(0, engine->FillCommand(0x9000, 0x900F, &pattern, 1, 0));
    // The mode register is written twice: switched on before the fill, put back after it.
    size_t writes = 0;
    for (const auto& command : Commands())
        writes += command.code == 0x5A12 && command.address == 0x30;
    EXPECT_EQ(2u, writes);
    EXPECT_EQ(0x00, TargetBytes(0x30, 1)[0]);
}

// A verify error whose read-back the emulator refuses names the refusal in the engine's text.
TEST_F(MemoryCommandRoadsTest, AVerifyErrorWhoseReadBackIsRefusedReportsTheRefusal) {
    firmware->ForceStatus(0x5A12, kLinkVerifyError);
    firmware->ForceStatus(0x5A11, kLinkRefused);
    const Bytes data{0xAB, 0xCD};
    engine->WriteMemoryCommand(0x500, data.data(), 2, 2, 1);
    EXPECT_EQ(kLinkVerifyError, ResponseStatus());
    EXPECT_NE(std::string::npos, ResponseText().find(" *** 18:Invalid address"));
}

// While the program runs on a device whose firmware cannot serve it meanwhile, a write pauses the
// run around itself; a stop asked for before the pause ends the write unmade, with the stop mark
// left for the break processing.
TEST_F(MemoryCommandRoadsTest, AWriteUnderARunningProgramPausesItOrMeetsTheStop) {
    std::vector<std::string> log;
    TheRunPauseHooks().suspend = [&] { log.push_back("suspend"); };
    TheRunPauseHooks().resume = [&] { log.push_back("resume"); };
    TheRunState().ProgramStarted();
    const Bytes data = Ramp(4, 0x40);
    for (const bool stopAsked : {false, true}) {
        SCOPED_TRACE(stopAsked);
        log.clear();
        SetTargetBytes(0x600, Bytes(4, 0));
        LinkStopMark = stopAsked ? 0x80 : 0;
        DWORD failing = 0;
        const LinkStatusWord status = CMemoryCommandSet().WriteRange(0x600, 4, data.data(), failing, 0, 1);
        EXPECT_EQ(stopAsked ? kLinkBreak : 0, status);
        EXPECT_EQ(stopAsked ? Bytes(4, 0) : data, TargetBytes(0x600, 4));
        EXPECT_EQ((std::vector<std::string>{"suspend", "resume"}), log);
        EXPECT_EQ(0, RunPauseFlag);
        EXPECT_EQ(stopAsked ? 0x90 : 0, LinkStopMark);
    }
    LinkStopMark = 0;
    TheRunState().ProgramStopped();
}

} // namespace
