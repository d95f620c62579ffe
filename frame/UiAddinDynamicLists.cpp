// The registrar's dynamic item lists: run-time menu items kept per list id, re-registered with the
// host in every menu and named popup that shows them whenever the list changes.
#include <algorithm>
#include <map>
#include <vector>

#include "platform/win/Mbstring.h"
#include "frame/HostArgs.h"
#include "frame/UiAddinArgs.h"
#include "frame/UiAddinHelper.h"

using frame::BstrIn;
using frame::IdList;
using frame::StringList;
using frame::VariantHolder;

namespace {
// Stands for an item that has no command id of its own.
constexpr UINT kImplicitId = 0xFFFFFFFF;

// Gives the items an index, so that the parallel lists can be read side by side.
std::vector<CString> Items(const CStringList& list) {
    std::vector<CString> out;
    for (POSITION p = list.GetHeadPosition(); p;) out.push_back(list.GetNext(p));
    return out;
}

// The command ids of the list's items: explicit ones in order, else the first id plus the index.
void ItemIds(const DYNAMICRESOURCE_STRCT& list, bool honourExplicit, CUintList& ids) {
    // With firstCommandId 100 and three items the computed ids are 100, 101 and 102. Passing false
    // for honourExplicit gives this run even for a list with explicit ids.
    int n = list.names.GetCount();
    POSITION p = list.ids.GetHeadPosition();
    for (int k = 0; k < n; ++k) {
        // The names decide the count; if the id list were shorter, the remaining items would read
        // as kImplicitId instead of stepping past the end.
        UINT own = p ? list.ids.GetNext(p) : kImplicitId;
        ids.AddTail(honourExplicit && list.explicitIds ? own : list.firstCommandId + static_cast<UINT>(k));
    }
}
} // namespace

// Hands out a copy. The callers edit that copy and store it back only on success, so an early
// return leaves the kept list untouched.
bool CUiAddinHelper::ReadDynamicList(UINT listId, DYNAMICRESOURCE_STRCT& list) const {
    auto it = m_dynamicLists.find(listId);
    if (it == m_dynamicLists.end()) return false;
    list = it->second;
    return true;
}

HRESULT CUiAddinHelper::DefineDynamicList(UINT listId, UINT firstCommandId, UINT capacity, BOOL explicitIds) {
    DYNAMICRESOURCE_STRCT list;
    list.listId = listId;
    list.firstCommandId = firstCommandId;
    list.capacity = capacity;
    list.explicitIds = explicitIds;
    // Defining an id again replaces the whole list, items included. The host is not told until the
    // next refresh.
    m_dynamicLists[listId] = list;
    return 0;
}

