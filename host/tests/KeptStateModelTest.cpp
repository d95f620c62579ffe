// A model of what the user keeps: seeded random settings on the simulated board of each installed
// device (PC breakpoints enabled and disabled, break conditions of each kind the device offers
// enabled and disabled in its channels, on the event-controller devices events A and B, their
// break combination, the trace condition and the trace-full break, and the options of the
// Configuration sheet), then a disconnect and a Keep Flash connect (now and then with a connect in the
// debugging of CPU rewrite mode or the program flash mode between),
// a quit and a new session (now
// and then with the kept value of a free channel damaged or cut in the file: the connect names it
// and the channel stays free), or another device's board and back (whose sheet shows nothing of
// this device's), in random order; after each, every key the session keeps is compared.
// After each, every list (break list, the breakpoint window's tabs, cmd bcd, cmd evd, cmd eb, the
// Configuration sheet) shows what the model holds, as it showed it before, and on a device that
// runs the program each enabled breakpoint, condition and event combination stops it where it was
// set, in the order the program meets them. The loop's only data accesses are the call's push and
// the return's pop: access conditions and events that stop the program watch the stack byte both
// touch. A failing sequence is printed as the console lines that replay it.
//
// ZOR_KEPT_MODEL_SEQUENCES=N runs N sequences instead of the fixed set; ZOR_KEPT_MODEL_SEED=S runs
// the sequence of seed S alone; ZOR_KEPT_MODEL_ROUNDS=R makes each sequence R rounds long.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/tests/InstalledDevices.h"
#include "host/tests/ModelSupport.h"
#include "host/tests/TextChecks.h"
#include "platform/win/Profile.h"
#include "platform/win/Clock.h"
#include "platform/win/Thread.h"

