#pragma once
// The facts about the machine that the system reads: the Windows version, the processor, the
// physical memory and the locale's country. They come from the platform setting file
// "C:\platform.ini" of the platform root, so that a test or a person can describe another machine:
//   [Version]  Major=5  Minor=1  Build=2600  Platform=2  CSDVersion=Service Pack 2
//   [System]   ProcessorType=586  TotalPhys=<bytes>
//   [Locale]   Country=Japan
// A missing file or key gives the default: Windows NT 5.1 build 2600 without a service pack, an
// Intel Pentium-class processor, the memory this machine has, and "United States".
#include <string>

#include "platform/win/LocaleInfo.h"
#include "platform/win/System.h"
#include "platform/win/WinTypes.h"

#define PROCESSOR_INTEL_386 386
#define PROCESSOR_INTEL_486 486
#define PROCESSOR_INTEL_PENTIUM 586
#define PROCESSOR_ARCHITECTURE_INTEL 0

typedef struct _SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;

typedef struct _MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile;
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;
    SIZE_T dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;

void GetSystemInfo(LPSYSTEM_INFO info);
void GlobalMemoryStatus(LPMEMORYSTATUS status);

namespace platform {
// The locale country's English name, from the settings ("United States" unless set).
std::string LocaleCountry();
// The version answer of GetVersionExA from the setting (the size field is left as it is).
void ReadVersionSetting(OSVERSIONINFOA& info);
// The Windows path of the setting file.
inline constexpr char kPlatformSettingFile[] = "C:\\platform.ini";
} // namespace platform
