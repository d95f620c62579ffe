/*
 * Lets an add-in register menus, toolbars, command sinks and resource modules with the host, and
 * keeps a record of them per owner so that they can be withdrawn later. A registering method
 * checks that the needed interface version exists, prepares its arguments and a record, calls the
 * host, and stores the record only on S_OK. UnregisterOwner replays one owner's records as
 * unregister calls, and UnregisterAll does this for each recorded owner. The many numbered slots
 * only convert arguments and pass the call to the interface version that offers it, usually
 * answering E_NOINTERFACE when the host lacks that version.
 */
#include "target/frame/UiAddinHelper.h"

#include <cctype>
#include <set>
#include <vector>

#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "target/frame/HostArgs.h"
#include "target/frame/UiAddinArgs.h"

using frame::BstrIn;
using frame::BstrOut;
using frame::VariantHolder;

DYNAMICRESOURCE_STRCT& DYNAMICRESOURCE_STRCT::operator=(const DYNAMICRESOURCE_STRCT& other) {
    // Needed for correctness, not just speed: on self-assignment the RemoveAll calls below would
    // empty the very lists that are then copied.
    if (this == &other) return *this;
    listId = other.listId;
    firstCommandId = other.firstCommandId;
    capacity = other.capacity;
    // AddTail with a list appends its elements, so each target list is emptied first; otherwise
    // the old entries would stay in front of the new ones.
    names.RemoveAll();
    names.AddTail(&other.names);
    texts.RemoveAll();
    texts.AddTail(&other.texts);
    helpTexts.RemoveAll();
    helpTexts.AddTail(&other.helpTexts);
    explicitIds = other.explicitIds;
    ids.RemoveAll();
    ids.AddTail(&other.ids);
    return *this;
}

// Each interface version is requested separately, because a host may offer some and not others.
// With a null host nothing is requested, and methods that need a version answer with their
// missing-service value.
CUiAddinHelper::CUiAddinHelper(IZComponentHost* host) {
    if (!host) return;
    void* p = nullptr;
    if (SUCCEEDED(host->GetService(IID_IZAddinUiService4, &p))) m_pV4 = static_cast<IZAddinUiService4*>(p);
    // Cleared before each request so that a pointer left from the previous version cannot be
    // mistaken for this one and cast to the wrong interface.
    p = nullptr;
    if (SUCCEEDED(host->GetService(IID_IZAddinUiService3, &p))) m_pV3 = static_cast<IZAddinUiService3*>(p);
    p = nullptr;
    if (SUCCEEDED(host->GetService(IID_IZAddinUiService2, &p))) m_pV2 = static_cast<IZAddinUiService2*>(p);
    p = nullptr;
    if (SUCCEEDED(host->GetService(IID_IZAddinUiService, &p))) m_pV1 = static_cast<IZAddinUiService*>(p);
}

// Makes no unregister calls of its own, so an owner's registrations have to be withdrawn through
// UnregisterOwner or UnregisterAll while the helper still exists.
CUiAddinHelper::~CUiAddinHelper() = default;

CString CUiAddinHelper::NamedPopupKey(const char* name, UINT menuId) {
    CString key;
    // The id is appended in hexadecimal and the whole key is lowercased: "Tools" with id 255
    // becomes "toolsff". Names that differ only in case therefore share a key, and a null name
    // counts as empty.
    key.Format("%s%x", name ? name : "", menuId);
    key.MakeLower();
    return key;
}

// True as soon as one of the record maps has an entry for the owner. The same maps are listed in
// UnregisterAll and handled one by one in UnregisterOwner, so a new kind of record has to be added
// in all three places.
bool CUiAddinHelper::HasOwner(ULONG_PTR owner) const {
    return m_windows.count(owner) || m_windowPopups.count(owner) || m_popupWindows.count(owner) ||
           m_menus.count(owner) || m_namedPopups.count(owner) || m_toolbars.count(owner) ||
           m_accelerators.count(owner) || m_commandTargets.count(owner) || m_resourceModules.count(owner) ||
           m_stringSets.count(owner);
}

// ---- the workspace window's road ----

int CUiAddinHelper::RegisterMenu(HINSTANCE module, UINT menuId, ULONG_PTR owner, const GUID* classId) {
    // The short form: empty texts and a flags value of 1, with everything else left to
    // RegisterMenuCommands.
    return RegisterMenuCommands(module, menuId, owner, classId, "", "", 1);
}

