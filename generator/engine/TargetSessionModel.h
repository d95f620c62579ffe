#pragma once
// The project's debugger targets: the chosen targets with their cores, the configuration and
// session names derived from them, the initial session, the per-target settings of the wizard's
// target pages and the option items of simulator and emulator targets.
#include "generator/engine/GeneratorText.h"
#include "generator/engine/OptionText.h"
#include "platform/ide/GeneratorRecords.h"
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

class CGeneratorContext;

// The target map's own type: the parsed option list of each target (CParsedOptionList), owned by
// the model.
class CTargetObjectMap : public CMapStringToPtr {
public:
    CTargetObjectMap() : CMapStringToPtr(10) {}
};

class CTargetSessionModel {
public:
    // owner: the context whose PG.ini, generator folder and project settings the model reads.
    explicit CTargetSessionModel(CGeneratorContext* owner = nullptr);
    CTargetSessionModel(const CTargetSessionModel&) = delete;
    CTargetSessionModel& operator=(const CTargetSessionModel&) = delete;
    virtual ~CTargetSessionModel();

    static CString MakeTargetKey(const CString& name, const CString& core);
    // The option text of the IDE's target record of that name and core (the record of one core of a
    // target of several; without a core, the name's first record); empty when there is none.
    CString HostTargetOptions(const CString& name, const CString& core) const;
    const TargetRecord* FindHostTarget(const CString& name, const CString& core) const;
    CString MakeConfigurationName(const CString& targetName, const CString& core) const;
    void SelectTargets(const CStringArray& tickedNames);
    void SetConfigurationNames(const CStringArray& names);
    void SetSessionNames(const CStringArray& names);
    void SetConfigurationName(int i, const CString& name);
    void SetTargetCore(const CString& targetName, const CString& core);
    void GetSessionNames(CStringArray& out) const;
    CString GetInitialSessionName() const;
    int FindSessionIndex(const CString& name) const;
    int GetInitialTarget() const;
    void SetInitialTarget(int i, bool on);
    void ClearOptionLists();
    void SetTargetOptions(int i, const CStringArray& values);
    CString GetTargetOptionValue(int i, int item) const;
    int GetTargetSelectionAt(int i) const;
    CString BuildTargetOptions(int i) const;
    CString BuildEmulatorOptions(const CString& optionLines) const;
    // The option list of a target key becomes list (owned from now on); a replaced one is deleted.
    void SetTargetOptionList(const CString& key, CParsedOptionList* list);
    // The option list kept under the key; null when there is none.
    CParsedOptionList* FindTargetOptionList(const CString& key) const;
    // Copies the IDE's records into the host target list (not owned).
    void SetHostTargets(TargetRecord** targets);

    CTargetObjectMap m_targetMap;
    CStringArray m_chosenTargets;
    CStringArray m_cores;
    CStringArray m_configurationNames;
    CStringArray m_mapTexts;
    CStringArray m_resourceTexts;
    CStringArray m_sessionNames;
    CDWordArray m_initialFlags;
    CPtrArray m_hostTargets;
    BYTE m_debuggerOnly = 0;
    CString m_debuggerOnlyTexts[2];
    CByteArray m_simulatorIo;
    CDWordArray m_mcuModes;
    CDWordArray m_addressSpaces;
    CDWordArray m_endians;
    CByteArray m_multiply;
    CByteArray m_divide;
    CStringArray m_romModes;
    CDWordArray m_targetSelections;
    CStringArrayList m_detailOptions;
    CString m_cpuSeries;
    CString m_cpuType;
    int m_projectKind = 0;
    int m_operatingMode = -1;
    int m_addressSize = 0;
    int m_externalDebugger = 0;

private:
    // The CPU type as the option items show it ("Other", "Demonstration", "-").
    CString TypeText() const;
    // The series and type texts that stand for "<CPU Series>" and "<CPU Type>" of a simulator.
    void ComposeCpuTexts(CString& series, CString& type) const;
    CString ExpandSimulatorValue(int i, int n, const CString& key, const CStringArray& fields,
                                 const CString& templateFolder, bool& skip) const;

    CGeneratorContext* m_owner;
};

CString CopyStringAt(const CStringArray& array, int i);
