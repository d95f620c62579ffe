#include "common/StringLists.h"
#include "common/tests/ListItems.h"
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/CodePage.h"

namespace {

using listitems::Fill;
using listitems::Items;
using listitems::Strings;

Strings Block(const char* block) {
    Strings out;
    for (const char* p = block; *p; p += std::strlen(p) + 1)
        out.push_back(p);
    return out;
}

TEST(StringLists, SplitAndJoinAtACharacter) {
    struct Case {
        const char* text;
        int pieces;
        Strings expected;
    };
    const Case cases[] = {
        {"a||b|", 4, {"a", "", "b", ""}},
        {"", 0, {}},
        {"abc", 1, {"abc"}},
        {"|", 2, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CStringList list;
        list.AddTail("kept");
        EXPECT_EQ(c.pieces, SplitStringToList(c.text, list, '|'));
        EXPECT_EQ("kept", std::string(list.RemoveHead()));
        EXPECT_EQ(c.expected, Items(list));
        if (c.pieces) {
            EXPECT_EQ(c.text, std::string(JoinStrings(list, '|')));
        }
    }
    CStringList none;
    EXPECT_EQ(0, SplitStringToList(nullptr, none, '|'));
    EXPECT_EQ("", std::string(JoinStrings(none, '|')));
    none.AddTail("");
    EXPECT_EQ("", std::string(JoinStrings(none, '|')));

    CStringList limited;
    EXPECT_EQ(2, SplitStringToListMax("a|b|c", limited, '|', 2));
    EXPECT_EQ((Strings{"a", "b|c"}), Items(limited));
    limited.RemoveAll();
    EXPECT_EQ(1, SplitStringToListMax("a|b|c", limited, '|', 1));
    EXPECT_EQ((Strings{"a|b|c"}), Items(limited));

    CStringArray array;
    EXPECT_EQ(0, SplitStringToArray("", array, ','));
    EXPECT_EQ(3, SplitStringToArray("x,,z", array, ','));
    EXPECT_EQ((Strings{"x", "", "z"}), Items(array));
    EXPECT_EQ(2, SplitStringToArrayMax("x,,z", array, ',', 2));
    EXPECT_EQ((Strings{"x", ",z"}), Items(array));
}

TEST(StringLists, EscapedSplitAndJoinAreInverse) {
    CStringList list;
    EXPECT_EQ(2, SplitEscapedString("a\\|b|c", list, '|', '\\'));
    EXPECT_EQ((Strings{"a|b", "c"}), Items(list));
    EXPECT_EQ("a\\|b|c", std::string(JoinEscapedStrings(list, '|', '\\')));
    list.RemoveAll();
    SplitEscapedString("x\\\\|y\\z\\", list, '|', '\\'); // an escape before anything else stays
    EXPECT_EQ((Strings{"x\\", "y\\z\\"}), Items(list));
    EXPECT_EQ("x\\\\|y\\\\z\\\\", std::string(JoinEscapedStrings(list, '|', '\\')));
    CStringArray array;
    EXPECT_EQ(2, SplitEscapedStringToArray("a\\|b|c", array, '|', '\\'));
    EXPECT_EQ("a|b", std::string(array[0]));
}

TEST(StringLists, WhiteSpaceAndTextSeparators) {
    CStringList list;
    EXPECT_EQ(2, SplitAtWhiteSpace("a  b", list));
    EXPECT_EQ((Strings{"a", "b"}), Items(list));
    list.RemoveAll();
    EXPECT_EQ(2, SplitAtWhiteSpace("a\t", list));
    EXPECT_EQ((Strings{"a", ""}), Items(list));
    EXPECT_EQ(0, SplitAtWhiteSpace("", list));

    SplitStringAtText("a, b, c", ", ", list);
    EXPECT_EQ((Strings{"a", "b", "c"}), Items(list));
    EXPECT_EQ("a, b, c", std::string(JoinStringsWithText(list, ", ")));
    SplitStringAtText("abc", "", list);
    EXPECT_EQ((Strings{"abc"}), Items(list));
    SplitStringAtText("", ",", list);
    EXPECT_TRUE(list.IsEmpty());

    CString left = "L", right = "R";
    SplitAtText("key=value=x", "=", left, right);
    EXPECT_EQ("key", std::string(left));
    EXPECT_EQ("value=x", std::string(right));
    SplitAtText("none", "=", left, right);
    EXPECT_EQ("key", std::string(left));
    SplitAtIndex("abcdef", 2, left, right);
    EXPECT_EQ("ab", std::string(left));
    EXPECT_EQ("def", std::string(right));
    SplitAtIndex("abc", -1, left, right);
    EXPECT_EQ("ab", std::string(left));
}

TEST(StringLists, MembershipFollowsTheCaseFlag) {
    CStringList list;
    list.AddTail("MAIN");
    EXPECT_EQ(0, AddUniqueString(&list, "Main", 0));
    EXPECT_EQ(1, AddUniqueString(&list, "Main", 1));
    EXPECT_EQ(0, AddUniqueString(nullptr, "x", 1));
    EXPECT_EQ(0, AddUniqueString(&list, nullptr, 1));

    CStringList source;
    Fill(source, {"a", "", "main", "a", "b"});
    EXPECT_EQ(1, AddUniqueStrings(&list, &source, 0));
    EXPECT_EQ((Strings{"MAIN", "Main", "a", "b"}), Items(list));

    EXPECT_EQ(1, ContainsString(list, "B", 0));
    EXPECT_EQ(0, ContainsString(list, "B", 1));
    EXPECT_EQ(1, MoveStringToHead(list, "B", 0));
    EXPECT_EQ((Strings{"B", "MAIN", "Main", "a"}), Items(list));
    EXPECT_EQ(0, MoveStringToHead(list, "zz", 0));

    EXPECT_EQ(1, RemoveString(&list, "main", 0, 1));
    EXPECT_EQ((Strings{"B", "a"}), Items(list));
    EXPECT_EQ(0, RemoveString(&list, "main", 0, 1));
    // Without the all flag only the first equal string goes.
    CStringList twice;
    Fill(twice, {"x", "y", "X", "x"});
    EXPECT_EQ(1, RemoveString(&twice, "x", 0, 0));
    EXPECT_EQ((Strings{"y", "X", "x"}), Items(twice));
    EXPECT_EQ(1, RemoveString(&twice, "x", 1, 0));
    EXPECT_EQ((Strings{"y", "X"}), Items(twice));

    CStringList dup;
    Fill(dup, {"x", "X", "y", "x"});
    RemoveDuplicateStrings(dup, 1);
    EXPECT_EQ((Strings{"x", "X", "y"}), Items(dup));
    RemoveDuplicateStrings(dup, 0);
    EXPECT_EQ((Strings{"x", "y"}), Items(dup));

    CStringList target, remove;
    Fill(target, {"One", "two", "one"});
    Fill(remove, {"ONE", "two"});
    RemoveListedStrings(remove, target, 1);
    EXPECT_EQ((Strings{"one"}), Items(target));
    RemoveListedStrings(remove, target, 0);
    EXPECT_EQ((Strings{"one"}), Items(target));
}

TEST(StringLists, Searches) {
    CStringList list;
    Fill(list, {"", "Alpha", "beta", "alpha"});
    EXPECT_EQ(3, FindStringIndex(list, "alpha"));
    EXPECT_EQ(-1, FindStringIndex(list, "ALPHA"));
    EXPECT_EQ(list.FindIndex(3), FindStringPosition(list, "alpha", 1));
    EXPECT_EQ(list.FindIndex(1), FindStringPosition(list, "alpha", 0));
    EXPECT_EQ(nullptr, FindStringPosition(list, "", 0)); // empty strings never match ignoring case
    EXPECT_EQ(list.FindIndex(2), FindStringNoCase(list, "BETA"));

    BOOL exact = 0;
    EXPECT_EQ(2, ReplaceStringInList(list, "ALPHA", "x", &exact));
    EXPECT_EQ((Strings{"", "x", "beta", "x"}), Items(list));
    exact = 1;
    EXPECT_EQ(0, ReplaceStringInList(list, "BETA", "y", &exact));

    CStringList keys, values;
    Fill(keys, {"k1", "k2"});
    Fill(values, {"v1", "v2"});
    CString value;
    EXPECT_EQ(1, LookupParallelString(keys, values, "k2", value));
    EXPECT_EQ("v2", std::string(value));
    EXPECT_EQ(0, LookupParallelString(keys, values, "K2", value));
    values.AddTail("v3");
    EXPECT_EQ(0, LookupParallelString(keys, values, "k1", value));

    const LPCSTR table[] = {"a", "b", nullptr};
    EXPECT_EQ(1, FindTextInTable("b", table));
    EXPECT_EQ(-1, FindTextInTable("c", table));
    CStringList fromTable;
    AddStringsToList(table, fromTable);
    EXPECT_EQ(1, TryAddString("c", &fromTable));
    EXPECT_EQ(0, TryAddString("c", nullptr));
    AppendStringList(fromTable, fromTable);
    EXPECT_EQ((Strings{"a", "b", "c", "a", "b", "c"}), Items(fromTable));
    CStringArray array;
    array.Add("first");
    AppendListToArray(fromTable, array);
    EXPECT_EQ(7, array.GetSize());
    EXPECT_EQ(3, FindStringInArray(array, "c"));
    EXPECT_EQ("", std::string(GetArrayStringAt(array, 7)));
    EXPECT_EQ("first", std::string(GetArrayStringAt(array, 0)));
}

TEST(StringLists, NumbersAndMultiStrings) {
    CList<int, int> numbers;
    numbers.AddTail(99);
    SplitNumbers("1|-2|x", numbers);
    CString text;
    JoinNumbers(numbers, text);
    EXPECT_EQ("1|-2|0", std::string(text));

    const char block[] = "x\0y\0\0z";
    CStringList list;
    list.AddTail("w");
    EXPECT_EQ(3, MultiStringToList(block, list));
    EXPECT_EQ((Strings{"w", "x", "y"}), Items(list));
    EXPECT_EQ(-1, MultiStringToList(nullptr, list));
    EXPECT_EQ(2, CountMultiStringItems(block));
    EXPECT_EQ(0, CountMultiStringItems(""));
    CStringArray array;
    EXPECT_EQ(2, MultiStringToArray(block, array));

    auto one = StringListToMultiString(list);
    EXPECT_EQ((Strings{"w", "x", "y"}), Block(one.get()));
    EXPECT_EQ(0, std::memcmp(one.get(), "w\0x\0y\0", 7));
    CStringList empty;
    EXPECT_EQ('\0', StringListToMultiString(empty)[0]);
    EXPECT_EQ((Strings{"x", "y"}), Block(StringArrayToMultiString(array).get()));

    CStringList inner1, inner2;
    inner1.AddTail("a");
    inner1.AddTail("b");
    inner2.AddTail("c");
    CList<CStringList*, CStringList*> lists;
    lists.AddTail(&inner1);
    lists.AddTail(&inner2);
    auto groups = StringListsToMultiString(lists);
    EXPECT_EQ(0, std::memcmp(groups.get(), "a\0b\0\0c\0\0\0", 9));

    CMapStringToString map;
    map.SetAt("k", "v");
    map.SetAt("ab", "c"); // iterated before "k" (bucket 1 before 5)
    EXPECT_EQ((Strings{"ab=c", "k=v"}), Block(StringMapToMultiString(map, '=').get()));
    EXPECT_EQ("abckv", std::string(ConcatStringMap(map)));

    CTextBuffer buffer = JoinToTextBuffer(list, ';', 4);
    EXPECT_STREQ("w;x;y", buffer.GetText());
    EXPECT_EQ(4, buffer.GetGrowthStep());
}

class StringLists932 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::SetCodePage(932)); }
    void TearDown() override { platform::SetCodePage(CP_UTF8); }
};

TEST_F(StringLists932, TrailBytesNeverSplit) {
    const std::string bar = "\x83\x7C"; // a double-byte character whose trail byte is '|'
    const std::string text = "a" + bar + "|b" + bar;
    CStringList list;
    EXPECT_EQ(2, SplitStringToList(text.c_str(), list, '|'));
    EXPECT_EQ((Strings{"a" + bar, "b" + bar}), Items(list));
    EXPECT_EQ(text, std::string(JoinStrings(list, '|')));

    const std::string escaped(JoinEscapedStrings(list, '|', '\\'));
    EXPECT_EQ(text, escaped); // nothing to escape: the trail bytes are no separators
    list.RemoveAll();
    SplitEscapedString(escaped.c_str(), list, '|', '\\');
    EXPECT_EQ((Strings{"a" + bar, "b" + bar}), Items(list));

    list.RemoveAll();
    const std::string spaced = "\x81\x20x y"; // trail byte 0x20 is no blank
    EXPECT_EQ(2, SplitAtWhiteSpace(spaced.c_str(), list));
    EXPECT_EQ("\x81\x20x", std::string(list.GetHead()));
}

} // namespace
