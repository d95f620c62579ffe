/*
 * Declares a subset of the Win32 window functions and, on top of it, the MFC-style classes
 * CCmdTarget and CWnd. A window class lists its handlers between BEGIN_MESSAGE_MAP and
 * END_MESSAGE_MAP; each row holds a small function that unpacks wParam and lParam and calls the
 * member. Each table points to the getter of its base class's table, so a lookup runs from the
 * derived class towards the root. CWnd carries the HWND that the free functions take and repeats
 * many of them as members. Posted messages wait for platform::PumpPostedMessages, so code that
 * posts sees no effect before a pump runs.
 */
#pragma once
// Headless windows. A window is a record behind an HWND: class, id, text, style, enabled and
// visible state, font, rectangle, parent and children, and the content of its control class.
// Messages go to the window's class procedure, or first through the message map of the CWnd
// attached to it (subclassed), exactly as on Windows. Nothing is drawn.
#include "platform/afx/Font.h"
#include "platform/afx/Geometry.h"
#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

#ifndef WM_NULL
// The guard lets a definition that was seen earlier stand. The unguarded names must agree with any
// earlier definition, because redefining a macro with a different value draws a diagnostic.
#define WM_NULL 0x0000
#endif
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#ifndef WM_CLOSE
#define WM_CLOSE 0x0010
#endif
#ifndef WM_QUIT
#define WM_QUIT 0x0012
#endif
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_NEXTDLGCTL 0x0028
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_SETICON 0x0080
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#ifndef WM_TIMER
#define WM_TIMER 0x0113
#endif
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#ifndef WM_USER
// Numbers from here up to WM_APP belong to the window class that receives them, so one value can
// mean different things to different classes. DM_GETDEFID, for instance, is WM_USER + 0 and makes
// sense only when sent to a dialog.
#define WM_USER 0x0400
#endif
#ifndef WM_APP
#define WM_APP 0x8000
#endif
// The class library's private messages.
#define WM_HELPHITTEST 0x0366
// Reflected messages are the original number plus this base: WM_NOTIFY becomes 0xBC4E and
// WM_COMMAND becomes 0xBD11. The sums stay below 0xC000, where registered messages begin, but lie
// inside the WM_APP range, so an application message of WM_APP + 0x3C00 or more could equal one of
// them.
#define WM_REFLECT_BASE 0xBC00

// In WM_SYSCOMMAND the system uses the low four bits of wParam for itself. Mask with 0xFFF0 before
// comparing with an SC_ value.
#define SC_CLOSE 0xF060
#define SC_CONTEXTHELP 0xF180

// This is zero, so a test with & can never find it. A window is overlapped when neither WS_POPUP
// nor WS_CHILD is set.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits together, WS_BORDER | WS_DLGFRAME. Compare (style & WS_CAPTION) == WS_CAPTION, since a
// plain & is also true for a window with a border and no caption.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// On a child these two bits steer keyboard navigation. On a top-level window the same bits mean
// the minimize and maximize boxes, which is why WS_OVERLAPPEDWINDOW, 0x00CF0000, contains both.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_OVERLAPPEDWINDOW 0x00CF0000L
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_STATICEDGE 0x00020000L
// The DS_ bits sit in the low half of the style, whose meaning depends on the window class. They
// apply to dialogs only; on another control the same bits mean something else.
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_CENTER 0x0800L
#define DS_CONTEXTHELP 0x2000L

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWNA 8
#define SW_RESTORE 9

// The SWP_NO flags switch parts of SetWindowPos off. With flags of 0 the call moves, sizes,
// reorders and activates, so a caller that only wants to move has to pass SWP_NOSIZE, SWP_NOZORDER
// and SWP_NOACTIVATE.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_ID (-12)
// Reach the GWLP_ values through the LongPtr functions. A pointer kept as user data does not fit
// the LONG of the older pair on 64-bit Windows.
#define GWLP_USERDATA (-21)
#define GWLP_ID (-12)
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
// Shared by labels that nobody addresses, so it does not identify one control. A static control
// that code must find needs an id of its own.
#define IDC_STATIC (-1)

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
// The reply to DM_GETDEFID carries this value in its high word and the button id in its low word.
// Check the high word first, because a dialog without a default button answers 0.
#define DC_HASDEFID 0x534B

#define HELP_CONTEXT 0x0001L
#define HELP_QUIT 0x0002L
// HELP_INDEX and HELP_CONTENTS have the same value, so a switch cannot have a case for both.
#define HELP_INDEX 0x0003L
#define HELP_CONTENTS 0x0003L
#define HELP_HELPONHELP 0x0004L
#define HELP_SETINDEX 0x0005L
#define HELP_CONTEXTPOPUP 0x0008L
#define HELP_FINDER 0x000BL
#define HELP_CONTEXTMENU 0x000AL
#define HELP_WM_HELP 0x000CL
#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002

