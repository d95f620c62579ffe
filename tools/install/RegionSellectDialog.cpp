#include "tools/install/RegionSellectDialog.h"

#include "platform/afx/Controls.h"

namespace {

// The texts are the source's UTF-8; the table hands them out in the active code page.
const platform::ResControl kControls[] = {
    // A label's id as the resource compiler writes it, a 16-bit -1.
    {"Static", "地域の選択", 0xFFFF, SS_LEFT, 7, 7, 386, 12},
    {"ListBox", "", IDC_REGION_LIST, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 24, 386,
     130},
    {"Button", "<戻る(&B)", IDC_REGION_BACK, BS_PUSHBUTTON | WS_TABSTOP, 226, 163, 50, 14},
    {"Button", "次へ(&N) >", IDC_REGION_NEXT, BS_PUSHBUTTON | WS_TABSTOP, 280, 163, 50, 14},
    {"Button", "キャンセル", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 343, 163, 50, 14},
};

const platform::ResDialog kDialogs[] = {
    {IDD_REGION_SELECT, "地域の選択", DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
     400, 186, "MS Shell Dlg", 8, kControls},
};

const platform::ResourceTable kTable = [] {
    platform::ResourceTable t;
    t.dialogs = kDialogs;
    t.version = localepick::kVersion;
    return t;
}();

} // namespace

BEGIN_MESSAGE_MAP(CRegionSellectDialog, CDialog)
ON_LBN_SELCHANGE(IDC_REGION_LIST, OnLbnSelchangeRegionList)
ON_LBN_SELCHANGE(IDC_REGION_LIST, OnLbnSelchangeRegionList)
ON_BN_CLICKED(IDC_REGION_BACK, OnBnClickedBack)
ON_BN_CLICKED(IDC_REGION_NEXT, OnBnClickedNext)
ON_BN_CLICKED(IDCANCEL, OnBnClickedCancel)
END_MESSAGE_MAP()

CRegionSellectDialog::CRegionSellectDialog(CWnd* parent) : CDialog(IDD_REGION_SELECT, parent) {}

CRegionSellectDialog::~CRegionSellectDialog() = default;

void CRegionSellectDialog::OnLbnSelchangeRegionList() {}
void CRegionSellectDialog::OnBnClickedBack() {}
void CRegionSellectDialog::OnBnClickedNext() {}
void CRegionSellectDialog::OnBnClickedCancel() {
    OnCancel();
}

namespace localepick {
const platform::ResourceTable& ResourceTable() {
    return kTable;
}
} // namespace localepick
