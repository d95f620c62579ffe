/*
 * Turns texts into numbers and numbers into texts for the IDE's service interfaces, and answers
 * symbol and source-line questions from tables held in memory. Integer reads go through Narrow,
 * which has Evaluator::Evaluate compute in 64 bits and then checks the result against the width of
 * the caller's type; floating-point reads go through ReadFloat and use neither symbols nor a
 * radix. The services keep a reference to the Evaluator, so it must outlive them, and a change to
 * its symbols or default radix shows at the next call. Line look-ups scan the table that LoadLines
 * replaces as a whole.
 */
#include "host/ExpressionServices.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/ServiceFace.h"

namespace host {
namespace {

// The top bit is set in each of these codes, so as a signed HRESULT they are negative and FAILED
// recognises them.
constexpr HRESULT kEmptyExpression = static_cast<HRESULT>(0x80040902);
constexpr HRESULT kInvalidExpression = static_cast<HRESULT>(0x80040905);
constexpr HRESULT kResultTooLarge = static_cast<HRESULT>(0x80040908);
constexpr HRESULT kNameNotFound = static_cast<HRESULT>(0x80043040);

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Reads one term as an unsigned number and writes value only on success. A prefix overrides the
// radix passed in: "D'10" is ten even when the radix is 16.
bool ReadNumber(const std::string& term, int radix, ULONGLONG& value) {
    std::string digits = term;
    // The length test leaves a bare "0x" or "H'" to the digit loop, where radix 16 refuses it
    // because 'x' counts as 33 and the quote is no digit.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits = digits.substr(2);
        radix = 16;
    } else if (digits.size() > 2 && digits[1] == '\'') {
        // The radix prefixes H' (hexadecimal) and D' (decimal).
        const char prefix = static_cast<char>(std::toupper(static_cast<unsigned char>(digits[0])));
        if (prefix != 'H' && prefix != 'D') return false;
        radix = prefix == 'H' ? 16 : 10;
        digits = digits.substr(2);
    }
    // This comes after the prefixes, so a prefixed number is read even if the caller's radix is
    // out of range; without a prefix a zero or negative radix stops here, before the division
    // below.
    if (digits.empty() || radix < 2 || radix > 36) return false;
    ULONGLONG v = 0;
    for (char c : digits) {
        // Any other character is no digit of the radix.
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : std::isalpha(static_cast<unsigned char>(c))
                    ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                    : radix;
        if (d >= radix) return false;
        // Tests for overflow before it happens, since the product would wrap silently. In radix 16
        // with v at 0x0FFFFFFFFFFFFFFF and d at 15 the limit is exactly v, so the digit is
        // accepted and gives the largest 64-bit value.
        if (v > (~0ULL - static_cast<ULONGLONG>(d)) / static_cast<ULONGLONG>(radix)) return false;
        v = v * static_cast<ULONGLONG>(radix) + static_cast<ULONGLONG>(d);
    }
    value = v;
    return true;
}

BSTR Text(const std::string& s) {
    return platform::AnsiToBstr(s.c_str());
}

// T must be an unsigned type. The output is written only when the whole expression was read and
// its value fits.
template <class T> HRESULT Narrow(const Evaluator& eval, BSTR text, int radix, T* out) {
    if (!out) return E_POINTER;
    ULONGLONG v = 0;
    HRESULT hr = eval.Evaluate(platform::BstrToAnsi(text), radix, v);
    if (FAILED(hr)) return hr;
    // The outer cast matters for narrow types: ~ promotes a BYTE to int and yields -1, which the
    // cast turns back into 0xFF. For ULONGLONG the test is never true.
    if (v > static_cast<ULONGLONG>(T(~T(0)))) return kResultTooLarge;
    *out = static_cast<T>(v);
    return S_OK;
}

template <class F> HRESULT ReadFloat(BSTR text, F* out) {
    if (!out) return E_POINTER;
    std::string s = Trim(platform::BstrToAnsi(text));
    if (s.empty()) return kEmptyExpression;
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // The first test catches a text with no number at its start, the second one with something
    // left over, such as "1.5x". Trailing blanks would count as left over, which is why the text
    // is trimmed first.
    if (end == s.c_str() || *end) return kInvalidExpression;
    *out = static_cast<F>(d);
    return S_OK;
}

// Counts significant digits, not decimals, and drops trailing zeros. Callers pass 7 for float and
// 15 for double, which hides binary rounding noise: 0.1f shows as 0.1.
std::string FloatText(double d, int digits) {
    return Formatted("%.*g", digits, d);
}

} // namespace

