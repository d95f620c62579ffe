#pragma once
// Arguments of host calls that clean up after themselves: texts made into BSTRs for one call, out
// BSTRs and out VARIANTs freed after they were read, lists built for one call and cleared after it.
#include <new>
#include <string>

#include "platform/afx/String.h"
#include "platform/com/BStr.h"
#include "common/ComUtils.h"

namespace frame {

// A text for one call. The raising form throws the COM error exception (E_OUTOFMEMORY) when no
// memory is left; the other passes a null BSTR then. A null text counts as empty.
class BstrIn : public platform::Bstr {
public:
    explicit BstrIn(const char* text) : platform::Bstr(text) {}
    BstrIn(const char* text, std::nothrow_t) : platform::Bstr(text, std::nothrow) {}
};

// A text a call hands back, read as the class library's string.
class BstrOut : public platform::Bstr {
public:
    BSTR Get() const { return *this; }
    CString Text() const { return CString(platform::Bstr::Text().c_str()); }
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
