// zorhost's debug session: its settings file, given with --session or the run's own, keeps the
// Emulator Setting sheet's choices from one connect to the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/testing/TempRoot.h"
#include "host/tests/TextChecks.h"

namespace {
namespace session_file_test {

struct Finished {
    int status = -1;
    std::string out;
};

// zorhost on the script, with the session file given (none when empty).
Finished Zorhost(const std::string& folder, const std::string& session, const std::string& script) {
    platform::testing::WriteFile(folder + "/session.zs", script);
    Finished run;
    run.out = platform::testing::RunCommand(
        platform::testing::ShellWord(platform::testing::BinDir() + "/zorhost") +
            (session.empty() ? "" : " --session " + platform::testing::ShellWord(session)) + " --script " +
            platform::testing::ShellWord(folder + "/session.zs"),
        run.status);
    return run;
}

const char kSheet[] = "dialog pick 1003 B1X-100\ndialog check 101 1\ndialog next\ndialog next\ndialog next\n"
                      "dialog finish\n";

TEST(SessionFile, TheSheetsChoicesHoldFromOneConnectToTheNext) {
    const std::string folder = platform::testing::MakeTempDir("session");
    // "Do not show again" ticked in the first connect: the second goes straight to the connection.
    Finished run = Zorhost(folder, "", std::string("connect\n") + kSheet + "disconnect\nconnect\nmemory 0x600 2\n");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ(1u, Count(run.out, "[dialog] Emulator Setting")) << run.out;
    EXPECT_EQ(2u, Count(run.out, "Initialize Tarnex Brindle1X: 0x00000000 (No error)")) << run.out;

    // A run of its own starts afresh; a session file given keeps the choices for the next run.
    run = Zorhost(folder, "", "connect\necho never\n");
    EXPECT_EQ(1, run.status) << run.out;
    EXPECT_EQ(1u, Count(run.out, "[dialog] Emulator Setting")) << run.out;
    const std::string session = folder + "/Debug.ini";
    run = Zorhost(folder, session, std::string("connect\n") + kSheet);
    EXPECT_EQ(0, run.status) << run.out;
    ASSERT_TRUE(std::filesystem::exists(session));
    run = Zorhost(folder, session, "connect\nmemory 0x600 2\n");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ(0u, Count(run.out, "[dialog] Emulator Setting")) << run.out;

    // A session file is FILE.ini in a folder that exists.
    for (const std::string& bad : {folder + "/Debug.txt", folder + "/none/Debug.ini"}) {
        run = Zorhost(folder, bad, "echo never\n");
        EXPECT_EQ(2, run.status) << bad << run.out;
        EXPECT_EQ(std::string::npos, run.out.find("never")) << run.out;
    }
}

// A session that has the emulator power a board which powers itself: connect says the board has
// power and offers the Power Supply dialog, and neither answer changes anything. A script that
// does not answer them ends the connect with a failure after a bounded number of asks.
TEST(SessionFile, AQuestionWhoseAnswersChangeNothingEndsTheConnect) {
    const std::string folder = platform::testing::MakeTempDir("power");
    const std::string session = folder + "/Debug.ini";
    Finished run = Zorhost(folder, session, std::string("connect\n") + kSheet);
    ASSERT_EQ(0, run.status) << run.out;
    std::string text;
    std::istringstream lines(platform::testing::ReadFile(session));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("ENABLE_POWER_SUPPLY=", 0) == 0) line = "ENABLE_POWER_SUPPLY=1";
        if (line.rfind("VOLTAGE_5_0=", 0) == 0) line = "VOLTAGE_5_0=1";
        text += line + "\n";
    }
    ASSERT_NE(std::string::npos, text.find("ENABLE_POWER_SUPPLY=1")) << text;
    platform::testing::WriteFile(session, text);
    // Each question is answered by the user (an empty line takes its default); the input never ends under it.
    run = Zorhost(folder, session, "connect\n" + std::string(10, '\n'));
    EXPECT_EQ(1, run.status) << run.out;
    EXPECT_EQ(10u, Count(run.out, "The power supply to a user system was detected.")) << run.out;
}

