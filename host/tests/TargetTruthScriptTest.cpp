// What a user of zorhost sees when the target cannot do what a script line asks, against the
// simulated board: a write or read that the emulator never answers fails the line, a download into
// addresses the device does not have fails without a byte count, and the bytes under a breakpoint
// and the breakpoints of an earlier connection are the user's, not stale ones.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/tests/ConsoleBoardSupport.h"
#include "platform/win/Clock.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The demonstration program in flash and the CPU reset to its entry (0x4000): a loop of a
// no-operation, a call of the routine at 0x4010, a no-operation at 0x4004 and a jump back.
const std::string kProgram = "download " + platform::testing::BinDir() + "/DemoB1X.mot\nreset\n";

class TargetTruthScriptTest : public hosttest::ConsoleOnBoard {
protected:
    void SetUp() override {
        Unplug();
        Plug("B1X-104", "truth", 0);
    }
    // Runs a script in the console's script mode; answers its exit status, the console's text in
    // `said`.
    int Script(const std::string& text, std::string& said) {
        if (Has(text, "connect\n")) LeaveConnectingToWorker();
        std::istringstream in(text);
        session->out.str("");
        const int status = session->console.Run(in, true);
        said = session->out.str();
        return status;
    }
    Bytes OnChip(uint32_t address, size_t n) {
        Bytes bytes(n);
        auto lock = board->Device().Lock();
        board->Chip().Memory().Read(address, bytes.data(), n);
        return bytes;
    }
    std::string HostOutput() {
        std::string text;
        for (const std::string& line : session->ide.host.Output())
            text += line + "\n";
        return text;
    }
};

// The byte a breakpoint put back is the one the user left there before the go, not the one it found
// when it was set.
TEST_F(TargetTruthScriptTest, ARemovedBreakpointLeavesTheUsersByte) {
    std::string said;
    EXPECT_EQ(0, Script("connect\n" + kProgram +
                            "write 0x600 0x55\n"
                            "break 0x600\n"
                            "write 0x600 0x00\n"
                            "go\n"
                            "halt\n"
                            "break remove 0\n"
                            "memory 0x600 4\n",
                        said))
        << said;
    EXPECT_TRUE(Has(said, "00000600  00 6F 72 68\n")) << said;
    EXPECT_EQ(0x00, OnChip(0x600, 1)[0]);
}

// A write or a read that the emulator does not answer fails, and the script stops there: neither
// a success code nor 0xFF bytes are shown for it.
TEST_F(TargetTruthScriptTest, AWriteOrReadThatTimedOutFailsTheLine) {
    for (const std::string line : {"write 0x600 0x11 0x22", "memory 0x600 4"}) {
        SCOPED_TRACE(line);
        TearDown();
        SetUp();
        Line("connect");
        std::string said;
        {
            auto lock = board->Device().Lock();
            board->Firmware().DropReplies(1);
        }
        {
            platform::ScopedFakeClock clock;
            EXPECT_EQ(1, Script(line + "\necho never\n", said)) << said;
        }
        EXPECT_TRUE(Has(said, "*** 05:Communication timeout error)\n")) << said;
        EXPECT_TRUE(Has(said, "script stopped at line 1\n")) << said;
        EXPECT_FALSE(Has(said, "Memory: 0x00000000")) << said;
        EXPECT_FALSE(Has(said, "FF FF")) << said;
        EXPECT_FALSE(Has(said, "never")) << said;
        EXPECT_TRUE(Has(HostOutput(), "Communication timeout error\n")) << HostOutput();
    }
}

// A program at an address the device does not have: the area message stays, the download fails and
// no byte count is shown.
TEST_F(TargetTruthScriptTest, ADownloadOutsideTheDeviceFails) {
    const std::string file = folder + "/high.mot";
    // One S2 record of four bytes at 0x20000.
    platform::testing::WriteFile(file, "S208020000112233444B\r\nS804000000FB\r\n");
    std::string said;
    EXPECT_EQ(1, Script("connect\ndownload " + file + "\necho never\n", said)) << said;
    EXPECT_TRUE(Has(said, "download: WriteMemory: 0x8")) << said;
    EXPECT_FALSE(Has(said, " bytes in ")) << said;
    EXPECT_TRUE(Has(said, "script stopped at line 2\n")) << said;
    EXPECT_TRUE(Has(HostOutput(), "Memory area error. It is outside the effective address range.")) << HostOutput();
}

// The IDE's breakpoints come back with a new connection; once removed there, nothing of the earlier
// connection's break stays in the target: the go runs past its address until it is halted.
TEST_F(TargetTruthScriptTest, ABreakpointOfAnEndedConnectionLeavesNothingBehindOnceRemoved) {
    const std::string program = "download " + platform::testing::BinDir() + "/DemoB1X.mot";
    for (const std::string& line : {std::string("connect"), program, std::string("reset"), std::string("break 0x4004"),
                                    std::string("go"), std::string("wait"), std::string("disconnect")})
        Line(line);
    const std::string first = HostOutput();
    EXPECT_TRUE(Has(first, "+++:BREAK POINT")) << first;
    std::string said;
    EXPECT_EQ(0, Script("connect\n" + kProgram +
                            "break remove -1\n"
                            "break list\n"
                            "go\n"
                            "halt\n",
                        said))
        << said;
    EXPECT_TRUE(Has(said, "breakpoints reinstated: 1 of 1\n")) << said;
    EXPECT_TRUE(Has(said, "IDE breakpoints: 0\n")) << said;
    const std::string second = HostOutput().substr(first.size());
    EXPECT_FALSE(Has(second, "+++:BREAK POINT")) << second;
    EXPECT_TRUE(Has(second, "+++:BREAK KEY")) << second;
}

} // namespace