int CUiAddinHelper::RegisterMenuCommands(HINSTANCE module, UINT menuId, ULONG_PTR owner, const GUID* classId,
                                         const char* text1, const char* text2, int flags) {
    if (!m_pV1) return E_NOINTERFACE;
    BstrIn b1(text1, std::nothrow), b2(text2, std::nothrow);
    CUintList ids;
    // If no command ids can be obtained for the menu, the method gives up with 1 before the host
    // hears of it. That is not a failing HRESULT, so callers should compare the result with S_OK.
    if (!frame::MenuCommandIds(module, menuId, ids)) return 1;
    frame::IdList idList(ids);
    VariantHolder empty;
    // Created before the host call, so an allocation failure here happens while nothing has been
    // registered yet.
    auto record = NewMenuRecord(owner, menuId, classId, text1, text2, flags);
    // The single empty variant fills both list arguments that this form does not use.
    HRESULT hr = m_pV1->RegisterMenuResource(module, menuId, owner, classId, &idList, &empty, &empty, b1, b2, flags);
    // Only exactly S_OK leaves a record. UnregisterOwner works from the records alone, so a
    // registration answered with any other code is not withdrawn by it.
    if (hr == S_OK) Store(m_menus, owner, menuId, std::move(record));
    return hr;
}

HRESULT CUiAddinHelper::RegisterCommandTarget(ULONG_PTR owner, const GUID* classId, HWND window) {
    if (!m_pV1) return E_NOINTERFACE;
    auto record = std::make_unique<COMMANDSINK_STRCT>();
    record->owner = owner;
    record->window = window;
    HRESULT hr = m_pV1->RegisterCommandSink(owner, classId, window);
    // The window serves as the key within the owner. The number of records matters later, because
    // UnregisterOwner makes one UnregisterCommandSink call for each.
    if (hr == S_OK) Store(m_commandTargets, owner, window, std::move(record));
    return hr;
}

HRESULT CUiAddinHelper::RegisterWindowResources(HINSTANCE module, ULONG_PTR owner, const GUID* classId) {
    if (!m_pV1) return E_NOINTERFACE;
    auto record = std::make_unique<RESOURCEHANDLE_STRCT>();
    // The class id is not recorded: withdrawing a resource handle takes nothing but the owner.
    record->owner = owner;
    record->module = module;
    HRESULT hr = m_pV1->RegisterResourceHandle(module, owner, classId);
    if (hr == S_OK) Store(m_resourceModules, owner, module, std::move(record));
    return hr;
}

HRESULT CUiAddinHelper::ToolbarFromResource(HINSTANCE module, UINT id1, UINT id2, CUintList& ids, bool& found) {
    // The second id is used only when the first is 0. RegisterToolbar picks its record key by the
    // same rule.
    found = frame::ToolbarCommandIds(module, id1 ? id1 : id2, ids);
    return found ? S_OK : E_FAIL;
}

HRESULT CUiAddinHelper::RegisterToolbar(const char* key, const char* caption, HINSTANCE module, UINT id1,
                                        UINT id2, ULONG_PTR owner, const GUID* classId, int count1,
                                        const UINT* array1, int count2, const UINT* array2,
                                        const CStringArray* strings, int count4, const UINT* array4, int count5,
                                        const UINT* array5, int count6, const UINT* array6, int count7,
                                        const UINT* array7) {
    if (!m_pV2) return E_NOINTERFACE;
    CUintList fromResource;
    // Leaving both counts at 0 asks for the command ids to be read from the toolbar resource. If
    // either count is nonzero, the caller's two arrays are used and the resource is not read.
    bool useResource = count1 == 0 && count2 == 0;
    if (useResource) {
        bool found = false;
        // Leaves before anything has been registered or recorded, so there is nothing to undo.
        if (FAILED(ToolbarFromResource(module, id1, id2, fromResource, found))) return E_FAIL;
    }
    frame::IdList ids = useResource ? frame::IdList(fromResource) : frame::IdList(count1, array1, true);
    frame::IdList second = useResource ? frame::IdList() : frame::IdList(count2, array2, false);
    frame::StringList strs(strings);
    frame::IdList fourth(count4, array4, false), fifth(count5, array5, false), sixth(count6, array6, false);
    // With array7 given, its count7 entries are used. Without it the list is sized after the
    // fourth one: a count4 of 3 passes Zeros(3), and a count4 of 0 passes a default-built list.
    frame::IdList seventh = array7 ? frame::IdList(count7, array7, true)
                                   : (count4 > 0 ? frame::IdList::Zeros(count4) : frame::IdList());
    BstrIn bKey(key, std::nothrow), bCaption(caption, std::nothrow);
    auto record = std::make_unique<TOOLBARRESOURCEID_STRCT>();
    record->owner = owner;
    // Both ids are kept although only the first nonzero one becomes the key, because
    // UnregisterToolbar wants the pair as it was registered.
    record->id1 = id1;
    record->id2 = id2;
    HRESULT hr = m_pV2->RegisterToolbar(bKey, bCaption, module, id1, id2, owner, classId, &ids, &second, &strs,
                                        &fourth, &fifth, &sixth, &seventh);
    if (hr == S_OK) Store(m_toolbars, owner, id1 ? id1 : id2, std::move(record));
    return hr;
}