// The cast through DWORD prevents sign extension on 64-bit builds. MAKELPARAM(10, -5) gives
// 0xFFFB000A; widening the signed LONG directly would fill the upper half with ones.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// The cast to short restores negative coordinates: a word of 0xFFFB comes back as -5, not 65531.
// Only -32768 to 32767 survives the packing.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

// An incomplete type, so an HMENU is a distinct pointer type that cannot be mixed up with other
// handles. When a child window is created, the HMENU argument carries the control id instead of a
// menu.
struct HMENU__;
typedef HMENU__* HMENU;

// Richer notification structures start with this header. That lets a handler read it through
// lParam first and cast to the full type once the code is known, so the header must stay their
// first member.
typedef struct tagNMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    // Common control codes are negative numbers stored unsigned: -2 arrives as 0xFFFFFFFE.
    // ZOR_ENTRY casts the code of a map row to UINT as well, so the two compare equal.
    UINT code;
} NMHDR, *LPNMHDR;

// The context type decides how to read the id and the handle: a control and its window for
// HELPINFO_WINDOW, a menu item and its menu for HELPINFO_MENUITEM. The mouse position is in screen
// coordinates.
typedef struct tagHELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
} HELPINFO, *LPHELPINFO;

// The fields run in the reverse order of the CreateWindowEx parameters, with cy before cx and y
// before x. Set them by name, because a positional initialiser swaps them easily.
typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, CREATESTRUCT, *LPCREATESTRUCT;

// Tells the owner of an owner-drawn control what to paint. An itemID of (UINT)-1 means an empty
// list that only needs its focus mark, so check it before using it as an index.
typedef struct tagDRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

// Works in the other direction from DRAWITEMSTRUCT: the handler of WM_MEASUREITEM writes the size
// into it, and the sender reads it back after the call.
typedef struct tagMEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;

