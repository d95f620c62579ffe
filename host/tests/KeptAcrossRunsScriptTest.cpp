// What zorhost keeps from one run to the next, as a user meets it: the run's platform root and a
// settings file given with --session are shared by every run of a test. A value the emulator mode
// cannot carry is kept, a run ended by its input's end or a signal saves what a quit saves, a run whose kept session could
// not be read says so by its status, a settings file with a stray control byte is still read, and a
// Keep Flash connect finds the program the last run left in the chip.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/tests/ScriptRoadSupport.h"
#include "host/tests/TextChecks.h"
#include "platform/testing/TempRoot.h"

namespace {
namespace kept_across_runs_test {

using namespace hosttest;

struct Finished {
    int status = -1;
    std::string out;
};

// Runs of zorhost sharing one platform root and one settings file.
class KeptAcrossRuns : public ::testing::Test {
protected:
    void SetUp() override {
        folder = platform::testing::MakeTempDir("across");
        root = folder + "/root";
        settings = folder + "/Debug.ini";
    }
    std::string Command() const {
        return environment + "ZOR_ROOT=" + platform::testing::ShellWord(root) + " " +
               platform::testing::ShellWord(platform::testing::BinDir() + "/zorhost") + " --session " +
               platform::testing::ShellWord(settings);
    }
    Finished Run(const std::string& script) {
        platform::testing::WriteFile(folder + "/run.zs", script);
        Finished run;
        run.out =
            platform::testing::RunCommand(Command() + " --script " + platform::testing::ShellWord(folder + "/run.zs"),
                                          run.status);
        return run;
    }
    std::string Kept() const { return platform::testing::ReadFile(root + "/ZOR/TargetSession.lst"); }
    // A console run on a terminal, as a person's (its line discipline makes Ctrl-D the end of the
    // input): `lines` are typed, and once the console said `ready` the run is ended by `typed` or by
    // `signal`. Answers its exit status (-1 when a signal killed it) and what it said.
    // `arguments` follow the command (a script to run).
    Finished EndAtTheTerminal(const std::string& lines, const std::string& ready, const char* typed, int signal,
                              const std::string& arguments = "") {
        const std::string said = folder + "/said.txt";
        std::filesystem::remove(said);
        Finished run;
        const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(terminal, 0);
        EXPECT_EQ(0, grantpt(terminal));
        EXPECT_EQ(0, unlockpt(terminal));
        const std::string device = ptsname(terminal);
        const pid_t child = fork();
        EXPECT_GE(child, 0);
        if (child < 0) return run;
        if (child == 0) {
            setsid();
            const int input = open(device.c_str(), O_RDWR);
            if (input < 0) _exit(127);
            ioctl(input, TIOCSCTTY, 0);
            dup2(input, 0);
            close(input);
            close(terminal);
            // The shell and env give their process to zorhost: the signal goes to zorhost itself.
            execl("/bin/sh", "sh", "-c",
                  ("exec env " + Command() + arguments + " > " + platform::testing::ShellWord(said) + " 2>&1").c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto type = [&](const std::string& text) {
            EXPECT_EQ(ssize_t(text.size()), write(terminal, text.data(), text.size()));
        };
        // The terminal echoes what is typed: it is read away so that the echo never fills it.
        std::atomic<bool> typing{true};
        std::thread echo([&] {
            char buffer[512];
            while (typing) {
                pollfd readable{terminal, POLLIN, 0};
                if (poll(&readable, 1, 20) > 0 && read(terminal, buffer, sizeof buffer) <= 0) break;
            }
        });
        type(lines);
        // The input stays open: the console waits for the next line when the run is ended.
        // Looked at often, so that each run goes on as soon as it is ready (for a minute at most).
        for (int i = 0; i < 6000 && !Has(platform::testing::ReadFile(said), ready); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(Has(platform::testing::ReadFile(said), ready)) << platform::testing::ReadFile(said);
        if (typed)
            type(typed);
        else
            EXPECT_EQ(0, kill(child, signal));
        int status = 0;
        EXPECT_EQ(child, waitpid(child, &status, 0));
        typing = false;
        echo.join();
        close(terminal);
        run.out = platform::testing::ReadFile(said);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }
    // The kept session's file with the text `from` made `to`, as a damaged file holds it.
    void Damage(const std::string& from, const std::string& to) {
        std::string kept = Kept();
        const size_t at = kept.find(from);
        ASSERT_NE(std::string::npos, at) << kept;
        kept.replace(at, from.size(), to);
        platform::testing::WriteFile(root + "/ZOR/TargetSession.lst", kept);
    }

    std::string folder, root, settings;
    std::string environment; // put before the command ("NAME=value ")
};

// The first connect of a settings file: the Emulator Setting sheet as a wizard. The later ones show
// it with OK.
const char kFirstConnect[] = "connect\ndialog pick 1003 B1X-100\ndialog next\ndialog next\ndialog next\n"
                             "dialog finish\n";
const char kBothWays[] = "PC to flash memory, Flash memory to PC";

// A connect in the debugging of CPU rewrite mode has no flash synchronisation: the kept one is named,
// not applied, and kept for the next connect in the normal mode.
TEST_F(KeptAcrossRuns, ACpuRewriteConnectKeepsTheFlashSynchronisation) {
    Finished run = Run(std::string(kFirstConnect) + "menu System...\ndialog pick 1027 " + kBothWays +
                       "\ndialog ok\nquit\n");
    ASSERT_EQ(0, run.status) << run.out;
    ASSERT_TRUE(Has(Kept(), "T_CONFIG_FLASH_MODE\t3\n")) << Kept();
    // OK on the Configuration sheet, whose list is empty in this mode, chooses no synchronisation.
    run = Run("connect\ndialog check 1225 1\ndialog ok\nmenu System...\ndialog ok\nquit\n");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_TRUE(Has(run.out, "not applied: T_CONFIG_FLASH_MODE (3) in the debugging of CPU rewrite mode")) << run.out;
    EXPECT_TRUE(Has(Kept(), "T_CONFIG_FLASH_MODE\t3\n")) << Kept();
    EXPECT_FALSE(Has(Kept(), "T_CONFIG_FLASH_MODE\t0\n")) << Kept();
    run = Run("connect\ndialog check 1082 1\ndialog ok\nquit\n");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_FALSE(Has(run.out, "not applied")) << run.out;
    EXPECT_TRUE(Has(Kept(), "T_CONFIG_FLASH_MODE\t3\n")) << Kept();
}

// A kept choice the device's Configuration sheet hides and no command of it sets is named and kept,
// not applied, also over an OK on the sheet: under the user's break condition mode the conditions the user sets would be refused
// or never reach the emulator, and the user could not set the mode back.
TEST_F(KeptAcrossRuns, AKeptChoiceTheDeviceDoesNotOfferIsNamedAndKept) {
    const std::string board = "board B1X-100 B1X-108E\n";
    Finished run = Run(board + "connect\ndialog pick 1003 B1X-100\ndialog pick 1222 B1X-108E\ndialog next\n"
                               "dialog next\ndialog next\ndialog finish\n" +
                       kProgram + "quit\n");
    ASSERT_EQ(0, run.status) << run.out;
    const std::string first = Kept();
    for (const auto& [key, last] : {std::pair{"T_CONFIG_GOOPTION", " 0 1"}, std::pair{"T_CONFIG_GOOPTION", " 1 0"},
                                    std::pair{"T_CONFIG_STEPOPTION", "1"}}) {
        // The key's value with its end made `last`.
        std::string kept = first;
        const size_t line = kept.find(std::string(key) + "\t");
        ASSERT_NE(std::string::npos, line) << kept;
        const size_t end = kept.find('\n', line);
        kept.replace(end - std::string(last).size(), std::string(last).size(), last);
        const std::string value = kept.substr(line, end - line);
        SCOPED_TRACE(value);
        platform::testing::WriteFile(root + "/ZOR/TargetSession.lst", kept);
        // OK on the Configuration sheet sets only what the sheet shows (the emulation mode).
        run = Run(board + "connect\ndialog check 1223 1\ndialog ok\nmenu System...\ndialog ok\nreset\n"
                          "cmd bcs address 0x4004\ngo\nwait\nquit\n");
        EXPECT_EQ(0, run.status) << run.out;
        EXPECT_TRUE(Has(run.out, "not applied: " + std::string(key) + " (" + value.substr(value.find('\t') + 1) + ")"))
            << run.out;
        EXPECT_TRUE(Has(run.out, "stopped at PC=004004\n")) << run.out;
        EXPECT_TRUE(Has(Kept(), value + "\n")) << Kept();
    }
}

// A kept session that cannot be read whole is named at the connect and kept as it stands; the run
// ends with status 1, so that a batch caller sees it.
TEST_F(KeptAcrossRuns, ARunWhoseSessionCannotBeReadEndsWithStatusOne) {
    Finished run = Run(std::string(kFirstConnect) + "quit\n");
    ASSERT_EQ(0, run.status) << run.out;
    ASSERT_NO_FATAL_FAILURE(Damage("T_CONFIG_ROUND\tRM_NEAR", "T_CONFIG_ROUND\trm_near"));
    run = Run("connect\ndialog ok\nquit\n");
    EXPECT_EQ(1, run.status) << run.out;
    EXPECT_TRUE(Has(run.out, "LoadSession: 0x80040216")) << run.out;
    EXPECT_TRUE(Has(Kept(), "T_CONFIG_ROUND\trm_near")) << Kept();
}

// A kept step option that could not be read is kept as it stands until the user sets it: the step
// interrupt command sets it, also to the value the target already holds, and the save writes that.
TEST_F(KeptAcrossRuns, AStepOptionSetAfterALoadThatCouldNotReadItIsSaved) {
    Finished run = Run(std::string(kFirstConnect) + "quit\n");
    ASSERT_EQ(0, run.status) << run.out;
    ASSERT_NO_FATAL_FAILURE(Damage("T_CONFIG_STEPOPTION\t0", "T_CONFIG_STEPOPTION\tgarbled"));
    run = Run("connect\ndialog ok\ncmd si disable\nquit\n");
    EXPECT_TRUE(Has(run.out, "T_CONFIG_STEPOPTION cannot be read")) << run.out;
    EXPECT_TRUE(Has(Kept(), "T_CONFIG_STEPOPTION\t0\n")) << Kept() << run.out;
}

// A settings file ending in the DOS end-of-file mark is read as the text it is: the connect goes
// straight through, as the file asks.
TEST_F(KeptAcrossRuns, ASettingsFileEndingInTheEndOfFileMarkIsRead) {
    Finished run = Run("connect\ndialog pick 1003 B1X-100\ndialog check 101 1\ndialog next\ndialog next\n"
                       "dialog next\ndialog finish\nquit\n");
    ASSERT_EQ(0, run.status) << run.out;
    platform::testing::WriteFile(settings, platform::testing::ReadFile(settings) + "\x1A");
    run = Run("connect\nquit\n");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_FALSE(Has(run.out, "holds no settings text")) << run.out;
    EXPECT_EQ(0u, Count(run.out, "[dialog] Emulator Setting")) << run.out;
}

// The board's flash is kept as the chip holds it at each erase and programming: a run killed
// (SIGKILL) after an erasing connect leaves the erased chip, not the program before it. A kept flash
// file cut short is named and kept as it stands, and the run ends with status 1.
TEST_F(KeptAcrossRuns, TheBoardsFlashIsKeptAsTheChipHoldsItAndADamagedFileIsNamed) {
    Finished run = Run(std::string(kFirstConnect) + kProgram + "quit\n");
    ASSERT_EQ(0, run.status) << run.out;
    const std::string flashFile = root + "/Boards/B1X-100-B1X-104.flash";
    run = EndAtTheTerminal("connect\ndialog check 1082 1\ndialog ok\n", "Initialize Tarnex Brindle1X: 0x00000000",
                           nullptr, SIGKILL);
    EXPECT_EQ(-1, run.status) << run.out;
    const std::string keep = "connect\ndialog check 1223 1\ndialog ok\nmemory 0x4000 4\nquit\n";
    run = Run(keep);
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ("00004000  FF FF FF FF\n", AnswerTo(run.out, "memory 0x4000 4")) << run.out;
    std::string flash = platform::testing::ReadFile(flashFile);
    ASSERT_FALSE(flash.empty());
    flash.pop_back();
    platform::testing::WriteFile(flashFile, flash);
    run = Run(keep);
    EXPECT_EQ(1, run.status) << run.out;
    EXPECT_TRUE(Has(run.out, flashFile + " does not hold the board's flash")) << run.out;
    EXPECT_TRUE(flash == platform::testing::ReadFile(flashFile)) << "the flash file was written over";
}

// A Keep Flash connect whose board's flash file is damaged finds a chip the file could not give (an
// erased one): it claims no reset vector the chip does not hold. The session's kept vector is named
// as not this chip's and not applied (the erased chip's bytes show, and the reset goes where they
// say), and the settings keep it as they stand.
TEST_F(KeptAcrossRuns, AKeepFlashConnectOverADamagedFlashFileClaimsNoKeptVector) {
    // A device whose connect reads the flash itself, and one whose boot program does.
    for (const char* device : {"B1X-104", "B1X-108E"}) {
        SCOPED_TRACE(device);
        std::filesystem::remove_all(root);
        std::filesystem::remove(settings);
        const std::string board = std::string("board B1X-100 ") + device + "\n";
        Finished run = Run(board + "connect\ndialog pick 1003 B1X-100\ndialog pick 1222 " + device +
                           "\ndialog next\ndialog next\ndialog next\ndialog finish\n" + kProgram + "quit\n");
        ASSERT_EQ(0, run.status) << run.out;
        ASSERT_TRUE(Has(platform::testing::ReadFile(settings), "RESET=4000")) << platform::testing::ReadFile(settings);
        const std::string flashFile = root + "/Boards/B1X-100-" + device + ".flash";
        std::string flash = platform::testing::ReadFile(flashFile);
        ASSERT_FALSE(flash.empty());
        flash.pop_back();
        platform::testing::WriteFile(flashFile, flash);
        run = Run(board + "connect\ndialog check 1223 1\ndialog ok\nmemory 0xFFFC 4\nreset\nquit\n");
        EXPECT_EQ(1, run.status) << run.out;
        EXPECT_TRUE(Has(run.out, flashFile + " does not hold the board's flash")) << run.out;
        EXPECT_TRUE(Has(run.out, "the session's kept reset vector and vector bytes are not this chip's")) << run.out;
        EXPECT_EQ("0000FFFC  FF FF FF FF\n", AnswerTo(run.out, "memory 0xFFFC 4")) << run.out;
        EXPECT_TRUE(Has(AnswerTo(run.out, "reset"), "reset: PC=000000")) << run.out;
        EXPECT_TRUE(Has(platform::testing::ReadFile(settings), "RESET=4000")) << platform::testing::ReadFile(settings);
    }
}

// The E2 data flash is kept at each write too: a run killed after one finds it in the next.
TEST_F(KeptAcrossRuns, TheDataFlashIsKeptAtEachWrite) {
    const std::string board = "board B1X__L B1X-L28\n";
    const Finished killed = EndAtTheTerminal(board + "connect\ndialog pick 1003 B1X/L\ndialog pick 1222 B1X-L28\n"
                                                     "dialog next\ndialog next\ndialog next\ndialog finish\n"
                                                     "write 0x3000 0x12\necho ready to end\n",
                                             "ready to end\n", nullptr, SIGKILL);
    EXPECT_EQ(-1, killed.status) << killed.out;
    const Finished run = Run(board + "connect\ndialog check 1223 1\ndialog ok\nmemory 0x3000 2\nquit\n");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ("00003000  12 FF\n", AnswerTo(run.out, "memory 0x3000 2")) << run.out;
}

// An output whose reader went away (SIGPIPE) ends the run as a quit does: the breakpoint set is kept.
TEST_F(KeptAcrossRuns, AClosedOutputEndsTheRunAsAQuitDoes) {
    // The reader stops at the mark; the dumps after it fill the pipe, so the run still writes then.
    std::string script = std::string(kFirstConnect) + "break 0x4100\necho the mark\n";
    for (int i = 0; i < 8; ++i) script += "memory 0x0 0x10000\n";
    platform::testing::WriteFile(folder + "/run.zs", script + "quit\n");
    int status = -1;
    platform::testing::RunCommand(Command() + " --script " + platform::testing::ShellWord(folder + "/run.zs") + " 2>" +
                                      platform::testing::ShellWord(folder + "/err.txt") +
                                      " | sed '/the mark/q' >/dev/null",
                                  status);
    EXPECT_TRUE(Has(platform::testing::ReadFile(folder + "/err.txt"), "zorhost: ended by signal 13"))
        << platform::testing::ReadFile(folder + "/err.txt");
    EXPECT_TRUE(Has(platform::testing::ReadFile(root + "/ZOR/Breakpoints.lst"), "00004100 "));
}

// A line of the kept session that names a key but is no value (a tab lost) is no value of that key:
// the key is named as one that cannot be read and nothing is applied for it, so the break
// combination on its event is not armed over an event the user never set; the run ends with status
// 1, and the file keeps the line.
TEST_F(KeptAcrossRuns, AKeyTheKeptFileCannotDeliverIsNamedAndNotApplied) {
    const std::string board = "board B1X-100 B1X-108E\n";
    Finished run = Run(board + "connect\ndialog pick 1003 B1X-100\ndialog pick 1222 B1X-108E\ndialog next\n"
                               "dialog next\ndialog next\ndialog finish\ncmd evs eva address 0x4004 access byte r\n"
                               "cmd evs evb address 0x4010 access byte r\ncmd eb mode or\nquit\n");
    ASSERT_EQ(0, run.status) << run.out;
    ASSERT_TRUE(Has(Kept(), "T_EVENT_BREAK\t5\n")) << Kept();
    ASSERT_NO_FATAL_FAILURE(Damage("T_EVENT_EVB\t", "T_EVENT_EVB"));
    const std::string file = Kept();
    const size_t at = file.rfind('\n', file.find("T_EVENT_EVB")) + 1;
    const std::string damaged = file.substr(at, file.find('\n', at) + 1 - at);
    run = Run(board + "connect\ndialog ok\nquit\n");
    EXPECT_EQ(1, run.status) << run.out;
    EXPECT_TRUE(Has(run.out, "T_EVENT_EVB cannot be read")) << run.out;
    EXPECT_TRUE(Has(run.out, "T_EVENT_BREAK (5) (its event B is not applied)")) << run.out;
    EXPECT_TRUE(Has(Kept(), damaged)) << Kept();
    EXPECT_TRUE(Has(Kept(), "T_EVENT_BREAK\t5\n")) << Kept();
}

// The chip keeps its flash without power: a Keep Flash connect in a new run finds the program the
// last run downloaded, and runs it.
TEST_F(KeptAcrossRuns, AKeepFlashConnectInANewRunFindsTheProgram) {
    Finished run = Run(std::string(kFirstConnect) + kProgram + "quit\n");
    ASSERT_EQ(0, run.status) << run.out;
    run = Run("connect\ndialog check 1223 1\ndialog ok\nmemory 0x4000 8\nreset\ngo\nhalt\nquit\n");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ("00004000  04 F5 10 40 04 FE F9 FF\n", AnswerTo(run.out, "memory 0x4000 8")) << run.out;
    EXPECT_FALSE(Has(run.out, "ILLEGAL INSTRUCTION")) << run.out;
}

// An erasing connect leaves nothing of the program: the reset goes where the erased chip's vector
// says, not to the user's reset address a Keep Flash connect before it took.
TEST_F(KeptAcrossRuns, AnErasingConnectForgetsTheUsersResetAddress) {
    const Finished run = Run(std::string(kFirstConnect) + kProgram +
                             "disconnect\nconnect\ndialog check 1223 1\ndialog ok\nreset\n"
                             "disconnect\nconnect\ndialog check 1082 1\ndialog ok\nmemory 0xFFFC 4\nreset\nquit\n");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_TRUE(Has(AnswerTo(run.out, "reset", 1), "reset: PC=004000")) << run.out;
    EXPECT_EQ("0000FFFC  FF FF FF FF\n", AnswerTo(run.out, "memory 0xFFFC 4")) << run.out;
    EXPECT_TRUE(Has(AnswerTo(run.out, "reset", 2), "reset: PC=000000")) << run.out;
}

// A kept value that cannot be read is named and kept until the user sets the thing it stood for,
// even to what the load left (a clear, say): then the save writes what the user set, and no later
// run names it. Setting something else keeps it. The break combination, and a break-condition
// channel on a device with the event controller and on one without.
TEST_F(KeptAcrossRuns, SettingAValueToWhatTheLoadLeftReplacesTheDamagedText) {
    const struct {
        const char* device;
        const char* first; // the line that sets the value before it is damaged
        const char* from;  // its text in the file
        const char* to;    // the damaged text
        const char* set;   // the lines that set it again
        const char* kept;  // what the file then holds
    } rows[] = {
        {"B1X-108E", "cmd eb mode or", "T_EVENT_BREAK\t5\n", "T_EVENT_BREAK\tx\n", "cmd eb\ncmd eb mode none",
         "T_EVENT_BREAK\t0\n"},
        {"B1X-104", "cmd bcs channel 2 address 0x4010", "T_EVENT_BC2\t1,1,0,4010,", "T_EVENT_BC2\tx,1,0,4010,",
         "cmd bcs channel 2 address 0x4020", "T_EVENT_BC2\t1,1,0,4020,1,0\n"},
        {"B1X-104", "cmd bcs channel 2 address 0x4010", "T_EVENT_BC2\t1,1,0,4010,", "T_EVENT_BC2\tx,1,0,4010,",
         "cmd bcc channel 2", "T_EVENT_BC2\t0,0,"},
        {"B1X-108E", "cmd bcs channel 2 address 0x4010", "T_EVENT_BC2\t1,1,0,4010,", "T_EVENT_BC2\tx,1,0,4010,",
         "cmd bcc channel 2", "T_EVENT_BC2\t0,0,"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.device) + ": " + row.set);
        std::filesystem::remove_all(root);
        std::filesystem::remove(settings);
        const std::string from = row.from, to = row.to;
        const std::string key = from.substr(0, from.find('\t'));
        const std::string board = std::string("board B1X-100 ") + row.device + "\n";
        Finished run = Run(board + "connect\ndialog pick 1003 B1X-100\ndialog pick 1222 " + row.device +
                           "\ndialog next\ndialog next\ndialog next\ndialog finish\n" + row.first + "\nquit\n");
        ASSERT_EQ(0, run.status) << run.out;
        ASSERT_NO_FATAL_FAILURE(Damage(from, to));
        run = Run(board + "connect\ndialog ok\ncmd bcs channel 1 address 0x4004\nquit\n");
        const std::string damaged = to.substr(key.size() + 1);
        EXPECT_TRUE(Has(run.out, key + " cannot be read (\"" + damaged.substr(0, damaged.find('\n')))) << run.out;
        EXPECT_TRUE(Has(Kept(), to)) << Kept();
        run = Run(board + "connect\ndialog ok\n" + row.set + "\nquit\n");
        EXPECT_TRUE(Has(Kept(), row.kept)) << Kept() << run.out;
        run = Run(board + "connect\ndialog ok\nquit\n");
        EXPECT_EQ(0, run.status) << run.out;
        EXPECT_FALSE(Has(run.out, key)) << run.out;
    }
}

// What belongs to a device is kept for it: one settings file, devices connected in turn. A device
// connected again with Keep Flash finds its own reset vector, firmware place and memory expansion,
// whatever the devices between set; a device never programmed finds its erased chip's vector, not
// the last device's.
TEST_F(KeptAcrossRuns, WhatBelongsToADeviceIsKeptForItAcrossOtherDevices) {
    // A loop at 0x80000 with its vector at 0xFFFFC, and one at 0xF00000 for the 24-bit devices, with
    // the user's bytes at 0xFF0010, where the 318's firmware stood before the user moved it.
    platform::testing::WriteFile(folder + "/high.mot", "S2080800000404FEFCED\r\nS2070FFFFC000008E6\r\nS804000000FB\r\n");
    platform::testing::WriteFile(folder + "/top.mot", "S208F000000404FEFC05\r\nS208FF001012345678D4\r\n"
                                                      "S207FFFFFC0000F00E\r\nS804F000000B\r\n");
    const auto sheet = [](const std::string& group, const std::string& shown, const std::string& device,
                          const std::string& lines) {
        return "board " + group + " " + device + "\nconnect\ndialog pick 1003 " + shown + "\ndialog pick 1222 " + device +
               "\n" + lines + "dialog ok\n";
    };
    const std::string keep = "dialog check 1223 1\n";
    // The devices set in one run, connected again in the next (a connect reads the file each time).
    Finished run =
        Run("board B1X__L B1X-L64\nconnect\ndialog pick 1003 B1X/L\ndialog pick 1222 B1X-L64\ndialog next\n"
            "dialog next\ndialog pick 2685 Memory Expansion Mode\ndialog pick 2686 4MB Mode\ndialog next\n"
            "dialog finish\ndownload " + folder + "/high.mot\ndisconnect\n" +
            sheet("B1X-300", "B1X-300", "B1X-318", "dialog page 1\ndialog type 1001 FF40\n") + "download " + folder +
            "/top.mot\ndisconnect\n" + sheet("B1X-100", "B1X-100", "B1X-102", "") + "disconnect\n" +
            sheet("B1X-100", "B1X-100", "B1X-108E", "") + kProgram + "quit\n");
    ASSERT_EQ(0, run.status) << run.out;
    run = Run(sheet("B1X-300", "B1X-300", "B1X-318", keep + "dialog page 1\ndialog show\n") +
              "memory 0xFFFFFC 4\nmemory 0xFF0010 4\nreset\ndisconnect\n" +
              sheet("B1X__L", "B1X/L", "B1X-L64", keep + "dialog page 2\ndialog show\n") +
              "memory 0xFFFFC 4\nreset\ndisconnect\n" + sheet("B1X-100", "B1X-100", "B1X-104", keep) +
              "memory 0xFFFC 4\nreset\ndisconnect\n" + sheet("B1X-100", "B1X-100", "B1X-108E", keep) +
              "memory 0xFFFC 4\nreset\nquit\n");
    EXPECT_EQ(0, run.status) << run.out;
    const struct {
        const char* line;
        int n; // the line's turn
        const char* answer;
    } answers[] = {
        {"dialog show", 0, "1001 edit       FF40\n"},           {"memory 0xFFFFFC 4", 0, "00FFFFFC  00 00 F0 FF"},
        {"memory 0xFF0010 4", 0, "00FF0010  12 34 56 78"},
        {"reset", 0, "PC=F00000"},                            {"dialog show", 1, "> 1 Memory Expansion Mode"},
        {"dialog show", 1, "> 1 4MB Mode"},                   {"memory 0xFFFFC 4", 0, "000FFFFC  00 00 08 FF"},
        {"reset", 1, "PC=080000"},                            {"memory 0xFFFC 4", 0, "0000FFFC  FF FF FF FF"},
        {"reset", 2, "PC=000000"},                            {"memory 0xFFFC 4", 1, "0000FFFC  00 40 00 FF"},
        {"reset", 3, "PC=004000"},
    };
    for (const auto& a : answers)
        EXPECT_TRUE(Has(AnswerTo(run.out, a.line, a.n), a.answer)) << a.line << " " << a.n << "\n" << run.out;
}

// Every way a run at the console ends keeps what a quit keeps: the quit line, the end of the input
// typed at the terminal (Ctrl-D), the terminal closed (SIGHUP) and the system's stop (SIGTERM), at
// the prompt or while the program runs, and a disconnect while the program runs. The breakpoints and
// the target's session are saved, and the status of a signal's end names it. The breakpoint and the
// condition stand where the program never goes, so that it runs on.
TEST_F(KeptAcrossRuns, EveryEndingOfARunAtTheConsoleSavesAsAQuitDoes) {
    const struct {
        const char* what;
        bool running;      // the program is started first
        const char* typed; // typed to end the run, or null for the signal
        int signal;
        int status;
    } endings[] = {
        {"quit", false, "quit\n", 0, 0},
        {"Ctrl-D", false, "\x04", 0, 0},
        {"SIGHUP", false, nullptr, SIGHUP, 128 + SIGHUP},
        {"SIGTERM", false, nullptr, SIGTERM, 128 + SIGTERM},
        {"a disconnect while the program runs", true, "disconnect\nquit\n", 0, 0},
        {"Ctrl-D while the program runs", true, "\x04", 0, 0},
        {"SIGHUP while the program runs", true, nullptr, SIGHUP, 128 + SIGHUP},
        {"SIGTERM while the program runs", true, nullptr, SIGTERM, 128 + SIGTERM},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.what);
        std::filesystem::remove_all(root);
        std::filesystem::remove(settings);
        // Only a run that starts the program downloads it: a download costs each run its time.
        const Finished run = EndAtTheTerminal(std::string(kFirstConnect) + (ending.running ? kProgram : "") +
                                                  "break 0x4100\ncmd bcs address 0x4110\n" +
                                                  (ending.running ? "go\n" : "") + "echo ready to end\n",
                                              "ready to end\n", ending.typed, ending.signal);
        const std::string& out = run.out;
        const int status = run.status;
        EXPECT_EQ(ending.status, status) << out;
        if (ending.signal) {
            EXPECT_TRUE(Has(out, "zorhost: ended by signal " + std::to_string(ending.signal))) << out;
        }
        if (ending.running) {
            EXPECT_TRUE(Has(out, "Go: 0x00000000 (No error)")) << out;
            EXPECT_FALSE(Has(out, "stopped at")) << out;
        }
        EXPECT_TRUE(Has(platform::testing::ReadFile(root + "/ZOR/Breakpoints.lst"), "4100")) << out;
        EXPECT_TRUE(Has(Kept(), "T_EVENT_BC1\t1,1,0,4110,")) << Kept() << out;
    }
}

// An ending while a sheet is open cancels it, whatever was chosen in it, and the run keeps what a quit
// keeps: the Emulator Setting sheet with Erase chosen erases nothing and writes nothing, the
// Configuration sheet with "No break" picked keeps the break mode kept. A wait or a step out that runs
// on ends at once. The same at the end of a script and on a script's Ctrl-C.
TEST_F(KeptAcrossRuns, AnEndingCancelsWhatIsOpenAndKeepsWhatAQuitKeeps) {
    // A wait that would outlast the test's patience, were it waited for.
    environment = "ZOR_STOP_WAIT_MS=60000 ";
    Finished run = Run(std::string(kFirstConnect) + kProgram + "quit\n");
    ASSERT_EQ(0, run.status) << run.out;
    const std::string flashFile = root + "/Boards/B1X-100-B1X-104.flash";
    const std::string flash = platform::testing::ReadFile(flashFile), ini = platform::testing::ReadFile(settings);
    ASSERT_FALSE(flash.empty());
    const auto goOption = [this] {
        const std::string kept = Kept();
        const size_t at = kept.find("T_CONFIG_GOOPTION\t");
        return at == std::string::npos ? std::string("(none)") : kept.substr(at, kept.find('\n', at) - at);
    };
    const std::string go = goOption();
    const std::string keep = "connect\ndialog check 1223 1\ndialog ok\n";
    const struct {
        const char* what;
        std::string lines; // up to the moment
        const char* ready; // what the console says at that moment
        const char* stopWait; // how long a step waits for the program's stop
    } moments[] = {
        {"the Emulator Setting sheet, Erase chosen", "connect\ndialog check 1082 1\necho ready to end\n",
         "\"echo ready to end\" is a console command", "60000"},
        {"the Configuration sheet, No break picked",
         keep + "menu System...\ndialog pick 1004 No break\necho ready to end\n",
         "\"echo ready to end\" is a console command", "60000"},
        {"a wait while the program runs", keep + "go\nwait\n", "Go: 0x00000000 (No error)", "60000"},
        // The step out gives up its wait soon (not the minute the wait above would take): the
        // program then runs on at the prompt.
        {"a step out that runs on", keep + "reset\nstep out\n", "the program is still running", "2000"},
    };
    const struct {
        const char* what;
        const char* typed;
        int signal;
    } endings[] = {{"Ctrl-D", "\x04", 0}, {"SIGHUP", nullptr, SIGHUP}, {"SIGTERM", nullptr, SIGTERM}};
    for (const auto& moment : moments) {
        for (const auto& ending : endings) {
            // Ctrl-D is read once the wait has ended: it is no ending of a wait.
            if (ending.typed && moment.lines.find("go\n") != std::string::npos) continue;
            SCOPED_TRACE(std::string(moment.what) + ", " + ending.what);
            environment = std::string("ZOR_STOP_WAIT_MS=") + moment.stopWait + " ";
            const auto start = std::chrono::steady_clock::now();
            run = EndAtTheTerminal(moment.lines, moment.ready, ending.typed, ending.signal);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << run.out;
            EXPECT_EQ(ending.signal ? 128 + ending.signal : 0, run.status) << run.out;
            EXPECT_EQ(flash, platform::testing::ReadFile(flashFile)) << run.out;
            EXPECT_EQ(go, goOption()) << run.out;
            if (moment.lines.rfind("connect\ndialog check 1082", 0) == 0) {
                EXPECT_TRUE(Has(run.out, "(the input has ended: cancel)")) << run.out;
                EXPECT_EQ(ini, platform::testing::ReadFile(settings)) << run.out;
            }
        }
    }
    environment = "ZOR_STOP_WAIT_MS=60000 ";
    // A script's end with the sheet open; a script's Ctrl-C in its wait keeps the breakpoint it set.
    // (The confirmed Keep Flash connects above wrote their choices.)
    const std::string iniNow = platform::testing::ReadFile(settings);
    run = Run("connect\ndialog check 1082 1\n");
    EXPECT_TRUE(Has(run.out, "(the input has ended: cancel)")) << run.out;
    EXPECT_EQ(flash, platform::testing::ReadFile(flashFile)) << run.out;
    EXPECT_EQ(iniNow, platform::testing::ReadFile(settings)) << run.out;
    platform::testing::WriteFile(folder + "/run.zs", keep + "break 0x4100\ngo\nwait\n");
    const auto start = std::chrono::steady_clock::now();
    run = EndAtTheTerminal("", "Go: 0x00000000 (No error)", nullptr, SIGINT,
                           " --script " + platform::testing::ShellWord(folder + "/run.zs"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << run.out;
    EXPECT_EQ(128 + SIGINT, run.status) << run.out;
    EXPECT_TRUE(Has(platform::testing::ReadFile(root + "/ZOR/Breakpoints.lst"), "4100")) << run.out;
}

} // namespace kept_across_runs_test
} // namespace
