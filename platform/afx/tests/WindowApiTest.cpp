// The window functions and the window wrapper as a program sees them: texts, fonts, icons, help
// requests, dialog items, window longs, positions, the screen model, attached wrappers.
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/WndState.h"
#include "platform/afx/tests/UiTestSupport.h"
#include "platform/win/CodePage.h"
#include "platform/win/Module.h"

namespace {
using namespace uitest;

// A window that records the messages it is sent and answers some of them itself.
class Recorder : public CWnd {
public:
    std::vector<UINT> seen;
    bool refuseCreate = false;

protected:
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_HELP || msg == WM_CONTEXTMENU || msg == WM_SETCURSOR) {
            seen.push_back(msg);
            return 7;
        }
        if (msg == WM_CREATE && refuseCreate) return -1;
        return CWnd::WindowProc(msg, w, l);
    }
};

class WindowApi : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        top.CreateEx(0, "ZorTestParent", "top", WS_POPUP | WS_VISIBLE, RECT{100, 50, 500, 350}, nullptr, 0);
    }
    void TearDown() override {
        if (top.m_hWnd) top.DestroyWindow();
        UiTest::TearDown();
    }
    Recorder top;
};

TEST_F(WindowApi, TextsAreCutToTheBufferButNeverInsideADoubleByteCharacter) {
    CWnd child;
    child.CreateEx(0, "ZorTestChild", "abcdef", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &top, 5);
    char buf[8] = "zzzzzzz";
    EXPECT_EQ(child.GetWindowText(buf, 4), 3);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(child.GetWindowText(buf, 0), 0);
    EXPECT_EQ(child.SendMessage(WM_GETTEXT, 4, 0), 0);
    EXPECT_EQ(child.GetWindowTextLength(), 6);
    ASSERT_TRUE(platform::SetCodePage(932));
    child.SetWindowText("a\x82\xA0" "b");
    EXPECT_EQ(child.GetWindowText(buf, 3), 1); // room for two bytes: the character would be cut
    EXPECT_STREQ(buf, "a");
    EXPECT_EQ(child.GetWindowText(buf, 4), 3);
    EXPECT_STREQ(buf, "a\x82\xA0");
    child.SetWindowText("ab\x82"); // a text that ends in a lead byte is given as it is when it fits
    EXPECT_EQ(child.GetWindowText(buf, 4), 3);
    EXPECT_STREQ(buf, "ab\x82");
    platform::SetCodePage(CP_UTF8);
    child.SendMessage(WM_SETTEXT, 0, 0);
    EXPECT_EQ(child.GetWindowTextLength(), 0);
    // The dialog-item functions find the child by its id.
    EXPECT_EQ(SetDlgItemTextA(top.m_hWnd, 5, "item"), TRUE);
    EXPECT_EQ(GetDlgItemTextA(top.m_hWnd, 5, buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "item");
    EXPECT_EQ(GetDlgItemTextA(top.m_hWnd, 6, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "");
    std::strcpy(buf, "kept");
    EXPECT_EQ(GetDlgItemTextA(top.m_hWnd, 6, buf, 0), 0u); // no room: nothing written
    EXPECT_STREQ(buf, "kept");
    EXPECT_EQ(SendDlgItemMessageA(top.m_hWnd, 5, WM_GETTEXTLENGTH, 0, 0), 4);
    EXPECT_EQ(SendDlgItemMessageA(top.m_hWnd, 6, WM_GETTEXTLENGTH, 0, 0), 0);
    CString text;
    EXPECT_EQ(top.GetDlgItemText(5, text), 4);
    EXPECT_EQ(text, "item");
    EXPECT_EQ(top.GetDlgItemText(6, text), 0);
    top.SetDlgItemInt(5, static_cast<UINT>(-12), TRUE);
    EXPECT_EQ(top.GetDlgItemText(5, text), 3);
    EXPECT_EQ(text, "-12");
    top.SetDlgItemInt(5, static_cast<UINT>(-12), FALSE);
    top.GetDlgItemText(5, text);
    EXPECT_EQ(text, "4294967284");
    EXPECT_EQ(child.SetDlgCtrlID(9), 5);
    EXPECT_EQ(child.GetDlgCtrlID(), 9);
    child.DestroyWindow();
}

TEST_F(WindowApi, FontsIconsAndTheDefaultMessages) {
    CFont font;
    font.CreatePointFont(90, "Arial");
    top.SetFont(&font);
    EXPECT_EQ(top.GetFont()->m_hObject, font.m_hObject);
    top.SetFont(nullptr);
    EXPECT_EQ(top.GetFont(), nullptr);
    auto icon = reinterpret_cast<HICON>(0x44);
    EXPECT_EQ(top.SetIcon(icon, TRUE), nullptr);
    EXPECT_EQ(top.SetIcon(nullptr, TRUE), icon);
    HWND plain = CreateWindowExA(0, "ZorPlain", "p", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(DefWindowProcA(plain, WM_CTLCOLOREDIT, 0, 0), reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW)));
    EXPECT_EQ(DefWindowProcA(plain, WM_CTLCOLORLISTBOX, 0, 0),
              reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW)));
    for (UINT msg : {WM_CTLCOLORBTN, WM_CTLCOLORDLG, WM_CTLCOLORSTATIC})
        EXPECT_EQ(DefWindowProcA(plain, msg, 0, 0), reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE)));
    EXPECT_EQ(DefWindowProcA(plain, WM_SETCURSOR, 0, 0), FALSE);
    EXPECT_EQ(DefWindowProcA(plain, WM_HELP, 0, 0), 0);
    // Only the close command of the system menu closes.
    SendMessageA(plain, WM_SYSCOMMAND, 0xF010 /* move */, 0);
    EXPECT_TRUE(IsWindow(plain));
    SendMessageA(plain, WM_SYSCOMMAND, SC_CLOSE | 3, 0); // the low four bits are the system's own
    EXPECT_FALSE(IsWindow(plain));
    plain = CreateWindowExA(0, "ZorPlain", "p", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SendMessageA(plain, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(plain));
}

