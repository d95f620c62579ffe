/*
 * Holds the state behind registering and withdrawing interface elements: one two-level map per
 * kind of element, from owner to key to record. A record carries what the host has to be told when
 * the element is withdrawn. The private templates Store, Find and Erase do the map work, and
 * UnregisterOwner reads the maps to undo an owner's registrations. Four service pointers, fetched
 * in the constructor, lead to the host. Dynamic lists sit apart in a map keyed by list id.
 * UnregisterOwner or UnregisterAll has to run before the object goes, as the destructor makes no
 * host call.
 */
#pragma once
// The component's UI registrar: its one go-between for everything it adds to the IDE's user
// interface (menus, popups, accelerators, docked windows, toolbars, command targets, resource
// modules, string sets, dynamic item lists). Every registration the host accepts (result 0) is
// remembered under its owner, so that all of an owner's registrations can be withdrawn at once.
#include <map>
#include <memory>
#include <string>

#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/ide/AddinUi.h"
#include "common/ComUtils.h"

// Every record of the per-owner collections starts with its owner and a reserved 0.
struct UIRECORD_HEAD {
    // Repeats the outer map key, so a record names its owner by itself. m_stringSets is the
    // exception among the owner maps: it keeps plain CString values without this head.
    ULONG_PTR owner = 0;
    DWORD reserved = 0;
};
// Holds the first three arguments of the host's UnregisterWindow call, which UnregisterOwner reads
// back from here.
struct WINDOW_STRCT : UIRECORD_HEAD {
    // 0 means no group: withdrawal then skips both the use count and ReleaseWindowGroup.
    DWORD group = 0;
    HWND window = nullptr;
    int extra = 0;
};
// The window is also the map key, so an owner has at most one such record per window.
struct POPUP_STRCT : UIRECORD_HEAD {
    HWND window = nullptr;
    UINT menuId = 0;
};
// Withdrawn by the window handle alone, without the menu id and owner that a POPUP_STRCT needs.
struct REGISTERPOPUP_STRCT : UIRECORD_HEAD {
    HWND window = nullptr;
};
// Withdrawal uses menuId and the owner. The remaining fields record how the menu was registered
// and play no part in UnregisterOwner.
struct MENURESOURCEID_STRCT : UIRECORD_HEAD {
    UINT menuId = 0;
    // A plain pointer: the record neither owns nor frees the GUID, so whoever reads through it
    // depends on the GUID still being there.
    const GUID* classId = nullptr;
    CString text1;
    CString text2;
    int flags = 0;
};
// Adds the name to a menu record. One menu id can be registered under several names: "file" and
// "edit" with id 0x1f have the keys "file1f" and "edit1f".
struct POPUPRESOURCEID_STRCT : MENURESOURCEID_STRCT {
    CString name;
};
// Both ids are needed on withdrawal, while the map key keeps one of them: id1, or id2 when id1 is
// 0.
struct TOOLBARRESOURCEID_STRCT : UIRECORD_HEAD {
    UINT id1 = 0;
    UINT id2 = 0;
};
struct ACCELRESOURCEID_STRCT : UIRECORD_HEAD {
    UINT tableId = 0;
    DWORD spare = 0;
    CString text1;
    CString text2;
};
struct COMMANDSINK_STRCT : UIRECORD_HEAD {
    HWND window = nullptr;
};
struct RESOURCEHANDLE_STRCT : UIRECORD_HEAD {
    HINSTANCE module = nullptr;
};
// A run-time list of menu items; the four lists run in parallel.
struct DYNAMICRESOURCE_STRCT {
    UINT listId = 0;
    UINT firstCommandId = 0;
    UINT capacity = 0;
    CStringList names{10};
    CStringList texts;
    CStringList helpTexts;
    BOOL explicitIds = FALSE;
    CUintList ids;
    DYNAMICRESOURCE_STRCT() = default;
    DYNAMICRESOURCE_STRCT(const DYNAMICRESOURCE_STRCT& other) { *this = other; }
    // Names the fields one by one, so a field added to this struct must be added there as well, or
    // copies will lose it.
    DYNAMICRESOURCE_STRCT& operator=(const DYNAMICRESOURCE_STRCT& other);
};

// Not copyable: a second object with the same records would withdraw the same registrations again.
// The class has no lock of its own, so callers have to keep calls on one object from overlapping.
class CUiAddinHelper {
public:
    explicit CUiAddinHelper(IZComponentHost* host);
    CUiAddinHelper(const CUiAddinHelper&) = delete;
    CUiAddinHelper& operator=(const CUiAddinHelper&) = delete;

