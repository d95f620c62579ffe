#pragma once
// What the seeded model tests of zorhost's console share: the seeds a run takes (a fixed set in CI,
// more, or one alone, by the environment), and a console on a simulated board whose lines are kept
// so that a failing sequence can be replayed.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/tests/ConsoleBoardSupport.h"
#include "host/tests/InstalledDevices.h"
#include "platform/win/Clock.h"

namespace hosttest {

inline unsigned EnvNumber(const char* name, unsigned fallback) {
    const char* text = std::getenv(name);
    return text && *text ? unsigned(std::strtoul(text, nullptr, 0)) : fallback;
}

// The seed that `seedVariable` names alone; else seeds 1 to the count `countVariable` names, or to
// `ci` without it. A run split into ZOR_TEST_PIECES entries (cmake/Zor.cmake) takes every seed whose
// turn is its ZOR_TEST_PIECE: the entries together take each seed once.
inline std::vector<unsigned> ModelSeeds(const char* seedVariable, const char* countVariable, unsigned ci) {
    std::vector<unsigned> seeds;
    const unsigned pieces = std::max(1u, EnvNumber("ZOR_TEST_PIECES", 1)), piece = EnvNumber("ZOR_TEST_PIECE", 0);
    if (const char* one = std::getenv(seedVariable); one && *one)
        seeds.push_back(unsigned(std::strtoul(one, nullptr, 0)));
    else
        for (unsigned s = 1; s <= EnvNumber(countVariable, ci); ++s)
            if ((s - 1) % pieces == piece % pieces) seeds.push_back(s);
    // A split that left a piece nothing would pass having run nothing.
    EXPECT_FALSE(seeds.empty()) << "no sequence to run: more pieces than sequences";
    return seeds;
}

// Said on standard error as a sequence starts: a run ended from outside (the test's time limit, a
// crash) still names the sequence it was in and how to replay it.
inline void SaySequenceStarts(const char* seedVariable, unsigned seed) {
    std::fprintf(stderr, "sequence %s=%u starts\n", seedVariable, seed);
    std::fflush(stderr);
}

// Each seed's sequence on the fake clock (the link's boot and reset waits pass as soon as every
// thread waits: a connect costs what its exchanges cost); `sequence` answers what failed, or
// nothing. The first failure ends the test with the variable that replays it.
inline void RunSequences(const char* seedVariable, const char* countVariable, unsigned ci,
                         const std::function<std::string(unsigned)>& sequence) {
    setenv("ZOR_STOP_WAIT_MS", "3000", 0);
    for (unsigned seed : ModelSeeds(seedVariable, countVariable, ci)) {
        platform::ScopedFakeClock clock;
        SaySequenceStarts(seedVariable, seed);
        const std::string failed = sequence(seed);
        // Said at once as well: a failure stays in the output whatever ends the test after it.
        if (!failed.empty()) std::fprintf(stderr, "%s\nreplay with %s=%u\n", failed.c_str(), seedVariable, seed);
        std::fflush(stderr);
        ASSERT_EQ("", failed) << "replay with " << seedVariable << "=" << seed;
    }
}

// A model's console: every line it runs goes into the script that replays the sequence, and the
// first failure is the one kept.
class ConsoleModel : public ConsoleOnBoard {
protected:
    // A sequence's start: the installed devices in turn by seed, the device's board plugged (its
    // folder named `folderName`), and the lines that replay it begun.
    Device BeginSequence(unsigned seed, const std::string& folderName) {
        script.str("");
        failure.clear();
        const std::vector<Device> devices = InstalledDevices();
        const Device device = devices[seed % devices.size()];
        Plug(device.name, folderName, 0, device.group);
        script << "board " << device.group << " " << device.name << "\n";
        return device;
    }
    std::string Do(const std::string& line, bool succeeds = true) {
        script << line << "\n";
        if (line == "connect") LeaveConnectingToWorker();
        session->out.str("");
        const host::Outcome outcome = session->console.RunLine(line);
        const std::string said = session->out.str();
        if (failure.empty() && (outcome == host::Outcome::Done) != succeeds)
            Fail("\"" + line + "\" " + (succeeds ? "failed" : "succeeded") + ":\n" + said);
        return said;
    }
    void Fail(const std::string& what) {
        if (failure.empty()) failure = what;
    }
    static std::string Lower(std::string text) {
        for (char& ch : text)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        return text;
    }

    std::ostringstream script;
    std::string failure;
};

} // namespace hosttest
