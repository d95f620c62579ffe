// The command base and its arguments, the parameter-counting base and its messages, through the
// stand-in IDE's command window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/BStr.h"
#include "target/commands/TargetCmd.h"
#include "frame/HostExprService.h"
#include "target/core/tests/TargetTestSupport.h"

namespace {

using Token = std::pair<std::string, int>;

// A command that exposes the tokeniser and the argument loop, and answers with what it was given.
class ProbeCmd : public CCmd {
public:
    // With strip at 0 RunCommand gets the whole line, command word included; with 1 it gets what
    // follows the word. A null abbreviation leaves the command with a single name.
    ProbeCmd(IZComponentHost* host, int strip, const char* name, const char* abbreviation, const char* prompt = nullptr,
             const char* endText = nullptr)
        : CCmd(host, strip, name, abbreviation, prompt, endText) {}
    // The public fields steer the outcome: hr is returned as it stands, enterContinuation goes to
    // the window, and the two answer flags mark the result as pending. The text in *result is
    // given in all these cases, so a late answer is added to it.
    HRESULT RunCommand(const char* line, CString* result, int* continuation) override {
        lines.push_back(line);
        *result = CString("ran:") + line;
        *continuation = enterContinuation;
        if (answerNever) m_nPending = -1;
        if (answerLate) {
            m_nPending = -1;
            // The lambda captures a local copy of the pointer instead of the command. The thread
            // is joined before RunCommand returns, so the sink has to accept a result while the
            // command is still running; m_nPending is set before that.
            IZCmdResultSink* sink = m_pSink;
            std::thread([sink] {
                BSTR text = platform::AnsiToBstr("late answer");
                sink->PutResult(text);
                SysFreeString(text);
            }).join();
        }
        return hr;
    }
    // Works on a writable copy because NextToken moves a char* cursor through the text. kind
    // starts at -1 for each token, so a kind that was not set would show in the comparison.
    std::vector<Token> Tokens(const char* line) {
        std::string copy = line;
        char* cursor = copy.data();
        std::vector<Token> tokens;
        while (*cursor) {
            int kind = -1;
            CString t = NextToken(&cursor, &kind);
            // Trailing blanks give one last empty token with the cursor at the end, which is
            // dropped: "   " yields no tokens. An empty token with text still behind it is kept.
            if (t.IsEmpty() && !*cursor) break;
            tokens.emplace_back(t.GetString(), kind);
        }
        return tokens;
    }
    // Runs the argument loop of the base over a copy of the line and returns how many arguments it
    // accepted. rest receives what stands from the cursor on; it is copied here because the cursor
    // points into a local string.
    int Parse(const char* line, std::vector<CArg*> args, std::string* rest = nullptr) {
        std::string copy = line;
        char* cursor = copy.data();
        // ParseArguments gets no count, so a null pointer ends the array. The vector is passed by
        // value, which keeps this entry out of the caller's list.
        args.push_back(nullptr);
        int n = ParseArguments(&cursor, args.data());
        if (rest) *rest = cursor;
        return n;
    }
    // Number arguments need a service to evaluate their text; this hands out the one the command
    // base holds.
    IZDebuggerService* Debugger() const { return m_pDebugger; }

