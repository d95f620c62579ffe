#pragma once
// Lists of heap-allocated string records in the host's text lists: four-text records, whose wire
// order is third, second, fourth, first, and records of two texts and a number.
#include "common/StringRecords.h"
#include "platform/com/Com.h"

struct STRINGPAIRNUMBER_STRUCT {
    STRINGPAIRNUMBER_STRUCT(LPCSTR text1, LPCSTR text2, int number) : m_text1(text1), m_text2(text2), m_number(number) {}
    CString m_text1;
    CString m_text2;
    int m_number;
};

struct STRINGPAIR_STRUCT {
    CString m_text1;
    CString m_text2;
};

// The lists hold records made with new; the lists do not delete them.
using CQuadStringPtrList = CList<QUADSTRING_STRUCT*, QUADSTRING_STRUCT*>;
using CStringPairNumberPtrList = CList<STRINGPAIRNUMBER_STRUCT*, STRINGPAIRNUMBER_STRUCT*>;

void QuadStringListToVariant(const CQuadStringPtrList& list, VARIANT* target);
// Appends; only a text list whose count is a multiple of 4 is read.
void VariantToQuadStringList(const VARIANT* source, CQuadStringPtrList& target);
bool QuadStringListsEqual(const CQuadStringPtrList& a, const CQuadStringPtrList& b);
void StringPairNumberListToVariant(const CStringPairNumberPtrList& list, VARIANT* target);
// Appends; only a text list whose count is a multiple of 3 is read; numbers are read with atoi.
void VariantToStringPairNumberList(const VARIANT* source, CStringPairNumberPtrList& target);
bool StringPairNumberListsEqual(const CStringPairNumberPtrList& a, const CStringPairNumberPtrList& b);
