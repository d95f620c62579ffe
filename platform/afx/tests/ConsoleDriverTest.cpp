// The console UI driver as a person at the console sees it: what it prints and what each typed
// line does to boxes, dialogs, sheets, file dialogs and menus.
#include <cstdio>
#include <thread>
#include <future>
#include <cstdlib>
#include <chrono>
#include <deque>
#include <memory>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/afx/PropertySheet.h"
#include "platform/afx/tests/UiTestSupport.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Thread.h"

namespace {
using namespace uitest;

// A console whose input is given whole and whose output is read back.
class Console {
public:
    explicit Console(const std::string& input, bool batch = false)
        : m_in(std::tmpfile()), m_out(std::tmpfile()), driver(batch, m_in, m_out) {
        std::fputs(input.c_str(), m_in);
        std::rewind(m_in);
        m_previous = platform::SetUiDriver(&driver);
    }
    ~Console() {
        platform::SetUiDriver(m_previous);
        std::fclose(m_in);
        std::fclose(m_out);
    }
    // Dialog commands given line by line. A dialog still open when they are used up is a failure,
    // and is hidden so that the driver gives up on it at once rather than serving it on.
    void Script(const std::string& lines) {
        auto pending = std::make_shared<std::deque<std::string>>();
        for (size_t at = 0; at < lines.size();) {
            size_t end = lines.find('\n', at);
            pending->push_back(lines.substr(at, end - at));
            at = end == std::string::npos ? lines.size() : end + 1;
        }
        driver.SetLineSource([pending](std::string& line) {
            if (pending->empty()) {
                ADD_FAILURE() << "the dialog is still open after its script";
                EnumThreadWindows(GetCurrentThreadId(), HideWindow, 0);
                return false;
            }
            line = pending->front();
            pending->pop_front();
            return true;
        });
    }
    // What reached the console: only what the driver flushed, as a person waiting at it sees.
    std::string Output() {
        std::string text;
        char buf[4096];
        off_t at = 0;
        for (ssize_t n; (n = pread(fileno(m_out), buf, sizeof buf, at)) > 0; at += n)
            text.append(buf, static_cast<size_t>(n));
        return text;
    }

private:
    static BOOL CALLBACK HideWindow(HWND window, LPARAM) {
        ShowWindow(window, SW_HIDE);
        return TRUE;
    }
    std::FILE* m_in;
    std::FILE* m_out;

public:
    platform::ConsoleUiDriver driver;

private:
    platform::UiDriver* m_previous = nullptr;
};

// What the console shows of a sheet of the pages (a wizard when asked) led by the dialog lines, which
// end it with Cancel.
std::string CancelledSheetOutput(const std::string& lines, const char* title,
                                 std::initializer_list<CPropertyPage*> pages, bool wizard = false) {
    Console console("");
    console.Script(lines);
    EXPECT_EQ(RunSheet(title, pages, wizard), IDCANCEL);
    return console.Output();
}

// Runs a console call on a thread of its own. A call that never returns (a reading loop that no
// longer advances) ends the test program at once rather than stalling it.
template <class Call> auto WithinDeadline(Call call) {
    std::packaged_task<decltype(call())()> task(call);
    auto result = task.get_future();
    std::thread worker(std::move(task));
    if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the console call never returned";
        std::fflush(nullptr);
        std::_Exit(1);
    }
    worker.join();
    return result.get();
}

TEST(ConsoleBoxes, EachKindShowsItsButtonsAndTakesTheNamedOne) {
    struct Case {
        UINT type;
        const char* input;
        int answer;
        const char* shown;
    };
    const Case cases[] = {
        {MB_OK, "\n", IDOK, "  (ok; default ok)\n"},
        {MB_OKCANCEL | MB_DEFBUTTON2, "OK\n", IDOK, "  (ok/cancel; default cancel)\n"},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, "Retry \r\n", IDRETRY, "  (abort/retry/ignore; default ignore)\n"},
        {MB_ABORTRETRYIGNORE, "abort\n", IDABORT, "  (abort/retry/ignore; default abort)\n"},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, "ignore\n", IDIGNORE, "  (abort/retry/ignore; default retry)\n"},
        {MB_YESNOCANCEL, "\n", IDYES, "  (yes/no/cancel; default yes)\n"},
        {MB_YESNO | MB_DEFBUTTON2, "\n", IDNO, "  (yes/no; default no)\n"},
        // A default beyond the buttons is the first one.
        {MB_YESNO | MB_DEFBUTTON3, "\n", IDYES, "  (yes/no; default yes)\n"},
        {MB_RETRYCANCEL, "cancel\n", IDCANCEL, "  (retry/cancel; default retry)\n"},
        {MB_RETRYCANCEL, "retry\n", IDRETRY, "  (retry/cancel; default retry)\n"},
        // A style of no known kind has OK alone.
        {0x7, "\n", IDOK, "  (ok; default ok)\n"},
    };
    for (const Case& k : cases) {
        Console console(k.input);
        platform::BoxRecord box;
        box.caption = "Cap";
        box.text = "Text";
        box.type = k.type;
        EXPECT_EQ(WithinDeadline([&] { return console.driver.MessageBox(box); }), k.answer) << k.shown;
        EXPECT_EQ(console.Output(), std::string("[Cap] Text\n") + k.shown);
    }
}

