/*
 * Keeps GDI fonts, brushes, bitmaps, icons and device contexts as plain objects in one
 * process-wide table, and hands out the table's keys as handles. The API functions look a handle
 * up by the type they expect, so a wrong or deleted handle reads as null. Text is measured by
 * arithmetic on the LOGFONT, not from a real font, and text output, fills and focus rectangles are
 * appended to the device context's DcRecord instead of being painted. The class wrappers at the
 * end hold handles and go through the same functions and table. One mutex guards the table and is
 * not recursive, so helpers that take it must be called with it free.
 */
#include "platform/afx/Font.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/afx/HandleValues.h"
#include "platform/win/CodePage.h"
#include "platform/win/Mbstring.h"

namespace platform {
namespace {

// The virtual destructor lets the table delete through the base, and makes the type polymorphic,
// which the dynamic_cast in Get needs.
struct GdiObject {
    virtual ~GdiObject() = default;
};
struct FontObject : GdiObject {
    LOGFONT lf{};
};
struct BrushObject : GdiObject {
    COLORREF color = 0;
};
struct BitmapObject : GdiObject {
    int width = 0, height = 0, bpp = 0;
    // The pixel rows, kept once they are given or set; a bitmap nobody wrote to reads as zeros.
    std::vector<unsigned char> bits;
    // Rows are padded to 16 bits: 10 pixels at 1 bit give (10 + 15) / 16 = 1 word, so 2 bytes; 3
    // pixels at 24 bits give 87 / 16 = 5 words, so 10 bytes.
    LONG WidthBytes() const { return ((width * bpp + 15) / 16) * 2; }
    // Zero when a dimension or the depth is zero or negative, which keeps the clamp and the resize
    // in the bit functions in range.
    LONG Size() const { return std::min({width, height, bpp}) > 0 ? WidthBytes() * height : 0; }
};
struct IconObject : GdiObject {
    int width = 0, height = 0;
    std::string origin;
    // DestroyIcon refuses a shared icon.
    bool shared = false;
};
struct DcObject : GdiObject {
    HGDIOBJ font = nullptr;
    // Null until a bitmap is selected; there is no default bitmap object behind it.
    HGDIOBJ bitmap = nullptr;
    HGDIOBJ brush = nullptr; // null: the stock white brush
    RECT surface{};          // what can be drawn on: a window's client area
    bool clipped = false;    // the clip box is `clip`, not the whole surface
    RECT clip{};
    COLORREF text = 0;
    COLORREF bk = 0xFFFFFF;
    int bkMode = OPAQUE;
    // What was drawn, for reading back through DcRecordOf; it goes when the device context is
    // deleted.
    DcRecord record;
};

// The stock objects by their id, and the brushes of the system colours by the colour's index.
enum class StockKind { object, systemColourBrush };

// The table owns its objects. A stock object is in both maps, and its place in `stock` is what
// protects it from deletion.
struct GdiTable {
    std::mutex lock;
    std::map<uintptr_t, std::unique_ptr<GdiObject>> objects;
    HandleCounter handles{HandleKind::gdiObject};
    // The kind is part of the key because a system colour index and a stock object id can be the
    // same number.
    std::map<std::pair<StockKind, int>, HGDIOBJ> stock;
};

GdiTable& Table() {
    static GdiTable* t = new GdiTable; // lives to process end: stock objects are never freed
    return *t;
}

void* Add(std::unique_ptr<GdiObject> o) {
    auto& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    const uintptr_t h = t.handles.Next();
    t.objects[h] = std::move(o);
    return reinterpret_cast<void*>(h);
}

// Answers null both for an unknown handle and for an object of another type, so callers use it to
// ask what a handle is. The lock is gone on return: the pointer is good only until that handle is
// removed.
template <class T> T* Get(const void* h) {
    auto& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    return it == t.objects.end() ? nullptr : dynamic_cast<T*>(it->second.get());
}

bool IsStock(const void* h) {
    auto& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    // The map is keyed by id, not by handle, so finding a handle means walking the entries.
    for (auto& [k, v] : t.stock)
        if (v == h) return true;
    return false;
}

bool Remove(const void* h) {
    // IsStock takes the table's mutex itself, so it has to run before the lock below.
    if (!h || IsStock(h)) return false;
    // Declared before the guard so that it is destroyed after it: the object's destructor runs
    // with the mutex already released.
    std::unique_ptr<GdiObject> gone;
    auto& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    if (it == t.objects.end()) return false;
    gone = std::move(it->second);
    t.objects.erase(it);
    return true;
}

LOGFONT MakeLogFont(LONG height, const char* face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    // Cuts a long name to LF_FACESIZE - 1 characters and always ends it with a zero.
    lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    return lf;
}

// Makes a stock object on first request and answers the same handle from then on. Ids other than
// the three fonts become brushes, light grey unless they are the white or black one.
HGDIOBJ Stock(int which, StockKind kind = StockKind::object) {
    {
        // The inner block drops the lock before Add below, which takes the same mutex and would
        // otherwise deadlock.
        auto& t = Table();
        std::lock_guard<std::mutex> g(t.lock);
        auto it = t.stock.find({kind, which});
        if (it != t.stock.end()) return it->second;
    }
    HGDIOBJ h = nullptr;
    if (kind == StockKind::object && (which == ANSI_VAR_FONT || which == SYSTEM_FONT || which == DEFAULT_GUI_FONT)) {
        auto f = std::make_unique<FontObject>();
        // Through MetricsOf a height of -11 gives a cell 13 high and 6 wide.
        f->lf = MakeLogFont(-11, "MS Sans Serif");
        h = Add(std::move(f));
    } else {
        auto b = std::make_unique<BrushObject>();
        b->color = kind == StockKind::systemColourBrush ? GetSysColor(which)
                   : which == WHITE_BRUSH                  ? 0xFFFFFF
                   : which == BLACK_BRUSH                  ? 0
                                                           : 0xC0C0C0;
        h = Add(std::move(b));
    }
    auto& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    t.stock[{kind, which}] = h;
    return h;
}

// The bytes of the UTF-8 character at p, never past end; a broken sequence ends where it breaks.
// A lead byte gives the length by its high one bits, two to four; any other byte stands alone.
size_t Utf8Bytes(const unsigned char* p, const unsigned char* end) {
    // 0xE4 is 11100100 in binary, three high one bits, so three bytes are expected. A stray
    // continuation byte has one such bit and counts as a single byte.
    const int ones = std::countl_one(*p);
    const size_t n = ones >= 2 ? static_cast<size_t>(std::min(ones, 4)) : 1;
    size_t k = 1;
    // Stops at the end of the buffer or at the first byte that is not 10xxxxxx. The result is at
    // least 1, so a caller stepping by it always moves on.
    while (k < n && p + k < end && (p[k] & 0xC0) == 0x80)
        ++k;
    return k;
}

// Display width of the UTF-8 character of `bytes` bytes at p in average character widths: two for
// the wide scripts (from the CJK radicals on). The lead byte's own bits are those after the zero
// that ends its one bits.
int Utf8Units(const unsigned char* p, size_t bytes) {
    // One or two bytes reach at most U+07FF, below the wide range.
    if (bytes < 3) return 1;
    // For E4 B8 AD the mask is 0x7F >> 3 = 0x0F and leaves 4; adding six bits from each of the
    // other two bytes gives 0x4E2D, which is two units wide.
    unsigned cp = *p & (0x7F >> std::countl_one(*p));
    for (size_t i = 1; i < bytes; ++i)
        cp = (cp << 6) | (p[i] & 0x3F);
    return cp >= 0x2E80 ? 2 : 1;
}

DcObject* Dc(HDC dc) {
    return Get<DcObject>(dc);
}

} // namespace

// Derives the metrics from the LOGFONT alone; the face name plays no part. Every character gets
// the average width, so MeasureText can multiply.
TEXTMETRIC MetricsOf(const LOGFONT& lf) {
    TEXTMETRIC tm{};
    // A negative height is that of the characters and gets 2 pixels of leading, a positive one is
    // the whole cell, and zero means 13. So -16 gives 18, and a width of (18 * 6 + 6) / 13 = 8.
    LONG h = lf.lfHeight < 0 ? -lf.lfHeight + 2 : lf.lfHeight > 0 ? lf.lfHeight : 13;
    // A height of 1 would give a width of 12 / 13 = 0, and text would measure as nothing.
    if (h < 3) h = 3;
    LONG w = lf.lfWidth > 0 ? lf.lfWidth : (h * 6 + 6) / 13; // at least 1, as h is at least 3
    tm.tmHeight = h;
    tm.tmInternalLeading = lf.lfHeight < 0 ? 2 : 0;
    tm.tmDescent = h / 5;
    tm.tmAscent = h - tm.tmDescent;
    tm.tmAveCharWidth = w;
    tm.tmMaxCharWidth = w;
    tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm.tmItalic = lf.lfItalic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;
    tm.tmCharSet = lf.lfCharSet;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    return tm;
}

// Measures the text as a single line, ending at `length` or at a zero byte, whichever comes first;
// a negative length means up to the zero. Null or empty text is 0 wide but still one line high.
// With the default font, two ASCII letters and one wide character make 4 units, so 24 by 13.
SIZE MeasureText(const LOGFONT& lf, const char* text, int length) {
    TEXTMETRIC tm = MetricsOf(lf);
    SIZE s{0, tm.tmHeight};
    if (!text) return s;
    if (length < 0) length = static_cast<int>(std::strlen(text));
    auto p = reinterpret_cast<const unsigned char*>(text);
    auto end = p + length;
    int units = 0;
    // The code page decides how bytes group into characters, so the same bytes can measure
    // differently under UTF-8 and a double-byte page.
    const bool utf8 = GetACP() == CP_UTF8;
    while (p < end && *p) {
        if (utf8) {
            size_t bytes = Utf8Bytes(p, end);
            units += Utf8Units(p, bytes);
            p += bytes;
        } else {
            // A double-byte character is two average characters wide.
            units += _mbclen(p) == 2 ? 2 : 1;
            p = _mbsinc(p);
        }
    }
    s.cx = units * tm.tmAveCharWidth;
    return s;
}

HFONT DefaultGuiFont() {
    return static_cast<HFONT>(Stock(DEFAULT_GUI_FONT));
}

// A null font means the default GUI font. For a handle that is not a font `out` stays untouched,
// so callers pass a zeroed LOGFONT, which MetricsOf also turns into a 6 by 13 cell.
void FontOf(HFONT font, LOGFONT& out) {
    if (auto* f = Get<FontObject>(font ? font : DefaultGuiFont())) out = f->lf;
}

SIZE DialogBaseUnits(HFONT font) {
    LOGFONT lf{};
    FontOf(font, lf);
    TEXTMETRIC tm = MetricsOf(lf);
    return SIZE{tm.tmAveCharWidth, tm.tmHeight};
}

// Allocates no pixel storage; that waits for SetBitmapBits.
HBITMAP NewBitmap(int width, int height, int bitsPerPixel) {
    auto b = std::make_unique<BitmapObject>();
    b->width = width;
    b->height = height;
    b->bpp = bitsPerPixel;
    return static_cast<HBITMAP>(Add(std::move(b)));
}

bool BitmapSize(HBITMAP bitmap, SIZE& size) {
    auto* b = Get<BitmapObject>(bitmap);
    if (!b) return false;
    size = SIZE{b->width, b->height};
    return true;
}

HICON NewIcon(int width, int height, const std::string& origin, bool shared) {
    auto i = std::make_unique<IconObject>();
    i->width = width;
    i->height = height;
    i->origin = origin;
    i->shared = shared;
    return static_cast<HICON>(Add(std::move(i)));
}

std::string IconOrigin(HICON icon) {
    auto* i = Get<IconObject>(icon);
    return i ? i->origin : std::string();
}

// Stock objects are made on demand and stay, so they are subtracted; otherwise the first use of
// one would look like a leaked object.
size_t LiveGdiObjectCount() {
    auto& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    return t.objects.size() - t.stock.size();
}

// Copies the surface rectangle, so later changes to the caller's do not reach the device context.
// Without a surface it is empty, and GetClipBox reports NULLREGION.
HDC NewWindowDc(HFONT font, const RECT* surface) {
    auto d = std::make_unique<DcObject>();
    d->font = font ? font : DefaultGuiFont();
    if (surface) d->surface = *surface;
    return static_cast<HDC>(Add(std::move(d)));
}

// The record lives inside the device context, so the pointer must not be used after DeleteDC.
DcRecord* DcRecordOf(HDC dc) {
    auto* d = Dc(dc);
    return d ? &d->record : nullptr;
}

} // namespace platform

