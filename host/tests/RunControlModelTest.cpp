// A model of run control: seeded random sequences of what a user does at zorhost's console on the
// simulated board of each installed device, against a program generated for the sequence (a main
// loop of no-operations, the instructions the debugger carries out itself at a step or a go's first
// instruction (flag loads and stores, the interrupt table base's pair), a flag load the processor
// runs, and calls; routines that call routines and return, a few hundred bytes in the program
// flash; past the loop's end, reached only by a PC set there, a call of a routine that holds a break
// code of the program's own or an instruction the processor does not know) and a reference
// interpreter of the same instructions. The steps set, enable, disable and remove PC breakpoints;
// set, enable, disable and clear break conditions on every channel the device offers
// (program-counter conditions, and the stack-byte access conditions of the device with an
// address-break unit) and ask for those it refuses (an access condition where the break hardware
// matches program fetches alone, a fourth channel beside the data break point), which change
// nothing; on the event-controller devices set events A and B on the stack bytes and choose their
// combination; go from wherever the program stands, now and then without breaks; step into, over
// and out, halt a step out that runs on; halt, reset, set the
// PC, and now and then disconnect and connect with Keep Flash. After each run step the stop's PC,
// stack pointer and cause are the first stop the reference meets from where the program stood with
// the stops enabled at that moment, and the lists (break list, cmd bcd, cmd evd, cmd eb) say what
// the model holds. A failing sequence is printed as the console lines that replay it.
//
// ZOR_RUN_MODEL_SEQUENCES=N runs N sequences instead of the fixed set; ZOR_RUN_MODEL_SEED=S runs the
// sequence of seed S alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/ComponentHost.h"
#include "host/RunStateService.h"
#include "host/tests/InstalledDevices.h"
#include "host/tests/ModelSupport.h"
#include "host/tests/TextChecks.h"
#include "platform/win/Clock.h"
#include "platform/win/Profile.h"

