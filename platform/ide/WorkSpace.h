#pragma once
// The workspace client interfaces that a component advises.
#include "platform/com/Com.h"

// Workspace, project and session notifications. Arguments are pointer-sized words where the host
// passes texts, numbers or pointers alike.
inline constexpr IID IID_IZWorkSpaceClient = platform::GuidOf("{56836F34-D734-11D4-BE83-00C04F794B59}");
struct IZWorkSpaceClient : public IUnknown {
    /*   3 */ virtual HRESULT GetErrorText(HRESULT code, BSTR* text) = 0;
    /*   4 */ virtual HRESULT Notify4(DWORD_PTR a1) = 0;
    /*   5 */ virtual HRESULT Notify5(DWORD_PTR a1) = 0;
    /*   6 */ virtual HRESULT Notify6(DWORD_PTR a1) = 0;
    /*   7 */ virtual HRESULT Notify7(DWORD_PTR a1) = 0;
    /*   8 */ virtual HRESULT Notify8(DWORD_PTR a1) = 0;
    /*   9 */ virtual HRESULT Notify9(DWORD_PTR a1) = 0;
    /*  10 */ virtual HRESULT Notify10() = 0;
    /*  11 */ virtual HRESULT Notify11(DWORD_PTR a1) = 0;
    /*  12 */ virtual HRESULT Notify12() = 0;
    /*  13 */ virtual HRESULT Notify13(DWORD_PTR a1) = 0;
    /*  14 */ virtual HRESULT Notify14(DWORD_PTR a1, LONG* result) = 0;
    /*  15 */ virtual HRESULT Notify15(DWORD_PTR a1, DWORD_PTR a2) = 0;
    /*  16 */ virtual HRESULT Notify16(DWORD_PTR a1, DWORD_PTR a2) = 0;
    /*  17 */ virtual HRESULT Notify17(DWORD_PTR a1, DWORD_PTR a2) = 0;
    /*  18 */ virtual HRESULT Notify18(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3) = 0;
    /*  19 */ virtual HRESULT Notify19(DWORD_PTR a1, DWORD_PTR a2) = 0;
    /*  20 */ virtual HRESULT Notify20(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3) = 0;
    /*  21 */ virtual HRESULT Notify21(DWORD_PTR a1, DWORD_PTR a2) = 0;
    /*  22 */ virtual HRESULT Notify22(DWORD_PTR a1, DWORD_PTR a2) = 0;
    /*  23 */ virtual HRESULT Notify23(DWORD_PTR a1, DWORD_PTR a2) = 0;
    /*  24 */ virtual HRESULT Notify24(DWORD_PTR a1, DWORD_PTR a2) = 0;
    /*  25 */ virtual HRESULT Notify25(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4) = 0;
    /*  26 */ virtual HRESULT Notify26(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3) = 0;
    /*  27 */ virtual HRESULT CanChange27(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3) = 0;
    /*  28 */ virtual HRESULT CanChange28(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3) = 0;
    /*  29 */ virtual HRESULT Notify29(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3) = 0;
    /*  30 */ virtual HRESULT Notify30(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3) = 0;
    /*  31 */ virtual HRESULT Notify31(DWORD_PTR a1, DWORD_PTR a2) = 0;
    /*  32 */ virtual HRESULT Notify32(DWORD_PTR a1, DWORD_PTR a2) = 0;
    /*  33 */ virtual HRESULT Notify33(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3) = 0;
    /*  34 */ virtual HRESULT Notify34(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3) = 0;
    /*  35 */ virtual HRESULT Notify35(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4) = 0;
    /*  36 */ virtual HRESULT Notify36(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4) = 0;
    /*  37 */ virtual HRESULT Notify37(DWORD_PTR a1, DWORD_PTR a2) = 0;
    /*  38 */ virtual HRESULT Notify38(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3) = 0;
    /*  39 */ virtual HRESULT Notify39(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4) = 0;

protected:
    ~IZWorkSpaceClient() = default;
};

inline constexpr IID IID_IZWorkSpaceClient2 = platform::GuidOf("{453547D2-008B-44A3-BDF4-48B86CBCFB44}");
struct IZWorkSpaceClient2 : public IZWorkSpaceClient {
    /*  40 */ virtual HRESULT Notify40(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3) = 0;
    /*  41 */ virtual HRESULT CanChange41(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4) = 0;
    /*  42 */ virtual HRESULT CanChange42(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4) = 0;
    /*  43 */ virtual HRESULT OpenSession(BSTR s1, BSTR s2, BSTR s3, BSTR s4) = 0;
    /*  44 */ virtual HRESULT LoadSession(BSTR s1, BSTR s2, BSTR s3, BSTR s4) = 0;
    /*  45 */ virtual HRESULT Notify45(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4) = 0;
    /*  46 */ virtual HRESULT Notify46(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4) = 0;
    /*  47 */ virtual HRESULT Notify47(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4) = 0;
    /*  48 */ virtual HRESULT SaveSession(BSTR s1, BSTR s2, BSTR s3) = 0;
    /*  49 */ virtual HRESULT GetConnectionState(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, LONG* state) = 0;

protected:
    ~IZWorkSpaceClient2() = default;
};
