// The registrar's further registration families and their single withdrawals.
#include <vector>

#include "frame/HostArgs.h"
#include "frame/UiAddinArgs.h"
#include "frame/UiAddinHelper.h"

using frame::BstrIn;
using frame::IdList;
using frame::StringList;
using frame::VariantHolder;

namespace {
// Value-initialises the record and sets its owner. The caller fills in the other fields it needs,
// and any it leaves alone keep their defaults.
template <class R> std::unique_ptr<R> Record(ULONG_PTR owner) {
    auto r = std::make_unique<R>();
    r->owner = owner;
    return r;
}
} // namespace

// Builds the menu record for the three menu registrations, and also the menu part of a named popup
// record. It only allocates and fills; nothing is entered in m_menus until the host has answered.
std::unique_ptr<MENURESOURCEID_STRCT> CUiAddinHelper::NewMenuRecord(ULONG_PTR owner, UINT menuId, const GUID* classId,
                                                 const char* text1, const char* text2, int flags) {
    auto r = std::make_unique<MENURESOURCEID_STRCT>();
    r->owner = owner;
    r->menuId = menuId;
    r->classId = classId;
    // A null text is kept as an empty string, so no null pointer is assigned to the field.
    r->text1 = text1 ? text1 : "";
    r->text2 = text2 ? text2 : "";
    r->flags = flags;
    return r;
}

// A popup record is a menu record plus a name, so the menu part comes from NewMenuRecord and both
// kinds share its treatment of null texts.
std::unique_ptr<POPUPRESOURCEID_STRCT> CUiAddinHelper::NewPopupRecord(const char* name, ULONG_PTR owner, UINT menuId,
                                                   const GUID* value, const char* text1, const char* text2,
                                                   int flags) {
    auto r = std::make_unique<POPUPRESOURCEID_STRCT>();
    // The cast to the base picks the base assignment, which copies the menu fields and leaves the
    // name alone. The temporary menu record lives until the end of this statement, after the copy
    // is done.
    static_cast<MENURESOURCEID_STRCT&>(*r) = *NewMenuRecord(owner, menuId, value, text1, text2, flags);
    r->name = name ? name : "";
    return r;
}

// Common last step of the four named popup registrations. It takes over the record together with
// the host's answer, enters the record only on S_OK, and passes the answer back unchanged. On any
// other answer the record is destroyed on return.
HRESULT CUiAddinHelper::RegisterNamedPopupRecord(std::unique_ptr<POPUPRESOURCEID_STRCT> record, HRESULT hr) {
    if (hr == S_OK) {
        // UnregisterNamedPopup rebuilds the key with the same function from its own name and menu
        // id. Both sides must go on using NamedPopupKey, or a recorded popup can no longer be
        // found.
        std::string key(NamedPopupKey(record->name, record->menuId));
        // Key and owner are taken out before the call that moves the record. The order in which
        // arguments are evaluated is not fixed, so reading record->owner beside std::move(record)
        // could meet an emptied pointer.
        ULONG_PTR owner = record->owner;
        Store(m_namedPopups, owner, key, std::move(record));
    }
    return hr;
}

// Short form with empty texts and flags 1; the checks, the host call and the record are those of
// RegisterMenuCommandsWithLists.
HRESULT CUiAddinHelper::RegisterMenuWithLists(HINSTANCE module, UINT menuId, ULONG_PTR owner, const GUID* classId,
                                              int count1, const UINT* ids1, int count2, const UINT* array2,
                                              const CStringArray* strings) {
    return RegisterMenuCommandsWithLists(module, menuId, owner, classId, count1, ids1, count2, array2, strings,
                                         "", "", 1);
}

// Registers a menu resource whose command ids the caller supplies, so the resource itself is not
// read here. The record goes under owner and menuId, the pair UnregisterMenu looks up.
HRESULT CUiAddinHelper::RegisterMenuCommandsWithLists(HINSTANCE module, UINT menuId, ULONG_PTR owner,
                                                      const GUID* classId, int count1, const UINT* ids1,
                                                      int count2, const UINT* array2, const CStringArray* strings,
                                                      const char* text1, const char* text2, int flags) {
    // Without the first host interface nothing is converted, allocated or recorded.
    if (!m_pV1) return E_NOINTERFACE;
    IdList ids(count1, ids1, true), second(count2, array2, false);
    StringList strs(strings);
    BstrIn b1(text1, std::nothrow), b2(text2, std::nothrow);
    // The record is built before the host is called, so a failed allocation here surfaces while
    // the host still knows nothing of the menu.
    auto record = NewMenuRecord(owner, menuId, classId, text1, text2, flags);
    HRESULT hr = m_pV1->RegisterMenuResource(module, menuId, owner, classId, &ids, &second, &strs, b1, b2, flags);
    // The test is for S_OK exactly, not for success in general. Another success code such as
    // S_FALSE goes back to the caller without a record being stored.
    if (hr == S_OK) Store(m_menus, owner, menuId, std::move(record));
    return hr;
}

