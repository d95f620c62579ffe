#pragma once
// The Vorta option page of a makefile import: the global compiler options that the imported option
// sets and the project settings hold, changed for all sets at once. Where the sets disagree a combo
// shows no selection and a check item the mixed state; a control left so changes nothing.
#include <vector>

#include "generator/engine/AddressEdit.h"
#include "generator/engine/WideCheckListBox.h"
#include "generator/wizard/pages/WizardPage.h"

class CPageCpuVorta : public CWizardPage {
public:
    enum {
        IDD = 667,
        IDC_SBR = 1008,
        IDC_MERIT = 1063,
        IDC_MULTIPLY_DIVIDE = 1065,
        IDC_MULTIPLY_LABEL = 1078,
        IDC_SBR_LABEL = 1032,
        IDC_SBR_ADDRESS = 8002,
        IDC_STACK = 8024,
        IDC_FLAGS = 1313,
        IDC_PARAMETER_REGISTERS = 1099,
        IDC_LIBRARY_CAPTION = 1097,
        IDC_LIBRARIES = 1064,
    };
    enum { WM_REACTIVATE = WM_USER + 14, WM_RECHECK = WM_USER + 15 };
    CPageCpuVorta() : CWizardPage(IDD) {}

    // Checks one SBR text against the range of the project's core, mode and width; an accepted text
    // becomes its checked digits. False (after message 39006) refuses it.
    bool CheckSbrAddress(CString& text);

    CString m_sbrText;
    int m_merit = 0;
    CWideCheckListBox m_flags;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardBack() override;
    afx_msg void OnSelChangeSbr();
    afx_msg void OnChangeSbrAddress();
    afx_msg LRESULT OnReactivate(WPARAM, LPARAM);
    afx_msg LRESULT OnRecheck(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateControls();
    void WriteControls();
    bool CheckAllSbrAddresses();
    void FillMultiplyDivide(int core);
    CString RangeCode() const;
    // How many of the flags the check list shows (the first ones).
    int ShownFlags() const;

    std::vector<int> m_cpuRows;
    std::vector<int> m_projectCores;
    std::vector<int> m_sbrSelections;
    CStringArray m_sbrTexts;
    bool m_checkEnabled = true;
    bool m_corrected = false;
    bool m_warnOnce = true;
    // 8002 shows the digits a correction left (hexadecimal without a prefix).
    bool m_textIsDigits = false;
    bool m_writing = false;
    CAddressEdit m_sbrEdit;
};
