/*
 * Checks the menu helpers on a small menu whose ids sit on and just outside the range limits, then
 * the help file path. The help test initialises an app object first, because the expected path
 * starts with its m_pszHelpFilePath.
 */
#include <gtest/gtest.h>

#include "platform/afx/App.h"
#include "platform/afx/UiDriver.h"
#include "frame/ComponentApp.h"
#include "frame/FrameUtil.h"

namespace {

TEST(FrameUtil, MenuCommandsInTheRegistrarsRange) {
    CMenu menu, sub;
    menu.CreatePopupMenu();
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 0x7000, "Low");
    sub.AppendMenu(MF_STRING, 0xEFFF, "High");
    // Detach hands the sub-menu to the parent, which destroys it along with itself; otherwise both
    // CMenu destructors would destroy one handle.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "Sub");
    menu.AppendMenu(MF_STRING, 0x6FFF, "Below");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 0xF000, "Above");
    menu.AppendMenu(MF_STRING, 0x7001, "Top");

    CStringList texts;
    CDWordArray ids;
    CollectMenuCommands(&menu, &texts, &ids);
    ASSERT_EQ(3, ids.GetSize());
    EXPECT_EQ(0x7000u, ids[0]); // the sub-menu first, depth first
    EXPECT_EQ(0xEFFFu, ids[1]);
    EXPECT_EQ(0x7001u, ids[2]);
    EXPECT_EQ(CString("Low"), texts.GetHead());
    // Results are appended, not replaced, so a second pass makes 3 + 3 = 6. The text list may be
    // null.
    CollectMenuCommands(&menu, nullptr, &ids);
    EXPECT_EQ(6, ids.GetSize());

    // The popup and the separator count as positions: Sub 0, Below 1, separator 2, Above 3, Top 4.
    EXPECT_EQ(4, FindMenuItemPosition(&menu, 0x7001));
    EXPECT_EQ(-1, FindMenuItemPosition(&menu, 0x1234));
    CString text;
    EXPECT_EQ(3, GetMenuItemText(&menu, 4, &text, MF_BYPOSITION));
    EXPECT_EQ(CString("Top"), text);
    EXPECT_EQ(0, GetMenuItemText(&menu, 4, nullptr, MF_BYPOSITION));
}

TEST(FrameUtil, HelpFileLiesInTheComponentsFolder) {
    struct App : CComponentApp {
        App() : CComponentApp(nullptr) {}
    } app;
    app.InitInstance();
    platform::ClearHelpRecords();
    ShowHelpFile(nullptr, "Target.chm", HH_HELP_CONTEXT, 42);
    ASSERT_EQ(1u, platform::HelpRecords().size());
    const platform::HelpRecord& r = platform::HelpRecords()[0];
    EXPECT_EQ(std::string(app.m_pszHelpFilePath) + "Target.chm", r.file);
    EXPECT_EQ(42u, r.data);
}

} // namespace
