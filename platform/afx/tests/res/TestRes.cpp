// A small resource library for the tests: one table and the identification exports that the
// system asks every resource library for.
#include <cstring>

#include "platform/afx/Controls.h"
#include "platform/afx/Resource.h"

namespace {
using namespace platform;

const ResString kStrings[] = {
    {1, "Text from the library"},
    {2, "Second"},
};

const ResControl kDialogControls[] = {
    {"Static", "&Name:", 0xFFFF, SS_LEFT, 7, 9, 40, 8},
    {"Edit", "", 1000, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 50, 7, 100, 12},
    {"Button", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 50, 30, 50, 14},
    {"Button", "Cancel", IDCANCEL, WS_TABSTOP, 104, 30, 50, 14},
};

const ResDialog kDialogs[] = {
    {500, "Library dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 160, 50,
     "MS Sans Serif", 8, kDialogControls},
};

const ResMenuItem kMenu[] = {
    {0, "&File", MF_POPUP}, {10, "&Open", 0},      {0, "", MF_SEPARATOR},
    {11, "E&xit", MF_END},  {12, "&Help", MF_END},
};
const ResMenu kMenus[] = {{600, kMenu}};
const ResBitmap kBitmaps[] = {{700, 48, 16, 4}};
const unsigned char kClip[] = {'R', 'I', 'F', 'F'};
const ResData kData[] = {{"AVI", 800, kClip, sizeof kClip}};

const ResourceTable kTable{
    .strings = kStrings,
    .dialogs = kDialogs,
    .menus = kMenus,
    .bitmaps = kBitmaps,
    .data = kData,
};

int CopyText(const char* text, char* buffer, DWORD* size) {
    DWORD need = static_cast<DWORD>(std::strlen(text) + 1);
    if (!buffer || !size || *size < need) {
        if (size) *size = need;
        return static_cast<int>(need);
    }
    std::memcpy(buffer, text, need);
    return 0;
}
} // namespace

ZOR_DEFINE_RESOURCE_TABLE(kTable)

ZOR_EXPORT int GetDLLInterfaceVersion(int* major, int* minor) {
    *major = 1;
    *minor = 0;
    return 0;
}

ZOR_EXPORT int GetDLLOrdinalVersion(int* ordinal) {
    *ordinal = 1;
    return 0;
}

ZOR_EXPORT int GetDLLProductVersion(char* buffer, DWORD* size) {
    return CopyText("1.0", buffer, size);
}

ZOR_EXPORT int GetDLLType(char* buffer, DWORD* size) {
    return CopyText("Resource", buffer, size);
}
