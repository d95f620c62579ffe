// Modal and modeless dialogs, data exchange, message maps, message boxes and help records.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <functional>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/CmdUI.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/tests/UiTestSupport.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Thread.h"
#include "platform/win/Module.h"

namespace {
using namespace uitest;
using platform::DialogActor;

// Set during static initialisation, so the number exists before a test body runs. FormDialog's
// message map and the tests that send the message share this one variable. A later test expects
// its value to be exactly 0xC000, so another name registered ahead of it in the same program would
// move the number and break that test.
UINT g_customMessage = RegisterWindowMessageA("zorTestCustom");

// A dialog whose members are exchanged with its controls and whose handlers write their calls into
// events in order. The starting values satisfy its own checks ("first" has 5 of at most 8
// characters, 3 lies in 1 to 10), so a test can press OK untouched. Tests that change these
// defaults must keep them valid.
class FormDialog : public CDialog {
public:
    FormDialog() : CDialog(kFormDialog) {}
    CString name = "first";
    int count = 3;
    int flag = 1;
    // Zero-based index within the radio group: 1 is kRadioSecond, and a click on kRadioThird saves
    // 2.
    int radio = 1;
    CString kind = "Beta";
    // Zero-based index into the list box that OnInitDialog fills, so 2 selects "two".
    int item = 2;
    std::vector<std::string> events;
    // Must be set before DoModal, because OnInitDialog reads it once while the dialog is starting.
    bool endInInit = false;

    // The combo and the list are filled before the base call because that call runs the loading
    // exchange. The exchange selects "Beta" and index 2, which needs the strings to be there
    // already; with the base call first it would search empty lists.
    BOOL OnInitDialog() override {
        events.push_back("init");
        auto* combo = static_cast<CComboBox*>(GetDlgItem(kComboKind));
        for (const char* k : {"Gamma", "Alpha", "Beta"})
            combo->AddString(k);
        auto* list = static_cast<CListBox*>(GetDlgItem(kListItems));
        for (const char* k : {"zero", "one", "two"})
            list->AddString(k);
        CDialog::OnInitDialog();
        // IDABORT differs from the results of the OK and Cancel buttons, so a caller of DoModal
        // can tell that the dialog ended here.
        if (endInInit) EndDialog(IDABORT);
        return TRUE;
    }

protected:
    // The same list runs in both directions, and dx says whether controls are loaded or saved.
    // Each DDV line must directly follow the DDX line of its field, since the check applies to the
    // field exchanged last. A failed save throws, so the later lines do not run: with "11" in the
    // count, name and count are already stored while flag, radio, kind and item keep their old
    // values.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, kEditName, name);
        // Works in both directions: on loading it limits the edit to 8 characters, on saving it
        // refuses a longer text that got in by other means.
        DDV_MaxChars(dx, name, 8);
        DDX_Text(dx, kEditCount, count);
        DDV_MinMaxInt(dx, count, 1, 10);
        DDX_Check(dx, kCheckFlag, flag);
        DDX_Radio(dx, kRadioFirst, radio);
        DDX_CBString(dx, kComboKind, kind);
        DDX_LBIndex(dx, kListItems, item);
    }
    afx_msg void OnAction() { events.push_back("action"); }
    afx_msg void OnNameChange() { events.push_back("change"); }
    afx_msg void OnKindChange() { events.push_back("kind"); }
    // Puts wParam into the event, so that a message sent with 2 and one posted with 3 can be told
    // apart as "custom2" and "custom3". The fixed answer 5 lets a sender see that its result came
    // from here.
    afx_msg LRESULT OnCustom(WPARAM w, LPARAM) {
        events.push_back("custom" + std::to_string(w));
        return 5;
    }
    DECLARE_MESSAGE_MAP()
};

// The custom message goes in by its run-time number, while the other entries match a control id
// together with a notification code.
BEGIN_MESSAGE_MAP(FormDialog, CDialog)
ON_BN_CLICKED(kButtonAction, OnAction)
ON_EN_CHANGE(kEditName, OnNameChange)
ON_CBN_SELCHANGE(kComboKind, OnKindChange)
ON_REGISTERED_MESSAGE(g_customMessage, OnCustom)
END_MESSAGE_MAP()

// A control's own map can take the notices it sends its parent (reflection); the parent then
// does not see them. Colour requests are answered by the control that asks for its colours.
class ReflectingEdit : public CEdit {
public:
    // Counted apart from updates because one text change sends both EN_UPDATE and EN_CHANGE; a
    // single ReplaceSel therefore raises each counter by one.
    int changes = 0;
    int updates = 0;
    // Kind of the latest colour request. It is the distance of the message from WM_CTLCOLORMSGBOX
    // (0x132): WM_CTLCOLOREDIT (0x133) gives 1 and WM_CTLCOLORSTATIC (0x138) gives 6.
    UINT colourKind = 0;
    // Control ids from the WM_MEASUREITEM messages that reached this edit, in order of arrival.
    std::vector<UINT> measured;

protected:
    afx_msg void OnReflectedChange() { ++changes; }
    afx_msg void OnReflectedUpdate() { ++updates; }
    // The brush returned becomes the answer to the parent's colour message. It is a stock object,
    // so nobody has to delete it, and black differs from the parent's default window brush, which
    // makes the source of the answer visible.
    afx_msg HBRUSH CtlColor(CDC*, UINT kind) {
        colourKind = kind;
        return reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    }
    // Gets the parent's messages about this control before the parent handles them. Returning TRUE
    // ends the handling there, and the sender receives what was put in *result. The base call must
    // stay for other messages, because it is what looks up the reflected entries of the map below;
    // without it changes, updates and colourKind would keep their starting values.
    BOOL OnChildNotify(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override {
        if (msg == WM_MEASUREITEM) {
            measured.push_back(static_cast<UINT>(w));
            *result = TRUE;
            return TRUE;
        }
        return CEdit::OnChildNotify(msg, w, l, result);
    }
    DECLARE_MESSAGE_MAP()
};
// These entries match by code alone, without a control id, since a reflected notice concerns the
// very control that owns the map.
BEGIN_MESSAGE_MAP(ReflectingEdit, CEdit)
ON_CONTROL_REFLECT(EN_UPDATE, OnReflectedUpdate)
ON_CONTROL_REFLECT(EN_CHANGE, OnReflectedChange)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class ReflectingList : public CListCtrl {
public:
    int clicks = 0;

protected:
    // A plain ON_NOTIFY_REFLECT handler has no way to pass the notice on, so the parent's own
    // entry for it is skipped. The 7 written to *result is what SendMessage returns to the sender
    // of WM_NOTIFY.
    afx_msg void OnReflectedColumn(NMHDR*, LRESULT* result) {
        ++clicks;
        *result = 7;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ReflectingList, CListCtrl)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnReflectedColumn)
END_MESSAGE_MAP()

class NoticeParent : public CWnd {
public:
    // Shared by the edits 1 and 2. After one change in each, a value of 1 shows that one of the
    // two notices stopped at its control.
    int changes = 0;
    int columns = 0;
    int measures = 0;

protected:
    afx_msg void OnChange() { ++changes; }
    afx_msg void OnMeasureItem(int, LPMEASUREITEMSTRUCT) { ++measures; }
    afx_msg void OnColumn(NMHDR*, LRESULT*) { ++columns; }
    DECLARE_MESSAGE_MAP()
};
// There are entries for the reflecting controls 1 and 3 as well as for the plain edit 2. A count
// that stays zero therefore means that the control kept its notice, and not that the parent had no
// handler for it.
BEGIN_MESSAGE_MAP(NoticeParent, CWnd)
ON_EN_CHANGE(1, OnChange)
ON_EN_CHANGE(2, OnChange)
ON_NOTIFY(LVN_COLUMNCLICK, 3, OnColumn)
ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

TEST_F(UiTest, ReflectedNoticesStayWithTheControl) {
    // Both edits go through the same steps under one parent, so each expectation for the
    // reflecting edit has its counterpart in the plain one.
    NoticeParent parent;
    parent.CreateEx(0, "ZorNoticeParent", "p", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0);
    RECT r{0, 0, 50, 20};
    ReflectingEdit reflecting;
    reflecting.Create(WS_VISIBLE, r, &parent, 1);
    CEdit plain;
    plain.Create(WS_VISIBLE, r, &parent, 2);
    reflecting.ReplaceSel("x");
    plain.ReplaceSel("y");
    EXPECT_EQ(reflecting.changes, 1);
    EXPECT_EQ(reflecting.updates, 1);
    EXPECT_EQ(parent.changes, 1); // only the plain edit's
    // A command the control took is answered as handled; one nobody takes, as not.
    EXPECT_EQ(parent.SendMessage(WM_COMMAND, MAKEWPARAM(1, EN_CHANGE), reinterpret_cast<LPARAM>(reflecting.m_hWnd)), 1);
    // Neither the plain edit nor the parent's map has an entry for EN_KILLFOCUS, which gives the
    // unhandled answer 0.
    EXPECT_EQ(parent.SendMessage(WM_COMMAND, MAKEWPARAM(2, EN_KILLFOCUS), reinterpret_cast<LPARAM>(plain.m_hWnd)), 0);
    // One change came from ReplaceSel and one from the WM_COMMAND sent by hand: reflection does
    // not ask whether the text really changed.
    EXPECT_EQ(reflecting.changes, 2);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // Colour messages carry the device context in wParam and the control's window in lParam; the
    // window handle tells the parent which child to ask.
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.m_hDC),
                                 reinterpret_cast<LPARAM>(reflecting.m_hWnd)),
              reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(reflecting.colourKind, 1u); // CTLCOLOR_EDIT
    parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC),
                       reinterpret_cast<LPARAM>(reflecting.m_hWnd));
    EXPECT_EQ(reflecting.colourKind, 6u); // CTLCOLOR_STATIC
    // A control without its own answer gets the parent's default colours.
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.m_hDC),
                                 reinterpret_cast<LPARAM>(plain.m_hWnd)),
              reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW)));
    // A MEASUREITEMSTRUCT holds no window handle, so the child is found by the id in wParam: 1
    // leads to the reflecting edit, 2 to the plain one.
    MEASUREITEMSTRUCT measure{};
    EXPECT_EQ(parent.SendMessage(WM_MEASUREITEM, 1, reinterpret_cast<LPARAM>(&measure)), TRUE);
    EXPECT_EQ(reflecting.measured, std::vector<UINT>{1});
    EXPECT_EQ(parent.measures, 0); // the control answered it, and its answer stands
    parent.SendMessage(WM_MEASUREITEM, 2, reinterpret_cast<LPARAM>(&measure));
    EXPECT_EQ(parent.measures, 1); // the plain edit leaves it to the parent
    ReflectingList list;
    list.Create(WS_VISIBLE | LVS_REPORT, r, &parent, 3);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 40);
    DialogActor(parent.m_hWnd).ClickColumn(3, 0);
    EXPECT_EQ(list.clicks, 1);
    EXPECT_EQ(parent.columns, 0);
    // The column notice built by hand, with the sender's handle, id and code filled in as the
    // control would do. Sending it directly shows the value returned, which the click through
    // DialogActor does not.
    NMLISTVIEW column{};
    column.hdr.hwndFrom = list.m_hWnd;
    column.hdr.idFrom = 3;
    column.hdr.code = LVN_COLUMNCLICK;
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 3, reinterpret_cast<LPARAM>(&column)), 7); // the control's answer
    // Destroying the parent takes its child windows with it, so the edits and the list need no
    // calls of their own.
    parent.DestroyWindow();
}

