// The breakpoint commands through the stand-in IDE's command window, on a target connected to the
// simulated board: bp, bc and be change the IDE's breakpoint list, bd lists to the IDE's
// breakpoint list from a worker and answers through the sink of its own line, and a command that
// is deleted waits for its listing.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "target/breaks/BreakManager.h"
#include "target/commands/BreakpointCmds.h"
#include "target/core/tests/BoardTestSupport.h"
#include "target/link/CommStatus.h"
#include "target/link/EmulatorPacket.h"
#include "target/settings/DeviceDescription.h"
#include "frame/HostEvent.h"

namespace {

using Lines = std::vector<std::string>;

// A result sink of the test's own.
class TestSink : public IZCmdResultSink {
public:
    virtual ~TestSink() = default;
    HRESULT QueryInterface(REFIID, void** ppv) override {
        *ppv = this;
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT PutResult(BSTR text) override {
        std::lock_guard<std::mutex> hold(m_lock);
        m_results.push_back(platform::BstrToAnsi(text));
        m_arrived.notify_all();
        return S_OK;
    }
    bool Wait(unsigned ms = 5000) {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_arrived.wait_for(hold, std::chrono::milliseconds(ms), [this] { return !m_results.empty(); });
    }
    Lines Results() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_results;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_arrived;
    Lines m_results;
};

// The IDE's breakpoint list with a gate: OutputLine waits until the gate opens.
class GatedBreakpointList : public IZBreakpointList {
public:
    virtual ~GatedBreakpointList() = default;
    HRESULT QueryInterface(REFIID, void** ppv) override {
        *ppv = this;
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT Slot3() override { return S_OK; }
    HRESULT Slot4() override { return S_OK; }
    HRESULT Slot5() override { return S_OK; }
    HRESULT Slot6() override { return S_OK; }
    HRESULT Slot7() override { return S_OK; }
    HRESULT Slot9(VARIANT_BOOL*) override { return S_OK; }
    HRESULT OutputLine(BSTR line) override {
        std::unique_lock<std::mutex> hold(m_lock);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(hold, [this] { return m_open; });
        m_lines.push_back(platform::BstrToAnsi(line));
        return S_OK;
    }
    void Open() {
        std::lock_guard<std::mutex> hold(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    bool WaitForCaller() {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, std::chrono::seconds(5), [this] { return m_waiting > 0; });
    }
    Lines TakenLines() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_lines;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_waiting = 0;
    Lines m_lines;
};

class BreakpointCmdsTest : public targettest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        Connect("B1X-100", "B1X-104");
    }
    host::CommandReply Cmd(const std::string& line) { return ide.commandWindow.Run(line, 5000); }
    // The line's whole answer and whether it succeeded.
    std::pair<std::string, bool> Answer(const std::string& line) {
        const host::CommandReply reply = Cmd(line);
        EXPECT_TRUE(reply.found) << line;
        return {reply.result, reply.hr == S_OK};
    }
    std::vector<std::pair<DWORD, bool>> IdeList() const {
        std::vector<std::pair<DWORD, bool>> list;
        for (const host::IdeBreakpoint& b : ide.breaks.List())
            list.emplace_back(b.address, b.enabled);
        return list;
    }
    size_t Changes() const {
        size_t n = 0;
        for (const host::EventRecord& e : ide.host.Events())
            n += e.id == HostEventBreakpointsChanged;
        return n;
    }
    using Ok = std::pair<std::string, bool>;
};

TEST_F(BreakpointCmdsTest, SetDisableListAndClearThroughTheIdesList) {
    const host::CommandReply empty = Cmd("bd");
    EXPECT_TRUE(empty.pending);
    EXPECT_EQ("No Break\n", empty.result);

    const size_t before = Changes();
    EXPECT_EQ(Ok("", true), Answer("bp 0x4100"));
    EXPECT_EQ(Ok("", true), Answer("breakpoint 0x4200"));
    EXPECT_EQ(Ok("", true), Answer("be 0x4200 d")); // a prefix of "disable"
    EXPECT_EQ((std::vector<std::pair<DWORD, bool>>{{0x4100, true}, {0x4200, false}}), IdeList());
    EXPECT_EQ(before + 3, Changes());

    ide.breakpointList.TakeLines();
    const host::CommandReply listed = Cmd("bd");
    EXPECT_EQ(S_OK, listed.hr);
    EXPECT_TRUE(listed.pending);
    EXPECT_TRUE(listed.late);
    EXPECT_EQ("", listed.result);
    EXPECT_EQ((Lines{"H'00004100 Enable\n", "H'00004200 Disable\n"}), ide.breakpointList.TakeLines());

    EXPECT_EQ(Ok("", true), Answer("be 0x4200 enable"));
    EXPECT_EQ(Ok("", true), Answer("bc 0x4100"));
    EXPECT_EQ((std::vector<std::pair<DWORD, bool>>{{0x4200, true}}), IdeList());
    EXPECT_EQ(Ok("No Break\n", true), Answer("bc 0x4300"));
    EXPECT_EQ(Ok("", true), Answer("bp 0x4400"));
    const size_t beforeAll = Changes();
    EXPECT_EQ(Ok("", true), Answer("bc")); // every one, announced once
    EXPECT_TRUE(IdeList().empty());
    EXPECT_EQ(beforeAll + 1, Changes());

    // Nothing left: bc still succeeds, be fails.
    EXPECT_EQ(Ok("No Break\n", true), Answer("bc"));
    EXPECT_EQ(Ok("No Break\n", false), Answer("be 0x4100 enable"));
}

TEST_F(BreakpointCmdsTest, RefusalsChangeNothing) {
    ASSERT_EQ(Ok("", true), Answer("bp 0x4100"));
    const std::string range = "Invalid address\nParameter value [address] \"%s\" must be in range H'0 (D'0 ) to "
                              "H'ffffffff (D'4294967295 ).";
    auto outOfRange = [&](const std::string& text) {
        const size_t at = range.find("%s");
        return range.substr(0, at) + text + range.substr(at + 2);
    };
    auto pastEnd = [](const std::string& address) {
        return "Invalid address\n" + address + " is outside the device's memory (its addresses end at 0x0000FFFF)\n";
    };
    auto emulatorArea = [](const std::string& address) {
        return "Invalid address\n" + address +
               " takes no breakpoint: it is in the data flash or memory the emulator keeps for itself; breakpoints "
               "go into the program flash and the user's RAM\n";
    };
    // A line not read as written (a missing or surplus parameter, a word where a number or a keyword
    // stands) fails apart from a refusal of what was read.
    constexpr HRESULT kMisread = kCmdLineNotAsWritten;
    const struct {
        std::string line, text;
        HRESULT hr = E_FAIL;
    } cases[] = {
        {"bp", "Invalid parameter\n", kMisread},
        {"bp 0x4100 2", "To many parameter\nInvalid parameter\n", kMisread}, // the syntax shows a count; none is taken
        {"bp 0x100000000", outOfRange("0x100000000")},
        {"bp nosuchsymbol",
         "Invalid address\nParameter value [address] \"nosuchsymbol\" is not a value: neither a number "
         "(hexadecimal, D'... for decimal) nor a symbol.",
         kMisread},
        // Where no breakpoint can stand: the text every road gives for the address, on each command.
        {"bp 0x100000", pastEnd("0x00100000")},
        {"bp 0x20000", pastEnd("0x00020000")},
        // Nothing stands there to clear: true, and no failure.
        {"bc 0x10000", "No Break\n", S_OK},
        {"be 0x10000 enable", pastEnd("0x00010000")},
        {"bp 0x3000", "Invalid address\n0x00003000 is outside the device's memory (none of its memory areas holds it)\n"},
        {"bc 0xC00", "No Break\n", S_OK},
        {"bp 0x300", "Invalid address\n0x00000300 is in the device's I/O registers, where no program runs\n"},
        {"be 0x300 d", "Invalid address\n0x00000300 is in the device's I/O registers, where no program runs\n"},
        {"bp 0xF000", emulatorArea("0x0000F000")}, // the firmware's
        {"bp 0x400", emulatorArea("0x00000400")},  // its work RAM
        {"bc 0x2000", "No Break\n", S_OK}, // the data flash
        {"be", "Invalid parameter\n", kMisread},
        {"be 0x4100", "Paramater value [mode] is empty.", kMisread},
        {"be 0x4100 x", "Parameter keyword [mode] is a mistake. input keyword (enable,disable).", kMisread},
        {"be 0x4300 d", "No Break\n"},
        // The words are read before the address or the breakpoints are judged.
        {"be 0x300 maybe", "Parameter keyword [mode] is a mistake. input keyword (enable,disable).", kMisread},
        {"be 0x4300 maybe", "Parameter keyword [mode] is a mistake. input keyword (enable,disable).", kMisread},
        {"bc 0x4100 2", "To many parameter\nInvalid parameter\n", kMisread},
        {"bc 0x100000000", outOfRange("0x100000000")},
        {"bd 1", "To many parameter\nInvalid parameter\n", kMisread},
    };
    const size_t before = Changes();
    for (const auto& c : cases) {
        const host::CommandReply reply = Cmd(c.line);
        EXPECT_EQ(c.text, reply.result) << c.line;
        EXPECT_EQ(c.hr, reply.hr) << c.line;
        EXPECT_FALSE(reply.pending) << c.line;
    }
    EXPECT_EQ(before, Changes());
    EXPECT_EQ((std::vector<std::pair<DWORD, bool>>{{0x4100, true}}), IdeList());
}

// A breakpoint that stands is found to be switched and cleared, also where the device's memory no
// longer holds its address (here the RAM made shorter under it); once it is gone, a clear finds
// nothing there and says so.
TEST_F(BreakpointCmdsTest, AStandingBreakpointIsFoundWhereverItsAddressNowLies) {
    ASSERT_EQ(Ok("", true), Answer("bp 0x600"));
    DeviceDescription& d = TheDevice();
    const AddressTriple ram = d.fir2;
    d.fir2.end = 0x5FF;
    EXPECT_EQ(Ok("", true), Answer("be 0x600 disable"));
    EXPECT_EQ(Ok("", true), Answer("bc 0x600"));
    EXPECT_TRUE(IdeList().empty());
    EXPECT_EQ(Ok("No Break\n", true), Answer("bc 0x600"));
    d.fir2 = ram;
}

// An enable the target refuses (the engine cannot read the breakpoint's byte, and so cannot take
// it) fails and leaves the breakpoint disabled; an enable of an enabled breakpoint is no refusal.
TEST_F(BreakpointCmdsTest, AnEnableTheTargetRefusesFails) {
    ASSERT_EQ(Ok("", true), Answer("bp 0x600"));
    ASSERT_EQ(Ok("", true), Answer("be 0x600 disable"));
    const size_t before = Changes();
    {
        auto hold = device->Lock();
        board->Firmware().ForceStatus(uint16_t(kCmdRead >> 16), LinkWord('A', 'I'), 1);
    }
    EXPECT_EQ(Ok("No Break\n", false), Answer("be 0x600 enable"));
    EXPECT_EQ(before, Changes());
    EXPECT_EQ((std::vector<std::pair<DWORD, bool>>{{0x600, false}}), IdeList());
    EXPECT_EQ(Ok("", true), Answer("be 0x600 enable")) << "a byte that reads again takes the breakpoint";
    EXPECT_EQ(Ok("", true), Answer("be 0x600 enable")) << "enabled already";
    EXPECT_EQ((std::vector<std::pair<DWORD, bool>>{{0x600, true}}), IdeList());
}

// A removal the IDE refuses (here it cannot reach the target's breakpoint face) leaves the
// breakpoint, announces nothing and fails; once the IDE reaches the target again it goes.
TEST_F(BreakpointCmdsTest, AClearTheIdeRefusesFails) {
    ASSERT_EQ(Ok("", true), Answer("bp 0x4100"));
    IUnknown* face = ide.host.FindServer(IID_IZTPCBreakClient);
    ASSERT_TRUE(face);
    ASSERT_EQ(S_OK, ide.host.UnregisterServer(IID_IZTPCBreakClient, face));
    const size_t before = Changes();
    EXPECT_EQ(Ok("No Break\n", false), Answer("bc 0x4100"));
    EXPECT_EQ(before, Changes());
    EXPECT_EQ(1, TheBreakManager()->GetPcBreakCount());
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTPCBreakClient, face));
    EXPECT_EQ(Ok("", true), Answer("bc 0x4100"));
    EXPECT_EQ(0, TheBreakManager()->GetPcBreakCount());
}

