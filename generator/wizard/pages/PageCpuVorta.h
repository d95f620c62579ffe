#pragma once
// The Vorta CPU options page of a makefile import.
#include "generator/wizard/pages/WizardPage.h"

class CPageCpuVorta : public CWizardPage {
public:
    enum { IDD = 667 };
    CPageCpuVorta() : CWizardPage(IDD) {}
};
