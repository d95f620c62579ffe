#include "common/tests/UiTestResources.h"

#include "common/LinkMessageBoxTemplate.h"
#include "platform/win/Module.h"

namespace commontest {
namespace {
using namespace platform;

const ResControl kHelpControls[] = {
    {"Edit", "", kHelpControl, WS_TABSTOP | WS_BORDER, 7, 7, 100, 12},
    {"Button", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 7, 30, 50, 14},
};

const ResDialog kDialogs[] = {
    kLinkMessageBoxTemplate,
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
