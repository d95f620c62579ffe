#include "common/Collections.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win/Mbstring.h"

namespace {

// The arrays that the index sorts compare, read by the qsort callbacks.
const CStringArray* sortArray = nullptr;
const CStringArray* sortSecondArray = nullptr;

int CompareTextsExact(const void* a, const void* b) {
    return _mbscmp(ZorUc(*static_cast<const LPCSTR*>(a)), ZorUc(*static_cast<const LPCSTR*>(b)));
}
int CompareTextsNoCase(const void* a, const void* b) {
    return _mbsicmp(ZorUc(*static_cast<const LPCSTR*>(a)), ZorUc(*static_cast<const LPCSTR*>(b)));
}
const CString& Element(const CStringArray* array, const void* index) {
    return (*array)[static_cast<int>(*static_cast<const DWORD*>(index))];
}
int CompareIndexesBytes(const void* a, const void* b) {
    return std::strcmp(Element(sortArray, a), Element(sortArray, b));
}
int CompareIndexesNoCase(const void* a, const void* b) {
    return _stricmp(Element(sortArray, a), Element(sortArray, b));
}
int CompareIndexesTwoKeys(const void* a, const void* b) {
    int r = _stricmp(Element(sortArray, a), Element(sortArray, b));
    if (r == 0 && sortSecondArray) r = _stricmp(Element(sortSecondArray, a), Element(sortSecondArray, b));
    return r;
}
int CompareSigned(const void* a, const void* b) {
    const int32_t x = static_cast<int32_t>(*static_cast<const DWORD*>(a));
    const int32_t y = static_cast<int32_t>(*static_cast<const DWORD*>(b));
    return x < y ? -1 : x > y ? 1 : 0;
}

bool Holds(const CStringList& list, const CString& s, BOOL ignoreCase) {
    if (!ignoreCase) return list.Find(s) != nullptr;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (_stricmp(list.GetNext(pos), s) == 0) return true;
    return false;
}

bool HasDuplicates(const CStringList& list, int (*compare)(const char*, const char*)) {
    for (POSITION p = list.GetHeadPosition(); p;) {
        const CString& s = list.GetNext(p);
        for (POSITION q = p; q;)
            if (compare(s, list.GetNext(q)) == 0) return true;
    }
    return false;
}

} // namespace

BOOL HasDuplicateStrings(const CStringList& list) {
    return HasDuplicates(list, std::strcmp);
}

BOOL HasDuplicateStringsNoCase(const CStringList& list) {
    return HasDuplicates(list, _stricmp);
}

BOOL SameStringSequence(const CStringList& a, const CStringList& b) {
    if (a.GetCount() != b.GetCount()) return 0;
    for (POSITION pa = a.GetHeadPosition(), pb = b.GetHeadPosition(); pa;)
        if (_mbscmp(ZorUc(a.GetNext(pa).GetString()), ZorUc(b.GetNext(pb).GetString())) != 0) return 0;
    return 1;
}

BOOL SameStringSet(const CStringList& a, const CStringList& b) {
    if (a.GetCount() != b.GetCount() || HasDuplicates(a, std::strcmp)) return 0;
    for (POSITION pos = b.GetHeadPosition(); pos;)
        if (!a.Find(b.GetNext(pos))) return 0;
    return 1;
}

BOOL ContainsAllStrings(const CStringList& a, const CStringList& b, BOOL ignoreCase) {
    if (a.GetCount() != b.GetCount()) return 0;
    for (POSITION pos = a.GetHeadPosition(); pos;)
        if (!Holds(b, a.GetNext(pos), ignoreCase)) return 0;
    return 1;
}

void CollectMissingStrings(const CStringList& list, const CStringList& other, CStringList& out) {
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CString& s = list.GetNext(pos);
        if (!other.Find(s)) out.AddTail(s);
    }
}

void CompareStringLists(const CStringList& a, const CStringList& b, CStringList& onlyInB,
                        CStringList& onlyInA, BOOL ignoreCase) {
    for (POSITION pos = b.GetHeadPosition(); pos;) {
        const CString& s = b.GetNext(pos);
        if (!Holds(a, s, ignoreCase)) onlyInB.AddTail(s);
    }
    for (POSITION pos = a.GetHeadPosition(); pos;) {
        const CString& s = a.GetNext(pos);
        if (!Holds(b, s, ignoreCase)) onlyInA.AddTail(s);
    }
}

