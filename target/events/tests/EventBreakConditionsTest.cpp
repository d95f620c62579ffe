// The program-counter break conditions of the event-controller devices: what a set, clear and enable
// leave in the edit table, what the IDE hears (the echoed command lines, the breakpoints event), the
// address test against the device's layout and the memory-extension ranges, and when applying copies the
// edit table into the transfer table.
#include <cstring>
#include <string>
#include <vector>

#include "platform/ide/Services.h"
#include "target/core/BreakpointTable.h"
#include "target/core/MemoryCommandSet.h"
#include "target/core/MemoryLockScope.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/events/EventBreakConditions.h"
#include "target/link/RunCommands.h"
#include "target/events/tests/FixedMemoryRange.h"
#include "frame/HostEvent.h"
#include "target/settings/MemoryExtension.h"
#include "target/core/TargetPlatform.h"

namespace {

// Answers the run-state query with a value the test chooses. The object lives on the test's stack,
// so the reference counting is a stub and a Release by the host deletes nothing.
struct RunState : IZRunStateService {
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    // Running is reported by the HRESULT alone: S_OK for a running target, E_FAIL for a stopped
    // one.
    HRESULT IsTargetRunning() override { return running ? S_OK : E_FAIL; }
    bool running = true;
};

// Runs the conditions object on a described device and a recording host, with no simulated board.
// The edit table, the extension tables and the device description are global, so the fixture puts
// them into a known state around each test.
class EventBreakConditionsTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        DeviceDescription& d = TheDevice();
        d.swti = 1;
        // Four channels, numbered 0 to 3 in the calls and 1 to 4 in the echoed command lines.
        d.addrBreak = 4;
        // The last valid address, itself included: 0xFFFFF is accepted and 0x100000 refused.
        d.maxAddr = 0xFFFFF;
        d.protocolType = 1;
        // The tests below are of the range and the memory-extension ranges (where the device has
        // memory has its own test).
        targettest::GiveMemoryEverywhere(d);
        EmulatorEventTable::Reset();
        ResetMemoryExtensionTables();
        ide.recorder.recording = true;
        // Comes last, so that events raised during the setup are not counted by the tests.
        ide.host.ClearRecord();
    }
    void TearDown() override {
        EmulatorEventTable::Reset();
        ResetMemoryExtensionTables();
        TargetTest::TearDown();
    }
    // Counts breakpoints events that were posted; one delivered in another way does not count.
    int Notifications() const {
        int n = 0;
        for (const host::EventRecord& e : ide.host.Events())
            if (e.id == HostEventBreakpointsChanged && e.posted) ++n;
        return n;
    }
    // Drops both the echoed lines and the events, so that the next checks see only what the next
    // call causes.
    void Forget() {
        ide.recorder.lines.clear();
        ide.host.ClearRecord();
    }
    // Compares the whole record, text included, so that a leftover in a field no test names is
    // found too.
    static bool Zeroed(const EventChannelRecord& r) {
        const EventChannelRecord zero{};
        return std::memcmp(&r, &zero, sizeof r) == 0;
    }

    // Raises its events on the fixture's host, where Notifications counts them.
    CEventBreakConditions conditions{&ide.host};
};