using namespace platform;

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // The product is formed in 64 bits, as two ints can overflow 32. For 80 * 96 / 720, the sum
    // 7680 + 360 divided by 720 gives 11 where plain division gives 10.
    long long p = static_cast<long long>(number) * numerator;
    long long half = std::llabs(denominator) / 2;
    // Halves round away from zero, whatever the signs.
    return static_cast<int>((p + (p < 0 ? -half : half)) / denominator);
}

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
    if (!lf) return nullptr;
    auto f = std::make_unique<FontObject>();
    f->lf = *lf;
    // The caller's name may fill the whole array without a terminator.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(Add(std::move(f)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_unique<BrushObject>();
    b->color = color;
    return static_cast<HBRUSH>(Add(std::move(b)));
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    return NewBitmap(width, height, 32);
}
HBITMAP CreateBitmap(int width, int height, UINT, UINT bpp, const void* bits) {
    HBITMAP bitmap = NewBitmap(width, height, static_cast<int>(bpp));
    // The huge count is cut to the bitmap's size by SetBitmapBits, so `bits` must hold that many
    // bytes, with rows padded to 16 bits.
    if (bits) SetBitmapBits(bitmap, 0x7FFFFFFF, bits);
    return bitmap;
}

HBITMAP CreateBitmapIndirect(const BITMAP* header) {
    if (!header) return nullptr;
    return CreateBitmap(header->bmWidth, header->bmHeight, header->bmPlanes, header->bmBitsPixel, header->bmBits);
}

