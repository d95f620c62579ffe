#include "host/Console.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "common/MotFileReader.h"
#include "host/ConsoleInput.h"
#include "host/GeneratorHost.h"
#include "host/HostText.h"
#include "platform/afx/PropertySheet.h"
#include "host/MenuBar.h"
#include "platform/afx/Wnd.h"
#include "platform/ide/Target.h"
#include "platform/ide/TargetServers.h"
#include "platform/win/Clock.h"
#include "platform/win/PathMap.h"
#include "platform/win/Thread.h"

namespace host {
namespace {

// A name without a folder is looked for in the program's folder, as the installation holds it.
std::string InstalledPath(const std::string& name) {
    return name.find('/') == std::string::npos ? ProgramFolder() + name : name;
}

// How long a step or a halt may take before the console gives up waiting for its stop.
constexpr DWORD kRunWaitMs = 10000;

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
// How often the console looks again while it waits for a line, an event or the run worker.
constexpr int kPollMs = 10;

// A message box's answers: a button's name, or nothing (its default button).
bool IsBoxAnswer(std::string answer) {
    while (!answer.empty() && answer.front() == ' ') answer.erase(0, 1);
    answer = Lower(answer);
    for (const char* button : {"", "ok", "cancel", "abort", "retry", "ignore", "yes", "no"})
        if (answer == button) return true;
    return false;
}

// An answer only a message box takes (no dialog has such a command): a script's answer to a question
// that some runs ask (whether to replace what an earlier run made) and others do not.
bool IsBoxOnlyAnswer(std::string answer) {
    while (!answer.empty() && answer.front() == ' ') answer.erase(0, 1);
    while (!answer.empty() && (answer.back() == ' ' || answer.back() == '\r')) answer.pop_back();
    answer = Lower(answer);
    for (const char* button : {"yes", "no", "abort", "retry", "ignore"})
        if (answer == button) return true;
    return false;
}

} // namespace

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
    {"fails", "LINE", 1, kWholeText, &Console::Fails,
     "runs the console line, which is to be refused: succeeds when the line fails (its cause shown above), "
     "fails when it succeeds; a script shows a refusal this way and goes on"},
};

namespace {

// FE and FF stand in no text of the system's code pages: garbage, shown as such.
bool Escaped(unsigned char c) {
    return (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F || c >= 0xFE;
}

// A word the console could not take as a command is no text of the system's: each byte outside
// printable ASCII is shown as its code, as the output shows control bytes.
std::string Unknown(const std::string& word) {
    std::string shown;
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte >= 0x20 && byte < 0x7F ? std::string(1, c) : Formatted("\\x%02X", byte);
    }
    return shown;
}

// A script line as it is echoed: the bytes above ASCII by their codes, as the line that says a word of
// it is unknown shows them (the output escapes the control bytes).
std::string EchoedLine(const std::string& line) {
    std::string shown;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x80 ? std::string(1, c) : Formatted("\\x%02X", byte);
    }
    return shown;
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

void Console::ShowPrompt(const char* prompt) {
    std::lock_guard<std::mutex> hold(m_promptLock);
    m_prompt = prompt;
    m_out << prompt << std::flush;
}

void Console::PromptTaken() {
    std::lock_guard<std::mutex> hold(m_promptLock);
    m_prompt.clear();
}

void Console::ClosePrompt() {
    std::lock_guard<std::mutex> hold(m_promptLock);
    if (m_prompt.empty()) return;
    if (m_terminal)
        m_raw << "\r\x1b[K" << std::flush;
    else
        m_out << "\n" << std::flush;
    m_prompt.clear();
}

// A line's echo, its run and all it writes make one answer; lines of other threads come under it.
class Console::Answering {
public:
    explicit Answering(Console& console) : m_console(console) {
        std::lock_guard<std::mutex> hold(m_console.m_promptLock);
        m_console.m_answering = true;
        m_console.m_answeringThread = std::this_thread::get_id();
    }
    ~Answering() {
        m_console.ShowWhatCameMeanwhile();
        std::lock_guard<std::mutex> hold(m_console.m_promptLock);
        m_console.m_answering = false;
    }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;

private:
    Console& m_console;
};

void Console::ShowWhatCameMeanwhile() {
    std::lock_guard<std::mutex> hold(m_promptLock);
    for (const std::string& line : m_deferred)
        m_out << (line + "\n");
    m_deferred.clear();
    m_out << std::flush;
}

void Console::PrintAbovePrompt(const std::string& line) {
    std::lock_guard<std::mutex> hold(m_promptLock);
    if (m_answering && std::this_thread::get_id() != m_answeringThread) {
        m_deferred.push_back(line);
        return;
    }
    if (m_prompt.empty()) {
        m_out << (line + "\n") << std::flush;
        return;
    }
    // A terminal takes the prompt off its line; elsewhere the prompt's line is ended.
    if (m_terminal)
        m_raw << "\r\x1b[K" << std::flush;
    else
        m_out << "\n";
    m_out << (line + "\n" + m_prompt) << std::flush;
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

void Console::BeforeBox() {
    if (m_boxPreface.empty()) return;
    m_out << m_boxPreface << std::flush;
    m_boxPreface.clear();
    m_prefaceShown = true;
}

HRESULT Console::RunMemoryRequest(const char* command, const char* call, const std::function<HRESULT()>& request) {
    m_prefaceShown = false;
    if (m_targetConnected && m_ide.runState.Running())
        m_boxPreface = std::string(command) + ": the program is running: halt first (halt, or Ctrl-C at the console)\n";
    const HRESULT hr = request();
    m_boxPreface.clear();
    if (std::exchange(m_prefaceShown, false))
        m_out << (std::string(call) + ": " + ResultText(hr) + "\n");
    else
        Report(call, hr);
    return hr;
}

void Console::Report(const std::string& what, HRESULT hr) {
    // What the target printed from its threads while the call ran comes before the call's result.
    ShowWhatCameMeanwhile();
    if (RefusedWhileRunning(what, hr)) return;
    m_out << (what + ": " + ResultText(hr) + "\n");
}

bool Console::Load(const std::string& name) {
    std::string path = InstalledPath(name);
    std::string error;
    m_library = ComponentLibrary::Load(path, error);
    if (!m_library) {
        m_out << error << "\n";
        return false;
    }
    Report("LibraryRegister", m_library->LibraryRegister(&m_ide.registrar));
    for (const TargetRegistration& t : m_ide.registrar.targets)
        m_out << "  target " << t.library << " (" << t.family << "), " << t.ids.size() << " ids\n";
    for (const ComponentRegistration& c : m_ide.registrar.components)
        m_out << "  component " << c.name << " " << GuidText(c.clsid) << "\n";
    HRESULT hr = m_library->Connect(m_ide.host);
    Report("Connect", hr);
    if (SUCCEEDED(hr))
        for (const auto& [addIn, result] : m_library->ConnectAddIns(m_ide.host, m_ide.registrar.components))
            Report("Connect " + addIn, result);
    return SUCCEEDED(hr);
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

Outcome Console::Misused(const std::string& text) {
    m_out << (text + "\n");
    m_misused = true;
    return Outcome::Failed;
}

bool Console::NextLine(std::string& line) {
    if (m_hasPending) {
        line = m_pending;
        m_hasPending = false;
        m_current = m_number;
        return true;
    }
    if (!m_in || !std::getline(*m_in, line)) return false;
    m_current = ++m_number;
    return true;
}

bool Console::TakeDialogLine(std::string& command) {
    if (!m_script) return false;
    if (!m_hasPending) {
        if (!m_in || !std::getline(*m_in, m_pending)) return Unanswered();
        ++m_number;
        m_hasPending = true;
    }
    std::string line = m_pending;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.rfind("dialog ", 0) != 0) return Unanswered();
    // An answer to a question that this run did not ask is passed over: the dialog open takes the
    // line after it.
    if (m_tracker && !m_tracker->AskingBox() && IsBoxOnlyAnswer(line.substr(7))) {
        m_hasPending = false;
        m_out << "> " << EchoedLine(line) << "\n";
        PassOverAnswer(line.substr(7));
        return TakeDialogLine(command);
    }
    // A box takes only its answers: a line for a dialog that follows a box the script did not expect
    // (a question only some runs ask, such as whether to replace what an earlier run made) stays for
    // that dialog, and the box takes its default button, as a script's unanswered boxes do.
    // So does an answer the box does not offer (a "yes" meant for a question after an OK-only box).
    if (m_tracker && m_tracker->AskingBox() &&
        (!IsBoxAnswer(line.substr(7)) || !m_tracker->BoxHasAnswer(line.substr(7))))
        return false;
    m_hasPending = false;
    m_dialogLine = m_number;
    m_out << "> " << EchoedLine(line) << std::endl;
    command = line.substr(7);
    NoteCancel(command);
    return true;
}

// ---- Target memory

namespace {

// A number as a C literal (decimal, 0x hexadecimal, 0 octal) that fits in 32 bits.
bool ParseNumber(const std::string& text, unsigned long long limit, DWORD& value) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long number = std::strtoull(text.c_str(), &end, 0);
    if (errno || *end || number > limit) return false;
    value = static_cast<DWORD>(number);
    return true;
}

// Whether the text is a whole number as a C literal, whatever its size: one that is not is a line not
// written as the command takes it; one too big for its place is a value the command refuses.
bool IsNumberText(const std::string& text) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    std::strtoull(text.c_str(), &end, 0);
    return *end == '\0' && end != text.c_str();
}

// The memory server's answers for an address outside the device, ranges that differ and patterns
// that are not there.
constexpr HRESULT kInvalidAddress = static_cast<HRESULT>(0x80042010);
constexpr HRESULT kMemoryDiffers = static_cast<HRESULT>(0x80042020);
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80042021);

} // namespace

