#pragma once
// List views whose first column the user renames in place: interrupt handler names (checked as
// symbol names) and the names of the files to be generated (checked, remembered per item and
// sortable by a clicked column).
#include "platform/afx/Coll.h"
#include "platform/afx/Controls.h"

class CHandlerNameListCtrl : public CListCtrl {
public:
    CHandlerNameListCtrl() = default;
    ~CHandlerNameListCtrl() override = default;

protected:
    afx_msg void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()
};

class CFileNameListCtrl : public CListCtrl {
public:
    CFileNameListCtrl() = default;
    ~CFileNameListCtrl() override = default;

    // Names the existing row `item`, makes its number the row's item data and remembers the name.
    void AddFileItem(int item, const CString& name);
    // The name remembered for an item number; empty when there is none.
    CString GetFileName(int itemData) const;

protected:
    afx_msg void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnDeleteAllItems(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    static int CALLBACK CompareItems(LPARAM first, LPARAM second, LPARAM sort);

    // One per added item; the byte at c is set when column c sorts ascending on its next click.
    CByteArray m_ascendingNext;
    CMapStringToString m_names;
};
