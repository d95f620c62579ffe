#pragma once
// The stand-in's UI add-in service (all four versions in one object): every call goes through the
// slot responder; unless a slot is scripted, the service keeps the registrations per owner, hands
// out and takes back owner cookies and counts the windows of each window group.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/ServiceFace.h"
#include "host/SlotResponder.h"
#include "platform/ide/AddinUi.h"

namespace host {

class AddinUiService : public IZAddinUiService4 {
public:
    explicit AddinUiService(SlotResponder& responder);
    virtual ~AddinUiService() = default;
    AddinUiService(const AddinUiService&) = delete;
    AddinUiService& operator=(const AddinUiService&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    ZOR_IZADDINUISERVICE_SLOTS(ZOR_RESPOND_SLOT)
    ZOR_IZADDINUISERVICE2_SLOTS(ZOR_RESPOND_SLOT)
    ZOR_IZADDINUISERVICE3_SLOTS(ZOR_RESPOND_SLOT)
    ZOR_IZADDINUISERVICE4_SLOTS(ZOR_RESPOND_SLOT)

    // What is registered, by owner: key ("menu:3088", "toolbar:205:0", ...) -> the slot that did it.
    std::map<ULONG_PTR, std::map<std::string, int>> registrations;
    std::set<DWORD> cookies; // handed out and not yet freed
    std::map<DWORD, int> groupUse;

    // What the IDE's menu bar and toolbars need of an owner's registrations: the resource modules
    // its menus come from, its command sinks (windows) and its toolbars (key, caption).
    struct OwnerUi {
        std::vector<std::pair<HINSTANCE, UINT>> menus;
        std::vector<HWND> commandSinks;
        std::vector<std::pair<std::string, std::string>> toolbars;
    };
    std::map<ULONG_PTR, OwnerUi> ui;

    bool HasRegistrations(ULONG_PTR owner) const;

private:
    HRESULT Handle(int slot, const std::vector<SlotArg>& args);
    void Add(ULONG_PTR owner, const std::string& key, int slot);
    HRESULT Remove(ULONG_PTR owner, const std::string& key);
    HRESULT RemoveFirst(ULONG_PTR owner, const std::string& prefix);

    SlotResponder& m_responder;
    DWORD m_nextCookie = 1;
};

} // namespace host
