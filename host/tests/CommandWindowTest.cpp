// zorhost's cmd and macro commands over the stand-in's command window, with a command client of
// the test's own.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/Console.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace {

// What "cmd help" says under its list.
const std::string kRadixNote = "Numbers in these lines are hexadecimal (16 is 0x16; D'16 is sixteen), unlike the "
                               "console's own commands, which take C literals.\n";


// Answers "<name>: <line>"; lines containing "bad" fail, those containing "typo" are not read as
// written.
class EchoCommand : public IZCmdClient2 {
public:
    explicit EchoCommand(std::vector<std::string> names) : m_names(std::move(names)) {}
    virtual ~EchoCommand() = default;
    HRESULT QueryInterface(REFIID, void** ppv) override {
        *ppv = this;
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT GetCommandNames(VARIANT* names) override {
        SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(m_names.size()));
        VARIANT* e = nullptr;
        SafeArrayAccessData(psa, reinterpret_cast<void**>(&e));
        for (size_t i = 0; i < m_names.size(); ++i) {
            e[i].vt = VT_BSTR;
            e[i].bstrVal = platform::AnsiToBstr(m_names[i].c_str());
        }
        SafeArrayUnaccessData(psa);
        names->vt = VT_ARRAY | VT_BSTR;
        names->parray = psa;
        return S_OK;
    }
    HRESULT Execute(BSTR line, BSTR* result, BSTR*, VARIANT_BOOL* prompting, VARIANT_BOOL* pending,
                    IZCmdResultSink*) override {
        std::string text = platform::BstrToAnsi(line);
        lines.push_back(text);
        if (said) *said << "said: " << text << "\n"; // as a component writes to the host's output
        *result = platform::AnsiToBstr((m_names[0] + ": " + text + "\n").c_str());
        *prompting = VARIANT_FALSE;
        *pending = VARIANT_FALSE;
        if (text.find("typo") != std::string::npos) return kCmdLineNotAsWritten;
        return text.find("bad") == std::string::npos ? S_OK : E_FAIL;
    }
    HRESULT Abort() override { return S_OK; }
    HRESULT GetCommandNamesEx(VARIANT* names, int* flag) override {
        *flag = 1;
        return GetCommandNames(names);
    }
    std::vector<std::string> lines;
    std::ostream* said = nullptr;

private:
    std::vector<std::string> m_names;
};

// Names its commands in an array whose first index is 1, as a system array may be.
class OneBasedNames : public EchoCommand {
public:
    OneBasedNames() : EchoCommand({"first_one", "fo"}) {}
    HRESULT GetCommandNames(VARIANT* names) override {
        SAFEARRAYBOUND bound{2, 1};
        SAFEARRAY* psa = SafeArrayCreate(VT_BSTR, 1, &bound);
        for (LONG i = 1; i <= 2; ++i) {
            BSTR name = platform::AnsiToBstr(i == 1 ? "first_one" : "fo");
            SafeArrayPutElement(psa, &i, name);
            SysFreeString(name);
        }
        names->vt = VT_ARRAY | VT_BSTR;
        names->parray = psa;
        return S_OK;
    }
};

// Answers pending. "hold" keeps its sink without a result; any other line first hands "stale" to
// every kept sink (a late result of an earlier line), then "fresh" to its own.
class PendingCommand : public EchoCommand {
public:
    PendingCommand() : EchoCommand({"pending_text", "pt"}) {}
    HRESULT Execute(BSTR line, BSTR* result, BSTR*, VARIANT_BOOL* prompting, VARIANT_BOOL* pending,
                    IZCmdResultSink* sink) override {
        const std::string text = platform::BstrToAnsi(line);
        *result = platform::AnsiToBstr("");
        *prompting = VARIANT_FALSE;
        *pending = VARIANT_TRUE;
        if (text.find("hold") != std::string::npos) {
            held.push_back(sink);
            return S_OK;
        }
        BSTR stale = platform::AnsiToBstr("stale\n");
        for (IZCmdResultSink* kept : held)
            kept->PutResult(stale);
        SysFreeString(stale);
        BSTR fresh = platform::AnsiToBstr("fresh\n");
        sink->PutResult(fresh);
        SysFreeString(fresh);
        return S_OK;
    }
    std::vector<IZCmdResultSink*> held;
};

class CommandWindowConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ide.host.AdviseClient(IID_IZCmdClient, &echo);
        ide.host.AdviseClient(IID_IZCmdClient2, &echo);
    }
    std::string Run(const std::string& line, host::Outcome expected) {
        out.str("");
        EXPECT_EQ(expected, console.RunLine(line)) << line;
        return out.str();
    }

    host::StandIn ide;
    std::ostringstream out;
    host::Console console{ide, out};
    EchoCommand echo{{"echo_text", "et"}};
};

TEST_F(CommandWindowConsoleTest, CmdPrintsTheResultAndFailsWithTheCommand) {
    EXPECT_EQ(Run("cmd ET  two words", host::Outcome::Done), "echo_text: ET  two words\n");
    EXPECT_EQ(echo.lines, (std::vector<std::string>{"ET  two words"})); // one face, advised twice, runs once
    std::string failed = Run("cmd et bad", host::Outcome::Failed);
    // The command said what went wrong: no code follows.
    EXPECT_EQ(failed, "echo_text: et bad\n");
    EXPECT_EQ(Run("cmd nosuch x", host::Outcome::Failed), "cmd: no command nosuch\n");
    // Alone or with help, cmd lists the commands the window offers.
    EXPECT_EQ(Run("cmd", host::Outcome::Done), Run("cmd help", host::Outcome::Done));
    // The list ends with how the window reads numbers.
    EXPECT_EQ(Run("cmd help", host::Outcome::Done), "  echo_text (et)\n" + kRadixNote);
    // What a command wrote to the IDE's breakpoint list stands before its result, a line each.
    for (const char* line : {"first\n", "second", ""}) {
        BSTR text = platform::AnsiToBstr(line);
        ide.breakpointList.OutputLine(text);
        SysFreeString(text);
    }
    EXPECT_EQ(Run("cmd et listed", host::Outcome::Done), "first\nsecond\n\necho_text: et listed\n");
    EXPECT_EQ(Run("cmd et again", host::Outcome::Done), "echo_text: et again\n");
    // A command's syntax text stands after its names, its forms on that one line; a command of one name
    // has no brackets.
    EchoCommand solo{{"solo"}};
    ide.host.AdviseClient(IID_IZCmdClient2, &solo);
    BSTR name = platform::AnsiToBstr("ECHO_TEXT"), syntax = platform::AnsiToBstr("ECHO_TEXT <text>\r\n  ECHO_TEXT <a> <b>\n\n");
    ASSERT_EQ(S_OK, ide.commands.RegisterCommandSyntax(name, syntax, 0));
    SysFreeString(name);
    SysFreeString(syntax);
    EXPECT_EQ(Run("cmd help", host::Outcome::Done), "  echo_text (et)  ECHO_TEXT <text> | ECHO_TEXT <a> <b>\n  solo\n" + kRadixNote);
    // Names from an array that starts at 1 are read whole.
    OneBasedNames oneBased;
    ide.host.AdviseClient(IID_IZCmdClient2, &oneBased);
    EXPECT_EQ(Run("cmd help", host::Outcome::Done),
              "  echo_text (et)  ECHO_TEXT <text> | ECHO_TEXT <a> <b>\n  solo\n  first_one (fo)\n" + kRadixNote);
    EXPECT_EQ(Run("cmd fo 1", host::Outcome::Done), "first_one: fo 1\n");
    // A target command of its own named help answers "cmd help"; "cmd" alone still lists.
    EchoCommand help{{"Help"}};
    ide.host.AdviseClient(IID_IZCmdClient2, &help);
    EXPECT_EQ(Run("cmd help", host::Outcome::Done), "Help: help\n");
    EXPECT_EQ(Run("cmd", host::Outcome::Done),
              "  echo_text (et)  ECHO_TEXT <text> | ECHO_TEXT <a> <b>\n  solo\n  first_one (fo)\n  Help\n" + kRadixNote);
}

// Under fails, a command's refusal is the one expected; a line the command could not read as
// written, or a command the window does not have, tried nothing and fails.
TEST_F(CommandWindowConsoleTest, FailsTakesTheCommandsRefusalAndNoLineItCouldNotRead) {
    EXPECT_EQ(Run("fails cmd et bad", host::Outcome::Done), "echo_text: et bad\nfails: refused, as expected\n");
    EXPECT_EQ(Run("fails cmd et typo", host::Outcome::Failed),
              "echo_text: et typo\nfails: the line is not a command as written, so nothing was tried\n");
    EXPECT_EQ(Run("fails cmd nosuch x", host::Outcome::Failed),
              "cmd: no command nosuch\nfails: the line is not a command as written, so nothing was tried\n");
    // Outside fails a line not read as written fails as any other.
    EXPECT_EQ(Run("cmd et typo", host::Outcome::Failed), "echo_text: et typo\n");
}

