#pragma once
// What a person types at zorhost's console, from a terminal or a pipe. The lines are read without
// blocking, so that the IDE's thread serves what other threads send to its windows (a connection's
// progress, a stop) while it waits for the next one; Ctrl-C is noted instead of ending the program.
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/afx/UiDriver.h"

namespace host {

class ConsoleInput {
public:
    // The longest line taken. A longer one is not run, whatever comes of it (a line cut short could
    // do something else than it says): its characters are let go as they come, so that an input
    // without line ends cannot grow without limit, and the console's error stream says so.
    static constexpr size_t kLineLimit = 65536;

    explicit ConsoleInput(int fd) : m_fd(fd) {}
    enum class Wait {
        Line,      // a line came
        Nothing,   // the time passed without a whole line
        Interrupt, // Ctrl-C was pressed
        End,       // the input has ended: no more lines come
    };
    // Reads what comes within `milliseconds` (lines read before and not taken do not end the wait).
    Wait Poll(int milliseconds);
    // The lines read and not yet taken, oldest first.
    std::deque<std::string>& Lines() { return m_lines; }
    // How many characters of a line not yet ended are held.
    size_t Held() const { return m_partial.size(); }

    // From now on Ctrl-C (SIGINT) is noted for TakeInterrupt instead of ending the program.
    static void CatchInterrupts();
    // Whether Ctrl-C was pressed since the last call.
    static bool TakeInterrupt();
    // From now on SIGHUP (the terminal was closed), SIGTERM (the system asks the program to stop) and,
    // with `interruptToo` (a script run, which has no line to drop), SIGINT end the input: the session
    // ends as a quit does, keeping what it keeps. A second one ends the program at once. SIGPIPE (the
    // output's reader went away) ends it the same way, and never at once.
    static void CatchEndSignals(bool interruptToo);
    // The signal that ended the input; 0 while none did.
    static int EndSignal();
    // For a program that runs consoles in turn (a test): no signal ended the input, and the end
    // signals take their default action again.
    static void ForgetEndSignal();

private:
    int m_fd;
    // Ends the line read so far: taken, or said to be too long.
    void EndLine();

    std::string m_partial;
    bool m_overlong = false; // the line read so far passed the limit; its characters are let go
    std::deque<std::string> m_lines;
    bool m_ended = false;
};

// The console's UI driver, which knows the dialog that is open: a typed line is awaited while the
// dialog's worker may end it, and the sheet's page is shown at the prompt.
class DialogTracker : public platform::UiDriver {
public:
    explicit DialogTracker(platform::UiDriver& inner) : m_inner(inner) {}
    // The innermost open dialog; null for a message box, a file dialog or a pop-up menu, or none.
    HWND Open() const {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_open.empty() ? nullptr : m_open.back();
    }
    // How many windows that take typed lines are open. A dialog that a worker thread opens over one of
    // the IDE's thread comes after it: the typed lines are its own until it closes.
    size_t OpenCount() const {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_open.size();
    }
    // The inner driver's line source, watched: the tracker sees whether a line answered a box.
    std::function<bool(std::string&)> Watch(std::function<bool(std::string&)> source);
    // What tells one request of the user from the next (the console's count of lines read). A box no
    // line answers takes its default; asked again unanswered within the same request, that default
    // changed nothing, so the box is cancelled (No, or Abort, where it has no Cancel) and the request
    // fails rather than asking for ever.
    void SetRequestMark(std::function<int()> mark) { m_mark = std::move(mark); }
    // Called before each message box is shown: the console says first what the box is about.
    void SetBeforeBox(std::function<void()> before) { m_beforeBox = std::move(before); }
    // Whether a message box is asking for its answer now (not a dialog below it).
    bool AskingBox() const {
        std::lock_guard<std::mutex> hold(m_lock);
        return !m_open.empty() && m_open.back() == nullptr && m_box;
    }
    // Whether the box that asks has the answer a script's line names ("yes", "ok", ...; an empty
    // answer takes its default button).
    bool BoxHasAnswer(const std::string& answer) const;
    // How many message boxes were shown, and the text of the last one.
    size_t Boxes() const { return m_boxes; }
    const std::string& LastBoxText() const { return m_lastBox; }

    void RunModal(HWND dialog, UINT templateId) override;
    int MessageBox(const platform::BoxRecord& box) override;
    bool FileDialog(platform::FileDialogRequest& request) override;
    UINT PopupMenu(const std::vector<std::pair<UINT, std::string>>& commands) override;
    SHORT KeyState(int key) override { return m_inner.KeyState(key); }

private:
    // A window taken into the list of open ones (with whether it is a message box, and its buttons)
    // until it closes: answers what was innermost before it.
    struct Opened {
        bool box;
        UINT boxType;
    };
    Opened Push(HWND window, bool box, UINT boxType = 0);
    void Pop(HWND window, const Opened& before);
    // Open for its scope, whatever ends it: a window left in the list would keep every line from the
    // prompt.
    class OpenWhile {
    public:
        OpenWhile(DialogTracker& tracker, HWND window, bool box, UINT boxType = 0)
            : m_tracker(tracker), m_window(window), m_before(tracker.Push(window, box, boxType)) {}
        ~OpenWhile() { m_tracker.Pop(m_window, m_before); }
        OpenWhile(const OpenWhile&) = delete;
        OpenWhile& operator=(const OpenWhile&) = delete;

    private:
        DialogTracker& m_tracker;
        HWND m_window;
        Opened m_before;
    };

    platform::UiDriver& m_inner;
    mutable std::mutex m_lock; // the IDE's thread and a worker's may open windows at once
    std::vector<HWND> m_open;
    std::function<int()> m_mark;
    std::function<void()> m_beforeBox;
    bool m_box = false;       // the innermost of the open windows is a message box
    UINT m_boxType = 0;       // the buttons of the innermost box
    bool m_answered = false;  // a line was taken since the box was asked
    std::string m_unanswered; // the box last left to its default, with the request's mark
    size_t m_boxes = 0;
    std::string m_lastBox;
};

} // namespace host
