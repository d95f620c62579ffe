#pragma once
// Infocard's application: the display language, the command line and the single running copy.
#include "platform/afx/App.h"
#include "platform/afx/CommandLine.h"

class CSupportCommandLineInfo : public CCommandLineInfo {
public:
    enum Language { kNone, kJapanese, kEnglish };
    void ParseParam(const char* param, BOOL flag, BOOL last) override;
    Language m_language = kNone;
};

class CSupportInfoApp : public CWinApp {
public:
    BOOL InitInstance() override;
    int ExitInstance() override;

private:
    HANDLE m_mutex = nullptr;
};
