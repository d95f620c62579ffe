#pragma once
// The vector page: vector definition files and the handler names.
#include <memory>

#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/Coll.h"

class CPageVector : public CWizardPage {
public:
    enum { IDD = 142 };
    CPageVector() : CWizardPage(IDD) {}

    // The settings of a page the user never reached; 1, or 0 when they cannot be read.
    int ApplyDefaults();
    // Whether the vector record is written: vector files offered and no handler changed.
    bool OffersVectorFiles() const { return m_templatesExist != 0 && m_skip == 0; }

    int m_templatesExist = 0;
    int m_handlersEdited = 0;
    int m_vectorChoice = 0;
    int m_skip = 0;
    // Handler symbols and their descriptions, handed to the generator context by a finished run.
    std::unique_ptr<CStringList> m_handlerSymbols = std::make_unique<CStringList>();
    std::unique_ptr<CStringList> m_descriptions = std::make_unique<CStringList>();

protected:
    bool Reinitialise() override { return ApplyDefaults() != 0; }
};
