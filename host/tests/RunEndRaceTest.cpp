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

// The moment between the run control's end of a run and the IDE hearing of its stop: this IDE is
// slow to take the new PC, so the moment lasts long enough to type into.
class RunEndRace : public hosttest::ConsoleOnBoard {
protected:
    // Connected to a board with the demonstration program and a breakpoint at 0x4004; the run control.
    IZTExec2* ConnectWithASlowPcUpdate() {
        Plug("B1X-104", "race", 1);
        Line("connect");
        Line("download " + platform::testing::BinDir() + "/DemoB1X.mot");
        Line("break 0x4004");
        host::StandIn& ide = session->ide;
        IUnknown* server = ide.host.FindServer(IID_IZTExec2);
        void* face = nullptr;
        if (!server || server->QueryInterface(IID_IZTExec2, &face) != S_OK) return nullptr;
        ide.scripted.responder.SetHandler("IZPcUpdateService", [this](int, const std::vector<host::SlotArg>&) {
            if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            return S_OK;
        });
        return static_cast<IZTExec2*>(face);
    }
    // A go from the reset that stops at the breakpoint, up to the moment the run control has ended
    // the run and the IDE has not heard of the stop yet.
    void GoIntoTheMoment(IZTExec2* exec) {
        Line("reset");
        slow = true;
        Line("go");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (exec->CanGoEx() != S_OK && std::chrono::steady_clock::now() < end) {
            platform::PumpPostedMessages(); // as the IDE's thread does
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::atomic<bool> slow{false};
};

// A wait or a halt typed in that moment, after a go whose program has stopped at its breakpoint,
// takes the stop on its way: neither says the target is not running.
TEST_F(RunEndRace, AWaitOrHaltAfterTheRunEndedTakesTheStopOnItsWay) {
    IZTExec2* exec = ConnectWithASlowPcUpdate();
    ASSERT_TRUE(exec);
    const struct {
        const char* line;
        const char* says;
    } cases[] = {{"wait", "stopped at PC=004004\n"}, {"halt", "halt: the program had stopped already, at PC=004004\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        GoIntoTheMoment(exec);
        ASSERT_EQ(S_OK, exec->CanGoEx());
        const std::string said = Line(c.line);
        slow = false;
        EXPECT_NE(std::string::npos, said.find(c.says)) << said;
    }
    exec->Release();
}

// A go typed in that moment finds the target stopped but its last run's worker still ending: the
// target answers "Command not ready", and the console lets the worker end and goes, as the IDE does.
TEST_F(RunEndRace, AGoTypedWhileTheLastRunEndsWaitsForIt) {
    IZTExec2* exec = ConnectWithASlowPcUpdate();
    ASSERT_TRUE(exec);
    GoIntoTheMoment(exec);
    ASSERT_EQ(S_OK, exec->CanGoEx());
    EXPECT_EQ(HRESULT(0x80042002), exec->Go()) << "the last run's worker still ends";
    slow = false;
    const std::string said = Line("go");
    EXPECT_NE(std::string::npos, said.find("Go: 0x00000000 (No error)\n")) << said;
    Line("halt");
    exec->Release();
}

} // namespace
