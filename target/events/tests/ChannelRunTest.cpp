// The break-condition channels of a four-channel device of protocol type 1 (B1X-304) against the
// simulated board: a program-fetch condition stops Go, BC3's data condition stops the program's
// write of its byte and nothing else, and a condition set while the program runs takes effect at
// once (the target is suspended, the hardware reprogrammed and the run resumed).
#include <chrono>
#include <cstring>
#include <thread>

#include "target/events/EventPointStore.h"
#include "target/events/BreakConditionManager.h"
#include "target/events/BreakConditionSheet.h"
#include "target/events/tests/ChannelRunSupport.h"

namespace {
namespace channel_run_test {

using namespace channeltest;

class ChannelRunTest : public ChannelRun {
protected:
    void SetUp() override {
        ChannelRun::SetUp();
        if (HasFatalFailure()) return;
        manager = TheBreakConditionManager();
        ASSERT_TRUE(manager);
    }
    void Halt() {
        const size_t stops = Stops();
        ASSERT_EQ(S_OK, exec->Halt());
        ASSERT_TRUE(WaitForStops(stops + 1));
    }
    // BC3 watches the byte written to kData.
    void SetDataBreak(DWORD data, int direction) {
        CSetBc2& page = manager->GetSheet(2)->m_page2;
        page.m_bAddressDontCare = 0;
        page.m_nAddressKind = 0;
        page.m_dwAddress = kData;
        page.m_bDataDontCare = 0;
        page.m_dwData = data;
        page.m_nDirection = direction;
        // Enabling puts the event point store's records into the sheets first: they take the page.
        if (CEventPointStore* store = TheEventPointStore()) store->ReadFromConditionSheets();
        manager->EnableChannel(2, 1);
    }

    CBreakConditionManager* manager = nullptr;
};

// Each channel's address-match unit: BC1 and BC2 on the first enable register, BC3 and BC4 on the
// second, which fires only with the address-break unit enabled.
TEST_F(ChannelRunTest, AProgramFetchConditionStopsGo) {
    for (int channel : {0, 1, 3}) {
        SCOPED_TRACE(channel);
        registers[kPc] = kStart;
        ASSERT_EQ(0, manager->AddChannelAtAddress(channel, kAfterStore, 0));
        const size_t stops = Stops();
        ASSERT_EQ(S_OK, exec->Go());
        ASSERT_TRUE(WaitForStops(stops + 1));
        EXPECT_EQ(kAfterStore, Pc());
        EXPECT_FALSE(Runner().running);
        manager->ClearChannel(channel, 1);
    }
}

// Only the write of the watched byte stops the program, right after the storing instruction.
TEST_F(ChannelRunTest, BC3StopsOnTheProgramsWriteOfItsByte) {
    const struct {
        DWORD data;
        int direction;
        bool stops;
    } cases[] = {{5, 2, true}, {6, 2, false}, {5, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.data << " " << c.direction);
        registers[kPc] = kStart;
        SetDataBreak(c.data, c.direction);
        const size_t stops = Stops();
        ASSERT_EQ(S_OK, exec->Go());
        if (c.stops) {
            ASSERT_TRUE(WaitForStops(stops + 1));
            EXPECT_EQ(kAfterStore, Pc());
        } else {
            WaitUntilRunning();
            EXPECT_EQ(kLoop, Runner().pc);
            Halt();
        }
    }
}

TEST_F(ChannelRunTest, AConditionSetWhileRunningTakesEffectAtOnce) {
    const size_t stops = Stops();
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    const size_t runs = Runner().runs.size();
    ASSERT_EQ(0, manager->SetAtAddress(-1, kLoop, 0));
    ASSERT_TRUE(WaitForStops(stops + 1));
    EXPECT_EQ(kLoop, Pc());
    EXPECT_GT(Runner().runs.size(), runs) << "resumed with the new condition";
}

// A download ends with every usable channel re-applied to the command engine's edit table.
TEST_F(ChannelRunTest, ADownloadReappliesTheChannels) {
    ASSERT_EQ(0, manager->SetAtAddress(-1, kAfterStore, 0));
    // The store reads the sheets back after every change it makes through the manager: it holds what the
    // download re-applies.
    if (CEventPointStore* store = TheEventPointStore()) store->ReadFromConditionSheets();
    std::memset(&EmulatorEventTable::edit[0], 0, sizeof EmulatorEventTable::edit[0]);
    auto* server = dynamic_cast<CEmulatorMemoryBase*>(Target()->GetMemory());
    ASSERT_TRUE(server);
    ASSERT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    ASSERT_EQ(S_OK, memory->WriteMemory(kStart, kStart + DWORD(kProgram.size()) - 1, 1, kProgram.data()));
    ASSERT_EQ(S_OK, server->NotifyDownload(VARIANT_FALSE));
    EXPECT_EQ(1u, EmulatorEventTable::edit[0].field[kChannelEnabled]);
    EXPECT_EQ(kAfterStore, EmulatorEventTable::edit[0].field[kChannelAddress]);
    registers[kPc] = kStart; // the download ends with a CPU reset
    const size_t stops = Stops();
    ASSERT_EQ(S_OK, exec->Go());
    ASSERT_TRUE(WaitForStops(stops + 1));
    EXPECT_EQ(kAfterStore, Pc());
}

} // namespace channel_run_test
} // namespace
