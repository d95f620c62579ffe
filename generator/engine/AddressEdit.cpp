#include "generator/engine/AddressEdit.h"

#include <cctype>

#include "platform/afx/UiDriver.h"

namespace {
constexpr UINT kBackspace = 8;

struct EditState {
    CString text;
    int start = 0;
    int end = 0;
    bool prefix = false;
};

bool HasHexLetters(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        if (c >= 'a' && c <= 'f') return true;
    }
    return false;
}

bool IsDigit(UINT ch) {
    return ch >= '0' && ch <= '9';
}

EditState ReadState(CEdit& edit) {
    EditState s;
    // As many characters as a 29-byte buffer holds.
    char buffer[29] = "";
    edit.GetWindowText(buffer, sizeof buffer);
    s.text = buffer;
    edit.GetSel(s.start, s.end);
    CString head = s.text.Left(2);
    s.prefix = s.text.GetLength() >= 2 && (head == "H'" || head == "h'" || head == "0X" || head == "0x");
    return s;
}

void MoveCaretToEnd(CEdit& edit) {
    int length = edit.GetWindowTextLength();
    edit.SetSel(length, length);
    edit.SendMessage(EM_SCROLLCARET);
}

void Refuse(CEdit& edit, bool caretToEnd) {
    MessageBeep(MB_ICONWARNING);
    if (caretToEnd) MoveCaretToEnd(edit);
}

void Replace(CEdit& edit, const CString& text, int caret) {
    edit.SetWindowText(text);
    edit.SetSel(caret, caret);
}
} // namespace

BEGIN_MESSAGE_MAP(CAddressEdit, CEdit)
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_CREATE()
END_MESSAGE_MAP()

int CAddressEdit::OnCreate(LPCREATESTRUCT cs) {
    if (CEdit::OnCreate(cs) == -1) return -1;
    MoveCaretToEnd(*this);
    return 0;
}

void CAddressEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
    EditState s = ReadState(*this);
    int length = s.text.GetLength();
    CString after = s.text.Mid(s.end);
    if (ch == kBackspace && s.start == 0 && s.end == length) {
        CEdit::OnChar(ch, repeat, flags);
        return;
    }
    if (length >= m_maxLength && s.start == s.end && ch != kBackspace) {
        Refuse(*this, false);
        return;
    }
    if (s.start == 0) {
        if (s.prefix && s.end < 2) {
            Refuse(*this, true);
        } else if (IsDigit(ch) && !HasHexLetters(after)) {
            CEdit::OnChar(ch, repeat, flags);
        } else if (ch == 'H' || ch == 'h') {
            Replace(*this, "H'" + after, 2);
        } else {
            Refuse(*this, true);
        }
        return;
    }
    if (s.start == 1) {
        if (s.prefix) {
            Refuse(*this, false);
        } else if (IsDigit(ch) || ch == kBackspace) {
            CEdit::OnChar(ch, repeat, flags);
        } else if ((ch == 'x' || ch == 'X') && s.text.Left(1) == "0") {
            Replace(*this, "0x" + after, 2);
        } else {
            Refuse(*this, false);
        }
        return;
    }
    if (s.start == 2 && ch == kBackspace) {
        // The prefix in front of hexadecimal letters cannot be broken.
        if (HasHexLetters(s.text)) {
            Refuse(*this, false);
            return;
        }
        if (s.prefix) {
            Replace(*this, s.text.Mid(2), 0);
            return;
        }
    }
    if (IsDigit(ch) || ch == kBackspace) {
        CEdit::OnChar(ch, repeat, flags);
    } else if (s.prefix && std::isxdigit(static_cast<unsigned char>(ch)) && !IsDigit(ch)) {
        CString letter(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
        Replace(*this, s.text.Left(s.start) + letter + after, s.start + 1);
    } else {
        Refuse(*this, false);
    }
}

void CAddressEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    EditState s = ReadState(*this);
    if (key != VK_DELETE || !s.prefix) {
        CEdit::OnKeyDown(key, repeat, flags);
        return;
    }
    if (s.start == 0 && s.end >= 2) {
        if (HasHexLetters(s.text.Mid(s.end)))
            Refuse(*this, true);
        else
            CEdit::OnKeyDown(key, repeat, flags);
    } else if (s.start == 0) {
        if (HasHexLetters(s.text)) {
            Refuse(*this, true);
        } else {
            // Both characters of the prefix go.
            CEdit::OnKeyDown(key, repeat, flags);
            CEdit::OnKeyDown(key, repeat, flags);
        }
    } else if (s.start == 1) {
        Refuse(*this, true);
    } else {
        CEdit::OnKeyDown(key, repeat, flags);
    }
}

void CAddressEdit::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    if (key == VK_DELETE) return;
    CEdit::OnKeyUp(key, repeat, flags);
}

BEGIN_MESSAGE_MAP(CDecimalEdit, CEdit)
ON_WM_CHAR()
ON_WM_CREATE()
END_MESSAGE_MAP()

int CDecimalEdit::OnCreate(LPCREATESTRUCT cs) {
    if (CEdit::OnCreate(cs) == -1) return -1;
    MoveCaretToEnd(*this);
    return 0;
}

void CDecimalEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
    if (IsDigit(ch) || ch == kBackspace)
        CEdit::OnChar(ch, repeat, flags);
    else
        MessageBeep(MB_ICONWARNING);
}
