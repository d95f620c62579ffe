#pragma once
// The stack page of the Kalyx and Vorta families.
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/String.h"

class CPageStack : public CWizardPage {
public:
    enum { IDD = 141 };
    CPageStack() : CWizardPage(IDD) {}

    CString m_stackPointerAddress;
    CString m_defaultStackPointerAddress;
    CString m_stackSize;
    CString m_defaultStackSize;
    CString m_stackStart; // nine upper-case hexadecimal digits
};
