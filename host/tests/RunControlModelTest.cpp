// A model of run control: seeded random sequences of what a user does at zorhost's console on the
// simulated board of each installed device, against a program generated for the sequence and a
// reference interpreter of the same instructions. The programs hold every instruction form of the
// processor's decode table (a census holds the table, docs/simulated-cpu.md and the programs alike):
// a main loop that may set its stack first, of no-operations, the instructions the debugger carries
// out itself at a step or a go's first instruction (flag loads and stores to a register or the data
// word, the interrupt table base's pair), register loads, software interrupts whose handlers return
// from interrupt, and calls (where the program lies below 0x10000 also through a register and
// through a pointer); routines that call routines and return, or keep a stack frame and exit it; past
// the loop's end, reached only by a PC set there, a call of a routine that holds a break code of the
// program's own or an instruction the processor does not know; and a reset vector. The steps set,
// enable, disable and remove PC breakpoints; set, enable, disable and clear break conditions on every
// channel the device offers and events, each kind its commands offer in turn (the words of their
// syntax in "cmd help" and the values their refusals list: a census per sequence), and ask for the
// kinds the device refuses, which change nothing; choose the events' combination; go from wherever
// the program stands, with the emulation mode Normal or No break as last chosen, set conditions while
// a go or a step out runs; step into, over and out, halt a step out that runs on; halt, reset, set
// the PC, and now and then disconnect and connect with Keep Flash and go on from where that connect
// left the program. After each run step the stop's PC, stack pointer and cause are the first stop the
// reference meets from where the program stood with the stops enabled at that moment, the branch
// trace (on the device with a trace) holds the go's branches, and the lists (break list, cmd bcd,
// cmd evd, cmd eb) say what the model holds. Some roads come in every sequence, not by chance: twice
// a go right after a go that ran starts from a breakpoint on a store, then a load, of the data word
// (carried out by the debugger) with a breakpoint where it leads and a watch that meets its access;
// once a step out of the routine that raises a software interrupt (entered by a step into its call)
// and one from the loop or its jump to itself, halted while conditions change. A failing sequence
// is printed as the console lines that replay it.
//
// ZOR_RUN_MODEL_SEQUENCES=N runs N sequences instead of the fixed set; ZOR_RUN_MODEL_SEED=S runs the
// sequence of seed S alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/ComponentHost.h"
#include "host/RunStateService.h"
#include "host/tests/InstalledDevices.h"
#include "host/tests/ModelSupport.h"
#include "host/tests/TextChecks.h"
#include "sim/RunModel.h"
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
// The software interrupts' vectors in the program's table (one routine's room).
constexpr unsigned kVectors = 4;
// The data word the flag instructions store to and load from: above the stack's top, where no
// frame lies.
constexpr unsigned kDataWord = 0x22;

enum Direction { kWrite = 1, kRead = 2, kBoth = 3 };

// A frame on the stack: a call's return address (three bytes), or a software interrupt's 16-bit
// return address and the flag register (four bytes, the flags 0 in the model's programs).
struct Frame {
    unsigned value = 0, size = 3;
    bool locals = false; // a stack frame's room (its bytes are the routine's, never written)
};
// The program state the reference follows: the PC, the stack pointer and the frames pushed.
struct Cpu {
    unsigned pc = 0, sp = 0;
    std::vector<Frame> frames;
    unsigned fb = 0; // the frame base of bank 0 (the flags 0 throughout)
};
struct Access {
    unsigned address;
    Direction direction; // kWrite or kRead
    unsigned value;      // the byte written or read
};

// Whether two addresses are alike above their low `ignored` bits.
inline bool Alike(unsigned a, unsigned b, int ignored) {
    return ((a ^ b) & ~((1u << ignored) - 1) & 0xFFFFFF) == 0;
}

