/*
 * Filters a check list of debugger targets by name fragments and by CPU without losing the marks
 * of hidden targets. The list keeps names in m_names and marks in m_checks under one index, and
 * each shown item carries that index as its item data, since item numbers change when the list is
 * refilled. A new type refills the CPU combo first, then both selections go to Refill. Both combos
 * end with an unfiltered choice that is told by its position, so it must stay last. Initialise has
 * to run before Preset and the change handlers.
 */
#include "generator/wizard/TargetCheckList.h"

#include <set>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/TargetCpuList.h"

// Also the key under which the CPU combo's map gathers the CPUs of all labels. FillForLabel looks
// up the type combo's text, so item and key must be the same text.
const char kAllTargets[] = "All Targets";
const char kAllCpus[] = "All CPUs";

namespace {
const TargetRecord* RecordAt(const CPtrArray& records, INT_PTR i) {
    return static_cast<const TargetRecord*>(records[i]);
}

void AppendList(CMapStringToString& map, const CString& key, const CString& list) {
    CString entry;
    if (map.Lookup(key, entry))
        map[key] = entry + "|" + list;
    else
        map[key] = list;
}

// Every (label, CPU list) pair of the records' CPU lines whose label and list are both given.
template <class Visit> void ForEachCpuLine(const CPtrArray& records, Visit visit) {
    // Line numbers start at 1 and run until ReadTargetCpuLine answers false. A line without a
    // label or list is passed over but does not end the run.
    for (INT_PTR r = 0; r < records.GetSize(); ++r) {
        const TargetRecord* record = RecordAt(records, r);
        if (!record || !record->name) continue;
        CString options = record->options ? record->options : "";
        CString label, cpus;
        for (int n = 1; ReadTargetCpuLine(record->name, n, options, label, cpus); ++n)
            if (!label.IsEmpty() && !cpus.IsEmpty()) visit(CString(record->name), label, cpus);
    }
}

// Key n of a PG.ini section whose keys are numbered; false at the end of the numbering.
bool ReadNumberedSetting(const char* section, int n, CString& value) {
    CGeneratorContext* context = GetGeneratorContext();
    CString key;
    key.Format("%d", n);
    return context && context->ReadGeneratorSetting(section, key, value);
}

// Case is ignored. Without a match the last item is chosen, which is the unfiltered one in both
// filter combos; in an empty combo the index is -1, which selects nothing.
void SelectTextOrLast(CComboBox& combo, const CString& text) {
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString item;
        combo.GetLBText(i, item);
        if (item.CompareNoCase(text) == 0) {
            combo.SetCurSel(i);
            return;
        }
    }
    combo.SetCurSel(combo.GetCount() - 1);
}
} // namespace

// ---- CTargetCheckList -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTargetCheckList, CCheckListBox)
ON_CONTROL_REFLECT_EX(CLBN_CHKCHANGE, OnCheckChange)
END_MESSAGE_MAP()

int CTargetCheckList::SetTargets(const CStringArray& names) {
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        AddString(names[i]);
    UpdateEmptyListBox(this);
    if (names.GetSize() == 0) return 0;
    // The texts are read back from the list box because a sorting one may order them differently
    // from names. Item i must match index i, which also needs m_names to be empty beforehand (see
    // Clear).
    for (int i = 0; i < static_cast<int>(names.GetSize()); ++i) {
        CString shown;
        GetText(i, shown);
        m_names.Add(shown);
        SetItemData(i, static_cast<DWORD_PTR>(i));
    }
    UpdateHorizontalExtent();
    return static_cast<int>(names.GetSize());
}

void CTargetCheckList::UpdateHorizontalExtent() {
    UpdateCheckListExtent(this);
}

void CTargetCheckList::BuildCpuMap(const CPtrArray& records) {
    ForEachCpuLine(records, [this](const CString& name, const CString&, const CString& cpus) {
        AppendList(m_cpuMap, name, cpus);
    });
}

