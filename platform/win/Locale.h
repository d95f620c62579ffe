#pragma once
// Date, time and size texts in the one locale the platform has (English, United States).
#include "platform/win/WinTypes.h"

#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_NOUSEROVERRIDE 0x80000000
#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002
#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008

// Format pictures as Windows reads them (d dd ddd dddd M MM MMM MMMM y yy yyyy, h hh H HH m mm s ss
// t tt, text in single quotes); a null picture takes the flags' default ("M/d/yyyy",
// "dddd, MMMM d, yyyy", "h:mm:ss tt"), a null time the current local time. Answers the characters
// written with the terminator, the size needed when `size` is 0, or 0 (ERROR_INSUFFICIENT_BUFFER).
int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR buffer, int size);
int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR buffer, int size);
inline int GetDateFormat(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR buffer,
                         int size) {
    return GetDateFormatA(locale, flags, time, format, buffer, size);
}
inline int GetTimeFormat(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR buffer,
                         int size) {
    return GetTimeFormatA(locale, flags, time, format, buffer, size);
}
LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();

// "532 bytes", "1.30 KB", "13.0 KB", "130 KB", "1.21 MB": three significant digits, cut not rounded.
LPSTR StrFormatByteSizeA(DWORD size, LPSTR buffer, UINT bufferSize);
LPSTR StrFormatByteSize64A(LONGLONG size, LPSTR buffer, UINT bufferSize);