#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODT_LISTVIEW 102
// The ODA_ and ODS_ values are bits that can be combined, so test them with &. A row can be
// selected and focused at once, which gives 0x0011.
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// Win32 window functions.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
// The names without the A are inline functions here, not macros as in the Windows headers. The
// preprocessor therefore leaves members such as CWnd::SendMessage alone. Inside CWnd the
// unqualified name finds the member, so the free function needs a leading ::.
inline HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                           LPVOID param) {
    return CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menuOrId,
                           instance, param);
}
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
// Runs the handler before it returns, so pointers to the caller's locals may travel in lParam.
// PostMessageA does not have that property.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(hwnd, msg, wParam, lParam);
}
// Only queues the message. A pointer in lParam must stay valid until the queue is pumped, and the
// window may have been destroyed by then.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
inline BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return PostMessageA(hwnd, msg, wParam, lParam);
}
LRESULT SendDlgItemMessageA(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessageA(dlg, id, msg, wParam, lParam);
}
// The same name gives the same id for as long as the process runs, but the number is known only at
// run time. That is why ON_REGISTERED_MESSAGE stores the address of a variable and not a constant.
UINT RegisterWindowMessageA(LPCSTR name);
namespace platform {
// The id of a message name registered before, or 0: lets tests see what a library registered at load.
UINT FindRegisteredWindowMessage(LPCSTR name);
} // namespace platform
inline UINT RegisterWindowMessage(LPCSTR name) {
    return RegisterWindowMessageA(name);
}
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
HWND GetDlgItem(HWND dlg, int id);
int GetDlgCtrlID(HWND hwnd);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
inline BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    return SetWindowTextA(hwnd, text);
}
// The size includes the terminating null: with max 5, the text Hello arrives as Hell and the
// answer is 4. A buffer for the whole text needs GetWindowTextLength plus 1.
int GetWindowTextA(HWND hwnd, LPSTR buffer, int max);
inline int GetWindowText(HWND hwnd, LPSTR buffer, int max) {
    return GetWindowTextA(hwnd, buffer, max);
}
int GetWindowTextLengthA(HWND hwnd);
inline int GetWindowTextLength(HWND hwnd) {
    return GetWindowTextLengthA(hwnd);
}
BOOL SetDlgItemTextA(HWND dlg, int id, LPCSTR text);
inline BOOL SetDlgItemText(HWND dlg, int id, LPCSTR text) {
    return SetDlgItemTextA(dlg, id, text);
}
UINT GetDlgItemTextA(HWND dlg, int id, LPSTR buffer, int max);
inline UINT GetDlgItemText(HWND dlg, int id, LPSTR buffer, int max) {
    return GetDlgItemTextA(dlg, id, buffer, max);
}
// An answer of 0 can be a real zero or a failed conversion, and only `translated` tells them
// apart. With isSigned a negative number comes back in a UINT, so -5 reads as 0xFFFFFFFB until it
// is cast to int.
UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned);
BOOL CheckDlgButton(HWND dlg, int id, UINT check);
// A three-state button can also answer 2 for the undetermined state. Compare with 1 where only a
// real check mark should count.
UINT IsDlgButtonChecked(HWND dlg, int id);
// Clears the buttons from `first` to `last` and sets `check`. This relies on the ids of one group
// being consecutive, since any other button whose id falls into the range is affected too.
BOOL CheckRadioButton(HWND dlg, int first, int last, int check);
// The answer is the earlier state, not success: nonzero when the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
// Answers whether the window was visible before the call, so FALSE is normal when a hidden window
// is shown for the first time.
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsIconic(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetParent(HWND hwnd);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetDesktopWindow();
// The first live top-level window of the class (and of the title, when one is given); null for none.
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
// lParam is handed through unchanged, so a caller can pass a pointer to its own state and collect
// results without globals.
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND hwnd, LPARAM lParam);
// The top-level windows the thread created, in creation order, until `proc` answers FALSE.
// FALSE when `proc` stopped it or the thread has none.
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
// The foreground and active windows are recorded only: no activation messages are sent.
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
// Answers the window active before, or null when `hwnd` is no window.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
// Tab search stops at controls with WS_TABSTOP, while the group search stays inside one group. A
// group starts at a control with WS_GROUP and runs up to the next one, so the order of the
// children matters to both.
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous);
HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous);
LONG GetWindowLongA(HWND hwnd, int index);
// Answers the previous value, which may properly be 0, so 0 alone does not prove a failure.
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
inline LONG GetWindowLong(HWND hwnd, int index) {
    return GetWindowLongA(hwnd, index);
}
inline LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    return SetWindowLongA(hwnd, index, value);
}
inline LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    return GetWindowLongPtrA(hwnd, index);
}
inline LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    return SetWindowLongPtrA(hwnd, index, value);
}
// Gives screen coordinates, while GetClientRect starts at 0,0 and so yields a plain width and
// height. To reposition a child from this result, convert it with ScreenToClient of the parent
// first.
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
// Takes a width and a height, not the right and bottom edges. The position is relative to the
// parent's client area for a child and to the screen for a top-level window.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
// Converts dialog units to pixels in place, using the dialog's own font: x units are quarters of
// the average character width, y units eighths of its height. With a base of 6 by 13, 50 by 16
// units become 75 by 26 pixels.
BOOL MapDialogRect(HWND dlg, LPRECT rect);
// The dialog base units of the font windows use when nobody sets one: width low, height high.
LONG GetDialogBaseUnits();
// Pair each GetDC with a ReleaseDC for the same window.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
// Marks a modal dialog as finished and stores the result for the call that opened it. The handler
// that calls this still runs to its end, so it should return soon afterwards.
BOOL EndDialog(HWND dlg, INT_PTR result);
BOOL MessageBeep(UINT type);
namespace platform {
// The message beeps sounded so far (tests).
int MessageBeepCount();
} // namespace platform
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
inline HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    return LoadCursorA(instance, name);
}
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
inline HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    return LoadIconA(instance, name);
}
// Packs a 16-bit id into a pointer argument. The result is no string and must not be dereferenced,
// so code that takes such a name asks IS_INTRESOURCE first.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
// True when everything above the low 16 bits is zero: 32512 >> 16 is 0, while the address of a
// real string lies higher. A null pointer passes the test as well.
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_HELP MAKEINTRESOURCE(32651)
// Icon and cursor ids overlap: 32512 is both IDI_APPLICATION and IDC_ARROW. The loading function
// decides which is meant, so LoadIcon and LoadCursor are not interchangeable.
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_ERROR IDI_HAND
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_INFORMATION IDI_ASTERISK

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
#define SPI_GETWORKAREA 0x0030
// The two time-out actions use `value` differently. The get action writes through it as a pointer
// to a DWORD, while the set action takes the milliseconds themselves, cast to a pointer.
#define SPI_GETFOREGROUNDLOCKTIMEOUT 0x2000
#define SPI_SETFOREGROUNDLOCKTIMEOUT 0x2001
#define SPIF_UPDATEINIFILE 0x0001
#define SPIF_SENDCHANGE 0x0002
// The screen of the headless platform: one monitor of 1024 x 768 pixels, a task bar of 30 pixels.
// The foreground lock time-out is only recorded (platform::RecordedForegroundLock); it changes
// nothing here.
int GetSystemMetrics(int index);
BOOL SystemParametersInfoA(UINT action, UINT param, PVOID value, UINT winIni);
inline BOOL SystemParametersInfo(UINT action, UINT param, PVOID value, UINT winIni) {
    return SystemParametersInfoA(action, param, value, winIni);
}

