/*
 * Keeps an in-process model of Win32 windows and runs both the Win32-style calls and the CWnd
 * class on top of it. A shared table maps handles to Window records. SendMessageA finds the record
 * and calls the attached CWnd or the class procedure; for another thread's window it queues the
 * message, and that thread must empty the queue with PumpPostedMessages. An attached object passes
 * the message through WindowProc, OnWndMsg and the message maps, and unhandled messages fall back
 * to the class procedure. Creation attaches the object before WM_CREATE, while destruction takes
 * children and owned windows before dropping the record.
 */
#include "platform/afx/Wnd.h"
#include "platform/win/CodePage.h"
#include "platform/win/Mbstring.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "platform/afx/App.h"
#include "platform/afx/Controls.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/HandleValues.h"
#include "platform/afx/UiDriver.h"
#include "platform/afx/WndState.h"
#include "platform/win/Mbstring.h"
#include "platform/win/Thread.h"

namespace platform {
namespace {

// Shared by all threads. The lock is recursive because code that holds it calls WindowOf or
// IsWindow, which take it again. The windows map owns the records, so erasing an entry is what
// ends a Window's life. The active and foreground slots may name a window that is already gone, so
// read them through Recorded.
struct WindowTable {
    std::recursive_mutex lock;
    std::map<HWND, std::unique_ptr<Window>> windows;
    HandleCounter handles{HandleKind::window};
    std::map<std::string, ClassProc> classes;
    std::map<std::string, CWnd* (*)()> wrappers;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND foreground = nullptr;
    ForegroundLock foregroundLock;
};

// The table is allocated once and never deleted, so destructors of static objects that run at exit
// can still look windows up.
WindowTable& Table() {
    static WindowTable* t = new WindowTable;
    return *t;
}

// A null name becomes an empty string. Class names and registered message names pass through here
// before they are stored or looked up, which is what makes both case-insensitive.
std::string Lower(const char* s) {
    std::string r = s ? s : "";
    for (auto& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// One queued message. A null sync means it was posted and nobody waits; otherwise a sender on
// another thread is blocked until done is set, so whoever removes the item from the queue must
// also complete its sync.
struct Posted {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    // A message sent from another thread: the sender waits for its result.
    struct Sync {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        LRESULT result = 0;
    };
    // Shared ownership keeps the mutex and condition variable alive for both sides, whichever of
    // the sender and the handling thread lets go last.
    std::shared_ptr<Sync> sync;
};

struct PostQueue {
    std::mutex lock;
    std::condition_variable cv;
    std::deque<Posted> items;
};

PostQueue& Queue() {
    static PostQueue* q = new PostQueue;
    return *q;
}

struct CurrentMessage {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
// A stack, since a handler may send further messages before it returns. ZorCallWindow pushes and
// pops it, and CWnd::Default reads the top to learn the arguments of the innermost message on this
// thread.
thread_local std::vector<CurrentMessage> t_current;

// Must run before the window leaves the table: code that walks a children list, such as
// GetNextDlgGroupItem, dereferences the result of WindowOf for its entries. A top-level window, or
// one whose parent is gone, needs no work.
void Unlink(Window* w) {
    if (!w->parent) return;
    if (Window* p = WindowOf(w->parent)) {
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), w->hwnd), c.end());
    }
}

// Adds up the positions from the window to its top-level ancestor, because a child's rect is
// relative to its parent. A child at (10, 20) in a parent at (100, 50) gives (110, 70). A null or
// dead handle gives (0, 0).
POINT Origin(HWND hwnd) {
    POINT p{0, 0};
    for (Window* w = WindowOf(hwnd); w; w = WindowOf(w->parent)) {
        p.x += w->rect.left;
        p.y += w->rect.top;
    }
    return p;
}

} // namespace

// The lock covers the lookup alone, and the returned pointer is not owned by the caller. It
// dangles once the window is destroyed, so after sending a message, whose handler may destroy the
// window, check the handle again before using the pointer.
Window* WindowOf(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    auto it = t.windows.find(hwnd);
    return it == t.windows.end() ? nullptr : it->second.get();
}

// A second registration of the same name replaces the procedure, but an earlier wrapper factory
// stays in place when the new call passes none.
void RegisterClassProc(const char* name, ClassProc proc, CWnd* (*makeWrapper)()) {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    t.classes[Lower(name)] = proc;
    if (makeWrapper) t.wrappers[Lower(name)] = makeWrapper;
}

static CWnd* (*FindWrapperFactory(const std::string& lowerName))() {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    auto it = t.wrappers.find(lowerName);
    return it == t.wrappers.end() ? nullptr : it->second;
}

// The first lookup registers the built-in classes, so no separate start-up call is needed. That
// registration must not create a window, as it would come back here while call_once is still
// running. Unknown class names are no error and get DefaultProc.
static ClassProc FindClassProc(const std::string& lowerName) {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterClassProc("#32770", &DialogProc);
        RegisterControlClasses();
    });
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    auto it = t.classes.find(lowerName);
    return it == t.classes.end() ? &DefaultProc : it->second;
}

// Compares by multibyte character and ignores case; the result is negative, zero or positive like
// strcmp, with zero for texts that differ in case alone.
int CompareItemText(const std::string& a, const std::string& b) {
    return _mbsicmp(ZorUc(a.c_str()), ZorUc(b.c_str()));
}