TEST_F(EventBreakConditionsTest, SettingWritesAProgramCounterConditionOverTheWholeRecord) {
    // Index 2 is the third channel, which the echoed line below calls channel 3.
    EventChannelRecord& r = EmulatorEventTable::edit[2];
    std::memset(&r, 0x5A, sizeof r); // what the command engine left, its text included
    ASSERT_EQ(1, conditions.SetChannel(2, 0x1A2B));

    const std::vector<std::pair<int, DWORD>> fields = {
        {kChannelEnabled, 1}, {kChannelAddressKind, 2}, {kChannelAddress, 0x1A2B}, {kChannelData, 0},
        {kChannelBreakBefore, 1}, {kChannelAccess, 10}, {kChannelBusMaster, 0}, {kChannelAddressOption, 0},
        {kChannelDataMask, 0}, {kChannelPassCount, 0}};
    for (auto [field, value] : fields)
        EXPECT_EQ(value, r.field[field]) << "field " << field;
    EXPECT_EQ(0, r.text[0]);
    // Writing only a terminator at the start of the text would leave 0x5A in its last byte.
    EXPECT_EQ(0, r.text[kChannelTextSize - 1]);
    EXPECT_EQ(std::vector<std::string>{"breakcondition_set channel 3 address 0x1a2b pcbefore"}, ide.recorder.lines);
    EXPECT_EQ(1, Notifications());
    EXPECT_TRUE(Zeroed(EmulatorEventTable::transfer[2])) << "setting does not apply";

    unsigned address = 0;
    int enabled = 0;
    ASSERT_EQ(1, conditions.GetChannel(2, &address, &enabled));
    EXPECT_EQ(0x1A2Bu, address);
    EXPECT_EQ(1, enabled);
}

// The device's layout alone says where a condition may stand: a narrower range the IDE's memory
// map serves is no limit of the channels.
TEST_F(EventBreakConditionsTest, SettingRefusesChannelsOutsideTheCountAndAddressesOutsideTheDevice) {
    struct Case {
        int channel;
        unsigned address;
        bool range; // the IDE serves the memory map's range 0x400..0x3FFFF
        // Serves as the return value and as the expected number of events and echoed lines: a
        // refused set is silent, an accepted one makes one of each.
        int result;
    };
    // With the IDE's range served, 0x3FF and 0x40000 lie just outside it and are still accepted,
    // while 0x100000 is refused because it exceeds the device's last address.
    const Case cases[] = {
        {-1, 0x1000, false, 0}, {4, 0x1000, false, 0},     {3, 0x1000, false, 1},
        {0, 0, false, 1},       {0, 0xFFFFF, false, 1},    {0, 0x100000, false, 0},
        {0, 0x3FF, true, 1},    {0, 0x400, true, 1},       {0, 0x3FFFF, true, 1},
        {0, 0x40000, true, 1},  {0, 0x100000, true, 0},
    };
    FixedMemoryRange range(0x400, 0x3FFFF);
    for (const Case& c : cases) {
        // Every case starts from an empty table; otherwise a channel set by an earlier case would
        // spoil the zero check of a refused one.
        EmulatorEventTable::Reset();
        Forget();
        if (c.range)
            ide.host.AddService(IID_IZTMemoryRange, &range);
        else
            ide.host.RemoveService(IID_IZTMemoryRange);
        const std::string label = std::to_string(c.channel) + " at " + std::to_string(c.address);
        EXPECT_EQ(c.result, conditions.SetChannel(c.channel, c.address)) << label;
        // IsValidAddress judges the address alone, so the channel bounds are added here. For
        // channel 4 at 0x1000 the address is valid, but 4 < 4 is false and the expected result is
        // 0.
        EXPECT_EQ(c.result, conditions.IsValidAddress(c.address) == 1 && c.channel >= 0 && c.channel < 4) << label;
        EXPECT_EQ(c.result, Notifications()) << label;
        EXPECT_EQ(size_t(c.result), ide.recorder.lines.size()) << label;
        if (!c.result) {
            // Looks at the whole table, not just the device's four channels, so that a refused set
            // that wrote to another row is found.
            for (int n = 0; n < kEventChannels; ++n)
                EXPECT_TRUE(Zeroed(EmulatorEventTable::edit[n])) << label;
        }
    }
}