TEST_F(WindowApi, HelpContextMenuAndCursorRequestsRiseToTheParentOrOwner) {
    CWnd child;
    child.CreateEx(0, "ZorTestChild", "c", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &top, 5);
    EXPECT_EQ(child.SendMessage(WM_HELP), 7);
    EXPECT_EQ(child.SendMessage(WM_CONTEXTMENU), 7);
    EXPECT_EQ(child.SendMessage(WM_SETCURSOR), 7);
    CWnd owned;
    owned.CreateEx(0, "ZorTestChild", "o", WS_POPUP, RECT{0, 0, 10, 10}, &top, 0);
    EXPECT_EQ(owned.GetOwner(), &top);
    EXPECT_EQ(owned.SendMessage(WM_HELP), 7);
    EXPECT_EQ(owned.SendMessage(WM_SETCURSOR), FALSE); // the cursor asks only a parent
    EXPECT_EQ(top.seen, (std::vector<UINT>{WM_HELP, WM_CONTEXTMENU, WM_SETCURSOR, WM_HELP}));
    owned.SetOwner(nullptr);
    EXPECT_EQ(owned.GetOwner(), nullptr);
    EXPECT_EQ(owned.SendMessage(WM_HELP), 0);
    EXPECT_EQ(child.GetOwner(), &top); // a child's owner is its parent
    owned.DestroyWindow();
    child.DestroyWindow();
}

// A wrapper that goes takes its window with it; an owner takes the windows it owns.
TEST_F(WindowApi, WindowsGoWithTheirWrapperAndTheirOwner) {
    HWND h = nullptr;
    {
        CWnd scoped;
        scoped.CreateEx(0, "ZorScoped", "s", WS_POPUP, RECT{0, 0, 5, 5}, nullptr, 0);
        h = scoped.m_hWnd;
        ASSERT_TRUE(IsWindow(h));
    }
    EXPECT_FALSE(IsWindow(h));
    CWnd owner, owned, child;
    owner.CreateEx(0, "ZorOwner", "o", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr);
    owned.CreateEx(0, "ZorOwned", "p", WS_POPUP, 0, 0, 5, 5, owner.m_hWnd, nullptr);
    child.CreateEx(0, "ZorChild", "c", WS_CHILD, 3, 4, 10, 20, owner.m_hWnd,
                   reinterpret_cast<HMENU>(static_cast<uintptr_t>(12)));
    EXPECT_EQ(child.GetDlgCtrlID(), 12);
    CRect r;
    child.GetWindowRect(&r);
    owner.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(3, 4, 13, 24));
    EXPECT_EQ(owned.GetOwner(), &owner);
    {
        CClientDC dc(&owner);
        ASSERT_NE(dc.m_hDC, nullptr);
        RECT box{};
        EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
        EXPECT_EQ(box.right, 50);
    }
    owner.DestroyWindow();
    EXPECT_EQ(owned.m_hWnd, nullptr);
    EXPECT_EQ(child.m_hWnd, nullptr);
}

// A window is told it goes, then its children go, then it hears its last message; its wrapper
// learns last. A second destruction finds nothing.
TEST_F(WindowApi, DestructionIsToldInItsOrder) {
    static std::vector<std::string> order;
    static HWND focusWhileTold = nullptr;
    order.clear();
    struct Told : CWnd {
        std::string name;
        LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
            if (msg == WM_DESTROY && name == "parent") focusWhileTold = ::GetFocus();
            if (msg == WM_DESTROY) order.push_back(name + ":destroy");
            if (msg == WM_NCDESTROY) order.push_back(name + ":last");
            return CWnd::WindowProc(msg, w, l);
        }
        void PostNcDestroy() override { order.push_back(name + ":wrapper"); }
    } parent, child;
    parent.name = "parent";
    child.name = "child";
    parent.CreateEx(0, "ZorTold", "p", WS_POPUP, RECT{0, 0, 5, 5}, nullptr, 0);
    child.CreateEx(0, "ZorTold", "c", WS_CHILD, RECT{0, 0, 5, 5}, &parent, 1);
    HWND h = parent.m_hWnd;
    // A window that goes without the focus leaves it where it is; the one that has it loses it
    // before it hears that it goes.
    CWnd other;
    other.CreateEx(0, "ZorTold", "o", WS_POPUP, RECT{0, 0, 5, 5}, nullptr, 0);
    ::SetFocus(top.m_hWnd);
    other.DestroyWindow();
    EXPECT_EQ(GetFocus(), top.m_hWnd);
    ::SetFocus(h);
    focusWhileTold = h;
    EXPECT_TRUE(parent.DestroyWindow());
    EXPECT_EQ(focusWhileTold, nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"parent:destroy", "child:destroy", "child:last", "child:wrapper",
                                               "parent:last", "parent:wrapper"}));
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_FALSE(parent.DestroyWindow());
}

