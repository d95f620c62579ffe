#pragma once
// What the script tests of zorhost against the simulated board share: the lines a person types to
// connect through the Emulator Setting sheet, the demonstration program, a run of `zorhost --script`
// and the answer the console gave to each line.
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/TempRoot.h"

namespace hosttest {

// The zorhosts a test starts while this stands run on the real clock: a loop-back peer answers in real
// time, on a thread the test clock cannot see, so on the test clock a read's time-out would pass while
// the peer still sends.
struct RealClockForZorhosts {
    std::string kept = getenv("ZOR_FAKE_CLOCK") ? getenv("ZOR_FAKE_CLOCK") : "";
    RealClockForZorhosts() { unsetenv("ZOR_FAKE_CLOCK"); }
    ~RealClockForZorhosts() {
        if (!kept.empty()) setenv("ZOR_FAKE_CLOCK", kept.c_str(), 1);
    }
    RealClockForZorhosts(const RealClockForZorhosts&) = delete;
    RealClockForZorhosts& operator=(const RealClockForZorhosts&) = delete;
};

// Connects through the Emulator Setting sheet as a person would.
inline constexpr char kConnect[] = "connect\n"
                                   "dialog pick 1003 B1X-100\n"
                                   "dialog next\n"
                                   "dialog next\n"
                                   "dialog next\n"
                                   "dialog finish\n";

// The installed demonstration program and the CPU reset to its entry (0x4000): a loop of a
// no-operation, a call of the routine at 0x4010 (whose last instruction returns), a no-operation at
// 0x4004 and a jump back.
inline constexpr char kProgram[] = "download DemoB1X.mot\n"
                                   "reset\n";

// `zorhost --script` on the script text; answers what it printed, its exit status in `status`.
// With `ownRoot` the run has a platform root of its own (its breakpoint list included); otherwise
// it shares the test program's, so that what one run leaves the next one finds. `environment` is put
// before the command ("NAME=value ").
inline std::string RunScript(const std::string& text, int& status, bool ownRoot = false,
                             const std::string& environment = "") {
    const std::string dir = platform::testing::MakeTempDir("script");
    platform::testing::WriteFile(dir + "/road.zs", text);
    const std::string root = ownRoot ? "ZOR_ROOT=" + platform::testing::ShellWord(dir + "/root") + " " : "";
    return platform::testing::RunCommand(root + environment +
                                             platform::testing::ShellWord(platform::testing::BinDir() + "/zorhost") +
                                             " --script " + platform::testing::ShellWord(dir + "/road.zs"),
                                         status);
}

// What the console said for each command line of the script, by the line. The flash write-back's
// status lines are written by threads of their own and may land after the next prompt on a loaded
// machine: they belong to no answer (their order has tests of its own).
inline std::vector<std::pair<std::string, std::string>> Answers(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> answers;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line == " Flash memory writing ... " || line == " Flash memory write end ")
            continue;
        if (line.rfind("> ", 0) == 0)
            answers.push_back({line.substr(2), ""});
        else if (!answers.empty())
            answers.back().second += line + "\n";
    }
    return answers;
}

// The answer to the n-th line that is `command` (0 for the first).
inline std::string AnswerTo(const std::string& out, const std::string& command, int n = 0) {
    for (const auto& [line, answer] : Answers(out))
        if (line == command && n-- == 0) return answer;
    return "(no line " + command + ")";
}

} // namespace hosttest
