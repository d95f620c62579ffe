// The headless drawing layer as a program sees it: stock objects and system colours, bitmaps and
// their bits, fonts, icons, and what a device context keeps and records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/afx/Font.h"
#include "platform/afx/FontEnum.h"
#include "platform/afx/Wnd.h"
#include "platform/win/CodePage.h"
#include "platform/win/LocaleInfo.h"

namespace {

// A brush has no description to read back: GetObjectA gives 0 for one. So the colour is found by
// painting a single pixel on a scratch memory context and reading the newest entry of its fill
// record. The handle is borrowed; the caller still owns it.
COLORREF BrushColour(HGDIOBJ brush) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBrush wrapper;
    wrapper.Attach(brush);
    RECT r{0, 0, 1, 1};
    dc.FillRect(&r, &wrapper);
    // Take the brush out before the wrapper goes out of scope. A CBrush that still holds a handle
    // deletes it when it dies, and the callers pass brushes they do not own, the system colour and
    // stock ones.
    wrapper.Detach();
    return platform::DcRecordOf(dc)->fillColors.back();
}

TEST(Gdi, StockObjectsAndSystemColours) {
    struct Case {
        int index;
        COLORREF colour;
    };
    // A COLORREF keeps red in its lowest byte and blue in the third, so 0x6A240A is red 0x0A,
    // green 0x24, blue 0x6A. Index 999 names no system colour and still has an answer, 0xC0C0C0,
    // both as a number and as a brush.
    const Case colours[] = {
        {COLOR_WINDOW, 0xFFFFFF},    {COLOR_WINDOWTEXT, 0x000000}, {COLOR_HIGHLIGHT, 0x6A240A},
        {COLOR_HIGHLIGHTTEXT, 0xFFFFFF}, {COLOR_BTNFACE, 0xC8D0D4}, {COLOR_GRAYTEXT, 0x808080},
        {COLOR_BTNTEXT, 0x000000},   {999, 0xC0C0C0},
    };
    for (const Case& k : colours) {
        EXPECT_EQ(GetSysColor(k.index), k.colour) << k.index;
        EXPECT_EQ(BrushColour(GetSysColorBrush(k.index)), k.colour) << k.index;
    }
    EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), GetSysColorBrush(COLOR_WINDOW));
    EXPECT_EQ(BrushColour(GetStockObject(WHITE_BRUSH)), 0xFFFFFFu);
    EXPECT_EQ(BrushColour(GetStockObject(BLACK_BRUSH)), 0u);
    EXPECT_EQ(BrushColour(GetStockObject(GRAY_BRUSH)), 0xC0C0C0u);
    HGDIOBJ gui = GetStockObject(DEFAULT_GUI_FONT);
    LOGFONT lf{};
    ASSERT_EQ(GetObjectA(gui, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(lf.lfHeight, -11);
    // A buffer one byte short gets nothing, not a cut description, while size 0 with no buffer
    // asks how much room is needed.
    EXPECT_EQ(GetObjectA(gui, sizeof lf - 1, &lf), 0);
    EXPECT_EQ(GetObjectA(gui, 0, nullptr), static_cast<int>(sizeof lf));
    // Stock objects outlive a delete.
    EXPECT_TRUE(DeleteObject(gui));
    EXPECT_EQ(GetObjectA(gui, sizeof lf, &lf), static_cast<int>(sizeof lf));
    // A deleted object is gone.
    size_t live = platform::LiveGdiObjectCount();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(platform::LiveGdiObjectCount(), live + 1);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_EQ(platform::LiveGdiObjectCount(), live);
}

TEST(Gdi, BitmapsKeepTheirSizeAndBits) {
    const BYTE bits[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CBitmap bitmap;
    // Three 8-bit pixels take 3 bytes, rounded up to 4 so that a row fills whole 16-bit words. Two
    // rows therefore need 8 bytes, which is why bits has eight entries though the picture has six
    // pixels.
    ASSERT_TRUE(bitmap.CreateBitmap(3, 2, 1, 8, bits));
    BITMAP bm{};
    ASSERT_EQ(bitmap.GetBitmap(&bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 8);
    EXPECT_EQ(bm.bmWidthBytes, 4); // rows are whole words
    SIZE size{};
    EXPECT_TRUE(platform::BitmapSize(bitmap, size));
    EXPECT_EQ(size.cx, 3);
    EXPECT_EQ(size.cy, 2);
    EXPECT_FALSE(platform::BitmapSize(nullptr, size));
    EXPECT_EQ(GetObjectA(bitmap, sizeof bm - 1, &bm), 0);
    EXPECT_EQ(GetObjectA(bitmap, 0, nullptr), static_cast<int>(sizeof bm));
    BYTE out[12] = {};
    EXPECT_EQ(bitmap.GetBitmapBits(sizeof out, out), 8u);
    EXPECT_EQ(std::memcmp(out, bits, 8), 0);
    EXPECT_EQ(bitmap.GetBitmapBits(0, out), 0u);
    EXPECT_EQ(GetBitmapBits(bitmap, -4, out), 0); // a count below none copies none
    // Three bytes overwrite the start of the first row. out[2] turns to 9 and out[3], the row's
    // padding byte, still reads 4, so padding is stored as given.
    const BYTE three[3] = {9, 9, 9};
    EXPECT_EQ(bitmap.SetBitmapBits(3, three), 3u);
    EXPECT_EQ(bitmap.GetBitmapBits(sizeof out, out), 8u);
    EXPECT_EQ(out[2], 9);
    EXPECT_EQ(out[3], 4); // the rest stays
    EXPECT_EQ(bitmap.SetBitmapBits(0, three), 0u);
    EXPECT_EQ(bitmap.SetBitmapBits(3, nullptr), 0u);
    EXPECT_EQ(bitmap.SetBitmapBits(100, out), 8u);
    // A bitmap made without bits reads as zeros.
    CBitmap copy;
    ASSERT_TRUE(copy.CreateBitmapIndirect(&bm));
    // Filling out with 0xEE first tells bytes that were written as zero from bytes left untouched:
    // the first 8 become 0 and out[8] keeps its 0xEE.
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(copy.GetBitmapBits(sizeof out, out), 8u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[7], 0);
    EXPECT_EQ(out[8], 0xEE);
    EXPECT_EQ(CreateBitmapIndirect(nullptr), nullptr);
    CBitmap screen;
    ASSERT_TRUE(screen.CreateCompatibleBitmap(nullptr, 2, 2));
    screen.GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmWidthBytes, 8);
    CBitmap dot;
    ASSERT_TRUE(dot.CreateBitmap(1, 1, 1, 1, nullptr));
    dot.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidthBytes, 2); // one pixel still takes a word
}

TEST(Gdi, FontsFromPointsAndFromEveryField) {
    CFont points;
    // Point sizes come in tenths: 120 is 12 points, and 12 * 96 / 72 is 16 pixels. The height is
    // negative because it is an em height; a positive one would mean the whole cell.
    ASSERT_TRUE(points.CreatePointFont(120, "Arial"));
    LOGFONT lf{};
    points.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    CFont large;
    ASSERT_TRUE(large.CreatePointFont(360, "Arial"));
    large.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -48); // 96 pixels to the inch
    EXPECT_EQ(CFont::FromHandle(points), CFont::FromHandle(points));
    EXPECT_EQ(CFont::FromHandle(points)->m_hObject, points.m_hObject);
    EXPECT_EQ(CFont::FromHandle(nullptr), nullptr);
    LOGFONT longName{};
    std::memset(longName.lfFaceName, 'F', LF_FACESIZE); // no room for its end: the last one is cut
    CFont cut;
    ASSERT_TRUE(cut.CreateFontIndirect(&longName));
    LOGFONT got{};
    cut.GetLogFont(&got);
    EXPECT_EQ(std::strlen(got.lfFaceName), static_cast<size_t>(LF_FACESIZE - 1));
    // A face named by points keeps as much of its name as fits, the terminator after it.
    for (size_t length : {LF_FACESIZE - 1, LF_FACESIZE}) {
        // 31 letters fit with the terminator and come back whole; 32 would fill the field, so the
        // last one gives way to the terminator. Both end as 31 letters.
        CFont named;
        ASSERT_TRUE(named.CreatePointFont(90, std::string(length, 'N').c_str()));
        named.GetLogFont(&got);
        EXPECT_EQ(std::string(got.lfFaceName), std::string(LF_FACESIZE - 1, 'N')) << length;
    }
    CFont full;
    ASSERT_TRUE(full.CreateFont(-20, 7, 1, 2, FW_BOLD, TRUE, TRUE, TRUE, 128, 3, 4, 5, 6, "Courier"));
    full.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_EQ(lf.lfWidth, 7);
    EXPECT_EQ(lf.lfEscapement, 1);
    EXPECT_EQ(lf.lfOrientation, 2);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, TRUE);
    EXPECT_EQ(lf.lfUnderline, TRUE);
    EXPECT_EQ(lf.lfStrikeOut, TRUE);
    EXPECT_EQ(lf.lfCharSet, 128);
    EXPECT_EQ(lf.lfOutPrecision, 3);
    EXPECT_EQ(lf.lfClipPrecision, 4);
    EXPECT_EQ(lf.lfQuality, 5);
    EXPECT_EQ(lf.lfPitchAndFamily, 6);
    EXPECT_STREQ(lf.lfFaceName, "Courier");
}

