#include "common/LinkMessageBox.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/tests/UiTestResources.h"

namespace {
using namespace commontest;
using platform::DialogActor;

// Font model of the template's "MS Sans Serif" 9 points: 14 pixels high, 6 wide.
constexpr int kCh = 14;
constexpr int kCw = 6;

struct Layout {
    RECT window, message, link, icon;
    std::vector<std::pair<int, RECT>> buttons; // visible buttons by id, left to right
    HANDLE iconImage;
    int focus; // the id of the control the box opened on
};

Layout Capture(DialogActor& d) {
    Layout l{};
    GetWindowRect(d.Window(), &l.window);
    auto rectOf = [&](int id) {
        RECT r{};
        GetWindowRect(d.Find(id), &r);
        POINT o{0, 0};
        ClientToScreen(d.Window(), &o);
        return RECT{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
    };
    l.message = rectOf(1285);
    l.link = rectOf(1286);
    l.iconImage = platform::ImageOf(d.Find(1284));
    l.focus = GetDlgCtrlID(GetFocus());
    for (int id : {IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDIGNORE, IDRETRY})
        if (d.Visible(id)) l.buttons.push_back({id, rectOf(id)});
    std::sort(l.buttons.begin(), l.buttons.end(),
              [](auto& a, auto& b) { return a.second.left < b.second.left; });
    return l;
}

class LinkMessageBoxTest : public UiFixture {
protected:
    Layout layout{};
    int Show(const char* message, UINT style, std::function<void(DialogActor&)> act = nullptr) {
        ui.OnDialog(CLinkMessageBox::IDD, [&, act](DialogActor& d) {
            layout = Capture(d);
            if (act)
                act(d);
            else if (layout.buttons.empty())
                d.Close();
            else
                d.Click(layout.buttons.front().first);
        });
        CLinkMessageBox box(nullptr, message, "Target", style, "http://help.invalid/faq", "Help");
        return static_cast<int>(box.DoModal());
    }
};

TEST_F(LinkMessageBoxTest, YesNoWithQuestionIconCentresTwoButtonsUnderTheLink) {
    int r = Show("Continue?", MB_YESNO | MB_ICONQUESTION, [](DialogActor& d) { d.Click(IDNO); });
    EXPECT_EQ(r, IDNO);
    EXPECT_EQ(platform::IconOrigin(static_cast<HICON>(layout.iconImage)),
              platform::IconOrigin(LoadIconA(nullptr, IDI_QUESTION)));
    ASSERT_EQ(layout.buttons.size(), 2u);
    EXPECT_EQ(layout.buttons[0].first, IDYES);
    EXPECT_EQ(layout.buttons[1].first, IDNO);
    EXPECT_EQ(layout.focus, IDYES);
    int w = layout.buttons[0].second.right - layout.buttons[0].second.left;
    int centre = 210 / 2; // short texts: the minimum width decides
    EXPECT_EQ(layout.buttons[0].second.left, centre - w - kCw / 2);
    EXPECT_EQ(layout.buttons[1].second.left, layout.buttons[0].second.right + kCw);
    EXPECT_EQ(layout.buttons[0].second.top, layout.link.bottom + kCh);
    EXPECT_EQ(layout.window.right - layout.window.left, 210);
    EXPECT_EQ(layout.window.bottom - layout.window.top, layout.buttons[0].second.bottom + 4 * kCh);
}

TEST_F(LinkMessageBoxTest, IconsAndButtonSetsFollowTheStyle) {
    struct Case {
        UINT style;
        std::vector<int> buttons;
        LPCSTR icon; // null: no icon
    };
    const Case cases[] = {
        {MB_OK, {IDOK}, IDI_EXCLAMATION},
        {MB_OKCANCEL | MB_ICONHAND, {IDOK, IDCANCEL}, IDI_HAND},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, nullptr},
        {MB_YESNOCANCEL | MB_ICONASTERISK, {IDYES, IDNO, IDCANCEL}, IDI_ASTERISK},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, nullptr},
        {MB_RETRYCANCEL | MB_ICONEXCLAMATION, {IDRETRY, IDCANCEL}, IDI_EXCLAMATION},
        {6, {}, IDI_EXCLAMATION},
    };
    for (const Case& k : cases) {
        int r = Show("Text", k.style);
        std::vector<int> ids;
        for (auto& b : layout.buttons)
            ids.push_back(b.first);
        EXPECT_EQ(ids, k.buttons) << k.style;
        EXPECT_EQ(r, k.buttons.empty() ? IDCANCEL : k.buttons.front()) << k.style;
        if (k.icon) {
            EXPECT_EQ(platform::IconOrigin(static_cast<HICON>(layout.iconImage)),
                      platform::IconOrigin(LoadIconA(nullptr, k.icon)));
        } else {
            EXPECT_EQ(layout.iconImage, nullptr);
        }
        if (k.buttons.empty()) {
            EXPECT_EQ(layout.window.bottom - layout.window.top, 4 * kCh);
        }
    }
}

