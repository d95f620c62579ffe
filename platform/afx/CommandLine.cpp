/*
 * Keeps the program's parameters in one process-wide list and replays them to a CCommandLineInfo.
 * RunApplication fills the list before it calls InitInstance, so a ParseCommandLine call made from
 * there finds them, without argv[0]. ParseParam then keeps the first one that is no flag.
 */
#include "platform/afx/CommandLine.h"

namespace {
std::vector<std::string>& Args() {
    // Allocated once and not freed, so the list stays usable while static objects are destroyed at
    // exit.
    static auto* a = new std::vector<std::string>;
    return *a;
}
} // namespace

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL) {
    if (flag || !param || !m_strFileName.IsEmpty()) return;
    m_strFileName = param;
    m_nShellCommand = FileOpen;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    const auto& args = platform::ProgramArguments();
    for (size_t i = 0; i < args.size(); ++i) {
        const char* p = args[i].c_str();
        BOOL flag = *p == '-' || *p == '/';
        info.ParseParam(flag ? p + 1 : p, flag, i + 1 == args.size());
    }
}

BOOL CWinApp::Enable3dControls() {
    return TRUE;
}

void AfxEnableControlContainer() {}

namespace platform {

void SetProgramArguments(std::vector<std::string> args) {
    Args() = std::move(args);
}

const std::vector<std::string>& ProgramArguments() {
    return Args();
}

int RunApplication(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    SetProgramArguments(std::move(args));
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    app->InitInstance();
    return app->ExitInstance();
}

} // namespace platform
