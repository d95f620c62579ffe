// The break-condition commands of the channel devices: their refusals and channel choice by device
// kind over the event and break point store, and, through the IDE's command window on the simulated
// four-channel device of protocol type 1, their effect on the running program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "target/breaks/tests/EventStoreSupport.h"
#include "target/commands/BreakConditionCmds.h"
#include "target/commands/TargetOptionCmds.h"
#include "target/events/tests/ChannelRunSupport.h"
#include "target/events/tests/EventRunSupport.h"
#include "frame/HostEvent.h"
#include "target/settings/DeviceDescription.h"
#include "target/core/ConfigurationSheet.h"
#include "target/core/EngineMemory.h"
#include "target/core/TargetPlatform.h"

namespace {

// What a line that the command carried out said: a set names the channel and the condition as the
// listing shows it; the other commands say nothing.
bool SaidAsDone(const std::string& line, const std::string& result) {
    if (line.rfind("bcs", 0) != 0) return result.empty();
    return result.rfind("Channel ", 0) == 0 && result.find(": Break condition: Enable ") != std::string::npos;
}


// The four commands as the target's command client makes them.
struct CommandSet {
    explicit CommandSet(IZComponentHost* host)
        : clear(nullptr, host), display(nullptr, host), enable(nullptr, host), set(nullptr, host) {
        for (CTargetCmd* c : All())
            c->CreateArguments();
    }
    ~CommandSet() {
        for (CTargetCmd* c : All())
            c->DeleteArguments();
    }
    std::vector<CTargetCmd*> All() { return {&clear, &display, &enable, &set}; }
    CBreakConditionClearCmd clear;
    CBreakConditionDisplayCmd display;
    CBreakConditionEnableCmd enable;
    CBreakConditionSetCmd set;
};

struct Device {
    DWORD protocolType;
    DWORD hwBreak;
    DWORD addrBreak;
};
constexpr Device kTwoChannelType0{0, 0, 2};
constexpr Device kFourChannelType1{1, 1, 4};
constexpr Device kType1{1, 0, 2};
constexpr Device kType2{2, 0, 4};
// ADDRBREAK 4 on protocol type 0: the store keeps two channels, and the commands offer those two.
constexpr Device kFourNumbersTwoChannels{0, 0, 4};

class BreakConditionCmdsTest : public eventtest::EventStoreTest {
protected:
    void Use(const Device& device) {
        UseDevice(device.hwBreak, device.protocolType, device.addrBreak);
        // Memory at every address to the device's last, 0xFFFFF (gaps and I/O registers have tests of
        // their own).
        TheDevice().maxAddr = 0xFFFFF;
        targettest::GiveMemoryEverywhere(TheDevice());
        Restart();
    }
    // The commands made afresh for the device in force, over empty channels.
    void Restart() {
        commands.reset();
        store->RemoveItem(1, -1);
        store->ResetConditionRecords();
        store->ApplyToConditionSheets();
        commands = std::make_unique<CommandSet>(&ide.host);
        ide.host.ClearRecord();
    }
    void TearDown() override {
        commands.reset();
        ResetMemoryExtensionTables();
        EventStoreTest::TearDown();
    }
    host::CommandReply Run(const std::string& line, HRESULT expected = S_OK) {
        host::CommandReply r = ide.commandWindow.Run(line);
        EXPECT_EQ(r.hr, expected) << line << ": " << r.result;
        return r;
    }
    size_t Changes() const {
        size_t n = 0;
        for (const host::EventRecord& e : ide.host.Events())
            n += e.id == HostEventBreakpointsChanged && e.posted ? 1 : 0;
        return n;
    }
    // Each channel's record in the store: "-" when not set, else the address in hexadecimal.
    std::string Records(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            const StoredBreakCondition& r = store->Record(i);
            char item[16];
            std::snprintf(item, sizeof item, "%s%X", i ? " " : "", unsigned(r.address));
            text += r.set ? item : (i ? " -" : "-");
        }
        return text;
    }
    std::unique_ptr<CommandSet> commands;
};

