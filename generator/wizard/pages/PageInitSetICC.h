#pragma once
// The start-up settings page of projects built with the outside ICC compiler: memory model, ROM top
// and RAM end addresses, the sizes of its three stacks and whether a main() function is generated.
#include "generator/engine/AddressEdit.h"
#include "generator/wizard/pages/WizardPage.h"

class CPageInitSetICC : public CWizardPage {
public:
    enum {
        IDD = 8005,
        IDC_MEMORY_MODEL = 8048,
        IDC_RAM_END = 8050,
        IDC_CSTACK = 8052,
        IDC_EXPR_STACK = 8055,
        IDC_INT_EXPR_STACK = 8057,
        IDC_ROM_TOP = 8059,
        IDC_MAIN_FUNCTION = 8012,
    };
    CPageInitSetICC() : CWizardPage(IDD) {}

    // Back while this page is active: the memory model goes back to "large" and the texts to what
    // the start-up option map holds; the sheet then writes the controls.
    void ResetToProfile();
    // Reads the controls, checks that no field is empty and stores them; false keeps the page.
    bool StoreStartup();
    // The texts the page shows, from the start-up option map.
    void TakeFromStartupMap();
    bool CheckUnseenDefaults() override { return CheckFields(); }

    CString m_romTop;
    CString m_ramEnd;
    CString m_cStack;
    CString m_exprStack;
    CString m_intExprStack;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    afx_msg void DoNothing() {}
    DECLARE_MESSAGE_MAP()

private:
    bool CheckFields();

    CString m_mainItems[2];
    CAddressEdit m_romTopEdit;
    CAddressEdit m_ramEndEdit;
    CAddressEdit m_cStackEdit;
    CAddressEdit m_exprStackEdit;
    CAddressEdit m_intExprStackEdit;
};
