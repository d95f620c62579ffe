// The commands of the event-controller devices, typed into the stand-in IDE's command window on a
// simulated board: break conditions that stop Go, events and their combination that stop Go at the
// program's write, the listings, the refusals, and what happens while the program runs or when the
// emulator refuses a setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/com/BStr.h"
#include "platform/win/Clock.h"
#include "target/commands/EventCmds.h"
#include "target/events/EventBreakConditions.h"
#include "target/events/tests/EventRunSupport.h"
#include "target/events/tests/FixedMemoryRange.h"

namespace {
namespace event_cmds_test {

using namespace eventtest;

class EventCmdsTest : public EventRunFixture {
protected:
    // The line through the command window: its result text and whether it succeeded.
    std::pair<std::string, bool> Type(const std::string& line) {
        const host::CommandReply reply = ide.commandWindow.Run(line);
        EXPECT_TRUE(reply.found) << line;
        return {reply.result, reply.hr == S_OK};
    }
    std::string Listing(const std::string& line) {
        auto [text, ok] = Type(line);
        EXPECT_TRUE(ok) << line << ": " << text;
        return text;
    }
    void Accepted(const std::string& line) {
        auto [text, ok] = Type(line);
        EXPECT_TRUE(ok) << line << ": " << text;
        EXPECT_EQ("", text) << line;
    }
    struct Refusal {
        const char* line;
        const char* message;
    };
    void ExpectRefusals(std::initializer_list<Refusal> cases) {
        for (const Refusal& c : cases) {
            auto [text, ok] = Type(c.line);
            EXPECT_FALSE(ok) << c.line;
            EXPECT_EQ(c.message, text) << c.line;
        }
    }
    static std::string NotSet(int lines) {
        std::string text;
        for (int n = 0; n < lines; ++n) text += "Break condition: Disable None\n";
        return text;
    }
    size_t BreakpointNotices() const {
        size_t n = 0;
        for (const host::EventRecord& e : ide.host.Events()) n += e.id == HostEventBreakpointsChanged ? 1 : 0;
        return n;
    }
    bool Running() { return exec->CanGoEx() != S_OK; }
    // Go without anything that stops the program: it runs in its closing loop until halted.
    void GoAndKeepRunning() {
        registers[kPc] = kStart;
        registers[16] = kStackTop;
        registers[17] = kStackTop;
        ASSERT_EQ(S_OK, exec->Go());
        ASSERT_TRUE(targettest::WaitAsTheIde([&] { return Running(); }, kWaitMs));
    }
    // A halt counts once the run control waits for the stop (also again after a pause of the run).
    void Halt() {
        auto* run = dynamic_cast<CEmulatorExecBase*>(Target()->GetExec());
        ASSERT_TRUE(run);
        ASSERT_TRUE(targettest::WaitAsTheIde([&] { return run->IsWaiting(); }, kWaitMs));
        const size_t stops = Stops();
        ASSERT_EQ(S_OK, exec->Halt());
        ASSERT_TRUE(targettest::WaitAsTheIde([&] { return Stops() > stops && !Target()->IsBusy(); }, kWaitMs));
    }
};

TEST_F(EventCmdsTest, BreakConditionsTypedInTheCommandWindowStopGoAndAreListed) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    std::string syntax;
    ASSERT_TRUE(ide.commands.Syntax("bcd", syntax));
    EXPECT_EQ("none", syntax);
    EXPECT_EQ(NotSet(8), Listing("bcd"));

    Accepted("bcs address 0x100b");
    Accepted("bcs address 0x100c");
    Accepted("bce disable address 0x100b");
    const std::string listing = Listing("bcd");
    EXPECT_EQ(0u, listing.find("Break condition: Disable Address=")) << listing;
    const size_t second = listing.find('\n') + 1;
    EXPECT_EQ(second, listing.find("Break condition: Enable  Address=", second)) << listing;
    EXPECT_NE(std::string::npos, listing.find("Address=H'0000100c pcbefore\n", second)) << listing;
    EXPECT_EQ(listing.substr(listing.find('\n', second) + 1), NotSet(6));