// Works from left to right with no precedence. With start at 0x1000 and radix 16, "start+10-2"
// gives 0x1000 + 0x10 - 2 = 0x100E. The output is left alone unless the whole text was read.
HRESULT Evaluator::Evaluate(const std::string& input, int radix, ULONGLONG& value) const {
    std::string text = Trim(input);
    if (text.empty()) return kEmptyExpression;
    if (radix == 0) radix = defaultRadix;
    ULONGLONG sum = 0;
    char sign = '+';
    size_t pos = 0;
    while (true) {
        // Every sign splits the text, so a symbol whose name contains '+' or '-' can't be reached
        // here. A leading, doubled or trailing sign leaves an empty term and is refused: "-1"
        // fails, while "0-1" is read.
        size_t next = text.find_first_of("+-", pos);
        std::string term = Trim(text.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
        if (term.empty()) return kInvalidExpression;
        ULONGLONG v = 0;
        // Symbols come before numbers, so one named "A" hides the hexadecimal digit A. The match
        // is case-sensitive.
        auto sym = symbols.find(term);
        if (sym != symbols.end())
            v = sym->second;
        else if (!ReadNumber(term, radix, v))
            return kInvalidExpression;
        // The sum wraps modulo 2^64: "0-1" becomes all ones, which a ULONGLONG caller receives and
        // Narrow refuses for smaller types.
        sum = sign == '+' ? sum + v : sum - v;
        if (next == std::string::npos) break;
        sign = text[next];
        pos = next + 1;
    }
    value = sum;
    return S_OK;
}

// hexDigits is the minimum width in radix 16 and a quarter of the bit count in radix 2, so 5 with
// hexDigits 2 gives "05" or "00000101". Binary drops higher bits, so the width must cover the
// value's type and not exceed 16. Octal is not padded, and a radix other than 16, 8 or 2 gives
// decimal.
std::string Evaluator::Format(ULONGLONG value, int radix, int hexDigits) {
    const auto number = static_cast<unsigned long long>(value);
    if (radix == 16) return Formatted("%0*llX", hexDigits, number);
    if (radix == 8) return Formatted("%llo", number);
    if (radix != 2) return std::to_string(number);
    std::string bits;
    for (int i = hexDigits * 4 - 1; i >= 0; --i)
        bits += (value >> i) & 1 ? '1' : '0';
    return bits;
}

// --- debugger service

HRESULT DebuggerService::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<DebuggerService, IZDebuggerService>(this, riid, ppv, {IID_IZDebuggerService});
}

HRESULT DebuggerService::GetDefaultRadix(LONG* radix) {
    if (!radix) return E_POINTER;
    *radix = m_eval.defaultRadix;
    return S_OK;
}

HRESULT DebuggerService::EvaluateValue(BSTR text, LONG radix, DWORD* value) {
    return Narrow(m_eval, text, radix, value);
}

// Radix 0 makes Evaluate fall back on the default radix.
HRESULT DebuggerService::EvaluateValue(BSTR text, ULONGLONG* value) {
    return Narrow(m_eval, text, 0, value);
}

HRESULT DebuggerService::EvaluateValueInRadix(BSTR text, LONG radix, ULONGLONG* value) {
    return Narrow(m_eval, text, radix, value);
}

HRESULT DebuggerService::EvaluateSingle(BSTR text, float* value) {
    return ReadFloat(text, value);
}
HRESULT DebuggerService::EvaluateDouble(BSTR text, double* value) {
    return ReadFloat(text, value);
}
// The radix is ignored: floating-point text is decimal here.
HRESULT DebuggerService::FormatSingle(float value, LONG, BSTR* text) {
    return GiveText(text, FloatText(value, 7));
}
HRESULT DebuggerService::FormatDouble(double value, LONG, BSTR* text) {
    return GiveText(text, FloatText(value, 15));
}

// --- expression service

