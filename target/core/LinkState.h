#pragma once
// The session's link and the emulator mode as the run control and the memory server ask for them,
// and the texts both show for them.
#include "target/link/EmulatorSession.h"
#include "target/settings/EmulatorSettings.h"

enum : UINT {
    kTextNotAvailable = 51493,
    kTextProgramFlashMode = 62097,
};

// Down without a session, when not connected, or once a time-out latched.
inline bool LinkDown() {
    CEmulatorSession* session = TheEmulatorSession();
    return !session || session->Status().IsLinkDown();
}

// The time-out line in the output and its box.
inline void ShowCommTimeout() {
    CCommStatus().ShowCommTimeout();
}

inline bool ProgramFlashMode() {
    return GetEmulatorMode() == kModeProgramFlash;
}
