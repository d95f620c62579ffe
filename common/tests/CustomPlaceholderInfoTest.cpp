#include <gtest/gtest.h>

#include "common/CustomPlaceholderInfo.h"

namespace {

// A host list of the given texts; a null text is an empty (VT_EMPTY) element.
VARIANT HostList(std::initializer_list<const char*> texts) {
    VARIANT v;
    VariantInit(&v);
    SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(texts.size()));
    VARIANT* elems = nullptr;
    SafeArrayAccessData(psa, reinterpret_cast<void**>(&elems));
    int i = 0;
    for (const char* t : texts) {
        if (t) {
            elems[i].vt = VT_BSTR;
            elems[i].bstrVal = platform::AnsiToBstr(t);
        }
        ++i;
    }
    SafeArrayUnaccessData(psa);
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = psa;
    return v;
}

TEST(CustomPlaceholderInfo, HostListOfFourElementsPerPlaceholder) {
    VARIANT one = HostList({"desc", "NAME", "val", nullptr});
    CCustomPlaceholderMap map;
    VariantToCustomPlaceholders(&one, &map);
    CCustomPlaceholderInfo* record = nullptr;
    ASSERT_TRUE(map.Lookup("NAME", record));
    EXPECT_EQ(CString("desc"), record->m_strDescription);
    EXPECT_EQ(CString("val"), record->m_strValue);

    VARIANT six = HostList({"a", "b", "c", "d", "e", "f"});
    VariantToCustomPlaceholders(&six, &map);
    EXPECT_EQ(1, map.GetCount());

    VARIANT again = HostList({"new", "NAME", "v2", nullptr});
    VariantToCustomPlaceholders(&again, &map); // the replaced record is freed
    ASSERT_TRUE(map.Lookup("NAME", record));
    EXPECT_EQ(CString("v2"), record->m_strValue);
    FreeCustomPlaceholders(map);
    VariantClear(&one);
    VariantClear(&six);
    VariantClear(&again);
}

TEST(CustomPlaceholderInfo, WrittenListsReadBack) {
    CCustomPlaceholderList list;
    list.AddTail(new CCustomPlaceholderInfo("A", "first", "1"));
    list.AddTail(new CCustomPlaceholderInfo("B", "second", "2"));
    VARIANT v;
    VariantInit(&v);
    CustomPlaceholderListToVariant(&list, &v);
    ASSERT_EQ(8u, v.parray->rgsabound[0].cElements);
    auto* elems = static_cast<VARIANT*>(v.parray->pvData);
    EXPECT_EQ(VT_EMPTY, elems[6].vt);
    EXPECT_EQ(VT_EMPTY, elems[7].vt);

    CCustomPlaceholderList back;
    VariantToCustomPlaceholderList(&v, &back);
    EXPECT_TRUE(CustomPlaceholderListsEqual(&list, &back));

    CCustomPlaceholderList swapped;
    swapped.AddTail(new CCustomPlaceholderInfo(*back.GetTail()));
    swapped.AddTail(new CCustomPlaceholderInfo(*back.GetHead()));
    EXPECT_FALSE(CustomPlaceholderListsEqual(&list, &swapped));

    CCustomPlaceholderMap map;
    VariantToCustomPlaceholders(&v, &map);
    VARIANT fromMap;
    VariantInit(&fromMap);
    CustomPlaceholdersToVariant(&map, &fromMap);
    EXPECT_EQ(8u, fromMap.parray->rgsabound[0].cElements);

    FreeCustomPlaceholders(list);
    FreeCustomPlaceholders(back);
    FreeCustomPlaceholders(swapped);
    FreeCustomPlaceholders(map);
    VariantClear(&v);
    VariantClear(&fromMap);
}

TEST(CustomPlaceholderInfo, ComparisonIsExact) {
    CCustomPlaceholderInfo a("N", "d", "v"), b("n", "d", "v");
    EXPECT_TRUE(a != b);
    b = a;
    EXPECT_TRUE(a == b);
    b = b; // self-assignment changes nothing
    EXPECT_EQ(CString("N"), b.m_strName);
}

} // namespace
