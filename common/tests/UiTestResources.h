#pragma once
// The test program's own resources for the dialog and control tests of the utility library, and a
// fixture with the scripted UI driver and a plain parent window for controls.
#include <gtest/gtest.h>

#include "platform/afx/App.h"
#include "platform/afx/Controls.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/Resource.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace commontest {

enum : UINT { kHelpDialog = 221, kHelpControl = 1003, kEditField = 1001 };

void RegisterUiTestResources();

class TestParent : public CWnd {
public:
    TestParent() { CreateEx(0, "#32770", "parent", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0); }
    ~TestParent() override { DestroyWindow(); }
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiTestResources();
        platform::ResetModuleStates();
        platform::ClearHelpRecords();
    }
    void TearDown() override {
        EXPECT_TRUE(ui.Errors().empty()) << (ui.Errors().empty() ? "" : ui.Errors().front());
    }
    platform::ScriptedUiDriver ui;
};

} // namespace commontest
