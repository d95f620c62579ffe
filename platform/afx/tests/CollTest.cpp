/*
 * Checks the order, growth, aliasing and failure behaviour of the list, array and map collections
 * and of the exceptions raised with them. Two helpers flatten a list or a map's keys into a vector
 * of strings, so a test compares a whole iteration order at once. The order of calls inside a test
 * matters: each step works on the contents the earlier steps left, so a changed insertion shifts
 * the sizes and indexes expected further down. Map tests pin the bucket order exactly, which ties
 * them to the hash functions and the table size.
 */
#include "platform/afx/Coll.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Items(const CStringList& list) {
    std::vector<std::string> out;
    // GetNext answers the element at pos and moves pos on, leaving it null after the last one, so
    // the loop needs no step of its own and an empty list gives an empty vector.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos).GetString());
    return out;
}

// The keys come out in bucket order rather than insertion order, which lets callers check where
// each key was placed.
std::vector<std::string> Keys(const CMapStringToString& map) {
    std::vector<std::string> out;
    CString key, value;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, value);
        out.push_back(key.GetString());
    }
    return out;
}

using Strings = std::vector<std::string>;

TEST(CollList, InsertFindAndRemoveKeepOrder) {
    CStringList list;
    EXPECT_EQ(nullptr, list.GetHeadPosition());
    POSITION b = list.AddTail("b");
    list.AddHead("a");
    POSITION d = list.AddTail("d");
    list.InsertBefore(d, "c");
    list.InsertAfter(d, "e");
    list.InsertBefore(nullptr, "0"); // a null position inserts at the head
    list.InsertAfter(nullptr, "f");  // ... and at the tail
    EXPECT_EQ((Strings{"0", "a", "b", "c", "d", "e", "f"}), Items(list));
    EXPECT_EQ(7, list.GetCount());

    // The list is now 0 a b c d e f b, with the second b at index 7.
    list.AddTail("b");
    POSITION first = list.Find("b");
    EXPECT_EQ(b, first);
    // The search starts after the position given, not at it; otherwise this would find the first b
    // again.
    POSITION second = list.Find("b", first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(nullptr, list.Find("b", second));
    EXPECT_EQ(nullptr, list.Find("B"));
    EXPECT_EQ(list.FindIndex(3), list.Find("c"));
    // With eight elements the last index is 7, so 8 is the first one past the end. FindIndex
    // answers null for it instead of ending the program as an array index would.
    EXPECT_EQ(nullptr, list.FindIndex(8));
    EXPECT_EQ(nullptr, list.FindIndex(-1));

    // Taking out the first b leaves 0 a c d e f b; the head and tail removals then leave a c d e
    // f, whose head is overwritten with A.
    list.RemoveAt(first);
    EXPECT_EQ("0", std::string(list.RemoveHead()));
    EXPECT_EQ("b", std::string(list.RemoveTail()));
    list.SetAt(list.GetHeadPosition(), "A");
    EXPECT_EQ((Strings{"A", "c", "d", "e", "f"}), Items(list));

    Strings backwards;
    for (POSITION pos = list.GetTailPosition(); pos;)
        backwards.push_back(list.GetPrev(pos).GetString());
    EXPECT_EQ((Strings{"f", "e", "d", "c", "A"}), backwards);

    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.GetTailPosition());
}

TEST(CollList, AppendsListsIncludingItself) {
    CStringList a, b;
    a.AddTail("x");
    a.AddTail("y");
    b.AddTail("1");
    b.AddTail("2");
    // The other list goes in front as a block and keeps its own order: 1 2, not 2 1.
    a.AddHead(&b);
    EXPECT_EQ((Strings{"1", "2", "x", "y"}), Items(a));
    // Appending a list to itself has to stop at the elements it had at the start; a walk to the
    // moving end would never finish.
    b.AddTail(&b);
    EXPECT_EQ((Strings{"1", "2", "1", "2"}), Items(b));
    b.AddHead(&b);
    EXPECT_EQ(8, b.GetCount());
    a.AddTail(a.GetHead()); // the element passed lives in the list itself
    EXPECT_EQ("1", std::string(a.GetTail()));
}

