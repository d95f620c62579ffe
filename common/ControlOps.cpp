#include "common/ControlOps.h"

#include <tuple>
#include <vector>

#include "common/OwnerDrawList.h"
#include "common/StringListText.h"
#include "platform/afx/UiDriver.h"

namespace {

bool IsMultiSelect(CWnd* wnd) {
    return wnd && (wnd->GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

CString ItemText(CListBox* list, int index) {
    CString t;
    list->GetText(index, t);
    return t;
}

CString ItemText(CComboBox* combo, int index) {
    CString t;
    combo->GetLBText(index, t);
    return t;
}

// Exact (case-sensitive) search over a control whose own search ignores case.
template <class Control> int FindExactCase(LPCTSTR text, Control* control, UINT findMessage) {
    int previous = -1;
    for (;;) {
        int found = static_cast<int>(
            control->SendMessage(findMessage, static_cast<WPARAM>(previous), reinterpret_cast<LPARAM>(text)));
        if (found < 0 || found <= previous) return -1;
        if (ItemText(control, found) == text) return found;
        previous = found;
    }
}

} // namespace

int FindListBoxString(LPCTSTR text, CListBox* list, BOOL caseSensitive) {
    if (!text || !*text || !list) return -1;
    if (!caseSensitive) return list->FindStringExact(-1, text);
    return FindExactCase(text, list, LB_FINDSTRINGEXACT);
}

int FindComboString(LPCTSTR text, CComboBox* combo, BOOL caseSensitive) {
    if (!text || !*text || !combo) return -1;
    if (!caseSensitive) return combo->FindStringExact(-1, text);
    return FindExactCase(text, combo, CB_FINDSTRINGEXACT);
}

void AddUniqueToListBox(LPCTSTR text, CListBox* list) {
    if (text && *text && list && FindListBoxString(text, list, TRUE) < 0) list->AddString(text);
}

void AddStringsToListBox(const CStringList& strings, CListBox* list) {
    for (POSITION pos = strings.GetHeadPosition(); pos;)
        AddUniqueToListBox(strings.GetNext(pos), list);
}

void AddUniqueToCombo(LPCTSTR text, CComboBox* combo) {
    if (text && *text && combo && FindComboString(text, combo, TRUE) < 0) combo->AddString(text);
}

void AddUniqueWithDataToCombo(LPCTSTR text, DWORD_PTR data, CComboBox* combo) {
    if (!text || !*text || !combo || FindComboString(text, combo, TRUE) >= 0) return;
    int at = combo->AddString(text);
    if (at >= 0) combo->SetItemData(at, data);
}

void AddStringsToCombo(const CStringList& strings, CComboBox* combo) {
    for (POSITION pos = strings.GetHeadPosition(); pos;)
        AddUniqueToCombo(strings.GetNext(pos), combo);
}

void AddStringsWithDataToCombo(const CStringArray& strings, const CDWordArray& data, CComboBox* combo) {
    for (int i = 0; i < static_cast<int>(strings.GetSize()); ++i) {
        if (strings[i].IsEmpty()) break;
        AddUniqueWithDataToCombo(strings[i], i < static_cast<int>(data.GetSize()) ? data[i] : 0, combo);
    }
}

void RemoveStringFromListBox(LPCTSTR text, CListBox* list, BOOL caseSensitive) {
    int i = FindListBoxString(text, list, caseSensitive);
    if (i >= 0) list->DeleteString(static_cast<UINT>(i));
}

void RemoveStringsFromListBox(const CStringList& strings, CListBox* list, BOOL caseSensitive) {
    for (POSITION pos = strings.GetHeadPosition(); pos;)
        RemoveStringFromListBox(strings.GetNext(pos), list, caseSensitive);
}

void RemoveStringFromCombo(LPCTSTR text, CComboBox* combo, BOOL caseSensitive) {
    int i = FindComboString(text, combo, caseSensitive);
    if (i >= 0) combo->DeleteString(static_cast<UINT>(i));
}

void RemoveStringsFromCombo(const CStringList& strings, CComboBox* combo, BOOL caseSensitive) {
    for (POSITION pos = strings.GetHeadPosition(); pos;)
        RemoveStringFromCombo(strings.GetNext(pos), combo, caseSensitive);
}

int RenameListBoxString(LPCTSTR oldText, LPCTSTR newText, CListBox* list) {
    if (!oldText || !*oldText || !newText || !*newText) return 1;
    if (!list) return 0;
    int old = FindListBoxString(oldText, list, TRUE);
    if (old < 0) return -1;
    list->DeleteString(static_cast<UINT>(old));
    list->AddString(newText);
    int now = FindListBoxString(newText, list, TRUE);
    if (now < 0) return -1;
    return static_cast<int>(list->SendMessage(LB_SETSEL, TRUE, now));
}

int FindComboItemData(LPCTSTR text, DWORD_PTR& data, CComboBox* combo) {
    int i = combo ? combo->FindString(-1, text) : -1;
    if (i < 0) return 1;
    DWORD_PTR d = combo->GetItemData(i);
    if (d == static_cast<DWORD_PTR>(-1)) {
        data = 0;
        return 1;
    }
    data = d;
    return 0;
}

int SelectComboByData(DWORD_PTR data, CComboBox* combo) {
    for (int i = 0; combo && i < combo->GetCount(); ++i)
        if (combo->GetItemData(i) == data) {
            combo->SetCurSel(i);
            return 0;
        }
    return -1;
}

void DeleteComboByData(DWORD_PTR data, CComboBox* combo) {
    for (int i = 0; combo && i < combo->GetCount(); ++i)
        if (combo->GetItemData(i) == data) {
            combo->DeleteString(static_cast<UINT>(i));
            return;
        }
}

int GetListBoxSelectedIndex(CListBox* list) {
    if (!list || list->GetCount() == 0) return -1;
    int i = IsMultiSelect(list) ? list->GetCaretIndex() : list->GetCurSel();
    return (i >= 0 && list->GetSel(i) > 0) ? i : -1;
}

int GetListBoxSelectionCount(CListBox* list) {
    if (!list) return 0;
    if (IsMultiSelect(list)) return list->GetSelCount();
    return GetListBoxSelectedIndex(list) >= 0 ? 1 : 0;
}

int SelectListBoxIndex(int index, CListBox* list) {
    if (index < 0 || !list) return -1;
    if (IsMultiSelect(list)) return list->SetSel(index, TRUE);
    return list->SetCurSel(index);
}

int SelectListBoxString(LPCTSTR text, CListBox* list) {
    int i = FindListBoxString(text, list, TRUE);
    if (!list) return -1;
    if (IsMultiSelect(list)) return list->SetCaretIndex(i, TRUE);
    return list->SetCurSel(i);
}

void GetSelectedIndices(CValueList& indices, CListBox* list) {
    if (!list) return;
    if (IsMultiSelect(list)) {
        int n = list->GetSelCount();
        if (n <= 0) return;
        std::vector<int> items(static_cast<size_t>(n));
        n = list->GetSelItems(n, items.data());
        for (int i = 0; i < n; ++i)
            indices.AddTail(static_cast<DWORD_PTR>(items[static_cast<size_t>(i)]));
    } else {
        int i = list->GetCurSel();
        if (i >= 0) indices.AddTail(static_cast<DWORD_PTR>(i));
    }
}

void GetSelectedTexts(CStringList& texts, CListBox* list) {
    CValueList indices;
    GetSelectedIndices(indices, list);
    for (POSITION pos = indices.GetHeadPosition(); pos;)
        texts.AddTail(ItemText(list, static_cast<int>(indices.GetNext(pos))));
}

void GetAllListBoxTexts(CStringList& texts, CListBox* list) {
    for (int i = 0; list && i < list->GetCount(); ++i) {
        CString t = ItemText(list, i);
        if (!t.IsEmpty()) texts.AddTail(t);
    }
}

CString GetListBoxItemText(int index, CString* text, CListBox* list) {
    if (!text) return CString();
    text->Empty();
    if (list && index >= 0 && index < list->GetCount()) *text = ItemText(list, index);
    return *text;
}

int GetTextsOfIndices(const CValueList* indices, CStringList* texts, CListBox* list) {
    if (!list || !texts) return 0;
    if (indices)
        for (POSITION pos = indices->GetHeadPosition(); pos;)
            texts->AddTail(ItemText(list, static_cast<int>(indices->GetNext(pos))));
    return texts->IsEmpty() ? 0 : 1;
}

void GetListBoxKeys(CStringList& keys, CListBox* list) {
    try {
        for (int i = 0; list && i < list->GetCount(); ++i) {
            CString t = ItemText(list, i);
            if (t.IsEmpty()) continue;
            CString key = LeftOfLastEquals(t);
            if (!key.IsEmpty()) keys.AddTail(key);
        }
    } catch (...) {
        keys.RemoveAll();
        throw;
    }
}

int GetFirstSelectedListItem(CListCtrl* list) {
    return list ? list->GetNextItem(-1, LVNI_SELECTED) : -1;
}

namespace {
// Swaps the first columns of two rows (text, image, parameter and state) and selects the moved row.
int SwapRows(CListCtrl* list, int from, int to) {
    list->SetRedraw(FALSE);
    char textA[1024] = {0}, textB[1024] = {0};
    LVITEM a{}, b{};
    for (auto [item, index, text] : {std::tuple{&a, from, textA}, std::tuple{&b, to, textB}}) {
        item->mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
        item->iItem = index;
        item->pszText = text;
        item->cchTextMax = 1024;
        item->stateMask = static_cast<UINT>(-1);
        list->GetItem(item);
    }
    a.iItem = to;
    b.iItem = from;
    list->SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&a));
    list->SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&b));
    list->SetItemState(to, LVIS_SELECTED, LVIS_SELECTED);
    list->SetRedraw(TRUE);
    return 1;
}
} // namespace

