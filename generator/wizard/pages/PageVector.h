#pragma once
// The vector page of the Kalyx and Vorta families: whether vector definition files are generated,
// and the CPU's vector table with its handler names, which the user may rename where the toolchain
// allows it.
#include "generator/wizard/FileNameListCtrl.h"
#include "generator/wizard/GeneratorSheetData.h"
#include "generator/wizard/pages/WizardPage.h"

// The sheet's view: `templatesExist` is the "Vector Definition Files" answer, `handlersEdited` whether
// a handler name was changed, `symbols` and `descriptions` the handler and vector names.
class CPageVector : public CWizardPage, public VectorPageValues {
public:
    enum {
        IDD = 142,
        IDC_VECTOR_FILES = 1059,
        IDC_HANDLERS_LABEL = 1085,
        IDC_EDITABLE_LIST = 1018,
        IDC_FIXED_LIST = 1019
    };
    CPageVector() : CWizardPage(IDD) {}

    // The defaults for the chosen CPU; 1, or 0 when the plan cannot be asked.
    int ResetDefaults();
    // Reads the handler names back from the list; always succeeds.
    bool Apply();

    int m_bVectorFilesOffered = 1;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    afx_msg void OnVectorFiles();
    DECLARE_MESSAGE_MAP()

private:
    void FillList();

    CHandlerNameListCtrl m_list;
};
