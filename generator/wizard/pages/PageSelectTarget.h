#pragma once
// The debugger-target pages: the Tessel group's and the Kalyx and Vorta families'.
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/Coll.h"

class CPageSelectTarget : public CWizardPage {
public:
    enum { IDD = 656 };
    explicit CPageSelectTarget(const CStringArray& targetNames) : CWizardPage(IDD) {
        m_targetNames.Copy(targetNames);
    }
    CStringArray m_targetNames;
};

class CPageSelectTargetTaldrek : public CWizardPage {
public:
    enum { IDD = 666 };
    explicit CPageSelectTargetTaldrek(const CStringArray& targetNames) : CWizardPage(IDD) {
        m_targetNames.Copy(targetNames);
    }
    CStringArray m_targetNames;
};
