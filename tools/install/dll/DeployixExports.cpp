// Deployix's exports, each taking the installer's call record, and its version resource, which
// documents every function in a value named after it with a leading underscore.
#include "platform/afx/Resource.h"
#include "platform/win/Version.h"
#include "tools/install/InstallerFunctions.h"

namespace {

constexpr platform::ResVersionValue kVersion[] = {
    {"CompanyName", "Corvane Corporation"},
    {"FileDescription", "Installer extension functions"},
    {"FileVersion", "1.0.0.3"},
    {"InternalName", "Deployix"},
    {"OriginalFilename", "Deployix.dll"},
    {"ProductVersion", "1.0.0.3"},
    {"_CheckFileVer", "CheckFileVer(\"file?cond:a,b,c,d\"): 1 when the file's version compares as cond (EQ "
                      "NE LT LE GT GE) with a.b.c.d"},
    {"_CheckWin2000",
     "CheckWin2000(): sets WIN2000 to 1 and answers 1 on an NT-family system of version 5, else 0"},
    {"_CleanZORToolbars", "CleanZORToolbars(): removes the saved toolbar layout from zor.ini"},
    {"_GetDate", "GetDate(\"W\" for the URL form): sets GD_DATE to today's date (UTC), e.g. 05 March 2001"},
    {"_GetWinVer",
     "GetWinVer(): sets WINVER to the Windows version (95, 98, ME, NT4, 2000, XP, ... with SPn)"},
    {"_MergeINI",
     "MergeINI(): merges MI_SRC into MI_DEST; MI_MODE R replaces existing keys, I inserts missing ones"},
    {"_SettingChanged", "SettingChanged(): tells every window that the environment changed"},
};

const platform::ResourceTable kTable = [] {
    platform::ResourceTable t;
    t.version = kVersion;
    return t;
}();

ZOR_DEFINE_VERSION_RESOURCE(kVersion)

} // namespace

ZOR_DEFINE_RESOURCE_TABLE(kTable)

ZOR_EXPORT int32_t CheckFileVer(InstallerCallRecord* record) {
    return deployix::CheckFileVer(record);
}
ZOR_EXPORT int32_t CheckWin2000(InstallerCallRecord* record) {
    return deployix::CheckWin2000(record);
}
ZOR_EXPORT int32_t CleanZORToolbars(InstallerCallRecord* record) {
    return deployix::CleanZORToolbars(record);
}
ZOR_EXPORT int32_t GetDate(InstallerCallRecord* record) {
    return deployix::GetDate(record);
}
ZOR_EXPORT int32_t GetWinVer(InstallerCallRecord* record) {
    return deployix::GetWinVer(record);
}
ZOR_EXPORT int32_t MergeINI(InstallerCallRecord* record) {
    return deployix::MergeINI(record);
}
ZOR_EXPORT int32_t SettingChanged(InstallerCallRecord* record) {
    return deployix::SettingChanged(record);
}