// Lines refused before the store or the manager is asked: the answer text, E_FAIL (a line the
// command cannot read as written: kCmdLineNotAsWritten; a channel number the device does not have is
// read), no event and no channel changed.
TEST_F(BreakConditionCmdsTest, LinesAreRefusedByDeviceKind) {
    const struct {
        Device device;
        const char* line;
        const char* text;
        HRESULT hr = E_FAIL; // a refusal of what the line asks, or a line not read as written
    } cases[] = {
        {kTwoChannelType0, "bcd 1", "To many parameter\nInvalid parameter\n", kCmdLineNotAsWritten},
        {kTwoChannelType0, "bcc a b c d", "To many parameter\nInvalid parameter\n", kCmdLineNotAsWritten},
        {kTwoChannelType0, "bce", "Invalid parameter\n", kCmdLineNotAsWritten},
        {kTwoChannelType0, "bcs", "Invalid parameter\n", kCmdLineNotAsWritten},
        {kTwoChannelType0, "bcc ch 9", "Parameter keyword [channel_number] is a mistake. input keyword (1,2)."},
        {kFourChannelType1, "bcc ch 9", "Parameter keyword [channel_number] is a mistake. input keyword (1,2,3,4)."},
        {Device{2, 0, 1}, "bcc ch 2", "Parameter keyword [channel_number] is a mistake. input keyword (1)."},
        {kTwoChannelType0, "bcc 1", "Parameter keyword [channel] is a mistake. input keyword (channel).", kCmdLineNotAsWritten},
        {kTwoChannelType0, "bce sometimes", "Parameter keyword [mode] is a mistake. input keyword (enable,disable).", kCmdLineNotAsWritten},
        {kTwoChannelType0, "bce enable sometimes", "Parameter keyword [channel] is a mistake. input keyword (channel).", kCmdLineNotAsWritten},
        {kTwoChannelType0, "bcs address", "Invalid address\nParamater value [address] is empty.", kCmdLineNotAsWritten},
        {kTwoChannelType0, "bcs channel 1 addr zz",
         "Invalid address\nParameter value [address] \"zz\" is not a value: neither a number (hexadecimal, D'... for "
         "decimal) nor a symbol.",
         kCmdLineNotAsWritten},
        {kTwoChannelType0, "bcs channel 1 1000", "Parameter keyword [address] is a mistake. input keyword (address).", kCmdLineNotAsWritten},
        {kTwoChannelType0, "bcc address zz",
         "Invalid address\nParameter value [address] \"zz\" is not a value: neither a number (hexadecimal, D'... for "
         "decimal) nor a symbol.",
         kCmdLineNotAsWritten},
        {kTwoChannelType0, "bce enable address zz",
         "Invalid address\nParameter value [address] \"zz\" is not a value: neither a number (hexadecimal, D'... for "
         "decimal) nor a symbol.",
         kCmdLineNotAsWritten},
        {kFourChannelType1, "bcs address 1000 pcbefore data 5",
         "Invalid condition\n\"data\" is not a word this command takes there.\n", kCmdLineNotAsWritten},
        {kFourChannelType1, "bcs address 1000 access data 100", "Invalid data\n"},
        {kFourChannelType1, "bcs address 1000 access data", "Invalid data\nParamater value [data] is empty.", kCmdLineNotAsWritten},
        {kFourChannelType1, "bcs address 1000 access direction sideways",
         "Parameter keyword [r/w] is a mistake. input keyword (read,write).", kCmdLineNotAsWritten},
        // A word misspelled, out of its place or left over is the line's fault, on every device kind
        // and before anything the device lacks is judged.
        {kFourChannelType1, "bcs address 1000 access m2 data 5 direction write extra",
         "Invalid condition\n\"extra\" is not a word this command takes there.\n",
         kCmdLineNotAsWritten},
        {kFourChannelType1, "bcs address 1000 access direction read m2",
         "Invalid condition\n\"m2\" is not a word this command takes there.\n", kCmdLineNotAsWritten},
        {kFourChannelType1, "bcs address 4000 acess",
         "Invalid condition\n\"acess\" is not a word this command takes there.\n", kCmdLineNotAsWritten},
        {kFourChannelType1, "bcs address 4000 access dta 5",
         "Invalid condition\n\"dta\" is not a word this command takes there.\n", kCmdLineNotAsWritten},
        {kFourChannelType1, "bcs address 4000 access m4",
         "Invalid condition\n\"m4\" is not a word this command takes there.\n", kCmdLineNotAsWritten},
        {kFourChannelType1, "bcs address 4000 junk",
         "Invalid condition\n\"junk\" is not a word this command takes there.\n", kCmdLineNotAsWritten},
        {kTwoChannelType0, "bcs address 4000 access dta",
         "Invalid condition\n\"dta\" is not a word this command takes there.\n", kCmdLineNotAsWritten},
        {kType1, "bcs address 4000 access data 5 junk",
         "Invalid condition\n\"junk\" is not a word this command takes there.\n", kCmdLineNotAsWritten},
        {kTwoChannelType0, "bcs channel 3 address 4000 junk",
         "Invalid condition\n\"junk\" is not a word this command takes there.\n", kCmdLineNotAsWritten},
        {kFourChannelType1, "bcs address 1000 access data 100 junk",
         "Invalid condition\n\"junk\" is not a word this command takes there.\n", kCmdLineNotAsWritten},
        // A value of the syntax that the device lacks is the command's refusal, once the line is read.
        {kTwoChannelType0, "bcs channel 3 address 4000", "Parameter keyword [channel_number] is a mistake. input keyword (1,2)."},
        {kTwoChannelType0, "bcs channel 3 address zz",
         "Invalid address\nParameter value [address] \"zz\" is not a value: neither a number (hexadecimal, D'... for "
         "decimal) nor a symbol.",
         kCmdLineNotAsWritten},
        // The two-channel devices' break registers match program fetches alone, as do those of every
        // device but the protocol type 1 ones.
        {kType1, "bcs address 1000 access", "Invalid condition\nThis device's break conditions stop only before an instruction (pcbefore).\n"},
        {kTwoChannelType0, "bcs ad 1000 access", "Invalid condition\nThis device's break conditions stop only before an instruction (pcbefore).\n"},
        {kType2, "bcs address 1000 access", "Invalid condition\nThis device's break conditions stop only before an instruction (pcbefore).\n"},
        {kType1, "bcs address 1000 access data 5", "Invalid condition\nThis device's break conditions stop only before an instruction (pcbefore).\n"},
        {kType1, "bcs address 1000 access direction read", "Invalid condition\nThis device's break conditions stop only before an instruction (pcbefore).\n"},
        // Past the device's last address: a condition there could never fire.
        {kTwoChannelType0, "bcs address 100000",
         "Invalid address\n0x00100000 is outside the device's memory (its addresses end at 0x000FFFFF)\n"},
        {kFourChannelType1, "bcs channel 1 address FFFFFFFF",
         "Invalid address\n0xFFFFFFFF is outside the device's memory (its addresses end at 0x000FFFFF)\n"},
        {kType2, "bcs address 1000000",
         "Invalid address\n0x01000000 is outside the device's memory (its addresses end at 0x000FFFFF)\n"},
    };
    for (const auto& c : cases) {
        Use(c.device);
        host::CommandReply r = Run(c.line, c.hr);
        EXPECT_EQ(r.result, c.text) << c.line;
        EXPECT_EQ(Changes(), 0u) << c.line;
        EXPECT_EQ(Records(4), "- - - -") << c.line;
    }
}

