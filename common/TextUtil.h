#pragma once
// Tests, conversions, cuts and rebuilds of single texts and small values. Texts are multibyte texts
// in the active code page; lengths and indexes are bytes unless a function says characters.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/com/Guid.h"
#include "platform/win/WinTypes.h"

// Hexadecimal digits without prefix, either case; 0 for an empty text or any other character.
DWORD HexTextToInt(LPCSTR text);
// Hexadecimal digits, optionally after "H'", "h'", "0x" or "0X" (the prefix alone is accepted).
BOOL IsHexText(LPCSTR text);
BOOL IsHexText(CString text);
// Decimal digits only; the number (atoi) goes to `number` when given.
BOOL IsDecimalText(LPCSTR text, int* number = nullptr);
CString IntToText(int value);
// 32 lower-case digits, without braces or dashes, in the order of the usual text form.
void GuidToHexText(const GUID& guid, CString& out);
// Hexadecimal digits needed for the value: 1 to 8.
int HexDigitCount(const DWORD* value);
// "major.minor", both decimal: 0 and both numbers; 1 for anything else.
int ParseVersionText(LPCSTR text, int* major, int* minor);
BOOL IsVersionLower(LPCSTR a, LPCSTR b);
BOOL IsVersionHigher(LPCSTR a, LPCSTR b);
BOOL RectContainsRect(const RECT& outer, const RECT& inner);
// The first size of the hash-size table above n (its largest size for n at or above it).
int NextHashTableSize(int n);
int HashTableSizeFor(int count);
BOOL ContainsWhiteSpace(LPCSTR text);
BOOL IsAllWhiteSpace(LPCSTR text);

// The first n characters.
CString LeftChars(LPCSTR text, int n);
// At most m bytes: a longer text keeps its first m - 3 bytes followed by "...".
CString TruncateWithEllipsis(LPCSTR text, int m);
CString GetTextBeforeLast(LPCSTR text, char ch);
CString GetTextAfterLast(LPCSTR text, char ch);
CString JoinTwoTexts(LPCSTR a, LPCSTR b, char ch);
BOOL StartsWithNoCase(LPCSTR text, LPCSTR prefix, CString& rest);
BOOL EndsWithNoCase(LPCSTR text, LPCSTR suffix, CString& rest);
CString ReplaceAllText(LPCSTR text, LPCSTR search, LPCSTR replacement);
CString ReplaceAllTextNoCase(LPCSTR text, LPCSTR search, LPCSTR replacement);
// Every single-byte special character and escape character gets an escape character in front.
CString EscapeChar(LPCSTR text, char special, char escape);
// Two successive single-byte occurrences of the character become one.
CString CollapseDoubledChar(LPCSTR text, char ch);
void RemoveChar(CString& s, char ch);
// The text without enclosing double quotes.
CString StripQuotes(LPCSTR text);
void CrLfToLf(LPCSTR text, CString& out);
CString MakeSpaces(int n);
// Puts '0' characters in front of the text until it has `width` bytes (the buffer holds width + 1).
void PadLeftWithZeros(LPSTR text, int width);
// A file-dialog filter: "All Files (*.*)|*.*|", then per known type "Name (*.a; *.b)|*.a;*.b|",
// then "|". The map holds a CStringList* of extensions for each type name.
CString BuildFileFilter(const CStringList& typeNames, const CMapStringToPtr& extensions);
