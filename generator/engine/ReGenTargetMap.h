#pragma once
// The configurations' debugger targets while a project is regenerated: as the IDE handed them in
// and as the target page chose them.
#include "platform/afx/Coll.h"
#include "platform/ide/GeneratorRecords.h"

class CTargetSessionModel;

// A target as a configuration has it: "<none>", which the target page stores for a target taken back,
// is no target.
CString PlainTarget(const CString& target);

class CReGenTargetMap {
public:
    // model: gives a simulator target its option text.
    explicit CReGenTargetMap(const CTargetSessionModel* model = nullptr) : m_current(10), m_loaded(10), m_model(model) {}
    CReGenTargetMap(const CReGenTargetMap&) = delete;
    CReGenTargetMap& operator=(const CReGenTargetMap&) = delete;
    virtual ~CReGenTargetMap() = default;

    void LoadTargets(ConfigurationRecord* const* records);
    bool GetEntry(const CString& configuration, CString& target, CString& core, int& none, CString& option) const;
    bool GetLoadedEntry(const CString& configuration, CString& target, CString& core) const;
    bool SetEntry(const CString& configuration, const CString& target, const CString& core, int none,
                  const CString& option);
    // The configuration's entry as it was loaded: a target the sheet gave and took back again.
    void RestoreEntry(const CString& configuration);
    void SetLists(const CStringArray& names, const CStringArray& targets, const CStringArray& cores);
    void GetLists(CStringArray& names, CStringArray& targets, CStringArray& cores) const;
    // Whether any configuration's target or core differs from the one it was loaded with ("<none>"
    // and no target are the same).
    bool IsChanged() const;
    ConfigurationRecord* const* Records() const { return m_records; }

    int m_targetPageValue;

private:
    CMapStringToString m_current;
    CMapStringToString m_loaded;
    CStringArray m_names;
    CStringArray m_listNames, m_listTargets, m_listCores;
    ConfigurationRecord* const* m_records = nullptr;
    const CTargetSessionModel* m_model;
};