IZTMemoryServer2* Console::MemoryServer() {
    // A server that the target this console disconnected left registered serves no more.
    IUnknown* server = m_targetExited ? nullptr : m_ide.host.FindServer(IID_IZTMemoryServer2);
    void* face = nullptr;
    if (!server || FAILED(server->QueryInterface(IID_IZTMemoryServer2, &face)) || !face) {
        m_out << "no memory server: connect a target first\n";
        return nullptr;
    }
    return static_cast<IZTMemoryServer2*>(face);
}

std::string Console::TargetRangeRefusal(DWORD first, DWORD last) {
    // The target's memory-read server tests a range as every host asks it: where the device has no
    // memory it answers a refusal whose text says which stretches are outside and why.
    IUnknown* server = m_targetExited ? nullptr : m_ide.host.FindServer(IID_IZTMemoryRead);
    void* face = nullptr;
    if (last < first || !server || FAILED(server->QueryInterface(IID_IZTMemoryRead, &face)) || !face) return {};
    BOOL valid = 1;
    const HRESULT hr = static_cast<IZTMemoryRead*>(face)->CheckRange(first, last - first + 1, &valid);
    if (valid) return {};
    BSTR text = nullptr;
    const std::string said = SUCCEEDED(m_ide.errors.GetErrorText(hr, &text)) ? platform::BstrToAnsi(text) : "";
    SysFreeString(text);
    return said.empty() ? ResultText(hr) : said;
}

bool Console::SayOutside(const std::string& command, DWORD first, DWORD last) {
    const std::string refused = TargetRangeRefusal(first, last);
    if (!refused.empty()) m_out << command << ": " << refused << "\n";
    return !refused.empty();
}

void Console::SayRefusedRange(const std::string& command, HRESULT hr, DWORD first, DWORD last) {
    if (hr == kInvalidAddress) {
        SayOutside(command, first, last);
        return;
    }
    // Memory the device has that the emulator keeps for itself (its firmware and work RAM): the
    // target's refusal names it in the emulator's words.
    if (FAILED(hr) && ResultText(hr).find(":Emulator area") != std::string::npos)
        m_out << command << ": "
              << (first == last ? Formatted("0x%08X", static_cast<unsigned>(first))
                                : Formatted("0x%08X-0x%08X", static_cast<unsigned>(first), static_cast<unsigned>(last)))
              << " reaches memory the emulator keeps for itself, which takes no " << command << "\n";
}

// Parses ADDRESS and LENGTH (at least 1, inside the 32-bit address space).
bool Console::ParseRange(const std::string& addressText, const std::string& lengthText, DWORD& start, DWORD& end) {
    DWORD length = 0;
    if (!ParseNumber(addressText, 0xFFFFFFFFull, start) || !ParseNumber(lengthText, 0xFFFFFFFFull, length) ||
        length == 0 || length - 1 > 0xFFFFFFFFu - start) {
        const std::string said = "invalid address or length: " + addressText + " " + lengthText;
        if (IsNumberText(addressText) && IsNumberText(lengthText))
            m_out << said << "\n";
        else
            Misused(said);
        return false;
    }
    end = start + (length - 1);
    return true;
}

Outcome Console::Memory(const Args& args) {
    DWORD start = 0, end = 0;
    if (!ParseRange(args[0], args[1], start, end)) return Outcome::Failed;
    IZTMemoryServer2* server = MemoryServer();
    if (!server) return Outcome::Failed;
    if (!InsideAddressSpace("memory", args[0] + " " + args[1], start, end)) return Outcome::Failed;
    std::vector<BYTE> bytes(size_t(end - start) + 1);
    const HRESULT hr = server->ReadMemory(start, end, 1, bytes.data());
    if (FAILED(hr)) {
        Report("ReadMemory", hr);
        if (hr == kInvalidAddress) SayOutside("memory", start, end);
        return Outcome::Failed;
    }
    for (size_t line = 0; line < bytes.size(); line += 16) {
        m_out << Formatted("%08X", static_cast<unsigned>(start + line)) << " ";
        for (size_t i = line; i < bytes.size() && i < line + 16; ++i)
            m_out << Formatted(" %02X", bytes[i]);
        m_out << "\n";
    }
    return Outcome::Done;
}

bool Console::InsideAddressSpace(const char* command, const std::string& shown, uint64_t first, uint64_t last) {
    // The memory window reaches only inside the memory service's address space; the target would
    // answer bytes it does not have as FF.
    DWORD low = 0, high = 0;
    if (FAILED(m_ide.memory.GetAddressLimits(-1, &low, &high)) || (first >= low && last <= high)) return true;
    // With a device, said as the target says every refusal where it has no memory.
    if (first >= low && last <= 0xFFFFFFFFu && SayOutside(command, DWORD(first), DWORD(last))) return false;
    m_out << command << ": " << shown << " is outside the address space "
          << Formatted("0x%08X-0x%08X", static_cast<unsigned>(low), static_cast<unsigned>(high)) << "\n";
    return false;
}

bool Console::ParseBytes(const char* command, const Args& args, size_t first, size_t most,
                         std::vector<BYTE>& bytes) {
    if (args.size() - first > most) {
        m_out << command << ": at most " << most << " bytes at once (" << args.size() - first << " given)\n";
        return false;
    }
    for (size_t i = first; i < args.size(); ++i) {
        DWORD value = 0;
        if (!ParseNumber(args[i], 0xFF, value)) {
            const std::string said = std::string(command) + ": invalid byte " + args[i] + " (a byte is 0 to 0xFF)";
            if (IsNumberText(args[i]))
                m_out << said << "\n";
            else
                Misused(said);
            return false;
        }
        bytes.push_back(static_cast<BYTE>(value));
    }
    return true;
}

Outcome Console::Write(const Args& args) {
    DWORD start = 0;
    if (!ParseNumber(args[0], 0xFFFFFFFFull, start)) {
        if (!IsNumberText(args[0])) return Misused("write: invalid address " + args[0]);
        m_out << "write: invalid address " << args[0] << "\n";
        return Outcome::Failed;
    }
    std::vector<BYTE> bytes;
    if (!ParseBytes("write", args, 1, kMostWritten, bytes)) return Outcome::Failed;
    if (bytes.size() - 1 > 0xFFFFFFFFull - start) {
        m_out << "write: the bytes run past the end of the address space (0xFFFFFFFF)\n";
        return Outcome::Failed;
    }
    IZTMemoryServer2* server = MemoryServer();
    if (!server) return Outcome::Failed;
    const HRESULT hr = RunMemoryRequest("write", "WriteMemory", [&] {
        return server->WriteMemory(start, start + DWORD(bytes.size() - 1), 1, bytes.data());
    });
    SayRefusedRange("write", hr, start, start + DWORD(bytes.size() - 1));
    return FAILED(hr) ? Outcome::Failed : Outcome::Done;
}

Outcome Console::Fill(const Args& args) {
    DWORD start = 0, end = 0;
    if (!ParseRange(args[0], args[1], start, end)) return Outcome::Failed;
    std::vector<BYTE> pattern;
    if (!ParseBytes("fill", args, 2, 1, pattern)) return Outcome::Failed;
    IZTMemoryServer2* server = MemoryServer();
    if (!server) return Outcome::Failed;
    const HRESULT hr =
        RunMemoryRequest("fill", "FillMemory", [&] { return server->FillMemory(start, end, 1, pattern.data()); });
    SayRefusedRange("fill", hr, start, end);
    return FAILED(hr) ? Outcome::Failed : Outcome::Done;
}

bool Console::ParseAddresses(const Args& args, size_t count, std::vector<DWORD>& addresses) {
    addresses.assign(count, 0);
    for (size_t i = 0; i < count; ++i)
        if (!ParseNumber(args[i], 0xFFFFFFFFull, addresses[i])) {
            if (IsNumberText(args[i]))
                m_out << "invalid address: " << args[i] << "\n";
            else
                Misused("invalid address: " + args[i]);
            return false;
        } else if (i == 1 && addresses[1] < addresses[0]) {
            m_out << "invalid range: END " << args[1] << " is below START " << args[0] << "\n";
            return false;
        }
    return true;
}

