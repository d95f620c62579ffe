// The trace window on the event-controller device: after a run with branch or data trace the IDE's
// trace window (and zorhost's `trace`) shows the controller's decoded trace as rows, with the
// instruction at each branch address and the address range of the event that took each data access;
// the rows go at the next run start and are read again after its stop.
#include <sstream>

#include "host/Console.h"
#include "target/events/TraceListProvider.h"
#include "target/events/tests/EventRunSupport.h"

namespace {
namespace trace_list_provider_test {

using namespace eventtest;

constexpr HRESULT kUnsupported = static_cast<HRESULT>(0x80042001);
const std::vector<std::string> kColumns = {"PTR", "IP", "Type", "Address", "Data", "Instruction"};

class TraceListProviderTest : public EventRun {
protected:
    std::vector<std::string> Rows() {
        std::vector<std::string> texts;
        for (const host::TraceRow& row : ide.traceWindow.Rows())
            texts.push_back(row.text);
        return texts;
    }
    size_t RunStarts() const { return EventsOf(HostEventRunStarting); }
    bool BoardRunning() {
        auto hold = device->Lock();
        return board->Runner().Snapshot().running;
    }
    void LoadTrace(const std::vector<uint32_t>& records, int pointer, bool wrapped) {
        auto hold = device->Lock();
        board->Events()->LoadTrace(records, pointer, wrapped);
    }
    void ForceStatus(uint8_t code, uint16_t status) {
        auto hold = device->Lock();
        board->Events()->ForceStatus(code, status);
    }
    // A data trace of what events A and B (or either, pickUp 1) take, up to the second NOP.
    void RunDataTrace(DWORD addressA, int bitsA, DWORD addressB, int bitsB) {
        ASSERT_EQ(1, Controller()->SetEvent(0, 1, 1, 2, addressA, 0, bitsA, 0, ""));
        ASSERT_EQ(1, Controller()->SetEvent(1, 1, 1, 2, addressB, 0, bitsB, 0, ""));
        ASSERT_EQ(1, Controller()->SetTraceCondition(2, 0, 0, 1, 0, 1));
        SetChannel(0, kSecondNop);
        Go();
    }
};

TEST_F(TraceListProviderTest, BranchRowsShowTheDistanceFromTheNewestAndTheInstructionThere) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    SetChannel(0, kSecondNop);
    Go();
    host::TraceWindow& window = ide.traceWindow;
    EXPECT_EQ("Trace", window.Title());
    EXPECT_EQ(kColumns, window.Columns());
    EXPECT_EQ(32, window.Capacity());
    const std::vector<std::string> rows = {
        "-000003\t0003\tBRANCH\t00001000\t\tCALL 01110",
        "-000002\t0002\tDESTINATION\t00001110\t\tRTS",
        "-000001\t0001\tBRANCH\t00001110\t\tRTS",
        "+000000\t0000\tDESTINATION\t00001003\t\tDB EB",
    };
    EXPECT_EQ(rows, Rows());
    const std::vector<host::TraceRow> read = window.Rows();
    ASSERT_EQ(4u, read.size());
    EXPECT_EQ(0, read[0].index);
    EXPECT_EQ(kStart, read[0].address);
    EXPECT_EQ(1u, read[0].codeFlag) << "branch rows are code";
    // The instruction bytes are read by the disassembler's longest instruction.
    for (const host::DisassemblerService::Call& call : ide.disassembler.Calls())
        EXPECT_EQ(host::DisassemblerService::kLongest, call.count);

    EXPECT_EQ((std::vector<LONG>{1, -1, 3, 2, -1, 5}), window.Roles());
    EXPECT_EQ((std::vector<short>{0, 0, 0, 0, 1, 0}), window.Flags()) << "the Data column of a branch trace";
    LONG role = 0;
    EXPECT_EQ(kUnsupported, window.Provider()->GetColumnAttribute(0, 6, &role));

