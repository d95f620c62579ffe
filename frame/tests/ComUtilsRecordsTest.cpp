// Record lists, string maps and file times in the host's text lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/FileTime.h"
#include "common/StringRecords.h"
#include "common/ComUtils.h"

namespace {

// Owns one VARIANT for the length of a test: filled from strings, or left empty as the target of a
// writer. The destructor clears it, so an instance must not be copied, or two destructors would
// clear the same array.
struct Texts {
    explicit Texts(const std::vector<std::string>& items) {
        CStringList list;
        for (const std::string& s : items) list.AddTail(s.c_str());
        CComUtils::StringListToVariantEx(&list, &v);
    }
    Texts() = default;
    ~Texts() { VariantClear(&v); }
    std::vector<std::string> Items() const {
        CStringList list;
        CComUtils::VariantToStringListEx(&v, &list);
        std::vector<std::string> out;
        for (POSITION p = list.GetHeadPosition(); p;) out.emplace_back(list.GetNext(p));
        return out;
    }
    // Zero-initialised, which is VT_EMPTY, so the destructor's VariantClear is harmless even when
    // nothing was written.
    VARIANT v{};
};

// The list reader refuses an odd count outright, while the array reader rounds down: 5 / 2 = 2
// pairs, (a, b) and (c, d), and "e" is dropped.
TEST(ComUtilsRecords, PairsNeedAnEvenCountInListsButNotInArrays) {
    Texts five({"a", "b", "c", "d", "e"});
    CList<DOUBLESTRING_STRUCT, DOUBLESTRING_STRUCT&> list;
    CComUtils::VariantToDoubleStringList(&five.v, list);
    EXPECT_EQ(0, list.GetCount());
    CArray<DOUBLESTRING_STRUCT, DOUBLESTRING_STRUCT&> array;
    CComUtils::VariantToDoubleStringArray(&five.v, array);
    ASSERT_EQ(2, array.GetSize());
    EXPECT_EQ(CString("d"), array[1].m_second);

    Texts four({"a", "b", "c", "d"});
    // The list is still empty after the refusal above, so the texts written back are those of this
    // read alone.
    CComUtils::VariantToDoubleStringList(&four.v, list);
    Texts back;
    CComUtils::DoubleStringListToVariant(list, &back.v);
    EXPECT_EQ(four.Items(), back.Items());
}

TEST(ComUtilsRecords, TextWithNumberRecordsReadNumbersWithAtoi) {
    // "x" has no leading digits, so atoi gives 0. Writing the records back then yields "0", which
    // means a text that is not a number does not survive the round trip.
    Texts t({"a", "12", "b", "x"});
    CList<STRINGPTR_STRUCT, STRINGPTR_STRUCT&> list;
    CComUtils::VariantToStringPtrList(&t.v, list);
    ASSERT_EQ(2, list.GetCount());
    EXPECT_EQ(12u, list.GetHead().m_value);
    EXPECT_EQ(0u, list.GetTail().m_value);
    Texts back;
    CComUtils::StringPtrListToVariant(list, &back.v);
    EXPECT_EQ(std::vector<std::string>({"a", "12", "b", "0"}), back.Items());
}

TEST(ComUtilsRecords, MapsOfMapsStopAtABadCount) {
    // Each map is laid out as its name, the count of texts that follow, then keys and values in
    // turn. A takes 2 texts, x = 1. B claims 9 with only "y" left, so the read ends there and B is
    // not added.
    Texts t({"A", "2", "x", "1", "B", "9", "y"});
    CStringMapMap maps;
    CComUtils::VariantToStringMapMap(&t.v, maps);
    ASSERT_EQ(1, maps.GetCount());
    CMapStringToString* a = nullptr;
    ASSERT_TRUE(maps.Lookup("A", a));
    CString value;
    EXPECT_TRUE(a->Lookup("x", value));
    EXPECT_EQ(CString("1"), value);
    Texts back;
    CComUtils::StringMapMapToVariant(maps, &back.v);
    // The count written is the number of texts, not of pairs: one entry gives "2".
    EXPECT_EQ(std::vector<std::string>({"A", "2", "x", "1"}), back.Items());
    // Reading a name again gives it a new map; the one it had is the caller's to free.
    CComUtils::VariantToStringMapMap(&back.v, maps);
    CMapStringToString* again = nullptr;
    ASSERT_TRUE(maps.Lookup("A", again));
    // The first map is still allocated at this point, so a new one cannot have the same address by
    // chance.
    EXPECT_NE(a, again);
    EXPECT_TRUE(a->Lookup("x", value)); // still alive
    delete a;
    delete again;

    CMapStringToString empty;
    Texts none;
    CComUtils::StringMapToVariant(empty, &none.v);
    // An empty map still gives an array, one without elements, rather than a VT_EMPTY variant.
    EXPECT_EQ(VT_ARRAY | VT_BSTR, none.v.vt);
    EXPECT_TRUE(none.Items().empty());
}

// A name given twice keeps the later map; the earlier one, which only the read held, is freed (the
// leak check of the sanitizer build sees it otherwise).
TEST(ComUtilsRecords, ARepeatedNameInOneReadKeepsItsLastMap) {
    // A is given three times, with x = 1, 2 and 3, so only the last may remain. B has the count 0
    // and still gets a map of its own, which makes two names.
    Texts t({"A", "2", "x", "1", "B", "0", "A", "2", "x", "2", "A", "2", "x", "3"});
    CStringMapMap maps;
    CComUtils::VariantToStringMapMap(&t.v, maps);
    ASSERT_EQ(2, maps.GetCount());
    CMapStringToString* a = nullptr;
    ASSERT_TRUE(maps.Lookup("A", a));
    CString value;
    EXPECT_TRUE(a->Lookup("x", value));
    EXPECT_EQ(CString("3"), value);
    // GetNextAssoc moves the position on before the inner map is deleted, and the delete leaves
    // the outer map's entries alone, so the walk stays valid.
    for (POSITION p = maps.GetStartPosition(); p;) {
        CString name;
        CMapStringToString* inner = nullptr;
        maps.GetNextAssoc(p, name, inner);
        delete inner;
    }
}

TEST(ComUtilsRecords, FileTimesRoundTripAndNeedExactlyOneText) {
    CFileTime time(0x01D2A3B4, 0xC5D6E7F8);
    Texts one;
    CComUtils::FileTimeToVariant(time, &one.v);
    CFileTime back;
    CComUtils::VariantToFileTime(&one.v, back);
    EXPECT_TRUE(back == time);
    Texts two({"0", "1"});
    // The target starts with a value of its own, so the check below shows that a refused read
    // leaves it as it was.
    CFileTime kept(1, 2);
    CComUtils::VariantToFileTime(&two.v, kept);
    EXPECT_TRUE(kept == CFileTime(1, 2));
}

} // namespace
