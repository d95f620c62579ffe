#pragma once
// The page of the names of the files to be created.
#include "generator/wizard/pages/WizardPage.h"
#include "platform/win/WinTypes.h"

class CPageFiles : public CWizardPage {
public:
    enum { IDD = 140 };
    CPageFiles() : CWizardPage(IDD) {}

    BYTE m_targetPagePrecedes = 0;
    int m_targetPageId = 0; // 666 or 656

protected:
    // The files the page lists: the plan read again and the table of files built.
    bool Reinitialise() override;
};