TEST_F(EventBreakConditionsTest, ClearingAndEnablingActOnlyOnSetChannels) {
    // An unset channel: clearing is a quiet success, enabling a refusal.
    EXPECT_EQ(1, conditions.ClearChannel(1));
    EXPECT_EQ(0, conditions.EnableChannel(1, 1));
    // A channel outside the count is refused, unlike the unset channel 1 above, whose clearing
    // succeeds.
    EXPECT_EQ(0, conditions.ClearChannel(4));
    EXPECT_TRUE(ide.recorder.lines.empty());
    EXPECT_EQ(0, Notifications());

    ASSERT_EQ(1, conditions.SetChannel(1, 0x2000));
    Forget();
    // The value passed in, the value expected in the record and the echoed line.
    struct Step {
        int enable;
        DWORD stored;
        const char* echo;
    };
    // Only 1 enables. The 2 is stored as 0 and echoed as a disable, so the argument is not a plain
    // nonzero test.
    for (const Step& s : {Step{0, 0, "breakcondition_enable disable channel 2"},
                          Step{1, 1, "breakcondition_enable enable channel 2"},
                          Step{2, 0, "breakcondition_enable disable channel 2"}}) {
        Forget();
        ASSERT_EQ(1, conditions.EnableChannel(1, s.enable));
        EXPECT_EQ(s.stored, EmulatorEventTable::edit[1].field[kChannelEnabled]) << s.enable;
        // Disabling keeps the address, so that enabling the channel again needs no new set.
        EXPECT_EQ(0x2000u, EmulatorEventTable::edit[1].field[kChannelAddress]);
        EXPECT_EQ(std::vector<std::string>{s.echo}, ide.recorder.lines);
        EXPECT_EQ(1, Notifications());
    }
    unsigned address = 0;
    // Starts at a value that is neither 0 nor 1, so that the 0 read below must have been written
    // by GetChannel.
    int enabled = 7;
    ASSERT_EQ(1, conditions.GetChannel(1, &address, &enabled));
    EXPECT_EQ(0, enabled);

    Forget();
    // The last step left the channel disabled. It still counts as set, so clearing it empties the
    // record, echoes a line and raises an event.
    ASSERT_EQ(1, conditions.ClearChannel(1));
    EXPECT_TRUE(Zeroed(EmulatorEventTable::edit[1]));
    EXPECT_EQ(std::vector<std::string>{"breakcondition_clear channel 2"}, ide.recorder.lines);
    EXPECT_EQ(1, Notifications());
    address = 0x77;
    EXPECT_EQ(0, conditions.GetChannel(1, &address, &enabled));
    EXPECT_EQ(0x77u, address) << "outputs untouched";
}

TEST_F(EventBreakConditionsTest, WithoutRecordingTheChangeIsMadeAndNothingEchoed) {
    ide.recorder.recording = false;
    ASSERT_EQ(1, conditions.SetChannel(0, 0x1000));
    ASSERT_EQ(1, conditions.EnableChannel(0, 0));
    EXPECT_TRUE(ide.recorder.lines.empty());
    EXPECT_EQ(0u, EmulatorEventTable::edit[0].field[kChannelEnabled]);
    // One event for the set and one for the disable: the events do not depend on the recording.
    EXPECT_EQ(2, Notifications());
}

TEST_F(EventBreakConditionsTest, SearchesReportTheLowestChannelAndIgnoreOtherConditionKinds) {
    // Channel 0 holds an address condition of the command engine: not set for this class.
    EmulatorEventTable::edit[0].field[kChannelAddressKind] = 1;
    EmulatorEventTable::edit[0].field[kChannelAddress] = 0x3000;
    EmulatorEventTable::edit[0].field[kChannelEnabled] = 1;
    ASSERT_EQ(1, conditions.SetChannel(1, 0x3000));
    // Two channels may hold the same address; the second set is not refused as a duplicate.
    ASSERT_EQ(1, conditions.SetChannel(3, 0x3000));
    // Disables the lower of the two matches, to show that the search returns a disabled channel
    // and does not pass on to channel 3.
    ASSERT_EQ(1, conditions.EnableChannel(1, 0));

    int channel = -1, enabled = -1;
    ASSERT_EQ(1, conditions.FindChannelByAddress(0x3000, &enabled, &channel));
    EXPECT_EQ(1, channel);
    EXPECT_EQ(0, enabled);
    EXPECT_EQ(0, conditions.FindChannelByAddress(0x3001, &enabled, &channel));
    // Channels 1 and 3: the disabled one counts, the kind-1 record in channel 0 does not.
    EXPECT_EQ(2, conditions.CountSetChannels());
    // Channel 0 is reported free although it holds the kind-1 record, so a caller that sets the
    // channel found here replaces that record.
    ASSERT_EQ(1, conditions.FindFreeChannel(&channel));
    EXPECT_EQ(0, channel);

    // The kind-1 record is neither read, enabled nor cleared.
    unsigned address = 0;
    EXPECT_EQ(0, conditions.GetChannel(0, &address, &enabled));
    EXPECT_EQ(0, conditions.EnableChannel(0, 0));
    // Handled like an unset channel: clearing reports success and enabling refuses, and the
    // address stays as it was.
    EXPECT_EQ(1, conditions.ClearChannel(0));
    EXPECT_EQ(0x3000u, EmulatorEventTable::edit[0].field[kChannelAddress]);

    // The set takes over the kind-1 record. With channel 2 set as well, all four channels are in
    // use and none is free.
    ASSERT_EQ(1, conditions.SetChannel(0, 0x10));
    ASSERT_EQ(1, conditions.SetChannel(2, 0x20));
    EXPECT_EQ(0, conditions.FindFreeChannel(&channel));
    EXPECT_EQ(4, conditions.CountSetChannels());
}

