#include "common/DialogValue.h"

#include <string>

#include "common/tests/UiTestResources.h"

namespace {
using namespace commontest;

class DialogValueTest : public UiFixture {
protected:
    TestParent parent;
    CEdit field;
    void SetUp() override {
        UiFixture::SetUp();
        field.Create(WS_VISIBLE | WS_TABSTOP, RECT{0, 0, 100, 20}, &parent, kEditField);
    }
    // Runs the validator as a dialog's saving exchange would; answers whether it stored.
    bool Parse(const char* text, DWORD& value, DWORD minimum, DWORD maximum, DWORD signedFlag, WORD radix) {
        CDataExchange dx(&parent, TRUE);
        try {
            ParseValueOrSymbol(&dx, kEditField, text, value, minimum, maximum, signedFlag, radix);
        } catch (CUserException* e) {
            e->Delete();
            return false;
        }
        return true;
    }
};

TEST_F(DialogValueTest, ValidTextsStoreTheirValue) {
    struct Case {
        const char* text;
        DWORD minimum, maximum, signedFlag;
        WORD radix;
        DWORD expected;
    };
    const Case cases[] = {
        {"H'1F", 0, 0xFF, 0, 16, 0x1F},
        {"h'1f", 0, 0xFF, 0, 16, 0x1F},
        {"-H'10", static_cast<DWORD>(-16), 15, 1, 16, 0xFFFFFFF0},
        {"-H'10", 0, 0xFFFFFFFF, 0, 16, 0xFFFFFFF0},
        {"B'-101", 0, 0xFFFFFFFF, 0, 16, static_cast<DWORD>(-5)},
        {"B'+101", 0, 0xFFFFFFFF, 0, 16, 5},
        {"+17", 0, 0xFFFFFFFF, 0, 16, 0x17},
        {"D'12", 0, 100, 1, 16, 12},
        {"-D'12", static_cast<DWORD>(-100), 100, 1, 16, static_cast<DWORD>(-12)},
        {"  12", 0, 100, 0, 10, 12},
        {"17", 0, 0xFFFFFFFF, 0, 8, 15},
        {"D'4294967295", 0, 0xFFFFFFFF, 0, 16, 0xFFFFFFFF},
        {"D'4294967295", 0x80000000, 0x7FFFFFFF, 1, 16, 0xFFFFFFFF}, // keeps its bit pattern: -1
        {"37777777777", 0, 0xFFFFFFFF, 0, 8, 0xFFFFFFFF},
        {"11111111111111111111111111111111", 0, 0xFFFFFFFF, 0, 2, 0xFFFFFFFF},
        // Signed ranges include both ends; the least 32-bit value is written with the sign outside.
        {"D'15", static_cast<DWORD>(-16), 15, 1, 16, 15},
        {"-D'16", static_cast<DWORD>(-16), 15, 1, 16, static_cast<DWORD>(-16)},
        {"-D'2147483648", 0x80000000, 0x7FFFFFFF, 1, 16, 0x80000000},
        {"D'2147483647", 0x80000000, 0x7FFFFFFF, 1, 16, 0x7FFFFFFF},
        {"D'-999999999", 0x80000000, 0x7FFFFFFF, 1, 16, static_cast<DWORD>(-999999999)},
    };
    for (const Case& k : cases) {
        DWORD v = 0xDEADBEEF;
        EXPECT_TRUE(Parse(k.text, v, k.minimum, k.maximum, k.signedFlag, k.radix)) << k.text;
        EXPECT_EQ(v, k.expected) << k.text;
    }
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(DialogValueTest, InvalidTextsWarnKeepTheValueAndFocusTheField) {
    struct Case {
        const char* text;
        DWORD signedFlag;
        WORD radix;
        const char* message; // the working text at the end of the message
    };
    const Case cases[] = {
        {"+17", 0, 10, "+17"},
        {"H'12*4", 0, 16, "1204"},
        {"D'12*4", 0, 16, "12*4"},
        {"H'123456789", 0, 16, "123456789"},
        {"B'111111111111111111111111111111111", 0, 16, "111111111111111111111111111111111"},
        {"123456701234", 0, 8, "123456701234"},
        {"-D'-5", 1, 16, "-D'-5"},
        {"12 ", 0, 10, "12 "},
        {"H'12G4", 0, 16, "12G4"},
        {"H'", 0, 16, ""},
        // A decimal text is read to its end and must fit in 32 bits.
        {"D'1-2", 1, 16, "1-2"},
        {"D'5+", 1, 16, "5+"},
        {"D'4294967296", 0, 16, "4294967296"},
        {"40000000000", 0, 8, "40000000000"},
        {"12", 0, 16, "12"}, // out of the range below
        // Only D', B' and H' are prefixes here; O' is written by DDX_RadixValue, which reads
        // through the host's evaluation.
        {"O'17", 0, 8, "O'17"},
    };
    for (const Case& k : cases) {
        platform::ScriptedUiDriver local;
        SetFocus(nullptr);
        DWORD v = 0x5A5A;
        EXPECT_FALSE(Parse(k.text, v, 0, 0x11, k.signedFlag, k.radix)) << k.text;
        EXPECT_EQ(v, 0x5A5Au) << k.text;
        ASSERT_EQ(local.Boxes().size(), 1u) << k.text;
        EXPECT_EQ(local.Boxes()[0].text, std::string("Invalid value or symbol: ") + k.message) << k.text;
        EXPECT_EQ(local.Boxes()[0].icon, static_cast<UINT>(MB_ICONWARNING));
        EXPECT_EQ(local.Boxes()[0].helpId, 0u);
        EXPECT_EQ(GetFocus(), field.m_hWnd);
    }
}

// A sign inside the prefix counts against the ten characters of a decimal text, so the least value
// does not fit that way (it is written -D'2147483648); past either end of a signed range is invalid.
TEST_F(DialogValueTest, SignedDecimalLimits) {
    struct Case {
        const char* text;
        DWORD minimum, maximum;
    } cases[] = {
        {"D'-2147483648", 0x80000000, 0x7FFFFFFF},
        {"D'16", static_cast<DWORD>(-16), 15},
        {"-D'17", static_cast<DWORD>(-16), 15},
    };
    for (const Case& k : cases) {
        platform::ScriptedUiDriver local;
        DWORD v = 0x5A5A;
        EXPECT_FALSE(Parse(k.text, v, k.minimum, k.maximum, 1, 16)) << k.text;
        EXPECT_EQ(v, 0x5A5Au) << k.text;
        EXPECT_EQ(local.Boxes().size(), 1u) << k.text;
    }
}

TEST_F(DialogValueTest, Hex56SplitsFourteenDigits) {
    for (const char* text : {"0123456789ABCD", "H'0123456789abcd"}) {
        CDataExchange dx(&parent, TRUE);
        DWORD high = 0, low = 0;
        ParseHex56Value(&dx, kEditField, text, high, low);
        EXPECT_EQ(high, 0x012345u);
        EXPECT_EQ(low, 0x6789ABCDu);
    }
    for (const char* text : {"0123456789ABC", "0123456789ABCDE", "-123456789ABCD", "0123456*89ABCD"}) {
        platform::ScriptedUiDriver local;
        CDataExchange dx(&parent, TRUE);
        DWORD high = 1, low = 2;
        bool failed = false;
        try {
            ParseHex56Value(&dx, kEditField, text, high, low);
        } catch (CUserException* e) {
            e->Delete();
            failed = true;
        }
        EXPECT_TRUE(failed) << text;
        EXPECT_EQ(high, 1u);
        EXPECT_EQ(local.Boxes().size(), 1u);
    }
}

TEST_F(DialogValueTest, FormatAndRanges) {
    char buf[64];
    FormatRadixNumber(0x1F, buf, 16, 4);
    EXPECT_STREQ(buf, "001F");
    FormatRadixNumber(0x12345, buf, 16, 2);
    EXPECT_STREQ(buf, "12345");
    FormatRadixNumber(static_cast<DWORD>(-5), buf, 10, 0);
    EXPECT_STREQ(buf, "-5");
    FormatRadixNumber(static_cast<DWORD>(-1), buf, 16, 0);
    EXPECT_STREQ(buf, "FFFFFFFF");
    EXPECT_TRUE(RangesOverlap(0x100, 0x1FF, 0x1FF, 0x2FF));
    EXPECT_FALSE(RangesOverlap(0x100, 0x1FF, 0x200, 0x2FF));
    EXPECT_TRUE(ValueInRange(5, 5, 5));
    EXPECT_FALSE(ValueInRange(4, 5, 6));
}

TEST_F(DialogValueTest, RadixValueThatTheHostCannotEvaluateFailsWithoutAMessage) {
    field.SetWindowText("H'10");
    CDataExchange dx(&parent, TRUE);
    DWORD v = 9;
    bool failed = false;
    try {
        DDX_RadixValue(&dx, kEditField, v, 16, 0);
    } catch (CUserException* e) {
        e->Delete();
        failed = true;
    }
    EXPECT_TRUE(failed); // no host here to evaluate the text
    EXPECT_EQ(v, 9u);
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(DialogValueTest, RadixValueLoadsPrefixAndDigits) {
    struct Case {
        WORD radix;
        const char* text;
    };
    for (const Case& k : {Case{2, "B'00000101"}, Case{8, "O'00000005"}, Case{10, "D'00000005"},
                          Case{16, "H'00000005"}, Case{7, "H'00000005"}}) {
        CDataExchange dx(&parent, FALSE);
        DWORD v = 5;
        DDX_RadixValue(&dx, kEditField, v, k.radix, 8);
        CString t;
        field.GetWindowText(t);
        EXPECT_EQ(t, k.text);
    }
}

} // namespace
