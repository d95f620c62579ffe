#pragma once
// The new-session wizard: a two-page sheet that adds one debug session for one debugger target to
// a project. Its first page chooses the session's CPU, its second edits the target's detail options;
// it keeps the toolchain's CPU series with their CPU types, which the first page shows.
#include <memory>

#include "generator/engine/ExportCall.h"
#include "generator/wizard/GeneratorSheetData.h"
#include "generator/wizard/WizardFrame.h"
#include "generator/wizard/pages/SessionPageCPU.h"
#include "generator/wizard/pages/SessionPageOption.h"
#include "platform/afx/Controls.h"
#include "platform/afx/PropertySheet.h"

class CSessionSheet : public CPropertySheet, public CGeneratorSheetData {
public:
    enum { IDC_FINISH = 1000, IDC_BACK = 12323, IDC_NEXT = 12324, IDC_OWN_FINISH = 12325, IDC_HELP_BUTTON = 9 };
    enum { kAborted = 131 };

    // toolchainNames is not read; the toolchain is the project's.
    CSessionSheet(int familyKind, const CString& sessionName, const CString& generatorFolder,
                  const CString& targetName, const CString& core, const CStringArray& toolchainNames, CWnd* parent);
    ~CSessionSheet() override;

    // Fills the CPU type lists of the series records; false when they cannot be found.
    BOOL ScanCpuTypes();
    void UpdateTitle();
    // Shows message 73 and ends the sheet with result 1.
    void AbortWizard();

    std::unique_ptr<CSessionPageCPU> m_pageCpu;
    std::unique_ptr<CSessionPageOption> m_pageOption;
    int m_lastActivePage = -1;
    CButton* m_backButton = nullptr;
    CButton* m_nextButton = nullptr;
    std::unique_ptr<CButton> m_finishButton;
    CButton* m_cancelButton = nullptr;
    // 1 while running or after an abort, 0 after Finish, -1 after Cancel or Back on the first page.
    int m_result = 1;
    CString m_familyName;
    CString m_sessionName;
    CString m_targetName;
    CString m_core;
    CString m_toolchainName;
    CString m_projectDirectory;
    int m_simulatorIo = 0;

protected:
    BOOL OnInitDialog() override;
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg void OnFinish();
    afx_msg void OnCancel();
    afx_msg void OnBack();
    afx_msg void OnNext();
    afx_msg LRESULT OnEnableWizardButton(WPARAM button, LPARAM enable);
    DECLARE_MESSAGE_MAP()
};

// The seam's factory: the sheet RunSessionGenerator runs, with what it reads back once finished.
ISessionSheet* MakeSessionSheet(CGeneratorContext& context, const SessionSheetStart& start);
