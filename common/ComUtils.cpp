#include "common/ComUtils.h"

#include <vector>

#include "common/HostArray.h"

namespace {

template <class Fill> void WriteArray(ULONG n, VARTYPE kind, VARIANT* target, Fill fill) {
    WriteHostArray(n, n, kind, target, fill);
}

// Calls read(element) for each element of a source of the expected kind.
template <class Read> bool ReadArray(const VARIANT* source, VARTYPE kind, Read read) {
    if (!source || source->vt == VT_EMPTY || source->vt != (VT_ARRAY | kind) || !source->parray) return false;
    SAFEARRAY* psa = source->parray;
    ULONG n = psa->rgsabound[0].cElements;
    VARIANT* elems = nullptr;
    SafeArrayAccessData(psa, reinterpret_cast<void**>(&elems));
    for (ULONG i = 0; i < n; ++i)
        read(elems[i]);
    SafeArrayUnaccessData(psa);
    return true;
}

BSTR ToBstr(const CString& text) {
    return _com_util::ConvertStringToBSTR(text);
}
CString FromBstr(BSTR b) {
    return CString(platform::BstrToAnsi(b));
}

} // namespace

void CComUtils::VariantToUIntArray(const VARIANT* source, CArray<UINT, UINT>* target) {
    if (!target) return;
    ReadArray(source, VT_UINT, [&](const VARIANT& v) { target->Add(v.uintVal); });
}

void CComUtils::VariantToDWordArray(const VARIANT* source, CDWordArray* target) {
    CArray<UINT, UINT> values;
    VariantToUIntArray(source, &values);
    for (int i = 0; i < values.GetSize(); ++i)
        target->Add(values[i]);
}

void CComUtils::VariantToUIntList(const VARIANT* source, CList<UINT, UINT>* target) {
    if (target) VariantToUIntList(source, *target);
}

void CComUtils::VariantToUIntList(const VARIANT* source, CList<UINT, UINT>& target) {
    ReadArray(source, VT_UINT, [&](const VARIANT& v) { target.AddTail(v.uintVal); });
}

void CComUtils::VariantToStringList(const VARIANT* source, CStringList* target) {
    if (target) VariantToStringList(source, *target);
}

void CComUtils::VariantToStringList(const VARIANT* source, CStringList& target) {
    ReadArray(source, VT_BSTR, [&](const VARIANT& v) { target.AddTail(FromBstr(v.bstrVal)); });
}

void CComUtils::VariantToStringListEx(const VARIANT* source, CStringList* target) {
    VariantToStringList(source, *target);
}

void CComUtils::VariantToStringArray(const VARIANT* source, CStringArray* target) {
    if (!target || !source || source->vt != (VT_ARRAY | VT_BSTR) || !source->parray) return;
    target->SetSize(static_cast<int>(source->parray->rgsabound[0].cElements));
    int i = 0;
    ReadArray(source, VT_BSTR, [&](const VARIANT& v) { target->SetAt(i++, FromBstr(v.bstrVal)); });
}

void CComUtils::VariantToByteArray(const VARIANT* source, CByteArray* target) {
    ReadArray(source, VT_UI1, [&](const VARIANT& v) { target->Add(v.bVal); });
}

void CComUtils::VariantToByteBuffer(const VARIANT* source, BYTE** buffer, int* length) {
    std::vector<BYTE> bytes;
    if (!ReadArray(source, VT_UI1, [&](const VARIANT& v) { bytes.push_back(v.bVal); })) return;
    *length = static_cast<int>(bytes.size());
    *buffer = new BYTE[bytes.size() ? bytes.size() : 1];
    for (size_t i = 0; i < bytes.size(); ++i)
        (*buffer)[i] = bytes[i];
}

void CComUtils::VariantToLongArray(const VARIANT* source, CArray<LONG, LONG>* target) {
    ReadArray(source, VT_I4, [&](const VARIANT& v) { target->Add(v.lVal); });
}

void CComUtils::StringListToVariant(const CStringList* source, VARIANT* target) {
    POSITION pos = source->GetHeadPosition();
    WriteArray(static_cast<ULONG>(source->GetCount()), VT_BSTR, target,
               [&](VARIANT& e, ULONG) { e.bstrVal = ToBstr(source->GetNext(pos)); });
}

void CComUtils::StringListToVariantEx(const CStringList* source, VARIANT* target) {
    StringListToVariant(source, target);
}

void CComUtils::StringArrayToVariant(const CStringArray* source, VARIANT* target) {
    WriteArray(static_cast<ULONG>(source->GetSize()), VT_BSTR, target,
               [&](VARIANT& e, ULONG i) { e.bstrVal = ToBstr(source->GetAt(static_cast<int>(i))); });
}

void CComUtils::UIntArrayToVariant(const CArray<UINT, UINT>* source, VARIANT* target) {
    WriteArray(static_cast<ULONG>(source->GetSize()), VT_UINT, target,
               [&](VARIANT& e, ULONG i) { e.uintVal = source->GetAt(static_cast<int>(i)); });
}

void CComUtils::DWordArrayToVariant(const CDWordArray* source, VARIANT* target) {
    CArray<UINT, UINT> values;
    for (int i = 0; i < source->GetSize(); ++i)
        values.Add(source->GetAt(i));
    UIntArrayToVariant(&values, target);
}

void CComUtils::UIntListToVariant(const CList<UINT, UINT>* source, VARIANT* target) {
    VariantInit(target);
    POSITION pos = source->GetHeadPosition();
    WriteArray(static_cast<ULONG>(source->GetCount()), VT_UINT, target,
               [&](VARIANT& e, ULONG) { e.uintVal = source->GetNext(pos); });
}

void CComUtils::ByteArrayToVariant(const CByteArray* source, VARIANT* target) {
    WriteArray(static_cast<ULONG>(source->GetSize()), VT_UI1, target,
               [&](VARIANT& e, ULONG i) { e.bVal = source->GetAt(static_cast<int>(i)); });
}

void CComUtils::ByteBufferToVariant(const BYTE* data, UINT length, VARIANT* target) {
    WriteArray(length, VT_UI1, target, [&](VARIANT& e, ULONG i) { e.bVal = data[i]; });
}

void CComUtils::LongArrayToVariant(const CArray<LONG, LONG>* source, VARIANT* target) {
    WriteArray(static_cast<ULONG>(source->GetSize()), VT_I4, target,
               [&](VARIANT& e, ULONG i) { e.lVal = source->GetAt(static_cast<int>(i)); });
}

void CComUtils::MultiStringToStringArray(BSTR items, CStringArray* target) {
    target->SetSize(0);
    CString current;
    UINT n = SysStringLen(items);
    for (UINT i = 0; i < n; ++i) {
        if (items[i]) {
            current += static_cast<char>(items[i] & 0xFF);
        } else if (!current.IsEmpty()) {
            target->Add(current);
            current.Empty();
        }
    }
    if (!current.IsEmpty()) target->Add(current);
}
