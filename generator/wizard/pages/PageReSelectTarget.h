#pragma once
// The target page of the re-generation sheet: the configuration chosen in the session list is given a
// debugger target here, with its core and detail options, another in place of the one it has, or none.
// Every change goes at once into the re-generation target map and the target session model; the page
// has no Back or Next handling of its own.
#include "generator/engine/EditableListCtrl.h"
#include "generator/engine/TargetCpuList.h"
#include "generator/wizard/TargetCheckList.h"
#include "platform/afx/Coll.h"
#include "platform/afx/Controls.h"
#include "platform/afx/PropertySheet.h"

#include <optional>
#include <vector>

class CReGenTargetMap;
class CTargetSessionModel;

class CPageReSelectTarget : public CPropertyPage {
public:
    enum { IDD = 661 };
    // The page's controls.
    enum {
        IDC_NOTICE = 1000,
        IDC_SESSION_LABEL = 1125,
        IDC_SESSIONS = 1141,
        IDC_TARGETS_LABEL = 1142,
        IDC_TARGETS = 1143,
        IDC_TYPE_LABEL = 1144,
        IDC_TYPE_FILTER = 1145,
        IDC_DETAIL_GROUP = 1146,
        IDC_OPTIONS = 1147,
        IDC_MODIFY = 1148,
        IDC_CPU_LABEL = 1149,
        IDC_CPU_FILTER = 1150,
        IDC_CORE_LABEL = 1151,
        IDC_CORES = 1152,
    };
    explicit CPageReSelectTarget(CReGenTargetMap& targets);

    // Shows the target controls; without `selectable` the session shows the target it has, with the
    // notice that it has it and its option rows read only: another target or "<none>" may be chosen.
    void ShowTargetControls(BOOL selectable);
    // Shows the option items of text; fromList: the text is the target list's entry.
    void ShowReGenTargetOptions(const CString& text, bool fromList);
    // The shown rows written back as option items.
    CString WriteReGenTargetOptions() const;
    void UpdateModifyButton();
    // The CPU data of the project's CPU for a simulator target: the simulator I/O address, the ROM
    // mode names and the default one; the memory map and resource of the default mode.
    void ReadReGenCpuData(CString& simulatorIoAddress, CStringArray& romModeNames, CString& defaultRomMode);
    void ReadReGenMemoryMap(const CString& modeKey, const CString& modeNumber);
    // A value of the CPU data file (the default when absent); a missing file is reported once.
    CString ReadReGenCpuValue(const CString& section, const CString& key, const CString& fallback);
    // The simulator rows' values go to the model's lists of its only target.
    void StoreReGenSimulatorRows();

    CButton m_modify;
    CEditableListCtrl m_options;
    CTargetCpuList m_targets;
    CComboBox m_cores;
    CComboBox m_sessions;
    CTargetFilterCombo m_typeFilter;
    CTargetCpuFilterCombo m_cpuFilter;
    CDWordArray m_rowKinds;
    CString m_shownText;
    CString m_session, m_target, m_core;
    CStringArray m_sessionNames, m_sessionTargets, m_sessionCores;
    // Per session: the target and core it had when the sheet opened (empty: none).
    CStringArray m_loadedTargets, m_loadedCores;
    CString m_memoryMap, m_resource;
    CStringArray m_modeKeys, m_modeNumbers, m_romModeNames;
    bool m_ready = false;
    // The ROM mode whose key is the CPU's default mode; none when no mode has it.
    std::optional<int> m_defaultRomMode;
    bool m_cpuDataReported = false;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // The sheet's OK leaves the page: an edit still open, or committed without a change of the list's
    // selection, is stored then.
    BOOL OnKillActive() override;
    afx_msg void OnTargetChange();
    afx_msg void OnSessionChange();
    afx_msg void OnTypeFilterChange();
    afx_msg void OnCpuFilterChange();
    afx_msg void OnOptionsChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnModify();
    DECLARE_MESSAGE_MAP()

private:
    // The option lines the IDE gave with the named target, of that core for a target of several.
    CString OptionLinesOf(const CString& target, const CString& core) const;
    // Shows the session at `index` of the session list as the page last left it.
    void ShowSession(int index);
    // Whether the target and core are those the session had when the sheet opened.
    bool IsLoadedTarget(int session, const CString& target, const CString& core) const;
    // The session's target as it had it: shown with its own option rows, read only.
    void ShowLoadedTarget(int session);
    CString SelectedTarget() const;
    CString SelectedCore() const;
    void FillCores(const CString& target);
    void StoreShownValues();
    // The option text of a simulator target, from its template and the CPU data.
    CString FillReGenSimulatorTemplate();
    // Refills the target list through the two filters.
    void RefillTargets();
    void StoreEditedValues();
    // Writes the rows as shown into the entry and the model.
    void StoreRows();
    // The rows' shown values as last stored or built.
    void NoteStoredRows();
    bool RowsChangedSinceStored() const;

    CReGenTargetMap& m_map;
    CTargetSessionModel* m_model = nullptr;
    // The option lines of each distinct target; the target list's item data is a position here.
    CStringArray m_targetOptionLines;
    CStringArray m_targetNames;
    // Per session of the list: the rows' shown values when the page last left it.
    std::vector<std::vector<CString>> m_sessionRows;
    CStringArray m_storedValues;
    // The shown session has the target it had when the sheet opened: nothing on the page is stored.
    bool m_showsLoaded = false;
};

// The seam's factory: the page over the re-generation target map, owned by the caller.
CPropertyPage* MakeReSelectTargetPage(CReGenTargetMap& targets);