HRESULT CUiAddinHelper::NewOwnerCookie(DWORD* cookie) {
    if (!m_pV1) return E_NOINTERFACE;
    return m_pV1->NewOwnerCookie(cookie);
}

HRESULT CUiAddinHelper::FreeOwnerCookie(DWORD* cookie) {
    if (!m_pV1) return E_NOINTERFACE;
    return m_pV1->FreeOwnerCookie(cookie);
}

// Withdraws whatever is recorded for one owner, kind by kind. Host return codes are ignored, so
// one refusal does not stop the rest. An owner without records is skipped, which makes a second
// call harmless. If version 1 is missing, the method returns with the records untouched.
void CUiAddinHelper::UnregisterOwner(ULONG_PTR owner) {
    if (!m_pV1) return;
    if (auto o = m_windows.find(owner); o != m_windows.end()) {
        for (auto& [key, r] : o->second) {
            // The host is told before the map entry is erased, since the records hold the
            // arguments for these calls. The other kinds below that pass record fields depend on
            // the same order.
            m_pV1->UnregisterWindow(r->group, r->window, r->extra, owner);
            if (r->group != 0) {
                // Without version 4 the use count cannot be asked; the group is released.
                int count = 0;
                // Asked after the window has been withdrawn, and the group goes only when the
                // count is below 1. If two windows share a group and the host reports 1 after the
                // first, the group stays; when it reports 0 after the second, it is released. If
                // the query writes nothing, count stays 0 and the group is released too.
                if (m_pV4) m_pV4->GetWindowGroupUseCount(r->group, &count);
                if (count < 1) m_pV1->ReleaseWindowGroup(r->group);
            }
        }
        m_windows.erase(o);
    }
    if (auto o = m_windowPopups.find(owner); o != m_windowPopups.end()) {
        for (auto& [key, r] : o->second) m_pV1->UnregisterWindowPopup(r->window, r->menuId, owner);
        m_windowPopups.erase(o);
    }
    if (auto o = m_popupWindows.find(owner); o != m_popupWindows.end()) {
        // Here the window alone identifies the registration; the owner is not passed.
        for (auto& [key, r] : o->second) m_pV1->UnregisterPopupWindow(r->window);
        m_popupWindows.erase(o);
    }
    if (auto o = m_menus.find(owner); o != m_menus.end()) {
        for (auto& [key, r] : o->second) m_pV1->UnregisterMenu(r->menuId, owner);
        m_menus.erase(o);
    }
    if (auto o = m_namedPopups.find(owner); o != m_namedPopups.end()) {
        for (auto& [key, r] : o->second) {
            // Taken from the record rather than the map key, because the key is lowercased and has
            // the menu id appended.
            BstrIn name(r->name, std::nothrow);
            m_pV1->UnregisterNamedPopup(name, r->menuId, owner);
        }
        m_namedPopups.erase(o);
    }
    if (auto o = m_accelerators.find(owner); o != m_accelerators.end()) {
        for (auto& [key, r] : o->second) m_pV1->UnregisterAccelerators(r->tableId, owner);
        m_accelerators.erase(o);
    }
    if (auto o = m_toolbars.find(owner); o != m_toolbars.end()) {
        for (auto& [key, r] : o->second) m_pV1->UnregisterToolbar(r->id1, r->id2, owner);
        m_toolbars.erase(o);
    }
    if (auto o = m_resourceModules.find(owner); o != m_resourceModules.end()) {
        // The host call takes only the owner, so the records' contents do not matter, just their
        // number: three recorded modules lead to three calls.
        for (size_t i = 0; i < o->second.size(); ++i) m_pV1->UnregisterResourceHandle(owner);
        m_resourceModules.erase(o);
    }
    if (auto o = m_commandTargets.find(owner); o != m_commandTargets.end()) {
        // Repeated once per record for the same reason as the resource handles above.
        for (size_t i = 0; i < o->second.size(); ++i) m_pV1->UnregisterCommandSink(owner);
        m_commandTargets.erase(o);
    }
    if (auto o = m_stringSets.find(owner); o != m_stringSets.end()) {
        CStringArray strings;
        // The strings are copied out before the entry is erased, then removed from the host in a
        // single call. If the owner has none, no call is made.
        for (auto& [key, s] : o->second) strings.Add(*s);
        m_stringSets.erase(o);
        if (strings.GetSize() > 0) {
            frame::StringList list(&strings);
            m_pV1->RemoveStrings(owner, &list);
        }
    }
}