// Two listings at once each answer the sink of their own line; a command deleted while its worker
// still lists waits for it.
TEST_F(BreakpointCmdsTest, OverlappingListingsReachTheirOwnSinksAndOutliveNoCommand) {
    GatedBreakpointList gated;
    ide.host.AddService(IID_IZBreakpointList, static_cast<IZBreakpointList*>(&gated));
    auto command = std::make_unique<CBreakpointDisplayCmd>(nullptr, &ide.host);
    // Whatever happens, the gate opens before the command goes, and the IDE's list comes back.
    struct Restore {
        GatedBreakpointList& gated;
        host::StandIn& ide;
        ~Restore() {
            gated.Open();
            ide.host.AddService(IID_IZBreakpointList, static_cast<IZBreakpointList*>(&ide.breakpointList));
        }
    } restore{gated, ide};
    auto execute = [&](TestSink& sink) {
        BSTR line = platform::AnsiToBstr("bd");
        BSTR result = nullptr;
        VARIANT_BOOL prompting = VARIANT_FALSE, pending = VARIANT_FALSE;
        EXPECT_EQ(S_OK, command->Face()->Execute(line, &result, nullptr, &prompting, &pending, &sink));
        EXPECT_EQ(VARIANT_TRUE, pending);
        EXPECT_EQ("", platform::BstrToAnsi(result));
        SysFreeString(line);
        SysFreeString(result);
    };
    ASSERT_EQ(Ok("", true), Answer("bp 0x4100"));
    TestSink first, second;
    execute(first);
    ASSERT_TRUE(gated.WaitForCaller());
    ASSERT_EQ(Ok("", true), Answer("bc"));
    execute(second);
    ASSERT_TRUE(second.Wait());
    EXPECT_EQ(Lines{"No Break\n"}, second.Results());
    EXPECT_TRUE(first.Results().empty());

    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gated.Open();
    });
    command.reset();
    EXPECT_EQ(Lines{""}, first.Results());
    EXPECT_EQ(Lines{"H'00004100 Enable\n"}, gated.TakenLines());
    EXPECT_EQ(Lines{"No Break\n"}, second.Results());
    opener.join();
}

// Without the IDE's breakpoint list the listing writes no line and answers an empty text.
TEST_F(BreakpointCmdsTest, WithoutTheIdesListTheListingIsEmpty) {
    ASSERT_EQ(Ok("", true), Answer("bp 0x4100"));
    ide.host.RemoveService(IID_IZBreakpointList);
    const host::CommandReply reply = Cmd("bd");
    EXPECT_TRUE(reply.late);
    EXPECT_EQ("", reply.result);
    EXPECT_TRUE(ide.breakpointList.TakeLines().empty());
    ide.host.AddService(IID_IZBreakpointList, static_cast<IZBreakpointList*>(&ide.breakpointList));
}

} // namespace
