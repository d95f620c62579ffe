// Every road on which a user gives an address, on every installed device: an address in a gap
// between its areas, past its last address, in the emulator's own area and in its I/O registers.
// Each road that refuses the case says so with the one text of that case, and the refusal changes
// nothing: memory, registers, the breakpoint list and the break conditions stay as they were. The
// walk over the console's and the command window's commands holds the table: a command that takes
// an address and is not a road of the table fails it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/tests/ConsoleBoardSupport.h"
#include "host/tests/InstalledDevices.h"
#include "platform/testing/TempRoot.h"

namespace {

using namespace hosttest;

enum class Case { Gap, PastEnd, EmulatorArea, IoRegisters };

const char* Name(Case c) {
    switch (c) {
    case Case::Gap: return "a gap";
    case Case::PastEnd: return "past the end";
    case Case::EmulatorArea: return "the emulator's area";
    case Case::IoRegisters: return "the I/O registers";
    }
    return "?";
}

std::string At(unsigned address) {
    return "0x" + Hex(address);
}

// One S3 record of four bytes at the address, and the end record.
std::string ProgramAt(unsigned address) {
    const unsigned char bytes[] = {4 + 4 + 1, (unsigned char)(address >> 24), (unsigned char)(address >> 16),
                                   (unsigned char)(address >> 8), (unsigned char)address, 0x11, 0x22, 0x33, 0x44};
    unsigned sum = 0;
    std::string line = "S3";
    for (unsigned char b : bytes) {
        sum += b;
        line += Hex(b, 2);
    }
    return line + Hex(~sum & 0xFF, 2) + "\r\nS70500000000FA\r\n";
}

// A road: the console line that gives it the address, the cases it refuses (the others it takes: the
// device has memory there), and whether only the event-controller devices have it.
struct Road {
    const char* name;
    std::function<std::string(unsigned address, const std::string& file)> line;
    std::set<Case> refuses;
    bool eventDevicesOnly = false;
};

const std::set<Case> kNoMemory = {Case::Gap, Case::PastEnd};
const std::set<Case> kNoWrite = {Case::Gap, Case::PastEnd, Case::EmulatorArea};

const std::vector<Road>& Roads() {
    static const std::vector<Road> roads = {
        {"memory", [](unsigned a, const std::string&) { return "memory " + At(a) + " 4"; }, kNoMemory},
        {"search", [](unsigned a, const std::string&) { return "search " + At(a) + " " + At(a + 3) + " 0x5A"; }, kNoMemory},
        {"compare", [](unsigned a, const std::string&) { return "compare " + At(a) + " " + At(a + 3) + " 0x600"; }, kNoMemory},
        {"compare (second range)", [](unsigned a, const std::string&) { return "compare 0x600 0x603 " + At(a); }, kNoMemory},
        {"copy", [](unsigned a, const std::string&) { return "copy " + At(a) + " " + At(a + 3) + " 0x600"; }, kNoMemory},
        {"copy (destination)", [](unsigned a, const std::string&) { return "copy 0x600 0x603 " + At(a); }, kNoWrite},
        {"fill", [](unsigned a, const std::string&) { return "fill " + At(a) + " 4 0x5A"; }, kNoWrite},
        {"write", [](unsigned a, const std::string&) { return "write " + At(a) + " 0x5A"; }, kNoWrite},
        {"download", [](unsigned, const std::string& file) { return "download " + file; }, kNoWrite},
        {"break", [](unsigned a, const std::string&) { return "break " + At(a); },
         {Case::Gap, Case::PastEnd, Case::EmulatorArea, Case::IoRegisters}},
        {"cmd bcs", [](unsigned a, const std::string&) { return "cmd bcs address " + At(a); },
         {Case::Gap, Case::PastEnd, Case::IoRegisters}},
        {"cmd evs", [](unsigned a, const std::string&) { return "cmd evs eva address " + At(a) + " access byte w"; },
         kNoMemory, true},
        {"registers PC", [](unsigned a, const std::string&) { return "registers PC " + At(a); }, kNoMemory},
    };
    return roads;
}

// The console's commands that take no address, and the command window's that find an address only
// among the conditions set (clear, enable) or show what is set: none of them writes at an address.
const std::set<std::string> kNoAddress = {
    "echo", "help", "log", "board", "connect", "disconnect", "quit", "exit", "go", "step", "halt", "wait",
    "reset", "startstop", "statusbar", "breakwindow", "breakitem", "trace", "status", "menu", "project",
    "dialog", "cmd", "macro", "fails", "column",
};

// The command window's commands whose address only finds what is set (a condition's or a
// breakpoint's clear and enable); the breakpoint command, which sets through the PC-break face that
// `break` reaches (its road in the table); and the memory-extension commands, which reach the memory
// of a bank the memory server serves (held by the memory model's bank steps).
const std::set<std::string> kWindowFinders = {"bcc", "bce", "bc", "be", "bp", "mde", "mfe", "mce", "mie", "mve"};

// What a device's description says of its areas, read here from the installed file.
struct Layout {
    unsigned gap = 0, end = 0, emulator = 0, io = 0;
};

Layout LayoutOf(const Device& device) {
    const Facts facts(device);
    const std::string& file = facts.file;
    const std::string& s = device.name;
    Layout layout;
    const Area ram = AreaKey(file, s, "FIR2 INF", "%x %x %x"), io = AreaKey(file, s, "IIO1 INF", "%x %x %x");
    layout.end = std::max(facts.flash.end, ram.end);
    for (unsigned i = 0; i < HexKey(file, s, "FLASHBLOCK"); ++i)
        layout.end = std::max(layout.end, HexKey(file, s, "END TABLE" + std::to_string(i)));
    if (facts.e2.present) layout.end = std::max(layout.end, facts.e2.end);
    layout.gap = ram.end + 1; // no device's flash or data flash starts right after its RAM
    layout.emulator = AreaKey(file, s, "ASE1 INF", "%x %x %x").start;
    layout.io = io.start + 0x300;
    return layout;
}

class AddressCensus : public ConsoleOnBoard, public ::testing::WithParamInterface<Device> {
protected:
    // What the user sees of the target: a change to any of it is a refused line that changed something.
    std::string Snapshot() {
        return Line("memory 0x600 16") + Line("registers") + Line("break list") +
               (Line("cmd bcd"));
    }
};

TEST_P(AddressCensus, EveryRoadRefusesWithTheOneTextOfItsCaseAndChangesNothing) {
    const Device& device = GetParam();
    const Facts facts(device);
    const Layout layout = LayoutOf(device);
    Plug(device.name, "census", 0, device.group);
    Line("connect");
    Line("write 0x600 1 2 3 4 5 6 7 8");
    const std::map<Case, unsigned> addresses = {{Case::Gap, layout.gap},
                                                {Case::PastEnd, layout.end + 1},
                                                {Case::EmulatorArea, layout.emulator},
                                                {Case::IoRegisters, layout.io}};
    const std::map<Case, std::vector<std::string>> texts = {
        {Case::Gap, {"(none of its memory areas holds it)"}},
        {Case::PastEnd, {"(its addresses end at 0x" + Hex(layout.end, 8) + ")"}},
        {Case::EmulatorArea, {"emulator keeps for itself", ":Emulator area"}},
        {Case::IoRegisters, {"I/O registers"}},
    };
    const std::string endText = "addresses end at 0x" + Hex(layout.end, 8) + ")";
    const std::string before = Snapshot();
    for (const Road& road : Roads()) {
        if (road.eventDevicesOnly && !facts.eventController) continue;
        for (const Case c : road.refuses) {
            const unsigned address = addresses.at(c);
            const std::string file = folder + "/at" + Hex(address) + ".mot";
            platform::testing::WriteFile(file, ProgramAt(address));
            const std::string line = road.line(address, file);
            SCOPED_TRACE(std::string(road.name) + " in " + Name(c) + ": " + line);
            const std::string said = Line(line, host::Outcome::Failed);
            bool named = false;
            for (const std::string& text : texts.at(c)) named = named || said.find(text) != std::string::npos;
            EXPECT_TRUE(named) << said;
            // One end for the device, and no other limit named.
            EXPECT_EQ(std::string::npos, said.find("address space")) << said;
            for (size_t at = said.find("addresses end at"); at != std::string::npos;
                 at = said.find("addresses end at", at + 1))
                EXPECT_EQ(0, said.compare(at, endText.size(), endText)) << said;
            EXPECT_EQ(before, Snapshot());
        }
    }
}

class AddressCensusWalk : public ConsoleOnBoard {};

// The table names every road: a console command is a road of the table or is known to take no
// address; so is every command the command window offers on a channel device and on an event device.
TEST_F(AddressCensusWalk, EveryCommandThatTakesAnAddressIsARoadOfTheTable) {
    std::set<std::string> roads;
    for (const Road& road : Roads()) {
        std::istringstream words(road.name);
        std::string first, second;
        words >> first >> second;
        roads.insert(first == "cmd" ? "cmd " + second : first);
    }
    Plug("B1X-104", "walk", 0);
    std::istringstream help(Line("help"));
    for (std::string line; std::getline(help, line);) {
        // A command's line starts two blanks in; the lines its help runs on to start further in.
        if (line.rfind("  ", 0) != 0 || line.size() < 3 || line[2] == ' ') continue;
        std::istringstream words(line);
        std::string name;
        words >> name;
        EXPECT_TRUE(roads.count(name) || kNoAddress.count(name)) << "a console command outside the census: " << line;
    }
    // The command window's commands, which a connected target offers.
    for (const auto& [group, section] : {std::pair<const char*, const char*>{"B1X-100", "B1X-104"}, {"B1X-100", "B1X-108E"}}) {
        CloseSession();
        Plug(section, std::string("walk-") + section, 0, group);
        Line("connect");
        std::istringstream commands(Line("cmd help"));
        for (std::string line; std::getline(commands, line);) {
            std::istringstream words(line);
            std::string name, abbreviation;
            if (!(words >> name >> abbreviation)) continue;
            abbreviation = abbreviation.substr(1, abbreviation.size() - 2); // "(bcs)"
            const bool takesAddress = line.find("address") != std::string::npos;
            EXPECT_TRUE(!takesAddress || roads.count("cmd " + abbreviation) || kWindowFinders.count(abbreviation))
                << "a command-window command outside the census: " << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(InstalledDevices, AddressCensus, ::testing::ValuesIn(InstalledDevices()),
                         [](const ::testing::TestParamInfo<Device>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace
