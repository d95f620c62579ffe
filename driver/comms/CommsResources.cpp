/*
 * Holds the component's dialog templates and strings as constant tables and makes them known to
 * the platform layer while the library is loaded. The control arrays feed kDialogs, which together
 * with kStrings fills kTable. A static Registration object registers kTable under the module this
 * code is linked into and withdraws it when destroyed. The order of definitions matters: statics
 * of one file are built from top to bottom and destroyed in reverse.
 */
#include "driver/comms/CommsResources.h"

#include "platform/afx/App.h"
#include "platform/afx/Controls.h"

namespace {

constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The last four numbers are x, y, width and height. The list starts at 7 and is 230 wide, so it
// ends at 237, just left of the buttons at 244.
const platform::ResControl kUsbControls[] = {
    {"ListBox", "", IDC_USB_DEVICE_LIST, LBS_NOTIFY | LBS_HASSTRINGS | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 7, 7, 230,
     80},
    {"Static", "N USB Devices located", IDC_USB_DEVICE_COUNT, SS_LEFT, 7, 92, 150, 10},
    {"Button", "&OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 244, 7, 50, 14},
    {"Button", "&Cancel", IDCANCEL, WS_TABSTOP, 244, 24, 50, 14},
    {"Button", "&Refresh", IDC_USB_REFRESH, WS_TABSTOP, 244, 41, 50, 14},
};

// IDC_STATIC is -1 in the Windows headers, and a braced list does not narrow a negative constant
// to an unsigned id, hence the casts.
const platform::ResControl kComControls[] = {
    {"Static", "&Comms Port:", UINT(IDC_STATIC), SS_LEFT, 7, 7, 60, 10},
    {"ListBox", "", IDC_COM_PORT_LIST, LBS_NOTIFY | LBS_HASSTRINGS | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 7, 19, 100,
     70},
    {"Static", "&Baud Rate:", UINT(IDC_STATIC), SS_LEFT, 115, 7, 60, 10},
    {"ComboBox", "", IDC_BAUD_RATE, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 115, 19, 70, 120},
    {"Button", "&OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 195, 7, 50, 14},
    {"Button", "&Cancel", IDCANCEL, WS_TABSTOP, 195, 24, 50, 14},
    {"Button", "&Refresh", IDC_COM_REFRESH, WS_TABSTOP, 195, 41, 50, 14},
};

// WS_GROUP on the first button opens the group in which choosing one radio button clears the
// other.
const platform::ResControl kInterfaceControls[] = {
    {"Button", "USB", IDC_INTERFACE_USB, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 7, 7, 100, 10},
    {"Button", "Standard Serial", IDC_STANDARD_SERIAL, BS_AUTORADIOBUTTON, 7, 21, 100, 10},
    {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 7, 50, 14},
};

const platform::ResDialog kDialogs[] = {
    {IDD_SELECT_USB_DEVICE, "Select USB Device", kDialogStyle, 0, 0, 301, 106, nullptr, 8, kUsbControls},
    {IDD_SELECT_COM_PORT, "Select COM port and baud rate", kDialogStyle, 0, 0, 252, 96, nullptr, 8, kComControls},
    {IDD_SELECT_INTERFACE_TYPE, "Select Interface Type", kDialogStyle, 0, 0, 177, 40, nullptr, 8,
     kInterfaceControls},
};

// The singular text takes its number through %d as well, so both count strings can be formatted
// with the same argument.
const platform::ResString kStrings[] = {
    {IDS_SCANNING_ELSEWHERE, "Another application is scanning for devices.\n"},
    {IDS_ERROR_CAPTION, "Error"},
    {IDS_ONE_USB_DEVICE, "%d USB device located"},
    {IDS_USB_DEVICES, "%d USB devices located"},
};

platform::ResourceTable MakeTable() {
    platform::ResourceTable table;
    table.dialogs = kDialogs;
    table.strings = kStrings;
    return table;
}

const platform::ResourceTable kTable = MakeTable();

struct Registration {
    Registration() { platform::RegisterResourceModule(CommsResourceModule(), &kTable); }
    ~Registration() { platform::RegisterResourceModule(CommsResourceModule(), nullptr); }
} registration;

} // namespace

const platform::ResourceTable& CommsResourceTable() {
    return kTable;
}

HINSTANCE CommsResourceModule() {
    // An address inside this library leads to the module that contains it, without the module's
    // name being needed.
    return platform::ModuleHandleOfAddress(&kTable);
}
