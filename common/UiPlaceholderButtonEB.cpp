#include "common/UiPlaceholderButtonEB.h"

#include "common/PlaceholderNames.h"
#include "platform/afx/App.h"
#include "platform/afx/DataExchange.h"

namespace {
constexpr UINT kPlaceholderIcon = 109;
const char kPassOn[] = "UIPHCBPASSON";
const char kPathChars[] = ".\\/*?\"<>|";
const char kPathCharsAndColon[] = ".\\/*?\"<>|:";
} // namespace

BEGIN_MESSAGE_MAP(CUiPlaceholderButtonEB, CButton)
ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
ON_COMMAND_RANGE(CUiPlaceholderButtonEB::kFirstCommand, CUiPlaceholderButtonEB::kLastCommand, OnMenuCommand)
END_MESSAGE_MAP()

CUiPlaceholderButtonEB::CUiPlaceholderButtonEB(CEdit* edit, const int* ids, IZComponentHost* host,
                                               CWnd* owner)
    : m_pEdit(edit), m_pCombo(nullptr), m_pIds(ids), m_pHost(host), m_pExpander(nullptr), m_pOwner(owner) {}

CUiPlaceholderButtonEB::CUiPlaceholderButtonEB(CEdit* edit, const int* ids, CPlaceholderExpander* expander,
                                               CWnd* owner)
    : m_pEdit(edit), m_pCombo(nullptr), m_pIds(ids), m_pHost(nullptr), m_pExpander(expander),
      m_pOwner(owner) {}

CUiPlaceholderButtonEB::CUiPlaceholderButtonEB(CUiSelComboBox* combo, const int* ids, IZComponentHost* host,
                                               CWnd* owner)
    : m_pEdit(nullptr), m_pCombo(combo), m_pIds(ids), m_pHost(host), m_pExpander(nullptr), m_pOwner(owner) {}

CUiPlaceholderButtonEB::CUiPlaceholderButtonEB(CUiSelComboBox* combo, const int* ids,
                                               CPlaceholderExpander* expander, CWnd* owner)
    : m_pEdit(nullptr), m_pCombo(combo), m_pIds(ids), m_pHost(nullptr), m_pExpander(expander),
      m_pOwner(owner) {}

CUiPlaceholderButtonEB::~CUiPlaceholderButtonEB() {
    m_commands.RemoveAll();
}

void CUiPlaceholderButtonEB::PreSubclassWindow() {
    if (CWinApp* app = AfxGetApp()) SetIcon(app->LoadIcon(kPlaceholderIcon));
    CButton::PreSubclassWindow();
}

void CUiPlaceholderButtonEB::OnClicked() {
    m_pCustomMenu.reset();
    m_pMenu.reset();
    m_commands.RemoveAll();
    m_pMenu = std::make_unique<CMenu>();
    m_pMenu->CreatePopupMenu();

    UINT command = kFirstCommand;
    for (int j = 0; m_pIds && m_pIds[j]; ++j) {
        command = kFirstCommand + static_cast<UINT>(j);
        int id = m_pIds[j];
        if (id == kSeparatorId) {
            m_pMenu->AppendMenu(MF_SEPARATOR);
            continue;
        }
        m_pMenu->AppendMenu(MF_STRING, command, GetPlaceholderDescription(id));
        m_commands.SetAt(command, GetPlaceholderName(id, FALSE));
    }
    UINT next = m_pIds && m_pIds[0] ? command + 1 : kFirstCommand;

    CCustomPlaceholderMap custom;
    if (m_pHost) {
        CPlaceholderExpander expander(m_pHost);
        expander.GetCustomPlaceholders(custom);
    } else if (m_pExpander) {
        m_pExpander->GetCustomPlaceholders(custom);
    }
    if (!custom.IsEmpty()) {
        m_pCustomMenu = std::make_unique<CMenu>();
        m_pCustomMenu->CreatePopupMenu();
        for (POSITION pos = custom.GetStartPosition(); pos;) {
            CString name;
            CCustomPlaceholderInfo* record = nullptr;
            custom.GetNextAssoc(pos, name, record);
            if (next > kLastCommand) continue;
            m_pCustomMenu->AppendMenu(MF_STRING, next, record->m_strDescription);
            m_commands.SetAt(next, record->m_strName);
            ++next;
        }
        m_pMenu->AppendMenu(MF_SEPARATOR);
        m_pMenu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(m_pCustomMenu->m_hMenu),
                            "Custom placeholders");
    }
    FreeCustomPlaceholders(custom);

    // Headless: there is no mouse position to show the menu at.
    m_pMenu->TrackPopupMenu(TPM_LEFTALIGN, 0, 0, this);
}

