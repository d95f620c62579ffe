// The memory and run requests the IDE makes of the target against faults of the simulated emulator:
// the request fails with the text of its cause, nothing answers success, and the memory a failed
// request may not write stays as it was. A write waits for a flash write-back to end and is then
// carried out.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/Clock.h"
#include "target/core/EmulatorMemory.h"
#include "target/core/tests/RunTestSupport.h"

namespace {
namespace fault_matrix_test {

using namespace runtest;
// Batched with tests that name programs of their own at file scope.
using runtest::kLoop;
using runtest::kStart;
using Bytes = std::vector<BYTE>;

// Two RAM ranges that differ in every byte and hold no 0xFF, one that lies beyond the device, and
// one below its largest address where it has no memory.
constexpr DWORD kFirst = 0x600, kSecond = 0x700, kBeyond = 0x100000, kNoMemory = 0x20000;
// A block of the program flash, and the data flash.
constexpr DWORD kFlash = 0x9000, kDataFlash = 0x2000;
const Bytes kFirstBytes = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                           0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F};
const Bytes kSecondBytes = {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
                            0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F};
// A run whose link stopped answering ends once the worker's recovery has run out its own time-outs:
// about 30 s of the board's clock for an emulator silent for good. The waits for that end are on the
// same clock, with room.
constexpr DWORD kRecoveryMs = 60000;

class FaultMatrixTest : public RunTest {
protected:
    // What a request answered: its result and the text the user is shown for it.
    struct Answer {
        HRESULT hr = S_OK;
        std::string text;
    };
    using Request = std::function<Answer(FaultMatrixTest&, DWORD at)>;
    // The bytes each memory request covers from its address.
    DWORD span = 16;

    Bytes TargetBytes(DWORD address, size_t n) {
        Bytes bytes(n);
        auto hold = device->Lock();
        board->Chip().Memory().Read(address, bytes.data(), n);
        return bytes;
    }
    void SetTargetBytes(DWORD address, const Bytes& bytes) {
        auto hold = device->Lock();
        board->Chip().Memory().Write(address, bytes.data(), bytes.size());
    }
    Answer Result(HRESULT hr) { return {hr, ErrorText(hr)}; }
    // A refusal the target shows in a box answers E_FAIL: the box is its text.
    Answer BoxResult(HRESULT hr, size_t boxesBefore) {
        if (SUCCEEDED(hr) || ui.Boxes().size() == boxesBefore) return Result(hr);
        return {hr, ui.Boxes().back().text};
    }
    IZTPCBreakClient* Breaks() {
        void* face = nullptr;
        IUnknown* server = ide.host.FindServer(IID_IZTPCBreakClient);
        if (server) server->QueryInterface(IID_IZTPCBreakClient, &face);
        return static_cast<IZTPCBreakClient*>(face);
    }
    // A go or step from the program (or from the address beyond the device), as the IDE asks for
    // it; a run that did start is halted, one that began and failed has ended.
    Answer Run(HRESULT (IZTExec2::*call)(), DWORD at) {
        if (!Running()) registers[kPc] = at == kBeyond || at == kNoMemory ? at : kStart;
        const size_t starts = Count(HostEventRunStarting), stops = Count(HostEventRunStopped);
        const size_t boxes = ui.Boxes().size();
        const HRESULT hr = (exec->*call)();
        if (SUCCEEDED(hr)) {
            if (!WaitForStops(stops + 1, 1000)) Halt();
        } else if (Count(HostEventRunStarting) > starts) {
            EXPECT_TRUE(WaitForStops(stops + 1, kRecoveryMs));
        }
        return BoxResult(hr, boxes);
    }

    // A run request with arguments; one that failed has ended its run.
    Answer Ended(const std::function<HRESULT()>& request) {
        const size_t stops = Count(HostEventRunStopped);
        const HRESULT hr = request();
        if (FAILED(hr)) {
            EXPECT_TRUE(WaitForStops(stops + 1, kRecoveryMs));
        }
        return Result(hr);
    }

