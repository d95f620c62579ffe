// What the end of a session keeps, with the console inside the test program over the component and a
// simulated board: a settings file that does not take what the user set makes the end fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/tests/ConsoleBoardSupport.h"
#include "host/tests/TextChecks.h"
#include "platform/testing/FileSizeLimit.h"

namespace {
namespace kept_in_process_test {

using namespace hosttest;

class KeptAtTheEnd : public ConsoleOnBoard {};

// A write the settings file does not take (a full disk while the connect writes what it chose) is
// said on the output with the file, and the session's end fails: the component's Disconnect answers
// a write failure, and the console's end is a failed one (zorhost's status is then 1). A session
// whose writes all went through ends well.
TEST_F(KeptAtTheEnd, ASettingsFileThatDidNotTakeWhatTheUserSetMakesTheEndFail) {
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "a full disk" : "written");
        Plug("B1X-104", "keptattheend", 0);
        const std::string file = folder + "/DefaultSession.ini";
        {
            platform::testing::FileSizeLimit full(failing ? std::filesystem::file_size(file) : RLIM_INFINITY);
            Line("connect");
        }
        session->out.str("");
        session->console.EndSession();
        std::string said;
        for (const std::string& line : session->ide.host.Output())
            said += line + "\n";
        EXPECT_EQ(failing, session->console.EndFailed()) << said << session->out.str();
        EXPECT_EQ(failing, Has(session->out.str(), "Disconnect: 0x80040217 (File Write error)")) << session->out.str();
        EXPECT_EQ(failing ? 1u : 0u, Count(said, "DefaultSession.ini cannot be written (")) << said;
        Unplug();
        std::filesystem::remove_all(folder);
    }
}

} // namespace kept_in_process_test
} // namespace
