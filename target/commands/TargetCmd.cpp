/*
 * Carries a target command from the typed line to its result and its messages. RunCommand calls
 * the derived command's Execute, and the parsing here works in two stages: ParseParameters splits
 * the line into plain words, then ParseParameter evaluates one word against a typed argument and
 * moves the parameter index on. ReportArgumentError turns a failure into output text, using the
 * argument's error state first and the result code as the fallback. The rest registers the
 * command's syntax texts with the IDE's command service and withdraws them again.
 */
#include "target/commands/TargetCmd.h"

#include <memory>
#include <string>

#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/com/BStr.h"
#include "target/base/TargetAccess.h"
#include "target/commands/CommandTexts.h"
#include "target/commands/StatusPages.h"

namespace {

constexpr UINT kTextRangeHex = 51610;
constexpr UINT kTextRangeUnsigned = 51600;
constexpr UINT kTextRangeSigned = 51608;
constexpr UINT kTextEmpty = 51603; // 51603 to 51606, one per parameter kind
constexpr UINT kTextNoRegister = 51609;

// The module state must be switched before the resource handle is fetched, so that the string
// comes from this module's table and not from that of the calling program.
CString LoadText(UINT id) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString text;
    platform::LoadResourceString(AfxGetResourceHandle(), id, text);
    return text;
}

// The arguments go through a variable argument list, so their number, order and types must fit the
// format in the string table. An empty format gives an empty text, which makes ReportArgumentError
// fall back to the result code.
CString FormatText(UINT id, auto... args) {
    const CString format = LoadCommandFormat(id);
    CString text;
    if (!format.IsEmpty()) text.Format(format.GetString(), args...);
    return text;
}

// Gives the variable argument list exactly the type that an "ll" conversion reads, whatever type
// ULONGLONG stands for.
unsigned long long ULL(ULONGLONG v) {
    return v;
}

const char* ResultCodeText(HRESULT code) {
    switch (static_cast<DWORD>(code)) {
    case 0x80040201: return "DLL error\n";
    case 0x80042019: return "Invalid parameter\n";
    case 0x80042010: return "Invalid address value\n";
    case 0x80042001: return "Not currently available\n";
    default: return nullptr;
    }
}

} // namespace

// The string table writes 64-bit conversions with the "I64" size prefix; the C library reads "ll".
CString LoadCommandFormat(UINT id) {
    // For example "%I64X" becomes "%llX". The prefix is matched directly behind the percent sign,
    // and the search goes on from the replaced place until none is left.
    std::string format = LoadText(id).GetString();
    for (size_t at = format.find("%I64"); at != std::string::npos; at = format.find("%I64", at))
        format.replace(at, 4, "%ll");
    return CString(format.c_str());
}

CTargetCmd::CTargetCmd(CEmulatorTargetCmds* owner, int maxParameters, IZComponentHost* host, const char* name,
                       const char* abbreviation, const char* prompt, const char* endText, int strip)
    : CCmd(host, strip, name, abbreviation, prompt, endText), m_pOwner(owner),
      m_params(static_cast<size_t>(maxParameters) + 1), m_nMaxParams(maxParameters) {
    m_nNamesFlag = 1;
}

// Sets a flag and stops nothing by itself; a long-running command has to look at it.
// ParseParameters clears it for the next line.
HRESULT CTargetCmd::Abort() {
    m_bAbort = 1;
    return S_OK;
}

// Failure is the preset, so Execute must set m_hResult to 0 for the line to succeed. The caller
// sees only S_OK or E_FAIL; the exact code stays in m_hResult, and Execute's own return value goes
// out as the continuation.
HRESULT CTargetCmd::RunCommand(const char* line, CString* result, int* continuation) {
    m_hResult = E_FAIL;
    *continuation = Execute(line, result);
    return m_hResult == 0 ? S_OK : E_FAIL;
}

