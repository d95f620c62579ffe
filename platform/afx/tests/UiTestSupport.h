#pragma once
// Shared by the window, dialog and sheet tests: a resource table registered for the test program
// and a fixture that installs the scripted UI driver and checks that nothing was left open.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/afx/App.h"
#include "platform/afx/Controls.h"
#include "platform/afx/PropertySheet.h"
#include "platform/afx/Resource.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace uitest {

enum : UINT {
    kPageA = 101,
    kPageB = 102,
    kPageC = 103,
    kPageWide = 104,
    kMenuMain = 300,
    kBitmapStrip = 301,
    kFormDialog = 200,
    kEditName = 1001,
    kEditCount = 1002,
    kCheckFlag = 1003,
    kRadioFirst = 1004,
    kRadioSecond = 1005,
    kRadioThird = 1006,
    kComboKind = 1007,
    kListItems = 1008,
    kButtonAction = 1009,
    kComboListed = 1010,
    kListListed = 1011,
};

// Registers the test program's own resource table once.
void RegisterTestResources();

// A property sheet of the pages, in their order, run modally (as a wizard when asked); its answer.
INT_PTR RunSheet(const char* title, std::initializer_list<CPropertyPage*> pages, bool wizard = false);

// Ends the test program when a test runs far longer than any should (code under test that loops
// or waits for ever), so that the run reports a failure rather than stalling. Every test of this
// program runs under one.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_lock;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_thread;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestResources();
        platform::ResetModuleStates();
        platform::ClearHelpRecords();
        m_windows = platform::LiveWindowCount();
    }
    void TearDown() override {
        EXPECT_TRUE(ui.Errors().empty()) << (ui.Errors().empty() ? "" : ui.Errors().front());
        EXPECT_EQ(ui.PendingScripts(), 0u);
        EXPECT_EQ(platform::LiveWindowCount(), m_windows);
    }
    platform::ScriptedUiDriver ui;
    size_t m_windows = 0;
};

} // namespace uitest