// Builds the record, puts it in the table, links it to its parent or owner, attaches the object
// and then sends WM_CREATE. Everything a WM_CREATE handler may ask for has to be set before that
// send.
HWND CreateWindowImpl(DWORD exStyle, const char* cls, const char* text, DWORD style, RECT rect, HWND parent,
                      UINT id, LPVOID param, CWnd* attach) {
    std::string lower = Lower(cls);
    ClassProc proc = FindClassProc(lower);
    auto w = std::make_unique<Window>();
    // The raw pointer stays good after the unique_ptr moves into the table, because the move hands
    // over ownership without relocating the Window.
    Window* win = w.get();
    {
        auto& t = Table();
        std::lock_guard<std::recursive_mutex> g(t.lock);
        win->hwnd = reinterpret_cast<HWND>(t.handles.Next());
        t.windows[win->hwnd] = std::move(w);
    }
    win->cls = lower;
    win->proc = proc;
    // Has to follow FindClassProc, since that call triggers the registration that fills the
    // wrapper table.
    win->makeWrapper = FindWrapperFactory(lower);
    win->text = text ? text : "";
    win->style = style;
    win->exStyle = exStyle;
    win->id = id;
    win->rect = rect;
    win->thread = std::this_thread::get_id();
    win->threadId = GetCurrentThreadId();
    // WS_CHILD decides what the parent argument means. A child joins the parent's list, is
    // positioned relative to it and starts with its font; any other window just records it as
    // owner and is destroyed along with it.
    if (style & WS_CHILD) {
        win->parent = parent;
        if (Window* p = WindowOf(parent)) {
            p->children.push_back(win->hwnd);
            win->font = p->font;
        }
    } else {
        win->owner = parent;
    }
    HWND h = win->hwnd;
    // Attaching before WM_CREATE lets the object's own OnCreate handler receive the message with
    // m_hWnd already valid.
    if (attach) {
        win->attached = attach;
        attach->m_hWnd = h;
    }
    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hwndParent = parent;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = text;
    cs.lpszClass = cls;
    cs.dwExStyle = exStyle;
    // A result of -1 vetoes the creation. DestroyWindow then also clears the attached object's
    // m_hWnd and calls its PostNcDestroy, so the caller gets null and an object without a window.
    if (SendMessageA(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    return h;
}

// Sends WM_COMMAND with the control id in the low word and the code in the high word, and returns
// the parent's answer. Only a true parent is told; a top-level window with just an owner yields 0.
LRESULT NotifyParent(HWND control, UINT code) {
    Window* w = WindowOf(control);
    if (!w || !w->parent) return 0;
    return SendMessageA(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(control));
}

// Fills the header in place and sends its address as lParam. A caller with a larger notification
// structure must pass the NMHDR at its start, so that the handler can cast the pointer back.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code) {
    Window* w = WindowOf(control);
    if (!w || !w->parent) return 0;
    header.hwndFrom = control;
    header.idFrom = w->id;
    header.code = code;
    return SendMessageA(w->parent, WM_NOTIFY, w->id, reinterpret_cast<LPARAM>(&header));
}

// The behaviour shared by all classes. Class procedures such as DialogProc pass on what they do
// not handle, and the global DefWindowProcA comes straight here.
LRESULT DefaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = WindowOf(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam) return 0;
        auto* buf = reinterpret_cast<char*>(lParam);
        // wParam is the buffer size including the terminator, so at most wParam - 1 bytes of text
        // fit.
        size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
        // Never cut a double-byte character in half.
        if (n < w->text.size()) {
            const auto* s = ZorUc(w->text.c_str());
            size_t k = 0;
            // Steps over whole characters while they still fit. With "A" followed by two
            // double-byte characters (5 bytes) and a 5-byte buffer, n starts at 4; k goes 1, 3,
            // and the next step would reach 5, so 3 bytes are copied.
            while (k < n) {
                size_t step = _mbclen(s + k);
                if (k + step > n) break;
                k += step;
            }
            n = k;
        }
        std::memcpy(buf, w->text.data(), n);
        buf[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(w->font);
    case WM_SETREDRAW: // nothing is drawn here
        return 0;
    // Hands back the previous icon without destroying it, so it remains the caller's concern. One
    // icon is kept per window, whatever size wParam names.
    case WM_SETICON: {
        HICON old = w->icon;
        w->icon = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    // Unhandled help and context-menu requests climb from child to parent and then from a
    // top-level window to its owner, until a window handles them or the chain ends with 0.
    case WM_HELP:
    case WM_CONTEXTMENU:
        if (w->parent) return SendMessageA(w->parent, msg, wParam, lParam);
        if (w->owner) return SendMessageA(w->owner, msg, wParam, lParam);
        return 0;
    case WM_SETCURSOR:
        if (w->parent) return SendMessageA(w->parent, WM_SETCURSOR, wParam, lParam);
        return FALSE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    // Windows uses the low four bits of the command internally, so they are masked off before the
    // comparison: 0xF063 still counts as SC_CLOSE, 0xF060.
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default:
        return 0;
    }
}

namespace {
// Holds the id set with DM_SETDEFID. Zero means none was set, and DM_GETDEFID then searches for
// the default button instead.
struct DialogData : ControlData {
    UINT defId = 0;
};

// The low four style bits hold the button type, so they are compared as a value, not tested as
// single flags. Only direct children are searched, and the first match wins.
HWND FindDefaultButton(Window* dlg) {
    for (HWND c : dlg->children) {
        Window* cw = WindowOf(c);
        if (cw && cw->cls == "button" && (cw->style & 0xF) == BS_DEFPUSHBUTTON) return c;
    }
    return nullptr;
}
} // namespace

// The procedure for class "#32770". It adds closing, focus moves and the default button id, and
// leaves the rest to DefaultProc.
LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = WindowOf(hwnd);
    if (!w) return 0;
    if (!w->data) w->data = std::make_unique<DialogData>();
    // The cast gives null when the window already carries data of another type, hence the checks
    // on d below.
    auto* d = dynamic_cast<DialogData*>(w->data.get());
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    // Closing a dialog is turned into a click on Cancel, so the window is not destroyed here; the
    // IDCANCEL handler decides. The control handle in lParam is null if the dialog has no such
    // button.
    case WM_CLOSE:
        SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        return 0;
    case WM_NEXTDLGCTL: {
        HWND target = nullptr;
        // A non-zero low word of lParam makes wParam the handle of the control to focus. Otherwise
        // wParam is a direction, non-zero for the previous tab stop counted from the current
        // focus.
        if (LOWORD(lParam))
            target = reinterpret_cast<HWND>(wParam);
        else
            target = GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
        if (Window* tw = WindowOf(target)) {
            SetFocus(target);
            // An edit control reached this way gets its whole text selected, so typing replaces
            // it.
            if (tw->cls == "edit") SendMessageA(target, EM_SETSEL, 0, GetWindowTextLengthA(target));
        }
        return 0;
    }
    case DM_GETDEFID: {
        // The id goes in the low word and DC_HASDEFID in the high word, which lets a caller tell
        // an answer from a plain 0.
        if (d && d->defId) return MAKELRESULT(d->defId, DC_HASDEFID);
        if (HWND b = FindDefaultButton(w)) return MAKELRESULT(WindowOf(b)->id, DC_HASDEFID);
        return 0;
    }
    case DM_SETDEFID:
        if (d) d->defId = static_cast<UINT>(wParam);
        return TRUE;
    default:
        return DefaultProc(hwnd, msg, wParam, lParam);
    }
}

// Empties the queue of messages for this thread's windows, including those that handlers add
// meanwhile, and then returns without waiting. A thread that owns windows must call this
// regularly, or other threads' SendMessageA calls to them stay blocked.
void PumpPostedMessages() {
    auto& q = Queue();
    for (;;) {
        Posted p;
        {
            std::lock_guard<std::mutex> g(q.lock);
            // Handle only this thread's windows; keep the others' messages queued.
            auto it = std::find_if(q.items.begin(), q.items.end(), [](const Posted& m) {
                // A message for a dead window may be taken by any thread, so that a waiting sender
                // is released. WindowOf takes the table lock while the queue lock is held, so
                // never take the queue lock while holding the table lock.
                Window* w = WindowOf(m.hwnd);
                return !w || w->thread == std::this_thread::get_id();
            });
            if (it == q.items.end()) return;
            // The item is copied and erased before dispatch, and the queue lock is dropped at the
            // end of this block. Handlers can therefore post or destroy windows, and each round
            // searches again from the front because they may have changed the queue.
            p = *it;
            q.items.erase(it);
        }
        LRESULT r = IsWindow(p.hwnd) ? SendMessageA(p.hwnd, p.msg, p.wParam, p.lParam) : 0;
        // Only a sent message has a waiter. The result must be stored before done is set and the
        // sender wakes, all under the same mutex.
        if (p.sync) {
            std::lock_guard<std::mutex> g(p.sync->m);
            p.sync->result = r;
            p.sync->done = true;
            p.sync->cv.notify_all();
        }
    }
}

