#pragma once
// Filling, searching, editing, splitting and joining the string collections, lists of numbers and
// zero-separated multi-string blocks (texts one after the other, ended by an empty text).
//
// Comparison modes: exact (_mbscmp), ignoring case (_mbsicmp), byte-wise (strcmp), byte-wise
// ignoring case (_stricmp), the list's own Find. A case-sensitive flag selects exact (nonzero) or
// ignoring case (zero). Separators are single bytes, recognised only as single-byte characters.
#include <memory>

#include "common/TextBuffer.h"
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"

// 1 when appended; 0 for a null list or text or when an equal string is present.
BOOL AddUniqueString(CStringList* list, LPCSTR text, BOOL caseSensitive);
// Appends the pieces between separators (empty ones too); the number appended, 0 for a null or
// empty text.
int SplitStringToList(LPCSTR text, CStringList& list, char separator);
CString JoinStrings(const CStringList& list, char separator);

BOOL AddUniqueStrings(CStringList* list, const CStringList* source, BOOL caseSensitive);
BOOL RemoveString(CStringList* list, LPCSTR text, BOOL caseSensitive, BOOL all);
void RemoveDuplicateStrings(CStringList& list, BOOL caseSensitive);
void RemoveListedStrings(const CStringList& toRemove, CStringList& list, BOOL ignoreCase);
BOOL ContainsString(const CStringList& list, LPCSTR text, BOOL caseSensitive);
BOOL MoveStringToHead(CStringList& list, LPCSTR text, BOOL caseSensitive);
int FindStringIndex(const CStringList& list, LPCSTR text);
POSITION FindStringPosition(const CStringList& list, LPCSTR text, BOOL exact);
POSITION FindStringNoCase(const CStringList& list, LPCSTR text);
// A null flag pointer compares exactly.
int ReplaceStringInList(CStringList& list, LPCSTR oldText, LPCSTR newText, const BOOL* caseSensitive);
BOOL LookupParallelString(const CStringList& keys, const CStringList& values, LPCSTR key, CString& value);
BOOL TryAddString(LPCSTR text, CStringList* list);
void AddStringsToList(const LPCSTR* table, CStringList& list);
void AppendStringList(const CStringList& source, CStringList& target);
void AppendListToArray(const CStringList& list, CStringArray& array);
int FindStringInArray(const CStringArray& array, LPCSTR text);
CString GetArrayStringAt(const CStringArray& array, int index);
int FindTextInTable(LPCSTR text, const LPCSTR* table);

int SplitStringToArray(LPCSTR text, CStringArray& array, char separator);
// At most maximum - 1 separators split; the rest is the last piece.
int SplitStringToListMax(LPCSTR text, CStringList& list, char separator, int maximum);
int SplitStringToArrayMax(LPCSTR text, CStringArray& array, char separator, int maximum);
// An escape before the separator or a second escape stands for that character.
int SplitEscapedString(LPCSTR text, CStringList& list, char separator, char escape);
int SplitEscapedStringToArray(LPCSTR text, CStringArray& array, char separator, char escape);
int SplitAtWhiteSpace(LPCSTR text, CStringList& list);
int SplitAtWhiteSpaceToArray(LPCSTR text, CStringArray& array);
void SplitStringAtText(LPCSTR text, LPCSTR separatorText, CStringList& list);
void SplitAtText(LPCSTR text, LPCSTR separatorText, CString& left, CString& right);
void SplitAtIndex(LPCSTR text, int index, CString& left, CString& right);
void SplitNumbers(LPCSTR text, CList<int, int>& numbers);
// The list's count afterwards, or -1 for a null block.
int MultiStringToList(LPCSTR block, CStringList& list);
int MultiStringToArray(LPCSTR block, CStringArray& array);
int CountMultiStringItems(LPCSTR block);

CString JoinStringsWithText(const CStringList& list, LPCSTR separatorText);
CString JoinEscapedStrings(const CStringList& list, char separator, char escape);
CTextBuffer JoinToTextBuffer(const CStringList& list, char separator, int growthStep);
void JoinNumbers(const CList<int, int>& numbers, CString& out);
std::unique_ptr<char[]> StringListToMultiString(const CStringList& list);
std::unique_ptr<char[]> StringArrayToMultiString(const CStringArray& array);
std::unique_ptr<char[]> StringListsToMultiString(const CList<CStringList*, CStringList*>& lists);
std::unique_ptr<char[]> StringMapToMultiString(const CMapStringToString& map, char separator);
CString ConcatStringMap(const CMapStringToString& map);
