#pragma once
// The run tests' board: the stand-in IDE connected to a simulated board with a small program in
// its RAM, the IDE's register array given, and the run control driven as the IDE does.
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "common/ComUtils.h"
#include "platform/afx/Wnd.h"
#include "common/LinkMessageBox.h"
#include "host/MainWindow.h"
#include "platform/com/BStr.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Thread.h"
#include "sim/EmulatorRegisters.h"
#include "sim/SimulatedBoard.h"
#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/component/ConnectionDialog.h"
#include "target/core/EmulatorExec.h"
#include "target/core/MemoryLockScope.h"
#include "target/core/tests/BoardTestSupport.h"
#include "target/events/StartStopFunctionDlg.h"
#include "target/events/StartStopFunctions.h"
#include "frame/HostEvent.h"
#include "target/link/EmulatorLink.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"
#include "target/link/MonitorResponseReader.h"
#include "target/link/RegisterCache.h"
#include "target/settings/RunOptions.h"

namespace runtest {

// The program, in RAM:
//   0500 NOP
//   0501 CALL 0510        (3 bytes)
//   0504 NOP
//   0505 NOP
//   0506 BRA  0506        (a loop that runs until halted)
//   0510 NOP
//   0511 NOP
//   0512 RTS
constexpr DWORD kStart = 0x500, kCall = 0x501, kAfterCall = 0x504, kLoop = 0x506;
constexpr DWORD kSub = 0x510, kSubReturn = 0x512;
const std::vector<BYTE> kProgram = {0x04, 0xF5, 0x10, 0x05, 0x04, 0x04, 0xFE, 0xFE, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x04, 0xF3};
constexpr DWORD kStackTop = 0xA00;
constexpr int kPc = CEmulatorExec::kProgramCounterIndex;
constexpr DWORD kWaitMs = 8000;

// A docked window of the IDE: hears the command updates the run control sends.
class DockedWindow : public CWnd {
public:
    std::function<void()> updated;
    explicit DockedWindow(CWnd& parent) {
        CreateEx(0, "ZorDockedWindow", "docked", WS_CHILD, RECT{0, 0, 10, 10}, &parent, 0);
    }
    ~DockedWindow() override { DestroyWindow(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
        if (message == 0x0363 && w == 1 && updated) updated(); // WM_IDLEUPDATECMDUI
        return CWnd::WindowProc(message, w, l);
    }
};

// While it lives, the target hears the run's events as the IDE delivers them to its components.
class TargetHearing {
public:
    TargetHearing(host::ComponentHost& host, IZComponent* component) : m_host(host), m_component(component) {
        m_host.AddComponent(m_component);
    }
    ~TargetHearing() { m_host.RemoveComponent(m_component); }
    TargetHearing(const TargetHearing&) = delete;
    TargetHearing& operator=(const TargetHearing&) = delete;

private:
    host::ComponentHost& m_host;
    IZComponent* m_component;
};

class RunTest : public targettest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        Connect(group, deviceName, sessionSettings);
        if (HasFatalFailure()) return;
        ASSERT_EQ(S_OK, Target()->SetRegisterBuffer(20, registers));
        void* face = nullptr;
        IUnknown* server = ide.host.FindServer(IID_IZTExec2);
        ASSERT_TRUE(server);
        ASSERT_EQ(S_OK, server->QueryInterface(IID_IZTExec2, &face));
        exec = static_cast<IZTExec2*>(face);
        memory = static_cast<IZTMemoryServer2*>(Target()->GetMemory());
        Load();
    }
    static CEmulatorTarget* Target() { return TheEmulatorTarget(); }
    CEmulatorExecBase* Exec() { return dynamic_cast<CEmulatorExecBase*>(Target()->GetExec()); }

