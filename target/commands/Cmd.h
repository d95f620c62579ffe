#pragma once
// The base of every command of the IDE's command window. The IDE holds the IZCmdClient2 face (the
// object's address); the command clients hold the CObject face and delete commands through it.
// Construction advises the command to the host under both client ids, destruction withdraws it.
#include "platform/afx/Coll.h"
#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/ide/CommandClient.h"
#include "platform/ide/Services.h"

class CArg;
class CHostExprService;

class CCmd : public IZCmdClient2, public CObject {
public:
    // A null abbreviation gives a single name; a null prompt or end text an empty one.
    CCmd(IZComponentHost* host, int strip, const char* name, const char* abbreviation, const char* prompt,
         const char* endText);
    ~CCmd() override;
    CCmd(const CCmd&) = delete;
    CCmd& operator=(const CCmd&) = delete;

    // IUnknown: no reference counting, the command client owns the object.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    // IZCmdClient, IZCmdClient2
    HRESULT GetCommandNames(VARIANT* names) override;
    HRESULT Execute(BSTR line, BSTR* result, BSTR* prompt, VARIANT_BOOL* prompting, VARIANT_BOOL* pending,
                    IZCmdResultSink* sink) override;
    HRESULT Abort() override { return S_OK; }
    HRESULT GetCommandNamesEx(VARIANT* names, int* namesFlag) override;

    // The command body, and the handler of continuation lines.
    virtual HRESULT RunCommand(const char* line, CString* result, int* continuation) = 0;
    virtual HRESULT Continue(const char* line, CString* result, int* continuation);

    IZCmdClient2* Face() { return this; }
    const CStringArray& Names() const { return m_names; }

protected:
    // The next token from the cursor; the cursor ends just behind it.
    CString NextToken(char** cursor, int* kind);
    // Offers tokens to the arguments of a null-terminated list in turn; answers how many accepted.
    // The cursor ends behind the last token consumed (a defaulted argument consumes nothing).
    int ParseArguments(char** cursor, CArg* const* list);
    static BOOL IsBlank(const char* text);
    // The line is not written as the command takes it: its failure is answered kCmdLineNotAsWritten.
    void NotAsWritten() { m_bNotAsWritten = true; }
    // The same for an argument that refused its word, unless it read a number it cannot take (that
    // is the command's refusal of the value, as for any other refusal).
    void NotAsWritten(const CArg& arg);
    // The line read as written after all: what it asked is refused as the command's refusal.
    void ReadAsWritten() { m_bNotAsWritten = false; }

    int m_bStrip;
    CString m_strPrompt;
    CString m_strEnd;
    IZDebuggerService* m_pDebugger = nullptr;
    CHostExprService* m_pExpr = nullptr;
    int m_bContinuation = 0;
    short m_nPending = 0; // -1: the result will come through the sink
    IZCmdResultSink* m_pSink = nullptr;
    IZComponentHost* m_pHost;
    int m_nNamesFlag = -1;
    CStringArray m_names;

private:
    bool m_bNotAsWritten = false;
};
