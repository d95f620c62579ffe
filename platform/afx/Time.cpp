#include "platform/afx/Time.h"

#include "platform/win/Clock.h"
#include "platform/win/Time.h"

namespace {
constexpr ULONGLONG kTicksPerSecond = 10000000ull;
constexpr int64_t kUnixEpochSeconds = 11644473600ll;

int Field(const CTime& t, int tm::*field) {
    tm local{};
    return t.GetLocalTm(&local) ? local.*field : 0;
}
} // namespace

CTime CTime::GetCurrentTime() {
    return CTime(static_cast<time_t>(
        static_cast<int64_t>(platform::GetClock()->SystemFileTime() / kTicksPerSecond) - kUnixEpochSeconds));
}

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = dst;
    m_time = mktime(&t);
}

CTime::CTime(const SYSTEMTIME& time, int dst) {
    if (time.wYear < 1900) return; // time 0, as the class library does
    *this = CTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, dst);
}

CTime::CTime(const FILETIME& time, int dst) {
    FILETIME local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &st)) return; // time 0
    *this = CTime(st, dst);
}

struct tm* CTime::GetLocalTm(struct tm* out) const {
    return out ? localtime_r(&m_time, out) : nullptr;
}

int CTime::GetYear() const {
    return Field(*this, &tm::tm_year) + 1900;
}
int CTime::GetMonth() const {
    return Field(*this, &tm::tm_mon) + 1;
}
int CTime::GetDay() const {
    return Field(*this, &tm::tm_mday);
}
int CTime::GetHour() const {
    return Field(*this, &tm::tm_hour);
}
int CTime::GetMinute() const {
    return Field(*this, &tm::tm_min);
}
int CTime::GetSecond() const {
    return Field(*this, &tm::tm_sec);
}
int CTime::GetDayOfWeek() const {
    return Field(*this, &tm::tm_wday) + 1;
}

CString CTime::Format(LPCSTR format) const {
    char buffer[128];
    tm local{};
    if (!format || !GetLocalTm(&local) || strftime(buffer, sizeof buffer, format, &local) == 0) buffer[0] = 0;
    return CString(buffer);
}
