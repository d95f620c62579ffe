#pragma once
// Option text: a run of bracketed items [KIND|KEY|VALUE] separated by blanks, double quotes
// keeping blanks inside a value.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"

// Appends one item; with the blank as separator an item without its bracket gets one.
void AppendOptionItem(CString& text, CString item, char separator);
// Cuts option text into items (brackets and quotes kept).
void SplitOptionItems(const CString& text, CStringArray& items);
// An item as the vocabulary spells it: brackets removed, doubled quotes and brackets collapsed.
CString OptionItemMatchText(const CString& item);

// The position of the vocabulary entry that spells the item in full; empty entries match nothing.
template <unsigned N>
bool MatchOptionEntry(const CString& item, const char* const (&entries)[N], int& index) {
    for (unsigned i = 0; i < N; ++i) {
        if (entries[i][0] != '\0' && item.Compare(entries[i]) == 0) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// A RUNTIME or NEW library item of the vocabulary sets that library's switch (0 or 1).
bool MatchRuntimeLibraryItem(const CString& item, int* libraries);

enum TargetOptionKind {
    TargetOptionInteger = 0,
    TargetOptionX = 1,
    TargetOptionString = 2,
    TargetOptionChoice = 3,
    TargetOptionF = 4
};

class CParsedOptionItem : public CObject {
public:
    CParsedOptionItem(int kind, const CString& key, const CString& value)
        : m_kind(kind), m_key(key), m_value(value) {}
    int m_kind;
    CString m_key;
    CString m_value;
};

// The debugger-target option items, whose KEY stands in double quotes.
class CParsedOptionList : public CObArray {
public:
    explicit CParsedOptionList(CString text);
    ~CParsedOptionList() override;
    int GetItems(CDWordArray& kinds, CStringArray& keys, CStringArray& values) const;
    // The text the list was parsed from.
    CString GetOptionString() const { return m_text; }

private:
    CObArray m_items;
    CString m_text;
};
