// Every installed device runs every feature it offers: one row per device of the installed device
// files (each file the Emulator Setting sheet reads), each feature run through the target's
// interfaces to a stop the simulated board makes. The program is the same small loop for every
// device, put at the start of its program flash: a call of a routine, a no-operation after it and
// a jump back.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/ComUtils.h"
#include "host/Console.h"
#include "host/tests/ConsoleBoardSupport.h"
#include "platform/ide/Target.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/usb/QiroUsb.h"
#include "platform/afx/Wnd.h"
#include "platform/win/PathMap.h"
#include "platform/win/Profile.h"
#include "platform/win/Thread.h"
#include "sim/SimulatedBoard.h"

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string Hex(unsigned value, int digits = 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// ---- what the installed device files say of a device

std::string Key(const std::string& file, const std::string& section, const std::string& key) {
    char value[512] = {};
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, file.c_str());
    return value;
}

unsigned HexKey(const std::string& file, const std::string& section, const std::string& key, unsigned fallback = 0) {
    const std::string text = Key(file, section, key);
    return text.empty() ? fallback : unsigned(std::strtoul(text.c_str(), nullptr, 16));
}

struct Area {
    bool present = false;
    unsigned start = 0, end = 0;
};

Area AreaKey(const std::string& file, const std::string& section, const std::string& key, const char* format) {
    Area area;
    int flag = 0;
    if (std::sscanf(Key(file, section, key).c_str(), format, &flag, &area.start, &area.end) == 3) area.present = flag == 1;
    return area;
}

struct Device {
    std::string group, name;
};
void PrintTo(const Device& d, std::ostream* out) {
    *out << d.group << "/" << d.name;
}

