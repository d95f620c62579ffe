/*
 * Checks names typed into two list controls and, for the file list, remembers each file's name
 * independently of where its row stands. An accepted edit is written to the cell by the handlers
 * themselves, and a rejected one leaves the old text after a message. The file list numbers each
 * row through its item data when it is added and keys the stored names by that number, so sorting
 * by a column does not mix them up. AddFileItem must therefore run for a row before its name can
 * be looked up by GetFileName.
 */
#include "generator/wizard/FileNameListCtrl.h"

#include <cctype>

#include "generator/engine/StringIds.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/CodePage.h"

namespace {
enum : UINT {
    IDS_EMPTY_FIELD = 74,
    IDS_ILLEGAL_SYMBOL = 77,
    IDS_TOO_LONG = 78,
    IDS_ILLEGAL_FILE_NAME = 88,
};
// The limits are repeated as text in the IDS_TOO_LONG messages, so a change has to be made in both
// places.
constexpr int kHandlerLimit = 128;
constexpr int kFileNameLimit = 251;

// The message text carries %1 for the field's name and, in some messages, %2 for the limit; the
// limit is filled in only when one is given.
void ShowFieldMessage(UINT message, const CString& field, const char* limit = nullptr) {
    CString text;
    text.LoadString(message);
    text.Replace("%1", field);
    if (limit) text.Replace("%2", limit);
    AfxMessageBox(text, MB_OK);
}

bool IsSymbolStart(char c) {
    // The cast matters because isalpha is undefined for negative values, which a plain char above
    // 127 may have.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '$' || c == '_';
}
bool IsSymbolChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '$' || c == '_';
}
bool IsFileNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// SortItems passes a single value to its comparison function, so list, column and direction travel
// together behind one pointer.
struct SortRequest {
    CFileNameListCtrl* list;
    int column;
    bool ascending;
};
} // namespace

BEGIN_MESSAGE_MAP(CHandlerNameListCtrl, CListCtrl)
ON_NOTIFY_REFLECT(LVN_ENDLABELEDITA, OnEndLabelEdit)
END_MESSAGE_MAP()

void CHandlerNameListCtrl::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    CString field;
    if (!field.LoadString(IDS_HANDLER)) {
        AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return;
    }
    // The control passes a null text when the edit was cancelled.
    if (!info->item.pszText) return;
    CString text = info->item.pszText;
    if (text.GetLength() > kHandlerLimit) {
        ShowFieldMessage(IDS_TOO_LONG, field, "128");
        return;
    }
    // The empty text must be caught before the first character is examined.
    if (text.IsEmpty()) {
        ShowFieldMessage(IDS_EMPTY_FIELD, field);
        return;
    }
    bool valid = IsSymbolStart(text[0]);
    for (int i = 1; valid && i < text.GetLength(); ++i) valid = IsSymbolChar(text[i]);
    if (!valid) {
        AfxMessageBox(IDS_ILLEGAL_SYMBOL, MB_OK);
        return;
    }
    // The zero result makes the control discard the typed label, so the accepted text has to be
    // set here.
    SetItemText(info->item.iItem, info->item.iSubItem, text);
}

BEGIN_MESSAGE_MAP(CFileNameListCtrl, CListCtrl)
ON_NOTIFY_REFLECT(LVN_ENDLABELEDITA, OnEndLabelEdit)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
ON_NOTIFY_REFLECT(LVN_DELETEALLITEMS, OnDeleteAllItems)
END_MESSAGE_MAP()

void CFileNameListCtrl::AddFileItem(int item, const CString& name) {
    SetItemText(item, 0, name);
    m_ascendingNext.Add(0); // the first click sorts descending
    // The row number at insertion becomes the file's lasting number; it stays with the item when
    // sorting moves it.
    SetItemData(item, static_cast<DWORD_PTR>(item));
    CString key;
    key.Format("%d", item);
    m_names.SetAt(key, name);
}

// Takes the item data, not the current row, and gives an empty name for an unknown number.
CString CFileNameListCtrl::GetFileName(int itemData) const {
    CString key, name;
    key.Format("%d", itemData);
    if (!m_names.Lookup(key, name)) return CString();
    return name;
}

