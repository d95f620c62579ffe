// The file in which the stand-in keeps the target's session from one run to the next: what is kept
// comes back whole, texts with tabs and line ends included, and a line that is no kept value is said
// and kept. Beside it, `zorhost --script` starts and quits with kept files that are damaged, cut,
// or no plain file at all; and the program the board's flash keeps starts again in a new run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/StandIn.h"
#include "host/tests/ConsoleBoardSupport.h"
#include "host/tests/InstalledDevices.h"
#include "host/tests/ScriptRoadSupport.h"
#include "host/tests/TextChecks.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Clock.h"

namespace {

TEST(TargetSession, WhatIsKeptComesBackWhole) {
    const std::string path = platform::testing::MakeTempDir("session") + "/TargetSession.lst";
    {
        host::StandIn ide;
        ide.data.values[{129, "zorhost", "zorhost", "Debug", "{GUID}T_EVENT_BC1"}] = "1,1,0,4004,1,0,1,0,0,0";
        ide.data.values[{129, "", "", "", "{GUID}T_EVENT_EVA"}] = "0,1,2,600,12,0,ff,a\tb\\c\nd";
        ide.sessionData.texts[{"w", "p", "s"}] = "[S|MAP|\"x\"] [B|SIMIOF|1]";
        ASSERT_TRUE(ide.targetSession.Write(path));
    }
    host::StandIn ide;
    std::vector<std::string> problems;
    ASSERT_TRUE(ide.targetSession.Read(path, &problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(2u, ide.data.values.size());
    EXPECT_EQ("1,1,0,4004,1,0,1,0,0,0", (ide.data.values[{129, "zorhost", "zorhost", "Debug", "{GUID}T_EVENT_BC1"}]));
    EXPECT_EQ("0,1,2,600,12,0,ff,a\tb\\c\nd", (ide.data.values[{129, "", "", "", "{GUID}T_EVENT_EVA"}]));
    EXPECT_EQ("[S|MAP|\"x\"] [B|SIMIOF|1]", (ide.sessionData.texts[{"w", "p", "s"}]));
    // No file yet: an empty session, read whole.
    host::StandIn fresh;
    EXPECT_TRUE(fresh.targetSession.Read(path + ".none"));
    EXPECT_TRUE(fresh.data.values.empty());
}

// A line that is no kept value is named and sets nothing; the file is still read (the other lines
// load) and the line is written back as it stands.
TEST(TargetSession, ADamagedLineIsNamedAndKept) {
    const std::string dir = platform::testing::MakeTempDir("broken");
    const struct {
        const char* text;
        const char* problem;
        const char* kept;
    } cases[] = {
        {"value\tx\ta\tb\tc\tk\tv\n", "TargetSession.lst line 1", "value\tx\ta\tb\tc\tk\tv\n"},
        {"value\t129\ta\tb\tc\tk\n", "TargetSession.lst line 1", "value\t129\ta\tb\tc\tk\n"},
        {"line\ta\tb\tc\tbad\\q\n", "TargetSession.lst line 1", "line\ta\tb\tc\tbad\\q\n"},
        {"line\ta\tb\tc\tcut\\\n", "TargetSession.lst line 1", "line\ta\tb\tc\tcut\\\n"},
        {"line\ta\tb\tc\tok\nsomething\n", "TargetSession.lst line 2", "line\ta\tb\tc\tok\nsomething\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        platform::testing::WriteFile(dir + "/TargetSession.lst", c.text);
        host::StandIn ide;
        std::vector<std::string> problems;
        EXPECT_TRUE(ide.targetSession.Read(dir + "/TargetSession.lst", &problems));
        EXPECT_EQ(std::vector<std::string>{std::string(c.problem) + ": not a kept value; nothing is set from it, and "
                                                                   "the file keeps it as it stands"},
                  problems);
        EXPECT_TRUE(ide.data.values.empty());
        ASSERT_TRUE(ide.targetSession.Write(dir + "/TargetSession.lst"));
        EXPECT_EQ(c.kept, platform::testing::ReadFile(dir + "/TargetSession.lst"));
    }
}

// Kept files that are damaged, cut or no plain file, through a start and a quit of zorhost. A damaged
// or cut line is named before the first command and kept as it stands, the other lines load and
// what the run set is saved with it, and the run ends well; a named pipe is neither read (the start
// does not wait on it) nor written, which is said, and the run fails; a save that cannot be written
// whole leaves the file of the last run whole.
TEST(TargetSession, KeptFilesThatAreDamagedCutOrNoFileGoThroughAStartAndAQuit) {
    using namespace hosttest;
    // The files of a run that set a break condition and a breakpoint.
    const std::string first = platform::testing::MakeTempDir("kept") + "/root";
    int status = -1;
    std::string out = RunScript(std::string(kConnect) + "cmd bcs address 0x4004\nbreak 0x4100\nquit\n", status, false,
                                "ZOR_ROOT=" + platform::testing::ShellWord(first) + " ");
    ASSERT_EQ(0, status) << out;
    const std::string session = platform::testing::ReadFile(first + "/ZOR/TargetSession.lst");
    const std::string breaks = platform::testing::ReadFile(first + "/ZOR/Breakpoints.lst");
    ASSERT_TRUE(Has(session, "T_EVENT_BC1\t1,1,0,4004,")) << session;
    ASSERT_TRUE(Has(breaks, "00004100 ")) << breaks;
    const std::string mistyped = "4x00 {5E1F0A42-7C3B-4D19-A2E8-3B6C9D04F117} 1 mistyped";
    const std::string cut = session.substr(0, session.size() / 2);
    ASSERT_NE('\n', cut.back());
    const std::string cutLine = std::to_string(Count(cut, "\n") + 1);
    const std::string damagedLine = std::to_string(Count(session, "\n") + 1);
    const std::string kept = ", and the file keeps it as it stands\n";
    // The second channel's value with the ten numbers of the others: the target cannot read it.
    std::string badValue = session;
    const size_t second = badValue.find("T_EVENT_BC2\t") + 12;
    ASSERT_LT(second, badValue.size());
    badValue.replace(second, badValue.find('\n', second) - second, "1,1,0,4010,1,0,1,0,0,0");

    const struct Row {
        const char* what;
        std::string session, breaks; // the files' texts; "|" a named pipe
        std::string script;
        int status;
        std::vector<std::string> said;
        std::function<void(const std::string& out, const std::string& session, const std::string& breaks)> check;
        rlim_t limit; // a file-size limit on the run (0: none)
    } rows[] = {
        {"damaged", session + "garbage\n", breaks + mistyped + "\n",
         std::string(kConnect) + "cmd bcd\nbreak list\ncmd bcs channel 2 address 0x4010\nquit\n", 0,
         {"zorhost: Breakpoints.lst line 2: the address is not hexadecimal; no breakpoint is set from it" + kept,
          "zorhost: TargetSession.lst line " + damagedLine + ": not a kept value; nothing is set from it" + kept},
         [&](const std::string& out, const std::string& nowSession, const std::string& nowBreaks) {
             EXPECT_TRUE(Has(AnswerTo(out, "cmd bcd"), "Enable  Address=H'00004004")) << out;
             EXPECT_TRUE(Has(AnswerTo(out, "break list"), "at 0x00004100")) << out;
             EXPECT_TRUE(Has(nowSession, "T_EVENT_BC1\t1,1,0,4004,")) << nowSession;
             EXPECT_TRUE(Has(nowSession, ",4010,")) << nowSession;
             EXPECT_EQ(1u, Count(nowSession, "\ngarbage\n")) << nowSession;
             EXPECT_EQ(breaks + mistyped + "\n", nowBreaks);
         },
         0},
        {"a value the target cannot read", badValue, breaks, std::string(kConnect) + "cmd bcd\nquit\n", 0,
         {"The kept session's T_EVENT_BC2 cannot be read (\"1,1,0,4010,1,0,1,0,0,0\"): it is not applied, and the "
          "session keeps it as it stands.\n",
          "LoadSession: 0x80040216"},
         [&](const std::string& out, const std::string& nowSession, const std::string&) {
             EXPECT_TRUE(Has(AnswerTo(out, "cmd bcd"), "Enable  Address=H'00004004")) << out;
             EXPECT_TRUE(Has(nowSession, "T_EVENT_BC1\t1,1,0,4004,")) << nowSession;
             EXPECT_TRUE(Has(nowSession, "T_EVENT_BC2\t1,1,0,4010,1,0,1,0,0,0\n")) << nowSession;
         },
         0},
        {"cut", cut, breaks, "echo hi\nquit\n", 0,
         {"zorhost: TargetSession.lst line " + cutLine + ": not a kept value; nothing is set from it" + kept},
         [&](const std::string&, const std::string& nowSession, const std::string&) { EXPECT_EQ(cut + "\n", nowSession); },
         0},
        {"a pipe for the session", "|", breaks, "echo hi\nquit\n", 1,
         {": not a plain file; it is neither read nor written\n",
          "zorhost: the target's session of this run is not saved: ",
          "zorhost: cannot save the target's session to "},
         nullptr, 0},
        {"a pipe for the breakpoints", session, "|", "echo hi\nquit\n", 1,
         {": not a plain file; it is neither read nor written\n",
          "zorhost: the breakpoints of this run are not saved: ", "zorhost: cannot save the breakpoints to "},
         nullptr, 0},
        {"a full disk", session + "line\tw\tp\ts\t" + std::string(3000, 'x') + "\n", breaks, "echo hi\nquit\n", 1,
         {"zorhost: cannot save the target's session to "}, nullptr, 2048},
        // A session kept for another device: the device's own row goes here.
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string root = platform::testing::MakeTempDir("kept") + "/root";
        const std::string sessionFile = root + "/ZOR/TargetSession.lst", breakFile = root + "/ZOR/Breakpoints.lst";
        std::filesystem::create_directories(root + "/ZOR");
        for (const auto& [file, text] : {std::pair{sessionFile, row.session}, std::pair{breakFile, row.breaks}}) {
            if (text == "|")
                ASSERT_EQ(0, mkfifo(file.c_str(), 0644));
            else
                platform::testing::WriteFile(file, text);
        }
        {
            // A start that waited on a pipe would end here, not hang the test.
            std::unique_ptr<platform::testing::FileSizeLimit> full;
            if (row.limit) full = std::make_unique<platform::testing::FileSizeLimit>(row.limit);
            out = RunScript(row.script, status, false, "ZOR_ROOT=" + platform::testing::ShellWord(root) + " timeout 60 ");
        }
        EXPECT_EQ(row.status, status) << out;
        for (const std::string& said : row.said)
            EXPECT_TRUE(Has(out, said)) << said << "\n" << out;
        // What is wrong with a file is said before the first command.
        if (row.said[0].rfind("zorhost: ", 0) == 0 && row.said[0].rfind("zorhost: cannot save", 0) != 0) {
            EXPECT_LT(out.find(row.said[0]), out.find("> ")) << out;
        }
        for (const auto& [file, text] : {std::pair{sessionFile, row.session}, std::pair{breakFile, row.breaks}}) {
            if (text == "|") {
                EXPECT_TRUE(std::filesystem::is_fifo(file)) << file;
            }
        }
        if (row.limit) {
            EXPECT_EQ(row.session, platform::testing::ReadFile(sessionFile));
        }
        EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(root + "/ZOR"), std::filesystem::directory_iterator()));
        if (row.check)
            row.check(out, platform::testing::ReadFile(sessionFile), platform::testing::ReadFile(breakFile));
    }
}

// A quit and a new run of the IDE forget all the component held: a Keep Flash connect to the board
// that still holds the program finds its reset vector in the session (the flash's vector block
// holds the emulator's own entry), and a reset starts the program, on each protocol type that keeps
// the user's vector apart.
class KeptProgram : public hosttest::ConsoleOnBoard {};
TEST_F(KeptProgram, AKeepFlashConnectInANewRunStartsTheDownloadedProgram) {
    using namespace hosttest;
    // The link's boot and reset waits pass as soon as every thread waits.
    platform::ScopedFakeClock clock;
    for (const hosttest::Device& device :
         {hosttest::Device{"B1X-100", "B1X-104"}, hosttest::Device{"B1X-300", "B1X-316"}}) {
        SCOPED_TRACE(device.name);
        const hosttest::Facts facts(device);
        Plug(device.name, "program", 0, device.group);
        platform::testing::WriteFile(folder + "/loop.mot", Program(facts));
        Line("connect");
        Line("download " + folder + "/loop.mot");
        EXPECT_TRUE(Has(Line("reset"), facts.Pc(0))) << "before the quit";
        CloseSession();
        OpenSession();
        WritePrivateProfileStringA("CPU_SELECT", "EMUSEL", "1", (folder + "/DefaultSession.ini").c_str());
        Line("connect");
        EXPECT_EQ(MemoryLine(facts.base, LoopBytes(facts.base)), Line("memory " + facts.At(0) + " 8"));
        EXPECT_TRUE(Has(Line("reset"), "reset: " + facts.Pc(0))) << "after the quit";
        Line("break " + facts.At(kAfterCall));
        Line("go");
        EXPECT_TRUE(Has(Line("wait"), "stopped at " + facts.Pc(kAfterCall)));
        Line("break remove -1");
        Unplug();
    }
}

} // namespace

namespace {

// The line of a kept file that holds the key under the session name, and its value's place.
std::pair<size_t, size_t> ValueOf(const std::string& text, const std::string& name, const std::string& key) {
    const size_t line = text.find("\t" + name + "\t{");
    if (line == std::string::npos) return {std::string::npos, 0};
    const size_t field = text.find("}" + key + "\t", line);
    if (field == std::string::npos) return {std::string::npos, 0};
    const size_t from = field + key.size() + 2;
    return {from, text.find('\n', from) - from};
}

std::string Replaced(std::string text, const std::string& name, const std::string& key, const std::string& value) {
    const auto [at, size] = ValueOf(text, name, key);
    if (at != std::string::npos) text.replace(at, size, value);
    return text;
}

} // namespace

// Through zorhost on the event-controller device: a damaged or cut break combination or trace
// condition is named, the values beside it load, and the quit keeps it as it stands; a session
// kept under the bare session name (before sessions were the device's own) is applied; a value
// the device cannot carry is named at each run and kept until the user sets it again.
TEST(TargetSession, EachKeptValueOfTheEventDeviceIsAppliedOrNamedAndKept) {
    using namespace hosttest;
    const std::string connect = "board B1X-100 B1X-108E\nconnect\ndialog pick 1003 B1X-100\ndialog pick 1222 B1X-108E\n"
                                "dialog next\ndialog next\ndialog next\ndialog finish\n";
    const std::string root = platform::testing::MakeTempDir("events") + "/root";
    const std::string environment = "ZOR_ROOT=" + platform::testing::ShellWord(root) + " ";
    const std::string file = root + "/ZOR/TargetSession.lst";
    const std::string own = "Session:B1X-108E";
    int status = -1;
    std::string out = RunScript(connect +
                                    "cmd bcs address 0x4004\ncmd evs eva address 0x600 access byte w\n"
                                    "cmd eb mode or\ncmd et stop full\ncmd bcd\ncmd evd\ncmd eb\ncmd et\nquit\n",
                                status, false, environment);
    ASSERT_EQ(0, status) << out;
    const std::string lists[] = {"cmd bcd", "cmd evd", "cmd eb", "cmd et"};
    std::vector<std::string> set;
    for (const std::string& list : lists)
        set.push_back(AnswerTo(out, list));
    const std::string session = platform::testing::ReadFile(file);
    const std::string shows = "cmd bcd\ncmd evd\ncmd eb\ncmd et\n";
    const struct Row {
        const char* what;
        std::string session;
        std::vector<std::string> said;
        std::vector<size_t> asSet; // the lists that show what was set
        std::vector<std::string> kept; // the file after the quit holds these lines' values
    } rows[] = {
        {"a damaged combination", Replaced(session, own, "T_EVENT_BREAK", "x"),
         {"The kept session's T_EVENT_BREAK cannot be read (\"x\")"}, {0, 1, 3}, {"T_EVENT_BREAK\tx\n"}},
        {"a cut trace condition", Replaced(session, own, "T_EVENT_TRACE", "0,0"),
         {"The kept session's T_EVENT_TRACE cannot be read (\"0,0\")"}, {0, 1, 2}, {"T_EVENT_TRACE\t0,0\n"}},
        {"both damaged", Replaced(Replaced(session, own, "T_EVENT_BREAK", "5x"), own, "T_EVENT_TRACE", "garbled"),
         {"T_EVENT_BREAK cannot be read", "T_EVENT_TRACE cannot be read"}, {0, 1}, {"T_EVENT_BREAK\t5x\n",
                                                                                    "T_EVENT_TRACE\tgarbled\n"}},
        {"an event at an address the device does not have",
         Replaced(session, own, "T_EVENT_EVA", "0,1,2,87f0000,0,0,0,"),
         // The combination acts on event A: it is not applied either (it would watch the event's
         // reset record, an I/O register), and is kept as it stands.
         {"not applied: T_EVENT_EVA (0,1,2,87f0000,0,0,0,)", "T_EVENT_BREAK (5)"}, {0, 3},
         {"T_EVENT_EVA\t0,1,2,87f0000,0,0,0,\n", "T_EVENT_BREAK\t5\n"}},
        {"an event with an access the device does not have", Replaced(session, own, "T_EVENT_EVA", "0,1,9,600,0,0,0,"),
         {"not applied: T_EVENT_EVA (0,1,9,600,0,0,0,)", "T_EVENT_BREAK (5)"}, {0, 3},
         {"T_EVENT_EVA\t0,1,9,600,0,0,0,\n", "T_EVENT_BREAK\t5\n"}},
        {"damaged options", Replaced(Replaced(session, own, "T_CONFIG_GOOPTION", "x 8 0 0"), own,
                                     "T_CONFIG_STEPOPTION", "garbled"),
         {"T_CONFIG_GOOPTION cannot be read (\"x 8 0 0\")", "T_CONFIG_STEPOPTION cannot be read (\"garbled\")"},
         {0, 1, 2, 3}, {"T_CONFIG_GOOPTION\tx 8 0 0\n", "T_CONFIG_STEPOPTION\tgarbled\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(session, row.session);
        platform::testing::WriteFile(file, row.session);
        out = RunScript(connect + shows + "disconnect\nconnect\ndialog ok\n" + shows + "quit\n", status, false, environment);
        for (const std::string& said : row.said)
            EXPECT_EQ(2u, Count(out, said)) << said << "\n" << out;
        for (size_t list : row.asSet) {
            EXPECT_EQ(set[list], AnswerTo(out, lists[list])) << out;
            EXPECT_EQ(set[list], AnswerTo(out, lists[list], 1)) << out;
        }
        const std::string now = platform::testing::ReadFile(file);
        for (const std::string& line : row.kept)
            EXPECT_TRUE(Has(now, line)) << line << "\n" << now;
        // Nothing else changed.
        EXPECT_EQ(row.session, now);
    }

    // Kept under the bare session name: applied as the device's own, and kept there.
    std::string bare = session;
    for (size_t at; (at = bare.find("\t" + own + "\t")) != std::string::npos;)
        bare.replace(at + 1, own.size(), "Session");
    platform::testing::WriteFile(file, bare);
    out = RunScript(connect + shows + "quit\n", status, false, environment);
    EXPECT_EQ(0, status) << out;
    EXPECT_FALSE(Has(out, "kept session")) << out;
    for (size_t list = 0; list < std::size(lists); ++list)
        EXPECT_EQ(set[list], AnswerTo(out, lists[list])) << out;
    const std::string both = platform::testing::ReadFile(file);
    EXPECT_TRUE(Has(both, "\tSession\t{")) << both;
    EXPECT_EQ(ValueOf(session, own, "T_EVENT_BREAK").second, ValueOf(both, own, "T_EVENT_BREAK").second) << both;

    // A value named as not carried is kept through the runs until the user sets it again.
    platform::testing::WriteFile(file, Replaced(session, own, "T_EVENT_BREAK", "3"));
    out = RunScript(connect + "quit\n", status, false, environment);
    EXPECT_TRUE(Has(out, "not applied: T_EVENT_BREAK (3)")) << out;
    EXPECT_TRUE(Has(platform::testing::ReadFile(file), "T_EVENT_BREAK\t3\n"));
    out = RunScript(connect + "cmd eb mode and\nquit\n", status, false, environment);
    EXPECT_TRUE(Has(out, "not applied: T_EVENT_BREAK (3)")) << out;
    EXPECT_TRUE(Has(platform::testing::ReadFile(file), "T_EVENT_BREAK\t6\n"));
}

// A kept file that cannot be read (a link that leads round to itself) is named before the first
// command and not written over at the end: the run says why it saved nothing and ends with status 1.
TEST(TargetSession, AKeptFileThatCannotBeReadIsNotWrittenOver) {
    using namespace hosttest;
    for (const char* name : {"TargetSession.lst", "Breakpoints.lst"}) {
        SCOPED_TRACE(name);
        const std::string root = platform::testing::MakeTempDir("loop") + "/root";
        std::filesystem::create_directories(root + "/ZOR");
        const std::string path = root + "/ZOR/" + name;
        std::filesystem::create_symlink(path, path);
        int status = -1;
        const std::string out = RunScript("echo hi\nquit\n", status, false, "ZOR_ROOT=" + platform::testing::ShellWord(root) + " ");
        EXPECT_EQ(1, status) << out;
        EXPECT_TRUE(Has(out, path + ": cannot be read (")) << out;
        EXPECT_TRUE(Has(out, "to " + path + " (it could not be read whole and is kept as it stands)\n")) << out;
        EXPECT_TRUE(std::filesystem::is_symlink(path));
    }
}

// A save that fails says why: the system's answer for the file, the target's for its session.
TEST(TargetSession, ASaveThatFailsSaysWhy) {
    using namespace hosttest;
    const std::string root = platform::testing::MakeTempDir("full") + "/root";
    std::filesystem::create_directories(root + "/ZOR");
    platform::testing::WriteFile(root + "/ZOR/TargetSession.lst", "line\tw\tp\ts\t" + std::string(3000, 'x') + "\n");
    int status = -1;
    std::string out;
    {
        platform::testing::FileSizeLimit full(2048);
        out = RunScript("echo hi\nquit\n", status, false, "ZOR_ROOT=" + platform::testing::ShellWord(root) + " timeout 60 ");
    }
    EXPECT_EQ(1, status) << out;
    EXPECT_TRUE(Has(out, "zorhost: cannot save the target's session to " + root + "/ZOR/TargetSession.lst (" + root +
                             "/ZOR/TargetSession.lst: File too large)\n"))
        << out;
}
