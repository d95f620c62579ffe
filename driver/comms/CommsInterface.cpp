#include "driver/comms/CommsInterface.h"

CommsInterface g_commsInterface;

HRESULT CommsInterface::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown) *ppv = static_cast<IUnknown*>(this);
    return *ppv ? S_OK : E_NOINTERFACE;
}
