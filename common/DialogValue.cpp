#include "common/DialogValue.h"

#include <cstring>
#include <string>

#include "common/ValueEvaluation.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/Mbstring.h"

namespace {

const char kSigned[] = "0123456789*-+";
const char kDecimal[] = "0123456789*";
const char kBinary[] = "01*";
const char kOctal[] = "01234567*";
const char kHex[] = "0123456789ABCDEFabcdef*";

enum class Kind { Binary, Octal, Decimal, SignedDecimal, Hex };

struct Reader {
    std::string text; // the working text
    bool valid = true;
    DWORD value = 0;
    DWORD signedFlag = 0;

    static bool InSet(const std::string& s, const char* set) {
        for (char c : s)
            if (!std::strchr(set, c) || c == 0) return false;
        return true;
    }

    // Reads the whole working text as a digit string of `kind`.
    void Read(Kind kind) {
        const char* set = kind == Kind::Binary          ? kBinary
                          : kind == Kind::Octal         ? kOctal
                          : kind == Kind::Decimal       ? kDecimal
                          : kind == Kind::SignedDecimal ? kSigned
                                                        : kHex;
        size_t maxDigits = kind == Kind::Binary ? 32 : kind == Kind::Octal ? 11 : kind == Kind::Hex ? 8 : 10;
        if (text.empty() || text.size() > maxDigits || !InSet(text, set)) {
            valid = false;
            return;
        }
        if (kind == Kind::Decimal || kind == Kind::SignedDecimal) {
            ReadDecimal();
            return;
        }
        for (auto& c : text)
            if (c == '*') c = '0';
        unsigned long long v = 0;
        for (char c : text) {
            unsigned d =
                c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
            if (kind == Kind::Binary)
                v = (v << 1) + (c != '0' ? 1 : 0);
            else
                v = v * (kind == Kind::Octal ? 8 : 16) + d;
        }
        // Eleven octal digits can exceed 32 bits: such a value is invalid, not wrapped.
        if (v > 0xFFFFFFFFull) {
            valid = false;
            return;
        }
        value = static_cast<DWORD>(v);
    }

    // An optional sign and digits up to the end of the text; the value must fit in 32 bits.
    void ReadDecimal() {
        size_t i = 0;
        bool negative = false;
        if (text[0] == '-' || text[0] == '+') {
            negative = text[0] == '-';
            i = 1;
        }
        if (i >= text.size()) {
            valid = false;
            return;
        }
        unsigned long long v = 0;
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') {
                valid = false;
                return;
            }
            v = v * 10 + static_cast<unsigned>(text[i] - '0');
        }
        if (negative ? v > 0x80000000ull : v > 0xFFFFFFFFull) {
            valid = false;
            return;
        }
        value = negative ? static_cast<DWORD>(0u - static_cast<DWORD>(v)) : static_cast<DWORD>(v);
    }
};

[[noreturn]] void Reject(CDataExchange* dx, int id, const std::string& working) {
    CString message = "Invalid value or symbol: ";
    message += working.c_str();
    AfxMessageBox(message, MB_ICONWARNING, 0);
    dx->PrepareEditCtrl(id);
    dx->Fail();
}

std::string Prepared(LPCSTR text) {
    CString t = text ? text : "";
    t.TrimLeft();
    t.MakeUpper();
    return t.GetString();
}

bool StartsWith(const std::string& s, size_t at, const char* prefix) {
    return s.compare(at, std::strlen(prefix), prefix) == 0;
}

} // namespace

