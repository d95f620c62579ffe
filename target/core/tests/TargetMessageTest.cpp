// The one message routine: the caption, the plain box, and the link box when "FAQ.lst" names a
// page and a title for the message.
#include "target/core/tests/TargetTestSupport.h"

namespace {

using TargetMessageTest = targettest::TargetTest;

TEST_F(TargetMessageTest, OffersTheHelpLinkOnlyWhenAddressAndTitleAreListed) {
    ui.OnDialog(303, [](platform::DialogActor& d) { d.Click(IDOK); });
    EXPECT_EQ(IDOK, ShowTargetMessage("Boot failed !", MB_OK | MB_ICONERROR, 0, 0));
    ASSERT_EQ(1u, ui.Dialogs().size());
    EXPECT_EQ(303u, ui.Dialogs()[0].templateId);
    EXPECT_TRUE(ui.Boxes().empty());

    struct Case {
        int faq, help;
    } plain[] = {{1, 0}, {-1, 0}, {0, -1}, {7, 0}}; // no title, no index, no help, nothing listed
    for (const Case& c : plain)
        ShowTargetMessage("plain", MB_OK, c.faq, c.help);
    ASSERT_EQ(4u, ui.Boxes().size());
    for (const auto& box : ui.Boxes()) {
        EXPECT_EQ("plain", box.text);
        EXPECT_EQ("TarnexTessel", box.caption);
    }
    EXPECT_EQ(1u, ui.Dialogs().size());
}

TEST_F(TargetMessageTest, CaptionIsTheUpperCaseNameOnceRegistered) {
    TheEmulatorTarget()->Register(&ide.registrar);
    ShowTargetMessage("text", MB_OK, -1, 0);
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("TARNEXTESSEL", ui.Boxes()[0].caption);
}

TEST_F(TargetMessageTest, TextsOfTheStringTable) {
    EXPECT_EQ(1, ShowTargetMessageId(0, MB_OK, -1, 0));
    EXPECT_TRUE(ui.Boxes().empty());
    ShowTargetMessageId(62095, MB_OK, -1, 0);
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("Please select MCU group and device.", ui.Boxes()[0].text);
}

// Without a preferred owner or a Connecting dialog the thread's main window owns the messages, and
// stays the owner once the thread no longer names it.
TEST_F(TargetMessageTest, TheMainWindowOwnsTheMessagesAndIsRemembered) {
    CWinThread* thread = AfxGetThread();
    ASSERT_TRUE(thread);
    CWnd main;
    main.CreateEx(0, "Static", "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    CWnd* const before = thread->m_pMainWnd;
    thread->m_pMainWnd = &main;
    EXPECT_EQ(main.m_hWnd, GetMessageOwnerWindow());
    thread->m_pMainWnd = nullptr;
    EXPECT_EQ(main.m_hWnd, GetMessageOwnerWindow());
    thread->m_pMainWnd = before;
    main.DestroyWindow();
}

TEST_F(TargetMessageTest, ADestroyedPreferredOwnerIsSkipped) {
    CWnd owner;
    owner.CreateEx(0, "Static", "owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    SetPreferredMessageOwner(owner.m_hWnd);
    EXPECT_EQ(owner.m_hWnd, GetMessageOwnerWindow());
    HWND gone = owner.m_hWnd;
    owner.DestroyWindow();
    EXPECT_NE(gone, GetMessageOwnerWindow());
}

} // namespace