// A window's box is captioned with the application's name when it names none.
TEST_F(WindowApi, AWindowsBoxIsCaptionedWithTheApplicationsName) {
    CWinApp app("Named");
    ui.AnswerBox(IDNO);
    EXPECT_EQ(top.MessageBox("Sure?", nullptr, MB_YESNO), IDNO);
    EXPECT_EQ(top.MessageBox("Text", "Own", MB_OK), IDOK);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Named");
    EXPECT_EQ(ui.Boxes()[0].text, "Sure?");
    EXPECT_EQ(ui.Boxes()[1].caption, "Own");
    EXPECT_EQ(ui.Boxes()[1].icon, 0u); // the system's box adds no icon
}

// Enabling, showing and focusing answer the state before; a child takes its parent's font and
// tells of each change it goes through.
TEST_F(WindowApi, StateChangesAnswerThePreviousStateAndAreTold) {
    struct Watched : CWnd {
        std::vector<std::pair<UINT, WPARAM>> seen;
        LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
            if (msg == WM_ENABLE || msg == WM_SHOWWINDOW || msg == WM_SETFOCUS || msg == WM_KILLFOCUS)
                seen.push_back({msg, msg == WM_ENABLE || msg == WM_SHOWWINDOW ? w : 0});
            return CWnd::WindowProc(msg, w, l);
        }
    };
    CFont font;
    font.CreatePointFont(100, "Arial");
    top.SetFont(&font);
    Watched child, other;
    child.CreateEx(0, "ZorWatched", "c", WS_CHILD, RECT{0, 0, 5, 5}, &top, 7);
    other.CreateEx(0, "ZorWatched", "o", WS_CHILD | WS_VISIBLE, RECT{0, 0, 5, 5}, &top, 8);
    EXPECT_EQ(child.GetFont()->m_hObject, font.m_hObject);
    EXPECT_EQ(GetParent(child.m_hWnd), top.m_hWnd);
    EXPECT_EQ(child.GetParent(), &top);
    EXPECT_EQ(GetParent(nullptr), nullptr);
    EXPECT_FALSE(child.EnableWindow(FALSE)); // it was enabled
    EXPECT_TRUE(child.EnableWindow(FALSE));  // already disabled: nothing told
    EXPECT_TRUE(child.EnableWindow(TRUE));
    EXPECT_FALSE(EnableWindow(nullptr, TRUE));
    EXPECT_FALSE(child.ShowWindow(SW_SHOW)); // it was hidden
    EXPECT_TRUE(child.ShowWindow(SW_SHOW));
    EXPECT_TRUE(child.ShowWindow(SW_HIDE));
    EXPECT_FALSE(ShowWindow(nullptr, SW_SHOW));
    EXPECT_EQ((std::vector<std::pair<UINT, WPARAM>>{{WM_ENABLE, FALSE}, {WM_ENABLE, TRUE}, {WM_SHOWWINDOW, TRUE},
                                                      {WM_SHOWWINDOW, FALSE}}),
              child.seen);
    child.seen.clear();
    child.ShowWindow(SW_SHOW);
    child.seen.clear();
    HWND before = GetFocus();
    EXPECT_EQ(SetFocus(child.m_hWnd), before);
    EXPECT_EQ(GetFocus(), child.m_hWnd);
    EXPECT_EQ(SetFocus(child.m_hWnd), child.m_hWnd); // already there: nothing told
    EXPECT_EQ(other.SetFocus(), &child);
    EXPECT_EQ(GetFocus(), other.m_hWnd);
    EXPECT_EQ(child.seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_SETFOCUS, 0}, {WM_KILLFOCUS, 0}}));
    EXPECT_EQ(SetFocus(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFF0))), nullptr); // no such window
    EXPECT_EQ(GetFocus(), other.m_hWnd);
    top.SetFont(nullptr);
    child.DestroyWindow();
    other.DestroyWindow();
    EXPECT_EQ(GetFocus(), nullptr); // the focus went with its window
}

TEST_F(WindowApi, AWindowThatRefusesItsCreationIsGone) {
    Recorder refused;
    refused.refuseCreate = true;
    size_t before = platform::LiveWindowCount();
    EXPECT_FALSE(refused.CreateEx(0, "ZorRefused", "r", WS_POPUP, RECT{0, 0, 5, 5}, nullptr, 0));
    EXPECT_EQ(refused.m_hWnd, nullptr);
    EXPECT_EQ(platform::LiveWindowCount(), before);
}

