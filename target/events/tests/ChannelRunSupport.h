#pragma once
// The break-condition channels of a four-channel device of protocol type 1 (B1X-304) against the
// simulated board: the stand-in IDE connects the target, a small program sits in RAM, and Go runs
// it until a channel, a halt or the loop at its end.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/afx/Wnd.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Thread.h"
#include "sim/SimulatedBoard.h"
#include "target/core/BreakpointTable.h"
#include "target/component/ConnectionDialog.h"
#include "target/core/EmulatorExec.h"
#include "target/core/EmulatorMemory.h"
#include "target/core/tests/TargetTestSupport.h"
#include "frame/HostEvent.h"

namespace channeltest {

// The program, in RAM:
//   0500 NOP
//   0501 FLG := 5        (4 bytes)
//   0505 [0800] := FLG   (4 bytes: the low byte 5 to 0x800, the high byte 0 to 0x801)
//   0509 NOP
//   050A NOP
//   050B BRA 050B        (a loop that runs until halted)
constexpr DWORD kStart = 0x500, kSecond = 0x501, kAfterStore = 0x509, kNop = 0x50A, kLoop = 0x50B;
constexpr DWORD kData = 0x800;
inline const std::vector<BYTE> kProgram = {0x04, 0xEB, 0x30, 0x05, 0x00, 0x7B, 0xBF,
                                           0x00, 0x08, 0x04, 0x04, 0xFE, 0xFE};
constexpr DWORD kStackTop = 0xA00;
constexpr int kPc = CEmulatorExec::kProgramCounterIndex;
// How long a wait for the run's next event (running, a stop) may take before the test fails: room
// for a loaded machine, within the test program's time limit. The waits end at the event.
constexpr DWORD kWaitMs = 30000;

// Connected to the simulated B1X-304, the program loaded and the PC at its start.
class ChannelRun : public targettest::TargetTest {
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
            [&] { return exec->CanGoEx() != S_OK && Runner().running && Exec()->IsWaiting(); }, kWaitMs);
        ASSERT_TRUE(Runner().running);
        ASSERT_TRUE(Exec()->IsWaiting());
    }
    DWORD Pc() const { return DWORD(registers[kPc]); }

    std::shared_ptr<sim::EmulatorDevice> device;
    std::unique_ptr<sim::SimulatedBoard> board;
    ULONGLONG registers[20] = {};
    IZTExec2* exec = nullptr;
    IZTMemoryServer2* memory = nullptr;
};

} // namespace channeltest