namespace runmodel {

using namespace hosttest;

// One sequence for each installed device.
constexpr unsigned kCiSequences = 10;
constexpr int kSteps = 24;
// Past the run model's step limit (20000 instructions) a run counts as running until a halt.
constexpr int kRunLimit = 20000;
// The routines' place after the main loop's start, beyond the longest loop.
constexpr unsigned kRoutines = 0x80;

enum Direction { kWrite = 1, kRead = 2, kBoth = 3 };

// The program state the reference follows: the PC, the stack pointer and the return addresses
// pushed (three bytes each).
struct Cpu {
    unsigned pc = 0, sp = 0;
    std::vector<unsigned> frames;
};
struct Access {
    unsigned address;
    Direction direction; // kWrite or kRead
};

struct Channel {
    bool set = false, enabled = false;
    unsigned address = 0;
    Direction access = Direction(0); // 0: a program-counter condition
};
struct Breakpoint {
    unsigned address = 0;
    bool enabled = true;
    long cookie = -1;
};
struct Event {
    bool set = false;
    unsigned address = 0;
    Direction direction = kWrite;
    bool Matches(const Access& a) const { return set && a.address == address && (direction & a.direction) != 0; }
};

// A stop the reference predicts: the program's state there and the cause's text.
struct Stop {
    Cpu cpu;
    std::string cause;
    bool data = false; // after an instruction's stack access
};

class RunControlModel : public ConsoleModel {
protected:
    std::string RunSequence(unsigned seed) {
        rng.seed(seed);
        device_ = BeginSequence(seed, "runmodel");
        facts = std::make_unique<Facts>(device_);
        Generate();
        Do("connect");
        Do("download " + folder + "/loop.mot");
        channels.assign(size_t(Count(Do("breakwindow 1"), "Break condition")), Channel{});
        fourChannel = HexKey(facts->file, device_.name, "HWBREAK") == 1;
        accessChannel = facts->protocol == 1 && fourChannel ? 2 : -1;
        eventDevice = facts->eventController;
        mini = eventDevice && !Has(Do("cmd evd"), "Event B");
        breaks.clear();
        eventA = eventB = Event{};
        mode = "none";
        stackTop = 0;
        ResetProgram();
        for (int step = 0; step < kSteps && failure.empty(); ++step) {
            switch (Pick(20)) {
            case 0: case 1: case 2: SetBreakpoint(); break;
            case 3: case 4: ChangeBreakpoint(); break;
            case 5: case 6: case 7: SetCondition(); break;
            case 8: ChangeCondition(); break;
            case 9: SetDataStop(); break;
            case 10: case 11: case 12: case 13: Go(); break;
            case 14: Step("into"); break;
            case 15: Step("over"); break;
            case 16: Step("out"); break;
            case 17: SetPc(); break;
            case 18: ResetProgram(); break;
            default:
                if (Pick(3) == 0) Reconnect(); else Go();
                break;
            }
            if (failure.empty() && step % 6 == 5) CheckLists();
        }
        if (failure.empty()) CheckLists();
        Unplug();
        if (failure.empty()) return "";
        return "seed " + std::to_string(seed) + " on " + device_.name + ": " + failure +
               "\nthe lines that led there:\n" + script.str() + "the program (loop.mot):\n" + program;
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    static std::string At(unsigned address) { return "0x" + Hex(address); }
    std::string Pc(unsigned address) const { return "PC=" + Hex(address, facts->pcDigits); }

    // ---- the program and the reference

    void Put(unsigned& at, std::initializer_list<unsigned> bytes) {
        for (unsigned b : bytes)
            image[at++] = (unsigned char)(b);
    }
    // A call of the routine at `to` from `at`: relative when it reaches, else a 16-bit or a 24-bit
    // absolute call; on the 24-bit devices by their own opcodes (a relative call of a byte or of 16
    // bits, or a 24-bit one), the calls the target steps over there.
    void Call(unsigned& at, unsigned to) {
        const int relative = int(to) - int(at + 2);
        if (facts->protocol == 3) {
            if (relative >= -128 && relative < 128 && Pick(2)) return Put(at, {0xDD, unsigned(relative) & 0xFF});
            const unsigned wide = unsigned(int(to) - int(at + 3)) & 0xFFFF;
            if (Pick(2)) return Put(at, {0xCF, wide & 0xFF, wide >> 8});
            return Put(at, {0xCD, to & 0xFF, to >> 8 & 0xFF, to >> 16 & 0xFF});
        }
        if (relative >= -128 && relative < 128 && Pick(2)) return Put(at, {0xEF, unsigned(relative) & 0xFF});
        if (to < 0x10000 && Pick(2)) return Put(at, {0xF5, to & 0xFF, to >> 8 & 0xFF});
        Put(at, {0xFD, to & 0xFF, to >> 8 & 0xFF, to >> 16 & 0xFF});
    }
    // n instructions that go on to the next one: a no-operation, or now and then one of the
    // instructions the debugger carries out itself at a step or a go's first instruction (the flag
    // register stored to and loaded from R0, the interrupt table's base in two halves; `wide` allows
    // the eight bytes of the pair) or the flag register loaded with 0, which the processor runs.
    void Nops(unsigned& at, int n, bool wide = false, bool shortOnes = false) {
        for (int i = 0; i < n; ++i) {
            const int pick = Pick(wide ? 10 : 8);
            switch (shortOnes && pick >= 2 ? 7 : pick) {
            case 0: Put(at, {0x7B, 0xB0}); break;
            case 1: Put(at, {0x7A, 0xB0}); break;
            case 2: Put(at, {0xEB, 0x30, 0x00, 0x00}); break;
            case 8: Put(at, {0xEB, 0x20, 0x00, 0x00, 0xEB, 0x10, 0x00, 0x00}); break;
            default: Put(at, {0x04}); break;
            }
        }
    }
    // A routine of the level at `at`: no-operations, at the first level perhaps a call of a routine
    // of its own one level deeper, and a return. Each routine has one caller.
    void Routine(unsigned at, int level) {
        Nops(at, 1 + Pick(2), false, true);
        if (level == 1 && Pick(2)) {
            Call(at, nextRoutine);
            const unsigned callee = nextRoutine;
            nextRoutine += 0x10;
            Nops(at, Pick(2), false, true);
            Routine(callee, 2);
        }
        // The 24-bit devices return by their own opcode or by the common one.
        Put(at, {facts->protocol == 3 && Pick(2) ? 0xDFu : 0xF3u});
    }
    // The main loop at the base: blocks of no-operations and a call each, a jump back.
    void Generate() {
        image.clear();
        const unsigned base = facts->base;
        nextRoutine = base + kRoutines;
        unsigned at = base;
        for (int block = 2 + Pick(4); block-- > 0;) {
            Nops(at, Pick(3), true);
            const unsigned routine = nextRoutine;
            nextRoutine += 0x10;
            Call(at, routine);
            Routine(routine, 1);
        }
        Nops(at, Pick(2), true);
        JumpBack(at);
        // Past the loop's end, reached only by a PC set there: a call of a routine that holds a break
        // code of the program's own, or an instruction the processor does not know, followed by a
        // byte that is not zero. Every run meets it there and stops without running it.
        deadCall = at;
        const unsigned trap = nextRoutine;
        nextRoutine += 0x10;
        Call(at, trap);
        JumpBack(at);
        unsigned in = trap;
        Nops(in, Pick(2));
        trapAt = in;
        const unsigned breakCode = facts->protocol == 3 ? 0x08 : 0x00, unknown = facts->protocol == 3 ? 0x00 : 0xFF;
        Put(in, {Pick(3) ? breakCode : unknown, 0x04, facts->protocol == 3 ? 0xDFu : 0xF3u});
        // The instructions, and the S-records in lines of up to sixteen bytes.
        instructions.clear();
        std::string records;
        std::vector<unsigned char> line;
        unsigned first = 0;
        for (auto it = image.begin(); it != image.end(); ++it) {
            if (!line.empty() && (it->first != first + line.size() || line.size() == 16)) {
                records += S2(first, line);
                line.clear();
            }
            if (line.empty()) first = it->first;
            line.push_back(it->second);
        }
        records += S2(first, line);
        for (unsigned a = base; a < nextRoutine; ++a)
            if (image.count(a) && Starts(a)) instructions.push_back(a);
        program = records + "S804000000FB\r\n";
        platform::testing::WriteFile(folder + "/loop.mot", program);
    }
    void JumpBack(unsigned& at) {
        const unsigned base = facts->base;
        const int back = int(base) - int(at + 2);
        if (Pick(2))
            Put(at, {0xFE, unsigned(back) & 0xFF});
        else
            Put(at, {0xFC, base & 0xFF, base >> 8 & 0xFF, base >> 16 & 0xFF});
    }
    unsigned Byte(unsigned a) const {
        const auto it = image.find(a);
        return it == image.end() ? 0xFF : it->second;
    }
    // Whether an instruction starts at `a`: the instructions are laid out from each routine's start.
    bool Starts(unsigned a) const {
        std::vector<unsigned> starts = {facts->base, deadCall};
        for (unsigned routine = facts->base + kRoutines; routine < nextRoutine; routine += 0x10)
            starts.push_back(routine);
        for (unsigned start : starts) {
            for (unsigned at = start; image.count(at);) {
                if (at == a) return true;
                const unsigned length = Length(at);
                if (IsReturn(Byte(at)) || Byte(at) == 0xFE || Byte(at) == 0xFC) break;
                at += length;
            }
        }
        return false;
    }
    // The interrupt table base's pair is one instruction to the debugger, which carries it out whole.
    bool IntbPair(unsigned at) const { return Byte(at) == 0xEB && Byte(at + 1) == 0x20; }
    unsigned Length(unsigned at) const {
        switch (Byte(at)) {
        case 0x7A: case 0x7B: return 2;
        case 0xEB: return IntbPair(at) ? 8 : 4;
        case 0xFD: case 0xFC: case 0xCD: return 4;
        case 0xF5: case 0xCF: return 3;
        case 0xEF: case 0xFE: case 0xDD: return 2;
        default: return 1;
        }
    }
    // The calls the target steps over on the device: the 24-bit devices' own, or the common ones.
    bool IsCall(unsigned op) const {
        return facts->protocol == 3 ? op == 0xDD || op == 0xCF || op == 0xCD : op == 0xFD || op == 0xF5 || op == 0xEF;
    }
    static bool IsReturn(unsigned op) { return op == 0xF3 || op == 0xDF; }

    // One instruction: the state after it and the stack bytes it wrote or read, in order.
    bool Execute(Cpu& cpu, std::vector<Access>* accesses) const {
        const unsigned pc = cpu.pc, op = Byte(pc), b1 = Byte(pc + 1), b2 = Byte(pc + 2), b3 = Byte(pc + 3);
        auto push = [&](unsigned value) {
            cpu.sp = (cpu.sp - 3) & 0xFFFF;
            for (unsigned i = 0; i < 3 && accesses; ++i)
                accesses->push_back({cpu.sp + i, kWrite});
            cpu.frames.push_back(value);
        };
        switch (op) {
        case 0x04: cpu.pc = pc + 1; return true;
        case 0x7A: case 0x7B: cpu.pc = pc + 2; return true;
        case 0xEB: cpu.pc = pc + 4; return true; // each half of the pair on its own, as the processor runs it
        case 0xFD: push(pc + 4); cpu.pc = b1 | b2 << 8 | b3 << 16; return true;
        case 0xF5: push(pc + 3); cpu.pc = b1 | b2 << 8; return true;
        case 0xEF: push(pc + 2); cpu.pc = unsigned(int(pc + 2) + int(static_cast<signed char>(b1))); return true;
        case 0xFE: cpu.pc = unsigned(int(pc + 2) + int(static_cast<signed char>(b1))); return true;
        case 0xFC: cpu.pc = b1 | b2 << 8 | b3 << 16; return true;
        case 0xDD: push(pc + 2); cpu.pc = unsigned(int(pc + 2) + int(static_cast<signed char>(b1))); return true;
        case 0xCF: push(pc + 3); cpu.pc = unsigned(int(pc + 3) + int(static_cast<short>(b1 | b2 << 8))); return true;
        case 0xCD: push(pc + 4); cpu.pc = b1 | b2 << 8 | b3 << 16; return true;
        case 0xF3:
        case 0xDF:
            if (cpu.frames.empty()) return false;
            for (unsigned i = 0; i < 3 && accesses; ++i)
                accesses->push_back({cpu.sp + i, kRead});
            cpu.pc = cpu.frames.back();
            cpu.frames.pop_back();
            cpu.sp = (cpu.sp + 3) & 0xFFFF;
            return true;
        default: return false;
        }
    }

    // The stop before the instruction at the PC: the lowest enabled condition channel there, else an
    // enabled breakpoint.
    std::string FetchStop(unsigned pc) const {
        for (size_t n = 0; n < channels.size(); ++n)
            if (channels[n].set && channels[n].enabled && !channels[n].access && channels[n].address == pc)
                return "BREAK CONDITION " + std::to_string(n + 1);
        for (const Breakpoint& b : breaks)
            if (b.enabled && b.address == pc) return "BREAK POINT";
        return "";
    }
    // The stop after an instruction's stack accesses: the access condition, or the events'
    // combination (B then A: a B met earlier in the run).
    std::string DataStop(const std::vector<Access>& accesses, bool& seenB) const {
        for (const Access& a : accesses) {
            if (accessChannel >= 0 && size_t(accessChannel) < channels.size()) {
                const Channel& c = channels[size_t(accessChannel)];
                if (c.set && c.enabled && c.access && c.address == a.address && (c.access & a.direction))
                    return "BREAK CONDITION " + std::to_string(accessChannel + 1);
            }
            const bool matchA = eventA.Matches(a), matchB = eventB.Matches(a);
            const bool fires = mode == "eva" ? matchA
                               : mode == "or" ? matchA || matchB
                               : mode == "and" ? matchA && matchB
                               : mode == "seq" ? matchA && seenB
                                               : false;
            if (fires) return "EVENT BREAK";
            seenB = seenB || matchB;
        }
        return "";
    }
    // Whether an access could stop a step on the way (the steps' own watch of the stack is not
    // modelled): then the step may end after it.
    bool MayStopStep(const std::vector<Access>& accesses) const {
        bool seenB = true;
        for (const Access& a : accesses)
            if (eventA.Matches(a) || eventB.Matches(a)) return true;
        return !DataStop(accesses, seenB).empty();
    }

    // The first stop of a go from the state: the start's own stops let the first instruction go.
    std::optional<Stop> PredictGo(Cpu cpu, bool noBreak = false) const {
        bool seenB = false;
        for (int i = 0; i < kRunLimit; ++i) {
            if (i > 0 && !noBreak)
                if (std::string cause = FetchStop(cpu.pc); !cause.empty()) return Stop{cpu, cause};
            if (cpu.pc == trapAt) return Stop{cpu, "ILLEGAL INSTRUCTION"};
            std::vector<Access> accesses;
            if (!Execute(cpu, &accesses)) return Stop{cpu, "?"};
            if (noBreak) continue;
            if (std::string cause = DataStop(accesses, seenB); !cause.empty()) return Stop{cpu, cause, true};
        }
        return std::nullopt;
    }

    // ---- what the user sets

    long CookieIn(const std::string& said) {
        const size_t at = said.find("cookie ");
        return at == std::string::npos ? -1 : std::strtol(said.c_str() + at + 7, nullptr, 10);
    }
    unsigned AnyInstruction() { return instructions[size_t(Pick(int(instructions.size())))]; }

    void SetBreakpoint() {
        const unsigned address = AnyInstruction();
        for (const Breakpoint& b : breaks)
            if (b.address == address) return;
        const std::string said = Do("break " + At(address));
        breaks.push_back({address, true, CookieIn(said)});
    }
    void ChangeBreakpoint() {
        if (breaks.empty()) return SetBreakpoint();
        const size_t i = size_t(Pick(int(breaks.size())));
        Breakpoint& b = breaks[i];
        switch (Pick(3)) {
        case 0:
            Do("break remove " + std::to_string(b.cookie));
            breaks.erase(breaks.begin() + long(i));
            break;
        case 1:
            Do("break " + std::string(b.enabled ? "disable " : "enable ") + std::to_string(b.cookie));
            b.enabled = !b.enabled;
            break;
        default:
            if (!b.enabled) {
                Do("break enable " + std::to_string(b.cookie));
                b.enabled = true;
            }
            break;
        }
    }
    bool Closed(size_t n) const {
        // The fourth channel cannot be set beside an access condition in the third.
        return accessChannel >= 0 && n == size_t(accessChannel) + 1 && channels[size_t(accessChannel)].set &&
               channels[size_t(accessChannel)].access;
    }
    // A condition in a channel; an address another channel holds is refused, and nothing changes.
    void PutCondition(size_t n, const Channel& c) {
        std::string line = "cmd bcs channel " + std::to_string(n + 1) + " address " + At(c.address);
        if (c.access) line += c.access == kBoth ? " access" : c.access == kWrite ? " access direction write" : " access direction read";
        bool held = false;
        for (size_t i = 0; i < channels.size(); ++i)
            held = held || (i != n && channels[i].set && channels[i].address == c.address);
        Do(line, !held);
        if (!held) channels[n] = c;
    }
    void SetCondition() {
        if (channels.empty()) return;
        const size_t n = size_t(Pick(int(channels.size())));
        // Beside the data break point the fourth channel is refused, and nothing changes.
        if (Closed(n)) {
            Do("cmd bcs channel " + std::to_string(n + 1) + " address " + At(AnyInstruction()), false);
            return;
        }
        PutCondition(n, Channel{true, true, AnyInstruction()});
    }
    void ChangeCondition() {
        std::vector<size_t> set;
        for (size_t n = 0; n < channels.size(); ++n)
            if (channels[n].set) set.push_back(n);
        if (set.empty()) return SetCondition();
        const size_t n = set[size_t(Pick(int(set.size())))];
        // The highest only, and on a device of four channels only with every channel below it set: a
        // clear there moves the conditions from the lowest free channel up down by one.
        bool gapBelow = false;
        for (size_t i = 0; i < n; ++i)
            gapBelow = gapBelow || !channels[i].set;
        if (Pick(3) == 0 && n == set.back() && !(fourChannel && gapBelow)) {
            Do("cmd bcc channel " + std::to_string(n + 1));
            channels[n] = Channel{};
            return;
        }
        channels[n].enabled = !channels[n].enabled;
        Do(std::string("cmd bce ") + (channels[n].enabled ? "enable" : "disable") + " channel " + std::to_string(n + 1));
    }
    // A stack byte the loop's calls and returns touch (one to three frames deep), or one they never do.
    unsigned StackByte() {
        if (Pick(5) == 0) return stackTop + 0x20 + unsigned(Pick(8));
        return stackTop - 1 - unsigned(Pick(9));
    }
    Direction AnyDirection() { return Direction(1 + Pick(3)); }
    // An access condition in the third channel of the device with an address-break unit, or an event
    // and the combination on an event-controller device.
    void SetDataStop() {
        if (accessChannel >= 0 && size_t(accessChannel) + 1 < channels.size()) {
            // A condition in the fourth channel keeps the data break point out, and nothing changes.
            if (channels[size_t(accessChannel) + 1].set) {
                Do("cmd bcs channel " + std::to_string(accessChannel + 1) + " address " + At(StackByte()) + " access",
                   false);
                return;
            }
            return PutCondition(size_t(accessChannel), Channel{true, true, StackByte(), AnyDirection()});
        }
        if (!eventDevice) {
            // The other channel devices' break hardware matches program fetches alone: an access
            // condition is refused, and nothing changes.
            if (!channels.empty() && Pick(2))
                Do("cmd bcs channel " + std::to_string(1 + Pick(int(channels.size()))) + " address " + At(StackByte()) +
                       " access",
                   false);
            return SetCondition();
        }
        static const char* const kDirections[] = {"", "w", "r", "rw"};
        if (Pick(3)) {
            Event& e = mini || Pick(2) ? eventA : eventB;
            e = Event{true, StackByte(), AnyDirection()};
            Do(std::string("cmd evs ") + (&e == &eventA ? "eva" : "evb") + " address " + At(e.address) + " access byte " +
               kDirections[e.direction]);
        }
        static const char* const kSwti[] = {"eva", "or", "and", "seq", "none"};
        static const char* const kMini[] = {"eva", "none"};
        const std::string wanted = mini ? kMini[Pick(2)] : kSwti[Pick(5)];
        // A combination names events that are set.
        if (wanted != "none" && (!eventA.set || (wanted != "eva" && !eventB.set))) return;
        Do("cmd eb mode " + wanted);
        mode = wanted;
    }

    // ---- running

    // The registers the console shows: the PC and the interrupt stack pointer.
    bool ReadRegisters(unsigned& pc, unsigned& sp) {
        const std::string said = Do("registers");
        std::smatch found;
        if (!std::regex_search(said, found, std::regex("PC +([0-9A-F]+) .*ISP +([0-9A-F]+)"))) {
            Fail("registers shows no PC and ISP:\n" + said);
            return false;
        }
        pc = unsigned(std::stoul(found[1], nullptr, 16));
        sp = unsigned(std::stoul(found[2], nullptr, 16));
        return true;
    }
    // The state the program stands in after a run step equals the reference's.
    void Expect(const Cpu& want, const std::string& said, const std::string& what) {
        unsigned pc = 0, sp = 0;
        if (!ReadRegisters(pc, sp)) return;
        if (!Has(said, "stopped at " + Pc(want.pc)) || pc != want.pc || sp != want.sp)
            return Fail(what + ": the program stands at PC=" + Hex(pc) + " ISP=" + Hex(sp) + ", the model has PC=" +
                        Hex(want.pc) + " ISP=" + Hex(want.sp) + ":\n" + said);
        cpu = want;
    }

    void ResetProgram() {
        Do("reset");
        Do("registers PC " + At(facts->base));
        unsigned pc = 0, sp = 0;
        if (!ReadRegisters(pc, sp)) return;
        if (stackTop == 0) stackTop = sp;
        if (sp != stackTop) Fail("the reset left the stack at " + Hex(sp) + ", not " + Hex(stackTop));
        cpu = Cpu{facts->base, stackTop, {}};
    }
    void SetPc() {
        // Into a routine only with a return address to go back to; now and then onto the call past
        // the loop's end.
        unsigned address = Pick(3) ? AnyInstruction() : deadCall;
        if (cpu.frames.empty() && address >= facts->base + kRoutines) address = facts->base;
        Do("registers PC " + At(address));
        cpu.pc = address;
    }

    // The stops the target told the IDE, each once every component had handled it (the target
    // writes a stop's cause as it handles the stop).
    size_t Stops() const {
        size_t n = 0;
        for (const host::EventRecord& e : session->ide.host.Events())
            n += e.id == host::kRunStoppedEvent && e.delivered ? 1 : 0;
        return n;
    }
    // The causes the target reported since the output held `mark` lines, once the stop they belong
    // to (the first after `stops` stops) has been handled.
    std::vector<std::string> CausesSince(size_t mark, size_t stops) {
        std::vector<std::string> causes;
        if (Stops() <= stops) {
            Fail("no stop was told after the console saw one");
            return causes;
        }
        const std::vector<std::string> output = session->ide.host.Output();
        for (size_t i = mark; i < output.size(); ++i) {
            std::istringstream lines(output[i]);
            for (std::string line; std::getline(lines, line);) {
                const size_t at = line.find("+++:");
                if (at == std::string::npos) continue;
                std::string cause = line.substr(at + 4);
                while (!cause.empty() && (cause.back() == '\r' || cause.back() == ' '))
                    cause.pop_back();
                causes.push_back(cause);
            }
        }
        return causes;
    }
    // The bytes of the stack from `sp`, enough for `frames` return addresses.
    std::vector<unsigned> StackBytes(unsigned sp, size_t frames) {
        std::vector<unsigned> bytes;
        std::istringstream lines(Do("memory " + At(sp) + " " + std::to_string(3 * frames)));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string word;
            words >> word; // the address
            while (words >> word && word.size() == 2 && std::isxdigit(static_cast<unsigned char>(word[0])))
                bytes.push_back(unsigned(std::stoul(word, nullptr, 16)));
        }
        return bytes;
    }
    static bool OnTheStack(const Cpu& cpu, const std::vector<unsigned>& stack) {
        for (size_t i = 0; i < cpu.frames.size(); ++i) {
            const unsigned frame = cpu.frames[cpu.frames.size() - 1 - i];
            for (unsigned b = 0; b < 3; ++b)
                if (3 * i + b >= stack.size() || stack[3 * i + b] != (frame >> (8 * b) & 0xFF)) return false;
        }
        return true;
    }
    static std::string Frames(const Cpu& cpu) {
        std::string text = "return addresses:";
        for (unsigned frame : cpu.frames)
            text += " " + Hex(frame);
        return text;
    }
    static std::string Joined(const std::vector<std::string>& causes) {
        std::string text;
        for (const std::string& cause : causes)
            text += "+++:" + cause + "\n";
        return text;
    }

