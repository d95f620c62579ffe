#pragma once
// The Kalyx option page: the option indices of the project's option list and the run-time
// libraries chosen.
#include "generator/wizard/GeneratorSheetData.h"
#include "generator/wizard/pages/WizardPage.h"

class CPageOptionKalyx : public CWizardPage, public OptionPageValues {
public:
    enum { IDD = 136 };
    CPageOptionKalyx() : CWizardPage(IDD) {}

    // The settings of a page the user never reached: no option chosen; the run-time library list
    // is refilled unless the project is an assembly application or a library.
    int ApplyDefaults();

protected:
    bool Reinitialise() override { return ApplyDefaults() != 0; }
};
