// Every road on which a user gives an address, on every installed device: an address in a gap
// between its areas, past its last address, in the emulator's own area, in its I/O registers and,
// on a device with an E2 data flash, in that while the program runs; the memory-extension commands
// on a device in its memory-space expansion. Each road that refuses the case says so with the one
// text of that case, and the refusal changes nothing: memory, registers, the breakpoint list and
// the break conditions stay as they were. The walk over the console's and the command window's
// commands holds the table: a command that takes an address and is not a road of the table fails it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/ComUtils.h"
#include "host/tests/ConsoleBoardSupport.h"
#include "host/tests/DeviceModes.h"
#include "host/tests/InstalledDevices.h"
#include "host/tests/TextChecks.h"
#include "platform/afx/PropertySheet.h"
#include "platform/com/BStr.h"
#include "platform/ide/Target.h"
#include "platform/ide/TargetServers.h"
#include "platform/testing/TempRoot.h"

namespace {

using namespace hosttest;

enum class Case { Gap, PastEnd, EmulatorArea, IoRegisters, E2Running };

const char* Name(Case c) {
    switch (c) {
    case Case::Gap: return "a gap";
    case Case::PastEnd: return "past the end";
    case Case::EmulatorArea: return "the emulator's area";
    case Case::IoRegisters: return "the I/O registers";
    case Case::E2Running: return "the E2 data flash while the program runs";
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

// Which devices a road is offered on: every device, the event-controller devices, or a device in its
// memory-space expansion (the memory-extension commands, which name a bank).
enum class Offered { Always, EventDevices, Expansion, StartStop };

// A road: the console line that gives it the address, the cases it refuses (the others it takes: the
// device has memory there), and where it is offered. A road through a sheet has the sheet's script,
// which types the address; the refusal is the sheet's, and the line that opened it is done.
// What the road does at the address: the description census judges each road by what the memory
// there takes.
enum class Use { Read, Write, Breakpoint, Condition, Event, ProgramCounter };

struct Road {
    const char* name;
    Use use;
    std::function<std::string(unsigned address, const std::string& file)> line;
    std::set<Case> refuses;
    Offered offered = Offered::Always;
    std::function<void(platform::DialogActor&, unsigned address)> sheet = nullptr;
};

const std::set<Case> kNoMemory = {Case::Gap, Case::PastEnd, Case::E2Running};
const std::set<Case> kNoWrite = {Case::Gap, Case::PastEnd, Case::EmulatorArea, Case::E2Running};
const std::set<Case> kNoBreakpoint = {Case::Gap, Case::PastEnd, Case::EmulatorArea, Case::IoRegisters,
                                      Case::E2Running};
// A memory-extension command's line on bank 0 and offset bit 0: the command, the address it is
// given and the words that follow it.
std::string Extension(const char* command, const std::string& rest) {
    return std::string("cmd ") + command + " 0 0 " + rest;
}

// The sheet of break condition 1 (the event devices' and the channel devices' alike): its address,
// no longer "Don't care", typed and OK pressed.
void ConditionSheet(platform::DialogActor& sheet, unsigned address) {
    constexpr int kDontCare = 1135, kAddress = 1001;
    sheet.Check(kDontCare, 0).Type(kAddress, Hex(address)).Click(IDOK);
}

const std::set<Case> kNoCondition = {Case::Gap, Case::PastEnd, Case::IoRegisters};
// Where no program runs: no memory, the I/O registers and the emulator's own firmware and work RAM.
const std::set<Case> kNoProgram = {Case::Gap, Case::PastEnd, Case::EmulatorArea, Case::IoRegisters};

// The Event Setting window of the event devices: event A's address typed, OK pressed.
void EventWindow(platform::DialogActor& window, unsigned address) {
    constexpr int kAddressA = 1256;
    window.Type(kAddressA, Hex(address)).Click(IDOK);
}

// The Start/Stop Function Setting window: the start function on, at the address, OK pressed.
void StartStopWindow(platform::DialogActor& window, unsigned address) {
    constexpr int kStartEnable = 1227, kStartSymbol = 1001;
    window.Check(kStartEnable, 1).Type(kStartSymbol, Hex(address)).Click(IDOK);
}

const std::vector<Road>& Roads() {
    static const std::vector<Road> roads = {
        {"memory", Use::Read, [](unsigned a, const std::string&) { return "memory " + At(a) + " 4"; }, kNoMemory},
        {"search", Use::Read, [](unsigned a, const std::string&) { return "search " + At(a) + " " + At(a + 3) + " 0x5A"; }, kNoMemory},
        {"compare", Use::Read, [](unsigned a, const std::string&) { return "compare " + At(a) + " " + At(a + 3) + " 0x600"; }, kNoMemory},
        {"compare (second range)", Use::Read, [](unsigned a, const std::string&) { return "compare 0x600 0x603 " + At(a); }, kNoMemory},
        {"copy", Use::Read, [](unsigned a, const std::string&) { return "copy " + At(a) + " " + At(a + 3) + " 0x600"; }, kNoMemory},
        {"copy (destination)", Use::Write, [](unsigned a, const std::string&) { return "copy 0x600 0x603 " + At(a); }, kNoWrite},
        {"fill", Use::Write, [](unsigned a, const std::string&) { return "fill " + At(a) + " 4 0x5A"; }, kNoWrite},
        {"write", Use::Write, [](unsigned a, const std::string&) { return "write " + At(a) + " 0x5A"; }, kNoWrite},
        {"download", Use::Write, [](unsigned, const std::string& file) { return "download " + file; }, kNoWrite},
        {"break", Use::Breakpoint, [](unsigned a, const std::string&) { return "break " + At(a); }, kNoBreakpoint},
        {"cmd bp", Use::Breakpoint, [](unsigned a, const std::string&) { return "cmd bp " + At(a); }, kNoBreakpoint},
        {"cmd be", Use::Breakpoint, [](unsigned a, const std::string&) { return "cmd be " + At(a) + " enable"; }, kNoBreakpoint},
        {"cmd bcs", Use::Condition, [](unsigned a, const std::string&) { return "cmd bcs address " + At(a); }, kNoCondition},
        {"column", Use::Condition, [](unsigned a, const std::string&) { return "column click disassembly " + At(a); }, kNoCondition},
        {"breakitem", Use::Condition, [](unsigned, const std::string&) { return "breakitem edit 1 0"; }, kNoCondition,
         Offered::Always, ConditionSheet},
        {"cmd evs", Use::Event, [](unsigned a, const std::string&) { return "cmd evs eva address " + At(a) + " access byte w"; },
         {Case::Gap, Case::PastEnd}, Offered::EventDevices},
        {"breakitem (events)", Use::Event, [](unsigned, const std::string&) { return "breakitem edit 2 0"; },
         {Case::Gap, Case::PastEnd}, Offered::EventDevices, EventWindow},
        {"registers PC", Use::ProgramCounter, [](unsigned a, const std::string&) { return "registers PC " + At(a); },
         {Case::Gap, Case::PastEnd, Case::EmulatorArea, Case::IoRegisters, Case::E2Running}},
        {"startstop", Use::ProgramCounter, [](unsigned, const std::string&) { return "startstop"; }, kNoProgram, Offered::StartStop,
         StartStopWindow},
        {"cmd mde", Use::Read, [](unsigned a, const std::string&) { return Extension("mde", At(a) + " 4"); },
         {Case::Gap, Case::PastEnd}, Offered::Expansion},
        {"cmd mie", Use::Read, [](unsigned a, const std::string&) { return Extension("mie", At(a) + " " + At(a + 3) + " 5A"); },
         {Case::Gap, Case::PastEnd}, Offered::Expansion},
        {"cmd mce", Use::Read, [](unsigned a, const std::string&) { return Extension("mce", At(a) + " " + At(a + 3) + " 0x600"); },
         {Case::Gap, Case::PastEnd}, Offered::Expansion},
        {"cmd mce (second range)", Use::Read, [](unsigned a, const std::string&) { return Extension("mce", "0x600 0x603 " + At(a)); },
         {Case::Gap, Case::PastEnd}, Offered::Expansion},
        {"cmd mfe", Use::Write, [](unsigned a, const std::string&) { return Extension("mfe", At(a) + " " + At(a + 3) + " 5A"); },
         {Case::Gap, Case::PastEnd, Case::EmulatorArea}, Offered::Expansion},
        {"cmd mve", Use::Read, [](unsigned a, const std::string&) { return Extension("mve", At(a) + " " + At(a + 3) + " 0x600"); },
         {Case::Gap, Case::PastEnd}, Offered::Expansion},
        {"cmd mve (destination)", Use::Write, [](unsigned a, const std::string&) { return Extension("mve", "0x600 0x603 " + At(a)); },
         {Case::Gap, Case::PastEnd, Case::EmulatorArea}, Offered::Expansion},
    };
    return roads;
}

// The console's commands that take no address, and the command window's that find an address only
// among the conditions set (clear, enable) or show what is set: none of them writes at an address.
const std::set<std::string> kNoAddress = {
    "echo", "help", "log", "board", "connect", "disconnect", "quit", "exit", "go", "step", "halt", "wait",
    "reset", "statusbar", "breakwindow", "trace", "status", "menu", "project",
    "dialog", "cmd", "macro", "fails", "channel", "unplug", "plug",
};

// The command window's commands whose address only finds a breakpoint or condition that is set (the
// breakpoint's clear, the condition's clear and enable): where none stands there is nothing to find.
const std::set<std::string> kWindowFinders = {"bc", "bcc", "bce"};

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

using Texts = std::map<Case, std::vector<std::string>>;

// The one text of each case, the device's end being `end`.
Texts TextsOf(unsigned end) {
    return {
        {Case::Gap, {"(none of its memory areas holds it)"}},
        {Case::PastEnd, {"(its addresses end at 0x" + Hex(end, 8) + ")"}},
        {Case::EmulatorArea, {"emulator keeps for itself"}},
        {Case::IoRegisters, {"I/O registers"}},
    };
}

// The E2 data flash under the running program has no one text: each road says its own reason. It is
// not there to read (nor for the command window's breakpoints, which read it) while the program runs,
// and not to be changed; no breakpoint stands in it at any time, as in any data flash; and the
// download and the register line take nothing while the program runs.
std::vector<std::string> E2RunningTexts(const Road& road) {
    static const std::map<std::string, std::string> texts = {
        {"memory", "Not currently available"},
        {"search", "Not currently available"},
        {"compare", "Not currently available"},
        {"compare (second range)", "Not currently available"},
        {"copy", "Not currently available"},
        {"cmd bp", "Not currently available"},
        {"cmd be", "Not currently available"},
        {"copy (destination)", "The E2 data flash area can not be changed while program is runnning."},
        {"fill", "The E2 data flash area can not be changed while program is runnning."},
        {"write", "The E2 data flash area can not be changed while program is runnning."},
        {"download", "the program is running: halt first"},
        {"registers PC", "the program is running: halt first"},
        {"break", "takes no breakpoint: it is in the data flash"},
    };
    const auto it = texts.find(road.name);
    if (it == texts.end()) ADD_FAILURE() << road.name << " refuses the E2 data flash under the running program: its text?";
    return {it == texts.end() ? std::string("?") : it->second};
}

class CensusOnBoard : public ConsoleOnBoard {
protected:
    // The device with a memory-space expansion, connected in its 4MB mode through the sheet.
    const Device kExpanded{"B1X__L", "B1X-L40"};
    void ConnectInTheExpansion(const std::string& folderName) {
        constexpr int kProcessorModeList = 2685, kMemorySpaceList = 2686;
        Plug(kExpanded.name, folderName, 0, kExpanded.group);
        platform::testing::WriteFile(folder + "/DefaultSession.ini", "[EMULATOR_SETTING]\r\nHIDE_DIALOG=0\r\n");
        ui.OnDialog([this](platform::DialogActor& sheet) {
            sheet.Pick(1003, "B1X/L").Pick(1222, kExpanded.name);
            ::SendMessageA(sheet.Window(), PSM_SETCURSEL, 2, 0);
            sheet.Pick(kProcessorModeList, "Memory Expansion Mode").Pick(kMemorySpaceList, "4MB Mode");
            sheet.Click(IDOK);
        });
        Line("connect");
    }
    // What the user sees of the target: a change to any of it is a refused line that changed
    // something. While the program runs its registers move on their own.
    std::string Snapshot(bool running = false) {
        return Line("memory 0x600 16") + (running ? "" : Line("registers")) + Line("break list") + Line("cmd bcd");
    }
    // What a road said: the console's answer, the target's lines in the IDE's output window and the
    // boxes it showed.
    std::string Said(const Road& road, const std::string& line, unsigned address) {
        {
            std::lock_guard<std::mutex> hold(hearing);
            heard.clear();
        }
        session->ide.host.SetOutputEcho([this](const std::string& text) {
            std::lock_guard<std::mutex> hold(hearing);
            heard += text + "\n";
        });
        if (road.sheet)
            ui.OnDialog([&road, address](platform::DialogActor& d) {
                road.sheet(d, address);
                // A refused address keeps the sheet open: the user gives up.
                if (d.IsOpen() && IsWindowVisible(d.Window())) d.Click(IDCANCEL);
            });
        const size_t boxes = ui.Boxes().size();
        std::string said = Line(line, road.sheet ? host::Outcome::Done : host::Outcome::Failed);
        session->ide.host.SetOutputEcho(nullptr);
        for (size_t i = boxes; i < ui.Boxes().size(); ++i)
            said += ui.Boxes()[i].text + "\n";
        std::lock_guard<std::mutex> hold(hearing);
        return said + heard;
    }
    // Every road offered in each of the cases given that it refuses, at the case's address: refused
    // with the case's text, naming no other end than the device's, and changing nothing.
    void Walk(const std::map<Case, unsigned>& addresses, unsigned end, const std::function<bool(const Road&)>& offered,
              bool running = false) {
        const Texts texts = TextsOf(end);
        const std::string endText = "addresses end at 0x" + Hex(end, 8) + ")";
        const std::string before = Snapshot(running);
        for (const Road& road : Roads()) {
            if (!offered(road)) continue;
            for (const Case c : road.refuses) {
                if (!addresses.count(c)) continue;
                const unsigned address = addresses.at(c);
                const std::string file = folder + "/at" + Hex(address) + ".mot";
                platform::testing::WriteFile(file, ProgramAt(address));
                const std::string line = road.line(address, file);
                SCOPED_TRACE(std::string(road.name) + " in " + Name(c) + ": " + line);
                const std::string said = Said(road, line, address);
                bool named = false;
                for (const std::string& text : c == Case::E2Running ? E2RunningTexts(road) : texts.at(c))
                    named = named || said.find(text) != std::string::npos;
                EXPECT_TRUE(named) << said;
                EXPECT_EQ(std::string::npos, said.find("address space")) << said;
                for (size_t at = said.find("addresses end at"); at != std::string::npos;
                     at = said.find("addresses end at", at + 1))
                    EXPECT_EQ(0, said.compare(at, endText.size(), endText)) << said;
                EXPECT_EQ(before, Snapshot(running));
            }
        }
    }

    std::mutex hearing;
    std::string heard;
};

class AddressCensus : public CensusOnBoard, public ::testing::WithParamInterface<Device> {};

TEST_P(AddressCensus, EveryRoadRefusesWithTheOneTextOfItsCaseAndChangesNothing) {
    const Device& device = GetParam();
    const Facts facts(device);
    const Layout layout = LayoutOf(device);
    Plug(device.name, "census", 0, device.group);
    Line("connect");
    Line("write 0x600 1 2 3 4 5 6 7 8");
    const bool startStop = HexKey(facts.file, device.name, "SUPPORT START STOP FUNC") == 1;
    const auto here = [&](const Road& road) {
        return road.offered == Offered::Always || (road.offered == Offered::EventDevices && facts.eventController) ||
               (road.offered == Offered::StartStop && startStop);
    };
    Walk({{Case::Gap, layout.gap},
          {Case::PastEnd, layout.end + 1},
          {Case::EmulatorArea, layout.emulator},
          {Case::IoRegisters, layout.io}},
         layout.end, here);
    if (!facts.e2.present) return;
    // The E2 data flash under the running program: its bytes as they stood before the run.
    platform::testing::WriteFile(folder + "/loop.mot", Program(facts));
    Line("download " + folder + "/loop.mot");
    Line("reset");
    const std::string e2 = "memory " + At(facts.e2.start) + " 4";
    Line("write " + At(facts.e2.start) + " 0x11 0x22 0x33 0x44");
    const std::string stored = Line(e2);
    Line("go");
    Walk({{Case::E2Running, facts.e2.start}}, layout.end, here, true);
    Line("halt");
    EXPECT_EQ(stored, Line(e2));
}

// The memory-extension commands, on a device in its memory-space expansion (whose range reaches
// 0xEFFFFF in its 4MB mode): each is refused with the one text of its case and changes nothing.
TEST_F(CensusOnBoard, TheMemoryExtensionCommandsInTheExpansion) {
    const Device device = kExpanded;
    const Layout layout = LayoutOf(device);
    constexpr unsigned kExpansionEnd = 0xEFFFFF;
    ConnectInTheExpansion("census-expansion");
    Line("write 0x600 1 2 3 4 5 6 7 8");
    ASSERT_NE(std::string::npos, Line("cmd mde 0 0 0x600 4").find("01 02 03 04")) << "not in the expansion";
    // The expansion's range reaches over the flash (the firmware's place in it included), where the
    // board refuses a write itself: the emulator's area here is its work RAM.
    constexpr unsigned kWorkRam = 0x400;
    Walk({{Case::Gap, layout.gap}, {Case::PastEnd, kExpansionEnd + 1}, {Case::EmulatorArea, kWorkRam}},
         kExpansionEnd, [](const Road& road) { return road.offered == Offered::Expansion; });
}

// In the expansion the flash's blocks, and the flash and the expansion's memory, adjoin: a read that
// runs on from one into the next is served, and so is a step at an instruction whose bytes do. The
// flash stays the flash when the expansion shows another bank.
TEST_F(CensusOnBoard, AReadAndAStepRunOnFromTheFlashIntoTheExpansion) {
    ConnectInTheExpansion("census-expansion-step");
    const std::string vectors = Line("memory 0xFFFE0 32");
    for (const char* line : {"memory 0x7FFF8 16", "memory 0xBFFF8 16", "memory 0xFFFF8 16"})
        EXPECT_NE(std::string::npos, Line(line).find("FF FF FF FF FF FF FF FF")) << line;
    Line("registers PC 0xFFFFE");
    Line("step into");
    Line("cmd mde 3 1 0x100000 4");
    EXPECT_EQ(vectors, Line("memory 0xFFFE0 32"));
}

// One session, two devices: the expansion's processor mode of the first is not the second's, whose
// addresses still end where its own memory does.
TEST_F(CensusOnBoard, TheNextDeviceOfTheSessionHasNoneOfTheExpansionsAddresses) {
    ConnectInTheExpansion("census-expansion-first");
    ASSERT_NE(std::string::npos, Line("cmd mde 0 0 0x600 4").find("00000600")) << "not in the expansion";
    Unplug();
    // The component stays loaded between the two, as it does through a zorhost session.
    Plug("B1X-108E", "census-expansion-next", 0);
    Line("connect");
    // The top of its flash is the emulator's own: the expansion's ranges would take it for the user's.
    const std::string said = Line("break 0x1F000", host::Outcome::Failed);
    EXPECT_NE(std::string::npos, said.find("0x0001F000")) << said;
    EXPECT_NE(std::string::npos, Line("break list").find("(empty)"));
}

// The IDE's calls that the console does not make: the memory-read server's range test and run to
// cursor. Each refuses the cases it cannot serve with the case's text, which the target's refusal
// carries itself (through the IDE's error texts), changes nothing, and takes an address with memory.
class IdeCallCensus : public CensusOnBoard, public ::testing::WithParamInterface<Device> {
protected:
    template <class Face> Face* Server(REFIID id) {
        IUnknown* server = session->ide.host.FindServer(id);
        void* face = nullptr;
        if (!server || FAILED(server->QueryInterface(id, &face))) return nullptr;
        return static_cast<Face*>(face);
    }
    std::string TextOf(HRESULT hr) {
        BSTR text = nullptr;
        session->ide.errors.GetErrorText(hr, &text);
        const std::string said = platform::BstrToAnsi(text);
        SysFreeString(text);
        return said;
    }
    HRESULT GoTo(unsigned address) {
        auto* exec = Server<IZTExec2>(IID_IZTExec2);
        if (!exec) return E_FAIL;
        CDWordArray addresses;
        addresses.Add(address);
        VARIANT list;
        VariantInit(&list);
        CComUtils::DWordArrayToVariant(&addresses, &list);
        const HRESULT hr = exec->GoToAddresses(0, &list, 1, 0);
        VariantClear(&list);
        return hr;
    }
};

TEST_P(IdeCallCensus, TheRangeTestAndRunToCursorRefuseWithTheTargetsTextAndTakeMemory) {
    const Device& device = GetParam();
    const Facts facts(device);
    const Layout layout = LayoutOf(device);
    Plug(device.name, "census-ide", 0, device.group);
    Line("connect");
    platform::testing::WriteFile(folder + "/loop.mot", Program(facts));
    Line("download " + folder + "/loop.mot");
    Line("reset");
    const Texts texts = TextsOf(layout.end);
    auto names = [&](const std::string& said, Case c) {
        for (const std::string& text : texts.at(c))
            if (said.find(text) != std::string::npos) return true;
        return false;
    };
    auto* read = Server<IZTMemoryRead>(IID_IZTMemoryRead);
    ASSERT_NE(nullptr, read);
    const std::string before = Snapshot();
    for (const auto& [c, address] : std::map<Case, unsigned>{{Case::Gap, layout.gap},
                                                               {Case::PastEnd, layout.end + 1},
                                                               {Case::EmulatorArea, layout.emulator},
                                                               {Case::IoRegisters, layout.io}}) {
        SCOPED_TRACE(std::string(Name(c)) + " at 0x" + Hex(address));
        // The range test is of memory: the I/O registers and the emulator's area have it.
        BOOL valid = 7;
        const HRESULT range = read->CheckRange(address, 4, &valid);
        const bool noMemory = c == Case::Gap || c == Case::PastEnd;
        EXPECT_EQ(noMemory ? 0 : 1, valid);
        if (noMemory) {
            EXPECT_TRUE(names(TextOf(range), c)) << TextOf(range);
        }
        // No program runs at any of them: run to cursor there would be a plain go.
        const HRESULT go = GoTo(address);
        EXPECT_TRUE(FAILED(go));
        EXPECT_TRUE(names(TextOf(go), c)) << TextOf(go);
        EXPECT_EQ(before, Snapshot());
    }
    BOOL valid = 0;
    EXPECT_EQ(S_OK, read->CheckRange(0x600, 16, &valid));
    EXPECT_EQ(1, valid);
    EXPECT_EQ(S_OK, GoTo(facts.base + kAfterCall));
    EXPECT_NE(std::string::npos, Line("wait").find("stopped at " + facts.Pc(kAfterCall)));
    // The windows that take a program's address take one where it runs.
    EXPECT_EQ(std::string::npos, Line("registers PC " + facts.At(kRoutine)).find("did not write"));
    EXPECT_NE(std::string::npos, Line("registers").find("PC   " + Hex(facts.base + kRoutine, 6)));
    const size_t boxes = ui.Boxes().size();
    if (HexKey(facts.file, device.name, "SUPPORT START STOP FUNC") == 1) {
        ui.OnDialog([&](platform::DialogActor& window) { StartStopWindow(window, facts.base + kRoutine); });
        Line("startstop");
    }
    if (facts.eventController) {
        ui.OnDialog([](platform::DialogActor& window) { EventWindow(window, 0x600); });
        Line("breakitem edit 2 0");
        EXPECT_NE(std::string::npos, Line("breakwindow 2").find("000600")) << "event A is not at 0x600";
    }
    EXPECT_EQ(boxes, ui.Boxes().size()) << ui.Boxes().back().text;
}

// The memory server's and the breakpoint client's own answers, which the IDE's windows and its
// loader get without the console's help: where the device has no memory, and where the emulator keeps
// memory for itself, each refusal's code has the one text of its case, and nothing changes.
TEST_P(IdeCallCensus, TheMemoryServerAndTheBreakpointClientRefuseWithTheTargetsText) {
    const Device& device = GetParam();
    const Layout layout = LayoutOf(device);
    Plug(device.name, "census-ide-memory", 0, device.group);
    Line("connect");
    Line("write 0x600 1 2 3 4");
    auto* memory = Server<IZTMemoryServer2>(IID_IZTMemoryServer2);
    auto* breaks = Server<IZTPCBreakClient>(IID_IZTPCBreakClient);
    ASSERT_NE(nullptr, memory);
    ASSERT_NE(nullptr, breaks);
    const Texts texts = TextsOf(layout.end);
    const std::string before = Snapshot();
    for (const auto& [c, a] : std::map<Case, unsigned>{
             {Case::Gap, layout.gap}, {Case::PastEnd, layout.end + 1}, {Case::EmulatorArea, layout.emulator}}) {
        SCOPED_TRACE(std::string(Name(c)) + " at 0x" + Hex(a));
        BYTE bytes[4] = {0x5A, 0x5A, 0x5A, 0x5A}, first = 0, second = 0;
        const BYTE mask[1] = {0xFF};
        DWORD at = 0;
        LONG cookie = -1;
        std::vector<std::pair<const char*, HRESULT>> answers = {
            {"WriteMemory", memory->WriteMemory(a, a + 3, 1, bytes)},
            {"FillMemory", memory->FillMemory(a, a + 3, 1, bytes)},
            {"CopyMemory (destination)", memory->CopyMemory(0x600, 0x603, a, 1, 0, 0, 0, 0)},
            {"AddBreakpoint", breaks->AddBreakpoint(a, GUID{}, nullptr, &cookie)},
        };
        if (c != Case::EmulatorArea) {
            answers.push_back({"ReadMemory", memory->ReadMemory(a, a + 3, 1, bytes)});
            answers.push_back({"CopyMemory", memory->CopyMemory(a, a + 3, 0x600, 1, 0, 0, 0, 0)});
            answers.push_back({"CompareMemory", memory->CompareMemory(a, a + 3, 0x600, 1, &first, &second, &at)});
            answers.push_back({"SearchMemory", memory->SearchMemory(a, a + 3, -1, -1, 1, bytes, mask, &at)});
        }
        for (const auto& [call, hr] : answers) {
            EXPECT_TRUE(FAILED(hr)) << call;
            bool named = false;
            for (const std::string& text : texts.at(c)) named = named || TextOf(hr).find(text) != std::string::npos;
            EXPECT_TRUE(named) << call << ": " << TextOf(hr);
        }
    }
    EXPECT_EQ(before, Snapshot());
}

// The Firmware Location page takes a place inside its own limits only where the device has memory
// for the whole firmware: past the B1X-104's flash, or in the B1X-108E's gap below its last block,
// it says why and the page stays. A place a session kept there is not offered again.
TEST_F(CensusOnBoard, TheFirmwareLocationPageTakesOnlyAPlaceWithMemory) {
    constexpr int kProgram = 1001;
    for (const auto& [name, refused, said] :
         {std::tuple<const char*, const char*, const char*>{"B1X-104", "100", "(its addresses end at 0x0000FFFF)"},
          {"B1X-108E", "200", "(none of its memory areas holds it)"}}) {
        SCOPED_TRACE(name);
        CloseSession();
        Plug(name, std::string("census-firmware-") + name, 0);
        platform::testing::WriteFile(folder + "/DefaultSession.ini",
                                     std::string("[EMULATOR_SETTING]\r\nHIDE_DIALOG=0\r\n[FW_LOCATE]\r\nFWADDRESS=") +
                                         refused + "\r\n");
        std::string offered, stayed;
        ui.OnDialog([&](platform::DialogActor& sheet) {
            sheet.Pick(1003, "B1X-100").Pick(1222, name);
            ::SendMessageA(sheet.Window(), PSM_SETCURSEL, 1, 0);
            offered = sheet.Text(kProgram);
            sheet.Type(kProgram, refused).Click(IDOK);
            stayed = sheet.Text(kProgram);
            sheet.Type(kProgram, offered).Click(IDOK);
        });
        const size_t boxes = ui.Boxes().size();
        Line("connect");
        EXPECT_NE(refused, offered) << "the kept place is offered again";
        EXPECT_EQ(refused, stayed) << "the page did not stay";
        ASSERT_LT(boxes, ui.Boxes().size());
        EXPECT_NE(std::string::npos, ui.Boxes()[boxes].text.find(said)) << ui.Boxes()[boxes].text;
        EXPECT_NE(std::string::npos, Line("memory 0x600 4").find("00000600"));
    }
}

// A kept event the device cannot carry is named and not applied, and nothing kept that acts on it
// is applied either: no break combination armed on the event's reset record (address 0, an I/O
// register) that the user never chose.
TEST_F(CensusOnBoard, AKeptEventInAGapArmsNoCombination) {
    Plug("B1X-108E", "census-kept-event", 0);
    Line("connect");
    ui.OnDialog([](platform::DialogActor& window) {
        constexpr int kBreak = 1267;
        window.Pick(kBreak, "Event A");
        EventWindow(window, 0x600);
    });
    Line("breakitem edit 2 0");
    ASSERT_NE(std::string::npos, Line("breakwindow 2").find("Event [A]")) << "not armed";
    Line("disconnect");
    // The session's event A moved into the gap, as an older session or another device left it:
    // "address only, size, access, address, …".
    bool moved = false;
    for (auto& [key, value] : session->ide.data.values) {
        const std::string& name = std::get<4>(key);
        if (name.size() < 11 || name.compare(name.size() - 11, 11, "T_EVENT_EVA") != 0) continue;
        const size_t address = value.find(',', value.find(',', value.find(',') + 1) + 1) + 1;
        value.replace(address, value.find(',', address) - address, "3000");
        moved = true;
    }
    ASSERT_TRUE(moved);
    Line("connect");
    EXPECT_EQ(std::string::npos, Line("breakwindow 2").find("Event [A]"));
}


// ---- The census of the memory description: every installed device in every mode the MCU setting
// page offers it, every area its description and that mode give it, one address each. An address
// where the area takes a use is taken (a write reads back), and one where it does not is refused
// with a reason and changes nothing. The rows come from the installed files, so a new device, mode
// or area joins the census: the devices in their modes and the rows are host/tests/DeviceModes.h's.

// What an area takes, as docs/target-data.md says: read, write (with a read-back), a breakpoint, a
// break condition, an event, the program counter.
struct Takes {
    bool read, write, breakpoint, condition, event, pc;
};

Takes TakesOf(Kind kind, bool channelsWatchChipOnly) {
    switch (kind) {
    case Kind::Io: return {true, true, false, false, true, false};
    case Kind::WorkRam:
    case Kind::FirmwareArea:
    case Kind::FlashPast: return {true, false, false, false, true, false}; // no program runs there
    case Kind::Ram:
    case Kind::Flash: return {true, true, true, true, true, true};
    case Kind::DataFlash:
    case Kind::E2: return {true, true, false, true, true, true};
    case Kind::Expansion: return {true, true, true, !channelsWatchChipOnly, true, true};
    case Kind::BoardRom: return {true, false, false, !channelsWatchChipOnly, true, true};
    case Kind::Gap:
    case Kind::PastEnd: return {false, false, false, false, false, false};
    }
    return {};
}

bool Allows(const Takes& takes, Use use) {
    switch (use) {
    case Use::Read: return takes.read;
    case Use::Write: return takes.write;
    case Use::Breakpoint: return takes.breakpoint;
    case Use::Condition: return takes.condition;
    case Use::Event: return takes.event;
    case Use::ProgramCounter: return takes.pc;
    }
    return false;
}

class DescriptionCensus : public CensusOnBoard, public ::testing::WithParamInterface<DeviceMode> {};

TEST_P(DescriptionCensus, EveryAreaTakesWhatTheDescriptionSaysAndRefusesTheRestWithItsReason) {
    const auto& [device, mode] = GetParam();
    const Facts facts(device);
    Plug(device.name, "description-census", 0, device.group);
    platform::testing::WriteFile(folder + "/DefaultSession.ini",
                                 "[CPU_SELECT]\r\nMCU_GROUP=" + device.group + "\r\nDEVICE=" + device.name +
                                     "\r\nEMUSEL=0\r\n[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n[MCU_SETTING]\r\nPROCESSOR_MODE=" +
                                     std::to_string(mode.processor) + "\r\nMEM_SPACE_EXP_MODE=" +
                                     std::to_string(mode.space) + "\r\nPM13=" + std::to_string(mode.bits[0]) + "\r\nPM10=" +
                                     std::to_string(mode.bits[1]) + "\r\nPRG2=" + std::to_string(mode.bits[2]) +
                                     "\r\nIRON=" + std::to_string(mode.bits[3]) + "\r\n" +
                                     (mode.firmware ? "[FW_LOCATE]\r\nFWADDRESS=" + Hex(mode.firmware, facts.protocol == 3 ? 4 : 3) +
                                                         "\r\n"
                                                   : ""));
    Line("connect");
    const bool chipOnly = facts.protocol == 2 && !facts.eventController;
    const bool startStop = HexKey(facts.file, device.name, "SUPPORT START STOP FUNC") == 1;
    // The roads of the table offered on the device; the memory-extension commands, which name a
    // bank, have a census of their own.
    const auto offered = [&](const Road& road) {
        return road.offered == Offered::Always || (road.offered == Offered::EventDevices && facts.eventController) ||
               (road.offered == Offered::StartStop && startStop);
    };
    const std::vector<std::string> reasons = {"outside the device's memory", "I/O registers", "emulator keeps for itself",
                                              "flash past the program flash",
                                              "read-only memory of the board", "expansion's memory",
                                              "past the processor's program counter"};
    // A refusal names its reason in the console's answer, in the box the target showed (the
    // register window's road has only the box) or in the IDE's output window (the Event column's).
    const auto refused = [&](const std::string& line) {
        const size_t boxes = ui.Boxes().size();
        std::mutex hearing;
        std::string heard;
        session->ide.host.SetOutputEcho([&](const std::string& text) {
            std::lock_guard<std::mutex> hold(hearing);
            heard += text + "\n";
        });
        std::string said = Line(line, host::Outcome::Failed);
        session->ide.host.SetOutputEcho(nullptr);
        for (size_t i = boxes; i < ui.Boxes().size(); ++i)
            said += ui.Boxes()[i].text + "\n";
        std::lock_guard<std::mutex> hold(hearing);
        said += heard;
        bool named = false;
        for (const std::string& reason : reasons) named = named || Has(said, reason);
        EXPECT_TRUE(named) << line << "\n" << said;
    };
    for (const Row& row : RowsOf(device, mode)) {
        Takes takes = TakesOf(row.kind, chipOnly);
        // The board's memory past the program counter's reach (20 bits but on protocol type 3) holds
        // data only: no breakpoint, no program counter.
        if (row.address > (facts.protocol == 3 ? 0xFFFFFFu : 0xFFFFFu)) takes.breakpoint = takes.pc = false;
        const std::string at = At(row.address);
        SCOPED_TRACE(std::string(KindName(row.kind)) + " at " + at);
        const std::string read = "memory " + at + " 1";
        const std::string before = takes.read ? Line(read) : (refused(read), std::string());
        if (row.kind != Kind::Io) {
            if (takes.write) {
                Line("write " + at + " 0x5A");
                EXPECT_TRUE(Has(Line(read), " 5A")) << "the write does not read back";
            } else {
                refused("write " + at + " 0x5A");
                if (takes.read) {
                    EXPECT_EQ(before, Line(read));
                }
            }
        }
        if (takes.breakpoint) {
            const std::string set = Line("break " + at);
            const size_t cookie = set.find("cookie ");
            ASSERT_NE(std::string::npos, cookie) << set;
            Line("break remove " + set.substr(cookie + 7, set.find('\n', cookie) - cookie - 7));
        } else {
            refused("break " + at);
        }
        EXPECT_TRUE(Has(Line("break list"), "(empty)"));
        // The command window's condition and the Event column's click in the disassembly ask one judge.
        const std::string click = "column click disassembly " + at;
        if (takes.condition) {
            Line("cmd bcs address " + Hex(row.address));
            Line("cmd bcc");
            // A click sets the condition and the next clears it (the margin column of the event
            // devices answers with no marks).
            Line(click);
            EXPECT_TRUE(Has(Line("cmd bcd"), "Enable")) << "the click set no condition";
            Line(click);
        } else {
            refused("cmd bcs address " + Hex(row.address));
            refused(click);
        }
        EXPECT_FALSE(Has(Line("cmd bcd"), "Enable")) << "a refused or cleared condition stands";
        const std::string pc = "registers PC " + at;
        if (takes.pc) {
            Line(pc);
            EXPECT_TRUE(Has(Line("registers"), "PC   " + Hex(row.address, 6))) << "the program counter is not there";
        } else {
            // Refused with the reason, and the program counter stays where it was.
            refused(pc);
            EXPECT_FALSE(Has(Line("registers"), "PC   " + Hex(row.address, 6))) << "the program counter moved there";
        }
        if (facts.eventController) {
            const std::string event = "cmd evs eva address " + Hex(row.address) + " access byte w";
            if (takes.event)
                Line(event);
            else
                refused(event);
        }
        // Every other road whose use the area refuses, the sheets and windows included: refused with
        // a reason, and nothing the user sees changes.
        const std::string shown = Snapshot();
        const std::string file = folder + "/at" + Hex(row.address) + ".mot";
        platform::testing::WriteFile(file, ProgramAt(row.address));
        for (const Road& road : Roads()) {
            if (!offered(road) || Allows(takes, road.use)) continue;
            const std::string line = road.line(row.address, file);
            SCOPED_TRACE(std::string(road.name) + ": " + line);
            const std::string said = Said(road, line, row.address);
            bool named = false;
            for (const std::string& reason : reasons) named = named || Has(said, reason);
            EXPECT_TRUE(named) << said;
            EXPECT_EQ(shown, Snapshot());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(InstalledDevicesInEveryMode, DescriptionCensus, ::testing::ValuesIn(DevicesInTheirModes()),
                         [](const ::testing::TestParamInfo<DeviceMode>& info) {
                             std::string name = info.param.device.name + "_" + info.param.mode.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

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

std::string DeviceTestName(const ::testing::TestParamInfo<Device>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(InstalledDevices, AddressCensus, ::testing::ValuesIn(InstalledDevices()), DeviceTestName);
INSTANTIATE_TEST_SUITE_P(InstalledDevices, IdeCallCensus, ::testing::ValuesIn(InstalledDevices()), DeviceTestName);

} // namespace
