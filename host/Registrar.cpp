#include "host/Registrar.h"

namespace host {

HRESULT Registrar::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = riid == IID_IUnknown ? static_cast<IZRegistrar*>(this) : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
}

HRESULT Registrar::RegisterTarget(BSTR library, BSTR family, LONG count, const GUID* ids, LONG kind,
                                  REFCLSID clsid) {
    if (count < 0 || (count > 0 && !ids)) return E_INVALIDARG;
    TargetRegistration r{platform::BstrToAnsi(library), platform::BstrToAnsi(family), {}, kind, clsid};
    r.ids.assign(ids, ids + count);
    targets.push_back(std::move(r));
    return S_OK;
}

HRESULT Registrar::RegisterComponent(BSTR name, LONG kind, REFCLSID clsid) {
    components.push_back({platform::BstrToAnsi(name), kind, clsid});
    return S_OK;
}

} // namespace host
