/*
 * Constants, message structures and window wrappers for the edit, button, static, combo box, list
 * box, list view, tree view, up-down, progress, animation and status bar controls. A program talks
 * to a control with messages sent to its window, and hears back through WM_COMMAND codes or
 * through WM_NOTIFY structures that begin with an NMHDR. The wrappers derived from CWnd add
 * methods but no fields, so two wrappers on the same window cannot disagree about its content.
 * CImageList stands apart: it is no window, holds a handle of its own and destroys it in its
 * destructor. Many inline methods are thin forms of another method, so a change to that one
 * reaches them too.
 */
#pragma once
// The standard and common controls: their messages, notifications and the class library's
// wrappers. Every control keeps its content in its window (see WndState.h), so wrappers, free
// Win32 calls and data exchange all see the same state.
#include "platform/afx/Wnd.h"

// Edit
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
#define EM_SETTABSTOPS 0x00CB
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_UNDO 0x00C7
#define EM_SETREADONLY 0x00CF
#define EM_GETLIMITTEXT 0x00D5
// Edit notifications arrive in the high word of WM_COMMAND's wParam, with the control id in the
// low word.
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

// Button
#define BS_PUSHBUTTON 0x0L
#define BS_DEFPUSHBUTTON 0x1L
#define BS_CHECKBOX 0x2L
#define BS_AUTOCHECKBOX 0x3L
#define BS_RADIOBUTTON 0x4L
#define BS_3STATE 0x5L
#define BS_AUTO3STATE 0x6L
#define BS_GROUPBOX 0x7L
#define BS_OWNERDRAW 0xBL
#define BS_AUTORADIOBUTTON 0x9L
#define BS_TYPEMASK 0xFL
#define BS_ICON 0x40L
#define BS_BITMAP 0x80L
#define BS_NOTIFY 0x4000L
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
// The check state is a number from 0 to 2 in the low two bits, while BST_PUSHED and BST_FOCUS are
// flags beside it. BM_GETSTATE mixes them: a checked button with the focus gives 1 | 8 = 9, so
// mask with 3 before comparing with BST_CHECKED.
#define BST_UNCHECKED 0x0
#define BST_CHECKED 0x1
#define BST_INDETERMINATE 0x2
#define BST_PUSHED 0x4
#define BST_FOCUS 0x8
// Zero is also what a menu command carries in the high word of wParam, so a handler that must tell
// a button from a menu item has to look at lParam, which is the control's window for a button.
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5

// Static
#define SS_LEFT 0x0L
#define SS_CENTER 0x1L
#define SS_RIGHT 0x2L
#define SS_ICON 0x3L
#define SS_BITMAP 0xEL
#define SS_TYPEMASK 0x1FL
#define SS_NOPREFIX 0x80L
#define SS_NOTIFY 0x100L
#define SS_SUNKEN 0x1000L
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define STN_CLICKED 0
#define STN_DBLCLK 1

// Combo box
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
// The value 3 is CBS_SIMPLE and CBS_DROPDOWN together. Mask with 3 and compare, since testing for
// CBS_DROPDOWN alone also matches a drop-down list.
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_OEMCONVERT 0x0080L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CB_OKAY 0
// Index 0 is a valid answer from the combo box messages, so failure must be tested against CB_ERR
// and not by truth value.
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
// Notification codes travel in a 16-bit word, where -1 reads as 0xFFFF. Convert the word to a
// signed short before comparing. The list box code for the same event is -2.
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// List box
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_HASSTRINGS 0x0040L
#define LBS_EXTENDEDSEL 0x0800L
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_GETHORIZONTALEXTENT 0x0193
#define LB_SETHORIZONTALEXTENT 0x0194
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SELITEMRANGE 0x019B
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_FINDSTRINGEXACT 0x01A2
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
// List box and combo box codes differ from here on: 4 is LBN_SETFOCUS but CBN_KILLFOCUS. A shared
// handler must know which kind of control sent the code.
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5
#define CLBN_CHKCHANGE 40

// Common controls
#define NM_FIRST (0U - 0U)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
#define NM_CUSTOMDRAW (NM_FIRST - 12)

