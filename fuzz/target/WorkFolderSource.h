#pragma once
// The work folder as the component's module folder: its Windows path with the closing backslash,
// in the form the module-directory source hands out.
#include "fuzz/FuzzSupport.h"
#include "platform/afx/String.h"
#include "platform/win/PathMap.h"

namespace fuzz {

inline CString WorkFolderWindows() {
    CString folder = platform::ToWindowsPath(WorkFolder()).c_str();
    if (folder.Right(1) != "\\") folder += "\\";
    return folder;
}

} // namespace fuzz