// Returns true once the queue grows beyond its length on entry and false on time-out. Messages
// already queued do not end the wait, so pump before calling. The new message may belong to
// another thread's window.
bool WaitForPostedMessage(DWORD milliseconds) {
    auto& q = Queue();
    std::unique_lock<std::mutex> lk(q.lock);
    size_t before = q.items.size();
    return q.cv.wait_for(lk, std::chrono::milliseconds(milliseconds),
                         [&] { return q.items.size() > before; });
}

size_t LiveWindowCount() {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    // The desktop is made once and lives on.
    return static_cast<size_t>(
        std::count_if(t.windows.begin(), t.windows.end(), [](auto& w) { return w.second->cls != "#32769"; }));
}

ForegroundLock RecordedForegroundLock() {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    return t.foregroundLock;
}

void ResetForegroundLock() {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    t.foregroundLock = ForegroundLock{};
}

} // namespace platform

using namespace platform;

// Records the message so that CWnd::Default can replay it with its original arguments, then calls
// the object. After WindowProc returns, wnd is not touched, since a handler may have destroyed the
// window and, through PostNcDestroy, the object too.
LRESULT ZorCallWindow(CWnd* wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    t_current.push_back({wnd->m_hWnd, msg, wParam, lParam});
    LRESULT r = wnd->WindowProc(msg, wParam, lParam);
    t_current.pop_back();
    return r;
}

// On the window's own thread this is a plain nested call that bypasses the queue, so it overtakes
// posted messages. A null or dead handle answers 0.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = WindowOf(hwnd);
    if (!w) return 0;
    if (w->thread != std::this_thread::get_id()) {
        // As on Windows, the window's own thread handles the message; the sender waits.
        auto sync = std::make_shared<Posted::Sync>();
        {
            auto& q = Queue();
            std::lock_guard<std::mutex> g(q.lock);
            // The queue lock is released before the wait below; otherwise the owning thread could
            // never fetch the message.
            q.items.push_back(Posted{hwnd, msg, wParam, lParam, sync});
            q.cv.notify_all();
        }
        std::unique_lock<std::mutex> lk(sync->m);
        // There is no time-out. The wait ends when the owning thread pumps the message or when
        // DestroyWindow discards it, and the sender does not serve its own queue meanwhile.
        sync->cv.wait(lk, [&] { return sync->done; });
        return sync->result;
    }
    // The attached object comes first and reaches the class procedure itself through
    // CWnd::DefWindowProc. This is how a subclassed control keeps its built-in behaviour.
    if (w->attached) return ZorCallWindow(w->attached, msg, wParam, lParam);
    return w->proc(hwnd, msg, wParam, lParam);
}

// Queues the message and returns at once, even on the window's own thread. Anything wParam or
// lParam points to must stay valid until the message is pumped or dropped.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(hwnd)) return FALSE;
    auto& q = Queue();
    std::lock_guard<std::mutex> g(q.lock);
    q.items.push_back(Posted{hwnd, msg, wParam, lParam, nullptr});
    q.cv.notify_all();
    return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dlg, id);
    return c ? SendMessageA(c, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefaultProc(hwnd, msg, wParam, lParam);
}

namespace {
// Registered message names (case-insensitive) and their ids; `add` registers a missing name.
UINT WindowMessageId(LPCSTR name, bool add) {
    static std::mutex lock;
    static auto* names = new std::map<std::string, UINT>;
    if (!name || !*name) return 0;
    std::lock_guard<std::mutex> g(lock);
    auto key = Lower(name);
    auto it = names->find(key);
    if (it != names->end()) return it->second;
    if (!add) return 0;
    // Ids start at 0xC000, the base of the range Windows uses for registered messages: the first
    // name gets 0xC000, the second 0xC001. Names are never removed, so the map's size yields an
    // unused id as long as it is read before the insertion.
    UINT id = 0xC000 + static_cast<UINT>(names->size());
    (*names)[key] = id;
    return id;
}
} // namespace

UINT RegisterWindowMessageA(LPCSTR name) { return WindowMessageId(name, true); }

namespace platform {
// Looks up without registering, so 0 means that nobody has registered the name yet.
UINT FindRegisteredWindowMessage(LPCSTR name) { return WindowMessageId(name, false); }
} // namespace platform

// The menu argument holds the control id for child windows; for other windows it is ignored and
// the id is 0. The size is turned into right and bottom edges here.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE, LPVOID param) {
    RECT r{x, y, x + width, y + height};
    UINT id = (style & WS_CHILD) ? static_cast<UINT>(reinterpret_cast<uintptr_t>(menuOrId)) : 0;
    return CreateWindowImpl(exStyle, className, windowName, style, r, parent, id, param, nullptr);
}

// Runs in a fixed order: WM_DESTROY to the window, then its children, then the windows it owns,
// then WM_NCDESTROY. Only after that is it unlinked and removed from the table, so handlers of
// both messages can still use the handle.
BOOL DestroyWindow(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    if (!w || w->destroying) return FALSE;
    // Guards against re-entry: a handler that destroys the same window again gets FALSE, and the
    // owned-window search skips windows already on their way out.
    w->destroying = true;
    if (GetFocus() == hwnd) Table().focus = nullptr;
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    // Owned top-level windows and children go with it.
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        DestroyWindow(c);
    {
        auto& t = Table();
        std::vector<HWND> owned;
        {
            // The owned handles are collected under the lock and destroyed after it is released,
            // since each destruction sends messages and erases from the map being scanned.
            std::lock_guard<std::recursive_mutex> g(t.lock);
            for (auto& [h, ow] : t.windows)
                if (ow->owner == hwnd && !ow->destroying) owned.push_back(h);
        }
        for (HWND o : owned)
            DestroyWindow(o);
    }
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    Unlink(w);
    // Read after WM_NCDESTROY, so that an object attached or detached by the last handlers is
    // taken into account.
    CWnd* attached = w->attached;
    // Declared outside the locked block so that the Window, with its wrapper and data, is freed
    // when the function returns and not while the table is locked.
    std::unique_ptr<Window> gone;
    {
        auto& t = Table();
        std::lock_guard<std::recursive_mutex> g(t.lock);
        if (t.focus == hwnd) t.focus = nullptr;
        auto it = t.windows.find(hwnd);
        gone = std::move(it->second);
        t.windows.erase(it);
    }
    if (attached) {
        // The handle is cleared before PostNcDestroy. An override may delete the object there, and
        // ~CWnd then sees no window and does not try to destroy it again.
        attached->m_hWnd = nullptr;
        attached->PostNcDestroy();
    }
    // Messages still queued for it go; senders waiting on it get 0.
    {
        auto& q = Queue();
        std::lock_guard<std::mutex> g(q.lock);
        for (auto it = q.items.begin(); it != q.items.end();) {
            if (it->hwnd != hwnd) {
                ++it;
                continue;
            }
            if (it->sync) {
                // The order is the queue lock first, then the waiter's mutex. SendMessageA lets go
                // of the queue lock before it takes that mutex, so the two cannot block each
                // other.
                std::lock_guard<std::mutex> sg(it->sync->m);
                it->sync->done = true;
                it->sync->cv.notify_all();
            }
            it = q.items.erase(it);
        }
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return WindowOf(hwnd) != nullptr;
}

// Searches direct children only and returns the first with the id; later duplicates are not
// reached. CWnd::GetDescendantWindow is the call that also looks deeper.
HWND GetDlgItem(HWND dlg, int id) {
    Window* w = WindowOf(dlg);
    if (!w) return nullptr;
    for (HWND c : w->children) {
        Window* cw = WindowOf(c);
        if (cw && static_cast<int>(cw->id) == id) return c;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    return w ? static_cast<int>(w->id) : 0;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    return IsWindow(hwnd)
               ? static_cast<BOOL>(SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)))
               : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int max) {
    if (!buffer || max <= 0) return 0;
    // Leaves an empty string if the window is dead or its handler writes nothing.
    buffer[0] = 0;
    return static_cast<int>(
        SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

namespace platform {
// Asks for the length, then fetches the text into a buffer of that size. The final resize trims
// the string to the count really copied, which an overridden WM_GETTEXT handler may make shorter
// than announced.
std::string WindowText(HWND hwnd) {
    std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)), '\0');
    // The string's own terminator takes the NUL written after the text.
    text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()) + 1)));
    return text;
}
} // namespace platform

