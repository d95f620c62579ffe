#pragma once
// Dialog template 303 of the link message box, for the resource table of the module that shows it
// (the component's resource library; tests register it themselves). OnInitDialog moves every
// control, so only the ids, kinds and texts matter beyond the first layout.
#include "platform/afx/Controls.h"
#include "platform/afx/Resource.h"

inline constexpr platform::ResControl kLinkMessageBoxControls[] = {
    {"Button", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 14, 69, 50, 14},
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

inline constexpr platform::ResDialog kLinkMessageBoxTemplate{
    .id = 303,
    .caption = "MessageBox",
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .x = 0,
    .y = 0,
    .cx = 417,
    .cy = 90,
    .fontFace = "MS Sans Serif",
    .pointSize = 9,
    .controls = kLinkMessageBoxControls,
};
