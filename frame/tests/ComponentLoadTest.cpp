#include <gtest/gtest.h>

#include "platform/afx/Wnd.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"

namespace {

// Loading the component registers the utility library's combo-box messages, as its dialogs rely on.
TEST(ComponentLoad, RegistersTheComboMessagesAtLoad) {
    ASSERT_EQ(platform::FindRegisteredWindowMessage("secComboExNewItem"), 0u);
    std::string path = platform::ToWindowsPath(platform::testing::BinDir() + "/TarnexTessel.dll");
    HMODULE module = LoadLibraryA(path.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_NE(platform::FindRegisteredWindowMessage("secComboExNewItem"), 0u);
    EXPECT_NE(platform::FindRegisteredWindowMessage("secComboExApply"), 0u);
    FreeLibrary(module);
}

} // namespace
