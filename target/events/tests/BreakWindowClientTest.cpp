// The breakpoint window's client of the event-controller devices as the IDE's window reads it: its
// three tabs, the break-condition rows, capabilities and edits of tab 1 (the address page driven as a
// person drives it), and the operations tab 2 refuses.
#include <memory>
#include <string>
#include <vector>

#include "platform/ide/Services.h"
#include "target/core/BreakpointTable.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/events/BreakWindowClient.h"
#include "target/events/EventBreakConditions.h"
#include "target/events/EventConditionPage.h"
#include "frame/HostDataStore.h"

namespace {

using Actor = platform::DialogActor;
// The client's answer for a row that does not exist. The cast is needed because the value does not
// fit the signed HRESULT as written.
constexpr HRESULT kBadIndex = static_cast<HRESULT>(0x80042012);
// The answer for an operation a tab does not offer, whatever the index.
constexpr HRESULT kNotSupported = static_cast<HRESULT>(0x80042001);

// Two views of the same channels: conditions prepares them and reads them back directly, while the
// calls under test go through the client. A change made by one is therefore visible to the other.
class BreakWindowClientTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        DeviceDescription& d = TheDevice();
        d.swti = 1;
        // Four channels, so valid rows are 0 to 3; the tests use 4 and -1 as the nearest indexes
        // outside.
        d.addrBreak = 4;
        d.maxAddr = 0xFFFFF;
        d.protocolType = 1;
        targettest::GiveMemoryEverywhere(d);
        EmulatorEventTable::Reset();
        // Building the client also registers it with the IDE's window, which the first test
        // checks. It comes after the device and the table are set up, so the client meets them in
        // their final state.
        client = std::make_unique<CBreakWindowClient>(&ide.host);
        ide.recorder.recording = true;
    }
    void TearDown() override {
        // The client was given the address of the host, so it goes before the base class takes its
        // part down.
        client.reset();
        EmulatorEventTable::Reset();
        TargetTest::TearDown();
    }
    // The tests call through the interface because that is how the IDE's window reaches the
    // client.
    IZBreakWindowClient* Face() { return client.get(); }
    // Both pointers are optional. They are written even when the channel is free, starting from 0,
    // so a free channel reads as address 0. The result alone says whether a condition is there.
    bool Channel(int n, unsigned* address = nullptr, int* enabled = nullptr) {
        unsigned a = 0;
        int e = 0;
        const bool set = conditions.GetChannel(n, &a, &e) == 1;
        if (address) *address = a;
        if (enabled) *enabled = e;
        return set;
    }
    // Edits the channel in its sheet with the script; a sheet the script leaves open is cancelled.
    HRESULT EditChannel(int channel, const std::function<void(Actor&)>& script) {
        // Registered before EditItem, which runs the sheet and returns only after it has closed.
        // The script is copied into the lambda.
        ui.OnDialog([script](Actor& d) {
            script(d);
            if (d.IsOpen() && IsWindowVisible(d.Window())) d.Click(IDCANCEL);
        });
        // Channels count from 0 here, so channel 1 opens "Break condition 2".
        const HRESULT hr = Face()->EditItem(1, channel);
        EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
        return hr;
    }
    // Counts how often the run-state service was asked for since the last ClearRecord. The tests
    // use this as the measure of how many times a change was applied.
    size_t RunStateRequests() const {
        size_t n = 0;
        for (const IID& iid : ide.host.ServiceRequests())
            n += iid == IID_IZRunStateService ? 1 : 0;
        return n;
    }

    CEventBreakConditions conditions{&ide.host};
    std::unique_ptr<CBreakWindowClient> client;
};

