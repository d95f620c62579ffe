#include "target/settings/SessionSettings.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "platform/win/CodePage.h"
#include "common/ScanFormatted.h"
#include "platform/com/BStr.h"
#include "platform/ide/Services.h"
#include "platform/win/File.h"
#include "platform/win/Profile.h"
#include "platform/win/System.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/settings/DeviceDescription.h"

namespace {

char g_sessionPath[1024];
// A write into the settings file failed since the last TakeSessionWriteFailure.
bool g_writeFailed = false;

// What a write answered: a failure is noted, and the first of a session said with its cause. A file
// that holds no settings text is read as none and kept as it stands by design (the host names it
// before the first command): nothing is written into it, and that is no failure of the write.
BOOL Written(BOOL written, LPCSTR path) {
    if (written) return written;
    const DWORD error = GetLastError();
    if (error == ERROR_INVALID_DATA) return written;
    if (std::exchange(g_writeFailed, true)) return written;
    char cause[256] = {};
    if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, cause,
                        sizeof cause, nullptr))
        std::snprintf(cause, sizeof cause, "error %lu", static_cast<unsigned long>(error));
    for (size_t n = std::strlen(cause); n > 0 && (cause[n - 1] == '\n' || cause[n - 1] == '\r' || cause[n - 1] == '.');)
        cause[--n] = 0;
    CString line;
    line.Format("The session settings file %s cannot be written (%s): what this session sets there is not kept.",
                path, cause);
    WriteTargetOutput(line);
    return written;
}

// The sections whose values belong to one device: the user's reset vector and the user's bytes
// under the emulator's (USER_DATA), the firmware place (FW_LOCATE) and the MCU setting
// (MCU_SETTING). The sections themselves hold the values of the device the settings name
// (CPU_SELECT DEVICE), as they always did; every other device's stand in sections of its own,
// "SECTION DEVICE". One device's values are never read for another.
constexpr LPCSTR kPerDevice[] = {"USER_DATA", "FW_LOCATE", "MCU_SETTING"};

bool KeptPerDevice(LPCSTR section) {
    if (!section) return false;
    for (LPCSTR kept : kPerDevice)
        if (lstrcmpiA(section, kept) == 0) return true;
    return false;
}

// The device the settings name.
CString NamedDevice(LPCSTR path) {
    char text[64] = {};
    GetPrivateProfileStringA("CPU_SELECT", "DEVICE", "", text, sizeof text, path);
    return text;
}

bool SectionPresent(const CString& section, LPCSTR path) {
    std::vector<char> names(65536);
    GetPrivateProfileSectionNamesA(names.data(), DWORD(names.size()), path);
    for (const char* name = names.data(); *name; name += std::strlen(name) + 1)
        if (lstrcmpiA(name, section) == 0) return true;
    return false;
}

// Where `section`'s values for `device` stand (the device loaded: the one connected, or picked in
// the Emulator Setting sheet; else the one the settings name): a section of the device's own
// where the file has one (also an empty one: the device has no value there), else the section
// itself for the device the settings name (and for any device while none is named), else the
// device's own section, made by the first value written.
CString SectionFor(LPCSTR section, LPCSTR device, LPCSTR path) {
    if (!KeptPerDevice(section)) return section;
    const CString named = NamedDevice(path), which = device && *device ? CString(device) : named;
    if (which.IsEmpty()) return section;
    const CString own = CString(section) + " " + which;
    if (SectionPresent(own, path) || (!named.IsEmpty() && which != named)) return own;
    return section;
}

// The lines of a section ("key=value", each ended by a NUL, then a NUL).
std::vector<char> SectionLines(LPCSTR section, LPCSTR path) {
    std::vector<char> lines(65536);
    GetPrivateProfileSectionA(section, lines.data(), DWORD(lines.size()), path);
    return lines;
}