    // The road of the component's workspace window.
    int RegisterMenu(HINSTANCE module, UINT menuId, ULONG_PTR owner, const GUID* classId);
    int RegisterMenuCommands(HINSTANCE module, UINT menuId, ULONG_PTR owner, const GUID* classId,
                             const char* text1, const char* text2, int flags);
    HRESULT RegisterCommandTarget(ULONG_PTR owner, const GUID* classId, HWND window);
    HRESULT RegisterWindowResources(HINSTANCE module, ULONG_PTR owner, const GUID* classId);
    // Stop after classId to have the command ids read from the toolbar resource, or give count1 or
    // count2 to supply them. A count belongs to the array that follows it, and that array must
    // hold as many ids.
    HRESULT RegisterToolbar(const char* key, const char* caption, HINSTANCE module, UINT id1, UINT id2,
                            ULONG_PTR owner, const GUID* classId, int count1 = 0, const UINT* array1 = nullptr,
                            int count2 = 0, const UINT* array2 = nullptr, const CStringArray* strings = nullptr,
                            int count4 = 0, const UINT* array4 = nullptr, int count5 = 0,
                            const UINT* array5 = nullptr, int count6 = 0, const UINT* array6 = nullptr,
                            int count7 = 0, const UINT* array7 = nullptr);
    // Goes straight to the host. No record is made, so HasOwner stays false for a new owner until
    // a registration is accepted.
    HRESULT NewOwnerCookie(DWORD* cookie);
    HRESULT FreeOwnerCookie(DWORD* cookie);
    void UnregisterOwner(ULONG_PTR owner);
    void UnregisterAll();

