#pragma once
// The generator's message routine, the What's-This help of its controls and the check of the
// common-controls library.
#include <functional>

#include "platform/afx/File.h"
#include "platform/afx/Wnd.h"

// kind 0: the application's box; 2: caption "WARNING"; 3: caption "ERROR"; otherwise `caption`.
int ShowMessage(int kind, const char* text, unsigned type, const char* caption);
int ShowMessageId(int kind, unsigned stringId, unsigned type, const char* caption);
int ShowContextHelp(const HELPINFO* info);
// Runs `work` on an open file and closes it; false, with the file abandoned, when `work` answers
// false or a file exception ends it.
bool WorkOnFile(CFile& file, const std::function<bool(CFile&)>& work);
// Writes the whole new content of `path` through `write` (which may throw a file exception): into a
// file of its own that then takes the file's place, so that a write that fails leaves the old file
// whole (a link is written through, in place). False when `path` cannot be opened for writing with
// `shareMode` or the content cannot be written.
bool WriteFileWhole(const CString& path, UINT shareMode, const std::function<void(CFile&)>& write);
// Copies `source` over `path` whole or not at all, the same way: the copy is made beside the file,
// `finish` (when given) writes into that copy (a banner), and only then does it take the file's place.
// False, with the file there as it was, when `path` cannot be written or a step fails.
bool CopyFileWhole(const CString& source, const CString& path, const std::function<bool(const CString&)>& finish);
// Message `errorId` with the file it is about named on a line of its own.
CString FileErrorText(unsigned errorId, const CString& path);
// Writes `text` as the whole of a new file opened with `shareMode` (as above); on any failure shows
// message `errorId`, naming the file, and answers 1, else 0.
int WriteTextFileOrShow(const CString& path, const CString& text, UINT shareMode, unsigned errorId);
bool HasModernCommonControls();
// The wizard needs a common-controls library newer than 4.70.
bool IsModernCommonControlsVersion(DWORD major, DWORD minor);
