/*
 * Walks a table of component objects that ends at a null clsid, either to register them with a
 * registrar or to find the first one that answers an interface.
 */
#include "frame/ComponentManager.h"

HRESULT CComponentManager::RegisterAll(IZRegistrar* registrar) {
    HRESULT result = S_OK;
    for (const ComponentTableEntry* e = m_pTable; e && e->clsid; ++e) {
        void* p = nullptr;
        if (e->object->QueryInterface(IID_IZRegistryClient, &p) != S_OK || !p) {
            // The failure is only remembered, and the walk goes on so that later entries still get
            // registered.
            result = E_NOINTERFACE;
            continue;
        }
        static_cast<IZRegistryClient*>(p)->Register(registrar);
    }
    return result;
}

HRESULT CComponentManager::QueryInterface(REFIID riid, void** ppv) {
    *ppv = nullptr;
    for (const ComponentTableEntry* e = m_pTable; e && e->clsid && !*ppv; ++e) {
        if (e->object->QueryInterface(riid, ppv) == S_OK) return S_OK;
    }
    return E_NOINTERFACE;
}
