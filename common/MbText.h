#pragma once
// Character-wise primitives over texts in the active multibyte code page. Every scan of the library
// goes through these, so that the trail byte of a double-byte character is never taken for a
// backslash, a vertical bar or a dollar sign.
#include <cstddef>
#include <memory>

#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

// One-to-one wrappers of the run time's multibyte functions (no checks: texts must not be null).
LPCSTR MbcsFindAny(LPCSTR text, LPCSTR set);
LPCSTR MbcsFindChar(LPCSTR text, int ch);
LPCSTR MbcsNext(LPCSTR pos);
LPCSTR MbcsFindLastChar(LPCSTR text, int ch);
LPCSTR MbcsPrev(LPCSTR start, LPCSTR pos);
size_t MbcsLength(LPCSTR text);
LPCSTR MbcsFindText(LPCSTR text, LPCSTR find);
LPSTR MbcsMakeLower(LPSTR text);
size_t MbcsByteCount(LPCSTR text, size_t chars);

// Writable forms for callers that own the text.
inline LPSTR MbcsFindChar(LPSTR text, int ch) {
    return const_cast<LPSTR>(MbcsFindChar(LPCSTR(text), ch));
}
inline LPSTR MbcsFindLastChar(LPSTR text, int ch) {
    return const_cast<LPSTR>(MbcsFindLastChar(LPCSTR(text), ch));
}
inline LPSTR MbcsNext(LPSTR pos) {
    return const_cast<LPSTR>(MbcsNext(LPCSTR(pos)));
}

// A copy of `text` up to and including the character at `pos`, in a zero-filled buffer of
// strlen(text) + 1 bytes; empty for an empty text or a position before the text.
std::unique_ptr<char[]> CopyTextThrough(LPCSTR text, LPCSTR pos);
void GetTextThrough(LPCSTR text, LPCSTR pos, CString& out);
// The last character of the text; the text itself (its terminator) when it is empty.
LPCSTR GetLastCharPos(LPCSTR text);
inline LPSTR GetLastCharPos(LPSTR text) {
    return const_cast<LPSTR>(GetLastCharPos(LPCSTR(text)));
}
// Null-tolerant form of MbcsFindLastChar.
LPCSTR FindLastChar(LPCSTR text, int ch);
// The n-th occurrence (from 1) of a character, or null.
LPCSTR FindNthChar(LPCSTR text, int ch, int n);
// Byte offset of the first occurrence, or -1.
int FindTextOffset(LPCSTR text, LPCSTR find);
// Bytes of the text's complete characters (a lone lead byte at the end is not counted).
size_t GetTextByteCount(LPCSTR text);
// 1 for a single-byte character value, 0 for a lead-byte value.
int CharByteCount(int ch);
BOOL IsSingleByteCharAt(LPCSTR pos);
CString MakeLowerCopy(LPCSTR text);

// True when the character at `pos` is the single-byte character `ch` (a lead byte equal to an
// ASCII value is never a separator).
inline bool IsSingleCharAt(LPCSTR pos, int ch) {
    return static_cast<unsigned char>(*pos) == static_cast<unsigned char>(ch) && MbcsNext(pos) == pos + 1;
}

inline bool IsAsciiAlpha(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
