// The event and trace controllers: what they read of the device files, how they write the debug
// unit (write-through, the run's brackets, the address-match channels), how they read the trace
// back, and the texts they make of their settings.
#include <string>
#include <vector>

#include "target/events/tests/EventTestSupport.h"

namespace {

using eventtest::Fixture;

// Lives on a test's stack, so the counts are constant and Release never deletes. A test changes
// limit between two controllers to present another memory size.
struct RangeServer : IZTMemoryRange {
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetRange(DWORD* low, DWORD* high) override {
        *low = 0;
        *high = limit;
        return S_OK;
    }
    DWORD limit = 0xFFFF;
};

class ControllerKeys : public targettest::TargetTest {};

TEST_F(ControllerKeys, TheDeviceFilesGiveTheMapTraceSizeAndBufferOrTheirDefaults) {
    // The buffer address is the constructor's third argument plus an offset from the device's
    // files: DEV-A expects 0x1F000 + 0x500 = 0x1F500, the other sections 0x1F000 + 0x396 =
    // 0x1F396.
    const struct {
        const char* file;
        const char* section;
        uint32_t base;
        int traceSize;
        DWORD buffer;
        uint8_t dbc0;
    } cases[] = {
        {"dev.cnf", "DEV-A", 0xD060, 32, 0x1F000 + 0x500, 0x30}, // the firmware information's offset wins
        {"dev.cnf", "DEV-B", 0xE000, 16, 0x1F000 + 0x396, 0x30}, // FFFF there keeps section SWTI's
        {"dev.cnf", "DEV-C", 0xD060, 32, 0x1F000 + 0x396, 0x30}, // no firmware information file
        {"bare.cnf", "DEV", 0xD060, 64, 0x1F000 + 0x396, 0x10},
    };
    for (const auto& c : cases) {
        CEventTraceController controller(Fixture(c.file).c_str(), c.section, 0x1F000);
        const SwtiRegisterMap& m = controller.RegisterMap();
        EXPECT_EQ(c.base, m.base) << c.section;
        EXPECT_EQ(c.traceSize, controller.GetTraceSize()) << c.section;
        EXPECT_EQ(c.buffer, controller.TraceBufferAddress()) << c.section;
        EXPECT_EQ(c.dbc0, m.dbc0) << c.section;
        EXPECT_EQ(0x18, m.dcrData);
        EXPECT_EQ(0x1A, m.dcrCommand);
        EXPECT_EQ(0x05, m.channel[5].high);
        // Channels 3 and 4 are the two sides of the boundary: up to 3 a channel lies in the unit's
        // register block, from 4 on it is reached through the DCR, where numbers such as 0x05 are
        // used without the base.
        EXPECT_EQ(0u, m.channel[3].dcr);
        EXPECT_EQ(1u, m.channel[4].dcr);
        EXPECT_EQ(0x23, m.traced);
        // No memory range server is registered in this test, so six digits is the format used when
        // the host has none to offer.
        EXPECT_EQ("%06X", controller.GetAddressFormat());
    }
}

TEST_F(ControllerKeys, TheAddressFormatFollowsTheMemoryRangeTheHostHandsBack) {
    RangeServer range;
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTMemoryRange, &range));
    // A new controller is built for each limit. The width steps through 4, 6 and 8 digits: 0xFFFFF
    // has five digits and gets six, 0x1FFFFFF has seven and gets eight.
    EXPECT_EQ("%04X", CEventTraceController(Fixture("bare.cnf").c_str(), "DEV", 0).GetAddressFormat());
    range.limit = 0xFFFFF;
    EXPECT_EQ("%06X", CEventTraceController(Fixture("bare.cnf").c_str(), "DEV", 0).GetAddressFormat());
    range.limit = 0x1FFFFFF;
    EXPECT_EQ("%08X", CEventTraceController(Fixture("bare.cnf").c_str(), "DEV", 0).GetAddressFormat());
}