// Registers single menu items by name rather than a menu resource. Only one id array comes in, and
// it fills two of the host's list arguments: with ids {10, 11} and count 2, both lists hold 10 and
// 11. RegisterMenuItemsEx lets the caller give different lists.
HRESULT CUiAddinHelper::RegisterMenuItems(const CStringArray& names, int count, const UINT* ids, UINT menuId,
                                          ULONG_PTR owner, const GUID* classId, const char* text1,
                                          const char* text2, int flags) {
    if (!m_pV1) return E_NOINTERFACE;
    StringList nameList(&names);
    IdList first(count, ids, false), copy(count, ids, false);
    // One empty variant serves both optional arguments, the second array and the strings, for
    // which this form has no data.
    VariantHolder empty;
    BstrIn b1(text1, std::nothrow), b2(text2, std::nothrow);
    auto record = NewMenuRecord(owner, menuId, classId, text1, text2, flags);
    HRESULT hr =
        m_pV1->RegisterMenuItems(&nameList, &first, menuId, owner, classId, &copy, &empty, &empty, b1, b2, flags);
    // Item registrations share m_menus and its key with the menu resource registrations, so
    // UnregisterMenu withdraws either kind.
    if (hr == S_OK) Store(m_menus, owner, menuId, std::move(record));
    return hr;
}

// Calls the same host method as RegisterMenuItems, but the caller's second and third arrays and
// strings take the places that the shorter form fills with a copy of the ids and empty variants.
HRESULT CUiAddinHelper::RegisterMenuItemsEx(const CStringArray& names, int count1, const UINT* ids1, UINT menuId,
                                            ULONG_PTR owner, const GUID* classId, int count2, const UINT* ids2,
                                            int count3, const UINT* array3, const CStringArray* strings,
                                            const char* text1, const char* text2, int flags) {
    if (!m_pV1) return E_NOINTERFACE;
    StringList nameList(&names), strs(strings);
    // Each count belongs to the array that follows it, and the three lengths are independent. Here
    // the second list is the one built with true, while the shorter form builds both of its lists
    // with false.
    IdList first(count1, ids1, false), second(count2, ids2, true), third(count3, array3, false);
    BstrIn b1(text1, std::nothrow), b2(text2, std::nothrow);
    auto record = NewMenuRecord(owner, menuId, classId, text1, text2, flags);
    HRESULT hr =
        m_pV1->RegisterMenuItems(&nameList, &first, menuId, owner, classId, &second, &third, &strs, b1, b2, flags);
    if (hr == S_OK) Store(m_menus, owner, menuId, std::move(record));
    return hr;
}

// Registers a popup under a name and takes its command ids from the menu resource. The name is
// part of the key, so one owner can hold records for several names with the same menu id.
HRESULT CUiAddinHelper::RegisterNamedPopup(const char* name, HINSTANCE module, UINT menuId, ULONG_PTR owner,
                                           const GUID* value, const char* text1, const char* text2, int flags) {
    if (!m_pV1) return E_NOINTERFACE;
    BstrIn bName(name, std::nothrow), b1(text1, std::nothrow), b2(text2, std::nothrow);
    CUintList found;
    // The result 1 means the ids could not be obtained and the host was not called. It has the
    // value of S_FALSE, which SUCCEEDED accepts, so a caller must compare with S_OK to know that
    // the popup is registered.
    if (!frame::MenuCommandIds(module, menuId, found)) return 1;
    IdList ids(found);
    VariantHolder empty;
    auto record = NewPopupRecord(name, owner, menuId, value, text1, text2, flags);
    HRESULT hr = m_pV1->RegisterNamedPopup(bName, module, menuId, owner, value, &ids, &empty, &empty, b1, b2, flags);
    return RegisterNamedPopupRecord(std::move(record), hr);
}

