#pragma once
// System and local time, and FILETIME/SYSTEMTIME conversions. "Now" comes from platform::Clock;
// local time follows the process's time zone (TZ). As on Windows, FileTimeToLocalFileTime and
// LocalFileTimeToFileTime apply the zone's current offset (daylight saving as it is now), not
// the offset in force at the converted time, so the two are exact inverses.
#include "platform/win/Error.h"
#include "platform/win/WinTypes.h"

void GetSystemTime(LPSYSTEMTIME time);
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);
// Fails (ERROR_INVALID_PARAMETER) for a time past 0x7FFFFFFFFFFFFFFF.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
// Fails (ERROR_INVALID_PARAMETER) for fields that name no real moment (month 0, 31 February,
// hour 24, a year before 1601); the day of the week is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
