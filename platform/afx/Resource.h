#pragma once
// Resources. A resource library exports one table (ZOR_RESOURCE_TABLE_EXPORT, written by
// ZOR_DEFINE_RESOURCE_TABLE) holding its string tables, dialog templates, menus, toolbars,
// accelerators, bitmaps, icons, other typed data and version values. The loaders look in the
// module they are given, or in the one that AfxGetResourceHandle names.
#include <span>

#include "platform/afx/String.h"
#include "platform/afx/Wnd.h"
#include "platform/win/WinTypes.h"

namespace platform {

struct ResString {
    UINT id;
    const char* text;
};

// One control of a dialog template; position and size in dialog units.
struct ResControl {
    const char* className; // "Button", "Edit", "Static", "ComboBox", "ListBox", "SysListView32", ...
    const char* text;
    UINT id;
    DWORD style; // WS_CHILD and WS_VISIBLE are added; ZOR_RES_HIDDEN makes a control start hidden
    short x, y, cx, cy;
    DWORD exStyle = 0;
};
#define ZOR_RES_HIDDEN WS_MINIMIZE

struct ResDialog {
    UINT id;
    const char* caption;
    DWORD style;
    short x, y, cx, cy;
    const char* fontFace; // null: the default "MS Sans Serif" 8
    WORD pointSize;
    std::span<const ResControl> controls;
    DWORD exStyle = 0;
};

// Menu items in template order; MF_POPUP opens a sub-menu, MF_END marks the last item of a level.
struct ResMenuItem {
    UINT id;
    const char* text;
    UINT flags;
};
struct ResMenu {
    UINT id;
    std::span<const ResMenuItem> items;
};

struct ResToolbar {
    UINT id;
    WORD width, height;
    std::span<const UINT> buttons; // 0 is a separator
    WORD version = 1;              // the resource's format version; readers know only 1
};

struct ResAccel {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
struct ResAccelTable {
    UINT id;
    std::span<const ResAccel> entries;
};

struct ResBitmap {
    UINT id;
    LONG width, height;
    WORD bitsPerPixel;
};

struct ResIcon {
    UINT id;
    LONG width, height;
};

// Other typed data ("AVI", RT_RCDATA as "RCDATA", ...).
struct ResData {
    const char* type;
    UINT id;
    const void* bytes;
    size_t size;
};

struct ResVersionValue {
    const char* key; // "FileVersion", "ProductName", ...
    const char* value;
};

struct ResourceTable {
    UINT formatVersion = 1;
    std::span<const ResString> strings{};
    std::span<const ResDialog> dialogs{};
    std::span<const ResMenu> menus{};
    std::span<const ResToolbar> toolbars{};
    std::span<const ResAccelTable> accelerators{};
    std::span<const ResBitmap> bitmaps{};
    std::span<const ResIcon> icons{};
    std::span<const ResData> data{};
    std::span<const ResVersionValue> version{};
};

// The name under which a resource library exports its table.
#define ZOR_RESOURCE_TABLE_EXPORT "ZorResourceTable"
#define ZOR_DEFINE_RESOURCE_TABLE(table)                                                                     \
    ZOR_EXPORT const ::platform::ResourceTable* ZorResourceTable() {                                         \
        return &(table);                                                                                     \
    }

// Makes a table known under a module handle (a module's own linked-in resources, or a library
// loaded without the module layer). Passing null forgets the module.
void RegisterResourceModule(HINSTANCE module, const ResourceTable* table);
// The table of a module: registered, or exported by the loaded library; null when it has none.
const ResourceTable* ResourceTableOf(HINSTANCE module);

BOOL LoadResourceString(HINSTANCE module, UINT id, CString& out);
const ResDialog* FindDialogTemplate(HINSTANCE module, UINT id);
const ResToolbar* FindToolbar(HINSTANCE module, UINT id);
const char* FindVersionValue(HINSTANCE module, const char* key);

} // namespace platform

#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_TOOLBAR MAKEINTRESOURCE(241)

#define MF_STRING 0x0000
#define MF_ENABLED 0x0000
#define MF_UNCHECKED 0x0000
#define MF_BYCOMMAND 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_END 0x0080
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define TPM_LEFTALIGN 0x0000
#define TPM_RETURNCMD 0x0100
#define TPM_RIGHTBUTTON 0x0002
#define FVIRTKEY 0x01
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct HRSRC__;
typedef HRSRC__* HRSRC;
struct HACCEL__;
typedef HACCEL__* HACCEL;

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int max);
inline int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int max) {
    return LoadStringA(module, id, buffer, max);
}
HRSRC FindResourceA(HINSTANCE module, LPCSTR name, LPCSTR type);
inline HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type) {
    return FindResourceA(module, name, type);
}
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HINSTANCE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);
HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name);
inline HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name) {
    return LoadBitmapA(module, name);
}
HACCEL LoadAcceleratorsA(HINSTANCE module, LPCSTR name);
inline HACCEL LoadAccelerators(HINSTANCE module, LPCSTR name) {
    return LoadAcceleratorsA(module, name);
}
int CopyAcceleratorTableA(HACCEL accel, void* entries, int max);

HMENU LoadMenuA(HINSTANCE module, LPCSTR name);
inline HMENU LoadMenu(HINSTANCE module, LPCSTR name) {
    return LoadMenuA(module, name);
}
HMENU CreatePopupMenu();
HMENU CreateMenu();
BOOL DestroyMenu(HMENU menu);
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
inline BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    return AppendMenuA(menu, flags, idOrPopup, text);
}
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int pos);
HMENU GetSubMenu(HMENU menu, int pos);
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int max, UINT flags);
inline int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int max, UINT flags) {
    return GetMenuStringA(menu, item, buffer, max, flags);
}
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// Asks the UI driver which command the user picks; with TPM_RETURNCMD the command is answered,
// otherwise it is sent to the owner as WM_COMMAND.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, LPCRECT rect);

class CMenu {
public:
    HMENU m_hMenu = nullptr;
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    ~CMenu() { DestroyMenu(); }
    operator HMENU() const { return m_hMenu; }
    static CMenu* FromHandle(HMENU menu);
    BOOL LoadMenu(UINT id);
    BOOL CreatePopupMenu();
    BOOL CreateMenu();
    BOOL DestroyMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr) {
        return ::AppendMenuA(m_hMenu, flags, id, text);
    }
    UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
    UINT GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
    CMenu* GetSubMenu(int pos) const { return FromHandle(::GetSubMenu(m_hMenu, pos)); }
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
    UINT CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(m_hMenu, item, check); }
    UINT EnableMenuItem(UINT item, UINT enable) { return ::EnableMenuItem(m_hMenu, item, enable); }
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr) {
        return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
    }
};
