#pragma once
// The records the IDE owns and hands to the project generator's exports, in null-terminated
// pointer arrays. Declared once here for the generator and for the IDE stand-in.
#include "platform/win/WinTypes.h"

// One installed toolchain.
struct ToolchainRecord {
    DWORD reserved;
    const char* text1;
    const char* name;
    const char* version;
    const char* folder;
    const char* text5;
    int number;
};

// One debugger target the IDE offers.
struct TargetRecord {
    DWORD reserved;
    int kind; // 1: a target that carries a core name
    const char* name;
    const char* core;
    const char* options; // key=value lines
};

// One configuration of a project being regenerated, with the debugger target it has now.
struct ConfigurationRecord {
    DWORD reserved;
    const char* configuration;
    int kind; // 1: a target that carries a core name
    const char* target; // null or "<none>": no target
    const char* core;
    const char* options; // key=value lines
};

// One source-file generator the IDE offers. The text slot holds null or a text allocated with the
// generator's allocator, which the IDE gives back with the generator's FreeSimpleType.
struct SourceGeneratorRecord {
    DWORD reserved;
    const char* name;
    DWORD unused1;
    DWORD unused2;
    int enable;
    char* text;
};

// One build phase of the IDE: the generator reads the name and writes the order (1-based, 0 while
// unplaced) and the enabled flag.
struct PhaseRecord {
    DWORD reserved[4];
    const char* name;
    DWORD unused[5];
    int order;
    int enabled;
};
