/*
 * Implements a byte string for text in the process's ANSI code page, where a character may take
 * more than one byte. Lengths and positions count bytes, while searching and replacing go through
 * the _mbs and _tcs routines, so that a trail byte is not taken for a character of its own. Wide
 * text is converted on the way in. String resources come through a loader installed with
 * SetStringLoader, and GetBuffer and ReleaseBuffer bracket direct writes by a caller.
 */
#include "platform/afx/String.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/CodePage.h"
#include "platform/win/Mbstring.h"

namespace {
// Shared by all strings. While it is null, LoadString returns FALSE and Format with a resource id
// leaves the string unchanged.
std::atomic<platform::StringLoader> stringLoader{nullptr};

const unsigned char* U(LPCSTR s) { return reinterpret_cast<const unsigned char*>(s ? s : ""); }

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string FromWide(LPCWSTR s) {
    if (!s) return {};
    // A counted text, without its terminator: the string keeps its own.
    const int length = static_cast<int>(std::char_traits<WCHAR>::length(s));
    const int n = WideCharToMultiByte(CP_ACP, 0, s, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, s, length, out.data(), n, nullptr, nullptr);
    return out;
}
} // namespace

namespace platform {
StringLoader SetStringLoader(StringLoader loader) {
    return stringLoader.exchange(loader);
}
} // namespace platform

CString::CString(LPCSTR s, int length) {
    // Null leaves the string empty, and a negative length counts as 0, since the cast would make
    // it huge.
    if (s) m_s.assign(s, static_cast<size_t>(std::max(length, 0)));
}

CString::CString(LPCWSTR s) : m_s(FromWide(s)) {}

CString& CString::operator=(LPCSTR s) {
    if (!s)
        m_s.clear();
    else
        m_s = std::string(s); // through a copy, as `s` may point into this string
    return *this;
}

CString& CString::operator=(char ch) {
    m_s.assign(1, ch);
    return *this;
}

CString& CString::operator=(LPCWSTR s) {
    m_s = FromWide(s);
    return *this;
}

int CString::Compare(LPCSTR s) const { return _mbscmp(U(m_s.c_str()), U(s)); }
int CString::CompareNoCase(LPCSTR s) const { return _mbsicmp(U(m_s.c_str()), U(s)); }
int CString::Collate(LPCSTR s) const { return _mbscoll(U(m_s.c_str()), U(s)); }
int CString::CollateNoCase(LPCSTR s) const { return _mbsicoll(U(m_s.c_str()), U(s)); }

// The max keeps a negative first from lengthening the count: on "ABCDE", Mid(-2) asks for 5 bytes,
// not 7.
CString CString::Mid(int first) const { return Mid(first, GetLength() - std::max(first, 0)); }

// Positions and counts outside the text are brought inside it, as the class library does.
CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    // first must be clamped before this, or the upper bound could be negative, which std::clamp
    // does not allow. On "ABCDE", Mid(3, 10) gets a count of 2 and returns "DE".
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_s.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(LPCSTR set) const {
    return Left(static_cast<int>(_mbsspn(U(m_s.c_str()), U(set))));
}

// A null set becomes empty text, so nothing stops the span and the whole text is returned;
// SpanIncluding returns an empty string for it.
CString CString::SpanExcluding(LPCSTR set) const {
    return Left(static_cast<int>(_mbscspn(U(m_s.c_str()), U(set))));
}

void CString::MakeUpper() { _mbsupr(reinterpret_cast<unsigned char*>(m_s.data())); }
void CString::MakeLower() { _mbslwr(reinterpret_cast<unsigned char*>(m_s.data())); }
void CString::MakeReverse() { _mbsrev(reinterpret_cast<unsigned char*>(m_s.data())); }

