#include "platform/afx/UiDriver.h"
#include "platform/win/CodePage.h"
#include "platform/win/File.h"
#include "platform/win/Mbstring.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <cstring>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/afx/App.h"
#include "platform/afx/InputActions.h"
#include "platform/afx/Controls.h"
#include "platform/afx/PropertySheet.h"
#include "platform/afx/WndState.h"
#include "platform/win/Mbstring.h"

extern char** environ;

namespace platform {
namespace {

// The item a search for a text starts after: none, so that the whole list is searched.
constexpr WPARAM kBeforeTheFirstItem = ~WPARAM{0};

std::mutex g_lock;
UiDriver* g_driver = nullptr;
std::vector<HelpRecord>* g_help = new std::vector<HelpRecord>;
bool g_shellAllowed = [] {
    const char* e = std::getenv("ZOR_SHELL_OPEN");
    return e && std::strcmp(e, "1") == 0;
}();

UiDriver& DefaultDriver() {
    static auto* d = new ConsoleUiDriver(true, stdin, stderr);
    return *d;
}

void Record(HelpRecord r) {
    std::lock_guard<std::mutex> g(g_lock);
    g_help->push_back(std::move(r));
}

// Depth-first search of the window's descendants for a control id; visible ones win.
HWND FindDescendant(HWND root, int id, bool visibleOnly) {
    platform::Window* w = WindowOf(root);
    if (!w) return nullptr;
    for (HWND c : w->children) {
        platform::Window* cw = WindowOf(c);
        if (!cw) continue;
        if (visibleOnly && !(cw->style & WS_VISIBLE)) continue;
        if (static_cast<int>(cw->id) == id) return c;
    }
    for (HWND c : w->children) {
        platform::Window* cw = WindowOf(c);
        if (!cw || (visibleOnly && !(cw->style & WS_VISIBLE))) continue;
        if (HWND f = FindDescendant(c, id, visibleOnly)) return f;
    }
    return nullptr;
}

std::string Lower(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::vector<int> BoxButtons(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return {IDOK};
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int BoxDefaultButton(UINT type) {
    auto buttons = BoxButtons(type);
    size_t k = (type & MB_DEFMASK) >> 8;
    return buttons[k < buttons.size() ? k : 0];
}

int BoxEscapeButton(UINT type) {
    const std::vector<int> buttons = BoxButtons(type);
    for (int escape : {IDCANCEL, IDNO, IDABORT})
        if (std::find(buttons.begin(), buttons.end(), escape) != buttons.end()) return escape;
    return buttons.front();
}

UiDriver& CurrentUiDriver() {
    std::lock_guard<std::mutex> g(g_lock);
    return g_driver ? *g_driver : DefaultDriver();
}

UiDriver* SetUiDriver(UiDriver* driver) {
    std::lock_guard<std::mutex> g(g_lock);
    UiDriver* old = g_driver;
    g_driver = driver;
    return old;
}

int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type, UINT helpId, bool library) {
    if (library && (type & MB_ICONMASK) == 0) {
        switch (type & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
        case MB_YESNO:
        case MB_YESNOCANCEL:
            type |= MB_ICONEXCLAMATION;
            break;
        default:
            break;
        }
    }
    BoxRecord box;
    box.caption = caption ? caption : "Error";
    box.text = text ? text : "";
    box.type = type;
    box.buttons = type & MB_TYPEMASK;
    box.icon = type & MB_ICONMASK;
    box.helpId = helpId;
    box.owner = owner;
    PumpPostedMessages();
    return CurrentUiDriver().MessageBox(box);
}

const std::vector<HelpRecord>& HelpRecords() {
    return *g_help;
}

void ClearHelpRecords() {
    std::lock_guard<std::mutex> g(g_lock);
    g_help->clear();
}

void SetShellOpenAllowed(bool allowed) {
    g_shellAllowed = allowed;
}

// ---- actor ----

HWND DialogActor::Find(int id) const {
    if (HWND h = FindDescendant(m_window, id, true)) return h;
    return FindDescendant(m_window, id, false);
}

CWnd* DialogActor::Control(int id) const {
    return CWnd::FromHandle(Find(id));
}

HWND DialogActor::Need(int id) const {
    HWND h = Find(id);
    if (!h) throw std::runtime_error("no control " + std::to_string(id));
    if (!IsWindowVisible(h) || !IsWindowEnabled(h))
        throw std::runtime_error("control " + std::to_string(id) + " is hidden or disabled");
    return h;
}

HWND DialogActor::NeedItem(int id, int index) const {
    HWND h = Need(id);
    const std::string& cls = WindowOf(h)->cls;
    const UINT count = cls == "listbox"         ? LB_GETCOUNT
                       : cls == "combobox"      ? CB_GETCOUNT
                       : cls == "syslistview32" ? LVM_GETITEMCOUNT
                                                : 0;
    if (index < 0 || !count || index >= static_cast<int>(SendMessageA(h, count, 0, 0)))
        throw std::runtime_error("control " + std::to_string(id) + " has no item " + std::to_string(index));
    return h;
}

DialogActor& DialogActor::Type(int id, const std::string& text) {
    HWND h = Need(id);
    platform::Window* w = WindowOf(h);
    SetFocus(h);
    if (w->cls == "combobox") {
        SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        NotifyParent(h, CBN_EDITUPDATE);
        NotifyParent(h, CBN_EDITCHANGE);
    } else {
        if (w->style & ES_READONLY)
            throw std::runtime_error("control " + std::to_string(id) + " is read-only");
        SendMessageA(h, EM_SETSEL, 0, GetWindowTextLengthA(h)); // the whole text, which the typing replaces
        SendMessageA(h, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    }
    Pump();
    return *this;
}

DialogActor& DialogActor::Click(int id) {
    HWND h = Need(id);
    platform::Window* w = WindowOf(h);
    if (w->cls == "button")
        SendMessageA(h, BM_CLICK, 0, 0);
    else
        NotifyParent(h, BN_CLICKED); // a static's STN_CLICKED has the same code
    Pump();
    return *this;
}

DialogActor& DialogActor::Pick(int id, const std::string& text) {
    HWND h = Need(id);
    platform::Window* w = WindowOf(h);
    UINT find = w->cls == "combobox" ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT;
    int index = static_cast<int>(
        SendMessageA(h, find, kBeforeTheFirstItem, reinterpret_cast<LPARAM>(text.c_str())));
    if (index < 0) throw std::runtime_error("control " + std::to_string(id) + " has no item " + text);
    return PickIndex(id, index);
}

DialogActor& DialogActor::PickIndex(int id, int index) {
    HWND h = Need(id);
    platform::Window* w = WindowOf(h);
    SetFocus(h);
    if (w->cls == "combobox") {
        SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        NotifyParent(h, CBN_SELCHANGE);
        NotifyParent(h, CBN_SELENDOK);
    } else if (w->cls == "listbox") {
        if (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
            if (w->style & LBS_EXTENDEDSEL) SendMessageA(h, LB_SETSEL, FALSE, -1);
            SendMessageA(h, LB_SETSEL, TRUE, index);
        } else {
            SendMessageA(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        }
        if (w->style & LBS_NOTIFY) NotifyParent(h, LBN_SELCHANGE);
    } else if (w->cls == "syslistview32") {
        return ClickItem(id, index);
    }
    Pump();
    return *this;
}

DialogActor& DialogActor::Select(int id, int index, bool selected) {
    HWND h = Need(id);
    SendMessageA(h, LB_SETSEL, selected, index);
    if (WindowOf(h)->style & LBS_NOTIFY) NotifyParent(h, LBN_SELCHANGE);
    Pump();
    return *this;
}

DialogActor& DialogActor::Check(int id, int state) {
    HWND h = Need(id);
    for (int k = 0; k < 3 && SendMessageA(h, BM_GETCHECK, 0, 0) != state; ++k) {
        DWORD type = WindowOf(h)->style & BS_TYPEMASK;
        if (type == BS_CHECKBOX || type == BS_3STATE || type == BS_RADIOBUTTON) {
            SendMessageA(h, BM_SETCHECK, static_cast<WPARAM>(state), 0);
            NotifyParent(h, BN_CLICKED);
            break;
        }
        SendMessageA(h, BM_CLICK, 0, 0);
    }
    Pump();
    return *this;
}

DialogActor& DialogActor::CheckItem(int id, int index, bool checked) {
    HWND h = NeedItem(id, index);
    platform::Window* w = WindowOf(h);
    if (w->cls == "listbox") {
        CCheckListBox* box = static_cast<CCheckListBox*>(CWnd::FromHandle(h));
        if (!box->IsEnabled(index)) throw std::runtime_error("item is disabled");
        box->SetCheck(index, checked ? 1 : 0);
        NotifyParent(h, CLBN_CHKCHANGE);
    } else {
        LVITEM it{};
        it.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
        it.stateMask = LVIS_STATEIMAGEMASK;
        SendMessageA(h, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it));
    }
    Pump();
    return *this;
}

DialogActor& DialogActor::ClickItem(int id, int index) {
    HWND h = NeedItem(id, index);
    SetFocus(h);
    LVITEM it{};
    it.state = LVIS_SELECTED | LVIS_FOCUSED;
    it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    platform::Window* w = WindowOf(h);
    if (!(w->style & LVS_SINGLESEL)) {
        LVITEM none{};
        none.stateMask = LVIS_SELECTED;
        SendMessageA(h, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    }
    SendMessageA(h, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it));
    NMITEMACTIVATE nm{};
    nm.iItem = index;
    NotifyParent(h, nm.hdr, NM_CLICK);
    Pump();
    return *this;
}

DialogActor& DialogActor::DoubleClickItem(int id, int index) {
    ClickItem(id, index);
    HWND h = Need(id);
    NMITEMACTIVATE nm{};
    nm.iItem = index;
    NotifyParent(h, nm.hdr, NM_DBLCLK);
    Pump();
    return *this;
}

DialogActor& DialogActor::ClickColumn(int id, int column) {
    HWND h = Need(id);
    NMLISTVIEW nm{};
    nm.iItem = -1;
    nm.iSubItem = column;
    NotifyParent(h, nm.hdr, LVN_COLUMNCLICK);
    Pump();
    return *this;
}

DialogActor& DialogActor::EditLabel(int id, int index, const std::string& text, bool commit) {
    HWND h = NeedItem(id, index);
    // A label edit the parent refuses opens no field: there is nothing to type into.
    if (HWND edit = reinterpret_cast<HWND>(SendMessageA(h, LVM_EDITLABELA, static_cast<WPARAM>(index), 0)))
        TypeLabel(h, edit, index, text, commit);
    Pump();
    return *this;
}

void DialogActor::TypeLabel(HWND h, HWND edit, int index, const std::string& text, bool commit) {
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    NMLVDISPINFO info{};
    info.item.iItem = index;
    info.item.mask = LVIF_TEXT;
    std::string copy = text;
    info.item.pszText = commit ? copy.data() : nullptr;
    LVITEM param{};
    param.mask = LVIF_PARAM;
    param.iItem = index;
    SendMessageA(h, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&param));
    info.item.lParam = param.lParam;
    LRESULT accept = NotifyParent(h, info.hdr, LVN_ENDLABELEDITA);
    if (commit && accept) {
        LVITEM set{};
        set.iSubItem = 0;
        set.pszText = copy.data();
        SendMessageA(h, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&set));
    }
    DestroyWindow(edit);
}

DialogActor& DialogActor::SelectTreeItem(int id, const std::string& path) {
    HWND h = Need(id);
    HTREEITEM item = nullptr;
    HTREEITEM level = reinterpret_cast<HTREEITEM>(SendMessageA(h, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    size_t start = 0;
    while (true) {
        size_t end = path.find('\\', start);
        std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        item = nullptr;
        for (HTREEITEM it = level; it; it = reinterpret_cast<HTREEITEM>(SendMessageA(
                                           h, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(it)))) {
            if (part == static_cast<CTreeCtrl*>(CWnd::FromHandle(h))->GetItemText(it).GetString()) {
                item = it;
                break;
            }
        }
        if (!item) throw std::runtime_error("no tree item " + path);
        if (end == std::string::npos) break;
        level = reinterpret_cast<HTREEITEM>(
            SendMessageA(h, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        start = end + 1;
    }
    SetFocus(h);
    // A selection by the user carries TVC_BYMOUSE; the control's own message reports TVC_UNKNOWN.
    SendMessageA(h, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    Pump();
    return *this;
}

DialogActor& DialogActor::Spin(int id, int delta) {
    HWND h = Need(id);
    int pos = static_cast<int>(SendMessageA(h, UDM_GETPOS32, 0, 0));
    NMUPDOWN nm{};
    nm.iPos = pos;
    nm.iDelta = delta;
    if (!NotifyParent(h, nm.hdr, UDN_DELTAPOS)) {
        int lo = 0, hi = 0;
        SendMessageA(h, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
        // A range given upside down counts the other way, as the control does.
        int next = pos + (lo <= hi ? nm.iDelta : -nm.iDelta);
        int mn = std::min(lo, hi), mx = std::max(lo, hi);
        if (!(WindowOf(h)->style & UDS_WRAP))
            next = std::clamp(next, mn, mx);
        else if (next < mn)
            next = mx;
        else if (next > mx)
            next = mn;
        SendMessageA(h, UDM_SETPOS32, 0, next);
        platform::Window* w = WindowOf(h);
        SendMessageA(w->parent, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, next), reinterpret_cast<LPARAM>(h));
    }
    Pump();
    return *this;
}

DialogActor& DialogActor::Help(int id) {
    HWND h = Find(id);
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = id;
    info.hItemHandle = h;
    SendMessageA(h ? h : m_window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    Pump();
    return *this;
}

DialogActor& DialogActor::Enter() {
    LRESULT def = SendMessageA(m_window, DM_GETDEFID, 0, 0);
    int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    HWND b = Find(id);
    if (b && IsWindowVisible(b) && IsWindowEnabled(b))
        Click(id);
    else
        SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b));
    Pump();
    return *this;
}

DialogActor& DialogActor::Close() {
    SendMessageA(m_window, WM_CLOSE, 0, 0);
    Pump();
    return *this;
}

std::string DialogActor::Text(int id) const {
    HWND h = Find(id);
    return h ? WindowText(h) : std::string();
}

bool DialogActor::PumpUntil(const std::function<bool()>& done, DWORD milliseconds) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        Pump();
        if (done()) return true;
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        WaitForPostedMessage(static_cast<DWORD>(std::min<long long>(left.count(), 50)));
    }
}

bool DialogActor::Enabled(int id) const {
    HWND h = Find(id);
    return h && IsWindowEnabled(h);
}

bool DialogActor::Visible(int id) const {
    HWND h = Find(id);
    return h && IsWindowVisible(h);
}

// ---- console driver ----

ConsoleUiDriver::ConsoleUiDriver(bool batch, std::FILE* in, std::FILE* out)
    : m_batch(batch), m_in(in), m_out(out) {}

bool ConsoleUiDriver::ReadLine(std::string& line) {
    line.clear();
    if (m_abandoned) return false;
    if (m_source) return m_source(line);
    if (m_batch || !m_in) return false;
    int c;
    while ((c = std::fgetc(m_in)) != EOF && c != '\n')
        line += static_cast<char>(c);
    if (c == EOF && line.empty()) {
        m_inEnded = true;
        return false;
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return true;
}

static const char* ButtonName(int id) {
    switch (id) {
    case IDOK:
        return "ok";
    case IDCANCEL:
        return "cancel";
    case IDABORT:
        return "abort";
    case IDRETRY:
        return "retry";
    case IDIGNORE:
        return "ignore";
    case IDYES:
        return "yes";
    case IDNO:
        return "no";
    default:
        return "?";
    }
}

int ConsoleUiDriver::MessageBox(const BoxRecord& box) {
    auto buttons = BoxButtons(box.type);
    int def = BoxDefaultButton(box.type);
    std::fprintf(m_out, "[%s] %s\n", box.caption.c_str(), box.text.c_str());
    std::string choices;
    for (int b : buttons)
        choices += std::string(choices.empty() ? "" : "/") + ButtonName(b);
    std::fprintf(m_out, "  (%s; default %s)\n", choices.c_str(), ButtonName(def));
    std::fflush(m_out);
    std::string line;
    while (ReadLine(line)) {
        if (line.empty()) return def;
        for (int b : buttons)
            if (Lower(line) == ButtonName(b)) return b;
        std::fprintf(m_out, "  answer one of %s\n", choices.c_str());
        std::fflush(m_out);
    }
    if (InputEnded()) {
        const int escape = BoxEscapeButton(box.type);
        std::fprintf(m_out, "  (the input has ended: %s)\n", ButtonName(escape));
        std::fflush(m_out);
        return escape;
    }
    return def;
}

namespace {
// A wizard's Back, Next or Finish: the standard ids, or a visible button captioned "Finish".
int WizardButton(HWND dialog, const std::string& which) {
    if (which == "back") return ID_WIZBACK;
    if (which == "next") return ID_WIZNEXT;
    for (HWND child : WindowOf(dialog)->children) {
        platform::Window* w = WindowOf(child);
        if (w && w->cls == "button" && (w->style & WS_VISIBLE) && Lower(w->text) == "finish") return w->id;
    }
    return ID_WIZFINISH;
}

constexpr const char* kDialogCommands =
    "show, type ID TEXT, click ID, pick ID TEXT, check ID STATE, checkitem ID INDEX STATE, clickitem ID INDEX, "
    "label ID INDEX TEXT, clickcheck ID INDEX, key ID space|CODE, page INDEX, back, next, finish, ok, cancel";

// A message that says back what was typed: a control byte is shown as \xNN, not passed to the terminal.
std::string Printable(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        // A byte that starts no character of the code page (a lone byte above ASCII a line carried,
        // a control) reaches the terminal as its code, never raw.
        if (const size_t n = platform::ShownCharLength(text.data() + at, text.size() - at)) {
            out.append(text, at, n);
            at += n;
            continue;
        }
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[at++]));
        out += escape;
    }
    return out;
}

// The whole number that is the next word of `rest` (which keeps what follows it), or none.
std::optional<int> NextNumber(std::string& rest, std::string& word) {
    std::istringstream in(rest);
    word.clear();
    in >> word;
    if (!std::getline(in >> std::ws, rest)) rest.clear();
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end || errno == ERANGE || number < INT_MIN || number > INT_MAX) return std::nullopt;
    return static_cast<int>(number);
}

// The row a line names by its index: a word that is no number names no row.
// A state or key code that is one of `named` (its first word): anything else is refused with what
// the command takes, never read as 0.
int NamedValue(const char* command, const std::string& rest, const std::vector<std::pair<const char*, int>>& named,
               const char* takes) {
    std::istringstream in(rest);
    std::string word, more;
    in >> word >> more;
    if (more.empty())
        for (const auto& [name, value] : named)
            if (Lower(word) == name) return value;
    throw std::runtime_error(std::string(command) + " takes " + takes + ", not " +
                             (word.empty() ? std::string("none") : Printable(rest)));
}

// A key's virtual-key code: "space", or a code 1 to 254 in decimal.
int KeyCode(const std::string& rest) {
    std::string word, copy = rest;
    const std::optional<int> code = NextNumber(copy, word);
    if (code && *code >= 1 && *code <= 254 && copy.empty()) return *code;
    return NamedValue("key", rest, {{"space", VK_SPACE}}, "space or a key code 1 to 254");
}

int RowOf(int id, std::string& rest) {
    std::string word;
    if (auto row = NextNumber(rest, word)) return *row;
    throw std::runtime_error("control " + std::to_string(id) + " has no item " +
                             (word.empty() ? std::string("(none given)") : Printable(word)));
}

// A command that takes nothing more refuses a word left over: it is never silently passed over.
void NothingMore(const std::string& command, const std::string& rest) {
    if (!rest.empty()) throw std::runtime_error(command + " takes nothing more, not " + Printable(rest));
}

// A caption as a person reads it: without the marks of its access keys.
std::string Readable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i; // "&x" marks x; "&&" stands for "&"
        out += text[i];
    }
    return out;
}

