// The start and stop functions on the whole road: the IDE's go reaches the run control, whose
// worker writes the hooks into the flash image; the write-back before the run programs the
// firmware's block, and the simulated firmware calls the routines before the run and after the
// stop.
#include <chrono>
#include <thread>

#include "platform/afx/Wnd.h"
#include "common/MotFileReader.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Thread.h"
#include "sim/SimulatedBoard.h"
#include "target/core/CommandEngine.h"
#include "target/component/ConnectionDialog.h"
#include "target/core/EmulatorExec.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/events/StartStopFunctions.h"
#include "frame/HostEvent.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/MonitorResponseReader.h"

namespace {

// The installed test program, in RAM: two no-operations and a loop at 0x500, and the two
// routines, each loading FLG with a mark (0x11, 0x22), storing it at its own address and returning.
constexpr DWORD kProgram = 0x500, kBreak = 0x502;
constexpr DWORD kStartRoutine = 0x520, kStopRoutine = 0x530;
constexpr DWORD kStartMark = 0x700; // the stop routine marks the word after it
// The hooks of B1X-104: its firmware at 0xF000, the offsets of its device section.
constexpr DWORD kStartHook = 0xF7D0, kStopHook = 0xF7D4;
constexpr int kPc = CEmulatorExec::kProgramCounterIndex;

class StartStopRunTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        ResetStartStopFunctions();
        platform::usb::ResetDevices();
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        board = std::make_unique<sim::SimulatedBoard>(device, platform::testing::BinDir() + "/B1X-100.cnf",
                                                      "B1X-104");
        WriteSession("[CPU_SELECT]\r\nMCU_GROUP=B1X-100\r\nDEVICE=B1X-104\r\nEMUSEL=1\r\n"
                     "[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n"
                     "[START_FUNC]\r\nENABLE=1\r\nSYMBOL=start_func\r\n"
                     "[STOP_FUNC]\r\nENABLE=1\r\nSYMBOL=stop_func\r\n");
        ide.evaluator.symbols["start_func"] = kStartRoutine;
        ide.evaluator.symbols["stop_func"] = kStopRoutine;
        ui.OnDialog(CDlgConnectionProgress::IDD, [](platform::DialogActor& dialog) {
            dialog.PumpUntil([&] { return !IsWindowVisible(dialog.Window()); }, 50000);
        });
        BSTR name = platform::AnsiToBstr("Tarnex Brindle1X");
        const HRESULT hr = TheEmulatorTarget()->Initialize(name);
        SysFreeString(name);
        ASSERT_EQ(S_OK, hr) << ::testing::PrintToString(ui.Errors());
        ASSERT_EQ(S_OK, TheEmulatorTarget()->SetRegisterBuffer(20, registers));
        void* face = nullptr;
        IUnknown* server = ide.host.FindServer(IID_IZTExec2);
        ASSERT_TRUE(server);
        ASSERT_EQ(S_OK, server->QueryInterface(IID_IZTExec2, &face));
        exec = static_cast<IZTExec2*>(face);
        memory = static_cast<IZTMemoryServer2*>(TheEmulatorTarget()->GetMemory());
        LoadProgram("StartStop.mot");
        Put(kStartMark, {0, 0, 0, 0});
        registers[kPc] = kProgram;
        registers[16] = registers[17] = 0xA00;
        // A PC breakpoint ends the run, as the breakpoint window sets it.
        TheCommandEngine()->PcBreakCommand(0, kBreak, 0, 0);
        MonitorResponse* response = nullptr;
        TheResponseReader()->GetResponse(&response);
        if (response) delete[] response->data;
        delete response;
        auto hold = device->Lock();
        board->Chip().ClearFlashLog();
    }
    void TearDown() override {
        TheEmulatorTarget()->Exit();
        EXPECT_TRUE(platform::JoinAllThreads(10000));
        board.reset();
        device.reset();
        platform::usb::ResetDevices();
        ResetStartStopFunctions();
        TargetTest::TearDown();
    }
    void LoadProgram(LPCSTR name) {
        CMotFileReader file;
        ASSERT_EQ(0u, file.Open(name));
        WORD length = 0;
        BYTE* data = nullptr;
        DWORD address = 0;
        while (file.ReadBlock(&length, &data, &address) == 0 && length)
            Put(address, std::vector<BYTE>(data, data + length));
        file.Close();
    }
    void Put(DWORD at, const std::vector<BYTE>& bytes) {
        ASSERT_EQ(S_OK, memory->WriteMemory(at, at + DWORD(bytes.size()) - 1, 1, bytes.data()));
    }
    size_t Stops() const {
        size_t n = 0;
        for (const host::EventRecord& e : ide.host.Events())
            n += e.id == HostEventRunStopped ? 1 : 0;
        return n;
    }
    void Go() {
        const size_t stops = Stops();
        ASSERT_EQ(S_OK, exec->Go());
        targettest::WaitAsTheIde([&] { return Stops() != stops && !TheEmulatorTarget()->IsBusy(); }, 10000);
        ASSERT_FALSE(TheEmulatorTarget()->IsBusy());
        ASSERT_EQ(stops + 1, Stops());
    }
    std::vector<uint8_t> Chip(DWORD at, size_t n) {
        auto hold = device->Lock();
        std::vector<uint8_t> bytes(n);
        board->Chip().Memory().Read(at, bytes.data(), n);
        return bytes;
    }
    sim::RunModel::State Runner() {
        auto hold = device->Lock();
        return board->Runner().Snapshot();
    }
    static std::vector<BYTE> Image(DWORD at) {
        return std::vector<BYTE>(TheFlashImage().bytes + at, TheFlashImage().bytes + at + 4);
    }

    std::shared_ptr<sim::EmulatorDevice> device;
    std::unique_ptr<sim::SimulatedBoard> board;
    ULONGLONG registers[20] = {};
    IZTExec2* exec = nullptr;
    IZTMemoryServer2* memory = nullptr;
};