namespace {

using namespace hosttest;

// Two sequences for each installed device, of one round each: the time a CI run holds them to.
constexpr unsigned kCiSequencesPerDevice = 2;
constexpr unsigned kCiRounds = 1;

// The instructions of the loop program in the order a run from its start reaches them: the call,
// the routine's two no-operations and its return, the no-operation after the call, the jump back.
constexpr unsigned kReached[] = {1, 0x10, 0x11, 0x12, 5, 6};

// How a stop source sees the loop: before each reached instruction (no access), and the stack
// written by the call (the program is then at the routine) and read by the return (then after the
// call). A pass repeats at its start.
enum Access { kFetch = 0, kWrite = 1, kRead = 2, kWriteOrRead = 3 };
struct Moment {
    unsigned offset;
    Access access;
};
constexpr Moment kPass[] = {{1, kFetch},    {0x10, kWrite}, {0x10, kFetch}, {0x11, kFetch},
                            {0x12, kFetch}, {5, kRead},     {5, kFetch},    {6, kFetch}};
constexpr size_t kMoments = std::size(kPass);
// Where the program is after a stack access of that kind.
constexpr unsigned StopAfter(Access access) {
    return access == kWrite ? 0x10 : 5;
}

struct Channel {
    bool set = false, enabled = false;
    unsigned address = 0;
    Access access = kFetch; // a condition on the stack byte stops after the access
    std::string options;    // what follows the address in cmd bcs
};
struct Breakpoint {
    unsigned offset = 0;
    bool enabled = true;
    long cookie = -1;
};
struct Event {
    unsigned address = 0;
    Access stack = kFetch; // the accesses to the stack byte it matches; kFetch: it is elsewhere
    std::string options;   // what follows the address in cmd evs
    bool Matches(Access access) const { return stack != kFetch && (stack & access) != 0; }
};

// The options of the Configuration sheet the user sets on these devices, by their texts.
const char* const kEmulationModes[] = {"Normal", "No break"};
const char* const kSyncSettings[] = {"Disable", "PC to flash memory", "Flash memory to PC",
                                     "PC to flash memory, Flash memory to PC"};
constexpr int kEmulationModeList = 1004, kFlashSyncList = 1027;
struct Configuration {
    int mode = 0, sync = 0;
    std::string Text() const {
        return std::string("Configuration: ") + kEmulationModes[mode] + "; " + kSyncSettings[sync] + "\n";
    }
};

class KeptStateModel : public ConsoleModel {
protected:
    std::string RunSequence(unsigned seed) {
        rng.seed(seed);
        device_ = BeginSequence(seed, "kept");
        facts = std::make_unique<Facts>(device_);
        runs = !facts->firmwareVector;
        stackTop = HexKey(facts->file, device_.name, "REGINI STACK");
        // Only a device with the address-break unit watches data accesses, in its third channel.
        accessChannel = facts->protocol == 1 && HexKey(facts->file, device_.name, "HWBREAK") == 1 ? 2 : -1;
        platform::testing::WriteFile(folder + "/loop.mot", Program(*facts));
        Do("connect");
        if (runs) Do("download " + folder + "/loop.mot");
        channels.assign(size_t(OfferedChannels()), Channel{});
        breaks.clear();
        config = ReadConfiguration();
        const unsigned rounds = EnvNumber("ZOR_KEPT_MODEL_ROUNDS", kCiRounds);
        for (unsigned round = 0; round < rounds && failure.empty(); ++round) {
            // Each round's settings begin by removing what the round before set: the first round
            // has settings of its own to remove.
            if (round == 0) Randomise();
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
            // The lists as they were hold the model; a download moves the conditions.
            if (relearnAfterDownload) {
                Reapply();
                CheckModel(Lists());
            }
            CheckStops();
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
    // The stack byte the call writes last and the return reads last, and the byte it holds there.
    unsigned StackByte() const { return stackTop - 1; }
    unsigned PushedByte() const { return (facts->base + kAfterCall) >> 16 & 0xFF; }

    // The Configuration sheet, as the user opens it and closes it with Cancel.
    Configuration ReadConfiguration() {
        std::string mode, sync;
        ui.OnDialog([&](platform::DialogActor& d) {
            mode = Selected(d, kEmulationModeList);
            sync = Selected(d, kFlashSyncList);
            d.Click(IDCANCEL);
        });
        Do("menu System...");
        script << "dialog cancel\n";
        Configuration read{-1, -1};
        for (int i = 0; i < int(std::size(kEmulationModes)); ++i)
            if (mode == kEmulationModes[i]) read.mode = i;
        for (int i = 0; i < int(std::size(kSyncSettings)); ++i)
            if (sync == kSyncSettings[i]) read.sync = i;
        if (read.mode < 0 || read.sync < 0)
            Fail("the Configuration sheet shows \"" + mode + "\" and \"" + sync + "\"");
        return read;
    }
    static std::string Selected(platform::DialogActor& d, int id) {
        const HWND list = d.Find(id);
        const LRESULT at = list ? SendMessageA(list, CB_GETCURSEL, 0, 0) : -1;
        char text[256] = {};
        if (at >= 0) SendMessageA(list, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text));
        return text;
    }
    void SetConfiguration(const Configuration& wanted) {
        const std::string mode = kEmulationModes[wanted.mode], sync = kSyncSettings[wanted.sync];
        ui.OnDialog([&](platform::DialogActor& d) {
            d.Pick(kEmulationModeList, mode).Pick(kFlashSyncList, sync);
            d.Click(IDOK);
        });
        Do("menu System...");
        script << "dialog pick " << kEmulationModeList << " " << mode << "\ndialog pick " << kFlashSyncList << " "
               << sync << "\ndialog ok\n";
        config = wanted;
    }

    // An event of the combination: somewhere the program never goes, or on the stack byte, written,
    // read or both, by its address alone, within an address mask or (event A) with the byte's data,
    // all of it or the bits of a data mask. An address mask would let the sequence's B and A meet
    // within one access of several bytes, in an order the model does not follow: the sequence's
    // events take none.
    Event RandomEvent(bool eventA, unsigned away) {
        static const char* const kDirections[] = {"", "w", "r", "rw"};
        Event e;
        if (Pick(2)) {
            e.address = away + unsigned(Pick(0x20));
            e.options = std::string("access byte ") + kDirections[1 + Pick(3)];
            return e;
        }
        e.address = StackByte();
        e.stack = Access(1 + Pick(3));
        const int how = Pick(4);
        if (eventA && how == 1)
            e.options = "data 0x" + Hex(PushedByte()) + " ";
        else if (eventA && how == 2)
            e.options = "data 0x" + Hex(PushedByte() ^ 0xF0) + " mask 0x0F ";
        else if (mode != "seq" && how == 3)
            e.options = "mask " + std::to_string(1 + Pick(4)) + " ";
        e.options += std::string("access byte ") + kDirections[e.stack];
        return e;
    }

    // The trace condition, of the words the kind offers: a branch or a data trace, what it picks
    // up, where it starts and where it stops.
    void SetTrace() {
        struct Word {
            const char* word;
            const char* text;
        };
        static const Word kStarts[] = {{"go", "Go"}, {"eva", "A"}, {"or", "A or B"}, {"and", "A and B"}, {"seq", "B -> A"}};
        // The kind with event A alone offers the first three.
        static const Word kStops[] = {{"break", "Break"}, {"eva", "A"},           {"full", "Trace full"},
                                      {"or", "A or B"},   {"and", "A and B"},     {"seq", "B -> A"}};
        const Word& start = kStarts[Pick(mini ? 2 : 5)];
        const Word& stop = kStops[Pick(mini ? 3 : 6)];
        std::string line = "cmd et type ";
        if (Pick(2)) {
            const bool sourceOnly = mini && Pick(2);
            line += std::string("br start ") + start.word + " stop " + stop.word + " extract " + (sourceOnly ? "br" : "brdst");
            traceText = !mini ? "Branch trace : From ["
                              : std::string("Branch trace : Pick up [") +
                                    (sourceOnly ? "Branch Source PC" : "Branch Source and Destination PC") + "] from [";
        } else {
            const bool orB = !mini && Pick(2);
            line += std::string("data start ") + start.word + " stop " + stop.word + " extract " + (orB ? "or" : "eva");
            traceText = mini ? "Data trace : From [" : std::string("Data trace : Pick up [") + (orB ? "A or B" : "A") + "] from [";
        }
        traceText += std::string(start.text) + "] to [" + stop.text + "]\n";
        traceFullStop = stop.word == std::string("full");
        Do(line);
    }

    void SetCondition(size_t n, const Channel& c) {
        Do("cmd bcs channel " + std::to_string(n + 1) + " address 0x" + Hex(c.address) +
           (c.options.empty() ? "" : " " + c.options));
        if (!c.enabled) Do("cmd bce disable channel " + std::to_string(n + 1));
    }

    // New settings from a clean slate: the stack byte may hold an access condition and events;
    // each reached instruction that no stack stop shares holds nothing, a breakpoint or a condition
    // in a free channel, either enabled or disabled; and the Configuration sheet's options.
    void Randomise() {
        if (!breaks.empty()) Do("break remove -1");
        breaks.clear();
        // The last first: a four-channel device moves the conditions above a cleared channel down.
        for (size_t n = channels.size(); n-- > 0;)
            if (channels[n].set) Do("cmd bcc channel " + std::to_string(n + 1));
        channels.assign(channels.size(), Channel{});
        // A stop on a stack access leaves the program where an instruction's stop would be: that
        // instruction holds nothing else, so that each stop has its own place.
        std::set<unsigned> taken;
        std::set<size_t> closed;
        if (accessChannel >= 0 && size_t(accessChannel) < channels.size() && Pick(2)) {
            Channel c{true, Pick(3) != 0, StackByte(), Access(1 + Pick(3)), "access"};
            if (const int masked = Pick(4)) {
                c.options += " m" + std::to_string(masked);
                c.address &= ~((1u << (4 * masked)) - 1);
            }
            if (Pick(3) == 0) c.options += " data 0x" + Hex(PushedByte());
            // Without a direction it watches both: the call's write comes first.
            if (c.access != kWriteOrRead)
                c.options += c.access == kWrite ? " direction write" : " direction read";
            SetCondition(size_t(accessChannel), c);
            channels[size_t(accessChannel)] = c;
            closed.insert(size_t(accessChannel));
            // The fourth channel cannot be set beside an access condition.
            closed.insert(size_t(accessChannel) + 1);
            for (Access access : {kWrite, kRead})
                if (c.access & access) taken.insert(StopAfter(access));
        }
        if (EventDevice()) {
            mini = !Has(Do("cmd evd"), "Event B");
            static const char* const kSwti[] = {"eva", "or", "and", "seq", "none"};
            static const char* const kMini[] = {"eva", "none"};
            mode = mini ? kMini[Pick(2)] : kSwti[Pick(5)];
            eventA = RandomEvent(true, facts->base + 0x40);
            Do("cmd evs eva address 0x" + Hex(eventA.address) + " " + eventA.options);
            eventB = Event{};
            if (!mini) {
                eventB = RandomEvent(false, facts->base + 0x60);
                Do("cmd evs evb address 0x" + Hex(eventB.address) + " " + eventB.options);
            }
            traceFull = Pick(2) != 0;
            Do("cmd eb mode " + mode + " tracefull " + (traceFull ? "on" : "off"));
            SetTrace();
            if (mode != "none")
                for (const Event* e : {&eventA, &eventB})
                    for (Access access : {kWrite, kRead})
                        if (e->Matches(access)) taken.insert(StopAfter(access));
        }
        size_t free = 0;
        for (unsigned offset : kReached) {
            if (taken.count(offset)) continue;
            const int what = Pick(3);
            const bool enabled = Pick(3) != 0;
            while (free < channels.size() && closed.count(free))
                ++free;
            if (what == 1) {
                const std::string said = Do("break " + At(offset));
                Breakpoint b{offset, enabled, -1};
                const size_t at = said.find("cookie ");
                if (at != std::string::npos) b.cookie = std::strtol(said.c_str() + at + 7, nullptr, 10);
                if (!enabled) Do("break disable " + std::to_string(b.cookie));
                breaks.push_back(b);
            } else if (what == 2 && free < channels.size()) {
                const Channel c{true, enabled, facts->base + offset, kFetch, Pick(2) ? "pcbefore" : ""};
                SetCondition(free, c);
                channels[free++] = c;
            }
        }
        SetConfiguration({Pick(int(std::size(kEmulationModes))), Pick(int(std::size(kSyncSettings)))});
    }

    // Every list the user reads the kept state in.
    std::vector<std::string> Lists() {
        std::vector<std::string> lists;
        for (const char* line : {"break list", "breakwindow 0", "breakwindow 1", "cmd bcd"})
            lists.push_back(Do(line));
        if (EventDevice())
            for (const char* line : {"breakwindow 2", "cmd evd", "cmd eb", "cmd et"})
                lists.push_back(Do(line));
        lists.push_back(ReadConfiguration().Text());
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
                                          Has(Lower(line), Lower(Hex(c.address, 8)))
                                    : Has(line, "Disable None");
            if (!good) return Fail("cmd bcd channel " + std::to_string(n + 1) + " is not as set:\n" + lists[3]);
        }
        if (lists.back() != config.Text()) return Fail("the Configuration sheet is not as set:\n" + lists.back());
        if (!EventDevice()) return;
        if (!Has(lists[5], "Event A : address H'" + Lower(Hex(eventA.address, 8))))
            return Fail("cmd evd misses event A:\n" + lists[5]);
        const std::string combination = mode == "eva"   ? "A"
                                        : mode == "or"  ? "A or B"
                                        : mode == "and" ? "A and B"
                                        : mode == "seq" ? "B -> A"
                                                        : "none";
        const std::string eb = "Event condition : " + combination + "\nTrace full break : " + (traceFull ? "on" : "off") + "\n";
        if (lists[6] != eb) return Fail("cmd eb is not as set:\n" + lists[6] + "----- set\n" + eb);
        if (lists[7] != traceText) return Fail("cmd et is not as set:\n" + lists[7] + "----- set\n" + traceText);
    }

