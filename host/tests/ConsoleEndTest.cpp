#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "host/Console.h"
#include "platform/testing/TempRoot.h"

namespace {

// A console that goes out of scope with its session still open (an exception, an early return of
// the program) ends it as quit does: the probe target writes every call it receives to the host's
// output, which outlives the console.
TEST(ConsoleEnd, DestroyingTheConsoleEndsTheSessionItLeftOpen) {
    const struct {
        const char* before; // what the session did before the console went away
        const char* calls;  // what the probe received, in order
        const char* said;   // what the console said as it went away
    } cases[] = {
        {"connect", "Initialize TargetProbe.dll;Exit;Disconnect;",
         "Exit: 0x00000000 (No error)\nDisconnect: 0x00000000 (No error)\n"},
        {"disconnect", "Initialize TargetProbe.dll;Exit;Disconnect;", "Disconnect: 0x00000000 (No error)\n"},
        {"quit", "Initialize TargetProbe.dll;Exit;Disconnect;", ""}, // ended already: nothing twice
    };
    for (const auto& c : cases) {
        host::StandIn ide;
        std::ostringstream out;
        auto console = std::make_unique<host::Console>(ide, out);
        ASSERT_TRUE(console->Load(platform::testing::TestBinDir() + "/TargetProbe.dll")) << out.str();
        ASSERT_EQ(host::Outcome::Done, console->RunLine("connect"));
        if (std::string(c.before) != "connect") console->RunLine(c.before);
        out.str("");
        console.reset();
        std::string calls;
        for (const std::string& line : ide.host.Output())
            calls += line + ";";
        EXPECT_EQ(c.calls, calls) << c.before;
        EXPECT_EQ(c.said, out.str()) << c.before;
    }
}

} // namespace
