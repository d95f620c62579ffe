#pragma once
// The shell's file information, as far as the system asks for it: the display name of a file or
// folder, which here is its name as the file system spells it.
#include "platform/win/WinTypes.h"

struct HICON__;
typedef HICON__* HICON;

#define SHGFI_DISPLAYNAME 0x000000200

typedef struct _SHFILEINFOA {
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    CHAR szDisplayName[MAX_PATH];
    CHAR szTypeName[80];
} SHFILEINFOA;

// With SHGFI_DISPLAYNAME: the last name of an existing path as it exists on disk (a drive root
// answers itself); 0 for a missing path or other flags.
DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT infoSize, UINT flags);
inline DWORD_PTR SHGetFileInfo(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT infoSize, UINT flags) {
    return SHGetFileInfoA(path, attributes, info, infoSize, flags);
}