    // zorhost's trace window, and its clear command: the rows stay gone until the next stop.
    std::ostringstream out;
    host::Console console{ide, out};
    EXPECT_EQ(host::Outcome::Done, console.RunLine("trace"));
    std::string shown = "[Trace] 4 of 32 records\nPTR\tIP\tType\tAddress\tData\tInstruction\n";
    for (const std::string& row : rows)
        shown += row + "\n";
    EXPECT_EQ(shown, out.str());
    EXPECT_EQ(host::Outcome::Done, console.RunLine("trace clear"));
    out.str("");
    EXPECT_EQ(host::Outcome::Done, console.RunLine("trace"));
    EXPECT_EQ("[Trace] 0 of 32 records\nPTR\tIP\tType\tAddress\tData\tInstruction\n", out.str());
    EXPECT_EQ((std::vector<short>{0, 0, 0, 0, 0, 0}), window.Flags()) << "no records, no flag";
}

TEST_F(TraceListProviderTest, DataRowsShowTheDataAndTheRangeOfTheEventsThatTookThem) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The program writes 0x12 to 1400, then 0x00 to 1401.
    const struct {
        const char* what;
        DWORD addressA;
        int bitsA;
        DWORD addressB;
        int bitsB;
        std::vector<std::string> rows;
    } cases[] = {
        {"A alone, then both: their overlap", 0x1400, 1, 0x1401, 0,
         {"-000001\t\tWRITE\t001400-001401\t12\t", "+000000\t\tWRITE\t001401\t00\t"}},
        {"A, then B, each one address", 0x1400, 0, 0x1401, 0,
         {"-000001\t\tWRITE\t001400\t12\t", "+000000\t\tWRITE\t001401\t00\t"}},
        {"both ranges hold both", 0x1400, 8, 0x1400, 1,
         {"-000001\t\tWRITE\t001400-001401\t12\t", "+000000\t\tWRITE\t001400-001401\t00\t"}},
    };
    for (const auto& c : cases) {
        RunDataTrace(c.addressA, c.bitsA, c.addressB, c.bitsB);
        EXPECT_EQ(c.rows, Rows()) << c.what;
        EXPECT_EQ((std::vector<short>{0, 0, 0, 0, 0, 0}), ide.traceWindow.Flags()) << c.what;
        const std::vector<host::TraceRow> read = ide.traceWindow.Rows();
        ASSERT_FALSE(read.empty());
        EXPECT_EQ(0u, read[0].codeFlag) << "data rows are not disassembled";
    }

    // A word write of event A and a byte read of event B, as the buffer may hold them.
    RunDataTrace(0x1230, 4, 0x2000, 0);
    LoadTrace({0x19123400, 0x2400AB00}, 2, false);
    EXPECT_EQ((std::vector<std::string>{"-000001\t\tWRITE\t001230-00123F\t1234\t", "+000000\t\tREAD\t002000\tAB\t"}),
              Rows());
}

TEST_F(TraceListProviderTest, TheRowsGoAtTheNextRunStartAndTheNewStopsRowsAreRead) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    SetChannel(0, kSecondNop);
    Go();
    ASSERT_EQ(4u, Rows().size());

    // Without the channel the program runs on in its loop; the window shows nothing meanwhile.
    EmulatorEventTable::edit[0] = {};
    const size_t starts = RunStarts();
    StartGo();
    // The run start is told to the IDE before the program starts on the board.
    auto* run = dynamic_cast<CEmulatorExecBase*>(Target()->GetExec());
    ASSERT_TRUE(run);
    // A halt counts once the run control waits for the stop.
    ASSERT_TRUE(targettest::WaitAsTheIde([&] { return RunStarts() > starts && BoardRunning() && run->IsWaiting(); },
                                         kWaitMs));
    EXPECT_TRUE(Rows().empty()) << "emptied at the run start, not read while running";
    ASSERT_EQ(S_OK, exec->Halt());
    WaitForStop();
    // The loop's jump to itself filled and wrapped the buffer: its newest records, oldest first.
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(32u, rows.size());
    EXPECT_EQ("-000031\t0031\tBRANCH\t0000100D\t\tJMP 0100D", rows.front());
    EXPECT_EQ("+000000\t0000\tDESTINATION\t0000100D\t\tJMP 0100D", rows.back());
}

TEST_F(TraceListProviderTest, AFailedTraceReadShowsNoRows) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    SetChannel(0, kSecondNop);
    Go();
    ASSERT_EQ(4u, Rows().size());
    // The controller keeps the last trace it read when a read fails: the window shows none of it.
    Go();
    ForceStatus(0x56, 0x4249);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(4u, Controller()->TraceList().size());
    EXPECT_EQ(32, ide.traceWindow.Capacity());
}

// Without a controller (before the target connects) the provider has no rows and the trace size of
// its own.
TEST(TraceListProviderAlone, WithoutAControllerThereAreNoRows) {
    host::ComponentHost host;
    CTraceListProvider provider(&host);
    EXPECT_EQ(64, provider.GetCapacity());
    LONG count = -1;
    EXPECT_EQ(S_OK, provider.GetCount(0, 1, 0, &count));
    EXPECT_EQ(0, count);
    short flag = -1;
    EXPECT_EQ(S_OK, provider.GetColumnFlag(0, 4, &flag));
    EXPECT_EQ(0, flag);
}

} // namespace trace_list_provider_test
} // namespace