    // Further registration families.
    HRESULT RegisterMenuWithLists(HINSTANCE module, UINT menuId, ULONG_PTR owner, const GUID* classId,
                                  int count1, const UINT* ids1, int count2, const UINT* array2,
                                  const CStringArray* strings);
    HRESULT RegisterMenuCommandsWithLists(HINSTANCE module, UINT menuId, ULONG_PTR owner, const GUID* classId,
                                          int count1, const UINT* ids1, int count2, const UINT* array2,
                                          const CStringArray* strings, const char* text1, const char* text2,
                                          int flags);
    HRESULT RegisterMenuItems(const CStringArray& names, int count, const UINT* ids, UINT menuId, ULONG_PTR owner,
                              const GUID* classId, const char* text1, const char* text2, int flags);
    HRESULT RegisterMenuItemsEx(const CStringArray& names, int count1, const UINT* ids1, UINT menuId,
                                ULONG_PTR owner, const GUID* classId, int count2, const UINT* ids2, int count3,
                                const UINT* array3, const CStringArray* strings, const char* text1,
                                const char* text2, int flags);
    HRESULT RegisterNamedPopup(const char* name, HINSTANCE module, UINT menuId, ULONG_PTR owner,
                               const GUID* value, const char* text1, const char* text2, int flags);
    HRESULT RegisterNamedPopupWithLists(const char* name, HINSTANCE module, UINT menuId, ULONG_PTR owner,
                                        const GUID* value, int count1, const UINT* ids1, int count2,
                                        const UINT* array2, const CStringArray* strings, const char* text1,
                                        const char* text2, int flags);
    HRESULT RegisterNamedPopupItems(const char* name, const CStringArray& names, int count, const UINT* ids,
                                    UINT menuId, ULONG_PTR owner, const GUID* value, const char* text1,
                                    const char* text2, int flags);
    HRESULT RegisterNamedPopupItemsEx(const char* name, const CStringArray& names, int count1, const UINT* ids1,
                                      UINT menuId, ULONG_PTR owner, const GUID* value, int count2,
                                      const UINT* ids2, int count3, const UINT* array3,
                                      const CStringArray* strings, const char* text1, const char* text2,
                                      int flags);
    HRESULT RegisterWindowPopup(HWND window, HINSTANCE module, UINT menuId, ULONG_PTR owner, int value);
    HRESULT RegisterWindowPopupWithLists(HWND window, HINSTANCE value1, UINT menuId, ULONG_PTR owner, int value2,
                                         int count1, const UINT* ids1, int count2, const UINT* array2,
                                         const CStringArray* strings);
    HRESULT RegisterPopupWindow(HWND window, const char* name, ULONG_PTR owner);
    HRESULT RegisterAccelerators(HINSTANCE module, UINT tableId, ULONG_PTR owner, const GUID* value);
    HRESULT RegisterAcceleratorsWithLists(HINSTANCE module, UINT tableId, ULONG_PTR owner, const GUID* value,
                                          int count1, const UINT* ids1, int count2, const UINT* array2,
                                          const CStringArray* strings);
    HRESULT RegisterWindow(HWND window, ULONG_PTR owner, int value);
    HRESULT RegisterWindowEx(DWORD group, HWND window, int value1, const char* name, int value2, int extra,
                             ULONG_PTR owner, int value3);
    HRESULT RegisterToolbarItems(const char* key, HINSTANCE module, UINT id1, UINT id2, ULONG_PTR owner,
                                 int value, int count4 = 0, const UINT* array4 = nullptr, int count5 = 0,
                                 const UINT* array5 = nullptr, int count6 = 0, const UINT* array6 = nullptr);
    HRESULT RegisterToolbarItemsWithLists(const char* key, HINSTANCE module, UINT id1, UINT id2, ULONG_PTR owner,
                                          int value, int count1, const UINT* ids1, int count2, const UINT* array2,
                                          const CStringArray* strings, int count4 = 0,
                                          const UINT* array4 = nullptr, int count5 = 0,
                                          const UINT* array5 = nullptr, int count6 = 0,
                                          const UINT* array6 = nullptr);
    HRESULT RegisterToolbarResource(const char* key, HINSTANCE module, UINT id1, UINT id2, ULONG_PTR owner,
                                    int value, int count4 = 0, const UINT* array4 = nullptr, int count5 = 0,
                                    const UINT* array5 = nullptr, int count6 = 0, const UINT* array6 = nullptr,
                                    int count7 = 0, const UINT* array7 = nullptr);
    HRESULT RegisterToolbarResourceWithLists(const char* key, HINSTANCE module, UINT id1, UINT id2,
                                             ULONG_PTR owner, int value, int count1, const UINT* ids1, int count2,
                                             const UINT* array2, const CStringArray* strings, int count4 = 0,
                                             const UINT* array4 = nullptr, int count5 = 0,
                                             const UINT* array5 = nullptr, int count6 = 0,
                                             const UINT* array6 = nullptr, int count7 = 0,
                                             const UINT* array7 = nullptr);
    HRESULT RegisterToolbarButtons(const char* key, const char* caption, int value1, int value2, int value3,
                                   ULONG_PTR owner, int value4, int count, const UINT* ids,
                                   const CStringArray& names);
    HRESULT RegisterToolbarButtonsEx(const char* key, const char* caption, int value1, int value2, int value3,
                                     ULONG_PTR owner, int value4, int count, const UINT* ids,
                                     const CStringArray& names, BOOL flag);
    HRESULT RegisterToolbarCommand(const char* text1, const char* text2, const char* text3, ULONG_PTR owner,
                                   int value, UINT id, const char* text4, BOOL flag);
    HRESULT AddStrings(ULONG_PTR owner, int value, int count, const UINT* ids, const CStringArray& strings);

    HRESULT UnregisterMenu(UINT menuId, ULONG_PTR owner);
    HRESULT UnregisterNamedPopup(const char* name, UINT menuId, ULONG_PTR owner);
    // The window is enough to pick out a record, since m_windowPopups is keyed by it within an
    // owner and the record holds the menu id.
    HRESULT UnregisterWindowPopup(HWND window, ULONG_PTR owner);
    HRESULT UnregisterPopupWindow(HWND window, ULONG_PTR owner);
    HRESULT UnregisterAccelerators(UINT tableId, ULONG_PTR owner);
    HRESULT UnregisterWindow(HWND window, ULONG_PTR owner);
    HRESULT UnregisterToolbar(UINT id1, UINT id2, ULONG_PTR owner);
    HRESULT UnregisterWindowResources(ULONG_PTR owner);
    HRESULT UnregisterCommandTarget(ULONG_PTR owner);
    HRESULT RemoveStrings(ULONG_PTR owner, const CStringArray& strings);
    HRESULT UnregisterNamedPopups(const char* name, ULONG_PTR owner, BOOL flag);
    HRESULT ReleaseWindowGroup(DWORD group);

