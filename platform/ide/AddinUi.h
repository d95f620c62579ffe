#pragma once
// The IDE's UI add-in service in its four versions, and the further host interfaces that the
// component's windows keep. Owners are opaque pointer-sized values (a cookie or an object address);
// arrays are VARIANT pointers holding host arrays; every slot answers an HRESULT.
#include "platform/ide/Host.h"
#include "platform/ide/SlotTable.h"

// The host object's own further interface, reached through its QueryInterface, and two services
// the component's windows keep without calling them.
inline constexpr IID IID_IZHostObjectEx = platform::GuidOf("{BEAF1680-E31D-11D5-80EE-00C04F68EAD7}");
inline constexpr IID IID_IZHostService52 = platform::GuidOf("{A8495752-DE13-11D3-8AF5-00AA0026624A}");
inline constexpr IID IID_IZHostService53 = platform::GuidOf("{A8495753-DE13-11D3-8AF5-00AA0026624A}");

#define ZOR_IZADDINUISERVICE_SLOTS(X) \
    X(IZAddinUiService, 3, AddStrings, (ULONG_PTR owner, int value, VARIANT* ids, VARIANT* strings), (owner, value, ids, strings)) \
    X(IZAddinUiService, 4, RemoveStrings, (ULONG_PTR owner, VARIANT* strings), (owner, strings)) \
    X(IZAddinUiService, 5, RegisterAccelerators, (HINSTANCE module, UINT tableId, ULONG_PTR owner, const GUID* value, VARIANT* ids, VARIANT* second, VARIANT* strings), (module, tableId, owner, value, ids, second, strings)) \
    X(IZAddinUiService, 6, UnregisterAccelerators, (UINT tableId, ULONG_PTR owner), (tableId, owner)) \
    X(IZAddinUiService, 7, RegisterPopupWindow, (HWND window, BSTR name), (window, name)) \
    X(IZAddinUiService, 8, UnregisterPopupWindow, (HWND window), (window)) \
    X(IZAddinUiService, 9, RegisterNamedPopup, (BSTR name, HINSTANCE module, UINT menuId, ULONG_PTR owner, const GUID* value, VARIANT* ids, VARIANT* second, VARIANT* strings, BSTR text1, BSTR text2, int flags), (name, module, menuId, owner, value, ids, second, strings, text1, text2, flags)) \
    X(IZAddinUiService, 10, RegisterNamedPopupItems, (BSTR name, VARIANT* names, VARIANT* ids, UINT menuId, ULONG_PTR owner, const GUID* value, VARIANT* ids2, VARIANT* second, VARIANT* strings, BSTR text1, BSTR text2, int flags), (name, names, ids, menuId, owner, value, ids2, second, strings, text1, text2, flags)) \
    X(IZAddinUiService, 11, UnregisterNamedPopup, (BSTR name, UINT menuId, ULONG_PTR owner), (name, menuId, owner)) \
    X(IZAddinUiService, 12, RegisterWindowPopup, (HWND window, HINSTANCE module, UINT menuId, ULONG_PTR owner, int value, VARIANT* ids, VARIANT* second, VARIANT* strings), (window, module, menuId, owner, value, ids, second, strings)) \
    X(IZAddinUiService, 13, UnregisterWindowPopup, (HWND window, UINT menuId, ULONG_PTR owner), (window, menuId, owner)) \
    X(IZAddinUiService, 14, Slot14, (int a, BSTR b), (a, b)) \
    X(IZAddinUiService, 15, Slot15, (int a, int b, int c), (a, b, c)) \
    X(IZAddinUiService, 16, Slot16, (HWND window, int mode), (window, mode)) \
    X(IZAddinUiService, 17, Slot17, (HWND window, int* state), (window, state)) \
    X(IZAddinUiService, 18, Slot18, (BSTR a, int b, int c, int d), (a, b, c, d)) \
    X(IZAddinUiService, 19, ReleaseWindowGroup, (DWORD group), (group)) \
    X(IZAddinUiService, 20, Slot20, (int a, BSTR b, int c, int d, int e), (a, b, c, d, e)) \
    X(IZAddinUiService, 21, RegisterWindow, (DWORD group, HWND window, int value1, BSTR name, int value2, int extra, ULONG_PTR owner, int value3), (group, window, value1, name, value2, extra, owner, value3)) \
    X(IZAddinUiService, 22, UnregisterWindow, (DWORD group, HWND window, int extra, ULONG_PTR owner), (group, window, extra, owner)) \
    X(IZAddinUiService, 23, Slot23, (), ()) \
    X(IZAddinUiService, 24, RegisterToolbarItems, (BSTR key, HINSTANCE module, UINT id1, UINT id2, ULONG_PTR owner, int value, VARIANT* ids, VARIANT* second, VARIANT* strings, VARIANT* fourth, VARIANT* fifth, VARIANT* sixth), (key, module, id1, id2, owner, value, ids, second, strings, fourth, fifth, sixth)) \
    X(IZAddinUiService, 25, Slot25, (int a, int b, int c, int d, VARIANT* strings, BSTR* text), (a, b, c, d, strings, text)) \
    X(IZAddinUiService, 26, Slot26, (int a, int b, int c, int d, VARIANT* strings, BSTR text), (a, b, c, d, strings, text)) \
    X(IZAddinUiService, 27, Slot27, (BSTR a), (a)) \
    X(IZAddinUiService, 28, UnregisterToolbar, (UINT id1, UINT id2, ULONG_PTR owner), (id1, id2, owner)) \
    X(IZAddinUiService, 29, RegisterMenuResource, (HINSTANCE module, UINT menuId, ULONG_PTR owner, const GUID* clsid, VARIANT* ids, VARIANT* second, VARIANT* strings, BSTR text1, BSTR text2, int flags), (module, menuId, owner, clsid, ids, second, strings, text1, text2, flags)) \
    X(IZAddinUiService, 30, RegisterMenuItems, (VARIANT* names, VARIANT* ids, UINT menuId, ULONG_PTR owner, const GUID* clsid, VARIANT* ids2, VARIANT* second, VARIANT* strings, BSTR text1, BSTR text2, int flags), (names, ids, menuId, owner, clsid, ids2, second, strings, text1, text2, flags)) \
    X(IZAddinUiService, 31, WithdrawMenu, (UINT menuId, ULONG_PTR owner), (menuId, owner)) \
    X(IZAddinUiService, 32, Slot32, (), ()) \
    X(IZAddinUiService, 33, UnregisterMenu, (UINT menuId, ULONG_PTR owner), (menuId, owner)) \
    X(IZAddinUiService, 34, RegisterCommandSink, (ULONG_PTR owner, const GUID* clsid, HWND window), (owner, clsid, window)) \
    X(IZAddinUiService, 35, RegisterResourceHandle, (HINSTANCE module, ULONG_PTR owner, const GUID* clsid), (module, owner, clsid)) \
    X(IZAddinUiService, 36, UnregisterResourceHandle, (ULONG_PTR owner), (owner)) \
    X(IZAddinUiService, 37, UnregisterCommandSink, (ULONG_PTR owner), (owner)) \
    X(IZAddinUiService, 38, Slot38, (VARIANT* strings), (strings)) \
    X(IZAddinUiService, 39, Slot39, (BSTR a, VARIANT* ids), (a, ids)) \
    X(IZAddinUiService, 40, Slot40, (BSTR a, int b), (a, b)) \
    X(IZAddinUiService, 41, Slot41, (BSTR a), (a)) \
    X(IZAddinUiService, 42, Slot42, (int a, int b), (a, b)) \
    X(IZAddinUiService, 43, Slot43, (int a, int b), (a, b)) \
    X(IZAddinUiService, 44, NewOwnerCookie, (DWORD* cookie), (cookie)) \
    X(IZAddinUiService, 45, FreeOwnerCookie, (DWORD* cookie), (cookie)) \
    X(IZAddinUiService, 46, Slot46, (BSTR a, DWORD point), (a, point)) \
    X(IZAddinUiService, 47, Slot47, (int a, int b), (a, b)) \
    X(IZAddinUiService, 48, RegisterToolbarResource, (BSTR key, HINSTANCE module, UINT id1, UINT id2, ULONG_PTR owner, int value, VARIANT* ids, VARIANT* second, VARIANT* strings, VARIANT* fourth, VARIANT* fifth, VARIANT* sixth, VARIANT* seventh), (key, module, id1, id2, owner, value, ids, second, strings, fourth, fifth, sixth, seventh)) \
    X(IZAddinUiService, 49, Slot49, (), ()) \
    X(IZAddinUiService, 50, Slot50, (BSTR name, UINT menuId, ULONG_PTR owner), (name, menuId, owner)) \
    X(IZAddinUiService, 51, Slot51, (BSTR a, BSTR b, int c, int d, int e, BSTR* inOut), (a, b, c, d, e, inOut)) \
    X(IZAddinUiService, 52, Slot52, (), ()) \
    X(IZAddinUiService, 53, Slot53, (BSTR a, int b), (a, b)) \
    X(IZAddinUiService, 54, Slot54, (BSTR a, int b), (a, b)) \
    X(IZAddinUiService, 55, Slot55, (BSTR a, BSTR b), (a, b)) \
    X(IZAddinUiService, 56, Slot56, (BSTR a, int b), (a, b)) \
    X(IZAddinUiService, 57, Slot57, (int a, int b), (a, b))