// Which channel a line takes, and when the channels run out or an address is held twice.
TEST_F(BreakConditionCmdsTest, SetChoosesTheChannelByDeviceKind) {
    static const char kHeldBy1[] = "Invalid address\nchannel 1 already holds a condition at this address\n";
    const struct {
        Device device;
        std::vector<const char*> lines; // each succeeds
        const char* last;               // then this line
        const char* answer;             // answers this (empty: succeeds)
        const char* records;            // and the channels hold these
    } cases[] = {
        {kTwoChannelType0, {"bcs address 1000", "bcs address 2000"}, "bcs address 3000", "Too many points\n",
         "1000 2000"},
        {kTwoChannelType0, {"bcs address 1000"}, "bcs channel 2 address 1000", kHeldBy1, "1000 -"},
        // A disabled channel holds its address too, and is named.
        {kTwoChannelType0, {"bcs address 1000", "bce disable channel 1"}, "bcs channel 2 address 1000", kHeldBy1,
         "1000 -"},
        {kTwoChannelType0, {"bcs address 1000"}, "bcs channel 1 address 2000", "", "2000 -"},
        {kType2, {}, "bcs channel 3 address 1000", "", "- - 1000 -"},
        // Protocol type 1 without four channels takes the channel named, else the first free of two.
        {kType1, {}, "bcs channel 2 address 1000", "", "- 1000"},
        {kType1, {"bcs channel 2 address 2000"}, "bcs address 1000", "", "1000 2000"},
        {kType1, {"bcs address 1000", "bcs address 2000"}, "bcs address 3000", "Too many points\n", "1000 2000"},
        {kType1, {"bcs address 1000", "bcs address 2000"}, "bcs channel 1 address 3000", "", "3000 2000"},
        // Data, a direction or access take BC3; another channel named for them is refused.
        {kFourChannelType1, {}, "bcs address 800 access data FF direction write", "", "- - 800 -"},
        {kFourChannelType1, {}, "bcs channel 3 address 800 access", "", "- - 800 -"},
        {kFourChannelType1, {}, "bcs channel 1 address 800 access data FF direction write",
         "Invalid condition\nThis device's access conditions (access, data, direction) stand in channel 3 alone.\n",
         "- - - -"},
        {kFourChannelType1, {}, "bcs channel 4 address 800 access",
         "Invalid condition\nThis device's access conditions (access, data, direction) stand in channel 3 alone.\n",
         "- - - -"},
        {kFourChannelType1, {"bcs address 1000", "bcs address 2000"}, "bcs address 3000", "", "1000 2000 3000 -"},
        {kFourChannelType1, {"bcs address 1000", "bcs address 2000", "bcs address 3000", "bcs address 4000"},
         "bcs address 5000", "Too many points\n", "1000 2000 3000 4000"},
        {kFourChannelType1, {"bcs address 1000"}, "bcs address 1000 access", kHeldBy1, "1000 - - -"},
        {kFourChannelType1, {"bcs channel 4 address 4000"}, "bcs address 4000",
         "Invalid address\nchannel 4 already holds a condition at this address\n", "- - - 4000"},
        // The data break point and a condition in the fourth channel share the address-break unit: the
        // second of them is refused, whichever came first, and a free channel is never the fourth then.
        {kFourChannelType1, {"bcs channel 3 address 800 access"}, "bcs channel 4 address 1000",
         "Too many event points.\nThe data break point is already set up.\n", "- - 800 -"},
        {kFourChannelType1, {"bcs address 1000", "bcs address 2000", "bcs address 800 access"}, "bcs address 3000",
         "Too many event points.\nThe data break point is already set up.\n", "1000 2000 800 -"},
        {kFourChannelType1, {"bcs channel 4 address 1000"}, "bcs address 800 access direction read",
         "Too many event points.\nThe fourth channel holds a condition.\n", "- - - 1000"},
        // The device's last address takes a condition.
        {kTwoChannelType0, {}, "bcs address FFFFF", "", "FFFFF -"},
        {kFourChannelType1, {}, "bcs address FFFFF access", "", "- - FFFFF -"},
        // Only channels that hold a condition hold an address: a free one does not hold 0.
        {kFourChannelType1, {}, "bcs address 0", "", "0 - - -"},
        {kTwoChannelType0, {}, "bcs channel 2 address 0", "", "- 0"},
        {kType1, {"bcs address 0"}, "bcs address 0", kHeldBy1, "0 -"},
        {kType2, {"bcs address 1000"}, "bcs channel 4 address 0", "", "1000 - - 0"},
        // A channel the store does not keep is not offered.
        {kFourNumbersTwoChannels, {}, "bcs channel 3 address 1000",
         "Parameter keyword [channel_number] is a mistake. input keyword (1,2).", "- -"},
    };
    for (const auto& c : cases) {
        Use(c.device);
        for (const char* line : c.lines)
            EXPECT_TRUE(SaidAsDone(line, Run(line).result)) << line;
        const size_t changes = Changes();
        host::CommandReply r = Run(c.last, *c.answer ? E_FAIL : S_OK);
        if (*c.answer)
            EXPECT_EQ(r.result, c.answer) << c.last;
        else
            EXPECT_TRUE(SaidAsDone(c.last, r.result)) << c.last << ": " << r.result;
        EXPECT_EQ(Changes(), changes + (*c.answer ? 0 : 1)) << c.last;
        EXPECT_EQ(Records(store->GetItemCount(1)), c.records) << c.last;
    }
}