void CUiPlaceholderButtonEB::OnMenuCommand(UINT id) {
    CString name;
    if (!m_commands.Lookup(id, name)) return;
    if (name == kPassOn) {
        if (m_pOwner) m_pOwner->SendMessage(WM_COMMAND, id, 0);
        return;
    }
    CWnd* target = m_pEdit ? static_cast<CWnd*>(m_pEdit) : static_cast<CWnd*>(m_pCombo);
    if (!target) return;
    CString text;
    target->GetWindowText(text);
    int start = 0, end = 0;
    if (m_pEdit)
        m_pEdit->GetSel(start, end);
    else
        m_pCombo->GetSavedSelection(start, end);
    int length = text.GetLength();
    start = start < 0 ? 0 : (start > length ? length : start);
    CString placeholder = CString("$(") + name + ")";
    CString newText =
        text.Left(start) + placeholder + (end < length ? text.Mid(end < start ? start : end) : CString());
    int caret = start + placeholder.GetLength();

    target->SetWindowText(newText);
    CString readBack;
    target->GetWindowText(readBack);
    if (readBack == newText) {
        if (m_pEdit) {
            m_pEdit->SetSel(caret, caret);
            m_pEdit->SendMessage(EM_SCROLLCARET);
        } else {
            m_pCombo->SetEditSel(caret, caret);
        }
    }
    target->SetFocus();
}

// --- the input-checking edit control

BEGIN_MESSAGE_MAP(CUiCustomEditCtrl, CEdit)
ON_CONTROL_REFLECT(EN_UPDATE, OnUpdate)
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_KEYUP, OnKeyUpMessage)
END_MESSAGE_MAP()

CUiCustomEditCtrl::CUiCustomEditCtrl(LPCSTR forbiddenChars, const CStringList* forbiddenStrings,
                                     const int* ids, IZComponentHost* host)
    : m_strForbiddenChars(forbiddenChars), m_pIds(ids), m_pHost(host), m_pExpander(nullptr), m_nSelStart(0),
      m_nSelEnd(0), m_bRestoring(FALSE) {
    SetForbiddenStrings(forbiddenStrings);
}

CUiCustomEditCtrl::CUiCustomEditCtrl(const int* ids, IZComponentHost* host)
    : CUiCustomEditCtrl(kPathChars, nullptr, ids, host) {}

CUiCustomEditCtrl::CUiCustomEditCtrl(const CStringList* forbiddenStrings, const int* ids,
                                     IZComponentHost* host)
    : CUiCustomEditCtrl(kPathCharsAndColon, forbiddenStrings, ids, host) {}

void CUiCustomEditCtrl::SetForbiddenStrings(const CStringList* strings) {
    m_pForbiddenStrings.reset();
    if (!strings) return;
    m_pForbiddenStrings = std::make_unique<CStringList>();
    m_pForbiddenStrings->AddTail(strings);
}

BOOL CUiCustomEditCtrl::IsRefused(LPCSTR text) {
    CString t(text);
    if (!m_strForbiddenChars.IsEmpty() && t.FindOneOf(m_strForbiddenChars) >= 0) return TRUE;
    if (m_pForbiddenStrings) {
        for (POSITION pos = m_pForbiddenStrings->GetHeadPosition(); pos;)
            if (t.Find(m_pForbiddenStrings->GetNext(pos)) >= 0) return TRUE;
    }
    if (!m_pIds) return FALSE;
    if (m_pHost) {
        CPlaceholderExpander expander(m_pHost);
        return !expander.ValidateText(t, m_pIds);
    }
    if (m_pExpander) return !m_pExpander->ValidateText(t, m_pIds);
    return TRUE;
}

void CUiCustomEditCtrl::SaveSelection() {
    GetSel(m_nSelStart, m_nSelEnd);
}

void CUiCustomEditCtrl::OnUpdate() {
    CString text;
    GetWindowText(text);
    if (!IsRefused(text)) return;
    MessageBeep(0xFFFFFFFF);
    m_bRestoring = TRUE;
    SetWindowText(m_strLastAccepted);
}

void CUiCustomEditCtrl::OnChange() {
    GetWindowText(m_strLastAccepted);
    if (m_bRestoring) {
        SetSel(m_nSelStart, m_nSelEnd);
        SendMessage(EM_SCROLLCARET);
    } else {
        SaveSelection();
    }
    m_bRestoring = FALSE;
}

void CUiCustomEditCtrl::OnLButtonUp(UINT flags, CPoint point) {
    SaveSelection();
    CEdit::OnLButtonUp(flags, point);
}

LRESULT CUiCustomEditCtrl::OnKeyUpMessage(WPARAM, LPARAM) {
    SaveSelection();
    return Default();
}

void CUiCustomEditCtrl::ExchangeText(CDataExchange* dx, int id, CString& text) {
    if (dx->m_bSaveAndValidate) {
        DDX_Text(dx, id, text);
        return;
    }
    if (IsRefused(text)) {
        SetWindowText(m_strLastAccepted);
        return;
    }
    DDX_Text(dx, id, text);
    m_strLastAccepted = text;
}