// Pointers to these types are used before the classes are defined: the handler type below already
// needs CCmdTarget.
class CWnd;
class CDataExchange;
class CCmdTarget;

// Message maps: a static table per class, chained to the base class's table.
typedef BOOL (*AFX_PMSG)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result);
// One row of a table. The id range includes both ends, and a row for a single control repeats the
// same id. Rows for plain window messages leave code and ids at 0.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;           // window message, or WM_COMMAND / WM_NOTIFY, or WM_REFLECT_BASE + one of them
    UINT nCode;              // notification code for WM_COMMAND / WM_NOTIFY entries
    UINT nID;                // first control id
    UINT nLastID;            // last control id
    // Holds the address, since the id is assigned at run time while the table is a static
    // constant.
    const UINT* pRegistered; // registered message, when not null
    AFX_PMSG pfn;            // answers TRUE when the message was handled
};
struct AFX_MSGMAP {
    // A function and not a pointer to the table, because each table is a static inside its getter.
    // Calling the getter makes sure the base table exists, whatever order the source files are
    // initialised in.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define afx_msg
// Leaves the access level at protected, so members declared after it need their own access label.
// The static getter names the table of exactly one class; the virtual one finds the table of the
// object's real class.
#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;

// Opens a function and an array initialiser that END_MESSAGE_MAP closes, so only rows may stand
// between them. Name the direct base class: the chain continues at baseClass, and the rows of a
// class left out in between would never be searched. The rows are built inside a member function,
// which lets them call protected handlers.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                                      \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                                        \
        using ThisClass [[maybe_unused]] = theClass;                                                         \
        using TheBaseClass = baseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds an all-zero row that marks the end of the table, then links it to the base class's getter.
// Without that row a search would run past the array.
#define END_MESSAGE_MAP()                                                                                    \
    { 0, 0, 0, 0, nullptr, nullptr }                                                                         \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};            \
    return &messageMap;                                                                                      \
    }

// An unchecked cast. It holds because a table is reached through the virtual getter of the object
// itself, so the target is of ThisClass or derived from it.
#define ZOR_SELF(t) static_cast<ThisClass*>(t)
// The unary plus turns the lambda into a plain function pointer, so `body` can use only its
// parameters, not captured variables. Each path through `body` must return a BOOL. A comma in it
// must sit inside parentheses, or the preprocessor takes it for the next argument. The row brings
// its own trailing comma, so map entries are written without separators.
#define ZOR_ENTRY(msg, code, first, last, body)                                                              \
    {(UINT)(msg),                                                                                            \
     (UINT)(code),                                                                                           \
     (UINT)(first),                                                                                          \
     (UINT)(last),                                                                                           \
     nullptr,                                                                                                \
     +[](CCmdTarget* t, WPARAM wParam, LPARAM lParam, LRESULT* pResult) -> BOOL {                            \
         (void)t;                                                                                            \
         (void)wParam;                                                                                       \
         (void)lParam;                                                                                       \
         (void)pResult;                                                                                      \
         body                                                                                                \
     }},

// The code is 0, which is also BN_CLICKED. For one id, ON_COMMAND and ON_BN_CLICKED therefore make
// equivalent rows, and the one found first is the one that runs.
#define ON_COMMAND(id, fn) ZOR_ENTRY(WM_COMMAND, 0, id, id, ZOR_SELF(t)->fn(); return TRUE;)
// Hands on the handler's own answer: FALSE means the command was not handled. ON_COMMAND reports
// TRUE whatever its handler did.
#define ON_COMMAND_EX(id, fn) ZOR_ENTRY(WM_COMMAND, 0, id, id, return ZOR_SELF(t)->fn((UINT)LOWORD(wParam));)
// One handler serves all ids from `first` to `last`, both included. It learns which one from the
// low word of wParam.
#define ON_COMMAND_RANGE(first, last, fn)                                                                    \
    ZOR_ENTRY(WM_COMMAND, 0, first, last, ZOR_SELF(t)->fn((UINT)LOWORD(wParam)); return TRUE;)
#define ON_CONTROL(code, id, fn) ZOR_ENTRY(WM_COMMAND, code, id, id, ZOR_SELF(t)->fn(); return TRUE;)
#define ON_CONTROL_RANGE(code, first, last, fn)                                                              \
    ZOR_ENTRY(WM_COMMAND, code, first, last, ZOR_SELF(t)->fn((UINT)LOWORD(wParam)); return TRUE;)
