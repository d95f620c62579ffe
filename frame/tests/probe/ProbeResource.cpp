// Resource libraries that identify themselves wrongly, one per PROBE_KIND, for the check of
// resource libraries.
#include <cstring>

#include "platform/win/WinTypes.h"

namespace {
int GiveText(const char* text, char* buffer, int* size) {
    int needed = static_cast<int>(std::strlen(text)) + 1;
    if (*size < needed) {
        *size = needed;
        return 1;
    }
    std::memcpy(buffer, text, static_cast<size_t>(needed));
    return 0;
}

#if PROBE_KIND == 4
// A product version that needs a buffer of 2000 bytes: "1.0" padded out with spaces.
const char* ProductVersion() {
    static char text[2000];
    std::memset(text, ' ', sizeof text - 1);
    text[0] = '1';
    text[1] = '.';
    text[2] = '0';
    return text;
}
#elif PROBE_KIND == 6
const char* ProductVersion() {
    return "1.00";
}
#else
const char* ProductVersion() {
    return "1.0";
}
#endif
} // namespace

ZOR_EXPORT int GetDLLInterfaceVersion(int* major, int* minor) {
    *major = 1;
    *minor = PROBE_KIND == 2 ? 1 : 0; // kind 2: version 1.1
    return 0;
}
ZOR_EXPORT int GetDLLOrdinalVersion(int* ordinal) {
    *ordinal = PROBE_KIND == 5 ? 2 : 1; // kind 5: ordinal 2
    return 0;
}
ZOR_EXPORT int GetDLLProductVersion(char* buffer, int* size) {
    return GiveText(ProductVersion(), buffer, size);
}
#if PROBE_KIND != 3 // kind 3: no GetDLLType at all
ZOR_EXPORT int GetDLLType(char* buffer, int* size) {
    return GiveText(PROBE_KIND == 1 ? "resource" : "Resource", buffer, size); // kind 1: wrong case
}
#endif
