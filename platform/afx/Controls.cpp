/*
 * Plays the common controls in memory: each window class has a procedure that answers messages
 * from a data object hung on the window, and the wrapper classes further down turn method calls
 * into those messages. A procedure makes its data object when its first message comes and tells
 * the parent of changes through NotifyParent, whose answer can refuse some of them.
 * RegisterControlClasses ties the class names to the procedures and to factories for the wrappers.
 * Image lists are no windows; they live in a table of their own behind a lock, and the views hold
 * their handles only.
 */
#include "platform/afx/Controls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Mbstring.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/afx/App.h"
#include "platform/afx/HandleValues.h"
#include "platform/afx/Resource.h"
#include "platform/afx/UiDriver.h"
#include "platform/afx/WndState.h"
#include "platform/win/Mbstring.h"

namespace platform {
namespace {

// Messages carry text as a pointer in lParam. Null reads as an empty text, so the procedures need
// no check of their own, and the result is a copy that does not depend on the sender's buffer.
std::string TextArg(LPARAM l) {
    return l ? std::string(reinterpret_cast<const char*>(l)) : std::string();
}

int TextWidth(const LOGFONT& font, const std::string& text) {
    return static_cast<int>(MeasureText(font, text.c_str(), static_cast<int>(text.size())).cx);
}

// The message has no place for a buffer size, so the caller must bring size() + 1 bytes, learnt
// from the matching length message. A null target copies nothing and still gets the length, which
// leaves out the terminator.
LRESULT CopyOut(const std::string& s, LPARAM l) {
    if (l) std::strcpy(reinterpret_cast<char*>(l), s.c_str());
    return static_cast<LRESULT>(s.size());
}

// A prefix longer than the item meets the item's end first, which differs.
bool StartsWithNoCase(const std::string& item, const std::string& prefix) {
    // _mbsnbicmp counts bytes, not characters, and bytes are what size() gives; a character count
    // would stop too early in double-byte text.
    return _mbsnbicmp(ZorUc(item.c_str()), ZorUc(prefix.c_str()), prefix.size()) == 0;
}

// ---- Edit ----
struct EditData : ControlData {
    // Offsets into the window's text with selStart <= selEnd; an equal pair is the caret.
    // EM_REPLACESEL clamps both to the current length again before it cuts the text.
    int selStart = 0, selEnd = 0;
    // Bounds what EM_REPLACESEL puts in, and with it typing. WM_SETTEXT does not look at it.
    UINT limit = 30000;
    bool modified = false;
};

// A multi-line edit stays silent only when its whole text is set (WM_SETTEXT); typing notifies.
void EditChanged(HWND h, Window* w, bool bySetText) {
    if (bySetText && (w->style & ES_MULTILINE)) return;
    // Both go out after the text is stored, so a parent that reads the edit in its handler gets
    // the new text.
    NotifyParent(h, EN_UPDATE);
    NotifyParent(h, EN_CHANGE);
}

// Typing, backspace and delete all end in EM_REPLACESEL, so the limit, the style filters and the
// notifications sit in one place. WM_SETTEXT goes around them and takes its text unfiltered.
LRESULT EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = WindowOf(h);
    // Whichever message comes first makes the data. The static_cast below relies on no other kind
    // of ControlData having been stored in this window; the other procedures work the same way.
    if (!w->data) w->data = std::make_unique<EditData>();
    auto* d = static_cast<EditData*>(w->data.get());
    int len = static_cast<int>(w->text.size());
    switch (msg) {
    case WM_SETTEXT:
        w->text = TextArg(lp);
        // A whole new text puts the caret at the start and counts as unmodified, whatever was
        // typed before.
        d->selStart = d->selEnd = 0;
        d->modified = false;
        EditChanged(h, w, true);
        return TRUE;
    case EM_GETSEL:
        if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(d->selStart);
        if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(d->selEnd);
        // The packed answer keeps 16 bits of each position. Positions beyond 65535 come out whole
        // only through the two pointers.
        return MAKELRESULT(d->selStart, d->selEnd);
    case EM_SETSEL: {
        int s = static_cast<int>(wp), e = static_cast<int>(lp);
        // A start of -1 drops the selection and leaves the caret at its end; the end passed along
        // is not looked at.
        if (s == -1) {
            d->selStart = d->selEnd;
            return 0;
        }
        s = std::clamp(s, 0, len);
        // In a text of length 5, (1, -1) gives 1 to 5, (4, 2) gives 2 to 4 and (9, 20) gives 5 to
        // 5. Whatever comes in, the stored pair is ordered and inside the text.
        if (e < 0) e = len; // to the end
        e = std::min(e, len);
        d->selStart = std::min(s, e);
        d->selEnd = std::max(s, e);
        return 0;
    }
    // Replaces the selection, or inserts at the caret when nothing is selected. ES_READONLY is not
    // tested here but in the key messages, so a program can still change the text of an edit the
    // user cannot.
    case EM_REPLACESEL: {
        std::string in = TextArg(lp);
        if (w->style & ES_UPPERCASE) _mbsupr(ZorUc(in.data()));
        if (w->style & ES_LOWERCASE) _mbslwr(ZorUc(in.data()));
        if (w->style & ES_NUMBER) {
            // One character that is no digit refuses the whole insertion with a beep: "12a" adds
            // nothing and the parent hears nothing. An empty text passes, which is what lets
            // backspace and delete work in a number edit.
            for (char c : in)
                if (c < '0' || c > '9') {
                    MessageBeep(0);
                    return 0;
                }
        }
        int s = std::min(d->selStart, len), e = std::min(d->selEnd, len);
        // len - (e - s) is what stays of the old text. With a limit of 10 and 8 characters, 3 of
        // them selected, 5 stay and there is room for 5. Comparing first keeps the unsigned
        // subtraction from wrapping when the text is already longer than the limit.
        size_t room =
            d->limit > static_cast<UINT>(len - (e - s)) ? d->limit - static_cast<UINT>(len - (e - s)) : 0;
        bool cut = in.size() > room;
        if (cut) in.resize(room);
        w->text = w->text.substr(0, static_cast<size_t>(s)) + in + w->text.substr(static_cast<size_t>(e));
        d->selStart = d->selEnd = s + static_cast<int>(in.size());
        d->modified = true;
        EditChanged(h, w, false);
        // Comes last, when the part that fits is already in the text and announced.
        if (cut) NotifyParent(h, EN_MAXTEXT);
        return 0;
    }
    case WM_CHAR: {
        if (w->style & ES_READONLY) return 0;
        const char c[] = {static_cast<char>(wp), '\0'};
        if (wp == 8) { // backspace
            // With nothing selected, the position before the caret is selected first: a caret at 3
            // becomes the selection 2 to 3, which the empty text then replaces. An existing
            // selection is removed as it stands.
            if (d->selStart == d->selEnd && d->selStart > 0) d->selStart--;
            return EditProc(h, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
        }
        return EditProc(h, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(c));
    }
    case WM_KEYDOWN:
        // Delete removes the selection, or the character behind the caret.
        if (wp == VK_DELETE && !(w->style & ES_READONLY)) {
            if (d->selStart == d->selEnd && d->selEnd < len) d->selEnd++;
            return EditProc(h, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
        }
        return 0;
    case EM_SCROLLCARET:
        return TRUE;
    case EM_GETMODIFY:
        return d->modified;
    case EM_SETMODIFY:
        d->modified = wp != 0;
        return 0;
    case EM_LIMITTEXT:
        // Zero does not forbid text; it asks for the largest limit.
        d->limit = wp ? static_cast<UINT>(wp) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return d->limit;
    case EM_SETREADONLY:
        if (wp)
            w->style |= ES_READONLY;
        else
            w->style &= ~static_cast<DWORD>(ES_READONLY);
        return TRUE;
    case EM_GETLINECOUNT:
        // One more than the line breaks, so an empty text has one line. Lines that would wrap on
        // screen are not counted.
        return 1 + std::count(w->text.begin(), w->text.end(), '\n');
    case WM_SETFOCUS:
        NotifyParent(h, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(h, EN_KILLFOCUS);
        return 0;
    default:
        return DefaultProc(h, msg, wp, lp);
    }
}

// ---- Button ----
struct ButtonData : ControlData {
    // Holds a BST_ check state. BM_SETCHECK and BM_CLICK change it only for the button types that
    // can be checked.
    UINT check = 0;
    bool pushed = false;
    // The handle alone is kept. Nothing here frees it, so it stays the caller's to destroy.
    HANDLE image = nullptr;
};

// The class is tested first because the same low style bits mean something else in other classes.
// The comparison needs the window's class name in lower case.
bool IsRadio(Window* w) {
    DWORD t = w->style & BS_TYPEMASK;
    return w->cls == "button" && (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON);
}

// BM_CLICK runs the whole reaction in order: focus, new check state, then BN_CLICKED, so the
// parent's handler already finds the new state. BM_SETCHECK changes the state without telling the
// parent.
LRESULT ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = WindowOf(h);
    if (!w->data) w->data = std::make_unique<ButtonData>();
    auto* d = static_cast<ButtonData*>(w->data.get());
    DWORD type = w->style & BS_TYPEMASK;
    switch (msg) {
    case BM_GETCHECK:
        return d->check;
    case BM_SETCHECK:
        // Push buttons and group boxes hold no check, so the message passes them by.
        // BST_INDETERMINATE on a box with two states is stored as BST_CHECKED.
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
            type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE) {
            d->check = static_cast<UINT>(wp);
            if (d->check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)
                d->check = BST_CHECKED;
        }
        return 0;
    case BM_GETSTATE:
        // The check states and the two flags use separate bits, so one number carries all three; a
        // caller that wants the check alone has to mask it out.
        return d->check | (d->pushed ? BST_PUSHED : 0) | (GetFocus() == h ? BST_FOCUS : 0);
    case BM_SETSTATE:
        d->pushed = wp != 0;
        return 0;
    case BM_SETSTYLE:
        // Button styles live in the low word. The high word holds window styles such as
        // WS_VISIBLE, WS_DISABLED and WS_GROUP and has to survive the change.
        w->style = (w->style & ~0xFFFFul) | (static_cast<DWORD>(wp) & 0xFFFF);
        return 0;
    case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(d->image);
    case BM_SETIMAGE: {
        // The replaced handle goes back to the caller, who can then free it. The image kind in
        // wParam is not stored: an icon and a bitmap share the one slot.
        HANDLE old = d->image;
        d->image = reinterpret_cast<HANDLE>(lp);
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_CLICK: {
        // A disabled button takes no focus, changes no check and sends no notification.
        if (!IsWindowEnabled(h)) return 0;
        if (type != BS_GROUPBOX) SetFocus(h);
        // Only the automatic types change their own check; BS_CHECKBOX, BS_3STATE and
        // BS_RADIOBUTTON leave that to the parent's BN_CLICKED handler. The three-state box goes
        // 0, 1, 2 and then back to 0.
        if (type == BS_AUTOCHECKBOX)
            d->check = d->check ? BST_UNCHECKED : BST_CHECKED;
        else if (type == BS_AUTO3STATE)
            d->check = (d->check + 1) % 3;
        else if (type == BS_AUTORADIOBUTTON) {
            // The other radio buttons of the group lose their check.
            HWND parent = w->parent;
            // The walk goes round the group, so meeting h again ends it; a null answer ends it
            // too.
            for (HWND g = GetNextDlgGroupItem(parent, h, FALSE); g && g != h;
                 g = GetNextDlgGroupItem(parent, g, FALSE)) {
                Window* gw = WindowOf(g);
                if (gw && IsRadio(gw)) SendMessageA(g, BM_SETCHECK, BST_UNCHECKED, 0);
            }
            // Hidden or disabled members are skipped by the walk; clear them too.
            if (Window* p = WindowOf(parent)) {
                auto& c = p->children;
                auto it = std::find(c.begin(), c.end(), h);
                size_t pos = static_cast<size_t>(it - c.begin());
                size_t first = pos;
                // The group starts at the nearest control at or before h that has WS_GROUP, or
                // else at the first child, and ends before the next control that has it. With
                // WS_GROUP on children 0 and 3 and h at 1, children 0 to 2 are visited.
                while (first > 0 && !(WindowOf(c[first])->style & WS_GROUP))
                    --first;
                for (size_t i = first; i < c.size(); ++i) {
                    if (i > first && (WindowOf(c[i])->style & WS_GROUP)) break;
                    Window* gw = WindowOf(c[i]);
                    if (c[i] != h && gw && IsRadio(gw)) SendMessageA(c[i], BM_SETCHECK, BST_UNCHECKED, 0);
                }
            }
            d->check = BST_CHECKED;
        }
        NotifyParent(h, BN_CLICKED);
        return 0;
    }
    default:
        return DefaultProc(h, msg, wp, lp);
    }
}

// ---- Static ----
struct StaticData : ControlData {
    HANDLE image = nullptr;
};

LRESULT StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = WindowOf(h);
    if (!w->data) w->data = std::make_unique<StaticData>();
    auto* d = static_cast<StaticData*>(w->data.get());
    switch (msg) {
    case STM_SETICON:
    case STM_SETIMAGE: {
        HANDLE old = d->image;
        // STM_SETICON brings the handle in wParam; STM_SETIMAGE brings it in lParam, with the
        // image kind in wParam. Both fill the same slot and answer what was in it.
        d->image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wp : static_cast<WPARAM>(lp));
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
    case STM_GETIMAGE:
        return reinterpret_cast<LRESULT>(d->image);
    default:
        return DefaultProc(h, msg, wp, lp);
    }
}

// ---- List box and combo box share their list ----
struct ListItem {
    std::string text;
    DWORD_PTR data = 0;
    // Used by multiple-selection lists; a single selection is kept in ListData::cur instead.
    bool selected = false;
    // The check and the enabled flag serve check-list boxes and are reached through the LBZ_
    // messages. In a combo box both keep their defaults.
    int check = 0;
    bool enabled = true;
};

// The rows and the current one, used by the list box directly and by the combo box through
// ComboData. LB_ERR and CB_ERR are both -1, so either procedure can hand on the answers as they
// are.
struct ListData : ControlData {
    std::vector<ListItem> items;
    int cur = -1; // current selection (single) or caret (multiple)
    int top = 0;
    int hextent = 0;
    UINT checkStyle = BS_AUTOCHECKBOX;
    int Count() const { return static_cast<int>(items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    // Answers the index the item landed at. Sorted, it goes behind the items that compare equal,
    // so equal texts keep their order of arrival: b added to a, b, c lands at 2. Unsorted, -1
    // means the end and any other index outside 0 to Count() is refused.
    int Insert(int index, const std::string& text, bool sorted) {
        if (sorted) {
            index = 0;
            while (index < Count() && CompareItemText(items[static_cast<size_t>(index)].text, text) <= 0)
                ++index;
        } else if (index < 0 || index > Count()) {
            if (index != -1) return LB_ERR;
            index = Count();
        }
        items.insert(items.begin() + index, ListItem{text});
        // The current item keeps its mark although its index moves: with cur at 2, an insertion at
        // 0, 1 or 2 makes it 3. No selection, -1, lies below each index and stays.
        if (cur >= index) ++cur;
        return index;
    }
    int Delete(int index) {
        if (!Valid(index)) return LB_ERR;
        items.erase(items.begin() + index);
        // Removing the current item leaves none; removing one before it lowers the index so that
        // it still names the same item. The answer is the number of items left.
        if (cur == index)
            cur = -1;
        else if (cur > index)
            --cur;
        return Count();
    }
    // The index a search starts after to go through the whole list from its first item; a start
    // outside the list does the same.
    static constexpr int kBeforeFirst = -1;
    // Goes round the list once, starting behind `after` and ending on it. With 4 items and after =
    // 2 the order is 3, 0, 1, 2; with kBeforeFirst it is 0, 1, 2, 3. An item can therefore find
    // itself when no other matches.
    int Find(int after, const std::string& text, bool exact) const {
        int n = Count();
        if (n == 0) return LB_ERR;
        int start = (after < kBeforeFirst || after >= n) ? kBeforeFirst : after;
        for (int k = 1; k <= n; ++k) {
            int i = (start + k) % n;
            const std::string& t = items[static_cast<size_t>(i)].text;
            if (exact ? CompareItemText(t, text) == 0 : StartsWithNoCase(t, text)) return i;
        }
        return LB_ERR;
    }
};

// Private messages from CCheckListBox to its list box, taken from the range above WM_APP that is
// left to applications. The item index travels in wParam and the value in lParam, except that
// LBZ_SETCHECKSTYLE has its style in wParam.
#define LBZ_SETCHECK (WM_APP + 0x3F00)
#define LBZ_GETCHECK (WM_APP + 0x3F01)
#define LBZ_ENABLE (WM_APP + 0x3F02)
#define LBZ_ISENABLED (WM_APP + 0x3F03)
#define LBZ_SETCHECKSTYLE (WM_APP + 0x3F04)
#define LBZ_GETCHECKSTYLE (WM_APP + 0x3F05)

// A check-list box's item takes its next check state (the third only for three-state boxes) and
// tells its parent.
void NextCheck(HWND h, ListData* d, int item) {
    // Two states go 0, 1, 0 and three go 0, 1, 2, 0. The parent is told after the new state is
    // stored, so its handler can read it.
    int& check = d->items[static_cast<size_t>(item)].check;
    check = (check + 1) % ((d->checkStyle & BS_TYPEMASK) == BS_AUTO3STATE ? 3 : 2);
    NotifyParent(h, CLBN_CHKCHANGE);
}

// cur has two meanings: the chosen item in a single-selection list, the caret in one with
// LBS_MULTIPLESEL or LBS_EXTENDEDSEL, where each item's selected flag holds the choice. Selections
// made by LB_ messages are not announced; mouse clicks and check changes by the user are.
LRESULT ListBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = WindowOf(h);
    if (!w->data) w->data = std::make_unique<ListData>();
    auto* d = static_cast<ListData*>(w->data.get());
    bool multi = (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    // Where wParam carries an index, the cast brings back a -1 that travelled as a large unsigned
    // value.
    int i = static_cast<int>(wp);
    switch (msg) {
    case LB_ADDSTRING:
        return d->Insert(-1, TextArg(lp), (w->style & LBS_SORT) != 0);
    case LB_INSERTSTRING:
        return d->Insert(i, TextArg(lp), false);
    case LB_DELETESTRING:
        return d->Delete(i);
    case LB_RESETCONTENT:
        // The horizontal extent and the check style belong to the box and not to its items, so
        // they stay.
        d->items.clear();
        d->cur = -1;
        d->top = 0;
        return 0;
    case LB_GETCOUNT:
        return d->Count();
    case LB_GETTEXT:
        return d->Valid(i) ? CopyOut(d->items[static_cast<size_t>(i)].text, lp) : LB_ERR;
    case LB_GETTEXTLEN:
        return d->Valid(i) ? static_cast<LRESULT>(d->items[static_cast<size_t>(i)].text.size()) : LB_ERR;
    case LB_GETITEMDATA:
        return d->Valid(i) ? static_cast<LRESULT>(d->items[static_cast<size_t>(i)].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!d->Valid(i)) return LB_ERR;
        d->items[static_cast<size_t>(i)].data = static_cast<DWORD_PTR>(lp);
        return TRUE;
    case LB_FINDSTRING:
        return d->Find(i, TextArg(lp), false);
    case LB_FINDSTRINGEXACT:
        return d->Find(i, TextArg(lp), true);
    case LB_SELECTSTRING: {
        int f = d->Find(i, TextArg(lp), false);
        if (f == LB_ERR) return LB_ERR;
        // In a multiple selection the match joins what is already selected and takes the caret; no
        // other item loses its flag.
        if (multi) {
            d->items[static_cast<size_t>(f)].selected = true;
            d->cur = f;
        } else {
            d->cur = f;
        }
        return f;
    }
    case LB_SETCURSEL:
        if (multi) return LB_ERR;
        // An index outside the list clears the selection. -1 answers 0 for that, any other one
        // LB_ERR.
        if (!d->Valid(i)) {
            d->cur = -1;
            return i == -1 ? 0 : LB_ERR;
        }
        d->cur = i;
        return i;
    case LB_GETCURSEL: // of a multiple-selection list: its caret
        return d->cur;
    // Here wParam is the new state and lParam the item, the other way round from LB_GETSEL. Item
    // -1 sets the flag of every item and leaves the caret alone.
    case LB_SETSEL: {
        if (!multi) return LB_ERR;
        int idx = static_cast<int>(lp);
        if (idx == -1) {
            for (auto& it : d->items)
                it.selected = wp != 0;
            return 0;
        }
        if (!d->Valid(idx)) return LB_ERR;
        d->items[static_cast<size_t>(idx)].selected = wp != 0;
        d->cur = idx;
        return 0;
    }
    case LB_GETSEL:
        if (!d->Valid(i)) return LB_ERR;
        // A single-selection list answers from cur, since its items' selected flags are not kept
        // up.
        return multi ? (d->items[static_cast<size_t>(i)].selected ? 1 : 0) : (d->cur == i ? 1 : 0);
    case LB_GETSELCOUNT: {
        if (!multi) return LB_ERR;
        return std::count_if(d->items.begin(), d->items.end(),
                             [](const ListItem& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
        if (!multi) return LB_ERR;
        int n = 0;
        auto* out = reinterpret_cast<int*>(lp);
        // wParam is the room in the caller's array, and filling stops there: with items 1, 4 and 6
        // selected and room for 2, the array gets 1 and 4 and the answer is 2.
        for (int k = 0; k < d->Count() && n < i; ++k)
            if (d->items[static_cast<size_t>(k)].selected) out[n++] = k;
        return n;
    }
    case LB_SELITEMRANGE: {
        if (!multi) return LB_ERR;
        // Both ends are inclusive and come packed in 16 bits each. An end past the list stops at
        // its last item, and a first above last touches nothing.
        int first = LOWORD(lp), last = HIWORD(lp);
        for (int k = first; k <= last && k < d->Count(); ++k)
            d->items[static_cast<size_t>(k)].selected = wp != 0;
        return 0;
    }
    case LB_GETCARETINDEX:
        // A list without a current item answers 0, not -1, so the answer alone does not prove that
        // such an item exists.
        return std::max(d->cur, 0);
    case LB_SETCARETINDEX:
        if (!d->Valid(i)) return LB_ERR;
        // A single-selection list checks the index but does not store it: cur is its selection,
        // and moving the caret must not change that.
        if (multi) d->cur = i;
        return 0;
    case LB_GETTOPINDEX:
        return d->top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted even in an empty list.
        if (!d->Valid(i) && i != 0) return LB_ERR;
        d->top = i;
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return d->hextent;
    case LB_SETHORIZONTALEXTENT:
        d->hextent = i;
        return 0;
    case LBZ_SETCHECK:
        if (!d->Valid(i)) return LB_ERR;
        d->items[static_cast<size_t>(i)].check = static_cast<int>(lp);
        return 0;
    case LBZ_GETCHECK:
        // An index outside the list reads as unchecked here and as disabled in LBZ_ISENABLED.
        return d->Valid(i) ? d->items[static_cast<size_t>(i)].check : 0;
    case LBZ_ENABLE:
        if (!d->Valid(i)) return LB_ERR;
        d->items[static_cast<size_t>(i)].enabled = lp != 0;
        return 0;
    case LBZ_ISENABLED:
        return d->Valid(i) ? d->items[static_cast<size_t>(i)].enabled : FALSE;
    case LBZ_SETCHECKSTYLE:
        d->checkStyle = static_cast<UINT>(wp);
        return 0;
    case LBZ_GETCHECKSTYLE:
        return d->checkStyle;
    case LB_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        if (!r || !d->Valid(i)) return LB_ERR;
        // Rows are one font height each, counted from the top item: with top at 2 and a height of
        // 16, item 5 spans 48 to 64. Items above the top one get negative coordinates.
        int rh = DialogBaseUnits(w->font).cy;
        *r = RECT{0, (i - d->top) * rh, w->rect.right - w->rect.left, (i - d->top + 1) * rh};
        return LB_OKAY;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A click selects the item under the mouse; on a check-list box's check box (the row's
        // first square) it toggles the check first.
        if (!(w->style & WS_DISABLED)) SetFocus(h);
        int rh = DialogBaseUnits(w->font).cy;
        int y = GET_Y_LPARAM(lp), x = GET_X_LPARAM(lp);
        // The reverse of LB_GETITEMRECT: with top at 2 and rows of 16, y = 50 gives 2 + 3 = 5. A
        // negative y is sorted out first because integer division rounds towards zero and would
        // turn -5 into the top row.
        int item = rh > 0 && y >= 0 ? d->top + y / rh : -1;
        // A click on a disabled item or below the last row ends here, before any check, selection
        // or notification.
        if (!d->Valid(item) || !d->items[static_cast<size_t>(item)].enabled) return 0;
        // LBS_OWNERDRAWFIXED is what marks a check-list box here, and the check box is as wide as
        // the row is high.
        if ((w->style & LBS_OWNERDRAWFIXED) && x >= 0 && x < rh) NextCheck(h, d, item);
        // As on Windows, a click tells of a selection change even when the item was selected.
        if (!multi) {
            d->cur = item;
            if (w->style & LBS_NOTIFY) NotifyParent(h, LBN_SELCHANGE);
        }
        // Follows the selection change of the same click, so in a single-selection list the
        // handler finds the clicked item selected.
        if (msg == WM_LBUTTONDBLCLK && (w->style & LBS_NOTIFY)) NotifyParent(h, LBN_DBLCLK);
        return 0;
    }
    case WM_KEYDOWN:
        // A check-list box (owner-drawn) toggles the focused item's check with the space bar.
        if (wp == VK_SPACE && (w->style & LBS_OWNERDRAWFIXED) && d->Valid(d->cur) &&
            d->items[static_cast<size_t>(d->cur)].enabled)
            NextCheck(h, d, d->cur);
        return 0;
    case WM_SETFOCUS:
        if (w->style & LBS_NOTIFY) NotifyParent(h, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (w->style & LBS_NOTIFY) NotifyParent(h, LBN_KILLFOCUS);
        return 0;
    default:
        return DefaultProc(h, msg, wp, lp);
    }
}

// The edit selection and the dropped flag are stored and answered back; neither changes the text
// or opens a window.
struct ComboData : ListData {
    int editStart = 0, editEnd = 0;
    bool dropped = false;
};

// cur is the list's selection, w->text what the box shows. In a drop list the two belong together,
// so the messages that change the choice change the text as well; with an edit field the text may
// differ from each item.
LRESULT ComboProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = WindowOf(h);
    if (!w->data) w->data = std::make_unique<ComboData>();
    auto* d = static_cast<ComboData*>(w->data.get());
    // The two low bits form one number, the combo's type. CBS_DROPDOWNLIST is 3, which has both
    // bits of the other two types set, so testing a single bit would confuse them.
    bool dropList = (w->style & 0x3) == CBS_DROPDOWNLIST;
    int i = static_cast<int>(wp);
    // Carries the selection over to the text, so cur has to be set before the call. No selection
    // shows as an empty text.
    auto showSel = [&] {
        w->text = d->Valid(d->cur) ? d->items[static_cast<size_t>(d->cur)].text : std::string();
    };
    switch (msg) {
    case CB_ADDSTRING:
        return d->Insert(-1, TextArg(lp), (w->style & CBS_SORT) != 0);
    case CB_INSERTSTRING:
        return d->Insert(i, TextArg(lp), false);
    case CB_DELETESTRING: {
        // A drop list shows its selection only: the selected item that goes takes its text along.
        const bool shown = dropList && d->Valid(i) && i == d->cur;
        const LRESULT left = d->Delete(i);
        if (shown) w->text.clear();
        return left;
    }
    case CB_RESETCONTENT:
        d->items.clear();
        d->cur = -1;
        // A combo box with an edit field keeps what stands in it when its list is emptied.
        if (dropList) w->text.clear();
        return CB_OKAY;
    case CB_GETCOUNT:
        return d->Count();
    case CB_GETLBTEXT:
        return d->Valid(i) ? CopyOut(d->items[static_cast<size_t>(i)].text, lp) : CB_ERR;
    case CB_GETLBTEXTLEN:
        return d->Valid(i) ? static_cast<LRESULT>(d->items[static_cast<size_t>(i)].text.size()) : CB_ERR;
    case CB_GETITEMDATA:
        return d->Valid(i) ? static_cast<LRESULT>(d->items[static_cast<size_t>(i)].data) : CB_ERR;
    case CB_SETITEMDATA:
        if (!d->Valid(i)) return CB_ERR;
        d->items[static_cast<size_t>(i)].data = static_cast<DWORD_PTR>(lp);
        return TRUE;
    case CB_FINDSTRING:
        return d->Find(i, TextArg(lp), false);
    case CB_FINDSTRINGEXACT:
        return d->Find(i, TextArg(lp), true);
    case CB_SELECTSTRING: {
        int f = d->Find(i, TextArg(lp), false);
        // A text that begins no item leaves both the selection and the shown text as they were.
        if (f == CB_ERR) return CB_ERR;
        d->cur = f;
        showSel();
        return f;
    }
    case CB_SETCURSEL:
        // An index outside the list, -1 included, clears the selection and the text for each type
        // of combo box and answers CB_ERR.
        if (!d->Valid(i)) {
            d->cur = -1;
            w->text.clear();
            return CB_ERR;
        }
        d->cur = i;
        showSel();
        return i;
    case CB_GETCURSEL:
        return d->cur;
    case CB_LIMITTEXT: // the text is only ever set whole, which no limit cuts
        return TRUE;
    case CB_GETEDITSEL:
        if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(d->editStart);
        if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(d->editEnd);
        return MAKELRESULT(d->editStart, d->editEnd);
    case CB_SETEDITSEL:
        // A drop list has no edit field to select in. The casts to short keep a -1, packed as
        // 0xFFFF, from turning into 65535.
        if (dropList) return CB_ERR;
        d->editStart = static_cast<short>(LOWORD(lp));
        d->editEnd = static_cast<short>(HIWORD(lp));
        return TRUE;
    case CB_SHOWDROPDOWN:
        d->dropped = wp != 0;
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return d->dropped;
    case WM_SETTEXT:
        // For a drop list, setting the text means choosing the item with that whole text; if there
        // is none, nothing changes and the answer is CB_ERR. An editable combo box takes any text
        // and keeps its list selection.
        if (dropList) {
            int f = d->Find(ListData::kBeforeFirst, TextArg(lp), true);
            if (f == CB_ERR) return CB_ERR;
            d->cur = f;
            showSel();
            return TRUE;
        }
        w->text = TextArg(lp);
        return TRUE;
    case WM_SETFOCUS:
        NotifyParent(h, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(h, CBN_KILLFOCUS);
        return 0;
    default:
        return DefaultProc(h, msg, wp, lp);
    }
}

// ---- Image lists ----
struct ImageListObject {
    int cx = 0, cy = 0; // as the list is made
    UINT flags = 0;
    // One entry per image, saying where it came from and holding no pixels: the word "bitmap", or
    // what IconOrigin answered.
    std::vector<std::string> images;
    COLORREF bk = CLR_NONE;
};

// Guards the table, not the lists in it. ImageListOf gives out a bare pointer after the lock is
// released, so a list must not be destroyed while another call still works on it.
std::mutex g_imageLock;
std::map<HIMAGELIST, std::unique_ptr<ImageListObject>>& ImageLists() {
    // Left allocated for the life of the process, so that static objects destroyed at exit can
    // still give back their image lists.
    static auto* m = new std::map<HIMAGELIST, std::unique_ptr<ImageListObject>>;
    return *m;
}

// Null for a handle that is unknown or already destroyed; the functions below turn that into their
// own failure answers.
ImageListObject* ImageListOf(HIMAGELIST h) {
    std::lock_guard<std::mutex> g(g_imageLock);
    auto it = ImageLists().find(h);
    return it == ImageLists().end() ? nullptr : it->second.get();
}

// ---- List view ----
struct LvItem {
    // Indexed by subitem. An insertion puts in entry 0 and the vector only grows after that, so
    // texts[0] can be read without a check; further entries exist once they have been set.
    std::vector<std::string> texts;
    int image = 0;
    LPARAM param = 0;
    // Selection and focus flags, and from bit 12 up the state image number. With check boxes,
    // image 1 is unchecked and image 2 checked.
    UINT state = 0;
    int indent = 0;
};
struct LvColumn {
    std::string text;
    int width = 0;
    int fmt = LVCFMT_LEFT;
    // Kept for LVM_GETCOLUMNA. Texts, widths and rectangles here go by the column's position.
    int subItem = 0;
};
// The image lists of a list view or a tree by their kind (normal, small, state); a kind beyond
// them keeps none.
struct ImageListSlots {
    std::array<HIMAGELIST, 3> lists{};
    // Puts the list of a kind in place and answers the one it replaces.
    LRESULT Set(WPARAM kind, LPARAM list) {
        if (kind >= lists.size()) return 0;
        return reinterpret_cast<LRESULT>(std::exchange(lists[kind], reinterpret_cast<HIMAGELIST>(list)));
    }
    LRESULT Get(WPARAM kind) const {
        return kind < lists.size() ? reinterpret_cast<LRESULT>(lists[kind]) : 0;
    }
};

struct ListViewData : ControlData {
    std::vector<LvItem> items;
    std::vector<LvColumn> columns;
    ImageListSlots images;
    DWORD exStyle = 0;
    COLORREF text = 0, textBk = 0xFFFFFF, bk = 0xFFFFFF;
    // The window made for editing a label, or null. The next LVM_EDITLABELA destroys it.
    HWND edit = nullptr;
    int Count() const { return static_cast<int>(items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
};

// Text height plus 4, or icon height plus 1 if that is more: text of 16 gives 20 with icons of 16
// and 33 with icons of 32. Drawing rectangles and hit tests both come from this height, so they
// agree.
int RowHeight(Window* w, ListViewData* d) {
    SIZE base = DialogBaseUnits(w->font);
    int h = base.cy + 4;
    if (d->images.lists[LVSIL_SMALL]) {
        int cx = 0, cy = 0;
        // If the image list is gone the sizes stay 0 and the row falls back to its text height.
        ImageList_GetIconSize(d->images.lists[LVSIL_SMALL], &cx, &cy);
        h = std::max(h, cy + 1);
    }
    return h;
}

int HeaderHeight(Window* w) {
    // Only a report view has a header, and LVS_NOCOLUMNHEADER takes it away; without one the rows
    // start at 0.
    if ((w->style & LVS_TYPEMASK) != LVS_REPORT || (w->style & LVS_NOCOLUMNHEADER)) return 0;
    return DialogBaseUnits(w->font).cy + 7;
}

// Lays the rows out below the header with no scrolling: a header of 23 and rows of 20 put row 2 at
// 63 to 83. The width is the sum of the columns, or the window's width when there are none.
RECT ItemRect(Window* w, ListViewData* d, int i, int code) {
    int rh = RowHeight(w, d);
    int top = HeaderHeight(w) + i * rh;
    int width = 0;
    for (auto& c : d->columns)
        width += c.width;
    if (d->columns.empty()) width = w->rect.right - w->rect.left;
    RECT r{0, top, width, top + rh};
    int icon = 0;
    if (d->images.lists[LVSIL_SMALL]) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(d->images.lists[LVSIL_SMALL], &cx, &cy);
        icon = cx;
    }
    // From the left come the check box, the icon and the label, which ends with column 0. With
    // check boxes and icons of 16, the icon lies at 16 to 32 and the label starts at 32. Codes
    // other than icon and label keep the whole row.
    int state = (d->exStyle & LVS_EX_CHECKBOXES) ? 16 : 0;
    int col0 = d->columns.empty() ? width : d->columns[0].width;
    if (code == LVIR_ICON) r = RECT{state, top, state + icon, top + rh};
    if (code == LVIR_LABEL) r = RECT{state + icon, top, col0, top + rh};
    return r;
}

// Answers what the parent answers. The callers use that for LVN_ITEMCHANGING, where nonzero
// refuses the change, and for LVN_DELETEALLITEMS.
LRESULT LvNotify(HWND h, int item, UINT code, UINT newState = 0, UINT oldState = 0, UINT changed = 0,
                 LPARAM param = 0) {
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    nm.lParam = param;
    return NotifyParent(h, nm.hdr, code);
}

// Changes a row's state, unless it is the same already or the parent refuses the change.
void LvSetState(HWND h, ListViewData* d, int i, UINT state, UINT mask) {
    LvItem& it = d->items[static_cast<size_t>(i)];
    // Bits outside the mask keep their value: state 0x1001 with state and mask both 0x0002 becomes
    // 0x1003.
    UINT next = (it.state & ~mask) | (state & mask);
    if (next == it.state) return;
    if (LvNotify(h, i, LVN_ITEMCHANGING, next, it.state, LVIF_STATE, it.param)) return;
    UINT old = it.state;
    it.state = next;
    LvNotify(h, i, LVN_ITEMCHANGED, next, old, LVIF_STATE, it.param);
}

// With i = -1 every row takes the state. For one row, the others lose their selection or focus
// first, so the change of row i is announced last. The tests include the mask, so they apply when
// a bit is being set and not when it is cleared.
void LvSetAllStates(HWND h, ListViewData* d, int i, UINT state, UINT mask) {
    if (i == -1) {
        for (int k = 0; k < d->Count(); ++k)
            LvSetState(h, d, k, state, mask);
        return;
    }
    Window* w = WindowOf(h);
    // Single selection: selecting one item deselects the others; one item has the focus.
    if ((state & mask & LVIS_SELECTED) && (w->style & LVS_SINGLESEL))
        for (int k = 0; k < d->Count(); ++k)
            if (k != i) LvSetState(h, d, k, 0, LVIS_SELECTED);
    if (state & mask & LVIS_FOCUSED)
        for (int k = 0; k < d->Count(); ++k)
            if (k != i) LvSetState(h, d, k, 0, LVIS_FOCUSED);
    LvSetState(h, d, i, state, mask);
}

// Some messages name the row in wParam, others in LVITEM::iItem. Either is checked or clamped
// before use, and a refused one changes no row. A few cases call the procedure again with another
// message so that one path does the work.
LRESULT ListViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = WindowOf(h);
    if (!w->data) w->data = std::make_unique<ListViewData>();
    auto* d = static_cast<ListViewData*>(w->data.get());
    int i = static_cast<int>(wp);
    switch (msg) {
    case LVM_GETITEMCOUNT:
        return d->Count();
    case LVM_INSERTITEMA: {
        auto* item = reinterpret_cast<const LVITEM*>(lp);
        // An insertion makes a whole row. The texts of further columns follow through LVM_SETITEMA
        // or LVM_SETITEMTEXTA.
        if (!item || item->iSubItem != 0) return -1;
        LvItem it;
        it.texts.push_back((item->mask & LVIF_TEXT) && item->pszText ? item->pszText : "");
        if (item->mask & LVIF_IMAGE) it.image = item->iImage;
        if (item->mask & LVIF_PARAM) it.param = item->lParam;
        if (item->mask & LVIF_STATE) it.state = item->state & item->stateMask;
        if (item->mask & LVIF_INDENT) it.indent = item->iIndent;
        // With check boxes on, a new row starts unchecked unless it brings a state image of its
        // own.
        if (d->exStyle & LVS_EX_CHECKBOXES && !(it.state & LVIS_STATEIMAGEMASK))
            it.state |= INDEXTOSTATEIMAGEMASK(1);
        // A position past the end appends, and a negative one goes to the front.
        int at = std::clamp(item->iItem, 0, d->Count());
        // A sort style overrides the position asked for, so callers have to go on with the index
        // answered.
        if (w->style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
            bool desc = (w->style & LVS_SORTDESCENDING) != 0;
            at = 0;
            while (at < d->Count()) {
                int c = CompareItemText(d->items[static_cast<size_t>(at)].texts[0], it.texts[0]);
                // Stops at the first row that belongs behind the new one, so equal texts keep
                // their order of arrival in both directions. Ascending, b added to a, c stops at c
                // and lands at 1.
                if (desc ? c < 0 : c > 0) break;
                ++at;
            }
        }
        d->items.insert(d->items.begin() + at, it);
        // Sent once the row is in place, so the parent can use the index at once.
        LvNotify(h, at, LVN_INSERTITEM, 0, 0, 0, it.param);
        return at;
    }
    case LVM_DELETEITEM:
        if (!d->Valid(i)) return FALSE;
        // Sent while the row still exists, which gives the parent the chance to free what its
        // lParam refers to. After the erase the index belongs to the next row.
        LvNotify(h, i, LVN_DELETEITEM, 0, 0, 0, d->items[static_cast<size_t>(i)].param);
        d->items.erase(d->items.begin() + i);
        return TRUE;
    case LVM_DELETEALLITEMS:
        // A nonzero answer means the parent wants no notice for the single rows. The rows go only
        // after the last notice, so the indexes in them hold.
        if (!LvNotify(h, -1, LVN_DELETEALLITEMS))
            for (int k = 0; k < d->Count(); ++k)
                LvNotify(h, k, LVN_DELETEITEM, 0, 0, 0, d->items[static_cast<size_t>(k)].param);
        d->items.clear();
        return TRUE;
    case LVM_GETITEMA: {
        auto* item = reinterpret_cast<LVITEM*>(lp);
        if (!item || !d->Valid(item->iItem)) return FALSE;
        const LvItem& it = d->items[static_cast<size_t>(item->iItem)];
        if (item->mask & LVIF_TEXT && item->pszText) { // no room takes nothing
            size_t sub = static_cast<size_t>(item->iSubItem);
            std::string t = sub < it.texts.size() ? it.texts[sub] : "";
            lstrcpynA(item->pszText, t.c_str(), item->cchTextMax);
        }
        if (item->mask & LVIF_IMAGE) item->iImage = it.image;
        if (item->mask & LVIF_PARAM) item->lParam = it.param;
        // Only the bits named in stateMask are answered, so a caller that leaves the mask at 0
        // gets 0.
        if (item->mask & LVIF_STATE) item->state = it.state & item->stateMask;
        if (item->mask & LVIF_INDENT) item->iIndent = it.indent;
        return TRUE;
    }
    case LVM_SETITEMA: {
        auto* item = reinterpret_cast<const LVITEM*>(lp);
        if (!item || !d->Valid(item->iItem)) return FALSE;
        LvItem& it = d->items[static_cast<size_t>(item->iItem)];
        if (item->mask & LVIF_TEXT) {
            size_t sub = static_cast<size_t>(item->iSubItem);
            // The texts grow as far as the subitem being set, and those in between are empty:
            // subitem 3 on a row with one text makes four entries. It is not tested whether such a
            // column exists.
            if (it.texts.size() <= sub) it.texts.resize(sub + 1);
            it.texts[sub] = item->pszText ? item->pszText : "";
        }
        // Image, data, indent and state belong to the row as a whole and are taken with subitem 0
        // alone. The state goes through LvSetState, so the parent can refuse it.
        if (item->iSubItem == 0) {
            if (item->mask & LVIF_IMAGE) it.image = item->iImage;
            if (item->mask & LVIF_PARAM) it.param = item->lParam;
            if (item->mask & LVIF_INDENT) it.indent = item->iIndent;
            if (item->mask & LVIF_STATE) LvSetState(h, d, item->iItem, item->state, item->stateMask);
        }
        return TRUE;
    }
    case LVM_SETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEM*>(lp);
        if (!item || !d->Valid(i)) return FALSE;
        // The row comes in wParam, and the caller need not have filled in iItem or mask. The copy
        // supplies both and leaves the caller's struct untouched.
        LVITEM copy = *item;
        copy.iItem = i;
        copy.mask = LVIF_TEXT;
        return ListViewProc(h, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&copy));
    }
    case LVM_GETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEM*>(lp);
        if (!item || !d->Valid(i)) return 0;
        const LvItem& it = d->items[static_cast<size_t>(i)];
        size_t sub = static_cast<size_t>(item->iSubItem);
        std::string t = sub < it.texts.size() ? it.texts[sub] : "";
        if (item->pszText) lstrcpynA(item->pszText, t.c_str(), item->cchTextMax);
        // The length copied, not the length stored: a text of 10 with cchTextMax at 5 answers 4.
        // WholeText takes an answer of size - 1 as the sign that its buffer may have been too
        // small.
        return static_cast<LRESULT>(
            std::min(t.size(), static_cast<size_t>(std::max(item->cchTextMax - 1, 0))));
    }
    case LVM_SETITEMSTATE: {
        auto* item = reinterpret_cast<LVITEM*>(lp);
        if (!item || (i != -1 && !d->Valid(i))) return FALSE;
        LvSetAllStates(h, d, i, item->state, item->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        return d->Valid(i)
                   ? static_cast<LRESULT>(d->items[static_cast<size_t>(i)].state & static_cast<UINT>(lp))
                   : 0;
    case LVM_GETNEXTITEM: {
        UINT flags = LOWORD(lp);
        // Starts behind wParam, so -1 starts at row 0 and feeding each answer back in visits all
        // matches. When both flags are given both must hold; with neither, the next row matches.
        for (int k = i + 1; k < d->Count(); ++k) {
            UINT s = d->items[static_cast<size_t>(k)].state;
            if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
            if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
            return k;
        }
        return -1;
    }
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(d->items.begin(), d->items.end(),
                             [](const LvItem& it) { return it.state & LVIS_SELECTED; });
    case LVM_FINDITEMA: {
        auto* f = reinterpret_cast<const LVFINDINFOA*>(lp);
        if (!f) return -1;
        for (int k = i + 1; k < d->Count(); ++k) {
            const LvItem& it = d->items[static_cast<size_t>(k)];
            // A search by data takes precedence over one by text, and text is compared in column 0
            // alone. The search runs from behind wParam to the last row.
            if (f->flags & LVFI_PARAM) {
                if (it.param == f->lParam) return k;
            } else if (f->flags & (LVFI_STRING | LVFI_PARTIAL)) {
                std::string s = f->psz ? f->psz : "";
                if ((f->flags & LVFI_PARTIAL) ? StartsWithNoCase(it.texts[0], s)
                                              : CompareItemText(it.texts[0], s) == 0)
                    return k;
            }
        }
        return -1;
    }
    case LVM_INSERTCOLUMNA: {
        auto* c = reinterpret_cast<const LVCOLUMN*>(lp);
        if (!c) return -1;
        LvColumn col;
        if (c->mask & LVCF_TEXT && c->pszText) col.text = c->pszText;
        if (c->mask & LVCF_WIDTH) col.width = c->cx;
        if (c->mask & LVCF_FMT) col.fmt = c->fmt;
        int at = std::clamp(i, 0, static_cast<int>(d->columns.size()));
        // A column given no subitem number takes the position it was inserted at.
        col.subItem = (c->mask & LVCF_SUBITEM) ? c->iSubItem : at;
        d->columns.insert(d->columns.begin() + at, col);
        return at;
    }
    case LVM_DELETECOLUMN:
        if (i < 0 || i >= static_cast<int>(d->columns.size())) return FALSE;
        d->columns.erase(d->columns.begin() + i);
        return TRUE;
    case LVM_GETCOLUMNA: {
        auto* c = reinterpret_cast<LVCOLUMN*>(lp);
        if (!c || i < 0 || i >= static_cast<int>(d->columns.size())) return FALSE;
        const LvColumn& col = d->columns[static_cast<size_t>(i)];
        if (c->mask & LVCF_TEXT && c->pszText) lstrcpynA(c->pszText, col.text.c_str(), c->cchTextMax);
        if (c->mask & LVCF_WIDTH) c->cx = col.width;
        if (c->mask & LVCF_FMT) c->fmt = col.fmt;
        if (c->mask & LVCF_SUBITEM) c->iSubItem = col.subItem;
        return TRUE;
    }
    case LVM_SETCOLUMNA: {
        auto* c = reinterpret_cast<const LVCOLUMN*>(lp);
        if (!c || i < 0 || i >= static_cast<int>(d->columns.size())) return FALSE;
        LvColumn& col = d->columns[static_cast<size_t>(i)];
        if (c->mask & LVCF_TEXT) col.text = c->pszText ? c->pszText : "";
        if (c->mask & LVCF_WIDTH) col.width = c->cx;
        if (c->mask & LVCF_FMT) col.fmt = c->fmt;
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        return (i >= 0 && i < static_cast<int>(d->columns.size())) ? d->columns[static_cast<size_t>(i)].width
                                                                   : 0;
    case LVM_SETCOLUMNWIDTH: {
        if (i < 0 || i >= static_cast<int>(d->columns.size())) return FALSE;
        // The width sits in the low word. The cast to short brings back LVSCW_AUTOSIZE and
        // LVSCW_AUTOSIZE_USEHEADER, which are negative and would otherwise read as 65535 and
        // 65534.
        int width = static_cast<short>(LOWORD(lp));
        LOGFONT lf{};
        FontOf(w->font, lf);
        // Autosizing takes the widest text of the column, and on request its heading, plus 12:
        // texts of 40 and 55 give 67. A column without texts or heading to measure gets 12.
        if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
            int best = 0;
            for (auto& it : d->items) {
                size_t sub = static_cast<size_t>(i);
                if (sub < it.texts.size()) best = std::max(best, TextWidth(lf, it.texts[sub]));
            }
            if (width == LVSCW_AUTOSIZE_USEHEADER)
                best = std::max(best, TextWidth(lf, d->columns[static_cast<size_t>(i)].text));
            width = best + 12;
        }
        d->columns[static_cast<size_t>(i)].width = width;
        return TRUE;
    }
    case LVM_GETSTRINGWIDTHA: {
        LOGFONT lf{};
        FontOf(w->font, lf);
        // The bare width of the text, without the 12 that autosizing adds.
        return TextWidth(lf, TextArg(lp));
    }
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        // The struct is question and answer in one: left holds the LVIR_ code on entry and is read
        // before the rectangle is written over it.
        if (!r || !d->Valid(i)) return FALSE;
        *r = ItemRect(w, d, i, r->left);
        return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        if (!r || !d->Valid(i)) return FALSE;
        // On entry top holds the subitem and left the area wanted. Both are needed before *r is
        // overwritten.
        int sub = r->top;
        RECT b = ItemRect(w, d, i, LVIR_BOUNDS);
        // For column 0, LVIR_BOUNDS means the whole row; any other area gives the label.
        if (sub == 0) {
            *r = ItemRect(w, d, i, r->left == LVIR_BOUNDS ? LVIR_BOUNDS : LVIR_LABEL);
            return TRUE;
        }
        // The left edge is the sum of the widths before it: columns of 50, 80 and 60 put subitem 2
        // at 130 to 190. A subitem past the last column gets no width at the right end.
        int x = 0;
        for (int k = 0; k < sub && k < static_cast<int>(d->columns.size()); ++k)
            x += d->columns[static_cast<size_t>(k)].width;
        int cw = sub < static_cast<int>(d->columns.size()) ? d->columns[static_cast<size_t>(sub)].width : 0;
        *r = RECT{x, b.top, x + cw, b.bottom};
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lp);
        if (!info) return -1;
        // Filled in as a miss first, so the struct holds a full answer when no row is found.
        info->flags = LVHT_NOWHERE;
        info->iItem = -1;
        info->iSubItem = 0;
        for (int k = 0; k < d->Count(); ++k) {
            CRect b = ItemRect(w, d, k, LVIR_BOUNDS);
            if (b.PtInRect(info->pt)) {
                // Whatever lies left of the icon's right edge counts as icon, the check box area
                // included; the rest of the row counts as label.
                info->flags =
                    ItemRect(w, d, k, LVIR_ICON).right > info->pt.x ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
                info->iItem = k;
                return k;
            }
        }
        return -1;
    }
    case LVM_ENSUREVISIBLE:
        // There is no scrolling here, so the answer says only whether the row exists.
        return d->Valid(i);
    case LVM_SORTITEMS: {
        auto cmp = reinterpret_cast<PFNLVCOMPARE>(lp);
        if (!cmp) return FALSE;
        LPARAM data = static_cast<LPARAM>(wp);
        // The rows stay where they are while the callback runs (it may look rows up by their data),
        // as the system sorts its row pointers; the new order is applied afterwards.
        std::vector<size_t> order(d->items.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        // A stable sort, so rows the callback calls equal keep their order. The callback gets the
        // two rows' lParam values and the caller's own value, not row indexes.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return cmp(d->items[a].param, d->items[b].param, data) < 0;
        });
        std::vector<LvItem> sorted;
        // Whole rows are moved, so selection, check and indent travel with their texts.
        for (size_t k : order) sorted.push_back(std::move(d->items[k]));
        d->items = std::move(sorted);
        return TRUE;
    }
    case LVM_SETIMAGELIST:
        return d->images.Set(wp, lp);
    case LVM_GETIMAGELIST:
        return d->images.Get(wp);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = d->exStyle;
        // A mask of 0 replaces the whole style, while a mask of LVS_EX_CHECKBOXES touches that bit
        // alone.
        DWORD mask = wp ? static_cast<DWORD>(wp) : 0xFFFFFFFF;
        d->exStyle = (d->exStyle & ~mask) | (static_cast<DWORD>(lp) & mask);
        // Turning check boxes on marks the rows without a state image as unchecked. Rows that have
        // one keep it.
        if ((d->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
            for (auto& it : d->items)
                if (!(it.state & LVIS_STATEIMAGEMASK)) it.state |= INDEXTOSTATEIMAGEMASK(1);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return d->exStyle;
    case LVM_GETTEXTCOLOR:
        return d->text;
    case LVM_SETTEXTCOLOR:
        d->text = static_cast<COLORREF>(lp);
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return d->textBk;
    case LVM_SETTEXTBKCOLOR:
        d->textBk = static_cast<COLORREF>(lp);
        return TRUE;
    case LVM_GETBKCOLOR:
        return d->bk;
    case LVM_SETBKCOLOR:
        d->bk = static_cast<COLORREF>(lp);
        return TRUE;
    case LVM_EDITLABELA: {
        // One label is edited at a time. The old edit goes first, even when the new index turns
        // out not to exist.
        if (d->edit) {
            DestroyWindow(d->edit);
            d->edit = nullptr;
        }
        if (!d->Valid(i)) return 0;
        NMLVDISPINFO info{};
        info.item.iItem = i;
        info.item.mask = LVIF_TEXT | LVIF_PARAM;
        info.item.lParam = d->items[static_cast<size_t>(i)].param;
        info.item.pszText = d->items[static_cast<size_t>(i)].texts[0].data();
        // A nonzero answer from the parent refuses the edit, and the caller gets 0 as for a row
        // that does not exist.
        if (NotifyParent(h, info.hdr, LVN_BEGINLABELEDITA)) return 0;
        RECT r = ItemRect(w, d, i, LVIR_LABEL);
        // The edit covers the label and starts with its text. This case writes nothing back: the
        // row keeps its text until a message sets it.
        d->edit =
            CreateWindowImpl(0, "Edit", d->items[static_cast<size_t>(i)].texts[0].c_str(),
                             WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r, h, 1, nullptr, nullptr);
        SetFocus(d->edit);
        return reinterpret_cast<LRESULT>(d->edit);
    }
    case LVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(d->edit);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        // A click selects the item under it alone, or clears the selection on empty space.
        SetFocus(h);
        LVHITTESTINFO info{};
        info.pt = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        int hit = static_cast<int>(ListViewProc(h, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
        // On a miss hit is -1, which no row equals, so each row loses its selection. The focus
        // stays with the row that had it.
        for (int k = 0; k < d->Count(); ++k)
            if (k != hit) LvSetState(h, d, k, 0, LVIS_SELECTED);
        if (hit >= 0) LvSetAllStates(h, d, hit, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Sent after the states have changed, and also for a click on empty space, where iItem is
        // -1.
        NMITEMACTIVATE nm{};
        nm.iItem = hit;
        nm.ptAction = info.pt;
        NotifyParent(h, nm.hdr, msg == WM_LBUTTONDOWN ? NM_CLICK : NM_RCLICK);
        return 0;
    }
    default:
        return DefaultProc(h, msg, wp, lp);
    }
}

// ---- Tree view ----
struct TreeNode {
    std::string text;
    int image = 0, selImage = 0;
    LPARAM param = 0;
    UINT state = 0;
    // What the program says about children. It is answered only while kids is empty, so an item
    // can be announced as having children before they are inserted.
    int children = 0;
    // Top-level items point to TreeData::root, so each inserted node has a parent; the root alone
    // has none.
    TreeNode* parent = nullptr;
    // Held through pointers, so a node keeps its address when siblings are inserted, removed or
    // sorted. The item handles are those addresses and depend on it.
    std::vector<std::unique_ptr<TreeNode>> kids;
};

struct TreeData : ControlData {
    // A hidden node that owns the top-level items. Its address is not given out as a handle.
    TreeNode root;
    // Points into the tree without owning. TVM_DELETEITEM clears it when the item or one above it
    // goes.
    TreeNode* selected = nullptr;
    ImageListSlots images;
};

HTREEITEM Handle(TreeNode* n) {
    return reinterpret_cast<HTREEITEM>(n);
}
// Null and TVI_ROOT both name the hidden root. Any other handle is taken as a node's address, so
// it must come from this tree and its item must still exist.
TreeNode* Node(TreeData* d, HTREEITEM h) {
    if (!h || h == TVI_ROOT) return &d->root;
    return reinterpret_cast<TreeNode*>(h);
}

// True for scope itself and for whatever lies below it. TVM_DELETEITEM asks this to learn whether
// the selection goes with the deleted item.
bool Contains(TreeNode* scope, TreeNode* n) {
    if (scope == n) return true;
    for (auto& k : scope->kids)
        if (Contains(k.get(), n)) return true;
    return false;
}

// Goes through the children before the item itself, and runs before anything is freed, so the
// parent can still read the items while it releases what their lParam refers to.
void TreeNotifyDelete(HWND h, TreeNode* n) {
    for (auto& k : n->kids)
        TreeNotifyDelete(h, k.get());
    NMTREEVIEW nm{};
    nm.itemOld.hItem = Handle(n);
    nm.itemOld.lParam = n->param;
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    NotifyParent(h, nm.hdr, TVN_DELETEITEMA);
}

// Counts what lies below n and not n itself, so for the hidden root it gives the number of items
// in the tree.
UINT CountNodes(TreeNode* n) {
    UINT c = 0;
    for (auto& k : n->kids)
        c += 1 + CountNodes(k.get());
    return c;
}

// A null n takes the selection away. Choosing what is already selected succeeds without a
// notification. A nonzero answer to TVN_SELCHANGING leaves everything as it was and makes the
// result false.
bool TreeSelect(HWND h, TreeData* d, TreeNode* n, UINT action) {
    if (n == d->selected) return true;
    NMTREEVIEW nm{};
    nm.action = action;
    nm.itemOld.hItem = Handle(d->selected);
    nm.itemOld.lParam = d->selected ? d->selected->param : 0;
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    nm.itemNew.hItem = Handle(n);
    nm.itemNew.lParam = n ? n->param : 0;
    nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
    if (NotifyParent(h, nm.hdr, TVN_SELCHANGINGA)) return false;
    // The TVIS_SELECTED bit and d->selected have to change together, since readers of an item's
    // state see the bit and TVGN_CARET answers the pointer.
    if (d->selected) d->selected->state &= ~static_cast<UINT>(TVIS_SELECTED);
    d->selected = n;
    if (n) n->state |= TVIS_SELECTED;
    NotifyParent(h, nm.hdr, TVN_SELCHANGEDA);
    return true;
}

// Selection and deletion tell the parent. Inserting, changing, expanding and sorting items do not.
LRESULT TreeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = WindowOf(h);
    if (!w->data) w->data = std::make_unique<TreeData>();
    auto* d = static_cast<TreeData*>(w->data.get());
    switch (msg) {
    case TVM_INSERTITEMA: {
        auto* ins = reinterpret_cast<const TVINSERTSTRUCT*>(lp);
        if (!ins) return 0;
        TreeNode* parent = Node(d, ins->hParent);
        auto n = std::make_unique<TreeNode>();
        const TVITEM& it = ins->item;
        if (it.mask & TVIF_TEXT && it.pszText) n->text = it.pszText;
        if (it.mask & TVIF_IMAGE) n->image = it.iImage;
        if (it.mask & TVIF_SELECTEDIMAGE) n->selImage = it.iSelectedImage;
        if (it.mask & TVIF_PARAM) n->param = it.lParam;
        if (it.mask & TVIF_STATE) n->state = it.state & it.stateMask;
        if (it.mask & TVIF_CHILDREN) n->children = it.cChildren;
        // As in the list view, an item starts unchecked unless it brings a state image. The style
        // is looked at when the item is inserted.
        if ((w->style & TVS_CHECKBOXES) && !(n->state & TVIS_STATEIMAGEMASK))
            n->state |= INDEXTOSTATEIMAGEMASK(1);
        n->parent = parent;
        auto& kids = parent->kids;
        size_t at = kids.size();
        if (ins->hInsertAfter == TVI_FIRST)
            at = 0;
        else if (ins->hInsertAfter == TVI_SORT) {
            // Finds the place among siblings that are already in order and does not sort them.
            // Equal texts go behind those present.
            at = 0;
            while (at < kids.size() && CompareItemText(kids[at]->text, n->text) <= 0)
                ++at;
        } else {
            // After the item named; TVI_LAST, or an item that is no child here, names the end.
            for (size_t k = 0; k < kids.size(); ++k)
                if (Handle(kids[k].get()) == ins->hInsertAfter) at = k + 1;
        }
        // Taken before the move, which leaves n empty; the node itself stays at this address.
        TreeNode* raw = n.get();
        kids.insert(kids.begin() + static_cast<long>(at), std::move(n));
        return reinterpret_cast<LRESULT>(Handle(raw));
    }
    case TVM_DELETEITEM: {
        TreeNode* n = Node(d, reinterpret_cast<HTREEITEM>(lp));
        // Deleting the root empties the tree and keeps the root. The selection goes without a
        // TVN_SELCHANGED.
        if (n == &d->root) {
            for (auto& k : d->root.kids)
                TreeNotifyDelete(h, k.get());
            d->root.kids.clear();
            d->selected = nullptr;
            return TRUE;
        }
        // Has to come before the erase: Contains walks nodes that must still exist, and a pointer
        // left behind would name a freed one. The parent is not told of the lost selection
        // separately.
        if (d->selected && Contains(n, d->selected)) d->selected = nullptr;
        TreeNotifyDelete(h, n);
        // Erasing the node's own pointer from its parent's list frees it and everything below it.
        auto& kids = n->parent->kids;
        kids.erase(std::remove_if(kids.begin(), kids.end(), [&](auto& k) { return k.get() == n; }),
                   kids.end());
        return TRUE;
    }
    case TVM_GETCOUNT:
        return CountNodes(&d->root);
    case TVM_GETNEXTITEM: {
        TreeNode* n = reinterpret_cast<TreeNode*>(lp);
        switch (wp) {
        case TVGN_ROOT:
        case TVGN_FIRSTVISIBLE:
            return d->root.kids.empty() ? 0 : reinterpret_cast<LRESULT>(d->root.kids[0].get());
        case TVGN_CARET:
            return reinterpret_cast<LRESULT>(d->selected);
        case TVGN_CHILD: {
            // Without an item, the first child is the first top-level item.
            TreeNode* p = n ? n : &d->root;
            return p->kids.empty() ? 0 : reinterpret_cast<LRESULT>(p->kids[0].get());
        }
        case TVGN_PARENT:
            // A top-level item answers 0, because its parent is the hidden root.
            return (n && n->parent != &d->root) ? reinterpret_cast<LRESULT>(n->parent) : 0;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            if (!n) return 0;
            auto& kids = n->parent->kids;
            // A sibling step is a search through the parent's children. TVGN_NEXT on the last one
            // reaches end() and answers 0; TVGN_PREVIOUS has to stop at the first before stepping
            // back.
            auto at = std::find_if(kids.begin(), kids.end(), [&](const auto& k) { return k.get() == n; });
            if (wp == TVGN_NEXT)
                ++at;
            else if (at == kids.begin())
                return 0;
            else
                --at;
            return at != kids.end() ? reinterpret_cast<LRESULT>(at->get()) : 0;
        }
        default:
            return 0;
        }
    }
    case TVM_SELECTITEM:
        // Only the caret is kept as a selection. Other codes answer TRUE and change nothing.
        if (wp == TVGN_CARET) return TreeSelect(h, d, reinterpret_cast<TreeNode*>(lp), TVC_UNKNOWN);
        return TRUE;
    case TVM_EXPAND: {
        TreeNode* n = reinterpret_cast<TreeNode*>(lp);
        if (!n) return FALSE;
        // The action is in the two low bits; modifiers above them, such as TVE_COLLAPSERESET, are
        // cut off. An item already expanded collapses on TVE_TOGGLE.
        UINT code = static_cast<UINT>(wp) & 3;
        bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !(n->state & TVIS_EXPANDED));
        if (expand)
            n->state |= TVIS_EXPANDED;
        else
            n->state &= ~static_cast<UINT>(TVIS_EXPANDED);
        return TRUE;
    }
    case TVM_GETITEMA: {
        auto* it = reinterpret_cast<TVITEM*>(lp);
        if (!it || !it->hItem) return FALSE;
        TreeNode* n = reinterpret_cast<TreeNode*>(it->hItem);
        if (it->mask & TVIF_TEXT && it->pszText) lstrcpynA(it->pszText, n->text.c_str(), it->cchTextMax);
        if (it->mask & TVIF_IMAGE) it->iImage = n->image;
        if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->selImage;
        if (it->mask & TVIF_PARAM) it->lParam = n->param;
        if (it->mask & TVIF_STATE) it->state = n->state & it->stateMask;
        // Children that exist answer 1, whatever the program said. An item without any answers
        // what was set for it.
        if (it->mask & TVIF_CHILDREN) it->cChildren = n->kids.empty() ? n->children : 1;
        return TRUE;
    }
    case TVM_SETITEMA: {
        auto* it = reinterpret_cast<const TVITEM*>(lp);
        if (!it || !it->hItem) return FALSE;
        TreeNode* n = reinterpret_cast<TreeNode*>(it->hItem);
        if (it->mask & TVIF_TEXT) n->text = it->pszText ? it->pszText : "";
        if (it->mask & TVIF_IMAGE) n->image = it->iImage;
        if (it->mask & TVIF_SELECTEDIMAGE) n->selImage = it->iSelectedImage;
        if (it->mask & TVIF_PARAM) n->param = it->lParam;
        if (it->mask & TVIF_STATE) n->state = (n->state & ~it->stateMask) | (it->state & it->stateMask);
        if (it->mask & TVIF_CHILDREN) n->children = it->cChildren;
        return TRUE;
    }
    case TVM_SORTCHILDREN: {
        // Sorts the direct children and leaves deeper levels alone. The nodes stay where they are
        // in memory and only their pointers move, so handles remain good.
        TreeNode* n = Node(d, reinterpret_cast<HTREEITEM>(lp));
        std::stable_sort(n->kids.begin(), n->kids.end(),
                         [](auto& a, auto& b) { return CompareItemText(a->text, b->text) < 0; });
        return TRUE;
    }
    case TVM_ENSUREVISIBLE:
        return TRUE;
    case TVM_SETIMAGELIST:
        return d->images.Set(wp, lp);
    case TVM_GETIMAGELIST:
        return d->images.Get(wp);
    default:
        return DefaultProc(h, msg, wp, lp);
    }
}

// ---- Up-down ----
struct SpinData : ControlData {
    // The range may run downwards, as these defaults do from 100 to 0, so lower is not always the
    // smaller number.
    int lower = 100, upper = 0, pos = 0;
    // The window beside the control that shows the position. It is not owned.
    HWND buddy = nullptr;
};

// A comma goes behind a digit when a multiple of three digits is left: 1234567 becomes 1,234,567.
// start skips the minus sign, or -123456 would become -,123,456.
std::string FormatBuddy(int v, bool thousands) {
    std::string s = std::to_string(v), out;
    if (!thousands) return s;
    size_t start = (s[0] == '-') ? 1 : 0;
    for (size_t k = 0; k < s.size(); ++k) {
        out += s[k];
        size_t left = s.size() - k - 1;
        if (k >= start && left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

// Without UDS_SETBUDDYINT the buddy's text is left to the program.
void SpinUpdateBuddy(Window* w, SpinData* d) {
    if (d->buddy && (w->style & UDS_SETBUDDYINT))
        SetWindowTextA(d->buddy, FormatBuddy(d->pos, !(w->style & UDS_NOTHOUSANDS)).c_str());
}

// std::clamp needs its bounds in order, so they are sorted first; a range of 100 to 0 clamps 120
// to 100.
int SpinClamp(SpinData* d, int v) {
    int lo = std::min(d->lower, d->upper), hi = std::max(d->lower, d->upper);
    return std::clamp(v, lo, hi);
}

LRESULT SpinProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = WindowOf(h);
    if (!w->data) {
        auto sd = std::make_unique<SpinData>();
        // With UDS_AUTOBUDDY the buddy is the window just before this one at the time of the first
        // message, so it has to be created before the up-down control.
        if ((w->style & UDS_AUTOBUDDY) && w->parent) sd->buddy = GetWindow(h, GW_HWNDPREV);
        w->data = std::move(sd);
    }
    auto* d = static_cast<SpinData*>(w->data.get());
    switch (msg) {
    case WM_CREATE:
        return 0;
    case UDM_SETRANGE:
        // The upper limit is in the low word and the lower in the high word, the reverse of
        // PBM_SETRANGE. The casts to short let negative limits through. A position outside the new
        // range stays until it is next set.
        d->upper = static_cast<short>(LOWORD(lp));
        d->lower = static_cast<short>(HIWORD(lp));
        return 0;
    case UDM_SETRANGE32:
        d->lower = static_cast<int>(wp);
        d->upper = static_cast<int>(lp);
        return 0;
    case UDM_GETRANGE:
        return MAKELRESULT(d->upper, d->lower);
    case UDM_GETRANGE32:
        if (wp) *reinterpret_cast<int*>(wp) = d->lower;
        if (lp) *reinterpret_cast<int*>(lp) = d->upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        int old = d->pos;
        // UDM_SETPOS carries 16 signed bits, so 40000 arrives as -25536; larger values need
        // UDM_SETPOS32. The clamped position is stored before the buddy is written, and the answer
        // is the one before.
        d->pos = SpinClamp(d, msg == UDM_SETPOS ? static_cast<short>(LOWORD(lp)) : static_cast<int>(lp));
        SpinUpdateBuddy(w, d);
        return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        bool error = false;
        // The user may have typed into the buddy, so its text is read first. Commas go, which
        // turns 1,234 into 1234. An empty text, characters left over after the number or a value
        // outside the range count as an error and leave the last position in force.
        if (d->buddy && (w->style & UDS_SETBUDDYINT)) {
            std::string digits = WindowText(d->buddy);
            std::erase(digits, ',');
            char* end = nullptr;
            long v = std::strtol(digits.c_str(), &end, 10);
            if (digits.empty() || *end || SpinClamp(d, static_cast<int>(v)) != v)
                error = true;
            else
                d->pos = static_cast<int>(v);
        }
        if (msg == UDM_GETPOS32) {
            if (lp) *reinterpret_cast<BOOL*>(lp) = error;
            return d->pos;
        }
        // The position is in the low word and the error flag in the high word, so a caller after
        // the number alone has to take the low word.
        return MAKELRESULT(d->pos, error ? 1 : 0);
    }
    case UDM_SETBUDDY: {
        HWND old = d->buddy;
        d->buddy = reinterpret_cast<HWND>(wp);
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(d->buddy);
    default:
        return DefaultProc(h, msg, wp, lp);
    }
}

// ---- Progress ----
// ---- Status bar: the texts of its panes ----
struct StatusBarData : ControlData {
    std::vector<std::string> panes;
};

LRESULT StatusBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = WindowOf(h);
    if (!w->data) w->data = std::make_unique<StatusBarData>();
    auto* d = static_cast<StatusBarData*>(w->data.get());
    // The low byte of wParam is the pane; the high byte the drawing kind, which has no meaning here.
    const size_t pane = static_cast<size_t>(wp & 0xFF);
    const std::string empty;
    // A pane not set yet reads as empty text and is no error. The reference must not be used after
    // the resize below, which can move the strings.
    const std::string& text = pane < d->panes.size() ? d->panes[pane] : empty;
    switch (msg) {
    case SB_SETTEXTA:
        // Panes come into being when first set, and the ones skipped over are empty.
        if (pane >= d->panes.size()) d->panes.resize(pane + 1);
        d->panes[pane] = lp ? reinterpret_cast<const char*>(lp) : "";
        return TRUE;
    case SB_GETTEXTA:
        if (lp) std::strcpy(reinterpret_cast<char*>(lp), text.c_str());
        return static_cast<LRESULT>(text.size());
    case SB_GETTEXTLENGTHA:
        return static_cast<LRESULT>(text.size());
    default:
        return DefaultProc(h, msg, wp, lp);
    }
}

struct ProgressData : ControlData {
    int lower = 0, upper = 100, pos = 0, step = 10;
};

LRESULT ProgressProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = WindowOf(h);
    if (!w->data) w->data = std::make_unique<ProgressData>();
    auto* d = static_cast<ProgressData*>(w->data.get());
    // The inner max keeps the bounds in order, as std::clamp requires. If upper lies below lower,
    // each value becomes lower.
    auto clamp = [&](int v) { return std::clamp(v, d->lower, std::max(d->lower, d->upper)); };
    // Read before the message is handled: the messages that move the position answer where it was.
    int old = d->pos;
    switch (msg) {
    case PBM_SETRANGE: {
        LRESULT r = MAKELRESULT(d->lower, d->upper);
        // The words are unsigned, so this range runs within 0 to 65535; negative or larger limits
        // need PBM_SETRANGE32. The position is not moved into the new range.
        d->lower = LOWORD(lp);
        d->upper = HIWORD(lp);
        return r;
    }
    case PBM_SETRANGE32: {
        LRESULT r = MAKELRESULT(d->lower, d->upper);
        d->lower = static_cast<int>(wp);
        d->upper = static_cast<int>(lp);
        return r;
    }
    case PBM_GETRANGE: {
        // Laid out as the system's PBRANGE, with the low limit first and the high one behind it.
        struct Range {
            int lo, hi;
        };
        if (lp) *reinterpret_cast<Range*>(lp) = Range{d->lower, d->upper};
        // A nonzero wParam asks for the lower limit and zero for the upper.
        // CProgressCtrl::GetRange sends both.
        return wp ? d->lower : d->upper;
    }
    case PBM_SETPOS:
        d->pos = clamp(static_cast<int>(wp));
        return old;
    case PBM_DELTAPOS:
        d->pos = clamp(d->pos + static_cast<int>(wp));
        return old;
    case PBM_SETSTEP: {
        int s = d->step;
        d->step = static_cast<int>(wp);
        return s;
    }
    case PBM_STEPIT:
        d->pos += d->step;
        // A step past the end starts over and carries the rest along: in 0 to 100, a step of 10
        // from 95 gives 105 and then 5. Reaching 100 exactly stays at 100. Setting the position
        // stops at the limits instead.
        if (d->pos > d->upper) d->pos = d->lower + (d->pos - d->upper);
        return old;
    case PBM_GETPOS:
        return d->pos;
    default:
        return DefaultProc(h, msg, wp, lp);
    }
}

// ---- Animation ----
struct AnimateData : ControlData {
    AnimationState state;
};

LRESULT AnimateProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = WindowOf(h);
    if (!w->data) w->data = std::make_unique<AnimateData>();
    auto* d = static_cast<AnimateData*>(w->data.get());
    switch (msg) {
    case ACM_OPENA: {
        // Opening first drops whatever was open, so a null name is the way to close, and a
        // resource that is not found leaves the control closed.
        d->state = AnimationState{};
        if (!lp) return TRUE;
        auto name = reinterpret_cast<LPCSTR>(lp);
        // A small number in place of a pointer is a resource id. This has to be tested before the
        // name is read as text.
        if (IS_INTRESOURCE(name)) {
            UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
            // Without a module in wParam the resource is looked for in the application's resource
            // module.
            HINSTANCE inst = wp ? reinterpret_cast<HINSTANCE>(wp) : AfxGetResourceHandle();
            if (!FindResourceA(inst, name, "AVI")) return FALSE;
            d->state.resourceId = id;
        } else {
            // The name is stored as given; unlike a resource, the file is not looked for here.
            d->state.file = name;
        }
        d->state.open = true;
        if (w->style & ACS_AUTOPLAY) d->state.playing = true;
        return TRUE;
    }
    case ACM_PLAY:
        if (!d->state.open) return FALSE;
        d->state.playing = true;
        // First and last frame come in 16 bits each, so a last frame of -1 arrives as 65535.
        d->state.from = LOWORD(lp);
        d->state.to = HIWORD(lp);
        d->state.repeat = static_cast<UINT>(wp);
        return TRUE;
    case ACM_STOP:
        // What is open stays open with its frame range, so ACM_PLAY can start it again.
        d->state.playing = false;
        return TRUE;
    default:
        return DefaultProc(h, msg, wp, lp);
    }
}

} // namespace

// The last argument of each call makes the wrapper object for the class. Casts such as the one to
// CEdit in CListCtrl::EditLabel count on the type made here, so a factory must not be changed to a
// base class.
void RegisterControlClasses() {
    RegisterClassProc("Edit", &EditProc, [] { return static_cast<CWnd*>(new CEdit); });
    RegisterClassProc("Button", &ButtonProc, [] { return static_cast<CWnd*>(new CButton); });
    RegisterClassProc("Static", &StaticProc, [] { return static_cast<CWnd*>(new CStatic); });
    RegisterClassProc("ComboBox", &ComboProc, [] { return static_cast<CWnd*>(new CComboBox); });
    // The most derived list box wrapper, so that casts to CListBox and CCheckListBox both hold.
    RegisterClassProc("ListBox", &ListBoxProc, [] { return static_cast<CWnd*>(new CCheckListBox); });
    RegisterClassProc("SysListView32", &ListViewProc, [] { return static_cast<CWnd*>(new CListCtrl); });
    RegisterClassProc("SysTreeView32", &TreeProc, [] { return static_cast<CWnd*>(new CTreeCtrl); });
    RegisterClassProc("msctls_updown32", &SpinProc, [] { return static_cast<CWnd*>(new CSpinButtonCtrl); });
    RegisterClassProc("msctls_progress32", &ProgressProc,
                      [] { return static_cast<CWnd*>(new CProgressCtrl); });
    RegisterClassProc("SysAnimate32", &AnimateProc, [] { return static_cast<CWnd*>(new CAnimateCtrl); });
    RegisterClassProc(STATUSCLASSNAME, &StatusBarProc, [] { return static_cast<CWnd*>(new CStatusBar); });
}

// Gives a copy, which later messages do not change. Where DataOf finds no animation data, the
// answer is the same default state a closed control has.
AnimationState AnimationOf(HWND animation) {
    auto* d = DataOf<AnimateData>(animation);
    return d ? d->state : AnimationState{};
}

HANDLE ImageOf(HWND control) {
    // Static controls and buttons keep their image in different data types, so each is tried in
    // turn. This relies on DataOf answering null for data of another type.
    if (auto* s = DataOf<StaticData>(control)) return s->image;
    if (auto* b = DataOf<ButtonData>(control)) return b->image;
    return nullptr;
}

std::string ListItemText(HWND list, int index) {
    Window* w = WindowOf(list);
    // List box and combo box use different message numbers for the same question, so the class
    // decides; anything that is no list box is asked as a combo box.
    const bool listBox = w && w->cls == "listbox";
    const LRESULT length =
        SendMessageA(list, listBox ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // No item answers an error length and copies nothing; an item's terminator goes to the
    // string's own.
    std::string text(static_cast<size_t>(std::max<LRESULT>(length, 0)), '\0');
    SendMessageA(list, listBox ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    return text;
}

} // namespace platform

using namespace platform;

namespace {
// The whole text of an item however long, as the class library gives it: the buffer, cleared each
// time, grows until the text leaves room in it. `read` copies the text and answers its length.
template <class Read> CString WholeText(Read read) {
    std::string buf(256, '\0');
    for (;;) {
        const int n = read(buf.data(), static_cast<int>(buf.size()));
        // An answer of size - 1 fills the buffer and may be a cut text, so only a shorter one ends
        // the loop. Up to 254 characters fit the first 256 bytes; 255 make it try again with 512.
        if (n < static_cast<int>(buf.size()) - 1) return CString(buf.c_str(), n);
        buf.assign(buf.size() * 2, '\0');
    }
}
} // namespace

// The initial size and growth step are not used, as the vector grows by itself. The list starts
// without images.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
    auto o = std::make_unique<ImageListObject>();
    o->cx = cx;
    o->cy = cy;
    o->flags = flags;
    static HandleCounter handles{HandleKind::imageList};
    // Taken before the handle is drawn and held until the list is stored under it.
    std::lock_guard<std::mutex> g(g_imageLock);
    auto h = reinterpret_cast<HIMAGELIST>(handles.Next());
    ImageLists()[h] = std::move(o);
    return h;
}

// Frees the list. A view that still holds the handle finds no list afterwards and counts its icons
// as having no size.
BOOL ImageList_Destroy(HIMAGELIST list) {
    std::lock_guard<std::mutex> g(g_imageLock);
    return ImageLists().erase(list) ? TRUE : FALSE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP) {
    auto* o = ImageListOf(list);
    if (!o || !image) return -1;
    SIZE s{0, 0};
    // If the size cannot be read it stays 0 by 0, and the bitmap counts as one image.
    BitmapSize(image, s);
    // A strip of several images adds one image per width.
    int n = (o->cx > 0 && s.cx >= o->cx) ? static_cast<int>(s.cx / o->cx) : 1;
    // The answer is the index of the first image added. With a list width of 16, a strip 64 wide
    // adds four images and one 70 wide adds four as well.
    int first = static_cast<int>(o->images.size());
    for (int k = 0; k < n; ++k)
        o->images.push_back("bitmap");
    return first;
}

// The mask colour has nothing to act on, since no pixels are kept.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF) {
    return ImageList_Add(list, image, nullptr);
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    auto* o = ImageListOf(list);
    if (!o || !icon) return -1;
    // Only this text goes into the list, so the list does not need the icon afterwards.
    std::string origin = IconOrigin(icon);
    // -1 appends; an existing index is replaced in place, and the indexes of the other images do
    // not change.
    if (index == -1) {
        o->images.push_back(origin);
        return static_cast<int>(o->images.size()) - 1;
    }
    if (index < 0 || index >= static_cast<int>(o->images.size())) return -1;
    o->images[static_cast<size_t>(index)] = origin;
    return index;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    auto* o = ImageListOf(list);
    return o ? static_cast<int>(o->images.size()) : 0;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    auto* o = ImageListOf(list);
    if (!o) return FALSE;
    // -1 removes all images. Removing a single one moves the later images down by one, so indexes
    // stored in items then name other images.
    if (index == -1) {
        o->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(o->images.size())) return FALSE;
    o->images.erase(o->images.begin() + index);
    return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
    auto* o = ImageListOf(list);
    if (!o || index < 0 || index >= static_cast<int>(o->images.size())) return nullptr;
    // Each call makes a new icon of the list's size, whose origin names the image:
    // "imagelist:bitmap" for one that came from a bitmap.
    return NewIcon(o->cx, o->cy, "imagelist:" + o->images[static_cast<size_t>(index)]);
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int, int, UINT style) {
    auto* o = ImageListOf(list);
    if (!o || index < 0 || index >= static_cast<int>(o->images.size())) return FALSE;
    // Drawing leaves a record of index and style, without the position. A DC that has no record
    // still gets TRUE.
    if (auto* r = DcRecordOf(dc)) r->images.push_back({index, style});
    return TRUE;
}