// Left incomplete so that image list handles have a pointer type of their own and the compiler
// refuses to mix them with other handles.
struct HIMAGELIST__;
typedef HIMAGELIST__* HIMAGELIST;
#define ILC_MASK 0x0001
// The ILC_COLORn values equal the bit depth: 0x18 is 24 and 0x20 is 32. They are one numeric
// field, so choose a single depth and combine it with ILC_MASK if wanted. ILC_COLOR24 already
// contains the bits of ILC_COLOR16 and ILC_COLOR8.
#define ILC_COLOR 0x0000
#define ILC_COLOR4 0x0004
#define ILC_COLOR8 0x0008
#define ILC_COLOR16 0x0010
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020
#define ILD_NORMAL 0x0000
#define ILD_TRANSPARENT 0x0001
#define ILD_BLEND25 0x0002
#define ILD_BLEND50 0x0004
#define ILD_FOCUS ILD_BLEND25
#define ILD_SELECTED ILD_BLEND50
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
// Index -1 makes ImageList_ReplaceIcon append a new image instead of overwriting one; the result
// is the new image's index, or -1 on failure.
#define ImageList_AddIcon(list, icon) ImageList_ReplaceIcon(list, -1, icon)
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_Remove(HIMAGELIST list, int index);
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);

// List view
#define LVM_FIRST 0x1000
#define LVM_GETBKCOLOR (LVM_FIRST + 0)
#define LVM_SETBKCOLOR (LVM_FIRST + 1)
#define LVM_GETIMAGELIST (LVM_FIRST + 2)
#define LVM_SETIMAGELIST (LVM_FIRST + 3)
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETITEMA (LVM_FIRST + 5)
#define LVM_SETITEMA (LVM_FIRST + 6)
#define LVM_INSERTITEMA (LVM_FIRST + 7)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_FINDITEMA (LVM_FIRST + 13)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_GETSTRINGWIDTHA (LVM_FIRST + 17)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_EDITLABELA (LVM_FIRST + 23)
#define LVM_GETEDITCONTROL (LVM_FIRST + 24)
#define LVM_GETCOLUMNA (LVM_FIRST + 25)
#define LVM_SETCOLUMNA (LVM_FIRST + 26)
#define LVM_INSERTCOLUMNA (LVM_FIRST + 27)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETTEXTCOLOR (LVM_FIRST + 35)
#define LVM_SETTEXTCOLOR (LVM_FIRST + 36)
#define LVM_GETTEXTBKCOLOR (LVM_FIRST + 37)
#define LVM_SETTEXTBKCOLOR (LVM_FIRST + 38)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETITEMTEXTA (LVM_FIRST + 45)
#define LVM_SETITEMTEXTA (LVM_FIRST + 46)
#define LVM_SORTITEMS (LVM_FIRST + 48)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETSUBITEMRECT (LVM_FIRST + 56)
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)
// The names without a suffix resolve to the ANSI messages, matching the char-based LPSTR fields of
// the structures below.
#define LVM_GETITEM LVM_GETITEMA
#define LVM_SETITEM LVM_SETITEMA
#define LVM_INSERTITEM LVM_INSERTITEMA
#define LVM_GETCOLUMN LVM_GETCOLUMNA
#define LVM_SETCOLUMN LVM_SETCOLUMNA
#define LVM_INSERTCOLUMN LVM_INSERTCOLUMNA
#define LVM_GETITEMTEXT LVM_GETITEMTEXTA
#define LVM_SETITEMTEXT LVM_SETITEMTEXTA
#define LVM_FINDITEM LVM_FINDITEMA
#define LVM_EDITLABEL LVM_EDITLABELA
#define LVM_GETSTRINGWIDTH LVM_GETSTRINGWIDTHA
#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
// The view is a number in the low two bits: LVS_LIST (3) contains both LVS_REPORT and
// LVS_SMALLICON, so mask with LVS_TYPEMASK and compare.
#define LVS_LIST 0x0003
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SORTASCENDING 0x0010
#define LVS_SORTDESCENDING 0x0020
// In Win32 a list view without this style destroys its image lists along with its window. Lists
// owned by a CImageList need the style, or the handle would be destroyed twice.
#define LVS_SHAREIMAGELISTS 0x0040
#define LVS_EDITLABELS 0x0200
#define LVS_OWNERDRAWFIXED 0x0400
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000
// Extended styles travel by LVM_SETEXTENDEDLISTVIEWSTYLE and overlap the window styles in value.
// LVS_EX_CHECKBOXES is 4, and so is LVS_SINGLESEL: passed to Create as a style it would give
// single selection instead of check boxes.
#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_CHECKBOXES 0x00000004
#define LVS_EX_FULLROWSELECT 0x00000020
#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2
// These bits go into the mask of LVITEMA and say which fields count. A field whose bit is missing
// is ignored on a set and left unfilled on a get.
#define LVIF_TEXT 0x0001
#define LVIF_IMAGE 0x0002
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008
#define LVIF_INDENT 0x0010
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVIS_CUT 0x0004
#define LVIS_DROPHILITED 0x0008
#define LVIS_OVERLAYMASK 0x0F00
#define LVIS_STATEIMAGEMASK 0xF000
// Puts a one-based state image index into bits 12 to 15, where 0 means no state image. With check
// boxes, 1 is unchecked (0x1000) and 2 is checked (0x2000). An index above 15 would spill out of
// LVIS_STATEIMAGEMASK.
#define INDEXTOSTATEIMAGEMASK(i) ((i) << 12)
#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVFI_PARAM 0x0001
#define LVFI_STRING 0x0002
#define LVFI_PARTIAL 0x0008
#define LVFI_WRAP 0x0020
#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3
#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMICON 0x0002
#define LVHT_ONITEMLABEL 0x0004
#define LVHT_ONITEMSTATEICON 0x0008
// The three parts add up to 0xE. Test with & rather than ==, because a hit sets the bit of the
// part that was struck, for example LVHT_ONITEMSTATEICON for a click on a check box.
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVCFMT_JUSTIFYMASK 0x0003
// These negative widths are requests to measure, not sizes: the first fits the column to its item
// texts, the second takes the heading into account too.
#define LVSCW_AUTOSIZE (-1)
#define LVSCW_AUTOSIZE_USEHEADER (-2)
#define LVN_FIRST (0U - 100U)
// Sent before the change, when returning TRUE refuses it; LVN_ITEMCHANGED follows once the change
// has been made.
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_INSERTITEM (LVN_FIRST - 2)
#define LVN_DELETEITEM (LVN_FIRST - 3)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4)
#define LVN_BEGINLABELEDITA (LVN_FIRST - 5)
#define LVN_ENDLABELEDITA (LVN_FIRST - 6)
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#define LVN_KEYDOWN (LVN_FIRST - 55)
#define LVN_BEGINLABELEDIT LVN_BEGINLABELEDITA
#define LVN_ENDLABELEDIT LVN_ENDLABELEDITA
#define LVKF_ALT 0x0001