// A stock object is left alone yet reported as success, since Remove refuses it and IsStock then
// answers true.
BOOL DeleteObject(HGDIOBJ object) {
    return Remove(object) || IsStock(object);
}

// A null `out` asks for the size needed, and a buffer smaller than the structure gets 0 and no
// data. Objects other than fonts and bitmaps also answer 0.
int GetObjectA(HGDIOBJ object, int size, LPVOID out) {
    if (auto* f = Get<FontObject>(object)) {
        if (!out) return sizeof(LOGFONT);
        if (size < static_cast<int>(sizeof(LOGFONT))) return 0;
        std::memcpy(out, &f->lf, sizeof(LOGFONT));
        return sizeof(LOGFONT);
    }
    if (auto* b = Get<BitmapObject>(object)) {
        if (!out) return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP))) return 0;
        // bmBits stays null; the pixels are fetched with GetBitmapBits.
        BITMAP bm{};
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b->bpp);
        bm.bmWidthBytes = b->WidthBytes();
        std::memcpy(out, &bm, sizeof(BITMAP));
        return sizeof(BITMAP);
    }
    return 0;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG count, LPVOID bits) {
    auto* b = Get<BitmapObject>(bitmap);
    if (!bits || !b) return 0;
    LONG size = std::clamp<LONG>(count, 0, b->Size()); // a count below none copies none
    if (b->bits.empty())
        std::memset(bits, 0, static_cast<size_t>(size));
    else
        std::memcpy(bits, b->bits.data(), static_cast<size_t>(size));
    return size;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits) {
    auto* b = Get<BitmapObject>(bitmap);
    if (!b || !bits || count == 0) return 0;
    // The count is capped before the cast, because a DWORD above 0x7FFFFFFF would turn into a
    // negative LONG.
    LONG size = std::min<LONG>(static_cast<LONG>(std::min<DWORD>(count, 0x7FFFFFFF)), b->Size());
    // The store takes its full size even for a partial write: bytes not yet written are zero, and
    // those from an earlier call beyond `size` are kept.
    b->bits.resize(static_cast<size_t>(b->Size()));
    std::memcpy(b->bits.data(), bits, static_cast<size_t>(size));
    return size;
}

