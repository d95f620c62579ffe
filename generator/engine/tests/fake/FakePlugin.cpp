// A plug-in library for the loader tests: identification answers and entry points chosen by the
// compile definitions of each variant.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/WinTypes.h"

#ifndef PLUGIN_TYPE
#define PLUGIN_TYPE "Makefile Parser"
#endif

namespace {
int giveText(const char* text, char* buffer, int* size, int minimum) {
    int needed = static_cast<int>(std::strlen(text)) + 1;
    if (needed < minimum) needed = minimum;
    if (!buffer || !size || *size < needed) {
        if (size) *size = needed;
        return 1;
    }
    std::strcpy(buffer, text);
    *size = needed;
    return 0;
}

char* Copy(const char* text) {
    char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(copy, text);
    return copy;
}
} // namespace

ZOR_EXPORT int GetDLLInterfaceVersion(int* major, int* minor) {
    *major = PLUGIN_MAJOR;
    *minor = PLUGIN_MINOR;
    return 0;
}

ZOR_EXPORT int GetDLLType(char* buffer, int* size) {
#ifdef PLUGIN_TYPE_FAILS
    (void)buffer;
    (void)size;
    return 1;
#else
    // A type asked for with too small a buffer reports a size above 260 first.
    return giveText(PLUGIN_TYPE, buffer, size, PLUGIN_TYPE_SIZE);
#endif
}

ZOR_EXPORT int GetDLLProductVersion(char* buffer, int* size) {
    return giveText("1.0", buffer, size, 0);
}

ZOR_EXPORT void FreeSimpleType(void* p) {
    std::free(p);
}

// The make-rule parsers: interface 1 answers GetMake, interface 2 GetMake2 (lines without "|").
ZOR_EXPORT int GetMake(const char*, const char*, char** text) {
    *text = Copy("a.c\ab.src\nc.c");
    return 0;
}

ZOR_EXPORT int GetMake2(const char*, const char* rules, char** text) {
    *text = Copy(std::strstr(rules, ".a74") ? "x.a74\ry.a74" : "one.c\rtwo.c");
    return 0;
}

// The option parser: the options of a phase, marked with the phase's name.
ZOR_EXPORT int ConvertForImportMakeFile(const char*, const char* phase, const char* options, char** result) {
    std::string text = std::string(phase) + ":" + options;
    *result = Copy(text.c_str());
    return -1;
}

// The extension library's lists: always empty.
ZOR_EXPORT int GetRTOS(const char*, char** text) {
    *text = Copy("");
    return 0;
}

ZOR_EXPORT int GetDebugger(const char*, char** text) {
    *text = Copy("");
    return 0;
}
