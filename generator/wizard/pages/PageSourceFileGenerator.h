#pragma once
// The source-file generator page; the page plan makes a new one whenever it shows it.
#include "generator/wizard/pages/WizardPage.h"

class CPageSourceFileGenerator : public CWizardPage {
public:
    enum { IDD = 668 };
    CPageSourceFileGenerator() : CWizardPage(IDD) {}
};