    // The requests that start a run, and the CPU reset.
    static std::vector<std::pair<const char*, Request>> RefusableRuns() {
        auto run = [](HRESULT (IZTExec2::*call)()) {
            return [call](FaultMatrixTest& t, DWORD at) { return t.Run(call, at); };
        };
        return std::vector<std::pair<const char*, Request>>{
            {"go", run(&IZTExec2::Go)},
            {"reset and go", run(&IZTExec2::ResetGo)},
            {"step in", run(&IZTExec2::StepIn)},
            {"step over", run(&IZTExec2::StepOver)},
            {"step out", run(&IZTExec2::StepOut)},
            {"step in over a range",
             [](FaultMatrixTest& t, DWORD) {
                 return t.Ended([&] { return t.exec->StepInCount(LONG(kStart), LONG(kAfterCall)); });
             }},
            {"go to an address",
             [](FaultMatrixTest& t, DWORD) {
                 CDWordArray addresses;
                 addresses.Add(kAfterCall);
                 VARIANT list;
                 VariantInit(&list);
                 CComUtils::DWordArrayToVariant(&addresses, &list);
                 const Answer answer = t.Ended([&] { return t.exec->GoToAddresses(0, &list, 1, 0); });
                 VariantClear(&list);
                 return answer;
             }},
            {"reset", [](FaultMatrixTest& t, DWORD) { return t.Result(t.exec->Reset()); }},
        };
    }
    static std::vector<std::pair<const char*, Request>> Requests() {
        return {
            {"read",
             [](FaultMatrixTest& t, DWORD at) {
                 Bytes buffer(t.span, 0xAA);
                 return t.Result(t.memory->ReadMemory(at, at + t.span - 1, 1, buffer.data()));
             }},
            {"write",
             [](FaultMatrixTest& t, DWORD at) {
                 const Bytes data(t.span, 0xA5);
                 return t.BoxResult(t.memory->WriteMemory(at, at + t.span - 1, 1, data.data()), t.ui.Boxes().size());
             }},
            {"fill",
             [](FaultMatrixTest& t, DWORD at) {
                 const size_t boxes = t.ui.Boxes().size();
                 const BYTE pattern = 0x5A;
                 return t.BoxResult(t.memory->FillMemory(at, at + t.span - 1, 1, &pattern), boxes);
             }},
            {"compare",
             [](FaultMatrixTest& t, DWORD at) {
                 BYTE first = 0, second = 0;
                 DWORD where = 0;
                 return t.Result(t.memory->CompareMemory(at, at + t.span - 1, at + 0x100, 1, &first, &second, &where));
             }},
            {"copy",
             [](FaultMatrixTest& t, DWORD at) {
                 const size_t boxes = t.ui.Boxes().size();
                 return t.BoxResult(t.memory->CopyMemory(at + 0x100, at + 0x100 + t.span - 1, at, 1, 0, 0, 0, 0), boxes);
             }},
            {"search",
             [](FaultMatrixTest& t, DWORD at) {
                 const BYTE pattern = 0xFF, mask = 0xFF;
                 DWORD where = 0;
                 return t.Result(t.memory->SearchMemory(at, at + t.span - 1, -1, -1, 1, &pattern, &mask, &where));
             }},
            {"download",
             [](FaultMatrixTest& t, DWORD at) {
                 const Bytes data(t.span, 0xA5);
                 HRESULT hr = t.memory->NotifyDownload(VARIANT_TRUE);
                 if (FAILED(hr)) return t.Result(hr);
                 hr = t.memory->WriteMemory(at, at + t.span - 1, 1, data.data());
                 if (SUCCEEDED(hr)) hr = t.memory->WriteMemory(0, 0, 1, nullptr);
                 const HRESULT ended = t.memory->NotifyDownload(VARIANT_FALSE);
                 return t.Result(FAILED(hr) ? hr : ended);
             }},
            {"go", [](FaultMatrixTest& t, DWORD at) { return t.Run(&IZTExec2::Go, at); }},
            {"step", [](FaultMatrixTest& t, DWORD at) { return t.Run(&IZTExec2::StepIn, at); }},
            {"reset", [](FaultMatrixTest& t, DWORD) { return t.Result(t.exec->Reset()); }},
            {"breakpoint",
             [](FaultMatrixTest& t, DWORD at) {
                 IZTPCBreakClient* breaks = t.Breaks();
                 const size_t boxes = t.ui.Boxes().size();
                 LONG cookie = -1;
                 BSTR name = platform::AnsiToBstr("bp");
                 const HRESULT hr = breaks ? breaks->AddBreakpoint(at, CLSID_IdeBreakpointOwner, name, &cookie) : E_FAIL;
                 SysFreeString(name);
                 if (SUCCEEDED(hr)) breaks->RemoveBreakpoint(cookie);
                 return t.BoxResult(hr, boxes);
             }},
        };
    }

