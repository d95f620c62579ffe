// A run's end as the console meets it: the run control ends its request a moment before the IDE
// hears of the stop, as it first hands the IDE the new PC.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/tests/ConsoleBoardSupport.h"
#include "platform/afx/Wnd.h"

namespace {

// A wait or a halt typed in that moment, after a go whose program has stopped at its breakpoint,
// takes the stop on its way: neither says the target is not running. This IDE is slow to take the
// new PC, so the moment lasts long enough to type into.
class RunEndRace : public hosttest::ConsoleOnBoard {};
TEST_F(RunEndRace, AWaitOrHaltAfterTheRunEndedTakesTheStopOnItsWay) {
    Plug("B1X-104", "race", 1);
    Line("connect");
    Line("download " + platform::testing::BinDir() + "/DemoB1X.mot");
    Line("break 0x4004");
    host::StandIn& ide = session->ide;
    IUnknown* server = ide.host.FindServer(IID_IZTExec2);
    ASSERT_TRUE(server);
    void* face = nullptr;
    ASSERT_EQ(S_OK, server->QueryInterface(IID_IZTExec2, &face));
    auto* exec = static_cast<IZTExec2*>(face);
    std::atomic<bool> slow{false};
    ide.scripted.responder.SetHandler("IZPcUpdateService", [&](int, const std::vector<host::SlotArg>&) {
        if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        return S_OK;
    });
    const struct {
        const char* line;
        const char* says;
    } cases[] = {{"wait", "stopped at PC=004004\n"}, {"halt", "halt: the program had stopped already, at PC=004004\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Line("reset");
        slow = true;
        Line("go");
        // The run is over for the run control; the IDE has not heard of the stop yet.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (exec->CanGoEx() != S_OK && std::chrono::steady_clock::now() < end) {
            platform::PumpPostedMessages(); // as the IDE's thread does
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(S_OK, exec->CanGoEx());
        const std::string said = Line(c.line);
        slow = false;
        EXPECT_NE(std::string::npos, said.find(c.says)) << said;
    }
    exec->Release();
}

} // namespace