// The notification code is looked up where a map uses the macro, so that source must see a
// definition of BN_CLICKED and its like.
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DBLCLK(id, fn) ON_CONTROL(CBN_DBLCLK, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(CBN_SELENDCANCEL, id, fn)
// Codes are unique only within one kind of control: LBN_SELCHANGE and CBN_SELCHANGE are both 1.
// The control id tells them apart, so a macro for the wrong kind of control may still match.
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_LBN_SETFOCUS(id, fn) ON_CONTROL(LBN_SETFOCUS, id, fn)
#define ON_LBN_KILLFOCUS(id, fn) ON_CONTROL(LBN_KILLFOCUS, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_STN_DBLCLK(id, fn) ON_CONTROL(STN_DBLCLK, id, fn)
#define ON_CLBN_CHKCHANGE(id, fn) ON_CONTROL(CLBN_CHKCHANGE, id, fn)
// The handler receives pResult and is the one to set the reply. The row itself reports TRUE in any
// case; ON_NOTIFY_EX is the form whose handler can decline.
#define ON_NOTIFY(code, id, fn)                                                                              \
    ZOR_ENTRY(WM_NOTIFY, code, id, id, ZOR_SELF(t)->fn(reinterpret_cast<NMHDR*>(lParam), pResult);           \
              return TRUE;)
#define ON_NOTIFY_RANGE(code, first, last, fn)                                                               \
    ZOR_ENTRY(WM_NOTIFY, code, first, last,                                                                  \
              ZOR_SELF(t)->fn((UINT) reinterpret_cast<NMHDR*>(lParam)->idFrom,                               \
                              reinterpret_cast<NMHDR*>(lParam), pResult);                                    \
              return TRUE;)
#define ON_NOTIFY_EX(code, id, fn)                                                                           \
    ZOR_ENTRY(WM_NOTIFY, code, id, id,                                                                       \
              return ZOR_SELF(t)->fn((UINT) reinterpret_cast<NMHDR*>(lParam)->idFrom,                        \
                                     reinterpret_cast<NMHDR*>(lParam), pResult);)
// For a control that handles its own notification. The key is 0xBC00 + 0x4E = 0xBC4E, so it cannot
// be confused with an ON_NOTIFY row in the same map, which serves the control's children. The id
// is 0 because the control needs none to name itself.
#define ON_NOTIFY_REFLECT(code, fn)                                                                          \
    ZOR_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0,                                                       \
              ZOR_SELF(t)->fn(reinterpret_cast<NMHDR*>(lParam), pResult);                                    \
              return TRUE;)
// The handler can look at the notification and return FALSE to leave it to the parent. The plain
// form claims it in any case.
#define ON_NOTIFY_REFLECT_EX(code, fn)                                                                       \
    ZOR_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0,                                                       \
              return ZOR_SELF(t)->fn(reinterpret_cast<NMHDR*>(lParam), pResult);)
#define ON_CONTROL_REFLECT(code, fn)                                                                         \
    ZOR_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, ZOR_SELF(t)->fn(); return TRUE;)
#define ON_CONTROL_REFLECT_EX(code, fn)                                                                      \
    ZOR_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, return ZOR_SELF(t)->fn();)
// A null brush counts as not handled, which leaves the choice of colour to the parent. lParam is
// read here as the kind of control, not as a window handle.
#define ON_WM_CTLCOLOR_REFLECT()                                                                             \
    ZOR_ENTRY(WM_REFLECT_BASE + WM_CTLCOLORSTATIC, 0, 0, 0,                                                  \
              *pResult = (LRESULT)ZOR_SELF(t)->CtlColor(CDC::FromHandle((HDC)wParam), (UINT)lParam);         \
              return *pResult != 0;)
// The handler gets both parameters raw, and its return value becomes the reply to the message.
#define ON_MESSAGE(msg, fn) ZOR_ENTRY(msg, 0, 0, 0, *pResult = ZOR_SELF(t)->fn(wParam, lParam); return TRUE;)
// 0xC000 only marks the row; the number to compare with is read through the stored address. `var`
// must therefore be a UINT that lives as long as the table, such as a global or a static.
#define ON_REGISTERED_MESSAGE(var, fn)                                                                       \
    {0xC000, 0, 0, 0, &(var), +[](CCmdTarget* t, WPARAM wParam, LPARAM lParam, LRESULT* pResult) -> BOOL {   \
         *pResult = ZOR_SELF(t)->fn(wParam, lParam);                                                         \
         return TRUE;                                                                                        \
     }},
// The reply matters: -1 from OnCreate cancels the creation of the window, while 0 lets it go on.
#define ON_WM_CREATE()                                                                                       \
    ZOR_ENTRY(WM_CREATE, 0, 0, 0,                                                                            \
              *pResult = ZOR_SELF(t)->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));                    \
              return TRUE;)
