#pragma once
// The generic communications component: one object, made when the library loads and gone when it
// unloads, that a host reaches only through the library's QueryInterface export.
#include "platform/com/Com.h"

inline constexpr CLSID CLSID_CommsInterface = platform::GuidOf("{6E1E375C-68BE-4145-B51D-9714DAD3CFE9}");

class CommsInterface final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    // The host never owns the object: nothing is counted, nothing is freed.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
};

extern CommsInterface g_commsInterface;
