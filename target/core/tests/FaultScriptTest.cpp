// The faults a user meets through zorhost's scripts: a memory or run request at an address beyond the
// device, one the emulator refuses, or one while the program runs, fails with its text, nothing says
// "No error" for it, and the script stops there with a non-zero exit status. (No script road makes
// the emulator leave part-way through a request: the simulated board's faults are the tests'.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/TempRoot.h"

namespace {

constexpr char kConnect[] = "connect\n"
                            "dialog pick 1003 B1X-100\n"
                            "dialog next\n"
                            "dialog next\n"
                            "dialog next\n"
                            "dialog finish\n"
                            "download DemoB1X.mot\n"
                            "reset\n";

// Runs `zorhost --script` on the connection and `lines`; answers what it printed, the exit status in
// `status`.
std::string Run(const std::string& lines, int& status) {
    const std::string dir = platform::testing::MakeTempDir("faults");
    platform::testing::WriteFile(dir + "/road.zs", kConnect + lines);
    using platform::testing::ShellWord;
    return platform::testing::RunCommand("ZOR_FAKE_CLOCK=1 ZOR_ROOT=" + ShellWord(dir + "/root") + " " +
                                             ShellWord(platform::testing::BinDir() + "/zorhost") + " --script " +
                                             ShellWord(dir + "/road.zs"),
                                         status);
}

// What the console said for the last script line `line`.
std::string Answer(const std::string& out, const std::string& line) {
    const std::string mark = "> " + line + "\n";
    const size_t at = out.rfind(mark);
    if (at == std::string::npos) return "(no line " + line + ")";
    const size_t from = at + mark.size();
    return out.substr(from, out.find("\n> ", from) - from);
}

// A line that meets a fault and what the answer to the line says.
struct Row {
    const char* line;
    const char* says;
};

// Each row's line fails with its text and nothing says "No error" for it; the script stops at the
// first failing line with a non-zero exit status. One connect, after the lines `before`, serves the
// rows: each but the last runs as a line expected to fail (a refused request changes nothing, so
// the rows stay independent), the last as a plain line, and the script stops there.
void ExpectEachStopsTheScript(const std::string& before, const std::vector<Row>& rows) {
    std::string lines = before;
    for (size_t i = 0; i < rows.size(); ++i)
        lines += (i + 1 < rows.size() ? "fails " : "") + std::string(rows[i].line) + "\n";
    int status = -1;
    const std::string out = Run(lines + "echo never\n", status);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.line);
        const bool last = i + 1 == rows.size();
        const std::string answer = Answer(out, (last ? "" : "fails ") + std::string(row.line));
        EXPECT_NE(std::string::npos, answer.find(row.says)) << out;
        // What ends the session after the stop (Exit, Disconnect) is no answer to the line.
        EXPECT_EQ(std::string::npos, answer.substr(0, answer.find("script stopped")).find("(No error)")) << out;
        EXPECT_NE(std::string::npos, answer.find(last ? "script stopped at line" : "fails: refused, as expected"))
            << out;
    }
    EXPECT_EQ(std::string::npos, out.find("> echo never")) << out;
    EXPECT_EQ(1, status) << out;
}

// Where the device has no memory: refused before anything reaches the emulator. A program for
// another device (the adapter's, at 0x10000) is refused whole.
TEST(FaultScript, ARequestBeyondTheDeviceFailsTheScript) {
    ExpectEachStopsTheScript("", {
        {"write 0x100000 0x11", "(0x00100000 is outside the device's memory (its addresses end at 0x0000FFFF))"},
        {"fill 0x100000 16 0x5A", "(0x00100000-0x0010000F is outside the device's memory"},
        {"copy 0x600 0x60F 0x100000", "(0x00100000-0x0010000F is outside the device's memory"},
        {"break 0x20000", "(0x00020000 is outside the device's memory"},
        // The server's answer names the reason itself (the record's line follows it).
        {"download AdpB1X.mot", "is outside the device's memory (its addresses end at 0x0000FFFF))\ndownload: line"},
    });
}

// Above the flash and below the largest address the device has no memory either: every request
// there, and one that runs on past the flash's end, is refused before it reaches the emulator, and
// the refusal's own text names the part outside.
TEST(FaultScript, ARequestAboveTheFlashFailsTheScript) {
    ExpectEachStopsTheScript("", {
        {"write 0x20000 0x11", "0x00020000 is outside the device's memory"},
        {"fill 0xFFF0 0x20 0x5A", "0x0000FFF0-0x0001000F runs outside the device's memory at 0x00010000-0x0001000F"},
        {"copy 0x600 0x60F 0x20000", "0x00020000-0x0002000F is outside the device's memory"},
        {"copy 0x20000 0x2000F 0x600", "0x00020000-0x0002000F is outside the device's memory"},
        {"memory 0x20000 4", "0x00020000-0x00020003 is outside the device's memory"},
        {"compare 0x600 0x60F 0x3000", "0x00003000-0x0000300F is outside the device's memory"},
        {"search 0xFFF0 0x1000F 0x5A", "0x0000FFF0-0x0001000F runs outside the device's memory"},
    });
}

// Under the running program: what would change the data flash or cannot be done while it runs, the
// command window's memory-extension commands included.
TEST(FaultScript, ARequestUnderTheRunningProgramFailsTheScript) {
    const char* const dataFlash = "The data flash area can not be changed while program is running.";
    ExpectEachStopsTheScript("go\n", {
        {"fill 0x600 16 0x5A", "FillMemory: 0x80042001 (Not currently available)"},
        {"write 0x2000 0x11", dataFlash},
        {"copy 0x600 0x60F 0x2000", dataFlash},
        {"download DemoB1X.mot", "download: NotifyDownload: 0x80042001 (Not currently available)"},
        {"cmd mfe 0 0 600 60F 5A", "Not currently available"},
        {"cmd mde 0 0 600 10", "Not currently available"},
        {"go", "Go: 0x80042001 (Not currently available)"},
        {"step into", "StepIn: 0x80042001 (Not currently available)"},
        {"reset", "Reset: 0x80042001 (Not currently available)"},
    });
}

} // namespace
