#include "platform/win/Shell.h"

#include <cstring>
#include <string>

#include "platform/win/File.h"
#include "platform/win/PathMap.h"

DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD, SHFILEINFOA* info, UINT infoSize, UINT flags) {
    if (!path || !info || infoSize < sizeof(SHFILEINFOA) || !(flags & SHGFI_DISPLAYNAME)) return 0;
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return 0;
    std::string unixPath = platform::ToUnixPath(path);
    size_t slash = unixPath.find_last_of('/');
    std::string name =
        (unixPath.empty() || slash == unixPath.size() - 1) ? std::string(path) : unixPath.substr(slash + 1);
    std::memset(info, 0, sizeof(SHFILEINFOA));
    std::strncpy(info->szDisplayName, name.c_str(), MAX_PATH - 1);
    return 1;
}
