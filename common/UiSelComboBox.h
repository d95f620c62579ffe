#pragma once
// A combo box whose list holds the labels used most recently (kept by the IDE's data manager for
// the current session) and that remembers the caret and selection of its edit part.
#include "platform/afx/Coll.h"
#include "platform/afx/Controls.h"
#include "platform/ide/Services.h"

class CUiSelComboBox : public CComboBox {
public:
    explicit CUiSelComboBox(IZComponentHost* host = nullptr);

    void SetHost(IZComponentHost* host) { m_pHost = host; }
    // Appends the recently used labels to the list (when there is a window).
    void FillFromMru(BOOL selectFirst);
    // Puts the current text at the head of the recently used labels (at most 20) and stores them.
    void AddToMru();
    // False when the host may hold a list that it could not give: its read failed without saying
    // that the key is not there (S_FALSE, or a file-not-found failure, which make an empty list).
    bool LoadMru(CStringList& labels);
    void SaveMru(const CStringList& labels);
    void GetSavedSelection(int& start, int& end) const;
    void SetForbiddenChars(LPCSTR chars) { m_strForbidden = chars; }
    int FindString(int start, LPCSTR text, BOOL exact) const;
    int SelectString(int start, LPCSTR text, BOOL exact);

    const CString& GetCurrentText() const { return m_strCurrent; }
    BOOL IsFilled() const { return m_bFilled; }

protected:
    afx_msg void OnEditChange();
    afx_msg void OnSelChange();
    afx_msg LRESULT OnKeyUpMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    // Takes the edit text (refusing forbidden characters) and saves the edit selection.
    void TakeEdit();
    void SaveSelection();
    // The three scope names of the session; false without a host or session service.
    bool ScopeNames(BSTR names[3]);

    IZComponentHost* m_pHost;
    int m_nSelStart;
    int m_nSelEnd;
    BOOL m_bFilled;
    CString m_strForbidden;
    CString m_strCurrent;
    CString m_strLastAccepted;

    DECLARE_MESSAGE_MAP()
};