TEST_F(WindowApi, DialogButtonsDefaultsAndWindowLongs) {
    HWND dlg = CreateWindowExA(0, "#32770", "d", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                               nullptr);
    auto button = [&](int id, DWORD style) {
        return CreateWindowExA(0, "Button", "b", WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, dlg,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    };
    button(10, BS_AUTORADIOBUTTON | WS_GROUP);
    button(11, BS_AUTORADIOBUTTON);
    button(12, BS_AUTORADIOBUTTON);
    HWND def = button(13, BS_DEFPUSHBUTTON);
    EXPECT_TRUE(CheckRadioButton(dlg, 10, 12, 11));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 10), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 11), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 12), 0u);
    EXPECT_TRUE(CheckDlgButton(dlg, 12, BST_CHECKED));
    EXPECT_FALSE(CheckDlgButton(dlg, 99, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 99), 0u);
    CWnd* wrapper = CWnd::FromHandle(dlg);
    EXPECT_EQ(wrapper->GetCheckedRadioButton(10, 12), 11);
    wrapper->CheckRadioButton(10, 12, 12);
    EXPECT_EQ(wrapper->GetCheckedRadioButton(10, 12), 12);
    wrapper->CheckDlgButton(12, BST_UNCHECKED);
    EXPECT_EQ(wrapper->GetCheckedRadioButton(10, 12), 0);
    EXPECT_TRUE(CheckRadioButton(dlg, 10, 12, 12)); // the last of the range is in it
    EXPECT_EQ(wrapper->GetCheckedRadioButton(10, 12), 12);
    // The default button is the one of that style until another is named.
    EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(13, DC_HASDEFID));
    EXPECT_EQ(SendMessageA(dlg, DM_SETDEFID, 11, 0), TRUE);
    EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(11, DC_HASDEFID));
    EXPECT_EQ(SendMessageA(dlg, WM_INITDIALOG, 0, 0), TRUE);
    // The window longs.
    EXPECT_EQ(GetWindowLongA(def, GWL_ID), 13);
    EXPECT_EQ(SetWindowLongA(def, GWL_ID, 14), 13);
    EXPECT_EQ(GetDlgItem(dlg, 14), def);
    EXPECT_EQ(SetWindowLongPtrA(def, GWLP_USERDATA, 99), 0);
    EXPECT_EQ(GetWindowLongPtrA(def, GWLP_USERDATA), 99);
    EXPECT_EQ(SetWindowLongPtrA(def, GWL_EXSTYLE, WS_EX_CLIENTEDGE), 0);
    EXPECT_EQ(GetWindowLongPtrA(def, GWL_EXSTYLE), WS_EX_CLIENTEDGE);
    LONG_PTR style = GetWindowLongPtrA(def, GWL_STYLE);
    EXPECT_EQ(SetWindowLongPtrA(def, GWL_STYLE, style & ~WS_VISIBLE), style);
    EXPECT_FALSE(IsWindowVisible(def));
    EXPECT_EQ(GetWindowLongPtrA(def, 12345), 0);
    EXPECT_EQ(SetWindowLongPtrA(def, 12345, 1), 0);
    EXPECT_EQ(GetWindowLongPtrA(nullptr, GWL_STYLE), 0);
    EXPECT_EQ(SetWindowLongPtrA(nullptr, GWL_STYLE, 1), 0);
    CWnd* b = CWnd::FromHandle(def);
    EXPECT_TRUE(b->ModifyStyle(0, WS_TABSTOP));
    EXPECT_FALSE(b->ModifyStyle(0, WS_TABSTOP));
    EXPECT_TRUE(b->GetStyle() & WS_TABSTOP);
    EXPECT_TRUE(b->ModifyStyle(WS_TABSTOP, 0));
    EXPECT_FALSE(b->GetStyle() & WS_TABSTOP);
    EXPECT_TRUE(b->ModifyStyleEx(WS_EX_CLIENTEDGE, 0));
    EXPECT_FALSE(b->ModifyStyleEx(WS_EX_CLIENTEDGE, 0));
    EXPECT_EQ(b->GetExStyle(), 0u);
    // Siblings in their order.
    HWND first = GetDlgItem(dlg, 10);
    EXPECT_EQ(GetWindow(def, GW_HWNDFIRST), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDLAST), def);
    EXPECT_EQ(GetWindow(def, GW_HWNDPREV), GetDlgItem(dlg, 12));
    EXPECT_EQ(GetWindow(first, GW_HWNDPREV), nullptr);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), GetDlgItem(dlg, 11));
    EXPECT_EQ(GetWindow(def, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(first, 77), nullptr);
    EXPECT_EQ(GetWindow(dlg, GW_HWNDNEXT), nullptr);
    EXPECT_FALSE(IsIconic(dlg));
    EXPECT_FALSE(wrapper->IsIconic());
    DestroyWindow(dlg);
}

