#pragma once
// The vector page: vector definition files and the handler names.
#include "generator/wizard/GeneratorSheetData.h"
#include "generator/wizard/pages/WizardPage.h"

class CPageVector : public CWizardPage, public VectorPageValues {
public:
    enum { IDD = 142 };
    CPageVector() : CWizardPage(IDD) {}

    // The settings of a page the user never reached; 1, or 0 when they cannot be read.
    int ApplyDefaults();
    // Whether the vector record is written: vector files offered and no handler changed.
    bool OffersVectorFiles() const { return templatesExist != 0 && handlersEdited == 0; }

    int m_vectorChoice = 0;
    int m_skip = 0;

protected:
    bool Reinitialise() override { return ApplyDefaults() != 0; }
};
