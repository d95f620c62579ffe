#include "generator/engine/FileTree.h"

#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "platform/win/File.h"

CItemTree::CItemTree() : m_items(10) {}

HTREEITEM CItemTree::InsertItem(const char* text, int image, int textMode, LPARAM data, HTREEITEM parent,
                                HTREEITEM after) {
    CString shown;
    if (textMode == 1)
        shown.Format("\"%s\"", text);
    else
        shown = text;
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = shown.GetBuffer(shown.GetLength());
    insert.item.iImage = image;
    insert.item.iSelectedImage = image;
    insert.item.lParam = data;
    insert.item.state = 0;
    insert.item.stateMask = 0xFFFFFFFF;
    HTREEITEM item = CTreeCtrl::InsertItem(&insert);
    shown.ReleaseBuffer();
    if (item) m_items.SetAt(shown, item);
    return item;
}

void CItemTree::ExpandAll(HTREEITEM item, UINT code) {
    for (; item; item = GetNextSiblingItem(item)) {
        if (HTREEITEM child = GetChildItem(item)) ExpandAll(child, code);
        Expand(item, code);
    }
}

namespace {
const UINT kBitmaps[] = {1026, 1025, 1022, 1024, 6002};
} // namespace

CFileTree::CFileTree() : m_files(10) {}

int CFileTree::Init(const char* rootName, const CString& filter) {
    m_images.Create(16, 16, ILC_MASK, 5, 0);
    int released = 0;
    for (UINT id : kBitmaps) {
        CBitmap bitmap;
        bitmap.LoadBitmap(id);
        m_images.Add(&bitmap, RGB(255, 255, 255));
        released = bitmap.DeleteObject();
    }
    SetImageList(&m_images, TVSIL_NORMAL);
    m_root = InsertItem(rootName, kRootImage, 0, 0, TVI_ROOT, TVI_LAST);

    CStringArray entries;
    SplitString(filter, "\t", entries);
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        CString entry = entries[i];
        int first = entry.Find('|');
        if (first < 0) continue;
        CString group = entry.Left(first);
        int second = entry.Find('|', first + 1);
        if (second < 0) continue;
        CString extension = entry.Mid(second + 1);
        extension.MakeLower();
        m_extensions.SetAt("." + extension, group);
    }
    GroupItem("C source file");
    GroupItem("Assembly source file");
    ExpandAll(GetRootItem(), TVE_EXPAND);
    return released;
}

HTREEITEM CFileTree::GroupItem(const CString& group) {
    void* item = nullptr;
    if (m_groups.Lookup(group, item)) return static_cast<HTREEITEM>(item);
    HTREEITEM created = InsertItem(group, kGroupImage, 0, 0, m_root, TVI_LAST);
    m_groups.SetAt(group, created);
    return created;
}

CString CFileTree::ShownText(const CString& path) const {
    if (m_fullPaths) return path;
    CString folder, name, extension;
    SplitFilePath(path, folder, name, extension);
    return name + extension;
}

void CFileTree::AddFiles(const CStringArray& paths) {
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        const CString& path = paths[i];
        void* known = nullptr;
        if (m_fileItems.Lookup(path, known)) continue;
        CString folder, name, extension, group;
        SplitFilePath(path, folder, name, extension);
        if (!m_extensions.Lookup(extension, group)) group = "file";
        DWORD attributes = GetFileAttributesA(path);
        bool isFile = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
        POSITION position = m_files.AddTail(path);
        HTREEITEM item = InsertItem(ShownText(path), isFile ? kFileImage : kMissingFileImage, 0,
                                    reinterpret_cast<LPARAM>(position), GroupItem(group), TVI_LAST);
        m_fileItems.SetAt(path, item);
    }
    POSITION p = m_groups.GetStartPosition();
    while (p) {
        CString group;
        void* item = nullptr;
        m_groups.GetNextAssoc(p, group, item);
        ExpandAll(static_cast<HTREEITEM>(item), TVE_EXPAND);
        SortChildren(static_cast<HTREEITEM>(item));
    }
}

void CFileTree::ShowFullPaths(bool full) {
    m_fullPaths = full;
    POSITION p = m_fileItems.GetStartPosition();
    while (p) {
        CString path;
        void* item = nullptr;
        m_fileItems.GetNextAssoc(p, path, item);
        SetItemText(static_cast<HTREEITEM>(item), ShownText(path));
    }
}

void CFileTree::GetFiles(CStringArray& paths) const {
    POSITION p = m_files.GetHeadPosition();
    while (p)
        paths.Add(m_files.GetNext(p));
}

void CFileTree::RemoveAll() {
    POSITION p = m_fileItems.GetStartPosition();
    while (p) {
        CString path;
        void* item = nullptr;
        m_fileItems.GetNextAssoc(p, path, item);
        DeleteItem(static_cast<HTREEITEM>(item));
    }
    m_fileItems.RemoveAll();
    m_files.RemoveAll();
}

void CFileTree::RemoveSelected() {
    HTREEITEM selected = GetSelectedItem();
    if (!selected) return;
    POSITION p = m_fileItems.GetStartPosition();
    while (p) {
        CString path;
        void* item = nullptr;
        m_fileItems.GetNextAssoc(p, path, item);
        if (item != selected) continue;
        m_files.RemoveAt(reinterpret_cast<POSITION>(GetItemData(selected)));
        m_fileItems.RemoveKey(path);
        DeleteItem(selected);
        return;
    }
}
