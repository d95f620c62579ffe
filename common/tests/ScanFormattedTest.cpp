#include "common/ScanFormatted.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

TEST(ScanFormatted, NumbersAndLiterals) {
    struct Case {
        const char* input;
        const char* format;
        int count;
        int first;
        int second;
    };
    const Case cases[] = {
        {"12,34", "%d,%d", 2, 12, 34},    {"12;34", "%d,%d", 1, 12, -1},
        {"-7", "%d", 1, -7, -1},          {"-x", "%d", 0, -1, -1},
        {"-7", "%u", 0, -1, -1}, // only %d takes a sign
        {"7-1", "%u%d", 2, 7, -1},
        {"FF80", "%2x%x", 2, 0xFF, 0x80}, {"ff 1A", "%x %lx", 2, 0xFF, 0x1A},
        {"0x10", "%x%x", 1, 0, -1}, // no prefix: x is no hexadecimal digit
        {"   5", "%d", 0, -1, -1},  // white space is skipped only for white space of the format
        {"   5", " %d", 1, 5, -1},        {"50%", "%u%%", 1, 50, -1},
        {"50#", "%u%%", 1, 50, -1},       {"123456", "%3d%d", 2, 123, 456},
        {"12 3", "%d %*d", 2, 12, -1}, // a suppressed conversion counts but takes no destination
        {"4294967295", "%u", 1, -1, -1},  {"-2147483648", "%d", 1, INT32_MIN, -1},
        {"-1234", "%3d%d", 2, -12, 34}, // the minus sign is one of the width's characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " / " + c.format);
        int first = -1, second = -1;
        EXPECT_EQ(c.count, ScanFormatted(c.input, c.format, &first, &second));
        EXPECT_EQ(c.first, first);
        EXPECT_EQ(c.second, second);
    }
}

TEST(ScanFormatted, WordsCharactersAndSets) {
    char a[32] = "unset", b[32] = "unset";
    EXPECT_EQ(2, ScanFormatted("abc def", "%s %s", a, b));
    EXPECT_STREQ("abc", a);
    EXPECT_STREQ("def", b);
    EXPECT_EQ(2, ScanFormatted("abc xyz", "%*s %s", a));
    EXPECT_STREQ("xyz", a);
    EXPECT_EQ(1, ScanFormatted("abcdef", "%3s", a));
    EXPECT_STREQ("abc", a);
    EXPECT_EQ(1, ScanFormatted(" x", "%s", a)); // an empty word is a conversion
    EXPECT_STREQ("", a);

    unsigned value = 0;
    EXPECT_EQ(2, ScanFormatted("A=12", "%[^=]=%u", a, &value));
    EXPECT_STREQ("A", a);
    EXPECT_EQ(12u, value);
    std::strcpy(a, "unset");
    EXPECT_EQ(0, ScanFormatted("=12", "%[^=]", a));
    EXPECT_STREQ("unset", a);
    EXPECT_EQ(0, ScanFormatted("", "%[^=]", a));   // the end of the input is no character
    EXPECT_EQ(1, ScanFormatted("]]a", "%[]]", a)); // a leading bracket belongs to the set
    EXPECT_STREQ("]]", a);
    EXPECT_EQ(1, ScanFormatted("\xE9\xE8z", "%[\xE8\xE9]", a)); // bytes above 127 are ordinary bytes
    EXPECT_STREQ("\xE9\xE8", a);
    EXPECT_EQ(1, ScanFormatted("\xE9\xE8 z", "%s", b));
    EXPECT_STREQ("\xE9\xE8", b);
    EXPECT_EQ(0, ScanFormatted("abc", "%[abc", a)); // the format ends inside the set

    char c = 0;
    EXPECT_EQ(1, ScanFormatted("q", "%c", &c));
    EXPECT_EQ('q', c);
    EXPECT_EQ(0, ScanFormatted("", "%c", &c));
    EXPECT_EQ(0, ScanFormatted("5", "%", &c));
}

} // namespace