TEST_F(StartStopRunTest, TheFirmwareCallsTheRoutinesThatTheHooksOfTheProgrammedFlashName) {
    Go();
    EXPECT_EQ(kBreak, DWORD(registers[kPc]));
    const std::vector<BYTE> startHook = {0xFD, 0x20, 0x05, 0x00}, stopHook = {0xFD, 0x30, 0x05, 0x00};
    EXPECT_EQ(startHook, Image(kStartHook));
    EXPECT_EQ(stopHook, Image(kStopHook));
    // The firmware's block was programmed before the run: the device holds the hooks.
    {
        auto hold = device->Lock();
        EXPECT_EQ(std::vector<int>{0}, board->Chip().Programmed());
    }
    EXPECT_EQ(startHook, Chip(kStartHook, 4));
    EXPECT_EQ(stopHook, Chip(kStopHook, 4));
    const sim::RunModel::State state = Runner();
    EXPECT_EQ((std::vector<uint32_t>{kStartRoutine, kStopRoutine}), state.hookCalls);
    EXPECT_EQ((std::vector<uint8_t>{0x11, 0x00, 0x22, 0x00}), Chip(kStartMark, 4));

    // Switched off, the hooks become no-operations before the next run and nothing is called.
    WriteStartFunctionEnable(0);
    WriteStopFunctionEnable(0);
    Put(kStartMark, {0, 0, 0, 0});
    registers[kPc] = kProgram;
    Go();
    EXPECT_EQ(std::vector<uint8_t>(4, 0x04), Chip(kStartHook, 4));
    EXPECT_EQ(std::vector<uint8_t>(4, 0x04), Chip(kStopHook, 4));
    EXPECT_EQ(state.hookCalls, Runner().hookCalls);
    EXPECT_EQ(std::vector<uint8_t>(4, 0x00), Chip(kStartMark, 4));
}

TEST_F(StartStopRunTest, AnInvalidSymbolIsAskedAboutFromTheRunWorkerAndNoSwitchesBothOff) {
    ide.evaluator.symbols.erase("stop_func");
    ui.AnswerBox(IDNO);
    Go();
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("Warning", ui.Boxes()[0].caption);
    const std::string session = ReadSession();
    EXPECT_NE(std::string::npos, session.find("[START_FUNC]\r\nENABLE=0\r\n")) << session;
    EXPECT_NE(std::string::npos, session.find("[STOP_FUNC]\r\nENABLE=0\r\n")) << session;
    // The run went on without the routines.
    EXPECT_EQ(kBreak, DWORD(registers[kPc]));
    EXPECT_TRUE(Runner().hookCalls.empty());
    EXPECT_EQ(std::vector<uint8_t>(4, 0x00), Chip(kStartMark, 4));
}

// A run with the routines, then a symbol that no longer evaluates and No: the next run calls
// neither routine, although the hooks of the run before named them.
TEST_F(StartStopRunTest, NoAfterARunWithTheRoutinesLeavesNoCallForTheNextRun) {
    Go();
    const std::vector<uint32_t> calls = Runner().hookCalls;
    ASSERT_EQ((std::vector<uint32_t>{kStartRoutine, kStopRoutine}), calls);
    ide.evaluator.symbols.erase("stop_func");
    ui.AnswerBox(IDNO);
    Put(kStartMark, {0, 0, 0, 0});
    registers[kPc] = kProgram;
    Go();
    EXPECT_EQ(kBreak, DWORD(registers[kPc]));
    EXPECT_EQ(calls, Runner().hookCalls);
    EXPECT_EQ(std::vector<uint8_t>(4, 0x04), Chip(kStartHook, 4));
    EXPECT_EQ(std::vector<uint8_t>(4, 0x04), Chip(kStopHook, 4));
    EXPECT_EQ(std::vector<uint8_t>(4, 0x00), Chip(kStartMark, 4));
}

} // namespace