HRESULT ExpressionService::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The two bases are separate subobjects, so each cast may give a different pointer. IUnknown
    // has to yield the same pointer every time, because COM clients compare it to tell objects
    // apart.
    if (riid == IID_IUnknown || riid == IID_IZExpressionService)
        *ppv = static_cast<IZExpressionService*>(this);
    else if (riid == IID_IZErrorReporter)
        *ppv = static_cast<IZErrorReporter*>(this);
    return *ppv ? S_OK : E_NOINTERFACE;
}

HRESULT ExpressionService::GetDefaultRadix(int* radix) {
    if (!radix) return E_POINTER;
    *radix = m_eval.defaultRadix;
    return S_OK;
}

HRESULT ExpressionService::EvaluateAddress(BSTR expression, DWORD* value) {
    return Narrow(m_eval, expression, 0, value);
}
HRESULT ExpressionService::EvaluateByte(BSTR e, int radix, BYTE* v) {
    return Narrow(m_eval, e, radix, v);
}
HRESULT ExpressionService::EvaluateWord(BSTR e, int radix, WORD* v) {
    return Narrow(m_eval, e, radix, v);
}
HRESULT ExpressionService::EvaluateLong(BSTR e, int radix, DWORD* v) {
    return Narrow(m_eval, e, radix, v);
}
HRESULT ExpressionService::EvaluateNumber(BSTR e, int radix, ULONGLONG* v) {
    return Narrow(m_eval, e, radix, v);
}

// Unlike the other formatters, radix 0 means 16 here whatever the shared default is. The flag is
// ignored.
HRESULT ExpressionService::FormatAddress(DWORD address, int radix, VARIANT_BOOL, BSTR* text) {
    return GiveText(text, Evaluator::Format(address, radix ? radix : 16, 8));
}
// The widths 2, 4 and 8 in this and the next two methods match 8, 16 and 32 bits, so binary output
// shows every bit.
HRESULT ExpressionService::FormatByte(BYTE v, int radix, BSTR* text) {
    return GiveText(text, Evaluator::Format(v, radix ? radix : m_eval.defaultRadix, 2));
}
HRESULT ExpressionService::FormatWord(WORD v, int radix, BSTR* text) {
    return GiveText(text, Evaluator::Format(v, radix ? radix : m_eval.defaultRadix, 4));
}
HRESULT ExpressionService::FormatLong(DWORD v, int radix, BSTR* text) {
    return GiveText(text, Evaluator::Format(v, radix ? radix : m_eval.defaultRadix, 8));
}
HRESULT ExpressionService::EvaluateSingle(BSTR e, float* v) {
    return ReadFloat(e, v);
}
HRESULT ExpressionService::EvaluateDouble(BSTR e, double* v) {
    return ReadFloat(e, v);
}
HRESULT ExpressionService::FormatSingle(float v, int, BSTR* text) {
    return GiveText(text, FloatText(v, 7));
}
HRESULT ExpressionService::FormatDouble(double v, int, BSTR* text) {
    return GiveText(text, FloatText(v, 15));
}

// The text a break condition's description shows: the layout the target's own descriptions use, so
// that a listing reads alike on every device.
HRESULT ExpressionService::FormatAddressEx(DWORD address, VARIANT_BOOL, VARIANT_BOOL, VARIANT_BOOL,
                                           BSTR* text) {
    // The flags have no effect. 0x1A2B gives H'00001a2b, which ReadNumber accepts again through
    // its H' prefix.
    return GiveText(text, Formatted("H'%08x", static_cast<unsigned>(address)));
}

HRESULT ExpressionService::GetErrorText(HRESULT code, BSTR* text) {
    return m_errors.GetErrorText(code, text);
}

// --- symbol service

HRESULT SymbolService::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<SymbolService, IZSymbolService>(this, riid, ppv, {IID_IZSymbolService});
}

// The list carries both question and answer: its name is the symbol sought, and the symbol found
// is added to it as an item.
HRESULT SymbolService::LookupSymbol(IZNameValueList* list) {
    if (!list) return E_POINTER;
    BSTR name = nullptr;
    HRESULT hr = list->GetName(&name);
    std::string text = platform::BstrToAnsi(name);
    // Freed before the result is checked, so that the failure path releases the name too.
    SysFreeString(name);
    if (FAILED(hr)) return hr;
    auto it = m_eval.symbols.find(Trim(text));
    if (it == m_eval.symbols.end()) return kNameNotFound;
    BSTR item = Text(it->first);
    // An item's value is signed, so an address from 0x80000000 up arrives as a negative number
    // with the same bits.
    hr = list->AddItem2(item, static_cast<LONG>(it->second));
    SysFreeString(item);
    return hr;
}

} // namespace host