// The items of a list or combo box, as a message names them.
std::string ItemList(HWND h) {
    const bool combo = WindowOf(h)->cls == "combobox";
    const int count = static_cast<int>(SendMessageA(h, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    std::string items;
    for (int i = 0; i < count; ++i) items += (i ? ", " : "") + ListItemText(h, i);
    return count > 0 ? items : "none";
}

// The push buttons a dialog shows in its frame (a sheet's OK, Cancel, Apply).
std::string ButtonList(HWND dialog) {
    std::string buttons;
    for (HWND child : WindowOf(dialog)->children) {
        platform::Window* w = WindowOf(child);
        const DWORD kind = w ? w->style & BS_TYPEMASK : 0;
        if (w && w->cls == "button" && (w->style & WS_VISIBLE) && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON))
            buttons += (buttons.empty() ? "" : ", ") + Readable(w->text);
    }
    return buttons.empty() ? "none" : buttons;
}

void ShowControl(std::FILE* out, HWND h) {
    platform::Window* w = WindowOf(h);
    if (!w || !(w->style & WS_VISIBLE)) return;
    std::string state = (w->style & WS_DISABLED) ? " (disabled)" : "";
    if (w->cls == "button") {
        DWORD kind = w->style & 0xF;
        if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON ||
            kind == BS_3STATE || kind == BS_AUTO3STATE)
            state += SendMessageA(h, BM_GETCHECK, 0, 0) ? " [x]" : " [ ]";
    }
    if (w->cls == "#32770") {
        std::fprintf(out, "  page: %s\n", Printable(w->text).c_str());
    } else if (w->cls != "static" || !w->text.empty()) {
        std::fprintf(out, "  %5u %-10s %s%s\n", w->id, w->cls.c_str(), Printable(w->text).c_str(), state.c_str());
    }
    bool list = w->cls == "listbox";
    bool combo = w->cls == "combobox";
    if (list || combo) {
        int count = static_cast<int>(SendMessageA(h, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
        int selected = static_cast<int>(SendMessageA(h, list ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
        auto* checks = list && (w->style & LBS_OWNERDRAWFIXED) ? static_cast<CCheckListBox*>(CWnd::FromHandle(h))
                                                                : nullptr;
        for (int i = 0; i < count; ++i) {
            const std::string text = ListItemText(h, i);
            std::fprintf(out, "        %s %d %s%s\n", i == selected ? ">" : " ", i, Printable(text).c_str(),
                         checks ? (checks->GetCheck(i) ? " [x]" : " [ ]") : "");
        }
    }
    if (w->cls == "syslistview32") {
        // A list view's rows: the first two columns, as a label edit or a row click names them.
        int count = static_cast<int>(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            std::string row;
            for (int column = 0; column < 2; ++column) {
                const CString text = static_cast<CListCtrl*>(CWnd::FromHandle(h))->GetItemText(i, column);
                if (column == 0 || !text.IsEmpty()) row += (column ? "  " : "") + std::string(text);
            }
            bool selected = SendMessageA(h, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED) != 0;
            std::fprintf(out, "        %s %d %s\n", selected ? ">" : " ", i, Printable(row).c_str());
        }
    }
    for (HWND child : w->children) ShowControl(out, child);
}
} // namespace

// How long a batch run serves a dialog that its worker thread ends (a connection) before giving up.
constexpr DWORD kWorkerDialogWaitMs = std::chrono::milliseconds(std::chrono::minutes(10)).count();

void ConsoleUiDriver::RunModal(HWND dialog, UINT) {
    DialogActor actor(dialog);
    std::string caption = WindowText(dialog);
    std::fprintf(m_out, "[dialog] %s\n", caption.c_str());
    std::fflush(m_out);
    if (m_abandoned) {
        Abandon(actor, dialog);
        return;
    }
    std::string line;
    while (IsWindow(dialog) && IsWindowVisible(dialog)) {
        const bool got = ReadLine(line);
        // A dialog that its worker ended while the line was awaited takes nothing more.
        if (!IsWindow(dialog) || !IsWindowVisible(dialog)) return;
        if (!got && InputEnded()) {
            // Nobody is left to confirm anything: the dialog is cancelled, never confirmed.
            std::fprintf(m_out, "  (the input has ended: cancel)\n");
            std::fflush(m_out);
            Abandon(actor, dialog);
            return;
        }
        if (!got) {
            // A batch run without a line for the dialog: the default button, else the title bar's
            // close; a dialog that takes neither (its worker thread ends it) is served until the
            // worker has.
            actor.Enter();
            if (IsWindow(dialog) && IsWindowVisible(dialog)) actor.Close();
            actor.PumpUntil([dialog] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, kWorkerDialogWaitMs);
            return;
        }
        if (line.empty()) {
            actor.Enter();
            continue;
        }
        try {
            RunLine(actor, dialog, line);
            if (IsWindow(dialog) && IsWindowVisible(dialog)) {
                std::string now = WindowText(dialog);
                if (now != caption) {
                    caption = std::move(now);
                    std::fprintf(m_out, "[dialog] %s\n", caption.c_str());
                }
            }
        } catch (const std::exception& e) {
            std::fprintf(m_out, "  %s\n", Printable(e.what()).c_str());
            std::fflush(m_out);
            if (m_failed) m_failed(e.what());
            if (m_batch && m_failed) {
                m_abandoned = true;
                Abandon(actor, dialog);
                return;
            }
        }
        std::fflush(m_out);
    }
}

void ConsoleUiDriver::RunLine(DialogActor& actor, HWND dialog, const std::string& line) {
    // A command word, then a control id (a page's index) and the rest of the line after the blanks
    // that follow it. The id is a whole number: a word that only starts with one names no control.
    std::istringstream words(line);
    std::string c, rest;
    words >> c;
    if (!std::getline(words >> std::ws, rest)) rest.clear();
    c = Lower(c);
    int id = 0;
    static const char* const kTakeAnId[] = {"type",      "click", "pick",       "check", "checkitem",
                                           "clickitem", "label", "clickcheck", "key",   "page"};
    if (std::find(std::begin(kTakeAnId), std::end(kTakeAnId), c) != std::end(kTakeAnId)) {
        std::string word;
        const std::optional<int> number = NextNumber(rest, word);
        if (!number)
            throw std::runtime_error(c + " takes " + (c == "page" ? "a page's index" : "a control id") +
                                     " (a whole number), not " + (word.empty() ? std::string("none") : Printable(word)));
        id = *number;
    }
    if (c == "type") {
        // A drop-down list takes no text: what is not one of its items would be silently dropped.
        HWND h = actor.Find(id);
        platform::Window* w = h ? WindowOf(h) : nullptr;
        if (w && w->cls == "combobox" && (w->style & 0x3) == CBS_DROPDOWNLIST)
            throw std::runtime_error("control " + std::to_string(id) + " is a drop-down list: pick one of its items (" +
                                     ItemList(h) + ")");
        // An edit cuts what passes its limit: a line is refused whole rather than taken in part.
        if (w && w->cls == "edit") {
            const size_t limit = static_cast<size_t>(SendMessageA(h, EM_GETLIMITTEXT, 0, 0));
            if (rest.size() > limit)
                throw std::runtime_error("control " + std::to_string(id) + " takes at most " + std::to_string(limit) +
                                         " characters; " + Printable(rest) + " has " + std::to_string(rest.size()));
        }
        actor.Type(id, rest);
    } else if (c == "click") {
        NothingMore(c, rest);
        actor.Click(id);
    }
    else if (c == "pick") {
        HWND h = actor.Find(id);
        platform::Window* w = h ? WindowOf(h) : nullptr;
        const bool list = w && (w->cls == "combobox" || w->cls == "listbox");
        if (list && SendMessageA(h, w->cls == "combobox" ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, kBeforeTheFirstItem,
                                 reinterpret_cast<LPARAM>(rest.c_str())) < 0)
            throw std::runtime_error("control " + std::to_string(id) + " has no item " + rest + " (its items: " +
                                     ItemList(h) + ")");
        actor.Pick(id, rest);
    } else if (c == "ok" || c == "cancel") {
        NothingMore(c, rest);
        c == "ok" ? actor.Enter() : actor.Close();
    } else if (c == "check")
        actor.Check(id, NamedValue("check", rest, {{"0", BST_UNCHECKED}, {"1", BST_CHECKED}, {"2", BST_INDETERMINATE}},
                                   "a state 0, 1 or 2 (indeterminate)"));
    else if (c == "checkitem") {
        const int index = RowOf(id, rest);
        actor.CheckItem(id, index, NamedValue("checkitem", rest, {{"0", 0}, {"1", 1}}, "a state 0 or 1") != 0);
    } else if (c == "clickitem") {
        const int index = RowOf(id, rest);
        NothingMore(c, rest);
        actor.ClickItem(id, index);
    } else if (c == "label") {
        const int index = RowOf(id, rest);
        actor.EditLabel(id, index, rest);
    } else if (c == "clickcheck") {
        const int index = RowOf(id, rest);
        NothingMore(c, rest);
        ClickCheckBox(actor, id, index);
    } else if (c == "key") {
        PressKey(actor, id, KeyCode(rest));
    } else if (c == "page") {
        // A property sheet's page by its index, as a click on its tab.
        NothingMore(c, rest);
        auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandle(dialog));
        if (!sheet) throw std::runtime_error("this dialog has no pages");
        if (id < 0 || id >= sheet->GetPageCount())
            throw std::runtime_error("this sheet has no page " + std::to_string(id) + " (its pages: 0 to " +
                                     std::to_string(sheet->GetPageCount() - 1) + ")");
        if (!SendMessageA(dialog, PSM_SETCURSEL, static_cast<WPARAM>(id), 0))
            throw std::runtime_error("the sheet stays on its page: the page refused to be left");
        actor.Pump();
    } else if (c == "back" || c == "next" || c == "finish") {
        NothingMore(c, rest);
        const int button = WizardButton(dialog, c);
        const std::string name = c == "back" ? "Back" : c == "next" ? "Next" : "Finish";
        if (!actor.Visible(button)) {
            const bool sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandle(dialog)) != nullptr;
            throw std::runtime_error(std::string(sheet ? "this sheet" : "this dialog") + " has no " + name +
                                     " button (its buttons: " + ButtonList(dialog) + ")");
        }
        if (!actor.Enabled(button)) throw std::runtime_error("the " + name + " button is disabled");
        actor.Click(button);
    } else if (c == "show") {
        NothingMore(c, rest);
        ShowWindowContent(dialog);
    } else if (c == "help")
        std::fprintf(m_out, "  commands: %s\n", kDialogCommands);
    else
        throw std::runtime_error("no dialog command " + c + " (commands: " + kDialogCommands + ")");
}

void ConsoleUiDriver::Abandon(DialogActor& actor, HWND dialog) {
    actor.Close();
    actor.PumpUntil([dialog] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, kWorkerDialogWaitMs);
}

void ConsoleUiDriver::ShowWindowContent(HWND dialog) {
    std::fprintf(m_out, "  title: %s\n", WindowText(dialog).c_str());
    for (HWND child : WindowOf(dialog)->children) ShowControl(m_out, child);
}

bool ConsoleUiDriver::FileDialog(FileDialogRequest& request) {
    while (true) {
        std::fprintf(m_out, "[%s] file name (%s): ",
                     request.title.empty() ? (request.open ? "Open" : "Save As") : request.title.c_str(),
                     request.fileName.c_str());
        std::fflush(m_out);
        std::string line;
        const bool typed = ReadLine(line);
        if (!typed && InputEnded()) {
            std::fprintf(m_out, "\n  (the input has ended: cancel)\n");
            std::fflush(m_out);
            return false;
        }
        if (!typed) line = request.fileName;
        if (line.empty()) return false;
        // Asked as the dialog asks it. No goes back to the name; a name nobody typed is not asked
        // for again: the dialog is cancelled.
        if (!MayReplace(request, line)) {
            if (typed) continue;
            return false;
        }
        request.chosen = {line};
        return true;
    }
}

bool ConsoleUiDriver::MayReplace(const FileDialogRequest& request, const std::string& name) {
    if (request.open || !(request.flags & OFN_OVERWRITEPROMPT)) return true;
    std::string path = name;
    // The name the dialog hands back: with the default extension where it has none.
    const size_t slash = path.find_last_of("\\/"), dot = path.find_last_of('.');
    if (!request.defaultExt.empty() && (dot == std::string::npos || (slash != std::string::npos && dot < slash)))
        path += "." + request.defaultExt;
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    const std::string shown = path.substr(slash == std::string::npos ? 0 : slash + 1);
    return ShowMessageBox(nullptr, (shown + " already exists.\nDo you want to replace it?").c_str(),
                          request.title.empty() ? "Save As" : request.title.c_str(),
                          MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, 0, false) == IDYES;
}

UINT ConsoleUiDriver::PopupMenu(const std::vector<std::pair<UINT, std::string>>& commands) {
    for (auto& [id, text] : commands)
        std::fprintf(m_out, "  %u %s\n", id, text.c_str());
    std::fflush(m_out);
    std::string line;
    if (!ReadLine(line) || line.empty()) return 0;
    return static_cast<UINT>(std::strtoul(line.c_str(), nullptr, 10));
}

SHORT ConsoleUiDriver::KeyState(int) {
    return 0;
}

} // namespace platform

