#pragma once
// Comparing string collections, converting between string maps and lists, sorting string lists and
// computing sort orders, and small questions about arrays and lists of 32-bit values. Comparison
// modes are those of common/StringLists.h. Sorting uses qsort: the order of equal entries is not
// defined.
#include <memory>

#include "platform/afx/Coll.h"
#include "platform/afx/String.h"

using CValueMap = CMap<DWORD, DWORD, DWORD, DWORD>;

BOOL HasDuplicateStrings(const CStringList& list);
BOOL HasDuplicateStringsNoCase(const CStringList& list);
BOOL SameStringSequence(const CStringList& a, const CStringList& b);
BOOL SameStringSet(const CStringList& a, const CStringList& b);
BOOL ContainsAllStrings(const CStringList& a, const CStringList& b, BOOL ignoreCase);
void CollectMissingStrings(const CStringList& list, const CStringList& other, CStringList& out);
// The out lists are not emptied first.
void CompareStringLists(const CStringList& a, const CStringList& b, CStringList& onlyInB,
                        CStringList& onlyInA, BOOL ignoreCase);
void MergeStringListsNoCase(const CStringList& a, const CStringList& b, CStringList& out);
BOOL SameStringMap(const CMapStringToString& a, const CMapStringToString& b);

void StringMapToList(const CMapStringToString& map, CStringList& list);
// 0 when every key, value pair was set; 1 for an odd count (map untouched) or a key already present
// (map emptied).
BOOL StringListToMap(const CStringList& list, CMapStringToString& map);
void CopyStringMap(const CMapStringToString& source, CMapStringToString& target, BOOL emptyFirst);
// "key|value" for every key of the list that the map holds (a CStringList* per key).
void FlattenListMap(const CStringList& keys, const CMapStringToPtr& map, CStringList& out);
BOOL CompareValueMaps(const CValueMap& a, const CValueMap& b, BOOL* sameKeys, BOOL* sameValues);

int SortStringList(CStringList& list, BOOL caseSensitive);
int SortStringListDescending(CStringList& list, BOOL caseSensitive);
// The order receives the indexes of the array sorted by their elements; the array is unchanged.
void SortIndexesNoCase(const CStringArray& array, CDWordArray& order);
void SortIndexes(const CStringArray& array, CDWordArray& order, const BOOL* caseSensitive, BOOL ascending);
// Sorts the order's own size of indexes by the primary, then the secondary element.
void SortIndexesByTwoKeys(const CStringArray& primary, const CStringArray* secondary, CDWordArray& order);
// Sorted as signed 32-bit numbers.
void SortValueArray(CDWordArray& array, BOOL ascending);

int FindPointerIndex(const void* value, const CPtrArray& array);
int IndexOfValue(const CDWordArray& array, DWORD value);
// Compared as unsigned numbers; the first on ties; -1 for an empty array.
int IndexOfMinValue(const CDWordArray& array);
int IndexOfMaxValue(const CDWordArray& array);
BOOL IsConsecutiveRun(const CDWordArray& array);
BOOL SortConsecutiveRun(CDWordArray& array);
BOOL SamePointerSequence(const CPtrList& a, const CPtrList& b);
// The list's values followed by a null entry.
std::unique_ptr<void*[]> PtrListToArray(const CPtrList& list);