    // The disabled channel is passed by; the enabled one stops the run, programmed before it.
    Go();
    EXPECT_EQ(kSecondNop, Pc());
    const sim::EventTraceUnit::State unit = Unit();
    ASSERT_GE(unit.channels.size(), 2u);
    EXPECT_EQ(kSecondNop, unit.channels[1].address);
    EXPECT_NE(std::find(unit.commands.begin(), unit.commands.end(), 0x51), unit.commands.end());

    Accepted("bcc address 0x100c");
    EXPECT_EQ(0u, Listing("bcd").find("Break condition: Disable Address=")) << "only channel 2 cleared";
    Accepted("bcc");
    EXPECT_EQ(NotSet(8), Listing("bcd"));
    // A channel without a condition cannot be switched; all of them at once pass it over.
    ExpectRefusals({{"bce enable channel 2", "No Breakcondition\n"}});
    Accepted("bce enable");
    for (int n = 0; n < 8; ++n) Accepted("bcs address 0x" + std::to_string(1800 + n));
    Accepted("bce disable channel 1"); // a disabled channel holds its address too
    ExpectRefusals({
        {"bcs address 0x3000", "Too many points"},
        {"bcs channel 2 address 0x1800", "Invalid address\nchannel 1 already holds a condition at this address"},
        {"bcc address 0x3000", "Invalid address"},           // no channel holds it
        {"bcs address 0x100000", "Invalid address\n0x00100000 is outside the device's memory (its addresses end at 0x000FFFFF)"},
        {"bcc channel 9", "Parameter keyword [channel_number] is a mistake. input keyword (1,2,3,4,5,6,7,8)."},
        {"bcc channel", "Too few parameters"},
        {"bcc channel 2 x", "Too many parameters"},
        {"bcc 3", "Parameter keyword [channel] is a mistake. input keyword (channel)."},
        {"bce on", "Parameter keyword [mode] is a mistake. input keyword (enable,disable)."},
        {"bce", "Too few parameters"},
        {"bcs channel 1 address 0x100 x", "Parameter keyword [pcbefore] is a mistake. input keyword (pcbefore)."},
        {"bcs channel 1 address 0x100 pcbefore x", "Too many parameters"},
        {"bcd x", "Too many parameters"},
    });
    // The memory map's range the IDE serves is no limit: the device's layout says where a condition
    // may stand.
    FixedMemoryRange range(0, 0xFFF);
    ide.host.AddService(IID_IZTMemoryRange, &range);
    Accepted("bcs channel 1 address 0x1800"); // the address its own channel holds
    Accepted("bcs c 1 a 0x1100 p");
    ide.host.RemoveService(IID_IZTMemoryRange);
}

// Every installed event-controller device reaches each of its channels by its own number: a
// condition set on channel N is listed on line N, shown in row N of the breakpoint window, marked by
// the Event column, reported by the stop it causes as channel N, switched and cleared as channel N.
class EventChannelTableTest : public EventCmdsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EventChannelTableTest, EachChannelIsReachedByItsNumber) {
    Plug(GetParam());
    ASSERT_NO_FATAL_FAILURE(Connect());
    const int count = CEventBreakConditions(&ide.host).GetChannelCount();
    ASSERT_EQ(count, BreakConditionChannels());
    std::string numbers = "(1";
    for (int n = 2; n <= count; ++n)
        numbers += "," + std::to_string(n);
    ExpectRefusals({{("bcc channel " + std::to_string(count + 1)).c_str(),
                     ("Parameter keyword [channel_number] is a mistake. input keyword " + numbers + ").").c_str()}});
    auto* run = dynamic_cast<CEmulatorExecBase*>(Target()->GetExec());
    ASSERT_TRUE(run);
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE(n);
        const std::string channel = "channel " + std::to_string(n);
        Accepted("bcs " + channel + " address 0x100c");
        const auto lines = [&](const char* state) {
            std::string listing = Listing("bcd");
            std::string expected;
            for (int i = 1; i <= count; ++i) {
                const size_t end = listing.find('\n');
                const std::string line = listing.substr(0, end + 1);
                listing.erase(0, end + 1);
                if (i != n) {
                    EXPECT_EQ("Break condition: Disable None\n", line) << "line " << i;
                } else {
                    EXPECT_EQ(0u, line.find(std::string("Break condition: ") + state + " Address=")) << line;
                    EXPECT_NE(std::string::npos, line.find("Address=H'0000100c pcbefore\n")) << line;
                }
            }
            EXPECT_EQ("", listing) << "no line past the channels";
        };
        lines("Enable ");
        const std::vector<host::BreakWindowRow> rows = ide.breakWindow.Items(1);
        ASSERT_EQ(size_t(count), rows.size());
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(rows[size_t(i)].address, i == n - 1 ? kSecondNop : 0u) << "row " << i + 1;
            EXPECT_EQ(rows[size_t(i)].state, i == n - 1 ? 1 : 2) << "row " << i + 1;
        }
        // The Event column marks the address of the channel that holds it.
        int enabled = 0, holder = -1;
        EXPECT_TRUE(CEventBreakConditions(&ide.host).FindChannelByAddress(kSecondNop, &enabled, &holder));
        EXPECT_EQ(n - 1, holder);
        const std::vector<int> marked = ide.marginColumns.table.Marks("Event - ASM", "", kSecondNop);
        EXPECT_EQ(1u, marked.size());

        Go();
        EXPECT_EQ(kSecondNop, Pc());
        EXPECT_EQ("+++:BREAK CONDITION " + std::to_string(n), run->GetLastBreakMessage());

        Accepted("bce disable " + channel);
        lines("Disable");
        EXPECT_NE(marked, ide.marginColumns.table.Marks("Event - ASM", "", kSecondNop)) << "shown disabled";
        Accepted("bce enable address 0x100c");
        lines("Enable ");
        Accepted("bcc " + channel);
        EXPECT_EQ(NotSet(count), Listing("bcd"));
    }
}

