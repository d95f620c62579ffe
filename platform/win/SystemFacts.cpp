#include "platform/win/SystemFacts.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/win/CodePage.h"
#include "platform/win/Error.h"
#include "platform/win/Locale.h"
#include "platform/win/Profile.h"

#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif

namespace {

std::string Setting(const char* section, const char* key, const char* fallback) {
    char buf[256];
    GetPrivateProfileStringA(section, key, fallback, buf, sizeof buf, platform::kPlatformSettingFile);
    return buf;
}

DWORD NumberSetting(const char* section, const char* key, DWORD fallback) {
    return GetPrivateProfileIntA(section, key, static_cast<INT>(fallback), platform::kPlatformSettingFile);
}

SIZE_T MachineMemory() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0) return SIZE_T(512) << 20;
    return static_cast<SIZE_T>(pages) * static_cast<SIZE_T>(size);
}

} // namespace

namespace platform {

void ReadVersionSetting(OSVERSIONINFOA& info) {
    info.dwMajorVersion = NumberSetting("Version", "Major", 5);
    info.dwMinorVersion = NumberSetting("Version", "Minor", 1);
    info.dwBuildNumber = NumberSetting("Version", "Build", 2600);
    info.dwPlatformId = NumberSetting("Version", "Platform", VER_PLATFORM_WIN32_NT);
    std::memset(info.szCSDVersion, 0, sizeof info.szCSDVersion);
    lstrcpynA(info.szCSDVersion, Setting("Version", "CSDVersion", "").c_str(), sizeof info.szCSDVersion);
}

} // namespace platform

void GetSystemInfo(LPSYSTEM_INFO info) {
    if (!info) return;
    std::memset(info, 0, sizeof *info);
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    info->dwPageSize = 4096;
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFEFFFF);
    long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    info->dwNumberOfProcessors = cpus > 0 ? static_cast<DWORD>(cpus) : 1;
    info->dwActiveProcessorMask =
        info->dwNumberOfProcessors >= 32 ? 0xFFFFFFFFu : (DWORD_PTR(1) << info->dwNumberOfProcessors) - 1;
    info->dwProcessorType = NumberSetting("System", "ProcessorType", PROCESSOR_INTEL_PENTIUM);
    info->dwAllocationGranularity = 65536;
    info->wProcessorLevel = 6;
}

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
    if (!status) return;
    std::string text = Setting("System", "TotalPhys", "");
    SIZE_T total =
        text.empty() ? MachineMemory() : static_cast<SIZE_T>(std::strtoull(text.c_str(), nullptr, 10));
    status->dwLength = sizeof *status;
    status->dwMemoryLoad = 50;
    status->dwTotalPhys = total;
    status->dwAvailPhys = total / 2;
    status->dwTotalPageFile = total * 2;
    status->dwAvailPageFile = total;
    status->dwTotalVirtual = SIZE_T(0x7FFE0000);
    status->dwAvailVirtual = SIZE_T(0x7FFE0000) / 2;
}

namespace platform {
std::string LocaleCountry() {
    return Setting("Locale", "Country", "United States");
}
} // namespace platform