    // The first stop a go from the moment `from` (counted over passes) meets, within three passes:
    // its moment, and the line that switches its source off (empty when nothing stops the run).
    // The combination's sequence is met anew in each run.
    std::pair<size_t, std::string> NextStop(size_t from) const {
        bool seenB = false;
        for (size_t i = from; i < from + 3 * kMoments; ++i) {
            const Moment& m = kPass[i % kMoments];
            for (const Breakpoint& b : breaks)
                if (m.access == kFetch && b.enabled && b.offset == m.offset)
                    return {i, "break disable " + std::to_string(b.cookie)};
            for (size_t n = 0; n < channels.size(); ++n) {
                const Channel& c = channels[n];
                if (c.set && c.enabled &&
                    (m.access == kFetch ? c.access == kFetch && c.address == facts->base + m.offset
                                        : (c.access & m.access) != 0))
                    return {i, "cmd bce disable channel " + std::to_string(n + 1)};
            }
            if (m.access == kFetch || !EventDevice()) continue;
            const bool a = eventA.Matches(m.access), b = eventB.Matches(m.access);
            const bool fires = mode == "eva"   ? a
                               : mode == "or"  ? a || b
                               : mode == "and" ? a && b
                               : mode == "seq" ? a && seenB
                                               : false;
            if (fires) return {i, "cmd eb mode none"};
            seenB = seenB || b;
        }
        return {0, ""};
    }

