#include "common/Collections.h"
#include "common/tests/ListItems.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using listitems::Fill;
using listitems::Items;
using listitems::Strings;

std::vector<DWORD> Values(const CDWordArray& a) {
    return std::vector<DWORD>(a.GetData(), a.GetData() + a.GetSize());
}

void Fill(CDWordArray& a, const std::vector<DWORD>& values) {
    a.RemoveAll();
    for (DWORD v : values)
        a.Add(v);
}

TEST(Collections, ComparesStringLists) {
    CStringList ab, ba, aa, AB;
    Fill(ab, {"a", "b"});
    Fill(ba, {"b", "a"});
    Fill(aa, {"a", "a"});
    Fill(AB, {"A", "b"});
    EXPECT_EQ(0, SameStringSequence(ab, ba));
    EXPECT_EQ(1, SameStringSequence(ab, ab));
    EXPECT_EQ(1, SameStringSet(ab, ba));
    EXPECT_EQ(0, SameStringSet(aa, ab)); // duplicates in the first list
    EXPECT_EQ(1, HasDuplicateStrings(aa));
    EXPECT_EQ(0, HasDuplicateStrings(AB));
    CStringList mixed;
    Fill(mixed, {"x", "X"});
    EXPECT_EQ(0, HasDuplicateStrings(mixed));
    EXPECT_EQ(1, HasDuplicateStringsNoCase(mixed));
    EXPECT_EQ(1, ContainsAllStrings(AB, ba, 1));
    EXPECT_EQ(0, ContainsAllStrings(AB, ba, 0));

    CStringList a, b, onlyInB, onlyInA;
    Fill(a, {"A", "b"});
    Fill(b, {"a", "c"});
    CompareStringLists(a, b, onlyInB, onlyInA, 1);
    EXPECT_EQ((Strings{"c"}), Items(onlyInB));
    EXPECT_EQ((Strings{"b"}), Items(onlyInA));
    onlyInA.RemoveAll();
    onlyInB.RemoveAll();
    CompareStringLists(a, b, onlyInB, onlyInA, 0);
    EXPECT_EQ((Strings{"a", "c"}), Items(onlyInB));
    EXPECT_EQ((Strings{"A", "b"}), Items(onlyInA));

    CStringList missing;
    CollectMissingStrings(a, b, missing);
    EXPECT_EQ((Strings{"A", "b"}), Items(missing));

    CStringList merged;
    CStringList m1, m2;
    Fill(m1, {"Ab", "k"});
    Fill(m2, {"aB"});
    MergeStringListsNoCase(m1, m2, merged); // "ab" lies in bucket 1, "k" in bucket 5
    EXPECT_EQ((Strings{"aB", "k"}), Items(merged));
}

TEST(Collections, MapsAndLists) {
    CStringList list;
    CMapStringToString map;
    map.SetAt("old", "1");
    Fill(list, {"key", "first", "key", "second"});
    EXPECT_EQ(1, StringListToMap(list, map));
    EXPECT_TRUE(map.IsEmpty());
    map.SetAt("old", "1");
    list.RemoveAll();
    Fill(list, {"key", "first", "other"});
    EXPECT_EQ(1, StringListToMap(list, map));
    EXPECT_EQ(1, map.GetCount());
    list.RemoveAll();
    Fill(list, {"k", "v", "ab", "c"});
    EXPECT_EQ(0, StringListToMap(list, map));
    EXPECT_EQ(3, map.GetCount());

    CStringList flat;
    flat.AddTail("kept");
    StringMapToList(map, flat);
    EXPECT_EQ((Strings{"kept", "ab", "c", "old", "1", "k", "v"}),
              Items(flat)); // "ab" and "old" share bucket 1

    CMapStringToString copy;
    copy.SetAt("k", "replaced");
    copy.SetAt("extra", "x");
    CopyStringMap(map, copy, 0);
    EXPECT_EQ(4, copy.GetCount());
    EXPECT_EQ(0, SameStringMap(map, copy));
    CopyStringMap(map, copy, 1);
    EXPECT_EQ(1, SameStringMap(map, copy));
    copy.SetAt("k", "V");
    EXPECT_EQ(0, SameStringMap(map, copy));
    CopyStringMap(map, map, 0);
    EXPECT_EQ(3, map.GetCount());

    CStringList files, keys, out;
    Fill(files, {"a.c", "b.c"});
    CMapStringToPtr byKey;
    byKey.SetAt("src", &files);
    Fill(keys, {"src", "none"});
    out.AddTail("gone");
    FlattenListMap(keys, byKey, out);
    EXPECT_EQ((Strings{"src|a.c", "src|b.c"}), Items(out));
}

TEST(Collections, ValueMaps) {
    CValueMap a, b;
    BOOL keys = 7, values = 7;
    EXPECT_EQ(1, CompareValueMaps(a, b, &keys, &values));
    EXPECT_EQ(7, keys); // untouched for two empty maps
    b[1] = 10;
    EXPECT_EQ(0, CompareValueMaps(a, b, &keys, &values)); // one empty map, either way round
    EXPECT_EQ(0, CompareValueMaps(b, a, nullptr, nullptr));
    EXPECT_EQ(0, keys);
    b.RemoveKey(1);
    a[1] = 10;
    a[2] = 20;
    b[1] = 10;
    EXPECT_EQ(0, CompareValueMaps(a, b, &keys, &values));
    EXPECT_EQ(0, keys);
    EXPECT_EQ(0, values);
    b[3] = 20;
    EXPECT_EQ(0, CompareValueMaps(a, b, &keys, &values));
    EXPECT_EQ(0, keys);
    b.RemoveKey(3);
    b[2] = 21;
    EXPECT_EQ(0, CompareValueMaps(a, b, &keys, &values));
    EXPECT_EQ(1, keys);
    EXPECT_EQ(0, values);
    b[2] = 20;
    EXPECT_EQ(1, CompareValueMaps(a, b, nullptr, nullptr));
}