TEST_F(LinkMessageBoxTest, WithoutIconTheMessageStarts29PixelsIn) {
    Show("Text", MB_ABORTRETRYIGNORE);
    EXPECT_EQ(layout.message.left, 29);
    EXPECT_EQ(layout.message.top, 15);
    Show("Text", MB_OK);
    EXPECT_EQ(layout.message.left, 7 + 20 * kCw / 4 + 29); // icon static of 20 dialog units at (7, 7)
}

TEST_F(LinkMessageBoxTest, ThreeLinesMakeTheMessageThreeLinesHighAndMoveTheButtonsDown) {
    Show("one\ntwo\nthree", MB_OK);
    Layout three = layout;
    EXPECT_EQ(three.message.bottom - three.message.top, 3 * kCh);
    EXPECT_EQ(three.message.right - three.message.left, 5 * kCw);
    // Below the icon's height every further line moves the link and the buttons down.
    Show("one\ntwo\nthree\nfour\nfive", MB_OK);
    EXPECT_EQ(layout.buttons[0].second.top - three.buttons[0].second.top, 2 * kCh);
}

TEST_F(LinkMessageBoxTest, LongTextWidensTheDialog) {
    std::string text(60, 'x');
    Show(text.c_str(), MB_OK);
    EXPECT_EQ(layout.window.right - layout.window.left, layout.message.right + 2 * kCw);
}

TEST_F(LinkMessageBoxTest, ClickingTheLinkOpensItAndKeepsTheDialogOpen) {
    int r = Show("Text", MB_OK, [](DialogActor& d) {
        d.Click(1286).Click(1286);
        EXPECT_TRUE(d.Visible(1286));
        d.Click(IDOK);
    });
    EXPECT_EQ(r, IDOK);
    const auto& opened = platform::HelpRecords();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].kind, "Shell");
    EXPECT_EQ(opened[0].verb, "open");
    EXPECT_EQ(opened[0].file, "http://help.invalid/faq");
    EXPECT_EQ(opened[1].file, "http://help.invalid/faq");
}

TEST_F(LinkMessageBoxTest, LinkLineDrawsUnderlinedBlueOnTheButtonFace) {
    TestParent parent;
    CHyperLinkStatic link;
    link.Create("Help", WS_VISIBLE | SS_NOTIFY, RECT{0, 0, 50, 20}, &parent, 1286);
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = reinterpret_cast<HBRUSH>(parent.SendMessage(
        WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(link.m_hWnd)));
    EXPECT_NE(brush, nullptr);
    CDC* cdc = CDC::FromHandle(dc);
    EXPECT_EQ(cdc->GetTextColor(), 0xFF0000u);
    EXPECT_EQ(cdc->GetBkMode(), TRANSPARENT);
    LOGFONT lf{};
    cdc->GetCurrentFont()->GetLogFont(&lf);
    EXPECT_TRUE(lf.lfUnderline);
    EXPECT_TRUE(link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(link.m_hWnd), 0));
    DeleteDC(dc);
}

} // namespace
