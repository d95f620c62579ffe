#pragma once
// Test hook of the file calls (platform/win/File.h): faults a test cannot meet otherwise.
#include "platform/win/WinTypes.h"

namespace platform {

// The entries made, removed or renamed directly in `folder` (a Windows path; not in its subfolders)
// through the file calls fail with `error`, counting from the `first` (0 = the next), `count` of them
// (-1: every one, until called again with an empty folder): a folder the user may not write into
// (ERROR_ACCESS_DENIED) whoever runs the tests, one whose paths grew too long
// (ERROR_FILENAME_EXCED_RANGE), or a disk that fills at one file (ERROR_DISK_FULL). Files already
// there open as before. Answers how many entry changes the setting it replaces was asked for, refused
// or not (a `count` of 0 only counts them).
int RefuseEntriesIn(const char* folder, DWORD error, int first = 0, int count = -1);

} // namespace platform
