// Dialog templates 292, 295, 297 and 6013 of the Emulator Setting sheet, and its texts.
#include "target/resources/SettingsResources.h"

#include "platform/afx/Controls.h"
#include "target/resources/DialogStyles.h"
#include "platform/afx/ResourceRows.h"

namespace extres {
namespace {

using platform::rows::Controls;
using platform::rows::Labelled;
using platform::rows::Line;


// Controls joins the pieces into one array at compile time. Line places its buttons by a start and
// a step: the modes start at y 48 with a step of 12, so they stand at 48, 60, 72 and 84, while the
// voltages step 60 to the right, from x 24 to 84. The WS_GROUP on "3.3 V" starts a second radio
// group; without it, choosing a voltage would clear the chosen mode.
constexpr auto kModeControls = Controls(
    Labelled("&MCU Group", 0xFFFF, SS_LEFT, 7, 50, {"ComboBox", "", 1003, kList | CBS_SORT, 60, 7, 120, 80}),
    Labelled("&Device", 0xFFFF, SS_LEFT, 7, 50, {"ComboBox", "", 1222, kList, 60, 25, 120, 80}),
    Line("Button", 14, 48, 0, 12, 160, 10,
         {{"Eras&e Flash and Connect", 1082, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
          {"Keep Flash and Co&nnect", 1223, BS_AUTORADIOBUTTON},
          {"Program &Flash", 1224, BS_AUTORADIOBUTTON},
          {"Debugging of CP&U rewrite mode", 1225, BS_AUTORADIOBUTTON}}),
    platform::ResControl{"Button", "Execute the user program after ending the debugger.", 1252,
                         BS_AUTOCHECKBOX | WS_TABSTOP, 24, 98, 200, 10},
    platform::ResControl{"Button", "&Power Target from Emulator. (MAX 300mA)", 1227,
                         BS_AUTOCHECKBOX | WS_TABSTOP, 7, 116, 200, 10},
    Line("Button", 24, 130, 60, 0, 50, 10,
         {{"&3.3 V", 1228, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
          {"&5.0 V", 1229, BS_AUTORADIOBUTTON}}));

// The fixed "00" and "0" after the edit fields supply the low digits of the address shown: 040
// typed into field 1002 reads as 0400, the minimum named beside it. Texts 1238, 1239 and 1253 have
// ids of their own, so code can replace them, unlike the labels with 0xFFFF.
const platform::ResControl kFirmwareControls[] = {
    {"Static", "Firmware location.", 0xFFFF, SS_LEFT, 7, 7, 120, 8},
    {"Static", "Program -", 0xFFFF, SS_LEFT, 14, 24, 40, 8},
    {"Edit", "", 1001, ES_UPPERCASE | WS_BORDER | WS_TABSTOP, 56, 22, 24, 12},
    {"Static", "00", 0xFFFF, SS_LEFT, 82, 24, 10, 8},
    {"Static", "(MIN : min00  -  MAX : max00)", 1238, SS_LEFT, 96, 24, 140, 8},
    {"Static", "xxxh", 1253, SS_LEFT, 56, 40, 30, 8},
    {"Static", "Byte Use-", 0xFFFF, SS_LEFT, 90, 40, 40, 8},
    {"Static", "Work RAM -80h Byte Use-", 0xFFFF, SS_LEFT, 14, 58, 90, 8},
    {"Edit", "", 1002, ES_UPPERCASE | WS_BORDER | WS_TABSTOP, 106, 56, 24, 12},
    {"Static", "0", 0xFFFF, SS_LEFT, 132, 58, 8, 8},
    {"Static", "(MIN : 0400  -  MAX : xx80)", 1239, SS_LEFT, 142, 58, 120, 8},
    {"Button", "Debugging of program that uses WDT.", 1227, BS_AUTOCHECKBOX | WS_TABSTOP, 14, 80, 180, 10},
};

// Both flags are needed for a check box that toggles itself and can be reached with the Tab key.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

// The expansion list and the four register bit boxes start disabled, so the user cannot change
// them unless code enables them; the ECC box starts enabled. Id 1227 is the ECC box here, the
// power box on the mode page and the WDT box on the firmware page, so it means something only
// together with its page.
constexpr auto kMcuControls = Controls(
    platform::ResControl{"Static", "MCU:", 0xFFFF, SS_LEFT, 7, 9, 30, 8},
    platform::ResControl{"Static", "", 2693, SS_LEFT, 40, 9, 120, 8},
    Labelled("Processor Mode:", 0xFFFF, SS_LEFT, 7, 70, {"ComboBox", "", 2685, kList, 80, 25, 120, 60}),
    Labelled("Memory Space Expansion:", 1245, SS_LEFT, 7, 90,
             {"ComboBox", "", 2686, kList | WS_DISABLED, 100, 43, 100, 60}),
    Line("Button", 14, 64, 0, 14, 160, 10,
         {{"PM13 (b3 of 000005H) is '1'.", 2688, kCheck | WS_DISABLED},
          {"PM10 (b0 of 000005H) is '1'.", 2689, kCheck | WS_DISABLED},
          {"PRG2C0 (b0 of 000010H) is '1'.", 2691, kCheck | WS_DISABLED},
          {"IRON (b1 of 000010H) is '1'.", 2692, kCheck | WS_DISABLED},
          {"Use ECC for E2 Data Flash.", 1227, kCheck}}));

// The combo box has no entries in the template; they have to be added at run time.
const platform::ResControl kClockControls[] = {
    {"Static", "Please select communication baud rate between Emulator and MCU. ", 0xFFFF, SS_LEFT, 7, 7, 220,
     16},
    {"ComboBox", "", 1003, kList, 7, 30, 120, 80},
};

// A list on the General page, named by its label.
constexpr std::array<platform::ResControl, 2> GeneralList(const char* label, UINT labelId, UINT id, short y) {
    // The label comes first so that its mnemonic leads to the list. Only the list's y varies
    // between calls: the list spans x 80 to 230, within the page's width of 240.
    return Labelled(label, labelId, SS_LEFT, 7, 70, {"ComboBox", "", id, kList, 80, y, 150, 60});
}
// A choice between the emulator and the user, in a group at `x`.
struct Choice {
    // The texts are held as plain pointers, so they must outlive the templates, as the string
    // literals passed below do.
    const char* title;
    UINT titleId;
    const char* label;
    UINT labelId;
    // The width differs per group because the labels do: 50 units for "NMI signal", 60 for "Break
    // conditions".
    short labelWidth;
    const char* emulator;
    UINT emulatorId;
    const char* user;
    UINT userId;
};
// Everything is placed relative to x. For x = 122 the group box spans 122 to 232, the label starts
// at 127 and the radio buttons at 127 and 127 + 52 = 179, the second ending at 229. The casts are
// needed because x + 5 is an int, which braces do not narrow to short. WS_GROUP on the emulator
// button keeps the two choices on the page independent of each other.
constexpr auto EmulatorOrUser(short x, const Choice& c) {
    return Controls(platform::ResControl{"Button", c.title, c.titleId, BS_GROUPBOX, x, 80, 110, 34},
                    platform::ResControl{"Static", c.label, c.labelId, SS_LEFT, static_cast<short>(x + 5), 90,
                                         c.labelWidth, 8},
                    Line("Button", static_cast<short>(x + 5), 100, 52, 0, 50, 10,
                         {{c.emulator, c.emulatorId, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
                          {c.user, c.userId, BS_AUTORADIOBUTTON}}));
}

// The Configuration sheet's General page; the driver group is made hidden and never shown.
constexpr auto kGeneralControls = Controls(
    GeneralList("&Device", 0xFFFF, 1003, 7), GeneralList("&Emulation mode", 0xFFFF, 1004, 25),
    GeneralList("User &interface clock", 1021, 1022, 43), GeneralList("&Step option", 1080, 1218, 61),
    EmulatorOrUser(7, {"NMI", 1023, "NMI signal", 1225, 50, "Emu&lator", 1024, "&User", 1025}),
    EmulatorOrUser(
        122, {"Breakcondition mode", 1105, "Break conditions", 1226, 60, "Emula&tor", 1035, "Use&r", 1028}),
    Labelled("&Flash memory synchronization", 0xFFFF, SS_LEFT, 7, 110,
             {"ComboBox", "", 1027, kList | WS_GROUP, 120, 118, 110, 60}),
    // The driver is chosen elsewhere; the group stays in the template but is never shown.
    platform::ResControl{"Button", "Driver", 0xFFFF, BS_GROUPBOX | WS_GROUP | ZOR_RES_HIDDEN, 7, 134, 225, 10},
    platform::ResControl{"Static", "Driver:", 0xFFFF, SS_LEFT | ZOR_RES_HIDDEN, 12, 136, 30, 6},
    platform::ResControl{"Button", "C&hange...", 1111, WS_TABSTOP | ZOR_RES_HIDDEN, 180, 135, 45, 8});

} // namespace

// These string ids are separate from control ids: 2691 is a title here and a check box on the MCU
// page.
const platform::ResString kSettingsTexts[] = {
    {2690, "Do not show this dialog box again."},
    {2691, "Emulator Setting"},
    {62095, "Please select MCU group and device."},
    {62105, "The emulator is not connected.\nPlease start the debugger after connecting the emulator."},
};
const size_t kSettingsTextCount = std::size(kSettingsTexts);

// TemplatesTest.cpp records a hash for each of these five dialogs, so an intended change to a
// control, style or size needs a new recorded value there. The control lists may be plain arrays
// or the arrays that Controls builds.
const platform::ResDialog kSettingsDialogs[] = {
    {292, "Emulator mode", kPageStyle, 0, 0, 250, 150, nullptr, 0, kModeControls},
    {295, "Firmware Location", kPageStyle, 0, 0, 250, 150, nullptr, 0, kFirmwareControls},
    {297, "MCU Setting", kPageStyle, 0, 0, 250, 150, nullptr, 0, kMcuControls},
    {6013, "Communication Baud Rate", kPageStyle, 0, 0, 250, 150, nullptr, 0, kClockControls},
    {217, "General", kPageStyle, 0, 0, 240, 150, nullptr, 0, kGeneralControls},
};
const size_t kSettingsDialogCount = std::size(kSettingsDialogs);

} // namespace extres