int MoveListItemUp(CListCtrl* list, int index) {
    if (!list || index <= 0) return 0;
    return SwapRows(list, index, index - 1);
}

int MoveListItemDown(CListCtrl* list, int index) {
    if (!list || index < 0 || index >= list->GetItemCount() - 1) return 0;
    return SwapRows(list, index, index + 1);
}

int MoveListItemToTop(CListCtrl* list, int index) {
    int r = 0;
    for (int i = index; i >= 1; --i)
        r = MoveListItemUp(list, i);
    return r;
}

int MoveListItemToBottom(CListCtrl* list, int index) {
    int r = 0;
    if (!list) return 0;
    for (int i = index; i <= list->GetItemCount() - 2; ++i)
        r = MoveListItemDown(list, i);
    return r;
}

void CollectTreeDescendants(CTreeCtrl* tree, HTREEITEM item, CValueList& items) {
    if (!tree) return;
    for (HTREEITEM child = tree->GetNextItem(item, TVGN_CHILD); child;
         child = tree->GetNextItem(child, TVGN_NEXT)) {
        items.AddTail(reinterpret_cast<DWORD_PTR>(child));
        CollectTreeDescendants(tree, child, items);
    }
}

void DeleteObListContents(CObList* list) {
    if (!list) return;
    for (POSITION pos = list->GetHeadPosition(); pos;)
        delete list->GetNext(pos);
    list->RemoveAll();
}