// Mode 1 appends, mode 0 sorts by name, and other modes insert before the given position. The
// result is 1 for an undefined or full list or an empty name, and E_FAIL for a command id that
// does not suit the list.
HRESULT CUiAddinHelper::AddDynamicItem(UINT listId, const char* name, const char* text, int position, int mode,
                                       const char* help, UINT commandId) {
    DYNAMICRESOURCE_STRCT list;
    if (!ReadDynamicList(listId, list) || !name || !*name ||
        static_cast<UINT>(list.names.GetCount()) >= list.capacity)
        return 1;
    // A list with explicit ids needs a real id for each item, while a list with computed ids
    // accepts only kImplicitId.
    if (list.explicitIds ? commandId == kImplicitId : commandId != kImplicitId) return E_FAIL;
    if (list.explicitIds &&
        (commandId < list.firstCommandId || commandId > list.firstCommandId + list.capacity))
        return E_FAIL;
    if (!text) text = name;
    int count = list.names.GetCount();
    // The first item, or a position equal to the count, is appended in every mode, so no sort runs
    // on this path.
    if (mode == 1 || count == 0 || position == count) {
        list.names.AddTail(name);
        list.texts.AddTail(text);
        // A missing help text is stored as an empty one, because the four lists must keep equal
        // lengths: items are matched by their place.
        list.helpTexts.AddTail(help ? help : "");
        list.ids.AddTail(commandId);
    } else {
        struct Note {
            CString text, help;
            UINT id;
        };
        // Only the names are reordered below; this table brings each name's text, help and id
        // along to the new place.
        std::map<std::string, Note> notes;
        notes[name] = {text, help ? help : "", commandId};
        std::vector<CString> names = Items(list.names), texts = Items(list.texts), helps = Items(list.helpTexts);
        std::vector<UINT> ids;
        for (POSITION p = list.ids.GetHeadPosition(); p;) ids.push_back(list.ids.GetNext(p));
        for (size_t k = 0; k < names.size(); ++k) notes[std::string(names[k])] = {texts[k], helps[k], ids[k]};
        // A position beyond the items appends the new name.
        std::vector<CString> order;
        // With names A, B, C and position 1, the new name N gives A, N, B, C. For position -1 or 7
        // the loop never inserts it, and the check after it gives A, B, C, N.
        for (size_t k = 0; k < names.size(); ++k) {
            if (static_cast<int>(k) == position) order.push_back(name);
            order.push_back(names[k]);
        }
        if (position < 0 || position >= count) order.push_back(name);
        // The sort overrides the position chosen above. The comparison is case-sensitive, so
        // "Zoom" comes before "apply", and multibyte characters are compared whole.
        if (mode == 0)
            std::stable_sort(order.begin(), order.end(), [](const CString& a, const CString& b) {
                return _mbscmp(reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(a)),
                               reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(b))) < 0;
            });
        // All four lists are emptied and refilled in one pass, which keeps them in step.
        list.names.RemoveAll();
        list.texts.RemoveAll();
        list.helpTexts.RemoveAll();
        list.ids.RemoveAll();
        for (const CString& n : order) {
            const Note& note = notes[std::string(n)];
            list.names.AddTail(n);
            list.texts.AddTail(note.text);
            list.helpTexts.AddTail(note.help);
            list.ids.AddTail(note.id);
        }
    }
    // Must be stored before the refresh, which reads the list again by its id. The item stays
    // stored whatever the host answers.
    m_dynamicLists[listId] = list;
    return RefreshDynamicList(listId);
}

// Removes the first item with exactly this name, or all items when the name is null. An unknown
// list or name gives 1 and changes nothing.
HRESULT CUiAddinHelper::RemoveDynamicItem(UINT listId, const char* name) {
    DYNAMICRESOURCE_STRCT list;
    if (!ReadDynamicList(listId, list)) return 1;
    if (name) {
        POSITION pn = list.names.GetHeadPosition(), pt = list.texts.GetHeadPosition(),
                 ph = list.helpTexts.GetHeadPosition(), pi = list.ids.GetHeadPosition();
        bool removed = false;
        while (pn && !removed) {
            // GetNext moves the positions on, so the current ones are saved first for RemoveAt.
            POSITION n = pn, t = pt, h = ph, i = pi;
            const CString& item = list.names.GetNext(pn);
            list.texts.GetNext(pt);
            list.helpTexts.GetNext(ph);
            list.ids.GetNext(pi);
            if (item == name) {
                list.names.RemoveAt(n);
                list.texts.RemoveAt(t);
                list.helpTexts.RemoveAt(h);
                list.ids.RemoveAt(i);
                removed = true;
            }
        }
        // Leaves before the store below, so neither the kept list nor the host is touched.
        if (!removed) return 1;
    } else {
        list.names.RemoveAll();
        list.texts.RemoveAll();
        list.helpTexts.RemoveAll();
        list.ids.RemoveAll();
    }
    m_dynamicLists[listId] = list;
    return RefreshDynamicList(listId);
}

// Finds the name that belongs to a command id. The string must come in empty: the loop runs only
// while it is, and a filled one comes back unchanged with result 0.
HRESULT CUiAddinHelper::GetDynamicItemName(UINT listId, UINT commandId, CString* name) {
    DYNAMICRESOURCE_STRCT list;
    if (!ReadDynamicList(listId, list) || !name || commandId < list.firstCommandId ||
        commandId > list.firstCommandId + list.capacity)
        return 1;
    std::vector<CString> names = Items(list.names);
    CUintList ids;
    // Uses the same id rule as the refresh, so an id from a refreshed menu leads back to its item.
    // In a list starting at 100 with computed ids, 102 gives the third name.
    ItemIds(list, true, ids);
    POSITION p = ids.GetHeadPosition();
    for (size_t k = 0; k < names.size() && name->IsEmpty(); ++k)
        if (ids.GetNext(p) == commandId) *name = names[k];
    return name->IsEmpty() ? E_FAIL : 0;
}

