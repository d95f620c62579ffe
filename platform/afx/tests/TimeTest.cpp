/*
 * Checks CTime and CTimeSpan against known instants, from construction through formatting to
 * arithmetic. The tests that turn a time into calendar fields or back use a fixture that pins the
 * zone, because the same second has other fields elsewhere. The one that reads the current time
 * also installs a fake clock, so the expected second is a constant. The span test needs neither,
 * since it only adds, subtracts and compares whole seconds.
 */
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "platform/afx/Time.h"
#include "platform/testing/TimeZone.h"
#include "platform/win/Clock.h"
#include "platform/win/Time.h"

namespace {

// Runs with the time zone fixed at UTC+9 without daylight saving.
class LocalTime : public ::testing::Test {
protected:
    platform::testing::ScopedTimeZone zone_;
};

// 2004-02-29 13:05:07 at UTC+9.
constexpr time_t kLeapDay = 1078027507;

TEST_F(LocalTime, FieldsAreLocal) {
    CTime t(2004, 2, 29, 13, 5, 7);
    EXPECT_EQ(t.GetTime(), kLeapDay);
    EXPECT_EQ(t.GetYear(), 2004);
    EXPECT_EQ(t.GetMonth(), 2);
    EXPECT_EQ(t.GetDay(), 29);
    EXPECT_EQ(t.GetHour(), 13);
    EXPECT_EQ(t.GetMinute(), 5);
    EXPECT_EQ(t.GetSecond(), 7);
    EXPECT_EQ(t.GetDayOfWeek(), 1) << "Sunday";
    EXPECT_EQ(CTime(2004, 2, 30, 0, 0, 0), CTime(2004, 3, 1, 0, 0, 0))
        << "fields are normalised as mktime does";
}

TEST_F(LocalTime, FromSystemTimeAndFileTime) {
    // The 999 milliseconds are dropped, not rounded up to the next second.
    SYSTEMTIME st = {2004, 2, 0, 29, 13, 5, 7, 999};
    EXPECT_EQ(CTime(st).GetTime(), kLeapDay);
    SYSTEMTIME old = {1899, 12, 0, 31, 0, 0, 0, 0};
    EXPECT_EQ(CTime(old).GetTime(), 0);
    // 1900 is the first year taken.
    SYSTEMTIME first = {1900, 1, 0, 2, 0, 0, 0, 0};
    EXPECT_EQ(CTime(first).GetYear(), 1900);
    EXPECT_EQ(CTime(first).GetDay(), 2);

    FILETIME utc;
    // A FILETIME counts in UTC: 04:05:07 there is 13:05:07 at UTC+9, which gives kLeapDay again.
    SYSTEMTIME utcFields = {2004, 2, 0, 29, 4, 5, 7, 0};
    ASSERT_TRUE(SystemTimeToFileTime(&utcFields, &utc));
    EXPECT_EQ(CTime(utc).GetTime(), kLeapDay);
    // The top bit of the 64-bit count is set, which is beyond what converts to a date, so the time
    // becomes 0.
    FILETIME bad = {0, 0x80000000u};
    EXPECT_EQ(CTime(bad).GetTime(), 0);
    FILETIME none = {0, 0}; // a file time never set
    EXPECT_EQ(CTime(none).GetTime(), 0);
}

TEST_F(LocalTime, FormatUsesStrftimeCodes) {
    CTime t(kLeapDay);
    EXPECT_STREQ(t.Format("%H:%M:%S, %A, %B %d, %Y"), "13:05:07, Sunday, February 29, 2004");
    EXPECT_STREQ(t.Format("%d/%m/%Y"), "29/02/2004");
    EXPECT_STREQ(t.Format("%y%%"), "04%");
    // 127 characters and the terminator make 128; one more character gives an empty string, not a
    // cut one.
    EXPECT_STREQ(t.Format(std::string(127, 'x').c_str()), std::string(127, 'x').c_str());
    EXPECT_STREQ(t.Format(std::string(128, 'x').c_str()), "") << "too long for the buffer";
}

TEST_F(LocalTime, CurrentTimeComesFromTheClock) {
    platform::ScopedFakeClock clock;
    CTime now = CTime::GetCurrentTime();
    EXPECT_EQ(now.GetTime(), 1704067200); // 2024-01-01 00:00:00 UTC
    EXPECT_EQ(now.GetHour(), 9);
    clock->Advance(90 * 1000);
    EXPECT_EQ(CTime::GetCurrentTime() - now, CTimeSpan(0, 0, 1, 30));
}

TEST(TimeSpan, ArithmeticAndParts) {
    CTime a(1000000), b(1000000 + 2 * 86400 + 3 * 3600 + 4 * 60 + 5);
    CTimeSpan span = b - a;
    EXPECT_EQ(span, CTimeSpan(2, 3, 4, 5));
    EXPECT_EQ(span.GetDays(), 2);
    EXPECT_EQ(span.GetHours(), 3);
    EXPECT_EQ(span.GetMinutes(), 4);
    EXPECT_EQ(span.GetSeconds(), 5);
    // Totals cover the whole span, while the parts above are remainders: 2 * 24 + 3 = 51 hours.
    EXPECT_EQ(span.GetTotalHours(), 51);
    EXPECT_EQ(span.GetTotalMinutes(), 51 * 60 + 4);
    EXPECT_EQ(span.GetTotalSeconds(), 183845);
    EXPECT_EQ(a + span, b);
    EXPECT_EQ(b - span, a);
    CTime c = a;
    c += span;
    EXPECT_EQ(c, b);
    c -= CTimeSpan(1);
    EXPECT_TRUE(a < c && c < b && b > c && c <= c && c >= a && a != c);
    EXPECT_EQ((a - b).GetTotalSeconds(), -183845);
    EXPECT_TRUE(CTimeSpan(1) < CTimeSpan(2));
}

} // namespace
