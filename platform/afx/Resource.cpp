#include "platform/afx/Resource.h"

#include <functional>
#include "platform/win/CodePage.h"
#include "platform/win/Mbstring.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/afx/App.h"
#include "platform/afx/HandleValues.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"

#include <fstream>

namespace platform {
namespace {

struct Registry {
    std::mutex lock;
    std::map<HINSTANCE, const ResourceTable*> tables;
};

Registry& Reg() {
    static auto* r = new Registry;
    return *r;
}

UINT IdOf(LPCSTR name) {
    return IS_INTRESOURCE(name) ? static_cast<UINT>(reinterpret_cast<uintptr_t>(name)) : 0;
}

// A found resource: which kind and which entry of the table.
enum class FoundKind { data, dialog, bitmap, icon, menu, toolbar, accelerators };
struct FoundResource {
    FoundKind kind;
    const void* entry;
};

std::mutex g_foundLock;
std::vector<std::unique_ptr<FoundResource>>& Found() {
    static auto* f = new std::vector<std::unique_ptr<FoundResource>>;
    return *f;
}

HRSRC Remember(FoundKind kind, const void* entry) {
    std::lock_guard<std::mutex> g(g_foundLock);
    for (auto& f : Found())
        if (f->kind == kind && f->entry == entry) return reinterpret_cast<HRSRC>(f.get());
    Found().push_back(std::make_unique<FoundResource>(FoundResource{kind, entry}));
    return reinterpret_cast<HRSRC>(Found().back().get());
}

// As the class library searches: the current resource module first, then the module's own.
BOOL LoadFromCurrentModule(UINT id, CString& out) {
    if (LoadResourceString(AfxGetResourceHandle(), id, out)) return TRUE;
    HINSTANCE own = AfxGetInstanceHandle();
    return own != AfxGetResourceHandle() && LoadResourceString(own, id, out);
}

// Installed as the program starts, so that strings load before any module is asked for.
const struct LoaderInstaller {
    LoaderInstaller() {
        SetStringLoader(&LoadFromCurrentModule);
    }
} g_loaderInstalled;

} // namespace

void RegisterResourceModule(HINSTANCE module, const ResourceTable* table) {
    (void)g_loaderInstalled;
    auto& r = Reg();
    std::lock_guard<std::mutex> g(r.lock);
    if (table)
        r.tables[module] = table;
    else
        r.tables.erase(module);
}

const ResourceTable* ResourceTableOf(HINSTANCE module) {
    (void)g_loaderInstalled;
    if (!module) return nullptr;
    {
        auto& r = Reg();
        std::lock_guard<std::mutex> g(r.lock);
        auto it = r.tables.find(module);
        if (it != r.tables.end()) return it->second;
    }
    using TableFn = const ResourceTable* (*)();
    auto fn = reinterpret_cast<TableFn>(GetProcAddress(module, ZOR_RESOURCE_TABLE_EXPORT));
    return fn ? fn() : nullptr;
}

BOOL LoadResourceString(HINSTANCE module, UINT id, CString& out) {
    const ResourceTable* t = ResourceTableOf(module);
    if (!t) return FALSE;
    for (const ResString& s : t->strings)
        if (s.id == id) {
            out = s.text ? s.text : "";
            return TRUE;
        }
    return FALSE;
}

const ResDialog* FindDialogTemplate(HINSTANCE module, UINT id) {
    const ResourceTable* t = ResourceTableOf(module);
    if (!t) return nullptr;
    for (const ResDialog& d : t->dialogs)
        if (d.id == id) return &d;
    return nullptr;
}

const ResToolbar* FindToolbar(HINSTANCE module, UINT id) {
    const ResourceTable* t = ResourceTableOf(module);
    if (!t) return nullptr;
    for (const ResToolbar& b : t->toolbars)
        if (b.id == id) return &b;
    return nullptr;
}

const char* FindVersionValue(HINSTANCE module, const char* key) {
    const ResourceTable* t = ResourceTableOf(module);
    if (!t || !key) return nullptr;
    for (const ResVersionValue& v : t->version)
        if (std::strcmp(v.key, key) == 0) return v.value;
    return nullptr;
}

HICON SystemIcon(LPCSTR name);

} // namespace platform