TEST(ConsoleBoxes, AnAnswerThatIsNoButtonIsAskedAgainAndBatchTakesTheDefault) {
    platform::BoxRecord box;
    box.caption = "Q";
    box.text = "Save?";
    box.type = MB_YESNOCANCEL | MB_DEFBUTTON2;
    {
        Console console("maybe\ncancel\n");
        EXPECT_EQ(WithinDeadline([&] { return console.driver.MessageBox(box); }), IDCANCEL);
        EXPECT_EQ(console.Output(), "[Q] Save?\n  (yes/no/cancel; default no)\n  answer one of yes/no/cancel\n");
    }
    {
        // The input ends before an answer: the box is cancelled, never its default taken.
        Console console("maybe");
        EXPECT_EQ(WithinDeadline([&] { return console.driver.MessageBox(box); }), IDCANCEL);
    }
    {
        Console console("yes\n", true);
        EXPECT_EQ(WithinDeadline([&] { return console.driver.MessageBox(box); }), IDNO);
    }
}

TEST(ConsoleBoxes, LibraryBoxesAddTheExclamationOnlyToTheirQuestionKinds) {
    struct Case {
        UINT type;
        UINT icon;
    };
    const Case cases[] = {
        {MB_OK, MB_ICONEXCLAMATION},
        {MB_OKCANCEL, MB_ICONEXCLAMATION},
        {MB_YESNO, MB_ICONEXCLAMATION},
        {MB_YESNOCANCEL, MB_ICONEXCLAMATION},
        {MB_RETRYCANCEL, 0},
        {MB_ABORTRETRYIGNORE, 0},
        {MB_OK | MB_ICONINFORMATION, MB_ICONINFORMATION},
    };
    for (const Case& k : cases) {
        platform::ScriptedUiDriver ui;
        platform::ShowMessageBox(nullptr, "t", nullptr, k.type, 3, true);
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].icon, k.icon) << k.type;
        EXPECT_EQ(ui.Boxes()[0].caption, "Error");
        EXPECT_EQ(ui.Boxes()[0].helpId, 3u);
        // The system's own box adds nothing.
        platform::ShowMessageBox(nullptr, "t", "c", k.type & MB_TYPEMASK, 0, false);
        EXPECT_EQ(ui.Boxes()[1].icon, 0u);
    }
}

// A form whose Action button renames it, with a list view and a check-list box added at start.
class ConsoleForm : public CDialog {
public:
    ConsoleForm() : CDialog(kFormDialog) {}
    CListCtrl rows;
    CCheckListBox checks;
    std::vector<std::string> events;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        auto* combo = static_cast<CComboBox*>(GetDlgItem(kComboKind));
        for (const char* k : {"Gamma", "Alpha"})
            combo->AddString(k);
        auto* list = static_cast<CListBox*>(GetDlgItem(kListItems));
        list->AddString("zero");
        list->SetCurSel(0);
        rows.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, RECT{0, 0, 100, 50}, this, 1020);
        rows.InsertColumn(0, "Name", LVCFMT_LEFT, 50);
        rows.InsertColumn(1, "Value", LVCFMT_LEFT, 50);
        rows.InsertColumn(2, "Note", LVCFMT_LEFT, 50); // past the two columns the console shows
        rows.InsertItem(0, "r0");
        rows.SetItemText(0, 1, "v0");
        rows.SetItemText(0, 2, "n0");
        rows.InsertItem(1, "r1");
        checks.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY,
                      RECT{0, 60, 100, 90}, this, 1021);
        checks.AddString("c0");
        checks.AddString("c1");
        finish.Create("Finish", WS_CHILD | WS_VISIBLE, RECT{0, 95, 40, 110}, this, 1030);
        return TRUE;
    }

    CButton finish; // a finish button of the form's own, which "finish" presses
    int finished = 0;
    std::string seen; // what the form held when OK was pressed

