/*
 * Maps error codes to texts, from a constant table and from texts added at run time. A lookup
 * tries the table first, then the added ones, and falls back to a general text. Adding picks the
 * code itself and hands it back to the caller, who needs it to look the text up or remove it.
 * Since adding skips the codes of the table, the two sets do not overlap, and removal can touch
 * only added texts.
 */
#include "host/ErrorTextService.h"

#include "host/ServiceFace.h"

namespace host {
namespace {

// The code is unsigned because values such as 0x80040201 would be a narrowing error in a braced
// initializer of a signed 32-bit type; FixedText casts it for the comparison. Codes must be
// unique, as the first match wins, but texts may repeat: "Divide by zero" stands under two codes.
struct FixedRow {
    DWORD code;
    const char* text;
};

// The IDE's own texts. Added texts never take one of these codes.
constexpr FixedRow kFixedTexts[] = {
    {0x00000000, "No error"},
    {0x80040201, "DLL error"},
    {0x80040202, "File not found"},
    {0x80040203, "Invalid DLL format"},
    {0x80040204, "Message not supported"},
    {0x80040205, "Data pending"},
    {0x80040206, "End of list"},
    {0x80040207, "Not enough memory"},
    {0x80040208, "Not implemented"},
    {0x80040209, "User aborted"},
    {0x80040210, "DLL not compatible"},
    {0x80040211, "Not found"},
    {0x80040212, "Extension already connected"},
    {0x80040213, "Extension not connected"},
    {0x80040214, "Cpu already connected to target"},
    {0x80040215, "Cpu not connected to target"},
    {0x80040216, "File Read error"},
    {0x80040217, "File Write error"},
    {0x80040300, "Not assign"},
    {0x80040301, "Interrupt by user"},
    {0x80040900, "There are more values than requested"},
    {0x80040901, "Syntax error"},
    {0x80040902, "Invalid token"},
    {0x80040903, "Expression too complex"},
    {0x80040904, "Divide by zero"},
    {0x80040905, "Invalid expression"},
    {0x80040906, "The string exceeds the max length allowed"},
    {0x80040907, "Signed result assend to unsigen value"},
    {0x80040908, "Result is too large for requested value"},
    {0x80040909, "Result is incorrect float type"},
    {0x80040910, "Float error"},
    {0x80040911, "Result is incorrect fixed type"},
    {0x80040912, "Fixed type error"},
    {0x80041000, "Function Does Not Exist"},
    {0x80041001, "A Required Parameter Was Missing"},
    {0x80041002, "Register not found"},
    {0x80041003, "Invalid register index"},
    {0x80041004, "Register IO with Target is not set up"},
    {0x80041005, "Invalid CCR value string"},
    {0x80041006, "Invalid Memory Map Mode Specified"},
    {0x80041007, "Invalid Endian Type"},
    {0x80041008, "FPSCR string is not valid"},
    {0x80041010, "Invalid mnemonic specifier"},
    {0x80041011, "Divide by zero"},
    {0x80041012, "Invalid numeric constant"},
    {0x80041013, "Undefined symbol"},
    {0x80041014, "Bad address operand alignment"},
    {0x80041015, "Operand out of range"},
    {0x80041016, "Too many operands"},
    {0x80041017, "Syntax error"},
    {0x80041018, "Invalid operand"},
    {0x80041019, "Invalid mnemonic"},
    {0x80042000, "Internal command."},
    {0x80042001, "Not currently available"},
    {0x80042002, "Command not ready"},
    {0x80042010, "Invalid address value"},
    {0x80042011, "Invalid length value"},
    {0x80042012, "Invalid index value"},
    {0x80042013, "Invalid memory space value"},
    {0x80042019, "Invalid parameter"},
    {0x80042020, "Compare failed"},
    {0x80042021, "Find failed"},
    {0x80042022, "Verify failed"},
    {0x80042023, "Table full"},
    {0x80042030, "Not an instruction"},
    {0x80042035, "Cannot find specified breakpoint."},
    {0x80042040, "Cancel' from I/O config dialog"},
    {0x80042050, "Coverage range intersects another"},
    {0x80042051, "A Required Parameter Was Missing"},
    {0x80042052, "A Required Parameter Was Missing"},
    {0x80042053, "A Required Parameter Was Missing"},
    {0x80043001, "Incorrect object module version"},
    {0x80043002, "Incorrect object module format"},
    {0x80043003, "Object module allocation"},
    {0x80043004, "Object module not absolute format"},
    {0x80043005, "Incorrect object module cpu"},
    {0x80043006, "Not an error but data to store"},
    {0x80043010, "Line doesn't have a address"},
    {0x80043011, "Line not found"},
    {0x80043012, "Line not found"},
    {0x80043020, "Can't edit"},
    {0x80043021, "Watch information not available"},
    {0x80043022, "No source context"},
    {0x80043023, "Can't expand"},
    {0x80043024, "Can't collapse"},
    {0x80043025, "Can't expand"},
    {0x80043026, "Watch id is not in context"},
    {0x80043027, "Invalid identifier passed to dll"},
    {0x80043028, "Invalid value passed to dll"},
    {0x80043030, "Can't convert"},
    {0x80043040, "Function name not found"},
    {0x80043041, "Not enough memory"},
    {0x80043050, "Stack tracing not supported"},
    {0x80043051, "Stack trace not found"},
    {0x80043060, "Symbol is not float"},
    {0x80043070, "Invalid syntax"},
};

// Both ends are included. The top bit is set throughout the range, so an added code is negative as
// an HRESULT and counts as a failure when tested with FAILED.
constexpr DWORD kFirstAddable = 0x80040201;
constexpr DWORD kLastAddable = 0x8004FFFF;

} // namespace

// Returns null for a code outside the table, which AddErrorText takes as free and TextOf as a
// reason to look further. Code 0 has a row, so success has a text too.
const char* ErrorTextService::FixedText(HRESULT code) {
    for (const FixedRow& row : kFixedTexts)
        if (static_cast<HRESULT>(row.code) == code) return row.text;
    return nullptr;
}

HRESULT ErrorTextService::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<ErrorTextService, IZErrorTextService>(this, riid, ppv, {IID_IZErrorTextService});
}

