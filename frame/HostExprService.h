/*
 * Wraps one service pointer, looked up once at construction, in typed methods that evaluate an
 * expression into a caller's variable or turn a value into text. The methods hand back the slot's
 * HRESULT, which needs a check before the result is used. No other state is held, so the calls
 * need no particular order.
 */
#pragma once
// Client of the IDE's expression service: texts go across as BSTRs made from the component's
// multibyte text, results come back unchanged. Without the service every operation answers E_FAIL.
#include "platform/afx/String.h"
#include "platform/ide/Services.h"

class CHostExprService {
public:
    explicit CHostExprService(IZComponentHost* host);
    ~CHostExprService() {}

    HRESULT GetDefaultRadix(int* radix);
    HRESULT Slot4(const int& value);

    // The value is untyped here, so the caller must provide as much room as the slot writes.
    HRESULT Slot6(const CString& expression, void* value, const int& radix);
    HRESULT EvaluateByte(const CString& expression, BYTE* value, const int& radix);
    HRESULT EvaluateWord(const CString& expression, WORD* value, const int& radix);
    HRESULT EvaluateLong(const CString& expression, DWORD* value, const int& radix);
    HRESULT EvaluateNumber(const CString& expression, ULONGLONG* value, const int& radix);
    HRESULT Slot16(const CString& expression, void* value, const int& radix);
    HRESULT Slot18(const CString& expression, void* value, const int& radix);
    HRESULT Slot20(const CString& expression, void* value, const int& radix);
    HRESULT Slot22(const CString& expression, void* value, const int& radix);
    HRESULT EvaluateSingle(const CString& expression, float* value);
    HRESULT EvaluateDouble(const CString& expression, double* value);

    // Text results reach the caller's string only when the slot answers exactly S_OK.
    HRESULT FormatAddress(const DWORD& address, CString& text, BOOL flag, const int& radix);
    HRESULT FormatByte(const BYTE& value, CString& text, const int& radix);
    HRESULT FormatWord(const WORD& value, CString& text, const int& radix);
    HRESULT Slot27(const DWORD& value, CString& text, const int& radix);
    HRESULT Slot28(const ULONGLONG& value, CString& text, const int& radix);
    HRESULT Slot29(const BYTE& value, CString& text, const int& radix);
    HRESULT Slot30(const WORD& value, CString& text, const int& radix);
    HRESULT FormatLong(const DWORD& value, CString& text, const int& radix);
    HRESULT Slot32(const ULONGLONG& value, CString& text, const int& radix);
    HRESULT FormatSingle(const float& value, CString& text, const int& radix);
    HRESULT FormatDouble(const double& value, CString& text, const int& radix);
    HRESULT FormatAddressEx(const DWORD& address, CString& text, BOOL flag1, BOOL flag2, BOOL flag3);

    // Not under the S_OK rule above: the text is replaced whatever the slot answers, and keeps its
    // content only when the service or its error reporter cannot be had.
    HRESULT GetErrorText(const HRESULT& code, CString& text);

    // Null when the lookup in the constructor failed; check it before calling through it.
    IZExpressionService* GetService() const { return m_pService; }

private:
    // Defined in the .cpp, so it can be instantiated only there. T is deduced from both the slot
    // and the value pointer, so a slot paired with a variable of another type does not compile.
    template <class T>
    HRESULT Evaluate(HRESULT (IZExpressionService::*slot)(BSTR, int, T*), const CString& expression, T* value,
                     int radix);
    template <class V, class Slot> HRESULT Format(Slot slot, V value, CString& text, int radix);

    IZExpressionService* m_pService;
};
