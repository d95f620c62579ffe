#pragma once
// The stand-in's services that answer through the slot responder: the UI add-in service in four
// versions and the host interfaces that components only keep. Each is offered under its id and can
// be withheld (ComponentHost::RemoveService, or WithholdHostInterface for the host object's own).
#include "host/AddinUiService.h"
#include "host/ComponentHost.h"
#include "host/MainWindow.h"
#include "host/ServiceFace.h"
#include "host/SlotResponder.h"
#include "platform/ide/DataManager4.h"
#include "platform/ide/DataManagerBase.h"
#include "platform/ide/HostServices.h"

#include <tuple>

namespace host {

// An object that offers only IUnknown under its id: the IDE's services whose slots no component
// calls.
class KeptInterface : public IUnknown {
public:
    explicit KeptInterface(const IID& iid) : m_iid(iid) {}
    virtual ~KeptInterface() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME

private:
    IID m_iid;
};

// A service whose every slot goes to the responder.
#define ZOR_SCRIPTED_SERVICE(Class, Iface, TABLE)                                                           \
    class Class : public Iface {                                                                             \
    public:                                                                                                  \
        explicit Class(SlotResponder& responder) : m_responder(responder) {}                                 \
        virtual ~Class() = default;                                                                          \
        HRESULT QueryInterface(REFIID riid, void** ppv) override {                                           \
            if (!ppv) return E_POINTER;                                                                      \
            *ppv = riid == IID_IUnknown ? static_cast<Iface*>(this) : nullptr;                               \
            return *ppv ? S_OK : E_NOINTERFACE;                                                              \
        }                                                                                                    \
        ZOR_SERVICE_LIFETIME                                                                                 \
        TABLE(ZOR_RESPOND_SLOT)                                                                              \
                                                                                                             \
    private:                                                                                                 \
        SlotResponder& m_responder;                                                                          \
    };

ZOR_SCRIPTED_SERVICE(DebugSettingsService, IZDebugSettingsService, ZOR_IZDEBUGSETTINGSSERVICE_SLOTS)
ZOR_SCRIPTED_SERVICE(AuxService, IZAuxService, ZOR_IZAUXSERVICE_SLOTS)
ZOR_SCRIPTED_SERVICE(ColumnService, IZColumnService, ZOR_IZCOLUMNSERVICE_SLOTS)
ZOR_SCRIPTED_SERVICE(ProgressService, IZProgressService, ZOR_IZPROGRESSSERVICE_SLOTS)
ZOR_SCRIPTED_SERVICE(PairedService, IZPairedService, ZOR_IZPAIREDSERVICE_SLOTS)
ZOR_SCRIPTED_SERVICE(BreakpointList, IZBreakpointList, ZOR_IZBREAKPOINTLIST_SLOTS)
ZOR_SCRIPTED_SERVICE(PcUpdateService, IZPcUpdateService, ZOR_IZPCUPDATESERVICE_SLOTS)
ZOR_SCRIPTED_SERVICE(CollectionItem, IZCollectionItem, ZOR_IZCOLLECTIONITEM_SLOTS)
ZOR_SCRIPTED_SERVICE(ItemCollectionService, IZItemCollectionService, ZOR_IZITEMCOLLECTIONSERVICE_SLOTS)
ZOR_SCRIPTED_SERVICE(QueryService, IZQueryService, ZOR_IZQUERYSERVICE_SLOTS)
ZOR_SCRIPTED_SERVICE(GuidKeyedService, IZGuidKeyedService, ZOR_IZGUIDKEYEDSERVICE_SLOTS)
ZOR_SCRIPTED_SERVICE(DataManager4Service, IZDataManager4, ZOR_IZDATAMANAGER4_SLOTS)
ZOR_SCRIPTED_SERVICE(DataManager3Service, IZDataManager3, ZOR_IZDATAMANAGER3_SLOTS)
ZOR_SCRIPTED_SERVICE(DataManagerBaseService, IZDataManagerBase, ZOR_IZDATAMANAGERBASE_SLOTS)

// What the debug settings service keeps, by its three keys: download modules (the host form of
// seven texts per module, as stored by slot 4) and command files (two texts per file).
struct DebugSettingsStore {
    using Keys = std::tuple<std::string, std::string, std::string>;
    std::map<Keys, std::vector<std::string>> modules;
    std::map<Keys, std::vector<std::string>> commandFiles;
};

class ScriptedServices {
public:
    ScriptedServices();
    ScriptedServices(const ScriptedServices&) = delete;
    ScriptedServices& operator=(const ScriptedServices&) = delete;

    // Offers every service but the column service and the breakpoint list (the stand-in serves those
    // over these), and the host object's own interface {BEAF1680-...}.
    void Install(ComponentHost& host);

    SlotResponder responder;
    MainWindow mainWindow;
    AddinUiService ui{responder};
    KeptInterface hostInterface{IID_IZHostObjectEx};
    KeptInterface service52{IID_IZHostService52};
    KeptInterface service53{IID_IZHostService53};
    DebugSettingsService debugSettings{responder};
    DebugSettingsStore debugSettingsStore;
    AuxService aux{responder};
    ProgressService progress{responder};
    PairedService paired{responder};
    BreakpointList breakpoints{responder};
    PcUpdateService pcUpdate{responder};
    ItemCollectionService items{responder};
    CollectionItem item{responder}; // what the item collection hands out
    QueryService query{responder};
    GuidKeyedService guidKeyed{responder};
    DataManager4Service dataManager4{responder};
    DataManager3Service dataManager3{responder};
    DataManagerBaseService dataManagerBase{responder};
};

} // namespace host