// Both ranges of a compare or a copy: [START, END] and as many bytes from the third address.
bool Console::InsideAddressSpace(const char* command, const Args& args, const std::vector<DWORD>& a) {
    return InsideAddressSpace(command, args[0] + "-" + args[1], a[0], a[1]) &&
           InsideAddressSpace(command, Formatted("0x%X-0x%llX", static_cast<unsigned>(a[2]),
                                                 static_cast<unsigned long long>(uint64_t(a[2]) + (a[1] - a[0]))),
                              a[2], uint64_t(a[2]) + (a[1] - a[0]));
}

Outcome Console::Compare(const Args& args) {
    std::vector<DWORD> a;
    IZTMemoryServer2* server =
        ParseAddresses(args, 3, a) && InsideAddressSpace("compare", args, a) ? MemoryServer() : nullptr;
    if (!server) return Outcome::Failed;
    BYTE first = 0, second = 0;
    DWORD at = 0;
    const HRESULT hr = server->CompareMemory(a[0], a[1], a[2], 1, &first, &second, &at);
    if (hr != kMemoryDiffers) {
        Report("CompareMemory", hr);
        if (hr == kInvalidAddress && !SayOutside("compare", a[0], a[1]))
            SayOutside("compare", a[2], a[2] + (a[1] - a[0]));
        return FAILED(hr) ? Outcome::Failed : Outcome::Done;
    }
    m_out << "first difference: "
          << Formatted("%08X  %02X, %08X  %02X", static_cast<unsigned>(at), first,
                       static_cast<unsigned>(at - a[0] + a[2]), second)
          << "\n";
    return Outcome::Done;
}

Outcome Console::Copy(const Args& args) {
    std::vector<DWORD> a;
    IZTMemoryServer2* server =
        ParseAddresses(args, 3, a) && InsideAddressSpace("copy", args, a) ? MemoryServer() : nullptr;
    if (!server) return Outcome::Failed;
    const HRESULT hr =
        RunMemoryRequest("copy", "CopyMemory", [&] { return server->CopyMemory(a[0], a[1], a[2], 1, 0, 0, 0, 0); });
    // A refused copy names the range it refused: its source, else its destination.
    if (hr == kInvalidAddress && !SayOutside("copy", a[0], a[1])) SayOutside("copy", a[2], a[2] + (a[1] - a[0]));
    if (hr != kInvalidAddress) SayRefusedRange("copy", hr, a[2], a[2] + (a[1] - a[0]));
    return FAILED(hr) ? Outcome::Failed : Outcome::Done;
}

Outcome Console::Search(const Args& args) {
    std::vector<DWORD> a;
    if (!ParseAddresses(args, 2, a) || !InsideAddressSpace("search", args[0] + "-" + args[1], a[0], a[1]))
        return Outcome::Failed;
    // The server takes the pattern last byte first.
    std::vector<BYTE> pattern;
    if (!ParseBytes("search", args, 2, kMostSearched, pattern)) return Outcome::Failed;
    std::reverse(pattern.begin(), pattern.end());
    IZTMemoryServer2* server = MemoryServer();
    if (!server) return Outcome::Failed;
    const std::vector<BYTE> mask(pattern.size(), 0xFF);
    DWORD at = 0;
    const HRESULT hr = server->SearchMemory(a[0], a[1], -1, -1, LONG(pattern.size()), pattern.data(), mask.data(), &at);
    if (hr == kNotFound) {
        m_out << "not found\n";
        return Outcome::Done;
    }
    if (FAILED(hr)) {
        Report("SearchMemory", hr);
        if (hr == kInvalidAddress) SayOutside("search", a[0], a[1]);
        return Outcome::Failed;
    }
    m_out << "found at " << Formatted("%08X", static_cast<unsigned>(at)) << "\n";
    return Outcome::Done;
}

// ---- Download

// A run of consecutive bytes of a program and where it goes.
struct ProgramBlock {
    DWORD address;
    std::vector<BYTE> bytes;
    DWORD Last() const { return address + DWORD(bytes.size() - 1); }
};

// A data record of a program file: its line and the addresses its bytes go to.
struct DataRecord {
    int line;
    DWORD first, last;
};

namespace {

// The reader that the download reads its program with, keeping each data record with the number of
// its line as the reader counts it: the notices name the lines the reader names.
class RecordingReader : public CMotFileReader {
public:
    DWORD ReadRecord(WORD* length, BYTE** data, DWORD* address) override {
        const DWORD status = CMotFileReader::ReadRecord(length, data, address);
        if (status == 0 && *length > 0 && *length - 1u <= 0xFFFFFFFFu - *address)
            records.push_back({LineNumber(), *address, *address + (*length - 1u)});
        return status;
    }
    std::vector<DataRecord> records;
};

// Records whose addresses overlap are downloaded all the same, in the order of the file, so the
// later record's bytes stand: said for each record that overlaps one before it in the address order.
void SayOverlaps(std::vector<DataRecord> records, std::ostream& out) {
    std::stable_sort(records.begin(), records.end(),
                     [](const DataRecord& a, const DataRecord& b) { return a.first < b.first; });
    constexpr size_t kMostSaid = 10;
    size_t overlaps = 0;
    const DataRecord* reach = nullptr; // the record that reaches furthest so far
    for (const DataRecord& r : records) {
        if (reach && r.first <= reach->last) {
            if (++overlaps <= kMostSaid) {
                const int later = std::max(r.line, reach->line);
                out << Formatted("download: the records of lines %d and %d overlap at 0x%08X-0x%08X: the bytes of "
                                 "line %d, the later one, are written\n",
                                 std::min(r.line, reach->line), later, static_cast<unsigned>(r.first),
                                 static_cast<unsigned>(std::min(r.last, reach->last)), later);
            }
        }
        if (!reach || r.last > reach->last) reach = &r;
    }
    if (overlaps > kMostSaid) out << "download: and " << overlaps - kMostSaid << " more overlapping records\n";
}

// The whole program is read before the target is touched, so that a file that is missing or has a
// bad record downloads nothing.
bool ReadProgram(const std::string& path, std::vector<ProgramBlock>& blocks, std::vector<DataRecord>& records,
                 std::ostream& out) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        out << "download: " << path << " is a folder, not a program file\n";
        return false;
    }
    RecordingReader reader;
    if (reader.Open(platform::ToWindowsPath(path).c_str()) != 0) {
        const int error = errno;
        out << "download: cannot open " << path << " (" << std::strerror(error) << ")\n";
        return false;
    }
    while (true) {
        WORD length = 0;
        BYTE* data = nullptr;
        DWORD address = 0;
        const DWORD status = reader.ReadBlock(&length, &data, &address);
        if (status != 0) {
            out << "download: " << path;
            if (const int line = reader.BadLine()) out << " line " << line;
            if (reader.BadLineTooLong())
                out << ": the line is longer than " << MOTFILE_LONGEST_LINE
                    << " characters, more than any record holds\n";
            else
                out << ": a record is not valid S-record text or its checksum is wrong\n";
            return false;
        }
        if (length == 0) break;
        blocks.push_back({address, std::vector<BYTE>(data, data + length)});
    }
    if (blocks.empty()) {
        out << "download: " << path << " holds no data records\n";
        return false;
    }
    records = std::move(reader.records);
    return true;
}

} // namespace

// The IDE's download: the memory server's bracket opened, every block written (the server gathers
// them and writes each run of consecutive bytes at once, flash into its image), the last gathered
// run flushed, the bracket closed (the server then writes the flash image back into the target).
Outcome Console::Download(const Args& args) {
    // The rest of the line names the file: blanks (and a script's CR) at its end are no part of it,
    // and a name in double quotes may hold blanks as the project command's arguments do.
    std::string name = args[0];
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    const std::string path = InstalledPath(name);
    std::vector<ProgramBlock> blocks;
    std::vector<DataRecord> records;
    if (!ReadProgram(path, blocks, records, m_out)) return Outcome::Failed;
    SayOverlaps(records, m_out);
    IZTMemoryServer2* server = MemoryServer();
    if (!server) return Outcome::Failed;

    // The target says how its flash write-back goes through threads of its own: the download has
    // ended once they have, so that its answer comes after their lines.
    const size_t threadsBefore = platform::RunningThreadCount();
    // Right after a stop the download waits for the run worker's end as a run does.
    HRESULT hr = OnceTheWorkerHasEnded(FindRunControl(), [&] { return server->NotifyDownload(VARIANT_TRUE); });
    if (FAILED(hr)) {
        Report("download: NotifyDownload", hr);
        return Outcome::Failed;
    }
    size_t written = 0;
    for (; written < blocks.size() && SUCCEEDED(hr); ++written)
        hr = server->WriteMemory(blocks[written].address, blocks[written].Last(), 1, blocks[written].bytes.data());
    // A write answers the refusal of the run gathered before it; the last run's answer comes from
    // this flush (the end of the bracket would only show it).
    if (SUCCEEDED(hr)) hr = server->WriteMemory(0, 0, 1, nullptr);
    else --written; // the write that answered the refusal
    const HRESULT ended = server->NotifyDownload(VARIANT_FALSE);
    for (const DWORD start = GetTickCount();
         platform::RunningThreadCount() > threadsBefore && GetTickCount() - start < kRunWaitMs;) {
        platform::PumpPostedMessages();
        Sleep(kPollMs);
    }
    if (FAILED(hr)) {
        Report("download: WriteMemory", hr);
        if (hr == kInvalidAddress) SayRecordsOutside(blocks, written, records);
        return Outcome::Failed;
    }
    if (FAILED(ended)) {
        Report("download: NotifyDownload", ended);
        return Outcome::Failed;
    }

    // What went where: consecutive or overlapping blocks shown as one range.
    std::vector<std::pair<DWORD, DWORD>> ranges;
    for (const ProgramBlock& b : blocks) {
        if (!ranges.empty() && ranges.back().first <= b.address && uint64_t(b.address) <= ranges.back().second + 1ull)
            ranges.back().second = std::max(ranges.back().second, b.Last());
        else
            ranges.emplace_back(b.address, b.Last());
    }
    // The bytes the target holds now: a byte two records write counts once.
    std::vector<std::pair<DWORD, DWORD>> held;
    for (const ProgramBlock& b : blocks) held.emplace_back(b.address, b.Last());
    std::sort(held.begin(), held.end());
    uint64_t total = 0, next = 0;
    for (const auto& [first, last] : held) {
        const uint64_t from = std::max<uint64_t>(first, next);
        if (last >= from) total += last - from + 1;
        next = std::max<uint64_t>(next, uint64_t(last) + 1);
    }
    // The program's source lines, when a line table stands beside it.
    const std::string lines = path.substr(0, path.rfind('.')) + ".lines";
    if (m_ide.symbols.LoadLines(lines)) m_out << "download: " << m_ide.symbols.lines.size() << " source lines\n";
    m_out << "download: " << total << " bytes in " << ranges.size() << (ranges.size() == 1 ? " range:" : " ranges:");
    for (const auto& [first, last] : ranges)
        m_out << Formatted(" %08X-%08X", static_cast<unsigned>(first), static_cast<unsigned>(last));
    m_out << "\n";
    return Outcome::Done;
}

