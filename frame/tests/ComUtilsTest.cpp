/*
 * Checks the conversions between MFC collections and the VARIANT arrays the host exchanges, then
 * the frame's helpers for GUID texts, number lists and toolbar ids. The round trips write a
 * collection to a VARIANT, look at the raw SAFEARRAY and read it back into a target that already
 * holds items, which shows whether a reader appends or replaces. A VARIANT has no destructor, so a
 * test clears it before using it for the next array and again at its end.
 */
#include <gtest/gtest.h>

#include "common/ComUtils.h"
#include "frame/FrameUtil.h"
#include "frame/tests/FrameTestSupport.h"

namespace {

TEST(ComUtils, TextListsRoundTripAsVariantElements) {
    CStringList list;
    list.AddTail("one");
    list.AddTail("");
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "e" would become part of \x9F.
    list.AddTail("Gr\xC3\xBC\xC3\x9F"
                 "e");
    VARIANT v;
    VariantInit(&v);
    CComUtils::StringListToVariant(&list, &v);
    // 0x2008 is VT_ARRAY | VT_BSTR, yet the array's own element type is VT_VARIANT. Code that went
    // by the variant's type and read the elements as BSTRs would take VARIANT headers for
    // pointers.
    ASSERT_EQ(0x2008, v.vt);
    ASSERT_EQ(3u, v.parray->rgsabound[0].cElements);
    VARTYPE vt = 0;
    SafeArrayGetVartype(v.parray, &vt);
    EXPECT_EQ(VT_VARIANT, vt);
    auto* elems = static_cast<VARIANT*>(v.parray->pvData);
    EXPECT_EQ(VT_BSTR, elems[1].vt);
    ASSERT_NE(nullptr, elems[1].bstrVal); // an empty text is an empty BSTR, not a null one
    EXPECT_EQ(0u, SysStringLen(elems[1].bstrVal));

    CStringList back;
    back.AddTail("kept");
    CComUtils::VariantToStringListEx(&v, &back); // appends
    ASSERT_EQ(4, back.GetCount());
    POSITION pos = back.GetHeadPosition();
    EXPECT_EQ(CString("kept"), back.GetNext(pos));
    EXPECT_EQ(CString("one"), back.GetNext(pos));
    EXPECT_EQ(CString(""), back.GetNext(pos));
    EXPECT_EQ(CString("Gr\xC3\xBC\xC3\x9F"
                      "e"),
              back.GetNext(pos));

    CStringArray arr;
    arr.Add("old");
    CComUtils::VariantToStringArray(&v, &arr); // sized to the items
    // Unlike the list reader, which kept its earlier item, this one replaces the content: "old" is
    // gone and the size is 3, not 4.
    EXPECT_EQ(3, arr.GetSize());
    VariantClear(&v);

    CStringList empty;
    CComUtils::StringListToVariant(&empty, &v);
    EXPECT_EQ(0x2008, v.vt);
    // An empty list is written as a real array with no elements, so parray can be read here.
    // Reading it back adds nothing to the four texts already held.
    EXPECT_EQ(0u, v.parray->rgsabound[0].cElements);
    CComUtils::VariantToStringList(&v, &back);
    EXPECT_EQ(4, back.GetCount());
    VariantClear(&v);
}

TEST(ComUtils, ReadersIgnoreOtherKindsAndAppend) {
    CDWordArray numbers;
    numbers.Add(5);
    numbers.Add(6);
    VARIANT v;
    VariantInit(&v);
    CComUtils::DWordArrayToVariant(&numbers, &v);
    // 0x2017 is VT_ARRAY | VT_UINT. The text reader below goes by this type and leaves the numbers
    // alone instead of turning them into texts.
    EXPECT_EQ(0x2017, v.vt);

    CStringList texts;
    CComUtils::VariantToStringList(&v, &texts);
    EXPECT_EQ(0, texts.GetCount());

    CDWordArray target;
    for (DWORD d : {1u, 2u, 3u})
        target.Add(d);
    CComUtils::VariantToDWordArray(&v, &target);
    // 5 and 6 go behind the 1, 2 and 3 already there, so index 4 holds 6.
    ASSERT_EQ(5, target.GetSize());
    EXPECT_EQ(6u, target[4]);
    CComUtils::VariantToUIntList(&v, static_cast<CList<UINT, UINT>*>(nullptr)); // null target: nothing
    VariantClear(&v);

    VARIANT empty;
    VariantInit(&empty);
    // A VT_EMPTY variant has no array behind it, so the reader has to check the type before it
    // touches parray.
    CComUtils::VariantToDWordArray(&empty, &target);
    EXPECT_EQ(5, target.GetSize());
}

TEST(ComUtils, BytesAndBuffers) {
    CByteArray bytes;
    bytes.Add(0x00);
    bytes.Add(0xFF);
    VARIANT v;
    VariantInit(&v);
    CComUtils::ByteArrayToVariant(&bytes, &v);
    // 0x2011 is VT_ARRAY | VT_UI1, and the 17 in each element is VT_UI1 again. 0x00 and 0xFF are
    // the ends of the range, so a signed conversion would show as -1.
    EXPECT_EQ(0x2011, v.vt);
    auto* elems = static_cast<VARIANT*>(v.parray->pvData);
    EXPECT_EQ(17, elems[0].vt);
    EXPECT_EQ(0, elems[0].bVal);
    EXPECT_EQ(255, elems[1].bVal);
    VariantClear(&v);

    CComUtils::ByteBufferToVariant(nullptr, 0, &v);
    BYTE* buffer = nullptr;
    // Starts at -1 so that the 0 below proves the reader wrote it.
    int length = -1;
    CComUtils::VariantToByteBuffer(&v, &buffer, &length);
    EXPECT_EQ(0, length);
    ASSERT_NE(nullptr, buffer); // a new, empty block that the caller frees
    delete[] buffer;
    VariantClear(&v);
}

TEST(ComUtils, MultiStringSplitsAtNulsAndDropsEmptyItems) {
    const WCHAR chars[] = {u'a', u'b', 0, 0, u'c'};
    // The length is passed because the text holds nuls, at which SysAllocString would stop. The
    // pieces are "ab", an empty one between the two nuls, and "c", which ends at the BSTR's length
    // without a nul of its own.
    BSTR b = SysAllocStringLen(chars, 5);
    CStringArray items;
    items.Add("gone");
    CComUtils::MultiStringToStringArray(b, &items);
    ASSERT_EQ(2, items.GetSize());
    EXPECT_EQ(CString("ab"), items[0]);
    EXPECT_EQ(CString("c"), items[1]);
    SysFreeString(b);
}

TEST(ComUtils, OutOfMemoryLeavesTheTargetUntouched) {
    CStringList list;
    list.AddTail("a");
    list.AddTail("b");
    VARIANT v;
    VariantInit(&v);
    platform::FailBstrAllocations(1);
    EXPECT_THROW(CComUtils::StringListToVariant(&list, &v), _com_error);
    // The failure setting outlives the call, so it is reset before anything else allocates a BSTR.
    platform::FailBstrAllocations(0);
    // The variant is filled only once the whole array exists, so after the exception the caller
    // has nothing to clear.
    EXPECT_EQ(VT_EMPTY, v.vt);
}

TEST(FrameUtil, GuidTextAndNumberList) {
    const GUID g = platform::GuidOf("{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}");
    EXPECT_STREQ("{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}", GuidToString(&g));
    EXPECT_STREQ("0", GuidToString(nullptr));
    // 16 is not null but cannot be the address of a GUID either. It gets the same "0" as null,
    // without being read.
    EXPECT_STREQ("0", GuidToString(reinterpret_cast<const GUID*>(16)));
    GUID back{};
    EXPECT_TRUE(StringToGuid("{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}", &back));
    EXPECT_EQ(g, back);
    EXPECT_FALSE(StringToGuid("3036C43D", &back));

    const DWORD values[] = {5, 6, 7};
    VARIANT v;
    // The variant goes in uninitialised: a function that cleared its old content first would act
    // on random bytes.
    NumbersToVariant(&v, 3, values);
    EXPECT_EQ(0x2017, v.vt);
    auto* elems = static_cast<VARIANT*>(v.parray->pvData);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(VT_UINT, elems[i].vt);
        EXPECT_EQ(values[i], elems[i].uintVal);
    }
    VariantClear(&v);
}

TEST(FrameUtil, ToolbarIds) {
    // The words are version 1, button width 16, height 15, count 3, then the ids. The id 0 is a
    // separator: FALSE keeps it, giving 100, 0, 101, and TRUE leaves it out, giving 100, 101.
    const WORD toolbar[] = {1, 16, 15, 3, 100, 0, 101};
    CDWordArray all, skipped;
    AddToolbarCommandIds(toolbar, &all, FALSE);
    AddToolbarCommandIds(toolbar, &skipped, TRUE);
    ASSERT_EQ(3, all.GetSize());
    EXPECT_EQ(0u, all[1]);
    ASSERT_EQ(2, skipped.GetSize());
    EXPECT_EQ(101u, skipped[1]);
    // The first word is not 1, so nothing is added and the earlier three ids stay.
    const WORD version2[] = {2, 16, 15, 1, 100};
    AddToolbarCommandIds(version2, &all, FALSE);
    EXPECT_EQ(3, all.GetSize());
}

} // namespace
