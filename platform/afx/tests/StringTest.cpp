#include <cstring>
#include <gtest/gtest.h>

#include "platform/afx/String.h"
#include "platform/win/CodePage.h"

namespace {

TEST(CString, ExtractionClampsLikeTheClassLibrary) {
    CString s("Hello World");
    EXPECT_EQ(s.Mid(6), "World");
    EXPECT_EQ(s.Mid(6, 100), "World");
    EXPECT_EQ(s.Mid(20), "");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(5), "World");
    EXPECT_EQ(s.Right(50), "Hello World");
    EXPECT_EQ(s.SpanIncluding("leH"), "Hell");
    EXPECT_EQ(s.SpanExcluding(" "), "Hello");
    EXPECT_EQ(s.Find('o'), 4);
    EXPECT_EQ(s.Find('o', 5), 7);
    EXPECT_EQ(s.Find('o', 11), -1);
    EXPECT_EQ(s.Find("World"), 6);
    // The empty text stands at every place up to the end, and nowhere past it.
    EXPECT_EQ(s.Find("", 11), 11);
    EXPECT_EQ(s.Find("", 12), -1);
    EXPECT_EQ(s.ReverseFind('o'), 7);
    EXPECT_EQ(s.FindOneOf("dW"), 6);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_EQ(s.FindOneOf(nullptr), -1);
}

TEST(CString, EditingOperations) {
    CString one("several");
    one = 'x';
    EXPECT_EQ(one, "x");
    EXPECT_EQ(one.GetLength(), 1);
    EXPECT_EQ(CString('-', 3), "---");
    EXPECT_EQ(CString("abcdef", 3), "abc");
    EXPECT_EQ(CString("ab\0cd", 5).GetLength(), 5); // a counted text keeps what it counts
    EXPECT_TRUE(CString("abc", -1).IsEmpty());
    EXPECT_TRUE(CString(nullptr, 3).IsEmpty());
    EXPECT_TRUE(CString('-', -3).IsEmpty()); // a count below none makes none
    CString s("  a,b,,c  ");
    s.TrimLeft();
    s.TrimRight();
    EXPECT_EQ(s, "a,b,,c");
    EXPECT_EQ(s.Replace(",,", ";"), 1);
    EXPECT_EQ(s.Replace(',', '.'), 1);
    EXPECT_EQ(s, "a.b;c");
    EXPECT_EQ(s.Remove('.'), 1);
    EXPECT_EQ(s.Insert(0, "x"), 5);
    EXPECT_EQ(s.Delete(1, 10), 1);
    EXPECT_EQ(s, "x");
    // Deleting takes what of the range lies in the text; a range outside it takes nothing.
    struct {
        int index, count;
        const char* left;
    } deletes[] = {{1, 2, "ad"},   {-3, 1, "bcd"}, {2, 10, "ab"},  {4, 1, "abcd"},
                   {9, 1, "abcd"}, {1, 0, "abcd"}, {1, -2, "abcd"}};
    for (const auto& d : deletes) {
        CString text("abcd");
        EXPECT_EQ(text.Delete(d.index, d.count), static_cast<int>(std::strlen(d.left)));
        EXPECT_EQ(text, d.left) << d.index << " " << d.count;
    }
    CString t("xxabcxx");
    t.TrimLeft('x');
    t.TrimRight("x");
    EXPECT_EQ(t, "abc");
    t.MakeUpper();
    EXPECT_EQ(t, "ABC");
    EXPECT_EQ(t.CompareNoCase("abc"), 0);
    EXPECT_LT(t.Compare("ABD"), 0);
    EXPECT_EQ(t.CollateNoCase("abc"), 0);
    EXPECT_GT(t.CollateNoCase("abb"), 0);
    EXPECT_LT(t.Collate("abc"), 0); // capitals order first
    EXPECT_EQ(t.Collate("ABC"), 0);
    t.MakeLower();
    EXPECT_EQ(t, "abc");
    t.MakeReverse();
    EXPECT_EQ(t, "cba");
    t.Format("%s-%04X", "id", 0x2a);
    EXPECT_EQ(t, "id-002A");
    // A text that is not there is at -1; equal texts order either way.
    EXPECT_EQ(t.Find("zz"), -1);
    EXPECT_EQ(t.Find("02"), 4);
    EXPECT_TRUE(t <= CString("id-002A"));
    EXPECT_TRUE(t >= CString("id-002A"));
    EXPECT_TRUE(t >= "id-002A");
    EXPECT_FALSE(t <= CString("id-0029"));
}

