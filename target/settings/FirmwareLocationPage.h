#pragma once
// Second page of the Emulator Setting sheet: where the emulator's monitor firmware and its work RAM
// lie in the MCU, and whether the user program uses the watchdog timer.
#include <functional>
#include <string>

#include "platform/afx/PropertySheet.h"

// Moves the firmware's addresses in the device description; 1.
int ApplyFirmwareLocationShort(int program, int workRam, int wdt);
int ApplyFirmwareLocationLong(int program, int workRam, int wdt);

// The start-up with the sheet hidden: moves the firmware and its work RAM where the session keeps
// them (FW_LOCATE FWADDRESS and RAMADDRESS), read in the form the page writes them for the device.
// A kept value the device cannot take (past the page's limits, or a place without memory for the
// whole firmware) is named in the output, and the device's own place stands; the file keeps the
// value as it stands. 1.
int ApplyKeptFirmwareLocation(int wdt);

// The judge of where the device has memory, which stands above this page: empty where the device has
// memory at every byte of [start, end], else the line that says why not. Unset, every place passes.
std::function<std::string(DWORD start, DWORD end)>& FirmwarePlaceJudge();

class CFirmwareLocationPage : public CPropertyPage {
public:
    enum { IDD = 295 };
    enum : UINT {
        IDC_PROGRAM = 1001,
        IDC_WORK_RAM = 1002,
        IDC_WDT = 1227,
        IDC_PROGRAM_RANGE = 1238,
        IDC_WORK_RAM_RANGE = 1239,
        IDC_SIZE = 1253,
    };

    CFirmwareLocationPage();
    void SetViewOnly(int flag) { m_nViewOnly = flag; }
    int IsViewOnly() const { return m_nViewOnly; }
    void SaveLocation();

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    CString m_strLastDevice;
    int m_nViewOnly = 0;
    CString m_strProgram;
    CString m_strProgramRestore;
    CString m_strProgramRange;
    int m_nWdt = 0;
    CString m_strWorkRam;
    CString m_strWorkRamRestore;
    CString m_strWorkRamRange;
    CString m_strSize;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    bool IsLongForm() const;
    bool IsForceWizard() const;
    void UpdateEnabling();
    void Load();
    void ReloadDevice();
    void BuildRangeTexts();
    // The lowest or highest place the range text shows, in the form's digits.
    CString ProgramLimit(bool highest) const;
    CString WorkRamLimit(bool highest) const;
    void Save();
    // Says the value is wrong (unless a box said why already), puts the restore text back when asked
    // and selects the field; false.
    bool Refuse(UINT id, bool restore, CString& text, const CString& restoreText, bool told = false);
    void CheckTyping(UINT id, CString& text);
    afx_msg void OnProgramUpdate();
    afx_msg void OnWorkRamUpdate();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg LRESULT OnQuerySiblings(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};
