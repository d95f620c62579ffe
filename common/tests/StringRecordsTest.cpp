#include "common/StringRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs Items(const CDoubleStringList& list) {
    Pairs out;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const DOUBLESTRING_STRUCT& p = list.GetNext(pos);
        out.emplace_back(p.m_first.GetString(), p.m_second.GetString());
    }
    return out;
}

void Add(CDoubleStringList& list, LPCSTR a, LPCSTR b) {
    DOUBLESTRING_STRUCT p(a, b);
    list.AddTail(p);
}

void Add(CTripleStringList& list, LPCSTR a, LPCSTR b, LPCSTR c) {
    TRIPLESTRING_STRUCT t(a, b, c);
    list.AddTail(t);
}

TEST(StringRecords, SortsPairs) {
    CDoubleStringList list;
    Add(list, "x", "b");
    Add(list, "y", "A");
    EXPECT_EQ(0, SortStringPairList(list, 0, 0));
    EXPECT_EQ((Pairs{{"y", "A"}, {"x", "b"}}), Items(list));
    SortStringPairList(list, 1, 1);
    EXPECT_EQ((Pairs{{"x", "b"}, {"y", "A"}}), Items(list));
    Add(list, "X", "c");
    SortStringPairList(list, 1, 1);
    EXPECT_EQ("X", std::string(list.GetHead().m_first));

    CStringArray keys, values;
    keys.Add("b");
    keys.Add("a");
    values.Add("2");
    values.Add("1");
    SortParallelStringArrays(keys, values, 1);
    EXPECT_EQ("a", std::string(keys[0]));
    EXPECT_EQ("1", std::string(values[0]));
    EXPECT_EQ("2", std::string(values[1]));
    values.Add("3");
    keys[0] = "z";
    SortParallelStringArrays(keys, values, 1);
    EXPECT_EQ("z", std::string(keys[0]));
}

TEST(StringRecords, ComparesPairAndTripleLists) {
    CDoubleStringList a, b;
    EXPECT_EQ(1, SamePairSequence(a, b));
    Add(a, "k", "v");
    Add(a, "l", "w");
    Add(b, "l", "w");
    Add(b, "k", "v");
    EXPECT_EQ(0, SamePairSequence(a, b));
    SortStringPairList(b, 1, 1);
    EXPECT_EQ(1, SamePairSequence(a, b));
    EXPECT_TRUE(DOUBLESTRING_STRUCT("a", "b") != DOUBLESTRING_STRUCT("a", "B"));
    EXPECT_FALSE(DOUBLESTRING_STRUCT("a", "b") != DOUBLESTRING_STRUCT("a", "b"));

    CTripleStringList t1, t2, onlyIn2, onlyIn1;
    Add(t1, "a", "b", "c");
    Add(t1, "d", "e", "f");
    Add(t2, "a", "b", "c");
    CompareTripleLists(t1, t1, onlyIn2, onlyIn1);
    EXPECT_TRUE(onlyIn1.IsEmpty());
    EXPECT_TRUE(onlyIn2.IsEmpty());
    Add(t2, "a", "b", "C");
    CompareTripleLists(t1, t2, onlyIn2, onlyIn1);
    ASSERT_EQ(1, onlyIn2.GetCount());
    EXPECT_EQ("C", std::string(onlyIn2.GetHead().m_third));
    ASSERT_EQ(1, onlyIn1.GetCount());
    EXPECT_EQ("d", std::string(onlyIn1.GetHead().m_first));
    EXPECT_EQ(1, ContainsStringTriple(t1, TRIPLESTRING_STRUCT("d", "e", "f")));

    QUADSTRING_STRUCT q;
    EXPECT_TRUE(q.m_fourth.IsEmpty());
    STRINGPTR_STRUCT sp("n", 7);
    DOUBLESTRINGPTR_STRUCT dsp("a", "b", 9);
    EXPECT_EQ(7u, sp.m_value);
    EXPECT_EQ(9u, dsp.m_value);
    CArray<QUADSTRING_STRUCT, QUADSTRING_STRUCT&> quads;
    quads.SetSize(2);
    EXPECT_TRUE(quads[1].m_first.IsEmpty());
}

} // namespace
