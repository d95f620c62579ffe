#include "platform/com/SafeArray.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/com/Variant.h"

namespace {

// The element type lives in front of the descriptor, where the caller never looks.
struct ArrayBlock {
    VARTYPE vt;
    SAFEARRAY sa;
};

ArrayBlock* BlockOf(SAFEARRAY* psa) {
    return reinterpret_cast<ArrayBlock*>(reinterpret_cast<char*>(psa) - offsetof(ArrayBlock, sa));
}

ULONG ElementSize(VARTYPE vt) {
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
        return 8;
    case VT_BSTR:
        return sizeof(BSTR);
    case VT_UNKNOWN:
        return sizeof(IUnknown*);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

// The element's address for a one-dimensional index, or null when the index lies outside.
void* ElementAt(SAFEARRAY* psa, LONG index) {
    LONG lb = psa->rgsabound[0].lLbound;
    if (index < lb) return nullptr;
    auto offset = static_cast<ULONGLONG>(static_cast<LONGLONG>(index) - lb);
    if (offset >= psa->rgsabound[0].cElements) return nullptr;
    return static_cast<char*>(psa->pvData) + offset * psa->cbElements;
}

void ClearElement(VARTYPE vt, void* element) {
    if (vt == VT_BSTR) {
        SysFreeString(*static_cast<BSTR*>(element));
        *static_cast<BSTR*>(element) = nullptr;
    } else if (vt == VT_VARIANT) {
        VariantClear(static_cast<VARIANT*>(element));
    } else if (vt == VT_UNKNOWN) {
        auto** p = static_cast<IUnknown**>(element);
        if (*p) (*p)->Release();
        *p = nullptr;
    }
}

} // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* bounds) {
    if (cDims != 1 || !bounds) return nullptr;
    ULONG size = ElementSize(vt);
    if (size == 0) return nullptr;
    ULONG count = bounds[0].cElements;
    if (count > 0x7FFFFFF0u / size) return nullptr;
    auto* block = static_cast<ArrayBlock*>(std::calloc(1, sizeof(ArrayBlock)));
    if (!block) return nullptr;
    void* data = std::calloc(count ? count : 1, size);
    if (!data) {
        std::free(block);
        return nullptr;
    }
    block->vt = vt;
    SAFEARRAY* psa = &block->sa;
    psa->cDims = 1;
    psa->fFeatures = FADF_HAVEVARTYPE | (vt == VT_BSTR      ? FADF_BSTR
                                         : vt == VT_VARIANT ? FADF_VARIANT
                                         : vt == VT_UNKNOWN ? FADF_UNKNOWN
                                                            : 0);
    psa->cbElements = size;
    psa->pvData = data;
    psa->rgsabound[0] = bounds[0];
    return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
    SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
    if (!psa) return S_OK;
    if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
    ArrayBlock* block = BlockOf(psa);
    for (ULONG i = 0; i < psa->rgsabound[0].cElements; ++i)
        ClearElement(block->vt, static_cast<char*>(psa->pvData) + size_t(i) * psa->cbElements);
    std::free(psa->pvData);
    std::free(block);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* indices, void* value) {
    if (!psa || !indices || !value) return E_INVALIDARG;
    void* element = ElementAt(psa, indices[0]);
    if (!element) return DISP_E_BADINDEX;
    VARTYPE vt = BlockOf(psa)->vt;
    if (vt == VT_BSTR) {
        BSTR src = *static_cast<BSTR*>(element);
        BSTR copy = src ? SysAllocStringLen(src, SysStringLen(src)) : nullptr;
        if (src && !copy) return E_OUTOFMEMORY;
        *static_cast<BSTR*>(value) = copy;
    } else if (vt == VT_VARIANT) {
        auto* out = static_cast<VARIANT*>(value);
        VariantInit(out);
        return VariantCopy(out, static_cast<VARIANT*>(element));
    } else if (vt == VT_UNKNOWN) {
        IUnknown* p = *static_cast<IUnknown**>(element);
        if (p) p->AddRef();
        *static_cast<IUnknown**>(value) = p;
    } else {
        std::memcpy(value, element, psa->cbElements);
    }
    return S_OK;
}

// As on Windows, a BSTR or IUnknown element is passed as the value itself, every other kind as a
// pointer to the value.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* indices, void* value) {
    if (!psa || !indices) return E_INVALIDARG;
    void* element = ElementAt(psa, indices[0]);
    if (!element) return DISP_E_BADINDEX;
    if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
    VARTYPE vt = BlockOf(psa)->vt;
    if (vt == VT_BSTR) {
        auto src = static_cast<BSTR>(value);
        BSTR copy = src ? SysAllocStringLen(src, SysStringLen(src)) : nullptr;
        if (src && !copy) return E_OUTOFMEMORY;
        ClearElement(vt, element);
        *static_cast<BSTR*>(element) = copy;
    } else if (vt == VT_VARIANT) {
        if (!value) return E_INVALIDARG;
        return VariantCopy(static_cast<VARIANT*>(element), static_cast<VARIANT*>(value));
    } else if (vt == VT_UNKNOWN) {
        auto* p = static_cast<IUnknown*>(value);
        if (p) p->AddRef();
        ClearElement(vt, element);
        *static_cast<IUnknown**>(element) = p;
    } else {
        if (!value) return E_INVALIDARG;
        std::memcpy(element, value, psa->cbElements);
    }
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT dim, LONG* bound) {
    if (!psa || !bound) return E_INVALIDARG;
    if (dim != 1) return DISP_E_BADINDEX;
    *bound = psa->rgsabound[0].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT dim, LONG* bound) {
    if (!psa || !bound) return E_INVALIDARG;
    if (dim != 1) return DISP_E_BADINDEX;
    *bound =
        static_cast<LONG>(psa->rgsabound[0].lLbound + static_cast<LONGLONG>(psa->rgsabound[0].cElements) - 1);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) {
    return psa ? psa->cDims : 0;
}
UINT SafeArrayGetElemsize(SAFEARRAY* psa) {
    return psa ? psa->cbElements : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* vt) {
    if (!psa || !vt) return E_INVALIDARG;
    *vt = BlockOf(psa)->vt;
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks == 0) return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** data) {
    if (!psa || !data) return E_INVALIDARG;
    SafeArrayLock(psa);
    *data = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) {
    return SafeArrayUnlock(psa);
}
