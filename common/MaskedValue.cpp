#include "common/MaskedValue.h"

#include <cstring>

#include "common/ComponentLink.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool AtEnd(char c) {
    return c == 0 || c == ' ' || c == ';';
}

// 128 bits would not be needed: the widest form has 64 digits of one bit each.
struct Wide {
    unsigned long long v = 0, m = 0;
};

// Reads digits of `bits` bits each (4 or 1) from p, at most `maxDigits`; false on a bad character.
bool ReadDigits(const char* p, int bits, int maxDigits, Wide& out) {
    int n = 0;
    for (; !AtEnd(*p); ++p) {
        if (++n > maxDigits) return false;
        out.v <<= bits;
        out.m <<= bits;
        if (*p == '*') {
            out.m |= (bits == 4) ? 0xF : 0x1;
            continue;
        }
        int d = bits == 4 ? HexDigit(*p) : (*p == '0' ? 0 : *p == '1' ? 1 : -1);
        if (d < 0) return false;
        out.v |= static_cast<unsigned>(d);
    }
    return true;
}

// The shared reading of both widths; answers false for an invalid text.
bool Parse(char* text, int hexDigits, int binDigits, int plainDigits, bool allow0x, Wide& out) {
    char c0 = text[0];
    if ((c0 == 'H' || c0 == 'h' || c0 == 'B' || c0 == 'b') && text[1] == '\'') {
        bool hex = c0 == 'H' || c0 == 'h';
        return ReadDigits(text + 2, hex ? 4 : 1, hex ? hexDigits : binDigits, out);
    }
    if (c0 == 'H' || c0 == 'h' || c0 == 'B' || c0 == 'b') return false;
    if (allow0x && c0 == '0' && text[1] == 'x') return ReadDigits(text + 2, 4, 8, out);
    if (!ReadDigits(text, 4, plainDigits, out)) return false;
    size_t n = std::strlen(text);
    std::memmove(text + 2, text, n + 1);
    text[0] = 'H';
    text[1] = '\'';
    return true;
}

} // namespace

int ParseValueAndMask(char* text, DWORD& value, DWORD& mask) {
    value = mask = 0;
    Wide w;
    if (!Parse(text, 8, 32, 8, false, w)) return 1;
    value = static_cast<DWORD>(w.v);
    mask = static_cast<DWORD>(w.m);
    return mask == 0 ? 1 : 0;
}

int ParseValueAndMask64(char* text, DWORD value[2], DWORD mask[2]) {
    value[0] = value[1] = mask[0] = mask[1] = 0;
    Wide w;
    if (!Parse(text, 16, 64, 16, true, w)) return 1;
    value[0] = static_cast<DWORD>(w.v);
    value[1] = static_cast<DWORD>(w.v >> 32);
    mask[0] = static_cast<DWORD>(w.m);
    mask[1] = static_cast<DWORD>(w.m >> 32);
    return (mask[0] == 0 && mask[1] == 0) ? 1 : 0;
}

SHORT ReadToken(const char*& cursor, char* buffer) {
    const char* p = cursor;
    while (*p == ' ' || *p == '\t')
        ++p;
    char* out = buffer;
    while (*p && *p != ' ' && *p != '\t')
        *out++ = *p++;
    *out = 0;
    cursor = p;
    return *p ? static_cast<SHORT>(-1) : 0;
}

void StoreBigEndian(BYTE* destination, DWORD value, int count) {
    for (int i = 0; i < count; ++i)
        destination[i] = static_cast<BYTE>(value >> (8 * (count - 1 - i)));
}

void LoadBigEndian(const BYTE* source, DWORD& value, int count) {
    value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | source[i];
}

DWORD LoadBigEndian32(const BYTE* source) {
    DWORD v = 0;
    LoadBigEndian(source, v, 4);
    return v;
}

WORD LoadBigEndian16(const BYTE* source) {
    DWORD v = 0;
    LoadBigEndian(source, v, 2);
    return static_cast<WORD>(v);
}

namespace {

RegisterTableSource g_registerSource = &ComponentRegisterTable;

} // namespace

void SetRegisterTableSource(RegisterTableSource source) {
    g_registerSource = source ? source : &ComponentRegisterTable;
}

BOOL GetRegisterNumber(CString name, DWORD& number) {
    CRegisterTable* table = g_registerSource();
    if (!table) return FALSE;
    int found = table->FindRegisterNumber(name);
    if (found == -1) return FALSE;
    number = static_cast<DWORD>(found);
    return TRUE;
}

BOOL GetRegisterName(DWORD number, LPSTR buffer) {
    CRegisterTable* table = g_registerSource();
    if (!table) return FALSE;
    const REGISTER_ENTRY* entry = table->FindRegisterByNumber(number);
    if (!entry) return FALSE;
    std::memcpy(buffer, entry->name, std::strlen(entry->name) + 1);
    return TRUE;
}
