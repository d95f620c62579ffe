#pragma once
// The version record a library's DllGetVersion fills, and that export's type: the library and those
// who call it share the one declaration, so the call goes through the export's own type.
#include "platform/win/WinTypes.h"

struct DLLVERSIONINFO {
    DWORD cbSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
};
using DLLGETVERSIONPROC = LONG (*)(DLLVERSIONINFO*);