// The fixed font model: a character height two pixels more than the em height asked for (cell
// heights are taken as they are), a width of about half the height, a fifth of it below the line.
TEST(Gdi, TheFontModelsMetrics) {
    struct Case {
        LONG height, width;
        LONG tmHeight, average, leading, descent;
    };
    // For -11 the height is 11 + 2 = 13, the leading is those 2 pixels, the descent 13 / 5 = 2,
    // and the average 6. The averages fit (height - 1) / 2 rounded down: 18 gives 8, 20 gives 9.
    // Height 0 becomes 13 without leading, a cell of 1 is raised to 3, and a width of 9 takes the
    // place of the average.
    const Case cases[] = {
        {-11, 0, 13, 6, 2, 2}, {-16, 0, 18, 8, 2, 3}, {20, 0, 20, 9, 0, 4}, {0, 0, 13, 6, 0, 2},
        {-1, 0, 3, 1, 2, 0},   {1, 0, 3, 1, 0, 0},    {-11, 9, 13, 9, 2, 2},
    };
    for (const Case& k : cases) {
        LOGFONT lf{};
        lf.lfHeight = k.height;
        lf.lfWidth = k.width;
        TEXTMETRIC tm = platform::MetricsOf(lf);
        EXPECT_EQ(tm.tmHeight, k.tmHeight) << k.height << "," << k.width;
        EXPECT_EQ(tm.tmAveCharWidth, k.average) << k.height << "," << k.width;
        EXPECT_EQ(tm.tmMaxCharWidth, k.average) << k.height << "," << k.width;
        EXPECT_EQ(tm.tmInternalLeading, k.leading) << k.height << "," << k.width;
        EXPECT_EQ(tm.tmDescent, k.descent) << k.height << "," << k.width;
        EXPECT_EQ(tm.tmAscent, k.tmHeight - k.descent) << k.height << "," << k.width;
        // The request left its weight at 0, which is reported as normal weight and not as 0.
        EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    }
    LOGFONT styled{};
    styled.lfWeight = FW_BOLD;
    styled.lfItalic = TRUE;
    styled.lfUnderline = TRUE;
    styled.lfStrikeOut = TRUE;
    styled.lfCharSet = SHIFTJIS_CHARSET;
    TEXTMETRIC tm = platform::MetricsOf(styled);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_TRUE(tm.tmItalic);
    EXPECT_TRUE(tm.tmUnderlined);
    EXPECT_TRUE(tm.tmStruckOut);
    EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(tm.tmFirstChar, 0x20);
    EXPECT_EQ(tm.tmLastChar, 0xFF);
    EXPECT_EQ(tm.tmDefaultChar, '?');
    EXPECT_EQ(tm.tmBreakChar, ' ');
    EXPECT_EQ(tm.tmDigitizedAspectX, 96);
    EXPECT_EQ(tm.tmDigitizedAspectY, 96);
    EXPECT_EQ(platform::MeasureText(styled, nullptr, 3).cx, 0);
    EXPECT_EQ(platform::MeasureText(styled, "abc", 2).cx, 2 * tm.tmAveCharWidth);
    EXPECT_EQ(platform::MeasureText(styled, "a\0bc", 4).cx, tm.tmAveCharWidth); // up to the end of the text
}

