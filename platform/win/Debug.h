#pragma once
// The debugger output and debugger presence. There is no debugger to receive the output: its most
// recent part (kDebugOutputTail bytes) is kept in a process-wide log that tests read, and all of it
// is copied to standard error when ZOR_DEBUG_OUTPUT is set in the environment.
#include <string>

#include "platform/win/WinTypes.h"

void OutputDebugStringA(LPCSTR text);
// Whether a debugger (a tracer) is attached to the process.
BOOL IsDebuggerPresent();
// Stops in the attached debugger (SIGTRAP).
void DebugBreak();

namespace platform {
inline constexpr size_t kDebugOutputTail = 1u << 20;
// What was written with OutputDebugStringA since the last reset: its last kDebugOutputTail bytes.
std::string DebugOutput();
void ResetDebugOutput();
} // namespace platform