// One structure serves for both setting and getting. iItem and iSubItem say where, with subitem 0
// being the item itself, and mask says which other fields count. Only the state bits named in
// stateMask are touched. For a get, pszText must point to the caller's buffer and cchTextMax give
// its size, terminator included.
typedef struct tagLVITEMA {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
} LVITEMA, LVITEM, LV_ITEM, *LPLVITEM;

// Works like LVITEMA, but mask takes LVCF_ bits. The same number means something else there:
// 0x0001 is the format here and the text in an item.
typedef struct tagLVCOLUMNA {
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
} LVCOLUMNA, LVCOLUMN, LV_COLUMN, *LPLVCOLUMN;

// The header comes first, so the NMHDR pointer received with WM_NOTIFY can be cast to this type
// once the code has been checked. To see an item become selected, test that LVIS_SELECTED is set
// in uNewState and clear in uOldState; uChanged holds LVIF_ bits telling what kind of change it
// was.
typedef struct tagNMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
} NMLISTVIEW, NM_LISTVIEW, *LPNMLISTVIEW;

// The fields up to lParam match NMLISTVIEW in order and type, so code that reads just those can
// treat both alike.
typedef struct tagNMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
} NMITEMACTIVATE, *LPNMITEMACTIVATE;

// Carries label editing notifications. At LVN_ENDLABELEDIT a null item.pszText means the user
// cancelled, so check it before using the text.
typedef struct tagLVDISPINFO {
    NMHDR hdr;
    LVITEMA item;
} NMLVDISPINFOA, NMLVDISPINFO, LV_DISPINFO;