// Either pointer may be null. For an unknown list neither is written, so callers set their
// variables beforehand.
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    auto* o = ImageListOf(list);
    if (!o) return FALSE;
    if (cx) *cx = o->cx;
    if (cy) *cy = o->cy;
    return TRUE;
}

// ---- wrappers ----

static RECT R(const RECT& r) {
    return r;
}

// Here and in the Create methods below WS_CHILD is added for the caller, and the class name
// selects the procedure set up by RegisterControlClasses.
BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, "Edit", "", style | WS_CHILD, R(rect), parent, id);
}
// A start of -1 survives the unsigned WPARAM because EditProc casts it back to int. The last
// parameter, about scrolling, is not used.
void CEdit::SetSel(int start, int end, BOOL) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
}
// Goes through pointers and so gets positions of any size, unlike the packed overload below, which
// holds 16 bits of each.
void CEdit::GetSel(int& start, int& end) const {
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}
DWORD CEdit::GetSel() const {
    return static_cast<DWORD>(SendMessage(EM_GETSEL));
}
// canUndo travels in wParam, which EditProc does not read.
void CEdit::ReplaceSel(LPCTSTR text, BOOL canUndo) {
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
}
void CEdit::LimitText(int max) {
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(max));
}
UINT CEdit::GetLimitText() const {
    return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT));
}
BOOL CEdit::SetReadOnly(BOOL readOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly));
}
BOOL CEdit::GetModify() const {
    return static_cast<BOOL>(SendMessage(EM_GETMODIFY));
}
void CEdit::SetModify(BOOL modified) {
    SendMessage(EM_SETMODIFY, modified);
}
int CEdit::GetLineCount() const {
    return static_cast<int>(SendMessage(EM_GETLINECOUNT));
}

