// What the wizard sheets share around their pages: WM_HELP on any of the three sheets opens the pop-up
// help of the control from the ".chm" form of the generator's help file and answers that it was
// handled; the new-project and new-session sheets open centred and lay out their own button row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/SessionSheet.h"
#include "generator/wizard/SheetDebuggerOnly.h"
#include "generator/wizard/WizardFrame.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/afx/App.h"
#include "platform/afx/UiDriver.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
namespace sheet_frame_test {
using platform::DialogActor;

class SheetFrame : public sxtest::SheetUiTest {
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

TEST_F(SheetFrame, EachSheetShowsTheControlsPopUpHelp) {
    OnEachSheet([&](DialogActor& d, const char* name) {
        // A control without a help context shows nothing, yet the message is handled.
        EXPECT_EQ(AskHelp(d, 0), TRUE) << name;
        EXPECT_EQ(platform::HelpRecords().size(), 0u) << name;
        EXPECT_EQ(AskHelp(d, 4711), TRUE) << name;
        ASSERT_EQ(platform::HelpRecords().size(), 1u) << name;
        EXPECT_EQ(platform::HelpRecords()[0].file, "c:\\corvane\\help\\pg.chm::/context.txt") << name;
    });
}

// The new-project and new-session sheets lay their buttons out from the right: Cancel 8 units in,
// Finish and Next 4 units apart, Back 1 unit before Next, each as large as Back and on its line
// (a unit being a quarter of the dialog base unit).
TEST_F(SheetFrame, TheOwnButtonRowStandsAtTheRightEdge) {
    OnEachSheet([&](DialogActor& d, const char* name) {
        if (std::string(name) == "debugger only") return; // a row of its own
        RECT frame{};
        GetWindowRect(d.Window(), &frame);
        auto place = [&](int id) {
            RECT r{};
            GetWindowRect(GetDlgItem(d.Window(), id), &r);
            POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
            for (POINT& p : corners) ScreenToClient(d.Window(), &p);
            return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        };
        RECT back = place(12323), next = place(12324), finish = place(1000), cancel = place(IDCANCEL);
        int u = LOWORD(GetDialogBaseUnits()) / 4;
        int w = back.right - back.left;
        EXPECT_GT(w, 0) << name;
        EXPECT_EQ(cancel.left, (frame.right - frame.left) - 8 * u - w) << name;
        EXPECT_EQ(finish.left, cancel.left - w - 4 * u) << name;
        EXPECT_EQ(next.left, finish.left - w - 4 * u) << name;
        EXPECT_EQ(back.left, next.left - w - u) << name;
        for (const RECT& r : {next, finish, cancel}) {
            EXPECT_EQ(r.right - r.left, w) << name;
            EXPECT_EQ(r.top, back.top) << name;
            EXPECT_EQ(r.bottom, back.bottom) << name;
        }
        // Laid out again wherever the sheet stands on the screen, the row stays where it is.
        SetWindowPos(d.Window(), nullptr, frame.left + 37, frame.top + 23, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        auto button = [&](int id) { return CWnd::FromHandle(GetDlgItem(d.Window(), id)); };
        ArrangeWizardButtons(*static_cast<CPropertySheet*>(CWnd::FromHandle(d.Window())), *button(12323),
                             *button(12324), *button(1000), *button(IDCANCEL));
        const int ids[] = {12323, 12324, 1000, IDCANCEL};
        const RECT before[] = {back, next, finish, cancel};
        for (int i = 0; i < 4; ++i) {
            RECT after = place(ids[i]);
            EXPECT_EQ(after.left, before[i].left) << name << " " << ids[i];
            EXPECT_EQ(after.top, before[i].top) << name << " " << ids[i];
        }
    });
}

// The new-project and new-session sheets open in the middle of the screen.
TEST_F(SheetFrame, TheWizardSheetsOpenCentred) {
    OnEachSheet([&](DialogActor& d, const char* name) {
        if (std::string(name) == "debugger only") return; // placed by the class library
        RECT sheet{}, screen{};
        GetWindowRect(d.Window(), &sheet);
        GetWindowRect(GetDesktopWindow(), &screen);
        EXPECT_LE(std::abs((sheet.left + sheet.right) - (screen.left + screen.right)), 1) << name;
        EXPECT_LE(std::abs((sheet.top + sheet.bottom) - (screen.top + screen.bottom)), 1) << name;
    });
}

} // namespace sheet_frame_test
} // namespace
