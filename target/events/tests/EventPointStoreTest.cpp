// The event and break point store as the IDE's breakpoint window meets it: the tab names, the
// items of both tabs, the capability masks, the refusals while the target runs and beyond the PC
// breakpoints, the workspace keys; and the Event column's operations with their messages and events.
#include <algorithm>
#include <map>
#include <string>

#include "target/breaks/tests/EventStoreSupport.h"
#include "frame/HostDataStore.h"
#include "platform/com/BStr.h"
#include "target/base/TargetAccess.h"
#include "frame/HostEvent.h"

namespace {

using eventtest::EventStoreTest;

IZBreakWindowClient* Face(CEventPointStore* store) {
    return store->GetWindowFace();
}

struct ItemView {
    int number, state, kind;
    DWORD address;
    std::string type, condition, action;
};

// Reads an item as the window does and frees its texts.
bool Read(CEventPointStore* store, int tab, int index, ItemView& view) {
    BreakWindowItem* item = nullptr;
    EXPECT_EQ(S_OK, Face(store)->GetItemText(tab, index, &item));
    if (!item) return false;
    view = {item->number, item->state, item->locationKind, item->address, platform::BstrToAnsi(item->typeText),
            platform::BstrToAnsi(item->conditionText), platform::BstrToAnsi(item->actionText)};
    for (BSTR* text : {&item->typeText, &item->text1, &item->text2, &item->conditionText, &item->actionText}) {
        SysFreeString(*text);
        *text = nullptr;
    }
    return true;
}

int Capabilities(CEventPointStore* store, int tab, int index) {
    int bits = -1;
    EXPECT_EQ(S_OK, Face(store)->GetItemCapabilities(tab, index, &bits));
    return bits;
}

TEST_F(EventStoreTest, TabNamesAreKnownOnlyAfterTheHostAskedForThem) {
    ASSERT_NE(nullptr, ide.host.FindServer(IID_IZBreakWindowClient));
    EXPECT_FALSE(store->HasCurrentItem(0));
    EXPECT_FALSE(store->HasCurrentItem(1));
    BSTR names = nullptr;
    EXPECT_EQ(S_OK, Face(store)->GetTabNames(&names));
    EXPECT_EQ("Breakpoint\tBreakcondition", platform::BstrToAnsi(names));
    SysFreeString(names);
    EXPECT_TRUE(store->HasCurrentItem(0));
    EXPECT_TRUE(store->HasCurrentItem(1));
    EXPECT_FALSE(store->HasCurrentItem(2));
    void* reporter = nullptr;
    EXPECT_EQ(S_OK, Face(store)->QueryInterface(IID_IZErrorReporter, &reporter));
    EXPECT_NE(nullptr, reporter);
    void* other = nullptr;
    EXPECT_EQ(E_NOINTERFACE, Face(store)->QueryInterface(IID_IZColumnClient, &other));
}

TEST_F(EventStoreTest, TheConditionTabCountsTheDevicesChannels) {
    struct Case {
        DWORD hwBreak, protocol, addrBreak;
        int count;
    } cases[] = {{1, 0, 0, 4}, {0, 0, 0, 2}, {0, 1, 6, 2}, {0, 2, 6, 6}, {0, 3, 8, 8}, {0, 4, 5, 5}, {1, 2, 8, 4}};
    for (const Case& c : cases) {
        UseDevice(c.hwBreak, c.protocol, c.addrBreak);
        EXPECT_EQ(c.count, store->GetItemCount(1)) << c.hwBreak << " " << c.protocol << " " << c.addrBreak;
        ItemView view;
        EXPECT_TRUE(Read(store, 1, c.count - 1, view));
        EXPECT_FALSE(Read(store, 1, c.count, view));
    }
    EXPECT_EQ(-1, store->GetItemCount(2));
}

TEST_F(EventStoreTest, PcBreakpointItemsAndMasks) {
    EXPECT_EQ(1 + 64, Capabilities(store, 0, -1)); // nothing yet to act on all of
    ide.breaks.SetBreakpoint(0x8012, nullptr);
    ide.breaks.SetBreakpoint(0x8030, nullptr);
    ASSERT_EQ(S_OK, Face(store)->EnableItem(0, 1, VARIANT_FALSE));
    ItemView view;
    ASSERT_TRUE(Read(store, 0, 0, view));
    EXPECT_EQ(1, view.number);
    EXPECT_EQ("Breakpoint", view.type);
    EXPECT_EQ(1, view.state);
    EXPECT_EQ(6, view.kind);
    EXPECT_EQ(0x8012u, view.address);
    EXPECT_EQ("", view.condition);
    EXPECT_EQ("Break", view.action);
    ASSERT_TRUE(Read(store, 0, 1, view));
    EXPECT_EQ(2, view.number);
    EXPECT_EQ(2, view.state);
    EXPECT_FALSE(Read(store, 0, 2, view));

    EXPECT_EQ(1 + 32 + 64, Capabilities(store, 0, -1));
    EXPECT_EQ(2 + 16 + 8 + 64, Capabilities(store, 0, 0));
    EXPECT_EQ(2 + 16 + 4 + 64, Capabilities(store, 0, 1));
    // Enabling all of them, then removing one.
    EXPECT_EQ(S_OK, Face(store)->EnableItem(0, -1, VARIANT_TRUE));
    EXPECT_EQ(2 + 16 + 8 + 64, Capabilities(store, 0, 1));
    EXPECT_EQ(S_OK, Face(store)->RemoveItem(0, 0));
    ASSERT_EQ(1, breaks->GetPcBreakCount());
    EXPECT_EQ(0x8030u, breaks->PcList().GetPcAt(0)->m_dwAddress);
    EXPECT_EQ(kBreakWindowBadIndex, Face(store)->EnableItem(0, 1, VARIANT_TRUE));
    EXPECT_EQ(kBreakWindowBadIndex, Face(store)->EnableItem(2, 0, VARIANT_TRUE));
    EXPECT_EQ(S_OK, Face(store)->CheckItemRequest(0, 1, 0));
    EXPECT_EQ(kBreakWindowBadIndex, Face(store)->CheckItemRequest(0, 0, 0));
    short value = 5;
    EXPECT_EQ(kBreakWindowBadIndex, Face(store)->GetItemValue(0, 0, 0, &value));
    EXPECT_EQ(S_OK, Face(store)->GetItemValue(1, 0, 0, &value));
    EXPECT_EQ(0, value);
}

// The last breakpoint of the list is removed like any other; an index past it removes nothing.
TEST_F(EventStoreTest, RemovingTheLastPcBreakpoint) {
    ide.breaks.SetBreakpoint(0x8012, nullptr);
    ide.breaks.SetBreakpoint(0x8030, nullptr);
    EXPECT_EQ(S_OK, Face(store)->RemoveItem(0, 2));
    ASSERT_EQ(2, breaks->GetPcBreakCount());
    EXPECT_EQ(S_OK, Face(store)->RemoveItem(0, 1));
    ASSERT_EQ(1, breaks->GetPcBreakCount());
    EXPECT_EQ(0x8012u, breaks->PcList().GetPcAt(0)->m_dwAddress);
    EXPECT_EQ(S_OK, Face(store)->RemoveItem(0, 0));
    EXPECT_EQ(0, breaks->GetPcBreakCount());
}

TEST_F(EventStoreTest, AFullPcListOffersNoAdd) {
    for (DWORD i = 0; i < kMaxPcBreaks; ++i)
        ide.breaks.SetBreakpoint(0x8000 + 2 * i, nullptr);
    ASSERT_EQ(kMaxPcBreaks, breaks->GetPcBreakCount());
    EXPECT_EQ(32 + 64, Capabilities(store, 0, -1));
}

TEST_F(EventStoreTest, WhileTheTargetRunsThePcTabOffersNothing) {
    ide.breaks.SetBreakpoint(0x8012, nullptr);
    SetRunning(true);
    EXPECT_EQ(64, Capabilities(store, 0, -1));
    EXPECT_EQ(64, Capabilities(store, 0, 0));
    EXPECT_EQ(E_FAIL, Face(store)->EditItem(0, 0));
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("Not currently available", ui.Boxes()[0].text);
    EXPECT_EQ(UINT(MB_ICONWARNING), ui.Boxes()[0].icon);
    EXPECT_TRUE(ui.Dialogs().empty());
}

// The PC tab counts the breaks of every kind, but only the PC breakpoints at its head can change.
TEST_F(EventStoreTest, AnIndexBeyondThePcBreakpointsReachesNothing) {
    ide.breaks.SetBreakpoint(0x8012, nullptr);
    ASSERT_EQ(1, breaks->SetAccessBreak(0x9000, 0x9001, 0, nullptr));
    ASSERT_EQ(2, store->GetItemCount(0));
    EXPECT_EQ(kBreakWindowBadIndex, Face(store)->EnableItem(0, 1, VARIANT_FALSE));
    EXPECT_EQ(1, breaks->GetAccessBreakCount());
    EXPECT_EQ(64, Capabilities(store, 0, 1));
    EXPECT_EQ(S_OK, Face(store)->RemoveItem(0, 1));
    EXPECT_EQ(1, breaks->GetAccessBreakCount());
    EXPECT_EQ(1, breaks->GetPcBreakCount());
    ItemView view;
    EXPECT_FALSE(Read(store, 0, 1, view));
}

TEST_F(EventStoreTest, ConditionItemsAndMasks) {
    UseDevice(1, 0, 0);
    EXPECT_EQ(64, Capabilities(store, 1, -1));
    EXPECT_EQ(2 + 64, Capabilities(store, 1, 0));
    Toggle(0x8012);
    ItemView view;
    ASSERT_TRUE(Read(store, 1, 0, view));
    EXPECT_EQ(1, view.number);
    EXPECT_EQ("Break condition", view.type);
    EXPECT_EQ(1, view.state);
    EXPECT_EQ(0, view.kind);
    EXPECT_EQ(0x8012u, view.address);
    EXPECT_NE("None", view.condition);
    EXPECT_EQ("Break", view.action);
    EXPECT_EQ(2 + 16 + 8 + 64, Capabilities(store, 1, 0));
    EXPECT_EQ(32 + 64, Capabilities(store, 1, -1));
    ASSERT_EQ(S_OK, Face(store)->EnableItem(1, 0, VARIANT_FALSE));
    ASSERT_TRUE(Read(store, 1, 0, view));
    EXPECT_EQ(2, view.state);
    EXPECT_EQ(2 + 16 + 4 + 64, Capabilities(store, 1, 0));
    EXPECT_EQ(kBreakWindowBadIndex, Face(store)->EnableItem(1, 4, VARIANT_TRUE));
    // A data-access condition in the third channel makes the fourth impossible.
    EmulatorEventTable::edit[2].field[kChannelEnabled] = 1;
    EmulatorEventTable::edit[2].field[kChannelAddressKind] = 1;
    ASSERT_TRUE(Read(store, 1, 3, view));
    EXPECT_EQ("Impossible setup", view.type);
    ASSERT_TRUE(Read(store, 1, 2, view));
    EXPECT_EQ("Break condition", view.type);
}

// Enabling every item of the tab switches on the channels that hold a condition; an empty channel
// stays off.
TEST_F(EventStoreTest, EnablingEveryConditionLeavesTheEmptyChannelsOff) {
    for (const DWORD protocol : {0u, 2u}) {
        SCOPED_TRACE(protocol);
        UseDevice(protocol == 0 ? 1 : 0, protocol, 6);
        Toggle(0x8012);
        ASSERT_EQ(S_OK, Face(store)->EnableItem(1, 0, VARIANT_FALSE));
        ASSERT_EQ(S_OK, Face(store)->EnableItem(1, -1, VARIANT_TRUE));
        std::vector<int> expected(size_t(store->GetItemCount(1)), 0);
        expected[0] = 1;
        EXPECT_EQ(expected, ChannelStates());
        EXPECT_EQ(S_OK, Face(store)->RemoveItem(1, -1));
    }
}

// A device of protocol type 2 to 4 without the four-channel hardware offers the Event column each
// of its ADDRBREAK channels, and no more.
TEST_F(EventStoreTest, TheEventColumnFillsTheDevicesChannels) {
    const struct {
        DWORD protocol, addrBreak;
    } cases[] = {{2, 6}, {3, 8}, {4, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.protocol << " " << c.addrBreak);
        UseDevice(0, c.protocol, c.addrBreak);
        std::vector<long> expected;
        for (DWORD i = 0; i < c.addrBreak; ++i) {
            Toggle(0x8000 + 0x10 * i);
            expected.push_back(long(0x8000 + 0x10 * i));
        }
        EXPECT_EQ(expected, ChannelAddresses());
        store->ToggleEventPoint(-1, 0x8F00, 0x8F00);
        EXPECT_EQ(expected, ChannelAddresses()) << "no channel past the device's";
        EXPECT_EQ(S_OK, Face(store)->RemoveItem(1, -1));
    }
}

// The store's records keep what the first channels' sheets hold beyond the address (the general
// settings, the first channel's second address): read from the sheets, it is what they get back.
TEST_F(EventStoreTest, TheRecordsKeepWhatTheSheetsHeld) {
    UseDevice(1, 0, 0);
    for (int channel : {0, 1}) {
        manager->GetSheet(channel)->m_page5.m_nLdtlb = 1;
        manager->GetSheet(channel)->m_page5.m_nIo = 1;
    }
    // The first channel's second address, where its first is an access address.
    manager->GetSheet(0)->m_page1.m_nAddressKind = 0;
    CSetBc2& second = manager->GetSheet(0)->m_page2;
    second.m_nStoreValue1 = 0x10;
    second.m_nStoreValue2 = 0x20;
    second.m_strStoreText1 = "H'10";
    second.m_strStoreText2 = "H'20";
    store->ReadFromConditionSheets();
    for (int channel : {0, 1}) {
        manager->GetSheet(channel)->m_page5.m_nLdtlb = 0;
        manager->GetSheet(channel)->m_page5.m_nIo = 0;
    }
    second.m_nStoreValue1 = second.m_nStoreValue2 = 0;
    second.m_strStoreText1 = second.m_strStoreText2 = "";
    store->ApplyToConditionSheets();
    for (int channel : {0, 1}) {
        EXPECT_EQ(1, manager->GetSheet(channel)->m_page5.m_nLdtlb) << channel;
        EXPECT_EQ(1, manager->GetSheet(channel)->m_page5.m_nIo) << channel;
    }
    EXPECT_EQ(0x10, second.m_nStoreValue1);
    EXPECT_EQ(0x20, second.m_nStoreValue2);
    EXPECT_EQ("H'10", std::string(second.m_strStoreText1));
    EXPECT_EQ("H'20", std::string(second.m_strStoreText2));
}

// Removing the second of four execution conditions moves the third and fourth down, each with its
// enabled state; a data-access condition in the third channel holds the third and fourth in place.
TEST_F(EventStoreTest, RemovingAChannelCompactsTheFourChannels) {
    UseDevice(1, 0, 0);
    for (DWORD a : {0x8000u, 0x8012u, 0x8030u, 0x8040u})
        Toggle(a);
    ASSERT_EQ((std::vector<long>{0x8000, 0x8012, 0x8030, 0x8040}), ChannelAddresses());
    ASSERT_EQ(S_OK, Face(store)->EnableItem(1, 2, VARIANT_FALSE));
    ASSERT_EQ((std::vector<int>{1, 1, 0, 1}), ChannelStates());
    EXPECT_EQ(S_OK, Face(store)->RemoveItem(1, 1));
    EXPECT_EQ((std::vector<long>{0x8000, 0x8030, 0x8040, -1}), ChannelAddresses());
    EXPECT_EQ((std::vector<int>{1, 0, 1, 0}), ChannelStates());
    EXPECT_EQ(0, store->Record(3).set);
    EXPECT_EQ(0x8030u, store->Record(1).address);
}

TEST_F(EventStoreTest, ClearingAllChannelsOfTheTab) {
    UseDevice(0, 2, 6);
    for (DWORD a : {0x8000u, 0x8012u, 0x8030u, 0x8040u, 0x8050u})
        Toggle(a);
    ASSERT_EQ(0x8050, ChannelAddresses()[4]);
    EXPECT_EQ(S_OK, Face(store)->RemoveItem(1, -1));
    EXPECT_EQ(std::vector<long>(6, -1), ChannelAddresses());
}

TEST_F(EventStoreTest, SavedKeysHoldSixNumbersForTheSecondChannelAndTenForTheOthers) {
    UseDevice(1, 0, 0);
    Toggle(0x8012);
    Toggle(0x8030);
    ASSERT_EQ(S_OK, Face(store)->EnableItem(1, 1, VARIANT_FALSE));
    CHostDataStore data(&ide.data, "Work", "Proj", "Session", CLSID_EmulatorTarget);
    EXPECT_EQ(S_OK, store->SaveWorkspace(&data));
    const std::map<std::string, std::string> expected = {
        {"T_EVENT_BC1", "1,1,0,8012,1,0,1,0,0,0"},
        {"T_EVENT_BC2", "1,0,0,8030,1,0"},
        {"T_EVENT_BC3", "0,0,1,0,1,0,1,0,0,0"},
        {"T_EVENT_BC4", "0,0,1,0,1,0,1,0,0,0"},
    };
    for (const auto& [key, value] : expected) {
        CString text;
        data.ReadStringEx(key.c_str(), "missing", text);
        EXPECT_EQ(value, std::string(text)) << key;
    }
    EXPECT_EQ(0, store->LoadWorkspace(&data));
}

// Every save writes T_EVENT_BC1 to T_EVENT_BC4, also on a two-channel device (its BC3 and BC4 empty, so
// that no older condition stays under them), and the further keys of a device with more channels.
TEST_F(EventStoreTest, EverySaveWritesTheFirstFourKeysAndThoseOfTheFurtherChannels) {
    const struct {
        DWORD hwBreak, protocolType, addrBreak;
        int keys;
    } cases[] = {{0, 0, 0, 4}, {1, 1, 0, 4}, {0, 2, 8, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        UseDevice(c.hwBreak, c.protocolType, c.addrBreak);
        CHostDataStore data(&ide.data, "Work", "Proj", "Keys", CLSID_EmulatorTarget);
        for (int key = 1; key <= 9; ++key)
            data.WriteStringEx(("T_EVENT_BC" + std::to_string(key)).c_str(), "old");
        EXPECT_EQ(S_OK, store->SaveWorkspace(&data));
        for (int key = 1; key <= 9; ++key) {
            CString text;
            data.ReadStringEx(("T_EVENT_BC" + std::to_string(key)).c_str(), "", text);
            EXPECT_EQ(key > c.keys, text == "old") << key;
        }
    }
}

// A store whose second write fails.
class FailingStore : public CHostDataStore {
public:
    using CHostDataStore::CHostDataStore;
    HRESULT WriteStringEx(LPCSTR key, LPCSTR) override {
        keys.push_back(key);
        return keys.size() == 2 ? E_FAIL : S_OK;
    }
    std::vector<std::string> keys;
};

TEST_F(EventStoreTest, AFailedWriteEndsTheKeys) {
    FailingStore data(&ide.data, "Work", "Proj", "Session", CLSID_EmulatorTarget);
    EXPECT_EQ(E_FAIL, store->SaveWorkspace(&data));
    EXPECT_EQ((std::vector<std::string>{"T_EVENT_BC1", "T_EVENT_BC2"}), data.keys);
}

TEST_F(EventStoreTest, TogglingSetsAndRemovesAndTellsTheIde) {
    UseDevice(0, 0, 0);
    Toggle(0x8012);
    EXPECT_EQ(0x8012, ChannelAddresses()[0]);
    EXPECT_EQ(1, store->Record(0).set);
    EXPECT_EQ(1, TheEmulatorTarget()->GetSessionModified());
    EXPECT_EQ(1u, EventCount(HostEventBreakpointsChanged));
    EXPECT_EQ(0, store->FindChannelByAddress(0x8012, 0x8012, -1));
    EXPECT_EQ(-1, store->FindChannelByAddress(0x8012, 0x8012, 0));
    Toggle(0x8030);
    // Both channels of a two-channel device are taken: the toggle fails.
    EXPECT_EQ(E_FAIL, store->ToggleEventPoint(-1, 0x8040, 0x8040));
    EXPECT_EQ((std::vector<long>{0x8012, 0x8030}), ChannelAddresses());
    const auto output = ide.host.Output();
    ASSERT_FALSE(output.empty());
    EXPECT_EQ("Too many event points.", output.back());
    // The channel that holds a condition is cleared.
    ASSERT_EQ(S_OK, store->ToggleEventPoint(0, 0x8012, 0x8012));
    EXPECT_EQ((std::vector<long>{-1, 0x8030}), ChannelAddresses());
    EXPECT_EQ(0, store->Record(0).set);
    EXPECT_EQ(4u, EventCount(HostEventBreakpointsChanged));
}

TEST_F(EventStoreTest, RefusedAndBlockedToggles) {
    // A memory-extension range of a protocol type 2 device without the event controller, the
    // expansion open.
    UseDevice(0, 2, 4);
    TheDevice().memExtMode = 1;
    McuModeRecord& ranges = TheMcuModeRecord();
    ranges.processorMode = 1;
    ranges.rangeCount = 1;
    ranges.rangeStart[0] = 0x4000;
    ranges.rangeEnd[0] = 0x4FFF;
    for (DWORD a : {0x4000u, 0x4FFFu})
        EXPECT_EQ(E_FAIL, store->ToggleEventPoint(-1, a, a));
    EXPECT_EQ(E_FAIL, store->AddEventPoint(0, 0x4800, 0x4800));
    EXPECT_EQ(0u, EventCount(HostEventBreakpointsChanged));
    EXPECT_EQ(std::vector<long>(4, -1), ChannelAddresses());
    TheDevice().swti = 1;
    Toggle(0x4000);
    EXPECT_EQ(0x4000, ChannelAddresses()[0]);
    TheDevice().swti = 0;

    // A channel beyond the eight changes nothing but still tells the IDE.
    const size_t before = EventCount(HostEventBreakpointsChanged);
    EXPECT_EQ(S_OK, store->ToggleEventPoint(8, 0x8012, 0x8012));
    EXPECT_EQ(0x4000, ChannelAddresses()[0]);
    EXPECT_EQ(before + 1, EventCount(HostEventBreakpointsChanged));

    // The user break-condition mode blocks every change; the IDE still hears of it.
    SetBreakConditionMode(1);
    Toggle(0x8012);
    EXPECT_EQ(S_OK, store->RemoveEventPoint(0));
    EXPECT_EQ(S_OK, store->AddEventPoint(1, 0x8030, 0x8030));
    EXPECT_EQ(S_OK, store->EditEventPoint(0));
    EXPECT_EQ((std::vector<long>{0x4000, -1, -1, -1}), ChannelAddresses());
    EXPECT_EQ(before + 5, EventCount(HostEventBreakpointsChanged));
    EXPECT_TRUE(ui.Dialogs().empty());
}

// A condition from the Event column stops the program before an instruction: where the device has
// none to fetch, the click and the popup's add are refused with the reason every road gives, and
// nothing is set.
TEST_F(EventStoreTest, AColumnConditionWhereNoInstructionIsFetchedIsRefusedWithTheReason) {
    DeviceDescription& d = TheDevice();
    d.iio1 = {1, 0, 0x3FF};
    d.fir2 = {1, 0x400, 0xBFF};
    d.flas = {1, 0x4000, 0xFFFFF};
    const std::vector<long> none = ChannelAddresses();
    const struct {
        DWORD address;
        const char* why;
    } cases[] = {
        {0x1000, "0x00001000 is outside the device's memory (none of its memory areas holds it)"},
        {0x100000, "0x00100000 is outside the device's memory (its addresses end at 0x000FFFFF)"},
        {0x300, "0x00000300 is in the device's I/O registers, where no program runs"},
    };
    for (const auto& c : cases) {
        ide.host.ClearRecord();
        EXPECT_EQ(E_FAIL, store->ToggleEventPoint(-1, c.address, c.address)) << c.why;
        EXPECT_EQ(E_FAIL, store->AddEventPoint(0, c.address, c.address)) << c.why;
        const std::string invalid = "Invalid event address.";
        EXPECT_EQ((std::vector<std::string>{invalid, c.why, invalid, c.why}), ide.host.Output());
        EXPECT_EQ(none, ChannelAddresses()) << c.why;
        EXPECT_EQ(0, TheEmulatorTarget()->GetSessionModified()) << c.why;
    }
    Toggle(0x4000);
    EXPECT_EQ(0x4000, ChannelAddresses()[0]);
}

// A kept program-fetch condition is judged at the load as the column judges it: one in the device's
// I/O registers, where no instruction is fetched, is not applied; the others are.
TEST_F(EventStoreTest, AKeptFetchConditionInTheIoRegistersIsNotApplied) {
    Toggle(0x300);
    Toggle(0x8012);
    CHostDataStore data(&ide.data, "Work", "Proj", "Session", CLSID_EmulatorTarget);
    ASSERT_EQ(S_OK, store->SaveWorkspace(&data));
    ASSERT_EQ(S_OK, Face(store)->RemoveItem(1, -1));
    TheDevice().iio1 = {1, 0, 0x3FF};
    store->LoadWorkspace(&data);
    const std::vector<long> loaded = ChannelAddresses();
    EXPECT_EQ(0, std::count(loaded.begin(), loaded.end(), 0x300L));
    EXPECT_EQ(1, std::count(loaded.begin(), loaded.end(), 0x8012L));
}

// A kept condition is judged beside the channels before it as they loaded, by the rules a command
// setting them in turn meets: one that could not be set is not applied (not listed as set) and is
// named with why; the others load.
TEST_F(EventStoreTest, AKeptConditionTheChannelsBeforeItLeaveNoRoomForIsNamedWithWhy) {
    const struct {
        const char* bc1;
        const char* bc3;
        const char* bc4;
        std::vector<long> loaded;
        const char* why; // in the name of the one not applied; null: every condition loads
    } cases[] = {
        // The third channel's data break point holds the unit the fourth channel's match shares.
        {"0,0,1,0,1,0,1,0,0,0", "1,1,0,400,0,0,1,0,0,0", "1,1,0,8012,1,0,1,0,0,0", {-1, -1, 0x400, -1},
         "T_EVENT_BC4 (program fetch at 0x8012: channel 3's data break point"},
        {"0,0,1,0,1,0,1,0,0,0", "1,1,0,8010,1,0,1,0,0,0", "1,1,0,8012,1,0,1,0,0,0", {-1, -1, 0x8010, 0x8012}, nullptr},
        {"1,1,0,8012,1,0,1,0,0,0", "0,0,1,0,1,0,1,0,0,0", "1,0,0,8012,1,0,1,0,0,0", {0x8012, -1, -1, -1},
         "T_EVENT_BC4 (program fetch at 0x8012: channel 1 already holds a condition at this address)"},
        // The break registers compare one byte of data: the command refuses more, and so does the load.
        {"0,0,1,0,1,0,1,0,0,0", "1,1,0,400,0,0,0,0,100,0", "0,0,1,0,1,0,1,0,0,0", {-1, -1, -1, -1},
         "T_EVENT_BC3 (access at 0x400: its data is more than the one byte a condition compares (0 to 0xFF))"},
        {"0,0,1,0,1,0,1,0,0,0", "1,1,0,400,0,0,0,0,ff,0", "0,0,1,0,1,0,1,0,0,0", {-1, -1, 0x400, -1}, nullptr},
    };
    UseDevice(1, 1, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bc3);
        CHostDataStore data(&ide.data, "Work", "Proj", "Pair", CLSID_EmulatorTarget);
        for (const auto& [key, value] : {std::pair{"T_EVENT_BC1", c.bc1}, std::pair{"T_EVENT_BC2", "0,0,1,0,1,0"},
                                         std::pair{"T_EVENT_BC3", c.bc3}, std::pair{"T_EVENT_BC4", c.bc4}})
            data.WriteStringEx(key, value);
        store->LoadWorkspace(&data);
        EXPECT_EQ(c.loaded, ChannelAddresses());
        ASSERT_EQ(c.why ? 1u : 0u, data.NotCarried().size());
        if (c.why) {
            EXPECT_NE(std::string::npos, std::string(data.NotCarried()[0].second).find(c.why));
        }
    }
}

// A device of protocol type 1 without the four channels matches program fetches alone: a kept access
// condition is refused at the load as the command refuses it, and named with why.
TEST_F(EventStoreTest, AKeptAccessConditionOnAFetchOnlyDeviceIsNamedWithWhy) {
    UseDevice(0, 1, 2);
    CHostDataStore data(&ide.data, "Work", "Proj", "Fetch", CLSID_EmulatorTarget);
    data.WriteStringEx("T_EVENT_BC1", "1,1,0,400,0,0,1,0,0,0");
    data.WriteStringEx("T_EVENT_BC2", "1,1,0,8012,1,0");
    store->LoadWorkspace(&data);
    const std::vector<long> loaded = ChannelAddresses();
    EXPECT_EQ(0, std::count(loaded.begin(), loaded.end(), 0x400L));
    EXPECT_EQ(1, std::count(loaded.begin(), loaded.end(), 0x8012L));
    ASSERT_EQ(1u, data.NotCarried().size());
    EXPECT_EQ("T_EVENT_BC1 (access at 0x400: this device's break conditions stop only before an instruction)",
              std::string(data.NotCarried()[0].second));
}

TEST_F(EventStoreTest, EditingAChannelFromTheTabIsRefusedInTwoCases) {
    UseDevice(1, 0, 0);
    SetBreakConditionMode(1);
    EXPECT_EQ(S_OK, Face(store)->EditItem(1, 0));
    EXPECT_EQ((std::vector<std::string>{"Cannot use this mode"}), Boxes());
    SetBreakConditionMode(2);
    ui.OnDialog([](platform::DialogActor& d) { d.Click(IDCANCEL); });
    EXPECT_EQ(S_OK, Face(store)->EditItem(1, 0));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(1u, ui.Dialogs().size());

    // The third channel's record holds a data access at a specific address.
    SetBreakConditionMode(0);
    store->Record(2).addressDontCare = 0;
    store->Record(2).addressKind = 0;
    EXPECT_EQ(S_OK, store->EditCondition(3));
    EXPECT_EQ((std::vector<std::string>{"Too many event points.\nThe data break point is already set up."}), Boxes());
    EXPECT_EQ(UINT(MB_ICONWARNING), ui.Boxes().back().icon);
    EXPECT_EQ(1u, ui.Dialogs().size());
}

TEST_F(EventStoreTest, AModeChangeClearsEveryChannel) {
    UseDevice(1, 0, 0);
    Toggle(0x8012);
    Toggle(0x8030);
    const size_t before = EventCount(HostEventBreakpointsChanged);
    EXPECT_EQ(0, store->ClearConditionsOnModeChange(0));
    EXPECT_EQ(before, EventCount(HostEventBreakpointsChanged));
    EXPECT_EQ(0x8012, ChannelAddresses()[0]);
    EXPECT_EQ(0, store->ClearConditionsOnModeChange(1));
    EXPECT_EQ(std::vector<long>(4, -1), ChannelAddresses());
    EXPECT_EQ(0, store->Record(0).set);
    EXPECT_EQ(0, store->Record(1).set);
    ASSERT_EQ(before + 1, EventCount(HostEventBreakpointsChanged));
    EXPECT_FALSE(ide.host.Events().back().posted);
}

// The clear of a mode change is a setting of every channel: a kept channel value the load could not
// read, kept as it stood until then, is saved as the cleared channel from then on. Without the
// change it stays as it stood.
TEST_F(EventStoreTest, AModeChangesClearSetsTheChannelsTheLoadCouldNotRead) {
    UseDevice(1, 0, 0);
    CEmulatorTarget* target = TheEmulatorTarget();
    BSTR w = platform::AnsiToBstr("Work"), p = platform::AnsiToBstr("Proj"), s = platform::AnsiToBstr("S1");
    // The kept value of the first channel, as the store holds it.
    const auto kept = [this]() -> std::string* {
        for (auto& [key, value] : ide.data.values)
            if (std::get<4>(key).find("T_EVENT_BC1") != std::string::npos) return &value;
        return nullptr;
    };
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "a mode change" : "no change");
        Toggle(0x8012);
        ASSERT_EQ(S_OK, target->SaveSession(w, p, s));
        ASSERT_TRUE(kept());
        *kept() = "1,1,zz";
        EXPECT_EQ(kTargetErrSessionLoad, target->LoadSession(w, p, s, s));
        EXPECT_EQ(0, store->ClearConditionsOnModeChange(change ? 1 : 0));
        ASSERT_EQ(S_OK, target->SaveSession(w, p, s));
        EXPECT_EQ(change ? "0,0,1,0,1,0" : "1,1,zz", kept()->substr(0, change ? 11 : std::string::npos));
        Face(store)->RemoveItem(1, -1);
        ide.data.values.clear();
    }
    SysFreeString(w);
    SysFreeString(p);
    SysFreeString(s);
}

// The first condition's second-address page comes from the store only under a single first address;
// under a range or a mask it keeps what it held.
TEST_F(EventStoreTest, TheSecondAddressPageIsRestoredOnlyUnderASingleFirstAddress) {
    UseDevice(0, 2, 6);
    for (int kind : {1, 2, 0}) {
        StoredBreakCondition& r = store->Record(0);
        r.addressKind = kind;
        r.secondAddressText = "H'1234";
        r.secondValueText = "H'56";
        store->ApplyToConditionSheets();
        const CSetBc2& second = TheBreakConditionManager()->GetSheet(0)->m_page2;
        EXPECT_EQ(kind == 0 ? "H'1234" : "", std::string(second.m_strStoreText1)) << kind;
        EXPECT_EQ(kind == 0 ? "H'56" : "", std::string(second.m_strStoreText2)) << kind;
    }
}

} // namespace
