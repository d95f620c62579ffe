#include "generator/engine/OptionText.h"

#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/OptionVocabulary.h"

void AppendOptionItem(CString& text, CString item, char separator) {
    if (item.IsEmpty()) return;
    if (separator == ' ' && item[0] != '[') item = "[" + item + "]";
    if (text.IsEmpty()) {
        text = item;
        return;
    }
    text += separator;
    text += item;
}

void SplitOptionItems(const CString& text, CStringArray& items) {
    items.RemoveAll();
    SplitQuoted(text, items, "\n\r\t ", 0, '"');
}

CString OptionItemMatchText(const CString& item) {
    CString inner = item.GetLength() >= 2 ? item.Mid(1, item.GetLength() - 2) : CString();
    return UnescapeAll(inner, "\"]");
}

bool MatchRuntimeLibraryItem(const CString& item, int* libraries) {
    const char* const runtimeAndNew[4] = {kStandardLibrary[0], kStandardLibrary[1], kStandardLibrary[2],
                                          kStandardLibrary[3]};
    int entry = -1;
    if (!MatchOptionEntry(item, runtimeAndNew, entry)) return false;
    libraries[entry / 2] = entry % 2;
    return true;
}

namespace {

CString Unquoted(CString text) {
    UnquotePath(text);
    return text;
}

CString ChoiceList(CString text) {
    CStringArray choices;
    SplitQuoted(text, choices, ",:", 0, '"');
    CString joined;
    for (int i = 0; i < choices.GetSize(); ++i) {
        if (i > 0) joined += '\n';
        joined += Unquoted(choices[i]);
    }
    return joined;
}

struct KindRow {
    char letter;
    int kind;
    CString (*convert)(CString);
};

const KindRow kKindRows[] = {
    {'I', TargetOptionInteger, Unquoted}, {'X', TargetOptionX, Unquoted},
    {'S', TargetOptionString, Unquoted},  {'C', TargetOptionChoice, ChoiceList},
    {'F', TargetOptionF, Unquoted},
};

} // namespace

CParsedOptionList::CParsedOptionList(CString text) : m_text(text) {
    CStringArray pieces;
    SplitOptionItems(text, pieces);
    for (int i = 0; i < pieces.GetSize(); ++i) {
        const CString& piece = pieces[i];
        if (piece.GetLength() < 2) continue;
        CStringArray fields;
        SplitQuoted(piece.Mid(1, piece.GetLength() - 2), fields, "|", 0, '"');
        // Kind, key and value are all needed; a shorter item is dropped like an unknown kind.
        if (fields.GetSize() < 3) continue;
        const KindRow* row = nullptr;
        for (const KindRow& r : kKindRows)
            if (fields[0][0] == r.letter) row = &r;
        if (!row) continue;
        m_items.Add(new CParsedOptionItem(row->kind, Unquoted(fields[1]), row->convert(fields[2])));
    }
}

CParsedOptionList::~CParsedOptionList() {
    for (int i = 0; i < m_items.GetSize(); ++i)
        delete m_items[i];
    m_items.RemoveAll();
}

int CParsedOptionList::GetItems(CDWordArray& kinds, CStringArray& keys, CStringArray& values) const {
    for (int i = 0; i < m_items.GetSize(); ++i) {
        auto* item = static_cast<CParsedOptionItem*>(m_items[i]);
        kinds.Add(static_cast<DWORD>(item->m_kind));
        keys.Add(item->m_key);
        values.Add(item->m_value);
    }
    return m_items.GetSize();
}
