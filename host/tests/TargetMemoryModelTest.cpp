// A model of target memory: seeded random sequences of what a user does at zorhost's console on the
// simulated boards of the installed devices, each in every mode the MCU setting and Firmware
// Location pages offer it (single-chip, the memory expansion with each setting of its mode bits, the
// 4 MB memory space, the firmware moved), set on the Emulator Setting sheet as a user sets them:
// writes, fills, copies, compares and searches over RAM, flash, data flash, E2 data flash and the
// board's memory of the expansion, downloads into them, downloads that do not fit the device in its
// mode, PC breakpoints set and removed, go, halt, step, reset, disconnect and a Keep Flash connect
// (also after an erasing one), quit and a new session, another device or mode by disconnect, board
// and connect; under each flash synchronisation setting; while the program runs: writes, fills,
// copies, compares, searches, a download, a breakpoint set, every breakpoint removed, a disconnect
// and a quit; in the 4 MB mode the memory-extension commands' fills, moves, displays, compares and
// finds in a bank they name, which every other mode refuses. Each is applied to the target and to a
// shadow of what the user wrote and downloaded, kept per bank where the mode reaches the board's
// banks. After every step, memory read through the memory server, and each bank the user reached as
// the memory-extension display shows it, equals the shadow: no break code the debugger put in ever
// shows, nor a byte of the emulator's own in the vector table and ID code places (the user's bytes
// there are downloaded with the program, then written at random; the CPU reset still lands on the
// user's vector). Compares and searches answer what the shadow says, and a step the shadow predicts
// to fail fails. A failing sequence names its configuration and step, and is printed as the console
// lines that replay it.
//
// ZOR_MEMORY_MODEL_SEQUENCES=N runs N sequences instead of the fixed set; ZOR_MEMORY_MODEL_SEED=S
// runs the sequence of seed S alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/tests/ConsoleBoardSupport.h"
#include "host/tests/DeviceModes.h"
#include "host/tests/ModelSupport.h"
#include "host/tests/TextChecks.h"
#include "platform/afx/PropertySheet.h"
#include "platform/com/BStr.h"
#include "platform/ide/Target.h"
#include "platform/win/Clock.h"

namespace {

using hosttest::ConsoleOnBoard;

// Vectors are the flash bytes below the reset vector where the emulator keeps its own vectors and
// the blank ID code for the run. Expansion is the board's memory behind the memory-extension
// ranges of the mode: written as RAM is.
enum class Kind { Ram, Flash, DataFlash, E2, Expansion, Vectors };

struct Window {
    DWORD first, last;
    Kind kind;
};

// A configuration: an installed device in one of the modes the MCU setting and Firmware Location
// pages offer it, with its memory as the description and the mode give it (host/tests/DeviceModes.h
// reads both from the installed files: a device or mode that joins them joins the model). Where its
// RAM, flash, data flash and expansion memory are, where a small program of the model's own goes (a
// loop of two no-operations and a branch back, each executed on every pass), and programs that do
// not fit it (straddling the end of its last area, the end of its RAM where a gap follows, and wholly
// outside).
struct Configuration {
    hosttest::Device device;
    hosttest::McuMode mode;
    std::string group; // as the Emulator Setting sheet lists it
    int protocolType = 0;
    DWORD program = 0;
    // Where the reset vector stands; 0 where the user's program has none (the program then does not
    // run from the reset: its breakpoints are never reached).
    DWORD vector = 0;
    std::vector<Window> windows;
    std::vector<Window> unfit;
    // The memory-extension commands are offered (in the 4 MB mode only: elsewhere the memory layer
    // never moves the data-bank register, and the commands refuse). There the ranges the board keeps
    // per data-bank selection, and the bits of the data-bank register that select (its bank bits,
    // its offset bit).
    bool extensionCommands = false;
    std::vector<std::pair<DWORD, DWORD>> banked = {};
    BYTE bankBits = 0, offsetBit = 0;
    // The areas of the mode, one address each: what the mode alone serves shows it is in force.
    std::vector<hosttest::Row> rows;
    // The flash blocks and the expansion's pieces, which the windows keep to.
    hosttest::Spans spans;
    // What the MCU setting page shows the device: the processor mode list, the memory space list,
    // and the boxes of the mode bits (in hosttest::kModeBits' order).
    bool processorModes = false, memorySpaces = false;
    bool modeBits[4] = {};
    // The firmware's place typed on the Firmware Location page (in 256-byte units), where the device
    // lets it be moved; and the place it left, program flash again, where the mode moved it.
    unsigned firmwarePlace = 0;
    DWORD freed = 0;