INSTANTIATE_TEST_SUITE_P(InstalledDevices, EventChannelTableTest, ::testing::ValuesIn(kEventControllerDevices));

TEST_F(EventCmdsTest, TheEchoesOfBreakConditionChangesReplayThroughTheCommands) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    ide.recorder.recording = true;
    {
        // A change made in the IDE's windows, not typed.
        CEventBreakConditions conditions(&ide.host);
        ASSERT_EQ(1, conditions.SetChannel(1, kSecondNop));
        ASSERT_EQ(1, conditions.EnableChannel(1, 0));
    }
    ide.recorder.recording = false;
    ASSERT_EQ(2u, ide.recorder.lines.size());
    Accepted("bcc");
    EXPECT_EQ(NotSet(8), Listing("bcd"));
    for (const auto& [line, reply] : ide.commandWindow.Replay()) {
        EXPECT_TRUE(reply.found) << line;
        EXPECT_EQ(S_OK, reply.hr) << line << ": " << reply.result;
    }
    const std::string listing = Listing("bcd");
    const size_t second = listing.find('\n') + 1;
    EXPECT_EQ(second, listing.find("Break condition: Disable Address=", second)) << listing;
}

TEST_F(EventCmdsTest, EventAAndItsCombinationTypedInTheCommandWindowStopGoAtTheWrite) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    const size_t notices = BreakpointNotices();
    Accepted("evs eva address 0x1400 data 0x12 access byte w");
    Accepted("eb mode eva");
    EXPECT_EQ(notices + 2, BreakpointNotices());
    Go();
    EXPECT_EQ(kAfterStore, Pc());

    EXPECT_EQ("Event A : address H'00001400 mask 0 data H'12 mask H'ff byte w\n"
              "Event B : address H'00000000 mask 0 byte w\n",
              Listing("evd"));
    EXPECT_EQ("Event condition : A\nTrace full break : off\n", Listing("eb"));
    EXPECT_EQ("Branch trace : From [Go] to [Break]\n", Listing("et"));

    Accepted("evs e address 0x1000 mask 3 access word rw"); // "e" begins both: the later word, evb
    // The last address of the event range takes an event.
    Accepted("evs eva address 0xFFFFF access byte r");
    const std::string top = Listing("evd");
    EXPECT_EQ(0u, top.find("Event A : address H'000fffff ")) << top;
    // Nor is the memory map's range a limit of an event.
    FixedMemoryRange range(0, 0xFFF);
    ide.host.AddService(IID_IZTMemoryRange, &range);
    Accepted("evs eva address 0x1000 data 0x12 access word r");
    ide.host.RemoveService(IID_IZTMemoryRange);
    EXPECT_EQ("Event A : address H'00001000 mask 0 data H'0012 mask H'ffff word r\n"
              "Event B : address H'00001000 mask 3 word rw\n",
              Listing("evd"));
    Accepted("eb mode seq tracefull on");
    EXPECT_EQ("Event condition : B -> A\nTrace full break : on\n", Listing("eb"));
    Accepted("et type data extract or");
    Accepted("et s full"); // "s" begins both start and stop: the later word, stop
    EXPECT_EQ("Data trace : Pick up [A or B] from [Go] to [Trace full]\n", Listing("et"));
    const TraceCondition& trace = Controller()->StoredTraceCondition();
    EXPECT_EQ(1, trace.traceFullBreak);
    EXPECT_EQ(7, Controller()->StoredCombination());

    ExpectRefusals({
        {"evs eva address 0x1000 data 0x1234 access byte r",
         "Invalid data\nParameter value [data] \"data\" must be in range H'0 (D'0 ) to H'ff (D'255 )."},
        {"evs eva address 0x1000 data 0x12 mask 0x100 access byte r",
         "Invalid data mask\nParameter value [data mask] \"data mask\" must be in range H'0 (D'0 ) to H'ff (D'255 )."},
        {"evs eva address 0x1000 mask 16 access byte r",
         "Invalid address mask\nParameter 'address mask' must be in range 1 to 15."},
        {"evs eva address 0x100000 access byte r",
         "Invalid address\n0x00100000 is outside the device's memory (its addresses end at 0x000FFFFF)"},
        {"evs evb address 0x1800 data 1 access byte r",
         "Parameter keyword [mask, access] is a mistake. input keyword (mask, access)."},
        {"evs evb address 0x1800 mask 2 data 1 access byte r",
         "Parameter keyword [access] is a mistake. input keyword (access)."},
        {"evs eva address 0x1000 data x access byte r", "Parameter '<data>' is invalid"},
        {"evs eva address 0x1000 access byte r x", "Too many parameters"},
        {"evs eva address 0x1000 access byte", "Too few parameters"},
        {"evs eva address 0x1000 access long r",
         "Parameter keyword [size_opt] is a mistake. input keyword (byte,word,none)."},
        {"evd x", "Too many parameters"},
        {"eb tracefull on mode eva", "Too many parameters"},
        {"eb x", "Parameter keyword [mode, tracefull] is a mistake. input keyword (mode,tracefull)."},
        {"et start", "Too few parameters"},
        {"et start go stop", "Too few parameters"},
        {"et start go x", "Parameter keyword [stop, extract] is a mistake. input keyword (stop,extract)."},
    });
    // Refused lines leave the settings as they were.
    EXPECT_EQ("Event condition : B -> A\nTrace full break : on\n", Listing("eb"));
    EXPECT_EQ(0x1000u, Controller()->StoredEvent(0)->address);
}

