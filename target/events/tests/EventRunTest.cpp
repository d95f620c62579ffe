// The on-chip event unit end to end: the stand-in IDE connects the target to a simulated board of
// the event-controller device, and the run control's Go is stopped by an address-match channel or
// by event A with its break combination; the trace of the run is read back afterwards.
#include "target/events/tests/EventRunSupport.h"

#include <algorithm>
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
#include "target/component/ConnectionDialog.h"
#include "target/core/EmulatorExec.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/events/EventSettingDlg.h"
#include "target/events/EventTraceController.h"
#include "frame/HostDataStore.h"
#include "frame/HostEvent.h"
#include "target/events/BreakWindowClient.h"
#include "target/link/EmulatorSession.h"

namespace {
namespace event_run_test {

using namespace eventtest;

class EventRunTest : public EventRun {};

TEST_F(EventRunTest, AnAddressMatchChannelStopsGoAndTheBranchTraceIsReadAfterTheRun) {
    ASSERT_NO_FATAL_FAILURE(Connect());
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
    ASSERT_NO_FATAL_FAILURE(Connect());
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
    ASSERT_NO_FATAL_FAILURE(Connect());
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
    ASSERT_NO_FATAL_FAILURE(Connect());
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
    // The item's text escapes the ampersand for the list ("&&&&"); the window shows it as drawn.
    EXPECT_EQ((std::vector<Row>{{"0", "Event A", "1", "(addr)==0x001400 && (data)==0x12", "WRITE"},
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
    ASSERT_NO_FATAL_FAILURE(Connect());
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
    ASSERT_NO_FATAL_FAILURE(Connect());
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

// What the first kind's controller applies of the kept events, combination and channel records:
// each row loads one key over a session that holds event A; what cannot be carried is named and
// changes nothing.
TEST_F(EventRunTest, AKeptValueIsAppliedOnlyAsTheControllerCarriesIt) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    CBreakWindowClient client(&ide.host);
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> keys;
        size_t notCarried;
    } rows[] = {
        // The data of a byte event is judged against a byte's range, of a word event a word's.
        {"byte data within a byte", {{"T_EVENT_EVA", "0,1,2,600,ff,0,ff,"}}, 0},
        {"byte data past a byte", {{"T_EVENT_EVA", "0,1,2,600,100,0,ff,"}}, 1},
        {"word data past a byte", {{"T_EVENT_EVA", "0,2,2,600,100,0,ffff,"}}, 0},
        {"word data past a word", {{"T_EVENT_EVA", "0,2,2,600,10000,0,ffff,"}}, 1},
        // A combination is not applied while an event it uses is not.
        {"A or B over a damaged B", {{"T_EVENT_EVB", "1,garbled"}, {"T_EVENT_BREAK", "5"}}, 1},
        {"B -> A over an uncarried B", {{"T_EVENT_EVB", "1,0,9,600,0,0,0,"}, {"T_EVENT_BREAK", "7"}}, 2},
        {"A alone over a damaged B", {{"T_EVENT_EVB", "1,garbled"}, {"T_EVENT_BREAK", "4"}}, 0},
        // The controller's channels take program-fetch conditions only; a channel is set or free,
        // on or off.
        {"a program fetch condition", {{"T_EVENT_BC1", "1,1,0,4004,1,0,1,0,0,0"}}, 0},
        {"an access condition", {{"T_EVENT_BC1", "1,1,0,4004,0,0,1,0,0,0"}}, 1},
        {"set neither 0 nor 1", {{"T_EVENT_BC1", "2,1,0,4004,1,0,1,0,0,0"}}, 1},
        {"enabled neither 0 nor 1", {{"T_EVENT_BC1", "1,-1,0,4004,1,0,1,0,0,0"}}, 1},
    };
    CHostDataStore base(&ide.data, "Work", "Proj", "base", CLSID_EmulatorTarget);
    ASSERT_EQ(S_OK, base.WriteStringEx("T_EVENT_EVA", "0,1,2,600,0,0,0,"));
    ASSERT_EQ(S_OK, base.WriteStringEx("T_EVENT_BREAK", "0"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from event A without data and no combination.
        ASSERT_EQ(S_OK, client.LoadWorkspace(&base));
        CHostDataStore data(&ide.data, "Work", "Proj", row.what, CLSID_EmulatorTarget);
        ASSERT_EQ(S_OK, data.WriteStringEx("T_EVENT_EVA", "0,1,2,600,0,0,0,"));
        ASSERT_EQ(S_OK, data.WriteStringEx("T_EVENT_BREAK", "0"));
        for (const auto& [key, value] : row.keys)
            ASSERT_EQ(S_OK, data.WriteStringEx(key, value));
        CHostDataStore reading(&ide.data, "Work", "Proj", row.what, CLSID_EmulatorTarget);
        EXPECT_EQ(S_OK, client.LoadWorkspace(&reading));
        EXPECT_EQ(row.notCarried, reading.NotCarried().size());
        const std::string combination = row.keys.back().first;
        if (combination == "T_EVENT_BREAK") {
            const int code = std::atoi(row.keys.back().second);
            EXPECT_EQ(row.notCarried ? 0 : code, Controller()->StoredCombination());
        }
        if (combination == "T_EVENT_EVA") {
            const EventCondition* a = Controller()->StoredEvent(0);
            ASSERT_TRUE(a);
            const bool applied = row.notCarried == 0;
            EXPECT_EQ(applied, a->data != 0) << a->data;
        }
    }
}

} // namespace event_run_test
} // namespace

namespace {
namespace event_run_test {

TEST_F(EventRunTest, AClickInTheEventAsmColumnSetsTheConditionThatStopsGo) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    host::ColumnTable& columns = ide.marginColumns.table;
    ASSERT_TRUE(columns.Named("Event") && columns.Named("Event - ASM")) << "made when the target initialised";
    ide.marginColumns.OpenView(host::kMarginDisassemblyView);
    ASSERT_EQ(S_OK, columns.Click("Event - ASM", host::kMarginDisassemblyView, 2, kSecondNop));
    EXPECT_EQ(std::vector<int>{1}, columns.Marks("Event - ASM", host::kMarginDisassemblyView, kSecondNop));
    Go();
    EXPECT_EQ(kSecondNop, Pc());
    EXPECT_EQ(kSecondNop, Unit().channels.at(0).address);
}

// A kept trace condition is applied at a session's load only where the device's kind offers its
// stop: the first kind stops the trace at a break or at an event combination, the second at a break
// or at event A. Any other stop is named as not applied and leaves the stored condition as it was.
class KeptTraceTest : public EventRun {
protected:
    void LoadEveryStop(CBreakWindowClient& client, const std::vector<int>& offeredStops) {
        CHostDataStore data(&ide.data, "Work", "Proj", "Trace", CLSID_EmulatorTarget);
        int stored = Controller()->StoredTraceCondition().stop;
        for (int stop = 0; stop <= 8; ++stop) {
            SCOPED_TRACE(stop);
            const std::string value = "0,0," + std::to_string(stop) + ",0,0";
            ASSERT_EQ(S_OK, data.WriteStringEx("T_EVENT_TRACE", value.c_str()));
            // Each load notes in its own store what it did not apply.
            CHostDataStore reading(&ide.data, "Work", "Proj", "Trace", CLSID_EmulatorTarget);
            EXPECT_EQ(S_OK, client.LoadWorkspace(&reading));
            const bool offered = std::find(offeredStops.begin(), offeredStops.end(), stop) != offeredStops.end();
            if (offered) stored = stop;
            EXPECT_EQ(stored, Controller()->StoredTraceCondition().stop);
            EXPECT_EQ(offered ? 0u : 1u, reading.NotCarried().size());
        }
    }
};

TEST_F(KeptTraceTest, TheFirstKindTakesAStopAtABreakOrAnEventCombination) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    CBreakWindowClient client(&ide.host);
    LoadEveryStop(client, {0, 2, 4, 5, 6, 7});
}

TEST_F(KeptTraceTest, TheSecondKindTakesAStopAtABreakOrEventA) {
    Plug("B1X-106M");
    ASSERT_NO_FATAL_FAILURE(Connect());
    CBreakWindowClientEx client(&ide.host);
    LoadEveryStop(client, {0, 2, 4});
}

} // namespace event_run_test
} // namespace