void ParseValueOrSymbol(CDataExchange* dx, int id, LPCSTR text, DWORD& destination, DWORD minimum,
                        DWORD maximum, DWORD signedFlag, WORD radix) {
    Reader r;
    r.text = Prepared(text);
    r.signedFlag = signedFlag;
    if (r.text.find('*') != std::string::npos) r.valid = false;
    Kind byRadix = radix == 2    ? Kind::Binary
                   : radix == 8  ? Kind::Octal
                   : radix == 10 ? Kind::Decimal
                                 : Kind::Hex;
    bool negate = false;
    bool readDone = false;
    if (!r.text.empty() && r.text[0] == '-') {
        if (StartsWith(r.text, 1, "D'") || StartsWith(r.text, 1, "B'") || StartsWith(r.text, 1, "H'")) {
            if (r.text.size() > 3 && r.text[3] == '-') {
                r.valid = false;
                readDone = true;
            } else {
                char p = r.text[1];
                r.text.erase(0, 3);
                r.Read(p == 'D' ? Kind::SignedDecimal : p == 'B' ? Kind::Binary : Kind::Hex);
                readDone = true;
            }
        } else {
            r.text.erase(0, 1);
            r.Read(byRadix);
            readDone = true;
        }
        negate = true;
    }
    if (!readDone) {
        if (StartsWith(r.text, 0, "D'")) {
            r.text.erase(0, 2);
            r.Read(Kind::SignedDecimal);
        } else if (StartsWith(r.text, 0, "B'") || StartsWith(r.text, 0, "H'")) {
            Kind k = r.text[0] == 'B' ? Kind::Binary : Kind::Hex;
            r.text.erase(0, 2);
            if (!r.text.empty() && r.text[0] == '-') {
                negate = true;
                r.text.erase(0, 1);
            }
            if (!r.text.empty() && r.text[0] == '+') r.text.erase(0, 1);
            r.Read(k);
        } else {
            if (radix == 2 || radix == 8 || byRadix == Kind::Hex)
                if (!r.text.empty() && r.text[0] == '+') r.text.erase(0, 1);
            r.Read(byRadix);
        }
    }
    DWORD value = negate ? 0u - r.value : r.value;
    if (r.valid) {
        if (signedFlag == 1)
            r.valid = static_cast<LONG>(value) >= static_cast<LONG>(minimum) &&
                      static_cast<LONG>(value) <= static_cast<LONG>(maximum);
        else
            r.valid = value >= minimum && value <= maximum;
    }
    if (!r.valid) Reject(dx, id, r.text);
    destination = value;
}

void ParseHex56Value(CDataExchange* dx, int id, LPCSTR text, DWORD& high, DWORD& low) {
    std::string t = Prepared(text);
    bool valid = t.find_first_of("*-") == std::string::npos;
    if (StartsWith(t, 0, "H'")) t.erase(0, 2);
    if (t.size() != 14 || !Reader::InSet(t, kHex)) valid = false;
    if (!valid) Reject(dx, id, t);
    high = static_cast<DWORD>(std::stoul(t.substr(0, 6), nullptr, 16));
    low = static_cast<DWORD>(std::stoul(t.substr(6), nullptr, 16));
}

void FormatRadixNumber(DWORD value, char* buffer, WORD radix, WORD width) {
    char digits[40];
    if (radix == 10)
        _ltoa(static_cast<LONG>(value), digits, 10);
    else
        _ultoa(value, digits, radix < 2 || radix > 36 ? 16 : radix);
    _strupr(digits);
    size_t n = std::strlen(digits);
    size_t pad = width > n ? width - n : 0;
    std::memset(buffer, '0', pad);
    std::memcpy(buffer + pad, digits, n + 1);
}

void DDX_RadixValue(CDataExchange* dx, int id, DWORD& value, WORD radix, WORD width) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        char text[1024] = {0};
        GetWindowTextA(h, text, sizeof text);
        DWORD evaluated = value;
        if (EvaluateValueText(evaluated, text, radix) != S_OK) dx->Fail();
        value = evaluated;
        return;
    }
    const char* prefix = radix == 2 ? "B'" : radix == 8 ? "O'" : radix == 10 ? "D'" : "H'";
    if (radix != 2 && radix != 8 && radix != 10) radix = 16;
    char digits[80];
    FormatRadixNumber(value, digits, radix, width);
    CString text = prefix;
    text += digits;
    SetWindowTextA(h, text);
}

BOOL RangesOverlap(DWORD a, DWORD b, DWORD c, DWORD d) {
    return (a > d || b < c) ? FALSE : TRUE;
}

BOOL ValueInRange(DWORD value, DWORD low, DWORD high) {
    return (low > value || value > high) ? FALSE : TRUE;
}