using namespace platform;

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int max) {
    if (!buffer || max <= 0) return 0;
    buffer[0] = 0;
    CString s;
    if (!LoadResourceString(module, id, s)) return 0;
    lstrcpynA(buffer, s, max);
    return static_cast<int>(std::strlen(buffer));
}

HRSRC FindResourceA(HINSTANCE module, LPCSTR name, LPCSTR type) {
    const ResourceTable* t = ResourceTableOf(module);
    if (!t) return nullptr;
    UINT id = IdOf(name);
    if (IS_INTRESOURCE(type)) {
        switch (IdOf(type)) {
        case 2:
            for (auto& b : t->bitmaps)
                if (b.id == id) return Remember(FoundKind::bitmap, &b);
            return nullptr;
        case 4:
            for (auto& m : t->menus)
                if (m.id == id) return Remember(FoundKind::menu, &m);
            return nullptr;
        case 5:
            for (auto& d : t->dialogs)
                if (d.id == id) return Remember(FoundKind::dialog, &d);
            return nullptr;
        case 9:
            for (auto& a : t->accelerators)
                if (a.id == id) return Remember(FoundKind::accelerators, &a);
            return nullptr;
        case 14:
            for (auto& i : t->icons)
                if (i.id == id) return Remember(FoundKind::icon, &i);
            return nullptr;
        case 241:
            for (auto& b : t->toolbars)
                if (b.id == id) return Remember(FoundKind::toolbar, &b);
            return nullptr;
        case 10:
            for (auto& d : t->data)
                if (d.id == id && std::strcmp(d.type, "RCDATA") == 0) return Remember(FoundKind::data, &d);
            return nullptr;
        default:
            return nullptr;
        }
    }
    for (auto& d : t->data)
        if (d.id == id && _stricmp(d.type, type) == 0) return Remember(FoundKind::data, &d);
    return nullptr;
}

HGLOBAL LoadResource(HINSTANCE, HRSRC resource) {
    return resource;
}

LPVOID LockResource(HGLOBAL data) {
    auto* f = static_cast<FoundResource*>(data);
    if (!f) return nullptr;
    if (f->kind == FoundKind::data) return const_cast<void*>(static_cast<const ResData*>(f->entry)->bytes);
    return const_cast<void*>(f->entry);
}

DWORD SizeofResource(HINSTANCE, HRSRC resource) {
    auto* f = reinterpret_cast<FoundResource*>(resource);
    if (!f) return 0;
    if (f->kind == FoundKind::data) return static_cast<DWORD>(static_cast<const ResData*>(f->entry)->size);
    return 1;
}

BOOL FreeResource(HGLOBAL) {
    return FALSE;
}

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name) {
    HRSRC r = FindResourceA(module, name, RT_BITMAP);
    if (!r) return nullptr;
    auto* b = static_cast<const ResBitmap*>(LockResource(r));
    return NewBitmap(b->width, b->height, b->bitsPerPixel);
}

BOOL CBitmap::LoadBitmap(UINT resourceId) {
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(resourceId), RT_BITMAP);
    return Attach(::LoadBitmapA(module, MAKEINTRESOURCE(resourceId)));
}

HICON LoadIconA(HINSTANCE module, LPCSTR name) {
    if (!module) return IS_INTRESOURCE(name) ? SystemIcon(name) : nullptr;
    HRSRC r = FindResourceA(module, name, RT_GROUP_ICON);
    if (!r) return nullptr;
    auto* i = static_cast<const ResIcon*>(LockResource(r));
    // A loaded resource icon is shared, as on Windows.
    static std::mutex lock;
    static auto* cache = new std::map<const ResIcon*, HICON>;
    std::lock_guard<std::mutex> g(lock);
    auto& h = (*cache)[i];
    if (!h) h = NewIcon(i->width, i->height, "icon:" + std::to_string(i->id), true);
    return h;
}