// A device of protocol type 2 has ADDRBREAK channels, 2 to 8: a line can take each of them, and each
// taken channel is kept by the store, set in the manager, sent to the command engine and listed.
TEST_F(BreakConditionCmdsTest, EveryChannelTheDeviceCountsKeepsItsCondition) {
    for (DWORD count = 2; count <= 8; ++count) {
        SCOPED_TRACE(count);
        Use(Device{2, 0, count});
        std::string records, listing;
        for (DWORD i = 0; i < count; ++i) {
            const DWORD address = 0x1000 * (i + 1);
            char line[32], item[24], shown[96];
            std::snprintf(line, sizeof line, "bcs address %X", unsigned(address));
            std::snprintf(item, sizeof item, "%s%X", i ? " " : "", unsigned(address));
            std::snprintf(shown, sizeof shown, "Break condition: Enable  Address=H'%08X pcbefore\n", unsigned(address));
            EXPECT_EQ(Run(line).result, "Channel " + std::to_string(i + 1) + ": " + shown) << line;
            records += item;
            listing += shown;
            EXPECT_EQ(manager->IsChannelSet(int(i)), 1) << line;
            EXPECT_EQ(manager->GetAppliedAddress(int(i)), address) << line;
            EXPECT_EQ(EmulatorEventTable::edit[i].field[kChannelEnabled], 1u) << line;
        }
        EXPECT_EQ(Records(int(count)), records);
        EXPECT_EQ(Run("bcd").result, listing);
        EXPECT_EQ(Run("bcs address 9000", E_FAIL).result, "Too many points\n");
        // The last channel clears as the others do.
        char clear[24];
        std::snprintf(clear, sizeof clear, "bcc channel %u", unsigned(count));
        EXPECT_EQ(Run(clear).result, "");
        EXPECT_EQ(store->Record(int(count) - 1).set, 0);
        EXPECT_EQ(manager->IsChannelSet(int(count) - 1), 0);
    }
}