TEST_F(ControllerKeys, TextsOfEventsBreakAndTrace) {
    CEventTraceController first(Fixture("bare.cnf").c_str(), "DEV", 0);
    CEventTraceControllerEx second(Fixture("bare.cnf").c_str(), "DEV", 0);
    // The mask bits count the low address bits left out of the comparison: 4 bits turn 0x1234 into
    // 0x1230 to 0x123F, and 15 bits turn 0x12345 into 0x10000 to 0x17FFF. The size sets how much
    // of data and mask is shown, so mask 0x0F0F prints as 0x0F for one byte and in full for two. A
    // mask that covers the whole size is left out of the text, and a zero mask drops the data
    // part.
    const struct {
        EventCondition e;
        const char* condition;
        const char* access;
    } events[] = {
        {{0, 1, 1, 2, 0x1234, 0x12, 0, 0xFF, {}}, "(addr)==0x001234", "WRITE"},
        {{0, 1, 1, 1, 0x1234, 0, 4, 0, {}}, "0x001230<=(addr)<=0x00123F", "READ"},
        {{0, 0, 1, 0, 0x1234, 0x12, 0, 0xFFFF, {}}, "(addr)==0x001234 &&&& (data)==0x12", "R/W"},
        {{0, 0, 2, 2, 0x1234, 0x1234, 0, 0xFFFF, {}}, "(addr)==0x001234 &&&& (data)==0x1234", "WRITE"},
        {{0, 0, 1, 2, 0x1234, 0x12, 0, 0x0F0F, {}}, "(addr)==0x001234 &&&& (data&&0x0F)==0x12", "WRITE"},
        {{0, 0, 2, 2, 0x1234, 0x12, 0, 0x0F0F, {}}, "(addr)==0x001234 &&&& (data&&0x0F0F)==0x0012", "WRITE"},
        {{0, 0, 1, 2, 0x1234, 0x12, 0, 0, {}}, "(addr)==0x001234", "WRITE"},
        {{0, 1, 1, 2, 0x12345, 0, 15, 0, {}}, "0x010000<=(addr)<=0x017FFF", "WRITE"},
    };
    for (const auto& c : events) {
        const EventCondition& e = c.e;
        // Each case overwrites event 0. The setter answers 1 although no session is attached,
        // because a detached controller just stores the setting.
        ASSERT_EQ(1, first.SetEvent(0, e.addressOnly, e.size, e.access, e.address, e.data, e.maskBits, e.dataMask, ""));
        CString condition, access;
        first.GetEventText(0, &condition, &access);
        EXPECT_EQ(c.condition, condition);
        EXPECT_EQ(c.access, access);
    }
    // Event 5 was never stored. The strings start out filled to show that the text getter empties
    // them, while the range getter below leaves its outputs as they were.
    CString condition = "x", access = "y";
    first.GetEventText(5, &condition, &access);
    EXPECT_TRUE(condition.IsEmpty() && access.IsEmpty());

    unsigned low = 7, high = 7;
    first.GetEventRange(5, &low, &high);
    EXPECT_EQ(7u, low);
    first.SetEvent(1, 1, 1, 2, 0x1234, 0, 4, 0, "");
    first.GetEventRange(1, &low, &high);
    EXPECT_EQ(0x1230u, low);
    EXPECT_EQ(0x123Fu, high);
    // With no mask bits the range shrinks to the one address, so both ends are equal.
    first.SetEvent(1, 1, 1, 2, 0x1234, 0, 0, 0, "");
    first.GetEventRange(1, &low, &high);
    EXPECT_EQ(0x1234u, low);
    EXPECT_EQ(0x1234u, high);

    // The two parts are independent: the words "with Trace Full Break" follow an event text, and
    // "Trace Full Break" stands alone when the combination gives none. Combination 3 has no text,
    // just like 0.
    const struct {
        int combination, traceFullBreak;
        const char* text;
    } breaks[] = {{0, 0, ""}, {5, 0, "Event [A or B]"}, {7, 1, "Event [B -> A] with Trace Full Break"},
                  {0, 1, "Trace Full Break"}, {3, 0, ""}};
    for (const auto& c : breaks) {
        first.SetCombination(c.combination);
        first.SetTraceCondition(0, 0, 0, 1, c.traceFullBreak, 1);
        EXPECT_EQ(c.text, first.GetBreakText());
    }

    // Both kinds share the from/to part but differ in what they name as picked up. The first names
    // the event for type 2 and nothing for types 0 and 1; the second names the branch addresses
    // for types 0 and 1 and nothing for type 2. A start of 0 reads as Go and a stop of 0 as Break.
    const struct {
        int type, start, stop, pickUp;
        const char* text;
        const char* textEx;
    } traces[] = {
        {0, 0, 0, 0, "from [Go] to [Break]", "Pick up [Branch Source and Destination PC] from [Go] to [Break]"},
        {1, 4, 2, 0, "from [A] to [Trace FULL]", "Pick up [Branch Source PC] from [A] to [Trace FULL]"},
        {2, 6, 7, 1, "Pick up [A or B] from [A and B] to [B -> A]", "from [A and B] to [B -> A]"},
        {2, 0, 5, 0, "Pick up [A] from [Go] to [A or B]", "from [Go] to [A or B]"},
    };
    for (const auto& c : traces) {
        first.SetTraceCondition(c.type, c.start, c.stop, c.pickUp, 0, 1);
        second.SetTraceCondition(c.type, c.start, c.stop, c.pickUp, 0, 1);
        CString out;
        // The text comes back twice, as the return value and through the pointer, and both must
        // agree.
        EXPECT_EQ(c.text, first.GetTraceConditionText(&out));
        EXPECT_EQ(c.text, out);
        EXPECT_EQ(c.textEx, second.GetTraceConditionText(&out));
    }
}