// The server refuses a gathered run of the program as a whole, and the write after it answers the
// refusal: the run is the stretch of consecutive bytes that ends before the block whose write
// answered (before the flush: the program's last). Each of its records is named with its line, with
// the part that the target's area test finds outside the device when it finds one; so is every other
// record that the test finds (partly) outside.
void Console::SayRecordsOutside(const std::vector<ProgramBlock>& blocks, size_t answered,
                                const std::vector<DataRecord>& records) {
    size_t first = answered;
    while (first > 0 && (first == answered || blocks[first - 1].Last() + 1 == blocks[first].address)) --first;
    const size_t runRecords =
        first == answered ? 0 : std::count_if(records.begin(), records.end(), [&](const DataRecord& r) {
            return r.last >= blocks[first].address && r.first <= blocks[answered - 1].Last();
        });
    constexpr size_t kMostSaid = 10;
    size_t said = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const ProgramBlock& block = blocks[i];
        const bool refusedRun = i >= first && i < answered;
        for (const DataRecord& r : records) {
            if (r.last < block.address || r.first > block.Last()) continue;
            const std::string outside = TargetRangeRefusal(r.first, r.last);
            if (outside.empty() && !refusedRun) continue;
            if (++said > kMostSaid) continue;
            const std::string what = "download: line " + std::to_string(r.line) + ": the record ";
            if (!outside.empty())
                m_out << what << outside << "\n";
            else
                m_out << what
                      << Formatted("0x%08X-0x%08X", static_cast<unsigned>(r.first), static_cast<unsigned>(r.last))
                      << (runRecords == 1 ? " is outside the device's memory, in whole or in part\n"
                                          : " is refused with its run: it, or a record beside it, is outside the "
                                            "device's memory\n");
        }
    }
    if (said > kMostSaid) m_out << "download: and " << said - kMostSaid << " more records outside the device's memory\n";
}

Outcome Console::Dialog(const Args& args) {
    if (IsBoxOnlyAnswer(args[0])) {
        PassOverAnswer(args[0]);
        return Outcome::Done;
    }
    m_out << "dialog: no dialog is open\n";
    return Outcome::Failed;
}

void Console::PassOverAnswer(std::string answer) {
    while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
    m_out << "dialog: no question is asked: " << answer << " answers one only when it is asked (passed over)\n";
}

namespace {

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

size_t CountEvents(const ComponentHost& host, const GUID& id) {
    size_t n = 0;
    for (const EventRecord& e : host.Events())
        n += e.id == id && e.delivered ? 1 : 0;
    return n;
}

} // namespace

int Console::Run(ConsoleInput& input) {
    m_typed = &input;
    m_script = false;
    std::string line;
    while (true) {
        ShowPrompt("> ");
        // A signal that ends the session leaves the lines not yet run.
        const bool typed = !ConsoleInput::EndSignal() && WaitForTypedLine(line);
        PromptTaken();
        if (!typed) {
            m_out << "\n" << std::flush; // the end of the input (Ctrl-D) leaves the prompt's line open
            break;
        }
        Outcome outcome;
        {
            const Answering answer(*this);
            outcome = RunLine(line);
            m_out << std::flush;
        }
        if (outcome == Outcome::End || m_ended) return 0;
    }
    const Answering answer(*this);
    EndSession();
    m_out << std::flush;
    return 0;
}

bool Console::WaitForTypedLine(std::string& line) {
    while (true) {
        if (!m_typed->Lines().empty()) {
            line = std::move(m_typed->Lines().front());
            m_typed->Lines().pop_front();
            m_current = ++m_number;
            if (m_announced > 0) --m_announced;
            // A line typed while a dialog was open is shown as it runs now.
            if (m_heldLines > 0) {
                --m_heldLines;
                m_out << line << "\n";
            }
            return true;
        }
        switch (m_typed->Poll(kPollMs)) {
        case ConsoleInput::Wait::Interrupt:
            Interrupted("> ");
            break;
        case ConsoleInput::Wait::End:
            return false;
        default:
            break;
        }
        platform::PumpPostedMessages();
        ReportStop();
    }
}

bool Console::Unanswered() {
    m_dialogUnanswered = true;
    return false;
}

void Console::NoteCancel(const std::string& command) {
    std::istringstream words(command);
    std::string word;
    words >> word;
    if (Lower(word) == "cancel") m_dialogCancelled = true;
}

bool Console::IsConsoleLine(const std::string& line) const {
    std::istringstream in(line);
    std::string word;
    in >> word;
    word = Lower(word);
    if (word.empty() || word == "dialog") return false;
    return std::any_of(std::begin(kCommands), std::end(kCommands), [&](const Command& c) { return word == c.name; });
}

bool Console::TakeTypedDialogLine(std::string& command, HWND dialog) {
    if (!m_typed) return false;
    // The page a sheet or wizard shows, when it is another than last time.
    if (dialog) {
        CString title;
        if (HWND page = reinterpret_cast<HWND>(::SendMessage(dialog, PSM_GETCURRENTPAGEHWND, 0, 0)))
            CWnd::FromHandle(page)->GetWindowText(title);
        const std::string shown = static_cast<LPCTSTR>(title);
        if (!shown.empty() && (dialog != m_pageDialog || m_page != shown)) m_out << "  page: " << shown << "\n";
        m_pageDialog = dialog;
        m_page = shown;
    }
    const char* prompt = "dialog> ";
    ShowPrompt(prompt);
    // The prompt is off its line once a line was taken or the dialog has gone.
    struct Taken {
        Console& console;
        ~Taken() { console.PromptTaken(); }
    } taken{*this};
    while (true) {
        std::deque<std::string>& lines = m_typed->Lines();
        size_t held = 0;
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            std::string line = *it;
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (IsConsoleLine(line)) {
                // Each held console line is said once, however many dialogs it waits for.
                if (held++ == m_announced) {
                    ++m_announced;
                    PrintAbovePrompt("  \"" + line + "\" is a console command: it runs once the dialog has closed");
                }
                continue;
            }
            lines.erase(it);
            m_heldLines = held;
            ++m_number;
            if (Lower(line.substr(0, 7)) == "dialog ") line = line.substr(7);
            command = line;
            NoteCancel(command);
            return true;
        }
        if (dialog && (!IsWindow(dialog) || !IsWindowVisible(dialog))) {
            // Its worker ended the dialog (the Connecting dialog does) while a line was awaited.
            m_heldLines = held;
            ClosePrompt();
            command.clear();
            return true;
        }
        switch (m_typed->Poll(kPollMs)) {
        case ConsoleInput::Wait::Interrupt:
            // The terminal dropped the line being typed (and echoed the ^C).
            PromptTaken();
            m_out << "\n";
            ShowPrompt(prompt);
            break;
        case ConsoleInput::Wait::End:
            // No more lines come and only console lines are left: the dialog takes its default,
            // and they run after it.
            m_heldLines = held;
            ClosePrompt();
            return Unanswered();
        default:
            break;
        }
        platform::PumpPostedMessages();
    }
}

