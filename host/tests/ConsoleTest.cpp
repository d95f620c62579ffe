#include <filesystem>
#include <gtest/gtest.h>


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/Console.h"
#include "platform/ide/Target.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"
#include "host/tests/ScriptRoadSupport.h"
#include "host/tests/TextChecks.h"

namespace {
namespace console_test {

// A console over the probe target, which writes every call it receives to the host's output.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(console.Load(platform::testing::TestBinDir() + "/TargetProbe.dll")) << out.str();
    }
    std::string Run(const std::string& line, host::Outcome expected) {
        out.str("");
        EXPECT_EQ(expected, console.RunLine(line)) << line;
        return out.str();
    }
    std::string Calls() {
        std::string calls;
        for (const std::string& line : ide.host.Output())
            calls += line + ";";
        return calls;
    }

    host::StandIn ide;
    std::ostringstream out;
    host::Console console{ide, out};
};

// The download benchmark stops on a failed load; the console says why.
TEST(ConsoleLoadTest, ALibraryThatIsNotThereFailsTheLoadWithItsName) {
    host::StandIn ide;
    std::ostringstream out;
    host::Console console{ide, out};
    EXPECT_FALSE(console.Load(platform::testing::TestBinDir() + "/Nothing.dll"));
    EXPECT_TRUE(Has(out.str(), "Nothing.dll")) << out.str();
}

