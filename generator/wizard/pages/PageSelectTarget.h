#pragma once
// The debugger-target pages of the new-project wizard: the Tessel group's, which also offers the
// external debuggers, and the Kalyx and Vorta families'.
#include "generator/wizard/TargetCheckList.h"
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/Coll.h"

// What both target pages do; the Tessel group's page adds its external-debugger list.
class CTargetSelectionPage : public CWizardPage {
public:
    CTargetSelectionPage(UINT templateId, const CStringArray& targetNames);

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    BOOL OnWizardFinish() override;

    CTargetCheckList m_targets;
    CTargetFilterCombo m_typeFilter;
    CTargetCpuFilterCombo m_cpuFilter;
    CStringArray m_targetNames;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Enables the sheet's Next button by the page's rule.
    virtual void UpdateNextButton() = 0;
    // The page's own part of the activation, before the filters are applied.
    virtual void PrepareActivation() {}
    // Re-plans the pages after this one when the user leaves it forward.
    virtual void ReplanPages() {}
    bool HasCheckedTarget();
    // Chooses the checked targets and has the debugger option page build their defaults.
    void PassTargetsOn(const CStringArray& checked);
    afx_msg void OnTargetChange();
    afx_msg void OnTypeChange();
    afx_msg void OnCpuChange();
    DECLARE_MESSAGE_MAP()

private:
    TargetFilterControls Controls() { return {m_targets, m_typeFilter, m_cpuFilter}; }
};

class CPageSelectTarget : public CTargetSelectionPage {
public:
    enum { IDD = 656 };
    CPageSelectTarget() : CPageSelectTarget(CStringArray()) {}
    explicit CPageSelectTarget(const CStringArray& targetNames);

    BOOL OnKillActive() override;
    LRESULT OnWizardBack() override;

    CListBox m_externalDebuggers;
    int m_externalDebugger = -1;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void UpdateNextButton() override;
    void PrepareActivation() override;
    void ReplanPages() override;
};

class CPageSelectTargetTaldrek : public CTargetSelectionPage {
public:
    enum { IDD = 666 };
    CPageSelectTargetTaldrek() : CPageSelectTargetTaldrek(CStringArray()) {}
    explicit CPageSelectTargetTaldrek(const CStringArray& targetNames);

protected:
    void UpdateNextButton() override;
};
