/*
 * Describes the dialog that sets a routine to run before the user's program starts and another to
 * run after it stops, with the texts for an unusable address. The private control array is reached
 * through the dialog row, and both exported tables are merged into the module's resource table by
 * ExtResTable.cpp.
 */
#include "target/resources/StartStopResources.h"

#include <iterator>

#include "platform/afx/Controls.h"
#include "platform/afx/Dialog.h"

namespace extres {
namespace {

// CBS_DROPDOWN keeps an edit field, so an address or symbol can be typed as well as picked.
constexpr DWORD kLabelCombo = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;

// The second half repeats the first 43 units lower, for example the lists at y 28 and 71. A list's
// height of 80 includes its opened part, so the overlap with the rows below is intended. The
// BS_ICON buttons have no text and need their image set by code.
const platform::ResControl kStartStopControls[] = {
    {"Button", "The specified routine is executed immediately before execution of the user's program. ", 1227,
     BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 240, 18},
    {"Static", "starting address", 0xFFFF, SS_LEFT, 17, 30, 60, 8},
    {"ComboBox", "", 1001, kLabelCombo, 80, 28, 145, 80},
    {"Button", "", 1249, BS_PUSHBUTTON | BS_ICON | WS_TABSTOP, 229, 27, 18, 14},
    {"Button", "The specified routine is executed immediately after the stop of the user's  program. ", 1248,
     BS_AUTOCHECKBOX | WS_TABSTOP, 7, 50, 240, 18},
    {"Static", "starting address", 0xFFFF, SS_LEFT, 17, 73, 60, 8},
    {"ComboBox", "", 1002, kLabelCombo, 80, 71, 145, 80},
    {"Button", "", 1250, BS_PUSHBUTTON | BS_ICON | WS_TABSTOP, 229, 70, 18, 14},
    {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 140, 95, 50, 14},
    {"Button", "Cancel", IDCANCEL, WS_TABSTOP, 197, 95, 50, 14},
};

} // namespace

const platform::ResDialog kStartStopDialogs[] = {
    {298, "Start/Stop Function Setting", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 254, 116, nullptr, 0,
     kStartStopControls},
};
const size_t kStartStopDialogCount = std::size(kStartStopDialogs);

// The first text ends in a space so that a value can follow it. The second names "Yes" and "No",
// so its message box must offer those buttons.
const platform::ResString kStartStopTexts[] = {
    {62092, "Invalid value or symbol: "},
    {62093, "The symbol specified in the Start/Stop function setting dialog is invalid. \n"
            "To change the setting, push \"Yes\" button.\n"
            "Or to disable the function, push \"No\" button."},
};
const size_t kStartStopTextCount = std::size(kStartStopTexts);

} // namespace extres
