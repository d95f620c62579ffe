#include "common/ValueEvaluation.h"

#include <cstdio>
#include <cstring>

#include "common/ComponentLink.h"
#include "common/HostNameValueList.h"
#include "platform/com/ComError.h"
#include "platform/ide/Host.h"
#include "platform/ide/Services.h"

namespace {

constexpr HRESULT kInvalidToken = static_cast<HRESULT>(0x80040902);
constexpr HRESULT kInvalidParameter = static_cast<HRESULT>(0x80042019);

template <class Service> HRESULT Lookup(REFIID riid, Service*& service) {
    service = nullptr;
    IZComponentHost* host = ComponentHost();
    if (!host) return E_NOINTERFACE;
    void* p = nullptr;
    HRESULT hr = host->GetService(riid, &p);
    if (FAILED(hr)) return hr;
    if (!p) return E_NOINTERFACE;
    service = static_cast<Service*>(p);
    return S_OK;
}

CString Trimmed(LPCSTR text) {
    CString s(text);
    s.TrimLeft();
    s.TrimRight();
    return s;
}

using Text = platform::Bstr;

} // namespace

HRESULT EvaluateValueText(DWORD& destination, LPCSTR text, WORD radix) {
    IZDebuggerService* debugger = nullptr;
    if (FAILED(Lookup(IID_IZDebuggerService, debugger))) return E_NOINTERFACE;
    CString trimmed = Trimmed(text);
    if (trimmed.IsEmpty()) return kInvalidToken;
    LONG r = radix;
    if (r == 0) debugger->GetDefaultRadix(&r);
    Text b(trimmed);
    DWORD value = 0;
    HRESULT hr = debugger->EvaluateValue(b, r, &value);
    destination = value;
    return hr;
}

BOOL TryEvaluateValue(CString text, DWORD& destination, WORD radix) {
    return EvaluateValueText(destination, text, radix) == S_OK;
}

namespace {
// A trimmed, non-blank text read by one of the service's floating-point slots; true on S_OK only.
template <class F>
BOOL EvaluateThroughHost(LPCSTR text, F& destination, HRESULT (IZDebuggerService::*slot)(BSTR, F*)) {
    CString trimmed = Trimmed(text);
    if (trimmed.IsEmpty()) return FALSE;
    IZDebuggerService* debugger = nullptr;
    if (FAILED(Lookup(IID_IZDebuggerService, debugger))) return FALSE;
    Text b(trimmed);
    return (debugger->*slot)(b, &destination) == S_OK;
}
} // namespace

BOOL EvaluateFloatText(LPCSTR text, float& destination) {
    return EvaluateThroughHost(text, destination, &IZDebuggerService::EvaluateSingle);
}

BOOL EvaluateDoubleText(LPCSTR text, double& destination) {
    return EvaluateThroughHost(text, destination, &IZDebuggerService::EvaluateDouble);
}

namespace {
template <class F, class Slot> CString FormatThroughHost(F value, Slot slot, const char* fallback) {
    IZDebuggerService* debugger = nullptr;
    if (SUCCEEDED(Lookup(IID_IZDebuggerService, debugger))) {
        BSTR out = nullptr;
        HRESULT hr = (debugger->*slot)(value, 10, &out);
        CString text(platform::BstrToAnsi(out));
        SysFreeString(out);
        if (SUCCEEDED(hr)) return text;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, fallback, static_cast<double>(value));
    return CString(buf);
}
} // namespace

CString FormatFloatValue(float value) {
    return FormatThroughHost(value, &IZDebuggerService::FormatSingle, "%#+13.6e");
}

CString FormatDoubleValue(double value) {
    return FormatThroughHost(value, &IZDebuggerService::FormatDouble, "%#+13.14e");
}

HRESULT ResolveAddressList(LPCSTR text, ADDRESS_NODE** first, DWORD number, DWORD* count) {
    Text name(text);
    CHostNameValueList list(name, static_cast<LONG>(number));
    *first = nullptr;
    *count = 0;
    if (!text || !*text) return kInvalidParameter;
    IZSymbolService* symbols = nullptr;
    HRESULT hr = Lookup(IID_IZSymbolService, symbols);
    if (FAILED(hr)) return hr;
    hr = symbols->LookupSymbol(&list);
    *count = static_cast<DWORD>(list.GetCount());
    ADDRESS_NODE* head = nullptr;
    for (int i = list.GetCount() - 1; i >= 0; --i) {
        CString entry = list.GetNameAt(i);
        auto* node = new ADDRESS_NODE{head, new char[static_cast<size_t>(entry.GetLength()) + 1],
                                      static_cast<DWORD>(list.GetValueAt(i))};
        std::memcpy(node->text, static_cast<LPCSTR>(entry), static_cast<size_t>(entry.GetLength()) + 1);
        head = node;
    }
    *first = head;
    return hr;
}

void FreeAddressList(ADDRESS_NODE* first) {
    while (first) {
        ADDRESS_NODE* next = first->next;
        delete[] first->text;
        delete first;
        first = next;
    }
}
