// A person's road: zorhost loads the component from the output folder, registers the target of its
// device description and, on "connect", the target runs the emulator-settings start-up (the sheet,
// since the stand-in has no session) and then the connection to the simulated board.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/TempRoot.h"

namespace {

TEST(ZorhostConnect, ReachesTheRealTarget) {
    std::string dir = platform::testing::MakeTempDir("zorhost");
    platform::testing::WriteFile(dir + "/connect.zs", "connect\nquit\n");
    int status = -1;
    std::string out = platform::testing::RunCommand(
        "ZOR_FAKE_CLOCK=1 " + platform::testing::ShellWord(platform::testing::BinDir() + "/zorhost") + " --script " +
            platform::testing::ShellWord(dir + "/connect.zs"),
        status);
    EXPECT_EQ(1, status) << "a failing command stops the script";
    EXPECT_NE(std::string::npos, out.find("target Tarnex Brindle1X (Tessel), 13 ids")) << out;
    EXPECT_NE(std::string::npos, out.find("Emulator Setting")) << out;
    EXPECT_NE(std::string::npos, out.find("Please select MCU group and device.")) << out;
    EXPECT_NE(std::string::npos, out.find("connect: Please select MCU group and device. (Tarnex Brindle1X is not connected)")) << out;
}

// A script leads the Emulator Setting sheet with "dialog" lines, as a person clicks through its
// pages; the target connects to the simulated board, writes and reads back its RAM, and disconnects.
TEST(ZorhostConnect, AScriptConnectsWritesAndReadsRamAndDisconnects) {
    std::string dir = platform::testing::MakeTempDir("zorhost");
    platform::testing::WriteFile(dir + "/connect.zs", "connect\n"
                                                      "dialog pick 1003 B1X-100\n"
                                                      "dialog next\n"
                                                      "dialog next\n"
                                                      "dialog next\n"
                                                      "dialog finish\n"
                                                      "write 0xFE00 0x12 0x34\n"
                                                      "memory 0xFE00 2\n"
                                                      "disconnect\n"
                                                      "quit\n");
    int status = -1;
    std::string out = platform::testing::RunCommand(
        "ZOR_FAKE_CLOCK=1 " + platform::testing::ShellWord(platform::testing::BinDir() + "/zorhost") + " --script " +
            platform::testing::ShellWord(dir + "/connect.zs"),
        status);
    EXPECT_EQ(std::string::npos, out.find("Please select MCU group and device.")) << out;
    EXPECT_EQ(std::string::npos, out.find("is hidden or disabled")) << out;
    EXPECT_NE(std::string::npos, out.find("Initialize Tarnex Brindle1X: 0x00000000")) << out;
    EXPECT_NE(std::string::npos, out.find("WriteMemory: 0x00000000")) << out;
    EXPECT_NE(std::string::npos, out.find("0000FE00  12 34")) << out;
    const size_t disconnect = out.find("> disconnect\n");
    ASSERT_NE(std::string::npos, disconnect) << out;
    EXPECT_NE(std::string::npos, out.find("Exit: 0x00000000 (No error)", disconnect)) << out;
    EXPECT_EQ(0, status) << out;
}

} // namespace
