/*
 * Converts text between UTF-16 and bytes in UTF-8 or code page 932, and steps through, compares
 * and copies byte strings. One process-wide setting decides which of the two the ANSI names stand
 * for, and the lead-byte tests that the stepping functions rest on follow it too. Both conversion
 * calls resolve the code page, build the whole result in a string and hand it to one routine that
 * answers the size or fills the caller's buffer. Their failures come back as 0 with the last error
 * set.
 */
#include "platform/win/CodePage.h"

#include <atomic>
#include <cstring>
#include <iconv.h>
#include <string>

#include "platform/win/Error.h"

namespace platform {
namespace {
// Only SetCodePage writes this, and it admits UTF-8 and 932 alone, so readers need no third case.
std::atomic<UINT> activeCodePage{CP_UTF8};

// Any other number passes through unchanged, so an unsupported page is turned down by the
// conversion that gets it.
UINT Resolve(UINT cp) {
    if (cp == CP_ACP || cp == CP_OEMCP || cp == CP_THREAD_ACP) return activeCodePage.load();
    return cp;
}

// The gap between the two ranges holds the half-width kana (0xA1 to 0xDF), which are single bytes.
bool IsLead932(BYTE c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// A byte that is no part of UTF-8 text goes into the wide form as a lone low surrogate of its own
// (U+DC80 to U+DCFF), which no wide text of characters holds, and comes back out as the byte: a text
// kept in another code page, or cut inside a character, passes through the wide form unchanged.
constexpr char16_t kByteEscape = 0xDC00;
// The range starts at 0xDC80 because bytes below 0x80 always decode as themselves and are never
// escaped.
bool IsByteEscape(uint32_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

// UTF-8 <-> UTF-16 by hand; 932 through iconv.
int Utf8ToUtf16(const char* s, int n, std::u16string& out, bool strict) {
    // Each round takes a whole sequence or exactly one bad byte, so the bytes after a bad one get
    // their own chance: E3 81 41 becomes DCE3 DC81 0041.
    for (int i = 0; i < n;) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        int len;
        // C0 and C1 could only start overlong forms and are left out here, which is why the later
        // range check has no case for two bytes.
        if (c < 0x80) cp = c, len = 1;
        else if (c >= 0xC2 && c <= 0xDF) cp = c & 0x1F, len = 2;
        else if (c >= 0xE0 && c <= 0xEF) cp = c & 0x0F, len = 3;
        else if (c >= 0xF0 && c <= 0xF4) cp = c & 0x07, len = 4;
        else {
            if (strict) return -1;
            out.push_back(static_cast<char16_t>(kByteEscape | c));
            ++i;
            continue;
        }
        // Tested before any continuation byte is read, so a character cut off at the end never
        // reads past n.
        bool ok = i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses overlong forms, encoded surrogates and values above U+10FFFF. Were ED B2 80 let
        // through, it would yield U+DC80 and come back out as the single byte 80.
        if (ok && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            ok = false;
        if (!ok) {
            if (strict) return -1;
            out.push_back(static_cast<char16_t>(kByteEscape | c));
            ++i;
            continue;
        }
        // U+1F600 leaves 0xF600 here: the upper ten bits give D83D, the lower ten DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return 0;
}

void Utf16ToUtf8(const char16_t* s, int n, std::string& out) {
    for (int i = 0; i < n; ++i) {
        uint32_t cp = s[i];
        // Pairs are tried before byte escapes because the ranges overlap: D83D DC80 is U+1F480,
        // not an escaped 80. Utf8ToUtf16 leaves no lone high surrogate, so its escapes are never
        // taken for the second half of a pair.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (IsByteEscape(cp)) {
            out.push_back(static_cast<char>(cp & 0xFF));
            continue;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // Any other lone surrogate has no UTF-8 form and goes out as EF BF BD.
            cp = 0xFFFD;
        }
        if (cp < 0x80) out.push_back(static_cast<char>(cp));
        else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
}

// iconv conversion; invalid input becomes the replacement given, counted in `replaced`.
bool IconvConvert(const char* to, const char* from, const char* in, size_t inLen, std::string& out,
                  const char* replacement, size_t replLen, size_t inUnit, size_t* replaced = nullptr) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char* src = const_cast<char*>(in);
    size_t left = inLen;
    char buf[256];
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf, static_cast<size_t>(dst - buf));
        // A full buffer (E2BIG) is no error: its contents are already appended and the next round
        // goes on from src. For bad or cut-off input, what was converted before it is likewise in
        // `out`, so the replacement lands in the right place. It is appended raw and must already
        // be in the target encoding.
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            out.append(replacement, replLen);
            if (replaced) ++*replaced;
            // Skipping one unit guarantees progress, and the limit keeps `left` from wrapping when
            // less than a unit remains.
            size_t skip = left < inUnit ? left : inUnit;
            src += skip;
            left -= skip;
        }
    }
    iconv_close(cd);
    return true;
}

// The size needed when dstLen is 0; else the converted text copied into the caller's buffer, or
// ERROR_INSUFFICIENT_BUFFER when it does not fit.
template <class Char>
int Deliver(const std::basic_string<Char>& out, Char* dst, int dstLen) {
    // Counts are in Char units, and a terminator is included only if the source count covered one.
    // The size query comes before the null check, so dst may be null when dstLen is 0. A result
    // that does not fit is not copied in part.
    int need = static_cast<int>(out.size());
    if (dstLen == 0) return need;
    if (!dst) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (need > dstLen) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, out.data(), out.size() * sizeof(Char));
    return need;
}
} // namespace

