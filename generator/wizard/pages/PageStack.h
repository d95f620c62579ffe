#pragma once
// The stack page of the Kalyx and Vorta families.
#include "generator/wizard/GeneratorSheetData.h"
#include "generator/wizard/pages/WizardPage.h"

class CPageStack : public CWizardPage, public StackPageValues {
public:
    enum { IDD = 141 };
    CPageStack() : CWizardPage(IDD) {}
};
