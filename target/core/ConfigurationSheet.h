#pragma once
// The "Configuration" sheet of a standing connection and its one page, "General": the connected
// device and the run options the target platform keeps (emulation mode, step option, NMI owner,
// break condition mode, flash memory synchronisation). The sheet edits copies of the platform's
// records and gives them back on OK.
#include "platform/afx/PropertySheet.h"
#include "target/settings/RunOptions.h"

class CConfigurationSheet;

class CGeneralPage : public CPropertyPage {
public:
    enum { IDD = 217 };
    enum : UINT {
        IDC_DEVICE = 1003,
        IDC_EMULATION_MODE = 1004,
        IDC_CLOCK_LABEL = 1021,
        IDC_CLOCK = 1022,
        IDC_NMI_GROUP = 1023,
        IDC_NMI_EMULATOR = 1024,
        IDC_NMI_USER = 1025,
        IDC_FLASH_SYNC = 1027,
        IDC_BREAK_USER = 1028,
        IDC_BREAK_EMULATOR = 1035,
        IDC_STEP_LABEL = 1080,
        IDC_BREAK_GROUP = 1105,
        IDC_STEP = 1218,
        IDC_NMI_LABEL = 1225,
        IDC_BREAK_LABEL = 1226,
    };
    CGeneralPage(CConfigurationSheet* sheet, const CGoOption& go, const CStepOption& step);

    int m_nGoMode;
    int m_nDevice = 0;
    int m_nClock;
    int m_nChannel;
    int m_nAddressSpaceMode;
    int m_nAddressSpaceId;
    int m_nAddressSpaceFlag;
    int m_nBreakMode;
    int m_nStepOption;
    int m_nNmi;
    int m_nSpeed;
    int m_nFlashSync;
    int m_nHelpId = IDD;
    CConfigurationSheet* m_pSheet;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnNmiUser();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    void FillLists();
};

class CConfigurationSheet : public CPropertySheet {
public:
    CConfigurationSheet(CGoOption* go, CStepOption* step);
    ~CConfigurationSheet() override;
    // On OK the page's values go back into the records and the component.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    int m_bDriverChanged = 0;
    CGoOption* m_pGoOption;
    CStepOption* m_pStepOption;
    CGeneralPage* m_pGeneralPage;
};