    std::string Name() const { return device.name + " in " + mode.name; }
};

constexpr DWORD kWindow = 0x40;
// The bytes of the vector table below the reset vector that the model's programs hold: the
// emulator's vectors and ID code places among them.
constexpr DWORD kVectorTable = 0x20;

Configuration Derive(const hosttest::DeviceMode& dm) {
    const hosttest::ModeMemory memory(dm.device, dm.mode);
    const hosttest::Facts& facts = memory.facts;
    const std::string& file = facts.file;
    const std::string& s = dm.device.name;
    Configuration c;
    c.device = dm.device;
    c.mode = dm.mode;
    c.group = hosttest::SheetGroup(dm.device);
    c.protocolType = facts.protocol;
    c.program = facts.base;
    c.vector = facts.vector;
    // Where the mode gave the reset vector's place to the board's memory, the CPU's reset would find
    // no vector of the user's in the chip's flash: the program lies in RAM, started by setting the
    // program counter. (The expansion's ranges leave the chip's flash to the chip in every mode of
    // the installed files.)
    for (const auto& [first, last] : memory.expansion)
        if (c.vector >= first && c.vector <= last) {
            c.program = memory.ram.start + 0xC00;
            c.vector = 0;
        }
    auto window = [&c](DWORD first, Kind kind) { c.windows.push_back({first, first + kWindow - 1, kind}); };
    // The RAM at its start (where every device has user RAM) and in its upper half.
    window(0x600, Kind::Ram);
    window(((memory.ram.start + memory.ram.end) / 2) & ~0xFFu, Kind::Ram);
    // Each block of the program flash, away from the program at its start, from the firmware's area
    // and from the vector table: 0x100 bytes into the block, or above the firmware's area.
    const auto clear = [&](DWORD first, const std::pair<unsigned, unsigned>& block) {
        const DWORD last = first + kWindow - 1;
        const auto apart = [&](DWORD low, DWORD high) { return last < low || first > high; };
        return first >= block.first && last <= block.second && apart(c.program, c.program + 3) &&
               apart(c.vector - kVectorTable, c.vector + 3) &&
               (!memory.firmware.present || apart(memory.firmware.start, memory.firmware.end));
    };
    for (const auto& block : memory.flash) {
        if (memory.PastFlash(block) || memory.DataFlash(block)) continue;
        for (const DWORD first : {DWORD(block.first + 0x100), DWORD(memory.firmware.end + 0x101)})
            if (clear(first, block)) {
                window(first, Kind::Flash);
                break;
            }
    }
    if (memory.freed.present) window(memory.freed.start + 0x10, Kind::Flash);
    if (facts.dataFlash.present) window(facts.dataFlash.start + 0x10, Kind::DataFlash);
    if (facts.e2.present) window(facts.e2.start + 0x10, Kind::E2);
    // Each piece of the expansion at its start, and at its end below the board's read-only bytes
    // where the piece ends in them.
    for (const auto& [first, last] : memory.expansion) {
        window(first + 0x100, Kind::Expansion);
        DWORD top = last;
        for (const auto& [low, high] : memory.boardRom)
            if (high >= first && high <= last) top = low - 1;
        window(top + 1 - kWindow, Kind::Expansion);
    }
    c.unfit.push_back({memory.end - 0xF, memory.end + 0x10, Kind::Ram});
    if (memory.gap == memory.ram.end + 1) c.unfit.push_back({memory.ram.end - 0xF, memory.ram.end + 0x10, Kind::Ram});
    const DWORD past = ((memory.end | 0xFFFF) + 1) + 0x10000;
    c.unfit.push_back({past, past + 0x1F, Kind::Ram});
    c.extensionCommands = dm.mode.space == 1;
    if (c.extensionCommands) {
        c.banked.assign(memory.expansion.begin(), memory.expansion.end());
        c.bankBits = BYTE(hosttest::HexKey(file, s, "DATA BANK BIT", 0xFF));
        c.offsetBit = BYTE(hosttest::HexKey(file, s, "DATA BANK OFFSET BIT", 0x04));
    }
    c.rows = hosttest::RowsOf(memory, dm.mode);
    c.spans = memory.flash;
    c.spans.insert(c.spans.end(), memory.expansion.begin(), memory.expansion.end());
    c.processorModes = hosttest::HexKey(file, s, "MEM EXT MODE") == 1;
    c.memorySpaces = hosttest::HexKey(file, s, "MEM AREA EXT") == 1;
    for (int i = 0; i < 4; ++i)
        c.modeBits[i] = hosttest::HexKey(file, s, hosttest::kModeBits[i].feature) == 1;
    if (hosttest::HexKey(file, s, "FIRM SELECT") == 1)
        c.firmwarePlace = dm.mode.firmware ? dm.mode.firmware : memory.firmware.start >> 8;
    if (memory.freed.present) c.freed = memory.freed.start + 0x10;
    return c;
}

// Every installed device in every mode the pages offer it, in the census's order; each derived
// when a sequence first reaches it (reading the files costs).
const std::vector<hosttest::DeviceMode>& DeviceModes() {
    static const std::vector<hosttest::DeviceMode> all = hosttest::DevicesInTheirModes();
    return all;
}
const Configuration& ConfigurationAt(size_t index) {
    static std::map<size_t, Configuration> derived;
    auto it = derived.find(index);
    if (it == derived.end()) it = derived.emplace(index, Derive(DeviceModes().at(index))).first;
    return it->second;
}

// The flash synchronisation settings, as the Configuration sheet lists them; the first two leave
// what the user wrote into the flash image out of the flash until the next write-back.
const char* const kSyncSettings[] = {"Disable", "Flash memory to PC", "PC to flash memory",
                                     "PC to flash memory, Flash memory to PC"};
constexpr int kStepsPerSequence = 40;
// Each configuration is the first of one sequence (seed s starts on configuration s modulo their
// number): a configuration that joins the files joins the fixed set.
unsigned CiSequences() {
    return unsigned(DeviceModes().size());
}
constexpr size_t kMostBreakpoints = 6;

// One S-record of the bytes at the address (S1 below 64 KiB, S2 below 16 MiB, else S3).
std::string SRecord(DWORD address, const std::vector<BYTE>& bytes) {
    const DWORD end = address + DWORD(bytes.size());
    const int width = end <= 0x10000 ? 2 : end <= 0x1000000 ? 3 : 4;
    std::vector<BYTE> body;
    body.push_back(BYTE(bytes.size() + width + 1));
    for (int i = width - 1; i >= 0; --i)
        body.push_back(BYTE(address >> (8 * i)));
    body.insert(body.end(), bytes.begin(), bytes.end());
    unsigned sum = 0;
    std::ostringstream text;
    text << "S" << width - 1;
    char hex[3];
    for (BYTE b : body) {
        sum += b;
        std::snprintf(hex, sizeof hex, "%02X", b);
        text << hex;
    }
    std::snprintf(hex, sizeof hex, "%02X", unsigned(~sum & 0xFF));
    text << hex << "\r\n";
    return text.str();
}

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", unsigned(value));
    return text;
}
std::string Hex8(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", unsigned(value));
    return text;
}

class TargetMemoryModel : public ConsoleOnBoard {
protected:
    // Runs the sequence of the seed; answers what went wrong with the lines that replay it, or "".
    std::string RunSequence(unsigned seed) {
        rng.seed(seed);
        script.str("");
        failure.clear();
        const Configuration& first = ConfigurationAt(seed % DeviceModes().size());
        script << "board " << first.group << " " << first.device.name << "\n";
        Plug(first.device.name, "model", 1, first.group);
        // Every connect goes through the Emulator Setting sheet, which places the firmware for the
        // device and puts it in the configuration's mode.
        platform::testing::WriteFile(folder + "/DefaultSession.ini", "[EMULATOR_SETTING]\r\nHIDE_DIALOG=0\r\n");
        StartOn(first);
        int step = 0;
        for (; step < kStepsPerSequence && failure.empty(); ++step) {
            if (running)
                RunningStep();
            else
                StoppedStep();
            if (failure.empty()) Check();
        }
        // The IDE keeps its breakpoints for the next session: none of the model's stays for others.
        if (session) {
            if (running) session->console.RunLine("halt");
            session->console.RunLine("break remove -1");
        }
        Unplug();
        if (failure.empty()) return "";
        return "seed " + std::to_string(seed) + ", " + device_->Name() + ", step " + std::to_string(step) + ": " +
               failure + "\nthe lines that led there:\n" + script.str();
    }

private:
    // A new connection to the device's board: its flash synchronisation, the model's program, the
    // CPU reset to it, and the memory as the shadow's start.
    void StartOn(const Configuration& d) {
        device_ = &d;
        windows_ = d.windows;
        // The vector table below the reset vector, where the device's program has one in its flash.
        if (d.vector) windows_.push_back({d.vector - kVectorTable, d.vector - 1, Kind::Vectors});
        shadow.clear();
        known.clear();
        breaks.clear();
        running = false;
        Connect();
        ForgetStoredBreakpoints();
        ChooseSyncSetting();
        LoadProgram();
        for (const Window& w : windows_)
            if (w.kind != Kind::Vectors) Baseline(w);
        known[PlainSelection()] = {7, 0xFF};
        // The selection the running program's requests reach is read while the program stops.
        if (!d.banked.empty()) Know(0, 0);
        ModeInForce();
    }

