#pragma once
// Profile (.ini) files with the Windows rules: case-insensitive sections and keys, blanks around
// names and values trimmed, one pair of surrounding quotes removed from a value, defaults and
// truncation as documented, NUL-separated lists ending in a double NUL, CR LF written, a missing
// file read as empty (last error ERROR_FILE_NOT_FOUND) and created on the first write. Section and
// key names given with surrounding blanks are matched, and written, without them. The file is read
// and written through CreateFileA, so its rules hold here too: writing a read-only file fails with
// ERROR_ACCESS_DENIED. A file that holds bytes no text holds (a NUL, or control characters other
// than a tab and the line ends in more than one byte of sixteen; one stray byte, such as the
// end-of-file mark 0x1A, is text) reads as empty with ERROR_INVALID_DATA and is never written. A
// file whose bytes have not changed since the last look-up is not parsed again. CR LF, and
// any run of CRs before an LF, ends a line. A file named without a folder lives in the Windows folder of the platform
// root; a null file name means "win.ini" there.
#include "platform/win/WinTypes.h"

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);
DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR fileName);
// How many times this process has parsed a profile file's text (for tests): once at the first
// look-up of a file, and once at each look-up after its bytes changed.
size_t ProfileFileParses();

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size);
UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue);
BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value);

inline DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                     DWORD size, LPCSTR fileName) {
    return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, fileName);
}
inline UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    return GetPrivateProfileIntA(section, key, defaultValue, fileName);
}
inline DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
    return GetPrivateProfileSectionA(section, buffer, size, fileName);
}
inline DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR fileName) {
    return GetPrivateProfileSectionNamesA(buffer, size, fileName);
}
inline BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    return WritePrivateProfileStringA(section, key, value, fileName);
}
inline BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR lines, LPCSTR fileName) {
    return WritePrivateProfileSectionA(section, lines, fileName);
}
inline DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
    return GetProfileStringA(section, key, defaultValue, buffer, size);
}
inline UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue) {
    return GetProfileIntA(section, key, defaultValue);
}
inline BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WriteProfileStringA(section, key, value);
}