TEST(CString, WideTextCharactersAndOperators) {
    const WCHAR wide[] = {u'w', u'i', u'd', u'e', 0};
    CString fromWide(wide);
    EXPECT_EQ(fromWide, "wide");
    EXPECT_EQ(fromWide.GetLength(), 4); // the terminator is not text
    CString assigned("old");
    assigned = wide;
    EXPECT_EQ(assigned, "wide");
    assigned = static_cast<LPCWSTR>(nullptr);
    EXPECT_EQ(assigned, "");
    assigned = "narrow";
    assigned = static_cast<LPCSTR>(nullptr); // no text of either width empties the string
    EXPECT_EQ(assigned, "");
    EXPECT_EQ(CString(static_cast<LPCWSTR>(nullptr)), "");
    CString blanks("\t\n\v\f\r a \r\n\t");
    blanks.TrimLeft();
    blanks.TrimRight();
    EXPECT_EQ(blanks, "a"); // tabs to carriage returns are blanks
    CString released("abc");
    released.GetBuffer(8);
    released.ReleaseBuffer(0);
    EXPECT_EQ(released, "");
    EXPECT_EQ(CString("abc").Find(static_cast<LPCSTR>(nullptr)), -1);
    CString kept("  abc");
    kept.TrimLeft(static_cast<LPCSTR>(nullptr));
    kept.TrimLeft("");
    kept.TrimRight(static_cast<LPCSTR>(nullptr));
    kept.TrimRight("");
    EXPECT_EQ(kept, "  abc");
    kept.GetBuffer(2); // a buffer smaller than the text leaves the text whole
    kept.ReleaseBuffer();
    EXPECT_EQ(kept, "  abc");
    CString s("ac");
    EXPECT_EQ(s.Insert(1, 'b'), 3);
    EXPECT_EQ(s.Insert(-4, '<'), 4);
    EXPECT_EQ(s.Insert(99, '>'), 5);
    EXPECT_EQ(s, "<abc>");
    CString a("a"), b("b");
    EXPECT_EQ(a + b, "ab");
    EXPECT_EQ("x" + b, "xb");
    EXPECT_EQ(a + '!', "a!");
    EXPECT_EQ('!' + a, "!a");
    EXPECT_TRUE("a" == a);
    EXPECT_FALSE("b" == a);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a != CString("a"));
    EXPECT_TRUE(a != "b");
    EXPECT_FALSE(a != "a");
    EXPECT_TRUE("b" != a);
    EXPECT_FALSE("a" != a);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(a < "b");
    EXPECT_FALSE(a < "a");
    EXPECT_TRUE("a" < b);
    EXPECT_FALSE("b" < b);
    EXPECT_TRUE(b > a);
    EXPECT_FALSE(a > a);
    EXPECT_TRUE(b > "a");
    EXPECT_FALSE(b > "b");
    EXPECT_TRUE("b" > a);
    EXPECT_FALSE("a" > a);
    EXPECT_TRUE(a <= "a");
    EXPECT_FALSE(b <= "a");
    EXPECT_TRUE("a" <= a);
    EXPECT_FALSE("b" <= a);
    EXPECT_TRUE("b" >= a);
    EXPECT_FALSE("a" >= b);
    CString formatted("kept");
    formatted.Format("%d-%s", 4, "x");
    EXPECT_EQ(formatted, "4-x");
    EXPECT_EQ(formatted.GetLength(), 3);
    // A format the run time cannot carry out (a wide character the locale has no bytes for)
    // leaves the string empty, not as it was.
    formatted.Format("%ls", L"\u20AC");
    EXPECT_TRUE(formatted.IsEmpty());
    formatted = "kept";
    formatted.Format("%s", "");
    EXPECT_TRUE(formatted.IsEmpty());
}

