#pragma once
// The target list of the debugger-target pages: a list box narrowed by name filters and a CPU, with
// the list-box helpers the wizard pages share.
#include "platform/afx/Coll.h"
#include "platform/afx/Controls.h"


// A target as the page knows it: its name and its settings text (may be absent).
struct TargetCpuRecord {
    const char* name;
    const char* settings;
};

class CTargetCpuList : public CListBox {
public:
    CTargetCpuList();
    int FillFiltered(const CStringArray& names, const CDWordArray& data);
    void SetTargets(const TargetCpuRecord* targets, int count);
    void SetFilterTexts(const CStringArray& names);
    int Fill(const CStringArray& nameFilters, const CString& cpu);

private:
    CStringArray m_names;
    CDWordArray m_data;
    CStringArray m_alwaysListed;
    CMapStringToString m_cpuLists;
};

// Line n of a target's CPU lines ("Target CPU (<target>) <n>=<label>=<CPU>|<CPU>..."), cut at its
// first run of "="; false when there is no such line (the numbering ends).
bool ReadTargetCpuLine(const CString& target, int n, const CString& options, CString& label, CString& cpus);
void UpdateEmptyListBox(CWnd* listBox);
void UpdateListBoxExtent(CWnd* listBox);
void UpdateCheckListExtent(CWnd* listBox);
// Width in pixels of `text` in `window`'s font.
int MeasureTextWidth(CWnd* window, const CString& text);