// Marks are restored from m_checks, not from the items thrown away here, so they must be
// synchronised before; OnCheckChange does so at each toggle. Empty fragments or an empty cpu
// switch that filter off.
int CTargetCheckList::Refill(const CStringArray& fragments, const CString& cpu) {
    ResetContent();
    for (int i = 0; i < static_cast<int>(m_names.GetSize()); ++i) {
        const CString& name = m_names[i];
        if (!name.IsEmpty() && fragments.GetSize() > 0) {
            bool matched = false;
            for (INT_PTR f = 0; f < fragments.GetSize() && !matched; ++f)
                matched = name.Find(fragments[f]) >= 0;
            if (!matched) continue;
        }
        CString cpus;
        // The bars on both sides make only whole entries match: "C1" is found in "|C1|C2|" but not
        // in "|C10|C2|". A target without an entry in the map passes the filter.
        if (!cpu.IsEmpty() && m_cpuMap.Lookup(name, cpus) && ("|" + cpus + "|").Find("|" + cpu + "|") < 0)
            continue;
        int item = AddString(name);
        // The item number need not be i: with the second of three names hidden, the third is item
        // 1 in an unsorted list but carries index 2, and its mark is bit 2.
        SetItemData(item, static_cast<DWORD_PTR>(i));
        SetCheck(item, m_checks.TestBit(i));
    }
    UpdateEmptyListBox(this);
    return static_cast<int>(m_names.GetSize());
}

void CTargetCheckList::SyncCheckFlags() {
    if (!IsWindowEnabled()) return; // only "No items" is shown
    // Only shown items are read, so the bits of hidden targets keep their last state.
    for (int item = 0; item < GetCount(); ++item)
        m_checks.SetBit(static_cast<int>(GetItemData(item)), GetCheck(item) != 0);
}

void CTargetCheckList::GetCheckedTargets(CStringArray& out) {
    out.RemoveAll();
    for (int i = 0; i < static_cast<int>(m_names.GetSize()); ++i) {
        const CString& name = m_names[i];
        if (m_checks.TestBit(i)) out.Add(name);
    }
}

void CTargetCheckList::Clear() {
    while (GetCount() > 0) DeleteString(0);
    m_checks.Clear();
    m_names.RemoveAll();
}

// Every toggle, by mouse or key, comes here. The page hears of it while the list box still handles
// it: the mark is remembered first, so that what the page reads is the mark the user sees.
BOOL CTargetCheckList::OnCheckChange() {
    SyncCheckFlags();
    // FALSE lets the reflected notification go on to the parent; TRUE would end it here and the
    // page would miss the toggle.
    return FALSE;
}

// ---- CTargetFilterCombo -----------------------------------------------------------------------

void CTargetFilterCombo::Build() {
    ResetContent();
    m_fragments.RemoveAll();
    CString value;
    for (int n = 1; ReadNumberedSetting("Target Filter", n, value); ++n) {
        CString fragments = value;
        CString label = NextToken(fragments, "|");
        UnquotePath(fragments);
        // FindString also finds an item that merely begins with the label, so the full text is
        // compared before merging: the fragments of "AB" must not go to "ABC".
        int found = FindString(-1, label);
        CString text;
        if (found >= 0) GetLBText(found, text);
        if (found >= 0 && text.CompareNoCase(label) == 0) {
            m_fragments[found] += "|" + fragments;
        } else {
            m_fragments.Add(fragments);
            AddString(label);
        }
    }
    // Gets no entry in m_fragments: after two labels with entries 0 and 1 this is item 2, for
    // which GetFilterTexts leaves the array empty.
    AddString(kAllTargets);
}

void CTargetFilterCombo::SelectByText(const CString& text) {
    SelectTextOrLast(*this, text);
}

void CTargetFilterCombo::GetFilterTexts(CStringArray& out) const {
    out.RemoveAll();
    int selected = GetCurSel();
    if (selected >= 0 && selected < m_fragments.GetSize()) SplitString(m_fragments[selected], "|", out);
}

// ---- CTargetCpuFilterCombo --------------------------------------------------------------------