    // Dynamic item lists.
    HRESULT DefineDynamicList(UINT listId, UINT firstCommandId, UINT capacity, BOOL explicitIds);
    HRESULT AddDynamicItem(UINT listId, const char* name, const char* text, int position, int mode,
                           const char* help, UINT commandId);
    HRESULT RemoveDynamicItem(UINT listId, const char* name);
    HRESULT GetDynamicItemName(UINT listId, UINT commandId, CString* name);
    HRESULT FindDynamicItem(UINT listId, const char* name, const char* text, UINT* commandId);
    HRESULT RefreshDynamicList(UINT listId);
    HRESULT RegisterMenuFromList(UINT menuId, ULONG_PTR owner, const GUID* classId, const char* text1,
                                 const char* text2, int flags);
    HRESULT RegisterNamedPopupFromList(const char* name, UINT menuId, ULONG_PTR owner, const GUID* value,
                                       const char* text1, const char* text2, int flags);

    // Pass-through operations.
    HRESULT Slot14(int a, const char* b);
    HRESULT Slot15(int a, int b, int c);
    HRESULT Slot16(HWND window, int mode);
    HRESULT Slot17(HWND window, int* state);
    HRESULT Slot18(const char* a, int b, int c, int d);
    HRESULT Slot20(int a, const char* b, int c, int d, int e);
    HRESULT Slot25(int a, int b, int c, int d, CStringArray& strings, CString* text);
    HRESULT Slot26(int a, int b, int c, int d, const CStringArray& strings, const char* text);
    HRESULT Slot27(const char* a);
    HRESULT Slot38(CStringList& strings);
    HRESULT Slot39(const char* a, CUintList& ids);
    HRESULT Slot40(const char* a, int b);
    HRESULT Slot41(const char* a);
    HRESULT Slot42(int a, int b);
    HRESULT Slot43(int a, int b);
    HRESULT Slot46(const char* a, POINT point);
    HRESULT Slot47(int a, int b);
    HRESULT Slot49();
    // inOut may be null. Otherwise its text goes to the host and is replaced by what the host
    // leaves.
    HRESULT Slot51(const char* a, const char* b, int c, int d, int e, CString* inOut);
    HRESULT Slot53(const char* a, int b);
    HRESULT Slot54(const char* a, int b);
    HRESULT Slot55(const char* a, const char* b);
    HRESULT Slot56(const char* a, int b);
    HRESULT Slot57(int a, int b);
    HRESULT Slot58(const char* a, const char* b);
    HRESULT Slot59(const char* a, const char* b, int c, int d, int e, int f, CString* inOut);
    HRESULT Slot60(const char* a, const int* b);
    HRESULT Slot65();
    HRESULT Slot66();
    HRESULT Slot67();
    HRESULT Slot68();
    HRESULT Slot70(const char* a);
    HRESULT Slot71(const char* a);
    HRESULT Slot72(const char* a, int b);
    HRESULT Slot73(const char* a, int* out);
    HRESULT Slot74(const char* a, int b);
    HRESULT Slot75(CStringList& first, CStringList& second);
    HRESULT Slot76(const char* a, CUintList& ids);
    // Has the shape of Slot25: strings and text are results, and Slot78 sends the same two to the
    // host.
    HRESULT Slot77(int a, int b, CStringArray& strings, CString* text);
    HRESULT Slot78(int a, int b, const CStringArray& strings, const char* text);
    HRESULT Slot79(int a);
    HRESULT Slot80(const char* a);
    HRESULT Slot81();
    HRESULT Slot85(int a, int b);
    HRESULT Slot86();
    HRESULT Slot88(int a, int b, CString& text);

    // From here on the functions are virtual, so a derived class may replace them, and a delete
    // through a CUiAddinHelper pointer reaches its destructor. The usual compilers place virtual
    // functions in the vtable by order of declaration, so callers built separately depend on that
    // order.
    virtual HRESULT Slot61(int a, int b, int c, int d, int e, int f, int count1, const UINT* array1, int count2,
                           const UINT* array2, int count3, const UINT* array3, int count4, const UINT* array4,
                           int count5, const UINT* array5);
    virtual HRESULT Slot62(int a);
    virtual HRESULT Slot63(int a);
    virtual HRESULT Slot64(int a, BOOL flag);
    // Unlike the other slots, this one checks the records first and answers 1 for a popup the
    // owner has not registered under that name and menu id.
    virtual HRESULT Slot50(const char* name, UINT menuId, ULONG_PTR owner);
    virtual ~CUiAddinHelper();

    // The key of a named popup: the name and the menu id in hexadecimal, all lower case.
    static CString NamedPopupKey(const char* name, UINT menuId);

    // For tests and callers that look: is anything kept for the owner?
    bool HasOwner(ULONG_PTR owner) const;
    // Null when the host has no version 1. A registration made directly through this pointer
    // leaves no record, so UnregisterOwner will not withdraw it.
    IZAddinUiService* ServiceVersion1() const { return m_pV1; }

