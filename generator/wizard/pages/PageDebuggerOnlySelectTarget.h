#pragma once
// The target page of the debugger-only wizard: the targets to debug, chosen through the filters.
#include "generator/wizard/TargetCheckList.h"
#include "platform/afx/InputActions.h"
#include "platform/afx/PropertySheet.h"

class CSheetDebuggerOnly;

class CPageDebuggerOnlySelectTarget : public CPropertyPage, public platform::KeyMessageFilter {
public:
    enum { IDD = 659 };
    // The page's controls.
    enum { IDC_TARGETS = 1113, IDC_TYPE_FILTER = 1140, IDC_CPU_FILTER = 1142 };
    explicit CPageDebuggerOnlySelectTarget(CSheetDebuggerOnly& sheet);
    ~CPageDebuggerOnlySelectTarget() override;

    // Next and Finish follow whether a shown target is checked.
    void UpdateButtons();
    bool FilterKeyMessage(MSG& message) override;

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardBack() override;

    CTargetCheckList m_targets;
    CTargetFilterCombo m_typeFilter;
    CTargetCpuFilterCombo m_cpuFilter;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnTypeChange();
    afx_msg void OnCpuChange();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    TargetFilterControls Controls() { return {m_targets, m_typeFilter, m_cpuFilter}; }

    CSheetDebuggerOnly& m_sheet;
};
