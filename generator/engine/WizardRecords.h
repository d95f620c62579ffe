#pragma once
// Records the wizard hands to the generator context when it finishes.
#include "platform/afx/String.h"

// One file of the generation plan.
struct GenerationFileRecord {
    enum Field {
        BaseName = 0,
        Extension = 1,
        Description = 2,
        Template = 3,
        DebugOptions = 4,
        ReleaseOptions = 5,
        DebugExclusion = 6,
        ReleaseExclusion = 7,
    };
    CString fields[8];
    int excludedFromDebug = 0;
    int excludedFromRelease = 0;
};

// A null record and one without a base name name no file.
inline bool HasName(const GenerationFileRecord* record) {
    return record && !record->fields[GenerationFileRecord::BaseName].IsEmpty();
}

// Default options of the compiler, assembler, linker, librarian, converter and library generator.
struct ToolOptionRecord {
    CString options[6];
};

// The RTOS start-up symbols file: a generation record whose base name comes first.
struct MacroSymbolRecord : GenerationFileRecord {};
