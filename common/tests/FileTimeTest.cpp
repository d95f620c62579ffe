#include "common/FileTime.h"

#include <gtest/gtest.h>

#include "platform/win/Time.h"

namespace {

ULONGLONG Value(const CFileTime& t) {
    return (ULONGLONG(t.GetHighWord()) << 32) | t.GetLowWord();
}

ULONGLONG LocalNowValue() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    FILETIME ft;
    EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
    return (ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

TEST(FileTime, TextForms) {
    const CFileTime t(0x12345, 0x10);
    EXPECT_EQ("0001234500000010", std::string(t.ToPlainText()));
    EXPECT_EQ("0100000054321000", std::string(t.ToText()));
    EXPECT_EQ("fffedcbaffffffef", std::string(t.ToInvertedText()));
    EXPECT_EQ("fffedcba1ff", std::string(t.ToShortInvertedText()));
    EXPECT_EQ(t, CFileTime::CFileTimeFromText("000123450000001A") - CFileTime(0, 0xA));
    EXPECT_EQ(CFileTime(0xABCDEF01, 0), CFileTime("abcdef01"));
    EXPECT_EQ(CFileTime(0, 0x10), CFileTime("0000000G00000010")); // a bad part reads as 0
}

TEST(FileTime, ComparesUnsignedAndBorrows) {
    EXPECT_TRUE(CFileTime(0x80000000u, 0) > CFileTime(0x7FFFFFFF, 0xFFFFFFFF));
    EXPECT_TRUE(CFileTime(0x7FFFFFFF, 0xFFFFFFFF) < CFileTime(0x80000000u, 0));
    EXPECT_FALSE(CFileTime(1, 1) < CFileTime(1, 1));
    EXPECT_TRUE(CFileTime(1, 1) != CFileTime(1, 2));
    EXPECT_EQ(CFileTime(0, 0xFFFFFFFF), CFileTime(2, 0) - CFileTime(1, 1));
    CFileTime t(5, 6);
    EXPECT_EQ(CFileTime(0, 0), t.SetZero());
    EXPECT_EQ(CFileTime(0x7FFFFFFF, 0x7FFFFFFF), t.SetMax());
}

TEST(FileTime, DateText) {
    SYSTEMTIME st{};
    st.wYear = 2004;
    st.wMonth = 2;
    st.wDay = 29;
    st.wHour = 13;
    st.wMinute = 5;
    FILETIME expected;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &expected));
    CFileTime t;
    EXPECT_EQ(CFileTime(expected), t.SetFromDateText("2004:2:29:13:5:0:0"));
    EXPECT_EQ("13:05:00, Sunday, February 29, 2004", std::string(FormatFileTime(t)));

    // No time named: the local clock.
    for (const char* text : {"1998:1:1:0:0:0:0", "2004:13:1:0:0:0:0", "2004:2:29", "2004:0:0:0:0:0:0",
                             "2004:2:31:24:0:0:0", "2004:2:29:13:5:0:1000", "", "a:b:c:d:e:f:g"}) {
        SCOPED_TRACE(text);
        const ULONGLONG before = LocalNowValue();
        t.SetFromDateText(text);
        EXPECT_LE(before, Value(t));
        EXPECT_LE(Value(t), LocalNowValue());
    }
    const ULONGLONG before = LocalNowValue();
    EXPECT_LE(before, Value(CFileTime::Now()));
    EXPECT_LE(before, Value(t.SetNow()));
}

TEST(FileTime, HostListsKeepOneWordOrder) {
    CFileTimeList times;
    CFileTime a(1, 2), b(0x12345678, 0x9ABCDEF0);
    times.AddTail(a);
    times.AddTail(b);
    VARIANT v;
    VariantInit(&v);
    FileTimeListToVariant(times, &v);
    ASSERT_EQ(VT_ARRAY | VT_UINT, v.vt);
    ASSERT_EQ(4u, v.parray->rgsabound[0].cElements);
    const VARIANT* elements = static_cast<const VARIANT*>(v.parray->pvData);
    EXPECT_EQ(2u, elements[0].uintVal); // low word first
    EXPECT_EQ(1u, elements[1].uintVal);
    CFileTimeList back;
    back.AddTail(b);
    VariantToFileTimeList(&v, &back); // appends
    ASSERT_EQ(3, back.GetCount());
    POSITION pos = back.GetHeadPosition();
    back.GetNext(pos);
    EXPECT_EQ(a, back.GetNext(pos));
    EXPECT_EQ(b, back.GetNext(pos));
    VariantClear(&v);

    VARIANT odd;
    VariantInit(&odd);
    CFileTimeList three;
    three.AddTail(a);
    FileTimeListToVariant(three, &odd);
    odd.parray->rgsabound[0].cElements = 1; // an odd last element is ignored
    CFileTimeList none;
    VariantToFileTimeList(&odd, &none);
    EXPECT_TRUE(none.IsEmpty());
    odd.parray->rgsabound[0].cElements = 2;
    VARIANT wrongKind = odd;
    wrongKind.vt = VT_ARRAY | VT_BSTR;
    VariantToFileTimeList(&wrongKind, &none);
    EXPECT_TRUE(none.IsEmpty());
    VariantClear(&odd);
}

} // namespace

#include "platform/afx/Archive.h"
#include "platform/afx/File.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

TEST(FileTime, SerializesLowWordFirst) {
    const std::string dir = platform::testing::MakeTempDir("filetime");
    const std::string path = platform::ToWindowsPath(dir) + "\\t.bin";
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        CFileTime(0x01020304, 0x0A0B0C0D).Serialize(ar);
    }
    EXPECT_EQ(std::string("\x0D\x0C\x0B\x0A\x04\x03\x02\x01", 8),
              platform::testing::ReadFile(dir + "/t.bin"));
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    CFileTime t;
    t.Serialize(ar);
    EXPECT_EQ(CFileTime(0x01020304, 0x0A0B0C0D), t);
}

} // namespace
