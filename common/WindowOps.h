#pragma once
// Small window operations: the two extended-combo messages registered at load, font heights and
// points, masked bitmap drawing, icons from bitmap pairs, dialog-control help, text widths and the
// main window's placement on systems with several monitors.
#include "platform/afx/Coll.h"
#include "platform/afx/Wnd.h"

// Registered at load: "secComboExNewItem" and "secComboExApply"; and the library tag "MACR".
// This object file is linked (and so registers them) only when the library references one of them,
// e.g. with the link option -Wl,--undefined=g_secComboExNewItemMessage.
extern UINT g_secComboExNewItemMessage;
extern UINT g_secComboExApplyMessage;
extern DWORD g_libraryTag;

int HeightToPoints(int height);
int HeightToPointsOf(const int* height);
int PointsToHeight(int points);
BOOL DrawMaskedBitmap(HDC dc, HBITMAP image, HBITMAP mask, int x, int y, int sourceWidth, int sourceHeight,
                      int destinationWidth, int destinationHeight);
void CopyLogFont(const LOGFONT* source, LOGFONT* destination);
HICON MakeIconFromBitmapResources(UINT imageId, UINT maskId);
HICON MakeIconFromBitmapFiles(LPCTSTR imageFile, LPCTSTR maskFile);
HICON MakeIconFromFileAndResource(LPCTSTR imageFile, UINT maskId);
HICON MakeIconFromResourceAndFile(UINT imageId, LPCTSTR maskFile);
int ShowDialogControlHelp(CWnd* dialog, HELPINFO* info, BOOL flag);
int GetWindowTextWidth(CWnd* wnd);
int GetMainWindowPlacementRect(RECT* rect);
int HasMonitorMetrics();
void GetVirtualScreenOrigin(POINT* origin);
void GetVirtualScreenSize(SIZE* size);
// Appends a heap copy of every monitor's rectangle (the caller deletes them); answers the result of
// the enumeration, or of the desktop's rectangle when monitors cannot be enumerated.
BOOL CollectMonitorRects(CPtrList& rects);
FARPROC BindEnumDisplayMonitors();
FARPROC BindMonitorFromWindow();
FARPROC BindMonitorFromPoint();
FARPROC BindGetMonitorInfo();
FARPROC BindGetSystemMetrics();
