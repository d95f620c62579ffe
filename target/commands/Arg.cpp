/*
 * Turns one command-line token at a time into a typed value: a number, a keyword index, expression
 * text or a string. Each Parse first clears the error and defaulted flag of the previous call,
 * then treats a token of an unaccepted kind as empty. Callers read the result fields afterwards,
 * so an argument object can be reused but holds just its latest result.
 */
#include "target/commands/Arg.h"

#include <cstring>

#include "platform/com/BStr.h"
#include "frame/HostExprService.h"

namespace {

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
// Low 0xFFFFFFFF with high 0 gives 4294967295.
ULONGLONG Join(DWORD low, DWORD high) {
    return (ULONGLONG(high) << 32) | low;
}

// Kinds each class takes its token from; any other kind reads as an empty token.
bool Accepts(int kind, int a, int b) {
    return kind == a || kind == b;
}

} // namespace

bool CArgNumber::Evaluate(const CString& text, ULONGLONG& value) const {
    // The expression service takes precedence and receives radix 0 unchanged; the debugger has a
    // separate call for it.
    if (m_pExpr) return SUCCEEDED(m_pExpr->EvaluateNumber(text, &value, m_nRadix));
    if (!m_pDebugger) return false;
    BSTR b = platform::AnsiToBstr(text);
    HRESULT hr = m_nRadix == 0 ? m_pDebugger->EvaluateValue(b, &value)
                               : m_pDebugger->EvaluateValueInRadix(b, m_nRadix, &value);
    SysFreeString(b);
    return SUCCEEDED(hr);
}

CArgNumberUnsigned::CArgNumberUnsigned(int required, int radix, IZDebuggerService* debugger, DWORD defLow,
                                       DWORD defHigh, DWORD minLow, DWORD minHigh, DWORD maxLow, DWORD maxHigh)
    : CArgNumber(required, radix, debugger), m_nDefault(Join(defLow, defHigh)), m_nMin(Join(minLow, minHigh)),
      m_nMax(Join(maxLow, maxHigh)), m_nValue(m_nDefault) {}

CArgNumberUnsigned::CArgNumberUnsigned(int required, int radix, CHostExprService* expressions, DWORD defLow,
                                       DWORD defHigh, DWORD minLow, DWORD minHigh, DWORD maxLow, DWORD maxHigh)
    : CArgNumber(required, radix, expressions), m_nDefault(Join(defLow, defHigh)), m_nMin(Join(minLow, minHigh)),
      m_nMax(Join(maxLow, maxHigh)), m_nValue(m_nDefault) {}

BOOL CArgNumberUnsigned::Parse(const CString& token, int kind) {
    BeginParse();
    const bool taken = Accepts(kind, TokenWord, TokenExpression);
    if (taken) m_strText = token;
    const CString text = taken ? token : CString();
    ULONGLONG value = 0;
    // An optional number that cannot be evaluated is accepted with its default, just like an empty
    // one.
    if (text.IsEmpty() || !Evaluate(text, value)) {
        m_nValue = m_nDefault;
        m_bDefaulted = 1;
        if (!m_bRequired) return TRUE;
        m_nError = text.IsEmpty() ? ArgMissing : ArgNotEvaluable;
        return FALSE;
    }
    // Stored before the range check, so after ArgOutOfRange the field holds the rejected value,
    // not the default. Being optional does not excuse a number out of range.
    m_nValue = value;
    if (value < m_nMin || value > m_nMax) {
        m_nError = ArgOutOfRange;
        return FALSE;
    }
    return TRUE;
}

CArgKeyword::CArgKeyword(int required, const char* keywords, int defaultIndex)
    : CArg(required), m_nDefault(defaultIndex) {
    // Each step skips a keyword and its NUL; the empty keyword ends the walk. In "read\0write\0"
    // the literal's own terminator supplies it.
    for (const char* k = keywords; k && *k; k += std::strlen(k) + 1)
        m_keywords.Add(CString(k));
}

BOOL CArgKeyword::Parse(const CString& token, int kind) {
    BeginParse();
    m_nIndex = -1;
    const bool taken = Accepts(kind, TokenWord, TokenQuoted);
    if (taken) m_strText = token;
    const CString text = taken ? token : CString();
    if (!text.IsEmpty()) {
        int partial = -1;
        for (int i = 0; i < m_keywords.GetSize(); ++i) {
            const CString& keyword = m_keywords[i];
            if (keyword.CompareNoCase(text) == 0) {
                m_nIndex = i;
                return TRUE;
            }
            // An abbreviation is remembered while the search for an exact match goes on. A later
            // candidate replaces an earlier one: "m" against m1, m2, m3 yields index 2.
            if (text.GetLength() < keyword.GetLength() && keyword.Left(text.GetLength()).CompareNoCase(text) == 0)
                partial = i;
        }
        if (partial >= 0) {
            m_nIndex = partial;
            return TRUE;
        }
    }
    // A refused required keyword leaves the index at -1; the default index serves optional ones.
    if (m_bRequired) {
        m_nError = text.IsEmpty() ? ArgMissing : ArgNoSuchKeyword;
        return FALSE;
    }
    m_nIndex = m_nDefault;
    m_bDefaulted = 1;
    return TRUE;
}

CString CArgKeyword::GetKeywordListText() const {
    CString text = "(";
    for (int i = 0; i < m_keywords.GetSize(); ++i) {
        if (i) text += ",";
        text += m_keywords[i];
    }
    text += ")";
    return text;
}

BOOL CArgExpression::Parse(const CString& token, int kind) {
    BeginParse();
    m_strText = token;
    m_strExpression = Accepts(kind, TokenWord, TokenExpression) ? token : CString();
    // An optional empty expression is accepted without setting m_bDefaulted.
    if (m_strExpression.IsEmpty() && m_bRequired) {
        m_nError = ArgMissing;
        return FALSE;
    }
    return TRUE;
}

BOOL CArgString::Parse(const CString& token, int kind) {
    BeginParse();
    m_strText = token;
    m_strValue = Accepts(kind, TokenWord, TokenQuoted) ? token : CString();
    if (!m_strValue.IsEmpty()) return TRUE;
    // The default is filled in even when a required string is then refused.
    m_strValue = m_strDefault;
    m_bDefaulted = 1;
    if (m_bRequired) {
        m_nError = ArgMissing;
        return FALSE;
    }
    return TRUE;
}