TEST_F(ControllerKeys, DefaultsAndADetachedControllerThatOnlyStores) {
    CEventTraceController first(Fixture("bare.cnf").c_str(), "DEV", 0);
    CEventTraceControllerEx second(Fixture("bare.cnf").c_str(), "DEV", 0);
    first.InitDefaults();
    second.InitDefaults();
    for (int event : {0, 1}) {
        // StoredEvent gives a null pointer for an event that was never set, so it is asserted
        // before its fields are read.
        const EventCondition* e = first.StoredEvent(event);
        ASSERT_TRUE(e);
        EXPECT_EQ(1, e->addressOnly);
        EXPECT_EQ(1, e->size);
        EXPECT_EQ(2, e->access);
        EXPECT_EQ(0u, e->address);
        EXPECT_STREQ("", e->symbol);
    }
    EXPECT_TRUE(second.StoredEvent(0));
    // The second kind has a default for event 0 alone, which is why its attach sends one event
    // command where the first kind sends two.
    EXPECT_FALSE(second.StoredEvent(1));
    const TraceCondition& t = first.StoredTraceCondition();
    EXPECT_EQ(0, t.type);
    EXPECT_EQ(1, t.pickUp);
    EXPECT_EQ(1, t.traceOn);
    EXPECT_EQ(0, t.traceFullBreak);
    EXPECT_EQ(0, first.StoredCombination());

    // Without a session nothing can be written, yet the settings are stored.
    EXPECT_EQ(1, first.SetEvent(0, 0, 2, 1, 0x4000, 0x55, 0, 0xFF, "sym"));
    EXPECT_EQ(0x4000u, first.StoredEvent(0)->address);
    EXPECT_STREQ("sym", first.StoredEvent(0)->symbol);
    // A symbol is cut to its first 256 characters, so 300 are enough to pass the limit.
    const std::string longSymbol(300, 'x');
    first.SetEvent(0, 1, 1, 2, 0, 0, 0, 0, longSymbol.c_str());
    EXPECT_EQ(longSymbol.substr(0, 256), first.StoredEvent(0)->symbol);
    EXPECT_EQ(1, first.SetCombination(6));
    EXPECT_EQ(6, first.StoredCombination());
    EXPECT_EQ(0, first.SetAddressMatch(2, 0x500, 1)); // always sent: fails without a session
    EXPECT_EQ(0u, first.StoredChannel(2).address);
}

