#include "host/MemoryService.h"

#include <algorithm>
#include <vector>

#include "host/ServiceFace.h"

namespace host {
namespace {

constexpr HRESULT kNoServer = E_FAIL;

DWORD UnitOf(LONG unit) {
    return unit == 2 || unit == 4 || unit == 8 ? DWORD(unit) : 1;
}

} // namespace

HRESULT MemoryService::QueryInterface(REFIID riid, void** ppv) {
    if (ppv && riid == IID_IZErrorReporter) {
        *ppv = static_cast<IZErrorReporter*>(this);
        return S_OK;
    }
    return AnswerFace<MemoryService, IZMemoryService>(this, riid, ppv, {IID_IZMemoryService});
}

IZTMemoryServer2* MemoryService::Server() const {
    IUnknown* server = m_host.FindServer(IID_IZTMemoryServer2);
    void* face = nullptr;
    if (!server || FAILED(server->QueryInterface(IID_IZTMemoryServer2, &face))) return nullptr;
    return static_cast<IZTMemoryServer2*>(face);
}

HRESULT MemoryService::GetAddressLimits(LONG, DWORD* low, DWORD* high) {
    if (!low || !high) return E_POINTER;
    *low = lowLimit;
    *high = highLimit;
    return S_OK;
}

HRESULT MemoryService::CompareMemory(DWORD start, DWORD end, DWORD destination, LONG unit, DWORD* value1,
                                     DWORD* value2, DWORD* mismatch) {
    IZTMemoryServer2* server = Server();
    if (!server) return kNoServer;
    // Room for the widest unit.
    BYTE first[sizeof(ULONGLONG)] = {}, second[sizeof(ULONGLONG)] = {};
    DWORD address = 0;
    const HRESULT hr = server->CompareMemory(start, end, destination, LONG(UnitOf(unit)), first, second, &address);
    if (mismatch) *mismatch = address;
    if (value1) *value1 = first[0];
    if (value2) *value2 = second[0];
    return hr;
}

HRESULT MemoryService::MoveMemory(DWORD start, DWORD end, DWORD destination, VARIANT_BOOL, LONG unit, DWORD* out1,
                                  DWORD* out2, DWORD* out3) {
    IZTMemoryServer2* server = Server();
    if (!server) return kNoServer;
    for (DWORD* out : {out1, out2, out3})
        if (out) *out = 0;
    return server->CopyMemory(start, end, destination, LONG(UnitOf(unit)), 0, 0, 0, 0);
}

HRESULT MemoryService::SearchMemory(DWORD start, DWORD end, LONG matchMode, LONG direction, LONG unit,
                                    const BYTE* pattern, const BYTE* mask, DWORD* found) {
    IZTMemoryServer2* server = Server();
    if (!server) return kNoServer;
    DWORD address = 0;
    const HRESULT hr = server->SearchMemory(start, end, matchMode, direction, unit, pattern, mask, &address);
    if (found) *found = address;
    return hr;
}

HRESULT MemoryService::ReadMemory(DWORD start, DWORD end, SHORT unit, BYTE* buffer) {
    IZTMemoryServer2* server = Server();
    if (!server) return kNoServer;
    if (end < start) return E_INVALIDARG;
    const DWORD u = UnitOf(unit);
    const HRESULT hr = server->ReadMemory(start, end, LONG(u), buffer);
    // The server gives each unit most significant byte first; callers take memory order.
    const size_t length = size_t(end - start) + 1;
    for (size_t at = 0; u > 1 && at + u <= length; at += u)
        std::reverse(buffer + at, buffer + at + u);
    return hr;
}

HRESULT MemoryService::FillMemory(DWORD start, DWORD end, SHORT, LONG unit, const BYTE* data) {
    IZTMemoryServer2* server = Server();
    if (!server) return kNoServer;
    return server->FillMemory(start, end, LONG(UnitOf(unit)), data);
}

HRESULT MemoryService::GetErrorText(HRESULT code, BSTR* text) {
    IZTMemoryServer2* server = Server();
    void* face = nullptr;
    if (!server || FAILED(server->QueryInterface(IID_IZErrorReporter, &face)) || !face) return E_FAIL;
    return static_cast<IZErrorReporter*>(face)->GetErrorText(code, text);
}

} // namespace host
