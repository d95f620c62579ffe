#pragma once
// Records the IDE owns and hands to the generator's exports, in null-terminated pointer arrays.
#include "platform/win/WinTypes.h"

struct ToolchainRecord {
    DWORD reserved;
    const char* text1;
    const char* name;
    const char* version;
    const char* folder;
    const char* text5;
    int number;
};

struct TargetRecord {
    DWORD reserved;
    int kind; // 1: a target that carries a core name
    const char* name;
    const char* core;
    const char* options; // key=value lines
};

// The text slot holds null or a text allocated with the generator's allocator, which the IDE gives
// back with the generator's FreeSimpleType.
struct SourceGeneratorRecord {
    DWORD reserved;
    const char* name;
    DWORD unused1;
    DWORD unused2;
    int enable;
    char* text;
};