// ---- Against the simulated debug unit

class ControllerOnUnit : public eventtest::EventUnitTest {
protected:
    // Mini() also chose the simulated unit in SetUp, so the controller and the unit are of the
    // same kind. The defaults are stored before the caller attaches, because Attach writes
    // whatever events, combination and trace condition are stored at that moment.
    std::unique_ptr<CEventTraceController> Make(const char* section = "DEV-A") {
        std::unique_ptr<CEventTraceController> c;
        if (Mini())
            c = std::make_unique<CEventTraceControllerEx>(Fixture("dev.cnf").c_str(), section, 0x1F000);
        else
            c = std::make_unique<CEventTraceController>(Fixture("dev.cnf").c_str(), section, 0x1F000);
        c->InitDefaults();
        return c;
    }
    CEmulatorSession* Session() { return TheEmulatorSession(); }
};

TEST_F(ControllerOnUnit, AttachNamesTheUnitWritesEverySettingOnceAndThenOnlyStores) {
    auto controller = Make("DEV-B");
    // Set before the attach on purpose: the unit must show this 5 afterwards, which proves that
    // Attach sends the stored value and not the default.
    controller->SetCombination(5);
    ASSERT_EQ(S_OK, controller->Attach(Session()));
    sim::EventTraceUnit::State unit = Unit();
    // The order is 0x50 with the registers and the buffer, 0x52 once for each of the two stored
    // events, 0x53 for the combination and 0x54 for the trace condition.
    EXPECT_EQ((std::vector<uint8_t>{0x50, 0x52, 0x52, 0x53, 0x54}), unit.commands);
    EXPECT_EQ(0xE000u + 0x18, unit.dataRegister);
    EXPECT_EQ(0xE000u + 0x1A, unit.commandRegister);
    EXPECT_EQ(5, unit.combination);
    EXPECT_EQ(16, unit.trace.size);
    EXPECT_EQ(0x1F000u + 0x396, unit.trace.bufferAddress);
    // Attaching does not switch write-through on; BeginRun does. Until then a setter changes the
    // stored value and leaves the unit alone.
    EXPECT_EQ(0, controller->WriteThrough());

    // Stopped: stored only.
    EXPECT_EQ(1, controller->SetCombination(4));
    EXPECT_EQ(5, Unit().combination);
    EXPECT_EQ(4, controller->StoredCombination());
}

TEST_F(ControllerOnUnit, AFailingAttachAnswersFailure) {
    ASSERT_EQ(S_OK, Make()->Attach(Session())); // the unit knows its registers from now on
    // These are the first and the last command of an attach, so a refusal at either end of the
    // sequence must make the whole attach fail. Each pass takes a new controller, and the forced
    // status covers one packet.
    for (uint8_t code : {uint8_t(0x50), uint8_t(0x54)}) {
        auto controller = Make();
        ForceStatus(code, 0x4249);
        EXPECT_EQ(E_FAIL, controller->Attach(Session())) << int(code);
        EXPECT_EQ(0, controller->WriteThrough());
    }
}

