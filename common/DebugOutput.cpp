#include "common/DebugOutput.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/Debug.h"

namespace {

constexpr UINT kAssertionCaption = 51616;
constexpr int kRingSize = 768;
constexpr int kRingReserve = 256;
char resourceRing[kRingSize];
int resourceRingPosition = 0;

// The format with its first conversion filled from the argument (as a text for %s, else as a
// 32-bit number); "%%" stands for a percent sign.
std::string FormatOne(LPCSTR format, DWORD_PTR argument) {
    std::string out;
    bool used = false;
    for (LPCSTR p = format; p && *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        LPCSTR start = p++;
        std::string conversionText = "%";
        while (*p && std::strchr("-+ #0", *p))
            conversionText += *p++;
        while (*p >= '0' && *p <= '9')
            conversionText += *p++;
        if (*p == '.') {
            conversionText += *p++;
            while (*p >= '0' && *p <= '9')
                conversionText += *p++;
        }
        while (*p == 'l' || *p == 'h')
            ++p; // sizes are 32 bits whatever the modifier says
        const char conversion = *p;
        if (used || !conversion || !std::strchr("diuxXcs", conversion)) {
            out.append(start, static_cast<size_t>((conversion ? p + 1 : p) - start));
            if (conversion) ++p;
            continue;
        }
        ++p;
        used = true;
        conversionText += conversion;
        char piece[256];
        if (conversion == 's') {
            LPCSTR text = reinterpret_cast<LPCSTR>(argument);
            std::snprintf(piece, sizeof piece, conversionText.c_str(), text ? text : "(null)");
        } else {
            std::snprintf(piece, sizeof piece, conversionText.c_str(), static_cast<unsigned>(argument));
        }
        out += piece;
    }
    return out;
}

} // namespace

void DebugTrace(LPCSTR format, ...) {
    char buffer[1024] = "";
    va_list args;
    va_start(args, format);
    if (format) std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    OutputDebugStringA(buffer);
}

int DebugAssertBox(LPCSTR format, DWORD_PTR argument) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%s", FormatOne(format, argument).c_str());
    OutputDebugStringA(buffer);
    OutputDebugStringA("\r\n");
    const int answer = MessageBoxA(nullptr, buffer, LoadResourceText(kAssertionCaption),
                                   MB_ABORTRETRYIGNORE | MB_ICONERROR | MB_DEFBUTTON3);
    if (answer == IDABORT) std::abort();
    if (answer == IDRETRY && IsDebuggerPresent()) DebugBreak();
    return answer;
}

LPCSTR LoadResourceText(UINT id) {
    char* text = resourceRing + resourceRingPosition;
    *text = '\0';
    const int length = LoadStringA(AfxGetResourceHandle(), id, text, kRingSize - resourceRingPosition);
    resourceRingPosition += (length > 0 ? length : 0) + 1;
    if (kRingSize - resourceRingPosition < kRingReserve) resourceRingPosition = 0;
    return text;
}

void ResetResourceTextRing() {
    resourceRingPosition = 0;
}
