#pragma once
// Makes the generator's resource library ("ScaffexUi.dll") the resource module for one export call
// that runs dialogs, and puts the caller's resource module back afterwards.
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

class CResourceLibraryScope {
public:
    enum Use {
        // The library beside the help file; the resource module switched even when it did not load;
        // the I/O-register library loaded from the same folder.
        ForRun,
        // As ForRun, without the I/O-register library (re-generation and session runs).
        ForDialogs,
        // The library in the generator folder; switched and freed only when it loaded.
        ForGenerate,
    };
    // `path`: the help-file path (ForRun, ForDialogs) or the generator folder (ForGenerate).
    CResourceLibraryScope(Use use, const char* path);
    ~CResourceLibraryScope();
    CResourceLibraryScope(const CResourceLibraryScope&) = delete;
    CResourceLibraryScope& operator=(const CResourceLibraryScope&) = delete;

    // The loaded library; null when it did not load.
    HINSTANCE GetHandle() const { return m_library; }

private:
    bool m_switched = false;
    HINSTANCE m_library = nullptr;
    HINSTANCE m_previous = nullptr;
};