// On every installed channel device each channel is reached by its own number: the commands offer
// the channels the store keeps, and a condition set on channel N is listed on line N, shown in row N
// of the breakpoint window, found there by the Event column, applied to the channel the stop cause
// reads, switched and cleared as channel N. "No Breakcondition" is never listed beside the channels.
TEST_F(BreakConditionCmdsTest, EveryInstalledChannelDeviceReachesEachChannelByItsNumber) {
    const std::string none = "Break condition: Disable None\n";
    int devices = 0;
    std::vector<std::string> eventDevices;
    for (const char* group : {"B1X-100", "B1X-300", "B1X__L"}) {
        ResetDeviceDescription();
        ASSERT_EQ(1, FindCnfFile(group)) << group;
        for (int d = 0; d < GetDeviceCount(); ++d) {
            ASSERT_EQ(1, LoadDeviceDescription(d)) << group;
            // The event controllers' own commands reach their channels (EventChannelTableTest); each
            // installed one is in its table.
            if (IsEventControllerDevice()) {
                eventDevices.push_back(std::string(group) + " " + GetDeviceListName(d));
                continue;
            }
            SCOPED_TRACE(GetDeviceListName(d));
            ++devices;
            Restart();
            const int count = store->GetItemCount(1);
            ASSERT_EQ(count, BreakConditionChannels());
            std::string numbers = "(1";
            for (int n = 2; n <= count; ++n)
                numbers += "," + std::to_string(n);
            char line[64];
            std::snprintf(line, sizeof line, "bcc channel %d", count + 1);
            EXPECT_EQ(Run(line, E_FAIL).result,
                      "Parameter keyword [channel_number] is a mistake. input keyword " + numbers + ").");
            for (int n = 1; n <= count; ++n) {
                SCOPED_TRACE(n);
                const DWORD address = TheDevice().flas.start + 0x10 * DWORD(n); // in its program flash
                char shown[64];
                std::snprintf(shown, sizeof shown, "Address=H'%08x pcbefore", unsigned(address));
                auto listing = [&](const char* state) {
                    std::string text;
                    for (int i = 1; i <= count; ++i)
                        text += i == n ? std::string("Break condition: ") + state + " " + shown + "\n" : none;
                    return text;
                };
                std::snprintf(line, sizeof line, "bcs channel %d address %X", n, unsigned(address));
                ASSERT_TRUE(SaidAsDone(line, Run(line).result));
                EXPECT_EQ(Run("bcd").result, listing("Enable "));
                for (int i = 0; i < count; ++i) {
                    BreakWindowItem* item = nullptr;
                    ASSERT_EQ(store->GetItemText(1, i, &item), S_OK);
                    ASSERT_TRUE(item) << "row " << i + 1;
                    EXPECT_EQ(item->number, i + 1);
                    EXPECT_EQ(item->address, i == n - 1 ? address : 0u) << "row " << i + 1;
                    EXPECT_EQ(item->state, i == n - 1 ? 1 : 2) << "row " << i + 1;
                    for (BSTR text : {item->typeText, item->text1, item->text2, item->conditionText, item->actionText})
                        SysFreeString(text);
                }
                EXPECT_EQ(store->FindChannelByAddress(address, address, -1), n - 1);
                const DWORD* applied = EmulatorEventTable::edit[n - 1].field;
                EXPECT_EQ(applied[kChannelEnabled], 1u);
                EXPECT_EQ(applied[kChannelAddress], address);

                std::snprintf(line, sizeof line, "bce disable channel %d", n);
                EXPECT_TRUE(SaidAsDone(line, Run(line).result));
                EXPECT_EQ(Run("bcd").result, listing("Disable"));
                std::snprintf(line, sizeof line, "bce enable address %X", unsigned(address));
                EXPECT_TRUE(SaidAsDone(line, Run(line).result));
                EXPECT_EQ(Run("bcd").result, listing("Enable "));
                std::snprintf(line, sizeof line, "bcc channel %d", n);
                EXPECT_TRUE(SaidAsDone(line, Run(line).result));
                std::string empty;
                for (int i = 0; i < count; ++i)
                    empty += none;
                EXPECT_EQ(Run("bcd").result, empty);
                EXPECT_EQ(EmulatorEventTable::edit[n - 1].field[kChannelEnabled], 0u);
            }
        }
    }
    EXPECT_GE(devices, 6);
    std::vector<std::string> tabled;
    for (const char* device : eventtest::kEventControllerDevices)
        tabled.push_back(std::string("B1X-100 ") + device);
    EXPECT_EQ(tabled, eventDevices);
}

// What a line writes into the chosen channel's record, and what the manager then applies.
TEST_F(BreakConditionCmdsTest, SetWritesTheWholeConditionIntoTheRecord) {
    Use(kFourChannelType1);
    store->Record(2).busState1 = 3; // a page value the line resets
    Run("bcs address 800 access m2 data 5 direction write");
    const StoredBreakCondition& bc3 = store->Record(2);
    EXPECT_EQ(bc3.set, 1);
    EXPECT_EQ(bc3.enabled, 1);
    EXPECT_EQ(bc3.addressDontCare, 0);
    EXPECT_EQ(bc3.addressKind, 0);
    EXPECT_EQ(bc3.mask, 2);
    EXPECT_EQ(bc3.dataDontCare, 0);
    EXPECT_EQ(bc3.dataValue, 5u);
    EXPECT_EQ(bc3.access, 2);
    EXPECT_EQ(bc3.busState1, 0);
    EXPECT_EQ(manager->IsChannelEnabled(2), 1);
    EXPECT_EQ(manager->GetAppliedAddress(2), 0x800u);

    Run("bcs address 1000");
    const StoredBreakCondition& bc1 = store->Record(0);
    EXPECT_EQ(bc1.addressKind, 1);
    EXPECT_EQ(bc1.dataDontCare, 1);
    EXPECT_EQ(bc1.access, 0);
    EXPECT_EQ(manager->IsChannelEnabled(0), 1);
    EXPECT_EQ(manager->GetAppliedAddress(0), 0x1000u);
}

