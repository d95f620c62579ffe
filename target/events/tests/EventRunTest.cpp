// The on-chip event unit end to end: the stand-in IDE connects the target to a simulated board of
// the event-controller device, and the run control's Go is stopped by an address-match channel or
// by event A with its break combination; the trace of the run is read back afterwards.
#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>

#include "host/Console.h"
#include "platform/afx/Wnd.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Thread.h"
#include "sim/SimulatedBoard.h"
#include "target/core/BreakpointTable.h"
#include "target/core/ConnectionDialog.h"
#include "target/core/EmulatorExec.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/events/EventSettingDlg.h"
#include "target/events/EventTraceController.h"
#include "target/frame/HostEvent.h"
#include "target/link/EmulatorSession.h"

namespace {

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
const std::vector<BYTE> kProgram = {0xF5, 0x10, 0x11, 0xEB, 0x30, 0x12, 0x00, 0x7B,
                                    0xBF, 0x00, 0x14, 0x04, 0x04, 0xFE, 0xFE};
constexpr DWORD kStackTop = 0x1800;
constexpr int kPc = CEmulatorExec::kProgramCounterIndex;
constexpr DWORD kWaitMs = 8000;

class EventRunTest : public targettest::TargetTest {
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
    size_t Stops() const {
        size_t n = 0;
        for (const host::EventRecord& e : ide.host.Events())
            n += e.id == HostEventRunStopped ? 1 : 0;
        return n;
    }
    // Go from the program's start to the stop.
    void Go() {
        registers[kPc] = kStart;
        registers[16] = kStackTop;
        registers[17] = kStackTop;
        const size_t stops = Stops();
        ASSERT_EQ(S_OK, exec->Go());
        ASSERT_TRUE(
            targettest::WaitAsTheIde([&] { return Stops() >= stops + 1 && !Target()->IsBusy(); }, kWaitMs))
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
};

TEST_F(EventRunTest, AnAddressMatchChannelStopsGoAndTheBranchTraceIsReadAfterTheRun) {
    Connect();
    SetChannel(0, kSecondNop);
    Go();
    EXPECT_EQ(kSecondNop, Pc());
    const sim::EventTraceUnit::State unit = Unit();
    ASSERT_FALSE(unit.channels.empty());
    EXPECT_EQ(kSecondNop, unit.channels[0].address);
    EXPECT_EQ(kSecondNop, Controller()->StoredChannel(0).address);
    EXPECT_EQ(0x1F000u + 0x3A0, unit.trace.bufferAddress); // from the firmware information file
    EXPECT_EQ(32, unit.trace.size);

    ASSERT_EQ(1, Controller()->ReadTrace());
    std::vector<std::pair<int, int>> branches;
    for (const TraceItem& item : Controller()->TraceList())
        branches.push_back({item.value, item.source});
    const std::vector<std::pair<int, int>> expected = {
        {int(kStart), 1}, {int(kSub), 0}, {int(kSub), 1}, {int(kAfterCall), 0}};
    EXPECT_EQ(expected, branches);
}

TEST_F(EventRunTest, EventAOnAWriteStopsGoAtTheProgramsWriteAndTheDataTraceHoldsIt) {
    Connect();
    CEventTraceController* events = Controller();
    ASSERT_EQ(1, events->SetEvent(0, 0, 1, 2, kData, 0x12, 0, 0xFF, "data"));
    ASSERT_EQ(1, events->SetCombination(4));
    ASSERT_EQ(1, events->SetTraceCondition(2, 0, 0, 0, 0, 1));
    EXPECT_EQ(0, Unit().combination) << "stopped: stored only";
    Go();
    EXPECT_EQ(kAfterStore, Pc());
    auto* run = dynamic_cast<CEmulatorExecBase*>(Target()->GetExec());
    ASSERT_TRUE(run);
    EXPECT_NE(std::string::npos, run->GetLastBreakMessage().find("EVENT BREAK"))
        << run->GetLastBreakMessage();
    // After the run the unit's combination is off again; the stored one stays.
    EXPECT_EQ(0, Unit().combination);
    EXPECT_EQ(4, events->StoredCombination());

    ASSERT_EQ(1, events->ReadTrace());
    ASSERT_EQ(1u, events->TraceList().size());
    const TraceItem& item = events->TraceList().front();
    EXPECT_EQ(0, item.kind);
    EXPECT_EQ(2, item.direction);
    EXPECT_EQ(0x12, item.value);
    EXPECT_EQ(0, item.event);

    // Without the combination the program runs on to the address-match channel.
    ASSERT_EQ(1, events->SetCombination(0));
    SetChannel(0, kSecondNop);
    Go();
    EXPECT_EQ(kSecondNop, Pc());
}

TEST_F(EventRunTest, AFullBranchTraceStopsGoWithTheTraceFullBreak) {
    Connect();
    ASSERT_EQ(1, Controller()->SetTraceCondition(0, 0, 2, 0, 1, 1));
    Go();
    auto* run = dynamic_cast<CEmulatorExecBase*>(Target()->GetExec());
    ASSERT_TRUE(run);
    EXPECT_NE(std::string::npos, run->GetLastBreakMessage().find("TRACE FULL")) << run->GetLastBreakMessage();
    ASSERT_EQ(1, Controller()->ReadTrace());
    EXPECT_EQ(size_t(Controller()->GetTraceSize()), Controller()->TraceList().size());
    EXPECT_EQ(int(kLoop), Controller()->TraceList().back().value); // the loop's jump to itself
}

// The breakpoint window's event tab: its rows show the controller's settings, its edit hands what the
// Event Setting window holds to the controller, and the next Go breaks on the event so set.
TEST_F(EventRunTest, TheBreakpointWindowsEventTabShowsAndSetsTheEventBreak) {
    Connect();
    host::BreakWindow& window = ide.breakWindow;
    EXPECT_EQ((std::vector<std::string>{"Breakpoint", "Breakcondition", "Eventcondition"}), window.Tabs());
    using Row = std::vector<std::string>;
    const auto rows = [&] {
        std::vector<Row> texts;
        for (const host::BreakWindowRow& r : window.Items(2))
            texts.push_back({std::to_string(r.number), r.type, std::to_string(r.state), r.condition, r.action});
        return texts;
    };
    EXPECT_EQ((std::vector<Row>{{"0", "Event A", "1", "(addr)==0x000000", "WRITE"},
                                {"1", "Event B", "1", "(addr)==0x000000", "WRITE"},
                                {"2", "Break Condition", "2", "", "Break"},
                                {"3", "Trace Condition", "1", "Branch trace: from [Go] to [Break]", "Trace"}}),
              rows());

    // An index below 0 stands for the first row; past the last row there is no record.
    const auto rowType = [&](int index) {
        BreakWindowItem* item = nullptr;
        const HRESULT hr = window.Client()->GetItemText(2, index, &item);
        std::string type = item ? platform::BstrToAnsi(item->typeText) : "";
        if (item)
            for (BSTR text : {item->typeText, item->text1, item->text2, item->conditionText, item->actionText})
                SysFreeString(text);
        return std::make_pair(hr, type);
    };
    EXPECT_EQ(std::make_pair(S_OK, std::string("Event A")), rowType(-5));
    EXPECT_EQ(std::make_pair(HRESULT(0x80042012), std::string()), rowType(4));

    // No window while the IDE sees the target run (from its run-starting event to its run-stopped
    // event), nor without the IDE's run-state service.
    const CHostEvent starting(HostEventRunStarting), stopped(HostEventRunStopped);
    ide.host.PostEvent(starting.GetRecord());
    EXPECT_EQ(S_FALSE, window.Edit(2, 0));
    ide.host.PostEvent(stopped.GetRecord());
    ide.host.RemoveService(IID_IZRunStateService);
    EXPECT_EQ(S_FALSE, window.Edit(2, 0));
    EXPECT_TRUE(ui.Dialogs().empty() || ui.Dialogs().back().templateId != CEventSettingDlg::IDD);
    ide.host.AddService(IID_IZRunStateService, &ide.runState);

    using Dlg = CEventSettingDlg;
    ui.OnDialog(Dlg::IDD, [](platform::DialogActor& d) {
        d.Type(Dlg::IDC_ADDRESS_A, "1400").Type(Dlg::IDC_DATA, "12").Pick(Dlg::IDC_SIZE_A, "BYTE");
        d.Pick(Dlg::IDC_ACCESS_A, "WRITE").Type(Dlg::IDC_ADDRESS_B, "1401").Pick(Dlg::IDC_ACCESS_B, "READ");
        d.Pick(Dlg::IDC_BREAK, "Event A").Pick(Dlg::IDC_TYPE, "Data Trace").Pick(Dlg::IDC_PICK_UP, "Event A or B");
        d.Click(IDOK);
    });
    ASSERT_EQ(S_OK, window.Edit(2, 0));
    EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
    EXPECT_EQ(0, Unit().combination) << "stopped: the controller only stores";
    EXPECT_EQ((std::vector<Row>{{"0", "Event A", "1", "(addr)==0x001400 &&&& (data)==0x12", "WRITE"},
                                {"1", "Event B", "1", "(addr)==0x001401", "READ"},
                                {"2", "Break Condition", "1", "Event [A]", "Break"},
                                {"3", "Trace Condition", "1", "Data trace: Pick up [A or B] from [Go] to [Break]", "Trace"}}),
              rows());
    Go();
    EXPECT_EQ(kAfterStore, Pc());

    // A person at the console reaches the same tab.
    std::ostringstream out;
    host::Console console(ide, out);
    EXPECT_EQ(host::Outcome::Done, console.RunLine("breakwindow"));
    EXPECT_EQ(host::Outcome::Done, console.RunLine("breakwindow 2"));
    EXPECT_EQ(host::Outcome::Done, console.RunLine("breakitem caps 2 1"));
    EXPECT_EQ(host::Outcome::Failed, console.RunLine("breakitem remove 2 0"));
    const std::string shown = out.str();
    for (const char* part : {"tab 2: Eventcondition", " 2 enabled  0x00000000 Break Condition | Event [A] | Break",
                             "capabilities: 2", "0x80042001"})
        EXPECT_NE(std::string::npos, shown.find(part)) << part << "\n" << shown;

    // Cancel hands nothing over.
    ui.OnDialog(Dlg::IDD, [](platform::DialogActor& d) {
        d.Pick(Dlg::IDC_BREAK, "None").Click(IDCANCEL);
    });
    ASSERT_EQ(S_OK, window.Edit(2, 3));
    EXPECT_EQ(4, Controller()->StoredCombination());
}

TEST_F(EventRunTest, TheSecondKindsEventTabHasThreeRowsAndPicksUpTheBranchSources) {
    Plug("B1X-106M");
    Connect();
    host::BreakWindow& window = ide.breakWindow;
    std::vector<std::string> types;
    for (const host::BreakWindowRow& r : window.Items(2))
        types.push_back(r.type + " | " + r.condition);
    EXPECT_EQ((std::vector<std::string>{
                  "Event A | (addr)==0x000000", "Break Condition | ",
                  "Trace Condition | Branch trace: Pick up [Branch Source and Destination PC] from [Go] to [Break]"}),
              types);
    using Dlg = CEventSettingDlgEx;
    ui.OnDialog(Dlg::IDD, [](platform::DialogActor& d) {
        d.Type(Dlg::IDC_ADDRESS_A, "1400").Pick(Dlg::IDC_ACCESS_A, "WRITE").Pick(Dlg::IDC_BREAK, "Event A");
        d.Click(Dlg::IDC_SOURCE_ONLY).Click(IDOK);
    });
    ASSERT_EQ(S_OK, window.Edit(2, 0));
    EXPECT_EQ(1, Controller()->StoredTraceCondition().type);
    const std::vector<host::BreakWindowRow> rows = window.Items(2);
    ASSERT_EQ(3u, rows.size()) << "the fourth index has no record";
    EXPECT_EQ("Branch trace: Pick up [Branch Source PC] from [Go] to [Break]", rows[2].condition);
    Go();
    EXPECT_EQ(kAfterStore, Pc());
}

TEST_F(EventRunTest, TheSecondKindConnectsWithItsOwnControllerAndBreaksOnEventA) {
    Plug("B1X-106M");
    Connect();
    CEventTraceController* events = Controller();
    EXPECT_TRUE(dynamic_cast<CEventTraceControllerEx*>(events));
    EXPECT_EQ((std::vector<uint8_t>{0x50, 0x52, 0x53, 0x54}), Unit().commands);
    EXPECT_EQ(0x1F000u + 0x396, Unit().trace.bufferAddress); // its firmware information leaves section SWTI's
    ASSERT_EQ(1, events->SetEvent(0, 0, 1, 2, kData, 0x12, 0, 0xFF, ""));
    ASSERT_EQ(1, events->SetCombination(4));
    Go();
    EXPECT_EQ(kAfterStore, Pc());
}

TEST_F(EventRunTest, ARefusedDebugUnitFailsTheConnection) {
    {
        auto hold = device->Lock();
        board->Events()->ForceStatus(0x50, 0x4249);
    }
    EXPECT_EQ(E_FAIL, Initialize());
    EXPECT_FALSE(Controller());
}

} // namespace
