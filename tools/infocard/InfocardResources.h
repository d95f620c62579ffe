#pragma once
// Infocard's resources: ids, and the table that the program makes known for its own module.
#include "platform/afx/Resource.h"

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_SUPPORTINFO_DIALOG 102
#define IDR_MAINFRAME 128
#define IDD_PROFILE 134
#define IDM_ABOUTBOX 0x0010

#define IDC_MAKE_SUPPORT 1006
#define IDC_MAKE_REGISTRATION 1007
#define IDC_EDIT_USERINFO 1008
#define IDC_INFO_TEXT 1019
#define IDC_EXPLAIN_TOP 1049
#define IDC_EXPLAIN_BOTTOM 1050
#define IDC_PROFILE_NOTE 1056

namespace infocard {
// Makes the table known under the program's module, in the active code page.
void RegisterResources();
const platform::ResourceTable& ResourceTableUtf8();
} // namespace infocard
