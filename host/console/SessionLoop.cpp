// The console's session: the lines of a script or of a terminal, one at a time, the prompt, and the lines
// other threads print while a command answers or the console waits.
#include "host/Console.h"

#include <istream>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>

#include "host/ConsoleInput.h"
#include "host/console/ConsoleShared.h"
#include "platform/afx/Wnd.h"

namespace host {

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

void Console::ShowWhatCameMeanwhile(size_t stops) {
    std::lock_guard<std::mutex> hold(m_promptLock);
    size_t shown = 0;
    for (; shown < m_deferred.size() && m_deferred[shown].second <= stops; ++shown)
        m_out << (m_deferred[shown].first + "\n");
    m_deferred.erase(m_deferred.begin(), m_deferred.begin() + std::ptrdiff_t(shown));
    m_out << std::flush;
}

void Console::PrintAbovePrompt(const std::string& line) {
    std::lock_guard<std::mutex> hold(m_promptLock);
    if (m_answering && std::this_thread::get_id() != m_answeringThread) {
        // A line a stop's handling prints comes with its event heard, not yet delivered.
        size_t stops = 0;
        for (const EventRecord& e : m_ide.host.Events())
            stops += e.id == kRunStoppedEvent ? 1 : 0;
        m_deferred.emplace_back(line, stops);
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

bool Console::NextLine(std::string& line) {
    if (m_hasPending) {
        line = m_pending;
        m_hasPending = false;
        m_current = m_number;
        return true;
    }
    if (!m_in || !std::getline(*m_in, line)) return false;
    // A script written with CR LF line ends reads as one with LF alone: no command sees the CR.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    m_current = ++m_number;
    return true;
}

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
    bool covered = false;
    while (true) {
        // A window a worker thread opened (none of the IDE's thread's is open at the prompt) takes the
        // typed lines until it closes; the prompt is asked again then.
        if (m_tracker && m_tracker->OpenCount() > 0) {
            covered = true;
            platform::PumpPostedMessages();
            Sleep(kPollMs);
            continue;
        }
        if (std::exchange(covered, false)) ShowPrompt("> ");
        std::unique_lock<std::mutex> reading(m_typedLock);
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
        const ConsoleInput::Wait got = m_typed->Poll(kPollMs);
        reading.unlock();
        switch (got) {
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
            m_out << "> " << EchoedLine(line) << "\n";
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

} // namespace host
