#include <cstring>
#include <gtest/gtest.h>

#include "platform/win/Locale.h"

namespace {

const SYSTEMTIME kTime = {2024, 3, 2, 5, 14, 7, 9, 0}; // Tuesday, 5 March 2024, 14:07:09

TEST(Locale, DatePictures) {
    struct Case {
        DWORD flags;
        const char* picture;
        const char* expected;
    } cases[] = {
        {DATE_SHORTDATE, nullptr, "3/5/2024"},
        {DATE_LONGDATE, nullptr, "Tuesday, March 5, 2024"},
        {0, "yyyy'-'MM'-'dd", "2024-03-05"},
        {0, "ddd, d MMM yy", "Tue, 5 Mar 24"},
        {0, "'it''s' d", "it's 5"},
    };
    for (const auto& c : cases) {
        char buf[64];
        int n = GetDateFormatA(LOCALE_USER_DEFAULT, c.flags, &kTime, c.picture, buf, sizeof buf);
        EXPECT_STREQ(buf, c.expected) << (c.picture ? c.picture : "default");
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)) + 1);
    }
}

TEST(Locale, TimePicturesAndFlags) {
    struct Case {
        DWORD flags;
        const char* picture;
        const char* expected;
    } cases[] = {
        {0, nullptr, "2:07:09 PM"},
        {TIME_NOSECONDS, nullptr, "2:07 PM"},
        {TIME_FORCE24HOURFORMAT, nullptr, "14:07:09"},
        {0, "HH':'mm", "14:07"},
        {TIME_NOTIMEMARKER, "hh:mm tt", "02:07 "},
    };
    for (const auto& c : cases) {
        char buf[64];
        ASSERT_GT(GetTimeFormatA(LOCALE_USER_DEFAULT, c.flags, &kTime, c.picture, buf, sizeof buf), 0);
        EXPECT_STREQ(buf, c.expected);
    }
}

TEST(Locale, SizesOfTheBuffer) {
    EXPECT_EQ(GetDateFormatA(0, 0, &kTime, "yyyy", nullptr, 0), 5);
    char small[4];
    EXPECT_EQ(GetDateFormatA(0, 0, &kTime, "yyyy", small, sizeof small), 0);
    SYSTEMTIME bad = kTime;
    bad.wMonth = 13;
    EXPECT_EQ(GetDateFormatA(0, 0, &bad, "yyyy", small, sizeof small), 0);
}

TEST(Locale, ByteSizes) {
    struct Case {
        LONGLONG size;
        const char* expected;
    } cases[] = {
        {0, "0 bytes"},         {532, "532 bytes"},     {1023, "1023 bytes"},     {1024, "1.00 KB"},
        {1331, "1.29 KB"},      {13312, "13.0 KB"},     {133120, "130 KB"},       {1048575, "1023 KB"},
        {1048576, "1.00 MB"},   {1268000, "1.20 MB"},   {5368709120LL, "5.00 GB"},
    };
    for (const auto& c : cases) {
        char buf[32];
        EXPECT_STREQ(StrFormatByteSize64A(c.size, buf, sizeof buf), c.expected) << c.size;
    }
}

} // namespace
