#include "platform/win/Mbstring.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win/CodePage.h"

namespace {
using uc = unsigned char;

bool Lead(uc c) { return IsDBCSLeadByte(c) != 0; }

// Length of the character at p, by the code page's one step (CharNextA); the terminator counts as
// one byte, so _mbsinc steps over it as the run time does.
size_t CharLen(const uc* p) {
    const char* c = reinterpret_cast<const char*>(p);
    return *c ? static_cast<size_t>(CharNextA(c) - c) : 1;
}

unsigned int Next(const uc* p) { return CharLen(p) == 2 ? (static_cast<unsigned>(p[0]) << 8) | p[1] : p[0]; }

bool Is932() { return GetACP() == 932; }

unsigned int Upper(unsigned int c) {
    if (c < 0x100) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (Is932() && c >= 0x8281 && c <= 0x829A) return c - 0x21; // full-width letters
    return c;
}
unsigned int Lower(unsigned int c) {
    if (c < 0x100) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (Is932() && c >= 0x8260 && c <= 0x8279) return c + 0x21;
    return c;
}

void Put(uc* p, unsigned int c) {
    if (c > 0xFF) {
        p[0] = static_cast<uc>(c >> 8);
        p[1] = static_cast<uc>(c);
    } else {
        p[0] = static_cast<uc>(c);
    }
}

int Sign(long d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// Character-wise comparison of at most `chars` characters (SIZE_MAX: all), optionally folding case.
int CompareChars(const uc* a, const uc* b, size_t chars, bool fold) {
    for (size_t n = 0; n < chars; ++n) {
        unsigned ca = Next(a), cb = Next(b);
        if (fold) ca = Lower(ca), cb = Lower(cb);
        if (ca != cb) return Sign(static_cast<long>(ca) - static_cast<long>(cb));
        if (!ca) return 0;
        a += CharLen(a);
        b += CharLen(b);
    }
    return 0;
}

// Byte-limited comparison: characters are compared whole; a character cut by the limit compares its
// bytes inside the limit only.
int CompareBytes(const uc* a, const uc* b, size_t bytes, bool fold) {
    size_t used = 0;
    while (used < bytes) {
        size_t la = CharLen(a), lb = CharLen(b);
        unsigned ca = Next(a), cb = Next(b);
        if (used + la > bytes || used + lb > bytes) {
            ca = *a, cb = *b;
            la = lb = 1;
        }
        if (fold) ca = Lower(ca), cb = Lower(cb);
        if (ca != cb) return Sign(static_cast<long>(ca) - static_cast<long>(cb));
        if (!ca) return 0;
        a += la;
        b += lb;
        used += la;
    }
    return 0;
}

bool InSet(unsigned int c, const uc* set) {
    for (const uc* s = set; *s; s += CharLen(s))
        if (Next(s) == c) return true;
    return false;
}

template <class Int> char* ToText(Int value, char* buf, int radix, bool negative) {
    char tmp[72];
    int n = 0;
    do {
        int d = static_cast<int>(value % static_cast<Int>(radix));
        tmp[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        value /= static_cast<Int>(radix);
    } while (value);
    char* p = buf;
    if (negative) *p++ = '-';
    while (n) *p++ = tmp[--n];
    *p = 0;
    return buf;
}
} // namespace

int _ismbblead(unsigned int c) { return Lead(static_cast<uc>(c)) ? 1 : 0; }
int _ismbbtrail(unsigned int c) {
    if (!Is932()) return 0;
    return ((c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC)) ? 1 : 0;
}

int _ismbslead(const uc* str, const uc* cur) {
    for (const uc* p = str; *p && p <= cur; p += CharLen(p))
        if (p == cur) return CharLen(p) == 2 ? -1 : 0;
    return 0;
}

int _ismbstrail(const uc* str, const uc* cur) {
    for (const uc* p = str; *p && p <= cur; p += CharLen(p))
        if (CharLen(p) == 2 && p + 1 == cur) return -1;
    return 0;
}

size_t _mbclen(const uc* p) { return Lead(*p) ? 2 : 1; }
uc* _mbsinc(const uc* p) { return const_cast<uc*>(p + CharLen(p)); }

uc* _mbsdec(const uc* start, const uc* cur) {
    if (!start || !cur || cur <= start) return nullptr;
    const uc* prev = start;
    for (const uc* p = start; p < cur && *p; p += CharLen(p)) prev = p;
    return const_cast<uc*>(prev);
}

uc* _mbsninc(const uc* p, size_t count) {
    if (!p) return nullptr;
    while (count-- && *p) p += CharLen(p);
    return const_cast<uc*>(p);
}

unsigned int _mbsnextc(const uc* p) { return Next(p); }

// A lead byte cut off by the end of the text is not a character: it is neither counted nor stepped over.
size_t _mbslen(const uc* s) {
    size_t n = 0;
    for (; *s; s += CharLen(s)) {
        if (Lead(*s) && !s[1]) break;
        ++n;
    }
    return n;
}

size_t _mbsnbcnt(const uc* s, size_t chars) {
    const uc* p = s;
    while (chars-- && *p) {
        if (Lead(*p) && !p[1]) break;
        p += CharLen(p);
    }
    return static_cast<size_t>(p - s);
}

int _mbsbtype(const uc* s, size_t count) {
    int type = _MBC_SINGLE;
    for (size_t i = 0;; ++i) {
        if (type == _MBC_LEAD) type = _ismbbtrail(s[i]) ? _MBC_TRAIL : _MBC_ILLEGAL;
        else type = Lead(s[i]) ? _MBC_LEAD : _MBC_SINGLE;
        if (i == count) return type;
        if (!s[i]) return _MBC_ILLEGAL;
    }
}

size_t _mbsnccnt(const uc* s, size_t bytes) {
    size_t n = 0;
    const uc* p = s;
    while (*p && static_cast<size_t>(p - s) < bytes) {
        size_t l = CharLen(p);
        if (static_cast<size_t>(p - s) + l > bytes) break;
        p += l;
        ++n;
    }
    return n;
}

uc* _mbschr(const uc* s, unsigned int c) {
    for (; *s; s += CharLen(s))
        if (Next(s) == c) return const_cast<uc*>(s);
    return c == 0 ? const_cast<uc*>(s) : nullptr;
}

uc* _mbsrchr(const uc* s, unsigned int c) {
    const uc* found = nullptr;
    for (; *s; s += CharLen(s))
        if (Next(s) == c) found = s;
    return c == 0 ? const_cast<uc*>(s) : const_cast<uc*>(found);
}

uc* _mbsstr(const uc* s, const uc* sub) {
    size_t n = std::strlen(reinterpret_cast<const char*>(sub));
    if (!n) return const_cast<uc*>(s);
    for (; *s; s += CharLen(s))
        if (std::strncmp(reinterpret_cast<const char*>(s), reinterpret_cast<const char*>(sub), n) == 0) return const_cast<uc*>(s);
    return nullptr;
}

int _mbscmp(const uc* a, const uc* b) { return CompareChars(a, b, SIZE_MAX, false); }
int _mbsicmp(const uc* a, const uc* b) { return CompareChars(a, b, SIZE_MAX, true); }
int _mbsncmp(const uc* a, const uc* b, size_t n) { return CompareChars(a, b, n, false); }
int _mbsnicmp(const uc* a, const uc* b, size_t n) { return CompareChars(a, b, n, true); }
int _mbsnbcmp(const uc* a, const uc* b, size_t n) { return CompareBytes(a, b, n, false); }
int _mbsnbicmp(const uc* a, const uc* b, size_t n) { return CompareBytes(a, b, n, true); }
int _mbscoll(const uc* a, const uc* b) { return _mbscmp(a, b); }
int _mbsicoll(const uc* a, const uc* b) { return _mbsicmp(a, b); }

unsigned int _mbctoupper(unsigned int c) { return Upper(c); }
unsigned int _mbctolower(unsigned int c) { return Lower(c); }

uc* _mbsupr(uc* s) {
    for (uc* p = s; *p; p += CharLen(p)) Put(p, Upper(Next(p)));
    return s;
}

uc* _mbslwr(uc* s) {
    for (uc* p = s; *p; p += CharLen(p)) Put(p, Lower(Next(p)));
    return s;
}

size_t _mbsspn(const uc* s, const uc* set) {
    const uc* p = s;
    while (*p && InSet(Next(p), set)) p += CharLen(p);
    return static_cast<size_t>(p - s);
}

size_t _mbscspn(const uc* s, const uc* set) {
    const uc* p = s;
    while (*p && !InSet(Next(p), set)) p += CharLen(p);
    return static_cast<size_t>(p - s);
}

uc* _mbspbrk(const uc* s, const uc* set) {
    const uc* p = s + _mbscspn(s, set);
    return *p ? const_cast<uc*>(p) : nullptr;
}

uc* _mbstok(uc* s, const uc* delim) {
    thread_local uc* rest = nullptr;
    uc* p = s ? s : rest;
    if (!p) return nullptr;
    p += _mbsspn(p, delim);
    if (!*p) {
        rest = nullptr;
        return nullptr;
    }
    uc* end = p + _mbscspn(p, delim);
    if (*end) {
        size_t l = CharLen(end);
        for (size_t i = 0; i < l; ++i) end[i] = 0;
        rest = end + l;
    } else {
        rest = nullptr;
    }
    return p;
}

uc* _mbsrev(uc* s) {
    size_t n = std::strlen(reinterpret_cast<char*>(s));
    std::string copy(reinterpret_cast<char*>(s), n);
    size_t out = n;
    for (size_t i = 0; i < n;) {
        size_t l = CharLen(reinterpret_cast<const uc*>(copy.c_str()) + i);
        out -= l;
        std::memcpy(s + out, copy.data() + i, l);
        i += l;
    }
    return s;
}

uc* _mbsnbcpy(uc* dst, const uc* src, size_t bytes) {
    size_t i = 0;
    while (i < bytes && src[i]) {
        size_t l = CharLen(src + i);
        if (i + l > bytes) {
            dst[i++] = 0; // a lead byte whose trail does not fit is not copied
            break;
        }
        for (size_t k = 0; k < l; ++k) dst[i + k] = src[i + k];
        i += l;
    }
    for (; i < bytes; ++i) dst[i] = 0;
    return dst;
}

uc* _mbsncpy(uc* dst, const uc* src, size_t chars) {
    size_t b = _mbsnbcnt(src, chars);
    std::memcpy(dst, src, b);
    // Pads with as many NUL characters as characters were missing, as the run time does.
    size_t got = _mbsnccnt(src, b);
    for (size_t k = got; k < chars; ++k) dst[b++] = 0;
    return dst;
}

uc* _mbsnbcat(uc* dst, const uc* src, size_t bytes) {
    size_t n = std::strlen(reinterpret_cast<char*>(dst));
    size_t i = 0;
    while (i < bytes && src[i]) {
        size_t l = CharLen(src + i);
        if (i + l > bytes) break;
        for (size_t k = 0; k < l; ++k) dst[n + i + k] = src[i + k];
        i += l;
    }
    dst[n + i] = 0;
    return dst;
}

uc* _mbsdup(const uc* s) { return reinterpret_cast<uc*>(_strdup(reinterpret_cast<const char*>(s))); }

int _stricmp(const char* a, const char* b) { return lstrcmpiA(a, b); }
int _strnicmp(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        int ca = static_cast<uc>(a[i]), cb = static_cast<uc>(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca += 32;
        if (cb >= 'A' && cb <= 'Z') cb += 32;
        if (ca != cb) return ca - cb;
        if (!ca) return 0;
    }
    return 0;
}
char* _strupr(char* s) {
    for (char* p = s; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
    return s;
}
char* _strlwr(char* s) {
    for (char* p = s; *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 32);
    return s;
}
char* _strrev(char* s) {
    size_t n = std::strlen(s);
    for (size_t i = 0; i < n / 2; ++i) std::swap(s[i], s[n - 1 - i]);
    return s;
}
char* _strdup(const char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s) + 1;
    char* d = static_cast<char*>(std::malloc(n));
    if (d) std::memcpy(d, s, n);
    return d;
}

char* _itoa(int value, char* buf, int radix) {
    if (radix == 10 && value < 0)
        return ToText<unsigned long long>(0ULL - static_cast<unsigned long long>(static_cast<long long>(value)), buf, 10, true);
    return ToText<unsigned long long>(static_cast<unsigned int>(value), buf, radix, false);
}
char* _ltoa(long value, char* buf, int radix) { return _itoa(static_cast<int>(value), buf, radix); }
char* _ultoa(unsigned long value, char* buf, int radix) {
    return ToText<unsigned long long>(static_cast<uint32_t>(value), buf, radix, false);
}
char* _i64toa(long long value, char* buf, int radix) {
    if (radix == 10 && value < 0)
        return ToText<unsigned long long>(0ULL - static_cast<unsigned long long>(value), buf, 10, true);
    return ToText<unsigned long long>(static_cast<unsigned long long>(value), buf, radix, false);
}
char* _ui64toa(unsigned long long value, char* buf, int radix) { return ToText(value, buf, radix, false); }

int _vsnprintf(char* buf, size_t count, const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int need = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (need < 0) return -1;
    if (static_cast<size_t>(need) < count) return std::vsnprintf(buf, count, fmt, args);
    // Does not fit: the run time fills the buffer without a terminator and answers -1.
    std::string tmp(static_cast<size_t>(need) + 1, '\0');
    std::vsnprintf(tmp.data(), tmp.size(), fmt, args);
    std::memcpy(buf, tmp.data(), count);
    return static_cast<size_t>(need) == count ? need : -1;
}

int _snprintf(char* buf, size_t count, const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    int r = _vsnprintf(buf, count, fmt, a);
    va_end(a);
    return r;
}
