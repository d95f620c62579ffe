#pragma once
// The arguments a command parses its parameters with. Each Parse takes one token with its kind and
// either accepts it (possibly by taking its default) or refuses it and records why.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/ide/Services.h"

class CHostExprService;

enum ArgError {
    ArgOk = 0,
    ArgOutOfRange = 1,    // evaluated, but outside [minimum, maximum]
    ArgMissing = 2,       // required, and the token was empty (or of a kind not accepted)
    ArgNoSuchKeyword = 3, // required keyword that matched none
    ArgNotEvaluable = 4,  // required number the host could not evaluate
};

enum TokenKind {
    TokenWord = 0,       // plain and braced tokens
    TokenQuoted = 1,     // tokens that begin with a double quote (the quotes stay in the token)
    TokenExpression = 2, // never produced by the tokeniser
};

class CArg {
public:
    explicit CArg(int required) : m_bRequired(required) {}
    virtual ~CArg() = default;
    // TRUE when the argument accepts the token.
    virtual BOOL Parse(const CString& token, int kind) = 0;

    int m_bRequired;
    CString m_strText; // the last token, where the class accepts its kind
    ArgError m_nError = ArgOk;
    int m_bDefaulted = 0;

protected:
    void BeginParse() {
        m_nError = ArgOk;
        m_bDefaulted = 0;
    }
};

class CArgNumber : public CArg {
public:
    // Parse stays pure: a number kind decides its own range and value.
    CArgNumber(int required, int radix, IZDebuggerService* debugger)
        : CArg(required), m_nRadix(radix), m_pDebugger(debugger) {}
    CArgNumber(int required, int radix, CHostExprService* expressions)
        : CArg(required), m_nRadix(radix), m_pExpr(expressions) {}

    int m_nRadix; // 0: the host's default radix
    IZDebuggerService* m_pDebugger = nullptr;
    CHostExprService* m_pExpr = nullptr;

protected:
    // Evaluates the text through whichever service the argument was made with.
    bool Evaluate(const CString& text, ULONGLONG& value) const;
};

class CArgNumberUnsigned : public CArgNumber {
public:
    // Each 64-bit number comes as its low and high 32-bit halves.
    CArgNumberUnsigned(int required, int radix, IZDebuggerService* debugger, DWORD defLow, DWORD defHigh,
                       DWORD minLow, DWORD minHigh, DWORD maxLow, DWORD maxHigh);
    CArgNumberUnsigned(int required, int radix, CHostExprService* expressions, DWORD defLow, DWORD defHigh,
                       DWORD minLow, DWORD minHigh, DWORD maxLow, DWORD maxHigh);
    BOOL Parse(const CString& token, int kind) override;

    ULONGLONG m_nDefault;
    ULONGLONG m_nMin;
    ULONGLONG m_nMax;
    ULONGLONG m_nValue; // the default until a token is evaluated
};

class CArgKeyword : public CArg {
public:
    // keywords: NUL-terminated keywords ended by an empty one ("1\0" "2\0" "3\0" "\0").
    CArgKeyword(int required, const char* keywords, int defaultIndex);
    BOOL Parse(const CString& token, int kind) override;
    // "(k1,k2,...)"
    CString GetKeywordListText() const;

    CStringArray m_keywords;
    int m_nIndex = -1; // matched keyword, -1 for none
    int m_nDefault;
};

class CArgExpression : public CArg {
public:
    explicit CArgExpression(int required) : CArg(required) {}
    BOOL Parse(const CString& token, int kind) override;

    CString m_strExpression;
};

class CArgString : public CArg {
public:
    CArgString(int required, const char* defaultText) : CArg(required), m_strDefault(defaultText ? defaultText : "") {}
    BOOL Parse(const CString& token, int kind) override;

    CString m_strDefault;
    CString m_strValue;
};