TEST_F(BreakWindowClientTest, ThreeTabsAndOneRowPerBreakConditionChannel) {
    ASSERT_EQ(Face(), ide.breakWindow.Client());
    EXPECT_EQ((std::vector<std::string>{"Breakpoint", "Breakcondition", "Eventcondition"}), ide.breakWindow.Tabs());
    EXPECT_TRUE(client->HasCurrentItem(0));
    EXPECT_TRUE(client->HasCurrentItem(1));

    ASSERT_EQ(1, conditions.SetChannel(1, 0x1234));
    ASSERT_EQ(1, conditions.SetChannel(2, 0x2000));
    // The channel keeps its condition but is switched off, which gives the third row below a state
    // unlike the second's.
    ASSERT_EQ(1, conditions.EnableChannel(2, 0));
    const std::vector<host::BreakWindowRow> rows = ide.breakWindow.Items(1);
    ASSERT_EQ(4u, rows.size()) << "one row per channel of the device";
    struct Expected {
        int state, kind;
        DWORD address;
        const char* condition;
    };
    // State 1 is a condition that is switched on; 2 stands for one switched off and for a free
    // channel alike. The kind tells these two apart: 6 with a condition, 0 without. The
    // switched-off channel still shows its address.
    const Expected expected[] = {{2, 0, 0, "None"}, {1, 6, 0x1234, "pcbefore"}, {2, 6, 0x2000, "pcbefore"}, {2, 0, 0, "None"}};
    for (int n = 0; n < 4; ++n) {
        const host::BreakWindowRow& row = rows[size_t(n)];
        EXPECT_EQ(n, row.number);
        EXPECT_EQ("Break condition", row.type);
        EXPECT_EQ(expected[n].state, row.state) << n;
        EXPECT_EQ(expected[n].kind, row.kind) << n;
        EXPECT_EQ(expected[n].address, row.address) << n;
        EXPECT_EQ(expected[n].condition, row.condition) << n;
        EXPECT_EQ("Break", row.action);
    }
    for (int index : {-1, 4}) {
        // An address no real item has; a refused call must not write to the caller's pointer.
        BreakWindowItem* untouched = reinterpret_cast<BreakWindowItem*>(0x10);
        EXPECT_EQ(kBadIndex, Face()->GetItemText(1, index, &untouched)) << index;
        EXPECT_EQ(reinterpret_cast<BreakWindowItem*>(0x10), untouched);
    }
}

TEST_F(BreakWindowClientTest, CapabilitiesAndTheOperationsTheTabsRefuse) {
    // Starts at a value no answer has, so the 0 expected below must have been written by the call.
    int bits = -1;
    ASSERT_EQ(S_OK, Face()->GetItemCapabilities(1, -1, &bits));
    EXPECT_EQ(0, bits) << "no channel set: nothing for the all-items operations";
    ASSERT_EQ(1, conditions.SetChannel(0, 0x1000));
    ASSERT_EQ(1, conditions.SetChannel(1, 0x1100));
    ASSERT_EQ(1, conditions.EnableChannel(1, 0));
    struct Case {
        int tab, index, bits;
    };
    // The answers are sums of bits. A switched-on channel gives 122 = 64+32+16+8+2 and a
    // switched-off one 118 = 64+32+16+4+2, so they differ only in 8 against 4. A free channel and
    // the rows of tab 2 give 2 alone, and index -1 gives 32 once a channel is set.
    for (const Case& c : {Case{1, -1, 32}, Case{1, 0, 122}, Case{1, 1, 118}, Case{1, 2, 2}, Case{2, 0, 2}, Case{2, 3, 2}}) {
        ASSERT_EQ(S_OK, Face()->GetItemCapabilities(c.tab, c.index, &bits));
        EXPECT_EQ(c.bits, bits) << c.tab << " " << c.index;
    }
    EXPECT_EQ(kNotSupported, Face()->EnableItem(2, 0, VARIANT_TRUE));
    EXPECT_EQ(kNotSupported, Face()->RemoveItem(2, -1));
    for (int tab : {1, 2}) {
        EXPECT_EQ(kNotSupported, Face()->AcceptItemRequest(tab, 0, 0)) << tab;
        EXPECT_EQ(kNotSupported, Face()->CheckItemRequest(tab, 1, 0)) << tab;
        // The 7 has to be overwritten: this call succeeds with 0 where the two before it are
        // refused.
        short value = 7;
        EXPECT_EQ(S_OK, Face()->GetItemValue(tab, 0, 0, &value)) << tab;
        EXPECT_EQ(0, value);
    }
    EXPECT_TRUE(Channel(0) && Channel(1)) << "the refused operations changed nothing";
}

