/*
 * Keeps a record, by owner, of what has been registered with the IDE's user interface. Calls
 * arrive through the slot responder as a slot number and arguments; Handle turns them into an
 * owner and a text key, and Add, Remove or RemoveFirst changes the map. An adding slot and its
 * removing slot must build the same key, or the removal answers E_FAIL. Some slots also keep the
 * ui lists, the window group counts or the cookies beside that map.
 */
#include "host/AddinUiService.h"

namespace host {

// All four names lead to the same Handle, so a slot number has one meaning and one set of records
// whichever version the caller holds.
AddinUiService::AddinUiService(SlotResponder& responder) : m_responder(responder) {
    m_responder.SetHandler("IZAddinUiService", [this](int slot, const std::vector<SlotArg>& a) { return Handle(slot, a); });
    m_responder.SetHandler("IZAddinUiService2", [this](int slot, const std::vector<SlotArg>& a) { return Handle(slot, a); });
    m_responder.SetHandler("IZAddinUiService3", [this](int slot, const std::vector<SlotArg>& a) { return Handle(slot, a); });
    m_responder.SetHandler("IZAddinUiService4", [this](int slot, const std::vector<SlotArg>& a) { return Handle(slot, a); });
}

HRESULT AddinUiService::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IZAddinUiService || riid == IID_IZAddinUiService2 ||
        riid == IID_IZAddinUiService3 || riid == IID_IZAddinUiService4) {
        *ppv = static_cast<IZAddinUiService4*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

bool AddinUiService::HasRegistrations(ULONG_PTR owner) const {
    auto it = registrations.find(owner);
    return it != registrations.end() && !it->second.empty();
}

// A key that an owner registers twice stays one entry with the later slot, so a single Remove
// takes it away.
void AddinUiService::Add(ULONG_PTR owner, const std::string& key, int slot) {
    registrations[owner][key] = slot;
}

HRESULT AddinUiService::Remove(ULONG_PTR owner, const std::string& key) {
    auto it = registrations.find(owner);
    if (it == registrations.end() || !it->second.erase(key)) return E_FAIL;
    // The last key takes the owner's entry with it, so the map does not collect owners that have
    // nothing left.
    if (it->second.empty()) registrations.erase(it);
    return S_OK;
}

HRESULT AddinUiService::RemoveFirst(ULONG_PTR owner, const std::string& prefix) {
    auto it = registrations.find(owner);
    if (it == registrations.end()) return E_FAIL;
    // Keys come in text order, not in order of registration: "resource:10" goes before
    // "resource:9". The loop has to end with the removal, because Remove erases the very entry the
    // loop stands on.
    for (auto& [key, slot] : it->second)
        if (key.rfind(prefix, 0) == 0) return Remove(owner, key);
    return E_FAIL;
}

namespace {
std::string N(const SlotArg& a) {
    return a.Decode();
}
ULONG_PTR Owner(const SlotArg& a) {
    return static_cast<ULONG_PTR>(a.AsNumber());
}
std::string Hwnd(const SlotArg& a) {
    return a.Decode();
}
} // namespace

HRESULT AddinUiService::Handle(int slot, const std::vector<SlotArg>& a) {
    switch (slot) {
    case 3:
        for (const std::string& s : a[3].AsTexts()) Add(Owner(a[0]), "string:" + s, slot);
        return S_OK;
    case 4: {
        // An absent string does not stop the loop: the others are still removed, and the answer is
        // E_FAIL if at least one was absent.
        HRESULT hr = S_OK;
        for (const std::string& s : a[1].AsTexts())
            if (FAILED(Remove(Owner(a[0]), "string:" + s))) hr = E_FAIL;
        return hr;
    }
    case 5:
        Add(Owner(a[2]), "accel:" + N(a[1]), slot);
        return S_OK;
    case 6:
        return Remove(Owner(a[1]), "accel:" + N(a[0]));
    case 7:
        // The entry goes under owner 0, which is also where slot 8 looks for it.
        Add(0, "popupwindow:" + Hwnd(a[0]), slot);
        return S_OK;
    case 8:
        return Remove(0, "popupwindow:" + Hwnd(a[0]));
    case 9:
        // The last part of the key is a[2] here, a[3] in slot 10 and a[1] in slot 11; the three
        // must give the same text for a removal to find its entry.
        Add(Owner(a[3]), "namedpopup:" + a[0].AsText() + ":" + N(a[2]), slot);
        return S_OK;
    case 10:
        Add(Owner(a[4]), "namedpopup:" + a[0].AsText() + ":" + N(a[3]), slot);
        return S_OK;
    case 11:
        return Remove(Owner(a[2]), "namedpopup:" + a[0].AsText() + ":" + N(a[1]));
    case 12:
        Add(Owner(a[3]), "windowpopup:" + Hwnd(a[0]), slot);
        return S_OK;
    case 13:
        return Remove(Owner(a[2]), "windowpopup:" + Hwnd(a[0]));
    case 21: {
        DWORD group = static_cast<DWORD>(a[0].AsNumber());
        // Group 0 is not counted, neither here nor in slot 22.
        if (group) ++groupUse[group];
        Add(Owner(a[6]), "window:" + Hwnd(a[1]), slot);
        return S_OK;
    }
    case 22: {
        // The count goes down only when the window was registered under this owner, so a repeated
        // removal does not take a second window off the group.
        HRESULT hr = Remove(Owner(a[3]), "window:" + Hwnd(a[1]));
        DWORD group = static_cast<DWORD>(a[0].AsNumber());
        if (SUCCEEDED(hr) && group && groupUse[group] > 0) --groupUse[group];
        return hr;
    }
    case 24:
    case 48:
        Add(Owner(a[4]), "toolbar:" + N(a[2]) + ":" + N(a[3]), slot);
        return S_OK;
    case 69:
        Add(Owner(a[5]), "toolbar:" + N(a[3]) + ":" + N(a[4]), slot);
        ui[Owner(a[5])].toolbars.emplace_back(a[0].AsText(), a[1].AsText());
        return S_OK;
    case 82:
    case 84: {
        // Only the first id names the toolbar: 205 and 206 give "toolbar:205:0", and an empty list
        // gives "toolbar:0:0".
        std::vector<unsigned> ids = a[7].AsNumbers();
        Add(Owner(a[5]), "toolbar:" + std::to_string(ids.empty() ? 0 : ids[0]) + ":0", slot);
        return S_OK;
    }
    case 83:
        Add(Owner(a[3]), "toolbar:" + N(a[5]) + ":0", slot);
        return S_OK;
    case 28:
        return Remove(Owner(a[2]), "toolbar:" + N(a[0]) + ":" + N(a[1]));
    case 29:
        Add(Owner(a[2]), "menu:" + N(a[1]), slot);
        ui[Owner(a[2])].menus.emplace_back(static_cast<HINSTANCE>(const_cast<void*>(a[0].AsPointer())),
                                           static_cast<UINT>(a[1].AsNumber()));
        return S_OK;
    case 30:
    case 89:
        Add(Owner(a[3]), "menu:" + N(a[2]), slot);
        return S_OK;
    case 31:
    case 33: {
        auto& menus = ui[Owner(a[1])].menus;
        // Every menu of the owner with this id goes, whichever module it came from. The answer
        // depends on the registration alone, not on whether a menu was found here.
        std::erase_if(menus, [&](const auto& m) { return m.second == static_cast<UINT>(a[0].AsNumber()); });
        return Remove(Owner(a[1]), "menu:" + N(a[0]));
    }
    case 34:
        Add(Owner(a[0]), "commandsink:" + Hwnd(a[2]), slot);
        ui[Owner(a[0])].commandSinks.push_back(static_cast<HWND>(const_cast<void*>(a[2].AsPointer())));
        return S_OK;
    case 35:
        Add(Owner(a[1]), "resource:" + N(a[0]), slot);
        return S_OK;
    case 36:
        return RemoveFirst(Owner(a[0]), "resource:");
    case 37: {
        auto& sinks = ui[Owner(a[0])].commandSinks;
        if (!sinks.empty()) sinks.erase(sinks.begin());
        return RemoveFirst(Owner(a[0]), "commandsink:");
    }
    case 44: {
        DWORD cookie = m_nextCookie++;
        cookies.insert(cookie);
        a[0].SetNumber(cookie);
        return S_OK;
    }
    case 45: {
        auto* p = static_cast<const DWORD*>(a[0].AsPointer());
        // Erasing answers how many cookies went, so a null pointer, an unknown cookie and one
        // freed before all give E_FAIL.
        return p && cookies.erase(*p) ? S_OK : E_FAIL;
    }
    case 87: {
        // A search instead of groupUse[...] keeps a mere question from creating an entry; an
        // unknown group counts 0.
        auto it = groupUse.find(static_cast<DWORD>(a[0].AsNumber()));
        a[1].SetNumber(it == groupUse.end() ? 0 : it->second);
        return S_OK;
    }
    default:
        return S_OK;
    }
}

} // namespace host
