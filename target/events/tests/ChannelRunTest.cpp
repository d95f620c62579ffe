// The break-condition channels of a four-channel device of protocol type 1 (B1X-304) against the
// simulated board: a program-fetch condition stops Go, BC3's data condition stops the program's
// write of its byte and nothing else, and a condition set while the program runs takes effect at
// once (the target is suspended, the hardware reprogrammed and the run resumed).
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/afx/Wnd.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Thread.h"
#include "sim/SimulatedBoard.h"
#include "target/breaks/EventPointStore.h"
#include "target/core/BreakpointTable.h"
#include "target/core/ConnectionDialog.h"
#include "target/core/EmulatorMemory.h"
#include "target/core/EmulatorExec.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/events/BreakConditionManager.h"
#include "target/events/BreakConditionSheet.h"
#include "target/frame/HostEvent.h"

namespace {

// The program, in RAM:
//   0500 NOP
//   0501 FLG := 5        (4 bytes)
//   0505 [0800] := FLG   (4 bytes: the low byte 5 to 0x800, the high byte 0 to 0x801)
//   0509 NOP
//   050A NOP
//   050B BRA 050B        (a loop that runs until halted)
constexpr DWORD kStart = 0x500, kAfterStore = 0x509, kLoop = 0x50B, kData = 0x800;
const std::vector<BYTE> kProgram = {0x04, 0xEB, 0x30, 0x05, 0x00, 0x7B, 0xBF,
                                    0x00, 0x08, 0x04, 0x04, 0xFE, 0xFE};
constexpr DWORD kStackTop = 0xA00;
constexpr int kPc = CEmulatorExec::kProgramCounterIndex;
constexpr DWORD kWaitMs = 8000;

class ChannelRunTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        EmulatorEventTable::Reset();
        platform::usb::ResetDevices();
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        board = std::make_unique<sim::SimulatedBoard>(device, platform::testing::BinDir() + "/B1X-300.cnf",
                                                      "B1X-304");
        WriteSession("[CPU_SELECT]\r\nMCU_GROUP=B1X-300\r\nDEVICE=B1X-304\r\nEMUSEL=1\r\n"
                     "[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n");
        ui.OnDialog(CDlgConnectionProgress::IDD, [](platform::DialogActor& dialog) {
            dialog.PumpUntil([&] { return !IsWindowVisible(dialog.Window()); }, 50000);
        });
        BSTR name = platform::AnsiToBstr("Tarnex Brindle1X");
        const HRESULT hr = Target()->Initialize(name);
        SysFreeString(name);
        ASSERT_EQ(S_OK, hr) << ::testing::PrintToString(ui.Errors());
        ASSERT_EQ(S_OK, Target()->SetRegisterBuffer(20, registers));
        void* face = nullptr;
        IUnknown* server = ide.host.FindServer(IID_IZTExec2);
        ASSERT_TRUE(server);
        ASSERT_EQ(S_OK, server->QueryInterface(IID_IZTExec2, &face));
        exec = static_cast<IZTExec2*>(face);
        memory = static_cast<IZTMemoryServer2*>(Target()->GetMemory());
        manager = TheBreakConditionManager();
        ASSERT_TRUE(manager);
        ASSERT_EQ(S_OK, memory->WriteMemory(kStart, kStart + DWORD(kProgram.size()) - 1, 1, kProgram.data()));
        registers[kPc] = kStart;
        registers[16] = kStackTop;
        registers[17] = kStackTop;
    }
    void TearDown() override {
        Target()->Exit();
        EXPECT_TRUE(platform::JoinAllThreads(10000));
        board.reset();
        device.reset();
        platform::usb::ResetDevices();
        EmulatorEventTable::Reset();
        TargetTest::TearDown();
    }
    static CEmulatorTarget* Target() { return TheEmulatorTarget(); }
    CEmulatorExecBase* Exec() { return dynamic_cast<CEmulatorExecBase*>(Target()->GetExec()); }

    size_t Stops() const {
        size_t n = 0;
        for (const host::EventRecord& e : ide.host.Events())
            n += e.id == HostEventRunStopped ? 1 : 0;
        return n;
    }
    bool WaitForStops(size_t stops, DWORD limit = kWaitMs) {
        return targettest::WaitAsTheIde([&] { return Stops() >= stops && !Target()->IsBusy(); }, limit);
    }
    sim::RunModel::State Runner() {
        auto hold = device->Lock();
        return board->Runner().Snapshot();
    }
    void WaitUntilRunning() {
        targettest::WaitAsTheIde(
            [&] { return exec->CanGoEx() != S_OK && Runner().running && Exec()->IsWaiting(); }, 5000);
        ASSERT_TRUE(Runner().running);
        ASSERT_TRUE(Exec()->IsWaiting());
    }
    void Halt() {
        const size_t stops = Stops();
        ASSERT_EQ(S_OK, exec->Halt());
        ASSERT_TRUE(WaitForStops(stops + 1));
    }
    DWORD Pc() const { return DWORD(registers[kPc]); }
    // BC3 watches the byte written to kData.
    void SetDataBreak(DWORD data, int direction) {
        CSetBc2& page = manager->GetSheet(2)->m_page2;
        page.m_bAddressDontCare = 0;
        page.m_nAddressKind = 0;
        page.m_dwAddress = kData;
        page.m_bDataDontCare = 0;
        page.m_dwData = data;
        page.m_nDirection = direction;
        // Enabling puts the event point store's records into the sheets first: they take the page.
        if (CEventPointStore* store = TheEventPointStore()) store->ReadFromConditionSheets();
        manager->EnableChannel(2, 1);
    }

    std::shared_ptr<sim::EmulatorDevice> device;
    std::unique_ptr<sim::SimulatedBoard> board;
    ULONGLONG registers[20] = {};
    IZTExec2* exec = nullptr;
    IZTMemoryServer2* memory = nullptr;
    CBreakConditionManager* manager = nullptr;
};

