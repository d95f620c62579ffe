#include "generator/engine/TargetCpuList.h"

#include "generator/engine/GeneratorText.h"
#include "platform/afx/Font.h"

CTargetCpuList::CTargetCpuList() : m_cpuLists(10) {}

int CTargetCpuList::FillFiltered(const CStringArray& names, const CDWordArray& data) {
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        AddString(names[i]);
    UpdateEmptyListBox(this);
    if (names.GetSize() > 0) {
        for (int item = 0; item < GetCount(); ++item) {
            CString shown;
            GetText(item, shown);
            m_names.Add(shown);
            for (INT_PTR i = 0; i < names.GetSize(); ++i) {
                if (names[i] != shown) continue;
                DWORD value = i < data.GetSize() ? data[i] : 0;
                SetItemData(item, value);
                m_data.Add(value);
                break;
            }
        }
    }
    UpdateCheckListExtent(this);
    return static_cast<int>(names.GetSize());
}

void CTargetCpuList::SetTargets(const TargetCpuRecord* targets, int count) {
    m_cpuLists.RemoveAll();
    for (int t = 0; t < count; ++t) {
        if (!targets[t].name) continue;
        CString settings = targets[t].settings ? targets[t].settings : "";
        CString list, label, cpus;
        for (int n = 1; ReadTargetCpuLine(targets[t].name, n, settings, label, cpus); ++n) {
            if (label.IsEmpty() || cpus.IsEmpty()) continue;
            if (!list.IsEmpty()) list += "|";
            list += cpus;
        }
        if (!list.IsEmpty()) m_cpuLists.SetAt(targets[t].name, list);
    }
}

bool ReadTargetCpuLine(const CString& target, int n, const CString& options, CString& label, CString& cpus) {
    CString key;
    key.Format("Target CPU (%s) %d", target.GetString(), n);
    CString value = FindKeyValueLine(key, options);
    label.Empty();
    cpus.Empty();
    if (value.IsEmpty()) return false;
    int eq = value.Find('=');
    if (eq < 0) return true;
    label = value.Left(eq);
    while (eq < value.GetLength() && value[eq] == '=') ++eq;
    cpus = value.Mid(eq);
    return true;
}

void CTargetCpuList::SetFilterTexts(const CStringArray& names) {
    m_alwaysListed.RemoveAll();
    m_alwaysListed.Append(names);
}

int CTargetCpuList::Fill(const CStringArray& nameFilters, const CString& cpu) {
    ResetContent();
    for (INT_PTR i = 0; i < m_names.GetSize(); ++i) {
        const CString& name = m_names[i];
        bool always = false;
        for (INT_PTR a = 0; a < m_alwaysListed.GetSize() && !always; ++a)
            always = m_alwaysListed[a] == name;
        if (!always) {
            if (nameFilters.GetSize() > 0 && !name.IsEmpty()) {
                bool matched = false;
                for (INT_PTR f = 0; f < nameFilters.GetSize() && !matched; ++f)
                    matched = name.Find(nameFilters[f]) >= 0;
                if (!matched) continue;
            }
            CString list;
            if (!cpu.IsEmpty() && m_cpuLists.Lookup(name, list) &&
                ("|" + list + "|").Find("|" + cpu + "|") < 0)
                continue;
        }
        int item = AddString(name);
        if (item >= 0 && i < m_data.GetSize()) SetItemData(item, m_data[i]);
    }
    UpdateEmptyListBox(this);
    return static_cast<int>(m_names.GetSize());
}

void UpdateEmptyListBox(CWnd* listBox) {
    if (listBox->SendMessage(LB_GETCOUNT) > 0) {
        listBox->EnableWindow(TRUE);
        return;
    }
    listBox->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("No items"));
    listBox->EnableWindow(FALSE);
}

int MeasureTextWidth(CWnd* window, const CString& text) {
    CClientDC dc(window);
    CFont* old = dc.SelectObject(window->GetFont());
    int width = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    return width;
}

namespace {
void UpdateExtent(CWnd* listBox, int margin) {
    int count = static_cast<int>(listBox->SendMessage(LB_GETCOUNT));
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        CString text;
        int length = static_cast<int>(listBox->SendMessage(LB_GETTEXTLEN, i));
        if (length < 0) continue;
        listBox->SendMessage(LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
        text.ReleaseBuffer();
        int width = MeasureTextWidth(listBox, text);
        if (width > widest) widest = width;
    }
    listBox->SendMessage(LB_SETHORIZONTALEXTENT, count > 0 ? widest + margin : 0);
}
} // namespace

void UpdateListBoxExtent(CWnd* listBox) { UpdateExtent(listBox, 4); }
void UpdateCheckListExtent(CWnd* listBox) { UpdateExtent(listBox, 17); }