TEST_F(ControllerOnUnit, WriteThroughWritesFirstAndKeepsTheOldSettingWhenTheUnitRefuses) {
    auto controller = Make();
    ASSERT_EQ(S_OK, controller->Attach(Session()));
    // From here to EndRun each setter sends its command to the unit first and stores the value
    // once the unit has accepted it.
    controller->BeginRun(1);
    ASSERT_EQ(1, controller->WriteThrough());

    ASSERT_EQ(1, controller->SetEvent(1, 1, 1, 1, 0x2468, 0, 2, 0, "b"));
    EXPECT_EQ(0x2468u, Unit().events[1].address);
    EXPECT_EQ(0x18, Unit().events[1].controlIndex);
    // Event number 3 goes to comparator A, stored under 3.
    ASSERT_EQ(1, controller->SetEvent(3, 1, 1, 2, 0x3000, 0, 0, 0, ""));
    EXPECT_EQ(0x3000u, Unit().events[0].address);
    EXPECT_EQ(0x30, Unit().events[0].controlIndex);
    EXPECT_TRUE(controller->StoredEvent(3));

    // One packet is refused at a time: 0x52 carries an event, 0x53 the combination and 0x54 the
    // trace condition. The setter answers 0 and the stored value stays, so event 1 keeps 0x2468
    // instead of 0x9999. If it were stored before the write, the driver and the unit would
    // disagree from then on.
    ForceStatus(0x52, 0x4249);
    EXPECT_EQ(0, controller->SetEvent(1, 1, 1, 1, 0x9999, 0, 0, 0, "c"));
    EXPECT_EQ(0x2468u, controller->StoredEvent(1)->address);
    ForceStatus(0x53, 0x4249);
    EXPECT_EQ(0, controller->SetCombination(6));
    EXPECT_EQ(0, controller->StoredCombination());
    ForceStatus(0x54, 0x4249);
    EXPECT_EQ(0, controller->SetTraceCondition(2, 0, 0, 0, 1, 1));
    EXPECT_EQ(0, controller->StoredTraceCondition().type);

    // No reply: the same, and the session latches the time-out.
    DropReplies(1);
    {
        // The fake clock stands in for the real one while the driver waits for the dropped reply,
        // so the time-out costs the test no real time.
        platform::ScopedFakeClock clock;
        EXPECT_EQ(0, controller->SetCombination(7));
    }
    EXPECT_EQ(0, controller->StoredCombination());
    // Checked last, because the session stays in this state once a reply has timed out.
    EXPECT_TRUE(Session()->Status().IsLinkDown());
}

TEST_F(ControllerOnUnit, TheRunsBracketsWriteWithoutBreaksAndKeepTheStoredValues) {
    auto controller = Make();
    controller->SetCombination(6);
    // The fifth argument is the trace-full break. Together with combination 6 it gives the run two
    // kinds of break to suppress and restore.
    controller->SetTraceCondition(0, 0, 2, 1, 1, 1);
    ASSERT_EQ(S_OK, controller->Attach(Session()));
    EXPECT_EQ(6, Unit().combination);
    EXPECT_TRUE(Unit().trace.fullBreak);

    // A run begun with 0 clears both breaks in the unit only. The stored 6 and 1 must survive,
    // since the next BeginRun(1) takes its values from them. Write-through goes on either way.
    controller->BeginRun(0);
    EXPECT_EQ(0, Unit().combination);
    EXPECT_FALSE(Unit().trace.fullBreak);
    EXPECT_EQ(6, controller->StoredCombination());
    EXPECT_EQ(1, controller->StoredTraceCondition().traceFullBreak);
    EXPECT_EQ(1, controller->WriteThrough());

    controller->BeginRun(1);
    EXPECT_EQ(6, Unit().combination);
    EXPECT_TRUE(Unit().trace.fullBreak);

    // The end of a run clears the unit's breaks again and ends write-through, so later settings
    // are stored and wait for the next run.
    controller->EndRun();
    EXPECT_EQ(0, Unit().combination);
    EXPECT_FALSE(Unit().trace.fullBreak);
    EXPECT_EQ(6, controller->StoredCombination());
    EXPECT_EQ(0, controller->WriteThrough());
}

