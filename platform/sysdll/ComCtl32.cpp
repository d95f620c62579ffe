// The common-controls library of the platform: programs ask it for its version.
#include "platform/win/WinTypes.h"

namespace {
struct DllVersionInfo {
    DWORD cbSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
};
} // namespace

ZOR_EXPORT LONG DllGetVersion(DllVersionInfo* info) {
    if (!info || info->cbSize < sizeof(DllVersionInfo)) return static_cast<LONG>(0x80070057); // E_INVALIDARG
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 2600;
    info->dwPlatformID = 2; // DLLVER_PLATFORM_NT
    return 0;
}
