#pragma once
// Client of the IDE's command recorder: echoes command lines while the IDE records a macro.
#include "platform/ide/Services.h"

class CHostCommandRecorder {
public:
    explicit CHostCommandRecorder(IZComponentHost* host);
    ~CHostCommandRecorder() {}

    bool IsRecording();
    bool RecordCommand(const char* commandLine);

private:
    IZCommandRecorder* m_pRecorder;
};
