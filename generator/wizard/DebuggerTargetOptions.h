#pragma once
// What the wizard's detail-option pages share: a debugger target's option items shown in a
// two-column list and written back, the CPU data file from which simulator targets take their
// modes, memory maps and resources, the default options of newly chosen targets, and the
// per-target lists the generator takes over once the wizard has ended.
#include "generator/engine/EditableListCtrl.h"
#include "platform/afx/Coll.h"
#include "platform/afx/Controls.h"

class CGeneratorContext;
class CProjectSettings;
class CTargetSessionModel;

// The mode data of the project's CPU, read afresh from its CPU data file on every read.
struct CpuModeInfo {
    enum { kSuffixCount = 13 };
    CStringArray romModeNames;
    CStringArray romModeKeys;
    CString defaultModeKey;
    CStringArray modeKeys;
    CDWordArray modeNumbers;
    CString defaultModes[kSuffixCount];
    bool defaultModeAbsent[kSuffixCount] = {};

    void Clear();
};

// Per chosen target, in target order.
struct TargetSimulatorData {
    enum { kListCount = 6 };
    CStringArray memoryMaps;
    CStringArray resources;
    CStringArray simulatorIoValues;
    CStringArray simulatorIoAddresses;
    CStringArray romModeNames;
    CStringArray zeros; // "0" for every target
    CDWordArray romModeIndexes;

    // The six text lists in the order the generator takes them over.
    const CStringArray& List(int i) const;
    void Clear();
};

// Per chosen target; all but the first list only under the Vorta first-core rule.
struct TargetCpuSettings {
    CByteArray simulatorIo;
    CDWordArray operatingModes;
    CDWordArray addressSpaces;
    CDWordArray endians;
    CByteArray multiply;
    CByteArray divide;

    void Clear();
};

// The sheet's rules the operations follow.
struct TargetOptionRules {
    int familyKind = 0;
    // The simulator I/O default is "enable".
    bool simulatorIo = false;
    // The new-session sheet: its CPU file name, its "Simulator I/O" choice row, no project kind.
    bool sessionSheet = false;
    // Recorded in the model with the defaults (not by the new-session sheet).
    int projectKind = 0;
};

class CDebuggerTargetOptions {
public:
    CDebuggerTargetOptions(CEditableListCtrl& list, CButton& modify);

    // Defaults of the first count chosen targets of the model.
    void BuildTargetDefaults(int count);
    // The option text a target that is no simulator brings with its host record.
    // The options line of the IDE's record of the target (of that core, for one of several cores).
    CString GetDefaultTargetOptions(const CString& targetName, const CString& core) const;
    // Fills the CPU mode data; the default ROM mode's index (0 without a match).
    int ReadCpuDataFile(CString& simulatorIoAddress);
    bool CheckCpuMapInformation();
    bool IsDefaultModeListed(int suffix) const;
    bool CheckRomModeKeys();
    // The memory map and resource of the current target's mode.
    void ReadMemoryMapAndResource(CString& memoryMap, CString& resource) const;
    CString GetCpuDataFilePath() const;
    CString GetCpuFileName() const;
    CString ReadCpuDataValue(const CString& section, const CString& key, const CString& fallback) const;
    // The option text with the rows' values written into its items.
    static CString WriteTargetOptionItems(const CString& text, const CDWordArray& kinds, const CStringArray& names,
                                          const CStringArray& values);
    void ReadCpuModeRows();
    void RefreshSimulatorOptions(bool forward);
    void ClearTargetLists();
    void UpdateModifyButton();

    // Lists the options the model keeps for the target; with simulatorIoChoice a "Simulator I/O"
    // row is shown as the choice of "disable" and "enable".
    void ShowTargetOptions(const CString& targetName, const CString& core, bool simulatorIoChoice);
    // Stores the shown (current) target's rows into the model and moves the current index on.
    void StoreShownTarget();
    // The simulator I/O flags and, under the Vorta first-core rule, the other five lists go to the
    // model.
    void CopyCpuSettingsToModel();
    // Sets the text of one cell (the row in the high word of the first parameter, the column in its
    // low word).
    LRESULT SetCellText(WPARAM cell, LPARAM text);
    bool IsVortaFirstCore() const;

    TargetOptionRules m_rules;
    CpuModeInfo m_cpu;
    TargetSimulatorData m_simulator;
    TargetCpuSettings m_cpuSettings;
    CStringArray m_targetNames;
    CStringArray m_cores;
    int m_currentTarget = 0;
    CDWordArray m_rowKinds;

private:
    CGeneratorContext& Context() const;
    CProjectSettings& Settings() const;
    CTargetSessionModel& Model() const;
    // The CPU series the simulator template is looked up under.
    CString TemplateSeries() const;
    void ReadRomModes(const CString& value);
    // The value of a row by its item name (column 1), empty when there is none.
    CString RowText(const CString& name) const;

    CEditableListCtrl& m_list;
    CButton& m_modify;
};
