#pragma once
// The first page of the new-session wizard: the session's CPU series and CPU type, and for the
// Vorta family its operating mode and address space; it locates the CPU definition file of the choice.
#include "platform/afx/Coll.h"
#include "platform/afx/PropertySheet.h"

class CSessionSheet;

class CSessionPageCPU : public CPropertyPage {
public:
    enum { IDD = 8001 };
    // The page's controls.
    enum : UINT {
        IDC_SESSION = 8030,
        IDC_TARGET = 8032,
        IDC_CORE = 8033,
        IDC_SERIES = 1060,
        IDC_TYPE_LABEL = 1098,
        IDC_TYPES = 1056,
        IDC_HINT = 8042,
        IDC_MODE_LABEL = 1076,
        IDC_MODES = 1061,
        IDC_SPACE_LABEL = 1077,
        IDC_SPACES = 1062,
    };
    CSessionPageCPU() : CPropertyPage(IDD) {}
    void SetSheet(CSessionSheet* sheet) { m_sheet = sheet; }

    BOOL FindCpuDefinition();
    // The series list item whose text is the label of the first "Target Filter" entry the target's
    // name contains; the first item when there is none.
    int FindSeriesByTarget(const CString& targetName);

    CString m_seriesName;
    CString m_sessionName;
    CString m_targetName;
    CString m_core;
    int m_seriesIndex = -1;
    CString m_cpuType;
    int m_modeIndex = -1;
    bool m_noData = false;
    int m_operatingMode = 0;
    int m_variantMask = 0;
    int m_addressSpace = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    BOOL OnWizardFinish() override;
    afx_msg void OnSeriesChange();
    afx_msg void UpdateControls();
    afx_msg void UpdateAddressSpaces();
    DECLARE_MESSAGE_MAP()

private:
    void InitLists();
    void FillSeries();
    void FillTypes(int index);
    void FillTypeList(const CStringList& types);
    void ShowNoData();
    void ReadSeries();
    void StoreSeriesIndex();
    void InitModes();
    void FillModes();
    void GetModeIndex();
    void StoreModes();
    // The series list's text at index, empty outside the list.
    CString SeriesText(int index);
    // The CPU definition folder of the chosen series, and the definition's name.
    CString DefinitionFolder() const;
    CString DefinitionName(const CString& other) const;
    // Makes the chosen mode's definition file the current one and restores the start-up defaults.
    void UseModeDefinition(const CString& other);

    CSessionSheet* m_sheet = nullptr;
};