namespace {
struct AccelObject {
    std::vector<ResAccel> entries;
};
struct MenuItem;
struct MenuObject {
    std::vector<MenuItem> items;
};
struct MenuItem {
    UINT id = 0;
    std::string text;
    UINT flags = 0;
    HMENU popup = nullptr;
};

std::mutex g_menuLock;
std::map<HMENU, std::unique_ptr<MenuObject>>& Menus() {
    static auto* m = new std::map<HMENU, std::unique_ptr<MenuObject>>;
    return *m;
}

MenuObject* MenuOf(HMENU h) {
    std::lock_guard<std::mutex> g(g_menuLock);
    auto it = Menus().find(h);
    return it == Menus().end() ? nullptr : it->second.get();
}

HMENU NewMenu() {
    static HandleCounter handles{HandleKind::menu};
    std::lock_guard<std::mutex> g(g_menuLock);
    auto h = reinterpret_cast<HMENU>(handles.Next());
    Menus()[h] = std::make_unique<MenuObject>();
    return h;
}

size_t BuildMenu(HMENU menu, std::span<const ResMenuItem> items, size_t pos) {
    while (pos < items.size()) {
        const ResMenuItem& r = items[pos++];
        MenuItem item;
        item.id = r.id;
        item.text = r.text ? r.text : "";
        item.flags = r.flags & ~static_cast<UINT>(MF_END | MF_POPUP);
        if (r.flags & MF_POPUP) {
            item.popup = NewMenu();
            item.flags |= MF_POPUP;
            pos = BuildMenu(item.popup, items, pos);
        }
        MenuOf(menu)->items.push_back(item);
        if (r.flags & MF_END) break;
    }
    return pos;
}

MenuItem* ItemOf(HMENU menu, UINT item, UINT flags) {
    MenuObject* m = MenuOf(menu);
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
    for (auto& it : m->items) {
        if (!(it.flags & MF_POPUP) && it.id == item) return &it;
        if (it.popup)
            if (MenuItem* sub = ItemOf(it.popup, item, flags)) return sub;
    }
    return nullptr;
}
} // namespace

HACCEL LoadAcceleratorsA(HINSTANCE module, LPCSTR name) {
    HRSRC r = FindResourceA(module, name, RT_ACCELERATOR);
    return r ? reinterpret_cast<HACCEL>(r) : nullptr;
}

int CopyAcceleratorTableA(HACCEL accel, void* entries, int max) {
    auto* f = reinterpret_cast<FoundResource*>(accel);
    if (!f || f->kind != FoundKind::accelerators) return 0;
    auto* t = static_cast<const ResAccelTable*>(f->entry);
    int n = static_cast<int>(t->entries.size());
    if (!entries) return n;
    // ACCEL is { BYTE fVirt; WORD key; WORD cmd; } as ResAccel.
    int k = std::min(n, max);
    std::memcpy(entries, t->entries.data(), static_cast<size_t>(k) * sizeof(ResAccel));
    return k;
}

HMENU LoadMenuA(HINSTANCE module, LPCSTR name) {
    HRSRC r = FindResourceA(module, name, RT_MENU);
    if (!r) return nullptr;
    auto* m = static_cast<const ResMenu*>(LockResource(r));
    HMENU h = NewMenu();
    BuildMenu(h, m->items, 0);
    return h;
}

HMENU CreatePopupMenu() {
    return NewMenu();
}
HMENU CreateMenu() {
    return NewMenu();
}

