#include "platform/win/Debug.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace {
std::mutex debugMutex;
std::string debugLog;
} // namespace

void OutputDebugStringA(LPCSTR text) {
    if (!text) return;
    std::lock_guard<std::mutex> lock(debugMutex);
    debugLog += text;
    if (std::getenv("ZOR_DEBUG_OUTPUT")) std::fputs(text, stderr);
}

BOOL IsDebuggerPresent() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
    return FALSE;
}

void DebugBreak() {
    std::raise(SIGTRAP);
}

namespace platform {
std::string DebugOutput() {
    std::lock_guard<std::mutex> lock(debugMutex);
    return debugLog;
}

void ResetDebugOutput() {
    std::lock_guard<std::mutex> lock(debugMutex);
    debugLog.clear();
}
} // namespace platform
