#pragma once
// The stack page of the Kalyx and Vorta families: the stack pointer at power-on reset and the stack
// size, from which the page computes the stack's lowest address.
#include "generator/engine/AddressEdit.h"
#include "generator/wizard/GeneratorSheetData.h"
#include "generator/wizard/pages/WizardPage.h"

class CPageStack : public CWizardPage, public StackPageValues {
public:
    enum { IDD = 141, IDC_STACK_POINTER = 1068, IDC_STACK_SIZE = 1028 };
    CPageStack() : CWizardPage(IDD) {}

    // Reads the edits and checks them (unless the CPU is one the definitions do not describe);
    // false keeps the page. The texts are upper-cased afterwards.
    bool Apply();
    bool CheckUnseenDefaults() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;

private:
    // Shows the message, focuses the edit and answers false.
    bool Refuse(UINT message, const CString& field, int control);
    bool Validate();

    CAddressEdit m_pointerEdit;
    CAddressEdit m_sizeEdit;
};