// The settings come to name `device`: the values of the device they named move into its own
// sections and the new device's into the sections themselves. Each step leaves a file in which every
// device reads its own values, whenever the run ends between two of them: the old device's own
// sections are made (also empty) before the sections themselves change, and the new device's are
// removed only once the settings name it.
BOOL NameDevice(LPCSTR device, LPCSTR path) {
    const CString old = NamedDevice(path);
    if (old.IsEmpty() || old == device) return WritePrivateProfileStringA("CPU_SELECT", "DEVICE", device, path);
    for (LPCSTR section : kPerDevice) {
        const CString own = CString(section) + " " + old;
        if (!SectionPresent(own, path) &&
            !WritePrivateProfileSectionA(own, SectionLines(section, path).data(), path))
            return FALSE;
    }
    for (LPCSTR section : kPerDevice) {
        const CString own = CString(section) + " " + device;
        const bool moved = SectionPresent(own, path)
                               ? WritePrivateProfileSectionA(section, SectionLines(own, path).data(), path)
                               : !SectionPresent(section, path) || WritePrivateProfileStringA(section, nullptr, nullptr, path);
        if (!moved) return FALSE;
    }
    if (!WritePrivateProfileStringA("CPU_SELECT", "DEVICE", device, path)) return FALSE;
    for (LPCSTR section : kPerDevice) {
        const CString own = CString(section) + " " + device;
        if (SectionPresent(own, path)) WritePrivateProfileStringA(own, nullptr, nullptr, path);
    }
    return TRUE;
}

} // namespace

LPCSTR GetSessionIniPath() {
    IZComponentHost* host = TheTargetHost();
    if (!host) return nullptr;
    void* p = nullptr;
    if (FAILED(host->GetService(IID_IZSessionService, &p)) || !p) return nullptr;
    auto* service = static_cast<IZSessionService*>(p);
    HostText workspace, project, folder, session;
    if (FAILED(service->GetCurrentWorkspace(&workspace.text))) return nullptr;
    if (FAILED(service->GetCurrentProject(&project.text))) return nullptr;
    if (FAILED(service->Slot23(workspace.text, project.text, &folder.text))) return nullptr;
    if (FAILED(service->Slot40(&session.text))) return nullptr;
    std::string path = platform::BstrToAnsi(folder.text);
    path += '\\';
    path += platform::BstrToAnsi(session.text);
    path += ".ini";
    // A path that does not fit the component's buffer is no path.
    if (path.size() >= sizeof g_sessionPath) return nullptr;
    std::memcpy(g_sessionPath, path.c_str(), path.size() + 1);
    return g_sessionPath;
}

DWORD ReadSessionString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size) {
    LPCSTR path = GetSessionIniPath();
    if (path)
        return GetPrivateProfileStringA(SectionFor(section, GetSelectedDeviceName(), path), key, defaultText, buffer,
                                        size, path);
    lstrcpynA(buffer, defaultText ? defaultText : "", static_cast<int>(size)); // nothing into no room
    return 0;
}

CString ReadSessionText(LPCSTR section, LPCSTR key, LPCSTR defaultText) {
    char text[1024] = {0};
    ReadSessionString(section, key, defaultText, text, sizeof text);
    return text;
}

int ReadSessionInt(LPCSTR section, LPCSTR key, int defaultValue) {
    LPCSTR path = GetSessionIniPath();
    if (!path) return defaultValue;
    return static_cast<int>(
        GetPrivateProfileIntA(SectionFor(section, GetSelectedDeviceName(), path), key, defaultValue, path));
}

int ReadSessionIntOrFile(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    const CString text = ReadSessionText(section, key);
    if (!text.IsEmpty()) {
        int value = defaultValue;
        if (ScanFormatted(text, "%d", &value) == 1) return value;
        return defaultValue;
    }
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, file));
}

BOOL WriteSessionString(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WriteDeviceSessionString(GetSelectedDeviceName(), section, key, value);
}

BOOL WriteDeviceSessionString(LPCSTR device, LPCSTR section, LPCSTR key, LPCSTR value) {
    LPCSTR path = GetSessionIniPath();
    if (!path) return FALSE;
    if (section && key && value && lstrcmpiA(section, "CPU_SELECT") == 0 && lstrcmpiA(key, "DEVICE") == 0)
        return Written(NameDevice(value, path), path);
    return Written(WritePrivateProfileStringA(SectionFor(section, device, path), key, value, path), path);
}

bool TakeSessionWriteFailure() {
    return std::exchange(g_writeFailed, false);
}

BOOL WriteSessionHex(LPCSTR section, LPCSTR key, int value) {
    CString text;
    text.Format("%X", static_cast<unsigned>(value));
    return WriteSessionString(section, key, text);
}

BOOL SessionIniExists() {
    LPCSTR path = GetSessionIniPath();
    if (!path || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return FALSE;
    // A file that holds no settings text (random bytes, say) is as none: the first connect's wizard
    // opens, and nothing is written into the file.
    char names[2] = {};
    SetLastError(ERROR_SUCCESS);
    GetPrivateProfileSectionNamesA(names, sizeof names, path);
    return GetLastError() != ERROR_INVALID_DATA;
}