using namespace platform;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return ShowMessageBox(owner, text, caption, type, 0, false);
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT helpId) {
    CWinApp* app = AfxGetApp();
    if (app) return app->DoMessageBox(text, type, helpId);
    return ShowMessageBox(nullptr, text, AfxGetAppName(), type, helpId, true);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
    CString text;
    text.LoadString(promptId);
    if (helpId == static_cast<UINT>(-1)) helpId = promptId;
    return AfxMessageBox(text, type, helpId);
}

SHORT GetKeyState(int key) {
    return CurrentUiDriver().KeyState(key);
}
SHORT GetAsyncKeyState(int key) {
    return CurrentUiDriver().KeyState(key);
}

BOOL WinHelpA(HWND, LPCSTR file, UINT command, ULONG_PTR data) {
    Record(HelpRecord{"WinHelp", file ? file : "", command, data, "", ""});
    return TRUE;
}

HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data) {
    Record(HelpRecord{"HtmlHelp", file ? file : "", command, data, "", ""});
    return caller ? caller : GetDesktopWindow();
}

BOOL CtxhelpContextHelp(HWND, HWND control, DWORD flags) {
    Record(HelpRecord{"Ctxhelp", "", flags, static_cast<DWORD_PTR>(GetDlgCtrlID(control)), "", ""});
    return TRUE;
}

