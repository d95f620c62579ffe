#pragma once
// The Orvi core page: whether the core generator runs and the core's memory addresses.
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/String.h"

class CPageOrviCore : public CWizardPage {
public:
    enum { IDD = 8006 };
    CPageOrviCore() : CWizardPage(IDD) {}

    int m_coreChoice = 0;   // combo index 0, 1 or 2
    CString m_rawAddress[2]; // as read
    CString m_address[2];    // "0x" and nine hexadecimal digits
};