BOOL SetDlgItemTextA(HWND dlg, int id, LPCSTR text) {
    return SetWindowTextA(GetDlgItem(dlg, id), text);
}

UINT GetDlgItemTextA(HWND dlg, int id, LPSTR buffer, int max) {
    HWND c = GetDlgItem(dlg, id);
    if (!c) {
        if (buffer && max > 0) buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(c, buffer, max));
}

// Accepts blanks, an optional minus sign for signed reads, digits and trailing blanks; "12abc" and
// "+5" fail. Failure returns 0, just as the text "0" does, so only translated tells them apart.
UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    HWND c = GetDlgItem(dlg, id);
    if (!c) return 0;
    const std::string text = WindowText(c);
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool neg = false;
    if (isSigned && *p == '-') {
        neg = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return 0;
    unsigned long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // Checked after each digit, so v is at most 0xFFFFFFFF before the next multiplication and
        // the 64-bit value cannot wrap. "4294967296" is refused here.
        if (v > 0xFFFFFFFFull) return 0;
        ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p) return 0;
    // The negative side reaches one further: "-2147483648" gives v = 0x80000000 and passes, while
    // "2147483648" is refused in a signed read.
    if (isSigned && v > (neg ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
    if (translated) *translated = TRUE;
    // Negates in unsigned arithmetic, where wrapping is defined: -5 becomes 0xFFFFFFFB, which the
    // caller casts back to int.
    return neg ? static_cast<UINT>(0u - static_cast<UINT>(v)) : static_cast<UINT>(v);
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
    // The same bits print differently: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when
    // unsigned.
    const std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemTextA(dlg, id, text.c_str());
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
    HWND c = GetDlgItem(dlg, id);
    if (!c) return FALSE;
    SendMessageA(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
    HWND c = GetDlgItem(dlg, id);
    return c ? static_cast<UINT>(SendMessageA(c, BM_GETCHECK, 0, 0)) : 0;
}

// Sets the chosen button and clears the others in the inclusive id range. Ids without a control
// are skipped, and a check value outside the range clears them all.
BOOL CheckRadioButton(HWND dlg, int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        if (HWND c = GetDlgItem(dlg, id))
            SendMessageA(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

// Returns whether the window was disabled before, not whether the call succeeded. The style is
// changed before WM_ENABLE goes out, so handlers already see the new state.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = WindowOf(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable)
        w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else
        w->style |= WS_DISABLED;
    // Sends no message when nothing changes. Enabling an enabled window has wasDisabled = 0 and
    // !enable = 0, so it returns here.
    if (wasDisabled == !enable) return wasDisabled;
    SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    return w && !(w->style & WS_DISABLED);
}

// Returns the earlier visibility. The zoomed flag is updated even if visibility stays the same, so
// maximizing a visible window takes effect without WM_SHOWWINDOW.
BOOL ShowWindow(HWND hwnd, int cmd) {
    Window* w = WindowOf(hwnd);
    if (!w) return FALSE;
    BOOL was = (w->style & WS_VISIBLE) != 0;
    bool show = cmd != SW_HIDE;
    if (cmd == SW_MAXIMIZE) w->zoomed = true;
    if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) w->zoomed = false;
    if (show == static_cast<bool>(was)) return was;
    SendMessageA(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window, in which case w no longer points to
    // anything. The style bit is changed after the message, so the handler still sees the old
    // visibility.
    if (!IsWindow(hwnd)) return was;
    if (show)
        w->style |= WS_VISIBLE;
    else
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    return was;
}

// A window counts as visible only if its whole chain of parents is; owners are not considered. For
// a null or dead handle the loop never runs, and the final IsWindow gives FALSE.
BOOL IsWindowVisible(HWND hwnd) {
    for (Window* w = WindowOf(hwnd); w; w = WindowOf(w->parent))
        if (!(w->style & WS_VISIBLE)) return FALSE;
    return IsWindow(hwnd);
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    return w && w->zoomed;
}

BOOL IsIconic(HWND) {
    return FALSE;
}

HWND SetFocus(HWND hwnd) {
    auto& t = Table();
    HWND old = t.focus;
    if (hwnd && !IsWindow(hwnd)) return nullptr;
    if (old == hwnd) return old;
    // The new focus is stored before either message is sent, so GetFocus inside the WM_KILLFOCUS
    // handler already names the new window.
    t.focus = hwnd;
    if (IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // That handler may have moved the focus elsewhere or destroyed the target; WM_SETFOCUS then no
    // longer applies and is skipped.
    if (IsWindow(hwnd) && t.focus == hwnd) SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    HWND f = Table().focus;
    return IsWindow(f) ? f : nullptr;
}

// Falls back to the owner for a window without a parent, unlike CWnd::GetParent, which gives the
// parent alone.
HWND GetParent(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    if (!w) return nullptr;
    return w->parent ? w->parent : w->owner;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    Window* w = WindowOf(hwnd);
    if (!w) return nullptr;
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (cmd == GW_OWNER) return w->owner;
    // The remaining commands need siblings, which are kept in the parent's children list in
    // creation order. A top-level window has no such list and gets null.
    Window* p = WindowOf(w->parent);
    if (!p) return nullptr;
    auto& c = p->children;
    auto it = std::find(c.begin(), c.end(), hwnd);
    switch (cmd) {
    case GW_HWNDFIRST:
        return c.front();
    case GW_HWNDLAST:
        return c.back();
    case GW_HWNDNEXT:
        return (it != c.end() && it + 1 != c.end()) ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
        return (it != c.end() && it != c.begin()) ? *(it - 1) : nullptr;
    default:
        return nullptr;
    }
}

// Created on first use and then kept. Its 1024 by 768 size is repeated in GetSystemMetrics and
// CWnd::CenterWindow, so change them together.
HWND GetDesktopWindow() {
    static HWND desktop =
        CreateWindowImpl(0, "#32769", "", WS_VISIBLE, RECT{0, 0, 1024, 768}, nullptr, 0, nullptr, nullptr);
    return desktop;
}

// A null class or title matches any window. Class names ignore case, titles must match exactly.
// The stored text is read directly rather than through WM_GETTEXT, so no handler runs while the
// table is locked.
HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    const std::string cls = className ? Lower(className) : std::string();
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    for (auto& [h, w] : t.windows) {
        if ((w->style & WS_CHILD) || w->destroying) continue;
        if (className && w->cls != cls) continue;
        if (windowName && w->text != windowName) continue;
        return h;
    }
    return nullptr;
}

// Handles are gathered under the lock and the callback runs without it, so it may create or
// destroy windows; those gone by their turn are skipped. FALSE means either that no window was
// found or that the callback stopped the walk.
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    std::vector<HWND> found;
    {
        auto& t = Table();
        std::lock_guard<std::recursive_mutex> g(t.lock);
        for (auto& [h, w] : t.windows)
            if (w->threadId == threadId && !(w->style & WS_CHILD) && !w->destroying && w->cls != "#32769")
                found.push_back(h);
    }
    if (found.empty()) return FALSE;
    for (HWND h : found)
        if (IsWindow(h) && !proc(h, lParam)) return FALSE;
    return TRUE;
}

namespace {
// The live window a slot of the table names, or null.
HWND Recorded(HWND WindowTable::*slot) {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    return IsWindow(t.*slot) ? t.*slot : nullptr;
}

// Puts a live window in a slot of the table; answers the live window it named before.
HWND Record(HWND WindowTable::*slot, HWND hwnd) {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    HWND was = IsWindow(t.*slot) ? t.*slot : nullptr;
    t.*slot = hwnd;
    return was;
}
} // namespace

// Only records the handle: no activation message is sent, and the active window and the focus stay
// as they are.
BOOL SetForegroundWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    Record(&WindowTable::foreground, hwnd);
    return TRUE;
}

HWND GetForegroundWindow() {
    return Recorded(&WindowTable::foreground);
}

HWND SetActiveWindow(HWND hwnd) {
    return IsWindow(hwnd) ? Record(&WindowTable::active, hwnd) : nullptr;
}

HWND GetActiveWindow() {
    return Recorded(&WindowTable::active);
}

static bool Usable(HWND h) {
    Window* w = WindowOf(h);
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// Walks the direct children in list order, wrapping at the ends, to the next one that is visible,
// enabled and has WS_TABSTOP. The last one tried is ctl itself, so a lone tab stop returns itself.
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
    Window* d = WindowOf(dlg);
    if (!d || d->children.empty()) return nullptr;
    auto& c = d->children;
    int n = static_cast<int>(c.size());
    int start = static_cast<int>(std::find(c.begin(), c.end(), ctl) - c.begin());
    // With no starting control, begin one step outside: going forward from n - 1 reaches index 0
    // first, going back from 0 reaches n - 1.
    if (start >= n) start = previous ? 0 : n - 1;
    for (int k = 1; k <= n; ++k) {
        // The added n keeps the remainder from being negative. With n = 5, start = 1 and k = 3
        // going back, -2 % 5 is -2, which becomes index 3.
        int i = ((start + (previous ? -k : k)) % n + n) % n;
        Window* w = WindowOf(c[static_cast<size_t>(i)]);
        if (w && (w->style & WS_TABSTOP) && Usable(w->hwnd)) return w->hwnd;
    }
    return nullptr;
}

// Cycles through the controls of ctl's group and skips hidden or disabled ones. It returns ctl
// when no other is usable, and null when ctl is not a direct child.
HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
    Window* d = WindowOf(dlg);
    if (!d) return nullptr;
    auto& c = d->children;
    auto it = std::find(c.begin(), c.end(), ctl);
    if (it == c.end()) return nullptr;
    size_t pos = static_cast<size_t>(it - c.begin());
    // The group runs from the control with WS_GROUP at or before it to the next one with WS_GROUP.
    size_t first = pos;
    while (first > 0 && !(WindowOf(c[first])->style & WS_GROUP))
        --first;
    size_t last = pos + 1;
    while (last < c.size() && !(WindowOf(c[last])->style & WS_GROUP))
        ++last;
    size_t n = last - first;
    for (size_t k = 1; k <= n; ++k) {
        // Adding n before subtracting k keeps the unsigned sum from going below zero. For a group
        // at indices 2 to 4 with pos = 4, the first step back is 2 + (2 + 3 - 1) % 3 = 3, and the
        // first step forward wraps to 2.
        size_t i = previous ? first + (pos - first + n - k) % n : first + (pos - first + k) % n;
        if (Usable(c[i])) return c[i];
    }
    return ctl;
}

