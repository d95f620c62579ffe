#pragma once
// The Orvi core page of the Kalyx family: whether Orvi binary code is generated for none, one or both
// cores, and the cores' memory addresses.
#include "generator/engine/AddressEdit.h"
#include "generator/wizard/GeneratorSheetData.h"
#include "generator/wizard/pages/WizardPage.h"

class CPageOrviCore : public CWizardPage, public OrviCorePageValues {
public:
    enum {
        IDD = 8006,
        IDC_CODE = 8064,
        IDC_CORE0_LABEL = 8065,
        IDC_CORE1_LABEL = 8066,
        IDC_CORE0 = 8067,
        IDC_CORE1 = 8068,
        IDC_CORE0_SPIN = 8069,
        IDC_CORE1_SPIN = 8070,
    };
    CPageOrviCore() : CWizardPage(IDD) {}

    // Stores the choice and the addresses in the project settings; false (after a message) keeps
    // the page.
    bool StoreCore();

    int m_coreChoice = 0; // combo index 0, 1 or 2
    // The addresses that passed the check: "0x" and nine hexadecimal digits.
    CString m_checked[2];

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    afx_msg void OnSelChangeCode();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateEnables();
    bool CheckAddresses();
    bool CheckAddress(int core, const CString& fieldName);

    CAddressEdit m_addressEdit[2];
    CSpinButtonCtrl m_spin[2];
};
