#pragma once
// The class library's CTime (an instant, seconds since 1970, read in local time) and CTimeSpan.
#include <compare>
#include <ctime>

#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

class CTimeSpan {
public:
    CTimeSpan(time_t span = 0) : m_span(span) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_span(((static_cast<time_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}
    LONGLONG GetDays() const { return m_span / 86400; }
    LONGLONG GetTotalHours() const { return m_span / 3600; }
    LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_span / 60; }
    LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_span; }
    LONG GetSeconds() const { return static_cast<LONG>(m_span - GetTotalMinutes() * 60); }
    time_t GetTimeSpan() const { return m_span; }
    CTimeSpan operator+(CTimeSpan s) const { return CTimeSpan(m_span + s.m_span); }
    CTimeSpan operator-(CTimeSpan s) const { return CTimeSpan(m_span - s.m_span); }
    auto operator<=>(const CTimeSpan&) const = default;

private:
    time_t m_span;
};

class CTime {
public:
    // The platform clock's wall time (replaceable in tests).
    static CTime GetCurrentTime();

    CTime() = default;
    CTime(time_t t) : m_time(t) {}
    // Local date and time, normalised as mktime does; dst < 0 lets the run time decide.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    // Local fields; a year before 1900 gives time 0.
    CTime(const SYSTEMTIME& time, int dst = -1);
    // An instant (UTC); one that cannot be converted gives time 0.
    CTime(const FILETIME& time, int dst = -1);

    time_t GetTime() const { return m_time; }
    struct tm* GetLocalTm(struct tm* out) const;
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday
    // strftime codes in local time; the empty text when the result does not fit 128 bytes.
    CString Format(LPCSTR format) const;

    CTimeSpan operator-(CTime t) const { return CTimeSpan(m_time - t.m_time); }
    CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTimeSpan()); }
    CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTimeSpan()); }
    CTime& operator+=(CTimeSpan s) {
        m_time += s.GetTimeSpan();
        return *this;
    }
    CTime& operator-=(CTimeSpan s) {
        m_time -= s.GetTimeSpan();
        return *this;
    }
    auto operator<=>(const CTime&) const = default;

private:
    time_t m_time = 0;
};
