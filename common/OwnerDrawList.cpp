#include "common/OwnerDrawList.h"

#include <algorithm>
#include <cstring>

#include "platform/win/CodePage.h"
#include "platform/win/Mbstring.h"

namespace {
// The cut text shared by every control: drawing is for the user-interface thread only.
char g_fitBuffer[260];
} // namespace

BEGIN_MESSAGE_MAP(CUiCustomListCtrl, CListCtrl)
ON_NOTIFY_REFLECT(LVN_INSERTITEM, OnInsertItem)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDBLCLK()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CUiCustomListCtrl::CUiCustomListCtrl(BOOL stretchLastColumn) : m_bStretchLast(stretchLastColumn) {}

const char* CUiCustomListCtrl::FitText(CDC* dc, const char* text, int width, int margin) {
    if (!*text || dc->GetTextExtent(text, static_cast<int>(std::strlen(text))).cx + margin <= width)
        return text;
    int dots = dc->GetTextExtent("...", 3).cx;
    lstrcpynA(g_fitBuffer, text, sizeof g_fitBuffer - 4);
    auto* start = ZorUc(g_fitBuffer);
    size_t len = std::strlen(g_fitBuffer);
    while (len > 0) {
        unsigned char* last = _mbsdec(start, start + len);
        if (last == start) break; // one character left
        len = static_cast<size_t>(last - start);
        g_fitBuffer[len] = 0;
        if (dc->GetTextExtent(g_fitBuffer, static_cast<int>(len)).cx + dots + margin <= width) break;
    }
    std::strcat(g_fitBuffer, "...");
    return g_fitBuffer;
}

void CUiCustomListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    DWORD style = GetStyle();
    if ((style & LVS_TYPEMASK) != LVS_REPORT || !(style & LVS_OWNERDRAWFIXED) || !dis) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    int item = static_cast<int>(dis->itemID);
    bool enabled = IsWindowEnabled() != FALSE;

    COLORREF textColor = GetTextColor(), textBk = GetTextBkColor(), bk = GetBkColor();
    COLORREF oldText = dc->SetTextColor(textColor);
    COLORREF oldBk = dc->SetBkColor(textBk);

    char text[260] = {0};
    LVITEM it{};
    it.mask = LVIF_TEXT | LVIF_STATE | LVIF_IMAGE;
    it.iItem = item;
    it.pszText = text;
    it.cchTextMax = sizeof text;
    it.stateMask = 0xFFFF;
    GetItem(&it);
    CRect icon, bounds, label;
    GetItemRect(item, &icon, LVIR_ICON);
    GetItemRect(item, &bounds, LVIR_BOUNDS);
    GetItemRect(item, &label, LVIR_LABEL);
    CRect highlight(label.left, bounds.top, bounds.right, bounds.bottom);

    bool selected = (it.state & LVIS_SELECTED) != 0;
    if (selected && enabled) {
        dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        dc->SetBkColor(GetSysColor(COLOR_HIGHLIGHT));
        dc->FillSolidRect(&highlight, GetSysColor(COLOR_HIGHLIGHT));
    } else {
        dc->FillSolidRect(&highlight, bk);
    }

    CImageList* small = GetImageList(LVSIL_SMALL);
    if (small && it.iImage >= 0)
        small->Draw(dc, it.iImage, icon.TopLeft(),
                    (selected && enabled && m_bBlend) ? ILD_BLEND50 : ILD_NORMAL);

    CRect r = label;
    r.DeflateRect(2, 0);
    const char* first = FitText(dc, text, r.Width(), 4);
    dc->DrawText(first, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | DT_LEFT);

    LVCOLUMN col{};
    col.mask = LVCF_FMT | LVCF_WIDTH;
    CRect cell = bounds;
    cell.right = cell.left;
    for (int c = 0; GetColumn(c, &col); ++c) {
        cell.left = cell.right;
        cell.right = cell.left + col.cx;
        if (c == 0) continue;
        CString t = GetItemText(item, c);
        if (t.IsEmpty()) continue;
        CRect inner = cell;
        inner.DeflateRect(6, 0);
        const char* fitted = FitText(dc, t, inner.Width(), 12);
        UINT align = DT_LEFT;
        if (fitted == t.GetString()) {
            if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) align = DT_RIGHT;
            if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) align = DT_CENTER;
        }
        dc->DrawText(fitted, -1, &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | align);
    }

    if (it.state & LVIS_FOCUSED) {
        dc->SetBkColor(bk);
        dc->DrawFocusRect(&highlight);
    }
    if (enabled) {
        dc->SetTextColor(oldText);
        dc->SetBkColor(oldBk);
    }
}