TEST_F(WindowApi, PositionsMoveSizeMapAndCentre) {
    CWnd child;
    child.CreateEx(0, "ZorTestChild", "c", WS_CHILD | WS_VISIBLE, RECT{10, 20, 30, 60}, &top, 5);
    EXPECT_EQ(child.GetTopLevelParent(), &top);
    EXPECT_EQ(top.GetTopLevelParent(), &top);
    CRect r;
    // Moving keeps the size; sizing keeps the place.
    EXPECT_TRUE(child.SetWindowPos(nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    child.GetWindowRect(&r);
    top.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(40, 50, 60, 90));
    EXPECT_TRUE(child.SetWindowPos(nullptr, 0, 0, 5, 6, SWP_NOMOVE | SWP_HIDEWINDOW));
    child.GetWindowRect(&r);
    top.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(40, 50, 45, 56));
    EXPECT_FALSE(child.IsWindowVisible());
    child.SetWindowPos(nullptr, 1, 2, 3, 4, SWP_SHOWWINDOW);
    EXPECT_TRUE(child.IsWindowVisible());
    child.GetWindowRect(&r);
    top.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(1, 2, 4, 6));
    EXPECT_FALSE(SetWindowPos(nullptr, nullptr, 0, 0, 1, 1, 0));
    // A change of either side is a change of size.
    struct Sized : CWnd {
        std::vector<LPARAM> sizes;
        LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
            if (msg == WM_SIZE) sizes.push_back(l);
            return CWnd::WindowProc(msg, w, l);
        }
    } sized;
    sized.CreateEx(0, "ZorSized", "s", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
    sized.sizes.clear();
    EXPECT_TRUE(::MoveWindow(sized.m_hWnd, 0, 0, 20, 10, FALSE));
    EXPECT_FALSE(::MoveWindow(nullptr, 0, 0, 20, 10, FALSE));
    sized.MoveWindow(0, 0, 20, 30);
    sized.MoveWindow(5, 5, 20, 30); // moved only
    EXPECT_EQ(sized.sizes, (std::vector<LPARAM>{MAKELPARAM(20, 10), MAKELPARAM(20, 30)}));
    sized.DestroyWindow();
    EXPECT_FALSE(GetWindowRect(child.m_hWnd, nullptr));
    EXPECT_FALSE(GetWindowRect(nullptr, &r));
    // Client points and screen points.
    CPoint p(5, 5);
    child.ClientToScreen(&p);
    CRect screen;
    child.GetWindowRect(&screen);
    EXPECT_EQ(p, CPoint(screen.left + 5, screen.top + 5));
    child.ScreenToClient(&p);
    EXPECT_EQ(p, CPoint(5, 5));
    EXPECT_TRUE(ClientToScreen(child.m_hWnd, &p));
    EXPECT_TRUE(ScreenToClient(child.m_hWnd, &p));
    EXPECT_EQ(p, CPoint(5, 5));
    EXPECT_FALSE(ScreenToClient(nullptr, &p));
    EXPECT_FALSE(ClientToScreen(nullptr, &p));
    CRect mapped(0, 0, 2, 2);
    child.MapWindowPoints(&top, &mapped);
    EXPECT_EQ(mapped, CRect(1, 2, 3, 4));
    // Centred on the screen, or on another window; a wrapper without a window stays as it is.
    CWnd unmade;
    unmade.CenterWindow();
    EXPECT_EQ(unmade.m_hWnd, nullptr);
    top.CenterWindow();
    top.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(312, 234, 712, 534));
    top.MoveWindow(0, 0, 401, 301); // an odd size leaves the odd pixel to the right and below
    top.CenterWindow();
    top.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(311, 233, 712, 534));
    top.MoveWindow(312, 234, 400, 300);
    child.MoveWindow(0, 0, 100, 50);
    child.CenterWindow(&top);
    child.GetWindowRect(&r);
    top.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(150, 125, 250, 175));
    // Dialog units of the window's font.
    RECT units{4, 8, 8, 16};
    EXPECT_TRUE(MapDialogRect(top.m_hWnd, &units));
    SIZE base = platform::DialogBaseUnits(reinterpret_cast<HFONT>(top.SendMessage(WM_GETFONT)));
    EXPECT_EQ(units.left, base.cx);
    EXPECT_EQ(units.top, base.cy);
    EXPECT_EQ(units.right, 2 * base.cx);
    EXPECT_EQ(units.bottom, 2 * base.cy);
    EXPECT_FALSE(MapDialogRect(nullptr, &units));
    EXPECT_TRUE(InvalidateRect(top.m_hWnd, nullptr, TRUE));
    EXPECT_FALSE(InvalidateRect(nullptr, nullptr, TRUE));
    child.DestroyWindow();
}

// Points and sizes are equal only in both coordinates; rectangles move, grow and turn the right
// way round by their edges, and hold the points from their top-left up to their bottom-right.
TEST(Geometry, PointsSizesAndRectangles) {
    EXPECT_TRUE(CPoint(1, 2) == CPoint(1, 2));
    EXPECT_FALSE(CPoint(1, 2) == CPoint(1, 3));
    EXPECT_FALSE(CPoint(1, 2) == CPoint(0, 2));
    EXPECT_TRUE(CSize(3, 4) == CSize(3, 4));
    EXPECT_FALSE(CSize(3, 4) == CSize(3, 5));
    EXPECT_FALSE(CSize(3, 4) == CSize(2, 4));
    CPoint p(1, 2);
    p.Offset(3, -4);
    EXPECT_EQ(p, CPoint(4, -2));
    CRect r(CPoint(10, 20), CSize(30, 40));
    EXPECT_EQ(r, CRect(10, 20, 40, 60));
    EXPECT_EQ(r.Size(), CSize(30, 40));
    EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
    EXPECT_EQ(r.BottomRight(), CPoint(40, 60));
    EXPECT_EQ(r.CenterPoint(), CPoint(25, 40));
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_TRUE(r.PtInRect(CPoint(39, 59)));
    EXPECT_FALSE(r.PtInRect(CPoint(40, 59)));
    EXPECT_FALSE(r.PtInRect(CPoint(39, 60)));
    EXPECT_FALSE(r.PtInRect(CPoint(9, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 19)));
    r.InflateRect(1, 2);
    EXPECT_EQ(r, CRect(9, 18, 41, 62));
    r.DeflateRect(1, 2);
    r.OffsetRect(CPoint(-10, 5));
    EXPECT_EQ(r, CRect(0, 25, 30, 65));
    r.MoveToXY(1, 1);
    EXPECT_EQ(r, CRect(1, 1, 31, 41));
    r.MoveToX(5);
    r.MoveToY(6);
    EXPECT_EQ(r, CRect(5, 6, 35, 46));
    EXPECT_NE(r, CRect(5, 6, 35, 47));
    CRect turned(8, 9, 2, 3);
    EXPECT_TRUE(turned.IsRectEmpty());
    turned.NormalizeRect();
    EXPECT_EQ(turned, CRect(2, 3, 8, 9));
    EXPECT_FALSE(turned.IsRectEmpty());
    EXPECT_TRUE(CRect(2, 3, 2, 9).IsRectEmpty());
    EXPECT_TRUE(CRect(2, 3, 8, 3).IsRectEmpty());
    EXPECT_FALSE(turned.IsRectNull());
    EXPECT_FALSE(CRect(0, 0, 0, 1).IsRectNull());
    EXPECT_FALSE(CRect(1, 0, 0, 0).IsRectNull());
    turned.SetRectEmpty();
    EXPECT_TRUE(turned.IsRectNull());
}

