#include <gtest/gtest.h>

#include "platform/com/Guid.h"
#include "platform/com/BStr.h"

namespace {

std::u16string Wide(const char* s) {
    return std::u16string(s, s + std::strlen(s));
}

constexpr GUID kTarget = platform::GuidOf("{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}");

TEST(Guid, LayoutFollowsTheTextInMemoryOrder) {
    EXPECT_EQ(kTarget.Data1, 0x3036C43Du);
    EXPECT_EQ(kTarget.Data2, 0x0ABB);
    EXPECT_EQ(kTarget.Data3, 0x4519);
    const BYTE tail[8] = {0x9D, 0xED, 0x85, 0xCE, 0xA6, 0x6F, 0xF0, 0xA4};
    EXPECT_EQ(0, std::memcmp(kTarget.Data4, tail, 8));
}

TEST(Guid, TextRoundTripsInUpperCase) {
    WCHAR buf[39];
    ASSERT_EQ(39, StringFromGUID2(kTarget, buf, 39));
    EXPECT_EQ(std::u16string(buf), Wide("{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}"));
    EXPECT_EQ(0, StringFromGUID2(kTarget, buf, 38));

    CLSID back{};
    EXPECT_EQ(NOERROR, CLSIDFromString(Wide("{3036c43d-0abb-4519-9ded-85cea66ff0a4}").c_str(), &back));
    EXPECT_EQ(back, kTarget);
}

TEST(Guid, MalformedTextsAreRefused) {
    const char* bad[] = {"3036C43D-0ABB-4519-9DED-85CEA66FF0A4",    "{3036C43D-0ABB-4519-9DED-85CEA66FF0A}",
                         "{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}x", "{3036C43D+0ABB-4519-9DED-85CEA66FF0A4}",
                         "{D2D08F5A-4600-4590-B4C0-0695720D9DU5}",  ""};
    for (const char* t : bad) {
        CLSID c{};
        IID i{};
        EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromString(Wide(t).c_str(), &c)) << t;
        EXPECT_EQ(E_INVALIDARG, IIDFromString(Wide(t).c_str(), &i)) << t;
    }
}

TEST(Guid, UuidFromStringTakesTheBareForm) {
    UUID u{};
    EXPECT_EQ(
        RPC_S_OK,
        UuidFromStringA(reinterpret_cast<const unsigned char*>("3036C43D-0ABB-4519-9DED-85CEA66FF0A4"), &u));
    EXPECT_EQ(u, kTarget);
    EXPECT_EQ(RPC_S_INVALID_STRING_UUID,
              UuidFromStringA(
                  reinterpret_cast<const unsigned char*>("{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}"), &u));
    EXPECT_EQ(RPC_S_OK, UuidFromStringA(nullptr, &u));
    EXPECT_EQ(u, GUID_NULL);
}

} // namespace