// Answers the byte length of the printable character at p, or 0 for a control, a malformed or a
// cut-off one.
size_t ShownCharLength(const char* p, size_t n) {
    if (!p || n == 0) return 0;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(p[i]); };
    const unsigned char c = byte(0);
    if (c < 0x80) return c >= 0x20 && c != 0x7F ? 1 : 0;
    if (activeCodePage.load() == 932) {
        if (c >= 0xA1 && c <= 0xDF) return 1; // a half-width kana
        if (!IsLead932(c) || n < 2) return 0;
        const unsigned char trail = byte(1);
        return trail >= 0x40 && trail <= 0xFC && trail != 0x7F ? 2 : 0;
    }
    const size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    std::u16string wide;
    // Strict decoding does the validation. C2 85 gives U+0085 and so 0, while C3 A9 gives U+00E9
    // and so 2.
    if (len == 0 || len > n || Utf8ToUtf16(p, int(len), wide, true) < 0) return 0;
    // The C1 controls (U+0080 to U+009F) are controls of a terminal, not text.
    return wide.size() == 1 && wide[0] < 0xA0 ? 0 : len;
}

bool SetCodePage(UINT codePage) {
    if (codePage != CP_UTF8 && codePage != 932) return false;
    activeCodePage = codePage;
    return true;
}

} // namespace platform

UINT GetACP() { return platform::activeCodePage.load(); }
UINT GetOEMCP() { return platform::activeCodePage.load(); }

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE c) {
    return platform::Resolve(codePage) == 932 && platform::IsLead932(c);
}
BOOL IsDBCSLeadByte(BYTE c) { return IsDBCSLeadByteEx(CP_ACP, c); }

LPSTR CharNextA(LPCSTR p) {
    if (!*p) return const_cast<LPSTR>(p);
    // The look at p[1] keeps a lead byte just before the terminator from carrying the step past
    // the end. Under UTF-8 no byte counts as a lead, so the step is one byte.
    if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) return const_cast<LPSTR>(p + 2);
    return const_cast<LPSTR>(p + 1);
}

LPSTR CharPrevA(LPCSTR start, LPCSTR p) {
    if (p <= start) return const_cast<LPSTR>(start);
    // Walk forward from the start: only that way are lead and trail bytes told apart.
    LPCSTR q = start, prev = start;
    // In 932, with 83 41 42 and p at the 42, the walk answers the 83; looking back one byte would
    // find 41, a trail that reads as 'A'. A p inside a character gives that character's start.
    while (q < p) {
        prev = q;
        LPCSTR n = CharNextA(q);
        if (n == q) break;
        q = n;
    }
    return const_cast<LPSTR>(prev);
}