// The focus moves through the dialog's tab stops from code; the default button can be named.
TEST_F(UiTest, TheDialogMovesItsFocusAndNamesItsDefaultButton) {
    FormDialog dlg;
    // The script is only queued here and runs inside DoModal further down. It captures dlg by
    // reference, so dlg must live until DoModal has returned.
    ui.OnDialog([&](DialogActor& d) {
        dlg.GotoDlgCtrl(dlg.GetDlgItem(kEditCount));
        EXPECT_EQ(GetFocus(), d.Find(kEditCount));
        // Moves on from the control that has the focus now, so these steps depend on their order:
        // count to flag, then back to count.
        dlg.NextDlgCtrl();
        EXPECT_EQ(GetFocus(), d.Find(kCheckFlag));
        dlg.PrevDlgCtrl();
        EXPECT_EQ(GetFocus(), d.Find(kEditCount));
        // A null control is accepted and leaves the focus where it was.
        dlg.GotoDlgCtrl(nullptr);
        EXPECT_EQ(GetFocus(), d.Find(kEditCount));
        // The answer packs two halves: the button's id in the low word and the mark DC_HASDEFID
        // (0x534B) in the high word. For IDOK, which is 1, that makes 0x534B0001.
        EXPECT_EQ(dlg.GetDefID(), static_cast<DWORD>(MAKELONG(IDOK, DC_HASDEFID)));
        dlg.SetDefID(kButtonAction);
        EXPECT_EQ(dlg.GetDefID(), static_cast<DWORD>(MAKELONG(kButtonAction, DC_HASDEFID)));
        d.Enter(); // presses the new default button: Action
        // Enter pressed the Action button, whose handler only records an event. Had OK still been
        // the default, the dialog would have ended here.
        EXPECT_TRUE(d.IsOpen());
        d.Click(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_NE(std::find(dlg.events.begin(), dlg.events.end(), "action"), dlg.events.end());
    // A default-constructed CDialog has no template, so InitModalIndirect has to supply one before
    // DoModal. A null template is refused with FALSE, and the object can still take a proper one
    // afterwards.
    CDialog indirect;
    EXPECT_FALSE(indirect.InitModalIndirect(nullptr));
    EXPECT_TRUE(indirect.InitModalIndirect(platform::FindDialogTemplate(GetModuleHandleA(nullptr), kFormDialog)));
    ui.OnDialog([](DialogActor& d) { d.Click(IDOK); });
    EXPECT_EQ(indirect.DoModal(), IDOK);
}

// Commands and notices find their entry by code and by id, a range taking both its ends; an
// entry that answers FALSE leaves the command to the window's default.
class Router : public CWnd {
public:
    // Handler calls in order, each written as the handler's kind and the id it received.
    std::vector<std::string> seen;
    // Makes the two handlers that return BOOL answer FALSE, that is, hand the message on as if
    // they had not taken it.
    BOOL passOn = FALSE;

protected:
    afx_msg void OnRange(UINT id) { seen.push_back("range" + std::to_string(id)); }
    afx_msg void OnControlRange(UINT id) { seen.push_back("control" + std::to_string(id)); }
    // Records the call before it answers, so a command that is passed on still leaves "ex300" in
    // seen. The BOOL result, not the mere call, decides whether the command counts as handled.
    afx_msg BOOL OnEx(UINT id) {
        seen.push_back("ex" + std::to_string(id));
        return !passOn;
    }
    // Has no BOOL result, so a match counts as handled. The 4 is the sender's answer and tells a
    // routed notice from the 0 of an unrouted one.
    afx_msg void OnNotifyRange(UINT id, NMHDR*, LRESULT* result) {
        seen.push_back("notify" + std::to_string(id));
        *result = 4;
    }
    afx_msg BOOL OnNotifyEx(UINT id, NMHDR*, LRESULT*) {
        seen.push_back("notifyex" + std::to_string(id));
        return !passOn;
    }
    DECLARE_MESSAGE_MAP()
};
// The ranges are 100 to 102, 200 to 201 and 400 to 401. The tests probe one id below and one above
// each range, so widening a range here changes the expected list.
BEGIN_MESSAGE_MAP(Router, CWnd)
ON_COMMAND_RANGE(100, 102, OnRange)
ON_CONTROL_RANGE(EN_CHANGE, 200, 201, OnControlRange)
ON_COMMAND_EX(300, OnEx)
ON_NOTIFY_RANGE(NM_CLICK, 400, 401, OnNotifyRange)
ON_NOTIFY_EX(NM_DBLCLK, 500, OnNotifyEx)
END_MESSAGE_MAP()

TEST_F(UiTest, CommandsAndNoticesFindTheirEntryByCodeAndId) {
    Router router;
    router.CreateEx(0, "ZorRouter", "r", WS_POPUP, RECT{0, 0, 5, 5}, nullptr, 0);
    // Code 0 marks a menu command. The ids 99 and 103 lie just outside the range and must leave no
    // trace, while its two ends, 100 and 102, are recorded.
    for (UINT id : {99u, 100u, 102u, 103u})
        router.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0));
    for (UINT id : {199u, 200u, 201u, 202u})
        router.SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_CHANGE));
    // Id 200 is inside the control range, but EN_UPDATE is not the code of that entry, so nothing
    // is added to seen.
    router.SendMessage(WM_COMMAND, MAKEWPARAM(200, EN_UPDATE)); // another code
    EXPECT_EQ(router.SendMessage(WM_COMMAND, MAKEWPARAM(300, 0)), 1);
    router.passOn = TRUE;
    // The handler runs here too, but its FALSE turns the answer of the same command from 1 into 0.
    EXPECT_EQ(router.SendMessage(WM_COMMAND, MAKEWPARAM(300, 0)), 0);
    router.passOn = FALSE;
    NMHDR h{};
    // The id stands both in wParam and in the header, and the two are kept equal, as a real
    // control would send them.
    for (UINT id : {399u, 400u, 401u, 402u}) {
        h.idFrom = id;
        h.code = NM_CLICK;
        LRESULT r = router.SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&h));
        EXPECT_EQ(r, id == 400u || id == 401u ? 4 : 0) << id;
    }
    h.idFrom = 500;
    h.code = NM_DBLCLK;
    router.SendMessage(WM_NOTIFY, 500, reinterpret_cast<LPARAM>(&h));
    // Nine entries in sending order. "ex300" appears twice because the call that was passed on is
    // recorded as well.
    EXPECT_EQ(router.seen, (std::vector<std::string>{"range100", "range102", "control200", "control201", "ex300",
                                                     "ex300", "notify400", "notify401", "notifyex500"}));
    router.DestroyWindow();
}

// A template's units follow its own font; a control marked hidden starts hidden, its extended
// style kept; a modeless dialog shows itself when its template says so, and the first tab stop
// has the focus unless the dialog's start says otherwise.
TEST_F(UiTest, ATemplatesFontPlacesAndShowsItsControls) {
    // The columns are class, text, id, style, then left, top, width and height in dialog units,
    // and last the extended style. The first row thus reaches from 8 to 48 across and from 16 to
    // 24 down.
    static const platform::ResControl controls[] = {
        {"Edit", "", 1, WS_TABSTOP, 8, 16, 40, 8, WS_EX_CLIENTEDGE},
        {"Button", "Hidden", 2, ZOR_RES_HIDDEN, 0, 0, 10, 10},
    };
    platform::ResDialog shown{900, "Indirect", WS_POPUP | WS_VISIBLE | WS_CAPTION, 4, 8, 100, 50, "Arial", 10,
                              controls};
    CDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(&shown));
    EXPECT_TRUE(dlg.IsWindowVisible());
    LOGFONT lf{};
    dlg.GetFont()->GetLogFont(&lf);
    // 10 points at 96 pixels to the inch and 72 points to the inch are 10 * 96 / 72 = 13.3,
    // rounded to 13. The minus sign asks for that character height instead of a cell height.
    EXPECT_EQ(lf.lfHeight, -13); // 10 points
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height. The base comes from the dialog's own font, so the expected rectangles below
    // hold for whatever metrics that font has.
    SIZE base = platform::DialogBaseUnits(static_cast<HFONT>(dlg.GetFont()->m_hObject));
    CRect r;
    dlg.GetWindowRect(&r);
    // The right and bottom edges are position plus size: 4 + 100 = 104 and 8 + 50 = 58. Since the
    // origin, 4 and 8, is a whole multiple of the divisors, it makes no difference whether edge or
    // size is rounded.
    EXPECT_EQ(r, CRect(MulDiv(4, base.cx, 4), MulDiv(8, base.cy, 8), MulDiv(104, base.cx, 4), MulDiv(58, base.cy, 8)));
    CWnd* edit = dlg.GetDlgItem(1);
    edit->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, while the template places controls relative to the
    // dialog's client area.
    dlg.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(MulDiv(8, base.cx, 4), MulDiv(16, base.cy, 8), MulDiv(48, base.cx, 4), MulDiv(24, base.cy, 8)));
    EXPECT_EQ(edit->GetExStyle(), static_cast<DWORD>(WS_EX_CLIENTEDGE));
    EXPECT_EQ(edit->GetFont()->m_hObject, dlg.GetFont()->m_hObject);
    // The edit is the only visible control with WS_TABSTOP, so the default focus can only go
    // there.
    EXPECT_EQ(GetFocus(), edit->m_hWnd);
    CWnd* hidden = dlg.GetDlgItem(2);
    EXPECT_FALSE(hidden->IsWindowVisible());
    // The mark for a hidden control must take effect as invisibility alone and must not leave the
    // minimized bit in the window's style.
    EXPECT_FALSE(hidden->GetStyle() & WS_MINIMIZE);
    dlg.DestroyWindow();

    // Returning FALSE from OnInitDialog tells the dialog code not to set the focus. The focus is
    // cleared before this dialog is made, so any focus set by the start would show up.
    struct KeepsFocus : CDialog {
        BOOL OnInitDialog() override {
            CDialog::OnInitDialog();
            return FALSE; // the dialog placed the focus itself
        }
    } quiet;
    // Works on a copy, which the cases at the end of the test reuse; shown itself keeps its
    // WS_VISIBLE.
    platform::ResDialog hiddenTemplate = shown;
    hiddenTemplate.style &= ~static_cast<DWORD>(WS_VISIBLE);
    SetFocus(nullptr);
    ASSERT_TRUE(quiet.CreateIndirect(&hiddenTemplate));
    EXPECT_FALSE(quiet.IsWindowVisible());
    EXPECT_EQ(GetFocus(), nullptr);
    quiet.DestroyWindow();

    // Points become pixels at 96 to the inch; a template without a font has the 8-point default.
    struct Case {
        const char* face;
        WORD points;
        LONG height;
        const char* faceUsed;
    };
    // 36 points give 36 * 96 / 72 = 48 pixels. Without a face the 36 is ignored and the default 8
    // points are used: 8 * 96 / 72 = 10.7, rounded to 11.
    const Case cases[] = {{"Arial", 36, -48, "Arial"}, {nullptr, 36, -11, "MS Sans Serif"}};
    for (const Case& k : cases) {
        platform::ResDialog sized = hiddenTemplate;
        sized.fontFace = k.face;
        sized.pointSize = k.points;
        CDialog plain;
        ASSERT_TRUE(plain.CreateIndirect(&sized));
        plain.GetFont()->GetLogFont(&lf);
        EXPECT_EQ(lf.lfHeight, k.height) << k.faceUsed;
        EXPECT_STREQ(lf.lfFaceName, k.faceUsed);
        plain.DestroyWindow();
    }
}