protected:
    void OnOK() override {
        CString name;
        GetDlgItemText(kEditName, name);
        auto* combo = static_cast<CComboBox*>(GetDlgItem(kComboKind));
        seen = std::string(name) + "|" + std::to_string(combo->GetCurSel()) + "|" +
               std::to_string(IsDlgButtonChecked(kCheckFlag)) + "|" + std::to_string(checks.GetCheck(0)) +
               std::to_string(checks.GetCheck(1)) + "|" + std::to_string(rows.GetNextItem(-1, LVNI_SELECTED)) +
               "|" + std::string(rows.GetItemText(0, 0));
        CDialog::OnOK();
    }
    afx_msg void OnAction() { SetWindowText("Form renamed"); }
    afx_msg void OnFinish() { ++finished; }
    BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override {
        auto* h = reinterpret_cast<NMHDR*>(l);
        if (h->code == LVN_ENDLABELEDITA) {
            *result = TRUE;
            return TRUE;
        }
        return CDialog::OnNotify(w, l, result);
    }
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        if (HIWORD(w) == CLBN_CHKCHANGE) events.push_back("chk" + std::to_string(LOWORD(w)));
        return CDialog::OnCommand(w, l);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ConsoleForm, CDialog)
ON_BN_CLICKED(kButtonAction, OnAction)
ON_BN_CLICKED(1030, OnFinish)
END_MESSAGE_MAP()

TEST_F(UiTest, ConsoleDialogCommandsActAndShowTheDialog) {
    Console console("");
    console.Script("type 1001 hello\n"
                   "pick 1007 Alpha\n"
                   "check 1003 1\n"
                   "checkitem 1021 1 1\n"
                   "clickitem 1020 1\n"
                   "label 1020 0 renamed\n"
                   "clickcheck 1021 0\n"
                   "key 1021 space\n"
                   "pick 1007 Delta\n"
                   "click 9999\n"
                   "clickcheck 1021 5\n"
                   "clickcheck 9998 0\n"
                   "key 9997 space\n"
                   "frob\xFE\xFF\n"
                   "show\n"
                   "finish\n"
                   "click 1009\n"
                   "help\n"
                   "ok\n");
    ConsoleForm form;
    EXPECT_EQ(form.DoModal(), IDOK);
    EXPECT_EQ(form.seen, "hello|0|1|01|1|renamed");
    EXPECT_EQ(form.finished, 1);
    EXPECT_EQ(console.Output(),
              "[dialog] Form\n"
              "  control 1007 has no item Delta (its items: Alpha, Gamma)\n"
              "  no control 9999\n"
              "  control 1021 has no item 5\n"
              "  no control 9998\n"
              "  no control 9997\n"
              "  no dialog command frob\\xFE\\xFF (commands: show, type ID TEXT, click ID, pick ID TEXT, check ID STATE, "
              "checkitem ID INDEX STATE, clickitem ID INDEX, label ID INDEX TEXT, clickcheck ID INDEX, key ID "
              "space|CODE, page INDEX, back, next, finish, ok, cancel)\n"
              "  title: Form\n"
              "   1001 edit       hello\n"
              "   1002 edit       \n"
              "   1003 button     Flag [x]\n"
              "   1004 button     One [ ]\n"
              "   1005 button     Two [ ]\n"
              "   1006 button     Three [ ]\n"
              "   1007 combobox   Alpha\n"
              "        > 0 Alpha\n"
              "          1 Gamma\n"
              "   1008 listbox    \n"
              "        > 0 zero\n"
              "   1009 button     Action\n"
              "   1010 combobox   \n"
              "          0 Small\n"
              "          1 Medium\n"
              "          2 Large\n"
              "   1011 listbox    \n"
              "          0 only\n"
              "      1 button     OK\n"
              "      2 button     Cancel\n"
              "   1020 syslistview32 \n"
              "          0 renamed  v0\n"
              "        > 1 r1\n"
              "   1021 listbox    \n"
              "        > 0 c0 [ ]\n"
              "          1 c1 [x]\n"
              "   1030 button     Finish\n"
              "[dialog] Form renamed\n"
              "  commands: show, type ID TEXT, click ID, pick ID TEXT, check ID STATE, checkitem ID INDEX STATE, "
              "clickitem ID INDEX, label ID INDEX TEXT, clickcheck ID INDEX, key ID space|CODE, page INDEX, back, "
              "next, finish, ok, cancel\n");
}