// The caller fills in pt, in client coordinates; the remaining fields are answers. iItem is -1
// when no item is hit.
typedef struct tagLVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
} LVHITTESTINFO, *LPLVHITTESTINFO;

// flags decides which field is compared: psz for LVFI_STRING and LVFI_PARTIAL, lParam for
// LVFI_PARAM.
typedef struct tagLVFINDINFOA {
    UINT flags;
    LPCSTR psz;
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
} LVFINDINFOA, LVFINDINFO;

// Receives the lParam values of two items, not their indexes, then the caller's own value from the
// sort call. It returns a negative, zero or positive number, so items need a meaningful lParam
// before they are sorted.
typedef int(CALLBACK* PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);

// Tree view
struct _TREEITEM;
typedef _TREEITEM* HTREEITEM;
// Sentinels rather than pointers. The negation happens before the cast, so the value is
// sign-extended to pointer width and lands at the very top of the address space, where no item
// lives. TVI_ROOT is used as a parent; the next three are used as the position to insert after.
#define TVI_ROOT ((HTREEITEM)(ULONG_PTR)-0x10000)
#define TVI_FIRST ((HTREEITEM)(ULONG_PTR)-0x0FFFF)
#define TVI_LAST ((HTREEITEM)(ULONG_PTR)-0x0FFFE)
#define TVI_SORT ((HTREEITEM)(ULONG_PTR)-0x0FFFD)
#define TV_FIRST 0x1100
#define TVM_INSERTITEMA (TV_FIRST + 0)
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETITEMA (TV_FIRST + 12)
#define TVM_SETITEMA (TV_FIRST + 13)
#define TVM_EDITLABELA (TV_FIRST + 14)
#define TVM_SORTCHILDREN (TV_FIRST + 19)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_INSERTITEM TVM_INSERTITEMA
#define TVM_GETITEM TVM_GETITEMA
#define TVM_SETITEM TVM_SETITEMA
#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_SHOWSELALWAYS 0x0020
#define TVS_CHECKBOXES 0x0100
#define TVSIL_NORMAL 0
#define TVSIL_STATE 2
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_CARET 0x0009
#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040
#define TVIS_SELECTED 0x0002
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
// Same layout as in the list view: bits 12 to 15 hold the state image index, so
// INDEXTOSTATEIMAGEMASK serves here too.
#define TVIS_STATEIMAGEMASK 0xF000
#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
// Equals TVE_COLLAPSE | TVE_EXPAND, so an action code has to be compared whole and not tested bit
// by bit.
#define TVE_TOGGLE 0x0003
#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVN_FIRST (0U - 400U)
#define TVN_SELCHANGINGA (TVN_FIRST - 1)
#define TVN_SELCHANGEDA (TVN_FIRST - 2)
#define TVN_ITEMEXPANDINGA (TVN_FIRST - 5)
#define TVN_ITEMEXPANDEDA (TVN_FIRST - 6)
#define TVN_DELETEITEMA (TVN_FIRST - 9)
#define TVN_SELCHANGING TVN_SELCHANGINGA
#define TVN_SELCHANGED TVN_SELCHANGEDA
#define TVN_ITEMEXPANDING TVN_ITEMEXPANDINGA
#define TVN_ITEMEXPANDED TVN_ITEMEXPANDEDA
#define TVN_DELETEITEM TVN_DELETEITEMA

// Similar to LVITEMA but not interchangeable: the item is named by handle, and the fields come in
// another order. mask takes TVIF_ bits, where 0x0010 means the handle and not an indent.
typedef struct tagTVITEMA {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
} TVITEMA, TVITEM, TV_ITEM, *LPTVITEM;

// hInsertAfter takes a sibling's handle or one of TVI_FIRST, TVI_LAST and TVI_SORT. The new item's
// handle is the result of the insert message, so item.hItem need not be filled in.
typedef struct tagTVINSERTSTRUCTA {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMA item;
} TVINSERTSTRUCTA, TVINSERTSTRUCT, *LPTVINSERTSTRUCT;

