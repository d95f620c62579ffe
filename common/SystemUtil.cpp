#include "common/SystemUtil.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/FileSystem.h"
#include "common/PathText.h"
#include "common/TextUtil.h"
#include "platform/afx/App.h"
#include "platform/afx/FontEnum.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/Debug.h"
#include "platform/win/Error.h"
#include "platform/win/LocaleInfo.h"
#include "platform/win/Mbstring.h"
#include "platform/win/Process.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"
#include "platform/win/Shell.h"
#include "platform/win/Sync.h"
#include "platform/win/System.h"

namespace {
bool Version(OSVERSIONINFOA& v) {
    v = {};
    v.dwOSVersionInfoSize = sizeof v;
    return GetVersionExA(&v) != 0;
}

constexpr const char* kEmptyEntry = "$(UTILS_EMPTY_STRING)";
} // namespace

BOOL IsWindowsNT() {
    OSVERSIONINFOA v;
    return Version(v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT ? 1 : 0;
}

BOOL IsWindows2000() {
    OSVERSIONINFOA v;
    return Version(v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion == 5 && v.dwMinorVersion == 0
               ? 1
               : 0;
}

BOOL IsWindows9x() {
    OSVERSIONINFOA v;
    return Version(v) && v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? 1 : 0;
}

BOOL IsWindowsNT4OrOlder() {
    OSVERSIONINFOA v;
    if (!Version(v) || v.dwPlatformId != VER_PLATFORM_WIN32_NT) return 0;
    return v.dwMajorVersion < 4 || (v.dwMajorVersion == 4 && v.dwMinorVersion == 0) ? 1 : 0;
}

namespace {
// The primary language of the system default locale; 0 when it cannot be read.
DWORD SystemPrimaryLanguage() {
    char text[200] = {0};
    if (!GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTLANGUAGE, text, sizeof text - 1)) return 0;
    return HexTextToInt(text) & 0x3FF;
}

// The list holds heap copies of LOGFONT records under the list's element type.
LOGFONT* Entry(CObject* item) {
    return reinterpret_cast<LOGFONT*>(item);
}

bool g_systemFontListed = false; // a face "System" has been listed in this enumeration

bool Acceptable(const LOGFONTA* lf) {
    BYTE cs = lf->lfCharSet;
    if (cs != ANSI_CHARSET && cs != GB2312_CHARSET && cs != SHIFTJIS_CHARSET && cs != SYMBOL_CHARSET) return false;
    bool system = _stricmp(lf->lfFaceName, "System") == 0;
    return lf->lfWeight == FW_NORMAL || (system && !g_systemFontListed);
}

void Append(CObList& fonts, const LOGFONTA* lf) {
    auto* copy = new LOGFONT(*lf);
    copy->lfWidth = 0;
    fonts.AddTail(reinterpret_cast<CObject*>(copy));
    if (_stricmp(lf->lfFaceName, "System") == 0) g_systemFontListed = true;
}

POSITION FindFace(CObList& fonts, const char* face) {
    for (POSITION p = fonts.GetHeadPosition(); p;) {
        POSITION at = p;
        if (std::strcmp(Entry(fonts.GetNext(p))->lfFaceName, face) == 0) return at;
    }
    return nullptr;
}

int CALLBACK EnumFontProc(const LOGFONTA* lf, const TEXTMETRIC*, DWORD, LPARAM param) {
    if (Acceptable(lf)) Append(*reinterpret_cast<CObList*>(param), lf);
    return 1;
}

} // namespace

int CALLBACK EnumFontProcHorizontal(const LOGFONTA* lf, const TEXTMETRIC* metric, DWORD type, LPARAM param) {
    if (std::strchr(lf->lfFaceName, '@')) return 1; // a face for vertical writing
    return EnumFontProc(lf, metric, type, param);
}

namespace {

int CALLBACK EnumFontProcJapanese(const LOGFONTA* lf, const TEXTMETRIC*, DWORD, LPARAM param) {
    if (!Acceptable(lf)) return 1;
    CObList& fonts = *reinterpret_cast<CObList*>(param);
    if (lf->lfCharSet == SHIFTJIS_CHARSET) {
        if (POSITION p = FindFace(fonts, lf->lfFaceName)) {
            delete Entry(fonts.GetAt(p));
            fonts.RemoveAt(p);
        }
    } else if (FindFace(fonts, lf->lfFaceName)) {
        return 1;
    }
    Append(fonts, lf);
    return 1;
}
} // namespace

BOOL IsJapaneseSystemLocale() {
    return SystemPrimaryLanguage() == LANG_JAPANESE ? 1 : 0;
}

DWORD EnumerateFonts(CObList& fonts) {
    DWORD language = SystemPrimaryLanguage();
    bool japanese = language == LANG_JAPANESE;
    g_systemFontListed = false;
    LOGFONTA pattern{};
    pattern.lfCharSet = DEFAULT_CHARSET;
    CWnd* main = AfxGetMainWnd();
    HWND window = main ? main->m_hWnd : nullptr;
    HDC dc = ::GetDC(window);
    EnumFontFamiliesExA(dc, &pattern, japanese ? EnumFontProcJapanese : EnumFontProc,
                        reinterpret_cast<LPARAM>(&fonts), 0);
    ::ReleaseDC(window, dc);
    return language;
}

void FreeFontList(CObList& fonts) {
    for (POSITION p = fonts.GetHeadPosition(); p;) delete Entry(fonts.GetNext(p));
    fonts.RemoveAll();
}

void CreateDefaultFont(CFont& font) {
    CObList fonts;
    bool japanese = EnumerateFonts(fonts) == LANG_JAPANESE;
    const char* face = japanese ? "System" : "Courier";
    BYTE charSet = japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
    LOGFONT* found = nullptr;
    for (POSITION p = fonts.GetHeadPosition(); p && !found;) {
        LOGFONT* e = Entry(fonts.GetNext(p));
        if (_stricmp(e->lfFaceName, face) == 0) found = e;
    }
    if (!found && !fonts.IsEmpty()) found = Entry(fonts.GetHead());
    if (found) {
        const LOGFONT& lf = *found;
        font.CreateFont(14, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, FW_NORMAL, 0, 0, 0, lf.lfCharSet,
                        lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily, lf.lfFaceName);
    } else {
        font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, charSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, FF_SWISS, face);
    }
    FreeFontList(fonts);
}

