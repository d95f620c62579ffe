// The run control on the event-controller device: a go to addresses ends at its own addresses, with
// the on-chip unit's event breaks left out of that run.
#include "target/events/tests/EventRunSupport.h"

#include "common/ComUtils.h"

namespace {

using namespace eventtest;

class EventDeviceRunTest : public EventRun {};

TEST_F(EventDeviceRunTest, GoToAddressesRunsPastAnEventBreakToItsAddress) {
    Connect();
    CEventTraceController* events = Controller();
    // Event A on the program's write, set to break: a plain go stops after the store.
    ASSERT_EQ(1, events->SetEvent(0, 0, 1, 2, kData, 0x12, 0, 0xFF, "data"));
    ASSERT_EQ(1, events->SetCombination(4));
    Go();
    ASSERT_EQ(kAfterStore, Pc());

    registers[kPc] = kStart;
    registers[16] = kStackTop;
    registers[17] = kStackTop;
    CDWordArray addresses;
    addresses.Add(kSecondNop);
    VARIANT list;
    VariantInit(&list);
    CComUtils::DWordArrayToVariant(&addresses, &list);
    stopsBefore = Stops();
    ASSERT_EQ(S_OK, exec->GoToAddresses(0, &list, 1, 0));
    VariantClear(&list);
    WaitForStop();
    EXPECT_EQ(kSecondNop, Pc());
    auto* run = dynamic_cast<CEmulatorExecBase*>(Target()->GetExec());
    ASSERT_TRUE(run);
    EXPECT_EQ(std::string::npos, run->GetLastBreakMessage().find("EVENT BREAK")) << run->GetLastBreakMessage();
    EXPECT_EQ(4, events->StoredCombination()) << "the event break stays set for later runs";
}

// A step over a call runs to a temporary break behind it with the unit's event breaks left out.
// After the stop the unit is the IDE's to set again: a change made while stopped is only stored,
// for the next run.
TEST_F(EventDeviceRunTest, AfterAStepOverACallTheUnitTakesChangesAtTheNextRun) {
    Connect();
    CEventTraceController* events = Controller();
    registers[kPc] = kStart;
    registers[16] = kStackTop;
    registers[17] = kStackTop;
    stopsBefore = Stops();
    ASSERT_EQ(S_OK, exec->StepOver());
    WaitForStop();
    ASSERT_EQ(kAfterCall, Pc());
    const int combination = Unit().combination;
    ASSERT_NE(4, combination);
    EXPECT_EQ(1, events->SetCombination(4));
    EXPECT_EQ(combination, Unit().combination) << "stored only";
    EXPECT_EQ(4, events->StoredCombination());
}

} // namespace
