#pragma once
// The debugger-target choice of the wizard pages: a check list of target names that keeps each
// target's check mark while the filters hide it, a type filter by name fragments and a CPU filter.
#include "generator/engine/GeneratorText.h"
#include "platform/afx/Coll.h"
#include "platform/afx/Controls.h"
#include "platform/ide/GeneratorRecords.h"

extern const char kAllTargets[];
extern const char kAllCpus[];

class CTargetCheckList : public CCheckListBox {
public:
    // The first fill: every name once; answers how many names were given.
    int SetTargets(const CStringArray& names);
    // Target name -> the CPUs its records list under "Target CPU (<name>) <n>".
    void BuildCpuMap(const CPtrArray& records);
    // Shows the names that pass both filters, each with its remembered check mark; answers the
    // number of names, shown or not.
    int Refill(const CStringArray& fragments, const CString& cpu);
    // The checked names in list order, hidden ones included.
    void GetCheckedTargets(CStringArray& out);
    void Clear();
    void SyncCheckFlags();
    void UpdateHorizontalExtent();

    CStringArray m_names;
    CBitFlags m_checks;
    CMapStringToString m_cpuMap;

protected:
    afx_msg BOOL OnCheckChange();
    DECLARE_MESSAGE_MAP()
};

class CTargetFilterCombo : public CComboBox {
public:
    // Fills the combo from PG.ini's "Target Filter", then "All Targets".
    void Build();
    void SelectByText(const CString& text);
    void GetFilterTexts(CStringArray& out) const;

    // Per item, its name fragments joined by "|"; the last item, "All Targets", has none.
    CStringArray m_fragments;
};

class CTargetCpuFilterCombo : public CComboBox {
public:
    // Label -> its CPUs, once each, sorted, from PG.ini's "Target CPU Filter" and the records.
    void Build(const CPtrArray& records);
    void FillForLabel(const CString& label);
    void SelectByText(const CString& text);
    // Empty for no CPU filter ("All CPUs" or nothing selected).
    void GetSelectedCpu(CString& out) const;

    CMapStringToString m_cpuMap;
};

// The shared procedures of the target pages over their three controls.
struct TargetFilterControls {
    CTargetCheckList& list;
    CTargetFilterCombo& type;
    CTargetCpuFilterCombo& cpu;

    // At dialog initialisation: the names once each (repeats dropped), the filters and the CPU maps.
    void Initialise(const CStringArray& names, const CPtrArray& records);
    // The type combo to the CPU series, the CPU combo to its CPU type.
    void Preset(const CString& series, const CString& cpuType);
    void OnTypeChange();
    void OnCpuChange();
};

// The names of the records, each once (first occurrence kept, order kept).
void GetDistinctTargetNames(const CPtrArray& records, CStringArray& names);
void DropRepeatedNames(CStringArray& names);