BOOL CButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, "Button", caption, style | WS_CHILD, R(rect), parent, id);
}
int CButton::GetCheck() const {
    return static_cast<int>(SendMessage(BM_GETCHECK));
}
void CButton::SetCheck(int check) {
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}
UINT CButton::GetState() const {
    return static_cast<UINT>(SendMessage(BM_GETSTATE));
}
void CButton::SetState(BOOL highlight) {
    SendMessage(BM_SETSTATE, highlight);
}
// Read from the window's style and not by a message. SetButtonStyle writes the same low word.
UINT CButton::GetButtonStyle() const {
    return GetStyle() & 0xFFFF;
}
void CButton::SetButtonStyle(UINT style, BOOL redraw) {
    SendMessage(BM_SETSTYLE, style, redraw);
}
HICON CButton::SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
}
HICON CButton::GetIcon() const {
    return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON));
}
HBITMAP CButton::SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(
        SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
HBITMAP CButton::GetBitmap() const {
    return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP));
}

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, "Static", text, style | WS_CHILD, R(rect), parent, id);
}
HICON CStatic::SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
}
HICON CStatic::GetIcon() const {
    return reinterpret_cast<HICON>(SendMessage(STM_GETICON));
}
HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(
        SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
HBITMAP CStatic::GetBitmap() const {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, "ComboBox", "", style | WS_CHILD, R(rect), parent, id);
}
int CComboBox::GetCount() const {
    return static_cast<int>(SendMessage(CB_GETCOUNT));
}
int CComboBox::GetCurSel() const {
    return static_cast<int>(SendMessage(CB_GETCURSEL));
}
int CComboBox::SetCurSel(int index) {
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
}
// Answers where the item landed. With CBS_SORT that depends on the text, so item data has to be
// set with this index and not with the count.
int CComboBox::AddString(LPCTSTR text) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
int CComboBox::InsertString(int index, LPCTSTR text) {
    return static_cast<int>(
        SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::DeleteString(UINT index) {
    return static_cast<int>(SendMessage(CB_DELETESTRING, index));
}
void CComboBox::ResetContent() {
    SendMessage(CB_RESETCONTENT);
}
int CComboBox::FindString(int startAfter, LPCTSTR text) const {
    return static_cast<int>(
        SendMessage(CB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::FindStringExact(int startAfter, LPCTSTR text) const {
    return static_cast<int>(
        SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::SelectString(int startAfter, LPCTSTR text) {
    return static_cast<int>(
        SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
// The buffer must hold GetLBTextLen() + 1 characters, as no size goes with the message. The
// CString overload finds the size itself and gives an empty text for an index that does not exist.
int CComboBox::GetLBText(int index, LPTSTR buffer) const {
    return static_cast<int>(
        SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CComboBox::GetLBText(int index, CString& text) const {
    text = ListItemText(m_hWnd, index).c_str();
}
int CComboBox::GetLBTextLen(int index) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
}
// An index outside the list gives CB_ERR with all bits set, which cannot be told from a stored
// value of -1.
DWORD_PTR CComboBox::GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(
        SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
BOOL CComboBox::LimitText(int max) {
    return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(max)));
}
DWORD CComboBox::GetEditSel() const {
    return static_cast<DWORD>(SendMessage(CB_GETEDITSEL));
}
BOOL CComboBox::SetEditSel(int start, int end) {
    return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end)));
}
void CComboBox::ShowDropDown(BOOL show) {
    SendMessage(CB_SHOWDROPDOWN, show);
}
BOOL CComboBox::GetDroppedState() const {
    return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE));
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, "ListBox", "", style | WS_CHILD, R(rect), parent, id);
}
int CListBox::GetCount() const {
    return static_cast<int>(SendMessage(LB_GETCOUNT));
}
int CListBox::GetCurSel() const {
    return static_cast<int>(SendMessage(LB_GETCURSEL));
}
int CListBox::SetCurSel(int index) {
    return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index)));
}
int CListBox::GetSel(int index) const {
    return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(index)));
}
int CListBox::SetSel(int index, BOOL select) {
    return static_cast<int>(SendMessage(LB_SETSEL, select, index));
}
int CListBox::GetSelCount() const {
    return static_cast<int>(SendMessage(LB_GETSELCOUNT));
}
int CListBox::GetSelItems(int max, LPINT items) const {
    return static_cast<int>(
        SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(items)));
}
int CListBox::GetCaretIndex() const {
    return static_cast<int>(SendMessage(LB_GETCARETINDEX));
}
int CListBox::SetCaretIndex(int index, BOOL scroll) {
    return static_cast<int>(SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(index), scroll));
}
int CListBox::GetTopIndex() const {
    return static_cast<int>(SendMessage(LB_GETTOPINDEX));
}
int CListBox::SetTopIndex(int index) {
    return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index)));
}
int CListBox::AddString(LPCTSTR text) {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
int CListBox::InsertString(int index, LPCTSTR text) {
    return static_cast<int>(
        SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CListBox::DeleteString(UINT index) {
    return static_cast<int>(SendMessage(LB_DELETESTRING, index));
}
void CListBox::ResetContent() {
    SendMessage(LB_RESETCONTENT);
}
int CListBox::FindString(int startAfter, LPCTSTR text) const {
    return static_cast<int>(
        SendMessage(LB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CListBox::FindStringExact(int startAfter, LPCTSTR text) const {
    return static_cast<int>(
        SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CListBox::SelectString(int startAfter, LPCTSTR text) {
    return static_cast<int>(
        SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CListBox::GetText(int index, LPTSTR buffer) const {
    return static_cast<int>(
        SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CListBox::GetText(int index, CString& text) const {
    text = ListItemText(m_hWnd, index).c_str();
}
int CListBox::GetTextLen(int index) const {
    return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
}
DWORD_PTR CListBox::GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CListBox::SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(
        SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
// Packing keeps 16 bits of each end, so items above 65535 cannot be named this way.
int CListBox::SelItemRange(BOOL select, int first, int last) {
    return static_cast<int>(SendMessage(LB_SELITEMRANGE, select, MAKELPARAM(first, last)));
}
// Success is LB_OKAY, which is 0, so the answer is compared with LB_ERR; a plain cast to BOOL
// would turn success into FALSE.
BOOL CListBox::GetItemRect(int index, LPRECT rect) const {
    return SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)) != LB_ERR;
}
int CListBox::GetHorizontalExtent() const {
    return static_cast<int>(SendMessage(LB_GETHORIZONTALEXTENT));
}
void CListBox::SetHorizontalExtent(int extent) {
    SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent));
}

// Decides whether a click cycles through two states or, with BS_AUTO3STATE, three. It is kept
// beside the window style, whose bits have other meanings in a list box.
void CCheckListBox::SetCheckStyle(UINT style) {
    SendMessage(LBZ_SETCHECKSTYLE, style);
}
UINT CCheckListBox::GetCheckStyle() const {
    return static_cast<UINT>(SendMessage(LBZ_GETCHECKSTYLE));
}
// Stores the state as given and sends no CLBN_CHKCHANGE; that comes from the user's clicks and the
// space bar.
void CCheckListBox::SetCheck(int index, int check) {
    SendMessage(LBZ_SETCHECK, static_cast<WPARAM>(index), check);
}
int CCheckListBox::GetCheck(int index) const {
    return static_cast<int>(SendMessage(LBZ_GETCHECK, static_cast<WPARAM>(index)));
}
// Concerns one item and not the window. A disabled item ignores the mouse and the space bar, while
// SetCheck still changes it.
void CCheckListBox::Enable(int index, BOOL enabled) {
    SendMessage(LBZ_ENABLE, static_cast<WPARAM>(index), enabled);
}
BOOL CCheckListBox::IsEnabled(int index) const {
    return static_cast<BOOL>(SendMessage(LBZ_ISENABLED, static_cast<WPARAM>(index)));
}

// Keeps one wrapper per handle for the life of the process, so repeated calls give the same
// pointer. The handle is written each time because a caller may have detached it from the wrapper
// in between.
CImageList* CImageList::FromHandle(HIMAGELIST list) {
    static std::mutex lock;
    static auto* wrappers = new std::map<HIMAGELIST, std::unique_ptr<CImageList>>;
    if (!list) return nullptr;
    std::lock_guard<std::mutex> g(lock);
    auto& w = (*wrappers)[list];
    if (!w) w = std::make_unique<CImageList>();
    w->m_hImageList = list;
    return w.get();
}
BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    // A list already held is destroyed first; its handle would otherwise be lost.
    DeleteImageList();
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList != nullptr;
}
// The images are cx wide and as high as the bitmap: one of 64 by 16 with cx at 16 gives four. The
// local bitmap can go at the end because the list keeps no pixels.
BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
    CBitmap bm;
    if (!bm.LoadBitmap(bitmapId)) return FALSE;
    BITMAP info{};
    bm.GetBitmap(&info);
    // The list holds what the bitmap cuts into; it reserves no room ahead.
    if (!Create(cx, info.bmHeight, ILC_COLOR | ILC_MASK, 0, grow)) return FALSE;
    return Add(&bm, mask) >= 0;
}
BOOL CImageList::Attach(HIMAGELIST list) {
    if (!list) return FALSE;
    m_hImageList = list;
    return TRUE;
}
HIMAGELIST CImageList::Detach() {
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}
BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    // Detach empties the member before the list is destroyed, so a second call finds nothing and
    // answers FALSE.
    return ImageList_Destroy(Detach());
}
int CImageList::Add(CBitmap* image, CBitmap* mask) {
    return ImageList_Add(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr,
                         mask ? static_cast<HBITMAP>(*mask) : nullptr);
}
int CImageList::Add(CBitmap* image, COLORREF mask) {
    return ImageList_AddMasked(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr, mask);
}
// Works on the list directly, without a message. CLR_NONE comes back for an unknown list and also
// while no colour has been set.
COLORREF CImageList::SetBkColor(COLORREF color) {
    auto* o = ImageListOf(m_hImageList);
    if (!o) return CLR_NONE;
    COLORREF old = o->bk;
    o->bk = color;
    return old;
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, "SysListView32", "", style | WS_CHILD, R(rect), parent, id);
}
int CListCtrl::GetItemCount() const {
    return static_cast<int>(SendMessage(LVM_GETITEMCOUNT));
}
int CListCtrl::InsertItem(const LVITEM* item) {
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(item)));
}
int CListCtrl::InsertItem(int index, LPCTSTR text) {
    LVITEM it{};
    it.mask = LVIF_TEXT;
    it.iItem = index;
    // LVITEM serves for reading too, so its pointer is not const. The insertion only copies from
    // it.
    it.pszText = const_cast<LPSTR>(text);
    return InsertItem(&it);
}
int CListCtrl::InsertItem(int index, LPCTSTR text, int image) {
    LVITEM it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE;
    it.iItem = index;
    it.iImage = image;
    it.pszText = const_cast<LPSTR>(text);
    return InsertItem(&it);
}
BOOL CListCtrl::DeleteItem(int index) {
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index)));
}
BOOL CListCtrl::DeleteAllItems() {
    return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS));
}
BOOL CListCtrl::GetItem(LVITEM* item) const {
    return static_cast<BOOL>(SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL CListCtrl::SetItem(const LVITEM* item) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}
// mask decides which of the arguments count; the others are filled in but not read.
BOOL CListCtrl::SetItem(int index, int subItem, UINT mask, LPCTSTR text, int image, UINT state,
                        UINT stateMask, LPARAM lParam) {
    LVITEM it{};
    it.mask = mask;
    it.iItem = index;
    it.iSubItem = subItem;
    it.pszText = const_cast<LPSTR>(text);
    it.iImage = image;
    it.state = state;
    it.stateMask = stateMask;
    it.lParam = lParam;
    return SetItem(&it);
}
CString CListCtrl::GetItemText(int index, int subItem) const {
    return WholeText([&](LPSTR buffer, int max) { return GetItemText(index, subItem, buffer, max); });
}
int CListCtrl::GetItemText(int index, int subItem, LPTSTR buffer, int max) const {
    LVITEM it{};
    it.iSubItem = subItem;
    it.pszText = buffer;
    it.cchTextMax = max;
    // Leaves an empty string in the buffer when the row does not exist and nothing is copied.
    if (buffer && max > 0) buffer[0] = 0;
    return static_cast<int>(
        SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it)));
}
BOOL CListCtrl::SetItemText(int index, int subItem, LPCTSTR text) {
    LVITEM it{};
    it.iSubItem = subItem;
    it.pszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it)));
}
DWORD_PTR CListCtrl::GetItemData(int index) const {
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = index;
    // For a row that does not exist the struct stays as it was set up, so the answer is 0.
    GetItem(&it);
    return static_cast<DWORD_PTR>(it.lParam);
}
BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    return SetItem(index, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(data));
}
UINT CListCtrl::GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask));
}
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    LVITEM it{};
    it.state = state;
    it.stateMask = mask;
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it)));
}
// Image 2 gives 0x2000 >> 12 = 2, less 1 is 1, so checked; image 1 gives 0. Without a state image
// 0 - 1 wraps to the largest UINT, which is not 1 either, so the answer is FALSE.
BOOL CListCtrl::GetCheck(int index) const {
    return ((GetItemState(index, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1;
}
// A state change like any other: the parent can refuse it and is told with LVN_ITEMCHANGED. An
// index of -1 sets the check of all rows.
BOOL CListCtrl::SetCheck(int index, BOOL check) {
    return SetItemState(index, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
}
int CListCtrl::GetNextItem(int start, int flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(flags, 0)));
}
UINT CListCtrl::GetSelectedCount() const {
    return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT));
}
int CListCtrl::InsertColumn(int col, const LVCOLUMN* column) {
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(column)));
}
int CListCtrl::InsertColumn(int col, LPCTSTR heading, int format, int width, int subItem) {
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_FMT;
    c.fmt = format;
    c.pszText = const_cast<LPSTR>(heading);
    // -1 stands for "not given". Its mask bit is then left out, and ListViewProc uses a width of 0
    // and the column's position as subitem.
    if (width != -1) {
        c.mask |= LVCF_WIDTH;
        c.cx = width;
    }
    if (subItem != -1) {
        c.mask |= LVCF_SUBITEM;
        c.iSubItem = subItem;
    }
    return InsertColumn(col, &c);
}
BOOL CListCtrl::DeleteColumn(int col) {
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(col)));
}
BOOL CListCtrl::GetColumn(int col, LVCOLUMN* column) const {
    return static_cast<BOOL>(
        SendMessage(LVM_GETCOLUMNA, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(column)));
}
BOOL CListCtrl::SetColumn(int col, const LVCOLUMN* column) {
    return static_cast<BOOL>(
        SendMessage(LVM_SETCOLUMNA, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(column)));
}
int CListCtrl::GetColumnWidth(int col) const {
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(col)));
}
BOOL CListCtrl::SetColumnWidth(int col, int width) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(col), MAKELPARAM(width, 0)));
}
int CListCtrl::GetStringWidth(LPCTSTR text) const {
    return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)));
}
BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
    if (!rect) return FALSE;
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(
        SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}