TEST_F(BreakWindowClientTest, EnablingAndRemovingEveryItemActOnTheSetChannelsAndApplyOnce) {
    ASSERT_EQ(1, conditions.SetChannel(0, 0x1000));
    ASSERT_EQ(1, conditions.SetChannel(2, 0x1200));
    ASSERT_EQ(1, conditions.EnableChannel(0, 0));
    ASSERT_EQ(1, conditions.EnableChannel(2, 0));
    // The setup above also leaves its traces, so both records are emptied before the calls that
    // are counted.
    ide.recorder.lines.clear();
    ide.host.ClearRecord();

    // Index -1 means every channel that holds a condition.
    ASSERT_EQ(S_OK, Face()->EnableItem(1, -1, VARIANT_BOOL(-1)));
    int enabled = 0;
    // The call stands left of &&, so enabled is filled in before it is read.
    EXPECT_TRUE(Channel(0, nullptr, &enabled) && enabled);
    EXPECT_TRUE(Channel(2, nullptr, &enabled) && enabled);
    EXPECT_FALSE(Channel(1));
    // The recorded commands count channels from 1: entries 0 and 2 appear as channels 1 and 3, and
    // the free channel between them is not mentioned.
    EXPECT_EQ((std::vector<std::string>{"breakcondition_enable enable channel 1", "breakcondition_enable enable channel 3"}),
              ide.recorder.lines);
    EXPECT_EQ(1u, RunStateRequests()) << "applied once";

    // An index past the channels is answered at once: nothing to remove, nothing to switch; a
    // channel without a condition cannot be switched either.
    ide.recorder.lines.clear();
    ide.host.ClearRecord();
    // Removing what is not there succeeds, while switching it is an error; neither records a
    // command nor applies anything.
    EXPECT_EQ(S_OK, Face()->RemoveItem(1, 4));
    EXPECT_EQ(kBreakWindowBadIndex, Face()->EnableItem(1, 4, VARIANT_FALSE));
    EXPECT_EQ(kBreakWindowBadIndex, Face()->EnableItem(1, 1, VARIANT_TRUE));
    EXPECT_FALSE(Channel(1));
    EXPECT_TRUE(ide.recorder.lines.empty());
    EXPECT_EQ(0u, RunStateRequests());

    // Leaves one channel on and one off, so that removing all is shown to take both.
    ASSERT_EQ(S_OK, Face()->EnableItem(1, 2, VARIANT_FALSE));
    EXPECT_TRUE(Channel(2, nullptr, &enabled) && !enabled);
    ide.recorder.lines.clear();
    ide.host.ClearRecord();
    ASSERT_EQ(S_OK, Face()->RemoveItem(1, -1));
    for (int n = 0; n < 4; ++n)
        EXPECT_FALSE(Channel(n)) << n;
    EXPECT_EQ((std::vector<std::string>{"breakcondition_clear channel 1", "breakcondition_clear channel 3"}),
              ide.recorder.lines);
    EXPECT_EQ(1u, RunStateRequests()) << "applied once";
}

