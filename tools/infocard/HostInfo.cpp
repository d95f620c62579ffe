/*
 * Gathers facts about the PC from the registry and Win32 calls and keeps them in one program-wide
 * object. The first getter called on that object runs Collect, which fills the stored texts
 * together; later getters return them without looking again. Within Collect the platform id comes
 * first, because it decides which registry keys are read, and more specific sources then overwrite
 * general ones. ResetHostInfo swaps in a fresh object, so the next getter collects anew.
 */
#include "tools/infocard/HostInfo.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>
#include <memory>

#include "platform/win/Registry.h"
#include "platform/win/SystemFacts.h"

namespace {

// Returns the owning pointer by reference so that ResetHostInfo can replace the object. The local
// static is built on the first call, whatever the start-up order of other files.
std::unique_ptr<CHostInfo>& HostInfoInstance() {
    static std::unique_ptr<CHostInfo> info = std::make_unique<CHostInfo>();
    return info;
}

// A value that counts only when it is not empty.
CString ValueOf(const char* keyPath, const char* valueName) {
    // Stays empty when the key or value cannot be read, so callers test IsEmpty for missing and
    // empty alike.
    CString text;
    ReadHklmString(keyPath, valueName, text);
    return text;
}

void RemoveFirst(CString& text, const char* what) {
    int at = text.Find(what);
    if (at >= 0) text.Delete(at, static_cast<int>(std::char_traits<char>::length(what)));
}

// Searches from the start after each deletion, so a match formed by the joined remains goes too.
// The pattern must not be empty, since a zero-length match would never shorten the text.
void RemoveAll(CString& text, const char* what) {
    for (int at = text.Find(what); at >= 0; at = text.Find(what))
        text.Delete(at, static_cast<int>(std::char_traits<char>::length(what)));
}

int GetPlatformId() {
    OSVERSIONINFOA v{};
    // The API needs the structure size before the call. If it fails, the zeroed structure yields
    // platform 0, which matches neither branch in Collect.
    v.dwOSVersionInfoSize = sizeof v;
    GetVersionExA(&v);
    return static_cast<int>(v.dwPlatformId);
}

const char kPnpKey[] = "Enum\\Root\\*PNP0C01\\0000";

} // namespace

void ReadHklmString(const char* keyPath, const char* valueName, CString& text) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, &disposition) != ERROR_SUCCESS)
        return;
    // A value longer than the first buffer is read again whole: the profile's save writes back what
    // was read, and an empty text would stand for a value that is there.
    std::vector<char> buffer(4096);
    // One byte is held back for a terminator, because registry strings need not be stored with
    // one.
    DWORD type = 0, size = static_cast<DWORD>(buffer.size() - 1);
    LSTATUS status =
        RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size);
    // After ERROR_MORE_DATA, size holds the bytes the value needs, so the second buffer is that
    // long plus the terminator.
    if (status == ERROR_MORE_DATA) {
        buffer.assign(static_cast<size_t>(size) + 1, '\0');
        status =
            RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size);
    }
    if (status == ERROR_SUCCESS) {
        // Here size is the count of bytes read: an unterminated 5-byte "Win98" gets its null at
        // index 5.
        buffer[size < buffer.size() ? size : buffer.size() - 1] = '\0';
        text = buffer.data();
    }
    RegCloseKey(key);
}

void WriteHklmString(const char* keyPath, const char* valueName, const char* text) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, &disposition) != ERROR_SUCCESS)
        return;
    // The size of a REG_SZ value includes the terminating null, hence the + 1.
    RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(std::char_traits<char>::length(text) + 1));
    RegCloseKey(key);
}

