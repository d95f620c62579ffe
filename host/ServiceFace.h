#pragma once
// What every service of the stand-in does the same way: its faces and its lifetime, and the texts it
// makes of numbers and ids and hands out as BSTRs.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/com/BStr.h"
#include "platform/com/Guid.h"
#include "platform/com/Unknown.h"

// The IDE's services live as long as the IDE itself: no count of references ever ends one.
#define ZOR_SERVICE_LIFETIME ULONG AddRef() override { return 1; } ULONG Release() override { return 0; }

namespace host {

// Answers S_OK with ppv = self for the base id and each given id.
template <class Self, class Face>
HRESULT AnswerFace(Self* self, REFIID riid, void** ppv, std::initializer_list<IID> ids) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown) *ppv = static_cast<Face*>(self);
    for (const IID& id : ids)
        if (riid == id) *ppv = static_cast<Face*>(self);
    return *ppv ? S_OK : E_NOINTERFACE;
}

// The text printf makes of the values, however long.
[[gnu::format(printf, 1, 2)]] inline std::string Formatted(const char* format, ...) {
    va_list values;
    va_start(values, format);
    va_list again;
    va_copy(again, values);
    std::string text(static_cast<size_t>(std::max(std::vsnprintf(nullptr, 0, format, values), 0)), '\0');
    va_end(values);
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

// An id as the registry writes it: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
inline std::string GuidText(const GUID& id) {
    char text[39];
    platform::FormatGuid(id, text);
    return text;
}

// Hands a text out as a new BSTR in the active code page.
inline HRESULT GiveText(BSTR* out, const std::string& text) {
    if (!out) return E_POINTER;
    *out = platform::AnsiToBstr(text.c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

// The parts of a text between its tab characters (a text without one is one part).
inline std::vector<std::string> SplitAtTabs(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t tab = text.find('\t'); tab != std::string::npos; tab = text.find('\t', start)) {
        parts.push_back(text.substr(start, tab - start));
        start = tab + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace host
