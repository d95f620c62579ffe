// Dialog templates 447 ("condition"), 226 ("Bus State"), 224 ("Count"), 258 ("General") and 257
// ("ASID"), and the two "Event Setting" dialogs 300 and 6018. A radio group runs from its first button to the next control that starts a group.
#include "target/resources/BreakConditionResources.h"

#include <iterator>

#include "platform/afx/Controls.h"

namespace extres {
namespace {

constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION | DS_MODALFRAME;
constexpr DWORD kGroupBox = BS_GROUPBOX | WS_GROUP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP;
constexpr DWORD kFirstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
constexpr DWORD kLabel = SS_LEFT | WS_GROUP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP;

const platform::ResControl kConditionControls[] = {
    {"Button", "Address", 0xFFFF, kGroupBox, 7, 4, 236, 82},
    {"Button", "&Don't care", 1135, kCheck, 14, 16, 80, 10},
    {"Button", "Addre&ss", 1003, kFirstRadio, 14, 30, 60, 10},
    {"Button", "O&nly program fetched address after", 1005, kRadio, 80, 30, 150, 10},
    {"Static", "&Address", 1136, kLabel, 14, 48, 40, 8},
    {"Edit", "", 1001, kEdit, 60, 46, 110, 12},
    {"Static", "&Mask", 1137, kLabel, 14, 66, 40, 8},
    {"ComboBox", "", 1012, CBS_DROPDOWN | WS_VSCROLL | WS_GROUP | WS_TABSTOP, 60, 64, 110, 60},
    {"Button", "Data", 0xFFFF, kGroupBox, 7, 90, 236, 62},
    {"Button", "D&on't care", 1002, kCheck, 14, 102, 80, 10},
    {"Static", "&Value", 1139, kLabel, 14, 118, 40, 8},
    {"Edit", "", 1346, kEdit, 60, 116, 110, 12},
    {"Button", "&Low byte", 1027, kFirstRadio, 14, 136, 60, 10},
    {"Button", "&High byte", 1028, kRadio, 80, 136, 60, 10},
    {"Button", "&Word", 1029, kRadio, 146, 136, 60, 10},
    {"Button", "Read/Write", 0xFFFF, kGroupBox, 7, 156, 236, 28},
    {"Button", "R&ead/Write", 1006, kFirstRadio, 14, 168, 60, 10},
    {"Button", "&Read", 1007, kRadio, 80, 168, 60, 10},
    {"Button", "Wr&ite", 1008, kRadio, 146, 168, 60, 10},
};

const platform::ResControl kBusStateControls[] = {
    {"Button", "Bus state", 0xFFFF, kGroupBox, 7, 4, 236, 52},
    {"Button", "&L-bus(CPU-All)", 1003, kFirstRadio, 14, 16, 120, 10},
    {"Button", "L-&bus(CPU-Data)", 1004, kRadio, 14, 28, 120, 10},
    {"Button", "&I-bus(CPU,DMA)", 1005, kRadio, 14, 40, 120, 10},
    {"Button", "Read/Write", 0xFFFF, kGroupBox, 7, 60, 236, 28},
    {"Button", "R&ead/Write", 1006, kFirstRadio, 14, 72, 60, 10},
    {"Button", "&Read", 1007, kRadio, 80, 72, 60, 10},
    {"Button", "&Write", 1008, kRadio, 146, 72, 60, 10},
};

const platform::ResControl kCountControls[] = {
    {"Button", "Count", 0xFFFF, kGroupBox, 7, 4, 236, 48},
    {"Button", "&Don't care", 1135, kCheck, 14, 16, 80, 10},
    {"Static", "&numbers", 1142, kLabel, 14, 34, 40, 8},
    {"Edit", "", 1001, kEdit, 60, 32, 110, 12},
};

const platform::ResControl kGeneralControls[] = {
    {"Button", "LDTLB", 1083, kGroupBox, 7, 4, 236, 40},
    {"Button", "&Don't care", 2001, kFirstRadio, 14, 16, 200, 10},
    {"Button", "&Stop after executing LDTLB instruction", 2002, kRadio, 14, 28, 200, 10},
    {"Button", "I/O", 0xFFFF, kGroupBox, 7, 48, 236, 40},
    {"Button", "D&on't care", 2005, kFirstRadio, 14, 60, 200, 10},
    {"Button", "S&top on accessing internal I/O area", 2006, kRadio, 14, 72, 200, 10},
};

const platform::ResControl kAsidControls[] = {
    {"Button", "ASID", 0xFFFF, kGroupBox, 7, 4, 236, 48},
    {"Button", "&Don't care", 1135, kCheck, 14, 16, 80, 10},
    {"Static", "&ASID", 1011, kLabel, 14, 34, 40, 8},
    {"Edit", "", 1002, kEdit, 60, 32, 110, 12},
};

constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kAddressCombo = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_GROUP | WS_TABSTOP;
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP;
constexpr DWORD kSpin = UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_SETBUDDYINT;

// Event A's controls, shared by both event setting dialogs.
#define EVENT_A_CONTROLS                                                                                \
    {"Button", "Event A", 0xFFFF, kGroupBox, 7, 4, 300, 100},                                           \
        {"Static", "Address:", 0xFFFF, kLabel, 14, 18, 50, 8},                                          \
        {"ComboBox", "", 1256, kAddressCombo, 70, 16, 150, 80},                                         \
        {"Button", "...", 1262, BS_PUSHBUTTON | WS_TABSTOP, 224, 16, 16, 12},                           \
        {"Static", "Mask: lower", 0xFFFF, kLabel, 14, 34, 50, 8},                                       \
        {"Edit", "", 1273, kEdit | ES_NUMBER, 70, 32, 30, 12},                                          \
        {"msctls_updown32", "", 1271, kSpin, 100, 32, 10, 12},                                          \
        {"Static", "bits", 0xFFFF, kLabel, 114, 34, 20, 8},                                             \
        {"Static", "(XXXXXX <= address <= XXXXXX)", 1275, kLabel, 140, 34, 160, 8},                     \
        {"Static", "Data:", 0xFFFF, kLabel, 14, 52, 50, 8}, {"Edit", "", 1254, kEdit, 70, 50, 60, 12},  \
        {"Static", "Mask:", 0xFFFF, kLabel, 140, 52, 30, 8}, {"Edit", "", 1255, kEdit, 174, 50, 60, 12}, \
        {"Static", "Access Size:", 0xFFFF, kLabel, 14, 70, 50, 8},                                      \
        {"ComboBox", "", 1259, kDropList, 70, 68, 80, 60},                                              \
        {"Static", "Access Type:", 0xFFFF, kLabel, 14, 88, 50, 8},                                      \
        {"ComboBox", "", 1269, kDropList, 70, 86, 80, 60}

const platform::ResControl kEventSettingControls[] = {
    EVENT_A_CONTROLS,
    {"Button", "Event B", 0xFFFF, kGroupBox, 7, 108, 300, 82},
    {"Static", "Address:", 0xFFFF, kLabel, 14, 122, 50, 8},
    {"ComboBox", "", 1257, kAddressCombo, 70, 120, 150, 80},
    {"Button", "...", 1268, BS_PUSHBUTTON | WS_TABSTOP, 224, 120, 16, 12},
    {"Static", "Mask: lower", 0xFFFF, kLabel, 14, 138, 50, 8},
    {"Edit", "", 1274, kEdit | ES_NUMBER, 70, 136, 30, 12},
    {"msctls_updown32", "", 1272, kSpin, 100, 136, 10, 12},
    {"Static", "bits", 0xFFFF, kLabel, 114, 138, 20, 8},
    {"Static", "(XXXXXX <= address <= XXXXXX)", 1276, kLabel, 140, 138, 160, 8},
    {"Static", "Access Size:", 0xFFFF, kLabel, 14, 156, 50, 8},
    {"ComboBox", "", 1260, kDropList, 70, 154, 80, 60},
    {"Static", "Access Type:", 0xFFFF, kLabel, 14, 174, 50, 8},
    {"ComboBox", "", 1258, kDropList, 70, 172, 80, 60},
    {"Button", "Break Condition", 0xFFFF, kGroupBox, 7, 194, 300, 34},
    {"Static", "Break:", 0xFFFF, kLabel, 14, 208, 50, 8},
    {"ComboBox", "", 1267, kDropList, 70, 206, 100, 60},
    {"Button", "Break at Trace Full", 1270, kCheck, 180, 208, 100, 10},
    {"Button", "Trace Condition", 0xFFFF, kGroupBox, 7, 232, 300, 64},
    {"Static", "Type:", 0xFFFF, kLabel, 14, 246, 50, 8},
    {"ComboBox", "", 1263, kDropList, 70, 244, 80, 60},
    {"Static", "Pick up:", 0xFFFF, kLabel, 160, 246, 40, 8},
    {"ComboBox", "", 1266, kDropList, 204, 244, 90, 60},
    {"Static", "Start:", 0xFFFF, kLabel, 14, 264, 50, 8},
    {"ComboBox", "", 1264, kDropList, 70, 262, 100, 60},
    {"Static", "Stop:", 0xFFFF, kLabel, 14, 280, 50, 8},
    {"ComboBox", "", 1265, kDropList, 70, 278, 100, 60},
    {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 196, 302, 50, 14},
    {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 256, 302, 50, 14},
};

const platform::ResControl kEventSettingExControls[] = {
    EVENT_A_CONTROLS,
    {"Button", "Break Condition", 0xFFFF, kGroupBox, 7, 108, 300, 34},
    {"Static", "Break:", 0xFFFF, kLabel, 14, 122, 50, 8},
    {"ComboBox", "", 1267, kDropList, 70, 120, 100, 60},
    {"Button", "Break at Trace Full", 1270, kCheck, 180, 122, 100, 10},
    {"Button", "Trace Condition", 0xFFFF, kGroupBox, 7, 146, 300, 78},
    {"Static", "Type:", 0xFFFF, kLabel, 14, 160, 50, 8},
    {"ComboBox", "", 1263, kDropList, 70, 158, 80, 60},
    {"Button", "Branch Source and Destination PC", 1277, kFirstRadio, 160, 158, 140, 10},
    {"Button", "Branch Source PC", 1278, kRadio, 160, 170, 140, 10},
    {"Static", "Start:", 0xFFFF, kLabel, 14, 190, 50, 8},
    {"ComboBox", "", 1264, kDropList, 70, 188, 100, 60},
    {"Static", "Stop:", 0xFFFF, kLabel, 14, 206, 50, 8},
    {"ComboBox", "", 1265, kDropList, 70, 204, 100, 60},
    {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 196, 230, 50, 14},
    {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 256, 230, 50, 14},
};
#undef EVENT_A_CONTROLS

} // namespace

const platform::ResDialog kBreakConditionDialogs[] = {
    {447, "condition", kPageStyle, 0, 0, 250, 190, "MS Sans Serif", 8, kConditionControls},
    {226, "Bus State", kPageStyle, 0, 0, 250, 190, "MS Sans Serif", 8, kBusStateControls},
    {224, "Count", kPageStyle, 0, 0, 250, 190, "MS Sans Serif", 8, kCountControls},
    {258, "General", kPageStyle, 0, 0, 250, 190, "MS Sans Serif", 8, kGeneralControls},
    {257, "ASID", kPageStyle, 0, 0, 250, 190, "MS Sans Serif", 8, kAsidControls},
    {300, "Event Setting", kDialogStyle, 0, 0, 314, 322, "MS Sans Serif", 8, kEventSettingControls},
    {6018, "Event Setting", kDialogStyle, 0, 0, 314, 250, "MS Sans Serif", 8, kEventSettingExControls},
};
const size_t kBreakConditionDialogCount = std::size(kBreakConditionDialogs);

} // namespace extres
