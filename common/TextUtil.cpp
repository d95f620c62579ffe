#include "common/TextUtil.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/MbText.h"
#include "platform/win/Mbstring.h"

namespace {

const int kHashSizeTable[] = {11,    17,    37,    73,    149,   179,   223,   257,    311,   373,   449,
                              541,   641,   769,   929,   1109,  1361,  1597,  1931,   2309,  2767,  3313,
                              3989,  4783,  5737,  6863,  8237,  9887,  11863, 14243,  17077, 20507, 24593,
                              29527, 35419, 42491, 50989, 61211, 73433, 88117, 105733, -1};

bool IsHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsSpaceByte(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u < 0x80 && std::isspace(u);
}

bool AllDigits(const std::string& s) {
    for (char c : s)
        if (!IsDigit(c)) return false;
    return true;
}

} // namespace

DWORD HexTextToInt(LPCSTR text) {
    if (!text) return 0;
    const size_t n = std::strlen(text);
    DWORD value = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[n - 1 - i])));
        DWORD v;
        if (c >= '0' && c <= '9')
            v = static_cast<DWORD>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v = static_cast<DWORD>(c - 'a' + 10);
        else
            return 0;
        value += v << (4 * (i % 8));
    }
    return value;
}

BOOL IsHexText(LPCSTR text) {
    if (!text || !*text) return 0;
    LPCSTR p = text;
    if ((p[0] == 'H' || p[0] == 'h') && p[1] == '\'')
        p += 2;
    else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    for (; *p; ++p)
        if (!IsHexDigit(*p)) return 0;
    return 1;
}

BOOL IsHexText(CString text) {
    return IsHexText(text.GetString());
}

BOOL IsDecimalText(LPCSTR text, int* number) {
    if (!text || !*text || !AllDigits(text)) return 0;
    if (number) *number = std::atoi(text);
    return 1;
}

CString IntToText(int value) {
    char text[34];
    return CString(_itoa(value, text, 10));
}

void GuidToHexText(const GUID& guid, CString& out) {
    out.Format("%08x%04x%04x%02x%02x%02x%02x%02x%02x%02x%02x", static_cast<unsigned>(guid.Data1),
               static_cast<unsigned>(guid.Data2), static_cast<unsigned>(guid.Data3), guid.Data4[0],
               guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6],
               guid.Data4[7]);
}

int HexDigitCount(const DWORD* value) {
    int digits = 1;
    for (DWORD v = value ? *value >> 4 : 0; v; v >>= 4)
        ++digits;
    return digits;
}

int ParseVersionText(LPCSTR text, int* major, int* minor) {
    if (!text) return 1;
    const std::string s(text);
    const size_t dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || dot == s.size() - 1) return 1;
    const std::string a = s.substr(0, dot), b = s.substr(dot + 1);
    if (!AllDigits(a) || !AllDigits(b)) return 1;
    if (major) *major = std::atoi(a.c_str());
    if (minor) *minor = std::atoi(b.c_str());
    return 0;
}

BOOL IsVersionLower(LPCSTR a, LPCSTR b) {
    int amaj, amin, bmaj, bmin;
    if (ParseVersionText(a, &amaj, &amin) || ParseVersionText(b, &bmaj, &bmin)) return 0;
    return amaj < bmaj || (amaj == bmaj && amin < bmin);
}

BOOL IsVersionHigher(LPCSTR a, LPCSTR b) {
    int amaj, amin, bmaj, bmin;
    if (ParseVersionText(a, &amaj, &amin) || ParseVersionText(b, &bmaj, &bmin)) return 0;
    return amaj > bmaj || (amaj == bmaj && amin > bmin);
}

BOOL RectContainsRect(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.bottom <= outer.bottom &&
           inner.right <= outer.right;
}

int NextHashTableSize(int n) {
    int i = 0;
    for (; kHashSizeTable[i] != -1; ++i)
        if (kHashSizeTable[i] > n) return kHashSizeTable[i];
    return kHashSizeTable[i - 1];
}

