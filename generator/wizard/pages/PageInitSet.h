#pragma once
// The start-up contents page of the Kalyx and Vorta families.
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/String.h"

class CPageInitSet : public CWizardPage {
public:
    enum { IDD = 138 };
    enum Record { IoStreamRecord = 0, HeapRecord = 1 };
    CPageInitSet() : CWizardPage(IDD) {}

    // Clears the choices whose template files are missing; 1 on success, 0 on failure.
    int ApplyDefaults();

    int m_useIoLibrary = 0;        // check 1031
    int m_useHeap = 0;             // check 1032
    int m_ioDefinitionFiles = 0;   // check 1065
    CString m_ioStreamCount;       // edit 1033
    CString m_heapSize;            // edit 1034
    CString m_hardwareSetupText;   // combo 1091
    int m_hardwareSetup = -1;      // -1 none offered, 0 none, 1 assembler file, 2 C file
    CString m_mainFunction;        // combo 1029
    int m_recordCheck[2] = {};     // per generation record
    int m_recordAvailable[2] = {}; // the record's template is not "1"

protected:
    bool Reinitialise() override { return ApplyDefaults() != 0; }
};
