#include "common/WindowOps.h"

#include <cstring>

#include "common/tests/UiTestResources.h"

namespace {
using namespace commontest;

TEST(WindowOpsTest, MessagesRegisteredAtLoad) {
    EXPECT_EQ(g_secComboExNewItemMessage, RegisterWindowMessageA("secComboExNewItem"));
    EXPECT_EQ(g_secComboExApplyMessage, RegisterWindowMessageA("secComboExApply"));
    EXPECT_NE(g_secComboExNewItemMessage, g_secComboExApplyMessage);
    EXPECT_EQ(std::memcmp(&g_libraryTag, "MACR", 4), 0);
}

TEST(WindowOpsTest, HeightsAndPoints) {
    EXPECT_EQ(PointsToHeight(8), -10);
    EXPECT_EQ(HeightToPoints(-11), 8);
    int h = -11;
    EXPECT_EQ(HeightToPointsOf(&h), 8);
    LOGFONT a{};
    a.lfHeight = -13;
    a.lfWeight = FW_BOLD;
    a.lfUnderline = 1;
    std::strcpy(a.lfFaceName, "Arial");
    LOGFONT b{};
    CopyLogFont(&a, &b);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST(WindowOpsTest, TextWidthTakesTheWidestLine) {
    TestParent parent;
    CStatic label;
    label.Create("abc", WS_VISIBLE, RECT{0, 0, 100, 20}, &parent, 1);
    EXPECT_EQ(GetWindowTextWidth(&label), 18);
    label.SetWindowText("ab\nabcdef\nx");
    EXPECT_EQ(GetWindowTextWidth(&label), 36);
}

TEST(WindowOpsTest, WithoutMonitorFunctionsTheDesktopStandsIn) {
    EXPECT_EQ(BindEnumDisplayMonitors(), nullptr);
    EXPECT_EQ(HasMonitorMetrics(), 0);
    CPtrList rects;
    EXPECT_TRUE(CollectMonitorRects(rects));
    ASSERT_EQ(rects.GetCount(), 1);
    auto* r = static_cast<RECT*>(rects.GetHead());
    EXPECT_EQ(r->right - r->left, 1024);
    delete r;
    POINT origin{5, 5};
    GetVirtualScreenOrigin(&origin);
    EXPECT_EQ(origin.x, 0);
    SIZE size{};
    GetVirtualScreenSize(&size);
    EXPECT_EQ(size.cy, 768);
}

TEST(WindowOpsTest, MainWindowPlacement) {
    RECT r{};
    EXPECT_EQ(GetMainWindowPlacementRect(&r), 0);
    CWinApp app("Placement");
    CWnd main;
    main.CreateEx(0, "ZorMain", "main", WS_POPUP | WS_VISIBLE, RECT{10, 20, 110, 220}, nullptr, 0);
    app.m_pMainWnd = &main;
    EXPECT_EQ(GetMainWindowPlacementRect(&r), 1);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 220);
    main.ShowWindow(SW_MAXIMIZE);
    EXPECT_EQ(GetMainWindowPlacementRect(&r), 1);
    EXPECT_EQ(r.bottom, 738); // the work area
    main.DestroyWindow();
}

TEST(WindowOpsTest, DialogControlHelp) {
    RegisterUiTestResources();
    platform::ScriptedUiDriver ui;
    platform::ClearHelpRecords();
    CWinApp app("HelpApp");
    app.m_pszHelpFilePath = "C:\\app.hlp";
    TestParent dialog;
    HELPINFO info{};
    ui.SetKeyDown(VK_F1, true);
    EXPECT_EQ(ShowDialogControlHelp(&dialog, &info, FALSE), 1);
    ASSERT_EQ(platform::HelpRecords().size(), 1u);
    EXPECT_EQ(platform::HelpRecords()[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(platform::HelpRecords()[0].file, "C:\\app.hlp");
    // F1 with the flag set, or help asked without F1: the context-help library's entry for the control.
    CEdit field;
    field.Create(WS_VISIBLE, RECT{0, 0, 50, 20}, &dialog, 1003);
    info.iCtrlId = 1003;
    for (BOOL flag : {TRUE, FALSE}) {
        ui.SetKeyDown(VK_F1, flag != FALSE);
        platform::ClearHelpRecords();
        EXPECT_EQ(ShowDialogControlHelp(&dialog, &info, flag), 1);
        ASSERT_EQ(platform::HelpRecords().size(), 1u);
        EXPECT_EQ(platform::HelpRecords()[0].kind, "Ctxhelp");
        EXPECT_EQ(platform::HelpRecords()[0].data, 1003u);
        EXPECT_EQ(platform::HelpRecords()[0].command, 0u);
    }
    field.DestroyWindow();
}

TEST(WindowOpsTest, IconsFromBitmapPairs) {
    HICON icon = MakeIconFromBitmapFiles("C:\\missing.bmp", "C:\\missing2.bmp");
    EXPECT_EQ(icon, nullptr);
    size_t before = platform::LiveGdiObjectCount();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP image = CreateBitmap(16, 16, 1, 32, nullptr), mask = CreateBitmap(16, 16, 1, 1, nullptr);
    EXPECT_TRUE(DrawMaskedBitmap(dc, image, mask, 0, 0, 16, 16, 32, 32));
    DeleteObject(image);
    DeleteObject(mask);
    DeleteDC(dc);
    EXPECT_EQ(platform::LiveGdiObjectCount(), before);
}

} // namespace