TEST_F(EventCmdsTest, WhileTheProgramRunsTheEventCommandsAreNotAvailable) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    GoAndKeepRunning();
    for (const char* line : {"evs eva address 0x1400 access byte w", "evd", "eb", "et type data"}) {
        auto [text, ok] = Type(line);
        EXPECT_FALSE(ok) << line;
        EXPECT_EQ("Not currently available", text) << line;
    }
    // The break-condition commands work on.
    Accepted("bcs address 0x1800");
    EXPECT_EQ(0u, Listing("bcd").find("Break condition: Enable  Address=")) << "listed while running";
    Halt();
    EXPECT_EQ(0, Controller()->StoredEvent(0)->address) << "nothing was set";
}

TEST_F(EventCmdsTest, ASettingTheEmulatorRefusesFailsAndTheStoredSettingsStay) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    Accepted("evs eva address 0x1400 access byte w");
    // As at a run's start: from now on every setting is written to the unit before it is kept.
    Controller()->BeginRun(1);
    {
        auto hold = device->Lock();
        board->Events()->ForceStatus(0x52, 0x4249);
    }
    ExpectRefusals({{"evs eva address 0x1200 access byte r", "The event was not able to be set."}});
    {
        auto hold = device->Lock();
        board->Events()->ForceStatus(0x53, 0x4249);
    }
    ExpectRefusals({{"eb mode eva", "The event was not able to be set."}});
    {
        auto hold = device->Lock();
        board->Events()->DropReplies(1);
    }
    {
        platform::ScopedFakeClock clock; // the link's wait for the reply passes at once
        ExpectRefusals({{"et type data", "Communication timeout error.\nPlease restart Tarnex SYSTEM"}});
    }
    EXPECT_EQ("Event A : address H'00001400 mask 0 data H'00 mask H'00 byte w\n"
              "Event B : address H'00000000 mask 0 byte w\n",
              Listing("evd"));
    EXPECT_EQ("Event condition : none\nTrace full break : off\n", Listing("eb"));
    EXPECT_EQ(0, Controller()->StoredTraceCondition().type);
}

