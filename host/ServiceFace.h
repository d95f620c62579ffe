#pragma once
// What every service of the stand-in answers the same way: its faces, and texts handed out as BSTRs.
#include <initializer_list>
#include <string>

#include "platform/com/BStr.h"
#include "platform/com/Unknown.h"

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

// Hands a text out as a new BSTR in the active code page.
inline HRESULT GiveText(BSTR* out, const std::string& text) {
    if (!out) return E_POINTER;
    *out = platform::AnsiToBstr(text.c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace host
