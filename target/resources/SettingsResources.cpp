// Dialog templates 292, 295, 297 and 6013 of the Emulator Setting sheet, and its texts.
#include "target/resources/SettingsResources.h"

#include "platform/afx/Controls.h"

namespace extres {
namespace {

constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION | DS_MODALFRAME;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

const platform::ResControl kModeControls[] = {
    {"Static", "&MCU Group", 0xFFFF, SS_LEFT, 7, 9, 50, 8},
    {"ComboBox", "", 1003, kList | CBS_SORT, 60, 7, 120, 80},
    {"Static", "&Device", 0xFFFF, SS_LEFT, 7, 27, 50, 8},
    {"ComboBox", "", 1222, kList, 60, 25, 120, 80},
    {"Button", "Eras&e Flash and Connect", 1082, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 48, 160, 10},
    {"Button", "Keep Flash and Co&nnect", 1223, BS_AUTORADIOBUTTON, 14, 60, 160, 10},
    {"Button", "Program &Flash", 1224, BS_AUTORADIOBUTTON, 14, 72, 160, 10},
    {"Button", "Debugging of CP&U rewrite mode", 1225, BS_AUTORADIOBUTTON, 14, 84, 160, 10},
    {"Button", "Execute the user program after ending the debugger.", 1252, BS_AUTOCHECKBOX | WS_TABSTOP, 24, 98,
     200, 10},
    {"Button", "&Power Target from Emulator. (MAX 300mA)", 1227, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 116, 200, 10},
    {"Button", "&3.3 V", 1228, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 24, 130, 50, 10},
    {"Button", "&5.0 V", 1229, BS_AUTORADIOBUTTON, 84, 130, 50, 10},
};

const platform::ResControl kFirmwareControls[] = {
    {"Static", "Firmware location.", 0xFFFF, SS_LEFT, 7, 7, 120, 8},
    {"Static", "Program -", 0xFFFF, SS_LEFT, 14, 24, 40, 8},
    {"Edit", "", 1001, ES_UPPERCASE | WS_BORDER | WS_TABSTOP, 56, 22, 24, 12},
    {"Static", "00", 0xFFFF, SS_LEFT, 82, 24, 10, 8},
    {"Static", "(MIN : min00  -  MAX : max00)", 1238, SS_LEFT, 96, 24, 140, 8},
    {"Static", "xxxh", 1253, SS_LEFT, 56, 40, 30, 8},
    {"Static", "Byte Use-", 0xFFFF, SS_LEFT, 90, 40, 40, 8},
    {"Static", "Work RAM -80h Byte Use-", 0xFFFF, SS_LEFT, 14, 58, 90, 8},
    {"Edit", "", 1002, ES_UPPERCASE | WS_BORDER | WS_TABSTOP, 106, 56, 24, 12},
    {"Static", "0", 0xFFFF, SS_LEFT, 132, 58, 8, 8},
    {"Static", "(MIN : 0400  -  MAX : xx80)", 1239, SS_LEFT, 142, 58, 120, 8},
    {"Button", "Debugging of program that uses WDT.", 1227, BS_AUTOCHECKBOX | WS_TABSTOP, 14, 80, 180, 10},
};

const platform::ResControl kMcuControls[] = {
    {"Static", "MCU:", 0xFFFF, SS_LEFT, 7, 9, 30, 8},
    {"Static", "", 2693, SS_LEFT, 40, 9, 120, 8},
    {"Static", "Processor Mode:", 0xFFFF, SS_LEFT, 7, 27, 70, 8},
    {"ComboBox", "", 2685, kList, 80, 25, 120, 60},
    {"Static", "Memory Space Expansion:", 1245, SS_LEFT, 7, 45, 90, 8},
    {"ComboBox", "", 2686, kList | WS_DISABLED, 100, 43, 100, 60},
    {"Button", "PM13 (b3 of 000005H) is '1'.", 2688, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED, 14, 64, 160, 10},
    {"Button", "PM10 (b0 of 000005H) is '1'.", 2689, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED, 14, 78, 160, 10},
    {"Button", "PRG2C0 (b0 of 000010H) is '1'.", 2691, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED, 14, 92, 160, 10},
    {"Button", "IRON (b1 of 000010H) is '1'.", 2692, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED, 14, 106, 160, 10},
    {"Button", "Use ECC for E2 Data Flash.", 1227, BS_AUTOCHECKBOX | WS_TABSTOP, 14, 120, 160, 10},
};

const platform::ResControl kClockControls[] = {
    {"Static", "Please select communication baud rate between Emulator and MCU. ", 0xFFFF, SS_LEFT, 7, 7, 220, 16},
    {"ComboBox", "", 1003, kList, 7, 30, 120, 80},
};

// The Configuration sheet's General page; the driver group is made hidden and never shown.
const platform::ResControl kGeneralControls[] = {
    {"Static", "&Device", 0xFFFF, SS_LEFT, 7, 9, 70, 8},
    {"ComboBox", "", 1003, kList, 80, 7, 150, 60},
    {"Static", "&Emulation mode", 0xFFFF, SS_LEFT, 7, 27, 70, 8},
    {"ComboBox", "", 1004, kList, 80, 25, 150, 60},
    {"Static", "User &interface clock", 1021, SS_LEFT, 7, 45, 70, 8},
    {"ComboBox", "", 1022, kList, 80, 43, 150, 60},
    {"Static", "&Step option", 1080, SS_LEFT, 7, 63, 70, 8},
    {"ComboBox", "", 1218, kList, 80, 61, 150, 60},
    {"Button", "NMI", 1023, BS_GROUPBOX, 7, 80, 110, 34},
    {"Static", "NMI signal", 1225, SS_LEFT, 12, 90, 50, 8},
    {"Button", "Emu&lator", 1024, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, 100, 50, 10},
    {"Button", "&User", 1025, BS_AUTORADIOBUTTON, 64, 100, 50, 10},
    {"Button", "Breakcondition mode", 1105, BS_GROUPBOX, 122, 80, 110, 34},
    {"Static", "Break conditions", 1226, SS_LEFT, 127, 90, 60, 8},
    {"Button", "Emula&tor", 1035, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 127, 100, 50, 10},
    {"Button", "Use&r", 1028, BS_AUTORADIOBUTTON, 179, 100, 50, 10},
    {"Static", "&Flash memory synchronization", 0xFFFF, SS_LEFT, 7, 120, 110, 8},
    {"ComboBox", "", 1027, kList | WS_GROUP, 120, 118, 110, 60},
    {"Button", "Driver", 0xFFFF, BS_GROUPBOX | WS_GROUP, 7, 134, 225, 10},
    {"Static", "Driver:", 0xFFFF, SS_LEFT, 12, 136, 30, 6},
    {"Button", "C&hange...", 1111, WS_TABSTOP, 180, 135, 45, 8},
};

} // namespace

const platform::ResString kSettingsTexts[] = {
    {2690, "Do not show this dialog box again."},
    {2691, "Emulator Setting"},
    {62095, "Please select MCU group and device."},
    {62105, "The emulator is not connected.\nPlease start the debugger after connecting the emulator."},
};
const size_t kSettingsTextCount = std::size(kSettingsTexts);

const platform::ResDialog kSettingsDialogs[] = {
    {292, "Emulator mode", kPageStyle, 0, 0, 250, 150, nullptr, 0, kModeControls},
    {295, "Firmware Location", kPageStyle, 0, 0, 250, 150, nullptr, 0, kFirmwareControls},
    {297, "MCU Setting", kPageStyle, 0, 0, 250, 150, nullptr, 0, kMcuControls},
    {6013, "Communication Baud Rate", kPageStyle, 0, 0, 250, 150, nullptr, 0, kClockControls},
    {217, "General", kPageStyle, 0, 0, 240, 150, nullptr, 0, kGeneralControls},
};
const size_t kSettingsDialogCount = std::size(kSettingsDialogs);

} // namespace extres