LPSTR CharUpperA(LPSTR s) {
    // Stepping by character leaves trail bytes alone: in 932 the 61 of 83 61 is not an 'a'.
    for (char* p = s; *p; p = CharNextA(p))
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    return s;
}

LPSTR CharLowerA(LPSTR s) {
    for (char* p = s; *p; p = CharNextA(p))
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    return s;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen) {
    if (!src || dstLen < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative count takes in the terminator, so "abc" yields 4 units; an explicit count adds
    // none.
    if (srcLen < 0) srcLen = static_cast<int>(std::strlen(src)) + 1;
    UINT cp = platform::Resolve(codePage);
    std::u16string out;
    if (cp == 932) {
        std::string bytes;
        const char repl[2] = {'\xFD', '\xFF'}; // U+FFFD in UTF-16LE
        if (!platform::IconvConvert("UTF-16LE", "CP932", src, static_cast<size_t>(srcLen), bytes, repl, 2, 1)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // Joined low byte first: 42 30 becomes U+3042.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    } else if (cp == CP_UTF8) {
        if (platform::Utf8ToUtf16(src, srcLen, out, (flags & MB_ERR_INVALID_CHARS) != 0) < 0) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return platform::Deliver(out, dst, dstLen);
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcLen, LPSTR dst, int dstLen, LPCSTR defaultChar,
                        LPBOOL usedDefault) {
    if (!src || dstLen < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (srcLen < 0) {
        srcLen = 0;
        while (src[srcLen]) ++srcLen;
        ++srcLen;
    }
    // Cleared up front; only the 932 branch can set it.
    if (usedDefault) *usedDefault = FALSE;
    UINT cp = platform::Resolve(codePage);
    std::string out;
    if (cp == 932) {
        std::string in;
        // Written low byte first to match the UTF-16LE named to iconv, whatever the machine's byte
        // order.
        for (int i = 0; i < srcLen; ++i) {
            in.push_back(static_cast<char>(src[i] & 0xFF));
            in.push_back(static_cast<char>(src[i] >> 8));
        }
        const char* repl = defaultChar ? defaultChar : "?";
        size_t replaced = 0;
        platform::IconvConvert("CP932", "UTF-16LE", in.data(), in.size(), out, repl, std::strlen(repl), 2,
                               &replaced);
        if (usedDefault && replaced) *usedDefault = TRUE;
    } else if (cp == CP_UTF8) {
        platform::Utf16ToUtf8(src, srcLen, out);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return platform::Deliver(out, dst, dstLen);
}

int lstrlenA(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }
int lstrcmpA(LPCSTR a, LPCSTR b) {
    int r = std::strcmp(a ? a : "", b ? b : "");
    // strcmp promises only a sign, which is reduced here to -1, 0 or 1.
    return r < 0 ? -1 : r > 0;
}
int lstrcmpiA(LPCSTR a, LPCSTR b) {
    a = a ? a : "";
    b = b ? b : "";
    for (;; ++a, ++b) {
        // Read as unsigned so that bytes from 0x80 up sort after ASCII.
        int ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca += 32;
        if (cb >= 'A' && cb <= 'Z') cb += 32;
        // This also settles unequal lengths, as the shorter string's 0 is below any other byte.
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}
LPSTR lstrcpyA(LPSTR dst, LPCSTR src) { return std::strcpy(dst, src); }
LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int max) {
    // max counts the terminator: 4 with "abcdef" stores "abc". With no room even for that, dst
    // stays untouched.
    if (max <= 0) return dst;
    int i = 0;
    for (; i < max - 1 && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
    return dst;
}
// dst must already be terminated and have room for both texts.
LPSTR lstrcatA(LPSTR dst, LPCSTR src) { return std::strcat(dst, src); }
