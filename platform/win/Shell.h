#pragma once
// The shell's file information, as far as the system asks for it: the display name of a file or
// folder, which here is its name as the file system spells it, and its icon (sizes only).
#include "platform/win/WinTypes.h"

struct HICON__;
typedef HICON__* HICON;

#define SHGFI_LARGEICON 0x000000000
#define SHGFI_SMALLICON 0x000000001
#define SHGFI_ICON 0x000000100
#define SHGFI_DISPLAYNAME 0x000000200

typedef struct _SHFILEINFOA {
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    CHAR szDisplayName[MAX_PATH];
    CHAR szTypeName[80];
} SHFILEINFOA;

// For an existing path: with SHGFI_DISPLAYNAME its last name as it exists on disk (a drive root
// answers itself); with SHGFI_ICON a new icon of 32 (SHGFI_SMALLICON: 16) pixels that the caller
// destroys. 0 for a missing path or without either flag.
DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT infoSize, UINT flags);
inline DWORD_PTR SHGetFileInfo(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT infoSize, UINT flags) {
    return SHGetFileInfoA(path, attributes, info, infoSize, flags);
}