// A selection change uses both items, the one losing the selection in itemOld and the one gaining
// it in itemNew. A deletion describes the item in itemOld.
typedef struct tagNMTREEVIEWA {
    NMHDR hdr;
    UINT action;
    TVITEMA itemOld;
    TVITEMA itemNew;
    POINT ptDrag;
} NMTREEVIEWA, NMTREEVIEW, NM_TREEVIEW, *LPNMTREEVIEW;

// Up-down, progress and animation
#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
// The buddy is the window just before the up-down in z-order, so the order in which the controls
// are created or listed in a dialog matters.
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_NOTHOUSANDS 0x0080
// Both limits are packed as 16-bit halves of one lParam, which confines them to -32768..32767.
// UDM_SETRANGE32 passes them in wParam and lParam, with the full int range.
#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)
#define UDN_FIRST (0U - 721U)
// Sent before the position changes. The proposed position is iPos + iDelta, so 5 and -1 mean a
// move to 4; a nonzero return refuses the move.
#define UDN_DELTAPOS (UDN_FIRST - 1)
// Scroll bar codes, which an up-down control passes along in WM_VSCROLL or WM_HSCROLL. Despite the
// shared prefix they are unrelated to the status bar messages SB_SETTEXTA and its neighbours.
#define SB_THUMBPOSITION 4
#define SB_ENDSCROLL 8
typedef struct tagNMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
} NMUPDOWN, NM_UPDOWN, *LPNMUPDOWN;

// Numbers above WM_USER belong to each window class, so they repeat: PBM_SETRANGE equals
// SB_SETTEXTA, and UDM_SETRANGE equals ACM_PLAY. Sent to the wrong kind of control, such a message
// is taken for another one.
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)

#define ACS_CENTER 0x0001
#define ACS_TRANSPARENT 0x0002
#define ACS_AUTOPLAY 0x0004
#define ACM_OPENA (WM_USER + 100)
#define ACM_PLAY (WM_USER + 101)
#define ACM_STOP (WM_USER + 102)
#define ACM_OPEN ACM_OPENA

// Class names as the platform spells them.
#define WC_EDITA "Edit"
#define WC_BUTTONA "Button"
#define WC_STATICA "Static"
#define WC_COMBOBOXA "ComboBox"
#define WC_LISTBOXA "ListBox"
#define WC_LISTVIEWA "SysListView32"
#define WC_TREEVIEWA "SysTreeView32"
#define UPDOWN_CLASSA "msctls_updown32"
#define PROGRESS_CLASSA "msctls_progress32"
#define ANIMATE_CLASSA "SysAnimate32"
#define WC_LISTVIEW WC_LISTVIEWA
#define WC_TREEVIEW WC_TREEVIEWA
#define UPDOWN_CLASS UPDOWN_CLASSA
#define PROGRESS_CLASS PROGRESS_CLASSA
#define ANIMATE_CLASS ANIMATE_CLASSA

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // SetSel(0, -1) selects the whole text, and a start of -1 drops the selection. Unless noScroll
    // is set, the caret is scrolled into view.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    // Packs the start into the low word and the end into the high word, so positions above 65535
    // do not fit. The overload with two references has no such limit.
    DWORD GetSel() const;
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
    // Zero does not mean an empty field: EM_LIMITTEXT takes it as a request for the control's own
    // maximum. The limit restrains typing, and text already present is not cut.
    void LimitText(int max = 0);
    void SetLimitText(UINT max) { LimitText(static_cast<int>(max)); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    BOOL GetModify() const;
    void SetModify(BOOL modified = TRUE);
    int GetLineCount() const;
};

