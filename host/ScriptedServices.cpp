#include "host/ScriptedServices.h"

namespace host {

HRESULT KeptInterface::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = riid == IID_IUnknown || riid == m_iid ? static_cast<IUnknown*>(this) : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
}

ScriptedServices::ScriptedServices() {
    responder.SetHandler("IZDebugSettingsService", [this](int slot, const std::vector<SlotArg>& a) -> HRESULT {
        if (slot != 3 && slot != 4 && slot != 11) return S_OK;
        DebugSettingsStore::Keys keys{a[0].AsText(), a[1].AsText(), a[2].AsText()};
        if (slot == 4) {
            debugSettingsStore.modules[keys] = a[3].AsTexts();
            return S_OK;
        }
        auto& kept = slot == 3 ? debugSettingsStore.modules : debugSettingsStore.commandFiles;
        auto it = kept.find(keys);
        if (it == kept.end()) return S_FALSE;
        a[3].SetTexts(it->second);
        return S_OK;
    });
    responder.SetHandler("IZItemCollectionService", [this](int slot, const std::vector<SlotArg>& a) -> HRESULT {
        if (slot == 9 && a[1].AsPointer())
            *static_cast<IZCollectionItem**>(const_cast<void*>(a[1].AsPointer())) = &item;
        return S_OK;
    });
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
    host.AddService(IID_IZDebugSettingsService, &debugSettings);
    host.AddService(IID_IZAuxService, &aux);
    host.AddService(IID_IZProgressService, &progress);
    host.AddService(IID_IZPairedService, &paired);
    host.AddService(IID_IZPcUpdateService, &pcUpdate);
    host.AddService(IID_IZItemCollectionService, &items);
    host.AddService(IID_IZQueryService, &query);
    host.AddService(IID_IZGuidKeyedService, &guidKeyed);
    host.AddService(IID_IZDataManager4, &dataManager4);
    host.AddService(IID_IZDataManager3, &dataManager3);
    host.AddService(IID_IZDataManagerBase, &dataManagerBase);
}

} // namespace host
