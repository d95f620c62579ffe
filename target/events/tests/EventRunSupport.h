#pragma once
// The event-controller device end to end: the stand-in IDE connects the target to a simulated board
// of the device, a small program sits in RAM, and Go runs it until the board's debug unit or the
// IDE stops it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/Wnd.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Thread.h"
#include "sim/SimulatedBoard.h"
#include "target/core/BreakpointTable.h"
#include "target/component/ConnectionDialog.h"
#include "target/core/EmulatorExec.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/events/EventTraceController.h"
#include "frame/HostEvent.h"
#include "target/link/EmulatorSession.h"

namespace eventtest {

// The program, in RAM:
//   1000 CALL 1110
//   1003 FLG = 0x0012
//   1007 store FLG at 1400 (a byte write of 0x12 to 1400, then of 0x00 to 1401)
//   100B NOP
//   100C NOP
//   100D BRA 100D
//   1110 RTS
constexpr DWORD kStart = 0x1000, kStore = 0x1007, kAfterStore = 0x100B, kSecondNop = 0x100C;
constexpr DWORD kSub = 0x1110, kAfterCall = 0x1003, kData = 0x1400, kLoop = 0x100D;
inline const std::vector<BYTE> kProgram = {0xF5, 0x10, 0x11, 0xEB, 0x30, 0x12, 0x00, 0x7B,
                                           0xBF, 0x00, 0x14, 0x04, 0x04, 0xFE, 0xFE};
constexpr DWORD kStackTop = 0x1800;
constexpr int kPc = CEmulatorExec::kProgramCounterIndex;
constexpr DWORD kWaitMs = 8000;

// The installed devices of the event controllers (group B1X-100), of both kinds.
inline const char* const kEventControllerDevices[] = {"B1X-108E", "B1X-106M"};

class EventRun : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        // The channel table outlives a connection.
        std::memset(EmulatorEventTable::edit, 0, sizeof EmulatorEventTable::edit);
        std::memset(EmulatorEventTable::transfer, 0, sizeof EmulatorEventTable::transfer);
        Plug("B1X-108E");
        ui.OnDialog(CDlgConnectionProgress::IDD, [](platform::DialogActor& dialog) {
            dialog.PumpUntil([&] { return !IsWindowVisible(dialog.Window()); }, 50000);
        });
    }
    // A fresh board of the device as the one emulator, and the session that selects it.
    void Plug(const std::string& section) {
        board.reset();
        device.reset();
        platform::usb::ResetDevices();
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        board = std::make_unique<sim::SimulatedBoard>(device, platform::testing::BinDir() + "/B1X-100.cnf",
                                                      section);
        ASSERT_TRUE(board->Events());
        WriteSession("[CPU_SELECT]\r\nMCU_GROUP=B1X-100\r\nDEVICE=" + section +
                     "\r\nEMUSEL=1\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n");
    }
    void TearDown() override {
        Target()->Exit();
        EXPECT_TRUE(platform::JoinAllThreads(10000));
        board.reset();
        device.reset();
        platform::usb::ResetDevices();
        TargetTest::TearDown();
    }
    static CEmulatorTarget* Target() { return TheEmulatorTarget(); }
    CEventTraceController* Controller() { return Target()->GetEventTraceController(); }

    HRESULT Initialize() {
        BSTR name = platform::AnsiToBstr("Tarnex Brindle1X");
        const HRESULT hr = Target()->Initialize(name);
        SysFreeString(name);
        return hr;
    }
    void Connect() {
        ASSERT_EQ(S_OK, Initialize()) << ::testing::PrintToString(ui.Errors());
        ASSERT_TRUE(Controller());
        ASSERT_EQ(S_OK, Target()->SetRegisterBuffer(20, registers));
        void* face = nullptr;
        IUnknown* server = ide.host.FindServer(IID_IZTExec2);
        ASSERT_TRUE(server);
        ASSERT_EQ(S_OK, server->QueryInterface(IID_IZTExec2, &face));
        exec = static_cast<IZTExec2*>(face);
        auto* memory = static_cast<IZTMemoryServer2*>(Target()->GetMemory());
        ASSERT_EQ(S_OK, memory->WriteMemory(kStart, kStart + DWORD(kProgram.size()) - 1, 1, kProgram.data()));
        const BYTE rts = 0xF3;
        ASSERT_EQ(S_OK, memory->WriteMemory(kSub, kSub, 1, &rts));
    }
    // The host events of the id sent or posted so far.
    size_t EventsOf(const GUID& id) const {
        size_t n = 0;
        for (const host::EventRecord& e : ide.host.Events())
            n += e.id == id ? 1 : 0;
        return n;
    }
    size_t Stops() const { return EventsOf(HostEventRunStopped); }
    // Go from the program's start to the stop.
    void Go() {
        StartGo();
        WaitForStop();
    }
    // Go from the program's start; the program may run on.
    void StartGo() {
        registers[kPc] = kStart;
        registers[16] = kStackTop;
        registers[17] = kStackTop;
        stopsBefore = Stops();
        ASSERT_EQ(S_OK, exec->Go());
    }
    void WaitForStop() {
        ASSERT_TRUE(targettest::WaitAsTheIde([&] { return Stops() >= stopsBefore + 1 && !Target()->IsBusy(); },
                                             kWaitMs))
            << "the run did not stop";
    }
    DWORD Pc() const { return DWORD(registers[kPc]); }
    sim::EventTraceUnit::State Unit() {
        auto hold = device->Lock();
        return board->Events()->Snapshot();
    }
    void SetChannel(int n, DWORD address) {
        DWORD* field = EmulatorEventTable::edit[n].field;
        field[kChannelEnabled] = 1;
        field[kChannelAddressKind] = 2;
        field[kChannelAddress] = address;
        field[kChannelBreakBefore] = 1;
    }

    std::shared_ptr<sim::EmulatorDevice> device;
    std::unique_ptr<sim::SimulatedBoard> board;
    ULONGLONG registers[20] = {};
    IZTExec2* exec = nullptr;
    size_t stopsBefore = 0;
};
using EventRunFixture = EventRun;

} // namespace eventtest