void DeleteObMapContents(CMap<CString, LPCSTR, CObject*, CObject*>* map) {
    if (!map) return;
    for (POSITION pos = map->GetStartPosition(); pos;) {
        CString key;
        CObject* value = nullptr;
        map->GetNextAssoc(pos, key, value);
        delete value;
    }
    map->RemoveAll();
}

void ReportValidationFailure(const ValidationFailure& failure, const ValidationControl& control,
                             CWnd* dialog) {
    if (!dialog) return;
    AfxMessageBox(failure.message, MB_OK);
    CWnd* wnd = dialog->GetDlgItem(static_cast<int>(control.id));
    if (!wnd) return;
    dialog->SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(wnd->m_hWnd), TRUE);
    switch (control.kind) {
    case 'E':
        wnd->SendMessage(EM_SETSEL, 0, 65535);
        wnd->SendMessage(EM_SCROLLCARET);
        break;
    case 'G':
    case 'g': {
        auto* list = static_cast<CListCtrl*>(wnd);
        UINT state = IsMultiSelect(wnd) ? LVIS_SELECTED : LVIS_SELECTED | LVIS_FOCUSED;
        for (POSITION pos = failure.values.GetHeadPosition(); pos;) {
            int row = CUiCustomListCtrl::FindRowByText(*list, failure.values.GetNext(pos));
            if (row >= 0) list->SetItemState(row, state, state);
        }
        break;
    }
    case 'L':
    case 'N':
    case 'l': {
        auto* list = static_cast<CListBox*>(wnd);
        if (IsMultiSelect(wnd)) {
            list->SetSel(-1, FALSE);
            for (POSITION pos = failure.values.GetHeadPosition(); pos;) {
                int i = FindListBoxString(failure.values.GetNext(pos), list, FALSE);
                if (i >= 0) list->SetSel(i, TRUE);
            }
        } else if (!failure.values.IsEmpty()) {
            list->SetCurSel(FindListBoxString(failure.values.GetHead(), list, FALSE));
        }
        break;
    }
    case 'M':
        wnd->SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(-1, -1));
        break;
    default:
        break;
    }
}