// On a protocol type 2 device an address inside a memory-extension range ends the line silently.
// The expansion's memory beside the chip (a memory-extension range while the processor's memory
// expansion opens it, on a protocol type 2 device) is refused with its reason, and nothing is set.
TEST_F(BreakConditionCmdsTest, AnAddressInTheExpansionsMemoryIsRefusedWithItsReason) {
    Use(kType2);
    TheDevice().memExtMode = 1;
    McuModeRecord& r = TheMcuModeRecord();
    r.processorMode = 1;
    r.rangeCount = 1;
    r.rangeStart[0] = 0x10000;
    r.rangeEnd[0] = 0x1FFFF;
    for (const char* line : {"bcs address 10000", "bcs address 1FFFF"})
        EXPECT_NE(Run(line, E_FAIL).result.find("is in the expansion's memory beside the chip"), std::string::npos)
            << line;
    EXPECT_EQ(Records(4), "- - - -");
    EXPECT_TRUE(SaidAsDone("bcs", Run("bcs address 20000").result));
}

TEST_F(BreakConditionCmdsTest, DisplayListsTheDevicesChannels) {
    Use(kTwoChannelType0);
    EXPECT_EQ(Run("bcd").result, "Break condition: Disable None\nBreak condition: Disable None\n");
    Use(kFourChannelType1);
    Run("bcs address 1000");
    Run("bce disable channel 1");
    EXPECT_EQ(Run("bcd").result, "Break condition: Disable Address=H'00001000 pcbefore\n"
                                  "Break condition: Disable None\nBreak condition: Disable None\n"
                                  "Break condition: Disable None\n");
    Run("bce enable");
    EXPECT_EQ(Run("bcd").result.find("Break condition: Enable  Address=H'00001000 pcbefore\n"), 0u);
    // ADDRBREAK 4 where the store keeps two channels: the two are listed, and nothing says there are none.
    Use(kFourNumbersTwoChannels);
    EXPECT_EQ(Run("bcd").result, "Break condition: Disable None\nBreak condition: Disable None\n");
    EXPECT_EQ(Changes(), 0u);
}

// The user's break mode leaves the channels to the user program: switching to it clears the stored
// conditions and the target's break control registers, whichever road switches (the command, the
// Configuration sheet); switching back, or to the mode it is in, changes nothing.
TEST_F(BreakConditionCmdsTest, SwitchingToTheUserBreakModeClearsTheConditionsOnEveryRoad) {
    Use(kFourChannelType1);
    std::strcpy(TheDevice().cpuType, "Kestrel"); // a family whose break mode can change
    auto platform = std::make_unique<CTargetPlatform>();
    TheTargetPlatform() = platform.get();
    std::vector<DWORD> writes;
    SetTargetByteAccess({[](DWORD, BYTE* value) -> LinkStatusWord {
                             *value = 0;
                             return 0;
                         },
                         [&](DWORD address, BYTE) -> LinkStatusWord {
                             writes.push_back(address);
                             return 0;
                         }});
    const std::vector<DWORD> controlRegisters = {0xFFC8, 0xFFC9, 0xFFCA, 0xFFCB, 0xFFCC, 0xFFCD};
    {
        CBreakConditionModeCmd mode(nullptr, &ide.host);
        mode.CreateArguments();
        const std::function<void()> roads[] = {
            [&] { Run("bcm user"); },
            [&] {
                ui.OnDialog([](platform::DialogActor& d) {
                    d.Click(CGeneralPage::IDC_BREAK_USER);
                    d.Click(IDOK);
                });
                platform->ShowConfiguration();
            },
        };
        for (size_t road = 0; road < std::size(roads); ++road) {
            SCOPED_TRACE(road == 0 ? "the command" : "the sheet");
            Run("bcs address 1000");
            Run("bcs address 2000");
            ASSERT_EQ(Records(2), "1000 2000");
            writes.clear();
            Run("bcm eml");
            EXPECT_EQ(Records(2), "1000 2000") << "the emulator's mode keeps them";
            EXPECT_TRUE(writes.empty());
            roads[road]();
            EXPECT_EQ(1, GetBreakConditionMode());
            EXPECT_EQ(Records(2), "- -");
            EXPECT_EQ(manager->IsChannelSet(0), 0);
            EXPECT_EQ(manager->IsChannelSet(1), 0);
            EXPECT_EQ(writes, controlRegisters);
            Run("bcm eml");
        }
        mode.DeleteArguments();
    }
    SetTargetByteAccess({});
    TheTargetPlatform() = nullptr;
}