HGDIOBJ GetStockObject(int which) {
    return Stock(which);
}

DWORD GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOW:
        return 0xFFFFFF;
    case COLOR_WINDOWTEXT:
        return 0x000000;
    case COLOR_HIGHLIGHT:
        // A COLORREF is 0x00BBGGRR, so this is red 0x0A, green 0x24, blue 0x6A: a dark blue.
        return 0x6A240A;
    case COLOR_HIGHLIGHTTEXT:
        return 0xFFFFFF;
    case COLOR_BTNFACE:
        return 0xC8D0D4;
    case COLOR_GRAYTEXT:
        return 0x808080;
    case COLOR_BTNTEXT:
        return 0x000000;
    default:
        return 0xC0C0C0;
    }
}

HBRUSH GetSysColorBrush(int index) {
    return static_cast<HBRUSH>(Stock(index, StockKind::systemColourBrush));
}

HDC CreateCompatibleDC(HDC) {
    return NewWindowDc(nullptr);
}
BOOL DeleteDC(HDC dc) {
    // The type check keeps a font or bitmap handle passed by mistake from being removed.
    return Get<DcObject>(dc) ? Remove(dc) : FALSE;
}

// Finds the object's type by trying each in turn, replaces the device context's handle of that
// type, and returns the old one so the caller can restore it. The device context does not own what
// is selected.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    auto* d = Dc(dc);
    if (!d || !object) return nullptr;
    HGDIOBJ old = nullptr;
    if (Get<FontObject>(object)) {
        old = d->font;
        d->font = object;
    } else if (Get<BitmapObject>(object)) {
        // With nothing selected before, the new bitmap itself is returned, so that null keeps
        // meaning failure.
        old = d->bitmap ? d->bitmap : object;
        d->bitmap = object;
    } else if (Get<BrushObject>(object)) {
        old = d->brush ? d->brush : Stock(WHITE_BRUSH);
        d->brush = object;
    } else {
        // Not something that can be selected: the device context is unchanged and the handle comes
        // straight back.
        old = object;
    }
    return old;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size) {
    auto* d = Dc(dc);
    if (!d || !size) return FALSE;
    LOGFONT lf{};
    FontOf(static_cast<HFONT>(d->font), lf);
    *size = MeasureText(lf, text, length);
    return TRUE;
}