    // Each enabled breakpoint, condition and event combination stops a run from the start where
    // the model says, in the order met: each is switched off where it stopped the program (the next
    // round sets everything anew), so that the next go goes on from it. The sheet's "No break"
    // stops at no condition or event: the user chooses "Normal" first.
    void CheckStops() {
        if (!runs || !failure.empty()) return;
        if (config.mode != 0) SetConfiguration({0, config.sync});
        // A trace that stops when full would stop the program where the model does not follow it.
        if (traceFull && traceFullStop) {
            Do("cmd eb tracefull off");
            traceFull = false;
        }
        bool first = true;
        for (size_t from = 0; failure.empty();) {
            const auto [at, off] = NextStop(from);
            if (off.empty()) return;
            if (first) resetSaid = Do("reset");
            first = false;
            Do("go");
            const std::string said = Do("wait");
            const unsigned offset = kPass[at % kMoments].offset;
            if (!Has(said, "stopped at " + facts->Pc(offset)))
                return Fail("the run did not stop at " + At(offset) + ":\n" + said + resetSaid +
                            Do("memory " + At(0) + " 8"));
            Do(off);
            if (off == "cmd eb mode none") mode = "none";
            for (Breakpoint& b : breaks)
                if (off == "break disable " + std::to_string(b.cookie)) b.enabled = false;
            for (size_t n = 0; n < channels.size(); ++n)
                if (off == "cmd bce disable channel " + std::to_string(n + 1)) channels[n].enabled = false;
            from = at + 1;
        }
    }