class CButton : public CWnd {
public:
    BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Gives one of the BST_ check values. GetState adds the pushed and focus bits to it and so
    // must be masked before it is compared.
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    void SetState(BOOL highlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    // Returns the icon shown before, so the caller can release it if it owns it. The button needs
    // BS_ICON for the picture to appear, or BS_BITMAP in the case of SetBitmap.
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
};

class CStatic : public CWnd {
public:
    // Labels that no code looks up can share the default id. A static whose clicks matter needs an
    // id of its own and the SS_NOTIFY style.
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
};

class CComboBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCount() const;
    int GetCurSel() const;
    // Index -1 clears the selection, and the CB_ERR returned then is no failure. In Win32 a
    // selection set from code sends no CBN_SELCHANGE, so dependent state has to be updated by the
    // caller.
    int SetCurSel(int index);
    int AddString(LPCTSTR text);
    // Inserts at the given place even with CBS_SORT, where AddString would sort the text in; index
    // -1 appends.
    int InsertString(int index, LPCTSTR text);
    // Later items move down by one, so a loop that deletes several should run from the highest
    // index to the lowest.
    int DeleteString(UINT index);
    void ResetContent();
    // The search begins with the item after startAfter and wraps round to the top; -1 searches
    // from the first item. FindString accepts a matching prefix, FindStringExact wants the whole
    // text, and both ignore case.
    int FindString(int startAfter, LPCTSTR text) const;
    int FindStringExact(int startAfter, LPCTSTR text) const;
    int SelectString(int startAfter, LPCTSTR text);
    // The buffer must hold GetLBTextLen(index) + 1 characters, as no size is passed. The CString
    // overload spares the caller that calculation.
    int GetLBText(int index, LPTSTR buffer) const;
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    // A bad index yields CB_ERR, which looks the same as stored data of -1; check the index first
    // if -1 can be stored.
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    // Stores the bare pointer in the item data slot, so pointer and number share one value per
    // item. The object behind it stays the caller's to free, before the item or the list goes
    // away.
    int SetItemDataPtr(int index, void* p) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(p)); }
    BOOL LimitText(int max);
    DWORD GetEditSel() const;
    BOOL SetEditSel(int start, int end);
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;
};

// C++ allows an identical typedef to be repeated in the same scope, so this does not clash with
// another header's LPINT.
typedef int* LPINT;

// Which selection methods apply depends on the style. GetCurSel and SetCurSel are meant for single
// selection; SetSel, GetSelCount, GetSelItems and SelItemRange need LBS_MULTIPLESEL or
// LBS_EXTENDEDSEL, and the counting ones return LB_ERR without it.
class CListBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetSel(int index) const;
    // With index -1 the call selects or deselects all items at once.
    int SetSel(int index, BOOL select = TRUE);
    int GetSelCount() const;
    // Writes at most max indexes and returns how many it wrote, so size the array from GetSelCount
    // and go by the result.
    int GetSelItems(int max, LPINT items) const;
    int GetCaretIndex() const;
    int SetCaretIndex(int index, BOOL scroll = TRUE);
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int FindString(int startAfter, LPCTSTR text) const;
    int FindStringExact(int startAfter, LPCTSTR text) const;
    int SelectString(int startAfter, LPCTSTR text);
    int GetText(int index, LPTSTR buffer) const;
    void GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int SetItemDataPtr(int index, void* p) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(p)); }
    int SelItemRange(BOOL select, int first, int last);
    int GetHorizontalExtent() const;
    // The extent is in pixels and does not grow with the texts: the caller measures the widest
    // item and sets it, or the horizontal scroll bar will not reach the end.
    void SetHorizontalExtent(int extent);
    BOOL GetItemRect(int index, LPRECT rect) const;
};
// A list box whose items carry a check mark (two- or three-state) and an enabled flag.
class CCheckListBox : public CListBox {
public:
    // Takes a button kind such as BS_AUTOCHECKBOX or BS_AUTO3STATE, which decides whether
    // BST_INDETERMINATE is among the states a click steps through.
    void SetCheckStyle(UINT style);
    UINT GetCheckStyle() const;
    void SetCheck(int index, int check);
    int GetCheck(int index) const;
    void Enable(int index, BOOL enabled = TRUE);
    BOOL IsEnabled(int index) const;
};

