#pragma once
// Last page of the Emulator Setting sheet: the communication baud rate between emulator and MCU,
// kept as a speed index, with the two further indexes for writing program and data flash.
#include "platform/afx/Controls.h"
#include "platform/afx/PropertySheet.h"

class CCommuniClockPage : public CPropertyPage {
public:
    enum { IDD = 6013 };
    enum : UINT { IDC_SPEED = 1003 };

    CCommuniClockPage();
    void SetViewOnly(int flag) { m_nViewOnly = flag; }
    int IsViewOnly() const { return m_nViewOnly; }
    void SaveComSpeed();

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;

    // The text of speed index `index` for the selected device ("---" when not offered).
    static LPCSTR SpeedText(int index);

    int m_nViewOnly = 0;
    CComboBox m_list;
    // Both from the device and the session each time the page is loaded.
    int m_nSpeed = 0;
    int m_nHighest = 0;
    int m_nProgramSpeed = 0;
    int m_nProgramHighest = 0;
    int m_nDataSpeed = 0;
    int m_nDataHighest = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void Reload();
    void TakeSelection();
    afx_msg LRESULT OnQuerySiblings(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};