TEST(CollList, ValueListsCompareWithEquality) {
    CList<int, int> numbers;
    for (int v : {5, 7, 5})
        numbers.AddTail(v);
    EXPECT_EQ(numbers.GetHeadPosition(), numbers.Find(5));
    EXPECT_EQ(numbers.FindIndex(1), numbers.Find(7));

    CPtrList ptrs;
    int x = 0;
    ptrs.AddTail(&x);
    EXPECT_EQ(&x, ptrs.GetHead());
    CPtrList more;
    // The cast selects the overload that takes an element; a bare nullptr would fit the list
    // pointer overload as well.
    more.AddTail(static_cast<void*>(nullptr));
    ptrs.AddTail(&more); // a list argument appends the list, not the pointer
    EXPECT_EQ(2, ptrs.GetCount());
}

TEST(CollArray, SizesInsertsAndRemoves) {
    CDWordArray a;
    EXPECT_EQ(-1, a.GetUpperBound());
    EXPECT_EQ(nullptr, a.GetData());
    a.SetSize(3);
    EXPECT_EQ(0u, a[0] + a[1] + a[2]); // new elements are zero
    a[1] = 7;
    // Add answers the index of the new element, here the old size 3, and the array becomes 0 7 0
    // 9.
    EXPECT_EQ(3, a.Add(9));
    // Two copies of 5 go in before index 1, giving 0 5 5 7 0 9; the removal below takes three
    // elements from that same index.
    a.InsertAt(1, 5, 2);
    EXPECT_EQ((std::vector<DWORD>{0, 5, 5, 7, 0, 9}),
              std::vector<DWORD>(a.GetData(), a.GetData() + a.GetSize()));
    a.RemoveAt(1, 3);
    EXPECT_EQ((std::vector<DWORD>{0, 0, 9}), std::vector<DWORD>(a.GetData(), a.GetData() + a.GetSize()));
    a.InsertAt(9, 4, 0); // no copies: not even the gap is made
    a.InsertAt(5, 4); // past the end: the gap is filled with zeros
    EXPECT_EQ(6, a.GetSize());
    EXPECT_EQ(0u, a[3]);
    EXPECT_EQ(4u, a[5]);
    // Growing from 6 to 8 elements also creates index 6, which the next SetAtGrow then overwrites
    // in place.
    a.SetAtGrow(7, 8);
    EXPECT_EQ(8, a.GetSize());
    EXPECT_EQ(8u, a.ElementAt(7));
    a.SetAtGrow(6, 3); // inside the array: only that element changes
    EXPECT_EQ(8, a.GetSize());
    EXPECT_EQ(3u, a[6]);
    a.SetAtGrow(8, 2); // just past the end: one more
    EXPECT_EQ(9, a.GetSize());
    EXPECT_EQ(2u, a[8]);
    // The second argument leaves the size alone: the array is cut to 2 elements, so the upper
    // bound is 1.
    a.SetSize(2, 16);
    EXPECT_EQ(1, a.GetUpperBound());
    a.SetSize(-1); // a size below none empties the array
    EXPECT_TRUE(a.IsEmpty());
    a.Add(1);
    a.InsertAt(0, 6);  // at the front
    a.InsertAt(-1, 7); // before the front: nothing
    EXPECT_EQ((std::vector<DWORD>{6, 1}), std::vector<DWORD>(a.GetData(), a.GetData() + a.GetSize()));
    a.RemoveAt(0, 0);  // none
    a.RemoveAt(0, -1); // none
    EXPECT_EQ(2, a.GetSize());
    a.RemoveAt(1, 99); // what there is from the index on
    EXPECT_EQ((std::vector<DWORD>{6}), std::vector<DWORD>(a.GetData(), a.GetData() + a.GetSize()));
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
}

TEST(CollArray, CopiesAppendsAndAliases) {
    CStringArray a, b;
    a.Add("x");
    b.Add("1");
    b.Add("2");
    // Append answers the index of the first element added, which is the old size: 1 here, and 3
    // for the self-append below, hence the subtraction.
    EXPECT_EQ(1, a.Append(b));
    EXPECT_EQ(1, a.Append(a) - 2); // appending an array to itself doubles it
    EXPECT_EQ(6, a.GetSize());
    b.Copy(a);
    EXPECT_EQ(6, b.GetSize());
    EXPECT_EQ("2", std::string(b[5]));
    // The 6 elements grow to 106, so the last index is 105. Growth must not lose the argument when
    // the storage it refers to is replaced.
    for (int i = 0; i < 100; ++i)
        a.Add(a[0]); // the argument lives in the array while it grows
    EXPECT_EQ("x", std::string(a[105]));
    // The array grows from 106 to 201 elements, and the new ones before index 200 are empty
    // strings. Inserting the 6 elements of b then makes 207.
    a.SetAtGrow(200, a[1]);
    EXPECT_EQ("1", std::string(a[200]));
    EXPECT_TRUE(a[199].IsEmpty());
    a.InsertAt(0, &b);
    EXPECT_EQ(207, a.GetSize());
    CStringArray none;
    a.InsertAt(300, &none); // nothing to insert: not even the gap is made
    EXPECT_EQ(207, a.GetSize());
}

