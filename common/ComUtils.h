#pragma once
// Lists that cross the host boundary: a VARIANT tagged VT_ARRAY with the element kind, over a
// one-dimensional SAFEARRAY of VARIANTs (lower bound 0), each element holding one item.
#include "platform/afx/Coll.h"
#include "platform/com/Com.h"

class CUintList : public CList<UINT, UINT> {};

struct DOUBLESTRING_STRUCT;
struct TRIPLESTRING_STRUCT;
struct QUADSTRING_STRUCT;
struct STRINGPTR_STRUCT;
struct DOUBLESTRINGPTR_STRUCT;
class CFileTime;
// A map of names to string maps (the caller owns the inner maps).
using CStringMapMap = CMap<CString, LPCSTR, CMapStringToString*, CMapStringToString*>;

class CComUtils {
public:
    CComUtils() {}
    virtual ~CComUtils() {}

    // Readers append to the collection; a source of another kind (or VT_EMPTY) leaves it unchanged.
    static void VariantToUIntArray(const VARIANT* source, CArray<UINT, UINT>* target);
    static void VariantToDWordArray(const VARIANT* source, CDWordArray* target);
    static void VariantToUIntList(const VARIANT* source, CList<UINT, UINT>* target);
    static void VariantToUIntList(const VARIANT* source, CList<UINT, UINT>& target);
    static void VariantToStringList(const VARIANT* source, CStringList* target);
    static void VariantToStringList(const VARIANT* source, CStringList& target);
    static void VariantToStringListEx(const VARIANT* source, CStringList* target);
    // Sets the target's size to the item count first.
    static void VariantToStringArray(const VARIANT* source, CStringArray* target);
    static void VariantToByteArray(const VARIANT* source, CByteArray* target);
    // A new block of *length bytes (delete[]), also for zero items.
    static void VariantToByteBuffer(const VARIANT* source, BYTE** buffer, int* length);
    static void VariantToLongArray(const VARIANT* source, CArray<LONG, LONG>* target);

    // Writers set the target without reading or clearing it; the caller owns the array. A text that
    // cannot be converted raises the COM error exception and leaves the target untouched.
    static void StringListToVariant(const CStringList* source, VARIANT* target);
    static void StringListToVariantEx(const CStringList* source, VARIANT* target);
    static void StringArrayToVariant(const CStringArray* source, VARIANT* target);
    static void UIntArrayToVariant(const CArray<UINT, UINT>* source, VARIANT* target);
    static void DWordArrayToVariant(const CDWordArray* source, VARIANT* target);
    static void UIntListToVariant(const CList<UINT, UINT>* source, VARIANT* target);
    static void ByteArrayToVariant(const CByteArray* source, VARIANT* target);
    static void ByteBufferToVariant(const BYTE* data, UINT length, VARIANT* target);
    static void LongArrayToVariant(const CArray<LONG, LONG>* source, VARIANT* target);

    // Splits at NUL characters over the BSTR's whole length; empty items are dropped; each
    // character contributes its low byte only.
    static void MultiStringToStringArray(BSTR items, CStringArray* target);

    // Record lists, string maps and file times as text lists (ComUtilsRecords.cpp): every field one
    // text, records back to back, numbers as "%d" and read with atoi. Readers append and leave the
    // target untouched for a count that does not fit the record.
    static void VariantToDoubleStringList(const VARIANT* source, CList<DOUBLESTRING_STRUCT, DOUBLESTRING_STRUCT&>& target);
    static void VariantToDoubleStringArray(const VARIANT* source, CArray<DOUBLESTRING_STRUCT, DOUBLESTRING_STRUCT&>& target);
    static void DoubleStringListToVariant(const CList<DOUBLESTRING_STRUCT, DOUBLESTRING_STRUCT&>& source, VARIANT* target);
    static void VariantToTripleStringList(const VARIANT* source, CList<TRIPLESTRING_STRUCT, TRIPLESTRING_STRUCT&>& target);
    static void VariantToTripleStringArray(const VARIANT* source, CArray<TRIPLESTRING_STRUCT, TRIPLESTRING_STRUCT&>& target);
    static void TripleStringListToVariant(const CList<TRIPLESTRING_STRUCT, TRIPLESTRING_STRUCT&>& source, VARIANT* target);
    static void TripleStringArrayToVariant(const CArray<TRIPLESTRING_STRUCT, TRIPLESTRING_STRUCT&>& source, VARIANT* target);
    static void VariantToQuadStringList(const VARIANT* source, CList<QUADSTRING_STRUCT, QUADSTRING_STRUCT&>& target);
    static void VariantToQuadStringArray(const VARIANT* source, CArray<QUADSTRING_STRUCT, QUADSTRING_STRUCT&>& target);
    static void QuadStringListToVariant(const CList<QUADSTRING_STRUCT, QUADSTRING_STRUCT&>& source, VARIANT* target);
    static void VariantToStringPtrList(const VARIANT* source, CList<STRINGPTR_STRUCT, STRINGPTR_STRUCT&>& target);
    static void StringPtrListToVariant(const CList<STRINGPTR_STRUCT, STRINGPTR_STRUCT&>& source, VARIANT* target);
    static void VariantToDoubleStringPtrList(const VARIANT* source,
                                             CList<DOUBLESTRINGPTR_STRUCT, DOUBLESTRINGPTR_STRUCT&>& target);
    static void DoubleStringPtrListToVariant(const CList<DOUBLESTRINGPTR_STRUCT, DOUBLESTRINGPTR_STRUCT&>& source,
                                             VARIANT* target);
    static void StringMapToVariant(const CMapStringToString& source, VARIANT* target);
    static void VariantToStringMap(const VARIANT* source, CMapStringToString& target);
    static void StringMapMapToVariant(const CStringMapMap& source, VARIANT* target);
    // A name already present gets the new map; the replaced one is left to the caller.
    static void VariantToStringMapMap(const VARIANT* source, CStringMapMap& target);
    static void FileTimeToVariant(const CFileTime& source, VARIANT* target);
    static void VariantToFileTime(const VARIANT* source, CFileTime& target);
};
