#include "host/RunStateService.h"

namespace host {

RunStateService::RunStateService(ComponentHost& host) {
    host.AddEventObserver([this](const EventRecord& event) {
        if (event.id == kRunStartingEvent) m_running = true;
        if (event.id == kRunStoppedEvent) {
            m_stopReason = DWORD(event.stopReason);
            m_running = false;
        }
    });
}

HRESULT RunStateService::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = riid == IID_IUnknown || riid == IID_IZRunStateService ? static_cast<IZRunStateService*>(this) : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
}

HRESULT RunStateService::IsTargetRunning() {
    return m_running ? S_OK : E_FAIL;
}

} // namespace host
