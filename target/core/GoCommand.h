#pragma once
// The go command of the command engine and the request record the run control fills before it.
#include "platform/win/WinTypes.h"

// The go request (process-wide): filled by the run control before each go, read and updated by
// the engine.
struct GoRequest {
    int mode;           // 1 no breakpoints or conditions, 2 normal, 3 to 9 sequential break modes
    int startFlag;      // set by the run control; cleared when the break processing continues a go
    DWORD startAddress; // the program counter at which the go starts
    DWORD flags;        // bit 0: a PC breakpoint at the start; bit 1: a break-before condition there
    int stopOption;     // 0 none, 1 a stop address, 2 a stop at any address
    DWORD stopAddress;
    DWORD stopVariant, stopDetail;
    // The go ended where its first instruction, carried out here, led: no run was started and the
    // stop's report is in the response buffer.
    bool stoppedAtStart = false;
};
inline constexpr DWORD kGoBreakAtStart = 1;
inline constexpr DWORD kGoConditionAtStart = 2;
GoRequest& TheGoRequest();

// 0x80 while the engine starts a run; the break request clears it.
extern volatile BYTE LinkGoMark;

// The request and the mark back to their load-time values (a connect, tests).
void ResetGoState();