#define ON_WM_DESTROY() ZOR_ENTRY(WM_DESTROY, 0, 0, 0, ZOR_SELF(t)->OnDestroy(); return TRUE;)
// The default handling of WM_CLOSE destroys the window, so a handler that does not pass the
// message on keeps the window open.
#define ON_WM_CLOSE() ZOR_ENTRY(WM_CLOSE, 0, 0, 0, ZOR_SELF(t)->OnClose(); return TRUE;)
#define ON_WM_PAINT() ZOR_ENTRY(WM_PAINT, 0, 0, 0, ZOR_SELF(t)->OnPaint(); return TRUE;)
#define ON_WM_SHOWWINDOW()                                                                                   \
    ZOR_ENTRY(WM_SHOWWINDOW, 0, 0, 0, ZOR_SELF(t)->OnShowWindow((BOOL)wParam, (UINT)lParam); return TRUE;)
// The words are passed unsigned. An lParam of 0x01E00280 gives cx 640 and cy 480.
#define ON_WM_SIZE()                                                                                         \
    ZOR_ENTRY(WM_SIZE, 0, 0, 0, ZOR_SELF(t)->OnSize((UINT)wParam, LOWORD(lParam), HIWORD(lParam));           \
              return TRUE;)
#define ON_WM_TIMER() ZOR_ENTRY(WM_TIMER, 0, 0, 0, ZOR_SELF(t)->OnTimer((UINT_PTR)wParam); return TRUE;)
#define ON_WM_HELPINFO()                                                                                     \
    ZOR_ENTRY(WM_HELP, 0, 0, 0, *pResult = ZOR_SELF(t)->OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam));     \
              return TRUE;)
// The row always counts as handled, but the handler's answer still goes to the sender: TRUE there
// says the cursor has been set.
#define ON_WM_SETCURSOR()                                                                                    \
    ZOR_ENTRY(WM_SETCURSOR, 0, 0, 0,                                                                         \
              *pResult =                                                                                     \
                  ZOR_SELF(t)->OnSetCursor(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));  \
              return TRUE;)
// Unlike the reflected form, this counts as handled even when the handler answers a null brush.
// The last argument is the constant 6, so the handler has to tell controls apart by the window it
// is given.
#define ON_WM_CTLCOLOR()                                                                                     \
    ZOR_ENTRY(WM_CTLCOLORSTATIC, 0, 0, 0,                                                                    \
              *pResult = (LRESULT)ZOR_SELF(t)->OnCtlColor(CDC::FromHandle((HDC)wParam),                      \
                                                          CWnd::FromHandle((HWND)lParam), 6);                \
              return TRUE;)
// wParam may be null when no window had the focus before, so a handler must not rely on the other
// window. The same holds for ON_WM_KILLFOCUS.
#define ON_WM_SETFOCUS()                                                                                     \
    ZOR_ENTRY(WM_SETFOCUS, 0, 0, 0, ZOR_SELF(t)->OnSetFocus(CWnd::FromHandle((HWND)wParam)); return TRUE;)
#define ON_WM_KILLFOCUS()                                                                                    \
    ZOR_ENTRY(WM_KILLFOCUS, 0, 0, 0, ZOR_SELF(t)->OnKillFocus(CWnd::FromHandle((HWND)wParam)); return TRUE;)
// wParam is passed on whole, including its low four bits; the masking is left to the handler.
#define ON_WM_SYSCOMMAND()                                                                                   \
    ZOR_ENTRY(WM_SYSCOMMAND, 0, 0, 0, ZOR_SELF(t)->OnSysCommand((UINT)wParam, lParam); return TRUE;)
#define ON_WM_CHAR()                                                                                         \
    ZOR_ENTRY(WM_CHAR, 0, 0, 0, ZOR_SELF(t)->OnChar((UINT)wParam, LOWORD(lParam), HIWORD(lParam));           \
              return TRUE;)
// Splits lParam into the repeat count and the flags. 0x001E0001 means one key press with flags
// 0x001E, whose low byte is the scan code.
#define ON_WM_KEYDOWN()                                                                                      \
    ZOR_ENTRY(WM_KEYDOWN, 0, 0, 0, ZOR_SELF(t)->OnKeyDown((UINT)wParam, LOWORD(lParam), HIWORD(lParam));     \
              return TRUE;)
#define ON_WM_KEYUP()                                                                                        \
    ZOR_ENTRY(WM_KEYUP, 0, 0, 0, ZOR_SELF(t)->OnKeyUp((UINT)wParam, LOWORD(lParam), HIWORD(lParam));         \
              return TRUE;)
// The point is in screen coordinates. When the menu is opened from the keyboard lParam is -1,
// which unpacks to the point (-1, -1), and the handler must choose a position itself.
#define ON_WM_CONTEXTMENU()                                                                                  \
    ZOR_ENTRY(WM_CONTEXTMENU, 0, 0, 0,                                                                       \
              ZOR_SELF(t)->OnContextMenu(CWnd::FromHandle((HWND)wParam),                                     \
                                         CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));                \
              return TRUE;)
