#pragma once
// Small records of texts (and one 32-bit value) in which host services hand over lists of names,
// with the list operations the library offers on them.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"

struct DOUBLESTRING_STRUCT {
    DOUBLESTRING_STRUCT() = default;
    DOUBLESTRING_STRUCT(LPCSTR first, LPCSTR second) : m_first(first), m_second(second) {}
    // Differ byte-wise in either text.
    BOOL operator!=(const DOUBLESTRING_STRUCT& other) const;

    CString m_first;
    CString m_second;
};

struct TRIPLESTRING_STRUCT {
    TRIPLESTRING_STRUCT() = default;
    TRIPLESTRING_STRUCT(LPCSTR first, LPCSTR second, LPCSTR third)
        : m_first(first), m_second(second), m_third(third) {}

    CString m_first;
    CString m_second;
    CString m_third;
};

struct QUADSTRING_STRUCT {
    QUADSTRING_STRUCT() = default;
    QUADSTRING_STRUCT(LPCSTR first, LPCSTR second, LPCSTR third, LPCSTR fourth)
        : m_first(first), m_second(second), m_third(third), m_fourth(fourth) {}

    CString m_first;
    CString m_second;
    CString m_third;
    CString m_fourth;
};

struct STRINGPTR_STRUCT {
    STRINGPTR_STRUCT() = default;
    STRINGPTR_STRUCT(LPCSTR text, DWORD value) : m_text(text), m_value(value) {}

    CString m_text;
    DWORD m_value = 0;
};

struct DOUBLESTRINGPTR_STRUCT {
    DOUBLESTRINGPTR_STRUCT() = default;
    DOUBLESTRINGPTR_STRUCT(LPCSTR first, LPCSTR second, DWORD value)
        : m_first(first), m_second(second), m_value(value) {}

    CString m_first;
    CString m_second;
    DWORD m_value = 0;
};

using CDoubleStringList = CList<DOUBLESTRING_STRUCT, DOUBLESTRING_STRUCT&>;
using CTripleStringList = CList<TRIPLESTRING_STRUCT, TRIPLESTRING_STRUCT&>;

// Sorted ascending by the first text (byFirst) or the second, exactly or ignoring case; answers 0.
int SortStringPairList(CDoubleStringList& list, BOOL byFirst, BOOL caseSensitive);
// Reorders both arrays so that the keys ascend; arrays of different size are left alone.
void SortParallelStringArrays(CStringArray& keys, CStringArray& values, BOOL caseSensitive);
BOOL SamePairSequence(const CDoubleStringList& a, const CDoubleStringList& b);
BOOL ContainsStringTriple(const CTripleStringList& list, const TRIPLESTRING_STRUCT& triple);
// Appends the triples found only in b and only in a; the out lists are not emptied first.
void CompareTripleLists(const CTripleStringList& a, const CTripleStringList& b, CTripleStringList& onlyInB,
                        CTripleStringList& onlyInA);