TEST(ScreenModel, OneScreenOfFixedMetricsAndSharedCursors) {
    struct Case {
        int index;
        int value;
    };
    const Case cases[] = {
        {SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768}, {SM_CXVSCROLL, 16}, {SM_CYCAPTION, 18},
        {SM_CXBORDER, 1},    {SM_CYBORDER, 1},   {SM_CXICON, 32},    {SM_CYICON, 32},
        {SM_CXEDGE, 2},      {SM_CYEDGE, 2},     {SM_CXSMICON, 16},  {SM_CYSMICON, 16},
        {SM_CXMENUCHECK, 13}, {SM_CYMENUCHECK, 13}, {9999, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(GetSystemMetrics(k.index), k.value) << k.index;
    RECT desktop{};
    EXPECT_TRUE(GetWindowRect(GetDesktopWindow(), &desktop));
    EXPECT_EQ(CRect(desktop), CRect(0, 0, 1024, 768));
    EXPECT_FALSE(GetClientRect(GetDesktopWindow(), nullptr));
    EXPECT_FALSE(GetClientRect(nullptr, &desktop));
    RECT work{};
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.bottom, 738); // above the task bar
    EXPECT_EQ(work.right, 1024);
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA, 0, nullptr, 0));
    EXPECT_FALSE(SystemParametersInfoA(0x7777, 0, &work, 0));
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_WAIT), wait);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), wait);
    EXPECT_EQ(LoadCursorA(GetModuleHandleA(nullptr), IDC_WAIT), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, "named"), nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(wait, &info));
    EXPECT_EQ(info.xHotspot, 16u); // system images are 32 by 32
    EXPECT_EQ(info.yHotspot, 16u);
    BITMAP bm{};
    GetObjectA(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 32);
    EXPECT_EQ(bm.bmHeight, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    HCURSOR before = SetCursor(wait);
    EXPECT_EQ(SetCursor(before), wait);
    UINT id = RegisterWindowMessageA("zorApiTestMessage");
    EXPECT_GE(id, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageA("ZORAPITESTMESSAGE"), id);
    EXPECT_EQ(platform::FindRegisteredWindowMessage("zorapitestmessage"), id);
    EXPECT_EQ(platform::FindRegisteredWindowMessage("zorNeverRegistered"), 0u);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

TEST_F(WindowApi, AWrapperAttachesDetachesAndSubclasses) {
    HWND child = CreateWindowExA(0, "Edit", "x", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(21)), nullptr, nullptr);
    CEdit mine;
    EXPECT_TRUE(mine.SubclassDlgItem(21, &top));
    EXPECT_EQ(CWnd::FromHandle(child), &mine);
    EXPECT_EQ(CWnd::FromHandlePermanent(child), &mine);
    EXPECT_FALSE(mine.Attach(child)); // already attached
    CEdit other;
    EXPECT_FALSE(other.SubclassDlgItem(22, &top));
    EXPECT_EQ(mine.UnsubclassWindow(), child);
    EXPECT_EQ(mine.m_hWnd, nullptr);
    EXPECT_NE(CWnd::FromHandle(child), &mine);
    EXPECT_TRUE(other.SubclassWindow(child));
    EXPECT_EQ(other.Detach(), child);
    EXPECT_FALSE(other.Attach(nullptr));
    DestroyWindow(child);
}

// Posted messages wait for the pump of their window's thread and reach it in order; a window that
// is gone takes none; visibility needs every window above to be shown.
TEST_F(WindowApi, PostedMessagesVisibilityAndWrappersOfPlainWindows) {
    struct Counter : CWnd {
        std::vector<WPARAM> got;
        LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
            if (msg == WM_APP + 9) got.push_back(w);
            return CWnd::WindowProc(msg, w, l);
        }
    } counter;
    counter.CreateEx(0, "ZorCounter", "c", WS_POPUP, RECT{0, 0, 5, 5}, nullptr, 0);
    EXPECT_TRUE(counter.PostMessage(WM_APP + 9, 1));
    EXPECT_TRUE(counter.PostMessage(WM_APP + 9, 2));
    EXPECT_TRUE(counter.got.empty());
    EXPECT_FALSE(PostMessageA(nullptr, WM_APP + 9, 3, 0));
    // A message posted from another thread is handled by this thread's pump, in its turn.
    std::thread([&] { counter.PostMessage(WM_APP + 9, 4); }).join();
    platform::PumpPostedMessages();
    EXPECT_EQ(counter.got, (std::vector<WPARAM>{1, 2, 4}));
    HWND gone = counter.m_hWnd;
    counter.PostMessage(WM_APP + 9, 5);
    counter.DestroyWindow();
    platform::PumpPostedMessages();
    EXPECT_EQ(counter.got.size(), 3u);
    EXPECT_FALSE(IsWindow(gone));

    CWnd hidden;
    hidden.CreateEx(0, "ZorHidden", "h", WS_POPUP, RECT{0, 0, 5, 5}, nullptr, 0);
    HWND edit = CreateWindowExA(0, "Edit", "text", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, hidden.m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(3)), nullptr, nullptr);
    EXPECT_FALSE(IsWindowVisible(edit));
    hidden.ShowWindow(SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(edit));
    // A plain window's wrapper is of its class, made once, and found only when asked for any.
    auto* wrapper = dynamic_cast<CEdit*>(CWnd::FromHandle(edit));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(CWnd::FromHandle(edit), wrapper);
    EXPECT_EQ(wrapper->GetLimitText(), 30000u);
    EXPECT_EQ(CWnd::FromHandlePermanent(edit), nullptr);
    EXPECT_EQ(hidden.GetDescendantWindow(3, TRUE), nullptr);
    EXPECT_EQ(hidden.GetDescendantWindow(3, FALSE), wrapper);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    hidden.DestroyWindow();
}

