#pragma once
// The command interpreter of zorhost: the IDE's command window over the loaded components. One
// line at a time, from a session script or from the console.
//
// Every command is one row of Console::kCommands (Console.cpp): its name, the usage of its
// arguments, its handler and its help line. A command that later parts of the system serve has no
// handler yet and says what it waits for instead.
//
// Console.cpp holds the table, the run of a line and what the families share
// (host/console/ConsoleShared.h); each family's handlers have a file of their own under
// host/console/ (memory, download, run control, breakpoints, the breakpoint window and the Event
// column, the command window, connection, the session's lines and dialog lines, windows, menus).
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/StandIn.h"

struct IZTarget;
struct IZTMemoryServer2;
struct IZTExec2;

namespace host {

class ConsoleInput;
class DialogTracker;
struct ProgramBlock;
struct DataRecord;
struct RefusedRun;
struct ChannelRoad;

enum class Outcome {
    Done,   // the command did what it was asked
    Failed, // refused, failed or unknown: a script stops here
    End,    // the session has ended (quit)
};

// What the console prints passes through this: a byte that would move a terminal's cursor or change
// its state (a control byte other than tab and line feed, DEL), or that no text holds (FE, FF), typed or read from a file and said
// back, is shown as \xNN.
class EscapingBuffer : public std::streambuf {
public:
    explicit EscapingBuffer(std::streambuf* target) : m_target(target) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override { return m_target->pubsync(); }

private:
    std::streambuf* m_target;
};

class Console {
public:
    Console(StandIn& ide, std::ostream& out)
        : m_ide(ide), m_raw(out), m_escaping(out.rdbuf()), m_escaped(&m_escaping), m_out(m_escaped) {}
    // Ends the session as quit does, if nothing ended it yet.
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Loads a deliverable (a name without folder is looked for in the program's folder), registers
    // it with the registrar and connects its component. Reports on the output; false on failure.
    bool Load(const std::string& name);
    // Runs one command line (a blank line or a '#' comment does nothing).
    Outcome RunLine(const std::string& line);
    // Runs a session on `in` and answers the program's exit status. A script echoes each line and
    // stops at its first failing command (status 1); a console prompts and goes on after a
    // failure. The end of the input ends the session as quit does.
    int Run(std::istream& in, bool script);
    // Runs a console on typed input (a terminal or a pipe) and answers the exit status. While it
    // waits for a line it serves what other threads send to the IDE's windows and prints a stop of
    // the running program when it happens; Ctrl-C halts the running program or drops the line
    // being typed. The end of the input ends the session as quit does.
    int Run(ConsoleInput& input);
    // The line that the console's open dialog takes (`dialog` null: a message box, a file dialog or
    // a pop-up menu), waited for while the IDE's windows are served: the next typed line that is no
    // console command ("dialog next" and "next" alike). A console command stays for the console and
    // runs once the dialog has closed. Answers true with an empty command when the dialog closed
    // meanwhile (its worker ended it), false at the end of the input.
    bool TakeTypedDialogLine(std::string& command, HWND dialog);
    // The dialog command of the script's next line ("dialog COMMAND"), taken and echoed; false when
    // the next line is no dialog command (it stays for the console). The UI driver asks this while
    // a script's dialog is open.
    bool TakeDialogLine(std::string& command);
    // How many lines the console has read: a question asked twice while it stays the same was
    // asked twice by one command.
    int LinesRead() const { return m_number; }
    // Whether no line comes any more: the input (the script, the terminal) has ended, or a signal
    // ends the run. What is open then is cancelled, never confirmed.
    bool InputEnded() const;
    // Whether a connect's target could not read its kept session whole.
    bool SessionLoadFailed() const { return m_sessionLoadFailed; }
    // Whether the component's end answered a failure (what the user set could not be kept).
    bool EndFailed() const { return m_endFailed; }
    // A dialog line of the script failed: the command that opened the dialog fails with it, and the
    // script stops at that line.
    void DialogLineFailed() { m_dialogFailed = true; }
    // What quit does: IZTarget::Exit while a target is connected, then the component is
    // disconnected and its threads are waited for. Runs once.
    void EndSession();

    // What the board command calls: puts the simulated emulator on a board of the device (group
    // file, device section) and answers an error text, empty on success.
    using BoardMaker = std::function<std::string(const std::string& group, const std::string& device)>;
    void SetBoardMaker(BoardMaker maker) { m_boardMaker = std::move(maker); }
    // The UI driver that knows the message boxes shown: a connect that fails after the target said
    // why in a box names that cause.
    void SetDialogTracker(const DialogTracker* tracker) { m_tracker = tracker; }

    // "0x80042001 (Not currently available)": the code and its text from the error-text service.
    std::string ResultText(HRESULT hr);

    // Prints a line that comes while the console may wait at its prompt (the target's output from
    // its threads, a stop): above the prompt, which is shown again under it. From any thread; a line
    // from another thread while a command answers comes under the whole answer.
    void PrintAbovePrompt(const std::string& line);
    // A message box is about to be shown: a command that expects the running program to be the
    // cause of a box says so before it.
    void BeforeBox();
    // Whether the output is a terminal, where a prompt shown can be taken back off its line.
    void SetTerminal(bool terminal) { m_terminal = terminal; }

private:
    using Args = std::vector<std::string>;
    struct Command {
        const char* name;      // lower case; typed in any case
        const char* arguments; // the usage after the name
        int minArgs;
        int maxArgs; // kWholeText: the rest of the line is one argument
        Outcome (Console::*run)(const Args&);
        const char* help; // what it does
    };
    static constexpr int kWholeText = -1;
    static constexpr int kAnyCount = 0x7FFFFFFF; // the handler checks the count and says its limit
    static constexpr size_t kMostWritten = 4096;  // bytes of one write
    static constexpr size_t kMostSearched = 256;  // bytes of one search pattern
    static const Command kCommands[];

    Outcome Echo(const Args& args);
    // Says that the line is not a command as written (unknown, wrong usage or an argument the command
    // cannot read) and answers Failed: a fails line is not satisfied by it.
    Outcome Misused(const std::string& text);
    // Runs a line that is to be refused: done when it fails, failed when it succeeds.
    Outcome Fails(const Args& args);
    Outcome Help(const Args& args);
    Outcome Log(const Args& args);
    Outcome Connect(const Args& args);
    Outcome Disconnect(const Args& args);
    Outcome Quit(const Args& args);
    Outcome Project(const Args& args);
    Outcome Dialog(const Args& args);
    // The command window (cmd LINE) and the macro recorder.
    Outcome Cmd(const Args& args);
    Outcome Macro(const Args& args);
    Outcome ShowReply(const CommandReply& reply);
    Outcome Memory(const Args& args);
    Outcome Write(const Args& args);
    Outcome Fill(const Args& args);
    // Compare, copy and search of target memory.
    Outcome Compare(const Args& args);
    Outcome Copy(const Args& args);
    Outcome Search(const Args& args);
    bool ParseAddresses(const Args& args, size_t count, std::vector<DWORD>& addresses);
    // Whether [first, last] lies inside the memory service's address space; says so under the
    // command's name with the range as typed when it does not. The second form takes both ranges
    // of a compare or a copy (START END and the third address).
    bool InsideAddressSpace(const char* command, const std::string& shown, uint64_t first, uint64_t last);
    bool InsideAddressSpace(const char* command, const Args& args, const std::vector<DWORD>& addresses);
    // The bytes args[first...] (at most `most`), each 0 to 0xFF; says what is wrong under the command's name.
    bool ParseBytes(const char* command, const Args& args, size_t first, size_t most,
                    std::vector<BYTE>& bytes);
    Outcome Download(const Args& args);
    // The target's word on [first, last]: empty where the device has memory at every byte (or no
    // target answers), else the target's line of which stretches are outside and why.
    std::string TargetRangeRefusal(DWORD first, DWORD last);
    // Says it under the command's name when a part of [first, last] is outside the device; answers
    // whether it did.
    bool SayOutside(const std::string& command, DWORD first, DWORD last);
    // After a download the server refused in part or whole: each record of a refused run named by its
    // line with the target's text of the refusal, and every record the target's range test finds
    // (partly) outside the device, in the target's words.
    void SayRecordsRefused(const std::vector<ProgramBlock>& blocks, const std::vector<RefusedRun>& runs,
                           const std::vector<DataRecord>& records);
    IZTMemoryServer2* MemoryServer();
    Outcome Break(const Args& args);
    Outcome BreakList();
    Outcome BreakUsage();
    void ReinstateBreakpoints();
    bool ParseRange(const std::string& addressText, const std::string& lengthText, DWORD& start, DWORD& end);
    bool NextLine(std::string& line);
    // The next typed line, waited for while the IDE's windows are served.
    bool WaitForTypedLine(std::string& line);
    // What comes while the console waits: a stop of the running program, Ctrl-C.
    void ReportStop();
    void Interrupted(const char* prompt);
    // The prompt shown while a typed line is awaited, and taken once a line came.
    void ShowPrompt(const char* prompt);
    void PromptTaken();
    // Takes the prompt off when nothing was typed on its line: erased on a terminal, else ended.
    void ClosePrompt();
    bool IsConsoleLine(const std::string& line) const;
    // A dialog line that cancels (the dialog or a message box) is noted: a connect it fails says so.
    void NoteCancel(const std::string& command);
    // No line came for the open dialog: it takes its default (or is closed); answers false.
    bool Unanswered();
    // A script's answer to a message box when none asks (yes, no): said, and passed over.
    void PassOverAnswer(std::string answer);
    // The breakpoint window and the Event column.
    Outcome BreakWindowShow(const Args& args);
    Outcome BreakItem(const Args& args);
    Outcome EventColumn(const Args& args);
    // The same on the event-controller devices' margin columns.
    Outcome MarginColumns(const Args& args);
    void ShowMarks(const std::vector<int>& kinds);
    // The trace window: its rows after a stop, or its clear command.
    Outcome Trace(const Args& args);

    IZTarget* Target();
    // The generic communications component of Wirelane.dll, and the emulator's USB device leaving
    // and coming back (host/console/ChannelCommands.cpp).
    Outcome Channel(const Args& args);
    Outcome Unplug(const Args& args);
    Outcome Plug(const Args& args);
    std::shared_ptr<ChannelRoad> m_channelRoad;
    // The status window's pages.
    Outcome Status(const Args& args);
    // The menu bar the components registered: list it, or choose an item.
    Outcome Menu(const Args& args);

    // Run control (go, step, halt, reset) and the register window.
    Outcome Go(const Args& args);
    Outcome Step(const Args& args);
    Outcome Halt(const Args& args);
    Outcome Reset(const Args& args);
    Outcome Registers(const Args& args);
    Outcome StatusBar(const Args& args);
    Outcome Board(const Args& args);
    Outcome Wait(const Args& args);
    // The component's menu command "Start/Stop Function Setting..." (32870), sent as the IDE sends a
    // picked menu item: to the command windows the component registered.
    Outcome StartStop(const Args& args);
    // The connected target's run control; RunControl says so when there is none.
    IZTExec2* FindRunControl();
    IZTExec2* RunControl();
    // Answers the call's result; while the target is stopped and refuses only because its run
    // worker is still finishing, calls again (at most 10 s), handling this thread's messages.
    HRESULT OnceTheWorkerHasEnded(IZTExec2* exec, const std::function<HRESULT()>& call);
    // Runs the call; with wait, until the target has stopped again (the IDE's stop event).
    Outcome StartRun(const char* what, HRESULT (*call)(IZTExec2*), bool wait);
    // Until the host has recorded one more event of the id than countBefore (at most 10 s);
    // meanwhile runs between the looks.
    bool WaitForEvent(const GUID& id, size_t countBefore, const std::function<void()>& meanwhile = {});
    // Until the target has left its running state after a stop, handling this thread's window
    // messages meanwhile.
    void SettleRun(IZTExec2* exec);
    // True, having said so for `what`, when the last run ended without a stop on the target.
    bool RunCouldNotGoOn(const char* what);
    std::string PcText() const;
    // `stops`: a run's request, answered before what its stop (after the first `stops`) printed.
    void Report(const std::string& what, HRESULT hr, size_t stops = SIZE_MAX);
    // A refusal while the program runs is said as such ("halt first"); true when it was.
    bool RefusedWhileRunning(const std::string& what, HRESULT hr);
    // Runs a memory request of the command and reports its result as `call`. While the program
    // runs, a box the target shows (its refusal of a fill, a data flash it does not change now)
    // comes after the console's own line that the program runs, and the result after the box.
    HRESULT RunMemoryRequest(const char* command, const char* call, const std::function<HRESULT()>& request);

    StandIn& m_ide;
    BoardMaker m_boardMaker;
    std::ostream& m_raw; // the output as given, for a terminal's own sequences
    EscapingBuffer m_escaping;
    std::ostream m_escaped;
    std::ostream& m_out;
    std::mutex m_promptLock;
    std::string m_prompt; // the prompt on the output's last line; empty while a command runs
    // While a line runs on the console's thread its answer is written whole: the lines other
    // threads print meanwhile wait here.
    bool m_answering = false;
    std::thread::id m_answeringThread;
    // Each line with the IDE's stop events heard when it came.
    std::vector<std::pair<std::string, size_t>> m_deferred;
    class Answering;
    // Writes the lines other threads printed so far in the answer, at a point between its lines; with
    // `stops`, only those that came before a stop event after the first `stops` (the rest stay).
    void ShowWhatCameMeanwhile(size_t stops = SIZE_MAX);
    bool m_terminal = false;
    size_t m_announced = 0; // held console lines already said to wait for the dialog
    std::unique_ptr<ComponentLibrary> m_library;
    bool m_targetConnected = false;
    bool m_targetExited = false; // this console disconnected the target
    // The IDE's register array, handed to the target when it connects.
    std::array<ULONGLONG, 20> m_registers{};
    size_t m_stopsBeforeGo = 0; // the IDE's stop events before the last run started
    bool m_ended = false;
    bool m_keepLoaded = false; // a thread of the component outlived the session
    bool m_sessionLoadFailed = false;
    bool m_endFailed = false;
    static constexpr DWORD kThreadEndLimitMs = 10000;
    // The script being run and a line read ahead of the console.
    std::istream* m_in = nullptr;
    ConsoleInput* m_typed = nullptr;
    // The typed lines are read by the one window that takes them, whichever thread it runs on.
    std::mutex m_typedLock;
    size_t m_heldLines = 0;    // the first typed lines, which a dialog left for the console
    bool m_runPending = false; // go started a run whose stop is not reported yet
    bool m_stopShown = false;  // that stop was shown above the prompt, and no wait took it yet
    HWND m_pageDialog = nullptr; // the dialog and page last shown at the dialog prompt
    std::string m_page;
    bool m_script = false;
    bool m_hasPending = false;
    bool m_inputEnded = false; // the script or the typed input has no more lines
    std::string m_pending;
    int m_number = 0;  // lines read
    int m_current = 0; // the line of the command being run
    int m_dialogLine = 0; // the script's last dialog line taken
    bool m_dialogFailed = false;
    bool m_misused = false;      // the line last run was not a command as written
    bool m_insideFails = false;  // a fails line runs
    bool m_dialogCancelled = false; // a dialog line cancelled since the connect began
    bool m_dialogUnanswered = false; // a dialog was left to its default for want of a line since then
    const DialogTracker* m_tracker = nullptr;
    std::string m_boxPreface; // said before the next box, while a memory request runs
    bool m_prefaceShown = false;
};

} // namespace host
