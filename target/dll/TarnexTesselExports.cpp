// The two exports through which the IDE reaches TarnexTessel's components, and the component's
// application object with its component table.
#include "target/base/EmulatorApp.h"
#include "target/component/EmulatorTarget.h"
#include "target/component/TargetConfigComponent.h"

ZOR_EXPORT HRESULT LibraryRegister(IZRegistrar* registrar) {
    return ComponentLibraryRegister(registrar);
}

ZOR_EXPORT HRESULT QueryInterface(REFIID riid, void** ppv) {
    return ComponentQueryInterface(riid, ppv);
}

namespace {

// The target object is made here, before the application object that lists it.
IUnknown* const g_targetEntry = static_cast<IZRegistryClient*>(TheEmulatorTarget());
IUnknown* const g_configEntry = static_cast<IZRegistryClient*>(TheTargetConfigComponent());

const ComponentTableEntry g_componentTable[] = {
    {&CLSID_EmulatorTarget, g_targetEntry},
    {&CLSID_TargetConfigComponent, g_configEntry},
    {nullptr, nullptr},
};

CEmulatorApp theApp(g_componentTable);

} // namespace
