#pragma once
// A report list view that draws its own rows: full-row highlight, images half-blended while
// selected, texts cut with "..." to fit, clicks on empty space ignored; optionally keeps its last
// column stretched to the control's width.
#include "platform/afx/Coll.h"
#include "platform/afx/Controls.h"

typedef CList<int, int> CIntList;

class CUiCustomListCtrl : public CListCtrl {
public:
    explicit CUiCustomListCtrl(BOOL stretchLastColumn = FALSE);
    void SetBlend(BOOL blend) { m_bBlend = blend; }
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    BOOL HasSelection() const;
    int GetSelectedItems(CIntList& list) const;
    int ClearItemStates(const CIntList& list);
    BOOL FocusItem(int index);
    int GetAllItems(CIntList& list) const;
    // The first row where the text equals a cell, or the cells of the row joined so far (ignoring
    // case); -1 when none; 0 for an empty text.
    int FindRowByText(LPCTSTR text) const { return FindRowByText(*this, text); }
    // The same search on any report list view.
    static int FindRowByText(const CListCtrl& list, LPCTSTR text);
    BOOL IsItemSelected(int index) const;
    int GetColumnCount() const;
    CString GetColumnTitle(int column) const;
    void AutoSizeColumn(int column);

protected:
    afx_msg void OnInsertItem(NMHDR* header, LRESULT* result);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnKillFocus(CWnd* next);
    DECLARE_MESSAGE_MAP()

private:
    // The text unchanged when it fits `width` with `margin`, else cut and ended with "...".
    static const char* FitText(CDC* dc, const char* text, int width, int margin);
    bool Hits(CPoint point) const;

    BOOL m_bStretchLast;
    BOOL m_bBlend = TRUE;
};