LONG GetWindowLongA(HWND hwnd, int index) {
    return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    Window* w = WindowOf(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_STYLE:
        // Passing through LONG sign-extends the value, so a style with its top bit set comes out
        // negative in a 64-bit result. Cast it back to DWORD, as CWnd::GetStyle does.
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->exStyle);
    case GWL_ID:
        return static_cast<LONG>(w->id);
    case GWLP_USERDATA:
        return w->userData;
    default:
        return 0;
    }
}

// Writes the field directly and sends no style or size messages. An unsupported index changes
// nothing and returns 0.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Window* w = WindowOf(hwnd);
    if (!w) return 0;
    LONG_PTR old = GetWindowLongPtrA(hwnd, index);
    switch (index) {
    case GWL_STYLE:
        w->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        break;
    case GWL_ID:
        w->id = static_cast<UINT>(value);
        break;
    case GWLP_USERDATA:
        w->userData = value;
        break;
    default:
        break;
    }
    return old;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* w = WindowOf(hwnd);
    if (!w || !rect) return FALSE;
    // The stored rect is relative to the parent, so the parent's screen origin is added; for a
    // top-level window that is (0, 0).
    POINT o = Origin(w->parent);
    *rect = w->rect;
    rect->left += o.x;
    rect->right += o.x;
    rect->top += o.y;
    rect->bottom += o.y;
    return TRUE;
}

// Windows here have no frame or caption area, so the client area is the full window size starting
// at (0, 0). ScreenToClient and ClientToScreen rely on the same assumption.
BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    Window* w = WindowOf(hwnd);
    if (!w || !rect) return FALSE;
    *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    Window* w = WindowOf(hwnd);
    if (!w) return FALSE;
    // Compared before the rect is overwritten; a pure move sends no WM_SIZE.
    bool sized = width != w->rect.right - w->rect.left || height != w->rect.bottom - w->rect.top;
    w->rect = RECT{x, y, x + width, y + height};
    if (sized) SendMessageA(hwnd, WM_SIZE, 0, MAKELPARAM(width, height));
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    Window* w = WindowOf(hwnd);
    if (!w) return FALSE;
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        // Right and bottom shift by the same distance and must be updated before left and top are.
        // Moving left = 10, right = 60 to x = 30 gives right = 80, so the width stays 50.
        r.right += x - r.left;
        r.bottom += y - r.top;
        r.left = x;
        r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + cx;
        r.bottom = r.top + cy;
    }
    MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    if (!IsWindow(hwnd) || !point) return FALSE;
    POINT o = Origin(hwnd);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    if (!IsWindow(hwnd) || !point) return FALSE;
    POINT o = Origin(hwnd);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, LPCRECT, BOOL) {
    return IsWindow(hwnd);
}
BOOL UpdateWindow(HWND hwnd) {
    return IsWindow(hwnd);
}

