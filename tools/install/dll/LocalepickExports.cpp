// Localepick's exports: the region page, shown or initialised on demand, and the region name that
// the page never produces.
#include <cstdint>

#include "platform/afx/App.h"
#include "platform/afx/ResourceText.h"
#include "platform/win/Version.h"
#include "tools/install/RegionSellectDialog.h"

namespace {

class CLocalepickApp : public CWinApp {
public:
    BOOL InitInstance() override { return CWinApp::InitInstance(); }
};

CLocalepickApp theApp;

} // namespace

ZOR_DEFINE_VERSION_RESOURCE(localepick::kVersion)

ZOR_EXPORT const platform::ResourceTable* ZorResourceTable() {
    return platform::TableInActiveCodePage(localepick::ResourceTable());
}

// Runs the base initialisation of the page on an object that has no window: nothing is shown.
ZOR_EXPORT int32_t InitDialog() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CRegionSellectDialog dialog;
    dialog.CDialog::OnInitDialog();
    return 1;
}

ZOR_EXPORT int32_t ShowDialog() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CRegionSellectDialog dialog;
    dialog.DoModal();
    return 1;
}

ZOR_EXPORT int32_t GetRegionName(char*) {
    return 1;
}