    void KeepFlash() {
        WritePrivateProfileStringA("CPU_SELECT", "EMUSEL", runs ? "1" : "0", (folder + "/DefaultSession.ini").c_str());
    }

    // A disconnect and a Keep Flash connect; now and then a connect in another emulator mode between
    // them: the debugging of CPU rewrite mode, which has no flash synchronisation to show and keeps
    // the user's for the next connect, or the program flash mode. After it, every kept value of the
    // session is what it was before.
    void Reconnect() {
        Do("disconnect");
        const std::map<std::string, std::string> kept = KeptValues();
        if (const int other = Pick(3); other < 2) {
            const bool rewrite = other == 0;
            WritePrivateProfileStringA("CPU_SELECT", "EMUSEL", rewrite ? "3" : "2",
                                       (folder + "/DefaultSession.ini").c_str());
            script << "(the Emulator Setting sheet: " << (rewrite ? "the debugging of CPU rewrite mode" : "Program Flash")
                   << ")\n";
            Do("connect");
            std::string sync = "?";
            ui.OnDialog([&](platform::DialogActor& d) {
                sync = Selected(d, kFlashSyncList);
                d.Click(IDCANCEL);
            });
            Do("menu System...");
            script << "dialog cancel\n";
            const std::string shows = rewrite ? (sync.empty() ? kSyncSettings[0] : sync) : sync;
            if (shows != (rewrite ? kSyncSettings[0] : kSyncSettings[config.sync]))
                Fail(std::string(rewrite ? "the debugging of CPU rewrite mode" : "Program Flash") +
                     " shows the synchronisation \"" + sync + "\"");
            Do("disconnect");
            // Its connect erased the flash: the program is downloaded again.
            relearnAfterDownload = runs;
        }
        KeepFlash();
        Do("connect");
        CompareKept(kept);
    }

