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
    // Opens each sheet in turn; the check runs on the open sheet, which is then cancelled.
    void OnEachSheet(const std::function<void(DialogActor&, const char*)>& check) {
        const struct {
            const char* name;
            std::function<void()> run;
        } sheets[] = {
            {"new project",
             [&] {
                 NewSheet(FamilyKalyx, ProjectApplication).AddPage(sheet->m_pageCpu.get());
                 sheet->DoModal();
             }},
            {"new session",
             [&] {
                 CSessionSheet session(FamilyKalyx, "Session1", "", "Tarnex", "", CStringArray(), nullptr);
                 session.DoModal();
             }},
            {"debugger only", [&] { RunDebuggerOnlyWizard(*GetGeneratorContext(), nullptr); }},
        };
        for (const auto& s : sheets) {
            bool opened = false;
            ui.OnDialog([&](DialogActor& d) {
                opened = true;
                check(d, s.name);
                d.Click(IDCANCEL);
            });
            s.run();
            EXPECT_TRUE(opened) << s.name;
        }
    }
};

TEST_F(SheetHelp, EachSheetShowsTheControlsPopUpHelp) {
    OnEachSheet([&](DialogActor& d, const char* name) {
        // A control without a help context shows nothing, yet the message is handled.
        EXPECT_EQ(AskHelp(d, 0), TRUE) << name;
        EXPECT_EQ(platform::HelpRecords().size(), 0u) << name;
        EXPECT_EQ(AskHelp(d, 4711), TRUE) << name;
        ASSERT_EQ(platform::HelpRecords().size(), 1u) << name;
        EXPECT_EQ(platform::HelpRecords()[0].file, "c:\\corvane\\help\\pg.chm::/context.txt") << name;
    });
}

} // namespace