TEST_F(EventBreakConditionsTest, TheChannelCountFollowsTheDeviceAndStaysWithinTheTable) {
    // A device value of 12 is cut to the table's 8. With a count of 0 the first set goes to
    // channel -1 and is refused like the one at the count.
    for (auto [addrBreak, count] : {std::pair{0u, 0}, {2u, 2}, {8u, 8}, {12u, 8}}) {
        TheDevice().addrBreak = addrBreak;
        EXPECT_EQ(count, conditions.GetChannelCount()) << addrBreak;
        EXPECT_EQ(count > 0 ? 1 : 0, conditions.SetChannel(count - 1, 0x100)) << addrBreak;
        EXPECT_EQ(0, conditions.SetChannel(count, 0x100)) << addrBreak;
    }
    TheDevice().addrBreak = 2;
    // The loop left channels 1 and 7 set, as the table is not reset between its passes. With a
    // count of 2 only channel 1 is counted.
    EXPECT_EQ(1, conditions.CountSetChannels()) << "channels above the count are not counted";
}

// A condition stops the program before an instruction: where the device has no memory, and in its
// I/O registers, none is ever fetched, and the channel is not set.
TEST_F(EventBreakConditionsTest, AddressesWithoutMemoryOrInTheIoRegistersAreRefused) {
    DeviceDescription& d = TheDevice();
    d.iio1 = {1, 0x000, 0x3FF};
    d.fir2 = {1, 0x400, 0x1FFF};
    d.flas = {1, 0x4000, 0xFFFF};
    // 0x300 lies in the I/O range, 0x2000 in the gap before 0x4000. 0x10000 is below the device's
    // last address and is refused only because no memory is there.
    for (auto [address, valid] : {std::pair{0x300u, 0}, {0x400u, 1}, {0x2000u, 0}, {0x4000u, 1}, {0xFFFFu, 1}, {0x10000u, 0}}) {
        EmulatorEventTable::Reset();
        EXPECT_EQ(valid, conditions.IsValidAddress(address)) << std::hex << address;
        EXPECT_EQ(valid, conditions.SetChannel(0, address)) << std::hex << address;
    }
}