// Clears the output and the abort flag, so it must run before the command appends any message for
// the line. The words in m_params are replaced only when the line is accepted; after an error
// return they are still those of an earlier line.
HRESULT CTargetCmd::ParseParameters(const char* line) {
    m_nParamIndex = 0;
    m_strOutput.Empty();
    m_bAbort = 0;
    // One slot is for the first word of the line, which is dropped, and one is for a word too
    // many. With a maximum of 2 there are 4 slots: a first word and two parameters leave the last
    // slot empty, a third parameter fills it and the line is refused.
    const int count = m_nMaxParams + 2;
    std::vector<std::unique_ptr<CArgString>> args;
    std::vector<CArg*> list;
    for (int i = 0; i < count; ++i) {
        args.push_back(std::make_unique<CArgString>(0, ""));
        list.push_back(args.back().get());
    }
    list.push_back(nullptr);
    // The parser advances a writable cursor, so it works on a copy that must live until the
    // parsing is done.
    std::string copy = line ? line : "";
    char* cursor = copy.data();
    if (ParseArguments(&cursor, list.data()) < count) return kErrInvalidParameter;
    if (!args[static_cast<size_t>(count) - 1]->m_strValue.IsEmpty()) {
        AppendOutput("To many parameter\n");
        return kErrInvalidParameter;
    }
    // Shifts the words down by one, past the first word. The last element of m_params receives the
    // slot just found empty, so it marks the end of the parameters.
    for (int i = 0; i <= m_nMaxParams; ++i)
        m_params[static_cast<size_t>(i)] = args[static_cast<size_t>(i) + 1]->m_strValue;
    return 0;
}

// The index moves on only when the argument took the word. If it fell back to its default,
// CurrentParameter still returns the same word and the next argument can try it.
HRESULT CTargetCmd::ParseParameter(const CString& text, CArg* arg) {
    std::string copy = text.GetString();
    char* cursor = copy.data();
    CArg* list[] = {arg, nullptr};
    if (ParseArguments(&cursor, list) != 1) return kErrDll;
    if (!arg->m_bDefaulted) ++m_nParamIndex;
    return 0;
}

void CTargetCmd::ReportArgumentError(HRESULT code, CArg* arg, const char* name, int kind) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // An invalid parameter is a line not written as the command takes it, unless the argument read a
    // number it cannot take.
    if (code == kErrInvalidParameter) arg ? NotAsWritten(*arg) : NotAsWritten();
    // An empty text from here on means that no specific message was found, and the result code
    // decides at the end.
    CString text;
    if (arg) {
        auto* number = dynamic_cast<CArgNumberUnsigned*>(arg);
        const ULONGLONG low = number ? number->m_nMin : 0;
        const ULONGLONG high = number ? number->m_nMax : 0;
        const char* argText = arg->m_strText.GetString();
        switch (arg->m_nError) {
        case ArgNotEvaluable:
            // A word that is no value at all is not out of any range.
            if (kind == ParamUnsigned || kind == ParamSigned) {
                text.Format("Parameter value [%s] \"%s\" is not a value: neither a number (hexadecimal, D'... for "
                            "decimal) nor a symbol.",
                            name, argText);
                break;
            }
            // The other kinds match none of the branches below when the word is not evaluable, so
            // their text stays empty.
            [[fallthrough]];
        // The code may also be a string id that selects the wording: 51610 asks for the
        // hexadecimal range text, and otherwise the kind chooses. A range applies only to an
        // unsigned number argument; for others both limits are 0.
        case ArgOutOfRange:
            if (arg->m_nError == ArgOutOfRange && code == static_cast<HRESULT>(kTextRangeHex))
                text = FormatText(kTextRangeHex, name, argText, ULL(low), ULL(low), ULL(high), ULL(high));
            else if (kind == ParamUnsigned)
                text = FormatText(kTextRangeUnsigned, name, argText, ULL(low), ULL(low), ULL(high), ULL(high));
            else if (kind == ParamSigned)
                text = FormatText(kTextRangeSigned, name, argText, ULL(low), ULL(low), ULL(high), ULL(high));
            break;
        case ArgMissing:
            // The kind is added to the first id, so the order of the kinds must follow that of the
            // four texts.
            if (kind >= ParamUnsigned && kind <= ParamText) text = FormatText(kTextEmpty + UINT(kind), name);
            break;
        case ArgNoSuchKeyword:
            if (code == static_cast<HRESULT>(kTextNoRegister)) {
                text = FormatText(kTextNoRegister, argText);
            } else if (kind == ParamKeyword) {
                auto* keyword = dynamic_cast<CArgKeyword*>(arg);
                CString list = keyword ? keyword->GetKeywordListText() : CString();
                text = FormatText(kTextBadKeyword, name, list.GetString());
            }
            break;
        default: break;
        }
    }
    if (text.IsEmpty() && code == kTargetErrNotNow && TargetRunning()) {
        // What a running program keeps from the command is said as such, with what to do.
        text = "Not currently available: the program is running; halt it first\n";
    } else if (text.IsEmpty()) {
        // A known code gets its fixed text. Others are shown as a signed 32-bit number, so
        // 0x80004005 appears as -2147467259.
        if (const char* fixed = ResultCodeText(code))
            text = fixed;
        else
            text.Format("UNKNOWN ERROR %ld \n", static_cast<long>(static_cast<int32_t>(code)));
    }
    AppendOutput(text);
}

