#pragma once
// Windows path texts taken apart and put together: drive paths (C:\dir) and UNC paths
// (\\server\share), file names, extensions, parents. Every scan steps by multibyte characters, so
// a trail byte is never a backslash, dot or colon. Flags are 1 or 0.
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

// The characters that never occur in a path text (a forward slash is not a separator).
extern const char kInvalidPathChars[];

LPCSTR FindLastBackslash(LPCSTR text);
LPCSTR FindNthBackslash(LPCSTR text, int n);
LPCSTR MbcsAdvance(LPCSTR text, size_t chars);

BOOL HasInvalidPathChars(LPCSTR text);
BOOL IsValidPathText(LPCSTR text);
BOOL IsDrivePath(LPCSTR text);
// drive = the letter alone; rest = the text after "X:\" (untouched for the prefix alone).
BOOL SplitDrivePath(LPCSTR text, CString& drive, CString& rest);
BOOL IsUncPath(LPCSTR text);
// server = the text between the second and third backslash; rest = the text after the third.
BOOL SplitUncPath(LPCSTR text, CString& server, CString& rest);
BOOL IsRootPath(LPCSTR text);
BOOL SplitPath(LPCSTR text, CString& parent, CString& name);
BOOL GetParentPath(LPCSTR text, CString& parent);
BOOL IsCanonicalFullPath(LPCSTR text);
BOOL GetFullPath(LPCSTR text, CString& full);
BOOL IsValidFullPath(LPCSTR text);

CString GetPathDirectory(LPCSTR text);
CString GetPathFileName(LPCSTR text);
CString RemoveFileExtension(LPCSTR text);
CString GetFileBaseName(LPCSTR text);
CString GetFileExtension(LPCSTR text);
// folder and name joined with exactly one backslash at the seam.
CString AppendPath(LPCSTR folder, LPCSTR name);
CString GetCurrentDir();
// 1 for an existing file that is not a folder; a relative path is taken in the current directory.
// mayWrite (when given): 1 for a writable or missing file, 0 for read-only, a folder or a bad path.
BOOL FileExists(LPCSTR path, BOOL* mayWrite = nullptr);