// Tab stops in the order of the controls, round the end, passing over hidden and disabled ones.
TEST_F(WindowApi, TheTabOrderFollowsTheControlsThatCanTakeTheFocus) {
    HWND dlg = CreateWindowExA(0, "#32770", "d", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                               nullptr);
    std::vector<HWND> c;
    const DWORD styles[] = {WS_TABSTOP | WS_VISIBLE, WS_VISIBLE, WS_TABSTOP | WS_VISIBLE | WS_DISABLED, WS_TABSTOP,
                            WS_TABSTOP | WS_VISIBLE};
    for (DWORD style : styles)
        c.push_back(CreateWindowExA(0, "Edit", "", WS_CHILD | style, 0, 0, 10, 10, dlg, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetNextDlgTabItem(dlg, c[0], FALSE), c[4]);
    EXPECT_EQ(GetNextDlgTabItem(dlg, c[4], FALSE), c[0]);
    EXPECT_EQ(GetNextDlgTabItem(dlg, c[4], TRUE), c[0]);
    EXPECT_EQ(GetNextDlgTabItem(dlg, c[1], FALSE), c[4]);
    EXPECT_EQ(GetNextDlgTabItem(dlg, nullptr, FALSE), c[0]);
    EXPECT_EQ(GetNextDlgTabItem(dlg, nullptr, TRUE), c[4]);
    // The only tab stop left is its own next one.
    EnableWindow(c[0], FALSE);
    EXPECT_EQ(GetNextDlgTabItem(dlg, c[4], FALSE), c[4]);
    EnableWindow(c[0], TRUE);
    // The dialog's next-control message moves the focus there and selects the field's text.
    SetWindowTextA(c[4], "text");
    SetFocus(c[0]);
    SendMessageA(dlg, WM_NEXTDLGCTL, 0, 0);
    EXPECT_EQ(GetFocus(), c[4]);
    EXPECT_EQ(SendMessageA(c[4], EM_GETSEL, 0, 0), MAKELRESULT(0, 4));
    SendMessageA(dlg, WM_NEXTDLGCTL, 1, 0);
    EXPECT_EQ(GetFocus(), c[0]);
    SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(c[4]), TRUE);
    EXPECT_EQ(GetFocus(), c[4]);
    // A handle that is no window moves nothing.
    SendMessageA(dlg, WM_NEXTDLGCTL, 0x7FFF0, TRUE);
    EXPECT_EQ(GetFocus(), c[4]);
    DestroyWindow(dlg);
}

// The wrapper's own forms of the item, state and neighbour questions answer for its window.
TEST_F(WindowApi, TheWrapperAsksForItsItemsStateAndNeighbours) {
    CWnd form;
    ASSERT_TRUE(form.CreateEx(0, "#32770", "form", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
    CEdit first, second;
    ASSERT_TRUE(first.Create(WS_VISIBLE | WS_TABSTOP, RECT{0, 0, 50, 20}, &form, 7));
    ASSERT_TRUE(second.Create(WS_VISIBLE | WS_TABSTOP, RECT{0, 30, 50, 50}, &form, 8));
    first.SetWindowText("-12");
    EXPECT_EQ(form.SendDlgItemMessage(7, WM_GETTEXTLENGTH), 3);
    EXPECT_EQ(form.SendDlgItemMessage(99, WM_GETTEXTLENGTH), 0);
    char text[3] = {};
    EXPECT_EQ(form.GetDlgItemText(7, text, sizeof text), 2);
    EXPECT_STREQ(text, "-1");
    BOOL translated = FALSE;
    EXPECT_EQ(static_cast<int>(form.GetDlgItemInt(7, &translated, TRUE)), -12);
    EXPECT_TRUE(translated);
    form.GetDlgItemInt(7, &translated, FALSE);
    EXPECT_FALSE(translated);
    EXPECT_TRUE(first.IsWindowEnabled());
    first.EnableWindow(FALSE);
    EXPECT_FALSE(first.IsWindowEnabled());
    EXPECT_FALSE(form.IsZoomed());
    form.ShowWindow(SW_MAXIMIZE);
    EXPECT_TRUE(form.IsZoomed());
    form.ShowWindow(SW_RESTORE);
    EXPECT_FALSE(form.IsZoomed());
    second.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &second);
    EXPECT_EQ(second.GetWindow(GW_HWNDPREV), &first);
    EXPECT_EQ(form.GetWindow(GW_CHILD), &first);
    // The disabled field takes no tab; with none left, there is no next one.
    EXPECT_EQ(form.GetNextDlgTabItem(&second), &second);
    second.EnableWindow(FALSE);
    EXPECT_EQ(form.GetNextDlgTabItem(&second), nullptr);
    // A group whose every control is disabled answers with the control asked about.
    EXPECT_EQ(form.GetNextDlgGroupItem(&second), &second);
    // A dialog without a default push button names none.
    EXPECT_EQ(form.SendMessage(DM_GETDEFID), 0);
    RECT place{10, 20, 40, 60};
    second.MoveWindow(&place);
    CRect r;
    second.GetWindowRect(&r);
    form.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(10, 20, 40, 60));
    form.DestroyWindow();
}

