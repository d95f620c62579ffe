#include "common/WindowOps.h"

#include <cstdlib>
#include <cstring>

#include "common/StringLists.h"
#include "common/SystemUtil.h"
#include "platform/afx/App.h"
#include "platform/afx/Controls.h"
#include "platform/afx/Resource.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/Module.h"
#include "platform/win/System.h"

UINT g_secComboExNewItemMessage = RegisterWindowMessageA("secComboExNewItem");
UINT g_secComboExApplyMessage = RegisterWindowMessageA("secComboExApply");
DWORD g_libraryTag = 'M' | 'A' << 8 | 'C' << 16 | static_cast<DWORD>('R') << 24;

namespace {

typedef struct tagMONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
} MONITORINFO;
typedef void* HMONITOR;
typedef BOOL(CALLBACK* MONITORENUMPROC)(HMONITOR, HDC, LPRECT, LPARAM);
using EnumDisplayMonitorsFn = BOOL (*)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);
using MonitorFromWindowFn = HMONITOR (*)(HWND, DWORD);
using GetMonitorInfoFn = BOOL (*)(HMONITOR, MONITORINFO*);
using GetSystemMetricsFn = int (*)(int);
constexpr DWORD kMonitorDefaultToNull = 0;

FARPROC Bind(const char* name) {
    HMODULE user = GetModuleHandleA("User32");
    return user ? GetProcAddress(user, name) : nullptr;
}

// 9x and NT 4.0 or older lack the monitor functions.
bool OldSystem() {
    return IsWindows9x() || IsWindowsNT4OrOlder();
}

int ScreenResolution() {
    HDC dc = GetDC(nullptr);
    int r = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return r;
}

HICON IconFromBitmaps(HBITMAP image, HBITMAP mask) {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK, 1, 1);
    ImageList_Add(list, image, mask);
    HICON icon = ImageList_GetIcon(list, 0, ILD_NORMAL);
    ImageList_Destroy(list);
    if (image) DeleteObject(image);
    if (mask) DeleteObject(mask);
    return icon;
}

HBITMAP BitmapResource(UINT id) {
    return LoadBitmapA(AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_BITMAP), MAKEINTRESOURCE(id));
}

HBITMAP BitmapFile(LPCTSTR file) {
    return static_cast<HBITMAP>(LoadImageA(nullptr, file, IMAGE_BITMAP, 16, 16, LR_LOADFROMFILE));
}

BOOL CALLBACK CollectOne(HMONITOR, HDC, LPRECT rect, LPARAM data) {
    if (rect && rect->left != rect->right) reinterpret_cast<CPtrList*>(data)->AddTail(new RECT(*rect));
    return TRUE;
}

} // namespace

int HeightToPoints(int height) {
    return MulDiv(std::abs(height), 72, ScreenResolution());
}

int HeightToPointsOf(const int* height) {
    return HeightToPoints(*height);
}

int PointsToHeight(int points) {
    return -(ScreenResolution() * std::abs(points)) / 72;
}

void CopyLogFont(const LOGFONT* source, LOGFONT* destination) {
    destination->lfHeight = source->lfHeight;
    destination->lfWidth = source->lfWidth;
    destination->lfEscapement = source->lfEscapement;
    destination->lfOrientation = source->lfOrientation;
    destination->lfWeight = source->lfWeight;
    destination->lfItalic = source->lfItalic;
    destination->lfUnderline = source->lfUnderline;
    destination->lfStrikeOut = source->lfStrikeOut;
    destination->lfCharSet = source->lfCharSet;
    destination->lfOutPrecision = source->lfOutPrecision;
    destination->lfClipPrecision = source->lfClipPrecision;
    destination->lfQuality = source->lfQuality;
    destination->lfPitchAndFamily = source->lfPitchAndFamily;
    std::memcpy(destination->lfFaceName, source->lfFaceName, LF_FACESIZE);
    destination->lfFaceName[LF_FACESIZE - 1] = 0;
}

HICON MakeIconFromBitmapResources(UINT imageId, UINT maskId) {
    return IconFromBitmaps(BitmapResource(imageId), BitmapResource(maskId));
}

HICON MakeIconFromBitmapFiles(LPCTSTR imageFile, LPCTSTR maskFile) {
    return IconFromBitmaps(BitmapFile(imageFile), BitmapFile(maskFile));
}

HICON MakeIconFromFileAndResource(LPCTSTR imageFile, UINT maskId) {
    return IconFromBitmaps(BitmapFile(imageFile), BitmapResource(maskId));
}

HICON MakeIconFromResourceAndFile(UINT imageId, LPCTSTR maskFile) {
    return IconFromBitmaps(BitmapResource(imageId), BitmapFile(maskFile));
}