void CUiAddinHelper::UnregisterAll() {
    // The owners are collected first because UnregisterOwner erases map entries, which would
    // invalidate a loop running over those same maps. Being a set, it lists an owner that has both
    // a menu and a toolbar only once.
    std::set<ULONG_PTR> owners;
    auto gather = [&](const auto& map) {
        for (const auto& [owner, inner] : map) owners.insert(owner);
    };
    gather(m_windows);
    gather(m_windowPopups);
    gather(m_popupWindows);
    gather(m_menus);
    gather(m_namedPopups);
    gather(m_toolbars);
    gather(m_accelerators);
    gather(m_commandTargets);
    gather(m_resourceModules);
    gather(m_stringSets);
    for (ULONG_PTR owner : owners) UnregisterOwner(owner);
}

// ---- pass-through operations ----

#define ZOR_NEED(version, missing)                                                                           \
    if (!(version)) return missing

HRESULT CUiAddinHelper::Slot14(int a, const char* b) {
    // The version tested must be the one called afterwards, since having one version says nothing
    // about the others. The second argument is the answer given when that version is missing.
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    BstrIn s(b, std::nothrow);
    return m_pV1->Slot14(a, s);
}
HRESULT CUiAddinHelper::Slot15(int a, int b, int c) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    return m_pV1->Slot15(a, b, c);
}
HRESULT CUiAddinHelper::Slot16(HWND window, int mode) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    return m_pV1->Slot16(window, mode);
}
HRESULT CUiAddinHelper::Slot17(HWND window, int* state) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    return m_pV1->Slot17(window, state);
}
HRESULT CUiAddinHelper::Slot18(const char* a, int b, int c, int d) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    BstrIn s(a, std::nothrow);
    return m_pV1->Slot18(s, b, c, d);
}
HRESULT CUiAddinHelper::Slot20(int a, const char* b, int c, int d, int e) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    BstrIn s(b, std::nothrow);
    return m_pV1->Slot20(a, s, c, d, e);
}
HRESULT CUiAddinHelper::Slot25(int a, int b, int c, int d, CStringArray& strings, CString* text) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    VariantHolder list;
    BstrOut out;
    HRESULT hr = m_pV1->Slot25(a, b, c, d, &list, &out);
    // Unpacked whatever the HRESULT says, so the caller's strings and text may change after a
    // failed call as well. Check the result before using them. The text pointer may be null.
    CComUtils::VariantToStringArray(list.Get(), &strings);
    if (text) *text = out.Text();
    return hr;
}
HRESULT CUiAddinHelper::Slot26(int a, int b, int c, int d, const CStringArray& strings, const char* text) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    // An empty array is handed on as a null pointer rather than as an array without entries.
    frame::StringList list(strings.GetSize() > 0 ? &strings : nullptr);
    BstrIn s(text, std::nothrow);
    return m_pV1->Slot26(a, b, c, d, &list, s);
}
HRESULT CUiAddinHelper::Slot27(const char* a) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    BstrIn s(a, std::nothrow);
    return m_pV1->Slot27(s);
}
HRESULT CUiAddinHelper::Slot38(CStringList& strings) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    VariantHolder list;
    HRESULT hr = m_pV1->Slot38(&list);
    // Conversion runs before the result is known to be good, so only the returned HRESULT tells
    // whether the list means anything.
    CComUtils::VariantToStringList(list.Get(), strings);
    return hr;
}
HRESULT CUiAddinHelper::Slot39(const char* a, CUintList& ids) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    BstrIn s(a, std::nothrow);
    VariantHolder list;
    HRESULT hr = m_pV1->Slot39(s, &list);
    CComUtils::VariantToUIntList(list.Get(), ids);
    return hr;
}
HRESULT CUiAddinHelper::Slot40(const char* a, int b) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    BstrIn s(a, std::nothrow);
    return m_pV1->Slot40(s, b);
}
HRESULT CUiAddinHelper::Slot41(const char* a) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    BstrIn s(a, std::nothrow);
    return m_pV1->Slot41(s);
}
HRESULT CUiAddinHelper::Slot42(int a, int b) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    return m_pV1->Slot42(a, b);
}
HRESULT CUiAddinHelper::Slot43(int a, int b) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    return m_pV1->Slot43(a, b);
}
HRESULT CUiAddinHelper::Slot46(const char* a, POINT point) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    BstrIn s(a, std::nothrow);
    // Packs the point into one DWORD, x in the low 16 bits and y in the high 16: (10, 20) becomes
    // 0x0014000A. The mask on x keeps a negative value from spilling into y, so (-1, 2) gives
    // 0x0002FFFF. Coordinates beyond 16 bits lose their upper part.
    DWORD packed = (static_cast<DWORD>(point.x) & 0xFFFF) | ((static_cast<DWORD>(point.y) & 0xFFFF) << 16);
    return m_pV1->Slot46(s, packed);
}
HRESULT CUiAddinHelper::Slot47(int a, int b) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    return m_pV1->Slot47(a, b);
}
HRESULT CUiAddinHelper::Slot49() {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    return m_pV1->Slot49();
}

