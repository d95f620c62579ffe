// The wizard sheets' context help: WM_HELP on any of the three sheets opens the pop-up help of the
// control from the ".chm" form of the generator's help file and answers that it was handled.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/SessionSheet.h"
#include "generator/wizard/SheetDebuggerOnly.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/afx/App.h"
#include "platform/afx/UiDriver.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
using platform::DialogActor;

class SheetHelp : public sxtest::SheetUiTest {
protected:
    void SetUp() override {
        SheetUiTest::SetUp();
        GetGeneratorApp().SetHelpFilePath("C:\\Corvane\\Help\\PG.HLP");
    }
    void TearDown() override {
        platform::ClearHelpRecords();
        SheetUiTest::TearDown();
    }
    // Sends WM_HELP for a control of the open sheet; the sheet's answer, and the help shown.
    LRESULT AskHelp(DialogActor& d, DWORD contextId) {
        platform::ClearHelpRecords();
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        info.iCtrlId = IDCANCEL;
        info.hItemHandle = GetDlgItem(d.Window(), IDCANCEL);
        info.dwContextId = contextId;
        return SendMessageA(d.Window(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }
    void ExpectHelpOn(const std::function<void()>& runSheet, const char* name) {
        LRESULT shown = 0, unknown = 0;
        size_t shownRecords = 0, unknownRecords = 0;
        std::string file;
        ui.OnDialog([&](DialogActor& d) {
            // A control without a help context shows nothing, yet the message is handled.
            unknown = AskHelp(d, 0);
            unknownRecords = platform::HelpRecords().size();
            shown = AskHelp(d, 4711);
            shownRecords = platform::HelpRecords().size();
            if (shownRecords) file = platform::HelpRecords()[0].file;
            d.Click(IDCANCEL);
        });
        runSheet();
        EXPECT_EQ(unknown, TRUE) << name;
        EXPECT_EQ(unknownRecords, 0u) << name;
        EXPECT_EQ(shown, TRUE) << name;
        EXPECT_EQ(shownRecords, 1u) << name;
        EXPECT_EQ(file, "c:\\corvane\\help\\pg.chm::/context.txt") << name;
    }
};

TEST_F(SheetHelp, EachSheetShowsTheControlsPopUpHelp) {
    ExpectHelpOn(
        [&] {
            NewSheet(FamilyKalyx, ProjectApplication).AddPage(sheet->m_pageCpu.get());
            sheet->DoModal();
        },
        "new project");
    ExpectHelpOn(
        [&] {
            CSessionSheet session(FamilyKalyx, "Session1", "", "Tarnex", "", CStringArray(), nullptr);
            session.DoModal();
        },
        "new session");
    ExpectHelpOn([&] { RunDebuggerOnlyWizard(*GetGeneratorContext(), nullptr); }, "debugger only");
}

} // namespace