TEST_F(UiTest, DialogsNamedByATemplateNumberOrAName) {
    CDialog byNumber(MAKEINTRESOURCE(kFormDialog));
    ui.OnDialog(kFormDialog, [](DialogActor& d) { d.Click(IDCANCEL); });
    EXPECT_EQ(byNumber.DoModal(), IDCANCEL);
    CDialog byName("FORM");
    // -1 means the dialog could not be made at all, which is different from a dialog ended by one
    // of its buttons.
    EXPECT_EQ(byName.DoModal(), -1); // named templates are not kept
    CDialog modeless;
    // The modeless counterpart reports the same failure as FALSE. The object holds no window
    // afterwards, so the next line can call Create on it again.
    EXPECT_FALSE(modeless.Create("FORM"));
    ASSERT_TRUE(modeless.Create(MAKEINTRESOURCE(kFormDialog)));
    EXPECT_NE(modeless.GetDlgItem(kEditName), nullptr);
    modeless.DestroyWindow();
}

// A script that names a dialog waits for that dialog: one that opens before it takes the first
// script for any dialog, not the one named for another.
TEST_F(UiTest, AScriptWaitsForTheDialogItNames) {
    // Collects which script ran, with 0 standing for the script that names no dialog.
    std::vector<UINT> order;
    // The named script is queued first although its dialog opens second. If scripts were simply
    // taken in queue order, it would be spent on the page, and order would begin with kFormDialog.
    ui.OnDialog(kFormDialog, [&](DialogActor& d) {
          order.push_back(kFormDialog);
          d.Close();
      }).OnDialog([&](DialogActor& d) {
        order.push_back(0);
        d.Close();
    });
    CDialog page(kPageA);
    page.DoModal();
    CDialog form(kFormDialog);
    form.DoModal();
    EXPECT_EQ(order, (std::vector<UINT>{0, kFormDialog}));
    EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
    // Both scripts were used, so neither was dropped or left waiting for a dialog that did not
    // come.
    EXPECT_EQ(0u, ui.PendingScripts());
}

// The longest text allowed is handed to the control it limits: a combo box takes it as
// CB_LIMITTEXT, an edit as EM_LIMITTEXT.
class LimitedComboDialog : public CDialog {
public:
    LimitedComboDialog() : CDialog(kFormDialog) {}
    // Records limit messages on their way to the real control. Both messages are caught, so the
    // wrong one for a combo box, EM_LIMITTEXT, would appear in the list instead of passing
    // unnoticed.
    class Combo : public CComboBox {
    public:
        std::vector<std::pair<UINT, WPARAM>> limits;
        LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
            if (msg == CB_LIMITTEXT || msg == EM_LIMITTEXT) limits.emplace_back(msg, w);
            return CComboBox::WindowProc(msg, w, l);
        }
    } combo;
    CString kind = "Beta";

protected:
    // DDX_Control has to come first, because it routes the control's messages through combo's
    // WindowProc. If the limit were set before that, it would reach the control without being
    // recorded. DDV_MaxChars then applies to the combo because DDX_CBString exchanged it last.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, kComboKind, combo);
        DDX_CBString(dx, kComboKind, kind);
        DDV_MaxChars(dx, kind, 5);
    }
};