    // What the configuration's mode alone serves, once a connect put the device in it: each area of
    // the mode reads, and where it has none a read is refused (the expansion's memory reads, and past
    // its end nothing does); the firmware's area refuses a write, and the place it left (program
    // flash again) takes one; the memory-extension commands are offered in the 4 MB mode alone.
    void ModeInForce() {
        const Configuration& d = *device_;
        for (const hosttest::Row& row : d.rows) {
            using hosttest::Kind;
            if (row.kind == Kind::Io) continue;
            const bool none = row.kind == Kind::Gap || row.kind == Kind::PastEnd;
            Apply("memory " + Hex(row.address) + " 1", !none);
            if (row.kind == Kind::FirmwareArea) Apply("write " + Hex(row.address) + " 0x5A", false);
        }
        if (d.freed) Apply("write " + Hex(d.freed) + " " + Hex(Shadow(d.freed)), true);
        if (!d.extensionCommands) Apply("cmd mde 0 0 0x600 1", false);
    }

    // The model's program and its vector table, downloaded, and the CPU reset to it.
    void LoadProgram() {
        const Configuration& d = *device_;
        std::string program = SRecord(d.program, {0x04, 0x04, 0xFE, 0xFC});
        std::vector<BYTE> vectors;
        if (d.vector) {
            program += SRecord(d.vector, {BYTE(d.program), BYTE(d.program >> 8), BYTE(d.program >> 16), 0xFF});
            for (DWORD i = 0; i < kVectorTable; ++i)
                vectors.push_back(Value());
            program += SRecord(d.vector - kVectorTable, vectors);
        }
        DownloadFile(program, true);
        ResetCpu();
        for (DWORD i = 0; i < vectors.size(); ++i)
            Shadow(d.vector - kVectorTable + i) = vectors[i];
        if (d.vector)
            for (DWORD i = 0; i < 4; ++i)
                Shadow(d.vector + i) = i < 3 ? BYTE(d.program >> (8 * i)) : 0xFF;
        for (DWORD a = d.program; a < d.program + 4; ++a)
            Baseline({a, a, Kind::Flash});
    }

    void StoppedStep() {
        switch (Pick(
            {20, 8, 6, 5, 5, 10, 4, 10, 5, 2, 12, 5, 4, 4, 2, 2, device_->extensionCommands ? 16. : device_->mode.processor ? 2. : 0., 6})) {
        case 0: Write(); break;
        case 1: Fill(); break;
        case 2: Copy(); break;
        case 3: Compare(); break;
        case 4: Search(); break;
        case 5: Download(); break;
        case 6: UnfitDownload(); break;
        case 7: SetBreak(); break;
        case 8: RemoveBreak(); break;
        case 9: RemoveEveryBreak(); break;
        case 10: Go(); break;
        case 11: Apply("step into", true); break;
        case 12: ResetCpu(); break; // the CPU only: the flash is written before the next run
        case 13: Reconnect(); break;
        case 14: QuitAndReopen(); break;
        case 15: SwitchDevice(); break;
        case 16: BankStep(); break;
        default: HaltRacingABreakpointStop(); break;
        }
    }

    // While the program runs: the memory requests, and what must wait for a stop.
    void RunningStep() {
        switch (Pick({15, 8, 6, 5, 5, 3, 3, 2, 12, 4, 3, E2Window() ? 4. : 0, device_->extensionCommands ? 2. : 0})) {
        case 0: Write(); break;
        case 1: Fill(); break;
        case 2: Copy(); break;
        case 3: Compare(); break;
        case 4: Search(); break;
        case 5: RemoveEveryBreak(); break;
        case 6: SetBreak(); break;
        case 7: Download(); break;
        case 8:
            Apply("halt", true);
            running = false;
            break;
        case 9: Reconnect(); break;
        case 10: QuitAndReopen(); break;
        case 11: E2WhileRunning(); break;
        // The memory-extension commands wait for the program to stop.
        default: Apply("cmd mde 3 1 " + Hex(AnyWindow().first) + " 10", false); break;
        }
    }

    // A compare, search or copy that reads the E2 data flash while the program runs is refused and
    // changes nothing (a copy into it is refused as a write is).
    void E2WhileRunning() {
        const Window* e2 = E2Window();
        if (!e2) return;
        const DWORD length = 1 + Below(16), at = Inside(*e2, length);
        const DWORD other = Inside(ReadableWindow(), length);
        switch (Below(4)) {
        case 0: Apply("compare " + Hex(at) + " " + Hex(at + length - 1) + " " + Hex(other), false); break;
        case 1: Apply("search " + Hex(at) + " " + Hex(at + length - 1) + " " + Hex(Value()), false); break;
        case 2: Apply("copy " + Hex(at) + " " + Hex(at + length - 1) + " " + Hex(other), false); break;
        default: Apply("copy " + Hex(other) + " " + Hex(other + length - 1) + " " + Hex(at), false); break;
        }
    }

    const Window& AnyWindow() { return windows_[Below(windows_.size())]; }
    const Window* E2Window() const {
        for (const Window& w : windows_)
            if (w.kind == Kind::E2) return &w;
        return nullptr;
    }
    // A window whose bytes a read shows now: while the program runs the E2 data flash reads 0xFF.
    const Window& ReadableWindow() {
        for (;;)
            if (const Window& w = AnyWindow(); !(running && w.kind == Kind::E2)) return w;
    }
    // A range of the length inside the window.
    DWORD Inside(const Window& w, DWORD length) { return w.first + Below(w.last - w.first + 2 - length); }
    // Either kind of data flash is written while the program is stopped (the E2 data flash also where
    // it lies below the program flash), and refused while it runs.
    bool Refused(const Window& w) const {
        return (w.kind == Kind::DataFlash || w.kind == Kind::E2) && running;
    }

    void Write() {
        const Window& w = AnyWindow();
        const DWORD length = 1 + Below(8);
        const DWORD at = Inside(w, length);
        std::string line = "write " + Hex(at);
        std::vector<BYTE> bytes;
        for (DWORD i = 0; i < length; ++i) {
            bytes.push_back(Value());
            line += " " + Hex(bytes.back());
        }
        if (Apply(line, !Refused(w)))
            for (DWORD i = 0; i < length; ++i)
                Shadow(at + i) = bytes[i];
    }

    // A fill of more than one byte under the running program is refused on protocol types 0 and 1.
    void Fill() {
        const Window& w = AnyWindow();
        const DWORD length = 1 + Below(24);
        const DWORD at = Inside(w, length);
        const BYTE value = Value();
        const bool refused = Refused(w) || (running && length > 1 && device_->protocolType <= 1);
        if (Apply("fill " + Hex(at) + " " + Hex(length) + " " + Hex(value), !refused))
            for (DWORD i = 0; i < length; ++i)
                Shadow(at + i) = value;
    }

    // The source is read whole before the destination is written: overlapping ranges copy as the
    // source stood.
    void Copy() {
        const Window& from = ReadableWindow();
        const Window& to = AnyWindow();
        const DWORD length = 1 + Below(16);
        const DWORD source = Inside(from, length), destination = Inside(to, length);
        std::vector<BYTE> bytes;
        for (DWORD i = 0; i < length; ++i)
            bytes.push_back(Shadow(source + i));
        if (Apply("copy " + Hex(source) + " " + Hex(source + length - 1) + " " + Hex(destination),
                  !Refused(to)))
            for (DWORD i = 0; i < length; ++i)
                Shadow(destination + i) = bytes[i];
    }