// Prints a line from a thread of its own while it runs, as the target's background work does, and
// answers in several lines.
class ThreadedOutputCommand : public EchoCommand {
public:
    explicit ThreadedOutputCommand(host::Console& console) : EchoCommand({"threaded"}), m_console(console) {}
    HRESULT Execute(BSTR, BSTR* result, BSTR*, VARIANT_BOOL* prompting, VARIANT_BOOL* pending,
                    IZCmdResultSink*) override {
        std::thread([this] { m_console.PrintAbovePrompt(" Flash memory writing ... "); }).join();
        *result = platform::AnsiToBstr("row 1\nrow 2\n");
        *prompting = VARIANT_FALSE;
        *pending = VARIANT_FALSE;
        return S_OK;
    }

private:
    host::Console& m_console;
};

// A command's answer is written whole: what another thread prints while the command runs comes
// under it, before the next line; what it prints while no command runs comes at once.
TEST_F(CommandWindowConsoleTest, AnotherThreadsLineComesUnderTheWholeAnswer) {
    ThreadedOutputCommand threaded(console);
    ide.host.AdviseClient(IID_IZCmdClient2, &threaded);
    std::istringstream script("cmd threaded\necho next\n");
    EXPECT_EQ(0, console.Run(script, true));
    EXPECT_EQ(out.str(), "> cmd threaded\nrow 1\nrow 2\n Flash memory writing ... \n> echo next\nnext\n");
    out.str("");
    std::thread([this] { console.PrintAbovePrompt("between"); }).join();
    EXPECT_EQ(out.str(), "between\n");
}

TEST_F(CommandWindowConsoleTest, AMacroRecordsCommandLinesAndPlaysThemBack) {
    EXPECT_EQ(Run("macro record", host::Outcome::Done), "macro: recording\n");
    Run("cmd et first", host::Outcome::Done);
    Run("echo not a command line", host::Outcome::Done);
    Run("cmd echo_text second", host::Outcome::Done);
    EXPECT_EQ(Run("macro stop", host::Outcome::Done), "macro: 2 line(s) recorded\n");
    Run("cmd et after", host::Outcome::Done);
    EXPECT_EQ(Run("macro list", host::Outcome::Done), "et first\necho_text second\n");
    echo.lines.clear();
    // What a line's command prints while it runs stands under that line.
    echo.said = &out;
    EXPECT_EQ(Run("macro play", host::Outcome::Done),
              "macro> et first\nsaid: et first\necho_text: et first\n"
              "macro> echo_text second\nsaid: echo_text second\necho_text: echo_text second\n");
    echo.said = nullptr;
    EXPECT_EQ(echo.lines, (std::vector<std::string>{"et first", "echo_text second"}));

    // A failing line ends the replay.
    ide.recorder.lines = {"et bad one", "et never"};
    echo.lines.clear();
    Run("macro play", host::Outcome::Failed);
    EXPECT_EQ(echo.lines, (std::vector<std::string>{"et bad one"}));
    // So does a line no command answers.
    ide.recorder.lines = {"nosuch x", "et never"};
    echo.lines.clear();
    EXPECT_EQ(Run("macro play", host::Outcome::Failed), "macro> nosuch x\ncmd: no command nosuch\n");
    EXPECT_TRUE(echo.lines.empty());
    // A new recording starts empty.
    Run("macro record", host::Outcome::Done);
    EXPECT_EQ(Run("macro stop", host::Outcome::Done), "macro: 0 line(s) recorded\n");
    EXPECT_EQ(Run("macro list", host::Outcome::Done), "");
}

