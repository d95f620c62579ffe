#include "generator/engine/GeneratorMessage.h"

#include "generator/engine/FileSet.h"
#include "generator/engine/GeneratorApp.h"
#include "platform/afx/File.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/DllVersion.h"
#include "platform/win/File.h"
#include "platform/win/Module.h"
#include "platform/win/Thread.h"

int ShowMessage(int kind, const char* text, unsigned type, const char* caption) {
    switch (kind) {
    case 0:
        return AfxMessageBox(text, type, 0);
    case 2:
        return ::MessageBoxA(::GetFocus(), text, "WARNING", type);
    case 3:
        return ::MessageBoxA(::GetFocus(), text, "ERROR", type);
    default:
        return ::MessageBoxA(::GetFocus(), text, caption, type);
    }
}

int ShowMessageId(int kind, unsigned stringId, unsigned type, const char* caption) {
    CString text;
    text.LoadString(stringId);
    return ShowMessage(kind, text, type, caption);
}

int ShowContextHelp(const HELPINFO* info) {
    CString path = GetGeneratorApp().GetHelpFilePath();
    path.MakeLower();
    path.Replace(".hlp", ".chm");
    path += "::/context.txt";
    if (!info || info->iContextType != HELPINFO_WINDOW || info->dwContextId == 0) return 1;
    DWORD ids[4] = {static_cast<DWORD>(info->iCtrlId), static_cast<DWORD>(info->dwContextId), 0, 0};
    HWND popup = ::HtmlHelpA(static_cast<HWND>(info->hItemHandle), path, HH_TP_HELP_WM_HELP,
                             reinterpret_cast<DWORD_PTR>(ids));
    return popup ? 1 : 0;
}

bool IsModernCommonControlsVersion(DWORD major, DWORD minor) {
    return major >= 5 || minor >= 71;
}

bool HasModernCommonControls() {
    HMODULE library = LoadLibraryA("comctl32.dll");
    if (!library) return false;
    bool modern = false;
    auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(library, "DllGetVersion"));
    if (getVersion) {
        DLLVERSIONINFO version{};
        version.cbSize = sizeof version;
        if (getVersion(&version) >= 0)
            modern = IsModernCommonControlsVersion(version.dwMajorVersion, version.dwMinorVersion);
    }
    FreeLibrary(library);
    return modern;
}

bool WorkOnFile(CFile& file, const std::function<bool(CFile&)>& work) {
    try {
        if (!work(file)) {
            file.Abort();
            return false;
        }
        file.Close();
    } catch (CFileException* e) {
        // The cause stays the system's last error for the caller to name.
        const DWORD error = e->m_cause == CFileException::diskFull ? static_cast<DWORD>(ERROR_DISK_FULL)
                            : e->m_lOsError > 0                  ? static_cast<DWORD>(e->m_lOsError)
                                                                 : 0;
        e->Delete();
        file.Abort();
        if (error) SetLastError(error);
        return false;
    }
    return true;
}

namespace {

// Opens `path` as a new file and fills it through `write`; false when it cannot be created or written.
bool CreateAndWrite(const CString& path, UINT shareMode, const std::function<void(CFile&)>& write) {
    CFile file;
    return file.Open(path, CFile::modeCreate | CFile::modeWrite | shareMode) &&
           WorkOnFile(file, [&write](CFile& f) {
               write(f);
               return true;
           });
}

// The name under which an existing file lies on disk (the caller may spell it in another case).
CString ExistingName(const CString& path) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(path, &found);
    if (h == INVALID_HANDLE_VALUE) return path;
    FindClose(h);
    int cut = path.ReverseFind('\\');
    return cut < 0 ? CString(found.cFileName) : path.Left(cut + 1) + found.cFileName;
}

} // namespace

namespace {

// Puts the content `produce` makes into a file of its own beside `path`, which then takes the file's
// place: a content that fails half-way leaves the old file whole and nothing beside it. A link is
// written through, in place, so that it stays a link.
bool ReplaceWhole(const CString& path, UINT shareMode, const std::function<bool(const CString&)>& produce) {
    DWORD attributes = GetFileAttributesA(path);
    bool existed = attributes != INVALID_FILE_ATTRIBUTES;
    // Only a file is written: a device or a pipe is neither written into nor replaced.
    if (existed && (attributes & FILE_ATTRIBUTE_DEVICE)) return false;
    if (existed && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return produce(path);
    {
        // The file itself must take a write as if it were written in place (read-only, locked, a folder).
        CFile probe;
        if (!probe.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | shareMode))
            return false;
    }
    CString replacement;
    replacement.Format("%s.~%lu", path.GetString(), static_cast<unsigned long>(GetCurrentProcessId()));
    if (produce(replacement) && MoveFileExA(replacement, ExistingName(path), MOVEFILE_REPLACE_EXISTING))
        return true;
    const DWORD error = GetLastError();
    DeleteFileA(replacement);
    if (!existed) DeleteFileA(path);
    SetLastError(error);
    return false;
}

} // namespace

bool WriteFileWhole(const CString& path, UINT shareMode, const std::function<void(CFile&)>& write) {
    return ReplaceWhole(path, shareMode, [&](const CString& target) {
        return CreateAndWrite(target, target == path ? shareMode : CFile::shareExclusive, write);
    });
}

bool CopyFileWhole(const CString& source, const CString& path, const std::function<bool(const CString&)>& finish) {
    return ReplaceWhole(path, CFile::shareDenyNone, [&](const CString& target) {
        if (!CopyFileA(source, target, FALSE)) return false;
        // The copy is the project's own file, to be written into now and edited later: a read-only
        // source (an installed template) does not make it read-only.
        DWORD attributes = GetFileAttributesA(target);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
            !SetFileAttributesA(target, attributes & ~FILE_ATTRIBUTE_READONLY))
            return false;
        return !finish || finish(target);
    });
}

CString FileErrorText(unsigned errorId, const CString& path) {
    CString text;
    text.LoadString(errorId);
    return text + "\nFile \"" + path + "\"";
}

int WriteTextFileOrShow(const CString& path, const CString& text, UINT shareMode, unsigned errorId) {
    if (WriteTextWhole(path, text, shareMode)) return 0;
    // A file that could not be written is no better than one that could not be created.
    ShowMessage(0, FileErrorText(errorId, path), MB_OK, nullptr);
    return 1;
}
