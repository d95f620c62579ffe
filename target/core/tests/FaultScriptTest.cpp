// The faults a user meets through zorhost's scripts: a memory or run request at an address beyond the
// device, or while the program runs, fails with its text, nothing says "No error" for it, and the
// script stops there with a non-zero exit status.
#include <gtest/gtest.h>

#include <string>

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

// Runs `zorhost --script` on the connection, the lines before and the line under test; answers what
// the console said for that line, the exit status in `status` and the whole output in `out`.
std::string Answer(const std::string& before, const std::string& line, int& status, std::string& out,
                   const std::string& connect = kConnect) {
    const std::string dir = platform::testing::MakeTempDir("faults");
    platform::testing::WriteFile(dir + "/road.zs", connect + before + line + "\necho never\n");
    out = platform::testing::RunCommand("ZOR_ROOT=" + dir + "/root " + platform::testing::BinDir() +
                                            "/zorhost --script " + dir + "/road.zs",
                                        status);
    const std::string mark = "> " + line + "\n";
    const size_t at = out.rfind(mark);
    if (at == std::string::npos) return "(no line " + line + ")";
    const size_t from = at + mark.size();
    return out.substr(from, out.find("\n> ", from) - from);
}

TEST(FaultScript, ARequestBeyondTheDeviceOrUnderARunningProgramFailsTheScript) {
    const struct {
        const char* fault;
        const char* before; // lines after the connection
        const char* line;
        const char* says;   // in the answer to the line
    } rows[] = {
        {"beyond the device", "", "write 0x100000 0x11", "WriteMemory: 0x80042010 (Invalid address value)"},
        {"beyond the device", "", "fill 0x100000 16 0x5A", "FillMemory: 0x80042010 (Invalid address value)"},
        {"beyond the device", "", "copy 0x600 0x60F 0x100000", "CopyMemory: 0x80042010 (Invalid address value)"},
        {"beyond the device", "", "break 0x20000", "AddBreakpoint: 0x80042010 (Invalid address value)"},
        {"running", "go\n", "fill 0x600 16 0x5A", "FillMemory: 0x80042001 (Not currently available)"},
        {"running", "go\n", "write 0x2000 0x11",
         "The data flash area can not be changed while program is running."},
        {"running", "go\n", "download DemoB1X.mot", "download: NotifyDownload: 0x80042001 (Not currently available)"},
        {"running", "go\n", "go", "Go: 0x80042001 (Not currently available)"},
        {"running", "go\n", "step into", "StepIn: 0x80042001 (Not currently available)"},
        {"running", "go\n", "reset", "Reset: 0x80042001 (Not currently available)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.fault) + ": " + row.line);
        int status = -1;
        std::string out;
        const std::string answer = Answer(row.before, row.line, status, out);
        EXPECT_NE(std::string::npos, answer.find(row.says)) << out;
        // What ends the session after the stop (Exit, Disconnect) is no answer to the line.
        EXPECT_EQ(std::string::npos, answer.substr(0, answer.find("script stopped")).find("(No error)")) << out;
        EXPECT_NE(std::string::npos, answer.find("script stopped at line")) << out;
        EXPECT_EQ(std::string::npos, out.find("> echo never")) << out;
        EXPECT_EQ(1, status) << out;
    }
}

} // namespace
