#pragma once
// The Orvi core page: whether the core generator runs and the core's memory addresses.
#include "generator/wizard/GeneratorSheetData.h"
#include "generator/wizard/pages/WizardPage.h"

class CPageOrviCore : public CWizardPage, public OrviCorePageValues {
public:
    enum { IDD = 8006 };
    CPageOrviCore() : CWizardPage(IDD) {}

    int m_coreChoice = 0; // combo index 0, 1 or 2
};
