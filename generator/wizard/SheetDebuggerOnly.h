#pragma once
// The wizard of a debugger-only project: the targets to debug, then each target's options, then
// the summary; what the user confirmed goes to the generator context.
#include <memory>

#include "generator/wizard/pages/PageDebuggerOnlyOption.h"
#include "generator/wizard/pages/PageDebuggerOnlySelectTarget.h"
#include "platform/afx/Controls.h"
#include "platform/afx/PropertySheet.h"

class CGeneratorContext;

class CSheetDebuggerOnly : public CPropertySheet {
public:
    enum { IDC_FINISH = 1999 };
    explicit CSheetDebuggerOnly(CWnd* parent);
    ~CSheetDebuggerOnly() override;

    CString BuildSummary() const;
    void ArrangeButtons();

    std::unique_ptr<CPageDebuggerOnlySelectTarget> m_targetPage;
    std::unique_ptr<CPageDebuggerOnlyOption> m_optionPage;
    CButton m_finishButton;
    int m_currentTarget = 0;
    bool m_finished = false; // the user confirmed the summary

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnFinish();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()
};

// Posts the sheet's Back (and Next when enable) and enables or disables its Next button.
void EnableWizardNext(CPropertySheet* sheet, BOOL enable);
// "New Project -Step <step>".
void SetWizardStepTitle(CPropertySheet* sheet, int step);
// The generator sheets' WM_HELP: the pop-up help of the control from the ".chm" help file.
BOOL OnWizardHelp(HELPINFO* info);

// The body behind GeneratorSheets::runDebuggerOnly: 0 when the user confirmed the summary.
int RunDebuggerOnlyWizard(CGeneratorContext& context, HWND parent);