int ShowDialogControlHelp(CWnd* dialog, HELPINFO* info, BOOL flag) {
    bool f1 = (GetKeyState(VK_F1) & 0x8000) != 0;
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (f1 && shift) {
        dialog->SendMessage(WM_SYSCOMMAND, SC_CONTEXTHELP);
    } else if (f1 && !flag) {
        LRESULT context = dialog->SendMessage(WM_HELPHITTEST);
        if (CWinApp* app = AfxGetApp()) app->WinHelp(static_cast<DWORD_PTR>(context), HELP_CONTEXT);
    } else {
        CWnd* control = info ? dialog->GetDlgItem(info->iCtrlId) : nullptr;
        CtxhelpContextHelp(dialog->m_hWnd, control ? control->m_hWnd : nullptr, 0);
    }
    return 1;
}

int GetWindowTextWidth(CWnd* wnd) {
    CString text;
    wnd->GetWindowText(text);
    CStringList lines;
    SplitStringToList(text, lines, '\n');
    if (lines.IsEmpty()) lines.AddTail(text);
    CClientDC dc(wnd);
    CFont* old = dc.SelectObject(wnd->GetFont());
    int widest = 0;
    for (POSITION pos = lines.GetHeadPosition(); pos;) {
        CSize s = dc.GetTextExtent(lines.GetNext(pos));
        if (s.cx > widest) widest = s.cx;
    }
    if (old) dc.SelectObject(old);
    return widest;
}

int GetMainWindowPlacementRect(RECT* rect) {
    CWinThread* thread = AfxGetThread();
    CWnd* main = thread ? thread->m_pMainWnd : nullptr;
    if (!main || !main->m_hWnd) return 0;
    main->GetWindowRect(rect);
    if (!main->IsZoomed()) return 1;
    if (OldSystem()) {
        SystemParametersInfoA(SPI_GETWORKAREA, 0, rect, 0);
        return 1;
    }
    auto fromWindow = reinterpret_cast<MonitorFromWindowFn>(BindMonitorFromWindow());
    auto info = reinterpret_cast<GetMonitorInfoFn>(BindGetMonitorInfo());
    HMONITOR monitor = fromWindow ? fromWindow(main->m_hWnd, kMonitorDefaultToNull) : nullptr;
    MONITORINFO mi{};
    mi.cbSize = 40;
    if (fromWindow && info && monitor && info(monitor, &mi))
        *rect = mi.rcWork;
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, rect, 0);
    return 1;
}

int HasMonitorMetrics() {
    if (OldSystem()) return 0;
    auto metrics = reinterpret_cast<GetSystemMetricsFn>(BindGetSystemMetrics());
    return (metrics && metrics(SM_CMONITORS)) ? 1 : 0;
}

void GetVirtualScreenOrigin(POINT* origin) {
    auto metrics = OldSystem() ? nullptr : reinterpret_cast<GetSystemMetricsFn>(BindGetSystemMetrics());
    *origin = metrics ? POINT{metrics(SM_XVIRTUALSCREEN), metrics(SM_YVIRTUALSCREEN)} : POINT{0, 0};
}

void GetVirtualScreenSize(SIZE* size) {
    auto metrics = OldSystem() ? nullptr : reinterpret_cast<GetSystemMetricsFn>(BindGetSystemMetrics());
    if (metrics) {
        *size = SIZE{metrics(SM_CXVIRTUALSCREEN), metrics(SM_CYVIRTUALSCREEN)};
        return;
    }
    RECT r{};
    GetWindowRect(GetDesktopWindow(), &r);
    *size = SIZE{r.right - r.left, r.bottom - r.top};
}

BOOL CollectMonitorRects(CPtrList& rects) {
    BOOL result = FALSE;
    auto enumerate =
        OldSystem() ? nullptr : reinterpret_cast<EnumDisplayMonitorsFn>(BindEnumDisplayMonitors());
    if (enumerate) result = enumerate(nullptr, nullptr, &CollectOne, reinterpret_cast<LPARAM>(&rects));
    if (!result) {
        RECT r{};
        result = GetWindowRect(GetDesktopWindow(), &r);
        rects.AddTail(new RECT(r));
    }
    return result;
}

FARPROC BindEnumDisplayMonitors() {
    return Bind("EnumDisplayMonitors");
}
FARPROC BindMonitorFromWindow() {
    return Bind("MonitorFromWindow");
}
FARPROC BindMonitorFromPoint() {
    return Bind("MonitorFromPoint");
}
FARPROC BindGetMonitorInfo() {
    return Bind("GetMonitorInfoA");
}
FARPROC BindGetSystemMetrics() {
    return Bind("GetSystemMetrics");
}
