#pragma once
// Questions to and changes of the file system through Windows paths: existence
// and access, folder creation, listing and deletion, free numbered file names,
// file times and sizes as texts, reading a text file, finding a line, and
// ordering lists of file paths. Functions marked "0 = success" answer 1 for
// failure.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

class CFileTime;

// Existence, access and attributes.
BOOL IsFolder(LPCSTR path);
// canCreate (when given) stays 1 exactly when the nearest existing ancestor is
// a folder.
BOOL FolderExists(LPCSTR path, BOOL* canCreate = nullptr);
BOOL FileExistsResolved(LPCSTR path, BOOL* mayWrite = nullptr);
BOOL CanOpenForReading(LPCSTR path);
BOOL IsReadWriteAccessible(LPCSTR path);
BOOL IsWritableOrMissing(LPCSTR path);
BOOL IsReadOnlyFile(LPCSTR path);
// The run time's _chmod result (0 on success); 0 when the file does not exist.
int MakeFileReadOnly(LPCSTR path);
int MakeFileWritable(LPCSTR path);
BOOL IsExecutableFile(LPCSTR path);
BOOL IsBinaryFile(LPCSTR path);
BOOL IsBitmapFile(LPCSTR path);
// Always 0; isRemote = 1 for a file on a network drive, a path that is no drive
// path, or one that cannot be examined.
int IsOnNetworkDrive(LPCSTR path, BOOL& isRemote);

// Folders.
BOOL CreateFolderTree(LPCSTR path, int levels);
void DeleteFolderContents(LPCSTR folder, BOOL recurse);
BOOL IsFolderEmpty(LPCSTR folder);
BOOL FindNearestExistingFolder(LPCSTR path, CString& folder);
void ListSubfolders(LPCSTR folder, CStringList& list, BOOL recurse);
// exclusions holds lower-case full paths of folders to skip.
void ListFolderContents(LPCSTR folder, CStringList* files, CStringList* folders,
                        const CStringList* exclusions, BOOL recurse);
ULONGLONG GetFolderSize(LPCSTR folder, BOOL recurse, CStringList* folders = nullptr);
BOOL FolderHasExtension(LPCSTR folder, LPCSTR extension);
int FindFilesByExtension(LPCSTR folder, LPCSTR extension, BOOL recurse, CStringList& list);
int CollectFoldersToCreate(const CStringList& paths, CStringList& folders, BOOL& hasBad);

// Free file names.
BOOL MakeFreeNumberedPath(LPCSTR path, CString& out);
int CollectFreeNumberedPaths(LPCSTR path, int count, CStringArray& paths);
BOOL MakeFreeLetterNumberedPath(LPCSTR path, char letter, CString& out);

// File times, sizes and texts.
ULONGLONG GetFileSizeOrZero(LPCSTR path);
// 0 = success: the last-write time in local time.
int GetFileModifiedTime(LPCSTR path, CFileTime& time, CString* message = nullptr);
int GetFileModifiedText(LPCSTR path, CString& text);
int GetFileStatusTexts(LPCSTR path, CString& size, CString& created, CString& modified);
CString GetShortPathText(LPCSTR path);
BOOL GetShellDisplayPath(LPCSTR path, CString& out);
BOOL ReadTextFile(LPCSTR path, CString& text);
void BlankCarriageReturns(CString& text);
// 0 found (lineNumber from 1), 1 not found, 2 no readable file, 3 no path or no
// line.
int FindLineInFile(LPCSTR path, LPCSTR line, int& lineNumber);
BOOL ChangeCurrentDir(LPCSTR path, CString& previous);

// Ordering lists of paths.
void SortPathsBySize(CStringList& list);
void OrderPathsByUniqueName(CStringList& list, BOOL caseSensitive);
