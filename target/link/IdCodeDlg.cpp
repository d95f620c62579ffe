/*
 * Turns the ID code the user types into two numbers, three bytes in m_dwHigh and four in m_dwLow.
 * The constructor restores the input mode from the session settings; when the dialog's data is
 * saved, DoDataExchange parses the text by that mode and then stores the mode for the next time.
 */
#include "target/link/IdCodeDlg.h"

#include <cstdio>

#include "common/DialogValue.h"
#include "platform/afx/App.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/Resource.h"
#include "platform/afx/UiDriver.h"
#include "target/base/TargetMessage.h"
#include "target/settings/SessionSettings.h"

namespace {
constexpr int kCodeEdit = 1034;
constexpr int kHexRadio = 1003;
constexpr int kMaxCharacters = 7;
} // namespace

CIdCodeDlg::CIdCodeDlg(CWnd* parent) : CDialog(IDD, parent) {
    m_nInputMode = ReadSessionInt("IDCODE", "INPUTMODE", 0);
}

bool CIdCodeDlg::ParseAsciiIdCode(LPCSTR text, DWORD& high, DWORD& low) {
    BYTE bytes[kMaxCharacters] = {};
    int count = 0;
    for (const char* p = text; *p; ++p) {
        // A backslash makes the next character literal, so two of them give one; a single one at
        // the end is dropped.
        if (*p == '\\' && !*++p) break;
        if (count == kMaxCharacters) return false;
        bytes[count++] = BYTE(*p);
    }
    // Unused places stay zero: "ABCD" gives high 0x414243 and low 0x44000000.
    high = DWORD(bytes[0]) << 16 | DWORD(bytes[1]) << 8 | bytes[2];
    low = DWORD(bytes[3]) << 24 | DWORD(bytes[4]) << 16 | DWORD(bytes[5]) << 8 | bytes[6];
    return true;
}

void CIdCodeDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kCodeEdit, m_strCode);
    DDX_Radio(dx, kHexRadio, m_nInputMode);
    if (!dx->m_bSaveAndValidate) return;
    if (m_nInputMode == 0) {
        ParseHex56Value(dx, kCodeEdit, m_strCode, m_dwHigh, m_dwLow);
    } else if (!ParseAsciiIdCode(m_strCode, m_dwHigh, m_dwLow)) {
        CString format;
        platform::LoadResourceString(AfxGetResourceHandle(), 62090, format);
        char message[256];
        std::snprintf(message, sizeof message, static_cast<LPCSTR>(format), kMaxCharacters);
        ShowTargetMessage(message, MB_OK | MB_ICONWARNING, -1, -1);
        dx->PrepareEditCtrl(kCodeEdit);
        dx->Fail();
    }
    char mode[16];
    std::snprintf(mode, sizeof mode, "%d", m_nInputMode);
    WriteSessionString("IDCODE", "INPUTMODE", mode);
}