TEST(CollMap, IntegerKeysIterateByBucketThenNewestFirst) {
    CMap<int, int, int, int> map;
    // An integer key drops its low four bits before the modulo: 16 and 17 both give 1, and 32
    // gives 2. Within bucket 1 the later key, 17, comes first.
    for (int k : {16, 32, 0, 17})
        map[k] = k * 10; // buckets 1, 2, 0, 1 of 17
    std::vector<int> keys;
    int key, value;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, value);
        EXPECT_EQ(key * 10, value);
        keys.push_back(key);
    }
    EXPECT_EQ((std::vector<int>{0, 17, 16, 32}), keys);
    EXPECT_TRUE(map.RemoveKey(17));
    EXPECT_FALSE(map.RemoveKey(17));
    EXPECT_FALSE(map.Lookup(17, value));
    EXPECT_TRUE(map.Lookup(16, value));
    EXPECT_EQ(160, value);
    EXPECT_EQ(3, map.GetCount());
}

TEST(CollMap, StringMapsHashTheTextAndReplaceValues) {
    CMapStringToString map;
    EXPECT_EQ(nullptr, map.GetStartPosition());
    map.SetAt("b", "2");  // hash 98 -> bucket 13
    map.SetAt("a", "1");  // 97 -> 12
    map.SetAt("ab", "3"); // 97 * 33 + 98 -> 1
    // Setting an existing key replaces its value and adds no entry, so the map still holds three.
    map.SetAt("a", "one");
    EXPECT_EQ((Strings{"ab", "a", "b"}), Keys(map));
    CString value;
    EXPECT_TRUE(map.Lookup("a", value));
    EXPECT_EQ("one", std::string(value));
    EXPECT_FALSE(map.Lookup("A", value));
    EXPECT_TRUE(map["new"].IsEmpty()); // operator[] adds an empty value
    // Three entries plus the one operator[] made; the failed Lookup of A added nothing.
    EXPECT_EQ(4, map.GetCount());
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());

    map.InitHashTable(7);
    map.SetAt("a", "1"); // 97 % 7 = 6
    map.SetAt("b", "2"); // 98 % 7 = 0
    EXPECT_EQ((Strings{"b", "a"}), Keys(map));
    EXPECT_EQ(7u, map.GetHashTableSize());
    // A filled table given another size keeps its entries, placed by the new size.
    map.InitHashTable(2);
    EXPECT_EQ((Strings{"b", "a"}), Keys(map)); // 98 % 2 = 0, 97 % 2 = 1
    map.InitHashTable(3);
    EXPECT_EQ((Strings{"a", "b"}), Keys(map)); // 97 % 3 = 1, 98 % 3 = 2
    EXPECT_EQ(3u, map.GetHashTableSize());
    EXPECT_TRUE(map.Lookup("b", value));
    EXPECT_EQ("2", std::string(value));
    map.InitHashTable(0); // no buckets is one
    EXPECT_EQ(1u, map.GetHashTableSize());
    EXPECT_TRUE(map.Lookup("a", value));
}

TEST(CollMap, TextHashTakesBytesAsSignedCharacters) {
    EXPECT_EQ(0u, platform::HashText(""));
    EXPECT_EQ(97u * 33u + 98u, platform::HashText("ab"));
    // As a signed character the byte E9 is 233 - 256 = -23, which wraps to 0xFFFFFFE9 in 32 bits.
    // Taken as unsigned it would hash to 0xE9 and could land in another bucket.
    EXPECT_EQ(0xFFFFFFE9u, platform::HashText("\xE9"));
}

