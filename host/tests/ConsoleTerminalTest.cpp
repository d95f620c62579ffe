// zorhost typed at by hand: the built program on a pseudo-terminal, as a person at a terminal
// sees it. Nothing is typed ahead; each step waits for what the console prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <vector>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/testing/TempRoot.h"

namespace {

// zorhost on the terminal side of a pseudo-terminal; the test is the person at the keyboard.
class Terminal {
public:
    explicit Terminal(const std::string& folder) {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) return;
        const std::string name = ptsname(m_master);
        const std::string program = platform::testing::BinDir() + "/zorhost";
        m_pid = fork();
        if (m_pid == 0) {
            setsid();
            const int terminal = open(name.c_str(), O_RDWR);
            if (terminal < 0) _exit(127);
            ioctl(terminal, TIOCSCTTY, 0);
            dup2(terminal, 0);
            dup2(terminal, 1);
            dup2(terminal, 2);
            if (terminal > 2) close(terminal);
            close(m_master);
            if (chdir(folder.c_str()) != 0) _exit(127);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Terminal() {
        if (m_pid > 0 && !m_status) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0) close(m_master);
    }
    bool Started() const { return m_master >= 0 && m_pid > 0; }
    void Type(const std::string& text) {
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = write(m_master, text.data() + done, text.size() - done);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }
    // Reads until the text has appeared after what was seen so far; false once the program has
    // ended without it, or has printed nothing more for a minute (a loaded machine is slow, but a
    // console that waits for input it was already given would hold the test for ever).
    bool WaitFor(const std::string& text) {
        while (m_seen.find(text, m_from) == std::string::npos)
            if (!ReadSome(kQuiet)) return false;
        m_from = m_seen.find(text, m_from) + text.size();
        return true;
    }
    // What the terminal showed since the last text waited for.
    std::string Rest() const { return m_seen.substr(m_from); }
    const std::string& Seen() const { return m_seen; }
    // Reads what the program prints up to its end and waits for it; answers its exit status (-1:
    // killed, or still there once it fell silent, when it is killed).
    int Exit() {
        while (ReadSome(kQuiet)) {
        }
        int status = 0;
        for (int waited = 0;; waited += 10) {
            const pid_t ended = waitpid(m_pid, &status, WNOHANG);
            if (ended == m_pid) break;
            if (ended < 0 && errno != EINTR) return -1;
            if (waited >= kQuiet) return -1; // the destructor kills it
            usleep(10000);
        }
        m_status = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static constexpr int kQuiet = 60000; // milliseconds

    // Waits for the program's next output and keeps it; false once the program has ended or has
    // printed nothing for `quiet` milliseconds.
    bool ReadSome(int quiet) {
        char buffer[4096];
        for (;;) {
            pollfd ready{m_master, POLLIN, 0};
            const int polled = poll(&ready, 1, quiet);
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0) return false;
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n > 0) {
                m_seen.append(buffer, static_cast<size_t>(n));
                return true;
            }
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
    }

    int m_master = -1;
    pid_t m_pid = -1;
    bool m_status = false;
    std::string m_seen;
    size_t m_from = 0;
};

// What a person sees of the terminal's bytes: a carriage return goes back to the line's start and
// "erase to the end of the line" takes what stands there away; the terminal's line ends are "\n".
std::string Screen(const std::string& bytes) {
    std::vector<std::string> lines(1);
    size_t column = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string& line = lines.back();
        if (bytes.compare(i, 3, "\x1b[K") == 0) {
            line.resize(std::min(line.size(), column));
            i += 2;
        } else if (bytes[i] == '\r') {
            column = 0;
        } else if (bytes[i] == '\n') {
            lines.emplace_back();
            column = 0;
        } else {
            if (column < line.size())
                line[column] = bytes[i];
            else
                line += bytes[i];
            ++column;
        }
    }
    std::string screen;
    for (size_t i = 0; i < lines.size(); ++i) screen += (i ? "\n" : "") + lines[i];
    return screen;
}

