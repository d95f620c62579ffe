#include "tools/infocard/InfocardResources.h"

#include "platform/afx/App.h"
#include "platform/afx/Controls.h"
#include "platform/afx/ResourceText.h"
#include "platform/afx/SystemMenu.h"

namespace {

constexpr DWORD kMainStyle = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kNote = ES_MULTILINE | ES_READONLY;
constexpr DWORD kField = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

const platform::ResControl kAboutControls[] = {
    {"Static", "", static_cast<UINT>(IDC_STATIC), SS_ICON, 11, 17, 20, 20},
    {"Static", "Infocard Version 1.00.00.000", static_cast<UINT>(IDC_STATIC), SS_LEFT, 40, 10, 119, 8},
    {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 178, 7, 50, 14},
};

// The texts that change with the language are set at set-up.
const platform::ResControl kMainControls[] = {
    {"Edit", "", IDC_EXPLAIN_TOP, kNote, 7, 7, 150, 60},
    {"Button", "", IDC_MAKE_REGISTRATION, kPush, 7, 72, 150, 14},
    {"Button", "", IDC_MAKE_SUPPORT, kPush, 7, 90, 150, 14},
    {"Edit", "", IDC_EXPLAIN_BOTTOM, kNote, 7, 110, 150, 40},
    {"Button", "", IDC_EDIT_USERINFO, kPush, 7, 155, 150, 14},
    {"Edit", "", IDC_INFO_TEXT, kNote | WS_VSCROLL | WS_BORDER | ES_AUTOVSCROLL, 165, 7, 250, 162},
    {"Button", "", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 365, 175, 50, 14},
};

#define ZOR_PROFILE_ROW(label, edit, y)                                                                      \
    {"Static", "", label, SS_RIGHT, 7, y + 2, 110, 8}, {                                                     \
        "Edit", "", edit, kField, 122, y, 200, 12                                                            \
    }

const platform::ResControl kProfileControls[] = {
    ZOR_PROFILE_ROW(1026, 1025, 7),
    ZOR_PROFILE_ROW(1028, 1027, 22),
    ZOR_PROFILE_ROW(1030, 1029, 37),
    ZOR_PROFILE_ROW(1032, 1031, 52),
    ZOR_PROFILE_ROW(1034, 1033, 67),
    ZOR_PROFILE_ROW(1036, 1035, 82),
    ZOR_PROFILE_ROW(1038, 1037, 97),
    ZOR_PROFILE_ROW(1040, 1039, 112),
    ZOR_PROFILE_ROW(1042, 1041, 127),
    ZOR_PROFILE_ROW(1044, 1043, 142),
    ZOR_PROFILE_ROW(1047, 1045, 157),
    ZOR_PROFILE_ROW(1049, 1048, 172),
    ZOR_PROFILE_ROW(1051, 1050, 187),
    {"Static", "", IDC_PROFILE_NOTE, SS_LEFT, 7, 205, 200, 8},
    {"Button", "", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 218, 220, 50, 14},
    {"Button", "", IDCANCEL, kPush, 272, 220, 50, 14},
};
#undef ZOR_PROFILE_ROW

const platform::ResDialog kDialogs[] = {
    {IDD_ABOUTBOX, "Version of Infocard", DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
     0, 235, 55, nullptr, 0, kAboutControls},
    {IDD_SUPPORTINFO_DIALOG, "", kMainStyle, 0, 0, 422, 196, nullptr, 0, kMainControls},
    {IDD_PROFILE, "", DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 330, 241,
     nullptr, 0, kProfileControls},
};

const platform::ResString kStrings[] = {
    {IDS_ABOUTBOX, "Infocard のﾊﾞｰｼﾞｮﾝ情報(&A)..."},
};

const platform::ResIcon kIcons[] = {{IDR_MAINFRAME, 32, 32}};

const platform::ResVersionValue kVersion[] = {
    {"CompanyName", "Corvane Corporation"},
    {"FileDescription", "Infocard support information"},
    {"FileVersion", "1.0.0.0"},
    {"InternalName", "Infocard"},
    {"OriginalFilename", "Infocard"},
    {"ProductVersion", "1.0.0.0"},
};

const platform::ResourceTable kTable = [] {
    platform::ResourceTable t;
    t.strings = kStrings;
    t.dialogs = kDialogs;
    t.icons = kIcons;
    t.version = kVersion;
    return t;
}();

} // namespace

namespace infocard {

const platform::ResourceTable& ResourceTableUtf8() {
    return kTable;
}

void RegisterResources() {
    platform::RegisterResourceModule(AfxGetInstanceHandle(), platform::TableInActiveCodePage(kTable));
}

} // namespace infocard
