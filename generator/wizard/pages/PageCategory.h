#pragma once
// The standard-library category page: which of twelve categories the standard library is built with.
#include "generator/engine/WideCheckListBox.h"
#include "generator/wizard/GeneratorSheetData.h"
#include "generator/wizard/pages/WizardPage.h"

class CPageCategory : public CWizardPage, public CategoryPageValues {
public:
    enum { IDD = 652, kCategories = 12 };
    CPageCategory();

    // The defaults of the categories, from what the start-up page uses; answers 1.
    int ApplyDefaults();
    // Reads the checks into the flags (and into the first imported option set of a makefile
    // import).
    void StoreChecks();

    CWideCheckListBox m_list;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    afx_msg void OnEnableAll();
    afx_msg void OnDisableAll();
    DECLARE_MESSAGE_MAP()
};
