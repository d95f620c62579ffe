#include "platform/com/Variant.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

void VariantInit(VARIANT* v) {
    if (!v) return;
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    v->llVal = 0;
}

HRESULT VariantClear(VARIANT* v) {
    if (!v) return E_INVALIDARG;
    HRESULT hr = S_OK;
    if (v->vt & VT_ARRAY) {
        if (!(v->vt & VT_BYREF) && v->parray) hr = SafeArrayDestroy(v->parray);
    } else {
        switch (v->vt) {
        case VT_BSTR:
            SysFreeString(v->bstrVal);
            break;
        case VT_UNKNOWN:
            if (v->punkVal) v->punkVal->Release();
            break;
        default:
            break;
        }
    }
    if (FAILED(hr)) return hr;
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
    if (!target || !source) return E_INVALIDARG;
    if (target == source) return S_OK;
    HRESULT hr = VariantClear(target);
    if (FAILED(hr)) return hr;
    VARIANT copy = *source;
    if ((source->vt & VT_ARRAY) && !(source->vt & VT_BYREF)) {
        copy.parray = nullptr;
        if (source->parray) {
            SAFEARRAY* psa = source->parray;
            VARTYPE vt = VT_EMPTY;
            SafeArrayGetVartype(psa, &vt);
            SAFEARRAY* dup = SafeArrayCreate(vt, psa->cDims, psa->rgsabound);
            if (!dup) return E_OUTOFMEMORY;
            for (ULONG i = 0; i < psa->rgsabound[0].cElements; ++i) {
                LONG index = psa->rgsabound[0].lLbound + static_cast<LONG>(i);
                auto* src = static_cast<char*>(psa->pvData) + size_t(i) * psa->cbElements;
                hr = SafeArrayPutElement(dup, &index,
                                         vt == VT_BSTR      ? *reinterpret_cast<BSTR*>(src)
                                         : vt == VT_UNKNOWN ? *reinterpret_cast<IUnknown**>(src)
                                                            : static_cast<void*>(src));
                if (FAILED(hr)) {
                    SafeArrayDestroy(dup);
                    return hr;
                }
            }
            copy.parray = dup;
        }
    } else if (source->vt == VT_BSTR && source->bstrVal) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        if (!copy.bstrVal) return E_OUTOFMEMORY;
    } else if (source->vt == VT_UNKNOWN && source->punkVal) {
        source->punkVal->AddRef();
    }
    *target = copy;
    return S_OK;
}