int HashTableSizeFor(int count) {
    return NextHashTableSize(count + count / 5);
}

BOOL ContainsWhiteSpace(LPCSTR text) {
    for (LPCSTR p = text; p && *p; p = MbcsNext(p))
        if (IsSpaceByte(*p)) return 1;
    return 0;
}

BOOL IsAllWhiteSpace(LPCSTR text) {
    for (LPCSTR p = text; p && *p; p = MbcsNext(p))
        if (!IsSpaceByte(*p)) return 0;
    return 1;
}

CString LeftChars(LPCSTR text, int n) {
    if (!text) return CString();
    if (n <= 0) return CString();
    if (std::strlen(text) <= static_cast<size_t>(n)) return CString(text);
    return CString(text, static_cast<int>(MbcsByteCount(text, static_cast<size_t>(n))));
}

CString TruncateWithEllipsis(LPCSTR text, int m) {
    CString s(text);
    if (s.GetLength() <= m) return s;
    return (m < 3 ? CString() : s.Left(m - 3)) + "...";
}

CString GetTextBeforeLast(LPCSTR text, char ch) {
    try {
        LPCSTR at = FindLastChar(text, static_cast<unsigned char>(ch));
        if (!at || !*MbcsNext(at)) return CString();
        return CString(text, static_cast<int>(at - text));
    } catch (CException* e) {
        e->Delete();
        return CString();
    }
}

CString GetTextAfterLast(LPCSTR text, char ch) {
    try {
        LPCSTR at = FindLastChar(text, static_cast<unsigned char>(ch));
        if (!at || !*MbcsNext(at)) return CString();
        return CString(MbcsNext(at));
    } catch (CException* e) {
        e->Delete();
        return CString();
    }
}

CString JoinTwoTexts(LPCSTR a, LPCSTR b, char ch) {
    if (!a || !b) return CString();
    try {
        return CString(a) + ch + b;
    } catch (CException* e) {
        e->Delete();
        return CString();
    }
}

BOOL StartsWithNoCase(LPCSTR text, LPCSTR prefix, CString& rest) {
    if (!text || !prefix || !*text || !*prefix) return 0;
    const size_t n = std::strlen(prefix);
    if (std::strlen(text) < n) return 0;
    const CString lowerText = MakeLowerCopy(text), lowerPrefix = MakeLowerCopy(prefix);
    if (std::strncmp(lowerText, lowerPrefix, n) != 0) return 0;
    rest = CString(text + n);
    return 1;
}

BOOL EndsWithNoCase(LPCSTR text, LPCSTR suffix, CString& rest) {
    if (!text || !suffix || !*text || !*suffix) return 0;
    const size_t length = std::strlen(text), n = std::strlen(suffix);
    if (length < n) return 0;
    const CString lowerText = MakeLowerCopy(text), lowerSuffix = MakeLowerCopy(suffix);
    // The suffix must start on a character of the text, not on a trail byte.
    LPCSTR start = lowerText.GetString() + (length - n);
    LPCSTR p = lowerText;
    while (p < start)
        p = MbcsNext(p);
    if (p != start || std::strcmp(start, lowerSuffix) != 0) return 0;
    rest = CString(text, static_cast<int>(length - n));
    return 1;
}

CString ReplaceAllText(LPCSTR text, LPCSTR search, LPCSTR replacement) {
    if (!text) return CString();
    if (!search || !*search) return CString(text);
    const size_t n = std::strlen(search);
    CString out;
    LPCSTR p = text;
    for (LPCSTR at; (at = MbcsFindText(p, search)) != nullptr; p = at + n) {
        out += CString(p, static_cast<int>(at - p));
        out += replacement;
    }
    out += p;
    return out;
}

