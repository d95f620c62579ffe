/*
 * Supplies the dialog templates, message texts and animation data for connecting to the emulator,
 * as constant tables. Each control array is private and reaches the outside through a row of the
 * dialog table, which pairs it with a dialog id, title, style and size. The dialog, text and data
 * tables are exported with their counts, and ExtResTable.cpp gathers them into the module's
 * resource table. Nothing runs here, so a change to a row changes what a dialog or message shows.
 */
#include "target/resources/LinkResources.h"

#include <iterator>

#include "platform/afx/Controls.h"
#include "target/resources/DialogStyles.h"
#include "platform/afx/Dialog.h"

namespace extres {

namespace {

// The two input modes describe the same length: 14 hexadecimal digits are 7 bytes, as are 7 ASCII
// letters. WS_GROUP on the first radio button starts the group in which Windows lets one button be
// chosen. Controls with id 0xFFFF share that id, so code cannot address them singly.
const platform::ResControl kIdCodeControls[] = {
    {"Static", "Please input the ID code being written in the flash memory. ", 0xFFFF, SS_LEFT, 7, 7, 220, 16},
    {"Static", "ID Code:", 0xFFFF, SS_LEFT, 7, 29, 40, 8},
    {"Edit", "", 1034, ES_UPPERCASE | WS_BORDER | WS_TABSTOP, 50, 27, 100, 12},
    {"Button", "Input Mode", 0xFFFF, BS_GROUPBOX, 7, 45, 226, 40},
    {"Button", "Hex : Specify ID code by hexadecimal 14 digits.", 1003, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
     14, 56, 210, 10},
    {"Button", "ASCII  : Specify ID code by ASCII character within 7 letters.", 1004, BS_AUTORADIOBUTTON, 14, 70,
     210, 10},
    {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 126, 92, 50, 14},
    {"Button", "Cancel", IDCANCEL, WS_TABSTOP, 183, 92, 50, 14},
};

// The voltages are automatic check boxes here, not radio buttons, so Windows does not clear one
// when the other is ticked; the template alone does not make them exclusive.
const platform::ResControl kPowerSupplyControls[] = {
    {"Button", "&Power Target from Emulator. (MAX 300mA)", 1227, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 180, 10},
    {"Button", "Voltage select", 1234, BS_GROUPBOX, 7, 22, 180, 34},
    {"Button", "&3.3 V", 1228, BS_AUTOCHECKBOX | WS_TABSTOP, 16, 36, 60, 10},
    {"Button", "&5.0 V", 1229, BS_AUTOCHECKBOX | WS_TABSTOP, 96, 36, 60, 10},
    {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 62, 50, 14},
    {"Button", "Cancel", IDCANCEL, WS_TABSTOP, 130, 62, 50, 14},
};


// A label's mnemonic moves the focus to the next control that can take it, so each label must
// stand directly before its combo box. Ids need to be unique within one dialog only: 1003 and 1004
// are combo boxes here and radio buttons in the ID code dialog.
const platform::ResControl kDriverDetailsControls[] = {
    {"Static", "&Driver:", 0xFFFF, SS_LEFT, 7, 9, 40, 8},
    {"ComboBox", "", 1003, kList, 50, 7, 170, 80},
    {"Button", "Details", 0xFFFF, BS_GROUPBOX, 7, 26, 213, 50},
    {"Static", "&Interface:", 0xFFFF, SS_LEFT, 14, 40, 40, 8},
    {"ComboBox", "", 1004, kList, 60, 38, 150, 80},
    {"Static", "&Channel:", 0xFFFF, SS_LEFT, 14, 58, 40, 8},
    {"ComboBox", "", 1005, kList, 60, 56, 150, 80},
    {"Button", "Configuration", 1133, BS_GROUPBOX, 7, 80, 213, 40},
    {"Static", "", 1134, SS_LEFT, 14, 94, 130, 20},
    {"Button", "C&onfigure...", 1132, WS_TABSTOP, 150, 94, 60, 14},
    {"Button", "&Help", 9, WS_TABSTOP, 110, 126, 50, 14},
    {"Button", "Close", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 170, 126, 50, 14},
};

// There is no button in this template, and its dialog row, 284, asks for no system menu either, so
// the template offers the user no way to break off the download.
const platform::ResControl kFirmwareProgressControls[] = {
    {"Static", "Now Downloading Emulator firmware.", 0xFFFF, SS_LEFT, 7, 7, 180, 8},
    {"Static", "Do not disconnect USB cable.", 0xFFFF, SS_LEFT, 7, 19, 180, 8},
    {"msctls_progress32", "", 1236, WS_BORDER, 7, 33, 180, 12},
};

// The Connecting dialog: the animation, the status lines the boot appends, and Cancel.
const platform::ResControl kConnectingControls[] = {
    {"SysAnimate32", "", 6000, ACS_CENTER | ACS_TRANSPARENT, 7, 7, 200, 30},
    {"Edit", "", 6001, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 7, 40, 200, 60},
    {"Button", "Cancel", 1240, WS_TABSTOP, 82, 105, 50, 14},
};

} // namespace

// The rows are grouped by subject, not by id, which works because Strings() sorts the merged
// table. Callers must pass arguments that match the placeholders: 62100 takes two 32-bit values,
// and F000h is shown as "0000F000h".
const platform::ResString kLinkTexts[] = {
    {62073, "Trace"},
    {62090, "Please enter no more than %d characters."},
    {62091, "Power on the target board and press <Enter> Key."},
    {51664, "Please turn off power once before reconnecting the debugger when the user system use the external power."},
    // Flash write-back.
    {51661, "Failed to erase the flash rom."},
    {51662, "Failed to program the flash rom."},
    // Memory server and the download's area checks.
    {62094, "This operation is invalid in Debugging of CPU rewrite mode."},
    {62097, "The current emulator mode is \"Program Flash.\""},
    {62098, "The program has been written into the flash memory."},
    {62099, "The data flash area can not be changed while program is running."},
    {62100, "User program area and Tarnex firmware area are overlapped from %08Xh to %08Xh."},
    {62101, "User program area and Tarnex work RAM are overlapped from %08Xh to %08Xh."},
    {62102, "User program is located in RAM area from %08Xh to %08Xh."},
    {62103, "User program is located in RAM area from %08Xh to %08Xh.\nThe program located in RAM area is not "
            "downloaded."},
    {62104, "User program area and Tarnex system are overlapped from %08Xh to %08Xh."},
    {62106, "The E2 data flash area can not be changed while program is runnning."},
    // Run control and link recovery.
    {51215, "Ready"},
    {51657, "There is no response from MCU.\nRecover the state by resetting MCU?"},
    {51658, "The reset pin level is \"L\".\nPush the OK button after changing the level of the reset pin to \"H\"."},
    {51659, "Turn off the power supply of the user system once, and turn on power again.\nThereafter, push the OK "
            "button."},
    {51660, "To recover the state of MCU, the power supply from Tarnex emulatoe is sttoped temporaily."},
};
// The count has to be taken here, where the array's bound is known; the header declares the array
// without one.
const size_t kLinkTextCount = std::size(kLinkTexts);

// Each size leaves a margin of 7 units beyond the outermost control. In dialog 221 the group box
// ends at 7 + 213 = 220, giving a width of 227, and the buttons end at 126 + 14 = 140, giving a
// height of 147. Moving or adding a control means redoing these sums.
const platform::ResDialog kLinkDialogs[] = {
    {221, "Driver Details", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 227, 147, nullptr, 0, kDriverDetailsControls},
    {280, "Power Supply", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 194, 83, nullptr, 0, kPowerSupplyControls},
    {284, "Downloading...", WS_POPUP | WS_CAPTION, 0, 0, 194, 52, nullptr, 0, kFirmwareProgressControls},
    {6005, "Connecting", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 214, 126, nullptr, 0, kConnectingControls},
    {296, "ID Code verification", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 240, 113, nullptr, 0, kIdCodeControls},
};
const size_t kLinkDialogCount = std::size(kLinkDialogs);

// The Connecting dialog's animation: a stand-in clip (nothing is drawn).
const BYTE kConnectingClip[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
// The clip is raw bytes without a terminator, so its length goes along with it. sizeof gives that
// length only while the clip is an array and not a pointer.
const platform::ResData kLinkData[] = {{"AVI", 6006, kConnectingClip, sizeof kConnectingClip}};
const size_t kLinkDataCount = std::size(kLinkData);

} // namespace extres
