#include "host/ScriptedServices.h"

namespace host {

HRESULT KeptInterface::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = riid == IID_IUnknown || riid == m_iid ? static_cast<IUnknown*>(this) : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
}

void ScriptedServices::Install(ComponentHost& host) {
    IZAddinUiService4* ui4 = &ui;
    host.AddService(IID_IZAddinUiService, static_cast<IZAddinUiService*>(ui4));
    host.AddService(IID_IZAddinUiService2, static_cast<IZAddinUiService2*>(ui4));
    host.AddService(IID_IZAddinUiService3, static_cast<IZAddinUiService3*>(ui4));
    host.AddService(IID_IZAddinUiService4, ui4);
    host.AddService(IID_IZHostService52, &service52);
    host.AddService(IID_IZHostService53, &service53);
    host.OfferInterface(IID_IZHostObjectEx, &hostInterface);
}

} // namespace host
