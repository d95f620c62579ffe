// A plug-in library for the loader tests: identification answers and entry points chosen by the
// compile definitions of each variant. Two variants are installed as stand-ins for outside libraries
// (the make-rule parser and an option parser, see generator/CMakeLists.txt).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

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

// The platform's drives: Z: is the Unix root, C: the platform root.
std::string UnixPath(std::string path) {
    if (path.rfind("Z:", 0) == 0) {
        path = path.substr(2);
    } else if (path.rfind("C:", 0) == 0) {
        const char* root = std::getenv("ZOR_ROOT");
        path = std::string(root ? root : "") + path.substr(2);
    }
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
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
#ifdef PLUGIN_VERSION_FAILS
    // Asks for a bigger buffer, then refuses that one too.
    (void)buffer;
    if (size) *size = 300;
    return 1;
#else
    return giveText("1.0", buffer, size, 0);
#endif
}

ZOR_EXPORT void FreeSimpleType(void* p) {
    std::free(p);
}

// The make-rule parsers: interface 1 answers GetMake, interface 2 GetMake2 (lines without "|").
ZOR_EXPORT int GetMake(const char* makefile, const char*, char** text) {
#ifdef PLUGIN_MAKE_FROM_FILE
    // The makefile itself holds the answer, one line per line; a first line "!" fails with the rest.
    const std::string path = UnixPath(makefile);
    std::string answer;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[512];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) answer.append(buffer, read);
        std::fclose(file);
    }
    bool fails = answer.rfind("!", 0) == 0;
    *text = Copy(fails ? answer.substr(1).c_str() : answer.c_str());
    return fails ? 1 : 0;
#else
    (void)makefile;
    *text = Copy("a.c\ab.src\nc.c");
    return 0;
#endif
}

ZOR_EXPORT int GetMake2(const char*, const char* rules, char** text) {
    *text = Copy(std::strstr(rules, ".a74") ? "x.a74\ry.a74" : "one.c\rtwo.c");
    return 0;
}

// The option parser: the options of a phase, marked with the phase's name; or, in the variant that
// stands in for an installed one, the command line's options as written (option items already).
ZOR_EXPORT int ConvertForImportMakeFile(const char*, const char* phase, const char* options, char** result) {
#ifdef PLUGIN_OPTIONS_AS_WRITTEN
    (void)phase;
    std::string text = options;
    text.erase(0, text.find_first_not_of(" \t"));
    *result = Copy(text.c_str());
    return 0;
#else
    std::string text = std::string(phase) + ":" + options;
    *result = Copy(text.c_str());
    return -1;
#endif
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

// The I/O-register editor: answers what it was asked to edit; FreeOption releases that answer.
namespace {
char* g_editAnswer = nullptr;
}

ZOR_EXPORT int Edit(const char* title, const char* series, const char* type, HWND, const char* directory,
                    char** text) {
    std::string answer = std::string(title) + "|" + series + "|" + type + "|" + directory;
    std::free(g_editAnswer);
    g_editAnswer = Copy(answer.c_str());
    *text = g_editAnswer;
    return 0;
}

ZOR_EXPORT void FreeOption() {
    std::free(g_editAnswer);
    g_editAnswer = nullptr;
}

// The I/O-register files, named by the library itself: each is written whole in turn, and a file it
// cannot write (a folder in its place, a read-only file) fails the call with the files before it
// written.
ZOR_EXPORT int Generate(const char* title, const char* series, const char* type, const char* directory) {
    const std::string folder = UnixPath(directory);
    for (const char* name : {"iobsc.h", "iobsc.c"}) {
        const std::string path = folder + "/" + name;
        struct stat held {};
        if (stat(path.c_str(), &held) == 0 && (held.st_mode & 0222) == 0) return 1;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return 1;
        std::fprintf(file, "/* %s %s %s */\r\n", title, series, type);
        std::fclose(file);
    }
    return 0;
}