    // One cell of a fault column: a memory request of Requests() at an address, the text it
    // answers under the fault, and whether it may have written some of its range before the fault.
    struct Cell {
        const char* request;
        DWORD at;
        std::string says;
        bool mayWrite = false;
        bool imaged = false; // the flash image holds what it wrote: the server shows it
    };
    static Request Named(const std::string& name) {
        for (auto& [known, request] : Requests())
            if (name == known) return request;
        ADD_FAILURE() << "no request " << name;
        return [](FaultMatrixTest&, DWORD) { return Answer{E_FAIL, "?"}; };
    }
    // The memory server's view of the bytes: the flash as its image holds it.
    Bytes ServerBytes(DWORD address) {
        Bytes bytes(span, 0xAA);
        EXPECT_EQ(S_OK, memory->ReadMemory(address, address + span - 1, 1, bytes.data()));
        return bytes;
    }
    // A byte of the flash written beside the cells' ranges: the flash image has a write-back to
    // make, which a download's end would say it made.
    void PendAFlashWrite() {
        const BYTE byte = 0x3C;
        ASSERT_EQ(S_OK, memory->WriteMemory(kFlash + 0x200, kFlash + 0x200, 1, &byte));
    }
    // Runs the cell with the fault that `fault` sets up just before the request, and `after` once
    // it answered: the request answers its text, a failed one leaves no box or output line saying
    // something was done, and what it may not write is as it was, on the chip and in the server's
    // view of it.
    Answer RunCell(const Cell& cell, const std::function<void()>& fault, const std::function<void()>& after = [] {}) {
        SCOPED_TRACE(std::string(cell.request) + " at " + std::to_string(cell.at));
        SetTargetBytes(kFirst, kFirstBytes);
        SetTargetBytes(kSecond, kSecondBytes);
        const bool onChip = cell.at < kBeyond;
        // Where the device has no memory the server shows nothing; the chip's bytes still count.
        const bool served = onChip && cell.at != kNoMemory;
        const Bytes chipBefore = onChip ? TargetBytes(cell.at, span) : Bytes{};
        const Bytes seenBefore = served ? ServerBytes(cell.at) : Bytes{};
        const size_t boxes = ui.Boxes().size(), lines = Output().size();
        fault();
        const Answer answer = Named(cell.request)(*this, cell.at);
        after();
        EXPECT_EQ(cell.says, answer.text);
        if (FAILED(answer.hr)) {
            std::vector<std::string> shown = Output();
            shown.erase(shown.begin(), shown.begin() + std::ptrdiff_t(std::min(lines, shown.size())));
            for (size_t i = boxes; i < ui.Boxes().size(); ++i)
                shown.push_back(ui.Boxes()[i].text);
            for (const std::string& text : shown)
                for (const char* done : {"write end", "writing OK", "has been written", "No error"})
                    EXPECT_EQ(std::string::npos, text.find(done)) << text;
        }
        // The second range lies beyond every cell's own: no request may change it.
        EXPECT_EQ(kSecondBytes, TargetBytes(kSecond, 16));
        if (cell.mayWrite) return answer;
        EXPECT_EQ(kFirstBytes, TargetBytes(kFirst, 16));
        if (!onChip) return answer;
        EXPECT_EQ(chipBefore, TargetBytes(cell.at, span));
        if (!cell.imaged && served) {
            EXPECT_EQ(seenBefore, ServerBytes(cell.at));
        }
        return answer;
    }
};

constexpr char kNotNow[] = "Not currently available";
constexpr char kRecoverQuestion[] = "There is no response from MCU.\nRecover the state by resetting MCU?";

// A breakpoint where the device has no memory (above its flash, below its largest address) is
// refused with its message.
TEST_F(FaultMatrixTest, BreaksThatCannotStandFailTheirRequest) {
    const Answer set = Requests()[10].second(*this, kNoMemory);
    EXPECT_TRUE(FAILED(set.hr));
    // The box says the value is invalid, and the refusal's own text why.
    // The box keeps its own lines and says why under them.
    EXPECT_EQ("Invalid address value.\nH'00020000\n"
              "0x00020000 is outside the device's memory (its addresses end at 0x0000FFFF)",
              set.text);
}

// Every run request and the CPU reset, with the emulator refusing the register write that begins
// it as in a mode that cannot be used: the request fails with the emulator's cause and the target
// is left stopped.
TEST_F(FaultMatrixTest, ARunTheEmulatorRefusesFailsWithItsCause) {
    for (const auto& [name, request] : RefusableRuns()) {
        SCOPED_TRACE(name);
        Load();
        board->Firmware().ForceStatus(uint16_t(kCmdWriteRegisters >> 16), LinkWord('A', 'I'), 1);
        board->Firmware().ClearLog();
        const Answer answer = request(*this, kStart);
        EXPECT_TRUE(FAILED(answer.hr)) << answer.text;
        EXPECT_EQ("*** 42:Can not use this mode", answer.text);
        EXPECT_FALSE(Running());
        if (Running()) Halt();
        // The worker of a refused run ends just after the answer.
        EXPECT_TRUE(targettest::WaitAsTheIde([&] { return !Target()->IsBusy(); }, kWaitMs));
        bool reached = false;
        for (const auto& command : board->Firmware().Commands())
            reached = reached || command.code == uint16_t(kCmdWriteRegisters >> 16);
        EXPECT_TRUE(reached) << "the request came to the refused register write";
    }
}

// The emulator refuses the first command of the request, or one further on, as in a mode that
// cannot be used: the request fails with the emulator's cause and writes nothing.
TEST_F(FaultMatrixTest, AMemoryRequestTheEmulatorRefusesFailsWithItsCause) {
    constexpr uint16_t kRead = kCmdRead >> 16, kWrite = kCmdWrite >> 16, kProgram = kCmdProgramFlash >> 16;
    const std::string refused = "*** 42:Can not use this mode";
    const struct {
        Cell cell;
        uint16_t command; // the one refused
        int after;        // commands of its kind answered first
    } rows[] = {
        {{"read", kFirst, refused}, kRead, 0},
        {{"write", kFirst, refused}, kWrite, 0},
        {{"fill", kFirst, refused}, kWrite, 0},
        {{"compare", kFirst, refused}, kRead, 0},
        {{"compare", kFirst, refused}, kRead, 1}, // the second range, once the first unit was read
        {{"copy", kFirst, refused}, kRead, 0},
        {{"copy", kFirst, refused}, kWrite, 0}, // the copy's write, once its source was read
        {{"search", kFirst, refused}, kRead, 0},
        {{"download", kFirst, refused}, kWrite, 2}, // the program's bytes, after the two clock settings
        // The flash write-back that ends it: the program waits in the flash image for the next one.
        {{"download", kFlash, refused, false, true}, kProgram, 0},
    };
    PendAFlashWrite();
    for (const auto& row : rows)
        RunCell(row.cell, [&] {
            auto hold = device->Lock();
            board->Firmware().ForceStatus(row.command, LinkWord('A', 'I'), 1, row.after);
        });
}

// Requests where the device has no memory, beyond its largest address and below it: every read,
// write, compare, copy, search and download is refused before it reaches the emulator (a read has
// no byte of the target to show there); a breakpoint is refused with its message; a go or a step
// from there is the user's to make.
TEST_F(FaultMatrixTest, AMemoryRequestWhereTheDeviceHasNoMemoryIsRefused) {
    // Every request's refusal says where and why itself, the download's too.
    const auto outside = [](DWORD at) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "0x%08X-0x%08X is outside the device's memory (its addresses end at 0x0000FFFF)", unsigned(at),
                      unsigned(at + 15));
        return std::string(text);
    };
    PendAFlashWrite();
    for (const Cell& cell : {Cell{"read", kBeyond, outside(kBeyond)}, Cell{"write", kBeyond, outside(kBeyond)},
                             Cell{"fill", kBeyond, outside(kBeyond)}, Cell{"compare", kBeyond, outside(kBeyond)},
                             Cell{"copy", kBeyond, outside(kBeyond + 0x100)}, Cell{"search", kBeyond, outside(kBeyond)},
                             Cell{"download", kBeyond, outside(kBeyond)}})
        RunCell(cell, [] {});
    for (const Cell& cell :
         {Cell{"read", kNoMemory, outside(kNoMemory)}, Cell{"write", kNoMemory, outside(kNoMemory)},
          Cell{"fill", kNoMemory, outside(kNoMemory)}, Cell{"compare", kNoMemory, outside(kNoMemory)},
          Cell{"copy", kNoMemory, outside(kNoMemory + 0x100)}, Cell{"search", kNoMemory, outside(kNoMemory)},
          Cell{"download", kNoMemory, outside(kNoMemory)},
          Cell{"go", kNoMemory, "No error"}, Cell{"step", kNoMemory, "No error"},
          Cell{"reset", kNoMemory, "No error"}, Cell{"breakpoint", kNoMemory,
               "Invalid address value.\nH'00020000\n"
               "0x00020000 is outside the device's memory (its addresses end at 0x0000FFFF)"}})
        RunCell(cell, [] {});
}

