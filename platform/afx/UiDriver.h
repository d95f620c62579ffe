#pragma once
// Everything a person would do goes through the current UI driver: modal dialogs, message boxes,
// file dialogs, pop-up menus and the key state. Tests install a ScriptedUiDriver; the host program
// a ConsoleUiDriver. Help (WinHelp, HTML Help) and shell "open" requests are recorded.
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/afx/Coll.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/Wnd.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0L
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_HELP 0x00004000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F2 0x71

#define HH_DISPLAY_TOPIC 0x0000
#define HH_HELP_FINDER 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_DISPLAY_INDEX 0x0002
#define HH_HELP_CONTEXT 0x000F
#define HH_TP_HELP_CONTEXTMENU 0x0010
#define HH_TP_HELP_WM_HELP 0x0011
#define HH_CLOSE_ALL 0x0012

#define SE_ERR_NOASSOC 31

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
inline int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return MessageBoxA(owner, text, caption, type);
}
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));
SHORT GetKeyState(int key);
SHORT GetAsyncKeyState(int key);
BOOL WinHelpA(HWND hwnd, LPCSTR file, UINT command, ULONG_PTR data);
inline BOOL WinHelp(HWND hwnd, LPCSTR file, UINT command, ULONG_PTR data) {
    return WinHelpA(hwnd, file, command, data);
}
HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);
inline HWND HtmlHelp(HWND caller, LPCSTR file, UINT command, DWORD_PTR data) {
    return HtmlHelpA(caller, file, command, data);
}
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);
inline HINSTANCE ShellExecute(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                              INT show) {
    return ShellExecuteA(hwnd, verb, file, parameters, directory, show);
}

// The context-help library's entry (ordinal 5): a pop-up for a dialog control. Recorded as
// HelpRecord{"Ctxhelp", "", flags, control id}.
BOOL CtxhelpContextHelp(HWND dialog, HWND control, DWORD flags);

typedef struct _SHELLEXECUTEINFOA {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCSTR lpVerb;
    LPCSTR lpFile;
    LPCSTR lpParameters;
    LPCSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCSTR lpClass;
    HANDLE hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
} SHELLEXECUTEINFOA, SHELLEXECUTEINFO, *LPSHELLEXECUTEINFOA;
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
BOOL ShellExecuteExA(LPSHELLEXECUTEINFOA info);
inline BOOL ShellExecuteEx(LPSHELLEXECUTEINFOA info) {
    return ShellExecuteExA(info);
}

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_EXPLORER 0x00080000

typedef struct tagOFNA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
} OPENFILENAMEA, OPENFILENAME, *LPOPENFILENAMEA;

// The common open and save dialogs. The path chosen comes from the UI driver.
class CFileDialog : public CDialog {
public:
    OPENFILENAME m_ofn{};
    CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt = nullptr, LPCTSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

private:
    BOOL m_bOpenFileDialog;
    CString m_strFilter; // '|' separated, as the class library takes it
    CString m_strDefExt;
    std::string m_fileBuffer;
    std::vector<CString> m_paths;
};

namespace platform {

struct BoxRecord {
    std::string caption;
    std::string text;
    UINT type = 0;    // the MB_ style as given
    UINT buttons = 0; // type & MB_TYPEMASK
    UINT icon = 0;    // type & MB_ICONMASK
    UINT helpId = 0;
    int answer = 0;
    HWND owner = nullptr; // as given
};

struct FileDialogRequest {
    bool open = true;
    std::string title;
    std::string filter; // '|' separated pairs
    std::string initialDir;
    std::string fileName; // the proposed name
    std::string defaultExt;
    DWORD flags = 0;
    std::vector<std::string> chosen; // filled by the driver
};

struct HelpRecord {
    std::string kind; // "WinHelp", "HtmlHelp", "Ctxhelp", "Shell"
    std::string file;
    UINT command = 0;
    DWORD_PTR data = 0;
    std::string verb;
    std::string parameters;
};

// The ids of a message box style's buttons, left to right, and the default among them.
std::vector<int> BoxButtons(UINT type);
int BoxDefaultButton(UINT type);
// The button that backs out of a box as its close does: Cancel, else No, else Abort; OK where the box
// offers nothing else.
int BoxEscapeButton(UINT type);

// Actions a person takes on an open window, addressed by control id (searched among the window's
// visible descendants first, so the active page of a sheet wins over hidden ones).
class DialogActor {
public:
    explicit DialogActor(HWND window) : m_window(window) {}
    HWND Window() const { return m_window; }
    CWnd* Control(int id) const;
    HWND Find(int id) const;
    bool IsOpen() const { return IsWindow(m_window) != FALSE; }
    // Types text into an edit field or an editable combo box, replacing what was there.
    DialogActor& Type(int id, const std::string& text);
    // Clicks a button (or a static control with click notification).
    DialogActor& Click(int id);
    // Picks an item of a combo box or list box by its exact text (ignoring case), or by index.
    DialogActor& Pick(int id, const std::string& text);
    DialogActor& PickIndex(int id, int index);
    // Adds or removes an item of a multiple-selection list box from the selection.
    DialogActor& Select(int id, int index, bool selected);
    // Sets a check box to a state by clicking it as often as needed.
    DialogActor& Check(int id, int state);
    // Ticks an item of a check-list box or a list view with check boxes. These and the other
    // actions on a row by its index throw when the control has no such row.
    DialogActor& CheckItem(int id, int index, bool checked);
    // Selects a list-view item (click) or double-clicks it; clicks a column header.
    DialogActor& ClickItem(int id, int index);
    DialogActor& DoubleClickItem(int id, int index);
    DialogActor& ClickColumn(int id, int column);
    // Edits a list-view label in place; `commit` false cancels the edit (Esc).
    DialogActor& EditLabel(int id, int index, const std::string& text, bool commit = true);
    // Selects the tree item with this text path ("Parent\\Child").
    DialogActor& SelectTreeItem(int id, const std::string& path);
    // Presses an up-down control's arrows (positive: up).
    DialogActor& Spin(int id, int delta);
    // Presses F1 over a control.
    DialogActor& Help(int id);
    // Presses Enter (the default button) or closes the window from its title bar.
    DialogActor& Enter();
    DialogActor& Close();
    std::string Text(int id) const;
    bool Enabled(int id) const;
    bool Visible(int id) const;
    // Handles everything posted so far.
    void Pump() const { PumpPostedMessages(); }
    // Handles posted messages (from other threads too) until `done` holds or `milliseconds` pass;
    // answers whether `done` held. For dialogs that a worker thread ends.
    bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds) const;

private:
    HWND Need(int id) const;
    // A visible, enabled list control that has a row `index` (a list box's, a combo box's or a list
    // view's item); it throws otherwise, as a click beside the rows does nothing a script wanted.
    HWND NeedItem(int id, int index) const;
    // Types into a list view's open label edit and ends it, committed or not.
    void TypeLabel(HWND list, HWND edit, int index, const std::string& text, bool commit);
    HWND m_window;
};

