#pragma once
// Messages sent to every top-level window (HWND_BROADCAST). The other programs of the desktop do
// not exist here, so a broadcast is recorded (tests and the console read the record) and answers
// success at once; a message to a window of this process is sent to it.
#include <string>
#include <vector>

#include "platform/afx/Wnd.h"

#ifndef HWND_BROADCAST
#define HWND_BROADCAST ((HWND)(ULONG_PTR)0xffff)
#endif
#ifndef WM_WININICHANGE
#define WM_WININICHANGE 0x001A
#endif
#ifndef WM_SETTINGCHANGE
#define WM_SETTINGCHANGE WM_WININICHANGE
#endif
#ifndef SMTO_NORMAL
#define SMTO_NORMAL 0x0000
#endif
#ifndef SMTO_BLOCK
#define SMTO_BLOCK 0x0001
#endif
#ifndef SMTO_ABORTIFHUNG
#define SMTO_ABORTIFHUNG 0x0002
#endif
#ifndef ERROR_INVALID_WINDOW_HANDLE
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#endif

LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                            DWORD_PTR* result);
inline LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                                  DWORD_PTR* result) {
    return SendMessageTimeoutA(hwnd, msg, wParam, lParam, flags, timeout, result);
}

namespace platform {
struct BroadcastRecord {
    UINT message = 0;
    WPARAM wParam = 0;
    std::string text; // lParam as a text, for WM_SETTINGCHANGE with a text
    UINT flags = 0;
    UINT timeout = 0;
};
std::vector<BroadcastRecord> BroadcastRecords();
void ClearBroadcastRecords();
} // namespace platform
