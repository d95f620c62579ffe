#include "common/MaskedValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(MaskedValueTest, ValueAndMask32) {
    struct Case {
        const char* text;
        int result;
        DWORD value, mask;
        const char* rewritten;
    };
    const Case cases[] = {
        {"H'12*4", 0, 0x1204, 0x00F0, "H'12*4"},
        {"H'1234", 1, 0x1234, 0, "H'1234"},
        {"h'ab*", 0, 0xAB0, 0xF, "h'ab*"},
        {"B'1*0", 0, 4, 2, "B'1*0"},
        {"1A*;", 0, 0x1A0, 0xF, "H'1A*;"},
        {"1A* rest", 0, 0x1A0, 0xF, "H'1A* rest"},
        {"H'12G4", 1, 0, 0, "H'12G4"},
        {"H'123456789", 1, 0, 0, "H'123456789"},
        {"B'2", 1, 0, 0, "B'2"},
        {"H12", 1, 0, 0, "H12"},
        {"123456789", 1, 0, 0, "123456789"},
    };
    for (const Case& k : cases) {
        char buf[64];
        std::strcpy(buf, k.text);
        DWORD v = 7, m = 7;
        int r = ParseValueAndMask(buf, v, m);
        EXPECT_EQ(r, k.result) << k.text;
        if (std::strcmp(k.text, "H'12G4") != 0 && k.result == 0) {
            EXPECT_EQ(v, k.value) << k.text;
            EXPECT_EQ(m, k.mask) << k.text;
        }
        EXPECT_STREQ(buf, k.rewritten) << k.text;
    }
}

TEST(MaskedValueTest, ValueAndMask64) {
    char a[64] = "0xFF";
    DWORD v[2], m[2];
    EXPECT_EQ(ParseValueAndMask64(a, v, m), 1);
    EXPECT_EQ(v[0], 0xFFu);
    char b[64] = "0XFF";
    EXPECT_EQ(ParseValueAndMask64(b, v, m), 1);
    EXPECT_STREQ(b, "0XFF");
    char c[64] = "H'123456789ABCDE*F";
    EXPECT_EQ(ParseValueAndMask64(c, v, m), 0);
    EXPECT_EQ(v[1], 0x12345678u);
    EXPECT_EQ(v[0], 0x9ABCDE0Fu);
    EXPECT_EQ(m[0], 0xF0u);
    EXPECT_EQ(m[1], 0u);
    char d[80] = "123456789ABCDEF01"; // 17 digits without prefix
    EXPECT_EQ(ParseValueAndMask64(d, v, m), 1);
}

TEST(MaskedValueTest, TokensAndByteOrder) {
    const char* cursor = "  ab cd";
    char word[16];
    EXPECT_EQ(ReadToken(cursor, word), -1);
    EXPECT_STREQ(word, "ab");
    EXPECT_STREQ(cursor, " cd");
    EXPECT_EQ(ReadToken(cursor, word), 0);
    EXPECT_STREQ(word, "cd");

    BYTE bytes[4] = {0};
    StoreBigEndian(bytes, 0x12345678, 3);
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[2], 0x78);
    DWORD v = 0;
    LoadBigEndian(bytes, v, 3);
    EXPECT_EQ(v, 0x345678u);
    const BYTE four[] = {0xDE, 0xAD, 0xBE, 0xEF};
    EXPECT_EQ(LoadBigEndian32(four), 0xDEADBEEFu);
    EXPECT_EQ(LoadBigEndian16(four), 0xDEADu);
}

} // namespace
