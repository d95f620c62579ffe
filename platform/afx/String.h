#pragma once
// The class library's CString: a byte string in the active code page, walked by characters with the
// multibyte family where the class library does so (Find, TrimLeft/Right, MakeUpper, ...).
// Never pass a CString itself through "..." (Format, printf): pass (LPCTSTR)str or str.GetString().
#include <algorithm>
#include <cstdarg>
#include <string>

#include "platform/win/WinTypes.h"

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCSTR s) : m_s(s ? s : "") {}
    CString(LPCSTR s, int length);
    CString(const unsigned char* s) : CString(reinterpret_cast<LPCSTR>(s)) {}
    explicit CString(char ch, int repeat = 1) : m_s(static_cast<size_t>(std::max(repeat, 0)), ch) {}
    CString(LPCWSTR s); // converted from UTF-16 through the active code page
    explicit CString(const std::string& s) : m_s(s) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCSTR s);
    CString& operator=(const unsigned char* s) { return *this = reinterpret_cast<LPCSTR>(s); }
    CString& operator=(char ch);
    CString& operator=(LPCWSTR s);

    int GetLength() const { return static_cast<int>(m_s.size()); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    char GetAt(int index) const { return m_s[static_cast<size_t>(index)]; }
    char operator[](int index) const { return m_s[static_cast<size_t>(index)]; }
    void SetAt(int index, char ch) { m_s[static_cast<size_t>(index)] = ch; }
    operator LPCSTR() const { return m_s.c_str(); }
    LPCSTR GetString() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }

    CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
    CString& operator+=(LPCSTR s) { if (s) m_s += s; return *this; }
    CString& operator+=(char ch) { m_s += ch; return *this; }

    int Compare(LPCSTR s) const;
    int CompareNoCase(LPCSTR s) const;
    int Collate(LPCSTR s) const;
    int CollateNoCase(LPCSTR s) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(LPCSTR set) const;
    CString SpanExcluding(LPCSTR set) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    int Replace(char oldCh, char newCh);
    int Replace(LPCSTR oldText, LPCSTR newText);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, LPCSTR s);
    int Delete(int index, int count = 1);

    void Format(LPCSTR fmt, ...) __attribute__((format(printf, 2, 3)));
    void Format(UINT formatId, ...);
    void FormatV(LPCSTR fmt, va_list args);
    BOOL LoadString(UINT id);

    void TrimLeft();
    void TrimLeft(char target);
    void TrimLeft(LPCSTR targets);
    void TrimRight();
    void TrimRight(char target);
    void TrimRight(LPCSTR targets);
    void Trim() { TrimRight(); TrimLeft(); }

    int Find(char ch) const { return Find(ch, 0); }
    int Find(char ch, int start) const;
    int Find(LPCSTR sub) const { return Find(sub, 0); }
    int Find(LPCSTR sub, int start) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR set) const;

    LPSTR GetBuffer(int minLength);
    LPSTR GetBuffer() { return GetBuffer(0); }
    LPSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void FreeExtra() { m_s.shrink_to_fit(); }
    LPSTR LockBuffer() { return GetBuffer(0); }
    void UnlockBuffer() {}
    void AnsiToOem() {}
    void OemToAnsi() {}

private:
    std::string m_s;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCSTR b);
CString operator+(LPCSTR a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

// Comparisons in the active code page, as Compare orders.
inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, LPCSTR b) { return a.Compare(b) != 0; }
inline bool operator!=(LPCSTR a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
inline bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
inline bool operator>(LPCSTR a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, LPCSTR b) { return a.Compare(b) <= 0; }
inline bool operator<=(LPCSTR a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, LPCSTR b) { return a.Compare(b) >= 0; }
inline bool operator>=(LPCSTR a, const CString& b) { return b.Compare(a) <= 0; }

namespace platform {
// The resource layer installs the loader behind CString::LoadString and Format(UINT, ...).
using StringLoader = BOOL (*)(UINT id, CString& out);
// Answers the loader it replaces, so that a caller can put it back.
StringLoader SetStringLoader(StringLoader loader);
} // namespace platform