inline constexpr IID IID_IZAddinUiService = platform::GuidOf("{A7157579-B694-4F6F-B01F-9AC41F0D499C}");
struct IZAddinUiService : public IUnknown {
    ZOR_IZADDINUISERVICE_SLOTS(ZOR_DECLARE_SLOT)

protected:
    ~IZAddinUiService() = default;
};

#define ZOR_IZADDINUISERVICE2_SLOTS(X) \
    X(IZAddinUiService2, 58, Slot58, (BSTR a, BSTR b), (a, b)) \
    X(IZAddinUiService2, 59, Slot59, (BSTR a, BSTR b, int c, int d, int e, int f, BSTR* inOut), (a, b, c, d, e, f, inOut)) \
    X(IZAddinUiService2, 60, Slot60, (BSTR a, int b), (a, b)) \
    X(IZAddinUiService2, 61, Slot61, (int a, int b, int c, int d, int e, int f, VARIANT* v1, VARIANT* v2, VARIANT* v3, VARIANT* v4, VARIANT* v5), (a, b, c, d, e, f, v1, v2, v3, v4, v5)) \
    X(IZAddinUiService2, 62, Slot62, (int a), (a)) \
    X(IZAddinUiService2, 63, Slot63, (int a), (a)) \
    X(IZAddinUiService2, 64, Slot64, (int a, VARIANT_BOOL flag), (a, flag)) \
    X(IZAddinUiService2, 65, Slot65, (), ()) \
    X(IZAddinUiService2, 66, Slot66, (), ()) \
    X(IZAddinUiService2, 67, Slot67, (), ()) \
    X(IZAddinUiService2, 68, Slot68, (), ()) \
    X(IZAddinUiService2, 69, RegisterToolbar, (BSTR key, BSTR caption, HINSTANCE module, UINT id1, UINT id2, ULONG_PTR owner, const GUID* clsid, VARIANT* ids, VARIANT* second, VARIANT* strings, VARIANT* fourth, VARIANT* fifth, VARIANT* sixth, VARIANT* seventh), (key, caption, module, id1, id2, owner, clsid, ids, second, strings, fourth, fifth, sixth, seventh)) \
    X(IZAddinUiService2, 70, Slot70, (BSTR a), (a)) \
    X(IZAddinUiService2, 71, Slot71, (BSTR a), (a)) \
    X(IZAddinUiService2, 72, Slot72, (BSTR a, int b), (a, b)) \
    X(IZAddinUiService2, 73, Slot73, (BSTR a, int* out), (a, out)) \
    X(IZAddinUiService2, 74, Slot74, (BSTR a, int b), (a, b)) \
    X(IZAddinUiService2, 75, Slot75, (VARIANT* first, VARIANT* second), (first, second)) \
    X(IZAddinUiService2, 76, Slot76, (BSTR a, VARIANT* ids), (a, ids)) \
    X(IZAddinUiService2, 77, Slot77, (int a, int b, VARIANT* strings, BSTR* text), (a, b, strings, text)) \
    X(IZAddinUiService2, 78, Slot78, (int a, int b, VARIANT* strings, BSTR text), (a, b, strings, text)) \
    X(IZAddinUiService2, 79, Slot79, (int a), (a)) \
    X(IZAddinUiService2, 80, Slot80, (BSTR a), (a))