TEST_F(ControllerOnUnit, AddressMatchChannelsAddressTheirRegistersByTheirDcrFlag) {
    auto controller = Make();
    ASSERT_EQ(S_OK, controller->Attach(Session()));
    // Channel 1 lies in the register block at base 0xD060, so its registers are 0xD064, 0xD066 and
    // 0xD067. Channel 5 goes through the DCR and uses the plain numbers 4, 5 and 6. No run has
    // begun: address matches are sent whether write-through is on or not.
    ASSERT_EQ(1, controller->SetAddressMatch(1, 0x12345, 1));
    ASSERT_EQ(1, controller->SetAddressMatch(5, 0x600, 0));
    const sim::EventTraceUnit::State unit = Unit();
    // The snapshot lists the channels in the order they were written, so index 1 here is channel
    // 5.
    ASSERT_EQ(2u, unit.channels.size());
    EXPECT_EQ(0u, unit.channels[0].dcr);
    EXPECT_EQ(0xD064u, unit.channels[0].lowRegister);
    EXPECT_EQ(0xD066u, unit.channels[0].highRegister);
    EXPECT_EQ(0xD067u, unit.channels[0].enableRegister);
    EXPECT_EQ(0x12345u, unit.channels[0].address);
    EXPECT_TRUE(unit.channels[0].enabled);
    EXPECT_EQ(1u, unit.channels[1].dcr);
    EXPECT_EQ(0x4u, unit.channels[1].lowRegister);
    EXPECT_EQ(0x5u, unit.channels[1].highRegister);
    EXPECT_EQ(0x6u, unit.channels[1].enableRegister);
    EXPECT_FALSE(unit.channels[1].enabled);
    EXPECT_EQ(0x12345u, controller->StoredChannel(1).address);
    EXPECT_EQ(1, controller->StoredChannel(1).mode);

    // A refused address match leaves the channel's stored address at 0x12345, as with the other
    // setters.
    ForceStatus(0x51, 0x4249);
    EXPECT_EQ(0, controller->SetAddressMatch(1, 0x777, 1));
    EXPECT_EQ(0x12345u, controller->StoredChannel(1).address);
}

// Records of a buffer of `size`: record i has status `status` and value i.
std::vector<uint32_t> Buffer(int size, uint32_t status = 0) {
    // The status goes into the top byte and the value into the 24 bits below it, so record 5 with
    // status 1 is 0x01000005. Counting values make the order of a read visible.
    std::vector<uint32_t> records;
    for (int i = 0; i < size; ++i)
        records.push_back(status << 24 | uint32_t(i));
    return records;
}
std::vector<int> Values(const CEventTraceController& c) {
    std::vector<int> values;
    for (const TraceItem& item : c.TraceList())
        values.push_back(item.value);
    return values;
}
// Both ends are included: Range(0, 4) is 0, 1, 2, 3, 4. A last below first gives an empty list.
std::vector<int> Range(int first, int last) {
    std::vector<int> values;
    for (int i = first; i <= last; ++i)
        values.push_back(i);
    return values;
}

TEST_F(ControllerOnUnit, TheTraceIsReadInOrderOldestFirstAndNeverBeyondTheBuffer) {
    auto controller = Make("DEV-A"); // trace size 32
    ASSERT_EQ(S_OK, controller->Attach(Session()));
    auto join = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The pointer is where the next record would go. Unwrapped at 5, records 0 to 4 are valid.
    // Wrapped at 5, record 5 is the oldest, so the list runs 5 to 31 and then 0 to 4. Wrapped at
    // 0, the buffer is already in order.
    const struct {
        const char* what;
        int pointer;
        bool wrapped;
        std::vector<int> values;
    } cases[] = {
        {"five records", 5, false, Range(0, 4)},
        {"wrapped at 5", 5, true, join(Range(5, 31), Range(0, 4))},
        {"wrapped at 0", 0, true, Range(0, 31)},
        // The pointer is the emulator's word: at most the trace size is kept, and a pointer beyond
        // the buffer moves nothing.
        {"pointer beyond the buffer", 200, false, Range(0, 31)},
        {"wrapped beyond the buffer", 200, true, Range(0, 31)},
    };
    for (const auto& c : cases) {
        LoadTrace(Buffer(32), c.pointer, c.wrapped);
        ASSERT_EQ(1, controller->ReadTrace()) << c.what;
        EXPECT_EQ(c.values, Values(*controller)) << c.what;
        int count = -1;
        ASSERT_EQ(1, controller->GetTracePointer(&count));
        // The count is the trace size once the buffer has wrapped, else the pointer as the unit
        // reports it. It is not cut to the buffer: pointer 200 gives 200 here although the list
        // holds 32 records.
        EXPECT_EQ(c.wrapped ? 32 : c.pointer, count) << c.what;
    }

    // A failed trace read or pointer read fails and keeps the list; an empty buffer empties it.
    LoadTrace(Buffer(32), 3, false);
    ASSERT_EQ(1, controller->ReadTrace());
    // A read needs both commands, and either one may be refused. The three records read before
    // must still be there, because the list is replaced only after a complete read.
    for (const uint8_t command : {0x56, 0x55}) {
        ForceStatus(command, 0x4249);
        EXPECT_EQ(0, controller->ReadTrace()) << int(command);
        EXPECT_EQ(Range(0, 2), Values(*controller)) << int(command);
    }
    ASSERT_EQ(1, controller->ReadTrace());
    // Pointer 0 without a wrap means no records, whereas pointer 0 with a wrap means a full
    // buffer.
    LoadTrace(Buffer(32), 0, false);
    EXPECT_EQ(1, controller->ReadTrace());
    EXPECT_TRUE(controller->TraceList().empty());
}