// Each channel's address-match unit: BC1 and BC2 on the first enable register, BC3 and BC4 on the
// second, which fires only with the address-break unit enabled.
TEST_F(ChannelRunTest, AProgramFetchConditionStopsGo) {
    for (int channel : {0, 1, 3}) {
        SCOPED_TRACE(channel);
        registers[kPc] = kStart;
        ASSERT_EQ(0, manager->AddChannelAtAddress(channel, kAfterStore, 0));
        const size_t stops = Stops();
        ASSERT_EQ(S_OK, exec->Go());
        ASSERT_TRUE(WaitForStops(stops + 1));
        EXPECT_EQ(kAfterStore, Pc());
        EXPECT_FALSE(Runner().running);
        manager->ClearChannel(channel, 1);
    }
}

// Only the write of the watched byte stops the program, right after the storing instruction.
TEST_F(ChannelRunTest, BC3StopsOnTheProgramsWriteOfItsByte) {
    const struct {
        DWORD data;
        int direction;
        bool stops;
    } cases[] = {{5, 2, true}, {6, 2, false}, {5, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.data << " " << c.direction);
        registers[kPc] = kStart;
        SetDataBreak(c.data, c.direction);
        const size_t stops = Stops();
        ASSERT_EQ(S_OK, exec->Go());
        if (c.stops) {
            ASSERT_TRUE(WaitForStops(stops + 1));
            EXPECT_EQ(kAfterStore, Pc());
        } else {
            WaitUntilRunning();
            EXPECT_EQ(kLoop, Runner().pc);
            Halt();
        }
    }
}

TEST_F(ChannelRunTest, AConditionSetWhileRunningTakesEffectAtOnce) {
    const size_t stops = Stops();
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    const size_t runs = Runner().runs.size();
    ASSERT_EQ(0, manager->SetAtAddress(-1, kLoop, 0));
    ASSERT_TRUE(WaitForStops(stops + 1));
    EXPECT_EQ(kLoop, Pc());
    EXPECT_GT(Runner().runs.size(), runs) << "resumed with the new condition";
}

// A download ends with every usable channel re-applied to the command engine's edit table.
TEST_F(ChannelRunTest, ADownloadReappliesTheChannels) {
    ASSERT_EQ(0, manager->SetAtAddress(-1, kAfterStore, 0));
    // The store reads the sheets back after every change it makes through the manager: it holds what the
    // download re-applies.
    if (CEventPointStore* store = TheEventPointStore()) store->ReadFromConditionSheets();
    std::memset(&EmulatorEventTable::edit[0], 0, sizeof EmulatorEventTable::edit[0]);
    auto* server = dynamic_cast<CEmulatorMemoryBase*>(Target()->GetMemory());
    ASSERT_TRUE(server);
    ASSERT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    ASSERT_EQ(S_OK, memory->WriteMemory(kStart, kStart + DWORD(kProgram.size()) - 1, 1, kProgram.data()));
    ASSERT_EQ(S_OK, server->NotifyDownload(VARIANT_FALSE));
    EXPECT_EQ(1u, EmulatorEventTable::edit[0].field[kChannelEnabled]);
    EXPECT_EQ(kAfterStore, EmulatorEventTable::edit[0].field[kChannelAddress]);
    registers[kPc] = kStart; // the download ends with a CPU reset
    const size_t stops = Stops();
    ASSERT_EQ(S_OK, exec->Go());
    ASSERT_TRUE(WaitForStops(stops + 1));
    EXPECT_EQ(kAfterStore, Pc());
}

} // namespace