// Owns its image list. Copying is deleted because two objects with the same handle would both
// destroy it.
class CImageList {
public:
    HIMAGELIST m_hImageList = nullptr;
    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    virtual ~CImageList() { DeleteImageList(); }
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    // The wrapper returned is borrowed: by the class library's convention it is temporary, so do
    // not keep or delete it.
    static CImageList* FromHandle(HIMAGELIST list);
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Cuts the bitmap into images cx pixels wide, so a strip 64 wide with cx 16 gives four. Pixels
    // of the mask colour become transparent.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL Attach(HIMAGELIST list);
    // Gives up the handle without destroying it; from then on the caller must do that. Attach is
    // the reverse and puts the handle under this object's destructor.
    HIMAGELIST Detach();
    BOOL DeleteImageList();
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    int Add(CBitmap* image, CBitmap* mask);
    // The type of the second argument picks the overload. A bare 0 converts equally well to a null
    // CBitmap pointer and to a colour, so it does not compile; pass nullptr or a COLORREF.
    int Add(CBitmap* image, COLORREF mask);
    int Add(HICON icon) { return ImageList_ReplaceIcon(m_hImageList, -1, icon); }
    int Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    // Under the Win32 contract this makes a new icon, which the caller must destroy; the image
    // stays in the list.
    HICON ExtractIcon(int index) { return ImageList_GetIcon(m_hImageList, index, ILD_NORMAL); }
    BOOL Draw(CDC* dc, int index, POINT pt, UINT style) {
        return ImageList_Draw(m_hImageList, index, dc ? dc->m_hDC : nullptr, pt.x, pt.y, style);
    }
    COLORREF SetBkColor(COLORREF color);
};

class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetItemCount() const;
    int InsertItem(const LVITEM* item);
    int InsertItem(int index, LPCTSTR text);
    int InsertItem(int index, LPCTSTR text, int image);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    BOOL GetItem(LVITEM* item) const;
    BOOL SetItem(const LVITEM* item);
    // mask selects which of the later arguments are used; the others are ignored, so they can be
    // passed as zero or null.
    BOOL SetItem(int index, int subItem, UINT mask, LPCTSTR text, int image, UINT state, UINT stateMask,
                 LPARAM lParam);
    CString GetItemText(int index, int subItem) const;
    int GetItemText(int index, int subItem, LPTSTR buffer, int max) const;
    BOOL SetItemText(int index, int subItem, LPCTSTR text);
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    UINT GetItemState(int index, UINT mask) const;
    BOOL SetItemState(int index, UINT state, UINT mask);
    // The check mark is kept in the state image bits: 0x2000 >> 12 is 2, and minus 1 gives
    // checked; 0x1000 gives 0. Code that overwrites LVIS_STATEIMAGEMASK therefore changes the
    // check mark too.
    BOOL GetCheck(int index) const;
    BOOL SetCheck(int index, BOOL check = TRUE);
    // Looks after start and leaves start itself out, so begin with -1 and feed each result back in
    // until -1 is returned. With LVNI_SELECTED this walks the selection.
    int GetNextItem(int start, int flags) const;
    UINT GetSelectedCount() const;
    int InsertColumn(int col, const LVCOLUMN* column);
    // A width or subItem of -1 means not given, so the corresponding mask bit is left out and the
    // control uses its default.
    int InsertColumn(int col, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int col);
    BOOL GetColumn(int col, LVCOLUMN* column) const;
    BOOL SetColumn(int col, const LVCOLUMN* column);
    int GetColumnWidth(int col) const;
    BOOL SetColumnWidth(int col, int width);
    int GetStringWidth(LPCTSTR text) const;
    BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
    BOOL GetSubItemRect(int index, int subItem, int area, CRect& rect) const;
    int HitTest(LVHITTESTINFO* info) const;
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    int FindItem(LVFINDINFO* info, int start = -1) const;
    // Reorders the items, so indexes saved earlier no longer point to the same rows; find them
    // again by their item data. The callback gets data as its third argument.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);
    BOOL EnsureVisible(int index, BOOL partialOk);
    CEdit* EditLabel(int index);
    CEdit* GetEditControl() const;
    CImageList* SetImageList(CImageList* list, int kind);
    CImageList* GetImageList(int kind) const;
    DWORD SetExtendedStyle(DWORD style);
    DWORD GetExtendedStyle() const;
    COLORREF GetTextColor() const;
    BOOL SetTextColor(COLORREF color);
    COLORREF GetTextBkColor() const;
    BOOL SetTextBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    BOOL SetBkColor(COLORREF color);
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);

