#include "platform/win/Time.h"

#include <ctime>

#include "platform/win/Clock.h"

namespace {

constexpr ULONGLONG kTicksPerSecond = 10000000ull;
constexpr ULONGLONG kTicksPerDay = 86400ull * kTicksPerSecond;
constexpr int64_t kUnixEpochSeconds = 11644473600ll; // 1601-01-01 to 1970-01-01
constexpr int64_t kDaysTo1970 = 134774;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

bool IsLeap(unsigned y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

ULONGLONG Ticks(const FILETIME& ft) {
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME FromTicks(ULONGLONG t) {
    return FILETIME{static_cast<DWORD>(t & 0xFFFFFFFFu), static_cast<DWORD>(t >> 32)};
}

void SystemTimeFromTicks(ULONGLONG t, SYSTEMTIME* st) {
    ULONGLONG days = t / kTicksPerDay;
    ULONGLONG rest = t % kTicksPerDay;
    int64_t y;
    unsigned m, d;
    CivilFromDays(static_cast<int64_t>(days) - kDaysTo1970, &y, &m, &d);
    st->wYear = static_cast<WORD>(y);
    st->wMonth = static_cast<WORD>(m);
    st->wDay = static_cast<WORD>(d);
    st->wDayOfWeek = static_cast<WORD>((days + 1) % 7); // 1601-01-01 was a Monday
    st->wHour = static_cast<WORD>(rest / (3600 * kTicksPerSecond));
    st->wMinute = static_cast<WORD>(rest / (60 * kTicksPerSecond) % 60);
    st->wSecond = static_cast<WORD>(rest / kTicksPerSecond % 60);
    st->wMilliseconds = static_cast<WORD>(rest / 10000 % 1000);
}

// The zone's offset from UTC now, in seconds east.
int64_t CurrentOffsetSeconds() {
    time_t now = static_cast<time_t>(
        static_cast<int64_t>(platform::GetClock()->SystemFileTime() / kTicksPerSecond) - kUnixEpochSeconds);
    tm local{};
    if (!localtime_r(&now, &local)) return 0;
    return local.tm_gmtoff;
}

bool Shift(const FILETIME* in, FILETIME* out, int64_t seconds) {
    if (!in || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    int64_t t = static_cast<int64_t>(Ticks(*in));
    int64_t shifted = t + seconds * static_cast<int64_t>(kTicksPerSecond);
    if (t < 0 || shifted < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    *out = FromTicks(static_cast<ULONGLONG>(shifted));
    return true;
}

} // namespace

void GetSystemTime(LPSYSTEMTIME time) {
    if (time) SystemTimeFromTicks(platform::GetClock()->SystemFileTime(), time);
}

void GetLocalTime(LPSYSTEMTIME time) {
    if (!time) return;
    ULONGLONG now = platform::GetClock()->SystemFileTime();
    time_t seconds = static_cast<time_t>(static_cast<int64_t>(now / kTicksPerSecond) - kUnixEpochSeconds);
    tm local{};
    if (!localtime_r(&seconds, &local)) {
        SystemTimeFromTicks(now, time);
        return;
    }
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    time->wSecond = static_cast<WORD>(local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(now / 10000 % 1000);
}

void GetSystemTimeAsFileTime(LPFILETIME time) {
    if (time) *time = FromTicks(platform::GetClock()->SystemFileTime());
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
    if (!fileTime || !systemTime || (fileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SystemTimeFromTicks(Ticks(*fileTime), systemTime);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME fileTime) {
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (!st || !fileTime || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 ||
        st->wDay < 1 || st->wDay > kDays[st->wMonth - 1] + (st->wMonth == 2 && IsLeap(st->wYear)) ||
        st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + kDaysTo1970;
    ULONGLONG t = static_cast<ULONGLONG>(days) * kTicksPerDay +
                  ((st->wHour * 60ull + st->wMinute) * 60ull + st->wSecond) * kTicksPerSecond +
                  st->wMilliseconds * 10000ull;
    *fileTime = FromTicks(t);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
    return Shift(fileTime, localFileTime, CurrentOffsetSeconds()) ? TRUE : FALSE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
    return Shift(localFileTime, fileTime, -CurrentOffsetSeconds()) ? TRUE : FALSE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    ULONGLONG x = Ticks(*a), y = Ticks(*b);
    return x < y ? -1 : x > y ? 1 : 0;
}