// Same host call as RegisterNamedPopup, but the caller's lists replace both the ids read from the
// resource and the empty variants. No menu is loaded here, so an unreadable resource does not end
// the call early.
HRESULT CUiAddinHelper::RegisterNamedPopupWithLists(const char* name, HINSTANCE module, UINT menuId,
                                                    ULONG_PTR owner, const GUID* value, int count1,
                                                    const UINT* ids1, int count2, const UINT* array2,
                                                    const CStringArray* strings, const char* text1,
                                                    const char* text2, int flags) {
    if (!m_pV1) return E_NOINTERFACE;
    BstrIn bName(name, std::nothrow), b1(text1, std::nothrow), b2(text2, std::nothrow);
    IdList ids(count1, ids1, true), second(count2, array2, false);
    StringList strs(strings);
    auto record = NewPopupRecord(name, owner, menuId, value, text1, text2, flags);
    HRESULT hr = m_pV1->RegisterNamedPopup(bName, module, menuId, owner, value, &ids, &second, &strs, b1, b2, flags);
    return RegisterNamedPopupRecord(std::move(record), hr);
}

// The popup's name and the item names are separate inputs: name goes into the record and its key,
// while names is only passed to the host. As in RegisterMenuItems, the one id array is handed over
// twice.
HRESULT CUiAddinHelper::RegisterNamedPopupItems(const char* name, const CStringArray& names, int count,
                                                const UINT* ids, UINT menuId, ULONG_PTR owner, const GUID* value,
                                                const char* text1, const char* text2, int flags) {
    if (!m_pV1) return E_NOINTERFACE;
    BstrIn bName(name, std::nothrow), b1(text1, std::nothrow), b2(text2, std::nothrow);
    StringList nameList(&names);
    IdList first(count, ids, false), copy(count, ids, false);
    VariantHolder empty;
    auto record = NewPopupRecord(name, owner, menuId, value, text1, text2, flags);
    HRESULT hr = m_pV1->RegisterNamedPopupItems(bName, &nameList, &first, menuId, owner, value, &copy, &empty,
                                                &empty, b1, b2, flags);
    return RegisterNamedPopupRecord(std::move(record), hr);
}

// Full form of RegisterNamedPopupItems, with three separately counted arrays and the strings. It
// ends in the same shared step, so its records are withdrawn like those of the other named popups.
HRESULT CUiAddinHelper::RegisterNamedPopupItemsEx(const char* name, const CStringArray& names, int count1,
                                                  const UINT* ids1, UINT menuId, ULONG_PTR owner, const GUID* value,
                                                  int count2, const UINT* ids2, int count3, const UINT* array3,
                                                  const CStringArray* strings, const char* text1,
                                                  const char* text2, int flags) {
    if (!m_pV1) return E_NOINTERFACE;
    BstrIn bName(name, std::nothrow), b1(text1, std::nothrow), b2(text2, std::nothrow);
    StringList nameList(&names), strs(strings);
    IdList first(count1, ids1, false), second(count2, ids2, true), third(count3, array3, false);
    auto record = NewPopupRecord(name, owner, menuId, value, text1, text2, flags);
    HRESULT hr = m_pV1->RegisterNamedPopupItems(bName, &nameList, &first, menuId, owner, value, &second, &third,
                                                &strs, b1, b2, flags);
    return RegisterNamedPopupRecord(std::move(record), hr);
}

// Ties a popup menu to a window. The record is keyed by the window and not by the menu id, unlike
// the menus and named popups.
HRESULT CUiAddinHelper::RegisterWindowPopup(HWND window, HINSTANCE module, UINT menuId, ULONG_PTR owner,
                                            int value) {
    if (!m_pV1) return E_NOINTERFACE;
    CUintList found;
    if (!frame::MenuCommandIds(module, menuId, found)) return 1;
    IdList ids(found);
    VariantHolder empty;
    auto record = Record<POPUP_STRCT>(owner);
    record->window = window;
    // UnregisterWindowPopup is given only the window and the owner, yet the host wants the menu id
    // as well, so it has to be remembered here.
    record->menuId = menuId;
    HRESULT hr = m_pV1->RegisterWindowPopup(window, module, menuId, owner, value, &ids, &empty, &empty);
    if (hr == S_OK) Store(m_windowPopups, owner, window, std::move(record));
    return hr;
}