// Requests while the program runs: reads, writes and copies into RAM are served, the data flash is
// not changed under the program, a fill of more than one unit is refused on this protocol type, and
// a download waits for the program to stop.
TEST_F(FaultMatrixTest, AMemoryRequestUnderTheRunningProgram) {
    const std::string dataFlash = "The data flash area can not be changed while program is running.";
    const Cell cells[] = {
        {"read", kFirst, "No error"},         {"write", kFirst, "No error", true},
        {"write", kDataFlash, dataFlash},     {"fill", kFirst, kNotNow},
        {"fill", kDataFlash, dataFlash},      {"compare", kFirst, "Compare failed"},
        {"copy", kFirst, "No error", true},   {"copy", kDataFlash, dataFlash},
        {"search", kFirst, "Find failed"},      {"download", kFirst, kNotNow},
    };
    for (const Cell& cell : cells) {
        RunCell(
            cell,
            [&] {
                Load(kLoop);
                ASSERT_EQ(S_OK, exec->Go());
                WaitUntilRunning();
            },
            [&] {
                EXPECT_TRUE(Running());
                if (Running()) Halt();
            });
    }
}

// The emulator leaves after the request's first exchange (the next one goes unanswered and the
// device is gone): the request fails with the time-out the link reports, and nothing is written
// that was not sent before the fault. The emulator is plugged in again and the link recovered
// after each cell.
TEST_F(FaultMatrixTest, AMemoryRequestWhoseLinkIsLostPartWayFails) {
    span = 0x100; // more than one exchange for every request
    const std::string lost = "*** 05:Communication timeout error";
    const Cell cells[] = {
        {"read", kFirst, lost},   {"write", kFirst, lost, true}, {"fill", kFirst, lost, true},
        {"compare", kFirst, lost}, {"copy", kFirst, lost},        {"search", kFirst, lost},
        {"download", kFirst, lost}, {"download", kFlash, lost},
    };
    for (const Cell& cell : cells) {
        RunCell(
            cell, [&] { device->InjectFault(sim::Fault::RemovalWhileRead, 1, std::chrono::milliseconds(0), 1); },
            [&] {
                EXPECT_TRUE(TheEmulatorSession()->Status().IsLinkDown());
                ReplugAndRecover();
            });
    }
}

