// A thread's top-level windows and the recorded foreground and active windows.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/afx/Font.h"
#include "platform/afx/Wnd.h"
#include "platform/win/Thread.h"

namespace {

HWND Make(const char* title, DWORD style, HWND parent = nullptr) {
    return CreateWindowExA(0, "ZorEnumWindow", title, style, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
}

BOOL CALLBACK Collect(HWND hwnd, LPARAM list) {
    auto* found = reinterpret_cast<std::vector<HWND>*>(list);
    found->push_back(hwnd);
    return found->size() < 3; // stops at the third
}

// On a thread of its own, so that no other test's window counts.
TEST(WindowEnum, ThreadWindowsAreTheThreadsTopLevelWindowsInCreationOrder) {
    std::thread([] {
        std::vector<HWND> found;
        EXPECT_FALSE(EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&found)));
        EXPECT_TRUE(found.empty());

        HWND first = Make("first", WS_POPUP);
        Make("child", WS_CHILD, first);
        HWND owned = Make("owned", WS_POPUP, first);
        EXPECT_TRUE(EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&found)));
        EXPECT_EQ(found, (std::vector<HWND>{first, owned}));

        // The procedure stops it.
        HWND third = Make("third", WS_POPUP);
        HWND fourth = Make("fourth", WS_POPUP);
        found.clear();
        EXPECT_FALSE(EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&found)));
        EXPECT_EQ(found, (std::vector<HWND>{first, owned, third}));

        SetActiveWindow(first);
        EXPECT_EQ(SetActiveWindow(third), first);
        EXPECT_EQ(SetActiveWindow(nullptr), nullptr);
        EXPECT_EQ(GetActiveWindow(), third);
        EXPECT_TRUE(SetForegroundWindow(owned));
        EXPECT_EQ(GetForegroundWindow(), owned);
        DestroyWindow(owned);
        EXPECT_EQ(GetForegroundWindow(), nullptr);
        EXPECT_FALSE(SetForegroundWindow(owned));
        DestroyWindow(fourth);
        DestroyWindow(third);
        DestroyWindow(first);
    }).join();
}

// A window is found by its class and title among the top-level windows only: a child of the same
// class and title is passed over.
TEST(WindowEnum, FindWindowFindsTopLevelWindowsOnly) {
    HWND parent = Make("zor find parent", WS_POPUP);
    HWND child = Make("zor find", WS_CHILD, parent);
    EXPECT_EQ(FindWindowA(nullptr, "zor find"), nullptr);
    EXPECT_EQ(FindWindowA("ZorEnumWindow", "zor find"), nullptr);
    HWND top = Make("zor find", WS_POPUP);
    EXPECT_EQ(FindWindowA(nullptr, "zor find"), top);
    EXPECT_EQ(FindWindowA("ZorEnumWindow", "zor find"), top);
    EXPECT_EQ(FindWindowA("OtherClass", "zor find"), nullptr);
    DestroyWindow(top);
    DestroyWindow(child);
    DestroyWindow(parent);
}

TEST(WindowEnum, TheForegroundLockIsOnlyRecorded) {
    platform::ResetForegroundLock();
    DWORD timeout = 0;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0));
    EXPECT_EQ(timeout, 200000u);
    EXPECT_TRUE(SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<PVOID>(uintptr_t(7)),
                                      SPIF_SENDCHANGE | SPIF_UPDATEINIFILE));
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0));
    EXPECT_EQ(timeout, 7u);
    platform::ForegroundLock lock = platform::RecordedForegroundLock();
    EXPECT_EQ(lock.flags, UINT(SPIF_SENDCHANGE | SPIF_UPDATEINIFILE));
    EXPECT_EQ(lock.sets, 1);
    platform::ResetForegroundLock();
}

// The stand-in has one display, and the virtual screen is that display: code that lays windows out
// over several monitors takes the single-monitor path.
TEST(WindowEnum, TheScreenIsOneDisplay) {
    EXPECT_EQ(1, GetSystemMetrics(SM_CMONITORS));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

// Maximising zooms a window; restoring or showing it normally takes the zoom away again.
TEST(WindowEnum, RestoreAndShowNormalEndTheZoom) {
    HWND w = Make("zoom", WS_OVERLAPPEDWINDOW);
    // A window that is gone maps no point.
    POINT p{1, 2};
    EXPECT_FALSE(ClientToScreen(reinterpret_cast<HWND>(0x7FFF0), &p));
    EXPECT_EQ(1, p.x);
    RECT client{};
    EXPECT_TRUE(GetClientRect(w, &client));
    EXPECT_EQ(10, client.right);
    // A window without children has no tab stop to go to.
    EXPECT_EQ(nullptr, GetNextDlgTabItem(w, nullptr, FALSE));
    for (int normal : {SW_RESTORE, SW_SHOWNORMAL}) {
        ShowWindow(w, SW_MAXIMIZE);
        EXPECT_TRUE(IsZoomed(w));
        ShowWindow(w, normal);
        EXPECT_FALSE(IsZoomed(w)) << normal;
    }
    DestroyWindow(w);
}

// A pattern copy fills with the selected brush; other raster operations paint no fill.
TEST(WindowEnum, OnlyAPatternCopyFillsWithTheBrush) {
    HWND w = Make("paint", WS_POPUP);
    HDC dc = GetDC(w);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(dc, brush);
    EXPECT_TRUE(PatBlt(dc, 10, 20, 30, 40, SRCINVERT));
    EXPECT_TRUE(PatBlt(dc, 1, 2, 3, 4, PATCOPY));
    // Measuring a text draws nothing.
    RECT measured{5, 5, 5, 5};
    EXPECT_GT(DrawTextA(dc, "text", -1, &measured, DT_CALCRECT), 0);
    EXPECT_GT(measured.right, 5);
    EXPECT_GT(measured.bottom, 5);
    const platform::DcRecord* record = platform::DcRecordOf(dc);
    ASSERT_NE(nullptr, record);
    EXPECT_TRUE(record->texts.empty());
    ASSERT_EQ(1u, record->fills.size());
    EXPECT_EQ(4, record->fills[0].right);
    EXPECT_EQ(6, record->fills[0].bottom);
    EXPECT_EQ(RGB(1, 2, 3), record->fillColors[0]);
    SelectObject(dc, old);
    DeleteObject(brush);
    ReleaseDC(w, dc);
    DestroyWindow(w);
}

} // namespace