// Dialog units are a quarter of the base width and an eighth of the base height. With a base width
// of 6, a left of 10 units becomes 10 * 6 / 4 = 15 pixels.
BOOL MapDialogRect(HWND dlg, LPRECT rect) {
    Window* w = WindowOf(dlg);
    if (!w || !rect) return FALSE;
    SIZE base = DialogBaseUnits(w->font);
    rect->left = MulDiv(rect->left, base.cx, 4);
    rect->right = MulDiv(rect->right, base.cx, 4);
    rect->top = MulDiv(rect->top, base.cy, 8);
    rect->bottom = MulDiv(rect->bottom, base.cy, 8);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    SIZE base = DialogBaseUnits(DefaultGuiFont());
    return static_cast<LONG>(MAKELONG(base.cx, base.cy));
}

HDC GetDC(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    RECT client{};
    if (w) ::GetClientRect(hwnd, &client);
    return NewWindowDc(w ? w->font : nullptr, w ? &client : nullptr);
}

// Deletes the DC outright, so it must not be used afterwards, and each GetDC needs one matching
// call.
int ReleaseDC(HWND, HDC dc) {
    return DeleteDC(dc);
}

namespace {
std::atomic<int> beeps{0};
} // namespace

BOOL MessageBeep(UINT) {
    ++beeps;
    return TRUE;
}

int platform::MessageBeepCount() {
    return beeps;
}

// Fixed values for a single 1024 by 768 monitor, which is why the virtual screen equals the
// primary one. Unlisted indexes give 0.
int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
        return 1024;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return 768;
    case SM_CXVSCROLL:
        return 16;
    case SM_CYCAPTION:
        return 18;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    case SM_CMONITORS:
        return 1;
    default:
        return 0;
    }
}

// Supports the work area and the foreground lock time-out; other actions return FALSE. The work
// area is 30 pixels shorter than the screen. RecordedForegroundLock reads back what was set here,
// including how many times.
BOOL SystemParametersInfoA(UINT action, UINT, PVOID value, UINT winIni) {
    if (action == SPI_GETWORKAREA && value) {
        *static_cast<RECT*>(value) = RECT{0, 0, 1024, 738};
        return TRUE;
    }
    auto& t = Table();
    if (action == SPI_SETFOREGROUNDLOCKTIMEOUT) {
        // The time-out travels in the pointer argument itself.
        std::lock_guard<std::recursive_mutex> g(t.lock);
        t.foregroundLock.timeout = static_cast<DWORD>(reinterpret_cast<uintptr_t>(value));
        t.foregroundLock.flags = winIni;
        ++t.foregroundLock.sets;
        return TRUE;
    }
    if (action == SPI_GETFOREGROUNDLOCKTIMEOUT && value) {
        std::lock_guard<std::recursive_mutex> g(t.lock);
        *static_cast<DWORD*>(value) = t.foregroundLock.timeout;
        return TRUE;
    }
    return FALSE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    static HCURSOR current = nullptr;
    HCURSOR old = current;
    current = cursor;
    return old;
}

static HICON SystemImage(const char* kind, LPCSTR name) {
    // System cursors and icons are shared and never destroyed, as on Windows.
    static std::mutex lock;
    static auto* cache = new std::map<std::string, HICON>;
    // The prefix is needed because cursors and icons share numbers: IDC_ARROW and IDI_APPLICATION
    // are both 32512. The name must be an integer resource, as only its number goes into the key.
    const std::string key =
        std::string(kind) + ":" + std::to_string(static_cast<unsigned>(reinterpret_cast<uintptr_t>(name)));
    std::lock_guard<std::mutex> g(lock);
    auto& h = (*cache)[key];
    if (!h) h = NewIcon(32, 32, key, true);
    return h;
}

// Serves system cursors only: a module handle or a string name yields null.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (instance || !IS_INTRESOURCE(name)) return nullptr;
    return SystemImage("cursor", name);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name); // resource icons: Resource.cpp

namespace platform {
HICON SystemIcon(LPCSTR name) {
    return SystemImage("icon", name);
}
} // namespace platform

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
    m_hDC = ::GetDC(m_hWnd);
}

// Detach takes the handle out of the object first, so that the base class destructor finds nothing
// left to delete.
CClientDC::~CClientDC() {
    ::ReleaseDC(m_hWnd, Detach());
}

// ---- message maps ----

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

// Searches the most derived map first and then its bases, so a derived entry hides a base one. The
// first match is final: if its handler declines, no further entry is tried.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->pRegistered) {
                // Registered messages are compared through the variable holding their id, which is
                // known at run time only. The test against 0 keeps a variable not yet registered
                // from matching message 0.
                if (*e->pRegistered == message && message != 0) return e;
                continue;
            }
            if (e->nMessage != message) continue;
            if (message == WM_COMMAND || message == WM_NOTIFY) {
                // The id must lie in the entry's inclusive range: an entry for 100 to 110 takes
                // 105 but not 111. Reflected messages below are matched by code alone, since the
                // control itself is the target.
                if (e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
            } else if (message == WM_REFLECT_BASE + WM_COMMAND || message == WM_REFLECT_BASE + WM_NOTIFY) {
                if (e->nCode == code) return e;
            } else {
                return e;
            }
        }
        if (!map->pfnGetBaseMap) break;
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, LPARAM lParam, LRESULT* result) {
    const AFX_MSGMAP_ENTRY* e = FindEntry(WM_COMMAND, static_cast<UINT>(code), id);
    if (!e) return FALSE;
    LRESULT r = 0;
    // A caller may pass no result pointer; the local r then gives the handler somewhere to write.
    BOOL handled = e->pfn(this, MAKEWPARAM(id, code), lParam, result ? result : &r);
    return handled;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
    if (m_hWnd) {
        Window* w = WindowOf(m_hWnd);
        // A wrapper made by FromHandle also has an m_hWnd but is not attached, so deleting it
        // leaves the window alone. For an attached object the link is cut first, so the
        // destruction messages go to the class procedure and not to a half-destroyed object.
        if (w && w->attached == this) {
            // The object goes first: the window is destroyed without it.
            w->attached = nullptr;
            HWND h = m_hWnd;
            m_hWnd = nullptr;
            ::DestroyWindow(h);
        }
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    return w ? w->attached : nullptr;
}

// Returns the attached object, or else a wrapper that is created on first use and owned by the
// Window. Do not delete it or keep it: it vanishes when the window is destroyed or a real object
// attaches.
CWnd* CWnd::FromHandle(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    if (!w) return nullptr;
    if (w->attached) return w->attached;
    if (!w->wrapper) {
        w->wrapper.reset(w->makeWrapper ? w->makeWrapper() : new CWnd);
        w->wrapper->m_hWnd = hwnd;
    }
    return w->wrapper.get();
}

// Fails if this object already has a window or the handle is dead. Any wrapper handed out earlier
// for the window is deleted here.
BOOL CWnd::Attach(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    if (!w || m_hWnd) return FALSE;
    m_hWnd = hwnd;
    w->attached = this;
    if (w->wrapper) w->wrapper->m_hWnd = nullptr, w->wrapper.reset();
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (Window* w = WindowOf(h))
        if (w->attached == this) w->attached = nullptr;
    m_hWnd = nullptr;
    return h;
}

// PreSubclassWindow runs after the attach, so an override can already use m_hWnd and send messages
// to the control.
BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd)) return FALSE;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    HWND c = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return c ? SubclassWindow(c) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    return Detach();
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void*) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
    CREATESTRUCT cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    // An override may change the class, title and styles or refuse the creation. Position and size
    // are taken from rect, not from cs.
    if (!PreCreateWindow(cs)) return FALSE;
    HWND h = CreateWindowImpl(cs.dwExStyle, cs.lpszClass ? cs.lpszClass : "", cs.lpszName,
                              static_cast<DWORD>(cs.style), rect, parent ? parent->m_hWnd : nullptr, id,
                              param, this);
    return h != nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int w,
                    int h, HWND parent, HMENU idOrMenu, LPVOID param) {
    CWnd* p = parent ? FromHandle(parent) : nullptr;
    return CreateEx(exStyle, className, windowName, style, RECT{x, y, x + w, y + h}, p,
                    static_cast<UINT>(reinterpret_cast<uintptr_t>(idOrMenu)), param);
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageA(m_hWnd, msg, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageA(m_hWnd, msg, wParam, lParam);
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT msg, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessageA(m_hWnd, id, msg, wParam, lParam);
}

void CWnd::SetWindowText(LPCTSTR text) {
    ::SetWindowTextA(m_hWnd, text);
}
int CWnd::GetWindowText(LPTSTR buffer, int max) const {
    return ::GetWindowTextA(m_hWnd, buffer, max);
}
void CWnd::GetWindowText(CString& text) const {
    text = WindowText(m_hWnd).c_str();
}
int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLengthA(m_hWnd);
}
CWnd* CWnd::GetDlgItem(int id) const {
    return FromHandle(::GetDlgItem(m_hWnd, id));
}
namespace {
// Checks all direct children before going deeper, so the nearest match under a parent wins over
// one inside an earlier child.
HWND FindDescendant(HWND parent, int id) {
    if (HWND direct = ::GetDlgItem(parent, id)) return direct;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (HWND found = FindDescendant(child, id)) return found;
    return nullptr;
}
} // namespace

