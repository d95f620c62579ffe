#pragma once
// Lists that cross the host boundary: a VARIANT tagged VT_ARRAY with the element kind, over a
// one-dimensional SAFEARRAY of VARIANTs (lower bound 0), each element holding one item.
#include "platform/afx/Coll.h"
#include "platform/com/Com.h"

class CUintList : public CList<UINT, UINT> {};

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
};