// A name keeps the syntax text registered last, in any case; only the text it holds withdraws it.
TEST(CommandService, ANameKeepsItsLastSyntaxUntilThatIsWithdrawn) {
    host::CommandService service;
    auto call = [](auto method, const char* name, const char* syntax) {
        BSTR n = platform::AnsiToBstr(name), s = platform::AnsiToBstr(syntax);
        const HRESULT hr = method(n, s);
        SysFreeString(n);
        SysFreeString(s);
        return hr;
    };
    auto add = [&](BSTR n, BSTR s) { return service.RegisterCommandSyntax(n, s, 0); };
    auto remove = [&](BSTR n, BSTR s) { return service.UnregisterCommandSyntax(n, s); };
    EXPECT_EQ(S_OK, call(add, "MEMory", "MEMORY <address>"));
    EXPECT_EQ(S_OK, call(add, "memory", "MEMORY <address> <length>"));
    EXPECT_EQ(S_OK, call(add, "go", "GO"));
    EXPECT_EQ(2u, service.Count());
    std::string text;
    ASSERT_TRUE(service.Syntax("Memory", text));
    EXPECT_EQ("MEMORY <address> <length>", text);
    EXPECT_EQ(S_FALSE, call(remove, "memory", "MEMORY <address>"));
    EXPECT_EQ(S_FALSE, call(remove, "step", "STEP"));
    EXPECT_TRUE(service.Syntax("memory", text));
    EXPECT_EQ(S_OK, call(remove, "MEMORY", "MEMORY <address> <length>"));
    EXPECT_FALSE(service.Syntax("memory", text));
    EXPECT_EQ(1u, service.Count());
}

// A result that comes after the window stopped waiting for it goes to its own line's sink, never to
// a later line.
TEST(CommandWindowSinks, ALateResultIsNotTakenForALaterLine) {
    host::StandIn ide;
    PendingCommand command;
    ide.host.AdviseClient(IID_IZCmdClient2, &command);
    const host::CommandReply given_up = ide.commandWindow.Run("pt hold", 20);
    EXPECT_TRUE(given_up.pending);
    EXPECT_FALSE(given_up.late);
    const host::CommandReply next = ide.commandWindow.Run("pt now", 2000);
    EXPECT_TRUE(next.late);
    EXPECT_EQ("fresh\n", next.result);
}

// Names as an array of texts. Its first line asks for more: the window shows its prompt and gives
// it the next line whatever that line's first word, then the usual prompt is back.
class AskingCommand : public EchoCommand {
public:
    AskingCommand() : EchoCommand({"ask_value"}) {}
    HRESULT GetCommandNames(VARIANT* names) override {
        SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 2);
        BSTR* e = nullptr;
        SafeArrayAccessData(psa, reinterpret_cast<void**>(&e));
        e[0] = platform::AnsiToBstr("ask_value");
        e[1] = platform::AnsiToBstr("av");
        SafeArrayUnaccessData(psa);
        names->vt = VT_ARRAY | VT_BSTR;
        names->parray = psa;
        return S_OK;
    }
    HRESULT Execute(BSTR line, BSTR* result, BSTR* prompt, VARIANT_BOOL* prompting, VARIANT_BOOL* pending,
                    IZCmdResultSink*) override {
        lines.push_back(platform::BstrToAnsi(line));
        const bool asks = lines.size() == 1;
        *result = platform::AnsiToBstr(asks ? "" : "taken\n");
        *prompt = asks ? platform::AnsiToBstr("value? ") : nullptr;
        *prompting = asks ? VARIANT_TRUE : VARIANT_FALSE;
        *pending = VARIANT_FALSE;
        return S_OK;
    }
};

TEST(CommandWindowPrompt, ACommandThatAsksForMoreTakesTheNextLine) {
    host::StandIn ide;
    AskingCommand asking;
    ide.host.AdviseClient(IID_IZCmdClient2, &asking);
    std::ostringstream out;
    host::Console console(ide, out);
    EXPECT_EQ(host::Outcome::Done, console.RunLine("cmd help"));
    EXPECT_EQ("  ask_value (av)\n" + kRadixNote, out.str());
    out.str("");
    EXPECT_EQ(host::Outcome::Done, console.RunLine("cmd av"));
    EXPECT_EQ("value? ", out.str());
    EXPECT_EQ("value? ", ide.commandWindow.Prompt());
    out.str("");
    EXPECT_EQ(host::Outcome::Done, console.RunLine("cmd 42"));
    EXPECT_EQ("taken\n", out.str());
    EXPECT_EQ("> ", ide.commandWindow.Prompt());
    EXPECT_EQ((std::vector<std::string>{"av", "42"}), asking.lines);
}

} // namespace
