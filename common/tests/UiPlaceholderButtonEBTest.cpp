#include <gtest/gtest.h>

#include "common/PlaceholderNames.h"
#include "common/UiPlaceholderButtonEB.h"
#include "host/StandIn.h"
#include "platform/testing/ParentWindow.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {

const int kFolderIds[] = {13, 10, 8, 6, 9, 11, 12, 0};

class PlaceholderControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ide.workspace.workspace = "ws";
        ASSERT_TRUE(edit.Create(WS_VISIBLE, r, &parent, 10));
        ASSERT_TRUE(button.Create("$", WS_VISIBLE | BS_PUSHBUTTON, r, &parent, 11));
    }
    void TearDown() override {
        button.DestroyWindow();
        edit.DestroyWindow();
        EXPECT_TRUE(ui.Errors().empty()) << (ui.Errors().empty() ? "" : ui.Errors()[0]);
    }
    host::StandIn ide;
    platform::ScriptedUiDriver ui;
    platform::ParentWindow parent;
    RECT r{0, 0, 200, 20};
    CEdit edit;
    CUiPlaceholderButtonEB button{&edit, kFolderIds, &ide.host, &parent};
    platform::DialogActor act{parent.m_hWnd};
};

TEST_F(PlaceholderControlsTest, MenuListsTheAllowedPlaceholdersInOrder) {
    ui.AnswerMenu(0);
    act.Click(11);
    CMenu* menu = button.GetPopupMenu();
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(7u, menu->GetMenuItemCount()); // no custom placeholders: no submenu, no separator
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(33411u + i, menu->GetMenuItemID(i));
        CString text;
        menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        EXPECT_EQ(GetPlaceholderDescription(kFolderIds[i]), text);
    }

    ide.data.globalPlaceholders = {{"Mine", "MINE", "v"}};
    ui.AnswerMenu(0);
    act.Click(11);
    ASSERT_EQ(9u, button.GetPopupMenu()->GetMenuItemCount());
    CString last;
    button.GetPopupMenu()->GetMenuString(8, last, MF_BYPOSITION);
    EXPECT_EQ(CString("Custom placeholders"), last);
    // The custom entry has the command after the last built-in one.
    edit.SetWindowText("");
    button.SendMessage(WM_COMMAND, 33418, 0);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(CString("$(MINE)"), text);
}

TEST_F(PlaceholderControlsTest, ChoiceIsInsertedAtTheCaretOrOverTheSelection) {
    struct Case {
        int start, end;
        const char* expected;
        int caret;
    } cases[] = {{2, 2, "C:$(PROJDIR)\\out", 12}, {3, 6, "C:\\$(PROJDIR)", 13}};
    for (const Case& c : cases) {
        edit.SetWindowText("C:\\out");
        edit.SetSel(c.start, c.end);
        ui.AnswerMenu(33412); // PROJDIR, the second allowed id
        act.Click(11);
        CString text;
        edit.GetWindowText(text);
        EXPECT_EQ(CString(c.expected), text);
        int s = -1, e = -1;
        edit.GetSel(s, e);
        EXPECT_EQ(c.caret, s);
        EXPECT_EQ(c.caret, e);
    }
}

TEST(CustomEdit, RefusedTextsAreUndone) {
    host::StandIn ide;
    platform::ScriptedUiDriver ui;
    platform::ParentWindow parent;
    CStringList substrings;
    substrings.AddTail("\\\\\\");
    const int ids[] = {10, 0};
    CUiCustomEditCtrl edit(";", &substrings, ids, &ide.host);
    ASSERT_TRUE(edit.Create(WS_VISIBLE, RECT{0, 0, 200, 20}, &parent, 12));
    platform::DialogActor act(parent.m_hWnd);
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {{"ab", "ab"},         {"ab;", "ab"},        {"a\\\\", "a\\\\"},
                 {"a\\\\\\", "a\\\\"}, {"$(TIME)", "a\\\\"}, {"$(PROJDIR)", "$(PROJDIR)"}};
    for (const Case& c : cases) {
        act.Type(12, c.typed);
        CString text;
        edit.GetWindowText(text);
        EXPECT_EQ(CString(c.kept), text) << c.typed;
    }
    EXPECT_TRUE(edit.IsRefused("x;"));
    CUiCustomEditCtrl plain(nullptr, nullptr); // the nine path characters, no placeholder check
    EXPECT_TRUE(plain.IsRefused("a.b"));
    EXPECT_FALSE(plain.IsRefused("a:b"));
    CUiCustomEditCtrl withColon(static_cast<const CStringList*>(nullptr), nullptr, nullptr);
    EXPECT_TRUE(withColon.IsRefused("a:b"));
    edit.DestroyWindow();
}

} // namespace
