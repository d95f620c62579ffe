#pragma once
// A program's start as the class library runs it: the command line split into parameters and
// flags (CWinApp::ParseCommandLine), and the entry that runs the application object's
// InitInstance and ExitInstance.
#include <string>
#include <vector>

#include "platform/afx/App.h"

class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };
    CCommandLineInfo() = default;
    ~CCommandLineInfo() override = default;
    // Called for each parameter in order: a flag ("/x" or "-x") comes without its lead character.
    // The class library's default takes the first parameter that is no flag as the file to open.
    virtual void ParseParam(const char* param, BOOL flag, BOOL last);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
};

void AfxEnableControlContainer();

namespace platform {
// The program's parameters without the program's own name (set by RunApplication; tests may set
// them directly).
void SetProgramArguments(std::vector<std::string> args);
const std::vector<std::string>& ProgramArguments();
// The class library's program start: keeps the parameters, runs the application object's
// InitInstance and then its ExitInstance, whose answer is the exit code. Without an application
// object the answer is -1.
int RunApplication(int argc, char** argv);
} // namespace platform