    // The program ran on from `cpu` until a halt: it stopped somewhere on its way, for the halt.
    void ExpectHaltedOnItsWay(const std::string& said, size_t mark, size_t stops, const std::string& what) {
        unsigned pc = 0, sp = 0;
        if (!ReadRegisters(pc, sp)) return;
        const std::vector<std::string> causes = CausesSince(mark, stops);
        if (causes.empty() || causes.back() != "BREAK KEY")
            return Fail(what + " halted did not stop for the halt:\n" + said + Joined(causes));
        // Where a PC and a stack pointer are met more than once with other return addresses below
        // them (a PC set into a routine leaves its caller's), the stack tells which.
        const std::vector<unsigned> stack = StackBytes(sp, cpu.frames.size() + 8);
        Cpu run = cpu;
        for (int i = 0; i < 3 * kRunLimit; ++i) {
            if (run.pc == pc && run.sp == sp && OnTheStack(run, stack)) return Expect(run, said, what + " halted");
            if (IntbPair(run.pc)) Execute(run, nullptr);
            if (!Execute(run, nullptr)) break;
        }
        Fail(what + " halted stopped the program at PC=" + Hex(pc) + " ISP=" + Hex(sp) + ", where it never goes from " +
             Hex(cpu.pc) + ":\n" + said);
    }

