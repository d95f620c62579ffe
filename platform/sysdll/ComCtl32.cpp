// The common-controls library of the platform: programs ask it for its version.
#include "platform/win/DllVersion.h"

ZOR_EXPORT LONG DllGetVersion(DLLVERSIONINFO* info) {
    if (!info || info->cbSize < sizeof(DLLVERSIONINFO)) return static_cast<LONG>(0x80070057); // E_INVALIDARG
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 2600;
    info->dwPlatformID = 2; // DLLVER_PLATFORM_NT
    return 0;
}