// Variant with the caller's own lists. The value1 argument goes to the host in the module position
// and is not used to read a menu here.
HRESULT CUiAddinHelper::RegisterWindowPopupWithLists(HWND window, HINSTANCE value1, UINT menuId, ULONG_PTR owner,
                                                     int value2, int count1, const UINT* ids1, int count2,
                                                     const UINT* array2, const CStringArray* strings) {
    if (!m_pV1) return E_NOINTERFACE;
    IdList ids(count1, ids1, true), second(count2, array2, false);
    StringList strs(strings);
    auto record = Record<POPUP_STRCT>(owner);
    record->window = window;
    record->menuId = menuId;
    HRESULT hr = m_pV1->RegisterWindowPopup(window, value1, menuId, owner, value2, &ids, &second, &strs);
    if (hr == S_OK) Store(m_windowPopups, owner, window, std::move(record));
    return hr;
}

// The host is told the window and the name but not the owner. The link between window and owner
// therefore exists only in m_popupWindows, which is separate from m_windowPopups, so one window
// can have an entry in each.
HRESULT CUiAddinHelper::RegisterPopupWindow(HWND window, const char* name, ULONG_PTR owner) {
    if (!m_pV1) return E_NOINTERFACE;
    BstrIn bName(name, std::nothrow);
    auto record = Record<REGISTERPOPUP_STRCT>(owner);
    record->window = window;
    HRESULT hr = m_pV1->RegisterPopupWindow(window, bName);
    if (hr == S_OK) Store(m_popupWindows, owner, window, std::move(record));
    return hr;
}

// Reads the command ids out of the accelerator table and registers them with the host. The table
// id is the key, and an unreadable table gives 1 before the host is called.
HRESULT CUiAddinHelper::RegisterAccelerators(HINSTANCE module, UINT tableId, ULONG_PTR owner, const GUID* value) {
    if (!m_pV1) return E_NOINTERFACE;
    CUintList found;
    if (!frame::AcceleratorCommandIds(module, tableId, found)) return 1;
    IdList ids(found);
    VariantHolder empty;
    auto record = Record<ACCELRESOURCEID_STRCT>(owner);
    record->tableId = tableId;
    HRESULT hr = m_pV1->RegisterAccelerators(module, tableId, owner, value, &ids, &empty, &empty);
    if (hr == S_OK) Store(m_accelerators, owner, tableId, std::move(record));
    return hr;
}

// Takes the ids from the caller instead of the accelerator table, and records under the same key
// as RegisterAccelerators, so UnregisterAccelerators serves both.
HRESULT CUiAddinHelper::RegisterAcceleratorsWithLists(HINSTANCE module, UINT tableId, ULONG_PTR owner,
                                                      const GUID* value, int count1, const UINT* ids1, int count2,
                                                      const UINT* array2, const CStringArray* strings) {
    if (!m_pV1) return E_NOINTERFACE;
    IdList ids(count1, ids1, true), second(count2, array2, false);
    StringList strs(strings);
    auto record = Record<ACCELRESOURCEID_STRCT>(owner);
    record->tableId = tableId;
    HRESULT hr = m_pV1->RegisterAccelerators(module, tableId, owner, value, &ids, &second, &strs);
    if (hr == S_OK) Store(m_accelerators, owner, tableId, std::move(record));
    return hr;
}

// Registers a window with group 0 and an empty name. Group 0 counts as no group: UnregisterWindow
// skips the group release for it.
HRESULT CUiAddinHelper::RegisterWindow(HWND window, ULONG_PTR owner, int value) {
    return RegisterWindowEx(0, window, 0, "", 0, 0, owner, value);
}

// Of the values passed to the host, the record keeps group, window and extra, because
// UnregisterWindow has to hand these back. The name and the three value arguments are not
// remembered.
HRESULT CUiAddinHelper::RegisterWindowEx(DWORD group, HWND window, int value1, const char* name, int value2,
                                         int extra, ULONG_PTR owner, int value3) {
    if (!m_pV1) return E_NOINTERFACE;
    BstrIn bName(name, std::nothrow);
    auto record = Record<WINDOW_STRCT>(owner);
    record->group = group;
    record->window = window;
    record->extra = extra;
    HRESULT hr = m_pV1->RegisterWindow(group, window, value1, bName, value2, extra, owner, value3);
    if (hr == S_OK) Store(m_windows, owner, window, std::move(record));
    return hr;
}