void CFileNameListCtrl::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    CString field;
    if (!field.LoadString(IDS_FILE_NAME)) {
        AfxMessageBox(IDS_INTERNAL_ERROR, MB_OK);
        return;
    }
    // A cancelled edit is turned into an empty text, which skips the checks and ends at the test
    // before the name is stored.
    CString text = info->item.pszText ? info->item.pszText : "";
    if (info->item.pszText) {
        if (text.GetLength() > kFileNameLimit) {
            ShowFieldMessage(IDS_TOO_LONG, field, "251");
            return;
        }
        if (text.IsEmpty()) {
            ShowFieldMessage(IDS_EMPTY_FIELD, field);
            return;
        }
        // A dot is refused too, since the extension has its own column; unlike a handler name, a
        // file name may start with a digit.
        for (int i = 0; i < text.GetLength(); ++i) {
            if (!IsFileNameChar(text[i])) {
                AfxMessageBox(IDS_ILLEGAL_FILE_NAME, MB_OK);
                return;
            }
        }
        // Two files of one name and type would be written to one file (the system's file names
        // ignore case): the later one would replace the other.
        const CString extension = GetItemText(info->item.iItem, 1);
        for (int row = 0; row < GetItemCount(); ++row) {
            // The edited row is skipped, so a change of case alone is allowed. "main" is refused
            // when another row holds "Main" with the same extension in any case.
            if (row == info->item.iItem || GetItemText(row, 1).CompareNoCase(extension) != 0 ||
                GetItemText(row, 0).CompareNoCase(text) != 0)
                continue;
            const CString other = GetItemText(row, 0) + (extension.IsEmpty() ? "" : "." + GetItemText(row, 1));
            AfxMessageBox("The name \"" + text + (extension.IsEmpty() ? CString() : "." + extension) +
                              "\" is the name of another file of the project, \"" + other + "\" (" +
                              GetItemText(row, 2) + ").\nChoose another name.",
                          MB_OK);
            return;
        }
        SetItemText(info->item.iItem, info->item.iSubItem, text);
    }
    // The row edited takes the name, whichever row is selected (none, or another): the name shown is
    // the name the file is made under.
    int edited = info->item.iItem;
    if (text.IsEmpty() || edited < 0 || edited >= GetItemCount()) return;
    CString key;
    // The key comes from the item data because the row number may have changed through sorting.
    key.Format("%d", static_cast<int>(GetItemData(edited)));
    m_names.SetAt(key, text);
}

void CFileNameListCtrl::OnColumnClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    if (GetStyle() & LVS_NOSORTHEADER) return;
    int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
    if (column < 0 || column >= m_ascendingNext.GetSize()) return;
    bool ascending = m_ascendingNext[column] != 0;
    // The flag is turned over for the next click before sorting, so repeated clicks on a column
    // alternate the direction.
    m_ascendingNext[column] = !ascending;
    SortRequest request{this, column, ascending};
    // The request may live on the stack because SortItems returns only after the sorting is done.
    SortItems(CompareItems, reinterpret_cast<DWORD_PTR>(&request));
}

// Receives the item data of two rows and finds each row again by it to read the column's text, so
// the item data must be unique. Descending order comes from swapping the operands.
int CALLBACK CFileNameListCtrl::CompareItems(LPARAM first, LPARAM second, LPARAM sort) {
    const auto* request = reinterpret_cast<const SortRequest*>(sort);
    auto textOf = [&](LPARAM data) {
        LVFINDINFO find{};
        find.flags = LVFI_PARAM;
        find.lParam = data;
        int index = request->list->FindItem(&find);
        return index < 0 ? CString() : request->list->GetItemText(index, request->column);
    };
    CString a = textOf(first), b = textOf(second);
    return request->ascending ? lstrcmpA(a, b) : lstrcmpA(b, a);
}

void CFileNameListCtrl::OnDeleteAllItems(NMHDR*, LRESULT* result) {
    // The names go with the rows, so a refilled list that numbers from 0 again does not meet old
    // entries.
    m_names.RemoveAll();
    *result = 0;
}
