#pragma once
// The component's own folder as the application object answers it (drive and folder, ending with a
// backslash). The application object installs its answer here when it is created; until then the
// folder is empty and names are taken relative to the current directory.
#include "platform/afx/String.h"

using ModuleDirectorySource = CString (*)();

// Installs the source; null goes back to the empty folder (also the reset for tests).
void SetModuleDirectorySource(ModuleDirectorySource source);
CString GetComponentModuleDirectory();