namespace {
// Keeps both ids although only one becomes the map key, since the host's withdrawal call asks for
// the pair.
std::unique_ptr<TOOLBARRESOURCEID_STRCT> ToolbarRecord(ULONG_PTR owner, UINT id1, UINT id2) {
    auto r = std::make_unique<TOOLBARRESOURCEID_STRCT>();
    r->owner = owner;
    r->id1 = id1;
    r->id2 = id2;
    return r;
}
} // namespace

// Registers toolbar items with command ids read from the toolbar resource. Either id may be 0: the
// first non-zero one names the resource to read and is also the record's key. With id1 = 0 and id2
// = 205 both are 205; with id1 = 100 and id2 = 205 both are 100.
HRESULT CUiAddinHelper::RegisterToolbarItems(const char* key, HINSTANCE module, UINT id1, UINT id2,
                                             ULONG_PTR owner, int value, int count4, const UINT* array4,
                                             int count5, const UINT* array5, int count6, const UINT* array6) {
    if (!m_pV1) return E_NOINTERFACE;
    CUintList found;
    if (!frame::ToolbarCommandIds(module, id1 ? id1 : id2, found)) return 1;
    IdList ids(found), fourth(count4, array4, false), fifth(count5, array5, false), sixth(count6, array6, false);
    VariantHolder empty;
    BstrIn bKey(key, std::nothrow);
    HRESULT hr = m_pV1->RegisterToolbarItems(bKey, module, id1, id2, owner, value, &ids, &empty, &empty, &fourth,
                                             &fifth, &sixth);
    // The key must be chosen by the same rule as in UnregisterToolbar, or the record is not found
    // again.
    if (hr == S_OK) Store(m_toolbars, owner, id1 ? id1 : id2, ToolbarRecord(owner, id1, id2));
    return hr;
}

// The caller provides the command ids, a second array and the strings, so the toolbar resource is
// not read. The lists numbered four to six are passed on as in RegisterToolbarItems.
HRESULT CUiAddinHelper::RegisterToolbarItemsWithLists(const char* key, HINSTANCE module, UINT id1, UINT id2,
                                                      ULONG_PTR owner, int value, int count1, const UINT* ids1,
                                                      int count2, const UINT* array2, const CStringArray* strings,
                                                      int count4, const UINT* array4, int count5,
                                                      const UINT* array5, int count6, const UINT* array6) {
    if (!m_pV1) return E_NOINTERFACE;
    IdList ids(count1, ids1, true), second(count2, array2, false), fourth(count4, array4, false),
        fifth(count5, array5, false), sixth(count6, array6, false);
    StringList strs(strings);
    BstrIn bKey(key, std::nothrow);
    HRESULT hr = m_pV1->RegisterToolbarItems(bKey, module, id1, id2, owner, value, &ids, &second, &strs, &fourth,
                                             &fifth, &sixth);
    if (hr == S_OK) Store(m_toolbars, owner, id1 ? id1 : id2, ToolbarRecord(owner, id1, id2));
    return hr;
}

// Follows RegisterToolbarItems step by step, but calls another host method, which takes a seventh
// list. Both store the same kind of record in m_toolbars.
HRESULT CUiAddinHelper::RegisterToolbarResource(const char* key, HINSTANCE module, UINT id1, UINT id2,
                                                ULONG_PTR owner, int value, int count4, const UINT* array4,
                                                int count5, const UINT* array5, int count6, const UINT* array6,
                                                int count7, const UINT* array7) {
    if (!m_pV1) return E_NOINTERFACE;
    CUintList found;
    if (!frame::ToolbarCommandIds(module, id1 ? id1 : id2, found)) return 1;
    IdList ids(found), fourth(count4, array4, false), fifth(count5, array5, false), sixth(count6, array6, false),
        seventh(count7, array7, false);
    VariantHolder empty;
    BstrIn bKey(key, std::nothrow);
    HRESULT hr = m_pV1->RegisterToolbarResource(bKey, module, id1, id2, owner, value, &ids, &empty, &empty, &fourth,
                                                &fifth, &sixth, &seventh);
    if (hr == S_OK) Store(m_toolbars, owner, id1 ? id1 : id2, ToolbarRecord(owner, id1, id2));
    return hr;
}