// The Emulator Setting sheet as a person fills it in: the group of the simulated board, then its pages.
void ConnectThroughTheSheet(Terminal& terminal) {
    terminal.Type("connect\n");
    ASSERT_TRUE(terminal.WaitFor("dialog> ")) << terminal.Seen();
    // A blank typed after the device's name is no part of it; the page, named once, is not named
    // again at the next prompt.
    const size_t before = terminal.Seen().size();
    terminal.Type("pick 1003 B1X-100 \n");
    ASSERT_TRUE(terminal.WaitFor("dialog> ")) << terminal.Seen();
    const std::string answer = terminal.Seen().substr(before);
    EXPECT_EQ(std::string::npos, answer.find("has no item")) << answer;
    EXPECT_EQ(std::string::npos, answer.find("page: ")) << answer;
    for (const char* line : {"next\n", "dialog next\n", "next\n"}) {
        terminal.Type(line);
        // Each page reached is named at the prompt.
        ASSERT_TRUE(terminal.WaitFor("  page: ")) << terminal.Seen();
        ASSERT_TRUE(terminal.WaitFor("dialog> ")) << terminal.Seen();
    }
    terminal.Type("finish\n");
    // The Connecting dialog ends by its worker: the connection finishes with nothing more typed.
    ASSERT_TRUE(terminal.WaitFor("[dialog] Connecting")) << terminal.Seen();
    ASSERT_TRUE(terminal.WaitFor("Initialize Tarnex Brindle1X: 0x00000000 (No error)\r\n")) << terminal.Seen();
    ASSERT_TRUE(terminal.WaitFor("> ")) << terminal.Seen();
}