BOOL GetTextMetricsA(HDC dc, LPTEXTMETRIC tm) {
    auto* d = Dc(dc);
    if (!d || !tm) return FALSE;
    LOGFONT lf{};
    FontOf(static_cast<HFONT>(d->font), lf);
    *tm = MetricsOf(lf);
    return TRUE;
}

int GetDeviceCaps(HDC, int index) {
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        // MetricsOf and CDC-independent CreatePointFont use the same 96 dots per inch; the three
        // have to change together.
        return 96;
    case HORZRES:
        return 1024;
    case VERTRES:
        return 768;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    default:
        return 0;
    }
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    auto* d = Dc(dc);
    if (!d) return CLR_NONE;
    COLORREF old = d->text;
    d->text = color;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    auto* d = Dc(dc);
    if (!d) return CLR_NONE;
    COLORREF old = d->bk;
    d->bk = color;
    return old;
}

int SetBkMode(HDC dc, int mode) {
    auto* d = Dc(dc);
    if (!d) return 0;
    int old = d->bkMode;
    d->bkMode = mode;
    return old;
}

// Copies and records nothing; the result only says whether the destination is a live device
// context.
BOOL BitBlt(HDC dst, int, int, int, int, HDC, int, int, DWORD) {
    return Dc(dst) ? TRUE : FALSE;
}
BOOL StretchBlt(HDC dst, int, int, int, int, HDC, int, int, int, int, DWORD) {
    return Dc(dst) ? TRUE : FALSE;
}

