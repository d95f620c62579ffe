/*
 * Declares the binary contracts between the component and the IDE: interface ids, tables of
 * virtual methods, and the few plain types and constants that travel through them. Control runs in
 * both directions: the component finds a service by its id and calls it, while the breakpoint
 * window's table is implemented by the component and called from the IDE. Calls bind by position
 * in the table and not by name, so the order of the declarations and their parameter types must
 * stay as they are. The default bodies write nothing to their output parameters, so a caller has
 * to test the returned code before it reads a result. Results that belong together, such as a
 * cookie, an error code or an address info object, are obtained from one call and handed to a
 * later one.
 */
#pragma once
// The IDE's services that the component looks up.
#include "platform/ide/BreakWindowItem.h"
#include "platform/ide/Host.h"
#include "platform/ide/BreakWindowItem.h"

// The IDE's services, looked up with IZComponentHost::GetService. The component calls them by slot;
// every slot has a body answering E_NOTIMPL, so that a host overrides only what it serves.

// A list object that the component passes to a service, which adds one entry per result. It has no
// QueryInterface, AddRef or Release: its slots start at 0.
struct IZNameValueList {
    /*   0 */ virtual HRESULT GetName(BSTR* name) = 0;
    /*   1 */ virtual HRESULT GetValue(LONG* value) = 0;
    /*   2 */ virtual HRESULT AddItem(BSTR text, LONG value) = 0;
    /*   3 */ virtual HRESULT AddItem2(BSTR text, LONG value) = 0;

protected:
    // The destructor is protected so that nobody can delete a list through this pointer, and it is
    // not virtual because a virtual destructor would take up room in the table. Since there is no
    // reference count either, the object stays with the code that created it. That code must keep
    // it alive for the whole call it is passed to, and a service has no means to prolong its life
    // afterwards.
    ~IZNameValueList() = default;
};