TEST(ConsoleOnATerminal, ConnectsStopsHaltsAndOpensTheSettingSheetWithoutInputTypedAhead) {
    Terminal terminal(platform::testing::MakeTempDir("terminal"));
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.WaitFor("> ")) << terminal.Seen();
    ConnectThroughTheSheet(terminal);
    if (HasFatalFailure()) return;

    // A second connect leaves the working connection alone.
    terminal.Type("connect\n");
    ASSERT_TRUE(terminal.WaitFor("connect: a target is already connected")) << terminal.Seen();

    // A breakpoint in the program's loop: the stop after go is printed when it happens.
    const struct {
        const char* line;
        const char* answer;
    } steps[] = {{"download DemoB1X.mot\n", "download: 30 bytes"}, {"reset\n", "reset: PC=004000"},
                 {"break 0x4004\n", "AddBreakpoint: 0x00000000 (No error)"}};
    for (const auto& step : steps) {
        terminal.Type(step.line);
        ASSERT_TRUE(terminal.WaitFor(step.answer)) << step.line << terminal.Seen();
    }
    terminal.Type("go\n");
    ASSERT_TRUE(terminal.WaitFor("Go: 0x00000000 (No error)")) << terminal.Seen();
    ASSERT_TRUE(terminal.WaitFor("stopped at PC=004004\r\n> ")) << terminal.Seen();
    terminal.Type("registers\n");
    ASSERT_TRUE(terminal.WaitFor("PC   004004")) << terminal.Seen();
    // A step says its stop once; the prompts after it say nothing more.
    auto stops = [&terminal] {
        size_t n = 0;
        for (size_t at = terminal.Seen().find("stopped at"); at != std::string::npos;
             at = terminal.Seen().find("stopped at", at + 1))
            ++n;
        return n;
    };
    const size_t before = stops();
    terminal.Type("step into\n");
    ASSERT_TRUE(terminal.WaitFor("stopped at PC=")) << terminal.Seen();
    ASSERT_TRUE(terminal.WaitFor("\r\n> ")) << terminal.Seen();
    terminal.Type("echo stepped\n");
    ASSERT_TRUE(terminal.WaitFor("\r\nstepped\r\n")) << terminal.Seen();
    EXPECT_EQ(before + 1, stops()) << terminal.Seen();

    // Ctrl-C while the program runs halts it; the session goes on.
    terminal.Type("break remove -1\n");
    ASSERT_TRUE(terminal.WaitFor("RemoveBreakpoint: 0x00000000 (No error)")) << terminal.Seen();
    terminal.Type("go\n");
    // Go answers once the program runs.
    ASSERT_TRUE(terminal.WaitFor("Go: 0x00000000 (No error)\r\n")) << terminal.Seen();
    // While it runs, the console takes lines and says no stop.
    terminal.Type("echo running\n");
    // The terminal's echo of the line, then the console's answer.
    ASSERT_TRUE(terminal.WaitFor("running\r\n")) << terminal.Seen();
    ASSERT_TRUE(terminal.WaitFor("running\r\n")) << terminal.Seen();
    EXPECT_EQ(before + 1, stops()) << terminal.Seen();
    terminal.Type("\x03");
    ASSERT_TRUE(terminal.WaitFor("Halt: 0x00000000 (No error)")) << terminal.Seen();
    ASSERT_TRUE(terminal.WaitFor("stopped at PC=")) << terminal.Seen();
    ASSERT_TRUE(terminal.WaitFor("\r\n> ")) << terminal.Seen();
    // A step out that runs on (from a jump to itself), stopped by Ctrl-C back where it began, ran:
    // the console does not say it did not move.
    for (const char* line : {"fill 0x500 2 0xFE\n", "registers PC 0x500\n"}) {
        terminal.Type(line);
        ASSERT_TRUE(terminal.WaitFor("\r\n> ")) << terminal.Seen();
    }
    terminal.Type("step out\n");
    ASSERT_TRUE(terminal.WaitFor("StepOut: 0x00000000 (No error)\r\n")) << terminal.Seen();
    terminal.Type("\x03");
    ASSERT_TRUE(terminal.WaitFor("+++:BREAK KEY\r\nstopped at PC=000500")) << terminal.Seen();
    ASSERT_TRUE(terminal.WaitFor("\r\n> ")) << terminal.Seen();
    EXPECT_EQ(std::string::npos, terminal.Seen().find("did not move")) << terminal.Seen();
    terminal.Type("echo still here\n");
    ASSERT_TRUE(terminal.WaitFor("\r\nstill here\r\n")) << terminal.Seen();
    // Ctrl-C while a line is typed drops the line; the next line runs alone.
    ASSERT_TRUE(terminal.WaitFor("> ")) << terminal.Seen();
    terminal.Type("echo dropped");
    ASSERT_TRUE(terminal.WaitFor("echo dropped")) << terminal.Seen(); // the terminal's echo
    terminal.Type("\x03");
    ASSERT_TRUE(terminal.WaitFor("> ")) << terminal.Seen();
    terminal.Type("echo kept\n");
    ASSERT_TRUE(terminal.WaitFor("\r\nkept\r\n")) << terminal.Seen();
    EXPECT_EQ(std::string::npos, terminal.Seen().find("dropped\r\n")) << terminal.Seen();

    // The Emulator Setting sheet opens from the menu while connected; cancelled, the session goes on.
    terminal.Type("menu Emulator Setting...\n");
    ASSERT_TRUE(terminal.WaitFor("[dialog] ")) << terminal.Seen();
    ASSERT_TRUE(terminal.WaitFor("dialog> ")) << terminal.Seen();
    // A console command typed at the dialog waits for it to close; the dialog is not given it.
    terminal.Type("echo after the sheet\n");
    ASSERT_TRUE(terminal.WaitFor("\"echo after the sheet\" is a console command")) << terminal.Seen();
    terminal.Type("cancel\n");
    ASSERT_TRUE(terminal.WaitFor("menu: Setup > Emulator > Emulator Setting...\r\n")) << terminal.Seen();
    ASSERT_TRUE(terminal.WaitFor("> echo after the sheet\r\nafter the sheet\r\n")) << terminal.Seen();
    terminal.Type("memory 0x600 4\n");
    ASSERT_TRUE(terminal.WaitFor("00000600 ")) << terminal.Seen();

    // Ctrl-D ends the session as quit does.
    terminal.Type("\x04");
    EXPECT_EQ(0, terminal.Exit()) << terminal.Seen();
    EXPECT_NE(std::string::npos, terminal.Seen().find("Exit: 0x00000000 (No error)")) << terminal.Seen();
}