CWnd* CWnd::GetDescendantWindow(int id, BOOL onlyPermanent) const {
    HWND found = FindDescendant(m_hWnd, id);
    if (!found) return nullptr;
    // With onlyPermanent the result may be null although the window exists, because no object is
    // attached to it.
    return onlyPermanent ? FromHandlePermanent(found) : FromHandle(found);
}
void CWnd::SetDlgItemText(int id, LPCTSTR text) {
    ::SetDlgItemTextA(m_hWnd, id, text);
}
int CWnd::GetDlgItemText(int id, LPTSTR buffer, int max) const {
    return static_cast<int>(::GetDlgItemTextA(m_hWnd, id, buffer, max));
}
int CWnd::GetDlgItemText(int id, CString& text) const {
    text.Empty();
    if (CWnd* c = GetDlgItem(id)) c->GetWindowText(text);
    return text.GetLength();
}
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    ::SetDlgItemInt(m_hWnd, id, value, isSigned);
}
UINT CWnd::IsDlgButtonChecked(int id) const {
    return ::IsDlgButtonChecked(m_hWnd, id);
}
void CWnd::CheckDlgButton(int id, UINT check) {
    ::CheckDlgButton(m_hWnd, id, check);
}
void CWnd::CheckRadioButton(int first, int last, int check) {
    ::CheckRadioButton(m_hWnd, first, last, check);
}
// Any non-zero check state counts, and the lowest id wins; 0 means that none is checked.
int CWnd::GetCheckedRadioButton(int first, int last) {
    for (int id = first; id <= last; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id)) return id;
    return 0;
}
int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}
int CWnd::SetDlgCtrlID(int id) {
    return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWL_ID, id));
}

BOOL CWnd::EnableWindow(BOOL enable) {
    return ::EnableWindow(m_hWnd, enable);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::ShowWindow(int cmd) {
    return ::ShowWindow(m_hWnd, cmd);
}
BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::IsZoomed() const {
    return ::IsZoomed(m_hWnd);
}
BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}
CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}
CWnd* CWnd::GetParent() const {
    Window* w = WindowOf(m_hWnd);
    return w ? FromHandle(w->parent) : nullptr;
}
// Prefers the explicit owner and falls back to the parent, the reverse of the global GetParent.
CWnd* CWnd::GetOwner() const {
    Window* w = WindowOf(m_hWnd);
    return w ? FromHandle(w->owner ? w->owner : w->parent) : nullptr;
}
// This also ties lifetimes: DestroyWindow takes down whatever window names the destroyed one as
// owner, child windows included. A null owner removes the tie.
void CWnd::SetOwner(CWnd* owner) {
    if (Window* w = WindowOf(m_hWnd)) w->owner = owner ? owner->m_hWnd : nullptr;
}
CWnd* CWnd::GetTopLevelParent() const {
    HWND h = m_hWnd;
    for (Window* w = WindowOf(h); w && w->parent; w = WindowOf(w->parent))
        h = w->parent;
    return FromHandle(h);
}
CWnd* CWnd::GetWindow(UINT cmd) const {
    return FromHandle(::GetWindow(m_hWnd, cmd));
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* ctl, BOOL previous) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, ctl ? ctl->m_hWnd : nullptr, previous));
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* ctl, BOOL previous) const {
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, ctl ? ctl->m_hWnd : nullptr, previous));
}
DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE));
}
// Bits are removed first and then added, so a bit given in both ends up set: 0110 with remove 0010
// and add 0001 becomes 0101. No message is sent, and the result tells whether anything changed.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    Window* w = WindowOf(m_hWnd);
    if (!w) return FALSE;
    DWORD old = w->style;
    w->style = (w->style & ~remove) | add;
    return old != w->style;
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
    Window* w = WindowOf(m_hWnd);
    if (!w) return FALSE;
    DWORD old = w->exStyle;
    w->exStyle = (w->exStyle & ~remove) | add;
    return old != w->exStyle;
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
}
void CWnd::GetWindowRect(LPRECT rect) const {
    ::GetWindowRect(m_hWnd, rect);
}
void CWnd::GetClientRect(LPRECT rect) const {
    ::GetClientRect(m_hWnd, rect);
}
void CWnd::ScreenToClient(LPPOINT point) const {
    ::ScreenToClient(m_hWnd, point);
}
// Converts the corners as two points, which works because RECT stores left, top and right, bottom
// as adjacent pairs like POINT.
void CWnd::ScreenToClient(LPRECT rect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}
void CWnd::ClientToScreen(LPPOINT point) const {
    ::ClientToScreen(m_hWnd, point);
}
void CWnd::ClientToScreen(LPRECT rect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}
// Centres on the alternate window or, without one, on the whole screen rather than the parent. A
// 200 by 100 window lands at (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334.
void CWnd::CenterWindow(CWnd* alternate) {
    RECT r{}, area{0, 0, 1024, 768};
    GetWindowRect(&r);
    if (alternate) alternate->GetWindowRect(&area);
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = (area.left + area.right - w) / 2, y = (area.top + area.bottom - h) / 2;
    Window* self = WindowOf(m_hWnd);
    // The position so far is in screen coordinates, but MoveWindow expects a child's position
    // relative to its parent.
    if (self && self->parent) {
        POINT p{x, y};
        ::ScreenToClient(self->parent, &p);
        x = p.x;
        y = p.y;
    }
    ::MoveWindow(m_hWnd, x, y, w, h, TRUE);
}
// Goes by way of screen coordinates; with a null target the rectangle is left in them.
void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
    ClientToScreen(rect);
    if (to) to->ScreenToClient(rect);
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}
CFont* CWnd::GetFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}
// The caller owns the returned object and must give it back to ReleaseDC, which frees both the DC
// and the CDC.
CDC* CWnd::GetDC() {
    auto* dc = new CDC;
    dc->Attach(::GetDC(m_hWnd));
    return dc;
}
int CWnd::ReleaseDC(CDC* dc) {
    if (!dc) return 0;
    // Detaching before the delete keeps the CDC destructor from releasing the same handle a second
    // time.
    int r = ::ReleaseDC(m_hWnd, dc->Detach());
    delete dc;
    return r;
}
void CWnd::Invalidate(BOOL erase) {
    ::InvalidateRect(m_hWnd, nullptr, erase);
}
void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}
void CWnd::SetRedraw(BOOL redraw) {
    SendMessage(WM_SETREDRAW, redraw, 0);
}
HICON CWnd::SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big, reinterpret_cast<LPARAM>(icon)));
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
    // As the class library does: the application name when no caption is given.
    return ::MessageBoxA(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

void CWnd::WinHelp(DWORD_PTR data, UINT cmd) {
    platform::AppWinHelp(m_hWnd, data, cmd);
}

// A CUserException is the signal that validation failed and becomes FALSE; other exceptions pass
// through. Nothing is rolled back, so values exchanged before the failure stay.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// Replays the innermost message with the arguments it arrived with, not those a handler was given
// or has changed. Outside message handling it does nothing and returns 0.
LRESULT CWnd::Default() {
    if (t_current.empty()) return 0;
    const CurrentMessage& m = t_current.back();
    return DefWindowProc(m.msg, m.wParam, m.lParam);
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    if (!OnWndMsg(msg, wParam, lParam, &r)) r = DefWindowProc(msg, wParam, lParam);
    return r;
}

// Calls the window's class procedure rather than DefaultProc, so an attached edit or dialog keeps
// its class behaviour.
LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = WindowOf(m_hWnd);
    return w ? w->proc(m_hWnd, msg, wParam, lParam) : 0;
}