TEST_F(BreakConditionCmdsTest, ClearAndEnableActOnOneChannelOrAll) {
    Use(kFourChannelType1);
    auto fill = [&] {
        Run("bcc");
        for (const char* line : {"bcs address 1000", "bcs address 2000", "bcs address 3000"})
            Run(line);
    };
    fill();
    EXPECT_EQ(Records(4), "1000 2000 3000 -");
    auto enabled = [&] {
        std::string states;
        for (int i = 0; i < 3; ++i)
            states += char('0' + manager->IsChannelEnabled(i));
        return states;
    };
    const size_t changes = Changes();
    Run("bce disable");
    EXPECT_EQ(enabled(), "000");
    Run("bce enable channel 2");
    EXPECT_EQ(enabled(), "010");
    Run("bce enable address 3000");
    EXPECT_EQ(enabled(), "011");
    EXPECT_EQ(Changes(), changes + 3);

    // The four-channel store closes the gap.
    Run("bcc channel 2");
    EXPECT_EQ(Records(4), "1000 3000 - -");
    Run("bcc");
    EXPECT_EQ(Records(4), "- - - -");

    // An address no channel holds selects nothing.
    fill();
    EXPECT_EQ(Run("bcc address 1234", E_FAIL).result, "No Breakcondition\n");
    EXPECT_EQ(Run("bce disable address 1234", E_FAIL).result, "No Breakcondition\n");
    EXPECT_EQ(enabled(), "111");
    EXPECT_EQ(Run("bcc address 2000").result, "");

    // A channel number the store does not have is not offered; an empty channel has nothing to switch.
    Use(kFourNumbersTwoChannels);
    EXPECT_EQ(Run("bce enable channel 3", E_FAIL).result,
              "Parameter keyword [channel_number] is a mistake. input keyword (1,2).");
    EXPECT_EQ(Run("bce enable channel 1", E_FAIL).result, "No Breakcondition\n");
    EXPECT_EQ(Run("bcd").result, "Break condition: Disable None\nBreak condition: Disable None\n");
}

// A free channel is applied at no address, not even 0: address 0 selects the channel that holds it.
TEST_F(BreakConditionCmdsTest, AddressZeroSelectsTheChannelThatHoldsIt) {
    Use(kTwoChannelType0);
    ASSERT_EQ(manager->GetAppliedAddress(0), 0u);
    Run("bcs channel 2 address 0");
    Run("bce disable address 0");
    EXPECT_EQ(manager->IsChannelEnabled(1), 0);
    Run("bcc address 0");
    EXPECT_EQ(Records(2), "- -");
}

TEST_F(BreakConditionCmdsTest, TheSyntaxFollowsTheProtocolTypeAndLeavesWithTheChangingCommands) {
    std::string text;
    Use(kFourChannelType1);
    ASSERT_TRUE(ide.commands.Syntax("bcs", text));
    EXPECT_EQ(text, "[<\"channel\"> <channel_number>] <\"address\"> <address> [<\"pcbefore\"> | <\"access\"> "
                    "[<addrcycle>] [<\"data\"> <data>] [<\"direction\"> <r/w>]]");
    // The two-channel devices of protocol type 1 take program fetches alone.
    Use(kType1);
    ASSERT_TRUE(ide.commands.Syntax("bcs", text));
    EXPECT_EQ(text, "[<\"channel\"> <channel_number>] <\"address\"> <address> [<\"pcbefore\">]");
    ASSERT_TRUE(ide.commands.Syntax("breakcondition_display", text));
    EXPECT_EQ(text, "");
    Use(kTwoChannelType0);
    ASSERT_TRUE(ide.commands.Syntax("breakcondition_set", text));
    EXPECT_EQ(text, "[<\"channel\"> <channel_number>] <\"address\"> <address> [<\"pcbefore\">]");
    ASSERT_TRUE(ide.commands.Syntax("bce", text));
    EXPECT_EQ(text, "<mode> [<\"channel\"> <channel_number>] | [<\"address\"> <address>]");
    commands.reset();
    for (const char* name : {"bcs", "bcc", "bce"})
        EXPECT_FALSE(ide.commands.Syntax(name, text)) << name;
    for (const char* name : {"bcd", "breakcondition_display"})
        EXPECT_TRUE(ide.commands.Syntax(name, text)) << name << ": the listing's syntax stays";
}

} // namespace