BOOL GetFontFaceAndHeight(CFont* font, CString& face, int& height) {
    LOGFONT lf{};
    if (!font || !font->GetLogFont(&lf)) return 0;
    face = lf.lfFaceName;
    height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    return 1;
}

int GetFileIconBitmaps(LPCSTR path, BOOL large, CBitmap*& colour, CBitmap*& mask) {
    SHFILEINFOA info{};
    SHGetFileInfoA(path, 0, &info, sizeof info, SHGFI_ICON | (large ? SHGFI_LARGEICON : SHGFI_SMALLICON));
    if (!info.hIcon) return 1;
    ICONINFO icon{};
    if (GetIconInfo(info.hIcon, &icon)) {
        colour = new CBitmap;
        colour->Attach(icon.hbmColor);
        mask = new CBitmap;
        mask->Attach(icon.hbmMask);
    }
    DestroyIcon(info.hIcon);
    return 0;
}

HBITMAP LoadBitmapResource(UINT id) {
    return static_cast<HBITMAP>(
        LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

HICON LoadIconResource(UINT id) {
    return static_cast<HICON>(
        LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
}

namespace {
BOOL CALLBACK AcceptMainWindow(HWND hwnd, LPARAM found) {
    char title[64] = {0};
    if (!IsWindowVisible(hwnd) || GetParent(hwnd) || GetWindowTextA(hwnd, title, sizeof title) <= 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
}
} // namespace

HWND FindThreadMainWindow(DWORD threadId) {
    HWND found = nullptr;
    EnumThreadWindows(threadId, AcceptMainWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND ForceForeground(HWND window) {
    SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, SPIF_SENDCHANGE);
    SetForegroundWindow(window);
    return SetActiveWindow(window);
}

namespace {
SECURITY_ATTRIBUTES* DefaultSecurity() {
    static SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return &attributes;
}

CString EventName(LPCSTR prefix, int number) {
    CString name;
    name.Format("%s%03d", prefix ? prefix : "", number);
    return name;
}

bool Exists(const CString& name) {
    HANDLE existing = OpenEventA(EVENT_ALL_ACCESS, FALSE, name);
    if (!existing) return false;
    CloseHandle(existing);
    return true;
}
} // namespace

HANDLE CreateUniqueEvent(LPCSTR prefix, CString& name, BOOL manualReset, BOOL initialState,
                         _SECURITY_ATTRIBUTES* security) {
    auto* attributes = security ? reinterpret_cast<SECURITY_ATTRIBUTES*>(security) : DefaultSecurity();
    for (int i = 0; i < 1000; ++i) {
        CString candidate = EventName(prefix, i);
        if (Exists(candidate)) continue;
        if (HANDLE h = CreateEventA(attributes, manualReset, initialState, candidate)) {
            name = candidate;
            return h;
        }
    }
    return nullptr;
}

HANDLE CreateNextUniqueEvent(LPCSTR prefix, CString& name, int* counter) {
    constexpr int kLargest = 0x7FFFFFFF;
    if (*counter < 0 || *counter == kLargest) *counter = 0;
    for (int tries = 0; tries < 1000; ++tries) {
        if (*counter == kLargest) *counter = 0;
        CString candidate = EventName(prefix, *counter);
        if (Exists(candidate)) {
            ++*counter;
            continue;
        }
        HANDLE h = CreateEventA(DefaultSecurity(), TRUE, FALSE, candidate);
        ++*counter;
        if (h) {
            name = candidate;
            return h;
        }
    }
    return nullptr;
}

void CloseNamedEvent(HANDLE event, LPCSTR name) {
    if (CloseHandle(event)) return;
    DWORD error = GetLastError();
    char reason[512] = {0};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reason, sizeof reason, nullptr);
    char line[1000];
    std::snprintf(line, sizeof line, "Cannot close event '%s',%s\n", name ? name : "unknown event", reason);
    OutputDebugStringA(line);
}

void OpenWithShell(LPCSTR file) {
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = file;
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteExA(&info);
}

int RunProgram(LPCSTR program, LPCSTR arguments, LPCSTR folder) {
    if (!FileExists(program)) return 1;
    CString directory = folder ? folder : "";
    if (directory.IsEmpty())
        directory = GetPathDirectory(program);
    else if (!FolderExists(directory))
        return 2;
    CString commandLine;
    commandLine.Format("\"%s\"", program);
    if (arguments && *arguments) commandLine += CString(" ") + arguments;
    std::vector<char> line(static_cast<LPCSTR>(commandLine), static_cast<LPCSTR>(commandLine) + commandLine.GetLength() + 1);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWDEFAULT;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, line.data(), reinterpret_cast<_SECURITY_ATTRIBUTES*>(DefaultSecurity()), nullptr,
                        FALSE, 0, nullptr, directory, &startup, &info))
        return 3;
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    return 0;
}

namespace {
// A token record read from the process heap; freed with the object, on every path.
class TokenRecord {
public:
    // False on any failure.
    bool Read(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
        DWORD size = 0;
        if (!GetTokenInformation(token, kind, nullptr, 0, &size) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return false;
        m_block = HeapAlloc(GetProcessHeap(), 0, size);
        return m_block && GetTokenInformation(token, kind, m_block, size, &size);
    }
    ~TokenRecord() {
        if (m_block) HeapFree(GetProcessHeap(), 0, m_block);
    }
    template <class T> T* As() const { return static_cast<T*>(m_block); }

private:
    LPVOID m_block = nullptr;
};
} // namespace

int GetCurrentUserAccount(CString& user, CString& domain, BOOL& administrator) {
    user = "unknown user";
    domain = "unknown domain";
    administrator = 0;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return 0;
    struct TokenCloser {
        HANDLE h;
        ~TokenCloser() { CloseHandle(h); }
    } closeToken{token};

    TokenRecord userRecord;
    if (!userRecord.Read(token, TokenUser)) return 0;
    char name[1024] = {0}, where[1024] = {0};
    DWORD nameSize = sizeof name, whereSize = sizeof where;
    SID_NAME_USE use;
    if (!LookupAccountSidA(nullptr, userRecord.As<TOKEN_USER>()->User.Sid, name, &nameSize, where, &whereSize, &use))
        return 0;
    user = name;
    domain = where;

    TokenRecord groups;
    if (!groups.Read(token, TokenGroups)) return 0;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &admins))
        return 0;
    int result = 1;
    const TOKEN_GROUPS* list = groups.As<TOKEN_GROUPS>();
    for (DWORD i = 0; i < list->GroupCount; ++i) {
        if (!EqualSid((&list->Groups[0])[i].Sid, admins)) continue;
        char groupName[256] = {0}, groupDomain[256] = {0};
        DWORD n = sizeof groupName, d = sizeof groupDomain;
        if (!LookupAccountSidA(nullptr, (&list->Groups[0])[i].Sid, groupName, &n, groupDomain, &d, &use) &&
            GetLastError() != ERROR_NONE_MAPPED) {
            result = 0;
            break;
        }
        administrator = 1;
        break;
    }
    FreeSid(admins);
    return result;
}

void GetComputerNameText(CString& name) {
    char buffer[16] = {0};
    DWORD size = sizeof buffer;
    if (GetComputerNameA(buffer, &size)) {
        name = buffer;
        return;
    }
    std::vector<char> larger(size + 1, 0);
    DWORD again = static_cast<DWORD>(larger.size());
    if (GetComputerNameA(larger.data(), &again)) name = larger.data();
}

BOOL GetEnvironmentText(LPCSTR name, CString& value) {
    std::vector<char> buffer(128, 0);
    DWORD n = GetEnvironmentVariableA(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n > buffer.size()) {
        buffer.assign(n, 0);
        n = GetEnvironmentVariableA(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    }
    if (n == 0) return 0;
    value = buffer.data();
    return 1;
}

namespace {
// The application profile: a registry key when the application names one, else its ini file.
CString ProfileValue(LPCSTR section, LPCSTR key) {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pszRegistryKey) {
        CString path;
        path.Format("Software\\%s\\%s\\%s", app->m_pszRegistryKey, app->m_pszAppName ? app->m_pszAppName : "",
                    section);
        HKEY h = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &h) != ERROR_SUCCESS) return "";
        char data[4096] = {0};
        DWORD size = sizeof data - 1, type = 0;
        LSTATUS status = RegQueryValueExA(h, key, nullptr, &type, reinterpret_cast<LPBYTE>(data), &size);
        RegCloseKey(h);
        return status == ERROR_SUCCESS && type == REG_SZ ? CString(data) : CString("");
    }
    char data[4096] = {0};
    GetPrivateProfileStringA(section, key, "", data, sizeof data,
                             app && app->m_pszProfileName ? app->m_pszProfileName : "");
    return data;
}
} // namespace

void ReadProfileStringArray(CStringArray& values, LPCSTR section, LPCSTR prefix, int maximum) {
    for (int i = 1; i <= maximum; ++i) {
        CString key;
        key.Format("%s%d", prefix, i);
        CString value = ProfileValue(section, key);
        if (value.IsEmpty()) break;
        values.Add(value == kEmptyEntry ? CString("") : value);
    }
}

void ReadProfileStringList(CStringList& values, LPCSTR section, LPCSTR prefix, int maximum) {
    CStringArray read;
    ReadProfileStringArray(read, section, prefix, maximum);
    for (int i = 0; i < read.GetSize(); ++i) values.AddTail(read[i]);
}

void DeleteProfileSection(LPCSTR section) {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pszRegistryKey) {
        CString path;
        path.Format("Software\\%s\\%s\\%s", app->m_pszRegistryKey, app->m_pszAppName ? app->m_pszAppName : "",
                    section);
        RegDeleteKeyA(HKEY_CURRENT_USER, path);
        return;
    }
    WritePrivateProfileStringA(section, nullptr, nullptr, app && app->m_pszProfileName ? app->m_pszProfileName : "");
}

CString CMbcsFileFind::GetFilePath() const {
    return AppendPath(GetRoot(), GetFileName());
}