TEST_F(EventCmdsTest, TheSecondKindOffersEventAAloneAndThreeTraceTypes) {
    Plug("B1X-106M");
    ASSERT_NO_FATAL_FAILURE(Connect());
    Accepted("et type br extract br"); // an exact "br" here, a prefix of "brdst" on the first kind
    EXPECT_EQ(1, Controller()->StoredTraceCondition().type);
    EXPECT_EQ("Branch trace : Pick up [Branch Source PC] from [Go] to [Break]\n", Listing("et"));
    Accepted("et type data");
    EXPECT_EQ("Data trace : From [Go] to [Break]\n", Listing("et"));
    Accepted("et type br");
    EXPECT_EQ(0, Controller()->StoredTraceCondition().type) << "a data trace turns into branch source and destination";
    EXPECT_EQ("Event A : address H'00000000 mask 0 data H'00 mask H'00 byte w\n", Listing("evd"));
    ExpectRefusals({
        {"evs evb address 0x2000 access word rw", "Parameter keyword [event] is a mistake. input keyword (eva)."},
        {"eb mode or", "Parameter keyword [mode_opt] is a mistake. input keyword (eva,none)."},
        {"et stop or", "Parameter keyword [stop_opt] is a mistake. input keyword (break,eva,full)."},
    });
    // Event B, which this kind lacks, is refused as what the line asks, as a channel number past a
    // device's channels is, once the rest of the line is read; an event of no kind is the line's fault.
    EXPECT_EQ(E_FAIL, ide.commandWindow.Run("evs evb address 0x2000 access word rw").hr);
    EXPECT_EQ(kCmdLineNotAsWritten, ide.commandWindow.Run("evs evb address 0x2000 access word rx").hr);
    EXPECT_EQ(kCmdLineNotAsWritten, ide.commandWindow.Run("evs evc address 0x2000 access word rw").hr);
    Accepted("evs e address 0x1200 access word rw"); // "e" begins only eva here
    // A device file that sets both kinds fits neither: the event commands refuse to work.
    TheDevice().swti = 1;
    ExpectRefusals({{"evd", "Not currently available"}, {"et", "Not currently available"}});
    TheDevice().swti = 0;
}

// What the IDE knows of an address, as far as the listing asks: the address-info object of the
// symbol service and the address-name service, each answering what the case gives.
struct AddressKnowledge : IZSymbolService, IZAddressInfo, IZAddressNameService {
    const char* path = nullptr;   // null: no source position
    const char* symbol = nullptr; // null: the info object has no name
    const char* name = nullptr;   // null: the name service has none
    bool info = true;             // false: the symbol service hands out no object

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        *ppv = nullptr;
        if (riid == IID_IZAddressInfo) *ppv = static_cast<IZAddressInfo*>(this);
        if (riid == IID_IZSymbolService) *ppv = static_cast<IZSymbolService*>(this);
        if (riid == IID_IZAddressNameService) *ppv = static_cast<IZAddressNameService*>(this);
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT GetAddressInfo(DWORD, IUnknown** object) override {
        *object = info ? static_cast<IZAddressInfo*>(this) : nullptr;
        return info ? S_OK : E_FAIL;
    }
    HRESULT GetSourcePosition(DWORD, BSTR* file, DWORD* line) override {
        if (!path) return E_FAIL;
        *file = platform::AnsiToBstr(path);
        *line = 12;
        return S_OK;
    }
    HRESULT GetSymbolName(DWORD, BSTR* text) override { return Give(symbol, text); }
    HRESULT GetName(BSTR* text) override { return Give(name, text); }
    static HRESULT Give(const char* value, BSTR* text) {
        if (!value) return E_FAIL;
        *text = platform::AnsiToBstr(value);
        return S_OK;
    }
};