    // Often a range against its own copy, so that equal ranges meet too.
    void Compare() {
        const Window& a = ReadableWindow();
        const Window& b = ReadableWindow();
        const DWORD length = 1 + Below(16);
        const DWORD first = Inside(a, length), second = Inside(b, length);
        std::string expected = "CompareMemory: 0x00000000 (No error)\n";
        for (DWORD i = 0; i < length; ++i) {
            if (Shadow(first + i) == Shadow(second + i)) continue;
            char text[96];
            std::snprintf(text, sizeof text, "first difference: %08X  %02X, %08X  %02X\n",
                          unsigned(first + i), Shadow(first + i), unsigned(second + i), Shadow(second + i));
            expected = text;
            break;
        }
        const std::string said = Said("compare " + Hex(first) + " " + Hex(first + length - 1) + " " + Hex(second), true);
        if (failure.empty() && said != expected) failure = "compare answered " + said + "where the user left " + expected;
    }

    // A pattern that stands in the range half of the time.
    void Search() {
        const Window& w = ReadableWindow();
        const DWORD length = 1 + Below(32);
        const DWORD start = Inside(w, length), end = start + length - 1;
        const DWORD n = 1 + Below(std::min<DWORD>(length, 3));
        std::vector<BYTE> pattern;
        const DWORD from = start + Below(length - n + 1);
        for (DWORD i = 0; i < n; ++i)
            pattern.push_back(Below(2) ? Shadow(from + i) : Value());
        std::string line = "search " + Hex(start) + " " + Hex(end);
        for (BYTE b : pattern)
            line += " " + Hex(b);
        std::string expected = "not found\n";
        for (DWORD p = start; p + n - 1 <= end; ++p) {
            bool match = true;
            for (DWORD i = 0; i < n && match; ++i)
                match = Shadow(p + i) == pattern[i];
            if (!match) continue;
            char text[32];
            std::snprintf(text, sizeof text, "found at %08X\n", unsigned(p));
            expected = text;
            break;
        }
        const std::string said = Said(line, true);
        if (failure.empty() && said != expected) failure = "search answered " + said + "where the user left " + expected;
    }

    // The memory-extension commands name a bank and an offset bit: fill, move, display, compare and
    // find in the memory they select, checked against the shadow of that selection.
    void BankStep() {
        if (!device_->extensionCommands) return ExtensionRefused();
        static const int banks[] = {0, 3, 7};
        const int bank = banks[Below(std::size(banks))], offset = int(Below(2));
        const int selection = Know(bank, offset);
        auto line = [&](const char* command) {
            return "cmd " + std::string(command) + " " + std::to_string(bank) + " " + std::to_string(offset) +
                   " ";
        };
        const Window& w = AnyWindow();
        switch (Pick({4, 3, 3, 2, 2})) {
        case 0: {
            const DWORD length = 1 + Below(24), at = Inside(w, length);
            const BYTE value = Value();
            if (Apply(line("mfe") + Hex(at) + " " + Hex(at + length - 1) + " " + Hex(value), !Refused(w)))
                for (DWORD i = 0; i < length; ++i)
                    Shadow(at + i, selection) = value;
            break;
        }
        case 1: {
            const Window& to = AnyWindow();
            const DWORD length = 1 + Below(16), source = Inside(w, length), destination = Inside(to, length);
            std::vector<BYTE> bytes;
            for (DWORD i = 0; i < length; ++i)
                bytes.push_back(Shadow(source + i, selection));
            if (Apply(line("mve") + Hex(source) + " " + Hex(source + length - 1) + " " + Hex(destination),
                      !Refused(to)))
                for (DWORD i = 0; i < length; ++i)
                    Shadow(destination + i, selection) = bytes[i];
            break;
        }
        case 2: {
            const DWORD length = 1 + Below(w.last - w.first + 1), at = Inside(w, length);
            std::vector<BYTE> bytes;
            if (BankRead(bank, offset, at, length, bytes))
                Match(at, bytes, selection,
                      "bank " + std::to_string(bank) + " offset bit " + std::to_string(offset));
            break;
        }
        case 3: {
            const Window& b = AnyWindow();
            const DWORD length = 1 + Below(16), first = Inside(w, length), second = Inside(b, length);
            std::string expected = "Compare successful\n";
            for (DWORD i = 0; i < length; ++i)
                if (Shadow(first + i, selection) != Shadow(second + i, selection)) {
                    expected = "Compare failed. Address: " + Hex8(first + i) + "\n";
                    break;
                }
            const std::string said =
                Said(line("mce") + Hex(first) + " " + Hex(first + length - 1) + " " + Hex(second), true);
            if (failure.empty() && said != expected)
                failure = "mce answered " + said + "where the bank holds " + expected;
            break;
        }
        default: {
            const DWORD length = 1 + Below(32), start = Inside(w, length);
            const BYTE value = Below(2) ? Shadow(start + Below(length), selection) : Value();
            std::string expected = "Find failed\n";
            for (DWORD p = start; p < start + length; ++p)
                if (Shadow(p, selection) == value) {
                    expected = "String found at memory address H'" + Hex8(p) + "\n";
                    break;
                }
            const std::string said =
                Said(line("mie") + Hex(start) + " " + Hex(start + length - 1) + " " + Hex(value), true);
            if (failure.empty() && said != expected)
                failure = "mie answered " + said + "where the bank holds " + expected;
            break;
        }
        }
    }

    // Outside the 4 MB mode the memory layer never selects a bank: each memory-extension command is
    // refused, and changes nothing.
    void ExtensionRefused() {
        static const char* const lines[] = {"mde 0 0 0x600 0x10", "mfe 3 1 0x600 0x60F 0x5A", "mve 7 0 0x600 0x60F 0x610",
                                            "mce 0 1 0x600 0x60F 0x610", "mie 3 0 0x600 0x60F 0x5A"};
        Apply(std::string("cmd ") + lines[Below(std::size(lines))], false);
    }