TEST(CollMap, PointerMapsLookUpByAddress) {
    CMapStringToPtr names;
    int x = 1;
    names.SetAt("x", &x);
    void* found = nullptr;
    EXPECT_TRUE(names.Lookup(CString("x"), found));
    EXPECT_EQ(&x, found);
    CMapPtrToPtr ptrs;
    ptrs.SetAt(&x, &names);
    EXPECT_TRUE(ptrs.Lookup(&x, found));
    EXPECT_EQ(&names, found);
    // An address hashes without its low four bits: 0x110 falls in bucket 0 of 17, 0x10 in bucket 1.
    CMapPtrToPtr order;
    // These made-up addresses serve only as keys and are never dereferenced. Shifted by four bits
    // they are 1 and 17, and 17 % 17 is 0, so the one added last is visited first.
    auto* low = reinterpret_cast<void*>(static_cast<uintptr_t>(0x10));
    auto* high = reinterpret_cast<void*>(static_cast<uintptr_t>(0x110));
    order.SetAt(low, nullptr);
    order.SetAt(high, nullptr);
    std::vector<void*> keys;
    void* key = nullptr;
    for (POSITION pos = order.GetStartPosition(); pos;) {
        order.GetNextAssoc(pos, key, found);
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<void*>{high, low}));
}

TEST(CollException, MemoryExceptionIsDeletedByItsCatcher) {
    try {
        // The exception is thrown as a pointer, so it is caught by pointer and the catcher
        // releases it with Delete.
        AfxThrowMemoryException();
    } catch (CException* e) {
        char text[64];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
        EXPECT_NE(nullptr, dynamic_cast<CMemoryException*>(e));
        e->Delete();
    }
}

// An element whose copy finds the heap exhausted.
struct Hungry {
    // Declaring a copy constructor suppresses the implicit default one, which the test needs for
    // its own element.
    Hungry() = default;
    Hungry(const Hungry&) { throw std::bad_alloc(); }
    Hungry& operator=(const Hungry&) = default;
};

TEST(CollException, RunningOutOfMemoryRaisesTheMemoryExceptionAndAddsNothing) {
    CArray<Hungry> array;
    Hungry element;
    bool raised = false;
    try {
        // The std::bad_alloc thrown by the element's copy has to surface as a CMemoryException
        // pointer, the only type caught here, and the array must still be empty afterwards.
        array.Add(element);
    } catch (CMemoryException* e) {
        raised = true;
        e->Delete();
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(0, array.GetSize());
}

// A position or index outside the collection is the caller's fault: the program ends, saying why.
TEST(CollDeathTest, AnIndexOutsideTheArrayEndsTheProgram) {
    // The threadsafe style runs the test program afresh for the dying child instead of continuing
    // from a bare fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CDWordArray a;
    a.Add(1);
    EXPECT_DEATH(a.GetAt(1), "collection: position or index out of range");
    EXPECT_DEATH(a.GetAt(-1), "collection: position or index out of range");
}

// The messages of the class library's exceptions, cut to the buffer given; the plain exception
// has none.
TEST(CollException, MessagesOfTheExceptionsFitTheirBuffer) {
    CMemoryException memory;
    CResourceException resource;
    CException plain;
    char text[64];
    // A non-zero start value shows that the call really writes the help id.
    UINT help = 9;
    EXPECT_TRUE(memory.GetErrorMessage(text, sizeof text, &help));
    EXPECT_STREQ(text, "Out of memory.");
    EXPECT_EQ(help, 0u);
    EXPECT_TRUE(resource.GetErrorMessage(text, sizeof text));
    EXPECT_STREQ(text, "A required resource was unavailable.");
    // Four bytes hold three characters and the terminating null, so the text is cut but the call
    // still succeeds.
    EXPECT_TRUE(memory.GetErrorMessage(text, 4));
    EXPECT_STREQ(text, "Out");
    EXPECT_FALSE(memory.GetErrorMessage(text, 0));
    EXPECT_FALSE(memory.GetErrorMessage(nullptr, 8));
    help = 9;
    std::strcpy(text, "kept");
    // Even without a message the call empties the buffer and clears the help id, so a caller that
    // ignores the answer does not show stale text.
    EXPECT_FALSE(plain.GetErrorMessage(text, sizeof text, &help));
    EXPECT_STREQ(text, "");
    EXPECT_EQ(help, 0u);
    std::strcpy(text, "kept");
    // With a size of zero not even the terminator may be written, so the old text stays.
    EXPECT_FALSE(plain.GetErrorMessage(text, 0));
    EXPECT_STREQ(text, "kept");
}

} // namespace
