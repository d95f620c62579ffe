#pragma once
// The dialog in which the user types the flash ID code of the microcontroller when the boot's ID
// check fails: fourteen hexadecimal digits or up to seven characters.
#include "platform/afx/Dialog.h"

class CIdCodeDlg : public CDialog {
public:
    enum { IDD = 296 };
    explicit CIdCodeDlg(CWnd* parent = nullptr);

    // Seven characters with backslash escapes into the two parts (bytes 0-2 high, 3-6 low); false
    // when more than seven characters remain.
    static bool ParseAsciiIdCode(LPCSTR text, DWORD& high, DWORD& low);

    CString m_strCode;
    int m_nInputMode = 0; // 0 hexadecimal, 1 characters
    DWORD m_dwHigh = 0;
    DWORD m_dwLow = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
