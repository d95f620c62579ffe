#pragma once
// The stack page of the Tessel group: an optional user stack and the interrupt stack, whose home is
// the project's start-up option map.
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/String.h"

class CPageStackPellmor : public CWizardPage {
public:
    enum {
        IDD = 663,
        IDC_USE_USER_STACK = 8045,
        IDC_USER_FRAME = 8017,
        IDC_USER_LABEL = 8016,
        IDC_USER_SIZE = 8001,
        IDC_INTERRUPT_FRAME = 8015,
        IDC_INTERRUPT_LABEL = 1128,
        IDC_INTERRUPT_SIZE = 1029,
    };
    CPageStackPellmor() : CWizardPage(IDD) {}

    // False (with message 19022) when the interrupt stack size, or the user stack size while the
    // user stack is used, reads as zero.
    bool CheckFinish();
    // Writes the fields into the start-up option map.
    void Apply();
    // The values the page shows, from the start-up option map.
    void TakeFromProject();
    // The check of CheckFinish on the page's values, not its controls.
    bool CheckValues();
    bool CheckUnseenDefaults() override { return CheckValues(); }

    int m_userStack = 0;
    CString m_userStackSize;
    CString m_interruptStackSize;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    afx_msg void OnUseUserStack();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateControls();
};