    // A disconnect saves the session: every value it keeps is `kept`, and it keeps no other. The
    // connect after it goes on.
    void CompareKept(const std::map<std::string, std::string>& kept) {
        Do("disconnect");
        const std::map<std::string, std::string> now = KeptValues();
        for (const auto& [key, value] : kept)
            if (now.count(key) == 0 || now.at(key) != value)
                Fail("the session's " + key + " was \"" + value + "\", now \"" + (now.count(key) ? now.at(key) : "") +
                     "\"");
        for (const auto& [key, value] : now)
            if (kept.count(key) == 0) Fail("the session keeps " + key + " \"" + value + "\" it did not keep before");
        Do("connect");
    }

    // Every value the session keeps for the device, by key (the store's braced prefix left out).
    std::map<std::string, std::string> KeptValues() const {
        std::map<std::string, std::string> kept;
        for (const auto& [key, value] : session->ide.data.values) {
            if (std::get<3>(key) != "DefaultSession:" + device_.name) continue;
            const std::string& name = std::get<4>(key);
            const size_t brace = name.find('}');
            kept[brace == std::string::npos ? name : name.substr(brace + 1)] = value;
        }
        return kept;
    }

    // As zorhost ends a run and starts the next: the breakpoint list and the target's session go
    // to their files and come back from them.
    void QuitAndRun() {
        script << "quit\n(a new run)\nconnect\n";
        session->console.EndSession();
        std::map<std::string, std::string> kept = KeptValues();
        const std::string breakFile = folder + "/Breakpoints.lst", sessionFile = folder + "/TargetSession.lst";
        if (!session->ide.breaks.Save(breakFile) || !session->ide.targetSession.Write(sessionFile))
            return Fail("the kept files were not written");
        // Now and then the file holds a damaged value for a channel the user left free: the connect
        // names it and applies nothing of it, so the channel stays free.
        std::string damaged;
        if (Pick(2) == 0) damaged = DamageAFreeChannel(sessionFile, kept);
        CloseSession();
        OpenSession();
        if (!session->ide.breaks.Load(breakFile) || !session->ide.targetSession.Read(sessionFile))
            return Fail("the kept files were not read");
        KeepFlash();
        // The target names what it cannot read in its own output.
        std::mutex hearing;
        std::string heard;
        session->ide.host.SetOutputEcho([&](const std::string& line) {
            std::lock_guard<std::mutex> hold(hearing);
            heard += line + "\n";
        });
        const std::string said = Do("connect");
        session->ide.host.SetOutputEcho(nullptr);
        if (!damaged.empty() && !Has(heard, "The kept session's " + damaged + " cannot be read"))
            Fail("the connect did not name the damaged " + damaged + ":\n" + said + heard);
        // The new run keeps every value as the last one left it, the damaged one as the file holds it.
        CompareKept(kept);
    }