    // The register's selection for a bank and an offset bit (0xFF: the offset bit as it stands). The
    // memory layer replaces the register's bank bits with the bank shifted left by 3, and its offset
    // bit with the offset bit; the rest of the register stays as it stands (0 here).
    int Selection(int bank, int offset) const {
        int shift = 0;
        while (device_->offsetBit && !(device_->offsetBit >> shift & 1))
            ++shift;
        return (bank << 3 & device_->bankBits) | (offset == 0xFF ? 0 : offset << shift & device_->offsetBit);
    }
    // Memory requests select the default bank while the program is stopped; while it runs the
    // memory layer leaves the data-bank register as the program has it: as the firmware set it when
    // it started, bank 7 where its image names the bank bits (the program here never changes it).
    int PlainSelection() const { return Selection(7, 0xFF); }
    bool Banked(DWORD address) const {
        for (const auto& [first, last] : device_->banked)
            if (first <= address && address <= last) return true;
        return false;
    }
    BYTE& Shadow(DWORD address) { return Shadow(address, PlainSelection()); }
    BYTE& Shadow(DWORD address, int selection) {
        return shadow[(Banked(address) ? uint64_t(selection + 1) << 32 : 0) | address];
    }
    // The selection of the bank and offset bit; the first time it is reached its banks are read as
    // the shadow's start.
    int Know(int bank, int offset) {
        const int selection = Selection(bank, offset);
        if (known.count(selection)) return selection;
        known[selection] = {bank, offset};
        for (const Window& w : windows_) {
            std::vector<BYTE> bytes;
            if (!Banked(w.first) || !BankRead(bank, offset, w.first, w.last - w.first + 1, bytes)) continue;
            for (DWORD i = 0; i < bytes.size(); ++i)
                Shadow(w.first + i, selection) = bytes[i];
        }
        return selection;
    }
    // The bytes the memory-extension display shows: lines of an address and 16 bytes.
    bool BankRead(int bank, int offset, DWORD at, DWORD length, std::vector<BYTE>& bytes) {
        const std::string said = Said("cmd mde " + std::to_string(bank) + " " + std::to_string(offset) + " " +
                                          Hex(at) + " " + Hex(length),
                                      true);
        bytes.clear();
        std::istringstream lines(said);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string address;
            words >> address;
            if (std::strtoul(address.c_str(), nullptr, 16) != at + bytes.size()) break;
            for (std::string word; words >> word;)
                bytes.push_back(BYTE(std::strtoul(word.c_str(), nullptr, 16)));
        }
        if (failure.empty() && bytes.size() != length)
            failure = "mde showed " + said + "for " + Hex(length) + " bytes";
        return failure.empty();
    }
    // The bytes read from `at` are the user's of the selection.
    void Match(DWORD at, const std::vector<BYTE>& bytes, int selection, const std::string& where) {
        for (DWORD i = 0; i < bytes.size() && failure.empty(); ++i) {
            const DWORD address = at + i;
            if (bytes[i] == Shadow(address, selection)) continue;
            char text[128];
            std::snprintf(text, sizeof text, "memory %s reads %02X where the user left %02X",
                          Hex(address).c_str(), bytes[i], Shadow(address, selection));
            failure = text + (where.empty() ? "" : " (" + where + ")");
        }
    }

    // One to three records, each inside a window of RAM or flash, often over a breakpoint's address.
    // A download waits for the program to stop: it is refused while it runs.
    void Download() {
        std::string file;
        std::map<DWORD, BYTE> written;
        std::vector<DWORD> standing;
        for (const auto& [address, cookie] : breaks)
            for (const Window& w : windows_)
                if (w.first <= address && address <= w.last) standing.push_back(address);
        std::vector<Window> loadable;
        for (const Window& w : windows_)
            if (!Refused(w)) loadable.push_back(w);
        for (DWORD n = 1 + Below(3); n > 0; --n) {
            const Window& w = loadable[Below(loadable.size())];
            const DWORD length = 1 + Below(16);
            DWORD at = Inside(w, length);
            const bool over = !standing.empty() && Below(4) != 0;
            if (over) {
                at = standing[Below(standing.size())];
                for (const Window& v : windows_)
                    if (v.first <= at && at <= v.last && at + length - 1 > v.last) at = v.last + 1 - length;
            }
            std::vector<BYTE> bytes;
            for (DWORD i = 0; i < length; ++i) {
                bytes.push_back(Value());
                written[at + i] = bytes.back();
            }
            file += SRecord(at, bytes);
        }
        if (DownloadFile(file, !running))
            for (const auto& [address, value] : written)
                Shadow(address) = value;
    }

    // A program that does not fit the device, perhaps behind a record that does: nothing of it is
    // written, and the download fails.
    void UnfitDownload() {
        if (Below(2)) return OutsideRequest();
        std::string file;
        if (Below(2)) {
            const Window& w = AnyWindow();
            file += SRecord(w.first, {Value(), Value(), Value(), Value()});
        }
        const Window& unfit = device_->unfit[Below(device_->unfit.size())];
        for (DWORD at = unfit.first; at <= unfit.last; at += 16)
            file += SRecord(at, std::vector<BYTE>(16, Value()));
        // Nor is the CPU reset for it: the registers stay as they were (while stopped; a run moves them).
        const std::string registers = running ? "" : Said("registers", true);
        DownloadFile(file, false);
        if (!running && failure.empty() && Said("registers", true) != registers)
            failure = "a refused download changed the registers:\n" + registers + "to\n" + Said("registers", true);
    }

    // A write, fill or copy over a range that runs past the end of the device's memory or lies
    // wholly outside it: refused before its first byte goes, so that the shadow stands (the check
    // after the step reads every window).
    void OutsideRequest() {
        const Window& unfit = device_->unfit[Below(device_->unfit.size())];
        const DWORD length = unfit.last - unfit.first + 1;
        switch (Below(5)) {
        // A search or a compare that runs past an area answers nothing: no match or difference
        // before the part without memory counts.
        case 3: Apply("search " + Hex(unfit.first) + " " + Hex(unfit.last) + " " + Hex(Value()), false); break;
        case 4: {
            const Window& other = ReadableWindow();
            if (other.last - other.first + 1 < length) return;
            const DWORD second = Inside(other, length);
            Apply(Below(2) ? "compare " + Hex(unfit.first) + " " + Hex(unfit.last) + " " + Hex(second)
                           : "compare " + Hex(second) + " " + Hex(second + length - 1) + " " + Hex(unfit.first),
                  false);
            break;
        }
        case 0: {
            std::string line = "write " + Hex(unfit.first);
            for (DWORD i = 0; i < length; ++i)
                line += " " + Hex(Value());
            Apply(line, false);
            break;
        }
        case 1: Apply("fill " + Hex(unfit.first) + " " + Hex(length) + " " + Hex(Value()), false); break;
        default: {
            const Window& from = ReadableWindow();
            if (from.last - from.first + 1 < length) return;
            const DWORD source = Inside(from, length);
            Apply("copy " + Hex(source) + " " + Hex(source + length - 1) + " " + Hex(unfit.first), false);
            break;
        }
        }
    }

    // On the program's instructions, or on RAM or flash it never executes; refused while it runs.
    void SetBreak() {
        if (breaks.size() >= kMostBreakpoints) return;
        std::vector<DWORD> free;
        for (DWORD a = device_->program; a < device_->program + 3; ++a)
            if (!breaks.count(a)) free.push_back(a);
        // Data flash of either kind holds no program: a breakpoint there is refused; the model sets
        // none where the debugger writes nothing, nor past the program counter's reach (20 bits but
        // on protocol type 3), where memory holds data only.
        const DWORD reach = device_->protocolType == 3 ? 0xFFFFFF : 0xFFFFF;
        for (const Window& w : windows_)
            for (int i = 0;
                 w.kind != Kind::DataFlash && w.kind != Kind::E2 && w.kind != Kind::Vectors &&
                 i < 2;
                 ++i) {
                const DWORD a = w.first + Below(w.last - w.first + 1);
                if (!breaks.count(a) && a <= reach) free.push_back(a);
            }
        if (free.empty()) return;
        SetBreakAt(free[Below(free.size())]);
    }
    void SetBreakAt(DWORD address) {
        const std::string said = Said("break " + Hex(address), !running);
        const size_t at = said.find("cookie ");
        if (!running && at != std::string::npos) breaks[address] = std::atol(said.c_str() + at + 7);
    }

    void RemoveBreak() {
        if (breaks.empty()) return;
        auto it = breaks.begin();
        std::advance(it, Below(breaks.size()));
        Apply("break remove " + std::to_string(it->second), true);
        breaks.erase(it);
    }

    // By the IDE's list, the breakpoint window or the target's command. While the program runs it
    // is refused as the removal of one is, and the IDE's list and the target's keep them all. The
    // first two roads reach the break store's own refusal; the command's row holds only that the
    // command refuses while the program runs (its own check comes before the store) and changes
    // neither list.
    void RemoveEveryBreak() {
        if (breaks.empty()) return;
        static const char* const roads[] = {"break remove -1", "breakitem remove 0 -1", "cmd bc"};
        if (!Apply(roads[Below(std::size(roads))], !running)) return;
        if (!running) {
            breaks.clear();
            return;
        }
        const std::string listed = Said("break list", true);
        if (failure.empty() && !Has(listed, ("IDE breakpoints: " + std::to_string(breaks.size()) + "\n").c_str()))
            failure = "the refused removal changed the IDE's list:\n" + listed;
    }

    // A breakpoint on the loop stops the program by itself; otherwise it runs on.
    void Go() {
        if (!Apply("go", true)) return;
        running = true;
        for (DWORD a = device_->program; device_->vector && a < device_->program + 3; ++a)
            if (breaks.count(a)) {
                Apply("wait", true);
                running = false;
                return;
            }
    }

    // A halt typed a short, varying time after a go whose program stops by itself at a breakpoint on
    // its loop: it may come before the run control took the stop, while it takes it (writing the
    // flash back, say) or after. Whichever, the halt shows the program's own stop (the break key only
    // where the program went from a breakpoint, whose first instruction the halt may end), and every
    // request after it is served as the shadow says.
    void HaltRacingABreakpointStop() {
        if (!device_->vector) return;
        const std::string registers = Said("registers", true);
        const size_t at = registers.find("PC   ");
        if (at == std::string::npos) return;
        const DWORD pc = DWORD(std::strtoul(registers.c_str() + at + 5, nullptr, 16));
        if (pc < device_->program || pc >= device_->program + 3) return; // not on its loop
        std::vector<DWORD> loop;
        for (DWORD a = device_->program; a < device_->program + 3; ++a)
            if (a != pc) loop.push_back(a);
        if (std::none_of(loop.begin(), loop.end(), [&](DWORD a) { return breaks.count(a) != 0; })) {
            if (breaks.size() >= kMostBreakpoints) return;
            SetBreakAt(loop[Below(loop.size())]);
        }
        const size_t before = session->ide.host.Output().size();
        if (!Apply("go", true)) return;
        // The race is with the run control's own work on the stop (its exchanges with the board):
        // the delay is real time, whichever clock the link's waits use.
        const unsigned delayMs = Below(60);
        script << "# " << delayMs << " ms\n";
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        Apply("halt", true);
        // The stop's cause is the target's output line.
        const std::vector<std::string> output = session->ide.host.Output();
        for (size_t i = std::min(before, output.size()); i < output.size() && failure.empty(); ++i)
            if (!breaks.count(pc) && Has(output[i], "BREAK KEY"))
                failure = "the halt named the break key for a program stopped at its breakpoint: " + output[i];
        if (!failure.empty()) return;
        Write();
        Fill();
        Copy();
        Compare();
        Search();
    }

    // Whatever was written while the program ran, and wherever it stands: the disconnect halts it,
    // takes the break codes out and writes the flash, and says nothing stays behind.
    void Reconnect() {
        const size_t before = session->ide.host.Output().size();
        const std::string said = Said("disconnect", true);
        LeftBehind(said, before);
        if (!running && Below(3) == 0) return ErasedThenKept();
        Reopened();
    }
    // An erasing connect, then a disconnect and a Keep Flash connect: the flash, the data flash and
    // the E2 data flash read erased after both, the vector table and the program's place included
    // (no byte of the older program's nor of the emulator's shows as the user's); the RAM and the
    // board's memory keep their bytes. The program is then downloaded again, as a user does after an
    // erase.
    void ErasedThenKept() {
        Reopened(false);
        std::vector<Window> erased;
        for (const Window& w : windows_)
            if (w.kind != Kind::Ram && w.kind != Kind::Expansion) erased.push_back(w);
        erased.push_back({device_->program, device_->program + 3, Kind::Flash});
        if (device_->vector) erased.push_back({device_->vector, device_->vector + 3, Kind::Flash});
        for (const Window& w : erased)
            for (DWORD a = w.first; a <= w.last; ++a)
                Shadow(a) = 0xFF;
        Check();
        Apply("disconnect", true);
        Reopened();
        Check();
        LoadProgram();
    }
    void QuitAndReopen() {
        const size_t before = session->ide.host.Output().size();
        script << "quit\n# a new session\n";
        session->out.str("");
        if (session->console.RunLine("quit") != host::Outcome::End && failure.empty()) failure = "\"quit\" did not end";
        LeftBehind(session->out.str(), before);
        CloseSession();
        OpenSession();
        Reopened();
    }
    void LeftBehind(const std::string& said, size_t outputBefore) {
        std::vector<std::string> lines{said};
        const std::vector<std::string> output = session->ide.host.Output();
        lines.insert(lines.end(), output.begin() + std::ptrdiff_t(std::min(outputBefore, output.size())), output.end());
        for (const std::string& line : lines)
            if (failure.empty() && (Has(line, "keeps its old contents") || Has(line, "stays in target memory")))
                failure = "the end of the connection left something behind: " + line;
    }
    // A Keep Flash connect after a disconnect: the IDE gives its breakpoints to the new connection
    // under new cookies; one the target refused stays in the IDE's list without a cookie (-1).
    // The connect keeps the E2 data flash with the flash (and the user's bytes under the emulator's
    // vectors and ID code, which the session keeps, still show).
    void Reopened(bool keepFlash = true) {
        running = false;
        Connect(keepFlash);
        std::map<DWORD, long> renewed;
        const std::string listed = Said("break list", true);
        std::istringstream lines(listed);
        for (std::string line; std::getline(lines, line);) {
            long cookie = 0;
            unsigned address = 0;
            if (std::sscanf(line.c_str(), "  cookie %ld at 0x%X", &cookie, &address) == 2 && cookie != -1)
                renewed[address] = cookie;
        }
        breaks = renewed;
    }

    // Another device: the emulator on a board of it, selected for the session as the Emulator
    // Setting sheet keeps it.
    void SwitchDevice() {
        const Configuration& next = ConfigurationAt(Below(DeviceModes().size()));
        Apply("break remove -1", !breaks.empty());
        breaks.clear();
        Apply("disconnect", true);
        // Another mode of the same device is another connect to its board.
        if (next.device.name != device_->device.name)
            Apply("board " + next.group + " " + next.device.name, true);
        StartOn(next);
    }

    // The Emulator Setting sheet: the device's group and the device, Keep Flash; on the Firmware
    // Location page the firmware's place (where the device lets it be moved); on the MCU setting page
    // the processor mode, the memory space where the mode expands the memory, and the mode bits the
    // device has; OK.
    void Connect(bool keepFlash = true) {
        if (!failure.empty()) return;
        const Configuration& d = *device_;
        const hosttest::McuMode& mode = d.mode;
        script << "# " << d.Name() << "\n";
        std::vector<std::pair<int, std::string>> picks = {{kGroupList, d.group}, {kDeviceList, d.device.name}};
        std::vector<std::pair<int, int>> checks = {{keepFlash ? kKeepFlash : kEraseFlash, 1}};
        std::string place;
        if (d.firmwarePlace) place = hosttest::Hex(d.firmwarePlace, d.protocolType == 3 ? 4 : 3);
        std::vector<std::pair<int, std::string>> modePicks;
        std::vector<std::pair<int, int>> modeChecks;
        if (d.processorModes)
            modePicks.push_back({kProcessorModeList, mode.processor ? "Memory Expansion Mode" : "Single-Chip Mode"});
        if (mode.processor && d.memorySpaces)
            modePicks.push_back({kMemorySpaceList, mode.space ? "4MB Mode" : "Normal Mode"});
        for (int i = 0; i < 4; ++i)
            if (d.modeBits[i]) modeChecks.push_back({kModeBitBoxes[i], mode.bits[i]});
        // What the user did on the sheet, as the lines of a script; what the sheet did not let them do.
        auto acted = std::make_shared<std::string>();
        auto refused = std::make_shared<std::string>();
        ui.OnDialog([=](platform::DialogActor& sheet) {
            try {
                // The group and the device where the sheet shows others (a user reconnecting to the
                // same device only changes its mode).
                for (const auto& [id, text] : picks)
                    if (sheet.Text(id) != text) {
                        *acted += "dialog pick " + std::to_string(id) + " " + text + "\n";
                        sheet.Pick(id, text);
                    }
                for (const auto& [id, state] : checks) {
                    *acted += "dialog check " + std::to_string(id) + " " + std::to_string(state) + "\n";
                    sheet.Check(id, state);
                }
                if (!place.empty()) {
                    *acted += "dialog page 1\ndialog type " + std::to_string(kFirmwarePlace) + " " + place + "\n";
                    ::SendMessageA(sheet.Window(), PSM_SETCURSEL, 1, 0);
                    sheet.Type(kFirmwarePlace, place);
                }
                *acted += "dialog page 2\n";
                ::SendMessageA(sheet.Window(), PSM_SETCURSEL, 2, 0);
                for (const auto& [id, text] : modePicks) {
                    *acted += "dialog pick " + std::to_string(id) + " " + text + "\n";
                    sheet.Pick(id, text);
                }
                // A box is clicked where it does not show the mode's bit already.
                for (const auto& [id, state] : modeChecks)
                    if (::SendMessageA(sheet.Find(id), BM_GETCHECK, 0, 0) != state) {
                        *acted += "dialog check " + std::to_string(id) + " " + std::to_string(state) + "\n";
                        sheet.Check(id, state);
                    }
                *acted += "dialog ok\n";
            } catch (const std::exception& error) {
                *refused = error.what();
                *acted += "dialog cancel\n";
                sheet.Click(IDCANCEL);
                return;
            }
            sheet.Click(IDOK);
        });
        LeaveConnectingToWorker();
        session->out.str("");
        const size_t boxes = ui.Boxes().size();
        const bool connected = session->console.RunLine("connect") == host::Outcome::Done;
        script << "connect\n" << *acted;
        if (!refused->empty() && failure.empty()) failure = "the Emulator Setting sheet did not take the mode: " + *refused;
        if (!connected && failure.empty()) {
            failure = "\"connect\" failed:\n" + session->out.str();
            for (size_t i = boxes; i < ui.Boxes().size(); ++i)
                failure += "[box] " + ui.Boxes()[i].text + "\n";
        }
    }

    // The Configuration sheet's flash synchronisation, for the connection.
    void ChooseSyncSetting() {
        sync = int(Below(std::size(kSyncSettings)));
        script << "# Configuration: Flash memory synchronization " << kSyncSettings[sync] << "\n";
        ui.OnDialog([this](platform::DialogActor& d) {
            d.Pick(kFlashSyncList, kSyncSettings[sync]);
            d.Click(IDOK);
        });
        Apply("menu System...", true);
    }

    // What an earlier session left in the IDE's breakpoint list goes.
    void ForgetStoredBreakpoints() {
        if (!Has(Said("break list", true), "IDE breakpoints: 0")) Apply("break remove -1", true);
    }

    bool DownloadFile(const std::string& records, bool succeeds) {
        const std::string path = folder + "/p" + std::to_string(files++) + ".mot";
        platform::testing::WriteFile(path, records + "S9030000FC\r\n");
        script << "# " << path << ":\n";
        std::istringstream lines(records);
        for (std::string line; std::getline(lines, line);)
            script << "#   " << line.substr(0, line.size() - (line.empty() || line.back() != '\r' ? 0 : 1)) << "\n";
        return Apply("download " + path, succeeds);
    }

    // The CPU reset. Where the user's program has no reset vector the reset lands on the erased
    // flash's (no byte of the emulator's stands for the user's there): the program is started at its
    // first instruction, as a user sets the PC in the register window.
    void ResetCpu() {
        Apply("reset", true);
        if (!device_->vector) Apply("registers PC " + Hex(device_->program), true);
    }

    // Runs the line; a line the model expects to succeed must, one it expects to fail must fail.
    bool Apply(const std::string& line, bool succeeds) {
        Said(line, succeeds);
        return succeeds && failure.empty();
    }
    std::string Said(const std::string& line, bool succeeds) {
        if (!failure.empty()) return "";
        // A script stops at a line that fails, unless it says the line is to fail.
        script << (succeeds ? "" : "fails ") << line << "\n";
        if (line == "connect") LeaveConnectingToWorker();
        session->out.str("");
        const host::Outcome outcome = session->console.RunLine(line);
        const std::string said = session->out.str();
        if ((outcome == host::Outcome::Done) != succeeds)
            failure = "\"" + line + "\" " + (succeeds ? "failed" : "succeeded") + ":\n" + said;
        return said;
    }

    bool Read(const Window& w, std::vector<BYTE>& bytes) {
        IUnknown* server = session->ide.host.FindServer(IID_IZTMemoryServer2);
        void* face = nullptr;
        readAnswer = E_NOINTERFACE;
        if (!server || FAILED(server->QueryInterface(IID_IZTMemoryServer2, &face)) || !face) return false;
        bytes.assign(w.last - w.first + 1, 0);
        readAnswer = static_cast<IZTMemoryServer2*>(face)->ReadMemory(w.first, w.last, 1, bytes.data());
        return SUCCEEDED(readAnswer);
    }
    // The read that failed, with its answer: the code and the text the IDE shows for it.
    std::string ReadFailure(const Window& w) const {
        BSTR text = nullptr;
        const std::string shown =
            SUCCEEDED(session->ide.errors.GetErrorText(readAnswer, &text)) ? platform::BstrToAnsi(text) : "";
        SysFreeString(text);
        return "the memory server did not read " + Hex(w.first) + "-" + Hex(w.last) + ": " + Hex8(DWORD(readAnswer)) +
               " (" + shown + ")";
    }
    void Baseline(const Window& w) {
        std::vector<BYTE> bytes;
        if (!Read(w, bytes)) {
            if (failure.empty()) failure = ReadFailure(w);
            return;
        }
        for (DWORD i = 0; i < bytes.size(); ++i)
            Shadow(w.first + i) = bytes[i];
    }
    // Every byte the model knows reads as the user left it, the program's own included.
    void Check() {
        std::vector<Window> windows = windows_;
        windows.push_back({device_->program, device_->program + 3, Kind::Flash});
        if (device_->vector) windows.push_back({device_->vector, device_->vector + 3, Kind::Flash});
        std::vector<BYTE> bytes;
        for (const Window& w : windows) {
            if (!failure.empty()) return;
            // The E2 data flash's bytes are not there to read while the program runs: refused.
            if (running && w.kind == Kind::E2) {
                if (Read(w, bytes)) failure = "the E2 data flash was read while the program ran";
                continue;
            }
            if (!Read(w, bytes)) {
                failure = ReadFailure(w);
                return;
            }
            Match(w.first, bytes, PlainSelection(), "");
        }
        // Each bank the user reached, while the memory-extension commands can show it.
        for (const auto& [selection, named] : known)
            for (const Window& w : windows_) {
                if (running || selection == PlainSelection() || !Banked(w.first) || !failure.empty())
                    continue;
                if (BankRead(named.first, named.second, w.first, w.last - w.first + 1, bytes))
                    Match(w.first, bytes, selection,
                          "bank " + std::to_string(named.first) + " offset bit " +
                              std::to_string(named.second));
            }
    }

    DWORD Below(size_t n) { return DWORD(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); }
    int Pick(std::initializer_list<double> weights) { return std::discrete_distribution<int>(weights)(rng); }
    // Bytes from a small set, the break code among them, so that the same values meet.
    BYTE Value() {
        static const BYTE values[] = {0x00, 0x55, 0xAA, 0xFF, 0x12};
        return Below(3) ? values[Below(std::size(values))] : BYTE(Below(256));
    }

    std::mt19937 rng;
    const Configuration* device_ = nullptr;
    std::vector<Window> windows_; // the device's, with its vector table
    // The user's bytes by (selection + 1) << 32 | address where the board keeps banks, by address
    // elsewhere.
    std::map<uint64_t, BYTE> shadow;
    // The selections whose banks the shadow holds, with a bank and offset bit that reach each.
    std::map<int, std::pair<int, int>> known;
    int sync = 0;
    static constexpr int kFlashSyncList = 1027, kGroupList = 1003, kDeviceList = 1222, kKeepFlash = 1223, kEraseFlash = 1082,
                         kProcessorModeList = 2685, kMemorySpaceList = 2686, kFirmwarePlace = 1001;
    // The MCU setting page's boxes of PM13, PM10, PRG2 and IRON, in hosttest::kModeBits' order.
    static constexpr int kModeBitBoxes[4] = {2688, 2689, 2691, 2692};
    std::map<DWORD, long> breaks; // address -> the IDE's cookie
    HRESULT readAnswer = S_OK;    // of the last read through the memory server
    bool running = false;
    std::ostringstream script;
    std::string failure;
    int files = 0;
};

