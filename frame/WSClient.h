/*
 * Gives two COM interfaces of different length one shared set of do-nothing answers. The template
 * derives from the face it is given and overrides the slots common to both; CWSClient is that
 * template on the shorter face, and CWSClient2 adds answers for the slots of the longer one. The
 * host's calls arrive through the face's virtual table and go to the derived class's override, or
 * else end here. No data is held, so these defaults depend on no order of calls.
 */
#pragma once
// Default workspace clients: every notification is accepted and ignored, so that a derived class
// overrides only what it needs. The derived class supplies QueryInterface, AddRef and Release.
#include "platform/ide/WorkSpace.h"

// The defaults of the slots both interfaces share (3 to 39). The virtual destructor comes after the
// face's last slot: slot 40 of CWSClient, slot 50 of CWSClient2.
template <class Face> class CWSClientDefaults : public Face {
public:
    // S_OK tells the caller that the output is valid, so it is set to null, which by BSTR
    // convention reads as an empty string and leaves nothing to free. A null pointer is accepted.
    HRESULT GetErrorText(HRESULT, BSTR* text) override {
        if (text) *text = nullptr;
        return S_OK;
    }
    // The number in a name is its slot. IUnknown takes 0 to 2 and GetErrorText 3, so this is slot
    // 4.
    HRESULT Notify4(DWORD_PTR) override { return S_OK; }
    HRESULT Notify5(DWORD_PTR) override { return S_OK; }
    HRESULT Notify6(DWORD_PTR) override { return S_OK; }
    HRESULT Notify7(DWORD_PTR) override { return S_OK; }
    HRESULT Notify8(DWORD_PTR) override { return S_OK; }
    HRESULT Notify9(DWORD_PTR) override { return S_OK; }
    HRESULT Notify10() override { return S_OK; }
    HRESULT Notify11(DWORD_PTR) override { return S_OK; }
    HRESULT Notify12() override { return S_OK; }
    HRESULT Notify13(DWORD_PTR) override { return S_OK; }
    // Reports 0 along with S_OK. An override that returns S_OK has to set the result too.
    HRESULT Notify14(DWORD_PTR, LONG* result) override {
        *result = 0;
        return S_OK;
    }
    HRESULT Notify15(DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify16(DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify17(DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify18(DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify19(DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify20(DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify21(DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify22(DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify23(DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify24(DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify25(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify26(DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    // The default answer is the same S_OK as for the notifications; a class that wants to answer
    // otherwise must override this method.
    HRESULT CanChange27(DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT CanChange28(DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify29(DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify30(DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify31(DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify32(DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify33(DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify34(DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify35(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify36(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify37(DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify38(DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify39(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    // Being virtual, it lets a delete through a pointer to this base run the derived class's
    // destructor as well.
    virtual ~CWSClientDefaults() {}
};

// Adds no members. A class derived from it still has to supply the three IUnknown methods before
// it can be created.
class CWSClient : public CWSClientDefaults<IZWorkSpaceClient> {};

// Serves IZWorkSpaceClient2, and so both ids with one face.
class CWSClient2 : public CWSClientDefaults<IZWorkSpaceClient2> {
public:
    HRESULT Notify40(DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT CanChange41(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT CanChange42(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    // The unnumbered methods take the slots between their neighbours: this one is 43 and
    // LoadSession 44, then SaveSession 48 and GetConnectionState 49. The strings come in by value
    // and stay the caller's to free.
    HRESULT OpenSession(BSTR, BSTR, BSTR, BSTR) override { return S_OK; }
    HRESULT LoadSession(BSTR, BSTR, BSTR, BSTR) override { return S_OK; }
    HRESULT Notify45(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify46(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT Notify47(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) override { return S_OK; }
    HRESULT SaveSession(BSTR, BSTR, BSTR) override { return S_OK; }
    // Reports state 0 to a caller that relies on the output after S_OK.
    HRESULT GetConnectionState(DWORD_PTR, DWORD_PTR, DWORD_PTR, LONG* state) override {
        *state = 0;
        return S_OK;
    }
};
