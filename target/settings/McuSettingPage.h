#pragma once
// Third page of the Emulator Setting sheet: the MCU's processor mode and the mode bits the user
// program sets, and whether the E2 data flash uses its error-correcting code. Its reader and writer
// of section MCU_SETTING serve the start-up too.
#include "platform/afx/PropertySheet.h"

// Defaults 0, 0, 1, 0, 0, 0, 0 and the keys of the session that apply to the device. For the
// start-up (not the page) in Program Flash mode the single-chip values replace them.
void ReadMcuSettings(int& processorMode, int& expansion, int& pm13, int& pm10, int& prg2, int& iron, int& useEcc,
                     bool forStartUp);
void WriteMcuSettings(int processorMode, int expansion, int pm13, int pm10, int prg2, int iron, int useEcc);

class CMcuSettingPage : public CPropertyPage {
public:
    enum { IDD = 297 };
    enum : UINT {
        IDC_DEVICE_NAME = 2693,
        IDC_PROCESSOR_MODE = 2685,
        IDC_EXPANSION_LABEL = 1245,
        IDC_EXPANSION = 2686,
        IDC_PM13 = 2688,
        IDC_PM10 = 2689,
        IDC_PRG2 = 2691,
        IDC_IRON = 2692,
        IDC_USE_ECC = 1227,
    };

    CMcuSettingPage();
    void SetViewOnly(int flag) { m_nViewOnly = flag; }
    int IsViewOnly() const { return m_nViewOnly; }
    void SaveSettings();

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnSetActive() override;

    int m_nViewOnly = 0;
    CString m_strDevice;
    // The settings are read from the session as the page is made.
    int m_nPm10 = 0, m_nPm13 = 0, m_nPrg2 = 0, m_nIron = 0, m_nUseEcc = 0;
    int m_bHasExpansion = 0, m_bHasPm13 = 0, m_bHasPm10 = 0, m_bHasPrg2 = 0, m_bHasIron = 0, m_bHasEcc = 0;
    int m_nProcessorMode = 0;
    int m_nExpansion = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void CopyCapabilities();
    void ApplyPrg2Rule();
    void Refresh();
    void ShowControl(UINT id, bool show);
    void EnableControl(UINT id, bool enable);
    afx_msg void OnProcessorModeChosen();
    afx_msg void OnExpansionChosen();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg LRESULT OnQuerySiblings(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};
