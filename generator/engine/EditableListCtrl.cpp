#include "generator/engine/EditableListCtrl.h"

#include <cerrno>
#include <cstdlib>

#include "generator/engine/GeneratorText.h"
#include "generator/engine/WideCheckListBox.h"
#include "platform/afx/UiDriver.h"

namespace {
enum : UINT { kEditId = 19998, kComboId = 19999 };

bool ShownAsChoice(const CEditableRow& row, CString& shown) {
    CStringArray choices;
    int index = row.GetChoices(choices);
    shown = index >= 0 && index < choices.GetSize() ? choices[index] : CString();
    return true;
}
} // namespace

int CEditableRow::GetChoices(CStringArray& choices) const {
    choices.RemoveAll();
    SplitString(m_value, "\n", choices);
    if (choices.GetSize() == 0) return 0;
    CString last = choices[choices.GetSize() - 1];
    choices.RemoveAt(choices.GetSize() - 1);
    return static_cast<int>(ParseUnsigned(last));
}

void CEditableRow::SelectChoice(int index, const CStringArray& choices) {
    m_value.Empty();
    for (INT_PTR i = 0; i < choices.GetSize(); ++i)
        m_value += choices[i] + "\n";
    CString tail;
    tail.Format("\n%d", index);
    m_value += tail;
}

BEGIN_MESSAGE_MAP(CInPlaceEdit, CEdit)
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CInPlaceEdit::OnKillFocus(CWnd* newWindow) {
    CEdit::OnKillFocus(newWindow);
    CString text;
    GetWindowText(text);
    ShowWindow(SW_HIDE);
    if (CWnd* list = GetParent())
        list->SendMessage(WM_INPLACE_COMMIT, kEditId, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)));
}

BEGIN_MESSAGE_MAP(CInPlaceCombo, CComboBox)
ON_WM_KILLFOCUS()
ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

void CInPlaceCombo::OnKillFocus(CWnd* newWindow) {
    CComboBox::OnKillFocus(newWindow);
    ShowWindow(SW_HIDE);
}

void CInPlaceCombo::OnSelChange() {
    if (CWnd* list = GetParent()) list->SendMessage(WM_INPLACE_COMMIT, kComboId, GetCurSel());
}

BEGIN_MESSAGE_MAP(CEditableListCtrl, CListCtrl)
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_HSCROLL, OnScroll)
ON_MESSAGE(WM_VSCROLL, OnScroll)
ON_MESSAGE(WM_INPLACE_COMMIT, OnCommit)
END_MESSAGE_MAP()

CEditableListCtrl::~CEditableListCtrl() {
    DeleteRows();
    if (m_edit && m_edit->GetSafeHwnd()) m_edit->DestroyWindow();
    if (m_combo && m_combo->GetSafeHwnd()) m_combo->DestroyWindow();
}

BOOL CEditableListCtrl::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP;
    return CListCtrl::PreCreateWindow(cs);
}

int CEditableListCtrl::AddRow(int kind, const CString& name, const CString& value) {
    m_rows.push_back(std::make_unique<CEditableRow>(kind, value));
    int item = InsertItem(GetItemCount(), name);
    CString shown = value;
    if (kind == 3) ShownAsChoice(*m_rows.back(), shown);
    SetItemText(item, 1, shown);
    return item;
}

void CEditableListCtrl::DeleteRows() { m_rows.clear(); }

bool CEditableListCtrl::EditRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return false;
    const CEditableRow& record = *m_rows[static_cast<size_t>(row)];
    if (record.Kind() < 0 || record.Kind() > 3) return false;
    m_currentRow = row;
    CRect rect;
    if (!GetSubItemRect(row, 1, LVIR_BOUNDS, rect)) return false;
    if (record.Kind() <= 2) {
        rect.bottom -= 1;
        if (!m_edit) {
            m_edit = std::make_unique<CInPlaceEdit>();
            m_edit->Create(WS_CHILD | WS_VISIBLE | ES_WANTRETURN | ES_AUTOHSCROLL, rect, this, kEditId);
            m_edit->SetFont(GetFont());
        }
        m_edit->MoveWindow(&rect);
        m_edit->ShowWindow(SW_SHOW);
        m_edit->SetFocus();
        m_edit->SetWindowText(record.GetValue());
        return true;
    }
    rect.top -= 4;
    rect.bottom = rect.top + 11 * rect.Height();
    if (!m_combo) {
        m_combo = std::make_unique<CInPlaceCombo>();
        m_combo->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | WS_VSCROLL | CBS_OEMCONVERT |
                            CBS_DROPDOWNLIST,
                        rect, this, kComboId);
        m_combo->SetFont(GetFont());
    }
    m_combo->MoveWindow(&rect);
    m_combo->ShowWindow(SW_SHOW);
    m_combo->SetFocus();
    m_combo->ResetContent();
    CStringArray choices;
    int chosen = record.GetChoices(choices);
    for (INT_PTR i = 0; i < choices.GetSize(); ++i)
        m_combo->AddString(choices[i]);
    m_combo->SetCurSel(chosen);
    return true;
}