void CTargetCpuFilterCombo::Build(const CPtrArray& records) {
    m_cpuMap.RemoveAll();
    CMapStringToString working;
    CString value;
    for (int n = 1; ReadNumberedSetting("Target CPU Filter", n, value); ++n) {
        CString label = NextToken(value, "=");
        CString cpus = NextToken(value, "=");
        if (label.IsEmpty() || cpus.IsEmpty()) continue;
        // A later setting with the same label replaces this list, while the lists under "All
        // Targets" add up. The records below extend both.
        working[label] = cpus;
        AppendList(working, kAllTargets, cpus);
    }
    ForEachCpuLine(records, [&working](const CString&, const CString& label, const CString& cpus) {
        AppendList(working, label, cpus);
        AppendList(working, kAllTargets, cpus);
    });
    for (POSITION at = working.GetStartPosition(); at;) {
        CString label, list;
        working.GetNextAssoc(at, label, list);
        CStringArray cpus;
        SplitString(list, "|", cpus);
        // Sorted as the platform compares texts, each CPU once.
        auto before = [](const CString& a, const CString& b) { return a.Compare(b) < 0; };
        std::set<CString, decltype(before)> sorted(before);
        for (INT_PTR i = 0; i < cpus.GetSize(); ++i)
            sorted.insert(cpus[i]);
        CString joined;
        for (const CString& name : sorted)
            AppendWithSeparator(joined, name, '|');
        m_cpuMap[label] = joined;
    }
}

void CTargetCpuFilterCombo::FillForLabel(const CString& label) {
    // Saved before ResetContent deletes it, so that a CPU the new label also has stays selected;
    // otherwise the choice falls to "All CPUs".
    CString remembered;
    if (GetCurSel() >= 0) GetLBText(GetCurSel(), remembered);
    ResetContent();
    CString list;
    if (m_cpuMap.Lookup(label, list)) {
        CStringArray cpus;
        SplitString(list, "|", cpus);
        for (INT_PTR i = 0; i < cpus.GetSize(); ++i) AddString(cpus[i]);
    }
    AddString(kAllCpus);
    SelectByText(remembered);
}

void CTargetCpuFilterCombo::SelectByText(const CString& text) {
    SelectTextOrLast(*this, text);
}

void CTargetCpuFilterCombo::GetSelectedCpu(CString& out) const {
    out.Empty();
    int selected = GetCurSel();
    // The last item is "All CPUs"; the empty answer tells Refill to skip the CPU test.
    if (selected < 0 || selected == GetCount() - 1) return;
    GetLBText(selected, out);
}

// ---- The target pages' procedures -------------------------------------------------------------

void TargetFilterControls::Initialise(const CStringArray& names, const CPtrArray& records) {
    CStringArray distinct;
    distinct.Copy(names);
    DropRepeatedNames(distinct);
    list.Clear();
    list.SetTargets(distinct);
    type.Build();
    list.BuildCpuMap(records);
    cpu.Build(records);
}

// Selecting from code sends no CBN_SELCHANGE, so the list stays unfiltered until a change handler
// runs. The CPU combo must be filled before a CPU can be selected in it.
void TargetFilterControls::Preset(const CString& series, const CString& cpuType) {
    type.SelectByText(series);
    cpu.FillForLabel(series);
    cpu.SelectByText(cpuType);
}

void TargetFilterControls::OnTypeChange() {
    int selected = type.GetCurSel();
    if (selected < 0) return;
    CStringArray fragments;
    type.GetFilterTexts(fragments);
    CString label, chosen;
    type.GetLBText(selected, label);
    cpu.FillForLabel(label);
    cpu.GetSelectedCpu(chosen);
    list.Refill(fragments, chosen);
}

// Refill starts again from all names, so the type filter is passed along with the new CPU.
void TargetFilterControls::OnCpuChange() {
    if (cpu.GetCurSel() < 0) return;
    CStringArray fragments;
    type.GetFilterTexts(fragments);
    CString chosen;
    cpu.GetSelectedCpu(chosen);
    list.Refill(fragments, chosen);
}

void DropRepeatedNames(CStringArray& names) {
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const CString name = names[i];
        // Runs from the end so that a removal does not shift entries still to be compared: A, B,
        // A, A becomes A, B.
        for (INT_PTR j = names.GetSize() - 1; j > i; --j)
            if (names[j] == name) names.RemoveAt(j);
    }
}

void GetDistinctTargetNames(const CPtrArray& records, CStringArray& names) {
    names.RemoveAll();
    for (INT_PTR r = 0; r < records.GetSize(); ++r)
        if (const TargetRecord* record = RecordAt(records, r)) names.Add(record->name ? record->name : "");
    DropRepeatedNames(names);
}