    void Go() {
        // Now and then a go without breaks (the Configuration sheet's "No break"): only what the
        // program cannot run stops it.
        const bool noBreak = Pick(6) == 0;
        const std::optional<Stop> stop = PredictGo(cpu, noBreak);
        if (stop && stop->cause == "?") return Fail("the program went astray at " + Hex(stop->cpu.pc));
        if (noBreak) Do("cmd go_option eml_mode no_break");
        const size_t mark = session->ide.host.Output().size();
        const size_t stops = Stops();
        const std::string stackBefore = Do("memory " + At(cpu.sp) + " " + std::to_string(3 * cpu.frames.size() + 3));
        std::string said = Do("go");
        if (!failure.empty()) return;
        if (!stop) {
            said += Do("halt");
            if (noBreak) Do("cmd go_option eml_mode normal");
            if (!failure.empty()) return;
            return ExpectHaltedOnItsWay(said, mark, stops, "the go from " + Hex(cpu.pc));
        }
        said += Do("wait");
        if (noBreak) Do("cmd go_option eml_mode normal");
        if (!failure.empty()) return;
        const std::vector<std::string> causes = CausesSince(mark, stops);
        // A data stop where a program-counter condition is set is one stop of the two, which the target
        // may name by that condition.
        bool named = causes == std::vector<std::string>{stop->cause};
        for (size_t n = 0; n < channels.size() && stop->data && !named; ++n)
            named = channels[n].set && !channels[n].access && channels[n].address == stop->cpu.pc &&
                    causes == std::vector<std::string>{"BREAK CONDITION " + std::to_string(n + 1)};
        if (!named)
            return Fail("the go from " + Hex(cpu.pc) + " (ISP " + Hex(cpu.sp) + ", " + Frames(cpu) +
                        ") did not stop for " + stop->cause + " at " + Hex(stop->cpu.pc) + ":\n" + said +
                        Joined(causes) + Do("cmd bcd") + "the stack before the go:\n" + stackBefore);
        Expect(stop->cpu, said, "go");
    }

