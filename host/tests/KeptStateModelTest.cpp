// A model of what the user keeps: seeded random settings on the simulated board of each installed
// device (PC breakpoints enabled and disabled, break conditions enabled and disabled in the channels
// the device offers, and on the event-controller devices events A and B and their break
// combination), then a disconnect and a Keep Flash connect, a quit and a new session, or another
// device's board and back, in random order. After each, every list (break list, the breakpoint
// window's tabs, cmd bcd, cmd evd, cmd eb) shows what the model holds, as it showed it before, and
// on a device that runs the program each enabled breakpoint and condition stops it where it was set,
// in the order the program reaches them. The events are put where the program never goes: their
// stops have tests of their own. A failing sequence is printed as the console lines that replay it.
//
// ZOR_KEPT_MODEL_SEQUENCES=N runs N sequences instead of the fixed set; ZOR_KEPT_MODEL_SEED=S runs
// the sequence of seed S alone.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/tests/ConsoleBoardSupport.h"
#include "host/tests/InstalledDevices.h"
#include "host/tests/TextChecks.h"
#include "platform/win/Profile.h"
#include "platform/win/Thread.h"

namespace {

using namespace hosttest;

// One sequence for each installed device.
constexpr unsigned kCiSequences = 10;
constexpr int kRounds = 3;

// The instructions of the loop program in the order a run from its start reaches them: the call,
// the routine's two no-operations and its return, the no-operation after the call, the jump back.
constexpr unsigned kReached[] = {1, 0x10, 0x11, 0x12, 5, 6};

struct Channel {
    bool set = false, enabled = false;
    unsigned offset = 0;
};
struct Breakpoint {
    unsigned offset = 0;
    bool enabled = true;
    long cookie = -1;
};

class KeptStateModel : public ConsoleOnBoard {
protected:
    std::string RunSequence(unsigned seed) {
        rng.seed(seed);
        script.str("");
        failure.clear();
        const std::vector<Device> devices = InstalledDevices();
        device_ = devices[seed % devices.size()];
        facts = std::make_unique<Facts>(device_);
        runs = !facts->firmwareVector;
        Plug(device_.name, "kept", 0, device_.group);
        script << "board " << device_.group << " " << device_.name << "\nconnect\n";
        platform::testing::WriteFile(folder + "/loop.mot", Program(*facts));
        Do("connect");
        if (runs) Do("download " + folder + "/loop.mot");
        channels.assign(size_t(OfferedChannels()), Channel{});
        breaks.clear();
        for (int round = 0; round < kRounds && failure.empty(); ++round) {
            Randomise();
            const std::vector<std::string> shown = Lists();
            CheckModel(shown);
            if (!failure.empty()) break;
            switch (Pick(3)) {
            case 0: Reconnect(); break;
            case 1: QuitAndRun(); break;
            default: OtherBoardAndBack(); break;
            }
            if (!failure.empty()) break;
            const std::vector<std::string> after = Lists();
            // A breakpoint's cookie is the IDE's number for it in one run, not a thing the user set.
            for (size_t i = 0; i < shown.size() && failure.empty(); ++i)
                if (WithoutCookies(shown[i]) != WithoutCookies(after[i]))
                    Fail("the list changed:\n" + shown[i] + "----- now\n" + after[i]);
            if (!failure.empty()) break;
            LearnCookies(after[0]);
            if (relearnAfterDownload) Reapply();
            CheckModel(Lists());
            if (failure.empty()) CheckStops();
        }
        if (session && failure.empty()) Do("break remove -1", !breaks.empty());
        Unplug();
        if (failure.empty()) return "";
        return "seed " + std::to_string(seed) + " on " + device_.name + ": " + failure +
               "\nthe lines that led there:\n" + script.str();
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    std::string At(unsigned offset) const { return "0x" + Hex(facts->base + offset); }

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
    static std::string WithoutCookies(const std::string& list) {
        return std::regex_replace(list, std::regex("cookie [0-9]+"), "cookie #");
    }
    void LearnCookies(const std::string& breakList) {
        for (Breakpoint& b : breaks) {
            std::smatch found;
            const std::regex pattern("cookie ([0-9]+) at 0x" + Hex(facts->base + b.offset, 8) + " ");
            if (std::regex_search(breakList, found, pattern)) b.cookie = std::stol(found[1]);
        }
    }

    int OfferedChannels() { return int(Count(Do("breakwindow 1"), "Break condition")); }
    bool EventDevice() const { return facts->eventController; }

    // New settings from a clean slate: each reached instruction holds nothing, a breakpoint or a
    // condition in a free channel, either enabled or disabled; the events somewhere the program
    // never goes.
    void Randomise() {
        if (!breaks.empty()) Do("break remove -1");
        breaks.clear();
        for (size_t n = 0; n < channels.size(); ++n)
            if (channels[n].set) Do("cmd bcc channel " + std::to_string(n + 1));
        channels.assign(channels.size(), Channel{});
        size_t free = 0;
        for (unsigned offset : kReached) {
            const int what = Pick(3);
            const bool enabled = Pick(3) != 0;
            if (what == 1) {
                const std::string said = Do("break " + At(offset));
                Breakpoint b{offset, enabled, -1};
                const size_t at = said.find("cookie ");
                if (at != std::string::npos) b.cookie = std::strtol(said.c_str() + at + 7, nullptr, 10);
                if (!enabled) Do("break disable " + std::to_string(b.cookie));
                breaks.push_back(b);
            } else if (what == 2 && free < channels.size()) {
                const std::string n = std::to_string(free + 1);
                Do("cmd bcs channel " + n + " address " + At(offset));
                if (!enabled) Do("cmd bce disable channel " + n);
                channels[free++] = {true, enabled, offset};
            }
        }
        if (!EventDevice()) return;
        mini = !Has(Do("cmd evd"), "Event B");
        eventA = facts->base + 0x40 + unsigned(Pick(0x20));
        Do("cmd evs eva address 0x" + Hex(eventA) + " access byte " + (Pick(2) ? "w" : "r"));
        if (!mini) {
            eventB = facts->base + 0x60 + unsigned(Pick(0x20));
            static const char* const kDirections[] = {"r", "w", "rw"};
            Do("cmd evs evb address 0x" + Hex(eventB) + " access byte " + kDirections[Pick(3)]);
        }
        static const char* const kSwti[] = {"eva", "or", "and", "seq", "none"};
        static const char* const kMini[] = {"eva", "none"};
        mode = mini ? kMini[Pick(2)] : kSwti[Pick(5)];
        Do("cmd eb mode " + mode);
    }

    // Every list the user reads the kept state in.
    std::vector<std::string> Lists() {
        std::vector<std::string> lists;
        for (const char* line : {"break list", "breakwindow 0", "breakwindow 1", "cmd bcd"})
            lists.push_back(Do(line));
        if (EventDevice())
            for (const char* line : {"breakwindow 2", "cmd evd", "cmd eb"})
                lists.push_back(Do(line));
        return lists;
    }

    void CheckModel(const std::vector<std::string>& lists) {
        if (!failure.empty()) return;
        const std::string& breakList = lists[0];
        if (!Has(breakList, "IDE breakpoints: " + std::to_string(breaks.size()) + "\n"))
            return Fail("break list does not hold " + std::to_string(breaks.size()) + " breakpoints:\n" + breakList);
        for (const Breakpoint& b : breaks)
            if (!Has(breakList, "at 0x" + Hex(facts->base + b.offset, 8) + (b.enabled ? " enabled" : " disabled")))
                return Fail("break list misses " + At(b.offset) + ":\n" + breakList);
        std::istringstream bcd(lists[3]);
        std::string line;
        for (size_t n = 0; n < channels.size(); ++n) {
            if (!std::getline(bcd, line)) return Fail("cmd bcd lists fewer channels:\n" + lists[3]);
            const Channel& c = channels[n];
            const bool good = c.set ? Has(line, c.enabled ? ": Enable " : ": Disable ") &&
                                          Has(Lower(line), Lower(Hex(facts->base + c.offset, 8)))
                                    : Has(line, "Disable None");
            if (!good) return Fail("cmd bcd channel " + std::to_string(n + 1) + " is not as set:\n" + lists[3]);
        }
        if (!EventDevice()) return;
        if (!Has(lists[5], "Event A : address H'" + Lower(Hex(eventA, 8)))) return Fail("cmd evd misses event A:\n" + lists[5]);
        const std::string combination = mode == "eva"   ? "A"
                                        : mode == "or"  ? "A or B"
                                        : mode == "and" ? "A and B"
                                        : mode == "seq" ? "B -> A"
                                                        : "none";
        if (!Has(lists[6], "Event condition : " + combination + "\n"))
            return Fail("cmd eb is not " + combination + ":\n" + lists[6]);
    }

    // Each enabled breakpoint and condition stops a run from the start, in the order reached: each
    // is switched off where it stopped the program (the next round sets everything anew), so that
    // the next go goes on from it.
    void CheckStops() {
        if (!runs || !failure.empty()) return;
        bool first = true;
        for (unsigned offset : kReached) {
            std::string off;
            for (Breakpoint& b : breaks)
                if (b.offset == offset && b.enabled) off = "break disable " + std::to_string(b.cookie);
            for (size_t n = 0; n < channels.size(); ++n)
                if (channels[n].set && channels[n].enabled && channels[n].offset == offset)
                    off = "cmd bce disable channel " + std::to_string(n + 1);
            if (off.empty()) continue;
            if (first) resetSaid = Do("reset");
            first = false;
            Do("go");
            const std::string said = Do("wait");
            if (!Has(said, "stopped at " + facts->Pc(offset)))
                return Fail("the run did not stop at " + At(offset) + ":\n" + said + resetSaid +
                            Do("memory " + At(0) + " 8"));
            Do(off);
        }
    }

    void KeepFlash() {
        WritePrivateProfileStringA("CPU_SELECT", "EMUSEL", runs ? "1" : "0", (folder + "/DefaultSession.ini").c_str());
    }

    void Reconnect() {
        Do("disconnect");
        KeepFlash();
        Do("connect");
    }

    // As zorhost ends a run and starts the next: the breakpoint list and the target's session go
    // to their files and come back from them.
    void QuitAndRun() {
        script << "quit\n(a new run)\nconnect\n";
        session->console.EndSession();
        const std::string breakFile = folder + "/Breakpoints.lst", sessionFile = folder + "/TargetSession.lst";
        if (!session->ide.breaks.Save(breakFile) || !session->ide.targetSession.Write(sessionFile))
            return Fail("the kept files were not written");
        CloseSession();
        OpenSession();
        if (!session->ide.breaks.Load(breakFile) || !session->ide.targetSession.Read(sessionFile))
            return Fail("the kept files were not read");
        KeepFlash();
        Do("connect");
    }

    // Another device's board: it sees nothing of this device's settings. Back on a new board of the
    // device, the program is downloaded again, which removes the enabled conditions of a device
    // without an event controller: the model sets them again.
    void OtherBoardAndBack() {
        const std::vector<Device> devices = InstalledDevices();
        size_t own = 0;
        while (devices[own].name != device_.name)
            ++own;
        const Device other = devices[(own + 1 + size_t(Pick(int(devices.size()) - 1))) % devices.size()];
        Do("disconnect");
        Do("board " + other.group + " " + other.name);
        SelectDevice(other.group, other.name);
        Do("connect");
        const std::string bcd = Do("cmd bcd");
        if (Has(bcd, "Address=")) Fail(other.name + " lists a condition of " + device_.name + ":\n" + bcd);
        Do("disconnect");
        Do("board " + device_.group + " " + device_.name);
        SelectDevice(device_.group, device_.name);
        Do("connect");
        relearnAfterDownload = runs;
    }

    // A four-channel device moves the conditions the download left up into the freed channels: every
    // channel is cleared and the model's conditions set again where the model holds them.
    void Reapply() {
        relearnAfterDownload = false;
        Do("download " + folder + "/loop.mot");
        script << "breakitem remove 1 -1\n";
        session->console.RunLine("breakitem remove 1 -1");
        for (size_t n = 0; n < channels.size(); ++n) {
            const Channel& c = channels[n];
            if (!c.set) continue;
            Do("cmd bcs channel " + std::to_string(n + 1) + " address " + At(c.offset));
            if (!c.enabled) Do("cmd bce disable channel " + std::to_string(n + 1));
        }
    }

    std::mt19937 rng;
    std::ostringstream script;
    std::string failure;
    Device device_;
    std::unique_ptr<Facts> facts;
    bool runs = true, mini = false, relearnAfterDownload = false;
    std::vector<Channel> channels;
    std::vector<Breakpoint> breaks;
    unsigned eventA = 0, eventB = 0;
    std::string resetSaid;
    std::string mode = "none";
};

unsigned EnvNumber(const char* name, unsigned fallback) {
    const char* text = std::getenv(name);
    return text && *text ? unsigned(std::strtoul(text, nullptr, 0)) : fallback;
}

TEST_F(KeptStateModel, WhatTheUserSetComesBackAsItWasSet) {
    setenv("ZOR_STOP_WAIT_MS", "3000", 0);
    std::vector<unsigned> seeds;
    if (const char* one = std::getenv("ZOR_KEPT_MODEL_SEED"); one && *one)
        seeds.push_back(unsigned(std::strtoul(one, nullptr, 0)));
    else
        for (unsigned s = 1; s <= EnvNumber("ZOR_KEPT_MODEL_SEQUENCES", kCiSequences); ++s)
            seeds.push_back(s);
    for (unsigned seed : seeds) {
        const std::string failed = RunSequence(seed);
        ASSERT_EQ("", failed) << "replay with ZOR_KEPT_MODEL_SEED=" << seed;
    }
}

} // namespace
