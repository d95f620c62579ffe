#include "generator/engine/GeneratorMessage.h"

#include "generator/engine/GeneratorApp.h"
#include "platform/afx/File.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/DllVersion.h"
#include "platform/win/Module.h"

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

int WriteTextFileOrShow(const CString& path, const CString& text, UINT shareMode, unsigned errorId) {
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | shareMode)) {
        ShowMessageId(0, errorId, MB_OK, nullptr);
        return 1;
    }
    try {
        file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
        file.Close();
    } catch (CFileException* e) {
        // A file that could not be written is no better than one that could not be created.
        e->Delete();
        file.Abort();
        ShowMessageId(0, errorId, MB_OK, nullptr);
        return 1;
    }
    return 0;
}