inline constexpr IID IID_IZAddinUiService2 = platform::GuidOf("{77142A87-2BD6-4D9B-90AC-1304A51BB980}");
struct IZAddinUiService2 : public IZAddinUiService {
    ZOR_IZADDINUISERVICE2_SLOTS(ZOR_DECLARE_SLOT)

protected:
    ~IZAddinUiService2() = default;
};

#define ZOR_IZADDINUISERVICE3_SLOTS(X) \
    X(IZAddinUiService3, 81, Slot81, (), ()) \
    X(IZAddinUiService3, 82, RegisterToolbarButtons, (BSTR key, BSTR caption, int value1, int value2, int value3, ULONG_PTR owner, int value4, VARIANT* ids, VARIANT* names), (key, caption, value1, value2, value3, owner, value4, ids, names))
inline constexpr IID IID_IZAddinUiService3 = platform::GuidOf("{DB9960B8-2821-4536-BC23-6375746ADF28}");
struct IZAddinUiService3 : public IZAddinUiService2 {
    ZOR_IZADDINUISERVICE3_SLOTS(ZOR_DECLARE_SLOT)

protected:
    ~IZAddinUiService3() = default;
};

#define ZOR_IZADDINUISERVICE4_SLOTS(X) \
    X(IZAddinUiService4, 83, RegisterToolbarCommand, (BSTR text1, BSTR text2, BSTR text3, ULONG_PTR owner, int value, UINT id, BSTR text4, VARIANT_BOOL flag), (text1, text2, text3, owner, value, id, text4, flag)) \
    X(IZAddinUiService4, 84, RegisterToolbarButtonsEx, (BSTR key, BSTR caption, int value1, int value2, int value3, ULONG_PTR owner, int value4, VARIANT* ids, VARIANT* names, VARIANT_BOOL flag), (key, caption, value1, value2, value3, owner, value4, ids, names, flag)) \
    X(IZAddinUiService4, 85, Slot85, (int a, int b), (a, b)) \
    X(IZAddinUiService4, 86, Slot86, (), ()) \
    X(IZAddinUiService4, 87, GetWindowGroupUseCount, (DWORD group, int* count), (group, count)) \
    X(IZAddinUiService4, 88, Slot88, (int a, int b, BSTR* text), (a, b, text)) \
    X(IZAddinUiService4, 89, RegisterDynamicMenuItems, (VARIANT* names, VARIANT* ids, UINT menuId, ULONG_PTR owner, const GUID* clsid, VARIANT* ids2, VARIANT* second, VARIANT* strings, VARIANT* helpTexts, BSTR text1, BSTR text2, int flags), (names, ids, menuId, owner, clsid, ids2, second, strings, helpTexts, text1, text2, flags))
inline constexpr IID IID_IZAddinUiService4 = platform::GuidOf("{77E9A101-574E-4BBF-86DE-BE89E0B5BCA5}");
struct IZAddinUiService4 : public IZAddinUiService3 {
    ZOR_IZADDINUISERVICE4_SLOTS(ZOR_DECLARE_SLOT)

protected:
    ~IZAddinUiService4() = default;
};