void Console::ReportStop() {
    if (!m_runPending || !m_targetConnected) return;
    if (CountEvents(m_ide.host, kRunStoppedEvent) <= m_stopsBeforeGo) return;
    IZTExec2* exec = RunControl();
    if (!exec) return;
    m_runPending = false;
    SettleRun(exec);
    m_stopsBeforeGo = CountEvents(m_ide.host, kRunStoppedEvent);
    m_stopShown = true;
    PrintAbovePrompt("stopped at " + PcText());
}

void Console::Interrupted(const char* prompt) {
    // The terminal echoed the ^C and dropped the line being typed.
    PromptTaken();
    m_out << "\n";
    IUnknown* server = m_targetConnected ? m_ide.host.FindServer(IID_IZTExec2) : nullptr;
    void* face = nullptr;
    if (server && SUCCEEDED(server->QueryInterface(IID_IZTExec2, &face)) && face &&
        static_cast<IZTExec2*>(face)->CanGoEx() != S_OK) {
        // The running program is halted; the session goes on.
        Halt({});
    }
    ShowPrompt(prompt);
}

int Console::Run(std::istream& in, bool script) {
    std::string line;
    m_in = &in;
    m_script = script;
    while (true) {
        if (!script) m_out << "> " << std::flush;
        if (ConsoleInput::EndSignal() || !NextLine(line)) {
            if (!script) m_out << "\n"; // the end of the input (Ctrl-D) leaves the prompt's line open
            break;
        }
        const Answering answer(*this);
        if (script) {
            std::string shown = line;
            if (!shown.empty() && shown.back() == '\r') shown.pop_back();
            m_out << "> " << EchoedLine(shown) << "\n";
        }
        Outcome outcome = RunLine(line);
        // What a command printed is out before the next one runs (a crash hides nothing).
        m_out << std::flush;
        if (m_dialogFailed && script) {
            outcome = Outcome::Failed;
            m_current = m_dialogLine;
        }
        if (outcome == Outcome::End || (m_ended && !script)) return 0;
        if (outcome == Outcome::Failed && script) {
            m_out << "script stopped at line " << m_current << "\n";
            EndSession();
            return 1;
        }
    }
    const Answering answer(*this);
    EndSession();
    return 0;
}

void Console::EndSession() {
    if (m_ended) return;
    m_ended = true;
    if (m_targetConnected) {
        // The target keeps its session (break conditions, events) for the next run, as the IDE asks
        // it before a session ends; a save it refuses is said.
        if (const HRESULT saved = m_ide.targetSession.Save(); FAILED(saved)) Report("SaveSession", saved);
        if (IZTarget* target = Target()) Report("Exit", target->Exit());
        m_targetConnected = false;
        m_ide.breaks.Forget();
    }
    if (m_library && m_library->Component()) Report("Disconnect", m_library->Disconnect(m_ide.host));
    // The component's threads (the Connecting dialog's worker among them) run its library's code:
    // they end before the library can be unloaded.
    if (m_library && !platform::JoinAllThreads(kThreadEndLimitMs)) {
        m_out << "the component's threads did not end: its library stays loaded\n";
        m_keepLoaded = true;
    }
}

IZTarget* Console::Target() {
    void* p = nullptr;
    if (!m_library || m_library->QueryInterface(IID_IZTarget, &p) != S_OK) return nullptr;
    return static_cast<IZTarget*>(p);
}

// --- the commands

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

Outcome Console::Cmd(const Args& args) {
    std::string first = args.empty() ? "" : Lower(args[0].substr(0, args[0].find(' ')));
    const std::vector<std::vector<std::string>> commands = m_ide.commandWindow.Commands();
    const bool helpIsACommand = std::any_of(commands.begin(), commands.end(), [&](const auto& names) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return Lower(n) == "help"; });
    });
    if (args.empty() || (first == "help" && !helpIsACommand && args[0].find(' ') == std::string::npos)) {
        // The command window's commands: each name with its abbreviations and its syntax text.
        if (commands.empty()) {
            m_out << "cmd: the command window has no commands (connect a target first)\n";
            return Outcome::Failed;
        }
        for (const std::vector<std::string>& names : commands) {
            if (names.empty()) continue;
            std::string line = "  " + names[0];
            for (size_t i = 1; i < names.size(); ++i) line += (i == 1 ? " (" : ", ") + names[i];
            if (names.size() > 1) line += ")";
            // A syntax of several forms, one a line in the command window, stays on the command's line.
            std::string syntax, forms;
            if (m_ide.commands.Syntax(names[0], syntax))
                for (size_t at = 0; at < syntax.size();) {
                    size_t end = syntax.find_first_of("\r\n", at);
                    if (end == std::string::npos) end = syntax.size();
                    const size_t first = syntax.find_first_not_of(" \t", at);
                    if (first < end) {
                        const size_t last = syntax.find_last_not_of(" \t", end - 1);
                        forms += (forms.empty() ? "" : " | ") + syntax.substr(first, last - first + 1);
                    }
                    at = end + 1;
                }
            if (!forms.empty()) line += "  " + forms;
            m_out << line << "\n";
        }
        // The syntax texts are the commands' own; how their numbers read is the window's.
        m_out << "Numbers in these lines are hexadecimal (16 is 0x16; D'16 is sixteen), unlike the console's "
                 "own commands, which take C literals.\n";
        return Outcome::Done;
    }
    const CommandReply reply = m_ide.commandWindow.Run(args[0]);
    if (!reply.found) {
        const std::string name = Unknown(args[0].substr(0, args[0].find(' ')));
        // The command window's commands are the target's: without one, no name is known yet.
        if (!m_targetConnected && commands.empty()) {
            m_out << "cmd: connect a target first: the command window has no command " << name << " without one\n";
            return Outcome::Failed;
        }
        return Misused("cmd: no command " + name);
    }
    const Outcome outcome = ShowReply(reply);
    // A line the command could not read (a wrong or missing keyword, a word where a number stands)
    // asked for nothing: not the command's refusal.
    if (reply.hr == kCmdLineNotAsWritten) m_misused = true;
    ExplainSearchValue(args[0], reply.result);
    return outcome;
}

void Console::ExplainSearchValue(const std::string& line, const std::string& result) {
    // The memory-extension search looks for one unit of its mode (byte unless the line names one),
    // and refuses a value it cannot read, or one with more digits than the unit holds, in the
    // system's words alone.
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    const std::string command = words.empty() ? "" : Lower(words[0]);
    if ((command != "mie" && command != "memory_find_ext") || words.size() < 6 ||
        result.find("Parameter '<string>' is invalid") == std::string::npos)
        return;
    const std::string& text = words[5];
    ULONGLONG value = 0;
    if (FAILED(m_ide.evaluator.Evaluate(text, 0, value))) {
        m_out << "cmd: " << text << " is no number (the command window reads numbers in hexadecimal)\n";
        return;
    }
    // The whole value counts: one wider than any whole-number unit is not sent to a mode that refuses it
    // again. The mode word may be cut short, as the command takes it.
    const std::string digits = Formatted("%llx", static_cast<unsigned long long>(value));
    static const std::pair<const char*, size_t> kModes[] = {{"byte", 1}, {"word", 2},   {"long", 4},
                                                            {"ascii", 1}, {"single", 4}, {"double", 8}};
    const std::string typed = words.size() > 6 ? Lower(words[6]) : "byte";
    const auto mode = std::find_if(std::begin(kModes), std::end(kModes),
                                   [&](const auto& m) { return std::string(m.first).rfind(typed, 0) == 0; });
    if (mode == std::end(kModes) || digits.size() <= 2 * mode->second) return;
    if (digits.size() > 8) {
        m_out << "cmd: " << text << " is a value of " << (digits.size() + 1) / 2 << " bytes, more than one " << mode->first
              << " unit and more than the widest whole-number unit, long, holds (4 bytes)\n";
        return;
    }
    const char* needs = digits.size() <= 4 ? "word" : "long";
    m_out << "cmd: " << text << " is a value of " << (digits.size() + 1) / 2 << " bytes, more than one " << mode->first
          << " unit: it needs the mode " << needs << " (" << words[0] << " " << words[1] << " " << words[2] << " "
          << words[3] << " " << words[4] << " " << text << " " << needs << ")\n";
}