void MergeStringListsNoCase(const CStringList& a, const CStringList& b, CStringList& out) {
    CMapStringToString merged;
    for (const CStringList* list : {&a, &b}) {
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            const CString& s = list->GetNext(pos);
            CString lower(s);
            lower.MakeLower();
            merged.SetAt(lower, s);
        }
    }
    CString key, value;
    for (POSITION pos = merged.GetStartPosition(); pos;) {
        merged.GetNextAssoc(pos, key, value);
        out.AddTail(value);
    }
}

BOOL SameStringMap(const CMapStringToString& a, const CMapStringToString& b) {
    if (a.GetCount() != b.GetCount()) return 0;
    CString key, value, other;
    for (POSITION pos = a.GetStartPosition(); pos;) {
        a.GetNextAssoc(pos, key, value);
        if (!b.Lookup(key, other) || _mbscmp(ZorUc(value.GetString()), ZorUc(other.GetString())) != 0)
            return 0;
    }
    return 1;
}

void StringMapToList(const CMapStringToString& map, CStringList& list) {
    CString key, value;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, value);
        list.AddTail(key);
        list.AddTail(value);
    }
}

BOOL StringListToMap(const CStringList& list, CMapStringToString& map) {
    if (list.GetCount() % 2) return 1;
    CString existing;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CString& key = list.GetNext(pos);
        const CString& value = list.GetNext(pos);
        if (map.Lookup(key, existing)) {
            map.RemoveAll();
            return 1;
        }
        map.SetAt(key, value);
    }
    return 0;
}

void CopyStringMap(const CMapStringToString& source, CMapStringToString& target, BOOL emptyFirst) {
    if (&source == &target) {
        if (emptyFirst) target.RemoveAll(); // emptying the target empties the source with it
        return;
    }
    if (emptyFirst) target.RemoveAll();
    CString key, value;
    for (POSITION pos = source.GetStartPosition(); pos;) {
        source.GetNextAssoc(pos, key, value);
        target.SetAt(key, value);
    }
}

void FlattenListMap(const CStringList& keys, const CMapStringToPtr& map, CStringList& out) {
    out.RemoveAll();
    for (POSITION pos = keys.GetHeadPosition(); pos;) {
        const CString& key = keys.GetNext(pos);
        void* found = nullptr;
        if (!map.Lookup(key, found) || !found) continue;
        const CStringList& values = *static_cast<const CStringList*>(found);
        for (POSITION v = values.GetHeadPosition(); v;)
            out.AddTail(key + "|" + values.GetNext(v));
    }
}

BOOL CompareValueMaps(const CValueMap& a, const CValueMap& b, BOOL* sameKeys, BOOL* sameValues) {
    if (a.IsEmpty() && b.IsEmpty()) return 1;
    BOOL keys = 1, values = 1;
    BOOL result = 1;
    if (a.GetCount() != b.GetCount()) {
        keys = values = result = 0;
    } else {
        DWORD key, value, other;
        for (POSITION pos = a.GetStartPosition(); pos;) {
            a.GetNextAssoc(pos, key, value);
            if (!b.Lookup(key, other)) {
                keys = values = result = 0;
                break;
            }
            if (other != value) values = result = 0;
        }
    }
    if (sameKeys) *sameKeys = keys;
    if (sameValues) *sameValues = values;
    return result;
}

int SortStringList(CStringList& list, BOOL caseSensitive) {
    std::vector<CString> copies;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        copies.push_back(list.GetNext(pos));
    std::vector<LPCSTR> texts;
    for (const CString& s : copies)
        texts.push_back(s);
    if (!texts.empty())
        std::qsort(texts.data(), texts.size(), sizeof(LPCSTR),
                   caseSensitive ? CompareTextsExact : CompareTextsNoCase);
    list.RemoveAll();
    for (LPCSTR t : texts)
        list.AddTail(t);
    return 0;
}

int SortStringListDescending(CStringList& list, BOOL caseSensitive) {
    SortStringList(list, caseSensitive);
    CStringList reversed;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        reversed.AddHead(list.GetNext(pos));
    list.RemoveAll();
    list.AddTail(&reversed);
    return 0;
}

void SortIndexesNoCase(const CStringArray& array, CDWordArray& order) {
    BOOL caseSensitive = FALSE;
    SortIndexes(array, order, &caseSensitive, TRUE);
}

