#pragma once
// Window styles the dialog templates of the resource library share.
#include "platform/afx/Controls.h"

namespace extres {

inline constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION | DS_MODALFRAME;
inline constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

} // namespace extres
