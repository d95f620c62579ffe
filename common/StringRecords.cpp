#include "common/StringRecords.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/win/Mbstring.h"

namespace {

int CompareFirstExact(const void* a, const void* b) {
    return _mbscmp(ZorUc((*static_cast<DOUBLESTRING_STRUCT* const*>(a))->m_first.GetString()),
                   ZorUc((*static_cast<DOUBLESTRING_STRUCT* const*>(b))->m_first.GetString()));
}
int CompareFirstNoCase(const void* a, const void* b) {
    return _mbsicmp(ZorUc((*static_cast<DOUBLESTRING_STRUCT* const*>(a))->m_first.GetString()),
                    ZorUc((*static_cast<DOUBLESTRING_STRUCT* const*>(b))->m_first.GetString()));
}
int CompareSecondExact(const void* a, const void* b) {
    return _mbscmp(ZorUc((*static_cast<DOUBLESTRING_STRUCT* const*>(a))->m_second.GetString()),
                   ZorUc((*static_cast<DOUBLESTRING_STRUCT* const*>(b))->m_second.GetString()));
}
int CompareSecondNoCase(const void* a, const void* b) {
    return _mbsicmp(ZorUc((*static_cast<DOUBLESTRING_STRUCT* const*>(a))->m_second.GetString()),
                    ZorUc((*static_cast<DOUBLESTRING_STRUCT* const*>(b))->m_second.GetString()));
}

bool SameTriple(const TRIPLESTRING_STRUCT& a, const TRIPLESTRING_STRUCT& b) {
    return std::strcmp(a.m_first, b.m_first) == 0 && std::strcmp(a.m_second, b.m_second) == 0 &&
           std::strcmp(a.m_third, b.m_third) == 0;
}

} // namespace

BOOL DOUBLESTRING_STRUCT::operator!=(const DOUBLESTRING_STRUCT& other) const {
    return std::strcmp(m_first, other.m_first) != 0 || std::strcmp(m_second, other.m_second) != 0;
}

int SortStringPairList(CDoubleStringList& list, BOOL byFirst, BOOL caseSensitive) {
    std::vector<std::unique_ptr<DOUBLESTRING_STRUCT>> copies;
    std::vector<DOUBLESTRING_STRUCT*> pointers;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        copies.push_back(std::make_unique<DOUBLESTRING_STRUCT>(list.GetNext(pos)));
        pointers.push_back(copies.back().get());
    }
    if (!pointers.empty()) {
        auto compare = byFirst ? (caseSensitive ? CompareFirstExact : CompareFirstNoCase)
                               : (caseSensitive ? CompareSecondExact : CompareSecondNoCase);
        std::qsort(pointers.data(), pointers.size(), sizeof(DOUBLESTRING_STRUCT*), compare);
    }
    list.RemoveAll();
    for (DOUBLESTRING_STRUCT* p : pointers)
        list.AddTail(*p);
    return 0;
}

void SortParallelStringArrays(CStringArray& keys, CStringArray& values, BOOL caseSensitive) {
    if (keys.GetSize() != values.GetSize()) return;
    CDoubleStringList pairs;
    for (int i = 0; i < keys.GetSize(); ++i) {
        DOUBLESTRING_STRUCT pair(keys[i], values[i]);
        pairs.AddTail(pair);
    }
    SortStringPairList(pairs, TRUE, caseSensitive);
    int i = 0;
    for (POSITION pos = pairs.GetHeadPosition(); pos; ++i) {
        const DOUBLESTRING_STRUCT& pair = pairs.GetNext(pos);
        keys[i] = pair.m_first;
        values[i] = pair.m_second;
    }
}

BOOL SamePairSequence(const CDoubleStringList& a, const CDoubleStringList& b) {
    if (a.GetCount() != b.GetCount()) return 0;
    for (POSITION pa = a.GetHeadPosition(), pb = b.GetHeadPosition(); pa;)
        if (a.GetNext(pa) != b.GetNext(pb)) return 0;
    return 1;
}

BOOL ContainsStringTriple(const CTripleStringList& list, const TRIPLESTRING_STRUCT& triple) {
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (SameTriple(list.GetNext(pos), triple)) return 1;
    return 0;
}

void CompareTripleLists(const CTripleStringList& a, const CTripleStringList& b, CTripleStringList& onlyInB,
                        CTripleStringList& onlyInA) {
    for (POSITION pos = b.GetHeadPosition(); pos;) {
        TRIPLESTRING_STRUCT t = b.GetNext(pos);
        if (!ContainsStringTriple(a, t)) onlyInB.AddTail(t);
    }
    for (POSITION pos = a.GetHeadPosition(); pos;) {
        TRIPLESTRING_STRUCT t = a.GetNext(pos);
        if (!ContainsStringTriple(b, t)) onlyInA.AddTail(t);
    }
}