namespace host {
namespace {

// The first match in table order wins. The pointer refers into the vector and is valid only until
// the table changes.
const SourceLine* FindLine(const std::vector<SourceLine>& lines, BSTR file, LONG line) {
    const std::string name = platform::BstrToAnsi(file);
    for (const SourceLine& l : lines)
        if (l.line == line && strcasecmp(l.file.c_str(), name.c_str()) == 0) return &l;
    return nullptr;
}

} // namespace

HRESULT SymbolService::GetSourceLine(DWORD address, BSTR* file, DWORD* line) {
    if (!file || !line) return E_POINTER;
    // Both ends of a range belong to the line, and where ranges overlap the earlier table entry
    // answers.
    for (const SourceLine& l : lines)
        if (l.first <= address && address <= l.last) {
            *line = DWORD(l.line);
            return GiveText(file, l.file);
        }
    return E_FAIL;
}

HRESULT SymbolService::GetAddressOfLine(BSTR file, LONG line, DWORD* address) {
    if (!address) return E_POINTER;
    const SourceLine* l = FindLine(lines, file, line);
    if (!l) return E_FAIL;
    *address = l->first;
    return S_OK;
}

HRESULT SymbolService::GetLineAddress(BSTR file, LONG line, DWORD* first, DWORD* second) {
    if (!first || !second) return E_POINTER;
    const SourceLine* l = FindLine(lines, file, line);
    if (!l) return E_FAIL;
    *first = l->first;
    *second = l->last;
    return S_OK;
}

HRESULT SymbolService::GetAddressInfo(DWORD, IUnknown** info) {
    if (!info) return E_POINTER;
    *info = &m_info;
    // The caller gets a reference of its own, but the object is a member of this service and can't
    // outlive it.
    m_info.AddRef();
    return S_OK;
}

HRESULT AddressInfo::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<AddressInfo, IZAddressInfo>(this, riid, ppv, {IID_IZAddressInfo});
}

HRESULT AddressInfo::GetSymbolName(DWORD address, BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    // The map is keyed by name, so finding an address means walking it.
    for (const auto& [symbol, value] : m_symbols.Evaluating().symbols)
        if (value == address) return GiveText(name, symbol);
    return E_FAIL;
}

HRESULT AddressInfo::GetSourcePosition(DWORD address, BSTR* path, DWORD* line) {
    return m_symbols.GetSourceLine(address, path, line);
}

HRESULT AddressNameService::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<AddressNameService, IZAddressNameService>(this, riid, ppv, {IID_IZAddressNameService});
}

HRESULT AddressNameService::GetName(BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    return E_FAIL;
}

// The new table is built aside and put in place at the end, so a file that can't be opened leaves
// the current one intact. One that opens but has no usable line empties it.
bool SymbolService::LoadLines(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::vector<SourceLine> table;
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream fields(text);
        SourceLine l;
        std::string first, last;
        // Blank, comment and incomplete lines are passed over without failing the load. Fields end
        // at white space, so a file name can't contain a blank; anything after the fourth field is
        // ignored.
        if (!(fields >> l.file) || l.file[0] == '#' || !(fields >> l.line >> first >> last)) continue;
        // An address that is no 32-bit number is not cut to one: the line is passed over.
        auto address = [](const std::string& word, DWORD& value) {
            char* end = nullptr;
            errno = 0;
            // Base 0 takes the radix from the literal: "0x10" is 16, "010" is 8 and "10" is 10.
            // errno is cleared first because strtoull sets it on overflow but never resets it.
            const unsigned long long number = std::strtoull(word.c_str(), &end, 0);
            value = static_cast<DWORD>(number);
            return word[0] != '-' && word[0] != '+' && !errno && *end == '\0' && number <= 0xFFFFFFFFull;
        };
        if (!address(first, l.first) || !address(last, l.last)) continue;
        table.push_back(l);
    }
    lines = table;
    return true;
}

} // namespace host
