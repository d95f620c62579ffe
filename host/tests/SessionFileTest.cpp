// zorhost's debug session: its settings file, given with --session or the run's own, keeps the
// Emulator Setting sheet's choices from one connect to the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/TempRoot.h"

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

struct Finished {
    int status = -1;
    std::string out;
};

Finished Zorhost(const std::string& folder, const std::string& arguments, const std::string& script) {
    platform::testing::WriteFile(folder + "/session.zs", script);
    Finished run;
    run.out = platform::testing::RunCommand(
        platform::testing::BinDir() + "/zorhost " + arguments + " --script " + folder + "/session.zs", run.status);
    return run;
}

const char kSheet[] = "dialog pick 1003 B1X-100\ndialog check 101 1\ndialog next\ndialog next\ndialog next\n"
                      "dialog finish\n";

TEST(SessionFile, TheSheetsChoicesHoldFromOneConnectToTheNext) {
    const std::string folder = platform::testing::MakeTempDir("session");
    // "Do not show again" ticked in the first connect: the second goes straight to the connection.
    Finished run = Zorhost(folder, "", std::string("connect\n") + kSheet + "disconnect\nconnect\nmemory 0x600 2\n");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ(1u, Count(run.out, "[dialog] Emulator Setting")) << run.out;
    EXPECT_EQ(2u, Count(run.out, "Initialize Tarnex Brindle1X: 0x00000000 (No error)")) << run.out;

    // A run of its own starts afresh; a session file given keeps the choices for the next run.
    run = Zorhost(folder, "", "connect\necho never\n");
    EXPECT_EQ(1, run.status) << run.out;
    EXPECT_EQ(1u, Count(run.out, "[dialog] Emulator Setting")) << run.out;
    const std::string session = folder + "/Debug.ini";
    run = Zorhost(folder, "--session " + session, std::string("connect\n") + kSheet);
    EXPECT_EQ(0, run.status) << run.out;
    ASSERT_TRUE(std::filesystem::exists(session));
    run = Zorhost(folder, "--session " + session, "connect\nmemory 0x600 2\n");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ(0u, Count(run.out, "[dialog] Emulator Setting")) << run.out;

    // A session file is FILE.ini in a folder that exists.
    for (const std::string& bad : {folder + "/Debug.txt", folder + "/none/Debug.ini"}) {
        run = Zorhost(folder, "--session " + bad, "echo never\n");
        EXPECT_EQ(2, run.status) << bad << run.out;
        EXPECT_EQ(std::string::npos, run.out.find("never")) << run.out;
    }
}

TEST(SessionFile, HelpIsNoError) {
    Finished run;
    run.out = platform::testing::RunCommand(platform::testing::BinDir() + "/zorhost --help", run.status);
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ(0u, run.out.find("usage: zorhost [--script FILE] [--session FILE.ini]\n")) << run.out;
    run.out = platform::testing::RunCommand(platform::testing::BinDir() + "/zorhost --frobnicate", run.status);
    EXPECT_EQ(2, run.status) << run.out;
}

} // namespace
