/*
 * Answers a status page's interface queries: the client face also serves IUnknown, and an
 * unsupported id nulls the out pointer.
 */
#include "target/core/StatusPages.h"

HRESULT CEmulatorStatusPage::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    void* face = nullptr;
    if (riid == IID_IUnknown || riid == IID_IZStatusClient) face = static_cast<IZStatusClient*>(this);
    if (riid == IID_IZEventReceiver) face = static_cast<IZEventReceiver*>(this);
    *ppv = face;
    return face ? S_OK : E_NOINTERFACE;
}
