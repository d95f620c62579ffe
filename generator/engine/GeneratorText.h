#pragma once
// The generator's text, number and list helpers: option items, profile values and "\n"-separated
// lists handed across the export boundary are all cut and joined here.
#include <memory>

#include "platform/afx/Coll.h"
#include "platform/afx/String.h"

// Numbers.
unsigned long ParseUnsigned(const char* text);
unsigned long ParseHex(const char* text);
// style 0: "%08lX"; 1: "H'%08lX"; otherwise "0%lX".
CString FormatHex(unsigned long value, int style);
bool ParseAddressValue(const CString& text, unsigned long* value);
int ParseDottedVersion(const char* text);

// Splitting and joining.
CString NextToken(CString& text, const char* separators);
void SplitString(CString text, const char* separators, CStringArray& out);
int SplitStringToList(CString text, const char* separators, CStringList& out);
std::unique_ptr<CStringList> SplitToList(const char* text, const char* separator);
CString NextQuotedToken(CString& text, const CString& separators, char quote);
int SplitQuoted(const char* text, CStringArray& out, const CString& separators, int escapes, char escapeChar);
CString& AppendWithSeparator(CString& text, const CString& addition, char separator);
void CopyToMultiString(char* buffer, const CString& text);
// The common library has a function of the same name and arguments that replaces the array's
// contents and answers a count; its own namespace keeps the two apart in a program that links both.
inline namespace generator_text {
void MultiStringToArray(const char* strings, CStringArray& out);
}
void ReplaceChar(char* text, char from, char to);
void ReplaceCharInBuffer(char* buffer, unsigned length, char from, char to);
char* DuplicateText(const char* text);
void FreeAndClear(char** pointer);

CString FindKeyValueLine(const CString& key, CString lines);

void SortStringArray(CStringArray& array, bool descending);
bool HasIllegalNameChar(const CString& text);
bool HasIllegalIdentifierChar(const CString& text);
// The user locale's short date, a blank and the locale's time (without user overrides), now.
CString FormatCurrentDateTime();

CString UnescapeText(CString text, char escapeChar);
CString UnescapeAll(CString text, const CString& escapeChars);
// Empties the cache of UnescapeText (tests).
void ResetUnescapeCache();

// Owns copies of string arrays.
class CStringArrayList : public CObject {
public:
    CStringArrayList() = default;
    ~CStringArrayList() override { RemoveAll(); }
    int Add(const CStringArray& array);
    void RemoveAll();
    int GetCount() const { return m_arrays.GetSize(); }
    CStringArray* GetAt(int index) const { return static_cast<CStringArray*>(m_arrays.GetAt(index)); }

private:
    CPtrArray m_arrays;
};

// A bit set of unbounded size.
class CBitFlags : public CObject {
public:
    void SetBit(int n, bool on);
    int TestBit(int n);
    int SetAll(bool on);
    void Clear();
    int GetHighestBit() const { return m_highest; }

private:
    void Grow(int n);

    CDWordArray m_words;
    int m_highest = -1;
};