TEST_F(ConsoleTest, CommandsAreCaseInsensitiveAndWrongArgumentsGiveTheUsage) {
    const struct {
        const char* line;
        host::Outcome outcome;
        const char* output;
    } cases[] = {
        {"ECHO Mixed Case", host::Outcome::Done, "Mixed Case\n"},
        {"echo", host::Outcome::Done, "\n"},
        {"  # a comment", host::Outcome::Done, ""},
        {"", host::Outcome::Done, ""},
        {"connect one two", host::Outcome::Failed, "connect: no target one two (the targets: TargetProbe.dll, busy)\n"},
        {"Help me", host::Outcome::Failed, "usage: help\n"},
        {"log all", host::Outcome::Failed, "usage: log\n"},
        {"trace clear now", host::Outcome::Failed, "usage: trace [clear]\n"},
        {"QUIT now", host::Outcome::Failed, "usage: quit\n"},
        {"disconnect", host::Outcome::Failed, "disconnect: no target is connected\n"},
        {"Go", host::Outcome::Failed, "no run control: connect a target first\n"},
        {"step sideways", host::Outcome::Failed, "usage: step into|over|out\n"},
        {"project new x", host::Outcome::Failed,
         "usage: project new|edit <family> <toolchain> <project type> <cpu> <folder>\n"
         "       project session <family> <toolchain> <project type> <cpu> <folder> <session> <target>\n"
         "       project names\n"},
        {"frobnicate 1", host::Outcome::Failed, "frobnicate: unknown command (help lists the commands)\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.output, Run(c.line, c.outcome)) << c.line;
    EXPECT_EQ("", Calls()) << "a refused command reaches no component";
}

// Each command takes from its fewest to its most words: one word fewer or one more gives its usage
// and reaches no handler; the fewest and the most reach the command itself.
TEST_F(ConsoleTest, EachCommandTakesExactlyItsNumberOfWords) {
    auto words = [](const char* first, int count) {
        std::string line = first;
        for (int i = 0; i < count; ++i)
            line += " 1";
        return line;
    };
    const struct {
        const char* name;
        std::vector<std::string> taken;   // its fewest and its most words
        std::vector<std::string> refused; // one word fewer, one more
        const char* usage = nullptr;      // how its usage begins, when not with its name alone
    } cases[] = {
        {"help", {"help"}, {"help 1"}},
        {"log", {"log"}, {"log 1"}},
        {"board", {"board G D"}, {"board G", "board G D E"}},
        {"connect", {"connect busy"}, {}},
        {"disconnect", {"disconnect"}, {"disconnect 1"}},
        {"go", {"go"}, {"go 1"}},
        {"step", {"step into"}, {"step", "step into 1"}},
        {"halt", {"halt"}, {"halt 1"}},
        {"wait", {"wait"}, {"wait 1"}},
        {"reset", {"reset"}, {"reset 1"}},
        {"startstop", {"startstop"}, {"startstop 1"}},
        {"memory", {"memory 0 1"}, {"memory 0", "memory 0 1 2"}},
        {"write", {"write 0 1", words("write 0", 4096)}, {"write 0"}},
        {"fill", {"fill 0 1 2"}, {"fill 0 1", "fill 0 1 2 3"}},
        {"compare", {"compare 0 1 2"}, {"compare 0 1", "compare 0 1 2 3"}},
        {"copy", {"copy 0 1 2"}, {"copy 0 1", "copy 0 1 2 3"}},
        {"search", {"search 0 1 2", words("search 0 1", 256)}, {"search 0 1"}},
        {"download", {"download x.mot"}, {"download"}},
        {"registers", {"registers", "registers PC 1"}, {"registers 1", "registers PC 1 2"}},
        {"statusbar", {"statusbar"}, {"statusbar 1"}},
        {"break", {"break list", "break enable 1"}, {"break", "break enable 1 2"}},
        {"breakwindow", {"breakwindow", "breakwindow 0"}, {"breakwindow 0 1"}},
        {"breakitem", {"breakitem caps 0 0"}, {"breakitem caps 0", "breakitem caps 0 0 0"}},
        {"column", {"column visible 1", "column marks F 1"}, {"column visible", "column marks F 1 2"}},
        {"trace", {"trace", "trace clear"}, {"trace clear 1"}},
        {"status", {"status", "status Page"}, {"status Page 1"}},
        {"menu", {"menu"}, {}},
        // One word reaches the project command, which gives its own usage.
        {"project", {"project new"}, {"project"}, "usage: project new|edit|session"},
        {"dialog", {"dialog show"}, {"dialog"}},
        {"cmd", {"cmd"}, {}},
        {"macro", {"macro list"}, {"macro", "macro list 1"}},
        {"quit", {}, {"quit 1"}}, // taken, these end the session
        {"exit", {}, {"exit 1"}},
    };
    for (const auto& c : cases) {
        auto usage = [&c](const std::string& output) {
            return output.rfind(c.usage ? std::string(c.usage) : "usage: " + std::string(c.name), 0) == 0;
        };
        for (const std::string& line : c.refused) {
            out.str("");
            EXPECT_EQ(host::Outcome::Failed, console.RunLine(line)) << c.name;
            EXPECT_TRUE(usage(out.str())) << c.name << " refuses " << line.substr(0, 40) << "\n" << out.str();
        }
        for (const std::string& line : c.taken) {
            out.str("");
            console.RunLine(line);
            EXPECT_FALSE(usage(out.str())) << c.name << " takes " << line.substr(0, 40) << "\n" << out.str();
        }
    }
    EXPECT_EQ("Initialize busy;", Calls()) << "only the taken connect reaches the component";
}

TEST_F(ConsoleTest, HelpListsEveryCommand) {
    std::string help = Run("help", host::Outcome::Done);
    for (const char* usage :
         {"  echo [TEXT]", "  help", "  log", "  connect [TARGET]", "  disconnect", "  quit", "  memory ADDRESS LENGTH",
          "  write ADDRESS BYTE...", "  fill ADDRESS LENGTH BYTE", "  download FILE      downloads", "  go",
          "  step into|over|out", "  halt", "  reset", "  registers", "  break ADDRESS|list|enable COOKIE"})
        EXPECT_TRUE(Has(help, usage)) << usage << "\n" << help;
    EXPECT_FALSE(Has(help, "not available yet")) << help;
    EXPECT_TRUE(Has(help, "  project new|edit|session <family>")) << help;
    // A long usage line keeps its whole help text, on a line of its own.
    EXPECT_TRUE(Has(help, "<target>] | names\n                     creates or edits a project")) << help;
    EXPECT_TRUE(Has(help, "names lists the families, toolchains, project types, CPUs and debugger targets")) << help;
    EXPECT_TRUE(Has(help, "(arguments with blanks in double quotes)\n  dialog show|next|back|finish")) << help;
    EXPECT_TRUE(Has(help, "(a console types these to the dialog)\n")) << help;
    // A usage as long as its column (18) keeps its help beside it; one longer puts it below.
    EXPECT_TRUE(Has(help, "\n  step into|over|out one step into,")) << help;
    EXPECT_TRUE(Has(help, "\n  copy START END DEST\n                     copies target memory")) << help;
    EXPECT_EQ(1u, Count(help, "download FILE"));
}

TEST_F(ConsoleTest, ResultsArePrintedWithTheirTextFromTheErrorTextService) {
    EXPECT_EQ("Initialize busy: 0x80042001 (Not currently available)\n",
              Run("connect busy", host::Outcome::Failed));
    EXPECT_EQ("disconnect: no target is connected\n", Run("disconnect", host::Outcome::Failed));
    // The default target is the library the component registered.
    EXPECT_EQ("Initialize TargetProbe.dll: 0x00000000 (No error)\n", Run("connect", host::Outcome::Done));
    EXPECT_EQ("Exit: 0x00000000 (No error)\n", Run("DISCONNECT", host::Outcome::Done));
    // An added text is the service's too.
    BSTR text = platform::AnsiToBstr("added here");
    HRESULT code = 0;
    ASSERT_EQ(S_OK, ide.errors.AddErrorText(text, &code));
    SysFreeString(text);
    EXPECT_EQ("0x8004020A (added here)", console.ResultText(code));
}

TEST_F(ConsoleTest, WhatIsWrongWithACommandIsSaid) {
    const struct {
        const char* line;
        const char* output;
    } cases[] = {
        {"break 0x4004", "break: connect a target first\n"},
        {"break remove 1", "break: connect a target first\n"},
        // A cookie is -1 (every breakpoint) or a number up to 0x7FFFFFFF; any other number is read,
        // and refused (with a target: as a cookie the list does not have); a word is no cookie.
        {"break remove 0x7FFFFFFF", "break: connect a target first\n"},
        {"break remove 0x80000000", "break: connect a target first\n"},
        {"break enable -2", "break: connect a target first\n"},
        {"break enable 2x", "usage: break ADDRESS|list|enable COOKIE|disable COOKIE|remove COOKIE\n"},
        {"break 0x100000000", "break: invalid address 0x100000000 (an address is 0 to 0xFFFFFFFF)\n"},
        {"fill 0x600 4 256", "fill: invalid byte 256 (a byte is 0 to 0xFF)\n"},
        {"fill 0x600 4 0x100", "fill: invalid byte 0x100 (a byte is 0 to 0xFF)\n"},
        {"fill 0x600 4 255", "no memory server: connect a target first\n"},
        {"compare 0x610 0x600 0x700", "invalid range: END 0x600 is below START 0x610\n"},
        {"copy 0x610 0x60F 0x700", "invalid range: END 0x60F is below START 0x610\n"},
        {"search 0x610 0x600 1 2", "invalid range: END 0x600 is below START 0x610\n"},
        {"compare 0x610 0x610 0x700", "no memory server: connect a target first\n"},
        // Both ranges lie inside the IDE's address space, the second as long as the first.
        {"compare 0x600 0x6FF 0xFFFF00", "no memory server: connect a target first\n"},
        {"compare 0x600 0x6FF 0xFFFF01", "compare: 0xFFFF01-0x1000000 is outside the address space "
                                         "0x00000000-0x00FFFFFF\n"},
        {"compare 0x600 0x6FF 0xFFFFFF80", "compare: 0xFFFFFF80-0x10000007F is outside the address space "
                                           "0x00000000-0x00FFFFFF\n"},
        {"compare 0xFFFFFF 0x1000000 0", "compare: 0xFFFFFF-0x1000000 is outside the address space "
                                         "0x00000000-0x00FFFFFF\n"},
        {"copy 0x600 0x6FF 0xFFFFFFFF", "copy: 0xFFFFFFFF-0x1000000FE is outside the address space "
                                        "0x00000000-0x00FFFFFF\n"},
        {"search 0x1000000 0x1000001 1", "search: 0x1000000-0x1000001 is outside the address space "
                                         "0x00000000-0x00FFFFFF\n"},
        // Numbers are C literals of 32 bits; a range ends at the last address at most.
        {"memory 0xFFFFFFFF 1", "no memory server: connect a target first\n"},
        {"memory 0xFFFFFFFF 2", "invalid address or length: 0xFFFFFFFF 2\n"},
        {"memory 0xFFFFFFF0 0x10", "no memory server: connect a target first\n"},
        {"memory 0 0", "invalid address or length: 0 0\n"},
        {"memory 0 0xFFFFFFFF", "no memory server: connect a target first\n"},
        {"memory 0 0x100000000", "invalid address or length: 0 0x100000000\n"},
        {"memory 0x100000000 1", "invalid address or length: 0x100000000 1\n"},
        {"memory -1 1", "invalid address or length: -1 1\n"},
        {"memory 010 8", "no memory server: connect a target first\n"},
        {"memory 09 1", "invalid address or length: 09 1\n"},
        {"memory 0x10z 1", "invalid address or length: 0x10z 1\n"},
        {"write 0xFFFFFFFF 0xFF", "no memory server: connect a target first\n"},
        {"write 0xFFFFFFFF 1 2", "write: the bytes run past the end of the address space (0xFFFFFFFF)\n"},
        {"write 0xFFFFFFFE 1 2", "no memory server: connect a target first\n"},
        {"write 0x600 1 256", "write: invalid byte 256 (a byte is 0 to 0xFF)\n"},
        {"write 0x700 0x100", "write: invalid byte 0x100 (a byte is 0 to 0xFF)\n"},
        {"write 0x10z 1", "write: invalid address 0x10z\n"},
        {"fill 0xFFFFFFFE 2 0", "no memory server: connect a target first\n"},
        {"fill 0xFFFFFFFE 3 0", "invalid address or length: 0xFFFFFFFE 3\n"},
        {"compare 0x100000000 1 2", "invalid address: 0x100000000\n"},
        {"copy 0x500 0x503 +1", "invalid address: +1\n"},
        {"search 0x500 0x503 1 0x100", "search: invalid byte 0x100 (a byte is 0 to 0xFF)\n"},
        {"search 0x500 0x503 0xFF", "no memory server: connect a target first\n"},
        {"column visible 1", "column: no Event column is registered\n"},
        {"registers", "registers: no target is connected\n"},
        {"cmd", "cmd: the command window has no commands (connect a target first)\n"},
        {"cmd help", "cmd: the command window has no commands (connect a target first)\n"},
        {"macro again", "usage: macro record|stop|play|list\n"},
        {"board G D", "board: this host has no simulated emulator\n"},
        {"status Nothing", "status: no page Nothing\n"},
        {"menu Nothing", "menu: no item Nothing\n"},
        {"breakwindow 9", "breakwindow: no component serves the breakpoint window\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.output, Run(c.line, host::Outcome::Failed)) << c.line;
    // One write and one search pattern have their limits, said as such.
    std::string write = "write 0x600", search = "search 0x600 0x700";
    for (int i = 0; i < 4097; ++i) write += " 1";
    for (int i = 0; i < 257; ++i) search += " 1";
    EXPECT_EQ("write: at most 4096 bytes at once (4097 given)\n", Run(write, host::Outcome::Failed));
    EXPECT_EQ("search: at most 256 bytes at once (257 given)\n", Run(search, host::Outcome::Failed));
    // The system's codes that the IDE's table lacks have their texts too.
    EXPECT_EQ("0x80070057 (An argument is not valid)", console.ResultText(E_INVALIDARG));
    EXPECT_EQ("0x80004005 (Unspecified failure)", console.ResultText(E_FAIL));
    EXPECT_EQ("0x80042001 (Not currently available)", console.ResultText(static_cast<HRESULT>(0x80042001)));
    EXPECT_EQ("0x80049999 (Unknown Error)", console.ResultText(static_cast<HRESULT>(0x80049999)));
}

// With the program's line table at hand, the column command knows a file by its name alone (in any
// case, after a folder's slash or backslash) and says when a line holds no code; marks are shown for any line.
TEST_F(ConsoleTest, WithALineTableTheColumnCommandKnowsTheProgramsFilesAndLines) {
    ide.symbols.lines = {{"C:\\src\\Main.c", 5, 0x8000, 0x8001}, {"/proj/util.c", 9, 0x8002, 0x8003}};
    const std::string passed = "column: no Event column is registered\n";
    const struct {
        const char* line;
        std::string output;
    } cases[] = {
        {"column click main.c 5", passed},
        {"column click MAIN.C 5", passed},
        {"column menu util.c 9", passed},
        {"column click /proj/util.c 9", passed},
        {"column click ain.c 5", "column: ain.c is no source file of the program\n"},
        {"column click c:\\src\\main.c.old 5", "column: c:\\src\\main.c.old is no source file of the program\n"},
        {"column click main.c 6", "column: line 6 of main.c holds no code\n"},
        {"column menu util.c 5", "column: line 5 of util.c holds no code\n"},
        {"column marks main.c 6", passed},
        {"column click disassembly 0x8002", passed},
        {"column click disassembly 6", "column: no code at 6 (no line of the program holds it)\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.output, Run(c.line, host::Outcome::Failed)) << c.line;
}

// The library's add-ins are connected with its component and receive the host's events too.
TEST_F(ConsoleTest, TheLibrarysAddInsReceiveTheHostsEvents) {
    const GUID id = platform::GuidOf("{0A1B2C3D-0000-1111-2222-333344445555}");
    ASSERT_EQ(S_OK, ide.host.PostEvent(&id));
    EXPECT_EQ("Add-in event;", Calls());
}

// Before a component library is loaded there is no target to connect and nothing to disconnect.
TEST(ConsoleWithoutALibrary, HasNoTargetAndQuitsQuietly) {
    host::StandIn ide;
    std::ostringstream out;
    host::Console console(ide, out);
    const struct {
        const char* line;
        host::Outcome outcome;
        const char* output;
    } cases[] = {
        {"connect", host::Outcome::Failed, "connect: no target component\n"},
        {"disconnect", host::Outcome::Failed, "disconnect: no target is connected\n"},
        {"registers", host::Outcome::Failed, "registers: no target is connected\n"},
        {"quit", host::Outcome::End, ""},
    };
    for (const auto& c : cases) {
        out.str("");
        EXPECT_EQ(c.outcome, console.RunLine(c.line)) << c.line;
        EXPECT_EQ(c.output, out.str()) << c.line;
    }
}

TEST_F(ConsoleTest, ASecondConnectLeavesTheConnectionAlone) {
    Run("connect", host::Outcome::Done);
    EXPECT_EQ("connect: a target is already connected (disconnect first)\n", Run("connect", host::Outcome::Failed));
    EXPECT_EQ("Initialize TargetProbe.dll;", Calls());
    Run("disconnect", host::Outcome::Done);
    EXPECT_EQ("Initialize TargetProbe.dll: 0x00000000 (No error)\n", Run("connect", host::Outcome::Done));
}

TEST_F(ConsoleTest, QuitExitsTheConnectedTargetBeforeItDisconnects) {
    Run("connect", host::Outcome::Done);
    std::string said = Run("quit", host::Outcome::End);
    EXPECT_EQ("Exit: 0x00000000 (No error)\nDisconnect: 0x00000000 (No error)\n", said);
    EXPECT_EQ("Initialize TargetProbe.dll;Exit;Disconnect;", Calls());
    console.EndSession(); // once only
    EXPECT_EQ("Initialize TargetProbe.dll;Exit;Disconnect;", Calls());
}

TEST_F(ConsoleTest, QuitWithoutATargetOnlyDisconnects) {
    Run("connect busy", host::Outcome::Failed);
    EXPECT_EQ("Disconnect: 0x00000000 (No error)\n", Run("quit", host::Outcome::End));
    EXPECT_EQ("Initialize busy;Disconnect;", Calls());
}

TEST_F(ConsoleTest, TheEndOfTheInputEndsTheSessionOnANewLine) {
    std::istringstream in("connect\nfrobnicate\n");
    out.str("");
    EXPECT_EQ(0, console.Run(in, false)); // a console goes on after a failure
    EXPECT_TRUE(Has(out.str(), "> frobnicate: unknown command (help lists the commands)\n> \nExit: "))
        << out.str();
    EXPECT_EQ("Initialize TargetProbe.dll;Exit;Disconnect;", Calls());
}

// A script written with CR LF line ends runs as one with LF alone: no command sees the CR.
TEST_F(ConsoleTest, AScriptWithCrLfLineEndsRunsAsOneWithoutThem) {
    std::istringstream in("echo one\r\necho two \"x\"\r\n");
    out.str("");
    EXPECT_EQ(0, console.Run(in, true));
    EXPECT_EQ(0u, out.str().find("> echo one\none\n> echo two \"x\"\ntwo \"x\"\n")) << out.str();
}

TEST_F(ConsoleTest, LogShowsTheRecordedServiceLookUps) {
    void* p = nullptr;
    ide.host.GetService(IID_IZLabelService, &p);
    ide.host.GetService(IID_IZTarget, &p);
    Run("connect", host::Outcome::Done);
    std::string log = Run("log", host::Outcome::Done);
    // The probe looked the error-text service up when it was connected.
    EXPECT_EQ(0u, log.find("service IZErrorTextService\nservice IZLabelService\n"
                           "looked up as well, served by the IDE only (the component does without them): "
                           "{A8495749-DE13-11D3-8AF5-00AA0026624A}\n"))
        << log;
    EXPECT_TRUE(Has(log, "output: Initialize TargetProbe.dll\n")) << log;

    host::StandIn fresh;
    std::ostringstream quiet;
    host::Console empty(fresh, quiet);
    EXPECT_EQ(host::Outcome::Done, empty.RunLine("log"));
    EXPECT_EQ("nothing recorded\n", quiet.str());
}

// The log lists the events, the run events with their PC, and the servers and clients, each
// withdrawn one marked.
TEST(ConsoleLog, ShowsEventsRunEventsServersAndClients) {
    host::StandIn ide;
    std::ostringstream out;
    host::Console console(ide, out);
    const GUID event = platform::GuidOf("{0A1B2C3D-0000-1111-2222-333344445555}");
    const GUID face = platform::GuidOf("{5A6B7C8D-0000-1111-2222-333344445555}");
    host::ComponentHost& host = ide.host;
    ASSERT_EQ(S_OK, host.PostEvent(&event));
    ASSERT_EQ(S_OK, host.SendEvent(&event, nullptr));
    ASSERT_EQ(S_OK, host.NotifyRunEvent(&event, 0x12345, nullptr));
    ASSERT_EQ(S_OK, host.RegisterServer(face, &ide.errors));
    ASSERT_EQ(S_OK, host.RegisterServer(face, &ide.symbols));
    ASSERT_EQ(S_OK, host.UnregisterServer(face, &ide.errors));
    ASSERT_EQ(S_OK, host.AdviseClient(face, &ide.errors));
    EXPECT_EQ(host::Outcome::Done, console.RunLine("log"));
    EXPECT_EQ("posted {0A1B2C3D-0000-1111-2222-333344445555}\n"
              "sent {0A1B2C3D-0000-1111-2222-333344445555}\n"
              "run event {0A1B2C3D-0000-1111-2222-333344445555} at 0x00012345\n"
              "server {5A6B7C8D-0000-1111-2222-333344445555} (withdrawn)\n"
              "server {5A6B7C8D-0000-1111-2222-333344445555}\n"
              "client {5A6B7C8D-0000-1111-2222-333344445555}\n",
              out.str());
}

// --- zorhost itself, as a person meets it

struct Finished {
    int status;
    std::string out;
};

// zorhost with the arguments, run in `folder` when one is given.
Finished Zorhost(const std::string& arguments, const std::string& folder = "", const std::string& root = "") {
    Finished run;
    using platform::testing::ShellWord;
    const std::string in = (folder.empty() ? "" : "cd " + ShellWord(folder) + " && ") +
                           (root.empty() ? "" : "ZOR_ROOT=" + ShellWord(root) + " ");
    run.out = platform::testing::RunCommand(in + ShellWord(platform::testing::BinDir() + "/zorhost") + " " + arguments,
                                            run.status);
    return run;
}

std::string Script(const std::string& name, const std::string& text) {
    std::string path = platform::testing::MakeTempDir("zorhost") + "/" + name;
    platform::testing::WriteFile(path, text);
    return path;
}

// The same script, as a word of zorhost's command line.
std::string Quoted(const std::string& name, const std::string& text) {
    return platform::testing::ShellWord(Script(name, text));
}

TEST(Zorhost, AConsoleOnAPipeGoesOnAfterFailuresAndEndsOnANewLine) {
    std::string input = Script("input.txt", "HELP\nfrobnicate\nEcho still here\n");
    Finished run = Zorhost("< " + platform::testing::ShellWord(input));
    EXPECT_EQ(0, run.status) << run.out;
    // TarnexTessel.dll was loaded: its target registered the library of its device description and
    // connected with its resource library.
    EXPECT_TRUE(Has(run.out, "LibraryRegister: 0x00000000 (No error)\n  target Tarnex Brindle1X (Tessel), 13 ids\n"
                             "  component Target Configuration {7CD18B11-9125-4488-9173-944AE11F85D1}\n"
                             "Connect: 0x00000000 (No error)\n"
                             "Connect Target Configuration: 0x00000000 (No error)\n"))
        << run.out;
    EXPECT_TRUE(Has(run.out, "  connect [TARGET]")) << run.out;
    EXPECT_TRUE(Has(run.out, "frobnicate: unknown command")) << run.out;
    EXPECT_TRUE(Has(run.out, "> still here\n> \n")) << run.out;
    EXPECT_EQ('\n', run.out.back());
}

// Lines piped in all at once: the sheet takes its own lines ("next" and "dialog next" alike), the
// Connecting dialog none; the console's lines, in any case, wait for the console and run in their order.
TEST(Zorhost, APipedConnectLeavesTheConsoleLinesToTheConsole) {
    std::string input = Script("input.txt", "connect\npick 1003 B1X-100\nnext\ndialog next\nnext\nfinish\n"
                                            "memory 0x600 2\nECHO piped\nquit\necho never\n");
    Finished run = Zorhost("< " + platform::testing::ShellWord(input));
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_TRUE(Has(run.out, "  page: Communication Baud Rate\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "  \"memory 0x600 2\" is a console command: it runs once the dialog has closed\n"))
        << run.out;
    // Each waiting line is said once, not again at every dialog that follows (the Connecting dialog).
    for (const char* held : {"\"memory 0x600 2\" is a", "\"ECHO piped\" is a", "\"quit\" is a"})
        EXPECT_EQ(1u, Count(run.out, held)) << held << run.out;
    EXPECT_TRUE(Has(run.out, "Initialize Tarnex Brindle1X: 0x00000000 (No error)\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "> memory 0x600 2\n00000600  00 00\n> ECHO piped\npiped\n> quit\n")) << run.out;
    EXPECT_TRUE(Has(run.out.substr(run.out.find("> quit\n")), "Exit: 0x00000000 (No error)")) << run.out;
    EXPECT_FALSE(Has(run.out, "\nnever\n")) << run.out; // quit ended the session
}

#define FAILS_UNTRIED "fails: the line is not a command as written, so nothing was tried\nscript stopped at line 2\n"
TEST(Zorhost, AScriptStopsAtItsFirstFailingCommandWithANonZeroStatus) {
    const struct {
        const char* script;
        int status;
        const char* seen;
    } cases[] = {
        {"echo first\nfrobnicate\necho never\n", 1, "> frobnicate\nfrobnicate: unknown command"},
        {"echo first\nhelp extra\necho never\n", 1, "usage: help\nscript stopped at line 2\n"},
        {"echo first\nhalt\necho never\n", 1, "no run control: connect a target first\nscript stopped at line 2\n"},
        // The target said why in a box: the failure names that cause, not a bare code.
        {"echo first\nconnect\necho never\n", 1,
         "connect: Please select MCU group and device. (Tarnex Brindle1X is not connected)\nscript stopped at line 2\n"},
        // The script ends with the sheet open: the sheet is cancelled, never confirmed, and the connect fails.
        {"echo first\nconnect\n", 1,
         "[dialog] Emulator Setting\n  (the input has ended: cancel)\n"
         "connect: cancelled: the input had no line left for the open dialog (Tarnex Brindle1X is not connected)\n"
         "script stopped at line 2\n"},
        // The script ends with a line for the sheet, and none for what follows: the sheet is closed.
        {"echo first\nconnect\ndialog pick 1003 B1X-100\n", 1,
         "connect: cancelled: the input had no line left for the open dialog (Tarnex Brindle1X is not connected)\n"
         "script stopped at line 2\n"},
        // A line to be refused goes on when it is; one that succeeds stops the script.
        {"echo first\nfails write 0x700 0x100\nfails echo done\necho never\n", 1,
         "> fails write 0x700 0x100\nwrite: invalid byte 0x100 (a byte is 0 to 0xFF)\nfails: refused, as expected\n"
         "> fails echo done\ndone\nfails: the line succeeded\nscript stopped at line 3\n"},
        // Only the command's own refusal is the one expected: a line not written as a command takes it
        // (a typo, a wrong usage, a word where a number stands, a fails inside fails) tried nothing.
        {"echo first\nfails frobnicate\necho never\n", 1,
         "frobnicate: unknown command (help lists the commands)\n" FAILS_UNTRIED},
        {"echo first\nfails memory 0x600 zz\necho never\n", 1,
         "invalid address or length: 0x600 zz\n" FAILS_UNTRIED},
        {"echo first\nfails write 0x700 1 x\necho never\n", 1,
         "write: invalid byte x (a byte is 0 to 0xFF)\n" FAILS_UNTRIED},
        {"echo first\nfails help extra\necho never\n", 1, "usage: help\n" FAILS_UNTRIED},
        // A word that is no command is shown with its bytes outside printable ASCII as codes, and so
        // is the line's echo.
        {"echo first\nfails fr\xC3\xB6" "b\x7F\necho never\n", 1,
         "> fails fr\\xC3\\xB6b\\x7F\nfr\\xC3\\xB6b\\x7F: unknown command (help lists the commands)\n" FAILS_UNTRIED},
        {"echo first\nfails break 1x\necho never\n", 1,
         "usage: break ADDRESS|list|enable COOKIE|disable COOKIE|remove COOKIE\n" FAILS_UNTRIED},
        {"echo first\nfails break remove 7z\necho never\n", 1,
         "usage: break ADDRESS|list|enable COOKIE|disable COOKIE|remove COOKIE\n" FAILS_UNTRIED},
        // A number the command reads but cannot take is its refusal, as is a line that needs a target.
        {"echo first\nfails break 0x100000000\nfails memory 0x100000000 1\nfails cmd bcs address 10\n"
         "fails break remove 0x80000000\nfails echo done\necho never\n",
         1,
         "> fails break 0x100000000\nbreak: invalid address 0x100000000 (an address is 0 to 0xFFFFFFFF)\n"
         "fails: refused, as expected\n"
         "> fails memory 0x100000000 1\ninvalid address or length: 0x100000000 1\nfails: refused, as expected\n"
         "> fails cmd bcs address 10\ncmd: connect a target first: the command window has no command bcs without "
         "one\nfails: refused, as expected\n"
         "> fails break remove 0x80000000\nbreak: connect a target first\nfails: refused, as expected\n"},
        {"echo first\nfails step sideways\necho never\n", 1, "usage: step into|over|out\n" FAILS_UNTRIED},
        {"echo first\nfails fails quit\necho never\n", 1,
         "> fails fails quit\nfails: a fails line runs a command, not another fails\n" FAILS_UNTRIED},
        // A line under fails that succeeds by ending the session fails the script all the same.
        {"echo first\nfails quit\necho never\n", 1,
         "> fails quit\nDisconnect: 0x00000000 (No error)\n"
         "fails: the line succeeded: it ended the session\nscript stopped at line 2\n"},
        {"echo first\nQuit\necho never\n", 0, "> Quit\n"},
        {"echo first\n# all went well\n", 0, "> # all went well\n"},
    };
    for (const auto& c : cases) {
        Finished run = Zorhost("--script " + Quoted("session.zs", c.script));
        EXPECT_EQ(c.status, run.status) << c.script << run.out;
        EXPECT_TRUE(Has(run.out, "> echo first\nfirst\n")) << run.out;
        EXPECT_TRUE(Has(run.out, c.seen)) << c.script << run.out;
        EXPECT_FALSE(Has(run.out, "never")) << run.out;
    }
}

#undef FAILS_UNTRIED

TEST(Zorhost, AScriptCreatesAProjectWithTheGenerator) {
    std::string folder = platform::testing::MakeTempDir("project") + "/blinky";
    std::filesystem::create_directories(folder);
    Finished run = Zorhost("--script " + Quoted("project.zs",
                                                "project new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard "
                                                "Toolchain\" \"C/C++ Application\" KX3A " +
                                                    platform::testing::LineWord(folder) + "\n"));
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_TRUE(Has(run.out, "generate: done\nconfigurations: Debug Release\n")) << run.out;

    // A folder with a drive may be written with forward slashes, as Windows reads it.
    const std::string other = platform::testing::MakeTempDir("project") + "/blinky";
    std::string drive = platform::ToWindowsPath(other);
    std::replace(drive.begin(), drive.end(), '\\', '/');
    ASSERT_EQ(1u, drive.find(':')) << drive;
    run = Zorhost("--script " + Quoted("drive.zs", "project new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine "
                                                   "Standard Toolchain\" \"C/C++ Application\" KX3A " +
                                                       drive + "\n"));
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_TRUE(Has(run.out, "project: C/C++ Application \"blinky\" for KX3A")) << run.out;
    EXPECT_TRUE(std::filesystem::exists(other + "/Project.ini")) << run.out;

    run = Zorhost("--script " + Quoted("bad.zs", "project new a b\necho never\n"));
    EXPECT_EQ(1, run.status) << run.out;
    EXPECT_TRUE(Has(run.out, "usage: project new")) << run.out;
}

// A project made again over one that stands in the folder replaces it only when the script says Yes
// to the question: left unanswered, the question's default keeps the project and the line fails. A
// Yes that no question asks for (the first run) is passed over.
TEST(Zorhost, TheQuestionWhetherToReplaceAProjectDefaultsToNo) {
    const std::string folder = platform::testing::MakeTempDir("replace") + "/blinky";
    const std::string line = "project new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" "
                             "\"C/C++ Application\" KX3A " + platform::testing::LineWord(folder) + "\n";
    Finished run = Zorhost("--script " + Quoted("first.zs", line + "dialog yes\necho made\n"));
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_TRUE(Has(run.out, "> dialog yes\ndialog: no question is asked: yes answers one only when it is asked "
                             "(passed over)\n> echo made\n"))
        << run.out;
    const std::string made = platform::testing::ReadFile(folder + "/Project.ini");
    ASSERT_FALSE(made.empty());

    platform::testing::WriteFile(folder + "/Project.ini", made + "; the user's own line\n");
    run = Zorhost("--script " + Quoted("again.zs", line + "echo never\n"));
    EXPECT_EQ(1, run.status) << run.out;
    EXPECT_TRUE(Has(run.out, "(yes/no; default no)\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "keeps its project ('Project.ini')")) << run.out;
    EXPECT_EQ(made + "; the user's own line\n", platform::testing::ReadFile(folder + "/Project.ini"));

    run = Zorhost("--script " + Quoted("yes.zs", line + "dialog yes\n"));
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_TRUE(Has(run.out, "> dialog yes\nproject: C/C++ Application \"blinky\"")) << run.out;
    EXPECT_EQ(made, platform::testing::ReadFile(folder + "/Project.ini"));
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The new-project wizard led by a script: a Kalyx Application through every page, a Vorta
// Application finished on its first page and a Tessel-group Library.
TEST(Zorhost, AScriptLeadsTheNewProjectWizardThroughItsPages) {
    // The Tessel group takes only letters, digits and '_' in the project's folder.
    const std::string root = platform::testing::MakePlainTempDir("wizard");
    std::string script = "project new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" Application "
                         "KX3A " + platform::testing::LineWord(root + "/kalyx") + "\n";
    // Nine pages shown (the ninth is passed over): eight Nexts reach the last.
    for (int page = 1; page < 9; ++page) script += "dialog next\n";
    script += "dialog show\ndialog finish\ndialog check 1081 1\ndialog ok\n"
              "project new \"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" Application V1 " +
              platform::testing::LineWord(root + "/vorta") + "\ndialog finish\ndialog check 1081 0\ndialog ok\n"
              "project new TESSEL \"Corvane Tessel Standard Toolchain\" Library T16 " + platform::testing::LineWord(root + "/library") +
              "\ndialog finish\ndialog check 1081 1\ndialog ok\n";
    Finished run = Zorhost("--script " + Quoted("wizard.zs", script));
    EXPECT_EQ(0, run.status) << run.out;
    for (const char* seen : {"[dialog] New Project-1/10-Select Target CPU.Toolchain version\n",
                             "> dialog next\n[dialog] New Project-2/10-Option Setting\n",
                             "[dialog] New Project-4/10-Source File Generator Setting\n",
                             "  title: New Project-10/10-Changing the File Names to be Created\n",
                             // "show" lists a list view's rows with their first two columns.
                             "   1069 syslistview32 List1\n          0 resetprg  c\n          1 sections  src\n",
                             "[dialog] New Project-1/1-Select Target CPU.Toolchain version\n"})
        EXPECT_TRUE(Has(run.out, seen)) << seen << run.out;
    EXPECT_EQ(Count(run.out, "[dialog] Summary\n"), 3u) << run.out;
    EXPECT_EQ(Count(run.out, "generate: done\n"), 3u) << run.out;
    std::string readme = ReadText(root + "/kalyx/Readme.txt");
    EXPECT_EQ(readme.rfind("-------- PROJECT GENERATOR --------\r\nPROJECT NAME :\tkalyx\r\n", 0), 0u) << readme;
    EXPECT_TRUE(Has(readme, "GENERATION FILES :\r\n")) << readme;
    EXPECT_TRUE(std::filesystem::exists(root + "/kalyx/kalyx.c"));
    EXPECT_TRUE(std::filesystem::exists(root + "/vorta/vorta.pgs"));
    // The summary's box starts checked; cleared, no "Readme.txt" is written.
    EXPECT_FALSE(std::filesystem::exists(root + "/vorta/Readme.txt"));
    // A library's summary has no CPU type, no generation files and no sections.
    std::string library = ReadText(root + "/library/Readme.txt");
    EXPECT_TRUE(Has(library, "CPU SERIES :\t")) << library;
    for (const char* absent : {"CPU TYPE :", "CPU GROUP :", "GENERATION FILES :", "START ADDRESS OF SECTION :"})
        EXPECT_FALSE(Has(library, absent)) << absent << library;

    // A dialog line with no dialog open stops the script.
    run = Zorhost("--script " + Quoted("stray.zs", "dialog next\necho never\n"));
    EXPECT_EQ(1, run.status) << run.out;
    EXPECT_TRUE(Has(run.out, "dialog: no dialog is open\nscript stopped at line 1\n")) << run.out;
}

TEST(Zorhost, TheDemonstrationSessionRuns) {
    const hosttest::RealClockForZorhosts realClock;
    // Run in a folder of its own: the projects it makes lie under the folder it runs in. Its platform
    // root is its own too: no breakpoint another run kept stops its program.
    const std::string here = platform::testing::MakeTempDir("demo");
    auto today = [] {
        const std::time_t now = std::time(nullptr);
        char text[32] = {};
        std::strftime(text, sizeof text, "%a, %b %d, %Y", std::localtime(&now));
        return std::string(text);
    };
    const std::string dayBefore = today();
    Finished run = Zorhost("--script " + platform::testing::ShellWord(platform::testing::TestDataDir() + "/../demo.zs"), here, here + "/root");
    EXPECT_TRUE(std::filesystem::exists(here + "/build/demo/life/Project.ini"));
    // A first run asks no question whether to replace a project: each "dialog yes" for it is passed
    // over, whether a dialog of the generator is open then or none.
    EXPECT_GE(Count(run.out, "\n> dialog yes\ndialog: no question is asked: yes answers one only when it is asked "
                             "(passed over)\n"),
              4u)
        << run.out;
    EXPECT_EQ(Count(run.out, "no question is asked: "), Count(run.out, "no question is asked: yes answers"))
        << run.out;
    // The run's test clock keeps the real date: the files the generator made carry it.
    const std::string source = ReadText(here + "/build/demo/kalyx/kalyx.c");
    EXPECT_TRUE(Has(source, "DATE        :" + dayBefore) || Has(source, "DATE        :" + today())) << source;
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_FALSE(Has(run.out, "script stopped")) << run.out;
    // The installed demonstration program, named without a folder, is downloaded and shown back.
    EXPECT_TRUE(Has(run.out, "> download DemoB1X.mot\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "download: 30 bytes in 4 ranges: 00000600-0000060F")) << run.out;
    // A project's life: made, its stack edited, a session added.
    EXPECT_TRUE(Has(run.out, "edit: done\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "GetSessions: 0 DefaultSession|SessionEmulator\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "00000600  7A 6F 72 68 6F 73 74 20 64 65 6D 6F 20 31 2E 30\n")) << run.out;
    // The reset starts from the downloaded program's vector; the program runs until it is halted.
    EXPECT_TRUE(Has(run.out, "reset: PC=004000\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "> halt\nHalt: 0x00000000 (No error)\n+++:BREAK KEY\nstopped at PC=0040")) << run.out;
    // A breakpoint in the loop stops the next go there.
    EXPECT_TRUE(Has(run.out, "+++:BREAK POINT\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "stopped at PC=004004\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "> statusbar\nstatus bar: +++:BREAK POINT\n")) << run.out;
    // The board of the event-controller device: its event commands, the third tab and the trace window.
    EXPECT_TRUE(Has(run.out, "> board B1X-100 B1X-108E\nboard: B1X-108E of B1X-100\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "> cmd evd\nEvent A : address H'00000600 mask 0 data H'12 mask H'ff byte w\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "tab 2: Eventcondition\n")) << run.out;
    // The board of a device whose flash lies at 0xF00000: its program is downloaded into RAM and
    // the high flash, shown back, and runs from its reset vector.
    EXPECT_TRUE(Has(run.out, "> download DemoB1X3.mot\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "download: 23 bytes in 3 ranges: 00000600-0000060F 00F00000-00F00003 "
                             "00FFFFFC-00FFFFFE\n"))
        << run.out;
    EXPECT_TRUE(Has(run.out, "> memory 0xF00000 4\n00F00000  04 04 FE FC\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "reset: PC=F00000\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "> breakwindow 2\n 0 enabled  0x00000000 Event A | (addr)==0x000600 && (data&0xFF)==0x12 | "
                             "WRITE\n 1 enabled "))
        << run.out;
    // Every dialog line acts on the dialog as it stands (a failing one would have stopped the
    // script), and the session says it ran to its end.
    for (const char* failure :
         {"is hidden or disabled", "no control", "has no item", "no dialog command", "sheet has no", "dialog has no"})
        EXPECT_FALSE(Has(run.out, failure)) << failure << run.out;
    EXPECT_TRUE(Has(run.out, "\nThe demonstration session ran to its end: every command above succeeded, and every "
                             "line under fails was refused.\n"))
        << run.out;
    // The generator's names on offer, and the refusals that name their cause.
    EXPECT_TRUE(Has(run.out, "> project names\ntoolchain \"Taldrek Kalyx RISC engine Standard Toolchain\"")) << run.out;
    EXPECT_TRUE(Has(run.out, "debugger targets: \"Tarnex\"")) << run.out;
    for (const char* refusal :
         {"> fails connect NoSuchTarget\nconnect: no target NoSuchTarget (the targets: Tarnex Brindle1X)\n",
          "> fails board B1X-OLD B1X-001\nboard: B1X-OLD.cnf has the description format version 1.00, which is not "
          "supported\n",
          "> fails write 0x700 0x100\nwrite: invalid byte 0x100 (a byte is 0 to 0xFF)\n",
          "> fails memory 0xFFFE 4\nReadMemory: 0x8004020B (0x0000FFFE-0x00010001 runs outside the device's memory",
          "(0x0000F000 is memory the emulator keeps for itself, which takes no write or download)\n",
          "> fails cmd bcs channel 2 address 0x4004\nInvalid address\nchannel 1 already holds a condition at this "
          "address\n",
          "The emulator's board holds the B1X-316, while the Emulator Setting chose the B1X-318: choose the board's "
          "device, or connect a board of the B1X-318.\n",
          "> fails break 0x4004\nAddBreakpoint: 0x80042001 (Not currently available): the program is running: halt "
          "first"})
        EXPECT_TRUE(Has(run.out, std::string(refusal))) << refusal << run.out;
    EXPECT_EQ(Count(run.out, "\n> fails "), Count(run.out, "\nfails: refused, as expected\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "> trace\n[Trace] 0 of 32 records\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "  0 BP #0 enabled at 0x00004004 Stop\n")) << run.out;
    // Under the standing breakpoint memory shows the program's byte, and the copy of the loop made
    // meanwhile compares equal to the program.
    EXPECT_TRUE(Has(run.out, "> memory 0x4004 1\n00004004  04\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "> compare 0x4000 0x4012 0x5000\nCompareMemory: 0x00000000 (No error)\n"
                             "> break remove -1\nRemoveBreakpoint: 0x00000000"))
        << run.out;
    // A disconnect while the program runs halts it first.
    EXPECT_TRUE(Has(run.out, "> go\nGo: 0x00000000 (No error)\n> disconnect\n+++:BREAK KEY\nExit: 0x00000000 (No error)\n"))
        << run.out;
    // The protocol type 0 board keeps the program and its reset vector, downloaded into the
    // firmware's own block, through a Keep Flash connect, and runs from that vector.
    EXPECT_TRUE(Has(run.out, "> dialog check 1223 1\n> dialog ok\n[dialog] Connecting\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "> memory 0x8000 8\n00008000  EB 40 00 08 EB 20 00 00\n> memory 0xFFFC 4\n"
                             "0000FFFC  00 80 00 FF\n> reset\n"))
        << run.out;
    EXPECT_TRUE(Has(run.out, "reset: PC=008000\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "stopped at PC=008015\n")) << run.out;
    // A break condition set in the command window stops the next go and is listed.
    EXPECT_TRUE(Has(run.out, "stopped at PC=004004\n> cmd bcd\nBreak condition: Enable  Address=H'00004004 pcbefore\n"))
        << run.out;
    // The same breakpoint through the target's commands of the command window.
    EXPECT_TRUE(Has(run.out, "> cmd bp 0x4004\n> cmd bd\nH'00004004 Enable\n> cmd bc\n")) << run.out;
    // A halt after the go to the breakpoint shows the breakpoint's stop, whichever came first.
    const size_t halt = run.out.find("> go\n", run.out.find("> break 0x4004\nAddBreakpoint"));
    EXPECT_TRUE(Has(run.out.substr(halt, run.out.find("> statusbar", halt) - halt), "> halt\n")) << run.out;
    EXPECT_TRUE(Has(run.out.substr(halt, run.out.find("> statusbar", halt) - halt), "PC=004004\n")) << run.out;
    // The everyday loop: each go from a stop stops at the next stop the loop meets, the routine's
    // condition 1 again after the breakpoint's stop; the step over between runs one instruction.
    const size_t loop = run.out.find("> cmd bcs channel 1 address 0x4011\n");
    ASSERT_NE(std::string::npos, loop) << run.out;
    const std::string everyday = run.out.substr(loop, run.out.find("> break remove -1", loop) - loop);
    EXPECT_EQ(2u, Count(everyday, "+++:BREAK CONDITION 1\n")) << everyday;
    EXPECT_EQ(2u, Count(everyday, "PC=004011\n")) << everyday;
    EXPECT_TRUE(Has(everyday, "+++:BREAK POINT\n")) << everyday;
    EXPECT_TRUE(Has(everyday.substr(everyday.find("> step over\n")), "stopped at PC=004005\n")) << everyday;
    // A program without a reset vector starts where the PC is set.
    EXPECT_TRUE(Has(run.out, "> registers PC 0x500\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "+++:ONE STEP END\nstopped at PC=000501\n")) << run.out;
    // The break condition set on the B1X-108E is that device's: another device has none, and the
    // B1X-108E has it again when the demonstration comes back to it.
    EXPECT_TRUE(Has(run.out, "dialog pick 1222 B1X-316\n> dialog ok\n")) << run.out;
    EXPECT_TRUE(Has(run.out.substr(run.out.find("dialog pick 1222 B1X-316")), "> cmd bcd\nBreak condition: Disable None\n"))
        << run.out;
    EXPECT_TRUE(Has(run.out.substr(run.out.rfind("> board B1X-100 B1X-108E")),
                    "> cmd bcd\nBreak condition: Enable  Address=H'00004004 pcbefore\n"))
        << run.out;
    // Connecting reads the component's own settings file, which the installation holds.
    EXPECT_FALSE(Has(run.out, "configration")) << run.out;

    // Run again from the same folder, it answers the question whether to replace each project it made.
    Finished again = Zorhost("--script " + platform::testing::ShellWord(platform::testing::TestDataDir() + "/../demo.zs"), here, here + "/root");
    EXPECT_EQ(0, again.status) << again.out;
    EXPECT_EQ(4u, Count(again.out, "(yes/no; default no)\n> dialog yes\nproject: ")) << again.out;
    EXPECT_TRUE(Has(again.out, "\nThe demonstration session ran to its end")) << again.out;
}

// Control bytes other than tab and line feed, DEL, and FE and FF (which no text of the system's code
// pages holds) are shown as \xNN; printable bytes, a double-byte character's among them, pass.
TEST(EscapingBuffer, ShowsControlBytesAndDelEscaped) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"a~b", "a~b"},
        {"\x7F", "\\x7F"},
        {"\x1F\x01", "\\x1F\\x01"},
        {"x\ty\n", "x\ty\n"},
        {"\x80\x82\xA0\xFC\xFC", "\x80\x82\xA0\xFC\xFC"},
        {"\xFE\xFF", "\\xFE\\xFF"},
    };
    for (const auto& c : cases) {
        std::ostringstream sink;
        host::EscapingBuffer escaping(sink.rdbuf());
        std::ostream out(&escaping);
        out << c.in << std::flush;
        EXPECT_EQ(c.out, sink.str()) << c.in;
    }
}

// Outside a script no line is a dialog's: the dialog is left to the console's typed lines.
TEST(ConsoleDialogLines, OutsideAScriptNoLineIsTakenForADialog) {
    host::StandIn ide;
    std::ostringstream out;
    host::Console console{ide, out};
    std::string command = "unchanged";
    EXPECT_FALSE(console.TakeDialogLine(command));
    EXPECT_EQ("unchanged", command);
    EXPECT_EQ("", out.str());
}

} // namespace console_test
} // namespace
