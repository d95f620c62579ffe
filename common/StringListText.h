#pragma once
// Texts and string lists for the user-interface side: splitting a buffer at blanks, commas or zero
// bytes and joining it back, key=value and a|b pairs, composing paths, unique numbered names,
// placeholder tokens and list copies. The string-map copy lives with the collections
// (CopyStringMap, common/Collections.h).
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

// Separator flags of SplitTextToList and JoinListToText.
#define TEXTSEP_BLANK 0x2
#define TEXTSEP_COMMA 0x4
#define TEXTSEP_ZERO 0x8

// Splits `length` bytes at the selected separators; two separators in a row end the walk.
// 1 when the list is then non-empty.
BOOL SplitTextToList(LPCSTR buffer, int length, CStringList* list, DWORD flags, BOOL emptyFirst);
// Appends the list to `out`, a separator before each string unless `out` is still empty.
BOOL JoinListToText(CString* out, const CStringList& list, DWORD flags);
void SplitPathText(LPCSTR text, CString* drive, CString* dir, CString* name, CString* ext);
// Characters in the first `bytes` bytes.
int MbcsCharCount(LPCSTR text, int bytes);

CString JoinWithSeparator(LPCSTR first, LPCSTR second, int separator);
CString JoinWithBar(LPCSTR first, LPCSTR second);
CString JoinWithEquals(LPCSTR first, LPCSTR second);
CString LeftOfLastSeparator(LPCSTR text, int separator);
CString LeftOfLastBar(LPCSTR text);
CString LeftOfLastEquals(LPCSTR text);
CString RightOfLastSeparator(LPCSTR text, int separator);
CString RightOfLastBar(LPCSTR text);
CString RightOfLastEquals(LPCSTR text);
CString GetTextAfterLastDot(LPCSTR text);

CString SafeGetPathFileName(LPCSTR text);
CString SafeGetPathDirectory(LPCSTR text);
// folder, a backslash where needed, name, and the extension when there is a name.
CString ComposePath(LPCSTR folder, LPCSTR name, LPCSTR extension);

// Byte index of `find` at or after `start`, or -1.
int FindTextFrom(LPCSTR text, LPCSTR find, int start);
// Compares two text pointers with strcmp (for qsort).
int CompareTextPointers(const void* a, const void* b);
// Index of the text among the list's strings and the text, sorted by bytes.
int GetSortedInsertIndex(const CStringList& list, CString text);
// base followed by the number after the highest numbered name of the list, or base and 1.
void MakeUniqueNumberedName(CString& out, LPCSTR base, const CStringList& list);
// Appends every "$(name)" token that is not escaped by a second dollar sign.
void CollectPlaceholderTokens(LPCSTR text, CStringList& list);
// Replaces every occurrence of the listed texts; a replacement is never searched again.
void ReplaceEachListedText(CString& text, const CStringList& list, LPCSTR replacement);

void AddMissingStrings(const CStringList& source, CStringList& target, BOOL emptyFirst);
int StringMapKeysToList(const CMapStringToString* map, CStringList& list);
