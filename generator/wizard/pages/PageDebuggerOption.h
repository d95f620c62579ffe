#pragma once
// The debugger option page of the new-project wizard.
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/Coll.h"
#include "platform/win/WinTypes.h"

class CPageDebuggerOption : public CWizardPage {
public:
    enum { IDD = 658 };
    CPageDebuggerOption(const CString& first, const CString& second) : CWizardPage(IDD) {
        m_texts[0] = first;
        m_texts[1] = second;
    }

    // False (with message 19021) when the configuration name duplicates another one.
    bool CheckConfigurationName(int which);
    // True (with message 19008) when the configuration name is empty.
    bool IsConfigurationNameEmpty();

    CString m_texts[2];
    CString m_configurationName;
    CStringArray m_configurationNames; // the configurations already named
    CStringArray m_lists[6];
    // The chosen target shown, and whether the target selection pages passed on to this page.
    int m_nCurrentTarget = 0;
    BYTE m_bForwardEntry = 0;
};
