#include <gtest/gtest.h>
#include <string>

#include "platform/win/Debug.h"

namespace {

TEST(DebugOutput, KeepsOnlyTheMostRecentTail) {
    platform::ResetDebugOutput();
    OutputDebugStringA("first\n");
    OutputDebugStringA(nullptr);
    OutputDebugStringA("second\n");
    EXPECT_EQ(platform::DebugOutput(), "first\nsecond\n");

    // A long run: the log holds the last bytes written, never more than its bound.
    const std::string line(1000, 'x');
    for (size_t written = 0; written < 3 * platform::kDebugOutputTail; written += line.size() + 1)
        OutputDebugStringA((line + "\n").c_str());
    OutputDebugStringA("last\n");
    std::string log = platform::DebugOutput();
    EXPECT_EQ(log.size(), platform::kDebugOutputTail);
    EXPECT_EQ(log.substr(log.size() - 7), "x\nlast\n");
    EXPECT_EQ(log.find("first"), std::string::npos);
    platform::ResetDebugOutput();
    EXPECT_EQ(platform::DebugOutput(), "");
}

} // namespace
