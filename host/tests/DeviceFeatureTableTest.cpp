// Every installed device runs every feature it offers: one row per device of the installed device
// files (each file the Emulator Setting sheet reads), each feature run through the target's
// interfaces to a stop the simulated board makes. The program is the same small loop for every
// device, put at the start of its program flash: a call of a routine, a no-operation after it and
// a jump back.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cctype>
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
#include "host/tests/InstalledDevices.h"
#include "host/tests/TextChecks.h"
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

using namespace hosttest;

// Eight lower-case hexadecimal digits, as the command window's listings write an address.
std::string LowerHex(unsigned value) {
    std::string text = Hex(value, 8);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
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
        // The run worker of the last request may still be ending ("Command not ready"): the IDE tries
        // again then.
        HRESULT hr = exec->GoToAddresses(0, &list, 1, 0);
        for (int tries = 0; hr == HRESULT(0x80042002) && tries < 500; ++tries) {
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
        // The command window lists it in one address layout on every device.
        EXPECT_TRUE(Has(Line("cmd bcd"), "Enable  Address=H'" + LowerHex(f.base + kAfterCall) + " pcbefore\n"));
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
        EXPECT_TRUE(Has(Line("cmd evd"), "Event A : address H'" + LowerHex(f.base + kAfterCall) + " mask 0 data H'12"))
            << "the event is listed";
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
