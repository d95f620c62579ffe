#include "platform/win/Shell.h"

#include <cstring>
#include <string>

#include "platform/afx/Font.h"
#include "platform/win/File.h"
#include "platform/win/PathMap.h"

DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD, SHFILEINFOA* info, UINT infoSize, UINT flags) {
    if (!path || !info || infoSize < sizeof(SHFILEINFOA) || !(flags & (SHGFI_DISPLAYNAME | SHGFI_ICON))) return 0;
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return 0;
    std::memset(info, 0, sizeof(SHFILEINFOA));
    if (flags & SHGFI_ICON) {
        int size = (flags & SHGFI_SMALLICON) ? 16 : 32;
        info->hIcon = platform::NewIcon(size, size, std::string("shell:") + path);
    }
    if (!(flags & SHGFI_DISPLAYNAME)) return 1;
    std::string unixPath = platform::ToUnixPath(path);
    size_t slash = unixPath.find_last_of('/');
    std::string name =
        (unixPath.empty() || slash == unixPath.size() - 1) ? std::string(path) : unixPath.substr(slash + 1);
    std::strncpy(info->szDisplayName, name.c_str(), MAX_PATH - 1);
    return 1;
}
