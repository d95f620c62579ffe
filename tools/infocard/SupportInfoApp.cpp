/*
 * Starts the program: picks the display language, takes the product key from the command line,
 * refuses a second copy and runs the main dialog. The system's country sets the language first and
 * a flag may then override it, both before any text is chosen. A named mutex marks the running
 * copy and is held until ExitInstance.
 */
#include "tools/infocard/SupportInfoApp.h"

#include <cstdio>
#include <cstring>

#include "platform/afx/UiDriver.h"
#include "platform/win/Handle.h"
#include "platform/win/Locale.h"
#include "platform/win/Sync.h"
#include "platform/win/SystemFacts.h"
#include "tools/infocard/InfoText.h"
#include "tools/infocard/SupportInfoDlg.h"
#include "tools/infocard/UserProfile.h"

// The last plain parameter wins as product key, since each one overwrites the one before. Unknown
// flags are ignored.
void CSupportCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL) {
    if (!param) return;
    if (flag) {
        if (std::strcmp(param, "J") == 0 || std::strcmp(param, "j") == 0)
            m_language = kJapanese;
        else if (std::strcmp(param, "E") == 0 || std::strcmp(param, "e") == 0)
            m_language = kEnglish;
        return;
    }
    TheUserProfile().SetProductKey(param);
}

BOOL CSupportInfoApp::InitInstance() {
    AfxEnableControlContainer();
    Enable3dControls();

    char country[128] = "";
    GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGCOUNTRY, country, sizeof country);
    SetJapaneseDisplay(std::strcmp(country, "Japan") == 0);

    CSupportCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    if (commandLine.m_language != CSupportCommandLineInfo::kNone)
        SetJapaneseDisplay(commandLine.m_language == CSupportCommandLineInfo::kJapanese);

    CString format = LanguageText("%sは既に起動しています。", "%s is already execute.");
    CString running;
    running.Format(format, m_pszAppName);

    m_mutex = CreateMutexA(nullptr, FALSE, m_pszAppName);
    if (!m_mutex) return FALSE;
    // The last error must be read before another API call can replace it; the handle itself is
    // valid in both cases.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        MessageBoxA(nullptr, running, "", MB_ICONERROR);
        // The handle is forgotten, as the program always did; it goes when the program ends.
        m_mutex = nullptr;
        return FALSE;
    }
    CSupportInfoDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    // The dialog is a local object, so the pointer is cleared before it goes out of scope.
    m_pMainWnd = nullptr;
    // FALSE tells the framework to skip its message loop; the modal dialog has already done the
    // work.
    return FALSE;
}

int CSupportInfoApp::ExitInstance() {
    if (m_mutex) {
        CloseHandle(m_mutex);
        m_mutex = nullptr;
    }
    return CWinApp::ExitInstance();
}
