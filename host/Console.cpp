#include "host/Console.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/GeneratorHost.h"
#include "host/HostText.h"
#include "host/console/ConsoleShared.h"
#include "platform/afx/Wnd.h"

namespace host {

// The IDE's command window.
const Console::Command Console::kCommands[] = {
    {"echo", "[TEXT]", 0, kWholeText, &Console::Echo, "prints the text"},
    {"help", "", 0, 0, &Console::Help, "lists the commands"},
    {"log", "", 0, 0, &Console::Log,
     "shows what the host recorded: service look-ups, events, servers, clients, output"},
    {"board", "GROUP DEVICE", 2, 2, &Console::Board,
     "puts the simulated emulator on a board of the device of the installed group (before connect; then pick "
     "the same group and device in the Emulator Setting sheet)"},
    {"connect", "[TARGET]", 0, kWholeText, &Console::Connect,
     "IZTarget::Initialize, by default with the registered target library (a name may hold blanks)"},
    {"disconnect", "", 0, 0, &Console::Disconnect, "IZTarget::Exit of the connected target"},
    {"quit", "", 0, 0, &Console::Quit, "IZTarget::Exit if a target is connected, then disconnects and ends"},
    {"exit", "", 0, 0, &Console::Quit, "the same as quit"},
    // Run control of the connected target.
    {"go", "", 0, 0, &Console::Go, "runs the program from the PC; the target runs until a break or halt"},
    {"step", "into|over|out", 1, 1, &Console::Step,
     "one step into, over a call, or out of the subroutine; waits for the stop and shows the PC"},
    {"halt", "", 0, 0, &Console::Halt, "stops the running program and shows the PC"},
    {"wait", "", 0, 0, &Console::Wait, "waits until the program that go started stops (at a breakpoint, say) and shows the PC"},
    {"reset", "", 0, 0, &Console::Reset, "resets the CPU: the registers take their reset values"},
    {"startstop", "", 0, 0, &Console::StartStop,
     "opens the Start/Stop Function Setting dialog through the component's Setup menu command"},
    // Target memory through the memory server the connected target registered.
    {"memory", "ADDRESS LENGTH", 2, 2, &Console::Memory,
     "shows target memory, 16 bytes a line (numbers as C literals, 0x for hexadecimal)"},
    {"write", "ADDRESS BYTE...", 2, kAnyCount, &Console::Write,
     "writes the bytes (at most 4096) into target memory"},
    {"fill", "ADDRESS LENGTH BYTE", 3, 3, &Console::Fill, "fills target memory with the byte"},
    {"compare", "START END SECOND", 3, 3, &Console::Compare,
     "compares target memory [START, END] with the bytes from SECOND and shows the first difference"},
    {"copy", "START END DEST", 3, 3, &Console::Copy, "copies target memory [START, END] to DEST"},
    {"search", "START END BYTE...", 3, kAnyCount, &Console::Search,
     "shows the first address in [START, END] where the bytes (at most 256) stand"},
    {"download", "FILE", 1, kWholeText, &Console::Download,
     "downloads an S-record program into target RAM and flash (a name alone: from the program's folder)"},
    {"registers", "[NAME VALUE]", 0, 2, &Console::Registers,
     "shows the CPU registers as the IDE holds them, or changes one as the register window does (the target "
     "writes it; a change of the PC starts the next run there)"},
    {"statusbar", "", 0, 0, &Console::StatusBar, "shows the message pane of the main window's status bar"},
    // Breakpoints of the IDE's list, given to the target through its PC-break face.
    {"break", "ADDRESS|list|enable COOKIE|disable COOKIE|remove COOKIE", 1, 2, &Console::Break,
     "sets a PC breakpoint, lists the IDE's breakpoints and the target's break list, or enables, disables or "
     "removes one by cookie (-1: all)"},
    // The breakpoint window and the Event column of the source and disassembly views.
    {"breakwindow", "[TAB]", 0, 1, &Console::BreakWindowShow,
     "shows the breakpoint window's tabs, or the items of tab 0 (breakpoints), 1 (break conditions) or 2 "
     "(event conditions)"},
    {"breakitem", "edit|enable|disable|remove|caps TAB INDEX", 3, 3, &Console::BreakItem,
     "edits (a breakpoint in the \"Set Break\" sheet), enables, disables or removes an item of the breakpoint "
     "window (INDEX -1: every item), or shows its capability bits"},
    {"column", "click|menu|marks FILE|disassembly LINE|ADDRESS, or visible 0|1", 2, 3, &Console::EventColumn,
     "clicks the Event column at a source line or a disassembly address (menu: the context click, whose popup "
     "item a script picks with \"dialog ID\"), shows the line's marks, or hides and shows the column; on the "
     "event-controller devices the columns \"Event\" and \"Event - ASM\""},
    // The trace window over the component's trace provider.
    {"trace", "[clear]", 0, 1, &Console::Trace,
     "shows the trace window: its title, record count and capacity, column headings and rows (read from the "
     "target after a stop), or clears it"},
    // The IDE's status window.
    {"status", "[PAGE]", 0, 1, &Console::Status,
     "shows the status window's pages (or the one with this title) with their rows"},
    {"menu", "[ITEM]", 0, kWholeText, &Console::Menu,
     "lists the registered menu items with their state and the toolbars, or chooses the item (its text or path)"},
    {"project", "new|edit|session <family> <toolchain> <project type> <cpu> <folder> [<session> <target>] | names",
     1, kWholeText, &Console::Project,
     "creates or edits a project, or adds a debug session, with the project generator; names lists the families, "
     "toolchains, project types, CPUs and debugger targets on offer (arguments with blanks in double quotes)"},
    {"dialog",
     "show|next|back|finish|ok|cancel|page INDEX|type ID TEXT|click ID|pick ID TEXT|check ID STATE|checkitem ID INDEX "
     "STATE|clickitem ID INDEX|label ID INDEX TEXT|clickcheck ID INDEX|key ID space",
     1, kWholeText, &Console::Dialog,
     "in a script, acts on the dialog that the command before it opened (a console types these to the dialog)"},
    // The IDE's command window over the commands the component advised, and its macro recorder.
    {"cmd", "LINE|help", 0, kWholeText, &Console::Cmd,
     "runs a line in the command window: the command named by its first word (or abbreviation) answers; cmd "
     "help (or cmd alone) lists the commands the target offers there"},
    {"macro", "record|stop|play|list", 1, 1, &Console::Macro,
     "records the command lines (and the lines the component echoes), stops, replays or lists them"},
    {"channel", "open TEXT|settings TEXT|dialog|write TEXT|read COUNT [MS]|close|loopback COMn|hangup", 1, kWholeText,
     &Console::Channel,
     "the communications component of Wirelane.dll: opens a channel from an open string, applies settings "
     "records, runs the interface and port dialogs, writes and reads the channel, closes it; a loop-back peer "
     "on a serial port, and its hang-up"},
    {"unplug", "[AFTER]", 0, 1, &Console::Unplug,
     "unplugs the simulated emulator's USB device now, or once it has taken AFTER more transfers from the host "
     "(during the next download or run)"},
    {"plug", "", 0, 0, &Console::Plug, "plugs the unplugged emulator back in"},
    {"fails", "LINE", 1, kWholeText, &Console::Fails,
     "runs the console line, which is to be refused: succeeds when the line fails (its cause shown above), "
     "fails when it succeeds; a script shows a refusal this way and goes on"},
};

// ---- What the command families share (host/console/ConsoleShared.h)

std::string InstalledPath(const std::string& name) {
    return name.find('/') == std::string::npos ? ProgramFolder() + name : name;
}

std::string Unknown(const std::string& word) {
    std::string shown;
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte >= 0x20 && byte < 0x7F ? std::string(1, c) : Formatted("\\x%02X", byte);
    }
    return shown;
}

