#pragma once
// Edit boxes that let the user type only what the generator's parsers read: an address or size
// written "H'"/"0x" and hexadecimal digits or as a decimal number, and a decimal count.
#include "platform/afx/Controls.h"

class CAddressEdit : public CEdit {
public:
    CAddressEdit() = default;
    ~CAddressEdit() override = default;

protected:
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()

private:
    // "H'" and eight hexadecimal digits.
    int m_maxLength = 10;
};

class CDecimalEdit : public CEdit {
public:
    CDecimalEdit() = default;
    ~CDecimalEdit() override = default;

protected:
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()
};