namespace {
// An in-and-out text: the caller's text goes, the text the host left there comes back.
template <class Call> HRESULT InOutText(CString* inOut, Call call) {
    // Keeps the pointer that was handed in, so that the code can tell after the call whether the
    // host replaced it. A null inOut passes a null string.
    BSTR passed = inOut ? platform::AnsiToBstr(*inOut) : nullptr;
    BSTR b = passed;
    HRESULT hr = call(&b);
    // If the host put in a different string, the one passed is still ours and is freed here; if
    // not, b is that same string and is freed once at the end. This relies on the host not freeing
    // the passed string when it replaces it.
    if (b != passed) SysFreeString(passed);
    // Copied before b is freed, and done even when the call failed. If the host left the string
    // alone, the caller gets the same text back.
    if (inOut) *inOut = CString(platform::BstrToAnsi(b).c_str());
    SysFreeString(b);
    return hr;
}
} // namespace

HRESULT CUiAddinHelper::Slot51(const char* a, const char* b, int c, int d, int e, CString* inOut) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    BstrIn s1(a, std::nothrow), s2(b, std::nothrow);
    // The lambda holds references to locals, which is fine because InOutText runs it before
    // returning.
    return InOutText(inOut, [&](BSTR* p) { return m_pV1->Slot51(s1, s2, c, d, e, p); });
}
HRESULT CUiAddinHelper::Slot53(const char* a, int b) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    BstrIn s(a, std::nothrow);
    return m_pV1->Slot53(s, b);
}
HRESULT CUiAddinHelper::Slot54(const char* a, int b) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    BstrIn s(a, std::nothrow);
    return m_pV1->Slot54(s, b);
}
HRESULT CUiAddinHelper::Slot55(const char* a, const char* b) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    BstrIn s1(a, std::nothrow), s2(b, std::nothrow);
    return m_pV1->Slot55(s1, s2);
}
HRESULT CUiAddinHelper::Slot56(const char* a, int b) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    BstrIn s(a, std::nothrow);
    return m_pV1->Slot56(s, b);
}
HRESULT CUiAddinHelper::Slot57(int a, int b) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    return m_pV1->Slot57(a, b);
}
HRESULT CUiAddinHelper::Slot58(const char* a, const char* b) {
    ZOR_NEED(m_pV2, E_NOINTERFACE);
    BstrIn s1(a, std::nothrow), s2(b, std::nothrow);
    return m_pV2->Slot58(s1, s2);
}
HRESULT CUiAddinHelper::Slot59(const char* a, const char* b, int c, int d, int e, int f, CString* inOut) {
    // A missing version 2 is reported here as E_FAIL, not E_NOINTERFACE as in Slot58, so callers
    // should test for failure in general rather than for one code.
    ZOR_NEED(m_pV2, E_FAIL);
    BstrIn s1(a, std::nothrow), s2(b, std::nothrow);
    return InOutText(inOut, [&](BSTR* p) { return m_pV2->Slot59(s1, s2, c, d, e, f, p); });
}
HRESULT CUiAddinHelper::Slot60(const char* a, const int* b) {
    ZOR_NEED(m_pV2, E_NOINTERFACE);
    BstrIn s(a, std::nothrow);
    // The number comes by pointer and is read without a test, so it must not be null once version
    // 2 exists.
    return m_pV2->Slot60(s, *b);
}
HRESULT CUiAddinHelper::Slot61(int a, int b, int c, int d, int e, int f, int count1, const UINT* array1,
                               int count2, const UINT* array2, int count3, const UINT* array3, int count4,
                               const UINT* array4, int count5, const UINT* array5) {
    ZOR_NEED(m_pV2, E_NOINTERFACE);
    // Each count belongs to the array right after it. The lists are named locals because the host
    // receives their addresses.
    frame::IdList v1(count1, array1, false), v2(count2, array2, false), v3(count3, array3, false),
        v4(count4, array4, false), v5(count5, array5, false);
    return m_pV2->Slot61(a, b, c, d, e, f, &v1, &v2, &v3, &v4, &v5);
}
HRESULT CUiAddinHelper::Slot62(int a) {
    ZOR_NEED(m_pV2, E_NOINTERFACE);
    return m_pV2->Slot62(a);
}
HRESULT CUiAddinHelper::Slot63(int a) {
    ZOR_NEED(m_pV2, E_NOINTERFACE);
    return m_pV2->Slot63(a);
}
HRESULT CUiAddinHelper::Slot64(int a, BOOL flag) {
    ZOR_NEED(m_pV2, E_NOINTERFACE);
    // The conversion matters because a BOOL TRUE is 1 while VARIANT_TRUE is -1.
    return m_pV2->Slot64(a, frame::ToVariantBool(flag));
}
HRESULT CUiAddinHelper::Slot65() {
    // This slot and the three after it always answer 0: the host's result is dropped and a missing
    // version 2 goes unreported.
    ZOR_NEED(m_pV2, 0);
    m_pV2->Slot65();
    return 0;
}
HRESULT CUiAddinHelper::Slot66() {
    ZOR_NEED(m_pV2, 0);
    m_pV2->Slot66();
    return 0;
}
HRESULT CUiAddinHelper::Slot67() {
    ZOR_NEED(m_pV2, 0);
    m_pV2->Slot67();
    return 0;
}
HRESULT CUiAddinHelper::Slot68() {
    ZOR_NEED(m_pV2, 0);
    m_pV2->Slot68();
    return 0;
}
HRESULT CUiAddinHelper::Slot70(const char* a) {
    ZOR_NEED(m_pV2, E_NOINTERFACE);
    BstrIn s(a, std::nothrow);
    return m_pV2->Slot70(s);
}
HRESULT CUiAddinHelper::Slot71(const char* a) {
    ZOR_NEED(m_pV2, E_NOINTERFACE);
    BstrIn s(a, std::nothrow);
    return m_pV2->Slot71(s);
}
HRESULT CUiAddinHelper::Slot72(const char* a, int b) {
    ZOR_NEED(m_pV2, E_NOINTERFACE);
    BstrIn s(a, std::nothrow);
    return m_pV2->Slot72(s, b);
}
HRESULT CUiAddinHelper::Slot73(const char* a, int* out) {
    ZOR_NEED(m_pV2, E_NOINTERFACE);
    BstrIn s(a, std::nothrow);
    int value = 0;
    HRESULT hr = m_pV2->Slot73(s, &value);
    // The caller's value changes only on exactly S_OK; any other code, S_FALSE included, leaves it
    // alone. A null out is accepted.
    if (hr == S_OK && out) *out = value;
    return hr;
}
HRESULT CUiAddinHelper::Slot74(const char* a, int b) {
    ZOR_NEED(m_pV2, E_NOINTERFACE);
    BstrIn s(a, std::nothrow);
    return m_pV2->Slot74(s, b);
}
HRESULT CUiAddinHelper::Slot75(CStringList& first, CStringList& second) {
    ZOR_NEED(m_pV2, E_NOINTERFACE);
    VariantHolder l1, l2;
    HRESULT hr = m_pV2->Slot75(&l1, &l2);
    // Both lists are unpacked regardless of hr, so the caller has to check the result before
    // trusting either.
    CComUtils::VariantToStringList(l1.Get(), first);
    CComUtils::VariantToStringList(l2.Get(), second);
    return hr;
}
HRESULT CUiAddinHelper::Slot76(const char* a, CUintList& ids) {
    ZOR_NEED(m_pV2, E_NOINTERFACE);
    BstrIn s(a, std::nothrow);
    VariantHolder list;
    HRESULT hr = m_pV2->Slot76(s, &list);
    CComUtils::VariantToUIntList(list.Get(), ids);
    return hr;
}
HRESULT CUiAddinHelper::Slot77(int a, int b, CStringArray& strings, CString* text) {
    ZOR_NEED(m_pV2, E_NOINTERFACE);
    VariantHolder list;
    BstrOut out;
    HRESULT hr = m_pV2->Slot77(a, b, &list, &out);
    // As in Slot25, the outputs are filled even when the call fails, and text may be null.
    CComUtils::VariantToStringArray(list.Get(), &strings);
    if (text) *text = out.Text();
    return hr;
}
HRESULT CUiAddinHelper::Slot78(int a, int b, const CStringArray& strings, const char* text) {
    ZOR_NEED(m_pV2, E_NOINTERFACE);
    // An empty array again becomes a null pointer, matching Slot26.
    frame::StringList list(strings.GetSize() > 0 ? &strings : nullptr);
    BstrIn s(text, std::nothrow);
    return m_pV2->Slot78(a, b, &list, s);
}
HRESULT CUiAddinHelper::Slot79(int a) {
    ZOR_NEED(m_pV2, E_FAIL);
    return m_pV2->Slot79(a);
}
HRESULT CUiAddinHelper::Slot80(const char* a) {
    ZOR_NEED(m_pV2, E_FAIL);
    BstrIn s(a, std::nothrow);
    return m_pV2->Slot80(s);
}
HRESULT CUiAddinHelper::Slot81() {
    ZOR_NEED(m_pV3, E_NOINTERFACE);
    return m_pV3->Slot81();
}
HRESULT CUiAddinHelper::Slot85(int a, int b) {
    // Needs version 4, so a host that offers only the earlier versions gets E_NOINTERFACE here
    // while the slots above keep working.
    ZOR_NEED(m_pV4, E_NOINTERFACE);
    return m_pV4->Slot85(a, b);
}
HRESULT CUiAddinHelper::Slot86() {
    ZOR_NEED(m_pV4, E_NOINTERFACE);
    return m_pV4->Slot86();
}
HRESULT CUiAddinHelper::Slot88(int a, int b, CString& text) {
    ZOR_NEED(m_pV4, E_NOINTERFACE);
    BstrOut out;
    HRESULT hr = m_pV4->Slot88(a, b, &out);
    // Unlike Slot25 and Slot77, the text is replaced only on success, so the caller's old value
    // survives a failure.
    if (SUCCEEDED(hr)) text = out.Text();
    return hr;
}

HRESULT CUiAddinHelper::Slot50(const char* name, UINT menuId, ULONG_PTR owner) {
    ZOR_NEED(m_pV1, E_NOINTERFACE);
    // Only a popup recorded for this owner is passed on; otherwise the answer is 1 and the host is
    // not called. The key ignores case, so "Tools" finds a popup recorded as "tools", but the host
    // then receives the name as this caller spelled it. Since 1 is not a failing HRESULT, compare
    // the result with S_OK.
    if (!Find(m_namedPopups, owner, std::string(NamedPopupKey(name, menuId)))) return 1;
    BstrIn s(name, std::nothrow);
    return m_pV1->Slot50(s, menuId, owner);
}
