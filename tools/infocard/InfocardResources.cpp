/*
 * Describes the program's dialogs, strings, icon and version data as constant tables in code.
 * Control rows feed the dialog table, and the separate tables are gathered into one resource
 * table. RegisterResources hands the platform a copy converted to the active code page, while
 * ResourceTableUtf8 gives out the table as written.
 */
#include "tools/infocard/InfocardResources.h"

#include <iterator>
#include <utility>

#include "platform/afx/App.h"
#include "platform/afx/Controls.h"
#include "platform/afx/ResourceRows.h"
#include "platform/afx/ResourceText.h"
#include "platform/afx/SystemMenu.h"

namespace {

constexpr DWORD kMainStyle = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
// These boxes are edit controls so that their text can be selected and copied; without WS_TABSTOP
// the Tab key passes them by.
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

// The profile's entries, one line each, 15 units apart: the label right-aligned before its field.
struct ProfileLine {
    UINT label, field;
};
// The label and field ids are listed, not computed, because the numbering jumps at the pair 1047
// and 1045.
constexpr ProfileLine kProfileLines[] = {
    {1026, 1025}, {1028, 1027}, {1030, 1029}, {1032, 1031}, {1034, 1033}, {1036, 1035}, {1038, 1037},
    {1040, 1039}, {1042, 1041}, {1044, 1043}, {1047, 1045}, {1049, 1048}, {1051, 1050},
};
// Expands to one labelled row per index. The last of the 13 rows starts at 7 + 15 * 12 = 187 and
// ends at 199, just above the note at 205; one more row would overlap it, so the note, buttons and
// dialog height would have to move. The cast is needed because braces do not allow narrowing from
// size_t.
template <size_t... line> constexpr auto ProfileRows(std::index_sequence<line...>) {
    return platform::rows::Controls(platform::rows::Labelled(
        "", kProfileLines[line].label, SS_RIGHT, 7, 110,
        {"Edit", "", kProfileLines[line].field, kField, 122, static_cast<short>(7 + 15 * line), 200, 12})...);
}

constexpr auto kProfileControls = platform::rows::Controls(
    ProfileRows(std::make_index_sequence<std::size(kProfileLines)>()),
    platform::ResControl{"Static", "", IDC_PROFILE_NOTE, SS_LEFT, 7, 205, 200, 8},
    platform::ResControl{"Button", "", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 218, 220, 50, 14},
    platform::ResControl{"Button", "", IDCANCEL, kPush, 272, 220, 50, 14});

// The main dialog's size leaves a margin of 7 units: 165 + 250 + 7 = 422 across and 175 + 14 + 7 =
// 196 down. Moving its outer controls means changing these numbers too.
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

// The About box carries its own version text in kAboutControls, so a new version number must be
// entered in both places.
const platform::ResVersionValue kVersion[] = {
    {"CompanyName", "Corvane Corporation"},
    {"FileDescription", "Infocard support information"},
    {"FileVersion", "1.0.0.0"},
    {"InternalName", "Infocard"},
    {"OriginalFilename", "Infocard"},
    {"ProductVersion", "1.0.0.0"},
};

// The lambda lets the table be filled field by field and still be const. A new kind of resource
// has to be assigned here to reach the platform.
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

// The conversion happens at this call because the active code page is known only at run time.
void RegisterResources() {
    platform::RegisterResourceModule(AfxGetInstanceHandle(), platform::TableInActiveCodePage(kTable));
}

} // namespace infocard