// The text becomes a GUID in a constant expression, so the id is ready before any start-up code
// runs and does not depend on the order in which globals are initialised. With inline, the
// translation units that include this header share one object instead of each defining its own.
// The digits are the contract with the IDE: one changed digit asks for a different interface.
inline constexpr IID IID_IZErrorTextService = platform::GuidOf("{90EFE761-0B7C-11D6-8BC2-0004E2013C71}");
// The error code links the methods: AddErrorText takes a text and writes the code given to it,
// GetErrorText turns a code back into its text, and RemoveErrorText takes the same code, so
// whoever adds a text has to keep the code until it is removed. Do not confuse the HRESULT that
// AddErrorText returns, which tells whether the call worked, with the HRESULT it writes through
// its second parameter. The input and output swap roles between slots 3 and 4.
struct IZErrorTextService : public IUnknown {
    /*   3 */ virtual HRESULT GetErrorText(HRESULT /*code*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT AddErrorText(BSTR /*text*/, HRESULT* /*code*/) { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT Slot5() { return E_NOTIMPL; }
    /*   6 */ virtual HRESULT Slot6() { return E_NOTIMPL; }
    /*   7 */ virtual HRESULT RemoveErrorText(HRESULT /*code*/) { return E_NOTIMPL; }

protected:
    // Not virtual, so it adds no entry to the table, and protected, so that a holder of the
    // pointer has to end its use with Release instead of delete. The other interfaces here follow
    // the same pattern. Making one of these destructors public and virtual would change the table
    // that both sides have agreed on.
    ~IZErrorTextService() = default;
};

// Also what the settings and break code calls the host's expression service.
inline constexpr IID IID_IZDebuggerService = platform::GuidOf("{A8495743-DE13-11D3-8AF5-00AA0026624A}");
// Turns texts into numbers and numbers into texts for the component. Input texts must be real
// BSTRs, made for example with SysAllocString, because a BSTR carries its length in front of the
// characters and a plain wide literal does not. Under the COM rules the caller keeps ownership of
// the texts it passes in and frees the texts it gets back with SysFreeString. IZExpressionService
// offers similar work under another id and with int where this one has LONG, so the two pointers
// cannot stand in for each other.
struct IZDebuggerService : public IUnknown {
    /*   3 */ virtual HRESULT GetDefaultRadix(LONG* /*radix*/) { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT Slot4() { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT Slot5() { return E_NOTIMPL; }
    /*   6 */ virtual HRESULT EvaluateValue(BSTR /*text*/, LONG /*radix*/, DWORD* /*value*/) {
        // The radix decides how digits are read: the text "10" is ten in decimal and sixteen in
        // hexadecimal. A caller without a preference of its own can ask GetDefaultRadix first and
        // pass on the answer. The result is a DWORD, so a value above 0xFFFFFFFF does not fit and
        // needs one of the methods with a ULONGLONG output.
        return E_NOTIMPL;
    }
    /*   7 */ virtual HRESULT Slot7() { return E_NOTIMPL; }
    /*   8 */ virtual HRESULT Slot8() { return E_NOTIMPL; }
    /*   9 */ virtual HRESULT Slot9() { return E_NOTIMPL; }
    /*  10 */ virtual HRESULT Slot10() { return E_NOTIMPL; }
    /*  11 */ virtual HRESULT Slot11() { return E_NOTIMPL; }
    /*  12 */ virtual HRESULT Slot12() { return E_NOTIMPL; }
    /*  13 */ virtual HRESULT EvaluateValue(BSTR /*text*/, ULONGLONG* /*value*/) { return E_NOTIMPL; }
    /*  14 */ virtual HRESULT EvaluateValueInRadix(BSTR /*text*/, LONG /*radix*/, ULONGLONG* /*value*/) {
        // The output is eight bytes wide. Do not cast the address of a DWORD to fit this
        // parameter, since a host that fills in the full value would then write over the four
        // bytes behind it.
        return E_NOTIMPL;
    }
    /*  15 */ virtual HRESULT Slot15() { return E_NOTIMPL; }
    /*  16 */ virtual HRESULT Slot16() { return E_NOTIMPL; }
    /*  17 */ virtual HRESULT Slot17() { return E_NOTIMPL; }
    /*  18 */ virtual HRESULT Slot18() { return E_NOTIMPL; }
    /*  19 */ virtual HRESULT Slot19() { return E_NOTIMPL; }
    /*  20 */ virtual HRESULT Slot20() { return E_NOTIMPL; }
    /*  21 */ virtual HRESULT Slot21() { return E_NOTIMPL; }
    /*  22 */ virtual HRESULT Slot22() { return E_NOTIMPL; }
    /*  23 */ virtual HRESULT Slot23() { return E_NOTIMPL; }
    /*  24 */ virtual HRESULT Slot24() { return E_NOTIMPL; }
    /*  25 */ virtual HRESULT Slot25() { return E_NOTIMPL; }
    /*  26 */ virtual HRESULT Slot26() { return E_NOTIMPL; }
    /*  27 */ virtual HRESULT Slot27() { return E_NOTIMPL; }
    /*  28 */ virtual HRESULT Slot28() { return E_NOTIMPL; }
    /*  29 */ virtual HRESULT Slot29() { return E_NOTIMPL; }
    /*  30 */ virtual HRESULT Slot30() { return E_NOTIMPL; }
    /*  31 */ virtual HRESULT Slot31() { return E_NOTIMPL; }
    /*  32 */ virtual HRESULT Slot32() { return E_NOTIMPL; }
    /*  33 */ virtual HRESULT EvaluateSingle(BSTR /*text*/, float* /*value*/) { return E_NOTIMPL; }
    /*  34 */ virtual HRESULT EvaluateDouble(BSTR /*text*/, double* /*value*/) { return E_NOTIMPL; }
    /*  35 */ virtual HRESULT FormatSingle(float /*value*/, LONG /*radix*/, BSTR* /*text*/) {
        // Takes the four-byte float as it is. Passing the same number to FormatDouble would widen
        // it first: 0.1f becomes about 0.10000000149 as a double, and the extra digits could then
        // show up in the text.
        return E_NOTIMPL;
    }
    /*  36 */ virtual HRESULT FormatDouble(double /*value*/, LONG /*radix*/, BSTR* /*text*/) {
        // The text pointer is left untouched here, as in the other formatting methods. A caller
        // that frees the text after the call should therefore set it to null beforehand, because
        // SysFreeString accepts null but not an uninitialised pointer.
        return E_NOTIMPL;
    }

protected:
    ~IZDebuggerService() = default;
};

// Also what the break code calls the host's location service.
inline constexpr IID IID_IZSymbolService = platform::GuidOf("{DD4B2D8A-6AF5-45DF-8307-B9F67B48755B}");
// Maps between code addresses, source lines and symbols, in both directions. GetAddressInfo does
// not return the facts themselves but an object, typed as plain IUnknown, which has to be queried
// for IID_IZAddressInfo and released when done. LookupSymbol reports through the IZNameValueList
// that the caller supplies, so its results arrive as calls on that list while LookupSymbol is
// still running.
struct IZSymbolService : public IUnknown {
    /*   3 */ virtual HRESULT GetAddressInfo(DWORD /*address*/, IUnknown** /*info*/) { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT GetSourceLine(DWORD /*address*/, BSTR* /*file*/, DWORD* /*line*/) {
        // The line comes out as a DWORD here but goes in as a LONG in GetAddressOfLine and
        // GetLineAddress, so a round trip from address to line and back needs a conversion. The
        // file text is a new BSTR that the caller frees.
        return E_NOTIMPL;
    }
    /*   5 */ virtual HRESULT GetAddressOfLine(BSTR /*file*/, LONG /*line*/, DWORD* /*address*/) {
        // One file and line give one address here, whereas GetLineAddress in slot 9 answers two
        // for the same inputs. Choose by the number of outputs needed: the methods have similar
        // names but different parameter lists.
        return E_NOTIMPL;
    }
    /*   6 */ virtual HRESULT Slot6() { return E_NOTIMPL; }
    /*   7 */ virtual HRESULT LookupSymbol(IZNameValueList* /*list*/) { return E_NOTIMPL; }
    /*   8 */ virtual HRESULT Slot8() { return E_NOTIMPL; }
    /*   9 */ virtual HRESULT GetLineAddress(BSTR /*file*/, LONG /*line*/, DWORD* /*first*/,
                                             DWORD* /*second*/) {
        // Both addresses are outputs and both pointers have to be supplied. Nothing is written to
        // them on this path, so neither may be used unless the call succeeded.
        return E_NOTIMPL;
    }

protected:
    ~IZSymbolService() = default;
};

// This id, and not the name of the struct, decides which table the host returns. Comments
// elsewhere in this header use the words "expression service" for IZDebuggerService too, so check
// the id when following a call.
inline constexpr IID IID_IZExpressionService = platform::GuidOf("{AFFBE6B9-BD14-4950-BBD0-1EC28CC48800}");
// Evaluates and formats by operand width, with a separate slot for each kind of operand. The
// evaluating methods from slot 8 to 14 write a BYTE, WORD, DWORD or ULONGLONG, and the formatting
// ones from slot 25 to 28 take the same four widths, which slots 29 to 32 then repeat. Slot27 and
// FormatLong, for instance, have identical parameter lists, so the compiler cannot notice a call
// to the wrong one. Where the output is a void pointer, as in Slot6, it cannot check the size of
// the caller's variable either.
struct IZExpressionService : public IUnknown {
    /*   3 */ virtual HRESULT GetDefaultRadix(int* /*radix*/) { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT Slot4(int /*value*/) { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT EvaluateAddress(BSTR /*expression*/, DWORD* /*value*/) { return E_NOTIMPL; }
    /*   6 */ virtual HRESULT Slot6(BSTR /*expression*/, int /*radix*/, void* /*value*/) { return E_NOTIMPL; }
    /*   7 */ virtual HRESULT Slot7() { return E_NOTIMPL; }
    /*   8 */ virtual HRESULT EvaluateByte(BSTR /*expression*/, int /*radix*/, BYTE* /*value*/) {
        // The output is one byte, so the variable behind it must really be a BYTE. If a wider
        // variable were passed through a cast, its upper bytes would keep whatever they held
        // before the call.
        return E_NOTIMPL;
    }
    /*   9 */ virtual HRESULT Slot9() { return E_NOTIMPL; }
    /*  10 */ virtual HRESULT EvaluateWord(BSTR /*expression*/, int /*radix*/, WORD* /*value*/) {
        // Writes two bytes, the range 0 to 65535. A caller that later needs the value as a DWORD
        // should read it into a WORD first and widen the copy.
        return E_NOTIMPL;
    }
    /*  11 */ virtual HRESULT Slot11() { return E_NOTIMPL; }
    /*  12 */ virtual HRESULT EvaluateLong(BSTR /*expression*/, int /*radix*/, DWORD* /*value*/) {
        // The method is named for a long, but its output type is DWORD, so it is unsigned: a
        // result with all 32 bits set reads as 4294967295 and becomes -1 only when the caller
        // converts it to a signed type.
        return E_NOTIMPL;
    }
    /*  13 */ virtual HRESULT Slot13() { return E_NOTIMPL; }
    /*  14 */ virtual HRESULT EvaluateNumber(BSTR /*expression*/, int /*radix*/, ULONGLONG* /*value*/) {
        // The widest of the integer outputs with a declared type. Use it where 32 bits may not be
        // enough, and check the range before narrowing the result: 0x100000000 cut down to a DWORD
        // would silently become 0.
        return E_NOTIMPL;
    }
    /*  15 */ virtual HRESULT Slot15() { return E_NOTIMPL; }
    /*  16 */ virtual HRESULT Slot16(BSTR /*expression*/, int /*radix*/, void* /*value*/) {
        // The void pointer accepts the address of any object, so neither the type nor the size is
        // checked when a call is compiled. The same holds for Slot18, Slot20 and Slot22, whose
        // parameter lists are identical to this one.
        return E_NOTIMPL;
    }
    /*  17 */ virtual HRESULT Slot17() { return E_NOTIMPL; }
    /*  18 */ virtual HRESULT Slot18(BSTR /*expression*/, int /*radix*/, void* /*value*/) {
        return E_NOTIMPL;
    }
    /*  19 */ virtual HRESULT Slot19() { return E_NOTIMPL; }
    /*  20 */ virtual HRESULT Slot20(BSTR /*expression*/, int /*radix*/, void* /*value*/) {
        return E_NOTIMPL;
    }
    /*  21 */ virtual HRESULT Slot21() { return E_NOTIMPL; }
    /*  22 */ virtual HRESULT Slot22(BSTR /*expression*/, int /*radix*/, void* /*value*/) {
        return E_NOTIMPL;
    }
    /*  23 */ virtual HRESULT FormatAddress(DWORD /*address*/, int /*radix*/, VARIANT_BOOL /*flag*/,
                                            BSTR* /*text*/) {
        // The flag is a VARIANT_BOOL, a 16-bit value for which true is VARIANT_TRUE, that is -1
        // with all bits set. A C++ true converts to 1 without a compile error, and a receiver that
        // compares with VARIANT_TRUE would not recognise it, so pass the named constants.
        return E_NOTIMPL;
    }
    /*  24 */ virtual HRESULT Slot24() { return E_NOTIMPL; }
    /*  25 */ virtual HRESULT FormatByte(BYTE /*value*/, int /*radix*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*  26 */ virtual HRESULT FormatWord(WORD /*value*/, int /*radix*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*  27 */ virtual HRESULT Slot27(DWORD /*value*/, int /*radix*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*  28 */ virtual HRESULT Slot28(ULONGLONG /*value*/, int /*radix*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*  29 */ virtual HRESULT Slot29(BYTE /*value*/, int /*radix*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*  30 */ virtual HRESULT Slot30(WORD /*value*/, int /*radix*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*  31 */ virtual HRESULT FormatLong(DWORD /*value*/, int /*radix*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*  32 */ virtual HRESULT Slot32(ULONGLONG /*value*/, int /*radix*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*  33 */ virtual HRESULT EvaluateSingle(BSTR /*expression*/, float* /*value*/) { return E_NOTIMPL; }
    /*  34 */ virtual HRESULT EvaluateDouble(BSTR /*expression*/, double* /*value*/) { return E_NOTIMPL; }
    /*  35 */ virtual HRESULT FormatSingle(float /*value*/, int /*radix*/, BSTR* /*text*/) {
        // The radix is an int here and a LONG in IZDebuggerService. Both are 32 bits wide on
        // Windows, yet C++ treats them as different types, so an override copied from the other
        // interface would not replace this method.
        return E_NOTIMPL;
    }
    /*  36 */ virtual HRESULT FormatDouble(double /*value*/, int /*radix*/, BSTR* /*text*/) {
        // Shares its body with the other defaults: failure and an unwritten text. A caller that
        // wants to show something in any case needs its own fallback for the number.
        return E_NOTIMPL;
    }
    /*  37 */ virtual HRESULT FormatAddressEx(DWORD /*address*/, VARIANT_BOOL /*flag1*/,
                                              VARIANT_BOOL /*flag2*/, VARIANT_BOOL /*flag3*/,
                                              BSTR* /*text*/) {
        // Unlike FormatAddress this takes no radix, and it has three flags in a row. As the flags
        // have the same type, swapped arguments compile without complaint, so compare their order
        // with the declaration when changing a call.
        return E_NOTIMPL;
    }

protected:
    ~IZExpressionService() = default;
};

// Workspaces, projects and configurations, named by texts (inputs in the order workspace, project,
// configuration).
inline constexpr IID IID_IZProjectService = platform::GuidOf("{A538CBA2-D5B7-11D4-BE81-00C04F794B59}");
// A typical path asks for the current workspace, project and configuration and then passes those
// texts to a method that names or locates one of them. Mind the order: the three current-item
// methods stand in slots 10, 11 and 12 as configuration, project, workspace, which is the reverse
// of the order in which inputs are expected. As the inputs are all BSTRs, a swap is not caught at
// compile time and merely asks about something else.
struct IZProjectService : public IUnknown {
    /*   3 */ virtual HRESULT Slot3(BSTR /*a*/) { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT Slot4(BSTR /*a*/) { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT GetHostDirectory(BSTR* /*text*/) { return E_NOTIMPL; }
    /*   6 */ virtual HRESULT GetTempDirectory(BSTR* /*text*/) { return E_NOTIMPL; }
    /*   7 */ virtual HRESULT Slot7(BSTR* /*text*/) { return E_NOTIMPL; }
    /*   8 */ virtual HRESULT Slot8(BSTR* /*text*/) { return E_NOTIMPL; }
    /*   9 */ virtual HRESULT Slot9(BSTR* /*text*/) { return E_NOTIMPL; }
    /*  10 */ virtual HRESULT GetCurrentConfiguration(BSTR* /*text*/) { return E_NOTIMPL; }
    /*  11 */ virtual HRESULT GetCurrentProject(BSTR* /*text*/) { return E_NOTIMPL; }
    /*  12 */ virtual HRESULT GetCurrentWorkspace(BSTR* /*text*/) { return E_NOTIMPL; }
    /*  13 */ virtual HRESULT Slot13(BSTR* /*text*/) { return E_NOTIMPL; }
    /*  14 */ virtual HRESULT Slot14(BSTR* /*text*/) { return E_NOTIMPL; }
    /*  15 */ virtual HRESULT Slot15(BSTR* /*text*/) { return E_NOTIMPL; }
    /*  16 */ virtual HRESULT GetConfigurations(BSTR /*workspace*/, BSTR /*project*/, VARIANT* /*list*/) {
        // The list is returned in a VARIANT owned by the caller. Call VariantInit on it before the
        // call and VariantClear after it: this default leaves it as it was, and clearing an
        // uninitialised VARIANT could free memory that was never allocated.
        return E_NOTIMPL;
    }
    /*  17 */ virtual HRESULT Slot17(BSTR /*a*/, VARIANT* /*list*/) { return E_NOTIMPL; }
    /*  18 */ virtual HRESULT Slot18(VARIANT* /*list*/) { return E_NOTIMPL; }
    /*  19 */ virtual HRESULT GetConfigurationName(BSTR /*workspace*/, BSTR /*project*/,
                                                   BSTR /*configuration*/, BSTR* /*text*/) {
        // Needs the full path of three texts, because a configuration is identified within its
        // project and the project within its workspace. The methods for a project take two texts
        // and those for a workspace take one.
        return E_NOTIMPL;
    }
    /*  20 */ virtual HRESULT GetProjectName(BSTR /*workspace*/, BSTR /*project*/, BSTR* /*text*/) {
        return E_NOTIMPL;
    }
    /*  21 */ virtual HRESULT GetWorkspaceName(BSTR /*workspace*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*  22 */ virtual HRESULT GetConfigurationDirectory(BSTR /*workspace*/, BSTR /*project*/,
                                                        BSTR /*configuration*/, BSTR* /*text*/) {
        // Returns a text of its own and leaves the inputs with the caller, so four BSTRs may have
        // to be freed after one call: the three passed in and the result.
        return E_NOTIMPL;
    }
    /*  23 */ virtual HRESULT GetProjectDirectory(BSTR /*workspace*/, BSTR /*project*/, BSTR* /*text*/) {
        // The same parameter list as GetProjectName in slot 20 and as Slot27, so only the slot
        // decides whether a name or a directory comes back.
        return E_NOTIMPL;
    }
    /*  24 */ virtual HRESULT GetWorkspaceDirectory(BSTR /*workspace*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*  25 */ virtual HRESULT Slot25(BSTR /*a*/, BSTR /*b*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*  26 */ virtual HRESULT Slot26(BSTR /*a*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*  27 */ virtual HRESULT Slot27(BSTR /*workspace*/, BSTR /*project*/, BSTR* /*text*/) {
        return E_NOTIMPL;
    }
    /*  28 */ virtual HRESULT Slot28(BSTR /*a*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*  29 */ virtual HRESULT Slot29(BSTR /*a*/, BSTR /*b*/, BSTR* /*o1*/, BSTR* /*o2*/, BSTR* /*o3*/,
                                     BSTR* /*o4*/, BSTR* /*o5*/, BSTR* /*o6*/, BSTR* /*o7*/) {
        // Two texts go in and seven come out. The caller should set the seven pointers to null
        // first and free those that are not null afterwards, so that one cleanup path serves both
        // success and failure.
        return E_NOTIMPL;
    }
    /*  30 */ virtual HRESULT Slot30(BSTR /*a*/, BSTR /*b*/, BSTR* /*o1*/, BSTR* /*o2*/, BSTR* /*o3*/,
                                     BSTR* /*o4*/, BSTR* /*o5*/, BSTR* /*o6*/, BSTR* /*o7*/, BSTR* /*o8*/,
                                     LONG* /*n1*/, LONG* /*n2*/) {
        // Extends the shape of Slot29 by one more text and two numbers, which makes twelve
        // arguments in total. The numbers come last, after the eight output texts.
        return E_NOTIMPL;
    }
    /*  31 */ virtual HRESULT Slot31(BSTR /*a*/, BSTR* /*o1*/, BSTR* /*o2*/, BSTR* /*o3*/, BSTR* /*o4*/) {
        return E_NOTIMPL;
    }
    /*  32 */ virtual HRESULT Slot32(BSTR /*a*/, LONG* /*n*/) { return E_NOTIMPL; }
    /*  33 */ virtual HRESULT Slot33(LONG* /*n*/) { return E_NOTIMPL; }
    /*  34 */ virtual HRESULT Slot34() { return E_NOTIMPL; }
    /*  35 */ virtual HRESULT Slot35(LONG* /*n*/) { return E_NOTIMPL; }
    /*  36 */ virtual HRESULT Slot36(BSTR /*a*/, BSTR /*b*/, VARIANT* /*list*/) { return E_NOTIMPL; }
    /*  37 */ virtual HRESULT Slot37(BSTR /*a*/, DWORD* /*high*/, DWORD* /*low*/) { return E_NOTIMPL; }
    /*  38 */ virtual HRESULT Slot38(BSTR /*a*/, BSTR /*b*/, DWORD* /*high*/, DWORD* /*low*/) {
        // The high half comes before the low half, as in Slot37. When joining them, widen first
        // and shift afterwards: high 1 and low 2 give (1 << 32) | 2, which is 4294967298, while
        // shifting a plain DWORD by 32 has no defined result. The order is the opposite of the way
        // a ULONGLONG lies in memory on Windows.
        return E_NOTIMPL;
    }
    /*  39 */ virtual HRESULT Slot39(BSTR* /*text*/) { return E_NOTIMPL; }
    /*  40 */ virtual HRESULT Slot40(BSTR* /*text*/) { return E_NOTIMPL; }
    /*  41 */ virtual HRESULT Slot41(BSTR /*a*/, BSTR /*b*/, VARIANT* /*list*/) { return E_NOTIMPL; }
    /*  42 */ virtual HRESULT Slot42(BSTR /*a*/, BSTR /*b*/, BSTR /*c*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*  43 */ virtual HRESULT Slot43(BSTR /*a*/, BSTR /*b*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*  44 */ virtual HRESULT Slot44(BSTR* /*text*/) { return E_NOTIMPL; }
    /*  45 */ virtual HRESULT Slot45(BSTR /*a*/, BSTR* /*text*/) { return E_NOTIMPL; }
    /*  46 */ virtual HRESULT Slot46(BSTR /*a*/, BSTR /*b*/, BSTR* /*o1*/, BSTR* /*o2*/) { return E_NOTIMPL; }
    /*  47 */ virtual HRESULT Slot47(BSTR /*a*/, BSTR* /*o1*/, LONG /*v1*/, LONG /*v2*/, VARIANT* /*l1*/,
                                     VARIANT* /*l2*/, VARIANT* /*l3*/) {
        // Three lists come back next to a text, and each of the three VARIANTs needs its own
        // VariantInit and VariantClear. Slot48 has the same parameters except for the output text.
        return E_NOTIMPL;
    }
    /*  48 */ virtual HRESULT Slot48(BSTR /*a*/, LONG /*v1*/, LONG /*v2*/, VARIANT* /*l1*/, VARIANT* /*l2*/,
                                     VARIANT* /*l3*/) {
        return E_NOTIMPL;
    }

protected:
    ~IZProjectService() = default;
};

// The IDE's store of named text values under three scope names and a key. Reads answer S_OK only
// when the value exists.
inline constexpr IID IID_IZDataManager = platform::GuidOf("{0C6ED387-4E53-4FE4-B2C5-6D82B38A4046}");
// Four slots take a value in and four give one out, each under three names and a key: values go in
// through Slot11, Slot23, Slot129 and Slot136 and come out through Slot17, Slot29, Slot132 and
// Slot138. Within each group the parameter lists are identical, so the number is the only thing
// that tells them apart, and a call to the wrong one compiles. The slots without parameters have
// to stay, because they hold the later ones at their positions.
struct IZDataManager : public IUnknown {
    /*   3 */ virtual HRESULT Slot3() { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT Slot4() { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT Slot5() { return E_NOTIMPL; }
    /*   6 */ virtual HRESULT Slot6() { return E_NOTIMPL; }
    /*   7 */ virtual HRESULT Slot7() { return E_NOTIMPL; }
    /*   8 */ virtual HRESULT Slot8() { return E_NOTIMPL; }
    /*   9 */ virtual HRESULT Slot9() { return E_NOTIMPL; }
    /*  10 */ virtual HRESULT Slot10() { return E_NOTIMPL; }
    /*  11 */ virtual HRESULT Slot11(BSTR /*name1*/, BSTR /*name2*/, BSTR /*name3*/, BSTR /*key*/,
                                     BSTR /*value*/) {
        // All five arguments are input BSTRs, and the value comes last, after the key. Exchanging
        // key and value is not caught by the compiler and would address the store under the wrong
        // key.
        return E_NOTIMPL;
    }
    /*  12 */ virtual HRESULT Slot12() { return E_NOTIMPL; }
    /*  13 */ virtual HRESULT Slot13() { return E_NOTIMPL; }
    /*  14 */ virtual HRESULT Slot14() { return E_NOTIMPL; }
    /*  15 */ virtual HRESULT Slot15() { return E_NOTIMPL; }
    /*  16 */ virtual HRESULT Slot16() { return E_NOTIMPL; }
    /*  17 */ virtual HRESULT Slot17(BSTR /*name1*/, BSTR /*name2*/, BSTR /*name3*/, BSTR /*key*/,
                                     BSTR* /*value*/) {
        // The value is an output here, a BSTR pointer where Slot11 has a BSTR. A missing value and
        // a host that does not serve this slot both fail the test for S_OK, so the caller can fall
        // back to its own default in either case.
        return E_NOTIMPL;
    }
    /*  18 */ virtual HRESULT Slot18() { return E_NOTIMPL; }
    /*  19 */ virtual HRESULT Slot19() { return E_NOTIMPL; }
    /*  20 */ virtual HRESULT Slot20() { return E_NOTIMPL; }
    /*  21 */ virtual HRESULT Slot21() { return E_NOTIMPL; }
    /*  22 */ virtual HRESULT Slot22() { return E_NOTIMPL; }
    /*  23 */ virtual HRESULT Slot23(BSTR /*name1*/, BSTR /*name2*/, BSTR /*name3*/, BSTR /*key*/,
                                     BSTR /*value*/) {
        return E_NOTIMPL;
    }
    /*  24 */ virtual HRESULT Slot24() { return E_NOTIMPL; }
    /*  25 */ virtual HRESULT Slot25() { return E_NOTIMPL; }
    /*  26 */ virtual HRESULT Slot26() { return E_NOTIMPL; }
    /*  27 */ virtual HRESULT Slot27() { return E_NOTIMPL; }
    /*  28 */ virtual HRESULT Slot28() { return E_NOTIMPL; }
    /*  29 */ virtual HRESULT Slot29(BSTR /*name1*/, BSTR /*name2*/, BSTR /*name3*/, BSTR /*key*/,
                                     BSTR* /*value*/) {
        return E_NOTIMPL;
    }
    /*  30 */ virtual HRESULT Slot30() { return E_NOTIMPL; }
    /*  31 */ virtual HRESULT Slot31() { return E_NOTIMPL; }
    /*  32 */ virtual HRESULT Slot32() { return E_NOTIMPL; }
    /*  33 */ virtual HRESULT Slot33() { return E_NOTIMPL; }
    /*  34 */ virtual HRESULT Slot34() { return E_NOTIMPL; }
    /*  35 */ virtual HRESULT Slot35() { return E_NOTIMPL; }
    /*  36 */ virtual HRESULT Slot36() { return E_NOTIMPL; }
    /*  37 */ virtual HRESULT Slot37() { return E_NOTIMPL; }
    /*  38 */ virtual HRESULT Slot38() { return E_NOTIMPL; }
    /*  39 */ virtual HRESULT Slot39() { return E_NOTIMPL; }
    /*  40 */ virtual HRESULT Slot40() { return E_NOTIMPL; }
    /*  41 */ virtual HRESULT Slot41() { return E_NOTIMPL; }
    /*  42 */ virtual HRESULT Slot42() { return E_NOTIMPL; }
    /*  43 */ virtual HRESULT Slot43() { return E_NOTIMPL; }
    /*  44 */ virtual HRESULT Slot44() { return E_NOTIMPL; }
    /*  45 */ virtual HRESULT Slot45() { return E_NOTIMPL; }
    /*  46 */ virtual HRESULT Slot46() { return E_NOTIMPL; }
    /*  47 */ virtual HRESULT Slot47() { return E_NOTIMPL; }
    /*  48 */ virtual HRESULT Slot48() { return E_NOTIMPL; }
    /*  49 */ virtual HRESULT Slot49() { return E_NOTIMPL; }
    /*  50 */ virtual HRESULT Slot50() { return E_NOTIMPL; }
    /*  51 */ virtual HRESULT Slot51() { return E_NOTIMPL; }
    /*  52 */ virtual HRESULT Slot52() { return E_NOTIMPL; }
    /*  53 */ virtual HRESULT Slot53() { return E_NOTIMPL; }
    /*  54 */ virtual HRESULT Slot54() { return E_NOTIMPL; }
    /*  55 */ virtual HRESULT Slot55() { return E_NOTIMPL; }
    /*  56 */ virtual HRESULT Slot56() { return E_NOTIMPL; }
    /*  57 */ virtual HRESULT Slot57() { return E_NOTIMPL; }
    /*  58 */ virtual HRESULT Slot58() { return E_NOTIMPL; }
    /*  59 */ virtual HRESULT Slot59() { return E_NOTIMPL; }
    /*  60 */ virtual HRESULT Slot60() { return E_NOTIMPL; }
    /*  61 */ virtual HRESULT Slot61() { return E_NOTIMPL; }
    /*  62 */ virtual HRESULT Slot62() { return E_NOTIMPL; }
    /*  63 */ virtual HRESULT Slot63() { return E_NOTIMPL; }
    /*  64 */ virtual HRESULT Slot64() { return E_NOTIMPL; }
    /*  65 */ virtual HRESULT Slot65() { return E_NOTIMPL; }
    /*  66 */ virtual HRESULT Slot66() { return E_NOTIMPL; }
    /*  67 */ virtual HRESULT Slot67() { return E_NOTIMPL; }
    /*  68 */ virtual HRESULT Slot68() { return E_NOTIMPL; }
    /*  69 */ virtual HRESULT Slot69() { return E_NOTIMPL; }
    /*  70 */ virtual HRESULT Slot70() { return E_NOTIMPL; }
    /*  71 */ virtual HRESULT Slot71() { return E_NOTIMPL; }
    /*  72 */ virtual HRESULT Slot72() { return E_NOTIMPL; }
    /*  73 */ virtual HRESULT Slot73() { return E_NOTIMPL; }
    /*  74 */ virtual HRESULT Slot74() { return E_NOTIMPL; }
    /*  75 */ virtual HRESULT Slot75() { return E_NOTIMPL; }
    /*  76 */ virtual HRESULT Slot76() { return E_NOTIMPL; }
    /*  77 */ virtual HRESULT Slot77() { return E_NOTIMPL; }
    /*  78 */ virtual HRESULT Slot78() { return E_NOTIMPL; }
    /*  79 */ virtual HRESULT Slot79() { return E_NOTIMPL; }
    /*  80 */ virtual HRESULT Slot80() { return E_NOTIMPL; }
    /*  81 */ virtual HRESULT Slot81() { return E_NOTIMPL; }
    /*  82 */ virtual HRESULT Slot82() { return E_NOTIMPL; }
    /*  83 */ virtual HRESULT Slot83() { return E_NOTIMPL; }
    /*  84 */ virtual HRESULT Slot84() { return E_NOTIMPL; }
    /*  85 */ virtual HRESULT Slot85() { return E_NOTIMPL; }
    /*  86 */ virtual HRESULT Slot86() { return E_NOTIMPL; }
    /*  87 */ virtual HRESULT Slot87() { return E_NOTIMPL; }
    /*  88 */ virtual HRESULT Slot88() { return E_NOTIMPL; }
    /*  89 */ virtual HRESULT Slot89() { return E_NOTIMPL; }
    /*  90 */ virtual HRESULT Slot90() { return E_NOTIMPL; }
    /*  91 */ virtual HRESULT Slot91() { return E_NOTIMPL; }
    /*  92 */ virtual HRESULT Slot92() { return E_NOTIMPL; }
    /*  93 */ virtual HRESULT Slot93() { return E_NOTIMPL; }
    /*  94 */ virtual HRESULT Slot94() { return E_NOTIMPL; }
    /*  95 */ virtual HRESULT Slot95() { return E_NOTIMPL; }
    /*  96 */ virtual HRESULT Slot96() { return E_NOTIMPL; }
    /*  97 */ virtual HRESULT Slot97() { return E_NOTIMPL; }
    /*  98 */ virtual HRESULT Slot98() { return E_NOTIMPL; }
    /*  99 */ virtual HRESULT Slot99() { return E_NOTIMPL; }
    /* 100 */ virtual HRESULT Slot100() { return E_NOTIMPL; }
    /* 101 */ virtual HRESULT Slot101() { return E_NOTIMPL; }
    /* 102 */ virtual HRESULT Slot102() { return E_NOTIMPL; }
    /* 103 */ virtual HRESULT Slot103() { return E_NOTIMPL; }
    /* 104 */ virtual HRESULT Slot104() { return E_NOTIMPL; }
    /* 105 */ virtual HRESULT Slot105() { return E_NOTIMPL; }
    /* 106 */ virtual HRESULT Slot106() { return E_NOTIMPL; }
    /* 107 */ virtual HRESULT Slot107() { return E_NOTIMPL; }
    /* 108 */ virtual HRESULT Slot108() { return E_NOTIMPL; }
    /* 109 */ virtual HRESULT Slot109() { return E_NOTIMPL; }
    /* 110 */ virtual HRESULT Slot110() { return E_NOTIMPL; }
    /* 111 */ virtual HRESULT Slot111() { return E_NOTIMPL; }
    /* 112 */ virtual HRESULT Slot112() { return E_NOTIMPL; }
    /* 113 */ virtual HRESULT Slot113() { return E_NOTIMPL; }
    /* 114 */ virtual HRESULT Slot114() { return E_NOTIMPL; }
    /* 115 */ virtual HRESULT Slot115() { return E_NOTIMPL; }
    /* 116 */ virtual HRESULT Slot116() { return E_NOTIMPL; }
    /* 117 */ virtual HRESULT Slot117() { return E_NOTIMPL; }
    /* 118 */ virtual HRESULT Slot118() { return E_NOTIMPL; }
    /* 119 */ virtual HRESULT Slot119() { return E_NOTIMPL; }
    /* 120 */ virtual HRESULT Slot120() { return E_NOTIMPL; }
    /* 121 */ virtual HRESULT Slot121() { return E_NOTIMPL; }
    /* 122 */ virtual HRESULT Slot122() { return E_NOTIMPL; }
    /* 123 */ virtual HRESULT Slot123() { return E_NOTIMPL; }
    /* 124 */ virtual HRESULT Slot124() { return E_NOTIMPL; }
    /* 125 */ virtual HRESULT Slot125() { return E_NOTIMPL; }
    /* 126 */ virtual HRESULT Slot126() { return E_NOTIMPL; }
    /* 127 */ virtual HRESULT Slot127() { return E_NOTIMPL; }
    /* 128 */ virtual HRESULT Slot128() { return E_NOTIMPL; }
    /* 129 */ virtual HRESULT Slot129(BSTR /*name1*/, BSTR /*name2*/, BSTR /*name3*/, BSTR /*key*/,
                                      BSTR /*value*/) {
        return E_NOTIMPL;
    }
    /* 130 */ virtual HRESULT Slot130() { return E_NOTIMPL; }
    /* 131 */ virtual HRESULT Slot131() { return E_NOTIMPL; }
    /* 132 */ virtual HRESULT Slot132(BSTR /*name1*/, BSTR /*name2*/, BSTR /*name3*/, BSTR /*key*/,
                                      BSTR* /*value*/) {
        return E_NOTIMPL;
    }
    /* 133 */ virtual HRESULT Slot133() { return E_NOTIMPL; }
    /* 134 */ virtual HRESULT Slot134() { return E_NOTIMPL; }
    /* 135 */ virtual HRESULT Slot135() { return E_NOTIMPL; }
    /* 136 */ virtual HRESULT Slot136(BSTR /*name1*/, BSTR /*name2*/, BSTR /*name3*/, BSTR /*key*/,
                                      BSTR /*value*/) {
        return E_NOTIMPL;
    }
    /* 137 */ virtual HRESULT Slot137() { return E_NOTIMPL; }
    /* 138 */ virtual HRESULT Slot138(BSTR /*name1*/, BSTR /*name2*/, BSTR /*name3*/, BSTR /*key*/,
                                      BSTR* /*value*/) {
        return E_NOTIMPL;
    }
    // A column's remembered value (its shown state), keyed by two ids and the column id.
    /* 139 */ virtual HRESULT GetColumnValue(GUID /*id1*/, GUID /*id2*/, int /*column*/, int* /*value*/) {
        // The two ids are passed by value, 16 bytes each, and not by reference as is common for
        // GUIDs. Changing them to REFGUID would pass pointers instead and no longer match what the
        // other side expects. On this path the value is not written, so the caller has to begin
        // with the state that a column should have when nothing is remembered.
        return E_NOTIMPL;
    }
    /* 140 */ virtual HRESULT SetColumnValue(GUID /*id1*/, GUID /*id2*/, int /*column*/, int /*value*/) {
        // The counterpart of GetColumnValue: the same two ids in the same order, followed by the
        // same column id, are needed to find the value again. Only the last argument differs, an
        // int here and a pointer to int there.
        return E_NOTIMPL;
    }

protected:
    // The table ends with slot 140, so it has 141 entries, counting the three of IUnknown. With
    // four-byte pointers the last one lies 140 * 4 = 560 bytes from the start, which shows why a
    // single line removed further up would send later calls to a neighbouring method.
    ~IZDataManager() = default;
};

// Custom placeholders arrive as text lists (description, name, value per placeholder).
inline constexpr IID IID_IZDataManager2 = platform::GuidOf("{8403CE5C-6C18-4EF5-89DB-F9E6205C0A3A}");
// Although the name resembles IZDataManager, this is a separate interface: it derives directly
// from IUnknown and has its own id, so it must be asked for by that id and never reached by a
// cast. Placeholders come from two places, slot 43 for the global ones and slot 186 for those of
// one workspace, and a caller that wants both makes two calls with two VARIANTs. The long runs of
// slots without parameters between them fix those positions.
struct IZDataManager2 : public IUnknown {
    /*   3 */ virtual HRESULT Slot3() { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT Slot4() { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT Slot5() { return E_NOTIMPL; }
    /*   6 */ virtual HRESULT Slot6() { return E_NOTIMPL; }
    /*   7 */ virtual HRESULT Slot7() { return E_NOTIMPL; }
    /*   8 */ virtual HRESULT Slot8() { return E_NOTIMPL; }
    /*   9 */ virtual HRESULT Slot9() { return E_NOTIMPL; }
    /*  10 */ virtual HRESULT Slot10() { return E_NOTIMPL; }
    /*  11 */ virtual HRESULT Slot11() { return E_NOTIMPL; }
    /*  12 */ virtual HRESULT Slot12() { return E_NOTIMPL; }
    /*  13 */ virtual HRESULT Slot13() { return E_NOTIMPL; }
    /*  14 */ virtual HRESULT Slot14() { return E_NOTIMPL; }
    /*  15 */ virtual HRESULT Slot15() { return E_NOTIMPL; }
    /*  16 */ virtual HRESULT Slot16() { return E_NOTIMPL; }
    /*  17 */ virtual HRESULT Slot17() { return E_NOTIMPL; }
    /*  18 */ virtual HRESULT Slot18() { return E_NOTIMPL; }
    /*  19 */ virtual HRESULT Slot19() { return E_NOTIMPL; }
    /*  20 */ virtual HRESULT Slot20() { return E_NOTIMPL; }
    /*  21 */ virtual HRESULT Slot21() { return E_NOTIMPL; }
    /*  22 */ virtual HRESULT Slot22() { return E_NOTIMPL; }
    /*  23 */ virtual HRESULT Slot23() { return E_NOTIMPL; }
    /*  24 */ virtual HRESULT Slot24() { return E_NOTIMPL; }
    /*  25 */ virtual HRESULT Slot25() { return E_NOTIMPL; }
    /*  26 */ virtual HRESULT Slot26() { return E_NOTIMPL; }
    /*  27 */ virtual HRESULT Slot27() { return E_NOTIMPL; }
    /*  28 */ virtual HRESULT Slot28() { return E_NOTIMPL; }
    /*  29 */ virtual HRESULT Slot29() { return E_NOTIMPL; }
    /*  30 */ virtual HRESULT Slot30() { return E_NOTIMPL; }
    /*  31 */ virtual HRESULT Slot31() { return E_NOTIMPL; }
    /*  32 */ virtual HRESULT Slot32() { return E_NOTIMPL; }
    /*  33 */ virtual HRESULT Slot33() { return E_NOTIMPL; }
    /*  34 */ virtual HRESULT Slot34() { return E_NOTIMPL; }
    /*  35 */ virtual HRESULT Slot35() { return E_NOTIMPL; }
    /*  36 */ virtual HRESULT Slot36() { return E_NOTIMPL; }
    /*  37 */ virtual HRESULT Slot37() { return E_NOTIMPL; }
    /*  38 */ virtual HRESULT Slot38() { return E_NOTIMPL; }
    /*  39 */ virtual HRESULT Slot39() { return E_NOTIMPL; }
    /*  40 */ virtual HRESULT Slot40() { return E_NOTIMPL; }
    /*  41 */ virtual HRESULT Slot41() { return E_NOTIMPL; }
    /*  42 */ virtual HRESULT Slot42() { return E_NOTIMPL; }
    /*  43 */ virtual HRESULT GetGlobalPlaceholders(VARIANT* /*list*/) { return E_NOTIMPL; }
    /*  44 */ virtual HRESULT Slot44() { return E_NOTIMPL; }
    /*  45 */ virtual HRESULT Slot45() { return E_NOTIMPL; }
    /*  46 */ virtual HRESULT Slot46() { return E_NOTIMPL; }
    /*  47 */ virtual HRESULT Slot47() { return E_NOTIMPL; }
    /*  48 */ virtual HRESULT Slot48() { return E_NOTIMPL; }
    /*  49 */ virtual HRESULT Slot49() { return E_NOTIMPL; }
    /*  50 */ virtual HRESULT Slot50() { return E_NOTIMPL; }
    /*  51 */ virtual HRESULT Slot51() { return E_NOTIMPL; }
    /*  52 */ virtual HRESULT Slot52() { return E_NOTIMPL; }
    /*  53 */ virtual HRESULT Slot53() { return E_NOTIMPL; }
    /*  54 */ virtual HRESULT Slot54() { return E_NOTIMPL; }
    /*  55 */ virtual HRESULT Slot55() { return E_NOTIMPL; }
    /*  56 */ virtual HRESULT Slot56() { return E_NOTIMPL; }
    /*  57 */ virtual HRESULT Slot57() { return E_NOTIMPL; }
    /*  58 */ virtual HRESULT Slot58() { return E_NOTIMPL; }
    /*  59 */ virtual HRESULT Slot59() { return E_NOTIMPL; }
    /*  60 */ virtual HRESULT Slot60() { return E_NOTIMPL; }
    /*  61 */ virtual HRESULT Slot61() { return E_NOTIMPL; }
    /*  62 */ virtual HRESULT Slot62() { return E_NOTIMPL; }
    /*  63 */ virtual HRESULT Slot63() { return E_NOTIMPL; }
    /*  64 */ virtual HRESULT Slot64() { return E_NOTIMPL; }
    /*  65 */ virtual HRESULT Slot65() { return E_NOTIMPL; }
    /*  66 */ virtual HRESULT Slot66() { return E_NOTIMPL; }
    /*  67 */ virtual HRESULT Slot67() { return E_NOTIMPL; }
    /*  68 */ virtual HRESULT Slot68() { return E_NOTIMPL; }
    /*  69 */ virtual HRESULT Slot69() { return E_NOTIMPL; }
    /*  70 */ virtual HRESULT Slot70() { return E_NOTIMPL; }
    /*  71 */ virtual HRESULT Slot71() { return E_NOTIMPL; }
    /*  72 */ virtual HRESULT Slot72() { return E_NOTIMPL; }
    /*  73 */ virtual HRESULT Slot73() { return E_NOTIMPL; }
    /*  74 */ virtual HRESULT Slot74() { return E_NOTIMPL; }
    /*  75 */ virtual HRESULT Slot75() { return E_NOTIMPL; }
    /*  76 */ virtual HRESULT Slot76() { return E_NOTIMPL; }
    /*  77 */ virtual HRESULT Slot77() { return E_NOTIMPL; }
    /*  78 */ virtual HRESULT Slot78() { return E_NOTIMPL; }
    /*  79 */ virtual HRESULT Slot79() { return E_NOTIMPL; }
    /*  80 */ virtual HRESULT Slot80() { return E_NOTIMPL; }
    /*  81 */ virtual HRESULT Slot81() { return E_NOTIMPL; }
    /*  82 */ virtual HRESULT Slot82() { return E_NOTIMPL; }
    /*  83 */ virtual HRESULT Slot83() { return E_NOTIMPL; }
    /*  84 */ virtual HRESULT Slot84() { return E_NOTIMPL; }
    /*  85 */ virtual HRESULT Slot85() { return E_NOTIMPL; }
    /*  86 */ virtual HRESULT Slot86() { return E_NOTIMPL; }
    /*  87 */ virtual HRESULT Slot87() { return E_NOTIMPL; }
    /*  88 */ virtual HRESULT Slot88() { return E_NOTIMPL; }
    /*  89 */ virtual HRESULT Slot89() { return E_NOTIMPL; }
    /*  90 */ virtual HRESULT Slot90() { return E_NOTIMPL; }
    /*  91 */ virtual HRESULT Slot91() { return E_NOTIMPL; }
    /*  92 */ virtual HRESULT Slot92() { return E_NOTIMPL; }
    /*  93 */ virtual HRESULT Slot93() { return E_NOTIMPL; }
    /*  94 */ virtual HRESULT Slot94() { return E_NOTIMPL; }
    /*  95 */ virtual HRESULT Slot95() { return E_NOTIMPL; }
    /*  96 */ virtual HRESULT Slot96() { return E_NOTIMPL; }
    /*  97 */ virtual HRESULT Slot97() { return E_NOTIMPL; }
    /*  98 */ virtual HRESULT Slot98() { return E_NOTIMPL; }
    /*  99 */ virtual HRESULT Slot99() { return E_NOTIMPL; }
    /* 100 */ virtual HRESULT Slot100() { return E_NOTIMPL; }
    /* 101 */ virtual HRESULT Slot101() { return E_NOTIMPL; }
    /* 102 */ virtual HRESULT Slot102() { return E_NOTIMPL; }
    /* 103 */ virtual HRESULT Slot103() { return E_NOTIMPL; }
    /* 104 */ virtual HRESULT Slot104() { return E_NOTIMPL; }
    /* 105 */ virtual HRESULT Slot105() { return E_NOTIMPL; }
    /* 106 */ virtual HRESULT Slot106() { return E_NOTIMPL; }
    /* 107 */ virtual HRESULT Slot107() { return E_NOTIMPL; }
    /* 108 */ virtual HRESULT Slot108() { return E_NOTIMPL; }
    /* 109 */ virtual HRESULT Slot109() { return E_NOTIMPL; }
    /* 110 */ virtual HRESULT Slot110() { return E_NOTIMPL; }
    /* 111 */ virtual HRESULT Slot111() { return E_NOTIMPL; }
    /* 112 */ virtual HRESULT Slot112() { return E_NOTIMPL; }
    /* 113 */ virtual HRESULT Slot113() { return E_NOTIMPL; }
    /* 114 */ virtual HRESULT Slot114() { return E_NOTIMPL; }
    /* 115 */ virtual HRESULT Slot115() { return E_NOTIMPL; }
    /* 116 */ virtual HRESULT Slot116() { return E_NOTIMPL; }
    /* 117 */ virtual HRESULT Slot117() { return E_NOTIMPL; }
    /* 118 */ virtual HRESULT Slot118() { return E_NOTIMPL; }
    /* 119 */ virtual HRESULT Slot119() { return E_NOTIMPL; }
    /* 120 */ virtual HRESULT Slot120() { return E_NOTIMPL; }
    /* 121 */ virtual HRESULT Slot121() { return E_NOTIMPL; }
    /* 122 */ virtual HRESULT Slot122() { return E_NOTIMPL; }
    /* 123 */ virtual HRESULT Slot123() { return E_NOTIMPL; }
    /* 124 */ virtual HRESULT Slot124() { return E_NOTIMPL; }
    /* 125 */ virtual HRESULT Slot125() { return E_NOTIMPL; }
    /* 126 */ virtual HRESULT Slot126() { return E_NOTIMPL; }
    /* 127 */ virtual HRESULT Slot127() { return E_NOTIMPL; }
    /* 128 */ virtual HRESULT Slot128() { return E_NOTIMPL; }
    /* 129 */ virtual HRESULT Slot129() { return E_NOTIMPL; }
    /* 130 */ virtual HRESULT Slot130() { return E_NOTIMPL; }
    /* 131 */ virtual HRESULT Slot131() { return E_NOTIMPL; }
    /* 132 */ virtual HRESULT Slot132() { return E_NOTIMPL; }
    /* 133 */ virtual HRESULT Slot133() { return E_NOTIMPL; }
    /* 134 */ virtual HRESULT Slot134() { return E_NOTIMPL; }
    /* 135 */ virtual HRESULT Slot135() { return E_NOTIMPL; }
    /* 136 */ virtual HRESULT Slot136() { return E_NOTIMPL; }
    /* 137 */ virtual HRESULT Slot137() { return E_NOTIMPL; }
    /* 138 */ virtual HRESULT Slot138() { return E_NOTIMPL; }
    /* 139 */ virtual HRESULT Slot139() { return E_NOTIMPL; }
    /* 140 */ virtual HRESULT Slot140() { return E_NOTIMPL; }
    /* 141 */ virtual HRESULT Slot141() { return E_NOTIMPL; }
    /* 142 */ virtual HRESULT Slot142() { return E_NOTIMPL; }
    /* 143 */ virtual HRESULT Slot143() { return E_NOTIMPL; }
    /* 144 */ virtual HRESULT Slot144() { return E_NOTIMPL; }
    /* 145 */ virtual HRESULT Slot145() { return E_NOTIMPL; }
    /* 146 */ virtual HRESULT Slot146() { return E_NOTIMPL; }
    /* 147 */ virtual HRESULT Slot147() { return E_NOTIMPL; }
    /* 148 */ virtual HRESULT Slot148() { return E_NOTIMPL; }
    /* 149 */ virtual HRESULT Slot149() { return E_NOTIMPL; }
    /* 150 */ virtual HRESULT Slot150() { return E_NOTIMPL; }
    /* 151 */ virtual HRESULT Slot151() { return E_NOTIMPL; }
    /* 152 */ virtual HRESULT Slot152() { return E_NOTIMPL; }
    /* 153 */ virtual HRESULT Slot153() { return E_NOTIMPL; }
    /* 154 */ virtual HRESULT Slot154() { return E_NOTIMPL; }
    /* 155 */ virtual HRESULT Slot155() { return E_NOTIMPL; }
    /* 156 */ virtual HRESULT Slot156() { return E_NOTIMPL; }
    /* 157 */ virtual HRESULT Slot157() { return E_NOTIMPL; }
    /* 158 */ virtual HRESULT Slot158() { return E_NOTIMPL; }
    /* 159 */ virtual HRESULT Slot159() { return E_NOTIMPL; }
    /* 160 */ virtual HRESULT Slot160() { return E_NOTIMPL; }
    /* 161 */ virtual HRESULT Slot161() { return E_NOTIMPL; }
    /* 162 */ virtual HRESULT Slot162(int, int, int, int, int, BSTR* /*text*/, int, int) { return E_NOTIMPL; }
    /* 163 */ virtual HRESULT Slot163(int, int, int, int, int, BSTR /*text*/, int, int) { return E_NOTIMPL; }
    /* 164 */ virtual HRESULT Slot164() { return E_NOTIMPL; }
    /* 165 */ virtual HRESULT Slot165(int, int, int, int, int, int, int, int, BSTR*, BSTR*, BSTR*, int) {
        // Eight numbers come first, then three output texts, then one more number. Slot166 has the
        // same layout with the texts as inputs, just as Slot163 mirrors Slot162, so the pointer
        // level of the texts is what separates the two directions.
        return E_NOTIMPL;
    }
    /* 166 */ virtual HRESULT Slot166(int, int, int, int, int, int, int, int, BSTR, BSTR, BSTR, int) {
        // The texts are inputs and remain the caller's to free. Nine of the twelve parameters are
        // plain ints without names, so the compiler accepts them in any order, and a call has to
        // be checked by position.
        return E_NOTIMPL;
    }
    /* 167 */ virtual HRESULT Slot167() { return E_NOTIMPL; }
    /* 168 */ virtual HRESULT Slot168() { return E_NOTIMPL; }
    /* 169 */ virtual HRESULT Slot169() { return E_NOTIMPL; }
    /* 170 */ virtual HRESULT Slot170() { return E_NOTIMPL; }
    /* 171 */ virtual HRESULT Slot171() { return E_NOTIMPL; }
    /* 172 */ virtual HRESULT Slot172() { return E_NOTIMPL; }
    /* 173 */ virtual HRESULT Slot173() { return E_NOTIMPL; }
    /* 174 */ virtual HRESULT Slot174() { return E_NOTIMPL; }
    /* 175 */ virtual HRESULT Slot175() { return E_NOTIMPL; }
    /* 176 */ virtual HRESULT Slot176() { return E_NOTIMPL; }
    /* 177 */ virtual HRESULT Slot177() { return E_NOTIMPL; }
    /* 178 */ virtual HRESULT Slot178() { return E_NOTIMPL; }
    /* 179 */ virtual HRESULT Slot179() { return E_NOTIMPL; }
    /* 180 */ virtual HRESULT Slot180() { return E_NOTIMPL; }
    /* 181 */ virtual HRESULT Slot181() { return E_NOTIMPL; }
    /* 182 */ virtual HRESULT Slot182() { return E_NOTIMPL; }
    /* 183 */ virtual HRESULT Slot183() { return E_NOTIMPL; }
    /* 184 */ virtual HRESULT Slot184() { return E_NOTIMPL; }
    /* 185 */ virtual HRESULT Slot185() { return E_NOTIMPL; }
    /* 186 */ virtual HRESULT GetWorkspacePlaceholders(BSTR /*workspace*/, VARIANT* /*list*/) {
        // Returns the list for the workspace named by the text, whereas GetGlobalPlaceholders
        // takes no name. If this fails, the VARIANT still holds what the caller put there, so one
        // that was initialised as empty can be treated as an empty list.
        return E_NOTIMPL;
    }

protected:
    ~IZDataManager2() = default;
};

// Its id as written down is not hexadecimal; each non-hexadecimal character counts as 0.
inline constexpr IID IID_IZSessionService = platform::GuidOf("{D2D08F5A-4600-4590-B4C0-0695720D9D05}");
// Partly parallels IZProjectService: the current project and workspace stand in slots 11 and 12 in
// both, and slot 23 takes a workspace and a project in both. The tables are still not
// interchangeable, because Slot13, for example, has an output text there and no parameters here.
// Query for the id that matches the struct used for the call.
struct IZSessionService : public IUnknown {
    /*   3 */ virtual HRESULT Slot3() { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT Slot4() { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT Slot5() { return E_NOTIMPL; }
    /*   6 */ virtual HRESULT Slot6() { return E_NOTIMPL; }
    /*   7 */ virtual HRESULT Slot7() { return E_NOTIMPL; }
    /*   8 */ virtual HRESULT Slot8() { return E_NOTIMPL; }
    /*   9 */ virtual HRESULT Slot9() { return E_NOTIMPL; }
    /*  10 */ virtual HRESULT Slot10(BSTR* /*text*/) { return E_NOTIMPL; }
    /*  11 */ virtual HRESULT GetCurrentProject(BSTR* /*text*/) { return E_NOTIMPL; }
    /*  12 */ virtual HRESULT GetCurrentWorkspace(BSTR* /*text*/) { return E_NOTIMPL; }
    /*  13 */ virtual HRESULT Slot13() { return E_NOTIMPL; }
    /*  14 */ virtual HRESULT Slot14() { return E_NOTIMPL; }
    /*  15 */ virtual HRESULT Slot15() { return E_NOTIMPL; }
    /*  16 */ virtual HRESULT Slot16() { return E_NOTIMPL; }
    /*  17 */ virtual HRESULT Slot17() { return E_NOTIMPL; }
    /*  18 */ virtual HRESULT Slot18() { return E_NOTIMPL; }
    /*  19 */ virtual HRESULT Slot19() { return E_NOTIMPL; }
    /*  20 */ virtual HRESULT Slot20() { return E_NOTIMPL; }
    /*  21 */ virtual HRESULT Slot21() { return E_NOTIMPL; }
    /*  22 */ virtual HRESULT Slot22() { return E_NOTIMPL; }
    /*  23 */ virtual HRESULT Slot23(BSTR /*workspace*/, BSTR /*project*/, BSTR* /*folder*/) {
        // The order of the inputs is workspace, then project, while the methods that deliver the
        // current ones stand the other way round, project in slot 11 and workspace in slot 12. The
        // folder is a new text that the caller frees.
        return E_NOTIMPL;
    }
    /*  24 */ virtual HRESULT Slot24() { return E_NOTIMPL; }
    /*  25 */ virtual HRESULT Slot25() { return E_NOTIMPL; }
    /*  26 */ virtual HRESULT Slot26() { return E_NOTIMPL; }
    /*  27 */ virtual HRESULT Slot27() { return E_NOTIMPL; }
    /*  28 */ virtual HRESULT Slot28() { return E_NOTIMPL; }
    /*  29 */ virtual HRESULT Slot29() { return E_NOTIMPL; }
    /*  30 */ virtual HRESULT Slot30() { return E_NOTIMPL; }
    /*  31 */ virtual HRESULT Slot31() { return E_NOTIMPL; }
    /*  32 */ virtual HRESULT Slot32() { return E_NOTIMPL; }
    /*  33 */ virtual HRESULT Slot33() { return E_NOTIMPL; }
    /*  34 */ virtual HRESULT Slot34() { return E_NOTIMPL; }
    /*  35 */ virtual HRESULT Slot35() { return E_NOTIMPL; }
    /*  36 */ virtual HRESULT Slot36() { return E_NOTIMPL; }
    /*  37 */ virtual HRESULT Slot37() { return E_NOTIMPL; }
    /*  38 */ virtual HRESULT Slot38() { return E_NOTIMPL; }
    /*  39 */ virtual HRESULT Slot39(BSTR* /*text*/) { return E_NOTIMPL; }
    /*  40 */ virtual HRESULT Slot40(BSTR* /*text*/) { return E_NOTIMPL; }

protected:
    ~IZSessionService() = default;
};

// Its id as written down is not hexadecimal; each non-hexadecimal character counts as 0.
inline constexpr IID IID_IZLabelService = platform::GuidOf("{2B27EEC9-5BFB-420E-941E-A840806CAA30}");
// SelectLabel in slot 12 is the one method with a parameter. The nine declarations before it,
// slots 3 to 11, exist in this header so that it lands at that position, and they cannot be
// dropped even if nothing calls them.
struct IZLabelService : public IUnknown {
    /*   3 */ virtual HRESULT Slot3() { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT Slot4() { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT Slot5() { return E_NOTIMPL; }
    /*   6 */ virtual HRESULT Slot6() { return E_NOTIMPL; }
    /*   7 */ virtual HRESULT Slot7() { return E_NOTIMPL; }
    /*   8 */ virtual HRESULT Slot8() { return E_NOTIMPL; }
    /*   9 */ virtual HRESULT Slot9() { return E_NOTIMPL; }
    /*  10 */ virtual HRESULT Slot10() { return E_NOTIMPL; }
    /*  11 */ virtual HRESULT Slot11() { return E_NOTIMPL; }
    /*  12 */ virtual HRESULT SelectLabel(BSTR* /*label*/) { return E_NOTIMPL; }

protected:
    ~IZLabelService() = default;
};

// Asked for separately from the command service below: this id leads to the recording of command
// lines, the other one to help texts.
inline constexpr IID IID_IZCommandRecorder = platform::GuidOf("{F0FC2120-D4A5-4A2D-AC02-B56864625CEA}");
// IsRecording has no output parameter, so its answer lies in the returned code itself. A host that
// does not override it returns a failure code, which keeps a caller that tests for success from
// going on to build and record a command line. RecordCommand takes the whole line as one BSTR.
struct IZCommandRecorder : public IUnknown {
    /*   3 */ virtual HRESULT IsRecording() { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT RecordCommand(BSTR /*commandLine*/) { return E_NOTIMPL; }

protected:
    ~IZCommandRecorder() = default;
};

// The command window's help texts: one syntax text per command name or abbreviation.
inline constexpr IID IID_IZCommandService = platform::GuidOf("{A27DD119-38A1-11D6-81CD-00C15069EBD8}");
// Registration hands back no cookie. UnregisterCommandSyntax identifies an entry by the name and
// the syntax text, so the component must still have both texts, unchanged, when it withdraws its
// commands. As there is one entry per name or abbreviation, a command with a short form needs two
// registrations and two removals.
struct IZCommandService : public IUnknown {
    /*   3 */ virtual HRESULT RegisterCommandSyntax(BSTR /*name*/, BSTR /*syntax*/, int /*isAbbreviation*/) {
        // The abbreviation marker is an int and not a VARIANT_BOOL, so the usual 0 and 1 are
        // suitable here, in contrast to the flags of other services in this header.
        return E_NOTIMPL;
    }
    /*   4 */ virtual HRESULT UnregisterCommandSyntax(BSTR /*name*/, BSTR /*syntax*/) { return E_NOTIMPL; }

protected:
    ~IZCommandService() = default;
};

// One text per session; also what the settings code calls the target option service (slot 5).
inline constexpr IID IID_IZSessionDataService = platform::GuidOf("{EF5378F6-C12B-4BF6-9181-DB4BC8F0F54A}");
// ReadText and WriteText use the same three session texts as a key, so a text is found again only
// with the same three in the same order. Since a session has one text, a caller that wants to
// change part of it has to read it, edit it and write the whole text back.
struct IZSessionDataService : public IUnknown {
    /*   3 */ virtual HRESULT Slot3() { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT Slot4() { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT ReadText(BSTR /*session1*/, BSTR /*session2*/, BSTR /*session4*/,
                                       BSTR* /*text*/) {
        // On failure nothing has been stored in the output, so the caller should treat the session
        // as having no text instead of using the pointer.
        return E_NOTIMPL;
    }
    /*   6 */ virtual HRESULT WriteText(BSTR /*session1*/, BSTR /*session2*/, BSTR /*session4*/,
                                        BSTR /*text*/) {
        // Here the fourth BSTR is an input and stays with the caller. It differs from ReadText by
        // one level of indirection in the last parameter.
        return E_NOTIMPL;
    }

protected:
    ~IZSessionDataService() = default;
};

// The result of one disassembly: the fourth field points at the instruction's zero-terminated text.
struct DisassemblyResult {
    // The three leading DWORDs occupy 12 bytes and must remain even where a reader wants just the
    // text, because they set its offset: 12 with four-byte pointers, and 16 with eight-byte
    // pointers, where the compiler inserts padding. Both sides have to be built with the same
    // layout.
    DWORD field1;
    DWORD field2;
    DWORD field3;
    // Narrow characters and not a BSTR, so neither SysFreeString nor SysStringLen may be used on
    // it. Copying the struct copies this pointer and not the characters, so code that needs the
    // text for longer should copy the string itself.
    const char* text;
};

// Differs from the id of IZDebuggerService in a single digit of the first group, 2 in place of 3.
// Take care when copying or comparing the two.
inline constexpr IID IID_IZDisassemblerService = platform::GuidOf("{A8495742-DE13-11D3-8AF5-00AA0026624A}");
// The work happens on bytes that the caller has already fetched: Disassemble receives a buffer and
// the address it belongs to, and fills a DisassemblyResult that the caller provides.
// GetInstructionLengths tells how many bytes one instruction can need, so a caller can ask it
// first and read at least the longest length before disassembling.
struct IZDisassemblerService : public IUnknown {
    /*   3 */ virtual HRESULT Slot3() { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT Disassemble(WORD /*count*/, const BYTE* /*bytes*/, DWORD /*address*/,
                                          DisassemblyResult* /*result*/) {
        // The count is a WORD, so one call covers at most 65535 bytes, and a larger number would
        // be cut: 65536 turns into 0. The buffer has no other length, so the count must not exceed
        // the bytes that are really there. The result struct is not touched on this path, and its
        // text pointer must not be followed after a failure.
        return E_NOTIMPL;
    }
    // The second value is the longest instruction in bytes.
    /*   5 */ virtual HRESULT GetInstructionLengths(LONG* /*shortest*/, LONG* /*longest*/) { return E_NOTIMPL; }

protected:
    ~IZDisassemblerService() = default;
};

// Success while the IDE considers the target running, a failure code while it is stopped.
inline constexpr IID IID_IZRunStateService = platform::GuidOf("{160415CE-14A7-11D6-80FC-00C04F68EAD7}");
// The answer is carried by the returned code alone, which has a consequence for hosts: one that
// does not override the method returns a failure code and is thereby taken to have a stopped
// target. The answer describes one moment, so ask again instead of keeping it across steps that
// may start or stop the target.
struct IZRunStateService : public IUnknown {
    /*   3 */ virtual HRESULT IsTargetRunning() { return E_NOTIMPL; }

protected:
    ~IZRunStateService() = default;
};

// The IDE's break service: the IDE keeps the PC breakpoints in its own list and answers each request
// by calling the target's IZTPCBreakClient face. The owner id comes as the four 32-bit words of a
// class id in memory order.
inline constexpr IID IID_IZBreakService = platform::GuidOf("{C6CB7C2E-01BD-11D5-80BD-00C04F68EAD7}");
// AddBreakpoint writes a cookie, and the other two methods accept nothing else to identify the
// breakpoint, so the cookie has to be kept until RemoveBreakpoint. Because the IDE carries out a
// request by calling the target's break client, that code can run before the request returns. The
// caller's own lists should therefore be in a consistent state before the call.
struct IZBreakService : public IUnknown {
    /*   3 */ virtual HRESULT AddBreakpoint(DWORD /*address*/, DWORD /*owner1*/, DWORD /*owner2*/, DWORD /*owner3*/,
                                            DWORD /*owner4*/, BSTR /*name*/, LONG* /*cookie*/) {
        // The owner words are the 16 bytes of the class id read as four little-endian DWORDs. For
        // CLSID_IdeBreakpointOwner below they are 0x5E1F0A42, 0x4D197C3B, 0x6C3BE8A2 and
        // 0x17F1049D: the second word joins the two 16-bit groups with the later one on top, and
        // the last two take the final eight bytes in groups of four. Copying the digits of the
        // written id from left to right would give a different owner.
        return E_NOTIMPL;
    }
    /*   4 */ virtual HRESULT RemoveBreakpoint(LONG /*cookie*/) { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT EnableBreakpoint(LONG /*cookie*/, LONG /*state*/) { return E_NOTIMPL; }

protected:
    ~IZBreakService() = default;
};

// The owner id of the breakpoints that the IDE itself sets.
inline constexpr CLSID CLSID_IdeBreakpointOwner = platform::GuidOf("{5E1F0A42-7C3B-4D19-A2E8-3B6C9D04F117}");

// The IDE's register service; slot 14 answers a register's flag word.
inline constexpr IID IID_IZRegisterService = platform::GuidOf("{BFA8B2C0-E306-11D4-8BBC-444553540000}");
// GetRegisterFlags is the method with parameters, and the eleven slots before it, 3 to 13, keep it
// at position 14. The flags are written through a pointer, so the returned code tells whether the
// register was answered, and a flag word of 0 is not by itself a failure.
struct IZRegisterService : public IUnknown {
    /*   3 */ virtual HRESULT Slot3() { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT Slot4() { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT Slot5() { return E_NOTIMPL; }
    /*   6 */ virtual HRESULT Slot6() { return E_NOTIMPL; }
    /*   7 */ virtual HRESULT Slot7() { return E_NOTIMPL; }
    /*   8 */ virtual HRESULT Slot8() { return E_NOTIMPL; }
    /*   9 */ virtual HRESULT Slot9() { return E_NOTIMPL; }
    /*  10 */ virtual HRESULT Slot10() { return E_NOTIMPL; }
    /*  11 */ virtual HRESULT Slot11() { return E_NOTIMPL; }
    /*  12 */ virtual HRESULT Slot12() { return E_NOTIMPL; }
    /*  13 */ virtual HRESULT Slot13() { return E_NOTIMPL; }
    /*  14 */ virtual HRESULT GetRegisterFlags(LONG /*number*/, DWORD* /*flags*/) { return E_NOTIMPL; }

protected:
    ~IZRegisterService() = default;
};
// Capability bits of an item or of a whole tab (index -1).
inline constexpr int kBreakItemAdd = 1;
// The values are single bits and are combined with OR: an item that can be edited and removed
// reports 2 | 16 = 18. Test one with AND and not with equality, since 18 & 2 is nonzero while 18
// == 2 is false.
inline constexpr int kBreakItemEdit = 2;
// Enabling and disabling have separate bits, so an item or a tab can offer one without the other.
// Offering both gives 4 | 8 = 12.
inline constexpr int kBreakItemEnable = 4;
inline constexpr int kBreakItemDisable = 8;
inline constexpr int kBreakItemRemove = 16;
// A bit of its own and not the union of the others, in spite of its name. The five bits before it
// add up to 31, so neither assigning this value to grant those capabilities nor using it as a mask
// for them would work.
inline constexpr int kBreakItemAll = 32;
// The highest bit in use; the seven together give 127. A further capability would have to take 128
// to stay distinct from these.
inline constexpr int kBreakItemOwn = 64;

// The component's face behind the IDE's breakpoint window, registered as a server. Index -1 means
// every item of the tab.
inline constexpr IID IID_IZBreakWindowClient = platform::GuidOf("{A7C33A80-EFE0-11D5-B7DB-D54C0F5F275C}");
// Here the roles are reversed: the component implements the table and the IDE calls it. The
// methods are pure, so an implementation has to supply each of them before it can be instantiated,
// and none falls back to E_NOTIMPL by itself. Items are addressed by tab and index, so an index is
// meaningful only together with its tab and must be checked, with -1 handled before it is used to
// look up an item. GetItemCapabilities fills its output with the kBreakItem bits. In EnableItem,
// compare the flag with zero, because VARIANT_TRUE is -1 and not 1.
struct IZBreakWindowClient : public IUnknown {
    /*   3 */ virtual HRESULT EditItem(int tab, int index) = 0;
    /*   4 */ virtual HRESULT GetItemText(int tab, int index, BreakWindowItem** item) = 0;
    /*   5 */ virtual HRESULT EnableItem(int tab, int index, VARIANT_BOOL enable) = 0;
    /*   6 */ virtual HRESULT RemoveItem(int tab, int index) = 0;
    /*   7 */ virtual HRESULT AcceptItemRequest(int tab, int value, int extra) = 0;
    /*   8 */ virtual HRESULT CheckItemRequest(int tab, int flag, int extra) = 0;
    /*   9 */ virtual HRESULT GetItemCapabilities(int tab, int index, int* bits) = 0;
    /*  10 */ virtual HRESULT GetItemValue(int tab, int v1, int v2, short* value) = 0;
    // The tab names separated by tab characters.
    /*  11 */ virtual HRESULT GetTabNames(BSTR* names) = 0;

protected:
    ~IZBreakWindowClient() = default;
};

// The IDE's memory service: the memory window's operations, which the IDE carries out through the
// target's memory server. A failed operation's code has its text from the service's IZErrorReporter.
inline constexpr IID IID_IZMemoryService = platform::GuidOf("{272DF1D0-2F68-4ADC-833C-52F65CF6D1E3}");
// Memory is addressed by a start, an end and, where needed, a destination, so a caller holding a
// length has to convert it first. The methods in slots 3 to 7 take no arguments and can be asked
// beforehand whether an operation is available; without an override they return a failure code,
// which fits a host that offers none of them. The unit is a LONG in most operations but a SHORT in
// ReadMemory and FillMemory.
struct IZMemoryService : public IUnknown {
    /*   3 */ virtual HRESULT CanCompare() { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT CanMove() { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT CanFill() { return E_NOTIMPL; }
    /*   6 */ virtual HRESULT CanSearch() { return E_NOTIMPL; }
    /*   7 */ virtual HRESULT CanSearchEx() { return E_NOTIMPL; }
    /*   8 */ virtual HRESULT Slot8() { return E_NOTIMPL; }
    /*   9 */ virtual HRESULT Slot9() { return E_NOTIMPL; }
    /*  10 */ virtual HRESULT Slot10() { return E_NOTIMPL; }
    /*  11 */ virtual HRESULT GetAddressLimits(LONG /*id*/, DWORD* /*low*/, DWORD* /*high*/) { return E_NOTIMPL; }
    /*  12 */ virtual HRESULT Slot12() { return E_NOTIMPL; }
    /*  13 */ virtual HRESULT Slot13() { return E_NOTIMPL; }
    // On a difference: the two units' values and the first range's address of the first one.
    /*  14 */ virtual HRESULT CompareMemory(DWORD /*start*/, DWORD /*end*/, DWORD /*destination*/, LONG /*unit*/,
                                            DWORD* /*value1*/, DWORD* /*value2*/, DWORD* /*mismatch*/) {
        // The reported address lies in the first range. Its partner in the second range is
        // destination + (mismatch - start): with start 0x1000, destination 0x8000 and a mismatch
        // at 0x1010 it is 0x8010. The two values are DWORDs whatever the unit is, so the variables
        // behind them must be four bytes wide.
        return E_NOTIMPL;
    }
    /*  15 */ virtual HRESULT MoveMemory(DWORD /*start*/, DWORD /*end*/, DWORD /*destination*/,
                                         VARIANT_BOOL /*verify*/, LONG /*unit*/, DWORD* /*out1*/, DWORD* /*out2*/,
                                         DWORD* /*out3*/) {
        // The verify flag is a VARIANT_BOOL and stands between the destination and the unit, where
        // CompareMemory has no parameter. A call adapted from one to the other therefore needs its
        // arguments shifted as well as its name changed. Three output addresses have to be
        // supplied.
        return E_NOTIMPL;
    }
    /*  16 */ virtual HRESULT Slot16() { return E_NOTIMPL; }
    // Pattern and mask hold `unit` bytes each, in memory order.
    /*  17 */ virtual HRESULT SearchMemory(DWORD /*start*/, DWORD /*end*/, LONG /*matchMode*/, LONG /*direction*/,
                                           LONG /*unit*/, const BYTE* /*pattern*/, const BYTE* /*mask*/,
                                           DWORD* /*found*/) {
        // Memory order means that the byte for the lowest address comes first: to look for 12 34
        // 56 78 with a unit of 4, pattern[0] is 0x12, whatever the target's byte order. The
        // pointers carry no length, so both arrays must really hold as many bytes as the unit
        // says. The found address may be read only after success.
        return E_NOTIMPL;
    }
    /*  18 */ virtual HRESULT Slot18() { return E_NOTIMPL; }
    /*  19 */ virtual HRESULT Slot19() { return E_NOTIMPL; }
    /*  20 */ virtual HRESULT Slot20() { return E_NOTIMPL; }
    /*  21 */ virtual HRESULT Slot21() { return E_NOTIMPL; }
    /*  22 */ virtual HRESULT ReadMemory(DWORD /*start*/, DWORD /*end*/, SHORT /*unit*/, BYTE* /*buffer*/) {
        // There is no parameter for the buffer's size, so the caller has to allocate room for the
        // complete range before the call. The unit is a SHORT and narrower than the LONG of the
        // other operations; the buffer is typed as bytes for every unit.
        return E_NOTIMPL;
    }
    /*  23 */ virtual HRESULT Slot23() { return E_NOTIMPL; }
    /*  24 */ virtual HRESULT Slot24() { return E_NOTIMPL; }
    /*  25 */ virtual HRESULT Slot25() { return E_NOTIMPL; }
    /*  26 */ virtual HRESULT Slot26() { return E_NOTIMPL; }
    /*  27 */ virtual HRESULT Slot27() { return E_NOTIMPL; }
    /*  28 */ virtual HRESULT Slot28() { return E_NOTIMPL; }
    /*  29 */ virtual HRESULT Slot29() { return E_NOTIMPL; }
    /*  30 */ virtual HRESULT FillMemory(DWORD /*start*/, DWORD /*end*/, SHORT /*verify*/, LONG /*unit*/,
                                         const BYTE* /*data*/) {
        // Here verify is declared as SHORT, the type that VARIANT_BOOL stands for, and it comes
        // before the unit as in MoveMemory. The data pointer has no length next to it, so the
        // caller must make sure that the bytes the unit calls for are present.
        return E_NOTIMPL;
    }

protected:
    ~IZMemoryService() = default;
};

// What the IDE knows of one address: the object that IZSymbolService::GetAddressInfo hands out answers
// this face. On success the caller takes the texts.
inline constexpr IID IID_IZAddressInfo = platform::GuidOf("{EC4C10B6-F454-416E-8E7A-4924A559AB53}");
// Reached in steps: GetAddressInfo returns an IUnknown, QueryInterface on it with the id above
// gives this pointer, and both references have to be released. The address is passed again in each
// call, so use the one the object was obtained for. The texts are freed by the caller with
// SysFreeString, independently of when the object is released.
struct IZAddressInfo : public IUnknown {
    /*   3 */ virtual HRESULT Slot3() { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT GetSymbolName(DWORD /*address*/, BSTR* /*name*/) { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT GetSourcePosition(DWORD /*address*/, BSTR* /*path*/, DWORD* /*line*/) {
        // The same three parameters as IZSymbolService::GetSourceLine, so the position of an
        // address can be asked for either directly from the service or through this object. The
        // path and the line are set together or, as on this path, not at all.
        return E_NOTIMPL;
    }

protected:
    ~IZAddressInfo() = default;
};

// The IDE's name of the address in question; its one argument is the output text.
inline constexpr IID IID_IZAddressNameService = platform::GuidOf("{914F4C74-D760-11D4-940A-00C04F68EB57}");
// GetName has no address parameter, so the object must already know which address is meant, and
// the caller cannot choose another one in the call. Use IZAddressInfo::GetSymbolName where the
// address has to be stated. Slots 3 to 8 hold GetName at position 9, and the text it returns is
// the caller's to free.
struct IZAddressNameService : public IUnknown {
    /*   3 */ virtual HRESULT Slot3() { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT Slot4() { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT Slot5() { return E_NOTIMPL; }
    /*   6 */ virtual HRESULT Slot6() { return E_NOTIMPL; }
    /*   7 */ virtual HRESULT Slot7() { return E_NOTIMPL; }
    /*   8 */ virtual HRESULT Slot8() { return E_NOTIMPL; }
    /*   9 */ virtual HRESULT GetName(BSTR* /*text*/) { return E_NOTIMPL; }

protected:
    ~IZAddressNameService() = default;
};
