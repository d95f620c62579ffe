#pragma once
// The debugger option page of the new-project wizard, shown once for each chosen debugger target:
// the target's core, configuration name, initial-session mark and detail options.
#include "generator/wizard/DebuggerTargetOptions.h"
#include "generator/wizard/pages/TargetOptionPage.h"
#include "platform/afx/Coll.h"

class CPageDebuggerOption : public CTargetOptionPage {
public:
    enum { IDD = 658 };
    CPageDebuggerOption() : CPageDebuggerOption(CString(), CString()) {}
    CPageDebuggerOption(const CString& targetName, const CString& core);

    // False (with message 19021) for "Debug", "Release" or the name of another target; scope 1:
    // only the targets before the shown one.
    bool ValidateConfigurationName(int scope);
    // The defaults of the first count chosen targets, as the target pages pass them on.
    void BuildTargetDefaults(int count);
    void UpdateModifyButton() override;

    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;

    CStringArray m_configurationNames;
    // The detail-option operations with the per-target lists the generator takes over.
    CDebuggerTargetOptions m_targetOptions{m_options, m_modify};
    // The chosen target shown, 0 up to the number of chosen targets.
    int& m_currentTarget = m_targetOptions.m_currentTarget;
    // Set by the target pages when they pass on forward; read by nobody here.
    BYTE m_forwardEntry = 0;

protected:
    void OnCoreMoved(const CString& core) override;
    afx_msg LRESULT OnSetCellText(WPARAM cell, LPARAM text);
    DECLARE_MESSAGE_MAP()

private:
    // The shown target and its configuration name go to the model; the index moves on.
    void StoreShownTarget();
};
