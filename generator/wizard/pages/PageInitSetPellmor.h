#pragma once
// The start-up contents page of the Tessel group: standard I/O, heap and its size, the main function,
// the calculation library, and the debugger the start-up code is prepared for (an on-chip debugging
// emulator with its firmware and work RAM areas for C source start-up projects, else optionally the
// Wendro programmer), and the ROM size where the CPU offers several. The values live in the
// project's start-up option map; the page holds copies while it is shown.
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"

class CPageInitSetPellmor : public CWizardPage {
public:
    enum {
        IDD = 664,
        IDC_ROM_SIZE_LABEL = 8043,
        IDC_ROM_SIZE = 8044,
        IDC_STANDARD_IO = 8009,
        IDC_CALC_LIBRARY = 8041,
        IDC_USE_HEAP = 8010,
        IDC_HEAP_LABEL = 8014,
        IDC_HEAP_SIZE = 8011,
        IDC_MAIN_LABEL = 8013,
        IDC_MAIN_FUNCTION = 8012,
        IDC_DEBUGGER_LABEL = 8015,
        IDC_DEBUGGER = 8037,
        IDC_USE_WENDRO = 8018,
        IDC_WENDRO_SIZE_LABEL = 8019,
        IDC_WENDRO_SIZE = 8020,
        IDC_FIRMWARE_ADDRESS_LABEL = 8021,
        IDC_FIRMWARE_ADDRESS = 8022,
        IDC_FIRMWARE_SIZE_LABEL = 8039,
        IDC_FIRMWARE_SIZE = 8025,
        IDC_WORK_RAM_ADDRESS_LABEL = 8023,
        IDC_WORK_RAM_ADDRESS = 8024,
        IDC_WORK_RAM_SIZE_LABEL = 8040,
        IDC_WORK_RAM_SIZE = 8026,
    };
    CPageInitSetPellmor() : CWizardPage(IDD) {}

    // False (with message 19023) when heap memory is used with a heap size of zero.
    bool CheckFinish();
    // The values the page shows, from the project's start-up option map and settings.
    void TakeFromProject();
    // The check of CheckFinish on the page's values, not its controls.
    bool CheckValues();
    bool CheckUnseenDefaults() override { return CheckValues(); }
    // Writes the page's values into the project.
    void Apply();

    int m_check = 0; // the generation record is written
    int m_bUseStandardIo = 0;
    int m_bUseCalcLibrary = 0;
    int m_bUseHeap = 0;
    CString m_strHeapSize;
    int m_bUseWendro = 0;
    CString m_strWendroFirmwareSize;
    CString m_strFirmwareAddress;
    CString m_strFirmwareSize;
    CString m_strWorkRamAddress;
    CString m_strWorkRamSize;
    // 0 none, 1 Wendro, 2 Vostra, 3 Velm.
    int m_nDebuggerKind = 0;
    CString m_strVostraWorkRamDefault;
    CStringArray m_romTypes;
    // The debugger setting items of the CPU definition: kinds, keys and values.
    CDWordArray m_settingKinds;
    CStringArray m_settingKeys;
    CStringArray m_settingValues;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    afx_msg void OnCheckClicked();
    afx_msg void OnDebuggerChanged();
    afx_msg void OnRomSizeChanged();
    DECLARE_MESSAGE_MAP()

private:
    CString GetVostraWorkRamDefault() const;
    void FillDebuggerList(int kind);
    int GetSelectedDebugger() const;
    void LoadDebuggerSettings(int kind);
    void SetStandardIoCaption(int kind);
    void UpdateControls();
    bool ProfileMakesCalculationFile() const;
    void ClearSettingItems();
    // "_" and the ROM type when the definition sections carry it, else empty.
    CString SectionSuffix() const;
    void Show(int id, bool show);
    void Enable(int id, bool enable);
};