BOOL CListCtrl::GetSubItemRect(int index, int subItem, int area, CRect& rect) const {
    // The question travels in the rectangle itself, so what it held before is lost even when the
    // call fails.
    rect.top = subItem;
    rect.left = area;
    return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(index),
                                         reinterpret_cast<LPARAM>(static_cast<RECT*>(&rect))));
}
int CListCtrl::HitTest(LVHITTESTINFO* info) const {
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
int CListCtrl::HitTest(CPoint point, UINT* flags) const {
    LVHITTESTINFO info{};
    info.pt = point;
    int r = HitTest(&info);
    if (flags) *flags = info.flags;
    return r;
}
int CListCtrl::FindItem(LVFINDINFO* info, int start) const {
    return static_cast<int>(
        SendMessage(LVM_FINDITEMA, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(info)));
}
BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, data, reinterpret_cast<LPARAM>(compare)));
}
BOOL CListCtrl::EnsureVisible(int index, BOOL partialOk) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOk));
}
CEdit* CListCtrl::EditLabel(int index) {
    return static_cast<CEdit*>(
        FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_EDITLABELA, static_cast<WPARAM>(index)))));
}
CEdit* CListCtrl::GetEditControl() const {
    return static_cast<CEdit*>(FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL))));
}
// Answers the wrapper of the list it replaces, or null. The view stores the handle alone, so the
// caller must keep the image list alive as long as the view uses it.
CImageList* CListCtrl::SetImageList(CImageList* list, int kind) {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind),
                    reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
}
CImageList* CListCtrl::GetImageList(int kind) const {
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(kind))));
}
// Sends a mask of 0, which replaces the whole extended style; bits to be kept have to be passed in
// again.
DWORD CListCtrl::SetExtendedStyle(DWORD style) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style));
}
DWORD CListCtrl::GetExtendedStyle() const {
    return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
}
COLORREF CListCtrl::GetTextColor() const {
    return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR));
}
BOOL CListCtrl::SetTextColor(COLORREF color) {
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, color));
}
COLORREF CListCtrl::GetTextBkColor() const {
    return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR));
}
BOOL CListCtrl::SetTextBkColor(COLORREF color) {
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, color));
}
COLORREF CListCtrl::GetBkColor() const {
    return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR));
}
BOOL CListCtrl::SetBkColor(COLORREF color) {
    return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, color));
}
// Draws nothing by default; OnChildNotify below calls it for owner-drawn lists.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CListCtrl::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // TRUE marks the message as handled here. Whatever else comes in goes on to CWnd.
    if (msg == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    return CWnd::OnChildNotify(msg, wParam, lParam, result);
}

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, "SysTreeView32", "", style | WS_CHILD, R(rect), parent, id);
}
HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT insert) {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(insert)));
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCT ins{};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPSTR>(text);
    return InsertItem(&ins);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after) {
    TVINSERTSTRUCT ins{};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<LPSTR>(text);
    ins.item.iImage = image;
    ins.item.iSelectedImage = selectedImage;
    return InsertItem(&ins);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::DeleteAllItems() {
    return DeleteItem(TVI_ROOT);
}
UINT CTreeCtrl::GetCount() const {
    return static_cast<UINT>(SendMessage(TVM_GETCOUNT));
}
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}
// A null item clears the selection. FALSE means that the parent refused the change.
BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::GetItem(TVITEM* item) const {
    return static_cast<BOOL>(SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::SetItem(TVITEM* item) {
    return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}
CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    return WholeText([&](LPSTR buffer, int max) {
        TVITEM it{};
        it.mask = TVIF_TEXT;
        it.hItem = item;
        it.pszText = buffer;
        it.cchTextMax = max;
        // TVM_GETITEMA reports no length, so the copied text is measured. A null item counts as
        // length 0, which ends WholeText's loop with an empty text.
        return GetItem(&it) ? static_cast<int>(std::strlen(buffer)) : 0;
    });
}
BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCTSTR text) {
    TVITEM it{};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = const_cast<LPSTR>(text);
    return SetItem(&it);
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEM it{};
    it.mask = TVIF_PARAM;
    it.hItem = item;
    // A null item leaves the struct untouched, so the answer is 0.
    GetItem(&it);
    return static_cast<DWORD_PTR>(it.lParam);
}
BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEM it{};
    it.mask = TVIF_PARAM;
    it.hItem = item;
    it.lParam = static_cast<LPARAM>(data);
    return SetItem(&it);
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    TVITEM it{};
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    it.hItem = item;
    BOOL ok = GetItem(&it);
    // Written on failure as well, and both are then 0; the return value tells the cases apart.
    image = it.iImage;
    selectedImage = it.iSelectedImage;
    return ok;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    TVITEM it{};
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    it.hItem = item;
    it.iImage = image;
    it.iSelectedImage = selectedImage;
    return SetItem(&it);
}
UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    TVITEM it{};
    it.mask = TVIF_STATE;
    it.hItem = item;
    it.stateMask = mask;
    GetItem(&it);
    return it.state;
}
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    TVITEM it{};
    it.mask = TVIF_STATE;
    it.hItem = item;
    it.state = state;
    it.stateMask = mask;
    return SetItem(&it);
}
BOOL CTreeCtrl::GetCheck(HTREEITEM item) const {
    // The same arithmetic as in CListCtrl::GetCheck: state image 2 is checked, while 1 or none is
    // not.
    return ((GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) - 1) == 1;
}
// Goes through TVM_SETITEMA, so unlike in the list view the parent is neither asked nor told.
BOOL CTreeCtrl::SetCheck(HTREEITEM item, BOOL check) {
    return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), TVIS_STATEIMAGEMASK);
}
BOOL CTreeCtrl::SortChildren(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)));
}
// As in the list view, the tree stores the handle alone and the caller keeps the image list alive.
CImageList* CTreeCtrl::SetImageList(CImageList* list, int kind) {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(kind),
                    reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
}
CImageList* CTreeCtrl::GetImageList(int kind) const {
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(kind))));
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, "msctls_updown32", "", style | WS_CHILD, R(rect), parent, id);
}
void CSpinButtonCtrl::SetRange(short lower, short upper) {
    // The message wants the upper limit in the low word, hence the swapped order.
    SendMessage(UDM_SETRANGE, 0, MAKELPARAM(upper, lower));
}
void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}
DWORD CSpinButtonCtrl::GetRange() const {
    return static_cast<DWORD>(SendMessage(UDM_GETRANGE));
}
void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}
int CSpinButtonCtrl::SetPos(int pos) {
    // A negative position fits: -5 travels as 0xFFFB, and SpinProc's cast to short makes it -5
    // again.
    return static_cast<int>(SendMessage(UDM_SETPOS, 0, MAKELPARAM(pos, 0)));
}
int CSpinButtonCtrl::GetPos() const {
    // Hands on the packed answer, so an error in the buddy's text shows as 1 in the high word.
    // GetPos32 reports the two apart.
    return static_cast<int>(SendMessage(UDM_GETPOS));
}
int CSpinButtonCtrl::SetPos32(int pos) {
    return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos));
}
int CSpinButtonCtrl::GetPos32(BOOL* error) const {
    return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error)));
}
// Answers the previous buddy. The new one is not written to until the position is next set.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    return FromHandle(reinterpret_cast<HWND>(
        SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
}
CWnd* CSpinButtonCtrl::GetBuddy() const {
    return FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY)));
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, "msctls_progress32", "", style | WS_CHILD, R(rect), parent, id);
}
void CProgressCtrl::SetRange(short lower, short upper) {
    // Lower limit in the low word, the opposite of the up-down control's message.
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper));
}
void CProgressCtrl::SetRange32(int lower, int upper) {
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}
void CProgressCtrl::GetRange(int& lower, int& upper) const {
    lower = static_cast<int>(SendMessage(PBM_GETRANGE, TRUE));
    upper = static_cast<int>(SendMessage(PBM_GETRANGE, FALSE));
}
int CProgressCtrl::SetPos(int pos) {
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos)));
}
int CProgressCtrl::GetPos() const {
    return static_cast<int>(SendMessage(PBM_GETPOS));
}
int CProgressCtrl::OffsetPos(int delta) {
    // A negative delta survives the unsigned WPARAM, as ProgressProc casts it back to int. The
    // result is clamped and does not wrap as StepIt does.
    return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta)));
}
int CProgressCtrl::SetStep(int step) {
    return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step)));
}
int CProgressCtrl::StepIt() {
    return static_cast<int>(SendMessage(PBM_STEPIT));
}

