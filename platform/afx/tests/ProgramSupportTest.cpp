/*
 * Exercises the services around a program's windows: splitting the command line and running the
 * application object, recording broadcasts, converting resource texts to the active code page, and
 * painting a dialog and keeping its system menu. The argument list, the broadcast records and the
 * code page belong to the process and not to one test, so the tests that change them clear or
 * reset them at their end. The dialog's checks run in a callback handed to the scripted driver,
 * which is called while DoModal is waiting.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/afx/Broadcast.h"
#include "platform/afx/CommandLine.h"
#include "platform/afx/ResourceText.h"
#include "platform/afx/SystemMenu.h"
#include "platform/win/CodePage.h"
#include "platform/win/Error.h"
#include "platform/afx/tests/UiTestSupport.h"

namespace {

// Notes each argument as it arrives and then hands it to the base class, so a test sees both the
// raw sequence and what the library makes of it.
class RecordingLine : public CCommandLineInfo {
public:
    void ParseParam(const char* param, BOOL flag, BOOL last) override {
        seen.push_back(std::string(flag ? "flag:" : "param:") + param + (last ? " (last)" : ""));
        CCommandLineInfo::ParseParam(param, flag, last);
    }
    std::vector<std::string> seen;
};

TEST(CommandLine, SplitsFlagsAndParameters) {
    platform::SetProgramArguments({"/J", "KEY", "-x", "OTHER"});
    RecordingLine line;
    CWinApp app;
    app.ParseCommandLine(line);
    EXPECT_TRUE(app.Enable3dControls());
    // The leading / or - is gone by the time ParseParam is called. KEY follows /J but is not tied
    // to it: it comes as a parameter of its own, and so becomes the file name.
    EXPECT_EQ(line.seen, (std::vector<std::string>{"flag:J", "param:KEY", "flag:x", "param:OTHER (last)"}));
    EXPECT_EQ(line.m_strFileName, "KEY"); // the class library's default keeps the first
    EXPECT_EQ(line.m_nShellCommand, CCommandLineInfo::FileOpen);
    platform::SetProgramArguments({"-only", "/flags"});
    RecordingLine flags;
    app.ParseCommandLine(flags);
    EXPECT_EQ(flags.m_strFileName, "");
    EXPECT_EQ(flags.m_nShellCommand, CCommandLineInfo::FileNew);
    EXPECT_EQ(flags.seen, (std::vector<std::string>{"flag:only", "flag:flags (last)"}));
    platform::SetProgramArguments({});
}

// The program runs its application object with its arguments and ends with what it answers on
// exit; without one it fails.
TEST(CommandLine, RunningTheApplicationGivesItTheArguments) {
    char program[] = "prog", flag[] = "-x", file[] = "file.txt";
    char* argv[] = {program, flag, file};
    // No application object exists yet, so the run fails with -1, but the arguments are stored all
    // the same, without the program's name. app is declared after this, since constructing a
    // CWinApp is what makes it the program's application.
    EXPECT_EQ(platform::RunApplication(3, argv), -1);
    EXPECT_EQ(platform::ProgramArguments(), (std::vector<std::string>{"-x", "file.txt"}));
    struct Application : CWinApp {
        int inits = 0;
        BOOL InitInstance() override {
            ++inits;
            return TRUE;
        }
        int ExitInstance() override { return 5; }
    } app;
    // With a count of 1 there is just the program's name, so the list from the first run is
    // emptied.
    EXPECT_EQ(platform::RunApplication(1, argv), 5);
    EXPECT_EQ(app.inits, 1);
    EXPECT_TRUE(platform::ProgramArguments().empty());
}

TEST(Broadcast, IsRecordedAndAWindowOfThisProcessGetsItsMessage) {
    platform::ClearBroadcastRecords();
    // Starts at 7 so that the 0 checked below is known to have been written by the call.
    DWORD_PTR result = 7;
    EXPECT_TRUE(SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                                    reinterpret_cast<LPARAM>("Environment"), SMTO_ABORTIFHUNG, 5000,
                                    &result));
    EXPECT_EQ(result, 0u);
    auto records = platform::BroadcastRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "Environment");
    EXPECT_EQ(records[0].timeout, 5000u);
    // Only a setting change carries a text; another message's parameter is no text to read.
    EXPECT_TRUE(SendMessageTimeoutA(HWND_BROADCAST, WM_USER, 1, 0x1234, SMTO_NORMAL, 10, nullptr));
    records = platform::BroadcastRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].text, "");

    CWnd edit;
    ASSERT_TRUE(edit.Create("Edit", "abc", WS_CHILD, CRect(0, 0, 10, 10), nullptr, 1));
    EXPECT_TRUE(SendMessageTimeoutA(edit.m_hWnd, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 100, &result));
    EXPECT_EQ(result, 3u);
    // The handle is copied first because edit no longer has it after DestroyWindow.
    HWND gone = edit.m_hWnd;
    edit.DestroyWindow();
    SetLastError(0);
    EXPECT_FALSE(SendMessageTimeoutA(gone, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 100, &result));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(platform::BroadcastRecords().size(), 2u); // the window's messages are no broadcasts
    platform::ClearBroadcastRecords();
}

TEST(ResourceText, TextsFollowTheActiveCodePage) {
    static const platform::ResString strings[] = {{5, "キャンセル"}};
    static const platform::ResControl controls[] = {{"Button", "次へ", 4, 0, 0, 0, 10, 10}};
    static const platform::ResDialog dialogs[] = {{9, "地域", 0, 0, 0, 10, 10, nullptr, 0, controls}};
    static const platform::ResMenuItem items[] = {{11, "開く", MF_END}};
    static const platform::ResMenu menus[] = {{12, items}};
    static const platform::ResVersionValue version[] = {{"ProductName", "地域"}};
    static const platform::ResourceTable table = [] {
        platform::ResourceTable t;
        t.strings = strings;
        t.dialogs = dialogs;
        t.menus = menus;
        t.version = version;
        return t;
    }();
    EXPECT_EQ(platform::TableInActiveCodePage(table), &table);
    EXPECT_EQ(platform::AnsiFromUtf8("地域"), "地域");
    ASSERT_TRUE(platform::SetCodePage(932));
    const platform::ResourceTable* converted = platform::TableInActiveCodePage(table);
    EXPECT_EQ(platform::TableInActiveCodePage(table), converted); // made once
    // In code page 932 each of these characters takes two bytes, so five make ten. The second byte
    // can fall in the ASCII range, as 0x4C and 0x5A do here, so a bytewise search for ASCII
    // letters could match half a character.
    EXPECT_STREQ(converted->strings[0].text, "\x83\x4C\x83\x83\x83\x93\x83\x5A\x83\x8B");
    EXPECT_STREQ(converted->dialogs[0].caption, "\x92\x6E\x88\xE6");
    EXPECT_STREQ(converted->dialogs[0].controls[0].text, "\x8E\x9F\x82\xD6");
    EXPECT_EQ(converted->dialogs[0].controls[0].id, 4u);
    ASSERT_EQ(converted->menus.size(), 1u);
    EXPECT_EQ(converted->menus[0].id, 12u);
    ASSERT_EQ(converted->menus[0].items.size(), 1u);
    EXPECT_EQ(converted->menus[0].items[0].id, 11u);
    EXPECT_EQ(converted->menus[0].items[0].flags, static_cast<UINT>(MF_END));
    EXPECT_STREQ(converted->menus[0].items[0].text, "\x8A\x4A\x82\xAD");
    ASSERT_EQ(converted->version.size(), 1u);
    EXPECT_STREQ(converted->version[0].key, "ProductName");
    EXPECT_STREQ(converted->version[0].value, "\x92\x6E\x88\xE6");
    EXPECT_EQ(platform::AnsiFromUtf8("地域"), "\x92\x6E\x88\xE6");
    EXPECT_EQ(platform::AnsiFromUtf8("plain"), "plain");
    platform::SetCodePage(CP_UTF8);
}

class PaintedDialog : public CDialog {
public:
    PaintedDialog() : CDialog(uitest::kFormDialog) {}
    int paints = 0;
    bool paintedBeforeDriver = false;

protected:
    afx_msg void OnPaint() {
        ++paints;
        CDialog::OnPaint();
    }
    afx_msg HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(LoadIconA(nullptr, IDI_WARNING)); }
    DECLARE_MESSAGE_MAP()
};
// OnPaint and OnQueryDragIcon are not virtual; the messages reach them through this map.
BEGIN_MESSAGE_MAP(PaintedDialog, CDialog)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

class WindowMenu : public uitest::UiTest {};

TEST_F(WindowMenu, AShownDialogIsPaintedAndItsMenuKeepsWhatIsAdded) {
    PaintedDialog dialog;
    // -1 is a count no dialog can have, so a 1 afterwards proves both that the callback ran and
    // that the dialog had been painted by then.
    int paintsSeen = -1;
    HMENU kept = nullptr;
    // This runs while DoModal below is waiting, so the window exists. Closing the dialog at the
    // end is what lets DoModal return.
    ui.OnDialog([&](platform::DialogActor& d) {
        paintsSeen = dialog.paints;
        HMENU menu = GetSystemMenu(d.Window(), FALSE);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(GetSystemMenu(d.Window(), FALSE), menu);
        int standard = GetMenuItemCount(menu);
        ASSERT_EQ(standard, 4);
        EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(SC_RESTORE));
        EXPECT_EQ(GetMenuItemID(menu, 1), static_cast<UINT>(SC_MINIMIZE));
        EXPECT_TRUE(GetMenuState(menu, 2, MF_BYPOSITION) & MF_SEPARATOR);
        char text[32];
        GetMenuStringA(menu, SC_CLOSE, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(text, "&Close\tAlt+F4");
        HICON icon = LoadIconA(nullptr, IDI_WARNING);
        // A minimized window dragged shows the icon the dialog names.
        EXPECT_EQ(SendMessageA(d.Window(), WM_QUERYDRAGICON, 0, 0), reinterpret_cast<LRESULT>(icon));
        EXPECT_TRUE(DrawIcon(nullptr, 0, 0, icon));
        EXPECT_FALSE(DrawIcon(nullptr, 0, 0, nullptr));
        AppendMenuA(menu, MF_STRING, 0x10, "About");
        EXPECT_EQ(GetMenuItemCount(menu), standard + 1);
        EXPECT_EQ(GetMenuItemID(menu, standard), 0x10u);
        // TRUE drops the added item and gives no handle; the next request finds the standard four
        // items again. kept is fetched after this, so it names the menu the window still has when
        // it closes.
        EXPECT_EQ(GetSystemMenu(d.Window(), TRUE), nullptr);
        EXPECT_EQ(GetMenuItemCount(GetSystemMenu(d.Window(), FALSE)), standard);
        kept = GetSystemMenu(d.Window(), FALSE);
        d.Close();
    });
    dialog.DoModal();
    EXPECT_EQ(paintsSeen, 1);
    EXPECT_EQ(GetSystemMenu(dialog.m_hWnd, FALSE), nullptr);
    EXPECT_EQ(GetMenuItemCount(kept), -1); // the menu of a window that is gone goes with it
}

} // namespace
