// Run control of the connected target (go, step, halt, wait, reset), the waits for its stop, and the
// IDE's register window.
#include "host/Console.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/ConsoleInput.h"
#include "host/HostText.h"
#include "host/console/ConsoleShared.h"
#include "platform/afx/Wnd.h"
#include "platform/ide/Target.h"
#include "platform/ide/TargetServers.h"
#include "platform/win/Clock.h"

namespace host {

namespace {

// The wait for a running program's stop (step, halt, wait): kRunWaitMs, or the milliseconds that
// ZOR_STOP_WAIT_MS gives (1 to 600000), for a script that expects a program not to stop.
DWORD StopWaitMs() {
    static const DWORD ms = [] {
        const char* text = std::getenv("ZOR_STOP_WAIT_MS");
        if (!text || !*text) return kRunWaitMs;
        char* end = nullptr;
        errno = 0;
        const unsigned long value = std::strtoul(text, &end, 10);
        return *end == '\0' && errno == 0 && value >= 1 && value <= 600000 ? DWORD(value) : kRunWaitMs;
    }();
    return ms;
}

// The IDE's register window: the names and widths in bytes of the twenty registers it holds.
struct RegisterColumn {
    const char* name;
    int bytes;
};
constexpr RegisterColumn kRegisterColumns[] = {
    {"0R0", 2}, {"0R1", 2}, {"0R2", 2}, {"0R3", 2}, {"0A0", 2}, {"0A1", 2},  {"0FB", 2},
    {"1R0", 2}, {"1R1", 2}, {"1R2", 2}, {"1R3", 2}, {"1A0", 2}, {"1A1", 2},  {"1FB", 2},
    {"PC", 3},  {"INTB", 3}, {"USP", 2}, {"ISP", 2}, {"SB", 2},  {"FLG", 2},
};
constexpr size_t kPcColumn = 14;

// A halt that came before the run control waited for the stop is not seen: as a person would, the
// console halts again at this interval while the target runs on.
constexpr DWORD kHaltAgainMs = 200;

// What the console does while it waits for the stop of a halt: halt again when it is time.
std::function<void()> HaltAgain(IZTExec2* exec) {
    return [exec, last = GetTickCount()]() mutable {
        if (GetTickCount() - last < kHaltAgainMs) return;
        last = GetTickCount();
        if (exec->CanGoEx() != S_OK) exec->Halt();
    };
}

} // namespace

IZTExec2* Console::FindRunControl() {
    IUnknown* server = m_targetConnected ? m_ide.host.FindServer(IID_IZTExec2) : nullptr;
    void* face = nullptr;
    if (!server || FAILED(server->QueryInterface(IID_IZTExec2, &face))) return nullptr;
    return static_cast<IZTExec2*>(face);
}

IZTExec2* Console::RunControl() {
    IZTExec2* exec = FindRunControl();
    if (!exec) m_out << "no run control: connect a target first\n";
    return exec;
}

HRESULT Console::OnceTheWorkerHasEnded(IZTExec2* exec, const std::function<HRESULT()>& call) {
    HRESULT hr = call();
    // A stopped target whose run worker is still finishing (it has the IDE's windows update their
    // commands, handled on this thread) refuses for that moment only: the run control with its own
    // code ("Command not ready"), the memory server's download as busy while nothing runs. The IDE
    // lets it finish.
    constexpr HRESULT kStillEnding = static_cast<HRESULT>(0x80042002);
    constexpr HRESULT kBusy = static_cast<HRESULT>(0x80042001);
    auto ending = [&] { return hr == kStillEnding || (hr == kBusy && exec->CanGoEx() == S_OK); };
    for (const DWORD start = GetTickCount(); exec && ending() && GetTickCount() - start < kRunWaitMs;
         hr = call()) {
        platform::PumpPostedMessages();
        Sleep(kPollMs);
    }
    return hr;
}

std::string Console::PcText() const {
    return Formatted("PC=%06X", static_cast<unsigned>(m_registers[kPcColumn] & 0xFFFFFF));
}

bool Console::WaitForEvent(const GUID& id, size_t countBefore, const std::function<void()>& meanwhile) {
    const DWORD start = GetTickCount();
    const DWORD limit = id == kRunStoppedEvent ? StopWaitMs() : kRunWaitMs;
    std::function<void()> haltAgain; // once Ctrl-C was pressed
    while (CountEvents(m_ide.host, id) == countBefore) {
        if (GetTickCount() - start > limit) return false;
        // A signal that ends the run does not wait for the program: the session ends as a quit does.
        if (ConsoleInput::EndSignal()) return false;
        if (meanwhile) meanwhile();
        if (haltAgain) haltAgain();
        // Ctrl-C at the console while it waits for a stop halts the program, as the halt command does.
        if (m_typed && id == kRunStoppedEvent && ConsoleInput::TakeInterrupt()) {
            m_out << "\n" << std::flush;
            if (IZTExec2* exec = RunControl()) {
                exec->Halt();
                haltAgain = HaltAgain(exec);
            }
        }
        // The IDE's thread keeps handling its windows' messages while it waits.
        platform::PumpPostedMessages();
        Sleep(kPollMs);
    }
    return true;
}

void Console::SettleRun(IZTExec2* exec) {
    // A target may send its stop event before it leaves its running state. After the stop event the
    // run worker still asks the docked windows to update their commands (messages handled on this
    // thread) and ends once that is done: a run or download started before then waits for it.
    const DWORD start = GetTickCount();
    while (exec->CanGoEx() != S_OK && GetTickCount() - start < kRunWaitMs) {
        platform::PumpPostedMessages();
        Sleep(kPollMs);
    }
    platform::PumpPostedMessages();
    // What the target said of the run while the command waited for its stop comes before the stop.
    ShowWhatCameMeanwhile();
}

Outcome Console::StartRun(const char* what, HRESULT (*call)(IZTExec2*), bool wait) {
    IZTExec2* exec = RunControl();
    if (!exec) return Outcome::Failed;
    // The events counted are those before the call the target took: a run still ending when the
    // line came sends its stop while the console waits for it.
    size_t starts = 0, stops = 0;
    std::string pcBefore;
    const HRESULT hr = OnceTheWorkerHasEnded(exec, [&] {
        starts = CountEvents(m_ide.host, kRunStartingEvent);
        stops = CountEvents(m_ide.host, kRunStoppedEvent);
        pcBefore = PcText();
        return call(exec);
    });
    m_stopsBeforeGo = stops;
    m_stopShown = false;
    Report(what, hr, stops);
    if (FAILED(hr)) {
        // A run the target announced and then refused ends with its stop event, which its worker
        // sends after the refusal has come back: the next line finds the program stopped, as the
        // refusal left it, not running.
        platform::PumpPostedMessages();
        if (CountEvents(m_ide.host, kRunStartingEvent) > starts) WaitForEvent(kRunStoppedEvent, stops);
        return Outcome::Failed;
    }
    // The run has begun once the target says so; a halt typed next then finds it running.
    if (!wait) {
        if (!WaitForEvent(kRunStartingEvent, starts)) return Outcome::Failed;
        m_runPending = true;
        return Outcome::Done;
    }
    m_runPending = false;
    if (!WaitForEvent(kRunStoppedEvent, stops)) {
        if (m_ide.runState.Running()) {
            // A step out of the program's top level runs on: the stop is said when it comes.
            m_runPending = true;
            m_out << what << ": the program is still running (halt, or Ctrl-C at the console, stops it)\n";
        } else {
            m_out << what << ": the target did not stop\n";
        }
        return Outcome::Failed;
    }
    SettleRun(exec);
    // A step that left the PC where it was is not shown as one that went on. The stop's reason says
    // whether the program ran, at its start again or not: an instruction that came back to itself (a
    // jump to itself) ended as a step does, and a step out halted (the halt, Ctrl-C) ran its loop.
    const std::string pc = PcText();
    const DWORD reason = m_ide.runState.LastStopReason();
    // A step the target could not carry on (a later step of a step out refused) ended there, with
    // the target's cause above: not a step that ended as asked.
    if (reason == kRunStopError) {
        m_out << what << ": stopped at " << pc << ": the target could not go on\n";
        return Outcome::Failed;
    }
    const bool ran = reason == kRunStopStepEnd || reason == kRunStopHalt || reason == kRunStopTrigger;
    m_out << ("stopped at " + pc + (pc == pcBefore && !ran ? ": the program did not move" : "") + "\n");
    return Outcome::Done;
}

bool Console::RunCouldNotGoOn(const char* what) {
    // The run control's stop reason says it: the run ended without a stop on the target (the link
    // to the emulator was lost), and the target said why as it ended.
    if (m_ide.runState.LastStopReason() != kRunStopError) return false;
    m_out << what << ": the target could not go on: the run ended without a stop (its cause above)\n";
    return true;
}

Outcome Console::Go(const Args&) {
    return StartRun("Go", [](IZTExec2* exec) { return exec->Go(); }, false);
}

Outcome Console::Wait(const Args&) {
    IZTExec2* exec = RunControl();
    if (!exec) return Outcome::Failed;
    // A stop that came before the wait counts: the last run has ended.
    const bool stopped = CountEvents(m_ide.host, kRunStoppedEvent) > m_stopsBeforeGo;
    const bool shown = std::exchange(m_stopShown, false);
    if (!stopped && exec->CanGoEx() == S_OK && shown) {
        // The stop came while the console waited for this line, and was shown then.
        if (RunCouldNotGoOn("wait")) return Outcome::Failed;
        m_out << "wait: the program had stopped already, at " << PcText() << "\n";
        return Outcome::Done;
    }
    // A run of this console's go that has ended has its stop on the way (the run control ends its
    // request first): the wait takes that stop.
    if (!stopped && exec->CanGoEx() == S_OK && !m_runPending) {
        m_out << "wait: the target is not running\n";
        return Outcome::Failed;
    }
    if (!WaitForEvent(kRunStoppedEvent, m_stopsBeforeGo)) {
        m_out << (ConsoleInput::EndSignal() ? "wait: the run is being ended\n" : "wait: the target did not stop\n");
        return Outcome::Failed;
    }
    // The stop event comes before the run control ends its request.
    SettleRun(exec);
    m_runPending = false;
    m_stopsBeforeGo = CountEvents(m_ide.host, kRunStoppedEvent);
    if (RunCouldNotGoOn("wait")) return Outcome::Failed;
    m_out << ("stopped at " + PcText() + "\n");
    return Outcome::Done;
}

Outcome Console::Step(const Args& args) {
    const std::string how = Lower(args[0]);
    if (how == "into") return StartRun("StepIn", [](IZTExec2* exec) { return exec->StepIn(); }, true);
    if (how == "over") return StartRun("StepOver", [](IZTExec2* exec) { return exec->StepOver(); }, true);
    if (how == "out") return StartRun("StepOut", [](IZTExec2* exec) { return exec->StepOut(); }, true);
    return Misused("usage: step into|over|out");
}

Outcome Console::Halt(const Args&) {
    IZTExec2* exec = RunControl();
    if (!exec) return Outcome::Failed;
    // A program that stopped by itself since the go, before the halt came or while it was on its way,
    // has done what the halt asks: the halt shows that stop, as a wait does.
    bool stopped = m_runPending && CountEvents(m_ide.host, kRunStoppedEvent) > m_stopsBeforeGo;
    const bool shown = std::exchange(m_stopShown, false);
    // The run ended, its stop on the way: the halt takes that stop as it comes.
    if (!stopped && !shown && m_runPending && exec->CanGoEx() == S_OK)
        stopped = WaitForEvent(kRunStoppedEvent, m_stopsBeforeGo);
    if (stopped || (shown && exec->CanGoEx() == S_OK)) {
        SettleRun(exec);
        m_runPending = false;
        m_stopsBeforeGo = CountEvents(m_ide.host, kRunStoppedEvent);
        if (RunCouldNotGoOn("halt")) return Outcome::Failed;
        m_out << "halt: the program had stopped already, at " << PcText() << "\n";
        return Outcome::Done;
    }
    if (exec->CanGoEx() == S_OK) {
        m_out << "halt: the target is not running\n";
        return Outcome::Failed;
    }
    const size_t stops = CountEvents(m_ide.host, kRunStoppedEvent);
    const HRESULT hr = exec->Halt();
    Report("Halt", hr);
    if (FAILED(hr)) return Outcome::Failed;
    if (!WaitForEvent(kRunStoppedEvent, stops, HaltAgain(exec))) {
        m_out << "halt: the target did not stop\n";
        return Outcome::Failed;
    }
    SettleRun(exec);
    m_runPending = false;
    // The run control took the halt, but the run ended without a stop on the target (the emulator
    // stopped answering): the halt did not stop the program, and the target said why above.
    if (RunCouldNotGoOn("halt")) return Outcome::Failed;
    const DWORD reason = m_ide.runState.LastStopReason();
    // A program that stopped by itself while the halt was on its way stopped for its own reason.
    if (reason != kRunStopHalt && reason != kRunStopNone) {
        m_out << "halt: the program had stopped already, at " << PcText() << "\n";
        return Outcome::Done;
    }
    m_out << ("stopped at " + PcText() + "\n");
    return Outcome::Done;
}

Outcome Console::Reset(const Args&) {
    IZTExec2* exec = RunControl();
    if (!exec) return Outcome::Failed;
    const HRESULT hr = exec->Reset();
    Report("Reset", hr);
    if (FAILED(hr)) return Outcome::Failed;
    // Where the reset vector points when no program runs there, the target says.
    m_out << "reset: " << PcText() << "\n";
    return Outcome::Done;
}

Outcome Console::Registers(const Args& args) {
    if (args.size() == 1) return Misused("usage: registers [NAME VALUE]");
    if (!m_targetConnected) {
        m_out << "registers: no target is connected\n";
        return Outcome::Failed;
    }
    if (args.size() == 2) {
        const auto column = std::find_if(std::begin(kRegisterColumns), std::end(kRegisterColumns),
                                         [&](const RegisterColumn& c) { return Lower(c.name) == Lower(args[0]); });
        if (column == std::end(kRegisterColumns)) {
            std::string names;
            for (const RegisterColumn& c : kRegisterColumns) {
                if (!names.empty()) names += ' ';
                names += c.name;
            }
            return Misused("registers: no register " + args[0] + " (the registers: " + names + ")");
        }
        const unsigned long long most = column->bytes == 3 ? 0xFFFFFFull : 0xFFFFull;
        DWORD value = 0;
        if (!ParseNumber(args[1], most, value)) {
            // A program counter past the register's width where the device has no memory either:
            // the target's word on the address, as every other PC where no program runs gets.
            const bool pc = column->name == std::string("PC");
            if (pc && ParseNumber(args[1], 0xFFFFFFFFull, value)) {
                if (const std::string outside = TargetRangeRefusal(value, value); !outside.empty()) {
                    m_out << "registers: PC " << outside << "\n";
                    return Outcome::Failed;
                }
            }
            const std::string said = Formatted("registers: %s takes 0 to 0x%llX, not ", column->name, most) + args[1];
            if (!IsNumberText(args[1])) return Misused(said);
            m_out << said << "\n";
            return Outcome::Failed;
        }
        if (RefusedWhileRunning("registers", E_FAIL)) return Outcome::Failed;
        // The register window writes the IDE's array and tells the target, which writes the register
        // that differs from what it holds. A box the target shows is its refusal: the array takes the
        // old value back, so the window and the target agree.
        const size_t index = size_t(column - std::begin(kRegisterColumns));
        const ULONGLONG before = m_registers[index];
        const size_t boxes = m_tracker ? m_tracker->Boxes() : 0;
        const ULONGLONG wanted = (before & ~ULONGLONG(most)) | value;
        m_registers[index] = wanted;
        m_ide.host.Deliver(kRegistersChangedEvent);
        // A target that refuses may also put the value it holds back into the array itself.
        const bool boxed = m_tracker && m_tracker->Boxes() > boxes;
        if (boxed || m_registers[index] != wanted) {
            m_registers[index] = before;
            m_out << "registers: the target did not write " << column->name
                  << (boxed ? ": " + m_tracker->LastBoxText() : std::string()) << "\n";
            return Outcome::Failed;
        }
    }
    // While the program runs the window holds what the target read at its last stop.
    if (args.empty() && m_ide.runState.Running())
        m_out << "registers: the program is running: the values of its last stop\n";
    for (size_t i = 0; i < std::size(kRegisterColumns); ++i) {
        const RegisterColumn& column = kRegisterColumns[i];
        const unsigned mask = column.bytes == 3 ? 0xFFFFFFu : 0xFFFFu;
        m_out << Formatted("%-4s %0*X", column.name, column.bytes * 2, static_cast<unsigned>(m_registers[i]) & mask)
              << ((i % 7 == 6 || i + 1 == std::size(kRegisterColumns)) ? "\n" : "   ");
    }
    return Outcome::Done;
}

} // namespace host
