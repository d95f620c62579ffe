#include "common/TextUtil.h"

#include <gtest/gtest.h>

#include <string>

#include "common/TextBuffer.h"
#include "platform/win/CodePage.h"

namespace {

std::string S(const CString& s) {
    return s.GetString();
}

TEST(TextUtil, HexAndDecimalTexts) {
    EXPECT_EQ(0x1A2Bu, HexTextToInt("1A2b"));
    EXPECT_EQ(0u, HexTextToInt("12G"));
    EXPECT_EQ(0u, HexTextToInt(""));
    EXPECT_EQ(0xFFFFFFFFu, HexTextToInt("ffffffff"));
    EXPECT_EQ(0x1u + 0x23456789u, HexTextToInt("123456789")); // the ninth digit wraps onto the first

    for (const char* yes : {"H'FF", "0x1f", "FF", "H'", "h'0", "0X"})
        EXPECT_EQ(1, IsHexText(yes)) << yes;
    for (const char* no : {"", "G1", "0xG1", "x1"})
        EXPECT_EQ(0, IsHexText(no)) << no;
    EXPECT_EQ(0, IsHexText(static_cast<LPCSTR>(nullptr)));
    EXPECT_EQ(1, IsHexText(CString("0xab")));

    int n = -1;
    EXPECT_EQ(0, IsDecimalText("", &n));
    EXPECT_EQ(0, IsDecimalText("12a", &n));
    EXPECT_EQ(0, IsDecimalText("-1", &n));
    EXPECT_EQ(0, IsDecimalText(nullptr, &n));
    EXPECT_EQ(-1, n);
    EXPECT_EQ(1, IsDecimalText("007", &n));
    EXPECT_EQ(7, n);
    EXPECT_EQ(1, IsDecimalText("5"));
    EXPECT_EQ("-42", S(IntToText(-42)));
}

TEST(TextUtil, VersionsGuidsAndSizes) {
    int major = -1, minor = -1;
    EXPECT_EQ(0, ParseVersionText("3.10", &major, &minor));
    EXPECT_EQ(3, major);
    EXPECT_EQ(10, minor);
    for (const char* bad : {"3", ".5", "3.", "3.1.2", "a.1", ""})
        EXPECT_EQ(1, ParseVersionText(bad, &major, &minor));
    EXPECT_EQ(1, ParseVersionText(nullptr, &major, &minor));
    // Lower and higher are strict: equal versions are neither, and a text that is no version is neither.
    const struct {
        const char *a, *b;
        BOOL lower, higher;
    } versions[] = {{"1.9", "1.10", 1, 0}, {"1.10", "1.9", 0, 1}, {"2.0", "1.99", 0, 1}, {"1.99", "2.0", 1, 0},
                    {"1.10", "1.10", 0, 0}, {"01.5", "1.05", 0, 0}, {"x", "1.0", 0, 0},   {"1.0", "x", 0, 0}};
    for (const auto& v : versions) {
        EXPECT_EQ(v.lower, IsVersionLower(v.a, v.b)) << v.a << " " << v.b;
        EXPECT_EQ(v.higher, IsVersionHigher(v.a, v.b)) << v.a << " " << v.b;
    }

    const GUID guid = {0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    CString hex;
    GuidToHexText(guid, hex);
    EXPECT_EQ("0123456789abcdef0123456789abcdef", S(hex));

    const DWORD values[] = {0, 0xFF, 0x100, 0xFFFFFFFF};
    const int digits[] = {1, 2, 3, 8};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(digits[i], HexDigitCount(&values[i]));

    EXPECT_EQ(11, NextHashTableSize(0));
    EXPECT_EQ(17, NextHashTableSize(11));
    EXPECT_EQ(105733, NextHashTableSize(105733));
    EXPECT_EQ(17, HashTableSizeFor(10)); // 10 + 2
    const RECT outer = {0, 0, 10, 10}, inner = {0, 5, 10, 10}, out = {-1, 0, 5, 5};
    EXPECT_EQ(1, RectContainsRect(outer, outer));
    EXPECT_EQ(1, RectContainsRect(outer, inner));
    EXPECT_EQ(0, RectContainsRect(outer, out));
}

TEST(TextUtil, CutsAndJoins) {
    EXPECT_EQ("dir", S(GetTextBeforeLast("dir\\file", '\\')));
    EXPECT_EQ("", S(GetTextBeforeLast("dir\\", '\\')));
    EXPECT_EQ("", S(GetTextBeforeLast(nullptr, '\\')));
    EXPECT_EQ("file", S(GetTextAfterLast("a\\dir\\file", '\\')));
    EXPECT_EQ("", S(GetTextAfterLast("dir\\", '\\')));
    EXPECT_EQ("a=b", S(JoinTwoTexts("a", "b", '=')));
    EXPECT_EQ("", S(JoinTwoTexts("a", nullptr, '=')));
    EXPECT_EQ("abc...", S(TruncateWithEllipsis("abcdefgh", 6)));
    EXPECT_EQ("abcdefgh", S(TruncateWithEllipsis("abcdefgh", 8)));
    EXPECT_EQ("...", S(TruncateWithEllipsis("abcdefgh", 2)));
    EXPECT_EQ("ab", S(LeftChars("abc", 2)));
    EXPECT_EQ("abc", S(LeftChars("abc", 5)));

    CString rest = "untouched";
    EXPECT_EQ(1, StartsWithNoCase("PROJ\\dir", "proj\\", rest));
    EXPECT_EQ("dir", S(rest));
    EXPECT_EQ(1, StartsWithNoCase("abc", "ABC", rest));
    EXPECT_EQ("", S(rest));
    rest = "untouched";
    EXPECT_EQ(0, StartsWithNoCase("ab", "abc", rest));
    EXPECT_EQ(0, StartsWithNoCase("", "a", rest));
    EXPECT_EQ("untouched", S(rest));
    EXPECT_EQ(1, EndsWithNoCase("File.TXT.txt", ".Txt", rest)); // also when the suffix occurs earlier
    EXPECT_EQ("File.TXT", S(rest));
    EXPECT_EQ(0, EndsWithNoCase("a.txt", ".doc", rest));

    EXPECT_EQ("xbxb", S(ReplaceAllText("abab", "a", "x")));
    EXPECT_EQ("aaaa", S(ReplaceAllText("aa", "a", "aa"))); // replacements are not searched again
    EXPECT_EQ("abc", S(ReplaceAllText("abc", "", "x")));
    EXPECT_EQ("x-x", S(ReplaceAllTextNoCase("Ab-aB", "ab", "x")));
    EXPECT_EQ("", S(ReplaceAllTextNoCase("aabb", "ab", ""))); // starts again after each replacement
    EXPECT_EQ("xABxxABx", S(ReplaceAllTextNoCase("abab", "ab", "xABx"))); // ends although it re-matches
}

TEST(TextUtil, CharacterEdits) {
    EXPECT_EQ("a\\|b\\\\c", S(EscapeChar("a|b\\c", '|', '\\')));
    EXPECT_EQ("a%b", S(CollapseDoubledChar("a%%b", '%')));
    EXPECT_EQ("%%%", S(CollapseDoubledChar("%%%%", '%')));
    EXPECT_EQ("%", S(CollapseDoubledChar("%%", '%')));
    CString s = "\"a\"b\"";
    RemoveChar(s, '"');
    EXPECT_EQ("ab", S(s));
    EXPECT_EQ("x y", S(StripQuotes("\"x y\"")));
    EXPECT_EQ("x\"", S(StripQuotes("x\"")));
    EXPECT_EQ("\"", S(StripQuotes("\"")));
    CString lf;
    CrLfToLf("a\r\nb\rc\nd\r", lf);
    EXPECT_EQ("a\nb\rc\nd\r", S(lf));
    EXPECT_EQ("   ", S(MakeSpaces(3)));
    EXPECT_EQ("", S(MakeSpaces(-1)));
    char buffer[8] = "42";
    PadLeftWithZeros(buffer, 5);
    EXPECT_STREQ("00042", buffer);
    PadLeftWithZeros(buffer, 3);
    EXPECT_STREQ("00042", buffer);
    EXPECT_EQ(1, ContainsWhiteSpace("a b"));
    EXPECT_EQ(0, ContainsWhiteSpace("ab"));
    EXPECT_EQ(1, IsAllWhiteSpace(""));
    EXPECT_EQ(1, IsAllWhiteSpace(" \t"));
    EXPECT_EQ(0, IsAllWhiteSpace(" a"));
}

TEST(TextUtil, FileFilter) {
    CStringList names;
    names.AddTail("C Source");
    names.AddTail("Unknown");
    CStringList extensions;
    extensions.AddTail("C");
    extensions.AddTail("H");
    CMapStringToPtr map;
    map.SetAt("C Source", &extensions);
    EXPECT_EQ("All Files (*.*)|*.*|C Source (*.c; *.h)|*.c;*.h||", S(BuildFileFilter(names, map)));
}

TEST(TextBuffer, GrowsByWholeSteps) {
    CTextBuffer buffer("", 16);
    EXPECT_EQ(16, buffer.GetCapacity());
    buffer.Append(std::string(40, 'x').c_str());
    EXPECT_EQ(64, buffer.GetCapacity()); // 16 x 3 + 16
    EXPECT_EQ(40, buffer.GetLength());
    buffer.Append('y');
    buffer.Append("");
    CTextBuffer copy(buffer);
    buffer.Append(buffer); // its own text
    EXPECT_EQ(82, buffer.GetLength());
    EXPECT_EQ(41, copy.GetLength());
    EXPECT_EQ(64, copy.GetCapacity());
    EXPECT_EQ(std::string(40, 'x') + "y", copy.GetText());
    buffer.Append(buffer.GetText() + 80);
    EXPECT_STREQ("xy", buffer.GetText() + 82);
    buffer.Empty();
    EXPECT_STREQ("", buffer.GetText());
    EXPECT_EQ(0, buffer.GetLength());
    CTextBuffer tiny("abc", 0);
    EXPECT_STREQ("abc", tiny.GetText());
}

class TextUtil932 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::SetCodePage(932)); }
    void TearDown() override { platform::SetCodePage(CP_UTF8); }
};

TEST_F(TextUtil932, TrailBytesAreNeverEdited) {
    const std::string bar = "\x83\x7C", bs = "\x95\x5C";
    EXPECT_EQ(bar + "\\|", S(EscapeChar((bar + "|").c_str(), '|', '\\')));
    CString s((bar + "|" + bs).c_str());
    RemoveChar(s, '|');
    EXPECT_EQ(bar + bs, S(s));
    EXPECT_EQ(bs, S(GetTextAfterLast(("a\\" + bs).c_str(), '\\')));
    EXPECT_EQ(bar, S(LeftChars((bar + "x").c_str(), 1)));
    CString rest;
    EXPECT_EQ(0, EndsWithNoCase(("a" + bs).c_str(), "\\", rest));
}

} // namespace