TEST_F(TargetMemoryModel, MemoryHoldsWhatTheUserWroteAndDownloaded) {
    constexpr const char* kSeedVariable = "ZOR_MEMORY_MODEL_SEED";
    for (unsigned seed : hosttest::ModelSeeds(kSeedVariable, "ZOR_MEMORY_MODEL_SEQUENCES", CiSequences())) {
        // The link's boot, reset and polling waits pass as soon as every thread waits: a connect
        // or a stop costs what its exchanges cost.
        platform::ScopedFakeClock clock;
        hosttest::SaySequenceStarts(kSeedVariable, seed);
        const std::string failed = RunSequence(seed);
        ASSERT_EQ("", failed) << "replay with " << kSeedVariable << "=" << seed;
    }
}

// The model's kind of each area the description gives a device in a mode, where the user writes and
// the model keeps what was written; none where the census holds the refusal, or the bytes are the
// emulator's or the board's own.
std::optional<Kind> ModelKind(hosttest::Kind kind) {
    switch (kind) {
    case hosttest::Kind::Ram: return Kind::Ram;
    case hosttest::Kind::Flash: return Kind::Flash;
    case hosttest::Kind::DataFlash: return Kind::DataFlash;
    case hosttest::Kind::E2: return Kind::E2;
    case hosttest::Kind::Expansion: return Kind::Expansion;
    case hosttest::Kind::Io:
    case hosttest::Kind::WorkRam:
    case hosttest::Kind::FirmwareArea:
    case hosttest::Kind::FlashPast:
    case hosttest::Kind::BoardRom:
    case hosttest::Kind::Gap:
    case hosttest::Kind::PastEnd: return std::nullopt;
    }
    return std::nullopt;
}

