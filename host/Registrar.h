#pragma once
// The stand-in IDE's registrar: keeps what the components register with it.
#include <string>
#include <vector>

#include "host/ServiceFace.h"
#include "platform/ide/Host.h"

namespace host {

struct TargetRegistration {
    std::string library;
    std::string family;
    std::vector<GUID> ids;
    LONG kind;
    CLSID clsid;
};

struct ComponentRegistration {
    std::string name;
    LONG kind;
    CLSID clsid;
};

class Registrar : public IZRegistrar {
public:
    virtual ~Registrar() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    HRESULT RegisterTarget(BSTR library, BSTR family, LONG count, const GUID* ids, LONG kind,
                           REFCLSID clsid) override;
    HRESULT RegisterComponent(BSTR name, LONG kind, REFCLSID clsid) override;

    std::vector<TargetRegistration> targets;
    std::vector<ComponentRegistration> components;
};

} // namespace host