// The coordinates are signed and relative to the client area, because a window that has captured
// the mouse also receives positions to its left or above it.
#define ZOR_MOUSE(msg, fn)                                                                                   \
    ZOR_ENTRY(msg, 0, 0, 0,                                                                                  \
              ZOR_SELF(t)->fn((UINT)wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));             \
              return TRUE;)
#define ON_WM_LBUTTONDOWN() ZOR_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() ZOR_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() ZOR_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() ZOR_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() ZOR_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() ZOR_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MOUSEMOVE() ZOR_MOUSE(WM_MOUSEMOVE, OnMouseMove)
// Sent to the owner of the control, so the row belongs in the parent's map. The first argument is
// the control id, or 0 for a menu.
#define ON_WM_DRAWITEM()                                                                                     \
    ZOR_ENTRY(WM_DRAWITEM, 0, 0, 0,                                                                          \
              ZOR_SELF(t)->OnDrawItem((int)wParam, reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));              \
              return TRUE;)
#define ON_WM_MEASUREITEM()                                                                                  \
    ZOR_ENTRY(WM_MEASUREITEM, 0, 0, 0,                                                                       \
              ZOR_SELF(t)->OnMeasureItem((int)wParam, reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));        \
              return TRUE;)

// The root of message handling. It knows no window, so a class without one can still take part in
// command routing.
class CCmdTarget : public CObject {
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;
    // Looks the command up in the message maps (WM_COMMAND entries with the code and id).
    virtual BOOL OnCmdMsg(UINT id, int code, LPARAM lParam, LRESULT* result);

protected:
    // The end of the chain: a class derived directly from CCmdTarget names this getter as its base
    // map.
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // The first entry of the map chain that matches, or null.
    const AFX_MSGMAP_ENTRY* FindEntry(UINT message, UINT code, UINT id) const;
};

// The object and its window have separate lifetimes. A CWnd can exist before its window is
// created, and Detach or UnsubclassWindow can part them while the window lives on. An object
// attached to a window must stay alive as long as messages can reach it.
class CWnd : public CCmdTarget {
public:
    // Null while no window is attached. Use the attach, subclass and create methods to change it:
    // writing the field alone does not tell the rest of the system which object belongs to the
    // window.
    HWND m_hWnd = nullptr;

    CWnd() = default;
    // A copy would give two objects the same handle, while FromHandle can answer only one of them.
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // The derived parts of the object are already gone when this runs, so virtual calls made from
    // here no longer reach a derived class's handlers.
    ~CWnd() override;

