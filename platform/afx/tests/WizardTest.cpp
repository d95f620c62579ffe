// The order of page events of wizards and ordinary property sheets, driven by the scripted driver.
#include <string>
#include <utility>
#include <vector>

#include "platform/afx/PropertySheet.h"
#include "platform/afx/tests/UiTestSupport.h"

namespace {
using namespace uitest;
using platform::DialogActor;
using Log = std::vector<std::string>;

class RecordingPage : public CPropertyPage {
public:
    RecordingPage(UINT id, std::string name, Log& log)
        : CPropertyPage(id), m_name(std::move(name)), m_log(log) {}

    LRESULT nextResult = 0;
    LRESULT backResult = 0;
    BOOL allowLeave = TRUE;
    BOOL allowFinish = TRUE;
    BOOL allowApply = TRUE;
    BOOL allowCancel = TRUE;
    BOOL allowActive = TRUE; // FALSE: the page answers -1 to set-active and is passed over
    BOOL goneAtInit = FALSE; // TRUE: the page destroys its window as it starts
    BOOL dropsLaterPages = FALSE; // TRUE: the page removes the pages after it as it becomes active
    CPropertyPage* dropsAtActive = nullptr; // a page this one removes as it becomes active
    DWORD buttons = PSWIZB_BACK | PSWIZB_NEXT;
    int activeIndexSeen = -2;

    BOOL OnInitDialog() override {
        m_log.push_back(m_name + ":init");
        if (goneAtInit) {
            DestroyWindow();
            return FALSE;
        }
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override {
        m_log.push_back(m_name + ":setactive");
        auto* sheet = static_cast<CPropertySheet*>(GetParent());
        // The page being activated is already the sheet's active one.
        if (sheet) activeIndexSeen = sheet->GetActiveIndex();
        if (sheet && sheet->IsWizard()) sheet->SetWizardButtons(buttons);
        while (sheet && dropsLaterPages && sheet->GetPageCount() - 1 > sheet->GetActiveIndex())
            sheet->RemovePage(sheet->GetPageCount() - 1);
        if (sheet && dropsAtActive) sheet->RemovePage(std::exchange(dropsAtActive, nullptr));
        return allowActive && CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override {
        m_log.push_back(m_name + ":killactive");
        return allowLeave && CPropertyPage::OnKillActive();
    }
    LRESULT OnWizardNext() override {
        m_log.push_back(m_name + ":next");
        return nextResult;
    }
    LRESULT OnWizardBack() override {
        m_log.push_back(m_name + ":back");
        return backResult;
    }
    BOOL OnWizardFinish() override {
        m_log.push_back(m_name + ":finish");
        return allowFinish;
    }
    void OnOK() override { m_log.push_back(m_name + ":ok"); }
    BOOL OnApply() override { return allowApply && CPropertyPage::OnApply(); }
    BOOL OnQueryCancel() override { return allowCancel && CPropertyPage::OnQueryCancel(); }
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        if (LOWORD(w) == IDHELP) m_log.push_back(m_name + ":help");
        return CPropertyPage::OnCommand(w, l);
    }
    void OnCancel() override { m_log.push_back(m_name + ":cancel"); }

private:
    std::string m_name;
    Log& m_log;
};

class WizardTest : public UiTest {
protected:
    Log log;
    RecordingPage a{kPageA, "A", log};
    RecordingPage b{kPageB, "B", log};
    RecordingPage c{kPageC, "C", log};
    CPropertySheet sheet{"Wizard"};