// Combines the caller's own id lists with the seven-list host method; the record and its key are
// the same as for the other toolbar resources.
HRESULT CUiAddinHelper::RegisterToolbarResourceWithLists(const char* key, HINSTANCE module, UINT id1, UINT id2,
                                                         ULONG_PTR owner, int value, int count1, const UINT* ids1,
                                                         int count2, const UINT* array2,
                                                         const CStringArray* strings, int count4,
                                                         const UINT* array4, int count5, const UINT* array5,
                                                         int count6, const UINT* array6, int count7,
                                                         const UINT* array7) {
    if (!m_pV1) return E_NOINTERFACE;
    IdList ids(count1, ids1, true), second(count2, array2, false), fourth(count4, array4, false),
        fifth(count5, array5, false), sixth(count6, array6, false), seventh(count7, array7, false);
    StringList strs(strings);
    BstrIn bKey(key, std::nothrow);
    HRESULT hr = m_pV1->RegisterToolbarResource(bKey, module, id1, id2, owner, value, &ids, &second, &strs,
                                                &fourth, &fifth, &sixth, &seventh);
    if (hr == S_OK) Store(m_toolbars, owner, id1 ? id1 : id2, ToolbarRecord(owner, id1, id2));
    return hr;
}

// Registers a toolbar made of single buttons, without a resource id. This needs the third host
// interface. The count is tested first, so an empty list gives E_FAIL even when that interface is
// absent.
HRESULT CUiAddinHelper::RegisterToolbarButtons(const char* key, const char* caption, int value1, int value2,
                                               int value3, ULONG_PTR owner, int value4, int count, const UINT* ids,
                                               const CStringArray& names) {
    if (count == 0) return E_FAIL;
    if (!m_pV3) return E_NOINTERFACE;
    IdList idList(count, ids, true);
    StringList nameList(&names);
    BstrIn bKey(key, std::nothrow), bCaption(caption, std::nothrow);
    HRESULT hr =
        m_pV3->RegisterToolbarButtons(bKey, bCaption, value1, value2, value3, owner, value4, &idList, &nameList);
    // With no resource id at hand, the first button's id becomes the key. For ids {501, 502} the
    // record holds 501 and 0, and UnregisterToolbar(501, 0, owner) finds it. The pointer is tested
    // because ids[0] is read here.
    if (hr == S_OK && ids) Store(m_toolbars, owner, ids[0], ToolbarRecord(owner, ids[0], 0));
    return hr;
}

// Adds a flag to RegisterToolbarButtons and needs the fourth host interface instead of the third.
// The flag is converted because a Windows BOOL true is 1 while VARIANT_TRUE is -1.
HRESULT CUiAddinHelper::RegisterToolbarButtonsEx(const char* key, const char* caption, int value1, int value2,
                                                 int value3, ULONG_PTR owner, int value4, int count,
                                                 const UINT* ids, const CStringArray& names, BOOL flag) {
    if (count == 0) return E_FAIL;
    if (!m_pV4) return E_NOINTERFACE;
    IdList idList(count, ids, true);
    StringList nameList(&names);
    BstrIn bKey(key, std::nothrow), bCaption(caption, std::nothrow);
    HRESULT hr = m_pV4->RegisterToolbarButtonsEx(bKey, bCaption, value1, value2, value3, owner, value4, &idList,
                                                 &nameList, frame::ToVariantBool(flag));
    if (hr == S_OK && ids) Store(m_toolbars, owner, ids[0], ToolbarRecord(owner, ids[0], 0));
    return hr;
}

// Registers one command, whose id serves as the record's first id and as its key. It shares
// m_toolbars with whole toolbars, so UnregisterToolbar(id, 0, owner) withdraws it.
HRESULT CUiAddinHelper::RegisterToolbarCommand(const char* text1, const char* text2, const char* text3,
                                               ULONG_PTR owner, int value, UINT id, const char* text4, BOOL flag) {
    if (!m_pV4) return E_NOINTERFACE;
    BstrIn b1(text1, std::nothrow), b2(text2, std::nothrow), b3(text3, std::nothrow), b4(text4, std::nothrow);
    auto record = ToolbarRecord(owner, id, 0);
    HRESULT hr = m_pV4->RegisterToolbarCommand(b1, b2, b3, owner, value, id, b4, frame::ToVariantBool(flag));
    if (hr == S_OK) Store(m_toolbars, owner, id, std::move(record));
    return hr;
}

