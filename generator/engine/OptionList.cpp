#include "generator/engine/OptionList.h"

#include "generator/engine/OptionText.h"
#include "generator/engine/OptionVocabulary.h"

namespace {

const char* const kCpuEntries[12] = {
    "S|CPU|KX1",  "S|CPU|KX1A", "S|CPU|KX2", "S|CPU|KX2A", "S|CPU|KX2M", "S|CPU|KX3",
    "S|CPU|KX3A", "S|CPU|KX3F", "S|CPU|KX4", "S|CPU|KX4A", "S|CPU|KX4F", "S|CPU|KX5",
};
const char* const kEndianEntries[2] = {"S|ENDIAN|BIG", "S|ENDIAN|LITTLE"};
const char* const kDivisionEntries[3] = {"", "S|DIVISION|PERIPHERAL", "S|DIVISION|NOMASK"};
const char* const kFpuEntries[3] = {"", "S|FPU|SINGLE", "S|FPU|DOUBLE"};
const char* const kRoundingEntries[2] = {"S|ROUND|ZERO", "S|ROUND|NEAREST"};
// Seven pairs in one array: pair j, value v is entry 2j + v.
const char* const kPairEntries[14] = {
    "B|DENORMALIZE|0",
    "B|DENORMALIZE|1",
    "",
    "B|PIC|1",
    "",
    "S|DOUBLE|FLOAT",
    "",
    "S|BIT_ORDER|RIGHT",
    "",
    "I|PACK|1",
    "",
    "B|EXCEPTION|1",
    "",
    "B|RTTI|1",
};

template <unsigned N> const char* Entry(const char* const (&entries)[N], int index) {
    return index >= 0 && index < static_cast<int>(N) ? entries[index] : "";
}

} // namespace

CString COptionList::GetCpuEntry(int index) {
    return Entry(kCpuEntries, index);
}

void COptionList::Reset() {
    m_cpu = m_division = m_endian = m_fpu = m_rounding = 0;
    for (int& value : m_pairs)
        value = 0;
    m_speed = 0;
    m_otherItems.Empty();
}

void COptionList::SetOptionText(CString text) {
    Reset();
    CStringArray items;
    SplitOptionItems(text, items);
    for (int i = 0; i < items.GetSize(); ++i) {
        CString item = OptionItemMatchText(items[i]);
        if (MatchOptionEntry(item, kCpuEntries, m_cpu)) continue;
        if (MatchOptionEntry(item, kEndianEntries, m_endian)) continue;
        if (MatchOptionEntry(item, kDivisionEntries, m_division)) continue;
        if (MatchOptionEntry(item, kFpuEntries, m_fpu)) continue;
        if (MatchOptionEntry(item, kRoundingEntries, m_rounding)) continue;
        int entry = -1;
        if (MatchOptionEntry(item, kPairEntries, entry)) {
            m_pairs[entry / 2] = entry % 2;
            continue;
        }
        if (MatchRuntimeLibraryItem(item, m_libraries)) continue;
        AppendOptionItem(m_otherItems, "[" + item + "]", ' ');
    }
}

void COptionList::AppendHead(CString& text, bool withDivision) const {
    AppendOptionItem(text, Entry(kCpuEntries, m_cpu), ' ');
    AppendOptionItem(text, Entry(kEndianEntries, m_endian), ' ');
    if (withDivision) AppendOptionItem(text, Entry(kDivisionEntries, m_division), ' ');
    AppendOptionItem(text, Entry(kFpuEntries, m_fpu), ' ');
    AppendOptionItem(text, Entry(kRoundingEntries, m_rounding), ' ');
}

void COptionList::AppendPairs(CString& text) const {
    for (int j = 0; j < PairCount; ++j)
        AppendOptionItem(text, kPairEntries[2 * j + (m_pairs[j] ? 1 : 0)], ' ');
}

CString COptionList::FormatWithSpeed() const {
    CString text;
    AppendHead(text, true);
    AppendPairs(text);
    AppendOptionItem(text, kSpeed[m_speed ? 1 : 0], ' ');
    return text;
}

CString COptionList::FormatFullWithItems() const {
    CString text = m_otherItems;
    AppendHead(text, true);
    AppendPairs(text);
    return text;
}

CString COptionList::FormatFull() const {
    CString text;
    AppendHead(text, true);
    AppendPairs(text);
    return text;
}

CString COptionList::FormatAssemblerWithItems() const {
    CString text = m_otherItems;
    AppendHead(text, false);
    AppendOptionItem(text, kPairEntries[2 * Denormalise + (m_pairs[Denormalise] ? 1 : 0)], ' ');
    return text;
}

CString COptionList::FormatShort() const {
    CString text;
    AppendHead(text, false);
    AppendOptionItem(text, kPairEntries[2 * Denormalise + (m_pairs[Denormalise] ? 1 : 0)], ' ');
    return text;
}