// The devices of each device file of the installation that the Emulator Setting sheet offers (its
// description format, and a device list).
std::vector<Device> InstalledDevices() {
    std::vector<std::string> files;
    if (DIR* dir = opendir(platform::testing::BinDir().c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cnf") == 0) files.push_back(name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    std::vector<Device> devices;
    for (const std::string& file : files) {
        const std::string path = platform::testing::BinDir() + "/" + file;
        if (Key(path, "Tarnex ZOR4 TARGET", "FILE VERSION") != "2.00") continue;
        std::istringstream names(Key(path, "Tarnex ZOR4 TARGET", "CPU NAME"));
        for (std::string name; names >> name;)
            devices.push_back({file.substr(0, file.size() - 4), name});
    }
    return devices;
}

// What the row needs of a device's description: where its program goes and which memories it has.
struct Facts {
    std::string file;
    int protocol = 0;
    bool eventController = false;
    unsigned base = 0;     // the program's first byte: the first program-flash block
    unsigned vector = 0;   // the reset vector (SET ADDR7)
    bool firmwareVector = false; // the vector lies in the firmware's own area (protocol type 0)
    int pcDigits = 6;
    Area dataFlash, e2, flash;

    explicit Facts(const Device& device) : file(platform::testing::BinDir() + "/" + device.group + ".cnf") {
        const std::string& s = device.name;
        protocol = int(HexKey(file, s, "PROTOCOL TYPE"));
        const std::string fif = platform::testing::BinDir() + "/" + Key(file, s, "FIRM NAME");
        const std::string fifPath = fif.substr(0, fif.size() - 4) + ".fif";
        eventController = HexKey(fifPath, "FirmInf", "SWTI") != 0 || HexKey(fifPath, "FirmInf", "MINI_SWTI") != 0;
        dataFlash = AreaKey(file, s, "DATF INF", "%x %x %x");
        e2 = AreaKey(file, s, "E2FLASH INF", "%d %x %x");
        if (e2.present) {
            // The block layout without ECC gives the end.
            unsigned size = 0, count = 0;
            if (std::sscanf(Key(file, s, "E2FlashEccNone").c_str(), "%u %u", &size, &count) == 2)
                e2.end = e2.start + size * count - 1;
        }
        flash = AreaKey(file, s, "FLAS INF", "%x %x %x");
        base = ~0u;
        for (unsigned i = 0; i < HexKey(file, s, "FLASHBLOCK"); ++i) {
            const unsigned top = HexKey(file, s, "TOP TABLE" + std::to_string(i), ~0u);
            const bool inDataFlash = dataFlash.present && top >= dataFlash.start && top <= dataFlash.end;
            if (top >= flash.start && !inDataFlash) base = std::min(base, top);
        }
        vector = HexKey(file, s, "SET ADDR7", 0xFFFC);
        const Area firmware = AreaKey(file, s, "ASE1 INF", "%x %x %x");
        firmwareVector = protocol == 0 && firmware.present && vector >= firmware.start && vector <= firmware.end;
    }
    std::string Pc(unsigned offset) const { return "PC=" + Hex(base + offset, pcDigits); }
    std::string At(unsigned offset) const { return "0x" + Hex(base + offset); }
};

// The program: at the base a no-operation, a call of the routine at base + 0x10, a no-operation
// (base + 5) and a jump back to the base; the routine is two no-operations and a return.
constexpr unsigned kCall = 1, kAfterCall = 5, kRoutine = 0x10;
std::vector<unsigned char> LoopBytes(unsigned base) {
    const unsigned routine = base + kRoutine;
    return {0x04, 0xFD, (unsigned char)(routine), (unsigned char)(routine >> 8), (unsigned char)(routine >> 16),
            0x04, 0xFE, 0xF8};
}
const std::vector<unsigned char> kRoutineBytes = {0x04, 0x04, 0xF3};

std::string S2(unsigned address, const std::vector<unsigned char>& bytes) {
    unsigned sum = unsigned(bytes.size() + 4) + (address >> 16 & 0xFF) + (address >> 8 & 0xFF) + (address & 0xFF);
    std::string line = "S2" + Hex(unsigned(bytes.size() + 4), 2) + Hex(address, 6);
    for (unsigned char b : bytes) {
        line += Hex(b, 2);
        sum += b;
    }
    return line + Hex(~sum & 0xFF, 2) + "\r\n";
}

std::vector<unsigned char> VectorBytes(const Facts& f) {
    return {(unsigned char)(f.base), (unsigned char)(f.base >> 8), (unsigned char)(f.base >> 16)};
}

std::string Program(const Facts& f) {
    return S2(f.base, LoopBytes(f.base)) + S2(f.base + kRoutine, kRoutineBytes) +
           (f.firmwareVector ? "" : S2(f.vector, VectorBytes(f))) + "S804000000FB\r\n";
}

std::string MemoryLine(unsigned address, const std::vector<unsigned char>& bytes) {
    std::string line = Hex(address, 8) + " ";
    for (unsigned char b : bytes)
        line += " " + Hex(b, 2);
    return line + "\n";
}

// ---- the row

class DeviceFeatureTable : public hosttest::ConsoleOnBoard, public ::testing::WithParamInterface<Device> {
protected:
    void SetUp() override {
        // A stop that does not come fails its row in seconds.
        setenv("ZOR_STOP_WAIT_MS", "3000", 0);
        const Device& d = GetParam();
        facts = std::make_unique<Facts>(d);
        ASSERT_NE(~0u, facts->base) << "no program flash";
        Plug(d.name, "row", 0, d.group);
        settings = folder + "/DefaultSession.ini";
        platform::testing::WriteFile(folder + "/loop.mot", Program(*facts));
    }
    void TearDown() override {
        if (HasFailure()) std::cout << "---- what the console said\n" << transcript << "----\n";
        Unplug();
    }
    std::string Line(const std::string& line, host::Outcome expected = host::Outcome::Done) {
        host::Outcome outcome = host::Outcome::Done;
        const std::string said = Try(line, outcome);
        EXPECT_EQ(expected, outcome) << line << "\n" << said;
        return said;
    }
    std::string Try(const std::string& line, host::Outcome& outcome) {
        if (line == "connect") LeaveConnectingToWorker();
        session->out.str("");
        outcome = session->console.RunLine(line);
        transcript += "> " + line + "\n" + session->out.str();
        // Where the first bytes of the I/O area change, the transcript says after which line.
        if (const std::vector<unsigned char> now = Chip(0, 4); now != first) {
            transcript += "(address 0 now" + MemoryLine(0, now).substr(9);
            first = now;
        }
        return session->out.str();
    }
    // Runs the line with the program running, and waits for the stop it should make.
    // With the stop's own lines, which the target writes to the IDE's output.
    std::string RunToStop(const std::string& line) {
        const size_t before = session->ide.host.Output().size();
        std::string said = Line(line);
        said += Line("wait");
        const std::vector<std::string> output = session->ide.host.Output();
        for (size_t i = before; i < output.size(); ++i)
            said += output[i] + "\n";
        return said;
    }
    std::vector<unsigned char> Chip(unsigned address, size_t n) {
        std::vector<unsigned char> bytes(n);
        auto lock = board->Device().Lock();
        board->Chip().Memory().Read(address, bytes.data(), n);
        return bytes;
    }
    // The break-condition channels the device offers: the items of the breakpoint window's tab.
    int OfferedChannels() {
        const std::string items = Line("breakwindow 1");
        int count = 0;
        for (size_t at = items.find("Break condition"); at != std::string::npos;
             at = items.find("Break condition", at + 1))
            ++count;
        return count;
    }
    HRESULT GoTo(unsigned address) {
        IUnknown* server = session->ide.host.FindServer(IID_IZTExec2);
        void* face = nullptr;
        if (!server || FAILED(server->QueryInterface(IID_IZTExec2, &face))) return E_FAIL;
        CDWordArray addresses;
        addresses.Add(address);
        VARIANT list;
        VariantInit(&list);
        CComUtils::DWordArrayToVariant(&addresses, &list);
        IZTExec2* exec = static_cast<IZTExec2*>(face);
        // The run worker of the last request may still be ending: the IDE tries again then.
        HRESULT hr = exec->GoToAddresses(0, &list, 1, 0);
        for (int tries = 0; hr == HRESULT(0x80042001) && tries < 500; ++tries) {
            platform::PumpPostedMessages();
            Sleep(10);
            hr = exec->GoToAddresses(0, &list, 1, 0);
        }
        transcript += "> (go to 0x" + Hex(address) + ")\n";
        VariantClear(&list);
        return hr;
    }

    std::unique_ptr<Facts> facts;
    std::string settings, transcript;
    std::vector<unsigned char> first = {0, 0, 0, 0};
};

TEST_P(DeviceFeatureTable, EachFeatureStopsWhereTheUserAsked) {
    const Facts& f = *facts;
    const std::vector<unsigned char> loop = LoopBytes(f.base);
    const std::string never = "0x" + Hex(f.base + 0x40); // flash the program never reaches

    // Connect, download, read back.
    Line("connect");
    EXPECT_TRUE(Has(Line("download " + folder + "/loop.mot"), " bytes in ")) << "download";
    EXPECT_EQ(MemoryLine(f.base, loop), Line("memory " + f.At(0) + " " + std::to_string(loop.size())));
    EXPECT_EQ(loop, Chip(f.base, loop.size())) << "the program is in the chip";

    // Marks in the I/O area's first bytes, which nothing the user asks for from here on writes.
    const std::vector<unsigned char> marks = {0xA5, 0x5A, 0xC3, 0x3C};
    {
        auto lock = board->Device().Lock();
        board->Chip().Memory().Write(0, marks.data(), marks.size());
    }
    first = marks;
    // A device whose firmware holds the reset vector starts the program at the firmware's own
    // start-up, which the simulated processor does not carry out (it runs the user's program only):
    // its row runs nothing, and says so.
    const bool runs = !f.firmwareVector;
    if (!runs) std::cout << GetParam().name << ": not run: its reset enters the firmware's start-up\n";

    const int channels = OfferedChannels();
    EXPECT_GE(channels, 2);
    // A run of protocol type 0 carries two channels in its run command: it offers no more.
    if (f.protocol == 0) {
        EXPECT_EQ(2, channels);
    }
    if (runs) {
        SCOPED_TRACE("a breakpoint stops the program, and again after a go from it");
        EXPECT_TRUE(Has(Line("reset"), f.Pc(0)));
        Line("break " + f.At(kAfterCall));
        EXPECT_TRUE(Has(RunToStop("go"), "stopped at " + f.Pc(kAfterCall)));
        EXPECT_TRUE(Has(RunToStop("go"), "stopped at " + f.Pc(kAfterCall)));
        Line("break remove -1");
    }
    if (runs) {
        SCOPED_TRACE("steps and a go to an address");
        Line("reset");
        EXPECT_TRUE(Has(Line("step into"), f.Pc(kCall)));
        EXPECT_TRUE(Has(Line("step into"), f.Pc(kRoutine)));
        EXPECT_TRUE(Has(Line("step out"), f.Pc(kAfterCall)));
        // The step over knows the calls of protocol type 3 by their own forms, which the simulated
        // processor (the call forms of the other protocol types only) does not run.
        if (f.protocol != 3) {
            Line("reset");
            Line("step into");
            EXPECT_TRUE(Has(Line("step over"), f.Pc(kAfterCall)));
        } else {
            std::cout << GetParam().name << ": step over a call not run: the board has no protocol type 3 call forms\n";
        }
        Line("reset");
        EXPECT_EQ(S_OK, GoTo(f.base + kRoutine + 1));
        EXPECT_TRUE(Has(Line("wait"), "stopped at " + f.Pc(kRoutine + 1)));
    }
    for (int n = 1; runs && n <= channels; ++n) {
        SCOPED_TRACE("break condition " + std::to_string(n));
        const std::string channel = " channel " + std::to_string(n);
        Line("reset");
        Line("cmd bcs" + channel + " address " + f.At(kAfterCall));
        EXPECT_TRUE(Has(Line("breakwindow 1"), "enabled  0x" + Hex(f.base + kAfterCall, 8)))
            << "the condition is listed";
        const std::string stop = RunToStop("go");
        EXPECT_TRUE(Has(stop, "stopped at " + f.Pc(kAfterCall))) << stop;
        if (!f.eventController) {
            EXPECT_TRUE(Has(stop, "+++:BREAK CONDITION " + std::to_string(n))) << stop;
        }
        Line("cmd bcc" + channel);
        EXPECT_FALSE(Has(Line("breakwindow 1"), "enabled")) << "the condition is cleared";
    }
    if (runs && f.eventController) {
        SCOPED_TRACE("events and trace");
        Line("cmd evs eva address " + f.At(kAfterCall) + " data 0x12 access byte w");
        EXPECT_TRUE(Has(Line("cmd evd"), Hex(f.base + kAfterCall))) << "the event is listed";
        Line("reset");
        Line("break " + f.At(kAfterCall));
        RunToStop("go");
        Line("break remove -1");
        EXPECT_FALSE(Has(Line("trace"), " 0 records")) << "the trace holds the run";
    }
    {
        SCOPED_TRACE("writes into each memory kind, stopped and running");
        struct Kind {
            const char* name;
            unsigned address;
            bool present;
            const char* runningRefusal; // the message a write while running gets, or null when allowed
        };
        const Kind kinds[] = {
            {"RAM", 0x600, true, nullptr},
            {"flash", f.base + 0x30, true, nullptr},
            {"data flash", f.dataFlash.start, f.dataFlash.present,
             "The data flash area can not be changed while program is running."},
            {"E2 data flash", f.e2.start, f.e2.present && f.e2.start >= f.flash.start,
             "The E2 data flash area can not be changed while program is"},
        };
        // An E2 data flash below the program flash is written to the target, which refuses it.
        if (f.e2.present && f.e2.start < f.flash.start)
            std::cout << GetParam().name << ": E2 data flash writes not run: it lies below FLAS INF\n";
        for (const Kind& kind : kinds) {
            if (!kind.present) continue;
            SCOPED_TRACE(kind.name);
            const std::string at = "0x" + Hex(kind.address);
            Line("write " + at + " 0x12 0x34");
            EXPECT_EQ(MemoryLine(kind.address, {0x12, 0x34}), Line("memory " + at + " 2"));
        }
        if (runs) Line("go");
        for (const Kind& kind : kinds) {
            if (!runs || !kind.present) continue;
            SCOPED_TRACE(std::string(kind.name) + " while running");
            const std::string at = "0x" + Hex(kind.address);
            host::Outcome outcome = host::Outcome::Done;
            const std::string said = Try("write " + at + " 0x56", outcome);
            if (f.e2.present && kind.address == f.e2.start) {
                // Nor is the E2 data flash read while the program runs: its bytes are not at hand.
                host::Outcome read = host::Outcome::Done;
                const std::string refused = Try("memory " + at + " 1", read);
                EXPECT_EQ(host::Outcome::Failed, outcome);
                EXPECT_TRUE(Has(said, kind.runningRefusal)) << said;
                EXPECT_EQ(host::Outcome::Failed, read);
                EXPECT_TRUE(Has(refused, "Not currently available")) << refused;
                continue;
            }
            const std::string shown = Line("memory " + at + " 1");
            if (kind.runningRefusal) {
                EXPECT_EQ(host::Outcome::Failed, outcome);
                EXPECT_TRUE(Has(said, kind.runningRefusal)) << said;
                EXPECT_EQ(MemoryLine(kind.address, {0x12}), shown);
            } else {
                // Taken, or refused with its reason: never a refusal that looks like success.
                EXPECT_EQ(outcome == host::Outcome::Done ? 0x56 : 0x12, shown == MemoryLine(kind.address, {0x56}) ? 0x56 : 0x12)
                    << said << shown;
            }
        }
        if (runs) Line("halt");
    }
    {
        SCOPED_TRACE("a Keep Flash connect keeps program, breakpoints, conditions and events");
        if (runs) Line("reset");
        Line("break " + f.At(kAfterCall));
        Line("cmd bcs address " + f.At(kRoutine));
        if (f.eventController) Line("cmd evs eva address " + never + " data 0x34 access byte w");
        const std::string conditions = Line("cmd bcd");
        const std::string events = f.eventController ? Line("cmd evd") : "";
        Line("disconnect");
        // The row of a device that runs nothing connects again as it first did (its Keep Flash
        // connect after a download is refused: the device of protocol type 0 is left at that).
        if (runs) WritePrivateProfileStringA("CPU_SELECT", "EMUSEL", "1", settings.c_str());
        Line("connect");
        if (runs) {
            EXPECT_EQ(MemoryLine(f.base, loop), Line("memory " + f.At(0) + " " + std::to_string(loop.size())));
        }
        EXPECT_EQ(conditions, Line("cmd bcd"));
        if (f.eventController) {
            EXPECT_EQ(events, Line("cmd evd"));
        }
        EXPECT_TRUE(Has(Line("break list"), "0x" + Hex(f.base + kAfterCall, 8))) << "the breakpoint";
        if (runs) {
            Line("reset");
            EXPECT_TRUE(Has(RunToStop("go"), "stopped at " + f.Pc(kRoutine))) << "the condition";
            EXPECT_TRUE(Has(RunToStop("go"), "stopped at " + f.Pc(kAfterCall))) << "the breakpoint";
        }
    }
    EXPECT_EQ(marks, Chip(0, marks.size())) << "nothing wrote into address 0";
}

std::string RowName(const ::testing::TestParamInfo<Device>& info) {
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Installed, DeviceFeatureTable, ::testing::ValuesIn(InstalledDevices()), RowName);

// The installation's device files offer the ten devices of the Emulator Setting sheet.
TEST(DeviceFeatureTableRows, EveryOfferedDeviceHasARow) {
    std::string names;
    for (const Device& d : InstalledDevices())
        names += d.group + "/" + d.name + " ";
    EXPECT_EQ("B1X-100/B1X-104 B1X-100/B1X-102 B1X-100/B1X-108E B1X-100/B1X-106M B1X-300/B1X-316 B1X-300/B1X-304 "
              "B1X-300/B1X-318 B1X__L/B1X-L28 B1X__L/B1X-L40 B1X__L/B1X-L64 ",
              names);
}

} // namespace
