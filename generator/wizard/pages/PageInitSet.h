#pragma once
// The start-up contents page of the Kalyx and Vorta families: I/O library and its streams, heap and
// its size, the main function, I/O register definition files and the hardware setup function, whose
// registers the outside I/O-register editor sets up.
#include "generator/engine/AddonLibrary.h"
#include "generator/engine/AddressEdit.h"
#include "generator/wizard/GeneratorSheetData.h"
#include "generator/wizard/pages/WizardPage.h"

class CPageInitSet : public CWizardPage, public InitSetPageValues {
public:
    enum { IDD = 138 };
    enum {
        IDC_USE_IO_LIBRARY = 1031,
        IDC_IO_STREAMS_LABEL = 1078,
        IDC_IO_STREAMS = 1033,
        IDC_IO_STREAMS_SPIN = 1058,
        IDC_USE_HEAP = 1032,
        IDC_HEAP_LABEL = 1079,
        IDC_HEAP_SIZE = 1034,
        IDC_MAIN_LABEL = 1106,
        IDC_MAIN_FUNCTION = 1029,
        IDC_IO_REGISTER_FILES = 1065,
        IDC_HARDWARE_SETUP_LABEL = 1080,
        IDC_HARDWARE_SETUP = 1091,
        IDC_SETUP = 8007,
    };
    CPageInitSet() : CWizardPage(IDD) {}

    // The defaults for the chosen CPU; 1, or 0 when the CPU definition or the plan cannot be read.
    int ResetDefaults();
    // Checks the fields and stores the choices in the project; false (after a message) keeps the page.
    bool Apply();
    // The check of Apply on the page's values, not its controls.
    bool CheckValues();
    bool CheckUnseenDefaults() override { return CheckValues(); }

    // Which hardware setup sources the CPU offers: -1 none, 0 both, 1 assembly only, 2 C/C++ only.
    int m_nHardwareSetupKinds = 0;
    bool m_bIoLibraryOffered = true;
    bool m_bHeapOffered = true;
    bool m_bIoRegisterOffered = true;
    CString m_strHardwareSetup; // list 1091
    CString m_strMainFunction;  // list 1029
    // Whether the plan's I/O stream and heap files are chosen.
    bool m_ioStreamCheck = false;
    bool m_heapCheck = false;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    afx_msg void OnIoRegisterFiles();
    afx_msg void OnUseIoLibrary();
    afx_msg void OnUseHeap();
    afx_msg void UpdateSetupButton();
    afx_msg void OnSetup();
    DECLARE_MESSAGE_MAP()

private:
    bool Validate();
    // Shows a field message with an OK button and focuses the control (0: no focus change).
    bool Refuse(UINT message, const CString& field, int control);
    void Enable(int id, bool enable);
    bool SpinUsable() const;
    void UpdateFileChecks();

    CAddressEdit m_heapEdit;
    CDecimalEdit m_streamsEdit;
    CRegmeshCaller m_regmesh;
    HWND m_parentWindow = nullptr;
    // The list words: hardware setup "None", assembly, C/C++; main function "None", assembly, C, C++.
    CString m_setupWords[3];
    CString m_mainWords[4];
};