void CEditableListCtrl::GetValues(CStringArray& values) const {
    for (const auto& row : m_rows)
        values.Add(row->GetValue());
}

void CEditableListCtrl::OnLButtonDown(UINT flags, CPoint point) {
    int before = GetSelectedListItem(this);
    CListCtrl::OnLButtonDown(flags, point);
    int after = GetSelectedListItem(this);
    if (before >= 0 && before == after) EditRow(after);
}

void CEditableListCtrl::TakeFocusFromEditor() {
    if (m_currentRow < 0 || m_currentRow >= static_cast<int>(m_rows.size())) return;
    CWnd* editor = m_rows[static_cast<size_t>(m_currentRow)]->Kind() == 3 ? static_cast<CWnd*>(m_combo.get())
                                                                           : static_cast<CWnd*>(m_edit.get());
    if (editor && editor->GetSafeHwnd() && editor->IsWindowEnabled()) SetFocus();
}

void CEditableListCtrl::EndEdit() {
    // A shown editor holds the focus; taking it back runs the editor's own commit.
    for (CWnd* editor : {static_cast<CWnd*>(m_edit.get()), static_cast<CWnd*>(m_combo.get())})
        if (editor && editor->GetSafeHwnd() && editor->IsWindowVisible()) SetFocus();
}

LRESULT CEditableListCtrl::OnScroll(WPARAM, LPARAM) {
    TakeFocusFromEditor();
    return Default();
}

LRESULT CEditableListCtrl::OnCommit(WPARAM, LPARAM value) {
    if (m_currentRow < 0 || m_currentRow >= static_cast<int>(m_rows.size())) return 0;
    CEditableRow& row = *m_rows[static_cast<size_t>(m_currentRow)];
    CString text;
    if (row.Kind() != 3) text = reinterpret_cast<LPCSTR>(value);
    switch (row.Kind()) {
    case 0:
        if (!IsValidDecimalText(text)) break;
        row.SetValue(text);
        SetItemText(m_currentRow, 1, text);
        return 0;
    case 1:
        if (!NormaliseHexText(text)) break;
        row.SetValue(text);
        SetItemText(m_currentRow, 1, text);
        return 0;
    case 2:
        row.SetValue(text);
        SetItemText(m_currentRow, 1, text);
        return 0;
    case 3: {
        CStringArray choices;
        row.GetChoices(choices);
        int index = static_cast<int>(value);
        row.SelectChoice(index, choices);
        SetItemText(m_currentRow, 1, index >= 0 && index < choices.GetSize() ? choices[index] : CString());
        return 0;
    }
    default:
        return 0;
    }
    AfxMessageBox("Invalid data");
    return 0;
}

bool IsValidDecimalText(const CString& text) {
    int length = text.GetLength();
    if (length < 1 || length > 10) return false;
    for (int i = 0; i < length; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    CString padded;
    padded.Format("%10s", static_cast<LPCSTR>(text));
    if (padded > CString("4294967295")) return false;
    errno = 0;
    char* end = nullptr;
    std::strtoul(text, &end, 10);
    return errno == 0 && end && *end == '\0';
}

bool NormaliseHexText(CString& text) {
    CString digits = text;
    if (digits.GetLength() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits = digits.Mid(2);
    if (digits.IsEmpty() || digits.GetLength() > 8) return false;
    if (digits.SpanIncluding("0123456789ABCDEFabcdef").GetLength() != digits.GetLength()) return false;
    errno = 0;
    char* end = nullptr;
    unsigned long value = std::strtoul(digits, &end, 16);
    if (errno != 0 || !end || *end != '\0') return false;
    text.Format("0x%08lX", value);
    return true;
}

void AddListViewExStyle(CWnd* list, DWORD bits) {
    DWORD style = static_cast<DWORD>(list->SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
    list->SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style | bits);
}

void InsertTwoColumns(CWnd* list, const CString& title0, const CString& title1) {
    const ProportionalColumn columns[] = {
        {title0, LVCFMT_LEFT, 1}, {title1, LVCFMT_LEFT, 1}, {nullptr, 0, 0}};
    InsertProportionalColumns(list, columns);
}

int GetSelectedListItem(CWnd* list) {
    return static_cast<int>(list->SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}