TEST_F(ControllerOnUnit, BranchAndDataRecordsAreDecodedByTheTraceType) {
    auto controller = Make();
    ASSERT_EQ(S_OK, controller->Attach(Session()));
    // The same six words are read twice, first as branch records and then as data records, so any
    // difference comes from the trace type alone.
    const std::vector<uint32_t> records = {0x00012345, 0x01012346, 0x1D12AB00, 0x28123456, 0x3C00FF00, 0x2400AA00};
    LoadTrace(records, 6, false);
    ASSERT_EQ(1, controller->ReadTrace());
    std::vector<TraceItem> items(controller->TraceList().begin(), controller->TraceList().end());
    ASSERT_EQ(6u, items.size());
    // With the default type 0 a record is a branch: the value is its low 24 bits, and the lowest
    // status bit tells the source (0) from the other end of the branch (1).
    EXPECT_EQ(1, items[0].kind);
    EXPECT_EQ(0x012345, items[0].value);
    EXPECT_EQ(1, items[0].source);
    EXPECT_EQ(0, items[1].source);

    // No run has begun, so this is stored and not sent. The next read decodes by the stored type,
    // even though the buffer in the unit has not changed.
    controller->SetTraceCondition(2, 0, 0, 1, 0, 1);
    ASSERT_EQ(1, controller->ReadTrace());
    items.assign(controller->TraceList().begin(), controller->TraceList().end());
    // In a data record a byte value sits in bits 8 to 15 and a word in bits 8 to 23: 0x1D12AB00
    // gives 0xAB, 0x28123456 gives 0x1234. An odd status is direction 2, an even one direction 1.
    // Status bits 4 and 5 name the event: 0x1D has 01 there and gives event 0, 0x28 has 10 and
    // gives event 1, while 00 and 11 give -1.
    const struct {
        int status, value, direction, dataSize, event;
    } data[] = {
        {0x00, 0x23, 1, 1, -1}, {0x01, 0x23, 2, 1, -1}, {0x1D, 0xAB, 2, 1, 0},
        {0x28, 0x1234, 1, 2, 1}, {0x3C, 0xFF, 1, 1, -1}, {0x24, 0xAA, 1, 1, 1},
    };
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(0, items[i].kind) << i;
        EXPECT_EQ(data[i].status, items[i].status) << i;
        EXPECT_EQ(data[i].value, items[i].value) << i;
        EXPECT_EQ(data[i].direction, items[i].direction) << i;
        EXPECT_EQ(data[i].dataSize, items[i].dataSize) << i;
        EXPECT_EQ(data[i].event, items[i].event) << i;
    }
}

// This one override changes both sides at once, as the fixture's SetUp and Make() ask the same
// function.
class ControllerExOnUnit : public ControllerOnUnit {
protected:
    bool Mini() const override { return true; }
};

