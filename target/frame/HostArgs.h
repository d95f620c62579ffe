#pragma once
// Arguments of host calls that clean up after themselves: texts made into BSTRs for one call, out
// BSTRs and out VARIANTs freed after they were read, lists built for one call and cleared after it.
#include <new>
#include <string>

#include "platform/afx/String.h"
#include "target/frame/ComUtils.h"

namespace frame {

// A text for one call. The raising form throws the COM error exception (E_OUTOFMEMORY) when no
// memory is left; the other passes a null BSTR then. A null text counts as empty.
class BstrIn {
public:
    explicit BstrIn(const char* text) : m_b(_com_util::ConvertStringToBSTR(text ? text : "")) {}
    BstrIn(const char* text, std::nothrow_t) : m_b(platform::AnsiToBstr(text ? text : "")) {}
    ~BstrIn() { SysFreeString(m_b); }
    BstrIn(const BstrIn&) = delete;
    BstrIn& operator=(const BstrIn&) = delete;
    operator BSTR() const { return m_b; }
    BSTR* Address() { return &m_b; }

private:
    BSTR m_b;
};

class BstrOut {
public:
    BstrOut() = default;
    ~BstrOut() { SysFreeString(m_b); }
    BstrOut(const BstrOut&) = delete;
    BstrOut& operator=(const BstrOut&) = delete;
    BSTR* operator&() { return &m_b; }
    BSTR Get() const { return m_b; }
    CString Text() const { return CString(platform::BstrToAnsi(m_b).c_str()); }

private:
    BSTR m_b = nullptr;
};

// A VARIANT that starts empty and is cleared at the end.
class VariantHolder {
public:
    VariantHolder() { VariantInit(&m_v); }
    ~VariantHolder() { VariantClear(&m_v); }
    VariantHolder(const VariantHolder&) = delete;
    VariantHolder& operator=(const VariantHolder&) = delete;
    VARIANT* operator&() { return &m_v; }
    const VARIANT* Get() const { return &m_v; }

private:
    VARIANT m_v;
};

inline VARIANT_BOOL ToVariantBool(BOOL flag) {
    return flag ? VARIANT_TRUE : VARIANT_FALSE;
}

} // namespace frame