std::string EchoedLine(const std::string& line) {
    std::string shown;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x80 ? std::string(1, c) : Formatted("\\x%02X", byte);
    }
    return shown;
}

size_t CountEvents(const ComponentHost& host, const GUID& id) {
    size_t n = 0;
    for (const EventRecord& e : host.Events())
        n += e.id == id && e.delivered ? 1 : 0;
    return n;
}

bool ParseNumber(const std::string& text, unsigned long long limit, DWORD& value) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long number = std::strtoull(text.c_str(), &end, 0);
    if (errno || *end || number > limit) return false;
    value = static_cast<DWORD>(number);
    return true;
}

bool IsNumberText(const std::string& text) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    std::strtoull(text.c_str(), &end, 0);
    return *end == '\0' && end != text.c_str();
}

// ---- The output, a line's run and the results it says

namespace {

// FE and FF stand in no text of the system's code pages: garbage, shown as such.
bool Escaped(unsigned char c) {
    return (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F || c >= 0xFE;
}

} // namespace

EscapingBuffer::int_type EscapingBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize EscapingBuffer::xsputn(const char* s, std::streamsize n) {
    std::streamsize clean = 0; // the start of the run of bytes that pass as they are
    for (std::streamsize i = 0; i <= n; ++i) {
        if (i < n && !Escaped(static_cast<unsigned char>(s[i]))) continue;
        if (i > clean && m_target->sputn(s + clean, i - clean) != i - clean) return clean;
        if (i < n) {
            const std::string escape = Formatted("\\x%02X", static_cast<unsigned char>(s[i]));
            if (m_target->sputn(escape.data(), std::streamsize(escape.size())) != std::streamsize(escape.size()))
                return i;
        }
        clean = i + 1;
    }
    return n;
}

Console::~Console() {
    EndSession();
    // Code of the library may still run on a thread that did not end: it stays loaded.
    if (m_keepLoaded) static_cast<void>(m_library.release());
}

std::string Console::ResultText(HRESULT hr) {
    const std::string code = Formatted("0x%08X", static_cast<unsigned>(hr));
    BSTR text = nullptr;
    IZErrorTextService& errors = m_ide.errors;
    std::string meaning = SUCCEEDED(errors.GetErrorText(hr, &text)) ? platform::BstrToAnsi(text) : "Unknown Error";
    SysFreeString(text);
    // The system's codes that the IDE's table does not hold.
    if (meaning == "Unknown Error") {
        static const std::pair<HRESULT, const char*> kSystemTexts[] = {
            {S_FALSE, "False"},
            {E_FAIL, "Unspecified failure"},
            {E_INVALIDARG, "An argument is not valid"},
            {E_POINTER, "Invalid pointer"},
            {E_NOTIMPL, "Not implemented"},
            {E_NOINTERFACE, "No such interface"},
            {E_OUTOFMEMORY, "Out of memory"},
            {E_UNEXPECTED, "Unexpected failure"},
            {E_ACCESSDENIED, "Access denied"},
            {E_ABORT, "Operation aborted"},
            {E_HANDLE, "Invalid handle"},
        };
        for (const auto& [code, system] : kSystemTexts)
            if (code == hr) meaning = system;
    }
    return code + " (" + meaning + ")";
}

bool Console::RefusedWhileRunning(const std::string& what, HRESULT hr) {
    // What a running target refuses (it is not available now, or it says nothing more) is said as
    // such, with what to do.
    constexpr HRESULT kNotAvailable = static_cast<HRESULT>(0x80042001);
    if ((hr != E_FAIL && hr != kNotAvailable) || !m_targetConnected || !m_ide.runState.Running())
        return false;
    m_out << (what + ": " + (hr == E_FAIL ? "" : ResultText(hr) + ": ") +
              "the program is running: halt first (halt, or Ctrl-C at the console)\n");
    return true;
}

void Console::Report(const std::string& what, HRESULT hr, size_t stops) {
    // What the target printed from its threads while the call ran comes before the call's result;
    // what a run's stop printed comes after it, as the run ended after it was answered.
    ShowWhatCameMeanwhile(stops);
    if (RefusedWhileRunning(what, hr)) return;
    m_out << (what + ": " + ResultText(hr) + "\n");
}

Outcome Console::RunLine(const std::string& line) {
    // Between two lines the IDE's thread handles what was sent to its windows.
    platform::PumpPostedMessages();
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word.empty() || word[0] == '#') return Outcome::Done;
    std::string name = Lower(word);
    std::string rest;
    std::getline(in >> std::ws, rest);

