/*
 * Carries one command-window line from the host to a command body and brings its answer back.
 * Execute drops the command word, calls the derived RunCommand, and sends later lines to Continue
 * for as long as the continuation flag stays set. A body cuts its line with ParseArguments, which
 * draws tokens from NextToken and leaves the cursor in front of a word that was refused.
 * NotAsWritten raises a flag that Execute clears before the body runs and reads after it.
 */
#include "target/commands/Cmd.h"

#include <cstring>
#include <string>

#include "platform/com/BStr.h"
#include "target/commands/Arg.h"
#include "common/ComUtils.h"
#include "frame/HostExprService.h"

CCmd::CCmd(IZComponentHost* host, int strip, const char* name, const char* abbreviation, const char* prompt,
           const char* endText)
    : m_bStrip(strip), m_strPrompt(prompt), m_strEnd(endText), m_pHost(host) {
    // The order counts: index 0 is the full name and index 1 the abbreviation, here and in the
    // list given to the host.
    m_names.Add(CString(name));
    if (abbreviation) m_names.Add(CString(abbreviation));
    m_pHost->AdviseClient(IID_IZCmdClient, static_cast<IZCmdClient2*>(this));
    m_pHost->AdviseClient(IID_IZCmdClient2, static_cast<IZCmdClient2*>(this));
    // The result of GetService is not looked at; p starts as null so that a call that writes
    // nothing leaves m_pDebugger null.
    void* p = nullptr;
    m_pHost->GetService(IID_IZDebuggerService, &p);
    m_pDebugger = static_cast<IZDebuggerService*>(p);
    m_pExpr = new CHostExprService(m_pHost);
}

CCmd::~CCmd() {
    delete m_pExpr;
    // The same interface pointer as in the constructor has to be passed. The host must therefore
    // outlive the command.
    m_pHost->UnadviseClient(IID_IZCmdClient, static_cast<IZCmdClient2*>(this));
    m_pHost->UnadviseClient(IID_IZCmdClient2, static_cast<IZCmdClient2*>(this));
}

HRESULT CCmd::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IZCmdClient || riid == IID_IZCmdClient2) {
        *ppv = static_cast<IZCmdClient2*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CCmd::GetCommandNames(VARIANT* names) {
    CStringList list;
    for (int i = 0; i < m_names.GetSize(); ++i)
        list.AddTail(m_names[i]);
    CComUtils::StringListToVariantEx(&list, names);
    return S_OK;
}

HRESULT CCmd::GetCommandNamesEx(VARIANT* names, int* namesFlag) {
    GetCommandNames(names);
    *namesFlag = m_nNamesFlag;
    return S_OK;
}

HRESULT CCmd::Execute(BSTR line, BSTR* result, BSTR* prompt, VARIANT_BOOL* prompting, VARIANT_BOOL* pending,
                      IZCmdResultSink* sink) {
    std::string text = platform::BstrToAnsi(line);
    CString answer;
    // The state of the previous line is cleared first, because one command object serves many
    // lines and the body reports through these members.
    m_nPending = 0;
    m_pSink = sink;
    m_bNotAsWritten = false;
    HRESULT hr;
    if (m_bContinuation) {
        hr = Continue(text.c_str(), &answer, &m_bContinuation);
    } else {
        if (m_bStrip) {
            // Cuts behind the first space: "bcs channel 1" becomes "channel 1", and a bare "bcs"
            // becomes an empty text.
            const size_t space = text.find(' ');
            text = space == std::string::npos ? std::string() : text.substr(space + 1);
        }
        hr = RunCommand(text.c_str(), &answer, &m_bContinuation);
    }
    *result = platform::AnsiToBstr(answer);
    // The prompt is written just when another line is wanted, so the caller may read it only if
    // prompting is true.
    if (m_bContinuation) {
        *prompt = platform::AnsiToBstr(m_strPrompt);
        *prompting = VARIANT_TRUE;
    } else {
        *prompting = VARIANT_FALSE;
    }
    *pending = m_nPending;
    // The flag matters on failure alone: a body that succeeds keeps its own code even if an
    // argument was marked on the way.
    return FAILED(hr) && m_bNotAsWritten ? kCmdLineNotAsWritten : hr;
}

// Swallows lines until one equals the end text exactly, with case and blanks counting. With an
// empty end text an empty line ends the input.
HRESULT CCmd::Continue(const char* line, CString* /*result*/, int* continuation) {
    *continuation = std::strcmp(line, m_strEnd) != 0 ? 1 : 0;
    return S_OK;
}

CString CCmd::NextToken(char** cursor, int* kind) {
    char* p = *cursor;
    while (*p == ' ')
        ++p;
    std::string token;
    *kind = TokenWord;
    if (*p == '"') {
        *kind = TokenQuoted;
        // The token keeps its outer quotes, and a doubled quote inside stands for one: "a ""b"""
        // is handed on as "a "b"".
        token += *p++;
        while (*p) {
            if (*p == '"') {
                if (p[1] == '"') {
                    token += '"';
                    p += 2;
                    continue;
                }
                token += *p++;
                break;
            }
            token += *p++;
        }
    } else if (*p == '{') {
        // Braces group words and are dropped: {a b} gives a b, still of kind TokenWord. They do
        // not nest, as the first closing brace ends the token.
        ++p;
        while (*p && *p != '}')
            token += *p++;
        if (*p == '}') ++p;
    } else {
        while (*p && *p != ' ')
            token += *p++;
    }
    *cursor = p;
    return CString(token.c_str());
}

int CCmd::ParseArguments(char** cursor, CArg* const* list) {
    int accepted = 0;
    for (CArg* const* arg = list; *arg; ++arg) {
        char* before = *cursor;
        int kind = TokenWord;
        CString token = NextToken(cursor, &kind);
        // A refused word is given back whole, so the caller can offer it to another argument or
        // test whether anything was left.
        if (!(*arg)->Parse(token, kind)) {
            *cursor = before;
            break;
        }
        ++accepted;
        // A defaulted argument counts as accepted but gives its word back, so the next argument in
        // the list is offered the same word.
        if ((*arg)->m_bDefaulted) *cursor = before;
    }
    return accepted;
}

void CCmd::NotAsWritten(const CArg& arg) {
    if (arg.m_nError != ArgOutOfRange) NotAsWritten();
}

BOOL CCmd::IsBlank(const char* text) {
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t') return FALSE;
    return TRUE;
}