// The bytes above ASCII of a dialog line reach the dialog as they were typed, and come back to the
// terminal as text only where they are characters of the code page: a lone byte, a broken sequence
// and a C1 control (0x9B would start a terminal's control sequence) are shown by their codes.
TEST_F(UiTest, ConsoleLinesBytesAboveAsciiReachTheDialogWholeAndComeBackAsTextOrCodes) {
    const std::string typed = "caf\xC3\xA9 \xE9\x9B[2J \xE2\x82";
    Console console("");
    console.Script("type 1001 " + typed + "\npick 1007 B\xE9ta\xC2\x9B\nshow\nok\n");
    ConsoleForm form;
    EXPECT_EQ(form.DoModal(), IDOK);
    EXPECT_EQ(typed, form.seen.substr(0, form.seen.find('|')));
    const std::string out = console.Output();
    EXPECT_NE(std::string::npos, out.find("  control 1007 has no item B\\xE9ta\\xC2\\x9B (its items: Alpha, Gamma)\n"))
        << out;
    EXPECT_NE(std::string::npos, out.find("   1001 edit       caf\xC3\xA9 \\xE9\\x9B[2J \\xE2\\x82\n")) << out;
}

// A line that names a row the list does not have (or no row at all), or a state or key that is none
// the command names, fails and changes nothing: a typo in a script never passes as done.
TEST_F(UiTest, ConsoleLinesNamingARowThatIsNotThereFail) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"checkitem 1021 2 1", "control 1021 has no item 2"},
        {"checkitem 1020 -1 1", "control 1020 has no item -1"},
        {"checkitem 1021 1x 1", "control 1021 has no item 1x"},
        {"checkitem 1021 1 on", "checkitem takes a state 0 or 1, not on"},
        {"checkitem 1021 0 2", "checkitem takes a state 0 or 1, not 2"},
        {"check 1003 l", "check takes a state 0, 1 or 2 (indeterminate), not l"},
        {"check 1003 1 1", "check takes a state 0, 1 or 2 (indeterminate), not 1 1"},
        {"check 1003", "check takes a state 0, 1 or 2 (indeterminate), not none"},
        {"key 1021 spcae", "key takes space or a key code 1 to 254, not spcae"},
        {"key 1021 0x20", "key takes space or a key code 1 to 254, not 0x20"},
        {"key 1021 300", "key takes space or a key code 1 to 254, not 300"},
        {"key 1021 255", "key takes space or a key code 1 to 254, not 255"},
        {"key 1021 0", "key takes space or a key code 1 to 254, not 0"},
        // A control id is a whole number: one it only starts with names no control.
        {"click 1009x", "click takes a control id (a whole number), not 1009x"},
        {"type 1001x hello", "type takes a control id (a whole number), not 1001x"},
        {"check 1003z 1", "check takes a control id (a whole number), not 1003z"},
        {"checkitem 1021x 1 1", "checkitem takes a control id (a whole number), not 1021x"},
        {"click", "click takes a control id (a whole number), not none"},
        {"clickitem 1020 2", "control 1020 has no item 2"},
        {"clickitem 1020", "control 1020 has no item (none given)"},
        {"clickitem 1021 5", "control 1021 has no item 5"},
        {"label 1020 7 renamed", "control 1020 has no item 7"},
        {"label 1020 one renamed", "control 1020 has no item one"},
        {"clickcheck 1021 x", "control 1021 has no item x"},
        // A word left over is never passed over.
        {"click 1009 twice", "click takes nothing more, not twice"},
        {"clickitem 1020 0 again", "clickitem takes nothing more, not again"},
        {"clickcheck 1021 0 1", "clickcheck takes nothing more, not 1"},
        {"show all", "show takes nothing more, not all"},
        {"ok now", "ok takes nothing more, not now"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Console console("");
        console.Script(std::string(c.line) + "\nok\n");
        ConsoleForm form;
        EXPECT_EQ(form.DoModal(), IDOK);
        EXPECT_EQ(form.seen, "|-1|0|00|-1|r0");
        EXPECT_EQ(console.Output(), std::string("[dialog] Form\n  ") + c.message + "\n");
    }
}

