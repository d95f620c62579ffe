#pragma once
// The pause of a running target around a memory access or a break-condition transfer, on devices
// whose firmware cannot serve one while the user program runs: the target is stopped for the
// access and started again afterwards, unless it had stopped by itself meanwhile; that stop is then
// left to the next poll of the run worker.
#include "platform/win/WinTypes.h"

class CRunPause {
public:
    CRunPause() = default;
    ~CRunPause();
    CRunPause(const CRunPause&) = delete;
    CRunPause& operator=(const CRunPause&) = delete;

    // Becomes the pause of the memory commands; 0 on success.
    int Initialise();
    // Both act only while the run-pause flag is set.
    void Suspend();
    void Resume();

    bool IsSuspended() const { return m_suspended; }

private:
    BYTE m_savedStopMark = 0;
    bool m_savedMoving = false;
    volatile bool m_suspended = false;
    bool m_connected = false; // the memory commands' pause hooks point at this object
};

// The process-wide pause (null until the connection made it).
CRunPause*& TheRunPause();
