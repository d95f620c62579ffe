#pragma once
// Where Windows paths live on this machine. Inside the system every path is a Windows path (drive
// letter, backslashes, case-insensitive names); this file is the one place that maps them:
//   Z:\home\me\x   is /home/me/x (drive Z: is the Unix root),
//   C:\WINDOWS\x   is <root>/WINDOWS/x, where <root> is the platform root ($ZOR_ROOT, default
//                  $XDG_DATA_HOME/zor-root or ~/.local/share/zor-root),
//   /home/me/x     (a Unix absolute path) is taken as Z:\home\me\x.
// Other drives and UNC paths name nothing. At the file-system boundary every component is matched
// case-insensitively against what exists (an exact match wins); a component that does not exist
// keeps the case it was given. Text is bytes in the active code page: a trail byte 0x5C is never a
// backslash.
#include <string>

#include "platform/win/CodePage.h"
#include "platform/win/WinTypes.h"

namespace platform {

// Unix path of the platform root, created on demand together with its Windows folders.
std::string RootDir();
// The Windows folder of the platform root ("C:\WINDOWS") and its system folder.
std::string WindowsDirectory();
std::string SystemDirectory();

// Full Windows form of a path by the rules of GetFullPathNameA (relative to the current directory;
// "." and ".." folded; a trailing backslash kept); "" for an empty text. Device names
// ("\\.\Name") come back unchanged.
std::string FullWindowsPath(const char* path);

// The Unix path that a Windows path names, resolved case-insensitively; "" when the path maps to
// nothing (another drive, a UNC path, a device, a file followed by a separator: "a.txt\\").
// `error` (optional) gets the Win32 error then.
std::string ToUnixPath(const char* winPath, DWORD* error = nullptr);
// The Windows form of a Unix path (relative paths are taken from the process's directory).
std::string ToWindowsPath(const std::string& unixPath);

// The current directory in Windows form (no trailing backslash except at a drive root).
std::string CurrentDirectory();
// Sets the current directory; false with the Win32 error set when it is not an existing folder.
bool SetCurrentDir(const char* winPath);

// For tests: the current directory back to the process's own, the platform root read again from
// the environment.
void ResetPathState();

// A case-insensitive comparison of names in the active code page (characters are walked with
// CharNextA, the one multibyte-aware step of the platform).
bool SameNameNoCase(const char* a, const char* b);

} // namespace platform
