#pragma once
#include <vector>
// The Vorta option page: operating mode and address space of the chosen core, multiply/divide unit,
// library merit, stack calculation, the eight compiler option flags and the SBR address; it selects
// the CPU definition file of the chosen mode and stores everything into the project settings.
#include "generator/engine/AddonLibrary.h"
#include "generator/engine/AddressEdit.h"
#include "generator/engine/WideCheckListBox.h"
#include "generator/wizard/GeneratorSheetData.h"
#include "generator/wizard/pages/WizardPage.h"

class CProjectSettings;

class CPageOptionVorta : public CWizardPage, public OptionPageValues {
public:
    enum {
        IDD = 137,
        IDC_SBR = 1008,
        IDC_MERIT_LABEL = 1104,
        IDC_MERIT = 1063,
        IDC_STACK = 1007,
        IDC_MODE_LABEL = 1076,
        IDC_MODE = 1061,
        IDC_SPACE_LABEL = 1077,
        IDC_SPACE = 1062,
        IDC_MULTIPLY_LABEL = 1078,
        IDC_MULTIPLY_DIVIDE = 1065,
        IDC_SBR_LABEL = 1032,
        IDC_SBR_ADDRESS = 8002,
        IDC_FLAGS = 1313,
        IDC_PARAMETER_REGISTERS = 1099,
        IDC_LIBRARY_CAPTION = 1097,
        IDC_LIBRARIES = 1064,
    };
    CPageOptionVorta() : CWizardPage(IDD) {}

    // The page's defaults, also written into the project settings; the sheet calls it for a page the
    // user never reached.
    void ResetDefaults();
    // Reads and checks the page and stores it (and selects the mode's CPU definition file); false
    // keeps the page.
    bool CheckAndStore();
    // For a page the user never reached: stores what the page shows when it is reached, as Next would
    // take it (the mode's CPU definition file, its address space and SBR address included); false
    // when the page could not be left.
    bool ApplyUnseenDefaults();
    // The run-time libraries of the chosen core, merit, mode and parameter registers (old
    // toolchains).
    void PickRuntimeLibraries();

    int m_merit = 0;
    int m_stack = 1;
    int m_parameterRegisters = 0;
    CString m_sbrText;
    CString m_libraryText;
    CString m_libraryCaption;
    int m_allowedModes = 0;
    int m_operatingMode = 0;
    int m_addressWidth = 1;
    int m_addressSpace = 1;
    BYTE m_flagBytes[8] = {};
    CWideCheckListBox m_flags;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    afx_msg void OnModeChanged();
    afx_msg void OnOptionChanged();
    afx_msg void OnSbrChanged();
    DECLARE_MESSAGE_MAP()

private:
    // The address width, parameter registers, merit, stack and the eight flags into the settings.
    void StoreChoices(CProjectSettings& settings) const;
    void FillOperatingModes();
    void FillAddressSpaces();
    // The address spaces the page offers in `mode` (indexes into the space names) and the one it
    // selects at first; false when none is offered. Selects the mode's definition file.
    bool OfferedAddressSpaces(int mode, std::vector<int>& spaces, int& selected);
    // Stores the page's choices: the mode and width read from the page, the mode's definition file
    // and generation plan; false keeps the page.
    bool Store(int mode, int width, int multiplyDivide, bool modeOffered, int sbrMode);
    int ReadOperatingMode() const;
    // The position of the address space's text among the four space names; `fallback` when none.
    int ReadAddressSpace(int fallback) const;
    void UpdateControls();
    void UpdateSbrControls();
    bool CheckSbrAddress();
    bool UsesModeDefinition() const;
    bool IsDefinitionPerMode(int core) const;
    // Makes the CPU definition file of the operating mode the current one (without the mode letter
    // when `withMode` is false) and restores the start-up and section defaults.
    void SelectModeDefinition(int mode, bool withMode);
    // The CPU definition file of the mode (the core's file without the mode letter when `withMode`
    // is false).
    CString ModeDefinitionPath(int mode, bool withMode) const;
    bool IsControlEnabled(int id) const;
    bool HasLibraryList() const;
    CComboBox* Combo(int id) const;

    bool m_checkEnabled = true;
    CAddressEdit m_sbrEdit;
    CRegmeshCaller m_regmesh;
};
