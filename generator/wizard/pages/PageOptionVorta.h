#pragma once
// The Vorta option page: the remaining Vorta fields of the project settings and the run-time
// libraries chosen.
#include "generator/wizard/GeneratorSheetData.h"
#include "generator/wizard/pages/WizardPage.h"

class CPageOptionVorta : public CWizardPage, public OptionPageValues {
public:
    enum { IDD = 137 };
    CPageOptionVorta() : CWizardPage(IDD) {}

    // The settings of a page the user never reached, from the definition variant of the settings.
    int ApplyDefaults();

protected:
    bool Reinitialise() override { return ApplyDefaults() != 0; }
};