// A list's items are shown whole, however long.
TEST_F(UiTest, ConsoleShowsLongListItemsWhole) {
    class LongItems : public CDialog {
    public:
        LongItems() : CDialog(kFormDialog) {}
        BOOL OnInitDialog() override {
            CDialog::OnInitDialog();
            static_cast<CListBox*>(GetDlgItem(kListItems))->AddString(std::string(600, 'l').c_str());
            static_cast<CComboBox*>(GetDlgItem(kComboKind))->AddString(std::string(700, 'c').c_str());
            return TRUE;
        }
    } form;
    Console console("");
    console.Script("show\ncancel\n");
    EXPECT_EQ(form.DoModal(), IDCANCEL);
    const std::string shown = console.Output();
    EXPECT_NE(shown.find("          0 " + std::string(600, 'l') + "\n"), std::string::npos);
    EXPECT_NE(shown.find("          0 " + std::string(700, 'c') + "\n"), std::string::npos);
}

TEST_F(UiTest, ConsoleALineThatArrivesAfterTheDialogEndedIsNotActedOn) {
    Console console("");
    CDialog form(kFormDialog);
    int asked = 0;
    console.driver.SetLineSource([&](std::string& line) {
        ++asked;
        form.EndDialog(IDCANCEL); // its worker ends it while the person is still typing
        line = "show";
        return true;
    });
    EXPECT_EQ(form.DoModal(), IDCANCEL);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(console.Output(), "[dialog] Form\n");
}

// A page that fills its field by a message it posts to itself as it starts.
class PostingPage : public CPropertyPage {
public:
    PostingPage() : CPropertyPage(kPageC) {}
    BOOL OnInitDialog() override {
        CPropertyPage::OnInitDialog();
        PostMessage(WM_APP + 5);
        return TRUE;
    }
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_APP + 5) SetDlgItemText(kEditName, "posted");
        return CPropertyPage::WindowProc(msg, w, l);
    }
};

// What the page turned to posts as it starts is done before the next line is taken.
TEST_F(UiTest, ConsoleAPageTurnedToHasDoneWhatItPostedBeforeTheNextLine) {
    CPropertyPage a(kPageA);
    PostingPage c;
    const std::string output = CancelledSheetOutput("page 1\nshow\ncancel\n", "Sheet", {&a, &c});
    EXPECT_NE(output.find("   1001 edit       posted\n"), std::string::npos) << output;
}

TEST_F(UiTest, ConsoleSheetCommandsTurnPagesAndPressWizardButtons) {
    CPropertyPage a(kPageA), b(kPageB), c(kPageC);
    EXPECT_EQ(CancelledSheetOutput("page 2\nshow\ncancel\n", "Sheet", {&a, &b, &c}),
              "[dialog] Sheet\n"
              "  title: Sheet\n"
              "      1 button     OK\n"
              "      2 button     Cancel\n"
              "  12321 button     &Apply (disabled)\n"
              "  page: Page C\n"
              "  65535 static     Name\n"
              "   1001 edit       \n");
    // Finish is hidden until a page asks for it: the wizard's buttons are named.
    EXPECT_EQ(CancelledSheetOutput("next\nnext\nback\nfinish\nshow\ncancel\n", "Wizard", {&a, &b, &c}, true),
              "[dialog] Wizard\n"
              "  this sheet has no Finish button (its buttons: < Back, Next >, Cancel)\n"
              "  title: Wizard\n"
              "  12323 button     < &Back\n"
              "  12324 button     &Next >\n"
              "      2 button     Cancel\n"
              "  page: Page B\n"
              "  65535 static     Name\n"
              "   1001 edit       \n");
}

// A line that cannot be done says what the open dialog has; the page count itself is past the last page.
TEST_F(UiTest, ConsoleAFailingLineSaysWhatTheDialogHas) {
    CPropertyPage a(kPageA), b(kPageB), c(kPageC);
    EXPECT_EQ(CancelledSheetOutput("page 5\npage 3\npage zz\npage 1x\npage 1 2\nnext\nnext page\ncancel now\ncancel\n",
                                   "Sheet", {&a, &b, &c}),
              "[dialog] Sheet\n"
              "  this sheet has no page 5 (its pages: 0 to 2)\n"
              "  this sheet has no page 3 (its pages: 0 to 2)\n"
              "  page takes a page's index (a whole number), not zz\n"
              "  page takes a page's index (a whole number), not 1x\n"
              "  page takes nothing more, not 2\n"
              "  this sheet has no Next button (its buttons: OK, Cancel, Apply)\n"
              "  next takes nothing more, not page\n"
              "  cancel takes nothing more, not now\n");
}

