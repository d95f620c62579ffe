/*
 * Builds the GUIDs that host events carry and runs the blocking exchange with the host: send a
 * record, open the event named in the answer, wait on it, free the name. The default receiver
 * answers interface queries without counting references.
 */
#include "frame/HostEvent.h"

#include <cstring>

#include "platform/win/Sync.h"

namespace {
// Relies on little-endian memory order: a second word of 0x11D51242 becomes Data2 = 0x1242 and
// Data3 = 0x11D5.
GUID FromWords(DWORD w1, DWORD w2, DWORD w3, DWORD w4) {
    const DWORD words[4] = {w1, w2, w3, w4};
    GUID g;
    std::memcpy(&g, words, sizeof g);
    return g;
}
} // namespace

CHostEvent::CHostEvent(DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD_PTR argument)
    : m_record{FromWords(w1, w2, w3, w4), argument} {}

CGuidRecord::CGuidRecord(DWORD w1, DWORD w2, DWORD w3, DWORD w4) : m_guid(FromWords(w1, w2, w3, w4)) {}

HRESULT CEventReceiver::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IZEventReceiver) {
        *ppv = static_cast<IZEventReceiver*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

void WaitForHostEventName(BSTR name) {
    std::string text = platform::BstrToAnsi(name);
    HANDLE event = OpenEventA(EVENT_ALL_ACCESS, FALSE, text.c_str());
    if (!event) return;
    WaitForSingleObject(event, 1000);
    CloseHandle(event);
}

void SendHostEventAndWait(IZComponentHost* host, const void* eventRecord, bool anySuccess) {
    BSTR name = nullptr;
    HRESULT hr = host->SendEvent(eventRecord, &name);
    // S_FALSE leads to a wait only with anySuccess. The name is freed either way; SysFreeString
    // accepts null.
    if (anySuccess ? SUCCEEDED(hr) : hr == S_OK) WaitForHostEventName(name);
    SysFreeString(name);
}
