/*
 * Registers an add-in's user interface with the IDE host and remembers what the host accepted. The
 * constructor asks the host for four versions of the add-in service. The register methods test the
 * version they need, turn texts and id arrays into COM arguments, call the host and, on S_OK,
 * store a record under the owner. UnregisterOwner reads those records back to withdraw the
 * registrations, and UnregisterAll does so for the owners it finds. The numbered Slot methods hand
 * their arguments to Forward together with a policy type, and Slot50 consults the records first.
 */
#include "frame/UiAddinHelper.h"

#include <cctype>
#include <set>
#include <vector>

#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "frame/HostForward.h"
#include "frame/UiAddinArgs.h"

using frame::BstrIn;
using frame::BstrOut;
using frame::VariantHolder;
using namespace frame::fwd;

// AddTail appends, so the four lists are emptied before they are filled; otherwise the old items
// would stay in front of the new ones. The copies keep the source's order, which keeps the
// positions in step.
DYNAMICRESOURCE_STRCT& DYNAMICRESOURCE_STRCT::operator=(const DYNAMICRESOURCE_STRCT& other) {
    // If both sides were the same object, RemoveAll below would empty the source before it could
    // be copied.
    if (this == &other) return *this;
    listId = other.listId;
    firstCommandId = other.firstCommandId;
    capacity = other.capacity;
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

// Asks for the versions separately, so a host may supply version 1 and lack version 4. A pointer
// whose request fails keeps the null from its member initializer. With a null host all four stay
// null.
CUiAddinHelper::CUiAddinHelper(IZComponentHost* host) {
    if (!host) return;
    void* p = nullptr;
    if (SUCCEEDED(host->GetService(IID_IZAddinUiService4, &p))) m_pV4 = static_cast<IZAddinUiService4*>(p);
    p = nullptr;
    if (SUCCEEDED(host->GetService(IID_IZAddinUiService3, &p))) m_pV3 = static_cast<IZAddinUiService3*>(p);
    p = nullptr;
    if (SUCCEEDED(host->GetService(IID_IZAddinUiService2, &p))) m_pV2 = static_cast<IZAddinUiService2*>(p);
    p = nullptr;
    if (SUCCEEDED(host->GetService(IID_IZAddinUiService, &p))) m_pV1 = static_cast<IZAddinUiService*>(p);
}

// Frees the records but makes no host call. Registrations still held have to be withdrawn with
// UnregisterAll before the object goes.
CUiAddinHelper::~CUiAddinHelper() = default;

// A null name counts as an empty one. "Edit" and "EDIT" with menu id 255 both give "editff".
CString CUiAddinHelper::NamedPopupKey(const char* name, UINT menuId) {
    CString key;
    key.Format("%s%x", name ? name : "", menuId);
    key.MakeLower();
    return key;
}

// Looks at the ten collections keyed by owner. An outer entry is enough for a yes, so no
// collection may keep an owner without records. A new owner collection has to be added here, in
// UnregisterOwner and in UnregisterAll.
bool CUiAddinHelper::HasOwner(ULONG_PTR owner) const {
    return m_windows.count(owner) || m_windowPopups.count(owner) || m_popupWindows.count(owner) ||
           m_menus.count(owner) || m_namedPopups.count(owner) || m_toolbars.count(owner) ||
           m_accelerators.count(owner) || m_commandTargets.count(owner) || m_resourceModules.count(owner) ||
           m_stringSets.count(owner);
}

// ---- the workspace window's road ----

int CUiAddinHelper::RegisterMenu(HINSTANCE module, UINT menuId, ULONG_PTR owner, const GUID* classId) {
    return RegisterMenuCommands(module, menuId, owner, classId, "", "", 1);
}

// Answers E_NOINTERFACE without version 1, 1 when no command ids could be read for the menu, and
// otherwise the host's code. As 1 is also S_FALSE, SUCCEEDED would take it for a success; compare
// with 0.
int CUiAddinHelper::RegisterMenuCommands(HINSTANCE module, UINT menuId, ULONG_PTR owner, const GUID* classId,
                                         const char* text1, const char* text2, int flags) {
    if (!m_pV1) return E_NOINTERFACE;
    BstrIn b1(text1, std::nothrow), b2(text2, std::nothrow);
    CUintList ids;
    if (!frame::MenuCommandIds(module, menuId, ids)) return 1;
    frame::IdList idList(ids);
    VariantHolder empty;
    // Built before the host call and stored after it on S_OK. With another answer the unique_ptr
    // frees the record, so UnregisterOwner will not withdraw a menu the host did not take.
    auto record = NewMenuRecord(owner, menuId, classId, text1, text2, flags);
    HRESULT hr = m_pV1->RegisterMenuResource(module, menuId, owner, classId, &idList, &empty, &empty, b1, b2, flags);
    if (hr == S_OK) Store(m_menus, owner, menuId, std::move(record));
    return hr;
}

HRESULT CUiAddinHelper::RegisterCommandTarget(ULONG_PTR owner, const GUID* classId, HWND window) {
    if (!m_pV1) return E_NOINTERFACE;
    auto record = std::make_unique<COMMANDSINK_STRCT>();
    record->owner = owner;
    record->window = window;
    HRESULT hr = m_pV1->RegisterCommandSink(owner, classId, window);
    if (hr == S_OK) Store(m_commandTargets, owner, window, std::move(record));
    return hr;
}

HRESULT CUiAddinHelper::RegisterWindowResources(HINSTANCE module, ULONG_PTR owner, const GUID* classId) {
    if (!m_pV1) return E_NOINTERFACE;
    auto record = std::make_unique<RESOURCEHANDLE_STRCT>();
    record->owner = owner;
    record->module = module;
    HRESULT hr = m_pV1->RegisterResourceHandle(module, owner, classId);
    if (hr == S_OK) Store(m_resourceModules, owner, module, std::move(record));
    return hr;
}

// id1 wins when it is not 0, and id2 stands in otherwise: 0 and 200 read toolbar 200, while 100
// and 200 read toolbar 100.
HRESULT CUiAddinHelper::ToolbarFromResource(HINSTANCE module, UINT id1, UINT id2, CUintList& ids, bool& found) {
    found = frame::ToolbarCommandIds(module, id1 ? id1 : id2, ids);
    return found ? S_OK : E_FAIL;
}

// With count1 and count2 both 0 the command ids are read from the toolbar resource, and a failure
// there ends the call with E_FAIL before the host is asked. Otherwise the caller's arrays are used
// and the resource is not read.
HRESULT CUiAddinHelper::RegisterToolbar(const char* key, const char* caption, HINSTANCE module, UINT id1,
                                        UINT id2, ULONG_PTR owner, const GUID* classId, int count1,
                                        const UINT* array1, int count2, const UINT* array2,
                                        const CStringArray* strings, int count4, const UINT* array4, int count5,
                                        const UINT* array5, int count6, const UINT* array6, int count7,
                                        const UINT* array7) {
    if (!m_pV2) return E_NOINTERFACE;
    CUintList fromResource;
    bool useResource = count1 == 0 && count2 == 0;
    if (useResource) {
        bool found = false;
        if (FAILED(ToolbarFromResource(module, id1, id2, fromResource, found))) return E_FAIL;
    }
    frame::IdList ids = useResource ? frame::IdList(fromResource) : frame::IdList(count1, array1, true);
    frame::IdList second = useResource ? frame::IdList() : frame::IdList(count2, array2, false);
    frame::StringList strs(strings);
    frame::IdList fourth(count4, array4, false), fifth(count5, array5, false), sixth(count6, array6, false);
    // Without array7 the seventh list is sized after the fourth: count4 of 3 gives Zeros(3), and
    // count4 of 0 gives an empty list. count7 is read only together with array7.
    frame::IdList seventh = array7 ? frame::IdList(count7, array7, true)
                                   : (count4 > 0 ? frame::IdList::Zeros(count4) : frame::IdList());
    BstrIn bKey(key, std::nothrow), bCaption(caption, std::nothrow);
    auto record = std::make_unique<TOOLBARRESOURCEID_STRCT>();
    record->owner = owner;
    record->id1 = id1;
    record->id2 = id2;
    HRESULT hr = m_pV2->RegisterToolbar(bKey, bCaption, module, id1, id2, owner, classId, &ids, &second, &strs,
                                        &fourth, &fifth, &sixth, &seventh);
    // The key follows the choice made in ToolbarFromResource, so an owner's toolbars need
    // different keys to be remembered side by side.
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

// Takes the collections one after another, tells the host about the records and then erases the
// owner's entry. The results of the host calls are not looked at, so the records go whatever the
// host answers.
void CUiAddinHelper::UnregisterOwner(ULONG_PTR owner) {
    if (!m_pV1) return;
    if (auto o = m_windows.find(owner); o != m_windows.end()) {
        for (auto& [key, r] : o->second) {
            m_pV1->UnregisterWindow(r->group, r->window, r->extra, owner);
            if (r->group != 0) {
                // Without version 4 the use count cannot be asked; the group is released.
                int count = 0;
                if (m_pV4) m_pV4->GetWindowGroupUseCount(r->group, &count);
                // The window is already withdrawn when the count is asked. A count of 1 or more
                // keeps the group and 0 releases it, as does a call that leaves count at its
                // initial 0.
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
        for (auto& [key, r] : o->second) m_pV1->UnregisterPopupWindow(r->window);
        m_popupWindows.erase(o);
    }
    if (auto o = m_menus.find(owner); o != m_menus.end()) {
        for (auto& [key, r] : o->second) m_pV1->UnregisterMenu(r->menuId, owner);
        m_menus.erase(o);
    }
    if (auto o = m_namedPopups.find(owner); o != m_namedPopups.end()) {
        for (auto& [key, r] : o->second) {
            // The recorded name goes to the host, not the map key, because the key is lower-cased
            // and has the menu id appended.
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
        // The host call takes the owner and no module, so it is repeated once per record: three
        // modules make three calls.
        for (size_t i = 0; i < o->second.size(); ++i) m_pV1->UnregisterResourceHandle(owner);
        m_resourceModules.erase(o);
    }
    if (auto o = m_commandTargets.find(owner); o != m_commandTargets.end()) {
        for (size_t i = 0; i < o->second.size(); ++i) m_pV1->UnregisterCommandSink(owner);
        m_commandTargets.erase(o);
    }
    if (auto o = m_stringSets.find(owner); o != m_stringSets.end()) {
        // The texts are copied out first because the erase below frees the CString objects. The
        // host then gets them in one call, in the order of their keys.
        CStringArray strings;
        for (auto& [key, s] : o->second) strings.Add(*s);
        m_stringSets.erase(o);
        if (strings.GetSize() > 0) {
            frame::StringList list(&strings);
            m_pV1->RemoveStrings(owner, &list);
        }
    }
}

void CUiAddinHelper::UnregisterAll() {
    // The owners are collected before the first withdrawal, because UnregisterOwner erases from
    // the very maps being walked. The set also merges duplicates: an owner with a menu and a
    // toolbar is handled once.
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

// ---- pass-through operations: without its interface version an operation answers E_NOINTERFACE
// unless named otherwise ----

namespace {
using V1 = IZAddinUiService;
using V2 = IZAddinUiService2;
using Pass = Hr<Keep::Always, E_NOINTERFACE>;

// An in-and-out text: the caller's text goes, the text the host left there comes back.
struct InOutText {
    // May be null: the host then gets the address of a null BSTR, and what it puts there is not
    // copied back.
    CString* inOut;
    struct Held {
        // Members are initialized in the order of their declaration, so passed has to be declared
        // before b, which starts as a copy of it.
        explicit Held(const InOutText& k)
            : inOut(k.inOut), passed(k.inOut ? platform::AnsiToBstr(*k.inOut) : nullptr), b(passed) {}
        // The comparison keeps a string that the host left in place from being freed twice.
        ~Held() {
            if (b != passed) SysFreeString(passed);
            SysFreeString(b);
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        BSTR* Arg() { return &b; }
        void Keep() {
            if (inOut) *inOut = CString(platform::BstrToAnsi(b).c_str());
        }
        CString* inOut;
        BSTR passed;
        BSTR b;
    };
};

// The lists the add-in service hands out.
constexpr auto kStrings = [](const VARIANT* v, CStringList& l) { CComUtils::VariantToStringList(v, l); };
constexpr auto kIds = [](const VARIANT* v, CUintList& l) { CComUtils::VariantToUIntList(v, l); };
constexpr auto kStringArray = [](const VARIANT* v, CStringArray& l) { CComUtils::VariantToStringArray(v, &l); };
// A text array that goes as a list, or as nothing when it is empty.
auto StringsIn(const CStringArray& strings) {
    // The lambda holds a reference, so the array has to live until the Forward call is over. An
    // empty array is passed on as a null pointer.
    return Made([&strings] { return frame::StringList(strings.GetSize() > 0 ? &strings : nullptr); });
}
auto IdsIn(int count, const UINT* array) {
    return Made([count, array] { return frame::IdList(count, array, false); });
}
} // namespace

// clang-format off
HRESULT CUiAddinHelper::Slot14(int a, const char* b) { return Forward<Pass>(m_pV1, &V1::Slot14, a, InOrNull(b)); }
HRESULT CUiAddinHelper::Slot15(int a, int b, int c) { return Forward<Pass>(m_pV1, &V1::Slot15, a, b, c); }
HRESULT CUiAddinHelper::Slot16(HWND window, int mode) { return Forward<Pass>(m_pV1, &V1::Slot16, window, mode); }
HRESULT CUiAddinHelper::Slot17(HWND window, int* state) { return Forward<Pass>(m_pV1, &V1::Slot17, window, state); }
HRESULT CUiAddinHelper::Slot18(const char* a, int b, int c, int d) { return Forward<Pass>(m_pV1, &V1::Slot18, InOrNull(a), b, c, d); }
HRESULT CUiAddinHelper::Slot20(int a, const char* b, int c, int d, int e) { return Forward<Pass>(m_pV1, &V1::Slot20, a, InOrNull(b), c, d, e); }
HRESULT CUiAddinHelper::Slot25(int a, int b, int c, int d, CStringArray& strings, CString* text) {
    return Forward<Pass>(m_pV1, &V1::Slot25, a, b, c, d, OutBy(strings, kStringArray), Out(text));
}
HRESULT CUiAddinHelper::Slot26(int a, int b, int c, int d, const CStringArray& strings, const char* text) {
    return Forward<Pass>(m_pV1, &V1::Slot26, a, b, c, d, StringsIn(strings), InOrNull(text));
}
HRESULT CUiAddinHelper::Slot27(const char* a) { return Forward<Pass>(m_pV1, &V1::Slot27, InOrNull(a)); }
HRESULT CUiAddinHelper::Slot38(CStringList& strings) { return Forward<Pass>(m_pV1, &V1::Slot38, OutBy(strings, kStrings)); }
HRESULT CUiAddinHelper::Slot39(const char* a, CUintList& ids) { return Forward<Pass>(m_pV1, &V1::Slot39, InOrNull(a), OutBy(ids, kIds)); }
HRESULT CUiAddinHelper::Slot40(const char* a, int b) { return Forward<Pass>(m_pV1, &V1::Slot40, InOrNull(a), b); }
HRESULT CUiAddinHelper::Slot41(const char* a) { return Forward<Pass>(m_pV1, &V1::Slot41, InOrNull(a)); }
HRESULT CUiAddinHelper::Slot42(int a, int b) { return Forward<Pass>(m_pV1, &V1::Slot42, a, b); }
HRESULT CUiAddinHelper::Slot43(int a, int b) { return Forward<Pass>(m_pV1, &V1::Slot43, a, b); }
// The point goes packed: x in the low word, y in the high word.
HRESULT CUiAddinHelper::Slot46(const char* a, POINT point) {
    // Both halves are cut to 16 bits before they are joined, otherwise a negative x would fill the
    // high word too: (-1, 2) gives 0x0002FFFF, and (10, 20) gives 0x0014000A. Coordinates beyond
    // 16 bits lose their upper bits.
    DWORD packed = (static_cast<DWORD>(point.x) & 0xFFFF) | ((static_cast<DWORD>(point.y) & 0xFFFF) << 16);
    return Forward<Pass>(m_pV1, &V1::Slot46, InOrNull(a), packed);
}
HRESULT CUiAddinHelper::Slot47(int a, int b) { return Forward<Pass>(m_pV1, &V1::Slot47, a, b); }
HRESULT CUiAddinHelper::Slot49() { return Forward<Pass>(m_pV1, &V1::Slot49); }
HRESULT CUiAddinHelper::Slot51(const char* a, const char* b, int c, int d, int e, CString* inOut) {
    return Forward<Pass>(m_pV1, &V1::Slot51, InOrNull(a), InOrNull(b), c, d, e, InOutText{inOut});
}
HRESULT CUiAddinHelper::Slot53(const char* a, int b) { return Forward<Pass>(m_pV1, &V1::Slot53, InOrNull(a), b); }
HRESULT CUiAddinHelper::Slot54(const char* a, int b) { return Forward<Pass>(m_pV1, &V1::Slot54, InOrNull(a), b); }
HRESULT CUiAddinHelper::Slot55(const char* a, const char* b) { return Forward<Pass>(m_pV1, &V1::Slot55, InOrNull(a), InOrNull(b)); }
HRESULT CUiAddinHelper::Slot56(const char* a, int b) { return Forward<Pass>(m_pV1, &V1::Slot56, InOrNull(a), b); }
HRESULT CUiAddinHelper::Slot57(int a, int b) { return Forward<Pass>(m_pV1, &V1::Slot57, a, b); }
HRESULT CUiAddinHelper::Slot58(const char* a, const char* b) { return Forward<Pass>(m_pV2, &V2::Slot58, InOrNull(a), InOrNull(b)); }
HRESULT CUiAddinHelper::Slot59(const char* a, const char* b, int c, int d, int e, int f, CString* inOut) {
    return Forward<Hr<>>(m_pV2, &V2::Slot59, InOrNull(a), InOrNull(b), c, d, e, f, InOutText{inOut});
}
HRESULT CUiAddinHelper::Slot60(const char* a, const int* b) {
    // *b is evaluated as an argument before Forward starts, so a test inside Forward would come
    // too late. With version 2 present b must not be null.
    if (!m_pV2) return E_NOINTERFACE; // before the number is read
    return Forward<Pass>(m_pV2, &V2::Slot60, InOrNull(a), *b);
}
HRESULT CUiAddinHelper::Slot61(int a, int b, int c, int d, int e, int f, int count1, const UINT* array1,
                               int count2, const UINT* array2, int count3, const UINT* array3, int count4,
                               const UINT* array4, int count5, const UINT* array5) {
    return Forward<Pass>(m_pV2, &V2::Slot61, a, b, c, d, e, f, IdsIn(count1, array1), IdsIn(count2, array2), IdsIn(count3, array3), IdsIn(count4, array4), IdsIn(count5, array5));
}
HRESULT CUiAddinHelper::Slot62(int a) { return Forward<Pass>(m_pV2, &V2::Slot62, a); }
HRESULT CUiAddinHelper::Slot63(int a) { return Forward<Pass>(m_pV2, &V2::Slot63, a); }
HRESULT CUiAddinHelper::Slot64(int a, BOOL flag) { return Forward<Pass>(m_pV2, &V2::Slot64, a, Flag(flag)); }
// Slot65 to Slot68 use the Zero policy in place of Pass, so E_NOINTERFACE is not named as their
// answer here.
HRESULT CUiAddinHelper::Slot65() { return Forward<Zero>(m_pV2, &V2::Slot65); }
HRESULT CUiAddinHelper::Slot66() { return Forward<Zero>(m_pV2, &V2::Slot66); }
HRESULT CUiAddinHelper::Slot67() { return Forward<Zero>(m_pV2, &V2::Slot67); }
HRESULT CUiAddinHelper::Slot68() { return Forward<Zero>(m_pV2, &V2::Slot68); }
HRESULT CUiAddinHelper::Slot70(const char* a) { return Forward<Pass>(m_pV2, &V2::Slot70, InOrNull(a)); }
HRESULT CUiAddinHelper::Slot71(const char* a) { return Forward<Pass>(m_pV2, &V2::Slot71, InOrNull(a)); }
HRESULT CUiAddinHelper::Slot72(const char* a, int b) { return Forward<Pass>(m_pV2, &V2::Slot72, InOrNull(a), b); }
HRESULT CUiAddinHelper::Slot73(const char* a, int* out) { return Forward<Hr<Keep::IfSOk, E_NOINTERFACE>>(m_pV2, &V2::Slot73, InOrNull(a), Out(out)); }
HRESULT CUiAddinHelper::Slot74(const char* a, int b) { return Forward<Pass>(m_pV2, &V2::Slot74, InOrNull(a), b); }
HRESULT CUiAddinHelper::Slot75(CStringList& first, CStringList& second) { return Forward<Pass>(m_pV2, &V2::Slot75, OutBy(first, kStrings), OutBy(second, kStrings)); }
HRESULT CUiAddinHelper::Slot76(const char* a, CUintList& ids) { return Forward<Pass>(m_pV2, &V2::Slot76, InOrNull(a), OutBy(ids, kIds)); }
HRESULT CUiAddinHelper::Slot77(int a, int b, CStringArray& strings, CString* text) {
    return Forward<Pass>(m_pV2, &V2::Slot77, a, b, OutBy(strings, kStringArray), Out(text));
}
HRESULT CUiAddinHelper::Slot78(int a, int b, const CStringArray& strings, const char* text) {
    return Forward<Pass>(m_pV2, &V2::Slot78, a, b, StringsIn(strings), InOrNull(text));
}
HRESULT CUiAddinHelper::Slot79(int a) { return Forward<Hr<>>(m_pV2, &V2::Slot79, a); }
HRESULT CUiAddinHelper::Slot80(const char* a) { return Forward<Hr<>>(m_pV2, &V2::Slot80, InOrNull(a)); }
HRESULT CUiAddinHelper::Slot81() { return Forward<Pass>(m_pV3, &IZAddinUiService3::Slot81); }
HRESULT CUiAddinHelper::Slot85(int a, int b) { return Forward<Pass>(m_pV4, &IZAddinUiService4::Slot85, a, b); }
HRESULT CUiAddinHelper::Slot86() { return Forward<Pass>(m_pV4, &IZAddinUiService4::Slot86); }
HRESULT CUiAddinHelper::Slot88(int a, int b, CString& text) { return Forward<Hr<Keep::IfSucceeded, E_NOINTERFACE>>(m_pV4, &IZAddinUiService4::Slot88, a, b, Out(text)); }
// clang-format on

// Only a popup this owner registered under that name.
HRESULT CUiAddinHelper::Slot50(const char* name, UINT menuId, ULONG_PTR owner) {
    if (!m_pV1) return E_NOINTERFACE;
    // The key comes from NamedPopupKey, so the case of the name does not matter. For an unknown
    // popup the host is not called and the answer is 1, which is S_FALSE and passes a SUCCEEDED
    // test.
    if (!Find(m_namedPopups, owner, std::string(NamedPopupKey(name, menuId)))) return 1;
    return Forward<Pass>(m_pV1, &V1::Slot50, InOrNull(name), menuId, owner);
}
