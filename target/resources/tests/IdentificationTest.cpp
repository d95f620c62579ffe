// The identification answers of the resource library: its texts follow the size protocol (the
// capacity in, the size needed out when the text and its terminator do not fit), and a missing
// place for an answer is refused rather than written through.
#include <gtest/gtest.h>

#include <cstring>

extern "C" {
int GetDLLInterfaceVersion(int* major, int* minor);
int GetDLLOrdinalVersion(int* ordinal);
int GetDLLProductVersion(char* buffer, int* size);
int GetDLLType(char* buffer, int* size);
}

namespace {

TEST(ResourceIdentification, TextsFollowTheSizeProtocol) {
    const struct {
        int (*answer)(char*, int*);
        const char* text;
    } exports[] = {{GetDLLType, "Resource"}, {GetDLLProductVersion, "1.0"}};
    for (const auto& e : exports) {
        const int needed = static_cast<int>(std::strlen(e.text)) + 1;
        char buffer[16] = "untouched";
        EXPECT_EQ(-1, e.answer(buffer, nullptr)) << e.text;
        const struct {
            bool withBuffer;
            int size, answer;
            const char* left; // what the buffer holds afterwards
        } cases[] = {
            {false, 100, 1, "untouched"},      // no buffer: only the size, whatever the capacity says
            {true, needed - 1, 1, "untouched"}, // room for the text but not its terminator
            {true, needed, 0, e.text},
        };
        for (const auto& c : cases) {
            std::strcpy(buffer, "untouched");
            int size = c.size;
            EXPECT_EQ(c.answer, e.answer(c.withBuffer ? buffer : nullptr, &size)) << e.text << " " << c.size;
            EXPECT_EQ(needed, size) << e.text << " " << c.size;
            EXPECT_STREQ(c.left, buffer) << e.text << " " << c.size;
        }
    }
}

TEST(ResourceIdentification, VersionsRefuseAMissingPlace) {
    int major = -5, minor = -5, ordinal = -5;
    EXPECT_EQ(-1, GetDLLInterfaceVersion(nullptr, &minor));
    EXPECT_EQ(-1, GetDLLInterfaceVersion(&major, nullptr));
    EXPECT_EQ(-1, GetDLLOrdinalVersion(nullptr));
    EXPECT_EQ(-5, major);
    EXPECT_EQ(-5, minor);
    ASSERT_EQ(0, GetDLLInterfaceVersion(&major, &minor));
    ASSERT_EQ(0, GetDLLOrdinalVersion(&ordinal));
    EXPECT_EQ(1, major);
    EXPECT_EQ(0, minor);
    EXPECT_EQ(1, ordinal);
}

} // namespace
