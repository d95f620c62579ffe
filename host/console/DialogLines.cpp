// The lines that the dialogs and message boxes a command opens take: from the script's next lines, or
// typed at the console while the dialog is open; and the dialog command when no dialog is open.
#include "host/Console.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>

#include "host/ConsoleInput.h"
#include "host/HostText.h"
#include "host/console/ConsoleShared.h"
#include "platform/afx/PropertySheet.h"
#include "platform/afx/Wnd.h"

namespace host {

namespace {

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

bool Console::InputEnded() const {
    return m_inputEnded || ConsoleInput::EndSignal() != 0;
}

bool Console::TakeDialogLine(std::string& command) {
    if (!m_script) return false;
    // A signal that ends the run leaves the script's lines not yet run.
    if (ConsoleInput::EndSignal()) return Unanswered();
    if (!m_hasPending) {
        if (!m_in || !std::getline(*m_in, m_pending)) {
            m_inputEnded = true;
            return Unanswered();
        }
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
    // A window a worker thread opens over this dialog (a box of the connection, say) takes the typed
    // lines until it closes: meanwhile this dialog reads none, and then asks again.
    const size_t depth = m_tracker ? m_tracker->OpenCount() : 0;
    bool covered = false;
    while (true) {
        if (m_tracker && m_tracker->OpenCount() > depth) {
            covered = true;
        } else if (covered) {
            covered = false;
            if (!dialog || (IsWindow(dialog) && IsWindowVisible(dialog))) ShowPrompt(prompt);
        }
        if (covered) {
            if (dialog && (!IsWindow(dialog) || !IsWindowVisible(dialog))) {
                command.clear();
                return true;
            }
            platform::PumpPostedMessages();
            Sleep(kPollMs);
            continue;
        }
        std::unique_lock<std::mutex> reading(m_typedLock);
        std::deque<std::string>& lines = m_typed->Lines();
        size_t held = 0;
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            std::string line = *it;
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (IsConsoleLine(line)) {
                // Each held console line is said once, however many dialogs it waits for.
                if (held++ == m_announced) {
                    ++m_announced;
                    PrintAbovePrompt("  \"" + EchoedLine(line) + "\" is a console command: it runs once the dialog has closed");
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
            // No more lines come and only console lines are left: the dialog is cancelled, and
            // they run after it.
            m_inputEnded = true;
            m_heldLines = held;
            ClosePrompt();
            return Unanswered();
        default:
            break;
        }
        reading.unlock();
        platform::PumpPostedMessages();
    }
}

} // namespace host
