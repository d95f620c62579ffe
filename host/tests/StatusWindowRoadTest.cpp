// zorhost's status window and menu bar against the simulated board: the target's three status
// pages, the Setup items disabled while the program runs, and the emulator help.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/TempRoot.h"

namespace {

// One scripted zorhost run supplies all the evidence: its printed output is captured once, then
// searched whole and in two slices, one for the running target and one for the time after the
// halt.
TEST(StatusWindowRoad, PagesAndSetupMenuFollowTheRunningTarget) {
    std::string dir = platform::testing::MakeTempDir("zorhost");
    // The order of lines matters: status and menu come first to show the unconnected state, and
    // download and reset precede go so that there is a program to run. The two echo lines put
    // markers in the output, which the checks below cut at.
    platform::testing::WriteFile(dir + "/status.zs", "status\n"
                                                     "menu\n"
                                                     "connect\n"
                                                     "dialog pick 1003 B1X-100\n"
                                                     "dialog next\n"
                                                     "dialog next\n"
                                                     "dialog next\n"
                                                     "dialog finish\n"
                                                     "status\n"
                                                     "download DemoB1X.mot\n"
                                                     "reset\n"
                                                     "go\n"
                                                     "echo --- running\n"
                                                     "status platform\n"
                                                     "menu\n"
                                                     "halt\n"
                                                     "echo --- halted\n"
                                                     "menu\n"
                                                     "menu emulator help\n"
                                                     "disconnect\n"
                                                     "status\n"
                                                     "quit\n");
    // Starts at a value other than 0, so that only a status really reported by the run can pass.
    int status = -1;
    std::string out = platform::testing::RunCommand(
        platform::testing::ShellWord(platform::testing::BinDir() + "/zorhost") + " --script " +
            platform::testing::ShellWord(dir + "/status.zs"),
        status);
    // Stops the test here on failure: a script that ended early may lack the markers, and substr
    // throws when find returned npos as its start.
    ASSERT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("Connect Target Configuration: 0x00000000")) << out;
    EXPECT_NE(std::string::npos, out.find("toolbar Debug {WK_TB00000007_DEBUG}")) << out;
    // Before the connection the target has no page; connected, its three pages.
    EXPECT_NE(std::string::npos, out.find("> status\nstatus: no page")) << out;
    for (const char* text : {"[Events]", "Break point : 0 of 255 PC breakpoints in use", "[Memory]",
                             "Single-Chip Mode", "[Platform]", "Endian"})
        EXPECT_NE(std::string::npos, out.find(text)) << text << "\n" << out;

    // The second argument is a length, hence the subtraction: markers at 900 and 1500 give 600
    // characters from 900.
    const std::string running = out.substr(out.find("--- running"), out.find("--- halted") - out.find("--- running"));
    // The padding between label and value is part of the match, so a changed column width fails
    // here too.
    EXPECT_NE(std::string::npos, running.find("Run status                     Run")) << running;
    EXPECT_NE(std::string::npos, running.find("Setup > Emulator > System... (32773) disabled")) << running;
    EXPECT_NE(std::string::npos, running.find("Setup > Emulator > Emulator Setting... (32869) disabled")) << running;
    // The line break straight after the number proves the item enabled, since a disabled one has "
    // disabled" there.
    EXPECT_NE(std::string::npos, running.find("Help > Emulator Help (32778)\n")) << running;

    // Runs to the end of the output, past the disconnect. The last status is sought in this slice
    // because the first one, before connecting, printed the same text.
    const std::string halted = out.substr(out.find("--- halted"));
    // The same item as in the running slice, now without its suffix.
    EXPECT_NE(std::string::npos, halted.find("Setup > Emulator > System... (32773)\n")) << halted;
    EXPECT_NE(std::string::npos, halted.find("menu: Help > Emulator Help")) << halted;
    // After the disconnection the pages are gone again.
    EXPECT_NE(std::string::npos, halted.find("> status\nstatus: no page")) << halted;
}

} // namespace