TEST_F(BreakWindowClientTest, EditingAChannelInItsSheet) {
    // I/O registers, RAM, a gap, and flash up to the device's last address.
    DeviceDescription& d = TheDevice();
    // The gap runs from 0x3000 to 0x7FFF. Of the typed addresses 5000 falls into it, 300 into the
    // I/O registers, and 100000 is one past the end.
    d.iio1 = {1, 0, 0x3FF};
    d.fir2 = {1, 0x400, 0x2FFF};
    d.flas = {1, 0x8000, 0xFFFFF};
    // Channel 1 holds this address throughout; it is the one another channel may not take, and
    // each row checks that it survived.
    ASSERT_EQ(1, conditions.SetChannel(0, 0x1234));
    const std::string invalid = "Invalid event address.";
    struct Case {
        const char* name;
        int channel;
        std::function<void(Actor&)> script;
        HRESULT result;
        bool set;
        unsigned address;
        std::vector<std::string> said; // in the output window
        std::string box = "";          // the box the open sheet shows
    };
    // For scripts that only type an address and confirm; the channel must already hold a
    // condition, so that the field can be typed into.
    const auto type = [](const char* text) {
        return [text](Actor& d) { d.Type(CEventConditionPage::IDC_ADDRESS, text).Click(IDOK); };
    };
    // Refused while the sheet stays open, as the channel devices' sheet does: the user gives up.
    const auto refused = [](const char* text) {
        // A refusal in the sheet ends in the cancel made here, and so EditItem answers S_OK. An
        // address another channel holds is different: the sheet closes, the answer is S_FALSE, and
        // the reason goes to the output window.
        return [text](Actor& d) {
            d.Type(CEventConditionPage::IDC_ADDRESS, text).Click(IDOK);
            EXPECT_TRUE(d.IsOpen()) << text << ": the sheet closed before it refused";
            if (d.IsOpen()) d.Click(IDCANCEL);
        };
    };
    // The rows build on each other and must keep their order. The first puts 0x2000 into channel
    // index 1, the refused and cancelled ones expect to find it unchanged, and the last one clears
    // it.
    const Case cases[] = {
        {"a free channel takes an address", 1, [](Actor& d) {
             // A free channel opens on "don't care", which has to be cleared before an address can
             // be typed.
             d.Check(CEventConditionPage::IDC_DONT_CARE, 0);
             d.Type(CEventConditionPage::IDC_ADDRESS, "2000").Click(IDOK);
         }, S_OK, true, 0x2000, {}},
        {"another channel's address", 1, type("1234"), S_FALSE, true, 0x2000,
         {invalid, "channel 1 already holds a condition at this address"}},
        // Where no condition can be met, the reason every road gives for the address follows.
        {"an address beyond the device", 1, refused("100000"), S_OK, true, 0x2000, {},
         "0x00100000 is outside the device's memory (its addresses end at 0x000FFFFF)"},
        {"an address in a gap", 1, refused("5000"), S_OK, true, 0x2000, {},
         "0x00005000 is outside the device's memory (none of its memory areas holds it)"},
        {"an I/O register", 1, refused("300"), S_OK, true, 0x2000, {},
         "0x00000300 is in the device's I/O registers, where no program runs"},
        {"its own address", 0, type("1234"), S_OK, true, 0x1234, {}},
        {"cancel", 1, [](Actor& d) { d.Type(CEventConditionPage::IDC_ADDRESS, "3000").Click(IDCANCEL); }, S_OK, true,
         0x2000, {}},
        {"don't care clears", 1, [](Actor& d) { d.Check(CEventConditionPage::IDC_DONT_CARE, 1).Click(IDOK); }, S_OK,
         false, 0, {}},
    };
    for (const Case& c : cases) {
        // Empties the output too, so that said holds only what this row's edit wrote.
        ide.host.ClearRecord();
        const size_t dialogs = ui.Dialogs().size();
        EXPECT_EQ(c.result, EditChannel(c.channel, c.script)) << c.name;
        ASSERT_EQ(dialogs + 1, ui.Dialogs().size()) << c.name;
        EXPECT_EQ("Break condition " + std::to_string(c.channel + 1), ui.Dialogs().back().caption) << c.name;
        unsigned address = 0;
        EXPECT_EQ(c.set, Channel(c.channel, &address)) << c.name;
        // The address is compared only where a condition is expected; otherwise both sides are 0.
        EXPECT_EQ(c.set ? c.address : 0u, c.set ? address : 0u) << c.name;
        EXPECT_EQ(c.said, ide.host.Output()) << c.name;
        if (!c.box.empty()) {
            ASSERT_FALSE(ui.Boxes().empty()) << c.name;
            EXPECT_NE(std::string::npos, ui.Boxes().back().text.find(c.box)) << c.name;
        }
        unsigned first = 0;
        EXPECT_TRUE(Channel(0, &first) && first == 0x1234) << c.name << ": the other channel stays";
    }
    // An index outside the channels must be refused before a sheet is opened, so the number of
    // dialogs stays the same.
    const size_t dialogs = ui.Dialogs().size();
    EXPECT_EQ(kBadIndex, Face()->EditItem(1, 4));
    EXPECT_EQ(kBadIndex, Face()->EditItem(1, -1));
    EXPECT_EQ(dialogs, ui.Dialogs().size());
}

