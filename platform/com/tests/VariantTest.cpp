#include <gtest/gtest.h>

#include "platform/com/Variant.h"

namespace {

BSTR Make(const char* s) {
    return platform::AnsiToBstr(s);
}

TEST(SafeArray, VectorBoundsAndElements) {
    SAFEARRAY* psa = SafeArrayCreateVector(VT_UINT, 0, 3);
    ASSERT_NE(psa, nullptr);
    LONG lb = -1, ub = -1;
    EXPECT_EQ(S_OK, SafeArrayGetLBound(psa, 1, &lb));
    EXPECT_EQ(S_OK, SafeArrayGetUBound(psa, 1, &ub));
    EXPECT_EQ(0, lb);
    EXPECT_EQ(2, ub);
    EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetLBound(psa, 2, &lb));
    for (LONG i = 0; i < 3; ++i) {
        UINT v = 5 + UINT(i);
        EXPECT_EQ(S_OK, SafeArrayPutElement(psa, &i, &v));
    }
    LONG bad = 3;
    UINT v = 0;
    EXPECT_EQ(DISP_E_BADINDEX, SafeArrayPutElement(psa, &bad, &v));
    UINT* data = nullptr;
    EXPECT_EQ(S_OK, SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)));
    EXPECT_EQ(7u, data[2]);
    EXPECT_EQ(DISP_E_ARRAYISLOCKED, SafeArrayDestroy(psa));
    EXPECT_EQ(S_OK, SafeArrayUnaccessData(psa));
    EXPECT_EQ(S_OK, SafeArrayDestroy(psa));

    SAFEARRAYBOUND two[2] = {{1, 0}, {1, 0}};
    EXPECT_EQ(nullptr, SafeArrayCreate(VT_I4, 2, two));
}

TEST(SafeArray, OwnsVariantAndTextElements) {
    SAFEARRAYBOUND bound{2, 0};
    SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, 1, &bound);
    VARIANT* elems = nullptr;
    SafeArrayAccessData(psa, reinterpret_cast<void**>(&elems));
    elems[0].vt = VT_BSTR;
    elems[0].bstrVal = Make("one");
    elems[1].vt = VT_UINT;
    elems[1].uintVal = 9;
    SafeArrayUnaccessData(psa);

    VARIANT outer;
    VariantInit(&outer);
    outer.vt = VT_ARRAY | VT_BSTR;
    outer.parray = psa;
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(S_OK, VariantCopy(&copy, &outer));
    EXPECT_NE(copy.parray, psa);
    LONG i = 0;
    VARIANT got;
    ASSERT_EQ(S_OK, SafeArrayGetElement(copy.parray, &i, &got));
    EXPECT_EQ(platform::BstrToAnsi(got.bstrVal), "one");
    EXPECT_NE(got.bstrVal, elems[0].bstrVal);
    VariantClear(&got);
    EXPECT_EQ(S_OK, VariantClear(&outer)); // frees the array and its text: LeakSanitizer checks
    EXPECT_EQ(VT_EMPTY, outer.vt);
    VariantClear(&copy);
}

TEST(Variant, ChangeTypeBetweenNumbersAndText) {
    struct Case {
        VARTYPE from;
        LONGLONG in;
        VARTYPE to;
        HRESULT hr;
        LONGLONG out;
    } cases[] = {
        {VT_I4, -5, VT_I2, S_OK, -5},
        {VT_I4, 70000, VT_I2, DISP_E_OVERFLOW, 0},
        {VT_I4, -1, VT_UI4, DISP_E_OVERFLOW, 0},
        {VT_UI1, 200, VT_UINT, S_OK, 200},
        {VT_I4, 2, VT_BOOL, S_OK, -1},
    };
    for (const Case& c : cases) {
        VARIANT s, t;
        VariantInit(&s);
        VariantInit(&t);
        s.vt = c.from;
        s.llVal = c.in;
        EXPECT_EQ(c.hr, VariantChangeType(&t, &s, 0, c.to)) << c.in;
        if (c.hr == S_OK) {
            VARIANT back;
            VariantInit(&back);
            ASSERT_EQ(S_OK, VariantChangeType(&back, &t, 0, VT_I8));
            EXPECT_EQ(c.out, back.llVal);
        }
    }
    VARIANT s, t;
    VariantInit(&s);
    VariantInit(&t);
    s.vt = VT_I4;
    s.lVal = -42;
    ASSERT_EQ(S_OK, VariantChangeType(&t, &s, 0, VT_BSTR));
    EXPECT_EQ(platform::BstrToAnsi(t.bstrVal), "-42");
    VARIANT n;
    VariantInit(&n);
    EXPECT_EQ(DISP_E_OVERFLOW, VariantChangeType(&n, &t, 0, VT_UI1));
    ASSERT_EQ(S_OK, VariantChangeType(&t, &t, 0, VT_I4)); // in place
    EXPECT_EQ(-42, t.lVal);
    VARIANT word;
    VariantInit(&word);
    word.vt = VT_BSTR;
    word.bstrVal = Make("abc");
    EXPECT_EQ(DISP_E_TYPEMISMATCH, VariantChangeType(&n, &word, 0, VT_I4));
    VariantClear(&word);
}

} // namespace