// Gives the command id of the first item that matches. A null name or text matches everything, but
// not both may be null. Case is ignored here, unlike in RemoveDynamicItem.
HRESULT CUiAddinHelper::FindDynamicItem(UINT listId, const char* name, const char* text, UINT* commandId) {
    DYNAMICRESOURCE_STRCT list;
    if (!ReadDynamicList(listId, list) || !commandId || (!name && !text)) return 1;
    std::vector<CString> names = Items(list.names), texts = Items(list.texts);
    CUintList ids;
    ItemIds(list, true, ids);
    POSITION p = ids.GetHeadPosition();
    for (size_t k = 0; k < names.size(); ++k) {
        UINT id = ids.GetNext(p);
        bool nameMatch = !name || names[k].CompareNoCase(name) == 0;
        bool textMatch = !text || texts[k].CompareNoCase(text) == 0;
        if (nameMatch && textMatch) {
            *commandId = id;
            return 0;
        }
    }
    return E_FAIL;
}

// Brings the host up to date with the stored list, first its menus and then its named popups. Each
// half collects the records, withdraws them all and then registers them again. Host failures are
// not reported: the result is 0 whenever the list exists.
HRESULT CUiAddinHelper::RefreshDynamicList(UINT listId) {
    DYNAMICRESOURCE_STRCT list;
    if (!ReadDynamicList(listId, list)) return 1;
    bool empty = list.names.GetCount() == 0;
    CUintList ids;
    ItemIds(list, true, ids);
    // An empty list is sent as VT_EMPTY rather than as an array without elements.
    auto names = [&] { return empty ? StringList(static_cast<const CStringList*>(nullptr)) : StringList(&list.names); };
    auto idList = [&] { return empty ? IdList() : IdList(ids); };

    // Menus showing the list: withdraw, then register again with the items.
    struct Held {
        // Stays valid after the withdrawal, since moving the unique_ptr into taken changes the
        // owner and not the address of the record.
        MENURESOURCEID_STRCT* record;
        std::unique_ptr<MENURESOURCEID_STRCT> taken; // set when the withdrawal took it out
    };
    // Collected before any withdrawal, because erasing from m_menus while iterating over it could
    // invalidate the iterators.
    std::vector<Held> menus;
    for (auto& [owner, inner] : m_menus)
        for (auto& [key, r] : inner)
            if (r->menuId == listId) menus.push_back({r.get(), nullptr});
    for (Held& h : menus) {
        ULONG_PTR owner = h.record->owner;
        // If the host refuses, the record stays in m_menus and taken stays null; the menu is still
        // registered again below.
        if (m_pV1 && m_pV1->WithdrawMenu(listId, owner) == S_OK) {
            h.taken = std::move(m_menus[owner][listId]);
            Erase(m_menus, owner, listId);
        }
    }
    for (Held& h : menus) {
        MENURESOURCEID_STRCT* r = h.record;
        StringList nameList = names();
        // Menus also receive the help texts, which the popup call further down does not take.
        StringList helpList(empty ? nullptr : &list.helpTexts);
        IdList first = idList(), second = idList();
        VariantHolder none;
        BstrIn b1(r->text1, std::nothrow), b2(r->text2, std::nothrow);
        // The 4 is added for this call only. The record keeps its own flags, so a record with
        // flags 1 sends 5 at every refresh and the sum does not grow.
        HRESULT hr = m_pV4 ? m_pV4->RegisterDynamicMenuItems(&nameList, &first, listId, r->owner, r->classId,
                                                            &second, &none, &none, &helpList, b1, b2, r->flags + 4)
                           : E_NOINTERFACE;
        // A record taken out goes back only when the host accepts the menu again. Otherwise it is
        // freed together with menus, and later refreshes no longer find it.
        if (hr == S_OK && h.taken) Store(m_menus, r->owner, listId, std::move(h.taken));
    }

    // Named popups showing the list.
    std::vector<std::unique_ptr<POPUPRESOURCEID_STRCT>> popups;
    // Runs parallel to popups: the same index means the same popup in both.
    std::vector<POPUPRESOURCEID_STRCT*> held;
    for (auto& [owner, inner] : m_namedPopups)
        for (auto& [key, r] : inner)
            if (r->menuId == listId) held.push_back(r.get());
    for (POPUPRESOURCEID_STRCT* r : held) {
        BstrIn bName(r->name, std::nothrow);
        ULONG_PTR owner = r->owner;
        // Popups are keyed by name and list id together, so one owner can show the list in several
        // popups.
        std::string key(NamedPopupKey(r->name, listId));
        if (m_pV1 && m_pV1->UnregisterNamedPopup(bName, listId, owner) == S_OK) {
            // Moving the record here keeps it alive for the second loop, which still reads its
            // name, texts and flags through held.
            popups.push_back(std::move(m_namedPopups[owner][key]));
            Erase(m_namedPopups, owner, key);
        } else {
            // The empty place keeps the indexes aligned and marks a record that never left
            // m_namedPopups.
            popups.push_back(nullptr);
        }
    }
    for (size_t i = 0; i < held.size(); ++i) {
        POPUPRESOURCEID_STRCT* r = held[i];
        StringList nameList = names();
        IdList first = idList(), second = idList();
        VariantHolder none;
        BstrIn bName(r->name, std::nothrow), b1(r->text1, std::nothrow), b2(r->text2, std::nothrow);
        HRESULT hr = m_pV1 ? m_pV1->RegisterNamedPopupItems(bName, &nameList, &first, listId, r->owner, r->classId,
                                                           &second, &none, &none, b1, b2, r->flags + 4)
                           : E_NOINTERFACE;
        // A null entry needs no storing, as its record is still in the map.
        if (hr == S_OK && popups[i]) {
            std::string key(NamedPopupKey(r->name, listId));
            ULONG_PTR owner = r->owner;
            Store(m_namedPopups, owner, key, std::move(popups[i]));
        }
    }
    return 0;
}

