#pragma once
// The two-column option list of the debugger-option pages: values are edited in place, in an edit
// box or a drop-down list over the value cell, and checked when the editor is left.
#include "platform/afx/Coll.h"
#include "platform/afx/Controls.h"

#include <memory>
#include <vector>

// Sent by an in-place editor to its list: wParam the editor's id, lParam its text or selected index.
#define WM_INPLACE_COMMIT (WM_USER + 20)

class CEditableRow : public CObject {
public:
    // kind 0 decimal, 1 hexadecimal, 2 free text, 3 choice.
    CEditableRow(int kind, const CString& value) : m_kind(kind), m_value(value) {}
    int Kind() const { return m_kind; }
    CString GetValue() const { return m_value; }
    void SetValue(const CString& value) { m_value = value; }
    int GetChoices(CStringArray& choices) const;
    void SelectChoice(int index, const CStringArray& choices);

private:
    int m_kind;
    CString m_value;
};

class CInPlaceEdit : public CEdit {
protected:
    afx_msg void OnKillFocus(CWnd* newWindow);
    DECLARE_MESSAGE_MAP()
};

class CInPlaceCombo : public CComboBox {
protected:
    afx_msg void OnKillFocus(CWnd* newWindow);
    afx_msg void OnSelChange();
    DECLARE_MESSAGE_MAP()
};

class CEditableListCtrl : public CListCtrl {
public:
    ~CEditableListCtrl() override;
    int AddRow(int kind, const CString& name, const CString& value);
    void DeleteRows();
    bool EditRow(int row);
    // Ends an in-place editor still shown as leaving it would: its value is checked and stored.
    void EndEdit();
    void GetValues(CStringArray& values) const;
    CInPlaceEdit* InPlaceEdit() { return m_edit.get(); }
    CInPlaceCombo* InPlaceCombo() { return m_combo.get(); }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg LRESULT OnScroll(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommit(WPARAM id, LPARAM value);
    DECLARE_MESSAGE_MAP()

private:
    void TakeFocusFromEditor();

    std::vector<std::unique_ptr<CEditableRow>> m_rows;
    std::unique_ptr<CInPlaceEdit> m_edit;
    std::unique_ptr<CInPlaceCombo> m_combo;
    int m_currentRow = -1;
};

bool IsValidDecimalText(const CString& text);
// Valid hexadecimal texts are rewritten as "0x%08X".
bool NormaliseHexText(CString& text);

void AddListViewExStyle(CWnd* list, DWORD bits);
void InsertTwoColumns(CWnd* list, const CString& title0, const CString& title1);
int GetSelectedListItem(CWnd* list);