namespace {
namespace channel_cmds_test {

using namespace channeltest;

// The commands the connected target registered, through the command window, on the simulated
// B1X-304 (four channels, protocol type 1).
class BreakConditionRunTest : public ChannelRun {
protected:
    bool Looping() { return exec->CanGoEx() != S_OK && Runner().running && Runner().pc == kLoop && Exec()->IsWaiting(); }
    // Go from the start; the PC where the program stopped, or 0 when it ran into the loop (then halted).
    DWORD GoFromStart() {
        registers[kPc] = kStart;
        const size_t stops = Stops();
        EXPECT_EQ(S_OK, exec->Go());
        targettest::WaitAsTheIde([&] { return Stops() > stops || Looping(); }, kWaitMs);
        if (Stops() == stops && Looping()) {
            EXPECT_EQ(S_OK, exec->Halt());
            EXPECT_TRUE(WaitForStops(stops + 1));
            return 0;
        }
        EXPECT_TRUE(WaitForStops(stops + 1));
        return DWORD(registers[kPc]);
    }
    host::CommandReply Run(const std::string& line, HRESULT expected = S_OK) {
        host::CommandReply r = ide.commandWindow.Run(line);
        EXPECT_TRUE(r.found) << line;
        EXPECT_EQ(r.hr, expected) << line << ": " << r.result;
        return r;
    }
    std::string Listing() { return Run("bcd").result; }
};

TEST_F(BreakConditionRunTest, ASetChannelStopsGoUntilDisabledOrCleared) {
    EXPECT_TRUE(SaidAsDone("bcs", Run("bcs channel 1 address 509").result));
    EXPECT_EQ(GoFromStart(), kAfterStore);
    Run("bce disable channel 1");
    EXPECT_EQ(GoFromStart(), 0u);
    Run("bce enable address 509");
    EXPECT_EQ(GoFromStart(), kAfterStore);
    Run("bcc channel 1");
    EXPECT_EQ(GoFromStart(), 0u);
}

TEST_F(BreakConditionRunTest, BC3BreaksOnTheProgramsWriteOfItsByte) {
    Run("bcs address 800 access data 5 direction write");
    const std::string listing = Listing();
    EXPECT_EQ(listing.find("Break condition: Disable None\nBreak condition: Disable None\nBreak condition: Enable "),
              0u)
        << listing;
    EXPECT_EQ(GoFromStart(), kAfterStore);
    // Another value, or a read, does not stop the program.
    Run("bcs address 800 access data 6 direction write");
    EXPECT_EQ(GoFromStart(), 0u);
    Run("bcs address 800 access data 5 direction read");
    EXPECT_EQ(GoFromStart(), 0u);
}

TEST_F(BreakConditionRunTest, TheFirstOfSeveralChannelsStopsTheProgram) {
    for (const char* line : {"bcs address 50A", "bcs address 501", "bcs address 509", "bcs address 50B"})
        Run(line);
    EXPECT_EQ(Run("bcs address 600", E_FAIL).result, "Too many points\n");
    EXPECT_EQ(Listing().find("Disable"), std::string::npos);
    EXPECT_EQ(GoFromStart(), kSecond);
    Run("bcc");
    EXPECT_EQ(Listing().find("Enable"), std::string::npos);
    EXPECT_EQ(GoFromStart(), 0u);
}

TEST_F(BreakConditionRunTest, AChangeWhileRunningTakesEffect) {
    registers[kPc] = kStart;
    const size_t stops = Stops();
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    Run("bcs address 50B");
    ASSERT_TRUE(WaitForStops(stops + 1));
    EXPECT_EQ(DWORD(registers[kPc]), kLoop);
}

// While the program runs the breakpoint commands are refused with the reason, and nothing is set.
TEST_F(BreakConditionRunTest, TheBreakpointCommandsAreRefusedWhileTheProgramRuns) {
    registers[kPc] = kLoop;
    const size_t stops = Stops();
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    for (const char* line : {"bp 600", "be 600 enable", "bc"})
        EXPECT_EQ(Run(line, E_FAIL).result, "Not currently available: the program is running; halt it first\n") << line;
    EXPECT_EQ(S_OK, exec->Halt());
    ASSERT_TRUE(WaitForStops(stops + 1));
    EXPECT_TRUE(ide.breaks.List().empty());
}

// What the IDE's windows echo to the macro recorder sets the same channels again when replayed.
TEST_F(BreakConditionRunTest, RecordedEchoesReplayToTheSameChannels) {
    CEventPointStore* store = TheEventPointStore();
    ASSERT_TRUE(store);
    ide.recorder.recording = true;
    ASSERT_EQ(S_OK, store->AddEventPoint(1, kNop, kNop));
    ASSERT_EQ(S_OK, store->AddEventPoint(3, kAfterStore, kAfterStore));
    ide.recorder.recording = false;
    EXPECT_EQ(ide.recorder.lines, (std::vector<std::string>{"breakcondition_set channel 2 address 0x50A pcbefore",
                                                            "breakcondition_set channel 4 address 0x509 pcbefore"}));
    const std::string before = Listing();
    Run("bcc");
    ASSERT_EQ(Listing().find("Enable"), std::string::npos);

    auto replies = ide.commandWindow.Replay();
    ASSERT_EQ(replies.size(), 2u);
    for (const auto& [line, reply] : replies)
        EXPECT_EQ(reply.hr, S_OK) << line << ": " << reply.result;
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(GoFromStart(), kAfterStore);
}

} // namespace channel_cmds_test
} // namespace
