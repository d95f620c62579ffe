#include "platform/win/Debug.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>

namespace {
std::mutex debugMutex;
// The writes kept, oldest first, kDebugOutputTail bytes at most: the oldest go (or lose their
// start) as new ones come, so a long run keeps only its recent output.
std::deque<std::string> debugLog;
size_t debugLogSize = 0;
} // namespace

void OutputDebugStringA(LPCSTR text) {
    if (!text) return;
    std::lock_guard<std::mutex> lock(debugMutex);
    debugLog.emplace_back(text);
    debugLogSize += debugLog.back().size();
    while (debugLogSize > platform::kDebugOutputTail) {
        size_t excess = debugLogSize - platform::kDebugOutputTail;
        std::string& oldest = debugLog.front();
        if (oldest.size() <= excess) {
            debugLogSize -= oldest.size();
            debugLog.pop_front();
        } else {
            oldest.erase(0, excess);
            debugLogSize -= excess;
        }
    }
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
    std::string all;
    all.reserve(debugLogSize);
    for (const std::string& text : debugLog)
        all += text;
    return all;
}

void ResetDebugOutput() {
    std::lock_guard<std::mutex> lock(debugMutex);
    debugLog.clear();
    debugLogSize = 0;
}
} // namespace platform
