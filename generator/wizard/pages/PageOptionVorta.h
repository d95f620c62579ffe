#pragma once
// The Vorta option page: the remaining Vorta fields of the project settings and the run-time
// libraries chosen.
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/Coll.h"

class CPageOptionVorta : public CWizardPage {
public:
    enum { IDD = 137 };
    CPageOptionVorta() : CWizardPage(IDD) {}

    // The settings of a page the user never reached, from the definition variant of the settings.
    int ApplyDefaults();

    CStringList m_runtimeLibraries;

protected:
    bool Reinitialise() override { return ApplyDefaults() != 0; }
};