// A go whose start writes the flash back (a flash byte was written before it); while the write-back
// runs, a request comes from another of the IDE's threads. What reads fails at once; what runs or
// downloads is refused as the run has begun; a write waits for the write-back to end and is then
// made under the running program, a fill of more than one unit is refused there. The board holds
// the write-back at its first programming reply until the request has been made (a write or a fill:
// until it waits), so that the request meets the write-back whatever the machine's load.
TEST_F(FaultMatrixTest, AFlashWriteBackUnderWay) {
    // The held reply comes on the real clock: on the board's own clock, which jumps while every
    // thread waits, it would look like a board that stopped answering.
    boardTime.reset();
    for (const auto& [name, request] : Requests()) {
        SCOPED_TRACE(name);
        SetTargetBytes(kFirst, kFirstBytes);
        SetTargetBytes(kSecond, kSecondBytes);
        Load(kLoop);
        const Bytes code = {0x04, 0x04};
        ASSERT_EQ(S_OK, memory->WriteMemory(0x9000, 0x9001, 1, code.data()));
        board->Firmware().HoldNextProgrammingReply();
        // A write and a fill wait for the write-back to end; every other request is refused at once.
        const bool waits = std::string(name) == "write" || std::string(name) == "fill";
        bool held = false, running = false, answeredWhileHeld = false;
        std::atomic<bool> released{false};
        Answer answer;
        std::thread other([&, request = request] {
            held = device->WaitForHeldReply(std::chrono::seconds(10));
            running = IsFlashWriteBackRunning();
            // The board goes on once the request is answered, or once a request is seen waiting for
            // the write-back's hold on the memory.
            std::promise<void> answered;
            std::thread release([&, done = answered.get_future()] {
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
                       !(waits && WaitingMemoryRequestCount() > 0) && std::chrono::steady_clock::now() < limit) {
                }
                released = true;
                device->ReleaseHeldReply();
            });
            if (held) answer = request(*this, kFirst);
            answeredWhileHeld = !released;
            answered.set_value();
            release.join();
        });
        const HRESULT go = exec->Go();
        other.join();
        EXPECT_EQ(S_OK, go);
        if (SUCCEEDED(go)) {
            WaitUntilRunning();
            Halt();
        }
        ASSERT_TRUE(held) << "the write-back reached its programming request";
        EXPECT_TRUE(running) << "the write-back ran while its reply was held";
        EXPECT_NE(waits, answeredWhileHeld) << (waits ? "waited for the write-back" : "refused at once");
        const std::string what = name;
        if (what == "write") {
            EXPECT_EQ(S_OK, answer.hr) << answer.text;
            EXPECT_EQ(Bytes(span, 0xA5), TargetBytes(kFirst, span)) << "the write was carried out";
            EXPECT_EQ(kSecondBytes, TargetBytes(kSecond, 16));
            continue;
        }
        EXPECT_EQ(kNotNow, answer.text);
        EXPECT_EQ(kFirstBytes, TargetBytes(kFirst, 16));
        EXPECT_EQ(kSecondBytes, TargetBytes(kSecond, 16));
    }
}

