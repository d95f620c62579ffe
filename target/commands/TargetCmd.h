#pragma once
// The base of the target's commands that count their parameters: the line is split into at most a
// fixed number of parameter texts, refusals become message lines of one output text, and each
// command's syntax text is registered with the IDE's command service under both of its names.
#include <initializer_list>
#include <vector>

#include "target/commands/Arg.h"
#include "target/commands/Cmd.h"

class CEmulatorTargetCmds;

// How ReportArgumentError words a refusal.
enum ParameterKind {
    ParamUnsigned = 0,
    ParamSigned = 1,
    ParamKeyword = 2,
    ParamText = 3,
};

inline constexpr HRESULT kErrInvalidParameter = static_cast<HRESULT>(0x80042019);
inline constexpr HRESULT kErrDll = static_cast<HRESULT>(0x80040201);

// A text of the component's string table as a C format: the "I64" size prefix becomes "ll".
CString LoadCommandFormat(UINT id);

class CTargetCmd : public CCmd {
public:
    // Commands of this system pass no prompt and no end text.
    CTargetCmd(CEmulatorTargetCmds* owner, int maxParameters, IZComponentHost* host, const char* name,
               const char* abbreviation, const char* prompt, const char* endText, int strip);
    ~CTargetCmd() override = default;

    using CCmd::Execute;
    HRESULT Abort() override;
    HRESULT RunCommand(const char* line, CString* result, int* continuation) override;
    // The command body; answers the continuation flag.
    virtual int Execute(const char* line, CString* result) = 0;
    virtual void CreateArguments() {}
    virtual void DeleteArguments() {}

    const CStringArray& SyntaxTexts() const { return m_syntax; }
    // The kept syntax texts joined with line breaks, as they are registered.
    CString JoinedSyntax() const;

protected:
    // 0, or kErrInvalidParameter when the line has more parameters than the command takes.
    HRESULT ParseParameters(const char* line);
    // 0 when the argument accepted the text, else kErrDll.
    HRESULT ParseParameter(const CString& text, CArg* arg);
    void ReportArgumentError(HRESULT code, CArg* arg, const char* name, int kind);
    void AppendOutput(const char* text) { m_strOutput += text; }
    void RegisterSyntax(const char* name, const char* syntax, int isAbbreviation);
    void UnregisterSyntax(const char* name, const char* syntax);
    // Loads the syntax text from the component's string table, keeps it and registers it under the
    // full name and the abbreviation.
    void RegisterSyntaxText(UINT stringId);
    // The same for a syntax of several lines: each text is kept, and they are registered joined
    // with line breaks.
    void RegisterSyntaxTexts(std::initializer_list<UINT> stringIds);
    // Withdraws both registrations of the syntax texts and forgets them.
    void UnregisterSyntaxTexts();
    // The parameter text at the parameter index ("" past the last).
    const CString& CurrentParameter() const;
    // The body's usual end: the output becomes the result text.
    int Finish(CString* result) {
        *result = m_strOutput;
        return 0;
    }

    CEmulatorTargetCmds* m_pOwner;
    int m_nParamIndex = 0;
    CString m_strOutput;
    std::vector<CString> m_params; // maximum + 1 texts
    int m_nMaxParams;
    int m_bAbort = 0;
    HRESULT m_hResult = E_FAIL;
    CStringArray m_syntax;
};