// Hands ids and strings to the host in one call, then records each string on its own. That lets
// RemoveStrings later take back a different selection than was added together.
HRESULT CUiAddinHelper::AddStrings(ULONG_PTR owner, int value, int count, const UINT* ids,
                                   const CStringArray& strings) {
    if (!m_pV1) return E_NOINTERFACE;
    IdList idList(count, ids, true);
    StringList strs(&strings);
    HRESULT hr = m_pV1->AddStrings(owner, value, &idList, &strs);
    if (hr == S_OK)
        for (int i = 0; i < strings.GetSize(); ++i) {
            // The text itself is the key, so equal strings of one owner share a key whatever their
            // ids are. The ids are not recorded.
            std::string s(strings[i]);
            Store(m_stringSets, owner, s, std::make_unique<CString>(strings[i]));
        }
    return hr;
}

// ---- single withdrawals ----

HRESULT CUiAddinHelper::UnregisterMenu(UINT menuId, ULONG_PTR owner) {
    if (!m_pV1) return E_NOINTERFACE;
    // The host is asked only about menus recorded for this owner. Otherwise the answer is 1 and
    // the host is not called.
    if (!Find(m_menus, owner, menuId)) return 1;
    HRESULT hr = m_pV1->UnregisterMenu(menuId, owner);
    // The record goes only after the host has agreed. If it refuses, the entry stays and the
    // withdrawal can be tried again.
    if (hr == S_OK) Erase(m_menus, owner, menuId);
    return hr;
}

// Withdraws the one popup that matches both name and menu id; UnregisterNamedPopups handles all
// menu ids under a name.
HRESULT CUiAddinHelper::UnregisterNamedPopup(const char* name, UINT menuId, ULONG_PTR owner) {
    if (!m_pV1) return E_NOINTERFACE;
    std::string key(NamedPopupKey(name, menuId));
    POPUPRESOURCEID_STRCT* r = Find(m_namedPopups, owner, key);
    if (!r) return 1;
    // The host gets the name as it was recorded at registration, not the argument of this call.
    BstrIn bName(r->name, std::nothrow);
    HRESULT hr = m_pV1->UnregisterNamedPopup(bName, menuId, owner);
    if (hr == S_OK) Erase(m_namedPopups, owner, key);
    return hr;
}

// The window is enough to find the record, and the record supplies the menu id that the host call
// also needs.
HRESULT CUiAddinHelper::UnregisterWindowPopup(HWND window, ULONG_PTR owner) {
    if (!m_pV1) return E_NOINTERFACE;
    POPUP_STRCT* r = Find(m_windowPopups, owner, window);
    if (!r) return 1;
    HRESULT hr = m_pV1->UnregisterWindowPopup(window, r->menuId, owner);
    if (hr == S_OK) Erase(m_windowPopups, owner, window);
    return hr;
}

// The host call carries no owner, so the lookup here is what ties the withdrawal to the owner that
// registered the window.
HRESULT CUiAddinHelper::UnregisterPopupWindow(HWND window, ULONG_PTR owner) {
    if (!m_pV1) return E_NOINTERFACE;
    if (!Find(m_popupWindows, owner, window)) return 1;
    HRESULT hr = m_pV1->UnregisterPopupWindow(window);
    if (hr == S_OK) Erase(m_popupWindows, owner, window);
    return hr;
}

// Serves both accelerator registrations, because each records under owner and table id.
HRESULT CUiAddinHelper::UnregisterAccelerators(UINT tableId, ULONG_PTR owner) {
    if (!m_pV1) return E_NOINTERFACE;
    if (!Find(m_accelerators, owner, tableId)) return 1;
    HRESULT hr = m_pV1->UnregisterAccelerators(tableId, owner);
    if (hr == S_OK) Erase(m_accelerators, owner, tableId);
    return hr;
}

HRESULT CUiAddinHelper::UnregisterWindow(HWND window, ULONG_PTR owner) {
    if (!m_pV1) return E_NOINTERFACE;
    WINDOW_STRCT* r = Find(m_windows, owner, window);
    if (!r) return 1;
    HRESULT hr = m_pV1->UnregisterWindow(r->group, window, r->extra, owner);
    // Unlike the withdrawal by owner, the group is released without asking for its use count.
    if (r->group != 0) m_pV1->ReleaseWindowGroup(r->group);
    // The erase has to come last: r points to the record held in m_windows, and its group is still
    // read after the host's answer.
    if (hr == S_OK) Erase(m_windows, owner, window);
    return hr;
}