BOOL CUiCustomListCtrl::HasSelection() const {
    return GetNextItem(-1, LVNI_SELECTED) != -1;
}

int CUiCustomListCtrl::GetSelectedItems(CIntList& list) const {
    for (int i = GetNextItem(-1, LVNI_SELECTED); i != -1; i = GetNextItem(i, LVNI_SELECTED))
        list.AddTail(i);
    return static_cast<int>(list.GetCount());
}

int CUiCustomListCtrl::ClearItemStates(const CIntList& list) {
    int n = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        int i = list.GetNext(pos);
        SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ++n;
    }
    return n;
}

BOOL CUiCustomListCtrl::FocusItem(int index) {
    if (GetItemCount() == 0) return 0;
    return SetItemState(index, LVIS_FOCUSED, LVIS_FOCUSED);
}

int CUiCustomListCtrl::GetAllItems(CIntList& list) const {
    int n = GetItemCount();
    for (int i = 0; i < n; ++i)
        list.AddTail(i);
    return n;
}

int CUiCustomListCtrl::FindRowByText(const CListCtrl& list, LPCTSTR text) {
    if (!text || !*text) return 0;
    LVCOLUMN col{};
    col.mask = LVCF_WIDTH;
    int columns = 0;
    while (list.GetColumn(columns, &col))
        ++columns;
    columns = std::max(columns, 1);
    for (int row = 0; row < list.GetItemCount(); ++row) {
        CString joined;
        for (int c = 0; c < columns; ++c) {
            CString cell = list.GetItemText(row, c);
            if (cell.CompareNoCase(text) == 0) return row;
            joined += cell;
            if (joined.CompareNoCase(text) == 0) return row;
        }
    }
    return -1;
}

BOOL CUiCustomListCtrl::IsItemSelected(int index) const {
    return (GetItemState(index, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

int CUiCustomListCtrl::GetColumnCount() const {
    LVCOLUMN col{};
    col.mask = LVCF_WIDTH;
    int n = 0;
    while (GetColumn(n, &col))
        ++n;
    return n;
}

CString CUiCustomListCtrl::GetColumnTitle(int column) const {
    char buf[256] = {0};
    LVCOLUMN col{};
    col.mask = LVCF_TEXT;
    col.pszText = buf;
    col.cchTextMax = 255;
    GetColumn(column, &col);
    return buf;
}

void CUiCustomListCtrl::AutoSizeColumn(int column) {
    int columns = GetColumnCount();
    if (columns == 0) return;
    CRect window;
    GetWindowRect(&window);
    int width = columns == 1 ? window.Width() - 4 : 40;
    width = std::max(width, GetStringWidth(GetColumnTitle(column)));
    for (int i = 0; i < GetItemCount(); ++i) {
        int w = GetStringWidth(GetItemText(i, column)) + (columns == 1 ? 26 : 0);
        width = std::max(width, w);
    }
    SetColumnWidth(column, width);
}

void CUiCustomListCtrl::OnInsertItem(NMHDR*, LRESULT* result) {
    *result = 0;
    if (!m_bStretchLast) return;
    int columns = GetColumnCount();
    if (columns == 0) return;
    CRect window;
    GetWindowRect(&window);
    int sum = 0;
    for (int c = 0; c < columns; ++c)
        sum += GetColumnWidth(c);
    if (sum == window.Width()) return;
    int others = sum - GetColumnWidth(columns - 1);
    SetColumnWidth(columns - 1, window.Width() - others - 4);
}

bool CUiCustomListCtrl::Hits(CPoint point) const {
    UINT flags = 0;
    HitTest(point, &flags);
    return !(flags & LVHT_NOWHERE);
}

void CUiCustomListCtrl::OnLButtonDown(UINT flags, CPoint point) {
    if (Hits(point)) CListCtrl::OnLButtonDown(flags, point);
}
void CUiCustomListCtrl::OnRButtonDown(UINT flags, CPoint point) {
    if (Hits(point)) CListCtrl::OnRButtonDown(flags, point);
}
void CUiCustomListCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
    if (Hits(point)) CListCtrl::OnLButtonDblClk(flags, point);
}
void CUiCustomListCtrl::OnRButtonDblClk(UINT flags, CPoint point) {
    if (Hits(point)) CListCtrl::OnRButtonDblClk(flags, point);
}
void CUiCustomListCtrl::OnKillFocus(CWnd* next) {
    CListCtrl::OnKillFocus(next);
}