// The session's load judges each kept channel by the rules the controller's commands and sheet meet:
// one they would refuse is named with the same reason and not applied; the others load.
TEST_F(BreakWindowClientTest, AKeptConditionIsJudgedAsTheCommandsJudgeIt) {
    TheDevice().iio1 = {1, 0, 0x3FF};
    using Keys = std::vector<std::pair<const char*, const char*>>;
    // In the kept texts the fourth number is the address in hexadecimal, and the fifth is 1 for a
    // program fetch or 0 for an access. The channels load in order: with 2000 in both keys, the
    // first takes it and the second is the one refused.
    const struct {
        DWORD hwBreak;
        Keys keys;                    // the second channel's key holds no data
        std::vector<unsigned> loaded; // the first three channels' addresses, 0 where free
        const char* named;            // the condition not applied; null: every one loads
    } rows[] = {
        {0, {{"T_EVENT_BC1", "1,1,0,2000,1,0,1,0,0,0"}, {"T_EVENT_BC2", "1,0,0,3000,1,0"}}, {0x2000, 0x3000, 0}, nullptr},
        {0, {{"T_EVENT_BC1", "1,1,0,300,1,0,1,0,0,0"}, {"T_EVENT_BC2", "1,1,0,3000,1,0"}}, {0, 0x3000, 0},
         "T_EVENT_BC1 (program fetch at 0x300: 0x00000300 is in the device's I/O registers, where no program runs)"},
        {0, {{"T_EVENT_BC1", "1,1,0,2000,1,0,1,0,0,0"}, {"T_EVENT_BC2", "1,1,0,2000,1,0"}}, {0x2000, 0, 0},
         "T_EVENT_BC2 (program fetch at 0x2000: channel 1 already holds a condition at this address)"},
        {0, {{"T_EVENT_BC1", "1,1,0,2000,0,0,1,0,0,0"}}, {0, 0, 0},
         "T_EVENT_BC1 (access at 0x2000: this device's break conditions stop only before an instruction)"},
        // A device file naming the four-channel break unit gives the controller no access condition,
        // not even in the channel that unit's access conditions take.
        {1, {{"T_EVENT_BC3", "1,1,0,2000,0,0,1,0,0,0"}}, {0, 0, 0},
         "T_EVENT_BC3 (access at 0x2000: this device's break conditions stop only before an instruction)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.keys[0].second) + " HWBREAK " + std::to_string(row.hwBreak));
        TheDevice().hwBreak = row.hwBreak;
        // The two rows with the same access condition differ only in hwBreak, so that is part of
        // the name. The first and third rows come out with the same name, but both write the same
        // two keys, and the later values replace the earlier ones.
        const std::string session = row.keys[0].second + std::to_string(row.hwBreak);
        CHostDataStore data(&ide.data, "Work", "Proj", session.c_str(), CLSID_EmulatorTarget);
        for (const auto& [key, value] : row.keys)
            ASSERT_EQ(S_OK, data.WriteStringEx(key, value));
        CHostDataStore reading(&ide.data, "Work", "Proj", session.c_str(), CLSID_EmulatorTarget);
        // The load answers S_OK even when it had to refuse a condition; the refusal is found only
        // in the notes of the store it read from.
        EXPECT_EQ(S_OK, client->LoadWorkspace(&reading));
        std::vector<unsigned> loaded;
        for (int n = 0; n < 3; ++n) {
            unsigned address = 0;
            // The result is not needed, since a free channel leaves 0. The rows expecting 0 in
            // every place also show that a load frees the channels the row before had filled.
            Channel(n, &address);
            loaded.push_back(address);
        }
        EXPECT_EQ(row.loaded, loaded);
        std::vector<std::string> named;
        for (const auto& note : reading.NotCarried())
            named.emplace_back(note.second);
        // One note at most per row, naming the key, the condition and the reason; a row without a
        // name must leave no note at all.
        EXPECT_EQ(row.named ? std::vector<std::string>{row.named} : std::vector<std::string>{}, named);
    }
}

TEST_F(BreakWindowClientTest, WithoutARunStateServiceRemovingAChannelGoesOn) {
    // Taken away after SetUp has built the client, so the client meets its absence only when it
    // comes to apply the removal.
    ide.host.RemoveService(IID_IZRunStateService);
    ASSERT_EQ(1, conditions.SetChannel(0, 0x1000));
    EXPECT_EQ(S_OK, Face()->RemoveItem(1, 0));
    EXPECT_FALSE(Channel(0));
}

} // namespace