// The desktop's opener is an extra on top of the recorded request: whether it manages is not the
// request's answer, so only its end is awaited.
static void HandToDesktop(const char* verb, const char* file) {
    if (!g_shellAllowed || !file || (verb && _stricmp(verb, "open") != 0)) return;
    pid_t pid = 0;
    const char* argv[] = {"xdg-open", file, nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return;
    waitpid(pid, nullptr, 0);
}

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR, INT show) {
    Record(HelpRecord{"Shell", file ? file : "", static_cast<UINT>(show), 0, verb ? verb : "",
                      parameters ? parameters : ""});
    HandToDesktop(verb, file);
    return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(42));
}

BOOL ShellExecuteExA(LPSHELLEXECUTEINFOA info) {
    if (!info) return FALSE;
    info->hInstApp = ShellExecuteA(info->hwnd, info->lpVerb, info->lpFile, info->lpParameters,
                                   info->lpDirectory, info->nShow);
    info->hProcess = nullptr;
    return TRUE;
}

// ---- file dialog ----

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName, DWORD flags,
                         LPCTSTR filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog) {
    m_pParentWnd = parent;
    m_strFilter = filter ? filter : "";
    m_strDefExt = defaultExt ? defaultExt : "";
    m_fileBuffer.assign(MAX_PATH * 4, '\0');
    if (fileName) lstrcpynA(m_fileBuffer.data(), fileName, static_cast<int>(m_fileBuffer.size()));
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    m_ofn.Flags = flags | OFN_EXPLORER;
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrDefExt = defaultExt;
}

