#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/StringListText.h"
#include "common/tests/ListItems.h"
#include "platform/win/CodePage.h"

namespace {

using listitems::Fill;
using listitems::Items;
using listitems::Strings;

TEST(StringListText, SplitTextToList) {
    struct {
        std::string buffer;
        DWORD flags;
        Strings pieces;
    } cases[] = {
        {std::string("a\0b\0\0c", 6), TEXTSEP_ZERO, {"a", "b"}},
        {",a", TEXTSEP_COMMA, {"", "a"}},
        {"a b  c", TEXTSEP_BLANK, {"a", "b"}},
        {"a,b c", TEXTSEP_BLANK | TEXTSEP_COMMA, {"a", "b", "c"}},
        {"a, b", TEXTSEP_BLANK | TEXTSEP_COMMA, {"a"}},
        {"a,b,", TEXTSEP_COMMA, {"a", "b"}},
        {"a b", TEXTSEP_COMMA, {"a b"}},
        {"", TEXTSEP_COMMA, {}},
    };
    for (const auto& c : cases) {
        CStringList list;
        BOOL any = SplitTextToList(c.buffer.data(), static_cast<int>(c.buffer.size()), &list, c.flags, TRUE);
        EXPECT_EQ(Items(list), c.pieces) << c.buffer;
        EXPECT_EQ(any, c.pieces.empty() ? 0 : 1) << c.buffer;
    }
    CStringList list;
    Fill(list, {"old"});
    EXPECT_TRUE(SplitTextToList("x", 1, &list, TEXTSEP_COMMA, FALSE));
    EXPECT_EQ(Items(list), (Strings{"old", "x"}));
    EXPECT_FALSE(SplitTextToList("x", 1, &list, 1, TRUE));
    EXPECT_FALSE(SplitTextToList("x", 1, nullptr, TEXTSEP_COMMA, TRUE));
}

TEST(StringListText, JoinListToText) {
    CStringList list;
    Fill(list, {"a", "b"});
    CString text;
    EXPECT_TRUE(JoinListToText(&text, list, TEXTSEP_COMMA));
    EXPECT_EQ(text, CString("a,b"));
    EXPECT_TRUE(JoinListToText(&text, list, TEXTSEP_BLANK | TEXTSEP_COMMA));
    EXPECT_EQ(text, CString("a,b a b"));
    CString zero;
    EXPECT_TRUE(JoinListToText(&zero, list, TEXTSEP_ZERO));
    EXPECT_EQ(zero.str(), std::string("a\0b", 3));
    EXPECT_FALSE(JoinListToText(nullptr, list, TEXTSEP_COMMA));
    EXPECT_FALSE(JoinListToText(&text, list, 0));
    CStringList empty;
    EXPECT_FALSE(JoinListToText(&text, empty, TEXTSEP_COMMA));
}

TEST(StringListText, PairsAndSeparators) {
    EXPECT_EQ(JoinWithBar("a", "b"), CString("a|b"));
    EXPECT_EQ(JoinWithEquals("key", "v"), CString("key=v"));
    EXPECT_EQ(JoinWithBar(nullptr, "b"), CString(""));
    EXPECT_EQ(LeftOfLastEquals("key=value=x"), CString("key=value"));
    EXPECT_EQ(LeftOfLastEquals("key="), CString(""));
    EXPECT_EQ(LeftOfLastEquals("key"), CString(""));
    EXPECT_EQ(LeftOfLastBar(nullptr), CString(""));
    EXPECT_EQ(RightOfLastBar("a|b|c"), CString("c"));
    EXPECT_EQ(RightOfLastBar("a|"), CString(""));
    EXPECT_EQ(RightOfLastEquals("k=v"), CString("v"));
    EXPECT_EQ(GetTextAfterLastDot("a.b.c"), CString("c"));
    EXPECT_EQ(GetTextAfterLastDot("C:\\d.x\\f"), CString("x\\f"));
    EXPECT_EQ(GetTextAfterLastDot("a."), CString(""));
}

TEST(StringListText, Paths) {
    EXPECT_EQ(ComposePath("C:\\dir", "file", ".txt"), CString("C:\\dir\\file.txt"));
    EXPECT_EQ(ComposePath("C:\\dir\\", nullptr, ".txt"), CString("C:\\dir\\"));
    EXPECT_EQ(ComposePath("C:\\dir\\", "f", nullptr), CString("C:\\dir\\f"));
    EXPECT_EQ(ComposePath(nullptr, "f", ".c"), CString("f.c"));
    EXPECT_EQ(ComposePath("C:\\dir", "", ".c"), CString("C:\\dir"));
    EXPECT_EQ(SafeGetPathFileName(nullptr), CString(""));
    EXPECT_EQ(SafeGetPathFileName("C:\\d\\f.c"), CString("f.c"));
    EXPECT_EQ(SafeGetPathDirectory(""), CString(""));
    EXPECT_EQ(SafeGetPathDirectory("C:\\d\\f.c"), CString("C:\\d"));
    CString drive, dir, name, ext;
    SplitPathText("C:\\a\\f.c", &drive, &dir, &name, &ext);
    EXPECT_EQ(drive + "|" + dir + "|" + name + "|" + ext, CString("C:|\\a\\|f|.c"));
    SplitPathText("f", nullptr, nullptr, &name, nullptr);
    EXPECT_EQ(name, CString("f"));
}

TEST(StringListText, SearchingAndOrdering) {
    EXPECT_EQ(FindTextFrom("abcabc", "bc", 0), 1);
    EXPECT_EQ(FindTextFrom("abcabc", "bc", 2), 4);
    EXPECT_EQ(FindTextFrom("abcabc", "bc", 5), -1);
    EXPECT_EQ(FindTextFrom("abc", "bc", 3), -1);
    EXPECT_EQ(FindTextFrom("abc", "bc", -1), -1);
    EXPECT_EQ(FindTextFrom("", "a", 0), -1);
    EXPECT_EQ(FindTextFrom("abc", "", 0), -1);

    CStringList list;
    Fill(list, {"delta", "alpha", "Zulu"});
    EXPECT_EQ(GetSortedInsertIndex(list, "beta"), 2); // Zulu, alpha, beta, delta
    EXPECT_EQ(GetSortedInsertIndex(list, "alpha"), 1);
    EXPECT_EQ(GetSortedInsertIndex(list, ""), 0);
    CStringList empty;
    EXPECT_EQ(GetSortedInsertIndex(empty, "x"), 0);
}

TEST(StringListText, MakeUniqueNumberedName) {
    struct {
        const char* base;
        Strings list;
        const char* out;
    } cases[] = {
        {"Item", {"Item1", "Item2", "Item9"}, "Item10"},
        {"Item", {}, "Item1"},
        {"Item", {"item7", "Other"}, "Item8"},
        {"Item", {"Item", "ItemX"}, "Item1"},
        {"Item", {"Item10", "Item9", "Item11", "ItemAB"}, "Item12"},
        {"Item", {"Item2147483647"}, "Item1"},
        {"Item", {"Item99999999999999999999"}, "Item1"},
    };
    for (const auto& c : cases) {
        CStringList list;
        for (const auto& s : c.list)
            list.AddTail(CString(s.c_str()));
        CString out;
        MakeUniqueNumberedName(out, c.base, list);
        EXPECT_EQ(out, CString(c.out));
    }
}

TEST(StringListText, CollectPlaceholderTokens) {
    struct {
        const char* text;
        Strings tokens;
    } cases[] = {
        {"$(A)$(B)", {"$(A)", "$(B)"}},        {"x $$(A) $(B)", {"$(B)"}}, {"a) $(B)", {}}, {"$(A", {}},
        {"pre $(PROJDIR)\\x", {"$(PROJDIR)"}},
    };
    for (const auto& c : cases) {
        CStringList list;
        CollectPlaceholderTokens(c.text, list);
        EXPECT_EQ(Items(list), c.tokens) << c.text;
    }
}

TEST(StringListText, ReplaceEachListedText) {
    CStringList list;
    Fill(list, {"ab", "b", ""});
    CString text("abxb");
    ReplaceEachListedText(text, list, "b");
    EXPECT_EQ(text, CString("bxb")); // the replacement is not searched again
    CString bell("a\x07");
    ReplaceEachListedText(bell, list, "z");
    EXPECT_EQ(bell, CString("a\x07"));
    CString same("ab");
    ReplaceEachListedText(same, list, "");
    EXPECT_EQ(same, CString("ab"));
}

TEST(StringListText, Collections) {
    CStringList source, target;
    Fill(source, {"a", "b", "a"});
    Fill(target, {"b"});
    AddMissingStrings(source, target, FALSE);
    EXPECT_EQ(Items(target), (Strings{"b", "a"}));
    AddMissingStrings(source, target, TRUE);
    EXPECT_EQ(Items(target), (Strings{"a", "b"}));

    CMapStringToString map;
    map.SetAt("k1", "v1");
    map.SetAt("k2", "v2");
    CStringList keys;
    Fill(keys, {"old"});
    EXPECT_EQ(StringMapKeysToList(&map, keys), 2);
    EXPECT_EQ(keys.GetCount(), 2);
    EXPECT_EQ(StringMapKeysToList(nullptr, keys), 0);
    EXPECT_TRUE(keys.IsEmpty());
}

class StringListText932 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::SetCodePage(932)); }
    void TearDown() override { platform::SetCodePage(CP_UTF8); }
};

TEST_F(StringListText932, TrailBytesNeverSplitPairs) {
    const std::string po = "\x83\x7C";  // trail byte '|'
    const std::string hyo = "\x95\x5C"; // trail byte '\'
    EXPECT_EQ(RightOfLastBar(("a|" + po).c_str()), CString(po.c_str()));
    EXPECT_EQ(LeftOfLastBar(("a|" + po).c_str()), CString("a"));
    EXPECT_EQ(RightOfLastBar(po.c_str()), CString(""));
    EXPECT_EQ(ComposePath(("C:\\" + hyo).c_str(), "f", ".c"), CString(("C:\\" + hyo + "\\f.c").c_str()));
    EXPECT_EQ(MbcsCharCount(("a" + hyo).c_str(), 3), 2);
}

} // namespace
