#pragma once
// Further operations on path texts: trailing separators, validity of names and folders, splitting
// into components, relations between folders, relative paths, extensions, shortening for display,
// and case-insensitive lists of paths. Only the full-path conversion touches the file system.
// Flags are 1 or 0; functions marked "0 = success" answer 1 for failure.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

// Trailing separators, quotes and slashes.
void AddTrailingBackslash(CString& path);
void RemoveTrailingBackslash(CString& path);
void CutTrailingBackslash(LPSTR text);
CString WithoutTrailingBackslash(LPCSTR text);
CString RemoveQuotes(const CString& text);
CString ToBackslashes(LPCSTR text);

// Validity tests.
BOOL IsDriveSpec(LPCSTR text);
BOOL IsValidBaseName(LPCSTR text);
BOOL IsValidBaseNameNoSpaces(LPCSTR text);
// A canonical drive or UNC folder without a trailing backslash (a root passes).
BOOL IsValidFolderPath(LPCSTR text);
// A folder in which a file could be named (nothing is created).
BOOL IsUsableFolderPath(LPCSTR text);
BOOL PathsEqualNoCase(LPCSTR a, LPCSTR b);

// Splitting into components.
BOOL SplitFolderAndName(LPCSTR text, CString& folder, CString& name);
BOOL SplitFolderAndName(LPCSTR text, CString& folder);
BOOL SplitFullPathParts(LPCSTR text, CString* drive, CString* dir, CString* name, CString* ext);
// Components from the root downwards.
BOOL SplitPathComponents(LPCSTR text, CString& root, CStringArray& components);
// The last component, the folders from the deepest upwards, and the root reached.
void SplitPathReversed(LPCSTR text, CString& name, CStringArray& folders, CString& root);
void SplitPathToList(LPCSTR text, CStringList& list);
BOOL FindPathRoot(LPCSTR text, CString& root);

// Folder relations and replacement.
BOOL PathContainsFolder(LPCSTR path, LPCSTR folder);
BOOL IsPathInFolder(LPCSTR path, LPCSTR folder);
BOOL GetPathBelowFolder(LPCSTR path, LPCSTR folder, CString& rest);
BOOL RebasePath(LPCSTR path, LPCSTR oldFolder, LPCSTR newFolder, CString& out);
CString ReplacePathPart(LPCSTR path, LPCSTR oldFolder, LPCSTR newFolder);
// 0 = success.
int ReplaceFolderInPath(LPCSTR path, LPCSTR oldFolder, LPCSTR newFolder, CString& out);
void ReplaceFolderInList(LPCSTR oldFolder, LPCSTR newFolder, const CStringList& in, CStringList& out);
int ReplaceFolderInMap(LPCSTR oldFolder, LPCSTR newFolder, const CMapStringToString& in,
                       CMapStringToString& out);
int RebasePathByComponents(LPCSTR a, LPCSTR b, LPCSTR c, CString& out);

// Relative paths and normalisation.
BOOL ResolveRelativePath(LPCSTR relative, LPCSTR base, CString& out);
// 0 = success.
int MakeRelativePath(LPCSTR target, LPCSTR base, CString& out, int maxLevelsUp);
CString NormalizePath(LPCSTR text);

// Extensions.
BOOL HasExtension(LPCSTR text);
// 0 when the extension was added, 1 when the path already had one.
int AddDefaultExtension(LPCSTR path, LPCSTR extension, CString& out);
CString AddDefaultExtension(LPCSTR path, LPCSTR extension);
// 1 for a path that is not in 8.3 form.
BOOL IsLongPathName(LPCSTR text);

// Shortening for display; budgets are in bytes.
void CompactPathByFolders(LPCSTR path, int topFolders, int bottomFolders, CString& out);
void CompactPathToWidth(LPCSTR path, CString& out, int budget);
void CompactPathAlternating(LPCSTR path, CString& out, int budget);

// Case-insensitive lists of paths.
BOOL AddUniqueStringNoCase(CStringList& list, LPCSTR text);
BOOL StringListContainsNoCase(const CStringList& list, LPCSTR text);
BOOL StringListsMatchNoCase(const CStringList& a, const CStringList& b);
void MergeStringListNoCase(CStringList& a, const CStringList& b);
