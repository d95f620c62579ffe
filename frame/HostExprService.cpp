/*
 * Passes each evaluate or format request to a slot of the expression service that the constructor
 * looked up. Two private templates, Evaluate and Format, put the arguments into the order the
 * slots take and choose the rule for the answer, so most public methods only pick a slot and a
 * value type. Evaluations let the slot write straight into the caller's variable, while formatted
 * text travels through a temporary BSTR first.
 */
#include "frame/HostExprService.h"

#include "frame/HostForward.h"

using namespace frame::fwd;

namespace {
// A formatted text reaches the caller only when the slot answered S_OK.
using TextAnswer = Hr<Keep::IfSOk>;
} // namespace

// The host must not be null. A failed lookup is not reported here; a caller can tell only by
// GetService() returning null.
CHostExprService::CHostExprService(IZComponentHost* host) : m_pService(nullptr) {
    void* p = nullptr;
    HRESULT hr = host->GetService(IID_IZExpressionService, &p);
    if (SUCCEEDED(hr) && p) m_pService = static_cast<IZExpressionService*>(p);
}

// The slot takes the radix before the result pointer, the reverse of this signature. The pointer
// goes across as a plain value, so whatever the slot writes stays there even when it answers a
// failure, and without the service the variable is not touched. In() throws the COM error
// exception when no memory is left for the BSTR, so not every failure comes back as an HRESULT.
template <class T>
HRESULT CHostExprService::Evaluate(HRESULT (IZExpressionService::*slot)(BSTR, int, T*),
                                   const CString& expression, T* value, int radix) {
    return Forward<Hr<>>(m_pService, slot, In(expression), radix, value);
}

// The caller gets the slot's own code even when the text is dropped: on S_FALSE, SUCCEEDED is true
// but the string still holds its old content. Compare with S_OK before using it.
template <class V, class Slot>
HRESULT CHostExprService::Format(Slot slot, V value, CString& text, int radix) {
    return Forward<TextAnswer>(m_pService, slot, value, radix, Out(text));
}

HRESULT CHostExprService::GetDefaultRadix(int* radix) {
    return Forward<Hr<>>(m_pService, &IZExpressionService::GetDefaultRadix, radix);
}

HRESULT CHostExprService::Slot4(const int& value) {
    return Forward<Hr<>>(m_pService, &IZExpressionService::Slot4, value);
}

HRESULT CHostExprService::Slot6(const CString& e, void* v, const int& r) {
    return Evaluate(&IZExpressionService::Slot6, e, v, r);
}
HRESULT CHostExprService::EvaluateByte(const CString& e, BYTE* v, const int& r) {
    return Evaluate(&IZExpressionService::EvaluateByte, e, v, r);
}
HRESULT CHostExprService::EvaluateWord(const CString& e, WORD* v, const int& r) {
    return Evaluate(&IZExpressionService::EvaluateWord, e, v, r);
}
HRESULT CHostExprService::EvaluateLong(const CString& e, DWORD* v, const int& r) {
    return Evaluate(&IZExpressionService::EvaluateLong, e, v, r);
}
HRESULT CHostExprService::EvaluateNumber(const CString& e, ULONGLONG* v, const int& r) {
    return Evaluate(&IZExpressionService::EvaluateNumber, e, v, r);
}
HRESULT CHostExprService::Slot16(const CString& e, void* v, const int& r) {
    return Evaluate(&IZExpressionService::Slot16, e, v, r);
}
HRESULT CHostExprService::Slot18(const CString& e, void* v, const int& r) {
    return Evaluate(&IZExpressionService::Slot18, e, v, r);
}
HRESULT CHostExprService::Slot20(const CString& e, void* v, const int& r) {
    return Evaluate(&IZExpressionService::Slot20, e, v, r);
}
HRESULT CHostExprService::Slot22(const CString& e, void* v, const int& r) {
    return Evaluate(&IZExpressionService::Slot22, e, v, r);
}

HRESULT CHostExprService::EvaluateSingle(const CString& expression, float* value) {
    return Forward<Hr<>>(m_pService, &IZExpressionService::EvaluateSingle, In(expression), value);
}

HRESULT CHostExprService::EvaluateDouble(const CString& expression, double* value) {
    return Forward<Hr<>>(m_pService, &IZExpressionService::EvaluateDouble, In(expression), value);
}

// The slot takes the radix before the flag, the other way round from this method. Flag() turns a
// non-zero BOOL such as 2 into VARIANT_TRUE, which is -1.
HRESULT CHostExprService::FormatAddress(const DWORD& address, CString& text, BOOL flag, const int& radix) {
    return Forward<TextAnswer>(m_pService, &IZExpressionService::FormatAddress, address, radix, Flag(flag), Out(text));
}

HRESULT CHostExprService::FormatByte(const BYTE& v, CString& t, const int& r) {
    return Format<BYTE>(&IZExpressionService::FormatByte, v, t, r);
}
HRESULT CHostExprService::FormatWord(const WORD& v, CString& t, const int& r) {
    return Format<WORD>(&IZExpressionService::FormatWord, v, t, r);
}
HRESULT CHostExprService::Slot27(const DWORD& v, CString& t, const int& r) {
    return Format<DWORD>(&IZExpressionService::Slot27, v, t, r);
}
HRESULT CHostExprService::Slot28(const ULONGLONG& v, CString& t, const int& r) {
    return Format<ULONGLONG>(&IZExpressionService::Slot28, v, t, r);
}
HRESULT CHostExprService::Slot29(const BYTE& v, CString& t, const int& r) {
    return Format<BYTE>(&IZExpressionService::Slot29, v, t, r);
}
HRESULT CHostExprService::Slot30(const WORD& v, CString& t, const int& r) {
    return Format<WORD>(&IZExpressionService::Slot30, v, t, r);
}
HRESULT CHostExprService::FormatLong(const DWORD& v, CString& t, const int& r) {
    return Format<DWORD>(&IZExpressionService::FormatLong, v, t, r);
}
HRESULT CHostExprService::Slot32(const ULONGLONG& v, CString& t, const int& r) {
    return Format<ULONGLONG>(&IZExpressionService::Slot32, v, t, r);
}
HRESULT CHostExprService::FormatSingle(const float& v, CString& t, const int& r) {
    return Format<float>(&IZExpressionService::FormatSingle, v, t, r);
}
HRESULT CHostExprService::FormatDouble(const double& v, CString& t, const int& r) {
    return Format<double>(&IZExpressionService::FormatDouble, v, t, r);
}

HRESULT CHostExprService::FormatAddressEx(const DWORD& address, CString& text, BOOL flag1, BOOL flag2,
                                          BOOL flag3) {
    return Forward<TextAnswer>(m_pService, &IZExpressionService::FormatAddressEx, address, Flag(flag1), Flag(flag2), Flag(flag3), Out(text));
}

HRESULT CHostExprService::GetErrorText(const HRESULT& code, CString& text) {
    // Forward's own null check would come too late, because the service is dereferenced first to
    // ask it for its error reporter.
    if (!m_pService) return E_FAIL;
    void* p = nullptr;
    if (FAILED(m_pService->QueryInterface(IID_IZErrorReporter, &p)) || !p) return E_FAIL;
    // Hr<> keeps the outs whatever the slot answers, so a failing slot still replaces the caller's
    // text, unlike in the Format methods.
    return Forward<Hr<>>(static_cast<IZErrorReporter*>(p), &IZErrorReporter::GetErrorText, code, Out(text));
}
