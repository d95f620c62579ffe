#pragma once
// The start-up contents page of the Tessel group.
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/String.h"

class CPageInitSetPellmor : public CWizardPage {
public:
    enum { IDD = 664 };
    CPageInitSetPellmor() : CWizardPage(IDD) {}

    // False (with message 19023) when heap memory is used with a heap size of zero.
    bool CheckFinish();

    int m_check = 0; // the generation record is written
    int m_useHeap = 0;
    CString m_heapSize;
    int m_calculation = 0;
};