// A window class of its own whose procedure records what reaches it, and a wrapper whose map sends
// each message to the class library's own handler: the handler hands it on to the class.
struct Arrival {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Arrival&) const = default;
};
std::vector<Arrival> g_classArrivals;
LRESULT RecordingClassProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    g_classArrivals.push_back({msg, w, l});
    return platform::DefaultProc(h, msg, w, l);
}

class BaseHandlers : public CWnd {
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BaseHandlers, CWnd)
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_TIMER()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_CONTEXTMENU()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_RBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

TEST_F(WindowApi, TheLibrarysOwnHandlersHandTheMessageOnToTheWindowsClass) {
    platform::RegisterClassProc("ZorRecordingClass", &RecordingClassProc);
    BaseHandlers w;
    ASSERT_TRUE(w.CreateEx(0, "ZorRecordingClass", "w", WS_POPUP, RECT{0, 0, 50, 40}, nullptr, 0));
    DRAWITEMSTRUCT draw{};
    MEASUREITEMSTRUCT measure{};
    const std::vector<Arrival> sent = {
        {WM_PAINT, 0, 0},
        {WM_SIZE, 0, MAKELPARAM(50, 40)},
        {WM_SHOWWINDOW, TRUE, 0},
        {WM_TIMER, 17, 0},
        {WM_SETFOCUS, 0, 0},
        {WM_KILLFOCUS, 0, 0},
        {WM_CHAR, 'a', 1},
        {WM_KEYDOWN, VK_SPACE, 1},
        {WM_KEYUP, VK_RETURN, 1},
        {WM_CONTEXTMENU, 0, MAKELPARAM(5, 6)},
        {WM_LBUTTONDOWN, 1, MAKELPARAM(1, 2)},
        {WM_LBUTTONUP, 0, MAKELPARAM(3, 4)},
        {WM_LBUTTONDBLCLK, 1, MAKELPARAM(5, 6)},
        {WM_RBUTTONDOWN, 2, MAKELPARAM(7, 8)},
        {WM_RBUTTONUP, 0, MAKELPARAM(9, 10)},
        {WM_RBUTTONDBLCLK, 2, MAKELPARAM(11, 12)},
        {WM_MOUSEMOVE, 0, MAKELPARAM(13, 14)},
        {WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw)},
        {WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)},
    };
    g_classArrivals.clear();
    for (const Arrival& a : sent)
        w.SendMessage(a.msg, a.wParam, a.lParam);
    EXPECT_EQ(g_classArrivals, sent);
    g_classArrivals.clear();
    w.SetRedraw(FALSE);
    w.DestroyWindow();
    ASSERT_GE(g_classArrivals.size(), 2u);
    EXPECT_EQ(g_classArrivals[0], (Arrival{WM_SETREDRAW, FALSE, 0}));
    EXPECT_EQ(g_classArrivals[1].msg, static_cast<UINT>(WM_DESTROY));
}

// A handler that sends a message of its own before it hands its message on still hands on its own.
class NestingHandler : public CWnd {
protected:
    afx_msg void OnChar(UINT c, UINT repeat, UINT flags) {
        GetWindowTextLength();
        CWnd::OnChar(c, repeat, flags);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(NestingHandler, CWnd)
ON_WM_CHAR()
END_MESSAGE_MAP()

TEST_F(WindowApi, AHandlerHandsOnItsOwnMessageAfterSendingAnother) {
    platform::RegisterClassProc("ZorRecordingClass", &RecordingClassProc);
    NestingHandler w;
    ASSERT_TRUE(w.CreateEx(0, "ZorRecordingClass", "w", WS_POPUP, RECT{0, 0, 50, 40}, nullptr, 0));
    g_classArrivals.clear();
    w.SendMessage(WM_CHAR, 'a', 1);
    EXPECT_EQ(g_classArrivals, (std::vector<Arrival>{{WM_GETTEXTLENGTH, 0, 0}, {WM_CHAR, 'a', 1}}));
    w.DestroyWindow();
}

// A message another thread posts wakes a thread waiting for one at once, not at the end of its
// wait (the limit here is far past the test program's watchdog).
TEST(WindowThreads, APostFromAnotherThreadWakesTheWaitingThread) {
    HWND h = CreateWindowExA(0, "ZorSendTarget", "abc", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    std::atomic<bool> woken{false};
    // Posts until the waiter is seen awake, as the waiter may start to wait after a first post.
    std::thread poster([h, &woken] {
        while (!woken) {
            PostMessageA(h, WM_NULL, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    EXPECT_TRUE(platform::WaitForPostedMessage(60 * 60 * 1000));
    woken = true;
    poster.join();
    platform::PumpPostedMessages();
    DestroyWindow(h);
}

// A thread that sends to a window of another thread waits for it; when the window goes first the
// sender gets 0 and goes on.
TEST(WindowThreads, ASenderToAWindowDestroyedBeforeItAnswersGetsZero) {
    HWND h = CreateWindowExA(0, "ZorSendTarget", "abc", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    std::atomic<bool> ready{false};
    auto answer = std::make_shared<std::promise<LRESULT>>();
    std::future<LRESULT> got = answer->get_future();
    std::thread sender([h, &ready, answer] {
        while (!ready) std::this_thread::yield();
        answer->set_value(SendMessageA(h, WM_GETTEXTLENGTH, 0, 0));
    });
    ready = true;
    platform::WaitForPostedMessage(5000); // the send is queued for this thread
    DestroyWindow(h);
    if (got.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        sender.detach(); // still waiting: the failure is the test's answer
        FAIL() << "the sender was never released";
    }
    sender.join();
    EXPECT_EQ(got.get(), 0);
}

} // namespace