// Blanks are the space and tab to carriage return; the control bytes beside them are text.
TEST(CString, BlanksSearchesAndReplacingAtTheirEdges) {
    CString blanks(" \x0e" "x" "\b ");
    blanks.TrimLeft();
    blanks.TrimRight();
    EXPECT_EQ(blanks, "\x0e" "x" "\b");
    // A search for the terminator finds nothing; a start before the text is its start.
    CString s("Hello");
    EXPECT_EQ(s.Find('\0'), -1);
    EXPECT_EQ(s.ReverseFind('\0'), -1);
    EXPECT_EQ(s.Find('H', -3), 0);
    EXPECT_EQ(s.Find("He", -3), 0);
    EXPECT_EQ(s.Mid(-2), "Hello");
    EXPECT_EQ(s.Mid(3, -1), "");
    EXPECT_EQ(s.Right(-1), "");
    // Replacing a character by itself changes nothing and counts nothing.
    CString banana("banana");
    EXPECT_EQ(banana.Replace('a', 'a'), 0);
    EXPECT_EQ(banana.Replace("a", "a"), 3);
    EXPECT_EQ(banana.Replace("an", nullptr), 2);
    EXPECT_EQ(banana, "ba");
    EXPECT_EQ(banana.Replace("", "x"), 0);
    EXPECT_EQ(banana.Insert(1, static_cast<LPCSTR>(nullptr)), 2);
    EXPECT_EQ(banana, "ba");
    EXPECT_EQ(banana.Delete(0), 1); // one character unless told otherwise
    EXPECT_EQ(banana, "a");
    // A released buffer is cut where asked, never made longer than it is.
    CString buffer("abc");
    buffer.GetBuffer(0);
    buffer.ReleaseBuffer(10);
    EXPECT_EQ(buffer, "abc");
    buffer.GetBuffer(0);
    buffer.ReleaseBuffer(2);
    EXPECT_EQ(buffer, "ab");
    buffer.GetBufferSetLength(-2);
    EXPECT_EQ(buffer, "");
    buffer = static_cast<LPCSTR>(nullptr);
    EXPECT_TRUE(buffer.IsEmpty());
}

TEST(CString, BufferProtocol) {
    CString s("abc");
    char* p = s.GetBuffer(20);
    std::strcpy(p, "longer text");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 11);
    p = s.GetBuffer(0);
    p[2] = 0;
    s.ReleaseBuffer();
    EXPECT_EQ(s, "lo");
    s.GetBufferSetLength(1);
    EXPECT_EQ(s, "l");
}

TEST(CString, MultibyteAwareUnder932) {
    ASSERT_TRUE(platform::SetCodePage(932));
    CString s("\x95\x5C\\x  ");  // a trail byte 0x5C, then a real backslash
    EXPECT_EQ(s.Find('\\'), 2);
    EXPECT_EQ(s.ReverseFind('\\'), 2);
    s.TrimRight();
    EXPECT_EQ(s.GetLength(), 4);
    CString t("\x95\x5C");
    t.TrimRight('\\');  // must not cut the trail byte
    EXPECT_EQ(t.GetLength(), 2);
    EXPECT_EQ(t.Remove('\\'), 0);
    // Removing takes single-byte characters only: a byte of a double-byte character stays with it.
    CString x("a\x95\x5C\\");
    EXPECT_EQ(x.Remove('\x95'), 0);
    EXPECT_EQ(x, "a\x95\x5C\\");
    EXPECT_EQ(x.Remove('\\'), 1);
    EXPECT_EQ(x, "a\x95\x5C");
    // Replacing walks by characters too: only the real backslash is replaced.
    CString u("\x95\x5C\\");
    EXPECT_EQ(u.Replace('\\', '/'), 1);
    EXPECT_EQ(u, "\x95\x5C/");
    // Nor is a lead byte: it is half of a character, not the single-byte one of its value.
    CString lead("a\x95\x5C");
    EXPECT_EQ(lead.Replace('\x95', '!'), 0);
    EXPECT_EQ(lead, "a\x95\x5C");
    CString v("\x95\x5C\\");
    EXPECT_EQ(v.Replace("\\", "//"), 1);
    EXPECT_EQ(v, "\x95\x5C//");
    CString w("\x95\x5C\\\x95\x5C");
    w.TrimLeft("\x95\x5C"); // a set of one double-byte character
    EXPECT_EQ(w, "\\\x95\x5C");
    w.TrimRight("\x95\x5C");
    EXPECT_EQ(w, "\\");
    CString r("a\x95\x5C" "b");
    r.MakeReverse(); // a double-byte character keeps its bytes in their order
    EXPECT_EQ(r, "b\x95\x5C" "a");
    platform::SetCodePage(CP_UTF8);
}

TEST(CString, LoadStringUsesTheInstalledLoader) {
    CString s("kept");
    const platform::StringLoader resources = platform::SetStringLoader(nullptr);
    EXPECT_FALSE(s.LoadString(7));
    EXPECT_EQ(s, "kept");
    platform::SetStringLoader([](UINT id, CString& out) -> BOOL {
        if (id != 7) return FALSE;
        out = "value %d";
        return TRUE;
    });
    s.Format(7u, 5);
    EXPECT_EQ(s, "value 5");
    // The loader taken out comes back, and later tests load from the resources again.
    EXPECT_NE(platform::SetStringLoader(resources), nullptr);
}

} // namespace