// Registers a menu whose items come from the list with the same id as the menu. Once the host
// accepts it, the stored record lets RefreshDynamicList find the menu again.
HRESULT CUiAddinHelper::RegisterMenuFromList(UINT menuId, ULONG_PTR owner, const GUID* classId, const char* text1,
                                             const char* text2, int flags) {
    if (!m_pV1) return E_NOINTERFACE;
    DYNAMICRESOURCE_STRCT list;
    ReadDynamicList(menuId, list); // a list that is not defined counts as empty
    bool empty = list.names.GetCount() == 0;
    CUintList ids;
    // Numbers the items from firstCommandId, without looking at explicit ids.
    ItemIds(list, false, ids);
    StringList nameList(empty ? nullptr : &list.names);
    IdList first = empty ? IdList() : IdList(ids), second = empty ? IdList() : IdList(ids);
    VariantHolder none;
    BstrIn b1(text1, std::nothrow), b2(text2, std::nothrow);
    // The record is built before the host is called but kept only on S_OK, so a refused menu
    // leaves no trace in m_menus.
    auto record = NewMenuRecord(owner, menuId, classId, text1, text2, flags);
    HRESULT hr =
        m_pV1->RegisterMenuItems(&nameList, &first, menuId, owner, classId, &second, &none, &none, b1, b2, flags);
    if (hr == S_OK) Store(m_menus, owner, menuId, std::move(record));
    return hr;
}

// The popup counterpart of RegisterMenuFromList: menuId selects the list, and the name tells apart
// popups that share it. Without the host interface it fails before anything is built.
HRESULT CUiAddinHelper::RegisterNamedPopupFromList(const char* name, UINT menuId, ULONG_PTR owner,
                                                   const GUID* value, const char* text1, const char* text2,
                                                   int flags) {
    if (!m_pV1) return E_NOINTERFACE;
    DYNAMICRESOURCE_STRCT list;
    ReadDynamicList(menuId, list);
    bool empty = list.names.GetCount() == 0;
    CUintList ids;
    ItemIds(list, false, ids);
    StringList nameList(empty ? nullptr : &list.names);
    IdList first = empty ? IdList() : IdList(ids), second = empty ? IdList() : IdList(ids);
    VariantHolder none;
    BstrIn bName(name, std::nothrow), b1(text1, std::nothrow), b2(text2, std::nothrow);
    auto record = NewPopupRecord(name, owner, menuId, value, text1, text2, flags);
    // The flags go out as given; only a refresh adds 4 to them.
    HRESULT hr = m_pV1->RegisterNamedPopupItems(bName, &nameList, &first, menuId, owner, value, &second, &none,
                                                &none, b1, b2, flags);
    // The record is handed over together with the host's answer, and the caller receives the
    // result of that step.
    return RegisterNamedPopupRecord(std::move(record), hr);
}
