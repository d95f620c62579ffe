#pragma once
// The generation-file and memory-model page of the Tessel group's enhanced applications.
#include "generator/wizard/pages/WizardPage.h"

class CPageInitSetICC : public CWizardPage {
public:
    enum { IDD = 8005 };
    CPageInitSetICC() : CWizardPage(IDD) {}

    // Back: the memory model goes back to its first entry.
    void ResetChoices() { m_memoryModel = 0; }

    int m_memoryModel = 0;
};
