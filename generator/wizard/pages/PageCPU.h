#pragma once
// The CPU and toolchain-version page: toolchain version, CPU series and CPU type of the project.
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/Coll.h"
#include "platform/afx/Controls.h"

// The operating-mode entries a Vorta makefile import offers, in the order of the CPU code table:
// entry i names the CPU of code row i, so that an imported CPU selects its entry and a chosen entry
// gives the option sets its row.
struct OperatingModeEntry {
    const char* series;
    const char* text;
};
extern const OperatingModeEntry kOperatingModes[26];

class CPageCPU : public CWizardPage {
public:
    enum { IDD = 135 };
    CPageCPU() : CWizardPage(IDD) {}

    // Reads the series choice, locates the CPU definition file and, for a makefile import, applies
    // the CPU to the imported options; 1 on success.
    int CommitSelection();
    // The first usable toolchain version, series and type, for a Finish before the page was shown.
    int ApplyDefaultSelection();
    // The series list's entry at index (the CPU name for a makefile import).
    void GetSeriesText(int index, CString& text);

    CString m_cpuType;
    int m_seriesIndex = LB_ERR; // no series chosen yet
    CString m_seriesName;
    bool m_disabled = false;
    // The last commit failed without a message (a Kalyx definition file that does not exist).
    bool m_commitSilent = false;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    afx_msg void OnSeriesChange();
    afx_msg void OnToolchainVersionChange();
    afx_msg void UpdateButtons();
    DECLARE_MESSAGE_MAP()

private:
    void InitialiseSelection();
    bool PrepareSeries(); // steps shared by the first entry and a version change
    void ApplyToolchainVersionChoice();
    void SelectToolchainVersion(const CString& version);
    void FillSeriesList();
    void FillOperatingModes(const CString& series);
    // A Vorta import's entries: the operating mode an entry names (-1 for none), and whether the
    // installed data defines a CPU type of the series for that mode (a definition with the mode's
    // letter, or for the normal mode one without a letter), so that only what can be made is offered.
    static int ModeOfEntry(const CString& entry);
    // The CPU code row an import's option sets take for the entry chosen; -1 for none.
    static int ImportedCpuRow(const CString& entry);
    // The series list's chosen entry as shown; empty when none is chosen.
    CString ShownEntry();
    bool DefinesMode(const CString& series, const CString& type, int mode);
    void ShowCpuTypes(int index);
    // Every type but "Other", then "Other" (where `withOther`) as the last entry.
    void FillCpuTypeList(CListBox& list, const CStringArray& types, bool withOther = true);
    void ShowNoToolchainData();
    void ReadSeriesSelection();
    void StoreSeriesIndex();
    bool LocateDefinitionFile();
    void SelectImportedCpu();
    bool ApplyImportedCpu();
    bool ApplyImportedSbr();
    bool IsImport() const;
    CListBox* SeriesList();
    CListBox* TypeList();
    CComboBox* VersionList();
};
