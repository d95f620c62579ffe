#pragma once
// The interfaces of a debugger target that the IDE calls.
#include "platform/ide/Host.h"

// The debugger target as the IDE drives it.
inline constexpr IID IID_IZTarget = platform::GuidOf("{A8495749-DE13-11D3-8AF5-00AA0026624A}");
struct IZTarget : public IUnknown {
    /*   3 */ virtual HRESULT Initialize(BSTR targetName) = 0;
    /*   4 */ virtual HRESULT Exit() = 0;
    /*   5 */ virtual HRESULT GetDescription(BSTR* description) = 0;
    /*   6 */ virtual HRESULT SetRegisterBuffer(LONG count, ULONGLONG* registers) = 0;
    /*   7 */ virtual HRESULT Reinitialize() = 0;

protected:
    ~IZTarget() = default;
};

inline constexpr IID IID_IZTIO = platform::GuidOf("{334E9580-FDD0-11D4-8BBC-CAC01E84A971}");
struct IZTIO : public IUnknown {
    /*   3 */ virtual HRESULT GetIOFilePath(BSTR* path) = 0;
    /*   4 */ virtual HRESULT GetIOFileFlags(LONG* flags) = 0;

protected:
    ~IZTIO() = default;
};

// A page of the IDE's status window.
inline constexpr IID IID_IZStatusClient = platform::GuidOf("{04DCBFF1-F50B-472B-BDD8-D6241664D89C}");
struct IZStatusClient : public IUnknown {
    /*   3 */ virtual HRESULT GetItemCount(GUID pageId, LONG* count) = 0;
    /*   4 */ virtual HRESULT GetItemText(GUID pageId, LONG index, BSTR* text) = 0;
    /*   5 */ virtual HRESULT GetPageInfo(GUID* pageId, BSTR* title, BSTR* header1, BSTR* header2,
                                          LONG* width1, LONG* width2) = 0;

protected:
    ~IZStatusClient() = default;
};

// Execution control of the target.
inline constexpr IID IID_IZTExec = platform::GuidOf("{7918D460-2394-11D5-8BBC-D502199CEF71}");
struct IZTExec : public IUnknown {
    /*   3 */ virtual HRESULT Reset() = 0;
    /*   4 */ virtual HRESULT Go() = 0;
    /*   5 */ virtual HRESULT StepInCount(LONG count, LONG mode) = 0;
    /*   6 */ virtual HRESULT StepOverCount(LONG count, LONG mode) = 0;
    /*   7 */ virtual HRESULT StepOutCount(LONG count, LONG mode) = 0;
    /*   8 */ virtual HRESULT StepIn() = 0;
    /*   9 */ virtual HRESULT StepOver() = 0;
    /*  10 */ virtual HRESULT StepOut() = 0;
    /*  11 */ virtual HRESULT Halt() = 0;
    /*  12 */ virtual HRESULT CanGo() = 0;
    /*  13 */ virtual HRESULT CanStep() = 0;
    /*  14 */ virtual HRESULT CanGoEx() = 0;
    /*  15 */ virtual HRESULT GetStatusText(BSTR* text) = 0;

protected:
    ~IZTExec() = default;
};

inline constexpr IID IID_IZTExec2 = platform::GuidOf("{3EC085E4-7492-4E12-BE0A-322DAD24A83D}");
struct IZTExec2 : public IZTExec {
    /*  16 */ virtual HRESULT ResetGo() = 0;
    /*  17 */ virtual HRESULT GoToAddresses(LONG flags, VARIANT* addresses, LONG count, LONG mode) = 0;

protected:
    ~IZTExec2() = default;
};

// Why a run or step stopped: the argument of the target's run-stopped event, so that the IDE shows
// the stop without reading the target's output.
enum RunStopReason : DWORD {
    kRunStopNone = 0,      // the request stopped nowhere of its own (refused before the target ran)
    kRunStopStepEnd = 1,   // a step ended as steps end (one instruction, a call stepped over, a return)
    kRunStopBreakpoint = 2, // a PC breakpoint or a go-to address
    kRunStopCondition = 3, // a break condition, an event or a full trace
    kRunStopHalt = 4,      // the halt (the break key)
    kRunStopTrigger = 5,   // an outside trigger
    kRunStopIllegal = 6,   // an instruction the processor does not know
    kRunStopReset = 7,     // the target was reset
    kRunStopError = 8,     // the target could not go on
};