    // The program into RAM through the memory server, the PC at its start, the stack above it.
    void Load(DWORD pc = kStart) {
        ASSERT_EQ(S_OK, memory->WriteMemory(kStart, kStart + DWORD(kProgram.size()) - 1, 1, kProgram.data()));
        registers[kPc] = pc;
        registers[16] = kStackTop;
        registers[17] = kStackTop;
    }
    // A PC breakpoint set through the command engine, as the breakpoint window does.
    void SetBreakpoint(DWORD address) {
        TheCommandEngine()->PcBreakCommand(0, address, 0, 0);
        TakeResponse();
    }
    // The engine's response to a command, fetched and dropped as the IDE's windows do.
    static void TakeResponse() {
        MonitorResponse* response = nullptr;
        TheResponseReader()->GetResponse(&response);
        if (response) delete[] response->data;
        delete response;
    }
    // A go to the addresses, started.
    void GoToAddresses(const std::vector<DWORD>& targets) {
        CDWordArray addresses;
        for (DWORD address : targets)
            addresses.Add(address);
        VARIANT list;
        VariantInit(&list);
        CComUtils::DWordArrayToVariant(&addresses, &list);
        ASSERT_EQ(S_OK, exec->GoToAddresses(0, &list, LONG(targets.size()), 0));
        VariantClear(&list);
    }
    // A go to the addresses, run to its stop.
    void RunToAddresses(const std::vector<DWORD>& targets) {
        const size_t stops = Count(HostEventRunStopped);
        ASSERT_NO_FATAL_FAILURE(GoToAddresses(targets));
        ASSERT_TRUE(WaitForStops(stops + 1));
    }
    size_t Count(const GUID& id) const {
        size_t n = 0;
        for (const host::EventRecord& e : ide.host.Events())
            n += e.id == id ? 1 : 0;
        return n;
    }
    // Until the IDE has been told `stops` runs have ended.
    bool WaitForStops(size_t stops, DWORD limit = kWaitMs) {
        // The worker clears the busy flag after its last notification.
        return targettest::WaitAsTheIde(
            [&] { return Count(HostEventRunStopped) >= stops && !Target()->IsBusy(); }, limit);
    }
    // Runs one request to its end.
    void RunToStop(HRESULT (IZTExec2::*call)()) {
        const size_t stops = Count(HostEventRunStopped);
        ASSERT_EQ(S_OK, (exec->*call)());
        ASSERT_TRUE(WaitForStops(stops + 1));
    }
    // Runs one request whose start fails to its end; answers what the IDE shows for its failure.
    std::string FailedStartText(HRESULT (IZTExec2::*call)()) {
        const size_t stops = Count(HostEventRunStopped);
        const HRESULT hr = (exec->*call)();
        EXPECT_TRUE(FAILED(hr));
        EXPECT_TRUE(WaitForStops(stops + 1));
        return ErrorText(hr);
    }
    DWORD Pc() const { return DWORD(registers[kPc]); }
    sim::RunModel::State Runner() {
        auto hold = device->Lock();
        return board->Runner().Snapshot();
    }
    void Halt() {
        const size_t stops = Count(HostEventRunStopped);
        ASSERT_EQ(S_OK, exec->Halt());
        ASSERT_TRUE(WaitForStops(stops + 1, 3000 + 1000));
    }
    bool Running() { return exec->CanGoEx() != S_OK; }
    void WaitUntilRunning() {
        // A halt counts once the run control waits for the stop.
        targettest::WaitAsTheIde([&] { return Running() && Runner().running && Exec()->IsWaiting(); }, 5000);
        ASSERT_TRUE(Running());
        ASSERT_TRUE(Exec()->IsWaiting());
    }
    std::vector<std::string> Output() const { return ide.host.Output(); }
    // What the IDE shows for a failure: the text the error-text service holds for its code.
    std::string ErrorText(HRESULT hr) {
        BSTR text = nullptr;
        std::string shown = SUCCEEDED(ide.errors.GetErrorText(hr, &text)) ? platform::BstrToAnsi(text) : "?";
        SysFreeString(text);
        return shown;
    }
    bool OutputHas(const std::string& text) const {
        for (const std::string& line : Output())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // The board's device; a test sets another before SetUp.
    std::string group = "B1X-100", deviceName = "B1X-104", sessionSettings;
    ULONGLONG registers[20] = {};
    IZTExec2* exec = nullptr;
    IZTMemoryServer2* memory = nullptr;
};

} // namespace runtest
