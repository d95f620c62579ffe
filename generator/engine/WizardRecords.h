#pragma once
// Records the wizard hands to the generator context when it finishes.
#include "platform/afx/String.h"

// One file of the generation plan.
struct GenerationFileRecord {
    CString fields[6];
};

// Default options of the compiler, assembler, linker, librarian, converter and library generator.
struct ToolOptionRecord {
    CString options[6];
};

struct MacroSymbolRecord {
    CString baseName;
};
