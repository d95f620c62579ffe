// Dialog templates 447 ("condition"), 226 ("Bus State"), 224 ("Count"), 258 ("General") and 257
// ("ASID"), and the two "Event Setting" dialogs 300 and 6018. A radio group runs from its first button to the
// next control that starts a group.
#include "target/resources/BreakConditionResources.h"

#include <array>
#include <iterator>

#include "platform/afx/Controls.h"
#include "target/resources/DialogStyles.h"
#include "platform/afx/ResourceRows.h"

namespace extres {
namespace {

constexpr DWORD kGroupBox = BS_GROUPBOX | WS_GROUP;
constexpr DWORD kGroupCheck = BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP;
constexpr DWORD kFirstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
constexpr DWORD kLabel = SS_LEFT | WS_GROUP;
constexpr DWORD kGroupEdit = ES_AUTOHSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP;

using platform::ResControl;
using platform::rows::Controls;
using platform::rows::Labelled;
using platform::rows::Line;

// A page's field: its label at the left edge, the field beside it.
constexpr std::array<ResControl, 2> Field(const char* label, UINT labelId, const ResControl& field) {
    return Labelled(label, labelId, kLabel, 14, 40, field);
}
constexpr ResControl FieldEdit(UINT id, short y) {
    return {"Edit", "", id, kGroupEdit, 60, y, 110, 12};
}
// Three choices across a page, the first starting the group.
constexpr auto ThreeChoices(short y, const char* first, UINT firstId, const char* second, UINT secondId,
                            const char* third, UINT thirdId) {
    return Line("Button", 14, y, 66, 0, 60, 10,
                {{first, firstId, kFirstRadio}, {second, secondId, kRadio}, {third, thirdId, kRadio}});
}
// The "Read/Write" group whose choices stand at `y`.
constexpr auto ReadWriteGroup(short y, const char* write) {
    return Controls(
        ResControl{"Button", "Read/Write", 0xFFFF, kGroupBox, 7, static_cast<short>(y - 12), 236, 28},
        ThreeChoices(y, "R&ead/Write", 1006, "&Read", 1007, write, 1008));
}
// A page of one field that can be left as "don't care".
constexpr auto DontCarePage(const char* group, const char* label, UINT labelId, UINT editId) {
    return Controls(ResControl{"Button", group, 0xFFFF, kGroupBox, 7, 4, 236, 48},
                    ResControl{"Button", "&Don't care", 1135, kGroupCheck, 14, 16, 80, 10},
                    Field(label, labelId, FieldEdit(editId, 32)));
}
// A group of two choices, one under the other.
constexpr auto TwoChoiceGroup(const char* title, UINT titleId, short y, const char* first, UINT firstId,
                              const char* second, UINT secondId) {
    return Controls(ResControl{"Button", title, titleId, kGroupBox, 7, y, 236, 40},
                    Line("Button", 14, static_cast<short>(y + 12), 0, 12, 200, 10,
                         {{first, firstId, kFirstRadio}, {second, secondId, kRadio}}));
}

constexpr auto kConditionControls = Controls(
    ResControl{"Button", "Address", 0xFFFF, kGroupBox, 7, 4, 236, 82},
    ResControl{"Button", "&Don't care", 1135, kGroupCheck, 14, 16, 80, 10},
    ResControl{"Button", "Addre&ss", 1003, kFirstRadio, 14, 30, 60, 10},
    ResControl{"Button", "O&nly program fetched address after", 1005, kRadio, 80, 30, 150, 10},
    Field("&Address", 1136, FieldEdit(1001, 46)),
    Field("&Mask", 1137,
          {"ComboBox", "", 1012, CBS_DROPDOWN | WS_VSCROLL | WS_GROUP | WS_TABSTOP, 60, 64, 110, 60}),
    ResControl{"Button", "Data", 0xFFFF, kGroupBox, 7, 90, 236, 62},
    ResControl{"Button", "D&on't care", 1002, kGroupCheck, 14, 102, 80, 10},
    Field("&Value", 1139, FieldEdit(1346, 116)),
    ThreeChoices(136, "&Low byte", 1027, "&High byte", 1028, "&Word", 1029), ReadWriteGroup(168, "Wr&ite"));

constexpr auto kBusStateControls =
    Controls(ResControl{"Button", "Bus state", 0xFFFF, kGroupBox, 7, 4, 236, 52},
             Line("Button", 14, 16, 0, 12, 120, 10,
                  {{"&L-bus(CPU-All)", 1003, kFirstRadio},
                   {"L-&bus(CPU-Data)", 1004, kRadio},
                   {"&I-bus(CPU,DMA)", 1005, kRadio}}),
             ReadWriteGroup(72, "&Write"));

constexpr auto kCountControls = DontCarePage("Count", "&numbers", 1142, 1001);

constexpr auto kConditionGeneralControls = Controls(
    TwoChoiceGroup("LDTLB", 1083, 4, "&Don't care", 2001, "&Stop after executing LDTLB instruction", 2002),
    TwoChoiceGroup("I/O", 0xFFFF, 48, "D&on't care", 2005, "S&top on accessing internal I/O area", 2006));

constexpr auto kAsidControls = DontCarePage("ASID", "&ASID", 1011, 1002);

constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kAddressCombo = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_GROUP | WS_TABSTOP;
constexpr DWORD kGroupDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP;
constexpr DWORD kSpin = UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_SETBUDDYINT;

// A list of the event setting dialogs, named by its label at the left edge.
constexpr std::array<ResControl, 2> EventList(const char* label, UINT id, short y, short width) {
    return Labelled(label, 0xFFFF, kLabel, 14, 50, {"ComboBox", "", id, kGroupDropList, 70, y, width, 60});
}
// The address and mask lines of an event's group whose top is at `y`.
struct EventAddressIds {
    UINT address, browse, maskBits, spin, range;
};
constexpr auto EventAddress(short y, const EventAddressIds& ids) {
    const short line1 = static_cast<short>(y + 12), line2 = static_cast<short>(y + 28);
    return Controls(Labelled("Address:", 0xFFFF, kLabel, 14, 50,
                             {"ComboBox", "", ids.address, kAddressCombo, 70, line1, 150, 80}),
                    ResControl{"Button", "...", ids.browse, BS_PUSHBUTTON | WS_TABSTOP, 224, line1, 16, 12},
                    Labelled("Mask: lower", 0xFFFF, kLabel, 14, 50,
                             {"Edit", "", ids.maskBits, kGroupEdit | ES_NUMBER, 70, line2, 30, 12}),
                    ResControl{"msctls_updown32", "", ids.spin, kSpin, 100, line2, 10, 12},
                    ResControl{"Static", "bits", 0xFFFF, kLabel, 114, static_cast<short>(line2 + 2), 20, 8},
                    ResControl{"Static", "(XXXXXX <= address <= XXXXXX)", ids.range, kLabel, 140,
                               static_cast<short>(line2 + 2), 160, 8});
}
// The "Break Condition" group whose top is at `y`.
constexpr auto BreakGroup(short y) {
    return Controls(
        ResControl{"Button", "Break Condition", 0xFFFF, kGroupBox, 7, y, 300, 34},
        EventList("Break:", 1267, static_cast<short>(y + 12), 100),
        ResControl{"Button", "Break at Trace Full", 1270, kGroupCheck, 180, static_cast<short>(y + 14), 100, 10});
}
// The trace's start and stop lists, from `y` down.
constexpr auto StartStop(short y) {
    return Controls(EventList("Start:", 1264, y, 100),
                    EventList("Stop:", 1265, static_cast<short>(y + 16), 100));
}
constexpr auto OkCancel(short y) {
    return Line("Button", 196, y, 60, 0, 50, 14,
                {{"OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
                 {"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP}});
}

// Event A's controls, shared by both event setting dialogs.
constexpr auto kEventA =
    Controls(ResControl{"Button", "Event A", 0xFFFF, kGroupBox, 7, 4, 300, 100},
             EventAddress(4, {1256, 1262, 1273, 1271, 1275}),
             Labelled("Data:", 0xFFFF, kLabel, 14, 50, {"Edit", "", 1254, kGroupEdit, 70, 50, 60, 12}),
             Labelled("Mask:", 0xFFFF, kLabel, 140, 30, {"Edit", "", 1255, kGroupEdit, 174, 50, 60, 12}),
             EventList("Access Size:", 1259, 68, 80), EventList("Access Type:", 1269, 86, 80));

constexpr auto kEventSettingControls = Controls(
    kEventA, ResControl{"Button", "Event B", 0xFFFF, kGroupBox, 7, 108, 300, 82},
    EventAddress(108, {1257, 1268, 1274, 1272, 1276}), EventList("Access Size:", 1260, 154, 80),
    EventList("Access Type:", 1258, 172, 80), BreakGroup(194),
    ResControl{"Button", "Trace Condition", 0xFFFF, kGroupBox, 7, 232, 300, 64},
    EventList("Type:", 1263, 244, 80),
    Labelled("Pick up:", 0xFFFF, kLabel, 160, 40, {"ComboBox", "", 1266, kGroupDropList, 204, 244, 90, 60}),
    StartStop(262), OkCancel(302));

constexpr auto kEventSettingExControls = Controls(
    kEventA, BreakGroup(108), ResControl{"Button", "Trace Condition", 0xFFFF, kGroupBox, 7, 146, 300, 78},
    EventList("Type:", 1263, 158, 80),
    Line("Button", 160, 158, 0, 12, 140, 10,
         {{"Branch Source and Destination PC", 1277, kFirstRadio}, {"Branch Source PC", 1278, kRadio}}),
    StartStop(188), OkCancel(230));

} // namespace

const platform::ResDialog kBreakConditionDialogs[] = {
    {447, "condition", kPageStyle, 0, 0, 250, 190, "MS Sans Serif", 8, kConditionControls},
    {226, "Bus State", kPageStyle, 0, 0, 250, 190, "MS Sans Serif", 8, kBusStateControls},
    {224, "Count", kPageStyle, 0, 0, 250, 190, "MS Sans Serif", 8, kCountControls},
    {258, "General", kPageStyle, 0, 0, 250, 190, "MS Sans Serif", 8, kConditionGeneralControls},
    {257, "ASID", kPageStyle, 0, 0, 250, 190, "MS Sans Serif", 8, kAsidControls},
    {300, "Event Setting", kDialogStyle, 0, 0, 314, 322, "MS Sans Serif", 8, kEventSettingControls},
    {6018, "Event Setting", kDialogStyle, 0, 0, 314, 250, "MS Sans Serif", 8, kEventSettingExControls},
};
const size_t kBreakConditionDialogCount = std::size(kBreakConditionDialogs);

} // namespace extres