void SortIndexes(const CStringArray& array, CDWordArray& order, const BOOL* caseSensitive, BOOL ascending) {
    sortArray = &array;
    const int n = array.GetSize();
    std::vector<DWORD> indexes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        indexes[static_cast<size_t>(i)] = static_cast<DWORD>(i);
    if (n > 0)
        std::qsort(indexes.data(), indexes.size(), sizeof(DWORD),
                   caseSensitive && *caseSensitive ? CompareIndexesBytes : CompareIndexesNoCase);
    order.SetSize(n);
    for (int i = 0; i < n; ++i)
        order[i] = indexes[static_cast<size_t>(ascending ? i : n - 1 - i)];
}

void SortIndexesByTwoKeys(const CStringArray& primary, const CStringArray* secondary, CDWordArray& order) {
    sortArray = &primary;
    sortSecondArray = secondary;
    int n = order.GetSize();
    for (int i = 0; i < n; ++i)
        order[i] = static_cast<DWORD>(i);
    // Indexes past the arrays stay in place: the comparison would read outside them.
    if (n > primary.GetSize()) n = primary.GetSize();
    if (secondary && n > secondary->GetSize()) n = secondary->GetSize();
    if (n > 0) std::qsort(order.GetData(), static_cast<size_t>(n), sizeof(DWORD), CompareIndexesTwoKeys);
}

void SortValueArray(CDWordArray& array, BOOL ascending) {
    const int n = array.GetSize();
    if (n == 0) return;
    std::vector<DWORD> values(array.GetData(), array.GetData() + n);
    std::qsort(values.data(), values.size(), sizeof(DWORD), CompareSigned);
    array.RemoveAll();
    for (int i = 0; i < n; ++i)
        array.Add(values[static_cast<size_t>(ascending ? i : n - 1 - i)]);
}

int FindPointerIndex(const void* value, const CPtrArray& array) {
    for (int i = 0; i < array.GetSize(); ++i)
        if (array[i] == value) return i;
    return -1;
}

int IndexOfValue(const CDWordArray& array, DWORD value) {
    for (int i = 0; i < array.GetSize(); ++i)
        if (array[i] == value) return i;
    return -1;
}

int IndexOfMinValue(const CDWordArray& array) {
    int best = -1;
    for (int i = 0; i < array.GetSize(); ++i)
        if (best < 0 || array[i] < array[best]) best = i;
    return best;
}

int IndexOfMaxValue(const CDWordArray& array) {
    int best = -1;
    for (int i = 0; i < array.GetSize(); ++i)
        if (best < 0 || array[i] > array[best]) best = i;
    return best;
}

namespace {
// The run m, m + 1, ..., m + n - 1 when the array holds every value of it.
bool ConsecutiveRun(const CDWordArray& array, std::vector<DWORD>& run) {
    const int n = array.GetSize();
    if (n == 0) return false;
    const uint64_t m = array[IndexOfMinValue(array)];
    if (m + static_cast<uint64_t>(n) - 1 > 0xFFFFFFFFu) return false;
    run.assign(static_cast<size_t>(n), 0);
    run[0] = static_cast<DWORD>(m);
    for (uint64_t v = m + 1; v < m + static_cast<uint64_t>(n); ++v) {
        if (IndexOfValue(array, static_cast<DWORD>(v)) < 0) return false;
        run[static_cast<size_t>(v - m)] = static_cast<DWORD>(v);
    }
    return true;
}
} // namespace

BOOL IsConsecutiveRun(const CDWordArray& array) {
    std::vector<DWORD> run;
    return ConsecutiveRun(array, run);
}

BOOL SortConsecutiveRun(CDWordArray& array) {
    std::vector<DWORD> run;
    if (!ConsecutiveRun(array, run)) return 0;
    for (int i = 0; i < array.GetSize(); ++i)
        array[i] = run[static_cast<size_t>(i)];
    return 1;
}

BOOL SamePointerSequence(const CPtrList& a, const CPtrList& b) {
    if (a.GetCount() != b.GetCount()) return 0;
    for (POSITION pa = a.GetHeadPosition(), pb = b.GetHeadPosition(); pa;)
        if (a.GetNext(pa) != b.GetNext(pb)) return 0;
    return 1;
}

std::unique_ptr<void* []> PtrListToArray(const CPtrList& list) {
    std::unique_ptr<void*[]> array(new void*[static_cast<size_t>(list.GetCount()) + 1]);
    int i = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        array[static_cast<size_t>(i++)] = list.GetNext(pos);
    array[static_cast<size_t>(i)] = nullptr;
    return array;
}
