#pragma once
// The start-up contents page of the Kalyx and Vorta families.
#include "generator/wizard/GeneratorSheetData.h"
#include "generator/wizard/pages/WizardPage.h"

class CPageInitSet : public CWizardPage, public InitSetPageValues {
public:
    enum { IDD = 138 };
    CPageInitSet() : CWizardPage(IDD) {}

    // The heap defaults, and the choices whose template files are missing cleared; 1 on success,
    // 0 on failure.
    int ApplyDefaults();

    CString m_hardwareSetupText; // combo 1091
    CString m_mainFunction;      // combo 1029
    // Whether the I/O stream and heap files are to be generated.
    int m_ioStreamCheck = 0;
    int m_heapCheck = 0;

protected:
    bool Reinitialise() override { return ApplyDefaults() != 0; }
};