// In a batch run a failing line is told to the failure sink and the dialog is cancelled, as is
// every later dialog: nothing goes on with a choice that was not made.
TEST_F(UiTest, ABatchRunCancelsTheDialogOfAFailingLineAndEveryLaterOne) {
    Console console("", true);
    std::vector<std::string> failures;
    console.driver.SetFailureSink([&](const std::string& message) { failures.push_back(message); });
    console.Script("type 1010 Huge\nok\n");
    CDialog form(kFormDialog);
    EXPECT_EQ(form.DoModal(), IDCANCEL);
    CDialog later(kFormDialog);
    EXPECT_EQ(later.DoModal(), IDCANCEL);
    EXPECT_EQ(failures, std::vector<std::string>{
                            "control 1010 is a drop-down list: pick one of its items (Small, Medium, Large)"});
    EXPECT_EQ(console.Output(), "[dialog] Form\n"
                                "  control 1010 is a drop-down list: pick one of its items (Small, Medium, Large)\n"
                                "[dialog] Form\n");
}

// A text longer than its edit takes is refused whole, never cut to the limit; one that fits is taken.
TEST_F(UiTest, ConsoleTypeRefusesATextPastTheEditsLimit) {
    class Limited : public CDialog {
    public:
        Limited() : CDialog(kFormDialog) {}
        std::string seen;
        BOOL OnInitDialog() override {
            CDialog::OnInitDialog();
            static_cast<CEdit*>(GetDlgItem(kEditName))->LimitText(10);
            return TRUE;
        }
        void OnOK() override {
            CString name;
            GetDlgItemText(kEditName, name);
            seen = name;
            CDialog::OnOK();
        }
    };
    Console console("");
    console.Script("type 1001 H'100000000\ntype 1001 H'10000000\nok\n");
    Limited form;
    EXPECT_EQ(form.DoModal(), IDOK);
    EXPECT_EQ(form.seen, "H'10000000");
    EXPECT_EQ(console.Output(), "[dialog] Form\n"
                                "  control 1001 takes at most 10 characters; H'100000000 has 11\n");
}

TEST(ConsoleFiles, TheNameTypedIsChosenAndBatchTakesTheProposedOne) {
    struct Case {
        bool batch;
        bool open;
        const char* title;
        const char* proposed;
        const char* input;
        bool chosen;
        const char* shown;
    };
    const Case cases[] = {
        {false, true, "", "a.mot", "C:\\x\\b.mot\n", true, "[Open] file name (a.mot): "},
        {false, false, "", "", "out.txt\n", true, "[Save As] file name (): "},
        {false, true, "Load", "a.mot", "\n", false, "[Load] file name (a.mot): "},
        {true, true, "", "a.mot", "other\n", true, "[Open] file name (a.mot): "},
        {true, false, "", "", "", false, "[Save As] file name (): "},
    };
    for (const Case& k : cases) {
        Console console(k.input, k.batch);
        platform::FileDialogRequest request;
        request.open = k.open;
        request.title = k.title;
        request.fileName = k.proposed;
        EXPECT_EQ(WithinDeadline([&] { return console.driver.FileDialog(request); }), k.chosen) << k.shown;
        EXPECT_EQ(console.Output(), k.shown);
        if (!k.chosen) continue;
        ASSERT_EQ(request.chosen.size(), 1u);
        EXPECT_EQ(request.chosen[0], k.batch ? std::string(k.proposed) : std::string(k.input, std::string(k.input).size() - 1));
    }
}

