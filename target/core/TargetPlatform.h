#pragma once
// The process-wide target platform: the run options of the emulator session (go and step options,
// status refresh interval), a few device values the download needs, the run-time text of the
// status page, and the component's setting dialogs behind the workspace window's menu.
#include "platform/afx/Controls.h"
#include "target/settings/RunOptions.h"

class CTargetPlatform {
public:
    // Reads the family name, PRG SEND and FLASH TOP of the current device file.
    CTargetPlatform();
    virtual ~CTargetPlatform();
    CTargetPlatform(const CTargetPlatform&) = delete;
    CTargetPlatform& operator=(const CTargetPlatform&) = delete;

    // The interface of twelve operations, in slot order.
    virtual int Init();
    virtual int Release();
    virtual int GetPlatformName(LPSTR buffer);
    virtual int GetDeviceName(LPSTR buffer);
    virtual int GetFamilyName(LPSTR buffer);
    virtual int ShowConfiguration();
    virtual int GetIoName(LPCSTR* name, int* value);
    virtual int ReservedQuery1() { return 0; }
    virtual int GetDisplayLimits(WORD* first, WORD* second);
    virtual int ReservedQuery2() { return 0; }
    virtual int ViewEmulatorSetting();
    virtual int ShowStartStopFunction();

    int GetGoOption(int* mode, int* speed, int* clock, int* nmi, int* breakMode) const;
    // Also sets the component's interface clock to the platform's clock index plus 1.
    int SetGoOption(int mode, int speed, int clock, int nmi, int breakMode);
    void GetEmulationModeText(LPSTR buffer) const;
    int SetStepOption(int value);
    int GetStepOption(int* value) const;
    int GetStatusTime() const { return m_nStatusTime; }
    void ClearPendingFlag() { m_nBigEndian = 0; }
    int GetByteOrder() const { return m_nBigEndian; }
    int GetProgramSend() const { return m_nProgramSend; }
    DWORD GetFlashTop() const { return m_dwFlashTop; }
    // "%04dh%03ldmin%03lds%03ldms" of the run control's last run time; valid until the next call.
    LPCSTR GetRunTimeText();

    // The General page's lists; each empties the combo first and does nothing without one.
    void FillSpeedCombo(CComboBox* combo) const;
    void FillDeviceCombo(CComboBox* combo) const;
    void FillBreakModeCombo(CComboBox* combo) const;
    void FillStepInterruptCombo(CComboBox* combo) const;
    void FillFlashSyncCombo(CComboBox* combo) const;

private:
    int m_nClock = 2;
    char m_szFamilyName[20] = {};
    int m_nBigEndian = 0;
    int m_nStatusTime = 500;
    int m_nProgramSend = 1;
    DWORD m_dwFlashTop = 0xE000;
    CString m_strRunTime;
};

// The Start/Stop Function Setting dialog, shown modally; defined with the dialog
// (target/events/StartStopFunctionDlg.cpp), above the platform.
void ShowStartStopFunctionDialog();

// The one change of the break-condition mode, whichever road asks for it (the Configuration sheet,
// the command): into the user mode, where the user program owns the break channels, the stored
// break conditions are removed (while the mode still lets them go) and the channels' control
// registers cleared; then the mode is set. Defined with the stored conditions (target/events).
void ChangeBreakConditionMode(int mode);

// The process-wide platform (null until the first connection made it).
CTargetPlatform*& TheTargetPlatform();
// The last run's length in milliseconds, which the run control keeps.
DWORD& LastRunTimeMs();
