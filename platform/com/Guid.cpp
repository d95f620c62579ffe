#include "platform/com/Guid.h"

#include <cstdio>

const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

namespace platform {

void FormatGuid(REFGUID g, char out[39]) {
    std::snprintf(out, 39, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                  g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
}

namespace {
// The wide text narrowed to ASCII; false when a character is not ASCII or the text is too long.
bool Narrow(LPCOLESTR text, char* out, int max) {
    int i = 0;
    for (; text[i]; ++i) {
        if (i + 1 >= max || text[i] > 0x7F) return false;
        out[i] = static_cast<char>(text[i]);
    }
    out[i] = 0;
    return true;
}

bool ParseBraced(LPCOLESTR text, GUID& out) {
    char buf[40];
    if (!text || !Narrow(text, buf, sizeof buf)) return false;
    if (std::strlen(buf) != 38 || buf[0] != '{' || buf[37] != '}') return false;
    return ParseGuidDigits(buf + 1, out);
}
} // namespace

} // namespace platform

int StringFromGUID2(REFGUID guid, LPOLESTR text, int cchMax) {
    if (!text || cchMax < 39) return 0;
    char buf[39];
    platform::FormatGuid(guid, buf);
    for (int i = 0; i < 39; ++i)
        text[i] = static_cast<OLECHAR>(buf[i]);
    return 39;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
    if (!clsid) return E_INVALIDARG;
    GUID g{};
    if (!platform::ParseBraced(text, g)) return CO_E_CLASSSTRING;
    *clsid = g;
    return NOERROR;
}

HRESULT IIDFromString(LPCOLESTR text, LPIID iid) {
    if (!iid) return E_INVALIDARG;
    GUID g{};
    if (!platform::ParseBraced(text, g)) return E_INVALIDARG;
    *iid = g;
    return S_OK;
}

LONG UuidFromStringA(const unsigned char* text, UUID* uuid) {
    if (!uuid) return RPC_S_INVALID_STRING_UUID;
    if (!text) {
        *uuid = GUID_NULL;
        return RPC_S_OK;
    }
    const char* s = reinterpret_cast<const char*>(text);
    GUID g{};
    if (std::strlen(s) != 36 || !platform::ParseGuidDigits(s, g)) return RPC_S_INVALID_STRING_UUID;
    *uuid = g;
    return RPC_S_OK;
}