// Memory servers; each extends the one before. Buffers are the IDE's, of the sizes the ranges and
// units give.
inline constexpr IID IID_IZTMemoryServer2 = platform::GuidOf("{3994E320-E972-11D5-8BC2-0004E2013C71}");
struct IZTMemoryServer2 : public IUnknown {
    /*   3 */ virtual HRESULT HasFeature1() = 0;
    /*   4 */ virtual HRESULT HasFeature2() = 0;
    /*   5 */ virtual HRESULT HasFeature3() = 0;
    /*   6 */ virtual HRESULT HasFeature4() = 0;
    /*   7 */ virtual HRESULT HasFeature5() = 0;
    /*   8 */ virtual HRESULT HasFeature6() = 0;
    /*   9 */ virtual HRESULT HasFeature7() = 0;
    /*  10 */ virtual HRESULT GetMappingCount(LONG* count) = 0;
    /*  11 */ virtual HRESULT GetMapping(LONG index, DWORD* start, DWORD* end, DWORD* attribute, DWORD* value,
                                         WORD* s1, WORD* s2, WORD* s3, WORD* s4) = 0;
    /*  12 */ virtual HRESULT GetMappingAt(DWORD address, DWORD* start, DWORD* end, DWORD* attribute,
                                           DWORD* value, WORD* s1, WORD* s2, WORD* s3, WORD* s4) = 0;
    /*  13 */ virtual HRESULT Slot13(DWORD a, DWORD b, DWORD c) = 0;
    /*  14 */ virtual HRESULT Slot14(DWORD a, DWORD b, DWORD c) = 0;
    /*  15 */ virtual HRESULT ReadMemory(DWORD start, DWORD end, LONG accessSize, BYTE* buffer) = 0;
    /*  16 */ virtual HRESULT WriteMemory(DWORD start, DWORD end, LONG accessSize, const BYTE* data) = 0;
    // Two units that differ go to the two unit buffers, the first range's address to address.
    /*  17 */ virtual HRESULT CompareMemory(DWORD start, DWORD end, DWORD secondStart, LONG accessSize,
                                            BYTE* firstUnit, BYTE* secondUnit, DWORD* address) = 0;
    // The last four words are not read by the component; they may carry the IDE's pointers.
    /*  18 */ virtual HRESULT CopyMemory(DWORD start, DWORD end, DWORD destination, LONG accessSize,
                                         DWORD_PTR unused1, DWORD_PTR unused2, DWORD_PTR unused3,
                                         DWORD_PTR unused4) = 0;
    /*  19 */ virtual HRESULT FillMemory(DWORD start, DWORD end, LONG accessSize, const BYTE* pattern) = 0;
    // Pattern and mask hold length bytes each, last byte first.
    /*  20 */ virtual HRESULT SearchMemory(DWORD start, DWORD end, LONG matchMode, LONG direction,
                                           LONG length, const BYTE* pattern, const BYTE* mask,
                                           DWORD* address) = 0;
    /*  21 */ virtual HRESULT Slot21(DWORD a, DWORD b, DWORD c) = 0;
    /*  22 */ virtual HRESULT Slot22(DWORD a, DWORD b) = 0;
    /*  23 */ virtual HRESULT Slot23() = 0;
    /*  24 */ virtual HRESULT NotifyDownload(VARIANT_BOOL downloading) = 0;
    /*  25 */ virtual HRESULT GetMaxTransferSize(LONG* size) = 0;

protected:
    ~IZTMemoryServer2() = default;
};

inline constexpr IID IID_IZTMemoryServer3 = platform::GuidOf("{CB360D46-76BE-433D-B2EE-88350087A15A}");
struct IZTMemoryServer3 : public IZTMemoryServer2 {
    /*  26 */ virtual HRESULT AddMapping(DWORD start, DWORD end, DWORD attribute, DWORD value, DWORD s1,
                                         DWORD s2, DWORD s3, DWORD s4) = 0;
    /*  27 */ virtual HRESULT RemoveMapping(LONG index) = 0;
    /*  28 */ virtual HRESULT SetMapping(LONG index, DWORD start, DWORD end, DWORD attribute, DWORD value,
                                         DWORD s1, DWORD s2, DWORD s3, DWORD s4) = 0;

protected:
    ~IZTMemoryServer3() = default;
};

inline constexpr IID IID_IZTMemoryServer4 = platform::GuidOf("{A03964D1-1510-4847-AB07-694BEB3CA3F6}");
struct IZTMemoryServer4 : public IZTMemoryServer3 {
    /*  29 */ virtual HRESULT SearchMemoryEx(DWORD start, DWORD end, LONG matchMode, LONG direction,
                                             LONG extended, LONG length, const BYTE* pattern,
                                             const BYTE* mask, DWORD* address) = 0;
    /*  30 */ virtual HRESULT Slot30(DWORD a, DWORD b, DWORD c, DWORD d) = 0;
    /*  31 */ virtual HRESULT Slot31(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e) = 0;
    /*  32 */ virtual HRESULT Slot32(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e) = 0;
    /*  33 */ virtual HRESULT IsAvailable() = 0;

protected:
    ~IZTMemoryServer4() = default;
};

inline constexpr IID IID_IZTPCBreakClient = platform::GuidOf("{62D44FE0-033C-11D5-8BBC-444553540000}");
struct IZTPCBreakClient : public IUnknown {
    /*   3 */ virtual HRESULT AddBreakpoint(DWORD address, GUID owner, BSTR name, LONG* cookie) = 0;
    /*   4 */ virtual HRESULT EnableBreakpoint(LONG index, VARIANT_BOOL enable) = 0;
    /*   5 */ virtual HRESULT IsBreakpointEnabled(LONG index, VARIANT_BOOL* enabled) = 0;
    /*   6 */ virtual HRESULT RemoveBreakpoint(LONG index) = 0;
    /*   7 */ virtual HRESULT GetBreakpointInfo(DWORD address, GUID* owner, BSTR* name, LONG* cookie) = 0;
    /*   8 */ virtual HRESULT FindBreakpoint(DWORD address, LONG* index) = 0;

protected:
    ~IZTPCBreakClient() = default;
};
