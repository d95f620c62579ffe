// The two exports through which the IDE reaches TarnexTessel's components.
#include "target/frame/ComponentApp.h"

ZOR_EXPORT HRESULT LibraryRegister(IZRegistrar* registrar) {
    return ComponentLibraryRegister(registrar);
}

ZOR_EXPORT HRESULT QueryInterface(REFIID riid, void** ppv) {
    return ComponentQueryInterface(riid, ppv);
}

namespace {

// Until the target core brings the component's own application object with the target object and
// the configuration component in its table, the application object holds an empty table, so that
// the exports answer S_OK and E_NOINTERFACE as they do for a table without such an entry.
const ComponentTableEntry g_componentTable[] = {
    {nullptr, nullptr},
};

CComponentApp theApp(g_componentTable);

} // namespace