// What zorhost says to its arguments, and its exit status: 0 for help, 2 for arguments it does not
// take (the usage on the error output), 1 for a script it cannot open.
TEST(SessionFile, TheArgumentsAreCheckedBeforeTheSessionStarts) {
    const std::string folder = platform::testing::MakeTempDir("arguments");
    std::filesystem::create_directory(folder + "/Kept.ini");
    const std::string usage = "usage: zorhost [--script FILE] [--session FILE.ini]\n";
    const std::string help = usage +
                             "Without a script, a console reads commands from the standard input (help lists them).\n"
                             "--session keeps the debug session's settings in the file (made when missing).\n";
    const struct {
        std::string arguments;
        int status;
        std::string said;
    } cases[] = {
        {"--help", 0, help},
        {"-h", 0, help},
        {"--frobnicate", 2, "zorhost: unknown option --frobnicate\n" + usage},
        {"-x", 2, "zorhost: unknown option -x\n" + usage},
        // An option without its value.
        {"--script", 2, "zorhost: --script needs a value\n" + usage},
        {"--session", 2, "zorhost: --session needs a value\n" + usage},
        // An option given twice: which one was meant is not guessed.
        {"--script a.zs --script b.zs", 2, "zorhost: --script is given twice\n" + usage},
        {"--session a.ini --script a.zs --session b.ini", 2, "zorhost: --session is given twice\n" + usage},
        {"--script " + platform::testing::ShellWord(folder + "/none.zs"), 1, "zorhost: cannot open " + folder + "/none.zs\n"},
        // A folder is no script: it would run nothing and pass.
        {"--script " + platform::testing::ShellWord(folder), 1, "zorhost: " + folder + " is a folder, not a script file\n"},
        {"--session " + platform::testing::ShellWord(folder + "/Debug.txt"), 2,
         "zorhost: a session file is FILE.ini in a folder that exists: " + folder + "/Debug.txt\n"},
        // A folder named like a session file keeps nothing: the choices would be lost without a word.
        {"--session " + platform::testing::ShellWord(folder + "/Kept.ini"), 2,
         "zorhost: a session file is FILE.ini in a folder that exists: " + folder + "/Kept.ini\n"},
        // A folder name longer than the system takes is refused with the cause, not a crash.
        {"--session " + platform::testing::ShellWord(folder + "/" + std::string(300, 'n') + "/s.ini"), 2,
         "zorhost: a session file is FILE.ini in a folder that exists: " + folder + "/" + std::string(300, 'n') +
             "/s.ini (File name too long)\n"},
    };
    for (const auto& c : cases) {
        Finished run;
        run.out = platform::testing::RunCommand(
            platform::testing::ShellWord(platform::testing::BinDir() + "/zorhost") + " " + c.arguments + " < " +
                platform::testing::ShellWord(platform::testing::EmptyFile()),
            run.status);
        EXPECT_EQ(c.status, run.status) << c.arguments << "\n" << run.out;
        EXPECT_EQ(c.said, run.out) << c.arguments;
    }
}

// A session file of random bytes is named; the first connect's wizard opens as for no file, and
// nothing is written into the file, by a connect that is cancelled or by one that goes through.
TEST(SessionFile, AFileOfRandomBytesIsNamedAndNothingIsWrittenIntoIt) {
    const std::string folder = platform::testing::MakeTempDir("random");
    const std::string session = folder + "/Debug.ini";
    std::mt19937 rng(85);
    std::string bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += char(rng() & 0xFF);
    platform::testing::WriteFile(session, bytes);
    for (const std::string& script : {std::string("connect\ndialog cancel\n"), std::string("connect\n") + kSheet}) {
        SCOPED_TRACE(script);
        const Finished run = Zorhost(folder, session, script + "quit\n");
        EXPECT_TRUE(Has(run.out, "zorhost: " + session + " holds no settings text")) << run.out;
        EXPECT_EQ(bytes, platform::testing::ReadFile(session));
        if (script.size() > 30) {
            EXPECT_EQ(0, run.status) << run.out;
            EXPECT_TRUE(Has(run.out, "Initialize Tarnex Brindle1X: 0x00000000 (No error)")) << run.out;
        }
    }
}

// A settings file whose lines end in CR CR LF is read line by line and written back without a line
// between them.
TEST(SessionFile, LinesEndingInSeveralCrsAreWrittenBackWithoutEmptyLines) {
    const std::string folder = platform::testing::MakeTempDir("crcr");
    const std::string session = folder + "/Debug.ini";
    platform::testing::WriteFile(session, "[CPU_SELECT]\r\r\nMCU_GROUP=B1X-100\r\r\nDEVICE=B1X-104\r\r\nEMUSEL=0\r\r\n"
                                          "[EMULATOR_SETTING]\r\r\nHIDE_DIALOG=1\r\r\n");
    const Finished run = Zorhost(folder, session, "connect\nquit\n");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ(0u, Count(run.out, "[dialog] Emulator Setting")) << run.out;
    const std::string now = platform::testing::ReadFile(session);
    EXPECT_EQ(0u, Count(now, "\n\r\n")) << now;
    EXPECT_TRUE(Has(now, "[CPU_SELECT]\r\nMCU_GROUP=B1X-100\r\nDEVICE=B1X-104\r\n")) << now;
}

} // namespace session_file_test
} // namespace

// A second run on a platform root in use is refused with a line naming the first, so that neither
// writes over what the other keeps; once the first has quit, a new run goes through.
TEST(SessionFile, ASecondRunOnARootInUseIsRefused) {
    const std::string folder = platform::testing::MakeTempDir("two-runs");
    const std::string zorhost = platform::testing::ShellWord(platform::testing::BinDir() + "/zorhost");
    const std::string empty = platform::testing::ShellWord(platform::testing::EmptyFile());
    const std::string lock = platform::testing::ShellWord(platform::RootDir() + "/zorhost.lock");
    const std::string fifo = platform::testing::ShellWord(folder + "/input");
    int status = -1;
    const std::string out = platform::testing::RunCommand(
        "rm -f " + lock + "; mkfifo " + fifo + "; " + zorhost + " < " + fifo + " > /dev/null 2>&1 & exec 3> " + fifo +
            "; while [ ! -s " + lock + " ]; do sleep 0.05; done; " + zorhost + " < " + empty + " 2>&1" +
            "; echo \"second $?\"; exec 3>&-; wait; " + zorhost + " < " + empty + " > /dev/null 2>&1; echo \"third $?\"",
        status);
    EXPECT_TRUE(Has(out, "is in use by another run of zorhost (process ")) << out;
    EXPECT_TRUE(Has(out, "second 2\n")) << out;
    EXPECT_TRUE(Has(out, "third 0\n")) << out;
}
