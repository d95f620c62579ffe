#include "common/DebugOutput.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/win/Debug.h"

namespace {

const std::string kLong(500, 'L');
const platform::ResString kStrings[] = {{51616, "Assertion failure"}, {1, "one"}, {2, kLong.c_str()}};
platform::ResourceTable MakeTable() {
    platform::ResourceTable table;
    table.strings = kStrings;
    return table;
}
const platform::ResourceTable kTable = MakeTable();

class DebugOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RegisterResourceModule(kModule, &kTable);
        m_previous = AfxGetResourceHandle();
        AfxSetResourceHandle(kModule);
        ResetResourceTextRing();
        platform::ResetDebugOutput();
    }
    void TearDown() override {
        AfxSetResourceHandle(m_previous);
        platform::RegisterResourceModule(kModule, nullptr);
        ResetResourceTextRing();
        platform::ResetDebugOutput();
    }

    HINSTANCE const kModule = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x5A5A0000));
    HINSTANCE m_previous = nullptr;
};

TEST_F(DebugOutputTest, TraceIsCutAtItsBuffer) {
    DebugTrace("value %d of %s\n", 7, "x");
    EXPECT_EQ("value 7 of x\n", platform::DebugOutput());
    platform::ResetDebugOutput();
    const std::string longText(2000, 'a');
    DebugTrace("%s", longText.c_str());
    EXPECT_EQ(std::string(1023, 'a'), platform::DebugOutput());
}

TEST_F(DebugOutputTest, AssertBoxAsksWithIgnoreAsDefault) {
    platform::ScriptedUiDriver ui;
    EXPECT_EQ(IDIGNORE, DebugAssertBox("bad value %x in %%", 0x2A));
    ui.AnswerBox(IDRETRY); // without a debugger Retry only answers
    EXPECT_EQ(IDRETRY, DebugAssertBox("file %s", reinterpret_cast<DWORD_PTR>("a.c")));
    ASSERT_EQ(2u, ui.Boxes().size());
    EXPECT_EQ("bad value 2a in %", ui.Boxes()[0].text);
    EXPECT_EQ("Assertion failure", ui.Boxes()[0].caption);
    EXPECT_EQ(0x212u, ui.Boxes()[0].type);
    EXPECT_EQ("file a.c", ui.Boxes()[1].text);
    EXPECT_EQ("bad value 2a in %\r\nfile a.c\r\n", platform::DebugOutput());
}

TEST_F(DebugOutputTest, ResourceTextsStayUntilTheRingWraps) {
    LPCSTR one = LoadResourceText(1);
    EXPECT_STREQ("one", one);
    LPCSTR missing = LoadResourceText(99);
    EXPECT_STREQ("", missing);
    EXPECT_EQ(one + 4, missing);
    LPCSTR first = LoadResourceText(2); // 500 bytes from position 5: 262 bytes remain after it
    EXPECT_EQ(kLong, first);
    LPCSTR second = LoadResourceText(2); // cut at the room left; then the ring starts again
    EXPECT_EQ(first + 501, second);
    EXPECT_EQ(std::string(261, 'L'), std::string(second));
    EXPECT_EQ(one, LoadResourceText(1));
}

} // namespace
