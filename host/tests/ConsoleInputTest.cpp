// What a person types at the console, read from a pipe without blocking, and the dialog the console's
// UI driver knows to be open.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <functional>
#include <string>
#include <unistd.h>

#include "host/ConsoleInput.h"

namespace {

using Wait = host::ConsoleInput::Wait;

struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(0, pipe(fds)); }
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
    void Write(const std::string& text) { EXPECT_EQ(ssize_t(text.size()), write(fds[1], text.data(), text.size())); }
    void CloseWriting() {
        close(fds[1]);
        fds[1] = -1;
    }
};

// Whole lines are taken as they come (a CR before the newline is no part of the line); a last line
// without its newline counts once the input ends, and then the end is said.
TEST(ConsoleInput, TakesWholeLinesAndALastLineWithoutItsNewline) {
    Pipe pipe;
    host::ConsoleInput input(pipe.fds[0]);
    EXPECT_EQ(Wait::Nothing, input.Poll(0));
    pipe.Write("one\r\n\ntw");
    EXPECT_EQ(Wait::Line, input.Poll(1000));
    EXPECT_EQ((std::deque<std::string>{"one", ""}), input.Lines());
    input.Lines().clear();
    pipe.Write("o\nthr");
    EXPECT_EQ(Wait::Line, input.Poll(1000));
    EXPECT_EQ(std::deque<std::string>{"two"}, input.Lines());
    input.Lines().clear();
    pipe.CloseWriting();
    EXPECT_EQ(Wait::Line, input.Poll(1000));
    EXPECT_EQ(std::deque<std::string>{"thr"}, input.Lines());
    input.Lines().clear();
    EXPECT_EQ(Wait::End, input.Poll(1000));
    EXPECT_EQ(Wait::End, input.Poll(0));
}