// A go with two breakpoints in the program whose second break code the emulator refuses or never
// answers: the go fails with the cause, the program is not started, and the first code, already
// put in, is taken out again (at once, or after the link recovery).
TEST_F(FaultMatrixTest, AGoWhoseBreakCodesCannotAllBeInsertedFailsAndLeavesNone) {
    const struct {
        const char* fault;
        LinkStatusWord status;
        const char* says;
    } rows[] = {
        {"refused", LinkWord('A', 'I'), "Can not use this mode"},
        {"lost", kLinkTimeout, "Communication timeout error"},
    };
    const Bytes program = TargetBytes(kStart, kProgram.size());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        Load();
        SetBreakpoint(kAfterCall);
        SetBreakpoint(kSub);
        board->Firmware().ClearLog();
        board->Firmware().ForceStatus(uint16_t(kCmdWrite >> 16), row.status, 1, 1);
        const size_t stops = Count(HostEventRunStopped);
        const HRESULT hr = exec->Go();
        EXPECT_TRUE(WaitForStops(stops + 1));
        EXPECT_TRUE(FAILED(hr));
        EXPECT_NE(std::string::npos, ErrorText(hr).find(row.says)) << ErrorText(hr);
        EXPECT_FALSE(Running());
        EXPECT_FALSE(TheEmulatorSession()->Status().IsLinkDown()) << "the link was recovered";
        bool started = false;
        for (const auto& command : board->Firmware().Commands())
            started = started || command.code == uint16_t(kCmdRun >> 16);
        EXPECT_FALSE(started) << "the program was started with a break missing";
        EXPECT_EQ(program, TargetBytes(kStart, kProgram.size())) << "no break code is left in the program";
        TheCommandEngine()->PcBreakCommand(2, 0, 0, 0);
        TakeResponse();
    }
}

