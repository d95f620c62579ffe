#pragma once
// The reader of the command engine's finished responses, and the heap record it hands out. One
// reader per process, made with the first driver interface and deleted at its shutdown.
#include <cstdint>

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

class CMonitorResponseReader {
public:
    enum : uint16_t { kPromptStopped = 1, kPromptRunning = 2 };
    CMonitorResponseReader() = default;
    volatile uint16_t m_promptState = kPromptStopped;
};

// The process-wide reader (null while no driver interface made it).
CMonitorResponseReader*& TheResponseReader();