// Hands name and syntax to the command service as BSTRs; "none" stands for an empty syntax text.
template <class Call> void CallCommandService(IZComponentHost* host, const char* name, const char* syntax, Call call) {
    // Stays null when the host has no command service, and the registration is then skipped
    // silently.
    void* p = nullptr;
    host->GetService(IID_IZCommandService, &p);
    auto* service = static_cast<IZCommandService*>(p);
    if (!service || !name) return;
    BSTR bName = platform::AnsiToBstr(name);
    BSTR bSyntax = platform::AnsiToBstr(CString(syntax) == "none" ? "" : syntax);
    call(service, bName, bSyntax);
    // Both strings belong to this function and are valid for the service only during the call.
    SysFreeString(bName);
    SysFreeString(bSyntax);
}

void CTargetCmd::RegisterSyntax(const char* name, const char* syntax, int isAbbreviation) {
    CallCommandService(m_pHost, name, syntax, [&](IZCommandService* service, BSTR n, BSTR t) {
        service->RegisterCommandSyntax(n, t, isAbbreviation);
    });
}

void CTargetCmd::UnregisterSyntax(const char* name, const char* syntax) {
    CallCommandService(m_pHost, name, syntax,
                       [](IZCommandService* service, BSTR n, BSTR t) { service->UnregisterCommandSyntax(n, t); });
}

void CTargetCmd::RegisterSyntaxText(UINT stringId) {
    RegisterSyntaxTexts({stringId});
}

// The new texts join those already in m_syntax, and the whole list is registered as one text,
// first under the name and then, if there is one, under the abbreviation.
void CTargetCmd::RegisterSyntaxTexts(std::initializer_list<UINT> stringIds) {
    for (UINT id : stringIds)
        m_syntax.Add(LoadText(id));
    const CString joined = JoinedSyntax();
    RegisterSyntax(m_names[0], joined, 0);
    if (m_names.GetSize() > 1) RegisterSyntax(m_names[1], joined, 1);
}

CString CTargetCmd::JoinedSyntax() const {
    CString joined;
    for (int i = 0; i < m_syntax.GetSize(); ++i) {
        if (i) joined += "\n";
        joined += m_syntax[i];
    }
    return joined;
}

// Rebuilds the joined text from m_syntax to name what is withdrawn, so the list may be emptied
// only afterwards. With the list empty a second call does nothing.
void CTargetCmd::UnregisterSyntaxTexts() {
    if (m_syntax.GetSize() == 0) return;
    const CString joined = JoinedSyntax();
    UnregisterSyntax(m_names[0], joined);
    if (m_names.GetSize() > 1) UnregisterSyntax(m_names[1], joined);
    m_syntax.RemoveAll();
}

// An index outside the slots gives a shared empty string, so the reference is valid in every case.
// A caller sees an empty text once the parameters are used up.
const CString& CTargetCmd::CurrentParameter() const {
    static const CString kNone;
    if (m_nParamIndex < 0 || m_nParamIndex > m_nMaxParams) return kNone;
    return m_params[static_cast<size_t>(m_nParamIndex)];
}
