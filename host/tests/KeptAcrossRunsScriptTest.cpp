// What zorhost keeps from one run to the next, as a user meets it: the run's platform root and a
// settings file given with --session are shared by every run of a test. A value the emulator mode
// cannot carry is kept, a run a signal ends saves what a quit saves, a run whose kept session could
// not be read says so by its status, a settings file with a stray control byte is still read, and a
// Keep Flash connect finds the program the last run left in the chip.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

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
        return "ZOR_ROOT=" + platform::testing::ShellWord(root) + " " +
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
    // The kept session's file with the text `from` made `to`, as a damaged file holds it.
    void Damage(const std::string& from, const std::string& to) {
        std::string kept = Kept();
        const size_t at = kept.find(from);
        ASSERT_NE(std::string::npos, at) << kept;
        kept.replace(at, from.size(), to);
        platform::testing::WriteFile(root + "/ZOR/TargetSession.lst", kept);
    }

    std::string folder, root, settings;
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
    run = Run("connect\ndialog check 1225 1\ndialog ok\nquit\n");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_TRUE(Has(run.out, "not applied: T_CONFIG_FLASH_MODE (3) in the debugging of CPU rewrite mode")) << run.out;
    EXPECT_TRUE(Has(Kept(), "T_CONFIG_FLASH_MODE\t3\n")) << Kept();
    EXPECT_FALSE(Has(Kept(), "T_CONFIG_FLASH_MODE\t0\n")) << Kept();
    run = Run("connect\ndialog check 1082 1\ndialog ok\nquit\n");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_FALSE(Has(run.out, "not applied")) << run.out;
    EXPECT_TRUE(Has(Kept(), "T_CONFIG_FLASH_MODE\t3\n")) << Kept();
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
// even to what the load left: then the save writes what the user set, and no later run names it.
TEST_F(KeptAcrossRuns, SettingAValueToWhatTheLoadLeftReplacesTheDamagedText) {
    const std::string board = "board B1X-100 B1X-108E\n";
    Finished run = Run(board + "connect\ndialog pick 1003 B1X-100\ndialog pick 1222 B1X-108E\ndialog next\n"
                               "dialog next\ndialog next\ndialog finish\ncmd eb mode or\nquit\n");
    ASSERT_EQ(0, run.status) << run.out;
    ASSERT_NO_FATAL_FAILURE(Damage("T_EVENT_BREAK\t5\n", "T_EVENT_BREAK\tx\n"));
    run = Run(board + "connect\ndialog ok\nquit\n");
    EXPECT_TRUE(Has(run.out, "T_EVENT_BREAK cannot be read (\"x\")")) << run.out;
    EXPECT_TRUE(Has(Kept(), "T_EVENT_BREAK\tx\n")) << Kept();
    run = Run(board + "connect\ndialog ok\ncmd eb\ncmd eb mode none\nquit\n");
    EXPECT_TRUE(Has(Kept(), "T_EVENT_BREAK\t0\n")) << Kept() << run.out;
    run = Run(board + "connect\ndialog ok\nquit\n");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_FALSE(Has(run.out, "T_EVENT_BREAK")) << run.out;
}

// A run at the console that a signal ends (the terminal closed, the system's stop) saves the
// breakpoints and the target's session as a quit does, and its status names the signal.
TEST_F(KeptAcrossRuns, ARunEndedByASignalSavesAsAQuitDoes) {
    for (const int signal : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(signal);
        std::filesystem::remove_all(root);
        std::filesystem::remove(settings);
        const std::string said = folder + "/said.txt";
        std::filesystem::remove(said);
        int input[2];
        ASSERT_EQ(0, pipe(input));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(input[0], 0);
            close(input[0]);
            close(input[1]);
            // The shell and env give their process to zorhost: the signal goes to zorhost itself.
            execl("/bin/sh", "sh", "-c",
                  ("exec env " + Command() + " > " + platform::testing::ShellWord(said) + " 2>&1").c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(input[0]);
        const std::string lines = std::string(kFirstConnect) + kProgram +
                                  "break 0x4004\ncmd bcs address 0x4010\necho ready to end\n";
        ASSERT_EQ(ssize_t(lines.size()), write(input[1], lines.data(), lines.size()));
        // The input stays open: the console waits for the next line when the signal comes.
        for (int i = 0; i < 1200 && !Has(platform::testing::ReadFile(said), "ready to end\n"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(Has(platform::testing::ReadFile(said), "ready to end\n")) << platform::testing::ReadFile(said);
        ASSERT_EQ(0, kill(child, signal));
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        close(input[1]);
        const std::string out = platform::testing::ReadFile(said);
        ASSERT_TRUE(WIFEXITED(status)) << out;
        EXPECT_EQ(128 + signal, WEXITSTATUS(status)) << out;
        EXPECT_TRUE(Has(out, "zorhost: ended by signal " + std::to_string(signal))) << out;
        EXPECT_TRUE(Has(platform::testing::ReadFile(root + "/ZOR/Breakpoints.lst"), "4004")) << out;
        EXPECT_TRUE(Has(Kept(), "T_EVENT_BC1\t1,1,0,4010,")) << Kept() << out;
    }
}

} // namespace kept_across_runs_test
} // namespace