// Every installed device in every mode the pages offer it starts a sequence of the model's fixed
// set, and has a window in each area the user writes (in each flash block and each piece of the
// expansion): a device, mode or area that joins the files joins the model, or this fails.
TEST(TargetMemoryModelConfigurations, EachDeviceInEachModeStartsASequenceWithAWindowInEachAreaItWrites) {
    std::set<std::string> firsts;
    for (unsigned seed = 1; seed <= CiSequences(); ++seed)
        firsts.insert(ConfigurationAt(seed % DeviceModes().size()).Name());
    for (const hosttest::DeviceMode& dm : hosttest::DevicesInTheirModes()) {
        const std::string name = dm.device.name + " in " + dm.mode.name;
        EXPECT_TRUE(firsts.count(name)) << name << " starts no sequence of the fixed set";
    }
    for (size_t i = 0; i < DeviceModes().size(); ++i) {
        const Configuration& c = ConfigurationAt(i);
        for (const hosttest::Row& row : c.rows) {
            const std::optional<Kind> kind = ModelKind(row.kind);
            if (!kind) continue;
            DWORD low = 0, high = ~DWORD(0);
            for (const auto& [first, last] : c.spans)
                if (first <= row.address && row.address <= last) low = first, high = last;
            EXPECT_TRUE(std::any_of(c.windows.begin(), c.windows.end(), [&](const Window& w) {
                return w.kind == *kind && low <= w.first && w.last <= high;
            })) << c.Name() << ": no window in the " << hosttest::KindName(row.kind) << " at 0x"
                << hosttest::Hex(row.address);
        }
    }
}

} // namespace
