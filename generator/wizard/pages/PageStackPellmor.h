#pragma once
// The stack page of the Tessel group.
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/String.h"

class CPageStackPellmor : public CWizardPage {
public:
    enum { IDD = 663 };
    CPageStackPellmor() : CWizardPage(IDD) {}

    // False (with message 19022) when the stack size is zero.
    bool CheckFinish();

    int m_userStack = 0;
    CString m_userStackSize;
    CString m_interruptStackSize;
    int m_stackChoice = 0;
};
