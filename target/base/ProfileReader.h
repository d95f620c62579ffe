#pragma once
// The component's own reader of its device description files (".CNF", ".cnf", ".fif"). It keeps
// one file image in the target object and walks it with rules of its own: exact, case-sensitive
// section and key names, a key found past its section, and an empty value that hides the key on
// the next line. Stored device files rely on these rules.
#include <mutex>
#include <string>

#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

// The image of one ini-style file: its text (CR LF read as LF), the end mark 0x1A and a NUL.
// Loaded, replaced and read under one lock, so that no thread frees an image another is walking.
class CProfileImage {
public:
    std::recursive_mutex& Lock() { return m_lock; }
    void Free();

private:
    friend int ReadIniString(LPCSTR, LPCSTR, LPCSTR, LPSTR, int, LPCSTR);
    std::recursive_mutex m_lock;
    std::string m_image; // empty: no image
    CString m_strPath;
    bool m_bLoaded = false;
};

// The value of the key (its tail when it does not fit), the default when the section or key is
// missing, 0 with the destination untouched when the file cannot be loaded.
int ReadIniString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR destination, int size, LPCSTR path);
// A decimal key (the platform's profile reader; the own reader on Windows 9x).
int ReadIniInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR path);
// A hexadecimal key read through the own reader, or the default when it is missing or empty.
int ReadIniHex(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR path);
// The component's own ini file: module directory, application name, ".ini".
void GetModuleIniPath(LPSTR path);
CString GetModuleIniPath();