TEST_F(ControllerExOnUnit, TheSecondKindWritesEventACombinationAndItsOwnTrace) {
    auto controller = Make();
    ASSERT_EQ(S_OK, controller->Attach(Session()));
    EXPECT_EQ((std::vector<uint8_t>{0x50, 0x52, 0x53, 0x54}), Unit().commands);
    controller->BeginRun(1);
    ASSERT_EQ(1, controller->SetEvent(1, 0, 1, 1, 0x2222, 0x12, 0, 0xFF, ""));
    EXPECT_EQ(0x2222u, Unit().events[0].address); // event A's comparator whatever the number
    EXPECT_EQ(1, Unit().events[0].access);
    ASSERT_EQ(1, controller->SetCombination(4));
    EXPECT_EQ(4, Unit().combination);
    // Combination 5 needs event B, which this kind does not have. The setter still answers 1, but
    // the unit receives 0, so no break is armed.
    ASSERT_EQ(1, controller->SetCombination(5));
    EXPECT_EQ(0, Unit().combination);
    ASSERT_EQ(1, controller->SetTraceCondition(1, 4, 2, 0, 1, 1));
    EXPECT_EQ(0xB4, Unit().trace.modeWord);

    // Types 0 and 1 are branch traces; an event-B pattern is "either".
    LoadTrace({0x00000100, 0x01000200}, 2, false);
    ASSERT_EQ(1, controller->ReadTrace());
    // Type 1 was set just above and is a branch type as well, so the records come out with kind 1.
    EXPECT_EQ(1, controller->TraceList().front().kind);
    controller->SetTraceCondition(2, 0, 0, 0, 0, 1);
    LoadTrace({0x24001200}, 1, false);
    ASSERT_EQ(1, controller->ReadTrace());
    // Status 0x24 means event 1 for the first kind. Here the same pattern names no single event
    // and gives -1.
    EXPECT_EQ(-1, controller->TraceList().front().event);
}

// Each of the eight channels writes its own address and enable registers: the first four in the
// unit's register block, the last four through the DCR.
TEST_F(ControllerOnUnit, EveryAddressMatchChannelWritesItsOwnRegisters) {
    auto controller = Make();
    ASSERT_EQ(S_OK, controller->Attach(Session()));
    // Four registers are set aside for each channel. Channel 2 has 0xD060 + 2 * 4 = 0xD068 for the
    // low part, two further for the high part and three further for the enable. Channel 6 starts
    // at (6 - 4) * 4 = 8 and uses 8, 9 and 0xA.
    struct Case {
        uint32_t dcr, low, high, enable;
    } cases[] = {{0, 0xD060, 0xD062, 0xD063}, {0, 0xD064, 0xD066, 0xD067}, {0, 0xD068, 0xD06A, 0xD06B},
                 {0, 0xD06C, 0xD06E, 0xD06F}, {1, 0x0, 0x1, 0x2},          {1, 0x4, 0x5, 0x6},
                 {1, 0x8, 0x9, 0xA},          {1, 0xC, 0xD, 0xE}};
    // Each channel gets its own address, 0x100 to 0x107, so a write that lands in a neighbour's
    // registers shows up.
    for (int c = 0; c < 8; ++c)
        ASSERT_EQ(1, controller->SetAddressMatch(c, 0x100 + DWORD(c), 1)) << c;
    const sim::EventTraceUnit::State unit = Unit();
    ASSERT_EQ(8u, unit.channels.size());
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(cases[c].dcr, unit.channels[c].dcr) << c;
        EXPECT_EQ(cases[c].low, unit.channels[c].lowRegister) << c;
        EXPECT_EQ(cases[c].high, unit.channels[c].highRegister) << c;
        EXPECT_EQ(cases[c].enable, unit.channels[c].enableRegister) << c;
        EXPECT_EQ(0x100u + c, unit.channels[c].address) << c;
    }
}

} // namespace
