#pragma once
// The option page of the debugger-only wizard, shown once per chosen target: its core, its
// configuration name, its detail options and whether its session starts first.
#include "generator/wizard/pages/TargetOptionPage.h"

class CSheetDebuggerOnly;

class CPageDebuggerOnlyOption : public CTargetOptionPage {
public:
    enum { IDD = 660 };
    explicit CPageDebuggerOnlyOption(CSheetDebuggerOnly& sheet);

    void UpdateModifyButton() override;
    void ShowCoreOptions() override;
    // False (with message 19021) when another target has the name; scope 1: only the targets
    // before the shown one.
    BOOL ValidateConfigurationName(int scope);
    // Stores the shown target and moves on; TRUE when it was the last chosen target.
    BOOL StoreTarget();

    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    BOOL OnWizardFinish() override;

private:
    CParsedOptionList* ShownOptions() const;

    CSheetDebuggerOnly& m_sheet;
};