    for (const Command& c : kCommands) {
        if (name != c.name) continue;
        Args args;
        if (c.maxArgs == kWholeText) {
            if (!rest.empty()) args.push_back(rest);
        } else {
            std::istringstream words(rest);
            for (std::string w; words >> w;)
                args.push_back(w);
        }
        if (static_cast<int>(args.size()) < c.minArgs ||
            (c.maxArgs != kWholeText && static_cast<int>(args.size()) > c.maxArgs)) {
            return Misused(std::string("usage: ") + c.name + (*c.arguments ? " " : "") + c.arguments);
        }
        return (this->*c.run)(args);
    }
    return Misused(Unknown(word) + ": unknown command (help lists the commands)");
}

bool Console::IsConsoleLine(const std::string& line) const {
    std::istringstream in(line);
    std::string word;
    in >> word;
    word = Lower(word);
    if (word.empty() || word == "dialog") return false;
    return std::any_of(std::begin(kCommands), std::end(kCommands), [&](const Command& c) { return word == c.name; });
}

Outcome Console::Misused(const std::string& text) {
    m_out << (text + "\n");
    m_misused = true;
    return Outcome::Failed;
}

// ---- The console's own commands

Outcome Console::Echo(const Args& args) {
    m_out << (args.empty() ? "" : args[0]) << "\n";
    return Outcome::Done;
}