BOOL DestroyMenu(HMENU menu) {
    std::unique_ptr<MenuObject> gone;
    {
        std::lock_guard<std::mutex> g(g_menuLock);
        auto it = Menus().find(menu);
        if (it == Menus().end()) return FALSE;
        gone = std::move(it->second);
        Menus().erase(it);
    }
    for (auto& item : gone->items)
        if (item.popup) DestroyMenu(item.popup);
    return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    MenuObject* m = MenuOf(menu);
    if (!m) return FALSE;
    MenuItem item;
    item.flags = flags;
    if (flags & MF_POPUP)
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
    else
        item.id = static_cast<UINT>(idOrPopup);
    if (text && !(flags & MF_SEPARATOR)) item.text = text;
    m->items.push_back(item);
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    MenuObject* m = MenuOf(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
    MenuObject* m = MenuOf(menu);
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
    const MenuItem& it = m->items[static_cast<size_t>(pos)];
    return it.popup ? static_cast<UINT>(-1) : it.id;
}

HMENU GetSubMenu(HMENU menu, int pos) {
    MenuObject* m = MenuOf(menu);
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return nullptr;
    return m->items[static_cast<size_t>(pos)].popup;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int max, UINT flags) {
    MenuItem* it = ItemOf(menu, item, flags);
    if (!it) return 0;
    // Without room to copy to, the length the text needs.
    if (!buffer || max <= 0) return static_cast<int>(it->text.size());
    lstrcpynA(buffer, it->text.c_str(), max);
    return static_cast<int>(std::strlen(buffer));
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuItem* it = ItemOf(menu, item, flags);
    return it ? it->flags : static_cast<UINT>(-1);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    MenuItem* it = ItemOf(menu, item, check);
    if (!it) return static_cast<DWORD>(-1);
    DWORD old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    MenuItem* it = ItemOf(menu, item, enable);
    if (!it) return -1;
    BOOL old = static_cast<BOOL>(it->flags & (MF_GRAYED | MF_DISABLED));
    it->flags =
        (it->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int, int, int, HWND owner, LPCRECT) {
    MenuObject* m = MenuOf(menu);
    if (!m) return FALSE;
    // A command of an open sub-menu is offered with its sub-menu's text before its own ("BC &1/&Add");
    // a grayed sub-menu does not open.
    std::vector<std::pair<UINT, std::string>> commands;
    std::function<void(MenuObject*, const std::string&)> collect = [&](MenuObject* level, const std::string& path) {
        for (auto& it : level->items) {
            if (it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) continue;
            if (!it.popup)
                commands.push_back({it.id, path + it.text});
            else if (MenuObject* sub = MenuOf(it.popup))
                collect(sub, path + it.text + "/");
        }
    };
    collect(m, "");
    UINT chosen = CurrentUiDriver().PopupMenu(commands);
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen && owner) SendMessageA(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

CMenu* CMenu::FromHandle(HMENU menu) {
    static std::mutex lock;
    static auto* wrappers = new std::map<HMENU, std::unique_ptr<CMenu>>;
    if (!menu) return nullptr;
    std::lock_guard<std::mutex> g(lock);
    auto& w = (*wrappers)[menu];
    if (!w) w = std::make_unique<CMenu>();
    w->m_hMenu = menu;
    return w.get();
}

BOOL CMenu::LoadMenu(UINT id) {
    DestroyMenu();
    m_hMenu = ::LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_MENU), MAKEINTRESOURCE(id));
    return m_hMenu != nullptr;
}
BOOL CMenu::CreatePopupMenu() {
    DestroyMenu();
    m_hMenu = ::CreatePopupMenu();
    return TRUE;
}
BOOL CMenu::CreateMenu() {
    DestroyMenu();
    m_hMenu = ::CreateMenu();
    return TRUE;
}
BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    return ::DestroyMenu(Detach());
}
BOOL CMenu::Attach(HMENU menu) {
    if (!menu) return FALSE;
    m_hMenu = menu;
    return TRUE;
}
HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}
int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    // The whole text however long; its terminator goes to the string's own.
    std::string whole(static_cast<size_t>(::GetMenuStringA(m_hMenu, item, nullptr, 0, flags)), '\0');
    int n = ::GetMenuStringA(m_hMenu, item, whole.data(), static_cast<int>(whole.size()) + 1, flags);
    text = whole.c_str();
    return n;
}

HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    if (type == IMAGE_BITMAP && (flags & LR_LOADFROMFILE)) {
        if (!name || IS_INTRESOURCE(name)) return nullptr;
        std::ifstream f(ToUnixPath(name), std::ios::binary);
        unsigned char h[26] = {0};
        if (!f.read(reinterpret_cast<char*>(h), sizeof h) || h[0] != 'B' || h[1] != 'M') return nullptr;
        auto le32 = [&](int o) {
            return static_cast<int32_t>(h[o] | h[o + 1] << 8 | h[o + 2] << 16 |
                                        static_cast<uint32_t>(h[o + 3]) << 24);
        };
        int w = le32(18), ht = le32(22);
        return NewBitmap(cx ? cx : w, cy ? cy : std::abs(ht), 24); // a height below none: rows top down
    }
    if (type == IMAGE_BITMAP) {
        HBITMAP b = LoadBitmapA(module, name);
        if (!b || !(cx || cy)) return b;
        SIZE s{};
        BitmapSize(b, s);
        DeleteObject(b);
        return NewBitmap(cx ? cx : s.cx, cy ? cy : s.cy, 24);
    }
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) return LoadIconA(module, name);
    return nullptr;
}