// The emulator stops answering at the first exchange of each request: once for one reply (the link
// recovery that follows finds it answering again), and for good. Every memory request fails with
// the time-out; a go or a step fails with it too, also where the recovery brought the link back (it
// resets the CPU: nothing of the run was carried out). Only the reset is done when the recovery
// succeeded, as the recovery ends with the reset it was asked for. The user is shown no success,
// and what the failed request was not to write stays as it was, on the chip and in the server's
// view of it.
TEST_F(FaultMatrixTest, ARequestTheEmulatorStopsAnsweringFailsWithTheTimeOut) {
    const std::string timeOut = "*** 05:Communication timeout error";
    const std::vector<std::string> writers = {"write", "fill", "copy", "download"};
    ASSERT_EQ(S_OK, exec->Reset());
    const DWORD resetPc = Pc();
    for (const bool answersAgain : {true, false}) {
        SCOPED_TRACE(answersAgain ? "one reply lost" : "silent for good");
        for (const auto& [name, request] : Requests()) {
            const std::string what = name;
            const bool recovered = answersAgain && what == "reset";
            // A run asks first whether the CPU is to be reset to recover: that question is what the
            // user is shown; the run then fails with the time-out.
            const bool asks = what == "go" || what == "step";
            const Cell cell{name, kFirst, recovered ? "No error" : asks ? kRecoverQuestion : timeOut,
                            std::find(writers.begin(), writers.end(), what) != writers.end()};
            Load();
            const Answer answer = RunCell(
                cell,
                [&] {
                    device->InjectFault(sim::Fault::NoReply, answersAgain ? 1 : 0);
                },
                [&] {
                    // A failed run recovers the link from its worker after the answer.
                    EXPECT_TRUE(targettest::WaitAsTheIde([&] { return !Target()->IsBusy(); }, kRecoveryMs));
                    device->ClearFaults();
                    const bool linkDown = TheEmulatorSession()->Status().IsLinkDown();
                    if (recovered) {
                        EXPECT_EQ(resetPc, Pc());
                        EXPECT_FALSE(linkDown);
                    }
                    EXPECT_FALSE(Running());
                    if (linkDown) {
                        ui.AnswerBox(IDOK);
                        EXPECT_EQ(1, TheEmulatorTarget()->RecoverLink());
                    }
                });
            if (!recovered) {
                EXPECT_NE(std::string::npos, ErrorText(answer.hr).find("Communication timeout error"))
                    << ErrorText(answer.hr);
            }
        }
    }
}

// The run requests and the breakpoint against two more faults: a program that runs, and an
// emulator unplugged after the request's first exchange (the recovery cannot find it). Each
// request fails with its cause, and the program's bytes stay as they were.
TEST_F(FaultMatrixTest, RunRequestsFailUnderARunningProgramAndOnALinkLostPartWay) {
    const auto requests = Requests();
    const std::vector<size_t> runs = {7, 8, 9, 10}; // go, step, reset, breakpoint
    const Bytes program = TargetBytes(kStart, kProgram.size());
    for (const bool running : {true, false}) {
        for (const size_t row : runs) {
            const auto& [name, request] = requests[row];
            SCOPED_TRACE(std::string(running ? "running: " : "link lost part-way: ") + name);
            Load(running ? kLoop : kStart);
            Answer answer;
            if (running) {
                ASSERT_EQ(S_OK, exec->Go());
                WaitUntilRunning();
                answer = request(*this, kAfterCall);
                Halt();
            } else {
                // A breakpoint set while stopped makes one exchange, the read of its byte: the
                // emulator leaves at that one.
                device->InjectFault(sim::Fault::Removal, 1, std::chrono::milliseconds(0),
                                    std::string(name) == "breakpoint" ? 0 : 1);
                answer = request(*this, kAfterCall);
                EXPECT_TRUE(targettest::WaitAsTheIde([&] { return !Target()->IsBusy(); }, kRecoveryMs));
                device->ClearFaults();
                // The emulator is plugged in again for the next request.
                EXPECT_TRUE(targettest::WaitAsTheIde([] { return !platform::usb::DeviceAt(0); }, kWaitMs));
                ASSERT_TRUE(platform::usb::AttachDevice(0, device, "TX0001"));
                ui.AnswerBox(IDOK);
                ASSERT_EQ(1, TheEmulatorTarget()->RecoverLink());
            }
            EXPECT_TRUE(FAILED(answer.hr)) << answer.text;
            const std::string says = running ? kNotNow : "Communication timeout error";
            EXPECT_NE(std::string::npos, ErrorText(answer.hr).find(says)) << ErrorText(answer.hr);
            EXPECT_FALSE(Running());
            EXPECT_EQ(program, TargetBytes(kStart, kProgram.size()));
        }
    }
}

// A halt the emulator never answers (it left while the program ran): the run control took the
// halt, but the run did not stop on the target. Its stop says so, as a run that could not go on,
// never as the halt's stop or with the running line it was last shown.
TEST_F(FaultMatrixTest, AHaltTheUnpluggedEmulatorNeverAnswersEndsAsARunThatCouldNotGoOn) {
    Load(kLoop);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    device->InjectFault(sim::Fault::Removal, 1, std::chrono::milliseconds(0), 0);
    const size_t stops = Count(HostEventRunStopped);
    ASSERT_EQ(S_OK, exec->Halt());
    ASSERT_TRUE(WaitForStops(stops + 1, kRecoveryMs));
    device->ClearFaults();
    EXPECT_EQ(DWORD(kRunStopError), ide.runState.LastStopReason());
    EXPECT_EQ("+++:ERROR", Exec()->GetLastBreakMessage());
    EXPECT_FALSE(Running());
}

