#pragma once
// Further server interfaces that a debugger target registers with the IDE.
#include <cstddef>

#include "platform/ide/Host.h"

// The target's address range.
inline constexpr IID IID_IZTMemoryRange = platform::GuidOf("{8B1C7AA0-2E92-11D5-A5D8-0000E2257DCD}");
struct IZTMemoryRange : public IUnknown {
    /*   3 */ virtual HRESULT GetRange(DWORD* low, DWORD* high) = 0;

protected:
    ~IZTMemoryRange() = default;
};

// Requests of the IDE to the target.
inline constexpr IID IID_IZTHostRequest = platform::GuidOf("{B3D78320-3975-11D5-A5D8-0000E2257DCD}");
struct IZTHostRequest : public IUnknown {
    /*   3 */ virtual HRESULT Request(BSTR text) = 0;
    /*   4 */ virtual HRESULT Slot4(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c) = 0;
    /*   5 */ virtual HRESULT Slot5(DWORD_PTR a, DWORD_PTR b) = 0;
    /*   6 */ virtual HRESULT Slot6(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c) = 0;

protected:
    ~IZTHostRequest() = default;
};

// An IDE interface the target answers with one method that accepts.
inline constexpr IID IID_IZTargetExtension = platform::GuidOf("{4584814B-9C48-4236-B962-FF6A99091A23}");
struct IZTargetExtension : public IUnknown {
    /*   3 */ virtual HRESULT Method3() = 0;

protected:
    ~IZTargetExtension() = default;
};

// The server the target registers as a stand-in for a service it does not offer.
inline constexpr IID IID_IZTargetStub = platform::GuidOf("{BCA5283E-5208-4B96-9778-8D9B41D3DB93}");
struct IZTargetStub : public IUnknown {
    /*   3 */ virtual HRESULT Method3() = 0;

protected:
    ~IZTargetStub() = default;
};

// The IDE's floating-point service; slot 7 takes the rounding control words.
inline constexpr IID IID_IZFloatModeService = platform::GuidOf("{C9F464CE-2D77-4CC6-B93B-34BD0D0D2E8C}");
struct IZFloatModeService : public IUnknown {
    /*   3 */ virtual HRESULT Slot3() { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT Slot4() { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT Slot5() { return E_NOTIMPL; }
    /*   6 */ virtual HRESULT Slot6() { return E_NOTIMPL; }
    /*   7 */ virtual HRESULT SetRounding(DWORD /*mask*/, DWORD /*value*/) { return E_NOTIMPL; }

protected:
    ~IZFloatModeService() = default;
};

// One software break as the break store describes it to the IDE's break views. The store owns the
// record and its texts; the field order is the IDE's, the text fields are pointer-sized.
struct BreakListItemInfo {
    DWORD index;         // position within its own kind list
    BYTE reserved1[8];   // 0
    DWORD cycle;         // cycle breaks: the cycle, else 0
    WORD enabled;        // 1 or 0
    WORD reserved2;      // 0
    DWORD key;           // address-keyed kinds: the key, else 0
    BSTR kindName;       // "BP", "BA", ...
    BSTR registerName;   // register breaks: an empty text, else null
    BSTR actionText;
};
static_assert(offsetof(BreakListItemInfo, key) == 20 && offsetof(BreakListItemInfo, kindName) == 24 &&
              offsetof(BreakListItemInfo, registerName) == 32 && offsetof(BreakListItemInfo, actionText) == 40);

// The IDE's break-list view reaches the target's software breaks through this face. Every method
// answers 0 for success and 10 for failure.
inline constexpr IID IID_IZBreakListClient = platform::GuidOf("{D52AD687-2196-4D88-B911-DA72B50E3830}");
struct IZBreakListClient : public IUnknown {
    /*   3 */ virtual HRESULT Slot3(DWORD /*value*/) { return 10; }
    // The item after the combined index `after` (-1: the first).
    /*   4 */ virtual HRESULT GetNextItem(int /*after*/, BreakListItemInfo** /*info*/) { return 10; }
    /*   5 */ virtual HRESULT EnableItem(int /*index*/, int /*state*/) { return 10; }
    /*   6 */ virtual HRESULT RemoveItem(int /*index*/) { return 10; }
    /*   7 */ virtual HRESULT CloseDataFile(int /*index*/) { return 10; }

protected:
    ~IZBreakListClient() = default;
};

// One record of the trace window as the IDE reads it: three 32-bit fields and the line's text.
struct TraceRecordFields {
    LONG index;
    DWORD address;
    DWORD codeFlag;
    BSTR text;
};

// The IDE's trace window takes its lines from the target's trace provider through this face.
inline constexpr IID IID_IZTraceProvider = platform::GuidOf("{2D3EC2C1-68B7-11D6-9A02-0010A4A64AC5}");
struct IZTraceProvider : public IUnknown {
    /*   3 */ virtual HRESULT GetNextRecord(DWORD /*unused*/, LONG /*index*/, DWORD /*unused*/,
                                            TraceRecordFields** /*record*/) = 0;
    /*   4 */ virtual HRESULT GetPreviousRecord(DWORD /*unused*/, LONG /*index*/, DWORD /*unused*/,
                                                TraceRecordFields** /*record*/) = 0;
    /*   5 */ virtual HRESULT Reserved5(DWORD /*unused*/, DWORD /*unused*/, VARIANT_BOOL* /*value*/) = 0;
    /*   6 */ virtual HRESULT Slot6(DWORD, DWORD) = 0;
    /*   7 */ virtual HRESULT Slot7(DWORD, DWORD) = 0;
    /*   8 */ virtual HRESULT Slot8(DWORD) = 0;
    /*   9 */ virtual HRESULT GetTitle(LONG* /*kind*/, BSTR* /*title*/) = 0;
    /*  10 */ virtual HRESULT Command(DWORD /*unused*/, LONG /*command*/) = 0;
    /*  11 */ virtual HRESULT GetColumnHeadings(DWORD /*unused*/, BSTR* /*headings*/) = 0;
    /*  12 */ virtual HRESULT GetCount(DWORD /*unused*/, LONG /*kind*/, DWORD /*unused*/, LONG* /*count*/) = 0;
    /*  13 */ virtual HRESULT Slot13(DWORD) = 0;
    /*  14 */ virtual HRESULT GetColumnAttribute(DWORD /*unused*/, DWORD /*column*/, LONG* /*attribute*/) = 0;

protected:
    ~IZTraceProvider() = default;
};

// How often the target sends its run-status tick, and within which bounds.
inline constexpr IID IID_IZTStatusTime = platform::GuidOf("{2D8BE1C0-E1D1-4D09-B1F9-B66924FDB188}");
struct IZTStatusTime : public IUnknown {
    /*   3 */ virtual HRESULT Reserved3(VARIANT_BOOL* value) = 0;
    /*   4 */ virtual HRESULT GetStatusTime(LONG* milliseconds) = 0;
    /*   5 */ virtual HRESULT GetStatusTimeRange(LONG* minimum, LONG* maximum) = 0;

protected:
    ~IZTStatusTime() = default;
};

// Target memory read while the user program runs.
inline constexpr IID IID_IZTMemoryRead = platform::GuidOf("{F84617B4-2F47-451C-9A8D-776DC4EBAA49}");
struct IZTMemoryRead : public IUnknown {
    /*   3 */ virtual HRESULT CheckRange(DWORD start, DWORD length, BOOL* valid) = 0;
    /*   4 */ virtual HRESULT ReadMemory(DWORD start, DWORD length, BYTE* buffer) = 0;

protected:
    ~IZTMemoryRead() = default;
};