int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
    auto* d = Dc(dc);
    if (!d || !text || !rect) return 0;
    if (length < 0) length = static_cast<int>(std::strlen(text));
    LOGFONT lf{};
    FontOf(static_cast<HFONT>(d->font), lf);
    SIZE s = MeasureText(lf, text, length);
    // DT_CALCRECT only measures: it moves the right and bottom edges and adds nothing to the
    // record. The text counts as one line whatever the rectangle's width.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + s.cx;
        rect->bottom = rect->top + s.cy;
        return s.cy;
    }
    // Keeps the rectangle as passed and the colours of this moment, so a later SetTextColor does
    // not alter the entry.
    d->record.texts.push_back(
        DrawnText{std::string(text, static_cast<size_t>(length)), *rect, format, d->text, d->bk});
    return s.cy;
}

BOOL DestroyIcon(HICON icon) {
    auto* i = Get<IconObject>(icon);
    if (!i || i->shared) return FALSE;
    return Remove(icon);
}
// Each call makes two new bitmaps, a 1-bit mask and a 32-bit colour one, which the caller has to
// delete. Neither has the icon's pixels; they read as zeros. The hot spot is the centre, 16, 16
// for a 32 by 32 icon.
BOOL GetIconInfo(HICON icon, PICONINFO info) {
    auto* i = Get<IconObject>(icon);
    if (!i || !info) return FALSE;
    *info = ICONINFO{TRUE, static_cast<DWORD>(i->width / 2), static_cast<DWORD>(i->height / 2),
                     NewBitmap(i->width, i->height, 1), NewBitmap(i->width, i->height, 32)};
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) {
    return DestroyIcon(cursor);
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    return ::DeleteObject(Detach());
}

CFont* CFont::FromHandle(HFONT h) {
    // A permanent wrapper per handle, as the class library keeps them for the thread.
    static std::map<HFONT, std::unique_ptr<CFont>>* wrappers = new std::map<HFONT, std::unique_ptr<CFont>>;
    static std::mutex lock;
    if (!h) return nullptr;
    std::lock_guard<std::mutex> g(lock);
    auto& w = (*wrappers)[h];
    if (!w) {
        w = std::make_unique<CFont>();
        w->m_hObject = h;
    }
    // Set again on every call, since DeleteObject on the shared wrapper may have emptied it since
    // the last one.
    w->m_hObject = h;
    return w.get();
}

BOOL CFont::CreatePointFont(int pointSizeTenths, LPCTSTR faceName, CDC*) {
    // There are 720 tenths of a point to an inch, so 80 (8 points) becomes 11 pixels. The minus
    // sign makes it a character height, without leading.
    LOGFONT lf = MakeLogFont(-MulDiv(pointSizeTenths, 96, 720), faceName ? faceName : "MS Sans Serif");
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName) {
    LOGFONT lf = MakeLogFont(height, faceName ? faceName : "");
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

CDC::~CDC() {
    // The temporary wrappers are destroyed along with m_temps after this body, so they have to let
    // go of their handles here.
    for (auto& t : m_temps)
        t->Detach();
    if (m_owned) DeleteDC();
}

CDC* CDC::FromHandle(HDC h) {
    static std::map<HDC, std::unique_ptr<CDC>>* wrappers = new std::map<HDC, std::unique_ptr<CDC>>;
    static std::mutex lock;
    if (!h) return nullptr;
    std::lock_guard<std::mutex> g(lock);
    auto& w = (*wrappers)[h];
    if (!w) w = std::make_unique<CDC>();
    // Restores the handle if Detach or DeleteDC was called on this wrapper earlier.
    w->m_hDC = h;
    return w.get();
}

BOOL CDC::Attach(HDC h) {
    if (!h) return FALSE;
    m_hDC = h;
    // An attached handle is borrowed: the destructor will not delete it.
    m_owned = false;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    m_hDC = nullptr;
    m_owned = false;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    m_hDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    // Makes the destructor delete the device context. If creation failed the flag does no harm,
    // because DeleteDC returns at once on a null handle.
    m_owned = true;
    return m_hDC != nullptr;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    BOOL ok = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_owned = false;
    return ok;
}

CFont* CDC::SelectObject(CFont* font) {
    if (!font) return nullptr;
    HGDIOBJ old = ::SelectObject(m_hDC, font->m_hObject);
    return CFont::FromHandle(static_cast<HFONT>(old));
}

// Returns a wrapper for the bitmap selected before, which stays valid as long as this CDC. Each
// successful call adds one to m_temps.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (!bitmap) return nullptr;
    HGDIOBJ old = ::SelectObject(m_hDC, bitmap->m_hObject);
    if (!old) return nullptr;
    auto temp = std::make_unique<CBitmap>();
    temp->m_hObject = old;
    CBitmap* p = temp.get();
    // The wrapper must not delete the selected bitmap: it only names it.
    m_temps.push_back(std::move(temp));
    return p;
}

