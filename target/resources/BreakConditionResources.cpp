// Dialog templates 447 ("condition"), 226 ("Bus State"), 224 ("Count"), 258 ("General") and 257
// ("ASID"). A radio group runs from its first button to the next control that starts a group.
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

} // namespace

const platform::ResDialog kBreakConditionDialogs[] = {
    {447, "condition", kPageStyle, 0, 0, 250, 190, "MS Sans Serif", 8, kConditionControls},
    {226, "Bus State", kPageStyle, 0, 0, 250, 190, "MS Sans Serif", 8, kBusStateControls},
    {224, "Count", kPageStyle, 0, 0, 250, 190, "MS Sans Serif", 8, kCountControls},
    {258, "General", kPageStyle, 0, 0, 250, 190, "MS Sans Serif", 8, kGeneralControls},
    {257, "ASID", kPageStyle, 0, 0, 250, 190, "MS Sans Serif", 8, kAsidControls},
};
const size_t kBreakConditionDialogCount = std::size(kBreakConditionDialogs);

} // namespace extres
