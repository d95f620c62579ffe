#pragma once
// Window timers: SetTimer posts WM_TIMER to the window every `elapse` milliseconds of the
// platform's clock (platform/win/Clock.h), so a test's fake clock drives them; the window's
// posted messages are handled where the dialog pumps them. A timer ends with KillTimer or with
// its window.
#include "platform/afx/Wnd.h"

typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// Answers the timer id (non-zero), or 0 without a window or with an id of 0.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