TEST(Collections, Sorting) {
    CStringList list;
    Fill(list, {"b", "C", "a"});
    SortStringList(list, 0);
    EXPECT_EQ((Strings{"a", "b", "C"}), Items(list));
    SortStringList(list, 1);
    EXPECT_EQ((Strings{"C", "a", "b"}), Items(list));
    SortStringListDescending(list, 0);
    EXPECT_EQ((Strings{"C", "b", "a"}), Items(list));

    CStringArray array;
    array.Add("b");
    array.Add("a");
    array.Add("c");
    CDWordArray order;
    BOOL exact = 1;
    SortIndexes(array, order, &exact, 0);
    EXPECT_EQ((std::vector<DWORD>{2, 0, 1}), Values(order));
    SortIndexes(array, order, &exact, 1);
    EXPECT_EQ((std::vector<DWORD>{1, 0, 2}), Values(order));
    array[0] = "B";
    array[1] = "a";
    array[2] = "C";
    SortIndexes(array, order, &exact, 1);
    EXPECT_EQ((std::vector<DWORD>{0, 2, 1}), Values(order));
    SortIndexesNoCase(array, order);
    EXPECT_EQ((std::vector<DWORD>{1, 0, 2}), Values(order));
    EXPECT_EQ("B", std::string(array[0])); // the array itself is unchanged

    CStringArray primary, secondary;
    for (const char* p : {"x", "a", "x"})
        primary.Add(p);
    for (const char* s : {"2", "9", "1"})
        secondary.Add(s);
    order.SetSize(3);
    SortIndexesByTwoKeys(primary, &secondary, order);
    EXPECT_EQ((std::vector<DWORD>{1, 2, 0}), Values(order));
    order.SetSize(2); // only the order's own size is sorted
    SortIndexesByTwoKeys(primary, nullptr, order);
    EXPECT_EQ((std::vector<DWORD>{1, 0}), Values(order));

    CDWordArray values;
    Fill(values, {3, 0xFFFFFFFF, 1});
    SortValueArray(values, 1); // signed: all bits set is -1
    EXPECT_EQ((std::vector<DWORD>{0xFFFFFFFF, 1, 3}), Values(values));
    SortValueArray(values, 0);
    EXPECT_EQ((std::vector<DWORD>{3, 1, 0xFFFFFFFF}), Values(values));
}

TEST(Collections, ValueArraysAndPointerLists) {
    CDWordArray a;
    EXPECT_EQ(-1, IndexOfValue(a, 5));
    EXPECT_EQ(-1, IndexOfMinValue(a));
    EXPECT_EQ(-1, IndexOfMaxValue(a));
    EXPECT_EQ(0, IsConsecutiveRun(a));
    EXPECT_EQ(0, SortConsecutiveRun(a));
    Fill(a, {5, 7, 5});
    EXPECT_EQ(0, IndexOfValue(a, 5));
    EXPECT_EQ(0, IndexOfMinValue(a));
    EXPECT_EQ(1, IndexOfMaxValue(a));
    Fill(a, {1, 0xFFFFFFFF, 1});
    EXPECT_EQ(0, IndexOfMinValue(a)); // unsigned: all bits set is the largest
    EXPECT_EQ(1, IndexOfMaxValue(a));

    Fill(a, {4, 2, 3});
    EXPECT_EQ(1, IsConsecutiveRun(a));
    EXPECT_EQ(1, SortConsecutiveRun(a));
    EXPECT_EQ((std::vector<DWORD>{2, 3, 4}), Values(a));
    Fill(a, {4, 2, 2});
    EXPECT_EQ(0, IsConsecutiveRun(a));
    EXPECT_EQ(0, SortConsecutiveRun(a));
    EXPECT_EQ((std::vector<DWORD>{4, 2, 2}), Values(a));
    Fill(a, {0xFFFFFFFF, 0xFFFFFFFF});
    EXPECT_EQ(0, IsConsecutiveRun(a)); // the run would pass the largest value

    int x = 0, y = 0;
    CPtrArray pointers;
    pointers.Add(&x);
    pointers.Add(&y);
    EXPECT_EQ(1, FindPointerIndex(&y, pointers));
    EXPECT_EQ(-1, FindPointerIndex(nullptr, pointers));
    CPtrList p1, p2;
    p1.AddTail(&x);
    p1.AddTail(&y);
    p2.AddTail(&x);
    EXPECT_EQ(0, SamePointerSequence(p1, p2));
    p2.AddTail(&y);
    EXPECT_EQ(1, SamePointerSequence(p1, p2));
    auto array = PtrListToArray(p1);
    EXPECT_EQ(&x, array[0]);
    EXPECT_EQ(&y, array[1]);
    EXPECT_EQ(nullptr, array[2]);
}

} // namespace
