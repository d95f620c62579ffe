#include <gtest/gtest.h>

#include <string>

#include "common/MbText.h"
#include "platform/win/CodePage.h"

namespace {

// Code page 932: 0x95 0x5C has a backslash as trail byte, 0x83 0x7C a vertical bar.
const std::string kBs = "\x95\x5C";
const std::string kBar = "\x83\x7C";

class MbText932 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::SetCodePage(932)); }
    void TearDown() override { platform::SetCodePage(CP_UTF8); }
};

TEST_F(MbText932, SearchesNeverStopOnTrailBytes) {
    std::string path = "a" + kBs + "\\b" + kBs;
    LPCSTR s = path.c_str();
    EXPECT_EQ(MbcsFindChar(s, '\\'), s + 3);
    EXPECT_EQ(FindLastChar(s, '\\'), s + 3);
    EXPECT_EQ(FindNthChar(s, '\\', 1), s + 3);
    EXPECT_EQ(FindNthChar(s, '\\', 2), nullptr);
    EXPECT_EQ(MbcsFindChar(kBs.c_str(), '\\'), nullptr);

    std::string list = kBar + "|" + kBar + "|x";
    LPCSTR l = list.c_str();
    EXPECT_EQ(MbcsFindChar(l, '|'), l + 2);
    EXPECT_EQ(FindNthChar(l, '|', 2), l + 5);
    EXPECT_EQ(FindLastChar(l, '|'), l + 5);
    EXPECT_EQ(MbcsLength(l), 5u);
    EXPECT_EQ(MbcsFindAny(kBar.c_str(), "|\\"), nullptr);
}

TEST_F(MbText932, CharacterPositionsAndCounts) {
    std::string text = "ab" + kBs;
    LPCSTR s = text.c_str();
    EXPECT_EQ(GetLastCharPos(s), s + 2);
    EXPECT_EQ(MbcsPrev(s, s + 4), s + 2);
    EXPECT_EQ(MbcsNext(s + 2), s + 4);
    EXPECT_FALSE(IsSingleCharAt(s + 2, 0x95));
    EXPECT_TRUE(IsSingleByteCharAt(s));
    EXPECT_FALSE(IsSingleByteCharAt(s + 2));
    EXPECT_FALSE(IsSingleByteCharAt(nullptr));
    EXPECT_EQ(CharByteCount(0x95), 0);
    EXPECT_EQ(CharByteCount('A'), 1);
    EXPECT_EQ(GetTextByteCount("ab\x95"), 2u); // a lone lead byte at the end is no character
    EXPECT_EQ(MbcsByteCount(s, 3), 4u);

    CString through;
    GetTextThrough(s, s + 2, through);
    EXPECT_EQ(through, CString(s)); // the double-byte character is kept whole
}

TEST(MbText, FindNthChar) {
    LPCSTR s = "a|b|";
    EXPECT_EQ(FindNthChar(s, '|', 2), s + 3);
    EXPECT_EQ(FindNthChar("a|", '|', 2), nullptr);
    EXPECT_EQ(FindNthChar(s, '|', 0), nullptr);
    EXPECT_EQ(FindNthChar(nullptr, '|', 1), nullptr);
    LPCSTR bars = "||";
    EXPECT_EQ(FindNthChar(bars, '|', 2), bars + 1);
    LPCSTR t = "a|";
    EXPECT_EQ(FindNthChar(t, '|', 1), t + 1);
}

TEST(MbText, CopyTextThrough) {
    char buf[] = "xabc";
    LPCSTR text = buf + 1;
    EXPECT_STREQ(CopyTextThrough(text, text).get(), "a");
    EXPECT_STREQ(CopyTextThrough(text, text + 1).get(), "ab");
    EXPECT_STREQ(CopyTextThrough(text, text + 2).get(), "abc");
    EXPECT_STREQ(CopyTextThrough(text, buf).get(), ""); // before the text
    LPCSTR empty = "";
    EXPECT_STREQ(CopyTextThrough(empty, empty).get(), "");
}

TEST(MbText, SmallHelpers) {
    LPCSTR empty = "";
    EXPECT_EQ(GetLastCharPos(empty), empty);
    EXPECT_EQ(FindLastChar(nullptr, '\\'), nullptr);
    EXPECT_EQ(FindTextOffset("abcabc", "ca"), 2);
    EXPECT_EQ(FindTextOffset("abc", "x"), -1);
    EXPECT_EQ(MakeLowerCopy("PROJ\\Dir"), CString("proj\\dir"));
    EXPECT_EQ(MakeLowerCopy(""), CString(""));
}

TEST_F(MbText932, MakeLowerCopyKeepsTrailBytes) {
    // 0x82 0x60 is a full-width A; 0x83 0x41 has an ASCII-letter trail byte that must stay.
    EXPECT_EQ(MakeLowerCopy("AB\x82\x60\x83\x41"), CString("ab\x82\x81\x83\x41"));
}

} // namespace