// An emulator unplugged while the program runs ends the run at the run control's next look at its
// status, as a run that could not go on: no halt and no reply time-out is waited for.
TEST_F(FaultMatrixTest, AnEmulatorUnpluggedWhileTheProgramRunsEndsTheRunAtOnce) {
    Load(kLoop);
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    const size_t stops = Count(HostEventRunStopped);
    const DWORD unplugged = GetTickCount();
    device->InjectFault(sim::Fault::Removal, 1, std::chrono::milliseconds(0), 0);
    ASSERT_TRUE(WaitForStops(stops + 1, 3000)) << "the run went on without its emulator";
    EXPECT_LT(GetTickCount() - unplugged, 1000u);
    device->ClearFaults();
    EXPECT_EQ(DWORD(kRunStopError), ide.runState.LastStopReason());
    EXPECT_EQ("+++:ERROR", Exec()->GetLastBreakMessage());
    EXPECT_TRUE(TheEmulatorSession()->Status().IsLinkDown()) << "the lost link stays known";
}

// The program flash is read from the debugger's image of what it programmed, yet an emulator that
// left is not shown as one that answered: the first read after it left finds the lost link and fails
// with it, and so does every read after.
TEST_F(FaultMatrixTest, AFlashReadAfterTheEmulatorLeftFailsWithTheLostLink) {
    Bytes bytes(4);
    ASSERT_EQ(S_OK, memory->ReadMemory(kFlash, kFlash + 3, 1, bytes.data()));
    ASSERT_EQ(S_OK, memory->ReadMemory(kFlash, kFlash + 3, 1, bytes.data())) << "a read from the image";
    device->InjectFault(sim::Fault::Removal, 1, std::chrono::milliseconds(0), 0);
    for (int read = 0; read < 2; ++read) {
        const HRESULT hr = memory->ReadMemory(kFlash, kFlash + 3, 1, bytes.data());
        EXPECT_TRUE(FAILED(hr)) << read;
        EXPECT_NE(std::string::npos, ErrorText(hr).find("Communication timeout error")) << ErrorText(hr);
    }
    device->ClearFaults();
}

// A breakpoint enabled again, one by one or all at once, where its byte can no longer be read
// would never stop the program: the enable fails with the read's cause and the breakpoint stays
// disabled.
TEST_F(FaultMatrixTest, ABreakpointWhoseByteCannotBeReadStaysDisabled) {
    IZTPCBreakClient* breaks = Breaks();
    ASSERT_TRUE(breaks);
    LONG cookie = -1;
    BSTR name = platform::AnsiToBstr("bp");
    ASSERT_EQ(S_OK, breaks->AddBreakpoint(kAfterCall, CLSID_IdeBreakpointOwner, name, &cookie));
    SysFreeString(name);
    ASSERT_EQ(S_OK, breaks->EnableBreakpoint(cookie, 0));
    for (const LONG which : {cookie, LONG(-1)}) {
        SCOPED_TRACE(which);
        board->Firmware().ForceStatus(uint16_t(kCmdRead >> 16), LinkWord('A', 'I'), 1);
        const HRESULT hr = breaks->EnableBreakpoint(which, 1);
        EXPECT_TRUE(FAILED(hr));
        EXPECT_NE(std::string::npos, ErrorText(hr).find("Can not use this mode")) << ErrorText(hr);
        VARIANT_BOOL enabled = 1;
        EXPECT_EQ(S_OK, breaks->IsBreakpointEnabled(cookie, &enabled));
        EXPECT_EQ(0, enabled);
        EXPECT_FALSE(PcBreakTableHolds(kAfterCall));
    }
    EXPECT_EQ(S_OK, breaks->EnableBreakpoint(cookie, 1)) << "a byte that reads again takes the breakpoint";
    EXPECT_TRUE(PcBreakTableHolds(kAfterCall));
    EXPECT_EQ(S_OK, breaks->RemoveBreakpoint(cookie));
}

} // namespace fault_matrix_test
} // namespace

