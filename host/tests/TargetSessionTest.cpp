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
