#include <gtest/gtest.h>

#include "platform/com/BStr.h"
#include "platform/com/ComError.h"
#include "platform/win/CodePage.h"

namespace {

TEST(BStr, LengthPrefixAndTerminator) {
    const WCHAR text[] = {u'a', 0, u'b'};
    BSTR b = SysAllocStringLen(text, 3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(3u, SysStringLen(b));
    EXPECT_EQ(6u, SysStringByteLen(b));
    EXPECT_EQ(u'b', b[2]);
    EXPECT_EQ(0, b[3]);
    SysFreeString(b);

    BSTR bytes = SysAllocStringByteLen("abc", 3);
    EXPECT_EQ(3u, SysStringByteLen(bytes));
    EXPECT_EQ(1u, SysStringLen(bytes));
    SysFreeString(bytes);

    EXPECT_EQ(nullptr, SysAllocString(nullptr));
    EXPECT_EQ(0u, SysStringLen(nullptr));
    SysFreeString(nullptr);
}

// A text given again replaces the old one, which is freed; no text frees it and leaves null.
TEST(BStr, ReallocationReplacesOrEmptiesTheText) {
    BSTR b = SysAllocString(u"old");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(SysReAllocString(&b, u"newer"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(5u, SysStringLen(b));
    EXPECT_EQ(u'n', b[0]);
    EXPECT_TRUE(SysReAllocString(&b, nullptr));
    EXPECT_EQ(nullptr, b);
    EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
}

TEST(BStr, ConversionThroughTheActiveCodePage) {
    const char* text = "Gr\xC3\xBC\xC3\x9F"
                       "e"; // UTF-8
    BSTR b = platform::AnsiToBstr(text);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::u16string(b), std::u16string(u"Grüße"));
    EXPECT_EQ(platform::BstrToAnsi(b), text);
    SysFreeString(b);

    BSTR empty = platform::AnsiToBstr("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(0u, SysStringLen(empty));
    SysFreeString(empty);

    ASSERT_TRUE(platform::SetCodePage(932));
    BSTR sj = platform::AnsiToBstr("\x83\x5C"); // one double-byte character with a 0x5C trail byte
    EXPECT_EQ(1u, SysStringLen(sj));
    EXPECT_EQ(platform::BstrToAnsi(sj), "\x83\x5C");
    SysFreeString(sj);
    platform::SetCodePage(CP_UTF8);
}

TEST(BStr, ExhaustedMemoryRaisesTheComErrorInTheStandardConversion) {
    platform::FailBstrAllocations(1);
    try {
        _com_util::ConvertStringToBSTR("x");
        FAIL() << "no exception";
    } catch (const _com_error& e) {
        EXPECT_EQ(E_OUTOFMEMORY, e.Error());
    }
    platform::FailBstrAllocations(1);
    EXPECT_EQ(nullptr, platform::AnsiToBstr("x"));
    BSTR ok = platform::AnsiToBstr("x");
    EXPECT_NE(ok, nullptr);
    SysFreeString(ok);
}

// The holder frees what it holds when it goes and before it is filled again (the leak checker
// would report either); a null text is an empty text, and a lack of memory raises.
TEST(BStr, HolderOwnsOneText) {
    platform::Bstr none;
    EXPECT_EQ(nullptr, static_cast<BSTR>(none));
    EXPECT_EQ("", none.Text());

    platform::Bstr empty(nullptr);
    ASSERT_NE(nullptr, static_cast<BSTR>(empty));
    EXPECT_EQ(0u, SysStringLen(empty));

    platform::Bstr held("first");
    EXPECT_EQ("first", held.Text());
    BSTR* out = &held;
    EXPECT_EQ(nullptr, *out);
    *out = platform::AnsiToBstr("second");
    EXPECT_EQ("second", held.Text());

    platform::FailBstrAllocations(1);
    EXPECT_THROW(platform::Bstr("x"), _com_error);
    // The non-raising form holds a null BSTR instead, and keeps a text it could make.
    platform::FailBstrAllocations(1);
    platform::Bstr lacking("x", std::nothrow);
    EXPECT_EQ(nullptr, static_cast<BSTR>(lacking));
    platform::Bstr kept(nullptr, std::nothrow);
    ASSERT_NE(nullptr, static_cast<BSTR>(kept));
    EXPECT_EQ(0u, SysStringLen(kept));
    BSTR* address = kept.Address();
    EXPECT_EQ(*address, static_cast<BSTR>(kept));
    platform::FailBstrAllocations(0);
}

} // namespace
