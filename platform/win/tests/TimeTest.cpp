#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

#include "platform/testing/TimeZone.h"
#include "platform/win/Clock.h"
#include "platform/win/Time.h"

namespace {

ULONGLONG Ticks(const FILETIME& ft) {
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
FILETIME Ft(ULONGLONG t) {
    return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

TEST(FileTime, SystemTimeRoundTrips) {
    struct Case {
        SYSTEMTIME st; // wDayOfWeek as FileTimeToSystemTime answers it
        ULONGLONG ticks;
    } cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
        {{2000, 1, 6, 1, 0, 0, 0, 0}, 125911584000000000ull},
        {{2004, 2, 0, 29, 13, 5, 0, 0}, 127225335000000000ull},
        {{2100, 3, 1, 1, 23, 59, 59, 999}, 157521023999990000ull},
        {{30827, 12, 5, 31, 23, 59, 59, 999}, 0x7FFF35F4F06C58F0ull},
    };
    for (const auto& c : cases) {
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft)) << c.st.wYear;
        EXPECT_EQ(Ticks(ft), c.ticks) << c.st.wYear;
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(0, memcmp(&back, &c.st, sizeof back)) << c.st.wYear << " day of week " << back.wDayOfWeek;
    }
}

TEST(FileTime, ImpossibleTimesAreRefused) {
    SYSTEMTIME cases[] = {
        {2004, 0, 0, 0, 0, 0, 0, 0},  {2004, 13, 0, 1, 0, 0, 0, 0},   {2004, 2, 0, 30, 0, 0, 0, 0},
        {2003, 2, 0, 29, 0, 0, 0, 0}, {2004, 2, 0, 31, 24, 0, 0, 0},  {2004, 1, 0, 1, 0, 60, 0, 0},
        {2004, 1, 0, 1, 0, 0, 60, 0}, {2004, 1, 0, 1, 0, 0, 0, 1000}, {1600, 12, 0, 31, 0, 0, 0, 0},
        {1900, 2, 0, 29, 0, 0, 0, 0}, {2100, 2, 0, 29, 0, 0, 0, 0}, // centuries not divisible by 400
    };
    for (const auto& st : cases) {
        FILETIME ft{1, 1};
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
    SYSTEMTIME leap = {2000, 2, 0, 29, 0, 0, 0, 0};
    FILETIME ft;
    EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));
    ft = Ft(0x8000000000000000ull);
    SYSTEMTIME st;
    EXPECT_FALSE(FileTimeToSystemTime(&ft, &st));
}

// Runs with the time zone fixed at UTC+9 without daylight saving.
class Zone : public ::testing::Test {
protected:
    platform::testing::ScopedTimeZone zone_;
};

TEST_F(Zone, LocalFileTimeIsShiftedByTheZoneOffset) {
    const ULONGLONG nine = 9ull * 3600 * 10000000;
    FILETIME utc = Ft(127225335000000000ull), local, back;
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    EXPECT_EQ(Ticks(local), Ticks(utc) + nine);
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(Ticks(back), Ticks(utc));
    FILETIME early = Ft(nine - 1);
    EXPECT_FALSE(LocalFileTimeToFileTime(&early, &back)) << "before 1601";
}

TEST_F(Zone, LocalAndSystemTimeComeFromTheClock) {
    platform::ScopedFakeClock clock;
    SYSTEMTIME st;
    GetLocalTime(&st);
    SYSTEMTIME expected = {2024, 1, 1, 1, 9, 0, 0, 0};
    EXPECT_EQ(0, memcmp(&st, &expected, sizeof st));
    GetSystemTime(&st);
    EXPECT_EQ(st.wHour, 0);
    EXPECT_EQ(st.wDayOfWeek, 1);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    EXPECT_EQ(Ticks(now), (1704067200ull + 11644473600ull) * 10000000ull);
}

TEST(FileTime, CompareIsUnsignedHighWordFirst) {
    FILETIME a = {0, 0x80000000u}, b = {0xFFFFFFFFu, 0x7FFFFFFFu};
    EXPECT_EQ(CompareFileTime(&a, &b), 1);
    EXPECT_EQ(CompareFileTime(&b, &a), -1);
    EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

} // namespace