TEST_F(EventBreakConditionsTest, MemoryExtensionRangesRefuseOnlyOnProtocolTwoWithoutTheFirstKind) {
    // The range is open (the processor's memory expansion) and leaves no chip flash under it.
    TheDevice().memExtMode = 1;
    McuModeRecord& mcu = TheMcuModeRecord();
    mcu.processorMode = 1;
    mcu.rangeCount = 1;
    mcu.rangeStart[0] = 0x40000;
    mcu.rangeEnd[0] = 0x7FFFF;
    struct Case {
        DWORD protocol;
        int swti;
        unsigned address;
        int valid;
    };
    // Both ends of the range belong to it: 0x40000 and 0x7FFFF are refused, their outer neighbours
    // 0x3FFFF and 0x80000 accepted. The same addresses pass with swti set or under another
    // protocol type.
    const Case cases[] = {
        {2, 0, 0x40000, 0}, {2, 0, 0x7FFFF, 0}, {2, 0, 0x3FFFF, 1}, {2, 0, 0x80000, 1},
        {2, 1, 0x40000, 1}, {2, 1, 0x7FFFF, 1}, {3, 0, 0x40000, 1}, {1, 0, 0x50000, 1},
    };
    for (const Case& c : cases) {
        TheDevice().protocolType = c.protocol;
        TheDevice().swti = c.swti;
        // Kept opposite to swti, so that the device described has exactly one of the two.
        TheDevice().miniSwti = !c.swti;
        EXPECT_EQ(c.valid, conditions.IsValidAddress(c.address)) << c.protocol << "/" << c.swti << " " << c.address;
    }
}

TEST_F(EventBreakConditionsTest, ApplyingCopiesTheChannelsOfARunningTargetInNormalExecutionOnly) {
    RunState runState;
    CTargetPlatform platform;
    // The global points at a local object, so it is set back to null before the test ends.
    TheTargetPlatform() = &platform;
    // The last two members default to a plain go, so only the step cases name them. The last case
    // keeps kRunGo and differs from the first by the pending flag alone.
    struct Case {
        const char* name;
        int mode;
        int service; // 0 missing, 1 running, 2 stopped
        bool copied;
        BYTE run = kRunGo;       // what the target runs
        uint16_t pending = 0;    // 1: the run of a call stepped over
    };
    const Case cases[] = {
        {"running", 0, 1, true},
        {"no run-state service", 0, 0, true},
        {"stopped", 0, 2, false},
        {"another execution mode", 1, 1, false},
        // A step's run holds the step's own record: the conditions wait for the next go.
        {"a step", 0, 1, false, kRunStepInto},
        {"a call stepped over", 0, 1, false, kRunGo, 1},
    };
    TheRunState().ProgramStarted();
    for (const Case& c : cases) {
        // Empties the transfer table as well; a copy left by an earlier case would make a case
        // without copying fail.
        EmulatorEventTable::Reset();
        TheRunStartState().runState = c.run;
        TheRunStartState().pendingByteFlag = c.pending;
        platform.SetGoOption(c.mode, 0, 0, 0, 0);
        if (c.service) {
            runState.running = c.service == 1;
            ide.host.AddService(IID_IZRunStateService, &runState);
        } else {
            // A missing service does not hold the copy back: the case without one expects the same
            // result as a running target.
            ide.host.RemoveService(IID_IZRunStateService);
        }
        ASSERT_EQ(1, conditions.SetChannel(0, 0x1234));
        // Written after SetChannel, which clears the text. Finding it in the transfer table shows
        // that the whole record is copied, not only its fields.
        std::strcpy(EmulatorEventTable::edit[0].text, "PC=1234");
        EmulatorEventTable::edit[5].field[kChannelAddress] = 0x99; // above the count of 4
        conditions.Apply();
        const EventChannelRecord& t = EmulatorEventTable::transfer[0];
        if (c.copied) {
            EXPECT_EQ(0, std::memcmp(&t, &EmulatorEventTable::edit[0], sizeof t)) << c.name;
            EXPECT_STREQ("PC=1234", t.text) << c.name;
        } else {
            EXPECT_TRUE(Zeroed(t)) << c.name;
        }
        EXPECT_TRUE(Zeroed(EmulatorEventTable::transfer[5])) << c.name;
        // Whether or not it copies, Apply must leave no pause flag set and no memory lock held.
        EXPECT_EQ(0, RunPauseFlag) << c.name;
        EXPECT_EQ(0, HeldMemoryLockCount()) << c.name;
    }
    // The run state is global too and is put back for the tests that follow.
    TheRunState().ProgramStopped();
    ResetRunStartState();
    TheTargetPlatform() = nullptr;
}

} // namespace