// What comes while the console waits at its prompt (the target's lines, a stop) is printed above
// the prompt, once, in its order, and a wait typed after it answers that the run ended; control
// bytes typed are shown back escaped.
TEST(ConsoleOnATerminal, LinesThatComeWhileThePromptWaitsStandAboveItAndControlBytesAreShownEscaped) {
    Terminal terminal(platform::testing::MakeTempDir("terminal"));
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.WaitFor("> ")) << terminal.Seen();
    // A screen-clearing sequence and a control byte, typed: the terminal echoes them as ^[ and ^A,
    // and the console names them without passing them on.
    terminal.Type("\x1b[2J\x01\n");
    ASSERT_TRUE(terminal.WaitFor("\\x1B[2J\\x01: unknown command")) << terminal.Seen();
    EXPECT_EQ(std::string::npos, terminal.Seen().find("\x1b[2J")) << terminal.Seen();
    ASSERT_TRUE(terminal.WaitFor("> ")) << terminal.Seen();
    ConnectThroughTheSheet(terminal);
    if (HasFatalFailure()) return;
    for (const char* line : {"download DemoB1X.mot\n", "reset\n", "break 0x4004\n"}) {
        terminal.Type(line);
        ASSERT_TRUE(terminal.WaitFor("\r\n> ")) << line << terminal.Seen();
    }
    // The stop may be shown before or after the prompt that follows go: only the stop's own prompt
    // is waited for, never one it may already have passed.
    terminal.Type("go\n");
    ASSERT_TRUE(terminal.WaitFor("stopped at PC=004004\r\n> ")) << terminal.Seen();
    terminal.Type("echo after\n");
    // Its prompt too: a line typed before it would stand between the answer and the prompt.
    ASSERT_TRUE(terminal.WaitFor("\r\nafter\r\n> ")) << terminal.Seen();
    // A wait typed after the stop was shown finds the run ended, and says so without failing.
    terminal.Type("wait\n");
    ASSERT_TRUE(terminal.WaitFor("wait\r\nwait: the program had stopped already, at PC=004004\r\n> ")) << terminal.Seen();
    const std::string screen = Screen(terminal.Seen());
    // The download's flash lines, written by threads of their own, under its whole answer; the
    // stop's lines above one prompt.
    const size_t flashed = screen.find(" Flash memory write end \n");
    EXPECT_NE(std::string::npos, flashed) << screen;
    EXPECT_GT(flashed, screen.find("download: 30 bytes")) << screen;
    EXPECT_NE(std::string::npos, screen.find("+++:BREAK POINT\nstopped at PC=004004\n> echo after\n")) << screen;
    // No line behind a prompt, no prompt left empty above another, no blank line before the stop.
    for (const char* wrong : {"> +++", "> stopped", "> \n", "\n\nstopped"})
        EXPECT_EQ(std::string::npos, screen.find(wrong)) << wrong << "\n" << screen;
    terminal.Type("quit\n");
    EXPECT_EQ(0, terminal.Exit()) << terminal.Seen();
}

// A box that the connection's worker opens over the Connecting dialog (the board holds another device
// than the one chosen) takes every line typed while it is open: the dialog under it takes none.
TEST(ConsoleOnATerminal, ABoxAWorkerOpensOverTheConnectingDialogTakesTheTypedLines) {
    Terminal terminal(platform::testing::MakeTempDir("terminal"));
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.WaitFor("> ")) << terminal.Seen();
    for (const char* line : {"connect\n", "pick 1003 B1X-100\n", "pick 1222 B1X-102\n", "next\n", "next\n", "next\n"}) {
        terminal.Type(line);
        ASSERT_TRUE(terminal.WaitFor("dialog> ")) << line << terminal.Seen();
    }
    terminal.Type("finish\n");
    ASSERT_TRUE(terminal.WaitFor("[dialog] Connecting")) << terminal.Seen();
    ASSERT_TRUE(terminal.WaitFor("[dialog] TARNEXTESSEL")) << terminal.Seen();
    ASSERT_TRUE(terminal.WaitFor("dialog> ")) << terminal.Seen();
    for (int i = 0; i < 4; ++i) {
        const size_t before = terminal.Seen().size();
        terminal.Type("show\n");
        ASSERT_TRUE(terminal.WaitFor("  title: ")) << terminal.Seen();
        ASSERT_TRUE(terminal.WaitFor("dialog> ")) << terminal.Seen();
        const std::string answer = terminal.Seen().substr(before);
        EXPECT_NE(std::string::npos, answer.find("  title: TARNEXTESSEL")) << "the dialog under the box took it:\n"
                                                                           << answer;
    }
    terminal.Type("ok\n");
    ASSERT_TRUE(terminal.WaitFor("The emulator's board holds the B1X-104, while the Emulator Setting chose the B1X-102"))
        << terminal.Seen();
    ASSERT_TRUE(terminal.WaitFor("\r\n> ")) << terminal.Seen();
    terminal.Type("echo after\n");
    ASSERT_TRUE(terminal.WaitFor("\r\nafter\r\n")) << terminal.Seen();
    terminal.Type("quit\n");
    EXPECT_EQ(0, terminal.Exit()) << terminal.Seen();
}

} // namespace