protected:
    // Receives parent messages reflected back to the control, which is how a list with
    // LVS_OWNERDRAWFIXED gets to its DrawItem without the parent drawing for it.
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CTreeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    HTREEITEM InsertItem(LPTVINSERTSTRUCT insert);
    HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    UINT GetCount() const;
    // The navigation methods below all come here and differ in the TVGN_ code. To visit a branch,
    // take GetChildItem and then GetNextSiblingItem until null; fetch the next sibling before
    // deleting an item, as its handle dies with it.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    // Asks for a real child, so an item that merely claims children through cChildren, to be
    // filled on expansion, counts as having none.
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
    BOOL SelectItem(HTREEITEM item);
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL GetItem(TVITEM* item) const;
    BOOL SetItem(TVITEM* item);
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCTSTR text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    BOOL GetCheck(HTREEITEM item) const;
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE);
    // Sorts the direct children of the item by text; deeper levels keep their order.
    BOOL SortChildren(HTREEITEM item);
    BOOL EnsureVisible(HTREEITEM item);
    CImageList* SetImageList(CImageList* list, int kind);
    CImageList* GetImageList(int kind) const;
};

class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // If lower is greater than upper, the control counts the other way and the up arrow lowers the
    // value.
    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    // The upper limit sits in the low word and the lower one in the high word. Cast each half to
    // short, or a negative limit reads as a large positive number.
    DWORD GetRange() const;
    void GetRange32(int& lower, int& upper) const;
    int SetPos(int pos);
    int GetPos() const;
    int SetPos32(int pos);
    int GetPos32(BOOL* error = nullptr) const;
    // Returns the previous buddy. With UDS_SETBUDDYINT the control writes its position into the
    // buddy's text, and without it the buddy is just placed alongside.
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
};

class CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);
    int GetPos() const;
    int OffsetPos(int delta);
    int SetStep(int step);
    // Advances by the amount from SetStep and returns the old position. Passing the upper limit
    // wraps round to the start of the range, whereas OffsetPos stops at the limit.
    int StepIt();
};

class CAnimateCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL Open(LPCTSTR fileName);
    BOOL Open(UINT resourceId);
    // Frames count from zero. A to value of -1 means the last frame and a repeat of -1 means
    // endless play; frame numbers travel as 16-bit words, hence 0xFFFF in AnimationState.
    BOOL Play(UINT from, UINT to, UINT repeat);
    BOOL Stop();
    // Closing is opening nothing: the cast directs the null to the file name overload, and
    // ACM_OPEN with a null name releases the current clip.
    BOOL Close() { return Open(static_cast<LPCTSTR>(nullptr)); }
};

// The frame's status bar: panes of text, pane 0 the message pane. A frame's status bar carries the
// child id AFX_IDW_STATUS_BAR, by which its descendants find it.
#define STATUSCLASSNAME "msctls_statusbar32"
#define SB_SETTEXTA (WM_USER + 1)
#define SB_GETTEXTA (WM_USER + 2)
#define SB_GETTEXTLENGTHA (WM_USER + 3)
#define AFX_IDW_STATUS_BAR 0xE801

class CStatusBar : public CWnd {
public:
    // The default id is what lets descendants find the bar, so a frame's main status bar should
    // keep it; pass another id for a second bar.
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = AFX_IDW_STATUS_BAR);
    BOOL SetPaneText(int index, LPCTSTR text, BOOL update = TRUE);
    CString GetPaneText(int index) const;
};

namespace platform {
// What an animation control is showing, for tests.
struct AnimationState {
    bool open = false;
    UINT resourceId = 0;
    std::string file;
    bool playing = false;
    UINT from = 0, to = 0; // the frames of the last play; 0xFFFF: the clip's last frame
    UINT repeat = 0;
};
// Returns the state by value, so it is a snapshot: call again after Play or Stop to see the
// change.
AnimationState AnimationOf(HWND animation);
// The icon or bitmap shown by a static control or button.
HANDLE ImageOf(HWND control);
} // namespace platform