class UiDriver {
public:
    virtual ~UiDriver() = default;
    // Acts on an open modal dialog until it ends. A driver that returns while the dialog is still
    // open makes the dialog end with IDCANCEL.
    virtual void RunModal(HWND dialog, UINT templateId) = 0;
    virtual int MessageBox(const BoxRecord& box) = 0;
    virtual bool FileDialog(FileDialogRequest& request) = 0;
    virtual UINT PopupMenu(const std::vector<std::pair<UINT, std::string>>& commands) = 0;
    virtual SHORT KeyState(int key) = 0;
};

// The driver in force (a batch console driver when none is installed).
UiDriver& CurrentUiDriver();
// Installs a driver; answers the previous one. Null restores the default.
UiDriver* SetUiDriver(UiDriver* driver);

// The message box of the system and of the class library (`library` adds the class library's
// default icon and takes the application name as caption).
int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type, UINT helpId, bool library);

// Help and shell requests made so far.
const std::vector<HelpRecord>& HelpRecords();
void ClearHelpRecords();
// Whether a shell "open" is handed to the desktop's opener as well (off unless set, or ZOR_SHELL_OPEN=1).
void SetShellOpenAllowed(bool allowed);

// Shows boxes on a console and asks for the answer; in batch mode takes the default button.
// A modal dialog takes simple commands ("type ID TEXT", "click ID", "pick ID TEXT", "check ID STATE",
// "checkitem ID INDEX STATE", "page INDEX" (a property sheet's page), "back", "next", "finish", "show",
// an empty line for the default button).
class ConsoleUiDriver : public UiDriver {
public:
    ConsoleUiDriver(bool batch, std::FILE* in = stdin, std::FILE* out = stdout);
    // Where a batch run's dialog commands come from (a script's lines meant for the dialog); false
    // when there is none, and the dialog takes its default button.
    void SetLineSource(std::function<bool(std::string&)> source) { m_source = std::move(source); }
    // Told of every dialog line that failed, with the message shown. In a batch run a failed line
    // also ends the dialog with Cancel and has every later dialog cancelled at once, so that
    // nothing goes on with choices that were not made.
    void SetFailureSink(std::function<void(const std::string&)> sink) { m_failed = std::move(sink); }
    // Whether the input has ended (no line comes any more) or the run is being ended. A dialog, sheet,
    // wizard, box or file dialog that is open or opens then is cancelled (its Cancel or close, never
    // its default): only the user confirms a choice. Without it, a line source's silence takes the
    // default, as a script that goes on without a line for the dialog does.
    void SetInputEnded(std::function<bool()> ended) { m_ended = std::move(ended); }
    void RunModal(HWND dialog, UINT templateId) override;
    int MessageBox(const BoxRecord& box) override;
    bool FileDialog(FileDialogRequest& request) override;
    UINT PopupMenu(const std::vector<std::pair<UINT, std::string>>& commands) override;
    SHORT KeyState(int key) override;

private:
    bool ReadLine(std::string& line);
    // Lists the window's title and its visible controls (wizard pages included).
    void ShowWindowContent(HWND dialog);
    // Carries out one dialog line; throws with the message when it cannot.
    void RunLine(DialogActor& actor, HWND dialog, const std::string& line);
    // Ends the dialog with Cancel (its title bar's close) and serves it until it has gone.
    void Abandon(DialogActor& actor, HWND dialog);
    bool InputEnded() const { return m_inEnded || (m_ended && m_ended()); }
    // A save dialog's question whether to replace a file there: answered yes only by the user.
    bool MayReplace(const FileDialogRequest& request, const std::string& path);
    std::function<bool(std::string&)> m_source;
    std::function<bool()> m_ended;
    std::function<void(const std::string&)> m_failed;
    bool m_abandoned = false; // a batch run's dialog line failed
    bool m_inEnded = false;   // the driver's own input has ended
    bool m_batch;
    std::FILE* m_in;
    std::FILE* m_out;
};

} // namespace platform
