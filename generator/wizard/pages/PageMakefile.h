#pragma once
// The first page of a makefile import.
#include "generator/wizard/pages/WizardPage.h"

class CPageMakefile : public CWizardPage {
public:
    enum { IDD = 662 };
    CPageMakefile() : CWizardPage(IDD) {}
};