// Under UTF-8 a character from the CJK radicals on is two average characters wide.
TEST(Gdi, WideCharactersUnderUtf8) {
    // How bytes group into characters depends on the active code page, which is shared by the
    // whole process, so it is set here and not taken as found.
    ASSERT_TRUE(platform::SetCodePage(CP_UTF8));
    LOGFONT lf{};
    lf.lfHeight = -11;
    struct Case {
        const char* text;
        int units;
    };
    // Each row gives a text and its width in average characters, 6 pixels each at this height. For
    // example E4 B8 80 C3 A9 and a letter make 2 + 1 + 1 = 4, or 24 pixels. That literal is split
    // in two because an a directly after \xA9 would be read as another hex digit. In the last row
    // four bytes count as one wide character and the fifth as a stray, 2 + 1 = 3.
    const Case cases[] = {
        {"a", 1},
        {"a\x80", 2},            // a one-byte character ends there: a stray byte after it counts once
        {"\xC3\xA9", 1},         // U+00E9
        {"\xC2\x80\x80", 2},     // a two-byte character ends there: a stray byte after it counts once
        {"\xE2\xBA\x7F", 2},     // a broken sequence counts once, the byte after it once more
        {"\xE0\xA4\x85", 1},     // U+0905, a three-byte character from the first lead byte
        {"\xE2\xB9\xBF", 1},     // U+2E7F
        {"\xE2\xBA\x80", 2},     // U+2E80
        {"\xE4\xB8\x80", 2},     // U+4E00
        {"\xF0\x9F\x98\x80", 2}, // U+1F600
        // Each character ends at its own length; a stray byte after it counts once.
        {"\xE4\xB8\x80\x80", 3},
        {"\xF0\x9F\x98\x80\x80", 3},
        {"\xE4\xB8\x80\xC3\xA9" "a", 4},
        {"\xC0\x80", 1},             // an overlong form is still one character
        {"\xF8\x88\x80\x80\x80", 3}, // a lead byte past the four-byte ones still takes four
    };
    for (const Case& k : cases)
        EXPECT_EQ(platform::MeasureText(lf, k.text, -1).cx, 6 * k.units) << k.text;
    // A length that cuts a character measures the part inside it.
    EXPECT_EQ(platform::MeasureText(lf, "\xE4\xB8\x80", 2).cx, 6);
}