    void SetUp() override {
        UiTest::SetUp();
        sheet.AddPage(&a);
        sheet.AddPage(&b);
        sheet.AddPage(&c);
        sheet.SetWizardMode();
        c.buttons = PSWIZB_BACK | PSWIZB_FINISH;
    }
    // Runs the sheet with one script and answers the log of what happened after activation of the first page.
    INT_PTR Run(std::function<void(DialogActor&)> script) {
        ui.OnDialog(std::move(script));
        INT_PTR r = sheet.DoModal();
        return r;
    }
};

TEST_F(WizardTest, NextBackAndFinishRunTheHandlersInOrder) {
    INT_PTR r = Run([&](DialogActor& d) {
        EXPECT_EQ(log, (Log{"A:init", "A:setactive"}));
        log.clear();
        d.Click(ID_WIZNEXT);
        EXPECT_EQ(log, (Log{"A:next", "A:killactive", "B:init", "B:setactive"}));
        EXPECT_FALSE(::IsWindowVisible(a.m_hWnd)); // the page left is hidden
        EXPECT_TRUE(::IsWindowVisible(b.m_hWnd));
        // A control of the shown page wins over the same control of a hidden one.
        EXPECT_EQ(d.Find(kEditName), ::GetDlgItem(b.m_hWnd, kEditName));
        log.clear();
        d.Click(ID_WIZNEXT);
        EXPECT_EQ(log, (Log{"B:next", "B:killactive", "C:init", "C:setactive"}));
        // The last page asked for Finish in place of Next (posted, handled before the next action).
        EXPECT_TRUE(d.Visible(ID_WIZFINISH));
        EXPECT_FALSE(d.Visible(ID_WIZNEXT));
        // Next pressed from code on the last page has no page to go to: the page stays.
        log.clear();
        sheet.PressButton(PSBTN_NEXT);
        d.Pump();
        EXPECT_EQ(log, (Log{"C:next"}));
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        log.clear();
        d.Click(ID_WIZBACK);
        EXPECT_EQ(log, (Log{"C:back", "C:killactive", "B:setactive"}));
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(a.activeIndexSeen, 0);
        EXPECT_EQ(b.activeIndexSeen, 1);
        EXPECT_EQ(c.activeIndexSeen, 2);
        EXPECT_TRUE(d.Visible(ID_WIZNEXT));
        log.clear();
        sheet.PressButton(PSBTN_FINISH);
        d.Pump();
    });
    EXPECT_EQ(r, ID_WIZFINISH);
    // Finish runs only the active page's handler: no kill-active, no apply.
    EXPECT_EQ(log, (Log{"B:finish"}));
}

// A page takes sheet notices only from its sheet: a child's notice of the same code is not one.
TEST_F(WizardTest, APageTakesSheetNoticesOnlyFromItsSheet) {
    Run([&](DialogActor& d) {
        log.clear();
        NMHDR h{::GetDlgItem(a.m_hWnd, kEditName), kEditName, static_cast<UINT>(PSN_KILLACTIVE)};
        a.SendMessage(WM_NOTIFY, kEditName, reinterpret_cast<LPARAM>(&h));
        struct Alone : CPropertyPage {
            Alone() : CPropertyPage(kPageA) {}
            using CPropertyPage::OnNotify;
        } alone;
        LRESULT result = 0;
        EXPECT_FALSE(alone.OnNotify(kEditName, reinterpret_cast<LPARAM>(&h), &result));
        EXPECT_EQ(log, Log{});
        d.Click(IDCANCEL);
    });
}

TEST_F(WizardTest, PageThatRefusesToBeLeftStaysActive) {
    a.allowLeave = FALSE;
    Run([&](DialogActor& d) {
        log.clear();
        d.Click(ID_WIZNEXT);
        EXPECT_EQ(log, (Log{"A:next", "A:killactive"}));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(b.m_hWnd, nullptr); // never created
        d.Click(IDCANCEL);
    });
}

TEST_F(WizardTest, NextResultChoosesThePage) {
    struct Case {
        LRESULT result;
        Log expected;
        int activeAfter;
    };
    const Case cases[] = {
        {-1, {"A:next"}, 0},
        {kPageC, {"A:next", "A:killactive", "C:init", "C:setactive"}, 2},
        {kPageA, {"A:next", "A:killactive", "A:setactive"}, 0},
        {0, {"A:next", "A:killactive", "B:init", "B:setactive"}, 1},
    };
    for (const Case& k : cases) {
        log.clear();
        a.nextResult = k.result;
        Run([&](DialogActor& d) {
            log.clear();
            d.Click(ID_WIZNEXT);
            EXPECT_EQ(log, k.expected) << "result " << k.result;
            EXPECT_EQ(sheet.GetActiveIndex(), k.activeAfter) << "result " << k.result;
            d.Click(IDCANCEL);
        });
    }
}

TEST_F(WizardTest, BackReturningAPageIdJumpsThere) {
    c.backResult = kPageA;
    a.nextResult = kPageC;
    Run([&](DialogActor& d) {
        d.Click(ID_WIZNEXT);
        log.clear();
        d.Click(ID_WIZBACK);
        EXPECT_EQ(log, (Log{"C:back", "C:killactive", "A:setactive"}));
        d.Click(IDCANCEL);
    });
}

TEST_F(WizardTest, BackFromTheFirstPageGoesOnlyWhereThePageSends) {
    Run([&](DialogActor& d) {
        sheet.PressButton(PSBTN_BACK);
        d.Pump();
        EXPECT_EQ(sheet.GetActiveIndex(), 0); // no page before the first
        a.backResult = kPageC;
        sheet.PressButton(PSBTN_BACK);
        d.Pump();
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        d.Click(IDCANCEL);
    });
}

// A first page that refuses the activation at the start gives it to the next one.
TEST_F(WizardTest, TheStartPassesOverAFirstPageThatRefusesActivation) {
    a.allowActive = FALSE;
    Run([&](DialogActor& d) {
        EXPECT_EQ(sheet.GetActivePage(), &b);
        d.Click(IDCANCEL);
    });
}

TEST_F(WizardTest, PagesThatRefuseActivationArePassedOverInTheDirectionOfTravel) {
    Run([&](DialogActor& d) {
        d.Click(ID_WIZNEXT).Click(ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActiveIndex(), 2);
        b.allowActive = FALSE;
        log.clear();
        d.Click(ID_WIZBACK);
        EXPECT_EQ(log, (Log{"C:back", "C:killactive", "B:setactive", "A:setactive"}));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        log.clear();
        d.Click(ID_WIZNEXT);
        EXPECT_EQ(log, (Log{"A:next", "A:killactive", "B:setactive", "C:setactive"}));
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        d.Click(IDCANCEL);
    });
}

TEST_F(WizardTest, RemovingAPageBeforeTheActiveOneKeepsThatPageActive) {
    Run([&](DialogActor& d) {
        d.Click(ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActivePage(), &b);
        log.clear();
        sheet.RemovePage(&a);
        EXPECT_EQ(sheet.GetActivePage(), &b);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_TRUE(log.empty());
        // Next still goes on from that page.
        d.Click(ID_WIZNEXT);
        EXPECT_EQ(sheet.GetActivePage(), &c);
        d.Click(IDCANCEL);
    });
}

// A page that plans the pages after it anew as it becomes active may drop the page just left:
// going back then shows that page, the one left gone with its window.
TEST_F(WizardTest, GoingBackToAPageThatDropsThePagesAfterIt) {
    Run([&](DialogActor& d) {
        d.Click(ID_WIZNEXT);
        d.Click(ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActivePage(), &c);
        b.dropsLaterPages = TRUE;
        d.Click(ID_WIZBACK);
        EXPECT_EQ(sheet.GetActivePage(), &b);
        EXPECT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(c.m_hWnd, nullptr);
        EXPECT_TRUE(::IsWindowVisible(b.m_hWnd));
        d.Click(IDCANCEL);
    });
}

// A page that drops a page between it and the page left, as it becomes active: the page left
// is hidden all the same.
TEST_F(WizardTest, ThePageLeftIsHiddenWhenAPageBeforeItIsDropped) {
    Run([&](DialogActor& d) {
        d.Click(ID_WIZNEXT);
        d.Click(ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActivePage(), &c);
        a.dropsAtActive = &b;
        sheet.SetActivePage(0);
        EXPECT_EQ(sheet.GetActivePage(), &a);
        EXPECT_EQ(sheet.GetPageCount(), 2);
        EXPECT_TRUE(::IsWindowVisible(a.m_hWnd));
        EXPECT_FALSE(::IsWindowVisible(c.m_hWnd));
        d.Click(IDCANCEL);
    });
}

// Removing the active page shows the one that takes its place, or the one before at the end;
// a page that is not there is no page to remove.
TEST_F(WizardTest, RemovingTheActivePageShowsItsNeighbour) {
    Run([&](DialogActor& d) {
        d.Click(ID_WIZNEXT);
        sheet.RemovePage(7);
        sheet.RemovePage(3);
        sheet.RemovePage(-1);
        EXPECT_EQ(sheet.GetPageCount(), 3);
        sheet.RemovePage(1);
        EXPECT_EQ(sheet.GetActivePage(), &c);
        EXPECT_EQ(b.m_hWnd, nullptr); // its window went with it
        EXPECT_TRUE(::IsWindowVisible(c.m_hWnd));
        sheet.RemovePage(&c);
        EXPECT_EQ(sheet.GetActivePage(), &a);
        EXPECT_EQ(sheet.GetPageCount(), 1);
        d.Click(IDCANCEL);
    });
}

// The place of the active page removed goes to the first page after it that takes it; when no
// page left takes it, no page is active.
TEST_F(WizardTest, RemovingTheActivePageShowsTheFirstPageAfterItThatTakesItsPlaceOrNone) {
    Run([&](DialogActor& d) {
        b.allowActive = FALSE;
        sheet.RemovePage(&a);
        EXPECT_EQ(sheet.GetActivePage(), &c);
        c.allowActive = FALSE;
        sheet.RemovePage(&c);
        EXPECT_EQ(sheet.GetActiveIndex(), -1);
        EXPECT_EQ(sheet.GetActivePage(), nullptr);
        d.Click(IDCANCEL);
    });
}

TEST_F(WizardTest, RefusedFinishKeepsTheWizardOpen) {
    a.nextResult = kPageC;
    a.allowFinish = FALSE;
    c.allowFinish = FALSE;
    INT_PTR r = Run([&](DialogActor& d) {
        // The first page is asked too.
        log.clear();
        sheet.PressButton(PSBTN_FINISH);
        d.Pump();
        EXPECT_EQ(log, (Log{"A:finish"}));
        EXPECT_TRUE(d.IsOpen());
        d.Click(ID_WIZNEXT);
        log.clear();
        d.Click(ID_WIZFINISH);
        EXPECT_EQ(log, (Log{"C:finish"}));
        EXPECT_TRUE(d.IsOpen());
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(r, IDCANCEL);
}

TEST_F(WizardTest, CancelResetsEveryCreatedPageAndAppliesNothing) {
    INT_PTR r = Run([&](DialogActor& d) {
        d.Click(ID_WIZNEXT);
        log.clear();
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(log, (Log{"A:cancel", "B:cancel"}));
}

class OrdinarySheetTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        sheet.m_psh.dwFlags &= ~static_cast<DWORD>(PSH_WIZARD);
    }
};

TEST_F(OrdinarySheetTest, OkKillsTheActivePageThenAppliesEveryCreatedPageInOrder) {
    INT_PTR r = Run([&](DialogActor& d) {
        sheet.SetActivePage(2); // B is never created
        log.clear();
        d.Click(IDOK);
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(log, (Log{"C:killactive", "A:ok", "C:ok"}));
}

TEST_F(OrdinarySheetTest, CancelAppliesNothing) {
    INT_PTR r = Run([&](DialogActor& d) {
        sheet.SetActivePage(1);
        log.clear();
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(log, (Log{"A:cancel", "B:cancel"}));
}

TEST_F(OrdinarySheetTest, ApplyButtonFollowsSetModifiedAndKeepsTheSheetOpen) {
    Run([&](DialogActor& d) {
        EXPECT_FALSE(d.Enabled(ID_APPLY_NOW));
        a.SetModified(TRUE);
        EXPECT_TRUE(d.Enabled(ID_APPLY_NOW));
        log.clear();
        d.Click(ID_APPLY_NOW);
        EXPECT_EQ(log, (Log{"A:killactive", "A:ok"}));
        EXPECT_FALSE(d.Enabled(ID_APPLY_NOW));
        EXPECT_TRUE(d.IsOpen());
        // Pressing the button from code applies the same way.
        log.clear();
        sheet.PressButton(PSBTN_APPLYNOW);
        d.Pump();
        EXPECT_EQ(log, (Log{"A:killactive", "A:ok"}));
        EXPECT_TRUE(d.IsOpen());
        d.Click(IDCANCEL);
    });
}

TEST_F(OrdinarySheetTest, RefusedKillActiveStopsOk) {
    a.allowLeave = FALSE;
    Run([&](DialogActor& d) {
        log.clear();
        d.Click(IDOK);
        EXPECT_EQ(log, (Log{"A:killactive"}));
        EXPECT_TRUE(d.IsOpen());
        d.Click(IDCANCEL);
    });
}

// Everything the sheet's messages do, pressed from code as a program does.
TEST_F(OrdinarySheetTest, CommandsFromCodeTitlesPagesAndApply) {
    sheet.m_psh.dwFlags |= PSH_HASHELP;
    CPropertyPage stranger(kPageA);
    EXPECT_EQ(sheet.GetPageIndex(&stranger), -1);
    EXPECT_EQ(sheet.GetPage(-1), nullptr);
    EXPECT_EQ(sheet.GetPage(3), nullptr);
    EXPECT_EQ(sheet.GetPage(2), &c);
    EXPECT_EQ(sheet.GetPageIndex(&c), 2);
    sheet.SetActivePage(1); // before the sheet is there: the page it starts on
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(sheet.GetActivePage(), &b);
    INT_PTR r = Run([&](DialogActor& d) {
        EXPECT_EQ(reinterpret_cast<HWND>(sheet.SendMessage(PSM_GETCURRENTPAGEHWND)), b.m_hWnd);
        sheet.SetTitle("Renamed");
        CString title;
        sheet.GetWindowText(title);
        EXPECT_EQ(title, "Renamed");
        sheet.SendMessage(PSM_SETTITLEA, 0, reinterpret_cast<LPARAM>("Other"));
        sheet.GetWindowText(title);
        EXPECT_EQ(title, "Other");
        EXPECT_TRUE(sheet.SendMessage(PSM_SETCURSELID, 0, kPageC));
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        EXPECT_FALSE(sheet.SendMessage(PSM_SETCURSELID, 0, 4242));
        // A page named by its address wins over the index.
        EXPECT_TRUE(sheet.SendMessage(PSM_SETCURSEL, 2, reinterpret_cast<LPARAM>(&a)));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_TRUE(sheet.SetActivePage(&b));
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        // A page that is not there is refused before the active one is asked to go.
        log.clear();
        EXPECT_FALSE(sheet.SetActivePage(3));
        EXPECT_FALSE(sheet.SetActivePage(-1));
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(log, Log{});
        // Unchanged does not take back the Apply button; applying does.
        a.SetModified(TRUE);
        a.SetModified(FALSE);
        EXPECT_TRUE(d.Enabled(ID_APPLY_NOW));
        log.clear();
        EXPECT_TRUE(sheet.SendMessage(PSM_APPLY));
        EXPECT_EQ(log, (Log{"B:killactive", "A:ok", "B:ok", "C:ok"}));
        EXPECT_FALSE(d.Enabled(ID_APPLY_NOW));
        // After a change that cannot be undone, Cancel is gone and OK closes.
        b.CancelToClose();
        EXPECT_EQ(d.Text(IDOK), "Close");
        EXPECT_FALSE(d.Enabled(IDCANCEL));
        log.clear();
        sheet.PressButton(PSBTN_HELP);
        d.Pump();
        d.Click(IDHELP);
        EXPECT_EQ(log, (Log{"B:help", "B:help"}));
        log.clear();
        sheet.PressButton(PSBTN_OK);
        d.Pump();
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(log, (Log{"B:killactive", "A:ok", "B:ok", "C:ok"}));
}

TEST_F(OrdinarySheetTest, CancelFromCodeOrTheCloseBoxAndAPageThatRefusesToApply) {
    EXPECT_EQ(Run([&](DialogActor& d) {
                  log.clear();
                  sheet.PressButton(PSBTN_CANCEL);
                  d.Pump();
              }),
              IDCANCEL);
    EXPECT_EQ(log, (Log{"A:cancel"}));
    EXPECT_EQ(Run([&](DialogActor& d) {
                  log.clear();
                  d.Close();
              }),
              IDCANCEL);
    EXPECT_EQ(log, (Log{"A:cancel"}));
    // A page that refuses to be cancelled keeps the sheet open.
    a.allowCancel = FALSE;
    Run([&](DialogActor& d) {
        log.clear();
        d.Click(IDCANCEL);
        EXPECT_TRUE(d.IsOpen());
        EXPECT_TRUE(log.empty());
        a.allowCancel = TRUE;
        d.Click(IDCANCEL);
    });
    // A page that refuses to apply and to be shown passes the turn to the next page.
    a.allowApply = FALSE;
    Run([&](DialogActor& d) {
        sheet.SetActivePage(2);
        a.allowActive = FALSE;
        log.clear();
        d.Click(IDOK);
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(log, (Log{"C:killactive", "A:setactive", "B:init", "B:setactive"}));
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        a.allowApply = TRUE;
        a.allowActive = TRUE;
        d.Click(IDCANCEL);
    });
    // A page that refuses to apply is shown and the sheet stays open.
    a.allowApply = FALSE;
    Run([&](DialogActor& d) {
        sheet.SetActivePage(2);
        log.clear();
        d.Click(IDOK);
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(log, (Log{"C:killactive", "A:setactive"}));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        a.allowApply = TRUE;
        d.Click(IDCANCEL);
    });
}

TEST_F(WizardTest, BackFromCodeAndAFinishTextOfItsOwn) {
    INT_PTR r = Run([&](DialogActor& d) {
        d.Click(ID_WIZNEXT);
        log.clear();
        sheet.PressButton(PSBTN_BACK);
        d.Pump();
        EXPECT_EQ(log, (Log{"B:back", "B:killactive", "A:setactive"}));
        sheet.SetFinishText("Done");
        EXPECT_FALSE(d.Visible(ID_WIZBACK));
        EXPECT_FALSE(d.Visible(ID_WIZNEXT));
        EXPECT_TRUE(d.Visible(ID_WIZFINISH));
        EXPECT_TRUE(d.Enabled(ID_WIZFINISH));
        EXPECT_EQ(d.Text(ID_WIZFINISH), "Done");
        d.Click(ID_WIZFINISH);
    });
    EXPECT_EQ(r, ID_WIZFINISH);
}

// A disabled Finish stands in place of Next; Back follows its flag.
TEST_F(WizardTest, WizardButtonsFollowTheirFlags) {
    Run([&](DialogActor& d) {
        struct Case {
            DWORD flags;
            bool back, next, finishShown, finishEnabled;
        };
        const Case cases[] = {
            {PSWIZB_NEXT, false, true, false, false},
            {PSWIZB_BACK, true, false, false, false},
            {PSWIZB_BACK | PSWIZB_DISABLEDFINISH, true, false, true, false},
            {PSWIZB_FINISH, false, false, true, true},
        };
        for (const Case& k : cases) {
            sheet.SetWizardButtons(k.flags);
            d.Pump();
            EXPECT_EQ(::IsWindowEnabled(d.Find(ID_WIZBACK)) != FALSE, k.back) << k.flags;
            EXPECT_EQ(d.Visible(ID_WIZNEXT) && d.Enabled(ID_WIZNEXT), k.next) << k.flags;
            EXPECT_EQ(d.Visible(ID_WIZNEXT), !k.finishShown) << k.flags;
            EXPECT_EQ(d.Visible(ID_WIZFINISH), k.finishShown) << k.flags;
            if (k.finishShown) {
                EXPECT_EQ(d.Enabled(ID_WIZFINISH), k.finishEnabled) << k.flags;
            }
        }
        d.Click(IDCANCEL);
    });
}

TEST_F(UiTest, ASheetTakesItsCaptionFromTheStringsAndCanStandAlone) {
    CPropertyPage first(kPageA), second(kPageB);
    CPropertySheet sheet(7u, nullptr, 1);
    sheet.AddPage(&first);
    {
        CPropertyPage passing(kPageC);
        sheet.AddPage(&passing);
        EXPECT_EQ(sheet.GetPageCount(), 2);
    } // a page that goes leaves the sheet
    EXPECT_EQ(sheet.GetPageCount(), 1);
    sheet.AddPage(&second);
    sheet.AddPage(nullptr);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    ASSERT_TRUE(sheet.Create());
    CString title;
    sheet.GetWindowText(title);
    EXPECT_EQ(title, "Seven");
    EXPECT_TRUE(sheet.IsWindowVisible());
    EXPECT_EQ(sheet.GetActivePage(), &second);
    sheet.DestroyWindow();
}

// A sheet whose own start-up already chose a page keeps it: the start page is only for a sheet
// that has none yet.
TEST_F(UiTest, ASheetThatChoseAPageAsItStartedKeepsIt) {
    Log log;
    RecordingPage first(kPageA, "A", log), second(kPageB, "B", log);
    struct Choosing : CPropertySheet {
        Choosing() : CPropertySheet("Choosing", nullptr, 1) {}
        BOOL OnInitDialog() override {
            SetActivePage(0);
            return CPropertySheet::OnInitDialog();
        }
    } sheet;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(log, (Log{"A:init", "A:setactive"}));
    sheet.DestroyWindow();
}

// A sheet without pages has no page to ask for help: Help, clicked or pressed from code, does
// nothing.
TEST_F(UiTest, HelpOnASheetWithoutPagesAsksNoPage) {
    CPropertySheet sheet("Empty");
    sheet.m_psh.dwFlags |= PSH_HASHELP;
    ASSERT_TRUE(sheet.Create());
    ASSERT_EQ(sheet.GetActivePage(), nullptr);
    sheet.SendMessage(WM_COMMAND, MAKEWPARAM(IDHELP, BN_CLICKED));
    sheet.PressButton(PSBTN_HELP);
    platform::PumpPostedMessages();
    EXPECT_TRUE(sheet.IsWindowVisible());
    sheet.DestroyWindow();
}

// A page says it handled each notice of its sheet, those with no answer too, and no other.
TEST_F(UiTest, APageHandlesTheNoticesOfItsSheet) {
    struct Answering : CPropertyPage {
        Answering() : CPropertyPage(kPageA) {}
        std::vector<BOOL> handled;
        BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override {
            handled.push_back(CPropertyPage::OnNotify(w, l, result));
            return handled.back();
        }
    } page;
    CPropertySheet sheet("Notices");
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    page.handled.clear();
    for (UINT code : {static_cast<UINT>(PSN_RESET), static_cast<UINT>(PSN_HELP), static_cast<UINT>(NM_CLICK)}) {
        NMHDR notice{sheet.m_hWnd, 0, code};
        page.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
    }
    EXPECT_EQ(page.handled, (std::vector<BOOL>{TRUE, TRUE, FALSE}));
    sheet.DestroyWindow();
}

// A sheet that is gone as it starts never reaches the driver and has no result.
TEST_F(UiTest, AModalSheetGoneAtItsStartFails) {
    struct GoneAtStart : CPropertySheet {
        GoneAtStart() : CPropertySheet("gone") {}
        BOOL OnInitDialog() override {
            CPropertySheet::OnInitDialog();
            DestroyWindow();
            return TRUE;
        }
    } sheet;
    CPropertyPage page(kPageA);
    sheet.AddPage(&page);
    EXPECT_EQ(sheet.DoModal(), -1);
    EXPECT_EQ(sheet.m_hWnd, nullptr);
}

// A notice of a page's own control is answered by the page's map, and that answer stands.
class AnsweringPage : public CPropertyPage {
public:
    AnsweringPage() : CPropertyPage(kPageA) {}

protected:
    afx_msg void OnItemClick(NMHDR*, LRESULT* result) { *result = 5; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(AnsweringPage, CPropertyPage)
ON_NOTIFY(NM_CLICK, 1234, OnItemClick)
END_MESSAGE_MAP()

TEST_F(UiTest, APagesOwnNoticeHandlerAnswersForIt) {
    AnsweringPage page;
    CPropertySheet sheet("Answering");
    sheet.AddPage(&page);
    LRESULT answer = 0;
    ui.OnDialog([&](DialogActor& d) {
        NMHDR nm{nullptr, 1234, NM_CLICK};
        answer = page.SendMessage(WM_NOTIFY, 1234, reinterpret_cast<LPARAM>(&nm));
        d.Click(IDCANCEL);
    });
    sheet.DoModal();
    EXPECT_EQ(answer, 5);
}

// A page may send the wizard on to another page by its template when it is activated; when
// every page ahead refuses, the wizard stays where it was.
class JumpingPage : public CPropertyPage {
public:
    explicit JumpingPage(UINT id, UINT to) : CPropertyPage(id), m_to(to) {}

protected:
    BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override {
        if (reinterpret_cast<NMHDR*>(l)->code == PSN_SETACTIVE) {
            *result = m_to;
            return TRUE;
        }
        return CPropertyPage::OnNotify(w, l, result);
    }

private:
    UINT m_to;
};

// What a page posts as it starts is handled before anyone acts on the sheet.
class PostingPage : public CPropertyPage {
public:
    PostingPage() : CPropertyPage(kPageA) {}
    bool handled = false;
    BOOL OnInitDialog() override {
        CPropertyPage::OnInitDialog();
        PostMessage(WM_APP + 4);
        return TRUE;
    }
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_APP + 4) handled = true;
        return CPropertyPage::WindowProc(msg, w, l);
    }
};

TEST_F(UiTest, WhatAPagePostsAsItStartsIsHandledFirst) {
    PostingPage page;
    CPropertySheet sheet("Posting");
    sheet.AddPage(&page);
    bool seen = false;
    ui.OnDialog([&](DialogActor& d) {
        seen = page.handled;
        d.Click(IDCANCEL);
    });
    sheet.DoModal();
    EXPECT_TRUE(seen);
}

TEST_F(UiTest, WizardPagesThatSendOnOrRefuseAndTheDefaultHandlers) {
    CPropertyPage first(kPageA), last(kPageC);
    JumpingPage middle(kPageB, kPageC);
    CPropertySheet sheet("Wizard");
    sheet.AddPage(&first);
    sheet.AddPage(&middle);
    sheet.AddPage(&last);
    sheet.SetWizardMode();
    ui.OnDialog([&](DialogActor& d) {
        d.Click(ID_WIZNEXT);
        EXPECT_EQ(sheet.GetActivePage(), &last);
        // The default handlers: Back goes one page back, Finish ends the wizard.
        d.Click(ID_WIZBACK);
        EXPECT_EQ(sheet.GetActivePage(), &last); // the middle page sends it on again
        sheet.PressButton(PSBTN_FINISH);
        d.Pump();
    });
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    // A page given a caption from the strings takes it as its title.
    struct TitledPage : CPropertyPage {
        using CPropertyPage::CPropertyPage;
        CString Caption() const { return m_strCaption; }
    } titled(kPageA, 7);
    EXPECT_TRUE(titled.m_psp.dwFlags & PSP_USETITLE);
    EXPECT_EQ(titled.Caption(), "Seven");
    EXPECT_FALSE(first.m_psp.dwFlags & PSP_USETITLE);
}

// The answer to set-active names the page to go on to: the first page is one like any other; the
// page itself, or a template of no page, keeps it.
TEST_F(UiTest, APageSendsTheWizardToThePageItNamesOnActivation) {
    struct Case {
        UINT answer;
        int active;
    };
    const Case cases[] = {{kPageA, 0}, {kPageB, 1}, {kPageWide, 1}, {kPageC, 2}};
    for (const Case& k : cases) {
        CPropertyPage first(kPageA), last(kPageC);
        JumpingPage middle(kPageB, k.answer);
        CPropertySheet sheet("Wizard");
        sheet.AddPage(&first);
        sheet.AddPage(&middle);
        sheet.AddPage(&last);
        sheet.SetWizardMode();
        ui.OnDialog([&](DialogActor& d) {
            d.Click(ID_WIZNEXT);
            EXPECT_EQ(sheet.GetActiveIndex(), k.active) << k.answer;
            EXPECT_TRUE(sheet.GetActivePage()->IsWindowVisible()) << k.answer;
            d.Click(IDCANCEL);
        });
        sheet.DoModal();
    }
}

TEST_F(WizardTest, NoPageAheadThatTakesTheActivationKeepsTheWizardWhereItWas) {
    b.allowActive = FALSE;
    c.allowActive = FALSE;
    Run([&](DialogActor& d) {
        log.clear();
        d.Click(ID_WIZNEXT);
        EXPECT_EQ(log, (Log{"A:next", "A:killactive", "B:init", "B:setactive", "C:init", "C:setactive"}));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_TRUE(::IsWindowVisible(a.m_hWnd));
        d.Click(IDCANCEL);
    });
}

TEST_F(WizardTest, APageWhoseWindowIsGoneAtItsStartCannotBeActivated) {
    b.goneAtInit = TRUE;
    Run([&](DialogActor& d) {
        EXPECT_FALSE(sheet.SetActivePage(1));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_TRUE(sheet.SetActivePage(2));
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        d.Click(IDCANCEL);
    });
}

// Passing over a page that refuses, to one whose window is gone at its start, leaves the page
// that was active, and Next still works from it.
TEST_F(WizardTest, APassOverThatEndsOnAGonePageKeepsThePageThatWasActive) {
    b.allowActive = FALSE;
    c.goneAtInit = TRUE;
    Run([&](DialogActor& d) {
        log.clear();
        d.Click(ID_WIZNEXT);
        EXPECT_EQ(log, (Log{"A:next", "A:killactive", "B:init", "B:setactive", "C:init"}));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(sheet.GetActivePage(), &a);
        log.clear();
        b.allowActive = TRUE;
        d.Click(ID_WIZNEXT);
        EXPECT_EQ(log, (Log{"A:next", "A:killactive", "B:setactive"}));
        d.Click(IDCANCEL);
    });
}

class SiblingPage : public CPropertyPage {
public:
    SiblingPage(UINT id, LRESULT answer) : CPropertyPage(id), m_answer(answer) {}
    std::vector<std::pair<WPARAM, LPARAM>> asked;

protected:
    afx_msg LRESULT OnQuerySiblings(WPARAM w, LPARAM l) {
        asked.push_back({w, l});
        return w ? m_answer : 0; // a question of 0 is one no page answers
    }
    DECLARE_MESSAGE_MAP()

private:
    LRESULT m_answer;
};

BEGIN_MESSAGE_MAP(SiblingPage, CPropertyPage)
ON_MESSAGE(PSM_QUERYSIBLINGS, OnQuerySiblings)
END_MESSAGE_MAP()

TEST_F(UiTest, QuerySiblingsAsksCreatedPagesUntilOneAnswers) {
    SiblingPage p1(kPageA, 0), p2(kPageB, 7), p3(kPageC, 9);
    CPropertySheet s("Sheet");
    s.AddPage(&p1);
    s.AddPage(&p2);
    s.AddPage(&p3);
    ui.OnDialog([&](DialogActor& d) {
        s.SetActivePage(1); // p3 never created
        EXPECT_EQ(p1.QuerySiblings(3, 4), 7);
        EXPECT_EQ(p1.QuerySiblings(0, 0), 0); // every page asked, none answers
        d.Click(IDOK);
    });
    EXPECT_EQ(s.DoModal(), IDOK);
    EXPECT_EQ(p1.asked.size(), 2u);
    EXPECT_EQ(p2.asked.size(), 2u);
    EXPECT_TRUE(p3.asked.empty());
    // A page in no sheet, or in one not shown, asks no one and tells no one.
    SiblingPage alone(kPageA, 5);
    for (CPropertySheet* sheet : {static_cast<CPropertySheet*>(nullptr), &s}) {
        if (sheet) sheet->AddPage(&alone);
        EXPECT_EQ(alone.QuerySiblings(1, 2), 0);
        alone.SetModified(TRUE);
        alone.CancelToClose();
        if (sheet) sheet->RemovePage(&alone);
    }
    EXPECT_TRUE(alone.asked.empty());
}

} // namespace
namespace {
// The sheet is as large as its largest page with the button row below it; the buttons stand at
// the right, one gap apart, Help rightmost when the sheet has it.
TEST_F(UiTest, SheetButtonsStandInARowBelowTheLargestPage) {
    struct Case {
        bool wizard;
        bool help;
        UINT secondPage;
        SIZE sheet;
        std::vector<std::pair<int, int>> buttonLefts; // id, left; all at the top of the button row
    };
    // Pages of 200 x 100 dialog units in 8 points are 300 x 163 pixels; the wide one, 260 x 120 in
    // 11 points, 520 x 255. The row of four buttons (75 wide, 6 apart, 7 from the edge) is never
    // narrower than 331.
    const Case cases[] = {
        {false, true, kPageB, {331, 207}, {{IDOK, 6}, {IDCANCEL, 87}, {ID_APPLY_NOW, 168}, {IDHELP, 249}}},
        {false, false, kPageWide, {534, 299}, {{ID_APPLY_NOW, 452}}},
        {true, true, kPageB, {331, 207}, {{ID_WIZBACK, 6}, {ID_WIZNEXT, 87}, {ID_WIZFINISH, 87}, {IDCANCEL, 168}, {IDHELP, 249}}},
    };
    // A page without a template is an empty page of 200 x 150 dialog units: 300 x 244 pixels.
    {
        CPropertyPage bare(4242);
        CPropertySheet sheet("Bare");
        sheet.AddPage(&bare);
        ui.OnDialog([&](DialogActor& d) {
            CRect r;
            bare.GetWindowRect(&r);
            EXPECT_EQ(r.Size(), CSize(300, 244));
            sheet.GetWindowRect(&r);
            EXPECT_EQ(r.Size(), CSize(331, 288));
            d.Click(IDCANCEL);
        });
        sheet.DoModal();
    }
    for (const Case& k : cases) {
        CPropertyPage first(kPageA), second(k.secondPage);
        CPropertySheet sheet("Sheet");
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        if (k.help) sheet.m_psh.dwFlags |= PSH_HASHELP;
        if (k.wizard) sheet.SetWizardMode();
        ui.OnDialog([&](DialogActor& d) {
            CRect r;
            sheet.GetWindowRect(&r);
            EXPECT_EQ(r.Width(), k.sheet.cx);
            EXPECT_EQ(r.Height(), k.sheet.cy);
            first.GetWindowRect(&r);
            EXPECT_EQ(r.TopLeft(), CPoint(7, 7));
            EXPECT_EQ(d.Visible(IDHELP), k.help);
            EXPECT_EQ(d.Text(IDHELP), "&Help");
            EXPECT_EQ(d.Text(k.wizard ? ID_WIZFINISH : ID_APPLY_NOW), k.wizard ? "Finish" : "&Apply");
            LOGFONT lf{};
            ASSERT_NE(sheet.GetFont(), nullptr);
            sheet.GetFont()->GetLogFont(&lf);
            EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
            EXPECT_EQ(lf.lfHeight, -11);
            for (auto [id, left] : k.buttonLefts) {
                ::GetWindowRect(d.Find(id), &r);
                EXPECT_EQ(r, CRect(left, k.sheet.cy - 30, left + 75, k.sheet.cy - 7)) << id;
            }
            // The page itself is laid out in its own template's font.
            sheet.SetActivePage(1);
            second.GetWindowRect(&r);
            EXPECT_EQ(r.Size(), k.secondPage == kPageWide ? CSize(520, 255) : CSize(300, 163));
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    }
}
} // namespace
