#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/win/CodePage.h"
#include "platform/win/Error.h"
#include "platform/win/Mbstring.h"

namespace {

// "表" in code page 932 is 0x95 0x5C: its trail byte is a backslash.
const char kHyo[] = "\x95\x5C";
const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

class CodePage932 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::SetCodePage(932)); }
    void TearDown() override { platform::SetCodePage(CP_UTF8); }
};

TEST_F(CodePage932, TrailBytesAreNeverTakenForAscii) {
    std::string path = std::string("a\\") + kHyo + "\\b";
    EXPECT_EQ(_mbsrchr(U(path.c_str()), '\\') - U(path.c_str()), 4);
    EXPECT_EQ(_mbschr(U(kHyo), '\\'), nullptr);
    EXPECT_EQ(_mbslen(U(path.c_str())), 5u);
    EXPECT_EQ(_mbsnextc(U(kHyo)), 0x955Cu);
    EXPECT_EQ(_ismbstrail(U(kHyo), U(kHyo) + 1), -1);
    EXPECT_EQ(_ismbslead(U(kHyo), U(kHyo)), -1);
    EXPECT_EQ(_mbsdec(U(path.c_str()), U(path.c_str()) + 4) - U(path.c_str()), 2);
    EXPECT_EQ(_mbsbtype(U(kHyo), 1), _MBC_TRAIL);
    EXPECT_EQ(_mbsbtype(U("a"), 0), _MBC_SINGLE);
    // A lead byte cut off by the end of the text is not a character.
    EXPECT_EQ(_mbslen(U("a\x95")), 1u);
    EXPECT_EQ(_mbsnbcnt(U("a\x95"), 5), 1u);
    std::string list = std::string("x") + "\x83\x7C" + "|y"; // "ー"-like trail 0x7C before a real '|'
    EXPECT_EQ(_mbscspn(U(list.c_str()), U("|")), 3u);
}

// The lead bytes of code page 932 are 0x81-0x9F and 0xE0-0xFC, the ends of both ranges included;
// the bytes beside them (0x80, 0xA0 to 0xDF, the half-width katakana, 0xFD) stand alone.
TEST_F(CodePage932, LeadBytesAreTheTwoRangesWithTheirEnds) {
    for (int byte = 0; byte <= 0xFF; ++byte) {
        const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        EXPECT_EQ(lead, IsDBCSLeadByte(static_cast<BYTE>(byte)) != 0) << std::hex << byte;
    }
    // 0x9F 0x40 is one character, so the walk steps over both bytes.
    const char text[] = "\x9F\x40" "a";
    EXPECT_EQ(CharNextA(text), text + 2);
    EXPECT_EQ(_mbslen(U(text)), 2u);
}

TEST_F(CodePage932, CaseFoldingAndCopying) {
    char buf[16] = "ab\x82\x60";  // full-width 'A'
    _mbslwr(reinterpret_cast<unsigned char*>(buf));
    EXPECT_STREQ(buf, "ab\x82\x81");
    EXPECT_EQ(_mbsicmp(U("AB\x82\x60"), U("ab\x82\x81")), 0);
    // The ends of the full-width alphabet fold too: a/A, z/Z; the codes beside them stay.
    const struct {
        unsigned int lower, upper;
    } letters[] = {{0x8281, 0x8260}, {0x829A, 0x8279}};
    for (const auto& l : letters) {
        EXPECT_EQ(_mbctoupper(l.lower), l.upper);
        EXPECT_EQ(_mbctolower(l.upper), l.lower);
    }
    EXPECT_EQ(_mbctoupper(0x829Bu), 0x829Bu);
    EXPECT_EQ(_mbctolower(0x827Au), 0x827Au);
    char z[] = "z\x82\x9A";
    _mbsupr(reinterpret_cast<unsigned char*>(z));
    EXPECT_STREQ(z, "Z\x82\x79");
    unsigned char out[4];
    _mbsnbcpy(out, U("a\x95\x5C"), 2); // the double-byte character does not fit
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], 0);
    unsigned char rev[8];
    std::strcpy(reinterpret_cast<char*>(rev), "a\x95\x5C" "b");
    _mbsrev(rev);
    EXPECT_STREQ(reinterpret_cast<char*>(rev), "b\x95\x5C" "a");
}

