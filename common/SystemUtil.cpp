#include "common/SystemUtil.h"

#include "common/PathText.h"
#include "platform/win/System.h"

BOOL IsWindowsNT() {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT ? 1 : 0;
}

CString CMbcsFileFind::GetFilePath() const {
    return AppendPath(GetRoot(), GetFileName());
}
