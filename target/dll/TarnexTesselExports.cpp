// The two exports through which the IDE reaches TarnexTessel's components.
#include "target/frame/ComponentApp.h"

ZOR_EXPORT HRESULT LibraryRegister(IZRegistrar* registrar) {
    return ComponentLibraryRegister(registrar);
}

ZOR_EXPORT HRESULT QueryInterface(REFIID riid, void** ppv) {
    return ComponentQueryInterface(riid, ppv);
}
