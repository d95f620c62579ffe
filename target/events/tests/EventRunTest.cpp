// The on-chip event unit end to end: the stand-in IDE connects the target to a simulated board of
// the event-controller device, and the run control's Go is stopped by an address-match channel or
// by event A with its break combination; the trace of the run is read back afterwards.
#include "target/events/tests/EventRunSupport.h"

namespace {

using namespace eventtest;
using EventRunTest = EventRunFixture;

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
