#include "common/tests/UiTestResources.h"

#include "platform/win/Module.h"

namespace commontest {
namespace {
using namespace platform;

// Template 303 as the link message box describes it.
const ResControl kLinkBoxControls[] = {
    {"Button", "OK", IDOK, WS_TABSTOP, 14, 69, 50, 14},
    {"Button", "Cancel", IDCANCEL, WS_TABSTOP, 68, 69, 50, 14},
    {"Button", "&Yes", IDYES, WS_TABSTOP, 123, 69, 50, 14},
    {"Button", "&No", IDNO, WS_TABSTOP, 180, 69, 50, 14},
    {"Button", "&Abort", IDABORT, WS_TABSTOP, 241, 69, 50, 14},
    {"Button", "&Ignore", IDIGNORE, WS_TABSTOP, 306, 69, 50, 14},
    {"Button", "&Retry", IDRETRY, WS_TABSTOP, 360, 69, 50, 14},
    {"Static", "", 1284, SS_ICON, 7, 7, 20, 20},
    {"Static", "Message", 1285, SS_LEFT, 40, 7, 128, 27},
    {"Static", "URL", 1286, SS_NOTIFY, 7, 48, 257, 20},
};

const ResControl kHelpControls[] = {
    {"Edit", "", kHelpControl, WS_TABSTOP | WS_BORDER, 7, 7, 100, 12},
    {"Button", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 7, 30, 50, 14},
};

const ResDialog kDialogs[] = {
    {303, "MessageBox", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 417, 90, "MS Sans Serif", 9,
     kLinkBoxControls},
    {kHelpDialog, "Help", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 120, 50, "MS Sans Serif",
     8, kHelpControls},
};

const ResString kStrings[] = {
    {50004, "Placeholder"},
    {50014, "Project directory"},
};

const ResourceTable kTable{.strings = kStrings, .dialogs = kDialogs};
} // namespace

void RegisterUiTestResources() {
    RegisterResourceModule(GetModuleHandleA(nullptr), &kTable);
}

} // namespace commontest