INT_PTR CFileDialog::DoModal() {
    FileDialogRequest r;
    r.open = m_bOpenFileDialog != FALSE;
    r.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
    r.filter = m_strFilter.GetString();
    r.initialDir = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
    r.fileName = m_ofn.lpstrFile ? m_ofn.lpstrFile : "";
    r.defaultExt = m_strDefExt.GetString();
    r.flags = m_ofn.Flags;
    PumpPostedMessages();
    if (!CurrentUiDriver().FileDialog(r) || r.chosen.empty()) return IDCANCEL;
    m_paths.clear();
    for (auto& p : r.chosen) {
        std::string path = p;
        // A name without extension gets the default one, as the dialog does.
        size_t slash = path.find_last_of("\\/");
        size_t dot = path.find_last_of('.');
        if (!m_strDefExt.IsEmpty() &&
            (dot == std::string::npos || (slash != std::string::npos && dot < slash)))
            path += "." + m_strDefExt.str();
        m_paths.push_back(CString(path.c_str()));
    }
    if (m_ofn.lpstrFile && m_ofn.nMaxFile)
        lstrcpynA(m_ofn.lpstrFile, m_paths.front(), static_cast<int>(m_ofn.nMaxFile));
    return IDOK;
}

CString CFileDialog::GetPathName() const {
    return m_paths.empty() ? CString(m_ofn.lpstrFile) : m_paths.front();
}

CString CFileDialog::GetFileName() const {
    CString p = GetPathName();
    int k = std::max(p.ReverseFind('\\'), p.ReverseFind('/'));
    return p.Mid(k + 1);
}

CString CFileDialog::GetFileExt() const {
    CString n = GetFileName();
    int k = n.ReverseFind('.');
    return k < 0 ? CString() : n.Mid(k + 1);
}

CString CFileDialog::GetFileTitle() const {
    CString n = GetFileName();
    int k = n.ReverseFind('.');
    return k < 0 ? n : n.Left(k);
}

POSITION CFileDialog::GetStartPosition() const {
    return m_paths.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
    size_t i = reinterpret_cast<uintptr_t>(pos) - 1;
    CString r = i < m_paths.size() ? m_paths[i] : CString();
    pos = i + 1 < m_paths.size() ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(i + 2)) : nullptr;
    return r;
}
