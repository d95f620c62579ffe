// How a run of the new-project sheet ends for the engine: a sheet that cannot be built, a sheet that
// aborts as it opens, and a window closed without the Cancel button; and the new-session sheet's
// result when its window is closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/engine/ExportCall.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/SessionSheet.h"
#include "generator/wizard/WizardFrame.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
namespace wizard_sheets_test {
using platform::DialogActor;

const char kInternalError[] = "Internal Error.\nProject Generator failed to run.";

class WizardSheetRun : public sxtest::SheetUiTest {
protected:
    void SetUp() override {
        SheetUiTest::SetUp();
        Settings().m_selectedToolchain[1] = "Taldrek Kalyx RISC engine Standard Toolchain";
        Settings().m_familyKind = FamilyKalyx;
        start.familyKind = FamilyKalyx;
        start.wizardProjectKind = ProjectApplication;
        start.toolchainVersion = "7.1.0";
        start.toolchainMajor = 7;
    }
    int Run() {
        failed = false;
        version = "unchanged";
        return RunWizardSheet(*GetGeneratorContext(), start, version, failed);
    }

    WizardStart start;
    CString version;
    bool failed = false;
};

TEST_F(WizardSheetRun, AToolchainWithoutSeriesIsAFailedConstruction) {
    Settings().m_selectedToolchain[1] = "No such toolchain";
    ui.OnDialog([](DialogActor& d) {
        ADD_FAILURE() << "a sheet opened";
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(failed);
    EXPECT_EQ(version, "unchanged");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

// Without one of its button texts (Finish, Back, Next, Cancel) the sheet ends as it opens: a failed
// run, told with the internal error, not a cancel.
TEST_F(WizardSheetRun, ASheetThatAbortsAsItOpensFailsTheRun) {
    ui.OnDialog([](DialogActor& d) {
        ADD_FAILURE() << "the sheet stayed open";
        d.Click(IDCANCEL);
    });
    size_t told = 0;
    for (UINT missing : {22u, 102u, 103u, 104u}) {
        SCOPED_TRACE(missing);
        sxtest::ResourcesWithout texts(missing);
        EXPECT_EQ(Run(), 1);
        EXPECT_FALSE(failed);
        EXPECT_EQ(version, "unchanged");
        EXPECT_EQ(BoxTexts(), std::vector<std::string>(++told, kInternalError));
    }
}

TEST_F(WizardSheetRun, ClosingTheWindowIsACancel) {
    ui.OnDialog([](DialogActor& d) { SendMessageA(d.Window(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(Run(), -1);
    EXPECT_FALSE(failed);
    EXPECT_EQ(version, "unchanged");
}

// The new-session sheet hands its result on as it stands: closed without a button it is still the
// running state, 1, on every opening.
TEST_F(WizardSheetRun, AClosedSessionSheetAnswersTheRunningState) {
    CSessionSheet session(FamilyKalyx, "Session1", "", "Tarnex", "", CStringArray(), nullptr);
    for (int opening = 0; opening < 2; ++opening) {
        bool opened = false;
        ui.OnDialog([&](DialogActor& d) {
            opened = true;
            SendMessageA(d.Window(), WM_CLOSE, 0, 0);
        });
        session.DoModal();
        EXPECT_TRUE(opened) << opening;
        EXPECT_EQ(session.m_result, 1) << opening;
        // A finished run before the next opening.
        session.m_result = 0;
    }
}

// A new plan retitles the open sheet at once: from major version 6 a Kalyx application takes the
// category page too.
TEST_F(WizardSheetRun, ANewPlanRetitlesTheOpenSheet) {
    std::string before, after;
    auto title = [](DialogActor& d) {
        char text[256] = "";
        GetWindowTextA(d.Window(), text, sizeof text);
        return std::string(text);
    };
    NewSheet(FamilyKalyx, ProjectApplication, 7).AddPage(sheet->m_pageCpu.get());
    ui.OnDialog([&](DialogActor& d) {
        before = title(d);
        sheet->m_toolchainMajor = 6;
        sheet->UpdateWizardPages();
        after = title(d);
        d.Click(IDCANCEL);
    });
    sheet->DoModal();
    EXPECT_EQ(before, "New Project-1/6-Select Target CPU.Toolchain version");
    EXPECT_EQ(after, "New Project-1/7-Select Target CPU.Toolchain version");
}

// The wizard's own button row needs the wizard's buttons: a plain property sheet gets no own Finish.
TEST_F(WizardSheetRun, APlainSheetGetsNoWizardButtonRow) {
    CPropertySheet plain("plain");
    sxtest::BlankPage page;
    plain.AddPage(&page);
    bool created = true;
    CButton finish;
    ui.OnDialog([&](DialogActor& d) {
        CButton *back = nullptr, *next = nullptr, *cancel = nullptr;
        CWnd* help = nullptr;
        created = CreateWizardButtons(plain, back, next, cancel, help, finish, 1000);
        d.Click(IDCANCEL);
    });
    plain.DoModal();
    EXPECT_FALSE(created);
    EXPECT_EQ(finish.m_hWnd, nullptr);
    plain.RemovePage(&page);
}

} // namespace wizard_sheets_test
} // namespace