int CString::Replace(char oldCh, char newCh) {
    int count = 0;
    if (oldCh == newCh) return 0;
    for (char* p = m_s.data(); *p; p = _tcsinc(p)) {
        // Only one-byte characters are compared. In Shift-JIS the bytes 0x83 0x5C are one
        // character whose second byte equals a backslash, and it must stay whole.
        if (*p == oldCh && _tclen(p) == 1) {
            *p = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(LPCSTR oldText, LPCSTR newText) {
    size_t oldLen = oldText ? std::strlen(oldText) : 0;
    if (!oldLen) return 0;
    std::string repl = newText ? newText : "";
    std::string out;
    int count = 0;
    const char* base = m_s.c_str();
    const char* p = base;
    while (*p) {
        // A match is tried only at the start of a character, and inserted text is not scanned
        // again: replacing "a" by "aa" in "aba" gives "aabaa" and a count of 2.
        if (std::strncmp(p, oldText, oldLen) == 0) {
            out += repl;
            p += oldLen;
            ++count;
        } else {
            const char* n = _tcsinc(p);
            out.append(p, static_cast<size_t>(n - p));
            p = n;
        }
    }
    // Assigned last, as oldText may point into this string.
    if (count) m_s = std::move(out);
    return count;
}

int CString::Remove(char ch) {
    std::string out;
    int count = 0;
    for (const char* p = m_s.c_str(); *p;) {
        const char* n = _tcsinc(p);
        if (n - p == 1 && *p == ch) ++count;
        else out.append(p, static_cast<size_t>(n - p));
        p = n;
    }
    m_s = std::move(out);
    return count;
}

int CString::Insert(int index, char ch) {
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, LPCSTR s) {
    index = std::clamp(index, 0, GetLength());
    if (s) m_s.insert(static_cast<size_t>(index), std::string(s));
    return GetLength();
}

int CString::Delete(int index, int count) {
    index = std::clamp(index, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - index);
    m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

void CString::FormatV(LPCSTR fmt, va_list args) {
    char* text = nullptr;
    // vasprintf writes to a new buffer, so fmt and the arguments may point into this string.
    const int n = vasprintf(&text, fmt, args);
    if (n < 0) { // nothing was made
        m_s.clear();
        return;
    }
    m_s.assign(text, static_cast<size_t>(n));
    std::free(text);
}

void CString::Format(LPCSTR fmt, ...) {
    va_list a;
    va_start(a, fmt);
    FormatV(fmt, a);
    va_end(a);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void CString::Format(UINT formatId, ...) {
    CString fmt;
    if (!fmt.LoadString(formatId)) return;
    va_list a;
    va_start(a, formatId);
    FormatV(fmt, a);
    va_end(a);
}
#pragma GCC diagnostic pop

BOOL CString::LoadString(UINT id) {
    // Read once, so the null test and the call see the same pointer even if another thread swaps
    // the loader. The text goes to a local first, so a failure keeps the old one.
    platform::StringLoader loader = stringLoader.load();
    CString text;
    if (!loader || !loader(id, text)) return FALSE;
    *this = std::move(text);
    return TRUE;
}

// Plain byte steps are enough here: the walk starts on a character boundary and passes only
// one-byte blanks.
void CString::TrimLeft() {
    size_t i = 0;
    while (i < m_s.size() && IsBlank(m_s[i])) ++i;
    m_s.erase(0, i);
}

void CString::TrimLeft(char target) {
    const char set[] = {target, '\0'};
    TrimLeft(set);
}

void CString::TrimLeft(LPCSTR targets) {
    if (!targets || !*targets) return;
    // The walk tests *p first because _tcschr finds the set's own terminator when asked for NUL,
    // which would carry it past the end.
    const char* p = m_s.c_str();
    while (*p && _tcschr(targets, _tcsnextc(p))) p = _tcsinc(p);
    m_s.erase(0, static_cast<size_t>(p - m_s.c_str()));
}

void CString::TrimRight() {
    // Walk forward so that a trail byte that looks like a blank is never cut.
    const char* p = m_s.c_str();
    // Start of the run of blanks being passed, or null after another character, so only a run that
    // reaches the end is cut. For "a b  " it is 1, then null, then 3, and the length becomes 3.
    const char* last = nullptr;
    for (; *p; p = _tcsinc(p)) {
        if (_tclen(p) == 1 && IsBlank(*p)) {
            if (!last) last = p;
        } else {
            last = nullptr;
        }
    }
    if (last) m_s.resize(static_cast<size_t>(last - m_s.c_str()));
}

void CString::TrimRight(char target) {
    const char set[] = {target, '\0'};
    TrimRight(set);
}

void CString::TrimRight(LPCSTR targets) {
    if (!targets || !*targets) return;
    const char* p = m_s.c_str();
    const char* last = nullptr;
    for (; *p; p = _tcsinc(p)) {
        if (_tcschr(targets, _tcsnextc(p))) {
            if (!last) last = p;
        } else {
            last = nullptr;
        }
    }
    if (last) m_s.resize(static_cast<size_t>(last - m_s.c_str()));
}

int CString::Find(char ch, int start) const {
    start = std::clamp(start, 0, GetLength());
    const char* base = m_s.c_str();
    const char* p = _tcschr(base + start, static_cast<unsigned char>(ch));
    // A search for NUL finds the terminator, which is reported as -1.
    return (p && *p) ? static_cast<int>(p - base) : -1;
}

int CString::Find(LPCSTR sub, int start) const {
    if (!sub) return -1;
    start = std::max(start, 0);
    if (start > GetLength()) return -1;
    const char* base = m_s.c_str();
    const char* p = _tcsstr(base + start, sub);
    return p ? static_cast<int>(p - base) : -1;
}

int CString::ReverseFind(char ch) const {
    if (!ch) return -1;
    const char* base = m_s.c_str();
    const char* p = _tcsrchr(base, static_cast<unsigned char>(ch));
    return p ? static_cast<int>(p - base) : -1;
}

int CString::FindOneOf(LPCSTR set) const {
    const char* base = m_s.c_str();
    const char* p = set ? _tcspbrk(base, set) : nullptr;
    return p ? static_cast<int>(p - base) : -1;
}

LPSTR CString::GetBuffer(int minLength) {
    // The length itself grows, so ReleaseBuffer must follow: "abc" after GetBuffer(10) has length
    // 10, and once "hello" and its terminator are written, ReleaseBuffer(-1) sets it to 5.
    if (minLength > static_cast<int>(m_s.size())) m_s.resize(static_cast<size_t>(minLength), '\0');
    // The caller may write up to the buffer's length and a terminator (the string's own); the
    // extra bytes stay NUL.
    return m_s.data();
}

LPSTR CString::GetBufferSetLength(int length) {
    length = std::max(length, 0);
    m_s.resize(static_cast<size_t>(length), '\0');
    return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
    // The negative case comes first, as the cast below would turn -1 into a huge size. The cap
    // then keeps resize from adding bytes to the text.
    if (newLength < 0) newLength = static_cast<int>(std::strlen(m_s.c_str()));
    if (static_cast<size_t>(newLength) > m_s.size()) newLength = static_cast<int>(m_s.size());
    m_s.resize(static_cast<size_t>(newLength));
}

// Each form copies the left operand and appends to the copy, so neither operand changes.
CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, LPCSTR b) { CString r(a); r += b; return r; }
CString operator+(LPCSTR a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

