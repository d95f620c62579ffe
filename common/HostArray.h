#pragma once
// The one writer of host arrays: a VARIANT tagged VT_ARRAY with the element kind over a new
// one-dimensional SAFEARRAY of VARIANTs, lower bound 0.
#include "platform/com/Com.h"

// Runs fill(element, index) over the first `count` elements of a new array of `size` elements
// (the rest stay VT_EMPTY), each tagged `kind`, then tags the target and hands it the array. The
// target is only written at the end: when the array cannot be made, or fill throws (a text
// conversion without memory), it stays as it was and nothing leaks.
template <class Fill> void WriteHostArray(ULONG size, ULONG count, VARTYPE kind, VARIANT* target, Fill fill) {
    SAFEARRAYBOUND bound{size, 0};
    SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, 1, &bound);
    if (!psa) return;
    VARIANT* elems = nullptr;
    SafeArrayAccessData(psa, reinterpret_cast<void**>(&elems));
    try {
        for (ULONG i = 0; i < count && i < size; ++i) {
            elems[i].vt = kind;
            fill(elems[i], i);
        }
    } catch (...) {
        SafeArrayUnaccessData(psa);
        SafeArrayDestroy(psa);
        throw;
    }
    SafeArrayUnaccessData(psa);
    target->vt = static_cast<VARTYPE>(VT_ARRAY | kind);
    target->parray = psa;
}