TEST_F(CodePage932, WideConversionRoundTrips) {
    const char text[] = "A\x95\x5C";
    WCHAR wide[8];
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 8);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(wide[1], u'\u8868');
    char back[8];
    BOOL usedDefault = TRUE;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, back, 8, nullptr, &usedDefault), 4);
    EXPECT_STREQ(back, text);
    EXPECT_FALSE(usedDefault);
    // A character the code page lacks becomes the default character, and the caller is told.
    const WCHAR noMapping[] = u"a\u0101b";
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, noMapping, -1, back, 8, "#", &usedDefault), 4);
    EXPECT_STREQ(back, "a#b");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, noMapping, -1, back, 3, "#", nullptr), 0); // too small
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 8), 0); // a size but no buffer
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(Utf8CodePage, IsSingleByteForLeadTestsAndConvertsExactly) {
    EXPECT_EQ(GetACP(), 65001u);
    EXPECT_FALSE(IsDBCSLeadByte(0xE8));
    const char text[] = "\xE8\xA1\xA8\xF0\x9F\x98\x80";  // a CJK character and an emoji
    WCHAR wide[8];
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 8), 4);
    char back[16];
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, back, 16, nullptr, nullptr), 8);
    EXPECT_STREQ(back, text);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xC0\x80", 2, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 2), 0); // too small
}

// Bytes that are no UTF-8 (a text kept in another code page, a cut character) come back from the
// wide form as they were: a text the wide form carries is not changed by it.
TEST(Utf8CodePage, BytesThatAreNoUtf8SurviveTheWideForm) {
    for (const std::string& text : {std::string("caf\xE9"), std::string("\x95\x5C\\x"), std::string("a\xE8\xA1"),
                                   std::string("\xC0\x80\xFF"), std::string("\xED\xA0\x80")}) {
        SCOPED_TRACE(text);
        const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
        std::vector<WCHAR> wide(static_cast<size_t>(n));
        ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), wide.data(), n), n);
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
        std::string back(static_cast<size_t>(bytes), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, back.data(), bytes, nullptr, nullptr);
        EXPECT_EQ(text, back);
    }
    // Strict reading still refuses them, and a lone surrogate of a wide text is still U+FFFD.
    WCHAR wide[4];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "caf\xE9", 4, wide, 4), 0);
    const WCHAR lone[] = {0xD800, u'a'};
    char out[8];
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 2, out, 8, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(out, 4), "\xEF\xBF\xBD" "a");
}

// What a terminal is given as text: a whole character of the active code page, never a control or a
// byte that starts none.
TEST(ShownText, IsAWholeCharacterOfTheCodePageAndNoControl) {
    struct Case {
        UINT codePage;
        std::string bytes;
        size_t length;
    } cases[] = {
        {CP_UTF8, "a", 1},           {CP_UTF8, "\x1B[", 0},        {CP_UTF8, "\x7F", 0},
        {CP_UTF8, "\xC3\xA9", 2},    {CP_UTF8, "\xE9x", 0},        {CP_UTF8, "\x9B", 0},
        {CP_UTF8, "\xC2\x9B", 0},    {CP_UTF8, "\xC2\xA0", 2},     {CP_UTF8, "\xE2\x82", 0},
        {CP_UTF8, "\xE2\x82\xAC", 3}, {CP_UTF8, "\xF0\x9F\x98\x80", 4}, {CP_UTF8, "\xC0\x80", 0},
        {CP_UTF8, "\xED\xA0\x80", 0}, {CP_UTF8, "\xFE", 0},
        {932, kHyo, 2},              {932, "\xB1", 1},              {932, "\x95", 0},
        {932, "\x95\x7F", 0},        {932, "\x80", 0},              {932, "\xA0", 0},
        {932, "\xFD", 0},            {932, "\x9F\x40", 2},          {932, "\x1B", 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::SetCodePage(c.codePage));
        EXPECT_EQ(c.length, platform::ShownCharLength(c.bytes.data(), c.bytes.size()))
            << c.codePage << " " << ::testing::PrintToString(c.bytes);
    }
    platform::SetCodePage(CP_UTF8);
    EXPECT_EQ(0u, platform::ShownCharLength("\xC3\xA9", 1)) << "a character cut short";
}

TEST(CrtText, WindowsSemanticsOfTheNonStandardHelpers) {
    char buf[8];
    EXPECT_EQ(_snprintf(buf, 4, "%s", "abcdef"), -1);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    EXPECT_EQ(_snprintf(buf, 4, "%s", "abcd"), 4);
    EXPECT_EQ(_snprintf(buf, 8, "%d", 42), 2);
    char num[40];
    EXPECT_STREQ(_itoa(-255, num, 10), "-255");
    EXPECT_STREQ(_itoa(-1, num, 16), "ffffffff");
    EXPECT_STREQ(_ultoa(255, num, 2), "11111111");
    EXPECT_EQ(_stricmp("ABC", "abc"), 0);
    EXPECT_LT(_strnicmp("abc", "ABD", 3), 0);
    EXPECT_EQ(_strnicmp("abc", "ABD", 2), 0);
}

} // namespace