// The caller's ids only select the key, while the host gets the pair from the record. After a
// registration with 100 and 205, a call with 100 and 0 finds key 100 and withdraws 100 and 205; a
// call with 0 and 205 looks for key 205 and misses that record.
HRESULT CUiAddinHelper::UnregisterToolbar(UINT id1, UINT id2, ULONG_PTR owner) {
    if (!m_pV1) return E_NOINTERFACE;
    UINT key = id1 ? id1 : id2;
    TOOLBARRESOURCEID_STRCT* r = Find(m_toolbars, owner, key);
    if (!r) return 1;
    HRESULT hr = m_pV1->UnregisterToolbar(r->id1, r->id2, owner);
    if (hr == S_OK) Erase(m_toolbars, owner, key);
    return hr;
}

HRESULT CUiAddinHelper::UnregisterWindowResources(ULONG_PTR owner) {
    if (!m_pV1) return E_NOINTERFACE;
    auto o = m_resourceModules.find(owner);
    // Exactly one module must be recorded for the owner. The host call names only the owner, so
    // with two entries it could not say which is meant; none or several give 1.
    if (o == m_resourceModules.end() || o->second.size() != 1) return 1;
    HRESULT hr = m_pV1->UnregisterResourceHandle(owner);
    // Erasing by iterator drops the owner's whole entry, which at this point holds just the one
    // module.
    if (hr == S_OK) m_resourceModules.erase(o);
    return hr;
}

HRESULT CUiAddinHelper::UnregisterCommandTarget(ULONG_PTR owner) {
    if (!m_pV1) return E_NOINTERFACE;
    auto o = m_commandTargets.find(owner);
    // Same rule as for the resource modules: the host call identifies a target by owner alone, so
    // the withdrawal goes ahead only with a single recorded target.
    if (o == m_commandTargets.end() || o->second.size() != 1) return 1;
    HRESULT hr = m_pV1->UnregisterCommandSink(owner);
    if (hr == S_OK) m_commandTargets.erase(o);
    return hr;
}

// Unlike the other single withdrawals, this does not look for records first: the host is asked
// about the strings as given. On S_OK each text is removed under the key that AddStrings used.
HRESULT CUiAddinHelper::RemoveStrings(ULONG_PTR owner, const CStringArray& strings) {
    if (!m_pV1) return E_NOINTERFACE;
    StringList strs(&strings);
    HRESULT hr = m_pV1->RemoveStrings(owner, &strs);
    if (hr == S_OK)
        for (int i = 0; i < strings.GetSize(); ++i) Erase(m_stringSets, owner, std::string(strings[i]));
    return hr;
}

// Withdraws every popup of the owner with this name, whatever its menu id. A null name matches
// popups recorded with an empty one. The result is 0 even when the owner has no popups or none
// match.
HRESULT CUiAddinHelper::UnregisterNamedPopups(const char* name, ULONG_PTR owner, BOOL flag) {
    if (!m_pV1) return E_NOINTERFACE;
    auto o = m_namedPopups.find(owner);
    if (o == m_namedPopups.end()) return 0;
    // Keys are copied and erased after the loop, because removing an entry while the range loop
    // stands on it would invalidate the iterator.
    std::vector<std::string> gone;
    for (auto& [key, r] : o->second) {
        // Names are compared without regard to case, so "Tools" also withdraws "TOOLS".
        if (r->name.CompareNoCase(name ? name : "") != 0) continue;
        // With flag set, only popups registered with bit 4 in their flags go. Flags 5 has the bit
        // (5 & 4 = 4) and is withdrawn; flags 3 does not (3 & 4 = 0) and stays.
        if (flag && !(r->flags & 4)) continue;
        BstrIn bName(r->name, std::nothrow);
        m_pV1->UnregisterNamedPopup(bName, r->menuId, owner);
        gone.push_back(key);
    }
    for (const std::string& key : gone) Erase(m_namedPopups, owner, key);
    return 0;
}

// Passes the release straight to the host. The records in m_windows are not touched, so those
// naming this group keep it.
HRESULT CUiAddinHelper::ReleaseWindowGroup(DWORD group) {
    if (!m_pV1) return E_NOINTERFACE;
    return m_pV1->ReleaseWindowGroup(group);
}
