/*
 * Cuts the bytes of a descriptor into lines and tracks the open windows those lines may be meant
 * for. Signal handlers leave notes in process-wide atomics; Poll checks them, waits, reads one
 * chunk and calls EndLine at each newline, which fills the queue the caller empties. DialogTracker
 * wraps another driver: each modal call is listed by Push, passed on and unlisted by Pop. A
 * message box also learns through the watched line source whether it was answered, which decides
 * what a repeat of it returns.
 */
#include "host/ConsoleInput.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <utility>
#include <poll.h>
#include <unistd.h>

namespace host {
namespace {

std::atomic<bool> g_interrupted{false};

void NoteInterrupt(int) {
    g_interrupted = true;
}

std::atomic<int> g_endSignal{0};

void NoteEnd(int signal) {
    // The old value tells the first signal from a second: SIGTERM after a noted SIGHUP or SIGPIPE
    // finds it nonzero. The raised signal is blocked while its own handler runs, so it strikes
    // once the handler returns.
    if (g_endSignal.exchange(signal) != 0) {
        // Asked again while the session is ending: end now.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

// A closed output (its reader went away) is the end of what the user sees, not of what the run keeps:
// the session ends as at a quit. Every later write raises it again, so it never ends the run at once.
void NoteOutputClosed(int signal) {
    int none = 0;
    // Stores only over 0, so a closed output does not replace an end signal noted before it.
    g_endSignal.compare_exchange_strong(none, signal);
}

// No restart: a wait for input returns at once and sees the signal.
void Catch(int signal, void (*note)(int)) {
    struct sigaction action{};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(signal, &action, nullptr);
}

} // namespace

void ConsoleInput::CatchInterrupts() {
    Catch(SIGINT, NoteInterrupt);
}

bool ConsoleInput::TakeInterrupt() {
    // Reading and clearing in one step loses no press that comes in between; several presses
    // before a call count as one.
    return g_interrupted.exchange(false);
}

void ConsoleInput::CatchEndSignals(bool interruptToo) {
    Catch(SIGHUP, NoteEnd);
    Catch(SIGTERM, NoteEnd);
    // A signal has one handler at a time, so this displaces the one set by CatchInterrupts.
    if (interruptToo) Catch(SIGINT, NoteEnd);
    Catch(SIGPIPE, NoteOutputClosed);
}

int ConsoleInput::EndSignal() {
    return g_endSignal.load();
}

void ConsoleInput::ForgetEndSignal() {
    // The handlers go before the note is cleared, or a signal in between could set it again.
    for (const int signal : {SIGHUP, SIGTERM, SIGINT, SIGPIPE})
        std::signal(signal, SIG_DFL);
    g_endSignal = 0;
}

ConsoleInput::Wait ConsoleInput::Poll(int milliseconds) {
    if (TakeInterrupt()) return Wait::Interrupt;
    if (m_ended || EndSignal()) return Wait::End;
    pollfd p{m_fd, POLLIN, 0};
    const int ready = poll(&p, 1, milliseconds);
    // An end signal that breaks the wait gives Nothing here; the next Poll finds it noted and
    // gives End.
    if (ready < 0) return errno == EINTR && TakeInterrupt() ? Wait::Interrupt : Wait::Nothing;
    if (ready == 0) return Wait::Nothing;
    char buffer[4096];
    const ssize_t got = read(m_fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return TakeInterrupt() ? Wait::Interrupt : Wait::Nothing;
    if (got <= 0) {
        // The end of the input (Ctrl-D, or an input that cannot be read): a last line without its
        // newline still counts.
        m_ended = true;
        // The characters of an overlong line are already gone, so the flag alone shows that one is
        // pending.
        if (!m_partial.empty() || m_overlong) EndLine();
        return m_lines.empty() ? Wait::End : Wait::Line;
    }
    for (ssize_t i = 0; i < got; ++i) {
        if (buffer[i] == '\n') {
            EndLine();
            continue;
        }
        if (m_overlong) continue;
        // One more than the limit, so that a CR before the line end does not count.
        if (m_partial.size() > kLineLimit) {
            m_overlong = true;
            // Swapping with an empty string gives the memory back, which clear() need not do.
            std::string().swap(m_partial);
            continue;
        }
        m_partial += buffer[i];
    }
    // The whole queue is tested, so a line left from an earlier call also gives Line after a read
    // that completed none.
    return m_lines.empty() ? Wait::Nothing : Wait::Line;
}

void ConsoleInput::EndLine() {
    if (!m_partial.empty() && m_partial.back() == '\r') m_partial.pop_back();
    // With 65536 characters and a CR, 65537 are held and the CR goes, so the line is taken; 65537
    // without a CR are still too many here.
    if (m_partial.size() > kLineLimit) m_overlong = true;
    if (m_overlong) {
        std::fprintf(stderr, "zorhost: a line longer than %zu characters was not run\n", kLineLimit);
        std::fflush(stderr);
    } else {
        m_lines.push_back(std::move(m_partial));
    }
    m_partial.clear();
    m_overlong = false;
}

DialogTracker::Opened DialogTracker::Push(HWND window, bool box, UINT boxType) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_open.push_back(window);
    // A window that is no box leaves m_boxType alone. A dialog opened over a box of type 4 gets
    // {true, 4} back, and its Pop restores both.
    const Opened before{std::exchange(m_box, box), box ? std::exchange(m_boxType, boxType) : m_boxType};
    return before;
}

void DialogTracker::Pop(HWND window, const Opened& before) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_box = before.box;
    m_boxType = before.boxType;
    // Its own entry, the last of its kind: a window of another thread may have opened after it.
    const auto it = std::find(m_open.rbegin(), m_open.rend(), window);
    // The base of a reverse iterator lies one past its element, hence the step: for null in [A,
    // null, B], it.base() is B and next(it).base() is the null.
    if (it != m_open.rend()) m_open.erase(std::next(it).base());
}

void DialogTracker::RunModal(HWND dialog, UINT templateId) {
    const OpenWhile open(*this, dialog, false);
    m_inner.RunModal(dialog, templateId);
}

std::function<bool(std::string&)> DialogTracker::Watch(std::function<bool(std::string&)> source) {
    // The function keeps a pointer to this tracker, which must outlive it.
    return [this, source = std::move(source)](std::string& line) {
        const bool taken = source(line);
        m_answered = m_answered || taken;
        return taken;
    };
}

int DialogTracker::MessageBox(const platform::BoxRecord& box) {
    if (m_beforeBox) m_beforeBox();
    ++m_boxes;
    m_lastBox = box.text;
    m_answered = false;
    int answer = 0;
    {
        const OpenWhile open(*this, nullptr, true, box.type);
        answer = m_inner.MessageBox(box);
    }
    if (m_answered) {
        // An answer breaks the chain: the same box left unanswered later counts as a first time
        // again.
        m_unanswered.clear();
        return answer;
    }
    // Without a mark function the count is always 0, so equal boxes then match across requests.
    const std::string asked = std::to_string(m_mark ? m_mark() : 0) + "\n" + std::to_string(box.type) + "\n" +
                              box.caption + "\n" + box.text;
    if (asked == m_unanswered) {
        const int escape = platform::BoxEscapeButton(box.type);
        // Where OK is the only way out there is nothing to cancel with, and the inner driver's
        // answer stands.
        if (escape != IDOK) {
            std::printf("  (asked again without an answer: %s)\n",
                        escape == IDCANCEL ? "cancel" : escape == IDNO ? "no" : "abort");
            std::fflush(stdout);
            return escape;
        }
    }
    m_unanswered = asked;
    return answer;
}

bool DialogTracker::BoxHasAnswer(const std::string& answer) const {
    static const std::pair<const char*, int> kAnswers[] = {{"ok", IDOK},       {"cancel", IDCANCEL}, {"abort", IDABORT},
                                                           {"retry", IDRETRY}, {"ignore", IDIGNORE}, {"yes", IDYES},
                                                           {"no", IDNO}};
    std::string word;
    // " Yes\r" becomes "yes". The cast to unsigned char is needed because tolower is undefined for
    // negative values.
    for (char c : answer)
        if (c != ' ' && c != '\r') word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word.empty()) return true;
    UINT type = 0;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        type = m_boxType;
    }
    const std::vector<int> buttons = platform::BoxButtons(type);
    // A known word still fails when the box lacks its button, as "cancel" does for a box with only
    // Yes and No.
    for (const auto& [name, id] : kAnswers)
        if (word == name) return std::find(buttons.begin(), buttons.end(), id) != buttons.end();
    return false;
}

bool DialogTracker::FileDialog(platform::FileDialogRequest& request) {
    const OpenWhile open(*this, nullptr, false);
    const bool chosen = m_inner.FileDialog(request);
    return chosen;
}

UINT DialogTracker::PopupMenu(const std::vector<std::pair<UINT, std::string>>& commands) {
    const OpenWhile open(*this, nullptr, false);
    const UINT chosen = m_inner.PopupMenu(commands);
    return chosen;
}

} // namespace host