    // The outer map lets one lookup find everything of a kind that an owner has. Records sit
    // behind unique_ptr, so a pointer from Find stays good while other records come and go, until
    // its own is replaced or erased.
    template <class K, class R> using OwnerMap = std::map<ULONG_PTR, std::map<K, std::unique_ptr<R>>>;

private:
    static std::unique_ptr<MENURESOURCEID_STRCT> NewMenuRecord(ULONG_PTR owner, UINT menuId, const GUID* classId,
                                                              const char* text1, const char* text2, int flags);
    static std::unique_ptr<POPUPRESOURCEID_STRCT> NewPopupRecord(const char* name, ULONG_PTR owner, UINT menuId,
                                                                const GUID* value, const char* text1,
                                                                const char* text2, int flags);
    // A record stored under a key already present replaces the earlier one, which is freed.
    template <class K, class R>
    static void Store(OwnerMap<K, R>& map, ULONG_PTR owner, const K& key, std::unique_ptr<R> record) {
        // Both subscripts create what is missing, so a first registration needs no setup. Call
        // this after the host has accepted, as an entry alone makes HasOwner answer true.
        map[owner][key] = std::move(record);
    }
    // Gives a borrowed pointer, null when the owner or the key is unknown. It uses find because a
    // subscript would insert an empty entry for an unknown owner, and HasOwner would count it. K
    // is deduced from both the map and the key, so their types must match exactly; that is why
    // Slot50 wraps its key in std::string.
    template <class K, class R> static R* Find(OwnerMap<K, R>& map, ULONG_PTR owner, const K& key) {
        auto o = map.find(owner);
        if (o == map.end()) return nullptr;
        auto r = o->second.find(key);
        return r == o->second.end() ? nullptr : r->second.get();
    }
    // Removes and frees the record; an owner left without records leaves the collection.
    template <class K, class R> static void Erase(OwnerMap<K, R>& map, ULONG_PTR owner, const K& key) {
        auto o = map.find(owner);
        if (o == map.end()) return;
        o->second.erase(key);
        // HasOwner counts outer entries, so an empty one would still give a yes. With menus 10 and
        // 11 under owner 5, erasing 10 leaves the entry and erasing 11 removes it.
        if (o->second.empty()) map.erase(o);
    }
    HRESULT ToolbarFromResource(HINSTANCE module, UINT id1, UINT id2, CUintList& ids, bool& found);
    HRESULT RegisterNamedPopupRecord(std::unique_ptr<POPUPRESOURCEID_STRCT> record, HRESULT hr);
    bool ReadDynamicList(UINT listId, DYNAMICRESOURCE_STRCT& list) const;

    // Set in the constructor. One version may be null while another is not, so a method has to
    // test the one it uses.
    IZAddinUiService* m_pV1 = nullptr;
    IZAddinUiService2* m_pV2 = nullptr;
    IZAddinUiService3* m_pV3 = nullptr;
    // Also tells UnregisterOwner how many users a window group still has; when it is null the
    // group is released unasked.
    IZAddinUiService4* m_pV4 = nullptr;

    OwnerMap<HWND, WINDOW_STRCT> m_windows;
    OwnerMap<HWND, POPUP_STRCT> m_windowPopups;
    OwnerMap<HWND, REGISTERPOPUP_STRCT> m_popupWindows;
    // Keyed by menu id without the class id, so an owner has one record per menu id.
    OwnerMap<UINT, MENURESOURCEID_STRCT> m_menus;
    OwnerMap<std::string, POPUPRESOURCEID_STRCT> m_namedPopups;
    OwnerMap<UINT, TOOLBARRESOURCEID_STRCT> m_toolbars;
    OwnerMap<UINT, ACCELRESOURCEID_STRCT> m_accelerators;
    // The number of entries matters as well: UnregisterOwner makes one UnregisterCommandSink call
    // for each, and the call names no window.
    OwnerMap<HWND, COMMANDSINK_STRCT> m_commandTargets;
    OwnerMap<HINSTANCE, RESOURCEHANDLE_STRCT> m_resourceModules;
    OwnerMap<std::string, CString> m_stringSets;
    // Keyed by list id and tied to no owner, so HasOwner, UnregisterOwner and UnregisterAll pass
    // it by.
    std::map<UINT, DYNAMICRESOURCE_STRCT> m_dynamicLists;
};
