#pragma once
// The tree of files a wizard page will add to the project: a root, one group per file type and the
// files under their groups.
#include "platform/afx/Coll.h"
#include "platform/afx/Controls.h"
#include "platform/afx/Font.h"

// The pictures of the file tree's items.
enum : int { kRootImage = 0, kGroupImage = 1, kFileImage = 3, kMissingFileImage = 4 };

class CItemTree : public CTreeCtrl {
public:
    CItemTree();
    // textMode 0: the text itself; 1: the text in double quotes.
    HTREEITEM InsertItem(const char* text, int image, int textMode, LPARAM data, HTREEITEM parent,
                         HTREEITEM after);
    void ExpandAll(HTREEITEM item, UINT code);

protected:
    CMapStringToPtr m_items;
};

class CFileTree : public CItemTree {
public:
    CFileTree();
    int Init(const char* rootName, const CString& filter);
    void AddFiles(const CStringArray& paths);
    void ShowFullPaths(bool full);
    void GetFiles(CStringArray& paths) const;
    void RemoveAll();
    void RemoveSelected();

private:
    HTREEITEM GroupItem(const CString& group);
    CString ShownText(const CString& path) const;

    CImageList m_images;
    CStringList m_files;
    CMapStringToString m_extensions;
    CMapStringToPtr m_groups;
    CMapStringToPtr m_fileItems;
    HTREEITEM m_root = nullptr;
    bool m_fullPaths = false;
};
