#pragma once
// GUID in its 16-byte layout (Data1..Data3 in the machine's byte order, Data4 as bytes) and its text
// forms: braced "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" for the COM functions, bare for UuidFromString.
#include <cstring>

#include "platform/com/HResult.h"

typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID;
static_assert(sizeof(GUID) == 16);

typedef GUID IID;
typedef GUID CLSID;
typedef GUID UUID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;
typedef GUID* LPGUID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

inline bool IsEqualGUID(REFGUID a, REFGUID b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)
inline bool operator==(REFGUID a, REFGUID b) {
    return IsEqualGUID(a, b);
}
inline bool operator!=(REFGUID a, REFGUID b) {
    return !IsEqualGUID(a, b);
}

extern const GUID GUID_NULL;

// Writes the braced form and its terminator (39 characters); answers the characters written
// including the terminator, or 0 when cchMax is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int cchMax);
// Reads the braced form; CO_E_CLASSSTRING (or E_INVALIDARG for an IID) on a malformed text.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
HRESULT IIDFromString(LPCOLESTR text, LPIID iid);
// Reads the bare form (no braces); RPC_S_INVALID_STRING_UUID on a malformed text. A null text gives
// the nil UUID.
LONG UuidFromStringA(const unsigned char* text, UUID* uuid);

namespace platform {

// Parses 36 characters of the 8-4-4-4-12 form at text; false when a character is out of place.
constexpr bool ParseGuidDigits(const char* text, GUID& out) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    const int groups[5] = {8, 4, 4, 4, 12};
    BYTE bytes[16] = {};
    int pos = 0, nib = 0;
    for (int g = 0; g < 5; ++g) {
        if (g > 0 && text[pos++] != '-') return false;
        for (int i = 0; i < groups[g]; ++i, ++nib) {
            int v = hex(text[pos++]);
            if (v < 0) return false;
            bytes[nib / 2] = static_cast<BYTE>(bytes[nib / 2] | (nib % 2 ? v : v << 4));
        }
    }
    out.Data1 = (DWORD(bytes[0]) << 24) | (DWORD(bytes[1]) << 16) | (DWORD(bytes[2]) << 8) | bytes[3];
    out.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
    out.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        out.Data4[i] = bytes[8 + i];
    return true;
}

// A GUID from its braced text, for constants: a malformed text fails to compile where it is
// evaluated at compile time.
consteval GUID GuidOf(const char (&text)[39]) {
    GUID g{};
    if (text[0] != '{' || text[37] != '}' || !ParseGuidDigits(text + 1, g)) throw "malformed GUID text";
    return g;
}

// Braced upper-case text form in ASCII (38 characters and a terminator).
void FormatGuid(REFGUID guid, char out[39]);

} // namespace platform