CGdiObject* CDC::SelectStockObject(int index) {
    HGDIOBJ stock = ::GetStockObject(index);
    HGDIOBJ old = ::SelectObject(m_hDC, stock);
    // Only a font is reported back. After selecting a stock brush the result is null although the
    // selection took place.
    return Get<FontObject>(old) ? CFont::FromHandle(static_cast<HFONT>(old)) : nullptr;
}

CFont* CDC::GetCurrentFont() const {
    auto* d = Dc(m_hDC);
    return d ? CFont::FromHandle(static_cast<HFONT>(d->font)) : nullptr;
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
    // Stays 0 by 0 when the handle is not a live device context.
    SIZE s{0, 0};
    ::GetTextExtentPoint32A(m_hDC, text, count, &s);
    return CSize(s);
}

COLORREF CDC::GetTextColor() const {
    auto* d = Dc(m_hDC);
    return d ? d->text : 0;
}

COLORREF CDC::GetBkColor() const {
    auto* d = Dc(m_hDC);
    return d ? d->bk : 0;
}

int CDC::GetBkMode() const {
    auto* d = Dc(m_hDC);
    return d ? d->bkMode : 0;
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
    // The recorded rectangle is just the point x, y with no extent.
    RECT r{x, y, x, y};
    DrawTextA(m_hDC, text, text.GetLength(), &r, DT_NOCLIP);
    return TRUE;
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    auto* d = Dc(m_hDC);
    if (!d || !rect) return;
    // The rectangle and its colour go to two lists matched by index, so they must always be added
    // as a pair, as PatBlt does too.
    d->record.fills.push_back(*rect);
    d->record.fillColors.push_back(color);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    auto* b = brush ? Get<BrushObject>(brush->m_hObject) : nullptr;
    // A null brush, or one whose handle is not a live brush, fills with black.
    FillSolidRect(rect, b ? b->color : 0);
}

int GetClipBox(HDC dc, LPRECT rect) {
    auto* d = Dc(dc);
    if (!d || !rect) return 0; // no region
    *rect = d->clipped ? d->clip : d->surface;
    return rect->right > rect->left && rect->bottom > rect->top ? SIMPLEREGION : NULLREGION;
}

// Clipping can only shrink, as each call starts from the current box. A surface of 0, 0, 100, 50
// cut with 20, 10, 200, 40 leaves 20, 10, 100, 40; one starting at x = 150 would leave right at
// 100, which is then raised to 150.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    auto* d = Dc(dc);
    if (!d) return 0;
    RECT box = d->clipped ? d->clip : d->surface;
    d->clip = RECT{std::max<LONG>(box.left, left), std::max<LONG>(box.top, top), std::min<LONG>(box.right, right),
                   std::min<LONG>(box.bottom, bottom)};
    // An empty intersection stays empty rather than turning inside out.
    d->clip.right = std::max(d->clip.right, d->clip.left);
    d->clip.bottom = std::max(d->clip.bottom, d->clip.top);
    // A flag is needed because an empty clip box is a valid state and must not fall back to the
    // whole surface.
    d->clipped = true;
    RECT r;
    return GetClipBox(dc, &r);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    auto* d = Dc(dc);
    if (!d) return FALSE;
    // Other raster operations succeed but leave no trace in the record.
    if (rop == PATCOPY) {
        auto* b = Get<BrushObject>(d->brush ? d->brush : Stock(WHITE_BRUSH));
        RECT r{x, y, x + width, y + height};
        d->record.fills.push_back(r);
        d->record.fillColors.push_back(b ? b->color : 0xFFFFFF);
    }
    return TRUE;
}

void CDC::DrawFocusRect(LPCRECT rect) {
    auto* d = Dc(m_hDC);
    if (d && rect) d->record.focusRects.push_back(*rect);
}
