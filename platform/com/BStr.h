#pragma once
// BSTR: UTF-16 text with a 32-bit byte-length prefix in front of the first character and a
// terminating 0 after the last; the pointer points at the first character.
#include <new>
#include <string>

#include "platform/com/HResult.h"

typedef WCHAR* BSTR;
typedef short VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

BSTR SysAllocString(const WCHAR* text);
BSTR SysAllocStringLen(const WCHAR* text, UINT length);
// length bytes copied from text (or left zero when text is null), followed by a two-byte terminator.
BSTR SysAllocStringByteLen(LPCSTR text, UINT length);
int SysReAllocString(BSTR* target, const WCHAR* text);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

namespace platform {

// The multibyte text of the active code page as a new BSTR (null text gives an empty BSTR);
// null when no memory is left.
BSTR AnsiToBstr(LPCSTR text);
// The BSTR as multibyte text of the active code page (a null BSTR gives an empty text).
std::string BstrToAnsi(BSTR text);

// Test hook: the next count BSTR allocations fail as if memory were exhausted (0 ends it).
void FailBstrAllocations(int count);

// Owns one BSTR and frees it at the end of its life: a caller's text made into a BSTR for one call
// (raising the COM error exception when no memory is left, as the standard conversion does), or
// the text a call hands back through its address.
class Bstr {
public:
    Bstr() = default;
    // A null text gives an empty BSTR.
    explicit Bstr(LPCSTR text);
    // The same without raising: a null BSTR when no memory is left.
    Bstr(LPCSTR text, std::nothrow_t);
    ~Bstr();
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    operator BSTR() const { return m_b; }
    // For an out argument: whatever was held is freed first.
    BSTR* operator&();
    // The address of the held text, which stays: for an argument the callee reads through it.
    BSTR* Address() { return &m_b; }
    // The text in the active code page (empty for a null BSTR).
    std::string Text() const;

private:
    BSTR m_b = nullptr;
};

} // namespace platform

namespace _com_util {
// The standard ANSI-to-BSTR conversion: raises the COM error exception carrying E_OUTOFMEMORY when
// no memory is left.
BSTR ConvertStringToBSTR(const char* text);
// A new multibyte copy (delete[]); null for a null BSTR.
char* ConvertBSTRToString(BSTR text);
} // namespace _com_util