TEST(Gdi, IconsGiveTheirHotSpotAndBitmaps) {
    HICON icon = platform::NewIcon(32, 16, "test");
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 16u);
    EXPECT_EQ(info.yHotspot, 8u);
    BITMAP bm{};
    GetObjectA(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 32);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    GetObjectA(info.hbmMask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmHeight, 16);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // GetIconInfo makes both bitmaps for the caller, who must delete them; destroying the icon is
    // a separate step.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_FALSE(GetIconInfo(icon, nullptr));
    EXPECT_FALSE(GetIconInfo(reinterpret_cast<HICON>(GetStockObject(WHITE_BRUSH)), &info));
    EXPECT_TRUE(DestroyCursor(icon));
    EXPECT_FALSE(DestroyIcon(icon));
}

TEST(Gdi, ADeviceContextKeepsItsColoursModeAndSelections) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_EQ(dc.GetTextColor(), 0u);
    EXPECT_EQ(dc.GetBkColor(), 0xFFFFFFu);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.SetTextColor(RGB(255, 0, 0)), 0u);
    EXPECT_EQ(dc.SetBkColor(RGB(0, 0, 255)), 0xFFFFFFu);
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetBkColor(), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(SetTextColor(nullptr, 1), CLR_NONE);
    EXPECT_EQ(SetBkColor(nullptr, 1), CLR_NONE);
    EXPECT_EQ(SetBkMode(nullptr, OPAQUE), 0);
    EXPECT_TRUE(dc.BitBlt(0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(dc.StretchBlt(0, 0, 1, 1, nullptr, 0, 0, 2, 2, SRCCOPY));
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(StretchBlt(nullptr, 0, 0, 1, 1, dc, 0, 0, 2, 2, SRCCOPY));
    struct Cap {
        int index;
        int value;
    };
    for (Cap k : {Cap{HORZRES, 1024}, Cap{VERTRES, 768}, Cap{BITSPIXEL, 32}, Cap{PLANES, 1}, Cap{LOGPIXELSY, 96},
                  Cap{9999, 0}})
        EXPECT_EQ(dc.GetDeviceCaps(k.index), k.value) << k.index;

    CFont big, small;
    big.CreatePointFont(120, "Arial");
    small.CreatePointFont(80, "Arial");
    // SelectObject answers with the font it replaces, which is how a caller puts the old one back
    // later. The first answer may be null, so it is tested before it is used.
    CFont* before = dc.SelectObject(&big);
    EXPECT_EQ(dc.GetCurrentFont()->m_hObject, big.m_hObject);
    EXPECT_EQ(dc.SelectObject(&small)->m_hObject, big.m_hObject);
    // Selecting a null font changes nothing: the metrics and extents that follow are still those
    // of small.
    EXPECT_EQ(dc.SelectObject(static_cast<CFont*>(nullptr)), nullptr);
    TEXTMETRIC tm{};
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    LOGFONT lf{};
    small.GetLogFont(&lf);
    EXPECT_EQ(tm.tmHeight, platform::MetricsOf(lf).tmHeight);
    EXPECT_FALSE(GetTextMetricsA(nullptr, &tm));
    EXPECT_EQ(dc.GetTextExtent("abcd", 4), CSize(platform::MeasureText(lf, "abcd", 4)));
    EXPECT_EQ(dc.GetTextExtent(CString("ab")).cx, platform::MeasureText(lf, "ab", 2).cx);
    dc.SelectObject(&big); // the extent follows the font selected
    LOGFONT bigFont{};
    big.GetLogFont(&bigFont);
    EXPECT_EQ(dc.GetTextExtent("abcd", 4), CSize(platform::MeasureText(bigFont, "abcd", 4)));
    // This guards the check before it: if both fonts measured the same, an extent that ignored the
    // selection would pass too. Big is 16 + 2 = 18 pixels high with an average of 8, so four
    // letters take 32.
    EXPECT_NE(dc.GetTextExtent("abcd", 4), CSize(platform::MeasureText(lf, "abcd", 4)));
    dc.SelectObject(&small);
    CGdiObject* stockOld = dc.SelectStockObject(DEFAULT_GUI_FONT);
    ASSERT_NE(stockOld, nullptr);
    EXPECT_EQ(stockOld->m_hObject, small.m_hObject);
    EXPECT_EQ(dc.SelectStockObject(WHITE_BRUSH), nullptr); // not a font
    if (before) dc.SelectObject(before);

    CBitmap one, two;
    one.CreateBitmap(2, 2, 1, 1, nullptr);
    two.CreateBitmap(2, 2, 1, 1, nullptr);
    dc.SelectObject(&one);
    CBitmap* previous = dc.SelectObject(&two);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->m_hObject, one.m_hObject);
    EXPECT_EQ(dc.SelectObject(static_cast<CBitmap*>(nullptr)), nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The context starts with the white stock brush. Putting it back on the next line also hands
    // red back, so red is no longer selected when it is deleted.
    EXPECT_EQ(SelectObject(dc, red), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), red);
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(WHITE_BRUSH)), nullptr);
    // What a context does not hold is handed back; a brush has no description to give.
    HICON icon = platform::NewIcon(16, 16, "select");
    EXPECT_EQ(SelectObject(dc, icon), icon);
    DestroyIcon(icon);
    LOGFONT none{};
    EXPECT_EQ(GetObjectA(red, sizeof none, &none), 0);
    DeleteObject(red);

    EXPECT_EQ(CDC::FromHandle(dc.m_hDC), CDC::FromHandle(dc.m_hDC));
    EXPECT_EQ(CDC::FromHandle(dc.m_hDC)->m_hDC, dc.m_hDC);
    EXPECT_EQ(CDC::FromHandle(nullptr), nullptr);
    CDC borrowed;
    EXPECT_FALSE(borrowed.Attach(nullptr));
    EXPECT_TRUE(borrowed.Attach(dc.m_hDC));
    // Detach before borrowed goes out of scope: a CDC deletes the handle it holds, and this one
    // belongs to dc, which deletes it itself below.
    EXPECT_EQ(borrowed.Detach(), dc.m_hDC);
    EXPECT_EQ(borrowed.m_hDC, nullptr);
    EXPECT_TRUE(dc.DeleteDC());
    EXPECT_FALSE(dc.DeleteDC());
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(one.m_hObject)));
}

