#pragma once
// Localepick's page: the user would select a region on it, in the style of an installation
// wizard (Back, Next, Cancel). The list starts empty and nothing fills it; Back, Next and the
// list do nothing; Cancel ends the page.
#include "platform/afx/Dialog.h"
#include "platform/afx/Resource.h"

#define IDD_REGION_SELECT 1000
#define IDC_REGION_LIST 1000
#define IDC_REGION_BACK 3
#define IDC_REGION_NEXT 4

class CRegionSellectDialog : public CDialog {
public:
    explicit CRegionSellectDialog(CWnd* parent = nullptr);
    ~CRegionSellectDialog() override;

protected:
    afx_msg void OnLbnSelchangeRegionList();
    afx_msg void OnBnClickedBack();
    afx_msg void OnBnClickedNext();
    afx_msg void OnBnClickedCancel();

    DECLARE_MESSAGE_MAP()
};

namespace localepick {
// Localepick's version values, in its resource table and in its file (LocalepickExports.cpp).
inline constexpr platform::ResVersionValue kVersion[] = {
    {"CompanyName", "Corvane Corporation"},
    {"FileDescription", "Localepick region page"},
    {"FileVersion", "1.0.0.1"},
    {"InternalName", "Localepick"},
    {"OriginalFilename", "Localepick.dll"},
    {"ProductVersion", "1.0.0.1"},
};
// Localepick's resource table: the page's dialog template.
const platform::ResourceTable& ResourceTable();
} // namespace localepick