    std::vector<std::string> lines;
    int enterContinuation = 0;
    bool answerLate = false;
    bool answerNever = false;
    HRESULT hr = S_OK;
};

class CommandFrameworkTest : public targettest::TargetTest {};

TEST_F(CommandFrameworkTest, TokensFollowSpacesQuotesAndBraces) {
    ProbeCmd cmd(&ide.host, 0, "probe", nullptr);
    // Blanks separate, a tab does not. A quoted token keeps its outer quotes, a doubled quote
    // inside becomes one, and the closing quote ends the token even without a blank after it.
    // Braces are dropped and do not nest: "{a{b}c}" ends at the first closing brace, giving "a{b"
    // and then "c}". An open quote or brace runs to the end of the line.
    const struct {
        const char* line;
        std::vector<Token> tokens;
    } cases[] = {
        {"ab  cd", {{"ab", 0}, {"cd", 0}}},
        {"ab\tcd", {{"ab\tcd", 0}}},
        {"\"x\"\"y\" z", {{"\"x\"y\"", 1}, {"z", 0}}},
        {"\"open end", {{"\"open end", 1}}},
        {"\"a b\"c", {{"\"a b\"", 1}, {"c", 0}}},
        {"{a b} c", {{"a b", 0}, {"c", 0}}},
        {"{a{b}c}", {{"a{b", 0}, {"c}", 0}}},
        {"{open end", {{"open end", 0}}},
        {"   ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cmd.Tokens(c.line), c.tokens) << c.line;
}

TEST_F(CommandFrameworkTest, KeywordsMatchExactlyOrByTheLastLeadingPart) {
    // An exact match wins over a leading part: with "ab|abc" the token "ab" gives 0, while "a",
    // which begins both, gives the last one, 1. Case does not matter, and a token longer than the
    // keyword is no match. An optional keyword accepts an empty or unknown word and takes its
    // default index.
    const struct {
        const char* list; // '|' separates the keywords
        const char* token;
        int kind;
        int required;
        BOOL accepted;
        int index;
        ArgError error;
    } cases[] = {
        {"channel", "ch", TokenWord, 1, TRUE, 0, ArgOk},
        {"channel", "CH", TokenWord, 1, TRUE, 0, ArgOk},
        {"channel", "channel", TokenWord, 1, TRUE, 0, ArgOk},
        {"channel", "channels", TokenWord, 1, FALSE, -1, ArgNoSuchKeyword},
        {"ab|abc", "ab", TokenWord, 1, TRUE, 0, ArgOk},
        {"ab|abc", "a", TokenWord, 1, TRUE, 1, ArgOk},
        {"read|write", "", TokenWord, 1, FALSE, -1, ArgMissing},
        {"read|write", "", TokenWord, 0, TRUE, 1, ArgOk},
        {"read|write", "x", TokenWord, 0, TRUE, 1, ArgOk},
        {"read|write", "\"write\"", TokenQuoted, 1, FALSE, -1, ArgNoSuchKeyword},
        {"read|write", "write", TokenExpression, 1, FALSE, -1, ArgMissing},
    };
    for (const auto& c : cases) {
        std::string buffer = c.list;
        for (char& ch : buffer)
            if (ch == '|') ch = '\0';
        // The keyword list ends at an empty keyword. "read|write" becomes read, a null, write and
        // the null added here; the terminator of c_str() then supplies the empty one.
        buffer.push_back('\0');
        // The last argument is the default index, which is why the optional rows of the table
        // expect 1.
        CArgKeyword arg(c.required, buffer.c_str(), 1);
        SCOPED_TRACE(std::string(c.list) + " / " + c.token);
        EXPECT_EQ(arg.Parse(c.token, c.kind), c.accepted);
        EXPECT_EQ(arg.m_nIndex, c.index);
        EXPECT_EQ(arg.m_nError, c.error);
    }
    // An octal escape takes at most three digits, so "\0002" is a null followed by the character
    // 2. Written as "\02" it would be a single control character and the list would fall apart.
    CArgKeyword channels(1, "1\0002\0003\0004\0", 0);
    EXPECT_STREQ(channels.GetKeywordListText(), "(1,2,3,4)");
}

TEST_F(CommandFrameworkTest, NumbersAreEvaluatedByTheHostAndHeldToTheirBounds) {
    ProbeCmd cmd(&ide.host, 0, "probe", nullptr);
    // The arguments below evaluate through this pointer, so the test cannot go on without it.
    ASSERT_NE(cmd.Debugger(), nullptr);
    // Without a radix "10" is read as hexadecimal. Both bounds, 0x10 and 0x30, are inside the
    // range; F and 31 lie one step outside. A number out of range keeps the value read and is not
    // marked as defaulted, whereas text that gives no number leaves the default 0x18 and sets the
    // mark, also when the argument is required and refuses.
    const struct {
        const char* token;
        int kind;
        int required;
        BOOL accepted;
        ULONGLONG value;
        ArgError error;
        int defaulted;
    } cases[] = {
        {"10", TokenWord, 1, TRUE, 0x10, ArgOk, 0},
        {"0x20", TokenWord, 1, TRUE, 0x20, ArgOk, 0},
        {"30", TokenWord, 1, TRUE, 0x30, ArgOk, 0},
        {"F", TokenWord, 1, FALSE, 0xF, ArgOutOfRange, 0},
        {"31", TokenWord, 1, FALSE, 0x31, ArgOutOfRange, 0},
        {"zz", TokenWord, 1, FALSE, 0x18, ArgNotEvaluable, 1},
        {"zz", TokenWord, 0, TRUE, 0x18, ArgOk, 1},
        {"", TokenWord, 1, FALSE, 0x18, ArgMissing, 1},
        {"\"10\"", TokenQuoted, 1, FALSE, 0x18, ArgMissing, 1},
        {"\"10\"", TokenQuoted, 0, TRUE, 0x18, ArgOk, 1},
        {"12", TokenExpression, 1, TRUE, 0x12, ArgOk, 0},
    };
    for (const auto& c : cases) {
        // After the service come default, minimum and maximum, each as a low and a high half: here
        // 0x18, 0x10 and 0x30 with high halves of 0.
        CArgNumberUnsigned arg(c.required, 0, cmd.Debugger(), 0x18, 0, 0x10, 0, 0x30, 0);
        SCOPED_TRACE(c.token);
        EXPECT_EQ(arg.Parse(c.token, c.kind), c.accepted);
        EXPECT_EQ(arg.m_nValue, c.value);
        EXPECT_EQ(arg.m_nError, c.error);
        EXPECT_EQ(arg.m_bDefaulted, c.defaulted);
    }
    // Decimal radix goes through the radix-taking evaluation; 64-bit bounds come in two halves.
    CArgNumberUnsigned decimal(1, 10, cmd.Debugger(), 0, 0, 0, 0, 0xFFFFFFFF, 1);
    EXPECT_TRUE(decimal.Parse("8589934591", TokenWord));
    EXPECT_EQ(decimal.m_nValue, 0x1FFFFFFFFull);
    // The maximum has low half 0xFFFFFFFF and high half 1, which is 0x1FFFFFFFF or 8589934591.
    // This number is one above it, so a comparison of the low halves alone would let it pass.
    EXPECT_FALSE(decimal.Parse("8589934592", TokenWord));
    // Through the expression wrapper when the argument was made with one.
    CHostExprService expressions(&ide.host);
    CArgNumberUnsigned viaWrapper(1, 0, &expressions, 0, 0, 0, 0, 0xFF, 0);
    EXPECT_TRUE(viaWrapper.Parse("0x7F", TokenWord));
    // The wrapper stands in the same constructor place as the debugger service, and the 0x prefix
    // is understood through it too.
    EXPECT_EQ(viaWrapper.m_nValue, 0x7Fu);
}

TEST_F(CommandFrameworkTest, StringsAndExpressionsTakeTheirKinds) {
    CArgString text(0, "dflt");
    EXPECT_TRUE(text.Parse("\"a\"\"b\"", TokenQuoted));
    // The argument stores the token as handed over, outer quotes and doubled quotes included;
    // reducing the doubled ones is the tokeniser's work.
    EXPECT_STREQ(text.m_strValue, "\"a\"\"b\"");
    EXPECT_TRUE(text.Parse("x", TokenExpression));
    // An expression token is no string, so the optional argument falls back to its default. The
    // object is the same as above, so the value of the earlier Parse must be replaced.
    EXPECT_STREQ(text.m_strValue, "dflt");
    EXPECT_EQ(text.m_bDefaulted, 1);
    CArgString required(1, "dflt");
    EXPECT_FALSE(required.Parse("", TokenWord));
    EXPECT_EQ(required.m_nError, ArgMissing);

    CArgExpression expression(0);
    EXPECT_TRUE(expression.Parse("\"q\"", TokenQuoted));
    // An optional expression accepts a quoted token but stores nothing from it. Unlike the string
    // argument it does not mark itself as defaulted, so callers can tell this case only by the
    // empty text.
    EXPECT_STREQ(expression.m_strExpression, "");
    EXPECT_EQ(expression.m_bDefaulted, 0);
    CArgExpression needed(1);
    EXPECT_FALSE(needed.Parse("", TokenWord));
    EXPECT_EQ(needed.m_nError, ArgMissing);
    // The same object refused a token just before; a refusal must not keep it from taking the next
    // one.
    EXPECT_TRUE(needed.Parse("a+1", TokenExpression));
    EXPECT_STREQ(needed.m_strExpression, "a+1");
}

TEST_F(CommandFrameworkTest, ADefaultedArgumentLeavesItsTokenToTheNext) {
    ProbeCmd cmd(&ide.host, 0, "probe", nullptr);
    // The written null and the literal's own terminator together make the empty keyword that ends
    // the list.
    CArgKeyword channel(0, "channel\0", 0);
    CArgNumberUnsigned number(1, 0, cmd.Debugger(), 0, 0, 0, 0, 0xFF, 0);
    CArgKeyword mode(1, "read\0write\0", 0);
    std::string rest;
    // "20" is no keyword: the optional keyword defaults and the number takes "20".
    EXPECT_EQ(cmd.Parse("20 write", {&channel, &number, &mode}, &rest), 3);
    // The count of 3 above includes this defaulted argument: the loop counts what was accepted,
    // not the tokens used, and only two tokens were on the line.
    EXPECT_EQ(channel.m_bDefaulted, 1);
    EXPECT_EQ(number.m_nValue, 0x20u);
    EXPECT_EQ(mode.m_nIndex, 1);
    // A refusal stops the loop and leaves the cursor before the refused token.
    EXPECT_EQ(cmd.Parse("ch 20 sideways more", {&channel, &number, &mode}, &rest), 2);
    // The blank before the word is left too, so the cursor goes back to where it stood before the
    // refused token was read. The 2 counts channel and number, which were accepted before mode
    // refused.
    EXPECT_EQ(rest, " sideways more");
}

TEST_F(CommandFrameworkTest, CommandsAdviseBothFacesForTheirLifeAndAnswerTheirNames) {
    // Drops what the fixture's setup recorded, so that records 0 and 1 below belong to this
    // command.
    ide.host.ClearRecord();
    {
        // Made on the heap because it is deleted below through its CObject base, which a local
        // object would not allow.
        auto* cmd = new ProbeCmd(&ide.host, 0, "probe_command", "pc");
        IZCmdClient2* face = cmd->Face();
        std::vector<host::InterfaceRecord> clients = ide.host.Clients();
        ASSERT_EQ(clients.size(), 2u);
        EXPECT_EQ(clients[0].iid, IID_IZCmdClient);
        EXPECT_EQ(clients[1].iid, IID_IZCmdClient2);
        EXPECT_EQ(clients[0].face, static_cast<IUnknown*>(face));
        // Both interfaces are advised with one and the same pointer, so the host reaches the
        // command through a single face for the old and the new interface.
        EXPECT_EQ(clients[1].face, static_cast<IUnknown*>(face));
        EXPECT_EQ(static_cast<void*>(face), static_cast<void*>(cmd)); // the IDE's face comes first

        void* p = nullptr;
        EXPECT_EQ(face->QueryInterface(IID_IZCmdClient, &p), S_OK);
        EXPECT_EQ(p, static_cast<void*>(face));
        // p still holds the face from the call before, so the null check after this shows that a
        // refused query clears the caller's pointer.
        EXPECT_EQ(face->QueryInterface(IID_IZCommandService, &p), E_NOINTERFACE);
        EXPECT_EQ(p, nullptr);

        std::vector<std::vector<std::string>> names = ide.commandWindow.Commands();
        EXPECT_EQ(names, (std::vector<std::vector<std::string>>{{"probe_command", "pc"}}));
        VARIANT v;
        VariantInit(&v);
        int flag = 0;
        EXPECT_EQ(face->GetCommandNamesEx(&v, &flag), S_OK);
        EXPECT_EQ(flag, -1);
        EXPECT_EQ(v.vt, VT_ARRAY | VT_BSTR);
        // The variant owns an array of strings; clearing it frees the array together with its
        // strings.
        VariantClear(&v);

        delete static_cast<CObject*>(cmd); // as the command clients delete it
    }
    std::vector<host::InterfaceRecord> clients = ide.host.Clients();
    // Withdrawing a face keeps its record and only clears active, so there are still two records
    // after the command is gone.
    ASSERT_EQ(clients.size(), 2u);
    EXPECT_FALSE(clients[0].active);
    EXPECT_FALSE(clients[1].active);
    EXPECT_TRUE(ide.commandWindow.Commands().empty());

    ProbeCmd single(&ide.host, 0, "alone", nullptr);
    EXPECT_EQ(ide.commandWindow.Commands(), (std::vector<std::vector<std::string>>{{"alone"}}));
}

TEST_F(CommandFrameworkTest, TheWindowDispatchesByNameStripsContinuesAndTakesLateResults) {
    ProbeCmd keep(&ide.host, 0, "keep_word", "kw");
    ProbeCmd strip(&ide.host, 1, "strip_word", "sw");
    // The name is matched without regard to case, but the command gets the line as typed: the
    // upper-case "KW" and the two blanks come through unchanged.
    host::CommandReply r = ide.commandWindow.Run("KW a  b");
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.result, "ran:KW a  b");
    r = ide.commandWindow.Run("strip_word a  b");
    EXPECT_EQ(r.result, "ran:a  b");
    ide.commandWindow.Run("sw");
    EXPECT_EQ(strip.lines.back(), ""); // no space: nothing left
    EXPECT_FALSE(ide.commandWindow.Run("unknown").found);

    // A failing command answers its text with the failure.
    keep.hr = E_FAIL;
    r = ide.commandWindow.Run("kw x");
    EXPECT_EQ(r.hr, E_FAIL);
    EXPECT_EQ(r.result, "ran:kw x");
    keep.hr = S_OK;

    // Continuation: the prompt comes back and following lines go to Continue until the end text.
    ProbeCmd multi(&ide.host, 0, "multi", nullptr, "more>", "end");
    // RunCommand passes this 1 on as its continuation, which tells the window to keep the command
    // open for the lines that follow.
    multi.enterContinuation = 1;
    r = ide.commandWindow.Run("multi");
    EXPECT_EQ(r.prompt, "more>");
    EXPECT_EQ(ide.commandWindow.Prompt(), "more>");
    // The line starts with the abbreviation of another command on purpose. While a continuation is
    // open the window does not look up names, so keep still has just its two earlier lines, "KW a
    // b" and "kw x".
    r = ide.commandWindow.Run("kw goes to multi");
    EXPECT_EQ(r.result, "");
    EXPECT_EQ(r.prompt, "more>");
    EXPECT_TRUE(keep.lines.size() == 2u);
    r = ide.commandWindow.Run("end");
    EXPECT_EQ(r.prompt, "");
    EXPECT_EQ(ide.commandWindow.Prompt(), "> ");
    // Only the opening line went through RunCommand; the continued line and the end text did not.
    EXPECT_EQ(multi.lines.size(), 1u);

    // A pending answer arrives through the sink, here from a worker thread.
    keep.answerLate = true;
    r = ide.commandWindow.Run("kw late");
    EXPECT_TRUE(r.pending);
    EXPECT_TRUE(r.late);
    // The text returned by RunCommand comes first and the sink's text is appended without a
    // separator. pending stays true although the answer has come; late tells that it arrived.
    EXPECT_EQ(r.result, "ran:kw latelate answer");

    // A pending answer that never comes ends the wait.
    keep.answerLate = false;
    keep.answerNever = true;
    // Nothing calls the sink in this case, so the second argument limits how long the window
    // waits; the text returned at once is still given.
    r = ide.commandWindow.Run("kw never", 50);
    EXPECT_TRUE(r.pending);
    EXPECT_FALSE(r.late);
    EXPECT_EQ(r.result, "ran:kw never");
}

TEST_F(CommandFrameworkTest, TheRecorderReplaysRecordedLinesThroughTheWindow) {
    ProbeCmd cmd(&ide.host, 0, "record_me", "rm");
    ide.recorder.recording = true;
    ide.commandWindow.Run("rm one");
    // A line that finds no command is not recorded, so this one is absent from the list below.
    ide.commandWindow.Run("nothing here");
    BSTR echoed = platform::AnsiToBstr("record_me two");
    // This adds the line to the recording without running it. The command therefore sees
    // "record_me two" for the first time in the replay.
    ide.recorder.RecordCommand(echoed); // what a component echoes while recording
    SysFreeString(echoed);
    ide.recorder.recording = false;
    ASSERT_EQ(ide.recorder.lines, (std::vector<std::string>{"rm one", "record_me two"}));
    // The live run already left "rm one" in the list; without clearing, the check after the replay
    // would find it twice.
    cmd.lines.clear();
    auto replies = ide.commandWindow.Replay();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(cmd.lines, (std::vector<std::string>{"rm one", "record_me two"}));
    EXPECT_EQ(ide.recorder.lines.size(), 2u); // not recorded again
}

// A parameter-counting command whose body parses the arguments the test gives it.
class CountingCmd : public CTargetCmd {
public:
    // max is the number of parameters the command takes. The syntax text is registered while the
    // command is made and withdrawn in the destructor, so its registration lasts as long as the
    // object.
    CountingCmd(IZComponentHost* host, int max, UINT syntaxId)
        : CTargetCmd(nullptr, max, host, "counting", "cnt", nullptr, nullptr, 0) {
        RegisterSyntaxText(syntaxId);
    }
    ~CountingCmd() override { UnregisterSyntaxTexts(); }
    // ParseParameters splits and counts the line first, so a surplus is refused before an argument
    // is looked at. The arguments then take their parameters in turn, and the first refusal is
    // reported and ends the run. Each way out goes through Finish, which hands the collected text
    // to the result.
    int Execute(const char* line, CString* result) override {
        HRESULT code = ParseParameters(line);
        if (code != 0) {
            ReportArgumentError(code, nullptr, "", 0);
            return Finish(result);
        }
        seen.assign(m_params.begin(), m_params.end());
        for (size_t i = 0; i < args.size(); ++i) {
            // The loop passes no position: CurrentParameter() has to stand on the next parameter
            // after a successful ParseParameter. For "cnt ch x" the first round reads "ch" and the
            // second "x".
            if (ParseParameter(CurrentParameter(), args[i].arg) != 0) {
                ReportArgumentError(reportCode, args[i].arg, args[i].name, args[i].kind);
                return Finish(result);
            }
        }
        // Reached only when nothing was refused; the paths above return without setting success.
        m_hResult = 0;
        return Finish(result);
    }
    // Reports a code with no argument behind it, so the text can come from the code alone.
    void Report(HRESULT code) { ReportArgumentError(code, nullptr, "", 0); }
    CString Output() const { return m_strOutput; }

    struct Param {
        CArg* arg;
        const char* name;
        int kind;
    };
    std::vector<Param> args;
    std::vector<CString> seen;
    // The code given to the report when an argument refuses. Tests change it to reach the wordings
    // that belong to particular codes.
    HRESULT reportCode = kErrInvalidParameter;
};

TEST_F(CommandFrameworkTest, ParametersAreCountedAndSurplusRefused) {
    // With a maximum of 0 a single word is already a surplus. The refusal gives two lines, the one
    // about the count and the one belonging to the code.
    CountingCmd none(&ide.host, 0, 1544);
    host::CommandReply r = ide.commandWindow.Run("cnt x");
    EXPECT_EQ(r.result, "To many parameter\nInvalid parameter\n");
    EXPECT_EQ(r.hr, kCmdLineNotAsWritten); // a failure the IDE tells from a refusal of what was read
    r = ide.commandWindow.Run("counting");
    // The same object was refused just before, so this also shows that neither its text nor its
    // failure is carried into the next run.
    EXPECT_EQ(r.result, "");
    EXPECT_EQ(r.hr, S_OK);
}

TEST_F(CommandFrameworkTest, AtMostTheMaximumOfParametersIsParsed) {
    CountingCmd three(&ide.host, 3, 1543);
    host::CommandReply r = ide.commandWindow.Run("cnt a \"b c\" d");
    EXPECT_EQ(r.hr, S_OK);
    // Quotes stay on the parameter, and one empty entry follows the three that were given.
    EXPECT_EQ(three.seen, (std::vector<CString>{"a", "\"b c\"", "d", ""}));
    three.seen.clear();
    r = ide.commandWindow.Run("cnt a b c d");
    EXPECT_EQ(r.result, "To many parameter\nInvalid parameter\n");
    // The surplus ends Execute before seen is assigned, so nothing is kept from the first three
    // words either.
    EXPECT_TRUE(three.seen.empty());
}

TEST_F(CommandFrameworkTest, RefusalsBecomeTheirMessages) {
    CountingCmd cmd(&ide.host, 2, 1543);
    CArgKeyword channel(1, "channel\0", 0);
    // The default and the maximum are both 0xFFFFFFFF. The text "100000000" is read as
    // hexadecimal, one above that maximum, and so it is refused for its range.
    CArgNumberUnsigned address(1, 0, static_cast<IZDebuggerService*>(&ide.debugger),
                               0xFFFFFFFF, 0, 0, 0, 0xFFFFFFFF, 0);
    CArgKeyword mode(1, "read\0write\0", 0);
    // The wording depends on the kind and the code given to the report, not on the argument's
    // class: the same refused address gives three texts, for unsigned, for signed, and for code
    // 51610 with "ALL". The full text is compared, blanks included, so "H'0 (D'0 )" and "H'0(D'0)"
    // are different results.
    const struct {
        const char* line;
        std::vector<CountingCmd::Param> args;
        HRESULT code;
        const char* text;
        // An argument that refused its word is a line not read as written; a number out of range,
        // or a register the device does not have, is read and refused.
        HRESULT hr = kCmdLineNotAsWritten;
    } cases[] = {
        {"cnt chanel", {{&channel, "channel", ParamKeyword}}, kErrInvalidParameter,
         "Parameter keyword [channel] is a mistake. input keyword (channel)."},
        {"cnt 100000000", {{&address, "address", ParamUnsigned}}, kErrInvalidParameter,
         "Parameter value [address] \"100000000\" must be in range H'0 (D'0 ) to H'ffffffff (D'4294967295 ).", E_FAIL},
        {"cnt 100000000", {{&address, "address", ParamSigned}}, kErrInvalidParameter,
         "Parameter value [address] \"100000000\" must be in range H'0(D'0) to H'ffffffff(D'4294967295).", E_FAIL},
        {"cnt 100000000", {{&address, "address", ParamUnsigned}}, HRESULT(51610),
         "Parameter value [address] \"100000000\" must be ALL or in range H'0(D'0) to H'ffffffff(D'4294967295).",
         E_FAIL},
        {"cnt ??", {{&address, "address", ParamUnsigned}}, kErrInvalidParameter,
         "Parameter value [address] \"??\" is not a value: neither a number (hexadecimal, D'... for decimal) nor a "
         "symbol."},
        {"cnt", {{&mode, "r/w", ParamKeyword}}, kErrInvalidParameter, "Paramater value [r/w] is empty."},
        {"cnt", {{&address, "address", ParamText}}, kErrInvalidParameter, "Paramater value [address] is empty."},
        {"cnt r13", {{&mode, "register", ParamKeyword}}, HRESULT(51609), "Register r13 not found", E_FAIL},
        {"cnt ch x", {{&channel, "channel", ParamKeyword}, {&mode, "r/w", ParamKeyword}}, kErrInvalidParameter,
         "Parameter keyword [r/w] is a mistake. input keyword (read,write)."},
        // A refusal without a text of its own falls back to the code's line.
        {"cnt 5", {{&channel, "channel", ParamUnsigned}}, kErrInvalidParameter, "Invalid parameter\n"},
    };
    // One command and three argument objects serve all rows, so each run must start without text
    // or errors left from the row before.
    for (const auto& c : cases) {
        cmd.args = c.args;
        cmd.reportCode = c.code;
        host::CommandReply r = ide.commandWindow.Run(c.line);
        EXPECT_EQ(r.result, c.text) << c.line;
        EXPECT_EQ(r.hr, c.hr) << c.line;
    }
    cmd.args = {{&channel, "channel", ParamKeyword}, {&mode, "r/w", ParamKeyword}};
    EXPECT_EQ(ide.commandWindow.Run("cnt ch w").hr, S_OK);
    // Leaves the bare "cnt" runs below with no argument to parse, so they end without a refusal of
    // their own.
    cmd.args.clear();

    // A code without a text of its own is printed as a signed decimal: E_FAIL is 0x80004005, which
    // gives -2147467259.
    const struct {
        HRESULT code;
        const char* text;
    } codes[] = {
        {HRESULT(0x80040201), "DLL error\n"},
        {HRESULT(0x80042019), "Invalid parameter\n"},
        {HRESULT(0x80042010), "Invalid address value\n"},
        {HRESULT(0x80042001), "Not currently available\n"},
        {E_FAIL, "UNKNOWN ERROR -2147467259 \n"},
    };
    for (const auto& c : codes) {
        // Called past the window, so the text stays in the command's output until a run hands it
        // over; without the run at the end of the loop the next text would follow on this one.
        cmd.Report(c.code);
        EXPECT_EQ(std::string(cmd.Output()), c.text);
        ide.commandWindow.Run("cnt"); // empties the output
    }
}

TEST_F(CommandFrameworkTest, SyntaxTextsAreRegisteredUnderBothNamesForTheCommandsLife) {
    std::string text;
    {
        CountingCmd none(&ide.host, 0, 1544); // "none" stands for no syntax
        ASSERT_TRUE(ide.commands.Syntax("counting", text));
        EXPECT_EQ(text, "");
        ASSERT_TRUE(ide.commands.Syntax("CNT", text));
        EXPECT_EQ(text, "");
        // The command keeps the text as written, "none"; the empty string seen above is what the
        // registration made of it.
        EXPECT_STREQ(none.SyntaxTexts()[0], "none");
    }
    EXPECT_FALSE(ide.commands.Syntax("counting", text));
    EXPECT_FALSE(ide.commands.Syntax("cnt", text));
    {
        CountingCmd set(&ide.host, 16, 1558);
        ASSERT_TRUE(ide.commands.Syntax("cnt", text));
        // The first 34 characters are exactly this form. The lines after it are checked only
        // through the number of line breaks.
        EXPECT_EQ(text.substr(0, 34), "[<channel>] <option> [<option>...]");
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
    }
    // Without the command service the command works as before.
    ide.host.RemoveService(IID_IZCommandService);
    CountingCmd unregistered(&ide.host, 0, 1544);
    EXPECT_EQ(ide.commandWindow.Run("cnt").hr, S_OK);
    // The two commands above withdrew their texts at the end of their blocks, and this one found
    // no service to register with, so nothing is left.
    EXPECT_EQ(ide.commands.Count(), 0u);
}

} // namespace