// A line longer than the limit is not run, however it ends (its line end, the end of the input) and
// however long it grows: what is held of it stays within the limit, and the error stream says so.
// A line of exactly the limit is taken.
TEST(ConsoleInput, ALineLongerThanTheLimitIsNotRunAndNotHeld) {
    Pipe pipe;
    host::ConsoleInput input(pipe.fds[0]);
    const size_t limit = host::ConsoleInput::kLineLimit;
    size_t mostHeld = 0;
    // Written in pieces the pipe holds, each read before the next, as a pipe would bring it.
    auto send = [&](const std::string& text) {
        for (size_t at = 0; at < text.size(); at += 4096) {
            pipe.Write(text.substr(at, 4096));
            while (input.Poll(0) != Wait::Nothing) {
            }
            mostHeld = std::max(mostHeld, input.Held());
        }
    };
    ::testing::internal::CaptureStderr();
    const std::string longest(limit, 'a');
    send(longest + "\r\n" + longest + "b\nnext\n");
    send(std::string(8 * limit, 'c'));
    send("\nlast" + std::string(limit, 'd'));
    pipe.CloseWriting();
    while (input.Poll(1000) != Wait::End) {
    }
    EXPECT_EQ((std::deque<std::string>{longest, "next"}), input.Lines());
    EXPECT_LE(mostHeld, limit + 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string notice = "zorhost: a line longer than " + std::to_string(limit) + " characters was not run\n";
    EXPECT_EQ(notice + notice + notice, said);
}

// Ctrl-C is noted, once, instead of ending the program; a wait then says it first.
TEST(ConsoleInput, CtrlCIsNotedOnceAndEndsTheWait) {
    Pipe pipe;
    host::ConsoleInput input(pipe.fds[0]);
    host::ConsoleInput::CatchInterrupts();
    EXPECT_FALSE(host::ConsoleInput::TakeInterrupt());
    std::raise(SIGINT);
    EXPECT_EQ(Wait::Interrupt, input.Poll(1000));
    EXPECT_EQ(Wait::Nothing, input.Poll(0));
    std::raise(SIGINT);
    EXPECT_TRUE(host::ConsoleInput::TakeInterrupt());
    EXPECT_FALSE(host::ConsoleInput::TakeInterrupt());
    std::signal(SIGINT, SIG_DFL);
}

// Notes the dialog the tracker says is open while each kind of window is up.
class Seeing : public platform::UiDriver {
public:
    void RunModal(HWND, UINT) override { seen.push_back(tracker->Open()); }
    int MessageBox(const platform::BoxRecord&) override {
        seen.push_back(tracker->Open());
        return IDOK;
    }
    bool FileDialog(platform::FileDialogRequest&) override {
        seen.push_back(tracker->Open());
        return true;
    }
    UINT PopupMenu(const std::vector<std::pair<UINT, std::string>>&) override {
        seen.push_back(tracker->Open());
        return 7;
    }
    SHORT KeyState(int key) override { return static_cast<SHORT>(key); }
    const host::DialogTracker* tracker = nullptr;
    std::vector<HWND> seen;
};

// The tracker knows the dialog that is open, and none while a message box, a file dialog or a
// pop-up menu is up over it; it passes each answer on.
TEST(DialogTracker, KnowsTheOpenDialogAndPassesTheAnswersOn) {
    Seeing seeing;
    host::DialogTracker tracker(seeing);
    seeing.tracker = &tracker;
    const HWND dialog = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(nullptr, tracker.Open());
    tracker.RunModal(dialog, 100);
    EXPECT_EQ(IDOK, tracker.MessageBox(platform::BoxRecord{}));
    platform::FileDialogRequest request{};
    EXPECT_TRUE(tracker.FileDialog(request));
    EXPECT_EQ(7u, tracker.PopupMenu({{7, "Seven"}}));
    EXPECT_EQ(65, tracker.KeyState(65));
    EXPECT_EQ((std::vector<HWND>{dialog, nullptr, nullptr, nullptr}), seeing.seen);
    EXPECT_EQ(nullptr, tracker.Open());
}

// A driver that asks its line source once for each box and otherwise takes the default button.
class Defaulting : public Seeing {
public:
    int MessageBox(const platform::BoxRecord& box) override {
        std::string line;
        if (source && source(line)) return line == "cancel" ? IDCANCEL : IDOK;
        return platform::BoxDefaultButton(box.type);
    }
    std::function<bool(std::string&)> source;
};

// A box no line answers takes its default once; asked again unanswered within the same request,
// the default changed nothing and the box is cancelled (or answered No or Abort where it has no
// Cancel) for as long as it comes back. An answered box, another request or another box starts
// afresh; a box with OK alone keeps its OK.
TEST(DialogTracker, ABoxAskedAgainUnansweredWithinOneRequestIsCancelled) {
    Defaulting inner;
    host::DialogTracker tracker(inner);
    std::deque<std::string> lines;
    inner.source = tracker.Watch([&lines](std::string& line) {
        if (lines.empty()) return false;
        line = lines.front();
        lines.pop_front();
        return true;
    });
    int request = 1;
    tracker.SetRequestMark([&request] { return request; });
    auto box = [](UINT type, const char* text) {
        platform::BoxRecord b;
        b.type = type;
        b.caption = "Target";
        b.text = text;
        return b;
    };
    const platform::BoxRecord power = box(MB_OKCANCEL, "Please check target power supply.");
    EXPECT_EQ(IDOK, tracker.MessageBox(power));
    EXPECT_EQ(IDCANCEL, tracker.MessageBox(power));
    EXPECT_EQ(IDCANCEL, tracker.MessageBox(power)); // a loop that asks on after the cancel is cancelled on
    ++request;
    EXPECT_EQ(IDOK, tracker.MessageBox(power));
    lines = {"ok"};
    EXPECT_EQ(IDOK, tracker.MessageBox(power));
    EXPECT_EQ(IDOK, tracker.MessageBox(power));
    EXPECT_EQ(IDOK, tracker.MessageBox(box(MB_OKCANCEL, "another question")));
    EXPECT_EQ(IDOK, tracker.MessageBox(power));
    const struct {
        UINT type;
        int first, again;
    } cases[] = {{MB_YESNO, IDYES, IDNO}, {MB_ABORTRETRYIGNORE, IDABORT, IDABORT}, {MB_RETRYCANCEL, IDRETRY, IDCANCEL},
                 {MB_OK, IDOK, IDOK}};
    for (const auto& c : cases) {
        ++request;
        EXPECT_EQ(c.first, tracker.MessageBox(box(c.type, "asked"))) << c.type;
        EXPECT_EQ(c.again, tracker.MessageBox(box(c.type, "asked"))) << c.type;
    }
}

} // namespace
