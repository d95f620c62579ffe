#pragma once
// A small button beside an edit field (or a combo box's edit part): a click pops up a menu of the
// placeholders the field allows, each shown with its description, and a "Custom placeholders"
// submenu of the IDE's own; choosing one inserts "$(" name ")" at the caret.
#include <memory>

#include "common/PlaceholderExpander.h"
#include "common/UiSelComboBox.h"
#include "platform/afx/Resource.h"

class CUiPlaceholderButtonEB : public CButton {
public:
    static constexpr UINT kFirstCommand = 33411;
    static constexpr UINT kLastCommand = 33510;
    static constexpr int kSeparatorId = 37;

    CUiPlaceholderButtonEB(CEdit* edit, const int* ids, IZComponentHost* host, CWnd* owner);
    CUiPlaceholderButtonEB(CEdit* edit, const int* ids, CPlaceholderExpander* expander, CWnd* owner);
    CUiPlaceholderButtonEB(CUiSelComboBox* combo, const int* ids, IZComponentHost* host, CWnd* owner);
    CUiPlaceholderButtonEB(CUiSelComboBox* combo, const int* ids, CPlaceholderExpander* expander,
                           CWnd* owner);
    ~CUiPlaceholderButtonEB() override;

    void SetIds(const int* ids) { m_pIds = ids; }
    const int* GetIds() const { return m_pIds; }
    void SetEdit(CEdit* edit) { m_pEdit = edit; }
    void SetCombo(CUiSelComboBox* combo) { m_pCombo = combo; }
    void SetHost(IZComponentHost* host) { m_pHost = host; }
    void SetExpander(CPlaceholderExpander* expander) { m_pExpander = expander; }
    // The menu of the last click (owned by the button until the next click).
    CMenu* GetPopupMenu() const { return m_pMenu.get(); }

protected:
    void PreSubclassWindow() override;
    afx_msg void OnClicked();
    afx_msg void OnMenuCommand(UINT id);

    CEdit* m_pEdit;
    CUiSelComboBox* m_pCombo;
    const int* m_pIds;
    std::unique_ptr<CMenu> m_pMenu;
    std::unique_ptr<CMenu> m_pCustomMenu;
    IZComponentHost* m_pHost;
    CPlaceholderExpander* m_pExpander;
    CWnd* m_pOwner;
    CMap<UINT, UINT, CString, LPCSTR> m_commands;

    DECLARE_MESSAGE_MAP()
};

// An edit control that refuses, while the user types, a text holding a forbidden character, a
// forbidden substring or a placeholder the field does not allow: it beeps and puts the last
// accepted text and caret back.
class CUiCustomEditCtrl : public CEdit {
public:
    CUiCustomEditCtrl(LPCSTR forbiddenChars, const CStringList* forbiddenStrings, const int* ids,
                      IZComponentHost* host);
    // The nine characters . \ / * ? " < > | are forbidden.
    CUiCustomEditCtrl(const int* ids, IZComponentHost* host);
    // The same nine and the colon.
    CUiCustomEditCtrl(const CStringList* forbiddenStrings, const int* ids, IZComponentHost* host);

    void SetHost(IZComponentHost* host) { m_pHost = host; }
    void SetExpander(CPlaceholderExpander* expander) { m_pExpander = expander; }
    const CString& GetForbiddenChars() const { return m_strForbiddenChars; }
    void SetForbiddenChars(LPCSTR chars) { m_strForbiddenChars = chars; }
    const CStringList* GetForbiddenStrings() const { return m_pForbiddenStrings.get(); }
    // Replaces the own list by a copy; null removes it.
    void SetForbiddenStrings(const CStringList* strings);
    const int* GetIds() const { return m_pIds; }
    void SetIds(const int* ids) { m_pIds = ids; }

    BOOL IsRefused(LPCSTR text);
    // Data exchange that never loads a refused text into the field.
    void ExchangeText(CDataExchange* dx, int id, CString& text);

protected:
    afx_msg void OnUpdate();
    afx_msg void OnChange();
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg LRESULT OnKeyUpMessage(WPARAM wParam, LPARAM lParam);
    void SaveSelection();

    CString m_strForbiddenChars;
    std::unique_ptr<CStringList> m_pForbiddenStrings;
    const int* m_pIds;
    IZComponentHost* m_pHost;
    CPlaceholderExpander* m_pExpander;
    CString m_strLastAccepted;
    int m_nSelStart;
    int m_nSelEnd;
    BOOL m_bRestoring;

    DECLARE_MESSAGE_MAP()
};
