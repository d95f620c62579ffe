#include "target/settings/SessionSettings.h"

#include <cstring>
#include <string>

#include "platform/win/CodePage.h"
#include "common/ScanFormatted.h"
#include "platform/com/BStr.h"
#include "platform/ide/Services.h"
#include "platform/win/File.h"
#include "platform/win/Profile.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"

namespace {

char g_sessionPath[1024];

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
    if (path) return GetPrivateProfileStringA(section, key, defaultText, buffer, size, path);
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
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, path));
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
    LPCSTR path = GetSessionIniPath();
    if (!path) return FALSE;
    return WritePrivateProfileStringA(section, key, value, path);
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
