#pragma once
// The notification sinks that clients hand to the component's advise registry; the broadcaster
// calls them by slot. Texts are BSTRs the broadcaster owns; the cookie is the entry's client cookie.
#include "platform/ide/Host.h"

struct IZAdviseSink : public IUnknown {
    /*   3 */ virtual HRESULT Slot3(BSTR text, DWORD cookie) = 0;
    /*   4 */ virtual HRESULT Slot4(BSTR text, DWORD cookie) = 0;
    /*   5 */ virtual HRESULT Slot5(BSTR text, DWORD cookie, int v1, int v2) = 0;
    /*   6 */ virtual HRESULT Slot6(BSTR text, DWORD cookie, int v1, int v2) = 0;
    /*   7 */ virtual HRESULT Slot7(BSTR text, DWORD cookie, int v1, int v2) = 0;
    /*   8 */ virtual HRESULT Slot8(BSTR text, DWORD cookie, int v1, int v2, int v3, int v4, int v5) = 0;
    /*   9 */ virtual HRESULT Slot9(DWORD cookie, int value) = 0;
    /*  10 */ virtual HRESULT Slot10(BSTR text, DWORD cookie, int value) = 0;
    /*  11 */ virtual HRESULT Slot11(DWORD cookie, int value) = 0;
    /*  12 */ virtual HRESULT Slot12(BSTR text, DWORD cookie, int value) = 0;
    /*  13 */ virtual HRESULT Slot13(int a, int b, DWORD cookie, VARIANT* first, VARIANT* second, int* count) = 0;
    /*  14 */ virtual HRESULT Slot14(int v1, BSTR text, DWORD cookie, int v2) = 0;
    /*  15 */ virtual HRESULT Slot15(BSTR* answer, int v1, BSTR text, DWORD cookie, int v2) = 0;
    /*  16 */ virtual HRESULT Slot16(int* first, int* second, BSTR text, DWORD cookie, int value) = 0;
    /*  17 */ virtual HRESULT Slot17(DWORD* cookie, BSTR* answer, int value) = 0;

protected:
    ~IZAdviseSink() = default;
};
