#pragma once
// The stand-in's services that answer through the slot responder: the UI add-in service in four
// versions and the host interfaces that components only keep. Each is offered under its id and can
// be withheld (ComponentHost::RemoveService, or WithholdHostInterface for the host object's own).
#include "host/AddinUiService.h"
#include "host/ComponentHost.h"
#include "host/MainWindow.h"
#include "host/SlotResponder.h"

namespace host {

// An object that offers only IUnknown under its id: the IDE's services whose slots no component
// calls.
class KeptInterface : public IUnknown {
public:
    explicit KeptInterface(const IID& iid) : m_iid(iid) {}
    virtual ~KeptInterface() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }

private:
    IID m_iid;
};

class ScriptedServices {
public:
    ScriptedServices() = default;
    ScriptedServices(const ScriptedServices&) = delete;
    ScriptedServices& operator=(const ScriptedServices&) = delete;

    // Offers every service and the host object's own interface {BEAF1680-...}.
    void Install(ComponentHost& host);

    SlotResponder responder;
    MainWindow mainWindow;
    AddinUiService ui{responder};
    KeptInterface hostInterface{IID_IZHostObjectEx};
    KeptInterface service52{IID_IZHostService52};
    KeptInterface service53{IID_IZHostService53};
};

} // namespace host