CString ReplaceAllTextNoCase(LPCSTR text, LPCSTR search, LPCSTR replacement) {
    if (!text) return CString();
    if (!search || !*search) return CString(text);
    const CString with(replacement ? replacement : "");
    const int n = static_cast<int>(std::strlen(search));
    // Starting again at the beginning would never end when the replacement holds the search text.
    const bool restart = FindTextOffset(MakeLowerCopy(with), MakeLowerCopy(search)) < 0;
    CString s(text);
    int from = 0;
    for (;;) {
        int found = -1;
        for (LPCSTR base = s, p = base + from; static_cast<int>(std::strlen(p)) >= n; p = MbcsNext(p)) {
            const CString window(p, n);
            if (_mbsicmp(ZorUc(window.GetString()), ZorUc(search)) == 0) {
                found = static_cast<int>(p - base);
                break;
            }
        }
        if (found < 0) break;
        s = s.Left(found) + with + s.Mid(found + n);
        from = restart ? 0 : found + with.GetLength();
    }
    return s;
}

CString EscapeChar(LPCSTR text, char special, char escape) {
    CString out;
    for (LPCSTR p = text; p && *p;) {
        LPCSTR next = MbcsNext(p);
        if (IsSingleCharAt(p, special) || IsSingleCharAt(p, escape)) out += escape;
        out += CString(p, static_cast<int>(next - p));
        p = next;
    }
    return out;
}

CString CollapseDoubledChar(LPCSTR text, char ch) {
    CString out;
    for (LPCSTR p = text; p && *p;) {
        LPCSTR next = MbcsNext(p);
        out += CString(p, static_cast<int>(next - p));
        if (IsSingleCharAt(p, ch) && *next && IsSingleCharAt(next, ch)) {
            LPCSTR after = MbcsNext(next); // copied without being examined
            if (!*after) break;
            LPCSTR afterNext = MbcsNext(after);
            out += CString(after, static_cast<int>(afterNext - after));
            next = afterNext;
        }
        p = next;
    }
    return out;
}

void RemoveChar(CString& s, char ch) {
    CString out;
    for (LPCSTR p = s; *p;) {
        LPCSTR next = MbcsNext(p);
        if (!IsSingleCharAt(p, ch)) out += CString(p, static_cast<int>(next - p));
        p = next;
    }
    s = out;
}

CString StripQuotes(LPCSTR text) {
    CString s(text);
    const int n = s.GetLength();
    if (n >= 2 && s[0] == '"' && s[n - 1] == '"') return s.Mid(1, n - 2);
    return s;
}

void CrLfToLf(LPCSTR text, CString& out) {
    out.Empty();
    for (LPCSTR p = text; p && *p;) {
        LPCSTR next = MbcsNext(p);
        if (!(IsSingleCharAt(p, '\r') && *next == '\n')) out += CString(p, static_cast<int>(next - p));
        p = next;
    }
}

CString MakeSpaces(int n) {
    return n > 0 ? CString(' ', n) : CString();
}

void PadLeftWithZeros(LPSTR text, int width) {
    const int n = static_cast<int>(std::strlen(text));
    if (n >= width) return;
    std::memmove(text + (width - n), text, static_cast<size_t>(n) + 1);
    std::memset(text, '0', static_cast<size_t>(width - n));
}

CString BuildFileFilter(const CStringList& typeNames, const CMapStringToPtr& extensions) {
    CString filter = "All Files (*.*)|*.*|";
    for (POSITION pos = typeNames.GetHeadPosition(); pos;) {
        const CString& name = typeNames.GetNext(pos);
        void* found = nullptr;
        if (!extensions.Lookup(name, found) || !found) continue;
        const CStringList& list = *static_cast<const CStringList*>(found);
        CString shown = name + " (", pattern;
        for (POSITION e = list.GetHeadPosition(); e;) {
            CString ext = list.GetNext(e);
            ext.MakeLower();
            shown += "*." + ext;
            pattern += "*." + ext;
            if (e) {
                shown += "; ";
                pattern += ";";
            }
        }
        filter += shown + ")|" + pattern + "|";
    }
    return filter + "|";
}