    // A step's end: into one instruction; over a call to its return, any other one instruction; out
    // over everything to the routine's return. A stack access the user watches may end it early.
    void Step(const std::string& how) {
        Cpu run = cpu;
        std::vector<Cpu> ends;
        const bool out = how == "out";
        if (out && run.frames.empty()) return HaltedStepOut(); // from the top level it runs on until a halt
        bool returned = false, held = false, heldInCall = false;
        for (int i = 0; i < 400 && !returned && !held; ++i) {
            const unsigned op = Byte(run.pc);
            const size_t depth = run.frames.size();
            const bool whole = how != "into" && IsCall(op);
            do {
                // The step, the call stepped over or the step out ends where nothing can run.
                if (run.pc == trapAt) {
                    held = true;
                    heldInCall = run.frames.size() > depth;
                    break;
                }
                std::vector<Access> accesses;
                const unsigned before = Byte(run.pc);
                // The pair is carried out whole by the debugger's step; a run takes both halves too.
                if (IntbPair(run.pc)) Execute(run, &accesses);
                if (!Execute(run, &accesses)) return Fail("the program went astray at " + Hex(run.pc));
                if (MayStopStep(accesses)) ends.push_back(run);
                if (out && !whole && IsReturn(before)) returned = true;
            } while (whole && run.frames.size() > depth);
            if (!out) break;
        }
        // A return address under a PC set back into the main loop is never returned to: that step out
        // runs on until a halt, as one from the top level does (and a halt's place is the clock's).
        if (out && !returned && !held) return HaltedStepOut();
        ends.push_back(run);
        const size_t mark = session->ide.host.Output().size();
        const size_t stops = Stops();
        const std::string said = Do("step " + how);
        if (!failure.empty()) return;
        unsigned pc = 0, sp = 0;
        if (!ReadRegisters(pc, sp)) return;
        for (const Cpu& end : ends) {
            if (end.pc != pc || end.sp != sp) continue;
            // A step that met it names it, and no step end; a call stepped over that met it where a
            // breakpoint is set names the breakpoint (it runs as a go does).
            if (held && end.pc == trapAt) {
                bool breakpoint = false;
                for (const Breakpoint& b : breaks)
                    breakpoint = breakpoint || (b.enabled && b.address == trapAt);
                const std::string cause = heldInCall && breakpoint ? "BREAK POINT" : "ILLEGAL INSTRUCTION";
                const std::vector<std::string> causes = CausesSince(mark, stops);
                if (causes.empty() || causes.back() != cause)
                    return Fail("step " + how + " from " + Hex(cpu.pc) + " stopped at " + Hex(pc) + " not for " +
                                cause + ":\n" + said + Joined(causes));
            }
            return Expect(end, said, "step " + how);
        }
        Fail("step " + how + " from " + Hex(cpu.pc) + " ended at PC=" + Hex(pc) + " ISP=" + Hex(sp) + ", the model at PC=" +
             Hex(run.pc) + " ISP=" + Hex(run.sp) + ":\n" + said + OutputSince(mark));
    }
    // A step out that runs on (from the main loop, where nothing but a halt ends it): the halt stops
    // it for the halt somewhere on the program's way.
    void HaltedStepOut() {
        for (const Channel& c : channels)
            if (c.set && c.access) return;
        if (eventA.set || eventB.set) return;
        Cpu run = cpu;
        for (int i = 0; i < 4 * kRunLimit / 10; ++i) {
            if (run.pc == trapAt) return;
            if (IntbPair(run.pc)) Execute(run, nullptr);
            if (!Execute(run, nullptr)) return;
        }
        const size_t mark = session->ide.host.Output().size();
        const size_t stops = Stops();
        std::string said = Do("step out", false);
        if (!failure.empty()) return;
        said += Do("halt");
        if (!failure.empty()) return;
        ExpectHaltedOnItsWay(said, mark, stops, "the step out from " + Hex(cpu.pc));
    }
    std::string OutputSince(size_t mark) const {
        const std::vector<std::string> output = session->ide.host.Output();
        std::string text;
        for (size_t i = mark; i < output.size(); ++i)
            text += output[i] + "\n";
        return text;
    }

