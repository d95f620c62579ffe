#include "common/HelpDialog.h"

#include <unistd.h>

#include <memory>

#include <cstdio>

#include "common/tests/UiTestResources.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"

namespace {
using namespace commontest;
using platform::DialogActor;

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("HelpTest") {}
};

class HelpDialogTest : public UiFixture {
protected:
    std::string helpFile; // Unix path of the help file beside this program
    // The program says it lies in a folder under the test's own root: its help file goes there.
    std::unique_ptr<platform::testing::ProgramUnderRoot> program;
    void SetUp() override {
        UiFixture::SetUp();
        program = std::make_unique<platform::testing::ProgramUnderRoot>();
        char path[1000];
        GetModuleFileNameA(AfxGetInstanceHandle(), path, sizeof path);
        std::string unix = platform::ToUnixPath(path);
        helpFile = unix + ".hlp";
        ASSERT_EQ(0u, helpFile.rfind(platform::testing::TempRoot() + "/", 0)) << helpFile;
    }
    void TearDown() override {
        std::remove(helpFile.c_str());
        program.reset();
        UiFixture::TearDown();
    }
    int PressF1(CDlgWithHelp& dlg) {
        int helped = -1;
        ui.OnDialog(kHelpDialog, [&](DialogActor& d) {
            HELPINFO info{};
            info.cbSize = sizeof info;
            info.iContextType = HELPINFO_WINDOW;
            info.iCtrlId = kHelpControl;
            info.hItemHandle = d.Find(kHelpControl);
            helped = static_cast<int>(SendMessageA(d.Window(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info)));
            d.Click(IDOK);
        });
        dlg.DoModal();
        return helped;
    }
};

TEST_F(HelpDialogTest, ContextNumbers) {
    EXPECT_EQ(CDlgWithHelp::HelpContext(221, 1003), 0x80DD03EBu);
    EXPECT_EQ(CDlgWithHelp::HelpContext(0xFFFF, 0xFFFF), 0x80000000u + 0xFFFF0000u + 0xFFFFu);
}

TEST_F(HelpDialogTest, HelpFileBesideTheModuleGivesAPopUpAndRestoresTheAppPath) {
    TestApp app;
    app.m_pszHelpFilePath = "C:\\before.hlp";
    // The program's file name without extension, plus ".hlp": this program has no extension.
    std::FILE* f = std::fopen(helpFile.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    CDlgWithHelp dlg(kHelpDialog);
    EXPECT_EQ(PressF1(dlg), TRUE);
    const auto& records = platform::HelpRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, "WinHelp");
    EXPECT_EQ(records[0].command, static_cast<UINT>(HELP_CONTEXTPOPUP));
    EXPECT_EQ(records[0].data, 0x80DD03EBu);
    EXPECT_EQ(platform::ToUnixPath(records[0].file.c_str()), helpFile);
    EXPECT_STREQ(app.m_pszHelpFilePath, "C:\\before.hlp");
}

TEST_F(HelpDialogTest, WithoutHelpFileNothingHappens) {
    TestApp app;
    CDlgWithHelp dlg(kHelpDialog);
    EXPECT_EQ(PressF1(dlg), FALSE);
    EXPECT_TRUE(platform::HelpRecords().empty());
}

} // namespace