    // The key of a free channel whose kept value is now damaged in the file (and in `kept`); empty
    // when none is free.
    std::string DamageAFreeChannel(const std::string& file, std::map<std::string, std::string>& kept) {
        std::vector<size_t> free;
        for (size_t n = 0; n < channels.size(); ++n)
            if (!channels[n].set) free.push_back(n);
        if (free.empty()) return "";
        const std::string key = "T_EVENT_BC" + std::to_string(free[size_t(Pick(int(free.size())))] + 1);
        std::string text = platform::testing::ReadFile(file);
        const size_t line = text.find("\tDefaultSession:" + device_.name + "\t");
        const size_t at = line == std::string::npos ? line : text.find("}" + key + "\t", line);
        if (at == std::string::npos) {
            Fail("TargetSession.lst holds no " + key + " of " + device_.name + ":\n" + text);
            return "";
        }
        // Damaged, or cut inside the value.
        const size_t from = at + key.size() + 2, end = text.find('\n', from);
        const std::string value = text.substr(from, end - from);
        const std::string damaged = Pick(2) ? "1,1,zz" : value.substr(0, value.size() / 2);
        text.replace(from, end - from, damaged);
        platform::testing::WriteFile(file, text);
        kept[key] = damaged;
        script << "(" << key << " \"" << value << "\" made \"" << damaged << "\" in TargetSession.lst)\n";
        return key;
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
        const std::map<std::string, std::string> kept = KeptValues();
        Do("board " + other.group + " " + other.name);
        SelectDevice(other.group, other.name);
        Do("connect");
        const std::string bcd = Do("cmd bcd");
        if (Has(bcd, "Address=")) Fail(other.name + " lists a condition of " + device_.name + ":\n" + bcd);
        // Its sheet shows its own options: the model sets none on it.
        const std::string sheet = ReadConfiguration().Text();
        if (sheet != Configuration{}.Text()) Fail(other.name + " shows options of " + device_.name + ":\n" + sheet);
        Do("disconnect");
        Do("board " + device_.group + " " + device_.name);
        SelectDevice(device_.group, device_.name);
        Do("connect");
        CompareKept(kept);
        relearnAfterDownload = runs;
    }

    // A four-channel device moves the conditions the download left up into the freed channels: every
    // channel is cleared and the model's conditions set again where the model holds them.
    void Reapply() {
        relearnAfterDownload = false;
        Do("download " + folder + "/loop.mot");
        script << "breakitem remove 1 -1\n";
        session->console.RunLine("breakitem remove 1 -1");
        for (size_t n = 0; n < channels.size(); ++n)
            if (channels[n].set) SetCondition(n, channels[n]);
    }

    std::mt19937 rng;
    Device device_;
    std::unique_ptr<Facts> facts;
    bool runs = true, mini = false, relearnAfterDownload = false;
    std::vector<Channel> channels;
    std::vector<Breakpoint> breaks;
    Event eventA, eventB;
    std::string resetSaid;
    std::string mode = "none";
    std::string traceText;
    bool traceFull = false, traceFullStop = false;
    Configuration config;
    unsigned stackTop = 0;
    int accessChannel = -1;
};

TEST_F(KeptStateModel, WhatTheUserSetComesBackAsItWasSet) {
    RunSequences("ZOR_KEPT_MODEL_SEED", "ZOR_KEPT_MODEL_SEQUENCES",
                 kCiSequencesPerDevice * unsigned(InstalledDevices().size()),
                 [this](unsigned seed) { return RunSequence(seed); });
}

} // namespace