static bool IsCtlColor(UINT msg) {
    return msg >= WM_CTLCOLOREDIT && msg <= WM_CTLCOLORSTATIC;
}

// Returns FALSE when nothing handled the message, and WindowProc then calls the class procedure.
// Notifications about a control are offered to the control's own attached object before this
// window's map is searched.
BOOL CWnd::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *result = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (msg == WM_NOTIFY) {
        LRESULT r = 0;
        if (OnNotify(wParam, lParam, &r)) {
            *result = r;
            return TRUE;
        }
        return FALSE;
    }
    if (IsCtlColor(msg)) {
        CWnd* child = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
        if (child && child != this && child->OnChildNotify(msg, wParam, lParam, result)) return TRUE;
        // One map entry serves all the colour messages, so they are looked up under a single
        // number. Only this local copy changes: WindowProc still passes the original message to
        // the default procedure.
        msg = WM_CTLCOLORSTATIC;
    }
    if (msg == WM_DRAWITEM || msg == WM_MEASUREITEM) {
        HWND item = nullptr;
        if (msg == WM_DRAWITEM) item = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem;
        // WM_MEASUREITEM carries no window handle, so the control is found by the id in wParam.
        if (msg == WM_MEASUREITEM) item = ::GetDlgItem(m_hWnd, static_cast<int>(wParam));
        CWnd* child = FromHandlePermanent(item);
        if (child && child->OnChildNotify(msg, wParam, lParam, result)) return TRUE;
    }
    const AFX_MSGMAP_ENTRY* e = FindEntry(msg, 0, 0);
    if (!e) return FALSE;
    return e->pfn(this, wParam, lParam, result);
}

// lParam is the control's handle and is zero for commands from menus and accelerators, which skip
// the reflection. If the control's object handles the message, this window's own map is not
// consulted.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    LRESULT r = 0;
    if (lParam) {
        CWnd* child = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
        if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
    }
    return OnCmdMsg(id, code, lParam, &r);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    if (!h) return FALSE;
    CWnd* child = FromHandlePermanent(h->hwndFrom);
    if (child && child != this && child->OnChildNotify(WM_NOTIFY, h->idFrom, lParam, result)) return TRUE;
    // The id comes from the header and not from wParam, so the header must be filled in, as
    // NotifyParent does.
    const AFX_MSGMAP_ENTRY* e = FindEntry(WM_NOTIFY, h->code, static_cast<UINT>(h->idFrom));
    if (!e) return FALSE;
    return e->pfn(this, h->idFrom, lParam, result);
}

// The virtual hook for a control's own notifications. WM_DRAWITEM and WM_MEASUREITEM arrive here
// too, but ReflectChildNotify declines them, so a control that draws itself must override this.
BOOL CWnd::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(msg, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const AFX_MSGMAP_ENTRY* e = nullptr;
    if (msg == WM_COMMAND) {
        e = FindEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
        if (!e) return FALSE;
        return e->pfn(this, wParam, lParam, result);
    }
    if (msg == WM_NOTIFY) {
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        e = FindEntry(WM_REFLECT_BASE + WM_NOTIFY, h->code, 0);
        if (!e) return FALSE;
        return e->pfn(this, wParam, lParam, result);
    }
    if (IsCtlColor(msg)) {
        e = FindEntry(WM_REFLECT_BASE + WM_CTLCOLORSTATIC, 0, 0);
        if (!e) return FALSE;
        // lParam becomes the control type, counted from 1: WM_CTLCOLOREDIT gives 1 and
        // WM_CTLCOLORSTATIC gives 6, matching the CTLCOLOR_ constants.
        return e->pfn(this, wParam, static_cast<LPARAM>(msg - WM_CTLCOLOREDIT + 1), result);
    }
    return FALSE;
}

// The base handlers from here on ignore their parameters and call Default, so an override that
// calls its base passes on the original message. Here the result matters: -1 makes the creation
// fail.
int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
// The default sends the request on to the parent or owner, so calling the base from an override
// lets an outer window answer it.
BOOL CWnd::OnHelpInfo(HELPINFO*) {
    return static_cast<BOOL>(Default());
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
// The default brush depends on the original message, which Default still knows although the
// handler was found under WM_CTLCOLORSTATIC.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) {
    Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) {
    Default();
}