    void Reconnect() {
        Do("disconnect");
        WritePrivateProfileStringA("CPU_SELECT", "EMUSEL", "1", (folder + "/DefaultSession.ini").c_str());
        Do("connect");
        CheckLists();
        ResetProgram();
    }

    // ---- the lists

    void CheckLists() {
        if (!failure.empty()) return;
        const std::string list = Do("break list");
        if (!Has(list, "IDE breakpoints: " + std::to_string(breaks.size()) + "\n"))
            return Fail("break list does not hold " + std::to_string(breaks.size()) + " breakpoints:\n" + list);
        for (const Breakpoint& b : breaks)
            if (!Has(list, "cookie " + std::to_string(b.cookie) + " at 0x" + Hex(b.address, 8) +
                               (b.enabled ? " enabled" : " disabled")))
                return Fail("break list misses " + At(b.address) + ":\n" + list);
        const std::string bcd = Do("cmd bcd");
        std::istringstream lines(bcd);
        std::string line;
        for (size_t n = 0; n < channels.size(); ++n) {
            if (!std::getline(lines, line)) return Fail("cmd bcd lists fewer channels:\n" + bcd);
            const Channel& c = channels[n];
            const bool good = c.set ? Has(line, c.enabled ? ": Enable " : ": Disable ") &&
                                          Has(Lower(line), Lower(Hex(c.address, 8)))
                                    : Has(line, "Disable None");
            if (!good) return Fail("cmd bcd channel " + std::to_string(n + 1) + " is not as set:\n" + bcd);
        }
        if (!eventDevice) return;
        const std::string evd = Do("cmd evd");
        for (const Event* e : {&eventA, &eventB})
            if (e->set && !Has(evd, std::string("Event ") + (e == &eventA ? "A" : "B") + " : address H'" +
                                        Lower(Hex(e->address, 8))))
                return Fail("cmd evd misses an event:\n" + evd);
        const std::string combination = mode == "eva"   ? "A"
                                        : mode == "or"  ? "A or B"
                                        : mode == "and" ? "A and B"
                                        : mode == "seq" ? "B -> A"
                                                        : "none";
        const std::string eb = Do("cmd eb");
        if (!Has(eb, "Event condition : " + combination + "\n")) Fail("cmd eb is not " + combination + ":\n" + eb);
    }

    std::mt19937 rng;
    Device device_;
    std::unique_ptr<Facts> facts;
    std::map<unsigned, unsigned char> image;
    std::string program;
    std::vector<unsigned> instructions;
    unsigned nextRoutine = 0, stackTop = 0;
    unsigned deadCall = 0, trapAt = 0; // the call past the loop's end, the byte its routine stops at
    Cpu cpu;
    std::vector<Channel> channels;
    std::vector<Breakpoint> breaks;
    int accessChannel = -1;
    bool fourChannel = false;
    bool eventDevice = false, mini = false;
    Event eventA, eventB;
    std::string mode = "none";
};

TEST_F(RunControlModel, EveryRunStopsWhereTheReferenceSays) {
    RunSequences("ZOR_RUN_MODEL_SEED", "ZOR_RUN_MODEL_SEQUENCES", kCiSequences,
                 [this](unsigned seed) { return RunSequence(seed); });
}

} // namespace runmodel