Outcome Console::Fails(const Args& args) {
    // One line to be refused: a fails inside it would turn a success (quit) into the expected refusal.
    if (m_insideFails) return Misused("fails: a fails line runs a command, not another fails");
    m_misused = false;
    m_insideFails = true;
    const Outcome outcome = RunLine(args[0]);
    m_insideFails = false;
    // A line the console could not run as written (an unknown command, a wrong usage) was never tried:
    // only the command's own refusal is the one expected.
    if (outcome == Outcome::Failed && m_misused) {
        m_out << "fails: the line is not a command as written, so nothing was tried\n";
        return Outcome::Failed;
    }
    if (outcome == Outcome::Failed && !m_dialogFailed) {
        m_out << "fails: refused, as expected\n";
        return Outcome::Done;
    }
    // A line that ended the session (quit) succeeded too: the script fails there, and the session
    // stays ended.
    if (outcome == Outcome::Done) m_out << "fails: the line succeeded\n";
    if (outcome == Outcome::End) m_out << "fails: the line succeeded: it ended the session\n";
    return Outcome::Failed;
}

Outcome Console::Project(const Args& args) {
    // The generator prints its own usage line and its answers.
    return RunProjectCommand(ProgramFolder(), args[0], m_out) == 0 ? Outcome::Done : Outcome::Failed;
}

Outcome Console::Help(const Args&) {
    m_out << "commands (in any case):\n";
    for (const Command& c : kCommands) {
        std::string usage = std::string(c.name) + (*c.arguments ? " " : "") + c.arguments;
        // A usage too long for its column puts the help on a line of its own, indented; nothing is cut.
        constexpr size_t kColumn = 18;
        m_out << "  " << usage;
        if (usage.size() <= kColumn)
            m_out << std::string(kColumn - usage.size() + 1, ' ');
        else
            m_out << "\n" << std::string(kColumn + 3, ' ');
        m_out << c.help << "\n";
    }
    m_out << "The target's own commands run in the command window: \"cmd help\" lists them.\n";
    return Outcome::Done;
}

Outcome Console::Log(const Args&) {
    size_t lines = 0;
    auto say = [&](const std::string& text) {
        m_out << text << "\n";
        ++lines;
    };
    // The services the stand-in serves, by name; the others the component looked up and does
    // without, on one line.
    std::string others;
    size_t otherCount = 0;
    for (const IID& iid : m_ide.host.ServiceRequests()) {
        if (const char* name = m_ide.ServiceName(iid)) {
            say("service " + std::string(name));
        } else {
            others += (otherCount++ ? " " : "") + GuidText(iid);
        }
    }
    if (otherCount)
        say("looked up as well, served by the IDE only (the component does without them): " + others);
    for (const EventRecord& e : m_ide.host.Events())
        say((e.posted ? "posted " : "sent ") + GuidText(e.id));
    for (const auto& [id, pc] : m_ide.host.RunNotifications()) {
        say("run event " + GuidText(id) + " at " + Formatted("0x%08X", static_cast<unsigned>(pc)));
    }
    for (const InterfaceRecord& s : m_ide.host.Servers())
        say("server " + GuidText(s.iid) + (s.active ? "" : " (withdrawn)"));
    for (const InterfaceRecord& c : m_ide.host.Clients())
        say("client " + GuidText(c.iid) + (c.active ? "" : " (withdrawn)"));
    for (const std::string& line : m_ide.host.Output())
        say("output: " + line);
    if (lines == 0) m_out << "nothing recorded\n";
    return Outcome::Done;
}

} // namespace host