// Returns a copy, so the text stays good after RemoveErrorText drops the entry.
std::string ErrorTextService::TextOf(HRESULT code) const {
    if (const char* fixed = FixedText(code)) return fixed;
    auto it = m_added.find(code);
    return it != m_added.end() ? it->second : "Unknown Error";
}

HRESULT ErrorTextService::GetErrorText(HRESULT code, BSTR* text) {
    // An unknown code is no failure here: the caller gets "Unknown Error" as the text, and the
    // result is only what GiveText reports.
    return GiveText(text, TextOf(code));
}

HRESULT ErrorTextService::AddErrorText(BSTR text, HRESULT* code) {
    if (!code) return E_POINTER;
    // Takes the lowest free code. The table fills 0x80040201 to 0x80040209, so the first text
    // added gets 0x8004020A; after six the gap up to 0x8004020F is full, and the seventh gets
    // 0x80040218. A removed code is given out again, so one kept after its removal may later name
    // another text. Equal texts are not merged: each call takes a code of its own.
    for (DWORD n = kFirstAddable; n <= kLastAddable; ++n) {
        auto c = static_cast<HRESULT>(n);
        if (FixedText(c) || m_added.count(c)) continue;
        m_added[c] = platform::BstrToAnsi(text);
        *code = c;
        return S_OK;
    }
    // Reached only when each code in the range is taken; the caller's code is then left unwritten.
    return E_FAIL;
}

HRESULT ErrorTextService::RemoveErrorText(HRESULT code) {
    // erase returns how many entries went, 0 or 1. A fixed code is never a key of the map, so
    // trying to remove one fails, as does removing the same code twice.
    return m_added.erase(code) ? S_OK : E_FAIL;
}

} // namespace host
