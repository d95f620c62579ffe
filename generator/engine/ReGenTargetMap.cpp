/*
 * Keeps two texts for each configuration, one as loaded and one as currently chosen, so that a
 * choice can be compared with its start or taken back. Loading fills both maps with the same
 * entry; later choices replace only the current one. Both sides go through the same packing and
 * splitting helpers, and a configuration that was not loaded is refused, so the two maps hold the
 * same keys.
 */
#include "generator/engine/ReGenTargetMap.h"

#include "generator/engine/GeneratorText.h"
#include "generator/engine/TargetSessionModel.h"

namespace {
CString EntryText(const CString& target, const CString& core, int none, const CString& option) {
    CString entry;
    entry.Format("%s\n%s\n%d\n%s", target.GetString(), core.GetString(), none, option.GetString());
    return entry;
}

// The four parts of an entry; the option text is everything after the third line feed.
void SplitEntry(const CString& entry, CString parts[4]) {
    // Only the last part may hold line feeds: "Sim\n\n0\nA\nB" splits into "Sim", "", "0" and
    // "A\nB". When a line feed is missing, the parts after it come out empty.
    CString rest = entry;
    for (int i = 0; i < 3; ++i) {
        int lf = rest.Find('\n');
        parts[i] = lf < 0 ? rest : rest.Left(lf);
        rest = lf < 0 ? CString() : rest.Mid(lf + 1);
    }
    parts[3] = rest;
}

void CopyArray(CStringArray& to, const CStringArray& from) {
    to.RemoveAll();
    to.Append(from);
}
} // namespace

CString PlainTarget(const CString& target) {
    return target == "<none>" ? CString() : target;
}

// The array ends with a null pointer and is kept by address, so it must outlive any use of
// Records(). A null array loads nothing; of two records with one name the later wins.
void CReGenTargetMap::LoadTargets(ConfigurationRecord* const* records) {
    m_records = records;
    for (; records && *records; ++records) {
        const ConfigurationRecord& record = **records;
        CString name = record.configuration ? record.configuration : "";
        m_names.Add(name);
        CString target = record.target ? record.target : "";
        int none = !record.target || target == "<none>" ? 1 : 0;
        if (target == "<none>") target.Empty();
        CString option = target.IsEmpty() ? CString() : FindKeyValueLine(target, record.options ? record.options : "");
        // A core counts only for a record of kind 1 that has a target.
        CString core = !target.IsEmpty() && record.kind == 1 && record.core ? record.core : "";
        CString entry = EntryText(target, core, none, option);
        m_current.SetAt(name, entry);
        m_loaded.SetAt(name, entry);
    }
}

bool CReGenTargetMap::GetEntry(const CString& configuration, CString& target, CString& core, int& none,
                               CString& option) const {
    CString entry;
    // On an unknown configuration the caller's variables stay as they were.
    if (!m_current.Lookup(configuration, entry)) return false;
    CString parts[4];
    SplitEntry(entry, parts);
    target = parts[0];
    core = parts[1];
    none = parts[2] == "1" ? 1 : 0;
    option = parts[3];
    return true;
}

bool CReGenTargetMap::GetLoadedEntry(const CString& configuration, CString& target, CString& core) const {
    CString entry;
    if (!m_loaded.Lookup(configuration, entry)) return false;
    CString parts[4];
    SplitEntry(entry, parts);
    target = parts[0];
    core = parts[1];
    return true;
}

bool CReGenTargetMap::SetEntry(const CString& configuration, const CString& target, const CString& core, int none,
                               const CString& option) {
    CString known;
    if (!m_current.Lookup(configuration, known)) return false;
    CString lower = target;
    lower.MakeLower();
    // The search ignores case; without a model a simulator target keeps the caller's option text.
    CString text = lower.Find("simulator") >= 0 && m_model ? m_model->BuildTargetOptions(0) : option;
    m_names.Add(configuration);
    m_current.SetAt(configuration, EntryText(target, core, none, text));
    return true;
}

void CReGenTargetMap::RestoreEntry(const CString& configuration) {
    CString loaded;
    if (m_loaded.Lookup(configuration, loaded)) m_current.SetAt(configuration, loaded);
}

bool CReGenTargetMap::IsChanged() const {
    POSITION at = m_current.GetStartPosition();
    while (at) {
        CString name, entry, loaded;
        m_current.GetNextAssoc(at, name, entry);
        CString now[4], was[4];
        SplitEntry(entry, now);
        if (m_loaded.Lookup(name, loaded)) SplitEntry(loaded, was);
        // The none flag and the option text are left out, so a change in those alone does not
        // count.
        if (PlainTarget(now[0]) != PlainTarget(was[0]) || now[1] != was[1]) return true;
    }
    return false;
}

void CReGenTargetMap::SetLists(const CStringArray& names, const CStringArray& targets, const CStringArray& cores) {
    CopyArray(m_listNames, names);
    CopyArray(m_listTargets, targets);
    CopyArray(m_listCores, cores);
}

void CReGenTargetMap::GetLists(CStringArray& names, CStringArray& targets, CStringArray& cores) const {
    CopyArray(names, m_listNames);
    CopyArray(targets, m_listTargets);
    CopyArray(cores, m_listCores);
}
