// Dialog template 145: the Address page of the Set Break sheet. Every field but the Address starts
// hidden; the page shows the fields of the kind it works on.
#include "target/resources/BreakResources.h"

#include <iterator>

#include "platform/afx/Controls.h"
#include "target/resources/DialogStyles.h"

namespace extres {
namespace {

constexpr DWORD kHidden = ZOR_RES_HIDDEN;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

const platform::ResControl kAddressControls[] = {
    {"Static", "&Break type :", 1029, SS_LEFT | kHidden, 7, 9, 60, 8},
    {"ComboBox", "", 1001, kList | kHidden, 70, 7, 130, 80},
    {"Static", "________________________________________", 0xFFFF, SS_LEFT, 7, 22, 195, 8},
    {"Static", "&Address :", 1035, SS_LEFT, 7, 38, 60, 8},
    {"Edit", "", 1002, kEdit, 70, 36, 130, 12},
    {"Static", "&Start address :", 1040, SS_LEFT | kHidden, 7, 38, 60, 8},
    {"Edit", "", 1012, kEdit | kHidden, 70, 36, 130, 12},
    {"Static", "&End address :", 1041, SS_LEFT | kHidden, 7, 54, 60, 8},
    {"Edit", "", 1013, kEdit | kHidden, 70, 52, 130, 12},
    {"Static", "&Register :", 1042, SS_LEFT | kHidden, 7, 38, 60, 8},
    {"ComboBox", "", 205, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP | kHidden, 70, 36, 130, 80},
    {"Static", "C&ycle :", 1044, SS_LEFT | kHidden, 7, 38, 60, 8},
    {"Edit", "", 1014, kEdit | kHidden, 70, 36, 130, 12},
    {"Static", "&CFG number :", 1036, SS_LEFT | kHidden, 7, 38, 60, 8},
    {"Edit", "", 1004, kEdit | kHidden, 70, 36, 130, 12},
    {"Static", "&Start CFG number :", 1045, SS_LEFT | kHidden, 7, 38, 60, 8},
    {"Edit", "", 1017, kEdit | kHidden, 70, 36, 130, 12},
    {"Static", "&End CFG number :", 1046, SS_LEFT | kHidden, 7, 54, 60, 8},
    {"Edit", "", 1018, kEdit | kHidden, 70, 52, 130, 12},
    {"Static", "&Count :", 1037, SS_LEFT | kHidden, 7, 54, 60, 8},
    {"Edit", "", 1003, kEdit | kHidden, 70, 52, 130, 12},
    {"Static", "&Data :", 1043, SS_LEFT | kHidden, 7, 70, 60, 8},
    {"Edit", "", 1015, kEdit | kHidden, 70, 68, 130, 12},
    {"Static", "&Size :", 1050, SS_LEFT | kHidden, 7, 86, 60, 8},
    {"ComboBox", "", 1051, kList | kHidden, 70, 84, 130, 80},
    {"Static", "Access &type :", 1054, SS_LEFT | kHidden, 7, 70, 60, 8},
    {"ComboBox", "", 1055, kList | kHidden, 70, 68, 130, 60},
    {"Button", "&Option", 204, BS_GROUPBOX | kHidden, 7, 102, 195, 26},
    {"Button", "Equal", 202, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | kHidden, 14, 113, 60, 10},
    {"Button", "Not equal", 203, BS_AUTORADIOBUTTON | kHidden, 90, 113, 60, 10},
    {"Button", "&Count", 206, BS_GROUPBOX | kHidden, 7, 54, 195, 26},
    {"Button", "ALL", 207, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | kHidden, 14, 65, 40, 10},
    {"Button", "Times", 208, BS_AUTORADIOBUTTON | kHidden, 60, 65, 40, 10},
    {"Edit", "", 1016, kEdit | kHidden, 104, 63, 90, 12},
    {"Static", "Address&1 :", 1048, SS_LEFT | kHidden, 7, 38, 60, 8},
    {"Edit", "", 1049, kEdit | kHidden, 70, 36, 130, 12},
    {"Static", "Address&2 :", 1052, SS_LEFT | kHidden, 7, 54, 60, 8},
    {"Edit", "", 1053, kEdit | kHidden, 70, 52, 130, 12},
    {"Static", "Address&3 :", 1064, SS_LEFT | kHidden, 7, 70, 60, 8},
    {"Edit", "", 1065, kEdit | kHidden, 70, 68, 130, 12},
    {"Static", "Address&4 :", 1066, SS_LEFT | kHidden, 7, 86, 60, 8},
    {"Edit", "", 1067, kEdit | kHidden, 70, 84, 130, 12},
    {"Static", "Address&5 :", 1068, SS_LEFT | kHidden, 7, 102, 60, 8},
    {"Edit", "", 1069, kEdit | kHidden, 70, 100, 130, 12},
    {"Static", "Address&6 :", 1070, SS_LEFT | kHidden, 7, 118, 60, 8},
    {"Edit", "", 1071, kEdit | kHidden, 70, 116, 130, 12},
    {"Static", "Address&7 :", 1072, SS_LEFT | kHidden, 7, 134, 60, 8},
    {"Edit", "", 1073, kEdit | kHidden, 70, 132, 130, 12},
    {"Static", "Address&8 :", 1074, SS_LEFT | kHidden, 7, 150, 60, 8},
    {"Edit", "", 1075, kEdit | kHidden, 70, 148, 130, 12},
};

} // namespace

const platform::ResDialog kBreakDialogs[] = {
    {145, "Address", kPageStyle, 0, 0, 209, 216, "MS Sans Serif", 8, kAddressControls},
};
const size_t kBreakDialogCount = std::size(kBreakDialogs);

} // namespace extres