TEST_F(UiTest, TheLongestTextOfAComboBoxLimitsIt) {
    LimitedComboDialog dlg;
    ui.OnDialog(kFormDialog, [](DialogActor& d) { d.Click(IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Exactly one entry is expected: the loading exchange sends the limit, and Cancel ends the
    // dialog without a saving exchange.
    EXPECT_EQ((std::vector<std::pair<UINT, WPARAM>>{{CB_LIMITTEXT, 5}}), dlg.combo.limits);
}

TEST_F(UiTest, DataExchangeLoadsControlsAndSavesThemOnOk) {
    FormDialog dlg;
    // The first half reads what the loading exchange put into the controls; the second half
    // changes each field to a value other than its default, so the checks after DoModal cannot be
    // met by members that were left alone.
    ui.OnDialog(kFormDialog, [&](DialogActor& d) {
        EXPECT_EQ(d.Text(kEditName), "first");
        EXPECT_EQ(d.Text(kEditCount), "3");
        EXPECT_EQ(d.Control(kCheckFlag)->SendMessage(BM_GETCHECK), BST_CHECKED);
        // The member radio starts at 1, which counts from zero and so means the second button.
        EXPECT_EQ(d.Control(kRadioSecond)->SendMessage(BM_GETCHECK), BST_CHECKED);
        EXPECT_EQ(d.Text(kComboKind), "Beta");
        d.Type(kEditName, "second").Type(kEditCount, "7").Check(kCheckFlag, 0).Click(kRadioThird);
        // Picked in lower case and saved as "Gamma": the choice ignores case, and the member
        // receives the item's own spelling.
        d.Pick(kComboKind, "gamma").PickIndex(kListItems, 0).Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.name, "second");
    EXPECT_EQ(dlg.count, 7);
    EXPECT_EQ(dlg.flag, 0);
    EXPECT_EQ(dlg.radio, 2);
    EXPECT_EQ(dlg.kind, "Gamma");
    EXPECT_EQ(dlg.item, 0);
    // Picking in the combo also sends its selection notice, so the handler in the message map runs
    // as it would for a person's choice.
    EXPECT_NE(std::find(dlg.events.begin(), dlg.events.end(), "kind"), dlg.events.end());
}

TEST_F(UiTest, FailedValidationWarnsAndKeepsTheDialogOpenWithTheFocusInTheField) {
    struct Case {
        const char* count;
        const char* message;
    };
    // The first two texts fail in DDX_Text because they are not whole numbers; digits followed by
    // letters are refused, not cut. "11" is read well and fails only in the range check, hence the
    // other message.
    const Case cases[] = {
        {"abc", "Please enter an integer."},
        {"12x", "Please enter an integer."},
        {"11", "Please enter an integer between 1 and 10."},
    };
    for (const Case& k : cases) {
        FormDialog dlg;
        // A driver of its own for each case, so that its box log and error list start empty and
        // the counts below concern this case alone.
        platform::ScriptedUiDriver local;
        local.OnDialog([&](DialogActor& d) {
            d.Type(kEditCount, k.count).Click(IDOK);
            ASSERT_TRUE(d.IsOpen());
            EXPECT_EQ(GetFocus(), d.Find(kEditCount));
            // After a refusal the whole text is selected, from 0 to its length, for instance 0 to
            // 3 for "abc", so that the person can type over it.
            DWORD start = 0, end = 0;
            SendMessageA(d.Find(kEditCount), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, std::string(k.count).size());
            // A valid number lets the second OK through. Without it the dialog would still be open
            // when the script ends.
            d.Type(kEditCount, "4").Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK) << k.count;
        EXPECT_EQ(dlg.count, 4);
        ASSERT_EQ(local.Boxes().size(), 1u) << k.count;
        EXPECT_EQ(local.Boxes()[0].text, k.message);
        EXPECT_EQ(local.Boxes()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_TRUE(local.Errors().empty());
    }
}

// A saving exchange of one field: whether the text is taken, and the value it gives.
template <class T> bool SavedField(CWnd& form, const char* text, T& value) {
    // The helper uses the same field for every type T, so the text is written anew before each
    // exchange.
    form.GetDlgItem(kEditCount)->SetWindowText(text);
    CDataExchange dx(&form, TRUE);
    try {
        DDX_Text(&dx, kEditCount, value);
        return true;
    } catch (CUserException* e) {
        // These exceptions are thrown as pointers and released by their own Delete; the handler
        // that stops one has to do it.
        e->Delete();
        return false;
    }
}

TEST_F(UiTest, NumberFieldsTakeExactlyTheRangeOfTheirType) {
    // A bare CWnd of the system's dialog class is enough here, as the exchange functions need just
    // a parent window and a control id, not a CDialog.
    CWnd form;
    ASSERT_TRUE(form.CreateEx(0, "#32770", "form", WS_POPUP, RECT{0, 0, 200, 100}, nullptr, 0));
    CEdit field;
    ASSERT_TRUE(field.Create(WS_VISIBLE | WS_TABSTOP, RECT{0, 0, 100, 20}, &form, kEditCount));
    // Each row gives a text and which types take it. The rows sit on both sides of each type's
    // ends, such as 32767 and 32768 for short. long is held to the 32-bit range, so 2147483648 is
    // refused for it, and UINT refuses any minus sign, even that of " -0".
    const struct {
        const char* text;
        bool asShort, asInt, asLong, asUint, asByte;
    } cases[] = {
        {"32767", true, true, true, true, false},
        {"32768", false, true, true, true, false},
        {"-32768", true, true, true, false, false},
        {"-32769", false, true, true, false, false},
        {"255", true, true, true, true, true},
        {"256", true, true, true, true, false},
        {"2147483647", false, true, true, true, false},
        {"2147483648", false, false, false, true, false},
        {"-2147483648", false, true, true, false, false},
        {"-2147483649", false, false, false, false, false},
        {"4294967295", false, false, false, true, false},
        {"4294967296", false, false, false, false, false},
        {"-1", true, true, true, false, false},
        {"", false, false, false, false, false},
        {" -0", true, true, true, false, false}, // a sign after blanks is still a sign
        {" \t", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        short s = 0;
        int i = 0;
        long l = 0;
        UINT u = 0;
        BYTE b = 0;
        EXPECT_EQ(c.asShort, SavedField(form, c.text, s)) << c.text;
        EXPECT_EQ(c.asInt, SavedField(form, c.text, i)) << c.text;
        EXPECT_EQ(c.asLong, SavedField(form, c.text, l)) << c.text;
        EXPECT_EQ(c.asUint, SavedField(form, c.text, u)) << c.text;
        EXPECT_EQ(c.asByte, SavedField(form, c.text, b)) << c.text;
        if (c.asShort) {
            // The conversion is done only for accepted texts, because std::stoll throws on the
            // empty and blank rows.
            EXPECT_EQ(std::stoll(c.text), s) << c.text;
        }
        if (c.asUint) {
            // Compared without a sign, since 4294967295 is taken by UINT although the signed types
            // refuse it.
            EXPECT_EQ(std::stoull(c.text), u) << c.text;
        }
    }
    // Loading writes the value into the field.
    {
        // With FALSE the same DDX_Text calls copy from the variable into the control.
        CDataExchange load(&form, FALSE);
        CString text;
        UINT count = 42;
        DDX_Text(&load, kEditCount, count);
        field.GetWindowText(text);
        EXPECT_EQ(CString("42"), text);
        double half = 0.5;
        DDX_Text(&load, kEditCount, half);
        field.GetWindowText(text);
        EXPECT_EQ(CString("0.5"), text);
        // A failure while loading throws but sends the focus nowhere.
        ::SetFocus(form.m_hWnd);
        bool thrown = false;
        try {
            load.Fail();
        } catch (CUserException* e) {
            // The local flag is needed because the catch alone would not show whether Fail threw.
            e->Delete();
            thrown = true;
        }
        EXPECT_TRUE(thrown);
        EXPECT_EQ(::GetFocus(), form.m_hWnd);
    }
    // Decimal fractions, with blanks before them.
    double fraction = 0;
    EXPECT_TRUE(SavedField(form, " 2.5", fraction));
    EXPECT_EQ(2.5, fraction);
    // Blanks after a number are allowed too.
    int whole = 0;
    EXPECT_TRUE(SavedField(form, "7 \t", whole));
    EXPECT_EQ(whole, 7);
    UINT unsignedWhole = 0;
    EXPECT_TRUE(SavedField(form, "8\t ", unsignedWhole));
    EXPECT_EQ(unsignedWhole, 8u);
    double trailing = 0;
    EXPECT_TRUE(SavedField(form, "1.5 ", trailing));
    EXPECT_EQ(1.5, trailing);
    EXPECT_FALSE(SavedField(form, "x", fraction));
    EXPECT_FALSE(SavedField(form, "", fraction));
    EXPECT_FALSE(SavedField(form, " \t", fraction));
    // The three refusals before this left the variable at the 2.5 read earlier: a text that is not
    // taken does not disturb the old value.
    EXPECT_EQ(2.5, fraction);
    // The ends of a range lie inside it.
    auto refuses = [&](auto check) {
        // The range checks refuse only while saving, hence TRUE. No DDX call precedes the check
        // here, so PrepareEditCtrl names the field to which a failure returns the focus.
        CDataExchange dx(&form, TRUE);
        dx.PrepareEditCtrl(kEditCount);
        try {
            check(&dx);
        } catch (CUserException* e) {
            e->Delete();
            return true;
        }
        return false;
    };
    // The refused texts above have already logged boxes, so the ones to come are counted from this
    // point.
    const size_t before = ui.Boxes().size();
    for (DWORD value : {0u, 1u, 10u, 11u}) {
        // 0 and 11 lie just outside 1 to 10, while 1 and 10 are its ends and must pass.
        const bool out = value == 0u || value == 11u;
        EXPECT_EQ(out, refuses([&](CDataExchange* dx) { DDV_MinMaxDWord(dx, value, 1, 10); })) << value;
        EXPECT_EQ(out, refuses([&](CDataExchange* dx) { DDV_MinMaxByte(dx, BYTE(value), 1, 10); })) << value;
        EXPECT_EQ(out, refuses([&](CDataExchange* dx) { DDV_MinMaxUInt(dx, value, 1, 10); })) << value;
        // Moved down by 5, the four values become -5, -4, 5 and 6, so the signed checks are tried
        // at a negative lower end too.
        EXPECT_EQ(out, refuses([&](CDataExchange* dx) { DDV_MinMaxInt(dx, int(value) - 5, -4, 5); })) << value;
        EXPECT_EQ(out, refuses([&](CDataExchange* dx) { DDV_MinMaxLong(dx, long(value) - 5, -4, 5); })) << value;
        // Halved, the values are 0, 0.5, 5 and 5.5, which puts the same four cases around a range
        // with a fraction.
        EXPECT_EQ(out, refuses([&](CDataExchange* dx) { DDV_MinMaxDouble(dx, value / 2.0, 0.5, 5); })) << value;
    }
    // Two refused values times six checks make 12 boxes; the accepted values show none.
    ASSERT_EQ(ui.Boxes().size() - before, 12u);
    EXPECT_EQ(ui.Boxes()[before].text, "Please enter an integer between 1 and 10.");
    // The boxes follow the order of the checks for the value 0: DWord, Byte, UInt, Int, Long,
    // Double. Offsets 3 and 4 are therefore the signed ones and 5 the double; reordering the loop
    // body means changing these offsets.
    EXPECT_EQ(ui.Boxes()[before + 3].text, "Please enter an integer between -4 and 5.");
    EXPECT_EQ(ui.Boxes()[before + 4].text, "Please enter an integer between -4 and 5.");
    EXPECT_EQ(ui.Boxes()[before + 5].text, "Please enter a number between 0.5 and 5.");
    for (const auto& box : ui.Boxes()) EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    field.DestroyWindow();
    form.DestroyWindow();
}

// Combo boxes and list boxes exchange their selection by index or by text; a text a drop-down
// list does not hold leaves it unselected, while a drop-down's edit takes it.
TEST_F(UiTest, ListsAndCombosExchangeIndexesAndTexts) {
    CWnd form;
    ASSERT_TRUE(form.CreateEx(0, "#32770", "form", WS_POPUP, RECT{0, 0, 200, 100}, nullptr, 0));
    RECT r{0, 0, 100, 20};
    CComboBox dropList, dropDown;
    dropList.Create(WS_VISIBLE | CBS_DROPDOWNLIST, r, &form, 1);
    dropDown.Create(WS_VISIBLE | CBS_DROPDOWN, r, &form, 2);
    CListBox list;
    list.Create(WS_VISIBLE, r, &form, 3);
    CEdit edit;
    edit.Create(WS_VISIBLE, r, &form, 4);
    // Added in alphabetical order, so the indexes 0, 1 and 2 hold whether or not a control sorts
    // its items. "beta" is also the start of "betamax", which is what separates the prefix search
    // from the exact one.
    for (const char* t : {"alpha", "beta", "betamax"}) {
        dropList.AddString(t);
        dropDown.AddString(t);
        list.AddString(t);
    }
    // Runs one exchange call in the chosen direction with a fresh CDataExchange, so no state is
    // carried from one call to the next.
    auto exchange = [&](bool save, auto&& what) {
        CDataExchange dx(&form, save ? TRUE : FALSE);
        what(&dx);
    };
    int index = 2;
    exchange(false, [&](CDataExchange* dx) { DDX_CBIndex(dx, 1, index); });
    EXPECT_EQ(dropList.GetCurSel(), 2);
    dropList.SetCurSel(1);
    exchange(true, [&](CDataExchange* dx) { DDX_CBIndex(dx, 1, index); });
    EXPECT_EQ(index, 1);
    // By text: a prefix finds the first item it starts, the exact form only the whole text.
    CString text = "BETA";
    // The exact search ignores case but wants the whole text: "BETA" finds "beta" at 1.
    exchange(false, [&](CDataExchange* dx) { DDX_CBStringExact(dx, 1, text); });
    EXPECT_EQ(dropList.GetCurSel(), 1);
    text = "betam";
    exchange(false, [&](CDataExchange* dx) { DDX_CBString(dx, 1, text); });
    EXPECT_EQ(dropList.GetCurSel(), 2);
    exchange(false, [&](CDataExchange* dx) { DDX_CBStringExact(dx, 1, text); });
    EXPECT_EQ(dropList.GetCurSel(), 2); // not found: the list keeps its selection
    // Saving replaces the shortened "betam" with the full text of the selected item.
    exchange(true, [&](CDataExchange* dx) { DDX_CBString(dx, 1, text); });
    EXPECT_EQ(text, "betamax");
    // With nothing selected, saving gives an empty string and does not leave the previous
    // "betamax" in the variable.
    dropList.SetCurSel(-1);
    exchange(true, [&](CDataExchange* dx) { DDX_CBString(dx, 1, text); });
    EXPECT_EQ(text, "");
    dropList.SetCurSel(0);
    dropList.DeleteString(0); // the selection goes with its item, and so does its text
    exchange(true, [&](CDataExchange* dx) { DDX_CBString(dx, 1, text); });
    EXPECT_EQ(text, "");
    CString left;
    dropList.GetWindowText(left);
    EXPECT_EQ(left, "");
    text = "gamma";
    exchange(false, [&](CDataExchange* dx) { DDX_CBString(dx, 2, text); });
    // "gamma" is no item of the drop-down, so no index is selected, yet its edit part shows the
    // text.
    EXPECT_EQ(dropDown.GetCurSel(), CB_ERR);
    CString shown;
    dropDown.GetWindowText(shown);
    EXPECT_EQ(shown, "gamma");
    EXPECT_TRUE(::SetWindowTextA(dropDown.m_hWnd, "typed"));
    exchange(true, [&](CDataExchange* dx) { DDX_CBString(dx, 2, text); });
    EXPECT_EQ(text, "typed");
    // List boxes by text.
    text = "al";
    // As with the combo, a prefix is enough: "al" selects "alpha" at index 0.
    exchange(false, [&](CDataExchange* dx) { DDX_LBString(dx, 3, text); });
    EXPECT_EQ(list.GetCurSel(), 0);
    list.SetCurSel(2);
    exchange(true, [&](CDataExchange* dx) { DDX_LBString(dx, 3, text); });
    EXPECT_EQ(text, "betamax");
    list.SetCurSel(-1);
    exchange(true, [&](CDataExchange* dx) { DDX_LBString(dx, 3, text); });
    EXPECT_EQ(text, "");
    // A character buffer, cut to its size.
    char buffer[5] = "abcd";
    exchange(false, [&](CDataExchange* dx) { DDX_Text(dx, 4, buffer, sizeof buffer); });
    edit.GetWindowText(shown);
    EXPECT_EQ(shown, "abcd");
    edit.SetWindowText("longer text");
    // The size passed includes the terminating null, so 5 bytes hold "long" and the rest of
    // "longer text" is dropped.
    exchange(true, [&](CDataExchange* dx) { DDX_Text(dx, 4, buffer, sizeof buffer); });
    EXPECT_STREQ(buffer, "long");
    // A control is attached to its wrapper once.
    CEdit wrapper;
    exchange(false, [&](CDataExchange* dx) { DDX_Control(dx, 4, wrapper); });
    EXPECT_EQ(wrapper.m_hWnd, edit.m_hWnd);
    // The wrapper already has a window, so this exchange leaves it on control 4, even though
    // another id is asked for. This is why the same DoDataExchange can run again on each load and
    // save.
    exchange(false, [&](CDataExchange* dx) { DDX_Control(dx, 1, wrapper); });
    EXPECT_EQ(wrapper.m_hWnd, edit.m_hWnd);
    // Lets go of the window before the form destroys it, since edit and wrapper both refer to the
    // same one.
    wrapper.UnsubclassWindow();
    form.DestroyWindow();
}

// A dialog item's number takes a minus sign only when a signed number is asked for.
TEST_F(UiTest, DialogItemNumbersTakeASignOnlyWhenSigned) {
    CWnd form;
    ASSERT_TRUE(form.CreateEx(0, "#32770", "form", WS_POPUP, RECT{0, 0, 200, 100}, nullptr, 0));
    CEdit field;
    ASSERT_TRUE(field.Create(WS_VISIBLE | WS_TABSTOP, RECT{0, 0, 100, 20}, &form, kEditCount));
    // The columns are text, whether a sign is allowed, whether the conversion succeeds, and the
    // value. "/" and ":" are the characters just before '0' and just after '9', so they catch a
    // digit test that is one too wide. 4294967295 is listed as -1 because results are compared as
    // int.
    const struct {
        const char* text;
        BOOL isSigned;
        BOOL translated;
        int value;
    } cases[] = {
        {"42", TRUE, TRUE, 42},   {" 42 ", FALSE, TRUE, 42}, {"-42", TRUE, TRUE, -42},
        {"-42", FALSE, FALSE, 0}, {"-", TRUE, FALSE, 0},     {"4-2", TRUE, FALSE, 0},
        {"0", FALSE, TRUE, 0},    {"\t9\t", TRUE, TRUE, 9},    {"/", FALSE, FALSE, 0},
        {":", FALSE, FALSE, 0},   {"", FALSE, FALSE, 0},
        {"4294967295", FALSE, TRUE, -1}, {"4294967296", FALSE, FALSE, 0},
        {"2147483647", TRUE, TRUE, 2147483647}, {"2147483648", TRUE, FALSE, 0},
        {"-2147483648", TRUE, TRUE, -2147483647 - 1}, {"-2147483649", TRUE, FALSE, 0},
    };
    for (const auto& c : cases) {
        field.SetWindowText(c.text);
        // Starts as the opposite of what is expected, so a call that does not write the flag fails
        // the check.
        BOOL translated = !c.translated;
        UINT value = GetDlgItemInt(form.m_hWnd, kEditCount, &translated, c.isSigned);
        EXPECT_EQ(c.translated, translated) << c.text << " " << c.isSigned;
        EXPECT_EQ(c.value, static_cast<int>(value)) << c.text << " " << c.isSigned;
    }
    BOOL translated = TRUE;
    // For a missing item the call returns 0 and clears the flag. The flag is needed to tell this
    // from a field that really holds 0.
    EXPECT_EQ(GetDlgItemInt(form.m_hWnd, 4242, &translated, FALSE), 0u); // no such item
    EXPECT_FALSE(translated);
    field.DestroyWindow();
    form.DestroyWindow();
}

// A radio group ends at the next button that starts a group, even when the group has one button.
TEST_F(UiTest, ARadioGroupOfOneButtonEndsAtTheNextGroup) {
    CWnd form;
    ASSERT_TRUE(form.CreateEx(0, "#32770", "form", WS_POPUP, RECT{0, 0, 200, 100}, nullptr, 0));
    // The first two buttons carry WS_GROUP, so the groups are {alone} and {next, last}.
    CButton alone, next, last;
    ASSERT_TRUE(alone.Create("alone", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, RECT{0, 0, 50, 10}, &form,
                             kRadioFirst));
    ASSERT_TRUE(next.Create("next", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, RECT{0, 10, 50, 20}, &form,
                            kRadioSecond));
    ASSERT_TRUE(last.Create("last", WS_VISIBLE | BS_AUTORADIOBUTTON, RECT{0, 20, 50, 30}, &form, kRadioThird));
    next.SetCheck(BST_CHECKED);
    // Neither an index of this group nor -1, so the result below must have been written by the
    // exchange.
    int value = 5;
    {
        CDataExchange save(&form, TRUE);
        DDX_Radio(&save, kRadioFirst, value);
    }
    EXPECT_EQ(-1, value); // the checked button belongs to the next group
    alone.SetCheck(BST_CHECKED);
    {
        CDataExchange save(&form, TRUE);
        // The button called next is still checked at this point, but the search stops before it
        // and reports index 0 for alone.
        DDX_Radio(&save, kRadioFirst, value);
    }
    EXPECT_EQ(0, value);
    // Loading index 1 of the one-button group checks nothing of the next group.
    next.SetCheck(BST_UNCHECKED);
    // One past the end of the group: an exchange that ran on would check next.
    value = 1;
    {
        CDataExchange load(&form, FALSE);
        DDX_Radio(&load, kRadioFirst, value);
    }
    EXPECT_EQ(BST_UNCHECKED, next.GetCheck());
    // Index 1 does not match alone, which has index 0, so loading also clears the check it had.
    EXPECT_EQ(BST_UNCHECKED, alone.GetCheck());
    // The casts give the braced list one element type, which the loop needs to deduce it. The form
    // comes last, after its children.
    for (CWnd* w : {static_cast<CWnd*>(&alone), static_cast<CWnd*>(&next), static_cast<CWnd*>(&last), &form})
        w->DestroyWindow();
}

// A radio group's index counts its radio buttons only, of either kind; other controls between
// them are passed over and keep their state.
TEST_F(UiTest, ARadioGroupCountsOnlyItsRadioButtons) {
    CWnd form;
    ASSERT_TRUE(form.CreateEx(0, "#32770", "form", WS_POPUP, RECT{0, 0, 200, 100}, nullptr, 0));
    // The two radio buttons are of different kinds, with a check box and a label between them, all
    // inside the group that plain opens.
    CButton plain, box, automatic;
    CStatic label;
    ASSERT_TRUE(plain.Create("plain", WS_VISIBLE | WS_GROUP | BS_RADIOBUTTON, RECT{0, 0, 50, 10}, &form,
                             kRadioFirst));
    // The check box carries the id kRadioSecond, so an exchange that counted ids instead of radio
    // buttons would take it for index 1.
    ASSERT_TRUE(box.Create("box", WS_VISIBLE | BS_AUTOCHECKBOX, RECT{0, 10, 50, 20}, &form, kRadioSecond));
    ASSERT_TRUE(label.Create("label", WS_VISIBLE, RECT{0, 20, 50, 30}, &form));
    EXPECT_EQ(label.GetDlgCtrlID(), 0xFFFF); // a label made without a number has the static one
    ASSERT_TRUE(automatic.Create("auto", WS_VISIBLE | BS_AUTORADIOBUTTON, RECT{0, 30, 50, 40}, &form,
                                 kRadioThird));
    box.SetCheck(BST_CHECKED);
    automatic.SetCheck(BST_CHECKED);
    int value = -1;
    {
        CDataExchange save(&form, TRUE);
        DDX_Radio(&save, kRadioFirst, value);
    }
    // plain counts as 0, the box and the label are skipped, and automatic becomes 1. Counting
    // every control would have given 3.
    EXPECT_EQ(1, value);
    value = 0;
    {
        CDataExchange load(&form, FALSE);
        DDX_Radio(&load, kRadioFirst, value);
    }
    EXPECT_EQ(BST_CHECKED, plain.GetCheck());
    // The box was checked before loading and still is: loading clears the other radio buttons but
    // leaves a check box in the group alone.
    EXPECT_EQ(BST_CHECKED, box.GetCheck());
    EXPECT_EQ(BST_UNCHECKED, automatic.GetCheck());
    for (CWnd* w : {static_cast<CWnd*>(&plain), static_cast<CWnd*>(&box), static_cast<CWnd*>(&label),
                    static_cast<CWnd*>(&automatic), &form})
        w->DestroyWindow();
}

TEST_F(UiTest, MaxCharsLimitsTheEditFieldAndAcceptsExactlyTheMaximum) {
    FormDialog dlg;
    ui.OnDialog([&](DialogActor& d) {
        // Eleven letters are typed and eight stay, because the loading exchange has already set
        // the limit in the edit.
        d.Type(kEditName, "abcdefghijk");
        EXPECT_EQ(d.Text(kEditName), "abcdefgh");
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.name, "abcdefgh");
    EXPECT_TRUE(ui.Boxes().empty());

    // A text set past the limit is refused when saved.
    FormDialog longer;
    ui.OnDialog([&](DialogActor& d) {
        // Setting the text from code is not held to the typing limit, so nine characters get in
        // and the check on saving has to refuse them.
        d.Control(kEditName)->SetWindowText("abcdefghi");
        d.Click(IDOK);
        EXPECT_TRUE(d.IsOpen());
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(longer.DoModal(), IDCANCEL);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Please enter no more than 8 characters.");
}

// A command's state comes from the update handler its target's map names for it.
class Updated : public CWnd {
protected:
    // Called without arguments, Enable turns the command on and SetCheck sets the mark to 1; the
    // test reads both from the CCmdUI afterwards.
    afx_msg void OnUpdateSave(CCmdUI* state) {
        state->Enable();
        state->SetCheck();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Updated, CWnd)
ON_UPDATE_COMMAND_UI(0xE103, OnUpdateSave)
END_MESSAGE_MAP()

TEST_F(UiTest, ACommandsStateComesFromItsUpdateHandler) {
    // No window is created for the target: finding an update handler needs just the object and its
    // message map.
    Updated target;
    CCmdUI save;
    save.m_nID = 0xE103;
    EXPECT_TRUE(save.DoUpdate(&target));
    EXPECT_TRUE(save.m_bHandled);
    EXPECT_TRUE(save.m_bEnabled);
    EXPECT_EQ(save.m_nCheck, 1);
    CCmdUI other;
    other.m_nID = 0xE104;
    // With no entry for 0xE104, DoUpdate answers FALSE and the command ends up disabled, with
    // m_nCheck at -1 since no handler set a mark.
    EXPECT_FALSE(other.DoUpdate(&target));
    EXPECT_FALSE(other.m_bHandled);
    EXPECT_FALSE(other.m_bEnabled);
    EXPECT_EQ(other.m_nCheck, -1);
}

TEST_F(UiTest, MessageMapsReachHandlersAndPostedMessagesArriveOnPump) {
    FormDialog dlg;
    ui.OnDialog([&](DialogActor& d) {
        // Drops "init" and whatever else was recorded while the dialog opened, so the list below
        // holds just the two steps that follow.
        dlg.events.clear();
        d.Click(kButtonAction).Type(kEditName, "x");
        EXPECT_EQ(dlg.events, (std::vector<std::string>{"action", "change"}));
        // A sent message is handled before SendMessage returns, hence the answer 5 at once. The
        // posted one waits in the queue, so "custom2" is still the last event until Pump runs.
        EXPECT_EQ(dlg.SendMessage(g_customMessage, 2), 5);
        dlg.PostMessage(g_customMessage, 3);
        EXPECT_EQ(dlg.events.back(), "custom2");
        d.Pump();
        EXPECT_EQ(dlg.events.back(), "custom3");
        d.Close();
    });
    // Closing by the close box ends the dialog with the cancel result.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Message names are compared without regard to case, so the other spelling gives back the same
    // number.
    EXPECT_EQ(g_customMessage, RegisterWindowMessageA("ZORTESTCUSTOM"));
    // Registered at the program's start, before any other: the first of the registered range.
    EXPECT_EQ(g_customMessage, 0xC000u);
}

TEST_F(UiTest, WorkerThreadMessagesReachTheDialogWhileTheScriptWaits) {
    FormDialog dlg;
    ui.OnDialog([&](DialogActor& d) {
        // SendMessage from another thread blocks until the dialog's thread handles the message.
        // The script therefore has to pump first and join afterwards; joining first would leave
        // both threads waiting for each other.
        std::thread worker([&] {
            EXPECT_EQ(dlg.SendMessage(g_customMessage, 8), 5); // handled on the dialog's thread
            // Posted, not sent, so the worker can finish without waiting for the dialog to end.
            dlg.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
        });
        // An ended dialog is hidden, which serves as the sign that the posted Cancel has been
        // handled.
        EXPECT_TRUE(d.PumpUntil([&] { return !IsWindowVisible(d.Window()); }, 5000));
        worker.join();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_NE(std::find(dlg.events.begin(), dlg.events.end(), "custom8"), dlg.events.end());
}

TEST_F(UiTest, EndDialogInOnInitDialogNeverReachesTheDriver) {
    FormDialog dlg;
    dlg.endInInit = true;
    EXPECT_EQ(dlg.DoModal(), IDABORT);
    // The log of served dialogs is empty, so the result came from OnInitDialog alone; no script
    // was queued that could have ended it.
    EXPECT_TRUE(ui.Dialogs().empty());
}

// A dialog that a message posted before it is shown ends never reaches the driver either.
class EndedByAPostedMessage : public CDialog {
public:
    EndedByAPostedMessage() : CDialog(kFormDialog) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Posted while the dialog is still starting, so it waits in the queue until the messages
        // are handled before the dialog is shown.
        PostMessage(WM_APP + 5);
        return TRUE;
    }
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_APP + 5) {
            // IDRETRY is the result of neither OK nor Cancel, so the value returned by DoModal can
            // only come from this handler.
            EndDialog(IDRETRY);
            return 0;
        }
        return CDialog::WindowProc(msg, w, l);
    }
};

TEST_F(UiTest, ADialogEndedByAPostedMessageNeverReachesTheDriver) {
    EndedByAPostedMessage dlg;
    EXPECT_EQ(dlg.DoModal(), IDRETRY);
    EXPECT_TRUE(ui.Dialogs().empty());
}

// A driver may return with the press that ends the dialog still posted: the dialog ends as that
// press says, not cancelled.
TEST_F(UiTest, APressTheDriverLeftPostedEndsTheDialog) {
    // Replaces the whole serving of a dialog: it posts the press and returns at once, leaving the
    // dialog's own loop to handle what is queued.
    struct PostsOk : platform::ScriptedUiDriver {
        int runs = 0;
        void RunModal(HWND dialog, UINT) override {
            ++runs;
            ::PostMessage(dialog, WM_COMMAND, IDOK, 0);
        }
    } driver;
    CDialog dlg(kFormDialog);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The driver is asked once; the pending press ends the dialog without a second round.
    EXPECT_EQ(driver.runs, 1);
}

TEST_F(UiTest, TemplateItemsFillComboAndListBoxesInOrder) {
    FormDialog dlg;
    std::vector<std::string> combo, list;
    ui.OnDialog([&](DialogActor& d) {
        auto* box = static_cast<CComboBox*>(d.Control(kComboListed));
        for (int i = 0; i < box->GetCount(); ++i) {
            CString text;
            box->GetLBText(i, text);
            combo.push_back(text.GetString());
        }
        // Filling the combo from the template selects nothing.
        EXPECT_EQ(box->GetCurSel(), CB_ERR);
        auto* items = static_cast<CListBox*>(d.Control(kListListed));
        for (int i = 0; i < items->GetCount(); ++i) {
            CString text;
            items->GetText(i, text);
            list.push_back(text.GetString());
        }
        d.Click(IDCANCEL);
    });
    dlg.DoModal();
    // "Small", "Medium", "Large" is the template's order and not the alphabetical one, so sorting
    // or inserting at the front would show.
    EXPECT_EQ(combo, (std::vector<std::string>{"Small", "Medium", "Large"}));
    EXPECT_EQ(list, std::vector<std::string>{"only"});
}

// A dialog shown again makes its font anew without keeping the old one.
TEST_F(UiTest, ADialogShownTwiceKeepsOneFont) {
    FormDialog dlg;
    ui.OnDialog([](DialogActor& d) { d.Click(IDCANCEL); });
    dlg.DoModal();
    // Counted after the first showing, so whatever that one leaves behind is part of the starting
    // figure. The same object must be shown again: a new dialog would not show whether the old
    // font is released.
    size_t objects = platform::LiveGdiObjectCount();
    ui.OnDialog([](DialogActor& d) { d.Click(IDCANCEL); });
    dlg.DoModal();
    EXPECT_EQ(platform::LiveGdiObjectCount(), objects);
}

// A modal dialog fails without its template, and when its window is gone before it can run.
TEST_F(UiTest, DoModalFailsWithoutATemplateOrAWindow) {
    CDialog dlg(4242);
    EXPECT_EQ(dlg.DoModal(), -1);
    // The base runs first, so the window is fully set up when it is destroyed, and DoModal finds
    // it gone after OnInitDialog returns.
    struct GoneAtStart : FormDialog {
        BOOL OnInitDialog() override {
            FormDialog::OnInitDialog();
            DestroyWindow();
            return TRUE;
        }
    } gone;
    EXPECT_EQ(gone.DoModal(), -1);
    // The handle is cleared together with the window, so the object does not keep a dead one.
    EXPECT_EQ(gone.m_hWnd, nullptr);
}

TEST_F(UiTest, ModelessDialogLivesUntilDestroyed) {
    FormDialog dlg;
    // Create returns at once and has run OnInitDialog by then, which is why "init" can be checked
    // straight away. No script is needed; the actor below works directly on the window.
    ASSERT_TRUE(dlg.Create(kFormDialog));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg.events.front(), "init");
    DialogActor d(dlg.m_hWnd);
    d.Type(kEditName, "typed");
    // Runs the saving exchange without closing the dialog. It returns TRUE because the fields that
    // were not touched still hold valid values.
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.name, "typed");
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(UiTest, ScriptThatLeavesTheDialogOpenIsReportedAndTheDialogCancelled) {
    // A separate driver takes the dialog, so the error provoked here lands in its list and not in
    // that of ui.
    platform::ScriptedUiDriver local;
    FormDialog dlg;
    local.OnDialog([](DialogActor&) {});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(local.Errors().size(), 1u);
    EXPECT_NE(local.Errors()[0].find("open"), std::string::npos);
}

TEST_F(UiTest, MessageBoxesAreLoggedAndAnsweredFromTheQueue) {
    // Answers one box only. The boxes after it find the queue empty and take their default
    // buttons.
    ui.AnswerBox(IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Sure?", "Question", MB_YESNO | MB_ICONQUESTION), IDNO);
    // Without a queued answer the default button answers.
    EXPECT_EQ(MessageBoxA(nullptr, "Retry?", "Q", MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
    // The class library's box adds the exclamation icon and names the application; the plain
    // box shows only what it was asked for.
    EXPECT_EQ(AfxMessageBox("Plain"), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "Plain", "Box", MB_OK), IDOK);
    ASSERT_EQ(ui.Boxes().size(), 4u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Question");
    // The type MB_YESNO | MB_ICONQUESTION is recorded in parts: the buttons without the icon, and
    // the icon by itself.
    EXPECT_EQ(ui.Boxes()[0].buttons, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(ui.Boxes()[0].icon, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(ui.Boxes()[2].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(ui.Boxes()[3].icon, 0u);
    EXPECT_EQ(ui.Boxes()[3].type, static_cast<UINT>(MB_OK));
    // Given a number, the box takes its text from the string resource with that number, here
    // "Seven", and uses the same number as its help id.
    EXPECT_EQ(AfxMessageBox(7u), IDOK);
    EXPECT_EQ(ui.Boxes()[4].text, "Seven");
    EXPECT_EQ(ui.Boxes()[4].helpId, 7u);
    // With an application the box is the application's: its name, and the icon added all the same.
    {
        // The inner block limits the application's life to this one box, so the boxes before it
        // were shown without an application.
        CWinApp app("Boxed");
        EXPECT_EQ(AfxMessageBox("Mine", MB_OKCANCEL, 9), IDOK);
    }
    ASSERT_EQ(ui.Boxes().size(), 6u);
    EXPECT_EQ(ui.Boxes()[5].caption, "Boxed");
    EXPECT_EQ(ui.Boxes()[5].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(ui.Boxes()[5].helpId, 9u);
}

// What was posted before a box is done before the box is shown.
TEST_F(UiTest, PostedMessagesAreHandledBeforeABoxShows) {
    struct Watching : platform::ScriptedUiDriver {
        std::function<void()> atBox;
        // Looks at the state at the very moment the box would appear, then leaves logging and
        // answering to the base driver. atBox must be set before a box is shown, as calling an
        // empty std::function throws.
        int MessageBox(const platform::BoxRecord& box) override {
            atBox();
            return ScriptedUiDriver::MessageBox(box);
        }
    } driver;
    // Notes whether the posted message has been handled, and passes every message on to the base.
    struct Target : CWnd {
        bool handled = false;
        LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
            if (msg == WM_APP + 6) handled = true;
            return CWnd::WindowProc(msg, w, l);
        }
    } target;
    target.CreateEx(0, "ZorBoxTarget", "t", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
    bool seen = false;
    driver.atBox = [&] { seen = target.handled; };
    target.PostMessage(WM_APP + 6);
    EXPECT_EQ(MessageBoxA(nullptr, "Now", "Q", MB_OK), IDOK);
    EXPECT_TRUE(seen);
    target.DestroyWindow();
}

// Without a driver of its own the program answers boxes in batch: the default button.
TEST_F(UiTest, WithoutADriverBoxesTakeTheirDefaultButton) {
    // Takes the test's driver out and gets its pointer back; it has to be put back at the end, for
    // the code that runs after this test body expects it.
    platform::UiDriver* installed = platform::SetUiDriver(nullptr);
    EXPECT_EQ(installed, &ui);
    // Without an installed driver the fallback is one lasting object, not a new one for each call.
    EXPECT_EQ(&platform::CurrentUiDriver(), &platform::CurrentUiDriver());
    EXPECT_NE(&platform::CurrentUiDriver(), installed);
    // The second of the Yes and No buttons is the default, so the answer is No, the same button a
    // person would press with Enter.
    EXPECT_EQ(MessageBoxA(nullptr, "Sure?", "Question", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // Returns null because nothing was installed: the fallback driver is not reported as an
    // installed one.
    EXPECT_EQ(platform::SetUiDriver(installed), nullptr);
    EXPECT_EQ(&platform::CurrentUiDriver(), installed);
}

TEST_F(UiTest, AnswerThatIsNotAButtonIsAnError) {
    platform::ScriptedUiDriver local;
    // Yes does not exist on a box with just an OK button. The box still returns a button it has,
    // and the unusable answer is noted as an error in this local driver.
    local.AnswerBox(IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OK), IDOK);
    EXPECT_EQ(local.Errors().size(), 1u);
}

TEST_F(UiTest, HelpAndShellRequestsAreRecorded) {
    // The data value has its top bit set, so a conversion through a signed type on the way to the
    // record could change it.
    EXPECT_TRUE(WinHelpA(nullptr, "C:\\x\\a.hlp", HELP_CONTEXTPOPUP, 0x80DD03EB));
    HtmlHelpA(nullptr, "C:\\x\\b.chm", HH_HELP_CONTEXT, 12);
    ShellExecuteA(nullptr, "open", "http://example.invalid/", nullptr, nullptr, SW_SHOWNORMAL);
    CtxhelpContextHelp(nullptr, nullptr, 0);
    const auto& r = platform::HelpRecords();
    // The records keep the order of the four calls, so r[0] is WinHelp and r[3] the last one.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[3].kind, "Ctxhelp");
    EXPECT_EQ(r[0].kind, "WinHelp");
    EXPECT_EQ(r[0].command, static_cast<UINT>(HELP_CONTEXTPOPUP));
    EXPECT_EQ(r[0].data, 0x80DD03EBu);
    EXPECT_EQ(r[1].file, "C:\\x\\b.chm");
    EXPECT_EQ(r[2].verb, "open");
    EXPECT_EQ(r[2].file, "http://example.invalid/");
}

// A window's help goes to the application's help file.
// When allowed, a shell "open" (named or by default) is also handed to the desktop's opener, found
// on the search path, and is done by the time the request answers; other verbs are only recorded.
TEST_F(UiTest, AnAllowedShellOpenIsHandedToTheDesktopsOpener) {
    const std::string dir = platform::testing::MakeTempDir("opener");
    const std::string handed = dir + "/handed";
    platform::testing::WriteFile(dir + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$*\" > '" + handed + "'\n");
    ASSERT_EQ(chmod((dir + "/xdg-open").c_str(), 0755), 0);
    // Copied into a string before the variable is changed, since the pointer from getenv may not
    // survive setenv.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The directory goes to the front, so this opener is found before one installed on the
    // machine.
    setenv("PATH", (dir + ":" + path).c_str(), 1);
    struct Case {
        bool allowed;
        const char* verb;
        bool opened;
    } cases[] = {{true, "open", true},
                 {true, "OPEN", true},
                 {true, nullptr, true},
                 {true, "print", false},
                 {false, "open", false}};
    for (const Case& c : cases) {
        // Removes what the previous case left; otherwise an old file would pass for a new call.
        unlink(handed.c_str());
        platform::SetShellOpenAllowed(c.allowed);
        ShellExecuteA(nullptr, c.verb, "C:\\doc.txt", nullptr, nullptr, SW_SHOWNORMAL);
        // Looked up right after the call with no waiting, which works only because the opener has
        // finished when ShellExecuteA returns.
        EXPECT_EQ(access(handed.c_str(), F_OK) == 0, c.opened) << (c.verb ? c.verb : "(none)") << c.allowed;
        if (c.opened) {
            EXPECT_EQ(platform::testing::ReadFile(handed), "C:\\doc.txt");
        }
    }
    // Both settings outlive this test, so the permission and the search path are put back for the
    // ones that follow.
    platform::SetShellOpenAllowed(false);
    setenv("PATH", path.c_str(), 1);
}

TEST_F(UiTest, AWindowsHelpNamesTheApplicationsHelpFile) {
    CWnd window;
    window.CreateEx(0, "ZorHelpWindow", "w", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
    // No application exists yet, so this request is recorded with an empty file name.
    window.WinHelp(0x20, HELP_CONTEXT);
    {
        CWinApp app("Helped");
        app.m_pszHelpFilePath = "C:\\app\\app.hlp";
        window.WinHelp(0x21, HELP_CONTEXTPOPUP);
        app.WinHelp(0x22, HELP_CONTEXT); // the application's own help, without a main window
        // From here the application's help goes through the window. The record looks the same as
        // without one, with the same file and the data passed in.
        app.m_pMainWnd = &window;
        app.WinHelp(0x23, HELP_CONTEXT); // through its main window
        // The window and the path literal belong to the test, so both pointers are taken back
        // before the application object goes.
        app.m_pMainWnd = nullptr;
        app.m_pszHelpFilePath = nullptr;
    }
    const auto& r = platform::HelpRecords();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[3].file, "C:\\app\\app.hlp");
    EXPECT_EQ(r[3].data, 0x23u);
    EXPECT_EQ(r[2].file, "C:\\app\\app.hlp");
    EXPECT_EQ(r[2].data, 0x22u);
    EXPECT_EQ(r[0].kind, "WinHelp");
    EXPECT_EQ(r[0].file, "");
    EXPECT_EQ(r[0].data, 0x20u);
    EXPECT_EQ(r[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(r[1].file, "C:\\app\\app.hlp");
    EXPECT_EQ(r[1].command, static_cast<UINT>(HELP_CONTEXTPOPUP));
    window.DestroyWindow();
}

TEST_F(UiTest, KeyStateAndFileDialogComeFromTheDriver) {
    // The driver holds the key states; the high bit, 0x8000, means that the key is down. Shift was
    // not set and therefore reads as up.
    ui.SetKeyDown(VK_F1, true);
    EXPECT_TRUE(GetKeyState(VK_F1) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    // Two answers in a row: the first file dialog takes the name, the second is cancelled.
    ui.AnswerFile("C:\\work\\prog").CancelFile();
    CFileDialog open(TRUE, "mot", nullptr, OFN_FILEMUSTEXIST, "S-records (*.mot)|*.mot||");
    EXPECT_EQ(open.DoModal(), IDOK);
    // The chosen name has no extension, so the default one, "mot", is added; name and extension
    // are then read from the completed path.
    EXPECT_EQ(open.GetPathName(), "C:\\work\\prog.mot");
    EXPECT_EQ(open.GetFileName(), "prog.mot");
    EXPECT_EQ(open.GetFileExt(), "mot");
    CFileDialog save(FALSE);
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    EXPECT_EQ(ui.FileDialogs()[0].filter, "S-records (*.mot)|*.mot||");
}

// The dialog ends with OK only when the person said OK and named a file.
TEST_F(UiTest, AFileDialogWithoutANameOrWithoutOkIsCancelled) {
    // Sets the button and the names independently, which allows contradictory answers such as OK
    // without a name.
    struct Driver : platform::ScriptedUiDriver {
        bool ok = false;
        std::vector<std::string> names;
        bool FileDialog(platform::FileDialogRequest& request) override {
            request.chosen = names;
            return ok;
        }
    };
    struct Case {
        bool ok;
        std::vector<std::string> names;
        INT_PTR result;
    };
    // Of the three combinations, only OK together with a name gives IDOK; a name alone does not
    // turn a cancelled dialog into an accepted one.
    const Case cases[] = {{true, {"C:\\a.txt"}, IDOK}, {true, {}, IDCANCEL}, {false, {"C:\\a.txt"}, IDCANCEL}};
    for (const Case& k : cases) {
        Driver driver;
        driver.ok = k.ok;
        driver.names = k.names;
        CFileDialog open(TRUE);
        EXPECT_EQ(open.DoModal(), k.result) << k.ok << " " << k.names.size();
    }
}

// What was posted before a file dialog opens is handled before the person is asked.
TEST_F(UiTest, AFileDialogHandlesWhatWasPostedBeforeItAsks) {
    struct Posted : CWnd {
        int handled = 0;
        LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
            if (msg == WM_APP) ++handled;
            return CWnd::WindowProc(msg, w, l);
        }
    } window;
    ASSERT_TRUE(window.CreateEx(0, "ZorPostedBeforeAsking", "w", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
    struct Driver : platform::ScriptedUiDriver {
        Posted* window = nullptr;
        // Starts at -1 so that a dialog that does not ask the driver differs from one that asks
        // before the message is handled, which would leave 0.
        int handledWhenAsked = -1;
        bool FileDialog(platform::FileDialogRequest&) override {
            handledWhenAsked = window->handled;
            return false;
        }
    } driver;
    driver.window = &window;
    window.PostMessage(WM_APP);
    CFileDialog open(TRUE);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_EQ(driver.handledWhenAsked, 1);
    window.DestroyWindow();
}

// A proposed name is taken as far as the dialog's buffer, four paths long, holds it.
TEST_F(UiTest, AProposedFileNameIsCutToTheDialogsBuffer) {
    // With MAX_PATH at 260 the buffer has 1040 characters, one of them the terminating null, so
    // 1039 fit. The second name is one longer and must arrive with its last character cut.
    const std::string fits(4 * MAX_PATH - 1, 'n');
    for (const std::string& name : {fits, fits + "x"}) {
        // Each round shows a dialog and uses up one answer, so the cancel is queued inside the
        // loop.
        ui.CancelFile();
        CFileDialog open(TRUE, nullptr, name.c_str());
        EXPECT_EQ(open.DoModal(), IDCANCEL);
        EXPECT_EQ(ui.FileDialogs().back().fileName.size(), fits.size()) << name.size();
    }
}

TEST_F(UiTest, FileDialogsOfSeveralNamesAndTheShellsExtendedCall) {
    ui.AnswerFiles({"C:\\dir.x\\first", "C:\\d\\second.txt"});
    CFileDialog open(TRUE, "mot", "proposed", OFN_ALLOWMULTISELECT, "All (*.*)|*.*||");
    // The fields of m_ofn can be changed between construction and DoModal; the request the driver
    // sees below contains them.
    open.m_ofn.lpstrTitle = "Pick";
    open.m_ofn.lpstrInitialDir = "C:\\start";
    ASSERT_EQ(open.DoModal(), IDOK);
    ASSERT_EQ(ui.FileDialogs().size(), 1u);
    const platform::FileDialogRequest& asked = ui.FileDialogs()[0];
    EXPECT_TRUE(asked.open);
    EXPECT_EQ(asked.title, "Pick");
    EXPECT_EQ(asked.initialDir, "C:\\start");
    EXPECT_EQ(asked.fileName, "proposed");
    EXPECT_EQ(asked.defaultExt, "mot");
    // OFN_EXPLORER was not passed in; the dialog class adds it to the caller's flags.
    EXPECT_EQ(asked.flags, static_cast<DWORD>(OFN_ALLOWMULTISELECT | OFN_EXPLORER));
    // A dot in a folder's name is no extension.
    EXPECT_EQ(open.GetPathName(), "C:\\dir.x\\first.mot");
    EXPECT_EQ(open.GetFileTitle(), "first");
    EXPECT_STREQ(open.m_ofn.lpstrFile, "C:\\dir.x\\first.mot");
    std::vector<std::string> names;
    // GetNextPathName returns the current path and moves pos on; pos becomes null after the last
    // one, which ends the loop.
    for (POSITION pos = open.GetStartPosition(); pos;)
        names.push_back(open.GetNextPathName(pos).GetString());
    // The default extension is added per name: "first" gets ".mot" while "second.txt" keeps its
    // own.
    EXPECT_EQ(names, (std::vector<std::string>{"C:\\dir.x\\first.mot", "C:\\d\\second.txt"}));

    // A dialog without a file buffer of the caller's still gives the name chosen.
    ui.AnswerFile("C:\\x\\free.txt");
    CFileDialog bufferless(TRUE);
    // Takes away the buffer the class provides, so the chosen name has to be kept somewhere other
    // than in lpstrFile.
    bufferless.m_ofn.lpstrFile = nullptr;
    ASSERT_EQ(bufferless.DoModal(), IDOK);
    EXPECT_EQ(bufferless.GetPathName(), "C:\\x\\free.txt");
    // A dialog shown again names only what was chosen the last time.
    ui.AnswerFiles({"C:\\a.txt", "C:\\b.txt"}).AnswerFile("C:\\c.txt");
    CFileDialog again(TRUE);
    // The first showing chooses two files and the second one. If the list were added to instead of
    // replaced, three names would come out below.
    again.DoModal();
    again.DoModal();
    std::vector<std::string> last;
    for (POSITION pos = again.GetStartPosition(); pos;)
        last.push_back(again.GetNextPathName(pos).GetString());
    EXPECT_EQ(last, std::vector<std::string>{"C:\\c.txt"});
    CFileDialog unused(FALSE);
    // Before it is shown, the dialog gives a null position and empty strings, so the getters may
    // be called without DoModal.
    EXPECT_EQ(unused.GetStartPosition(), nullptr);
    EXPECT_EQ(unused.GetPathName(), "");
    EXPECT_EQ(unused.GetFileExt(), "");
    ui.AnswerFile("C:\\plain");
    CFileDialog noDefault(TRUE);
    ASSERT_EQ(noDefault.DoModal(), IDOK);
    EXPECT_EQ(noDefault.GetPathName(), "C:\\plain");
    EXPECT_EQ(noDefault.GetFileExt(), "");
    EXPECT_EQ(noDefault.GetFileTitle(), "plain");
    // The name is nothing but a dot and an extension. It therefore counts as having one, the
    // default "txt" is not added, and the title before the dot is empty.
    ui.AnswerFile("C:\\dir\\.cfg");
    CFileDialog dotted(TRUE, "txt");
    ASSERT_EQ(dotted.DoModal(), IDOK);
    EXPECT_EQ(dotted.GetFileName(), ".cfg"); // its extension is its own
    EXPECT_EQ(dotted.GetFileExt(), "cfg");
    EXPECT_EQ(dotted.GetFileTitle(), "");

    ui.SetKeyDown(VK_SHIFT, true);
    EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState(VK_CONTROL) & 0x8000);

    SHELLEXECUTEINFO info{};
    info.cbSize = sizeof info;
    info.lpVerb = "open";
    info.lpFile = "C:\\doc.txt";
    info.lpParameters = "-a";
    info.nShow = SW_SHOWNORMAL;
    // Preset to something other than null, so the check below shows that the call itself clears
    // the field.
    info.hProcess = reinterpret_cast<HANDLE>(1);
    EXPECT_TRUE(ShellExecuteEx(&info));
    // By the shell's convention values up to 32 are error codes, so success is anything above 32.
    EXPECT_GT(reinterpret_cast<uintptr_t>(info.hInstApp), 32u); // success
    EXPECT_EQ(info.hProcess, nullptr);
    ASSERT_FALSE(platform::HelpRecords().empty());
    EXPECT_EQ(platform::HelpRecords().back().kind, "Shell");
    EXPECT_EQ(platform::HelpRecords().back().file, "C:\\doc.txt");
    EXPECT_EQ(platform::HelpRecords().back().parameters, "-a");
    // For a shell request the command field of the record holds the show mode.
    EXPECT_EQ(platform::HelpRecords().back().command, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_FALSE(ShellExecuteEx(nullptr));
}

// Returning TRUE keeps the enumeration going, so every window it visits is hidden, not just the
// first.
BOOL CALLBACK HideWindow(HWND window, LPARAM) {
    ShowWindow(window, SW_HIDE);
    return TRUE;
}

// Console lines for a dialog; a dialog still open after them is a failure, hidden so that the
// driver stops serving it at once.
std::function<bool(std::string&)> DialogLines(std::deque<std::string> lines) {
    // The queue is shared because std::function may be copied: copies of the line source then go
    // on from the same place instead of starting over.
    auto pending = std::make_shared<std::deque<std::string>>(std::move(lines));
    return [pending](std::string& line) {
        // Running out of lines means that the dialog did not end when it should have. The failure
        // is reported, the thread's windows are hidden, and false says there is no more input, so
        // the test ends instead of hanging.
        if (pending->empty()) {
            ADD_FAILURE() << "the dialog is still open after its lines";
            EnumThreadWindows(GetCurrentThreadId(), HideWindow, 0);
            return false;
        }
        line = pending->front();
        pending->pop_front();
        return true;
    };
}

TEST_F(UiTest, ConsoleDriverRunsDialogsFromItsInput) {
    std::FILE* out = std::tmpfile();
    platform::ConsoleUiDriver console(false, nullptr, out);
    // The first line puts 9 into the count field, the click runs the Action handler, and the final
    // empty line ends the dialog. Without an ending line DialogLines would report a failure.
    console.SetLineSource(DialogLines({"type 1002 9", "show", "click 1009", ""}));
    platform::UiDriver* previous = platform::SetUiDriver(&console);
    FormDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK); // the empty line presses the default button
    EXPECT_EQ(dlg.count, 9);
    EXPECT_NE(std::find(dlg.events.begin(), dlg.events.end(), "action"), dlg.events.end());
    // In batch a dialog takes its default button.
    platform::ConsoleUiDriver batch(true, nullptr, out);
    platform::SetUiDriver(&batch);
    FormDialog other;
    EXPECT_EQ(other.DoModal(), IDOK);
    // Puts the earlier driver back while console and batch still exist; both are locals, and the
    // installed pointer must not outlive them.
    platform::SetUiDriver(previous);
    std::fclose(out);
}

// A dialog that neither its default button nor its close box ends: a worker thread ends it, after
// sending it a text of its own (which waits for the dialog's thread).
class WorkerEndedDialog : public FormDialog {
public:
    // The base runs first, so the edit exists before the worker asks for it. The thread starts
    // here because it needs a window to send to.
    BOOL OnInitDialog() override {
        FormDialog::OnInitDialog();
        worker = std::thread([this] {
            // The pause leaves time for the driver to try the dialog's buttons while finished is
            // still false, so the dialog has to stay open through those attempts.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            GetDlgItem(kEditName)->SetWindowText("from the worker");
            // Must be set before WM_CLOSE is sent. In the other order OnCancel could still read
            // false, ignore the close, and the dialog would not end.
            finished = true;
            SendMessage(WM_CLOSE);
        });
        return TRUE;
    }
    // Left empty on purpose for the default button: pressing OK neither saves nor closes.
    void OnOK() override {}
    void OnCancel() override {
        if (finished) EndDialog(IDCANCEL);
    }
    // The owner must join it after DoModal; destroying a std::thread that is still joinable ends
    // the program.
    std::thread worker;
    // Atomic because the worker writes it while the dialog's thread reads it in OnCancel.
    std::atomic<bool> finished{false};
};

TEST(ConsoleDriverTest, BatchServesADialogUntilItsWorkerEndsIt) {
    std::FILE* out = std::tmpfile();
    platform::ConsoleUiDriver batch(true, nullptr, out);
    // This test does not use the UiTest fixture, so it installs its driver and restores the
    // previous one itself.
    platform::UiDriver* previous = platform::SetUiDriver(&batch);
    WorkerEndedDialog dialog;
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    // DoModal can return while the worker is still coming back from its SendMessage, so the join
    // has to come before the dialog object is destroyed.
    dialog.worker.join();
    EXPECT_TRUE(dialog.finished);
    platform::SetUiDriver(previous);
    std::fclose(out);
}

TEST(ConsoleDriverTest, BatchTakesDefaultsAndInteractiveReadsAnswers) {
    std::FILE* out = std::tmpfile();
    platform::ConsoleUiDriver batch(true, nullptr, out);
    platform::BoxRecord box;
    // The third of Yes, No and Cancel is the default, so the batch driver answers Cancel without
    // reading any input.
    box.type = MB_YESNOCANCEL | MB_DEFBUTTON3;
    box.text = "Save?";
    EXPECT_EQ(batch.MessageBox(box), IDCANCEL);
    std::FILE* in = std::tmpfile();
    // "maybe" names no button, so the driver goes on to the next line, and "no" gives IDNO. The
    // expected result differs from the default Cancel, which shows that the input was really used.
    std::fputs("maybe\nno\n", in);
    // The driver reads from the file's current position, so it has to be moved back to the start
    // after writing.
    std::rewind(in);
    platform::ConsoleUiDriver console(false, in, out);
    EXPECT_EQ(console.MessageBox(box), IDNO);
    std::fclose(in);
    std::fclose(out);
}

} // namespace