// Once the input has ended (or the run is being ended) nobody confirms anything: a dialog is closed
// by its Cancel, a box takes its Cancel, else No, else Abort (OK where it has nothing else), and a file
// dialog is cancelled, whatever their defaults. A batch run without a line, the input not ended,
// still takes the default.
TEST_F(UiTest, TheEndOfTheInputCancelsWhatIsOpenNeverItsDefault) {
    for (const bool ended : {true, false}) {
        SCOPED_TRACE(ended ? "the input has ended" : "a batch run without a line");
        Console console("", true);
        console.driver.SetInputEnded([ended] { return ended; });
        CDialog form(kFormDialog);
        EXPECT_EQ(form.DoModal(), ended ? IDCANCEL : IDOK);
        const struct {
            UINT type;
            int cancelled, byDefault;
        } boxes[] = {
            {MB_OKCANCEL, IDCANCEL, IDOK},
            {MB_YESNO, IDNO, IDYES},
            {MB_YESNOCANCEL, IDCANCEL, IDYES},
            {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDABORT, IDIGNORE},
            {MB_OK, IDOK, IDOK},
        };
        for (const auto& box : boxes) {
            platform::BoxRecord record;
            record.type = box.type;
            EXPECT_EQ(console.driver.MessageBox(record), ended ? box.cancelled : box.byDefault) << box.type;
        }
        platform::FileDialogRequest request;
        request.fileName = "new.txt";
        EXPECT_EQ(console.driver.FileDialog(request), !ended);
        EXPECT_EQ(ended, console.Output().find("(the input has ended: cancel)") != std::string::npos)
            << console.Output();
    }
}

// A save dialog that asks before replacing a file asks on the console: No (the default) goes back to
// the name, and a name nobody typed is not asked for again. The question is not asked for a new file,
// an open dialog or a dialog that does not ask it.
TEST(ConsoleFiles, ASaveDialogAsksBeforeReplacingAFile) {
    const std::string folder = platform::testing::MakeTempDir("replace");
    const std::string kept = folder + "/kept.txt";
    platform::testing::WriteFile(kept, "the user's");
    const struct {
        const char* what;
        bool batch;
        DWORD flags;
        std::string input;
        const char* chosen; // null: cancelled
        bool asked;
    } cases[] = {
        {"yes replaces", false, OFN_OVERWRITEPROMPT, kept + "\nyes\n", "kept.txt", true},
        {"no goes back to the name", false, OFN_OVERWRITEPROMPT, kept + "\nno\n" + folder + "/new.txt\n", "new.txt",
         true},
        {"the default is no", false, OFN_OVERWRITEPROMPT, kept + "\n\n\n", nullptr, true},
        {"the input ends at the question", false, OFN_OVERWRITEPROMPT, kept + "\n", nullptr, true},
        {"the extension is added before asking", false, OFN_OVERWRITEPROMPT, folder + "/kept\nno\n", nullptr, true},
        {"a batch run's proposed name", true, OFN_OVERWRITEPROMPT, "", nullptr, true},
        {"a new file", false, OFN_OVERWRITEPROMPT, folder + "/other.txt\n", "other.txt", false},
        {"a dialog that does not ask", false, 0, kept + "\n", "kept.txt", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Console console(k.input, k.batch);
        platform::FileDialogRequest request;
        request.open = false;
        request.fileName = kept;
        request.defaultExt = "txt";
        request.flags = k.flags;
        const bool chosen = WithinDeadline([&] { return console.driver.FileDialog(request); });
        EXPECT_EQ(chosen, k.chosen != nullptr) << console.Output();
        if (chosen && k.chosen) {
            ASSERT_EQ(request.chosen.size(), 1u);
            EXPECT_NE(std::string::npos, request.chosen[0].find(k.chosen)) << request.chosen[0];
        }
        EXPECT_EQ(k.asked, console.Output().find("kept.txt already exists.\nDo you want to replace it?") !=
                               std::string::npos)
            << console.Output();
    }
    EXPECT_EQ(platform::testing::ReadFile(kept), "the user's");
}

TEST(ConsoleMenus, TheCommandsAreListedAndTheNumberTypedIsTaken) {
    const std::vector<std::pair<UINT, std::string>> commands{{10, "Cut"}, {11, "Copy"}};
    struct Case {
        const char* input;
        bool batch;
        UINT picked;
    };
    const Case cases[] = {{"11\n", false, 11}, {"\n", false, 0}, {"", false, 0}, {"11\n", true, 0}};
    for (const Case& k : cases) {
        Console console(k.input, k.batch);
        EXPECT_EQ(WithinDeadline([&] { return console.driver.PopupMenu(commands); }), k.picked) << k.input;
        EXPECT_EQ(console.Output(), "  10 Cut\n  11 Copy\n");
        EXPECT_EQ(console.driver.KeyState(VK_SHIFT), 0);
    }
}

} // namespace