struct Channel {
    bool set = false, enabled = false;
    unsigned address = 0;
    Direction access = Direction(0); // 0: a program-counter condition
    int cycle = 0;                   // m1 to m3: the low 4, 8 or 12 address bits left out
    bool hasData = false;
    unsigned data = 0; // the byte accessed
    bool Matches(const Access& a) const {
        return set && enabled && access && (access & a.direction) && Alike(address, a.address, 4 * cycle) &&
               (!hasData || data == a.value);
    }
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
    int maskBits = 0; // the low address bits left out
    bool hasData = false;
    unsigned data = 0, dataMask = 0; // the bits of the byte accessed that are compared
    bool Matches(const Access& a) const {
        return set && Alike(address, a.address, maskBits) && (direction & a.direction) != 0 &&
               (!hasData || ((a.value ^ data) & dataMask & 0xFF) == 0);
    }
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
        stepNow = 0;
        device_ = BeginSequence(seed, "runmodel");
        facts = std::make_unique<Facts>(device_);
        Do("connect");
        // The program sets the stack the reset gives it, and keeps its data word above that.
        Do("reset");
        unsigned pc = 0;
        if (!ReadRegisters(pc, stackTop)) return Report(seed);
        LearnKinds();
        // The device with a trace records the branches of each go.
        trace = HexKey(facts->file, device_.name, "TRACE") == 1;
        if (trace) Do("cmd et type br");
        Generate();
        platform::testing::WriteFile(folder + "/loop.mot", program);
        Do("download " + folder + "/loop.mot");
        channels.assign(size_t(Count(Do("breakwindow 1"), "Break condition")), Channel{});
        fourChannel = HexKey(facts->file, device_.name, "HWBREAK") == 1;
        accessChannel = facts->protocol == 1 && fourChannel ? 2 : -1;
        eventDevice = facts->eventController;
        mini = eventDevice && !Has(Do("cmd evd"), "Event B");
        breaks.clear();
        eventA = eventB = Event{};
        mode = "none";
        traceFull = "off";
        noBreak = false;
        ResetProgram();
        carriedDue = 2;
        steppedOut = false;
        for (int step = 0; step < kSteps && failure.empty(); ++step) {
            stepNow = step + 1;
            // Each sequence steps out at least once, by its middle.
            int action = Pick(22);
            if (step == kSteps / 2 && !steppedOut) action = 16;
            switch (action) {
            case 0: case 1: case 2: SetBreakpoint(); break;
            case 3: case 4: ChangeBreakpoint(); break;
            case 5: case 6: case 7: SetCondition(); break;
            case 8: ChangeCondition(); break;
            case 9: SetDataStop(); break;
            case 10: case 11: case 12: case 13: GoAndCarried(); break;
            case 14: Step("into"); break;
            case 15: Step("over"); break;
            case 16: StepOut(); break;
            case 17: SetPc(); break;
            case 18: ResetProgram(); break;
            case 19: case 20: ChangeMode(); break;
            default:
                if (Pick(3) == 0) Reconnect(); else GoAndCarried();
                break;
            }
            if (failure.empty() && step % 6 == 5) CheckLists();
        }
        // The kinds the steps left unsent, each set and run once.
        if (failure.empty()) stepNow = kSteps + 1;
        for (int sweep = 0; sweep < 30 && failure.empty() && std::any_of(offered.begin(), offered.end(), [this](const std::string& w) { return !sent.count(w); }); ++sweep) {
            // The data break point's kinds want the fourth channel free.
            if (accessChannel >= 0 && size_t(accessChannel) + 1 < channels.size() && channels[size_t(accessChannel) + 1].set) {
                Do("cmd bcc");
                for (Channel& c : channels)
                    c = Channel{};
            }
            if (sweep % 3 == 0) SetCondition();
            else if (sweep % 3 == 1 || !eventDevice) SetDataStop();
            else SetEvent();
            if (sweep % 3 == 2) Go();
        }
        if (failure.empty()) CheckKindsSent();
        if (failure.empty()) CheckLists();
        return Report(seed);
    }
    // The instruction forms of the program the sequence of `seed` runs (with a stack of its own).
    std::set<std::string> FormsOf(unsigned seed) {
        rng.seed(seed);
        const std::vector<Device> devices = InstalledDevices();
        device_ = devices[seed % devices.size()];
        facts = std::make_unique<Facts>(device_);
        stackTop = 0x0C00;
        failure.clear();
        Generate();
        return forms;
    }
    std::string Report(unsigned seed) {
        Unplug();
        if (failure.empty()) return "";
        const std::string where = stepNow == 0         ? "before the first step"
                                  : stepNow > kSteps ? "in the sweep of the kinds left unsent"
                                                     : "at step " + std::to_string(stepNow) + " of " + std::to_string(kSteps);
        return "seed " + std::to_string(seed) + " on " + device_.name + ", " + where + ": " + failure +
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
    // absolute call; on the 24-bit devices mostly by their own opcodes (a relative call of a byte or
    // of 16 bits, or a 24-bit one), the calls the target steps over there, else by the common ones,
    // which it steps into there.
    void Call(unsigned& at, unsigned to) {
        const int relative = int(to) - int(at + 2);
        // Where the program lies below 0x10000 a call may go through a register (the one the model
        // sets at each reset) or through a pointer of the program's table: the first two calls of
        // each program take both in turn.
        if (Interrupts() && facts->protocol != 3 && (!throughTurns.empty() || Pick(4) == 0)) {
            const bool viaRegister = throughTurns.empty() ? !registerTarget && Pick(2) : throughTurns.back();
            if (!throughTurns.empty()) throughTurns.pop_back();
            if (viaRegister && !registerTarget) {
                registerTarget = to;
                return Put(at, {0x7D, 0x10 + registerSlot});
            }
            if (pointers < kPointers) {
                unsigned entry = pointerTable + 4 * pointers++;
                const unsigned from = entry;
                Put(entry, {to & 0xFF, to >> 8 & 0xFF, to >> 16 & 0xFF});
                return Put(at, {0x7D, 0x1F, from & 0xFF, from >> 8 & 0xFF});
            }
        }
        if (facts->protocol == 3 && Pick(3) != 0) {
            if (relative >= -128 && relative < 128 && Pick(2)) {
                return Put(at, {0xDD, unsigned(relative) & 0xFF});
            }
            const unsigned wide = unsigned(int(to) - int(at + 3)) & 0xFFFF;
            if (Pick(2)) {
                return Put(at, {0xCF, wide & 0xFF, wide >> 8});
            }
            return Put(at, {0xCD, to & 0xFF, to >> 8 & 0xFF, to >> 16 & 0xFF});
        }
        if (relative >= -128 && relative < 128 && Pick(2)) {
            return Put(at, {0xEF, unsigned(relative) & 0xFF});
        }
        if (to < 0x10000 && Pick(2)) {
            return Put(at, {0xF5, to & 0xFF, to >> 8 & 0xFF});
        }
        Put(at, {0xFD, to & 0xFF, to >> 8 & 0xFF, to >> 16 & 0xFF});
    }
    // A software interrupt's frame holds a 16-bit return address: the devices whose program lies
    // below 0x10000 take them.
    bool Interrupts() const { return facts->base + 0x400 < 0x10000; }
    // n instructions that go on to the next one: mostly a no-operation; the flag register stored
    // to and loaded from R0 or the data word, the instructions the debugger carries out itself at a
    // step or a go's first instruction (with `wide` also the interrupt table base's pair, eight
    // bytes); the flag register loaded with 0, USP, SB or FB loaded with any value; a software
    // interrupt where the device takes them. `shortOnes` keeps to the two-byte forms (a routine's
    // room), `inHandler` leaves the interrupt out.
    void Nops(unsigned& at, int n, bool wide = false, bool shortOnes = false, bool inHandler = false) {
        for (int i = 0; i < n; ++i) {
            auto allowed = [&](int pick) {
                return (!shortOnes || pick == 0 || pick == 1 || pick == 6) && (pick != 6 || (Interrupts() && !inHandler)) &&
                       (pick != 14 || wide);
            };
            // Each form in turn first (so that every program holds most of them), then any.
            int pick = Pick(wide ? 16 : 14);
            for (auto it = turns.begin(); it != turns.end(); ++it)
                if (allowed(*it)) {
                    pick = *it;
                    turns.erase(it);
                    break;
                }
            if (!allowed(pick)) pick = 15;
            switch (pick) {
            case 0: Put(at, {0x7B, 0xB0}); break;
            case 1: Put(at, {0x7A, 0xB0}); break;
            case 2: Put(at, {0xEB, 0x30, 0x00, 0x00}); break;
            case 3: Put(at, {0x7B, 0xBF, dataWord & 0xFF, dataWord >> 8 & 0xFF}); break;
            case 4: Put(at, {0x7A, 0xBF, dataWord & 0xFF, dataWord >> 8 & 0xFF}); break;
            case 5: {
                static const unsigned kLoads[] = {0x50, 0x60, 0x70};
                const unsigned op = kLoads[loads++ % 3]; // each in turn
                Put(at, {0xEB, op, unsigned(Pick(256)), unsigned(Pick(256))});
                break;
            }
            case 6: Put(at, {0xEB, 0xC0u + unsigned(Pick(kVectors))}); break;
            case 14:
                Put(at, {0xEB, 0x20, intbTable >> 16 & 0x0F, 0x00, 0xEB, 0x10, intbTable & 0xFF, intbTable >> 8 & 0xFF});
                break;
            default: Put(at, {0x04}); break;
            }
        }
    }
    // A routine of the level at `at`: no-operations, at the first level perhaps a call of a routine
    // of its own one level deeper, and a return. Each routine has one caller. One that calls none may
    // keep a stack frame (an entry of a few bytes' room, and the exit that returns): the first such
    // of each program does.
    void Routine(unsigned at, int level) {
        starts.push_back({at, 3});
        const bool calls = level == 1 && Pick(2);
        const bool framed = !calls && (!framedYet || Pick(3) == 0);
        unsigned body = at;
        if (framed) {
            framedYet = true;
            Put(at, {0x7C, 0xF2, unsigned(Pick(7))});
            body = at;
        }
        Nops(at, 1 + Pick(2), false, true);
        // The first routine the main loop calls where the device takes software interrupts raises
        // one: a step out of it steps through the handler's return and goes on to its own.
        if (level == 1 && Interrupts() && !interruptRoutine) {
            interruptRoutine = starts.back().first;
            Put(at, {0xEB, 0xC0u + unsigned(Pick(kVectors))});
        }
        if (calls) {
            Call(at, nextRoutine);
            const unsigned callee = nextRoutine;
            nextRoutine += 0x10;
            Nops(at, Pick(2), false, true);
            Routine(callee, 2);
        }
        if (framed) {
            Put(at, {0x7D, 0xF2});
            // Inside the frame a PC set by the user finds no frame to leave by.
            for (unsigned a = body; a < at; ++a)
                inFrame.insert(a);
            return;
        }
        // The 24-bit devices return by their own opcode or by the common one.
        const bool own = facts->protocol == 3 && Pick(2);
        Put(at, {own ? 0xDFu : 0xF3u});
    }
    // An interrupt handler: a few instructions and a return from interrupt.
    void Handler(unsigned at) {
        starts.push_back({at, 4});
        Nops(at, 1 + Pick(2), false, true, true);
        Put(at, {0xFB});
    }
    // The main loop at the base (now and then setting its stack first, as a program's start does):
    // blocks of instructions and a call each, a jump back; the interrupt table and its handlers
    // after the routines.
    void Generate() {
        image.clear();
        forms.clear();
        starts.clear();
        inFrame.clear();
        framedYet = false;
        interruptRoutine = interruptCall = 0;
        registerTarget = 0;
        pointers = 0;
        registerSlot = 2 + unsigned(Pick(3)); // R2, R3 or A0: registers no instruction of the program writes
        throughTurns = {true, false};
        std::shuffle(throughTurns.begin(), throughTurns.end(), rng);
        loads = unsigned(Pick(3));
        turns = {0, 1, 2, 5, 5, 5, 6, 14};
        std::shuffle(turns.begin(), turns.end(), rng);
        // The store and the load of the data word come first in the main loop (the routines and
        // handlers take none): a go starts at each in every sequence.
        turns.insert(turns.begin(), {3, 4});
        const unsigned base = facts->base;
        nextRoutine = base + kRoutines;
        dataWord = (stackTop + kDataWord) & 0xFFFF;
        intbTable = 0;
        if (Interrupts()) {
            intbTable = nextRoutine;
            nextRoutine += 0x10;
            pointerTable = nextRoutine;
            nextRoutine += 4 * kPointers;
            for (unsigned n = 0; n < kVectors; ++n) {
                const unsigned handler = nextRoutine;
                nextRoutine += 0x10;
                unsigned entry = intbTable + 4 * n;
                Put(entry, {handler & 0xFF, handler >> 8 & 0xFF, handler >> 16 & 0xFF, 0});
                Handler(handler);
            }
        }
        unsigned at = base;
        starts.push_back({base, 0});
        if (Pick(2)) Put(at, {0xEB, 0x40, stackTop & 0xFF, stackTop >> 8 & 0xFF});
        for (int block = 2 + Pick(4); block-- > 0;) {
            Nops(at, Pick(3), true);
            const unsigned routine = nextRoutine;
            nextRoutine += 0x10;
            const unsigned call = at;
            Call(at, routine);
            Routine(routine, 1);
            if (interruptRoutine == routine) interruptCall = call;
        }
        Nops(at, Pick(2), true);
        JumpBack(at);
        // Past the loop's end, reached only by a PC set there: a call of a routine that holds a break
        // code of the program's own, or an instruction the processor does not know, followed by a
        // byte that is not zero (every run meets it there and stops without running it), or a jump
        // to itself (a go, a step over the call or a step out there runs until a halt).
        deadCall = at;
        starts.push_back({deadCall, 0});
        const unsigned trap = nextRoutine;
        nextRoutine += 0x10;
        Call(at, trap);
        JumpBack(at);
        if (at > base + kRoutines) Fail("the main loop runs into its routines' place");
        starts.push_back({trap, 3});
        unsigned in = trap;
        Nops(in, Pick(2));
        trapAt = in;
        const unsigned breakCode = facts->protocol == 3 ? 0x08 : 0x00, unknown = facts->protocol == 3 ? 0x00 : 0xFF;
        const bool ownBreak = Pick(2) != 0;
        trapLoops = !ownBreak && Pick(4) != 0;
        if (trapLoops) Put(in, {0xFE, 0xFE});
        Put(in, {ownBreak ? breakCode : unknown, 0x04, facts->protocol == 3 ? 0xDFu : 0xF3u});
        // The instructions, each with the size of the frame its routine returns by (0 in the main
        // loop), and the S-records in lines of up to sixteen bytes.
        owner.clear();
        for (const auto& [start, frame] : starts) {
            for (unsigned a = start; image.count(a); a += Length(a)) {
                owner[a] = frame;
                const unsigned op = Byte(a);
                if (IsReturnAt(a) || op == 0xFE || op == 0xFC) break;
            }
        }
        instructions.clear();
        for (const auto& [a, frame] : owner)
            instructions.push_back(a);
        // The forms the program holds, as the processor's own decode table names them (the census
        // compares them with the table): every instruction but the one the processor does not know.
        const sim::RunModel::Settings cpu = sim::RunSettingsFromDescription(facts->file, device_.name);
        for (const auto& [a, frame] : owner) {
            for (const unsigned at : {a, a + 4}) {
                if (at != a && !IntbPair(a)) continue;
                if (Byte(at) == cpu.breakCode) {
                    forms.insert(Hex(cpu.breakCode, 2));
                } else if (at != trapAt) {
                    const auto* form = sim::RunModel::FormOf(uint8_t(Byte(at)), uint8_t(Byte(at + 1)), uint8_t(Byte(at + 3)), cpu.familyCalls);
                    if (!form) Fail("the model writes an instruction the processor does not know at " + Hex(at));
                    else forms.insert(form->syntax);
                }
            }
        }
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
        // The reset vector, where the program may have one: a connect's reset starts the loop.
        if (!facts->firmwareVector) records += S2(facts->vector, VectorBytes(*facts));
        program = records + "S804000000FB\r\n";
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
    // The interrupt table base's pair is one instruction to the debugger, which carries it out whole.
    bool IntbPair(unsigned at) const { return Byte(at) == 0xEB && Byte(at + 1) == 0x20; }
    static bool IsInterrupt(unsigned op, unsigned b1) { return op == 0xEB && (b1 & 0xC0) == 0xC0; }
    // The instructions the debugger carries out itself at a step or a go's first instruction.
    bool Carried(unsigned at) const { return Byte(at) == 0x7A || Byte(at) == 0x7B || IntbPair(at); }
    // Those of the main loop, where the PC may be set whatever the stack holds.
    std::vector<unsigned> CarriedInTheLoop() const {
        std::vector<unsigned> carried;
        for (const auto& [a, frame] : owner)
            if (frame == 0 && a != deadCall && Carried(a)) carried.push_back(a);
        return carried;
    }
    // A flag load or store of the data word: the carried instructions with a data access.
    bool CarriesData(unsigned at) const {
        return (Byte(at) == 0x7A || Byte(at) == 0x7B) && (Byte(at + 1) & 0x0F) == 0x0F;
    }
    // Twice in each sequence, right after a go that ran (so that the trace holds its branches) with
    // breaks on, a go starts at a store of the data word, then at a load of it (else at any
    // instruction carried out here), with a breakpoint where it leads and, on a device that watches
    // data, a watch that meets its access (on the device with a trace, whose event settings start
    // the trace afresh, the store's alone): the go's landing, its data access and its empty trace
    // are met in every sequence, not by chance alone.
    void GoAndCarried() {
        const bool ran = Go();
        if (failure.empty() && ran && carriedDue > 0 && !noBreak) Go(true);
    }
    bool DueCarriedGo() {
        const unsigned wanted = carriedDue-- == 2 ? 0x7B : 0x7A;
        std::vector<unsigned> carried = CarriedInTheLoop(), withData;
        for (const unsigned a : carried)
            if (CarriesData(a) && Byte(a) == wanted) withData.push_back(a);
        if (!withData.empty()) carried = withData;
        if (carried.empty()) return false;
        cpu.pc = carried[size_t(Pick(int(carried.size())))];
        Do("registers PC " + At(cpu.pc));
        // A go from a stop there: the debugger carries the instruction out (from elsewhere the
        // target runs it).
        EnsureBreakpoint(cpu.pc);
        // The data break point wants the fourth channel free.
        if (CarriesData(cpu.pc) && accessChannel >= 0 && size_t(accessChannel) + 1 < channels.size() &&
            channels[size_t(accessChannel) + 1].set) {
            Do("cmd bcc");
            for (Channel& c : channels)
                c = Channel{};
        }
        return true;
    }
    unsigned Length(unsigned at) const {
        switch (Byte(at)) {
        case 0x7A: case 0x7B: {
            const unsigned s = Byte(at + 1) & 0x0F;
            return s < 8 ? 2 : s < 12 ? 3 : 4;
        }
        case 0xEB: return IntbPair(at) ? 8 : IsInterrupt(0xEB, Byte(at + 1)) ? 2 : 4;
        case 0x7D: return Byte(at + 1) == 0x1F ? 4 : 2;
        case 0x7C: return 3;
        case 0xFD: case 0xFC: case 0xCD: return 4;
        case 0xF5: case 0xCF: return 3;
        case 0xEF: case 0xFE: case 0xDD: return 2;
        default: return 1;
        }
    }
    // The calls the target steps over on the device: the 24-bit devices' own, or the common ones
    // (through a register or a pointer too).
    bool IsCallAt(unsigned at) const {
        const unsigned op = Byte(at);
        return facts->protocol == 3 ? op == 0xDD || op == 0xCF || op == 0xCD
                                    : op == 0xFD || op == 0xF5 || op == 0xEF || (op == 0x7D && Byte(at + 1) != 0xF2);
    }
    // The returns: from a call, from an interrupt, and the exit from a stack frame.
    bool IsReturnAt(unsigned at) const {
        const unsigned op = Byte(at);
        return op == 0xF3 || op == 0xDF || op == 0xFB || (op == 0x7D && Byte(at + 1) == 0xF2);
    }

    // One instruction: the state after it and the data bytes it wrote or read, in order.
    bool Execute(Cpu& cpu, std::vector<Access>* accesses) const {
        const unsigned pc = cpu.pc, op = Byte(pc), b1 = Byte(pc + 1), b2 = Byte(pc + 2), b3 = Byte(pc + 3);
        auto push = [&](unsigned value, unsigned size) {
            cpu.sp = (cpu.sp - size) & 0xFFFF;
            for (unsigned i = 0; i < size && accesses; ++i)
                accesses->push_back({cpu.sp + i, kWrite, value >> (8 * i) & 0xFF});
            cpu.frames.push_back({value, size});
        };
        // A return pops the frame of its kind; another one under it sends the program astray.
        auto pop = [&](unsigned size) {
            if (cpu.frames.empty() || cpu.frames.back().size != size || cpu.frames.back().locals) return false;
            for (unsigned i = 0; i < size && accesses; ++i)
                accesses->push_back({cpu.sp + i, kRead, cpu.frames.back().value >> (8 * i) & 0xFF});
            cpu.pc = size == 4 ? cpu.frames.back().value & 0xFFFF : cpu.frames.back().value;
            cpu.frames.pop_back();
            cpu.sp = (cpu.sp + size) & 0xFFFF;
            return true;
        };
        switch (op) {
        case 0x04: cpu.pc = pc + 1; return true;
        case 0x7A:
        case 0x7B:
            // A memory operand at a 16-bit address: its two bytes, low first (the flag register is 0
            // throughout, and so is the data word it goes to).
            if ((b1 & 0x0F) == 0x0F && accesses)
                for (unsigned i = 0; i < 2; ++i)
                    accesses->push_back({((b2 | b3 << 8) + i) & 0xFFFF, op == 0x7B ? kWrite : kRead, 0});
            cpu.pc = pc + Length(pc);
            return true;
        case 0xEB:
            if (IsInterrupt(op, b1)) {
                push((pc + 2) & 0xFFFF, 4);
                const unsigned vector = intbTable + 4 * (b1 & 0x3F);
                cpu.pc = Byte(vector) | Byte(vector + 1) << 8 | Byte(vector + 2) << 16;
                return true;
            }
            // The stack set anew leaves every frame behind.
            if (b1 == 0x40) {
                cpu.sp = b2 | b3 << 8;
                cpu.frames.clear();
            }
            if (b1 == 0x70) cpu.fb = b2 | b3 << 8;
            cpu.pc = pc + 4; // each half of the pair on its own, as the processor runs it
            return true;
        case 0xFD: push(pc + 4, 3); cpu.pc = b1 | b2 << 8 | b3 << 16; return true;
        case 0xF5: push(pc + 3, 3); cpu.pc = b1 | b2 << 8; return true;
        case 0xEF: push(pc + 2, 3); cpu.pc = unsigned(int(pc + 2) + int(static_cast<signed char>(b1))); return true;
        case 0xFE: cpu.pc = unsigned(int(pc + 2) + int(static_cast<signed char>(b1))); return true;
        case 0xFC: cpu.pc = b1 | b2 << 8 | b3 << 16; return true;
        case 0xDD: push(pc + 2, 3); cpu.pc = unsigned(int(pc + 2) + int(static_cast<signed char>(b1))); return true;
        case 0xCF: push(pc + 3, 3); cpu.pc = unsigned(int(pc + 3) + int(static_cast<short>(b1 | b2 << 8))); return true;
        case 0xCD: push(pc + 4, 3); cpu.pc = b1 | b2 << 8 | b3 << 16; return true;
        case 0xF3:
        case 0xDF: return pop(3);
        case 0xFB: return pop(4);
        case 0x7C:
            // The frame base pushed, set to the stack pointer, and the frame's room below it.
            push(cpu.fb, 2);
            cpu.fb = cpu.sp;
            cpu.sp = (cpu.sp - b2) & 0xFFFF;
            cpu.frames.push_back({0, b2, true});
            cpu.pc = pc + 3;
            return true;
        case 0x7D: {
            if (b1 == 0xF2) {
                // The stack pointer from the frame base (the room goes), the frame base and the
                // return address popped.
                while (!cpu.frames.empty() && cpu.frames.back().locals)
                    cpu.frames.pop_back();
                if (cpu.frames.empty() || cpu.frames.back().size != 2) return false;
                cpu.sp = cpu.fb;
                const unsigned saved = cpu.frames.back().value;
                if (!pop(2)) return false;
                cpu.fb = saved;
                return pop(3);
            }
            unsigned to = 0;
            if (b1 == 0x1F) {
                // The three bytes of the pointer are read before the return address goes.
                const unsigned at = b2 | b3 << 8;
                for (unsigned i = 0; i < 3; ++i) {
                    to |= Byte((at + i) & 0xFFFF) << (8 * i);
                    if (accesses) accesses->push_back({(at + i) & 0xFFFF, kRead, Byte((at + i) & 0xFFFF)});
                }
            } else if (b1 == 0x10 + registerSlot && registerTarget) {
                to = registerTarget;
            } else {
                return false;
            }
            push(pc + Length(pc), 3);
            cpu.pc = to;
            return true;
        }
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
            if (accessChannel >= 0 && size_t(accessChannel) < channels.size() &&
                channels[size_t(accessChannel)].Matches(a))
                return "BREAK CONDITION " + std::to_string(accessChannel + 1);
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

    // The instructions the branch trace records: where each ran from, and where it led.
    static bool Traced(unsigned op) {
        return op == 0xF5 || op == 0xFD || op == 0xEF || op == 0xFE || op == 0xFC || op == 0xF3 || op == 0xFB || op == 0x7D;
    }
    // The first stop of a go from the state: the start's own stops let the first instruction go.
    // `branches` takes the branch trace's records of the run.
    std::optional<Stop> PredictGo(Cpu cpu, bool noBreak = false, std::vector<unsigned>* branches = nullptr) const {
        bool seenB = false;
        for (int i = 0; i < kRunLimit; ++i) {
            if (i > 0 && !noBreak)
                if (std::string cause = FetchStop(cpu.pc); !cause.empty()) return Stop{cpu, cause};
            if (cpu.pc == trapAt && !trapLoops) return Stop{cpu, "ILLEGAL INSTRUCTION"};
            std::vector<Access> accesses;
            const unsigned from = cpu.pc, op = Byte(from);
            if (!Execute(cpu, &accesses)) return Stop{cpu, "?"};
            if (branches && Traced(op)) {
                branches->push_back(from);
                branches->push_back(cpu.pc);
            }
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

    void SetBreakpoint(std::optional<unsigned> at = std::nullopt) {
        const unsigned address = at ? *at : AnyInstruction();
        for (const Breakpoint& b : breaks)
            if (b.address == address) return;
        const std::string said = Do("break " + At(address));
        breaks.push_back({address, true, CookieIn(said)});
    }
    // An enabled breakpoint at the address.
    void EnsureBreakpoint(unsigned address) {
        for (Breakpoint& b : breaks)
            if (b.address == address && !b.enabled) {
                Do("break enable " + std::to_string(b.cookie));
                b.enabled = true;
            }
        SetBreakpoint(address);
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
        Send("bcs <\"channel\">");
        Send("bcs <channel_number>");
        Send("bcs <\"address\">");
        Send("bcs <address>");
        if (!c.access && (Pick(2) || Unsent("bcs <\"pcbefore\">"))) {
            line += " pcbefore";
            Send("bcs <\"pcbefore\">");
        }
        if (c.access) {
            line += " access";
            Send("bcs <\"access\">");
            if (c.cycle) line += " " + Value("bcs", "<addrcycle>", "m" + std::to_string(c.cycle));
            if (c.hasData) {
                line += " data 0x" + Hex(c.data, 2);
                Send("bcs <\"data\">");
                Send("bcs <data>");
            }
            if (c.access != kBoth) {
                line += " direction " + Value("bcs", "<r/w>", c.access == kWrite ? "write" : "read");
                Send("bcs <\"direction\">");
            }
        }
        bool held = false;
        for (size_t i = 0; i < channels.size(); ++i)
            held = held || (i != n && channels[i].set && channels[i].address == c.address);
        Do(line, !held);
        if (!held) channels[n] = c;
    }
    void SetCondition(std::optional<unsigned> at = std::nullopt) {
        if (channels.empty()) return;
        const size_t n = size_t(Pick(int(channels.size())));
        const unsigned address = at ? *at : AnyInstruction();
        // Beside the data break point the fourth channel is refused, and nothing changes.
        if (Closed(n)) {
            Do("cmd bcs channel " + std::to_string(n + 1) + " address " + At(address), false);
            return;
        }
        PutCondition(n, Channel{true, true, address});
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
    // A stack byte the loop's calls and returns touch (one to three frames deep), or one they never
    // do but the data word.
    unsigned StackByte() {
        if (dataByte) return *dataByte;
        if (Pick(5) == 0) return stackTop + 0x20 + unsigned(Pick(8));
        return stackTop - 1 - unsigned(Pick(12));
    }
    // A byte the condition or event compares: what the data word holds, or a byte of an instruction's
    // address (a return address's), or any.
    unsigned AnyData() {
        switch (Pick(3)) {
        case 0: return 0;
        case 1: return AnyInstruction() >> (8 * Pick(2)) & 0xFF;
        default: return unsigned(Pick(256));
        }
    }

    // ---- the kinds of condition and event each device's commands offer

    // What a line sends: a word of a command's syntax ("bcs <\"access\">", "evs <size_opt>") or a
    // value of one of its placeholders ("evs <size_opt>=word").
    void Send(const std::string& word) { sent.insert(word); }
    // The value `wanted` of a placeholder, or the one of its values sent least (so that each comes
    // in turn), as the line's word.
    std::string Value(const std::string& command, const std::string& placeholder, const std::string& wanted = "") {
        const std::vector<std::string>& values = lists[command + " " + placeholder];
        std::string value = wanted;
        if (value.empty() && !values.empty()) {
            // Each value once before any twice: the first not yet sent, else any.
            value = values[size_t(Pick(int(values.size())))];
            for (const std::string& v : values)
                if (!sent.count(command + " " + placeholder + "=" + v)) {
                    value = v;
                    break;
                }
        }
        Send(command + " " + placeholder);
        Send(command + " " + placeholder + "=" + value);
        return value;
    }
    bool Unsent(const std::string& word) const { return offered.count(word) && !sent.count(word); }
    // The values a line of the model may send for each placeholder, whether the device offers them
    // or not (those it does not offer are asked and refused).
    static const std::map<std::string, std::vector<std::string>>& KnownValues() {
        static const std::map<std::string, std::vector<std::string>> known = {
            {"bcs <addrcycle>", {"m1", "m2", "m3"}},
            {"bcs <r/w>", {"read", "write"}},
            {"evs <eva>", {"eva", "evb"}},
            {"evs <size_opt>", {"byte", "word", "none"}},
            {"evs <access_opt>", {"r", "w", "rw"}},
            {"eb <mode_opt>", {"eva", "or", "and", "seq", "none"}},
            {"eb <tracefull_opt>", {"on", "off"}},
        };
        return known;
    }
    // The words of the break-condition and event commands' syntax ("cmd help"), and the values of
    // their placeholders as the refusal of a wrong one lists them ("input keyword (byte,word,none)"):
    // each must be one the model sends, or the census fails. A kind the device lacks is asked and must
    // be refused.
    void LearnKinds() {
        offered.clear();
        sent.clear();
        lists.clear();
        refused.clear();
        std::istringstream help(Do("cmd help"));
        for (std::string line; std::getline(help, line);) {
            std::smatch name;
            if (!std::regex_search(line, name, std::regex("\\((bcs|evs|eb)\\) +(.*)"))) continue;
            const std::string command = name[1], syntax = name[2];
            const std::regex word("<(\"?)([^<>\"]+)\"?>");
            for (auto it = std::sregex_iterator(syntax.begin(), syntax.end(), word); it != std::sregex_iterator(); ++it) {
                const std::string w = (*it)[1].length() ? "<\"" + std::string((*it)[2]) + "\">" : "<" + std::string((*it)[2]) + ">";
                // Event B's form is the same placeholder as event A's: the event's word.
                offered.insert(command + " " + (w == "<evb>" ? "<eva>" : w));
            }
        }
        static const std::set<std::string> kWords = {
            "bcs <\"channel\">", "bcs <channel_number>", "bcs <\"address\">", "bcs <address>", "bcs <\"pcbefore\">",
            "bcs <\"access\">", "bcs <addrcycle>", "bcs <\"data\">", "bcs <data>", "bcs <\"direction\">", "bcs <r/w>",
            "evs <eva>", "evs <\"address\">", "evs <address>", "evs <\"mask\">", "evs <mask>", "evs <\"data\">",
            "evs <data>", "evs <\"access\">", "evs <size_opt>", "evs <access_opt>", "eb <\"mode\">", "eb <mode_opt>",
            "eb <\"tracefull\">", "eb <tracefull_opt>"};
        for (const std::string& w : offered)
            if (!kWords.count(w)) return Fail("\"cmd help\" offers " + w + ", which the model never sends: it must join the model");
        // The product's lists of each placeholder's values, where a wrong word has them said.
        const std::string stackByte = At(stackTop - 1);
        const std::map<std::string, std::string> probes = {
            {"bcs <r/w>", "cmd bcs channel 3 address " + stackByte + " access direction x"},
            {"evs <eva>", "cmd evs x address " + stackByte + " access byte rw"},
            {"evs <size_opt>", "cmd evs eva address " + stackByte + " access x rw"},
            {"evs <access_opt>", "cmd evs eva address " + stackByte + " access byte x"},
            {"eb <mode_opt>", "cmd eb mode x"},
            {"eb <tracefull_opt>", "cmd eb tracefull x"},
        };
        for (const auto& [placeholder, known] : KnownValues()) {
            if (!offered.count(placeholder)) continue;
            std::vector<std::string> values = known;
            if (const auto probe = probes.find(placeholder); probe != probes.end()) {
                const std::string said = Do(probe->second, false);
                std::smatch list;
                if (!std::regex_search(said, list, std::regex("input keyword \\(([^)]*)\\)")))
                    return Fail("\"" + probe->second + "\" lists no values of " + placeholder + ":\n" + said);
                values.clear();
                std::istringstream words{std::string(list[1])};
                for (std::string v; std::getline(words, v, ',');)
                    values.push_back(v);
            }
            for (const std::string& v : values) {
                if (std::find(known.begin(), known.end(), v) == known.end())
                    return Fail(placeholder + " takes " + v + ", which the model never sends: it must join the model");
                offered.insert(placeholder + "=" + v);
            }
            lists[placeholder] = values;
            // The values the model knows and the device refuses: each is asked, and changes nothing.
            for (const std::string& v : known)
                if (std::find(values.begin(), values.end(), v) == values.end()) refused.push_back({placeholder, v});
        }
        // An address cycle past the third is no cycle.
        if (offered.count("bcs <addrcycle>")) refused.push_back({"bcs <addrcycle>", "m4"});
    }
    // A line that asks a kind the device refuses: it fails and changes nothing.
    void AskRefused() {
        if (refused.empty()) return;
        const auto [placeholder, value] = refused[size_t(Pick(int(refused.size())))];
        const std::string byte = At(StackByte());
        std::string line;
        if (placeholder == "bcs <addrcycle>") line = "cmd bcs channel 3 address " + byte + " access " + value;
        else if (placeholder == "evs <eva>") line = "cmd evs " + value + " address " + byte + " access byte rw";
        else if (placeholder == "eb <mode_opt>") line = "cmd eb mode " + value;
        else line = "cmd evs eva address " + byte + " access " + (placeholder == "evs <size_opt>" ? value + " rw" : "byte " + value);
        Do(line, false);
    }
    // The census of a sequence: every word and value the device's commands offer was sent.
    void CheckKindsSent() {
        for (const std::string& w : offered)
            if (!sent.count(w)) return Fail("no line of the sequence sent " + w + ", which the device's command offers");
    }

    Direction AnyDirection() { return Direction(1 + Pick(3)); }
    // An access condition in the third channel of the device with an address-break unit (its address
    // cycle, data and direction each in turn), or an event (its mask, data, size and direction) and
    // the combination on an event-controller device; on the others an access condition, refused.
    void SetDataStop() {
        if (Pick(4) == 0) AskRefused();
        if (accessChannel >= 0 && size_t(accessChannel) + 1 < channels.size()) {
            // A condition in the fourth channel keeps the data break point out, and nothing changes.
            if (channels[size_t(accessChannel) + 1].set) {
                Do("cmd bcs channel " + std::to_string(accessChannel + 1) + " address " + At(StackByte()) + " access",
                   false);
                return;
            }
            // An access condition named for another channel is refused.
            if (!watchFor && Pick(6) == 0) {
                int other = Pick(int(channels.size()) - 1);
                other += other >= accessChannel ? 1 : 0;
                Do("cmd bcs channel " + std::to_string(other + 1) + " address " + At(StackByte()) + " access", false);
                return;
            }
            Channel c{true, true, StackByte(), kBoth};
            if (Pick(3) || Unsent("bcs <addrcycle>")) c.cycle = Value("bcs", "<addrcycle>")[1] - '0';
            c.hasData = Pick(3) == 0 || Unsent("bcs <data>");
            c.data = watchFor ? 0 : AnyData();
            if (watchFor ? Pick(2) != 0 : Pick(3) || Unsent("bcs <r/w>"))
                c.access = Value("bcs", "<r/w>", watchFor ? (*watchFor == kWrite ? "write" : "read") : "") == "write" ? kWrite : kRead;
            return PutCondition(size_t(accessChannel), c);
        }
        if (!eventDevice) {
            // The other channel devices' break hardware matches program fetches alone: an access
            // condition is refused, and nothing changes; so are the event commands.
            if (!channels.empty() && Pick(2))
                Do("cmd bcs channel " + std::to_string(1 + Pick(int(channels.size()))) + " address " + At(StackByte()) +
                       " access" + (Pick(2) ? " m1" : "") + (Pick(2) ? " data 0x00" : "") + (Pick(2) ? " direction write" : ""),
                   false);
            else if (Pick(2))
                Do("cmd evs eva address " + At(StackByte()) + " access byte rw", false);
            else
                Do("cmd eb mode eva", false);
            return SetCondition();
        }
        if (watchFor || Pick(3) || !eventA.set || (!mini && !eventB.set)) SetEvent();
        // A combination names events that are set; tracefull goes with it now and then (the trace
        // never fills, so that the trace-full break never comes). A watch for an access breaks on A.
        std::string wanted = Value("eb", "<mode_opt>", watchFor ? (mini || Pick(2) ? "eva" : "or") : "");
        if (wanted != "none" && (!eventA.set || (wanted != "eva" && !eventB.set))) wanted = eventA.set ? "eva" : "none";
        std::string line = "cmd eb mode " + Value("eb", "<mode_opt>", wanted);
        Send("eb <\"mode\">");
        std::string full;
        if (Pick(2) || Unsent("eb <tracefull_opt>")) {
            full = Value("eb", "<tracefull_opt>");
            line += " tracefull " + full;
            Send("eb <\"tracefull\">");
        }
        Do(line);
        mode = wanted;
        if (!full.empty()) traceFull = full;
    }
    void SetEvent() {
        const std::string which = Value("evs", "<eva>", watchFor ? "eva" : "");
        Event& e = which == "eva" ? eventA : eventB;
        const std::string direction =
            Value("evs", "<access_opt>", !watchFor || Pick(2) ? (watchFor ? "rw" : "") : *watchFor == kWrite ? "w" : "r");
        e = Event{true, StackByte(), direction == "w" ? kWrite : direction == "r" ? kRead : kBoth};
        std::string line = "cmd evs " + which + " address " + At(e.address);
        Send("evs <\"address\">");
        Send("evs <address>");
        if (Pick(3) == 0 || Unsent("evs <mask>")) {
            e.maskBits = 1 + Pick(4);
            line += " mask " + std::to_string(e.maskBits);
            Send("evs <\"mask\">");
            Send("evs <mask>");
        }
        const std::string size = Value("evs", "<size_opt>");
        if (&e == &eventA && (Pick(3) == 0 || Unsent("evs <data>"))) {
            e.hasData = true;
            e.data = watchFor ? 0 : AnyData();
            e.dataMask = size == "byte" ? 0xFF : 0xFFFF;
            line += " data 0x" + Hex(e.data, 2);
            Send("evs <\"data\">");
            Send("evs <data>");
            if (Pick(2)) {
                e.dataMask = unsigned(Pick(256));
                line += " mask 0x" + Hex(e.dataMask, 2);
            }
        }
        line += " access " + size + " " + direction;
        Send("evs <\"access\">");
        Do(line);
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

    // The registers a reset clears and the program needs: the interrupt table its loop's pair sets,
    // and the routine of the call through a register. Answers the frame base the reset left.
    unsigned SetProgramRegisters() {
        Do("registers INTB " + At(intbTable));
        static const char* const kSlots[] = {"0R0", "0R1", "0R2", "0R3", "0A0"};
        if (registerTarget) Do(std::string("registers ") + kSlots[registerSlot] + " " + At(registerTarget));
        return FrameBase();
    }
    // The frame base of bank 0 the registers show.
    unsigned FrameBase() {
        const std::string said = Do("registers");
        std::smatch found;
        if (!std::regex_search(said, found, std::regex("0FB +([0-9A-F]+)"))) Fail("registers shows no FB:\n" + said);
        return found.empty() ? 0 : unsigned(std::stoul(found[1], nullptr, 16));
    }
    // The program from its start.
    void ResetProgram() {
        Do("reset");
        Do("registers PC " + At(facts->base));
        const unsigned fb = SetProgramRegisters();
        unsigned pc = 0, sp = 0;
        if (!ReadRegisters(pc, sp)) return;
        if (sp != stackTop) Fail("the reset left the stack at " + Hex(sp) + ", not " + Hex(stackTop));
        cpu = Cpu{facts->base, stackTop, {}, fb};
    }
    void SetPc() {
        // Into a routine or a handler only with a frame of its kind to return by; now and then onto
        // the call past the loop's end.
        unsigned address = Pick(3) ? AnyInstruction() : deadCall;
        // Often an instruction of the main loop the debugger carries out itself.
        const std::vector<unsigned> carried = CarriedInTheLoop();
        if (!carried.empty() && Pick(3) == 0) address = carried[size_t(Pick(int(carried.size())))];
        const unsigned frame = owner[address];
        if (inFrame.count(address) || (frame && (cpu.frames.empty() || cpu.frames.back().size != frame ||
                                                 cpu.frames.back().locals)))
            address = facts->base;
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
    // `count` bytes of the stack from `sp`.
    std::vector<unsigned> StackBytes(unsigned sp, size_t count) {
        std::vector<unsigned> bytes;
        std::istringstream lines(Do("memory " + At(sp) + " " + std::to_string(count)));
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
        size_t at = 0;
        for (size_t i = cpu.frames.size(); i-- > 0;) {
            const Frame& frame = cpu.frames[i];
            for (unsigned b = 0; b < frame.size; ++b, ++at)
                if (!frame.locals && (at >= stack.size() || stack[at] != (frame.value >> (8 * b) & 0xFF))) return false;
        }
        return true;
    }
    static std::string Frames(const Cpu& cpu) {
        std::string text = "frames:";
        for (const Frame& frame : cpu.frames)
            text += frame.locals ? " room of " + std::to_string(frame.size)
                                 : " " + Hex(frame.value) + (frame.size == 4 ? "(interrupt)" : frame.size == 2 ? "(FB)" : "");
        return text;
    }
    static size_t StackSize(const Cpu& cpu) {
        size_t n = 0;
        for (const Frame& frame : cpu.frames)
            n += frame.size;
        return n;
    }
    static std::string Joined(const std::vector<std::string>& causes) {
        std::string text;
        for (const std::string& cause : causes)
            text += "+++:" + cause + "\n";
        return text;
    }

    // The program ran on from `cpu` until a halt (or a condition set while it ran): it stopped
    // somewhere on its way, for that cause.
    void ExpectHaltedOnItsWay(const std::string& said, size_t mark, size_t stops, const std::string& what,
                              const std::string& cause = "BREAK KEY") {
        unsigned pc = 0, sp = 0;
        if (!ReadRegisters(pc, sp)) return;
        const std::vector<std::string> causes = CausesSince(mark, stops);
        if (causes.empty() || causes.back() != cause)
            return Fail(what + " halted did not stop for " + cause + ":\n" + said + Joined(causes));
        // Where a PC and a stack pointer are met more than once with other return addresses below
        // them (a PC set into a routine leaves its caller's), the stack tells which.
        const std::vector<unsigned> stack = StackBytes(sp, StackSize(cpu) + 24);
        // So does the frame base: the loop's first turn may run before its load of FB, a later
        // one after it, at the same PC and stack.
        const unsigned fb = FrameBase();
        Cpu run = cpu;
        // The processor runs the interrupt table base's pair as two instructions: a halt may come
        // between them.
        for (int i = 0; i < 3 * kRunLimit; ++i) {
            if (run.pc == pc && run.sp == sp && run.fb == fb && OnTheStack(run, stack))
                return Expect(run, said, what + " halted");
            if (!Execute(run, nullptr)) break;
        }
        std::string bytes;
        for (unsigned b : stack)
            bytes += " " + Hex(b, 2);
        Fail(what + " halted stopped the program at PC=" + Hex(pc) + " ISP=" + Hex(sp) + ", where it never goes from " +
             Hex(cpu.pc) + " (ISP " + Hex(cpu.sp) + ", " + Frames(cpu) + "; FB there " + Hex(fb) + "); the stack there:" + bytes + "\n" + said);
    }

    // The emulation mode for the runs to come: Normal, or No break (only what the program cannot run
    // stops a go).
    void ChangeMode() {
        noBreak = !noBreak;
        Do("cmd go_option eml_mode " + std::string(noBreak ? "no_break" : "normal"));
    }
    // The instructions the program passes again and again on its way from `from` with no stop.
    std::vector<unsigned> Loop(Cpu from) const {
        for (int i = 0; i < kRunLimit; ++i) {
            if (IntbPair(from.pc)) Execute(from, nullptr);
            if (!Execute(from, nullptr)) return {};
        }
        std::set<unsigned> seen;
        for (int i = 0; i < 400; ++i) {
            seen.insert(from.pc);
            if (!Execute(from, nullptr)) return {};
        }
        return {seen.begin(), seen.end()};
    }
    // A change while a go runs on with no stop on its way: a breakpoint and the event commands are
    // refused; a condition set where the loop passes stops the go there (true then, and checked),
    // one changed elsewhere leaves it running.
    bool ChangeWhileRunning(std::string& said, size_t mark, size_t stops) {
        if (const unsigned at = AnyInstruction(); Pick(3) == 0 && std::none_of(breaks.begin(), breaks.end(), [at](const Breakpoint& b) { return b.address == at; }))
            Do("break " + At(at), false);
        if (eventDevice && Pick(3) == 0) Do("cmd evs eva address " + At(StackByte()) + " access byte rw", false);
        std::vector<size_t> free;
        for (size_t n = 0; n < channels.size(); ++n)
            if (!channels[n].set && !Closed(n)) free.push_back(n);
        const std::vector<unsigned> loop = Loop(cpu);
        if (noBreak || free.empty() || loop.empty() || Pick(3) == 0) {
            for (size_t n = 0; n < channels.size(); ++n) {
                Channel& c = channels[n];
                if (!c.set || c.access || std::count(loop.begin(), loop.end(), c.address)) continue;
                c.enabled = !c.enabled;
                Do(std::string("cmd bce ") + (c.enabled ? "enable" : "disable") + " channel " + std::to_string(n + 1));
                break;
            }
            return false;
        }
        const size_t n = free[size_t(Pick(int(free.size())))];
        const unsigned address = loop[size_t(Pick(int(loop.size())))];
        for (const Channel& c : channels)
            if (c.set && c.address == address) return false;
        PutCondition(n, Channel{true, true, address});
        said += Do("wait");
        if (!failure.empty()) return true;
        ExpectHaltedOnItsWay(said, mark, stops, "the go from " + Hex(cpu.pc) + " with a condition set while it ran",
                             "BREAK CONDITION " + std::to_string(n + 1));
        return true;
    }

    // The branch trace of the go that stopped: the records the trace window lists are the run's
    // branches as the reference ran them (the last ones, when more than the buffer holds).
    void CheckTrace(const std::vector<unsigned>& branches, const std::string& what, const std::string& ran) {
        const std::string said = Do("trace");
        std::smatch counts;
        if (!std::regex_search(said, counts, std::regex("\\[Trace\\] (\\d+) of (\\d+) records")))
            return Fail("trace shows no record count:\n" + said);
        std::vector<unsigned> rows;
        std::istringstream lines(said);
        const std::regex row("^[+-][0-9]{6}\t[0-9]{4}\t[^\t]*\t([0-9A-F]{8})\t");
        for (std::string line; std::getline(lines, line);) {
            std::smatch found;
            if (std::regex_search(line, found, row)) rows.push_back(unsigned(std::stoul(found[1], nullptr, 16)));
        }
        const size_t capacity = std::stoul(counts[2]);
        std::vector<unsigned> want = branches;
        if (want.size() > capacity) want.erase(want.begin(), want.end() - long(capacity));
        if (rows == want) return;
        std::string text = "the branch trace of " + what + " is not the run's branches; the reference's:";
        for (unsigned a : want)
            text += " " + Hex(a);
        Fail(text + "\n" + said + "the go said:\n" + ran);
    }

    // Answers whether the go ran instructions on the target (its trace holds them).
    bool Go(bool due = false) {
        // A go from an instruction the debugger carries out itself goes on from where that led with
        // every stop in place (its branch trace and its events one run's): often the go starts at
        // one, and now and then a breakpoint or a condition stands right where it leads.
        due = due && DueCarriedGo();
        if (!due && !Carried(cpu.pc) && Pick(4) == 0) {
            const std::vector<unsigned> carried = CarriedInTheLoop();
            if (!carried.empty()) {
                cpu.pc = carried[size_t(Pick(int(carried.size())))];
                Do("registers PC " + At(cpu.pc));
            }
        }
        if (Carried(cpu.pc) && (due || Pick(2))) {
            const unsigned next = cpu.pc + Length(cpu.pc);
            // The go that is due lands on a breakpoint: a stop for the data access names a cause of
            // its own there, and the trace must hold nothing of the go before.
            if (due) EnsureBreakpoint(next);
            else Pick(2) ? SetBreakpoint(next) : SetCondition(next);
            // Its access of the data word is judged as the target would judge it: now and then an
            // access condition or an event watches that word (the due go's watch meets the access).
            if (CarriesData(cpu.pc) && (due ? Byte(cpu.pc) == 0x7B || !trace : Pick(2) != 0)) {
                dataByte = dataWord + unsigned(Pick(2));
                if (due) watchFor = Byte(cpu.pc) == 0x7B ? kWrite : kRead;
                SetDataStop();
                dataByte.reset();
                watchFor.reset();
            }
            if (!failure.empty()) return false;
        }
        std::vector<unsigned> branches;
        const std::optional<Stop> stop = PredictGo(cpu, noBreak, &branches);
        if (stop && stop->cause == "?") {
            Fail("the program went astray at " + Hex(stop->cpu.pc));
            return false;
        }
        const size_t mark = session->ide.host.Output().size();
        const size_t stops = Stops();
        const std::string stackBefore = Do("memory " + At(cpu.sp) + " " + std::to_string(StackSize(cpu) + 3));
        std::string said = Do("go");
        if (!failure.empty()) return false;
        if (!stop) {
            if (Pick(2) && ChangeWhileRunning(said, mark, stops)) return true;
            said += Do("halt");
            if (!failure.empty()) return false;
            ExpectHaltedOnItsWay(said, mark, stops, "the go from " + Hex(cpu.pc));
            return true;
        }
        said += Do("wait");
        if (!failure.empty()) return false;
        const std::vector<std::string> causes = CausesSince(mark, stops);
        // A data stop where a program-counter condition is set is one stop of the two, which the target
        // may name by that condition.
        bool named = causes == std::vector<std::string>{stop->cause};
        for (size_t n = 0; n < channels.size() && stop->data && !named; ++n)
            named = channels[n].set && !channels[n].access && channels[n].address == stop->cpu.pc &&
                    causes == std::vector<std::string>{"BREAK CONDITION " + std::to_string(n + 1)};
        if (!named) {
            Fail("the go from " + Hex(cpu.pc) + " (ISP " + Hex(cpu.sp) + ", " + Frames(cpu) +
                        ") did not stop for " + stop->cause + " at " + Hex(stop->cpu.pc) + ":\n" + said +
                        Joined(causes) + Do("cmd bcd") + "the stack before the go:\n" + stackBefore);
            return false;
        }
        const unsigned from = cpu.pc;
        Expect(stop->cpu, said, "go");
        if (trace && failure.empty()) CheckTrace(branches, "the go from " + Hex(from), said);
        return !branches.empty();
    }

    // A step's end: into one instruction; over a call to its return, any other one instruction; out
    // over everything to the routine's return. A stack access the user watches may end it early.
    void Step(const std::string& how) {
        Cpu run = cpu;
        std::vector<Cpu> ends;
        const bool out = how == "out";
        // A step out ends at the return that leaves the stack above where it stood at the start: the
        // routine it started in returned (an interrupt's handler, or a routine the step went into,
        // returns to where it runs on).
        auto left = [start = cpu.sp](unsigned sp) {
            const unsigned above = (sp - start) & 0xFFFF;
            return above != 0 && above < 0x8000;
        };
        bool returned = false, held = false, heldInCall = false;
        for (int i = 0; i < 400 && !returned && !held; ++i) {
            const size_t depth = run.frames.size();
            const bool whole = how != "into" && IsCallAt(run.pc);
            int inCall = 0;
            do {
                // A call stepped over that never returns runs until a halt.
                if (++inCall > kRunLimit / 10) return HaltedStep(how);
                // The step, the call stepped over or the step out ends where nothing can run.
                if (run.pc == trapAt && !trapLoops) {
                    held = true;
                    heldInCall = run.frames.size() > depth;
                    break;
                }
                std::vector<Access> accesses;
                const bool aReturn = IsReturnAt(run.pc);
                // The pair is carried out whole by the debugger's step; a run takes both halves too.
                if (IntbPair(run.pc)) Execute(run, &accesses);
                if (!Execute(run, &accesses)) return Fail("the program went astray at " + Hex(run.pc));
                if (MayStopStep(accesses)) ends.push_back(run);
                if (out && !whole && aReturn && left(run.sp)) returned = true;
            } while (whole && run.frames.size() > depth);
            if (!out) break;
        }
        // A step out from the main loop (or with a return address under a PC set back into it) runs
        // on until a halt (and a halt's place is the clock's).
        if (out && !returned && !held) return HaltedStep(how);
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
                // Without breaks the breakpoint's code may stand or not.
                const bool either = noBreak && heldInCall && breakpoint && !causes.empty() &&
                                    causes.back() == "ILLEGAL INSTRUCTION";
                if (!either && (causes.empty() || causes.back() != cause))
                    return Fail("step " + how + " from " + Hex(cpu.pc) + " stopped at " + Hex(pc) + " not for " +
                                cause + ":\n" + said + Joined(causes));
            }
            return Expect(end, said, "step " + how);
        }
        Fail("step " + how + " from " + Hex(cpu.pc) + " ended at PC=" + Hex(pc) + " ISP=" + Hex(sp) + ", the model at PC=" +
             Hex(run.pc) + " ISP=" + Hex(run.sp) + ":\n" + said + OutputSince(mark));
    }
    // A step out; half the time (and the first time) of the routine that raises an interrupt,
    // entered by a step into its call: it ends at that routine's return, not at the handler's. The
    // first time also one from the loop's start, which runs on until a halt while conditions change.
    void StepOut() {
        if (interruptCall && (!steppedOut || Pick(2))) {
            Do("registers PC " + At(interruptCall));
            cpu.pc = interruptCall;
            Step("into");
            if (!failure.empty()) return;
        }
        Step("out");
        if (steppedOut || !failure.empty()) return;
        steppedOut = true;
        // From the jump to itself past the loop's end where the program has one: each of the step
        // out's steps ends at once, so that the conditions change between and during its steps.
        const unsigned from = trapLoops ? trapAt : facts->base;
        Do("registers PC " + At(from));
        cpu.pc = from;
        Step("out");
    }
    // A step out that runs on (from the main loop, where nothing but a halt ends it), or a step over
    // a call that never returns: the halt stops it for the halt somewhere on the program's way.
    void HaltedStep(const std::string& how) {
        for (const Channel& c : channels)
            if (c.set && c.access) return;
        if (eventA.set || eventB.set) return;
        Cpu run = cpu;
        for (int i = 0; i < 4 * kRunLimit / 10; ++i) {
            if (run.pc == trapAt && !trapLoops) return;
            if (IntbPair(run.pc)) Execute(run, nullptr);
            if (!Execute(run, nullptr)) return;
        }
        const size_t mark = session->ide.host.Output().size();
        const size_t stops = Stops();
        std::string said = Do("step " + how, false);
        if (!failure.empty()) return;
        // Conditions set, cleared or enabled while the step out runs wait for the next go: the step
        // out, one step to the user made of many engine runs, goes on as it was started. Several
        // changes, so that some fall between its runs and some into them.
        for (int i = Pick(4) ? 6 + Pick(10) : 0; i > 0 && failure.empty(); --i)
            Pick(2) ? SetCondition() : ChangeCondition();
        said += Do("halt");
        if (!failure.empty()) return;
        ExpectHaltedOnItsWay(said, mark, stops, "the step " + how + " from " + Hex(cpu.pc));
    }
    std::string OutputSince(size_t mark) const {
        const std::vector<std::string> output = session->ide.host.Output();
        std::string text;
        for (size_t i = mark; i < output.size(); ++i)
            text += output[i] + "\n";
        return text;
    }

    // A disconnect, and a connect with Keep Flash: the program the first connection downloaded stands
    // at its reset vector's start with the reset's stack, and the runs go on from there (where the
    // vector lies in the firmware's own area, from the program's start after a reset).
    void Reconnect() {
        Do("disconnect");
        WritePrivateProfileStringA("CPU_SELECT", "EMUSEL", "1", (folder + "/DefaultSession.ini").c_str());
        Do("connect");
        CheckLists();
        if (facts->firmwareVector) return ResetProgram();
        unsigned pc = 0, sp = 0;
        if (!ReadRegisters(pc, sp)) return;
        if (pc != facts->base || sp != stackTop)
            return Fail("the connect with Keep Flash left the program at PC=" + Hex(pc) + " ISP=" + Hex(sp) +
                        ", not at its reset vector's " + Hex(facts->base) + " with the stack at " + Hex(stackTop));
        // The interrupt table its loop's pair sets and the register a call goes through (the connect's
        // reset cleared them).
        cpu = Cpu{facts->base, stackTop, {}, SetProgramRegisters()};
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
                                        Lower(Hex(e->address, 8)) + " mask " + std::to_string(e->maskBits)))
                return Fail("cmd evd misses an event:\n" + evd);
        const std::string combination = mode == "eva"   ? "A"
                                        : mode == "or"  ? "A or B"
                                        : mode == "and" ? "A and B"
                                        : mode == "seq" ? "B -> A"
                                                        : "none";
        const std::string eb = Do("cmd eb");
        if (!Has(eb, "Event condition : " + combination + "\nTrace full break : " + traceFull + "\n"))
            Fail("cmd eb is not " + combination + ", trace full break " + traceFull + ":\n" + eb);
    }

    std::mt19937 rng;
    int stepNow = 0; // the sequence's step under way (0 before the first, past kSteps in the sweep)
    std::optional<unsigned> dataByte; // the byte the next access condition or event watches
    std::optional<Direction> watchFor; // the access the next one is to meet (its byte 0)
    int carriedDue = 2;                // the carried gos still due
    bool steppedOut = false; // a step out came
    Device device_;
    std::unique_ptr<Facts> facts;
    std::map<unsigned, unsigned char> image;
    std::string program;
    std::set<std::string> forms;
    std::vector<std::pair<unsigned, unsigned>> starts; // each routine's start and the frame it returns by
    std::map<unsigned, unsigned> owner;                 // each instruction and the frame its routine returns by
    std::vector<unsigned> instructions;
    unsigned dataWord = 0, intbTable = 0, loads = 0;
    std::vector<int> turns; // the straight forms still to come in the program
    // The calls through a register (its number, 2 to 4, and the routine the model puts there at each
    // reset) and through the pointers of the program's table; the kinds still to come first.
    static constexpr unsigned kPointers = 4;
    unsigned registerSlot = 2, registerTarget = 0, pointerTable = 0, pointers = 0;
    std::vector<bool> throughTurns;
    bool framedYet = false;
    unsigned interruptRoutine = 0, interruptCall = 0; // the routine raising an interrupt, its call in the loop
    std::set<unsigned> inFrame; // the instructions inside a stack frame
    unsigned nextRoutine = 0, stackTop = 0;
    unsigned deadCall = 0, trapAt = 0; // the call past the loop's end, the byte its routine stops at
    bool trapLoops = false;            // there a jump to itself
    Cpu cpu;
    std::vector<Channel> channels;
    std::vector<Breakpoint> breaks;
    int accessChannel = -1;
    bool fourChannel = false;
    bool eventDevice = false, mini = false;
    Event eventA, eventB;
    std::string mode = "none", traceFull = "off";
    bool noBreak = false; // the emulation mode: No break
    bool trace = false;   // the device's branch trace is on
    // The kinds the device's commands offer, the values the product lists for each placeholder, the
    // words and values the sequence sent, and the values the device refuses.
    std::set<std::string> offered, sent;
    std::map<std::string, std::vector<std::string>> lists;
    std::vector<std::pair<std::string, std::string>> refused;
};

// The instruction forms of the processor's tables in docs/simulated-cpu.md: each quoted form of a
// row's first cell, as written there ("7D 1F lo hi").
std::set<std::string> DocumentedForms() {
    std::ifstream in(platform::testing::TestDataDir() + "/../../docs/simulated-cpu.md");
    std::set<std::string> forms;
    bool instructions = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) instructions = line == "## Instructions";
        if (!instructions || line.rfind("| `", 0) != 0) continue;
        const std::string cell = line.substr(1, line.find('|', 1) - 1);
        for (size_t at = cell.find('`'); at != std::string::npos;) {
            const size_t end = cell.find('`', at + 1);
            if (end == std::string::npos) break;
            forms.insert(cell.substr(at + 1, end - at - 1));
            at = cell.find('`', end + 1);
        }
    }
    return forms;
}

// The forms the simulated processor carries out on the installed devices, from its own decode table
// (protocol type 3's own calls where a device has them), and each device's break code.
std::set<std::string> ProcessorForms() {
    bool familyCalls = false;
    std::set<std::string> forms;
    for (const Device& device : InstalledDevices()) {
        const sim::RunModel::Settings settings = sim::RunSettingsFromDescription(Facts(device).file, device.name);
        familyCalls = familyCalls || settings.familyCalls;
        forms.insert(Hex(settings.breakCode, 2));
    }
    for (const sim::RunModel::InstructionForm& form : sim::RunModel::InstructionForms())
        if (familyCalls || !form.familyOnly) forms.insert(form.syntax);
    return forms;
}

// A census of the instruction forms: the processor's decode table, the tables of
// docs/simulated-cpu.md and the programs of the CI's sequences hold the same forms. A form the
// processor gains joins the page and the model's programs (and its reference), or this fails.
TEST_F(RunControlModel, ItsProgramsHoldEveryInstructionFormOfTheProcessor) {
    const std::set<std::string> processor = ProcessorForms(), documented = DocumentedForms();
    ASSERT_GE(processor.size(), 20u) << "the processor's decode table is empty";
    for (const std::string& form : processor)
        EXPECT_TRUE(documented.count(form)) << "the processor carries out " << form
                                            << ", which docs/simulated-cpu.md's tables do not give";
    for (const std::string& form : documented)
        EXPECT_TRUE(processor.count(form)) << "docs/simulated-cpu.md gives " << form
                                           << ", which the processor's decode table does not carry out";
    std::set<std::string> generated;
    for (unsigned seed = 1; seed <= kCiSequences; ++seed) {
        const std::set<std::string> forms = FormsOf(seed);
        EXPECT_EQ("", failure) << "seed " << seed;
        generated.insert(forms.begin(), forms.end());
    }
    for (const std::string& form : processor)
        EXPECT_TRUE(generated.count(form)) << "no program of the CI's sequences holds " << form
                                           << " of the processor's decode table: the model's generator must write it";
}

TEST_F(RunControlModel, EveryRunStopsWhereTheReferenceSays) {
    RunSequences("ZOR_RUN_MODEL_SEED", "ZOR_RUN_MODEL_SEQUENCES", kCiSequences,
                 [this](unsigned seed) { return RunSequence(seed); });
}

} // namespace runmodel
