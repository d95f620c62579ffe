#include "platform/afx/DataExchange.h"
#include "platform/win/CodePage.h"
#include "platform/win/Mbstring.h"

#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/afx/Controls.h"
#include "platform/afx/UiDriver.h"
#include "platform/afx/WndState.h"

using namespace platform;

void AfxThrowUserException() {
    throw new CUserException;
}

HWND CDataExchange::PrepareCtrl(int id) {
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    m_hWndLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND h = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, ::GetWindowTextLengthA(m_hWndLastControl));
    }
    AfxThrowUserException();
}

namespace {

bool OnlyBlanks(const char* p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == 0;
}

// Whole-text integer reading as the class library does it: leading and trailing blanks allowed.
bool ParseSigned(const std::string& s, long long lo, long long hi, long long& out) {
    const char* p = s.c_str();
    char* end = nullptr; // the conversion passes the blanks before the number itself
    errno = 0;
    long long v = std::strtoll(p, &end, 10);
    if (end == p || errno || !OnlyBlanks(end) || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ParseUnsigned(const std::string& s, unsigned long long hi, unsigned long long& out) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '-') return false; // an empty rest converts nothing and is refused below
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(p, &end, 10);
    if (end == p || errno || !OnlyBlanks(end) || v > hi) return false;
    out = v;
    return true;
}

[[noreturn]] void FailWith(CDataExchange* dx, const char* message) {
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    dx->Fail();
}

template <class T> void SignedText(CDataExchange* dx, int id, T& value, long long lo, long long hi) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseSigned(WindowText(h), lo, hi, v)) FailWith(dx, "Please enter an integer.");
        value = static_cast<T>(v);
    } else {
        SetWindowTextA(h, std::to_string(static_cast<long long>(value)).c_str());
    }
}

template <class T> void UnsignedText(CDataExchange* dx, int id, T& value, unsigned long long hi) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        unsigned long long v = 0;
        if (!ParseUnsigned(WindowText(h), hi, v)) FailWith(dx, "Please enter a positive integer.");
        value = static_cast<T>(v);
    } else {
        SetWindowTextA(h, std::to_string(static_cast<unsigned long long>(value)).c_str());
    }
}

template <class T> void RangeFail(CDataExchange* dx, const char* fmt, T lo, T hi) {
    if (!dx->m_bSaveAndValidate) return;
    CString message;
    message.Format(fmt, lo, hi);
    FailWith(dx, message);
}

// The item a search for a text starts after: none, so that the whole list is searched.
constexpr WPARAM kBeforeTheFirstItem = ~WPARAM{0};

bool IsComboDropList(HWND h) {
    Window* w = WindowOf(h);
    return w && (w->style & 0x3) == CBS_DROPDOWNLIST;
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = WindowText(h).c_str();
    else
        SetWindowTextA(h, value);
}

