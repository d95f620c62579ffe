#pragma once
// IUnknown with QueryInterface, AddRef and Release in slots 0 to 2. Interfaces are abstract classes
// whose virtual functions are declared in slot order; they have no virtual destructor, so that the
// slot numbers stay as the host counts them.
#include "platform/com/Guid.h"

#define STDMETHODCALLTYPE
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define STDMETHOD(name) virtual HRESULT STDMETHODCALLTYPE name
#define STDMETHOD_(type, name) virtual type STDMETHODCALLTYPE name
#define PURE = 0

inline constexpr IID IID_IUnknown = platform::GuidOf("{00000000-0000-0000-C000-000000000046}");

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;