TEST(Gdi, WhatADeviceContextDrawsIsRecorded) {
    CWnd window;
    window.CreateEx(0, "ZorGdiWindow", "w", WS_POPUP, RECT{0, 0, 100, 60}, nullptr, 0);
    CDC* dc = window.GetDC();
    platform::DcRecord* record = platform::DcRecordOf(*dc);
    ASSERT_NE(record, nullptr);
    RECT box{};
    EXPECT_EQ(dc->GetClipBox(&box), SIMPLEREGION);
    CRect client;
    window.GetClientRect(&client);
    EXPECT_EQ(CRect(box), client);
    EXPECT_EQ(dc->IntersectClipRect(10, 5, 200, 30), SIMPLEREGION);
    dc->GetClipBox(&box);
    EXPECT_EQ(CRect(box), CRect(10, 5, client.right, 30));
    // Nothing in common: an empty box where the two meet.
    EXPECT_EQ(dc->IntersectClipRect(50, 40, 60, 50), NULLREGION);
    dc->GetClipBox(&box);
    // The overlap of (10, 5, client.right, 30) and (50, 40, 60, 50) would run from top 40 to
    // bottom 30. The bottom is raised to the top, which gives an empty box at 40 and not a
    // negative height.
    EXPECT_EQ(CRect(box), CRect(50, 40, 60, 40));
    EXPECT_EQ(dc->IntersectClipRect(0, 0, 20, 50), NULLREGION);
    dc->GetClipBox(&box);
    // Now the left edge stays at 50 while the right would be 20, so the right is moved to the left
    // edge too. The clip stays empty, since an intersection cannot enlarge it.
    EXPECT_EQ(CRect(box), CRect(50, 40, 50, 40));
    EXPECT_EQ(GetClipBox(nullptr, &box), 0);
    // A second context is used for the case without width: on the first the clip is already empty,
    // and any further intersection would answer NULLREGION there.
    CDC* narrow = window.GetDC();
    EXPECT_EQ(narrow->IntersectClipRect(5, 0, 5, 30), NULLREGION); // no width, however high
    window.ReleaseDC(narrow);
    EXPECT_EQ(IntersectClipRect(nullptr, 0, 0, 1, 1), 0);

    dc->SetTextColor(RGB(1, 1, 1));
    RECT r{5, 6, 5, 6};
    const int line = dc->DrawText("abc", -1, &r, DT_CALCRECT);
    EXPECT_GT(line, 0);
    EXPECT_EQ(r.right - r.left, dc->GetTextExtent("abc", 3).cx);
    EXPECT_EQ(r.bottom - r.top, line);
    EXPECT_TRUE(record->texts.empty()); // measuring draws nothing
    // The font selected into the device measures the text.
    CFont big;
    ASSERT_TRUE(big.CreateFont(-30, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial"));
    CFont* before = dc->SelectObject(&big);
    RECT tall{0, 0, 0, 0};
    EXPECT_GT(dc->DrawText("abc", -1, &tall, DT_CALCRECT), line);
    EXPECT_EQ(tall.right - tall.left, dc->GetTextExtent("abc", 3).cx);
    // The first font has to come back here, because the next DrawText is compared with line, the
    // height measured before big was selected.
    dc->SelectObject(before);
    r = RECT{0, 0, 50, 20};
    EXPECT_EQ(dc->DrawText("abcdef", 3, &r, DT_LEFT), line);
    // A count of 0 means no characters, unlike -1, which means up to the terminator. The call is
    // still recorded, with an empty text, so three entries are expected.
    dc->DrawText("xyz", 0, &r, DT_LEFT);
    EXPECT_TRUE(dc->TextOut(7, 8, "out"));
    ASSERT_EQ(record->texts.size(), 3u);
    EXPECT_EQ(record->texts[0].text, "abc");
    EXPECT_EQ(record->texts[0].textColor, RGB(1, 1, 1));
    EXPECT_EQ(record->texts[1].text, "");
    EXPECT_EQ(record->texts[2].text, "out");
    EXPECT_EQ(record->texts[2].rect.left, 7);
    EXPECT_EQ(record->texts[2].rect.top, 8);
    EXPECT_EQ(DrawTextA(nullptr, "x", 1, &r, 0), 0);

    RECT fill{1, 2, 3, 4};
    dc->FillSolidRect(&fill, RGB(9, 9, 9));
    dc->FillRect(&fill, nullptr);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
    // PatBlt takes its colour from the brush selected in the context, so blue goes in first.
    // Afterwards old is put back before blue is deleted, so the context does not hold a dead
    // brush.
    HGDIOBJ old = SelectObject(*dc, blue);
    EXPECT_TRUE(dc->PatBlt(0, 0, 4, 5, PATCOPY));
    EXPECT_TRUE(dc->PatBlt(0, 0, 4, 5, SRCINVERT)); // no fill
    EXPECT_FALSE(PatBlt(nullptr, 0, 0, 1, 1, PATCOPY));
    SelectObject(*dc, old);
    DeleteObject(blue);
    // FillRect without a brush is recorded as colour 0, and the SRCINVERT call adds no entry, so
    // three fills remain. The vector stands in parentheses because the commas inside its braces
    // would otherwise split the macro's arguments.
    EXPECT_EQ(record->fillColors, (std::vector<COLORREF>{RGB(9, 9, 9), 0, RGB(0, 0, 200)}));
    EXPECT_EQ(CRect(record->fills[2]), CRect(0, 0, 4, 5));
    dc->FillSolidRect(nullptr, RGB(1, 1, 1)); // no rectangle, nothing filled
    dc->DrawFocusRect(nullptr);
    EXPECT_EQ(record->fills.size(), 3u);
    dc->DrawFocusRect(&fill);
    ASSERT_EQ(record->focusRects.size(), 1u);
    EXPECT_EQ(CRect(record->focusRects[0]), CRect(fill));
    window.ReleaseDC(dc);
    EXPECT_EQ(window.ReleaseDC(nullptr), 0);
    window.DestroyWindow();
}

// What one walk over the fonts has gathered. The three vectors grow together, so one index names
// the same font in each.
struct Seen {
    std::vector<std::string> faces;
    std::vector<LOGFONTA> fonts;
    std::vector<DWORD> types;
    size_t stopAt = 0; // answer 0 at this call (1-based); 0: never
};

// The enumeration knows nothing of Seen; its address travels through the LPARAM and is cast back
// here. The font is stored first and counted after, so stopAt = 2 stops with two faces kept.
// Answer 0 ends the walk, 1 goes on.
int CALLBACK Collect(const LOGFONTA* font, const TEXTMETRIC* metric, DWORD type, LPARAM param) {
    auto* seen = reinterpret_cast<Seen*>(param);
    seen->faces.push_back(font->lfFaceName);
    seen->fonts.push_back(*font);
    seen->types.push_back(type);
    EXPECT_EQ(metric->tmHeight, platform::MetricsOf(*font).tmHeight);
    return seen->stopAt == seen->faces.size() ? 0 : 1;
}

// The installed faces, the native ones first on a Japanese system, narrowed by the pattern's
// character set and face; the procedure may stop the walk.
TEST(FontEnum, InstalledFacesByCharacterSetAndName) {
    // The locale is shared by the whole process, so it is kept here and put back in the last line.
    const LCID before = platform::SystemLocale();
    const std::vector<std::string> western{"MS Sans Serif", "Courier", "Courier New", "Arial",
                                           "System",        "Terminal", "Symbol"};
    platform::SetSystemLocale(0x0409);
    Seen all;
    // A null pattern leaves nothing out. The function's own answer is the last one the procedure
    // gave, 1 here and 0 for the walk that is stopped further down.
    EXPECT_EQ(EnumFontFamiliesExA(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&all), 0), 1);
    EXPECT_EQ(all.faces, western);
    EXPECT_EQ(all.types, std::vector<DWORD>(western.size(), 4u)); // TrueType
    EXPECT_EQ(all.fonts[4].lfWeight, FW_BOLD);
    EXPECT_EQ(all.fonts[0].lfWeight, FW_NORMAL);
    EXPECT_EQ(all.fonts[1].lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
    EXPECT_EQ(all.fonts[0].lfHeight, 16);
    EXPECT_EQ(all.fonts[0].lfWidth, 7);
    LOGFONTA pattern{};
    pattern.lfCharSet = OEM_CHARSET;
    Seen oem;
    EnumFontFamiliesExA(nullptr, &pattern, Collect, reinterpret_cast<LPARAM>(&oem), 0);
    EXPECT_EQ(oem.faces, std::vector<std::string>{"Terminal"});
    EXPECT_EQ(oem.fonts[0].lfCharSet, OEM_CHARSET);
    // DEFAULT_CHARSET lifts the character set filter, so the name alone narrows the walk. It is
    // compared without regard to case: "arial" finds Arial.
    pattern.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(pattern.lfFaceName, "arial");
    Seen named;
    EnumFontFamiliesExA(nullptr, &pattern, Collect, reinterpret_cast<LPARAM>(&named), 0);
    EXPECT_EQ(named.faces, std::vector<std::string>{"Arial"});
    Seen stopped;
    stopped.stopAt = 2;
    EXPECT_EQ(EnumFontFamiliesExA(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&stopped), 0), 0);
    EXPECT_EQ(stopped.faces.size(), 2u);
    EXPECT_EQ(EnumFontFamiliesExA(nullptr, nullptr, nullptr, 0, 0), 0);
    platform::SetSystemLocale(0x0411);
    Seen japanese;
    EnumFontFamiliesExA(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&japanese), 0);
    // Three more faces come in front of the western ones, so MS Sans Serif moves from index 0 to
    // 3. A name that begins with @ is the font's form for vertical writing.
    ASSERT_EQ(japanese.faces.size(), western.size() + 3);
    EXPECT_EQ(japanese.faces[1], "MS Gothic");
    EXPECT_EQ(japanese.faces[2], "@MS Gothic");
    EXPECT_EQ(japanese.fonts[0].lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(japanese.faces[3], "MS Sans Serif");
    platform::SetSystemLocale(before);
}

} // namespace