Outcome Console::ShowReply(const CommandReply& reply) {
    // What the command wrote to the IDE's breakpoint list comes before its result.
    for (const std::string& line : m_ide.breakpointList.TakeLines()) {
        m_out << line;
        if (line.empty() || line.back() != '\n') m_out << "\n";
    }
    m_out << reply.result;
    if (!reply.result.empty() && reply.result.back() != '\n') m_out << "\n";
    if (!reply.prompt.empty()) m_out << reply.prompt;
    if (!reply.late) {
        m_out << "cmd: the pending result did not arrive\n";
        return Outcome::Failed;
    }
    if (FAILED(reply.hr)) {
        // A command that said what went wrong needs no code after it.
        if (reply.result.empty()) Report("cmd", reply.hr);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome Console::Macro(const Args& args) {
    const std::string what = Lower(args[0]);
    CommandRecorder& recorder = m_ide.recorder;
    if (what == "record") {
        recorder.lines.clear();
        recorder.recording = true;
        m_out << "macro: recording\n";
    } else if (what == "stop") {
        recorder.recording = false;
        m_out << "macro: " << recorder.lines.size() << " line(s) recorded\n";
    } else if (what == "list") {
        for (const std::string& line : recorder.lines)
            m_out << line << "\n";
    } else if (what == "play") {
        // Each line is shown before it runs: what its command prints through the host's output
        // comes under it, then its answer.
        bool failed = false;
        m_ide.commandWindow.Replay([&](const std::string& line, const CommandReply* reply) {
            if (!reply) {
                m_out << "macro> " << line << std::endl;
                return true;
            }
            if (!reply->found) {
                m_out << "cmd: no command " << line.substr(0, line.find(' ')) << "\n";
                failed = true;
            } else {
                failed = ShowReply(*reply) != Outcome::Done;
            }
            m_out << std::flush;
            return !failed;
        });
        if (failed) return Outcome::Failed;
    } else {
        return Misused("usage: macro record|stop|play|list");
    }
    return Outcome::Done;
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

Outcome Console::Connect(const Args& args) {
    IZTarget* target = Target();
    if (!target) {
        m_out << "connect: no target component\n";
        return Outcome::Failed;
    }
    // A second Initialize would open the sheet again, and cancelling it would break the working
    // connection: the connection stays as it is.
    if (m_targetConnected) {
        m_out << "connect: a target is already connected (disconnect first)\n";
        return Outcome::Failed;
    }
    std::string name = args.empty() ? "" : args[0];
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    const std::vector<TargetRegistration>& targets = m_ide.registrar.targets;
    if (name.empty() && !targets.empty()) name = targets.front().library;
    // A name no library registered is said before the target opens any sheet for it.
    const auto known = std::find_if(targets.begin(), targets.end(),
                                    [&](const TargetRegistration& t) { return Lower(t.library) == Lower(name); });
    if (known == targets.end()) {
        std::string offered;
        for (const TargetRegistration& t : targets) offered += (offered.empty() ? "" : ", ") + t.library;
        m_out << "connect: no target " << name << " ("
              << (offered.empty() ? "no target library is registered" : "the targets: " + offered) << ")\n";
        return Outcome::Failed;
    }
    name = known->library;
    m_dialogCancelled = false;
    m_dialogUnanswered = false;
    const size_t boxes = m_tracker ? m_tracker->Boxes() : 0;
    BSTR b = platform::AnsiToBstr(name.c_str());
    HRESULT hr = target->Initialize(b);
    SysFreeString(b);
    // The target's bare failure has a cause the console knows: a dialog of the connection was
    // cancelled, or the target said why in a box.
    if (hr == E_FAIL && (m_dialogCancelled || m_dialogFailed)) {
        m_out << "connect: cancelled (" << name << " is not connected)\n";
        return Outcome::Failed;
    }
    if (hr == E_FAIL && m_tracker && m_tracker->Boxes() > boxes) {
        m_out << "connect: " << m_tracker->LastBoxText() << " (" << name << " is not connected)\n";
        return Outcome::Failed;
    }
    if (hr == E_FAIL && m_dialogUnanswered) {
        m_out << "connect: cancelled: the input had no line left for the open dialog (" << name
              << " is not connected)\n";
        return Outcome::Failed;
    }
    Report("Initialize " + name, hr);
    if (FAILED(hr)) return Outcome::Failed;
    m_targetConnected = true;
    m_targetExited = false;
    // The IDE's register window: the run control keeps it current.
    m_registers.fill(0);
    target->SetRegisterBuffer(LONG(m_registers.size()), m_registers.data());
    // The target takes back what its session kept (break conditions, events), as the IDE has it load
    // the session after a connection. A session it could not read whole is said (the target names
    // each value it could not read); the connection stands.
    if (const HRESULT loaded = m_ide.targetSession.Load(); FAILED(loaded)) {
        Report("LoadSession", loaded);
        m_sessionLoadFailed = true;
    }
    ReinstateBreakpoints();
    return Outcome::Done;
}

Outcome Console::Disconnect(const Args&) {
    IZTarget* target = Target();
    if (!target || !m_targetConnected) {
        m_out << "disconnect: no target is connected\n";
        return Outcome::Failed;
    }
    if (const HRESULT saved = m_ide.targetSession.Save(); FAILED(saved)) Report("SaveSession", saved);
    HRESULT hr = target->Exit();
    Report("Exit", hr);
    m_targetConnected = false;
    m_targetExited = true;
    m_runPending = false;
    m_stopShown = false;
    m_ide.breaks.Forget();
    return FAILED(hr) ? Outcome::Failed : Outcome::Done;
}

Outcome Console::Quit(const Args&) {
    EndSession();
    return Outcome::End;
}

// ---- Breakpoints

void Console::ReinstateBreakpoints() {
    const size_t kept = m_ide.breaks.List().size();
    if (kept == 0) return;
    const int taken = m_ide.breaks.Reinstate();
    m_out << "breakpoints reinstated: " << taken << " of " << kept << "\n";
    for (const IdeBreakpoint& b : m_ide.breaks.List())
        if (b.targetCookie == -1)
            m_out << Formatted("breakpoint at 0x%08X kept in the IDE's list, not in the target\n",
                               static_cast<unsigned>(b.address));
}

Outcome Console::Break(const Args& args) {
    const std::string what = Lower(args[0]);
    if (what == "list") {
        if (args.size() != 1) return BreakUsage();
        return BreakList();
    }
    auto connected = [this] {
        if (!m_targetConnected) m_out << "break: connect a target first\n";
        return m_targetConnected;
    };
    if (what == "enable" || what == "disable" || what == "remove") {
        if (args.size() != 2) return BreakUsage();
        char* end = nullptr;
        errno = 0;
        const long cookie = std::strtol(args[1].c_str(), &end, 0);
        if (*end || end == args[1].c_str()) return BreakUsage();
        if (!connected()) return Outcome::Failed;
        // A number no cookie can be is refused as one the list does not have.
        if (errno || cookie < -1 || cookie > 0x7FFFFFFF) {
            m_out << "break: no breakpoint has the cookie " << args[1] << "\n";
            return Outcome::Failed;
        }
        const std::vector<IdeBreakpoint> before = m_ide.breaks.List();
        const HRESULT hr = what == "remove" ? m_ide.breaks.Remove(LONG(cookie))
                                            : m_ide.breaks.Enable(LONG(cookie), what == "enable");
        const char* call = what == "remove" ? "RemoveBreakpoint" : "EnableBreakpoint";
        const auto addressed = [&](const IdeBreakpoint& b) { return cookie == -1 || b.cookie == cookie; };
        const bool known = cookie == -1 || std::any_of(before.begin(), before.end(), addressed);
        // The cookies are the IDE's: one the list does not have names no breakpoint, running or not.
        if (!known) {
            m_out << "break: no breakpoint has the cookie " << args[1] << "\n";
            return Outcome::Failed;
        }
        // The target refuses without a word what the list shows cannot be done: said from the list.
        if (hr == E_FAIL && known && !m_ide.runState.Running()) {
            const bool state = what == "enable";
            if (before.empty()) {
                m_out << "break: there is no breakpoint\n";
                return Outcome::Failed;
            }
            if (what != "remove" && std::all_of(before.begin(), before.end(), [&](const IdeBreakpoint& b) {
                    return !addressed(b) || b.enabled == state;
                })) {
                m_out << "break: " << (cookie == -1 ? "every breakpoint is " : "the breakpoint is ")
                      << (state ? "enabled" : "disabled") << " already\n";
                return Outcome::Failed;
            }
        }
        Report(call, hr);
        return FAILED(hr) ? Outcome::Failed : Outcome::Done;
    }
    DWORD address = 0;
    if (args.size() != 1 || !IsNumberText(args[0])) return BreakUsage();
    // A number past the 32-bit address space is read, and refused, as the memory commands do.
    if (!ParseNumber(args[0], 0xFFFFFFFFull, address)) {
        m_out << "break: invalid address " << args[0] << " (an address is 0 to 0xFFFFFFFF)\n";
        return Outcome::Failed;
    }
    if (!connected()) return Outcome::Failed;
    // The target holds one breakpoint an address: a second set there answers with the one that stands.
    if (const IdeBreakpoint* standing = m_ide.breaks.Standing(address)) {
        m_out << Formatted("break: a breakpoint stands at 0x%08X already (%s)\ncookie %ld\n",
                           static_cast<unsigned>(address), standing->enabled ? "enabled" : "disabled",
                           static_cast<long>(standing->cookie));
        return Outcome::Done;
    }
    LONG cookie = -1;
    const HRESULT hr = m_ide.breaks.SetBreakpoint(address, &cookie);
    Report("AddBreakpoint", hr);
    // Past the device's addresses (an argument the target does not take) or in no memory area of it
    // (an address it refuses): one text.
    if (hr == E_INVALIDARG || hr == kInvalidAddress) SayOutside("break", address, address);
    // Memory the device has but that takes no breakpoint: the target's refusal names the kind of
    // area in the emulator's words ("Emulator area" also for the user's data flash); said of the
    // address in one form.
    if (FAILED(hr)) {
        const std::string refusal = ResultText(hr);
        const char* where = refusal.find(":Emulator area") != std::string::npos
                                ? "the data flash or memory the emulator keeps for itself; breakpoints go into the "
                                  "program flash and the user's RAM"
                            : refusal.find(":Internal I/O area") != std::string::npos ? "the device's I/O registers"
                                                                                      : nullptr;
        if (where)
            m_out << Formatted("break: 0x%08X takes no breakpoint: it is in ", static_cast<unsigned>(address)) << where
                  << "\n";
    }
    if (FAILED(hr)) return Outcome::Failed;
    if (cookie >= 0) m_out << "cookie " << cookie << "\n";
    return Outcome::Done;
}

Outcome Console::BreakUsage() {
    return Misused("usage: break ADDRESS|list|enable COOKIE|disable COOKIE|remove COOKIE");
}

Outcome Console::BreakList() {
    m_out << "IDE breakpoints: " << m_ide.breaks.List().size() << "\n";
    for (const IdeBreakpoint& b : m_ide.breaks.List()) {
        const bool own = b.owner == CLSID_IdeBreakpointOwner;
        m_out << Formatted("  cookie %ld at 0x%08X %s, ", static_cast<long>(b.cookie),
                           static_cast<unsigned>(b.address), b.enabled ? "enabled" : "disabled")
              << (own ? "the IDE's" : "the target's") << " \"" << b.name << "\""
              << (m_targetConnected && b.targetCookie == -1 ? ", not in the target" : "") << "\n";
    }
    IUnknown* server = m_ide.host.FindServer(IID_IZBreakListClient);
    void* face = nullptr;
    if (!server || FAILED(server->QueryInterface(IID_IZBreakListClient, &face)) || !face) {
        m_out << "break list: no target break list (connect a target first)\n";
        return Outcome::Done;
    }
    auto* list = static_cast<IZBreakListClient*>(face);
    int index = -1;
    BreakListItemInfo* info = nullptr;
    m_out << "target break list:\n";
    while (list->GetNextItem(index, &info) == 0 && info) {
        ++index;
        const std::string kind = info->kindName ? platform::BstrToAnsi(info->kindName) : "";
        m_out << Formatted("  %d %s #%u %s at 0x%08X", index, kind.c_str(), static_cast<unsigned>(info->index),
                           info->enabled ? "enabled" : "disabled",
                           static_cast<unsigned>(kind == "BCY" ? info->cycle : info->key))
              << " " << (info->actionText ? platform::BstrToAnsi(info->actionText) : "") << "\n";
    }
    if (index < 0) m_out << "  (empty)\n";
    return Outcome::Done;
}

// --- run control: go, step, halt, reset and the register display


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
    // commands, handled on this thread) refuses for that moment only: the IDE lets it finish.
    for (const DWORD start = GetTickCount(); exec && hr == HRESULT(0x80042001) && exec->CanGoEx() == S_OK &&
                                             GetTickCount() - start < kRunWaitMs;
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
    const size_t starts = CountEvents(m_ide.host, kRunStartingEvent);
    const size_t stops = CountEvents(m_ide.host, kRunStoppedEvent);
    m_stopsBeforeGo = stops;
    m_stopShown = false;
    const std::string pcBefore = PcText();
    const size_t outputBefore = m_ide.host.Output().size();
    const HRESULT hr = OnceTheWorkerHasEnded(exec, [&] { return call(exec); });
    Report(what, hr);
    if (FAILED(hr)) return Outcome::Failed;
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
    // A step that left the PC where it was is not shown as one that went on; an instruction that
    // ran and came back to itself (a jump to itself) did move, as the target's step end says.
    const std::string pc = PcText();
    bool stepEnded = false;
    const std::vector<std::string> output = m_ide.host.Output();
    for (size_t i = std::min(outputBefore, output.size()); i < output.size(); ++i)
        stepEnded = stepEnded || output[i].find("STEP END") != std::string::npos;
    m_out << ("stopped at " + pc + (pc == pcBefore && !stepEnded ? ": the program did not move" : "") + "\n");
    return Outcome::Done;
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
        m_out << "wait: the target did not stop\n";
        return Outcome::Failed;
    }
    // The stop event comes before the run control ends its request.
    SettleRun(exec);
    m_runPending = false;
    m_stopsBeforeGo = CountEvents(m_ide.host, kRunStoppedEvent);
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

Outcome Console::Board(const Args& args) {
    if (!m_boardMaker) {
        m_out << "board: this host has no simulated emulator\n";
        return Outcome::Failed;
    }
    if (m_targetConnected) {
        m_out << "board: disconnect first\n";
        return Outcome::Failed;
    }
    if (const std::string error = m_boardMaker(args[0], args[1]); !error.empty()) {
        m_out << "board: " << error << "\n";
        return Outcome::Failed;
    }
    m_out << "board: " << args[1] << " of " << args[0] << "\n";
    return Outcome::Done;
}

Outcome Console::StatusBar(const Args&) {
    m_out << "status bar: " << m_ide.scripted.mainWindow.StatusText() << "\n";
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
            for (const RegisterColumn& c : kRegisterColumns) names += (names.empty() ? "" : " ") + std::string(c.name);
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

// ---- The breakpoint window and the Event column

namespace {

// An item index: a number, or -1 for every item.
bool ParseIndex(const std::string& text, int& index) {
    if (text == "-1") {
        index = -1;
        return true;
    }
    DWORD value = 0;
    if (!ParseNumber(text, 0x7FFFFFFF, value)) return false;
    index = static_cast<int>(value);
    return true;
}

} // namespace

Outcome Console::BreakWindowShow(const Args& args) {
    BreakWindow& window = m_ide.breakWindow;
    if (!window.Client()) {
        m_out << "breakwindow: no component serves the breakpoint window\n";
        return Outcome::Failed;
    }
    std::vector<std::string> tabs = window.Tabs();
    if (args.empty()) {
        for (size_t i = 0; i < tabs.size(); ++i)
            m_out << "tab " << i << ": " << tabs[i] << "\n";
        return Outcome::Done;
    }
    int tab = 0;
    if (!ParseIndex(args[0], tab) || tab < 0) {
        return Misused("breakwindow: TAB is a number");
    }
    if (static_cast<size_t>(tab) >= tabs.size()) {
        m_out << "breakwindow: no tab " << tab << " (the tabs are 0 to " << tabs.size() - 1 << ")\n";
        return Outcome::Failed;
    }
    // Each item by its index, the INDEX that breakitem takes, whatever number the device gives it.
    int index = 0;
    for (const BreakWindowRow& row : window.Items(tab)) {
        m_out << Formatted("%2d %-8s 0x%08X ", index++, row.state == 1 ? "enabled" : "disabled",
                           static_cast<unsigned>(row.address))
              << row.type << " | " << row.condition << " | " << row.action << "\n";
    }
    return Outcome::Done;
}

Outcome Console::BreakItem(const Args& args) {
    int tab = 0, index = 0;
    if (!ParseIndex(args[1], tab) || tab < 0 || !ParseIndex(args[2], index)) {
        return Misused("breakitem: TAB and INDEX are numbers (INDEX -1: every item)");
    }
    BreakWindow& window = m_ide.breakWindow;
    if (!window.Client()) {
        m_out << "breakitem: no component serves the breakpoint window\n";
        return Outcome::Failed;
    }
    if (static_cast<size_t>(tab) >= window.Tabs().size()) {
        m_out << "breakitem: no tab " << tab << "\n";
        return Outcome::Failed;
    }
    if (const size_t items = window.Items(tab).size(); index >= 0 && static_cast<size_t>(index) >= items) {
        m_out << "breakitem: tab " << tab << " has no item " << index << " (" << items << " item"
              << (items == 1 ? "" : "s") << ")\n";
        return Outcome::Failed;
    }
    const std::string what = Lower(args[0]);
    HRESULT hr = E_INVALIDARG;
    if (what == "edit")
        hr = window.Edit(tab, index);
    else if (what == "enable" || what == "disable")
        hr = window.Enable(tab, index, what == "enable");
    else if (what == "remove")
        hr = window.Remove(tab, index);
    else if (what == "caps") {
        int bits = 0;
        hr = window.Capabilities(tab, index, &bits);
        if (SUCCEEDED(hr)) m_out << "capabilities: " << bits << "\n";
    } else {
        return Misused("breakitem: edit, enable, disable, remove or caps");
    }
    Report("breakitem " + what, hr);
    return SUCCEEDED(hr) ? Outcome::Done : Outcome::Failed;
}

Outcome Console::EventColumn(const Args& args) {
    const std::string what = Lower(args[0]);
    if (what == "visible" && (args.size() != 2 || (args[1] != "0" && args[1] != "1"))) {
        return Misused("column: visible 0 (hide) or 1 (show)");
    }
    if (what != "visible" && args.size() == 3 && Lower(args[1]) != "disassembly" && !m_ide.symbols.lines.empty()) {
        // With the program's line table at hand, a line that holds no code is said to be so.
        const std::string file = Lower(args[1]);
        bool known = false, coded = false;
        DWORD line = 0;
        ParseNumber(args[2], 0xFFFFFFFFull, line);
        for (const SourceLine& l : m_ide.symbols.lines) {
            const std::string name = Lower(l.file);
            if (name != file && !(name.size() > file.size() && name.compare(name.size() - file.size(), file.size(), file) == 0 &&
                                  (name[name.size() - file.size() - 1] == '/' || name[name.size() - file.size() - 1] == '\\')))
                continue;
            known = true;
            coded = coded || DWORD(l.line) == line;
        }
        if (!known) {
            m_out << "column: " << args[1] << " is no source file of the program\n";
            return Outcome::Failed;
        }
        if (!coded && what != "marks") {
            m_out << "column: line " << args[2] << " of " << args[1] << " holds no code\n";
            return Outcome::Failed;
        }
    }
    DWORD address = 0;
    if ((what == "click" || what == "menu") && args.size() == 3 && Lower(args[1]) == "disassembly" &&
        !m_ide.symbols.lines.empty() && ParseNumber(args[2], 0xFFFFFFFFull, address) &&
        std::none_of(m_ide.symbols.lines.begin(), m_ide.symbols.lines.end(),
                     [&](const SourceLine& l) { return l.first <= address && address <= l.last; })) {
        // With the program's line table at hand, an address no line holds has no code of it.
        m_out << "column: no code at " << args[2] << " (no line of the program holds it)\n";
        return Outcome::Failed;
    }
    if (m_ide.marginColumns.table.Named("Event")) return MarginColumns(args);
    MarginColumn* column = m_ide.columns.table.Named("Event");
    if (!column) {
        m_out << "column: no Event column is registered\n";
        return Outcome::Failed;
    }
    if (what == "visible") {
        const HRESULT hr = column->client->SetVisible(column->category, args[1] == "0" ? 0 : 1);
        Report("column visible", hr);
        return FAILED(hr) ? Outcome::Failed : Outcome::Done;
    }
    DWORD line = 0;
    if (args.size() != 3 || !ParseNumber(args[2], 0xFFFFFFFFull, line)) {
        return Misused("column: click, menu or marks with a view and a line (an address in the disassembly view)");
    }
    const bool disasm = Lower(args[1]) == "disassembly";
    ColumnTable& table = disasm ? m_ide.disasmColumns.table : m_ide.columns.table;
    const std::string view = disasm ? kDisassemblyView : args[1];
    if (what == "marks") {
        ShowMarks(table.Marks("Event", view, line));
        return Outcome::Done;
    }
    if (what != "click" && what != "menu") {
        return Misused("column: click, menu, marks or visible");
    }
    // The column's answer, when it is not a plain yes: a click it does not take says so. The
    // disassembly view's click is answered E_FAIL whatever it did: what it did is in the marks.
    const std::vector<int> before = table.Marks("Event", view, line);
    const HRESULT hr = table.Click("Event", view, what == "click" ? 2 : 4, line);
    if (disasm && what == "click" && hr == E_FAIL) {
        const std::vector<int> after = table.Marks("Event", view, line);
        if (after != before) {
            ShowMarks(after);
            return Outcome::Done;
        }
        m_out << "column click: the Event column took no click at " << args[2] << "\n";
        return Outcome::Failed;
    }
    // Anything but a plain yes is a click the column did not take.
    if (hr != S_OK) Report(std::string("column ") + what, hr);
    return hr == S_OK ? Outcome::Done : Outcome::Failed;
}

void Console::ShowMarks(const std::vector<int>& kinds) {
    m_out << "marks:";
    for (int kind : kinds)
        m_out << (kind == 1 ? " enabled" : kind == 2 ? " disabled" : " other");
    m_out << (kinds.empty() ? " none\n" : "\n");
}

// "Event" in the source views and "Event - ASM" in the disassembly view. The view opens first, as
// the IDE shows a view before a person clicks in it; a context click reaches the column, which
// offers no menu.
Outcome Console::MarginColumns(const Args& args) {
    MarginColumnService& service = m_ide.marginColumns;
    const std::string what = Lower(args[0]);
    if (what == "visible") {
        for (const char* title : {"Event", "Event - ASM"})
            if (MarginColumn* column = service.table.Named(title))
                Report(std::string("column visible ") + title,
                       column->client->SetVisible(column->category, args[1] == "0" ? 0 : 1));
        return Outcome::Done;
    }
    DWORD line = 0;
    if (args.size() != 3 || !ParseNumber(args[2], 0xFFFFFFFFull, line)) {
        return Misused("column: click, menu or marks with a view and a line (an address in the disassembly view)");
    }
    const bool disasm = Lower(args[1]) == "disassembly";
    const std::string view = disasm ? kMarginDisassemblyView : args[1];
    const char* title = disasm ? "Event - ASM" : "Event";
    service.OpenView(view);
    if (what == "marks") {
        ShowMarks(service.table.Marks(title, view, line));
        return Outcome::Done;
    }
    if (what != "click" && what != "menu") {
        return Misused("column: click, menu, marks or visible");
    }
    // A margin column answers S_FALSE for a click it did not take (no free channel, an address it
    // refuses): the command fails as for any refusal.
    const HRESULT hr = service.table.Click(title, view, what == "click" ? 2 : 4, line);
    if (hr != S_OK) Report(std::string("column ") + what, hr);
    return hr == S_OK ? Outcome::Done : Outcome::Failed;
}

// ---- The component's menus

Outcome Console::StartStop(const Args&) {
    constexpr WPARAM kStartStopCommand = 32870;
    const std::string prefix = "commandsink:";
    std::vector<HWND> windows;
    for (const auto& [owner, keys] : m_ide.scripted.ui.registrations)
        for (const auto& [key, slot] : keys)
            if (key.rfind(prefix, 0) == 0)
                windows.push_back(reinterpret_cast<HWND>(std::strtoull(key.c_str() + prefix.size(), nullptr, 16)));
    if (windows.empty()) {
        m_out << "startstop: the component registered no command window for its menus\n";
        return Outcome::Failed;
    }
    // As the IDE offers it: not while the component's menu item is disabled.
    for (const MenuBar::Item& item : MenuBar(m_ide.scripted.ui).Items())
        if (item.id == kStartStopCommand && !item.enabled) {
            m_out << "startstop: " << item.path << " is disabled (the device has no start/stop function, or no "
                  << "target is connected, or it runs)\n";
            return Outcome::Failed;
        }
    for (HWND window : windows)
        ::SendMessage(window, WM_COMMAND, kStartStopCommand, 0);
    m_out << "startstop: done\n";
    return Outcome::Done;
}

Outcome Console::Status(const Args& args) {
    if (args.empty()) {
        std::vector<StatusWindow::Page> pages = m_ide.statusWindow.Pages();
        if (pages.empty()) m_out << "status: no page\n";
        for (const StatusWindow::Page& page : pages) m_out << StatusWindow::Format(page);
        return Outcome::Done;
    }
    std::optional<StatusWindow::Page> page = m_ide.statusWindow.Find(args[0]);
    if (!page) {
        m_out << "status: no page " << args[0] << "\n";
        return Outcome::Failed;
    }
    m_out << StatusWindow::Format(*page);
    return Outcome::Done;
}

Outcome Console::Menu(const Args& args) {
    MenuBar bar(m_ide.scripted.ui);
    if (args.empty()) {
        for (const MenuBar::Item& item : bar.Items())
            m_out << "  " << item.path << " (" << item.id << ")" << (item.enabled ? "" : " disabled") << "\n";
        for (const std::string& toolbar : bar.Toolbars()) m_out << "  toolbar " << toolbar << "\n";
        return Outcome::Done;
    }
    std::optional<MenuBar::Item> item = bar.Find(args[0]);
    if (!item) {
        m_out << "menu: no item " << args[0] << "\n";
        return Outcome::Failed;
    }
    if (!bar.Choose(*item)) {
        m_out << "menu: " << item->path << " is disabled\n";
        return Outcome::Failed;
    }
    m_out << "menu: " << item->path << "\n";
    return Outcome::Done;
}

Outcome Console::Trace(const Args& args) {
    TraceWindow& window = m_ide.traceWindow;
    if (!window.Provider()) {
        m_out << "trace: the target registered no trace provider\n";
        return Outcome::Failed;
    }
    if (!args.empty()) {
        if (Lower(args[0]) != "clear") {
            return Misused("usage: trace [clear]");
        }
        const HRESULT hr = window.Clear();
        Report("trace clear", hr);
        return FAILED(hr) ? Outcome::Failed : Outcome::Done;
    }
    const std::vector<TraceRow> rows = window.Rows();
    m_out << "[" << window.Title() << "] " << rows.size() << " of " << window.Capacity() << " records\n";
    const std::vector<std::string> columns = window.Columns();
    for (size_t i = 0; i < columns.size(); ++i)
        m_out << (i ? "\t" : "") << columns[i];
    m_out << "\n";
    for (const TraceRow& row : rows)
        m_out << row.text << "\n";
    return Outcome::Done;
}

} // namespace host
