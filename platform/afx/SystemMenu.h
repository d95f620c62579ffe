#pragma once
// The window menu (system menu) of a top-level window and the pieces of a minimized window's
// painting. Nothing is drawn; the menu keeps its items so that code can add to it and a person
// (or a test) can pick a command, which reaches the window as WM_SYSCOMMAND.
#include "platform/afx/Font.h"
#include "platform/afx/Resource.h"
#include "platform/afx/Wnd.h"

#ifndef WM_ICONERASEBKGND
#define WM_ICONERASEBKGND 0x0027
#endif
#ifndef WM_QUERYDRAGICON
#define WM_QUERYDRAGICON 0x0037
#endif
#ifndef SC_MINIMIZE
#define SC_MINIMIZE 0xF020
#endif
#ifndef SC_MAXIMIZE
#define SC_MAXIMIZE 0xF030
#endif
#ifndef SC_RESTORE
#define SC_RESTORE 0xF120
#endif
#ifndef WS_MINIMIZEBOX
#define WS_MINIMIZEBOX 0x00020000L
#endif

// The window's menu, made on first use with the standard entries (Restore, Minimize, Close);
// `revert` TRUE puts it back to those and answers null.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

#define ON_WM_QUERYDRAGICON()                                                                                \
    ZOR_ENTRY(WM_QUERYDRAGICON, 0, 0, 0, *pResult = (LRESULT)ZOR_SELF(t)->OnQueryDragIcon(); return TRUE;)