class EventCmdTextTest : public targettest::TargetTest {};

TEST_F(EventCmdTextTest, TheAddressDescriptionTakesWhatTheIdeKnowsOfTheAddress) {
    AddressKnowledge known;
    ide.host.AddService(IID_IZSymbolService, static_cast<IZSymbolService*>(&known));
    ide.host.AddService(IID_IZAddressNameService, static_cast<IZAddressNameService*>(&known));
    CEventBreakConditionDisplayCmd command(&ide.host);
    struct Case {
        bool info;
        const char* path;
        const char* symbol;
        const char* name;
        const char* text;
    } cases[] = {
        {true, "C:\\work\\src\\main.c", "_main", "_other", "Address=H'0000100c(main.c/12,_main)"},
        {true, "main.c", nullptr, "_other", "Address=H'0000100c(main.c/12,_other)"},
        {true, "C:\\src\\main.c", nullptr, nullptr, "Address=H'0000100c(main.c/12)"},
        {true, nullptr, "_main", nullptr, "Address=H'0000100c(_main)"},
        {false, "main.c", "_main", "_other", "Address=H'0000100c(_other)"},
        {false, nullptr, nullptr, nullptr, "Address=H'0000100c"},
    };
    for (const Case& c : cases) {
        known.info = c.info;
        known.path = c.path;
        known.symbol = c.symbol;
        known.name = c.name;
        CString text = "old";
        command.FormatConditionAddress(0x100C, &text);
        EXPECT_EQ(c.text, std::string(text.GetString())) << (c.path ? c.path : "-");
    }
    // Without the IDE's text of the address there is no description at all.
    ide.host.RemoveService(IID_IZExpressionService);
    CEventBreakConditionDisplayCmd without(&ide.host);
    CString text = "old";
    without.FormatConditionAddress(0x100C, &text);
    EXPECT_EQ("", std::string(text.GetString()));
    ide.host.AddService(IID_IZExpressionService, static_cast<IZExpressionService*>(&ide.expressions));
    ide.host.AddService(IID_IZSymbolService, &ide.symbols);
    ide.host.AddService(IID_IZAddressNameService, &ide.addressNames);
}

TEST_F(EventCmdTextTest, TheStandInDescribesAnAddressFromItsLineTableAndSymbols) {
    CEventBreakConditionDisplayCmd command(&ide.host);
    const auto describe = [&](unsigned address) {
        CString text;
        command.FormatConditionAddress(address, &text);
        return std::string(text.GetString());
    };
    EXPECT_EQ("Address=H'0000100c", describe(0x100C)) << "no line table, no symbols";
    ide.symbols.lines = {{"C:\\work\\src\\main.c", 12, 0x1008, 0x100F}, {"util.c", 3, 0x1010, 0x1013}};
    ide.evaluator.symbols = {{"_main", 0x100C}, {"_util", 0x1010}, {"_data", 0x2000}};
    struct Case {
        unsigned address;
        const char* text;
    } cases[] = {
        {0x100C, "Address=H'0000100c(main.c/12,_main)"},
        {0x1008, "Address=H'00001008(main.c/12)"}, // inside the line, no symbol at the address itself
        {0x1010, "Address=H'00001010(util.c/3,_util)"},
        {0x2000, "Address=H'00002000(_data)"},
        {0x3000, "Address=H'00003000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, describe(c.address)) << std::hex << c.address;
    ide.symbols.lines.clear();
    ide.evaluator.symbols.clear();
}

} // namespace event_cmds_test
} // namespace
