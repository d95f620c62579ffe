#pragma once
// The reader of the command engine's finished responses, and the heap record it hands out. One
// reader per process, made with the first driver interface and deleted at its shutdown. It notes
// from each text whether the target stands at the monitor prompt or runs, and shows the errors
// that the user must see at once.
#include <cstdint>
#include <functional>

#include "platform/win/WinTypes.h"

struct MonitorResponse {
    DWORD type; // 0x8000 text, 0x8001 error with address, 0x8002 break information
    DWORD value1;
    DWORD length;
    DWORD value2;
    DWORD value3;
    DWORD status;
    char* data; // heap buffer
    DWORD textSeen;
    DWORD reserved[2];
    DWORD address;
};

enum MonitorResponseType : DWORD {
    kMonitorText = 0x8000,
    kMonitorErrorRecord = 0x8001,
    kMonitorBreakInfo = 0x8002,
};

class CMonitorResponseReader {
public:
    enum : uint16_t { kPromptStopped = 1, kPromptRunning = 2 };
    // Polls the emulator's run status while the target runs; nonzero when reading it failed.
    using RunStatusPoll = std::function<int()>;

    CMonitorResponseReader();

    int PollResponse(MonitorResponse** record);
    int GetResponse(MonitorResponse** record);
    int GetMessageLength(const MonitorResponse* record, int* length) const;
    int GetMessageText(const MonitorResponse* record, char* buffer) const;
    int GetErrorNumber(const MonitorResponse* record, int* number) const;
    int GetErrorTextLength(const MonitorResponse* record, int* length) const;
    int GetErrorText(const MonitorResponse* record, char* buffer) const;

    MonitorResponse* TakeResponse();
    int CheckResponse(MonitorResponse* record);
    void UpdatePromptState(const MonitorResponse* record);

    // The break processing's run-status poll, installed when it exists.
    void SetRunStatusPoll(RunStatusPoll poll) { m_runStatusPoll = std::move(poll); }

    volatile uint16_t m_promptState = kPromptStopped;

private:
    RunStatusPoll m_runStatusPoll;
};

// The process-wide reader (null while no driver interface made it).
CMonitorResponseReader*& TheResponseReader();
