// The run control on the event-controller device: a go to addresses, or a go in the go option
// without breaks, runs with the on-chip unit's event breaks left out of that run.
#include "target/events/tests/EventRunSupport.h"

#include <functional>
#include <vector>

#include "common/ComUtils.h"
#include "target/settings/RunOptions.h"

namespace {
namespace event_device_run_test {

using namespace eventtest;
// Batched with the run tests, whose own names of these come in at file scope.
using eventtest::kAfterCall;
using eventtest::kPc;
using eventtest::kStackTop;
using eventtest::kStart;
using eventtest::kWaitMs;

class EventDeviceRunTest : public EventRun {};

TEST_F(EventDeviceRunTest, GoToAddressesRunsPastAnEventBreakToItsAddress) {
    ASSERT_NO_FATAL_FAILURE(Connect());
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

// Only the go option without breaks (1) starts the run with the unit's event breaks off, and runs
// past the event break; every other go option starts the unit with its breaks and stops there.
TEST_F(EventDeviceRunTest, OnlyTheGoOptionWithoutBreaksStartsTheUnitWithItsEventBreaksOff) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    CEventTraceController* events = Controller();
    ASSERT_EQ(1, events->SetEvent(0, 0, 1, 2, kData, 0x12, 0, 0xFF, "data"));
    ASSERT_EQ(1, events->SetCombination(4));
    // The sequential go options need the break-condition channels before their last; these
    // addresses are never reached.
    for (int n = 0; n < 4; ++n)
        SetChannel(n, 0x1700 + DWORD(n));
    // The unit's break combination as each run command reaches the emulator.
    std::vector<int> atRun;
    sim::Emulator& firmware = device->Firmware();
    sim::Emulator::LinkHandler inner;
    {
        auto hold = device->Lock();
        inner = firmware.GetLinkHandler();
        firmware.SetLinkHandler([&, inner](const sim::Bytes& packet) {
            if (packet.size() > 3 && packet[2] == 0x5A && packet[3] == 0x21)
                atRun.push_back(board->Events()->Snapshot().combination);
            return inner(packet);
        });
    }
    // Put back however the test ends: the go option outlives the test, and the handler holds its record.
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[&] {
        TheGoOption().mode = 0;
        auto hold = device->Lock();
        firmware.SetLinkHandler(inner);
    }};
    const auto runCommands = [&] {
        auto hold = device->Lock();
        return atRun;
    };
    auto* run = dynamic_cast<CEmulatorExecBase*>(Target()->GetExec());
    ASSERT_TRUE(run);
    const struct {
        int option;
        bool breaks;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, true}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        {
            auto hold = device->Lock();
            atRun.clear();
        }
        TheGoOption().mode = c.option;
        StartGo();
        ASSERT_TRUE(targettest::WaitAsTheIde([&] { return !runCommands().empty(); }, kWaitMs));
        // Checked before the run is waited for: a run that does not stop would hold the test.
        ASSERT_EQ(c.breaks ? 4 : 0, runCommands().front());
        if (c.breaks) {
            WaitForStop();
            EXPECT_EQ(kAfterStore, Pc());
        } else {
            ASSERT_TRUE(targettest::WaitAsTheIde([&] { return run->IsWaiting(); }, kWaitMs));
            ASSERT_EQ(S_OK, exec->Halt());
            WaitForStop();
        }
        EXPECT_EQ(c.breaks, run->GetLastBreakMessage().find("EVENT BREAK") != std::string::npos)
            << run->GetLastBreakMessage();
    }
    EXPECT_EQ(4, events->StoredCombination()) << "the event break stays set";
}

// A step over a call runs to a temporary break behind it with the unit's event breaks left out.
// After the stop the unit is the IDE's to set again: a change made while stopped is only stored,
// for the next run.
TEST_F(EventDeviceRunTest, AfterAStepOverACallTheUnitTakesChangesAtTheNextRun) {
    ASSERT_NO_FATAL_FAILURE(Connect());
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

} // namespace event_device_run_test
} // namespace
