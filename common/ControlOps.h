#pragma once
// Filling, searching and selecting list boxes, combo boxes, list views and tree views through
// their messages, and reporting a failed validation by focusing and marking the offending control.
#include "platform/afx/Coll.h"
#include "platform/afx/Controls.h"

typedef CList<DWORD_PTR, DWORD_PTR> CValueList;

// What a failed validation reports: a message and the offending entries.
struct ValidationFailure {
    CString message;
    CStringList values;
};
// The control that failed: its dialog id and kind (E edit, M combo box, G/g list view, L/N/l list box).
struct ValidationControl {
    UINT id;
    char kind;
};

int FindListBoxString(LPCTSTR text, CListBox* list, BOOL caseSensitive);
int FindComboString(LPCTSTR text, CComboBox* combo, BOOL caseSensitive);
void AddUniqueToListBox(LPCTSTR text, CListBox* list);
void AddStringsToListBox(const CStringList& strings, CListBox* list);
void AddUniqueToCombo(LPCTSTR text, CComboBox* combo);
void AddUniqueWithDataToCombo(LPCTSTR text, DWORD_PTR data, CComboBox* combo);
void AddStringsToCombo(const CStringList& strings, CComboBox* combo);
void AddStringsWithDataToCombo(const CStringArray& strings, const CDWordArray& data, CComboBox* combo);
void RemoveStringFromListBox(LPCTSTR text, CListBox* list, BOOL caseSensitive);
void RemoveStringsFromListBox(const CStringList& strings, CListBox* list, BOOL caseSensitive);
void RemoveStringFromCombo(LPCTSTR text, CComboBox* combo, BOOL caseSensitive);
void RemoveStringsFromCombo(const CStringList& strings, CComboBox* combo, BOOL caseSensitive);
int RenameListBoxString(LPCTSTR oldText, LPCTSTR newText, CListBox* list);
int FindComboItemData(LPCTSTR text, DWORD_PTR& data, CComboBox* combo);
int SelectComboByData(DWORD_PTR data, CComboBox* combo);
void DeleteComboByData(DWORD_PTR data, CComboBox* combo);

int GetListBoxSelectedIndex(CListBox* list);
int GetListBoxSelectionCount(CListBox* list);
int SelectListBoxIndex(int index, CListBox* list);
int SelectListBoxString(LPCTSTR text, CListBox* list);
void GetSelectedIndices(CValueList& indices, CListBox* list);
void GetSelectedTexts(CStringList& texts, CListBox* list);
void GetAllListBoxTexts(CStringList& texts, CListBox* list);
CString GetListBoxItemText(int index, CString* text, CListBox* list);
int GetTextsOfIndices(const CValueList* indices, CStringList* texts, CListBox* list);
void GetListBoxKeys(CStringList& keys, CListBox* list);

int GetFirstSelectedListItem(CListCtrl* list);
int MoveListItemUp(CListCtrl* list, int index);
int MoveListItemDown(CListCtrl* list, int index);
int MoveListItemToTop(CListCtrl* list, int index);
int MoveListItemToBottom(CListCtrl* list, int index);
void CollectTreeDescendants(CTreeCtrl* tree, HTREEITEM item, CValueList& items);

void DeleteObListContents(CObList* list);
void DeleteObMapContents(CMap<CString, LPCSTR, CObject*, CObject*>* map);

void ReportValidationFailure(const ValidationFailure& failure, const ValidationControl& control,
                             CWnd* dialog);