void DDX_Text(CDataExchange* dx, int id, LPTSTR value, int maxLength) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        GetWindowTextA(h, value, maxLength);
    else
        SetWindowTextA(h, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    SignedText(dx, id, value, INT32_MIN, INT32_MAX);
}
void DDX_Text(CDataExchange* dx, int id, short& value) {
    SignedText(dx, id, value, INT16_MIN, INT16_MAX);
}
void DDX_Text(CDataExchange* dx, int id, long& value) {
    SignedText(dx, id, value, INT32_MIN, INT32_MAX);
}
void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    UnsignedText(dx, id, value, UINT32_MAX);
}
void DDX_Text(CDataExchange* dx, int id, BYTE& value) {
    UnsignedText(dx, id, value, 255);
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        std::string s = WindowText(h);
        const char* p = s.c_str();
        char* end = nullptr; // the conversion passes the blanks before the number itself
        double v = std::strtod(p, &end);
        if (end == p || !OnlyBlanks(end)) FailWith(dx, "Please enter a number.");
        value = v;
    } else {
        CString text;
        text.Format("%.*g", DBL_DIG, value);
        SetWindowTextA(h, text);
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(SendMessageA(h, BM_GETCHECK, 0, 0));
    else
        SendMessageA(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND first = dx->PrepareCtrl(id);
    Window* fw = WindowOf(first);
    if (!fw) return;
    Window* parent = WindowOf(fw->parent);
    if (dx->m_bSaveAndValidate) value = -1;
    int index = 0;
    auto& kids = parent->children;
    size_t pos = 0;
    while (pos < kids.size() && kids[pos] != first)
        ++pos;
    for (size_t i = pos; i < kids.size(); ++i) {
        Window* w = WindowOf(kids[i]);
        if (i > pos && (w->style & WS_GROUP)) break;
        DWORD type = w->style & BS_TYPEMASK;
        if (w->cls != "button" || (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON)) continue;
        if (dx->m_bSaveAndValidate) {
            if (SendMessageA(kids[i], BM_GETCHECK, 0, 0)) value = index;
        } else {
            SendMessageA(kids[i], BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(SendMessageA(h, CB_GETCURSEL, 0, 0));
    else
        SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

static void ComboString(CDataExchange* dx, int id, CString& value, UINT findMsg) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        if (IsComboDropList(h)) {
            int sel = static_cast<int>(SendMessageA(h, CB_GETCURSEL, 0, 0));
            if (sel == CB_ERR) {
                value.Empty();
                return;
            }
            value = ListItemText(h, sel).c_str();
        } else {
            value = WindowText(h).c_str();
        }
        return;
    }
    int found = static_cast<int>(SendMessageA(h, findMsg, kBeforeTheFirstItem,
                                              reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value))));
    if (found == CB_ERR) {
        if (!IsComboDropList(h)) SetWindowTextA(h, value);
        return;
    }
    SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    ComboString(dx, id, value, CB_FINDSTRING);
}
void DDX_CBStringExact(CDataExchange* dx, int id, CString& value) {
    ComboString(dx, id, value, CB_FINDSTRINGEXACT);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(SendMessageA(h, LB_GETCURSEL, 0, 0));
    else
        SendMessageA(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        int sel = static_cast<int>(SendMessageA(h, LB_GETCURSEL, 0, 0));
        if (sel == LB_ERR) {
            value.Empty();
            return;
        }
        value = ListItemText(h, sel).c_str();
    } else {
        SendMessageA(h, LB_SELECTSTRING, kBeforeTheFirstItem,
                     reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value)));
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd) return;
    HWND h = dx->PrepareCtrl(id);
    if (h) control.SubclassWindow(h);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
    if (dx->m_bSaveAndValidate) {
        if (value.GetLength() > maxChars) {
            CString message;
            message.Format("Please enter no more than %d characters.", maxChars);
            FailWith(dx, message);
        }
        return;
    }
    HWND h = dx->m_hWndLastControl;
    Window* w = WindowOf(h);
    if (!w) return;
    SendMessageA(h, w->cls == "combobox" ? CB_LIMITTEXT : EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minVal, int maxVal) {
    if (value < minVal || value > maxVal)
        RangeFail(dx, "Please enter an integer between %d and %d.", minVal, maxVal);
}
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minVal, UINT maxVal) {
    if (value < minVal || value > maxVal)
        RangeFail(dx, "Please enter an integer between %u and %u.", minVal, maxVal);
}
void DDV_MinMaxLong(CDataExchange* dx, long value, long minVal, long maxVal) {
    if (value < minVal || value > maxVal)
        RangeFail(dx, "Please enter an integer between %ld and %ld.", minVal, maxVal);
}
void DDV_MinMaxDWord(CDataExchange* dx, DWORD value, DWORD minVal, DWORD maxVal) {
    if (value < minVal || value > maxVal)
        RangeFail(dx, "Please enter an integer between %u and %u.", minVal, maxVal);
}
void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE minVal, BYTE maxVal) {
    if (value < minVal || value > maxVal)
        RangeFail(dx, "Please enter an integer between %u and %u.", static_cast<unsigned>(minVal),
                  static_cast<unsigned>(maxVal));
}
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minVal, double maxVal) {
    if (value < minVal || value > maxVal)
        RangeFail(dx, "Please enter a number between %g and %g.", minVal, maxVal);
}