    operator HWND() const { return m_hWnd; }
    // Unlike the MFC member of this name, it reads the field without testing `this`, so it needs a
    // real object. It differs from the conversion operator only in being explicit.
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The CWnd attached to a window; a window without one gets a wrapper that lives as long as it.
    static CWnd* FromHandle(HWND hwnd);
    // Answers null for a window that has no CWnd of its own, where FromHandle makes a wrapper. Use
    // it to ask whether a real object is attached.
    static CWnd* FromHandlePermanent(HWND hwnd);
    BOOL Attach(HWND hwnd);
    // Gives the handle back and leaves the window alive, so the caller is responsible for it
    // afterwards.
    HWND Detach();
    // Takes over a window that already exists, so that its messages pass through this object's map
    // before the class procedure. UnsubclassWindow undoes it.
    BOOL SubclassWindow(HWND hwnd);
    // Looks the control up by id in `parent`, so the parent's window and its controls must exist
    // first; in a dialog that means from WM_INITDIALOG on.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // The default argument of a virtual function comes from the static type of the call, so an
    // override should repeat the same default.
    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id, void* context = nullptr);
    // Takes edges, where the overload below takes a size: the rectangle 10, 20, 110, 50 describes
    // a window 100 wide and 30 high.
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int w,
                  int h, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    // Hides the free function of the same name inside the class. PostNcDestroy may delete the
    // object in the course of this call, so such an object must not be touched after it.
    virtual BOOL DestroyWindow();

    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;

    void SetWindowText(LPCTSTR text);
    int GetWindowText(LPTSTR buffer, int max) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    // The result may be a wrapper made by FromHandle, which lasts only as long as the window. Do
    // not delete it or keep it past that.
    CWnd* GetDlgItem(int id) const;
    // The first window with the id among the children, then among their descendants, depth first.
    CWnd* GetDescendantWindow(int id, BOOL onlyPermanent = FALSE) const;
    void SetDlgItemText(int id, LPCTSTR text);
    int GetDlgItemText(int id, LPTSTR buffer, int max) const;
    int GetDlgItemText(int id, CString& text) const;
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, UINT check);
    void CheckRadioButton(int first, int last, int check);
    // Answers the id of the checked button, or 0 when none in the range is checked.
    int GetCheckedRadioButton(int first, int last);
    int GetDlgCtrlID() const;
    // Answers the previous id. Map rows match by id, so a change redirects the control's later
    // notifications to other rows.
    int SetDlgCtrlID(int id);

    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const;
    BOOL IsZoomed() const;
    BOOL IsIconic() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    void SetOwner(CWnd* owner);
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT cmd) const;
    CWnd* GetNextDlgTabItem(CWnd* ctl, BOOL previous = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* ctl, BOOL previous = FALSE) const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    // Removes first and adds afterwards, so a bit in both arguments ends up set. From 0x50010000,
    // removing WS_TABSTOP and adding WS_DISABLED gives 0x58000000. FALSE means that nothing
    // changed.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    // A null `after` stands for the top of the order, so pass SWP_NOZORDER where the order should
    // stay as it is.
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    // Converts both corners, so the size stays the same and only the position shifts.
    void ScreenToClient(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void CenterWindow(CWnd* alternate = nullptr);
    void MapWindowPoints(CWnd* to, LPRECT rect) const;

    // The window does not take ownership of the font. The CFont has to outlive its use, so a
    // dialog usually keeps it as a member and not as a local.
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    void SetRedraw(BOOL redraw = TRUE);
    HICON SetIcon(HICON icon, BOOL big);

    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = 0);
    virtual void WinHelp(DWORD_PTR data, UINT cmd = HELP_CONTEXT);
    // TRUE copies from the controls into the members and validates; FALSE copies from the members
    // to the controls. Both run DoDataExchange. Members can be partly updated when validation
    // fails, so check the answer before using them.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // The class procedure's handling of the current message (for handlers that pass it on).
    LRESULT Default();
    // Overriding this lets a class see a message before its map does. An override must pass on
    // what it does not handle, or the map and the class procedure never get it.
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    // Answers whether the message was handled and puts the reply in `result`. FALSE leaves the
    // message to DefWindowProc.
    virtual BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // The low word of wParam is the id and the high word the notification code. lParam is the
    // control's handle, or 0 for a menu command.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A control's chance to handle its own notification (reflection) before its parent does.
    virtual BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL ReflectChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The same body serves both directions, and the CDataExchange says which. An override calls
    // the base version first, so that fields declared there are exchanged too.
    virtual void DoDataExchange(CDataExchange* dx);
    // The last call an object gets for its window. A class whose objects live on the heap and own
    // themselves can delete itself here, and nothing may touch the object afterwards.
    virtual void PostNcDestroy() {}
    // The place to set up a control that may come from a dialog template: such a window already
    // exists when it is subclassed, so it gets no OnCreate.
    virtual void PreSubclassWindow() {}
    // The structure comes by reference, so an override can change the style, size or class before
    // the window exists. Returning FALSE cancels the creation.
    virtual BOOL PreCreateWindow(CREATESTRUCT&) { return TRUE; }

    // These handlers are not virtual. A derived class declares its own with the same name and adds
    // the map row, whose cast to ThisClass selects that version; without the row the new handler
    // is not reached by the message. The versions here can be called by name to continue with the
    // default handling.
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnPaint();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* next);
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);

    DECLARE_MESSAGE_MAP()

    friend LRESULT ZorCallWindow(CWnd* wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // The parentheses keep BOOL and :: from being read as one qualified name, and the :: picks the
    // free function, not the member CWnd::DestroyWindow.
    friend BOOL(::DestroyWindow)(HWND hwnd);
    // Protected access through a pointer to another CWnd is refused even to derived classes, so
    // these three need friendship to call such members on windows other than their own.
    friend class CDialog;
    friend class CPropertySheet;
    friend class CPropertyPage;
};

namespace platform {
// Handles every message posted so far (PostMessage); the modal loops and the UI driver call it.
void PumpPostedMessages();
// Waits until some thread posts a message or `milliseconds` pass; answers whether one was posted.
bool WaitForPostedMessage(DWORD milliseconds);
// Number of live windows (tests check that dialogs clean up).
size_t LiveWindowCount();
// The foreground lock time-out as last set (200000 ms at start), the flags of that call and how
// many calls set it.
struct ForegroundLock {
    DWORD timeout = 200000;
    UINT flags = 0;
    // Tells a test whether a call was made at all, which the time-out cannot show when it was set
    // to the value it already had.
    int sets = 0;
};
// Returns a copy, so a test can keep the state from before an action and compare it with the state
// after.
ForegroundLock RecordedForegroundLock();
void ResetForegroundLock();
} // namespace platform
