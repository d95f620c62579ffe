// Fuzz entry over the lines of the IDE's command window as every command of the target reads them:
// the tokeniser and the argument family, through a command's Execute as the IDE calls it.
#include <string>

#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "host/StandIn.h"
#include "platform/com/BStr.h"
#include "target/commands/Arg.h"
#include "target/commands/Cmd.h"

namespace fuzz {
namespace {

// A command with one argument of each kind, read as the target's commands read theirs; its
// continuation reads the next line the same way.
class ProbeCommand : public CCmd {
public:
    explicit ProbeCommand(IZComponentHost* host) : CCmd(host, 1, "probe", "pr", ">", "end") {}

    HRESULT RunCommand(const char* line, CString* result, int* continuation) override {
        CString copy = line;
        char* cursor = copy.GetBuffer();
        int kind = 0;
        for (int i = 0; i < 64; ++i) {
            char* before = cursor;
            CString token = NextToken(&cursor, &kind);
            if (token.IsEmpty() && cursor == before) break;
        }
        copy.ReleaseBuffer();
        copy = line;
        cursor = copy.GetBuffer();
        CArgNumberUnsigned address(1, 16, m_pExpr, 0, 0, 0, 0, 0xFFFFFFFF, 0);
        CArgNumberUnsigned count(0, 0, m_pDebugger, 1, 0, 1, 0, 0x100, 0);
        CArgKeyword mode(0, "ON\0OFF\0TOGGLE\0\0", 1);
        CArgString text(0, "default");
        CArgExpression expression(0);
        CArg* const args[] = {&address, &count, &mode, &text, &expression, nullptr};
        int taken = ParseArguments(&cursor, args);
        copy.ReleaseBuffer();
        result->Format("%d %s", taken, mode.GetKeywordListText().GetString());
        *continuation = taken == 0 ? 1 : 0;
        return S_OK;
    }
};

} // namespace

int CommandLines(const uint8_t* data, size_t size) {
    static host::StandIn* ide = new host::StandIn; // the IDE stays for every input
    ProbeCommand command(&ide->host);
    std::string all(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (int lines = 0; lines < 8 && start <= all.size(); ++lines) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        line = line.substr(0, line.find('\0'));
        BSTR text = platform::AnsiToBstr(line.c_str());
        BSTR result = nullptr, prompt = nullptr;
        VARIANT_BOOL prompting = VARIANT_FALSE, pending = VARIANT_FALSE;
        command.Face()->Execute(text, &result, &prompt, &prompting, &pending, nullptr);
        SysFreeString(text);
        SysFreeString(result);
        SysFreeString(prompt);
        start = end + 1;
    }
    return 0;
}

} // namespace fuzz
