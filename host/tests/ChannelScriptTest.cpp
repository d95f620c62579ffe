// zorhost's lines for the communications component of Wirelane.dll and for the emulator's USB
// cable, as a script runs them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "host/tests/ScriptRoadSupport.h"

namespace {

using hosttest::AnswerTo;
using hosttest::kConnect;
using hosttest::kProgram;
using hosttest::RunScript;

// A channel to a loop-back peer, chosen in the interface and port dialogs and opened from its open
// string, carries a text there and back; once the peer hangs up, a read with a long time-out fails at
// once with the device's error.
TEST(ChannelScript, AChannelCarriesATextAndEndsAtTheHangUp) {
    const hosttest::RealClockForZorhosts realClock;
    const std::string open = "channel open [I|VERSION|1] [S|INTERFACE|SERIAL] [S|BAUD|19200] [S|PORTNAME|COM3] ";
    int status = -1;
    const auto start = std::chrono::steady_clock::now();
    const std::string out = RunScript("channel loopback COM3\n"
                                      "channel dialog\n"
                                      "dialog click 2010\n"
                                      "dialog ok\n"
                                      "dialog ok\n" +
                                          open +
                                          "\n"
                                          "channel write hello\n"
                                          "channel read 5 10000\n"
                                          "channel hangup\n"
                                          "fails channel read 5 60000\n"
                                          "channel close\n"
                                          "fails channel open [I|VERSION|1] [S|INTERFACE|PARALLEL]\n"
                                          "quit\n",
                                      status, true);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(0, status) << out;
    EXPECT_EQ("channel: chosen: [I|VERSION|1] [S|INTERFACE|SERIAL] [S|BAUD|9600] [S|PORTNAME|COM3] \n",
              AnswerTo(out, "dialog ok", 1));
    EXPECT_EQ("channel: [I|VERSION|1] [S|INTERFACE|SERIAL] [S|BAUD|19200] [S|PORTNAME|COM3] \n"
              "channel: 1 channel on the device; channel 0 carries the data\n",
              AnswerTo(out, open));
    EXPECT_EQ("channel: read 5 bytes: hello\n", AnswerTo(out, "channel read 5 10000"));
    EXPECT_EQ("channel read: 0 of 5 bytes came; the device reported error 0x2001\nfails: refused, as expected\n",
              AnswerTo(out, "fails channel read 5 60000"));
    EXPECT_LT(took, std::chrono::seconds(40)) << "the read waited out its time-out";
    EXPECT_EQ("channel open: Interface type \"PARALLEL\" is not supported by this DLL\nfails: refused, as expected\n",
              AnswerTo(out, "fails channel open [I|VERSION|1] [S|INTERFACE|PARALLEL]"));
}

// The emulator's cable pulled while the program runs and in the middle of a download: the target
// says it lost the emulator, and once the cable is back a new connect finds it and works.
TEST(ChannelScript, TheEmulatorUnpluggedDuringARunAndADownloadAndPluggedBack) {
    const std::string reconnect = "plug\ndisconnect\nconnect\ndialog ok\n";
    int status = -1;
    const std::string out = RunScript(std::string("fails plug\n") + kConnect + kProgram +
                                          "go\nunplug\nfails halt\nfails memory 0x600 4\n" + reconnect +
                                          "memory 0x600 4\nunplug 30\nfails download DemoB1X.mot\n" + reconnect +
                                          "download DemoB1X.mot\nquit\n",
                                      status, true);
    ASSERT_EQ(0, status) << out;
    // The target's threads say what they met as it happens: their lines may come under the next line.
    auto says = [&out](const std::string& line, const std::string& text) {
        return AnswerTo(out, line).find(text) != std::string::npos;
    };
    EXPECT_EQ("plug: no unplugged emulator to plug back in\nfails: refused, as expected\n", AnswerTo(out, "fails plug"));
    EXPECT_TRUE(says("unplug", "unplug: the emulator is unplugged\n")) << out;
    // The halt the emulator never answered is no stop: it fails, and the target's question says why.
    const std::string halt = AnswerTo(out, "fails halt");
    EXPECT_NE(std::string::npos, halt.find("There is no response from MCU.")) << halt;
    EXPECT_NE(std::string::npos, halt.find("halt: the target could not go on")) << halt;
    EXPECT_EQ(std::string::npos, halt.find("stopped at")) << halt;
    EXPECT_NE(std::string::npos, AnswerTo(out, "fails memory 0x600 4").find("Communication timeout error")) << out;
    EXPECT_TRUE(says("plug", "plug: the emulator is plugged back in\n")) << out;
    EXPECT_TRUE(says("memory 0x600 4", "00000600  ")) << out;
    EXPECT_TRUE(says("unplug 30", "unplug: the emulator leaves after 30 more transfers from the host\n")) << out;
    const std::string lost = AnswerTo(out, "fails download DemoB1X.mot");
    EXPECT_NE(std::string::npos, lost.find("Communication timeout error")) << lost;
    EXPECT_NE(std::string::npos, lost.find("fails: refused, as expected")) << lost;
    EXPECT_NE(std::string::npos, AnswerTo(out, "download DemoB1X.mot", 1).find("download: 30 bytes in 4 ranges")) << out;
}

} // namespace