namespace {

bool ReadNumber(const VARIANT& v, long double& out) {
    switch (v.vt) {
    case VT_EMPTY:
        out = 0;
        return true;
    case VT_I1:
        out = v.cVal;
        return true;
    case VT_UI1:
        out = v.bVal;
        return true;
    case VT_I2:
        out = v.iVal;
        return true;
    case VT_UI2:
        out = v.uiVal;
        return true;
    case VT_I4:
        out = v.lVal;
        return true;
    case VT_UI4:
        out = v.ulVal;
        return true;
    case VT_INT:
        out = v.intVal;
        return true;
    case VT_UINT:
        out = v.uintVal;
        return true;
    case VT_I8:
        out = static_cast<long double>(v.llVal);
        return true;
    case VT_UI8:
        out = static_cast<long double>(v.ullVal);
        return true;
    case VT_R4:
        out = v.fltVal;
        return true;
    case VT_R8:
        out = v.dblVal;
        return true;
    case VT_BOOL:
        out = v.boolVal ? -1 : 0;
        return true;
    default:
        return false;
    }
}

HRESULT WriteNumber(long double x, VARTYPE vt, VARIANT& out) {
    auto fits = [&](long double lo, long double hi) { return x >= lo && x <= hi; };
    long double r = std::nearbyint(x);
    out.llVal = 0;
    switch (vt) {
    case VT_I1:
        if (!fits(-128, 127)) return DISP_E_OVERFLOW;
        out.cVal = static_cast<CHAR>(r);
        break;
    case VT_UI1:
        if (!fits(0, 255)) return DISP_E_OVERFLOW;
        out.bVal = static_cast<BYTE>(r);
        break;
    case VT_I2:
        if (!fits(-32768, 32767)) return DISP_E_OVERFLOW;
        out.iVal = static_cast<SHORT>(r);
        break;
    case VT_UI2:
        if (!fits(0, 65535)) return DISP_E_OVERFLOW;
        out.uiVal = static_cast<USHORT>(r);
        break;
    case VT_I4:
    case VT_INT:
        if (!fits(-2147483648.0L, 2147483647.0L)) return DISP_E_OVERFLOW;
        out.lVal = static_cast<LONG>(r);
        break;
    case VT_UI4:
    case VT_UINT:
        if (!fits(0, 4294967295.0L)) return DISP_E_OVERFLOW;
        out.ulVal = static_cast<ULONG>(r);
        break;
    case VT_I8:
        if (!fits(-9223372036854775808.0L, 9223372036854775807.0L)) return DISP_E_OVERFLOW;
        out.llVal = static_cast<LONGLONG>(r);
        break;
    case VT_UI8:
        if (!fits(0, 18446744073709551615.0L)) return DISP_E_OVERFLOW;
        out.ullVal = static_cast<ULONGLONG>(r);
        break;
    case VT_R4:
        out.fltVal = static_cast<FLOAT>(x);
        break;
    case VT_R8:
        out.dblVal = static_cast<DOUBLE>(x);
        break;
    case VT_BOOL:
        out.boolVal = x != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    default:
        return DISP_E_BADVARTYPE;
    }
    out.vt = vt;
    return S_OK;
}

} // namespace

HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, USHORT, VARTYPE vt) {
    if (!target || !source) return E_INVALIDARG;
    if (source->vt == vt) return VariantCopy(target, source);
    VARIANT result;
    VariantInit(&result);
    if (vt == VT_EMPTY) {
    } else if (vt == VT_BSTR) {
        long double x;
        if (!ReadNumber(*source, x)) return DISP_E_TYPEMISMATCH;
        char buf[64];
        if (source->vt == VT_R4 || source->vt == VT_R8)
            std::snprintf(buf, sizeof buf, "%.15Lg", x);
        else if (source->vt == VT_BOOL)
            std::snprintf(buf, sizeof buf, "%s", source->boolVal ? "True" : "False");
        else if (source->vt == VT_UI8)
            std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(source->ullVal));
        else if (source->vt == VT_I8)
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(source->llVal));
        else
            std::snprintf(buf, sizeof buf, "%.0Lf", x);
        result.bstrVal = platform::AnsiToBstr(buf);
        if (!result.bstrVal) return E_OUTOFMEMORY;
        result.vt = VT_BSTR;
    } else if (source->vt == VT_BSTR) {
        std::string text = platform::BstrToAnsi(source->bstrVal);
        size_t a = text.find_first_not_of(" \t");
        size_t b = text.find_last_not_of(" \t");
        text = a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
        if (text.empty()) return DISP_E_TYPEMISMATCH;
        char* end = nullptr;
        errno = 0;
        long double x = std::strtold(text.c_str(), &end);
        if (end == text.c_str() || *end) return DISP_E_TYPEMISMATCH;
        if (errno == ERANGE) return DISP_E_OVERFLOW;
        HRESULT hr = WriteNumber(x, vt, result);
        if (FAILED(hr)) return hr;
    } else {
        long double x;
        if (!ReadNumber(*source, x)) return DISP_E_TYPEMISMATCH;
        HRESULT hr = WriteNumber(x, vt, result);
        if (FAILED(hr)) return hr;
    }
    if (target != source) {
        HRESULT hr = VariantClear(target);
        if (FAILED(hr)) {
            VariantClear(&result);
            return hr;
        }
    } else {
        VariantClear(target);
    }
    *target = result;
    return S_OK;
}