BOOL CAnimateCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, "SysAnimate32", "", style | WS_CHILD, R(rect), parent, id);
}
// A null name closes what is open and answers TRUE.
BOOL CAnimateCtrl::Open(LPCTSTR fileName) {
    return static_cast<BOOL>(SendMessage(ACM_OPENA, 0, reinterpret_cast<LPARAM>(fileName)));
}
BOOL CAnimateCtrl::Open(UINT resourceId) {
    // The id travels as a pointer made by MAKEINTRESOURCE, which AnimateProc recognises and looks
    // up as an "AVI" resource in this module.
    return static_cast<BOOL>(SendMessage(ACM_OPENA, reinterpret_cast<WPARAM>(AfxGetResourceHandle()),
                                         reinterpret_cast<LPARAM>(MAKEINTRESOURCE(resourceId))));
}
BOOL CAnimateCtrl::Play(UINT from, UINT to, UINT repeat) {
    return static_cast<BOOL>(SendMessage(ACM_PLAY, repeat, MAKELPARAM(from, to)));
}
BOOL CAnimateCtrl::Stop() {
    return static_cast<BOOL>(SendMessage(ACM_STOP));
}

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    return CreateEx(0, STATUSCLASSNAME, nullptr, style | WS_CHILD, RECT{}, parent, id);
}
// The pane shows its text at once: there is no painting left for an update to ask for.
BOOL CStatusBar::SetPaneText(int index, LPCTSTR text, BOOL /*update*/) {
    // The message keeps the low byte of the index, so -1 would otherwise address pane 255.
    if (index < 0) return FALSE;
    return static_cast<BOOL>(SendMessage(SB_SETTEXTA, static_cast<WPARAM>(index),
                                         reinterpret_cast<LPARAM>(text ? text : "")));
}
CString CStatusBar::GetPaneText(int index) const {
    if (index < 0) return CString();
    // Asked first because SB_GETTEXTA takes no buffer size and copies the whole text. A pane that
    // was never set gives length 0.
    const auto length = static_cast<size_t>(SendMessage(SB_GETTEXTLENGTHA, static_cast<WPARAM>(index)));
    std::string text(length, '\0'); // the pane's terminator goes to the string's own
    SendMessage(SB_GETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return CString(text.c_str());
}
