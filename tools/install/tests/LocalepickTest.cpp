/*
 * Loads Localepick.dll afresh for each test and calls its exports through setuphost's CallExport,
 * with a scripted driver standing in for the user. A dialog runs inside the ShowDialog call, so
 * its script must be queued beforehand, and the checks in the script run before the call returns.
 * What the driver recorded is examined afterwards.
 */
#include <gtest/gtest.h>
#include <string>

#include "platform/afx/Controls.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/CodePage.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"
#include "tools/setuphost/SetupHost.h"

namespace {

using setuphost::ExportForm;

class Localepick : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path = platform::ToWindowsPath(platform::testing::BinDir() + "/Localepick.dll");
        module_ = LoadLibraryA(path.c_str());
        ASSERT_NE(module_, nullptr) << platform::LastLoadError();
    }
    void TearDown() override {
        // GoogleTest runs this even when SetUp failed on its assertion, so the handle may still be
        // null.
        if (module_) FreeLibrary(module_);
        // The code page outlives a test, so it is put back for those that compare UTF-8 text.
        platform::SetCodePage(CP_UTF8);
    }
    // The result starts at -1, so a missing export cannot pass for the expected answer 1. Each
    // call gets a new variable table, and nothing carries over between calls.
    int32_t Call(const char* function, ExportForm form, char* buffer = nullptr) {
        setuphost::VariableTable table;
        int32_t result = -1;
        EXPECT_TRUE(setuphost::CallExport(module_, function, form, table, buffer, result)) << function;
        return result;
    }
    HMODULE module_ = nullptr;
};

TEST_F(Localepick, ShowDialogStaysOpenOnBackAndNextAndEndsOnCancel) {
    platform::ScriptedUiDriver ui;
    ui.OnDialog(1000, [](platform::DialogActor& page) {
        auto* list = static_cast<CListBox*>(page.Control(1000));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 0);
        EXPECT_TRUE(list->GetStyle() & LBS_SORT);
        // Neither button may end the dialog; were one to do so, the IsOpen check below would catch
        // it.
        page.Click(4).Click(3);
        EXPECT_TRUE(page.IsOpen());
        EXPECT_TRUE(page.Visible(1000));
        EXPECT_EQ(page.Text(2), "キャンセル");
        // The label has the id every label of a dialog resource has.
        EXPECT_EQ(page.Text(0xFFFF), "地域の選択");
        page.Click(2);
    });
    EXPECT_EQ(Call("ShowDialog", ExportForm::NoArguments), 1);
    ASSERT_EQ(ui.Dialogs().size(), 1u);
    EXPECT_EQ(ui.Dialogs()[0].caption, "地域の選択");
    EXPECT_TRUE(ui.Errors().empty());

    // Enter and the close box end it as well; the answer is 1 in every case.
    ui.OnDialog(1000, [](platform::DialogActor& page) { page.Enter(); });
    EXPECT_EQ(Call("ShowDialog", ExportForm::NoArguments), 1);
    ui.OnDialog(1000, [](platform::DialogActor& page) { page.Close(); });
    EXPECT_EQ(Call("ShowDialog", ExportForm::NoArguments), 1);
    // No script left over means that each call really opened a dialog.
    EXPECT_EQ(ui.PendingScripts(), 0u);
    EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(Localepick, TextsComeInTheActiveCodePage) {
    // Set before the call, because the texts are read while the dialog is open.
    ASSERT_TRUE(platform::SetCodePage(932));
    platform::ScriptedUiDriver ui;
    std::string cancel;
    ui.OnDialog(1000, [&](platform::DialogActor& page) {
        cancel = page.Text(2);
        page.Click(2);
    });
    EXPECT_EQ(Call("ShowDialog", ExportForm::NoArguments), 1);
    // Five characters of two bytes each, ten in all; the same word takes fifteen bytes in UTF-8.
    EXPECT_EQ(cancel, "\x83\x4C\x83\x83\x83\x93\x83\x5A\x83\x8B"); // キャンセル in code page 932
}

TEST_F(Localepick, InitDialogAndGetRegionNameShowAndWriteNothing) {
    platform::ScriptedUiDriver ui;
    EXPECT_EQ(Call("InitDialog", ExportForm::NoArguments), 1);
    // Prefilled so that any write shows, even one that only stores an empty string.
    char buffer[16] = "unchanged";
    EXPECT_EQ(Call("GetRegionName", ExportForm::Buffer, buffer), 1);
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_TRUE(ui.Dialogs().empty());
    EXPECT_TRUE(ui.Boxes().empty());
}

} // namespace