void CHostInfo::Collect() {
    m_platform = GetPlatformId();
    // Collect is public and may run again; without this reset the suffix below could be added to
    // an old version text.
    m_machineType = m_cpuName = m_osName = m_osVersion = m_memorySize = "";
    CString suffix;
    if (m_platform == VER_PLATFORM_WIN32_WINDOWS) {
        const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
        CString version = ValueOf(key, "Version");
        if (version == "Windows 95" || version == "Windows 98" || version == "Windows Me") m_osName = version;
        CString number = ValueOf(key, "VersionNumber");
        if (!number.IsEmpty()) m_osVersion = number;
        CString sub;
        ReadHklmString(key, "SubVersionNumber", sub);
        // A lone space counts as no suffix. Other text is kept with its blanks: "4.10.2222" and "
        // A" give "4.10.2222 A".
        if (sub != " ") suffix = sub;
    } else if (m_platform == VER_PLATFORM_WIN32_NT) {
        const char* key = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
        CString product = ValueOf(key, "ProductName");
        // A product name without "Windows" is ignored and leaves the OS name empty; "Microsoft
        // Windows XP" becomes "Windows XP".
        if (product.Find("Windows") >= 0) {
            RemoveFirst(product, "Microsoft ");
            m_osName = product;
        }
        CString current = ValueOf(key, "CurrentVersion");
        if (!current.IsEmpty()) m_osVersion = current;
        CString build = ValueOf(key, "CurrentBuildNumber");
        // Version "5.1" and build "2600" give "5.10.2600"; "Service Pack 2" then adds " (SP2)"
        // through the suffix.
        if (!build.IsEmpty()) m_osVersion = m_osVersion + "0." + build;
        CString servicePack = ValueOf(key, "CSDVersion");
        if (!servicePack.IsEmpty()) {
            RemoveFirst(servicePack, "Service Pack ");
            suffix = " (SP" + servicePack + ")";
        }
    }
    m_osVersion += suffix;

    m_machineType = "IBM PC";
    if (m_platform == VER_PLATFORM_WIN32_WINDOWS) {
        CString machine = ValueOf(kPnpKey, "MachineType");
        if (machine.IsEmpty()) machine = ValueOf(kPnpKey, "ComputerName");
        if (!machine.IsEmpty()) m_machineType = machine;
    }

    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    // This is only the fallback name. The registry texts read below replace it when present, and
    // an unlisted type leaves it empty.
    switch (system.dwProcessorType) {
    case PROCESSOR_INTEL_386:
        m_cpuName = "i386";
        break;
    case PROCESSOR_INTEL_486:
        m_cpuName = "i486";
        break;
    case PROCESSOR_INTEL_PENTIUM:
        m_cpuName = "Pentium (MMX/Pro/II/iii/4/M/D/Celeron)";
        break;
    default:
        break;
    }
    if (m_platform == VER_PLATFORM_WIN32_WINDOWS) {
        CString cpu = ValueOf(kPnpKey, "CPU");
        if (cpu == "Pentium Pro") cpu = "Pentium II(or Pro/Celeron)";
        if (!cpu.IsEmpty()) m_cpuName = cpu;
    }
    CString name = ValueOf("HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", "ProcessorNameString");
    if (!name.IsEmpty()) {
        RemoveAll(name, "Processor");
        // "Intel(R) Pentium(R) 4 CPU 2.00GHz" becomes " Pentium 4 CPU 2.00GHz" here; TrimLeft
        // below then drops the leading blank.
        for (const char* noise : {"(r)", "(tm)", "Genuine ", "Intel", "(R)", "(TM)", "  "})
            RemoveAll(name, noise);
        if (!name.IsEmpty()) m_cpuName = name;
    }
    m_cpuName.TrimLeft();
    CString mmx = ValueOf("hardware\\DESCRIPTION\\System\\CentralProcessor\\0", "MMXIdentifier");
    if (!mmx.IsEmpty()) {
        RemoveAll(mmx, "Intel");
        RemoveAll(mmx, "(TM)");
        RemoveAll(mmx, "Technology");
        mmx.TrimLeft();
        // "II" also matches "III" and the general Pentium fallback text above, so none of these
        // get the MMX prefix.
        if (!mmx.IsEmpty() && m_cpuName.Find("II") < 0 && m_cpuName.Find("Celeron") < 0)
            m_cpuName = mmx + " " + m_cpuName;
    }

    MEMORYSTATUS memory{};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    static const char* const kUnits[] = {"K", "M", "G", "Tera"};
    unsigned long long n = memory.dwTotalPhys / 1024;
    size_t unit = 0;
    // Each division drops the remainder, so 1.5 GB goes from 1572864 K to 1536 M to 1 and shows
    // "1G Bytes". The bound on unit stops at the last entry.
    while (n >= 1024 && unit + 1 < std::size(kUnits)) {
        n /= 1024;
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%llu%s Bytes", n, kUnits[unit]);
    m_memorySize = text;
    // Set last, so a run that is left early by an exception is repeated by the next getter.
    m_collected = true;
}

CString CHostInfo::GetMachineType() {
    if (!m_collected) Collect();
    return m_machineType;
}
CString CHostInfo::GetCpuName() {
    if (!m_collected) Collect();
    return m_cpuName;
}
CString CHostInfo::GetOsName() {
    if (!m_collected) Collect();
    return m_osName;
}
CString CHostInfo::GetOsVersion() {
    if (!m_collected) Collect();
    return m_osVersion;
}
CString CHostInfo::GetMemorySize() {
    if (!m_collected) Collect();
    return m_memorySize;
}

CHostInfo& TheHostInfo() {
    return *HostInfoInstance();
}

// The assignment destroys the old object, so a reference kept from TheHostInfo must not be used
// after this.
void ResetHostInfo() {
    HostInfoInstance() = std::make_unique<CHostInfo>();
}
